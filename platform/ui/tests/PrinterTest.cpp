// Printer: a PDF job whose pages and text other tools read back.
#include "platform/ui/Printer.h"
#include "platform/tools/testing/RunProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A job without pages writes nothing either.
    ASSERT_TRUE(prn.StartJob(String("empty")));
    EXPECT_TRUE(prn.EndJob());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
