// The effect commands through the dispatcher on a small picture: each
// command's pixels equal the engine's own operation with the same
// arguments, with its undo text, repeat command and depth class; relief
// and poster complete from the event loop; the dialog commands take the
// values set in their dialogs; a macro of several commands and a final
// undo. Screenshots of the dialogs are left in the build folder.
#include "imageedit/module/tests/ZimViewFixture.h"

#include "imageedit/module/ZimAgeDlg.h"
#include "imageedit/module/ZimContrastDlg.h"
#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimFuPaint.h"
#include "imageedit/module/ZimFuRelief.h"
#include "imageedit/module/ZimGammaDlg.h"
#include "imageedit/module/ZimGrayDlg.h"
#include "imageedit/module/ZimMosaicDlg.h"
#include "imageedit/module/ZimPosterDlg.h"
#include "imageedit/module/ZimReliefDlg.h"
#include "imageedit/module/ZimResId.h"
#include "imageedit/module/ZimRgbDlg.h"
#include "imageedit/module/ZimRotateDlg.h"
#include "imageedit/module/ZimSharpnessDlg.h"
#include "imageedit/module/ZimSizeDlg.h"
#include "imageedit/module/ZimSolarDlg.h"
#include "imageedit/module/ZimTileDlg.h"
#include "imageedit/module/ZimUndoAction.h"

#include "platform/framework/QkxZoomItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/framework/visual/MetricField.h"
#include "platform/framework/visual/QkxZoomDialog.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpinField.h"

#include <QWidget>

#include <functional>

namespace zim::test {
namespace {

using namespace qk;

// Replaces the dialogs during a test: each dialog goes to onDialog, or is cancelled when none is
// set; message boxes answer no and file and print dialogs report false.
class DialogSink : public InteractionSink {
public:
    // Set per test to fill in and accept a dialog; setting it back to null makes every later
    // dialog return RET_CANCEL, which the cancel checks rely on.
    std::function<short(Dialog&)> onDialog;
    short ExecuteDialog(Dialog& d) override
    {
        // Counted before the callback runs, so cancelled dialogs count too; tests compare the
        // count before and after one command to see that exactly one dialog, or none, was shown.
        ++dialogs;
        return onDialog ? onDialog(d) : RET_CANCEL;
    }
    short ExecuteMessBox(MessBox&) override { return RET_NO; }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    int dialogs = 0;
};

// The engine's operation on a copy of the picture, as the command should run it.
using EngineOp = std::function<bool(QkImage&)>;

// Each test opens the mixed-colour picture, runs a command through the dispatcher, and compares
// the result with the same engine call made on a copy taken beforehand.
class Effects : public ZimViewFixture {
protected:
    void SetUp() override
    {
        ZimViewFixture::SetUp();
        auto s = std::make_unique<DialogSink>();
        // The raw pointer is kept before the unique_ptr is moved into InteractionSink::Set, which
        // then owns the sink; tests use the pointer only while that sink is installed.
        dialogSink = s.get();
        InteractionSink::Set(std::move(s));
    }
    // A 16 x 12 picture of mixed colours.
    static QImage Fixture()
    {
        // Red is x * 16 and green y * 21, both within 0..255 without masking (at most 240 and
        // 231); blue is masked, e.g. x = 15, y = 11 gives 1155 & 0xFF = 131.
        QImage img(16, 12, QImage::Format_RGB888);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                img.setPixel(x, y, qRgb(x * 16, y * 21, (x * y * 7) & 0xFF));
        return img;
    }
    ZimDrawViewShell* Open(const Rectangle& mark = Rectangle())
    {
        // Each call opens a new document and overwrites doc, so every case starts with an empty
        // undo list and an unchanged picture.
        doc = OpenPicture(Fixture());
        ZimDrawViewShell* view = ViewOf(doc);
        // The unmarked cases pass the default Rectangle(); the marked ones pass MARK, the same
        // rectangle their engine call receives.
        view->GetView()->SetMarkRect(mark);
        return view;
    }
    QkImage& Image() const { return *doc->GetDocument()->GetImage(); }
    // A copy of the document's picture as the engine holds it now.
    std::unique_ptr<QkImage> Copy() const
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void; an invalid copy still fails the test.
        auto copy = std::make_unique<QkImage>(Image().GetOutBitmap(), 256, 0, nullptr);
        EXPECT_TRUE(copy->IsValid() && copy->CreateOutBitmap(256, 0, nullptr));
        return copy;
    }
    static QImage Pixels(const QkImage& image)
    {
        // Both sides go through the same conversion to RGB888, so pixels compare equal whatever
        // depth or palette the engine keeps; palette and depth are checked separately.
        return qk::Bitmap(image.GetOutBitmap()).GetImage().convertToFormat(QImage::Format_RGB888);
    }
    ZfxUndoManager& Undo() const { return *doc->GetUndoManager(); }
    const ZimUndoAction* LastStep() const
    {
        // dynamic_cast yields null when the step is not a ZimUndoAction; callers dereference the
        // result only after asserting that a step exists.
        return dynamic_cast<const ZimUndoAction*>(Undo().GetUndoAction(0));
    }
    static std::string Shot(const std::string& name)
    {
        // For example "zoom" gives QK_TEST_BIN_DIR/zim_effect_zoom.png.
        return std::string(QK_TEST_BIN_DIR) + "/zim_effect_" + name + ".png";
    }
    static void SaveShot(Window& w, const std::string& name)
    {
        // A dialog with a frame is grabbed through the frame; the widget is shown for the grab and
        // hidden again.
        QWidget* widget = w.GetFrame() ? w.GetFrame() : w.GetQWidget();
        widget->show();
        widget->grab().save(QString::fromStdString(Shot(name)));
        widget->hide();
    }

