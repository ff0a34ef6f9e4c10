// Calls of plug-in commands from methods: the interpreter finds the command
// in the plug-in host's command table, builds the parameter block (one
// pointer per declared parameter, each to storage of the form its type code
// gives), presets the result slot by the declared result type, has the host
// call the package, and turns the result and the variable parameters back
// into values.
//
// The host's table is reached through an installed port; without one every
// plug-in command is "not found" (-9939). Storage by parameter type code:
//   1 (I), 20 (B) int16_t; 2 (L) int32_t; 13 (N), 14 (8), 18 (R) double;
//   4 (S) a 256-byte PString; 5 (T) PluginTextRecord; 6 (D) DateRec;
//   9 (P), 16 (O) the picture or BLOB handle (null for other values);
//   17 (H) int32_t seconds (0 for other values); 11 (Z) the 38-byte pointer
//   record (cleared, -1 at +34, for other values); 15 (Y), 19 (X) the array
//   value itself (a TaggedValue).
// Result slot (intptr_t) by result code: 1 and 2 preset to 1 and 2, read as
// 32 bits; 9, 16 preset 2 (still 2: none) then a handle; 17 preset 2, then
// seconds; 4 the address of a 256-byte buffer; 5 of a PluginTextRecord; 6 of
// a DateRec; 13 of a 10-byte Extended80; 14 of a double.
//
// Handles lent in the block stay the interpreter's (the package may resize
// them, never free them); a handle the package returns as a result becomes
// the result value's. An argument written as a variable gets the storage's
// value back after the call, in the variable's own type (a text, picture or
// BLOB handle the package put in a record becomes the variable's); for any
// other argument a handle the package put in a record is freed with the call.
//
// Errors (run-time errors of the running method): -9939 a command that is
// not in the table; 58 more arguments than declared; the host's -9949 for a
// disabled package. Missing trailing arguments get empty storage.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "language/tokens/token.h"
#include "platform/base/types.h"

constexpr int32_t kPluginMaxParameters = 25;

// The text form a package receives and returns.
struct PluginTextRecord {
  int16_t length;
  Handle text;
};

struct PluginCommandShape {
  uint8_t name[32];  // PString
  int16_t parameterCount;
  uint8_t resultType;
  uint8_t parameterTypes[kPluginMaxParameters];
};

struct PluginCommandPort {
  int16_t (*count)();
  // Entry `index` (1-based); false outside the table.
  bool (*shape)(int16_t index, PluginCommandShape* shape);
  // The index of command `command` of package `package`, 0 when none.
  int16_t (*byNumbers)(int16_t package, int16_t command);
  // CallPackageCommand: 0 or the host's error (already raised when not quiet).
  int16_t (*call)(int16_t index, void* block, intptr_t* result, bool quiet);
};
// Null removes the port. Installing (or ForgetPluginCommandIndex) drops the
// sorted name index, which is rebuilt on the next lookup.
void InstallPluginCommandPort(const PluginCommandPort* port);
void ForgetPluginCommandIndex();

// Command-table index of a name (names starting "@" are never found), or of
// a compact reference (a name of length 5 or 7 whose first character is 2,
// package and command following as u16). 0 when none; with errFlag the
// miss is reported as -9939.
int16_t FindPluginCommand(ConstStringPtr name, bool errFlag);

// Has the PluginCommandCall form (command_calls.h). 0 or LastRuntimeError.
int16_t InterpretPluginCommand(TokenStream block, int32_t start, int32_t end,
                               TaggedValue* result);
