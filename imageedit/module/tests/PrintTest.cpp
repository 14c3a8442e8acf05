// Print options (the page's handlers and the command) and printing the
// picture to a PDF file read back by poppler's pdfimages and pdftoppm.
#include "imageedit/module/tests/ZimViewFixture.h"

#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimPrintOptDlg.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxProgress.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Printer.h"

namespace zim::test {
namespace {

using namespace qk;

// Fills the print options dialog as a user would and confirms it.
class PrintOptionsSink : public AnswerSink {
public:
    // Answers each dialog the command opens. Any dialog other than the print options one is
    // cancelled. For that one it picks list entry 5, which OptionTable pairs with resolution 0 and
    // enabled size fields, then unlocks the ratio and types 150 x 100 mm before confirming.
    short ExecuteDialog(Dialog& dlg) override
    {
        auto* options = dynamic_cast<ZimPrintOptDlg*>(&dlg);
        if (!options)
            return RET_CANCEL;
        ZimPrintOptPage* page = options->GetPage();
        page->GetResolutionList().SelectEntryPos(5);
        // Called directly so the page updates its fields as it would after a user picks the entry.
        page->ChangeMeasureHdl(&page->GetResolutionList());
        // Unlocked first, so the 150 x 100 mm typed next stays as typed instead of following the
        // picture's 2:1 ratio.
        page->GetKeepRatio().Check(false);
        page->GetWidthField().SetValue(150, FieldUnit::MM);
        page->GetHeightField().SetValue(100, FieldUnit::MM);
        return RET_OK;
    }
};

class Print : public ZimViewFixture {
protected:
    // Builds the dialog's input item set from the document's pool, so doc must be opened first.
    // Ids 30204 and 30205 carry the stored size, 30206 and 30207 the page that the fit row
    // measures against, and 30208 the resolution.
    ZfxItemSet Options(int32_t w, int32_t h, uint16_t resolution)
    {
        ZfxItemSet set(&doc->GetDocument()->GetPool(), {{30203, 30208}});
        set.Put(ZfxAllEnumItem(30203, 0));
        set.Put(ZfxInt32Item(30204, w));
        set.Put(ZfxInt32Item(30205, h));
        set.Put(ZfxInt32Item(30206, 200));
        set.Put(ZfxInt32Item(30207, 280));
        set.Put(ZfxUInt16Item(30208, resolution));
        return set;
    }
    ZimDrawDocShell* doc = nullptr;
};

// Each row is what the stored size and resolution become after Reset. Sizes follow 25.4 mm per
// inch and are truncated: at 300 dpi the 300 x 150 picture is 25.4 x 12.7 mm, shown as 25 x 12. A
// resolution not in the list, 100 here, selects no entry and shows the stored 40 x 20 mm with
// disabled fields.
TEST_F(Print, OptionTable)
{
    doc = OpenPicture(Ramp(300, 150));
    const struct {
        int32_t w, h;
        uint16_t resolution;
        uint16_t listPos;
        int64_t shownW, shownH;
        bool fieldsEnabled;
        RECT_POINT position;
    } cases[] = {
        {0, 0, 75, 0, 101, 50, false, RP_LT}, // 25.4 x 300 / 75 = 101.6
        {0, 0, 300, 2, 25, 12, false, RP_LT},
        {-1, -1, 9999, 6, 200, 100, false, RP_MM}, // fit: 2:1 on 200 x 280
        {150, 100, 0, 5, 150, 100, true, RP_LT},
        {40, 20, 100, LISTBOX_ENTRY_NOTFOUND, 40, 20, false, RP_LT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        ZimPrintOptDlg dlg(nullptr, Options(c.w, c.h, c.resolution), Size(300, 150));
        ZimPrintOptPage* page = dlg.GetPage();
        page->Reset(dlg.GetInputItemSet());
        EXPECT_EQ(page->GetResolutionList().GetSelectEntryPos(), c.listPos);
        EXPECT_EQ(page->GetWidthField().GetValue(FieldUnit::MM), c.shownW);
        EXPECT_EQ(page->GetHeightField().GetValue(FieldUnit::MM), c.shownH);
        EXPECT_EQ(page->GetWidthField().IsEnabled(), c.fieldsEnabled);
        EXPECT_EQ(page->GetPositionCtl().GetActualRP(), c.position);
    }
}

TEST_F(Print, TypedSizeKeepsItsRatioAndIsStored)
{
    doc = OpenPicture(Ramp(300, 150));
    ZimPrintOptDlg dlg(nullptr, Options(100, 50, 0), Size(300, 150));
    ZimPrintOptPage* page = dlg.GetPage();
    page->Reset(dlg.GetInputItemSet());
    EXPECT_TRUE(page->GetWidthField().IsEnabled());
    page->GetKeepRatio().Check(true);
    page->GetWidthField().SetValue(160, FieldUnit::MM);
    // Called by hand as the width handler. With the ratio kept, the height follows the 300:150
    // picture: 160 x 150 / 300 = 80.
    page->ChangeWidthHdl(&page->GetWidthField());
    EXPECT_EQ(page->GetHeightField().GetValue(FieldUnit::MM), 80);

    // Confirmed through the command: user size in 1/100 mm, resolution 0.
    InteractionSink::Set(std::make_unique<PrintOptionsSink>());
    Execute(SID_ZIM_PRINT_OPTIONS);
    EXPECT_EQ(doc->GetDocument()->GetDefaults()->nPrintResolution, 0);
    // The sink's 150 x 100 mm, kept in hundredths of a millimetre.
    EXPECT_EQ(doc->GetDocument()->GetPrintSize100(), Size(15000, 10000));
}

// Page and sizes are in hundredths of a millimetre. Position 4 centres the picture: (20000 -
// 10160) / 2 = 4920 and (28000 - 5080) / 2 = 11460. Position 8 puts it in the bottom right corner,
// and 42 yields the origin. The size -1 x -1 fits the 2:1 picture to the page width, 20000 x
// 10000, at (28000 - 10000) / 2 = 9000.
TEST_F(Print, PlacementOnThePage)
{
    const Size page(20000, 28000);
    const struct {
        Size size;
        uint32_t position;
        Rectangle expected;
    } cases[] = {
        {Size(10160, 5080), 4, Rectangle(Point(4920, 11460), Size(10160, 5080))},
        {Size(10160, 5080), 8, Rectangle(Point(9840, 22920), Size(10160, 5080))},
        {Size(10160, 5080), 42, Rectangle(Point(0, 0), Size(10160, 5080))},
        {Size(-1, -1), 4, Rectangle(Point(0, 9000), Size(20000, 10000))}, // fit, 2:1
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZimDrawViewShell::PrintPlacement(page, c.size, Size(300, 150), c.position),
                  c.expected)
            << c.position;
}

TEST_F(Print, FitToPagePrintsThePictureIntoAPdf)
{
    doc = OpenPicture(Ramp(300, 150));
    ZimDrawViewShell* view = ViewOf(doc);
    // 9999 selects fitting to the page, as in OptionTable, and position 4 centres the result, so
    // the picture spans the width with paper above and below.
    doc->GetDocument()->GetDefaults()->nPrintResolution = 9999;
    doc->GetDocument()->GetDefaults()->nPrintPosition = 4;
    const std::string pdf = Tmp("picture.pdf");
    view->GetPrinter(true)->SetOutputFileName(String(pdf));
    ZfxProgress progress(doc, String("print"), 1);
    view->Print(progress, nullptr);

    // pdfimages lists one 300 x 150 picture.
    const qk::test::ProgramResult list = qk::test::RunProgram({"pdfimages", "-list", pdf});
    ASSERT_EQ(list.exitCode, 0) << list.error;
    EXPECT_NE(list.output.find("   300   150 "), std::string::npos) << list.output;

    // Rendered at 10 dpi the picture fills the width and sits in the middle.
    const std::string png = Tmp("page");
    ASSERT_EQ(
        qk::test::RunProgram({"pdftoppm", "-r", "10", "-png", "-singlefile", pdf, png}).exitCode,
        0);
    QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    const int cx = page.width() / 2;
    EXPECT_EQ(page.pixelColor(cx, 3).rgb() & 0xFFFFFF, 0xFFFFFFu);                 // above: paper
    EXPECT_NE(page.pixelColor(cx, page.height() / 2).rgb() & 0xFFFFFF, 0xFFFFFFu); // picture
    page.save(QString::fromStdString(std::string(QK_TEST_BIN_DIR) + "/zim_print_fit.png"));
}

} // namespace
} // namespace zim::test
