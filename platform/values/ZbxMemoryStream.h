// ZbxMemoryStream: a scripting object holding a memory stream, the form in
// which values carry long texts and binary data (a value refers to it as an
// object of kind 129 and keeps it alive by counted reference).
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/values/ZbxValues.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qk {

class QK_EXPORT ZbxMemoryStream : public ZbxObject {
public:
    // `initialSize` bytes are reserved at once; `growth` is kept as the
    // step callers use when they size their own writes.
    explicit ZbxMemoryStream(size_t initialSize = 512, size_t growth = 64);
    // A stream holding a copy of `n` bytes at `p`, positioned at 0.
    ZbxMemoryStream(const void* p, size_t n);
    ~ZbxMemoryStream() override;

    [[nodiscard]] QkMemoryStream& Stream() { return m_stream; }
    [[nodiscard]] const QkMemoryStream& Stream() const { return m_stream; }
    [[nodiscard]] size_t Size() const { return m_stream.Size(); }
    [[nodiscard]] const uint8_t* Data() const { return m_stream.Data(); }
    [[nodiscard]] size_t Growth() const { return m_growth; }

    // The stream a value holds, or null when it holds none.
    static std::shared_ptr<ZbxMemoryStream> FromValues(const ZbxValues& v);

private:
    QkMemoryStream m_stream;
    size_t m_growth;
};

} // namespace qk
