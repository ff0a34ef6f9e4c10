// VTPro's entry point. Every host call arrives here with a selector:
// -1 and -2 make and dispose of the package globals, 1 and 83 are the
// area commands, 2 to 90 the language commands; 82 and 88 read no package
// data and work at any time. The result slot is preset by the host (-1 for
// notices); a command's result goes into it as 32 bits, as 16 bits widened
// with the sign, or not at all, by the table below. Guarded commands whose
// first parameter is not a live area of the package answer -8008 and
// nothing else runs. The dispatcher keeps no state between calls.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/mem/handles.h"
#include "platform/mod/plugin_export.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/vtpro/commands/vt_area_commands.h"
#include "plugins/vtpro/editor/vt_area_events.h"
#include "plugins/vtpro/editor/vt_area_window.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_dialogs.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_output_commands.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_command_lists.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "plugins/vtpro/entry/vt_variable_lists.h"

namespace {

// What Command does with the first parameter: kNoArea leaves it to the handler, kGuarded stops
// when it names no live area, and kLookedUp runs the handler even then, with a null context.
enum AreaCheck : uint8_t { kNoArea, kGuarded, kLookedUp };
enum ResultForm : uint8_t { kNoResult, kResult16, kResult32 };

// One row of the dispatch table. `known` stays false for numbers nobody marked, which sets them
// apart from marked ones that merely have no handler.
struct Selector {
  AreaCheck area = kNoArea;
  ResultForm result = kNoResult;
  int32_t (*handler)(const VTCommandCall&) = nullptr;
  bool known = false;
};

constexpr int16_t kFirstCommand = 2, kLastCommand = 90;
// Both numbers lie inside the range 2 to 90, as 83 does, so the entry point must pick them out
// before its range test. Command would find them unmarked and do nothing.
constexpr int16_t kFreeMemory = 82, kExchangeLongs = 88;
constexpr int16_t kAreaCommand = 1, kWindowAreaCommand = 83;
constexpr uint16_t kOwnVersion = 0x600;

struct SelectorTable {
  // Indexed by the selector itself, hence the extra element. Entries 0 and 1 are never marked.
  Selector at[kLastCommand + 1];

  // Replaces the whole row, including its handler. A selector has to be marked before its handler
  // is set; marking it afterwards would drop the handler.
  void Mark(AreaCheck area, ResultForm result, std::initializer_list<int16_t> selectors) {
    for (int16_t s : selectors) at[s] = Selector{area, result, nullptr, true};
  }
  // Both ends are included: 44 to 51 marks eight selectors.
  void Range(AreaCheck area, ResultForm result, int16_t first, int16_t last) {
    for (int16_t s = first; s <= last; ++s) at[s] = Selector{area, result, nullptr, true};
  }

