// The language commands that read and change a report area and the
// plug-in's settings without the editor: the area's switches and methods,
// the document settings of the whole plug-in, the editor's menu items and
// choosers, the report's guides, scripts and sections, and its objects.
//
// Parameters arrive as in vt_commands.h; parameter n of a command is
// params[n - 1]. Guarded commands receive a live area in `call.context`.
// Arrays are the language's values in place (`TaggedValue`); integer
// arrays (15) hold 16-bit elements, long integer arrays (16) 32-bit ones,
// element 0 first.
//
// Object event methods and report scripts are host code chosen by the
// database's developer (commands 43 and 87): the plug-in runs them in the
// host with the trust of the database's own methods, never anything else.
#pragma once

#include <cstdint>

#include "plugins/vtpro/entry/vt_commands.h"

constexpr int32_t kVTWrongKind = -8002;
constexpr int32_t kVTBadIndex = -8005;
constexpr int32_t kVTOutOfRange = -8007;
constexpr int32_t kVTNoObject = -2000, kVTSectionUnused = -2001, kVTBadPosition = -2002,
                  kVTBadSetting = -2004, kVTWrongObjectKind = -2005;

// Area and package settings.
int32_t VTDocumentSettingCommand(const VTCommandCall& call);   // 5
int32_t VTGetModifiedCommand(const VTCommandCall& call);       // 8
int32_t VTEventMethodCommand(const VTCommandCall& call);       // 14
int32_t VTAreaSwitchesCommand(const VTCommandCall& call);      // 15
int32_t VTReloadSwitchesCommand(const VTCommandCall& call);    // 23
int32_t VTSetModifiedCommand(const VTCommandCall& call);       // 26
int32_t VTPackageTextCommand(const VTCommandCall& call);       // 27
int32_t VTStructureMenusCommand(const VTCommandCall& call);    // 28
int32_t VTVariablesMenusCommand(const VTCommandCall& call);    // 30
int32_t VTCommandListCommand(const VTCommandCall& call);       // 33
int32_t VTGetOriginCommand(const VTCommandCall& call);         // 37
int32_t VTSetOriginCommand(const VTCommandCall& call);         // 38
int32_t VTGetAreaSettingsCommand(const VTCommandCall& call);   // 39
int32_t VTSetAreaSettingsCommand(const VTCommandCall& call);   // 40
int32_t VTObjectMethodCommand(const VTCommandCall& call);      // 43
int32_t VTPluginStringCommand(const VTCommandCall& call);      // 75
int32_t VTGetToolTipsCommand(const VTCommandCall& call);       // 80
int32_t VTSetToolTipsCommand(const VTCommandCall& call);       // 81
int32_t VTGetToolCommand(const VTCommandCall& call);           // 85
int32_t VTSetToolCommand(const VTCommandCall& call);           // 86
int32_t VTScriptMethodCommand(const VTCommandCall& call);      // 87
int32_t VTStoreValueCommand(const VTCommandCall& call);        // 90

// Editor menus and choosers.
int32_t VTRunMenuCommand(const VTCommandCall& call);           // 2
int32_t VTMenuPositionCommand(const VTCommandCall& call);      // 11
int32_t VTMenuItemCommand(const VTCommandCall& call);          // 12
int32_t VTChooserCommand(const VTCommandCall& call);           // 74

// Guides, scripts and sections.
int32_t VTGetGuidesCommand(const VTCommandCall& call);         // 44
int32_t VTSetGuidesCommand(const VTCommandCall& call);         // 45
int32_t VTGetScriptsCommand(const VTCommandCall& call);        // 46
int32_t VTSetScriptsCommand(const VTCommandCall& call);        // 47
int32_t VTGetSectionMasksCommand(const VTCommandCall& call);   // 48
int32_t VTSetSectionMasksCommand(const VTCommandCall& call);   // 49
int32_t VTGetSectionCommand(const VTCommandCall& call);        // 50
int32_t VTSetSectionCommand(const VTCommandCall& call);        // 51
int32_t VTGetSectionTextsCommand(const VTCommandCall& call);   // 52
int32_t VTSetSectionTextsCommand(const VTCommandCall& call);   // 53
int32_t VTSectionObjectsCommand(const VTCommandCall& call);    // 84

// Objects.
int32_t VTGetObjectCommand(const VTCommandCall& call);         // 54
int32_t VTSetObjectCommand(const VTCommandCall& call);         // 55
int32_t VTGetObjectStyleCommand(const VTCommandCall& call);    // 56
int32_t VTSetObjectStyleCommand(const VTCommandCall& call);    // 57
int32_t VTGetObjectTextsCommand(const VTCommandCall& call);    // 58
int32_t VTSetObjectTextsCommand(const VTCommandCall& call);    // 59
int32_t VTGetObjectContentCommand(const VTCommandCall& call);  // 60
int32_t VTSetObjectContentCommand(const VTCommandCall& call);  // 61
int32_t VTCountObjectsCommand(const VTCommandCall& call);      // 62
int32_t VTNewObjectCommand(const VTCommandCall& call);         // 63
int32_t VTDeleteObjectCommand(const VTCommandCall& call);      // 64
int32_t VTListObjectsCommand(const VTCommandCall& call);       // 65
int32_t VTMoveObjectCommand(const VTCommandCall& call);        // 66
int32_t VTMoveObjectsCommand(const VTCommandCall& call);       // 67
int32_t VTTableArraysCommand(const VTCommandCall& call);       // 78
int32_t VTFieldArraysCommand(const VTCommandCall& call);       // 79

// Shared by the commands: a number array (15 or 16) resized to count + 1
// elements with element 0 = 0, the count set and a current element past it
// reset. 0 or the memory error.
struct TaggedValue;
OSErr VTResizeNumberArray(TaggedValue* array, int32_t count);
void VTSetNumberElement(TaggedValue* array, int32_t index, int32_t value);
int32_t VTNumberElement(const TaggedValue* array, int32_t index);
bool VTIsNumberArray(const TaggedValue* array);
// The array's count, no more than its element handle holds (0 or more).
int32_t VTNumberArrayCount(const TaggedValue* array);

// Text `part` (1-4) of a four-part text block in machine order, or of a
// plain text (part 1): false for an empty, missing or damaged part.
bool VTTextBlockPart(Handle block, int part, const char** bytes, int32_t* length);
// A part into a text parameter; a text parameter into a part of *block
// (made when null, a plain text becoming a four-part block). 0 or the
// memory error.
OSErr VTTextPartToParam(Handle block, int part, VTTextParam* to);
OSErr VTParamToTextPart(const VTTextParam* from, int part, Handle* block);
