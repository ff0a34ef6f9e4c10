// The ODBC 2.x numbers QZODBC passes, for the files that do not include the
// system's ODBC headers (which define the same names as macros: a file that
// includes them gets theirs, with the same values).
#pragma once

#include <cstdint>

#ifndef __SQL_H
namespace qzodbc {

// ODBC 2.x return codes.
constexpr int16_t SQL_SUCCESS = 0;
constexpr int16_t SQL_SUCCESS_WITH_INFO = 1;
constexpr int16_t SQL_NO_DATA_FOUND = 100;
constexpr int16_t SQL_NEED_DATA = 99;
constexpr int16_t SQL_ERROR = -1;
constexpr int16_t SQL_INVALID_HANDLE = -2;

// SQL types.
constexpr int16_t SQL_CHAR = 1;
constexpr int16_t SQL_NUMERIC = 2;
constexpr int16_t SQL_DECIMAL = 3;
constexpr int16_t SQL_INTEGER = 4;
constexpr int16_t SQL_SMALLINT = 5;
constexpr int16_t SQL_FLOAT = 6;
constexpr int16_t SQL_REAL = 7;
constexpr int16_t SQL_DOUBLE = 8;
constexpr int16_t SQL_DATE = 9;
constexpr int16_t SQL_TIME = 10;
constexpr int16_t SQL_TIMESTAMP = 11;
constexpr int16_t SQL_VARCHAR = 12;
constexpr int16_t SQL_LONGVARCHAR = -1;
constexpr int16_t SQL_BINARY = -2;
constexpr int16_t SQL_VARBINARY = -3;
constexpr int16_t SQL_LONGVARBINARY = -4;
constexpr int16_t SQL_BIGINT = -5;
constexpr int16_t SQL_TINYINT = -6;
constexpr int16_t SQL_BIT = -7;

// C types.
constexpr int16_t SQL_C_CHAR = 1;
constexpr int16_t SQL_C_LONG = 4;
constexpr int16_t SQL_C_SHORT = 5;
constexpr int16_t SQL_C_DOUBLE = 8;
constexpr int16_t SQL_C_DATE = 9;
constexpr int16_t SQL_C_TIME = 10;
constexpr int16_t SQL_C_TIMESTAMP = 11;
constexpr int16_t SQL_C_BINARY = -2;
constexpr int16_t SQL_C_BIT = -7;

// Lengths and indicators (native width).
constexpr int64_t SQL_NULL_DATA = -1;
constexpr int64_t SQL_NTS = -3;
constexpr int64_t SQL_NO_TOTAL = -4;
constexpr int64_t SQL_DATA_AT_EXEC = -100;

// Statement release options, fetch directions, parameter kinds.
constexpr uint16_t SQL_CLOSE = 0;
constexpr uint16_t SQL_DROP = 1;
constexpr uint16_t SQL_UNBIND = 2;
constexpr uint16_t SQL_RESET_PARAMS = 3;
constexpr uint16_t SQL_FETCH_NEXT = 1;
constexpr uint16_t SQL_FETCH_FIRST = 2;
constexpr int16_t SQL_PARAM_INPUT = 1;
constexpr int16_t SQL_RETURN_VALUE = 5;
constexpr int16_t SQL_ALL_TYPES = 0;
constexpr uint16_t SQL_LOGIN_TIMEOUT = 103;

}  // namespace qzodbc
#endif
