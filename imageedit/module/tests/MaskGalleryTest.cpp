// The bitmap-mask window fed by the pipette and run through its slots, the
// gallery's insert command, the file-information dialog; screenshots of the
// three windows are left in the build folder.
#include "imageedit/module/tests/ZimViewFixture.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimUndoAction.h"

#include "platform/framework/GalleryTheme.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/framework/visual/GalleryExplorer.h"
#include "platform/framework/visual/QkxBmpMaskChildWindow.h"
#include "platform/framework/visual/QkxBmpMaskWindow.h"
#include "platform/framework/visual/ZfxFileInfoDialog.h"
#include "platform/tools/testing/TempDir.h"

#include <QWidget>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace qk;

namespace zim::test {
namespace {

// Helpers shared by the three tests below: Halves builds a two-colour picture, PaneAt finds where
// a picture pixel appears on screen, Shot saves a screenshot, and Pipette switches the pipette
// slot on or off.
class MaskGallery : public ZimViewFixture {
protected:
    // Left half red, right half blue.
    static QImage Halves(int w, int h)
    {
        // Format_RGB888 has no alpha channel, so the picture starts fully opaque. The alpha checks
        // after the mask command and after its undo compare against this.
        QImage img(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, x < w / 2 ? qRgb(250, 4, 0) : qRgb(0, 0, 255));
        return img;
    }
    // The pane pixel that shows picture pixel `p`.
    static Point PaneAt(ZimWindow* pane, Point p)
    {
        // The search tries every pane pixel in row order and returns the first one whose
        // ScreenToImage gives p. This stays cheap only because the test pictures are small.
        const Size size = pane->GetOutputSizePixel();
        for (long y = 0; y < size.height; ++y)
            for (long x = 0; x < size.width; ++x)
                if (pane->ScreenToImage(Point(x, y)) == p)
                    return {x, y};
        // When nothing maps to p, the test is marked failed but carries on with the point (0, 0).
        ADD_FAILURE() << "picture pixel not shown";
        return {};
    }
    static void Shot(QWidget* w, const char* name)
    {
        // The widget is shown before the grab so that it is painted as it would appear on screen.
        w->show();
        const QImage shot = w->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // The image goes into QK_TEST_BIN_DIR under the given name. The result of save is not
        // checked; only a non-null grab is required.
        shot.save(QString::fromStdString(std::string(QK_TEST_BIN_DIR) + "/" + name));
    }
    void Pipette(bool on)
    {
        // The bool item carries the wanted state. The synchronous API call mode lets the test read
        // ZimDrawViewShell::bPipette as soon as Execute returns.
        const ZfxBoolItem item(SID_ZIM_BMPMASK_PIPETTE, on);
        Dispatcher().Execute(SID_ZIM_BMPMASK_PIPETTE, ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API,
                             {&item});
    }
};

TEST_F(MaskGallery, PipettePicksAColourAndTheMaskCommandMakesItTransparentWithAnUndoStep)
{
    ZimDrawDocShell* doc = OpenPicture(Halves(20, 10));
    ZimDrawViewShell* view = ViewOf(doc);
    // Before the child window is switched on, the view has no mask window.
    EXPECT_EQ(view->GetBmpMaskWindow(), nullptr);
    frame->SetChildWindow(QkxBmpMaskChildWindow::GetChildWindowId(), true);
    // Pump lets the frame create the child window before the view is asked for it.
    Pump();
    QkxBmpMaskWindow* mask = view->GetBmpMaskWindow();
    ASSERT_NE(mask, nullptr);
    // The window asked for the document's colour table through the state.
    Dispatcher().QueryState(SID_ZIM_BMPMASK_EXEC);
    // Querying the EXEC state serves the window's request for the colour table, so the request
    // flag reads false afterwards.
    EXPECT_FALSE(mask->IsColorTableRequested());

    ZimWindow* pane = view->GetActiveWindow();
    const Point red = PaneAt(pane, Point(3, 4));
    const Point blue = PaneAt(pane, Point(15, 4));
    // The pipette is still off, so the move leaves the colour at its initial white.
    Move(pane, blue, 0); // pipette off: nothing is fed
    EXPECT_EQ(mask->GetPipetteColor(), COL_WHITE);

    // The window's own pipette flag and the slot must both be on before moves feed colours into
    // the window.
    mask->SetPipette(true);
    Pipette(true);
    EXPECT_TRUE(ZimDrawViewShell::bPipette);
    // Each move feeds in the colour under the cursor, so the window always holds the colour of the
    // last pixel passed: blue, then red.
    Move(pane, blue, 0);
    EXPECT_EQ(mask->GetPipetteColor(), Color(0, 0, 255));
    Move(pane, red, 0);
    EXPECT_EQ(mask->GetPipetteColor(), Color(250, 4, 0));
    // The click commits the current colour (red) into row 0 as a to-transparent row and switches
    // the pipette off in both places.
    Press(pane, red);
    Release(pane, red);
    EXPECT_FALSE(ZimDrawViewShell::bPipette) << "a click ends the pipette";
    EXPECT_FALSE(mask->IsPipetteOn());
    const QkxBmpMaskWindow::Row row = mask->GetRow(0);
    EXPECT_TRUE(row.on);
    EXPECT_EQ(row.source, Color(250, 4, 0));
    EXPECT_TRUE(row.toTransparent);

    // EXEC applies the rows to the document. Red pixels drop below half alpha while blue pixels
    // stay at 255.
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_BMPMASK_EXEC));
    QImage picture = doc->GetDocument()->GetGraphic().GetImage();
    EXPECT_LT(qAlpha(picture.pixel(3, 4)), 128);
    EXPECT_EQ(qAlpha(picture.pixel(15, 4)), 255);
    ZfxUndoManager* undo = doc->GetUndoManager();
    // The command records one undo step named "Bitmap mask". Undoing it brings back the opaque
    // red.
    ASSERT_EQ(undo->GetUndoActionCount(), 1);
    EXPECT_EQ(undo->GetUndoActionComment(), "Bitmap mask");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(undo->Undo());
    picture = doc->GetDocument()->GetGraphic().GetImage();
    EXPECT_EQ(qAlpha(picture.pixel(3, 4)), 255);

