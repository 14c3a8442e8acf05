// The platform searcher: word marks, alternatives, byte ranges in UTF-8.
#include "platform/controls/SearchText.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

// Builds a regular-expression search and tests it against the whole text.
bool matches(const std::string& pattern, const std::string& text)
{
    return SearchText(SearchParam(String(pattern), SEARCH_REGEXP)).Matches(String(text));
}

TEST(SearchText, WordMarksAndAlternatives)
{
    // \< and \> match only at word starts and ends; "gr" fails in "größe" because ö counts as a
    // word character.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"\\<help\\>", "get help now", true},
        {"\\<help\\>", "helper", false},
        {"\\<help", "helpful", true},
        {"\\<help", "nohelp", false},
        {"(\\<print\\>)|(\\<setup\\>)", "page setup", true},
        {"(\\<print\\>)|(\\<setup\\>)", "printer", false},
        {"\\<gr\\>", "größe", false}, // letters beyond ASCII are word characters
        {"\\<größe\\>", "die größe", true},
        {"Help", "help", false}, // case-sensitive
        {"c\\+\\+", "c++", true},
    };
    for (const auto& [pattern, text, expected] : cases)
        EXPECT_EQ(matches(pattern, text), expected) << pattern << " / " << text;
}

TEST(SearchText, InvalidPatternNeverMatches)
{
    // An unclosed group leaves the search invalid, so it fails even on its own text; a normal
    // search takes the same pattern literally.
    SearchText s(SearchParam(String("(unclosed"), SEARCH_REGEXP));
    EXPECT_FALSE(s.IsValid());
    EXPECT_FALSE(s.Matches(String("(unclosed")));
    EXPECT_TRUE(
        SearchText(SearchParam(String("(unclosed"), SEARCH_NORMAL)).Matches(String("x(unclosed")));
}

TEST(SearchText, ByteRangesInUtf8)
{
    SearchText s(SearchParam(String("\\<spaß\\>"), SEARCH_REGEXP));
    const String text("über spaß");
    // start and end are byte offsets into the UTF-8 text: "über " is 6 bytes, so the hit is found
    // at 6 and "spaß" ends at 11.
    size_t start = 0, end = text.size();
    ASSERT_TRUE(s.SearchFrwrd(text, start, end));
    EXPECT_EQ(text.substr(start, end - start), "spaß");
    // 7 lies one byte into the hit, after its "s", where no word can start.
    start = 7; // inside the hit: no whole word from here on
    end = text.size();
    EXPECT_FALSE(s.SearchFrwrd(text, start, end));
}

} // namespace
} // namespace qk
