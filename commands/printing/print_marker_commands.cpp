/*
 * Reads and moves the print markers of the form now printing. Both commands get the marker bytes
 * and the level counts from PrintRunMarkerBytes, turn the marker number into a slot with
 * MarkerSlot, and find its neighbours through the order PrintMarkerOrder builds. Slot numbers do
 * not follow the vertical order, so code that walks down the form must go through NextMarkerSlot.
 * Setting a marker either keeps it between its neighbours or pushes the lower markers and the
 * form's objects along with it.
 */
#include "commands/printing/print_marker_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "engine/engine.h"
#include "forms/forms.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kPrintMarkerMaxLevels = 10;
constexpr int32_t kPrintMarkerLastPosition = 32000;

int32_t PrintMarkerLevels(int32_t count) { return std::clamp(count, int32_t(0), kPrintMarkerMaxLevels); }

// The marker slots from the top of the form.
std::vector<int16_t> PrintMarkerOrder(int32_t b, int32_t h) {
  b = PrintMarkerLevels(b);
  h = PrintMarkerLevels(h);
  std::vector<int16_t> order{1};
  for (int32_t i = 0; i < h; ++i) order.push_back(int16_t(13 + i));
  order.push_back(2);
  // With b = 2 and h = 1 the slots run 1, 13, 2, 3, 4, 0, which are markers 200, 201, 0, 301, 300,
  // 100.
  for (int32_t slot = 3; slot <= b + 2; ++slot) order.push_back(int16_t(slot));  // 300 + b - 1 down to 300
  order.push_back(0);
  return order;
}

int32_t PrintMarkerOrderIndex(const std::vector<int16_t>& order, int16_t slot) {
  auto it = std::find(order.begin(), order.end(), slot);
  return it == order.end() ? -1 : int32_t(it - order.begin());
}

// The OK value, published keeping the OK variable's number type.
void PrintMarkerOK(bool ok) {
  CurrentLanguageState()->okValue = ok ? 1 : 0;
  SetOK();
}

int16_t PrintMarkerClamp16(int32_t v) { return int16_t(std::clamp(v, int32_t(INT16_MIN), int32_t(INT16_MAX))); }

// Copying the two bytes avoids any demand on the alignment of the marker pointer.
int16_t PrintMarkerAt(const uint8_t* markers, int16_t slot) {
  int16_t v = 0;
  std::memcpy(&v, markers + 2 * slot, 2);
  return v;
}
void SetPrintMarkerAt(uint8_t* markers, int16_t slot, int32_t v) {
  const int16_t value = PrintMarkerClamp16(v);
  std::memcpy(markers + 2 * slot, &value, 2);
}

// The running print run's marker bytes and level counts; error 71 (OK 0)
// when the current process prints no output form as a list.
uint8_t* PrintRunMarkerBytes(CommandFrame* frame, int32_t* b, int32_t* h) {
  // OK starts at 0 here, so each early return in the commands leaves it so; they set it to 1 only
  // once their work is done.
  PrintMarkerOK(false);
  OutputFormPrintRun run{};
  uint8_t* markers = nullptr;
  if (CurrentOutputFormPrintRun(&run)) markers = FormMarkerBytes(run.formRecord);
  if (!markers) {
    RaiseCommandError(kErrNotPrinting, frame);
    return nullptr;
  }
  *b = run.levelCounts ? PrintMarkerLevels(run.levelCounts[0]) : 0;
  *h = run.levelCounts ? PrintMarkerLevels(run.levelCounts[1]) : 0;
  return markers;
}

Handle PrintRunFormHeader() {
  OutputFormPrintRun run{};
  return CurrentOutputFormPrintRun(&run) ? run.formRecord : nullptr;
}

}  // namespace

int16_t MarkerSlot(int32_t marker, int32_t b, int32_t h) {
  b = PrintMarkerLevels(b);
  h = PrintMarkerLevels(h);
  if (marker == 0) return 2;
  if (marker == 100) return 0;
  if (marker == 200) return 1;
  if (marker > 200 && marker <= 200 + h) return int16_t(marker - 188);
  // Higher break levels lie higher on the form and get lower slots: with b = 3, marker 302 gives
  // slot 3 and marker 300 gives slot 5.
  if (marker >= 300 && marker < 300 + b) return int16_t(b - marker + 302);
  return -1;
}

