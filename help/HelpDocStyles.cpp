// HelpDocInfo's style table: the paragraph styles of help pages.
//
// The table is made once per document on first lookup and not changed
// afterwards, so record pointers stay valid until ResetHTMLStyles. Sizes
// given in points and millimetres are converted to twips once; indents are
// multiples of the converted millimetre (1 mm = 57 twips, 2.1 mm = 119).
#include "help/HelpDocInfo.h"

#include "platform/graphics/MapMode.h"
#include "platform/ui/Application.h"
#include "platform/ui/OutputDevice.h"

namespace qk {

namespace {

long pointsToTwips(long pt)
{
    return OutputDevice::LogicToLogic(pt, MAP_POINT, MAP_TWIP);
}
long tenthMMToTwips(long v)
{
    return OutputDevice::LogicToLogic(v, MAP_10TH_MM, MAP_TWIP);
}

} // namespace

void HelpDocInfo::CreateHTMLStyles()
{
    const String font1 = Application::GetStandardFont(1).GetName();
    const String font2 = Application::GetStandardFont(2).GetName();
    const long pt10 = pointsToTwips(10);
    const long mm1 = tenthMMToTwips(10);
    const long mm21 = tenthMMToTwips(21);

    auto styles = std::make_unique<std::vector<StyleRecord>>();
    auto add = [&](String name, const String& font, FontWeight weight, long height, long spacing,
                   long left) {
        styles->push_back(
            StyleRecord{std::move(name), font, weight, height, spacing, left, /*right=*/-1});
    };
    add("HTML_HEADING_1", font2, WEIGHT_BOLD, pointsToTwips(14), mm21, 0);
    add("HTML_HEADING_2", font2, WEIGHT_BOLD, pointsToTwips(12), mm21, 0);
    add("HTML_HEADING_3", font2, WEIGHT_BOLD, pt10, mm21, 0);
    for (const char* name : {"HTML_HEADING_4", "HTML_HEADING_5", "HTML_HEADING_6"})
        add(name, font2, WEIGHT_NORMAL, pt10, mm21, 0);
    add("HTML_STDSTYLE", font1, WEIGHT_NORMAL, pt10, mm1, 0);
    add("HTML_PRE", String("Courier New"), WEIGHT_NORMAL, pt10, mm1, 10 * mm1);
    for (long n = 1; n <= 6; ++n)
        add("HTML_DD" + std::to_string(n), font2, WEIGHT_NORMAL, pt10, mm1, n * 10 * mm1);
    add("HTML_DT1", font2, WEIGHT_BOLD, pt10, mm1, 0);
    add("HTML_DT2", font2, WEIGHT_NORMAL, pt10, mm1, 10 * mm1);
    add("HTML_DT3", font2, WEIGHT_NORMAL, pt10, mm1, 20 * mm1);
    for (const char* list : {"HTML_UL", "HTML_OL"})
        for (long n = 1; n <= 3; ++n)
            add(list + std::to_string(n), font2, WEIGHT_NORMAL, pt10, mm1, n * 10 * mm1);
    pStyles = std::move(styles);
}

const StyleRecord* HelpDocInfo::FindHTMLStyle(const String& name)
{
    if (!pStyles)
        CreateHTMLStyles();
    for (const StyleRecord& s : *pStyles)
        if (s.aName == name)
            return &s;
    return nullptr;
}

void HelpDocInfo::ResetHTMLStyles()
{
    pStyles.reset();
}

} // namespace qk
