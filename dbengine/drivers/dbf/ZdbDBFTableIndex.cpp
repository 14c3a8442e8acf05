// ZdbDBFTable: the NDX indexes of a table: attaching the listed ones to
// their columns, locking them with the table, and carrying them through a
// rebuild (alter, compress).
//
// Invariants:
//  1. m_indexes holds the opened indexes the list file names, each attached
//     to its column (a unique one marks the column ZDB_COLUMN_KEY); the
//     table owns and deletes them.
//  2. While the table file is open for writing every attached index is
//     locked for writing too, so each row change reaches every index; an
//     index that cannot be locked keeps the table from opening for writing.
#include "dbengine/drivers/dbf/ZdbDBFTable.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/drivers/dbf/ZdbDBFConnection.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/ndx/ZdbNDXIndex.h"
#include "dbengine/drivers/ndx/ZdbNDXList.h"
#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

std::optional<DirEntry> ZdbDBFTable::ListEntry() const
{
    std::optional<DirEntry> inf = FileConnection().FileEntry(aName);
    if (inf)
        inf->SetExtension("inf");
    return inf;
}

bool ZdbDBFTable::GetIndexName(String& name, bool first)
{
    m_status.eCode = ZDB_SUCCESS;
    name.clear();
    if (first) {
        m_indexList.clear();
        if (const std::optional<DirEntry> inf = ListEntry())
            for (const DirEntry& entry : ZdbNDXList::Files(*inf))
                if (entry.Exists())
                    m_indexList += entry.GetBase() + ";";
    }
    const size_t end = m_indexList.find(';');
    if (end == String::npos)
        return false;
    name = m_indexList.substr(0, end);
    m_indexList.erase(0, end + 1);
    return true;
}

ZdbIndex* ZdbDBFTable::CreateIndex()
{
    auto* index = new ZdbNDXIndex(*this);
    // A created or dropped index changes what this table keeps in step.
    index->SetChangeHook([this] { ReattachIndexes(); });
    return index;
}

void ZdbDBFTable::ReattachIndexes()
{
    const bool writable = m_writable && IsFileOpen();
    UnLockIndexes();
    AttachIndexes();
    if (writable && !LockIndexes((m_lockMode & ZDB_LOCK_DEFERFLUSH) != 0))
        FileClose();
    CheckIndexes();
}

void ZdbDBFTable::AttachIndexes()
{
    ZdbStatus kept = m_status; // a warning of the open stays
    DetachIndexes();
    m_otherOrderIndexes.clear();
    String name;
    for (bool first = true; GetIndexName(name, first); first = false) {
        auto* index = new ZdbNDXIndex(*this);
        UnregisterIndex(index); // the table's own: not closed with the host's
        ZdbFILEColumn* column = nullptr;
        if (index->Open(name)) {
            const uint16_t n =
                xStoredColumns->ColumnNumber(index->StoredColumns()->GetObject(1)->GetName());
            column = dynamic_cast<ZdbFILEColumn*>(xStoredColumns->GetObject(n));
        }
        if (!column || column->GetIndex()) {
            index->Delete(); // damaged, or a second index on one column
            continue;
        }
        if (!index->KeysInEngineOrder()) {
            // Made under another text order: searching it would miss
            // rows, so the table is read without it (and not changed:
            // the index would go stale).
            m_otherOrderIndexes += (m_otherOrderIndexes.empty() ? "" : ", ") + name;
            index->Delete();
            continue;
        }
        column->SetIndex(index);
        if (index->IsUnique())
            column->SetFlags(column->GetFlags() | ZDB_COLUMN_KEY);
        m_indexes.push_back(index);
    }
    if (!m_otherOrderIndexes.empty() && kept.eCode == ZDB_SUCCESS) {
        String text = ZdbResId(ZDB_TEXT_INDEX_OTHER_ORDER);
        text.SearchAndReplace("#", m_otherOrderIndexes);
        kept.Set(ZDB_SUCCESS_WITH_INFO, "01000", ZdbStatus::CreateErrorMessage(text.c_str()), 0,
                 String());
    }
    m_status = kept;
}

