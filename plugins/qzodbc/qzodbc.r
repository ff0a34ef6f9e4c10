# QZODBC's resources: the package (11760), its commands in list 11760 by
# number (a command's number is its place in the list), its texts, the name
# of the driver manager's library and the ODBC functions each command needs.
resource 'QBNX' 11760 "QZODBC"
  be16 0 0 0 0
  be16 11760
end

resource 'STR#' 11760 "Commands"
  strings
    "OdbcLoginDialog:L"
    "OdbcConnect(&S;&S;&S):L"
    "OdbcDisconnect(&L)"
    "OdbcExecuteInto(&L;&T;&I;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S):L"
    "OdbcExecuteIntoArray(&L;&T;&I;&Y):L"
    "OdbcExportStructure(&L;&I;&L):L"
    "OdbcAllocStatement(&L):L"
    "OdbcFreeStatement(&L)"
    "OdbcSetCursorName(&L;&S)"
    "OdbcGetCursorName(&L):S"
    "OdbcPrepare(&L;&T):L"
    "OdbcExecute(&L):L"
    "OdbcExecDirect(&L;&T):L"
    "OdbcBindColumn(&L;&I;&S):L"
    "OdbcFetch(&L):L"
    "OdbcMoreResults(&L):L"
    "OdbcNumResultCols(&L):L"
    "OdbcDescribeColumn(&L;&I;&S;&I):L"
    "OdbcColumnAttribute(&L;&I;&I):S"
    "OdbcRowCount(&L):L"
    "OdbcQueryBuilder(&L;&S;&I):L"
    "OdbcQueryCreate(&S;&I;&I;&I):L"
    "OdbcQueryDispose(&L)"
    "OdbcQueryAddColumn(&L;&S;&S):L"
    "OdbcQueryLoadFile(&T):L"
    "OdbcQueryLoadBlob(&O):L"
    "OdbcQuerySaveFile(&L;&T):L"
    "OdbcQuerySaveBlob(&L):O"
    "OdbcQueryEditDialog(&L;&L)"
    "OdbcQuerySetClause(&L;&I;&T)"
    "OdbcQueryGetClause(&L;&I):T"
    "OdbcQueryOpen(&L;&L):L"
    "OdbcQueryClose(&L)"
    "OdbcQueryFirst(&L):L"
    "OdbcReportSupport(&L;&I)"
    "OdbcQueryPrevious(&L):L"
    "OdbcQueryLast(&L):L"
    "OdbcQueryAbsolute(&L;&L):L"
    "OdbcQueryNext(&L;&I):L"
    "OdbcQueryUpdate(&L):L"
    "OdbcQueryInsert(&L):L"
    "OdbcQueryDelete(&L):L"
    "OdbcGetInfo(&L;&I;&S):S"
    "OdbcFunctionSupported(&L;&I;&S):L"
    "OdbcTypeInfo(&L;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S)"
    "OdbcGetConnectOption(&L;&I):S"
    "OdbcSetConnectOption(&L;&I;&S):L"
    "OdbcGetStatementOption(&L;&I):S"
    "OdbcSetStatementOption(&L;&I;&S):L"
    "OdbcDataSources(&L;&S;&S)"
    "OdbcTables(&L;&S;&S;&S;&S)"
    "OdbcColumns(&L;&S;&S;&S;&S;&S;&S)"
    "OdbcPrimaryKeys(&L;&S;&S;&S;&S;&S;&S;&S)"
    "OdbcTablePrivileges(&L;&S;&S;&S;&S;&S;&S;&S;&S)"
    "OdbcColumnPrivileges(&L;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S)"
    "OdbcProcedures(&L;&S;&S;&S;&S;&S)"
    "OdbcProcedureColumns(&L;&S;&S;&S;&S)"
    "OdbcCancel(&L)"
    "OdbcTransact(&L;&I;&I)"
    "OdbcDebugWindowOpen"
    "OdbcDebugWindowClose"
    "OdbcDebugMessage(&T)"
    "OdbcSetErrorMethod(&S)"
    "OdbcBindItem(&L;&I;&S;&I;&I):L"
    "OdbcDescribeParameter(&L;&I;&I):L"
    "OdbcNumParams(&L):L"
    "OdbcImportStructure(&L;&S):L"
    "OdbcLoadDriverManager:L"
    "OdbcQueryFetch(&L):L"
    "OdbcSetOption(&I;&S)"
    "OdbcGetOption(&I):S"
    "OdbcTypeInfoColumn(&L;&I;&S)"
    "OdbcForeignKeys(&L;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S)"
    "OdbcStatistics(&L;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S;&S)"
    "OdbcSpecialColumns(&L;&I;&S;&S;&S;&S;&S;&S;&S;&S;&S)"
    "OdbcDrivers(&S;&S;&S)"
    "OdbcNativeSql(&L;&T)"
    "OdbcCommandSupported(&L;&I;&S):L"
  end
