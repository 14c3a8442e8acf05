// ZdbNDXIndex: creating, opening, dropping, locking and the key operations.
//
// Invariants:
//  1. After a successful Open or Create the stored column list holds the
//     bookmark column and the key column, and m_keyType is that column's
//     type; the file is open only between Lock and UnLock.
//  2. Keys are stored, and the tree compares them, in the connection's
//     character set; values from the table's row changes come in the system
//     set and are converted here.
//  3. A created index holds every live record of the table once, in the
//     tree's own order (the same collation as WHERE and ORDER BY).
//  4. The file memo says a text index file is in the engine's order only
//     when a walk found it so, or our own build or writes left it so.
#include "dbengine/drivers/ndx/ZdbNDXIndex.h"

#include "dbengine/base/ZdbResId.h"
#include "dbengine/base/ZdbTextIds.h"
#include "dbengine/core/ZdbCollator.h"
#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbEnvironment.h"
#include "dbengine/drivers/file/ZdbFILEColumn.h"
#include "dbengine/drivers/file/ZdbFILEConnection.h"
#include "dbengine/drivers/file/ZdbFILETable.h"
#include "dbengine/drivers/ndx/ZdbNDXFileMemo.h"
#include "dbengine/drivers/ndx/ZdbNDXIterator.h"
#include "dbengine/drivers/ndx/ZdbNDXKey.h"
#include "dbengine/drivers/ndx/ZdbNDXList.h"
#include "platform/tools/Assert.h"
#include "platform/tools/FileIdentity.h"

#include <algorithm>

