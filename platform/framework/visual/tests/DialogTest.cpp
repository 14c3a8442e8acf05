// Dialogs of the framework, answered by a scripted interaction sink: the toy
// options (a tab dialog with item-set pages), the zoom dialog, the metric
// field's units and the nine-point control.
#include "../../tests/ToyFixture.h"
#include "../../tests/toy/ToyVisual.h"

#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/framework/visual/QkxRectCtl.h"
#include "platform/framework/visual/QkxZoomDialog.h"
#include "platform/framework/visual/ZfxFileInfoDialog.h"
#include "platform/framework/visual/ZfxFrameWindow.h"
#include "platform/framework/visual/ZfxTabDialog.h"
#include "platform/framework/visual/ZfxTabPage.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/RadioButton.h"

#include <QDoubleSpinBox>

#include <functional>

namespace toy::test {
namespace {

using namespace qk;

// The sink stands in for the user. Each dialog is answered by onDialog, or cancelled when it is
// unset; message boxes are cancelled, and file and print dialogs are declined.
class Sink : public InteractionSink {
public:
    std::function<short(Dialog&)> onDialog;
    short ExecuteDialog(Dialog& d) override { return onDialog ? onDialog(d) : RET_CANCEL; }
    short ExecuteMessBox(MessBox&) override { return RET_CANCEL; }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
};

class Dialogs : public ToyFixture {
protected:
    void SetUp() override
    {
        ToyFixture::SetUp();
        ToyRegisterVisual(*module);
        auto s = std::make_unique<Sink>();
        sink = s.get();
        // The global sink owns the Sink object, while the fixture keeps a raw pointer so each test
        // can set onDialog.
        InteractionSink::Set(std::move(s));
    }
    void TearDown() override
    {
        // The global sink is cleared before the frame and fixture go, so no later dialog reaches a
        // destroyed Sink.
        InteractionSink::Set(nullptr);
        frame.reset();
        ToyFixture::TearDown();
    }
    Sink* sink = nullptr;
    std::unique_ptr<ZfxFrameWindow> frame;
};

TEST_F(Dialogs, TabDialogPagesFillTheOutputSet)
{
    frame = std::make_unique<ZfxFrameWindow>(*app);
    NewDoc();
    std::vector<String> seen;
    // The lambda runs while the dialog executes, after Reset has filled the pages from the input
    // set.
    sink->onDialog = [&](Dialog& d) -> short {
        auto& dlg = dynamic_cast<ZfxTabDialog&>(d);
        ZfxTabPage* general = dlg.GetTabPage(RID_TOY_PAGE_GENERAL);
        ZfxTabPage* label = dlg.GetTabPage(RID_TOY_PAGE_LABEL);
        if (!general || !label)
            return RET_CANCEL;
        auto* level = general->GetControl<MetricField>(1);
        auto* width = general->GetControl<MetricField>(3);
        // Reset showed the input set: the level and a width of 25.4 mm.
        seen = {String(std::to_string(level->GetValue())),
                String(std::to_string(width->GetValue())), label->GetControl(1)->GetText()};
        // Control 1 of the general page is the level; the test later expects 42 in the module's
        // config.
        level->SetValue(42);
        // With the 0.1 mm steps shown in MetricFields, 1 inch is 254. Adding 10 below gives 264,
        // that is 26.4 mm.
        width->SetValue(1, FieldUnit::INCH); // shown as 25.4 mm again
        width->SetValue(width->GetValue() + 10);
        general->GetControl<CheckBox>(2)->Check(true);
        label->GetControl(1)->SetText(String("Hi"));
        return RET_OK;
    };
    String error;
    // The macro opens the options dialog through the sink. Returning RET_OK makes the pages fill
    // the output set, which reaches the module's config.
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".ToyOptions", &error)) << error;
    // Seen before the edits: level 5, width 254 (25.4 mm in tenths) and the label "toy".
    EXPECT_EQ(seen, (std::vector<String>{String("5"), String("254"), String("toy")}));
    EXPECT_EQ(module->GetConfig().level, 42);
    EXPECT_EQ(module->GetConfig().label, "Hi");