end

# The confirmation alert's questions.
# The keywords before the clauses of a query description, in clause order.
resource 'STR#' 11775 "Clause keywords"
  strings
    "FROM"
    "WHERE"
    "GROUP BY"
    "HAVING"
    "CONNECT BY"
    "START WITH"
    "ORDER BY"
  end
end

# The structure export's statements: finding a table of the name (prepared
# only) and dropping it, each followed by the table's name.
resource 'STR#' 11772 "Table statements"
  strings
    "SELECT * FROM "
    "DROP TABLE "
  end
end

# The template of an exported index's name (^T the table, ^C the column),
# then the preferences file's names: before host version 0x600, and from it.
resource 'STR#' 11774 "Index names"
  strings
    "^T_^C"
    ""
    "QZODBC Prefs"
    "QZODBC Preferences"
  end
end

# The texts of the plug-in's dialogs: 2, 4 and 7 begin the lines of the
# query builder's method text, 5 its variable; 12 on, the file dialogs'.
resource 'STR#' 11764 "Dialog texts" purgeable
  strings
    ""
    ":=OdbcQueryCreate("
    ""
    "OdbcQueryAddColumn("
    "vQuery"
    ""
    "OdbcQuerySetClause("
    "" "" "" ""
    "Save the query description as:"
    "" "" "" "" "" "" "" "" ""
    "QZODBC debug window, version "
    "QZODBC Debug"
    "Query description"
    "" ""
    "Save the debug log as:"
  end
end

# The debug window's menus: the plug-in's, the log's file, the trace options.
resource 'MENU' 11760 "QZODBC" purgeable
  be16 11760 0 0 0 0
  be32 0xFFFFFFFF
  pstring "QZODBC"
  pstring "About QZODBC..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 11761 "Debug file" purgeable
  be16 11761 0 0 0 0
  be32 0xFFFFFFFF
  pstring "File"
  pstring "Start Log File..."
  byte 0 0 0 0
  pstring "Stop Log File"
  byte 0 0 0 0
  pstring "Clear Log"
  byte 0 75 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Page Setup..."
  byte 0 0 0 0
  pstring "Print Log..."
  byte 0 80 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Close"
  byte 0 87 0 0
  byte 0
end

resource 'MENU' 11762 "Debug options" purgeable
  be16 11762 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Options"
  pstring "Calls"
  byte 0 49 0 0
  pstring "Results"
  byte 0 50 0 0
  pstring "Errors"
  byte 0 51 0 0
  pstring "Process Numbers"
  byte 0 52 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "All Off"
  byte 0 48 0 0
  pstring "All On"
  byte 0 57 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Stop on Error"
  byte 0 69 0 0
  byte 0
end

# The labels of the debug trace, written in front of each value.
resource 'STR#' 11771 "Trace labels" purgeable
  strings
    "Result: "
    "Login name: "
    "Data source: "
    "SQL text: "
    "Error code: "
    ""
    "Message: "
    "Error"
    ""
    ""
    "Option: "
    "Process: "
    "Row limit: "
    "No row limit"
    "Transaction: "
    "commit"
    "roll back"
    "Statement id: "
    "Connection id: "
    "SQL: "
    "Name: "
    "Column: "
    "Column name: "
    "SQL type: "
    "Message: "
    "Query id: "
    " (not open)"
    " (open)"
    " (not registered)"
    "Row: "
    "Table: "
    "Options: "
    "Cursor name: "
    "Error method: "
    "Clause: "
    "Clause text: "
    "File: "
    "In process: "
    "Kind: "
    "Bind kind: "
    "Parameter: "
    "Parameter SQL type: "
    "Attribute: "
    "Function: "
    "Command: "
    " supported"
    " not supported"
    "Every function is supported."
    "Not every function is supported."
  end
