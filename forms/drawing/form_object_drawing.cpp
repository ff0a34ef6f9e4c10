/*
 * Draws a form's linked chain of objects into the current port. Both list entry points pack their
 * arguments into one ListDrawing and run the same walk, which narrows the clip, passes over
 * objects outside it, locks the object being drawn and branches on its kind; fields and active
 * objects go on to routines declared elsewhere. Object rectangles are stored in form coordinates,
 * so the draw offset and the form clip rectangle have to be set before a list is drawn. Shapes
 * with a border style hand a part record to a look routine first, and what it reports or leaves in
 * the record decides how much the pen still draws.
 */
#include "forms/drawing/form_object_drawing.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/field_drawing.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/model/library_pictures.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/text/script_system.h"
#include "toolkit/toolkit.h"

namespace {

// NeedsObjectClip tells only the value 0 apart, so the starting value 3 clips on every port.
int16_t gObjectClipSetting = 3;

// The fixed parts of the drawing code.
constexpr int16_t kPatternCopyMode = 8;
// Used for the frame of a subform placeholder, which is drawn over freshly filled white, where a
// black pattern in xor mode comes out black.
constexpr int16_t kXorPatternMode = 10;
constexpr int16_t kHairlineComment = 182;
// Added to the right edge both when the placeholder's border is drawn and in ObjectFrameOutset.
// The two must agree, or the outset rectangle no longer covers what was drawn.
constexpr int16_t kSubformBarRoom = 16;
constexpr uint8_t kGroupPartType = 255;
constexpr uint8_t kTextPartType = 1;
constexpr uint8_t kPlaceholderPartType = 6;
constexpr int16_t kPaletteEtchColour = 245;

// Keeps a handle locked while it is read and gives it back its state.
class LockedObject {
 public:
  // The flags are read before the lock is set, which relies on h_ and state_ being declared in
  // this order. An object the caller had already locked therefore stays locked when this holder
  // ends.
  explicit LockedObject(Handle h) : h_(h), state_(GetHandleFlags(h)) { LockHandle(h); }
  ~LockedObject() {
    if (h_) SetHandleFlags(h_, state_);
  }
  // The object was freed while it was drawn: nothing is given back.
  void Forget() { h_ = nullptr; }
  // A copy would give the flags back twice, and the first of the two to end would undo the lock
  // while the other still counts on it.
  LockedObject(const LockedObject&) = delete;
  LockedObject& operator=(const LockedObject&) = delete;

 private:
  Handle h_;
  uint8_t state_;
};

// The test to make before a cast with ObjectAs: it refuses a null handle, a handle whose block is
// gone and a block shorter than the record. Without it a short block of the right kind would be
// read past its end.
bool Holds(Handle object, size_t size) {
  return object && *object && HandleByteSize(object) >= int32_t(size);
}

// Object records keep the routine's address as a 64-bit integer. A stored 0 becomes a null
// routine, which CallLook answers by using LookDraw.
LookRoutine RoutineOf(uint64_t bits) { return reinterpret_cast<LookRoutine>(static_cast<uintptr_t>(bits)); }

// Takes a rectangle from form to port coordinates. With an offset of h 10 and v 20, an object at
// left 5, top 5 is drawn at left 15, top 25. DrawList applies the same offset with the sign turned
// to go the other way.
Rect Shifted(const Rect& r) {
  const Point offset = FormDrawOffset();
  return ShiftedRect(r, offset.h, offset.v);
}

void SetForeColour(uint16_t red, uint16_t green, uint16_t blue) {
  const RGBColor c{red, green, blue};
  SetForeRGB(&c);
}

void ClassicGreyFore() { SetForeColour(kClassicGrey, kClassicGrey, kClassicGrey); }

// The pen hangs below and to the right of the coordinates it passes. That is why callers stop one
// pen width or height short of the right and bottom edges.
void Line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  MovePenTo(h1, v1);
  DrawLineTo(h2, v2);
}

void PenBlack() { SetPenPattern(&gfx::kBlackPattern); }
void PenWhite() { SetPenPattern(&gfx::kWhitePattern); }

// The frame pattern's first half 1, 2, 3, 4 marks a shape without outline.
bool HasOutline(const uint8_t* framePattern) {
  return !(framePattern[0] == 1 && framePattern[1] == 2 && framePattern[2] == 3 && framePattern[3] == 4);
}

// Quarter-pen line widths for printers that understand them, and back.
void HairlineComment(int16_t h, int16_t v) {
  // The four bytes are a point in big-endian order, v before h, read as the fraction v/h of the
  // normal line width. The call with h 4 and v 1 stores 00 01 00 04, a quarter; 1 and 1 restore
  // the full width. If no memory is left, the comment is dropped and lines keep their normal
  // width.
  Handle data = AllocHandle(4);
  if (!data) return;
  StoreBE16(*data, uint16_t(v));
  StoreBE16(*data + 2, uint16_t(h));
  AddPictureComment(kHairlineComment, 4, data);
  FreeHandle(data);
}
void BeginHairlineComment() { HairlineComment(4, 1); }
void EndHairlineComment() {
  HairlineComment(1, 1);
  // The line with an empty pen marks no pixels but moves the pen to 0, 0. The pen is 1 by 1
  // afterwards, so code that needs another size has to set it again.
  SetPenSize(0, 0);
  DrawLineTo(0, 0);
  SetPenSize(1, 1);
}

// The top and left edges of a 3-D frame.
void TopLeftEdges(const Rect& r) {
  // Ends at right - 1 because the one-pixel pen covers the pixel to the right of its position: for
  // a rectangle from 0 to 10 the line reaches pixel 9, the last one inside.
  Line(r.left, r.top, int16_t(r.right - 1), r.top);
  Line(r.left, r.top, r.left, int16_t(r.bottom - 1));
}
void BottomRightEdges(const Rect& r) {
  Line(r.left, int16_t(r.bottom - 1), int16_t(r.right - 1), int16_t(r.bottom - 1));
  Line(int16_t(r.right - 1), r.top, int16_t(r.right - 1), int16_t(r.bottom - 1));
}

