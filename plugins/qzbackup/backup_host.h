// The plug-in's one way into the server: the call-back it received at
// initialisation, and the few facts about the host and its own resources
// that the backup asks for. Every entry code QZBackup sends goes through
// CallBackupHost, so a test host sees all of them.
#pragma once

#include <cstdint>

#include "framework/framework.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"

// The plug-in's code lives in its own namespace: the tests link it
// beside the server's libraries, whose names it must not meet.
namespace qzbackup {

// The call-back kept at initialisation (null before), and the plug-in's
// resource file (-1 before).
void KeepBackupHost(HostEntryProc host, int16_t resourceFile);
bool HasBackupHost();
int16_t BackupResourceFile();

// Sends the code as given (a negative one stays negative) with the block;
// answers the block's error. Without a call-back the error is -1 and the
// block is left alone. Callers pass a refusal on, or say why it changes
// nothing.
OSErr CallBackupHost(int16_t code, EntryParamBlock* block);

// Asks the host to write its cache: a log record of kind 9 (the flush)
// replayed through entry code 106. Answers the host's error.
OSErr FlushQZCache();

// The host version word: low 16 bits the version, high 16 the build.
bool IsHostVersionSupported(uint32_t version);

// The host flags of EX_HOST_INFO. This server writes the flag word's bytes
// most significant first (bit 31 in the word's first byte); bit numbers here
// count from the least significant bit of that word.
bool HostFlagSet(intptr_t flagsWord, int32_t bit);
constexpr int32_t kServerHostBit = 25;
constexpr int32_t kClientHostBit = 26;

// Item `index` (1-based) of the plug-in's string list `listId`, searched
// from the current resource file down; empty when either is missing.
void BackupString(int16_t listId, int16_t index, StringPtr text);

// Facts about the system, found once from its version: the new look (a
// non-NT system of major version 4 or more) decides the dialogs' look.
struct PlatformFacts {
  uint8_t newLook;
  uint8_t nt;
  uint8_t majorFourOrMore;
  uint8_t shell32;
};
const PlatformFacts& DetectPlatform();

// The host's event that tells a process to end.
constexpr int16_t kQuitProcessKind = 33;

// Waits for the process's next event through the host (yielding first),
// `ticks` asleep at most; a click in the content of a window behind the
// front one brings it to the front and counts as no event. The resource
// file, when not 0, is made current again. Answers whether an event came.
bool WaitEventInProcess(int16_t resourceFile, EventRecord* event, int32_t ticks);
// Gives time to the system and makes the resource file current (not 0).
void IdleAndSelectResFile(int16_t resourceFile);

// The keys of the layer's key map (Mac key codes).
bool OptionKeyDown();
bool ShiftKeyDown();
// Exactly Command, Shift and Option among the key map's second word.
bool CommandShiftOptionDown();

// Traces for the debugger output, written only while Shift is held.
void DebugTrace(const char* text);
// A 16-bit result of 0 is true; another traces "name:result" and is false.
bool CheckErr(int16_t result, const char* name);

}  // namespace qzbackup
