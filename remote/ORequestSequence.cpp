// ORequest: sequences (layout in CdrFormat.h).
//
// A sequence is written and read by its own type and element size; the type
// code a peer sends is skipped like every element code. Numbers need the
// element size of their type (a mismatch would read or write past the
// elements), and received lengths are checked against the bytes left before
// the sequence grows. Struct and interface elements are decoded while the
// sequence grows in steps, so memory follows the data actually received;
// elements of the built-in reference kinds need room for a reference, and
// references decoded before a failure are released again. A request that
// borrows sends large octet sequences from the caller's bytes (ORequest.h,
// invariant 4) rather than copying them into its buffer.
#include "remote/ORequest.h"

#include "platform/tools/Assert.h"
#include "remote/BuiltinInterfaces.h"
#include "remote/CdrKinds.h"
#include "remote/DepthGuard.h"
#include "remote/OTarvoSeqImpl.h"
#include "remote/Tarvo.h"

#include <algorithm>
#include <optional>

namespace qk::remote {

namespace {

bool isKnownType(TARVO_TypeCodes type)
{
    return type >= TARVO_TYPE_OCTET && type <= TARVO_TYPE_CONTEXT;
}

// Wire bytes of the smallest element of a type with a length prefix again:
// a nested sequence is at least an enum and a length, a context id tag 05
// and 4 bytes; a struct or interface at least one byte.
uint32_t minimumElementBytes(TARVO_TypeCodes type)
{
    switch (type) {
    case TARVO_TYPE_SEQUENCE: return 3 + 5;
    case TARVO_TYPE_CONTEXT: return 5;
    default: return 1;
    }
}

// Bytes the built-in reference functions write per element; 0 for a host's
// function, whose element layout only the host knows.
uint32_t referenceSize(TARVO_MarshalFunction function)
{
    if (function == TARVO_marshalFunctionXInterface || function == TARVO_marshalFunctionXFactory)
        return sizeof(XInterfaceIfc);
    if (function == TARVO_marshalFunctionXDynInterface)
        return sizeof(uint32_t);
    return 0;
}

} // namespace

bool ORequest::encodeSequence(const OTarvoSeqImpl& seq, TARVO_MarshalFunction function)
{
    DepthGuard depth(m_marshalDepth);
    if (depth.tooDeep())
        return false;
    const OCdrEncoder& e = m_encoder;
    OBuffer& b = m_args;
    const TARVO_TypeCodes type = seq.type;
    if (type > uint32_t(cdr::MAX_ENUM))
        return false;
    if (!e.encodeEnum(b, static_cast<int>(type)) || !e.encodeULong(b, seq.length))
        return false;
    if (!isKnownType(type))
        return true; // an unknown type carries its length only
    if (seq.length && !seq.data)
        return false;
    const uint32_t n = seq.length;
    if (m_borrowing && type == TARVO_TYPE_OCTET && seq.elementSize == 1 && n >= BORROW_MIN)
        return encodeBorrowedOctets(seq.data, n);
    if (const std::optional<bool> done = cdr::visitArray(type, [&](auto kind) {
            using T = typename decltype(kind)::Type;
            return seq.elementSize == sizeof(T) && kind.encode(e, b, seq.data, n);
        }))
        return *done;
    if (!e.encodeULong(b, n))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        void* element = seq.element(i);
        bool ok = false;
        switch (type) {
        case TARVO_TYPE_SEQUENCE: {
            const OTarvoSeqImpl* inner = *static_cast<OTarvoSeqImpl**>(element);
            ok = seq.elementSize == sizeof(OTarvoSeqImpl*) && inner &&
                 encodeSequence(*inner, function);
            break;
        }
        case TARVO_TYPE_CONTEXT:
            ok = seq.elementSize == 4 && e.encodeULong(b, *static_cast<uint32_t*>(element));
            break;
        default: // TARVO_TYPE_STRUCT, TARVO_TYPE_INTERFACE
            ok = function && seq.elementSize >= referenceSize(function) &&
                 function(element, this, 1);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool ORequest::encodeBorrowedOctets(const void* bytes, uint32_t length)
{
    // The array head ends the argument buffer, which then leads; the octets
    // follow as a view, and encoding goes on in a new buffer.
    QK_ASSERT(m_borrowing, "ORequest::encodeBorrowedOctets",
              "leading buffers exist only for a request that borrows (4)");
    m_leading.reserve(m_leading.size() + 2); // the moves below cannot fail
    OBuffer view = OBuffer::borrowing(bytes, length);
    if (view.getLength() != length || !m_encoder.encodeArrayHead(m_args, cdr::ARRAY_OCTET, length))
        return false;
    m_args.truncate(m_args.getPosition());
    m_leading.push_back(std::move(m_args));
    m_leading.push_back(std::move(view));
    m_args = OBuffer();
    return true;
}

bool ORequest::decodeStructElements(OTarvoSeqImpl& seq, TARVO_MarshalFunction function,
                                    uint32_t length)
{
    if (seq.elementSize < referenceSize(function))
        return false;
    // Grows in steps as elements arrive, so a claimed length costs memory only
    // when the data is really there.
    constexpr uint32_t FIRST_STEP = 16;
    if (!seq.setLength(std::min(length, FIRST_STEP)))
        return false;
    for (uint32_t i = 0; i < length; ++i) {
        const bool ok = (i < seq.length ||
                         seq.setLength(uint32_t(std::min<uint64_t>(length, uint64_t(i) * 2)))) &&
                        function(seq.element(i), this, 0);
        if (!ok) {
            // References decoded so far hold the peer's counts: give them back
            // before the sequence is cleared.
            if (referenceSize(function) == sizeof(XInterfaceIfc)) {
                for (uint32_t j = 0; j < i; ++j)
                    releaseReference(*static_cast<XInterfaceIfc*>(seq.element(j)));
            }
            return false;
        }
    }
    return true;
}

bool ORequest::decodeOctetsInPlace(OTarvoSeqImpl& seq, uint32_t length)
{
    // Worth it when the octets are most of what the received block holds:
    // the sequence keeps that block alive as long as it lives.
    OBuffer& b = m_args;
    const uint32_t start = b.getPosition();
    const uint8_t* bytes = nullptr;
    uint32_t n = 0;
    if (m_decoder.viewOctetArray(b, bytes, n) && n == length &&
        uint64_t(n) * 2 >= b.getCapacity()) {
        seq.setHeld(bytes, 1, n, b);
        return true;
    }
    b.setPosition(start);
    return false;
}

bool ORequest::decodeSequence(OTarvoSeqImpl& seq, TARVO_MarshalFunction function)
{
    DepthGuard depth(m_unmarshalDepth);
    const OCdrDecoder& d = m_decoder;
    OBuffer& b = m_args;
    int sentType = 0; // skipped: the sequence keeps its own type
    uint32_t length = 0;
    bool ok = !depth.tooDeep() && d.decodeEnum(b, sentType) && d.decodeULong(b, length) &&
              length <= b.remaining();
    const TARVO_TypeCodes type = seq.type;
    if (ok && !isKnownType(type))
        return seq.setLength(length);
    if (ok && type == TARVO_TYPE_OCTET && seq.elementSize == 1 && !seq.init &&
        length >= IN_PLACE_MIN && decodeOctetsInPlace(seq, length))
        return true;
    if (ok) {
        const std::optional<bool> array = cdr::visitArray(type, [&](auto kind) {
            using K = decltype(kind);
            return seq.elementSize == sizeof(typename K::Type) &&
                   length <= b.remaining() / K::WIRE_SIZE && seq.setLength(length) &&
                   kind.decode(d, b, seq.data, seq.length);
        });
        if (array) {
            ok = *array;
        } else {
            // Structs, interfaces, sequences, context ids: the length again.
            ok = d.decodeULong(b, length) && length <= b.remaining() / minimumElementBytes(type);
            if (ok && type == TARVO_TYPE_SEQUENCE) {
                ok = seq.elementSize == sizeof(OTarvoSeqImpl*) && seq.setLength(length);
                for (uint32_t i = 0; ok && i < length; ++i) {
                    // The init function makes each inner sequence; without one
                    // there is nothing to decode into.
                    OTarvoSeqImpl* inner = *static_cast<OTarvoSeqImpl**>(seq.element(i));
                    ok = inner && decodeSequence(*inner, function);
                }
            } else if (ok && type == TARVO_TYPE_CONTEXT) {
                ok = seq.elementSize == 4 && seq.setLength(length);
                for (uint32_t i = 0; ok && i < length; ++i)
                    ok = d.decodeULong(b, *static_cast<uint32_t*>(seq.element(i)));
            } else if (ok) {
                ok = function && decodeStructElements(seq, function, length);
            }
        }
    }
    if (!ok)
        seq.clear();
    return ok;
}

} // namespace qk::remote
