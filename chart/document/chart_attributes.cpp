/*
 * Changes the look of a chart document's objects: text, line, fill, corner and arrowhead settings,
 * and their place on the grid. A setter packs the new value and its flags into a change record.
 * With nothing selected the change goes into the defaults in the document's settings block.
 * Otherwise the former values are saved for undo first, then a walk over the selection, groups
 * included, applies the change and collects redraw flags, and the finishing step marks the
 * document and redraws. While a text is being edited, text commands take a path of their own that
 * touches that text alone.
 */
#include "chart/document/chart_attributes.h"

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_services.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"

namespace chart_attribute_detail {


using chart_layout::Put16;
using chart_layout::Put32;
using chart_layout::S16;
using chart_layout::S32;

// Settings block offsets of the defaults.
constexpr int32_t kDefaultJustificationAt = 122;
constexpr int32_t kDefaultTextAt = 123;
constexpr int32_t kDefaultLineAt = 133;
constexpr int32_t kDefaultFillAt = 149;
constexpr int32_t kDefaultCornerAt = 163;
constexpr int32_t kDefaultArrowsAt = 168;
// Each table holds 33 patterns of 8 bytes, 264 bytes in all, so the fill patterns from 211 end
// exactly where the line patterns begin: 211 + 264 = 475.
constexpr int32_t kFillPatternsAt = 211;
constexpr int32_t kLinePatternsAt = 475;
constexpr int32_t kPatternCount = 33;
// The bounds take 16 bytes, 12 to 27, and the angle follows directly at 28. SavedBytes relies on
// both places holding for objects of every kind.
constexpr int32_t kObjectBoundsAt = 12;
constexpr int32_t kObjectAngleAt = 28;

// A settings block that never had a style stored holds zeros there: the
// standard style stands in for it.
bool AllZero(const uint8_t* p, int32_t length) {
  for (int32_t i = 0; i < length; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Lines on shapes and the frames of texts.
bool CarriesLine(uint8_t kind) { return kind == kTextKind || (kind >= kRectangleKind && kind <= kLineKind); }
// Meaningful only for kinds that CarriesLine accepts: any kind but a text gets the pen offset,
// whether it has a pen or not. Test the kind first.
int32_t LineStyleAt(uint8_t kind) { return kind == kTextKind ? kTextFrameLine : kShapePen; }
// A range test, so it depends on the numbering of the kinds: a new kind numbered between the
// rectangle and the arc would count as filled.
bool CarriesFill(uint8_t kind) { return kind >= kRectangleKind && kind <= kArcKind; }

Handle GroupMembers(Handle group) { return SlotHandle(SlotIn(group, kGroupMemberList)); }
// The chart types take a chart's record, not its object.
Handle ChartRecordOf(Handle chart) { return SlotHandle(SlotIn(chart, kChartRecordSlot)); }

// Last object first; a group passes the change to its members and is
// marked changed when one of them took it. `change` answers the flags of
// one object that is not a group.
template <typename Change>
uint32_t WalkObjects(ChartDocument* d, Handle list, Change change) {
  // The flags of all objects are joined with OR. A change must answer 0 for an object it leaves
  // alone, since a non-zero answer is what gets the enclosing groups marked.
  uint32_t flags = 0;
  for (int32_t n = ListCount(list); n >= 1; --n) {
    Handle object = ListEntry(list, n);
    if (ObjectKind(object) == kGroupKind) {
      // Groups within groups are handled by the same call, so a change deep inside marks each
      // group on the way out.
      const uint32_t inner = WalkObjects(d, GroupMembers(object), change);
      if (inner != 0) MarkChanged(d, object);
      flags |= inner;
    } else {
      flags |= change(object);
    }
  }
  return flags;
}


// The bytes an attribute code saves of an object: offset and length.
bool SavedBytes(uint8_t kind, int16_t code, int32_t* at, int32_t* length) {
  // Answers whether an object of this kind has the attribute at all. The offset and length may be
  // filled in even when the answer is false, so callers must go by the answer.
  switch (code) {
    case kAttributeFill:
    case kAttributeFillColour:
      // A bitmap keeps no fill style. Six bytes from its colour on are saved instead, for both
      // fill codes.
      if (kind == kImageKind) {
        *at = kImageColour, *length = 6;
        return true;
      }
      *at = kShapeFill, *length = kFillStyleBytes;
      return CarriesFill(kind);
    case kAttributeLine:
    case kAttributeLineColour:
    case kAttributeLineWidth:
      *at = LineStyleAt(kind), *length = kLineStyleBytes;
      return CarriesLine(kind);
    case kAttributeText:
      *at = 0, *length = 0;
      // The length stays 0 because a text's value is not a plain run of object bytes: SaveOne
      // builds that block itself.
      return kind == kTextKind;
    case kAttributeCorner:
      *at = kRectangleCorner, *length = 4;
      return kind == kRectangleKind;
    case kAttributeArrows:
      *at = kLineArrow, *length = 1;
      return kind == kLineKind;
    case kAttributePosition:
      *at = kObjectBoundsAt, *length = 16;
      return true;
    case kAttributeRotation:
      *at = kObjectAngleAt, *length = 2;
      return true;
    default:
      // An unknown code saves nothing, which SaveListAttributesForUndo then treats like a
      // selection without fitting objects.
      return false;
  }
}

// One saved value: the object's bytes (a text's justification and its
// style scrap for code 6).
int16_t SaveOne(Handle object, int16_t code, Handle saved, Handle values) {
  // Adds one entry to both lists or to neither, so that value n always belongs to object n. The
  // kind must already have passed SavedBytes, as SaveList sees to; the answer is not tested again
  // here.
  int32_t at = 0, length = 0;
  (void)SavedBytes(ObjectKind(object), code, &at, &length);
  Handle block = nullptr;
  if (code == kAttributeText) {
    TextEditRecord* te = ObjectTextEdit(object);
    Handle scrap = nullptr;
    if (te != nullptr) {
      // The style scrap covers the selected characters only, so the selection is widened to the
      // whole text for the call and then put back, leaving the user's range as it was.
      const int16_t start = te->selStart, end = te->selEnd;
      te->selStart = 0;
      te->selEnd = te->teLength;
      scrap = TextEditStyleScrap(te);
      te->selStart = start;
      te->selEnd = end;
    }
    const int32_t scrapBytes = scrap == nullptr ? 0 : HandleByteSize(scrap);
    // The block starts with two bytes of justification and the runs follow from byte 2. Without a
    // scrap it is just those two bytes.
    block = NewChartHandle(2 + scrapBytes);
    if (block != nullptr) {
      Put16(Bytes(block), 0, te == nullptr ? 0 : te->just);
      if (scrapBytes > 0) std::memcpy(Bytes(block) + 2, *scrap, size_t(scrapBytes));
    }
    // The runs have been copied into the block, so the scrap is released here whether or not the
    // block could be made.
    if (scrap != nullptr) FreeHandle(scrap);
  } else {
    block = NewChartHandle(length);
    if (block != nullptr) std::memcpy(Bytes(block), Bytes(object) + at, size_t(length));
  }
  // Neither list has grown yet, so there is nothing to take back.
  if (block == nullptr) return ChartMemoryError();
  const int32_t n = ListCount(values) + 1;
  if (const int16_t error = ResizeHandleList(values, n)) {
    DisposeChartHandle(block);
    return error;
  }
  // Entries are four bytes each after a two-byte head: the third one sits at 2 + 4 * 2 = 10.
  SetSlotHandle(SlotIn(values, 2 + 4 * (n - 1)), block);
  if (const int16_t error = AppendToChartObjectList(object, saved)) {
    // The object could not be listed, so its value is taken out of the slot, freed, and the list
    // cut back to its former length.
    Handle last = TakeSlotHandle(SlotIn(values, 2 + 4 * (n - 1)));
    DisposeChartHandle(last);
    (void)ResizeHandleList(values, n - 1);
    return error;
  }
  return 0;
}

// Goes first to last and stops at the first error; what was gathered until then is left for the
// caller to dispose of.
int16_t SaveList(Handle list, int16_t code, uint32_t mask, Handle saved, Handle values) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    const uint8_t kind = ObjectKind(object);
    int32_t at = 0, length = 0;
    // Bit kind - 1 of the mask admits a kind, so kinds must start at 1: mask 16 admits kind 5,
    // since 1 << 4 = 16. A group that passes this test is saved as one object and its members are
    // not visited; otherwise the walk goes into it.
    if ((mask & (1u << (kind - 1))) != 0 && SavedBytes(kind, code, &at, &length)) {
      if (const int16_t error = SaveOne(object, code, saved, values)) return error;
    } else if (kind == kGroupKind) {
      if (const int16_t error = SaveList(GroupMembers(object), code, mask, saved, values)) return error;
    }
  }
  return 0;
}

// Turns the small flags a chart answers (1 kind and pattern, 2 solid, 4 colour, 8 width) into the
// document's flags. An answer of 5 becomes kind and pattern plus colour. Bit 1 hides bit 2.
uint32_t ColourToFlags(uint32_t applied, uint32_t kindPattern, uint32_t solid, uint32_t colour, uint32_t width) {
  uint32_t flags = 0;
  if ((applied & 1) != 0) flags |= kindPattern;
  else if ((applied & 2) != 0) flags |= solid;
  if ((applied & 4) != 0) flags |= colour;
  if ((applied & 8) != 0) flags |= width;
  return flags;
}

// The way back from ColourToFlags, with the same precedence of pattern over solid. Fills pass 0
// for the width, so bit 8 is never set for them.
int16_t ChartStyleFlags(uint32_t flags, uint32_t kindPattern, uint32_t solid, uint32_t colour, uint32_t width) {
  int16_t out = 0;
  if ((flags & kindPattern) != 0) out |= 1;
  else if ((flags & solid) != 0) out |= 2;
  if ((flags & colour) != 0) out |= 4;
  if ((flags & width) != 0) out |= 8;
  return out;
}

// The results of a style change: line kind/pattern or solid 0x8002000,
// colour and width as their own flags.
uint32_t LineResult(uint32_t flags) {
  uint32_t r = flags & (kLineColour | kLineWidthFlag);
  if ((flags & (kLineKindPattern | kLineSolid)) != 0) r |= kLineKindPattern | kLineSolid;
  return r;
}
uint32_t FillResult(uint32_t flags) {
  uint32_t r = flags & kFillColour;
  if ((flags & (kFillKindPattern | kFillSolid)) != 0) r |= kFillKindPattern | kFillSolid;
  return r;
}

// The object path's end: marked changed, flags into the change mask, old
// and new areas drawn again.
uint32_t FinishObjectChange(ChartDocument* d, uint32_t flags) {
  // No object took the change, so the document is neither marked as modified nor redrawn.
  if (flags == 0) return 0;
  MarkChartModified(d);
  d->changeMask |= flags;
  d->needsRedraw = 1;
  Handle members = SelectionMembers(d);
  InvalidateObjects(d, members);
  UpdateSelectionBounds(d);
  InvalidateObjects(d, SelectionMembers(d));
  return flags;
}

bool HasSelection(ChartDocument* d) { return ListCount(SelectionMembers(d)) > 0; }

// Text changes: flags 1 font, 2 style (0x20: toggled), 4 size, 8 colour.
struct TextChange {
  // The bit 0x20 has a meaning only beside 2. Fields of the spec whose flag is not set are left at
  // zero and must not be read as values.
  int16_t flags;
  TextStyleSpec spec;
};

// The toggle bit has no redraw flag of its own: 0x22 answers the same as 2.
uint32_t TextResult(int16_t flags) {
  uint32_t r = 0;
  if ((flags & 1) != 0) r |= kRedrawTextFont;
  if ((flags & 2) != 0) r |= kRedrawTextStyle;
  if ((flags & 4) != 0) r |= kRedrawTextSize;
  if ((flags & 8) != 0) r |= kRedrawTextColour;
  return r;
}

// Copies every field, set or not; the flags handed to TextEditSetStyle beside the style decide
// which of them count.
TextEditStyle EditStyleOf(const TextStyleSpec& s) {
  TextEditStyle style{};
  style.font = s.font;
  style.face = s.face;
  style.size = s.size;
  style.color = RGBColor{s.red, s.green, s.blue};
  return style;
}

// Styles all characters by selecting them for the moment and then restoring the user's range. The
// fit comes after the style, since another font or size changes the room the text needs, and the
// cached drawing would still show the old look.
void StyleWholeText(ChartDocument* d, const TextChange& change, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr) return;
  const int16_t start = te->selStart, end = te->selEnd;
  te->selStart = 0;
  te->selEnd = te->teLength;
  const TextEditStyle style = EditStyleOf(change.spec);
  TextEditSetStyle(change.flags, &style, false, te);
  te->selStart = start;
  te->selEnd = end;
  FitTextToBounds(d, object);
  DropCachedDrawing(d, object);
}

