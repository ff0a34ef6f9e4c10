/*
 * Carries out the language commands that make, query, restyle, select and arrange the objects of a
 * chart document. ChartObjectCommandHandler turns a command number into a handler, which reads its
 * parameters through p from index 1, writes answers back through p or result, and returns 0 or an
 * error code. Making commands check the place, build an object and pass it to AddMadeObject. Most
 * others take a reference, have ResolveObjectSet turn it into a list held by a ReferencedList, and
 * then work through that list. Positions are points from the drawing area's top-left corner, while
 * objects use 1024 units a point with y growing upwards.
 */
#include "chart/engine/chart_object_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_attributes.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_language_styles.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_services.h"
#include "chart/document/chart_attributes.h"
#include "chart/forms/chart_common_values.h"
#include "foundation/memory/tagged_value.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/tbx/text_edit.h"

using namespace chart_layout;

namespace object_commands {

// Stands for an answer that is missing or not shared by the objects. It fits in 16 bits, so the
// casts to int16_t keep its value.
constexpr int32_t kNoValue = -32000;
// Lengths inside the document use 1024 units to a point: 216 * 1024 = 221184.
constexpr int32_t kEmptyTextSide = 221184;  // 216 points
constexpr int32_t kLargestCorner = 102400;  // 100 points
constexpr int32_t kLongestPolygon = 32760;
constexpr int16_t kChartShortPicture = 8;
constexpr int32_t kSmallestPictureBytes = 17;
constexpr int32_t kPictureTrailerBytes = 6;

// These accessors give references into the caller's variables, so the same call reads a parameter
// or writes an answer. The type must match the one the command declares for that parameter;
// nothing here checks it.
int16_t& Integer(void** p, int n) { return *static_cast<int16_t*>(p[n]); }
int32_t& Long(void** p, int n) { return *static_cast<int32_t*>(p[n]); }
double& Real(void** p, int n) { return *static_cast<double*>(p[n]); }
const TaggedValue* Array(void** p, int n) { return static_cast<const TaggedValue*>(p[n]); }
// A caller that wants no answer may pass a null result.
void Answer(intptr_t* result, int32_t value) {
  if (result != nullptr) *result = value;
}

// A text value of the language: its length, then the characters' handle.
struct CommandText {
  int16_t length;
  Handle text;
};

// The drawing area's top-left corner, where the commands' positions start.
void PlaceOrigin(const ChartDocument* d, int32_t* h, int32_t* v) {
  const ChartArea area = DrawingArea(d);
  *h = area.left;
  *v = area.top;
}

// The limit of 2 million points keeps the product at 2,048,000,000 or less, inside 32 bits. A
// length of 1.5 points becomes 1536 units.
int32_t UnitsOf(double points) { return int32_t(std::lround(std::clamp(points, -2.0e6, 2.0e6) * 1024)); }

// In document units top is the larger y and bottom the smaller, hence the direction of the two
// vertical tests. A rectangle that just meets an edge of the area counts as touching.
bool TouchesArea(const ChartDocument* d, const ObjectRect& r) {
  const ChartArea a = DrawingArea(d);
  return r.left <= a.right && r.right >= a.left && r.bottom <= a.top && r.top >= a.bottom;
}

// The rectangle of parameters 1 to 4 put in order (the given ends beside it), at least
// `minimum` units and at most the longest side each way, touching the
// drawing area.
int16_t ReadPlace(ChartDocument* d, void** p, int32_t minimum, ObjectRect* r, DocPoint ends[2]) {
  int32_t h = 0, v = 0;
  PlaceOrigin(d, &h, &v);
  // Parameters 1 and 2 are x and y of the first end, 3 and 4 those of the second. A DocPoint lists
  // y first. The given y counts downwards, so it is subtracted: with the origin at v = 0, a y of
  // 10 points becomes -10240.
  for (int k = 0; k < 2; ++k) ends[k] = DocPoint{v - UnitsOf(Real(p, 2 + 2 * k)), h + UnitsOf(Real(p, 1 + 2 * k))};
  r->left = std::min(ends[0].x, ends[1].x), r->right = std::max(ends[0].x, ends[1].x);
  r->top = std::max(ends[0].y, ends[1].y), r->bottom = std::min(ends[0].y, ends[1].y);
  // Taken in 64 bits because two ends near opposite limits can lie about 4 billion units apart,
  // which a 32-bit difference cannot hold.
  const int64_t width = int64_t(r->right) - r->left, height = int64_t(r->top) - r->bottom;
  if (width < minimum || height < minimum || width > kChartLongestSide || height > kChartLongestSide)
    return kChartBadPlace;
  return TouchesArea(d, *r) ? int16_t(0) : kChartBadPlace;
}

// SetObjectStyle is the call that stores an object's user value; here it gets the document's
// default one.
void ApplyUserDefault(ChartDocument* d, Handle object) { SetObjectStyle(DefaultUserValue(d), object); }

// Puts the new object on the page selected; answers its id or -32000 (the
// object is disposed then).
int16_t AddMadeObject(ChartDocument* d, Handle* object, intptr_t* result) {
  // The result is not written when adding fails. It still holds the -32000 that the making
  // commands store before they do anything else.
  if (const int16_t error = AddObjectToChart(d, *object)) {
    DisposeChartObject(d, object);
    return error;
  }
  MarkChartModified(d);
  d->needsRedraw = 1;
  Answer(result, ObjectId(*object));
  return 0;
}

// A new shape takes the defaults of its kind, then goes on the page.
int16_t AddNewShape(ChartDocument* d, Handle* object, intptr_t* result) {
  // Shapes and pictures end here. Text does not, because NewTextCommand has already put the
  // default text style into its record and goes straight to AddMadeObject.
  const uint8_t kind = ObjectKind(*object);
  if (KindHasLine(kind)) StoreLineStyle(Bytes(*object) + kShapePen, DefaultLineStyleOf(d));
  if (KindHasFill(kind)) StoreFillStyle(Bytes(*object) + kShapeFill, DefaultFillStyleOf(d));
  ApplyUserDefault(d, *object);
  return AddMadeObject(d, object, result);
}

int16_t NewTextCommand(ChartDocument* d, intptr_t* result, void** p) {
  // Stored first, so any early return below leaves -32000 as the answer.
  Answer(result, kNoValue);
  ObjectRect r;
  DocPoint ends[2];
  if (const int16_t error = ReadPlace(d, p, 0, &r, ends)) return error;
  const auto* given = static_cast<const CommandText*>(p[5]);
  // The stated length is limited to the bytes the handle really has: a length of 50 with a 20-byte
  // handle inserts 20 characters. A missing text counts as length 0 and is refused.
  const int32_t length = given == nullptr || given->text == nullptr
                             ? 0
                             : std::min<int32_t>(given->length, HandleByteSize(given->text));
  if (length < 1) return kChartTooShortText;
  // A minimum of 0 in ReadPlace lets a bare point through as a place. A side of zero length then
  // grows to 216 points, to the right or downwards, and downwards means a smaller y.
  if (r.right == r.left) r.right = r.left + kEmptyTextSide;
  if (r.top == r.bottom) r.bottom = r.top - kEmptyTextSide;
  if (!TouchesArea(d, r)) return kChartBadPlace;
  TextEditRecord* te = NewTextRecordForBounds(d, r);
  if (te == nullptr) return ChartMemoryError();
  const TextStyle s = DefaultTextStyleOf(d);
  TextEditStyle style{};
  style.font = s.font, style.size = s.size, style.face = uint8_t(s.face);
  RGBFromColourValue(s.colour, &style.color);
  TextEditSetStyle(kTextEditAll, &style, false, te);
  // The document stores 1 for centre and -1 for right; any other value gives left.
  const int16_t j = DefaultJustification(d);
  TextEditSetAlignment(j == 1 ? kTextEditAlignCentre : j == -1 ? kTextEditAlignRight : kTextEditAlignLeft, te);
  TextEditInsert(*given->text, length, te);
  // The record is shorter than the text when the insertion did not go through. It belongs to no
  // object yet, so it is disposed here.
  if (te->teLength < length) {
    DisposeText(&te);
    return kChartNoText;
  }
  Handle object = nullptr;
  if (const int16_t error = NewTextObject(d, te, r, &object)) return error;  // the record went with it
  ApplyUserDefault(d, object);
  FitTextToBounds(d, object);
  return AddMadeObject(d, &object, result);
}

// The minimum of 0 allows level and upright lines, which have one side of zero. The object gets
// the ends as given, not the ordered rectangle, so the line's direction is kept, and with it the
// end an arrow belongs to.
int16_t NewLineCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  ObjectRect r;
  DocPoint ends[2];
  if (const int16_t error = ReadPlace(d, p, 0, &r, ends)) return error;
  Handle object = nullptr;
  if (const int16_t error = NewLineObject(d, ends[0], ends[1], &object)) return error;
  const int16_t arrows = Integer(p, 5);
  // An arrow value outside 0 to 3 draws as 0 instead of failing the command.
  Bytes(object)[kLineArrow] = uint8_t(arrows >= 0 && arrows <= 3 ? arrows : 0);
  return AddNewShape(d, &object, result);
}

