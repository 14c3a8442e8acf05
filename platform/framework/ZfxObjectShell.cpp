// ZfxObjectShell: the document life cycle over compound storages, the
// modified state, and the framework's base document slots.
// Invariants:
//  1. m_tempFile is set exactly while the document works on a temporary
//     storage made by DoInitNew; it is removed when the document lets go of it.
//  2. m_fileName names the file m_storage is on, or is empty.
#include "platform/framework/ZfxObjectShell.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxHint.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxMedium.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/framework/ZfxVoidItem.h"
#include "platform/tools/Assert.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/QkStream.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <unistd.h>

namespace qk {

ZFX_IMPL_TYPE(ZfxObjectShell, ZfxShell);

namespace {

// The stub macros make the functions that the slot table below names. ZFX_SID_DOC_MODIFIED has a
// state stub and a null exec stub.
ZFX_EXEC_STUB(ZfxObjectShell, ExecBase)
ZFX_STATE_STUB(ZfxObjectShell, GetBaseState)

// clang-format off
ZfxSlot g_objectShellSlots[] = {
    {ZFX_SID_CLOSEDOC, 0, ZFX_SID_CLOSEDOC, 0, 0xFFFF, 0, ZfxStubZfxObjectShellExecBase,
     ZfxStubZfxObjectShellGetBaseState, &ZfxVoidItem::TYPE, ".CloseDoc", ".CloseDoc", nullptr,
     nullptr, nullptr, 0, 0},
    {ZFX_SID_REDO, 0, ZFX_SID_REDO, 0, 0xFFFF, 0, ZfxStubZfxObjectShellExecBase,
     ZfxStubZfxObjectShellGetBaseState, &ZfxStringItem::TYPE, ".Redo", ".Redo", nullptr, nullptr,
     nullptr, 0, 0},
    {ZFX_SID_UNDO, 0, ZFX_SID_UNDO, 0, 0xFFFF, 0, ZfxStubZfxObjectShellExecBase,
     ZfxStubZfxObjectShellGetBaseState, &ZfxStringItem::TYPE, ".Undo", ".Undo", nullptr, nullptr,
     nullptr, 0, 0},
    {ZFX_SID_REPEAT, 0, ZFX_SID_REPEAT, 0, 0xFFFF, 0, ZfxStubZfxObjectShellExecBase,
     ZfxStubZfxObjectShellGetBaseState, &ZfxStringItem::TYPE, ".Repeat", ".Repeat", nullptr,
     nullptr, nullptr, 0, 0},
    {ZFX_SID_DOC_MODIFIED, 0, ZFX_SID_DOC_MODIFIED, 0, 0xFFFF, 0, nullptr,
     ZfxStubZfxObjectShellGetBaseState, &ZfxBoolItem::TYPE, nullptr, nullptr, nullptr, nullptr,
     nullptr, 0, 0},
};
// clang-format on

} // namespace

const ZfxInterface& ZfxObjectShell::GetStaticInterface()
{
    // Built once, on the first call; its slot count comes from the table's size, so adding a row
    // needs no other change.
    static ZfxInterface iface(nullptr, "ZfxObjectShell", ResId(0), ZFX_INTERFACE_OBJECTSHELL,
                              nullptr, ZFX_FRAMEWORK_TYPELIB, g_objectShellSlots,
                              uint16_t(std::size(g_objectShellSlots)));
    return iface;
}

ZfxObjectShell::ZfxObjectShell()
{
    // The shell is registered with the application, if there is one, as soon as it is built,
    // before anything is loaded.
    if (ZfxApplication* app = ZfxApplication::Get())
        app->RegisterDocument(*this);
}

ZfxObjectShell::~ZfxObjectShell()
{
    // Views hear ZFX_HINT_DYING first, while the document is still whole and registered.
    Broadcast(ZfxSimpleHint(ZFX_HINT_DYING));
    if (ZfxApplication* app = ZfxApplication::Get())
        app->UnregisterDocument(*this);
    // The medium and the storage are let go before DropTempStorage. While m_storage is the
    // temporary storage, DropTempStorage returns without removing anything.
    m_medium.reset();
    m_storage = QkRef<QkStorage>();
    DropTempStorage();
}

ZfxObjectShell* ZfxObjectShell::Current()
{
    ZfxApplication* app = ZfxApplication::Get();
    return app ? app->GetActiveObjectShell() : nullptr;
}

const ZfxInterface* ZfxObjectShell::GetInterface() const
{
    return &GetStaticInterface();
}

void ZfxObjectShell::SetModified(bool modified)
{
    // Setting the same state again does nothing, so ModifyChanged runs and the hint goes out only
    // on a real change.
    if (m_modified == modified)
        return;
    m_modified = modified;
    ModifyChanged();
}

void ZfxObjectShell::ModifyChanged()
{
    Invalidate(ZFX_SID_DOC_MODIFIED);
    Broadcast(ZfxSimpleHint(ZFX_HINT_MODIFIEDCHANGED));
}

void ZfxObjectShell::SetError(uint32_t error)
{
    // Only the first error sticks until ResetError; for example, SetError(A) followed by
    // SetError(B) leaves A. Each Do* operation resets at its start, so GetError reports the first
    // failure of the latest operation.
    if (m_error == 0)
        m_error = error;
}

void ZfxObjectShell::SetTitle(String title)
{
    m_title = std::move(title);
    Broadcast(ZfxSimpleHint(ZFX_HINT_TITLECHANGED));
}

int32_t ZfxObjectShell::GetFileFormatVersion() const
{
    return m_storage ? m_storage->GetVersion() : 0;
}

void ZfxObjectShell::FinishedLoading(uint16_t flags)
{
    // Flags accumulate: ZFX_LOADED_MAINDOCUMENT followed by ZFX_LOADED_IMAGES gives 0x0003, which
    // equals ZFX_LOADED_ALL. The hint goes out on every call.
    m_loaded |= flags;
    Broadcast(ZfxSimpleHint(ZFX_HINT_LOADINGFINISHED));
}

bool ZfxObjectShell::InitNew(QkStorage* storage)
{
    m_storage = QkRef<QkStorage>(storage);
    return true;
}

bool ZfxObjectShell::Load(QkStorage* storage)
{
    m_storage = QkRef<QkStorage>(storage);
    return true;
}

bool ZfxObjectShell::Save()
{
    // The base writes nothing: it succeeds exactly when a storage is present, and DoSave then
    // commits that storage.
    return m_storage.Is();
}

bool ZfxObjectShell::SaveAs(QkStorage* storage)
{
    // The base writes nothing into the new storage; success only needs a non-null storage.
    return storage != nullptr;
}

bool ZfxObjectShell::SaveCompleted(QkStorage* storage)
{
    // Adopting a different storage ends any temporary one: once m_storage is replaced,
    // DropTempStorage no longer sees the temporary storage in use and removes its file.
    if (storage && storage != m_storage.get()) {
        m_storage = QkRef<QkStorage>(storage);
        DropTempStorage();
    }
    return true;
}

void ZfxObjectShell::HandsOff()
{
    m_storage = QkRef<QkStorage>();
}

bool ZfxObjectShell::ConvertFrom(ZfxMedium&)
{
    return false;
}

bool ZfxObjectShell::ConvertTo(ZfxMedium&)
{
    return false;
}

void ZfxObjectShell::FillClass(QkGlobalName* classId, uint32_t* clipFormat, String* appName,
                               String* fullTypeName, String* shortTypeName, int32_t) const
{
    // Each out pointer may be null and is then skipped. Without a factory, the class id and the
    // names are empty. The base ignores fileFormat.
    const ZfxObjectFactory* factory = GetFactory();
    if (classId)
        *classId = factory ? factory->GetClassId() : QkGlobalName();
    if (clipFormat)
        *clipFormat = 0;
    if (appName)
        *appName = ZfxApplication::Get() ? ZfxApplication::Get()->GetName() : String();
    if (fullTypeName)
        *fullTypeName = factory ? factory->GetName() : String();
    if (shortTypeName)
        *shortTypeName = factory ? factory->GetName() : String();
}

void ZfxObjectShell::FillStatusBar(StatusBar&) {}

bool ZfxObjectShell::Close()
{
    // A second Close does nothing and still answers true.
    if (m_closed)
        return true;
    m_closed = true;
    // DoClose runs while the storage is still held; HandsOff and the medium's reset come after it.
    DoClose();
    HandsOff();
    m_medium.reset();
    return true;
}

void ZfxObjectShell::DoClose() {}

bool ZfxObjectShell::MakeTempStorage()
{
    // Uses TMPDIR when it is set and not empty, else /tmp. mkdtemp replaces the trailing XXXXXX in
    // place inside `dir`'s buffer, giving a fresh directory such as /tmp/qkdoc-k3Zq9a.
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/qkdoc-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        SetError(ERRCODE_IO_CANTCREATE);
        return false;
    }
    const String file = dir + "/document";
    QkRef<QkStorage> storage(new QkStorage(file, STREAM_READWRITE | STREAM_SHARE_DENYALL,
                                           STORAGE_TRANSACTED | STORAGE_FAILIFTHERE));
    // On failure the storage is released before its file and directory are removed; the document's
    // current storage stays untouched.
    if (storage->GetError() != ERRCODE_NONE) {
        SetError(storage->GetError());
        storage = QkRef<QkStorage>();
        ::unlink(file.c_str());
        ::rmdir(dir.c_str());
        return false;
    }
    // A new document starts at the factory's file format version.
    if (const ZfxObjectFactory* factory = GetFactory())
        storage->SetVersion(factory->GetFileFormatVersion());
    // Any earlier temporary storage is released and removed before the new one is recorded.
    // m_tempFile and m_tempStorage are set together, which keeps invariant 1.
    m_storage = QkRef<QkStorage>();
    DropTempStorage();
    m_tempFile = file;
    m_tempStorage = storage.get();
    m_storage = storage;
    CheckInvariants();
    return true;
}

