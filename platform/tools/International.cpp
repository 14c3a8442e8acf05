// International over ICU: the LCID picks an ICU locale from a table (by the
// full id, then by the primary language in the low 10 bits); collators are
// made once per object and only used through const calls, which ICU allows
// from several threads at once. When ICU cannot make a collator, Compare
// and GetSortKey fall back to byte order, so they always answer.
//
// Texts in an 8-bit set are decoded character by character (CharSet's
// tables) before ICU sees them. Comparisons ignoring case of two texts of
// printable ASCII use the locale's AsciiCollation, made once per locale and
// process, when the collator's order of such texts is a per-character one.
#include "platform/tools/International.h"

#include "platform/tools/AsciiCollation.h"
#include "platform/tools/Date.h"
#include "platform/tools/Time.h"

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/tblcoll.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/usetiter.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace qk {
namespace {

struct LcidLocale {
    LanguageType lcid;
    const char* locale;
};

// Windows language ids of the languages the suite ships and meets in files.
const LcidLocale LCID_LOCALES[] = {
    {1025, "ar_SA"}, {1026, "bg_BG"},
    {1027, "ca_ES"}, {1028, "zh_TW"},
    {1029, "cs_CZ"}, {1030, "da_DK"},
    {1031, "de_DE"}, {1032, "el_GR"},
    {1033, "en_US"}, {1034, "es_ES@collation=traditional"},
    {1035, "fi_FI"}, {1036, "fr_FR"},
    {1037, "he_IL"}, {1038, "hu_HU"},
    {1039, "is_IS"}, {1040, "it_IT"},
    {1041, "ja_JP"}, {1042, "ko_KR"},
    {1043, "nl_NL"}, {1044, "nb_NO"},
    {1045, "pl_PL"}, {1046, "pt_BR"},
    {1048, "ro_RO"}, {1049, "ru_RU"},
    {1050, "hr_HR"}, {1051, "sk_SK"},
    {1053, "sv_SE"}, {1054, "th_TH"},
    {1055, "tr_TR"}, {1058, "uk_UA"},
    {1060, "sl_SI"}, {1061, "et_EE"},
    {1062, "lv_LV"}, {1063, "lt_LT"},
    {1069, "eu_ES"}, {1081, "hi_IN"},
    {2052, "zh_CN"}, {2055, "de_CH"},
    {2057, "en_GB"}, {2058, "es_MX"},
    {2060, "fr_BE"}, {2064, "it_CH"},
    {2067, "nl_BE"}, {2068, "nn_NO"},
    {2070, "pt_PT"}, {3079, "de_AT"},
    {3081, "en_AU"}, {3082, "es_ES"},
    {3084, "fr_CA"}, {4103, "de_LU"},
    {4105, "en_CA"}, {4108, "fr_CH"},
    {5127, "de_LI"}, {5129, "en_NZ"},
    {6153, "en_IE"}, {7177, "en_ZA"},
};

icu::Locale localeOf(LanguageType lcid)
{
    if (lcid == LANGUAGE_SYSTEM || lcid == LANGUAGE_DONTKNOW)
        return icu::Locale::getDefault();
    return icu::Locale(International::GetLocaleName(lcid).c_str());
}

String toUtf8(const icu::UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return String(s);
}

// `text` (in `cs`) as UTF-16 in `out`.
void ToUtf16(std::string_view text, CharSet cs, std::u16string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeChar(text, i, cs);
        if (cp < 0x10000) {
            out += char16_t(cp);
        } else {
            out += char16_t(0xD7C0 + (cp >> 10));
            out += char16_t(0xDC00 | (cp & 0x3FF));
        }
    }
}

bool IsUtf8(CharSet cs)
{
    return cs == CHARSET_SYSTEM || cs == CHARSET_DONTKNOW || cs > CHARSET_SYSTEM;
}

// True when the collator maps a text of printable ASCII characters to
// anything but one element per character.
bool HasAsciiContractions(const icu::Collator& collator)
{
    const auto* rules = dynamic_cast<const icu::RuleBasedCollator*>(&collator);
    if (!rules)
        return true;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet contractions, expansions;
    ucol_getContractionsAndExpansions(rules->toUCollator(), contractions.toUSet(),
                                      expansions.toUSet(), true, &status);
    if (U_FAILURE(status) || expansions.containsSome(0x20, 0x7E))
        return true;
    for (icu::UnicodeSetIterator it(contractions); it.next();) {
        std::string utf8;
        it.getString().toUTF8String(utf8);
        if (AsciiCollation::IsPrintable(utf8))
            return true;
    }
    return false;
}

// The three-way result of `collator` on two UTF-8 texts.
int CompareUtf8(const icu::Collator& collator, std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        collator.compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                             icu::StringPiece(b.data(), int32_t(b.size())), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// The ASCII tables of a locale: the case-blind one and the full order.
enum class AsciiTable { IGNORING_CASE, FULL };

// The table `kind` of `locale`, made by `make` once per process (null kept
// too: the collator's order is no per-character one).
const AsciiCollation*
CachedAsciiTable(const std::string& locale, AsciiTable kind,
                 const std::function<std::unique_ptr<const AsciiCollation>()>& make)
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, AsciiTable>, std::unique_ptr<const AsciiCollation>>
        tables;
    const std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_pair(locale, kind);
    const auto found = tables.find(key);
    if (found != tables.end())
        return found->second.get();
    return tables.emplace(std::move(key), make()).first->second.get();
}

// The table of a locale's case-ignoring collator; null when its order is no
// per-character one.
const AsciiCollation* AsciiTableFor(const std::string& locale, const icu::Collator& ignoreCase)
{
    return CachedAsciiTable(
        locale, AsciiTable::IGNORING_CASE, [&]() -> std::unique_ptr<const AsciiCollation> {
            if (HasAsciiContractions(ignoreCase))
                return nullptr;
            return AsciiCollation::Make([&](std::string_view a, std::string_view b) {
                return CompareUtf8(ignoreCase, a, b);
            });
        });
}

// The full-order table of a locale, made from its case-blind table
// `ignoring`; null when there is none.
const AsciiCollation* AsciiFullTableFor(const std::string& locale, const AsciiCollation* ignoring,
                                        const icu::Collator& caseSensitive)
{
    return CachedAsciiTable(locale, AsciiTable::FULL,
                            [&]() -> std::unique_ptr<const AsciiCollation> {
                                if (!ignoring || HasAsciiContractions(caseSensitive))
                                    return nullptr;
                                return AsciiCollation::MakeWithCase(
                                    *ignoring, [&](std::string_view a, std::string_view b) {
                                        return CompareUtf8(caseSensitive, a, b);
                                    });
                            });
}

} // namespace