// The minimum of 1024 units asks for at least one point each way, unlike a line or a text.
int16_t NewRectangleCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  ObjectRect r;
  DocPoint ends[2];
  if (const int16_t error = ReadPlace(d, p, 1024, &r, ends)) return error;
  const double corner = Real(p, 5) * 1024;
  // Written as a negated test so that a corner that is not a number is refused too, since its
  // comparisons are false. A corner of 12.3 points gives 12595.2 units, cut to 12595.
  if (!(corner >= 0 && corner <= kLargestCorner)) return kChartBadCorner;
  const int32_t radius = int32_t(std::trunc(corner));
  Handle object = nullptr;
  if (const int16_t error = NewRectangleObject(d, r, radius, &object)) return error;
  // The radius becomes the document's default once the object has been made, so a refused
  // rectangle leaves the default alone.
  SetDefaultCornerRadius(d, radius);
  return AddNewShape(d, &object, result);
}

int16_t NewOvalCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  ObjectRect r;
  DocPoint ends[2];
  if (const int16_t error = ReadPlace(d, p, 1024, &r, ends)) return error;
  Handle object = nullptr;
  // An oval is an arc object that runs the full 360 degrees.
  if (const int16_t error = NewArcObject(d, r, 0, 360, &object)) return error;
  return AddNewShape(d, &object, result);
}

// Relies on the tags of the numeric array kinds lying together, from the real array to the long
// integer array.
bool IsNumberArray(const TaggedValue* a) { return a != nullptr && a->tag >= kTagRealArray && a->tag <= kTagLongintArray; }

