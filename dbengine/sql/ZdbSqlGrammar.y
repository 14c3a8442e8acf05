/* ZdbSqlGrammar.y: the engine's SQL dialect, with the tree each rule builds.
 *
 * Bison turns this file into the LALR(1) parse driver that ZdbSqlParser
 * runs. Token numbers are explicit because nodes carry them; nonterminal
 * numbers are our own (ZdbSqlSymbols.h) and go into the nodes as constants,
 * so nothing depends on Bison's internal numbering.
 *
 * Invariants:
 *  - Every semantic value of a typed symbol is either null or a node owned by
 *    the parser stack until an action links it into a parent or hands it to
 *    the parse context as the result. The %destructor frees whatever is
 *    still on the stack when a parse fails, so a failed parse leaks nothing.
 *  - The stack holds at most 150 states (YYMAXDEPTH 151, the first slot holds
 *    no state); deeper nesting fails with "Parser stack overflow".
 *  - There are no error rules: the first syntax error ends the parse.
 */
%code requires {
#include "dbengine/sql/ZdbSqlParseNode.h"
namespace qk { class ZdbSqlParseContext; }
}

%code {
#include "dbengine/sql/ZdbSqlParseContext.h"
#include "dbengine/sql/ZdbSqlSymbols.h"

#include <initializer_list>
#include <memory>

#define YYINITDEPTH 151
#define YYMAXDEPTH 151

using namespace qk;

namespace {

// A rule node of nonterminal `id` over the given children, in order.
ZdbSqlParseNode* N(uint16_t id, std::initializer_list<ZdbSqlParseNode*> children)
{
    auto* node = new ZdbSqlParseNode("", SQL_NODE_RULE, id);
    for (ZdbSqlParseNode* child : children)
        node->Append(std::unique_ptr<ZdbSqlParseNode>(child));
    return node;
}

// A comma-list rule node with its first element.
ZdbSqlParseNode* L(uint16_t id, ZdbSqlParseNode* first)
{
    auto* node = new ZdbSqlParseNode("", SQL_NODE_COMMALISTRULE, id);
    node->Append(std::unique_ptr<ZdbSqlParseNode>(first));
    return node;
}

// Appends `child` to `list` and gives the list back.
ZdbSqlParseNode* Add(ZdbSqlParseNode* list, ZdbSqlParseNode* child)
{
    list->Append(std::unique_ptr<ZdbSqlParseNode>(child));
    return list;
}

// A punctuation leaf.
ZdbSqlParseNode* P(const char* text)
{
    return new ZdbSqlParseNode(text, SQL_NODE_PUNCTUATION);
}

// A leaf of `type` with the text of `from`, which is freed.
ZdbSqlParseNode* Retext(ZdbSqlParseNode* from, ZdbSqlNodeType type)
{
    auto* node = new ZdbSqlParseNode(from->GetText(), type);
    delete from;
    return node;
}

} // namespace

// Ends the parse when the statement holds too many binary operators. The
// rule's children already belong to `node`, which is freed here; the driver
// does not free the symbols of the rule whose action signals the error.
#define LIMIT_OPERATORS(node) \
    do { \
        if (!ctx.CountOperator()) { \
            delete (node); \
            YYERROR; \
        } \
    } while (0)

static int zdbyylex(ZDBYYSTYPE* value, ZdbSqlParseContext& ctx)
{
    return ctx.Lex(&value->node);
}

static void zdbyyerror(ZdbSqlParseContext& ctx, const char* message)
{
    ctx.Error(message);
}
}

%define api.prefix {zdbyy}
%define api.pure full
%define api.token.prefix {ZDB_TOKEN_}
%define parse.error simple
%parse-param {qk::ZdbSqlParseContext& ctx}
%lex-param {qk::ZdbSqlParseContext& ctx}
%expect 0

%union {
    qk::ZdbSqlParseNode* node;
}

%destructor { delete $$; } <node>

