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
    int32_t key = 0;
    std::optional<String> value;
    bool deleted = false;
};

class MemFileConnection : public ZdbFILEConnection {
public:
    // `folder` must exist: the file base insists on a data-source folder.
    explicit MemFileConnection(const String& folder)
        : ZdbFILEConnection("TYP=MEMFILE;DSN=" + folder, "mem", nullptr)
    {
    }

    // Rows change only through statements (capability 6, not 5): cursors
    // that change rows go through the updatable-cursor emulation, unless
    // m_positioned gives the cursor the table's own change hooks.
    [[nodiscard]] bool IsCapable(ZdbCapability c) const override
    {
        return c == 6 || c == 9 || (c >= 11 && c <= 17) || (c == 5 && m_positioned) ||
               ZdbConnection::IsCapable(c);
    }
    ZdbTable* CreateTable() override;

    std::map<String, std::vector<MemRecord>> m_data;
    bool m_positioned = false;
    bool m_refuseDeletes = false; // DeleteRow answers false and sets no status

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
    explicit MemFileTable(MemFileConnection& c) : ZdbFILETable(c), m_mem(c) {}

    bool Lock(uint16_t mode) override
    {
        if (!IsFileOpen() && !FileOpen(false))
            return false;
        m_at = -1;
        return ZdbFILETable::Lock(mode);
    }
    bool SeekRow(ZdbCursorPosition position, long n) override
    {
        const long count = long(Rows().size());
        switch (position) {
        case ZDB_POS_FIRST: m_at = 0; break;
        case ZDB_POS_NEXT: ++m_at; break;
        case ZDB_POS_BOOKMARK: m_at = n - 1; break;
        default: m_status.SetDriverNotCapableError(); return false;
        }
        if (m_at < 0 || m_at >= count) {
            m_at = count;
            m_status.eCode = ZDB_NO_DATA;
            return false;
        }
        return true;
    }
    bool FetchRow(ZdbRow& row, const ZdbColumns&, bool) override
    {
        const MemRecord& r = Rows()[size_t(m_at)];
        if (ZdbVariable* v = row.Variable(0))
            v->PutInt64(m_at + 1);
        if (ZdbVariable* v = row.Count() > 1 ? row.Variable(1) : nullptr)
            v->PutLong(r.key);
        if (ZdbVariable* v = row.Count() > 2 ? row.Variable(2) : nullptr) {
            if (r.value)
                v->PutString(*r.value);
            else
                v->PutNull();
        }
        for (uint16_t k = 0; k < row.Count(); ++k)
            if (ZdbVariable* v = row.Variable(k))
                v->SetModified(false);
        row.bDeleted = r.deleted;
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
        Assign(Rows()[size_t(m_at)], values, /*onlyModified=*/true);
        return true;
    }
    bool DeleteRow() override
    {
        if (m_mem.m_refuseDeletes)
            return false;
        Rows()[size_t(m_at)].deleted = true;
        return true;
    }
    bool DescribeColumns() override
    {
        if (xStoredColumns->Count() > 1)
            return true;
        // Both columns are written (updatable), as a writable table's are.
        auto k = std::make_unique<ZdbFILEColumn>("k", ZDB_TYPE_INTEGER, 10, 0,
                                                 ZDB_COLUMN_KEY | ZDB_COLUMN_UPDATABLE);
        k->SetPosition(1);
        xStoredColumns->Insert(std::move(k));
        auto v = std::make_unique<ZdbFILEColumn>("v", ZDB_TYPE_VARCHAR, 20, 0,
                                                 ZDB_COLUMN_NULLABLE | ZDB_COLUMN_UPDATABLE);
        v->SetPosition(2);
        xStoredColumns->Insert(std::move(v));
        return true;
    }
    bool FileOpen(bool) override
    {
        if (!m_mem.m_data.count(aName)) {
            m_status.IsFileError(ERRCODE_IO_NOTEXISTS, ZDB_FILE_TABLE, aName);
            return false;
        }
        m_fileOpen = true;
        return true;
    }
    void FileClose() override { m_fileOpen = false; }
    [[nodiscard]] bool IsFileOpen() const override { return m_fileOpen; }

private:
    std::vector<MemRecord>& Rows() { return m_mem.m_data[aName]; }
    static void Assign(MemRecord& r, const ZdbRow& row, bool onlyModified)
    {
        const ZdbVariable* k = row.Count() > 1 ? row.Variable(1) : nullptr;
        const ZdbVariable* v = row.Count() > 2 ? row.Variable(2) : nullptr;
        if (k && (!onlyModified || k->IsModified()))
            r.key = k->GetLong();
        if (v && (!onlyModified || v->IsModified()))
            r.value = v->IsNull() ? std::nullopt : std::optional<String>(v->GetString());
    }

    MemFileConnection& m_mem;
    long m_at = -1;
    bool m_fileOpen = false;
};

inline ZdbTable* MemFileConnection::CreateTable()
{
    return new MemFileTable(*this);
}

} // namespace qk::test
