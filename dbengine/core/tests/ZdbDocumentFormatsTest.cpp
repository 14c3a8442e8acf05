// Database documents beyond what a new document holds: files of the older
// format versions made by hand, the number formatter's "Format" stream, and
// the clean-up of a table's column storages.
#include "MemDriver.h"

#include "dbengine/core/ZdbDatabase.h"
#include "dbengine/core/ZdbDatabaseImpl.h"
#include "dbengine/core/ZdbQuery.h"
#include "dbengine/core/ZdbStorage.h"
#include "platform/storage/QkGlobalName.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/ByteOrder.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace qk;
using namespace qk::test;

namespace {

// A table whose data source has the columns "a" and "AC" ("AC" shares its
// name hash 197 with "BA").
class ColumnTable : public MemTable {
public:
    using MemTable::MemTable;

protected:
    // Returns true after adding only "a" and "AC", so every open of a table on this connection
    // reports those two columns; the clean-up test relies on "BA" and "old" being absent here.
    bool OpenImpl() override
    {
        Columns()->Insert(std::make_unique<ZdbColumn>("a", ZDB_TYPE_INTEGER));
        Columns()->Insert(std::make_unique<ZdbColumn>("AC", ZDB_TYPE_INTEGER));
        return true;
    }
};

// Hands out a ColumnTable for each table it creates, so the driver registered in the fixture gives
// table t the columns "a" and "AC".
class ColumnConnection : public MemConnection {
public:
    using MemConnection::MemConnection;
    ZdbTable* CreateTable() override { return new ColumnTable(*this); }
};

// ---- hand-made document files ----------------------------------------------
// Bytes are written here without the engine's directory code, in the stream
// form of the document: 32-bit keys little-endian, strings as a 16-bit
// length and windows-1252 bytes.

std::string Str(const std::string& ansi)
{
    // Prefixes the bytes with their count cast to 16 bits: Str("Q1") gives the two length bytes
    // for 2, then 'Q' and '1', four bytes in all.
    std::string out;
    Append16(out, uint16_t(ansi.size()));
    return out + ansi;
}

// Writes each entry as its 32-bit key followed by its Str name; {{84, "t"}} gives 4 + 2 + 1 = 7
// bytes, and an empty list gives an empty string.
std::string Dir(const std::vector<std::pair<uint32_t, std::string>>& entries)
{
    std::string out;
    for (const auto& [key, name] : entries) {
        Append32(out, key);
        out += Str(name);
    }
    return out;
}

// An ASSERT inside this void helper ends only the helper, not the calling test, though gtest still
// records the failure.
void PutStream(QkStorage& storage, const String& name, const std::string& bytes)
{
    auto s = storage.OpenStream(name, 0x80B);
    ASSERT_TRUE(static_cast<bool>(s));
    s->WriteString(bytes);
    ASSERT_EQ(s->GetError(), ERRCODE_NONE);
}

// The same catalog in every version: title "Bücher" (in windows-1252),
// connect string TYP=COLS;DSN=/data, table t with a stream "Content", query
// Q1 (flag 3), form Invoice. Version 0 stores every element under its own
// name, has no "Dir" streams and lacks the "Report" storage; versions 2 to 4
// key the sub-storages (Table 2349, Query 2505, Form 1117, Report 4932,
// t = 84, Q1 = 211).
const char* const USER_TYPES[] = {"", "Marvek", "Lt. Tilsen", "Gorda", "Ledger 7"};

// Builds the same catalog in the layout of the given version, which also indexes USER_TYPES, so it
// must lie in 0 to 4.
void MakeFixture(const String& file, int version)
{
    QkStorage root(file, 0x803);
    ASSERT_EQ(root.GetError(), ERRCODE_NONE);
    // Version 0 names every storage by its element name; later versions store it under its numeric
    // key and add a "Dir" stream that maps keys back to names.
    const bool keyed = version > 0;
    if (keyed)
        root.SetClass(ZdbStorage::ClassName(), 0, USER_TYPES[version]);
    PutStream(root, "Connection", Str("TYP=COLS;DSN=/data"));
    // The string literal is split because a hex escape takes every hex digit that follows it, and
    // "\xFCc" would be read as a single escape.
    PutStream(root, "KolbiDocument",
              "Version=0x0002;B\xFC"
              "cher\n");
    if (keyed)
        PutStream(root, "Dir",
                  Dir({{1117, "Form"}, {2349, "Table"}, {2505, "Query"}, {4932, "Report"}}));

    // Returns the child's reference and uses EXPECT rather than ASSERT, since ASSERT can only
    // return from a function returning void; a failed open is reported and the fixture goes on.
    auto sub = [&](QkStorage& parent, const char* name, const char* element) {
        QkRef<QkStorage> s = parent.OpenStorage(keyed ? element : name, 0x803);
        EXPECT_EQ(s->GetError(), ERRCODE_NONE);
        return s;
    };
    {
        auto tables = sub(root, "Table", "2349");
        auto t = sub(*tables, "t", "84");
        PutStream(*t, "Content", "rows");
        if (keyed) {
            PutStream(*tables, "Dir", Dir({{84, "t"}}));
            PutStream(*t, "Dir", "");
        }
    }
    {
        auto queries = sub(root, "Query", "2505");
        auto q = sub(*queries, "Q1", "211");
        // The query stream is one flag byte (3) followed by the statement as a Str; the load test
        // reads both back through OpenQuery.
        PutStream(*q, "SQL", std::string(1, '\3').append(Str("SELECT * FROM t")));
        if (keyed) {
            PutStream(*queries, "Dir", Dir({{211, "Q1"}}));
            PutStream(*q, "Dir", "");
        }
    }
    {
        auto forms = sub(root, "Form", "1117");
        PutStream(*forms, "Invoice", "form bytes");
        if (keyed)
            PutStream(*forms, "Dir", "");
    }
    // Only keyed versions get the "Report" storage, so a version-0 file starts without it and the
    // load test checks that the writable open adds it.
    if (keyed) {
        auto reports = sub(root, "Report", "4932");
        PutStream(*reports, "Dir", "");
    }
    // Asserting the commit makes a failed write stop here, before it can show up later as a load
    // error.
    ASSERT_TRUE(root.Commit());
}

// Calls the member once with true to start the listing, then with false until it returns false; a
// catalog with no names gives an empty vector.
std::vector<String> Names(ZdbDatabase& db, bool (ZdbDatabase::*next)(String&, bool))
{
    std::vector<String> out;
    String n;
    for (bool more = (db.*next)(n, true); more; more = (db.*next)(n, false))
        out.push_back(n);
    return out;
}

// Reads in 64-byte chunks until Read returns 0 and returns the bytes as one String.
String ReadAll(QkStream& s)
{
    std::string out;
    char buf[64];
    for (size_t n; (n = s.Read(buf, sizeof buf)) > 0;)
        out.append(buf, n);
    return String(out);
}

struct DocFormats : ::testing::Test {
    ZdbEnvironmentRef env;
    const test::TempDir tmp{"zdbfmt"};

