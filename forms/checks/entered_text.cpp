// The entered text, the number tests and the insertion point of the checks.
#include <cstring>

#include "forms/checks/entry_checks.h"
#include "forms/entry/entry_filter.h"
#include "forms/model/form_object.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/real_text.h"
#include "foundation/text/text_compare.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"

uint8_t EntryCheckEventSwitch = 0;
void (*EntryCheckEventHook)() = nullptr;

int32_t EntryAreaLength(TextEditRecord* area) {
  Handle own = area != nullptr ? TextEditTextHandle(area) : nullptr;
  if (own == nullptr || area->teLength <= 0) return 0;
  const int32_t held = HandleByteSize(own);
  return area->teLength < held ? area->teLength : held;
}

OSErr GetEnteredText(TextEditRecord* area, Handle filter, Handle* text, int32_t* length, bool* owned) {
  *text = nullptr;
  *length = 0;
  *owned = false;
  if (area == nullptr) return 0;
  Handle own = TextEditTextHandle(area);
  const int32_t size = EntryAreaLength(area);
  if (!EntryFilterHasMask(filter)) {
    *text = own;
    *length = size;
    return 0;
  }
  // Only what stands at the placeholder positions; literals are the mask's.
  int32_t total = 0;
  const int16_t runs = EntryFilterRunCount(filter);
  for (int16_t i = 0; i < runs; ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(filter, i);
    if (run == nullptr || run->literal != 0 || run->first < 0 || run->first >= size) continue;
    const int32_t last = run->last < size ? run->last : size - 1;
    if (last >= run->first) total += last - run->first + 1;
  }
  Handle made = AllocHandle(total);
  if (made == nullptr) return -108;
  int32_t at = 0;
  for (int16_t i = 0; i < runs; ++i) {
    const EntryFilterRun* run = EntryFilterRunAt(filter, i);
    if (run == nullptr || run->literal != 0 || run->first < 0 || run->first >= size) continue;
    const int32_t last = run->last < size ? run->last : size - 1;
    if (last < run->first) continue;
    std::memcpy(*made + at, *own + run->first, size_t(last - run->first + 1));
    at += last - run->first + 1;
  }
  *text = made;
  *length = total;
  *owned = true;
  return 0;
}

void EnteredTextPrefix(Handle text, int32_t length, StringPtr destination) {
  const int32_t n = text == nullptr || length < 0 ? 0 : length < kEnteredTextMax ? length : kEnteredTextMax;
  destination[0] = uint8_t(n);
  if (n > 0) std::memcpy(destination + 1, *text, size_t(n));
}

void NotANumberMarker(StringPtr destination) {
  std::memcpy(destination, "\x05@nan@", 6);
  destination[1] = WildcardChar;
  destination[5] = WildcardChar;
}

bool IsValidReal(double value) {
  uint8_t text[kRealTextBytes];
  RealToText(&value, text, 0);
  if (text[0] == 0) return false;
  uint8_t marker[6];
  NotANumberMarker(marker);
  return NameCompare(text, marker) != kTextsEqual;
}

bool FitsInInteger(double value) { return value >= -32768.0 && value <= 32767.0; }

bool FitsInLongint(double value) { return value >= -2147483648.0 && value <= 2147483647.0; }

namespace {

// The entry option byte of a field object or an active object.
bool EntryOptionSet(Handle object) {
  if (object == nullptr || *object == nullptr) return false;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject)))
    return ObjectAs<FieldObject>(object)->entryByte1 != 0;
  if (kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject)))
    return ObjectAs<VariableObject>(object)->entryByte1 != 0;
  return false;
}

}  // namespace

void CollapseSelectionBeforeCheck(EntryCheck* check) {
  if (!EntryOptionSet(check->object)) return;
  if (check->entryArea != nullptr) TextEditSelect(0, 0, check->entryArea);
  if (check->accepted && !check->checksOff && EntryCheckEventSwitch && EntryCheckEventHook) EntryCheckEventHook();
}

void CollapseSelectionAfterCheck(EntryCheck* check) {
  if (EntryOptionSet(check->object) && check->entryArea != nullptr) TextEditSelect(0, 0, check->entryArea);
}
