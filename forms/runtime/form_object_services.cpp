/*
 * Answers questions about single form objects and acts on them: where they lie, whether they hide,
 * how they are drawn, which scroll bar control they own and what a plug-in area replies to an
 * event. Objects form chains linked through `next`, and a handle's size is compared with its
 * kind's structure before the fields of that kind are read. Drawing goes to the handler in
 * FormRun() when one is set, else object by object to a plain frame. The drag test, the area hooks
 * and the drawing handler come from outside, and each may be absent.
 */
#include "forms/runtime/form_object_services.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/model/form_object.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "forms/sublists/subform_lists.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

ObjectDragTest gObjectDragTest = nullptr;

// Display types of plug-in areas.
constexpr uint8_t kAreaDisplayA = 10;
constexpr uint8_t kAreaDisplayB = 11;

Handle NextObjectOf(Handle object) { return HandleFromBits(ObjectHead(object)->next); }

// Colour code of an object: 0x00RRGGBB, or a role (-1 foreground, -2
// background and the rest) that the stand-in resolves to black or white.
RGBColor ServiceColour(int32_t code, bool background) {
  // Negative codes are not told apart here: the `background` argument alone picks white or black,
  // so a back colour of -1 also gives white.
  if (code < 0) return background ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
  // Multiplying by 0x101 repeats the byte in both halves of the 16-bit component, so 0xFF becomes
  // 0xFFFF and not 0xFF00. The code 0x00FF8000 gives 0xFFFF, 0x8080, 0.
  auto wide = [](int32_t byte) { return uint16_t((byte & 0xFF) * 0x101); };
  return RGBColor{wide(code >> 16), wide(code >> 8), wide(code)};
}

// The colours an object carries by kind; false for kinds drawn without
// colours of their own (fore black, back white then).
bool ObjectColours(Handle object, int32_t* fore, int32_t* back) {
  *fore = -1;
  *back = -2;
  // A handle too small for its kind's structure answers false and leaves the roles -1 and -2 set
  // above, so a caller that ignores the answer still draws black on white.
  const int32_t size = HandleByteSize(object);
  switch (ObjectHead(object)->kind) {
    case kObjRect:
    case kObjRoundRect:
    case kObjOval:
    case kObjLine:
      if (size < int32_t(sizeof(ShapeObject))) return false;
      *fore = ObjectAs<ShapeObject>(object)->foreColor;
      *back = ObjectAs<ShapeObject>(object)->backColor;
      return true;
    case kObjText:
    case kObjGroupBox:
      if (size < int32_t(sizeof(TextObject))) return false;
      *fore = ObjectAs<TextObject>(object)->foreColor;
      *back = ObjectAs<TextObject>(object)->backColor;
      return true;
    case kObjField:
      if (size < int32_t(sizeof(FieldObject))) return false;
      *fore = ObjectAs<FieldObject>(object)->foreColor;
      *back = ObjectAs<FieldObject>(object)->backColor;
      return true;
    case kObjVariable:
      if (size < int32_t(sizeof(VariableObject))) return false;
      *fore = ObjectAs<VariableObject>(object)->foreColor;
      *back = ObjectAs<VariableObject>(object)->backColor;
      return true;
    default: return false;
  }
}

