// String and sequence handles through the C interface: who owns what, what
// a length change keeps, and that borrowed data is never released or freed
// (the leak and address sanitizers see every mistake here).
#include "remote/Tarvo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

OTarvoString stringAt(OTarvoSeqImpl* seq, uint32_t i)
{
    return static_cast<OTarvoString*>(TARVO_getPointerSeq(seq))[i];
}

OTarvoSeqImpl* threeStrings()
{
    OTarvoString texts[] = {TARVO_newConstString("one"), TARVO_newString("two"),
                            TARVO_newString("three")};
    OTarvoSeqImpl* seq = TARVO_newSeq(texts, sizeof(OTarvoString), TARVO_TYPE_STRING, 3,
                                      TARVO_initFunctionOTarvoString);
    for (OTarvoString s : texts)
        TARVO_deleteString(s);
    return seq;
}

} // namespace

TEST(StringHandle, OwnedBorrowedAndEmpty)
{
    OTarvoString empty = TARVO_newEmptyString();
    EXPECT_EQ(TARVO_getString(empty), nullptr);
    TARVO_deleteString(empty); // frees nothing but the handle

    char text[] = "borrowed";
    OTarvoString borrowed = TARVO_newConstString(text);
    OTarvoString owned = TARVO_newString(text);
    EXPECT_EQ(TARVO_getString(borrowed), text);
    EXPECT_NE(TARVO_getString(owned), text);
    EXPECT_STREQ(TARVO_getString(owned), "borrowed");

    OTarvoString sharing = TARVO_duplicateString(borrowed);
    OTarvoString copying = TARVO_duplicateString(owned);
    EXPECT_EQ(TARVO_getString(sharing), text);
    EXPECT_NE(TARVO_getString(copying), TARVO_getString(owned));
    EXPECT_STREQ(TARVO_getString(copying), "borrowed");

    // A handle set from its own text keeps a sound text either way.
    TARVO_setString(owned, TARVO_getString(owned));
    EXPECT_STREQ(TARVO_getString(owned), "borrowed");
    TARVO_setConstString(owned, TARVO_getString(owned));
    EXPECT_STREQ(TARVO_getString(owned), "borrowed");
    TARVO_setConstString(copying, "literal");
    EXPECT_STREQ(TARVO_getString(copying), "literal");
    TARVO_setString(borrowed, nullptr);
    EXPECT_EQ(TARVO_getString(borrowed), nullptr);

    for (OTarvoString s : {borrowed, owned, sharing, copying})
        TARVO_deleteString(s);
    TARVO_deleteString(nullptr);
}

TEST(StringHandle, InitFunctionMakesDuplicatesAndDeletes)
{
    OTarvoString source = TARVO_newString("src");
    OTarvoString element = nullptr;
    TARVO_initFunctionOTarvoString(&element, &source, 1);
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(TARVO_getString(element), "src");
    EXPECT_NE(element, source);
    TARVO_initFunctionOTarvoString(&element, nullptr, 0);
    EXPECT_EQ(element, nullptr);
    TARVO_initFunctionOTarvoString(&element, nullptr, 1);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(TARVO_getString(element), nullptr);
    TARVO_initFunctionOTarvoString(&element, nullptr, 0);
    TARVO_deleteString(source);
}

TEST(SequenceHandle, StringSequenceShrinksAndGrows)
{
    OTarvoSeqImpl* seq = threeStrings();
    ASSERT_EQ(TARVO_getLengthSeq(seq), 3u);
    OTarvoString first = stringAt(seq, 0);
    TARVO_setLengthSeq(seq, 1); // the other two handles are deleted
    EXPECT_EQ(TARVO_getLengthSeq(seq), 1u);
    EXPECT_EQ(stringAt(seq, 0), first);
    EXPECT_STREQ(TARVO_getString(first), "one");
    TARVO_setLengthSeq(seq, 3); // new elements are new empty handles
    ASSERT_NE(stringAt(seq, 2), nullptr);
    EXPECT_EQ(TARVO_getString(stringAt(seq, 2)), nullptr);
    TARVO_deleteSeq(seq);
}

