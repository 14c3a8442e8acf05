// The debug log's line form and its copy.
#include "help/HelpDebugWindow.h"
#include "platform/tools/QkMemoryStream.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

TEST(HelpDebugWindow, LineFormAndCopy)
{
    HelpDebugWindow log;
    log.ShowDebugInfo(String("Help by ID"), String("4711"));
    log.ShowDebugInfo(String("Topic already printed:"), String("intro"));
    log.ShowDebugInfo(String("A title of exactly thirty char"), String("x"));
    log.ShowDebugInfo(String("Übersicht"), String("ü"));
    const auto& lines = log.GetLines();
    ASSERT_EQ(lines.size(), 4u);
    // Each label and its colon are padded with spaces to 30 columns before the value: "Help by
    // ID:" is 11 characters, so 19 spaces follow.
    EXPECT_EQ(lines[0], "Help by ID:" + std::string(19, ' ') + "4711");
    EXPECT_EQ(lines[1], "Topic already printed:" + std::string(8, ' ') + "intro");
    // A 30-character label plus its colon is already past the column, so the value follows the
    // colon with no padding.
    EXPECT_EQ(lines[2], "A title of exactly thirty char:x");
    // Ü takes two bytes but one column, so the ten characters of "Übersicht:" get twenty spaces.
    EXPECT_EQ(lines[3], "Übersicht:" + std::string(20, ' ') + "ü"); // padded in characters

    QkMemoryStream out;
    log.CopyLog(out);
    const std::string text(out.Bytes().begin(), out.Bytes().end());
    // Each line is copied with a line feed after it, the last line included.
    EXPECT_EQ(text, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n");
}

} // namespace
} // namespace qk