// Erases with the back colour first, then frames with the fore colour, so the frame is not wiped
// by its own background. The port's colours and pen are put back at the end, because the next
// object or the caller draws in the same port.
void DrawObjectStandIn(Handle object) {
  if (ObjectIsHidden(object)) return;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjFormHeader) return;
  Rect r = ObjectRect(object);
  r = Rect{int16_t(r.top + FormOriginV), int16_t(r.left + FormOriginH), int16_t(r.bottom + FormOriginV),
           int16_t(r.right + FormOriginH)};
  int32_t fore = -1, back = -2;
  ObjectColours(object, &fore, &back);
  RGBColor savedFore{}, savedBack{};
  GetForeRGB(&savedFore);
  GetBackRGB(&savedBack);
  const RGBColor f = ServiceColour(fore, false);
  const RGBColor b = ServiceColour(back, true);
  SetBackRGB(&b);
  // A transparent back (-2 on a field or a variable) keeps what lies below.
  const bool transparent = back == -2 && (kind == kObjField || kind == kObjVariable);
  // The branch is empty on purpose of the chain: a transparent object and a line skip the erase,
  // and the outline below is still drawn for both.
  if (transparent || kind == kObjLine) {
  } else if (kind == kObjOval) {
    EraseOvalArea(&r);
  } else if (kind == kObjRoundRect) {
    EraseRoundRectArea(&r, 16, 16);
  } else {
    EraseRectArea(&r);
  }
  SetForeRGB(&f);
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  if (kind == kObjLine) {
    MovePenTo(r.left, r.top);
    // The pen marks the pixel at its end point, so the line stops one short of the right and
    // bottom edges: a rectangle from 10 to 50 ends at 49. The maximum keeps an empty rectangle
    // from drawing backwards.
    DrawLineTo(int16_t(std::max<int>(r.left, r.right - 1)), int16_t(std::max<int>(r.top, r.bottom - 1)));
  } else if (kind == kObjOval) {
    OutlineOval(&r);
  } else if (kind == kObjRoundRect) {
    OutlineRoundRect(&r, 16, 16);
  } else {
    OutlineRect(&r);
  }
  RestorePenState(&pen);
  SetForeRGB(&savedFore);
  SetBackRGB(&savedBack);
}

}  // namespace

// Answers a copy, which stays valid if the handle's block moves later. A null or emptied handle
// gives an empty rectangle at 0,0.
Rect ObjectRect(Handle object) {
  if (!object || !*object) return Rect{0, 0, 0, 0};
  return ObjectHead(object)->rect;
}

bool ObjectIsHidden(Handle object) { return object && *object && ObjectHead(object)->runByte1 != 0; }

// Adds the shift back for a hidden object: a stored left of -9900 answers 100. A visible object's
// rectangle comes back unchanged.
Rect ApparentObjectRect(Handle object) {
  const Rect r = ObjectRect(object);
  return ObjectIsHidden(object) ? ShiftedRect(r, kHiddenObjectShift, kHiddenObjectShift) : r;
}

// The inverse of ApparentObjectRect, so reading a rectangle, changing it and storing it works the
// same for hidden and visible objects. A hidden object given a left of 120 stores -9880.
void SetApparentObjectRect(Handle object, const Rect& rect) {
  if (!object || !*object) return;
  ObjectHead(object)->rect =
      ObjectIsHidden(object) ? ShiftedRect(rect, -kHiddenObjectShift, -kHiddenObjectShift) : rect;
}

static InstallSlot objectDragTestSlot("InstallObjectDragTest", SlotNeed::kRequired);
void InstallObjectDragTest(ObjectDragTest test) {
  objectDragTestSlot.Fill(test != nullptr);
  gObjectDragTest = test;
}

bool CanDragObject(Handle object, FormWindow*, Point point, int16_t) {
  if (!object || !*object || !gObjectDragTest) return false;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind != kObjField && kind != kObjVariable) return false;
  const Rect r = ObjectRect(object);
  // The test gets the point relative to the object's top left corner: with the object at top 40,
  // left 100, the point v 45, h 130 becomes 5, 30.
  return gObjectDragTest(object, Point{int16_t(point.v - r.top), int16_t(point.h - r.left)});
}

void DrawFormObjects(Handle, void*, Handle objects, int16_t mode, int16_t flag, FormWindow* form) {
  // The handler takes the whole chain in one call and gets neither `mode` nor `flag`; the fallback
  // below walks the chain itself.
  if (FormRun().drawFormObjects) {
    FormRun().drawFormObjects(objects, form);
    return;
  }
  for (Handle o = objects; o; o = NextObjectOf(o)) DrawFormObject(o, mode, flag);
}