%token <node> NAME 257 STRING 258 INTNUM 259 APPROXNUM 260 OR 261 AND 262 NOT 263 COMPARISON 264
%token UMINUS 265
%token <node> ALL 266 AMMSC 267 ANY 268 AS 269 ASC 270 AUTHORIZATION 271 BETWEEN 272 BY 273
%token <node> CHARACTER 274 CHECK 275 COMMIT 276 CONTINUE 277 CREATE 278 CURRENT 279 CURSOR 280
%token <node> DECIMAL 281 DECLARE 282 DEFAULT 283 DELETE 284 DESC 285 DISTINCT 286 DOUBLE 287
%token <node> ESCAPE 288 EXISTS 289 FALSE 290 FETCH 291 FLOAT 292 FOR 293 FOREIGN 294 FOUND 295
%token <node> FROM 296 GRANT 297 GROUP 298 HAVING 299 IN 300 INDICATOR 301 INSERT 302 INTEGER 303
%token <node> INTO 304 IS 305 KEY 306 LIKE 307 NULL 308 NUMERIC 309 OF 310 ON 311 OPTION 312
%token <node> ORDER 313 PRECISION 314 PRIMARY 315 PRIVILEGES 316 PROCEDURE 317 PUBLIC 318 REAL 319
%token <node> REFERENCES 320 ROLLBACK 321 SCHEMA 322 SELECT 323 SET 324 SMALLINT 325 SOME 326
%token <node> SQLCODE 327 SQLERROR 328 TABLE 329 TO 330 TRUE 331 UNION 332 UNIQUE 333 UPDATE 334
%token <node> USER 335 VALUES 336 VIEW 337 WHERE 338 WITH 339 WORK 340
%token <node> PREDICATE 341
%token INVALIDSYMBOL 342

%left OR
%left AND
%precedence NOT
%left '+' '-'
%left '*' '/'
%precedence UMINUS

%type <node> sql predicate_check schema_element base_table_def base_table_element_commalist
%type <node> base_table_element column_def column_def_opt_list column_def_opt table_constraint_def
%type <node> column_commalist view_def opt_with_check_option opt_column_commalist privilege_def
%type <node> opt_with_grant_option privileges operation_commalist operation grantee_commalist grantee
%type <node> opt_order_by_clause ordering_spec_commalist ordering_spec opt_asc_desc
%type <node> manipulative_statement commit_statement delete_statement_positioned
%type <node> delete_statement_searched fetch_statement insert_statement values_or_query_spec
%type <node> insert_atom_commalist insert_atom rollback_statement select_statement opt_all_distinct
%type <node> update_statement_positioned assignment_commalist assignment update_statement_searched
%type <node> target_commalist target opt_where_clause query_spec selection table_exp from_clause
%type <node> table_ref_commalist table_ref where_clause opt_group_by_clause column_ref_commalist
%type <node> opt_having_clause search_condition predicate comparison_predicate between_predicate
%type <node> like_predicate opt_escape test_for_null in_predicate atom_commalist
%type <node> all_or_any_predicate any_all_some existence_test subquery scalar_exp
%type <node> scalar_exp_commalist atom parameter_ref function_ref literal table_name column_ref
%type <node> data_type column cursor parameter range_variable user like_check

%start sql_single_statement

%%

    /* Statements */

sql_single_statement:
        sql                     { ctx.SetResult($1); }
    |   sql ';'                 { ctx.SetResult($1); }
    ;

sql:
        schema_element
    |   predicate_check
    |   manipulative_statement
    ;

manipulative_statement:
        commit_statement
    |   delete_statement_positioned
    |   delete_statement_searched
    |   fetch_statement
    |   insert_statement
    |   rollback_statement
    |   select_statement
    |   update_statement_positioned
    |   update_statement_searched
    ;

commit_statement:
        COMMIT WORK             { $$ = N(ZDB_NT_commit_statement, {$1, $2}); }
    ;

rollback_statement:
        ROLLBACK WORK           { $$ = N(ZDB_NT_rollback_statement, {$1, $2}); }
    ;

select_statement:
        SELECT opt_all_distinct selection table_exp
                                { $$ = N(ZDB_NT_select_statement, {$1, $2, $3, $4}); }
    ;

insert_statement:
        INSERT INTO table_name opt_column_commalist values_or_query_spec
                                { $$ = N(ZDB_NT_insert_statement, {$1, $2, $3, $4, $5}); }
    ;

values_or_query_spec:
        VALUES '(' insert_atom_commalist ')'
                                { $$ = N(ZDB_NT_values_or_query_spec, {$1, P("("), $3, P(")")}); }
    |   query_spec
    ;