end

resource 'STR#' 11763 "Questions" purgeable
  strings
    "Do you want to go on?"
    "A file of another kind already has this name. Replace it?"
  end
end

# The small pictures of the two-column lists, 16 x 16 each: a filled
# square, a framed square, a filled circle, a framed circle. The size and
# frame words are in machine order, the opcodes big-endian.
resource 'PICT' 11515 "Square"
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 31
  be16 3 3 13 13
  hex ff
end

resource 'PICT' 11516 "Frame"
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 30
  be16 3 3 13 13
  hex ff
end

resource 'PICT' 11517 "Disc"
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 51
  be16 3 3 13 13
  hex ff
end

resource 'PICT' 11518 "Ring"
  le16 0
  le16 0 0 16 16
  hex 1101
  hex 50
  be16 3 3 13 13
  hex ff
end

# The texts of the plug-in's errors 1001 to 1046 (item code - 1000).
resource 'STR#' 11768 "Messages" purgeable
  strings
    "The SQL text is empty."
    "There is no statement."
    "Memory is full."
    "This SQL type has no literal form."
    ""
    "Memory is full while building a method text."
    "The values belong to more than one table, or to a subtable."
    "The query description has no columns."
    ""
    ""
    ""
    "The variable is not an array, or has no storage."
    "Memory is full while growing an array."
    "The connection id is not valid."
    "The statement id is not valid."
    "The query description id is not valid."
    "The SQL text has no handle."
    "A bound item could not be set up."
    ""
    "The name is not a defined variable, or not an array."
    "The error method was not found."
    "The debug window's process could not be started."
    "The query description is not open."
    "The query description is not open."
    ""
    "The query description is already open."
    "The query description was not opened."
    "The row count is negative."
    "The clause number is out of range."
    "The server's version is too old for QZODBC."
    "The query description could not be written to the file."
    "The debug log could not be written to its file."
    "The query description document could not be read from the file."
    "The BLOB holds no query description document."
    "The function or command number is out of range."
    "This information type is not available."
    "The value is too long to send."
    "A new record could not be created."
    "The record could not be saved."
    "The data-source arrays must be two arrays of strings."
    ""
    "The driver's error could not be read."
    "The ODBC driver manager cannot be loaded"
    "The date order is not one of MDY, MYD, YMD, YDM, DMY, DYM."
    "Unknown selector."
    "The type information could not be fetched."
  end
end

# ODBC functions by number (1 to 72), and command names from 73 on unused.
resource 'STR#' 11778 "Functions" purgeable
  strings
    "SQLAllocConnect"
    "SQLAllocEnv"
    "SQLAllocStmt"
    "SQLBindCol"
    "SQLCancel"
    "SQLColAttributes"
    "SQLConnect"
    "SQLDescribeCol"
    "SQLDisconnect"
    "SQLError"
    "SQLExecDirect"
    "SQLExecute"
    "SQLFetch"
    "SQLFreeConnect"
    "SQLFreeEnv"
    "SQLFreeStmt"
    "SQLGetCursorName"
    "SQLNumResultCols"
    "SQLPrepare"
    "SQLRowCount"
    "SQLSetCursorName"
    "SQLSetParam"
    "SQLTransact"
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "SQLColumns"
    "SQLDriverConnect"
    "SQLGetConnectOption"
    "SQLGetData"
    "SQLGetFunctions"
    "SQLGetInfo"
    "SQLGetStmtOption"
    "SQLGetTypeInfo"
    "SQLParamData"
    "SQLPutData"
    "SQLSetConnectOption"
    "SQLSetStmtOption"
    "SQLSpecialColumns"
    "SQLStatistics"
    "SQLTables"
    "SQLBrowseConnect"
    "SQLColumnPrivileges"
    "SQLDataSources"
    "SQLDescribeParam"
    "SQLExtendedFetch"
    "SQLForeignKeys"
    "SQLMoreResults"
    "SQLNativeSql"
    "SQLNumParams"
    "SQLParamOptions"
    "SQLPrimaryKeys"
    "SQLProcedureColumns"
    "SQLProcedures"
    "SQLSetPos"
    "SQLSetScrollOptions"
    "SQLTablePrivileges"
    "SQLDrivers"
    "SQLBindParameter"
    "OdbcForeignKeys"
    "OdbcStatistics"
    "OdbcSpecialColumns"
    "OdbcDrivers"
    "OdbcNativeSql"
    "OdbcCommandSupported"
  end