// Checks both arrays, converts their elements to document points while gathering the bounds, and
// hands the block of points to the new object. All checks on the size and place come before the
// object exists.
int16_t NewPolygonCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  const TaggedValue* xs = Array(p, 1);
  const TaggedValue* ys = Array(p, 2);
  if (!IsNumberArray(xs) || !IsNumberArray(ys)) return kChartBadArrayKind;
  int32_t count = std::max(ValueArrayCount(xs), 0);
  // Both arrays must have the same number of elements, from 3 to 32760.
  if (count > kLongestPolygon || count < 3 || count != ValueArrayCount(ys)) return kChartBadPointCount;
  int32_t h = 0, v = 0;
  PlaceOrigin(d, &h, &v);
  auto pointAt = [&](int32_t n) {
    // Coordinates are cut to whole points, so 10.7 becomes 10. The limit of one million points
    // keeps the product with 1024 inside 32 bits.
    const double x = std::trunc(std::clamp(ValueArrayGetNumber(xs, n), -1.0e6, 1.0e6));
    const double y = std::trunc(std::clamp(ValueArrayGetNumber(ys, n), -1.0e6, 1.0e6));
    return DocPoint{v - int32_t(y) * 1024, h + int32_t(x) * 1024};
  };
  const DocPoint first = pointAt(1), last = pointAt(count);
  // The comparison uses the converted points, so 10.2 and 10.7 count as equal. A last point that
  // repeats the first makes the polygon closed and is not stored: four such points are kept as
  // three.
  const bool closed = first.x == last.x && first.y == last.y;
  if (closed) --count;
  Handle points = NewChartHandle(2 + 8 * count);
  if (points == nullptr) return ChartMemoryError();
  ObjectRect r{first.y, first.x, first.y, first.x};
  // The block is a 16-bit count, then 8 bytes a point with y before x. The third point has its y
  // at byte 18 and its x at byte 22.
  Put16(Bytes(points), 0, uint16_t(count));
  for (int32_t n = 1; n <= count; ++n) {
    const DocPoint q = pointAt(n);
    Put32(Bytes(points), 2 + 8 * (n - 1), uint32_t(q.y));
    Put32(Bytes(points), 6 + 8 * (n - 1), uint32_t(q.x));
    r.left = std::min(r.left, q.x), r.right = std::max(r.right, q.x);
    r.top = std::max(r.top, q.y), r.bottom = std::min(r.bottom, q.y);
  }
  const int64_t width = int64_t(r.right) - r.left, height = int64_t(r.top) - r.bottom;
  auto inRange = [](int64_t side) { return side >= 1024 && side <= kChartLongestSide; };
  // A flat polygon is accepted when its other side is in range, so points on one level or upright
  // line pass. Points that all coincide fail, as both sides are then 0.
  const bool sized = (inRange(width) && inRange(height)) || (width == 0 && inRange(height)) ||
                     (height == 0 && inRange(width));
  if (!sized || !TouchesArea(d, r)) {
    DisposeChartHandle(points);
    return kChartBadPlace;
  }
  Handle object = nullptr;
  if (const int16_t error = NewPolygonObject(d, &points, closed, &object)) return error;  // points taken
  return AddNewShape(d, &object, result);
}

// The list a reference names, freed at the end when it was made for it.
struct ReferencedList {
  Handle list = nullptr;
  // False means the list belongs to something else, such as the document's own list of objects,
  // and must outlive the command.
  bool isNew = false;
  // Runs on each return path, so commands can leave early without freeing the list. The shell
  // goes, while the objects named in it stay in the document.
  ~ReferencedList() {
    if (isNew) DisposeListShell(&list);
  }
};

int16_t ObjectIdCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  // A positive reference must name a group, 0 means the selection and -1 all objects on the page.
  // The index in parameter 2 counts from 1 within that list.
  const int32_t reference = Long(p, 1);
  Handle list = nullptr;
  if (reference > 0) {
    Handle group = FindObjectById(true, reference, d->objects);
    if (group == nullptr) return kObjectNoSuchId;
    if (ObjectKind(group) != kGroupKind) return kObjectWrongKind;
    list = SlotHandle(Bytes(group) + kGroupMemberList);
  } else if (reference == 0) {
    list = SelectionMembers(d);
    if (ListCount(list) == 0) return kObjectNoSelection;
  } else if (reference == -1) {
    list = d->objects;
    if (ListCount(list) == 0) return kObjectNoObjects;
  } else {
    return kObjectBadNumber;
  }
  const int16_t index = Integer(p, 2);
  if (index < 1 || index > ListCount(list)) return kChartBadIndex;
  Answer(result, ObjectId(ListEntry(list, index)));
  return 0;
}

int16_t CountObjectsCommand(ChartDocument* d, intptr_t* result, void** p) {
  // Takes the same references as ObjectIdCommand, but an empty selection or page is a count of 0
  // here and not an error.
  const int32_t reference = Long(p, 1);
  Answer(result, 0);
  if (reference < -1) return kObjectBadNumber;
  if (reference == -1) Answer(result, ListCount(d->objects));
  else if (reference == 0) Answer(result, ListCount(SelectionMembers(d)));
  else {
    Handle object = FindObjectById(true, reference, d->objects);
    if (object == nullptr) {
      Answer(result, kNoValue);
      return kObjectNoSuchId;
    }
    // An object that is no group counts as 1, where ObjectIdCommand would refuse it. A group gives
    // the number of its direct members; a nested group counts once.
    Answer(result, ObjectKind(object) == kGroupKind ? ListCount(SlotHandle(Bytes(object) + kGroupMemberList)) : 1);
  }
  return 0;
}

int16_t ObjectTypeCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, true, Long(p, 1), &set.isNew, &set.list)) return error;
  int16_t type = 0;
  // Objects of different types leave the answer at -32000 and give the error.
  if (CommonObjectType(d, &type, set.list) != kCommonAgree) return kChartObjectsDiffer;
  Answer(result, type);
  return 0;
}

int16_t UserValueCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  // The reference -2 means the document's defaults for new objects, so no list of objects is
  // needed.
  if (Long(p, 1) == -2) {
    Answer(result, DefaultUserValue(d));
    return 0;
  }
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, true, Long(p, 1), &set.isNew, &set.list)) return error;
  int32_t value = 0;
  if (CommonUserValue(d, &value, set.list) != kCommonAgree) return kChartObjectsDiffer;
  Answer(result, value);
  return 0;
}

int16_t SetUserValueCommand(ChartDocument* d, intptr_t*, void** p) {
  const int32_t value = Long(p, 2);
  // This value cannot be set, because UserValueCommand uses it to say there is no common value.
  if (value == kNoValue) return kChartNothingChanges;
  if (Long(p, 1) == -2) {
    SetDefaultUserValue(d, value);
    return 0;
  }
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, true, Long(p, 1), &set.isNew, &set.list)) return error;
  for (int16_t n = 1; n <= ListCount(set.list); ++n) SetObjectStyle(value, ListEntry(set.list, n));
  MarkChartModified(d);
  return 0;
}