uint32_t TextChangeToList(ChartDocument* d, const TextChange& change, Handle list) {
  return WalkObjects(d, list, [&](Handle object) -> uint32_t {
    if (ObjectKind(object) == kTextKind) {
      StyleWholeText(d, change, object);
      MarkChanged(d, object);
      return TextResult(change.flags);
    }
    if (ObjectKind(object) != kChartKind) return 0;
    // Only the low four bits go to a chart, so a toggled style 0x22 arrives as 2. The answer tells
    // what the chart's selection really took, and 0 leaves the object unmarked.
    const int16_t applied = SetSelectionText(d, int16_t(change.flags & 0x0F), &change.spec, ChartRecordOf(object));
    if (applied != 0) MarkChanged(d, object);
    return TextResult(applied);
  });
}

// The edited text's selected characters take the style; undo kind 9 keeps
// the range and the former runs.
uint32_t TextChangeToEdited(ChartDocument* d, const TextChange& change) {
  Handle object = d->editingText;
  TextEditRecord* te = ObjectTextEdit(object);
  if (te == nullptr) return 0;
  // The undo step opens only once there is a text record, and its data is read before the style is
  // set, because afterwards the former runs are gone.
  BeginUndoAction(d, kChartUndoData);
  Handle scrap = TextEditStyleScrap(te);
  const int32_t scrapBytes = scrap == nullptr ? 0 : HandleByteSize(scrap);
  // The range, the justification (-128: unchanged) and the former runs.
  Handle data = NewChartHandle(6 + scrapBytes);
  if (data != nullptr) {
    Put16(Bytes(data), 0, te->selStart);
    Put16(Bytes(data), 2, te->selEnd);
    // A marker that no real justification uses: as 16 bits, -128 is stored as 0xFF80.
    // SetTextJustification puts the real former value in the same place.
    Put16(Bytes(data), 4, uint16_t(-128));
    if (scrapBytes > 0) std::memcpy(Bytes(data) + 6, *scrap, size_t(scrapBytes));
    d->undo.data = data;
  }
  if (scrap != nullptr) FreeHandle(scrap);
  const TextEditStyle style = EditStyleOf(change.spec);
  TextEditSetStyle(change.flags, &style, false, te);
  FitTextToBounds(d, object);
  MarkChartModified(d);
  InvalidateObject(d, object);
  d->changeMask |= TextResult(change.flags);
  return TextResult(change.flags);
}

