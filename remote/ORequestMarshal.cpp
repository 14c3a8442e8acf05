// ORequest: the walk over argument type tables (table in ORequest.h).
//
// Each entry is one value of the argument array: for numbers, booleans,
// enums and context ids a pointer to the value; for strings and sequences the
// handle itself; for structs and interfaces a pointer to the value, which the
// entry's marshal function writes or reads. Null pointers where a value is
// needed, missing marshal functions and nesting past cdr::MAX_NESTING are
// failures, never dereferenced.
#include "remote/ORequest.h"

#include "platform/tools/Assert.h"
#include "remote/CdrKinds.h"
#include "remote/DepthGuard.h"
#include "remote/OTarvoSeqImpl.h"
#include "remote/OTarvoStringImpl.h"

#include <optional>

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
    QK_ASSERT(m_marshalDepth <= cdr::MAX_NESTING, "ORequest::marshalEntry",
              "marshalling nests at most cdr::MAX_NESTING deep (3)");
    const TARVO_TypeCodes code = entry.code;
    if (code < TARVO_TYPE_OCTET || code > TARVO_TYPE_CONTEXT)
        return true; // unknown codes travel as nothing
    if (code == TARVO_TYPE_STRING)
        return m_encoder.encodeString(m_args,
                                      v ? static_cast<OTarvoStringImpl*>(v)->text : nullptr);
    if (!v)
        return false;
    if (const std::optional<bool> done =
            cdr::visitScalar(code, [&](auto kind) { return kind.encode(m_encoder, m_args, v); }))
        return *done;
    switch (code) {
    case TARVO_TYPE_SEQUENCE:
        return m_encoder.encodeEnum(m_args, TARVO_TYPE_SEQUENCE) &&
               encodeSequence(as<OTarvoSeqImpl>(v), entry.function);
    case TARVO_TYPE_CONTEXT:
        return m_encoder.encodeEnum(m_args, TARVO_TYPE_CONTEXT) &&
               m_encoder.encodeULong(m_args, as<uint32_t>(v));
    default: // TARVO_TYPE_STRUCT, TARVO_TYPE_INTERFACE
        return entry.function && m_encoder.encodeEnum(m_args, static_cast<int>(code)) &&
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
        resetArguments(); // the received data goes; a reply starts afresh
    QK_ASSERT(m_unmarshalDepth > 0 || (m_args.getLength() == 0 && m_leading.empty()),
              "ORequest::unmarshalArgs", "the outermost unmarshal leaves a new empty buffer (2)");
    return ok;
}

bool ORequest::unmarshalEntry(void* v, const TARVO_ArgType& entry)
{
    QK_ASSERT(m_unmarshalDepth <= cdr::MAX_NESTING, "ORequest::unmarshalEntry",
              "unmarshalling nests at most cdr::MAX_NESTING deep (3)");
    const TARVO_TypeCodes code = entry.code;
    if (code < TARVO_TYPE_OCTET || code > TARVO_TYPE_CONTEXT)
        return true;
    if (!v)
        return false;
    if (const std::optional<bool> done =
            cdr::visitScalar(code, [&](auto kind) { return kind.decode(m_decoder, m_args, v); }))
        return *done;
    int skipped = 0; // the element code before a struct, sequence, interface, context
    switch (code) {
    case TARVO_TYPE_STRING: {
        char* text = nullptr;
        if (!m_decoder.decodeString(m_args, text))
            return false;
        static_cast<OTarvoStringImpl*>(v)->setBuffer(text);
        return true;
    }
    case TARVO_TYPE_SEQUENCE:
        return m_decoder.decodeEnum(m_args, skipped) &&
               decodeSequence(as<OTarvoSeqImpl>(v), entry.function);
    case TARVO_TYPE_CONTEXT:
        return m_decoder.decodeEnum(m_args, skipped) &&
               m_decoder.decodeULong(m_args, as<uint32_t>(v));
    default: // TARVO_TYPE_STRUCT, TARVO_TYPE_INTERFACE
        return entry.function && m_decoder.decodeEnum(m_args, skipped) &&
               entry.function(v, this, 0);
    }
}

void ORequest::zeroArgs(void** args, const TARVO_ArgType* table, int count, int mask, int first)
{
    if (!args || !table)
        return;
    // Marshal functions zero their values by failing to decode from an
    // exhausted buffer.
    resetArguments();
    for (int i = first < 0 ? 0 : first; i < count; ++i) {
        if ((table[i].direction & mask) && args[i])
            zeroEntry(args[i], table[i]);
    }
}

void ORequest::zeroEntry(void* v, const TARVO_ArgType& entry)
{
    const bool scalar = cdr::visitScalar(entry.code, [&](auto kind) {
                            as<typename decltype(kind)::Type>(v) = {};
                            return true;
                        }).has_value();
    if (scalar)
        return;
    switch (entry.code) {
    case TARVO_TYPE_CONTEXT: as<uint32_t>(v) = 0; break;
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
