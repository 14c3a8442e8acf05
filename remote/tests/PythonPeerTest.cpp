// The encoding checked by an independent peer: tests/cdr_peer.py, written
// from the format tables alone, reads what we encode (strictly: every tag,
// element code and count) and writes values that we decode. The values of
// both directions are data: tests/data/cdr_values.json.
#include "CdrTestSupport.h"

#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"
#include "remote/OTarvoSeqImpl.h"
#include "remote/OTarvoStringImpl.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace qk::remote;
using namespace qk::remote::test;
using json = nlohmann::json;

namespace {

// Memory size of one element of a sequence of `type`, for the types that
// travel as arrays and for context ids.
uint32_t elementSize(uint32_t type)
{
    // Codes 1 to 3 take one byte, 6 and 7 two, and 10, 11 and 13 eight. Codes 14 to 18 take the
    // C++ size of the type they are stored as, and every other code takes four bytes. These sizes
    // must match the element layout, because fillSequence and readSequence reach each element
    // through seq->element(i).
    switch (type) {
    case 1:
    case 2:
    case 3: return 1;
    case 6:
    case 7: return 2;
    case 10:
    case 11:
    case 13: return 8;
    case 14:
    case 15: return sizeof(int);
    case 16: return sizeof(UIK);
    case 17: return sizeof(OTarvoString);
    case 18: return sizeof(OTarvoSeqImpl*);
    default: return 4;
    }
}

// A number of type `code` at p, to and from JSON.
void putNumber(void* p, uint32_t code, const json& v)
{
    // The JSON value is converted with get<T> at the width the code calls for. Codes that share a
    // case share one C++ type: 1 and 3 are uint8_t, 4 and 8 are int32_t, and 5, 9 and 20 are
    // uint32_t.
    switch (code) {
    case 1:
    case 3: *static_cast<uint8_t*>(p) = v.get<uint8_t>(); break;
    case 2: *static_cast<int8_t*>(p) = v.get<int8_t>(); break;
    case 4:
    case 8: *static_cast<int32_t*>(p) = v.get<int32_t>(); break;
    case 5:
    case 9:
    case 20: *static_cast<uint32_t*>(p) = v.get<uint32_t>(); break;
    case 6: *static_cast<int16_t*>(p) = v.get<int16_t>(); break;
    case 7: *static_cast<uint16_t*>(p) = v.get<uint16_t>(); break;
    case 10: *static_cast<int64_t*>(p) = v.get<int64_t>(); break;
    case 11: *static_cast<uint64_t*>(p) = v.get<uint64_t>(); break;
    case 12: *static_cast<float*>(p) = v.get<float>(); break;
    case 13: *static_cast<double*>(p) = v.get<double>(); break;
    default: *static_cast<int*>(p) = v.get<int>(); break; // 14, 15
    }
}

// This mirrors putNumber case by case, so a number stored under a code reads back unchanged under
// the same code. ArgSet::values relies on that pairing when it compares results with the spec.
json getNumber(const void* p, uint32_t code)
{
    switch (code) {
    case 1:
    case 3: return *static_cast<const uint8_t*>(p);
    case 2: return *static_cast<const int8_t*>(p);
    case 4:
    case 8: return *static_cast<const int32_t*>(p);
    case 5:
    case 9:
    case 20: return *static_cast<const uint32_t*>(p);
    case 6: return *static_cast<const int16_t*>(p);
    case 7: return *static_cast<const uint16_t*>(p);
    case 10: return *static_cast<const int64_t*>(p);
    case 11: return *static_cast<const uint64_t*>(p);
    case 12: return *static_cast<const float*>(p);
    case 13: return *static_cast<const double*>(p);
    default: return *static_cast<const int*>(p);
    }
}

// This is the init function for code-18 sequences. When create is nonzero it puts a new empty
// sequence of 4-byte TARVO_TYPE_LONG elements into the slot; otherwise it deletes the one there.
// The fill and read paths then treat these inner sequences as code 4.
void makeLongs(void* element, const void*, int create)
{
    auto& slot = *static_cast<OTarvoSeqImpl**>(element);
    if (create)
        slot = TARVO_newEmptySeq(4, TARVO_TYPE_LONG, nullptr);
    else
        TARVO_deleteSeq(slot);
}

// Storage, argument array and table for a list of {"code", "value"}.
class ArgSet {
public:
    // All slots are sized in one resize before any arg pointer is taken, and the vector never
    // grows afterwards, so pointers into scalar and uik stay valid in m_args. With withValues true
    // the slots are filled from "value" for encoding; with false they are left empty for
    // unmarshalArgs to fill.
    ArgSet(const json& spec, bool withValues)
    {
        m_slots.resize(spec.size());
        for (size_t i = 0; i < spec.size(); ++i)
            make(m_slots[i], spec[i]["code"].get<uint32_t>(), spec[i]["value"], withValues);
        for (Slot& slot : m_slots) {
            m_table.push_back(slot.entry);
            m_args.push_back(slot.arg);
        }
    }
    // Only code-18 slots create a sequence in seq; the string objects are freed through their
    // unique_ptr.
    ~ArgSet()
    {
        for (Slot& slot : m_slots)
            TARVO_deleteSeq(slot.seq);
    }
    // Copying is deleted because m_args and each slot's arg point into this object's own m_slots;
    // a copy would still point into the original.
    ArgSet(const ArgSet&) = delete;
    ArgSet& operator=(const ArgSet&) = delete;

