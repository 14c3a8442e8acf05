// What the driver fuzz targets share: the scratch folder for their table
// files and reading a statement's rows through a cursor as a host does.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbCursor.h"
#include "dbengine/core/ZdbEnvironmentRef.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace qk::fuzz {

// The private folder a target keeps its table files in for the whole run:
// in /dev/shm when it is there (a file written per input then costs no
// disk), else in $TMPDIR; removed at exit.
class FuzzScratchFolder {
public:
    FuzzScratchFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "qkdb-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort(); // no place for the table files: nothing to fuzz
        m_path = pattern;
    }
    ~FuzzScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    [[nodiscard]] const std::string& Path() const { return m_path; }
    // Replaces the file `name` in the folder with `bytes`.
    void Write(std::string_view name, const void* bytes, size_t size) const
    {
        std::ofstream out(m_path + "/" + std::string(name), std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), std::streamsize(size));
    }

private:
    std::string m_path;
};

// Open connections kept for the whole run, one per option set (slot), made
// on first use from a connect string that must open; deleted at exit.
template <size_t N> class FuzzConnections {
public:
    FuzzConnections() = default;
    ~FuzzConnections()
    {
        for (ZdbConnection* c : m_connections)
            if (c)
                c->Delete();
    }
    FuzzConnections(const FuzzConnections&) = delete;
    FuzzConnections& operator=(const FuzzConnections&) = delete;

    ZdbConnection& Get(size_t slot, const String& connect)
    {
        ZdbConnection*& c = m_connections.at(slot);
        if (!c) {
            c = m_environment->CreateConnection(connect);
            if (!c || !c->Open())
                std::abort(); // the targets pass only valid options and folders
        }
        return *c;
    }

private:
    ZdbEnvironmentRef m_environment;
    std::array<ZdbConnection*, N> m_connections{};
};

// What a statement gave: each row's values joined by "|" (NULL as "NULL"),
// the first result column's name, and whether the cursor opened and read
// to the end without an error.
struct FuzzRows {
    std::vector<String> rows;
    String firstColumn;
    bool clean = false;
};

// Opens `sql` on a new cursor of `connection` and moves to the end.
inline FuzzRows ReadRows(ZdbConnection& connection, const String& sql, uint16_t cursorOptions)
{
    FuzzRows out;
    ZdbCursor* cursor = connection.CreateCursor(ZDB_CURSOR_ON_STATEMENT, 0, cursorOptions);
    if (!cursor)
        return out;
    if (cursor->Open(sql)) {
        const ZdbColumnsRef& columns = cursor->ResultColumns();
        if (columns && columns->Count() > 1)
            out.firstColumn = columns->GetObject(1)->GetName();
        for (bool on = cursor->CurrentRow() != nullptr; on; on = cursor->Move(ZDB_POS_NEXT)) {
            String row;
            for (uint16_t k = 1; columns && k < columns->Count(); ++k) {
                const ZdbVariable* v = cursor->Variable(k);
                row += v && !v->IsNull() ? v->GetString() : String("NULL");
                row += '|';
            }
            out.rows.push_back(std::move(row));
        }
        out.clean = cursor->Status().IsOk() || cursor->Status().eCode == ZDB_NO_DATA;
    }
    cursor->Delete();
    return out;
}

} // namespace qk::fuzz
