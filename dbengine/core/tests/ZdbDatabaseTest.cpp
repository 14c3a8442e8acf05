// Database documents on real files: create, open, catalog, stored queries,
// forms and reports, read back by us and by an independent compound-file
// reader, and the share modes against a second process.
#include "MemDriver.h"

#include "dbengine/core/ZdbDatabase.h"
#include "dbengine/core/ZdbDatabaseImpl.h"
#include "dbengine/core/ZdbQuery.h"
#include "dbengine/core/ZdbStorage.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace qk;
using namespace qk::test;

namespace {

// A scratch folder, an environment with the in-memory driver under TYP=MEM
// whose connections list `tables`.
struct DocFixture : ::testing::Test {
    ZdbEnvironmentRef env;
    std::vector<String> tables{"t", "u"};
    const TempDir tmp{"zdbdoc"};
    const String dir = tmp.Path();

    void SetUp() override
    {
        env->RegisterDriver("MEM", [this](const String& connect, const ZdbDatabaseImpl*) {
            auto* c = new MemConnection(connect);
            c->m_tables = tables;
            return c;
        });
    }
    String File(const char* name) const { return tmp.File(name); }

    // A document with tables t and u, query Q1, form Invoice and report
    // Sales, all committed.
    String MakeDocument()
    {
        const String file = File("demo.zdb");
        EXPECT_TRUE(env->CreateDatabase(file, "Demo", "TYP=MEM;DSN=/data"));
        ZdbDatabase* db = env->OpenDatabase(file);
        EXPECT_NE(db, nullptr);
        if (!db)
            return file;
        ZdbQuery* q = db->CreateQuery();
        EXPECT_TRUE(q->Create("Q1", "SELECT * FROM t", 7));
        q->Delete();
        for (DBObject kind : {DBOBJECT_FORM, DBOBJECT_REPORT}) {
            ZdbStorage* st = db->OpenStorage(kind, false);
            EXPECT_NE(st, nullptr);
            auto s = db->OpenStream(*st, kind == DBOBJECT_FORM ? "Invoice" : "Sales", 0x803);
            EXPECT_TRUE(static_cast<bool>(s));
            s->WriteString(kind == DBOBJECT_FORM ? "form bytes" : "report bytes");
            s.Clear();
            EXPECT_TRUE(db->ReleaseStorage(kind, true));
        }
        db->ReleaseReference();
        return file;
    }
};

std::vector<String> Names(ZdbDatabase& db, bool (ZdbDatabase::*next)(String&, bool))
{
    std::vector<String> out;
    String n;
    for (bool more = (db.*next)(n, true); more; more = (db.*next)(n, false))
        out.push_back(n);
    return out;
}

} // namespace

TEST_F(DocFixture, CreatedDocumentReadsBack)
{
    const String file = MakeDocument();
    EXPECT_EQ(env->Databases().size(), 0u); // the last reference went

    ZdbDatabase* db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr) << env->aStatus.aMessage;
    EXPECT_EQ(db->Title(), "Demo");
    EXPECT_EQ(db->ConnectStr(), "TYP=MEM;DSN=/data");
    EXPECT_FALSE(db->IsReadOnly());
    EXPECT_EQ(Names(*db, &ZdbDatabase::GetTableName), (std::vector<String>{"t", "u"}));
    EXPECT_EQ(Names(*db, &ZdbDatabase::GetQueryName), (std::vector<String>{"Q1"}));
    EXPECT_EQ(Names(*db, &ZdbDatabase::GetFormName), (std::vector<String>{"Invoice"}));
    EXPECT_EQ(Names(*db, &ZdbDatabase::GetReportName), (std::vector<String>{"Sales"}));

    ZdbQuery* q = db->OpenQuery("Q1");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Statement(), "SELECT * FROM t");
    EXPECT_EQ(q->Flag(), 7);
    q->Delete();

    ZdbStorage* forms = db->OpenStorage(DBOBJECT_FORM, true);
    ASSERT_NE(forms, nullptr);
    auto s = db->OpenStream(*forms, "Invoice", 0x101);
    ASSERT_TRUE(static_cast<bool>(s));
    char buf[32] = {};
    EXPECT_EQ(s->Read(buf, sizeof buf), 10u);
    EXPECT_STREQ(buf, "form bytes");
    s.Clear();
    EXPECT_TRUE(db->ReleaseStorage(DBOBJECT_FORM, false));

    // A stream named like the key directory would overwrite it.
    EXPECT_FALSE(
        static_cast<bool>(db->OpenStream(*db->OpenStorage(DBOBJECT_FORM, false), "dir", 0x803)));
    db->ReleaseStorage(DBOBJECT_FORM, false);

    // Cursors on catalog names: a table, a stored query, neither.
    ZdbCursor* c = db->OpenCursor("Q1", 0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(static_cast<MemCursor*>(c)->m_openedWith, "SELECT * FROM t");
    c->Delete();
    c = db->OpenCursor("t", 0, 0);
    ASSERT_NE(c, nullptr);
    c->Delete();
    EXPECT_EQ(db->OpenCursor("nothing", 0, 0), nullptr);
    EXPECT_EQ(db->Status().eCode, ZDB_ERROR);
    db->ReleaseReference();
}

