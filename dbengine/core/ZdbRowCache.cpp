// ZdbRowCache: a window of rows over a cursor.
//
// Invariants:
//  1. aSlots has nSize entries; each is empty (not loaded), one of the three
//     marker rows, or a copy of a fetched row.
//  2. nDriverSlot is the slot whose row the underlying cursor stands on;
//     nCurrent the slot of the cursor's current row.
//  3. A before-first marker is only ever followed, and an after-last marker
//     only preceded, by rows in result order: the window holds at most one
//     of each, the before-first one ahead, and no row lies outside them.
//
// Moves inside the window make no driver call; leaving it shifts it by
// nHalf slots.
#include "dbengine/core/ZdbRowCache.h"

#include "dbengine/core/ZdbCursor.h"
#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

// The window has at least 3 slots, and nHalf is half the size less one but at least 1: a size of
// 10 gives 4, and a size of 3 or 4 gives 1. The three column-less marker rows are told apart by
// pointer.
ZdbRowCache::ZdbRowCache(ZdbCursor& cursor, uint16_t size)
    : m_cursor(cursor), m_beforeFirst(std::make_shared<ZdbRow>(nullptr, false)),
      m_afterLast(std::make_shared<ZdbRow>(nullptr, false)),
      m_deleted(std::make_shared<ZdbRow>(nullptr, false)), nSize(std::max<uint16_t>(size, 3)),
      nHalf(std::max<uint16_t>(1, uint16_t(nSize / 2 > 1 ? nSize / 2 - 1 : 1))), aSlots(nSize)
{
    // Slot 0 is seeded from the cursor's position: a marker when the cursor is closed, before the
    // start or past the end; otherwise a copy of the old cache's current row or of the cursor's
    // result row.
    const ZdbRowCache* old = cursor.RowCache();
    const bool beforeFirst = !cursor.IsOpen() || (old ? old->IsBeforeFirst() : cursor.IsBOF());
    const bool afterLast = old ? old->IsAfterLast() : cursor.IsEOF();
    if (beforeFirst)
        aSlots[0] = m_beforeFirst;
    else if (afterLast)
        aSlots[0] = m_afterLast;
    else if (old && old->Slot(old->CurrentSlot()))
        aSlots[0] = std::make_shared<ZdbRow>(*old->Slot(old->CurrentSlot()));
    else if (cursor.ResultRow())
        aSlots[0] = std::make_shared<ZdbRow>(*cursor.ResultRow());
    else
        aSlots[0] = m_beforeFirst;
    CheckInvariants();
}

ZdbRowCache::~ZdbRowCache() = default;

bool ZdbRowCache::IsSkipped(const ZdbRowRef& r) const
{
    if (!r)
        return false;
    if (r == m_deleted)
        return true;
    // The deleted marker is always skipped, and a fetched row flagged as deleted is skipped unless
    // the cursor has ZDB_CURSOR_SHOWDELETED. The other markers are never skipped.
    return !IsMarker(r) && r->bDeleted && !(m_cursor.GetOptions() & ZDB_CURSOR_SHOWDELETED);
}

void ZdbRowCache::Clear(bool forward, uint16_t from)
{
    if (forward) {
        for (size_t i = from; i < nSize; ++i)
            aSlots[i].reset();
    } else {
        for (long i = std::min<long>(from, nSize - 1); i >= 0; --i)
            aSlots[size_t(i)].reset();
    }
}

void ZdbRowCache::ClearAll()
{
    Clear(true, 0);
}

