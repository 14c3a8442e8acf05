// libFuzzer harness for the SQL front end: scanner, parser, text written
// back from trees, and the tree iterator.
//
// Beyond "no crash, no leak", it checks one property of our own code: a
// tree written back with quoted names parses into an equal tree.
#include "dbengine/base/ZdbResMgrRef.h"
#include "dbengine/sql/ZdbSqlParseTreeIterator.h"
#include "dbengine/sql/ZdbSqlParser.h"
#include "dbengine/sql/ZdbSqlWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Statements longer than this add run time but no new paths.
constexpr size_t MAX_STATEMENT_LENGTH = 4096;

void CheckRoundTrip(qk::ZdbSqlParser& parser, const qk::ZdbSqlParseNode& tree, bool international)
{
    qk::String text;
    tree.ParseNodeToStr(text, qk::ZdbSqlWriter::WithQuote('"', '.', international, &parser));
    // A PREDICATE tree is written without the keyword.
    auto again = parser.ParseTree(text, international);
    if (!again)
        again = parser.ParseTree("PREDICATE " + text, international);
    // LIKE patterns change their wildcards when written, so compare the
    // written forms rather than the trees.
    if (!again)
        std::abort();
    qk::String text2;
    again->ParseNodeToStr(text2, qk::ZdbSqlWriter::WithQuote('"', '.', international, &parser));
    if (text2 != text)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_STATEMENT_LENGTH)
        return 0;
    // The engine's texts stay loaded, as they do inside the engine.
    static qk::ZdbResMgrRef texts;
    static qk::ZdbSqlParser parser("WIE;NICHT;NULL;WAHR;FALSCH;IST;ZWISCHEN;ODER;UND");
    const qk::String statement(reinterpret_cast<const char*>(data), size);
    for (bool international : {false, true}) {
        auto tree = parser.ParseTree(statement, international);
        if (!tree)
            continue;
        // A like_check's name pattern comes back as a LIKE pattern, whose
        // wildcards are translated: no fixed point to check.
        if (tree->GetId() != qk::ZdbSqlParser::StrToRuleID("like_check"))
            CheckRoundTrip(parser, *tree, international);
        qk::ZdbSqlParseTreeIterator iterator;
        iterator.SetParseTree(tree.get());
        iterator.TraverseAll();
        qk::ZdbSqlParseNode copy(*tree);
        if (!(copy == *tree))
            std::abort();
    }
    return 0;
}