    sink->onDialog = [](Dialog&) -> short { return RET_CANCEL; };
    // A cancelled dialog still counts as a successful macro, but the config keeps 42.
    EXPECT_TRUE(Dispatcher().ExecuteMacro(".ToyOptions"));
    EXPECT_EQ(module->GetConfig().level, 42) << "cancel changes nothing";
}

TEST_F(Dialogs, ZoomDialogOffersTheChoicesOfTheItem)
{
    // The set accepts only the zoom id, the range from ZFX_SID_ATTR_ZOOM to itself.
    ZfxItemSet set(&app->GetAppPool(), {{ZFX_SID_ATTR_ZOOM, ZFX_SID_ATTR_ZOOM}});
    QkxZoomItem zoom(QkxZoomType::PERCENT, 250, ZFX_SID_ATTR_ZOOM);
    zoom.SetValueSet(0x201F); // the percentages and the whole page
    set.Put(zoom);
    struct Case {
        QkxZoomType type;
        uint16_t percent;
        short answer;
        QkxZoomType expectedType;
        uint16_t expectedValue;
    };
    // 250 is not a listed percentage, so it shows in the variable field. Whole page keeps the
    // value 250, typing 320 yields 320, and a cancel leaves no output set.
    const Case cases[] = {
        {QkxZoomType::PERCENT, 150, RET_OK, QkxZoomType::PERCENT, 150},
        {QkxZoomType::WHOLEPAGE, 0, RET_OK, QkxZoomType::WHOLEPAGE, 250},
        {QkxZoomType::PERCENT, 0, RET_OK, QkxZoomType::PERCENT, 320}, // the variable field
        {QkxZoomType::PERCENT, 50, RET_CANCEL, QkxZoomType::PERCENT, 0},
    };
    for (const Case& c : cases) {
        // A fresh dialog per case keeps earlier checks from carrying over.
        QkxZoomDialog dlg(nullptr, set);
        ASSERT_NE(dlg.GetVariableField(), nullptr) << "the framework's layout was found";
        EXPECT_EQ(dlg.GetChoice().GetValue(), 250) << "not a listed percentage: variable";
        EXPECT_FALSE(dlg.GetButton(QkxZoomType::OPTIMAL)->IsEnabled());
        EXPECT_TRUE(dlg.GetButton(QkxZoomType::WHOLEPAGE)->IsEnabled());
        sink->onDialog = [&](Dialog&) -> short {
            // A PERCENT case with percent 0 stands for the variable field, so the value is typed
            // into its spin box instead of checking a button.
            if (c.percent == 0 && c.type == QkxZoomType::PERCENT)
                dlg.GetVariableField()->GetQSpinBox()->setValue(320); // as if typed
            else
                dlg.GetButton(c.type, c.percent)->Check();
            return c.answer;
        };
        dlg.Execute();
        const ZfxItemSet* out = dlg.GetOutputItemSet();
        // After a cancel, GetOutputItemSet must return null.
        if (c.answer != RET_OK) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        const auto* chosen = out->GetItem<QkxZoomItem>(ZFX_SID_ATTR_ZOOM);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetType(), c.expectedType);
        EXPECT_EQ(chosen->GetValue(), c.expectedValue);
    }
}

