// Helpers shared by the SQL front end's tests.
#include "SqlTestSupport.h"

#include "dbengine/sql/ZdbSqlParser.h"

#include <fstream>
#include <sstream>

namespace qk::test {

// Works by recursion: a rule node becomes its rule name, an opening bracket, its children's dumps
// joined by single blanks, and the closing bracket, so a comma list of the names a and b ends in
// ["a" "b"].
std::string Dump(const ZdbSqlParseNode& node)
{
    switch (node.GetNodeType()) {
    case SQL_NODE_RULE:
    case SQL_NODE_LISTRULE:
    case SQL_NODE_COMMALISTRULE: {
        // Both arrays are indexed by the node type value itself. The brackets therefore match the
        // header's forms only if SQL_NODE_RULE, SQL_NODE_LISTRULE and SQL_NODE_COMMALISTRULE are
        // 0, 1 and 2 in that order.
        static const char* const OPEN[] = {"(", "{", "["};
        static const char* const CLOSE[] = {")", "}", "]"};
        const int t = node.GetNodeType();
        std::string out = ZdbSqlParser::RuleIDToStr(node.GetId()) + OPEN[t];
        for (size_t i = 0; i < node.Count(); ++i) {
            if (i > 0)
                out += ' ';
            out += Dump(*node.GetChild(i));
        }
        return out + CLOSE[t];
    }
    case SQL_NODE_KEYWORD: return ZdbSqlParser::TokenIDToStr(node.GetId());
    case SQL_NODE_NAME: return "\"" + node.GetText() + "\"";
    case SQL_NODE_STRING: return "'" + node.GetText() + "'";
    case SQL_NODE_AMMSC: return "fn:" + node.GetText();
    default: return node.GetText();
    }
}

// Stream extraction splits on any whitespace, so "  a \n b  " gives "a b", and empty or all-blank
// text gives "".
std::string Squeeze(const std::string& text)
{
    std::istringstream in(text);
    std::string word;
    std::string out;
    while (in >> word) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

// A three-state reader. IDLE skips blank and '#' lines and takes the next line as the case's
// directive. STATEMENT gathers statement lines. EXPECTED gathers dump lines. A path that cannot be
// opened yields no lines and so an empty vector.
std::vector<CorpusCase> ReadCorpus(const std::string& path)
{
    std::ifstream in(path);
    std::vector<CorpusCase> cases;
    std::string line;
    int lineNo = 0;
    CorpusCase current;
    enum { IDLE, STATEMENT, EXPECTED } state = IDLE;
    // Pushes only a case whose directive was seen. Only accept dumps are squeezed, so a reject
    // diagnostic is compared exactly as written.
    auto finish = [&] {
        if (state != IDLE) {
            current.expected = current.accept ? Squeeze(current.expected) : current.expected;
            cases.push_back(current);
        }
        current = CorpusCase();
        state = IDLE;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (state == IDLE) {
            if (line.empty() || line[0] == '#')
                continue;
            current.line = lineNo;
            // rfind at position 0 is a starts-with test. The word "sqlite" anywhere on an accept
            // line sets the flag.
            if (line.rfind("accept", 0) == 0) {
                current.accept = true;
                current.sqlite = line.find("sqlite") != std::string::npos;
            } else if (line.rfind("reject", 0) == 0) {
                // Skips "reject" and its separator. Both "reject x" and "rejectXx" give "x", and a
                // bare "reject" gives "".
                current.expected = line.size() > 7 ? line.substr(7) : "";
            } else {
                // Any other directive leaves accept false, so the case reads as a reject case
                // whose diagnostic names the bad line.
                current.expected = "bad directive: " + line;
            }
            state = STATEMENT;
            continue;
        }
        // A blank line always ends the case, so a statement or a dump cannot contain an empty
        // line.
        if (line.empty()) {
            finish();
            continue;
        }
        // "----" separates only in accept cases. In a reject case, or after the separator, it is
        // kept as text.
        if (state == STATEMENT && current.accept && line == "----") {
            state = EXPECTED;
            continue;
        }
        if (state == STATEMENT)
            current.statement += line + "\n";
        else
            current.expected += line + "\n";
    }
    // Keeps a last case that has no blank line after it.
    finish();
    return cases;
}

} // namespace qk::test
