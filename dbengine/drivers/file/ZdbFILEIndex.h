// ZdbFILEIndex: base of the indexes of file tables, and
// ZdbFILEIndexIterator, the walk over the records whose key satisfies one
// comparison (or over all keys in key order).
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "dbengine/core/ZdbIndex.h"
#include "dbengine/core/ZdbVariable.h"

#include <cstdint>
#include <memory>

namespace qk {

class ZdbBoolOperator;
class ZdbFILEIndex;
class ZdbFILETable;
class ZdbOperand;

class ZdbFILEIndexIterator {
public:
    // `op` and `operand` null: every key in ascending order.
    ZdbFILEIndexIterator(ZdbBoolOperator* op, const ZdbOperand* operand, ZdbFILEIndex& index)
        : m_operator(op), m_operand(operand), m_index(index)
    {
    }
    virtual ~ZdbFILEIndexIterator();

    // Record numbers; ZDB_NO_RECORD when there is none (further).
    virtual uint32_t First() = 0;
    virtual uint32_t Next() = 0;
    // About the record First or Next gave last, for taking a sort order
    // from the index: whether its key sorts equal to the key of the record
    // before it, and whether its key may stand for NULL as well (a number
    // index stores NULL as 0).
    [[nodiscard]] virtual bool SameKeyAsBefore() const { return false; }
    [[nodiscard]] virtual bool KeyMayBeNull() const { return false; }

    // Usable when the code is 10 or 11.
    ZdbStatus m_status;

protected:
    ZdbBoolOperator* m_operator;
    const ZdbOperand* m_operand;
    ZdbFILEIndex& m_index;
};

class ZdbFILEIndex : public ZdbIndex {
public:
    explicit ZdbFILEIndex(ZdbFILETable& table);
    ~ZdbFILEIndex() override;

    virtual bool Insert(uint32_t record, const ZdbVariable& key) = 0;
    virtual bool Update(uint32_t record, const ZdbVariable& oldKey, const ZdbVariable& newKey) = 0;
    virtual bool Delete(uint32_t record, const ZdbVariable& key) = 0;
    virtual bool Find(uint32_t record, const ZdbVariable& key) = 0;
    virtual bool Lock(bool readOnly, bool convert) = 0;
    virtual void UnLock() = 0;
    // A new iterator, owned by the caller; check its status before use.
    virtual std::unique_ptr<ZdbFILEIndexIterator> CreateIterator(ZdbBoolOperator* op,
                                                                 const ZdbOperand* operand) = 0;
    // An iterator over the keys `lowOp` (> or >=) and `highOp` (< or <=)
    // both hold for, in one walk from the low bound to the high one; null
    // when this index cannot, and the two are walked one at a time.
    virtual std::unique_ptr<ZdbFILEIndexIterator> CreateRangeIterator(ZdbBoolOperator* lowOp,
                                                                      const ZdbOperand* low,
                                                                      ZdbBoolOperator* highOp,
                                                                      const ZdbOperand* high);
};

} // namespace qk