// The style is the negative pen width of a rectangle object. Only -1, -2 and -3 have cases of
// their own; any other value falls to the raised frame at the end.
void DrawThreeDFrame(const Rect& r, int16_t style) {
  SetPenSize(1, 1);
  const bool threeD = ThreeDLookInUse();
  switch (style) {
    case -1:
      if (threeD) {
        // An etched frame made of a black outline and a white one shifted by a pixel. For a
        // rectangle from 0 to 10 the black lines lie on 0 and 8, the white ones on 1 and 9, so
        // both stay inside the rectangle.
        SetBlackOnWhite();
        PenBlack();
        Line(r.left, r.top, int16_t(r.right - 2), r.top);
        Line(int16_t(r.right - 2), r.top, int16_t(r.right - 2), int16_t(r.bottom - 2));
        PenWhite();
        Line(int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.right - 3), int16_t(r.top + 1));
        Line(int16_t(r.right - 1), int16_t(r.top + 1), int16_t(r.right - 1), int16_t(r.bottom - 1));
        Line(int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1), int16_t(r.bottom - 1));
        Line(int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 3));
        PenBlack();
        Line(r.left, int16_t(r.bottom - 2), int16_t(r.right - 2), int16_t(r.bottom - 2));
        Line(r.left, r.top, r.left, int16_t(r.bottom - 3));
      } else {
        PenBlack();
        ClassicGreyFore();
        // Without the 3-D look the frame is two nested outlines: grey one pixel inside, then black
        // on the edge itself. The colours are reset between them because the grey would otherwise
        // carry over to the outer one.
        Rect inner = GrownRect(r, -1);
        OutlineRect(&inner);
        SetBlackOnWhite();
        Rect outer = r;
        OutlineRect(&outer);
      }
      return;
    case -2: {
      PenBlack();
      SetBlackOnWhite();
      Rect all = r;
      // The white fill comes first, as it covers the whole rectangle and would wipe out the edges.
      // The palette-coloured lines then go one pixel inside the white bottom and right edges: with
      // right at 10, white lies on 9 and the etch on 8.
      FillRectPattern(&all, &gfx::kWhitePattern);
      TopLeftEdges(r);
      PenWhite();
      BottomRightEdges(r);
      PenBlack();
      RGBColor etch{};
      RGB24ToColor(PaletteColor(kPaletteEtchColour), &etch);
      SetForeRGB(&etch);
      Line(int16_t(r.left + 1), int16_t(r.bottom - 2), int16_t(r.right - 2), int16_t(r.bottom - 2));
      Line(int16_t(r.right - 2), int16_t(r.top + 1), int16_t(r.right - 2), int16_t(r.bottom - 2));
      return;
    }
    // Sunken: dark edges at the top and left, light ones at the bottom and right. Without the 3-D
    // look, grey stands in for the white.
    case -3:
      PenBlack();
      SetBlackOnWhite();
      TopLeftEdges(r);
      if (threeD) {
        PenWhite();
      } else {
        PenBlack();
        ClassicGreyFore();
      }
      BottomRightEdges(r);
      return;
    // Raised: the same two pairs of edges as for -3 with the light and dark sides exchanged.
    default:
      if (threeD) {
        SetBlackOnWhite();
        PenWhite();
      } else {
        PenBlack();
        ClassicGreyFore();
      }
      TopLeftEdges(r);
      SetBlackOnWhite();
      PenBlack();
      BottomRightEdges(r);
      return;
  }
}

// Asks the shape's look to draw its part; answers the look's result word
// (0: the look drew the shape) and leaves the rectangle the look left.
int32_t AskShapeLook(const ShapeObject* shape, Rect* rect, int16_t element) {
  LookPartRecord part{};
  part.kind = kLookDrawPart;
  part.subKind = element;
  part.variant = int16_t(shape->borderStyle);
  part.bounds = *rect;
  part.state = kLookEnabled;
  // For a line this field picks the diagonal, as DrawLineObject does with the same flag; for the
  // other shapes it carries whether they are filled.
  part.lineRising = shape->filled;
  part.foreColor = shape->foreColor;
  part.backColor = shape->backColor;
  // The port's colours are set before the call, so the look starts from the object's own colours
  // and not from those of the object drawn before it.
  ApplyObjectColors(shape->foreColor, shape->backColor, RoutineOf(shape->lookProc));
  CallLook(RoutineOf(shape->lookProc), &part);
  *rect = part.bounds;
  return part.notDrawn;
}

void EndShape() { ResetPenAndColors(); }

// A look routine's border part (element 8) of an object's rectangle.
void DrawBorderPart(LookRoutine routine, int32_t borderLook, const Rect& rect, uint8_t type, int32_t fore,
                    int32_t back) {
  // The look's result is not read here, so there is no fallback frame if it draws nothing. The
  // type tells the look whose border it is: 1 for a text, 6 for a subform placeholder, 255 for a
  // group or a grid.
  LookPartRecord part{};
  part.kind = kLookDrawPart;
  part.subKind = kLookElementBorder;
  part.variant = int16_t(borderLook);
  part.bounds = rect;
  part.state = kLookEnabled;
  part.objectType = type;
  part.foreColor = fore;
  part.backColor = back;
  CallLook(routine, &part);
}

// A static text holds a reference when a "<" is followed later by a ">"
// (second bytes of two-byte characters not counted).
bool HoldsReference(Handle textObject) {
  if (!Holds(textObject, sizeof(TextObject))) return false;
  const TextObject* t = ObjectAs<TextObject>(textObject);
  Handle text = HandleFromBits(t->text);
  if (!text || !*text) return false;
  // A negative stored length counts as 0, and one longer than the block is cut to the block, so
  // the scan below never leaves the text.
  const int32_t length = std::min<int32_t>(std::max<int32_t>(t->textLength, 0), HandleByteSize(text));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
  bool opened = false;
  for (int32_t i = 0; i < length; ++i) {
    if (ByteKindInScript(bytes, i, kSystemScript) == kByteSecond) continue;
    // The order of the marks matters: "<Name>" and "a < b > c" count as references, "a > b < c"
    // does not, because its only ">" comes before the "<".
    if (bytes[i] == '<') opened = true;
    else if (bytes[i] == '>' && opened) return true;
  }
  return false;
}

// The form run time's group box: the look's group box part with the title.
void DrawGroupBoxPart(const Rect& rect, ConstStringPtr title, LookRoutine routine, int32_t borderLook) {
  LookPartRecord part{};
  part.kind = kLookDrawPart;
  part.subKind = 3;
  part.variant = int16_t(borderLook);
  part.bounds = rect;
  part.state = kLookEnabled;
  // The record only points at the title, so the caller's buffer has to live until the look
  // returns.
  part.text = title;
  part.foreColor = -1;
  part.backColor = -2;
  CallLook(routine, &part);
}

