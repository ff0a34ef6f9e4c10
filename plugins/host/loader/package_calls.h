// Calling packages: notices to one package or to all (PackCall), and one
// command with its parameter block (PackCommandCall, CallPackageCommand).
//
// Around every call the host makes the package's resource file current
// (a built-in during a command gets the structure's toolbox file, see
// SelectStructureResourceFile), sets CurrentPackageNumber (the package id
// during a notice, the command list id during a command) and
// PackageCallActive, and during a command turns the memory reserve off and
// keeps the current drawing port; all of it is put back afterwards. The
// blocks live for the call only.
//
// The initialisation (-1, -200) hands the package a PackInitBlock with the
// call-back; its answer 1022 subscribes it to memory notices (-10), and the
// version it writes back sets its capabilities (0x600 area messages, 0x650
// process notices, 0x660 the third).
//
// The pattern selectors -100 to -199 go only to packages that have a 'Pat#'
// resource whose id is CurrentPackageNumber as it stands before the call;
// the host sends none of them itself.
//
// A command entry whose text-conversion flag is on has its string and text
// parameters and the elements of its text and string arrays converted from
// the Mac to the Windows character set before the call and back after it,
// with a string or text result. A text parameter's handle stays the
// caller's: the package is lent a converted copy, and what it leaves comes
// back into the caller's handle.
//
// Errors: a command of a package that is not enabled raises run-time error
// -9949 (nothing when quiet); a command index outside the table answers
// -9939 and calls nothing.
#pragma once

#include <cstdint>

#include "plugins/host/loader/pack_init_block.h"

constexpr int16_t kPackageNotEnabled = -9949;
constexpr int16_t kPackageCommandNotFound = -9939;

extern int16_t CurrentPackageNumber;
extern uint8_t PackageCallActive;

// The call-back address packages receive (the host's dispatcher unless a
// test puts another).
extern HostEntryProc PackageHostEntry;

// Package 0: every package that the selector goes to (nothing and 0 when no
// database is open). Answers the last answer other than -1 (-100: the last
// 254; -10: the last package's answer), else -1.
int32_t PackCall(int16_t selector, int16_t packageNumber);

// With a database open, makes the structure's toolbox resource file (its
// companion, which code 334 opens) current when it is open; otherwise the
// current file stays. The structure file itself is the resource-file
// manager's: its reference is no toolbox file number.
void SelectStructureResourceFile();

// 0, or -9949 when the package is not enabled (raised unless quiet), -9939
// for a package number outside the table.
int16_t PackCommandCall(int16_t packageNumber, int16_t commandNumber, void* block, Handle* data,
                        intptr_t* result, bool quiet);
// The interpreter's entry: command `index` of the command table.
int16_t CallPackageCommand(int16_t index, void* block, intptr_t* result, bool quiet);