    void SetUp() override
    {
        // Connect strings with TYP=COLS reach this factory, and each connection it makes lists
        // only the table "t".
        env->RegisterDriver("COLS", [](const String& connect, const ZdbDatabaseImpl*) {
            auto* c = new ColumnConnection(connect);
            c->m_tables = {"t"};
            return c;
        });
    }
    String File(const char* name) const { return tmp.File(name); }
};

} // namespace

TEST_F(DocFormats, OlderVersionsLoadAndOpen)
{
    // Each pass builds its own file, so one version's writable open cannot affect another.
    for (int version : {0, 2, 3, 4}) {
        SCOPED_TRACE(version);
        const String file =
            File(std::string("v").append(std::to_string(version)).append(".zdb").c_str());
        MakeFixture(file, version);
        {
            ZdbStatus status;
            // Opening the storage directly checks the version detection on its own, before the
            // database layer opens the file.
            ZdbStorage root(status, file, 0x105, 0);
            ASSERT_TRUE(root.IsValid()) << status.aMessage;
            EXPECT_EQ(root.Version(), version);
        }

        ZdbDatabase* db = env->OpenDatabase(file);
        ASSERT_NE(db, nullptr) << env->aStatus.aMessage;
        EXPECT_FALSE(db->IsReadOnly());
        EXPECT_EQ(db->Title(), "Bücher");
        EXPECT_EQ(db->ConnectStr(), "TYP=COLS;DSN=/data");
        EXPECT_EQ(Names(*db, &ZdbDatabase::GetTableName), std::vector<String>{"t"});
        EXPECT_EQ(Names(*db, &ZdbDatabase::GetQueryName), std::vector<String>{"Q1"});
        EXPECT_EQ(Names(*db, &ZdbDatabase::GetFormName), std::vector<String>{"Invoice"});
        EXPECT_TRUE(Names(*db, &ZdbDatabase::GetReportName).empty());

        // OpenQuery must find "Q1" through "Dir" in keyed files and under its own name in version
        // 0; the flag comes from the first byte of the "SQL" stream.
        ZdbQuery* q = db->OpenQuery("Q1");
        ASSERT_NE(q, nullptr) << db->Status().aMessage;
        EXPECT_EQ(q->Statement(), "SELECT * FROM t");
        EXPECT_EQ(q->Flag(), 3);
        q->Delete();

        // The table storage t opens under the same name in every version, so the lookup through
        // the catalog also hides the key 84.
        ZdbStorage* tables = db->OpenStorage(DBOBJECT_TABLE, true);
        ASSERT_NE(tables, nullptr);
        {
            QkRef<ZdbStorage> t = db->Impl().OpenStorage(*tables, "t", 0x101, 0);
            ASSERT_TRUE(static_cast<bool>(t));
            auto content = db->OpenContent(*t, 0x101);
            ASSERT_TRUE(static_cast<bool>(content));
            EXPECT_EQ(ReadAll(*content), "rows");
        }
        EXPECT_TRUE(db->ReleaseStorage(DBOBJECT_TABLE, false));
        db->ReleaseReference();

        // The writable open kept the file's version; a version-0 file got
        // the catalog storage it lacked.
        QkStorage raw(file, 0x105);
        ASSERT_EQ(raw.GetError(), ERRCODE_NONE);
        if (version == 0) {
            EXPECT_FALSE(raw.GetClassName() == ZdbStorage::ClassName());
            EXPECT_TRUE(raw.IsStorage("Report"));
            EXPECT_FALSE(raw.IsContained("Dir"));
        } else {
            EXPECT_TRUE(raw.GetClassName() == ZdbStorage::ClassName());
            EXPECT_EQ(raw.GetUserName(), USER_TYPES[version]);
        }
    }
}