// The text of a text object as a PString (at most 255 characters).
void TextOf(const TextObject* t, Str255 out) {
  out[0] = 0;
  Handle text = HandleFromBits(t->text);
  if (!text || !*text) return;
  // The smallest of three limits wins: a text of 300 characters gives 255, and a stored length of
  // 40 in a block of 12 bytes gives 12. The length then fits the single length byte.
  const int32_t length = std::min<int32_t>({std::max<int32_t>(t->textLength, 0), HandleByteSize(text), 255});
  out[0] = uint8_t(length);
  std::memcpy(out + 1, *text, size_t(length));
}

// The name a subform placeholder shows: the subtable field's name, or the
// listed table's between the marks of table references.
void PlaceholderName(const SubformObject* area, Handle table, Str255 name) {
  name[0] = 0;
  // The sign selects the source: a positive value is a field number in the form's table, a
  // negative one a table number with its sign turned, and 0 leaves the name empty.
  const int16_t list = area->subformTable;
  if (list > 0) {
    if (!table || !*table || list > DescriptorFieldCount(table)) return;
    // The descriptor must reach to the end of this field's entry before its name is read. A failed
    // test leaves the name empty instead of reading past the block.
    if (HandleByteSize(table) < FieldOffset(list) + kFieldDescriptorSize) return;
    const uint8_t* field = reinterpret_cast<const uint8_t*>(*table) + FieldOffset(list) + kFieldName;
    const uint8_t length = std::min<uint8_t>(field[0], 31);
    name[0] = length;
    std::memcpy(name + 1, field + 1, length);
  } else if (list < 0) {
    Str255 tableName;
    TableName(int16_t(-list), tableName);
    const uint8_t* open = SyntaxStrings[kSymTableOpen];
    const uint8_t* close = SyntaxStrings[kSymTableClose];
    int32_t n = 0;
    auto put = [&](const uint8_t* s) {
      // Copies a string from its first character on and stops at 255, so the joined name still
      // fits its length byte. With one-character marks and a six-letter table name, n ends at 8.
      for (int32_t i = 1; i <= s[0] && n < 255; ++i) name[++n] = s[i];
    };
    put(open);
    put(tableName);
    put(close);
    name[0] = uint8_t(n);
  }
}

// A baseline of 0 or less in here makes DrawSubformPlaceholder measure the font instead.
SubformPlaceholderFontInfo gPlaceholderFont{};

// One object of a list, drawn by kind. withTexts marks the drawing without
// a record.
struct ListDrawing {
  // Both entry points fill this struct by position, so a field that is added or moved has to be
  // changed in both initialisers. Exactly one source of values applies: record when withTexts is
  // false, valueTexts when it is true.
  Handle table;
  RecordBuffer* record;
  Handle valueTexts;
  bool withData;
  bool drawNames;
  FormWindow* formWindow;
  bool skipPlugInAreas;
  Handle skipObject;
  bool withTexts;
};

// The empty frame of an active object drawn without data.
void DrawEmptyActiveFrame(Handle object) {
  // This pointer is used across several calls. It stays valid because DrawList keeps the object
  // locked while it is drawn.
  const VariableObject* v = ObjectAs<VariableObject>(object);
  Rect r = Shifted(v->head.rect);
  ApplyObjectColorsFor(object, v->foreColor, v->backColor);
  if (!v->transparentEntry) EraseRectArea(&r);
  const LookRoutine routine = RoutineOf(v->lookProc);
  // A queued object is drawn through an element of its own even when it has no border; the other
  // types show a frame only if a border style is set.
  if (v->displayType == kActiveQueued) {
    LookPartRecord part{};
    FillActiveObjectPart(&part, object, r, kLookElementQueued);
    CallLook(routine, &part);
  } else if (v->borderStyle != 0) {
    // These two types have their border one pixel inside the rectangle: 10 to 50 becomes 11 to 49.
    if (v->displayType == kActiveScrollableArea || v->displayType == kActiveHierarchicalList) r = GrownRect(r, -1);
    LookPartRecord part{};
    FillActiveObjectPart(&part, object, r, kLookElementBorder);
    part.objectType = v->displayType;
    part.state = uint8_t(part.state & ~kLookFocused);
    part.value = 0;
    CallLook(routine, &part);
  }
  SetBlackOnWhite();
}

void DrawListObject(Handle object, const ListDrawing& d) {
  // Without data the two modes differ. With a record, fields and active objects still show their
  // empty frames; with value texts they are left out altogether. Subform placeholders need data in
  // both modes, while shapes, pictures and static texts pay no heed to it.
  const uint8_t kind = ObjectHead(object)->kind;
  switch (kind) {
    case kObjField:
      if (d.withTexts) {
        if (d.withData) DrawFieldObjectFromText(object, d.table, d.valueTexts);
      } else {
        // NoFieldData is a marker and not a record, so it must not be dereferenced. It asks for
        // the field without its value even if the caller passed a record.
        DrawFieldObject(object, d.table, d.withData ? d.record : NoFieldData(), d.formWindow);
      }
      return;
    case kObjRect:
    case kObjRoundRect:
    case kObjOval:
    case kObjLine: {
      // The walk has only checked that the block holds an object head. The size for the particular
      // kind is tested here, before the cast.
      if (!Holds(object, sizeof(ShapeObject))) return;
      const ShapeObject* shape = ObjectAs<ShapeObject>(object);
      if (kind == kObjRect) DrawRectObject(shape);
      else if (kind == kObjRoundRect) DrawRoundRectObject(shape);
      else if (kind == kObjOval) DrawOvalObject(shape);
      else DrawLineObject(shape);
      return;
    }
    case kObjText: {
      if (!Holds(object, sizeof(TextObject))) return;
      // With value texts a static text is drawn as it stands, marks included. With a record, one
      // that holds a reference is left undrawn here.
      if (d.withTexts) {
        const TextObject copy = *ObjectAs<TextObject>(object);
        DrawTextObject(&copy);
      } else if (!HoldsReference(object)) {
        DrawTextObject(ObjectAs<TextObject>(object));
      }
      return;
    }
    case kObjVariable:
      if (!Holds(object, sizeof(VariableObject))) return;
      if (d.withTexts) {
        if (d.withData) DrawActiveObject(object, nullptr, d.skipPlugInAreas);
      } else if (d.withData) {
        DrawActiveObject(object, d.formWindow ? d.formWindow->entryObject : nullptr, d.skipPlugInAreas);
      } else {
        DrawEmptyActiveFrame(object);
      }
      return;
    case kObjPicture:
    case kObjLibraryPicture:
      DrawPictureObject(object);
      return;
    case kObjSubform:
      if (d.withData && Holds(object, sizeof(SubformObject)))
        DrawSubformPlaceholder(ObjectAs<SubformObject>(object), d.table, d.withTexts ? true : d.drawNames);
      return;
    case kObjGroup:
      if (Holds(object, sizeof(GroupObject))) DrawGroupObject(ObjectAs<GroupObject>(object));
      return;
    case kObjGrid:
      if (Holds(object, sizeof(GridObject))) DrawGridObject(ObjectAs<GridObject>(object));
      return;
    case kObjGroupBox:
      if (Holds(object, sizeof(TextObject))) DrawGroupBoxObject(ObjectAs<TextObject>(object));
      return;
    default:
      return;
  }
}

