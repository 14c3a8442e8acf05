// ORequest: one call or reply - the context and method it addresses, its
// flags and its encoded arguments - with the walk over argument type tables
// that encodes and decodes them.
#pragma once

#include "remote/OBuffer.h"
#include "remote/OCdrDecoder.h"
#include "remote/OCdrEncoder.h"
#include "remote/TarvoTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// Request header: the first 18 bytes of every call or reply frame's payload,
// followed by the encoded arguments (CdrFormat.h). Big-endian.
//
//   OFFSET  SIZE  DESCRIPTION
//   0       1     05
//   1       4     request id (the broker's counter; a reply reuses the call's)
//   5       1     05
//   6       4     context id (0: the environment context)
//   10      1     04
//   11      2     method
//   13      1     05
//   14      4     flags: 80000000 oneway, 40000000 reply, 10000000 retry,
//                 08000000 error: a reply without results to a call that
//                 could not run (unknown context or method, unsound
//                 arguments); the caller's call fails.
//                 (20000000 "incoming" is set locally and never sent)
//
// Example, call 7 of method 4 on context 3, two-way:
//   05 00 00 00 07  05 00 00 00 03  04 00 04  05 00 00 00 00
//
// Argument type table walk (marshalArgs / unmarshalArgs): each entry whose
// direction has a bit of the mask is encoded (decoded) by its type code:
//   1, 2, 3       tag 0E, 0D, 09 and the byte
//   4, 8 / 5, 9   tag 02 / 05 and 32 bits      6 / 7   tag 01 / 04 and 16 bits
//   10-13         hyper, unsigned hyper, float, double
//   14 / 15       boolean / enum (int values)
//   16            enum 16, then the entry's marshal function
//   17            string (the handle's text)
//   18            enum 18, then the sequence (CdrFormat.h)
//   19            enum 19, then the entry's marshal function
//   20            enum 20, then tag 05 and the context id
//   other         nothing

namespace qk::remote {

class OChannel;
class OContext;
class ORequestBroker;
struct OTarvoSeqImpl;

// Invariants:
//   1. A received request holds the payload it was decoded from as its
//      argument buffer, positioned after the header.
//   2. When the outermost unmarshalArgs returns, the argument buffer is a new
//      empty one: the received data is released and a reply is encoded from
//      position 0.
//   3. Marshal and unmarshal nest (through marshal functions and sequences)
//      at most cdr::MAX_NESTING deep.
//   4. The encoded arguments are the buffers of leadingArguments() and then
//      the argument buffer. Leading buffers exist only while an outgoing
//      request that borrows is marshalled and sent; they go whenever the
//      argument buffer is replaced or reset.
// A request is used by one thread at a time.
class ORequest {
public:
    static constexpr uint32_t HEADER_SIZE = 18;
    static constexpr uint32_t FLAG_ERROR = 0x08000000;

    // Outgoing request to the context: id from the context's broker (0 and
    // no broker when the context has none: such a request cannot be sent).
    ORequest(OContext& context, uint16_t method, uint32_t flags);
    // Outgoing request to the environment context (id 0) of the broker's peer.
    ORequest(ORequestBroker* broker, uint16_t method, uint32_t flags);
    // A received call or reply: decodes the header from the payload's start
    // and adds the incoming flag. Null when the payload is shorter than the
    // header. The broker is set by whoever queues it (setBroker).
    static std::unique_ptr<ORequest> received(OChannel* channel, const OBuffer& payload);

    ORequest(const ORequest&) = delete;
    ORequest& operator=(const ORequest&) = delete;

