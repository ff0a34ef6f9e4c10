/*
 * Carries out a choice from one of the chart's menus, either by the chart's own handler or by the
 * project method the document names in userMethod. A choice holds the menu's id in its high 16
 * bits and the item in its low 16. RunMenuChoice turns the id into an index of the document's
 * menus, and MenuChoiceHandler then picks between method and handler. The method receives three
 * numbers: the area's reference, an action code and the modifier bits. Menus without a handler
 * named here go through a table of calls that other code can fill by way of ChartEditing, and
 * until then its entries answer "not available" or do nothing.
 */
#include "chart/chart_menu_choices.h"

#include <string>

#include "chart/chart_data_sources.h"
#include "chart/chart_files.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_layouts.h"
#include "chart/chart_menu_state.h"
#include "chart/chart_toolbox.h"
#include "chart/chart_windows.h"
#include "chart/forms/chart_object_dialogs.h"
#include "chart/forms/chart_presentation_forms.h"
#include "foundation/memory/tagged_value.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/win_help.h"

namespace {

int16_t ChoicesMenuNotAvailable(ChartDocument*, int16_t, int32_t) { return kChartNotAvailable; }
int16_t ChoicesOptionsNotAvailable(ChartDocument*, Handle) { return kChartNotAvailable; }
int16_t ChoicesDragNotAvailable(ChartDocument*, Point) { return kChartNotAvailable; }
// The out handle is cleared even though the call fails, so the caller is not left with an unset
// value.
int16_t ChoicesNewObjectNotAvailable(ChartDocument*, Point, Handle* object) {
  *object = nullptr;
  return kChartNotAvailable;
}
int16_t ChoicesShapeNotAvailable(ChartDocument*, Point, int16_t, Handle* object) {
  *object = nullptr;
  return kChartNotAvailable;
}
int16_t ChoicesHandleNotAvailable(ChartDocument*, Point, uint8_t, Handle) { return kChartNotAvailable; }
// The chart-wide forms by name; any other is not available yet.
int16_t ChoicesChartForm(ChartDocument* d, Handle object, const char* form, int16_t axis) {
  if (IsPresentationForm(form)) return RunPresentationForm(d, object, form, axis);
  return kChartNotAvailable;
}
bool ChoicesNoChartType(ChartDocument*, Handle, int16_t*) { return false; }
int16_t ChoicesNoCreation(ChartDocument*, int16_t*, int16_t*, Handle* series, Handle* categories, Handle* names) {
  *series = *categories = *names = nullptr;
  return kChartNotAvailable;
}

// The entries are matched by position, so their order must follow the members of
// ChartEditingCalls.
constexpr ChartEditingCalls kChoicesDefaults = {
    ChoicesMenuNotAvailable, ChoicesOptionsNotAvailable, ChoicesDragNotAvailable, ChoicesNewObjectNotAvailable,
    ChoicesShapeNotAvailable, ChoicesHandleNotAvailable, ChoicesChartForm, ChoicesNoChartType,
    ChoicesNoCreation};

// The working copy: ChartEditing hands it out for changing, and ResetChartEditing puts every entry
// back to the defaults.
ChartEditingCalls gChoicesCalls = kChoicesDefaults;

int16_t ChoicesItem(int32_t choice) { return int16_t(choice & 0xFFFF); }

int32_t ChoicesAreaReference(const ChartDocument* d) { return int32_t(d->reference); }

void ChoicesAppendNumber(std::string* text, int32_t n) { *text += std::to_string(n); }

// Set only by menus that go through the table's menuHandler; after a choice run by one of the
// named handlers or by the user's method it reads 0.
int16_t gChoicesHandlerError = 0;

// Runs the menu's own handler.
void ChoicesRunHandler(ChartDocument* d, int16_t index, int32_t choice) {
  switch (index) {
    case 1: AppleMenuHandler(d, choice); break;
    case 2: FileMenuHandler(d, ChoicesItem(choice)); break;
    case 5: ChartMenuHandler(d, choice); break;
    // These two menus share the handler of menu 5. Their items are moved up by 1000 and lose the
    // menu id, so item 3 arrives as 1003.
    case 13: case 14: ChartMenuHandler(d, ChoicesItem(choice) + 1000); break;
    case 15: AxisMenuHandler(d, choice); break;
    case 16: GridMenuHandler(d, choice); break;
    case 17: TitlesMenuHandler(d, choice); break;
    case 18: ViewMenuHandler(d, choice); break;
    default: gChoicesHandlerError = gChoicesCalls.menuHandler(d, index, choice); break;
  }
}

}  // namespace

