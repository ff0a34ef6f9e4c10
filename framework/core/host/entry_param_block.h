// EntryParamBlock and the host call: how framework code asks the database
// host for anything (a field, a variable, a dialog, a process, a resource).
//
// There is one entry function per program, `HostEntryProc` (a 16-bit entry
// code and the block). The server installs its call-back dispatcher; a
// plug-in built with the framework gets the same kind of function from the
// host at start. A wrapper reserves a block on its own stack, fills the input
// fields, sends the code with `SendHostCode` (which applies the sign
// convention), reads +270 (`error`) and the output fields, and never raises:
// a non-zero error becomes its failure value.
//
// The block keeps the fields and their order of the host interface with the
// pointer-carrying fields widened to 64 bits (the four longs at +272 too,
// since some codes pass addresses there); the byte size of data (+392) is
// 32 bits wide so that a field of 32 KiB or more is not cut short. Offsets
// named in comments are those of the interface; the in-process layout is the
// compiler's.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class VString;

constexpr int32_t kEntryListItemSize = 50;
// The structure-view word at +284: numbers are those of the user's view.
constexpr int32_t kUserStructureView = 911;
// Error at +270 for a code the host does not serve.
constexpr int16_t kHostCodeNotServed = -1;
// Errors the host answers for bad table, record and field numbers.
constexpr int16_t kHostBadTable = 4001;
constexpr int16_t kHostBadRecord = 4002;
constexpr int16_t kHostBadField = 4003;
// Entry codes run by the host's dispatcher: 1 to 584.
constexpr int16_t kLastEntryCode = 584;

struct EntryParamBlock {
  int16_t first;       // +0   table, resource file, or a returned number
  int16_t second;      // +2   field, or a returned field / second file number
  int32_t record;      // +4   record number
  uint8_t flag;        // +8
  uint8_t flag2;       // +9
  Str255 text;         // +10  a PString: name, path, title or text value
  void* handle;        // +266 handle or pointer in or out
  int16_t error;       // +270 0, -1 code not served, 4001..4003, host errors
  // +272..+284 carry numbers, and for some codes the address of a caller's
  // buffer: wide enough for either.
  intptr_t long1;      // +272
  intptr_t long2;      // +276
  intptr_t long3;      // +280
  intptr_t long4;      // +284 the structure-view word or a fourth argument
  union {
    double real;       // +288
    int32_t longs[2];  // +288 / +292 when a wrapper passes two longs
    uint8_t extended[10];  // the host's 10-byte extended form (see below)
  } value;
  uint8_t unused[2];   // +296
  uint8_t date[6];     // +298 the host's 6-byte date
  intptr_t objectValue;  // +304 a dialog object's value, a tag or a pointer
  int16_t shortValue;  // +308
  uint8_t text2[82];   // +310 a zero-terminated object name, or a PString
  int32_t dataSize;    // +392 bytes of the data at +394
  Handle data;         // +394
  uint8_t convert;     // +398
  uint8_t entered;     // +399 set to 1 by the host on entry
  int16_t itemCount;   // +400 items of a list-carrying block
  uint8_t items[1][kEntryListItemSize];  // +402; a list block has itemCount of them
};

// The record that describes a plug-in area to its plug-in (area event 602):
// the fields and order of the host interface, pointers widened.
constexpr int16_t kAreaContextCode = 1542;
struct AreaContext {
  int16_t code;            // kAreaContextCode
  int16_t fontNumber;
  uint8_t justification;
  uint8_t textStyle;
  int16_t fontSize;
  int32_t foreColor;
  int32_t backColor;
  void* data;              // the area's data, null when it has no data handle
  int32_t dataSize;        // its bytes, 0 then
  int32_t backColorAgain;
  int32_t lookColorRole;
  uint8_t queryFlag;       // the area's answer to the plug-in query "1, 0"
  void* port;              // null while a picture is being recorded
  void* nativeWindow;      // likewise
  void* deviceContext;
};

using HostEntryProc = void (*)(int16_t code, EntryParamBlock* block);

// The program's entry function; set by the host bridge.
extern HostEntryProc gHostEntry;

// The code as it is sent: most codes go negated, a fixed set positive. The
// host takes the absolute value, so only recorders of calls see the sign.
int16_t HostWireCode(int16_t code);
// The call itself: the code exactly as given.
void HostCall(int16_t code, EntryParamBlock* block);
// HostWireCode(code), then the call; answers the block's error. The
// answer cannot be dropped: a caller passes it on, falls back to a defined
// default, or says why a refusal changes nothing.
OSErr SendHostCode(int16_t code, EntryParamBlock* block);

// A cleared ordinary block.
void ClearEntryBlock(EntryParamBlock* block);
// A cleared block with room for `items` list items, from the framework's
// memory; null when memory is short. Free with DisposeEntryListBlock.
EntryParamBlock* NewEntryListBlock(int16_t items);
void DisposeEntryListBlock(EntryParamBlock* block);
uint8_t* EntryListItem(EntryParamBlock* block, int16_t index);

// Texts into and out of the block, in the Mac character set: a framework
// string cut to `capacity` characters as a PString (+10 or +310), a
// zero-terminated name into +310 as it is (at most 81 characters).
void PutBlockText(StringPtr field, const VString* text, int16_t capacity);
void PutBlockPText(StringPtr field, ConstStringPtr text, int16_t capacity);
void PutBlockCName(uint8_t* text2, const char* name);
void GetBlockText(VString* out, ConstStringPtr field);