void ZdbDBFTable::DetachIndexes()
{
    for (uint16_t k = 1; k < xStoredColumns->Count(); ++k) {
        if (auto* column = dynamic_cast<ZdbFILEColumn*>(xStoredColumns->GetObject(k))) {
            if (column->GetIndex()) {
                column->SetIndex(nullptr);
                column->SetFlags(column->GetFlags() & uint8_t(~ZDB_COLUMN_KEY));
            }
        }
    }
    for (ZdbNDXIndex* index : m_indexes)
        index->Delete();
    m_indexes.clear();
}

bool ZdbDBFTable::LockIndexes(bool deferFlush)
{
    for (ZdbNDXIndex* index : m_indexes) {
        if (!index->Lock(false, true)) {
            m_status = index->Status();
            UnLockIndexes();
            return false;
        }
        if (!index->SetAutoFlush(!deferFlush)) {
            m_status = index->Status();
            UnLockIndexes();
            return false;
        }
    }
    CheckIndexes();
    return true;
}

void ZdbDBFTable::CheckIndexes() const
{
#ifdef QK_ENABLE_ASSERTS
    size_t attached = 0;
    for (uint16_t k = 1; k < xStoredColumns->Count(); ++k) {
        const auto* column = dynamic_cast<const ZdbFILEColumn*>(xStoredColumns->GetObject(k));
        if (!column || !column->GetIndex())
            continue;
        ++attached;
        const auto own = std::find(m_indexes.begin(), m_indexes.end(), column->GetIndex());
        QK_ASSERT(own != m_indexes.end(), "ZdbDBFTable::CheckIndexes",
                  "a column's index is one of the table's own (1)");
        QK_ASSERT(!(*own)->IsUnique() || (column->GetFlags() & ZDB_COLUMN_KEY) != 0,
                  "ZdbDBFTable::CheckIndexes", "a unique index marks its column a key (1)");
    }
    QK_ASSERT(attached == m_indexes.size(), "ZdbDBFTable::CheckIndexes",
              "every index is attached to one column (1)");
    if (m_writable && IsFileOpen())
        for (ZdbNDXIndex* index : m_indexes)
            QK_ASSERT(index->Tree().IsOpen() && !index->Tree().IsReadOnly(),
                      "ZdbDBFTable::CheckIndexes",
                      "the indexes of a table open for writing are locked for writing (2)");
#endif
}

void ZdbDBFTable::UnLockIndexes()
{
    for (ZdbNDXIndex* index : m_indexes)
        index->UnLock();
}

bool ZdbDBFTable::IndexKeys(ZdbRow& keys)
{
    keys.BindVariable(0);
    for (uint16_t k = 1; k < xStoredColumns->Count(); ++k)
        if (const auto* c = dynamic_cast<const ZdbFILEColumn*>(xStoredColumns->GetObject(k)))
            if (c->GetIndex())
                keys.BindVariable(k);
    return FetchRow(keys, *xStoredColumns, true);
}

bool ZdbDBFTable::BuildIndexesFor(ZdbDBFTable& temp)
{
    const String base = temp.aName;
    for (ZdbNDXIndex* index : m_indexes) {
        const String column = index->StoredColumns()->GetObject(1)->GetName();
        const uint16_t n = temp.xStoredColumns->ColumnNumber(column);
        if (n == ZdbColumns::NOT_FOUND)
            continue; // the column is gone; its index goes with it
        const std::optional<DirEntry> file = index->File();
        if (!file)
            return false;
        const DirEntry target =
            file->GetPath() + DirEntry((base + "~" + index->GetName() + ".ndx").c_str());
        if (!ZdbNDXIndex::Build(temp, *temp.xStoredColumns->GetObject(n), index->IsUnique(), target,
                                m_status, index->GetName(), false))
            return false;
    }
    return true;
}

} // namespace qk
