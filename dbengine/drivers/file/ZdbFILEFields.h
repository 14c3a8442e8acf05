// ZdbFILEFields: the fields of one record as byte ranges of the record's
// bytes, found once per record and kept from record to record, so a fetch
// decodes only the fields a column asks for and allocates nothing in the
// steady state. A delimited-text driver splits each record into it; a driver
// of fixed-width records adds its field ranges once and only moves the
// record bytes underneath with Rebase.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qk {

class ZdbFILEFields {
public:
    struct Span {
        uint32_t begin = 0; // byte offsets in the record
        uint32_t end = 0;
        bool encoded = false; // the bytes need the driver's decoding (e.g. quotes)
    };

    // A new record without fields; the span storage is kept.
    void Reset(std::string_view record)
    {
        m_record = record;
        m_count = 0;
    }
    // The same field layout over another record of the same shape.
    void Rebase(std::string_view record) { m_record = record; }
    void Add(uint32_t begin, uint32_t end, bool encoded)
    {
        if (m_count == m_spans.size())
            m_spans.push_back(Span{begin, end, encoded});
        else
            m_spans[m_count] = Span{begin, end, encoded};
        ++m_count;
    }
    // Storage for `n` spans after the current ones, for a splitter that
    // writes them in place and then sets the count with SetCount.
    [[nodiscard]] Span* Room(size_t n)
    {
        if (m_spans.size() < m_count + n)
            m_spans.resize(m_count + n);
        return m_spans.data() + m_count;
    }
    // The fields are the first `n` spans (n no more than Room provided).
    void SetCount(size_t n) { m_count = n; }

    [[nodiscard]] size_t Count() const { return m_count; }
    [[nodiscard]] std::string_view Record() const { return m_record; }
    // Field i's bytes as they are stored; empty past the last field.
    [[nodiscard]] std::string_view Raw(size_t i) const
    {
        if (i >= m_count)
            return {};
        const Span& s = m_spans[i];
        return m_record.substr(s.begin, s.end - s.begin);
    }
    [[nodiscard]] bool IsEncoded(size_t i) const { return i < m_count && m_spans[i].encoded; }

private:
    std::string_view m_record; // not owned
    std::vector<Span> m_spans; // storage; the first m_count are the fields
    size_t m_count = 0;
};

} // namespace qk
