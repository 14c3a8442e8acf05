// Helpers shared by the SQL front end's tests: a one-line tree dump and the
// reader of the statement corpus files.
#pragma once

#include "dbengine/sql/ZdbSqlParseNode.h"

#include <string>
#include <vector>

namespace qk::test {

// The keywords of a German-speaking host, as the parser and scanner take
// localized keywords: LIKE;NOT;NULL;TRUE;FALSE;IS;BETWEEN;OR;AND.
inline constexpr const char* GERMAN_KEYWORDS = "WIE;NICHT;NULL;WAHR;FALSCH;IST;ZWISCHEN;ODER;UND";

// The tree in one line: rule nodes as name(...) (comma lists name[...],
// blank lists name{...}), keywords as their word, names "x", strings 'x',
// numbers, comparisons and punctuation as written, aggregates fn:NAME.
std::string Dump(const ZdbSqlParseNode& node);

// Whitespace runs collapsed to one blank, none at the ends.
std::string Squeeze(const std::string& text);

// One case of a corpus file:
//   accept [sqlite]         statement lines, "----", expected dump lines
//   reject <diagnostic>     statement lines
// Cases are separated by blank lines; lines starting with "#" are comments.
// Each statement line keeps its line feed.
struct CorpusCase {
    std::string statement;
    bool accept = false;
    bool sqlite = false;  // sqlite3 must accept the regenerated text
    std::string expected; // squeezed dump, or the diagnostic
    int line = 0;
};

std::vector<CorpusCase> ReadCorpus(const std::string& path);

} // namespace qk::test
