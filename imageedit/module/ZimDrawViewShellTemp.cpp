// ZimDrawViewShell: the effect commands (FuTemporary), their common end
// (FuTemporaryPost), the undo step they record and the re-layout after a
// change of the picture's size.
//
// Invariants: the wait count is raised once per command on a picture and
// lowered once when it ends (a relief or poster ends in its completion
// handler); the permanent tool is active again after every command except
// .ZoomOut (the zoom tool stays current) and a pending completion; a
// command that did not change the picture records no undo step and no
// depth class. Depth classes always agree with the picture's palette.
#include "imageedit/module/ZimDrawViewShell.h"

#include "imageedit/module/ZimAppEventQueue.h"
#include "imageedit/module/ZimDefaults.h"
#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell_Temp.h"
#include "imageedit/module/ZimEffectIds.h"
#include "imageedit/module/ZimEngineFrame.h"
#include "imageedit/module/ZimFuAge.h"
#include "imageedit/module/ZimFuContr.h"
#include "imageedit/module/ZimFuGamma.h"
#include "imageedit/module/ZimFuGray.h"
#include "imageedit/module/ZimFuMosaic.h"
#include "imageedit/module/ZimFuPaint.h"
#include "imageedit/module/ZimFuPoster.h"
#include "imageedit/module/ZimFuPrint.h"
#include "imageedit/module/ZimFuRelief.h"
#include "imageedit/module/ZimFuResize.h"
#include "imageedit/module/ZimFuRgb.h"
#include "imageedit/module/ZimFuRotate.h"
#include "imageedit/module/ZimFuScale.h"
#include "imageedit/module/ZimFuSharp.h"
#include "imageedit/module/ZimFuSolar.h"
#include "imageedit/module/ZimFuTile.h"
#include "imageedit/module/ZimFuZoom.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"
#include "imageedit/module/ZimResId.h"
#include "imageedit/module/ZimUndoAction.h"
#include "imageedit/module/ZimView.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxUndoManager.h"
#include "platform/framework/visual/QkxColorChildWindow.h"
#include "platform/framework/visual/ZfxViewFrame.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace zim {

using namespace qk;

