// Tests of libdistinfo through dlopen, as a host uses it, including copies
// of the library whose record was overwritten in place.
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The transmitter is copied into a std::string before dlclose, because the returned pointer points
// into the library's own data.
struct Answers {
    uint16_t language = 0;
    uint16_t version = 0;
    std::string transmitter;
};

// Loads the library at path, asks it, and unloads it.
::testing::AssertionResult Ask(const std::string& path, Answers& out)
{
    // A failed load carries dlerror's text into the assertion message.
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return ::testing::AssertionFailure() << ::dlerror();
    auto language = reinterpret_cast<uint16_t (*)()>(::dlsym(lib, "GetLanguage"));
    auto version = reinterpret_cast<uint16_t (*)()>(::dlsym(lib, "GetVersionNr"));
    auto transmitter = reinterpret_cast<const char* (*)()>(::dlsym(lib, "GetTransmitter"));
    if (!language || !version || !transmitter) {
        ::dlclose(lib);
        return ::testing::AssertionFailure() << "missing entry point";
    }
    out = {language(), version(), transmitter()};
    ::dlclose(lib);
    return ::testing::AssertionSuccess();
}

// The address the library was built with, defined by the build. StoredRecord and every transmitter
// expectation depend on it.
const std::string ADDRESS = QK_DIST_TRANSMITTER;

// The record as it must stand in the library file.
std::string StoredRecord()
{
    // The explicit lengths keep the embedded NULs, which a plain literal would stop at. The three
    // fields take 12 + 20 + 107 = 139 bytes.
    std::string rec("LANG:1043\0\0\0", 12);
    rec += std::string("VERNR:3643\0xxxxx\0\0\0\0", 20);
    std::string trans = "TRANS:" + ADDRESS + '\0';
    // With a 46-character address the field holds 6 + 46 + 1 = 53 bytes, then 53 'x', then a
    // closing NUL, making 107.
    trans += std::string(106 - trans.size(), 'x') + '\0';
    return rec + trans;
}

// A field of the given size: text, then NUL bytes.
std::string FieldOf(std::string text, size_t size)
{
    // resize pads with NULs and also cuts a text longer than size.
    text.resize(size, '\0');
    return text;
}

class DistInfoPatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_image = qk::test::ReadFile(QK_DISTINFO_LIB);
        // Every patch offset is relative to this position. Finding the record also shows it
        // reached the file byte for byte.
        m_recordPos = m_image.find(StoredRecord());
        ASSERT_NE(m_recordPos, std::string::npos) << "record not found in the library file";
        // Searching again from one byte past the first hit makes sure the patched copy is the only
        // copy of the record in the file.
        ASSERT_EQ(m_image.find(StoredRecord(), m_recordPos + 1), std::string::npos)
            << "record twice";
    }
    // A copy of the library with bytes overwritten at offset within the record.
    std::string PatchedCopy(size_t offset, const std::string& bytes)
    {
        std::string copy = m_image;
        // Overwrites bytes of the same length, so the file's size and every other offset stay as
        // built.
        copy.replace(m_recordPos + offset, bytes.size(), bytes);
        // The counter gives each copy its own file name.
        return m_dir.Write("libdistinfo" + std::to_string(++m_copies) + ".so", copy);
    }

    const qk::test::TempDir m_dir{"distinfo"};
    std::string m_image;
    size_t m_recordPos = 0;
    int m_copies = 0;
};

} // namespace

TEST(DistInfo, AnswersTheStoredRecordThroughDlopen)
{
    Answers a;
    ASSERT_TRUE(Ask(QK_DISTINFO_LIB, a));
    EXPECT_EQ(a.language, 1043);
    EXPECT_EQ(a.version, 3643);
    EXPECT_EQ(a.transmitter, ADDRESS);
    EXPECT_EQ(a.transmitter.rfind("http://", 0), 0u);
    // The address ends in the 20 characters "/cgi-bin/chtrans.exe".
    EXPECT_EQ(a.transmitter.size() - a.transmitter.rfind("/cgi-bin/chtrans.exe"), 20u);
}

TEST(DistInfo, ExportsOnlyTheThreeFunctions)
{
    void* lib = ::dlopen(QK_DISTINFO_LIB, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << ::dlerror();
    EXPECT_EQ(::dlsym(lib, "gDistRecord"), nullptr);
    // This is the C++ mangled name of GetLanguage(); its absence shows the function is exported
    // with C linkage.
    EXPECT_EQ(::dlsym(lib, "_Z11GetLanguagev"), nullptr); // C linkage, not C++
    ::dlclose(lib);
}

TEST_F(DistInfoPatch, AnswersFollowTheRecordInTheFile)
{
    struct Case {
        const char* what;
        size_t offset;
        std::string bytes;
        uint16_t language, version;
    };
    // Worked values. 1234567 & 0xFFFF = 54919, read from a 12-byte field with no NUL, where
    // reading stops at the field's end. 70000 − 65536 = 4464. strtoll stops at "ab", giving 12,
    // and reads "abc" as 0. A key alone, or an empty field, gives 0.
    const Case cases[] = {
        {"other language", 0, FieldOf("LANG:1031", 12), 1031, 3643},
        {"key only", 0, FieldOf("LANG:", 12), 0, 3643},
        {"empty field", 0, FieldOf("", 12), 0, 3643},
        {"digits then text", 0, FieldOf("LANG:12ab", 12), 12, 3643},
        {"field without NUL", 0, "LANG:1234567", 1234567 & 0xFFFF, 3643},
        {"version cut to 16 bits", 12, FieldOf("VERNR:70000", 20), 1043, 4464},
        {"version key only", 12, FieldOf("VERNR:", 20), 1043, 0},
        {"version not a number", 12, FieldOf("VERNR:abc", 20), 1043, 0},
    };
    for (const Case& c : cases) {
        Answers a;
        ASSERT_TRUE(Ask(PatchedCopy(c.offset, c.bytes), a)) << c.what;
        EXPECT_EQ(a.language, c.language) << c.what;
        EXPECT_EQ(a.version, c.version) << c.what;
        // Each patch touches only the language or version field, so the address must stay intact.
        EXPECT_EQ(a.transmitter, ADDRESS) << c.what;
    }
}

TEST_F(DistInfoPatch, TransmitterIsReadFromTheRecord)
{
    const std::string other = "http://updates.example.org/cgi-bin/chtrans.exe";
    Answers a;
    // Offset 32 is the start of the transmitter field. Old bytes left after the new NUL are not
    // read.
    ASSERT_TRUE(Ask(PatchedCopy(32, "TRANS:" + other + '\0'), a));
    EXPECT_EQ(a.transmitter, other);
    EXPECT_EQ(a.language, 1043);

    // Without any NUL in the field the address would run on past the record.
    ASSERT_TRUE(Ask(PatchedCopy(32, "TRANS:" + std::string(101, 'y')), a));
    EXPECT_EQ(a.transmitter, "");
}

TEST(DistInfoHost, PrintsTheThreeValues)
{
    qk::test::ProgramResult run = qk::test::RunProgram({QK_DISTINFO_HOST, QK_DISTINFO_LIB});
    EXPECT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(run.output, "Language: 1043\nVersion: 3643\nTransmitter: " + ADDRESS + "\n");

    // A missing library must give exit code 1 and the load message on stderr.
    run = qk::test::RunProgram({QK_DISTINFO_HOST, "/nonexistent/libdistinfo.so"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.error.find("cannot load"), std::string::npos) << run.output << run.error;
}
