// Tests of number, date and time recognition and of the saved form.
#include "platform/numberformat/QkNumberFormatter.h"

#include "platform/tools/QkMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace qk;

namespace {

// The other day numbers count from the same day 0, so 1 January 1900 is day 2, and 36526 - 36160 =
// 366 days separate 31 December 1998 from 1 January 2000.
constexpr double DAY_1900_01_01 = 2; // day 0 is 30 December 1899
constexpr double DAY_1998_12_31 = 36160;
constexpr double DAY_2000_01_01 = 36526;
constexpr double DAY_2029_01_01 = 47119;
constexpr double DAY_1930_01_01 = 10959;
// A time is a fraction of a day: 13:05 is 47100 seconds, and 47100 / 86400 is about 0.54514.
constexpr double T_13_05 = (13 * 3600 + 5 * 60) / 86400.0;

// One expected outcome: key and value are checked only when the text should be recognized.
struct Case {
    const char* text;
    bool recognized;
    uint32_t key;
    double value;
};

void CheckCases(const QkNumberFormatter& f, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // These start values let a failed recognition be checked for leaving both outputs
        // unchanged.
        uint32_t key = 0;
        double value = -1;
        EXPECT_EQ(f.IsNumberFormat(c.text, key, value), c.recognized);
        if (c.recognized) {
            EXPECT_EQ(key, c.key);
            // Times are fractions of a day that binary doubles cannot hold exactly, so values are
            // compared within a tolerance.
            EXPECT_NEAR(value, c.value, 1e-9);
        } else {
            EXPECT_EQ(key, 0u); // untouched on failure
            EXPECT_EQ(value, -1);
        }
    }
}

} // namespace

TEST(QkNumberFormatter, RecognizesInUSEnglish)
{
    const QkNumberFormatter f(LANGUAGE_ENGLISH_US);
    ASSERT_EQ(f.GetDateOrder(), MDY);
    using K = QkNumberFormatter;
    // With the default first year 1930, "29" is 2029 because 1929 falls before 1930, while "30"
    // stays 1930.
    CheckCases(f, {
                      {"42", true, K::KEY_STANDARD, 42},
                      {"  -1,234.5 ", true, K::KEY_STANDARD, -1234.5},
                      {".5", true, K::KEY_STANDARD, 0.5},
                      {"12%", true, K::KEY_PERCENT, 0.12},
                      {"1.5E3", true, K::KEY_SCIENTIFIC, 1500},
                      {"1,23", false, 0, 0}, // a thousands group has three digits
                      {"12,345,6", false, 0, 0},
                      {"1e", false, 0, 0},
                      {"1e999", false, 0, 0}, // out of range is not a number
                      {"-", false, 0, 0},
                      {"", false, 0, 0},
                      {"abc", false, 0, 0},
                      {"1/1/1900", true, K::KEY_DATE, DAY_1900_01_01},
                      {"12/31/1998", true, K::KEY_DATE, DAY_1998_12_31},
                      {"2000-01-01", true, K::KEY_DATE, DAY_2000_01_01}, // ISO whatever the order
                      {"1/1/29", true, K::KEY_DATE, DAY_2029_01_01}, // two-digit years from 1930
                      {"1/1/30", true, K::KEY_DATE, DAY_1930_01_01},
                      {"2/30/2000", false, 0, 0},
                      {"13/1/2000", false, 0, 0},
                      {"1/2", false, 0, 0},
                      {"1/2/3/4", false, 0, 0},
                      {"1/2-2000", false, 0, 0},
                      {"13:05", true, K::KEY_TIME, T_13_05},
                      {"0:00:59", true, K::KEY_TIME, 59 / 86400.0},
                      {"24:00", false, 0, 0},
                      {"12:60", false, 0, 0},
                      {"12:5", false, 0, 0},
                      {"12/31/98 13:05", true, K::KEY_DATETIME, DAY_1998_12_31 + T_13_05},
                      {"12/31/98 noon", false, 0, 0},
                  });
    // The date-and-time key has both the date bit and the time bit, and 99 is not a built-in key.
    EXPECT_EQ(QkNumberFormatter::GetType(K::KEY_DATETIME), NUMBERFORMAT_DATETIME);
    EXPECT_EQ(QkNumberFormatter::GetType(K::KEY_DATE), NUMBERFORMAT_DATE);
    EXPECT_EQ(QkNumberFormatter::GetType(99), NUMBERFORMAT_UNDEFINED);
}

