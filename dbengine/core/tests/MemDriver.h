// An in-memory driver for the tests: a connection whose cursors read rows
// of integers from a vector, with switchable capabilities, a record of the
// driver calls and rows that can be marked as deleted in the data source.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbTable.h"

#include <set>
#include <vector>

namespace qk::test {

class MemConnection;

// A table object that only records which driver hooks ran.
class MemTable : public ZdbTable {
public:
    using ZdbTable::ZdbTable;
    bool Cancel() override { return true; }
    // Hook names in call order; a rename records its new name, e.g. "rename x".
    std::vector<String> m_hooks;

protected:
    bool OpenImpl() override
    {
        m_hooks.push_back("open");
        return true;
    }
    bool CreateImpl() override
    {
        m_hooks.push_back("create");
        return true;
    }
    bool AlterImpl() override
    {
        m_hooks.push_back("alter");
        return true;
    }
    bool RenameImpl(const String& n) override
    {
        m_hooks.push_back("rename " + n);
        return true;
    }
    bool DropImpl() override
    {
        m_hooks.push_back("drop");
        return true;
    }
};

class MemCursor : public ZdbCursor {
public:
    MemCursor(MemConnection& c, ZdbCursorObject o, ZdbCursorType t, uint16_t options);

    bool Cancel() override { return true; }
    bool DescribeResult() override;
    bool DescribeParameter() override { return true; }

    int m_moves = 0;     // MoveImpl calls
    String m_openedWith; // statement at OpenImpl

protected:
    bool PrepareImpl() override
    {
        Translate();
        // No columns are described at prepare time; OpenImpl adds them.
        return StatusOk();
    }
    bool OpenImpl() override;
    bool CloseImpl() override { return true; }
    bool InsertImpl() override;
    bool UpdateImpl() override;
    bool DeleteImpl() override;
    bool MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode) override;

private:
    bool Load(long index, ZdbCursorMode& mode);
    MemConnection& m_mem;
    long m_at = -1; // driver position: -1 before, size after
};

class MemConnection : public ZdbConnection {
public:
    explicit MemConnection(const String& connect) : ZdbConnection(connect, nullptr) {}

    // A first call resets the iterator to 0 and each later call advances it; the result is false
    // once the iterator is past the end of m_tables.
    bool GetTableName(String& name, String&, bool first, ZdbTableType) override
    {
        m_tableIterator = first ? 0 : m_tableIterator + 1;
        if (m_tableIterator >= m_tables.size())
            return false;
        name = m_tables[m_tableIterator];
        return true;
    }
    ZdbCursor* CreateCursor(ZdbCursorObject o, ZdbCursorType t, uint16_t options) override
    {
        return new MemCursor(*this, o, t, options);
    }
    ZdbTable* CreateTable() override { return new MemTable(*this); }
    // m_forwardOnly turns off four of the capabilities and m_updatable controls one; all others
    // are left to the base class.
    bool IsCapable(ZdbCapability c) const override
    {
        if (c == 13 || c == 14 || c == 15 || c == 16)
            return !m_forwardOnly;
        if (c == 5)
            return m_updatable;
        return ZdbConnection::IsCapable(c);
    }

    std::vector<String> m_tables{"t"}; // what GetTableName lists
    size_t m_tableIterator = 0;
    std::vector<long> m_rows; // one integer column "N"
    std::set<long> m_deleted; // indexes reported as deleted
    bool m_forwardOnly = false;
    bool m_updatable = true;
    // The result of Options() at OpenImpl, which shows what connect text reached the driver, for
    // example with a PWD the login step added.
    String m_openedOptions;
    // Every SetAutoCommit argument, in call order.
    std::vector<bool> m_autoCommit;
    // The number of CommitImpl calls, which counts only real commits.
    int m_commits = 0;

protected:
    bool SetAutoCommit(bool on) override
    {
        m_autoCommit.push_back(on);
        return true;
    }
    bool CommitImpl() override
    {
        ++m_commits;
        return true;
    }
    bool RollbackImpl() override { return true; }
    bool OpenImpl() override
    {
        m_openedOptions = Options();
        return true;
    }
    bool CloseImpl() override { return true; }
    bool CreateDatabaseImpl(const String&, const String&) override { return false; }
    bool DropDatabaseImpl(const String&) override { return false; }
    bool UseDatabaseImpl(const String&) override { return false; }
    // Offers a single INTEGER type, which tests use to see the type list filled or emptied.
    void FillTypeList(ZdbTypeInfoList& list) override
    {
        auto t = std::make_unique<ZdbTypeInfo>();
        t->eType = ZDB_TYPE_INTEGER;
        t->aName = "INTEGER";
        list.push_back(std::move(t));
    }
};

