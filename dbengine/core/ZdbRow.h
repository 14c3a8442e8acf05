// ZdbRow: one row of values over a shared column list, with the mark of a
// row deleted in the data source.
#pragma once

#include "dbengine/core/ZdbColumns.h"
#include "dbengine/core/ZdbVariable.h"
#include "platform/tools/Export.h"

#include <memory>
#include <vector>

namespace qk {

class QK_EXPORT ZdbRow {
public:
    // A row over `columns` (null for a marker row without columns); with
    // `bind` every slot gets a null value at once.
    ZdbRow(const ZdbColumnsRef& columns, bool bind);
    // Same column list, values cloned with their modified states.
    ZdbRow(const ZdbRow& other);
    // Values copied without modified states.
    ZdbRow& operator=(const ZdbRow& other);
    virtual ~ZdbRow();

    [[nodiscard]] const ZdbColumnsRef& Columns() const { return m_columns; }
    [[nodiscard]] uint16_t Count() const { return static_cast<uint16_t>(m_values.size()); }

    // The value of column n, made (null, not modified) when the slot is
    // empty; null for n = 0xFFFF or past the end.
    ZdbVariable* BindVariable(uint16_t n);
    // Puts `p` (may be null) into slot n.
    ZdbVariable* BindVariable(uint16_t n, ZdbVariableRef p);
    void BindVariables();

    [[nodiscard]] virtual ZdbVariableRef CreateVariable() const;
    [[nodiscard]] virtual ZdbVariable* Variable(uint16_t n) const;
    [[nodiscard]] virtual ZdbVariable* Variable(const String& name) const;
    [[nodiscard]] ZdbVariableRef VariableRef(uint16_t n) const;

    void CopyVariables(const ZdbRow& r, bool withModified);
    void Clone(const ZdbRow& r) { CopyVariables(r, true); }

    [[nodiscard]] bool IsModified() const;
    void SetModified(bool b);
    // Every existing value null and not modified.
    void Clean();

    // Reads column n into `v`; false for a column the row does not have.
    bool GetValue(uint16_t n, ZbxValues& v) const;
    // Writes `v` into column n, converted by the column's type; false when
    // the column has no value or the conversion fails.
    bool PutValue(uint16_t n, const ZbxValues& v);

    bool bDeleted = false;

private:
    ZdbColumnsRef m_columns;
    std::vector<ZdbVariableRef> m_values;
};

using ZdbRowRef = std::shared_ptr<ZdbRow>;

} // namespace qk
