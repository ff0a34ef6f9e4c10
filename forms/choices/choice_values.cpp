#include "forms/choices/choice_values.h"

Str255 ChoiceTextBuffer = {0};
uint8_t TypeAheadText[kTypeAheadMax + 1] = {0};

bool GetChoiceItemText(Handle, int16_t, const TaggedValue*, TaggedValue* scratch, const uint8_t** text,
                       int16_t* length, int32_t* picture) {
  if (scratch) scratch->tag = kTagUndefined;
  if (text) *text = ChoiceTextBuffer + 1;
  if (length) *length = 0;
  if (picture) *picture = 0;
  return false;
}

bool ReadObjectArray(Handle, TaggedValue* value) {
  if (value) value->tag = kTagUndefined;
  return false;
}

bool ReadEnabledArray(Handle, TaggedValue* value) {
  if (value) value->tag = kTagUndefined;
  return false;
}

bool IsChoiceEnabled(const TaggedValue*, int16_t) { return true; }

void CopyElementToFirst(TaggedValue*, int16_t) {}

bool IsSelectableItem(const TaggedValue*, Handle, int16_t) { return false; }

int16_t NextSelectableItem(Handle, const TaggedValue*, int16_t, int16_t from) { return from; }

int16_t FindItemByPrefix(const TaggedValue*, Handle) { return 0; }

bool IsBangFormat(Handle) { return false; }

void InstallChoiceItemTextDrawing() {}
