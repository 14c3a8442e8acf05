// ZimDrawDocShell: import and export through the graphic filter, and the
// replacement of the picture.
//
// Filter results and what the user is shown:
//   0 nothing; 1 (open error) box 30079; 2 (format error) the error
//   handler with 525; 3 (too big) box 30081; 4 (i/o error) box 30082;
//   7 (filter error) box 30084; any other box 30083. A picture imported
//   whole but whose file ended early (the decoder filled in the rest) is
//   kept, with the warning box 30080.
#include "imageedit/module/FilterProgress.h"
#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimResId.h"

#include "imageedit/engine/QkImageBase.h"

#include "platform/controls/GraphicFilter.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxErrorHandler.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxMedium.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/WaitCursor.h"

namespace zim {

static_assert(qk::GraphicFilter::MAX_SIDE == QkImageBase::MAX_SIDE,
              "pictures are read up to the engine's largest side");

namespace {

// Format errors go to the error handler and return at once; every other result falls through to
// the one error box after the switch, with its text picked here.
void ShowFilterError(uint16_t result)
{
    uint16_t text;
    switch (result) {
    case qk::GRFILTER_OPENERROR: text = STR_ZIM_ERR_OPEN; break;
    case qk::GRFILTER_FORMATERROR: qk::ZfxErrorHandler::HandleError(ZIM_ERR_FILTER_FORMAT); return;
    case qk::GRFILTER_TOOBIG: text = STR_ZIM_ERR_TOOBIG; break;
    case qk::GRFILTER_IOERROR: text = STR_ZIM_ERR_IO; break;
    case qk::GRFILTER_FILTERERROR: text = STR_ZIM_ERR_FILTER; break;
    default: text = STR_ZIM_ERR_OTHER; break;
    }
    qk::ErrorBox(nullptr, qk::WB_OK, ZimResId(text).GetString()).Execute();
}

} // namespace

// The filter name becomes a format number from the export or import list, chosen by `direction`.
// An empty name keeps GRFILTER_FORMAT_DONTKNOW, so the filter works out the format from the file.
uint16_t ZimDrawDocShell::DoImportExport(const qk::String& file, qk::Graphic& graphic,
                                         uint16_t direction, const qk::String& filterName)
{
    qk::GraphicFilter filter;
    uint16_t format = qk::GRFILTER_FORMAT_DONTKNOW;
    if (!filterName.empty())
        format = direction == ZIM_EXPORT ? filter.GetExportFormatNumber(filterName)
                                         : filter.GetImportFormatNumber(filterName);
    // The inner scope ends the wait cursor and the progress before any message box is shown.
    uint16_t result;
    {
        // The filters here have no option dialogs, so nothing can be cancelled
        // before the work starts.
        qk::WaitCursor wait;
        FilterProgress progress(filter);
        // A name that is given but not found gives GRFILTER_FORMATNOTSUPPORTED without calling the
        // filter. For example, exporting with an unknown name never reaches ExportGraphic.
        // Importing with an empty name does reach ImportGraphic, with format DONTKNOW.
        if (direction == ZIM_EXPORT)
            result = format == qk::GRFILTER_FORMAT_NOTFOUND
                         ? uint16_t(qk::GRFILTER_FORMATNOTSUPPORTED)
                         : uint16_t(filter.ExportGraphic(graphic, file, format));
        else if (!filterName.empty() && format == qk::GRFILTER_FORMAT_NOTFOUND)
            result = qk::GRFILTER_FORMATNOTSUPPORTED;
        else
            result = filter.ImportGraphic(graphic, file, format);
    }
    // An abort is recorded on the shell with SetError and reported as 0, so callers learn of it
    // only through GetError, as ConvertTo checks.
    if (result == qk::GRFILTER_ABORT) {
        SetError(ZIM_ERR_ABORT);
        return 0;
    }
    // The incomplete-file warning is checked only after a successful import, never after an export
    // or a failed import.
    if (result != qk::GRFILTER_OK)
        ShowFilterError(result);
    else if (direction != ZIM_EXPORT && filter.IsIncomplete())
        qk::WarningBox(nullptr, qk::WB_OK, ZimResId(STR_ZIM_WARN_INCOMPLETE).GetString()).Execute();
    return result;
}

// The physical name and the filter name are read before Close. The filter then opens the file by
// name.
bool ZimDrawDocShell::ConvertFrom(qk::ZfxMedium& medium)
{
    const qk::String file = medium.GetPhysicalName();
    const qk::String filterName = medium.GetFilterName();
    medium.Close();
    qk::Graphic graphic;
    if (DoImportExport(file, graphic, ZIM_IMPORT, filterName) != 0)
        return false;
    // A picture with zero width or height never reaches SetGraphic. It, like a picture the engine
    // refuses, ends as ZIM_ERR_WRONGFORMAT set on the shell rather than shown.
    const qk::Size size = graphic.GetSizePixel();
    bool set = false;
    if (size.Width() != 0 && size.Height() != 0) {
        qk::WaitCursor wait;
        set = m_document->SetGraphic(graphic);
    }
    if (!set) {
        SetError(ZIM_ERR_WRONGFORMAT);
        return false;
    }
    // The folder is remembered and loading finished only after the picture is in the document.
    RememberFolder(medium);
    FinishedLoading(qk::ZFX_LOADED_ALL);
    return true;
}

bool ZimDrawDocShell::ConvertTo(qk::ZfxMedium& medium)
{
    // The paint tool's open stroke is merged first, so the exported copy has it.
    ConcludeOpenStrokes();
    qk::Graphic graphic = m_document->GetGraphic();
    const qk::String file = medium.GetPhysicalName();
    const qk::String filterName = medium.GetFilterName();
    medium.Close();
    uint16_t result = qk::GRFILTER_OPENERROR; // an empty picture counts as error 1
    if (!graphic.IsEmpty())
        result = DoImportExport(file, graphic, ZIM_EXPORT, filterName);
    // GetError catches an abort, which DoImportExport records but reports as 0.
    if (result != 0 || GetError() != 0)
        return false;
    RememberFolder(medium);
    Invalidate(SID_ZIM_MODIFIED);
    return true;
}

void ZimDrawDocShell::RememberFolder(const qk::ZfxMedium& medium) const
{
    // Nothing is stored without an application, without its ini manager, or for a file that is not
    // local.
    qk::ZfxApplication* app = qk::ZfxApplication::Get();
    if (!app || !app->GetIniManager() || !medium.IsLocalFile())
        return;
    app->GetIniManager()->WriteKey(ZimResId(STR_ZIM_DIR_GROUP).GetString(),
                                   ZimResId(STR_ZIM_DIR_KEY).GetString(), medium.GetFolder());
}

bool ZimDrawDocShell::ReplaceGraphic(const qk::Graphic& graphic, bool clearUndo)
{
    const qk::Size size = graphic.GetSizePixel();
    // The document is left untouched on either failure, and the undo manager is cleared only after
    // a success.
    if (size.Width() == 0 || size.Height() == 0) {
        qk::ZfxErrorHandler::HandleError(ZIM_ERR_WRONGFORMAT);
        return false;
    }
    const bool hadPicture = m_document->HasValidImage();
    bool set;
    {
        qk::WaitCursor wait;
        set = m_document->SetGraphic(graphic);
    }
    if (!set) {
        qk::ZfxErrorHandler::HandleError(ZIM_ERR_WRONGFORMAT);
        return false;
    }
    // Replacing an existing picture counts a change, so SetChanged(true) leaves the document
    // modified. A first picture marks the counters as saved, so SetChanged(false) finds no unsaved
    // change and leaves it unmodified.
    if (hadPicture)
        m_document->CountChange();
    else
        m_document->MarkSaved();
    m_document->SetChanged(hadPicture);
    Invalidate(SID_ZIM_MODIFIED);
    if (m_viewShell) {
        // The view drops its picture size and is switched to the select tool synchronously, with
        // the document's pool.
        m_viewShell->InvalidatePictureSize(qk::Size(0, 0));
        qk::ZfxRequest select(SID_ZIM_PAINT_SELECT, qk::ZFX_CALLMODE_SYNCHRON,
                              &m_document->GetPool());
        m_viewShell->ExecuteSlot(select);
    }
    if (clearUndo)
        m_undo->Clear();
    return true;
}

} // namespace zim
