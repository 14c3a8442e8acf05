// ZdbSqlParseNode: parse tree node, copy and comparison, search, parameter
// listing and the debug dump.
//
// A node owns its children; m_parent is a back pointer set by Append and is
// null for a root and for a copy. Trees come from the parser, which bounds
// their depth (ZdbSqlParseContext), so the recursive walks here cannot
// exhaust the stack.
#include "dbengine/sql/ZdbSqlParseNode.h"

#include "dbengine/sql/ZdbSqlParser.h"
#include "dbengine/sql/ZdbSqlWriter.h"

#include <utility>

namespace qk {

// Reserves room for two children up front, so a node with two operands can take both without its
// vector growing.
ZdbSqlParseNode::ZdbSqlParseNode(std::string_view text, ZdbSqlNodeType type, uint16_t id)
    : m_nodeType(type), m_text(text), m_id(id)
{
    m_children.reserve(2);
}

// Deep copy: each child is copied recursively and attached through Append, so every copied child's
// m_parent points into the new tree.
ZdbSqlParseNode::ZdbSqlParseNode(const ZdbSqlParseNode& other)
    : m_nodeType(other.m_nodeType), m_text(other.m_text), m_id(other.m_id)
{
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children)
        Append(std::make_unique<ZdbSqlParseNode>(*child));
}

ZdbSqlParseNode& ZdbSqlParseNode::operator=(const ZdbSqlParseNode& other)
{
    if (this == &other)
        return *this;
    // Copy first: `other` may live inside this node's subtree.
    std::vector<std::unique_ptr<ZdbSqlParseNode>> copies;
    copies.reserve(other.m_children.size());
    for (const auto& child : other.m_children)
        copies.push_back(std::make_unique<ZdbSqlParseNode>(*child));
    // The fields of `other` are read here, before m_children is cleared below, because clearing
    // may destroy `other` when it lives in this subtree.
    m_nodeType = other.m_nodeType;
    m_text = other.m_text;
    m_id = other.m_id;
    m_children.clear();
    for (auto& copy : copies)
        Append(std::move(copy));
    return *this;
}

ZdbSqlParseNode::~ZdbSqlParseNode() = default;

// Compares id, type, text and child count, then the children recursively and in order; m_parent is
// never compared, so a copy equals its source.
bool ZdbSqlParseNode::operator==(const ZdbSqlParseNode& other) const
{
    if (m_id != other.m_id || m_nodeType != other.m_nodeType || m_text != other.m_text ||
        m_children.size() != other.m_children.size())
        return false;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (!(*m_children[i] == *other.m_children[i]))
            return false;
    }
    return true;
}

bool ZdbSqlParseNode::IsRule(Rule kind) const
{
    // The m_id != 0 test means a rule node with id 0 matches no kind, even if RuleID(kind) also
    // yields 0.
    return IsRule() && m_id != 0 && m_id == ZdbSqlParser::RuleID(kind);
}

void ZdbSqlParseNode::Append(std::unique_ptr<ZdbSqlParseNode> child)
{
    // The back pointer is set before the child moves into the vector; this node owns the child
    // from then on.
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

// Depth-first search in preorder: this node first, then each child's subtree from left to right;
// the first match wins, and null means no match anywhere.
const ZdbSqlParseNode* ZdbSqlParseNode::FindRule(Rule kind) const
{
    if (IsRule(kind))
        return this;
    for (const auto& child : m_children) {
        if (const ZdbSqlParseNode* found = child->FindRule(kind))
            return found;
    }
    return nullptr;
}

ZdbSqlParseNode* ZdbSqlParseNode::FindRule(Rule kind)
{
    // Reuses the const search; casting the result back is sound because this object is not const
    // here.
    return const_cast<ZdbSqlParseNode*>(std::as_const(*this).FindRule(kind));
}

void ZdbSqlParseNode::ParseNodeToStr(String& out, const ZdbSqlWriter& writer) const
{
    writer.Write(out, *this);
}

void ZdbSqlParseNode::ParseNodeToStr(String& out, const ZdbSqlTarget& connection,
                                     bool international) const
{
    ZdbSqlWriter::ForTarget(connection, international).Write(out, *this);
}

void ZdbSqlParseNode::LikeNodeToStr(String& out, const ZdbSqlTarget& connection,
                                    bool international) const
{
    ZdbSqlWriter::ForTarget(connection, international).WriteLike(out, *this);
}

// Comparison predicates, and LIKE predicates whose first child is a column reference, record their
// parameters; any other node passes the search on to each of its children.
void ZdbSqlParseNode::FindParameter(String& names, String& types, const ZdbSqlTarget*) const
{
    const bool isComparison = IsRule(comparison_predicate);
    const bool isLike = IsRule(like_predicate) && Count() > 0 && m_children[0]->IsRule(column_ref);
    if (!isComparison && !isLike) {
        for (const auto& child : m_children)
            child->FindParameter(names, types);
        return;
    }
    // Starts at 1 because child 0 is the left operand; its parts' texts are joined to form the
    // parameter's name.
    for (size_t i = 1; i < m_children.size(); ++i) {
        const ZdbSqlParseNode& param = *m_children[i];
        if (!param.IsRule(parameter) || param.Count() == 0)
            continue;
        if (!m_children.empty()) {
            for (const auto& part : m_children[0]->m_children)
                names += part->m_text;
        }
        names += ';';
        const String& form = param.m_children[0]->m_text;
        // A parameter written with ":" or "[" and carrying a second child records that child's
        // text as its type; any other parameter records '?'. For example, a plain "?" parameter
        // adds "?;".
        if ((form == ":" || form == "[") && param.Count() > 1)
            types += param.m_children[1]->m_text;
        else
            types += '?';
        types += ';';
    }
}

void ZdbSqlParseNode::ShowParseTree(String& out, int depth) const
{
    // One tab per depth level; a negative depth indents like 0.
    out.append(static_cast<size_t>(depth > 0 ? depth : 0), '\t');
    switch (m_nodeType) {
    // Rule nodes print their id and rule name, then their children one level deeper; every other
    // node type is printed as a single leaf line.
    case SQL_NODE_RULE:
    case SQL_NODE_LISTRULE:
    case SQL_NODE_COMMALISTRULE:
        out += "RULE_ID:\t " + std::to_string(m_id) + "(" + ZdbSqlParser::RuleIDToStr(m_id) + ")\n";
        for (const auto& child : m_children)
            child->ShowParseTree(out, depth + 1);
        return;
    case SQL_NODE_KEYWORD:
        out += "SQL_KEYWORD:\t" + ZdbSqlParser::TokenIDToStr(m_id) + "\n";
        return;
    case SQL_NODE_COMPARISON: out += "SQL_COMPARISON:\t" + m_text + "\n"; return;
    case SQL_NODE_NAME: out += "SQL_NAME:\t\"" + m_text + "\"\n"; return;
    case SQL_NODE_STRING: out += "SQL_STRING:\t'" + m_text + "'\n"; return;
    case SQL_NODE_INTNUM: out += "SQL_INTNUM:\t" + m_text + "\n"; return;
    case SQL_NODE_APPROXNUM: out += "SQL_APPROXNUM:\t" + m_text + "\n"; return;
    case SQL_NODE_PUNCTUATION: out += "SQL_PUNCTUATION:\t" + m_text + "\n"; return;
    case SQL_NODE_AMMSC: out += "SQL_AMMSC:\t" + m_text + "\n"; return;
    }
}

} // namespace qk
