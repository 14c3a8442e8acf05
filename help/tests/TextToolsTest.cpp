// Search patterns, trimming, rectangle text and URL resolution.
#include "help/base/HelpTextTools.h"
#include "help/base/HelpURL.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

// Each word becomes lower case between word-boundary marks; a leading or trailing star drops the
// mark on that side, and stars alone give an empty pattern. Several words are parenthesised
// alternatives joined by "|", or joined by a blank when the pattern is for the index.
TEST(HelpTextTools, SearchPatterns)
{
    struct Case {
        const char* text;
        bool forIndex;
        const char* expected;
    };
    const Case cases[] = {
        {"Print Setup", false, "(\\<print\\>)|(\\<setup\\>)"},
        {"Print  Setup", false, "(\\<print\\>)|(\\<setup\\>)"}, // three tokens: both parenthesised
        {"print*", false, "\\<print"},
        {"*fix", false, "fix\\>"},
        {"*", false, ""},
        {"* *", false, ""},
        {"Print Setup", true, "\\<print\\> \\<setup\\>"},
        {"c++", false, "\\<c\\+\\+\\>"}, // pattern characters are literal
        {"(a)", true, "\\<\\(a\\)\\>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateSearchTextString(String(c.text), c.forIndex), c.expected) << c.text;
}

TEST(HelpTextTools, TrimmString)
{
    // Blanks and bracket characters are stripped from both ends until none is left, so "(())"
    // empties, while brackets inside a word stay.
    const std::pair<const char*, const char*> cases[] = {
        {"  [word]  ", "word"}, {"(())", ""}, {"<a b>", "a b"},
        {"\t x\n", "x"},        {"", ""},     {"a(b)c", "a(b)c"},
    };
    for (auto [in, out] : cases) {
        String s(in);
        TrimmString(s);
        EXPECT_EQ(s, out) << in;
    }
}

TEST(HelpTextTools, RectangleTextRoundTrip)
{
    // The text form is left,top,width,height; a zero size gives an empty rectangle that still
    // keeps its position.
    const Rectangle empty = CreateRectFromValStr(String("10,20,0,0"));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.left, 10);
    EXPECT_EQ(empty.top, 20);
    EXPECT_EQ(CreateValStrFromRect(empty), "10,20,0,0");

    const Rectangle r = CreateRectFromValStr(String("5,6,100,50"));
    // Right and bottom are inclusive: 5 + 100 - 1 = 104 and 6 + 50 - 1 = 55.
    EXPECT_EQ(r, Rectangle(5, 6, 104, 55));
    EXPECT_EQ(CreateValStrFromRect(r), "5,6,100,50");
    EXPECT_EQ(CreateValStrFromRect(CreateRectFromValStr(String("5,6,-3,7"))), "5,6,-3,7");
}

TEST(HelpURL, ResolveAndPaths)
{
    const String folder("file:///docs/help/");
    EXPECT_EQ(*HelpURL::Resolve(folder, "a.htm"), "file:///docs/help/a.htm");
    EXPECT_EQ(*HelpURL::Resolve(folder, "sub/../b.htm#x"), "file:///docs/help/b.htm#x");
    EXPECT_EQ(*HelpURL::Resolve(folder, "../other/c.htm"), "file:///docs/other/c.htm");
    EXPECT_EQ(*HelpURL::Resolve(folder, "/top.htm"), "file:///top.htm");
    EXPECT_EQ(*HelpURL::Resolve(folder, "http://host/x.htm"), "http://host/x.htm");
    // Three ".." steps from /docs/help/ climb above the root, so Resolve gives no value, as it
    // does for an empty reference.
    EXPECT_FALSE(HelpURL::Resolve(folder, "../../../x.htm"));
    EXPECT_FALSE(HelpURL::Resolve(folder, ""));

    // FromPath percent-encodes the blank, the UTF-8 bytes of the umlaut and "#", and ToPath
    // decodes them back; only file URLs have a path.
    const String url = *HelpURL::FromPath("/tmp/my help/ä#1.hcf");
    EXPECT_EQ(url, "file:///tmp/my%20help/%C3%A4%231.hcf");
    EXPECT_EQ(*HelpURL::ToPath(url), "/tmp/my help/ä#1.hcf");
    EXPECT_EQ(*HelpURL::GetFolder(url), "file:///tmp/my%20help/");
    EXPECT_FALSE(HelpURL::ToPath("http://host/a"));
}

TEST(HelpURL, MakeRelativeIsUndoneByResolve)
{
    const String folder("file:///docs/help/book/");
    const struct {
        const char* url;
        const char* rel;
    } cases[] = {
        {"file:///docs/help/book/a.htm", "a.htm"},
        {"file:///docs/help/book/sub/b.htm#x", "sub/b.htm#x"},
        {"file:///docs/help/common/c.htm", "../common/c.htm"},
        {"file:///docs/other/d.htm#y", "../../other/d.htm#y"},
        {"file:///top.htm", "../../../top.htm"},
        {"http://host/docs/help/e.htm", "http://host/docs/help/e.htm"},
        {"file://otherhost/docs/help/f.htm", "file://otherhost/docs/help/f.htm"},
    };
    for (const auto& c : cases) {
        // MakeRelative climbs with one "../" per folder level left; another scheme or host comes
        // back unchanged.
        const String rel = HelpURL::MakeRelative(folder, c.url);
        EXPECT_EQ(rel, c.rel) << c.url;
        // value_or shows a failed Resolve as "(none)" in the message instead of dereferencing an
        // empty result.
        EXPECT_EQ(HelpURL::Resolve(folder, rel).value_or("(none)"), c.url) << c.url;
    }
}

} // namespace
} // namespace qk