void DrawFormObject(Handle object, int16_t, int16_t) {
  if (object && *object) DrawObjectStandIn(object);
}

// RefreshFormValues is the refresh by event level (forms/refresh).

void DrawSubformArea(Handle area, FormWindow* form) { DrawSubformArea(area, true, form); }

bool IsPluginAreaObject(Handle object) {
  if (!object || !*object || ObjectHead(object)->kind != kObjVariable) return false;
  if (HandleByteSize(object) < int32_t(sizeof(VariableObject))) return false;
  const uint8_t type = ObjectAs<VariableObject>(object)->displayType;
  return type == kAreaDisplayA || type == kAreaDisplayB;
}

// Compares `object` as a bare handle value and reads through the chains' own handles instead. Keep
// it that way, since callers may pass a handle that is no longer live.
bool FormWindowHoldsObject(const FormWindow* form, Handle object) {
  if (!form || !form->opened || !object) return false;
  // Group members go on a work list, so nesting never reaches the stack.
  std::vector<Handle> work{form->objects, form->extraObjects};
  while (!work.empty()) {
    Handle h = work.back();
    work.pop_back();
    for (; h && *h; h = HandleFromBits(ObjectHead(h)->next)) {
      if (h == object) return true;
      // The group itself was compared just above; its members wait on the work list until the
      // current chain ends.
      if (ObjectHead(h)->kind == kObjGroup && HandleByteSize(h) >= int32_t(sizeof(GroupObject)))
        work.push_back(HandleFromBits(ObjectAs<GroupObject>(h)->members));
    }
  }
  return false;
}

intptr_t SendAreaEventRecord(FormWindow*, Handle area, int16_t event, const void* record) {
  const FormShellHooks& shell = FormShell();
  if (!IsPluginAreaObject(area) || !shell.sendAreaEvent) return 0;
  // Without an areaWantsEvents hook, plug-in areas are sent the event unasked; with one, a refusal
  // answers 0 just like a missing sendAreaEvent.
  if (shell.areaWantsEvents && !shell.areaWantsEvents(area)) return 0;
  return shell.sendAreaEvent(area, event, record);
}

intptr_t SendAreaEventToObject(FormWindow* form, Handle area, int16_t event, intptr_t argument) {
  // The record is the address of this call's own parameter, so it is valid only until the call
  // returns and the receiver must not keep it.
  return SendAreaEventRecord(form, area, event, &argument);
}

ControlHandle ObjectScrollBar(Handle object) {
  if (!object || !*object) return nullptr;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject)))
    return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<FieldObject>(object)->scrollBar));
  // Plug-in areas are variable objects too, so they are ruled out before the scrollBar field is
  // taken as a control.
  if (kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject)) &&
      !IsPluginAreaObject(object))
    return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<VariableObject>(object)->scrollBar));
  return nullptr;
}

void RepositionScrollBarObject(Handle object) {
  ControlHandle control = ObjectScrollBar(object);
  if (!control) return;
  const Rect r = ObjectRect(object);
  // Object rectangles are relative to the form, while the control is placed in port coordinates,
  // hence the origin. The size needs no origin.
  MoveControlRecord(control, int16_t(r.left + FormOriginH), int16_t(r.top + FormOriginV));
  SizeControlRecord(control, int16_t(r.right - r.left), int16_t(r.bottom - r.top));
}

ControlHandle ObjectControlAt(FormWindow* form, int16_t index) {
  if (!form || !form->objectControls || index < 0) return nullptr;
  // The block is a packed array of handles, so its byte size gives the count: with 8-byte handles,
  // 24 bytes hold entries 0 to 2 and index 3 answers null.
  const int32_t count = HandleByteSize(form->objectControls) / int32_t(sizeof(Handle));
  if (index >= count) return nullptr;
  Handle control = nullptr;
  std::memcpy(&control, *form->objectControls + index * int32_t(sizeof(Handle)), sizeof control);
  return reinterpret_cast<ControlHandle>(control);
}
