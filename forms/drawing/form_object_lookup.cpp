/*
 * Walks the handle-linked object chains of a form to find an object, measure how far a list
 * reaches or pick the objects of one page, and works out the range and label room of indicators.
 * The searches go through FindInList, which accepts either a plain chain or a form header whose
 * page table heads several chains; HeldPageCount tells the two apart. A block's size is checked
 * before its head is read, so a block that is too short ends a walk. FormPageObjects is the one
 * function here that changes the form: it rewrites the link of page 0's last object.
 */
#include "forms/drawing/form_object_lookup.h"

#include <algorithm>
#include <cstring>

#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/model/form_object.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/real_text.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"

namespace {

bool Readable(Handle object, int32_t size) { return object && *object && HandleByteSize(object) >= size; }

// Gives 0 for a block too short to hold a head, so HeldPageCount takes such a block for a plain
// list.
uint8_t KindOf(Handle object) {
  return Readable(object, int32_t(sizeof(FormObjectHead))) ? ObjectHead(object)->kind : 0;
}

Handle NextOf(Handle object) { return HandleFromBits(ObjectHead(object)->next); }

// A block too short for an object's head ends a chain: its link cannot be
// read.
bool HasHead(Handle object) { return Readable(object, int32_t(sizeof(FormObjectHead))); }

// A name of at most 31 characters, whatever its length byte says.
void CopyName(const uint8_t* stored, uint8_t name[32]) {
  std::memcpy(name, stored, 32);
  name[0] = std::min<uint8_t>(name[0], 31);
}

// The pages a header's block really holds: a count larger than the block
// names page entries that are not there.
int16_t HeldPageCount(Handle header) {
  // -1 tells the callers to treat the handle as a plain chain; 0 is a header that holds page 0
  // alone.
  if (KindOf(header) != kObjFormHeader || HandleByteSize(header) < FormHeaderSize(0)) return -1;
  // A stored count of 5 in a block with room for 3 pages gives 3, so page entries are read only
  // inside the block.
  int16_t count = ObjectAs<FormHeader>(header)->pageCount;
  if (count < 0) count = 0;
  while (count > 0 && HandleByteSize(header) < FormHeaderSize(count)) --count;
  return count;
}

// The first object of a chain (or of the pages of a header, in page order)
// that the test accepts.
template <typename Test>
Handle FindInList(Handle list, Test test) {
  auto walk = [&](Handle first) -> Handle {
    for (Handle o = first; HasHead(o); o = NextOf(o))
      if (test(o)) return o;
    return nullptr;
  };
  const int16_t pages = HeldPageCount(list);
  if (pages < 0) return walk(list);
  for (int16_t page = 0; page <= pages; ++page) {
    // Page 0's chain may be linked on to the page shown: stop at its end.
    const FormPageEntry entry = ObjectAs<FormHeader>(list)->pages[page];
    Handle last = HandleFromBits(entry.last);
    for (Handle o = HandleFromBits(entry.first); HasHead(o); o = NextOf(o)) {
      if (test(o)) return o;
      // Checked after the test, so the page's last object is searched too. A null last lets the
      // walk run to the end of the chain.
      if (o == last) break;
    }
  }
  return nullptr;
}

template <typename Edge>
int16_t LargestEdge(Handle list, Edge edge) {
  int16_t largest = 1;
  for (Handle o = list; HasHead(o); o = NextOf(o)) {
    // The header's own rectangle is not an object's extent, but the walk still goes on through its
    // link.
    if (ObjectHead(o)->kind == kObjFormHeader) continue;
    largest = std::max(largest, edge(ObjectHead(o)->kind, ObjectHead(o)->rect));
  }
  return largest;
}

// The next field of a format text at `at`, up to the separator; false when
// the text is used up (the field is then empty).
bool NextField(ConstStringPtr text, int32_t* at, uint8_t separator, Str255 field) {
  field[0] = 0;
  const int32_t length = text ? text[0] : 0;
  if (*at > length) return false;
  int32_t end = *at;
  while (end <= length && text[end] != separator) ++end;
  field[0] = uint8_t(end - *at);
  if (field[0]) std::memcpy(field + 1, text + *at, field[0]);
  *at = end + 1;
  return true;
}

double FieldReal(ConstStringPtr field) {
  if (field[0] == 0) return kIndicatorDefaultReal;
  double value = 0;
  TextToReal(field, &value, 0);
  return value;
}

}  // namespace

Handle FormPageObjects(Handle list, int16_t page) {
  const int16_t pages = HeldPageCount(list);
  if (pages < 0) return list;
  FormHeader* header = ObjectAs<FormHeader>(list);
  Handle first = HandleFromBits(header->pages[0].first);
  Handle last = HandleFromBits(header->pages[0].last);
  // Page 0 and pages outside the table leave this null, and the link written below then ends page
  // 0's chain at its last object.
  Handle own = page >= 1 && page <= pages ? HandleFromBits(header->pages[page].first) : nullptr;
  // The link is changed in the form itself: a chain obtained for page 2 leads into page 3's
  // objects once page 3 has been asked for.
  if (HasHead(last)) ObjectHead(last)->next = BitsFromHandle(own);
  return first ? first : own;
}

int16_t GetFormObjectsRight(Handle list) {
  return LargestEdge(list, [](uint8_t kind, const Rect& r) {
    // A line may be stored with its ends swapped: left 80 and right 20 count as 80.
    return kind == kObjLine ? std::max(r.left, r.right) : r.right;
  });
}

