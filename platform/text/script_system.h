// The layer's script services. We run the Roman script alone: one enabled
// script, a single-byte system, so every byte is a character of its own and
// no double-byte path of the system is ever taken.
#pragma once

#include <cstdint>

// Selectors of ScriptSystemVariable.
constexpr int16_t kScriptEnabledCount = 4;   // number of enabled scripts
constexpr int16_t kScriptDefaultFlag = 14;   // non-zero while only the default script runs
constexpr int16_t kScriptSystemScript = 18;  // the system script (0 Roman, 1 Japanese, 3 Korean)
constexpr int16_t kScriptKeyboard = 22;      // the keyboard's script

// Script argument of ByteKindInScript meaning the system script.
constexpr int16_t kSystemScript = -2;

// Answers of ByteKindInScript.
constexpr int16_t kByteSingle = 0;   // a character of one byte
constexpr int16_t kByteFirst = -1;   // the first byte of a two-byte character
constexpr int16_t kByteSecond = 1;   // the second byte of a two-byte character

// The value of a script setting; 0 for a selector we do not keep.
int32_t ScriptSystemVariable(int16_t selector);

// The kind of the byte at a 0-based offset of a text in the given script
// (kSystemScript for the system's). Always kByteSingle for Roman.
int16_t ByteKindInScript(const void* text, int32_t offset, int16_t script);
// For tests of the system's double-byte paths: a routine that answers in
// place of the Roman script (null puts Roman back).
using ByteKindProc = int16_t (*)(const void* text, int32_t offset);
void SetByteKindProcForTests(ByteKindProc proc);

// The system's text direction: 0 left to right, -1 right to left. Roman runs
// left to right.
int16_t SystemTextDirection();