uint32_t ApplyTextChange(ChartDocument* d, const TextChange& change) {
  // Editing comes first: with an edited text the change goes to its selected characters, not to
  // the whole selection.
  if (HasSelection(d) && d->editingText != nullptr) return TextChangeToEdited(d, change);
  if (HasSelection(d)) {
    SaveAttributesForUndo(d, kAttributeText, 1);
    return FinishObjectChange(d, TextChangeToList(d, change, SelectionMembers(d)));
  }
  MarkChartModified(d);
  // The stored default is read, only the flagged fields are replaced, and the whole is written
  // back.
  TextStyle style = DefaultTextStyleOf(d);
  if ((change.flags & 1) != 0) style.font = change.spec.font;
  if ((change.flags & 4) != 0) style.size = change.spec.size;
  // With 0x20 the face bits are flipped: a face of 1 and a change of 2 give 3, and the same change
  // again gives 1. Without it the face is replaced.
  if ((change.flags & 2) != 0)
    style.face = (change.flags & 0x20) != 0 ? int16_t(style.face ^ change.spec.face) : change.spec.face;
  // The spec holds red, green and blue apart while the stored style has one colour word, so the
  // colour goes through the converter.
  if ((change.flags & 8) != 0) style.colour = TextStyleFromSpec(change.spec).colour;
  SetDefaultTextStyleOf(d, style);
  return 0;
}