    // Owned by InteractionSink; only borrowed here to set callbacks and read the count.
    DialogSink* dialogSink = nullptr;
    // Replaced by every Open or OpenPicture; nulled once the document is closed.
    ZimDrawDocShell* doc = nullptr;
};

// Shared by the view's mark and the engine calls of the marked cases, so both work on the same
// region.
const Rectangle MARK(2, 3, 9, 8);

// One command run without a dialog: marked selects whether Open sets MARK, op is the expected
// engine call, undoText the resource of the undo comment, repeatable whether the step repeats slot
// (otherwise its repeat slot is 0), depth the colour depth expected afterwards.
struct DirectCase {
    const char* name;
    uint16_t slot;
    bool marked;
    EngineOp op;
    uint16_t undoText;
    bool repeatable;
    ZimDepthType depth;
};

// Defaults: steps of 10, grey levels 256, solarize 10 % (flag 0), ageing
// 10, rotation 45 degrees left, mosaic and tiles 4 x 4, sharpen level 1.
const DirectCase DIRECT_CASES[] = {
    {"mirror_horz", SID_ZIM_MIRROR_HORZ, false, [](QkImage& i) { return i.Mirror(1, nullptr); },
     STR_UNDO_MIRROR_HORZ, true, ZIM_DEPTH_TRUECOLOR},
    {"mirror_vert_mark", SID_ZIM_MIRROR_VERT, true,
     [](QkImage& i) { return i.Mirror(0, MARK, nullptr); }, STR_UNDO_MIRROR_VERT, true,
     ZIM_DEPTH_TRUECOLOR},
    {"rotate_right", SID_ZIM_ROTATE_RIGHT, false,
     [](QkImage& i) { return i.Rotate(-90.0f, COL_WHITE, nullptr); }, STR_UNDO_ROTATE_RIGHT, true,
     ZIM_DEPTH_TRUECOLOR},
    {"rotate_left", SID_ZIM_ROTATE_LEFT, false,
     [](QkImage& i) { return i.Rotate(90.0f, COL_WHITE, nullptr); }, STR_UNDO_ROTATE_LEFT, true,
     ZIM_DEPTH_TRUECOLOR},
    {"rotate_user", SID_ZIM_ROTATE_BY_USER, false,
     [](QkImage& i) { return i.Rotate(45.0f, COL_WHITE, nullptr); }, STR_UNDO_ROTATE, true,
     ZIM_DEPTH_TRUECOLOR},
    {"crop", SID_ZIM_CROP, true,
     [](QkImage& i) { return i.Crop(MARK.TopLeft(), MARK.GetSize(), nullptr); }, STR_UNDO_CROP,
     false, ZIM_DEPTH_TRUECOLOR},
    {"more_red", SID_ZIM_MORE_RED, false, [](QkImage& i) { return i.AdjustRGB(10, 0, 0, nullptr); },
     STR_UNDO_MORE_RED, true, ZIM_DEPTH_TRUECOLOR},
    {"less_blue_mark", SID_ZIM_LESS_BLUE, true,
     [](QkImage& i) { return i.AdjustRGB(0, 0, -10, MARK, nullptr); }, STR_UNDO_LESS_BLUE, true,
     ZIM_DEPTH_TRUECOLOR},
    {"more_brightness", SID_ZIM_MORE_BRIGHTNESS, false,
     [](QkImage& i) { return i.AdjustLuminance(10, nullptr); }, STR_UNDO_MORE_BRIGHTNESS, true,
     ZIM_DEPTH_TRUECOLOR},
    {"less_contrast_mark", SID_ZIM_LESS_CONTRAST, true,
     [](QkImage& i) { return i.EnhanceContrast(-10, MARK, nullptr); }, STR_UNDO_LESS_CONTRAST, true,
     ZIM_DEPTH_TRUECOLOR},
    {"invert", SID_ZIM_INVERT, false, [](QkImage& i) { return i.Invert(nullptr); }, STR_UNDO_INVERT,
     true, ZIM_DEPTH_TRUECOLOR},
    {"black_white", SID_ZIM_BLACKWHITE_DIRECT, false,
     [](QkImage& i) { return i.DitherRGBToMono(nullptr); }, STR_UNDO_BLACKWHITE, false,
     ZIM_DEPTH_MONO},
    {"black_item", SID_ZIM_BLACK_ITEM, false, [](QkImage& i) { return i.DitherRGBToMono(nullptr); },
     STR_UNDO_BLACKWHITE, false, ZIM_DEPTH_MONO},
    // Grey levels leave no palette: the data stays true colour.
    {"grays_direct", SID_ZIM_GRAYSCALES_DIRECT, false,
     [](QkImage& i) { return i.Grayscale(256, nullptr); }, STR_UNDO_GRAYSCALES, false,
     ZIM_DEPTH_TRUECOLOR},
    {"solarize_direct", SID_ZIM_SOLARIZATION_DIRECT, false,
     [](QkImage& i) { return i.Solarize(10, 1, nullptr); }, STR_UNDO_SOLARIZE, true,
     ZIM_DEPTH_TRUECOLOR},
    {"age_direct_mark", SID_ZIM_AGE_DIRECT, true,
     [](QkImage& i) { return i.Sepia(10, 1, MARK, nullptr); }, STR_UNDO_AGE, true,
     ZIM_DEPTH_TRUECOLOR},
    {"set16", SID_ZIM_SET16_COLORS, false, [](QkImage& i) { return i.DitherRGBTo16(nullptr); },
     STR_UNDO_16_COLORS, false, ZIM_DEPTH_16},
    {"set16_grays", SID_ZIM_SET16_GRAYS, false,
     [](QkImage& i) { return i.DitherRGBTo16Gray(nullptr); }, STR_UNDO_16_GRAYS, false,
     ZIM_DEPTH_16},
    {"set256", SID_ZIM_SET256_COLORS, false, [](QkImage& i) { return i.DitherRGBTo256(nullptr); },
     STR_UNDO_256_COLORS, false, ZIM_DEPTH_256},
    {"set256_grays", SID_ZIM_SET256_GRAYS, false,
     [](QkImage& i) { return i.Grayscale(256, nullptr); }, STR_UNDO_256_GRAYS, false,
     ZIM_DEPTH_TRUECOLOR},
    {"charcoal", SID_ZIM_CHARCOAL, false,
     [](QkImage& i) { return i.Charcoal(Rectangle(), nullptr); }, STR_UNDO_CHARCOAL, true,
     ZIM_DEPTH_256},
    {"charcoal_mark", SID_ZIM_CHARCOAL, true, [](QkImage& i) { return i.Charcoal(MARK, nullptr); },
     STR_UNDO_CHARCOAL, true, ZIM_DEPTH_TRUECOLOR},
    {"mosaic_direct", SID_ZIM_MOSAIC_DIRECT, false,
     [](QkImage& i) { return i.Mosaic(Size(4, 4), Rectangle(), nullptr); }, STR_UNDO_MOSAIC, true,
     ZIM_DEPTH_TRUECOLOR},
    {"tile_direct_mark", SID_ZIM_TILE_DIRECT, true,
     [](QkImage& i) { return i.Pixellize(Size(4, 4), MARK, nullptr); }, STR_UNDO_TILE, false,
     ZIM_DEPTH_TRUECOLOR},
    {"sharpen_direct", SID_ZIM_DEFINITION_DIRECT, false,
     [](QkImage& i) { return i.Sharpen(13, Rectangle(), nullptr); }, STR_UNDO_SHARPEN, true,
     ZIM_DEPTH_TRUECOLOR},
    {"smooth", SID_ZIM_SMOOTH, false, [](QkImage& i) { return i.Smooth(1, Rectangle(), nullptr); },
     STR_UNDO_SMOOTH, true, ZIM_DEPTH_TRUECOLOR},
    {"smooth_direct_mark", SID_ZIM_SMOOTH_DIRECT, true,
     [](QkImage& i) { return i.Smooth(1, MARK, nullptr); }, STR_UNDO_SMOOTH, true,
     ZIM_DEPTH_TRUECOLOR},
    {"remove_noise", SID_ZIM_REMOVE_NOISE, false,
     [](QkImage& i) { return i.RemoveNoise(Rectangle(), nullptr); }, STR_UNDO_REMOVE_NOISE, true,
     ZIM_DEPTH_TRUECOLOR},
};

// Each row runs on its own fresh document, so exactly one undo step and a change counter of 1 are
// expected after the single command.
TEST_F(Effects, DirectCommandsMatchTheEngine)
{
    for (const DirectCase& c : DIRECT_CASES) {
        SCOPED_TRACE(c.name);
        Open(c.marked ? MARK : Rectangle());
        // Taken before the command runs, so the expected result starts from the same pixels as the
        // document.
        std::unique_ptr<QkImage> expected = Copy();
        ASSERT_TRUE(c.op(*expected));
        // Read before the dispatch so the command can be checked to restore whichever tool was
        // current.
        const ZimFuPoor* tool = ViewOf(doc)->GetCurrentFunction();
        ASSERT_TRUE(Dispatcher().Execute(c.slot));
        EXPECT_EQ(Pixels(Image()), Pixels(*expected));
        // The palette size is compared apart from the pixels, since converting both sides to
        // RGB888 hides palette differences.
        EXPECT_EQ(Image().GetPalette().count, expected->GetPalette().count);
        // ASSERT ends the row before LastStep could be null and dereferenced.
        ASSERT_EQ(Undo().GetUndoActionCount(), 1);
        EXPECT_EQ(Undo().GetUndoActionComment(), ZimResId(c.undoText).GetString());
        // Rows that are not repeatable must leave the repeat slot at 0, not merely differ from the
        // command's slot.
        EXPECT_EQ(LastStep()->GetRepeatSlot(), c.repeatable ? c.slot : 0);
        EXPECT_EQ(Image().GetDepth(), c.depth);
        EXPECT_EQ(Image().GetDepthAfter(), c.depth);
        // Every row starts from the RGB888 fixture, so the depth before is true colour even where
        // the depth after is mono, 16 or 256.
        EXPECT_EQ(Image().GetDepthBefore(), ZIM_DEPTH_TRUECOLOR);
        EXPECT_EQ(doc->GetDocument()->GetChangeCounter(), 1u);
        EXPECT_EQ(ViewOf(doc)->GetCurrentFunction(), tool) << "the tool is back";
        // The wait state set while the command runs must be over when the dispatch returns.
        EXPECT_FALSE(Application::IsWait());
    }
}

// A picture with transparency carries a mask; rotating must turn the mask with the picture in one
// undo step, and one undo must restore both.
TEST_F(Effects, GeometryKeepsTheMaskInStepAndUndoTakesBothBack)
{
    QImage withAlpha = Fixture().convertToFormat(QImage::Format_ARGB32);
    // The single transparent pixel is what gives the document the mask the next assertion
    // requires.
    withAlpha.setPixel(0, 0, qRgba(0, 0, 0, 0));
    doc = OpenPicture(withAlpha);
    ASSERT_NE(doc->GetDocument()->GetMask(), nullptr);
    const QImage before = Pixels(Image());
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_ROTATE_RIGHT));
    const QkImage& mask = *doc->GetDocument()->GetMask();
    EXPECT_EQ(mask.GetWidth(), Image().GetWidth());
    // Rotating the 16 x 12 picture by 90 degrees makes it 12 wide; the mask must match.
    EXPECT_EQ(mask.GetWidth(), 12u);
    EXPECT_TRUE(LastStep()->IsMaskStep());
    ASSERT_TRUE(Dispatcher().Execute(ZFX_SID_UNDO));
    EXPECT_EQ(Pixels(Image()), before);
    EXPECT_EQ(doc->GetDocument()->GetMask()->GetWidth(), 16u);
}

