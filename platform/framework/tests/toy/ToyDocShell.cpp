// ToyDocShell: storage, import and export, text commands with undo.
#include "ToyDocShell.h"

#include "ToyIds.h"
#include "ToyModule.h"

#include "platform/controls/GraphicFilter.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxMedium.h"
#include "platform/framework/ZfxModule.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxSlot.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxVoidItem.h"
#include "platform/storage/QkStorageStream.h"

#include <iterator>

namespace toy {

using namespace qk;

ZFX_IMPL_TYPE(ToyDocShell, ZfxInPlaceObject);

namespace {

// Names of the storage streams that hold the text and the picture.
const char* const TEXT_STREAM = "ToyText";
const char* const PICTURE_STREAM = "ToyPicture";
const QkGlobalName TOY_CLASS = *QkGlobalName::FromString("{6D1E4B20-0A7B-4C3E-9F21-7A35C1D2E001}");

// One text change; repeating it runs the same command again on the target.
class ToyTextAction : public ZfxUndoAction {
public:
    // Keeps the whole text before and after, so undo and redo restore it outright. It also keeps
    // the slot and argument so Repeat can run the command again.
    ToyTextAction(ToyDocShell& doc, String before, String after, String comment, uint16_t slot,
                  String arg)
        : m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_comment(std::move(comment)), m_slot(slot), m_arg(std::move(arg))
    {
    }
    // SetTextDirect bypasses the undo manager, so undoing or redoing never records a new step.
    void Undo() override { m_doc.SetTextDirect(m_before); }
    void Redo() override { m_doc.SetTextDirect(m_after); }
    // Slot 0 marks a step that cannot be repeated (ClearText). The target must be a ToyDocShell,
    // which the static_cast in Repeat relies on.
    bool CanRepeat(ZfxRepeatTarget& target) const override
    {
        return m_slot != 0 && target.IsA(ToyDocShell::StaticType());
    }
    // Builds a synchronous API request that carries the stored argument under the slot's own id.
    // Executing it goes through ChangeText, so the repeat becomes a new undo step.
    void Repeat(ZfxRepeatTarget& target) override
    {
        auto& doc = static_cast<ToyDocShell&>(target);
        ZfxRequest request(m_slot, ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API, doc.GetPool());
        request.AppendItem(ZfxStringItem(m_slot, m_arg));
        doc.ExecuteSlot(request);
    }
    [[nodiscard]] String GetComment() const override { return m_comment; }
    [[nodiscard]] uint16_t GetId() const override { return m_slot; }

private:
    ToyDocShell& m_doc;
    String m_before, m_after, m_comment;
    uint16_t m_slot;
    String m_arg;
};

ZFX_EXEC_STUB(ToyDocShell, Execute)
ZFX_STATE_STUB(ToyDocShell, GetState)

ZfxFormalArgument g_textArgs[] = {{&ZfxStringItem::TYPE, "Text", SID_TOY_SETTEXT},
                                  {&ZfxStringItem::TYPE, "Text", SID_TOY_APPENDTEXT}};

// clang-format off
ZfxSlot g_docSlots[] = {
    {SID_TOY_SETTEXT, 1, SID_TOY_SETTEXT, 0, 0xFFFF, 0, ZfxStubToyDocShellExecute,
     ZfxStubToyDocShellGetState, &ZfxStringItem::TYPE, ".SetText", ".SetText", nullptr, nullptr,
     &g_textArgs[0], 1, 0},
    {SID_TOY_APPENDTEXT, 1, SID_TOY_APPENDTEXT, 0, 0xFFFF, 0, ZfxStubToyDocShellExecute,
     ZfxStubToyDocShellGetState, &ZfxStringItem::TYPE, ".AppendText", ".AppendText", nullptr,
     nullptr, &g_textArgs[1], 1, 0},
    {SID_TOY_CLEARTEXT, 1, SID_TOY_CLEARTEXT, 0, 0xFFFF, 0, ZfxStubToyDocShellExecute,
     ZfxStubToyDocShellGetState, &ZfxVoidItem::TYPE, ".ClearText", ".ClearText", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_TEXTLENGTH, 1, SID_TOY_TEXTLENGTH, 0, 0xFFFF, 0, nullptr, ZfxStubToyDocShellGetState,
     &ZfxInt32Item::TYPE, ".TextLength", ".TextLength", nullptr, nullptr, nullptr, 0, 0},
};
// clang-format on

constexpr ZfxTypeLibRecord TOY_TYPELIB{"6D1E4B20-0A7B-4C3E-9F21-7A35C1D2E000", "toyslots.tlb", 1, 0,
                                       "6D1E4B20-0A7B-4C3E-9F21-7A35C1D2E001"};

// Set by RegisterInterface. Until then GetInterface answers the base class's interface.
const ZfxInterface* g_docInterface = nullptr;

} // namespace

// The factory is created once per module and owned by it, with file format version 2.
// ToyModule::Get must not be null here.
ZfxObjectFactory& ToyDocShell::ClassFactory()
{
    ToyModule* module = ToyModule::Get();
    if (!module->GetFactory()) {
        auto factory = std::make_unique<ZfxObjectFactory>(TOY_CLASS, String("ToyDocShell"),
                                                          &ToyDocShell::CreateInstance);
        factory->SetFileFormatVersion(2);
        factory->RegisterClassVersion(TOY_CLASS, 2);
        module->SetFactory(std::move(factory));
    }
    return *module->GetFactory();
}

std::unique_ptr<ZfxObjectShell> ToyDocShell::CreateInstance(uint16_t)
{
    return std::make_unique<ToyDocShell>();
}

// Builds the document interface over g_docSlots with ZfxObjectShell's interface as parent. The raw
// pointer is kept before ownership moves to the module.
void ToyDocShell::RegisterInterface(ZfxModule& module)
{
    auto iface =
        std::make_unique<ZfxInterface>(&module, "ToyDocShell", ResId(0), TOY_INTERFACE_DOCSHELL,
                                       &ZfxObjectShell::GetStaticInterface(), TOY_TYPELIB,
                                       g_docSlots, uint16_t(std::size(g_docSlots)));
    g_docInterface = iface.get();
    module.RegisterInterface(std::move(iface));
}

// Uses the module's pool defaults only when a module exists. Making this document the repeat
// target lets the undo manager repeat onto it.
ToyDocShell::ToyDocShell() : m_pool("ToyDocPool", TOY_POOL_FIRST, TOY_POOL_LAST)
{
    if (ToyModule* module = ToyModule::Get())
        m_pool.SetDefaults(&module->GetPoolDefaults());
    SetPool(&m_pool);
    SetFactory(&ClassFactory());
    m_undo.SetRepeatTarget(this);
}

ToyDocShell::~ToyDocShell() = default;

const ZfxInterface* ToyDocShell::GetInterface() const
{
    return g_docInterface ? g_docInterface : ZfxObjectShell::GetInterface();
}

bool ToyDocShell::InitNew(QkStorage* storage)
{
    m_text.clear();
    m_picture = Graphic();
    return ZfxInPlaceObject::InitNew(storage);
}

// Both streams are read into locals, and a missing stream leaves its part empty. Any read error
// returns false with the document unchanged. On success the content is replaced and the undo
// history cleared.
bool ToyDocShell::Load(QkStorage* storage)
{
    if (!storage)
        return false;
    String text;
    if (storage->IsStream(TEXT_STREAM)) {
        QkRef<QkStorageStream> s = storage->OpenStream(TEXT_STREAM, STREAM_STD_READ);
        s->SetCharSet(CHARSET_SYSTEM);
        *s >> text;
        if (s->GetError() != ERRCODE_NONE)
            return false;
    }
    Graphic picture;
    if (storage->IsStream(PICTURE_STREAM)) {
        QkRef<QkStorageStream> s = storage->OpenStream(PICTURE_STREAM, STREAM_STD_READ);
        if (!Graphic::Read(*s, picture))
            return false;
    }
    m_text = text;
    m_picture = picture;
    m_undo.Clear();
    return ZfxInPlaceObject::Load(storage);
}

// Each stream is truncated before writing. An empty picture removes any old picture stream, so a
// later Load does not read a stale picture.
bool ToyDocShell::Write(QkStorage& storage)
{
    QkRef<QkStorageStream> s = storage.OpenStream(TEXT_STREAM, STREAM_READWRITE | STREAM_TRUNC);
    s->SetCharSet(CHARSET_SYSTEM);
    *s << m_text;
    if (s->GetError() != ERRCODE_NONE)
        return false;
    if (m_picture.IsEmpty()) {
        if (storage.IsStream(PICTURE_STREAM))
            storage.Remove(PICTURE_STREAM);
        return true;
    }
    QkRef<QkStorageStream> p = storage.OpenStream(PICTURE_STREAM, STREAM_READWRITE | STREAM_TRUNC);
    return m_picture.Write(*p);
}

bool ToyDocShell::Save()
{
    return GetStorage() && Write(*GetStorage());
}

bool ToyDocShell::SaveAs(QkStorage* storage)
{
    return storage && Write(*storage);
}

// With no filter name the format is left unknown for the import to detect. A named filter that is
// not found fails. The medium is closed before the file is read by its physical name, and only the
// picture is replaced.
bool ToyDocShell::ConvertFrom(ZfxMedium& medium)
{
    GraphicFilter filter;
    const uint16_t format = medium.GetFilterName().empty()
                                ? GRFILTER_FORMAT_DONTKNOW
                                : filter.GetImportFormatNumber(medium.GetFilterName());
    medium.Close();
    Graphic g;
    if (format == GRFILTER_FORMAT_NOTFOUND && !medium.GetFilterName().empty())
        return false;
    if (filter.ImportGraphic(g, medium.GetPhysicalName(), format) != GRFILTER_OK)
        return false;
    m_picture = g;
    return true;
}

// Closes the medium first, then writes the picture to its physical file in the format named by the
// medium's filter.
bool ToyDocShell::ConvertTo(ZfxMedium& medium)
{
    GraphicFilter filter;
    const uint16_t format = filter.GetExportFormatNumber(medium.GetFilterName());
    medium.Close();
    return filter.ExportGraphic(m_picture, medium.GetPhysicalName(), format) == GRFILTER_OK;
}

// The base class fills every field first; then the full type name is replaced, e.g. "Toy document
// 2" for file format 2.
void ToyDocShell::FillClass(QkGlobalName* classId, uint32_t* clipFormat, String* appName,
                            String* fullTypeName, String* shortTypeName, int32_t fileFormat) const
{
    ZfxInPlaceObject::FillClass(classId, clipFormat, appName, fullTypeName, shortTypeName,
                                fileFormat);
    if (fullTypeName)
        *fullTypeName = String("Toy document ") + std::to_string(fileFormat);
}

// The length and clear states depend on the text, so both are invalidated on every change.
void ToyDocShell::SetTextDirect(const String& text)
{
    m_text = text;
    SetModified(true);
    Invalidate(SID_TOY_TEXTLENGTH);
    Invalidate(SID_TOY_CLEARTEXT);
}

// The action must be built before SetTextDirect, so that it captures the text as it was before the
// change.
void ToyDocShell::ChangeText(const String& text, const String& comment, uint16_t repeatSlot,
                             const String& repeatArg)
{
    m_undo.AddUndoAction(
        std::make_unique<ToyTextAction>(*this, m_text, text, comment, repeatSlot, repeatArg));
    SetTextDirect(text);
}

// Set and Append do nothing without a string argument, and the request is then left not done.
// Appending "b" to "a" gives "ab" and stores "b" for repeat. Clear records slot 0, so it cannot be
// repeated.
void ToyDocShell::Execute(ZfxRequest& request)
{
    const auto* arg = request.GetArg<ZfxStringItem>(request.GetSlot());
    switch (request.GetSlot()) {
    case SID_TOY_SETTEXT:
        if (arg) {
            ChangeText(arg->GetValue(), ToyModule::GetText(STR_TOY_SETTEXT), SID_TOY_SETTEXT,
                       arg->GetValue());
            request.Done();
        }
        break;
    case SID_TOY_APPENDTEXT:
        if (arg) {
            ChangeText(m_text + arg->GetValue(), ToyModule::GetText(STR_TOY_APPENDTEXT),
                       SID_TOY_APPENDTEXT, arg->GetValue());
            request.Done();
        }
        break;
    case SID_TOY_CLEARTEXT:
        ChangeText(String(), String("Clear"), 0, String());
        request.Done();
        break;
    default: break;
    }
}

// Only requested ids are answered. Clear is disabled on empty text, the length is the text's
// size() as an Int32, and other ids are left untouched.
void ToyDocShell::GetState(ZfxItemSet& state)
{
    for (uint16_t which : state.GetWhichIds()) {
        if (which == SID_TOY_CLEARTEXT && m_text.empty())
            state.DisableItem(which);
        else if (which == SID_TOY_TEXTLENGTH)
            state.Put(ZfxInt32Item(which, int32_t(m_text.size())));
    }
}

} // namespace toy