TextStyleSpec SpecWithColour(uint32_t colour) {
  TextStyle style{};
  style.colour = colour;
  return SpecFromTextStyle(style);
}

// A style command: the default style without a selection, else the
// selection's objects with their former values saved.
template <typename Style>
uint32_t StyleCommand(ChartDocument* d, uint32_t flags, const Style& change, int16_t code, uint32_t mask,
                      Style (*load)(ChartDocument*), void (*store)(ChartDocument*, const Style&),
                      void (*apply)(uint32_t, const Style&, Style*),
                      uint32_t (*toList)(ChartDocument*, uint32_t, const Style&, Handle)) {
  // Changing a default records no undo step. The loaded style may be the standard one, so the
  // first change to an empty block stores a complete style.
  if (!HasSelection(d)) {
    MarkChartModified(d);
    Style style = load(d);
    apply(flags, change, &style);
    store(d, style);
    return 0;
  }
  // This must come before the list is changed, as it copies the values out of the objects
  // themselves.
  SaveAttributesForUndo(d, code, mask);
  return FinishObjectChange(d, toList(d, flags, change, SelectionMembers(d)));
}

uint32_t LineCommand(ChartDocument* d, uint32_t flags, const LineStyle& change, int16_t code) {
  return StyleCommand<LineStyle>(d, flags, change, code, kAttributeMaskLines, DefaultLineStyleOf,
                                 SetDefaultLineStyleOf, ApplyLineChange, ApplyLineChangeToList);
}