// An independent reader (python3-olefile) sees the layout: class id, the
// streams of the root, the keyed storages and the bytes of "Dir".
TEST_F(DocFixture, OlefileSeesTheLayout)
{
    const String file = MakeDocument();
    const String script = tmp.Write("inspect.py", R"PY(
import olefile, struct, sys
ole = olefile.OleFileIO(sys.argv[1])
print("clsid", ole.root.clsid)
for e in sorted("/".join(p) for p in ole.listdir(streams=True, storages=True)):
    print("entry", e)
def dirs(path):
    data = ole.openstream(path).read()
    out, i = [], 0
    while i + 6 <= len(data):
        key, n = struct.unpack_from("<IH", data, i)
        out.append("%d=%s" % (key, data[i + 6:i + 6 + n].decode("cp1252")))
        i += 6 + n
    return ",".join(out)
print("rootdir", dirs("Dir"))
print("tabledir", dirs("2349/Dir"))
print("sql", ole.openstream("2505/" + dirs("2505/Dir").split("=")[0] + "/SQL").read()[:1].hex())
)PY");
    const ProgramResult run = RunProgram({"/usr/bin/python3", script, file});
    const String out = run.output + run.error;
    ASSERT_EQ(run.exitCode, 0) << out;

    EXPECT_NE(out.find("clsid 91B54A60-C097-11D0-AA75-00A0248AA7BC"), String::npos) << out;
    for (const char* e :
         {"entry Dir\n", "entry Connection\n", "entry KolbiDocument\n", "entry 1117/Invoice\n",
          "entry 4932/Sales\n", "entry 2349/Dir\n", "entry 2505/Dir\n"})
        EXPECT_NE(out.find(e), String::npos) << e << out;
    EXPECT_NE(out.find("rootdir 1117=Form,2349=Table,2505=Query,4932=Report\n"), String::npos)
        << out;
    // Keys are the names' hashes: "t" 84, "u" 85.
    EXPECT_NE(out.find("tabledir 84=t,85=u\n"), String::npos) << out;
    EXPECT_NE(out.find("entry 2349/84/Dir\n"), String::npos) << out;
    EXPECT_NE(out.find("sql 07\n"), String::npos) << out;
}

// Tables AC and BA share a hash; a table filter removes and re-adds them.
TEST_F(DocFixture, TableFilterAndKeyCollisions)
{
    tables = {};
    const String file = MakeDocument();
    ZdbDatabase* db = env->GetDatabase(file);
    ASSERT_NE(db, nullptr);
    // New tables are added from the last name of the list to the first.
    const String filtered = String("TYP=MEM;DSN=/data;TABLE=BA") + '\v' + "AC";
    ASSERT_TRUE(db->AlterConnection(filtered));
    EXPECT_EQ(db->ConnectStr(), filtered);

    auto keyOf = [&](const char* table) {
        ZdbStatus st;
        ZdbStorage root(st, file, 0x105, 0);
        QkRef<ZdbStorage> t = root.OpenStorage(ZDB_FILE_DATABASE, "Table", 0x101, 0);
        return t ? t->ElementName(table) : String("?");
    };
    EXPECT_EQ(keyOf("AC"), "197");
    EXPECT_EQ(keyOf("BA"), "198");
    ASSERT_TRUE(db->AlterConnection("TYP=MEM;DSN=/data;TABLE=BA"));
    EXPECT_EQ(keyOf("BA"), "198");
    ASSERT_TRUE(db->AlterConnection(filtered));
    EXPECT_EQ(keyOf("AC"), "197");
    db->ReleaseReference();

    // The file keeps the filter; a host sees the catalog's tables.
    db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->ConnectStr(), String("TYP=MEM;DSN=/data;TABLE=AC") + '\v' + "BA");
    EXPECT_EQ(Names(*db, &ZdbDatabase::GetTableName), (std::vector<String>{"AC", "BA"}));
    db->ReleaseReference();
}

