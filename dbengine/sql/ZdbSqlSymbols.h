// ZdbSqlSymbols: the token and nonterminal numbers of the SQL dialect and
// their name tables.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <span>

namespace qk {

// Nonterminal numbers: the id that rule nodes carry. Fixed, since clients
// compare node ids with them; 0 is the grammar's own $accept.
enum ZdbSqlNonterminal : uint16_t {
    ZDB_NT_sql = 1,
    ZDB_NT_predicate_check = 2,
    ZDB_NT_schema_element = 3,
    ZDB_NT_base_table_def = 4,
    ZDB_NT_base_table_element_commalist = 5,
    ZDB_NT_base_table_element = 6,
    ZDB_NT_column_def = 7,
    ZDB_NT_column_def_opt_list = 8,
    ZDB_NT_column_def_opt = 9,
    ZDB_NT_table_constraint_def = 10,
    ZDB_NT_column_commalist = 11,
    ZDB_NT_view_def = 12,
    ZDB_NT_opt_with_check_option = 13,
    ZDB_NT_opt_column_commalist = 14,
    ZDB_NT_privilege_def = 15,
    ZDB_NT_opt_with_grant_option = 16,
    ZDB_NT_privileges = 17,
    ZDB_NT_operation_commalist = 18,
    ZDB_NT_operation = 19,
    ZDB_NT_grantee_commalist = 20,
    ZDB_NT_grantee = 21,
    ZDB_NT_opt_order_by_clause = 22,
    ZDB_NT_ordering_spec_commalist = 23,
    ZDB_NT_ordering_spec = 24,
    ZDB_NT_opt_asc_desc = 25,
    ZDB_NT_manipulative_statement = 26,
    ZDB_NT_commit_statement = 27,
    ZDB_NT_delete_statement_positioned = 28,
    ZDB_NT_delete_statement_searched = 29,
    ZDB_NT_fetch_statement = 30,
    ZDB_NT_insert_statement = 31,
    ZDB_NT_values_or_query_spec = 32,
    ZDB_NT_insert_atom_commalist = 33,
    ZDB_NT_insert_atom = 34,
    ZDB_NT_rollback_statement = 35,
    ZDB_NT_select_statement = 36,
    ZDB_NT_opt_all_distinct = 37,
    ZDB_NT_update_statement_positioned = 38,
    ZDB_NT_assignment_commalist = 39,
    ZDB_NT_assignment = 40,
    ZDB_NT_update_statement_searched = 41,
    ZDB_NT_target_commalist = 42,
    ZDB_NT_target = 43,
    ZDB_NT_opt_where_clause = 44,
    ZDB_NT_query_spec = 45,
    ZDB_NT_selection = 46,
    ZDB_NT_table_exp = 47,
    ZDB_NT_from_clause = 48,
    ZDB_NT_table_ref_commalist = 49,
    ZDB_NT_table_ref = 50,
    ZDB_NT_where_clause = 51,
    ZDB_NT_opt_group_by_clause = 52,
    ZDB_NT_column_ref_commalist = 53,
    ZDB_NT_opt_having_clause = 54,
    ZDB_NT_search_condition = 55,
    ZDB_NT_predicate = 56,
    ZDB_NT_comparison_predicate = 57,
    ZDB_NT_between_predicate = 58,
    ZDB_NT_like_predicate = 59,
    ZDB_NT_opt_escape = 60,
    ZDB_NT_test_for_null = 61,
    ZDB_NT_in_predicate = 62,
    ZDB_NT_atom_commalist = 63,
    ZDB_NT_all_or_any_predicate = 64,
    ZDB_NT_any_all_some = 65,
    ZDB_NT_existence_test = 66,
    ZDB_NT_subquery = 67,
    ZDB_NT_scalar_exp = 68,
    ZDB_NT_scalar_exp_commalist = 69,
    ZDB_NT_atom = 70,
    ZDB_NT_parameter_ref = 71,
    ZDB_NT_function_ref = 72,
    ZDB_NT_literal = 73,
    ZDB_NT_table_name = 74,
    ZDB_NT_column_ref = 75,
    ZDB_NT_data_type = 76,
    ZDB_NT_column = 77,
    ZDB_NT_cursor = 78,
    ZDB_NT_parameter = 79,
    ZDB_NT_range_variable = 80,
    ZDB_NT_user = 81,
    ZDB_NT_like_check = 82,
    ZDB_NT_sql_single_statement = 83,
};

inline constexpr uint16_t ZDB_NT_COUNT = 84; // including $accept

// One entry of the token table: name ("ZDB_TOKEN_SELECT", "'('"), token
// number, and 1 when the token carries a tree node.
struct ZdbSqlTokenType {
    const char* name;
    uint16_t token;
    uint8_t valueType;
};

class ZdbSqlSymbols {
public:
    // The 102 entries of the token table, in table order.
    static std::span<const ZdbSqlTokenType> TokenTable();
    // The nonterminal names; index = nonterminal number (0 is $accept).
    static std::span<const char* const> NonterminalNames();
};

} // namespace qk
