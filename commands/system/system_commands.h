// System folders and system information commands (SYSTEM FOLDER, COMPUTER
// NAME, USER NAME, TEMPORARY FOLDER, PROGRAM FILE, STRUCTURE FILE, DATA FILE,
// DATA SEGMENT LIST, APPLICATION VERSION and KIND, IS COMPILED, INTERFACE
// LOOK, SHARED FOLDER, WEB FOLDER, LOG EVENT), the group-membership test by
// names and the square root. None raises a run-time error: what cannot be
// found gives an empty text.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr uint32_t kHostVersionNumber = 0xF0010706u;
constexpr uint32_t kEventInformation = 0x40000008u;
constexpr uint32_t kEventWarning = 0x80000006u;
constexpr uint32_t kEventError = 0xC0000007u;

// Two upper-case hexadecimal digits of a byte at out[0..1].
void HexByte(uint8_t byte, char* out);
// Exactly eight characters: each digit 0-9 or letter A-F shifts the result
// left by four bits and adds its value; any other character is skipped.
int32_t HexTextToLongint(const char* eight);

// The group (1.., -1..) whose name matches, letters compared in upper case;
// 0 when none does.
int16_t FindGroupByName(ConstStringPtr name);

void RegisterSystemCommands();