void ZfxObjectShell::DropTempStorage()
{
    // Nothing to do without a temporary file, or while m_storage is still the temporary storage;
    // the comparison is by pointer identity only.
    if (m_tempFile.empty() || (m_storage && m_storage.get() == m_tempStorage))
        return;
    // The directory is the file name up to its last '/', so /tmp/qkdoc-k3Zq9a/document gives
    // /tmp/qkdoc-k3Zq9a. The lock file beside the document is removed first, because rmdir removes
    // only an empty directory.
    m_tempStorage = nullptr;
    ::unlink(m_tempFile.c_str());
    ::unlink((m_tempFile.substr(0, m_tempFile.rfind('/')) + "/.document.lock").c_str());
    ::rmdir(m_tempFile.substr(0, m_tempFile.rfind('/')).c_str());
    m_tempFile.clear();
}

void ZfxObjectShell::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    QK_ASSERT(m_tempFile.empty() == (m_tempStorage == nullptr), "ZfxObjectShell",
              "the temporary file is kept exactly while its storage may be in use (1)");
    // Only a root storage on a named file is compared. weakly_canonical takes error codes, so a
    // missing path does not throw, and both sides are normalised the same way.
    if (!m_fileName.empty() && m_storage && m_storage->IsRoot()) {
        std::error_code e1, e2;
        QK_ASSERT(std::filesystem::weakly_canonical(m_fileName.c_str(), e1) ==
                      std::filesystem::weakly_canonical(m_storage->GetName().c_str(), e2),
                  "ZfxObjectShell", "the file name is the file the storage is on (2)");
    }