ChartEditingCalls& ChartEditing() { return gChoicesCalls; }
void ResetChartEditing() { gChoicesCalls = kChoicesDefaults; }

int16_t LastMenuHandlerError() { return gChoicesHandlerError; }

// Indexes start at 1, which leaves 0 free to mean that the document has no such menu.
int16_t FindMenuIndex(const ChartDocument* d, int16_t menuId) {
  if (d == nullptr) return 0;
  for (int16_t k = 1; k <= kChartMenuCount; ++k)
    if (d->stripMenus[k] == menuId) return k;
  return 0;
}

bool RunMenuChoice(ChartDocument* d, int32_t choice) {
  // The shift is unsigned so that no sign bits come in from above: 0x00810002 gives menu id 129,
  // with item 2 in the low half.
  const int16_t index = FindMenuIndex(d, int16_t(uint32_t(choice) >> 16));
  if (index == 0) return false;
  // True says that the choice was taken, not that it succeeded: MenuChoiceHandler drops the
  // method's error and leaves the table handler's for LastMenuHandlerError.
  return MenuChoiceHandler(d, index, choice) == 0;
}

int16_t MenuChoiceHandler(ChartDocument* d, int16_t index, int32_t choice) {
  if (d == nullptr || index < 1 || index > kChartMenuCount) return kChartMenuNotHandled;
  gChoicesHandlerError = 0;
  // A choice that comes from a language command goes straight to the chart's handler, even when
  // the document names a user method.
  const bool fromLanguage = gChart != nullptr && gChart->actionOrigin == kChartSourceCommand;
  if (!fromLanguage && d->userMethod[0] != 0) {
    // A host older than 1104 gets the call as text to execute; later ones, and the case without a
    // started package, use a parameter list.
    if (gChart != nullptr && gChart->hostVersion < 1104) (void)CallUserMethodByText(index, choice, d);
    else (void)CallUserMethod(index, choice, d);
  } else {
    ChoicesRunHandler(d, index, choice);
  }
  if (d->displayMode == kChartOwnWindow) HighlightMenuTitle(0);
  return 0;
}

int32_t ModifierBits(ChartDocument*) {
  bool shift = false, option = false, command = false, control = false;
  Modifiers(&shift, &option, &command, &control);
  // The bits add up, so command with option gives 5 and all four keys give 15.
  return (command ? 1 : 0) | (shift ? 2 : 0) | (option ? 4 : 0) | (control ? 8 : 0);
}

