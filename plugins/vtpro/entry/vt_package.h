// The package globals every report area shares (`VTPackageGlobals`), made
// at the host's initialisation and freed at its teardown with everything
// they own: the live area contexts first, then the lists and resources.
//
// Area references: a context is known to the host and the language by a
// 32-bit token of the package's reference table; `areaList` holds the
// tokens of the live contexts, so a disposed or made-up reference finds
// nothing. Resources are the plug-in's own numbers, mapped through its
// 'QBNX' bundle "Vantor Pro"; a missing one leaves its slot null.
#pragma once

#include <cstdint>

#include "framework/core/host/entry_param_block.h"
#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

struct VTPackageText {
  int16_t number;     // 1 to 8
  uint8_t text[32];   // PString of up to 31 characters
};

struct VTPackageGlobals {
  uint8_t packageName[256];
  VTSectionLabel defaultSectionLabels[kVTSectionCount];
  VTPackageText packageTexts[8];
  uint8_t cursors[10][68];
  HostEntryProc hostCallBack;
  int32_t currentMenuStamp;
  Handle menus[32];
  Handle menuDefinitions[3];
  Handle pictures[3];
  Handle pixelPatterns[2];
  Handle colorIcons[6];
  OSType fileCreator;
  OSType reportFileType;
  char reportExtension[4];
  OSType textFileType;
  char textExtension[4];
  int16_t defaultWindowRect[4];  // left, top, right, bottom
  int16_t titleFromPackageName;
  int16_t reloadSwitchA;
  int16_t reloadSwitchB;
  int16_t ownResourceFile;
  int16_t resourceStackDepth;  // -1 when empty
  int16_t resourceStack[15];
  Handle tipStrings;
  Handle areaList;  // 4-byte entries: the tokens of the live contexts
  int16_t defaultWindowHeight;
  int16_t defaultWindowWidth;
  uint8_t titleSuffix[16];
  uint8_t defaultScriptMethod[32];
  uint8_t previousDefaultPrinter[256];
  int32_t storedValue;
  uint8_t storedName[256];
  // Names whose text values open and close HTML output.
  uint8_t htmlHeadName[34];
  uint8_t htmlFootName[34];
  // The run's variables: date, time, page number, record number, area
  // reference and object number (kVTRunDate...).
  uint8_t runVariableNames[6][34];
  // The tool tip under the mouse: its area, its number (1-30), the tick
  // at which the mouse came into its zone, and whether it was shown.
  Handle tipArea;
  int16_t tipNumber;
  uint32_t tipTicks;
  int16_t tipShown;
  // Set while the package disposes of its areas: a window closed then is
  // closed at once, never by a helper process that would outlive the code.
  int16_t tearingDown;
};

constexpr int16_t kVTRunDate = 0, kVTRunTime = 1, kVTRunPage = 2, kVTRunRecord = 3, kVTRunArea = 4, kVTRunObject = 5;

inline VTPackageGlobals* VTPackage(Handle h) { return reinterpret_cast<VTPackageGlobals*>(*h); }

extern uint32_t hostVersion;
extern uint32_t hostFlags;
extern int16_t patternCount;

// Builds the globals into *out (null when memory is short). Answers bit 25
// of the host's flags when set; otherwise the printing driver is opened and
// closed once, and a driver error is shown (alert item 188 of list 15003)
// and answered.
int32_t VTInitPackage(Handle* out);
void VTDisposePackage(Handle package);
void VTLoadPackageTexts(Handle package);
// The default section labels: item k + 1 of the section names, measured.
void VTLoadSectionLabels(Handle package);
int16_t VTRegisterArea(Handle package, uint32_t reference);
void VTUnregisterArea(Handle package, uint32_t reference);
// The context of a reference registered in the package, else null.
Handle VTFindAreaContext(Handle package, uint32_t reference);
uint16_t VTHostVersion();
bool VTHostFlag25();
int16_t VTPatternCount();
// Entry `number` (1-based) of the package's colour table 2000 (seed,
// flags, the last index, then {value, red, green, blue} entries); false
// when there is no such table or entry.
bool VTColourTableEntry(int16_t number, VTRGB* out);
int32_t VTMenuCommandNumber(int32_t menuAndItem);
// The font number of "MS Sans Serif", the editor's small font.
int16_t VTSystemFontNumber();
void* VTLockHandleSaved(Handle h, uint8_t* state);
void VTRestoreHandleState(Handle h, uint8_t state);

void VTPushResourceFile(Handle package);
void VTPopResourceFile(Handle package);
// The plug-in's version: the short version text of its 'vers' resource 1
// in the current resource files, else "v2.6".
void VTVersionText(StringPtr out);

// The table of area tokens: a context registers its handle here.
// The package's cursor of resource number `id` (18000-18009) made
// current; the arrow when the package has no such cursor.
void VTSetPackageCursor(Handle package, int16_t id);
uint32_t VTNewAreaToken(Handle context);
void VTReleaseAreaToken(uint32_t token);
Handle VTAreaOfToken(uint32_t token);
