// Bookmarks and annotations in the help user storage "<name>-<key>.cfg",
// checked across reopen and with python3-olefile as an outside reader; help
// files of one name in two folders keep apart, an older unkeyed file is read.
#include "help/tests/HelpTestUtil.h"

#include "help/HelpDocInfo.h"
#include "help/HelpUserStorage.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

using test::TempDir;

class UserStorage : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetHelpEnvironment(m_home.Path());
        test::CopySample(m_dir.Path());
    }
    std::unique_ptr<HelpDocInfo> openDoc()
    {
        auto doc = std::make_unique<HelpDocInfo>();
        EXPECT_EQ(doc->ReadHeader(String(m_dir / "sample.hcf"), false), 0);
        doc->ReadBookmarks();
        doc->ReadAnnotations();
        return doc;
    }
    // The sample's storage.
    std::string cfg() { return openDoc()->GetConfigName(); }
    // The streams of the storage as olefile sees them: "name size" lines.
    std::string oleListing()
    {
        const test::ProgramResult run =
            test::RunProgram({"/usr/bin/python3", "-c",
                              "import olefile,sys\n"
                              "f=olefile.OleFileIO(sys.argv[1])\n"
                              "for e in sorted(f.listdir()):\n"
                              "  d=f.openstream(e).read()\n"
                              "  print('/'.join(e), len(d), int.from_bytes(d[0:4],'little'), "
                              "int.from_bytes(d[4:6],'little'))\n",
                              cfg()});
        EXPECT_EQ(run.exitCode, 0) << run.error;
        return run.output;
    }

    TempDir m_home;
    TempDir m_dir;
};

