// ORequest: construction, the request header, execution of received calls
// (the environment context's creation service and the contexts' dispatch
// functions) and sending through the broker.
//
// Table walks live in ORequestMarshal.cpp, sequences in ORequestSequence.cpp.
#include "remote/ORequest.h"

#include "platform/tools/Assert.h"
#include "remote/BuiltinInterfaces.h"
#include "remote/OContext.h"
#include "remote/OContextTable.h"
#include "remote/ORequestBroker.h"
#include "remote/OTarvoStringImpl.h"

namespace qk::remote {

ORequest::ORequest(OContext& context, uint16_t method, uint32_t flags)
    : m_contextId(context.getId()), m_broker(context.getBroker()),
      m_keepBroker(ORequestBroker::keepAlive(m_broker)), m_method(method), m_flags(flags)
{
    if (m_broker)
        m_id = m_broker->takeRequestId();
}

ORequest::ORequest(ORequestBroker* broker, uint16_t method, uint32_t flags)
    : m_broker(broker), m_keepBroker(ORequestBroker::keepAlive(broker)), m_method(method),
      m_flags(flags)
{
    if (m_broker)
        m_id = m_broker->takeRequestId();
}

std::unique_ptr<ORequest> ORequest::received(OChannel* channel, const OBuffer& payload)
{
    std::unique_ptr<ORequest> request(new ORequest);
    request->m_channel = channel;
    request->m_args = payload; // shares the payload's block
    OBuffer& b = request->m_args;
    b.setPosition(0);
    // Offsets 0, 5, 10, 13 of the header table in ORequest.h.
    if (!request->m_decoder.decodeULong(b, request->m_id) ||
        !request->m_decoder.decodeULong(b, request->m_contextId) ||
        !request->m_decoder.decodeUShort(b, request->m_method) ||
        !request->m_decoder.decodeULong(b, request->m_flags))
        return nullptr;
    QK_ASSERT(b.getPosition() == HEADER_SIZE, "ORequest::received",
              "a received request's arguments start after the header (1)");
    request->m_flags |= TARVO_FLAG_INCOMING;
    return request;
}

void ORequest::setBroker(ORequestBroker* broker)
{
    m_broker = broker;
    m_keepBroker = ORequestBroker::keepAlive(broker);
}

void ORequest::setArgumentBuffer(const OBuffer& buffer)
{
    m_args = buffer;
    m_leading.clear();
}

void ORequest::resetArguments()
{
    m_args = OBuffer();
    m_leading.clear();
}

uint64_t ORequest::argumentLength() const
{
    uint64_t n = m_args.getLength();
    for (const OBuffer& b : m_leading)
        n += b.getLength();
    return n;
}

bool ORequest::encodeHeader()
{
    m_header = OBuffer();
    return m_encoder.encodeULong(m_header, m_id) && m_encoder.encodeULong(m_header, m_contextId) &&
           m_encoder.encodeUShort(m_header, m_method) &&
           m_encoder.encodeULong(m_header, m_flags & ~TARVO_FLAG_INCOMING);
}

int ORequest::execute()
{
    if (m_flags & TARVO_FLAG_INCOMING) {
        // The received call becomes its own reply; the stubs encode the
        // results and execute it again, which sends it.
        m_flags = (m_flags & ~TARVO_FLAG_INCOMING) | TARVO_FLAG_REPLY;
        const int result = executeReceived();
        if (!m_answered && !(m_flags & TARVO_FLAG_ONEWAY))
            sendErrorReply();
        return result;
    }
    if ((m_flags & TARVO_FLAG_REPLY) && (m_flags & TARVO_FLAG_ONEWAY))
        return 1; // oneway calls get no reply
    if (!encodeHeader())
        return 0;
    if (m_flags & TARVO_FLAG_REPLY)
        m_answered = true;
    m_args.truncate(m_args.getPosition());
    // Without a broker the request has no connection to travel on.
    return m_broker ? m_broker->putRequest(*this) : 0;
}

int ORequest::executeReceived()
{
    if (m_contextId == 0)
        return executeEnvironmentCall();
    const std::shared_ptr<OContext> context = OContextTable::instance().findContext(m_contextId);
    if (!context || !context->getDispatch())
        return 0;
    // A context handed out on one connection is not reachable from another.
    if (context->getBroker() && context->getBroker() != m_broker)
        return 0;
    return context->getDispatch()(&context->getInterface(), m_method, this) ? 1 : 0;
}

void ORequest::sendErrorReply()
{
    m_flags = (m_flags & ~TARVO_FLAG_RETRY) | TARVO_FLAG_REPLY | FLAG_ERROR;
    resetArguments();
    execute();
}

int ORequest::executeEnvironmentCall()
{
    if (m_method != METHOD_CREATE_INSTANCE || !m_broker)
        return 0;
    // This side decodes the "in" entries and encodes the "out" ones.
    const TARVO_ArgType* table = CREATION_REQUEST;
    OTarvoStringImpl name;
    UIK uik{};
    uint32_t id = TARVO_NULL_CONTEXT;
    int result = 0;
    void* args[] = {&name, &uik, &id, &result};
    if (!unmarshalArgs(args, table, 4, TARVO_DIR_IN))
        return 0;

    XInterfaceIfc made{};
    const int created = m_broker->createInstance(name.text ? name.text : "", uik, made);
    if (created == 2)
        m_flags |= TARVO_FLAG_RETRY;
    if (created != 0)
        made = {}; // only a created object is handed out
    return replyWithReference(*this, args, table, 4, uik, made, id, result);
}

int ORequest::acquireContext()
{
    return OContextTable::instance().acquireContext(m_contextId);
}

int ORequest::releaseContext()
{
    return OContextTable::instance().releaseContext(m_contextId);
}

} // namespace qk::remote
