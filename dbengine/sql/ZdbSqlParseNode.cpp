// ZdbSqlParseNode: parse tree node, copy and comparison, search, parameter
// listing and the debug dump.
//
// A node owns its children; pParent is a back pointer set by Append and is
// null for a root and for a copy. Trees come from the parser, which bounds
// their depth (ZdbSqlParseContext), so the recursive walks here cannot
// exhaust the stack.
#include "dbengine/sql/ZdbSqlParseNode.h"

#include "dbengine/sql/ZdbSqlParser.h"
#include "dbengine/sql/ZdbSqlWriter.h"

#include <utility>

namespace qk {

ZdbSqlParseNode::ZdbSqlParseNode(std::string_view text, ZdbSqlNodeType type, uint16_t id)
    : eNodeType(type), aText(text), nId(id)
{
    aChildren.reserve(2);
}

ZdbSqlParseNode::ZdbSqlParseNode(const ZdbSqlParseNode& other)
    : eNodeType(other.eNodeType), aText(other.aText), nId(other.nId)
{
    aChildren.reserve(other.aChildren.size());
    for (const auto& child : other.aChildren)
        Append(std::make_unique<ZdbSqlParseNode>(*child));
}

ZdbSqlParseNode& ZdbSqlParseNode::operator=(const ZdbSqlParseNode& other)
{
    if (this == &other)
        return *this;
    // Copy first: `other` may live inside this node's subtree.
    std::vector<std::unique_ptr<ZdbSqlParseNode>> copies;
    copies.reserve(other.aChildren.size());
    for (const auto& child : other.aChildren)
        copies.push_back(std::make_unique<ZdbSqlParseNode>(*child));
    eNodeType = other.eNodeType;
    aText = other.aText;
    nId = other.nId;
    aChildren.clear();
    for (auto& copy : copies)
        Append(std::move(copy));
    return *this;
}

ZdbSqlParseNode::~ZdbSqlParseNode() = default;

bool ZdbSqlParseNode::operator==(const ZdbSqlParseNode& other) const
{
    if (nId != other.nId || eNodeType != other.eNodeType || aText != other.aText ||
        aChildren.size() != other.aChildren.size())
        return false;
    for (size_t i = 0; i < aChildren.size(); ++i) {
        if (!(*aChildren[i] == *other.aChildren[i]))
            return false;
    }
    return true;
}

bool ZdbSqlParseNode::IsRule(Rule kind) const
{
    return IsRule() && nId != 0 && nId == ZdbSqlParser::RuleID(kind);
}

void ZdbSqlParseNode::Append(std::unique_ptr<ZdbSqlParseNode> child)
{
    child->pParent = this;
    aChildren.push_back(std::move(child));
}

const ZdbSqlParseNode* ZdbSqlParseNode::FindRule(Rule kind) const
{
    if (IsRule(kind))
        return this;
    for (const auto& child : aChildren) {
        if (const ZdbSqlParseNode* found = child->FindRule(kind))
            return found;
    }
    return nullptr;
}

ZdbSqlParseNode* ZdbSqlParseNode::FindRule(Rule kind)
{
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

void ZdbSqlParseNode::FindParameter(String& names, String& types, const ZdbSqlTarget*) const
{
    const bool isComparison = IsRule(comparison_predicate);
    const bool isLike = IsRule(like_predicate) && Count() > 0 && aChildren[0]->IsRule(column_ref);
    if (!isComparison && !isLike) {
        for (const auto& child : aChildren)
            child->FindParameter(names, types);
        return;
    }
    for (size_t i = 1; i < aChildren.size(); ++i) {
        const ZdbSqlParseNode& param = *aChildren[i];
        if (!param.IsRule(parameter) || param.Count() == 0)
            continue;
        if (!aChildren.empty()) {
            for (const auto& part : aChildren[0]->aChildren)
                names += part->aText;
        }
        names += ';';
        const String& form = param.aChildren[0]->aText;
        if ((form == ":" || form == "[") && param.Count() > 1)
            types += param.aChildren[1]->aText;
        else
            types += '?';
        types += ';';
    }
}

void ZdbSqlParseNode::ShowParseTree(String& out, int depth) const
{
    out.append(static_cast<size_t>(depth > 0 ? depth : 0), '\t');
    switch (eNodeType) {
    case SQL_NODE_RULE:
    case SQL_NODE_LISTRULE:
    case SQL_NODE_COMMALISTRULE:
        out += "RULE_ID:\t " + std::to_string(nId) + "(" + ZdbSqlParser::RuleIDToStr(nId) + ")\n";
        for (const auto& child : aChildren)
            child->ShowParseTree(out, depth + 1);
        return;
    case SQL_NODE_KEYWORD: out += "SQL_KEYWORD:\t" + ZdbSqlParser::TokenIDToStr(nId) + "\n"; return;
    case SQL_NODE_COMPARISON: out += "SQL_COMPARISON:\t" + aText + "\n"; return;
    case SQL_NODE_NAME: out += "SQL_NAME:\t\"" + aText + "\"\n"; return;
    case SQL_NODE_STRING: out += "SQL_STRING:\t'" + aText + "'\n"; return;
    case SQL_NODE_INTNUM: out += "SQL_INTNUM:\t" + aText + "\n"; return;
    case SQL_NODE_APPROXNUM: out += "SQL_APPROXNUM:\t" + aText + "\n"; return;
    case SQL_NODE_PUNCTUATION: out += "SQL_PUNCTUATION:\t" + aText + "\n"; return;
    case SQL_NODE_AMMSC: out += "SQL_AMMSC:\t" + aText + "\n"; return;
    }
}

} // namespace qk
