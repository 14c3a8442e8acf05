// International: a language's conventions (date order, separators) and its
// text collation; languages are numbered as Windows LCIDs (1033 = US English).
#pragma once

#include "platform/tools/CharSet.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace qk {

class AsciiCollation;
class Date;
class Time;

using LanguageType = uint16_t;
inline constexpr LanguageType LANGUAGE_SYSTEM = 0;      // the process's locale
inline constexpr LanguageType LANGUAGE_DONTKNOW = 1023; // unset: also the process's locale
inline constexpr LanguageType LANGUAGE_ENGLISH_US = 1033;
inline constexpr LanguageType LANGUAGE_GERMAN = 1031;

// Order of day, month and year in a short date.
enum DateOrder : uint16_t { MDY = 0, DMY = 1, YMD = 2 };

// Compare flags.
inline constexpr uint16_t INTN_COMPARE_IGNORECASE = 0x0001;

class International {
public:
    // `language` picks the collation, `formatLanguage` the date and number
    // conventions (the same language when not given).
    explicit International(LanguageType language = LANGUAGE_SYSTEM);
    International(LanguageType language, LanguageType formatLanguage);
    International(const International& other);
    International& operator=(const International& other);
    ~International();

    [[nodiscard]] LanguageType GetLanguage() const { return m_language; }
    [[nodiscard]] LanguageType GetFormatLanguage() const { return m_formatLanguage; }
    // The ICU locale name used for a language ("de_CH"); "" is the root.
    [[nodiscard]] static String GetLocaleName(LanguageType language);
    // The language id of the process's locale (ICU's default locale): the
    // table entry of its language and country, else the first of its
    // language, else LANGUAGE_ENGLISH_US.
    [[nodiscard]] static LanguageType GetSystemLanguage();
    // The language id of a POSIX or ICU locale name ("sv_SE.UTF-8",
    // "de_DE@euro", "pt-BR"): the table entry of its language and country,
    // else the first of its language; LANGUAGE_DONTKNOW for a language the
    // table lacks.
    [[nodiscard]] static LanguageType GetLanguageOfLocale(std::string_view name);

    [[nodiscard]] DateOrder GetDateFormat() const { return m_dateOrder; }
    [[nodiscard]] const String& GetDateSep() const { return m_dateSep; }
    [[nodiscard]] const String& GetTimeSep() const { return m_timeSep; }
    [[nodiscard]] const String& GetNumThousandSep() const { return m_thousandSep; }
    [[nodiscard]] const String& GetNumDecimalSep() const { return m_decimalSep; }
    // A date as day, month and year (two digits each but the four-digit
    // year) in the date order with the date separator; a time as hours and
    // minutes, with seconds and hundredths when asked, with the time
    // separator (hundredths after the decimal separator).
    [[nodiscard]] String GetDate(const Date& date) const;
    [[nodiscard]] String GetTime(const Time& time, bool withSeconds = true,
                                 bool withHundredths = false) const;

    // Collation order of two texts held in `charSet` (UTF-8 for the system
    // set): -1, 0 or 1. INTN_COMPARE_IGNORECASE leaves case out; otherwise
    // case decides only between texts that are equal without it.
    [[nodiscard]] int Compare(std::string_view a, std::string_view b, uint16_t flags = 0,
                              CharSet charSet = CHARSET_SYSTEM) const;
    // Compare(a, b, INTN_COMPARE_IGNORECASE, charSet) == 0, answered from
    // the bytes where they decide: the same bytes are equal texts, and two
    // printable ASCII texts of different lengths are not.
    [[nodiscard]] bool EqualsIgnoringCase(std::string_view a, std::string_view b,
                                          CharSet charSet = CHARSET_SYSTEM) const;
    // A key for `text` (held in `charSet`) whose byte order is Compare's
    // order with the same flags: comparing two keys with memcmp, the shorter
    // first on a common prefix, answers as Compare on the texts. Replaces
    // the content of `key`.
    void GetSortKey(std::string_view text, std::string& key, uint16_t flags = 0,
                    CharSet charSet = CHARSET_SYSTEM) const;
    // For a text of printable ASCII characters (in any of the platform's
    // sets): a key ordered as GetSortKey's without flags, made without the
    // collator, when the collator's order of such texts allows it; false
    // (key untouched) otherwise. Such keys order only among themselves:
    // GetSortKeyOfAscii turns one into GetSortKey's key of its text.
    [[nodiscard]] bool GetAsciiSortKey(std::string_view text, std::string& key) const;
    // The table GetAsciiSortKey makes its keys with; null when it makes none.
    [[nodiscard]] const AsciiCollation* GetAsciiCollation() const;
    // GetSortKey's key (without flags) of the text an ASCII key was made
    // of; false when `asciiKey` is no such key.
    [[nodiscard]] bool GetSortKeyOfAscii(std::string_view asciiKey, std::string& key,
                                         CharSet charSet = CHARSET_SYSTEM) const;

private:
    void init();

    LanguageType m_language;
    LanguageType m_formatLanguage;
    DateOrder m_dateOrder = MDY;
    String m_dateSep = "/";
    String m_timeSep = ":";
    String m_thousandSep = ",";
    String m_decimalSep = ".";
    struct Collators;                       // the ICU collators, kept out of this header
    std::unique_ptr<Collators> m_collators; // null when ICU has none for the language
};

} // namespace qk