bool ZdbRowCache::Fetch(ZdbCursorPosition pos, long n)
{
    // The underlying cursor is moved and its row stored in nDriverSlot, so callers set nDriverSlot
    // to the target slot first.
    if (m_cursor.DoMove(pos, n, false, false)) {
        ZdbRowRef& slot = aSlots[nDriverSlot];
        // A visible row over the same column list is refilled in place; otherwise a fresh copy is
        // made, since a slot must never hold the cursor's own row.
        if (IsVisible(slot) && slot->Columns() == m_cursor.ResultRow()->Columns())
            slot->Clone(*m_cursor.ResultRow());
        else
            slot = std::make_shared<ZdbRow>(*m_cursor.ResultRow());
        return true;
    }
    switch (pos) {
    case ZDB_POS_PRIOR:
        // Running off the start puts the before-first marker here and empties every slot before
        // it, so no row precedes the marker.
        aSlots[nDriverSlot] = m_beforeFirst;
        if (nDriverSlot > 0)
            Clear(false, uint16_t(nDriverSlot - 1));
        break;
    case ZDB_POS_RELATIVE:
        if (n < 0) {
            aSlots[nDriverSlot] = m_beforeFirst;
            if (nDriverSlot > 0)
                Clear(false, uint16_t(nDriverSlot - 1));
        } else {
            aSlots[nDriverSlot] = m_afterLast;
            Clear(true, uint16_t(nDriverSlot + 1));
        }
        break;
    case ZDB_POS_LAST:
        // A failing LAST means an empty result, so the window becomes just the two adjacent
        // markers with both positions on the after-last one.
        ClearAll();
        aSlots[0] = m_beforeFirst;
        aSlots[1] = m_afterLast;
        nCurrent = nDriverSlot = 1;
        break;
    case ZDB_POS_FIRST:
    case ZDB_POS_ABSOLUTE:
        ClearAll();
        aSlots[0] = m_beforeFirst;
        aSlots[1] = m_afterLast;
        nCurrent = nDriverSlot = 0;
        break;
    default:
        aSlots[nDriverSlot] = m_afterLast;
        Clear(true, uint16_t(nDriverSlot + 1));
        break;
    }
    // Reaching an end is not a cursor error, so the status is cleared, and the false result
    // informs the caller.
    m_cursor.m_status.Clear();
    return false;
}

void ZdbRowCache::Shift(ZdbDirection dir, uint16_t n)
{
    if (n == 0)
        n = nHalf;
    // n is clamped so that at least one slot survives: a size of 10 allows at most 9.
    n = std::min<uint16_t>(n, uint16_t(nSize - 1));
    if (dir == FORWARD) {
        // The first n slots are about to be dropped, so a driver standing among them is first
        // advanced by fetching until it reaches slot n.
        if (nDriverSlot < n) {
            // NEXT cannot step from the before-first marker, so FIRST loads the following slot
            // instead; a failure means an empty result that Fetch has already laid out.
            if (m_cursor.bBOF && aSlots[nDriverSlot] == m_beforeFirst) {
                ++nDriverSlot;
                if (!Fetch(ZDB_POS_FIRST, 1))
                    return;
            }
            while (nDriverSlot < n && !m_cursor.bBOF && !m_cursor.bEOF) {
                ++nDriverSlot;
                Fetch(ZDB_POS_NEXT, 1);
            }
        }
        // Rotating left drops the first n slots and the freed tail is emptied; with a size of 10
        // and n of 4, slot 6 moves to slot 2.
        std::rotate(aSlots.begin(), aSlots.begin() + n, aSlots.end());
        Clear(true, uint16_t(nSize - n));
        nCurrent = uint16_t(nCurrent >= n ? nCurrent - n : 0);
        nDriverSlot = uint16_t(nDriverSlot >= n ? nDriverSlot - n : 0);
    } else {
        if (nDriverSlot >= nSize - n) {
            if (m_cursor.bEOF && aSlots[nDriverSlot] == m_afterLast) {
                --nDriverSlot;
                if (!Fetch(ZDB_POS_LAST, 1))
                    return;
            }
            while (nDriverSlot >= nSize - n && !m_cursor.bBOF && !m_cursor.bEOF) {
                --nDriverSlot;
                Fetch(ZDB_POS_PRIOR, 1);
            }
        }
        // In the backward mirror, rotating right moves each slot up by n, slots 0 to n-1 are
        // emptied, and the positions grow by n, capped at the last slot.
        std::rotate(aSlots.rbegin(), aSlots.rbegin() + n, aSlots.rend());
        Clear(false, uint16_t(n - 1));
        nCurrent = uint16_t(std::min<int>(nCurrent + n, nSize - 1));
        nDriverSlot = uint16_t(std::min<int>(nDriverSlot + n, nSize - 1));
    }
}

