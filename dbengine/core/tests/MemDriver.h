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
    std::vector<String> aHooks;

protected:
    bool OpenImpl() override
    {
        aHooks.push_back("open");
        return true;
    }
    bool CreateImpl() override
    {
        aHooks.push_back("create");
        return true;
    }
    bool AlterImpl() override
    {
        aHooks.push_back("alter");
        return true;
    }
    bool RenameImpl(const String& n) override
    {
        aHooks.push_back("rename " + n);
        return true;
    }
    bool DropImpl() override
    {
        aHooks.push_back("drop");
        return true;
    }
};

class MemCursor : public ZdbCursor {
public:
    MemCursor(MemConnection& c, ZdbCursorObject o, ZdbCursorType t, uint16_t options);

    bool Cancel() override { return true; }
    bool DescribeResult() override;
    bool DescribeParameter() override { return true; }

    int nMoves = 0;     // MoveImpl calls
    String aOpenedWith; // statement at OpenImpl

protected:
    bool PrepareImpl() override
    {
        Translate();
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
    MemConnection& rMem;
    long nAt = -1; // driver position: -1 before, size after
};

class MemConnection : public ZdbConnection {
public:
    explicit MemConnection(const String& connect) : ZdbConnection(connect, nullptr) {}

    bool GetTableName(String& name, String&, bool first, ZdbTableType) override
    {
        nTableIterator = first ? 0 : nTableIterator + 1;
        if (nTableIterator >= aTables.size())
            return false;
        name = aTables[nTableIterator];
        return true;
    }
    ZdbCursor* CreateCursor(ZdbCursorObject o, ZdbCursorType t, uint16_t options) override
    {
        return new MemCursor(*this, o, t, options);
    }
    ZdbTable* CreateTable() override { return new MemTable(*this); }
    bool IsCapable(ZdbCapability c) const override
    {
        if (c == 13 || c == 14 || c == 15 || c == 16)
            return !bForwardOnly;
        if (c == 5)
            return bUpdatable;
        return ZdbConnection::IsCapable(c);
    }

    std::vector<String> aTables{"t"}; // what GetTableName lists
    size_t nTableIterator = 0;
    std::vector<long> aRows; // one integer column "N"
    std::set<long> aDeleted; // indexes reported as deleted
    bool bForwardOnly = false;
    bool bUpdatable = true;
    String aOpenedOptions;
    std::vector<bool> aAutoCommit;
    int nCommits = 0;

protected:
    bool SetAutoCommit(bool on) override
    {
        aAutoCommit.push_back(on);
        return true;
    }
    bool CommitImpl() override
    {
        ++nCommits;
        return true;
    }
    bool RollbackImpl() override { return true; }
    bool OpenImpl() override
    {
        aOpenedOptions = Options();
        return true;
    }
    bool CloseImpl() override { return true; }
    bool CreateDatabaseImpl(const String&, const String&) override { return false; }
    bool DropDatabaseImpl(const String&) override { return false; }
    bool UseDatabaseImpl(const String&) override { return false; }
    void FillTypeList(ZdbTypeInfoList& list) override
    {
        auto t = std::make_unique<ZdbTypeInfo>();
        t->eType = ZDB_TYPE_INTEGER;
        t->aName = "INTEGER";
        list.push_back(std::move(t));
    }
};

inline MemCursor::MemCursor(MemConnection& c, ZdbCursorObject o, ZdbCursorType t, uint16_t options)
    : ZdbCursor(c, o, t, options), rMem(c)
{
}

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
    aOpenedWith = aStatement;
    DescribeResult();
    nAt = -1;
    return StatusOk();
}

inline bool MemCursor::Load(long index, ZdbCursorMode& mode)
{
    const long size = static_cast<long>(rMem.aRows.size());
    if (index < 0 || index >= size) {
        nAt = index < 0 ? -1 : size;
        aStatus.Set(ZDB_NO_DATA);
        return false;
    }
    nAt = index;
    xResultRow->BindVariable(1)->PutLong(static_cast<int32_t>(rMem.aRows[size_t(index)]));
    mode = rMem.aDeleted.count(index) ? 1 : 0;
    return true;
}

inline bool MemCursor::MoveImpl(ZdbCursorPosition pos, long n, ZdbCursorMode& mode)
{
    ++nMoves;
    const long size = static_cast<long>(rMem.aRows.size());
    if (rMem.bForwardOnly && pos != ZDB_POS_NEXT && !(pos == ZDB_POS_RELATIVE && n > 0)) {
        aStatus.SetDriverNotCapableError();
        return false;
    }
    switch (pos) {
    case ZDB_POS_NEXT: return Load(nAt + 1, mode);
    case ZDB_POS_PRIOR: return Load(nAt - 1, mode);
    case ZDB_POS_FIRST: return Load(0, mode);
    case ZDB_POS_LAST: return Load(size - 1, mode);
    case ZDB_POS_RELATIVE: return Load(nAt + n, mode);
    case ZDB_POS_ABSOLUTE: return Load(n - 1, mode);
    default: return false;
    }
}

inline bool MemCursor::InsertImpl()
{
    rMem.aRows.push_back(xResultRow->Variable(1)->GetLong());
    return true;
}

inline bool MemCursor::UpdateImpl()
{
    if (nAt < 0 || nAt >= static_cast<long>(rMem.aRows.size()))
        return false;
    rMem.aRows[size_t(nAt)] = xResultRow->Variable(1)->GetLong();
    return true;
}

inline bool MemCursor::DeleteImpl()
{
    if (nAt < 0 || nAt >= static_cast<long>(rMem.aRows.size()))
        return false;
    rMem.aDeleted.insert(nAt);
    return true;
}

} // namespace qk::test
