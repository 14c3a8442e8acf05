// Requests per second for encoding and decoding one typical call - ten
// mixed arguments, a 1 KiB octet sequence among them - with our argument
// encoding, beside Cap'n Proto and protobuf serialising the same values,
// measured in the same run.
//
// Each side does the whole trip: build the message from host values, make
// one flat byte block of it (for us: request header + arguments, as the
// transport sends them), read it back and copy the text and the 1 KiB into
// host-owned storage (Cap'n Proto could read them in place; the copy keeps
// the work the same). Median of several repetitions; the ratio is ours/peer
// (above 1: we are faster).
#include "request.capnp.h"
#include "request.pb.h"

#include "remote/OContext.h"
#include "remote/ORequest.h"
#include "remote/OTarvoSeqImpl.h"
#include "remote/OTarvoStringImpl.h"
#include "remote/Tarvo.h"

#include <capnp/message.h>
#include <capnp/serialize.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace qk::remote;

namespace {

// The numbers of the call.
struct Numbers {
    int32_t count = 123456;
    uint32_t flags = 0x80000001u;
    int16_t small = -7;
    int64_t big = int64_t(1) << 40;
    double ratio = 0.75;
    int enabled = 1;
    int kind = 42;
    UIK uik{0x5EC0, 1, 2, 3, 4};
};

// The values of the call.
struct Values : Numbers {
    std::string name = "calc.office.document";
    std::vector<unsigned char> payload = std::vector<unsigned char>(1024);
};

// What a decoded call leaves in host storage.
struct Received {
    int64_t sum = 0; // of the numbers, so nothing is optimised away
    std::string name;
    std::vector<unsigned char> payload = std::vector<unsigned char>(1024);
};

constexpr int CALLS = 100000;
constexpr int REPETITIONS = 7;

double callsPerSecond(const std::function<void()>& call)
{
    for (int i = 0; i < CALLS; ++i) // warm caches, pools and the clock
        call();
    std::vector<double> rates;
    for (int r = 0; r < REPETITIONS; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < CALLS; ++i)
            call();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        rates.push_back(CALLS / seconds);
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

class Ours {
public:
    explicit Ours(const Values& v) : m_v(v)
    {
        m_name.setBorrowed(v.name.c_str());
        m_payload.setBorrowed(v.payload.data(), 1, uint32_t(v.payload.size()));
    }

    void call(Received& out)
    {
        // Encode: a request to context 3, method 5; execute writes the header
        // (there is no connection to hand it to).
        Numbers v = m_v;
        void* in[] = {&v.count,   &v.flags, &v.small, &v.big, &v.ratio,
                      &v.enabled, &v.kind,  &m_name,  &v.uik, &m_payload};
        OContext target(3, nullptr);
        ORequest request(target, 5, 0);
        request.marshalArgs(in, TABLE, 10, TARVO_DIR_IN);
        request.execute();
        const uint32_t headerLength = request.headerBuffer().getLength();
        const uint32_t argsLength = request.argumentBuffer().getPosition();
        OBuffer frame(headerLength + argsLength);
        std::memcpy(frame.data(), request.headerBuffer().data(), headerLength);
        std::memcpy(frame.data() + headerLength, request.argumentBuffer().data(), argsLength);

        // Decode.
        std::unique_ptr<ORequest> received = ORequest::received(nullptr, frame);
        Numbers r;
        void* back[] = {&r.count,   &r.flags, &r.small,  &r.big, &r.ratio,
                        &r.enabled, &r.kind,  &m_nameIn, &r.uik, &m_payloadIn};
        received->unmarshalArgs(back, TABLE, 10, TARVO_DIR_OUT);
        out.sum += r.count + r.flags + r.small + r.big + int64_t(r.ratio * 4) + r.enabled + r.kind +
                   r.uik.data1;
        out.name.assign(m_nameIn.text ? m_nameIn.text : "");
        std::memcpy(out.payload.data(), m_payloadIn.data, m_payloadIn.length);
    }

private:
    static constexpr uint8_t BOTH = TARVO_DIR_IN | TARVO_DIR_OUT;
    static constexpr TARVO_ArgType TABLE[] = {
        {TARVO_TYPE_LONG, BOTH, nullptr},
        {TARVO_TYPE_ULONG, BOTH, nullptr},
        {TARVO_TYPE_SHORT, BOTH, nullptr},
        {TARVO_TYPE_HYPER, BOTH, nullptr},
        {TARVO_TYPE_DOUBLE, BOTH, nullptr},
        {TARVO_TYPE_BOOLEAN, BOTH, nullptr},
        {TARVO_TYPE_ENUM, BOTH, nullptr},
        {TARVO_TYPE_STRING, BOTH, nullptr},
        {TARVO_TYPE_STRUCT, BOTH, TARVO_marshalFunction_UIK},
        {TARVO_TYPE_SEQUENCE, BOTH, nullptr},
    };

    const Values& m_v;
    OTarvoStringImpl m_name;
    OTarvoSeqImpl m_payload{1, TARVO_TYPE_OCTET, nullptr};
    OTarvoStringImpl m_nameIn;
    OTarvoSeqImpl m_payloadIn{1, TARVO_TYPE_OCTET, nullptr};
};

void capnpCall(const Values& v, Received& out)
{
    capnp::MallocMessageBuilder message;
    qkbench::capnp_req::Request::Builder r = message.initRoot<qkbench::capnp_req::Request>();
    r.setCount(v.count);
    r.setFlags(v.flags);
    r.setSmall(v.small);
    r.setBig(v.big);
    r.setRatio(v.ratio);
    r.setEnabled(v.enabled != 0);
    r.setKind(uint16_t(v.kind));
    r.setName(v.name);
    auto uik = r.initUik();
    uik.setData1(v.uik.data1);
    uik.setData2(v.uik.data2);
    uik.setData3(v.uik.data3);
    uik.setData4(v.uik.data4);
    uik.setData5(v.uik.data5);
    r.setPayload(kj::arrayPtr(v.payload.data(), v.payload.size()));
    kj::Array<capnp::word> flat = capnp::messageToFlatArray(message);

    capnp::FlatArrayMessageReader reader(flat);
    auto back = reader.getRoot<qkbench::capnp_req::Request>();
    out.sum += back.getCount() + back.getFlags() + back.getSmall() + back.getBig() +
               int64_t(back.getRatio() * 4) + back.getEnabled() + back.getKind() +
               back.getUik().getData1();
    out.name.assign(back.getName().cStr());
    auto payload = back.getPayload();
    std::memcpy(out.payload.data(), payload.begin(), payload.size());
}

void protobufCall(const Values& v, Received& out, std::string& wire, qkbench::Request& message,
                  qkbench::Request& back)
{
    message.Clear();
    message.set_count(v.count);
    message.set_flags(v.flags);
    message.set_small(v.small);
    message.set_big(v.big);
    message.set_ratio(v.ratio);
    message.set_enabled(v.enabled != 0);
    message.set_kind(uint32_t(v.kind));
    message.set_name(v.name);
    qkbench::Uik* uik = message.mutable_uik();
    uik->set_data1(v.uik.data1);
    uik->set_data2(v.uik.data2);
    uik->set_data3(v.uik.data3);
    uik->set_data4(v.uik.data4);
    uik->set_data5(v.uik.data5);
    message.set_payload(v.payload.data(), v.payload.size());
    message.SerializeToString(&wire);

    back.ParseFromString(wire);
    out.sum += back.count() + back.flags() + back.small() + back.big() + int64_t(back.ratio() * 4) +
               back.enabled() + back.kind() + back.uik().data1();
    out.name.assign(back.name());
    std::memcpy(out.payload.data(), back.payload().data(), back.payload().size());
}

} // namespace

// With an argument ("ours", "capnp" or "protobuf") only that codec runs, for
// profiling.
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    if (!only.empty()) {
        Values values;
        Received out;
        Ours codec(values);
        std::string wire;
        qkbench::Request message, back;
        const double rate =
            only == "ours" ? callsPerSecond([&] { codec.call(out); })
            : only == "capnp"
                ? callsPerSecond([&] { capnpCall(values, out); })
                : callsPerSecond([&] { protobufCall(values, out, wire, message, back); });
        std::printf("%s %.0f requests/s\n", only.c_str(), rate);
        return 0;
    }

