// QkxColorValueSet: the colours of a colour table as a grid of fields; a
// click with the first or the second mouse button picks one.
#pragma once

#include "platform/framework/QkxColorTable.h"
#include "platform/ui/Hdl.h"
#include "platform/ui/Window.h"

#include <memory>

namespace qk {

class QkxColorValueSet : public Window {
public:
    static constexpr long FIELD = 16; // field side in pixels, with its 1-pixel frame

    explicit QkxColorValueSet(Window* parent, WinBits style = 0);

    void SetColorTable(std::shared_ptr<const QkxColorTable> table);
    [[nodiscard]] const QkxColorTable* GetColorTable() const { return m_table.get(); }
    // Fields per row (at least 1).
    void SetColCount(uint16_t columns);
    // The size that shows every field in `columns` columns.
    [[nodiscard]] Size CalcWindowSizePixel(uint16_t columns) const;

    // The field under a point, or -1.
    [[nodiscard]] long GetItemAt(Point posPixel) const;
    [[nodiscard]] long GetSelectItemPos() const { return m_selected; }
    [[nodiscard]] Color GetSelectColor() const;
    // True when the last pick was with the second (right) button.
    [[nodiscard]] bool IsSecondaryPick() const { return m_secondary; }
    void SelectItem(long pos);

    // Called with this value set after each pick.
    void SetSelectHdl(Hdl h) { m_selectHdl = std::move(h); }

    void Paint(const Rectangle& rect) override;
    void MouseButtonDown(const MouseEvent& event) override;
    void Resize() override { Invalidate(); }

private:
    std::shared_ptr<const QkxColorTable> m_table;
    uint16_t m_columns = 8;
    long m_selected = -1;
    bool m_secondary = false;
    Hdl m_selectHdl;
};

} // namespace qk
