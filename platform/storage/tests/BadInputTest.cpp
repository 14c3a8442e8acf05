// Damaged and foreign input: every case is an error code or a readable tree,
// never a crash (the tests run under AddressSanitizer).
#include "StorageTestUtil.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/ByteOrder.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

using test::TempDir;
using Bytes = std::string;

Bytes header(uint16_t sectorShift, uint32_t fatSectors, uint32_t dirStart)
{
    Bytes b(512, '\0');
    const unsigned char magic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(magic), std::end(magic), b.begin());
    Put16(b.data() + 0x18, 0x003E);      // minor version
    Put16(b.data() + 0x1A, 0x0003);      // major version
    Put16(b.data() + 0x1C, 0xFFFE);      // byte order
    Put16(b.data() + 0x1E, sectorShift); // sector size 2^n
    Put16(b.data() + 0x20, 6);           // mini sector shift
    Put32(b.data() + 0x2C, fatSectors);
    Put32(b.data() + 0x30, dirStart);
    Put32(b.data() + 0x38, 4096); // mini stream cutoff
    Put32(b.data() + 0x3C, 0xFFFFFFFE);
    Put32(b.data() + 0x44, 0xFFFFFFFE);
    for (size_t at = 0x4C; at < 512; at += 4)
        Put32(b.data() + at, 0xFFFFFFFF); // unused FAT sector slots
    return b;
}

Bytes goodFile(const TempDir& dir)
{
    const String file = dir.File("good.zdb");
    {
        QkStorage root(file, 0x103, 6);
        root.SetClass(QkGlobalName(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), 7, "Type");
        auto s = root.OpenStorage("Sub", 0x803)->OpenStream("Big", 0x803);
        const std::string big(9000, 'b');
        s->Write(big.data(), big.size());
        root.OpenStream("Small", 0x803)->WriteString("small");
        EXPECT_TRUE(root.Commit());
    }
    return test::ReadFile(file);
}

ErrCode openError(const TempDir& dir, const Bytes& bytes, uint16_t mode = 0x105)
{
    const String file = dir.File("bad.zdb");
    test::WriteFile(file, bytes);
    QkStorage root(file, mode, mode & STREAM_WRITE ? STORAGE_TRANSACTED : 0);
    if (root.GetError() == ERRCODE_NONE || IsWarning(root.GetError())) {
        // What did read must be usable.
        QkStorageInfoList list;
        root.FillInfoList(list);
        for (const auto& i : list) {
            if (!i.bIsStorage) {
                auto s = root.OpenStream(i.aName, 0x105);
                std::string buf(i.nSize, '\0');
                EXPECT_EQ(s->Read(buf.data(), buf.size()), i.nSize);
            }
        }
    }
    return root.GetError();
}

TEST(StorageBadInput, DamagedHeadersAreErrors)
{
    TempDir dir;
    const Bytes full = header(9, 1, 1);
    const Bytes magicOnly(full.begin(), full.begin() + 8);
    Bytes text(600, 'x');
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"magic only", magicOnly},
        {"text", text},
        {"header without sectors", header(9, 1, 0)},
        {"sector shift 0xFFFF", header(0xFFFF, 1, 0)},
        {"a billion FAT sectors", header(9, 1000000000, 0)},
        {"directory past the end", header(9, 1, 0x7FFFFFF0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(openError(dir, c.bytes), ERRCODE_IO_GENERAL) << c.what;
        // A writer refuses it too and leaves it as it was.
        EXPECT_EQ(openError(dir, c.bytes, 0x807), ERRCODE_IO_GENERAL) << c.what;
        EXPECT_EQ(test::ReadFile(dir.File("bad.zdb")), c.bytes) << c.what;
    }
    EXPECT_FALSE(QkStorage::IsStorageFile(dir.File("bad.zdb")));
    EXPECT_FALSE(QkStorage::IsStorageFile(dir.File("missing.zdb")));
}