    Values values;
    for (size_t i = 0; i < values.payload.size(); ++i)
        values.payload[i] = static_cast<unsigned char>(i * 31);

    Received ours, capnpOut, protobufOut;
    Ours codec(values);
    const double oursRate = callsPerSecond([&] { codec.call(ours); });
    const double capnpRate = callsPerSecond([&] { capnpCall(values, capnpOut); });
    std::string wire;
    qkbench::Request message, back;
    const double protobufRate =
        callsPerSecond([&] { protobufCall(values, protobufOut, wire, message, back); });

    const bool same = ours.sum == capnpOut.sum && ours.sum == protobufOut.sum &&
                      ours.name == values.name && capnpOut.name == values.name &&
                      protobufOut.name == values.name && ours.payload == values.payload &&
                      capnpOut.payload == values.payload && protobufOut.payload == values.payload;
    std::printf("encode + decode of one call (10 arguments, 1 KiB octets), median of %d x %d\n",
                REPETITIONS, CALLS);
    std::printf("%-14s %14s %10s\n", "codec", "requests/s", "ours/peer");
    std::printf("%-14s %14.0f %10s\n", "ours", oursRate, "-");
    std::printf("%-14s %14.0f %10.2f\n", "Cap'n Proto", capnpRate, oursRate / capnpRate);
    std::printf("%-14s %14.0f %10.2f\n", "protobuf", protobufRate, oursRate / protobufRate);
    if (!same) {
        std::printf("the three codecs did not read back the same values\n");
        return 1;
    }
    return 0;
}