int16_t ObjectBoundsCommand(ChartDocument* d, intptr_t*, void** p) {
  // The four answers are marked missing before the reference is resolved. An empty set also leaves
  // them so, but without an error.
  for (int k = 2; k <= 5; ++k) Real(p, k) = kNoValue;
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, false, Long(p, 1), &set.isNew, &set.list)) return error;
  if (ListCount(set.list) == 0) return 0;
  ObjectRect all = GetObjectBounds(d, ListEntry(set.list, 1));
  for (int16_t n = 2; n <= ListCount(set.list); ++n) all = UnionBounds(all, GetObjectBounds(d, ListEntry(set.list, n)));
  int32_t h = 0, v = 0;
  PlaceOrigin(d, &h, &v);
  // Undoes the conversion in ReadPlace: left and right are measured from the area's left edge, top
  // and bottom downwards from its top. An edge 1536 units below the top reads 1.5.
  Real(p, 2) = (all.left - h) / 1024.0;
  Real(p, 3) = (v - all.top) / 1024.0;
  Real(p, 4) = (all.right - h) / 1024.0;
  Real(p, 5) = (v - all.bottom) / 1024.0;
  return 0;
}

// Stored right alignment is -1 but 2 in the language; centre is 1 and left 0 in both.
// SetTextStyleCommand turns 2 back into -1. Any other stored value answers -32000.
int16_t LanguageJustification(int16_t j) { return j == 1 ? 1 : j == -1 ? 2 : j == 0 ? 0 : int16_t(kNoValue); }
// A colour of the objects to the language's; a marker gives -32000.
int32_t LanguageColourOf(int32_t colour) {
  // Markers are the values from -9 to -1. Lower negative numbers are real colours with the top bit
  // set, so they go on to the conversion.
  return colour < 0 && colour > -10 ? kNoValue : chart_language::LanguageColour(uint32_t(colour));
}

int16_t TextStyleCommand(ChartDocument* d, intptr_t*, void** p) {
  for (int k = 2; k <= 4; ++k) Integer(p, k) = int16_t(kNoValue);
  Long(p, 5) = kNoValue;
  Integer(p, 6) = int16_t(kNoValue);
  TextStyle s;
  int16_t justification = 0;
  const int32_t reference = Long(p, 1);
  // The reference -3 means the text being edited, and fails if there is none.
  if (reference == -3) {
    if (d->editingText == nullptr) return kChartNoTextObject;
    CurrentTextStyle(d, &s);
    // The edited text is put in a temporary list of one so that CommonJustification can be used on
    // it. Setting isNew makes the destructor free that list.
    ReferencedList one;
    if (const int16_t e = NewChartObjectList(0, &one.list)) return e;
    one.isNew = true;
    (void)AppendToChartObjectList(d->editingText, one.list);
    (void)CommonJustification(d, &justification, one.list);
  } else if (reference == -2) {
    s = DefaultTextStyleOf(d);
    justification = DefaultJustification(d);
  } else {
    ReferencedList set;
    if (const int16_t error = ResolveObjectSet(d, true, reference, &set.isNew, &set.list)) return error;
    // Only a set without text styles is an error. Where objects differ in some part, the lines
    // below answer -32000 for that part and still give the others.
    if (CommonTextStyle(d, &s, set.list) == kCommonAbsent) return kChartNoAttribute;
    (void)CommonJustification(d, &justification, set.list);
  }
  Integer(p, 2) = s.font < 0 ? int16_t(kNoValue) : s.font;
  Integer(p, 3) = s.size < 0 ? int16_t(kNoValue) : s.size;
  Integer(p, 4) = s.face == kMixedFace ? int16_t(kNoValue) : s.face;
  Long(p, 5) = int32_t(s.colour) == kMixedColour ? kNoValue : LanguageColourOf(int32_t(s.colour));
  Integer(p, 6) = LanguageJustification(justification);
  return 0;
}

int16_t LineStyleCommand(ChartDocument* d, intptr_t*, void** p) {
  Integer(p, 2) = int16_t(kNoValue);
  Long(p, 3) = kNoValue;
  Real(p, 4) = kNoValue;
  if (Long(p, 1) == -2) {
    const LineStyle s = DefaultLineStyleOf(d);
    Integer(p, 2) = chart_language::IndexOfStyle(s);
    Long(p, 3) = LanguageColourOf(int32_t(s.colour));
    Real(p, 4) = s.width / 1024.0;
    return 0;
  }
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, true, Long(p, 1), &set.isNew, &set.list)) return error;
  LineStyle s;
  int32_t colour = 0, width = 0;
  // Pattern, colour and width are compared separately, so a set can agree on one and differ on
  // another. Only the first result is checked for a set that has no lines at all.
  const int16_t a = CommonLineStyle(d, &s, set.list);
  if (a == kCommonAbsent) return kChartNoAttribute;
  const int16_t b = CommonLineColour(d, &colour, set.list);
  const int16_t c = CommonLineWidth(d, &width, set.list);
  if (a == kCommonAgree) Integer(p, 2) = chart_language::IndexOfStyle(s);
  if (b == kCommonAgree) Long(p, 3) = LanguageColourOf(colour);
  // Differing widths answer -1, unlike the pattern and colour, which stay at -32000. A shared
  // width of 2048 units reads 2.0.
  Real(p, 4) = c == kCommonAgree ? width / 1024.0 : -1;
  // The command fails only when none of the three parts is shared.
  if (a != kCommonAgree && b != kCommonAgree && c != kCommonAgree) return kChartObjectsDiffer;
  return 0;
}

