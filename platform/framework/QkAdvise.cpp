// QkAdvise: hands advice to every registered sink; sinks may leave while
// they are told (the list is copied first and asked again).
#include "platform/framework/QkAdvise.h"

#include <algorithm>

namespace qk {

void QkAdvise::AddSink(QkAdviseSink& sink)
{
    if (std::find(m_sinks.begin(), m_sinks.end(), &sink) == m_sinks.end())
        m_sinks.push_back(&sink);
}

void QkAdvise::RemoveSink(QkAdviseSink& sink)
{
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), &sink), m_sinks.end());
}

void QkAdvise::DataChanged(const QkData& data)
{
    const std::vector<QkAdviseSink*> sinks = m_sinks;
    for (QkAdviseSink* s : sinks)
        if (std::find(m_sinks.begin(), m_sinks.end(), s) != m_sinks.end())
            s->DataChanged(data);
}

void QkAdvise::ViewChanged(uint16_t aspects)
{
    const std::vector<QkAdviseSink*> sinks = m_sinks;
    for (QkAdviseSink* s : sinks)
        if (std::find(m_sinks.begin(), m_sinks.end(), s) != m_sinks.end())
            s->ViewChanged(aspects);
}

} // namespace qk
