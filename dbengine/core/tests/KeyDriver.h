// A test driver for the updatable-cursor emulation: one table "people"
// (id INTEGER key, name VARCHAR) read forward only, changed only by
// statements. Work cursors log every statement with its parameters and
// report the rows a change touched.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbTable.h"

#include <optional>
#include <vector>

namespace qk::test {

// One row of "people"; an id without a value stands for a NULL key, which only the "IS NULL"
// condition in OpenImpl matches.
struct Person {
    std::optional<long> id; // nullopt: NULL
    String name;
};

class KeyConnection;

// Describes the "people" table for the table path; opening it under any other name fails.
class KeyTable : public ZdbTable {
public:
    using ZdbTable::ZdbTable;
    bool Cancel() override { return true; }

protected:
    bool OpenImpl() override;
};

class KeyCursor : public ZdbCursor {
public:
    KeyCursor(KeyConnection& c, ZdbCursorObject o, uint16_t options);
    bool Cancel() override { return true; }
    bool DescribeResult() override;
    bool DescribeParameter() override { return true; }

protected:
    // Translate runs first because DescribeResult parses aStatement.
    bool PrepareImpl() override
    {
        Translate();
        return DescribeResult();
    }
    bool OpenImpl() override;
    bool CloseImpl() override { return true; }
    bool InsertImpl() override { return false; }
    bool UpdateImpl() override { return false; }
    bool DeleteImpl() override { return false; }
    bool MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode) override;

private:
    // The connection holding the rows and the log; the cursor keeps a reference to it, so the
    // connection must outlive the cursor.
    KeyConnection& m_key;
    // Rows chosen by the last OpenImpl, which MoveImpl hands out in order.
    std::vector<Person> m_result;
    // Index into m_result: -1 before the first row, m_result.size() once past the end.
    long m_at = -1;
};

class KeyConnection : public ZdbConnection {
public:
    KeyConnection() : ZdbConnection("TYP=KEY", nullptr) {}

    // Lists only "people": it returns true on the first call and false on every later one.
    bool GetTableName(String& name, String&, bool first, ZdbTableType) override
    {
        name = "people";
        return first;
    }
    ZdbCursor* CreateCursor(ZdbCursorObject o, ZdbCursorType, uint16_t options) override
    {
        return new KeyCursor(*this, o, options);
    }
    ZdbTable* CreateTable() override { return new KeyTable(*this); }
    bool IsCapable(ZdbCapability c) const override
    {
        if (c == 13 || c == 14 || c == 15 || c == 16 || c == 5)
            return false; // forward only, no positioned changes
        if (c == 6)
            return true; // changes by statements
        return ZdbConnection::IsCapable(c);
    }

    // The table content, read by SELECT and changed in place by INSERT, UPDATE and DELETE
    // statements.
    std::vector<Person> m_rows;
    // When set, the id column is flagged auto-increment and INSERT makes ids from the row count
    // plus 100; otherwise the id comes from the first parameter.
    bool m_autoIncrement = false;
    long m_touchedOverride = -1; // >= 0: report this many touched rows
    std::vector<String> m_log;   // "statement | p1 | p2 ..."

protected:
    bool SetAutoCommit(bool) override { return true; }
    bool CommitImpl() override { return true; }
    bool RollbackImpl() override { return true; }
    bool OpenImpl() override { return true; }
    bool CloseImpl() override { return true; }
    bool CreateDatabaseImpl(const String&, const String&) override { return false; }
    bool DropDatabaseImpl(const String&) override { return false; }
    bool UseDatabaseImpl(const String&) override { return false; }
    void FillTypeList(ZdbTypeInfoList&) override {}
};

inline bool KeyTable::OpenImpl()
{
    if (aName != "people")
        return false;
    // m_connection is cast to KeyConnection, so this table works only on that connection.
    const bool autoInc = static_cast<KeyConnection&>(m_connection).m_autoIncrement;
    xColumns->Insert(std::make_unique<ZdbColumn>(
        "id", ZDB_TYPE_INTEGER, 0, 0,
        uint8_t(ZDB_COLUMN_KEY | (autoInc ? ZDB_COLUMN_AUTOINCREMENT : 0))));
    xColumns->Insert(
        std::make_unique<ZdbColumn>("name", ZDB_TYPE_VARCHAR, 40, 0, ZDB_COLUMN_NULLABLE));
    return true;
}

inline KeyCursor::KeyCursor(KeyConnection& c, ZdbCursorObject o, uint16_t options)
    : ZdbCursor(c, o, 0, options), m_key(c)
{
}