struct International::Collators {
    std::unique_ptr<icu::Collator> caseSensitive; // tertiary strength
    std::unique_ptr<icu::Collator> ignoreCase;    // secondary strength
    std::string locale;                           // the name the ASCII table is kept under
    mutable std::once_flag asciiOnce;
    mutable const AsciiCollation* ascii = nullptr; // set through asciiOnce
    mutable std::atomic<bool> asciiReady{false};   // ... and set
    mutable std::once_flag asciiFullOnce;
    mutable const AsciiCollation* asciiFull = nullptr; // set through asciiFullOnce

    // Once made, the table is read without call_once, which costs as much
    // as a comparison of two short texts.
    [[nodiscard]] const AsciiCollation* Ascii() const
    {
        if (!asciiReady.load(std::memory_order_acquire)) {
            std::call_once(asciiOnce, [this] { ascii = AsciiTableFor(locale, *ignoreCase); });
            asciiReady.store(true, std::memory_order_release);
        }
        return ascii;
    }

    [[nodiscard]] const AsciiCollation* AsciiFull() const
    {
        std::call_once(asciiFullOnce,
                       [this] { asciiFull = AsciiFullTableFor(locale, Ascii(), *caseSensitive); });
        return asciiFull;
    }
};

String International::GetLocaleName(LanguageType language)
{
    for (const LcidLocale& l : LCID_LOCALES)
        if (l.lcid == language)
            return String(l.locale);
    // Another sublanguage of a known language: take the first entry of it.
    const LanguageType primary = language & 0x3FF;
    for (const LcidLocale& l : LCID_LOCALES)
        if ((l.lcid & 0x3FF) == primary)
            return String(l.locale);
    return String();
}