#endif
}

bool ZfxObjectShell::DoInitNew(QkStorage* storage)
{
    ResetError();
    if (!storage) {
        // With no storage given, the temporary one is made and then passed on to InitNew like any
        // other storage.
        if (!MakeTempStorage())
            return false;
        storage = m_storage.get();
    }
    if (!InitNew(storage)) {
        SetError(ZFX_ERR_WRONGFORMAT);
        return false;
    }
    // A title already set is kept; otherwise the title is the factory's name, or "Untitled"
    // without a factory.
    if (m_title.empty())
        SetTitle(GetFactory() ? GetFactory()->GetName() : String("Untitled"));
    return true;
}

bool ZfxObjectShell::DoLoad(const String& path, const String& filter)
{
    ResetError();
    // Only a compound storage without a filter is opened directly; everything else goes through
    // the import path below.
    if (filter.empty() && QkStorage::IsStorageFile(path)) {
        QkRef<QkStorage> storage(
            new QkStorage(path, STREAM_READWRITE | STREAM_SHARE_DENYWRITE, STORAGE_TRANSACTED));
        // The first attempt opens the file for reading and writing; the second opens it read-only.
        if (storage->GetError() != ERRCODE_NONE) // a file we may only read
            storage = QkRef<QkStorage>(new QkStorage(path, STREAM_STD_READ, STORAGE_TRANSACTED));
        if (storage->GetError() != ERRCODE_NONE) {
            SetError(storage->GetError());
            return false;
        }
        // The storage's version comes from its class name: a class registered with 2 in this
        // factory or a super class gives 2, and an unknown class gives 0.
        if (const ZfxObjectFactory* factory = GetFactory())
            storage->SetVersion(factory->GetClassVersion(storage->GetClassName()));
        auto medium = std::make_unique<ZfxMedium>(path);
        medium->SetStorage(storage);
        if (!Load(storage.get())) {
            SetError(ZFX_ERR_WRONGFORMAT);
            return false;
        }
        // m_storage is assigned again after Load, so it holds the opened storage even when a Load
        // override does not keep it.
        m_storage = storage;
        m_medium = std::move(medium);
        // DropTempStorage runs only after m_storage is replaced; before that, the check at its
        // start would keep the temporary file.
        DropTempStorage();
        m_fileName = path;
        SetTitle(DirEntry(path).GetName());
        SetModified(false);
        CheckInvariants();
        return true;
    }
    // An import needs a storage to convert into, so a document without one gets a temporary
    // storage first. m_fileName stays empty, so DoSave later refuses and DoSaveAs is needed.
    if (!m_storage && !DoInitNew(nullptr))
        return false;
    m_medium = std::make_unique<ZfxMedium>(path, filter);
    if (!ConvertFrom(*m_medium)) {
        SetError(ZFX_ERR_WRONGFORMAT);
        return false;
    }
    SetTitle(DirEntry(path).GetName());
    SetModified(false);
    CheckInvariants();
    return true;
}