int16_t PreviousMarkerSlot(int16_t slot, int32_t b, int32_t h) {
  const std::vector<int16_t> order = PrintMarkerOrder(b, h);
  const int32_t at = PrintMarkerOrderIndex(order, slot);
  // Both the topmost slot (index 0) and a slot missing from the order (index -1) give -1.
  return at > 0 ? order[size_t(at - 1)] : int16_t(-1);
}

int16_t NextMarkerSlot(int16_t slot, int32_t b, int32_t h) {
  const std::vector<int16_t> order = PrintMarkerOrder(b, h);
  const int32_t at = PrintMarkerOrderIndex(order, slot);
  return at >= 0 && size_t(at + 1) < order.size() ? order[size_t(at + 1)] : int16_t(-1);
}

void ShiftObjectAtMarker(Handle object, int16_t from, int32_t delta) {
  if (!object || !*object || HandleByteSize(object) < int32_t(sizeof(FormObjectHead))) return;
  FormObjectHead* head = ObjectHead(object);
  Rect& r = head->rect;
  // For from = 100 and delta = 20, an object at 90 to 110 goes to 110 to 130 with bit 4, becomes
  // 90 to 130 with bit 8, and stays put with neither. Bit 4 wins when both are set.
  if (r.top >= from) {
    r.top = PrintMarkerClamp16(r.top + delta);
    r.bottom = PrintMarkerClamp16(r.bottom + delta);
  } else if (r.bottom >= from) {
    if (head->objectFlag & 4) {
      r.top = PrintMarkerClamp16(r.top + delta);
      r.bottom = PrintMarkerClamp16(r.bottom + delta);
    } else if (head->objectFlag & 8) {
      r.bottom = PrintMarkerClamp16(r.bottom + delta);
    }
  }
}

void CMD_GET_PRINT_MARKER(CommandFrame* frame) {
  // A marker number with no slot raises no error: the result stays -1 and OK stays 0.
  SetResultLong(frame, -1);
  int32_t b = 0, h = 0;
  const uint8_t* markers = PrintRunMarkerBytes(frame, &b, &h);
  if (!markers) return;
  const int16_t slot = MarkerSlot(CommandParamLong(frame, 1), b, h);
  if (slot >= 0) {
    const int16_t position = PrintMarkerAt(markers, slot);
    SetResultLong(frame, position < 0 ? -1 : position);
    PrintMarkerOK(true);
  }
}

void CMD_SET_PRINT_MARKER(CommandFrame* frame) {
  int32_t b = 0, h = 0;
  uint8_t* markers = PrintRunMarkerBytes(frame, &b, &h);
  if (!markers) return;
  const int16_t slot = MarkerSlot(CommandParamLong(frame, 1), b, h);
  if (slot < 0) return;
  int32_t wanted = CommandParamLong(frame, 2);
  const int16_t previous = PreviousMarkerSlot(slot, b, h);
  const int32_t above = previous < 0 ? 0 : PrintMarkerAt(markers, previous);
  if (frame->count < 3) {
    const int16_t next = NextMarkerSlot(slot, b, h);
    const int32_t below = next < 0 ? kPrintMarkerLastPosition : PrintMarkerAt(markers, next);
    // Between neighbours at 100 and 200, a wanted 250 is stored as 200 and a wanted 50 as 100.
    SetPrintMarkerAt(markers, slot, std::min(below, std::max(above, wanted)));
  } else {
    // The mere presence of a third parameter selects this branch; its value is not read. Only the
    // marker above limits the move, since those below travel along.
    wanted = std::max(wanted, above);
    const int16_t old = PrintMarkerAt(markers, slot);
    const int32_t delta = wanted - old;
    // Moving a marker from 100 to 150 takes one at 200 to 250. The walk ends when NextMarkerSlot
    // gives -1 after slot 0, the last in the order.
    for (int16_t s = slot; s >= 0; s = NextMarkerSlot(s, b, h)) SetPrintMarkerAt(markers, s, PrintMarkerAt(markers, s) + delta);
    // Objects are compared with the position saved in old, because the loop above has already
    // overwritten the marker's slot.
    ForEachFormObject(PrintRunFormHeader(), [&](Handle object) { ShiftObjectAtMarker(object, old, delta); });
  }
  PrintMarkerOK(true);
}

void RegisterPrintMarkerCommands() {
  SetCommandImplementation(708, CMD_GET_PRINT_MARKER);
  SetCommandImplementation(709, CMD_SET_PRINT_MARKER);
}
