// ZimDrawDocShell: construction, the factory, storage hooks, class and
// registry information, drawing for containers and the shell's commands.
// Import, export and picture replacement are in ZimDrawDocShellIO.cpp.
//
// Load builds the new document beside the old one and swaps only on
// success; a connected view keeps working on the shell, which hands it the
// new document and undo manager (the view stays the repeat target).
#include "imageedit/module/ZimDrawDocShell.h"

#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"
#include "imageedit/module/ZimRepaintHint.h"
#include "imageedit/module/ZimResId.h"
#include "imageedit/module/ZimStatusBarFields.h"

#include "platform/framework/ZfxErrorHandler.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/visual/ZfxFileInfoDialog.h"
#include "platform/tools/Assert.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/FileStat.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/OutputDevice.h"
#include "platform/ui/Printer.h"

namespace zim {

// Registers the type with ZfxInPlaceObject as its base.
ZFX_IMPL_TYPE(ZimDrawDocShell, qk::ZfxInPlaceObject);

namespace {

// Set through SetStaticInterface; while it is null, GetInterface falls back to the base class's
// interface.
const qk::ZfxInterface* g_interface = nullptr;

// Visible area of a new document, 1/100 mm.
constexpr long NEW_VISAREA_WIDTH = 8000;
// 8000 by 7000 hundredths of a millimetre is 80 mm by 70 mm.
constexpr long NEW_VISAREA_HEIGHT = 7000;
// Stream buffer while the document is read or written.
constexpr size_t STREAM_BUFFER = 32768;
// Open modes of the document stream: kept open by a new document
// (read, write, deny all), and rewritten from the start by a save.
constexpr uint16_t STREAM_MODE_KEEP = qk::STREAM_READWRITE | qk::STREAM_SHARE_DENYALL;
// A save opens with truncation, so a shorter document leaves no old bytes at the end of the
// stream.
constexpr uint16_t STREAM_MODE_SAVE = qk::STREAM_READWRITE | qk::STREAM_TRUNC;
// Registry record fields.
constexpr uint16_t REGINFO_MAJOR = 4;
constexpr uint16_t REGINFO_MINOR = 0;
constexpr uint16_t REGINFO_ICON = 4;

// Maps a file format version to its stream name. Any other version gives null, which makes
// WriteStream fail.
const char* StreamName(int32_t version)
{
    switch (version) {
    case ZIM_FORMAT_3450: return ZIM_STREAM_3450;
    case ZIM_FORMAT_3580: return ZIM_STREAM_3580;
    default: return nullptr;
    }
}

} // namespace

// The create mode is ignored. The document is made before the undo manager, and the shell's pool
// is the document's pool.
ZimDrawDocShell::ZimDrawDocShell(uint16_t)
    : m_document(std::make_unique<ZimDrawDocument>(this)),
      m_undo(std::make_unique<qk::ZfxUndoManager>(UNDO_DEPTH))
{
    SetPool(&m_document->GetPool());
    // Without a loaded module the shell gets no factory; ClassFactory itself asserts that the
    // module is there.
    if (ZimModule::Get())
        SetFactory(&ClassFactory());
}

ZimDrawDocShell::ZimDrawDocShell(std::unique_ptr<ZimDrawDocument> document)
    : m_document(std::move(document)), m_undo(std::make_unique<qk::ZfxUndoManager>(UNDO_DEPTH))
{
    // A null document is replaced by a fresh empty one, so m_document is set once construction
    // ends.
    if (!m_document)
        m_document = std::make_unique<ZimDrawDocument>(this);
    SetPool(&m_document->GetPool());
    if (ZimModule::Get())
        SetFactory(&ClassFactory());
}

ZimDrawDocShell::~ZimDrawDocShell()
{
    // The view is told first, so it stops using the shell before the members it reaches are freed.
    if (m_viewShell)
        m_viewShell->DocShellGone();
    // Teardown order: the printer and the undo manager go first, then the pool pointer is cleared
    // before the document that owns the pool is freed.
    m_printer.reset();
    m_undo.reset();
    SetPool(nullptr);
    m_document.reset();
}

qk::ZfxObjectFactory& ZimDrawDocShell::ClassFactory()
{
    ZimModule* module = ZimModule::Get();
    QK_ASSERT(module, "ZimDrawDocShell::ClassFactory", "no image editor module in slot 33");
    // The factory is made once and kept by the module, and later shells reuse it. Both format
    // versions are registered with their class ids; 3580 is set as the file format version.
    if (!module->GetFactory()) {
        auto factory = std::make_unique<qk::ZfxObjectFactory>(
            ZimModuleDummy::GetID(ZIM_FORMAT_3580), qk::String("ZimDrawDocShell"),
            &ZimDrawDocShell::CreateInstance);
        factory->SetShortName(qk::String(ZIM_DOC_KIND));
        factory->SetFileFormatVersion(ZIM_FORMAT_3580);
        factory->RegisterClassVersion(ZimModuleDummy::GetID(ZIM_FORMAT_3580), ZIM_FORMAT_3580);
        factory->RegisterClassVersion(ZimModuleDummy::GetID(ZIM_FORMAT_3450), ZIM_FORMAT_3450);
        module->SetFactory(std::move(factory));
    }
    return *module->GetFactory();
}

std::unique_ptr<qk::ZfxObjectShell> ZimDrawDocShell::CreateInstance(uint16_t createMode)
{
    return std::make_unique<ZimDrawDocShell>(createMode);
}

void ZimDrawDocShell::SetStaticInterface(const qk::ZfxInterface* iface)
{
    g_interface = iface;
}

const qk::ZfxInterface* ZimDrawDocShell::GetInterface() const
{
    return g_interface ? g_interface : ZfxInPlaceObject::GetInterface();
}

qk::QkGlobalName ZimDrawDocShell::GetGlobalName() const
{
    return *qk::QkGlobalName::FromString(ZIM_DOCSHELL_CLASSID);
}

void ZimDrawDocShell::ModuleGone()
{
    // The document is told first; then the factory pointer is dropped, since the module holds the
    // factory.
    m_document->ModuleGone();
    SetFactory(nullptr);
}

bool ZimDrawDocShell::InitNew(qk::QkStorage* storage)
{
    if (!ZfxInPlaceObject::InitNew(storage))
        return false;
    bool ok = true;
    // With no storage, InitNew succeeds without a stream. With one, the 3580 stream is opened and
    // kept open, and failing to open it makes InitNew return false.
    if (qk::QkStorage* own = GetStorage()) {
        m_stream = own->OpenStream(qk::String(ZIM_STREAM_3580), STREAM_MODE_KEEP);
        ok = m_stream && m_stream->GetError() == qk::ERRCODE_NONE;
    }
    // The visible area is set whether or not the stream opened.
    SetVisArea(qk::Rectangle(qk::Point(0, 0), qk::Size(NEW_VISAREA_WIDTH, NEW_VISAREA_HEIGHT)));
    return ok;
}

bool ZimDrawDocShell::Load(qk::QkStorage* storage)
{
    // Nothing of the current document changes until the new one has been read, so every failure
    // return below leaves the shell as it was.
    if (!ZfxInPlaceObject::Load(storage) || !storage)
        return false;
    auto document = std::make_unique<ZimDrawDocument>(this);
    auto undo = std::make_unique<qk::ZfxUndoManager>(UNDO_DEPTH);

    // The 3580 stream is preferred when both exist. With neither, the empty new document is
    // swapped in as the loaded one.
    const char* name = storage->IsStream(qk::String(ZIM_STREAM_3580))   ? ZIM_STREAM_3580
                       : storage->IsStream(qk::String(ZIM_STREAM_3450)) ? ZIM_STREAM_3450
                                                                        : nullptr;
    if (name) {
        qk::QkRef<qk::QkStorageStream> stream =
            storage->OpenStream(qk::String(name), qk::STREAM_STD_READ);
        if (!stream || stream->GetError() != qk::ERRCODE_NONE)
            return false;
        // The large buffer is used only for the read and is dropped afterwards.
        stream->SetBufferSize(STREAM_BUFFER);
        const bool read = document->Read(*stream);
        stream->SetBufferSize(0);
        // A failed read is reported to the user through ZfxErrorHandler with
        // ZIM_ERR_STREAM_FORMAT.
        if (!read) {
            // The stream is there but holds no picture this reader knows (the
            // storage holds the whole tree in memory: nothing else can fail).
            qk::ZfxErrorHandler::HandleError(ZIM_ERR_STREAM_FORMAT);
            return false;
        }
        // A stream error after a successful Read still fails the load, but without a message.
        if (stream->GetError() != qk::ERRCODE_NONE)
            return false;
    }

    // The old picture size is kept so it can be passed to the view after the swap.
    const qk::Size oldSize = m_document->GetPixSize();
    // The repeat target moves to the new undo manager.
    undo->SetRepeatTarget(m_undo->GetRepeatTarget());
    // The printer is dropped with the old document; GetPrinter makes a new one when it is next
    // asked for.
    m_printer.reset();
    // The view's parts point into the old document: they go before it.
    if (m_viewShell)
        m_viewShell->ReleaseDocument();
    // The pool is switched to the new document's pool before the old document, which owns the old
    // pool, is freed.
    SetPool(&document->GetPool());
    m_document = std::move(document);
    m_undo = std::move(undo);
    // A freshly loaded document counts as saved and unchanged.
    m_document->MarkSaved();
    m_document->SetChanged(false);
    if (m_viewShell) {
        m_viewShell->AttachDocument();
        m_viewShell->InvalidatePictureSize(oldSize);
    }
    // Loading is reported as finished only on this success path.
    FinishedLoading(qk::ZFX_LOADED_ALL);
    return true;
}

// An unknown version, a stream that fails to open, or any stream error after the flush returns
// false and leaves the document unmarked.
bool ZimDrawDocShell::WriteStream(qk::QkStorage& storage, int32_t version)
{
    const char* name = StreamName(version);
    if (!name)
        return false;
    qk::QkRef<qk::QkStorageStream> stream = storage.OpenStream(qk::String(name), STREAM_MODE_SAVE);
    if (!stream || stream->GetError() != qk::ERRCODE_NONE)
        return false;
    stream->SetBufferSize(STREAM_BUFFER);
    *stream << *m_document;
    // Flushed before the buffer is dropped, so the error check covers the buffered bytes as well.
    stream->Flush();
    stream->SetBufferSize(0);
    if (stream->GetError() != qk::ERRCODE_NONE)
        return false;
    // Only a fully written stream marks the document saved.
    m_document->MarkSaved();
    return true;
}

bool ZimDrawDocShell::Save()
{
    // Open paint strokes in the view are finished first, so they are part of the saved picture.
    ConcludeOpenStrokes();
    if (!ZfxInPlaceObject::Save())
        return false;
    qk::QkStorage* storage = GetStorage();
    if (!storage)
        return false;
    // The stream a new document holds open is the one rewritten here.
    m_stream = qk::QkRef<qk::QkStorageStream>();
    // Writes in the storage's own version; a version with no stream name fails.
    return WriteStream(*storage, storage->GetVersion());
}

bool ZimDrawDocShell::SaveAs(qk::QkStorage* storage)
{
    // As in Save, open strokes are finished before anything is written.
    ConcludeOpenStrokes();
    if (!ZfxInPlaceObject::SaveAs(storage) || !storage)
        return false;
    return WriteStream(*storage, storage->GetVersion());
}

void ZimDrawDocShell::HandsOff()
{
    // The held stream is released before the base gives up the storage.
    m_stream = qk::QkRef<qk::QkStorageStream>();
    ZfxInPlaceObject::HandsOff();
}

void ZimDrawDocShell::FillClass(qk::QkGlobalName* classId, uint32_t* clipFormat,
                                qk::String* appName, qk::String* fullTypeName,
                                qk::String* shortTypeName, int32_t fileFormat) const
{
    ZfxInPlaceObject::FillClass(classId, clipFormat, appName, fullTypeName, shortTypeName,
                                fileFormat);
    // The base fills its values first. Only these two formats override the class id and the type
    // names; any other format keeps the base results.
    if (fileFormat == ZIM_FORMAT_3580) {
        if (classId)
            *classId = ZimModuleDummy::GetID(ZIM_FORMAT_3580);
        if (fullTypeName)
            *fullTypeName = ZimResId(STR_ZIM_FULL_TYPE_3580).GetString();
        if (shortTypeName)
            *shortTypeName = ZimResId(STR_ZIM_SHORT_TYPE).GetString();
    } else if (fileFormat == ZIM_FORMAT_3450) {
        if (classId)
            *classId = ZimModuleDummy::GetID(ZIM_FORMAT_3450);
        // Only the older format sets an application name.
        if (appName)
            *appName = qk::String("Zimage 3.1");
        if (fullTypeName)
            *fullTypeName = ZimResId(STR_ZIM_FULL_TYPE_3450).GetString();
        if (shortTypeName)
            *shortTypeName = ZimResId(STR_ZIM_SHORT_TYPE).GetString();
    }
}

void ZimDrawDocShell::FillRegInfo(qk::QkRegInfo* info) const
{
    ZfxInPlaceObject::FillRegInfo(info);
    // The base is called even with null info; this part then returns without changes.
    if (!info)
        return;
    // The registry type name is the older format's stream name.
    info->aTypeName = qk::String(ZIM_STREAM_3450);
    info->nMajorVersion = REGINFO_MAJOR;
    info->nMinorVersion = REGINFO_MINOR;
    info->aDescription = ZimResId(STR_ZIM_SHORT_TYPE).GetString();
    info->nIconIndex = REGINFO_ICON;
}

void ZimDrawDocShell::FillStatusBar(qk::StatusBar& bar)
{
    ZimFillStatusBar(bar);
}

void ZimDrawDocShell::InPlaceActivate(bool active)
{
    // The flag is recorded before the base call.
    m_inPlaceActive = active;
    ZfxInPlaceObject::InPlaceActivate(active);
}

void ZimDrawDocShell::Draw(qk::OutputDevice* device, const qk::JobSetup*, uint16_t aspect)
{
    // Open strokes are finished so the drawn picture includes them.
    ConcludeOpenStrokes();
    const qk::Graphic graphic = m_document->GetGraphic();
    if (!device || graphic.IsEmpty())
        return;
    const qk::Bitmap bitmap(graphic.GetImage());
    const qk::Rectangle area = GetVisArea(aspect);
    if (aspect == qk::ASPECT_THUMBNAIL) {
        const long w = area.GetWidth();
        const long h = area.GetHeight();
        const qk::Size pref = graphic.GetPrefSize();
        // A zero preferred size or a zero area height would divide by zero, so nothing is drawn
        // then.
        if (pref.Width() == 0 || pref.Height() == 0 || h == 0)
            return;
        const double ratio = double(pref.Width()) / double(pref.Height());
        long fitW, fitH;
        // Fits the picture inside the area while keeping its aspect ratio. Example: a 100 by 100
        // area and a 200 by 100 picture give ratio 2, which is not below 1, so it is drawn 100 by
        // 50 at (0, 25).
        if (ratio < double(w) / double(h)) {
            fitH = h;
            fitW = long(double(h) * ratio);
        } else {
            fitW = w;
            fitH = long(double(w) / ratio);
        }
        // Halving the slack centres the picture; the offsets are taken from the device origin, not
        // from the area's top-left corner.
        device->DrawBitmap(qk::Point((w - fitW) >> 1, (h - fitH) >> 1), qk::Size(fitW, fitH),
                           bitmap);
        return;
    }
    // On a printer the origin is moved by one unit for the bitmap only and then restored, so the
    // printer's map mode is left as it was found.
    const bool printer = device->GetOutDevType() == qk::OUTDEV_PRINTER;
    qk::MapMode mode = device->GetMapMode();
    const qk::Point origin = mode.GetOrigin();
    if (printer) {
        mode.SetOrigin(qk::Point(origin.X() + 1, origin.Y() + 1));
        device->SetMapMode(mode);
    }
    device->DrawBitmap(area.TopLeft(), area.GetSize(), bitmap);
    if (printer) {
        mode.SetOrigin(origin);
        device->SetMapMode(mode);
    }
}

void ZimDrawDocShell::Execute(qk::ZfxRequest& request)
{
    switch (request.GetSlot()) {
    // Closing goes to the base handling; file info is answered here and marked done; any other
    // slot is left unhandled.
    case qk::ZFX_SID_CLOSEDOC: ExecBase(request); break;
    case SID_ZIM_FILE_INFO:
        ShowFileInfo();
        request.Done();
        break;
    default: break;
    }
}

void ZimDrawDocShell::GetState(qk::ZfxItemSet& state)
{
    // Only the file info slot is checked. It is disabled when the document has no file name, or
    // when the name is not an existing regular file.
    for (uint16_t which : state.GetWhichIds()) {
        if (which != SID_ZIM_FILE_INFO)
            continue;
        if (GetFileName().empty() || !qk::FileStat(qk::DirEntry(GetFileName())).IsFile())
            state.DisableItem(which);
    }
}

void ZimDrawDocShell::ShowFileInfo()
{
    // The same checks as GetState are repeated here, so a direct call with no file does nothing.
    if (GetFileName().empty())
        return;
    const qk::FileStat stat{qk::DirEntry(GetFileName())};
    if (!stat.IsFile())
        return;
    qk::ZfxFileInfoDialog dialog(nullptr, GetFileName(), false);
    // The error box appears only when the dialog was confirmed and applying its changes failed.
    if (dialog.Execute() == qk::RET_OK && !dialog.Apply())
        qk::ErrorBox(nullptr, qk::WB_OK, qk::String("The write protection could not be changed."))
            .Execute();
}

void ZimDrawDocShell::Connect(ZimDrawViewShell* view)
{
    // One view at a time: a second Connect replaces the first.
    m_viewShell = view;
}

void ZimDrawDocShell::Disconnect(ZimDrawViewShell* view)
{
    // Only the connected view can clear itself; any other pointer is ignored.
    if (m_viewShell == view)
        m_viewShell = nullptr;
}

qk::Printer* ZimDrawDocShell::GetPrinter()
{
    // Made on first use. Load clears it, so the next call makes a fresh default printer.
    if (!m_printer)
        m_printer = std::make_unique<qk::Printer>();
    return m_printer.get();
}

void ZimDrawDocShell::SetPrinter(std::unique_ptr<qk::Printer> printer)
{
    // Takes ownership. A null argument clears the printer, and the next GetPrinter makes a default
    // one.
    m_printer = std::move(printer);
}

void ZimDrawDocShell::ConcludeOpenStrokes()
{
    // Does nothing without a connected view.
    if (m_viewShell)
        m_viewShell->ConcludeOpenPaintFuncs();
}

void ZimDrawDocShell::InvalidateAllViews(bool flag)
{
    // The flag becomes hint value 1 or 0, broadcast to the shell's listeners.
    Broadcast(ZimRepaintHint(flag ? 1 : 0));
}

} // namespace zim