// Relief and poster return from the dispatch before the work is done; after Pump runs the event
// loop the result is checked like a direct command.
TEST_F(Effects, ReliefAndPosterCompleteFromTheEventLoop)
{
    struct Case {
        uint16_t slot;
        EngineOp op;
        uint16_t undoText;
        ZimDepthType depth;
    };
    // Relief ends with a grey palette, poster with one of the default 16
    // colours.
    const Case cases[] = {
        {SID_ZIM_RELIEF,
         [](QkImage& i) { return i.Emboss(45, 45, 4, Rectangle(), Link(), nullptr); },
         STR_UNDO_RELIEF, ZIM_DEPTH_256},
        {SID_ZIM_POSTER_DIRECT,
         [](QkImage& i) { return i.Poster(16, Rectangle(), Link(), nullptr); }, STR_UNDO_POSTER,
         ZIM_DEPTH_16},
    };
    for (const Case& c : cases) {
        // The slot number identifies the failing case in the trace.
        SCOPED_TRACE(c.slot);
        Open();
        std::unique_ptr<QkImage> expected = Copy();
        ASSERT_TRUE(c.op(*expected));
        ASSERT_TRUE(Dispatcher().Execute(c.slot));
        EXPECT_EQ(Undo().GetUndoActionCount(), 0) << "nothing recorded before the event";
        // The wait state stays on from the dispatch until the queued completion runs.
        EXPECT_TRUE(Application::IsWait());
        Pump();
        EXPECT_FALSE(Application::IsWait());
        EXPECT_EQ(Pixels(Image()), Pixels(*expected));
        ASSERT_EQ(Undo().GetUndoActionCount(), 1);
        EXPECT_EQ(Undo().GetUndoActionComment(), ZimResId(c.undoText).GetString());
        // Only relief records a repeat slot; the poster step has 0.
        EXPECT_EQ(LastStep()->GetRepeatSlot(), c.slot == SID_ZIM_RELIEF ? c.slot : 0);
        EXPECT_EQ(Image().GetDepth(), c.depth);
        // Only checks that some tool is current after the completion, not which one.
        EXPECT_NE(ViewOf(doc)->GetCurrentFunction(), nullptr);
    }
}

