// Keys of a focused drop-down and the wheel steps over a closed one.
#include <algorithm>
#include <cstring>

#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/dropdowns/drop_down_parts.h"
#include "forms/dropdowns/drop_downs.h"

namespace {

int16_t CountOf(const TaggedValue* value) { return int16_t(std::min<int32_t>(ValueArrayCount(value), INT16_MAX)); }

// Choice `index` becomes the current element (a step also gives a combo box
// the choice in element 0); the variable is written and the object redrawn.
void MakeCurrent(Handle object, TaggedValue* value, int16_t index, bool step) {
  SetValueArrayCurrent(value, index);
  if (step && IsComboBox(object) && index > 0) CopyElementToFirst(value, index);
  WriteDropValue(object, value);
}

// The up and down arrows open the list except where the look has no list
// under the keyboard (looks 1 and 4, and look 5 of an older system).
bool ArrowsOpenList(Handle object) {
  if (ActiveData(object)->eventMask & kArrowsDoNotOpenBit) return false;
  const int16_t look = DropLookIndex(object);
  if (look == 1 || look == 4) return false;
  return look != 5 || ModernSystemLook;
}

// The step routines' state is usable: a prepared array that is not disabled.
bool StepReady() {
  return DropObject && IsActiveObject(DropObject) && IsArrayTag(DropValue.tag) &&
         !ActiveObjectIsDisabled(DropObject);
}

void StepTo(int16_t row) {
  DropCurrentRow = row;
  SetValueArrayCurrent(&DropValue, row);
  WriteDropValue(DropObject, &DropValue);
}

}  // namespace

uint8_t DropDownKey(Handle object, const EventRecord* event) {
  TaggedValue value;
  if (!event || !ReadDropArray(object, &value)) return 0;
  const uint8_t c = uint8_t(event->message & 0xFF);
  if ((c == 30 || c == 31) && ArrowsOpenList(object)) return OpenDropDownList(object);
  switch (c) {
    case 8: case 127: return 0;
    case 28: case 30: case 29: case 31: {
      const int16_t step = c == 28 || c == 30 ? -1 : 1;
      const int16_t next = NextSelectableItem(object, &value, step, ValueArrayCurrent(&value));
      if (next >= 1 && next <= CountOf(&value)) MakeCurrent(object, &value, next, true);
      return 1;
    }
    default: {
      int16_t chosen = TypeAheadChoice(object, &value, c, event->ticks);
      if (chosen < 0 || chosen > CountOf(&value)) chosen = 0;
      MakeCurrent(object, &value, chosen, false);
      return 1;
    }
  }
}

void PrepareDropDownStep(Handle object) {
  DropObject = object;
  DropFirstRow = 1;
  DropRowCount = 0;
  DropCurrentRow = 0;
  if (!IsActiveObject(object) || !ReadObjectArray(object, &DropValue)) return;
  DropRowHeight = DropRowHeightOf(object);
  DropJustification = DropJustificationOf(object);
  DropRowCount = int16_t(std::min<int32_t>(kDropListMaxHeight / DropRowHeight, CountOf(&DropValue)));
  DropCurrentRow = IsComboBox(object) ? int16_t(0) : ValueArrayCurrent(&DropValue);
}

void DropStepPrevious() {
  if (!StepReady() || DropCurrentRow <= 1) return;
  for (int32_t row = DropCurrentRow - 1; row >= 1; --row) {
    if (IsSelectableItem(&DropValue, DropObject, int16_t(row))) {
      StepTo(int16_t(row));
      return;
    }
  }
  StepTo(0);
}

void DropStepNext() {
  if (!StepReady()) return;
  const int16_t count = CountOf(&DropValue);
  // Counted in 32 bits: past the last of 32767 choices a 16-bit row would
  // wrap round to the first.
  for (int32_t row = int32_t(DropCurrentRow) + 1; row <= count; ++row) {
    if (IsSelectableItem(&DropValue, DropObject, int16_t(row))) {
      StepTo(int16_t(row));
      return;
    }
  }
}