TEST_F(DocFormats, ForeignCompoundFileIsNoDocument)
{
    const String file = File("other.zdb");
    {
        // A compound file with a different class but the same "Connection" stream.
        QkStorage root(file, 0x803);
        root.SetClass(QkGlobalName(0x12345678, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), 0, "Other");
        PutStream(root, "Connection", Str("TYP=COLS"));
        ASSERT_TRUE(root.Commit());
    }
    ZdbDatabase db;
    // Load fails with ZDB_ERROR, so the class identity is checked as well as the stream layout.
    EXPECT_FALSE(db.Load(file));
    EXPECT_EQ(db.Status().eCode, ZDB_ERROR);
}

TEST_F(DocFormats, FormatterIsStoredAndReadBack)
{
    const String file = File("fmt.zdb");
    ASSERT_TRUE(env->CreateDatabase(file, "Fmt", "TYP=COLS"));
    ZdbDatabase* db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    // A new document has no "Format": the default formatter.
    EXPECT_EQ(db->GetFormatter().GetLanguage(), QkNumberFormatter().GetLanguage());
    // Replaces the formatter in memory; it reaches the file only through AlterFormatter below.
    db->GetFormatter() = QkNumberFormatter(LANGUAGE_GERMAN);
    db->GetFormatter().SetYear2000(1950);
    ASSERT_TRUE(db->AlterFormatter()) << db->Status().aMessage;
    db->ReleaseReference();

    {
        QkStorage raw(file, 0x105);
        auto s = raw.OpenStream("Format", 0x105);
        ASSERT_EQ(s->GetError(), ERRCODE_NONE);
        // Checks the first four bytes of the stored stream against "QkNF".
        EXPECT_EQ(ReadAll(*s).substr(0, 4), "QkNF");
    }

    db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    const QkNumberFormatter& f = db->GetFormatter();
    EXPECT_EQ(f.GetLanguage(), LANGUAGE_GERMAN);
    EXPECT_EQ(f.GetYear2000(), 1950);
    uint32_t key = 0;
    double value = 0;
    // With the two-digit year boundary at 1950, year 49 is read as 2049, not 1949.
    EXPECT_TRUE(f.IsNumberFormat("31.12.49", key, value));
    EXPECT_EQ(value, 54788); // 31 December 2049
    db->ReleaseReference();

    // A damaged "Format" does not stop the document from loading; it keeps
    // the default formatter.
    {
        QkStorage raw(file, 0x803);
        // Keeps the "QkNF" start but cuts the stream short after one more byte.
        PutStream(raw, "Format", "QkNF\1");
        ASSERT_TRUE(raw.Commit());
    }
    db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr) << env->aStatus.aMessage;
    EXPECT_EQ(db->Title(), "Fmt");
    EXPECT_EQ(db->GetFormatter().GetLanguage(), QkNumberFormatter().GetLanguage());
    db->ReleaseReference();

    ZdbDatabase unloaded;
    // A database that was never loaded rejects AlterFormatter with SQL state S1010.
    EXPECT_FALSE(unloaded.AlterFormatter());
    EXPECT_EQ(unloaded.Status().aSqlState, "S1010");
}