    void** args() { return m_args.data(); }
    const TARVO_ArgType* table() const { return m_table.data(); }
    int count() const { return int(m_slots.size()); }

    // The result has the same shape as the spec's "value" entries, in spec order, so the test
    // compares it directly with expectedValues.
    json values() const
    {
        json out = json::array();
        for (const Slot& slot : m_slots)
            out.push_back(read(slot));
        return out;
    }

private:
    // entry is this argument's table row, and arg points at whichever of scalar, uik, text or seq
    // the code uses. scalar is eight bytes aligned to 8, enough for the widest number written into
    // it. of is set only for code 18.
    struct Slot {
        TARVO_ArgType entry{};
        alignas(8) unsigned char scalar[8]{};
        UIK uik{};
        std::unique_ptr<OTarvoStringImpl> text;
        OTarvoSeqImpl* seq = nullptr;
        uint32_t of = 0;
        void* arg = nullptr;
    };

    static void make(Slot& slot, uint32_t code, const json& value, bool withValues)
    {
        // Every entry starts as BOTH with no marshal function. A function is set below only for
        // code 16, code 19, and code-18 sequences whose elements are code 16.
        slot.entry = {code, BOTH, nullptr};
        switch (code) {
        case 16:
            slot.entry.function = TARVO_marshalFunction_UIK;
            if (withValues)
                slot.uik = {value[0], value[1], value[2], value[3], value[4]};
            slot.arg = &slot.uik;
            break;
        case 17:
            slot.text = std::make_unique<OTarvoStringImpl>();
            // A JSON null leaves the string untouched. read turns a null text back into JSON null,
            // so null round-trips.
            if (withValues && !value.is_null())
                slot.text->setCopy(value.get<std::string>().c_str());
            slot.arg = slot.text.get();
            break;
        case 18: {
            // For example, {"of": 18, "items": [[1,2],[3]]} makes a sequence of pointer elements
            // created through makeLongs, and each inner list is written into its inner sequence as
            // code 4.
            slot.of = value["of"].get<uint32_t>();
            TARVO_InitFunction init = slot.of == 17   ? TARVO_initFunctionOTarvoString
                                      : slot.of == 18 ? makeLongs
                                                      : nullptr;
            slot.seq = TARVO_newEmptySeq(elementSize(slot.of), slot.of, init);
            if (slot.of == 16)
                slot.entry.function = TARVO_marshalFunction_UIK;
            if (withValues)
                fillSequence(slot.seq, slot.of, value["items"]);
            slot.arg = slot.seq;
            break;
        }
        // Code 19 takes the interface marshal function and then shares the scalar path. Its value
        // is stored and read back as a code-20 uint32_t.
        case 19: slot.entry.function = TARVO_marshalFunctionXDynInterface; [[fallthrough]];
        default:
            if (withValues)
                putNumber(slot.scalar, code == 19 ? 20 : code, value);
            slot.arg = slot.scalar;
            break;
        }
    }

    static void fillSequence(OTarvoSeqImpl* seq, uint32_t of, const json& items)
    {
        // The length is set before any element is addressed, so each index i used below is within
        // the sequence.
        TARVO_setLengthSeq(seq, uint32_t(items.size()));
        for (uint32_t i = 0; i < items.size(); ++i) {
            void* element = seq->element(i);
            const json& item = items[i];
            if (of == 17)
                TARVO_setString(*static_cast<OTarvoString*>(element),
                                item.get<std::string>().c_str());
            else if (of == 16)
                *static_cast<UIK*>(element) = {item[0], item[1], item[2], item[3], item[4]};
            else if (of == 18)
                fillSequence(*static_cast<OTarvoSeqImpl**>(element), 4, item);
            else
                putNumber(element, of, item);
        }
    }

    // This walks seq->length elements with the same special codes as fillSequence, reading inner
    // sequences as code 4. The result matches the spec's "items" form.
    static json readSequence(const OTarvoSeqImpl* seq, uint32_t of)
    {
        json items = json::array();
        for (uint32_t i = 0; i < seq->length; ++i) {
            const void* element = seq->element(i);
            if (of == 17) {
                items.push_back(TARVO_getString(*static_cast<const OTarvoString*>(element)));
            } else if (of == 16) {
                const UIK& u = *static_cast<const UIK*>(element);
                items.push_back({u.data1, u.data2, u.data3, u.data4, u.data5});
            } else if (of == 18) {
                items.push_back(readSequence(*static_cast<OTarvoSeqImpl* const*>(element), 4));
            } else {
                items.push_back(getNumber(element, of));
            }
        }
        return items;
    }