void ZdbRowCache::Fill(ZdbDirection dir, uint16_t n)
{
    long d = long(nCurrent) - long(nDriverSlot);
    if (d < 0) {
        // The cursor cannot move relative from past the end, so LAST first loads the slot before
        // the marker. For example, with current 2 and the driver on the marker at 5, LAST fills
        // slot 4, d goes from -3 to -2, and RELATIVE -2 lands on slot 2.
        if (aSlots[nDriverSlot] == m_afterLast) {
            --nDriverSlot;
            if (!Fetch(ZDB_POS_LAST, 1))
                return;
            Clear(true, uint16_t(nDriverSlot + 1));
            ++d;
        }
        nDriverSlot = nCurrent;
        if (d != 0 && !Fetch(ZDB_POS_RELATIVE, d))
            return;
    } else if (d == 0) {
        // With no distance, a cursor at either end is brought in with FIRST or LAST, and an empty
        // current slot is loaded by one step in the direction of travel.
        if (m_cursor.bBOF && !m_cursor.bEOF) {
            if (!Fetch(ZDB_POS_FIRST, 1))
                return;
        } else if (m_cursor.bEOF && !m_cursor.bBOF) {
            if (!Fetch(ZDB_POS_LAST, 1))
                return;
        } else if (!aSlots[nCurrent]) {
            if (!Fetch(dir == FORWARD ? ZDB_POS_NEXT : ZDB_POS_PRIOR, 1))
                return;
        }
    } else {
        // In the mirror case, FIRST loads the slot after the before-first marker, which shortens
        // the relative move by one.
        if (aSlots[nDriverSlot] == m_beforeFirst) {
            ++nDriverSlot;
            if (!Fetch(ZDB_POS_FIRST, 1))
                return;
            --d;
        }
        nDriverSlot = nCurrent;
        if (d != 0 && !Fetch(ZDB_POS_RELATIVE, d))
            return;
    }
    // During read-ahead n counts the current row, so n-1 more rows follow, and n = 0 allows up to
    // a full window. It stops at the window edge, a marker, an already loaded slot or a failed
    // fetch, and fetches over a deleted-marker slot.
    long ahead = n == 0 ? nSize : long(n) - 1;
    while (ahead-- > 0) {
        if (dir == FORWARD) {
            if (nDriverSlot + 1 >= nSize || aSlots[nDriverSlot] == m_afterLast)
                break;
            ++nDriverSlot;
            if (aSlots[nDriverSlot] && aSlots[nDriverSlot] != m_deleted)
                break; // already loaded
            if (!Fetch(ZDB_POS_NEXT, 1))
                break;
        } else {
            if (nDriverSlot == 0 || aSlots[nDriverSlot] == m_beforeFirst)
                break;
            --nDriverSlot;
            if (aSlots[nDriverSlot] && aSlots[nDriverSlot] != m_deleted)
                break;
            if (!Fetch(ZDB_POS_PRIOR, 1))
                break;
        }
    }
}

bool ZdbRowCache::ImplPositionRelative(ZdbDirection dir)
{
    const ZdbRowRef& cur = aSlots[nCurrent];
    if ((dir == BACKWARD && cur == m_beforeFirst) || (dir == FORWARD && cur == m_afterLast))
        return false;
    if (dir == BACKWARD) {
        // At an edge slot the window first shifts by nHalf, so the step stays inside it.
        if (nCurrent == 0)
            Shift(BACKWARD, nHalf);
        --nCurrent;
    } else {
        if (nCurrent + 1 >= nSize)
            Shift(FORWARD, nHalf);
        ++nCurrent;
    }
    // Each skipped slot is removed and an empty one added at the far end, keeping the size at
    // nSize, and the driver index follows the slot it stood on. The loop ends at an empty slot,
    // because null is never skipped.
    while (IsSkipped(aSlots[nCurrent])) {
        if (dir == FORWARD) {
            aSlots.erase(aSlots.begin() + nCurrent);
            aSlots.emplace_back();
            if (nDriverSlot > nCurrent)
                --nDriverSlot;
        } else {
            aSlots.erase(aSlots.begin() + nCurrent);
            aSlots.insert(aSlots.begin(), ZdbRowRef());
            if (nDriverSlot < nCurrent)
                ++nDriverSlot;
        }
    }
    // Fill loads the empty slot together with up to nHalf - 1 more rows in the direction of
    // travel.
    if (!aSlots[nCurrent])
        Fill(dir, nHalf);
    return aSlots[nCurrent] && !IsMarker(aSlots[nCurrent]);
}