end

# The interprocess variables' marker.
resource 'STR#' 11779 "Prefixes"
  strings
    "\xD7"
  end
end

# The driver manager's library (the layer finds the system's unixODBC by it).
resource 'STR#' 11780 "Library"
  strings
    "odbc32.dll"
  end
end

# The names of the information types 1 to 114.
resource 'STR#' 11781 "Information" purgeable
  strings
    "SQL_ACTIVE_STATEMENTS"
    "SQL_DATA_SOURCE_NAME"
    "SQL_DRIVER_HDBC"
    "SQL_DRIVER_HENV"
    "SQL_DRIVER_HSTMT"
    "SQL_DRIVER_NAME"
    "SQL_DRIVER_VER"
    "SQL_FETCH_DIRECTION"
    "SQL_ODBC_API_CONFORMANCE"
    "SQL_ODBC_VER"
    "SQL_ROW_UPDATES"
    "SQL_ODBC_SAG_CLI_CONFORMANCE"
    "SQL_SERVER_NAME"
    "SQL_SEARCH_PATTERN_ESCAPE"
    "SQL_ODBC_SQL_CONFORMANCE"
    "SQL_DATABASE_NAME"
    "SQL_DBMS_NAME"
    "SQL_DBMS_VER"
    "SQL_ACCESSIBLE_TABLES"
    "SQL_ACCESSIBLE_PROCEDURES"
    "SQL_PROCEDURES"
    "SQL_CONCAT_NULL_BEHAVIOR"
    "SQL_CURSOR_COMMIT_BEHAVIOR"
    "SQL_CURSOR_ROLLBACK_BEHAVIOR"
    "SQL_DATA_SOURCE_READ_ONLY"
    "SQL_DEFAULT_TXN_ISOLATION"
    "SQL_EXPRESSIONS_IN_ORDERBY"
    "SQL_IDENTIFIER_CASE"
    "SQL_IDENTIFIER_QUOTE_CHAR"
    "SQL_MAX_COLUMN_NAME_LEN"
    "SQL_MAX_CURSOR_NAME_LEN"
    "SQL_MAX_OWNER_NAME_LEN"
    "SQL_MAX_PROCEDURE_NAME_LEN"
    "SQL_MAX_QUALIFIER_NAME_LEN"
    "SQL_MAX_TABLE_NAME_LEN"
    "SQL_MULT_RESULT_SETS"
    "SQL_MULTIPLE_ACTIVE_TXN"
    "SQL_OUTER_JOINS"
    "SQL_OWNER_TERM"
    "SQL_PROCEDURE_TERM"
    "SQL_QUALIFIER_NAME_SEPARATOR"
    "SQL_QUALIFIER_TERM"
    "SQL_SCROLL_CONCURRENCY"
    "SQL_SCROLL_OPTIONS"
    "SQL_TABLE_TERM"
    "SQL_TXN_CAPABLE"
    "SQL_USER_NAME"
    "SQL_CONVERT_FUNCTIONS"
    "SQL_NUMERIC_FUNCTIONS"
    "SQL_STRING_FUNCTIONS"
    "SQL_SYSTEM_FUNCTIONS"
    "SQL_TIMEDATE_FUNCTIONS"
    "SQL_CONVERT_BIGINT"
    "SQL_CONVERT_BINARY"
    "SQL_CONVERT_BIT"
    "SQL_CONVERT_CHAR"
    "SQL_CONVERT_DATE"
    "SQL_CONVERT_DECIMAL"
    "SQL_CONVERT_DOUBLE"
    "SQL_CONVERT_FLOAT"
    "SQL_CONVERT_INTEGER"
    "SQL_CONVERT_LONGVARCHAR"
    "SQL_CONVERT_NUMERIC"
    "SQL_CONVERT_REAL"
    "SQL_CONVERT_SMALLINT"
    "SQL_CONVERT_TIME"
    "SQL_CONVERT_TIMESTAMP"
    "SQL_CONVERT_TINYINT"
    "SQL_CONVERT_VARBINARY"
    "SQL_CONVERT_VARCHAR"
    "SQL_CONVERT_LONGVARBINARY"
    "SQL_TXN_ISOLATION_OPTION"
    "SQL_ODBC_SQL_OPT_IEF"
    "SQL_CORRELATION_NAME"
    "SQL_NON_NULLABLE_COLUMNS"
    "SQL_DRIVER_HLIB"
    "SQL_DRIVER_ODBC_VER"
    "SQL_LOCK_TYPES"
    "SQL_POS_OPERATIONS"
    "SQL_POSITIONED_STATEMENTS"
    "SQL_GETDATA_EXTENSIONS"
    "SQL_BOOKMARK_PERSISTENCE"
    "SQL_STATIC_SENSITIVITY"
    "SQL_FILE_USAGE"
    "SQL_NULL_COLLATION"
    "SQL_ALTER_TABLE"
    "SQL_COLUMN_ALIAS"
    "SQL_GROUP_BY"
    "SQL_KEYWORDS"
    "SQL_ORDER_BY_COLUMNS_IN_SELECT"
    "SQL_OWNER_USAGE"
    "SQL_QUALIFIER_USAGE"
    "SQL_QUOTED_IDENTIFIER_CASE"
    "SQL_SPECIAL_CHARACTERS"
    "SQL_SUBQUERIES"
    "SQL_UNION"
    "SQL_MAX_COLUMNS_IN_GROUP_BY"
    "SQL_MAX_COLUMNS_IN_INDEX"
    "SQL_MAX_COLUMNS_IN_ORDER_BY"
    "SQL_MAX_COLUMNS_IN_SELECT"
    "SQL_MAX_COLUMNS_IN_TABLE"
    "SQL_MAX_INDEX_SIZE"
    "SQL_MAX_ROW_SIZE_INCLUDES_LONG"
    "SQL_MAX_ROW_SIZE"
    "SQL_MAX_STATEMENT_LEN"
    "SQL_MAX_TABLES_IN_SELECT"
    "SQL_MAX_USER_NAME_LEN"
    "SQL_MAX_CHAR_LITERAL_LEN"
    "SQL_TIMEDATE_ADD_INTERVALS"
    "SQL_TIMEDATE_DIFF_INTERVALS"
    "SQL_NEED_LONG_DATA_LEN"
    "SQL_MAX_BINARY_LITERAL_LEN"
    "SQL_LIKE_ESCAPE_CLAUSE"
    "SQL_QUALIFIER_LOCATION"
  end