int16_t FillStyleCommand(ChartDocument* d, intptr_t*, void** p) {
  Integer(p, 2) = int16_t(kNoValue);
  Long(p, 3) = kNoValue;
  if (Long(p, 1) == -2) {
    const FillStyle s = DefaultFillStyleOf(d);
    Integer(p, 2) = chart_language::IndexOfStyle(s);
    Long(p, 3) = LanguageColourOf(int32_t(s.colour));
    return 0;
  }
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, true, Long(p, 1), &set.isNew, &set.list)) return error;
  FillStyle s;
  int32_t colour = 0;
  // Works as LineStyleCommand does, without a width: one shared part is enough for success.
  const int16_t a = CommonFillStyle(d, &s, set.list);
  if (a == kCommonAbsent) return kChartNoAttribute;
  const int16_t b = CommonFillColour(d, &colour, set.list);
  if (a == kCommonAgree) Integer(p, 2) = chart_language::IndexOfStyle(s);
  if (b == kCommonAgree) Long(p, 3) = LanguageColourOf(colour);
  if (a != kCommonAgree && b != kCommonAgree) return kChartObjectsDiffer;
  return 0;
}

// What a style command changes: the pattern, the colour, the width.
struct StyleChange {
  // The flags say which of the values below count. A part whose flag is false keeps what the
  // object has.
  bool pattern = false, colour = false, width = false;
  int16_t index = 0;
  uint32_t colourValue = 0;
  int16_t widthValue = 0;
  bool Any() const { return pattern || colour || width; }
};

// A value outside its range means leave this part alone; it is not an error. A caller can thus
// change the colour by itself by passing -1 for the pattern and the width.
StyleChange ReadStyleChange(int16_t index, int32_t colour, const double* width) {
  StyleChange c;
  if (index >= 1 && index <= 36) c.pattern = true, c.index = index;
  if (colour >= 0) c.colour = true, c.colourValue = chart_language::ColourOfLanguage(colour);
  // The limit of 16 points gives at most 16384 units, which fits in 16 bits. Fill commands pass a
  // null width.
  if (width != nullptr && *width >= 0 && *width <= 16) c.width = true, c.widthValue = int16_t(std::trunc(*width * 1024));
  return c;
}

// Serves line and fill styles alike, so the width, which is for lines, is left to the callers. The
// colour is written last, so a colour asked for holds whatever the pattern call stores.
template <typename Style>
void ApplyStyleChange(const StyleChange& c, Style* s) {
  if (c.pattern) (void)chart_language::StyleOfIndex(c.index, s);
  if (c.colour) s->colour = c.colourValue;
}

// A group passes the change on to its members, nested groups included. Objects without a line are
// skipped without an error, so a mixed selection can be styled in one call.
void ChangeObjectLine(ChartDocument* d, const StyleChange& c, Handle object) {
  const uint8_t kind = ObjectKind(object);
  if (kind == kGroupKind) {
    Handle members = SlotHandle(Bytes(object) + kGroupMemberList);
    for (int16_t n = 1; n <= ListCount(members); ++n) ChangeObjectLine(d, c, ListEntry(members, n));
    return;
  }
  if (!KindHasLine(kind)) return;
  // A text object keeps its frame's line at a different offset from the pen of the other kinds.
  // Using the wrong one would overwrite other fields.
  const int32_t at = kind == kTextKind ? kTextFrameLine : kShapePen;
  // The whole style is loaded, changed in the parts asked for and stored again, so the remaining
  // parts survive.
  LineStyle s = LoadLineStyle(Bytes(object) + at);
  ApplyStyleChange(c, &s);
  if (c.width) s.width = c.widthValue;
  StoreLineStyle(Bytes(object) + at, s);
  MarkChanged(d, object);
}

// The counterpart of ChangeObjectLine for fills, with one offset for all kinds that have a fill.
void ChangeObjectFill(ChartDocument* d, const StyleChange& c, Handle object) {
  const uint8_t kind = ObjectKind(object);
  if (kind == kGroupKind) {
    Handle members = SlotHandle(Bytes(object) + kGroupMemberList);
    for (int16_t n = 1; n <= ListCount(members); ++n) ChangeObjectFill(d, c, ListEntry(members, n));
    return;
  }
  if (!KindHasFill(kind)) return;
  FillStyle s = LoadFillStyle(Bytes(object) + kShapeFill);
  ApplyStyleChange(c, &s);
  StoreFillStyle(Bytes(object) + kShapeFill, s);
  MarkChanged(d, object);
}

int16_t SetLineStyleOf(ChartDocument* d, int32_t reference, int16_t index, int32_t colour, double width) {
  const StyleChange c = ReadStyleChange(index, colour, &width);
  // Tested before the reference is looked at, so a call that changes nothing gives this error even
  // when the reference is bad.
  if (!c.Any()) return kChartNothingChanges;
  if (reference == -2) {
    LineStyle s = DefaultLineStyleOf(d);
    ApplyStyleChange(c, &s);
    if (c.width) s.width = c.widthValue;
    SetDefaultLineStyleOf(d, s);
    return 0;
  }
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, true, reference, &set.isNew, &set.list)) return error;
  // The old attributes must be saved before the loop below overwrites them, or undo would have the
  // new ones.
  SaveListAttributesForUndo(d, kAttributeLine, kAttributeMaskLines, set.list);
  for (int16_t n = 1; n <= ListCount(set.list); ++n) ChangeObjectLine(d, c, ListEntry(set.list, n));
  MarkChartModified(d);
  return 0;
}

// Follows the steps of SetLineStyleOf: read the change, then apply it to the defaults for -2 or to
// the objects of the set.
int16_t SetFillStyleOf(ChartDocument* d, int32_t reference, int16_t index, int32_t colour) {
  const StyleChange c = ReadStyleChange(index, colour, nullptr);
  if (!c.Any()) return kChartNothingChanges;
  if (reference == -2) {
    FillStyle s = DefaultFillStyleOf(d);
    ApplyStyleChange(c, &s);
    SetDefaultFillStyleOf(d, s);
    return 0;
  }
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, true, reference, &set.isNew, &set.list)) return error;
  SaveListAttributesForUndo(d, kAttributeFill, kAttributeMaskFills, set.list);
  for (int16_t n = 1; n <= ListCount(set.list); ++n) ChangeObjectFill(d, c, ListEntry(set.list, n));
  MarkChartModified(d);
  return 0;
}

