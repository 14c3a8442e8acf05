// libFuzzer harness for the streams of a database document: a sound
// document (connect string, title line, number format, the catalog
// directories, a table, a stored query and a form) whose one stream, picked
// by the input, holds the input's bytes instead. The document is loaded and
// opened as a host opens it, its catalog listed and every stored query read;
// whatever the bytes, this ends without a crash, a leak or a hang.
//
// Input: byte 0 picks the stream (modulo 7), the rest is its content:
//   0 "Connection"      1 "KolbiDocument"   2 "Format"
//   3 the root's "Dir"  4 "Dir" of "Table"  5 "Dir" of "Query"
//   6 "SQL" of query Q1
#include "dbengine/core/ZdbDatabase.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/core/ZdbQuery.h"
#include "dbengine/core/ZdbStorage.h"
#include "dbengine/core/tests/MemDriver.h"
#include "platform/storage/QkStorage.h"
#include "platform/storage/QkStorageStream.h"
#include "platform/tools/ByteOrder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace qk;

constexpr size_t MAX_INPUT_SIZE = 64 * 1024;

std::string Str(const std::string& ansi)
{
    std::string out;
    Append16(out, uint16_t(ansi.size()));
    return out.append(ansi);
}

std::string Dir(const std::vector<std::pair<uint32_t, std::string>>& entries)
{
    std::string out;
    for (const auto& [key, name] : entries) {
        Append32(out, key);
        out += Str(name);
    }
    return out;
}

// The folder of the document file for the whole run: in /dev/shm when it
// is there, else in $TMPDIR; removed at exit.
struct Scratch {
    Scratch()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "qkdoc-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

bool Put(QkStorage& storage, const char* name, const std::string& bytes)
{
    auto s = storage.OpenStream(name, 0x80B);
    if (!s)
        return false;
    s->WriteString(bytes);
    return s->GetError() == ERRCODE_NONE;
}

// A version-4 document with `pick`'s stream replaced by `bytes`.
bool MakeDocument(const String& file, unsigned pick, const std::string& bytes)
{
    std::string streams[7] = {
        Str("TYP=FZ;DSN=/nowhere"),
        "Version=0x0002;Books\n",
        "",
        Dir({{1117, "Form"}, {2349, "Table"}, {2505, "Query"}, {4932, "Report"}}),
        Dir({{84, "t"}}),
        Dir({{211, "Q1"}}),
        std::string("\3").append(Str("SELECT * FROM t")),
    };
    streams[pick] = bytes;
    QkStorage root(file, 0x803);
    if (root.GetError() != ERRCODE_NONE)
        return false;
    root.SetClass(ZdbStorage::ClassName(), 0, "Ledger 7");
    bool ok = Put(root, "Connection", streams[0]) && Put(root, "KolbiDocument", streams[1]) &&
              (pick != 2 || Put(root, "Format", streams[2])) && Put(root, "Dir", streams[3]);
    {
        QkRef<QkStorage> tables = root.OpenStorage("2349", 0x803);
        QkRef<QkStorage> t = tables ? tables->OpenStorage("84", 0x803) : QkRef<QkStorage>();
        ok = ok && t && Put(*tables, "Dir", streams[4]) && Put(*t, "Dir", "") &&
             Put(*t, "Content", "rows");
    }
    {
        QkRef<QkStorage> queries = root.OpenStorage("2505", 0x803);
        QkRef<QkStorage> q = queries ? queries->OpenStorage("211", 0x803) : QkRef<QkStorage>();
        ok = ok && q && Put(*queries, "Dir", streams[5]) && Put(*q, "Dir", "") &&
             Put(*q, "SQL", streams[6]);
    }
    {
        QkRef<QkStorage> forms = root.OpenStorage("1117", 0x803);
        QkRef<QkStorage> reports = root.OpenStorage("4932", 0x803);
        ok = ok && forms && reports && Put(*forms, "Dir", "") && Put(*forms, "Invoice", "x") &&
             Put(*reports, "Dir", "");
    }
    return ok && root.Commit();
}

std::vector<String> Names(ZdbDatabase& db, bool (ZdbDatabase::*next)(String&, bool))
{
    std::vector<String> out;
    String n;
    for (bool more = (db.*next)(n, true); more && out.size() < 100000; more = (db.*next)(n, false))
        out.push_back(n);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > MAX_INPUT_SIZE)
        return 0;
    static Scratch scratch;
    static ZdbEnvironmentRef env = [] {
        ZdbEnvironmentRef e;
        e->RegisterDriver("FZ", [](const String& connect, const ZdbDatabaseImpl*) {
            auto* c = new test::MemConnection(connect);
            c->m_tables = {"t", "u"};
            return static_cast<ZdbConnection*>(c);
        });
        return e;
    }();
    const String file = scratch.path + "/d.zdb";
    std::filesystem::remove(std::string(file));
    if (!MakeDocument(file, data[0] % 7,
                      std::string(reinterpret_cast<const char*>(data) + 1, size - 1)))
        return 0;

    {
        // Loading alone reads the connect string, the title and the format.
        ZdbDatabase db;
        if (db.Load(file)) {
            (void)db.Title();
            (void)db.ConnectStr();
        }
    }
    ZdbDatabase* db = env->OpenDatabase(file);
    if (!db)
        return 0;
    Names(*db, &ZdbDatabase::GetTableName);
    Names(*db, &ZdbDatabase::GetFormName);
    Names(*db, &ZdbDatabase::GetReportName);
    for (const String& name : Names(*db, &ZdbDatabase::GetQueryName)) {
        if (ZdbQuery* q = db->OpenQuery(name)) {
            (void)q->Statement();
            q->Delete();
        }
    }
    db->ReleaseReference();
    return 0;
}