end

# The ODBC functions each command needs: a count, then per command its
# number, how many functions, and their numbers.
resource 'COMP' 11760 "Needs"
  be16 45
  be16 2 2 1 7
  be16 3 2 9 14
  be16 4 7 3 11 18 8 43 13 16
  be16 5 7 3 11 18 8 43 13 16
  be16 7 1 3
  be16 8 1 16
  be16 9 1 21
  be16 10 1 17
  be16 11 1 19
  be16 12 3 12 48 49
  be16 13 3 11 48 49
  be16 14 2 8 43
  be16 15 2 13 43
  be16 16 1 61
  be16 17 1 18
  be16 18 1 8
  be16 19 1 6
  be16 20 1 20
  be16 43 1 45
  be16 44 1 44
  be16 45 4 47 8 43 13
  be16 46 1 42
  be16 47 1 50
  be16 48 1 46
  be16 49 1 51
  be16 50 1 57
  be16 51 4 54 8 43 13
  be16 52 4 40 8 43 13
  be16 53 4 65 8 43 13
  be16 54 4 70 8 43 13
  be16 55 4 56 8 43 13
  be16 56 4 67 8 43 13
  be16 57 4 66 8 43 13
  be16 58 1 5
  be16 59 1 23
  be16 64 3 72 58 8
  be16 65 1 58
  be16 66 1 63
  be16 72 4 47 8 43 13
  be16 73 4 60 8 43 13
  be16 74 4 53 8 43 13
  be16 75 4 52 8 43 13
  be16 76 1 71
  be16 77 1 62
  be16 78 1 44
end

