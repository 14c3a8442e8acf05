// ORequest: the walk over argument type tables (table in ORequest.h).
//
// Each entry is one value of the argument array: for numbers, booleans,
// enums and context ids a pointer to the value; for strings and sequences the
// handle itself; for structs and interfaces a pointer to the value, which the
// entry's marshal function writes or reads. Null pointers where a value is
// needed, missing marshal functions and nesting past cdr::MAX_NESTING are
// failures, never dereferenced.
#include "remote/ORequest.h"

#include "remote/DepthGuard.h"
#include "remote/OTarvoSeqImpl.h"
#include "remote/OTarvoStringImpl.h"

#include <cstring>

namespace qk::remote {

namespace {

template <typename T> T& as(void* value)
{
    return *static_cast<T*>(value);
}

} // namespace

int ORequest::marshalArgs(void** args, const TARVO_ArgType* table, int count, int mask)
{
    if (!args || !table || count < 1)
        return 1;
    DepthGuard depth(m_marshalDepth);
    if (depth.tooDeep())
        return 0;
    for (int i = 0; i < count; ++i) {
        if ((table[i].direction & mask) && !marshalEntry(args[i], table[i]))
            return 0;
    }
    return 1;
}

bool ORequest::marshalEntry(void* v, const TARVO_ArgType& entry)
{
    const OCdrEncoder& e = m_encoder;
    OBuffer& b = m_args;
    const TARVO_TypeCodes code = entry.code;
    if (code < TARVO_TYPE_OCTET || code > TARVO_TYPE_CONTEXT)
        return true; // unknown codes travel as nothing
    if (!v && code != TARVO_TYPE_STRING)
        return false;
    switch (code) {
    case TARVO_TYPE_OCTET: return e.encodeOctet(b, as<unsigned char>(v));
    case TARVO_TYPE_BYTE: return e.encodeByte(b, as<signed char>(v));
    case TARVO_TYPE_CHAR: return e.encodeChar(b, as<char>(v));
    case TARVO_TYPE_LONG:
    case TARVO_TYPE_INT: return e.encodeLong(b, as<int32_t>(v));
    case TARVO_TYPE_ULONG:
    case TARVO_TYPE_UINT: return e.encodeULong(b, as<uint32_t>(v));
    case TARVO_TYPE_SHORT: return e.encodeShort(b, as<int16_t>(v));
    case TARVO_TYPE_USHORT: return e.encodeUShort(b, as<uint16_t>(v));
    case TARVO_TYPE_HYPER: return e.encodeHyper(b, as<int64_t>(v));
    case TARVO_TYPE_UHYPER: return e.encodeUHyper(b, as<uint64_t>(v));
    case TARVO_TYPE_FLOAT: return e.encodeFloat(b, as<float>(v));
    case TARVO_TYPE_DOUBLE: return e.encodeDouble(b, as<double>(v));
    case TARVO_TYPE_BOOLEAN: return e.encodeBoolean(b, as<int>(v));
    case TARVO_TYPE_ENUM: return e.encodeEnum(b, as<int>(v));
    case TARVO_TYPE_STRING:
        return e.encodeString(b, v ? static_cast<OTarvoStringImpl*>(v)->text : nullptr);
    case TARVO_TYPE_SEQUENCE:
        return e.encodeEnum(b, TARVO_TYPE_SEQUENCE) &&
               encodeSequence(as<OTarvoSeqImpl>(v), entry.function);
    case TARVO_TYPE_CONTEXT:
        return e.encodeEnum(b, TARVO_TYPE_CONTEXT) && e.encodeULong(b, as<uint32_t>(v));
    default: // TARVO_TYPE_STRUCT, TARVO_TYPE_INTERFACE
        return entry.function && e.encodeEnum(b, static_cast<int>(code)) &&
               entry.function(v, this, 1);
    }
}

int ORequest::unmarshalArgs(void** args, const TARVO_ArgType* table, int count, int mask)
{
    int ok = 1;
    {
        DepthGuard depth(m_unmarshalDepth);
        if (depth.tooDeep())
            return 0;
        for (int i = 0; args && table && i < count; ++i) {
            if ((table[i].direction & mask) && !unmarshalEntry(args[i], table[i])) {
                zeroArgs(args, table, count, mask, i);
                ok = 0;
                break;
            }
        }
    }
    // Also after an empty table: a call without arguments must not answer
    // with its own received bytes.
    if (m_unmarshalDepth == 0)
        m_args = OBuffer(); // the received data goes; a reply starts afresh
    return ok;
}

bool ORequest::unmarshalEntry(void* v, const TARVO_ArgType& entry)
{
    const OCdrDecoder& d = m_decoder;
    OBuffer& b = m_args;
    const TARVO_TypeCodes code = entry.code;
    if (code < TARVO_TYPE_OCTET || code > TARVO_TYPE_CONTEXT)
        return true;
    if (!v)
        return false;
    int skipped = 0; // the element code before a struct, sequence, interface, context
    switch (code) {
    case TARVO_TYPE_OCTET: return d.decodeOctet(b, as<unsigned char>(v));
    case TARVO_TYPE_BYTE: return d.decodeByte(b, as<signed char>(v));
    case TARVO_TYPE_CHAR: return d.decodeChar(b, as<char>(v));
    case TARVO_TYPE_LONG:
    case TARVO_TYPE_INT: return d.decodeLong(b, as<int32_t>(v));
    case TARVO_TYPE_ULONG:
    case TARVO_TYPE_UINT: return d.decodeULong(b, as<uint32_t>(v));
    case TARVO_TYPE_SHORT: return d.decodeShort(b, as<int16_t>(v));
    case TARVO_TYPE_USHORT: return d.decodeUShort(b, as<uint16_t>(v));
    case TARVO_TYPE_HYPER: return d.decodeHyper(b, as<int64_t>(v));
    case TARVO_TYPE_UHYPER: return d.decodeUHyper(b, as<uint64_t>(v));
    case TARVO_TYPE_FLOAT: return d.decodeFloat(b, as<float>(v));
    case TARVO_TYPE_DOUBLE: return d.decodeDouble(b, as<double>(v));
    case TARVO_TYPE_BOOLEAN: return d.decodeBoolean(b, as<int>(v));
    case TARVO_TYPE_ENUM: return d.decodeEnum(b, as<int>(v));
    case TARVO_TYPE_STRING: {
        char* text = nullptr;
        if (!d.decodeString(b, text))
            return false;
        static_cast<OTarvoStringImpl*>(v)->setBuffer(text);
        return true;
    }
    case TARVO_TYPE_SEQUENCE:
        return d.decodeEnum(b, skipped) && decodeSequence(as<OTarvoSeqImpl>(v), entry.function);
    case TARVO_TYPE_CONTEXT: return d.decodeEnum(b, skipped) && d.decodeULong(b, as<uint32_t>(v));
    default: // TARVO_TYPE_STRUCT, TARVO_TYPE_INTERFACE
        return entry.function && d.decodeEnum(b, skipped) && entry.function(v, this, 0);
    }
}

void ORequest::zeroArgs(void** args, const TARVO_ArgType* table, int count, int mask, int first)
{
    if (!args || !table)
        return;
    // Marshal functions zero their values by failing to decode from an
    // exhausted buffer.
    m_args = OBuffer();
    for (int i = first < 0 ? 0 : first; i < count; ++i) {
        if ((table[i].direction & mask) && args[i])
            zeroEntry(args[i], table[i]);
    }
}

void ORequest::zeroEntry(void* v, const TARVO_ArgType& entry)
{
    switch (entry.code) {
    case TARVO_TYPE_OCTET:
    case TARVO_TYPE_BYTE:
    case TARVO_TYPE_CHAR: std::memset(v, 0, 1); break;
    case TARVO_TYPE_SHORT:
    case TARVO_TYPE_USHORT: std::memset(v, 0, 2); break;
    case TARVO_TYPE_LONG:
    case TARVO_TYPE_INT:
    case TARVO_TYPE_ULONG:
    case TARVO_TYPE_UINT:
    case TARVO_TYPE_FLOAT:
    case TARVO_TYPE_CONTEXT: std::memset(v, 0, 4); break;
    case TARVO_TYPE_HYPER:
    case TARVO_TYPE_UHYPER:
    case TARVO_TYPE_DOUBLE: std::memset(v, 0, 8); break;
    case TARVO_TYPE_BOOLEAN:
    case TARVO_TYPE_ENUM: as<int>(v) = 0; break;
    case TARVO_TYPE_STRING: static_cast<OTarvoStringImpl*>(v)->clear(); break;
    case TARVO_TYPE_SEQUENCE: static_cast<OTarvoSeqImpl*>(v)->clear(); break;
    case TARVO_TYPE_STRUCT:
    case TARVO_TYPE_INTERFACE:
        if (entry.function) {
            DepthGuard depth(m_unmarshalDepth);
            if (!depth.tooDeep())
                entry.function(v, this, 0);
        }
        break;
    default: break;
    }
}

} // namespace qk::remote
