// The parts of an active object's record (VariableObject, kind 9) that its
// drawing and the plug-in host read and keep, by their role. The record
// keeps them in these places:
//
//   state word           kept8: the first visible row of a scrollable area,
//                        the last drawn value of an inverted button, the
//                        focus capability of the other types
//   highlight mode       kept3: 0 not yet decided, 1 plain inversion, 2
//                        inversion in the system highlight mode
//   inverted display     kept5: the value text is shown inverted
//   no-update flag       kept7: a plug-in area that draws itself
//   three-state flag     typeByte1 of check boxes and radio buttons
//   second flag byte     entryByte2: an enterable variable shows the focus
//   area state bytes     typeByte1 (first) and typeByte2 (second) of plug-in
//                        areas
//   area command         the display format holds the area's command name;
//                        a name whose first character is the marker 254 is
//                        a compact reference to the command index typeWord
//   area private data    kept9
//   area value handle    groupLink, which only scrollable areas use: the
//                        handle a package gave the area (the package's own)
#pragma once

#include <cstdint>

#include "forms/model/form_object.h"
#include "platform/base/types.h"

// Active object types.
enum : uint8_t {
  kActiveEntered = 0,
  kActiveShown = 1,
  kActivePushButton = 2,
  kActiveRadioButton = 3,
  kActiveCheckBox = 4,
  kActivePopupMenu = 5,
  kActiveScrollableArea = 6,
  kActiveInvisibleButton = 7,
  kActiveHighlightButton = 8,
  kActiveInvertedButton = 9,
  kActiveChartArea = 10,
  kActivePluginArea = 11,
  kActiveIndicatorFirst = 12,
  kActiveIndicatorLast = 14,
  kActiveHierarchicalList = 23,
  kActiveHierarchicalPopup = 24,
  kActiveDropDownList = 26,
  kActiveDefaultButton = 28,
  kActiveQueued = 29,
};

inline VariableObject* ActiveData(Handle object) { return ObjectAs<VariableObject>(object); }
// A record of kind 9 that is big enough to be read as one.
bool IsActiveObject(Handle object);

inline int32_t ActiveStateWord(Handle object) { return ActiveData(object)->kept8; }
inline void SetActiveStateWord(Handle object, int32_t word) { ActiveData(object)->kept8 = word; }
inline uint8_t ActiveHighlightMode(Handle object) { return ActiveData(object)->kept3; }
inline void SetActiveHighlightMode(Handle object, uint8_t mode) { ActiveData(object)->kept3 = mode; }
inline bool ActiveInvertedDisplay(Handle object) { return ActiveData(object)->kept5 != 0; }
inline bool ActiveNoUpdate(Handle object) { return ActiveData(object)->kept7 != 0; }
inline bool ActiveThreeState(Handle object) { return ActiveData(object)->typeByte1 != 0; }
inline bool ActiveSecondFlag(Handle object) { return ActiveData(object)->entryByte2 != 0; }

// Plug-in areas (types 10 and 11), as the program hands them to the host.
uint8_t PluginAreaKind(Handle object);  // 10, 11; 0 for any other object
void PluginAreaName(Handle object, StringPtr name);
void PluginAreaCommand(Handle object, StringPtr name, int16_t* compactIndex);
int32_t PluginAreaPrivateData(Handle object);
void SetPluginAreaPrivateData(Handle object, int32_t data);
uint8_t PluginAreaStateByte(Handle object, int16_t which);
void SetPluginAreaStateByte(Handle object, int16_t which, uint8_t value);
// The value handle a package gave the area; the area never frees it. Null
// for any other object.
Handle PluginAreaValue(Handle object);
void SetPluginAreaValue(Handle object, Handle value);
// The area object of a package window: type 11, named after the area, its
// command given by number (display format: the compact marker 254). Null
// when memory runs out.
Handle NewPackageWindowArea(ConstStringPtr areaName, int16_t command);