TEST_F(UserStorage, PersistAcrossReopenAndOlefileSeesBothStreams)
{
    {
        auto doc = openDoc();
        EXPECT_EQ(doc->aBookmarks.Count(), 0u);
        doc->aBookmarks.Insert(std::make_unique<Bookmark>(String("Grüße"), 100, 3, String("")));
        doc->aBookmarks.Insert(std::make_unique<Bookmark>(String("grüße"), 0, 0,
                                                          String(doc->aFolderURL + "extra.htm")));
        // Annotations are stored in ascending id order whatever order they came in.
        doc->aAnnotations.Insert(300, std::make_unique<Annotation>(String("line 1\nline 2"), 300));
        doc->aAnnotations.Insert(100, std::make_unique<Annotation>(String("Notiz: Ränder"), 100));
        EXPECT_TRUE(doc->SaveBookmarks());
        EXPECT_TRUE(doc->WriteAnnotations());
    }
    auto doc = openDoc();
    ASSERT_EQ(doc->aBookmarks.Count(), 2u);
    EXPECT_EQ(doc->aBookmarks.GetObject(0)->aTitle, "Grüße");
    EXPECT_EQ(doc->aBookmarks.GetObject(0)->nTopicId, 100u);
    EXPECT_EQ(doc->aBookmarks.GetObject(0)->nPos, 3u);
    EXPECT_EQ(doc->aBookmarks.GetObject(1)->aURL, doc->aFolderURL + "extra.htm");
    EXPECT_EQ(doc->aBookmarks.Find(String("grüße")), doc->aBookmarks.GetObject(1)); // case matters
    ASSERT_EQ(doc->aAnnotations.Count(), 2u);
    EXPECT_EQ(doc->aAnnotations.Get(100)->aText, "Notiz: Ränder");
    EXPECT_EQ(doc->aAnnotations.Get(300)->aText, "line 1\nline 2");

    // Reading again does not list the bookmarks twice.
    doc->ReadBookmarks();
    EXPECT_EQ(doc->aBookmarks.Count(), 2u);

    // olefile: both streams with count and version; cp1252 text ("Grüße" is
    // 5 bytes), annotation records by ascending id (100 first).
    const std::string listing = oleListing();
    EXPECT_NE(listing.find("Help-Annotations 44 2 500"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Help-Bookmarks"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" 2 600"), std::string::npos) << listing;
    QkStorage storage(String(cfg()), STREAM_STD_READ);
    auto s = storage.OpenStream(String("Help-Annotations"), STREAM_STD_READ);
    uint32_t count = 0, firstId = 0;
    uint16_t version = 0;
    String text;
    *s >> count >> version >> text >> firstId;
    EXPECT_EQ(firstId, 100u);
}

TEST_F(UserStorage, FewerBookmarksReplaceTheStreamAndNoneRemoveIt)
{
    {
        auto doc = openDoc();
        for (int i = 0; i < 5; ++i)
            doc->aBookmarks.Insert(std::make_unique<Bookmark>(
                String("A long bookmark title " + std::to_string(i)), 100, 0, String()));
        ASSERT_TRUE(doc->SaveBookmarks());
        while (doc->aBookmarks.Count() > 2)
            doc->aBookmarks.Remove(0);
        ASSERT_TRUE(doc->SaveBookmarks());
    }
    {
        auto doc = openDoc();
        ASSERT_EQ(doc->aBookmarks.Count(), 2u);
        EXPECT_EQ(doc->aBookmarks.GetObject(0)->aTitle, "A long bookmark title 3");
        // Exactly two records: no stale tail of the five written before.
        const std::string listing = oleListing();
        EXPECT_NE(listing.find("Help-Bookmarks " + std::to_string(6 + 2 * (2 + 23 + 4 + 4 + 2)) +
                               " 2 600"),
                  std::string::npos)
            << listing;
        doc->aBookmarks.Clear();
        ASSERT_TRUE(doc->SaveBookmarks());
    }
    EXPECT_EQ(oleListing().find("Help-Bookmarks"), std::string::npos);
    EXPECT_EQ(openDoc()->aBookmarks.Count(), 0u);
}

TEST_F(UserStorage, DamagedStreamsKeepWhatReadsCleanly)
{
    {
        QkStorage storage(String(cfg()), STREAM_READWRITE | STREAM_SHARE_DENYALL);
        auto s = storage.OpenStream(String("Help-Bookmarks"), STREAM_WRITE);
        // Count claims a million records; one whole record, then a cut one.
        *s << uint32_t(1000000) << uint16_t(600) << String("One") << uint32_t(1) << uint32_t(0)
           << String("");
        *s << uint16_t(40) << String("x");
        s.Clear();
        ASSERT_TRUE(storage.Commit());
    }
    auto doc = openDoc();
    ASSERT_EQ(doc->aBookmarks.Count(), 1u);
    EXPECT_EQ(doc->aBookmarks.GetObject(0)->aTitle, "One");
    EXPECT_EQ(doc->aAnnotations.Count(), 0u);
}

TEST_F(UserStorage, MissingConfigFolderIsMade)
{
    test::WriteFile(m_home / "zorpa.ini",
                    "[Directories-UNIX]\nConfig-Dir=" + (m_home / "conf") + "\n");
    auto doc = openDoc();
    EXPECT_EQ(doc->GetLegacyConfigName(), m_home / "conf/help/sample.cfg");
    EXPECT_EQ(doc->GetConfigName().rfind(m_home / "conf/help/sample-", 0), 0u);
    doc->aBookmarks.Insert(std::make_unique<Bookmark>(String("x"), 1, 0, String()));
    EXPECT_TRUE(doc->SaveBookmarks());
    EXPECT_TRUE(QkStorage::IsStorageFile(doc->GetConfigName()));
}

TEST_F(UserStorage, SameNameInTwoFoldersKeepsApartAndOldFilesAreRead)
{
    TempDir other;
    test::CopySample(other.Path());
    auto first = openDoc();
    auto second = std::make_unique<HelpDocInfo>();
    ASSERT_EQ(second->ReadHeader(String(other / "sample.hcf"), false), 0);
    EXPECT_NE(first->GetConfigName(), second->GetConfigName());
    EXPECT_EQ(first->GetLegacyConfigName(), second->GetLegacyConfigName());
    first->aBookmarks.Insert(std::make_unique<Bookmark>(String("first"), 100, 0, String()));
    ASSERT_TRUE(first->SaveBookmarks());
    second->ReadBookmarks();
    EXPECT_EQ(second->aBookmarks.Count(), 0u);

    // A file of the old name is read while the new one is missing; the
    // next save writes the new one and leaves the old file alone.
    ASSERT_EQ(std::rename(first->GetConfigName().c_str(), first->GetLegacyConfigName().c_str()), 0);
    second->ReadBookmarks();
    ASSERT_EQ(second->aBookmarks.Count(), 1u);
    EXPECT_EQ(second->aBookmarks.GetObject(0)->aTitle, "first");
    ASSERT_TRUE(second->SaveBookmarks());
    EXPECT_TRUE(QkStorage::IsStorageFile(second->GetConfigName()));
    EXPECT_TRUE(QkStorage::IsStorageFile(second->GetLegacyConfigName()));
}

} // namespace
} // namespace qk