int16_t SetLineStyleCommand(ChartDocument* d, intptr_t*, void** p) {
  return SetLineStyleOf(d, Long(p, 1), Integer(p, 2), Long(p, 3), Real(p, 4));
}
int16_t SetFillStyleCommand(ChartDocument* d, intptr_t*, void** p) {
  return SetFillStyleOf(d, Long(p, 1), Integer(p, 2), Long(p, 3));
}

// The arrays of 118 and 119: ids and colours of integers or long integers,
// patterns and widths of any number kind, all with elements and one count.
int16_t CheckStyleArrays(const TaggedValue* const* arrays, const bool* whole, int count) {
  // The value -1 means no array has been counted yet. The first count sets the size that the
  // others must match.
  int32_t size = -1;
  // All kinds are checked before any count is read, so a wrong kind in the last array is reported
  // ahead of a wrong count in the first.
  for (int k = 0; k < count; ++k) {
    const TaggedValue* a = arrays[k];
    if (a == nullptr) return kChartBadArrayKind;
    const bool ok = whole[k] ? a->tag == kTagRealArray || a->tag == kTagLongintArray : IsNumberArray(a);
    if (!ok) return kChartBadArrayKind;
  }
  for (int k = 0; k < count; ++k) {
    const int32_t n = ValueArrayCount(arrays[k]);
    if (n < 0) return kChartNoElements;
    if (size >= 0 && n != size) return kChartBadArrayKind;
    size = n;
  }
  return 0;
}

// The limits keep the conversion from double inside the 32-bit range, outside of which C++ does
// not define it. For example, 3.9 gives 3 and 1e12 gives 2147483647.
int32_t WholeElement(const TaggedValue* a, int32_t n) {
  return int32_t(std::trunc(std::clamp(ValueArrayGetNumber(a, n), -2147483648.0, 2147483647.0)));
}

int16_t SetLineStylesCommand(ChartDocument* d, intptr_t*, void** p) {
  const TaggedValue* arrays[4] = {Array(p, 1), Array(p, 2), Array(p, 3), Array(p, 4)};
  const bool whole[4] = {true, false, true, false};
  if (const int16_t error = CheckStyleArrays(arrays, whole, 4)) return error;
  int16_t error = 0;
  // Pattern numbers are limited to -1 and 37, both outside the 1 to 36 that count as a change. A
  // plain cast to 16 bits would turn 65537 into a valid pattern 1.
  for (int32_t i = 1; i <= ValueArrayCount(arrays[0]); ++i)
    error = SetLineStyleOf(d, WholeElement(arrays[0], i), int16_t(std::clamp(WholeElement(arrays[1], i), -1, 37)),
                           WholeElement(arrays[2], i), ValueArrayGetNumber(arrays[3], i));
  return error;
}

int16_t SetFillStylesCommand(ChartDocument* d, intptr_t*, void** p) {
  const TaggedValue* arrays[3] = {Array(p, 1), Array(p, 2), Array(p, 3)};
  const bool whole[3] = {true, false, true};
  if (const int16_t error = CheckStyleArrays(arrays, whole, 3)) return error;
  int16_t error = 0;
  // Element i of the three arrays describes one fill change, handled as a single
  // SetFillStyleCommand call would be.
  for (int32_t i = 1; i <= ValueArrayCount(arrays[0]); ++i)
    error = SetFillStyleOf(d, WholeElement(arrays[0], i), int16_t(std::clamp(WholeElement(arrays[1], i), -1, 37)),
                           WholeElement(arrays[2], i));
  return error;
}

int16_t SelectObjectsCommand(ChartDocument* d, intptr_t*, void** p) {
  // Text editing ends before the reference is resolved, so the set is taken from the document as
  // it stands after the edit.
  if (d->editingText != nullptr) EndTextObjectEdit(d, d->editingText);
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, false, Long(p, 1), &set.isNew, &set.list)) return error;
  const int16_t mode = Integer(p, 2);
  bool changed = false;
  for (int16_t n = 1; n <= ListCount(set.list); ++n) {
    Handle object = ListEntry(set.list, n);
    const bool was = (ObjectFlags(object) & kObjectSelected) != 0;
    // Mode 0 deselects, mode 2 reverses each object, and any other mode selects.
    const bool now = mode == 0 ? false : mode == 2 ? !was : true;
    // Objects already in the wanted state are passed over, so a call that alters nothing causes no
    // redraw.
    if (now == was) continue;
    SetObjectSelected(now, object);
    changed = true;
  }
  if (changed) {
    // The list of the selection may be the one walked: rebuilt only now.
    RebuildSelection(d);
    d->needsRedraw = 1;
    d->menusDirty = 1;
  }
  return 0;
}


// Commands 76, 77 and 99 (the page is drawn again at the next update): a step that changed anything marks the document and
// adds what it changed to the document's mask.
template <typename Step>
int16_t ArrangeListedObjects(ChartDocument* d, int32_t reference, Step step) {
  ReferencedList set;
  if (const int16_t error = ResolveObjectSet(d, false, reference, &set.isNew, &set.list)) return error;
  if (ListCount(set.list) == 0) return 0;
  // The step reports what it altered through these bits. If they stay 0, the document is neither
  // marked as modified nor redrawn.
  uint32_t changed = 0;
  // An error returns before the document is marked, so a step has to make its checks before it
  // moves anything.
  if (const int16_t error = step(set.list, &changed)) return error;
  if (changed == 0) return 0;
  FinishUndo(d);
  MarkChartModified(d);
  d->changeMask |= changed;
  UpdateSelectionBounds(d);
  d->needsRedraw = 1;
  return 0;
}