    // Transparent parts filled with white, red (within 10 %) replaced by
    // a colour of the table.
    mask->SetRow(0, {true, Color(255, 0, 0), 10, false, COL_BLACK});
    mask->SetTransparentRow(true, COL_WHITE);
    // Mask is called directly on the graphic here, not through the EXEC slot.
    const Graphic masked = mask->Mask(doc->GetDocument()->GetGraphic());
    // The colour (250, 4, 0) lies within 10 % of (255, 0, 0), so it becomes black (0). Blue
    // matches no row and stays 0x0000FF. The & 0xFFFFFF drops the alpha byte before comparing.
    EXPECT_EQ(masked.GetImage().pixel(3, 4) & 0xFFFFFFu, 0u);
    EXPECT_EQ(masked.GetImage().pixel(15, 4) & 0xFFFFFFu, 0x0000FFu);
    // At 0 %, (250, 4, 0) does not equal (255, 0, 0), so the pixel keeps its value 0xFA0400.
    mask->SetRow(0, {true, Color(255, 0, 0), 0, false, COL_BLACK});
    EXPECT_EQ(mask->Mask(doc->GetDocument()->GetGraphic()).GetImage().pixel(3, 4) & 0xFFFFFFu,
              0xFA0400u)
        << "0 % matches the exact colour only";
    // Row 1 and the pipette colour are set only so that the screenshot shows filled rows.
    mask->SetRow(1, {true, Color(250, 4, 0), 0, true, COL_WHITE});
    mask->SetPipetteColor(Color(0, 0, 255));
    Shot(mask->GetQWidget(), "zim_bmpmask.png");

    // Once the child window is closed, the pipette slot and the mouse events have no window to
    // feed. EXEC then adds no undo step.
    frame->SetChildWindow(QkxBmpMaskChildWindow::GetChildWindowId(), false);
    Pump();
    Pipette(true);
    Move(pane, blue, 0); // the window is gone: nothing to feed
    Press(pane, blue);
    Release(pane, blue);
    EXPECT_EQ(view->GetBmpMaskWindow(), nullptr);
    const uint16_t before = undo->GetUndoActionCount();
    Dispatcher().Execute(SID_ZIM_BMPMASK_EXEC);
    EXPECT_EQ(undo->GetUndoActionCount(), before);
    // bPipette is static, so it is switched back off here rather than left on for later tests.
    Pipette(false);
}

