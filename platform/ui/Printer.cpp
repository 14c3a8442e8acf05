// Printer: QPrinter wrapper with job and page events.
//
// States:   idle --StartJob--> job --StartPage--> page --EndPage--> job
//           job/page --EndJob--> idle (file renamed into place)
//           job/page --AbortJob--> idle (partial file removed)
// Invariants:
//  1. The painter on the QPrinter exists exactly while a job is active; it
//     is begun by the first StartPage (QPainter::begin opens page 1) and
//     later pages call QPrinter::newPage.
//  2. A PDF job writes a temporary file beside its target and renames it
//     over the target only in EndJob (one rename, so the target is either
//     the old file or the complete new one); an aborted job removes the
//     temporary. An existing file is never overwritten by a default name.
//  3. The QPrinter's output file name is the one the program or the print
//     dialog chose: a job reads it at StartJob and puts it back at its end,
//     so the dialog never shows the job's temporary name.
#include "platform/ui/Printer.h"

#include "platform/tools/Assert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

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

// A new empty file in the target's folder for the job to write; empty when
// the folder cannot take one.
String MakeTemporaryBeside(const String& target)
{
    const QFileInfo info(QString::fromStdString(target));
    QTemporaryFile temp(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    temp.setAutoRemove(false);
    if (!temp.open())
        return String();
    // The finished file reads as a replaced one or a new file would.
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    temp.setPermissions(info.exists() ? info.permissions() : readable);
    return String(temp.fileName().toStdString());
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
    // The file first: an empty name switches the QPrinter to its printer.
    m_printer->setOutputFileName(other.m_jobActive ? QString::fromStdString(other.m_chosenFile)
                                                   : other.m_printer->outputFileName());
    const bool pdf = other.m_jobActive ? other.m_chosenPdf
                                       : other.m_printer->outputFormat() == QPrinter::PdfFormat;
    if (pdf)
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    else
        m_printer->setPrinterName(other.m_printer->printerName());
    m_printer->setPageLayout(other.m_printer->pageLayout());
}

void Printer::SetOutputFileName(const String& path)
{
    if (m_jobActive)
        return;
    const bool pdf = !path.empty() || m_printer->outputFormat() == QPrinter::PdfFormat;
    m_printer->setOutputFileName(QString::fromStdString(path));
    if (pdf && (!path.empty() || QPrinterInfo::defaultPrinter().isNull()))
        m_printer->setOutputFormat(QPrinter::PdfFormat);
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
    m_tempFile.clear();
    // Invariant 3: the file set by the program or chosen in the dialog.
    m_chosenFile = String(m_printer->outputFileName().toStdString());
    m_chosenPdf = m_printer->outputFormat() == QPrinter::PdfFormat;
    if (!m_chosenFile.empty() || m_chosenPdf) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_targetFile = m_chosenFile.empty() ? DefaultPdfPath(jobName) : m_chosenFile;
        m_tempFile = MakeTemporaryBeside(m_targetFile);
        if (m_tempFile.empty()) {
            m_targetFile.clear();
            return false;
        }
        m_printer->setOutputFileName(QString::fromStdString(m_tempFile));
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
    QK_ASSERT(m_targetFile.empty() ||
                  m_printer->outputFileName() == QString::fromStdString(m_tempFile),
              "Printer::StartPage", "invariant 2: a PDF job writes its temporary file");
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
    // Invariant 2: one rename replaces the target only now that the new
    // file is complete.
    if (keep)
        keep = std::rename(m_tempFile.c_str(), m_targetFile.c_str()) == 0;
    if (!keep) {
        std::remove(m_tempFile.c_str());
        m_targetFile.clear();
    }
    m_tempFile.clear();
    // Invariant 3 (an empty name would switch the QPrinter to its printer).
    m_printer->setOutputFileName(QString::fromStdString(m_chosenFile));
    if (m_chosenPdf)
        m_printer->setOutputFormat(QPrinter::PdfFormat);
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
