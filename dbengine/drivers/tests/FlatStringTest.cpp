// The text table tokenizer and the date recognition.
#include "dbengine/drivers/flat/ZdbFLATDateFormat.h"
#include "dbengine/drivers/flat/ZdbFLATString.h"
#include "dbengine/core/ZdbTools.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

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
    };
    for (const auto& k : cases) {
        const ZdbFLATString s(k.line);
        ASSERT_EQ(s.GetTokenCount(k.del, k.str), k.fields.size()) << k.line;
        for (uint16_t i = 0; i < k.fields.size(); ++i)
            EXPECT_EQ(s.GetToken(i, k.del, k.str), k.fields[i]) << k.line << " #" << i;
        EXPECT_EQ(s.GetToken(uint16_t(k.fields.size()), k.del, k.str), "") << k.line;
    }
    EXPECT_EQ(ZdbFLATString("").GetTokenCount(';', '"'), 0);
}

TEST(FlatDateFormat, Recognize)
{
    const struct {
        const char* text;
        ZdbDatabaseType type;
        double value;
    } cases[] = {
        {"01.02.1997", ZDB_TYPE_DATE, ZdbTools::DayNumber(1997, 2, 1)},
        {"1997-02-01", ZDB_TYPE_DATE, ZdbTools::DayNumber(1997, 2, 1)},
        {"1900-01-01", ZDB_TYPE_DATE, 2.0},
        {"12:30", ZDB_TYPE_TIME, 0.5 + 30.0 / 1440},
        {"1997-02-01 18:00:00", ZDB_TYPE_TIMESTAMP, ZdbTools::DayNumber(1997, 2, 1) + 0.75},
        {"31.02.1997", ZDB_TYPE_OTHER, 0},
        {"1.5", ZDB_TYPE_OTHER, 0},
        {"abc", ZDB_TYPE_OTHER, 0},
        {"25:00", ZDB_TYPE_OTHER, 0},
    };
    for (const auto& k : cases) {
        double v = -1;
        EXPECT_EQ(ZdbFLATDateFormat::Recognize(k.text, v), k.type) << k.text;
        if (k.type != ZDB_TYPE_OTHER) {
            EXPECT_DOUBLE_EQ(v, k.value) << k.text;
        }
    }
}

} // namespace
} // namespace qk