void ZdbRowCache::SetCursorRow(bool ok)
{
    if (ok)
        m_cursor.xCurrentRow = aSlots[nCurrent];
    else
        m_cursor.xCurrentRow.reset();
}

bool ZdbRowCache::PositionRelative(ZdbDirection dir, unsigned long n)
{
    bool ok = true;
    // The steps stop at the first failure, and n = 0 only checks that the current slot holds a
    // row.
    for (unsigned long i = 0; i < n && ok; ++i)
        ok = ImplPositionRelative(dir);
    CheckInvariants();
    ok = ok && aSlots[nCurrent] && !IsMarker(aSlots[nCurrent]);
    SetCursorRow(ok);
    if (ok)
        m_cursor.eEditMode = ZdbCursor::MODE_ON_ROW;
    return ok;
}

bool ZdbRowCache::PositionAbsolute(unsigned long n)
{
    // Both 0 and 1 mean the first row. If the window holds the before-first marker followed by a
    // visible row, nCurrent moves there in place; otherwise the window is rebuilt with the marker
    // in slot 0 and the first row in slot 1.
    if (n == 0 || n == 1) {
        auto it = std::find(aSlots.begin(), aSlots.end(), m_beforeFirst);
        if (it != aSlots.end() && it + 1 != aSlots.end() && IsVisible(*(it + 1))) {
            nCurrent = uint16_t(it + 1 - aSlots.begin());
        } else {
            ClearAll();
            aSlots[0] = m_beforeFirst;
            nCurrent = nDriverSlot = 1;
            if (Fetch(ZDB_POS_FIRST, 1))
                Fill(FORWARD, nHalf);
        }
    } else if (n == 0xFFFFFFFFul) {
        auto it = std::find(aSlots.rbegin(), aSlots.rend(), m_afterLast);
        if (it != aSlots.rend() && it + 1 != aSlots.rend() && IsVisible(*(it + 1))) {
            // The reverse iterator is turned into an index: with a size of 5 and the marker at 4,
            // it + 1 stands on slot 3, and rend - (it + 1) - 1 gives 3.
            nCurrent = uint16_t(aSlots.rend() - (it + 1) - 1);
        } else {
            ClearAll();
            aSlots[nSize - 1] = m_afterLast;
            nCurrent = nDriverSlot = uint16_t(nSize - 2);
            if (Fetch(ZDB_POS_LAST, 1))
                Fill(BACKWARD, nHalf);
        }
    } else {
        // Any other row number starts a fresh window at slot 0, with no before-first marker.
        ClearAll();
        nCurrent = nDriverSlot = 0;
        if (Fetch(ZDB_POS_ABSOLUTE, long(n)))
            Fill(FORWARD, nHalf);
    }
    CheckInvariants();
    const bool ok = aSlots[nCurrent] && !IsMarker(aSlots[nCurrent]);
    SetCursorRow(ok);
    return ok;
}

uint16_t ZdbRowCache::CountUserObsolete(uint16_t a, uint16_t b) const
{
    uint16_t count = 0;
    for (uint16_t i = std::min(a, b); i < std::max(a, b); ++i)
        if (aSlots[i] == m_deleted)
            ++count;
    return count;
}