bool ZfxObjectShell::DoSave()
{
    ResetError();
    // A new or imported document has no file name yet, so it must go through DoSaveAs.
    if (!m_storage || m_fileName.empty()) {
        SetError(ERRCODE_IO_NOTEXISTS);
        return false;
    }
    if (!Save() || !m_storage->Commit()) {
        // The storage's own error is preferred; ERRCODE_IO_CANTWRITE covers a hook that failed
        // without setting one.
        SetError(m_storage->GetError() ? m_storage->GetError() : ERRCODE_IO_CANTWRITE);
        return false;
    }
    SetModified(false);
    return true;
}

bool ZfxObjectShell::DoSaveAs(const String& path, int32_t fileFormat)
{
    // Saving to the same file in the default format is a plain save; for example,
    // DoSaveAs(GetFileName()) behaves as DoSave().
    if (!m_fileName.empty() && path == m_fileName && fileFormat == 0)
        return DoSave();
    ResetError();
    if (fileFormat == 0)
        fileFormat = GetFactory() ? GetFactory()->GetFileFormatVersion() : GetFileFormatVersion();
    QkRef<QkStorage> storage(new QkStorage(
        path, STREAM_READWRITE | STREAM_TRUNC | STREAM_SHARE_DENYWRITE, STORAGE_TRANSACTED));
    if (storage->GetError() != ERRCODE_NONE) {
        SetError(storage->GetError());
        return false;
    }
    storage->SetVersion(fileFormat);
    QkGlobalName classId;
    uint32_t clipFormat = 0;
    String appName, fullName, shortName;
    FillClass(&classId, &clipFormat, &appName, &fullName, &shortName, fileFormat);
    storage->SetClass(classId, clipFormat, fullName);
    // On failure the new storage is reverted, and the document's own storage, file name and medium
    // stay as they were.
    if (!SaveAs(storage.get()) || !storage->Commit()) {
        SetError(storage->GetError() ? storage->GetError() : ERRCODE_IO_CANTWRITE);
        storage->Revert();
        return false;
    }
    // m_fileName is set before SaveCompleted, which in the base adopts the new storage and removes
    // a temporary one, so the invariant check below sees both on the same file.
    m_fileName = path;
    SaveCompleted(storage.get());
    m_medium = std::make_unique<ZfxMedium>(path);
    m_medium->SetStorage(storage);
    SetTitle(DirEntry(path).GetName());
    SetModified(false);
    CheckInvariants();
    return true;
}

