// ZdbNDXIterator: walks of the tree for each operator.
//
// Invariant: a record is yielded only when the operator holds for its key
// (the same Operate the row test runs), so the set the iterator gives is
// exact for text keys and a superset for number keys, whose NULLs read as 0;
// the row test then decides (results never depend on the index).
#include "dbengine/drivers/ndx/ZdbNDXIterator.h"

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbTable.h"
#include "dbengine/drivers/file/predicate/ZdbOperator.h"
#include "dbengine/drivers/ndx/ZdbNDXIndex.h"

namespace qk {

ZdbNDXIterator::ZdbNDXIterator(ZdbNDXIndex& index, ZdbBoolOperator* op, const ZdbOperand* operand)
    : ZdbFILEIndexIterator(op, operand, index), m_key(index.KeyType())
{
    m_status.eCode = ZDB_SUCCESS;
    const bool text = index.IsText();
    bool usable = index.IsOpen() && index.KeysWhole();
    if (op && op->IsA(ZdbOp_ISNULL::StaticType())) {
        usable = usable && text;
        m_stopOnFalse = op->Type() == ZdbOp_ISNULL::StaticType();
    } else if (op && op->IsA(ZdbOp_LIKE::StaticType())) {
        usable = usable && (text || op->Type() == ZdbOp_LIKE::StaticType());
    } else if (op && op->IsA(ZdbOp_COMPARE::StaticType())) {
        usable = usable && operand;
        switch (static_cast<ZdbOp_COMPARE*>(op)->Kind()) {
        case ZDB_PRED_EQUAL:
            m_start = Start::NOT_LESS;
            m_stopOnFalse = true;
            break;
        case ZDB_PRED_GREATEROREQUAL: m_start = Start::NOT_LESS; break;
        case ZDB_PRED_GREATER: m_start = Start::GREATER; break;
        case ZDB_PRED_LESS:
        case ZDB_PRED_LESSOREQUAL:
            m_stopOnFalse = true;
            m_skipNulls = true;
            break;
        case ZDB_PRED_NOTEQUAL: break;
        default: usable = false; break;
        }
    } else if (op) {
        usable = false;
    }
    // The file stays open with its cached pages for the next iterator (a
    // prepared statement run again); the table's UnLock closes it.
    usable = usable && index.LockForReading();
    if (!usable)
        m_status.Set(ZDB_ERROR);
}

ZdbNDXIterator::~ZdbNDXIterator() = default;

void ZdbNDXIterator::SetHighBound(ZdbBoolOperator* op, const ZdbOperand* operand)
{
    const auto* compare = op && op->IsA(ZdbOp_COMPARE::StaticType())
                              ? static_cast<const ZdbOp_COMPARE*>(op)
                              : nullptr;
    if (!compare || !operand ||
        (compare->Kind() != ZDB_PRED_LESS && compare->Kind() != ZDB_PRED_LESSOREQUAL)) {
        m_status.Set(ZDB_ERROR);
        return;
    }
    m_highOp = op;
    m_high = operand;
}

ZdbNDXIndex& ZdbNDXIterator::Index() const
{
    return static_cast<ZdbNDXIndex&>(m_index);
}

uint32_t ZdbNDXIterator::First()
{
    return Find(true);
}

uint32_t ZdbNDXIterator::Next()
{
    return Find(false);
}

uint32_t ZdbNDXIterator::Find(bool first)
{
    constexpr uint32_t NONE = 0xFFFFFFFFu;
    if (!m_status.IsOk())
        return NONE;
    ZdbNDXTree& tree = Index().Tree();
    const bool text = Index().IsText();
    if (first) {
        m_ended = false;
        m_lastKey.clear();
        if (m_start == Start::ALL) {
            tree.First(m_cursor);
        } else {
            // The keys the operator can hold for start where a comparison
            // of the same charset finds them not less (greater) than the
            // value; the tree's order refines that comparison's, so they
            // form the tail of the tree.
            const ZdbOp_COMPARE from(m_start == Start::NOT_LESS ? ZDB_PRED_GREATEROREQUAL
                                                                : ZDB_PRED_GREATER,
                                     m_index.Table().Connection().GetCharSet());
            ZdbNDXKey probe(Index().KeyType());
            tree.Seek(m_cursor, [&](const ZdbNDXNode& e) {
                probe.Assign(e, text);
                return !probe.Value()->IsNull() && from.Operate(&probe, m_operand);
            });
        }
    }
    while (!m_ended) {
        const ZdbNDXNode* e = tree.Next(m_cursor);
        if (!e) {
            // A damaged or unreadable file ends the walk as a failure, so
            // the caller reads the table instead of a part of the records.
            if (tree.Damaged() || tree.FileError())
                m_status.Set(ZDB_ERROR);
            break;
        }
        m_key.Assign(*e, text);
        const bool belowHigh = !m_highOp || m_highOp->Operate(&m_key, m_high);
        if (belowHigh && (!m_operator || m_operator->Operate(&m_key, m_operand))) {
            m_keyBefore.swap(m_lastKey);
            m_lastKey.assign(e->key);
            return e->record;
        }
        if (m_key.Value()->IsNull() && (m_skipNulls || m_highOp))
            continue;
        // Keys past a high bound form the tree's tail, as the tree's order
        // refines the comparison's.
        if (m_stopOnFalse || !belowHigh)
            break;
    }
    m_ended = true;
    return NONE;
}

bool ZdbNDXIterator::SameKeyAsBefore() const
{
    return !m_keyBefore.empty() && Index().Tree().CompareKeys(m_keyBefore, m_lastKey) == 0;
}

bool ZdbNDXIterator::KeyMayBeNull() const
{
    return !Index().IsText() && !m_lastKey.empty() && m_key.Value()->GetDouble() == 0;
}

} // namespace qk