bool IsDefaultButton(Handle object) {
  return ObjectHead(object)->kind == kObjVariable && Holds(object, sizeof(VariableObject)) &&
         ObjectAs<VariableObject>(object)->displayType == kActiveDefaultButton;
}

void DrawList(Handle objects, const ListDrawing& d) {
  if (!objects) return;
  GrafPtr port = CurrentPort();
  if (!port) return;
  // Drawing objects changes the port's font, size and style, so they are noted now and put back at
  // the end of a drawing with a record.
  const int16_t font = port->textFont, size = port->textSize;
  const uint8_t face = port->textFace;
  RgnHandle savedClip = NewRegion();
  GetClipRegion(savedClip);
  RgnHandle clip = NewRegion();
  const Rect formClip = FormClipRect();
  SetRectRegion(clip, &formClip);
  // The form's clip is cut with the clip already in force, so the list cannot draw outside the
  // area the caller had allowed.
  SectRegion(clip, savedClip, clip);
  SetClipRegion(clip);
  Rect bounds{};
  RegionBounds(clip, &bounds);
  FreeRegion(clip);
  const Point offset = FormDrawOffset();
  // The clip's bounds are moved back into form coordinates once, so that each object's stored
  // rectangle can be tested without shifting it. A clip from 100 to 300 with an offset of 40
  // becomes 60 to 260.
  const Rect test = ShiftedRect(bounds, -offset.h, -offset.v);

  LookRoutine background = nullptr;
  // The size is tested twice on purpose: first for the common head, so that the kind can be read,
  // then for the whole form header, so that its look routine can be.
  if (d.formWindow && d.formWindow->formHeader && Holds(d.formWindow->formHeader, sizeof(FormObjectHead)) &&
      ObjectHead(d.formWindow->formHeader)->kind == kObjFormHeader &&
      Holds(d.formWindow->formHeader, size_t(FormHeaderSize(0))))
    background = RoutineOf(ObjectAs<FormHeader>(d.formWindow->formHeader)->lookProc);
  LookFrameRect(formClip, background);
  SetPenMode(kPatternCopyMode);
  PenBlack();

  // Nothing meets an empty clip.
  const bool anything = RectHasArea(bounds);
  // Drawing a plug-in area calls out, and the window may close there with
  // its objects: the walk then ends without touching them again.
  const uint32_t disposals = ObjectChainDisposals();
  // A block too short for an object's head ends the list: its link cannot
  // be read.
  for (Handle object = anything ? objects : nullptr; Holds(object, sizeof(FormObjectHead));
       object = HandleFromBits(ObjectHead(object)->next)) {
    const uint8_t kind = ObjectHead(object)->kind;
    Rect r = ObjectHead(object)->rect;
    if (d.withTexts) {
      // Lines skip the test because a horizontal or vertical one may have a rectangle without
      // area, which never intersects anything.
      if (kind != kObjLine && !RectHasArea(IntersectRects(r, test))) continue;
    } else {
      // Borders and the default button's ring reach outside the stored rectangle. With the visible
      // part starting at 100, a bordered object ending at 98 is tested as ending at 101 and so
      // still gets drawn.
      if (ObjectBorderLook(object) != 0 || IsDefaultButton(object)) r = GrownRect(r, 3);
      if (!ObjectTouchesRect(test, r, kind)) continue;
    }
    if (object == d.skipObject) continue;
    LockedObject lock(object);
    DrawListObject(object, d);
    if (ObjectChainDisposals() != disposals) {
      // The lock holder must let go before the loop is left, or its destructor would set flags on
      // a freed handle. Leaving with break also skips the loop's step, which would read the link
      // of the freed object.
      lock.Forget();
      break;
    }
  }

  // A port that is no longer current (its window closed while an area drew)
  // is not touched again.
  const bool samePort = CurrentPort() == port;
  if (samePort) SetClipRegion(savedClip);
  FreeRegion(savedClip);
  if (!samePort) return;
  if (d.withTexts) {
    // A drawing with value texts ends in font 1, size 12, plain, whatever the port had before. A
    // caller that needs its own font has to set it again.
    SetTextFont(1);
    SetTextSize(12);
    SetTextStyle(0);
  } else {
    SetTextFont(font);
    SetTextSize(size);
    SetTextStyle(face);
  }
}

// A stored 8-byte pattern as the port takes it.
Pattern PatternOf(const uint8_t* bytes) {
  Pattern pattern;
  std::memcpy(pattern.rows, bytes, 8);
  return pattern;
}

// An enabled part record of the element over the rectangle.
void ClearObjectPart(LookPartRecord* part, const Rect& rect, int16_t element) {
  *part = LookPartRecord{};
  part->kind = kLookDrawPart;
  part->subKind = element;
  part->bounds = rect;
  part->state = kLookEnabled;
}

}  // namespace

// A Point lists v before h, while SetFormDrawOffset takes h first; swapping them would compile
// without complaint.
Point FormDrawOffset() { return Point{FormOriginV, FormOriginH}; }
void SetFormDrawOffset(int16_t h, int16_t v) {
  FormOriginH = h;
  FormOriginV = v;
}
Rect FormClipRect() { return CurrentFormRunState()->drawClip; }
// DrawList reads this rectangle once at its start, so a change made during a walk counts only from
// the next list on.
void SetFormClipRect(const Rect& rect) { CurrentFormRunState()->drawClip = rect; }
bool FormRowBeingDrawn() { return CurrentFormRunState()->drawingRow != 0; }
void SetFormRowBeingDrawn(bool drawing) { CurrentFormRunState()->drawingRow = drawing ? 1 : 0; }

SubformPlaceholderFontInfo SubformPlaceholderFont() { return gPlaceholderFont; }
void SetSubformPlaceholderFont(const SubformPlaceholderFontInfo& font) { gPlaceholderFont = font; }

