// The compiled help file form, from fixtures written here from the layout:
// same content as the configuration form, older versions, damage, seeds.
#include "help/tests/HelpTestUtil.h"

#include "help/CompiledHelpFile.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpRemote.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/fuzz/HelpFileFuzzTarget.h"
#include "platform/tools/QkMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {
namespace {

using test::TempDir;

// The defaults write layout 309 with a correct URL index. A list such as {301} sets only the
// version, leaving the rest at these defaults.
struct WriteOptions {
    uint32_t version = 309;
    bool urlIndex = true;
    bool reverseIndex = false; // a stored index in the wrong order
    // This writes the magic in upper case; the reader is expected to accept it as well.
    bool upperMagic = false;
};

// Writes `doc` in the compiled layout (what the compiler will write).
std::vector<uint8_t> writeCompiled(HelpDocInfo& doc, const WriteOptions& o)
{
    const String folder = doc.aFolderURL;
    // This keeps what follows the folder's length, so each topic and cache URL must begin with the
    // document's folder.
    auto rel = [&](const String& url) { return String(url.substr(folder.size())); };
    TopicTable& t = *doc.pTopicTable;
    QkMemoryStream s;
    s.WriteString(o.upperMagic ? "QKHELP" : "QkHelp");
    s << o.version << uint32_t(0) << uint32_t(0) << uint32_t(0) << uint32_t(0)
      << uint32_t(doc.pMainTopic ? doc.pMainTopic->nId : 0) << doc.nDefTabWidth << doc.aTitle
      << doc.aCopyright << uint32_t(0);
    // The switches position is the word just written, so its place is the stream position minus 4.
    const uint64_t switchesAt = s.Tell() - 4;
    uint64_t cacheAt = 0, urlIndexAt = 0;
    // Each later version appends one field, so an older version writes a prefix of this header and
    // the reader must fall back to defaults for the rest.
    if (o.version >= 302)
        s << uint16_t(doc.nHelpTreeMode);
    if (o.version >= 303)
        s << uint32_t(20240131);
    if (o.version >= 304)
        s << doc.pReader->GetVersionNumber();
    if (o.version >= 305)
        s << uint8_t(doc.pReader->IsUpgradable());
    if (o.version >= 306) {
        cacheAt = s.Tell();
        s << uint32_t(0);
    }
    if (o.version >= 307)
        s << doc.nLanguage;
    if (o.version >= 308)
        s << uint8_t(doc.HasFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH));
    if (o.version >= 309) {
        urlIndexAt = s.Tell();
        s << uint32_t(0);
    }

    // Writes a u32 at an earlier place and returns to the end, so a section can be written first
    // and pointed to afterwards.
    auto patch = [&](uint64_t at, uint32_t value) {
        const uint64_t end = s.Tell();
        s.Seek(at);
        s << value;
        s.Seek(end);
    };
    // Each section starts where the stream stands now, and its position goes into the header word
    // reserved for it before the section is written.
    patch(10, uint32_t(s.Tell()));
    s << uint32_t(t.Count());
    for (const auto& [id, topic] : t.Entries())
        s << id << rel(topic->aURL);
    patch(14, uint32_t(s.Tell()));
    s << uint32_t(t.Count());
    for (const auto& [id, topic] : t.Entries())
        s << id << doc.GetTitle(topic);
    patch(22, uint32_t(s.Tell()));
    HelpKeywordList* kw = doc.GetKeywordList();
    s << uint16_t(kw->Count());
    for (size_t i = 0; i < kw->Count(); ++i) {
        s << (*kw)[i].aText << uint16_t((*kw)[i].aIds.size());
        for (uint32_t id : (*kw)[i].aIds)
            s << id;
    }
    patch(uint32_t(switchesAt), uint32_t(s.Tell()));
    s << uint16_t(doc.aSwitches.size());
    for (const auto& sw : doc.aSwitches)
        s << sw->aName << sw->aValue;
    if (o.version >= 306) {
        patch(uint32_t(cacheAt), uint32_t(s.Tell()));
        s << uint16_t(doc.aDocumentCache.Count());
        // Stored in reading order, so that reading gives the same list back.
        for (size_t i = doc.aDocumentCache.Count(); i-- > 0;)
            s << rel(doc.aDocumentCache.GetObject(i)->aURL);
    }
    // The URL index is the topic ids in the order of the table's URL index. reverseIndex stores
    // them backwards, which the reader has to notice and rebuild.
    if (o.version >= 309 && o.urlIndex) {
        patch(uint32_t(urlIndexAt), uint32_t(s.Tell()));
        auto ids = t.GetURLIndex()->Values();
        if (o.reverseIndex)
            std::reverse(ids.begin(), ids.end());
        for (uint32_t id : ids)
            s << id;
    }
    return s.TakeBytes();
}

class CompiledForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own home and folder. The configuration-form sample is read first, and
        // every compiled fixture is written from it.
        test::ResetHelpEnvironment(m_home.Path());
        test::CopySample(m_dir.Path());
        ASSERT_EQ(m_source.ReadHeader(String(m_dir / "sample.hcf"), false), 0);
    }
    // Writes the sample in compiled form as `name` and opens it.
    int open(HelpDocInfo& doc, const std::string& name, const WriteOptions& o)
    {
        const auto bytes = writeCompiled(m_source, o);
        test::WriteFile(m_dir / name, std::string(bytes.begin(), bytes.end()));
        return doc.ReadHeader(String(m_dir / name), false);
    }

    TempDir m_home;
    TempDir m_dir;
    HelpDocInfo m_source;
};

TEST_F(CompiledForm, OpensToTheSameContent)
{
    HelpDocInfo doc;
    ASSERT_EQ(open(doc, "sample.qkh", {}), 0);
    EXPECT_EQ(doc.aTitle, m_source.aTitle);
    EXPECT_EQ(doc.aCopyright, "© Example Authors");
    EXPECT_EQ(doc.nLanguage, 1031);
    EXPECT_EQ(doc.nHelpTreeMode, 1u);
    EXPECT_TRUE(doc.HasFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH));
    EXPECT_EQ(doc.pReader->GetVersionNumber(), 7);
    EXPECT_EQ(doc.pReader->GetDate(), 20240131u);
    EXPECT_TRUE(doc.pReader->IsUpgradable());
    ASSERT_NE(doc.pMainTopic, nullptr);
    EXPECT_EQ(doc.pMainTopic->nId, 100u);

    ASSERT_EQ(doc.pTopicTable->Count(), m_source.pTopicTable->Count());
    // Before any title is asked for, the reader still holds the position of the title section.
    EXPECT_NE(doc.pReader->GetTitlesOffset(), 0u); // titles wait until needed
    for (const auto& [id, topic] : m_source.pTopicTable->Entries()) {
        Topic* got = doc.pTopicTable->Get(id);
        ASSERT_NE(got, nullptr) << id;
        EXPECT_EQ(got->aURL, topic->aURL);
        EXPECT_EQ(doc.GetTitle(got), m_source.GetTitle(topic)) << id;
    }
    // Asking for every title has loaded the section, so no position is pending any more.
    EXPECT_EQ(doc.pReader->GetTitlesOffset(), 0u);
    EXPECT_EQ(doc.pTopicTable->GetURLIndex()->Values(),
              m_source.pTopicTable->GetURLIndex()->Values());

    HelpKeywordList* kw = doc.GetKeywordList();
    HelpKeywordList* want = m_source.GetKeywordList();
    ASSERT_NE(kw, nullptr);
    ASSERT_EQ(kw->Count(), want->Count());
    for (size_t i = 0; i < kw->Count(); ++i) {
        EXPECT_EQ((*kw)[i].aText, (*want)[i].aText);
        EXPECT_EQ((*kw)[i].aIds, (*want)[i].aIds);
    }
    ASSERT_EQ(doc.aSwitches.size(), m_source.aSwitches.size());
    for (size_t i = 0; i < doc.aSwitches.size(); ++i) {
        EXPECT_EQ(doc.aSwitches[i]->aName, m_source.aSwitches[i]->aName);
        EXPECT_EQ(doc.aSwitches[i]->aValue, m_source.aSwitches[i]->aValue);
    }
    ASSERT_EQ(doc.aDocumentCache.Count(), m_source.aDocumentCache.Count());
    for (size_t i = 0; i < doc.aDocumentCache.Count(); ++i)
        EXPECT_EQ(doc.aDocumentCache.GetObject(i)->aURL,
                  m_source.aDocumentCache.GetObject(i)->aURL);
    EXPECT_EQ(doc.aTopicCache.GetCapacity(), 10);

    // A second scan reads nothing: the keyword list object stays the same.
    doc.pReader->ScanKeywords(&doc);
    EXPECT_EQ(doc.GetKeywordList(), kw);
}

