// DocPrintingDlg: a repeating timer asks the printer whether it still
// prints; the dialog ends when it does not.
#include "docmanager/DocPrintingDlg.h"

#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/PushButton.h"

namespace qk::docmgr {

namespace {
enum : uint16_t { ID_NAME = 137, ID_CANCEL = 19 };
// Time in milliseconds between two checks of the printer, so the dialog can stay open up to about
// 2 s after the job has ended.
constexpr unsigned long POLL_MS = 2000;
} // namespace

DocPrintingDlg::DocPrintingDlg(Window* parent, Printer* printer)
    : ModalDialog(parent, DocMgrResources(), DLG_PRINTING), m_printer(printer)
{
    const String name = m_printer->GetName();
    // When the printer reports an empty name, the output file name is shown instead.
    GetControl<FixedText>(ID_NAME)->SetText(name.empty() ? m_printer->GetOutputFileName() : name);
    GetControl<Button>(ID_CANCEL)->SetClickHdl(Link::Make<&DocPrintingDlg::AbortPrintingHdl>(this));
    m_timer.SetTimeout(POLL_MS);
    // Repeating, so FinishPrintHdl runs every POLL_MS until it stops the timer itself.
    m_timer.SetRepeating(true);
    m_timer.SetTimeoutHdl(Link::Make<&DocPrintingDlg::FinishPrintHdl>(this));
    m_timer.Start();
}

long DocPrintingDlg::FinishPrintHdl(Timer*)
{
    // The finished and the aborted paths both end with RET_CANCEL, so the return code does not
    // tell them apart.
    if (!m_printer->IsPrinting()) {
        m_timer.Stop();
        EndDialog(RET_CANCEL);
    }
    return 0;
}

long DocPrintingDlg::AbortPrintingHdl(Button*)
{
    // The timer is stopped first so that a poll cannot call EndDialog a second time after the
    // abort.
    m_timer.Stop();
    m_printer->AbortJob();
    EndDialog(RET_CANCEL);
    return 0;
}

} // namespace qk::docmgr
