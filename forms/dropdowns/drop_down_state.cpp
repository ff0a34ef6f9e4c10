/*
 * Holds the single set of globals for the drop-down being handled, and the helpers that turn an
 * object into its array, row height, alignment and choice texts. A value filled by ReadDropArray
 * is passed on to DropChoiceText and TypeAheadChoice, and goes back through WriteDropValue, which
 * also asks for the redraw. Since the globals and the type-ahead text are shared by all objects,
 * two drop-downs cannot be handled at once.
 */
#include <algorithm>
#include <cstring>

#include "forms/choices/choice_values.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/dropdowns/drop_down_parts.h"
#include "forms/dropdowns/drop_downs.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/runtime/bound_objects.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/layer_start.h"
#include "toolkit/toolkit.h"

Handle DropObject = nullptr;
TaggedValue DropValue = {kTagUndefined, 0, {}};
int16_t DropFirstRow = 1;
int16_t DropRowCount = 0;
int16_t DropCurrentRow = 0;
int16_t DropRowHeight = 0;
uint8_t DropJustification = 0;
WindowPtr DropWindow = nullptr;
uint32_t DropScrollTicks = 0;
uint32_t TypeAheadTicks = 0;
// Set once at start-up and compared as a hexadecimal number: 0x0FFF gives 0, 0x1000 gives 1.
uint8_t ModernSystemLook = LayerSystemVersion() >= 0x1000 ? 1 : 0;

bool ReadDropArray(Handle object, TaggedValue* value) {
  MakeUndefinedValue(value);
  if (!IsActiveObject(object)) return false;
  if (!ReadObjectArray(object, value)) return false;
  if (ActiveObjectIsDisabled(object)) {
    // Only the tag is reset: the handles belong to the variable, so freeing them here would damage
    // it.
    value->tag = kTagUndefined;
    return false;
  }
  return true;
}

void InvalidateDropObject(Handle object) {
  FormWindow* form = CurrentFormRunState()->currentFormWindow;
  if (form && IsLiveWindow(form->window)) RedrawBoundObject(form, object);
}

void WriteDropValue(Handle object, TaggedValue* value) {
  // The variable takes back the handles it lent to the read.
  TaggedValue written = *value;
  SetObjectVariable(object, &written);
  InvalidateDropObject(object);
}

bool IsComboBox(Handle object) { return ActiveData(object)->displayType == kComboBoxType; }

int16_t DropLookIndex(Handle object) { return LookIndexForRoutine(ObjectLookRoutine(object)); }

void UseDropFont(Handle object) {
  const VariableObject* v = ActiveData(object);
  SetTextFont(v->fontNumber);
  SetTextSize(v->fontSize);
  SetTextStyle(v->textStyle);
}

int16_t DropRowHeightOf(Handle object) {
  // The metrics are those of the port's current font, so the font is set first; it stays set on
  // return.
  UseDropFont(object);
  FontInfo info{};
  GetFontMetrics(&info);
  return int16_t(std::max(1, info.ascent + info.descent + info.leading));
}

uint8_t DropJustificationOf(Handle object) {
  const uint8_t j = ActiveData(object)->justification;
  return j == 0 && SystemTextRightToLeft() ? 9 : j;
}

int16_t DropAlignment(uint8_t justification) {
  if (justification == 9) return -1;
  if (justification == 11) return 1;
  return 0;
}

bool DropChoiceText(Handle object, TaggedValue* value, int16_t index, StringPtr text) {
  text[0] = 0;
  TaggedValue scratch;
  MakeUndefinedValue(&scratch);
  const uint8_t* chars = nullptr;
  int16_t length = 0;
  const bool has = GetChoiceItemText(object, index, value, &scratch, &chars, &length, nullptr);
  if (has && chars && length > 0) {
    // The cap must come before the length byte is stored: 300 characters become 255, where a plain
    // cast would store 44.
    const int16_t n = std::min<int16_t>(length, 255);
    std::memmove(text + 1, chars, size_t(n));
    text[0] = uint8_t(n);
  }
  // Cleared only after the copy, as chars may point into scratch.
  ClearValue(&scratch);
  return has;
}

bool IsSeparatorText(ConstStringPtr text) { return text[0] == 1 && text[1] == '-'; }

int16_t TypeAheadChoice(Handle object, TaggedValue* value, uint8_t character, uint32_t ticks) {
  // The unsigned difference survives a wrap of the tick counter: 5 - 0xFFFFFFF0 is 21, so typing
  // continues.
  if (ticks - TypeAheadTicks > kTypeAheadPauseTicks) TypeAheadText[0] = 0;
  TypeAheadTicks = ticks;
  // Once the text is full, further characters are dropped, but the time still advances and the
  // same prefix is searched again.
  if (TypeAheadText[0] < kTypeAheadMax) {
    TypeAheadText[0] = uint8_t(TypeAheadText[0] + 1);
    TypeAheadText[TypeAheadText[0]] = character;
  }
  return FindItemByPrefix(value, object);
}

Rect DropObjectRectInPort(Handle object) {
  const Rect r = ActiveData(object)->head.rect;
  return Rect{int16_t(r.top + FormOriginV), int16_t(r.left + FormOriginH), int16_t(r.bottom + FormOriginV),
              int16_t(r.right + FormOriginH)};
}

bool DropUsesPopUpMenu(Handle object) {
  switch (ActiveData(object)->displayType) {
    case kDropPopUpMenuType: return true;
    case kDropDownListType: return false;
    case kLookDropDownType: return !ObjectIsDropDownList(object);
    case kComboBoxType: {
      const int16_t look = DropLookIndex(object);
      // Look 4 takes the menu on every system, look 5 only while ModernSystemLook is 0.
      return look == 4 || (look == 5 && !ModernSystemLook);
    }
    default: return false;
  }
}
