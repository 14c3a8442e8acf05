// ZimStandardsTabPage: metric fields and number reading for the pages.
#include "imageedit/module/ZimStandardsTabPage.h"

#include "imageedit/module/ZimModule.h"

#include "platform/framework/visual/MetricField.h"
#include "platform/ui/Control.h"

#include <charconv>
#include <memory>

namespace zim {

ZimStandardsTabPage::ZimStandardsTabPage(qk::Window* parent, uint32_t resId,
                                         const qk::ZfxItemSet& set)
    : ZfxTabPage(parent, *ZimModule::Get()->GetResMgr(), resId, set)
{
}

// The first call for an id replaces its control with a new metric field limited to
// -1000000..1000000. Later calls find it through the dynamic_cast and return it, so one field
// exists per id.
qk::MetricField* ZimStandardsTabPage::Field(uint16_t localId)
{
    qk::Control* old = GetControl(localId);
    if (auto* field = dynamic_cast<qk::MetricField*>(old))
        return field;
    auto field = std::make_unique<qk::MetricField>(this);
    field->SetMin(-1000000);
    field->SetMax(1000000);
    return static_cast<qk::MetricField*>(ReplaceControl(localId, std::move(field)));
}

bool ZimStandardsTabPage::ReadCount(const qk::String& text, uint32_t max, uint16_t* value)
{
    uint32_t n = 0;
    const char* end = text.data() + text.size();
    // Example with max 64: "16" gives 16. "16 ", "-3", "" and "0" are rejected because parsing
    // must consume the whole text and yield 1..max. On failure `value` is left untouched.
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end || n == 0 || n > max)
        return false;
    *value = uint16_t(n);
    return true;
}

} // namespace zim