// Builds result columns from the select list of aStatement; statements that do not start with
// "SELECT " get none.
inline bool KeyCursor::DescribeResult()
{
    // The loops here read columns from index 1, so a count above one means the list is already
    // filled; the call from PrepareImpl and the later one from OpenImpl therefore add columns only
    // once.
    if (xResultColumns->Count() > 1)
        return true;
    const String& s = aStatement;
    if (s.size() < 7 || !String(s.substr(0, 7)).EqualsIgnoreCase("SELECT "))
        return true;
    // When " FROM " is missing, from is npos and substr takes the list to the end of the
    // statement.
    const size_t from = s.find(" FROM ");
    String list = s.substr(7, from - 7);
    list.SearchAndReplaceAll("\"", "");
    if (list == "*")
        list = "id,name";
    const bool autoInc = m_key.m_autoIncrement;
    for (size_t i = 0; i < list.GetTokenCount(','); ++i) {
        String col = list.GetToken(i, ',');
        col.EraseLeadingChars(' ');
        // A qualifier is dropped ("p.name" becomes "name"), except on names starting with MAX,
        // which keep it.
        if (col.find('.') != String::npos && col.find("MAX") != 0)
            col = col.substr(col.find('.') + 1); // qualifier
        // "id" and any MAX aggregate become integer keys, auto-increment when the connection says
        // so; every other column is a nullable VARCHAR of 40.
        const bool isId = col == "id" || col.find("MAX") == 0;
        xResultColumns->Insert(std::make_unique<ZdbColumn>(
            col, isId ? ZDB_TYPE_INTEGER : ZDB_TYPE_VARCHAR, 40, 0,
            uint8_t(isId ? (ZDB_COLUMN_KEY | (autoInc ? ZDB_COLUMN_AUTOINCREMENT : 0))
                         : ZDB_COLUMN_NULLABLE)));
    }
    return true;
}

// Runs the statement against the connection rows. It logs the statement first, then picks rows or
// applies the change according to the word the statement starts with.
inline bool KeyCursor::OpenImpl()
{
    if (!bPrepared)
        Translate();
    DescribeResult();
    String entry = aStatement;
    std::vector<ZbxValues> params;
    if (xParameterRow)
        for (uint16_t i = 1; i < xParameterRow->Count(); ++i) {
            ZbxValues v;
            xParameterRow->GetValue(i, v);
            entry += " | " + (v.nType == ZBX_STRING ? v.aString
                              : v.nType == ZBX_NULL ? String("NULL")
                                                    : String::CreateFromInt64(v.nLong));
            params.push_back(v);
        }
    m_key.m_log.push_back(entry);

    const String& s = aStatement;
    const bool isNullKey = s.find("\"id\" IS NULL") != String::npos;
    // An "id" IS NULL condition picks NULL keys; without WHERE every row matches; otherwise a row
    // matches when its id equals the integer of the last parameter.
    auto matches = [&](const Person& p) {
        if (isNullKey)
            return !p.id;
        if (s.find(" WHERE ") == String::npos)
            return true;
        return p.id && !params.empty() && *p.id == params.back().nLong;
    };
    m_result.clear();
    m_at = -1;
    // Yields one row with the largest id, or 0 when no id is above zero: ids 3, NULL and 9 give 9.
    if (s.find("MAX (") != String::npos) {
        long m = 0;
        for (const Person& p : m_key.m_rows)
            if (p.id && *p.id > m)
                m = *p.id;
        m_result.push_back({m, ""});
    } else if (s.find("SELECT") == 0 || s.find("Select") == 0) {
        for (const Person& p : m_key.m_rows)
            if (matches(p))
                m_result.push_back(p);
    } else if (s.find("INSERT") == 0) {
        Person p;
        p.id = m_key.m_autoIncrement ? std::optional<long>(long(m_key.m_rows.size()) + 100)
                                     : params[0].nLong;
        p.name = params.back().aString;
        m_key.m_rows.push_back(p);
        SetRowCount(1);
    } else {
        long touched = 0;
        for (size_t i = 0; i < m_key.m_rows.size();) {
            if (!matches(m_key.m_rows[i])) {
                ++i;
                continue;
            }
            ++touched;
            if (s.find("DELETE") == 0) {
                m_key.m_rows.erase(m_key.m_rows.begin() + long(i));
                continue;
            }
            m_key.m_rows[i].name = params[0].aString;
            ++i;
        }
        // A non-negative m_touchedOverride replaces the real count, so tests can report a count
        // other than the rows actually changed.
        SetRowCount(m_key.m_touchedOverride >= 0 ? m_key.m_touchedOverride : touched);
    }
    return true;
}

inline bool KeyCursor::MoveImpl(ZdbCursorPosition pos, long, ZdbCursorMode& mode)
{
    // Only NEXT moves. Any other position, or a step past the last row, parks m_at at the end and
    // sets ZDB_NO_DATA.
    if (pos != ZDB_POS_NEXT || m_at + 1 >= long(m_result.size())) {
        m_at = long(m_result.size());
        m_status.Set(ZDB_NO_DATA);
        return false;
    }
    const Person& p = m_result[size_t(++m_at)];
    // Every result column except "name" takes the id, or NULL when the id is missing; the id is
    // narrowed to 32 bits.
    for (uint16_t i = 1; i < xResultColumns->Count(); ++i) {
        ZdbVariable* v = xResultRow->BindVariable(i);
        const String& col = (*xResultColumns)[i]->GetName();
        if (col == "name")
            v->PutString(p.name);
        else if (p.id)
            v->PutLong(int32_t(*p.id));
        else
            v->PutNull();
    }
    mode = MODE_ON_ROW;
    return true;
}

} // namespace qk::test
