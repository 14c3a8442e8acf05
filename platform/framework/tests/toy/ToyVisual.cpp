// The toy module's visual part (see ToyVisual.h).
#include "ToyVisual.h"

#include "ToyDocShell.h"
#include "ToyIds.h"
#include "ToyModule.h"

#include "platform/framework/QkxColorItem.h"
#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/XLineColorItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxVoidItem.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/framework/visual/QkxColorChildWindow.h"
#include "platform/framework/visual/QkxLineColorToolBoxControl.h"
#include "platform/framework/visual/QkxModifyControl.h"
#include "platform/framework/visual/QkxZoomStatusBarControl.h"
#include "platform/framework/visual/ZfxFrameWindow.h"
#include "platform/framework/visual/ZfxPopupWindow.h"
#include "platform/framework/visual/ZfxStatusBarControl.h"
#include "platform/framework/visual/ZfxTabDialog.h"
#include "platform/framework/visual/ZfxTabPage.h"
#include "platform/framework/visual/ZfxToolBoxControl.h"
#include "platform/framework/visual/ZfxToolBoxManager.h"
#include "platform/framework/visual/ZfxViewFrame.h"
#include "platform/framework/visual/ZfxViewShell.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Font.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBox.h"

#include <iterator>

namespace toy {

using namespace qk;

namespace {

// --- the view ----------------------------------------------------------------

// Shows the document's picture and text.
class ToyWindow : public Window {
public:
    ToyWindow(Window* parent, ToyDocShell& doc) : Window(parent), m_doc(doc)
    {
        SetBackground(COL_WHITE);
        Font font = Application::GetStandardFont(2);
        font.SetSize(Size(0, 16)); // pixels: the window paints without map mode
        SetFont(font);
    }
    // The rectangle is ignored and the whole content is redrawn in pixels. A 32-pixel-high picture
    // puts the text at y = 12 + 32 + 8 = 52; without a picture the text sits at y = 12.
    void Paint(const Rectangle&) override
    {
        const bool mapWas = IsMapModeEnabled();
        EnableMapMode(false);
        long y = 12;
        if (!m_doc.GetPicture().IsEmpty()) {
            const Bitmap bmp(m_doc.GetPicture().GetImage());
            DrawBitmap(Point(12, y), bmp);
            y += bmp.GetSizePixel().height + 8;
        }
        SetTextColor(COL_BLACK);
        DrawText(Point(12, y), m_doc.GetText().empty() ? String("(empty)") : m_doc.GetText());
        // The earlier map mode is restored, so the window's other drawing keeps its own coordinate
        // mode.
        EnableMapMode(mapWas);
    }

private:
    // This is a reference, so the document must outlive the window.
    ToyDocShell& m_doc;
};

class ToyViewShell : public ZfxViewShell, public ZfxListener {
public:
    // The static_cast requires the frame's object shell to be a ToyDocShell. The view factory is
    // registered on ToyDocShell's class factory, and that is how the two stay paired.
    explicit ToyViewShell(ZfxViewFrame* frame)
        : ZfxViewShell(frame, 0),
          m_window(frame->GetWindow(), static_cast<ToyDocShell&>(*frame->GetObjectShell()))
    {
        SetWindow(&m_window);
        m_window.Show();
        // From here on, every broadcast of the document reaches Notify.
        StartListening(*frame->GetObjectShell());
    }
    // Ending the listening in the destructor stops the document from notifying a view that no
    // longer exists.
    ~ToyViewShell() override { EndListeningAll(); }

    static std::unique_ptr<ZfxViewShell> CreateInstance(ZfxViewFrame* frame, ZfxViewShell*)
    {
        return std::make_unique<ToyViewShell>(frame);
    }
    [[nodiscard]] const ZfxInterface* GetInterface() const override;
    // The hint's kind is not examined: any broadcast of the document, such as a text change,
    // repaints the whole window.
    void Notify(ZfxBroadcaster&, const ZfxHint&) override { m_window.Invalidate(); }

