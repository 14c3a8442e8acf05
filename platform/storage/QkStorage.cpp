// QkStorage: handles on the storages of an open compound file.
//
// A handle is a (document, node) pair: the document is shared by every
// handle of one root open, the node is the storage this handle names. The
// tree changes only through handles, and every change marks the document
// modified so that Commit (or a direct root's last release) writes it.
//
// A handle whose open failed, or whose node was removed or reverted
// (detached), refuses all.
//
// Invariants:
//  1. m_doc is null exactly when the open failed.
//  2. Writing needs STREAM_WRITE on this handle and on the root open.
#include "platform/storage/QkStorage.h"

#include "platform/storage/CompoundFile.h"
#include "platform/storage/ElementName.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/storage/StorageDocument.h"
#include "platform/storage/StorageNode.h"
#include "platform/tools/Assert.h"
#include "platform/tools/QkStream.h"

#include <fstream>
#include <iterator>

namespace qk {

// Always a root handle. On success the node is the document's root and the name becomes the
// document's path (made absolute); on failure the name is the file as passed, so GetName still
// tells which open failed.
QkStorage::QkStorage(const String& file, uint16_t streamMode, uint16_t storageMode)
    : m_mode(streamMode), m_isRoot(true)
{
    ErrCode e = ERRCODE_NONE;
    m_doc = StorageDocument::Open(file, streamMode, storageMode, e);
    m_error = e;
    if (m_doc) {
        m_node = m_doc->Root();
        m_name = m_doc->GetPath();
    } else {
        m_name = file;
    }
    // A warning open (a partly readable file) still yields a document, so only a real error leaves
    // m_doc null.
    QK_ASSERT((m_doc == nullptr) == (m_error != ERRCODE_NONE && !IsWarning(m_error)),
              "QkStorage::QkStorage", "a handle has a document exactly when it opened (1)");
}

// Used for sub-storages and for failed opens; m_isRoot keeps its default false. A nonzero `error`
// drops both pointers, so the handle refuses everything and reports that error.
QkStorage::QkStorage(std::shared_ptr<StorageDocument> doc, std::shared_ptr<StorageNode> node,
                     const String& name, uint16_t mode, ErrCode error)
    : m_doc(error ? nullptr : std::move(doc)), m_node(error ? nullptr : std::move(node)),
      m_name(name), m_mode(mode), m_error(error)
{
    QK_ASSERT((m_doc == nullptr) == (m_error != ERRCODE_NONE), "QkStorage::QkStorage",
              "a handle has a document exactly when it opened (1)");
}

QkStorage::~QkStorage() = default;

// Reads the whole file into memory and parses it with the same reader the open uses. An empty file
// answers false, and a file whose parse only warns still counts as a compound file.
bool QkStorage::IsStorageFile(const String& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::shared_ptr<StorageNode> root;
    const ErrCode e = CompoundFile::Read(bytes, root);
    return !bytes.empty() && (e == ERRCODE_NONE || IsWarning(e));
}

// Keeps the first error, except that a later real error replaces a warning. For example, with the
// warning 4121|bit held, 1287 replaces it; a following 770 then leaves 1287 in place.
void QkStorage::SetError(ErrCode e)
{
    if (e == ERRCODE_NONE)
        return;
    if (m_error == ERRCODE_NONE || (IsWarning(m_error) && !IsWarning(e)))
        m_error = e;
}

void QkStorage::ResetError()
{
    // A failed open stays failed: its error is all it has.
    if (m_doc)
        m_error = ERRCODE_NONE;
}

// A node is detached once it is removed, or when its root reverts, so handles opened earlier fail
// from then on.
bool QkStorage::usable() const
{
    return m_doc && m_node && !m_node->IsDetached();
}

// Needs both the document's writability (the root open's mode, cleared for a partly read file) and
// this handle's own STREAM_WRITE bit.
bool QkStorage::canWrite() const
{
    return usable() && m_doc->IsWritable() && (m_mode & STREAM_WRITE);
}

bool QkStorage::fail(ErrCode e)
{
    SetError(e);
    return false;
}

// Only a root reports a transaction; a sub-storage answers false even under a transacted root.
bool QkStorage::IsTransacted() const
{
    return m_isRoot && m_doc && m_doc->IsTransacted();
}

// --- class -------------------------------------------------------------------

void QkStorage::SetClass(const QkGlobalName& classId, uint32_t clipFormat,
                         const String& userTypeName)
{
    // A detached or failed handle gets NOTEXISTS, while a live read-only handle gets ACCESSDENIED,
    // so callers can tell the two apart.
    if (!usable()) {
        SetError(ERRCODE_IO_NOTEXISTS);
        return;
    }
    if (!canWrite()) {
        SetError(ERRCODE_IO_ACCESSDENIED);
        return;
    }
    m_node->m_classId = classId;
    m_node->m_clipFormat = clipFormat;
    m_node->m_userType = userTypeName;
    m_node->m_hasClassInfo = true;
    m_node->m_classChanged = true;
    m_doc->MarkModified();
}

// Passes the current format and user type back through SetClass, so only the class id changes,
// with the same checks and modified mark.
void QkStorage::SetClassId(const QkGlobalName& classId)
{
    if (usable())
        SetClass(classId, m_node->m_clipFormat, m_node->m_userType);
    else
        SetError(ERRCODE_IO_NOTEXISTS);
}

QkGlobalName QkStorage::GetClassName() const
{
    return usable() ? m_node->m_classId : QkGlobalName();
}

uint32_t QkStorage::GetFormat() const
{
    return usable() ? m_node->m_clipFormat : 0;
}

String QkStorage::GetUserName() const
{
    return usable() ? m_node->m_userType : String();
}

// The version lives on the shared document, so every handle of the root sees it, including
// detached ones, as long as the open succeeded.
void QkStorage::SetVersion(int32_t version)
{
    if (m_doc)
        m_doc->m_version = version;
}

int32_t QkStorage::GetVersion() const
{
    return m_doc ? m_doc->m_version : 0;
}

// --- elements ------------------------------------------------------------------

namespace {

// Common rules of OpenStorage and OpenStream: the node to open, or an error.
ErrCode findOrCreate(StorageNode& parent, const String& name, uint16_t mode, bool failIfThere,
                     bool wantStorage, bool parentWritable, std::shared_ptr<StorageNode>& out)
{
    const bool writeAccess = (mode & STREAM_WRITE) != 0;
    const bool mayCreate = writeAccess && !(mode & STREAM_NOCREATE);
    out = parent.Find(name);
    if (out) {
        // An element that is present fails when the caller asked for a fresh one or when it is of
        // the other kind.
        if (failIfThere || out->IsStorage() != wantStorage) {
            const bool otherKind = out->IsStorage() != wantStorage;
            out.reset();
            // Example: opening stream "A" where "A" is a storage gives 770 to a reader, but 1027
            // to a writer that could otherwise create, and always 1027 with failIfThere.
            return (otherKind && !mayCreate && !failIfThere) ? ERRCODE_IO_NOTEXISTS
                                                             : ERRCODE_IO_ALREADYEXISTS;
        }
        if (writeAccess && !parentWritable) {
            out.reset();
            return ERRCODE_IO_ACCESSDENIED;
        }
        return ERRCODE_NONE;
    }
    // A missing name without create rights gives NOTEXISTS before any access check, so a reader of
    // a read-only root learns that it is absent, not that it was denied.
    if (!mayCreate)
        return ERRCODE_IO_NOTEXISTS;
    if (!parentWritable)
        return ERRCODE_IO_ACCESSDENIED;
    // The name is validated only when creating; lookups of existing elements go through Find
    // alone.
    if (ErrCode e = ElementName::Check(name))
        return e;
    out = wantStorage ? StorageNode::NewStorage(name) : StorageNode::NewStream(name);
    parent.Insert(out);
    return ERRCODE_NONE;
}

} // namespace

QkRef<QkStorage> QkStorage::OpenStorage(const String& name, uint16_t streamMode,
                                        uint16_t storageMode)
{
    auto failed = [&](ErrCode e) {
        return QkRef<QkStorage>(new QkStorage(nullptr, nullptr, name, streamMode, e));
    };
    // Detached handle: NOTEXISTS; failed open: its own error is passed on, with GENERAL if it
    // holds none.
    if (!usable())
        return failed(m_doc ? ERRCODE_IO_NOTEXISTS : (m_error ? m_error : ERRCODE_IO_GENERAL));
    std::shared_ptr<StorageNode> node;
    // Taken before findOrCreate, which inserts a new node; the flag decides whether a creation
    // must mark the document modified.
    const bool existed = m_node->Find(name) != nullptr;
    if (ErrCode e = findOrCreate(*m_node, name, streamMode, storageMode & STORAGE_FAILIFTHERE,
                                 /*wantStorage=*/true, canWrite(), node))
        return failed(e);
    QK_ASSERT(existed || canWrite(), "QkStorage::OpenStorage",
              "only a writer creates elements (2)");
    if (!existed) {
        m_doc->MarkModified();
    } else if ((streamMode & STREAM_TRUNC) && (streamMode & STREAM_WRITE) &&
               !node->Children().empty()) {
        QK_ASSERT(canWrite(), "QkStorage::OpenStorage", "only a writer truncates (2)");
        node->Clear();
        m_doc->MarkModified();
    }
    // The child shares this handle's document and takes the element's stored name rather than the
    // name as asked.
    return QkRef<QkStorage>(new QkStorage(m_doc, node, node->GetName(), streamMode, ERRCODE_NONE));
}

QkRef<QkStorageStream> QkStorage::OpenStream(const String& name, uint16_t streamMode)
{
    auto failed = [&](ErrCode e) {
        return QkRef<QkStorageStream>(new QkStorageStream(nullptr, nullptr, name, streamMode, e));
    };
    if (!usable())
        return failed(m_doc ? ERRCODE_IO_NOTEXISTS : (m_error ? m_error : ERRCODE_IO_GENERAL));
    std::shared_ptr<StorageNode> node;
    const bool existed = m_node->Find(name) != nullptr;
    if (ErrCode e = findOrCreate(*m_node, name, streamMode, /*failIfThere=*/false,
                                 /*wantStorage=*/false, canWrite(), node))
        return failed(e);
    QK_ASSERT(existed || canWrite(), "QkStorage::OpenStream", "only a writer creates elements (2)");
    if (!existed) {
        m_doc->MarkModified();
    } else if ((streamMode & STREAM_TRUNC) && (streamMode & STREAM_WRITE) &&
               !node->GetData().empty()) {
        QK_ASSERT(canWrite(), "QkStorage::OpenStream", "only a writer truncates (2)");
        node->MutableData().clear();
        m_doc->MarkModified();
    }
    return QkRef<QkStorageStream>(
        new QkStorageStream(m_doc, node, node->GetName(), streamMode, ERRCODE_NONE));
}

bool QkStorage::IsContained(const String& name) const
{
    return usable() && m_node->Find(name) != nullptr;
}

bool QkStorage::IsStorage(const String& name) const
{
    if (!usable())
        return false;
    auto n = m_node->Find(name);
    return n && n->IsStorage();
}

bool QkStorage::IsStream(const String& name) const
{
    if (!usable())
        return false;
    auto n = m_node->Find(name);
    return n && !n->IsStorage();
}

void QkStorage::FillInfoList(QkStorageInfoList& list) const
{
    if (!usable())
        return;
    // Appends without clearing `list`; storages are listed with size 0.
    for (const auto& c : m_node->Children())
        list.push_back({c->GetName(), c->IsStorage(), c->IsStorage() ? 0 : c->GetData().size()});
}

bool QkStorage::Rename(const String& oldName, const String& newName)
{
    if (!usable())
        return fail(ERRCODE_IO_NOTEXISTS);
    if (!canWrite())
        return fail(ERRCODE_IO_ACCESSDENIED);
    auto node = m_node->Find(oldName);
    if (!node)
        return fail(ERRCODE_IO_NOTEXISTS);
    if (ErrCode e = ElementName::Check(newName))
        return fail(e);
    // A match on the same node is allowed, so a rename that only changes the case of a name goes
    // through.
    auto other = m_node->Find(newName);
    if (other && other != node)
        return fail(ERRCODE_IO_ALREADYEXISTS);
    // Taking the node out and inserting it again puts it back at the place its new name sorts to.
    m_node->Take(oldName);
    node->SetName(newName);
    m_node->Insert(node);
    m_doc->MarkModified();
    return true;
}

bool QkStorage::Remove(const String& name)
{
    if (!usable())
        return fail(ERRCODE_IO_NOTEXISTS);
    if (!canWrite())
        return fail(ERRCODE_IO_ACCESSDENIED);
    auto node = m_node->Take(name);
    if (!node)
        return fail(ERRCODE_IO_NOTEXISTS);
    // Detaching makes every open handle on the removed element, and any handles below it, fail
    // from then on.
    node->Detach();
    m_doc->MarkModified();
    return true;
}

bool QkStorage::Commit()
{
    if (!usable())
        return fail(m_doc ? ERRCODE_IO_NOTEXISTS : ERRCODE_IO_GENERAL);
    // A sub-storage writes nothing: its changes wait for the root's commit.
    if (!m_isRoot)
        return true;
    if (ErrCode e = m_doc->Commit())
        return fail(e);
    return true;
}

bool QkStorage::Revert()
{
    if (!usable())
        return fail(m_doc ? ERRCODE_IO_NOTEXISTS : ERRCODE_IO_GENERAL);
    // Only a root drops changes; the document itself ignores a revert when it is direct or
    // unmodified.
    if (m_isRoot)
        m_doc->Revert();
    return true;
}

} // namespace qk
