// The built-in package "Ole Tools" (package and command list 14950): a
// plug-in area of a form that names its area command holds one OLE object,
// stored in the picture or BLOB field of the form's table named after the
// area with "_" appended; five language commands act on an area.
//
// This build has no OLE (no ole32, OLE dialogs, registry or child windows):
// "OLE available" stays 0, which is the package's own path. Every area then
// paints the failure text (program string list 14952, item 1) and ignores
// clicks; commands 2 to 6 do nothing, command 2 answering -1. What needs no
// OLE is whole: the package data block, the area records, the binding to
// the field, the stored form of an object (ole_field_value.h), writing the
// area's storage bytes to the field and loading them back, and the
// design-mode placeholder.
//
// The package is called like a plug-in (OleToolsEntry, the QuzenPack form)
// and reaches the host only through the call-back it received at -1 (codes
// 11, 50, 12, 17, 18 and 80, sent negated). An area's private data is a
// 32-bit token of the package's own table: a stale or foreign number finds
// no area, so events and commands with it do nothing.
//
// Entry code 80 (is the area's record current) is not served by this host:
// it answers -1, and an area then keeps the current flag set at set-up, so
// that it still paints (an area that compared the unanswered block would
// never become current).
#pragma once

#include <cstdint>

#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/host/ole/ole_field_value.h"

constexpr int16_t kOleDesignTexts = 14951;     // 'STR#': 2 unbound, 3 bound ("%s" name, "%s" field)
constexpr int16_t kOlePlaceholderId = 14951;   // 'PICT' placeholder and 'cicn' design icon
constexpr int16_t kOleProgramStrings = 14952;  // 'STR#': 1 the failure text, 2 "Objects..."

// Field types an object can be stored in.
constexpr int32_t kOlePictureField = 3;
constexpr int32_t kOleBlobField = 30;

// Messages the package answers in the event record.
constexpr intptr_t kOleAnswerKind20 = 101;
constexpr intptr_t kOleAnswerDesign = 102;
constexpr intptr_t kOleAnswerOther = 112;

struct OleAreaRecord;

// The package data block, in the handle of the package's data slot.
struct OlePackageData {
  int32_t initialisedHere;  // 1 when this package started OLE (never here)
  int32_t oleAvailable;     // 0: nothing of OLE is used
  int32_t areaCount;        // areas set up and not yet released (design mode too)
  Handle areaList;          // areaCount OleAreaEntry
  Handle placeholder;       // the bytes of picture 14951; null when missing
};
struct OleAreaEntry {
  OleAreaRecord* area;
  void* window;  // the area's window; none without child windows
};

// One per area, from its set-up (event 16) to its release (17). The OLE
// interfaces stay null in this build; the storage is kept as its bytes.
struct OleAreaRecord {
  void* window;
  uint8_t notShown;
  void* menu;
  void* verbMenu;
  uint8_t focus;
  void* dropTarget;
  GrafPtr port;  // the form's port at set-up
  int16_t horizontalOffset;
  Rect rect;     // as last given by the host
  uint8_t current;
  uint8_t design;
  uint8_t bound;
  int16_t table;
  int16_t field;
  char fieldReference[256];  // "[" table "]" area "_", C string
  char areaName[32];         // C string
  uint8_t dirty;             // the storage has changes not yet in the field
  void* unknown;
  void* oleObject;
  void* viewObject;
  void* storage;
  void* clientSite;
  void* adviseSink;
  uint8_t open;
  int32_t aspect;    // 1 content, 4 icon
  uint8_t hasIcon;   // the icon picture: its block and its metafile bits
  OleIconBlock icon;
  Handle iconBits;
  Handle lockBytes;  // the storage's bytes (the memory under the ILockBytes)
  int32_t objectKind;  // 1 embedded, 2 static
  int16_t setUpValue;  // the set-up event's where.h, compared by OleCheckCurrent
  uint32_t token;      // the area's private data
};

void OleToolsEntry(int16_t selector, void* block, Handle* data, intptr_t* result);

// The package data block while the package runs; null before -1, after -2.
const OlePackageData* OleToolsData();
// The area of a private data value: a listed record of the package
// (design areas too), or null.
OleAreaRecord* OleAreaOfData(int32_t privateData);
// A live area (listed, not in design mode) of a command's first parameter.
OleAreaRecord* OleLiveArea(int32_t privateData);

// The area command: one event, answers in the event's message.
void OleAreaEvent(EventRecord* event, const Rect* rect, ConstStringPtr name, int32_t* privateData);
// Event 16: null when memory is short. Event 17: frees the record.
OleAreaRecord* OleCreateArea(const EventRecord* event, const Rect* rect, ConstStringPtr name);
void OleDestroyArea(OleAreaRecord* area);

// Binds the area to [table name]areaname_ of `table` when that is a
// picture or BLOB field of the same table; keeps the reference text.
void OleBindAreaToField(OleAreaRecord* area, int16_t table);

// What the object saved into its storage: the area's storage bytes become
// a copy of them and the dirty flag is set. 0 or -108.
OSErr OleSaveToStorage(OleAreaRecord* area, const uint8_t* bytes, int32_t size);
// Events 22 and 70: with storage bytes, bound and dirty, packs the value
// and sets the field (codes 17, 18); true when the field was set (the
// dirty flag is then cleared; a refused set keeps it).
bool OleWriteToField(OleAreaRecord* area);
// When bound: reads the field (17) and, when it holds an object, makes its
// storage, kind and icon the area's; false (area left as it was) when not.
bool OleLoadFromField(OleAreaRecord* area);
// Drops the storage and icon; with emptyField, a bound area's field is set
// to an empty value.
void OleReleaseObject(OleAreaRecord* area, bool emptyField);

// Event 26: the design-mode placeholder in the current port.
// `area` may be null (an area the package never saw set up); the name is
// the event block's.
void OleDrawPlaceholder(OleAreaRecord* area, const Rect* rect, ConstStringPtr name, int16_t table);
// Whether the area is current (asked at every paint).
bool OleCheckCurrent(OleAreaRecord* area);
// The area's painting in the current port at its rectangle.
void OlePaintArea(OleAreaRecord* area);
