// LoopbackBroker: two request brokers joined in one process, so that stubs,
// dispatch functions and contexts run through real request bytes without a
// transport. A call put on one side is decoded from its bytes on the other
// side and executed at once; its reply comes back as bytes too.
#pragma once

#include "remote/OBuffer.h"
#include "remote/ORequest.h"
#include "remote/ORequestBroker.h"
#include "remote/Tarvo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qk::remote::test {

class LoopbackBroker : public ORequestBroker {
public:
    // The creation service this side offers its peer (context 0, method 1).
    std::function<int(const char* name, const UIK& uik, XInterfaceIfc& out)> creator;
    // Every request this side sent: 18-byte header + arguments.
    std::vector<std::string> sent;
    // When set, calls are dropped and fail as on a lost connection.
    bool disconnected = false;

    static void join(LoopbackBroker& a, LoopbackBroker& b)
    {
        a.m_peer = &b;
        b.m_peer = &a;
    }

    int putRequest(ORequest& request) override
    {
        if (disconnected || !m_peer)
            return 0;
        const std::string payload = bytes(request.headerBuffer()) + argumentBytes(request);
        sent.push_back(payload);
        if (request.getFlags() & TARVO_FLAG_REPLY) {
            m_peer->m_replies[request.getId()] = payload;
            return 1;
        }
        std::unique_ptr<ORequest> received =
            ORequest::received(nullptr, OBuffer(payload.data(), uint32_t(payload.size())));
        if (!received)
            return 0;
        received->setBroker(m_peer);
        received->execute();
        if (request.getFlags() & TARVO_FLAG_ONEWAY)
            return 1;
        auto it = m_replies.find(request.getId());
        if (it == m_replies.end())
            return 0; // never answered: a real caller would wait for ever
        std::unique_ptr<ORequest> reply =
            ORequest::received(nullptr, OBuffer(it->second.data(), uint32_t(it->second.size())));
        m_replies.erase(it);
        if (!reply || (reply->getFlags() & ORequest::FLAG_ERROR))
            return 0; // the call could not run there
        request.setArgumentBuffer(reply->argumentBuffer());
        return 1;
    }

    int createInstance(const char* name, const UIK& uik, XInterfaceIfc& out) override
    {
        return creator ? creator(name, uik, out) : 1;
    }

    static std::string bytes(const OBuffer& b)
    {
        return std::string(reinterpret_cast<const char*>(b.data()), b.getLength());
    }
    // Every encoded argument byte, borrowed octets included.
    static std::string argumentBytes(const ORequest& request)
    {
        std::string out;
        for (const OBuffer& b : request.leadingArguments())
            out += bytes(b);
        return out + bytes(request.argumentBuffer());
    }

private:
    LoopbackBroker* m_peer = nullptr;
    std::map<uint32_t, std::string> m_replies;
};

// "0C 00 04 ..." for the bytes.
inline std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The bytes of "0C 00 04 ..." (spaces ignored).
inline std::string unhex(const std::string& text)
{
    std::string out;
    int high = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out += char(high * 16 + v);
            high = -1;
        }
    }
    return out;
}

} // namespace qk::remote::test
