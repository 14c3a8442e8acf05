// Helpers for the dBase driver tests: running the Debian peers (python3-dbf,
// python3-dbfread, Perl XBase) on a folder of tables and reading their views.
#pragma once

#include "dbengine/core/ZdbConnection.h"
#include "dbengine/core/ZdbEnvironmentRef.h"
#include "dbengine/drivers/dbf/ZdbDBFTable.h"

#include <memory>
#include <string>
#include <vector>

namespace qk::test {

// Runs /usr/bin/python3 with `script` (written to a file, never through a
// shell) and `args`; stdout in `out`. False when it exits with non-zero.
bool RunPython(const std::string& script, const std::vector<std::string>& args, std::string& out);
// The same with /usr/bin/perl.
bool RunPerl(const std::string& script, const std::vector<std::string>& args, std::string& out);
// Every record of `file` as python3-dbfread shows it, one line a record:
// "*" or " " for the deletion flag, then the values separated by "|"
// (None as NULL, dates ISO, numbers as repr, memo texts as they are).
std::string DbfreadView(const std::string& file, bool withDeleted = true);

// An open dBase connection on `folder` (extra options appended), deleted
// with the holder.
class DbfConnection {
public:
    explicit DbfConnection(const std::string& folder, const std::string& options = "");
    ~DbfConnection();
    DbfConnection(const DbfConnection&) = delete;
    DbfConnection& operator=(const DbfConnection&) = delete;

    [[nodiscard]] ZdbConnection* Get() const { return m_connection; }
    [[nodiscard]] ZdbConnection* operator->() const { return m_connection; }
    [[nodiscard]] const std::string& Error() const { return m_error; }
    // A new table object (not open), deleted with the holder.
    [[nodiscard]] std::unique_ptr<ZdbDBFTable, void (*)(ZdbDBFTable*)> Table() const;
    // Runs a statement; its status message when it fails, else "".
    std::string Execute(const std::string& sql) const;

private:
    ZdbEnvironmentRef m_environment;
    ZdbConnection* m_connection = nullptr;
    std::string m_error;
};

// Every record of table `name` as the engine reads it, in DbfreadView's
// form; an error text when the table does not open.
std::string EngineView(const DbfConnection& c, const std::string& name, bool withDeleted = true);
// One value in the views' form.
std::string ShowValue(const ZdbVariable& v);

} // namespace qk::test
