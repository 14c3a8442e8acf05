// ZdbNDXIterator: the records of an NDX index whose key satisfies one
// operator of a WHERE clause (a comparison, [NOT] LIKE, IS [NOT] NULL), or
// every record without an operator, in key order, each once.
//
// The operator's own Operate decides every record yielded, on keys that
// carry the column's value as a scan reads it; =, >= and > start with a
// descent, =, <, <= and IS NULL stop at the first key past their range.
// Where the index cannot answer as exactly as the row test - a number
// index (NULL is stored as 0) asked IS [NOT] NULL or NOT LIKE, text keys
// shorter than the column - the iterator reports status 13 and the column
// is tested row by row. A high bound added to a low one makes one walk
// between them.
#pragma once

#include "dbengine/drivers/file/ZdbFILEIndex.h"
#include "dbengine/drivers/ndx/ZdbNDXKey.h"
#include "dbengine/drivers/ndx/ZdbNDXTree.h"

namespace qk {

class ZdbNDXIndex;

class ZdbNDXIterator : public ZdbFILEIndexIterator {
public:
    ZdbNDXIterator(ZdbNDXIndex& index, ZdbBoolOperator* op, const ZdbOperand* operand);
    ~ZdbNDXIterator() override;

    // Makes the walk end where `op` (< or <=) stops holding for `operand`
    // too: the keys between a low bound (this iterator's own operator) and
    // a high one in one walk.
    void SetHighBound(ZdbBoolOperator* op, const ZdbOperand* operand);

    uint32_t First() override;
    uint32_t Next() override;
    [[nodiscard]] bool SameKeyAsBefore() const override;
    [[nodiscard]] bool KeyMayBeNull() const override;

private:
    enum class Start { ALL, NOT_LESS, GREATER };
    uint32_t Find(bool first);
    [[nodiscard]] ZdbNDXIndex& Index() const;

    ZdbBoolOperator* m_highOp = nullptr;
    const ZdbOperand* m_high = nullptr;
    ZdbNDXTree::Cursor m_cursor;
    ZdbNDXKey m_key;
    Start m_start = Start::ALL;
    bool m_stopOnFalse = false; // the range ends at the first key failing
    bool m_skipNulls = false;   // NULL keys before the range are passed over
    bool m_ended = false;
    // The keys of the last two records yielded (empty before the first).
    std::string m_lastKey;
    std::string m_keyBefore;
};

} // namespace qk