    void Execute(ZfxRequest& request);
    void GetState(ZfxItemSet& state);

    // These colours are changed by Execute; GetState reports fore under SID_TOY_COLOR and
    // SID_TOY_FORECOLOR.
    Color fore = COL_RED;
    Color back = COL_WHITE;
    uint16_t zoom = 100;

private:
    ToyWindow m_window;
};

// --- the options dialog --------------------------------------------------------

class ToyGeneralPage : public ZfxTabPage {
public:
    // The constructor dereferences ToyModule::Get(), so the module must be initialized. Resource
    // controls 1 and 3 are replaced by configured MetricFields.
    ToyGeneralPage(Window* parent, const ZfxItemSet& set)
        : ZfxTabPage(parent, *ToyModule::Get()->GetResMgr(), RID_TOY_PAGE_GENERAL, set)
    {
        auto level = std::make_unique<MetricField>(this);
        level->SetMin(0);
        level->SetMax(100);
        // ReplaceControl takes ownership; the page keeps only a raw pointer to the field.
        m_level = static_cast<MetricField*>(ReplaceControl(1, std::move(level)));
        auto width = std::make_unique<MetricField>(this);
        // The field shows millimetres with one decimal, while the item holds 1/100 mm: 2540 shows
        // as 25.4.
        width->SetUnit(FieldUnit::MM);
        width->SetDecimalDigits(1);
        width->SetMax(10000);
        m_width = static_cast<MetricField*>(ReplaceControl(3, std::move(width)));
    }
    static std::unique_ptr<ZfxTabPage> Create(Window* parent, const ZfxItemSet& set)
    {
        return std::make_unique<ToyGeneralPage>(parent, set);
    }
    // An item missing from the set leaves its control as it was.
    void Reset(const ZfxItemSet& set) override
    {
        if (const auto* level = set.GetItem<ZfxInt32Item>(TOY_ITEM_LEVEL))
            m_level->SetValue(level->GetValue());
        if (const auto* w = set.GetItem<ZfxUInt32Item>(TOY_ITEM_WIDTH))
            m_width->SetValue(w->GetValue(), FieldUnit::MM_100TH);
        if (const auto* flag = set.GetItem<ZfxBoolItem>(TOY_ITEM_FLAG))
            GetControl<CheckBox>(2)->Check(flag->GetValue());
    }
    // All three items are written on every call, and the width is converted back to 1/100 mm: 25.4
    // mm gives 2540.
    bool FillItemSet(ZfxItemSet& set) override
    {
        set.Put(ZfxInt32Item(TOY_ITEM_LEVEL, int32_t(m_level->GetValue())));
        set.Put(ZfxUInt32Item(TOY_ITEM_WIDTH, uint32_t(m_width->GetValue(FieldUnit::MM_100TH))));
        set.Put(ZfxBoolItem(TOY_ITEM_FLAG, GetControl<CheckBox>(2)->IsChecked()));
        return true;
    }

private:
    MetricField* m_level = nullptr;
    MetricField* m_width = nullptr;
};

class ToyLabelPage : public ZfxTabPage {
public:
    ToyLabelPage(Window* parent, const ZfxItemSet& set)
        : ZfxTabPage(parent, *ToyModule::Get()->GetResMgr(), RID_TOY_PAGE_LABEL, set)
    {
    }
    static std::unique_ptr<ZfxTabPage> Create(Window* parent, const ZfxItemSet& set)
    {
        return std::make_unique<ToyLabelPage>(parent, set);
    }
    // Control 1 holds the label. With no label item, its text is left unchanged.
    void Reset(const ZfxItemSet& set) override
    {
        if (const auto* label = set.GetItem<ZfxStringItem>(TOY_ITEM_LABEL))
            GetControl(1)->SetText(label->GetValue());
    }
    bool FillItemSet(ZfxItemSet& set) override
    {
        set.Put(ZfxStringItem(TOY_ITEM_LABEL, GetControl(1)->GetText()));
        return true;
    }
};

// --- controls ------------------------------------------------------------------

// Opens the sub-toolbox (toolbox 103) below its button.
class ToyTbxControl : public ZfxToolBoxControl {
public:
    using ZfxToolBoxControl::ZfxToolBoxControl;
    static std::unique_ptr<ZfxToolBoxControl> CreateImpl(uint16_t slot, ToolBox& box,
                                                         ZfxBindings& bindings)
    {
        return std::make_unique<ToyTbxControl>(slot, box, bindings);
    }
    [[nodiscard]] uint16_t GetPopupWindowType() const override { return 1; }
    // The sub-toolbox manager is built on the popup and sized to its toolbox, and the popup takes
    // the same size. The caller receives the popup, while the control keeps the manager.
    std::unique_ptr<ZfxPopupWindow> CreatePopupWindow() override
    {
        auto popup = std::make_unique<ZfxPopupWindow>(GetId(), &GetToolBox(), GetBindings());
        auto sub = std::make_unique<ZfxToolBoxManager>(popup.get(), GetBindings(),
                                                       ResId(RID_TOY_SUBTOOLBOX), ToyModule::Get());
        sub->SetAlignment(WindowAlign::LEFT);
        const Size size = sub->CalcWindowSizePixel();
        sub->GetToolBox().SetPosSizePixel(Point(), size);
        sub->GetToolBox().Show();
        popup->SetSizePixel(size);
        // Assigning to m_sub destroys the manager of any earlier popup.
        m_sub = std::move(sub);
        return popup;
    }
    [[nodiscard]] ZfxToolBoxManager* GetSubToolBox() const { return m_sub.get(); }

private:
    std::unique_ptr<ZfxToolBoxManager> m_sub;
};

// Draws the view's fore colour square over its back colour square.
class ToyColorControl : public ZfxStatusBarControl {
public:
    using ZfxStatusBarControl::ZfxStatusBarControl;
    static std::unique_ptr<ZfxStatusBarControl> CreateImpl(uint16_t slot, StatusBar& bar,
                                                           ZfxBindings& bindings)
    {
        return std::make_unique<ToyColorControl>(slot, bar, bindings);
    }
    // Only a set QkxColorItem changes the colour. A disabled or unknown state keeps the last one
    // painted.
    void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item) override
    {
        if (const auto* c = state == ZFX_ITEM_SET ? ZfxItemCast<QkxColorItem>(item) : nullptr) {
            m_fore = c->GetValue();
            GetStatusBar().Invalidate();
        }
        (void)slot;
    }
    // For a 40 x 20 field at the origin, the lower square, always filled white, spans
    // (13,6)-(36,16). The fore-colour square spans (4,4)-(26,13) and is drawn second, so it lies
    // on top.
    void Paint(const UserDrawEvent& ev) override
    {
        const Rectangle& r = ev.rect;
        const long w = r.GetWidth(), h = r.GetHeight();
        ev.device->SetLineColor(COL_BLACK);
        ev.device->SetFillColor(COL_WHITE);
        ev.device->DrawRect(
            Rectangle(r.left + w / 3, r.top + h / 3, r.left + w - 4, r.top + h - 4));
        ev.device->SetFillColor(m_fore);
        ev.device->DrawRect(
            Rectangle(r.left + 4, r.top + 4, r.left + 2 * w / 3, r.top + 2 * h / 3));
    }

private:
    Color m_fore = COL_RED;
};

// The document's text length as "N chars".
class ToyLengthControl : public ZfxStatusBarControl {
public:
    using ZfxStatusBarControl::ZfxStatusBarControl;
    static std::unique_ptr<ZfxStatusBarControl> CreateImpl(uint16_t slot, StatusBar& bar,
                                                           ZfxBindings& bindings)
    {
        return std::make_unique<ToyLengthControl>(slot, bar, bindings);
    }
    // A value of 12 shows "12 chars". A disabled state or an item of another type blanks the
    // field.
    void StateChanged(uint16_t slot, uint16_t state, const ZfxPoolItem* item) override
    {
        const auto* n = state == ZFX_ITEM_SET ? ZfxItemCast<ZfxInt32Item>(item) : nullptr;
        GetStatusBar().SetItemText(slot,
                                   n ? String(std::to_string(n->GetValue()) + " chars") : String());
    }
};

// Text field widths are measured from sample strings of the widest expected content. The colour
// field has a fixed width of 40 and is user-drawn, so ToyColorControl paints it.
void FillToyStatusBar(StatusBar& bar)
{
    bar.InsertItem(SID_TOY_TEXTLENGTH, bar.GetTextWidth(String(" 00000 chars ")),
                   SIB_CENTER | SIB_IN);
    bar.InsertItem(SID_TOY_ZOOM, bar.GetTextWidth(String(" 9999% ")), SIB_CENTER | SIB_IN);
    bar.InsertItem(ZFX_SID_DOC_MODIFIED, bar.GetTextWidth(String(" * ")), SIB_CENTER | SIB_IN);
    bar.InsertItem(SID_TOY_COLOR, 40, SIB_USERDRAW | SIB_IN);
    bar.InsertItem(ZFX_STATUSBAR_TIME, bar.GetTextWidth(String(" 00:00:00 ")), SIB_CENTER | SIB_IN);
}

// --- the view interface ---------------------------------------------------------

ZFX_EXEC_STUB(ToyViewShell, Execute)
ZFX_STATE_STUB(ToyViewShell, GetState)

// clang-format off
ZfxSlot g_viewSlots[] = {
    {SID_TOY_ZOOM, 2, SID_TOY_ZOOM, 0, 0xFFFF, 0, nullptr, ZfxStubToyViewShellGetState,
     &QkxZoomItem::TYPE, ".Scale", ".Scale", nullptr, nullptr, nullptr, 0, 0},
    {SID_TOY_COLOR, 2, SID_TOY_COLOR, 0, 0xFFFF, 0, nullptr, ZfxStubToyViewShellGetState,
     &QkxColorItem::TYPE, ".ToyColor", ".ToyColor", nullptr, nullptr, nullptr, 0, 0},
    {SID_TOY_TOOLBAR, 2, SID_TOY_TOOLBAR, 0, 0xFFFF, 0, ZfxStubToyViewShellExecute,
     ZfxStubToyViewShellGetState, &ZfxVoidItem::TYPE, ".ToyToolbar", ".ToyToolbar", nullptr,
     nullptr, nullptr, 0, 0},
    {SID_TOY_PANEL, 2, SID_TOY_PANEL, 0, 0xFFFF, 0, ZfxStubToyViewShellExecute,
     ZfxStubToyViewShellGetState, &ZfxBoolItem::TYPE, ".ToyPanel", ".ToyPanel", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_RED, 2, SID_TOY_RED, 0, 0xFFFF, 0, ZfxStubToyViewShellExecute,
     ZfxStubToyViewShellGetState, &ZfxVoidItem::TYPE, ".ToyRed", ".ToyRed", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_BLUE, 2, SID_TOY_BLUE, 0, 0xFFFF, 0, ZfxStubToyViewShellExecute,
     ZfxStubToyViewShellGetState, &ZfxVoidItem::TYPE, ".ToyBlue", ".ToyBlue", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_OPTIONS, 2, SID_TOY_OPTIONS, 0, 0xFFFF, 0, ZfxStubToyViewShellExecute,
     ZfxStubToyViewShellGetState, &ZfxVoidItem::TYPE, ".ToyOptions", ".ToyOptions", nullptr,
     nullptr, nullptr, 0, 0},
    {SID_TOY_FORECOLOR, 2, SID_TOY_FORECOLOR, 0, 0xFFFF, 0, ZfxStubToyViewShellExecute,
     ZfxStubToyViewShellGetState, &QkxColorItem::TYPE, ".ToyForeColor", ".ToyForeColor", nullptr,
     nullptr, nullptr, 0, 0},
    {SID_TOY_BACKCOLOR, 2, SID_TOY_BACKCOLOR, 0, 0xFFFF, 0, ZfxStubToyViewShellExecute,
     ZfxStubToyViewShellGetState, &QkxColorItem::TYPE, ".ToyBackColor", ".ToyBackColor", nullptr,
     nullptr, nullptr, 0, 0},
};
// clang-format on

constexpr ZfxTypeLibRecord TOY_TYPELIB{"6D1E4B20-0A7B-4C3E-9F21-7A35C1D2E000", "toyslots.tlb", 1, 0,
                                       "6D1E4B20-0A7B-4C3E-9F21-7A35C1D2E003"};
// This stays null until ToyRegisterVisual runs; until then GetInterface falls back to the
// ZfxViewShell interface.
const ZfxInterface* g_viewInterface = nullptr;

const ZfxInterface* ToyViewShell::GetInterface() const
{
    return g_viewInterface ? g_viewInterface : ZfxViewShell::GetInterface();
}

// Cases that break reach the shared tail, which invalidates the colour fields and marks the
// request Done. The options case, unknown slots and a colour request without a colour return
// early, and only the options case marks its request Done.
void ToyViewShell::Execute(ZfxRequest& request)
{
    ZfxViewFrame* frame = GetViewFrame();
    switch (request.GetSlot()) {
    case SID_TOY_PANEL:
        // The panel's slot ids are set only when a child window exists after the toggle, so the
        // colours it picks arrive as SID_TOY_BACKCOLOR and SID_TOY_FORECOLOR requests.
        frame->ToggleChildWindow(QkxColorChildWindow::GetChildWindowId());
        if (auto* panel = static_cast<QkxColorChildWindow*>(
                frame->GetChildWindow(QkxColorChildWindow::GetChildWindowId())))
            panel->SetSlotIds(SID_TOY_BACKCOLOR, SID_TOY_FORECOLOR);
        Invalidate(SID_TOY_PANEL);
        break;
    case SID_TOY_RED: fore = COL_RED; break;
    case SID_TOY_BLUE: fore = COL_BLUE; break;
    case SID_TOY_FORECOLOR:
    case SID_TOY_BACKCOLOR: {
        // From the colour window (the slot's id) or a line colour control.
        const auto* c = request.GetArg<QkxColorItem>(request.GetSlot());
        if (!c)
            c = request.GetArg<QkxColorItem>(XATTR_LINECOLOR);
        if (!c)
            return;
        (request.GetSlot() == SID_TOY_FORECOLOR ? fore : back) = c->GetValue();
        break;
    }
    // The set covers ids 6100 to 6102 and 6105. The width is seeded with 2540 (25.4 mm) on every
    // opening. After OK, only level and label are copied into the config.
    case SID_TOY_OPTIONS: {
        ToyModule* module = ToyModule::Get();
        ZfxItemSet set(GetPool(),
                       {{TOY_ITEM_LEVEL, TOY_ITEM_FLAG}, {TOY_ITEM_WIDTH, TOY_ITEM_WIDTH}});
        set.Put(ZfxInt32Item(TOY_ITEM_LEVEL, module->GetConfig().level));
        set.Put(ZfxStringItem(TOY_ITEM_LABEL, module->GetConfig().label));
        set.Put(ZfxUInt32Item(TOY_ITEM_WIDTH, 2540));
        ZfxTabDialog dialog(ZfxFrameWindow::Get(), *module->GetResMgr(), RID_TOY_TABDIALOG, set);
        dialog.AddTabPage(RID_TOY_PAGE_GENERAL, &ToyGeneralPage::Create);
        dialog.AddTabPage(RID_TOY_PAGE_LABEL, &ToyLabelPage::Create);
        if (dialog.Execute() != RET_OK)
            return;
        const ZfxItemSet& out = *dialog.GetOutputItemSet();
        // The items are used without a check; both pages put level and label in every FillItemSet.
        module->GetConfig().level = out.GetItem<ZfxInt32Item>(TOY_ITEM_LEVEL)->GetValue();
        module->GetConfig().label = out.GetItem<ZfxStringItem>(TOY_ITEM_LABEL)->GetValue();
        module->GetConfig().SetDefault(false);
        request.Done(out);
        return;
    }
    default: return;
    }
    Invalidate(SID_TOY_COLOR);
    Invalidate(SID_TOY_FORECOLOR);
    request.Done();
}

// The fore colour goes out twice: as a QkxColorItem for the status field and as an XLineColorItem
// with an empty name for the line colour control on SID_TOY_FORECOLOR.
void ToyViewShell::GetState(ZfxItemSet& state)
{
    for (uint16_t which : state.GetWhichIds()) {
        switch (which) {
        case SID_TOY_ZOOM: state.Put(QkxZoomItem(QkxZoomType::PERCENT, zoom, which)); break;
        case SID_TOY_COLOR: state.Put(QkxColorItem(which, fore)); break;
        case SID_TOY_FORECOLOR: state.Put(XLineColorItem(String(), fore, which)); break;
        case SID_TOY_PANEL:
            state.Put(ZfxBoolItem(
                which, GetViewFrame()->HasChildWindow(QkxColorChildWindow::GetChildWindowId())));
            break;
        default: break;
        }
    }
}

} // namespace