// The mask is left to the caller because a bitmap takes a solid flag or a colour but no pattern.
uint32_t FillCommand(ChartDocument* d, uint32_t flags, const FillStyle& change, int16_t code, uint32_t mask) {
  return StyleCommand<FillStyle>(d, flags, change, code, mask, DefaultFillStyleOf, SetDefaultFillStyleOf,
                                 ApplyFillChange, ApplyFillChangeToList);
}

template <typename Change>
uint32_t EveryOfKind(ChartDocument* d, uint8_t kind, Handle list, Change change) {
  // The object is marked before the change runs, so the change must answer a non-zero flag for the
  // groups around it to be marked too.
  return WalkObjects(d, list, [&](Handle object) -> uint32_t {
    if (ObjectKind(object) != kind) return 0;
    MarkChanged(d, object);
    return change(object);
  });
}

}  // namespace chart_attribute_detail

using namespace chart_attribute_detail;

// Answers a reference into the settings block, so assigning to it writes the document. The byte is
// read as signed: 0xFF is -1.
int8_t& DefaultJustification(ChartDocument* d) {
  return reinterpret_cast<int8_t&>(d->settings[kDefaultJustificationAt]);
}
TextStyle DefaultTextStyleOf(ChartDocument* d) { return LoadTextStyle(d->settings + kDefaultTextAt); }
void SetDefaultTextStyleOf(ChartDocument* d, const TextStyle& s) { StoreTextStyle(d->settings + kDefaultTextAt, s); }
LineStyle DefaultLineStyleOf(ChartDocument* d) {
  // A style stored with every byte zero can't be told from one never stored, and reads back as the
  // standard style.
  return AllZero(d->settings + kDefaultLineAt, kLineStyleBytes) ? DefaultLineStyle()
                                                                 : LoadLineStyle(d->settings + kDefaultLineAt);
}
void SetDefaultLineStyleOf(ChartDocument* d, const LineStyle& s) { StoreLineStyle(d->settings + kDefaultLineAt, s); }
FillStyle DefaultFillStyleOf(ChartDocument* d) {
  return AllZero(d->settings + kDefaultFillAt, kFillStyleBytes) ? DefaultFillStyle()
                                                                 : LoadFillStyle(d->settings + kDefaultFillAt);
}
void SetDefaultFillStyleOf(ChartDocument* d, const FillStyle& s) { StoreFillStyle(d->settings + kDefaultFillAt, s); }
int32_t DefaultCornerRadius(ChartDocument* d) { return S32(d->settings, kDefaultCornerAt); }
void SetDefaultCornerRadius(ChartDocument* d, int32_t radius) {
  Put32(d->settings, kDefaultCornerAt, uint32_t(radius));
}
uint8_t& DefaultArrowheads(ChartDocument* d) { return d->settings[kDefaultArrowsAt]; }

// The index counts from 1: line pattern 2 is read from 475 + 8 = 483. An index outside 1 to 33
// gives a pattern of eight zero bytes.
void DocumentPattern(ChartDocument* d, bool lines, int16_t index, uint8_t pattern[8]) {
  std::memset(pattern, 0, 8);
  if (index < 1 || index > kPatternCount) return;
  std::memcpy(pattern, d->settings + (lines ? kLinePatternsAt : kFillPatternsAt) + 8 * (index - 1), 8);
}

void SaveAttributesForUndo(ChartDocument* d, int16_t code, uint32_t mask) {
  SaveListAttributesForUndo(d, code, mask, SelectionMembers(d));
}

