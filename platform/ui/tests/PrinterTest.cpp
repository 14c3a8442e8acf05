// Printer: a PDF job whose pages and text other tools read back.
#include "platform/ui/Printer.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/ui/PrintDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qk;

namespace {

// The standard output of a tool run on a file.
std::string RunTool(const char* tool, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), args.begin(), args.end());
    return qk::test::RunProgram(argv).output;
}

} // namespace

TEST(PrinterTest, ThreePageJobGivesAPdfThatPopplerReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const String pdf(dir.filePath("job.pdf").toStdString());
    Printer prn;
    prn.SetOutputFileName(pdf);
    prn.SetMapMode(MapMode(MAP_TWIP));
    std::vector<std::string> log;
    prn.SetStartPrintHdl(Link([&](void*) {
        log.push_back("start");
        return 0L;
    }));
    prn.SetPrintPageHdl(Link([&](void* p) {
        log.push_back("page" + std::to_string(static_cast<Printer*>(p)->GetCurPage()));
        return 0L;
    }));
    prn.SetEndPrintHdl(Link([&](void*) {
        log.push_back("end");
        return 0L;
    }));

    const Size page = prn.GetOutputSize();
    EXPECT_GT(page.width, 9000); // an A4 or Letter page is over 6 inches wide
    EXPECT_GT(page.height, 13000);
    ASSERT_TRUE(prn.StartJob(String("Topic print")));
    prn.SetFont(Font(String("DejaVu Sans"), Size(0, 240)));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(prn.StartPage());
        prn.DrawText(Point(1440, 1440), String("Page number " + std::to_string(i)));
        prn.DrawRect(Rectangle(Point(720, 720), Size(page.width - 1440, 300)));
        ASSERT_TRUE(prn.EndPage());
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf))); // only complete files appear
    ASSERT_TRUE(prn.EndJob());
    EXPECT_EQ(log, (std::vector<std::string>{"start", "page1", "page2", "page3", "end"}));

    const std::string info = RunTool("pdfinfo", {pdf});
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    const std::string text = RunTool("pdftotext", {pdf, "-"});
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(text.find("Page number " + std::to_string(i)), std::string::npos) << text;
}

TEST(PrinterTest, AbortedJobLeavesNoFileAndJobStateIsChecked)
{
    QTemporaryDir dir;
    const String pdf(dir.filePath("aborted.pdf").toStdString());
    Printer prn;
    prn.SetOutputFileName(pdf);
    EXPECT_FALSE(prn.StartPage()); // no job
    EXPECT_FALSE(prn.EndJob());
    ASSERT_TRUE(prn.StartJob(String("x")));
    EXPECT_FALSE(prn.StartJob(String("again")));
    ASSERT_TRUE(prn.StartPage());
    prn.DrawText(Point(100, 100), String("half"));
    ASSERT_TRUE(prn.AbortJob());
    EXPECT_FALSE(prn.IsJobActive());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A job without pages writes nothing either.
    ASSERT_TRUE(prn.StartJob(String("empty")));
    EXPECT_TRUE(prn.EndJob());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The user names a file in the print dialog: the PDF goes there (replacing
// an old one whole), and the dialog next time shows that name, not the
// job's temporary one.
TEST(PrinterTest, PrintsToTheFileChosenInThePrintDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    const QString chosen = dir.filePath("out/topic2.pdf");
    {
        QFile old(chosen);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older print");
    }
    Printer prn;
    prn.SetOutputFileName(String()); // nothing set by the program
    QString shownName;
    bool typed = false;
    QTimer::singleShot(0, [&] {
        auto* pd = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!pd)
            return;
        // The file field of the dialog's own "print to file" printer.
        for (QLineEdit* edit : pd->findChildren<QLineEdit*>())
            if (edit->objectName() == "filename") {
                edit->setText(chosen);
                typed = true;
            }
        pd->accept();
    });
    ASSERT_TRUE(PrintDialog(nullptr, &prn).Execute());
    ASSERT_TRUE(typed) << "the print dialog has no file field";
    ASSERT_TRUE(prn.StartJob(String("Help topic")));
    prn.SetFont(Font(String("DejaVu Sans"), Size(0, 24)));
    ASSERT_TRUE(prn.StartPage());
    prn.DrawText(Point(600, 600), String("Printed where asked"));
    ASSERT_TRUE(prn.EndPage());
    ASSERT_TRUE(prn.EndJob());

    EXPECT_EQ(prn.GetOutputFileName(), chosen.toStdString());
    const std::string text = RunTool("pdftotext", {chosen.toStdString(), "-"});
    EXPECT_NE(text.find("Printed where asked"), std::string::npos) << text;
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"topic2.pdf"});
    // The dialog opened again starts from the chosen file.
    QTimer::singleShot(0, [&] {
        auto* pd = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!pd)
            return;
        for (QLineEdit* edit : pd->findChildren<QLineEdit*>())
            if (edit->objectName() == "filename")
                shownName = edit->text();
        pd->reject();
    });
    EXPECT_FALSE(PrintDialog(nullptr, &prn).Execute());
    EXPECT_EQ(shownName, chosen);
    EXPECT_EQ(prn.GetQPrinter().outputFileName(), chosen);
}