// The queued completion must cope with its target going away: a replaced picture gets no step, and
// in both runs the wait state must be off afterwards.
TEST_F(Effects, PendingCompletionSurvivesAClosedViewOrAReplacedPicture)
{
    // The picture is replaced before the event: no undo step for it.
    Open();
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_POSTER_DIRECT));
    ASSERT_TRUE(doc->ReplaceGraphic(Graphic(Fixture()), false));
    // Counted after ReplaceGraphic, so whatever the replacement records itself is not charged to
    // the pending poster.
    const uint16_t steps = Undo().GetUndoActionCount();
    Pump();
    EXPECT_EQ(Undo().GetUndoActionCount(), steps);
    EXPECT_FALSE(Application::IsWait());

    // The view (and its document) goes before the event.
    Open();
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_RELIEF));
    // The shell is closed before the relief completion runs.
    ASSERT_TRUE(app->CloseDocument(*doc));
    // Nulled so nothing later reaches the closed shell.
    doc = nullptr;
    Pump();
    EXPECT_FALSE(Application::IsWait());
}

TEST_F(Effects, RefusedOperationsLeaveNoStep)
{
    // The neighbourhood filters refuse pictures below 3 x 3.
    QImage tiny(2, 2, QImage::Format_RGB888);
    tiny.fill(Qt::gray);
    doc = OpenPicture(tiny);
    // Every dialog is accepted as it opens, so the dialog commands also reach the engine.
    dialogSink->onDialog = [](Dialog&) -> short { return RET_OK; };
    for (uint16_t slot :
         {SID_ZIM_RELIEF, SID_ZIM_RELIEF_DIALOG, SID_ZIM_DEFINITION, SID_ZIM_SMOOTH}) {
        ASSERT_TRUE(Dispatcher().Execute(slot)) << slot;
        // Pumped after every slot, not only the relief ones, so any queued completion has run
        // before the checks.
        Pump();
        EXPECT_EQ(Undo().GetUndoActionCount(), 0) << slot;
        // A refused operation must not mark the document modified either.
        EXPECT_FALSE(doc->IsModified()) << slot;
        EXPECT_FALSE(Application::IsWait()) << slot;
    }
}

TEST_F(Effects, CommandsNeedAPicture)
{
    // (Before the view's start timer asks for a new picture.)
    ZimDrawDocShell* empty = NewDoc();
    // The new document has no picture yet, which the disabled states below depend on.
    ASSERT_FALSE(empty->GetDocument()->HasValidImage());
    for (uint16_t slot : {SID_ZIM_INVERT, SID_ZIM_RELIEF, SID_ZIM_SCALE, SID_ZIM_ZOOM_IN,
                          SID_ZIM_CHANGE_SIZE, SID_ZIM_PRINT_OPTIONS, SID_ZIM_POSTER})
        EXPECT_EQ(Dispatcher().QueryState(slot), ZFX_ITEM_DISABLED) << slot;
    // Run anyway (a stale binding): nothing happens and the tool stays active.
    ZimDrawViewShell* view = ViewOf(empty);
    // The request goes straight to the view's FuTemporary, so the disabled state the dispatcher
    // reports does not stop it.
    ZfxRequest request(SID_ZIM_INVERT, ZFX_CALLMODE_SYNCHRON, &empty->GetDocument()->GetPool());
    view->FuTemporary(request);
    // With no picture the command does nothing and the permanent tool stays current.
    EXPECT_EQ(view->GetCurrentFunction(), view->GetPermanentFunction());
    EXPECT_FALSE(Application::IsWait());
}