TEST(SequenceHandle, NumbersGrowZeroFilledAndKeepTheirLength)
{
    const int32_t values[] = {5, 6};
    OTarvoSeqImpl* seq = TARVO_newSeq(values, 4, TARVO_TYPE_LONG, 2, nullptr);
    void* data = TARVO_getPointerSeq(seq);
    TARVO_setLengthSeq(seq, 2); // the same length changes nothing
    EXPECT_EQ(TARVO_getPointerSeq(seq), data);
    TARVO_setLengthSeq(seq, 5);
    auto* grown = static_cast<int32_t*>(TARVO_getPointerSeq(seq));
    EXPECT_EQ(grown[0], 5);
    EXPECT_EQ(grown[1], 6);
    EXPECT_EQ(grown[2], 0);
    EXPECT_EQ(grown[4], 0);
    EXPECT_EQ(TARVO_getTypeSeq(seq), uint32_t(TARVO_TYPE_LONG));
    EXPECT_EQ(TARVO_getEntrySizeSeq(seq), 4u);
    TARVO_deleteSeq(seq);
}

TEST(SequenceHandle, LargeNumbersInReusedMemoryShowNoOldBytes)
{
    // Large plain sequences live in memory that earlier ones gave back: what
    // they show is their own copy, zeros where they grew, and a copy outlives
    // the original.
    const uint32_t count = (1u << 20) / 4 + 5;
    std::vector<int32_t> old(count + 3, -1), values(count);
    for (uint32_t i = 0; i < count; ++i)
        values[i] = int32_t(i);
    OTarvoSeqImpl* gone[] = {TARVO_newSeq(old.data(), 4, TARVO_TYPE_LONG, count + 3, nullptr),
                             TARVO_newSeq(old.data(), 4, TARVO_TYPE_LONG, count + 3, nullptr)};
    for (OTarvoSeqImpl* g : gone)
        TARVO_deleteSeq(g);
    OTarvoSeqImpl* seq = TARVO_newSeq(values.data(), 4, TARVO_TYPE_LONG, count - 2, nullptr);
    TARVO_setLengthSeq(seq, count + 3);
    ASSERT_EQ(TARVO_getLengthSeq(seq), count + 3);
    const auto* grown = static_cast<const int32_t*>(TARVO_getPointerSeq(seq));
    EXPECT_EQ(std::memcmp(grown, values.data(), (count - 2) * 4), 0);
    for (uint32_t i = count - 2; i < count + 3; ++i)
        ASSERT_EQ(grown[i], 0) << i;
    OTarvoSeqImpl* copy = TARVO_duplicateSeq(seq);
    TARVO_setSeq(seq, old.data(), 4, 3);
    TARVO_deleteSeq(seq);
    ASSERT_EQ(TARVO_getLengthSeq(copy), count + 3);
    EXPECT_EQ(std::memcmp(TARVO_getPointerSeq(copy), values.data(), (count - 2) * 4), 0);
    TARVO_setLengthSeq(copy, 2);
    EXPECT_EQ(static_cast<const int32_t*>(TARVO_getPointerSeq(copy))[1], 1);
    TARVO_deleteSeq(copy);
}

