// ZdbSqlParseTreeIterator: walks a parse tree for a host and reports its
// tables, selected columns, ORDER BY columns and WHERE clause (as an OR of
// ANDs of simple predicates) through callbacks a derived class overrides.
#pragma once

#include "dbengine/base/ZdbStatus.h"
#include "dbengine/sql/ZdbPredicateType.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ZdbSqlParseNode;

class QK_EXPORT ZdbSqlParseTreeIterator {
public:
    // What the tree's root is.
    enum StatementKind : int32_t {
        STATEMENT_NONE = 0,
        STATEMENT_SELECT = 1,
        STATEMENT_INSERT = 2,
        STATEMENT_UPDATE = 3,
        STATEMENT_DELETE = 4
    };

    ZdbSqlParseTreeIterator();
    // A fresh iterator: neither tree nor kind is copied.
    ZdbSqlParseTreeIterator(const ZdbSqlParseTreeIterator& other);
    ZdbSqlParseTreeIterator& operator=(const ZdbSqlParseTreeIterator&) = delete;
    virtual ~ZdbSqlParseTreeIterator();

    // Stores the tree (not owned; it must outlive the walks) and classifies
    // its root; any root but SELECT, INSERT, UPDATE or DELETE is an invalid
    // statement.
    void SetParseTree(const ZdbSqlParseNode* tree);

    // Every walk stops at the first failure (statement too complex or
    // invalid, or an error a callback sets); callbacks made stay made.
    void TraverseAll();
    void TraverseTableNames();
    void TraverseSelectColumnNames();
    void TraverseOrderByColumnNames();
    void TraverseSelectionCriteria();
    void TraverseAssignments(); // reports nothing

    // The where_clause node of a SELECT, or null.
    [[nodiscard]] const ZdbSqlParseNode* WhereTree() const;
    // The ORDER BY clause node of a SELECT when it has one, or null.
    [[nodiscard]] const ZdbSqlParseNode* OrderTree() const;

    [[nodiscard]] StatementKind GetStatementKind() const { return m_statementKind; }
    [[nodiscard]] const ZdbStatus& Status() const { return m_status; }

protected:
    // Callbacks; the base class does nothing in each.
    virtual void SetTableName(const String& table, const String& firstQualifier,
                              const String& middleQualifier, const String& alias);
    virtual void SetSelectColumnName(const String& column, const String& table);
    virtual void SetOrderByColumnName(const String& column, const String& table,
                                      unsigned char ascending);
    virtual void SetORCriteriaPre();
    virtual void SetORCriteriaPost();
    virtual void SetANDCriteriaPre();
    virtual void SetANDCriteriaPost();
    // value/comparand: a literal gives its text and an empty comparand; a
    // parameter gives its name ("?" for an unnamed one) and its form ("?",
    // ":" or "["); a column gives its qualifier and its name.
    virtual void SetPredicate(const String& column, const String& table, ZdbPredicateType kind,
                              const String& value, const String& comparand);
    // Never called by these walks.
    virtual void SetAssign(const String& column, const String& value, unsigned char isParameter,
                           const String& table);

    void TraverseOneTableName(const ZdbSqlParseNode* node, const String& alias);
    void TraverseORCriteria(const ZdbSqlParseNode* node);
    void TraverseANDCriteria(const ZdbSqlParseNode* node);
    void TraverseOnePredicate(const ZdbSqlParseNode* column, ZdbPredicateType kind,
                              const String& value, unsigned char isNullTest,
                              const ZdbSqlParseNode* comparand);

    // Derived classes read it after a walk and may set an error in a
    // callback to end the walk.
    ZdbStatus m_status;

private:
    [[nodiscard]] bool Ok() const { return m_status.IsOk(); }
    [[nodiscard]] const ZdbSqlParseNode* TableExp() const;
    void AndGroup(const ZdbSqlParseNode* node);

    const ZdbSqlParseNode* m_tree = nullptr; // not owned
    StatementKind m_statementKind = STATEMENT_NONE;
};

} // namespace qk
