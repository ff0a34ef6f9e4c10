// The language's command names for the formula editor: from the host's
// resources ('STR#' 4 the themes, 'STR#' 8 the commands, 'FON#' 4 one
// theme byte per command) or from a text array the report names, grouped
// by theme or by initial, with the report's exclusion arrays. As records
// (`VTCommandNameEntry`), as the 'BLLS' list of command 73 and as pop-up menus.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

constexpr int32_t kVTCommandsByTheme = 0x0001;
constexpr int32_t kVTCommandsFromArray = 0x0002;
constexpr int32_t kVTCommandsSorted = 0x0004;
constexpr int32_t kVTThemesSorted = 0x0008;
constexpr int16_t kVTMaxCommandMenus = 80;
constexpr int16_t kVTCommandMenuId = 160;

struct VTCommandNameEntry {
  uint8_t name[32];
  int32_t number;
};
struct VTMenuVector {
  int16_t menuCount;
  int16_t mainItems;
  Handle menus[kVTMaxCommandMenus];
};

OSErr VTGetThemeList(int32_t options, Handle* list, const TaggedValue* themeExclusions, int16_t* count);
OSErr VTGetThemeCommands(int16_t theme, int32_t options, Handle* list, const TaggedValue* commandExclusions,
                         int16_t* count);
OSErr VTGetAllCommands(int32_t options, Handle* list, const TaggedValue* themeExclusions,
                       const TaggedValue* commandExclusions, int16_t* count);
OSErr VTGetCommandsFromArray(ConstStringPtr arrayName, int32_t options, Handle* list, int16_t* count);
// The two arrays the report names; each value's kind is 5 when it gave
// none. The caller clears both values.
OSErr VTGetExclusionArrays(Handle context, TaggedValue* themes, TaggedValue* commands);
OSErr VTCommandsToHierList(Handle context, int32_t options, Handle* list, const TaggedValue* themeExclusions,
                           const TaggedValue* commandExclusions);
OSErr VTReportCommandsToHierList(Handle context, Handle* list);
// The caller owns the menus it receives (and disposes of them).
OSErr VTBuildCommandMenus(Handle context, VTMenuVector* menus);

struct VTCommandCall;
int32_t VTCommandNamesListCommand(const VTCommandCall& call);  // 73