// The list must have at least one entry, because the first one starts the union.
// ArrangeListedObjects returns early on an empty list, before any step runs.
ObjectRect ListBounds(ChartDocument* d, Handle list) {
  ObjectRect all = GetObjectBounds(d, ListEntry(list, 1));
  for (int16_t n = 2; n <= ListCount(list); ++n) all = UnionBounds(all, GetObjectBounds(d, ListEntry(list, n)));
  return all;
}

int16_t MoveObjectsCommand(ChartDocument* d, intptr_t*, void** p) {
  return ArrangeListedObjects(d, Long(p, 1), [&](Handle list, uint32_t* changed) -> int16_t {
    int32_t h = 0, v = 0;
    PlaceOrigin(d, &h, &v);
    const ObjectRect all = ListBounds(d, list);
    // The given position is where the top-left corner of the whole set goes, and all objects shift
    // by the same distance. With the origin at 0 and the set's left at 10240, an x of 25 gives
    // 25600 - 10240 = 15360.
    const int32_t dh = h + UnitsOf(Real(p, 2)) - all.left, dv = v - UnitsOf(Real(p, 3)) - all.top;
    if (dh == 0 && dv == 0) return 0;
    if (!MoveKeepsOnPage(d, dh, dv, list)) return kChartOffPage;
    MoveObjects(d, dh, dv, list);
    *changed = kRedrawPositions;
    return 0;
  });
}

int16_t SizeObjectsCommand(ChartDocument* d, intptr_t*, void** p) {
  return ArrangeListedObjects(d, Long(p, 1), [&](Handle list, uint32_t* changed) -> int16_t {
    // A negative width or height means that side stays as it is: its flag is 0 and its length is
    // passed as -1.
    const double width = Real(p, 2), height = Real(p, 3);
    *changed = ResizeSelectionTo(d, true, int16_t(width < 0 ? 0 : 1), int16_t(height < 0 ? 0 : 1),
                                 width < 0 ? -1 : UnitsOf(width), height < 0 ? -1 : UnitsOf(height), list);
    return 0;
  });
}

// Where an object's reference point lies for the alignment modes.
int32_t AlignPoint(int16_t mode, int32_t low, int32_t high) {
  // For 1000 and 3000 the modes 1, 2 and 3 give 1000, 2000 and 3000. The order of the two
  // arguments does not matter to the formula, so top and bottom can be passed with the larger one
  // first.
  return mode == 1 ? low : mode == 2 ? low + (high - low) / 2 : high;
}

int16_t AlignObjectsCommand(ChartDocument* d, intptr_t*, void** p) {
  int16_t horizontal = Integer(p, 2), vertical = Integer(p, 3);
  // A mode outside 1 to 3 leaves that direction alone. If both are left alone, the step changes
  // nothing.
  if (horizontal < 1 || horizontal > 3) horizontal = 0;
  if (vertical < 1 || vertical > 3) vertical = 0;
  return ArrangeListedObjects(d, Long(p, 1), [&](Handle list, uint32_t* changed) -> int16_t {
    if (horizontal == 0 && vertical == 0) return 0;
    const ObjectRect all = ListBounds(d, list);
    // Vertical modes count from the top, which has the larger y.
    const int32_t targetH = AlignPoint(horizontal, all.left, all.right);
    const int32_t targetV = AlignPoint(vertical, all.top, all.bottom);
    // The whole alignment is tested first, so a set that would leave the page is refused before
    // any object has moved.
    if (!AlignKeepsOnPage(d, horizontal, vertical, targetH, targetV, list)) return kChartOffPage;
    for (int16_t n = 1; n <= ListCount(list); ++n) {
      Handle object = ListEntry(list, n);
      const ObjectRect r = GetObjectBounds(d, object);
      // Brings the object's own reference point onto the set's. When a set spans 0 to 10240 and is
      // centred, an object from 0 to 2048 moves by 5120 - 1024 = 4096.
      const int32_t dh = horizontal == 0 ? 0 : targetH - AlignPoint(horizontal, r.left, r.right);
      const int32_t dv = vertical == 0 ? 0 : targetV - AlignPoint(vertical, r.top, r.bottom);
      if (dh == 0 && dv == 0) continue;
      MoveObject(d, dh, dv, object);
      *changed = kRedrawPositions;
    }
    return 0;
  });
}

// Command 70 on one text object (groups' members too): the whole text
// takes the parts asked for.
void RestyleText(ChartDocument* d, int16_t mode, const TextEditStyle& style, int16_t justification, Handle object) {
  if (ObjectKind(object) == kGroupKind) {
    Handle members = SlotHandle(Bytes(object) + kGroupMemberList);
    for (int16_t n = 1; n <= ListCount(members); ++n) RestyleText(d, mode, style, justification, ListEntry(members, n));
    return;
  }
  // Objects that are neither text nor group have no record and are skipped.
  TextEditRecord* te = ObjectKind(object) == kTextKind ? ObjectTextEdit(object) : nullptr;
  if (te == nullptr) return;
  // The style is applied to the selection, so the whole text is selected for the change and the
  // user's own selection is put back afterwards.
  const int16_t start = te->selStart, end = te->selEnd;
  TextEditSelect(0, te->teLength, te);
  if (mode != 0) TextEditSetStyle(mode, &style, false, te);
  if (justification != kNoValue) TextEditSetAlignment(justification, te);
  TextEditSelect(start, end, te);
  // A new font or size changes how the text lies, so it is fitted to its bounds again after the
  // change.
  FitTextToBounds(d, object);
  MarkChanged(d, object);
}

