// QtInteractionSink: QDialog::exec, QMessageBox, QFileDialog, QPrintDialog;
// and the process-wide choice of sink.
#include "platform/ui/QtInteractionSink.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DragServer.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Printer.h"
#include "platform/ui/PrinterSetupDialog.h"

#include <QAction>
#include <QDialog>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>

#include <cmath>

namespace qk {

namespace {
// Holds the sink installed through Set. It stays empty until a sink is installed, and while it
// holds one, Get returns it instead of the Qt sink.
std::unique_ptr<InteractionSink>& Installed()
{
    static std::unique_ptr<InteractionSink> sink;
    return sink;
}

// A null window, or a window without a Qt widget, gives a Qt dialog with no parent.
QWidget* ParentWidget(Window* w)
{
    return w ? w->GetQWidget() : nullptr;
}
} // namespace

// The base versions of these four calls show nothing and report no choice: no menu entry, no drag
// action, and a dialog not accepted.
uint16_t InteractionSink::ExecutePopupMenu(PopupMenu&, Window*, Point)
{
    return 0;
}
int8_t InteractionSink::ExecuteDrag(QDrag&, int8_t)
{
    return DRAG_NONE;
}
bool InteractionSink::ExecutePrinterSetupDialog(PrinterSetupDialog&)
{
    return false;
}
bool InteractionSink::ExecuteFontDialog(FontDialog&)
{
    return false;
}

// The Qt sink is made on first use and then always exists. An installed sink takes its place for
// as long as it stays installed.
InteractionSink& InteractionSink::Get()
{
    static QtInteractionSink qtSink;
    return Installed() ? *Installed() : static_cast<InteractionSink&>(qtSink);
}

// Returns the sink it replaces, or an empty pointer when the Qt sink was in use, so a caller can
// put it back later. Passing an empty pointer goes back to the Qt sink.
std::unique_ptr<InteractionSink> InteractionSink::Set(std::unique_ptr<InteractionSink> sink)
{
    std::unique_ptr<InteractionSink> old = std::move(Installed());
    Installed() = std::move(sink);
    return old;
}

short QtInteractionSink::ExecuteDialog(Dialog& dlg)
{
    // A dialog without a Qt dialog counts as cancelled and is never shown.
    QDialog* q = dlg.GetQDialog();
    if (!q)
        return RET_CANCEL;
    q->setModal(true);
    // The result is the one the dialog stored for itself, not the value exec returns.
    q->exec();
    return dlg.GetResult();
}

short QtInteractionSink::ExecuteMessBox(MessBox& box)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (box.GetKind()) {
    case MessBoxKind::Error: icon = QMessageBox::Critical; break;
    case MessBoxKind::Info: icon = QMessageBox::Information; break;
    case MessBoxKind::Warning: icon = QMessageBox::Warning; break;
    case MessBoxKind::Query: icon = QMessageBox::Question; break;
    case MessBoxKind::Message: break;
    }
    QMessageBox mb(icon, QString::fromStdString(box.GetTitle()),
                   QString::fromStdString(box.GetMessText()), QMessageBox::NoButton,
                   ParentWidget(box.GetParent()));
    struct Pair {
        QMessageBox::StandardButton button;
        short result;
    };
    std::vector<Pair> buttons;
    // Only the first matching flag counts, in the order OK, OK/Cancel, Yes/No, Yes/No/Cancel. A
    // style with none of these flags gets Retry and Cancel.
    const WinBits s = box.GetStyle();
    if (s & WB_OK)
        buttons = {{QMessageBox::Ok, RET_OK}};
    else if (s & WB_OK_CANCEL)
        buttons = {{QMessageBox::Ok, RET_OK}, {QMessageBox::Cancel, RET_CANCEL}};
    else if (s & WB_YES_NO)
        buttons = {{QMessageBox::Yes, RET_YES}, {QMessageBox::No, RET_NO}};
    else if (s & WB_YES_NO_CANCEL)
        buttons = {{QMessageBox::Yes, RET_YES},
                   {QMessageBox::No, RET_NO},
                   {QMessageBox::Cancel, RET_CANCEL}};
    else
        buttons = {{QMessageBox::Retry, RET_RETRY}, {QMessageBox::Cancel, RET_CANCEL}};
    // The button whose result equals the box's default result becomes the default button.
    for (const Pair& p : buttons) {
        QPushButton* b = mb.addButton(p.button);
        if (p.result == box.GetDefaultResult())
            mb.setDefaultButton(b);
    }
    // exec returns the standard button that was pressed. A value that matches none of the added
    // buttons gives RET_CANCEL.
    const int clicked = mb.exec();
    for (const Pair& p : buttons)
        if (p.button == clicked)
            return p.result;
    return RET_CANCEL;
}