bool ZfxObjectShell::DoExport(const String& path, const String& filter)
{
    ResetError();
    // The medium is local, so an export leaves the document's storage, file name, title and
    // modified state as they were.
    ZfxMedium medium(path, filter);
    if (!ConvertTo(medium)) {
        SetError(ERRCODE_IO_CANTWRITE);
        return false;
    }
    return true;
}

void ZfxObjectShell::ExecBase(ZfxRequest& request)
{
    ZfxUndoManager* undo = GetUndoManager();
    switch (request.GetSlot()) {
    case ZFX_SID_CLOSEDOC:
        // Closing returns at once, so the undo slots are not invalidated for a document being
        // closed.
        if (ZfxApplication* app = ZfxApplication::Get())
            app->CloseDocument(*this);
        request.Done();
        return;
    case ZFX_SID_UNDO:
        // Done is marked only when the undo manager performs the step. Either way, all three undo
        // slots are invalidated below, because one step changes what the others offer.
        if (undo && undo->Undo())
            request.Done();
        break;
    case ZFX_SID_REDO:
        if (undo && undo->Redo())
            request.Done();
        break;
    case ZFX_SID_REPEAT:
        if (undo && undo->Repeat())
            request.Done();
        break;
    // Slots not handled here return without invalidating anything.
    default: return;
    }
    Invalidate(ZFX_SID_UNDO);
    Invalidate(ZFX_SID_REDO);
    Invalidate(ZFX_SID_REPEAT);
}

void ZfxObjectShell::GetBaseState(ZfxItemSet& state)
{
    ZfxUndoManager* undo = GetUndoManager();
    // Only the ids the caller asked for are filled. An undo or redo with nothing to do, or a
    // repeat without a target that can take it, is disabled instead of being given a comment.
    for (uint16_t which : state.GetWhichIds()) {
        switch (which) {
        case ZFX_SID_UNDO:
            if (undo && undo->GetUndoActionCount())
                state.Put(ZfxStringItem(which, undo->GetUndoActionComment()));
            else
                state.DisableItem(which);
            break;
        case ZFX_SID_REDO:
            if (undo && undo->GetRedoActionCount())
                state.Put(ZfxStringItem(which, undo->GetRedoActionComment()));
            else
                state.DisableItem(which);
            break;
        case ZFX_SID_DOC_MODIFIED: state.Put(ZfxBoolItem(which, IsModified())); break;
        case ZFX_SID_REPEAT: {
            ZfxRepeatTarget* target = undo ? undo->GetRepeatTarget() : nullptr;
            if (target && undo->CanRepeat(*target))
                state.Put(ZfxStringItem(which, undo->GetRepeatActionComment(*target)));
            else
                state.DisableItem(which);
            break;
        }
        default: break;
        }
    }
}

} // namespace qk
