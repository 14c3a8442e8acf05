// Helpers for the dBase driver tests: running the Debian peers (python3-dbf,
// python3-dbfread, Perl XBase) on a folder of tables and reading their views.
#pragma once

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

} // namespace qk::test