insert_atom_commalist:
        insert_atom             { $$ = L(ZDB_NT_insert_atom_commalist, $1); }
    |   insert_atom_commalist ',' insert_atom
                                { $$ = Add($1, $3); }
    ;

insert_atom:
        atom
    |   NULL
    ;

update_statement_searched:
        UPDATE table_name SET assignment_commalist opt_where_clause
                                { $$ = N(ZDB_NT_update_statement_searched, {$1, $2, $3, $4, $5}); }
    ;

update_statement_positioned:
        UPDATE table_name SET assignment_commalist WHERE CURRENT OF cursor
                                { $$ = N(ZDB_NT_update_statement_positioned, {$1, $2, $3, $4, $5, $6, $7, $8}); }
    ;

assignment_commalist:
        assignment              { $$ = L(ZDB_NT_assignment_commalist, $1); }
    |   assignment_commalist ',' assignment
                                { $$ = Add($1, $3); }
    ;

    /* Whatever operator was written, an assignment holds "=". */
assignment:
        column COMPARISON scalar_exp
                                { delete $2; $$ = N(ZDB_NT_assignment, {$1, new ZdbSqlParseNode("=", SQL_NODE_COMPARISON), $3}); }
    |   column COMPARISON NULL
                                { delete $2; $$ = N(ZDB_NT_assignment, {$1, new ZdbSqlParseNode("=", SQL_NODE_COMPARISON), $3}); }
    ;

delete_statement_searched:
        DELETE FROM table_name opt_where_clause
                                { $$ = N(ZDB_NT_delete_statement_searched, {$1, $2, $3, $4}); }
    ;

delete_statement_positioned:
        DELETE FROM table_name WHERE CURRENT OF cursor
                                { $$ = N(ZDB_NT_delete_statement_positioned, {$1, $2, $3, $4, $5, $6, $7}); }
    ;

fetch_statement:
        FETCH cursor INTO target_commalist
                                { $$ = N(ZDB_NT_fetch_statement, {$1, $2, $3, $4}); }
    ;

target_commalist:
        target                  { $$ = L(ZDB_NT_target_commalist, $1); }
    |   target_commalist ',' target
                                { $$ = Add($1, $3); }
    ;

target:
        parameter_ref
    ;

    /* The PREDICATE keyword only selects the form; it leaves no node. */
predicate_check:
        PREDICATE like_check    { delete $1; $$ = $2; }
    |   PREDICATE predicate     { delete $1; $$ = $2; }
    |   PREDICATE scalar_exp    { delete $1; $$ = $2; }
    ;

    /* A pattern written as a name becomes a string node. */
like_check:
        scalar_exp NOT LIKE NAME opt_escape
                                { $$ = N(ZDB_NT_like_check, {$1, $2, $3, Retext($4, SQL_NODE_STRING), $5}); }
    |   scalar_exp LIKE NAME opt_escape
                                { $$ = N(ZDB_NT_like_check, {$1, $2, Retext($3, SQL_NODE_STRING), $4}); }
    ;

    /* Queries */

query_spec:
        SELECT opt_all_distinct selection table_exp
                                { $$ = N(ZDB_NT_query_spec, {$1, $2, $3, $4}); }
    ;

opt_all_distinct:
        %empty                  { $$ = N(ZDB_NT_opt_all_distinct, {}); }
    |   ALL
    |   DISTINCT
    ;

selection:
        scalar_exp_commalist
    |   '*'                     { $$ = P("*"); }
    ;

table_exp:
        from_clause opt_where_clause opt_group_by_clause opt_having_clause opt_order_by_clause
                                { $$ = N(ZDB_NT_table_exp, {$1, $2, $3, $4, $5}); }
    ;

from_clause:
        FROM table_ref_commalist
                                { $$ = N(ZDB_NT_from_clause, {$1, $2}); }
    ;

table_ref_commalist:
        table_ref               { $$ = L(ZDB_NT_table_ref_commalist, $1); }
    |   table_ref_commalist ',' table_ref
                                { $$ = Add($1, $3); }
    ;

table_ref:
        table_name
    |   table_name range_variable
                                { $$ = N(ZDB_NT_table_ref, {$1, $2}); }
    ;

