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
        m_spans.clear();
    }
    // The same field layout over another record of the same shape.
    void Rebase(std::string_view record) { m_record = record; }
    void Add(uint32_t begin, uint32_t end, bool encoded)
    {
        m_spans.push_back(Span{begin, end, encoded});
    }

    [[nodiscard]] size_t Count() const { return m_spans.size(); }
    [[nodiscard]] std::string_view Record() const { return m_record; }
    // Field i's bytes as they are stored; empty past the last field.
    [[nodiscard]] std::string_view Raw(size_t i) const
    {
        if (i >= m_spans.size())
            return {};
        const Span& s = m_spans[i];
        return m_record.substr(s.begin, s.end - s.begin);
    }
    [[nodiscard]] bool IsEncoded(size_t i) const
    {
        return i < m_spans.size() && m_spans[i].encoded;
    }

private:
    std::string_view m_record; // not owned
    std::vector<Span> m_spans;
};

} // namespace qk
