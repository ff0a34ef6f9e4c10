/*
 * Draws look buttons, picture grids and group boxes, and runs the clicks of look buttons, picture
 * grids, highlight buttons and radio pictures. The drawing and clicks of look buttons and grids,
 * and the group box, fill a zeroed LookPart and hand it to CallLook; a tracking look answers by
 * changing that part. Highlight buttons and radio pictures follow the mouse here instead,
 * inverting the object's rectangle. A click reads the variable first, stops if it is disabled,
 * tracks, and writes the number only after an accepted release. Radio clicks then walk the
 * window's object list to clear the rest of the group.
 */
#include "forms/buttons/look_buttons.h"

#include <cstring>

#include "forms/buttons/picture_buttons.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/drawing/highlight.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/variable_ref.h"
#include "foundation/text/drawing_wrappers.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kPictureButtonPart = 15;
constexpr int16_t kPictureGridPart = 16;
constexpr int16_t kGroupBoxPart = 3;

Rect AtFormOrigin(Handle object) { return ShiftedRect(ObjectHead(object)->rect, FormOriginH, FormOriginV); }

uint8_t DisplayType(Handle object) { return ActiveData(object)->displayType; }

// The group of radio objects: the first character of the variable's name,
// upper-cased; in compiled mode the character kept after a compact
// reference.
uint8_t GroupCharacter(Handle object) {
  // The name is a counted string. A compact reference keeps its character one place past the
  // counted bytes, hence the index kCompactRefLength + 1. An empty name gives 0, so unnamed
  // objects of one display type fall into the same group.
  const uint8_t* name = ActiveData(object)->variableName;
  uint8_t c = 0;
  if (CompiledModeRunning() && name[0] == kCompactRefLength) c = name[kCompactRefLength + 1];
  else if (name[0] > 0) c = name[1];
  // Only a to z are folded: names starting with "b" and "B" share a group, while accented letters
  // stay distinct by case.
  return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c;
}

// Inverts the rectangle in the object's highlight style.
void InvertInStyle(Handle object, const Rect& rect) {
  // Callers undo an inversion by calling this again with the same rectangle, so the highlight mode
  // must not change between the two calls. An undecided mode would take the plain branch.
  if (ActiveHighlightMode(object) == kHighlightColour) InvertWithHighlight(rect, true);
  else InvertRectArea(&rect);
}

// Follows the mouse while the button is down, inverting the rectangle each
// time the mouse crosses its edge; answers whether it was released inside
// (the rectangle then shows inverted).
bool TrackInverted(Handle object, const Rect& rect) {
  Point pt;
  GetMousePoint(&pt);
  bool inside = PointInFormRect(pt, rect);
  if (inside) InvertInStyle(object, rect);
  while (MouseStillDown()) {
    GetMousePoint(&pt);
    const bool now = PointInFormRect(pt, rect);
    if (now != inside) {
      inside = now;
      InvertInStyle(object, rect);
    }
  }
  // The mouse may have moved between the last pass of the loop and the release, so the position is
  // read once more and the picture brought in line with the answer.
  GetMousePoint(&pt);
  const bool released = PointInFormRect(pt, rect);
  if (released != inside) InvertInStyle(object, rect);
  return released;
}

// The start of the button click of types 8 and 9: the value and the
// highlight style, decided once per object; false when the variable is
// disabled.
bool BeginInvertedClick(Handle object, TaggedValue* value, Rect* rect) {
  bool disabled = false;
  ReadActiveValue(object, value, &disabled);
  if (disabled) return false;
  *rect = AtFormOrigin(object);
  // The pixels are examined before tracking inverts anything. Once decided, the mode is kept on
  // the object, and later clicks skip the test.
  if (ActiveHighlightMode(object) == kHighlightUndecided)
    SetActiveHighlightMode(object, AreaHasBackgroundPixels(*rect) ? kHighlightColour : kHighlightPlain);
  return true;
}

// An off-screen world or the printing port: nothing to lighten there.
bool PortKeepsItsPixels(GrafPtr port) { return !port || port == PrintPort || IsOffscreenWorld(port); }

}  // namespace

bool LookValueNonZero(const TaggedValue* value) {
  // An 8-byte number with only its low half set counts as set, and so does a real of 0.5. Any tag
  // not listed counts as not set.
  switch (value->tag) {
    case kTagLongint: return ValueLongint(value) != 0;
    case kTagEightByte: return ValueEightByteHigh(value) != 0 || ValueEightByteLow(value) != 0;
    case kTagReal: return ValueReal(value) != 0.0;
    default: return false;
  }
}

