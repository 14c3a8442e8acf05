// Printer: an output device that prints pages, to the configured printer or,
// when none is configured (or an output file is set), to a PDF file.
//
// A job runs StartJob, then StartPage/EndPage per page, then EndJob (or
// AbortJob). The start, page and end handlers are raised by these calls.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Hdl.h"
#include "platform/ui/OutputDevice.h"

#include <memory>

class QPrinter;

namespace qk {

class Printer : public OutputDevice {
public:
    Printer();
    ~Printer() override; // an unfinished job is aborted

    // The printer's name; empty when output goes to a PDF file.
    [[nodiscard]] String GetName() const;
    // Takes over the settings (printer, file, paper, orientation) of another.
    void SetPrinterProps(const Printer& other);
    // Prints into this PDF file instead of to a printer (as choosing a file
    // in the print dialog does); empty: the dialog's or the default choice.
    void SetOutputFileName(const String& path);
    // The PDF file of the current or last job (empty when printing to a printer).
    [[nodiscard]] String GetOutputFileName() const;
    void SetLandscape(bool on);

    // False when a job runs or a PDF file cannot be made beside the target.
    bool StartJob(const String& jobName);
    virtual bool StartPage();
    virtual bool EndPage();
    // Finishes the document; for a PDF file, only now does the file appear
    // (replacing one of that name in a single rename).
    bool EndJob();
    // Drops the job; a PDF file being written is removed.
    bool AbortJob();
    [[nodiscard]] bool IsJobActive() const { return m_jobActive; }
    [[nodiscard]] bool IsPrinting() const { return m_jobActive; }
    [[nodiscard]] bool IsPageActive() const { return m_pageActive; }
    [[nodiscard]] uint16_t GetCurPage() const { return m_curPage; }
    [[nodiscard]] const String& GetJobName() const { return m_jobName; }

    void SetStartPrintHdl(Hdl h) { m_startHdl = std::move(h); }
    void SetPrintPageHdl(Hdl h) { m_pageHdl = std::move(h); }
    void SetEndPrintHdl(Hdl h) { m_endHdl = std::move(h); }

    // The printable area.
    [[nodiscard]] Size GetOutputSizePixel() const override;
    [[nodiscard]] Size GetPaperSizePixel() const;
    [[nodiscard]] QPrinter& GetQPrinter() { return *m_printer; }

protected:
    QPaintDevice* GetPaintDevice() const override;

private:
    void FinishFile(bool keep);
    std::unique_ptr<QPrinter> m_printer;
    String m_targetFile; // the PDF the job produces
    String m_tempFile;   // what the job writes until EndJob renames it to m_targetFile
    String m_chosenFile; // the output file name at StartJob, put back at the end
    bool m_chosenPdf = false;
    String m_jobName;
    bool m_jobActive = false;
    bool m_pageActive = false;
    uint16_t m_curPage = 0;
    Hdl m_startHdl, m_pageHdl, m_endHdl;
};

} // namespace qk
