/*
 * Finds what a list of chart objects has in common, and which value an attribute has at the
 * moment. One walk does the comparing: a query hands CommonQuery a reader, which refuses objects
 * without the attribute, an equality test and two marker values. Text style has a walk of its own,
 * because it merges font, size, face and colour part by part instead of stopping at a difference.
 * The current-value functions put these queries to the selection and fall back to the document's
 * defaults when nothing is selected; for text style, a text being edited comes first.
 */
#include "chart/forms/chart_common_values.h"

#include <cstring>

#include "chart/document/chart_attributes.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_services.h"
#include "platform/tbx/text_edit.h"

using namespace chart_layout;

namespace {

// Settings block offsets.
constexpr int32_t kDefaultUserValueAt = 169;

// One object's value of the attribute, false when it has none.
template <typename Value>
using CommonReader = bool (*)(Handle object, Value* value);
template <typename Value>
using CommonEqual = bool (*)(const Value& a, const Value& b);

template <typename Value>
bool CommonPlainEqual(const Value& a, const Value& b) {
  return a == b;
}

// The walk of every query that stops at the first difference.
template <typename Value>
int16_t CommonWalk(Handle list, bool intoGroups, CommonReader<Value> read, CommonEqual<Value> equal, Value* kept,
                   bool* found) {
  const int16_t count = ListCount(list);
  for (int16_t n = 1; n <= count; ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (intoGroups && ObjectKind(object) == kGroupKind) {
      Handle members = SlotHandle(Bytes(object) + kGroupMemberList);
      // The nested call shares `kept` and `found`, so a group's members are compared with the
      // objects before and after the group as if the list were flat. A difference inside must be
      // passed up at once, or the outer walk would go on and could report agreement.
      if (CommonWalk(members, true, read, equal, kept, found) == kCommonDiffer) return kCommonDiffer;
      continue;
    }
    Value value{};
    // An object the reader refuses neither matches nor differs: a line of width 4, a picture and
    // another line of width 4 still agree on 4.
    if (!read(object, &value)) continue;
    if (!*found) {
      *kept = value;
      *found = true;
    } else if (!equal(*kept, value)) {
      return kCommonDiffer;
    }
  }
  // A list in which nothing was read ends here too; `found` tells the caller whether `kept` means
  // anything.
  return kCommonAgree;
}

// Turns the walk into the three answers and writes `out` in each case. For CommonLineWidth, widths
// 4 and 4 give 4, widths 4 and 8 give -1 with kCommonDiffer, and an empty list gives -1 with
// kCommonAbsent.
template <typename Value>
int16_t CommonQuery(Handle list, bool intoGroups, CommonReader<Value> read, CommonEqual<Value> equal, Value mixed,
                    Value absent, Value* out) {
  Value kept{};
  bool found = false;
  if (CommonWalk(list, intoGroups, read, equal, &kept, &found) == kCommonDiffer) {
    *out = mixed;
    return kCommonDiffer;
  }
  *out = found ? kept : absent;
  return found ? kCommonAgree : kCommonAbsent;
}

// Colour takes no part: two fills with the same pattern and different colours agree, and the style
// handed back carries the first object's colour. Kinds other than 1 and 2 agree on the kind alone.
template <typename Style>
bool CommonStylesEqual(const Style& a, const Style& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == 1) return PatternWord(a.pattern) == PatternWord(b.pattern);
  if (a.kind == 2) return std::memcmp(a.pattern, b.pattern, 8) == 0;
  return true;
}

bool ReadRotation(Handle object, int16_t* angle) {
  if (ObjectKind(object) == kGroupKind) return false;
  int16_t a = int16_t(LoadLE16(Bytes(object) + 28));
  // Negative angles are moved up a turn first, so that -90 and 270 count as the same rotation.
  if (a < 0) a = int16_t(a + 360);
  *angle = a;
  return true;
}
bool ReadUserValue(Handle object, int32_t* value) {
  *value = S32(Bytes(object), 8);
  return true;
}
bool ReadTypeCode(Handle object, int16_t* type) {
  *type = ObjectTypeCode(object);
  return true;
}
// A text keeps its frame line after its text record; the shapes at 30.
int32_t LineAt(Handle object) { return ObjectKind(object) == kTextKind ? kTextFrameLine : kShapePen; }
int32_t LineWidthAt(Handle object) { return ObjectKind(object) == kTextKind ? kTextFrameWidth : kShapeLineWidth; }