# The login dialog: 4 the data source pop-up, 6 the user name, 8 the
# password, 10 and 11 what is remembered.
resource 'DLOG' 11760 purgeable
  be16 0 0 232 360
  be16 1
  byte 1 0 0 0
  be32 0
  be16 11760
  pstring "ODBC Login"
end

resource 'DITL' 11760 purgeable
  be16 10
  # 1
  be32 0
  be16 196 264 216 344
  byte 4
  pstring "OK"
  align 2
  # 2
  be32 0
  be16 196 176 216 256
  byte 4
  pstring "Cancel"
  align 2
  # 3
  be32 0
  be16 20 16 36 112
  byte 8
  pstring "Data source:"
  align 2
  # 4
  be32 0
  be16 18 116 38 344
  byte 0
  pstring ""
  align 2
  # 5
  be32 0
  be16 52 16 68 112
  byte 8
  pstring "User name:"
  align 2
  # 6
  be32 0
  be16 51 116 67 344
  byte 16
  pstring ""
  align 2
  # 7
  be32 0
  be16 84 16 100 112
  byte 8
  pstring "Password:"
  align 2
  # 8
  be32 0
  be16 83 116 99 344
  byte 16
  pstring ""
  align 2
  # 9
  be32 0
  be16 116 16 132 344
  byte 8
  pstring "Remember:"
  align 2
  # 10
  be32 0
  be16 138 32 154 344
  byte 5
  pstring "the user name"
  align 2
  # 11
  be32 0
  be16 160 32 176 344
  byte 5
  pstring "the password"
  align 2
end

# The export options: 4 the table pop-up, 7 to 11 the flags 0x01 to 0x10.
resource 'DLOG' 11769 purgeable
  be16 0 0 232 360
  be16 1
  byte 1 0 0 0
  be32 0
  be16 11769
  pstring "Export Structure"
end

resource 'DITL' 11769 purgeable
  be16 10
  # 1
  be32 0
  be16 196 264 216 344
  byte 4
  pstring "OK"
  align 2
  # 2
  be32 0
  be16 196 176 216 256
  byte 4
  pstring "Cancel"
  align 2
  # 3
  be32 0
  be16 20 16 36 112
  byte 8
  pstring "Table:"
  align 2
  # 4
  be32 0
  be16 18 116 38 344
  byte 0
  pstring ""
  align 2
  # 5
  be32 0
  be16 52 16 68 344
  byte 8
  pstring "Options:"
  align 2
  # 6
  be32 0
  be16 0 0 0 0
  byte 8
  pstring ""
  align 2
  # 7
  be32 0
  be16 74 32 90 344
  byte 5
  pstring "Replace an existing table"
  align 2
  # 8
  be32 0
  be16 96 32 112 344
  byte 5
  pstring "Keep the choices"
  align 2
  # 9
  be32 0
  be16 118 32 134 344
  byte 5
  pstring "Leave text fields out"
  align 2
  # 10
  be32 0
  be16 140 32 156 344
  byte 5
  pstring "Leave picture fields out"
  align 2
  # 11
  be32 0
  be16 162 32 178 344
  byte 5
  pstring "Leave BLOB fields out"
  align 2
end

# The choice of a data source's table: 3 the table pop-up.
resource 'DLOG' 11774 purgeable
  be16 0 0 112 360
  be16 1
  byte 1 0 0 0
  be32 0
  be16 11774
  pstring "Choose a Table"
end

resource 'DITL' 11774 purgeable
  be16 3
  # 1
  be32 0
  be16 76 264 96 344
  byte 4
  pstring "OK"
  align 2
  # 2
  be32 0
  be16 76 176 96 256
  byte 4
  pstring "Cancel"
  align 2
  # 3
  be32 0
  be16 20 116 40 344
  byte 0
  pstring ""
  align 2
  # 4
  be32 0
  be16 22 16 38 112
  byte 8
  pstring "Table:"
  align 2
end

# The query editor: 4 and 6 lists of words, 5 the chosen table's columns,
# 7 the clause's text, 13 the clause pop-up, 14 the table pop-up.
resource 'DLOG' 11764 purgeable
  be16 0 0 336 500
  be16 1
  byte 1 0 0 0
  be32 0
  be16 11764
  pstring "Query Clauses"
end

