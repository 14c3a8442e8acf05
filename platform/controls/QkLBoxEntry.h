// QkLBoxEntry: one entry of a tree list box: its text (kept by the box's
// model), images for the expanded and the collapsed state, a user value and
// whether its children are made only when it is first opened.
#pragma once

#include "platform/ui/Bitmap.h"

#include <cstdint>

class QStandardItem;

namespace qk {

class QkLBoxEntry {
public:
    [[nodiscard]] uintptr_t GetUserData() const { return m_userData; }
    void SetUserData(uintptr_t value) { m_userData = value; }
    [[nodiscard]] bool HasChildrenOnDemand() const { return m_childrenOnDemand; }
    // Whether RequestingChilds already ran for this entry.
    [[nodiscard]] bool ChildrenRequested() const { return m_childrenRequested; }

private:
    friend class QkTreeListBox;
    friend class QkTreeModel;
    QStandardItem* m_item = nullptr; // owned by the box's model
    Image m_expandedImage, m_collapsedImage;
    uintptr_t m_userData = 0;
    bool m_childrenOnDemand = false;
    bool m_childrenRequested = false;
};

} // namespace qk
