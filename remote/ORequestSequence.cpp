// ORequest: sequences (layout in CdrFormat.h).
//
// A sequence is written and read by its own type and element size; the type
// code a peer sends is skipped like every element code. Numbers need the
// element size of their type (a mismatch would read or write past the
// elements), and received lengths are checked against the bytes left before
// the sequence grows. Struct and interface elements are decoded while the
// sequence grows in steps, so memory follows the data actually received;
// elements of the built-in reference kinds need room for a reference, and
// references decoded before a failure are released again.
#include "remote/ORequest.h"

#include "remote/BuiltinInterfaces.h"
#include "remote/DepthGuard.h"
#include "remote/OTarvoSeqImpl.h"
#include "remote/Tarvo.h"

#include <algorithm>

namespace qk::remote {

namespace {

// Array element code, bytes in memory and bytes on the wire per element of
// the types that travel as one array (codes 1-15 and 17); 0 for the others.
struct ArrayKind {
    uint16_t code;
    uint32_t memorySize;
    uint32_t wireSize;
};

ArrayKind arrayKind(TARVO_TypeCodes type)
{
    using namespace cdr;
    switch (type) {
    case TARVO_TYPE_OCTET: return {ARRAY_OCTET, 1, 1};
    case TARVO_TYPE_BYTE: return {ARRAY_BYTE, 1, 1};
    case TARVO_TYPE_CHAR: return {ARRAY_CHAR, 1, 1};
    case TARVO_TYPE_LONG:
    case TARVO_TYPE_INT: return {ARRAY_LONG, 4, 4};
    case TARVO_TYPE_ULONG:
    case TARVO_TYPE_UINT: return {ARRAY_ULONG, 4, 4};
    case TARVO_TYPE_SHORT: return {ARRAY_SHORT, 2, 2};
    case TARVO_TYPE_USHORT: return {ARRAY_USHORT, 2, 2};
    case TARVO_TYPE_HYPER: return {ARRAY_HYPER, 8, 8};
    case TARVO_TYPE_UHYPER: return {ARRAY_UHYPER, 8, 8};
    case TARVO_TYPE_FLOAT: return {ARRAY_FLOAT, 4, 4};
    case TARVO_TYPE_DOUBLE: return {ARRAY_DOUBLE, 8, 8};
    case TARVO_TYPE_BOOLEAN: return {ARRAY_BOOLEAN, sizeof(int), 1};
    case TARVO_TYPE_ENUM: return {ARRAY_ENUM, sizeof(int), 2};
    case TARVO_TYPE_STRING: return {ARRAY_STRING, sizeof(OTarvoString), STRING_HEAD_SIZE};
    default: return {0, 0, 0};
    }
}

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
    if (const ArrayKind kind = arrayKind(type); kind.code) {
        if (seq.elementSize != kind.memorySize)
            return false;
        switch (type) {
        case TARVO_TYPE_OCTET:
            return e.encodeOctetArray(b, static_cast<const unsigned char*>(seq.data), n);
        case TARVO_TYPE_BYTE:
            return e.encodeByteArray(b, static_cast<const signed char*>(seq.data), n);
        case TARVO_TYPE_CHAR: return e.encodeCharArray(b, static_cast<const char*>(seq.data), n);
        case TARVO_TYPE_LONG:
        case TARVO_TYPE_INT: return e.encodeLongArray(b, static_cast<const int32_t*>(seq.data), n);
        case TARVO_TYPE_ULONG:
        case TARVO_TYPE_UINT:
            return e.encodeULongArray(b, static_cast<const uint32_t*>(seq.data), n);
        case TARVO_TYPE_SHORT:
            return e.encodeShortArray(b, static_cast<const int16_t*>(seq.data), n);
        case TARVO_TYPE_USHORT:
            return e.encodeUShortArray(b, static_cast<const uint16_t*>(seq.data), n);
        case TARVO_TYPE_HYPER:
            return e.encodeHyperArray(b, static_cast<const int64_t*>(seq.data), n);
        case TARVO_TYPE_UHYPER:
            return e.encodeUHyperArray(b, static_cast<const uint64_t*>(seq.data), n);
        case TARVO_TYPE_FLOAT: return e.encodeFloatArray(b, static_cast<const float*>(seq.data), n);
        case TARVO_TYPE_DOUBLE:
            return e.encodeDoubleArray(b, static_cast<const double*>(seq.data), n);
        case TARVO_TYPE_BOOLEAN:
            return e.encodeBooleanArray(b, static_cast<const int*>(seq.data), n);
        case TARVO_TYPE_ENUM: return e.encodeEnumArray(b, static_cast<const int*>(seq.data), n);
        default: // TARVO_TYPE_STRING
            return e.encodeStringArray(b, static_cast<const OTarvoString*>(seq.data), n);
        }
    }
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
    if (ok) {
        if (const ArrayKind kind = arrayKind(type); kind.code) {
            uint32_t received = 0;
            ok = seq.elementSize == kind.memorySize && length <= b.remaining() / kind.wireSize &&
                 seq.setLength(length);
            void* p = seq.data;
            const uint32_t n = seq.length;
            if (ok) {
                switch (type) {
                case TARVO_TYPE_OCTET:
                    ok = d.decodeOctetArray(b, static_cast<unsigned char*>(p), n, received);
                    break;
                case TARVO_TYPE_BYTE:
                    ok = d.decodeByteArray(b, static_cast<signed char*>(p), n, received);
                    break;
                case TARVO_TYPE_CHAR:
                    ok = d.decodeCharArray(b, static_cast<char*>(p), n, received);
                    break;
                case TARVO_TYPE_LONG:
                case TARVO_TYPE_INT:
                    ok = d.decodeLongArray(b, static_cast<int32_t*>(p), n, received);
                    break;
                case TARVO_TYPE_ULONG:
                case TARVO_TYPE_UINT:
                    ok = d.decodeULongArray(b, static_cast<uint32_t*>(p), n, received);
                    break;
                case TARVO_TYPE_SHORT:
                    ok = d.decodeShortArray(b, static_cast<int16_t*>(p), n, received);
                    break;
                case TARVO_TYPE_USHORT:
                    ok = d.decodeUShortArray(b, static_cast<uint16_t*>(p), n, received);
                    break;
                case TARVO_TYPE_HYPER:
                    ok = d.decodeHyperArray(b, static_cast<int64_t*>(p), n, received);
                    break;
                case TARVO_TYPE_UHYPER:
                    ok = d.decodeUHyperArray(b, static_cast<uint64_t*>(p), n, received);
                    break;
                case TARVO_TYPE_FLOAT:
                    ok = d.decodeFloatArray(b, static_cast<float*>(p), n, received);
                    break;
                case TARVO_TYPE_DOUBLE:
                    ok = d.decodeDoubleArray(b, static_cast<double*>(p), n, received);
                    break;
                case TARVO_TYPE_BOOLEAN:
                    ok = d.decodeBooleanArray(b, static_cast<int*>(p), n, received);
                    break;
                case TARVO_TYPE_ENUM:
                    ok = d.decodeEnumArray(b, static_cast<int*>(p), n, received);
                    break;
                default: // TARVO_TYPE_STRING
                    ok = d.decodeStringArray(b, static_cast<OTarvoString*>(p), n, received);
                    break;
                }
            }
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