namespace {

// How a direct command's depth class follows from it.
enum class DepthRule : uint8_t {
    KEEP,       // unchanged
    MARK3,      // 3 with a mark rectangle, else unchanged
    ALWAYS,     // `depth`
    MARK3_ELSE, // 3 with a mark rectangle, else `depth`
    COUNT,      // 3 with a mark rectangle, else by the count of colours
};

// One direct command: the engine call on an image (`mark` null: the whole
// picture), its undo text and depth class, and whether the mask follows.
struct DirectRow {
    uint16_t slot;
    uint16_t undoText;
    bool (*op)(QkImage& image, const Rectangle* mark, const ZimDefaults& d, ZimViewFrame* frame);
    DepthRule rule;
    ZimDepthType depth;
    bool withMask;
};

// Engine calls that have no whole-picture overload get a default-constructed Rectangle when
// nothing is marked, and the marked rectangle otherwise.
Rectangle Whole(const Rectangle* mark)
{
    return mark ? *mark : Rectangle();
}

// Maps a colour count to a depth class: 0 to 2 give ZIM_DEPTH_MONO, 3 to 16 give ZIM_DEPTH_16, and
// anything above gives ZIM_DEPTH_256. For example, 8 grey levels give ZIM_DEPTH_16 and 17 give
// ZIM_DEPTH_256.
ZimDepthType DepthOfCount(uint32_t n)
{
    return n < 3 ? ZIM_DEPTH_MONO : n <= 16 ? ZIM_DEPTH_16 : ZIM_DEPTH_256;
}

// Picks the marked or the whole-picture overload from whether a mark is given. Luminance below
// follows the same pattern.
bool Rgb(QkImage& im, const Rectangle* m, ZimViewFrame* f, float r, float g, float b)
{
    return m ? im.AdjustRGB(r, g, b, *m, f) : im.AdjustRGB(r, g, b, f);
}

bool Luminance(QkImage& im, const Rectangle* m, ZimViewFrame* f, float s)
{
    return m ? im.AdjustLuminance(s, *m, f) : im.AdjustLuminance(s, f);
}

// A rotation of the direct commands; the mark goes afterwards.
bool Turn(QkImage& im, ZimViewFrame* f, float degrees)
{
    // COL_WHITE is passed as the colour argument. The mark is ignored here, and RunDirectEffect
    // clears it after the turn.
    return im.Rotate(degrees, COL_WHITE, f);
}

// A nonzero nRotationDirection negates the angle, so 30 degrees with direction 1 becomes -30. That
// is the same sign SID_ZIM_ROTATE_RIGHT uses for its -90.
float UserAngle(const ZimDefaults& d)
{
    return d.fRotationAngle * (d.nRotationDirection ? -1.0f : 1.0f);
}

// Level 0 gives weight 23, level 1 gives 13, and every other level gives 9.
uint8_t SharpenWeight(uint32_t level)
{
    return level == 0 ? 23 : level == 1 ? 13 : 9;
}

using I = QkImage;
using R = const Rectangle*;
using D = const ZimDefaults&;
using F = ZimViewFrame*;
// Shorthand for the table. In KEEP and MARK3 rows the depth field is never read by RowDepth, so T3
// there only fills the slot.
constexpr auto T3 = ZIM_DEPTH_TRUECOLOR;

// clang-format off
const DirectRow DIRECT_ROWS[] = {
    {SID_ZIM_MIRROR_HORZ, STR_UNDO_MIRROR_HORZ, [](I& i, R m, D, F f) { return m ? i.Mirror(1, *m, f) : i.Mirror(1, f); }, DepthRule::KEEP, T3, true},
    {SID_ZIM_MIRROR_VERT, STR_UNDO_MIRROR_VERT, [](I& i, R m, D, F f) { return m ? i.Mirror(0, *m, f) : i.Mirror(0, f); }, DepthRule::KEEP, T3, true},
    {SID_ZIM_ROTATE_RIGHT, STR_UNDO_ROTATE_RIGHT, [](I& i, R, D, F f) { return Turn(i, f, -90.0f); }, DepthRule::KEEP, T3, true},
    {SID_ZIM_ROTATE_LEFT, STR_UNDO_ROTATE_LEFT, [](I& i, R, D, F f) { return Turn(i, f, 90.0f); }, DepthRule::KEEP, T3, true},
    {SID_ZIM_ROTATE_BY_USER, STR_UNDO_ROTATE, [](I& i, R, D d, F f) { return Turn(i, f, UserAngle(d)); }, DepthRule::KEEP, T3, true},
    {SID_ZIM_CROP, STR_UNDO_CROP, [](I& i, R m, D, F f) { return m && i.Crop(m->TopLeft(), m->GetSize(), f); }, DepthRule::KEEP, T3, true},
    {SID_ZIM_MORE_RED, STR_UNDO_MORE_RED, [](I& i, R m, D d, F f) { return Rgb(i, m, f, d.fRedStep, 0, 0); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_LESS_RED, STR_UNDO_LESS_RED, [](I& i, R m, D d, F f) { return Rgb(i, m, f, -d.fRedStep, 0, 0); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_MORE_GREEN, STR_UNDO_MORE_GREEN, [](I& i, R m, D d, F f) { return Rgb(i, m, f, 0, d.fGreenStep, 0); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_LESS_GREEN, STR_UNDO_LESS_GREEN, [](I& i, R m, D d, F f) { return Rgb(i, m, f, 0, -d.fGreenStep, 0); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_MORE_BLUE, STR_UNDO_MORE_BLUE, [](I& i, R m, D d, F f) { return Rgb(i, m, f, 0, 0, d.fBlueStep); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_LESS_BLUE, STR_UNDO_LESS_BLUE, [](I& i, R m, D d, F f) { return Rgb(i, m, f, 0, 0, -d.fBlueStep); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_MORE_BRIGHTNESS, STR_UNDO_MORE_BRIGHTNESS, [](I& i, R m, D d, F f) { return Luminance(i, m, f, d.fBrightnessStep); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_LESS_BRIGHTNESS, STR_UNDO_LESS_BRIGHTNESS, [](I& i, R m, D d, F f) { return Luminance(i, m, f, -d.fBrightnessStep); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_MORE_CONTRAST, STR_UNDO_MORE_CONTRAST, [](I& i, R m, D d, F f) { return i.EnhanceContrast(d.fContrastStep, Whole(m), f); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_LESS_CONTRAST, STR_UNDO_LESS_CONTRAST, [](I& i, R m, D d, F f) { return i.EnhanceContrast(-d.fContrastStep, Whole(m), f); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_INVERT, STR_UNDO_INVERT, [](I& i, R m, D, F f) { return m ? i.Invert(*m, f) : i.Invert(f); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_BLACKWHITE_DIRECT, STR_UNDO_BLACKWHITE, [](I& i, R, D, F f) { return i.DitherRGBToMono(f); }, DepthRule::ALWAYS, ZIM_DEPTH_MONO, false},
    {SID_ZIM_BLACK_ITEM, STR_UNDO_BLACKWHITE, [](I& i, R, D, F f) { return i.DitherRGBToMono(f); }, DepthRule::ALWAYS, ZIM_DEPTH_MONO, false},
    {SID_ZIM_GRAYSCALES_DIRECT, STR_UNDO_GRAYSCALES, [](I& i, R m, D d, F f) { return m ? i.Grayscale(d.nGreyLevels, *m, f) : i.Grayscale(d.nGreyLevels, f); }, DepthRule::COUNT, T3, false},
    {SID_ZIM_SOLARIZATION_DIRECT, STR_UNDO_SOLARIZE, [](I& i, R m, D d, F f) { const uint8_t side = d.nSolarizeFlag ? 0 : 1; return m ? i.Solarize(d.fSolarizeValue, side, *m, f) : i.Solarize(d.fSolarizeValue, side, f); }, DepthRule::MARK3, T3, false},
    {SID_ZIM_AGE_DIRECT, STR_UNDO_AGE, [](I& i, R m, D d, F f) { return m ? i.Sepia(d.fAgeingAmount, 1, *m, f) : i.Sepia(d.fAgeingAmount, 1, f); }, DepthRule::ALWAYS, T3, false},
    {SID_ZIM_SET16_COLORS, STR_UNDO_16_COLORS, [](I& i, R, D, F f) { return i.DitherRGBTo16(f); }, DepthRule::ALWAYS, ZIM_DEPTH_16, false},
    {SID_ZIM_SET16_GRAYS, STR_UNDO_16_GRAYS, [](I& i, R, D, F f) { return i.DitherRGBTo16Gray(f); }, DepthRule::ALWAYS, ZIM_DEPTH_16, false},
    {SID_ZIM_SET256_COLORS, STR_UNDO_256_COLORS, [](I& i, R, D, F f) { return i.DitherRGBTo256(f); }, DepthRule::ALWAYS, ZIM_DEPTH_256, false},
    {SID_ZIM_SET256_GRAYS, STR_UNDO_256_GRAYS, [](I& i, R, D, F f) { return i.Grayscale(256, f); }, DepthRule::ALWAYS, ZIM_DEPTH_256, false},
    {SID_ZIM_SET16M_COLORS, STR_UNDO_16M_COLORS, [](I&, R, D, F) { return true; }, DepthRule::ALWAYS, T3, false},
    {SID_ZIM_CHARCOAL, STR_UNDO_CHARCOAL, [](I& i, R m, D, F f) { return i.Charcoal(Whole(m), f); }, DepthRule::MARK3_ELSE, ZIM_DEPTH_256, false},
    {SID_ZIM_POPART, STR_UNDO_POPART, [](I& i, R m, D, F f) { return i.Popart(Whole(m), f); }, DepthRule::MARK3_ELSE, ZIM_DEPTH_256, false},
    {SID_ZIM_MOSAIC_DIRECT, STR_UNDO_MOSAIC, [](I& i, R m, D d, F f) { return i.Mosaic(Size(d.nMosaicWidth, d.nMosaicHeight), Whole(m), f); }, DepthRule::ALWAYS, T3, false},
    {SID_ZIM_TILE_DIRECT, STR_UNDO_TILE, [](I& i, R m, D d, F f) { const Size c(d.nTileWidth, d.nTileHeight); return m ? i.Pixellize(c, *m, f) : i.Pixellize(c, f); }, DepthRule::ALWAYS, T3, false},
    {SID_ZIM_DEFINITION_DIRECT, STR_UNDO_SHARPEN, [](I& i, R m, D d, F f) { return i.Sharpen(SharpenWeight(d.nSharpenLevel), Whole(m), f); }, DepthRule::ALWAYS, T3, false},
    {SID_ZIM_SMOOTH, STR_UNDO_SMOOTH, [](I& i, R m, D, F f) { return i.Smooth(1, Whole(m), f); }, DepthRule::ALWAYS, T3, false},
    {SID_ZIM_SMOOTH_DIRECT, STR_UNDO_SMOOTH, [](I& i, R m, D, F f) { return i.Smooth(1, Whole(m), f); }, DepthRule::ALWAYS, T3, false},
    {SID_ZIM_REMOVE_NOISE, STR_UNDO_REMOVE_NOISE, [](I& i, R m, D, F f) { return i.RemoveNoise(Whole(m), f); }, DepthRule::ALWAYS, T3, false},
};
// clang-format on

const DirectRow* FindDirect(uint16_t slot)
{
    // Linear search that returns the first row with this slot. SID_ZIM_SMOOTH and
    // SID_ZIM_SMOOTH_DIRECT are separate rows with the same behaviour.
    for (const DirectRow& row : DIRECT_ROWS)
        if (row.slot == slot)
            return &row;
    // No row for the slot: FuTemporary then hands the request to RunEffectFunction.
    return nullptr;
}

// Chooses the wanted depth class for a direct row before ConsistentDepth reconciles it with the
// palette. For a COUNT row, count is the defaults' nGreyLevels. For example, an unmarked grayscale
// with 8 levels gives ZIM_DEPTH_16, while any MARK3 row with a mark gives ZIM_DEPTH_TRUECOLOR.
ZimDepthType RowDepth(DepthRule rule, ZimDepthType depth, bool marked, ZimDepthType current,
                      uint32_t count)
{
    switch (rule) {
    case DepthRule::KEEP: return current;
    case DepthRule::MARK3: return marked ? ZIM_DEPTH_TRUECOLOR : current;
    case DepthRule::ALWAYS: return depth;
    case DepthRule::MARK3_ELSE: return marked ? ZIM_DEPTH_TRUECOLOR : depth;
    case DepthRule::COUNT: return marked ? ZIM_DEPTH_TRUECOLOR : DepthOfCount(count);
    }
    // Only reached for a value outside the listed enumerators; the image keeps its current class.
    return current;
}

// Commands that act on the view, not on the picture: they run without one.
bool NeedsNoPicture(uint16_t slot)
{
    // These three are exactly the slots RunViewCommand handles with real work and that FuTemporary
    // still lets run when no valid image is loaded.
    return slot == SID_ZIM_EDIT_OPTIONS || slot == SID_ZIM_COLOR_CONTROL || slot == SID_ZIM_BMPMASK;
}

} // namespace

// An empty palette always yields ZIM_DEPTH_TRUECOLOR, whatever was wanted. Otherwise the result is
// the larger of wanted and the class the palette count needs, by the enum's numeric order. For
// example, wanted ZIM_DEPTH_MONO with a 200-entry palette gives ZIM_DEPTH_256.
ZimDepthType ZimDrawViewShell::ConsistentDepth(const QkImage& image, ZimDepthType wanted)
{
    const uint32_t count = image.GetPalette().count;
    if (count == 0)
        return ZIM_DEPTH_TRUECOLOR;
    const ZimDepthType needed = count <= 2    ? ZIM_DEPTH_MONO
                                : count <= 16 ? ZIM_DEPTH_16
                                              : ZIM_DEPTH_256;
    return std::max(wanted, needed);
}

// The returned value is stored in the ZimUndoAction. Crop, the black-and-white, grayscale, poster
// and tile direct commands and the five depth-setting commands store 0; every other slot is stored
// unchanged.
uint16_t ZimDrawViewShell::FilterSIDForUndoAction(uint16_t slotId) const
{
    switch (slotId) {
    case SID_ZIM_CROP:
    case SID_ZIM_BLACKWHITE_DIRECT:
    case SID_ZIM_GRAYSCALES_DIRECT:
    case SID_ZIM_POSTER_DIRECT:
    case SID_ZIM_TILE_DIRECT:
    case SID_ZIM_BLACK_ITEM:
    case SID_ZIM_SET16_COLORS:
    case SID_ZIM_SET16_GRAYS:
    case SID_ZIM_SET256_COLORS:
    case SID_ZIM_SET256_GRAYS:
    case SID_ZIM_SET16M_COLORS: return 0;
    default: return slotId;
    }
}

// The manager is cleared before the new action is added, so it holds at most this one step
// afterwards. Nothing is recorded when there is no doc shell.
void ZimDrawViewShell::CreateUndoAction(const String& comment, uint16_t slotId, bool maskStep)
{
    if (!m_docShell)
        return;
    ZfxUndoManager* undo = m_docShell->GetUndoManager();
    undo->Clear();
    auto action = std::make_unique<ZimUndoAction>(m_docShell, comment, Graphic(),
                                                  FilterSIDForUndoAction(slotId));
    action->SetMaskStep(maskStep);
    // Ownership of the action passes to the undo manager.
    undo->AddUndoAction(std::move(action), false);
}

// Always returns true. When there is no view, it returns before any repaint.
bool ZimDrawViewShell::InvalidatePictureSize(const Size& oldSize)
{
    if (!m_zimView)
        return true;
    const Size old = oldSize;
    const Size size = m_zimView->GetImageSize();
    // Re-layout happens only on a real size change, for example a crop from 640x480 to 200x100.
    // That clears the mark, rebuilds the windows for the new size and resets the zoom to 100. A
    // colour effect of the same size keeps the user's mark and zoom.
    if (size != old) {
        m_zimView->ClearMarkRect();
        InitWindows(Point(), size, Point());
        SetZoom(100);
        UpdateScrollBars();
    }
    // The paint tool's buffers are refreshed on every call, resized or not, so they match the
    // current image.
    if (ZimFuPaint* paint = GetPaintFunction())
        paint->ActualizeImageBuffers();
    InvalidateWindows();
    if (m_docShell)
        m_docShell->InvalidateAllViews(true);
    Invalidate(0);
    return true;
}

// A one-shot function takes precedence. It is taken out of the shell, deactivated and destroyed
// when the unique_ptr leaves scope, and the permanent tool is left as it was.
void ZimDrawViewShell::EndCurrentFunction()
{
    if (std::unique_ptr<ZimFuPoor> oneShot = TakeOneShotFunction()) {
        oneShot->Deactivate();
        return;
    }
    // m_permanentInactive guards against deactivating the permanent tool twice.
    // ReactivatePermanent resets the flag.
    if (ZimFuPoor* permanent = GetPermanentFunction(); permanent && !m_permanentInactive) {
        permanent->Deactivate();
        m_permanentInactive = true;
    }
}

// Does nothing while a one-shot function is current or while the permanent tool was never
// deactivated. A second call after reactivation is therefore a no-op.
void ZimDrawViewShell::ReactivatePermanent()
{
    if (GetCurrentFunction() != GetPermanentFunction() || !m_permanentInactive)
        return;
    m_permanentInactive = false;
    if (ZimFuPoor* permanent = GetPermanentFunction()) {
        // The tool is rebound to the active window before activation, because the windows may have
        // been rebuilt by a re-layout.
        permanent->SetWindow(GetActiveWindow());
        permanent->Activate();
    }
}

// Common end of a command. On success it marks the document changed, records the undo step with
// its depth, and refreshes the paint buffers. It always restores the permanent tool, redoes the
// layout against the old size, and invalidates SID_ZIM_MODIFIED. A zero result leaves the picture
// state and undo history untouched.
void ZimDrawViewShell::FuTemporaryPost(uint8_t result, ZimFuPoor* fu, ZimDepthType depth,
                                       uint16_t undoTextId, const Size& oldSize,
                                       ZfxRequest& request)
{
    // Copies first: both may live in a function object that ends below.
    const Size old = oldSize;
    const uint16_t slot = request.GetSlot();
    // The mask flag is consumed here and reset, so it never leaks into the next command's undo
    // step.
    const bool maskStep = m_maskStep;
    m_maskStep = false;
    (void)fu; // one-shot objects have ended before; only .ZoomOut leaves one current
    ZimDrawDocument* doc = m_docShell ? m_docShell->GetDocument() : nullptr;
    if (result && doc && doc->GetImage()) {
        doc->SetChanged(true);
        doc->CountChange();
        // The undo step is created before the image's after-depth is set, so the action is built
        // while the image still carries its before-depth from FuTemporary.
        CreateUndoAction(ZimResId(undoTextId).GetString(), slot, maskStep);
        // Pairs with the SetDepthBefore call FuTemporary makes before running the command.
        doc->GetImage()->SetDepthAfter(depth);
        if (ZimFuPaint* paint = GetPaintFunction())
            paint->ActualizeImageBuffers();
    }
    ReactivatePermanent();
    InvalidatePictureSize(old);
    if (m_docShell)
        m_docShell->Invalidate(SID_ZIM_MODIFIED);
}

// Returns true for every slot it handles and false otherwise, so FuTemporary can try the picture
// commands next. SID_ZIM_MIRROR, SID_ZIM_COLOR_DEPTH and SID_ZIM_COLOR_STATUS are accepted but do
// nothing. For zoom-in, a zoom of 100 becomes 50, and 15 becomes 7, which is clamped up to 10.
bool ZimDrawViewShell::RunViewCommand(ZfxRequest& request)
{
    ZimWindow* pane = GetActiveWindow();
    ZfxApplication* app = ZfxApplication::Get();
    ZfxViewFrame* frame = GetViewFrame();
    switch (request.GetSlot()) {
    case SID_ZIM_ZOOM_IN:
        // Halves the zoom (the names of .ZoomIn and .ZoomOut are crossed).
        if (pane)
            SetZoom(std::max(10L, pane->GetZoom() >> 1));
        break;
    case SID_ZIM_ZOOM_100: SetZoom(100); break;
    case SID_ZIM_ZOOM_PAGE:
        if (m_zimView)
            SetZoomRect(Rectangle(Point(0, 0), m_zimView->GetImageSize()));
        break;
    case SID_ZIM_ZOOM_OBJECTS:
        // Zooming to the objects needs a nonempty mark; without one the command is accepted and
        // changes nothing.
        if (m_zimView && !m_zimView->GetMarkRect().IsEmpty())
            SetZoomRect(m_zimView->GetMarkRect());
        break;
    case SID_ZIM_BMPMASK:
        if (frame)
            frame->ToggleChildWindow(SID_ZIM_BMPMASK);
        if (app) {
            // The binding is invalidated so the toggle's new state is shown. The paint-select
            // command is then queued asynchronously rather than run inside this one.
            app->GetBindings().Invalidate(SID_ZIM_BMPMASK);
            app->GetDispatcher()->Execute(SID_ZIM_PAINT_SELECT, ZFX_CALLMODE_ASYNCHRON);
        }
        break;
    case SID_ZIM_COLOR_CONTROL:
        if (frame) {
            const auto* show = request.GetArg<ZfxBoolItem>(SID_ZIM_COLOR_CONTROL);
            const uint16_t id = QkxColorChildWindow::GetChildWindowId();
            // With an explicit bool argument the colour window is shown or hidden as asked;
            // without one it is toggled. The colour slots are then passed to the window if it
            // exists.
            if (show)
                frame->SetChildWindow(id, show->GetValue());
            else
                frame->ToggleChildWindow(id);
            if (auto* child = dynamic_cast<QkxColorChildWindow*>(frame->GetChildWindow(id)))
                child->SetSlotIds(SID_ZIM_BAR_BACK_COLOR, SID_ZIM_BAR_FORE_COLOR);
        }
        if (app)
            app->GetBindings().Invalidate(SID_ZIM_COLOR_CONTROL);
        break;
    case SID_ZIM_EDIT_OPTIONS:
        if (ZimModule* module = ZimModule::Get()) {
            // The wait count is lowered for the modal options dialog and raised again afterwards,
            // so the caller's count is left unchanged.
            Application::LeaveWait();
            module->ExecuteOptionsDialog();
            Application::EnterWait();
        }
        break;
    case SID_ZIM_MIRROR:
    case SID_ZIM_COLOR_DEPTH:
    case SID_ZIM_COLOR_STATUS: break;
    default: return false;
    }
    return true;
}

// Runs a table row synchronously on the image and, for geometry rows, on a valid mask with the
// same mark. A false return from the engine on the image means no undo step. The mask's own result
// is not checked. Rotations and crop clear the mark, since its coordinates no longer fit the new
// picture.
bool ZimDrawViewShell::RunDirectEffect(ZfxRequest& request, const Size&)
{
    const DirectRow* row = FindDirect(request.GetSlot());
    ZimDrawDocument* doc = m_docShell->GetDocument();
    QkImage* image = doc->GetImage();
    const ZimDefaults* defaults = doc->GetDefaults();
    if (!row || !defaults)
        return false;
    const Rectangle& markRect = m_zimView->GetMarkRect();
    // An empty mark becomes null, which the row operations read as the whole picture.
    const Rectangle* mark = markRect.IsEmpty() ? nullptr : &markRect;
    ZimEngineFrame frame(m_docShell);
    if (!row->op(*image, mark, *defaults, &frame))
        return false;
    if (QkImage* mask = doc->GetMask(); row->withMask && mask && mask->IsValid()) {
        row->op(*mask, mark, *defaults, &frame);
        // Remembered so that FuTemporaryPost records the undo step as one that also covers the
        // mask.
        m_maskStep = true;
    }
    if (row->slot == SID_ZIM_ROTATE_RIGHT || row->slot == SID_ZIM_ROTATE_LEFT ||
        row->slot == SID_ZIM_ROTATE_BY_USER || row->slot == SID_ZIM_CROP)
        m_zimView->ClearMarkRect();
    const ZimDepthType wanted =
        RowDepth(row->rule, row->depth, mark != nullptr, image->GetDepth(), defaults->nGreyLevels);
    image->SetDepth(ConsistentDepth(*image, wanted));
    return true;
}

// Builds the effect's function object with the wait count lowered, reads whether it finished and
// whether it touched the mask, then destroys it. Returns false for a slot with no object or an
// unfinished one. A depth class is applied only when one was chosen and the document still holds
// the same image object.
bool ZimDrawViewShell::RunEffectFunction(ZfxRequest& request, const Size& oldSize)
{
    ZimWindow* w = GetActiveWindow();
    ZimView* v = m_zimView.get();
    ZimDrawDocument* d = m_docShell->GetDocument();
    QkImage* image = d->GetImage();
    const uint16_t slot = request.GetSlot();
    const bool marked = !v->GetMarkRect().IsEmpty();
    std::unique_ptr<ZimFuPoor> fu;
    std::optional<ZimDepthType> depth;
    Application::LeaveWait();
    switch (slot) {
    case SID_ZIM_SCALE: fu = std::make_unique<ZimFuScale>(this, w, v, d, request); break;
    case SID_ZIM_PRINT_OPTIONS:
        fu = std::make_unique<ZimFuPrint>(this, w, v, d, request, oldSize);
        break;
    case SID_ZIM_ROTATE_FREE: fu = std::make_unique<ZimFuRotate>(this, w, v, d, request); break;
    case SID_ZIM_CHANGE_SIZE:
    case SID_ZIM_CHANGE_SIZE_FREE: {
        auto resize = std::make_unique<ZimFuResize>(this, w, v, d, request);
        // Only a smooth resize forces true colour; a plain resize leaves the depth untouched here.
        if (resize->IsSmooth())
            depth = ZIM_DEPTH_TRUECOLOR;
        fu = std::move(resize);
        break;
    }
    case SID_ZIM_GRAYSCALES:
        fu = std::make_unique<ZimFuGray>(this, w, v, d, request);
        // An unmarked grayscale becomes ZIM_DEPTH_256; a marked one becomes true colour, since the
        // rest of the picture keeps its colours.
        depth = marked ? ZIM_DEPTH_TRUECOLOR : ZIM_DEPTH_256;
        break;
    case SID_ZIM_RGB_COLORS:
    case SID_ZIM_BRIGHTNESS:
    case SID_ZIM_GAMMA:
    case SID_ZIM_SOLARIZATION:
        if (slot == SID_ZIM_RGB_COLORS)
            fu = std::make_unique<ZimFuRgb>(this, w, v, d, request);
        else if (slot == SID_ZIM_BRIGHTNESS)
            fu = std::make_unique<ZimFuContr>(this, w, v, d, request);
        else if (slot == SID_ZIM_GAMMA)
            fu = std::make_unique<ZimFuGamma>(this, w, v, d, request);
        else
            fu = std::make_unique<ZimFuSolar>(this, w, v, d, request);
        // These four colour dialogs change the depth only when a mark is present.
        if (marked)
            depth = ZIM_DEPTH_TRUECOLOR;
        break;
    case SID_ZIM_AGE: fu = std::make_unique<ZimFuAge>(this, w, v, d, request); break;
    case SID_ZIM_MOSAIC: fu = std::make_unique<ZimFuMosaic>(this, w, v, d, request); break;
    case SID_ZIM_TILE: fu = std::make_unique<ZimFuTile>(this, w, v, d, request); break;
    case SID_ZIM_DEFINITION: fu = std::make_unique<ZimFuSharp>(this, w, v, d, request); break;
    default: break;
    }
    // These four always end in true colour, marked or not.
    if (slot == SID_ZIM_AGE || slot == SID_ZIM_MOSAIC || slot == SID_ZIM_TILE ||
        slot == SID_ZIM_DEFINITION)
        depth = ZIM_DEPTH_TRUECOLOR;
    Application::EnterWait();
    if (!fu)
        return false;
    // Read before the reset below destroys the object.
    const bool done = fu->IsDone();
    if (const auto* effect = dynamic_cast<ZimFuEffect*>(fu.get()); effect && effect->IsMaskStep())
        m_maskStep = true;
    fu.reset();
    if (!done)
        return false;
    if (depth && d->GetImage() == image)
        image->SetDepth(ConsistentDepth(*image, *depth));
    return true;
}

// Runs relief or poster without a dialog through the engine's asynchronous call. The depth is
// fixed up front: true colour with a mark, ZIM_DEPTH_256 for relief, otherwise by the poster
// colour count. For example, 8 colours unmarked gives ZIM_DEPTH_16 and 2 gives ZIM_DEPTH_MONO.
// Missing defaults count as 16 colours.
void ZimDrawViewShell::RunDirectAsync(ZfxRequest& request, const Size& oldSize)
{
    ZimDrawDocument* doc = m_docShell->GetDocument();
    QkImage* image = doc->GetImage();
    const ZimDefaults* defaults = doc->GetDefaults();
    const Rectangle mark = m_zimView->GetMarkRect();
    const bool marked = !mark.IsEmpty();
    const bool relief = request.GetSlot() == SID_ZIM_RELIEF;
    const uint32_t colours = defaults ? defaults->nPosterColors : 16;
    const ZimDepthType depth = marked   ? ZIM_DEPTH_TRUECOLOR
                               : relief ? ZIM_DEPTH_256
                                        : DepthOfCount(colours);
    auto* record = new ZimDrawViewShell_Temp(request, oldSize, this, doc, depth,
                                             relief ? STR_UNDO_RELIEF : STR_UNDO_POSTER);
    // The event queue is installed before the engine call that links to the record.
    ZimAppEventQueue::Install();
    ZimEngineFrame frame(m_docShell);
    // The record owns itself from here until its handler has run.
    const bool ok = relief ? image->Emboss(45.0f, 45.0f, 4, mark, record->MakeLink(), &frame)
                           : image->Poster(uint16_t(std::clamp<uint32_t>(colours, 1, 256)), mark,
                                           record->MakeLink(), &frame);
    // The engine's return value is stored on the record. Its depth and undo text were fixed at
    // construction.
    record->SetResult(ok ? 1 : 0);
}

// Ends any paint or current function first and clears the mask flag, so each command starts from
// the permanent tool's state. It then tries, in order: view commands, zoom-out, direct relief and
// poster, relief and poster dialogs, table rows, and effect functions. Every path except the early
// returns ends in FuTemporaryPost.
void ZimDrawViewShell::FuTemporary(ZfxRequest& request)
{
    const uint16_t slot = request.GetSlot();
    ConcludeOpenPaintFuncs();
    EndCurrentFunction();
    m_maskStep = false;
    ZimDrawDocument* doc = m_docShell ? m_docShell->GetDocument() : nullptr;
    if (!m_zimView || !doc || !doc->HasValidImage()) {
        // Without a picture only the view's own commands run; the tool
        // that was active comes back either way.
        if (NeedsNoPicture(slot))
            RunViewCommand(request);
        ReactivatePermanent();
        Invalidate(0);
        return;
    }
    // The size before the command, which FuTemporaryPost compares against to decide on re-layout.
    const Size oldSize = doc->GetPixSize();
    QkImage* image = doc->GetImage();
    Application::EnterWait();
    // Records the pre-command depth for the undo step that FuTemporaryPost may create.
    image->SetDepthBefore(image->GetDepth());
    uint16_t undoText = 0;
    bool result = false;
    // A view command leaves result false, so no undo step is recorded, yet FuTemporaryPost still
    // refreshes the layout.
    if (RunViewCommand(request)) {
        // The view changed, not the picture.
    } else if (slot == SID_ZIM_ZOOM_OUT) {
        // The magnifying zoom tool stays current after this command.
        ReactivatePermanent();
        SetOneShotFunction(
            std::make_unique<ZimFuZoom>(this, GetActiveWindow(), m_zimView.get(), doc, request));
    } else if (slot == SID_ZIM_RELIEF || slot == SID_ZIM_POSTER_DIRECT) {
        // Returns without FuTemporaryPost or lowering the wait count; the completion handler does
        // both.
        RunDirectAsync(request, oldSize);
        return;
    } else if (slot == SID_ZIM_RELIEF_DIALOG || slot == SID_ZIM_POSTER) {
        Application::LeaveWait();
        std::unique_ptr<ZimFuAsync> fu;
        if (slot == SID_ZIM_RELIEF_DIALOG)
            fu = std::make_unique<ZimFuRelief>(this, GetActiveWindow(), m_zimView.get(), doc,
                                               request);
        else
            fu = std::make_unique<ZimFuPoster>(this, GetActiveWindow(), m_zimView.get(), doc,
                                               request);
        // When the object is not done, the unique_ptr destroys it at the end of this branch and
        // result stays false.
        if (fu->IsDone()) {
            // The engine's event finishes the command; the object owns
            // itself until then.
            (void)fu.release();
            return;
        }
        // Restores the count lowered above, so the LeaveWait before FuTemporaryPost balances the
        // EnterWait at the start.
        Application::EnterWait();
    } else if (const DirectRow* row = FindDirect(slot)) {
        result = RunDirectEffect(request, oldSize);
        undoText = row->undoText;
    } else {
        result = RunEffectFunction(request, oldSize);
        switch (slot) {
        case SID_ZIM_ROTATE_FREE: undoText = STR_UNDO_ROTATE; break;
        case SID_ZIM_CHANGE_SIZE:
        case SID_ZIM_CHANGE_SIZE_FREE: undoText = STR_UNDO_SIZE; break;
        case SID_ZIM_GRAYSCALES: undoText = STR_UNDO_GRAYSCALES; break;
        case SID_ZIM_RGB_COLORS: undoText = STR_UNDO_RGB; break;
        case SID_ZIM_BRIGHTNESS: undoText = STR_UNDO_CONTRAST; break;
        case SID_ZIM_GAMMA: undoText = STR_UNDO_GAMMA; break;
        case SID_ZIM_SOLARIZATION: undoText = STR_UNDO_SOLARIZE; break;
        case SID_ZIM_AGE: undoText = STR_UNDO_AGE; break;
        case SID_ZIM_MOSAIC: undoText = STR_UNDO_MOSAIC; break;
        case SID_ZIM_TILE: undoText = STR_UNDO_TILE; break;
        case SID_ZIM_DEFINITION: undoText = STR_UNDO_SHARPEN; break;
        default: break;
        }
        // A finished command with no undo text, such as SID_ZIM_SCALE or SID_ZIM_PRINT_OPTIONS,
        // has no case above. It therefore counts as no change and records no undo step.
        result = result && undoText != 0;
    }
    Application::LeaveWait();
    // Passes the image's depth as the command just left it; RunDirectEffect or RunEffectFunction
    // may have set it.
    FuTemporaryPost(result ? 1 : 0, GetCurrentFunction(), image->GetDepth(), undoText, oldSize,
                    request);
}

} // namespace zim