namespace {

// The table entry of `language` and `country`, else the first of
// `language`; LANGUAGE_DONTKNOW when the table has none.
LanguageType LanguageOf(const std::string& language, const std::string& country)
{
    const std::string full = language + "_" + country;
    for (const LcidLocale& l : LCID_LOCALES) {
        if (full == l.locale)
            return l.lcid;
    }
    const std::string prefix = language + "_";
    for (const LcidLocale& l : LCID_LOCALES) {
        if (!language.empty() && std::strncmp(l.locale, prefix.c_str(), prefix.size()) == 0)
            return l.lcid;
    }
    return LANGUAGE_DONTKNOW;
}

} // namespace

LanguageType International::GetSystemLanguage()
{
    const icu::Locale& def = icu::Locale::getDefault();
    const LanguageType l = LanguageOf(def.getLanguage(), def.getCountry());
    return l == LANGUAGE_DONTKNOW ? LANGUAGE_ENGLISH_US : l;
}

LanguageType International::GetLanguageOfLocale(std::string_view name)
{
    // language[_COUNTRY][.codeset][@modifier], "-" as ICU writes it too.
    name = name.substr(0, std::min(name.find('.'), name.find('@')));
    const size_t sep = name.find_first_of("_-");
    std::string language(name.substr(0, sep));
    std::string country(sep == std::string_view::npos ? std::string_view() : name.substr(sep + 1));
    for (char& c : language)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (char& c : country)
        c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    return LanguageOf(language, country);
}

International::International(LanguageType language) : International(language, language) {}

International::International(LanguageType language, LanguageType formatLanguage)
    : m_language(language), m_formatLanguage(formatLanguage)
{
    init();
}

International::International(const International& other)
    : International(other.m_language, other.m_formatLanguage)
{
}

International& International::operator=(const International& other)
{
    if (this != &other) {
        m_language = other.m_language;
        m_formatLanguage = other.m_formatLanguage;
        init();
    }
    return *this;
}

International::~International() = default;

void International::init()
{
    m_collators.reset();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> coll(
        icu::Collator::createInstance(localeOf(m_language), status));
    if (coll && U_SUCCESS(status)) {
        coll->setStrength(icu::Collator::TERTIARY);
        std::unique_ptr<icu::Collator> noCase(coll->clone());
        if (noCase) {
            noCase->setStrength(icu::Collator::SECONDARY);
            m_collators = std::make_unique<Collators>();
            m_collators->caseSensitive = std::move(coll);
            m_collators->ignoreCase = std::move(noCase);
            m_collators->locale = localeOf(m_language).getName();
        }
    }

    const icu::Locale fmt = localeOf(m_formatLanguage);
    status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(fmt, status);
    if (U_SUCCESS(status)) {
        m_decimalSep =
            toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
        m_thousandSep =
            toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
    }

    // Date order and separator from the short date pattern ("dd.MM.yy").
    std::unique_ptr<icu::DateFormat> df(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, fmt));
    if (auto* sdf = dynamic_cast<icu::SimpleDateFormat*>(df.get())) {
        icu::UnicodeString pattern;
        const String p = toUtf8(sdf->toPattern(pattern));
        const size_t y = p.find('y'), m = p.find('M'), d = p.find('d');
        if (y != std::string::npos && m != std::string::npos && d != std::string::npos)
            m_dateOrder = y < m && y < d ? YMD : d < m ? DMY : MDY;
        // The separator: the text between the first field and the next.
        const size_t first = std::min({y, m, d});
        if (first != std::string::npos) {
            size_t a = first;
            while (a < p.size() && p[a] == p[first])
                ++a;
            size_t b = a;
            while (b < p.size() && !std::strchr("yMd", p[b]))
                ++b;
            if (b > a && b < p.size())
                m_dateSep = p.substr(a, b - a);
        }
    }
    std::unique_ptr<icu::DateFormat> tf(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, fmt));
    if (auto* stf = dynamic_cast<icu::SimpleDateFormat*>(tf.get())) {
        icu::UnicodeString pattern;
        const String p = toUtf8(stf->toPattern(pattern));
        const size_t m = p.find('m');
        if (m != std::string::npos && m > 0 && !std::strchr("Hhk", p[m - 1]))
            m_timeSep = String(1, p[m - 1]);
    }
}

