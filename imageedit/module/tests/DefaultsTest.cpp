// The effect defaults: the stored record of both versions byte for byte,
// the rounding rule, values the effects cannot take, and the options dialog
// (confirmed, cancelled, and how it looks).
#include "ZimFixture.h"

#include "imageedit/module/ZimDefaultsDlg.h"
#include "imageedit/module/ZimStandards1TabPage.h"
#include "imageedit/module/ZimStandards2TabPage.h"

#include "platform/framework/visual/MetricField.h"
#include "platform/tools/Config.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TabControl.h"

#include <QImage>
#include <QWidget>

#include <cmath>
#include <functional>

namespace zim::test {
namespace {

using namespace qk;

// The built-in values, version 1: 45 degrees, steps, spares, grey levels
// 256, mosaic 4 x 4 option 1, poster 16, tiles 4 x 4, sharpen 1,
// position 4, 75 dpi.
constexpr const char* BUILT_IN_V1 = "0100"     // version
                                    "94110000" // 4500
                                    "00"       // direction
                                    "4B0000004B0000000A0000000A0000000A000000"
                                    "0A0000000A000000320000000A0000000A000000" // ten values
                                    "00"                                       // solarize flag
                                    "000104000400"                             // 256, 4, 4
                                    "0100"                                     // mosaic option
                                    "100004000400"                             // 16, 4, 4
                                    "0100"                                     // sharpen
                                    "0400"                                     // position
                                    "4B000000";                                // 75 dpi

// Answers dialogs through onDialog, or cancels when it is unset; message boxes cancel and file and
// print dialogs fail, so no test waits on a user.
class Sink : public InteractionSink {
public:
    std::function<short(Dialog&)> onDialog;
    short ExecuteDialog(Dialog& d) override { return onDialog ? onDialog(d) : RET_CANCEL; }
    short ExecuteMessBox(MessBox&) override { return RET_CANCEL; }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
};

class Defaults : public ZimFixture {
protected:
    // Reads the raw record, as hex text, from key 30000 of the ConfigItems group in the settings
    // file at iniPath.
    String StoredRecord() const
    {
        Config ini(iniPath);
        ini.SetGroup("ConfigItems");
        return ini.ReadKey("30000");
    }
    void StoreRecord(std::string_view hex)
    {
        // The app is stopped first, so the module's own store at shutdown can't overwrite the
        // record written here.
        StopApp();
        {
            Config ini(iniPath);
            ini.SetGroup("ConfigItems");
            // The inner block ends the Config object's life before StartApp, so the restarted
            // module reads the file only after the writer is gone.
            ini.WriteKey("30000", hex);
        }
        StartApp();
    }
    // Looked up on each call, so after a restart it returns the new module's defaults.
    ZimDefaults& D() { return module->GetDefaults(); }
};

TEST_F(Defaults, StoredRecordOfBothVersions)
{
    // The module stores its defaults when it ends.
    StopApp();
    // Holds only while nothing has changed the defaults since the app started.
    EXPECT_EQ(StoredRecord(), BUILT_IN_V1);
    StartApp();

    // Version 0 ends after the sharpen level: print position 4 and 75 dpi.
    StoreRecord("0000"
                "D2040000" // 12.34 degrees
                "01"
                "01000000020000000300000004000000050000000600000007000000080000000900000"
                "00A000000"
                "01"
                "100008000900"
                "0200"
                "200005000600"
                "0200");
    // The record is version 0, so position and resolution come from the built-in 4 and 75.
    EXPECT_FALSE(D().IsDefault());
    EXPECT_FLOAT_EQ(D().fRotationAngle, 12.34f);
    EXPECT_EQ(D().nRotationDirection, 1);
    EXPECT_EQ(D().fSpare1, 1.0f);
    EXPECT_EQ(D().fRedStep, 3.0f);
    EXPECT_EQ(D().fContrastStep, 7.0f);
    EXPECT_EQ(D().fSolarizeValue, 10.0f);
    EXPECT_EQ(D().nSolarizeFlag, 1);
    EXPECT_EQ(D().nGreyLevels, 16);
    EXPECT_EQ(D().nMosaicWidth, 8);
    EXPECT_EQ(D().nMosaicHeight, 9);
    EXPECT_EQ(D().nMosaicOption, 2u);
    EXPECT_EQ(D().nPosterColors, 32);
    EXPECT_EQ(D().nTileWidth, 5);
    EXPECT_EQ(D().nTileHeight, 6);
    EXPECT_EQ(D().nSharpenLevel, 2u);
    EXPECT_EQ(D().nPrintPosition, 4u);
    EXPECT_EQ(D().nPrintResolution, 75);
}

TEST_F(Defaults, RoundingRule)
{
    const struct {
        float value;
        int32_t stored;
    } cases[] = {{0.7f, 0},   {-0.7f, -1}, {0.5f, 0},     {1.5f, 2},         {2.5f, 3},
                 {-1.5f, -2}, {10.0f, 10}, {-10.0f, -10}, {1e20f, INT32_MAX}};
    // Each case pins the expected rounding, including the cases at .5 and negative values; 1e20
    // saturates to INT32_MAX.
    for (const auto& c : cases)
        EXPECT_EQ(ZimDefaults::Round(c.value), c.stored) << c.value;

    D().fRotationAngle = 12.34f;
    D().fRedStep = 0.7f;
    D().fGreenStep = -0.7f;
    QkMemoryStream stream;
    ASSERT_EQ(D().Store(stream), 0);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    auto i32At = [&](size_t at) {
        return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    // The angle is stored in hundredths at bytes 2 to 5, so 12.34 becomes 1234.
    EXPECT_EQ(i32At(2), 1234);
    // The ten values start at byte 7, four bytes each; red is the third.
    EXPECT_EQ(i32At(7 + 2 * 4), 0);  // red
    EXPECT_EQ(i32At(7 + 3 * 4), -1); // green
    stream.Seek(0);
    ZimDefaultValues before = D();
    // Init resets first, so the angle after Load comes from the stream and not from the values
    // still held.
    D().Init();
    ASSERT_EQ(D().Load(stream), 0);
    EXPECT_FLOAT_EQ(D().fRotationAngle, before.fRotationAngle);
}

TEST_F(Defaults, ValuesTheEffectsCannotTakeAreReplaced)
{
    // Grey levels 0, mosaic 0 x 9, poster 0, tiles 5 x 0, position 12.
    std::string hex = BUILT_IN_V1;
    // Offsets are in bytes, so each one is doubled to index the hex text; the replacement keeps
    // the string's length.
    auto put = [&hex](size_t byteAt, const char* bytes) {
        hex.replace(byteAt * 2, std::strlen(bytes), bytes);
    };
    put(48, "0000"); // grey levels
    put(50, "0000"); // mosaic width
    put(52, "0900"); // mosaic height
    put(56, "0000"); // poster colours
    put(58, "0500"); // tile width
    put(60, "0000"); // tile height
    // Position 12 is replaced, since the test expects 4 after the restart.
    put(64, "0C00"); // print position
    StoreRecord(hex);
    EXPECT_FALSE(D().IsDefault());
    // Each value is checked alone: zero grey levels, poster colours, mosaic width and tile height
    // return to their built-in values, while mosaic height 9 and tile width 5 stay.
    EXPECT_EQ(D().nGreyLevels, 256);
    EXPECT_EQ(D().nMosaicWidth, 4);
    EXPECT_EQ(D().nMosaicHeight, 9);
    EXPECT_EQ(D().nPosterColors, 16);
    EXPECT_EQ(D().nTileWidth, 5);
    EXPECT_EQ(D().nTileHeight, 4);
    EXPECT_EQ(D().nPrintPosition, 4u);

    // A record cut short gives the built-in values.
    StoreRecord(std::string(BUILT_IN_V1).substr(0, 40));
    EXPECT_TRUE(D().IsDefault());
    EXPECT_EQ(D().fRotationAngle, 45.0f);
}

class OptionsDialog : public Defaults {
protected:
    void SetUp() override
    {
        // The sink is installed after the base setup and removed before the base teardown; the raw
        // pointer stays usable because InteractionSink owns the object until TearDown.
        Defaults::SetUp();
        auto s = std::make_unique<Sink>();
        sink = s.get();
        InteractionSink::Set(std::move(s));
    }
    void TearDown() override
    {
        InteractionSink::Set(nullptr);
        Defaults::TearDown();
    }
    Sink* sink = nullptr;
};

TEST_F(OptionsDialog, ConfirmedValuesAreStoredCancelledOnesAreNot)
{
    NewDoc();
    std::vector<int64_t> shown;
    sink->onDialog = [&](Dialog& d) -> short {
        auto& dlg = dynamic_cast<ZimDefaultsDlg&>(d);
        ZfxTabPage* p1 = dlg.GetTabPage(RID_ZIM_OPTIONS_PAGE1);
        ZfxTabPage* p2 = dlg.GetTabPage(RID_ZIM_OPTIONS_PAGE2);
        if (!p1 || !p2)
            return RET_CANCEL;
        using P1 = ZimStandards1TabPage;
        using P2 = ZimStandards2TabPage;
        // The fields show the stored form: the angle in hundredths (4500), red 10 and tile width
        // 4.
        shown = {p1->GetControl<MetricField>(P1::ANGLE)->GetValue(),
                 p1->GetControl<MetricField>(P1::RED)->GetValue(),
                 p2->GetControl<MetricField>(P2::TILE_WIDTH)->GetValue()};
        EXPECT_EQ(p1->GetControl<ListBox>(P1::GREY_LEVELS)->GetSelectEntry(), "256");
        EXPECT_TRUE(p1->GetControl<RadioButton>(P1::LEFT)->IsChecked());
        p1->GetControl<MetricField>(P1::ANGLE)->SetValue(1234);
        p1->GetControl<MetricField>(P1::RED)->SetValue(25);
        p1->GetControl<ListBox>(P1::GREY_LEVELS)->SelectEntry(String("16"));
        // Checking RIGHT sets rotation direction 1.
        p1->GetControl<RadioButton>(P1::RIGHT)->Check(true);
        p2->GetControl<MetricField>(P2::TILE_WIDTH)->SetValue(7);
        p2->GetControl<CheckBox>(P2::SOLARIZE_FLAG)->Check(true);
        p2->GetControl<ListBox>(P2::SHARPEN)->SelectEntryPos(2);
        return RET_OK;
    };
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_EDIT_OPTIONS));
    EXPECT_EQ(shown, (std::vector<int64_t>{4500, 10, 4}));
    EXPECT_FLOAT_EQ(D().fRotationAngle, 12.34f);
    EXPECT_EQ(D().nRotationDirection, 1);
    EXPECT_EQ(D().fRedStep, 25.0f);
    EXPECT_EQ(D().nGreyLevels, 16);
    EXPECT_EQ(D().nTileWidth, 7);
    EXPECT_EQ(D().nSolarizeFlag, 1);
    EXPECT_EQ(D().nSharpenLevel, 2u);
    const String stored = StoredRecord();
    // Hex digits 4 to 11 are the angle bytes; 1234 is D2040000, so the record is written as soon
    // as the dialog is confirmed, not only when the app ends.
    EXPECT_EQ(stored.substr(4, 8), "D2040000") << "stored at once";