TEST(StorageBadInput, TruncatedAndFlippedFiles)
{
    TempDir dir;
    const Bytes good = goodFile(dir);
    EXPECT_TRUE(QkStorage::IsStorageFile(dir.File("good.zdb")));
    for (size_t len = 1; len < good.size(); len += 61) {
        const ErrCode e = openError(dir, Bytes(good.begin(), good.begin() + long(len)));
        EXPECT_TRUE(e == ERRCODE_IO_GENERAL || e == ERRCODE_NONE) << len;
        if (len < 512) {
            EXPECT_EQ(e, ERRCODE_IO_GENERAL) << len;
        }
    }
    for (size_t at = 0; at < good.size(); at += 37) {
        Bytes flipped = good;
        flipped[at] ^= 0xA5;
        const ErrCode e = openError(dir, flipped);
        EXPECT_TRUE(e == ERRCODE_IO_GENERAL || e == ERRCODE_NONE ||
                    e == (ERRCODE_IO_GENERAL | ERRCODE_WARNING_BIT))
            << at;
    }
}

// The two seed documents of the fuzz target are real files (ours and one
// written by another tool): both read.
TEST(StorageBadInput, SeedDocumentsRead)
{
    for (const char* name : {"document.zdb", "foreign.zdb"}) {
        QkStorage root(String(QK_TEST_SRC_DIR "/fuzz/corpus/") + name, 0x105);
        EXPECT_EQ(root.GetError(), ERRCODE_NONE) << name;
    }
}

// A foreign document with a damaged directory entry: what can be read
// opens read-only with a warning, and nothing a caller does writes the file.
TEST(StorageBadInput, DamagedEntryIsNeverWrittenBack)
{
    TempDir dir;
    const String file = dir.File("damaged.doc");
    std::string out;
    ASSERT_EQ(test::RunScript("/usr/bin/perl", test::PERL_DOCUMENT, {file}, out), 0) << out;
    const Bytes good = test::ReadFile(file);
    struct Case {
        const char* what;
        const char* entry;
        size_t field;
        uint32_t value;
        uint32_t mask; // the bits of the field's u32 that change
    } cases[] = {
        {"stream size 0xFFFFFFFF", "Data", 0x78, 0xFFFFFFFF, 0xFFFFFFFF},
        {"stream of type 7", "Data", 0x40, 0x070000, 0xFF0000},
        {"storage of type 0", "Query", 0x40, 0, 0xFF0000},
    };
    const auto warning = ERRCODE_IO_GENERAL | ERRCODE_WARNING_BIT;
    setenv("QK_DEBUG_LOG", dir.File("debug.log").c_str(), 1);
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        Bytes bad = good;
        const size_t at = test::FindEntry(bad, c.entry);
        ASSERT_NE(at, Bytes::npos) << c.what;
        uint32_t old = 0;
        for (int i = 3; i >= 0; --i)
            old = old << 8 | uint8_t(bad[at + c.field + size_t(i)]);
        Put32(bad.data() + at + c.field, (old & ~c.mask) | c.value);
        test::WriteFile(file, bad);
        for (uint16_t storageMode : {uint16_t(0), uint16_t(STORAGE_TRANSACTED)}) {
            QkStorage root(file, 0x803, storageMode);
            EXPECT_EQ(root.GetError(), warning) << c.what;
            root.ResetError();
            // libgsf drops the damaged entry and whatever only it leads to;
            // the rest reads, nothing can be changed.
            QkStorageInfoList list;
            root.FillInfoList(list);
            EXPECT_LT(list.size(), 3u) << c.what;
            for (const auto& i : list)
                EXPECT_FALSE(root.Remove(i.aName)) << c.what << " " << i.aName;
            EXPECT_EQ(root.OpenStream("New", 0x803)->GetError(), ERRCODE_IO_ACCESSDENIED) << c.what;
            root.SetClassId(QkGlobalName(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
            EXPECT_EQ(root.GetError(), ERRCODE_IO_ACCESSDENIED) << c.what;
            EXPECT_TRUE(root.Commit()) << c.what; // nothing changed
        }
        EXPECT_EQ(test::ReadFile(file), bad) << c.what;
        EXPECT_EQ(openError(dir, bad), warning) << c.what; // and what is listed reads
    }
    const std::string stderrText = testing::internal::GetCapturedStderr();
    unsetenv("QK_DEBUG_LOG");
    // libgsf's complaints about the damage go to the debug log, not stderr.
    EXPECT_NE(test::ReadFile(dir.File("debug.log")).find("libgsf"), std::string::npos);
    EXPECT_EQ(stderrText, "");
}

} // namespace
} // namespace qk