// The result is the routine's own return value. Whether a shape was drawn is read from the
// record's notDrawn field instead, as AskShapeLook does.
int32_t CallLook(LookRoutine routine, LookPartRecord* part) {
  if (!part) return 0;
  return routine ? routine(part) : LookDraw(part);
}

void FillShapePart(LookPartRecord* part, Handle object, const Rect& rect, int16_t element) {
  if (!part) return;
  ClearObjectPart(part, rect, element);
  // A block that fails the test still leaves a usable record: enabled, with element and bounds set
  // and everything else at its default.
  if (!Holds(object, sizeof(FormObjectHead))) return;
  part->variant = int16_t(ObjectBorderLook(object));
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjGrid && Holds(object, sizeof(GridObject))) {
    const GridObject* g = ObjectAs<GridObject>(object);
    part->lineRising = g->filled;
    part->foreColor = g->foreColor;
    part->backColor = g->backColor;
    // Unlike the versions for active objects and fields, this one also sets the port's colours,
    // for grids and shapes alike. Calling it changes the port even if the record is never drawn.
    ApplyObjectColors(g->foreColor, g->backColor, RoutineOf(g->lookProc));
  } else if ((kind == kObjRect || kind == kObjRoundRect || kind == kObjOval || kind == kObjLine) &&
             Holds(object, sizeof(ShapeObject))) {
    const ShapeObject* s = ObjectAs<ShapeObject>(object);
    part->lineRising = s->filled;
    part->foreColor = s->foreColor;
    part->backColor = s->backColor;
    ApplyObjectColors(s->foreColor, s->backColor, RoutineOf(s->lookProc));
  }
}

void FillActiveObjectPart(LookPartRecord* part, Handle object, const Rect& rect, int16_t element) {
  if (!part) return;
  ClearObjectPart(part, rect, element);
  // The size test stands first, so the kind is read only from a block known to be long enough.
  if (!Holds(object, sizeof(VariableObject)) || ObjectHead(object)->kind != kObjVariable) return;
  const VariableObject* v = ObjectAs<VariableObject>(object);
  part->variant = int16_t(v->borderStyle);
  part->text = ObjectFormat(object);  // bounded by the block
  part->foreColor = v->foreColor;
  part->backColor = v->backColor;
  // The bit is added to the enabled state set above; a plain assignment would lose that state.
  if (ActiveThreeState(object)) part->state |= kLookThreeState;
}

void FillFieldPart(LookPartRecord* part, Handle object, const Rect& rect, int16_t element) {
  if (!part) return;
  ClearObjectPart(part, rect, element);
  if (!Holds(object, sizeof(FieldObject)) || ObjectHead(object)->kind != kObjField) return;
  const FieldObject* f = ObjectAs<FieldObject>(object);
  part->variant = int16_t(f->borderStyle);
  part->text = ObjectFormat(object);  // bounded by the block
  part->foreColor = f->foreColor;
  part->backColor = f->backColor;
}

void DrawFormObjects(Handle table, RecordBuffer* record, Handle objects, bool withData, bool drawNames,
                     FormWindow* formWindow, bool skipPlugInAreas, Handle skipObject) {
  DrawList(objects, ListDrawing{table, record, nullptr, withData, drawNames, formWindow, skipPlugInAreas, skipObject,
                                false});
}

void DrawFormObjectsWithTexts(Handle table, Handle valueTexts, Handle objects, bool withData,
                              FormWindow* formWindow) {
  // Plug-in areas are not skipped and no object is left out in this mode. The last value switches
  // the whole walk to texts.
  DrawList(objects, ListDrawing{table, nullptr, valueTexts, withData, true, formWindow, false, nullptr, true});
}

void DrawLineObject(const ShapeObject* shape) {
  if (!shape) return;
  // Working on a copy keeps the drawing independent of the object's block while look routines run.
  // The other shape, text, grid and picture routines do the same.
  const ShapeObject s = *shape;
  Rect r = Shifted(s.head.rect);
  const LookRoutine routine = RoutineOf(s.lookProc);
  // A look that answers 0 has drawn the line and nothing is added. Negative pen widths mean a 3-D
  // line and never reach the look.
  if (s.borderStyle != 0 && s.penWidth >= 0 && AskShapeLook(&s, &r, kLookElementLine) == 0) {
    SetBlackOnWhite();
    ResetPen();
    return;
  }
  ApplyObjectColors(s.foreColor, s.backColor, routine);
  if (s.penWidth >= 0) {
    const bool outline = HasOutline(s.framePattern);
    if (s.penHidden && outline) BeginHairlineComment();
    SetPenSize(s.penWidth, s.penHeight);
    Pattern pen = PatternOf(s.framePattern);
    SetPenPattern(&pen);
    // The pen size is taken off the far end so that the stroke stays inside the rectangle: with
    // right at 50 and a pen 2 wide, the line ends at 48 and covers pixels 48 and 49.
    if (s.filled == 0) Line(r.left, r.top, int16_t(r.right - s.penWidth), int16_t(r.bottom - s.penHeight));
    else Line(r.left, int16_t(r.bottom - s.penHeight), int16_t(r.right - s.penWidth), r.top);
    if (s.penHidden) EndHairlineComment();
  } else {
    SetPenSize(1, 1);
    PenBlack();
    SetBlackOnWhite();
    // A line's rectangle may have its edges in either order, so they are sorted first. Otherwise
    // taking 1 off the far end could lengthen the line instead.
    const Rect e{std::min(r.top, r.bottom), std::min(r.left, r.right), std::max(r.top, r.bottom),
                 std::max(r.left, r.right)};
    // Equal top and bottom give a horizontal pair: with both at 20, black runs on row 20 and white
    // on row 21. Any other rectangle is drawn as a vertical pair at its left edge, and its width
    // is ignored.
    if (e.top == e.bottom) {
      Line(e.left, e.top, int16_t(e.right - 1), e.top);
      PenWhite();
      Line(e.left, int16_t(e.top + 1), int16_t(e.right - 1), int16_t(e.top + 1));
    } else {
      Line(e.left, e.top, e.left, int16_t(e.bottom - 1));
      PenWhite();
      Line(int16_t(e.left + 1), e.top, int16_t(e.left + 1), int16_t(e.bottom - 1));
    }
  }
  EndShape();
}