resource 'DITL' 11764 purgeable
  be16 13
  # 1
  be32 0
  be16 300 404 320 484
  byte 4
  pstring "OK"
  align 2
  # 2
  be32 0
  be16 300 316 320 396
  byte 4
  pstring "Cancel"
  align 2
  # 3
  be32 0
  be16 300 16 320 96
  byte 4
  pstring "Revert"
  align 2
  # 4
  be32 0
  be16 44 16 172 156
  byte 0
  pstring ""
  align 2
  # 5
  be32 0
  be16 44 172 172 328
  byte 0
  pstring ""
  align 2
  # 6
  be32 0
  be16 44 344 172 484
  byte 0
  pstring ""
  align 2
  # 7
  be32 0
  be16 196 19 284 481
  byte 16
  pstring ""
  align 2
  # 8
  be32 0
  be16 24 16 40 156
  byte 8
  pstring "Words"
  align 2
  # 9
  be32 0
  be16 24 172 40 200
  byte 8
  pstring ""
  align 2
  # 10
  be32 0
  be16 24 344 40 484
  byte 8
  pstring "Functions"
  align 2
  # 11
  be32 0
  be16 0 0 0 0
  byte 8
  pstring ""
  align 2
  # 12
  be32 0
  be16 0 0 0 0
  byte 8
  pstring ""
  align 2
  # 13
  be32 0
  be16 176 16 192 220
  byte 0
  pstring ""
  align 2
  # 14
  be32 0
  be16 20 204 40 328
  byte 0
  pstring ""
  align 2
end

# The clauses the query editor writes (2 to 6 of a query description).
resource 'MENU' 11864 "Clauses" purgeable
  be16 11864 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Clause"
  pstring "WHERE"
  byte 0 0 0 0
  pstring "GROUP BY"
  byte 0 0 0 0
  pstring "HAVING"
  byte 0 0 0 0
  pstring "CONNECT BY"
  byte 0 0 0 0
  pstring "START WITH"
  byte 0 0 0 0
  byte 0
end

# The query editor's words and functions.
resource 'STR#' 11776 "Clause words"
  strings
    "AND" "OR" "NOT" "=" "<>" "<" ">" "<=" ">=" "LIKE" "IN" "IS NULL" "BETWEEN" "ASC" "DESC"
  end
end

resource 'STR#' 11777 "Clause functions"
  strings
    "COUNT(" "SUM(" "MIN(" "MAX(" "AVG(" "UPPER(" "LOWER(" ")"
  end
end

# The debug window's help file, zero-terminated.
resource 'QHLP' 11760 "Help"
  byte 81 90 79 68 66 67 46 72 76 80 0
end

# The debug window's about box: 2 the label and version.
resource 'DLOG' 11776 purgeable
  be16 0 0 96 320
  be16 1
  byte 1 0 0 0
  be32 0
  be16 11776
  pstring "About QZODBC"
end

resource 'DITL' 11776 purgeable
  be16 1
  be32 0
  be16 60 224 80 304
  byte 4
  pstring "OK"
  align 2
  be32 0
  be16 20 16 52 304
  byte 136
  pstring ""
  align 2
end

resource 'vers' 11760 "Version"
  byte 1 0 0x80 0
  be16 0
  pstring "1.0"
  pstring "1.0, QZ Server's ODBC access"
end

# The query builder: 9 the data source's tables and 10 the chosen one's
# columns, 7 the database's tables and 11 the chosen one's fields, 14 the
# pairs; 12 adds a pair, 15 removes one; 16 FOR UPDATE, 18 NOWAIT, 23
# DISTINCT; 3 the clauses, 4 save and 5 load a document, 17 the method text.
resource 'DLOG' 11763 purgeable
  be16 0 0 360 560
  be16 1
  byte 1 0 0 0
  be32 0
  be16 11763
  pstring "Query Builder"
end