// Zoom commands change the pane's zoom and record no step; the single undo step at the end comes
// from invert alone.
TEST_F(Effects, ZoomCommands)
{
    ZimDrawViewShell* view = Open();
    ZimWindow* pane = view->GetActiveWindow();
    // From 400, zoom in halves to 200.
    view->SetZoom(400);
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_ZOOM_IN));
    EXPECT_EQ(pane->GetZoom(), 200) << ".ZoomIn halves";
    view->SetZoom(15);
    // From 15 the expected result is 10 rather than half of 15.
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_ZOOM_IN));
    EXPECT_EQ(pane->GetZoom(), 10);
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_ZOOM_100));
    EXPECT_EQ(pane->GetZoom(), 100);
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_ZOOM_OUT));
    EXPECT_EQ(view->GetCurrentFunction()->GetSlotId(), SID_ZIM_ZOOM_OUT)
        << ".ZoomOut leaves the magnifying tool current";
    // A following effect command ends the zoom-out tool and returns to the permanent one.
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_INVERT));
    EXPECT_EQ(view->GetCurrentFunction(), view->GetPermanentFunction());
    // One step: the three zoom commands recorded none.
    EXPECT_EQ(Undo().GetUndoActionCount(), 1);
}

// Going back to true colour keeps the dithered pixels but is still an undo step, with no repeat
// slot, whose depth before is the 16 colours left by the first command.
TEST_F(Effects, TrueColourAgainIsAStepThatChangesNoPixel)
{
    Open();
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_SET16_COLORS));
    const QImage dithered = Pixels(Image());
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_SET16M_COLORS));
    EXPECT_EQ(Pixels(Image()), dithered);
    EXPECT_EQ(Undo().GetUndoActionComment(), ZimResId(STR_UNDO_16M_COLORS).GetString());
    EXPECT_EQ(LastStep()->GetRepeatSlot(), 0);
    EXPECT_EQ(Image().GetDepthBefore(), ZIM_DEPTH_16);
    EXPECT_EQ(Image().GetDepth(), ZIM_DEPTH_TRUECOLOR);
}

// ---- dialog commands ----

struct DialogCase {
    // A command that opens a dialog: set fills the dialog's controls, op is the engine call those
    // values should give, async whether the step waits for the event loop.
    const char* name;
    uint16_t slot;
    std::function<void(Dialog&)> set;
    EngineOp op;
    uint16_t undoText;
    bool async;
};

template <class T> T& As(Dialog& d)
{
    // A dialog of the wrong type makes the reference dynamic_cast throw std::bad_cast, which fails
    // the case.
    return dynamic_cast<T&>(d);
}

template <class T> T* Ctl(Dialog& d, uint16_t id)
{
    // Null when the dialog has no such control; callers dereference without checking.
    return d.GetControl<T>(id);
}