int International::Compare(std::string_view a, std::string_view b, uint16_t flags,
                           CharSet charSet) const
{
    if (!m_collators) {
        const int r = a.compare(b);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    const bool ignoreCase = (flags & INTN_COMPARE_IGNORECASE) != 0;
    if (ignoreCase && AsciiCollation::IsPrintable(a) && AsciiCollation::IsPrintable(b)) {
        if (const AsciiCollation* ascii = m_collators->Ascii())
            return ascii->Compare(a, b);
    }
    const icu::Collator* c =
        ignoreCase ? m_collators->ignoreCase.get() : m_collators->caseSensitive.get();
    if (IsUtf8(charSet))
        return CompareUtf8(*c, a, b);
    thread_local std::u16string ua, ub;
    ToUtf16(a, charSet, ua);
    ToUtf16(b, charSet, ub);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        c->compare(ua.data(), int32_t(ua.size()), ub.data(), int32_t(ub.size()), status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool International::EqualsIgnoringCase(std::string_view a, std::string_view b,
                                       CharSet charSet) const
{
    // Any order holds a text equal to itself.
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0)
        return true;
    if (!m_collators)
        return false; // byte order
    if (AsciiCollation::IsPrintable(a) && AsciiCollation::IsPrintable(b)) {
        if (const AsciiCollation* ascii = m_collators->Ascii())
            return a.size() == b.size() && ascii->Compare(a, b) == 0;
    }
    return Compare(a, b, INTN_COMPARE_IGNORECASE, charSet) == 0;
}

void International::GetSortKey(std::string_view text, std::string& key, uint16_t flags,
                               CharSet charSet) const
{
    if (!m_collators) {
        key.assign(text);
        return;
    }
    const icu::Collator* c = (flags & INTN_COMPARE_IGNORECASE) ? m_collators->ignoreCase.get()
                                                               : m_collators->caseSensitive.get();
    thread_local std::u16string u;
    ToUtf16(text, IsUtf8(charSet) ? CHARSET_SYSTEM : charSet, u);
    key.resize(std::max<size_t>(key.capacity(), 2 * u.size() + 16));
    int32_t n = c->getSortKey(u.data(), int32_t(u.size()), reinterpret_cast<uint8_t*>(key.data()),
                              int32_t(key.size()));
    if (n > int32_t(key.size())) {
        key.resize(size_t(n));
        n = c->getSortKey(u.data(), int32_t(u.size()), reinterpret_cast<uint8_t*>(key.data()),
                          int32_t(key.size()));
    }
    // The key ends in a 0 byte, which no other byte of it is.
    key.resize(n > 0 ? size_t(n - 1) : 0);
}

bool International::GetAsciiSortKey(std::string_view text, std::string& key) const
{
    if (!m_collators || !AsciiCollation::IsPrintable(text))
        return false;
    const AsciiCollation* table = m_collators->AsciiFull();
    if (!table)
        return false;
    table->SortKey(text, key);
    return true;
}

const AsciiCollation* International::GetAsciiCollation() const
{
    return m_collators ? m_collators->AsciiFull() : nullptr;
}

bool International::GetSortKeyOfAscii(std::string_view asciiKey, std::string& key,
                                      CharSet charSet) const
{
    const AsciiCollation* table = m_collators ? m_collators->AsciiFull() : nullptr;
    thread_local std::string text;
    if (!table || !table->TextOfKey(asciiKey, text))
        return false;
    GetSortKey(text, key, 0, charSet);
    return true;
}

namespace {

String TwoDigits(uint32_t n)
{
    return String(n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

String International::GetDate(const Date& date) const
{
    const String d = TwoDigits(date.GetDay()), m = TwoDigits(date.GetMonth()),
                 y = std::to_string(date.GetYear());
    switch (m_dateOrder) {
    case DMY: return d + m_dateSep + m + m_dateSep + y;
    case YMD: return y + m_dateSep + m + m_dateSep + d;
    default: return m + m_dateSep + d + m_dateSep + y;
    }
}

String International::GetTime(const Time& time, bool withSeconds, bool withHundredths) const
{
    String text = TwoDigits(time.GetHour()) + m_timeSep + TwoDigits(time.GetMin());
    if (withSeconds) {
        text += m_timeSep + TwoDigits(time.GetSec());
        if (withHundredths)
            text += m_decimalSep + TwoDigits(time.GetTime() % 100);
    }
    return text;
}

} // namespace qk