  // Builds the table in two passes: first the area check and result form of every selector, then
  // the handlers.
  SelectorTable() {
    Mark(kGuarded, kResult32, {2, 4, 6, 8, 9, 11, 12, 14, 15, 24, 25, 26, 28, 30, 33, 34, 37, 38, 39, 40, 43, 84,
                               71, 72, 85, 86});
    Range(kGuarded, kResult32, 44, 51);
    Range(kGuarded, kResult32, 54, 57);
    Range(kGuarded, kResult32, 60, 67);
    // The answer of these is cut to 16 bits and widened with its sign, so 65535 would arrive as
    // -1.
    Mark(kGuarded, kResult16, {52, 53, 58, 59});
    // No result here means only that the handler's answer is dropped. A reference that is not a
    // live area still puts -8008 into the slot.
    Mark(kGuarded, kNoResult, {42});
    Mark(kNoArea, kResult32, {3, 5, 10, 13, 16, 17, 18, 19, 20, 21, 27, 29, 31, 35, 36, 41, 80, 89, 90});
    Mark(kNoArea, kNoResult, {23, 32, 75, 81});
    Mark(kNoArea, kResult16, {77});
    // Handlers of this group must cope with a null context.
    Mark(kLookedUp, kResult32, {68, 69, 70, 73, 74, 76, 78, 79, 87});
    at[3].handler = VTFileToBlobCommand;
    at[4].handler = VTAreaFileNameCommand;
    at[6].handler = VTSaveAreaToBlob;
    at[9].handler = VTLoadFileCommand;
    at[16].handler = VTPackageDataCommand;
    at[24].handler = VTSaveFileCommand;
    at[13].handler = VTNewReportToBlob;
    at[25].handler = VTReplaceAreaFromBlob;
    at[41].handler = VTNewOffscreenAreaCommand;
    at[42].handler = VTDisposeAreaCommand;
    at[32].handler = VTAboutCommand;
    at[77].handler = VTDisplayFormatCommand;
    // Area, package, menu, section, guide, script and object commands.
    const std::pair<int16_t, int32_t (*)(const VTCommandCall&)> settings[] = {
        {2, VTRunMenuCommand},          {5, VTDocumentSettingCommand},  {8, VTGetModifiedCommand},
        {11, VTMenuPositionCommand},    {12, VTMenuItemCommand},        {14, VTEventMethodCommand},
        {15, VTAreaSwitchesCommand},    {23, VTReloadSwitchesCommand},  {26, VTSetModifiedCommand},
        {27, VTPackageTextCommand},     {28, VTStructureMenusCommand},  {30, VTVariablesMenusCommand},
        {33, VTCommandListCommand},     {37, VTGetOriginCommand},       {38, VTSetOriginCommand},
        {39, VTGetAreaSettingsCommand}, {40, VTSetAreaSettingsCommand}, {43, VTObjectMethodCommand},
        {44, VTGetGuidesCommand},       {45, VTSetGuidesCommand},       {46, VTGetScriptsCommand},
        {47, VTSetScriptsCommand},      {48, VTGetSectionMasksCommand}, {49, VTSetSectionMasksCommand},
        {50, VTGetSectionCommand},      {51, VTSetSectionCommand},      {52, VTGetSectionTextsCommand},
        {53, VTSetSectionTextsCommand}, {54, VTGetObjectCommand},       {55, VTSetObjectCommand},
        {56, VTGetObjectStyleCommand},  {57, VTSetObjectStyleCommand},  {58, VTGetObjectTextsCommand},
        {59, VTSetObjectTextsCommand},  {60, VTGetObjectContentCommand}, {61, VTSetObjectContentCommand},
        {62, VTCountObjectsCommand},    {63, VTNewObjectCommand},       {64, VTDeleteObjectCommand},
        {65, VTListObjectsCommand},     {66, VTMoveObjectCommand},      {67, VTMoveObjectsCommand},
        {74, VTChooserCommand},         {75, VTPluginStringCommand},    {78, VTTableArraysCommand},
        {79, VTFieldArraysCommand},     {80, VTGetToolTipsCommand},     {81, VTSetToolTipsCommand},
        {84, VTSectionObjectsCommand},  {85, VTGetToolCommand},         {86, VTSetToolCommand},
        {87, VTScriptMethodCommand},    {90, VTStoreValueCommand},      {68, VTTablesListCommand},
        {69, VTFieldsListCommand},      {70, VTStructureListCommand},   {71, VTVariablesListCommand},
        {72, VTFindVariableCommand},    {76, VTValueKindCommand},       {73, VTCommandNamesListCommand}};
    // Sets the handler only, keeping the marks made above. A number listed here but not marked
    // would never run, since Command tests `known` first.
    for (const auto& [selector, handler] : settings) at[selector].handler = handler;
    // Stored-report output.
    at[10].handler = VTSourceOfBlobCommand;
    // The one guarded selector of this output group; the others are marked kNoArea and get a null
    // context.
    at[34].handler = VTSourceOfAreaCommand;
    at[17].handler = VTPageSetupCommand;
    at[29].handler = VTCheckPrinterCommand;
    at[21].handler = VTPrintBlobCommand;
    at[19].handler = VTTextFileCommand;
    at[31].handler = VTHTMLFileCommand;
    at[36].handler = VTTextToBlobCommand;
    at[20].handler = VTPicturesCommand;
    at[35].handler = VTPageCountCommand;
    at[18].handler = VTOpenWindowFromBlobCommand;
  }
};

// The table is built on the first call and is constant from then on, so callers may keep
// references into it.
const SelectorTable& Selectors() {
  static const SelectorTable table;
  return table;
}

// Makes the package globals and stores their handle in the host's data slot. When they cannot be
// made the slot gets null, and the entry point then skips area events and table commands.
void Initialise(void* block, Handle* data) {
  auto* init = static_cast<PackInitBlock*>(block);
  // Set before anything else, because VTSendHost refuses every call while this pointer is null.
  gVTHostCallBack = init->hostEntry;
  Handle package = nullptr;
  (void)VTInitPackage(&package);
  *data = package;
  if (package != nullptr) VTPackage(package)->hostCallBack = gVTHostCallBack;
  // A host of version 0x650 is told 0x600. For hosts below 0x600 the field keeps what the host put
  // there.
  if (VTHostVersion() >= kOwnVersion) init->packageVersion = kOwnVersion;
}

// Runs one table command. The selector indexes the table unchecked, so the caller must have
// limited it to 2 to 90.
void Command(int16_t selector, void* block, Handle package, intptr_t* result) {
  const Selector& s = Selectors().at[selector];
  // Numbers inside the range without a mark, such as 7 and 22, end here with the preset result
  // untouched.
  if (!s.known) return;
  void** params = static_cast<void**>(block);
  VTCommandCall call{params, package, nullptr, result};
  if (s.area != kNoArea) {
    // For checked selectors the first parameter must point to a 32-bit area reference. It is
    // looked up as unsigned, so a stored -1 is searched as 4294967295.
    const uint32_t reference = uint32_t(*static_cast<int32_t*>(params[0]));
    call.context = VTFindAreaContext(package, reference);
    if (s.area == kGuarded && call.context == nullptr) {
      *result = kVTNotAnArea;
      return;
    }
  }
  // Comes after the area check, so a guarded selector without a handler still answers -8008 for a
  // bad reference and otherwise leaves the result alone.
  if (s.handler == nullptr) return;
  // The handler can also write through call.result itself. With kNoResult that value stays; with
  // the other forms the answer overwrites it.
  const int32_t answer = s.handler(call);
  if (s.result == kResult32) *result = answer;
  else if (s.result == kResult16) *result = int16_t(answer);
}

}  // namespace

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  // Answered before `data` is looked at, so it works when no package exists.
  if (selector == kFreeMemory) {
    *result = FreeMem();
    return;
  }
  if (selector == kExchangeLongs) {
    void** params = static_cast<void**>(block);
    // The two parameters point to 32-bit values that trade places. The result slot is not written.
    int32_t* a = static_cast<int32_t*>(params[0]);
    int32_t* b = static_cast<int32_t*>(params[1]);
    const int32_t kept = *a;
    *a = *b;
    *b = kept;
    return;
  }
  // A missing data slot counts as no package, which the area and command branches below refuse.
  Handle package = data ? *data : nullptr;
  if (selector == kPackInit) {
    Initialise(block, data);
  } else if (selector == kPackTeardown) {
    // The slot is nulled after the disposal, so a later call finds no package instead of a stale
    // handle.
    VTDisposePackage(package);
    *data = nullptr;
  } else if (selector == kAreaCommand || selector == kWindowAreaCommand) {
    // The area block: the event record, the area rectangle, the area name
    // and the address of the area's private data.
    void** params = static_cast<void**>(block);
    // An event with any of the four addresses missing, or without a package, is dropped silently.
    if (params && params[0] && params[1] && params[2] && params[3] && package != nullptr)
      VTAreaEvent(static_cast<EventRecord*>(params[0]), static_cast<const Rect*>(params[1]),
                  static_cast<ConstStringPtr>(params[2]), static_cast<int32_t*>(params[3]), package,
                  selector == kWindowAreaCommand);
  } else if (selector >= kFirstCommand && selector <= kLastCommand && package != nullptr) {
    // `block` is passed on as the array of parameter addresses. The package is known to exist
    // here, so handlers never see a null one.
    Command(selector, block, package, result);
  }
}
