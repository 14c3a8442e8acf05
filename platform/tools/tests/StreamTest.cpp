// Tests of the stream base (byte forms, errors, lines) over memory streams,
// and of file streams (buffering, modes, share-mode conflicts).
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace qk;
using qk::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> bytesOf(std::initializer_list<int> l)
{
    std::vector<uint8_t> v;
    for (int b : l)
        v.push_back(uint8_t(b));
    return v;
}

} // namespace

TEST(QkStream, IntegerFormsInBothByteOrders)
{
    QkMemoryStream le;
    le << uint8_t(0x01) << int8_t(-2) << uint16_t(0x0203) << int16_t(-2) << uint32_t(0x04050607)
       << int32_t(-2) << uint64_t(0x08090A0B0C0D0E0Full) << int64_t(-2);
    EXPECT_EQ(le.Bytes(), bytesOf({0x01, 0xFE, 0x03, 0x02, 0xFE, 0xFF, 0x07, 0x06, 0x05, 0x04,
                                   0xFE, 0xFF, 0xFF, 0xFF, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A,
                                   0x09, 0x08, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    QkMemoryStream be;
    be.SetNumberFormat(NumberFormat::BIGENDIAN);
    be << uint16_t(0x0203) << int32_t(-2) << uint64_t(0x08090A0B0C0D0E0Full);
    EXPECT_EQ(be.Bytes(), bytesOf({0x02, 0x03, 0xFF, 0xFF, 0xFF, 0xFE, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                   0x0D, 0x0E, 0x0F}));

    // Reading back in the same order gives the values, sign included.
    for (QkMemoryStream* s : {&le, &be})
        s->Seek(0);
    uint8_t u8;
    int8_t i8;
    uint16_t u16;
    int16_t i16;
    uint32_t u32;
    int32_t i32;
    uint64_t u64;
    int64_t i64;
    le >> u8 >> i8 >> u16 >> i16 >> u32 >> i32 >> u64 >> i64;
    EXPECT_EQ(u8, 1);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u16, 0x0203);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x04050607u);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u64, 0x08090A0B0C0D0E0Full);
    EXPECT_EQ(i64, -2);
    be >> u16 >> i32 >> u64;
    EXPECT_EQ(u16, 0x0203);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u64, 0x08090A0B0C0D0E0Full);
    EXPECT_EQ(le.GetError(), ERRCODE_NONE);
    EXPECT_EQ(be.GetError(), ERRCODE_NONE);
}

TEST(QkStream, StringFormHasLengthAndSetBytes)
{
    QkMemoryStream s;
    s << String("Grüße");
    EXPECT_EQ(s.Bytes(), bytesOf({0x05, 0x00, 0x47, 0x72, 0xFC, 0xDF, 0x65}));

    QkMemoryStream be;
    be.SetNumberFormat(NumberFormat::BIGENDIAN);
    be.SetCharSet(CHARSET_SYSTEM);
    be << String("ü") << String("");
    EXPECT_EQ(be.Bytes(), bytesOf({0x00, 0x02, 0xC3, 0xBC, 0x00, 0x00}));

    // Unmappable characters become "?"; reading converts back to UTF-8.
    QkMemoryStream m;
    m << String("€ ☃ Grüße");
    m.Seek(0);
    String back;
    m >> back;
    EXPECT_EQ(back, "€ ? Grüße");
    EXPECT_EQ(m.GetError(), ERRCODE_NONE);
}

TEST(QkStream, OverlongStringIsAnErrorNotACut)
{
    QkMemoryStream s;
    s << String(65535, 'x');
    EXPECT_EQ(s.GetError(), ERRCODE_NONE);
    EXPECT_EQ(s.Size(), 65537u);

    QkMemoryStream t;
    // 40000 "ü" are 80000 UTF-8 bytes but 40000 ANSI bytes: the limit counts the target.
    String umlauts;
    for (int i = 0; i < 40000; ++i)
        umlauts += "ü";
    t << umlauts;
    EXPECT_EQ(t.GetError(), ERRCODE_NONE);
    t.SetCharSet(CHARSET_SYSTEM);
    const size_t before = t.Size();
    t << umlauts;
    EXPECT_EQ(t.GetError(), ERRCODE_IO_CANTWRITE);
    EXPECT_EQ(t.Size(), before); // nothing of it written
}

