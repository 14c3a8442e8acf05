// ZbxMemoryStream: the memory-stream scripting object.
#include "platform/values/ZbxMemoryStream.h"

#include <vector>

namespace qk {

namespace {

std::vector<uint8_t> Reserved(size_t n)
{
    // Only capacity is reserved; the vector is empty, so the stream starts with no bytes.
    std::vector<uint8_t> bytes;
    bytes.reserve(n);
    return bytes;
}

} // namespace

ZbxMemoryStream::ZbxMemoryStream(size_t initialSize, size_t growth)
    : m_stream(Reserved(initialSize)), m_growth(growth)
{
}

// The growth step here equals the default of the other constructor.
ZbxMemoryStream::ZbxMemoryStream(const void* p, size_t n) : m_stream(p, n), m_growth(64) {}

ZbxMemoryStream::~ZbxMemoryStream() = default;

std::shared_ptr<ZbxMemoryStream> ZbxMemoryStream::FromValues(const ZbxValues& v)
{
    if (!v.IsObject())
        return nullptr;
    // Non-object values are turned away above; an object of another class gives null from
    // dynamic_pointer_cast.
    return std::dynamic_pointer_cast<ZbxMemoryStream>(v.xObject);
}

} // namespace qk
