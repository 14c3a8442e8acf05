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

#include "platform/tools/Assert.h"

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
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (!def.isNull())
        m_printer->setPrinterName(def.printerName());
    else
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setResolution(600);
    SetResolution(m_printer->resolution(), m_printer->resolution());
}

Printer::~Printer()
{
    if (m_jobActive)
        AbortJob();
}

String Printer::GetName() const
{
    return m_printer->outputFormat() == QPrinter::PdfFormat
               ? String()
               : String(m_printer->printerName().toStdString());
}

void Printer::SetPrinterProps(const Printer& other)
{
    if (m_jobActive)
        return;
    if (other.m_printer->outputFormat() == QPrinter::PdfFormat)
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    else
        m_printer->setPrinterName(other.m_printer->printerName());
    m_explicitFile = other.m_explicitFile;
    m_printer->setPageLayout(other.m_printer->pageLayout());
}

void Printer::SetOutputFileName(const String& path)
{
    if (!m_jobActive)
        m_explicitFile = path;
}

String Printer::GetOutputFileName() const
{
    return m_targetFile;
}

void Printer::SetLandscape(bool on)
{
    if (!m_jobActive)
        m_printer->setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool Printer::StartJob(const String& jobName)
{
    if (m_jobActive)
        return false;
    m_jobName = jobName;
    m_printer->setDocName(QString::fromStdString(jobName));
    m_targetFile.clear();
    if (!m_explicitFile.empty() || m_printer->outputFormat() == QPrinter::PdfFormat) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_targetFile = m_explicitFile.empty() ? DefaultPdfPath(jobName) : m_explicitFile;
        m_printer->setOutputFileName(QString::fromStdString(m_targetFile + ".part"));
    }
    m_jobActive = true;
    m_pageActive = false;
    m_curPage = 0;
    CallHdl(m_startHdl, this);
    return true;
}

bool Printer::StartPage()
{
    if (!m_jobActive || m_pageActive)
        return false;
    if (m_curPage == 0) {
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(m_printer.get())) {
            AbortJob();
            return false;
        }
        AdoptPainter(std::move(painter));
    } else if (!m_printer->newPage()) {
        AbortJob();
        return false;
    }
    QK_ASSERT(m_printer->paintingActive(), "Printer::StartPage",
              "invariant 1: a job with a page has its painter");
    QK_ASSERT(m_targetFile.empty() || m_printer->outputFileName().endsWith(".part"),
              "Printer::StartPage", "invariant 2: a PDF job writes the .part file");
    ++m_curPage;
    m_pageActive = true;
    CallHdl(m_pageHdl, this);
    return true;
}

bool Printer::EndPage()
{
    if (!m_pageActive)
        return false;
    m_pageActive = false;
    return true;
}

void Printer::FinishFile(bool keep)
{
    if (m_targetFile.empty())
        return;
    const QString part = QString::fromStdString(m_targetFile + ".part");
    const QString target = QString::fromStdString(m_targetFile);
    if (keep) {
        QFile::remove(target); // replaced only now that the new one is complete
        keep = QFile::rename(part, target);
    }
    if (!keep) {
        QFile::remove(part);
        m_targetFile.clear();
    }
}

bool Printer::EndJob()
{
    if (!m_jobActive)
        return false;
    m_pageActive = false;
    bool ok = true;
    if (m_curPage == 0) {
        // A job without pages produces nothing.
        FinishFile(false);
    } else {
        AdoptPainter(nullptr); // ends the painter: the document is complete
        ok = m_printer->printerState() != QPrinter::Error;
        FinishFile(ok);
    }
    m_jobActive = false;
    QK_ASSERT(!m_printer->paintingActive(), "Printer::EndJob",
              "invariant 1: the painter ends with the job");
    CallHdl(m_endHdl, this);
    return ok;
}

bool Printer::AbortJob()
{
    if (!m_jobActive)
        return false;
    m_printer->abort();
    AdoptPainter(nullptr);
    FinishFile(false);
    m_jobActive = false;
    m_pageActive = false;
    QK_ASSERT(!m_printer->paintingActive(), "Printer::AbortJob",
              "invariant 1: the painter ends with the job");
    CallHdl(m_endHdl, this);
    return true;
}

Size Printer::GetOutputSizePixel() const
{
    const QRect r = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    return {r.width(), r.height()};
}

Size Printer::GetPaperSizePixel() const
{
    const QRect r = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
    return {r.width(), r.height()};
}

QPaintDevice* Printer::GetPaintDevice() const
{
    return nullptr;
} // only through the job's painter

} // namespace qk