// A data source that lists no tables (a wrong folder, say) must not take
// the catalog and the host's per-table content with it.
TEST_F(DocFixture, OpenKeepsTablesTheSourceFailsToList)
{
    const String file = MakeDocument();
    ZdbDatabase* db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    ZdbStorage* st = db->OpenStorage(DBOBJECT_TABLE, false);
    QkRef<ZdbStorage> t = db->OpenStorage(*st, "t", 0x803, 0);
    auto content = db->OpenContent(*t, 0x803);
    content->WriteString("layout");
    content.Clear();
    t.Clear();
    ASSERT_TRUE(db->ReleaseStorage(DBOBJECT_TABLE, true));
    db->ReleaseReference();

    tables = {};
    db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(Names(*db, &ZdbDatabase::GetTableName), (std::vector<String>{"t", "u"}));
    st = db->OpenStorage(DBOBJECT_TABLE, true);
    t = db->OpenStorage(*st, "t", 0x101, 0);
    ASSERT_TRUE(static_cast<bool>(t));
    content = db->OpenContent(*t, 0x101);
    ASSERT_TRUE(static_cast<bool>(content));
    EXPECT_EQ(content->GetSize(), 6u);
    content.Clear();
    t.Clear();
    db->ReleaseStorage(DBOBJECT_TABLE, false);
    db->ReleaseReference();
}

TEST_F(DocFixture, StoredQueries)
{
    const String file = MakeDocument();
    ZdbDatabase* db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    ZdbQuery* q = db->CreateQuery();
    EXPECT_FALSE(q->Create("Q1", "SELECT 1", 0));
    EXPECT_EQ(q->Status().aSqlState, "42001");
    EXPECT_TRUE(q->Create("t", "SELECT 2", 0)); // a table's name: allowed here
    q->Delete();

    q = db->OpenQuery("Q1");
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->Rename("u")); // but not by renaming
    EXPECT_EQ(q->Status().aSqlState, "42001");
    EXPECT_NE(q->Status().aMessage.find("Q1"), String::npos) << q->Status().aMessage;
    EXPECT_TRUE(q->Rename("Q1"));
    const String text = "SELECT * FROM t WHERE name = 'Grüße €' OR name = 'Ω'";
    EXPECT_TRUE(q->Alter(text, 3));
    EXPECT_TRUE(q->Rename("Sums"));
    q->Delete();

    q = db->OpenQuery("Sums");
    ASSERT_NE(q, nullptr);
    // Stored in ANSI: what the set cannot hold comes back as "?".
    EXPECT_EQ(q->Statement(), "SELECT * FROM t WHERE name = 'Grüße €' OR name = '?'");
    EXPECT_EQ(q->Flag(), 3);
    q->Delete();
    EXPECT_EQ(db->OpenQuery("Q1"), nullptr);
    EXPECT_EQ(db->Status().aSqlState, "S0002");

    q = db->CreateQuery();
    EXPECT_TRUE(q->Drop("Sums"));
    q->Delete();
    EXPECT_FALSE(db->HasObject(DBOBJECT_QUERY, "Sums"));

    q = db->CreateQuery();
    q->Create("Query1", "SELECT 1", 0);
    q->Close();
    q->Create("Query2", "SELECT 1", 0);
    q->Delete();
    EXPECT_EQ(db->GetUniqueName(DBOBJECT_QUERY, "Query"), "Query3");
    db->ReleaseReference();

    db = env->OpenDatabase(file);
    EXPECT_EQ(Names(*db, &ZdbDatabase::GetQueryName),
              (std::vector<String>{"Query1", "Query2", "t"}));
    db->ReleaseReference();
}

