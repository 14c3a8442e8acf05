// dbengine_host: how a host uses the database engine: hold the engine,
// register a driver, create a database document, store a query, open the
// document and read rows through a cursor.
//
// Usage: dbengine_host <folder>   (the document is <folder>/example.zdb)
#include "dbengine/core/tests/MemDriver.h"

#include "dbengine/core/ZdbDatabase.h"
#include "dbengine/core/ZdbQuery.h"

#include <cstdio>

using namespace qk;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const String file = String(argv[1]) + "/example.zdb";

    // The engine lives as long as the host holds a reference.
    ZdbEnvironmentRef env;

    // Connect strings choose their driver by TYP. This example brings its
    // own driver: rows of one integer column "N".
    env->RegisterDriver("MEM", [](const String& connect, const ZdbDatabaseImpl*) {
        auto* c = new test::MemConnection(connect);
        c->aRows = {10, 20, 30};
        return c;
    });

    if (!env->CreateDatabase(file, "Example", "TYP=MEM;DSN=demo")) {
        std::fprintf(stderr, "create failed: %s\n", env->aStatus.aMessage.c_str());
        return 1;
    }

    // OpenDatabase hands out a handle with one reference for us.
    ZdbDatabase* db = env->OpenDatabase(file);
    if (!db) {
        std::fprintf(stderr, "open failed: %s\n", env->aStatus.aMessage.c_str());
        return 1;
    }
    std::printf("document \"%s\", connect string %s%s\n", db->Title().c_str(),
                db->ConnectStr().c_str(), db->IsReadOnly() ? " (read-only)" : "");

    ZdbQuery* query = db->CreateQuery();
    if (!query->Create("AllRows", "SELECT * FROM t", 0))
        std::fprintf(stderr, "query not stored: %s\n", query->Status().aMessage.c_str());
    query->Delete();

    String name;
    for (bool more = db->GetTableName(name, true); more; more = db->GetTableName(name, false))
        std::printf("table %s\n", name.c_str());

    // A cursor on a stored query (or on a table of the catalog).
    ZdbCursor* cursor = db->OpenCursor("AllRows", 0, ZDB_CURSOR_READONLY);
    if (!cursor) {
        std::fprintf(stderr, "cursor failed: %s\n", db->Status().aMessage.c_str());
        db->ReleaseReference();
        return 1;
    }
    for (bool on = !cursor->IsEOF(); on; on = cursor->Move(ZDB_POS_NEXT, 1)) {
        ZbxValues value;
        cursor->GetValue(1, value);
        std::printf("row %ld: N = %d\n", cursor->GetPosition() + 1, value.nLong);
    }
    cursor->Delete();

    db->ReleaseReference();
    return 0;
}