TEST_F(DocFormats, UpdateTableStorageDropsStoragesOfVanishedColumns)
{
    const String file = File("cols.zdb");
    MakeFixture(file, 2);
    ZdbDatabase* db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr) << env->aStatus.aMessage;
    ZdbDatabaseImpl& impl = db->Impl();

    // Lists the sub-storages under table t and releases the catalog with false each time; the
    // readOnly flag also chooses the storage open mode.
    auto subNames = [&](bool readOnly) {
        std::vector<String> out;
        ZdbStorage* tables = db->OpenStorage(DBOBJECT_TABLE, readOnly);
        EXPECT_NE(tables, nullptr);
        if (!tables)
            return out;
        if (QkRef<ZdbStorage> t =
                db->Impl().OpenStorage(*tables, "t", readOnly ? 0x101 : 0x803, 0)) {
            ZdbHashStringList names;
            t->GetStorageNameList(names);
            for (size_t i = 0; i < names.Count(); ++i)
                out.push_back(names.At(i).GetString());
        }
        db->ReleaseStorage(DBOBJECT_TABLE, false);
        return out;
    };

    // Column storages for a, AC and two columns the table no longer has;
    // BA takes key 198 because AC holds 197.
    ZdbStorage* tables = db->OpenStorage(DBOBJECT_TABLE, false);
    ASSERT_NE(tables, nullptr);
    {
        QkRef<ZdbStorage> t = impl.OpenStorage(*tables, "t", 0x803, 0);
        ASSERT_TRUE(static_cast<bool>(t));
        // Creates a sub-storage for each name under t; "BA" must get a key other than 197, and the
        // comment above gives 198.
        for (const char* c : {"a", "AC", "BA", "old"})
            ASSERT_TRUE(static_cast<bool>(impl.OpenStorage(*t, c, 0x80B, 0))) << c;
    }
    // Releasing with true keeps the new storages, as the listing that follows confirms.
    ASSERT_TRUE(db->ReleaseStorage(DBOBJECT_TABLE, true));
    ASSERT_EQ(subNames(true), (std::vector<String>{"a", "AC", "BA", "old"}));

    // Outside an open table catalog, and for a table the catalog lacks,
    // nothing happens.
    impl.UpdateTableStorage("t");
    tables = db->OpenStorage(DBOBJECT_TABLE, false);
    ASSERT_NE(tables, nullptr);
    // A table the catalog lacks is skipped; the call for "t" then drops "BA" and "old", the
    // storages for columns ColumnTable does not report.
    impl.UpdateTableStorage("missing");
    impl.UpdateTableStorage("t");
    ASSERT_TRUE(db->ReleaseStorage(DBOBJECT_TABLE, true)) << db->Status().aMessage;
    db->ReleaseReference();

    // Reopening checks that the deletions were written to the file, not only held in memory.
    db = env->OpenDatabase(file);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(subNames(true), (std::vector<String>{"a", "AC"}));
    // The host's own stream of the table stays.
    tables = db->OpenStorage(DBOBJECT_TABLE, true);
    ASSERT_NE(tables, nullptr);
    {
        QkRef<ZdbStorage> t = db->Impl().OpenStorage(*tables, "t", 0x101, 0);
        ASSERT_TRUE(static_cast<bool>(t));
        auto content = db->OpenContent(*t, 0x101);
        ASSERT_TRUE(static_cast<bool>(content));
        EXPECT_EQ(ReadAll(*content), "rows");
    }
    db->ReleaseStorage(DBOBJECT_TABLE, false);
    db->ReleaseReference();
}