int16_t SetTextStyleCommand(ChartDocument* d, intptr_t*, void** p) {
  const int16_t font = Integer(p, 2), size = Integer(p, 3), face = Integer(p, 4), j = Integer(p, 6);
  const int32_t colour = Long(p, 5);
  // Gathers one bit for each part to change. A font below 1, a size below 4, a face outside 0 to
  // 31 or a negative colour leaves its bit out, and that part stays as it is.
  int16_t mode = 0;
  TextEditStyle style{};
  if (font >= 1) style.font = font, mode |= kTextEditFont;
  if (size >= 4) style.size = size, mode |= kTextEditSize;
  if (face >= 0 && face <= 31) style.face = uint8_t(face), mode |= kTextEditFace;
  if (colour >= 0) {
    RGBFromColourValue(chart_language::ColourOfLanguage(colour), &style.color);
    mode |= kTextEditColor;
  }
  const int16_t justification = j == 0 ? kTextEditAlignLeft : j == 1 ? kTextEditAlignCentre : j == 2 ? kTextEditAlignRight
                                                                                                  : int16_t(kNoValue);
  if (mode == 0 && justification == kNoValue) return kChartNothingChanges;
  const int32_t reference = Long(p, 1);
  if (reference == -3) {
    if (d->editingText == nullptr) return kChartNoTextObject;
    // While a text is being edited, the changes go through the calls that work on the edit in
    // progress, one for each part asked for.
    if (mode & kTextEditFont) (void)SetTextFont(d, font);
    if (mode & kTextEditSize) (void)SetTextSize(d, size);
    if (mode & kTextEditColor) (void)SetTextColour(d, chart_language::ColourOfLanguage(colour));
    if (mode & kTextEditFace) {
      // The style bits are set whole: plain first, then each bit.
      (void)SetTextStyleBits(d, 0);
      // A face of 5 has bits 0 and 2 set, so it makes two calls, with 1 and with 4.
      for (int bit = 0; bit < 5; ++bit)
        if ((face >> bit) & 1) (void)SetTextStyleBits(d, uint8_t(1 << bit));
    }
    if (justification != kNoValue) (void)SetTextJustification(d, j == 2 ? int16_t(-1) : j);
  } else if (reference == -2) {
    TextStyle s = DefaultTextStyleOf(d);
    if (mode & kTextEditFont) s.font = font;
    if (mode & kTextEditSize) s.size = size;
    if (mode & kTextEditFace) s.face = face;
    if (mode & kTextEditColor) s.colour = chart_language::ColourOfLanguage(colour);
    SetDefaultTextStyleOf(d, s);
    // The language's 2 for right is stored as -1, the form that LanguageJustification and
    // NewTextCommand read.
    if (justification != kNoValue) DefaultJustification(d) = int8_t(j == 2 ? -1 : j);
  } else {
    ReferencedList set;
    if (const int16_t error = ResolveObjectSet(d, true, reference, &set.isNew, &set.list)) return error;
    // Saved before RestyleText alters the objects, so undo has the earlier styles to return to.
    SaveListAttributesForUndo(d, kAttributeText, 1, set.list);
    for (int16_t n = 1; n <= ListCount(set.list); ++n) RestyleText(d, mode, style, justification, ListEntry(set.list, n));
    MarkChartModified(d);
  }
  d->menusDirty = 1;
  return 0;
}


// Command 63: a copy of the picture without its 6 trailing bytes, its
// frame's top-left at (x, y), one frame unit counting a point.
int16_t NewPictureCommand(ChartDocument* d, intptr_t* result, void** p) {
  Answer(result, kNoValue);
  const auto* given = static_cast<const Handle*>(p[1]);
  // A missing parameter or a null handle counts as size 0 and so fails the test below.
  const int32_t size = given == nullptr || *given == nullptr ? 0 : HandleByteSize(*given);
  Rect frame{};
  // The size is tested first, so the frame is not read from a null or very short handle.
  if (size < kSmallestPictureBytes || !PictureFrameRect(reinterpret_cast<PicHandle>(*given), &frame))
    return kChartShortPicture;
  int32_t h = 0, v = 0;
  PlaceOrigin(d, &h, &v);
  const int32_t left = h + UnitsOf(Real(p, 2)), top = v - UnitsOf(Real(p, 3));
  // Lists top, left, bottom and right. Frame rows count downwards, so the height is subtracted
  // from the top; a frame 100 units wide becomes 102400 document units.
  const DocRect bounds{top, left, top - (frame.bottom - frame.top) * 1024, left + (frame.right - frame.left) * 1024};
  // The size test above leaves at least 17 - 6 = 11 bytes for the copy, so the length cannot drop
  // below zero.
  Handle copy = NewChartHandle(size - kPictureTrailerBytes);
  if (copy == nullptr) return ChartMemoryError();
  std::memcpy(*copy, **given, size_t(size - kPictureTrailerBytes));
  Handle object = nullptr;
  if (const int16_t error = NewPictureObject(d, copy, &bounds, &object)) return error;  // the copy went with it
  return AddNewShape(d, &object, result);
}

}  // namespace object_commands

// An unknown number gives a null handler, so the caller tests the result before calling it.
ChartCommandHandler ChartObjectCommandHandler(int16_t command) {
  using namespace object_commands;
  switch (command) {
    case 58: return NewTextCommand;
    case 59: return NewLineCommand;
    case 60: return NewRectangleCommand;
    case 61: return NewOvalCommand;
    case 62: return NewPolygonCommand;
    case 63: return NewPictureCommand;
    case 64: return ObjectIdCommand;
    case 65: return ObjectTypeCommand;
    case 66: return UserValueCommand;
    case 67: return SetUserValueCommand;
    case 68: return ObjectBoundsCommand;
    case 69: return TextStyleCommand;
    case 70: return SetTextStyleCommand;
    case 71: return LineStyleCommand;
    case 72: return SetLineStyleCommand;
    case 73: return FillStyleCommand;
    case 74: return SetFillStyleCommand;
    case 75: return SelectObjectsCommand;
    case 76: return MoveObjectsCommand;
    case 77: return SizeObjectsCommand;
    case 88: return CountObjectsCommand;
    case 99: return AlignObjectsCommand;
    case 118: return SetLineStylesCommand;
    case 119: return SetFillStylesCommand;
    default: return nullptr;
  }
}