TEST_F(DocFixture, TablesOfTheDocument)
{
    const String file = MakeDocument();
    ZdbDatabase* db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    ZdbTable* t = db->CreateTable();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Create("w"));
    t->Columns()->Insert(std::make_unique<ZdbColumn>("a", ZDB_TYPE_INTEGER));
    EXPECT_TRUE(t->Update());
    EXPECT_TRUE(db->HasObject(DBOBJECT_TABLE, "w"));
    EXPECT_FALSE(t->Rename("Q1")); // a stored query's name
    EXPECT_EQ(t->Status().aSqlState, "42001");
    EXPECT_TRUE(t->Rename("x"));
    // A call that succeeds leaves nothing of the earlier error.
    EXPECT_EQ(t->Status().eCode, ZDB_SUCCESS);
    EXPECT_EQ(t->Status().aSqlState, "");
    EXPECT_EQ(t->Status().aMessage, "");
    t->Delete();

    EXPECT_EQ(db->OpenTable("w"), nullptr);
    t = db->OpenTable("x");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Drop());
    t->Delete();
    EXPECT_FALSE(db->HasObject(DBOBJECT_TABLE, "x"));
    db->ReleaseReference();

    db = env->OpenDatabase(file);
    EXPECT_EQ(Names(*db, &ZdbDatabase::GetTableName), (std::vector<String>{"t", "u"}));
    db->ReleaseReference();
}

TEST_F(DocFixture, HandlesAndFileOperations)
{
    const String file = MakeDocument();
    ZdbDatabase* a = env->GetDatabase(file);
    ASSERT_NE(a, nullptr);
    // The same file under another spelling is the same handle.
    ZdbDatabase* b = env->GetDatabase(dir + "/./demo");
    EXPECT_EQ(a, b);
    b->ReleaseReference();
    // Operations by name take and drop their own reference: the host's
    // handle stays alive.
    EXPECT_TRUE(env->AlterDatabaseTitle(file, "New title"));
    EXPECT_EQ(a->Title(), "New title");
    EXPECT_TRUE(env->AlterDatabase(file, "TYP=MEM;DSN=/other;UID=sam;PWD=secret"));
    EXPECT_EQ(env->GetDatabase(file), a);
    a->ReleaseReference();
    EXPECT_EQ(a->ReleaseReference(), nullptr);
    EXPECT_TRUE(env->Databases().empty());
    // The password never reaches the file.
    EXPECT_EQ(env->GetDatabaseConnectStr(file), "TYP=MEM;DSN=/other;UID=sam");
    EXPECT_EQ(ReadFile(file).find("secret"), String::npos);

    // A title with ";" reads back as the file's base name.
    EXPECT_TRUE(env->AlterDatabaseTitle(file, "a;b"));
    ZdbDatabase* c = env->GetDatabase(file);
    EXPECT_EQ(c->Title(), "demo");
    c->ReleaseReference();

    // Create never touches an existing file.
    const String before = ReadFile(file);
    EXPECT_FALSE(env->CreateDatabase(file, "Again", "TYP=MEM"));
    EXPECT_EQ(env->aStatus.aSqlState, "42001");
    EXPECT_EQ(ReadFile(file), before);

    // Renaming never replaces another file.
    EXPECT_TRUE(env->CreateDatabase(File("other"), "Other", "TYP=MEM"));
    EXPECT_FALSE(env->AlterDatabaseName(file, File("other")));
    EXPECT_TRUE(env->AlterDatabaseName(file, File("moved")));
    EXPECT_FALSE(std::filesystem::exists(static_cast<const std::string&>(file)));
    EXPECT_EQ(env->GetDatabaseConnectStr(File("moved")), "TYP=MEM;DSN=/other;UID=sam");

    EXPECT_TRUE(env->DropDatabase(File("moved")));
    EXPECT_FALSE(std::filesystem::exists(static_cast<const std::string&>(File("moved.zdb"))));
    EXPECT_EQ(env->GetDatabaseConnectStr(File("moved")), "");
    EXPECT_EQ(env->aStatus.eCode, ZDB_ERROR);
    EXPECT_EQ(env->aStatus.aSqlState, "S0002");

    // A document whose file is already gone drops fine.
    ZdbDatabase* d = env->GetDatabase(File("other"));
    std::filesystem::remove(static_cast<const std::string&>(File("other.zdb")));
    EXPECT_TRUE(d->Drop());
    d->ReleaseReference();

    // An unknown driver type is an error, not a silent false.
    EXPECT_TRUE(env->CreateDatabase(File("nodriver"), "N", "TYP=NONE"));
    EXPECT_EQ(env->OpenDatabase(File("nodriver")), nullptr);
    EXPECT_EQ(env->aStatus.eCode, ZDB_ERROR);
}

