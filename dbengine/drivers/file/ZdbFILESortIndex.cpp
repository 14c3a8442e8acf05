// ZdbFILESortIndex: in-memory ORDER BY.
//
// Invariants: nCount <= nCapacity; while collecting, aEntries holds nCount
// entries; once frozen only aRecords (sorted record numbers) is kept. The
// sort is a stable sort over owned pointers with the comparison bound to
// this index, so it is 64-bit clean and needs no process-wide state; rows
// equal in every key keep the order in which they were read.
#include "dbengine/drivers/file/ZdbFILESortIndex.h"

#include "dbengine/drivers/file/ZdbKeySet.h"
#include "platform/tools/International.h"

#include <algorithm>

namespace qk {

ZdbFILESortIndex::ZdbFILESortIndex(const std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS>& types,
                                   const std::array<uint8_t, ZDB_MAX_SORT_KEYS>& directions,
                                   uint32_t capacity, CharSet charSet)
    : nCapacity(capacity), eCharSet(charSet), aTypes(types), aDirections(directions),
      pInternational(std::make_unique<International>(LANGUAGE_SYSTEM))
{
    aEntries.reserve(std::min<uint32_t>(capacity, 4096));
}

ZdbFILESortIndex::~ZdbFILESortIndex() = default;

bool ZdbFILESortIndex::AddKeyValue(std::unique_ptr<ZdbFILEKeyValue>& entry)
{
    if (nCount >= nCapacity)
        return false;
    if (bFrozen)
        aRecords.push_back(entry->nRecord);
    else
        aEntries.push_back(std::move(entry));
    entry.reset();
    ++nCount;
    return true;
}

int ZdbFILESortIndex::Compare(const ZdbFILEKeyValue& a, const ZdbFILEKeyValue& b) const
{
    for (size_t i = 0; i < ZDB_MAX_SORT_KEYS; ++i) {
        if (aTypes[i] == ZDB_KEY_NONE || i >= a.aKeys.size() || i >= b.aKeys.size())
            return 0;
        const int sign = aDirections[i] ? 1 : -1;
        if (aTypes[i] == ZDB_KEY_NUMBER) {
            const double x = a.aKeys[i].fNumber;
            const double y = b.aKeys[i].fNumber;
            if (x < y)
                return -sign;
            if (x > y)
                return sign;
        } else if (aTypes[i] == ZDB_KEY_TEXT) {
            const int c = pInternational->Compare(a.aKeys[i].aText, b.aKeys[i].aText, 0, eCharSet);
            if (c != 0)
                return c < 0 ? -sign : sign;
        }
    }
    return 0;
}

void ZdbFILESortIndex::Sort()
{
    if (bFrozen || aTypes[0] == ZDB_KEY_NONE)
        return;
    std::stable_sort(
        aEntries.begin(), aEntries.end(),
        [this](const std::unique_ptr<ZdbFILEKeyValue>& a,
               const std::unique_ptr<ZdbFILEKeyValue>& b) { return Compare(*a, *b) < 0; });
}

void ZdbFILESortIndex::Freeze()
{
    if (bFrozen)
        return;
    Sort();
    aRecords.reserve(aEntries.size());
    for (const auto& e : aEntries)
        aRecords.push_back(e->nRecord);
    aEntries.clear();
    aEntries.shrink_to_fit();
    bFrozen = true;
}

uint32_t ZdbFILESortIndex::GetValue(uint32_t n) const
{
    if (n == 0 || n > nCount)
        return 0;
    if (bFrozen)
        return aRecords[n - 1];
    if (aTypes[0] == ZDB_KEY_NONE)
        return aEntries[n - 1]->nRecord;
    return 0;
}

std::unique_ptr<ZdbKeySet> ZdbFILESortIndex::CreateKeySet()
{
    Freeze();
    auto keys = std::make_unique<ZdbKeySet>();
    keys->Reserve(aRecords.size());
    for (uint32_t r : aRecords)
        keys->Append(r);
    keys->SetComplete(true);
    return keys;
}

} // namespace qk