TEST(QkStream, ReadingPastTheEnd)
{
    QkMemoryStream s(bytesOf({0x01, 0x02, 0x03}));
    uint16_t a = 0;
    uint32_t b = 99;
    s >> a >> b;
    EXPECT_EQ(a, 0x0201);
    EXPECT_EQ(b, 0u);
    EXPECT_EQ(s.GetError(), ERRCODE_IO_EOF);
    EXPECT_TRUE(s.IsEof());

    // A String whose length runs past the data is empty, never partial.
    QkMemoryStream t(bytesOf({0x0A, 0x00, 'a', 'b', 'c'}));
    String str("old");
    t >> str;
    EXPECT_EQ(str, "");
    EXPECT_EQ(t.GetError(), ERRCODE_IO_EOF);

    // Raw reads report the count and mark the end without an error.
    QkMemoryStream r(bytesOf({1, 2}));
    char buf[8];
    EXPECT_EQ(r.Read(buf, sizeof buf), 2u);
    EXPECT_TRUE(r.IsEof());
    EXPECT_EQ(r.GetError(), ERRCODE_NONE);
}

TEST(QkStream, FirstErrorSticksAndWarningsGiveWay)
{
    QkMemoryStream s;
    s.SetError(ERRCODE_WARNING_BIT | ERRCODE_IO_GENERAL);
    s.SetError(ERRCODE_IO_LOCKVIOLATION);
    s.SetError(ERRCODE_IO_EOF);
    s.SetError(ERRCODE_WARNING_BIT | ERRCODE_IO_CANTWRITE);
    EXPECT_EQ(s.GetError(), ERRCODE_IO_LOCKVIOLATION);
    s.ResetError();
    EXPECT_EQ(s.GetError(), ERRCODE_NONE);
}

TEST(QkStream, LinesSeekAndSize)
{
    QkMemoryStream s;
    s << "fir"
      << "st" << endl; // text output: no length prefix
    s.WriteString("second\r\n\nla\rst");
    s << endl;
    s.WriteString("tail");
    EXPECT_EQ(s.GetSize(), 25u);
    s.Seek(0);
    String line;
    std::vector<String> lines;
    while (s.ReadLine(line))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<String>{"first", "second", "", "la\rst", "tail"}));

    EXPECT_EQ(s.Seek(6), 6u);
    EXPECT_EQ(s.SeekRel(-3), 3u);
    EXPECT_EQ(s.SeekRel(-100), 0u);
    EXPECT_EQ(s.SeekToEnd(), 25u);
    // A write past the end fills the gap with zeros.
    s.Seek(33);
    s << uint8_t(7);
    EXPECT_EQ(s.Size(), 34u);
    EXPECT_EQ(s.Bytes()[30], 0);
    EXPECT_TRUE(s.SetStreamSize(4));
    EXPECT_EQ(s.GetSize(), 4u);
}

TEST(QkFileStream, BufferedReadsAndWritesMatchAModel)
{
    TempDir dir;
    const std::string path = dir.File("model.bin");
    QkFileStream f(path, STREAM_READ | STREAM_WRITE | STREAM_TRUNC);
    ASSERT_TRUE(f.IsOpen());
    f.SetBufferSize(600);
    std::vector<uint8_t> model;
    std::mt19937 rng(7);
    uint64_t pos = 0;
    for (int step = 0; step < 3000; ++step) {
        const int op = int(rng() % 4);
        const size_t n = rng() % 1500;
        if (op == 0) { // write n bytes
            std::vector<uint8_t> data(n);
            for (auto& b : data)
                b = uint8_t(rng());
            ASSERT_EQ(f.Write(data.data(), n), n);
            if (model.size() < pos + n)
                model.resize(pos + n);
            std::copy(data.begin(), data.end(), model.begin() + long(pos));
            pos += n;
        } else if (op == 1) { // read n bytes
            std::vector<uint8_t> got(n);
            const size_t expected = pos >= model.size() ? 0 : std::min(n, model.size() - pos);
            ASSERT_EQ(f.Read(got.data(), n), expected) << "step " << step;
            ASSERT_TRUE(
                std::equal(got.begin(), got.begin() + long(expected), model.begin() + long(pos)));
            pos += expected;
        } else if (op == 2) { // seek somewhere inside (or just past) the data
            pos = rng() % (model.size() + 10);
            ASSERT_EQ(f.Seek(pos), pos);
        } else if (step % 50 == 0) { // now and then cut the file
            const size_t cut = rng() % (model.size() + 1);
            ASSERT_TRUE(f.SetStreamSize(cut));
            model.resize(cut);
        }
        ASSERT_EQ(f.Tell(), pos);
    }
    ASSERT_EQ(f.GetError(), ERRCODE_NONE);
    f.Close();
    EXPECT_EQ(f.GetError(), ERRCODE_NONE);
    ASSERT_EQ(fs::file_size(path), model.size());
    QkFileStream r(path, STREAM_READ);
    std::vector<uint8_t> all(model.size());
    EXPECT_EQ(r.Read(all.data(), all.size()), all.size());
    EXPECT_EQ(all, model);
}