void DrawRectObject(const ShapeObject* shape) {
  if (!shape) return;
  const ShapeObject s = *shape;
  Rect r = Shifted(s.head.rect);
  const LookRoutine routine = RoutineOf(s.lookProc);
  // The look may draw the frame; the rectangle goes on being drawn as the
  // look leaves it.
  if (s.borderStyle != 0 && s.penWidth >= 0) AskShapeLook(&s, &r, kLookElementRect);
  ApplyObjectColors(s.foreColor, s.backColor, routine);
  if (s.penWidth >= 0) {
    const bool outline = HasOutline(s.framePattern);
    if (s.penHidden && outline) BeginHairlineComment();
    SetPenSize(s.penWidth, s.penHeight);
    // The fill goes down before the outline, which would otherwise be covered along its inner
    // edge.
    if (s.filled) {
      Pattern fill = PatternOf(s.fillPattern);
      FillRectPattern(&r, &fill);
    }
    if (outline) {
      Pattern pen = PatternOf(s.framePattern);
      SetPenPattern(&pen);
      OutlineRect(&r);
    }
    if (s.penHidden) EndHairlineComment();
  } else {
    // The negative pen width is passed on as the frame style. The object's fill pattern is not
    // used on this path; only style -2 paints the inside, in white.
    DrawThreeDFrame(r, s.penWidth);
  }
  EndShape();
}

void DrawRoundRectObject(const ShapeObject* shape) {
  if (!shape) return;
  const ShapeObject s = *shape;
  Rect r = Shifted(s.head.rect);
  const LookRoutine routine = RoutineOf(s.lookProc);
  // A look that draws the round rectangle ends the work here, fill included. DrawRectObject
  // differs: it goes on drawing after its look.
  if (s.borderStyle != 0 && AskShapeLook(&s, &r, kLookElementRoundRect) == 0) {
    SetBlackOnWhite();
    ResetPen();
    return;
  }
  ApplyObjectColors(s.foreColor, s.backColor, routine);
  const bool outline = HasOutline(s.framePattern);
  if (s.penHidden && outline) BeginHairlineComment();
  // There are no 3-D styles for this shape. A negative size becomes 0, and such a pen leaves no
  // outline while the fill still shows.
  SetPenSize(std::max<int16_t>(s.penWidth, 0), std::max<int16_t>(s.penHeight, 0));
  if (s.filled) {
    Pattern fill = PatternOf(s.fillPattern);
    FillRoundRectPattern(&r, 15, 15, &fill);
  }
  if (outline) {
    Pattern pen = PatternOf(s.framePattern);
    SetPenPattern(&pen);
    OutlineRoundRect(&r, 10, 10);
  }
  if (s.penHidden) EndHairlineComment();
  EndShape();
}

void DrawOvalObject(const ShapeObject* shape) {
  if (!shape) return;
  const ShapeObject s = *shape;
  Rect r = Shifted(s.head.rect);
  const LookRoutine routine = RoutineOf(s.lookProc);
  ApplyObjectColors(s.foreColor, s.backColor, routine);
  // The fill is painted before the look is asked, so a look that draws the oval puts its part on
  // top of the fill. The fill uses the object's rectangle, the outline below the one the look
  // left.
  if (s.filled) {
    Pattern fill = PatternOf(s.fillPattern);
    FillOvalPattern(&r, &fill);
  }
  if (s.borderStyle != 0 && AskShapeLook(&s, &r, kLookElementOval) == 0) {
    SetBlackOnWhite();
    ResetPen();
    return;
  }
  if (!HasOutline(s.framePattern)) {
    SetBlackOnWhite();
    return;
  }
  if (s.penHidden) BeginHairlineComment();
  SetPenSize(std::max<int16_t>(s.penWidth, 0), std::max<int16_t>(s.penHeight, 0));
  Pattern pen = PatternOf(s.framePattern);
  SetPenPattern(&pen);
  OutlineOval(&r);
  if (s.penHidden) EndHairlineComment();
  EndShape();
}

void DrawTextObject(const TextObject* text) {
  if (!text) return;
  const TextObject t = *text;
  Rect r = Shifted(t.head.rect);
  const LookRoutine routine = RoutineOf(t.lookProc);
  ApplyObjectColors(t.foreColor, t.backColor, routine);
  SetTextFont(t.fontNumber);
  SetTextSize(t.fontSize);
  SetTextStyle(t.textStyle);
  SetTextMode(1);
  if (t.filled) {
    // Two bytes of all ones read as -1 in either byte order. Only the first two of the pattern's
    // eight bytes decide whether the fill counts as solid.
    int16_t first = 0;
    std::memcpy(&first, t.fillPattern, sizeof first);
    if (first == -1) {
      // A solid fill: the colours change places and the rectangle takes the
      // background of the white pattern.
      RGBColor fore{}, back{};
      GetForeRGB(&fore);
      GetBackRGB(&back);
      // The exchange outlasts the painting, so the text that follows is drawn in the former
      // background colour and stands out against the solid fill.
      SetForeRGB(&back);
      SetBackRGB(&fore);
      SetPenPattern(&gfx::kWhitePattern);
    } else {
      Pattern fill = PatternOf(t.fillPattern);
      SetPenPattern(&fill);
    }
    // Paints with the pen pattern chosen above, which is why both branches set the pen and do not
    // fill directly.
    PaintRectArea(&r);
  }
  int16_t justification;
  // A stored 0 follows the direction of the system's script. Other values are kept 10 too high: 10
  // is left, 11 becomes 1 and 9 becomes -1.
  if (t.justification == 0) justification = SystemTextRightToLeft() ? kJustifyRight : kJustifyLeft;
  else if (t.justification == 10) justification = kJustifyLeft;
  else justification = int16_t(t.justification - 10);
  Handle characters = HandleFromBits(t.text);
  if (characters && *characters) {
    const int32_t length =
        std::min<int32_t>(std::max<int32_t>(t.textLength, 0), HandleByteSize(characters));
    const uint8_t state = GetHandleFlags(characters);
    // The drawing routine gets a bare pointer into the text block, which must not move meanwhile.
    // The old flags are put back, so a text that was locked before stays locked.
    LockHandle(characters);
    DrawWrappedText(reinterpret_cast<const uint8_t*>(*characters), length, r, justification);
    SetHandleFlags(characters, state);
  }
  PenBlack();
  SetTextMode(0);
  if (t.borderStyle != 0) DrawBorderPart(routine, t.borderStyle, r, kTextPartType, t.foreColor, t.backColor);
  SetBlackOnWhite();
}