bool QtInteractionSink::ExecuteFileDialog(FileDialog& dlg)
{
    QFileDialog fd(ParentWidget(dlg.GetParent()), QString::fromStdString(dlg.GetText()));
    fd.setOption(QFileDialog::DontUseNativeDialog);
    const WinBits s = dlg.GetStyle();
    // WB_PATH is checked before WB_SAVEAS, so a style with both flags picks a directory.
    if (s & WB_PATH) {
        fd.setFileMode(QFileDialog::Directory);
    } else if (s & WB_SAVEAS) {
        fd.setAcceptMode(QFileDialog::AcceptSave);
        fd.setFileMode(QFileDialog::AnyFile);
    } else {
        fd.setFileMode(QFileDialog::ExistingFile);
    }
    QStringList filters;
    QString current;
    for (const auto& f : dlg.GetFilters()) {
        // Qt separates a filter's patterns with spaces. A filter named "Text" with "*.txt;*.log"
        // becomes "Text (*.txt *.log)".
        QString wild = QString::fromStdString(f.wildcard).replace(';', ' ');
        QString entry = QString::fromStdString(f.name) + " (" + wild + ")";
        filters << entry;
        if (f.name == dlg.GetCurFilter())
            current = entry;
    }
    if (!filters.isEmpty())
        fd.setNameFilters(filters);
    if (!current.isEmpty())
        fd.selectNameFilter(current);
    if (!dlg.GetDefaultExt().empty())
        fd.setDefaultSuffix(QString::fromStdString(dlg.GetDefaultExt()));
    // A start path that names a directory opens that directory. Any other non-empty path opens its
    // parent directory.
    const QFileInfo start(QString::fromStdString(dlg.GetPath()));
    if (!dlg.GetPath().empty())
        fd.setDirectory(start.isDir() ? start.absoluteFilePath() : start.absolutePath());
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
        return false;
    // Only the first selected file is kept.
    dlg.SetPath(String(fd.selectedFiles().first().toStdString()));
    const QString chosen = fd.selectedNameFilter();
    // The chosen filter is matched back to a platform filter by its "name (" prefix. If two
    // filters share a name, the last one wins.
    for (const auto& f : dlg.GetFilters())
        if (chosen.startsWith(QString::fromStdString(f.name) + " ("))
            dlg.SetCurFilter(f.name);
    return true;
}

bool QtInteractionSink::ExecutePrintDialog(PrintDialog& dlg)
{
    // The dialog works on the printer's own QPrinter, so accepted settings stay in the printer.
    QPrintDialog pd(&dlg.GetPrinter()->GetQPrinter(), ParentWidget(dlg.GetParent()));
    return pd.exec() == QDialog::Accepted;
}

} // namespace qk

namespace qk {

uint16_t QtInteractionSink::ExecutePopupMenu(PopupMenu& menu, Window* parent, Point posPixel)
{
    QMenu* m = menu.GetQMenu();
    if (!m)
        return 0;
    // posPixel is relative to the parent's widget and is mapped to screen coordinates. Without a
    // parent widget it is used as a screen position as it is.
    QPoint at(int(posPixel.x), int(posPixel.y));
    if (parent && parent->GetQWidget())
        at = parent->GetQWidget()->mapToGlobal(at);
    QAction* chosen = m->exec(at);
    // A menu entry's id is stored as its action's data. A dismissed menu gives 0.
    return chosen ? uint16_t(chosen->data().toUInt()) : 0;
}

int8_t QtInteractionSink::ExecuteDrag(QDrag& drag, int8_t allowedActions)
{
    // The allowed actions and the result both go through DragServer's mapping between platform and
    // Qt drag actions.
    return DragServer::FromQt(drag.exec(DragServer::ToQt(allowedActions)));
}

} // namespace qk

namespace qk {

bool QtInteractionSink::ExecutePrinterSetupDialog(PrinterSetupDialog& dlg)
{
    QPageSetupDialog pd(&dlg.GetPrinter()->GetQPrinter(), ParentWidget(dlg.GetParent()));
    return pd.exec() == QDialog::Accepted;
}

bool QtInteractionSink::ExecuteFontDialog(FontDialog& dlg)
{
    const Font& start = dlg.GetFont();
    // The dialog starts from the font's height taken as a point size, at least 1.
    QFont initial = start.ToQFont(1);
    initial.setPointSizeF(double(std::max(1L, start.GetSize().height)));
    QFontDialog::FontDialogOptions options;
    if (dlg.GetStyle() & FONTDLG_SCALABLE_ONLY)
        options |= QFontDialog::ScalableFonts;
    if (dlg.GetStyle() & FONTDLG_MONOSPACED_ONLY)
        options |= QFontDialog::MonospacedFonts;
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, initial, ParentWidget(dlg.GetParent()), QString(), options);
    if (!ok)
        return false;
    // The chosen font replaces only the name, size, weight and italic of the start font; its other
    // settings are kept. The size gets width 0 and the point size rounded, so 10.5 points becomes
    // 11. The weight is only bold or normal.
    Font f = start;
    f.SetName(String(QFontInfo(chosen).family().toStdString()));
    f.SetSize(Size(0, std::lround(chosen.pointSizeF())));
    f.SetWeight(chosen.bold() ? WEIGHT_BOLD : WEIGHT_NORMAL);
    f.SetItalic(chosen.italic() ? ITALIC_NORMAL : ITALIC_NONE);
    dlg.SetFont(f);
    return true;
}

} // namespace qk