    // A cancelled dialog with a changed field must leave both the defaults and the stored record
    // as they were.
    sink->onDialog = [&](Dialog& d) -> short {
        auto& dlg = dynamic_cast<ZimDefaultsDlg&>(d);
        dlg.GetTabPage(RID_ZIM_OPTIONS_PAGE1)
            ->GetControl<MetricField>(ZimStandards1TabPage::RED)
            ->SetValue(99);
        return RET_CANCEL;
    };
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_EDIT_OPTIONS));
    EXPECT_EQ(D().fRedStep, 25.0f);
    EXPECT_EQ(StoredRecord(), stored);
}

TEST_F(OptionsDialog, Screenshot)
{
    // Builds the dialog directly on an empty item set, without the dispatcher or the sink, only to
    // grab each page.
    const ZfxItemSet set(app->GetAppPool());
    ZimDefaultsDlg dlg(nullptr, *ZimModule::Get()->GetResMgr(), D(), set);
    for (uint16_t page : {RID_ZIM_OPTIONS_PAGE1, RID_ZIM_OPTIONS_PAGE2}) {
        dlg.GetTabControl()->SetCurPageId(page);
        QWidget* w = dlg.GetFrame() ? dlg.GetFrame() : dlg.GetQWidget();
        w->show();
        const QImage shot = w->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // The page id becomes part of the file name, so each page gets its own image.
        shot.save(QString::fromStdString(std::string(QK_TEST_BIN_DIR) + "/zim_options_" +
                                         std::to_string(page) + ".png"));
        w->hide();
    }
}

} // namespace
} // namespace zim::test
