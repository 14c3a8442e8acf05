// ZdbSqlParseNode: one node of an SQL parse tree, with the rule kinds that
// clients look for, SQL text regeneration and the debug dump.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qk {

class ZdbSqlTarget;
class ZdbSqlWriter;

// Kind of a node. The values are fixed: other components compare with them.
enum ZdbSqlNodeType : int32_t {
    SQL_NODE_RULE = 0,          // grammar nonterminal; id = nonterminal number
    SQL_NODE_LISTRULE = 1,      // blank-separated list (column_def_opt_list)
    SQL_NODE_COMMALISTRULE = 2, // comma-separated list (the *_commalist rules)
    SQL_NODE_KEYWORD = 3,       // empty text; id = token number
    SQL_NODE_COMPARISON = 4,    // "=", "<>", "<", ">", "<=", ">="
    SQL_NODE_NAME = 5,          // identifier or delimited name, delimiters removed
    SQL_NODE_STRING = 6,        // string literal, doubled quotes made single
    SQL_NODE_INTNUM = 7,        // integer or decimal number as written
    SQL_NODE_APPROXNUM = 8,     // number with exponent as written
    SQL_NODE_PUNCTUATION = 9,   // ( ) * + - / . , : ? [ ]
    SQL_NODE_AMMSC = 10,        // aggregate name as written
};

class QK_EXPORT ZdbSqlParseNode {
public:
    // Rule kinds clients look for; ZdbSqlParser::RuleID maps a kind to the
    // nonterminal number its nodes carry.
    enum Rule : int32_t {
        select_statement = 0,
        table_exp,
        table_ref_commalist,
        table_ref,
        table_name,
        opt_column_commalist,
        column_commalist,
        column_ref_commalist,
        column_ref,
        opt_order_by_clause,
        ordering_spec_commalist, // 10
        ordering_spec,
        opt_asc_desc,
        where_clause,
        opt_where_clause,
        search_condition,
        comparison_predicate,
        between_predicate,
        like_predicate,
        opt_escape,
        test_for_null, // 20
        scalar_exp_commalist,
        scalar_exp,
        parameter_ref,
        parameter,
        function_ref,
        range_variable,
        column,
        delete_statement_positioned,
        delete_statement_searched,
        update_statement_positioned, // 30
        update_statement_searched,
        assignment_commalist,
        assignment,
        values_or_query_spec,
        insert_statement,
        insert_atom_commalist,
        insert_atom,
        predicate_check,
        from_clause,
        RULE_COUNT // 40
    };

    // A node with the given text, type and id (nonterminal number for rule
    // nodes, token number for keywords, 0 otherwise) and no parent.
    ZdbSqlParseNode(std::string_view text, ZdbSqlNodeType type, uint16_t id = 0);
    // Deep copy; the copy has no parent.
    ZdbSqlParseNode(const ZdbSqlParseNode& other);
    // Takes text, type, id and deep copies of the children; keeps the parent.
    ZdbSqlParseNode& operator=(const ZdbSqlParseNode& other);
    ~ZdbSqlParseNode();

    // Same id, type, text and, recursively, equal children.
    [[nodiscard]] bool operator==(const ZdbSqlParseNode& other) const;

    [[nodiscard]] size_t Count() const { return m_children.size(); }
    // The child at `index`, or null past the end.
    [[nodiscard]] ZdbSqlParseNode* GetChild(size_t index) const
    {
        return index < m_children.size() ? m_children[index].get() : nullptr;
    }
    [[nodiscard]] ZdbSqlParseNode* GetParent() const { return m_parent; }
    [[nodiscard]] ZdbSqlNodeType GetNodeType() const { return m_nodeType; }
    [[nodiscard]] const String& GetText() const { return m_text; }
    [[nodiscard]] uint16_t GetId() const { return m_id; }

    // Types 0, 1 and 2.
    [[nodiscard]] bool IsRule() const { return m_nodeType <= SQL_NODE_COMMALISTRULE; }
    // A rule node of the given kind.
    [[nodiscard]] bool IsRule(Rule kind) const;
    // A keyword node of the given token number.
    [[nodiscard]] bool IsToken(uint16_t token) const
    {
        return m_nodeType == SQL_NODE_KEYWORD && m_id == token;
    }
    // A punctuation node with the given text.
    [[nodiscard]] bool IsPunctuation(std::string_view text) const
    {
        return m_nodeType == SQL_NODE_PUNCTUATION && m_text == text;
    }

    // Makes this node the child's parent and adds it after the last child.
    void Append(std::unique_ptr<ZdbSqlParseNode> child);

    // The first node of the kind in the subtree, in pre-order; null if none.
    [[nodiscard]] const ZdbSqlParseNode* FindRule(Rule kind) const;
    [[nodiscard]] ZdbSqlParseNode* FindRule(Rule kind);

    // Appends the SQL text of the subtree to `out`, quoting names as the
    // connection (or other target) does; `international` writes localized
    // keywords and wildcards.
    void ParseNodeToStr(String& out, const ZdbSqlTarget& connection, bool international) const;
    void LikeNodeToStr(String& out, const ZdbSqlTarget& connection, bool international) const;
    // The same with an explicit writer (quoting and keyword source).
    void ParseNodeToStr(String& out, const ZdbSqlWriter& writer) const;

    // Appends, for every parameter compared with an operand in a comparison
    // or LIKE predicate, the operand's text plus ";" to `names` and the
    // parameter's name ("?" for an unnamed one) plus ";" to `types`. The
    // connection is not needed and may be null.
    void FindParameter(String& names, String& types,
                       const ZdbSqlTarget* connection = nullptr) const;

    // Appends the debug dump of the subtree, one line per node, the first
    // indented by `depth` tabs.
    void ShowParseTree(String& out, int depth = 0) const;

private:
    std::vector<std::unique_ptr<ZdbSqlParseNode>> m_children;
    ZdbSqlParseNode* m_parent = nullptr; // not owned
    ZdbSqlNodeType m_nodeType;
    String m_text;
    uint16_t m_id;
};

} // namespace qk
