// TopicHistory: the topics shown in a help window, for back and forward.
//
// nCurrent is the 1-based position of the current entry (0: empty); entries
// after it are the forward part.
#pragma once

#include "platform/tools/Export.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

struct TopicHistoryInfo {
    TopicHistoryInfo(uint32_t topicId, uint32_t pos) : nTopicId(topicId), nPos(pos) {}
    uint32_t nTopicId;
    uint32_t nPos; // scroll position when the topic was left
};

class QK_EXPORT TopicHistory {
public:
    [[nodiscard]] size_t Count() const { return m_list.size(); }
    [[nodiscard]] uint16_t GetCurrentPos() const { return nCurrent; }
    // The current entry, or null for an empty history.
    [[nodiscard]] TopicHistoryInfo* GetCurrent() const
    {
        return nCurrent ? m_list[nCurrent - 1].get() : nullptr;
    }
    [[nodiscard]] TopicHistoryInfo* GetObject(size_t pos) const
    {
        return pos < m_list.size() ? m_list[pos].get() : nullptr;
    }

    // Drops the forward part, appends `info` and makes it current.
    void Insert(std::unique_ptr<TopicHistoryInfo> info);
    // With `includingCurrent` the current entry and everything after it go;
    // otherwise the whole history.
    void DeleteFromCurrent(bool includingCurrent);

    [[nodiscard]] bool CanGoBack() const { return nCurrent > 1; }
    [[nodiscard]] bool CanGoForward() const { return nCurrent < m_list.size(); }
    // Move the current position; the new current entry, or null when the
    // move is not possible (nothing changes then).
    TopicHistoryInfo* GoBack();
    TopicHistoryInfo* GoForward();

private:
    std::vector<std::unique_ptr<TopicHistoryInfo>> m_list;
    uint16_t nCurrent = 0;
};

} // namespace qk
