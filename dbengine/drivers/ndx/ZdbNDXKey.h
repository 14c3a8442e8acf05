// ZdbNDXKey: an index entry as an operand of the WHERE engine, so that the
// comparison, LIKE and NULL operators test index keys as they test column
// values. Its value has the kind a table fetch gives the column: a text
// (in the connection's character set, as the scan reads it), a number, a
// date or a Boolean; a text key of spaces is NULL.
#pragma once

#include "dbengine/drivers/file/predicate/ZdbOperand.h"
#include "dbengine/drivers/ndx/ZdbNDXNode.h"

namespace qk {

class ZdbNDXKey : public ZdbOperand {
public:
    // A key for a column of `type`.
    explicit ZdbNDXKey(ZdbDatabaseType type)
        : ZdbOperand(type), m_value(std::make_shared<ZdbVariable>())
    {
    }

    [[nodiscard]] ZdbVariable* Value() const override { return m_value.get(); }
    [[nodiscard]] uint32_t Record() const { return m_record; }
    // Takes the value of `node`, a key of an index whose key type is
    // text when `text` is set.
    void Assign(const ZdbNDXNode& node, bool text);

    [[nodiscard]] static bool IsText(ZdbDatabaseType type)
    {
        return type == ZDB_TYPE_CHAR || type == ZDB_TYPE_VARCHAR;
    }
    // The stored bytes of `value` for a key of `keyLength` bytes: a text
    // cut and padded with spaces (NULL: all spaces), or a little-endian
    // double (NULL: 0). Texts are taken as they are (connection's set).
    [[nodiscard]] static std::string Encode(const ZdbVariable& value, bool text, uint16_t keyLength,
                                            ZdbDatabaseType type);
    [[nodiscard]] static double Number(std::string_view bytes);

private:
    ZdbVariableRef m_value;
    uint32_t m_record = 0;
};

} // namespace qk
