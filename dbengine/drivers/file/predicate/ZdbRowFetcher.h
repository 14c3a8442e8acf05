// ZdbRowFetcher: where the column operands of a WHERE clause get the current
// row's values when they are first read, so a column whose test an AND/OR
// never reaches is never decoded.
#pragma once

#include <cstdint>
#include <string_view>

namespace qk {

class ZdbRowFetcher {
public:
    virtual ~ZdbRowFetcher() = default;

    // Changes with every row read; an operand that fetched its value at
    // this generation reads it again without fetching.
    [[nodiscard]] uint64_t Generation() const { return m_generation; }
    // Puts column `column` of the current row into the row the operands
    // are bound to.
    virtual void FetchColumn(uint16_t column) = 0;
    // Reads number column `column` of the current row into `value` (or
    // says it is NULL) without putting it into the bound row: the value
    // FetchColumn would put there, as a number. False when it cannot (the
    // operand then fetches the column).
    virtual bool FetchNumber(uint16_t column, double& value, bool& isNull)
    {
        (void)column;
        (void)value;
        (void)isNull;
        return false;
    }
    // Reads text column `column` of the current row as the bytes
    // FetchColumn would put into the bound row's text value (NULL for an
    // empty field), valid until the next fetch. False when it cannot.
    virtual bool FetchText(uint16_t column, std::string_view& text, bool& isNull)
    {
        (void)column;
        (void)text;
        (void)isNull;
        return false;
    }

protected:
    void NextRow() { ++m_generation; }

private:
    uint64_t m_generation = 1;
};

} // namespace qk
