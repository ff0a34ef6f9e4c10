// Where record, list and dialog windows open when the structure asks for the
// compatible placement: sized from the form's objects, list and record
// windows cascaded by process number, each new one pushed on the process's
// window stack unless the window on top can take the form as it is.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/loading/form_loading.h"
#include "forms/model/form_object.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/runtime/form_host.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/window_placement.h"
#include "platform/qd/port.h"

namespace {

constexpr ResType kPlacementOptionType = FourCC("FCMP");
// Room for the window scroll bars (15) and the frame (5), pixels.
constexpr int16_t kPlacedScrollBarsRoom = 21;
constexpr int16_t kPlacedFrameRoom = 5;
constexpr int16_t kPlacedListHeightWithBars = 330;
constexpr int16_t kPlacedListHeightWithout = 314;
constexpr int16_t kPlacedScreenSideRoom = 20;
constexpr int16_t kPlacedScreenTopRoom = 50;
constexpr int16_t kPlacedEdgeRoom = 10;
constexpr int16_t kPlacedReuseWidthSlack = 5;
constexpr int16_t kPlacedDialogFrameDefinition = 1;
constexpr int16_t kPlacedZoomDocumentDefinition = 8;
constexpr int16_t kPlacedReusableEntryKind = 0;
constexpr int16_t kPlacedKeptEntryKind = 1;

int16_t PlacedFormNumber(int16_t formNumber, int16_t table, int16_t kind) {
  if (formNumber != 0) return formNumber;
  const ProcessTableForms* forms = ProcessTableInfo(table);
  if (!forms) return 0;
  return kind == kPlaceListWindow ? forms->outputForm : forms->inputForm;
}

// The right and bottom edges over every page of the form; false when it
// cannot be loaded.
bool PlacedFormExtent(Handle table, int16_t formNumber, int16_t* right, int16_t* bottom) {
  FormListEntry entry{};
  if (!GetFormListEntry(TableFormList(table), formNumber, &entry)) return false;
  Handle form = LoadFormObjects(entry.resource, nullptr, true);
  if (!form) return false;
  *right = 1;
  *bottom = 1;
  const int16_t pages = ObjectHead(form)->kind == kObjFormHeader ? ObjectAs<FormHeader>(form)->pageCount : 0;
  for (int16_t page = 0; page <= pages; ++page) {
    Handle list = FormPageObjects(form, page);
    if (!list) continue;
    *right = std::max(*right, GetFormObjectsRight(list));
    *bottom = std::max(*bottom, GetFormObjectsBottom(list));
  }
  FormPageObjects(form, 0);
  // Freeing the form's objects once measured.
  (void)DisposeObjectList(form);
  return true;
}

Rect PlacedBounds(int16_t kind, int16_t right, int16_t bottom, uint8_t withScrollBars, const Rect& screen) {
  int32_t width = right, height = bottom;
  if (kind == kPlaceListWindow) {
    width = right + (withScrollBars ? kPlacedScrollBarsRoom : kPlacedFrameRoom);
    height = withScrollBars ? kPlacedListHeightWithBars : kPlacedListHeightWithout;
  } else if (kind == kPlaceRecordWindow) {
    const int16_t room = withScrollBars ? kPlacedScrollBarsRoom : kPlacedFrameRoom;
    width = right + room;
    height = bottom + room;
  }
  const int32_t screenWidth = int32_t(screen.right) - screen.left;
  const int32_t screenHeight = int32_t(screen.bottom) - screen.top;
  width = std::min(width, screenWidth - kPlacedScreenSideRoom);
  height = std::min(height, screenHeight - kPlacedScreenTopRoom);
  if (kind == kPlaceDialogWindow) {
    const int32_t left = (screenWidth - kPlacedScreenSideRoom - width) / 2 + kPlacedEdgeRoom;
    const int32_t top = (screenHeight - kPlacedScreenTopRoom - height) / 2 + 40;
    return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
  }
  Rect r{kRecordWindowTop, kRecordWindowLeft, int16_t(kRecordWindowTop + height),
         int16_t(kRecordWindowLeft + width)};
  // Each process above the third starts further right and down, never
  // closer than 10 pixels to the screen's right or bottom edge, and never
  // moved back past the base position.
  const FormShellHooks& shell = FormShell();
  const int32_t process = shell.processNumber ? shell.processNumber() : 1;
  const int32_t steps = std::max(process - 3, int32_t(0));
  const int32_t roomRight = int32_t(screen.right) - r.right - kPlacedEdgeRoom;
  const int32_t roomDown = int32_t(screen.bottom) - r.bottom - kPlacedEdgeRoom;
  const int32_t across = std::max(std::min(kCascadeRight * steps, roomRight), int32_t(0));
  const int32_t down = std::max(std::min(kCascadeDown * steps, roomDown), int32_t(0));
  return Rect{int16_t(r.top + down), int16_t(r.left + across), int16_t(r.bottom + down), int16_t(r.right + across)};
}

// Step 4: false when the window on top stays as the window to use.
bool MakeRoomForPlacedWindow(int16_t width) {
  const FormShellHooks& shell = FormShell();
  if (!shell.windowStackTop) return true;
  WindowPtr top = nullptr;
  int16_t stackFlag = 0;
  int32_t depth = 0;
  const int16_t kind = shell.windowStackTop(&top, &stackFlag, &depth);
  if (kind == kPlacedKeptEntryKind) return false;
  if (kind != kPlacedReusableEntryKind || stackFlag != 0 || !top) return true;
  const Rect& port = top->port.portRect;
  if (std::abs((int32_t(port.right) - port.left) - width) <= kPlacedReuseWidthSlack) return false;
  if (shell.closeProcessWindows) shell.closeProcessWindows(int16_t(depth));
  return true;
}

}  // namespace