TEST(MetricFields, UnitsLimitsAndTheEmptyState)
{
    MetricField field(nullptr);
    field.SetUnit(FieldUnit::MM);
    field.SetDecimalDigits(1);
    field.SetMin(0);
    // With one decimal digit, values count tenths of a millimetre, so 5000 is 500.0 mm.
    field.SetMax(5000); // 500.0 mm
    field.SetSpinSize(1);
    // 1 inch is 25.4 mm: 254 tenths, 2540 hundredths, and 2.54 cm rounded to 3.
    field.SetValue(1, FieldUnit::INCH);
    EXPECT_EQ(field.GetValue(), 254);
    EXPECT_EQ(field.GetValue(FieldUnit::MM_100TH), 2540);
    EXPECT_EQ(field.GetValue(FieldUnit::CM), 3) << "whole centimetres, rounded";
    EXPECT_EQ(field.GetQSpinBox()->text(), "25.4 mm");
    // 99999 is above the maximum and clamps to 5000.
    field.SetValue(99999);
    EXPECT_EQ(field.GetValue(), 5000) << "clamped";

    int modified = 0;
    field.SetModifyHdl(Link([&](void*) {
        ++modified;
        return 0L;
    }));
    // The empty state shows only the unit text.
    field.SetEmptyFieldValue();
    EXPECT_TRUE(field.IsEmptyFieldValue());
    EXPECT_EQ(field.GetQSpinBox()->text(), " mm") << "the unit without a number";
    // Setting a value from code does not call the modify handler.
    field.SetValue(10);
    EXPECT_EQ(modified, 0) << "code changes are no user changes";
    // A user step of spin size 1 moves 10 to 11 and counts one modification.
    field.GetQSpinBox()->stepUp(); // the user
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(field.GetValue(), 11);

    MetricField pixels(nullptr);
    // A custom unit shows the custom text after the number but has no conversion.
    pixels.SetUnit(FieldUnit::CUSTOM);
    pixels.SetCustomUnitText(String(" Pixel"));
    pixels.SetMin(1);
    pixels.SetMax(128);
    pixels.SetValue(7);
    EXPECT_EQ(pixels.GetQSpinBox()->text(), "7 Pixel");
    // Asking for millimetres returns the raw 7, because custom units do not convert.
    EXPECT_EQ(pixels.GetValue(FieldUnit::MM), 7) << "custom units do not convert";
}

TEST(QkxRectCtls, AClickPicksTheNearestPoint)
{
    // The control is 90 by 60 pixels. Points near a corner pick that corner; x 46 is near the
    // horizontal centre 45, and y 31 is near the vertical centre 30.
    QkxRectCtl ctl(nullptr, RP_MM);
    ctl.SetSizePixel(Size(90, 60));
    RECT_POINT reported = RP_MM;
    ctl.SetPointChangedHdl(Link([&](void* p) {
        reported = static_cast<QkxRectCtl*>(p)->GetActualRP();
        return 0L;
    }));
    struct Case {
        Point at;
        RECT_POINT expected;
    };
    const Case cases[] = {{{2, 2}, RP_LT}, {{88, 58}, RP_RB}, {{46, 5}, RP_MT}, {{10, 31}, RP_LM}};
    for (const Case& c : cases) {
        ctl.DispatchMouse(EVENT_MOUSEBUTTONDOWN, MouseEvent(c.at, 1, MOUSE_LEFT, 0));
        // The click both sets the actual point and calls the point-changed handler with the
        // control.
        EXPECT_EQ(ctl.GetActualRP(), c.expected);
        EXPECT_EQ(reported, c.expected);
    }
    // Mapping a point to its pixel position and back returns the same point.
    EXPECT_EQ(ctl.GetRPFromPoint(ctl.GetPointFromRP(RP_RM)), RP_RM);
}

TEST(FileInfoDialogs, SizeTextGroupsTheExactCountByThousands)
{
    // Up to 1023 bytes, only the grouped count is shown, with "byte" for 1. 1048576 is 1024 ×
    // 1024, so 1.0 MB. 123456789 / 1048576 is about 117.7. UINT64_MAX / 2^40 is 2^24, which gives
    // 16777216.0 TB.
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1,000 bytes"},
        {1048576, "1.0 MB (1,048,576 bytes)"},
        {123456789, "117.7 MB (123,456,789 bytes)"},
        {UINT64_MAX, "16777216.0 TB (18,446,744,073,709,551,615 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZfxFileInfoDialog::SizeText(c.bytes), c.text) << c.bytes;
}

} // namespace
} // namespace toy::test
