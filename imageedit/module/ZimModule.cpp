// ZimModule: construction and end, the module commands, the paste timer,
// the status-bar fields and the document file dialog.
//
// The paste timer fills only the document its own ".NewDocDirect" made, and
// only while that document lives; the module listens to it for that.
#include "imageedit/module/ZimModule.h"

#include "imageedit/module/ZimDefaultsDlg.h"
#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimEffectItems.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimResId.h"
#include "imageedit/module/ZimStatusBarFields.h"

#include "imageedit/engine/ZimTextSource.h"

#include "platform/framework/QkxColorItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxFileDialog.h"
#include "platform/framework/ZfxHint.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxVoidItem.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/AppData.h"
#include "platform/tools/International.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessBox.h"

#include <algorithm>

namespace zim {

ZFX_IMPL_TYPE(ZimModule, ZimModuleDummy);

namespace {

// The ini manager's entry of the user's work folder.
constexpr uint16_t INI_WORK_PATH = qk::ZfxIniManager::KEY_WORK;
// Style bits of the document file dialog.
constexpr uint32_t FILEDLG_BASE = 0x10000000;
constexpr uint32_t FILEDLG_EXTRA = 0x12000000;
constexpr uint32_t FILEDLG_KEEP_A = 0x00400000;
constexpr uint32_t FILEDLG_KEEP_B = 0x04000000;
// Items of the file dialog's set.
constexpr uint16_t FILEDLG_ITEMS[] = {5590, 12036, 5664};

// The engine's progress texts come from the module's resource file.
class ModuleTextSource : public ZimTextSource {
public:
    std::string GetString(uint16_t id) const override { return ZimResId(id).GetString(); }
};
// A static instance, so the pointer handed to ZimTextSource::SetActive stays valid while the
// module lives; the destructor clears it again.
const ModuleTextSource g_textSource;

} // namespace

ZimModule::ZimModule(std::unique_ptr<qk::ZfxObjectFactory> factory)
    : ZimModuleDummy(qk::ResMgr::CreateResMgr("zim", qk::International::GetSystemLanguage()), false,
                     std::move(factory)),
      m_defaults(std::make_unique<ZimDefaults>())
{
    SetName(qk::String("Ravex"));
    // When the paste timer expires it calls NewDocHdl; CreateNewDocWithGraphic is what starts it.
    m_pasteTimer.SetTimeoutHdl(qk::Link::Make<&ZimModule::NewDocHdl>(this));
    m_pasteTimer.SetTimeout(PASTE_DELAY_MS);
    m_defaults->SetDefault(false);
    m_defaults->Initialize();
    // Fills m_poolDefaults before the module is used.
    InitPoolDefaults();
    ZimTextSource::SetActive(&g_textSource);
}

ZimModule::~ZimModule()
{
    // Clears the active text source first, so the engine stops reaching g_textSource while the
    // module is taken down.
    ZimTextSource::SetActive(nullptr);
    // Stops the timer so that NewDocHdl cannot fire on a module that is being destroyed.
    m_pasteTimer.Stop();
    // Documents outlive their module only in hosts that end it early: they
    // keep their pictures but no longer reach its defaults.
    if (qk::ZfxApplication* app = qk::ZfxApplication::Get()) {
        for (qk::ZfxObjectShell* doc : app->GetDocuments())
            if (doc->IsA(ZimDrawDocShell::StaticType()))
                static_cast<ZimDrawDocShell*>(doc)->ModuleGone();
    }
    // Frees the items that InitPoolDefaults allocated.
    DestroyPoolDefaults();
    // Stores the defaults and then has the application save its configuration, in the same order
    // that ExecuteOptionsDialog uses after a confirmed dialog.
    m_defaults->SetDefault(false);
    m_defaults->StoreConfig();
    if (qk::ZfxApplication* app = qk::ZfxApplication::Get())
        app->SaveConfiguration();
}

ZimModule* ZimModule::Get()
{
    // The slot may hold the ZimModuleDummy placeholder or another module type; only a real
    // ZimModule is returned, otherwise null.
    auto* module = static_cast<qk::ZfxModule*>(qk::GetAppData(ZIM_APPDATA_SLOT));
    return module && !module->IsDummy() && module->IsA(StaticType())
               ? static_cast<ZimModule*>(module)
               : nullptr;
}

qk::QkGlobalName ZimModule::GetGlobalName() const
{
    return *qk::QkGlobalName::FromString(ZIM_MODULE_CLASSID);
}

void ZimModule::FillStatusBar(qk::StatusBar& bar)
{
    ZimFillStatusBar(bar);
}

void ZimModule::InitPoolDefaults()
{
    // Frees any earlier items first, so a second call neither leaks nor duplicates entries.
    DestroyPoolDefaults();
    m_poolDefaults.reserve(ZIM_POOL_COUNT);
    // Every pass pushes exactly one item, so index i holds which id ZIM_POOL_FIRST + i, up to and
    // including ZIM_POOL_LAST.
    for (uint16_t which = ZIM_POOL_FIRST; which <= ZIM_POOL_LAST; ++which) {
        switch (which) {
        case ZIM_ITEM_LINE_WIDTH: m_poolDefaults.push_back(new qk::ZfxUInt16Item(which, 1)); break;
        case ZIM_ITEM_LINE_ROUND: m_poolDefaults.push_back(new qk::ZfxUInt16Item(which, 0)); break;
        case ZIM_ITEM_COLORS:
            m_poolDefaults.push_back(new qk::QkxColorItem(which, qk::COL_BLACK));
            break;
        case ZIM_ITEM_BACK_COLOR:
            m_poolDefaults.push_back(new qk::QkxColorItem(which, qk::Color(0x0000B8FFu)));
            break;
        case ZIM_ITEM_AIR_INTENSITY:
            m_poolDefaults.push_back(new qk::ZfxUInt16Item(which, 1));
            break;
        case ZIM_ITEM_AIR_SIZE: m_poolDefaults.push_back(new qk::ZfxUInt16Item(which, 8)); break;
        case ZIM_ITEM_PIXEL_SIZE: m_poolDefaults.push_back(new qk::ZfxUInt16Item(which, 4)); break;
        // Ids not listed above get an effect default when ZimEffectItems knows the id, otherwise a
        // ZfxVoidItem that keeps the one-entry-per-id order.
        default:
            if (auto effect = ZimEffectItems::CreateDefault(which))
                m_poolDefaults.push_back(effect.release());
            else
                m_poolDefaults.push_back(new qk::ZfxVoidItem(which));
            break;
        }
    }
}

void ZimModule::DestroyPoolDefaults()
{
    for (qk::ZfxPoolItem* item : m_poolDefaults)
        delete item;
    m_poolDefaults.clear();
}

void ZimModule::Execute(qk::ZfxRequest& request)
{
    qk::ZfxApplication* app = qk::ZfxApplication::Get();
    switch (request.GetSlot()) {
    case SID_ZIM_PASTE: {
        // With no bitmap on the clipboard, or an empty one, paste does nothing and leaves the
        // request not done.
        if (!qk::Clipboard::HasFormat(qk::FORMAT_BITMAP))
            break;
        const qk::Bitmap pasted = qk::Clipboard::PasteBitmap();
        if (pasted.IsEmpty())
            break;
        // The picture only reaches the new document later, when the paste timer runs.
        CreateNewDocWithGraphic(qk::Graphic(pasted.GetImage()));
        request.Done();
        break;
    }
    case SID_ZIM_5820:
        if (app)
            app->GetDispatcher()->Execute(SID_ZIM_5501, qk::ZFX_CALLMODE_SYNCHRON);
        request.Done();
        break;
    case SID_ZIM_EDIT_OPTIONS:
        ExecuteOptionsDialog();
        request.Done();
        break;
    default: break;
    }
}

void ZimModule::GetState(qk::ZfxItemSet& state)
{
    for (uint16_t which : state.GetWhichIds()) {
        // Paste is disabled while the clipboard holds no bitmap, SID_ZIM_OPENFILE is always
        // disabled, and any other id is left as it is.
        if (which == SID_ZIM_PASTE && !qk::Clipboard::HasFormat(qk::FORMAT_BITMAP))
            state.DisableItem(which);
        else if (which == SID_ZIM_OPENFILE)
            state.DisableItem(which);
    }
}

void ZimModule::CreateNewDocWithGraphic(const qk::Graphic& graphic)
{
    qk::ZfxApplication* app = qk::ZfxApplication::Get();
    if (!app)
        return;
    // A snapshot of the open documents, used to tell a freshly made document from one that was
    // already open and happens to be active.
    const std::vector<qk::ZfxObjectShell*> before = app->GetDocuments();
    const qk::ZfxStringItem kind(qk::ZFX_SID_NEWDOCDIRECT, qk::String(ZIM_DOC_KIND));
    app->GetDispatcher()->Execute(qk::ZFX_SID_NEWDOCDIRECT, qk::ZFX_CALLMODE_API, {&kind});
    // The document the call made: a new image document, which the host
    // made active.
    qk::ZfxObjectShell* doc = app->GetActiveObjectShell();
    // Gives up if no document is active, if it is not an image document, or if it was already open
    // before the call.
    if (!doc || !doc->IsA(ZimDrawDocShell::StaticType()) ||
        std::find(before.begin(), before.end(), doc) != before.end())
        return;
    // A newer paste replaces a pending one: the earlier target is no longer listened to and never
    // gets a picture.
    if (m_pasteTarget)
        EndListening(*m_pasteTarget);
    m_pasteTarget = static_cast<ZimDrawDocShell*>(doc);
    StartListening(*m_pasteTarget);
    m_pasteGraphic = graphic;
    // NewDocHdl fills the document after PASTE_DELAY_MS, that is 100 ms.
    m_pasteTimer.Start();
}

long ZimModule::NewDocHdl(qk::Timer*)
{
    // Stops the timer first, so the handler runs only once for each paste.
    m_pasteTimer.Stop();
    ZimDrawDocShell* target = m_pasteTarget;
    if (target) {
        // Stops listening and clears the target before ReplaceGraphic, so no pending paste is left
        // behind.
        EndListening(*target);
        m_pasteTarget = nullptr;
        target->ReplaceGraphic(m_pasteGraphic, true);
    }
    // Drops the held picture whether or not a target was still there.
    m_pasteGraphic = qk::Graphic();
    return 0;
}

void ZimModule::Notify(qk::ZfxBroadcaster& bc, const qk::ZfxHint& hint)
{
    // Only a ZfxSimpleHint carrying ZFX_HINT_DYING counts; every other hint is ignored.
    const bool dying = hint.IsA(qk::ZfxSimpleHint::StaticType()) &&
                       static_cast<const qk::ZfxSimpleHint&>(hint).GetId() == qk::ZFX_HINT_DYING;
    // Only the pending target's own dying notice cancels the paste; stopping the timer keeps
    // NewDocHdl away from the closed document.
    if (dying && m_pasteTarget && &bc == static_cast<qk::ZfxBroadcaster*>(m_pasteTarget)) {
        EndListening(bc);
        m_pasteTarget = nullptr;
        m_pasteTimer.Stop();
    }
}

bool ZimModule::ExecuteOptionsDialog()
{
    qk::ZfxApplication* app = qk::ZfxApplication::Get();
    if (!app)
        return false;
    const qk::ZfxItemSet set(app->GetAppPool());
    ZimDefaultsDlg dialog(nullptr, *GetResMgr(), *m_defaults, set);
    // A cancelled dialog stores nothing and leaves the configuration unsaved.
    if (dialog.Execute() != qk::RET_OK)
        return false;
    m_defaults->SetDefault(false);
    m_defaults->StoreConfig();
    app->SaveConfiguration();
    return true;
}

std::unique_ptr<qk::ZfxFileDialog>
ZimModule::CreateDocFileDialog(uint32_t styleBits, const qk::ZfxObjectFactory& factory)
{
    std::vector<qk::ZfxItemSet::Range> ranges;
    // Each id forms its own one-id range, so the set covers exactly the three ids in
    // FILEDLG_ITEMS.
    for (uint16_t id : FILEDLG_ITEMS)
        ranges.emplace_back(id, id);
    const qk::ZfxItemSet set(GetPool(), ranges);

    // Either the base bits, or (without the caller's own choice) the extra ones.
    const bool ownChoice = (styleBits & FILEDLG_KEEP_A) ||
                           ((styleBits & FILEDLG_KEEP_B) && (styleBits & qk::ZFX_FILEDLG_SAVE));
    const uint32_t bits = styleBits | (ownChoice ? FILEDLG_BASE : FILEDLG_EXTRA);
    auto dialog = std::make_unique<qk::ZfxFileDialog>(nullptr, bits, &factory, &set);

    qk::String folder;
    if (qk::ZfxApplication* app = qk::ZfxApplication::Get(); app && app->GetIniManager()) {
        const qk::ZfxIniManager& ini = *app->GetIniManager();
        // Reads the folder from the module's own ini group and key first, falling back to the work
        // folder.
        folder = ini.ReadKey(ZimResId(STR_ZIM_DIR_GROUP).GetString(),
                             ZimResId(STR_ZIM_DIR_KEY).GetString());
        if (folder.empty())
            folder = ini.Get(INI_WORK_PATH);
    }
    // Ensures a trailing slash; an empty folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += "/";
    dialog->SetPath(folder);
    // Save dialogs get the module's save title, while open dialogs keep the default one.
    if (bits & qk::ZFX_FILEDLG_SAVE)
        dialog->SetTitle(ZimResId(STR_ZIM_SAVE_TITLE).GetString());
    return dialog;
}

} // namespace zim