// The number by which the user's method recognises the choice. Menus without a case of their own
// follow a formula: index 16, item 3 gives 16000 - 1000 + 3 = 15003. A 0 means that the item has
// no code.
int32_t ActionCode(int16_t index, int16_t item, ChartDocument* d) {
  switch (index) {
    case 1: return 50000 + item;
    case 2: {
      // Indexed by item, with an unused entry at 0: item 3 gives 1013, while items 9 and 13 have
      // no code.
      static constexpr int16_t kFile[] = {0, 1001, 1002, 1013, 1003, 1004, 1015, 1014, 1006, 0, 1008, 1009, 1010, 0,
                                          1012};
      return item >= 1 && item <= 14 ? kFile[item] : 0;
    }
    case 5:
      switch (item) {
        case 1: return 4001;
        case 5: return 4006;
        // This item's code depends on the selected object: byte 2 of its record chooses between
        // 4008 and 4012, and without a selection the code is 0.
        case 6: {
          Handle object = SelectedChartObject(d);
          if (object == nullptr) return 0;
          Handle record = SlotHandle(reinterpret_cast<const uint8_t*>(*object) + kChartRecordSlot);
          return reinterpret_cast<const uint8_t*>(*record)[2] != 0 ? 4008 : 4012;
        }
        case 8: return 4017;
        case 9: return 4010;
        case 11: return 4014;
        default: return 0;
      }
    default: return 1000 * int32_t(index) - 1000 + item;
  }
}

int16_t CallUserMethodByText(int16_t index, int32_t choice, ChartDocument* d) {
  // Only a project method's name goes into the text, with numbers: a name
  // that is not a method's would run whatever it spells.
  int32_t number = 0;
  if (const int16_t error = ChartFindMethod(d->userMethod, &number)) return error;
  // A name that finds no method is no error: nothing runs and the answer is 0.
  if (number < 1) return 0;
  // For a method named Pick, reference 7 and item 1 of menu 2 chosen with shift held, the text
  // becomes Pick(7;1001;2).
  std::string text(reinterpret_cast<const char*>(d->userMethod + 1), d->userMethod[0]);
  text += '(';
  ChoicesAppendNumber(&text, ChoicesAreaReference(d));
  text += ';';
  ChoicesAppendNumber(&text, ActionCode(index, ChoicesItem(choice), d));
  text += ';';
  ChoicesAppendNumber(&text, ModifierBits(d));
  text += ')';
  return ChartExecuteText(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
}

int16_t BuildUserMethodParams(int16_t index, int32_t choice, Handle* cell, ChartDocument* d) {
  *cell = nullptr;
  Handle list = nullptr;
  if (const int16_t error = NewMethodParams(3, &list)) return error;
  const int32_t values[3] = {ChoicesAreaReference(d), ActionCode(index, ChoicesItem(choice), d), ModifierBits(d)};
  // Entry 0 is kept for the method's result, so the three parameters go into entries 1 to 3, in
  // the same order as in the text form.
  for (int16_t n = 1; n <= 3; ++n) MakeLongintValue(MethodParamAt(n, list), values[n - 1]);
  *cell = list;
  return 0;
}

int16_t CallUserMethod(int16_t index, int32_t choice, ChartDocument* d) {
  int32_t number = 0;
  if (const int16_t error = ChartFindMethod(d->userMethod, &number)) return error;
  if (number < 1) return 0;
  Handle list = nullptr;
  if (const int16_t error = BuildUserMethodParams(index, choice, &list, d)) return error;
  const int16_t error = ChartExecuteMethod(number, list, 3);
  // The list built above belongs to this function and is disposed of whether or not the method ran
  // without error.
  DisposeChartHandle(list);
  return error;
}

void AppleMenuHandler(ChartDocument*, int32_t choice) {
  // Item 1 the About form; this system has no desk accessories for the others.
  if (ChoicesItem(choice) == 1) AboutCommand();
}

bool ChartHelpKey(ChartDocument*) {
  Handle h = FetchResource(FourCC("QHLP"), 14500);
  if (h == nullptr) {
    SysBeep(1);
    return false;
  }
  // A zero-terminated name, read no further than the resource's bytes.
  const int32_t size = HandleByteSize(h);
  const char* bytes = *h;
  int32_t length = 0;
  while (length < size && bytes[length] != 0) ++length;
  // The name is copied into a string before the resource is released, since bytes points into the
  // resource's own block.
  const std::string file(bytes, size_t(length));
  ReleaseResourceData(h);
  ShowHelpIndex(file.c_str());
  return true;
}