opt_where_clause:
        %empty                  { $$ = N(ZDB_NT_opt_where_clause, {}); }
    |   where_clause
    ;

where_clause:
        WHERE search_condition  { $$ = N(ZDB_NT_where_clause, {$1, $2}); }
    ;

opt_group_by_clause:
        %empty                  { $$ = N(ZDB_NT_opt_group_by_clause, {}); }
    |   GROUP BY column_ref_commalist
                                { $$ = N(ZDB_NT_opt_group_by_clause, {$1, $2, $3}); }
    ;

column_ref_commalist:
        column_ref              { $$ = L(ZDB_NT_column_ref_commalist, $1); }
    |   column_ref_commalist ',' column_ref
                                { $$ = Add($1, $3); }
    ;

opt_having_clause:
        %empty                  { $$ = N(ZDB_NT_opt_having_clause, {}); }
    |   HAVING search_condition { $$ = N(ZDB_NT_opt_having_clause, {$1, $2}); }
    ;

opt_order_by_clause:
        %empty                  { $$ = N(ZDB_NT_opt_order_by_clause, {}); }
    |   ORDER BY ordering_spec_commalist
                                { $$ = N(ZDB_NT_opt_order_by_clause, {$1, $2, $3}); }
    ;

ordering_spec_commalist:
        ordering_spec           { $$ = L(ZDB_NT_ordering_spec_commalist, $1); }
    |   ordering_spec_commalist ',' ordering_spec
                                { $$ = Add($1, $3); }
    ;

ordering_spec:
        INTNUM opt_asc_desc     { $$ = N(ZDB_NT_ordering_spec, {$1, $2}); }
    |   column_ref opt_asc_desc { $$ = N(ZDB_NT_ordering_spec, {$1, $2}); }
    ;

opt_asc_desc:
        %empty                  { $$ = N(ZDB_NT_opt_asc_desc, {}); }
    |   ASC
    |   DESC
    ;

subquery:
        '(' SELECT opt_all_distinct selection table_exp ')'
                                { $$ = N(ZDB_NT_subquery, {P("("), $2, $3, $4, $5, P(")")}); }
    ;

    /* Search conditions */

search_condition:
        search_condition OR search_condition
                                { $$ = N(ZDB_NT_search_condition, {$1, $2, $3}); LIMIT_OPERATORS($$); }
    |   search_condition AND search_condition
                                { $$ = N(ZDB_NT_search_condition, {$1, $2, $3}); LIMIT_OPERATORS($$); }
    |   NOT search_condition    { $$ = N(ZDB_NT_search_condition, {$1, $2}); }
    |   '(' search_condition ')'
                                { $$ = N(ZDB_NT_search_condition, {P("("), $2, P(")")}); }
    |   predicate
    ;

predicate:
        comparison_predicate
    |   between_predicate
    |   like_predicate
    |   test_for_null
    |   in_predicate
    |   all_or_any_predicate
    |   existence_test
    ;

comparison_predicate:
        scalar_exp COMPARISON scalar_exp
                                { $$ = N(ZDB_NT_comparison_predicate, {$1, $2, $3}); }
    |   scalar_exp COMPARISON subquery
                                { $$ = N(ZDB_NT_comparison_predicate, {$1, $2, $3}); }
    ;

between_predicate:
        scalar_exp NOT BETWEEN scalar_exp AND scalar_exp
                                { $$ = N(ZDB_NT_between_predicate, {$1, $2, $3, $4, $5, $6}); }
    |   scalar_exp BETWEEN scalar_exp AND scalar_exp
                                { $$ = N(ZDB_NT_between_predicate, {$1, $2, $3, $4, $5}); }
    ;

like_predicate:
        scalar_exp NOT LIKE atom opt_escape
                                { $$ = N(ZDB_NT_like_predicate, {$1, $2, $3, $4, $5}); }
    |   scalar_exp LIKE atom opt_escape
                                { $$ = N(ZDB_NT_like_predicate, {$1, $2, $3, $4}); }
    ;

opt_escape:
        %empty                  { $$ = N(ZDB_NT_opt_escape, {}); }
    |   ESCAPE atom             { $$ = N(ZDB_NT_opt_escape, {$1, $2}); }
    ;