TEST(QkNumberFormatter, RecognizesInGerman)
{
    const QkNumberFormatter f(LANGUAGE_GERMAN);
    ASSERT_EQ(f.GetDateOrder(), DMY);
    using K = QkNumberFormatter;
    // In German "." separates thousands, so "1.5" fails (a group needs three digits), and
    // "12.31.1998" fails because DMY reads 31 as the month.
    CheckCases(f, {
                      {"1.234,5", true, K::KEY_STANDARD, 1234.5},
                      {"1.5", false, 0, 0},
                      {"01.02.1997", true, K::KEY_DATE, 35462},
                      {"31.12.98 13:05", true, K::KEY_DATETIME, DAY_1998_12_31 + T_13_05},
                      {"12.31.1998", false, 0, 0},
                  });
}

TEST(QkNumberFormatter, SavedFormRoundTrips)
{
    QkNumberFormatter german(LANGUAGE_GERMAN);
    // With this first year, a two-digit year below 50 falls in the 2000s.
    german.SetYear2000(1950);
    QkMemoryStream stream;
    // Setting a charset and big-endian order on the stream shows that Save writes its own
    // little-endian form and then gives the stream its settings back.
    stream.SetCharSet(CHARSET_ANSI);
    stream.SetNumberFormat(NumberFormat::BIGENDIAN);
    ASSERT_TRUE(german.Save(stream));
    // The stream's own settings are kept.
    EXPECT_EQ(stream.GetCharSet(), CHARSET_ANSI);
    EXPECT_EQ(stream.GetNumberFormat(), NumberFormat::BIGENDIAN);
    ASSERT_GE(stream.Size(), 12u);
    // German 0x0407 is written as 07 04, DMY as 01 00, and 1950 = 0x079E as 9E 07.
    EXPECT_EQ(std::vector<uint8_t>(stream.Data(), stream.Data() + 12),
              (std::vector<uint8_t>{'Q', 'k', 'N', 'F', 1, 0, 0x07, 0x04, 1, 0, 0x9E, 0x07}));

    // Starting from US English makes the change of language by Load visible.
    QkNumberFormatter loaded(LANGUAGE_ENGLISH_US);
    stream.Seek(0);
    ASSERT_TRUE(loaded.Load(stream));
    EXPECT_EQ(loaded.GetLanguage(), LANGUAGE_GERMAN);
    EXPECT_EQ(loaded.GetYear2000(), 1950);
    uint32_t key = 0;
    double value = 0;
    // "49" becomes 2049 because 1949 falls before the first year 1950, and DMY reads 31.12 as 31
    // December.
    ASSERT_TRUE(loaded.IsNumberFormat("31.12.49", key, value));
    EXPECT_EQ(value, 54788); // 31 December 2049
    ASSERT_TRUE(loaded.IsNumberFormat("1.234,5", key, value));
    EXPECT_EQ(value, 1234.5);
}

TEST(QkNumberFormatter, UnsoundSavedFormsLeaveTheFormatterAsItWas)
{
    QkMemoryStream good;
    // A sound German form is the base that each bad form below is cut or patched from.
    ASSERT_TRUE(QkNumberFormatter(LANGUAGE_GERMAN).Save(good));
    const std::vector<uint8_t> bytes = good.Bytes();

    std::vector<std::vector<uint8_t>> bad;
    // Each prefix from zero bytes up to one byte short of the whole form.
    for (size_t n = 0; n < bytes.size(); ++n) // every truncation
        bad.emplace_back(bytes.begin(), bytes.begin() + long(n));
    auto patched = [&](size_t at, uint8_t b) {
        std::vector<uint8_t> v = bytes;
        v[at] = b;
        return v;
    };
    bad.push_back(patched(0, 'X')); // magic
    bad.push_back(patched(4, 2));   // form version
    bad.push_back(patched(8, 3));   // date order
    // The year occupies bytes 10 and 11, little-endian.
    bad.push_back(patched(10, 0));  // year 2000 = 0x0700: still sound ...
    bad.back()[11] = 0;             // ... 0 is not
    // Decimal separator "," (the last string but one) made equal to ".".
    std::vector<uint8_t> same = bytes;
    // Each one-byte string takes three bytes (a two-byte length, then the byte), so the last byte
    // is the thousands separator "." and size - 4 is the decimal separator.
    same[same.size() - 4] = '.';
    bad.push_back(same);
    // A separator with a digit in it.
    bad.push_back(patched(bytes.size() - 1, '7'));

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // A formatter that starts as US English must keep US conventions after each failed Load,
        // which the check of "1,234.5" confirms.
        QkNumberFormatter f(LANGUAGE_ENGLISH_US);
        QkMemoryStream in(bad[i]);
        EXPECT_FALSE(f.Load(in));
        EXPECT_EQ(f.GetLanguage(), LANGUAGE_ENGLISH_US);
        EXPECT_EQ(f.GetDateOrder(), MDY);
        uint32_t key = 0;
        double value = 0;
        EXPECT_TRUE(f.IsNumberFormat("1,234.5", key, value));
    }
}
