// ZdbRowCache: a window of rows around a cursor's current row, so that
// moving over nearby rows does not go to the driver each time.
#pragma once

#include "dbengine/base/ZdbTypes.h"
#include "dbengine/core/ZdbRow.h"

#include <vector>

namespace qk {

class ZdbCursor;

class ZdbRowCache {
public:
    enum ZdbDirection { BACKWARD = 0, FORWARD = 1 };

    ZdbRowCache(ZdbCursor& cursor, uint16_t size);
    virtual ~ZdbRowCache();

    bool PositionRelative(ZdbDirection dir, unsigned long n);
    // 0 and 1 the first row, 0xFFFFFFFF the last, other values row n.
    bool PositionAbsolute(unsigned long n);
    bool Refresh();
    bool AlignForUpdate() { return Refresh(); }
    void RowInserted();
    void RowDeleted();

    [[nodiscard]] virtual bool IsOnFirst() const;
    [[nodiscard]] virtual bool IsOnLast() const;
    [[nodiscard]] bool IsBeforeFirst() const { return Slot(nCurrent) == m_beforeFirst; }
    [[nodiscard]] bool IsAfterLast() const { return Slot(nCurrent) == m_afterLast; }
    [[nodiscard]] uint16_t Size() const { return nSize; }
    [[nodiscard]] uint16_t CurrentSlot() const { return nCurrent; }
    // The row held by slot n (a marker, a copy, or null when not loaded).
    [[nodiscard]] const ZdbRowRef& Slot(uint16_t n) const { return aSlots[n]; }

private:
    bool IsMarker(const ZdbRowRef& r) const
    {
        return r == m_beforeFirst || r == m_afterLast || r == m_deleted;
    }
    bool IsSkipped(const ZdbRowRef& r) const;
    bool IsVisible(const ZdbRowRef& r) const { return r && !IsMarker(r) && !IsSkipped(r); }

    void Clear(bool forward, uint16_t from);
    void ClearAll();
    void Shift(ZdbDirection dir, uint16_t n);
    bool Fetch(ZdbCursorPosition pos, long n);
    void Fill(ZdbDirection dir, uint16_t n);
    bool ImplPositionRelative(ZdbDirection dir);
    [[nodiscard]] uint16_t CountUserObsolete(uint16_t a, uint16_t b) const;
    void SetCursorRow(bool ok);
    // Checks the invariants listed in ZdbRowCache.cpp (debug and sanitizer
    // builds only).
    void CheckInvariants() const;

    ZdbCursor& m_cursor;
    ZdbRowRef m_beforeFirst;
    ZdbRowRef m_afterLast;
    ZdbRowRef m_deleted;
    uint16_t nSize;
    uint16_t nHalf;
    uint16_t nCurrent = 0;
    uint16_t nDriverSlot = 0;
    std::vector<ZdbRowRef> aSlots;
};

} // namespace qk