bool ReadLine(Handle object, LineStyle* style) {
  if (!KindHasLine(ObjectKind(object))) return false;
  *style = LoadLineStyle(Bytes(object) + LineAt(object));
  // CommonStylesEqual does not compare widths, so the first object's width would pass for a shared
  // one. It is cleared here, and ReadLineWidth answers for it.
  style->width = 0;
  return true;
}
bool ReadLineColour(Handle object, int32_t* colour) {
  LineStyle s;
  if (!ReadLine(object, &s)) return false;
  *colour = int32_t(s.colour);
  return true;
}
bool ReadLineWidth(Handle object, int32_t* width) {
  if (!KindHasLine(ObjectKind(object))) return false;
  *width = int16_t(LoadLE16(Bytes(object) + LineWidthAt(object)));
  return true;
}
bool ReadFill(Handle object, FillStyle* style) {
  if (!KindHasFill(ObjectKind(object))) return false;
  *style = LoadFillStyle(Bytes(object) + kShapeFill);
  return true;
}
bool ReadFillColour(Handle object, int32_t* colour) {
  FillStyle s;
  if (!ReadFill(object, &s)) return false;
  *colour = int32_t(s.colour);
  return true;
}
bool ReadArrowheads(Handle object, int16_t* arrows) {
  if (ObjectKind(object) != kLineKind) return false;
  *arrows = Bytes(object)[kLineArrow];
  return true;
}
bool ReadCorner(Handle object, int32_t* radius) {
  if (ObjectKind(object) != kRectangleKind) return false;
  *radius = S32(Bytes(object), kRectangleCorner);
  return true;
}
int16_t JustificationOfRecord(const TextEditRecord* te) {
  // A text without an edit record counts as left aligned, as does an alignment that is neither
  // centred nor right.
  if (te == nullptr) return 0;
  return te->just == kTextEditAlignCentre ? 1 : te->just == kTextEditAlignRight ? -1 : 0;
}
bool ReadJustification(Handle object, int16_t* justification) {
  if (ObjectKind(object) != kTextKind) return false;
  *justification = JustificationOfRecord(ObjectTextEdit(object));
  return true;
}

// The first run speaks for the whole text, so a text whose later runs look different still reports
// one style. No record, no runs or a style index beyond the table gives the default chart style.
TextStyle TextStyleOfRecord(const TextEditRecord* te) {
  TextStyle s = DefaultChartTextStyle();
  if (te == nullptr || te->runs.empty()) return s;
  const size_t index = size_t(te->runs.front().styleIndex);
  if (index >= te->styleTable.size()) return s;
  const TextEditStyle& t = te->styleTable[index].style;
  s.font = t.font, s.size = t.size, s.face = t.face;
  s.colour = ColourValueFromRGB(&t.color);
  return s;
}

// The text style walk: never stops, marks the parts that differ.
void CommonTextWalk(Handle list, TextStyle* kept, bool* found) {
  const int16_t count = ListCount(list);
  for (int16_t n = 1; n <= count; ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind) {
      CommonTextWalk(SlotHandle(Bytes(object) + kGroupMemberList), kept, found);
      continue;
    }
    if (ObjectKind(object) != kTextKind) continue;
    const TextStyle s = TextStyleOfRecord(ObjectTextEdit(object));
    if (!*found) {
      *kept = s;
      *found = true;
      continue;
    }
    // Font and size stay at -1 once marked, since a later text with a real value differs from -1
    // and sets it again.
    if (kept->font != s.font) kept->font = -1;
    if (kept->size != s.size) kept->size = -1;
    if (kept->face != s.face && kept->face != kMixedFace) {
      // Faces 3 and 1 leave 1, the bits both texts have. A further text with face 2 leaves 0,
      // which is stored as kMixedFace so that it does not read as plain.
      kept->face = int16_t(kept->face & s.face);
      if (kept->face == 0) kept->face = kMixedFace;
    }
    if (kept->colour != s.colour) kept->colour = uint32_t(kMixedColour);
  }
}

Handle CurrentSelection(ChartDocument* d) {
  Handle members = SelectionMembers(d);
  // An empty selection becomes null, so callers need just one test before they turn to the
  // defaults.
  return ListCount(members) > 0 ? members : nullptr;
}

}  // namespace

// Both tests are ranges over the kind numbers, so the order of the kind constants matters: a new
// kind numbered inside a range gets a line or a fill without being named here.
bool KindHasLine(uint8_t kind) { return kind == kTextKind || (kind >= kRectangleKind && kind <= kLineKind); }
bool KindHasFill(uint8_t kind) { return kind >= kImageKind && kind <= kArcKind; }

