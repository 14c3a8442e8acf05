// StorageNode: one element (storage or stream) of the in-memory tree that an
// open root storage holds.
#pragma once

#include "platform/storage/QkGlobalName.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qk {

class StorageNode {
public:
    using Data = std::vector<uint8_t>;

    static std::shared_ptr<StorageNode> NewStorage(const String& name);
    static std::shared_ptr<StorageNode> NewStream(const String& name);

    [[nodiscard]] bool IsStorage() const { return m_isStorage; }
    [[nodiscard]] const String& GetName() const { return m_name; }
    void SetName(const String& name) { m_name = name; }

    // --- storages: children in directory order (ElementName::Compare) -------
    [[nodiscard]] const std::vector<std::shared_ptr<StorageNode>>& Children() const
    {
        return m_children;
    }
    [[nodiscard]] std::shared_ptr<StorageNode> Find(std::string_view name) const;
    // The caller made sure no child of that name exists.
    void Insert(std::shared_ptr<StorageNode> child);
    // Removes and returns the child (null when absent).
    std::shared_ptr<StorageNode> Take(std::string_view name);
    void Clear(); // detaches and drops every child
    // Replaces children and class information by a copy of `snapshot`'s
    // (this node keeps its identity; the old children are detached).
    void AssignFrom(const StorageNode& snapshot);

    // Class information (the "\1CompObj" stream of this storage).
    QkGlobalName m_classId;
    uint32_t m_clipFormat = 0;
    String m_userType;
    bool m_hasClassInfo = false; // write a "\1CompObj" stream for this storage

    // --- streams: bytes shared with snapshots, copied before a change ------
    [[nodiscard]] const Data& GetData() const { return *m_data; }
    [[nodiscard]] Data& MutableData();

    // A copy of the subtree that shares stream bytes until either side writes.
    [[nodiscard]] std::shared_ptr<StorageNode> DeepCopy() const;
    // Marks this node and everything below it as no longer part of the tree;
    // handles on detached nodes refuse to work.
    void Detach();
    [[nodiscard]] bool IsDetached() const { return m_detached; }

private:
    StorageNode(const String& name, bool isStorage);

    String m_name;
    bool m_isStorage;
    bool m_detached = false;
    std::vector<std::shared_ptr<StorageNode>> m_children;
    std::shared_ptr<Data> m_data;
};

} // namespace qk