bool LookButtonTracksNearOnly(Handle object) {
  Handle options = HandleFromBits(ActiveData(object)->options);
  // The size is checked before the cast, so a block shorter than ObjectOptions is never read past
  // its end and counts as having the option off.
  if (!options || !*options || HandleByteSize(options) < int32_t(sizeof(ObjectOptions))) return false;
  return reinterpret_cast<const ObjectOptions*>(*options)->optionA != 0;
}

void LookButtonPart(const Rect& rect, uint8_t on, uint8_t disabled, LookRoutine look) {
  // The lightening works on what the port already shows, so it has to come before the look draws
  // the button over it.
  if (on && disabled) LightenArea(rect);
  LookPart part;
  std::memset(&part, 0, sizeof part);
  part.kind = kLookDrawPart;
  part.subKind = kPictureButtonPart;
  part.bounds = rect;
  part.value = on ? 1 : 0;
  part.state = disabled ? 0 : kLookEnabled;
  CallLook(look, &part);
}

void DrawLookButton(Handle object, const Rect& rect) {
  if (!IsActiveObject(object)) return;
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (disabled) DrawAreaDisabled(rect, nullptr);
  // Type 18 is drawn as off whatever its variable holds.
  const uint8_t on = DisplayType(object) != 18 && LookValueNonZero(&value) ? 1 : 0;
  LookButtonPart(rect, on, disabled ? 1 : 0, ObjectLookRoutine(object));
}

void LightenArea(const Rect& rect) {
  GrafPtr port = CurrentPort();
  if (PortKeepsItsPixels(port)) return;
  const Rect area = IntersectRects(rect, port->portRect);
  if (!RectHasArea(area)) return;
  // The clip is saved here because drawing the picture narrows it to the area; it is put back on
  // every path after this point, even when no picture could be opened.
  RgnHandle clip = NewRegion();
  if (!clip) return;
  GetClipRegion(clip);
  // The port's own pixels, copied onto themselves inside a picture, come
  // back through the lightening transfer when the picture plays.
  PicHandle copy = OpenPictureRecording(&area);
  if (copy) {
    CopyBitmapArea(&port->portBits, &port->portBits, &area, &area, 0, nullptr);
    ClosePictureRecording();
    // The patched bits are in force only while the picture plays. Recording must be closed before,
    // and EndPatchedBits must follow even if the drawing fails.
    SavedBitsState saved;
    BeginLightenFaceBits(&saved);
    ClipToRect(&area);
    // A picture that cannot be drawn leaves the area as it was.
    (void)DrawPictureGuarded(copy, &area);
    EndPatchedBits(saved);
    FreeHandle(reinterpret_cast<Handle>(copy));
  }
  SetClipRegion(clip);
  FreeRegion(clip);
}

uint8_t ClickLookButton(Handle object, uint8_t pressOnly, FormWindow* formWindow, uint8_t contextClick) {
  if (!IsActiveObject(object)) return 0;
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (disabled) return 0;
  const uint8_t type = DisplayType(object);
  // Only exactly 1 counts as pressed: a variable holding 5 gives current 0, and an accepted click
  // then writes 1.
  const int16_t current = type == 18 ? 0 : (FormNumberOf(&value) == 1 ? 1 : 0);
  // A radio button that is already on has nothing to change, so it answers 0 without tracking
  // unless pressOnly is set.
  if (type == 20 && current == 1 && !pressOnly) return 0;
  LookPart part;
  std::memset(&part, 0, sizeof part);
  part.kind = kLookTrackPart;
  part.subKind = kPictureButtonPart;
  part.bounds = AtFormOrigin(object);
  part.value = current;
  part.state = uint8_t(kLookEnabled | (LookButtonTracksNearOnly(object) ? kLookPictureNearOnly : 0));
  // With both flags set, state2 is 3.
  part.state2 = uint8_t((pressOnly ? 1 : 0) | (contextClick ? 2 : 0));
  CallLook(ObjectLookRoutine(object), &part);
  // Both conditions are needed: the look must have changed the value and reported a release
  // inside. The number written comes from current, not from the look: type 19 goes from 0 to 1 or
  // from 1 to 0.
  if (part.value != current && part.result == 1) {
    WriteActiveNumber(object, &value, type == 18 ? 1 : 1 - current);
    if (type == 20) ClearRadioGroup(formWindow, object);
  }
  return uint8_t(part.result);
}

uint8_t ClickHighlightButton(Handle object) {
  if (!IsActiveObject(object)) return 0;
  TaggedValue value;
  Rect rect;
  if (!BeginInvertedClick(object, &value, &rect)) return 0;
  if (!TrackInverted(object, rect)) return 0;
  // Tracking ended with the rectangle inverted; this second inversion restores the button before
  // the variable is written.
  InvertInStyle(object, rect);
  WriteActiveNumber(object, &value, 1);
  return 1;
}