int16_t ObjectTypeCode(Handle object) {
  const uint8_t* p = Bytes(object);
  // This byte is tested before the kind, so a linked picture answers 2 and not 3.
  if (p[1] != 0) return 2;
  switch (p[0]) {
    case kTextKind: return 1;
    case kPictureKind: return 3;
    case kImageKind: return 4;
    case kChartKind: return 5;
    case kRectangleKind: return 6;
    case kPolygonKind: return 7;
    case kArcKind: return ArcIsOval(object) ? 8 : 9;
    case kLineKind: return 10;
    case kGroupKind: return 11;
    default: return 0;
  }
}

int16_t CommonRotation(ChartDocument*, int16_t* angle, Handle list) {
  // Zero is a real angle as well as both markers, so the returned code alone tells a shared 0 from
  // differing or missing angles.
  return CommonQuery<int16_t>(list, true, ReadRotation, CommonPlainEqual<int16_t>, 0, 0, angle);
}
int16_t CommonUserValue(ChartDocument*, int32_t* value, Handle list) {
  // Groups are not entered: the group's own value takes part, not those of its members. The reader
  // accepts every kind, so kCommonAbsent means that the list had no objects.
  return CommonQuery<int32_t>(list, false, ReadUserValue, CommonPlainEqual<int32_t>, 0, 0, value);
}
int16_t CommonObjectType(ChartDocument*, int16_t* type, Handle list) {
  return CommonQuery<int16_t>(list, false, ReadTypeCode, CommonPlainEqual<int16_t>, 0, 0, type);
}
int16_t CommonFillStyle(ChartDocument*, FillStyle* style, Handle list) {
  FillStyle marker;
  // Just `kind` is marked. Test it or the returned code before using the other fields, which hold
  // whatever a new FillStyle starts with.
  marker.kind = kMixedStyleKind;
  return CommonQuery<FillStyle>(list, true, ReadFill, CommonStylesEqual<FillStyle>, marker, marker, style);
}
int16_t CommonFillColour(ChartDocument*, int32_t* colour, Handle list) {
  return CommonQuery<int32_t>(list, true, ReadFillColour, CommonPlainEqual<int32_t>, kMixedColour, kMixedColour,
                              colour);
}
int16_t CommonLineStyle(ChartDocument*, LineStyle* style, Handle list) {
  LineStyle marker;
  marker.kind = kMixedStyleKind;
  return CommonQuery<LineStyle>(list, true, ReadLine, CommonStylesEqual<LineStyle>, marker, marker, style);
}
int16_t CommonLineColour(ChartDocument*, int32_t* colour, Handle list) {
  return CommonQuery<int32_t>(list, true, ReadLineColour, CommonPlainEqual<int32_t>, kMixedColour, kMixedColour,
                              colour);
}
int16_t CommonLineWidth(ChartDocument*, int32_t* width, Handle list) {
  return CommonQuery<int32_t>(list, true, ReadLineWidth, CommonPlainEqual<int32_t>, -1, -1, width);
}
int16_t CommonArrowheads(ChartDocument*, int16_t* arrows, Handle list) {
  return CommonQuery<int16_t>(list, true, ReadArrowheads, CommonPlainEqual<int16_t>, -1, -1, arrows);
}
int16_t CommonCornerRadius(ChartDocument*, int32_t* radius, Handle list) {
  return CommonQuery<int32_t>(list, true, ReadCorner, CommonPlainEqual<int32_t>, -1, -1, radius);
}
int16_t CommonJustification(ChartDocument*, int16_t* justification, Handle list) {
  return CommonQuery<int16_t>(list, true, ReadJustification, CommonPlainEqual<int16_t>, kMixedJustification,
                              kMixedJustification, justification);
}
int16_t CommonTextStyle(ChartDocument*, TextStyle* style, Handle list) {
  TextStyle kept;
  bool found = false;
  CommonTextWalk(list, &kept, &found);
  if (!found) {
    style->font = -1, style->size = -1, style->face = kMixedFace, style->colour = uint32_t(kMixedColour);
    return kCommonAbsent;
  }
  *style = kept;
  // Texts that differ end here as well, never with kCommonDiffer, so a caller has to look at each
  // part for its marker.
  return kCommonAgree;
}

// Defaults.
int32_t DefaultUserValue(const ChartDocument* d) { return int32_t(LoadLE32(d->settings + kDefaultUserValueAt)); }
void SetDefaultUserValue(ChartDocument* d, int32_t v) { StoreLE32(d->settings + kDefaultUserValueAt, uint32_t(v)); }

