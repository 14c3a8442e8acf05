// Printer: QPrinter wrapper with job and page events.
//
// States:   idle --StartJob--> job --StartPage--> page --EndPage--> job
//           job/page --EndJob--> idle (file renamed into place)
//           job/page --AbortJob--> idle (partial file removed)
// Invariants:
//  1. The painter on the QPrinter exists exactly while a job is active; it
//     is begun by the first StartPage (QPainter::begin opens page 1) and
//     later pages call QPrinter::newPage.
//  2. A PDF job writes "<file>.part" and renames it to <file> only in
//     EndJob, so an aborted or crashed job never leaves a half PDF under the
//     final name; an existing file is never overwritten by a default name.
#include "platform/ui/Printer.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace qk {

namespace {

String DefaultPdfPath(const String& jobName)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::homePath();
    QString base;
    for (QChar c : QString::fromStdString(jobName))
        base += (c == '/' || c == '\\' || c.unicode() < 0x20 || c == ':') ? QChar('_') : c;
    base = base.trimmed();
    if (base.isEmpty() || base.startsWith('.'))
        base = "print" + base;
    QString path = dir + "/" + base + ".pdf";
    for (int n = 2; QFile::exists(path) && n < 10000; ++n)
        path = dir + "/" + base + QString(" (%1).pdf").arg(n);
    return String(path.toStdString());
}

} // namespace

Printer::Printer()
    : OutputDevice(OUTDEV_PRINTER, 600, 600),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (!def.isNull())
        printer_->setPrinterName(def.printerName());
    else
        printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setResolution(600);
    SetResolution(printer_->resolution(), printer_->resolution());
}

Printer::~Printer()
{
    if (jobActive_)
        AbortJob();
}

String Printer::GetName() const
{
    return printer_->outputFormat() == QPrinter::PdfFormat
               ? String()
               : String(printer_->printerName().toStdString());
}

void Printer::SetPrinterProps(const Printer& other)
{
    if (jobActive_)
        return;
    if (other.printer_->outputFormat() == QPrinter::PdfFormat)
        printer_->setOutputFormat(QPrinter::PdfFormat);
    else
        printer_->setPrinterName(other.printer_->printerName());
    explicitFile_ = other.explicitFile_;
    printer_->setPageLayout(other.printer_->pageLayout());
}

void Printer::SetOutputFileName(const String& path)
{
    if (!jobActive_)
        explicitFile_ = path;
}

String Printer::GetOutputFileName() const
{
    return targetFile_;
}

void Printer::SetLandscape(bool on)
{
    if (!jobActive_)
        printer_->setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool Printer::StartJob(const String& jobName)
{
    if (jobActive_)
        return false;
    jobName_ = jobName;
    printer_->setDocName(QString::fromStdString(jobName));
    targetFile_.clear();
    if (!explicitFile_.empty() || printer_->outputFormat() == QPrinter::PdfFormat) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        targetFile_ = explicitFile_.empty() ? DefaultPdfPath(jobName) : explicitFile_;
        printer_->setOutputFileName(QString::fromStdString(targetFile_ + ".part"));
    }
    jobActive_ = true;
    pageActive_ = false;
    curPage_ = 0;
    CallHdl(startHdl_, this);
    return true;
}

bool Printer::StartPage()
{
    if (!jobActive_ || pageActive_)
        return false;
    if (curPage_ == 0) {
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(printer_.get())) {
            AbortJob();
            return false;
        }
        AdoptPainter(std::move(painter));
    } else if (!printer_->newPage()) {
        AbortJob();
        return false;
    }
    ++curPage_;
    pageActive_ = true;
    CallHdl(pageHdl_, this);
    return true;
}

bool Printer::EndPage()
{
    if (!pageActive_)
        return false;
    pageActive_ = false;
    return true;
}

void Printer::FinishFile(bool keep)
{
    if (targetFile_.empty())
        return;
    const QString part = QString::fromStdString(targetFile_ + ".part");
    const QString target = QString::fromStdString(targetFile_);
    if (keep) {
        QFile::remove(target); // replaced only now that the new one is complete
        keep = QFile::rename(part, target);
    }
    if (!keep) {
        QFile::remove(part);
        targetFile_.clear();
    }
}

bool Printer::EndJob()
{
    if (!jobActive_)
        return false;
    pageActive_ = false;
    bool ok = true;
    if (curPage_ == 0) {
        // A job without pages produces nothing.
        FinishFile(false);
    } else {
        AdoptPainter(nullptr); // ends the painter: the document is complete
        ok = printer_->printerState() != QPrinter::Error;
        FinishFile(ok);
    }
    jobActive_ = false;
    CallHdl(endHdl_, this);
    return ok;
}

bool Printer::AbortJob()
{
    if (!jobActive_)
        return false;
    printer_->abort();
    AdoptPainter(nullptr);
    FinishFile(false);
    jobActive_ = false;
    pageActive_ = false;
    CallHdl(endHdl_, this);
    return true;
}

Size Printer::GetOutputSizePixel() const
{
    const QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
    return {r.width(), r.height()};
}

Size Printer::GetPaperSizePixel() const
{
    const QRect r = printer_->pageLayout().fullRectPixels(printer_->resolution());
    return {r.width(), r.height()};
}

QPaintDevice* Printer::GetPaintDevice() const
{
    return nullptr;
} // only through the job's painter

} // namespace qk
