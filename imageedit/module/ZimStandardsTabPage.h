// ZimStandardsTabPage: what the two pages of the options dialog share: the
// effect defaults they edit and their number fields (replaced by metric
// fields with the limits of the layout).
#pragma once

#include "platform/framework/visual/ZfxTabPage.h"

#include <cstdint>

namespace qk {
class MetricField;
}

namespace zim {

class ZimDefaults;

class ZimStandardsTabPage : public qk::ZfxTabPage {
public:
    ZimStandardsTabPage(qk::Window* parent, uint32_t resId, const qk::ZfxItemSet& set);

    // The defaults the page shows and fills (set by the dialog).
    void SetDefaults(ZimDefaults* defaults) { m_defaults = defaults; }

protected:
    [[nodiscard]] ZimDefaults* Defaults() const { return m_defaults; }
    // The metric field that replaced number field `localId`.
    qk::MetricField* Field(uint16_t localId);
    // Reads a list's selected entry as a number in 1..max; false when none
    // is selected or the text is no such number.
    static bool ReadCount(const qk::String& text, uint32_t max, uint16_t* value);

private:
    ZimDefaults* m_defaults = nullptr;
};

} // namespace zim
