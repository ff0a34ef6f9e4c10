// Array commands: declaring and resizing arrays of one or two dimensions,
// copying an array, inserting and deleting elements, searching, and sorting
// one array or several in parallel. Each works on the array variables that
// its variable tokens name (any scope, or a row of a two-dimensional array)
// and stores them back; the array operations are the language's
// (language/values/array_value.h).
//
// Errors are run-time errors of the running method: 52 not an array, 53 a
// deletion outside the array, 54 a searched value that does not suit the
// array, 61 compiled code would change an array's type, 73 to 78 the
// multi-array sort's parameters; memory shortage raises message 62, a
// failed copy or sort message 68. An array whose sizing ran out of memory
// is left undefined; the others keep what they held when a command fails
// before storing.
// RegisterArrayCommands puts them in the command table.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"

constexpr int16_t kErrValueDoesNotSuit = 54;
constexpr int16_t kErrDirectionsNotNumeric = 73;
constexpr int16_t kErrArraySizesDiffer = 74;
constexpr int16_t kErrPointerUndefined = 75;
constexpr int16_t kErrSortNotArray = 76;
constexpr int16_t kErrBadDirection = 78;
constexpr int16_t kMessageArrayCopy = 68;

void RegisterArrayCommands();

void CMD_ARRAY_STRING(CommandFrame* frame);
void CMD_ARRAY_REAL(CommandFrame* frame);
void CMD_ARRAY_INTEGER(CommandFrame* frame);
void CMD_ARRAY_LONGINT(CommandFrame* frame);
void CMD_ARRAY_TEXT(CommandFrame* frame);
void CMD_ARRAY_BOOLEAN(CommandFrame* frame);
void CMD_ARRAY_DATE(CommandFrame* frame);
void CMD_ARRAY_PICTURE(CommandFrame* frame);
void CMD_ARRAY_POINTER(CommandFrame* frame);
void CMD_COPY_ARRAY(CommandFrame* frame);
void CMD_INSERT_ELEMENT(CommandFrame* frame);
void CMD_DELETE_ELEMENT(CommandFrame* frame);
void CMD_SORT_ARRAY(CommandFrame* frame);
void CMD_FIND_IN_ARRAY(CommandFrame* frame);
void CMD_MULTI_SORT_ARRAY(CommandFrame* frame);