void DrawGridObject(const GridObject* grid) {
  if (!grid) return;
  const GridObject g = *grid;
  const Rect r = Shifted(g.head.rect);
  const LookRoutine routine = RoutineOf(g.lookProc);
  ApplyObjectColors(g.foreColor, g.backColor, routine);
  SetPenSize(g.penWidth, g.penHeight);
  if (g.penHidden) BeginHairlineComment();
  if (g.filled) {
    Pattern fill = PatternOf(g.fillPattern);
    Rect all = r;
    FillRectPattern(&all, &fill);
  }
  Pattern pen = PatternOf(g.framePattern);
  SetPenPattern(&pen);
  const bool byLook = g.borderStyle != 0;
  auto drawLine = [&](int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    // The choice made for the frame holds for the inner lines too: with a border style every line
    // is a part for the look, otherwise the pen draws it with the object's frame pattern.
    if (byLook) {
      LookPartRecord part{};
      part.kind = kLookDrawPart;
      part.subKind = kLookElementLine;
      part.variant = int16_t(g.borderStyle);
      part.bounds = Rect{v1, h1, v2, h2};
      part.state = kLookEnabled;
      part.foreColor = g.foreColor;
      part.backColor = g.backColor;
      CallLook(routine, &part);
    } else {
      Line(h1, v1, h2, v2);
    }
  };
  if (byLook) {
    LookPartRecord part{};
    part.kind = kLookDrawPart;
    part.subKind = kLookElementBorder;
    part.variant = int16_t(g.borderStyle);
    part.bounds = r;
    part.state = kLookEnabled;
    part.objectType = kGroupPartType;
    part.foreColor = g.foreColor;
    part.backColor = g.backColor;
    CallLook(routine, &part);
  } else {
    Rect frame = r;
    OutlineRect(&frame);
  }
  // The record's two counts: rows first, then columns.
  const int16_t rows = g.stepH, columns = g.stepV;
  int32_t x = r.left;
  for (int32_t i = 1; i < columns; ++i) {
    // Each step divides what is left by the columns still to come, so rounding does not pile up at
    // the right edge. For 0 to 101 and 3 columns: 101 / 3 puts the first line at 33, then 68 / 2
    // puts the second at 67, giving widths 33, 34 and 34. A count of 1 or less draws no line, and
    // the divisor is never below 2.
    x += (r.right - x) / (columns - i + 1);
    drawLine(int16_t(x), r.top, int16_t(x), int16_t(r.bottom - g.penHeight));
  }
  if (r.left > 0) {
    int32_t y = r.top;
    for (int32_t i = 1; i < rows; ++i) {
      y += (r.bottom - y) / (rows - i + 1);
      drawLine(r.left, int16_t(y), int16_t(r.right - g.penWidth), int16_t(y));
    }
  }
  if (g.penHidden) EndHairlineComment();
  EndShape();
}

void DrawGroupObject(const GroupObject* group) {
  // A group has nothing to show but its border, so without a border style, or with runByte1 set,
  // the port is left untouched.
  if (!group || group->borderStyle == 0 || group->head.runByte1 != 0) return;
  SetBlackOnWhite();
  DrawBorderPart(RoutineOf(group->lookProc), group->borderStyle, Shifted(group->head.rect), kGroupPartType, 255, 0);
  SetBlackOnWhite();
  ResetPen();
}

void DrawGroupBoxObject(const TextObject* box) {
  if (!box) return;
  const Rect r = Shifted(box->head.rect);
  ResetPen();
  Str255 title;
  TextOf(box, title);
  // Font and colours matter only for a title. With an empty one the look is called with the port's
  // text settings as they are.
  if (title[0]) {
    ApplyObjectColors(box->foreColor, box->backColor, RoutineOf(box->lookProc));
    SetTextFont(box->fontNumber);
    SetTextSize(box->fontSize);
    SetTextStyle(box->textStyle);
  }
  DrawGroupBoxPart(r, title, RoutineOf(box->lookProc), box->borderStyle);
  SetBlackOnWhite();
}

void DrawSubformPlaceholder(const SubformObject* area, Handle table, bool drawName) {
  if (!area) return;
  const Rect r = Shifted(area->head.rect);
  if (drawName) {
    // The white fill also prepares for the xor frame below: over other colours that frame would
    // not come out black.
    Rect all = r;
    FillRectPattern(&all, &gfx::kWhitePattern);
    SetPenSize(1, 1);
    const SubformPlaceholderFontInfo font = SubformPlaceholderFont();
    SetTextFont(font.font);
    SetTextSize(font.size);
    SetTextStyle(0);
    PenBlack();
    SetTextMode(0);
    SetPenMode(kXorPatternMode);
    RgnHandle saved = NewRegion();
    GetClipRegion(saved);
    RgnHandle clip = NewRegion();
    SetRectRegion(clip, &r);
    // The name may be wider than the area, so drawing is kept to the area and the old clip
    // together.
    SectRegion(clip, saved, clip);
    SetClipRegion(clip);
    FreeRegion(clip);
    // Without a given baseline the font is measured after it has been set: an ascent of 12 and a
    // leading of 2 put the name 14 pixels below the top.
    int16_t baseline = font.baseline;
    if (baseline <= 0) {
      FontInfo info{};
      GetFontMetrics(&info);
      baseline = int16_t(info.ascent + info.leading);
    }
    Str255 name;
    PlaceholderName(area, table, name);
    MovePenTo(int16_t(r.left + 2), int16_t(r.top + baseline));
    DrawTextRun(name + 1, 0, name[0]);
    Rect frame = r;
    OutlineRect(&frame);
    // The clip is put back before the border is drawn, because the border reaches 16 pixels past
    // the area's right edge and would be cut off there.
    SetClipRegion(saved);
    FreeRegion(saved);
  }
  // Also ends the xor pen mode, which would otherwise stay on for the next object in the list.
  ResetPenAndColors();
  SetTextMode(1);
  if (area->borderStyle != 0) {
    Rect wide = r;
    wide.right = int16_t(wide.right + kSubformBarRoom);
    DrawBorderPart(RoutineOf(area->lookProc), area->borderStyle, wide, kPlaceholderPartType,
                   kDefaultForegroundCode, kDefaultBackgroundCode);
  }
}

