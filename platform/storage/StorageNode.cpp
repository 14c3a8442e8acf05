// StorageNode: the in-memory tree of a compound storage.
//
// Invariants:
//  1. A storage's children are sorted by ElementName::Compare and no two of
//     them compare equal.
//  2. A stream's bytes may be shared with a snapshot (DeepCopy); every change
//     goes through MutableData, which copies shared bytes first, so a snapshot
//     never sees a later write.
//  3. A detached node is never re-attached.
#include "platform/storage/StorageNode.h"

#include "platform/storage/ElementName.h"
#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

StorageNode::StorageNode(const String& name, bool isStorage) : m_name(name), m_isStorage(isStorage)
{
    // Only a stream owns a byte vector; a storage's m_data stays null.
    if (!isStorage)
        m_data = std::make_shared<Data>();
}

std::shared_ptr<StorageNode> StorageNode::NewStorage(const String& name)
{
    // The constructor is private, so the node is built with new here rather than through
    // std::make_shared, which could not reach it.
    return std::shared_ptr<StorageNode>(new StorageNode(name, true));
}

std::shared_ptr<StorageNode> StorageNode::NewStream(const String& name)
{
    return std::shared_ptr<StorageNode>(new StorageNode(name, false));
}

namespace {
// This is a heterogeneous comparator for std::lower_bound: a child on the left, a bare name on the
// right.
bool lessByName(const std::shared_ptr<StorageNode>& n, std::string_view name)
{
    return ElementName::Compare(n->GetName(), name) < 0;
}
} // namespace

std::shared_ptr<StorageNode> StorageNode::Find(std::string_view name) const
{
    // The binary search relies on the children being sorted (invariant 1). lower_bound only gives
    // the slot where `name` would go, so the Equal check tells a hit from a neighbour.
    auto it = std::lower_bound(m_children.begin(), m_children.end(), name, lessByName);
    if (it != m_children.end() && ElementName::Equal((*it)->GetName(), name))
        return *it;
    return nullptr;
}

void StorageNode::Insert(std::shared_ptr<StorageNode> child)
{
    QK_ASSERT(!child->IsDetached(), "StorageNode::Insert", "a detached node stays detached (3)");
    // The slot is found the same way as in Find, so inserting there keeps the order without a
    // re-sort.
    auto it = std::lower_bound(m_children.begin(), m_children.end(),
                               std::string_view(child->GetName()), lessByName);
    QK_ASSERT(it == m_children.end() || !ElementName::Equal((*it)->GetName(), child->GetName()),
              "StorageNode::Insert", "no two children share a name (1)");
    it = m_children.insert(it, std::move(child));
    QK_ASSERT(it == m_children.begin() ||
                  ElementName::Compare((*(it - 1))->GetName(), (*it)->GetName()) < 0,
              "StorageNode::Insert", "children stay sorted by name (1)");
}

std::shared_ptr<StorageNode> StorageNode::Take(std::string_view name)
{
    auto it = std::lower_bound(m_children.begin(), m_children.end(), name, lessByName);
    if (it == m_children.end() || !ElementName::Equal((*it)->GetName(), name))
        return nullptr;
    // The pointer is moved out before erase, so the caller gets the only reference the vector
    // held.
    std::shared_ptr<StorageNode> child = std::move(*it);
    m_children.erase(it);
    return child;
}

void StorageNode::Clear()
{
    // Old children are detached before being dropped, so handles still holding them refuse to work
    // instead of acting on nodes outside the tree.
    for (auto& c : m_children)
        c->Detach();
    m_children.clear();
}

void StorageNode::AssignFrom(const StorageNode& snapshot)
{
    // Clear detaches the current subtree first. The snapshot's children are deep-copied rather
    // than moved, so the snapshot itself stays intact for a later Revert.
    Clear();
    CopyAttributesFrom(snapshot);
    for (const auto& c : snapshot.m_children)
        m_children.push_back(c->DeepCopy());
}

void StorageNode::CopyAttributesFrom(const StorageNode& other)
{
    m_classId = other.m_classId;
    m_clipFormat = other.m_clipFormat;
    m_userType = other.m_userType;
    m_hasClassInfo = other.m_hasClassInfo;
    m_classChanged = other.m_classChanged;
    m_compObjBytes = other.m_compObjBytes;
    m_entry = other.m_entry;
    m_compObjEntry = other.m_compObjEntry;
}

StorageNode::Data& StorageNode::MutableData()
{
    // A count above one means a snapshot or copy shares the bytes. For example, right after
    // DeepCopy both sides count 2; the first MutableData copies, and from then on each side counts
    // 1.
    if (m_data.use_count() > 1)
        m_data = std::make_shared<Data>(*m_data);
    QK_ASSERT(m_data.use_count() == 1, "StorageNode::MutableData",
              "bytes are changed only when no snapshot shares them (2)");
    return *m_data;
}

std::shared_ptr<StorageNode> StorageNode::DeepCopy() const
{
    std::shared_ptr<StorageNode> copy(new StorageNode(m_name, m_isStorage));
    copy->CopyAttributesFrom(*this);
    // Shares the stream bytes instead of copying them; MutableData separates them on the first
    // write.
    copy->m_data = m_data;
    copy->m_children.reserve(m_children.size());
    for (const auto& c : m_children)
        copy->m_children.push_back(c->DeepCopy());
    return copy;
}

void StorageNode::Detach()
{
    // Works recursively, so the whole subtree below a removed node is marked.
    m_detached = true;
    for (auto& c : m_children)
        c->Detach();
}

} // namespace qk