TEST(SequenceHandle, BorrowedDataIsCopiedOnLengthChangeAndNeverReleased)
{
    // The host's handles stay the host's: a length change copies the kept
    // elements (duplicates), and neither it nor deleting the sequence touches
    // the originals.
    OTarvoString hostTexts[] = {TARVO_newString("a"), TARVO_newString("b")};
    OTarvoSeqImpl* seq = TARVO_newConstSeq(hostTexts, sizeof(OTarvoString), TARVO_TYPE_STRING, 2,
                                           TARVO_initFunctionOTarvoString);
    EXPECT_EQ(TARVO_getPointerSeq(seq), hostTexts);
    OTarvoSeqImpl* sharing = TARVO_duplicateSeq(seq);
    EXPECT_EQ(TARVO_getPointerSeq(sharing), hostTexts);
    TARVO_deleteSeq(sharing);

    TARVO_setLengthSeq(seq, 3);
    EXPECT_NE(TARVO_getPointerSeq(seq), hostTexts);
    EXPECT_STREQ(TARVO_getString(stringAt(seq, 0)), "a");
    EXPECT_STREQ(TARVO_getString(stringAt(seq, 1)), "b");
    EXPECT_NE(stringAt(seq, 0), hostTexts[0]);
    TARVO_deleteSeq(seq);
    EXPECT_STREQ(TARVO_getString(hostTexts[0]), "a"); // still the host's, still alive

    // setSeq and setConstSeq on a borrowing sequence leave the old elements alone.
    OTarvoSeqImpl* other = TARVO_newConstSeq(hostTexts, sizeof(OTarvoString), TARVO_TYPE_STRING, 2,
                                             TARVO_initFunctionOTarvoString);
    TARVO_setSeq(other, hostTexts, sizeof(OTarvoString), 1);
    EXPECT_NE(stringAt(other, 0), hostTexts[0]);
    TARVO_setConstSeq(other, hostTexts, sizeof(OTarvoString), 2);
    EXPECT_EQ(stringAt(other, 1), hostTexts[1]);
    TARVO_deleteSeq(other);
    TARVO_deleteString(hostTexts[0]);
    TARVO_deleteString(hostTexts[1]);
}

TEST(SequenceHandle, OwnedDuplicatesAreDeepAndSelfSetIsSafe)
{
    OTarvoSeqImpl* seq = threeStrings();
    OTarvoSeqImpl* copy = TARVO_duplicateSeq(seq);
    EXPECT_NE(TARVO_getPointerSeq(copy), TARVO_getPointerSeq(seq));
    EXPECT_NE(stringAt(copy, 1), stringAt(seq, 1));
    EXPECT_STREQ(TARVO_getString(stringAt(copy, 2)), "three");
    // Replacing the contents with (part of) its own data copies before releasing.
    TARVO_setSeq(copy, TARVO_getPointerSeq(copy), sizeof(OTarvoString), 2);
    EXPECT_EQ(TARVO_getLengthSeq(copy), 2u);
    EXPECT_STREQ(TARVO_getString(stringAt(copy, 1)), "two");
    TARVO_setConstSeq(copy, TARVO_getPointerSeq(copy), sizeof(OTarvoString), 1);
    EXPECT_EQ(TARVO_getLengthSeq(copy), 1u);
    EXPECT_STREQ(TARVO_getString(stringAt(copy, 0)), "one");
    TARVO_deleteSeq(copy);
    TARVO_deleteSeq(seq);
}

TEST(SequenceHandle, NullHandlesAndOversizeLengths)
{
    EXPECT_EQ(TARVO_getLengthSeq(nullptr), 0u);
    EXPECT_EQ(TARVO_getPointerSeq(nullptr), nullptr);
    TARVO_setLengthSeq(nullptr, 3);
    TARVO_deleteSeq(nullptr);
    // 2^31 bytes or more is refused; the sequence stays as it was.
    OTarvoSeqImpl* seq = TARVO_newEmptySeq(8, TARVO_TYPE_HYPER, nullptr);
    TARVO_setLengthSeq(seq, 0x10000000u);
    EXPECT_EQ(TARVO_getLengthSeq(seq), 0u);
    OTarvoSeqImpl* big = TARVO_newSeq(nullptr, 8, TARVO_TYPE_HYPER, 0x20000000u, nullptr);
    EXPECT_EQ(TARVO_getLengthSeq(big), 0u);
    TARVO_deleteSeq(big);
    TARVO_deleteSeq(seq);
}