TEST(QkFileStream, OpenModes)
{
    TempDir dir;
    const std::string path = dir.File("modes.txt");

    QkFileStream missing(path, 0x0105);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetError(), ERRCODE_IO_NOTEXISTS);
    QkFileStream noCreate(path, STREAM_WRITE | STREAM_NOCREATE);
    EXPECT_EQ(noCreate.GetError(), ERRCODE_IO_NOTEXISTS);
    EXPECT_FALSE(fs::exists(path));

    { // 0x0002 creates and does not truncate
        QkFileStream w(path, 0x0002);
        ASSERT_TRUE(w.IsOpen());
        w.WriteString("abcdef");
    }
    {
        QkFileStream w(path, 0x0002);
        w.WriteString("XY");
    }
    EXPECT_EQ(fs::file_size(path), 6u);
    { // 0x000A truncates
        QkFileStream w(path, 0x000A);
        w << uint16_t(0x4241);
    }
    QkFileStream r(path, 0x0105);
    String line;
    EXPECT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, "AB");
    uint32_t v = 5;
    r >> v;
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(r.GetError(), ERRCODE_IO_EOF);

    // A read-only stream refuses writes.
    QkFileStream ro(path, 0x0105);
    ro << uint8_t(1);
    EXPECT_NE(ro.GetError(), ERRCODE_NONE);
    ro.Close();
    EXPECT_EQ(fs::file_size(path), 2u);

    QkFileStream onDir(dir.File(""), STREAM_READ);
    EXPECT_FALSE(onDir.IsOpen());
}

TEST(QkFileStream, ShareModesConflictAtOnce)
{
    TempDir dir;
    const std::string path = dir.File("shared.db");
    {
        QkFileStream create(path, STREAM_WRITE);
    }

    struct Case {
        uint16_t first, second;
        bool conflict;
    };
    const Case cases[] = {
        {0x0105, 0x0105, false}, // two shared readers
        {0x0405, 0x0405, false}, // two readers that both deny writers
        {0x0405, 0x0103, true},  // a writer while a reader denies writing
        {0x0103, 0x0405, true},  // a reader that denies writing while a writer is open
        {0x0807, 0x0105, true},  // deny-all writer keeps out readers
        {0x0105, 0x0807, true},  // ...and cannot start while a reader is open
        {0x0203, 0x0102, false}, // deny-read writer lets another writer in
        {0x0203, 0x0101, true},  // ...but no reader
        {0x0002, 0x0105, false}, // no share bits: deny none
    };
    for (const Case& c : cases) {
        QkFileStream a(path, c.first);
        ASSERT_TRUE(a.IsOpen()) << std::hex << c.first;
        const auto start = std::chrono::steady_clock::now();
        QkFileStream b(path, c.second);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(b.IsOpen(), !c.conflict) << std::hex << c.first << " then " << c.second;
        EXPECT_EQ(b.GetError(), c.conflict ? ERRCODE_IO_LOCKVIOLATION : ERRCODE_NONE);
        b.Close();
        // Another process meets `a` the same way.
        const pid_t pid = fork();
        if (pid == 0) {
            QkFileStream other(path, c.second);
            _exit(other.IsOpen() ? 0 : other.GetError() == ERRCODE_IO_LOCKVIOLATION ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_EQ(WEXITSTATUS(status), c.conflict ? 1 : 0)
            << std::hex << c.first << " then " << c.second;
    }
    // Closing the holder lets the next one in.
    QkFileStream holder(path, 0x0807);
    ASSERT_TRUE(holder.IsOpen());
    EXPECT_FALSE(QkFileStream(path, 0x0105).IsOpen());
    holder.Close();
    EXPECT_TRUE(QkFileStream(path, 0x0105).IsOpen());
}