void SaveListAttributesForUndo(ChartDocument* d, int16_t code, uint32_t mask, Handle members) {
  Handle first = ListEntry(members, 1);
  // With a part selected inside the first chart, the step is recorded as a chart part change and
  // no object values are gathered.
  if (first != nullptr && ObjectKind(first) == kChartKind && ChartPartSelection(first) != 0) {
    BeginUndoAction(d, kChartUndoChartPart);
    return;
  }
  Handle saved = nullptr, values = nullptr;
  if (NewChartObjectList(0, &saved) != 0) {
    FinishUndo(d);
    return;
  }
  // The order of the tests matters: the values list must exist before SaveList fills it, and the
  // count means something only after that.
  if (NewHandleList(0, &values) != 0 || SaveList(members, code, mask, saved, values) != 0 ||
      ListCount(values) == 0) {
    // Without the memory the change goes on without undo; with no object
    // of the kinds nothing is saved.
    DisposeListShell(&saved);
    // The values list owns its blocks and goes with them, while the other list only refers to the
    // document's objects, so just its shell is dropped.
    DisposeHandleList(&values);
    FinishUndo(d);
    return;
  }
  // The values are kept with their objects' numbers: an object deleted
  // since is then skipped rather than reached.
  Handle numbers = NewChartHandle(4 * ListCount(saved));
  if (numbers == nullptr) {
    DisposeListShell(&saved);
    DisposeHandleList(&values);
    FinishUndo(d);
    return;
  }
  // Number n stands for the object of value n, four bytes each, in the order SaveList met them.
  for (int32_t n = 1; n <= ListCount(saved); ++n) Put32(Bytes(numbers), 4 * (n - 1), uint32_t(ObjectId(ListEntry(saved, n))));
  DisposeListShell(&saved);
  // The step opens only when everything it needs exists. From here on the undo record holds both
  // blocks, so they must not be freed here.
  BeginUndoAction(d, kChartUndoValues);
  d->undo.values = values;
  d->undo.valueObjects = numbers;
  d->undo.attributeCode = code;
}

// Each flag touches only its own fields. If both pattern and solid are flagged, solid is applied
// last and sets the kind to 1.
void ApplyLineChange(uint32_t flags, const LineStyle& change, LineStyle* style) {
  if ((flags & kLineWidthFlag) != 0) style->width = change.width;
  if ((flags & kLineKindPattern) != 0) {
    style->kind = change.kind;
    std::memcpy(style->pattern, change.pattern, 8);
  }
  if ((flags & kLineSolid) != 0) {
    style->kind = 1;
    // The solid flag has no field of its own and travels in the pattern bytes, where SetLineSolid
    // put it.
    SetPatternWord(style->pattern, PatternWord(change.pattern));
  }
  if ((flags & kLineColour) != 0) style->colour = change.colour;
}

// Follows ApplyLineChange without a width.
void ApplyFillChange(uint32_t flags, const FillStyle& change, FillStyle* style) {
  if ((flags & kFillKindPattern) != 0) {
    style->kind = change.kind;
    std::memcpy(style->pattern, change.pattern, 8);
  }
  if ((flags & kFillSolid) != 0) {
    style->kind = 1;
    SetPatternWord(style->pattern, PatternWord(change.pattern));
  }
  if ((flags & kFillColour) != 0) style->colour = change.colour;
}

uint32_t ApplyLineChangeToList(ChartDocument* d, uint32_t flags, const LineStyle& change, Handle list) {
  return WalkObjects(d, list, [&](Handle object) -> uint32_t {
    const uint8_t kind = ObjectKind(object);
    if (CarriesLine(kind)) {
      // The style is read whole, changed and written back, so fields without a flag keep each
      // object's own values.
      LineStyle style = LoadLineStyle(Bytes(object) + LineStyleAt(kind));
      ApplyLineChange(flags, change, &style);
      StoreLineStyle(Bytes(object) + LineStyleAt(kind), style);
      MarkChanged(d, object);
      return LineResult(flags);
    }
    if (kind != kChartKind) return 0;
    const int16_t chartFlags = ChartStyleFlags(flags, kLineKindPattern, kLineSolid, kLineColour, kLineWidthFlag);
    const int16_t applied = SetSelectionLine(d, chartFlags, &change, ChartRecordOf(object));
    if (applied != 0) MarkChanged(d, object);
    // Answers what the chart took rather than what was asked, so an unaffected chart causes no
    // redraw. The cast keeps a negative answer from filling the upper bits.
    return LineResult(ColourToFlags(uint16_t(applied), kLineKindPattern, kLineSolid, kLineColour, kLineWidthFlag));
  });
}