const DialogCase DIALOG_CASES[] = {
    {"rgb", SID_ZIM_RGB_COLORS,
     [](Dialog& d) {
         // The handlers run after both values are set; 20 and -5 reach AdjustRGB as red and blue,
         // green staying 0.
         auto& rgb = As<ZimRgbDlg>(d);
         Ctl<SpinField>(d, ZimRgbDlg::RED)->SetValue(20);
         Ctl<SpinField>(d, ZimRgbDlg::BLUE)->SetValue(-5);
         rgb.MtrFldRedHdl(nullptr);
         rgb.MtrFldBlueHdl(nullptr);
     },
     [](QkImage& i) { return i.AdjustRGB(20, 0, -5, nullptr); }, STR_UNDO_RGB, false},
    {"contrast", SID_ZIM_BRIGHTNESS,
     [](Dialog& d) {
         // Contrast 30 and brightness -10 reach AdjustLu_Co in that order.
         auto& dlg = As<ZimContrastDlg>(d);
         Ctl<SpinField>(d, ZimContrastDlg::CONTRAST)->SetValue(30);
         Ctl<SpinField>(d, ZimContrastDlg::BRIGHTNESS)->SetValue(-10);
         dlg.MtrFldContrastHdl(nullptr);
         dlg.MtrFldBrightnessHdl(nullptr);
     },
     [](QkImage& i) { return i.AdjustLu_Co(30, -10, Rectangle(), nullptr); }, STR_UNDO_CONTRAST,
     false},
    {"gamma", SID_ZIM_GAMMA,
     [](Dialog& d) { Ctl<SpinField>(d, ZimGammaDlg::GAMMA)->SetValue(150); },
     [](QkImage& i) { return i.GammaCorrection(1.5f, Rectangle(), nullptr); }, STR_UNDO_GAMMA,
     false},
    {"gray", SID_ZIM_GRAYSCALES,
     [](Dialog& d) {
         // The mono option is chosen and its handler run before the threshold is set; 50 is what
         // Monochrome receives.
         Ctl<RadioButton>(d, ZimGrayDlg::BLACK_WHITE)->Check(true);
         As<ZimGrayDlg>(d).CheckButtonHdl(nullptr);
         Ctl<SpinField>(d, ZimGrayDlg::THRESHOLD)->SetValue(50);
     },
     [](QkImage& i) { return i.Monochrome(50, 0, nullptr); }, STR_UNDO_GRAYSCALES, false},
    {"solar", SID_ZIM_SOLARIZATION,
     [](Dialog& d) {
         Ctl<SpinField>(d, ZimSolarDlg::THRESHOLD)->SetValue(40);
         // With dark inversion checked, the expected Solarize call passes 0 as its second
         // argument, where the direct row passes 1.
         Ctl<CheckBox>(d, ZimSolarDlg::INVERT_DARK)->Check(true);
     },
     [](QkImage& i) { return i.Solarize(40, 0, nullptr); }, STR_UNDO_SOLARIZE, false},
    {"age", SID_ZIM_AGE, [](Dialog& d) { Ctl<SpinField>(d, ZimAgeDlg::AMOUNT)->SetValue(25); },
     [](QkImage& i) { return i.Sepia(25, 1, nullptr); }, STR_UNDO_AGE, false},
    {"tile", SID_ZIM_TILE,
     [](Dialog& d) {
         // Width 3 and height 2 become Pixellize(Size(3, 2)).
         Ctl<SpinField>(d, ZimTileDlg::WIDTH)->SetValue(3);
         Ctl<SpinField>(d, ZimTileDlg::HEIGHT)->SetValue(2);
     },
     [](QkImage& i) { return i.Pixellize(Size(3, 2), nullptr); }, STR_UNDO_TILE, false},
    {"mosaic", SID_ZIM_MOSAIC,
     [](Dialog& d) {
         // Only the width changes; the expected Size(5, 4) keeps the height at 4.
         Ctl<SpinField>(d, ZimMosaicDlg::WIDTH)->SetValue(5);
         Ctl<RadioButton>(d, ZimMosaicDlg::OPTION_FIRST + 2)->Check(true);
     },
     [](QkImage& i) { return i.Mosaic(Size(5, 4), Rectangle(), nullptr); }, STR_UNDO_MOSAIC, false},
    {"sharpness", SID_ZIM_DEFINITION,
     [](Dialog& d) { Ctl<RadioButton>(d, ZimSharpnessDlg::LEVEL_FIRST + 2)->Check(true); },
     [](QkImage& i) { return i.Sharpen(9, Rectangle(), nullptr); }, STR_UNDO_SHARPEN, false},
    {"relief", SID_ZIM_RELIEF_DIALOG,
     [](Dialog& d) { As<ZimReliefDlg>(d).GetPage()->GetPositionCtl().SetActualRP(RP_LT); },
     [](QkImage& i) { return i.Emboss(135, 45, 4, Rectangle(), Link(), nullptr); }, STR_UNDO_RELIEF,
     true},
    {"poster", SID_ZIM_POSTER,
     [](Dialog& d) { Ctl<SpinField>(d, ZimPosterDlg::COLORS)->SetValue(8); },
     [](QkImage& i) { return i.Poster(8, Rectangle(), Link(), nullptr); }, STR_UNDO_POSTER, true},
    {"rotate", SID_ZIM_ROTATE_FREE,
     [](Dialog& d) {
         // 4500 in the angle field with RIGHT checked is expected to give Rotate(-45), negative
         // like the rotate-right row.
         auto* page = As<ZimRotateDlg>(d).GetPage();
         page->GetAngleField().SetValue(4500);
         page->ModifiedHdl(nullptr);
         page->GetControl<RadioButton>(ZimRotatePage::RIGHT)->Check(true);
     },
     [](QkImage& i) { return i.Rotate(-45.0f, COL_WHITE, nullptr); }, STR_UNDO_ROTATE, false},
    {"size", SID_ZIM_CHANGE_SIZE,
     [](Dialog& d) {
         auto& s = As<ZimSizeDlg>(d);
         // Halving the width from 16 to 8 makes the expected Scale 50 % both ways, so the height
         // follows; checking SMOOTH is expected to give the third argument 1.
         Ctl<SpinField>(d, ZimSizeDlg::PIXEL_X)->SetValue(8);
         s.ChangePixelXHdl(nullptr);
         Ctl<CheckBox>(d, ZimSizeDlg::SMOOTH)->Check(true);
     },
     [](QkImage& i) { return i.Scale(50, 50, 1, nullptr); }, STR_UNDO_SIZE, false},
};

// Each dialog command runs twice on a fresh document: accepted with the case's values it must give
// the engine's result and one repeatable step; cancelled it must change nothing.
TEST_F(Effects, DialogCommandsApplyTheValuesSet)
{
    for (const DialogCase& c : DIALOG_CASES) {
        SCOPED_TRACE(c.name);
        Open();
        std::unique_ptr<QkImage> expected = Copy();
        ASSERT_TRUE(c.op(*expected));
        // Captures c by reference; the callback is replaced before c goes out of scope.
        dialogSink->onDialog = [&](Dialog& d) -> short {
            c.set(d);
            SaveShot(d, c.name);
            return RET_OK;
        };
        const int shown = dialogSink->dialogs;
        ASSERT_TRUE(Dispatcher().Execute(c.slot));
        EXPECT_EQ(dialogSink->dialogs, shown + 1);
        // For relief and poster the step appears only after the event loop has run.
        if (c.async) {
            EXPECT_EQ(Undo().GetUndoActionCount(), 0) << "nothing recorded before the event";
            Pump();
        }
        EXPECT_FALSE(Application::IsWait());
        EXPECT_EQ(Pixels(Image()), Pixels(*expected));
        ASSERT_EQ(Undo().GetUndoActionCount(), 1);
        EXPECT_EQ(Undo().GetUndoActionComment(), ZimResId(c.undoText).GetString());
        // Every dialog command repeats its own slot, unlike several direct rows.
        EXPECT_EQ(LastStep()->GetRepeatSlot(), c.slot);
        EXPECT_EQ(ViewOf(doc)->GetCurrentFunction(), ViewOf(doc)->GetPermanentFunction());

        // Cancelled: nothing changes and no step is added.
        Undo().Clear();
        const QImage now = Pixels(Image());
        // With no callback the sink cancels the dialog.
        dialogSink->onDialog = nullptr;
        ASSERT_TRUE(Dispatcher().Execute(c.slot));
        // Pumped so that a cancelled async command would also show any late change.
        Pump();
        EXPECT_EQ(Pixels(Image()), now);
        EXPECT_EQ(Undo().GetUndoActionCount(), 0);
        EXPECT_FALSE(Application::IsWait());
    }
}

