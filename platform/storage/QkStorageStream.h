// QkStorageStream: one stream element of a compound storage, read and written
// through the platform stream interface (number formats, String form, lines).
//
// Streams are opened by QkStorage::OpenStream (reference-counted). The bytes live in the root's
// in-memory tree; writes reach the file when the root commits (or, for a
// direct root, when its last handle goes). Several handles on one stream share
// its bytes and keep their own positions.
#pragma once

#include "platform/tools/QkRefBase.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <memory>

namespace qk {

class StorageDocument;
class StorageNode;

class QkStorageStream : public QkStream, public QkRefBase {
public:
    ~QkStorageStream() override;

    // The element name.
    [[nodiscard]] const String& GetName() const { return m_name; }
    [[nodiscard]] uint16_t GetMode() const { return m_mode; }
    // Stream errors are kept in the QkStream base (GetError); this is true
    // when the handle can be used at all.
    [[nodiscard]] bool IsValid() const { return m_node != nullptr; }
    // Commit/Revert of the stream itself: its bytes belong to the root's
    // transaction, so both only report whether the handle is usable.
    bool Commit();
    bool Revert();

protected:
    size_t GetData(void* p, size_t n) override;
    size_t PutData(const void* p, size_t n) override;
    uint64_t SeekPos(uint64_t pos) override;
    bool FlushData() override;
    bool SetSize(uint64_t n) override;

private:
    friend class QkStorage;
    QkStorageStream(std::shared_ptr<StorageDocument> doc, std::shared_ptr<StorageNode> node,
                    const String& name, uint16_t mode, ErrCode error);
    [[nodiscard]] bool usable();
    [[nodiscard]] bool writable();

    std::shared_ptr<StorageDocument> m_doc; // null when the open failed
    std::shared_ptr<StorageNode> m_node;
    String m_name;
    uint16_t m_mode = 0;
    uint64_t m_devicePos = 0;
};

} // namespace qk
