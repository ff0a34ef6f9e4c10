#include "forms/drawing/active_object_drawing.h"

void DrawActiveObject(Handle, Handle, bool) {}
void DrawListRow(int32_t, ActiveDrawWork*, bool) {}
void DrawValueText(ActiveDrawWork*) {}
void DrawPopupMenuObject(ActiveDrawWork*, bool) {}
void DrawHListPopup(ActiveDrawWork*, bool) {}
void HighlightWithSystemColors(const Rect&, bool, bool) {}

Ptr FormatObjectValueText(Handle, const TaggedValue*, int32_t* length) {
  if (length) *length = 0;
  return nullptr;
}

bool ObjectIsDropDownList(Handle) { return false; }
bool ActiveObjectIsDisabled(Handle) { return false; }