void DrawPictureObject(Handle object) {
  if (!Holds(object, sizeof(PictureObject))) return;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind != kObjPicture && kind != kObjLibraryPicture) return;
  // Comes before the record is copied below, as the picture handle is taken from that copy. The
  // inner block ends the lock before the matching release, so the object gets its flags back
  // first.
  if (kind == kObjLibraryPicture) AcquireLibraryPicture(object);
  {
    LockedObject lock(object);
    const PictureObject p = *ObjectAs<PictureObject>(object);
    const Rect r = Shifted(p.head.rect);
    RgnHandle saved = NewRegion();
    GetClipRegion(saved);
    RgnHandle clip = NewRegion();
    SetRectRegion(clip, &r);
    SectRegion(clip, saved, clip);
    SetClipRegion(clip);
    FreeRegion(clip);
    // The area keeps what lies behind it if the picture is transparent or byte 68 of the settings
    // is not 0. The size is compared first, so shorter settings count as 0.
    const bool keepBackground =
        p.transparent || (CustomSettings && HandleByteSize(CustomSettings) > 68 && (*CustomSettings)[68] != 0);
    if (!keepBackground) {
      Rect all = r;
      FillRectPattern(&all, &gfx::kWhitePattern);
    }
    Handle picture = HandleFromBits(p.picture);
    Rect frame{};
    if (PictureFrameRect(picture, &frame)) {
      const int16_t width = int16_t(frame.right - frame.left), height = int16_t(frame.bottom - frame.top);
      if (p.pictureDisplay == 1) {
        // Centres the picture at its own size: 40 wide in an area from 0 to 100 starts at 30. One
        // 140 wide starts at -20, and the clip cuts 20 off each side.
        const Point at{int16_t((r.top + r.bottom - height) >> 1), int16_t((r.left + r.right - width) >> 1)};
        DrawPictureAtOwnSize(picture, frame, at, p.transparent != 0);
      } else if (p.pictureDisplay == 2) {
        // A picture that cannot be drawn leaves its area as erased.
        (void)DrawPictureTransparent(picture, r, p.transparent != 0);
      } else {
        // Any other display value puts the picture at the top left corner at its own size, and the
        // clip cuts what reaches beyond the area.
        DrawPictureAtOwnSize(picture, frame, Point{r.top, r.left}, p.transparent != 0);
      }
    } else {
      // With no picture frame to be had, a grey outline and a small cross at the top left corner
      // mark the place. The clip is still the area, so only the arms that point inwards show.
      SetPenSize(1, 1);
      SetPenPattern(&gfx::kGrayPattern);
      Line(int16_t(r.left - 4), r.top, int16_t(r.left + 4), r.top);
      Line(r.left, int16_t(r.top - 4), r.left, int16_t(r.top + 4));
      Rect outline = r;
      OutlineRect(&outline);
    }
    ResetPen();
    SetBlackOnWhite();
    SetClipRegion(saved);
    FreeRegion(saved);
  }
  if (kind == kObjLibraryPicture) ReleaseLibraryPicture(object);
}

// Widens a rectangle to take in what is drawn around the object. The extras add up: the current
// field with border look 5 grows by 3 + 4 = 7 on every side. A null rectangle or a block without
// an object head changes nothing.
void ObjectFrameOutset(Rect* rect, Handle object) {
  if (!rect || !Holds(object, sizeof(FormObjectHead))) return;
  const uint8_t kind = ObjectHead(object)->kind;
  int32_t d = 0;
  if (kind == kObjField) {
    FormWindow* current = CurrentFormRunState()->currentFormWindow;
    if (current && current->entryObject == object) d = 3;
  } else if (kind == kObjVariable && Holds(object, sizeof(VariableObject))) {
    const VariableObject* v = ObjectAs<VariableObject>(object);
    const int16_t look = LookIndexForRoutine(RoutineOf(v->lookProc));
    const uint8_t type = v->displayType;
    if (look == 1 || look == 4 || look == 5) {
      if (type == 3 || type == 4 || type == 6) d = 2;
      else if (type == 5 || type == 25) d = 1;
      else if (type == 23) d = 3;
      else if (type == 28) d = 4;
    } else if (look == 2 || look == 3) {
      if (type == 3 || type == 4 || type == 6) d = 2;
      else if (type == 23) d = 3;
      else d = 1;
    }
  } else if (kind == kObjText) {
    rect->right = int16_t(rect->right + 1);
  } else if (kind == kObjSubform) {
    // Only the right edge moves here, and the even growth follows: a subform ending at 200 with
    // border look 1 goes to 216 and then to 218.
    rect->right = int16_t(rect->right + kSubformBarRoom);
  }
  switch (ObjectBorderLook(object)) {
    case 3:
    case 4: d += 3; break;
    case 5: d += 4; break;
    case 1:
    case 2:
    case 6: d += 2; break;
    default: break;
  }
  if (d > 0) *rect = GrownRect(*rect, d);
}

// Answers 0 for an object without a border, for a kind that has none and for a block too short for
// its kind alike, so callers can test the result without checking the object first.
int32_t ObjectBorderLook(Handle object) {
  if (!Holds(object, sizeof(FormObjectHead))) return 0;
  switch (ObjectHead(object)->kind) {
    case kObjField:
      return Holds(object, sizeof(FieldObject)) ? ObjectAs<FieldObject>(object)->borderStyle : 0;
    case kObjRect:
    case kObjRoundRect:
    case kObjOval:
    case kObjLine:
      return Holds(object, sizeof(ShapeObject)) ? ObjectAs<ShapeObject>(object)->borderStyle : 0;
    case kObjText:
      return Holds(object, sizeof(TextObject)) ? ObjectAs<TextObject>(object)->borderStyle : 0;
    case kObjVariable:
      return Holds(object, sizeof(VariableObject)) ? ObjectAs<VariableObject>(object)->borderStyle : 0;
    case kObjSubform:
      return Holds(object, sizeof(SubformObject)) ? ObjectAs<SubformObject>(object)->borderStyle : 0;
    case kObjGroup:
      return Holds(object, sizeof(GroupObject)) ? ObjectAs<GroupObject>(object)->borderStyle : 0;
    case kObjGrid:
      return Holds(object, sizeof(GridObject)) ? ObjectAs<GridObject>(object)->borderStyle : 0;
    default:
      return 0;
  }
}

bool NeedsObjectClip() {
  // This system is of the Windows NT family, where settings 1 and 2 clip on
  // every port; setting 0 leaves the printing port unclipped.
  if (gObjectClipSetting == 0) return !(PrintPort && CurrentPort() == PrintPort);
  // For setting 0 the test above also needs a printing port to exist: if none is set, the answer
  // is true and clipping stays on.
  return true;
}

void ClipToObjectIfNeeded(RgnHandle region) {
  // The region replaces the port's clip and the old one is not kept, so a caller that needs it
  // back must save it beforehand. A null region leaves the clip as it is.
  if (region && NeedsObjectClip()) SetClipRegion(region);
}

void SetObjectClipSetting(int16_t clipping) { gObjectClipSetting = clipping; }
int16_t ObjectClipSetting() { return gObjectClipSetting; }
