// QZPack's state and its one way into the server: the call-back kept at
// initialisation and the plug-in globals that live from initialisation to
// teardown. Everything runs on the host's main thread.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/ref_table.h"
#include "platform/base/types.h"

// The plug-in's code lives in its own namespace: the tests link it beside
// the server's libraries, whose names it must not meet.
namespace qzpack {

// The text form of commands and entry codes: a 16-bit length, then the
// handle of the characters (no terminator).
struct PackText {
  int16_t length;
  Handle text;
};

// A date as the language passes it.
struct PackDate {
  int16_t day;
  int16_t month;
  int16_t year;
};

struct PackGlobals {
  HostEntryProc host = nullptr;
  Handle pictureAreas = nullptr;  // 32-bit area tokens of the live picture areas
  Handle clockAreas = nullptr;    // likewise for the clock areas
  uint8_t requestFilter[32] = {};
  uint8_t replyFilter[32] = {};
  void* frameWindow = nullptr;
  Ptr lzwStack = nullptr;   // 8192 16-bit cells
  Ptr lzwTables = nullptr;  // 4096 prefixes, then 4096 suffixes
  int32_t printSessionOpened = 0;
  uint8_t menuShown = 1;
  uint8_t notFullScreen = 1;
  void* savedMenuWindow = nullptr;
  void* savedMenu = nullptr;
  int32_t savedStyle = 0;
};
PackGlobals& Globals();

// Streams of FileStreamOpen and area data by 32-bit reference; a closed or
// forged one is unknown.
RefTable& StreamRefs();
RefTable& AreaRefs();

// Selector -1 and -2: the globals made and released.
void StartPackGlobals(HostEntryProc host);
void EndPackGlobals();

// Sends the code with the block; answers the block's error. Without a
// call-back the error is -1 and the block is left as it was.
OSErr CallHost(int16_t code, EntryParamBlock* block);
// A cleared block.
void ClearBlock(EntryParamBlock* block);

// A PString copied into a zero-terminated buffer of 256 bytes.
void PStringToC(ConstStringPtr text, char out[256]);
// The folder of the open structure file from the host, ending with the path
// separator (empty when none).
void StructureFolder(Str255 folder);

// The handle lists of the areas: append (a failed resize leaves the list as
// it was), remove, contains.
bool ListAppend(Handle list, uint32_t value);
void ListRemove(Handle list, uint32_t value);
bool ListContains(Handle list, uint32_t value);

}  // namespace qzpack
