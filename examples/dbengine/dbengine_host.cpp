// dbengine_host: how a host uses the database engine: query a folder of
// delimited text files, then keep the connection in a database document
// with a stored query, save it and open it again.
//
// Usage: dbengine_host <folder>
// The folder is made when missing; the program writes people.txt and
// example.zdb into it and prints what it reads back.
#include "dbengine/core/ZdbColumns.h"
#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbDatabase.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/core/ZdbQuery.h"
#include "dbengine/core/ZdbVariable.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace qk;

namespace {

// Prints the column names of the cursor's result, then every row. Column 0
// of every result is the engine's bookmark; host columns start at 1.
void PrintRows(ZdbCursor& cursor)
{
    const ZdbColumns& columns = *cursor.ResultColumns();
    for (uint16_t k = 1; k < columns.Count(); ++k)
        std::printf("%s%s", k > 1 ? " | " : "  ", columns.GetObject(k)->GetName().c_str());
    std::printf("\n");
    for (bool on = !cursor.IsEOF(); on; on = cursor.Move(ZDB_POS_NEXT, 1)) {
        for (uint16_t k = 1; k < columns.Count(); ++k) {
            const ZdbVariable* v = cursor.Variable(k);
            std::printf("%s%s", k > 1 ? " | " : "  ",
                        v && !v->IsNull() ? v->GetString().c_str() : "NULL");
        }
        std::printf("\n");
    }
}

bool QueryFolder(ZdbEnvironmentRef& env, const std::string& folder)
{
    // The connect string picks the text driver (TYP=TXT); DSN is the folder,
    // whose *.txt files are the tables; HDR=1: first lines name the columns.
    ZdbConnection* connection = env->CreateConnection("TYP=TXT;HDR=1;DSN=" + folder);
    if (!connection) {
        std::fprintf(stderr, "no connection: %s\n", env->aStatus.aMessage.c_str());
        return false;
    }
    bool ok = connection->Open();
    if (ok) {
        ZdbCursor* cursor =
            connection->CreateCursor(ZDB_CURSOR_ON_STATEMENT, /*type=*/0, ZDB_CURSOR_READONLY);
        ok = cursor &&
             cursor->Open(
                 "SELECT name, age FROM people WHERE city = 'Oslo' OR age < 20 ORDER BY age DESC");
        if (ok) {
            std::printf("people in Oslo or younger than 20, oldest first:\n");
            PrintRows(*cursor);
        } else {
            std::fprintf(stderr, "query failed: %s\n",
                         cursor ? cursor->Status().aMessage.c_str() : "");
        }
        if (cursor)
            cursor->Delete();
    } else {
        std::fprintf(stderr, "open failed: %s\n", connection->Status().aMessage.c_str());
    }
    connection->Delete();
    return ok;
}

bool KeepInDocument(ZdbEnvironmentRef& env, const std::string& folder)
{
    // A relative DSN in a document is taken beside the document: the
    // document and its text files can move together.
    const String file = folder + "/example.zdb";
    if (!env->CreateDatabase(file, "People", "TYP=TXT;HDR=1;DSN=.")) {
        std::fprintf(stderr, "create failed: %s\n", env->aStatus.aMessage.c_str());
        return false;
    }

    // OpenDatabase hands out a handle with one reference for the caller.
    ZdbDatabase* db = env->OpenDatabase(file);
    if (!db) {
        std::fprintf(stderr, "open failed: %s\n", env->aStatus.aMessage.c_str());
        return false;
    }
    ZdbQuery* query = db->CreateQuery();
    const bool stored =
        query->Create("Young", "SELECT name FROM people WHERE age < 30 ORDER BY name", 0);
    if (!stored)
        std::fprintf(stderr, "query not stored: %s\n", query->Status().aMessage.c_str());
    query->Delete();
    db->ReleaseReference(); // the last reference closes the document
    if (!stored)
        return false;

    db = env->OpenDatabase(file);
    if (!db) {
        std::fprintf(stderr, "reopen failed: %s\n", env->aStatus.aMessage.c_str());
        return false;
    }
    std::printf("document \"%s\" (%s)\n", db->Title().c_str(), db->ConnectStr().c_str());
    String name;
    for (bool more = db->GetTableName(name, true); more; more = db->GetTableName(name, false))
        std::printf("  table %s\n", name.c_str());
    for (bool more = db->GetQueryName(name, true); more; more = db->GetQueryName(name, false))
        std::printf("  query %s\n", name.c_str());
    ZdbCursor* cursor = db->OpenCursor("Young", /*type=*/0, ZDB_CURSOR_READONLY);
    if (cursor) {
        std::printf("stored query Young:\n");
        PrintRows(*cursor);
        cursor->Delete();
    } else {
        std::fprintf(stderr, "cursor failed: %s\n", db->Status().aMessage.c_str());
    }
    db->ReleaseReference();
    return cursor != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).lexically_normal().string();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::remove(folder + "/example.zdb", ec);
    std::ofstream(folder + "/people.txt") << "id;name;city;age\n"
                                             "1;Ann;Oslo;34\n"
                                             "2;Bo;Lund;27\n"
                                             "3;Cy;Oslo;41\n"
                                             "4;Di;Bergen;19\n";

    // The engine lives as long as the host holds a reference.
    ZdbEnvironmentRef env;
    if (!QueryFolder(env, folder) || !KeepInDocument(env, folder))
        return 1;
    return 0;
}