TEST_F(CompiledForm, IndexIsBuiltWhenMissingOrWrong)
{
    const auto& want = m_source.pTopicTable->GetURLIndex()->Values();
    // The first set stores no URL index and uses the upper-case magic; the second stores the index
    // reversed. Both must yield the source's index.
    for (WriteOptions o :
         {WriteOptions{309, false, false, true}, WriteOptions{309, true, true, false}}) {
        HelpDocInfo doc;
        ASSERT_EQ(open(doc, "index.qkh", o), 0);
        EXPECT_EQ(doc.pTopicTable->GetURLIndex()->Values(), want);
        // Lookups by URL find the listed topics instead of making new ones.
        EXPECT_EQ(doc.pTopicTable->FindURLTopic(doc.pTopicTable->Get(300)->aURL), 300u);
    }
}

TEST_F(CompiledForm, Version301ReadsWithDefaults)
{
    HelpDocInfo doc;
    ASSERT_EQ(open(doc, "old.qkh", {301}), 0);
    EXPECT_EQ(doc.nHelpTreeMode, 0u);
    EXPECT_EQ(doc.pReader->GetDate(), 0u);
    EXPECT_EQ(doc.pReader->GetVersionNumber(), 0);
    EXPECT_FALSE(doc.pReader->IsUpgradable());
    EXPECT_EQ(doc.nLanguage, HelpDocInfo::LANGUAGE_UNSET);
    EXPECT_EQ(doc.aDocumentCache.Count(), 0u);
    EXPECT_FALSE(doc.HasFlag(HelpDocInfo::FLAG_DYNAMIC_PROGRAM_SWITCH));
    // Version 301 stores no URL index, yet the index is valid after reading, so the reader has
    // built it.
    EXPECT_TRUE(doc.pTopicTable->IsURLIndexValid());
    EXPECT_EQ(doc.pTopicTable->Count(), m_source.pTopicTable->Count());
}