uint8_t ClickRadioPicture(FormWindow* formWindow, Handle object) {
  if (!IsActiveObject(object)) return 0;
  TaggedValue value;
  Rect rect;
  if (!BeginInvertedClick(object, &value, &rect)) return 0;
  if (!TrackInverted(object, rect)) return 0;
  // The highlight stays for the redraw.
  WriteActiveNumber(object, &value, FormNumberOf(&value) == 1 ? 0 : 1);
  // The group is cleared even when the click turned this object off, so afterwards none of its
  // other members holds 1.
  ClearRadioGroup(formWindow, object);
  return 1;
}

void ClearRadioGroup(FormWindow* formWindow, Handle object) {
  if (!formWindow || !IsActiveObject(object)) return;
  const uint8_t type = DisplayType(object);
  const uint8_t group = GroupCharacter(object);
  for (Handle o = formWindow->objects; o; o = HandleFromBits(ObjectHead(o)->next)) {
    // The clicked object is skipped, so the number just written to it survives. Type is compared
    // as well as character, so a type 9 and a type 20 object with the same initial do not clear
    // each other.
    if (o == object || !IsActiveObject(o) || DisplayType(o) != type || GroupCharacter(o) != group) continue;
    TaggedValue value;
    bool disabled = false;
    ReadActiveValue(o, &value, &disabled);
    // For type 9 only a value of exactly 1 is cleared; a member holding 2 is left alone. Other
    // types go on to the wider test below.
    if (type == 9 && FormNumberOf(&value) != 1) continue;
    // A real counts by its integer part: 0.5 is not set.
    const bool set = value.tag == kTagReal ? FormNumberOf(&value) != 0 : LookValueNonZero(&value);
    if (!set) continue;
    WriteActiveNumber(o, &value, 0);
    // Invalidation goes to the current port, so the form's port must be current when a group is
    // cleared.
    const Rect rect = AtFormOrigin(o);
    InvalidateInCurrentPort(&rect);
  }
}

uint8_t ResetsAfterAction(Handle object) {
  if (!IsActiveObject(object)) return 0;
  switch (DisplayType(object)) {
    case 2: case 7: case 8: case 18: case 28: case 29: return 1;
    // For type 27 the answer depends on the object's own flags; radio types 9 and 20 and grids
    // fall to the default and keep their value.
    case 27: return (PictureButtonFlags(object) & kPictureSwitchBack) != 0 ? 1 : 0;
    default: return 0;
  }
}

void DrawPictureGrid(Handle object, const Rect& rect) {
  if (!IsActiveObject(object)) return;
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  LookPart part;
  std::memset(&part, 0, sizeof part);
  part.kind = kLookDrawPart;
  part.subKind = kPictureGridPart;
  part.bounds = rect;
  part.text = ObjectFormat(object);
  // The click narrows the number to 16 bits in the same way, so the cell drawn and the cell it
  // compares against agree.
  part.value = int16_t(FormNumberOf(&value));
  part.state = disabled ? 0 : kLookEnabled;
  CallLook(ObjectLookRoutine(object), &part);
}

uint8_t ClickPictureGrid(Handle object) {
  if (!IsActiveObject(object)) return 0;
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (disabled) return 0;
  const int16_t current = int16_t(FormNumberOf(&value));
  LookPart part;
  std::memset(&part, 0, sizeof part);
  part.kind = kLookTrackPart;
  part.subKind = kPictureGridPart;
  // Tracked where the grid is drawn, as the look follows the mouse there.
  part.bounds = AtFormOrigin(object);
  part.text = ObjectFormat(object);
  part.value = current;
  part.state = kLookEnabled;
  CallLook(ObjectLookRoutine(object), &part);
  // The choice is judged by the cell alone, not by part.result: a release on the current cell
  // writes nothing and answers 0.
  if (part.value == current) return 0;
  WriteActiveNumber(object, &value, part.value);
  return 1;
}

void LookGroupBox(const Rect& rect, ConstStringPtr title, int16_t justification, LookRoutine look) {
  // Fields not set below stay zero, value among them. The title is passed by pointer, so it must
  // stay valid until the look returns.
  LookPart part;
  std::memset(&part, 0, sizeof part);
  part.kind = kLookDrawPart;
  part.subKind = kGroupBoxPart;
  part.bounds = rect;
  part.text = title;
  part.justification = justification;
  part.state = kLookEnabled;
  CallLook(look, &part);
}