// Accepting the RGB, brightness and gamma dialogs as they open, and the tile dialog set to 1 x 1,
// must leave no step and no change.
TEST_F(Effects, NoChangeValuesLeaveNoStep)
{
    Open();
    const QImage before = Pixels(Image());
    for (uint16_t slot : {SID_ZIM_RGB_COLORS, SID_ZIM_BRIGHTNESS, SID_ZIM_GAMMA, SID_ZIM_TILE}) {
        dialogSink->onDialog = [](Dialog& d) -> short {
            // Only the tile dialog is edited; the others are accepted with their initial values.
            if (auto* tile = dynamic_cast<ZimTileDlg*>(&d)) {
                tile->GetControl<SpinField>(ZimTileDlg::WIDTH)->SetValue(1);
                tile->GetControl<SpinField>(ZimTileDlg::HEIGHT)->SetValue(1);
            }
            return RET_OK;
        };
        ASSERT_TRUE(Dispatcher().Execute(slot));
        EXPECT_EQ(Undo().GetUndoActionCount(), 0) << slot;
    }
    // Checked once, after all four commands.
    EXPECT_EQ(Pixels(Image()), before);
}

// The zoom dialog opens at 100 %; choosing 200 % sets the pane's zoom and records no undo step.
TEST_F(Effects, ZoomDialog)
{
    ZimDrawViewShell* view = Open();
    dialogSink->onDialog = [](Dialog& d) -> short {
        auto& zoom = dynamic_cast<QkxZoomDialog&>(d);
        EXPECT_EQ(zoom.GetChoice().GetValue(), 100);
        zoom.GetButton(QkxZoomType::PERCENT, 200)->Check(true);
        SaveShot(d, "zoom");
        return RET_OK;
    };
    ASSERT_TRUE(Dispatcher().Execute(SID_ZIM_SCALE));
    EXPECT_EQ(view->GetActiveWindow()->GetZoom(), 200);
    EXPECT_EQ(Undo().GetUndoActionCount(), 0);
}

// The macro supplies the age amount itself: no dialog opens, the pixels equal Sepia(30, 1), and
// the step carries the age comment.
TEST_F(Effects, ScriptedEffectsRecordTheirStep)
{
    Open();
    std::unique_ptr<QkImage> expected = Copy();
    ASSERT_TRUE(expected->Sepia(30, 1, nullptr));
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".Age 30180=30"));
    EXPECT_EQ(dialogSink->dialogs, 0);
    EXPECT_EQ(Pixels(Image()), Pixels(*expected));
    EXPECT_EQ(Undo().GetUndoActionComment(), ZimResId(STR_UNDO_AGE).GetString());
}

// A four-command macro must equal the four engine calls in order, and one undo goes back over the
// size change only.
TEST_F(Effects, MacroEqualsTheEngineAndUndoGoesOneStepBack)
{
    Open();
    std::unique_ptr<QkImage> expected = Copy();
    ASSERT_TRUE(expected->Invert(nullptr));
    // Rotating right makes the 16 x 12 picture 12 x 16.
    ASSERT_TRUE(expected->Rotate(-90.0f, COL_WHITE, nullptr));
    ASSERT_TRUE(expected->Poster(16, Rectangle(), Link(), nullptr));
    const QImage beforeSize = Pixels(*expected);
    // From 12 x 16, 200 % by 50 % gives 24 x 8, the size checked after the macro.
    ASSERT_TRUE(expected->Scale(200, 50, 0, nullptr));
    // Filled by ExecuteMacro and shown in the assertion message when a macro fails.
    String error;
    ASSERT_TRUE(Dispatcher().ExecuteMacro(
        ".Invert; .RotateRight; .PosterDirect; .ChangeSize 30174=24 30175=8", &error))
        << error;
    EXPECT_EQ(Pixels(Image()), Pixels(*expected));
    EXPECT_EQ(doc->GetDocument()->GetPixSize(), Size(24, 8));
    EXPECT_EQ(Undo().GetUndoActionComment(), ZimResId(STR_UNDO_SIZE).GetString());
    ASSERT_TRUE(Dispatcher().ExecuteMacro(".Undo", &error)) << error;
    EXPECT_EQ(Pixels(Image()), beforeSize);
    // The view reports the 12 x 16 picture from before the size change.
    EXPECT_EQ(ViewOf(doc)->GetView()->GetImageSize(), Size(12, 16));
}

// ---- dialog logic ----

