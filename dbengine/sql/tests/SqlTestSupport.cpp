// Helpers shared by the SQL front end's tests.
#include "SqlTestSupport.h"

#include "dbengine/sql/ZdbSqlParser.h"

#include <fstream>
#include <sstream>

namespace qk::test {

std::string Dump(const ZdbSqlParseNode& node)
{
    switch (node.GetNodeType()) {
    case SQL_NODE_RULE:
    case SQL_NODE_LISTRULE:
    case SQL_NODE_COMMALISTRULE: {
        static const char* kOpen[] = {"(", "{", "["};
        static const char* kClose[] = {")", "}", "]"};
        const int t = node.GetNodeType();
        std::string out = ZdbSqlParser::RuleIDToStr(node.GetId()) + kOpen[t];
        for (size_t i = 0; i < node.Count(); ++i) {
            if (i > 0)
                out += ' ';
            out += Dump(*node.GetChild(i));
        }
        return out + kClose[t];
    }
    case SQL_NODE_KEYWORD: return ZdbSqlParser::TokenIDToStr(node.GetId());
    case SQL_NODE_NAME: return "\"" + node.GetText() + "\"";
    case SQL_NODE_STRING: return "'" + node.GetText() + "'";
    case SQL_NODE_AMMSC: return "fn:" + node.GetText();
    default: return node.GetText();
    }
}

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

std::vector<CorpusCase> ReadCorpus(const std::string& path)
{
    std::ifstream in(path);
    std::vector<CorpusCase> cases;
    std::string line;
    int lineNo = 0;
    CorpusCase current;
    enum { Idle, Statement, Expected } state = Idle;
    auto finish = [&] {
        if (state != Idle) {
            current.aExpected = current.bAccept ? Squeeze(current.aExpected) : current.aExpected;
            cases.push_back(current);
        }
        current = CorpusCase();
        state = Idle;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (state == Idle) {
            if (line.empty() || line[0] == '#')
                continue;
            current.nLine = lineNo;
            if (line.rfind("accept", 0) == 0) {
                current.bAccept = true;
                current.bSqlite = line.find("sqlite") != std::string::npos;
            } else if (line.rfind("reject", 0) == 0) {
                current.aExpected = line.size() > 7 ? line.substr(7) : "";
            } else {
                current.aExpected = "bad directive: " + line;
            }
            state = Statement;
            continue;
        }
        if (line.empty()) {
            finish();
            continue;
        }
        if (state == Statement && current.bAccept && line == "----") {
            state = Expected;
            continue;
        }
        if (state == Statement)
            current.aStatement += line + "\n";
        else
            current.aExpected += line + "\n";
    }
    finish();
    return cases;
}

} // namespace qk::test