// A second process holding the document (open for writing, or in a read
// transaction) keeps our writers out: ours opens read-only at once.
// A file that is no readable document is reported as such, with its name,
// never as a failure to write, and stays as it was.
TEST_F(DocFixture, DamagedDocumentsAreReportedAsNotReadable)
{
    const std::string good = ReadFile(MakeDocument());
    ASSERT_GT(good.size(), 2048u);
    // The start of a PNG file.
    static const char PNG[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02"
                              "\0\0\0\x90wS\xde\0\0\0\0IEND\xae"
                              "B`\x82";
    // Flipped bytes in the header's sector numbers of the directory and
    // of the allocation table.
    std::string flipped = good;
    for (size_t i : {48, 49, 76, 77})
        flipped[i] = char(~flipped[i]);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut.zdb", good.substr(0, good.size() / 2)},
        {"header.zdb", good.substr(0, 100)},
        {"flipped.zdb", flipped},
        {"picture.zdb", std::string(PNG, sizeof PNG - 1)},
        {"empty.zdb", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const String file = File(k.name);
        ASSERT_TRUE(WriteFile(file, k.bytes));
        EXPECT_EQ(env->OpenDatabase(file), nullptr);
        const ZdbStatus& status = env->aStatus;
        EXPECT_EQ(status.eCode, ZDB_ERROR);
        EXPECT_NE(status.aMessage.find(file), String::npos) << status.aMessage;
        EXPECT_NE(status.aMessage.find("cannot be read"), String::npos) << status.aMessage;
        EXPECT_NE(std::string(status.aSqlState), "42000");
        EXPECT_TRUE(ReadFile(file) == k.bytes) << "the file was changed";
    }
}

TEST_F(DocFixture, SecondProcessMakesOpenReadOnly)
{
    const String file = MakeDocument();
    for (uint16_t held : {uint16_t(0x103), uint16_t(0x105)}) {
        int ready[2], hold[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(hold), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(hold[1]);
            {
                QkStorage root(file, held);
                const char ok = root.GetError() == ERRCODE_NONE ? 'y' : 'n';
                (void)!write(ready[1], &ok, 1);
                char c;
                (void)!read(hold[0], &c, 1);
            }
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, 'y');

        ZdbDatabase* db = env->OpenDatabase(file);
        ASSERT_NE(db, nullptr) << env->aStatus.aMessage;
        EXPECT_TRUE(db->IsReadOnly()) << std::hex << held;
        EXPECT_EQ(Names(*db, &ZdbDatabase::GetTableName), (std::vector<String>{"t", "u"}));
        db->ReleaseReference();

        close(hold[1]);
        close(ready[0]);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    ZdbDatabase* db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->IsReadOnly());
    db->ReleaseReference();
}

TEST(ZdbStorage, ShortDirectoryIsEmptyAndNamesSort)
{
    const TempDir dir("zdbst");
    const String file = dir.File("s.zdb");
    ZdbEnvironmentRef env;
    ZdbStatus status;
    {
        ZdbStorage root(status, file, 0x103, 4);
        ASSERT_TRUE(root.IsValid());
        for (const char* n : {"b", "A", "c"})
            EXPECT_TRUE(static_cast<bool>(root.OpenStorage(ZDB_FILE_TABLE, n, 0x802, 2)));
        EXPECT_FALSE(static_cast<bool>(root.OpenStorage(ZDB_FILE_TABLE, "B", 0x802, 2)));
        EXPECT_EQ(status.aSqlState, "42001");
        status.eCode = ZDB_SUCCESS;
        ZdbHashStringList names;
        root.GetStorageNameList(names);
        ASSERT_EQ(names.Count(), 3u);
        EXPECT_EQ(names.At(0).GetString(), "A");
        EXPECT_EQ(names.At(2).GetString(), "c");
        EXPECT_TRUE(root.Commit());
    }
    {
        QkStorage raw(file, 0x803);
        auto d = raw.OpenStream("Dir", 0x80B);
        d->WriteString("abc");
        d.Clear();
        raw.Commit();
    }
    ZdbStorage root(status, file, 0x105, 0);
    EXPECT_TRUE(root.IsValid());
    String n;
    EXPECT_FALSE(root.GetStorageName(n, true));
}
