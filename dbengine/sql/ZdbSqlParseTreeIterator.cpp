// ZdbSqlParseTreeIterator: the walks over a statement's tree.
//
// The walks read the tree shapes the grammar builds, but every child is
// fetched through GetChild (null past the end) and checked before use, so a
// tree of another shape is refused as an invalid or too complex statement
// rather than read out of bounds. Each walk resets the status to success and
// stops as soon as it no longer holds 10 or 11.
#include "dbengine/sql/ZdbSqlParseTreeIterator.h"

#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"

namespace qk {

namespace {

using Rule = ZdbSqlParseNode::Rule;

// Null-tolerant, so a chain of GetChild results can be tested without checking each step for null.
bool IsRuleNode(const ZdbSqlParseNode* node, Rule kind)
{
    return node && node->IsRule(kind);
}

// The word is turned into a token number through the token table on every call, so callers pass
// keywords by name (e.g. "DESC", "NULL").
bool IsKeyword(const ZdbSqlParseNode* node, const char* word)
{
    return node && node->IsToken(ZdbSqlParser::StrToTokenID(word));
}

bool IsPunct(const ZdbSqlParseNode* node, const char* text)
{
    return node && node->IsPunctuation(text);
}

// A missing child yields an empty string instead of a null dereference, so an absent name shows up
// as empty text in the callbacks.
String TextOf(const ZdbSqlParseNode* node)
{
    return node ? node->GetText() : String();
}

// A column reference, `name` or `table . name`, split into its parts; false
// for a node of any other shape, or none.
bool SplitColumnRef(const ZdbSqlParseNode* column, String& table, String& name)
{
    // One child is an unqualified name: `price` gives name "price" and leaves `table` as the
    // caller passed it (every caller passes an empty one).
    if (column && column->Count() == 1) {
        name = TextOf(column->GetChild(0));
        return true;
    }
    // Three children are `t . price`: table "t", name "price"; the middle child is skipped without
    // being checked.
    if (column && column->Count() == 3) {
        table = TextOf(column->GetChild(0));
        name = TextOf(column->GetChild(2));
        return true;
    }
    // Any other child count, or a null node, is refused, and each caller turns that into an error
    // status.
    return false;
}

// "(" x ")" with three children.
bool IsParenthesized(const ZdbSqlParseNode* node)
{
    // Only the outer children are checked; the middle one can be any expression.
    return node && node->Count() == 3 && IsPunct(node->GetChild(0), "(") &&
           IsPunct(node->GetChild(2), ")");
}

// search_condition with three children and the keyword in the middle.
bool IsJunction(const ZdbSqlParseNode* node, const char* keyword)
{
    return IsRuleNode(node, ZdbSqlParseNode::search_condition) && node->Count() == 3 &&
           IsKeyword(node->GetChild(1), keyword);
}

bool ComparisonKind(const String& op, ZdbPredicateType& kind)
{
    // The six spellings a comparison node can hold, each mapped to its predicate type.
    static const struct {
        const char* text;
        ZdbPredicateType kind;
    } OPS[] = {
        {"=", ZDB_PRED_EQUAL},        {"<>", ZDB_PRED_NOTEQUAL}, {"<", ZDB_PRED_LESS},
        {"<=", ZDB_PRED_LESSOREQUAL}, {">", ZDB_PRED_GREATER},   {">=", ZDB_PRED_GREATEROREQUAL},
    };
    // Exact text match; an unlisted spelling returns false and leaves `kind` unset, which the
    // caller reports as too complex.
    for (const auto& op2 : OPS) {
        if (op == op2.text) {
            kind = op2.kind;
            return true;
        }
    }
    return false;
}

} // namespace

ZdbSqlParseTreeIterator::ZdbSqlParseTreeIterator() = default;

// Delegating to the default constructor also gives the copy a fresh, default status.
ZdbSqlParseTreeIterator::ZdbSqlParseTreeIterator(const ZdbSqlParseTreeIterator&)
    : ZdbSqlParseTreeIterator()
{
}

ZdbSqlParseTreeIterator::~ZdbSqlParseTreeIterator() = default;

void ZdbSqlParseTreeIterator::SetTableName(const String&, const String&, const String&,
                                           const String&)
{
}
void ZdbSqlParseTreeIterator::SetSelectColumnName(const String&, const String&) {}
void ZdbSqlParseTreeIterator::SetOrderByColumnName(const String&, const String&, unsigned char) {}
void ZdbSqlParseTreeIterator::SetORCriteriaPre() {}
void ZdbSqlParseTreeIterator::SetORCriteriaPost() {}
void ZdbSqlParseTreeIterator::SetANDCriteriaPre() {}
void ZdbSqlParseTreeIterator::SetANDCriteriaPost() {}
void ZdbSqlParseTreeIterator::SetPredicate(const String&, const String&, ZdbPredicateType,
                                           const String&, const String&)
{
}
void ZdbSqlParseTreeIterator::SetAssign(const String&, const String&, unsigned char, const String&)
{
}

// Status and kind are reset first, so an error or kind left by an earlier tree never carries over;
// a null tree matches no root and is marked invalid.
void ZdbSqlParseTreeIterator::SetParseTree(const ZdbSqlParseNode* tree)
{
    m_tree = tree;
    m_status.eCode = ZDB_SUCCESS;
    m_statementKind = STATEMENT_NONE;
    // Positioned and searched forms share one kind; TraverseSelectionCriteria tells them apart by
    // looking at the root again.
    if (IsRuleNode(tree, ZdbSqlParseNode::select_statement))
        m_statementKind = STATEMENT_SELECT;
    else if (IsRuleNode(tree, ZdbSqlParseNode::insert_statement))
        m_statementKind = STATEMENT_INSERT;
    else if (IsRuleNode(tree, ZdbSqlParseNode::update_statement_positioned) ||
             IsRuleNode(tree, ZdbSqlParseNode::update_statement_searched))
        m_statementKind = STATEMENT_UPDATE;
    else if (IsRuleNode(tree, ZdbSqlParseNode::delete_statement_positioned) ||
             IsRuleNode(tree, ZdbSqlParseNode::delete_statement_searched))
        m_statementKind = STATEMENT_DELETE;
    else
        m_status.SetInvalidStatement();
}

// The SELECT shape puts the select list at child 2 and table_exp at child 3; any other node there
// counts as no table expression.
const ZdbSqlParseNode* ZdbSqlParseTreeIterator::TableExp() const
{
    if (m_statementKind != STATEMENT_SELECT || !m_tree)
        return nullptr;
    const ZdbSqlParseNode* tableExp = m_tree->GetChild(3);
    return IsRuleNode(tableExp, ZdbSqlParseNode::table_exp) ? tableExp : nullptr;
}

// Child 1 of table_exp is only returned when it is a where_clause node, so a SELECT without WHERE
// gives null.
const ZdbSqlParseNode* ZdbSqlParseTreeIterator::WhereTree() const
{
    const ZdbSqlParseNode* tableExp = TableExp();
    const ZdbSqlParseNode* where = tableExp ? tableExp->GetChild(1) : nullptr;
    return IsRuleNode(where, ZdbSqlParseNode::where_clause) ? where : nullptr;
}

// Child 4 of table_exp stands for the ORDER BY clause; a node with no children means there is
// none, so null is returned.
const ZdbSqlParseNode* ZdbSqlParseTreeIterator::OrderTree() const
{
    const ZdbSqlParseNode* tableExp = TableExp();
    const ZdbSqlParseNode* order = tableExp ? tableExp->GetChild(4) : nullptr;
    return order && order->Count() > 0 ? order : nullptr;
}

// Each walk resets the status to success at its start, so the Ok() checks between calls are what
// keep an earlier failure from being overwritten by a later walk.
void ZdbSqlParseTreeIterator::TraverseAll()
{
    TraverseTableNames();
    if (!Ok())
        return;
    switch (m_statementKind) {
    case STATEMENT_SELECT:
        TraverseSelectColumnNames();
        if (Ok())
            TraverseOrderByColumnNames();
        if (Ok())
            TraverseSelectionCriteria();
        return;
    case STATEMENT_INSERT:
    // The WHERE clause of a searched UPDATE is not walked here; a caller that needs it calls
    // TraverseSelectionCriteria itself.
    case STATEMENT_UPDATE: TraverseAssignments(); return;
    case STATEMENT_DELETE: return;
    case STATEMENT_NONE: m_status.SetInvalidStatement(); return;
    }
}

void ZdbSqlParseTreeIterator::TraverseAssignments() {}

void ZdbSqlParseTreeIterator::TraverseTableNames()
{
    m_status.eCode = ZDB_SUCCESS;
    if (!m_tree) {
        m_status.SetInvalidStatement();
        return;
    }
    switch (m_statementKind) {
    // The from_clause is child 0 of table_exp, and its child 1 is the list of tables. Each entry
    // is either a table_ref (table name plus range variable) or a bare table_name. For `FROM
    // orders o`, the alias "o" is child 0 of the range variable.
    case STATEMENT_SELECT: {
        const ZdbSqlParseNode* tableExp = TableExp();
        const ZdbSqlParseNode* from = tableExp ? tableExp->GetChild(0) : nullptr;
        const ZdbSqlParseNode* list = from ? from->GetChild(1) : nullptr;
        if (!list) {
            m_status.SetInvalidStatement();
            return;
        }
        // The loop stops at the first failure; tables already reported stay reported.
        for (size_t i = 0; i < list->Count() && Ok(); ++i) {
            const ZdbSqlParseNode* entry = list->GetChild(i);
            if (entry->IsRule(ZdbSqlParseNode::table_ref)) {
                // Without a range variable the alias is empty, and TraverseOneTableName then uses
                // the table name.
                const ZdbSqlParseNode* range = entry->GetChild(1);
                TraverseOneTableName(entry->GetChild(0),
                                     TextOf(range ? range->GetChild(0) : nullptr));
            } else if (entry->IsRule(ZdbSqlParseNode::table_name)) {
                TraverseOneTableName(entry, String());
            } else {
                m_status.SetInvalidStatement();
            }
        }
        return;
    }
    case STATEMENT_INSERT:
    // These two statement shapes hold the table name at child 2 and UPDATE holds it at child 1; a
    // missing node fails in TraverseOneTableName.
    case STATEMENT_DELETE: TraverseOneTableName(m_tree->GetChild(2), String()); return;
    case STATEMENT_UPDATE: TraverseOneTableName(m_tree->GetChild(1), String()); return;
    case STATEMENT_NONE: m_status.SetInvalidStatement(); return;
    }
}

void ZdbSqlParseTreeIterator::TraverseOneTableName(const ZdbSqlParseNode* node, const String& alias)
{
    String table;
    String first;
    String middle;
    // The child count decides the qualification, with dots at the odd positions skipped: `t` has 1
    // child, `s.t` has 3 (first "s"), and `c.s.t` has 5 (first "c", middle "s", table "t"). A null
    // node counts as 0 children and is invalid.
    switch (node ? node->Count() : 0) {
    case 1: table = TextOf(node->GetChild(0)); break;
    case 3:
        first = TextOf(node->GetChild(0));
        table = TextOf(node->GetChild(2));
        break;
    case 5:
        first = TextOf(node->GetChild(0));
        middle = TextOf(node->GetChild(2));
        table = TextOf(node->GetChild(4));
        break;
    default: m_status.SetInvalidStatement(); return;
    }
    // An empty alias is replaced by the table name, so `FROM orders` reports alias "orders".
    SetTableName(table, first, middle, alias.empty() ? table : alias);
}

void ZdbSqlParseTreeIterator::TraverseSelectColumnNames()
{
    m_status.eCode = ZDB_SUCCESS;
    if (!m_tree || m_statementKind != STATEMENT_SELECT) {
        m_status.SetInvalidStatement();
        return;
    }
    // A lone "*" as the select list is reported once, as column "*" with an empty table.
    const ZdbSqlParseNode* selection = m_tree->GetChild(2);
    if (IsPunct(selection, "*")) {
        SetSelectColumnName("*", String());
        return;
    }
    if (!IsRuleNode(selection, ZdbSqlParseNode::scalar_exp_commalist)) {
        m_status.SetInvalidStatement();
        return;
    }
    // Items are reported in order until one fails. Only column references and COUNT(*) are
    // accepted: COUNT is matched by its first child's text ignoring case, with "*" as child 2, and
    // reported as the literal name "COUNT(*)". Any other expression makes the statement too
    // complex.
    for (size_t i = 0; i < selection->Count() && Ok(); ++i) {
        const ZdbSqlParseNode* item = selection->GetChild(i);
        if (item->IsRule(ZdbSqlParseNode::column_ref)) {
            String name;
            String table;
            if (SplitColumnRef(item, table, name))
                SetSelectColumnName(name, table);
            else
                m_status.SetInvalidStatement();
        } else if (item->IsRule(ZdbSqlParseNode::function_ref) &&
                   TextOf(item->GetChild(0)).EqualsIgnoreCase("COUNT") &&
                   IsPunct(item->GetChild(2), "*")) {
            SetSelectColumnName("COUNT(*)", String());
        } else {
            m_status.SetStatementTooComplex();
        }
    }
}

void ZdbSqlParseTreeIterator::TraverseOrderByColumnNames()
{
    m_status.eCode = ZDB_SUCCESS;
    if (!m_tree || m_statementKind != STATEMENT_SELECT) {
        m_status.SetInvalidStatement();
        return;
    }
    // A SELECT without ORDER BY succeeds without any callback.
    const ZdbSqlParseNode* order = OrderTree();
    if (!order)
        return;
    const ZdbSqlParseNode* list = order->GetChild(2);
    if (!list) {
        m_status.SetInvalidStatement();
        return;
    }
    // Child 0 of each ordering spec must be a column reference and child 1 its direction. Only a
    // DESC keyword gives 0, so ASC or no direction gives 1. `ORDER BY t.a DESC, b` reports
    // ("a","t",0) then ("b","",1).
    for (size_t i = 0; i < list->Count() && Ok(); ++i) {
        const ZdbSqlParseNode* spec = list->GetChild(i);
        const ZdbSqlParseNode* column = spec->GetChild(0);
        String name;
        String table;
        if (!SplitColumnRef(column, table, name)) {
            // An ordering term that is not a plain or one-qualifier column ends the walk as too
            // complex.
            m_status.SetStatementTooComplex();
            return;
        }
        const unsigned char ascending = IsKeyword(spec->GetChild(1), "DESC") ? 0 : 1;
        SetOrderByColumnName(name, table, ascending);
    }
}

void ZdbSqlParseTreeIterator::TraverseSelectionCriteria()
{
    m_status.eCode = ZDB_SUCCESS;
    if (!m_tree) {
        m_status.SetInvalidStatement();
        return;
    }
    // The WHERE clause sits at child 1 of table_exp for SELECT, child 4 of a searched UPDATE and
    // child 3 of a searched DELETE. Positioned forms and INSERT leave it null.
    const ZdbSqlParseNode* where = nullptr;
    if (m_statementKind == STATEMENT_SELECT) {
        const ZdbSqlParseNode* tableExp = TableExp();
        where = tableExp ? tableExp->GetChild(1) : nullptr;
    } else if (m_tree->IsRule(ZdbSqlParseNode::update_statement_searched)) {
        where = m_tree->GetChild(4);
    } else if (m_tree->IsRule(ZdbSqlParseNode::delete_statement_searched)) {
        where = m_tree->GetChild(3);
    }
    // Without a WHERE clause the walk succeeds with no callbacks at all, not even the OR brackets.
    if (!IsRuleNode(where, ZdbSqlParseNode::where_clause))
        return;
    // The whole condition, child 1 of where_clause, is bracketed by one OR pair. Post is skipped
    // after a failure, so brackets can stay open when the walk ends in error.
    SetORCriteriaPre();
    if (Ok())
        TraverseORCriteria(where->GetChild(1));
    if (Ok())
        SetORCriteriaPost();
}

// Brackets one disjunct as an AND group; as with the OR pair, Post is not called once an error is
// set.
void ZdbSqlParseTreeIterator::AndGroup(const ZdbSqlParseNode* node)
{
    SetANDCriteriaPre();
    if (Ok())
        TraverseANDCriteria(node);
    if (Ok())
        SetANDCriteriaPost();
}

// Flattens the condition into a list of AND groups. `a=1 OR b=2 OR c=3`, nested to the left, gives
// three groups. An OR reached through a right operand, or under an AND as in `(x=1 OR y=2) AND
// z=3`, is passed to TraverseANDCriteria. That method does not handle OR junctions and refuses
// them as too complex.
void ZdbSqlParseTreeIterator::TraverseORCriteria(const ZdbSqlParseNode* node)
{
    if (IsParenthesized(node)) {
        TraverseORCriteria(node->GetChild(1));
        return;
    }
    if (IsJunction(node, "OR")) {
        const ZdbSqlParseNode* left = node->GetChild(0);
        if (IsJunction(left, "OR"))
            TraverseORCriteria(left); // left-nested ORs form one list
        else
            AndGroup(left);
        if (Ok())
            AndGroup(node->GetChild(2));
        return;
    }
    AndGroup(node);
}

// Parentheses are only stripped from search_condition nodes here. AND junctions are walked left
// then right, so the predicates reach SetPredicate in the order they were written.
void ZdbSqlParseTreeIterator::TraverseANDCriteria(const ZdbSqlParseNode* node)
{
    if (IsRuleNode(node, ZdbSqlParseNode::search_condition) && IsParenthesized(node)) {
        TraverseANDCriteria(node->GetChild(1));
        return;
    }
    if (IsJunction(node, "AND")) {
        TraverseANDCriteria(node->GetChild(0));
        if (Ok())
            TraverseANDCriteria(node->GetChild(2));
        return;
    }

    // Only `column op operand` is accepted. A column on the right only, as in `5 = price`, fails
    // every branch and reaches the too-complex error at the end.
    if (IsRuleNode(node, ZdbSqlParseNode::comparison_predicate) && node->Count() == 3 &&
        IsRuleNode(node->GetChild(0), ZdbSqlParseNode::column_ref) &&
        node->GetChild(1)->GetNodeType() == SQL_NODE_COMPARISON) {
        ZdbPredicateType kind;
        const ZdbSqlParseNode* column = node->GetChild(0);
        const ZdbSqlParseNode* right = node->GetChild(2);
        if (!ComparisonKind(node->GetChild(1)->GetText(), kind)) {
            m_status.SetStatementTooComplex();
            return;
        }
        switch (right->GetNodeType()) {
        case SQL_NODE_STRING:
        case SQL_NODE_INTNUM:
        case SQL_NODE_APPROXNUM:
            // A literal goes through as its stored text: `price >= 10` reports
            // ("price","",GREATEROREQUAL,"10","").
            TraverseOnePredicate(column, kind, right->GetText(), 0, nullptr);
            return;
        default: break;
        }
        // Boolean keywords have empty text, so their spelling is supplied here.
        if (IsKeyword(right, "TRUE") || IsKeyword(right, "FALSE")) {
            TraverseOnePredicate(column, kind, IsKeyword(right, "TRUE") ? "TRUE" : "FALSE", 0,
                                 nullptr);
            return;
        }
        // Parameters and columns are passed as the comparand node, and TraverseOnePredicate
        // derives value and comparand from it.
        if (right->IsRule(ZdbSqlParseNode::parameter) ||
            right->IsRule(ZdbSqlParseNode::column_ref)) {
            TraverseOnePredicate(column, kind, String(), 0, right);
            return;
        }
        m_status.SetStatementTooComplex();
        return;
    }

    if (IsRuleNode(node, ZdbSqlParseNode::like_predicate) &&
        IsRuleNode(node->GetChild(0), ZdbSqlParseNode::column_ref)) {
        ZdbPredicateType kind;
        const ZdbSqlParseNode* pattern;
        const ZdbSqlParseNode* escape;
        // NOT LIKE has 5 children and LIKE has 4; in both, the last child is the escape clause and
        // the one before it is the pattern.
        if (node->Count() == 5 && IsKeyword(node->GetChild(1), "NOT") &&
            IsKeyword(node->GetChild(2), "LIKE")) {
            kind = ZDB_PRED_NOTLIKE;
            pattern = node->GetChild(3);
            escape = node->GetChild(4);
        } else if (node->Count() == 4 && IsKeyword(node->GetChild(1), "LIKE")) {
            kind = ZDB_PRED_LIKE;
            pattern = node->GetChild(2);
            escape = node->GetChild(3);
        } else {
            m_status.SetStatementTooComplex();
            return;
        }
        // Any ESCAPE clause is refused, because the callback has no place for it.
        if (escape->Count() > 0) {
            m_status.SetStatementTooComplex();
            return;
        }
        // A parameter pattern is resolved like a compared parameter; any other pattern goes
        // through as its node text.
        if (pattern->IsRule(ZdbSqlParseNode::parameter))
            TraverseOnePredicate(node->GetChild(0), kind, String(), 0, pattern);
        else
            TraverseOnePredicate(node->GetChild(0), kind, pattern->GetText(), 0, nullptr);
        return;
    }

    if (IsRuleNode(node, ZdbSqlParseNode::test_for_null) &&
        IsRuleNode(node->GetChild(0), ZdbSqlParseNode::column_ref)) {
        // `col IS NOT NULL` has 4 children and `col IS NULL` has 3; only the keywords after child
        // 1 are checked.
        if (node->Count() == 4 && IsKeyword(node->GetChild(2), "NOT") &&
            IsKeyword(node->GetChild(3), "NULL"))
            TraverseOnePredicate(node->GetChild(0), ZDB_PRED_ISNOTNULL, String(), 1, nullptr);
        else if (node->Count() == 3 && IsKeyword(node->GetChild(2), "NULL"))
            TraverseOnePredicate(node->GetChild(0), ZDB_PRED_ISNULL, String(), 1, nullptr);
        else
            m_status.SetStatementTooComplex();
        return;
    }

    m_status.SetStatementTooComplex();
}

void ZdbSqlParseTreeIterator::TraverseOnePredicate(const ZdbSqlParseNode* column,
                                                   ZdbPredicateType kind, const String& value,
                                                   unsigned char isNullTest,
                                                   const ZdbSqlParseNode* comparand)
{
    String name;
    String table;
    if (!SplitColumnRef(column, table, name)) {
        m_status.SetStatementTooComplex();
        return;
    }

    String actualValue = value;
    String comparandText;
    // `?` gives value and comparand "?". `:p` and `[p]` give value "p" and the form's text as the
    // comparand, so `a = :p` reports ("a","",EQUAL,"p",":"). A parameter of any other form keeps
    // the passed value and an empty comparand.
    if (comparand && comparand->IsRule(ZdbSqlParseNode::parameter)) {
        const ZdbSqlParseNode* form = comparand->GetChild(0);
        if (IsPunct(form, "?")) {
            actualValue = "?";
            comparandText = "?";
        } else if (IsPunct(form, ":") || IsPunct(form, "[")) {
            actualValue = TextOf(comparand->GetChild(1));
            comparandText = form->GetText();
        }
    } else if (comparand && comparand->IsRule(ZdbSqlParseNode::column_ref)) {
        // An unqualified column is reported in the comparand with an empty value. `t.b` gives
        // value "t" and comparand "b".
        if (comparand->Count() == 1) {
            comparandText = TextOf(comparand->GetChild(0));
        } else if (comparand->Count() == 3) {
            actualValue = TextOf(comparand->GetChild(0));
            comparandText = TextOf(comparand->GetChild(2));
        } else {
            m_status.SetStatementTooComplex();
            return;
        }
    }

    // Null tests always report an empty value and comparand.
    if (isNullTest)
        SetPredicate(name, table, kind, String(), String());
    else
        SetPredicate(name, table, kind, actualValue, comparandText);
}

} // namespace qk