uint32_t ApplyFillChangeToList(ChartDocument* d, uint32_t flags, const FillStyle& change, Handle list) {
  return WalkObjects(d, list, [&](Handle object) -> uint32_t {
    const uint8_t kind = ObjectKind(object);
    if (CarriesFill(kind)) {
      FillStyle style = LoadFillStyle(Bytes(object) + kShapeFill);
      ApplyFillChange(flags, change, &style);
      StoreFillStyle(Bytes(object) + kShapeFill, style);
      MarkChanged(d, object);
      return FillResult(flags);
    }
    // A change of kind and pattern alone does not get in here, and the bitmap then answers 0 at
    // the chart test below.
    if (kind == kImageKind && (flags & (kFillSolid | kFillColour)) != 0) {
      // A bitmap takes the solid flag into its transfer word, and a colour.
      if ((flags & kFillSolid) != 0) Put16(Bytes(object), kImageTransfer, PatternWord(change.pattern));
      if ((flags & kFillColour) != 0) Put32(Bytes(object), kImageColour, change.colour);
      MarkChanged(d, object);
      return FillResult(flags & (kFillSolid | kFillColour));
    }
    if (kind != kChartKind) return 0;
    const int16_t chartFlags = ChartStyleFlags(flags, kFillKindPattern, kFillSolid, kFillColour, 0);
    const int16_t applied = SetSelectionFill(d, chartFlags, &change, ChartRecordOf(object));
    if (applied != 0) MarkChanged(d, object);
    // The & 7 drops the width bit, which has no counterpart among the fill flags.
    return FillResult(ColourToFlags(uint16_t(applied) & 7, kFillKindPattern, kFillSolid, kFillColour, 0));
  });
}

uint32_t SetTextFont(ChartDocument* d, int16_t font) {
  TextChange change{1, {}};
  change.spec.font = font;
  return ApplyTextChange(d, change);
}

uint32_t SetTextSize(ChartDocument* d, int16_t size) {
  TextChange change{4, {}};
  change.spec.size = size;
  return ApplyTextChange(d, change);
}

uint32_t SetTextStyleBits(ChartDocument* d, uint8_t style) {
  // Style 0 is set outright, because flipping no bits would change nothing; this is how a text
  // becomes plain. Any other style flips: choosing 1 on a face of 1 gives 0.
  TextChange change{int16_t(style == 0 ? 2 : 2 | 0x20), {}};
  change.spec.face = style;
  return ApplyTextChange(d, change);
}

uint32_t SetTextColour(ChartDocument* d, uint32_t colour) { return ApplyTextChange(d, {8, SpecWithColour(colour)}); }

uint32_t SetTextJustification(ChartDocument* d, int16_t justification) {
  if (HasSelection(d) && d->editingText != nullptr) {
    TextEditRecord* te = ObjectTextEdit(d->editingText);
    if (te == nullptr) return 0;
    BeginUndoAction(d, kChartUndoData);
    // The range and the former justification; the runs stay as they are.
    if (Handle data = NewChartHandle(6)) {
      Put16(Bytes(data), 0, te->selStart);
      Put16(Bytes(data), 2, te->selEnd);
      // Same layout as in TextChangeToEdited, but six bytes long, with no runs behind them. It
      // must be read before the alignment is set.
      Put16(Bytes(data), 4, uint16_t(te->just));
      d->undo.data = data;
    }
    TextEditSetAlignment(justification, te);
    MarkChartModified(d);
    InvalidateObject(d, d->editingText);
    d->changeMask |= kRedrawJustification;
    return kRedrawJustification;
  }
  if (!HasSelection(d)) {
    MarkChartModified(d);
    // The default is kept in one byte, so the value must fit -128 to 127.
    DefaultJustification(d) = int8_t(justification);
    return 0;
  }
  // There is no code for justification alone; the text code serves, since its saved block begins
  // with the justification.
  SaveAttributesForUndo(d, kAttributeText, 1);
  const uint32_t flags = EveryOfKind(d, kTextKind, SelectionMembers(d), [&](Handle text) -> uint32_t {
    if (TextEditRecord* te = ObjectTextEdit(text)) TextEditSetAlignment(justification, te);
    DropCachedDrawing(d, text);
    return kRedrawJustification;
  });
  return FinishObjectChange(d, flags);
}

uint32_t SetLinePattern(ChartDocument* d, uint8_t kind, int16_t index) {
  LineStyle change{};
  change.kind = kind;
  // The rest of the change stays zero, which does no harm as only the kind and pattern are
  // flagged.
  DocumentPattern(d, true, index, change.pattern);
  return LineCommand(d, kLineKindPattern, change, kAttributeLine);
}