test_for_null:
        column_ref IS NOT NULL  { $$ = N(ZDB_NT_test_for_null, {$1, $2, $3, $4}); }
    |   column_ref IS NULL      { $$ = N(ZDB_NT_test_for_null, {$1, $2, $3}); }
    ;

in_predicate:
        scalar_exp NOT IN '(' subquery ')'
                                { $$ = N(ZDB_NT_in_predicate, {$1, $2, $3, P("("), $5, P(")")}); }
    |   scalar_exp IN '(' subquery ')'
                                { $$ = N(ZDB_NT_in_predicate, {$1, $2, P("("), $4, P(")")}); }
    |   scalar_exp NOT IN '(' atom_commalist ')'
                                { $$ = N(ZDB_NT_in_predicate, {$1, $2, $3, P("("), $5, P(")")}); }
    |   scalar_exp IN '(' atom_commalist ')'
                                { $$ = N(ZDB_NT_in_predicate, {$1, $2, P("("), $4, P(")")}); }
    ;

atom_commalist:
        atom                    { $$ = L(ZDB_NT_atom_commalist, $1); }
    |   atom_commalist ',' atom { $$ = Add($1, $3); }
    ;

all_or_any_predicate:
        scalar_exp COMPARISON any_all_some subquery
                                { $$ = N(ZDB_NT_all_or_any_predicate, {$1, $2, $3, $4}); }
    ;

any_all_some:
        ANY
    |   ALL
    |   SOME
    ;

existence_test:
        EXISTS subquery         { $$ = N(ZDB_NT_existence_test, {$1, $2}); }
    ;

    /* Expressions and names */

scalar_exp:
        scalar_exp '+' scalar_exp
                                { $$ = N(ZDB_NT_scalar_exp, {$1, P("+"), $3}); LIMIT_OPERATORS($$); }
    |   scalar_exp '-' scalar_exp
                                { $$ = N(ZDB_NT_scalar_exp, {$1, P("-"), $3}); LIMIT_OPERATORS($$); }
    |   scalar_exp '*' scalar_exp
                                { $$ = N(ZDB_NT_scalar_exp, {$1, P("*"), $3}); LIMIT_OPERATORS($$); }
    |   scalar_exp '/' scalar_exp
                                { $$ = N(ZDB_NT_scalar_exp, {$1, P("/"), $3}); LIMIT_OPERATORS($$); }
    |   '+' scalar_exp %prec UMINUS
                                { $$ = N(ZDB_NT_scalar_exp, {P("+"), $2}); }
    |   '-' scalar_exp %prec UMINUS
                                { $$ = N(ZDB_NT_scalar_exp, {P("-"), $2}); }
    |   atom
    |   column_ref
    |   function_ref
    |   '(' scalar_exp ')'      { $$ = N(ZDB_NT_scalar_exp, {P("("), $2, P(")")}); }
    ;

scalar_exp_commalist:
        scalar_exp              { $$ = L(ZDB_NT_scalar_exp_commalist, $1); }
    |   scalar_exp_commalist ',' scalar_exp
                                { $$ = Add($1, $3); }
    ;

atom:
        parameter_ref
    |   TRUE
    |   FALSE
    |   literal
    |   USER
    ;

parameter_ref:
        parameter
    ;

parameter:
        ':' NAME                { $$ = N(ZDB_NT_parameter, {P(":"), $2}); }
    |   '?'                     { $$ = N(ZDB_NT_parameter, {P("?")}); }
    |   '[' NAME ']'            { $$ = N(ZDB_NT_parameter, {P("["), $2, P("]")}); }
    ;

function_ref:
        AMMSC '(' '*' ')'       { $$ = N(ZDB_NT_function_ref, {$1, P("("), P("*"), P(")")}); }
    |   AMMSC '(' DISTINCT column_ref ')'
                                { $$ = N(ZDB_NT_function_ref, {$1, P("("), $3, $4, P(")")}); }
    |   AMMSC '(' ALL scalar_exp ')'
                                { $$ = N(ZDB_NT_function_ref, {$1, P("("), $3, $4, P(")")}); }
    |   AMMSC '(' scalar_exp ')'
                                { $$ = N(ZDB_NT_function_ref, {$1, P("("), $3, P(")")}); }
    ;

