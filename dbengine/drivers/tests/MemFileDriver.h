// A writable file driver for the tests: tables of two columns, "k" (INTEGER,
// the key) and "v" (VARCHAR), kept in memory by the connection, driven by
// the real file cursor through the record hooks. Record n is row n - 1;
// deleted rows stay and are flagged.
#pragma once

#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEConnection.h"
#include "dbengine/drivers/file/ZdbFILETable.h"

#include <map>
#include <optional>
#include <vector>

namespace qk::test {

struct MemRecord {
    int32_t nKey = 0;
    std::optional<String> aValue;
    bool bDeleted = false;
};

class MemFileConnection : public ZdbFILEConnection {
public:
    // `folder` must exist: the file base insists on a data-source folder.
    explicit MemFileConnection(const String& folder)
        : ZdbFILEConnection("TYP=MEMFILE;DSN=" + folder, "mem", nullptr)
    {
    }

    // Rows change only through statements (capability 6, not 5): cursors
    // that change rows go through the updatable-cursor emulation.
    [[nodiscard]] bool IsCapable(ZdbCapability c) const override
    {
        return c == 6 || c == 9 || (c >= 11 && c <= 17) || ZdbConnection::IsCapable(c);
    }
    ZdbTable* CreateTable() override;

    std::map<String, std::vector<MemRecord>> aData;

protected:
    void FillTypeList(ZdbTypeInfoList& list) override
    {
        for (ZdbDatabaseType t : {ZDB_TYPE_INTEGER, ZDB_TYPE_VARCHAR}) {
            auto info = std::make_unique<ZdbTypeInfo>();
            info->eType = t;
            info->aName = t == ZDB_TYPE_INTEGER ? "INTEGER" : "VARCHAR";
            info->bNullable = true;
            list.push_back(std::move(info));
        }
    }
};

class MemFileTable : public ZdbFILETable {
public:
    explicit MemFileTable(MemFileConnection& c) : ZdbFILETable(c), rMem(c) {}

    bool Lock(uint16_t mode) override
    {
        if (!IsFileOpen() && !FileOpen(false))
            return false;
        nAt = -1;
        return ZdbFILETable::Lock(mode);
    }
    bool SeekRow(ZdbCursorPosition position, long n) override
    {
        const long count = long(Rows().size());
        switch (position) {
        case ZDB_POS_FIRST: nAt = 0; break;
        case ZDB_POS_NEXT: ++nAt; break;
        case ZDB_POS_BOOKMARK: nAt = n - 1; break;
        default: aStatus.SetDriverNotCapableError(); return false;
        }
        if (nAt < 0 || nAt >= count) {
            nAt = count;
            aStatus.eCode = ZDB_NO_DATA;
            return false;
        }
        return true;
    }
    bool FetchRow(ZdbRow& row, const ZdbColumns&, bool) override
    {
        const MemRecord& r = Rows()[size_t(nAt)];
        if (ZdbVariable* v = row.Variable(0))
            v->PutInt64(nAt + 1);
        if (ZdbVariable* v = row.Count() > 1 ? row.Variable(1) : nullptr)
            v->PutLong(r.nKey);
        if (ZdbVariable* v = row.Count() > 2 ? row.Variable(2) : nullptr) {
            if (r.aValue)
                v->PutString(*r.aValue);
            else
                v->PutNull();
        }
        for (uint16_t k = 0; k < row.Count(); ++k)
            if (ZdbVariable* v = row.Variable(k))
                v->SetModified(false);
        row.bDeleted = r.bDeleted;
        return true;
    }
    bool InsertRow(ZdbRow& row) override
    {
        MemRecord r;
        Assign(r, row, /*onlyModified=*/false);
        Rows().push_back(r);
        return true;
    }
    bool UpdateRow(const ZdbRow& values, ZdbRow*) override
    {
        Assign(Rows()[size_t(nAt)], values, /*onlyModified=*/true);
        return true;
    }
    bool DeleteRow() override
    {
        Rows()[size_t(nAt)].bDeleted = true;
        return true;
    }
    bool DescribeColumns() override
    {
        if (xStoredColumns->Count() > 1)
            return true;
        auto k = std::make_unique<ZdbFILEColumn>("k", ZDB_TYPE_INTEGER, 10, 0, ZDB_COLUMN_KEY);
        k->SetPosition(1);
        xStoredColumns->Insert(std::move(k));
        auto v = std::make_unique<ZdbFILEColumn>("v", ZDB_TYPE_VARCHAR, 20, 0, ZDB_COLUMN_NULLABLE);
        v->SetPosition(2);
        xStoredColumns->Insert(std::move(v));
        return true;
    }
    bool FileOpen(bool) override
    {
        if (!rMem.aData.count(aName)) {
            aStatus.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_TABLE, aName);
            return false;
        }
        bFileOpen = true;
        return true;
    }
    void FileClose() override { bFileOpen = false; }
    [[nodiscard]] bool IsFileOpen() const override { return bFileOpen; }

private:
    std::vector<MemRecord>& Rows() { return rMem.aData[aName]; }
    static void Assign(MemRecord& r, const ZdbRow& row, bool onlyModified)
    {
        const ZdbVariable* k = row.Count() > 1 ? row.Variable(1) : nullptr;
        const ZdbVariable* v = row.Count() > 2 ? row.Variable(2) : nullptr;
        if (k && (!onlyModified || k->IsModified()))
            r.nKey = k->GetLong();
        if (v && (!onlyModified || v->IsModified()))
            r.aValue = v->IsNull() ? std::nullopt : std::optional<String>(v->GetString());
    }

    MemFileConnection& rMem;
    long nAt = -1;
    bool bFileOpen = false;
};

inline ZdbTable* MemFileConnection::CreateTable()
{
    return new MemFileTable(*this);
}

} // namespace qk::test
