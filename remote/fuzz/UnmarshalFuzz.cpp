// libFuzzer target: argument unmarshalling over argument type tables. The
// input's first bytes describe a table (entry count, then one byte per entry
// choosing its type code and, for sequences, the element type); the rest is
// the argument data of a received call. What decodes is encoded again, and
// everything decoding made (texts, sequences, proxy references) is freed.
#include "remote/OContext.h"
#include "remote/ORequest.h"
#include "remote/OTarvoSeqImpl.h"
#include "remote/OTarvoStringImpl.h"
#include "remote/Tarvo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace qk::remote;

namespace {

void makeShorts(void* element, const void*, int create)
{
    auto& slot = *static_cast<OTarvoSeqImpl**>(element);
    if (create)
        slot = TARVO_newEmptySeq(2, TARVO_TYPE_SHORT, nullptr);
    else
        TARVO_deleteSeq(slot);
}

uint32_t memorySize(uint32_t type)
{
    switch (type) {
    case TARVO_TYPE_OCTET:
    case TARVO_TYPE_BYTE:
    case TARVO_TYPE_CHAR: return 1;
    case TARVO_TYPE_SHORT:
    case TARVO_TYPE_USHORT: return 2;
    case TARVO_TYPE_HYPER:
    case TARVO_TYPE_UHYPER:
    case TARVO_TYPE_DOUBLE: return 8;
    case TARVO_TYPE_STRUCT: return sizeof(UIK);
    case TARVO_TYPE_STRING: return sizeof(OTarvoString);
    case TARVO_TYPE_SEQUENCE: return sizeof(void*);
    case TARVO_TYPE_INTERFACE: return sizeof(XInterfaceIfc);
    default: return 4;
    }
}

// A proxy made by decoding an interface: deleted without a call.
void dropReference(void* value)
{
    auto* reference = static_cast<XInterfaceIfc*>(value);
    delete static_cast<OContext*>(reference->object);
    *reference = {};
}

struct Slot {
    TARVO_ArgType entry{};
    alignas(8) unsigned char value[16]{};
    OTarvoStringImpl text;
    OTarvoSeqImpl* seq = nullptr;
};

const TARVO_MarshalFunction INTERFACE_FUNCTIONS[] = {TARVO_marshalFunctionXInterface,
                                                     TARVO_marshalFunctionXFactory,
                                                     TARVO_marshalFunctionXDynInterface};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    size_t at = 0;
    const int count = 1 + data[at++] % 8;
    std::vector<std::unique_ptr<Slot>> slots;
    for (int i = 0; i < count && at < size; ++i) {
        const uint8_t choice = data[at++];
        auto slot = std::make_unique<Slot>();
        const uint32_t code = choice % 22; // 0 and 21: unknown codes
        slot->entry = {code, TARVO_DIR_IN | TARVO_DIR_OUT, nullptr};
        if (code == TARVO_TYPE_STRUCT)
            slot->entry.function = TARVO_marshalFunction_UIK;
        if (code == TARVO_TYPE_INTERFACE)
            slot->entry.function = INTERFACE_FUNCTIONS[(choice >> 5) % 3];
        if (code == TARVO_TYPE_SEQUENCE) {
            const uint32_t of = at < size ? data[at++] % 22 : 0;
            TARVO_InitFunction init = of == TARVO_TYPE_STRING     ? TARVO_initFunctionOTarvoString
                                      : of == TARVO_TYPE_SEQUENCE ? makeShorts
                                                                  : nullptr;
            slot->seq = TARVO_newEmptySeq(memorySize(of), of, init);
            slot->entry.function = of == TARVO_TYPE_STRUCT      ? TARVO_marshalFunction_UIK
                                   : of == TARVO_TYPE_INTERFACE ? TARVO_marshalFunctionXInterface
                                                                : nullptr;
        }
        slots.push_back(std::move(slot));
    }
    std::vector<TARVO_ArgType> table;
    std::vector<void*> args;
    for (auto& slot : slots) {
        table.push_back(slot->entry);
        args.push_back(slot->entry.code == TARVO_TYPE_STRING     ? static_cast<void*>(&slot->text)
                       : slot->entry.code == TARVO_TYPE_SEQUENCE ? static_cast<void*>(slot->seq)
                                                                 : slot->value);
    }

    // A received call: an 18-byte header, then the fuzzer's argument bytes.
    std::string payload(18, '\0');
    payload.append(reinterpret_cast<const char*>(data + at), size - at);
    std::unique_ptr<ORequest> request =
        ORequest::received(nullptr, OBuffer(payload.data(), uint32_t(payload.size())));
    const int n = int(table.size());
    if (request->unmarshalArgs(args.data(), table.data(), n, TARVO_DIR_OUT)) {
        // Encode what was decoded, leaving out references (encoding one makes
        // a context for it).
        std::vector<TARVO_ArgType> again = table;
        for (TARVO_ArgType& entry : again) {
            if (entry.code == TARVO_TYPE_INTERFACE &&
                entry.function != TARVO_marshalFunctionXDynInterface)
                entry.direction = 0;
        }
        request->marshalArgs(args.data(), again.data(), n, TARVO_DIR_IN);
    }

    for (auto& slot : slots) {
        if (slot->entry.code == TARVO_TYPE_INTERFACE &&
            slot->entry.function != TARVO_marshalFunctionXDynInterface)
            dropReference(slot->value);
        if (slot->seq && slot->seq->type == TARVO_TYPE_INTERFACE) {
            for (uint32_t i = 0; i < slot->seq->length; ++i)
                dropReference(slot->seq->element(i));
        }
        TARVO_deleteSeq(slot->seq);
    }
    return 0;
}