void InitObjectDefaults(ChartDocument* d) {
  SetDefaultTextStyleOf(d, DefaultChartTextStyle());
  DefaultJustification(d) = 0;
  SetDefaultLineStyleOf(d, DefaultLineStyle());
  SetDefaultFillStyleOf(d, DefaultFillStyle());
  SetDefaultCornerRadius(d, 0);
  DefaultArrowheads(d) = 0;
  SetDefaultUserValue(d, 0);
}

// Current values.
void CurrentTextStyle(ChartDocument* d, TextStyle* style) {
  if (d->editingText != nullptr) {
    TextEditRecord* te = ObjectTextEdit(d->editingText);
    TextEditStyle t{};
    // `mode` goes in asking for all the attributes and comes back with those that are the same
    // throughout the edited selection; a part whose bit is gone gets its marker. Without an edit
    // record the style from TextStyleOfRecord stays.
    int16_t mode = kTextEditAll;
    *style = TextStyleOfRecord(te);
    if (te != nullptr) {
      (void)TextEditContinuousStyle(&mode, &t, te);
      style->font = (mode & kTextEditFont) ? t.font : int16_t(-1);
      style->size = (mode & kTextEditSize) ? t.size : int16_t(-1);
      style->face = (mode & kTextEditFace) ? int16_t(t.face) : kMixedFace;
      style->colour = (mode & kTextEditColor) ? ColourValueFromRGB(&t.color) : uint32_t(kMixedColour);
    }
    return;
  }
  // A selection without any text gives the markers, such as font -1, and not the defaults, because
  // CommonTextStyle fills the style in that case too.
  if (Handle selection = CurrentSelection(d)) {
    (void)CommonTextStyle(d, style, selection);
    return;
  }
  *style = DefaultTextStyleOf(d);
}
int16_t CurrentTextFont(ChartDocument* d) {
  TextStyle s;
  CurrentTextStyle(d, &s);
  return s.font;
}
int16_t CurrentTextSize(ChartDocument* d) {
  TextStyle s;
  CurrentTextStyle(d, &s);
  return s.size;
}
int16_t CurrentTextStyleBits(ChartDocument* d) {
  TextStyle s;
  CurrentTextStyle(d, &s);
  return s.face;
}
int32_t CurrentTextColour(ChartDocument* d) {
  TextStyle s;
  CurrentTextStyle(d, &s);
  return int32_t(s.colour);
}

// The selection's common value through the query, else the default.
#define QZ_CURRENT_VALUE(Type, Name, Query, Default)  \
  Type Name(ChartDocument* d) {                       \
    Type value{};                                     \
    if (Handle selection = CurrentSelection(d)) {     \
      (void)Query(d, &value, selection);              \
      return value;                                   \
    }                                                 \
    return Default;                                   \
  }
// These functions drop the query's code, so differing and missing values look alike: a selection
// of images alone gives a line width of -1, while no selection gives the default width.
QZ_CURRENT_VALUE(int16_t, CurrentJustification, CommonJustification, DefaultJustification(d))
QZ_CURRENT_VALUE(int32_t, CurrentFillColour, CommonFillColour, int32_t(DefaultFillStyleOf(d).colour))
QZ_CURRENT_VALUE(int32_t, CurrentLineColour, CommonLineColour, int32_t(DefaultLineStyleOf(d).colour))
QZ_CURRENT_VALUE(int32_t, CurrentLineWidth, CommonLineWidth, DefaultLineStyleOf(d).width)
QZ_CURRENT_VALUE(int16_t, CurrentArrowheads, CommonArrowheads, DefaultArrowheads(d))
QZ_CURRENT_VALUE(int32_t, CurrentCornerRadius, CommonCornerRadius, DefaultCornerRadius(d))
#undef QZ_CURRENT_VALUE

void CurrentFillStyle(ChartDocument* d, FillStyle* style) {
  if (Handle selection = CurrentSelection(d)) (void)CommonFillStyle(d, style, selection);
  else *style = DefaultFillStyleOf(d);
}
void CurrentLineStyle(ChartDocument* d, LineStyle* style) {
  // When the selected lines agree, the width in the result is 0 because ReadLine clears it, while
  // the default style keeps its own. Take the width from CurrentLineWidth.
  if (Handle selection = CurrentSelection(d)) (void)CommonLineStyle(d, style, selection);
  else *style = DefaultLineStyleOf(d);
}
