// The writer of the crash test: changes one dBase table in an endless loop
// (inserts, memo updates, alterations that add or drop a column,
// compressions) and reports on stdout each row whose insert has returned,
// one line "K <number>" per row, after a line "ready" once the table is open. The test kills it with SIGKILL at random
// points. Usage: dbf_crash_writer <folder> <seed>
#include "dbengine/core/ZdbColumn.h"
#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

bool Execute(qk::ZdbConnection& c, const std::string& sql)
{
    qk::ZdbCursor* cursor = c.CreateCursor(qk::ZDB_CURSOR_ON_STATEMENT, 0, qk::ZDB_CURSOR_READONLY);
    const bool ok = cursor->Open(sql);
    cursor->Delete();
    return ok;
}

bool Alter(qk::ZdbConnection& c, bool withExtra)
{
    auto* t = static_cast<qk::ZdbDBFTable*>(c.CreateTable());
    bool ok = t->Open("crash");
    if (ok) {
        while (t->Columns()->Count() > 3)
            t->Columns()->RemoveColumn(3);
        if (withExtra)
            t->Columns()->Insert(std::make_unique<qk::ZdbColumn>("X", qk::ZDB_TYPE_CHAR, 5));
        ok = t->Update();
    }
    t->Delete();
    return ok;
}

bool Compress(qk::ZdbConnection& c)
{
    auto* t = static_cast<qk::ZdbDBFTable*>(c.CreateTable());
    const bool ok = t->Open("crash") && t->Compress();
    t->Delete();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string folder = argv[1];
    const long seed = std::atol(argv[2]);
    qk::ZdbEnvironmentRef environment;
    qk::ZdbConnection* c = environment->CreateConnection("TYP=DBF;DSN=" + folder);
    if (!c || !c->Open())
        return 3;
    auto* t = static_cast<qk::ZdbDBFTable*>(c->CreateTable());
    if (!t->Open("crash")) {
        t->Delete();
        t = static_cast<qk::ZdbDBFTable*>(c->CreateTable());
        t->Create("crash");
        t->Columns()->Insert(std::make_unique<qk::ZdbColumn>("K", qk::ZDB_TYPE_DECIMAL, 10, 0));
        t->Columns()->Insert(std::make_unique<qk::ZdbColumn>("NOTE", qk::ZDB_TYPE_LONGVARCHAR));
        if (!t->Update())
            return 4;
    }
    t->Delete();
    if (::write(1, "ready\n", 6) != 6)
        return 6;
    std::mt19937 random(static_cast<unsigned>(seed));
    for (long n = 0;; ++n) {
        const long key = seed * 100000 + n;
        const int what = int(random() % 20);
        if (what < 14) {
            const std::string note(size_t(random() % 700), char('a' + key % 26));
            if (!Execute(*c, "INSERT INTO crash (K, NOTE) VALUES (" + std::to_string(key) + ", '" +
                                 note.substr(0, 200) + "')"))
                return 5;
            const std::string line = "K " + std::to_string(key) + "\n";
            if (::write(1, line.data(), line.size()) != ssize_t(line.size()))
                return 6;
        } else if (what < 17) {
            Execute(*c, "UPDATE crash SET NOTE = 'updated " + std::to_string(n) +
                            "' WHERE K = " + std::to_string(key - 1));
        } else if (what < 19) {
            if (!Alter(*c, n % 2 == 0))
                return 7;
        } else if (!Compress(*c)) {
            return 8;
        }
    }
}
