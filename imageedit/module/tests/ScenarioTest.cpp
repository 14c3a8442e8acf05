// The editor as a user drives it: a picture zoomed to 400 % in four panes,
// a selection copied into a new document, a rectangle and an airbrush
// stroke, undo and redo, the status bar, and a PDF print fitted to the
// page. Screenshots of the frame are left in the build folder
// (zim_scenario_*.png).
#include "imageedit/module/tests/ZimViewFixture.h"

#include "imageedit/module/ZimDefaults.h"

#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxProgress.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/framework/visual/ZfxStatusBar.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Splitter.h"

#include <QWidget>

namespace zim::test {
namespace {

using namespace qk;

class Scenario : public ZimViewFixture {
protected:
    void Shot(const char* name)
    {
        Pump();
        QWidget* w = frame->GetFrame() ? frame->GetFrame() : frame->GetQWidget();
        w->grab().save(QString::fromStdString(std::string(QK_TEST_BIN_DIR) + "/zim_scenario_" +
                                              name + ".png"));
    }
    String Text(uint16_t slot)
    {
        std::unique_ptr<ZfxPoolItem> item;
        Dispatcher().QueryState(slot, &item);
        const auto* s = ZfxItemCast<ZfxStringItem>(item.get());
        return s ? s->GetValue() : String();
    }
};

TEST_F(Scenario, ZoomSplitSelectCopyPastePaintUndoPrint)
{
    QImage photo(160, 120, QImage::Format_RGB888);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 119, ((x / 20 + y / 20) % 2) * 200));
    ZimDrawDocShell* doc = OpenPicture(photo);
    ZimDrawViewShell* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    view->SetZoom(400);
    view->GetVSplitter().EndSplit(view->GetVSplitter().GetDragRectPixel().top + 200);
    view->GetHSplitter().EndSplit(view->GetHSplitter().GetDragRectPixel().left + 300);
    ASSERT_TRUE(view->IsSplitHorz() && view->IsSplitVert());
    EXPECT_EQ(view->GetZimWindow(1, 1)->GetZoom(), 400);

    // A selection in the upper left pane, shown in all four.
    ZimWindow* pane = view->GetZimWindow(0, 0);
    const Point a = pane->LogicToPixel(Point(10, 10));
    const Point b = pane->LogicToPixel(Point(49, 29));
    Drag(pane, a, b);
    EXPECT_EQ(view->GetView()->GetMarkRect(), Rectangle(10, 10, 49, 29));
    EXPECT_EQ(Text(SID_ZIM_PICTURE_SIZE), String("160 x 120 Pixel"));
    EXPECT_EQ(Text(SID_ZIM_DEPTH), String("24 Bit"));
    EXPECT_EQ(Text(SID_ZIM_MEMORY_SIZE), String("56 KB "));
    EXPECT_EQ(Text(SID_ZIM_SELECTION_SIZE), String("40 x 20 Pixel"));
    Shot("split");

    Execute(SID_ZIM_COPY);
    Execute(SID_ZIM_PASTE); // the module's paste: a new document with the bitmap
    Pump();
    QImage white(120, 90, QImage::Format_RGB888);
    white.fill(Qt::white);
    ZimDrawDocShell* second = OpenPicture(white);
    ZimDrawViewShell* secondView = ViewOf(second);
    Execute(SID_ZIM_PASTE);
    EXPECT_EQ(secondView->GetView()->GetImageSize(), Size(40, 20));
    secondView->SetZoom(400);

    // A rectangle, then an airbrush stroke.
    ZimWindow* p2 = secondView->GetZimWindow();
    Execute(SID_ZIM_PAINT_RECT);
    Drag(p2, p2->LogicToPixel(Point(2, 2)), p2->LogicToPixel(Point(20, 12)));
    Pump();
    const QRgb rectPixel = PicturePixel(second, 10, 7);
    EXPECT_NE(rectPixel, PicturePixel(doc, 20, 17)); // painted over the pasted part
    Execute(SID_ZIM_PAINT_AIR);
    Press(p2, p2->LogicToPixel(Point(30, 10)));
    Move(p2, p2->LogicToPixel(Point(34, 12)));
    Release(p2, p2->LogicToPixel(Point(34, 12)));
    Pump();
    Shot("paint");

    // Undo takes the airbrush stroke back, redo brings it again.
    const Graphic painted = secondView->GetGraphic();
    ASSERT_TRUE(second->GetUndoManager()->Undo());
    EXPECT_FALSE(secondView->GetGraphic() == painted);
    EXPECT_EQ(PicturePixel(second, 10, 7), rectPixel);
    ASSERT_TRUE(second->GetUndoManager()->Redo());
    EXPECT_TRUE(secondView->GetGraphic() == painted);
    EXPECT_TRUE(second->IsModified());

    // Printed fitted to the page: poppler finds the picture.
    second->GetDocument()->GetDefaults()->nPrintResolution = 9999;
    const std::string pdf = std::string(QK_TEST_BIN_DIR) + "/zim_scenario.pdf";
    secondView->GetPrinter(true)->SetOutputFileName(String(pdf));
    ZfxProgress progress(second, String("print"), 1);
    secondView->Print(progress, nullptr);
    const qk::test::ProgramResult list = qk::test::RunProgram({"pdfimages", "-list", pdf});
    ASSERT_EQ(list.exitCode, 0) << list.error;
    EXPECT_NE(list.output.find("    40    20 "), std::string::npos) << list.output;
    const std::string png = std::string(QK_TEST_BIN_DIR) + "/zim_scenario_print";
    EXPECT_EQ(
        qk::test::RunProgram({"pdftoppm", "-r", "20", "-png", "-singlefile", pdf, png}).exitCode,
        0);
}

} // namespace
} // namespace zim::test