literal:
        STRING
    |   INTNUM
    |   APPROXNUM
    ;

column_ref:
        NAME                    { $$ = N(ZDB_NT_column_ref, {$1}); }
    |   NAME '.' NAME           { $$ = N(ZDB_NT_column_ref, {$1, P("."), $3}); }
    |   NAME '.' NAME '.' NAME  { $$ = N(ZDB_NT_column_ref, {$1, P("."), $3, P("."), $5}); }
    |   NAME '.' '*'            { $$ = N(ZDB_NT_column_ref, {$1, P("."), P("*")}); }
    ;

table_name:
        NAME                    { $$ = N(ZDB_NT_table_name, {$1}); }
    |   NAME '.' NAME           { $$ = N(ZDB_NT_table_name, {$1, P("."), $3}); }
    |   NAME '.' NAME '.' NAME  { $$ = N(ZDB_NT_table_name, {$1, P("."), $3, P("."), $5}); }
    |   NAME ':' NAME '.' NAME  { $$ = N(ZDB_NT_table_name, {$1, P(":"), $3, P("."), $5}); }
    ;

column:
        NAME                    { $$ = N(ZDB_NT_column, {$1}); }
    ;

cursor:
        NAME                    { $$ = N(ZDB_NT_cursor, {$1}); }
    ;

range_variable:
        NAME                    { $$ = N(ZDB_NT_range_variable, {$1}); }
    ;

user:
        NAME                    { $$ = N(ZDB_NT_user, {$1}); }
    ;

    /* Schema definitions */

schema_element:
        base_table_def
    |   view_def
    |   privilege_def
    ;

base_table_def:
        CREATE TABLE table_name '(' base_table_element_commalist ')'
                                { $$ = N(ZDB_NT_base_table_def, {$1, $2, $3, P("("), $5, P(")")}); }
    ;

base_table_element_commalist:
        base_table_element      { $$ = L(ZDB_NT_base_table_element_commalist, $1); }
    |   base_table_element_commalist ',' base_table_element
                                { $$ = Add($1, $3); }
    ;

base_table_element:
        column_def
    |   table_constraint_def
    ;

column_def:
        column data_type column_def_opt_list
                                { $$ = N(ZDB_NT_column_def, {$1, $2, $3}); }
    ;

column_def_opt_list:
        %empty                  { $$ = new ZdbSqlParseNode("", SQL_NODE_LISTRULE, ZDB_NT_column_def_opt_list); }
    |   column_def_opt_list column_def_opt
                                { $$ = Add($1, $2); }
    ;

column_def_opt:
        NOT NULL                { $$ = N(ZDB_NT_column_def_opt, {$1, $2}); }
    |   NOT NULL UNIQUE         { $$ = N(ZDB_NT_column_def_opt, {$1, $2, $3}); }
    |   NOT NULL PRIMARY KEY    { $$ = N(ZDB_NT_column_def_opt, {$1, $2, $3, $4}); }
    |   DEFAULT literal         { $$ = N(ZDB_NT_column_def_opt, {$1, $2}); }
    |   DEFAULT NULL            { $$ = N(ZDB_NT_column_def_opt, {$1, $2}); }
    |   DEFAULT USER            { $$ = N(ZDB_NT_column_def_opt, {$1, $2}); }
    |   CHECK '(' search_condition ')'
                                { $$ = N(ZDB_NT_column_def_opt, {$1, P("("), $3, P(")")}); }
    |   REFERENCES table_name   { $$ = N(ZDB_NT_column_def_opt, {$1, $2}); }
    |   REFERENCES table_name '(' column_commalist ')'
                                { $$ = N(ZDB_NT_column_def_opt, {$1, $2, P("("), $4, P(")")}); }
    ;

