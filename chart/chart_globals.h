// The chart package's one block of globals. It lives in a locked handle that
// the host keeps in the package's data slot; the entry refreshes gChart from
// that slot at every call, and gChart is null while no package is started.
//
// Fields are named and kept in the order of their byte offsets in the
// package's record (the comments give them; the chart types address the
// same fields by those numbers). The block never leaves the process:
// pointer-carrying fields are pointer-wide, and nothing here is a codec.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"
#include "platform/qd/port.h"

struct TextEditRecord;

constexpr int16_t kChartMenuCount = 25;
constexpr int16_t kChartFirstMenu = 14501;  // menu 14500 + k, k = 1..25
constexpr int16_t kChartToolSlots = 7;

// What a menu-procedure block used to hold (a jump to a drawing routine):
// the menu's drawing routine, kept in a table of the globals.
using ChartMenuDrawProc = void (*)(int16_t message, Handle menu, Rect* rect, Point hit, int16_t* item);

// 'MSTL' 14500: the menu strip's style.
struct ChartStripStyle {
  int16_t height;    // 70
  int16_t font;      // 72
  int16_t size;      // 74
  int16_t gap;       // 76, between menu titles
  int16_t baseline;  // 78, up from the strip's bottom
  int16_t unused;    // 80
  uint8_t style;     // 82
  uint8_t pad;
};

// One tool slot (10 bytes each in the record, from 86).
struct ChartToolSlot {
  uint8_t inUse;     // +0; 1: the slot owns its object list
  uint8_t flag1;     // +1
  int16_t id;        // +2, 14500 + slot number
  uint8_t flag4;     // +4
  uint8_t flag5;     // +5
  Handle objects;    // +6, the tool's template object list
};

struct ChartGlobals {
  uint8_t eventSeen;           // 0: 1 at start and after each area event
  uint8_t colourAvailable;     // 1
  uint8_t environment2;        // 2: colour-list menus follow the screen's depth
  uint8_t temporaryBuffers;    // 3: off-screen buffers in temporary memory
  uint8_t defaultsSet;         // 4
  uint8_t environment5;        // 5
  Rect screenBounds;           // 16
  int16_t hostVersion;         // 24: compared with 1104 in several places
  uint8_t hostStorage;         // 26: documents live in the host's storage
  uint8_t byte27;              // 27
  uint8_t started;             // 28: commands are ignored while 0
  uint8_t toolBarWasShown;     // 29
  int16_t dateOrder;           // 30
  int16_t decimalSeparator;    // 32
  int16_t nameCharacters[4];   // 34-40: characters 4-7 of 'CHR#' 14510 (38, 40: reference delimiters)
  int16_t character3;          // 42
  int16_t menuMark;            // 44: character 1, the menu mark
  Handle paletteColours;       // 46: colour table of the palette menus
  uint8_t displayPrefs[20];    // 50: 'DPRF' 14500 (bit 4 of byte 0: reduced small areas;
                               //     bytes 2-6: the title suffix)
  ChartStripStyle strip;       // 70: 'MSTL' 14500
  uint8_t sourceFlags[2];      // 84, 85: copied into every new document
  ChartToolSlot toolSlots[kChartToolSlots];  // 86 + 10 k
  Handle menus[kChartMenuCount + 1];         // 156 + 4 k: menu 14500 + k (k = 1..25)
  uint32_t defaultMasks[kChartMenuCount + 1];  // 260 + 4 (k - 1): default enable masks
  int16_t applicationFont;     // 386
  ChartMenuDrawProc colourListProc;  // 388: the colour-list menus' routine
  int32_t basicColours[7];     // 392-416: classic numbers of black, red, green, blue,
                               //          cyan, magenta, yellow
  Handle defaultDocument;      // 428
  uint8_t defaultDocumentMade;
  ChartMenuDrawProc customColourProc;  // menus 19 and 21 (the block in menu 19's record)
  ChartMenuDrawProc lineWidthProc;     // menu 23
  ChartMenuDrawProc menuProcs[kChartMenuCount + 1];  // the routine each menu draws with, or null
  uint8_t multiMark[kChartMenuCount + 1];  // menus whose items take several marks
  GrafPtr hostPort;            // 1010: the host's port when the package started
  int16_t scriptValue;         // 1014
  int16_t screenDepth;         // 1016: the deepest screen's pixel depth
  int16_t colourCount;         // 1018: colours chosen for the palette menus
  GrafPtr offscreenPort;       // 1020: a port record of its own
  int16_t entryDepth;          // 1132: nested calls of ChartAreaEntry
  Handle currentDocument;      // 1134: 0 none
  Handle activatedDocument;    // 1138
  Handle firstDocument;        // 1142: the package list, linked through each record's first field
  Handle processErrors;        // 1146: per-process last errors (host above 1103)
  int16_t lastError;           // 1150
  int16_t scrapCount;          // 1152
  uint8_t errorMethod[32];     // 1166: PString, at most 31 characters
  uint8_t notifyMethod[32];    // 1198: PString, at most 31 characters
  int16_t untitledCount;       // 1230
  int16_t actionOrigin;        // 1234: 2 a language command, 3 a menu choice, 1 a menu key
  uint8_t byte1236;            // 1236
  uint8_t byte1237;            // 1237
  int32_t value1238;           // 1238
  int16_t value1242;           // 1242
  int16_t value1244;           // 1244
  int16_t textFont;            // 1246
  int16_t textSize;            // 1248
  int16_t paletteInUse;        // 1252: colours of the palette menus in use
  // Where the area's own small windows go when there are several screens:
  // 1 and 2 the screen of the document's window, 3 of the mouse, 4 of the
  // selected objects; any other value the main screen.
  uint8_t windowPlacement;
  // The host's call-back, from the initialisation block: every host service
  // of the package goes through it (ChartHostCall).
  HostEntryProc hostEntry;
  int16_t busyCursorDepth;     // nested busy cursors (chart/chart_cursor.h)
  // The definition handles given to the drawn attribute menus, by index.
  Handle menuDefinitions[kChartMenuCount + 1];
  // The private clipboard (chart/chart_clipboard.h): the copied objects, or
  // the copied styled text with the field runs inside it; trusted while the
  // scrap's change count is still scrapCount.
  Handle clipObjects;
  TextEditRecord* clipText;
  Handle clipRuns;
};

extern ChartGlobals* gChart;

// Action origins (1234).
constexpr int16_t kChartOriginMenuKey = 1;
constexpr int16_t kChartOriginCommand = 2;
constexpr int16_t kChartOriginMenu = 3;