// This must run after ToyModule::Init, on the module it returned. It adds the view factory, the
// view interface with its object bar and colour child window, the controls for each view slot, and
// the status bar hook.
void ToyRegisterVisual(ToyModule& module)
{
    ZfxObjectFactory& docs = ToyDocShell::ClassFactory();
    docs.RegisterViewFactory({&ToyViewShell::CreateInstance, nullptr, 1, ResId(0)});
    auto iface =
        std::make_unique<ZfxInterface>(&module, "ToyViewShell", ResId(0), TOY_INTERFACE_VIEWSHELL,
                                       &ZfxViewShell::GetStaticInterface(), TOY_TYPELIB,
                                       g_viewSlots, uint16_t(std::size(g_viewSlots)));
    iface->RegisterObjectBar(ZFX_OBJECTBAR_TOP, ResId(RID_TOY_OBJECTBAR, module.GetResMgr()));
    iface->RegisterChildWindow(QkxColorChildWindow::GetChildWindowId());
    // The raw pointer is stored before ownership moves to the module, so GetInterface can answer
    // it.
    g_viewInterface = iface.get();
    module.RegisterInterface(std::move(iface));

    module.RegisterToolBoxControl(
        {&ToyTbxControl::CreateImpl, &ZfxVoidItem::TYPE, SID_TOY_TOOLBAR});
    module.RegisterStatusBarControl(
        {&ToyColorControl::CreateImpl, &QkxColorItem::TYPE, SID_TOY_COLOR});
    module.RegisterStatusBarControl(
        {&ToyLengthControl::CreateImpl, &ZfxInt32Item::TYPE, SID_TOY_TEXTLENGTH});
    QkxZoomStatusBarControl::RegisterControl(SID_TOY_ZOOM, module);
    QkxLineColorToolBoxControl::RegisterControl(SID_TOY_FORECOLOR, module);
    QkxModifyControl::RegisterControl(ZFX_SID_DOC_MODIFIED, module);
    QkxColorChildWindow::RegisterChildWindow(true, module);
    // Setting the hook last is what lets ToyModule::FillStatusBar add the fields built above.
    ToyModule::fillStatusBarHook = &FillToyStatusBar;
}

} // namespace toy
