// FilterProgress: shows how far one graphic filter run has come in the
// application's status bar, for as long as it lives.
#pragma once

#include <cstdint>

namespace qk {
class GraphicFilter;
class ZfxStatusBarManager;
} // namespace qk

namespace zim {

class FilterProgress {
public:
    // Occupies the filter's progress link.
    explicit FilterProgress(qk::GraphicFilter& filter);
    // Frees the link and ends the progress mode.
    ~FilterProgress();
    FilterProgress(const FilterProgress&) = delete;
    FilterProgress& operator=(const FilterProgress&) = delete;

    long Update(qk::GraphicFilter* filter);

private:
    qk::ZfxStatusBarManager* m_statusBar; // borrowed, may be null
    qk::GraphicFilter& m_filter;
};

} // namespace zim
