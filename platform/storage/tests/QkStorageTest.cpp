// Compound storage: trees, open modes, names, transactions and class
// information, all inside one process.
#include "platform/storage/QkStorage.h"
#include "StorageTestUtil.h"
#include "platform/storage/QkStorageStream.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qk {
namespace {

using test::TempDir;

// The trailing hex values are the same modes that later cases spell out as raw numbers, so 0x807
// in a case table means WRITE.
constexpr uint16_t CREATE = STREAM_READ | STREAM_WRITE | STREAM_SHARE_DENYALL;   // 0x803
constexpr uint16_t WRITE = CREATE | STREAM_NOCREATE;                             // 0x807
constexpr uint16_t WRITE_TRUNC = CREATE | STREAM_TRUNC;                          // 0x80B
constexpr uint16_t READ = STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE; // 0x105
constexpr uint16_t READ_SHARED = STREAM_READ | STREAM_SHARE_DENYNONE;            // 0x101

// This is the same id that the text "{91B54A60-C097-11D0-AA75-00A0248AA7BC}" parses to, as the
// QkGlobalName test checks.
const QkGlobalName DOC_CLASS(0x91B54A60, 0xC097, 0x11D0, 0xAA, 0x75, 0x00, 0xA0, 0x24, 0x8A, 0xA7,
                             0xBC);

// Seeking to 0 first returns the whole stream, wherever earlier reads or writes left the position.
// The loop ends when Read returns 0.
String readAll(QkStorageStream& s)
{
    String out;
    s.Seek(0);
    char buf[256];
    size_t n;
    while ((n = s.Read(buf, sizeof buf)) > 0)
        out.append(buf, n);
    return out;
}

// The truncating open drops any old bytes of the stream before the text is written. An ASSERT in a
// void helper returns only from the helper, but the failure still counts for the calling test.
void writeText(QkStorage& st, const String& name, const String& text)
{
    auto s = st.OpenStream(name, WRITE_TRUNC);
    s->WriteString(text);
    ASSERT_EQ(s->GetError(), ERRCODE_NONE) << name;
}

// Names come back in FillInfoList order, which the tests compare against the order of the
// directory.
std::vector<String> names(const QkStorage& st)
{
    QkStorageInfoList list;
    st.FillInfoList(list);
    std::vector<String> out;
    for (const auto& i : list)
        out.push_back(i.aName);
    return out;
}

TEST(QkStorage, NestedTreeRoundTrip)
{
    TempDir dir;
    const String file = dir.File("doc.zdb");
    {
        // The root is transacted, so nothing reaches the file before the Commit at the end of the
        // block.
        QkStorage root(file, CREATE, STORAGE_TRANSACTED);
        ASSERT_EQ(root.GetError(), ERRCODE_NONE);
        auto table = root.OpenStorage("Table", CREATE);
        auto col = table->OpenStorage("197", CREATE);
        auto content = col->OpenStream("Content", CREATE);
        *content << uint32_t(42) << String("Grüße");
        auto big = root.OpenStream("Big", CREATE); // past the small-stream limit
        const std::string blob(10000, 'x');
        big->Write(blob.data(), blob.size());
        // The empty storage must also survive the round trip, which the read-back checks later.
        table->OpenStorage("Empty", CREATE);
        ASSERT_EQ(content->GetError(), ERRCODE_NONE);
        ASSERT_TRUE(root.Commit());
    }
    QkStorage root(file, READ);
    ASSERT_EQ(root.GetError(), ERRCODE_NONE);
    // These lookups use a different case from the stored names: "table" finds "Table" and "BIG"
    // finds "Big".
    EXPECT_TRUE(root.IsStorage("table"));
    EXPECT_TRUE(root.IsStream("BIG"));
    // A storage's name does not count as a stream.
    EXPECT_FALSE(root.IsStream("Table"));
    auto table = root.OpenStorage("Table", READ);
    EXPECT_TRUE(table->IsStorage("Empty"));
    auto content = table->OpenStorage("197", READ)->OpenStream("Content", READ);
    uint32_t n = 0;
    String s;
    *content >> n >> s;
    EXPECT_EQ(content->GetError(), ERRCODE_NONE);
    EXPECT_EQ(n, 42u);
    EXPECT_EQ(s, "Grüße");
    EXPECT_EQ(readAll(*root.OpenStream("Big", READ)), std::string(10000, 'x'));
}

// For every failing root open, the error must come from the constructor, Commit must return false
// and no element can be created. The existing file must stay byte for byte the same, and the
// missing one must not appear.
TEST(QkStorage, RootOpenErrors)
{
    TempDir dir;
    const String existing = dir.File("a.zdb");
    {
        QkStorage root(existing, CREATE);
    }
    const auto before = test::ReadFile(existing);

    struct Case {
        const char* what;
        String file;
        uint16_t mode, storageMode;
        ErrCode expected;
    } cases[] = {
        {"create over an existing file", existing, 0x103, 6, ERRCODE_IO_ALREADYEXISTS},
        {"missing file, no-create", dir.File("b.zdb"), WRITE, 4, ERRCODE_IO_NOTEXISTS},
        {"missing file, read only", dir.File("b.zdb"), READ_SHARED, 0, ERRCODE_IO_NOTEXISTS},
        {"missing folder", dir.File("none/b.zdb"), READ, 0, ERRCODE_IO_NOTEXISTSPATH},
        {"folder instead of file", dir.Path(), READ, 0, ERRCODE_IO_ACCESSDENIED},
        {"empty name", String(), READ, 0, ERRCODE_IO_NOTEXISTS},
    };
    for (const auto& c : cases) {
        // Each case builds a fresh root, so no error carries over from one case to the next.
        QkStorage root(c.file, c.mode, c.storageMode);
        EXPECT_EQ(root.GetError(), c.expected) << c.what;
        EXPECT_FALSE(root.Commit()) << c.what;
        EXPECT_NE(root.OpenStream("x", CREATE)->GetError(), ERRCODE_NONE) << c.what;
    }
    EXPECT_EQ(test::ReadFile(existing), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.zdb")));
}

TEST(QkStorage, ElementOpenModes)
{
    TempDir dir;
    const String file = dir.File("m.zdb");
    {
        QkStorage root(file, CREATE);
        root.OpenStorage("Query", CREATE);
        writeText(root, "Dir", "abc");
    }
    // The root is transacted and is never committed, so elements that the cases create exist only
    // in this transaction.
    QkStorage root(file, WRITE, STORAGE_TRANSACTED);
    struct Case {
        const char* what;
        bool storage;
        String name;
        uint16_t mode, storageMode;
        ErrCode expected;
    } cases[] = {
        {"storage fail-if-present", true, "query", 0x803, 2, ERRCODE_IO_ALREADYEXISTS},
        {"storage of a stream's name", true, "Dir", 0x803, 0, ERRCODE_IO_ALREADYEXISTS},
        {"storage of a stream's name, reading", true, "Dir", 0x101, 0, ERRCODE_IO_NOTEXISTS},
        {"missing storage, reading", true, "Form", 0x101, 0, ERRCODE_IO_NOTEXISTS},
        {"missing stream, no-create", false, "Format", 0x807, 0, ERRCODE_IO_NOTEXISTS},
        {"missing stream, reading", false, "Format", 0x105, 0, ERRCODE_IO_NOTEXISTS},
        {"stream of a storage's name", false, "Query", 0x803, 0, ERRCODE_IO_ALREADYEXISTS},
        {"32 units", false, String(32, 'n'), 0x803, 0, ERRCODE_IO_CANTCREATE},
        {"16 surrogate pairs", false, "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", 0x803, 0, ERRCODE_IO_CANTCREATE},
        {"slash", false, "a/b", 0x803, 0, ERRCODE_IO_CANTCREATE},
        {"reserved", false,
         "\x01"
         "compobj",
         0x803, 0, ERRCODE_IO_CANTCREATE},
        {"invalid UTF-8", false, "a\xFF", 0x803, 0, ERRCODE_IO_CANTCREATE},
        {"31 units", false, String(31, 'n'), 0x803, 0, ERRCODE_NONE},
        {"31 non-ASCII units", true, "éééééééééééééééééééééééééééééé", 0x803, 0, ERRCODE_NONE},
        {"fail-if-present, new", true, "Report", 0x802, 2, ERRCODE_NONE},
    };
    // The error is read from the returned element, never from the root, which the check after the
    // loop relies on.
    for (const auto& c : cases) {
        const ErrCode got = c.storage ? root.OpenStorage(c.name, c.mode, c.storageMode)->GetError()
                                      : root.OpenStream(c.name, c.mode)->GetError();
        EXPECT_EQ(got, c.expected) << c.what;
    }
    EXPECT_EQ(root.GetError(), ERRCODE_NONE) << "element errors stay on the element";
}

TEST(QkStorage, ReadOnlyRootRefusesChanges)
{
    TempDir dir;
    const String file = dir.File("r.zdb");
    {
        QkStorage root(file, CREATE);
        writeText(root, "Connection", "DSN=x");
    }
    const auto before = test::ReadFile(file);
    {
        QkStorage root(file, READ);
        // On a read-only root, opening with CREATE fails with access denied instead of creating
        // anything.
        EXPECT_EQ(root.OpenStream("New", CREATE)->GetError(), ERRCODE_IO_ACCESSDENIED);
        auto s = root.OpenStream("Connection", READ);
        // A write on a read-only stream stores no bytes, returns 0 and leaves the error on the
        // stream.
        EXPECT_EQ(s->Write("x", 1), 0u);
        EXPECT_EQ(s->GetError(), ERRCODE_IO_ACCESSDENIED);
        EXPECT_FALSE(root.Remove("Connection"));
        // Unlike a failed element open, a failed Remove sets the error on the root itself.
        EXPECT_EQ(root.GetError(), ERRCODE_IO_ACCESSDENIED);
        // Without this reset, the access-denied error would still be there when GetError is
        // checked after Commit.
        root.ResetError();
        // Revert is called on read-only roots that never were transacted.
        EXPECT_TRUE(root.Revert());
        // Commit on a read-only root with nothing changed succeeds and leaves the file as it was.
        EXPECT_TRUE(root.Commit());
        EXPECT_EQ(root.GetError(), ERRCODE_NONE);
        // The stream opened earlier still reads after Revert and Commit.
        EXPECT_EQ(readAll(*s), "DSN=x");
    }
    EXPECT_EQ(test::ReadFile(file), before);
}

TEST(QkStorage, NamesCompareWithoutCaseAndListInDirectoryOrder)
{
    TempDir dir;
    const String file = dir.File("n.zdb");
    {
        QkStorage root(file, CREATE, STORAGE_TRANSACTED);
        root.SetClass(DOC_CLASS, 0, "Marvek");
        for (const char* n : {"Report", "Dir", "b", "A", "Connection", "Table"})
            writeText(root, n, n);
        // The listing is neither insertion order nor plain alphabetical. Shorter names come first,
        // so the 1-unit "A" and "b" precede the 3-unit "Dir" and the 5-unit "Table", and names of
        // equal length compare without case.
        EXPECT_EQ(names(root),
                  (std::vector<String>{"A", "b", "Dir", "Table", "Report", "Connection"}));
        EXPECT_EQ(readAll(*root.OpenStream("dIR", READ)), "Dir");
        // Opening with CREATE under another case returns the existing stream, which keeps its
        // stored name.
        EXPECT_EQ(root.OpenStream("TABLE", CREATE)->GetName(), "Table");

        // The rename fails because "b" already exists when case is ignored.
        EXPECT_FALSE(root.Rename("A", "B"));
        EXPECT_EQ(root.GetError(), ERRCODE_IO_ALREADYEXISTS);
        root.ResetError();
        EXPECT_FALSE(root.Rename("Nope", "C"));
        EXPECT_EQ(root.GetError(), ERRCODE_IO_NOTEXISTS);
        root.ResetError();
        // A 40-unit name is past the length limit.
        EXPECT_FALSE(root.Rename("A", String(40, 'z')));
        EXPECT_EQ(root.GetError(), ERRCODE_IO_CANTCREATE);
        root.ResetError();
        EXPECT_TRUE(root.Rename("b", "B2"));
        EXPECT_TRUE(root.Rename("table", "TABLE")); // a change of case only
        // The second Remove of the same name fails, and the reset clears its error before the
        // Commit.
        EXPECT_TRUE(root.Remove("a"));
        EXPECT_FALSE(root.Remove("a"));
        root.ResetError();
        ASSERT_TRUE(root.Commit());
    }
    QkStorage again(file, READ);
    ASSERT_EQ(again.GetError(), ERRCODE_NONE);
    // "B2" has 2 units, so it now sorts ahead of "Dir". The rename to "TABLE" kept the new case.
    EXPECT_EQ(names(again), (std::vector<String>{"B2", "Dir", "TABLE", "Report", "Connection"}));
    EXPECT_EQ(readAll(*again.OpenStream("b2", READ)), "b");
}

TEST(QkStorage, ClassInformationIsKeptAndHidden)
{
    TempDir dir;
    const String file = dir.File("c.zdb");
    {
        QkStorage root(file, 0x103, 6);
        ASSERT_EQ(root.GetError(), ERRCODE_NONE);
        root.SetClass(DOC_CLASS, 0, "Marvek");
        auto sub = root.OpenStorage("Sub", CREATE);
        sub->SetClass(QkGlobalName(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11), 0x1234, "Ünïcode Typ ✓");
        writeText(root, "Dir", "");
        EXPECT_TRUE(root.Commit());
    }
    QkStorage root(file, READ);
    EXPECT_EQ(root.GetClassName(), DOC_CLASS);
    EXPECT_EQ(root.GetClassName().ToString(), "{91B54A60-C097-11D0-AA75-00A0248AA7BC}");
    EXPECT_EQ(root.GetUserName(), "Marvek");
    EXPECT_EQ(root.GetFormat(), 0u);
    // The class information is not listed as an element, and IsContained does not report the
    // reserved stream name.
    EXPECT_EQ(names(root), (std::vector<String>{"Dir", "Sub"}));
    EXPECT_FALSE(root.IsContained("\x01"
                                  "CompObj"));
    auto sub = root.OpenStorage("Sub", READ);
    EXPECT_EQ(sub->GetClassName(), QkGlobalName(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    EXPECT_EQ(sub->GetFormat(), 0x1234u);
    EXPECT_EQ(sub->GetUserName(), "Ünïcode Typ ✓");
    // The format version belongs to the open root and every storage below it.
    root.SetVersion(3580);
    // The sub-storage reads the version that was set on the root after the sub-storage was opened.
    EXPECT_EQ(sub->GetVersion(), 3580);
}

TEST(QkStorage, TransactedRootCommitsAllOrNothing)
{
    TempDir dir;
    const String file = dir.File("t.zdb");
    {
        QkStorage root(file, 0x103, 6);
        writeText(root, "Connection", "old");
        ASSERT_TRUE(root.Commit());
    }
    const auto committed = test::ReadFile(file);
    {
        // Changes dropped when the last handle goes without a commit, even
        // when a sub-element outlives the root handle.
        auto root = std::make_unique<QkStorage>(file, WRITE, STORAGE_TRANSACTED);
        auto query = root->OpenStorage("Query", CREATE);
        // The root handle goes away first while the sub-storage handle stays alive.
        root.reset();
        writeText(*query, "SQL", "select");
        EXPECT_TRUE(query->Commit()); // part of the root's transaction only
    }
    // The file still holds only what the first commit wrote.
    EXPECT_EQ(test::ReadFile(file), committed);
    {
        QkStorage root(file, WRITE, STORAGE_TRANSACTED);
        writeText(root, "Connection", "new");
        auto query = root.OpenStorage("Query", CREATE);
        auto sql = query->OpenStream("SQL", CREATE);
        // Revert drops both the new "Connection" text and the newly created storage.
        EXPECT_TRUE(root.Revert());
        EXPECT_EQ(readAll(*root.OpenStream("Connection", READ)), "old");
        EXPECT_FALSE(root.IsContained("Query"));
        // Elements opened in the dropped transaction are gone for good.
        EXPECT_NE(query->OpenStream("x", CREATE)->GetError(), ERRCODE_NONE);
        // A stream from the dropped transaction refuses writes: it stores nothing and sets an
        // error.
        EXPECT_EQ(sql->Write("x", 1), 0u);
        EXPECT_NE(sql->GetError(), ERRCODE_NONE);

        writeText(root, "Connection", "newer");
        // After this Commit, "newer" is what the next Revert returns to.
        EXPECT_TRUE(root.Commit());
        writeText(root, "Connection", "dropped");
        EXPECT_TRUE(root.Revert());
        EXPECT_EQ(readAll(*root.OpenStream("Connection", READ)), "newer");
    }
    QkStorage root(file, READ);
    EXPECT_EQ(readAll(*root.OpenStream("Connection", READ)), "newer");
}

TEST(QkStorage, DirectRootWritesWhenReleased)
{
    TempDir dir;
    const String file = dir.File("help.cfg");
    {
        // With no storage mode given, the root writes its changes when the handle is released at
        // the end of the block, with no Commit.
        QkStorage root(file, 0x803);
        auto s = root.OpenStream("Help-Bookmarks", 0x0A02);
        *s << uint32_t(1) << uint16_t(600);
        EXPECT_TRUE(root.Revert()); // nothing to drop in direct mode
    }
    {
        QkStorage root(file, 0x0105);
        auto s = root.OpenStream("Help-Bookmarks", 0x0105);
        uint32_t count = 0;
        uint16_t version = 0;
        *s >> count >> version;
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(version, 600);
    }
    {
        QkStorage root(file, 0x803);
        // The Remove likewise reaches the file only when this root is released.
        EXPECT_TRUE(root.Remove("Help-Bookmarks"));
    }
    QkStorage root(file, 0x0105);
    EXPECT_EQ(root.OpenStream("Help-Bookmarks", 0x0105)->GetError(), ERRCODE_IO_NOTEXISTS);
}

TEST(QkStorage, TruncatingOpens)
{
    TempDir dir;
    const String file = dir.File("tr.zdb");
    {
        QkStorage root(file, CREATE);
        writeText(root, "Dir", "0123456789");
        root.OpenStorage("Sub", CREATE)->OpenStream("x", CREATE);
    }
    {
        QkStorage root(file, WRITE, STORAGE_TRANSACTED);
        // A truncating open of an existing stream empties it.
        EXPECT_EQ(readAll(*root.OpenStream("Dir", WRITE_TRUNC)), "");
        // A truncating open of an existing storage keeps the storage but removes everything in it,
        // which the empty listing shows.
        EXPECT_EQ(root.OpenStorage("Sub", WRITE_TRUNC)->GetError(), ERRCODE_NONE);
        QkStorageInfoList l;
        root.OpenStorage("Sub", WRITE)->FillInfoList(l);
        EXPECT_TRUE(l.empty());
        // Revert restores the stream and storage, so the next block opens the original contents.
        EXPECT_TRUE(root.Revert());
    }
    {
        // Truncating the root together with no-create empties an existing file, and the Commit
        // makes that empty tree permanent.
        QkStorage root(file, WRITE_TRUNC | STREAM_NOCREATE, STORAGE_TRANSACTED);
        EXPECT_TRUE(names(root).empty());
        EXPECT_TRUE(root.Commit());
    }
    QkStorage root(file, READ);
    EXPECT_TRUE(names(root).empty());
}

TEST(QkStorage, StreamPositionsAndSizes)
{
    TempDir dir;
    QkStorage root(dir.File("s.zdb"), CREATE, STORAGE_TRANSACTED);
    auto a = root.OpenStream("Data", CREATE);
    // A second handle under another case is the same stream, so it sees bytes written through `a`.
    auto b = root.OpenStream("data", READ | STREAM_SHARE_DENYNONE);
    a->WriteString("hello world");
    EXPECT_EQ(a->Seek(100), 11u) << "seeks stop at the end";
    EXPECT_EQ(readAll(*b), "hello world") << "handles share the bytes";
    // Shrinking below the position moves the position back to the new end: 11 becomes 5.
    EXPECT_TRUE(a->SetStreamSize(5));
    EXPECT_EQ(a->Tell(), 5u);
    a->WriteString("!");
    // The write at position 5 turns "hello" into "hello!".
    EXPECT_EQ(readAll(*b), "hello!");
    EXPECT_TRUE(a->SetStreamSize(0));
    uint32_t v = 7;
    *b >> v;
    // Reading past the end gives 0, overwriting the 7, and sets an end-of-file error on the
    // stream.
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(b->GetError(), ERRCODE_IO_EOF);
    QkStorageInfoList list;
    a->WriteString("abc");
    root.FillInfoList(list);
    ASSERT_EQ(list.size(), 1u);
    // The listing reports 3 bytes for the stream that was written again after being emptied.
    EXPECT_EQ(list[0].nSize, 3u);
    EXPECT_FALSE(list[0].bIsStorage);
}

TEST(QkGlobalName, TextAndBytes)
{
    auto id = QkGlobalName::FromString("{91b54a60-c097-11d0-aa75-00a0248aa7bc}");
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, DOC_CLASS);
    // On disk, the first three fields are little-endian and the last eight bytes are kept in
    // order. For example, 91B54A60 is stored as 60 4A B5 91, and C097 as 97 C0.
    const QkGlobalName::Bytes disk{0x60, 0x4A, 0xB5, 0x91, 0x97, 0xC0, 0xD0, 0x11,
                                   0xAA, 0x75, 0x00, 0xA0, 0x24, 0x8A, 0xA7, 0xBC};
    EXPECT_EQ(id->GetBytes(), disk);
    // The braces are optional.
    EXPECT_TRUE(QkGlobalName::FromString("91B54A60-C097-11D0-AA75-00A0248AA7BC"));
    // Each of these fails to parse: the empty string, a last group one digit short, a "+" in place
    // of a separator, and a non-hex digit.
    for (const char* bad :
         {"", "{91B54A60-C097-11D0-AA75-00A0248AA7B}", "{91B54A60+C097-11D0-AA75-00A0248AA7BC}",
          "{91B54A60-C097-11D0-AA75-00A0248AA7BG}"})
        EXPECT_FALSE(QkGlobalName::FromString(bad)) << bad;
    // A default-constructed name is null.
    EXPECT_TRUE(QkGlobalName().IsNull());
}

} // namespace
} // namespace qk