TEST_F(Effects, DialogHandlers)
{
    Open();
    // The item range runs from the rotation angle to the poster colours, for the dialogs built
    // here without any command.
    ZfxItemSet set(&doc->GetDocument()->GetPool(),
                   {{ZIM_ITEM_ROTATE_ANGLE, ZIM_ITEM_POSTER_COLORS}});

    ZimRgbDlg rgb(nullptr, set);
    rgb.GetControl<ScrollBar>(ZimRgbDlg::RED_SCROLL)->SetThumbPos(150);
    // Both checks fit an offset of 100 between thumb and value: 150 - 100 = 50, and -30 + 100 =
    // 70.
    rgb.ScrollRedHdl(rgb.GetControl<ScrollBar>(ZimRgbDlg::RED_SCROLL));
    EXPECT_EQ(rgb.GetControl<SpinField>(ZimRgbDlg::RED)->GetValue(), 50);
    rgb.GetControl<SpinField>(ZimRgbDlg::RED)->SetValue(-30);
    rgb.MtrFldRedHdl(nullptr);
    EXPECT_EQ(rgb.GetControl<ScrollBar>(ZimRgbDlg::RED_SCROLL)->GetThumbPos(), 70);

    // Rotation page: points and angles both ways.
    ZimRotateDlg rotate(nullptr, set);
    ZimRotatePage& page = *rotate.GetPage();
    page.PointChanged(&page.GetPositionCtl(), RP_LT);
    // The top-left point sets 13500 in the angle field.
    EXPECT_EQ(page.GetAngleField().GetValue(), 13500);
    page.PointChanged(&page.GetPositionCtl(), RP_MM);
    EXPECT_EQ(page.GetAngleField().GetValue(), 13500) << "the centre keeps the angle";
    page.GetAngleField().SetValue(4500);
    page.ModifiedHdl(nullptr);
    // 4500 maps back to the top-right point.
    EXPECT_EQ(page.GetPositionCtl().GetActualRP(), RP_RT);
    page.GetAngleField().SetValue(1234);
    page.ModifiedHdl(nullptr);
    // 1234 matches no point, so the centre is selected.
    EXPECT_EQ(page.GetPositionCtl().GetActualRP(), RP_MM);

    // Relief: the centre and the middle right both light from 0 degrees;
    // the top row agrees with the rotation page.
    EXPECT_EQ(ZimFuRelief::Azimuth(4), 0.0f);
    EXPECT_EQ(ZimFuRelief::Azimuth(5), 0.0f);
    // Azimuth(0) = 135 and Azimuth(2) = 45 match the angle field's 13500 for the top-left point
    // and 4500 for the top-right; an index such as 99 gives 0.
    EXPECT_EQ(ZimFuRelief::Azimuth(0), 135.0f);
    EXPECT_EQ(ZimFuRelief::Azimuth(2), 45.0f);
    EXPECT_EQ(ZimFuRelief::Azimuth(99), 0.0f);
}

TEST_F(Effects, SizeDialog)
{
    Open();
    ZfxItemSet set(&doc->GetDocument()->GetPool(), {{ZIM_ITEM_SIZE_WIDTH, ZIM_ITEM_SIZE_SMOOTH}});
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_WIDTH, 640));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_HEIGHT, 480));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_MM_WIDTH, 16933));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_MM_HEIGHT, 12700));
    set.Put(ZfxUInt16Item(ZIM_ITEM_SIZE_BITS, 24));
    ZimSizeDlg dlg(nullptr, set);
    // Fields read as SpinField fall back to MetricField when that gives null, so one helper reads
    // both kinds.
    auto value = [&dlg](uint16_t id) {
        if (auto* f = dlg.GetControl<SpinField>(id))
            return f->GetValue();
        return dlg.GetControl<MetricField>(id)->GetValue();
    };
    // 640 x 480 at 24 bits is 640 * 480 * 3 = 921600 bytes, 900 KBytes at 1024 bytes each.
    EXPECT_EQ(dlg.GetControl(ZimSizeDlg::MEMORY)->GetText(), "900 KBytes");
    dlg.GetControl<MetricField>(ZimSizeDlg::PERCENT_X)->SetValue(5000);
    dlg.ChangePercentXHdl(nullptr);
    // 50 % halves pixels and millimetres: 16933 / 2 = 8466.5 is expected as 8466, and 12700 gives
    // 6350.
    EXPECT_EQ(value(ZimSizeDlg::PIXEL_X), 320);
    EXPECT_EQ(value(ZimSizeDlg::PIXEL_Y), 240);
    EXPECT_EQ(value(ZimSizeDlg::MM_X), 8466);
    EXPECT_EQ(value(ZimSizeDlg::MM_Y), 6350);
    EXPECT_EQ(value(ZimSizeDlg::PERCENT_Y), 5000);
    // 320 * 240 * 3 = 230400 bytes, 225 KBytes.
    EXPECT_EQ(dlg.GetControl(ZimSizeDlg::MEMORY)->GetText(), "225 KBytes");
    // Height edited without keep ratio, then keep ratio again: the width
    // follows the height's ratio.
    dlg.GetControl<CheckBox>(ZimSizeDlg::KEEP_RATIO)->Check(false);
    dlg.GetControl<SpinField>(ZimSizeDlg::PIXEL_Y)->SetValue(120);
    dlg.ChangePixelYHdl(nullptr);
    // With keep ratio off, changing the height leaves the width at 320.
    EXPECT_EQ(value(ZimSizeDlg::PIXEL_X), 320);
    dlg.GetControl<CheckBox>(ZimSizeDlg::KEEP_RATIO)->Check(true);
    dlg.ClickScaleHdl(nullptr);
    // Turning keep ratio on again applies the height's ratio, 120 / 240, to the width: 320 becomes
    // 160, which is 2500 in the percent field against 640.
    EXPECT_EQ(value(ZimSizeDlg::PIXEL_X), 160);
    EXPECT_EQ(value(ZimSizeDlg::PERCENT_X), 2500);
    SaveShot(dlg, "size_logic");

    // 16 * 16 pixels at 1 bit are 256 bits, 32 bytes.
    EXPECT_EQ(ZimSizeDlg::MemoryText(Size(16, 16), 1), "32 Bytes");

    // A picture without physical size: the millimetre fields give no ratio.
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_MM_WIDTH, 0));
    set.Put(ZfxUInt32Item(ZIM_ITEM_SIZE_MM_HEIGHT, 0));
    ZimSizeDlg none(nullptr, set);
    none.GetControl<MetricField>(ZimSizeDlg::MM_X)->SetValue(500);
    none.ChangeMmXHdl(nullptr);
    // With millimetre sizes of 0, editing the millimetre width leaves both pixel fields as they
    // were.
    EXPECT_EQ(none.GetControl<SpinField>(ZimSizeDlg::PIXEL_X)->GetValue(), 640);
    EXPECT_EQ(none.GetControl<SpinField>(ZimSizeDlg::PIXEL_Y)->GetValue(), 480);
}

} // namespace
} // namespace zim::test
