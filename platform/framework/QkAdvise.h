// QkAdvise: tells the containers that embed an object that its data or its
// look changed (advise sinks registered by each container).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qk {

// What changed: a clipboard format (0 = any) and the aspects (bits) affected.
struct QkData {
    QkData(uint32_t format = 0, uint32_t aspects = 0) : nFormat(format), nAspects(aspects) {}
    uint32_t nFormat;
    uint32_t nAspects;
};

class QkAdviseSink {
public:
    virtual ~QkAdviseSink() = default;
    virtual void DataChanged(const QkData& data) = 0;
    virtual void ViewChanged(uint16_t aspects) = 0;
};

class QkAdvise {
public:
    // Sinks are borrowed; a container removes its sink before it goes.
    void AddSink(QkAdviseSink& sink);
    void RemoveSink(QkAdviseSink& sink);
    [[nodiscard]] size_t GetSinkCount() const { return m_sinks.size(); }

    void DataChanged(const QkData& data);
    void ViewChanged(uint16_t aspects);

private:
    std::vector<QkAdviseSink*> m_sinks;
};

} // namespace qk
