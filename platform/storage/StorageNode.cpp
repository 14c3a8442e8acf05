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
    if (!isStorage)
        m_data = std::make_shared<Data>();
}

std::shared_ptr<StorageNode> StorageNode::NewStorage(const String& name)
{
    return std::shared_ptr<StorageNode>(new StorageNode(name, true));
}

std::shared_ptr<StorageNode> StorageNode::NewStream(const String& name)
{
    return std::shared_ptr<StorageNode>(new StorageNode(name, false));
}

namespace {
bool lessByName(const std::shared_ptr<StorageNode>& n, std::string_view name)
{
    return ElementName::Compare(n->GetName(), name) < 0;
}
} // namespace

std::shared_ptr<StorageNode> StorageNode::Find(std::string_view name) const
{
    auto it = std::lower_bound(m_children.begin(), m_children.end(), name, lessByName);
    if (it != m_children.end() && ElementName::Equal((*it)->GetName(), name))
        return *it;
    return nullptr;
}

void StorageNode::Insert(std::shared_ptr<StorageNode> child)
{
    QK_ASSERT(!child->IsDetached(), "StorageNode::Insert", "a detached node stays detached");
    auto it = std::lower_bound(m_children.begin(), m_children.end(),
                               std::string_view(child->GetName()), lessByName);
    QK_ASSERT(it == m_children.end() || !ElementName::Equal((*it)->GetName(), child->GetName()),
              "StorageNode::Insert", "no two children share a name");
    m_children.insert(it, std::move(child));
}

std::shared_ptr<StorageNode> StorageNode::Take(std::string_view name)
{
    auto it = std::lower_bound(m_children.begin(), m_children.end(), name, lessByName);
    if (it == m_children.end() || !ElementName::Equal((*it)->GetName(), name))
        return nullptr;
    std::shared_ptr<StorageNode> child = std::move(*it);
    m_children.erase(it);
    return child;
}

void StorageNode::Clear()
{
    for (auto& c : m_children)
        c->Detach();
    m_children.clear();
}

void StorageNode::AssignFrom(const StorageNode& snapshot)
{
    Clear();
    m_classId = snapshot.m_classId;
    m_clipFormat = snapshot.m_clipFormat;
    m_userType = snapshot.m_userType;
    m_hasClassInfo = snapshot.m_hasClassInfo;
    for (const auto& c : snapshot.m_children)
        m_children.push_back(c->DeepCopy());
}

StorageNode::Data& StorageNode::MutableData()
{
    if (m_data.use_count() > 1)
        m_data = std::make_shared<Data>(*m_data);
    return *m_data;
}

std::shared_ptr<StorageNode> StorageNode::DeepCopy() const
{
    std::shared_ptr<StorageNode> copy(new StorageNode(m_name, m_isStorage));
    copy->m_classId = m_classId;
    copy->m_clipFormat = m_clipFormat;
    copy->m_userType = m_userType;
    copy->m_hasClassInfo = m_hasClassInfo;
    copy->m_data = m_data;
    copy->m_children.reserve(m_children.size());
    for (const auto& c : m_children)
        copy->m_children.push_back(c->DeepCopy());
    return copy;
}

void StorageNode::Detach()
{
    m_detached = true;
    for (auto& c : m_children)
        c->Detach();
}

} // namespace qk
