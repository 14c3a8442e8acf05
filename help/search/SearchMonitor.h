// SearchMonitor and SearchMode: the progress face of a full-text search and
// the sets of topics a search covers.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

enum class SearchMode : uint16_t {
    ALL_TOPICS = 0,
    CURRENT_TOPIC = 1,    // the topic at the topic table's cursor
    PREVIOUS_RESULTS = 2, // the topics of the last search's results
};

// Shown while a search scans pages; the user cancels by hiding it. The
// search dialog supplies the window; tests supply their own.
class SearchMonitor {
public:
    virtual ~SearchMonitor() = default;
    virtual void SetText(const String& text) = 0;
    virtual void SetStateCount(uint16_t count) = 0;
    virtual void NextState() = 0;
    virtual void Show() = 0;
    // False once the user cancelled.
    [[nodiscard]] virtual bool IsVisible() const = 0;
    // Lets pending events run (the scan calls it twice per page).
    virtual void Reschedule() {}
};

} // namespace qk