inline MemCursor::MemCursor(MemConnection& c, ZdbCursorObject o, ZdbCursorType t, uint16_t options)
    : ZdbCursor(c, o, t, options), m_mem(c)
{
}

// The result columns are read from index 1, so a count of one means "N" is still missing; repeated
// calls add it only once.
inline bool MemCursor::DescribeResult()
{
    if (xResultColumns->Count() == 1)
        xResultColumns->Insert(std::make_unique<ZdbColumn>("N", ZDB_TYPE_INTEGER, 0, 0,
                                                           ZDB_COLUMN_UPDATABLE | ZDB_COLUMN_KEY));
    return true;
}

inline bool MemCursor::OpenImpl()
{
    if (!bPrepared)
        Translate();
    m_openedWith = aStatement;
    DescribeResult();
    // Resets the driver position so that the next NEXT loads row 0.
    m_at = -1;
    return StatusOk();
}

inline bool MemCursor::Load(long index, ZdbCursorMode& mode)
{
    const long size = static_cast<long>(m_mem.m_rows.size());
    // An index below zero parks the position before the first row and one past the end parks it
    // after the last row, with ZDB_NO_DATA set in both cases.
    if (index < 0 || index >= size) {
        m_at = index < 0 ? -1 : size;
        m_status.Set(ZDB_NO_DATA);
        return false;
    }
    m_at = index;
    xResultRow->BindVariable(1)->PutLong(static_cast<int32_t>(m_mem.m_rows[size_t(index)]));
    // Mode 1 for rows marked in m_deleted and 0 otherwise.
    mode = m_mem.m_deleted.count(index) ? 1 : 0;
    return true;
}

inline bool MemCursor::MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode)
{
    // Counted before any check, so refused moves count too.
    ++m_moves;
    const long size = static_cast<long>(m_mem.m_rows.size());
    // In forward-only mode only NEXT and a RELATIVE step with positive n are allowed; every other
    // move fails as not capable.
    if (m_mem.m_forwardOnly && pos != ZDB_POS_NEXT && !(pos == ZDB_POS_RELATIVE && n > 0)) {
        m_status.SetDriverNotCapableError();
        return false;
    }
    switch (pos) {
    case ZDB_POS_NEXT: return Load(m_at + 1, mode);
    case ZDB_POS_PRIOR: return Load(m_at - 1, mode);
    case ZDB_POS_FIRST: return Load(0, mode);
    // On an empty vector this loads index -1 and so reports ZDB_NO_DATA.
    case ZDB_POS_LAST: return Load(size - 1, mode);
    case ZDB_POS_RELATIVE: return Load(m_at + n, mode);
    // ABSOLUTE counts from 1: n = 1 loads index 0.
    case ZDB_POS_ABSOLUTE: return Load(n - 1, mode);
    default: return false;
    }
}

inline bool MemCursor::InsertImpl()
{
    // Appends the value in result column 1.
    m_mem.m_rows.push_back(xResultRow->Variable(1)->GetLong());
    return true;
}

inline bool MemCursor::UpdateImpl()
{
    // Fails unless the cursor sits on a row.
    if (m_at < 0 || m_at >= static_cast<long>(m_mem.m_rows.size()))
        return false;
    m_mem.m_rows[size_t(m_at)] = xResultRow->Variable(1)->GetLong();
    return true;
}

inline bool MemCursor::DeleteImpl()
{
    if (m_at < 0 || m_at >= static_cast<long>(m_mem.m_rows.size()))
        return false;
    // Only marks the index; the value stays in m_rows and later loads of it report mode 1.
    m_mem.m_deleted.insert(m_at);
    return true;
}

} // namespace qk::test
