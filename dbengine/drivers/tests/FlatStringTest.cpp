// The text table tokenizer.
#include "dbengine/drivers/flat/ZdbFLATString.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

// Each case splits one line with the given delimiter and quote character, checking the count and
// every field: quotes keep delimiters inside a field, a doubled quote yields one quote, a quote
// mid-field stays as text, an unclosed quote runs to the line end, and a quote of 0 turns quoting
// off.
TEST(FlatString, Tokens)
{
    const struct {
        const char* line;
        char del, str;
        std::vector<std::string> fields;
    } cases[] = {
        {"1;abc;1.5", ';', '"', {"1", "abc", "1.5"}},
        {"\"a;b\";c", ';', '"', {"a;b", "c"}},
        {"\"say, \"\"hi\"\"\"", ';', '"', {"say, \"hi\""}},
        {"x\"y\";z", ';', '"', {"x\"y\"", "z"}},
        {"\"ab\"cd;e", ';', '"', {"abcd", "e"}},
        {"\"a;b\";c", ';', 0, {"\"a", "b\"", "c"}},
        {"a\tb", '\t', '"', {"a", "b"}},
        {";;", ';', '"', {"", "", ""}},
        {"\"open;quote", ';', '"', {"open;quote"}},
        {"a;", ';', '"', {"a", ""}},
        {"\"\";\"q\"\"\";x", ';', '"', {"", "q\"", "x"}},
    };
    for (const auto& k : cases) {
        const ZdbFLATString s(k.line);
        ASSERT_EQ(s.GetTokenCount(k.del, k.str), k.fields.size()) << k.line;
        for (uint16_t i = 0; i < k.fields.size(); ++i)
            EXPECT_EQ(s.GetToken(i, k.del, k.str), k.fields[i]) << k.line << " #" << i;
        // Asking for one field past the last gives an empty string.
        EXPECT_EQ(s.GetToken(uint16_t(k.fields.size()), k.del, k.str), "") << k.line;
    }
    // An empty line has no tokens, while ";;" has three empty ones.
    EXPECT_EQ(ZdbFLATString("").GetTokenCount(';', '"'), 0);
}

} // namespace
} // namespace qk