resource 'DITL' 11763 purgeable
  be16 22
  # 1
  be32 0
  be16 324 464 344 544
  byte 4
  pstring "OK"
  align 2
  # 2
  be32 0
  be16 324 384 344 456
  byte 4
  pstring "Cancel"
  align 2
  # 3
  be32 0
  be16 324 16 344 96
  byte 4
  pstring "Clauses..."
  align 2
  # 4
  be32 0
  be16 324 104 344 184
  byte 4
  pstring "Save..."
  align 2
  # 5
  be32 0
  be16 324 192 344 272
  byte 4
  pstring "Load..."
  align 2
  # 6
  be32 0
  be16 12 288 28 336
  byte 8
  pstring "Table:"
  align 2
  # 7
  be32 0
  be16 10 340 30 544
  byte 0
  pstring ""
  align 2
  # 8
  be32 0
  be16 12 16 28 96
  byte 8
  pstring "ODBC table:"
  align 2
  # 9
  be32 0
  be16 10 100 30 272
  byte 0
  pstring ""
  align 2
  # 10
  be32 0
  be16 56 16 152 272
  byte 0
  pstring ""
  align 2
  # 11
  be32 0
  be16 56 288 152 544
  byte 0
  pstring ""
  align 2
  # 12
  be32 0
  be16 160 232 180 328
  byte 4
  pstring "Add"
  align 2
  # 13
  be32 0
  be16 184 16 200 200
  byte 8
  pstring "Pairs"
  align 2
  # 14
  be32 0
  be16 204 16 284 400
  byte 0
  pstring ""
  align 2
  # 15
  be32 0
  be16 204 416 224 544
  byte 4
  pstring "Remove"
  align 2
  # 16
  be32 0
  be16 252 416 268 544
  byte 5
  pstring "FOR UPDATE"
  align 2
  # 17
  be32 0
  be16 324 280 344 372
  byte 4
  pstring "Method Text"
  align 2
  # 18
  be32 0
  be16 272 432 288 544
  byte 5
  pstring "NOWAIT"
  align 2
  # 19
  be32 0
  be16 36 16 52 272
  byte 8
  pstring "Columns"
  align 2
  # 20
  be32 0
  be16 36 288 52 544
  byte 8
  pstring "Fields"
  align 2
  # 21
  be32 0
  be16 0 0 0 0
  byte 8
  pstring ""
  align 2
  # 22
  be32 0
  be16 0 0 0 0
  byte 8
  pstring ""
  align 2
  # 23
  be32 0
  be16 232 416 248 544
  byte 5
  pstring "DISTINCT"
  align 2
end

# The variable that the method text builds the query into: 3 its name.
resource 'DLOG' 11777 purgeable
  be16 0 0 120 320
  be16 1
  byte 1 0 0 0
  be32 0
  be16 11777
  pstring "Method Text"
end

resource 'DITL' 11777 purgeable
  be16 3
  # 1
  be32 0
  be16 84 224 104 304
  byte 4
  pstring "OK"
  align 2
  # 2
  be32 0
  be16 84 136 104 216
  byte 4
  pstring "Cancel"
  align 2
  # 3
  be32 0
  be16 44 20 60 300
  byte 16
  pstring ""
  align 2
  # 4
  be32 0
  be16 14 16 30 304
  byte 8
  pstring "Variable for the query:"
  align 2
end

# The field types' names, by type + 1.
resource 'STR#' 11770 "Field types" purgeable
  strings
    "Alpha" "Real" "Text" "Picture" "Date" "" "Boolean" "Subtable" "Integer" "Longint"   # 0..9
    "" "Time" "" "" "" "" "" "" "" ""                                                   # 10..19
    "" "" "" "" "" "Integer 64 bits" "" "" "" "" "BLOB"                                  # 20..30
  end
end

# The debug window's options: 4 and on the radio buttons, one of them chosen.
resource 'DLOG' 13270 purgeable
  be16 0 0 140 300
  be16 1
  byte 1 0 0 0
  be32 0
  be16 13270
  pstring "Debug Options"
end

resource 'DITL' 13270 purgeable
  be16 5
  # 1
  be32 0
  be16 104 204 124 284
  byte 4
  pstring "OK"
  align 2
  # 2
  be32 0
  be16 104 116 124 196
  byte 4
  pstring "Cancel"
  align 2
  # 3
  be32 0
  be16 12 16 28 284
  byte 8
  pstring "Trace lines show:"
  align 2
  # 4
  be32 0
  be16 36 32 52 284
  byte 6
  pstring "Every call"
  align 2
  # 5
  be32 0
  be16 56 32 72 284
  byte 6
  pstring "Calls that fail"
  align 2
  # 6
  be32 0
  be16 76 32 92 284
  byte 6
  pstring "Nothing"
  align 2
end