uint32_t SetLineSolid(ChartDocument* d, uint16_t flag) {
  LineStyle change{};
  SetPatternWord(change.pattern, flag);
  return LineCommand(d, kLineSolid, change, kAttributeLine);
}

uint32_t SetLineColour(ChartDocument* d, uint32_t colour) {
  LineStyle change{};
  change.colour = colour;
  return LineCommand(d, kLineColour, change, kAttributeLineColour);
}

uint32_t SetLineWidth(ChartDocument* d, int16_t width) {
  LineStyle change{};
  change.width = width;
  return LineCommand(d, kLineWidthFlag, change, kAttributeLineWidth);
}

uint32_t SetArrowheads(ChartDocument* d, uint8_t arrows) {
  if (!HasSelection(d)) {
    MarkChartModified(d);
    DefaultArrowheads(d) = arrows;
    return 0;
  }
  // Mask 128 is bit 7, so it admits kind 8 alone.
  SaveAttributesForUndo(d, kAttributeArrows, 128);
  const uint32_t flags = EveryOfKind(d, kLineKind, SelectionMembers(d), [&](Handle line) -> uint32_t {
    Bytes(line)[kLineArrow] = arrows;
    // Arrowheads have no redraw flag of their own and answer with that of the line width.
    return kLineWidthFlag;
  });
  return FinishObjectChange(d, flags);
}

uint32_t SetFillPattern(ChartDocument* d, uint8_t kind, int16_t index) {
  FillStyle change{};
  change.kind = kind;
  DocumentPattern(d, false, index, change.pattern);
  return FillCommand(d, kFillKindPattern, change, kAttributeFill, kAttributeMaskPatterns);
}

uint32_t SetFillSolid(ChartDocument* d, uint16_t flag) {
  FillStyle change{};
  SetPatternWord(change.pattern, flag);
  // Uses the fill mask that the colour command uses too, since bitmaps accept both changes.
  return FillCommand(d, kFillSolid, change, kAttributeFill, kAttributeMaskFills);
}

uint32_t SetFillColour(ChartDocument* d, uint32_t colour) {
  FillStyle change{};
  change.colour = colour;
  return FillCommand(d, kFillColour, change, kAttributeFillColour, kAttributeMaskFills);
}

uint32_t SetCornerRadius(ChartDocument* d, int32_t radius) {
  if (!HasSelection(d)) {
    MarkChartModified(d);
    SetDefaultCornerRadius(d, radius);
    return 0;
  }
  // Mask 16 is bit 4 and admits kind 5 alone; rectangles inside selected groups are reached as
  // well.
  SaveAttributesForUndo(d, kAttributeCorner, 16);
  const uint32_t flags = EveryOfKind(d, kRectangleKind, SelectionMembers(d), [&](Handle rectangle) -> uint32_t {
    Put32(Bytes(rectangle), kRectangleCorner, uint32_t(radius));
    return kRedrawCorner;
  });
  return FinishObjectChange(d, flags);
}

uint32_t SnapSelectionToGrid(ChartDocument* d) {
  Handle members = SelectionMembers(d);
  if (ListCount(members) == 0) return 0;
  SaveAttributesForUndo(d, kAttributePosition, kAttributeMaskAll);
  uint32_t flags = 0;
  // Snapping is switched on for the length of the loop, whatever the user's setting, and put back
  // before the redraw. A return added in between would leave it on.
  const uint8_t snap = d->view.snapToGrid;
  d->view.snapToGrid = 1;
  for (int32_t n = ListCount(members); n >= 1; --n) {
    Handle object = ListEntry(members, n);
    // Only the top left corner is fitted to the grid, and the object moves by the difference,
    // keeping its size: a left edge of 1000 that snaps to 1024 moves it by 24.
    const ObjectRect r = GetObjectBounds(d, object);
    int32_t x = r.left, y = r.top;
    SnapDocPoint(d, r.left, r.top, &x, &y);
    // An object already on the grid is left unmarked. When that holds for all of them the flags
    // stay 0 and FinishObjectChange does nothing.
    if (x == r.left && y == r.top) continue;
    // The old place must be marked for redrawing before the move, because afterwards the bounds
    // are the new ones; FinishObjectChange takes care of those.
    InvalidateObject(d, object);
    MarkChanged(d, object);
    MoveObject(d, x - r.left, y - r.top, object);
    flags = kRedrawPositions;
  }
  d->view.snapToGrid = snap;
  return FinishObjectChange(d, flags);
}
