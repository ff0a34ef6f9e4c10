// Variable type declarations: each command gives the variables and method
// parameters it names a fixed type. A variable or parameter that holds
// another type is converted (ConvertToDeclaredType: what cannot be kept
// becomes the type's empty value); one that already holds the type keeps its
// value. Either way it is marked declared (the variable's attribute bit
// 0x2000, a parameter's flag byte), which makes the handle commands refuse
// other kinds of data for it.
//
// Parameters are variable tokens of any scope (an element index is ignored)
// or method-parameter tokens: $n within the running method's parameters, or
// the indirect form ${n}, which declares parameters n up to the last one.
// Anything else, and a parameter beyond the method's count, is skipped. The
// commands raise no errors of their own.
// RegisterDeclarationCommands puts them in the command table.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"

void RegisterDeclarationCommands();

void CMD_DECLARE_LONGINT(CommandFrame* frame);  // also 283 and 352
void CMD_DECLARE_TEXT(CommandFrame* frame);
void CMD_DECLARE_REAL(CommandFrame* frame);
void CMD_DECLARE_PICTURE(CommandFrame* frame);
// Parameter 1 is the declared length (a longint, held to 1..255).
void CMD_DECLARE_STRING(CommandFrame* frame);
void CMD_DECLARE_POINTER(CommandFrame* frame);
void CMD_DECLARE_BOOLEAN(CommandFrame* frame);
void CMD_DECLARE_TIME(CommandFrame* frame);
void CMD_DECLARE_DATE(CommandFrame* frame);
void CMD_DECLARE_INT64(CommandFrame* frame);
void CMD_DECLARE_BLOB(CommandFrame* frame);