bool CompatibleWindowPlacement() {
  uint8_t none = 0;
  return ResReadBytes(kPlacementOptionType, 0, &none, 0, true) == 0;
}

void PlaceRecordWindow(int16_t formNumber, FormWindow* window, int16_t kind, uint8_t withScrollBars) {
  // Without the process's window stack nobody would own the window.
  if (!window || kind < kPlaceListWindow || kind > kPlaceDialogWindow || !FormShell().pushProcessWindow) return;
  const int16_t form = PlacedFormNumber(formNumber, window->tableNumber, kind);
  if (form <= 0) return;
  Handle table = window->table ? window->table : TableDescriptorOf(window->tableNumber);
  int16_t right = 1, bottom = 1;
  if (!PlacedFormExtent(table, form, &right, &bottom)) return;
  // The size and title kept when the input form was chosen go to the next
  // record window, once.
  FormRunState* state = CurrentFormRunState();
  const bool kept = kind == kPlaceRecordWindow && state->nextWindowSet != 0;
  if (kept) {
    state->nextWindowSet = 0;
    if (state->nextWindowWidth > 0) right = state->nextWindowWidth;
    if (state->nextWindowHeight > 0) bottom = state->nextWindowHeight;
  }
  // Without a screen there is nothing to place the window on.
  const Rect screen = MainScreenRect();
  if (screen.right - screen.left <= kPlacedScreenSideRoom || screen.bottom - screen.top <= kPlacedScreenTopRoom) return;
  const Rect bounds = PlacedBounds(kind, right, bottom, withScrollBars, screen);
  if (!MakeRoomForPlacedWindow(int16_t(bounds.right - bounds.left))) return;
  const FormShellHooks& shell = FormShell();
  Str255 title = {0};
  if (kind != kPlaceDialogWindow) {
    WindowPtr current = shell.processWindow ? shell.processWindow() : nullptr;
    if (current) GetWindowTitle(current, title);
  }
  if (kept && state->nextWindowTitle[0] > 0)
    std::memcpy(title, state->nextWindowTitle, size_t(state->nextWindowTitle[0]) + 1);
  const int16_t definition = kind == kPlaceDialogWindow ? kPlacedDialogFrameDefinition : kPlacedZoomDocumentDefinition;
  WindowPtr opened = NewProcessWindow(&bounds, 0, title, true, definition, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)),
                                      true, 0);
  if (!opened) return;
  if (!shell.pushProcessWindow(opened)) {
    DisposeWindowRecord(opened);
    return;
  }
  SetCurrentPort(&opened->port);
}
