// Damaged and foreign input: every case is an error code or a readable tree,
// never a crash (the tests run under AddressSanitizer).
#include "StorageTestUtil.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"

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
    auto put16 = [&](size_t at, uint16_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, uint16_t(v));
        put16(at + 2, uint16_t(v >> 16));
    };
    put16(0x18, 0x003E);      // minor version
    put16(0x1A, 0x0003);      // major version
    put16(0x1C, 0xFFFE);      // byte order
    put16(0x1E, sectorShift); // sector size 2^n
    put16(0x20, 6);           // mini sector shift
    put32(0x2C, fatSectors);
    put32(0x30, dirStart);
    put32(0x38, 4096); // mini stream cutoff
    put32(0x3C, 0xFFFFFFFE);
    put32(0x44, 0xFFFFFFFE);
    for (size_t at = 0x4C; at < 512; at += 4)
        put32(at, 0xFFFFFFFF); // unused FAT sector slots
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
    if (root.GetError() == ERRCODE_NONE) {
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
        EXPECT_TRUE(e == ERRCODE_IO_GENERAL || e == ERRCODE_NONE) << at;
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

} // namespace
} // namespace qk