table_constraint_def:
        UNIQUE '(' column_commalist ')'
                                { $$ = N(ZDB_NT_table_constraint_def, {$1, P("("), $3, P(")")}); }
    |   PRIMARY KEY '(' column_commalist ')'
                                { $$ = N(ZDB_NT_table_constraint_def, {$1, $2, P("("), $4, P(")")}); }
    |   FOREIGN KEY '(' column_commalist ')' REFERENCES table_name
                                { $$ = N(ZDB_NT_table_constraint_def, {$1, $2, P("("), $4, P(")"), $6, $7}); }
    |   FOREIGN KEY '(' column_commalist ')' REFERENCES table_name '(' column_commalist ')'
                                { $$ = N(ZDB_NT_table_constraint_def, {$1, $2, P("("), $4, P(")"), $6, $7, P("("), $9, P(")")}); }
    |   CHECK '(' search_condition ')'
                                { $$ = N(ZDB_NT_table_constraint_def, {$1, P("("), $3, P(")")}); }
    ;

column_commalist:
        column                  { $$ = L(ZDB_NT_column_commalist, $1); }
    |   column_commalist ',' column
                                { $$ = Add($1, $3); }
    ;

data_type:
        CHARACTER
    |   CHARACTER '(' INTNUM ')'
                                { $$ = N(ZDB_NT_data_type, {$1, P("("), $3, P(")")}); }
    |   NUMERIC
    |   NUMERIC '(' INTNUM ')'  { $$ = N(ZDB_NT_data_type, {$1, P("("), $3, P(")")}); }
    |   NUMERIC '(' INTNUM ',' INTNUM ')'
                                { $$ = N(ZDB_NT_data_type, {$1, P("("), $3, P(","), $5, P(")")}); }
    |   DECIMAL
    |   DECIMAL '(' INTNUM ')'  { $$ = N(ZDB_NT_data_type, {$1, P("("), $3, P(")")}); }
    |   DECIMAL '(' INTNUM ',' INTNUM ')'
                                { $$ = N(ZDB_NT_data_type, {$1, P("("), $3, P(","), $5, P(")")}); }
    |   INTEGER
    |   SMALLINT
    |   FLOAT
    |   FLOAT '(' INTNUM ')'    { $$ = N(ZDB_NT_data_type, {$1, P("("), $3, P(")")}); }
    |   REAL
    |   DOUBLE PRECISION        { $$ = N(ZDB_NT_data_type, {$1, $2}); }
    ;

view_def:
        CREATE VIEW table_name opt_column_commalist AS query_spec opt_with_check_option
                                { $$ = N(ZDB_NT_view_def, {$1, $2, $3, $4, $5, $6, $7}); }
    ;

opt_with_check_option:
        %empty                  { $$ = N(ZDB_NT_opt_with_check_option, {}); }
    |   WITH CHECK OPTION       { $$ = N(ZDB_NT_opt_with_check_option, {$1, $2, $3}); }
    ;

opt_column_commalist:
        %empty                  { $$ = N(ZDB_NT_opt_column_commalist, {}); }
    |   '(' column_commalist ')'
                                { $$ = N(ZDB_NT_opt_column_commalist, {P("("), $2, P(")")}); }
    ;

privilege_def:
        GRANT privileges ON table_name TO grantee_commalist opt_with_grant_option
                                { $$ = N(ZDB_NT_privilege_def, {$1, $2, $3, $4, $5, $6, $7}); }
    ;

opt_with_grant_option:
        %empty                  { $$ = N(ZDB_NT_opt_with_grant_option, {}); }
    |   WITH GRANT OPTION       { $$ = N(ZDB_NT_opt_with_grant_option, {$1, $2, $3}); }
    ;

privileges:
        ALL PRIVILEGES          { $$ = N(ZDB_NT_privileges, {$1, $2}); }
    |   ALL
    |   operation_commalist
    ;

operation_commalist:
        operation               { $$ = L(ZDB_NT_operation_commalist, $1); }
    |   operation_commalist ',' operation
                                { $$ = Add($1, $3); }
    ;

operation:
        SELECT
    |   INSERT
    |   DELETE
    |   UPDATE opt_column_commalist
                                { $$ = N(ZDB_NT_operation, {$1, $2}); }
    |   REFERENCES opt_column_commalist
                                { $$ = N(ZDB_NT_operation, {$1, $2}); }
    ;

grantee_commalist:
        grantee                 { $$ = L(ZDB_NT_grantee_commalist, $1); }
    |   grantee_commalist ',' grantee
                                { $$ = Add($1, $3); }
    ;

grantee:
        PUBLIC
    |   user
    ;

%%