TEST_F(MaskGallery, GalleryPictureReplacesTheDocumentsPictureOnInsert)
{
    // The temporary folder holds two readable PNGs and two gallery files; the explorer below reads
    // it.
    const qk::test::TempDir dir;
    ASSERT_TRUE(Halves(7, 5).save(QString::fromStdString(dir / "rose.png"), "PNG"));
    ASSERT_TRUE(Halves(9, 3).save(QString::fromStdString(dir / "tulip.png"), "PNG"));
    GalleryTheme flowers;
    flowers.SetName("Flowers");
    flowers.AddEntry("rose.png", "Rose");
    flowers.AddEntry(String(dir / "tulip.png"));
    flowers.AddEntry("missing.png", "Gone");
    ASSERT_TRUE(flowers.Save(String(dir / "flowers.gallery")));
    GalleryTheme empty;
    empty.SetName("Empty");
    // The empty theme is saved as well, so the explorer sees two themes.
    ASSERT_TRUE(empty.Save(String(dir / "empty.gallery")));

    ZimDrawDocShell* doc = OpenPicture(Ramp(16, 8));
    // One undo step is added beforehand, so the count of 0 after the insert shows that the steps
    // were cleared.
    doc->GetUndoManager()->AddUndoAction(
        std::make_unique<ZimUndoAction>(doc, String("step"), Graphic(Ramp(2, 2)), 0));
    GalleryExplorer explorer(nullptr, String(dir.Path()));
    ASSERT_EQ(explorer.GetThemeCount(), 2u);
    // No content is current until a theme and an entry are selected.
    EXPECT_FALSE(ZfxExplorer::GetCurrentContent());
    // Themes are ordered by file name ("empty" before "flowers"), so index 1 is Flowers.
    explorer.SelectTheme(1); // sorted by file name: empty, flowers
    ASSERT_NE(explorer.GetTheme(), nullptr);
    EXPECT_EQ(explorer.GetTheme()->GetName(), "Flowers");
    EXPECT_EQ(explorer.GetTheme()->GetEntry(1)->title, "tulip.png");

    // Without the insert flag the command does nothing.
    explorer.SelectEntry(0);
    // A flag value of 0 lacks GALLERY_INSERT, so the command leaves the 16 x 8 picture as it is.
    const ZfxUInt32Item noInsert(SID_ZIM_GALLERY, 0);
    Dispatcher().Execute(SID_ZIM_GALLERY, ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API, {&noInsert});
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(16, 8));

    // Insert replaces the picture with the 7 x 5 rose and drops every undo step.
    explorer.Insert();
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(7, 5));
    EXPECT_EQ(doc->GetUndoManager()->GetUndoActionCount(), 0) << "undo steps cleared";
    explorer.SelectEntry(1);
    Shot(explorer.GetQWidget(), "zim_gallery.png");
    explorer.Insert();
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(9, 3));

    // A picture that cannot be read leaves the document alone.
    explorer.SelectEntry(2);
    // Entry 2 points at a file that does not exist, so the command runs but the picture stays 9 x
    // 3.
    const ZfxUInt32Item insert(SID_ZIM_GALLERY, GalleryExplorer::GALLERY_INSERT);
    Dispatcher().Execute(SID_ZIM_GALLERY, ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API, {&insert});
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(9, 3));
}

TEST_F(MaskGallery, FileInformationShowsTheFileAndChangesItsWriteProtection)
{
    const qk::test::TempDir dir;
    const std::string file = dir / "holiday.png";
    ASSERT_TRUE(Halves(300, 200).save(QString::fromStdString(file), "PNG"));
    // The stat result gives the real byte count, which SizeText must turn into the same text the
    // SIZE field shows.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);

    // The third argument is false here, so the dialog may change the file. The dialog built with
    // true further down only shows it.
    ZfxFileInfoDialog dialog(nullptr, file, false);
    EXPECT_TRUE(dialog.IsFileKnown());
    EXPECT_EQ(dialog.GetFieldText(ZfxFileInfoDialog::NAME), "holiday.png");
    EXPECT_EQ(dialog.GetFieldText(ZfxFileInfoDialog::FOLDER), dir.Path());
    EXPECT_EQ(dialog.GetFieldText(ZfxFileInfoDialog::TYPE), "PNG image");
    EXPECT_EQ(dialog.GetFieldText(ZfxFileInfoDialog::SIZE),
              ZfxFileInfoDialog::SizeText(uint64_t(st.st_size)));
    EXPECT_FALSE(dialog.GetFieldText(ZfxFileInfoDialog::MODIFIED).empty());
    EXPECT_FALSE(dialog.IsWriteProtected());
    // When GetFrame returns null, the dialog's own widget is captured instead.
    Shot(dialog.GetFrame() ? dialog.GetFrame() : dialog.GetQWidget(), "zfx_fileinfo.png");

    // Apply with protection on clears all three write bits (user, group, others). Apply with
    // protection off gives the user write bit back.
    dialog.SetWriteProtected(true);
    ASSERT_TRUE(dialog.Apply());
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);
    dialog.SetWriteProtected(false);
    ASSERT_TRUE(dialog.Apply());
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);

    // The cases show the size text rules. Below 1024 bytes only bytes are shown, with "byte" for
    // 1. Thousands take commas. 1,234 bytes shows as 1.2 KB, and 5 << 20 = 5,242,880 bytes shows
    // as 5.0 MB, both followed by the exact count.
    for (const auto& [bytes, text] :
         std::vector<std::pair<uint64_t, std::string>>{{1, "1 byte"},
                                                       {1023, "1,023 bytes"},
                                                       {1234, "1.2 KB (1,234 bytes)"},
                                                       {5u << 20, "5.0 MB (5,242,880 bytes)"}})
        EXPECT_EQ(ZfxFileInfoDialog::SizeText(bytes), text);

    // A shown-only dialog changes nothing; a missing file shows its name.
    ZfxFileInfoDialog shown(nullptr, file, true);
    // In the show-only dialog Apply still reports success, but the file's user write bit stays
    // set.
    shown.SetWriteProtected(true);
    EXPECT_TRUE(shown.Apply());
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    // For a file that does not exist, IsFileKnown is false, yet the name field still shows the
    // file name.
    ZfxFileInfoDialog missing(nullptr, dir / "none.png", false);
    EXPECT_FALSE(missing.IsFileKnown());
    EXPECT_EQ(missing.GetFieldText(ZfxFileInfoDialog::NAME), "none.png");
}

} // namespace
} // namespace zim::test