TEST_F(CompiledForm, HeaderOnlyKeepsTitleOut)
{
    HelpDocInfo doc;
    const auto bytes = writeCompiled(m_source, {});
    test::WriteFile(m_dir / "h.qkh", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(doc.ReadHeader(String(m_dir / "h.qkh"), true), 0);
    EXPECT_EQ(doc.pReader->GetVersionNumber(), 7);
    EXPECT_TRUE(doc.aTitle.empty());
    EXPECT_EQ(doc.pTopicTable, nullptr);
    EXPECT_EQ(doc.pArchive, nullptr);
}

// Damage anywhere answers "not a help file", never a crash or a huge
// allocation (the tests run under AddressSanitizer).
TEST_F(CompiledForm, DamagedFilesAreNotHelpFiles)
{
    const auto good = writeCompiled(m_source, {});
    // Reads a little-endian u32 from the good image, as the writer stored the section positions.
    auto u32at = [&](size_t at) {
        return uint32_t(good[at] | good[at + 1] << 8 | good[at + 2] << 16 | good[at + 3] << 24);
    };
    // This is the topic section's position, taken from offset 10, where writeCompiled patched it.
    const uint32_t topicsAt = u32at(10);
    // Copies the good image and overwrites bytes from `at`, keeping its length.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        auto b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case changes the good image one way: a header cut to 40 bytes, a topic position of
    // 0x7FFFFFFF, a topic count of 0xFFFFFFFF, two 0xFF bytes at the title length, or a file
    // ending nine bytes into the topic section.
    const Case cases[] = {
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"topics offset past the end", with(10, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"topic count past the end", with(topicsAt, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"title length past the end", with(34, {0xFF, 0xFF})},
        {"file cut inside the topics",
         std::vector<uint8_t>(good.begin(), good.begin() + topicsAt + 9)},
    };
    for (const Case& c : cases) {
        test::WriteFile(m_dir / "bad.qkh", std::string(c.bytes.begin(), c.bytes.end()));
        HelpDocInfo doc;
        // Damage must come back as code 2 from the header read, and the fuzz entry point must
        // refuse the same bytes.
        EXPECT_EQ(doc.ReadHeader(String(m_dir / "bad.qkh"), false), 2) << c.what;
        EXPECT_FALSE(HelpFileFuzzOne(c.bytes.data(), c.bytes.size())) << c.what;
    }
    // A damaged lazy section gives no keywords, nothing worse.
    const uint32_t keywordsAt = u32at(22);
    // This puts a keyword count of 0xFFFF at the keyword section. The header still reads, since
    // keywords are read only when asked for, and asking then gives no list.
    auto b = with(keywordsAt, {0xFF, 0xFF});
    test::WriteFile(m_dir / "kw.qkh", std::string(b.begin(), b.end()));
    HelpDocInfo doc;
    ASSERT_EQ(doc.ReadHeader(String(m_dir / "kw.qkh"), false), 0);
    EXPECT_EQ(doc.GetKeywordList(), nullptr);
}

// Only regular files are help files, pages or word indexes: a FIFO named
// as one is refused at once instead of stalling the reader in open().
TEST_F(CompiledForm, FifoNamedAsHelpFileOrPageIsRefusedWithoutWaiting)
{
    const std::string fifo = m_dir / "pipe.qkh";
    // A FIFO opened for reading blocks until a writer appears, so a reader that accepted
    // non-regular files would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto refusedAtOnce = [&](const char* what, auto read) {
        // The read runs on its own thread, so a hang shows as a timeout after five seconds instead
        // of stopping the whole run.
        auto result = std::async(std::launch::async, read);
        if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // Free the reader stuck in open() before failing.
            const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << what << " waits on the FIFO";
            result.wait();
            ::close(unblock);
            return;
        }
        EXPECT_TRUE(result.get()) << what;
    };
    refusedAtOnce("help file", [&] {
        HelpDocInfo doc;
        return doc.ReadHeader(String(fifo), false) == HelpDocReader::READ_CANNOT_OPEN;
    });
    // A page URL naming the FIFO must give no stream either.
    refusedAtOnce("page", [&] { return CreateRemoteStream(String("file://" + fifo)) == nullptr; });
    // A directory is no help file either; a regular one still opens.
    HelpDocInfo folder;
    // A directory path also answers READ_CANNOT_OPEN while the sample beside it still opens, so
    // the refusal depends on the file type.
    EXPECT_EQ(folder.ReadHeader(String(m_dir.Path()), false), HelpDocReader::READ_CANNOT_OPEN);
    HelpDocInfo sample;
    EXPECT_EQ(sample.ReadHeader(String(m_dir / "sample.hcf"), false), 0);
}

} // namespace
} // namespace qk