bool ZdbRowCache::Refresh()
{
    const ZdbRowRef& cur = aSlots[nCurrent];
    if (!cur || cur == m_beforeFirst || cur == m_afterLast) {
        m_cursor.m_status.SetSequenceError();
        return false;
    }
    if (IsSkipped(cur)) {
        m_cursor.m_status.eCode = ZDB_NO_DATA;
        return false;
    }
    long d = long(nCurrent) - long(nDriverSlot);
    // Deleted-marker slots between the current and driver slots are not counted as cursor rows, so
    // the move shrinks toward zero by their number; for example, current 5, driver 2 and a marker
    // in slot 3 give a move of 2.
    const long obsolete = CountUserObsolete(nCurrent, nDriverSlot);
    if (d < 0)
        d += obsolete;
    else if (d > 0)
        d -= obsolete;
    m_cursor.DoMove(ZDB_POS_RELATIVE, d, false, false);
    // After a failed move the slot keeps its old data and both positions stay unchanged.
    if (!m_cursor.m_status.IsOk())
        return false;
    aSlots[nCurrent]->Clone(*m_cursor.ResultRow());
    m_cursor.xCurrentRow = aSlots[nCurrent];
    nDriverSlot = nCurrent;
    CheckInvariants();
    return true;
}

void ZdbRowCache::RowInserted()
{
    // Once the after-last markers are dropped, the next move past the last loaded row fetches from
    // the cursor again.
    for (ZdbRowRef& r : aSlots)
        if (r == m_afterLast)
            r.reset();
    CheckInvariants();
}

void ZdbRowCache::RowDeleted()
{
    aSlots[nCurrent] = m_deleted;
    // In the last slot the window shifts by one so that a slot follows the marker.
    if (nCurrent + 1 >= nSize)
        Shift(FORWARD, 1);
    // The driver moves one slot on and loads the next row there, or stays on the last slot if that
    // would pass the window's end.
    ++nDriverSlot;
    if (nDriverSlot < nSize) {
        Fetch(ZDB_POS_NEXT, 1);
    } else {
        nDriverSlot = uint16_t(nSize - 1);
    }
    CheckInvariants();
}

void ZdbRowCache::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    // Bounded by the window's size, which the cursor keeps small.
    QK_ASSERT(aSlots.size() == nSize, "ZdbRowCache::CheckInvariants",
              "the window has its size in slots (1)");
    QK_ASSERT(nCurrent < nSize && nDriverSlot < nSize, "ZdbRowCache::CheckInvariants",
              "both positions lie in the window (2)");
    long before = -1, after = -1, firstRow = -1;
    for (size_t i = 0; i < aSlots.size(); ++i) {
        const ZdbRowRef& r = aSlots[i];
        QK_ASSERT(!r || IsMarker(r) || r != m_cursor.ResultRow(), "ZdbRowCache::CheckInvariants",
                  "a loaded slot holds a copy, never the cursor's own row (1)");
        if (r == m_beforeFirst) {
            QK_ASSERT(before < 0 && after < 0 && firstRow < 0, "ZdbRowCache::CheckInvariants",
                      "one before-first marker, ahead of every row and the after-last one (3)");
            before = long(i);
        } else if (r == m_afterLast) {
            QK_ASSERT(after < 0, "ZdbRowCache::CheckInvariants", "one after-last marker (3)");
            after = long(i);
        } else if (r) {
            QK_ASSERT(after < 0, "ZdbRowCache::CheckInvariants",
                      "no row follows the after-last marker (3)");
            if (firstRow < 0)
                firstRow = long(i);
        }
    }
#endif
}

bool ZdbRowCache::IsOnFirst() const
{
    if (nCurrent == 0 || IsMarker(aSlots[nCurrent]) || !aSlots[nCurrent])
        return false;
    long i = long(nCurrent) - 1;
    // The walk goes back over skipped slots, and the row counts as first only when the nearest
    // remaining slot is the before-first marker, so an empty slot gives false.
    while (i > 0 && IsSkipped(aSlots[size_t(i)]))
        --i;
    return aSlots[size_t(i)] == m_beforeFirst;
}

bool ZdbRowCache::IsOnLast() const
{
    // The last slot is never reported as last, because the window does not show what follows it.
    if (nCurrent + 1 >= nSize || IsMarker(aSlots[nCurrent]) || !aSlots[nCurrent])
        return false;
    size_t i = nCurrent + 1u;
    while (i + 1 < nSize && IsSkipped(aSlots[i]))
        ++i;
    return aSlots[i] == m_afterLast;
}

} // namespace qk