int16_t GetFormObjectsBottom(Handle list) {
  return LargestEdge(list, [](uint8_t kind, const Rect& r) {
    return kind == kObjLine ? std::max(r.top, r.bottom) : r.bottom;
  });
}

Handle FindFormObjectByName(Handle list, ConstStringPtr name) {
  if (!name) return nullptr;
  return FindInList(list, [&](Handle o) {
    uint8_t stored[32];
    // The comparison gets a copy whose length byte is held to 31, so it cannot run past the 32
    // stored bytes.
    CopyName(ObjectHead(o)->name, stored);
    return NameCompare(stored, name) == 0;
  });
}

Handle FindActiveObjectByVariable(Handle list, ConstStringPtr name) {
  if (!name) return nullptr;
  return FindInList(list, [&](Handle o) {
    // Kind and block size are both checked before the variable name is read, since other kinds lay
    // out the bytes after the head differently.
    if (ObjectHead(o)->kind != kObjVariable || !Readable(o, int32_t(sizeof(VariableObject)))) return false;
    uint8_t variable[32];
    CopyName(ObjectAs<VariableObject>(o)->variableName, variable);
    return NameCompare(variable, name) == 0;
  });
}

Handle FindPluginAreaByKey(Handle list, int32_t key) {
  if (key == 0) return nullptr;
  return FindInList(list, [&](Handle o) { return PluginAreaKind(o) != 0 && PluginAreaPrivateData(o) == key; });
}

void GetObjectRect(Handle object, Rect* rect) {
  if (!rect) return;
  *rect = Readable(object, int32_t(sizeof(FormObjectHead))) ? ObjectHead(object)->rect : Rect{0, 0, 0, 0};
}

bool ObjectTouchesRect(const Rect& bounds, const Rect& rect, uint8_t kind) {
  if (kind == kObjLine) {
    Rect ends{std::min(rect.top, rect.bottom), std::min(rect.left, rect.right), std::max(rect.top, rect.bottom),
              std::max(rect.left, rect.right)};
    // A vertical line with both ends at 10 becomes 10 to 11. Without this it would have no width,
    // and the strict comparisons would miss it when the bounds begin at 10.
    if (ends.left == ends.right) ++ends.right;
    if (ends.top == ends.bottom) ++ends.bottom;
    return ends.left < bounds.right && bounds.left < ends.right && ends.top < bounds.bottom &&
           bounds.top < ends.bottom && bounds.left < bounds.right && bounds.top < bounds.bottom;
  }
  // Touching edges count here: bounds ending at 10 meet a rectangle starting at 10, whereas a line
  // starting there would not.
  return bounds.left <= rect.right && rect.left <= bounds.right && bounds.top <= rect.bottom &&
         rect.top <= bounds.bottom && rect.left < rect.right && rect.top < rect.bottom;
}

void ParseIndicatorRange(ConstStringPtr format, double* minimum, double* maximum, double* step, double* fourth,
                         int32_t* integer, StringPtr rest) {
  const uint8_t separator = FormatParameterSeparator();
  // Positions start at 1, after the length byte. With ";" as separator, "0;100;5" moves from 1 to
  // 3, 7 and 9, giving 0, 100 and 5; position 9 is past the length of 7, so the fourth real and
  // all later fields come out empty.
  int32_t at = 1;
  Str255 field;
  double* reals[4] = {minimum, maximum, step, fourth};
  for (double* real : reals) {
    NextField(format, &at, separator, field);
    if (real) *real = FieldReal(field);
  }
  if (!integer && !rest) return;
  NextField(format, &at, separator, field);
  if (integer) *integer = field[0] ? PStrToLong(field) : 0;
  if (rest) {
    // The rest begins after the separator that closed the integer field and keeps any further
    // separators as they are.
    const int32_t length = format ? format[0] : 0;
    const int32_t count = at <= length ? length - at + 1 : 0;
    rest[0] = uint8_t(count);
    if (count) std::memcpy(rest + 1, format + at, size_t(count));
  }
}

void LayoutIndicatorLabels(Rect* rect, uint16_t flags, ConstStringPtr labels) {
  // kLabelsBefore only chooses the side; alone it reserves no room.
  if (!rect || !(flags & (kLabelsShown | kLabelsTicks))) return;
  static const uint8_t kWidest[] = {5, '9', '9', '9', '9', '9'};
  ConstStringPtr measured = labels && labels[0] ? labels : kWidest;
  const int32_t width = MeasureTextRun(measured + 1, 0, measured[0]);
  FontInfo info{};
  GetFontMetrics(&info);
  const int32_t line = info.ascent + info.descent + info.leading;
  const bool before = (flags & kLabelsBefore) != 0;
  Rect r = *rect;
  // The direction is decided before anything is trimmed; a square counts as vertical.
  if (r.bottom - r.top < r.right - r.left) {
    if (before) r.top = int16_t(r.top + line + 5);
    else r.bottom = int16_t(r.bottom - (line + 5));
    // Half a label's width is kept free at both ends. With a width of 30 and a line height of 12,
    // the rectangle loses 20 at the left, 20 at the right and 17 above or below.
    r.left = int16_t(r.left + width / 2 + 5);
    r.right = int16_t(r.right - (width / 2 + 5));
  } else {
    if (before) r.left = int16_t(r.left + width + 5);
    else r.right = int16_t(r.right - (width + 5));
    r.top = int16_t(r.top + info.ascent + info.leading);
    r.bottom = int16_t(r.bottom - info.descent);
  }
  *rect = r;
}