    // Encode (decode) the entries whose direction has a bit of `mask`. 1, or
    // 0 when a value cannot be encoded or the received data is unsound; a
    // failed decode leaves the failing entry and every later one zeroed.
    int marshalArgs(void** args, const TARVO_ArgType* table, int count, int mask);
    int unmarshalArgs(void** args, const TARVO_ArgType* table, int count, int mask);
    // Zeroes the entries of `mask` from index `first` on (out-values of a
    // failed call).
    void zeroArgs(void** args, const TARVO_ArgType* table, int count, int mask, int first = 0);
    bool encodeSequence(const OTarvoSeqImpl& seq, TARVO_MarshalFunction function);
    bool decodeSequence(OTarvoSeqImpl& seq, TARVO_MarshalFunction function);
    // Octet sequences of this many bytes or more are decoded where they lie
    // in the received buffer when they make up most of it.
    static constexpr uint32_t IN_PLACE_MIN = 65536;
    // Octet sequences of this many bytes or more are sent from the caller's
    // own bytes by a request that borrows.
    static constexpr uint32_t BORROW_MIN = 65536;
    // Borrowing: marshalArgs leaves large octet sequences where they are and
    // the send writes them from there. Only for a request that is marshalled
    // and executed before its caller can change or free the sequences
    // (TARVO_request does both in one call).
    void setBorrowing(bool on) { m_borrowing = on; }

    // Received request: becomes its own reply and runs (context 0: the
    // environment's creation service; else the context's dispatch function,
    // which sends the reply); a two-way call that ran without sending its
    // reply gets an error reply. Outgoing request: encodes the header and
    // hands the request to its broker. 1 on success; 0 when a received call
    // has no context or dispatch function, its arguments are unsound, or an
    // outgoing request could not be sent (or got no reply).
    int execute();

    // The addressed (local) context's reference count + 1 / - 1 (at 0 the
    // context is destroyed); the new count, 0 for an unknown context.
    int acquireContext();
    int releaseContext();

    [[nodiscard]] uint32_t getId() const { return m_id; }
    [[nodiscard]] uint32_t getContextId() const { return m_contextId; }
    [[nodiscard]] uint16_t getMethod() const { return m_method; }
    [[nodiscard]] uint32_t getFlags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }
    [[nodiscard]] ORequestBroker* getBroker() const { return m_broker; }
    void setBroker(ORequestBroker* broker);
    [[nodiscard]] OChannel* getChannel() const { return m_channel; }
    [[nodiscard]] const OCdrEncoder& encoder() const { return m_encoder; }
    [[nodiscard]] const OCdrDecoder& decoder() const { return m_decoder; }
    // The 18-byte header written by the last execute of an outgoing request.
    [[nodiscard]] OBuffer& headerBuffer() { return m_header; }
    [[nodiscard]] OBuffer& argumentBuffer() { return m_args; }
    [[nodiscard]] const OBuffer& argumentBuffer() const { return m_args; }
    // What goes before the argument buffer (invariant 4): buffers cut off at
    // borrowed octets, and read-only views of those octets.
    [[nodiscard]] const std::vector<OBuffer>& leadingArguments() const { return m_leading; }
    // Bytes of the encoded arguments: the leading buffers and the argument
    // buffer's length.
    [[nodiscard]] uint64_t argumentLength() const;
    // A reply's arguments for a waiting call (positioned after the header).
    void setArgumentBuffer(const OBuffer& buffer);

private:
    ORequest() = default;
    bool encodeHeader();
    int executeEnvironmentCall();
    int executeReceived();
    void sendErrorReply();
    bool marshalEntry(void* value, const TARVO_ArgType& entry);
    bool unmarshalEntry(void* value, const TARVO_ArgType& entry);
    void zeroEntry(void* value, const TARVO_ArgType& entry);
    bool decodeStructElements(OTarvoSeqImpl& seq, TARVO_MarshalFunction function, uint32_t length);
    bool decodeOctetsInPlace(OTarvoSeqImpl& seq, uint32_t length);
    bool encodeBorrowedOctets(const void* bytes, uint32_t length);
    // A new empty argument buffer, and no leading buffers.
    void resetArguments();

    uint32_t m_id = 0;
    uint32_t m_contextId = 0;
    OChannel* m_channel = nullptr; // the connection a received request came on
    ORequestBroker* m_broker = nullptr;
    std::shared_ptr<ORequestBroker> m_keepBroker; // see ORequestBroker::keepAlive
    uint16_t m_method = 0;
    uint32_t m_flags = 0;
    OCdrDecoder m_decoder;
    OCdrEncoder m_encoder;
    OBuffer m_header;
    OBuffer m_args;
    std::vector<OBuffer> m_leading; // invariant 4
    bool m_borrowing = false;
    int m_unmarshalDepth = 0;
    int m_marshalDepth = 0;
    bool m_answered = false; // a reply was handed to the broker
};

} // namespace qk::remote
