// libFuzzer target over the number formatter's two readers: the input is
// recognized as text in a language picked by its first byte, and loaded as
// a saved form; a form that loads must save and load to the same settings.
#include "platform/numberformat/QkNumberFormatter.h"
#include "platform/tools/QkMemoryStream.h"

#include <cstdlib>
#include <iterator>

namespace {

using namespace qk;

constexpr LanguageType LANGUAGES[] = {
    LANGUAGE_ENGLISH_US, LANGUAGE_GERMAN, 1036, 1040, 1043, 1053, 2057, 3079};

bool SameSettings(const QkNumberFormatter& a, const QkNumberFormatter& b)
{
    return a.GetLanguage() == b.GetLanguage() && a.GetDateOrder() == b.GetDateOrder() &&
           a.GetYear2000() == b.GetYear2000();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const QkNumberFormatter* formatters[std::size(LANGUAGES)] = {};
    const size_t pick = data[0] % std::size(LANGUAGES);
    if (!formatters[pick])
        formatters[pick] = new QkNumberFormatter(LANGUAGES[pick]); // kept for the run
    const String text(reinterpret_cast<const char*>(data + 1), size - 1);
    uint32_t key = 99;
    double value = 0;
    if (formatters[pick]->IsNumberFormat(text, key, value) &&
        QkNumberFormatter::GetType(key) == NUMBERFORMAT_UNDEFINED)
        std::abort(); // a recognized text names a known format

    QkMemoryStream form(data, size);
    QkNumberFormatter loaded;
    if (loaded.Load(form)) {
        QkMemoryStream saved;
        if (!loaded.Save(saved))
            std::abort();
        saved.Seek(0);
        QkNumberFormatter again;
        if (!again.Load(saved) || !SameSettings(loaded, again))
            std::abort();
        (void)loaded.IsNumberFormat(text, key, value);
    }
    return 0;
}