namespace qk {

namespace {

ZdbFILETable& FileTable(ZdbTable& table)
{
    return static_cast<ZdbFILETable&>(table);
}

// Whether a column of `type` can be indexed; `text` tells the key kind.
bool Indexable(ZdbDatabaseType type, bool& text)
{
    text = ZdbNDXKey::IsText(type);
    switch (type) {
    case ZDB_TYPE_LONGVARCHAR:
    case ZDB_TYPE_LONGVARBINARY:
    case ZDB_TYPE_BINARY:
    case ZDB_TYPE_VARBINARY:
    case ZDB_TYPE_OTHER: return false;
    default: return true;
    }
}

void SetMessage(ZdbStatus& status, uint16_t text, const String& name, const String& table = {})
{
    String message = ZdbResId(text);
    message.SearchAndReplace("#", name);
    message.SearchAndReplace("%", table);
    status.Set(ZDB_ERROR, "01000", ZdbStatus::CreateErrorMessage(message.c_str()), 0, String());
}

// One entry of an index being built; text keys and their order keys are
// kept flat in two buffers, so the sort moves small entries only.
struct BuildItem {
    uint32_t record = 0;
    double number = 0; // a number key's value
    // A text key's first 16 order key bytes, big-endian, zero-padded.
    uint64_t prefix = 0;
    uint64_t prefix2 = 0;
    uint32_t keyAt = 0;   // the stored key in the key buffer (key length bytes)
    uint32_t orderAt = 0; // a text key's order key in the order buffer
    uint32_t orderLength = 0;
};

// Bytes [from, from + 8) of `order` as a number that orders as they do; a
// shorter key is padded with zero bytes, so equal prefixes leave the
// decision to the whole keys.
uint64_t PrefixOf(std::string_view order, size_t from)
{
    uint64_t prefix = 0;
    for (size_t i = from; i < from + 8; ++i)
        prefix = prefix << 8 | (i < order.size() ? static_cast<unsigned char>(order[i]) : 0u);
    return prefix;
}

// Turns the ASCII order keys of `items` in `orders` into collation keys.
void LeaveAsciiKeys(std::vector<BuildItem>& items, std::string& orders, CharSet charSet)
{
    std::string full;
    std::string rebuilt;
    rebuilt.reserve(orders.size() * 2);
    for (BuildItem& item : items) {
        const std::string_view ascii(orders.data() + item.orderAt, item.orderLength);
        item.orderAt = uint32_t(rebuilt.size());
        if (!ascii.empty()) {
            const bool made = ZdbCollator::SortKeyOfAscii(ascii.substr(1), charSet, full);
            QK_ASSERT(made, "ZdbNDXIndex::Build", "ASCII keys turn back");
            rebuilt += '\1';
            rebuilt += full;
        }
        item.orderLength = uint32_t(rebuilt.size() - item.orderAt);
    }
    orders.swap(rebuilt);
}

} // namespace

ZdbNDXIndex::ZdbNDXIndex(ZdbFILETable& table)
    : ZdbFILEIndex(table), m_tree(table.Connection().GetCharSet())
{
    m_status.aSource = "Zdb DBF Driver";
}

ZdbNDXIndex::~ZdbNDXIndex() = default;

std::optional<DirEntry> ZdbNDXIndex::File() const
{
    std::optional<DirEntry> entry = FileTable(m_table).FileConnection().FileEntry(aName);
    if (entry)
        entry->SetExtension("ndx");
    return entry;
}

std::string ZdbNDXIndex::FilePath() const
{
    const std::optional<DirEntry> file = File();
    return file ? std::string(file->GetFull()) : std::string();
}

bool ZdbNDXIndex::IsText() const
{
    return ZdbNDXKey::IsText(m_keyType);
}

void ZdbNDXIndex::SetIndexError(uint16_t text, const String& name)
{
    SetMessage(m_status, text, name, m_table.GetName());
}

void ZdbNDXIndex::SetTreeError()
{
    if (m_tree.Damaged())
        SetIndexError(ZDB_TEXT_INDEX_DAMAGED, aName);
    else if (!m_status.IsFileError(m_tree.FileError(), ZDB_FILE_INDEX, aName))
        m_status.Set(ZDB_ERROR);
}

std::string ZdbNDXIndex::OrderName() const
{
    return ZdbCollator::OrderName(m_tree.GetCharSet());
}

bool ZdbNDXIndex::KeysInEngineOrder()
{
    if (!IsText())
        return true;
    // A file seen before and unchanged since answers without a walk.
    const std::string path = FilePath();
    const std::string order = OrderName();
    if (const std::optional<bool> known = ZdbNDXFileMemo::InOrder(path, order))
        return *known;
    const std::optional<FileIdentity> seen = FileIdentity::Of(path);
    // A tree that cannot be read is left to the searches, which report it.
    if (!OpenTree(true))
        return true;
    // Adjacent leaf entries decide it: the tree is searched by the same
    // comparison.
    bool ok = true;
    std::string last;
    bool first = true;
    const bool whole = m_tree.ForEachKey([&](std::string_view key) {
        ok = first || m_tree.CompareKeys(last, key) <= 0;
        last.assign(key);
        first = false;
        return ok;
    });
    m_tree.Close();
    m_status.Clear();
    // A walk cut short by damage leaves the answer unknown (a key out of
    // order stops it before any damage after).
    if (seen && whole)
        ZdbNDXFileMemo::RememberOrder(path, *seen, order, ok);
    return ok;
}

bool ZdbNDXIndex::OpenTree(bool readOnly)
{
    const std::optional<DirEntry> file = File();
    if (file && m_tree.Open(file->GetFull(), readOnly))
        return true;
    if (!file)
        m_status.IsFileError(ERRCODE_IO_ACCESSDENIED, ZDB_FILE_INDEX, aName);
    else
        SetTreeError();
    return false;
}

bool ZdbNDXIndex::OpenImpl()
{
    // The header of a file read before and unchanged since is taken as it
    // was read then.
    const std::string path = FilePath();
    const std::optional<ZdbNDXFileMemo::Known> known = ZdbNDXFileMemo::Recall(path);
    ZdbNDXHeader header;
    if (known && known->header) {
        header = *known->header;
    } else {
        const std::optional<FileIdentity> seen = FileIdentity::Of(path);
        if (!OpenTree(true))
            return false;
        header = m_tree.Header();
        m_tree.Close();
        if (seen)
            ZdbNDXFileMemo::RememberHeader(path, *seen, header);
    }
    String expression = ConvertToUtf8(header.keyExpression, m_table.Connection().GetCharSet());
    while (!expression.empty() && expression.back() == ' ')
        expression.pop_back();
    const ZdbColumnsRef& columns = FileTable(m_table).DescribedColumns();
    const uint16_t n = columns->ColumnNumber(expression);
    if (n == ZdbColumns::NOT_FOUND) {
        SetIndexError(ZDB_TEXT_INDEX_MISSING, aName);
        return false;
    }
    const ZdbColumn& column = *columns->GetObject(n);
    bool text = false;
    if (!Indexable(column.GetType(), text) || text != (header.keyType == ZdbNDXHeader::KEY_TEXT)) {
        SetIndexError(ZDB_TEXT_INDEX_DAMAGED, aName);
        return false;
    }
    m_keyType = column.GetType();
    m_keysWhole = !text || header.keyLength >= column.GetLength();
    xStoredColumns = std::make_shared<ZdbColumns>();
    auto copy = std::make_unique<ZdbFILEColumn>(column);
    copy->SetPosition(1);
    xStoredColumns->Insert(std::move(copy));
    if (header.unique)
        nFlags |= INDEX_UNIQUE;
    xColumns = std::make_shared<ZdbColumns>(*xStoredColumns);
    QK_ASSERT(xStoredColumns->Count() == 2 &&
                  xStoredColumns->GetObject(1)->GetType() == m_keyType && !m_tree.IsOpen(),
              "ZdbNDXIndex::OpenImpl",
              "an opened index has the bookmark and its key column, the key's type, no file (1)");
    return true;
}

bool ZdbNDXIndex::CreateImpl()
{
    const std::optional<DirEntry> file = File();
    if (!file) {
        m_status.IsFileError(ERRCODE_IO_ACCESSDENIED, ZDB_FILE_INDEX, aName);
        return false;
    }
    if (file->Exists()) {
        m_status.IsFileError(ERRCODE_IO_ALREADYEXISTS, ZDB_FILE_INDEX, file->GetFull());
        return false;
    }
    if (xColumns->Count() != 2) {
        m_status.SetDriverNotCapableError();
        return false;
    }
    const String name = xColumns->GetObject(1)->GetName();
    const ZdbColumnsRef& columns = FileTable(m_table).DescribedColumns();
    const uint16_t n = columns->ColumnNumber(name);
    if (n == ZdbColumns::NOT_FOUND) {
        SetIndexError(ZDB_TEXT_KEY_NOT_UNIQUE, name);
        return false;
    }
    const auto* column = static_cast<const ZdbFILEColumn*>(columns->GetObject(n));
    if (column->GetIndex()) {
        SetIndexError(ZDB_TEXT_INDEX_EXISTS, column->GetName());
        return false;
    }
    bool text = false;
    if (!Indexable(column->GetType(), text)) {
        m_status.SetDriverNotCapableError();
        return false;
    }
    ZdbEnvironment& env = m_table.Connection().Environment();
    env.aBeginLink.Call(this);
    const bool ok = Build(FileTable(m_table), *column, IsUnique(), *file, m_status, aName, true) &&
                    ZdbNDXList::Add(WithInf(), *file);
    env.aEndLink.Call(this);
    if (!ok) {
        file->Kill();
        if (m_status.IsOk())
            SetIndexError(ZDB_TEXT_INDEX_NOT_CREATED, aName);
        return false;
    }
    m_keyType = column->GetType();
    m_keysWhole = true;
    if (m_changed)
        m_changed();
    return true;
}

DirEntry ZdbNDXIndex::WithInf() const
{
    std::optional<DirEntry> entry =
        FileTable(m_table).FileConnection().FileEntry(m_table.GetName());
    DirEntry inf = entry ? *entry : DirEntry();
    inf.SetExtension("inf");
    return inf;
}

bool ZdbNDXIndex::Build(ZdbFILETable& table, const ZdbColumn& column, bool unique,
                        const DirEntry& file, ZdbStatus& status, const String& indexName,
                        bool ownReader)
{
    ZdbConnection& connection = table.Connection();
    const CharSet charSet = connection.GetCharSet();
    bool text = false;
    if (!Indexable(column.GetType(), text)) {
        status.SetDriverNotCapableError();
        return false;
    }
    ZdbNDXHeader header;
    if (!header.Init(text ? ZdbNDXHeader::KEY_TEXT : ZdbNDXHeader::KEY_NUMBER,
                     uint16_t(std::clamp<long>(column.GetLength(), 0, 0xFFFF)), unique,
                     ConvertFromUtf8(column.GetName(), charSet))) {
        status.SetDriverNotCapableError();
        return false;
    }
    // With ownReader the rows come from a table object of our own, so the
    // caller's table keeps its position and lock.
    ZdbTable* other = ownReader ? connection.CreateTable() : &table;
    auto* source = dynamic_cast<ZdbFILETable*>(other);
    if (!source) {
        if (other)
            other->Delete();
        status = connection.Status();
        return false;
    }
    std::vector<BuildItem> items;
    std::string keys;
    std::string orders;
    bool tooMany = false; // the key buffers would pass 4 GiB
    bool ok = (!ownReader || source->Open(table.GetName())) && source->Lock(ZDB_LOCK_READONLY);
    const uint16_t k = ok ? source->DescribedColumns()->ColumnNumber(column.GetName()) : 0;
    ok = ok && k != ZdbColumns::NOT_FOUND;
    if (ok) {
        ZdbRow row(source->DescribedColumns(), false);
        row.BindVariable(0);
        const ZdbVariable& value = *row.BindVariable(k);
        ZdbEnvironment& env = connection.Environment();
        size_t progress = 0;
        std::string order;
        // While every text is printable ASCII its order key is made without
        // the collator (the same order); the first other text turns the
        // keys made so far into collation keys.
        bool ascii = true;
        while (source->SeekRow(ZDB_POS_NEXT, 1)) {
            if (++progress % 1000 == 0)
                env.aProgressLink.Call(source);
            if (!source->FetchRow(row, *source->DescribedColumns(), false)) {
                ok = false;
                break;
            }
            if (row.bDeleted)
                continue;
            if (keys.size() > 0xFFFFFFFFu - header.keyLength || orders.size() > 0xFFFFFFFFu / 2) {
                tooMany = true;
                ok = false;
                break;
            }
            BuildItem item;
            item.record = uint32_t(row.Variable(0)->GetLong());
            item.keyAt = uint32_t(keys.size());
            keys += ZdbNDXKey::Encode(value, text, header.keyLength, column.GetType());
            const std::string_view key(keys.data() + item.keyAt, header.keyLength);
            if (!text) {
                item.number = ZdbNDXKey::Number(key);
            } else {
                std::string_view t = key;
                while (!t.empty() && t.back() == ' ')
                    t.remove_suffix(1);
                if (!t.empty() && ascii && !ZdbCollator::AsciiSortKey(t, order)) {
                    ascii = false;
                    LeaveAsciiKeys(items, orders, charSet);
                }
                if (!t.empty() && !ascii)
                    ZdbCollator::SortKey(t, charSet, order, false);
                item.orderAt = uint32_t(orders.size());
                if (!t.empty()) {
                    orders += '\1'; // after NULL
                    orders += order;
                }
                item.orderLength = uint32_t(orders.size() - item.orderAt);
            }
            items.push_back(item);
        }
        ok = ok && source->Status().eCode == ZDB_NO_DATA;
    }
    if (tooMany)
        status.SetDriverNotCapableError();
    else if (!ok)
        status = source->Status().IsOk() ? connection.Status() : source->Status();
    source->Release();
    if (ownReader)
        source->Delete();
    if (!ok)
        return false;
    // Records come in ascending order, so a stable sort keeps equal keys in
    // record order.
    if (text) {
        const auto orderOf = [&](const BuildItem& i) {
            return std::string_view(orders.data() + i.orderAt, i.orderLength);
        };
        // Most comparisons are decided by the prefixes, held in the items.
        for (BuildItem& item : items) {
            item.prefix = PrefixOf(orderOf(item), 0);
            item.prefix2 = PrefixOf(orderOf(item), 8);
        }
        std::stable_sort(items.begin(), items.end(), [&](const BuildItem& a, const BuildItem& b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            if (a.prefix2 != b.prefix2)
                return a.prefix2 < b.prefix2;
            return orderOf(a) < orderOf(b);
        });
    } else {
        std::stable_sort(items.begin(), items.end(), [](const BuildItem& a, const BuildItem& b) {
            return a.number < b.number;
        });
    }
    ZdbNDXTree tree(charSet);
    if (!tree.Create(file.GetFull(), header)) {
        status.IsFileError(tree.FileError(), ZDB_FILE_INDEX, file.GetName());
        return false;
    }
    const auto keyOf = [&](const BuildItem& i) {
        return std::string_view(keys.data() + i.keyAt, header.keyLength);
    };
    for (size_t i = 1; unique && i < items.size(); ++i) {
        if (tree.CompareKeys(keyOf(items[i - 1]), keyOf(items[i])) == 0) {
            tree.Close();
            file.Kill();
            SetMessage(status, ZDB_TEXT_INDEX_NOT_CREATED, indexName);
            return false;
        }
    }
    orders.clear();
    const bool loaded = tree.BulkLoad(items.size(), [&](size_t i, ZdbNDXNode& node) {
        node.record = items[i].record;
        node.key.assign(keyOf(items[i]));
    });
#ifdef QK_ENABLE_ASSERTS
    // Once per created index: read the tree back whole.
    if (loaded) {
        std::vector<ZdbNDXNode> held;
        const std::string broken = tree.Check(&held, true);
        QK_ASSERT(tree.FileError() != ERRCODE_NONE ||
                      (broken.empty() && held.size() == items.size() &&
                       std::equal(held.begin(), held.end(), items.begin(),
                                  [](const ZdbNDXNode& a, const BuildItem& b) {
                                      return a.record == b.record;
                                  })),
                  "ZdbNDXIndex::Build",
                  "a created index holds every live record once, in the tree's order (3)");
    }
#endif
    if (!loaded || !tree.Close()) {
        status.IsFileError(tree.FileError() ? tree.FileError() : ERRCODE_IO_GENERAL, ZDB_FILE_INDEX,
                           file.GetName());
        tree.Close();
        file.Kill();
        return false;
    }
    ZdbNDXFileMemo::KeepAfterWrite(file.GetFull(), tree.Header(), ZdbCollator::OrderName(charSet),
                                   true);
    return true;
}

bool ZdbNDXIndex::DropImpl()
{
    m_tree.Close();
    const std::optional<DirEntry> file = File();
    if (!file) {
        m_status.IsFileError(ERRCODE_IO_ACCESSDENIED, ZDB_FILE_INDEX, aName);
        return false;
    }
    if (!file->Kill() && file->Exists()) {
        m_status.IsFileError(ERRCODE_IO_ACCESSDENIED, ZDB_FILE_INDEX, aName);
        return false;
    }
    ZdbNDXList::Remove(WithInf(), *file);
    if (m_changed)
        m_changed();
    return true;
}

bool ZdbNDXIndex::Lock(bool readOnly, bool)
{
    m_status.eCode = ZDB_SUCCESS;
    CloseTree();
    // Our own changes keep the keys in order: a file known to be so before
    // them is known to be so after.
    if (!readOnly)
        m_inOrderBeforeWrites =
            !IsText() || ZdbNDXFileMemo::InOrder(FilePath(), OrderName()).value_or(false);
    return OpenTree(readOnly);
}

bool ZdbNDXIndex::LockForReading()
{
    if (m_tree.IsOpen() && (!m_tree.IsReadOnly() || m_tree.IsCurrent()))
        return true;
    return Lock(true, false);
}

bool ZdbNDXIndex::SetAutoFlush(bool on)
{
    if (m_tree.SetAutoFlush(on))
        return true;
    SetTreeError();
    return false;
}

void ZdbNDXIndex::UnLock()
{
    CloseTree();
    m_tree.SetAutoFlush(true);
}

void ZdbNDXIndex::CloseTree()
{
    const bool wrote = m_tree.IsOpen() && !m_tree.IsReadOnly();
    const ZdbNDXHeader header = m_tree.Header();
    if (m_tree.Close() && wrote)
        ZdbNDXFileMemo::KeepAfterWrite(FilePath(), header, OrderName(), m_inOrderBeforeWrites);
    m_inOrderBeforeWrites = false;
}

ZdbNDXNode ZdbNDXIndex::Node(uint32_t record, const ZdbVariable& value) const
{
    QK_ASSERT(m_tree.GetCharSet() == m_table.Connection().GetCharSet(), "ZdbNDXIndex::Node",
              "keys are stored in the connection's character set (2)");
    ZdbNDXNode node;
    node.record = record;
    const uint16_t length = m_tree.Header().keyLength;
    if (IsText()) {
        std::string s = value.IsNull() ? std::string()
                                       : std::string(ConvertFromUtf8(
                                             value.GetString(), m_table.Connection().GetCharSet()));
        s.resize(length, ' ');
        std::replace(s.begin(), s.end(), '\0', ' ');
        node.key = std::move(s);
    } else {
        node.key = ZdbNDXKey::Encode(value, false, length, m_keyType);
    }
    return node;
}

bool ZdbNDXIndex::Find(uint32_t record, const ZdbVariable& value)
{
    if (!m_tree.IsOpen())
        return false;
    ZdbNDXNode node = Node(IsUnique() ? 0 : record, value);
    bool found = false;
    return m_tree.Find(node, found) && found;
}

bool ZdbNDXIndex::Insert(uint32_t record, const ZdbVariable& value)
{
    if (!m_tree.IsOpen() || record == 0)
        return false;
    if (IsUnique() && Find(0, value))
        return false;
    return m_tree.Insert(Node(record, value));
}

bool ZdbNDXIndex::Update(uint32_t record, const ZdbVariable& oldValue, const ZdbVariable& newValue)
{
    if (IsUnique() && Find(0, newValue))
        return false;
    return Delete(record, oldValue) && Insert(record, newValue);
}

bool ZdbNDXIndex::Delete(uint32_t record, const ZdbVariable& value)
{
    if (!m_tree.IsOpen() || record == 0)
        return false;
    bool found = false;
    return m_tree.Delete(Node(record, value), found) && found;
}

std::unique_ptr<ZdbFILEIndexIterator> ZdbNDXIndex::CreateIterator(ZdbBoolOperator* op,
                                                                  const ZdbOperand* operand)
{
    return std::make_unique<ZdbNDXIterator>(*this, op, operand);
}

std::unique_ptr<ZdbFILEIndexIterator> ZdbNDXIndex::CreateRangeIterator(ZdbBoolOperator* lowOp,
                                                                       const ZdbOperand* low,
                                                                       ZdbBoolOperator* highOp,
                                                                       const ZdbOperand* high)
{
    auto it = std::make_unique<ZdbNDXIterator>(*this, lowOp, low);
    it->SetHighBound(highOp, high);
    return it;
}

} // namespace qk
