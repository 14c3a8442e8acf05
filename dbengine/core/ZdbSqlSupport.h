// Whether the engine's SQL front end is part of this build; the core uses
// it for parsing statements when it is.
#pragma once

#if __has_include("dbengine/sql/ZdbSqlParser.h")
#include "dbengine/sql/ZdbSqlParseNode.h"
#include "dbengine/sql/ZdbSqlParser.h"
#define ZDB_HAVE_SQL_PARSER 1
#else
#define ZDB_HAVE_SQL_PARSER 0
#endif