    // The shapes returned match the spec: a five-element array for 16, a string or null for 17, an
    // {"of", "items"} object for 18, and a number for every other code.
    static json read(const Slot& slot)
    {
        switch (slot.entry.code) {
        case 16:
            return {slot.uik.data1, slot.uik.data2, slot.uik.data3, slot.uik.data4, slot.uik.data5};
        case 17: return slot.text->text ? json(slot.text->text) : json(nullptr);
        case 18: return {{"of", slot.of}, {"items", readSequence(slot.seq, slot.of)}};
        case 19: return getNumber(slot.scalar, 20);
        default: return getNumber(slot.scalar, slot.entry.code);
        }
    }

    std::vector<Slot> m_slots;
    std::vector<void*> m_args;
    std::vector<TARVO_ArgType> m_table;
};

// The expectation is simply each "value" in spec order, compared element for element with
// ArgSet::values.
json expectedValues(const json& spec)
{
    json out = json::array();
    for (const json& arg : spec)
        out.push_back(arg["value"]);
    return out;
}

const char* const CDR_PEER = QK_TEST_SRC_DIR "/cdr_peer.py";

} // namespace

// The checks run in order. First, the "ours" values are encoded to ours.bin and the peer reads
// them and writes theirs.bin. Next, our decoder must read ours.bin back as the spec values. Last,
// it must read theirs.bin as the "theirs" values. The peer's exit code is only EXPECTed, so the
// decoding checks still run after a peer failure.
TEST(PythonPeer, ReadsOursAndWritesWhatWeRead)
{
    const std::string specPath = QK_TEST_SRC_DIR "/data/cdr_values.json";
    const json spec = json::parse(qk::test::ReadFile(specPath));
    qk::test::TempDir dir("tarvo-peer");

    ArgSet ours(spec["ours"], true);
    auto request = outgoing();
    // Encoding uses TARVO_DIR_IN and must report 1 before the bytes are written for the peer.
    ASSERT_EQ(request->marshalArgs(ours.args(), ours.table(), ours.count(), TARVO_DIR_IN), 1);
    const std::string oursBytes = argumentBytes(*request);
    ASSERT_TRUE(qk::test::WriteFile(dir.File("ours.bin"), oursBytes));

    const qk::test::ProgramResult peer = qk::test::RunProgram(
        {"/usr/bin/python3", CDR_PEER, specPath, dir.File("ours.bin"), dir.File("theirs.bin")});
    EXPECT_EQ(peer.exitCode, 0) << peer.output << peer.error;

    // Our own decoder agrees with what we wrote...
    ArgSet back(spec["ours"], false);
    // An ArgSet built from the same spec without values supplies matching types, so every value in
    // back comes only from the bytes. The call uses TARVO_DIR_OUT.
    ASSERT_EQ(receivedWith(oursBytes)->unmarshalArgs(back.args(), back.table(), back.count(),
                                                     TARVO_DIR_OUT),
              1);
    EXPECT_EQ(back.values(), expectedValues(spec["ours"]));

    // ...and reads the peer's bytes as the values it was given.
    const std::string theirsBytes = qk::test::ReadFile(dir.File("theirs.bin"));
    // An empty theirs.bin stops the test here, before unmarshalArgs runs on no input.
    ASSERT_FALSE(theirsBytes.empty());
    ArgSet theirs(spec["theirs"], false);
    ASSERT_EQ(receivedWith(theirsBytes)
                  ->unmarshalArgs(theirs.args(), theirs.table(), theirs.count(), TARVO_DIR_OUT),
              1);
    EXPECT_EQ(theirs.values(), expectedValues(spec["theirs"]));
}

TEST(PythonPeer, NoticesADamagedTag)
{
    // The peer is strict: one wrong tag byte in our output is reported.
    qk::test::TempDir dir("tarvo-peer");
    // The spec holds one code-4 argument and an empty "theirs" list, so only the peer's reading of
    // ours.bin is exercised.
    const std::string spec = dir.Write("spec.json", R"({"ours": [{"code": 4, "value": 3}],
                                                        "theirs": []})");
    dir.Write("ours.bin", unhex("05 00 00 00 03"));
    const qk::test::ProgramResult peer = qk::test::RunProgram(
        {"/usr/bin/python3", CDR_PEER, spec, dir.File("ours.bin"), dir.File("theirs.bin")});
    // The peer must exit with exactly 1, and the message naming both tag bytes is searched for in
    // stdout and stderr together.
    EXPECT_EQ(peer.exitCode, 1);
    const std::string output = peer.output + peer.error;
    EXPECT_NE(output.find("tag 05 where 02 belongs"), std::string::npos) << output;
}
