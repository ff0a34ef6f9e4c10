/*
 * Decides which form objects a web page shows, measures and orders them, and splits a form into
 * layouts of copied objects. The predicates, measuring functions and list walks work on the form's
 * own linked objects, while SplitFormForWeb duplicates what it places and so leaves the source
 * list as it was. A layout is one handle holding a count and pairs of chain ends: the loose and
 * lower entries come first, then cells whose chain starts with a rectangle serving as frame. The
 * split depends on its order: frames are made, cut at vertical lines and ordered before any object
 * is placed, because placing uses the final frames. Visibility depends on state shared by the
 * running process, its web fields and its current form, so the right process must be current when
 * these functions are called.
 */
#include "web/formpages/object_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "web/formpages/field_checks.h"
#include "web/server/web_connection.h"

namespace {

// Subtypes of active objects placed or tested here.
constexpr uint8_t kLayoutPictureButtons[] = {7, 8, 18, 22};
// Active objects that count as a way to leave the form: one of these in the lower entry keeps
// SplitFormForWeb from adding its own done button.
constexpr uint8_t kLayoutButtonSubtypes[] = {2, 7, 8, 18, 28};
// Applies within a session; a sessionless request shows subtype 1 alone.
constexpr uint8_t kLayoutVisibleSubtypes[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 16, 18, 21, 25, 26, 28};
// Half-width of a band that is meant to span the form from side to side; it still fits the 16-bit
// fields of a Rect.
constexpr int16_t kLayoutWide = 30000;

// Takes the array by reference so that its length comes from the type and a list can grow without
// a separate count.
template <size_t N>
bool LayoutIn(const uint8_t (&list)[N], uint8_t value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Guards the casts to the larger record types: the kind byte alone does not prove that the handle
// holds a whole record of that kind.
bool LayoutSized(Handle h, size_t size) { return h && *h && HandleByteSize(h) >= int32_t(size); }

Handle LayoutNext(Handle h) { return HandleFromBits(ObjectHead(h)->next); }

// Reads the head without a test, so the handle must be non-null and loaded. True here is what
// makes LayoutSubtype valid to call.
bool LayoutIsActive(Handle h) { return ObjectHead(h)->kind == kObjVariable && LayoutSized(h, sizeof(VariableObject)); }

uint8_t LayoutSubtype(Handle h) { return ObjectAs<VariableObject>(h)->displayType; }

// The comparisons are strict, so rectangles that merely share an edge do not meet: columns 0 to 10
// and 10 to 20 are apart. Objects beside a cell border therefore do not fall into both cells.
bool LayoutRectsMeet(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The current form of the running process as the forms run time shows it.
const FormWindow* LayoutCurrentForm() {
  const FormRunState* state = CurrentFormRunState();
  return state ? state->currentFormWindow : nullptr;
}

bool LayoutSessionless(const WebConnectionFields* f) { return f && f->request.Sessionless != 0; }

// Whether the forms run time can produce the object's value: a field of an
// existing table field, an active object whose variable is defined.
bool LayoutValueCheck(FormPageContext* context, Handle object) {
  // Objects that are neither fields nor active objects have nothing to look up and pass at the
  // end; so does a field whose record is too short.
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjField && LayoutSized(object, sizeof(FieldObject))) {
    const auto* f = ObjectAs<FieldObject>(object);
    int16_t table = f->tableNumber;
    // Table number 0 in a field object stands for the table of the form itself.
    if (table == 0 && context->form) table = context->form->tableNumber;
    Handle descriptor = TableDescriptorOf(table);
    return descriptor && f->fieldNumber >= 1 && f->fieldNumber <= DescriptorFieldCount(descriptor);
  }
  if (LayoutIsActive(object)) {
    TaggedValue value;
    // The variable must be looked up in the process of the page's session; the scope switches
    // there and goes back on return.
    FormPageSessionScope session(context->session);
    GetObjectVariable(object, &value);  // shares the variable's handles
    return value.tag != kTagUndefined;
  }
  return true;
}

// Stops at the first stream error and passes it on, so an attribute may be left partly written
// when the result is not 0.
int16_t LayoutAlignWord(MemStream* stream, const char* word) {
  OSErr e = MemStreamWriteCString(stream, " Align=\"");
  if (e == 0) e = MemStreamWriteCString(stream, word);
  if (e == 0) e = MemStreamWriteCString(stream, "\"");
  return int16_t(e);
}

// A layout: a 16-bit count, then 16-byte entries of first and last handle.
constexpr int32_t kLayoutEntryBytes = 16;
// The two-byte head puts the 64-bit words at unaligned addresses, which is why they are read and
// written through memcpy.
constexpr int32_t kLayoutHeadBytes = 2;

// Starts with two entries, loose and lower, whose words are both zero and so mean empty chains: 2
// + 2 * 16 = 34 bytes.
Handle LayoutNew() {
  Handle h = AllocZeroedHandle(kLayoutHeadBytes + 2 * kLayoutEntryBytes);
  if (h) {
    const int16_t count = 2;
    std::memcpy(*h, &count, 2);
  }
  return h;
}

// `at` is 0 for the first handle of the chain and 8 for the last. The first word of entry 2 is at
// byte 2 + 2 * 16 = 34, its last word at byte 42. Nothing is checked here, so the entry must lie
// below the layout's count.
uint64_t LayoutWord(Handle layout, int16_t entry, int32_t at) {
  uint64_t v = 0;
  std::memcpy(&v, *layout + kLayoutHeadBytes + kLayoutEntryBytes * entry + at, 8);
  return v;
}
void LayoutSetWord(Handle layout, int16_t entry, int32_t at, uint64_t v) {
  std::memcpy(*layout + kLayoutHeadBytes + kLayoutEntryBytes * entry + at, &v, 8);
}

// A new entry with `first` as its only object; false when the layout
// cannot grow (the object is then freed).
bool LayoutAddEntry(Handle layout, Handle first) {
  // Takes ownership of `first` whether it succeeds or not. `first` must stand alone, with no next
  // object, since it is stored as both ends of the chain.
  const int16_t count = WebLayoutCount(layout);
  ResizeHandle(layout, kLayoutHeadBytes + kLayoutEntryBytes * (count + 1));
  if (LastMemoryError() != 0 || HandleByteSize(layout) < kLayoutHeadBytes + kLayoutEntryBytes * (count + 1)) {
    // Freeing the chain of a layout that ran out of memory, which is answered.
    (void)DisposeObjectChain(first, false);
    return false;
  }
  // The count is raised after the block has grown, because WebLayoutCount cuts a count that the
  // block has no room for.
  const int16_t grown = int16_t(count + 1);
  std::memcpy(*layout, &grown, 2);
  LayoutSetWord(layout, count, 0, BitsFromHandle(first));
  LayoutSetWord(layout, count, 8, BitsFromHandle(first));
  return true;
}

// Takes over the object and cuts its old link first, so a copy never drags other objects along.
// The stored last handle makes appending independent of the chain's length.
void LayoutAppend(Handle layout, int16_t entry, Handle object) {
  ObjectHead(object)->next = 0;
  Handle last = HandleFromBits(LayoutWord(layout, entry, 8));
  if (last) ObjectHead(last)->next = BitsFromHandle(object);
  else LayoutSetWord(layout, entry, 0, BitsFromHandle(object));
  LayoutSetWord(layout, entry, 8, BitsFromHandle(object));
}

// The reference points into the frame object's own record, so assigning to it moves or resizes the
// cell. The cell must exist, as a null entry is not tested.
Rect& LayoutFrame(Handle layout, int16_t cell) { return ObjectHead(WebLayoutEntry(layout, cell))->rect; }

// A copy of the object with its rectangle moved by (dh, dv); null when
// memory fails.
Handle LayoutShiftedCopy(Handle object, int16_t dh, int16_t dv) {
  // The shift is applied to a duplicate, since the source object stays in the form's list with its
  // form coordinates.
  Handle copy = DuplicateFormObject(object);
  if (!copy) return nullptr;
  Rect& r = ObjectHead(copy)->rect;
  r.top = int16_t(r.top + dv), r.bottom = int16_t(r.bottom + dv);
  r.left = int16_t(r.left + dh), r.right = int16_t(r.right + dh);
  return copy;
}

// The first cell of the layout whose frame meets the rectangle (and whose
// band holds its top when a band is given); 0 when none.
int16_t LayoutCellFor(Handle layout, const Rect& r, const WebFormBands* band) {
  // Cells are tried in layout order, which after LayoutOrderCells is by left edge: an object that
  // spans two cells goes to the left one. Returning 0 for none works because the cells start at
  // kLayoutFirstCell.
  for (int16_t cell = kLayoutFirstCell; cell < WebLayoutCount(layout); ++cell) {
    if (!LayoutRectsMeet(LayoutFrame(layout, cell), r)) continue;
    // Both ends of the band are included, so an object whose top lies exactly on p3 can still go
    // into a cell.
    if (band && (r.top < band->p2 || r.top > band->p3)) continue;
    return cell;
  }
  return 0;
}

// Splits each cell that the vertical position x crosses into a left part, which stays in place,
// and a right part appended as a new cell. A cell from 100 to 300 cut at 200 becomes 100 to 200
// and 200 to 300. The count is taken before the loop, so the new pieces are not visited in the
// same call; a later line can cut them again.
void LayoutCutCells(Handle layout, int16_t x) {
  const int16_t count = WebLayoutCount(layout);
  for (int16_t cell = kLayoutFirstCell; cell < count; ++cell) {
    const Rect frame = LayoutFrame(layout, cell);
    // A line within 3 units of an edge is taken as the cell's own border and cuts nothing: a cell
    // from 100 to 300 is cut from 104 to 296.
    if (!(frame.left + 3 < x && x < frame.right - 3)) continue;
    Handle piece = DuplicateFormObject(WebLayoutEntry(layout, cell));
    if (!piece) continue;
    ObjectHead(piece)->rect = Rect{frame.top, x, frame.bottom, frame.right};
    LayoutFrame(layout, cell).right = x;
    LayoutAddEntry(layout, piece);
  }
}

// The cells in the order of their left edges; equal edges keep their order.
void LayoutOrderCells(Handle layout) {
  // Moves the rectangles between the frame objects and leaves the chains where they are. That is
  // valid only while each cell holds nothing but its frame; run after placing, it would put
  // objects under the wrong frame.
  const int16_t count = WebLayoutCount(layout);
  std::vector<Rect> frames;
  for (int16_t cell = kLayoutFirstCell; cell < count; ++cell) frames.push_back(LayoutFrame(layout, cell));
  std::stable_sort(frames.begin(), frames.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
  for (int16_t cell = kLayoutFirstCell; cell < count; ++cell) LayoutFrame(layout, cell) = frames[size_t(cell - kLayoutFirstCell)];
}

// Sorting relinks the chains, so the stored first and last handles are no longer right afterwards;
// both are set again here.
void LayoutSortLists(Handle layout) {
  for (int16_t entry = 0; entry < WebLayoutCount(layout); ++entry) {
    Handle first = WebLayoutEntry(layout, entry);
    if (!first) continue;
    // A cell's frame stays first; the objects after it are ordered.
    if (entry >= kLayoutFirstCell) {
      // The frame is taken off before sorting because its position could otherwise move it behind
      // an object, and the first object of a cell is read as its frame.
      Handle rest = LayoutNext(first);
      SortObjectsByPosition(&rest);
      ObjectHead(first)->next = BitsFromHandle(rest);
    } else {
      SortObjectsByPosition(&first);
      LayoutSetWord(layout, entry, 0, BitsFromHandle(first));
    }
    Handle last = WebLayoutEntry(layout, entry);
    while (LayoutNext(last)) last = LayoutNext(last);
    LayoutSetWord(layout, entry, 8, BitsFromHandle(last));
  }
}

// Builds the button that SplitFormForWeb adds to the lower entry when no other button was placed
// there. Returns null when the object cannot be made.
Handle LayoutDoneButton() {
  Str255 title;
  GetIndexedString(title, kWebButtonTitlesList, 4);
  Handle button = NewVariableObject(title);
  if (!button) return nullptr;
  auto* v = ObjectAs<VariableObject>(button);
  v->head.rect = Rect{5, 5, 50, 50};
  v->displayType = kWebSubtypeButton;
  v->enterable = v->modifiable = 1;
  v->minusOne = -1;
  // The variable name is a Pascal string: a length byte, then the characters without a terminator.
  const size_t length = std::strlen(kDoneButtonName);
  v->variableName[0] = uint8_t(length);
  std::memcpy(v->variableName + 1, kDoneButtonName, length);
  return button;
}

}  // namespace

// A session outside 1 to 32767, one without a context, or the current one leaves the process as it
// is. The range test comes first because the cast to 16 bits could turn a larger number into
// another process's.
FormPageSessionScope::FormPageSessionScope(int32_t session) : previous_(CurrentProcessContext), switched_(false) {
  if (session < 1 || session > 32767) return;
  ProcessContext* context = ContextOfProcess(int16_t(session));
  if (!context || context == CurrentProcessContext) return;
  SwitchProcessContext(context);
  switched_ = true;
}

FormPageSessionScope::~FormPageSessionScope() {
  // Goes back only if the constructor switched. Nested scopes work because each one remembers the
  // context it found.
  if (switched_) SwitchProcessContext(previous_);
}

// The id is the object's position in the chain counted from 1, with 0 for an object not in it. Ids
// hold only as long as the chain keeps its order and members; WebObjectById must be given the same
// list to get the same object back.
int32_t WebObjectId(Handle object, Handle pageObjects) {
  int32_t id = 1;
  for (Handle h = pageObjects; h; h = LayoutNext(h), ++id) {
    if (h == object) return id;
  }
  return 0;
}

Handle WebObjectById(int32_t id, Handle pageObjects) {
  if (id < 1) return nullptr;
  Handle h = pageObjects;
  // Walks off the end for an id beyond the list and then returns null.
  for (int32_t n = 1; h && n < id; ++n) h = LayoutNext(h);
  return h;
}

// A missing form or short header gives 0, the same as no options set.
uint8_t FormWebOptions(const FormWindow* form) {
  if (!form || !LayoutSized(form->formHeader, sizeof(FormHeader))) return 0;
  return ObjectAs<FormHeader>(form->formHeader)->kept1;
}

bool IsBackgroundPicture(Handle object) {
  if (!object || !*object) return false;
  const uint8_t kind = ObjectHead(object)->kind;
  if ((kind != kObjPicture && kind != kObjLibraryPicture) || !LayoutSized(object, sizeof(PictureObject))) return false;
  // All three conditions are needed: a picture with the background format that does not start at
  // the form's top left corner is an ordinary picture.
  const auto* p = ObjectAs<PictureObject>(object);
  return p->head.rect.top == 0 && p->head.rect.left == 0 && p->pictureDisplay == kBackgroundPictureFormat;
}

Handle FindBackgroundPicture(Handle objects) {
  for (Handle h = objects; h; h = LayoutNext(h)) {
    if (IsWebVisibleObject(h) && IsBackgroundPicture(h)) return h;
  }
  return nullptr;
}

// Most of the walks in this code skip what this refuses, so a kind added here also enters the
// measuring, the plain test and the split.
bool IsWebVisibleObject(Handle object) {
  if (!object || !*object) return false;
  const FormObjectHead* head = ObjectHead(object);
  if (head->runByte1) return false;
  const WebConnectionFields* f = CurrentWebFields();
  // Without web fields the request counts as having a session.
  const bool sessionless = LayoutSessionless(f);
  switch (head->kind) {
    case kObjField:
    case kObjPicture:
    case kObjGroupBox:
    case kObjLibraryPicture: return !sessionless;
    case kObjText: return true;
    case kObjRect: return f && f->FormPageMode == 3 && FormWebOptions(LayoutCurrentForm()) == 0;
    // Only lines less than 5 high, the ones WriteHorizontalRule can write, are shown. Steeper
    // lines serve SplitFormForWeb as column cuts instead.
    case kObjLine: return !sessionless && head->rect.bottom - head->rect.top < 5;
    case kObjVariable: {
      if (!LayoutIsActive(object)) return false;
      const uint8_t subtype = LayoutSubtype(object);
      return sessionless ? subtype == 1 : LayoutIn(kLayoutVisibleSubtypes, subtype);
    }
    default: return false;
  }
}

// Answers true without looking when the context forbids evaluation. The `evaluating` flag is set
// around the check and put back to its former value, not to 0, so that nested checks keep the
// outer one marked.
bool ObjectHasValue(FormPageContext* context, Handle object) {
  if (!context || !object || !*object) return false;
  if (context->noEvaluation) return true;
  const uint8_t kept = context->evaluating;
  context->evaluating = 1;
  const bool result = LayoutValueCheck(context, object);
  context->evaluating = kept;
  return result;
}

// Returns the first such button in list order. Visibility is not tested, so subtypes 7, 8 and 22,
// which are not shown themselves, are found as well.
Handle FindButtonOverRect(Handle pictureObject, Handle objects) {
  if (!pictureObject || !*pictureObject) return nullptr;
  const Rect picture = ObjectHead(pictureObject)->rect;
  for (Handle h = objects; h; h = LayoutNext(h)) {
    if (LayoutIsActive(h) && LayoutIn(kLayoutPictureButtons, LayoutSubtype(h)) &&
        LayoutRectsMeet(ObjectHead(h)->rect, picture))
      return h;
  }
  return nullptr;
}

// Copies the format as a Pascal string into the caller's buffer, which needs room for the length
// byte and up to 255 characters. An object without a complete field or variable record gives an
// empty string.
void ObjectDisplayFormat(FormPageContext*, Handle object, StringPtr format) {
  format[0] = 0;
  if (!object || !*object) return;
  const uint8_t kind = ObjectHead(object)->kind;
  const bool sized = kind == kObjField ? LayoutSized(object, sizeof(FieldObject))
                                       : kind == kObjVariable && LayoutSized(object, sizeof(VariableObject));
  if (!sized) return;
  ConstStringPtr stored = ObjectDisplayFormat(object);
  // The other overload returns a pointer into the record, so the difference is the offset of the
  // length byte. With a 200-byte record and the format at 190, room is 9, and a count of 20 is cut
  // to 9.
  const int32_t start = int32_t(stored - reinterpret_cast<const uint8_t*>(*object));
  // A format byte count that runs past the record is cut to what is there.
  const int32_t room = HandleByteSize(object) - start - 1;
  const int32_t length = std::min<int32_t>(stored[0], std::max<int32_t>(room, 0));
  format[0] = uint8_t(length);
  std::memcpy(format + 1, stored + 1, size_t(length));
}

// Plain means no Boolean field, and no active object other than subtype 0 or 1 with a defined
// value. Hidden objects do not count, and an empty list is plain.
bool AllObjectsPlain(FormPageContext* context, Handle objects) {
  for (Handle h = objects; h; h = LayoutNext(h)) {
    if (!IsWebVisibleObject(h)) continue;
    const uint8_t kind = ObjectHead(h)->kind;
    if (kind == kObjField && LayoutSized(h, sizeof(FieldObject))) {
      const auto* f = ObjectAs<FieldObject>(h);
      int16_t table = f->tableNumber;
      if (table == 0 && context && context->form) table = context->form->tableNumber;
      Handle descriptor = TableDescriptorOf(table);
      if (descriptor && f->fieldNumber >= 1 && f->fieldNumber <= DescriptorFieldCount(descriptor) &&
          FieldTypeOf(descriptor, f->fieldNumber) == kFieldBoolean)
        return false;
    } else if (LayoutIsActive(h)) {
      const uint8_t subtype = LayoutSubtype(h);
      if (subtype != 0 && subtype != 1) return false;
      // ObjectHasValue answers false for a null context, so without one an active object makes the
      // list not plain.
      if (!(context && context->noEvaluation) && !ObjectHasValue(context, h)) return false;
    }
  }
  return true;
}

void ObjectListBounds(Handle objects, Rect* bounds, int16_t* count, int16_t* minimumWidth,
                      int16_t* minimumHeight) {
  *bounds = Rect{0, 0, 0, 0};
  *count = 0;
  *minimumWidth = *minimumHeight = 0;
  // The background picture lies behind the whole page; counted in, it would stretch the bounds to
  // its own size.
  Handle background = FindBackgroundPicture(objects);
  for (Handle h = objects; h; h = LayoutNext(h)) {
    if (h == background || !IsWebVisibleObject(h)) continue;
    const Rect r = ObjectHead(h)->rect;
    const int16_t width = int16_t(r.right - r.left), height = int16_t(r.bottom - r.top);
    // The first object sets the starting values. Merging it with the zero rectangle instead would
    // pull the bounds to the origin and keep both minimums at 0.
    if (*count == 0) {
      *bounds = r;
      *minimumWidth = width, *minimumHeight = height;
    } else {
      bounds->top = std::min(bounds->top, r.top), bounds->left = std::min(bounds->left, r.left);
      bounds->bottom = std::max(bounds->bottom, r.bottom), bounds->right = std::max(bounds->right, r.right);
      *minimumWidth = std::min(*minimumWidth, width), *minimumHeight = std::min(*minimumHeight, height);
    }
    ++*count;
  }
}

// Gives the area an object takes up in the page, which can differ from its form rectangle.
void ObjectRectForHtml(Handle object, Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  if (!object || !*object) return;
  *rect = ObjectHead(object)->rect;
  const uint8_t kind = ObjectHead(object)->kind;
  // Tab controls and group boxes count with a strip of 20 at their top, so the objects inside them
  // do not overlap them: a box from 40 to 200 becomes 40 to 60.
  if ((LayoutIsActive(object) && LayoutSubtype(object) == kWebSubtypeTabControl) || kind == kObjGroupBox) {
    rect->bottom = int16_t(rect->top + 20);
  } else if (kind == kObjRect) {
    // A rectangle without width or height gets 1, so that it still covers some area.
    if (rect->right == rect->left) rect->right = int16_t(rect->left + 1);
    if (rect->bottom == rect->top) rect->bottom = int16_t(rect->top + 1);
  }
}

// Chooses the vertical alignment by comparing edges with a tolerance of 2. With a reference from
// 10 to 40, an object from 11 to 25 is "top", one from 20 to 39 "bottom" and one from 18 to 30
// "middle". The top edge is tested first, so an object that matches both is "top".
int16_t WriteAlignAttribute(MemStream* stream, const Rect& reference, Handle object) {
  if (!object || !*object) return 0;
  const Rect r = ObjectHead(object)->rect;
  const int16_t b = r.top, c = r.bottom, a = reference.bottom, e = reference.top;
  // The object starts below the reference, so the next visible object is used for the comparison
  // instead; with none left, no attribute is written.
  if (a < b) {
    Handle next = LayoutNext(object);
    while (next && !IsWebVisibleObject(next)) next = LayoutNext(next);
    if (!next) return 0;
    const Rect n = ObjectHead(next)->rect;
    if (std::abs(n.top - b) <= 2) return LayoutAlignWord(stream, "top");
    if (std::abs(n.bottom - c) <= 2) return LayoutAlignWord(stream, "bottom");
    return LayoutAlignWord(stream, "middle");
  }
  if (std::abs(e - b) <= 2) return LayoutAlignWord(stream, "top");
  if (std::abs(a - c) <= 2) return LayoutAlignWord(stream, "bottom");
  return LayoutAlignWord(stream, "middle");
}

bool WriteHorizontalRule(MemStream* stream, Handle object) {
  if (object && *object) {
    const Rect r = ObjectHead(object)->rect;
    if (r.bottom - r.top < 5) MemStreamWriteCString(stream, "<HR>\r\n");
  }
  return true;
}

// Unlinks and frees spans that end before row `limit`: with limit 4, a span whose last row is 3
// goes and one ending at 4 stays.
void RemoveEntriesBelow(int16_t limit, RowSpan** list) {
  RowSpan* span = *list;
  while (span) {
    // Read before the span can be deleted, as the loop goes on from it.
    RowSpan* next = span->next;
    if (span->lastRow < limit) {
      if (span->previous) span->previous->next = next;
      else *list = next;
      if (next) next->previous = span->previous;
      delete span;
    }
    span = next;
  }
}

void DisposeRowSpans(RowSpan** list) {
  while (*list) {
    RowSpan* next = (*list)->next;
    delete *list;
    *list = next;
  }
}

// Orders the chain for reading, top to bottom and left to right within a line, by exchanging
// neighbours, then relinks it and returns the new first object through `list`.
void SortObjectsByPosition(Handle* list) {
  std::vector<Handle> objects;
  for (Handle h = *list; h; h = LayoutNext(h)) objects.push_back(h);
  // The smaller and larger edge are taken so that a rectangle drawn upwards or leftwards compares
  // correctly.
  auto top = [](Handle h) { return std::min(ObjectHead(h)->rect.top, ObjectHead(h)->rect.bottom); };
  auto bottom = [](Handle h) { return std::max(ObjectHead(h)->rect.top, ObjectHead(h)->rect.bottom); };
  auto left = [](Handle h) { return std::min(ObjectHead(h)->rect.left, ObjectHead(h)->rect.right); };
  // The rule is no total order: passes are bounded so that a set of objects
  // it cannot settle still ends.
  const size_t maxPasses = objects.size() + 1;
  for (size_t pass = 0; pass < maxPasses; ++pass) {
    bool swapped = false;
    for (size_t i = 1; i < objects.size(); ++i) {
      Handle previous = objects[i - 1], h = objects[i];
      // An object moves ahead when it ends more than 1 above its neighbour's top, or when it lies
      // further left and starts at most 1 lower. With the neighbour at top 20, left 50, an object
      // at top 21, left 10 goes first; at top 22 it stays behind.
      const bool above = bottom(h) + 1 < top(previous);
      const bool sameLineLeft = top(h) - top(previous) <= 1 && left(h) < left(previous);
      if (above || sameLineLeft) {
        std::swap(objects[i - 1], objects[i]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
  // Each link is rewritten, including the last one, which must become 0 or the chain could run in
  // a circle.
  for (size_t i = 0; i < objects.size(); ++i)
    ObjectHead(objects[i])->next = i + 1 < objects.size() ? BitsFromHandle(objects[i + 1]) : 0;
  *list = objects.empty() ? nullptr : objects.front();
}

// Makes an independent copy that DisposeObjectChain can free without touching the source: the
// handles a record owns are cloned, links to run-time helpers are cleared, and the copy belongs to
// no chain. Returns null on any failure.
Handle DuplicateFormObject(Handle object) {
  if (!object || !*object) return nullptr;
  Handle copy = object;
  if (CloneHandle(&copy) != 0 || !copy || copy == object) return nullptr;
  ObjectHead(copy)->next = 0;
  bool ok = true;
  // Handle fields of the packed records are read and written through
  // memcpy: their addresses are not aligned.
  auto slot = [copy](size_t offset) {
    uint64_t bits = 0;
    std::memcpy(&bits, *copy + offset, 8);
    return bits;
  };
  auto setSlot = [copy](size_t offset, uint64_t bits) { std::memcpy(*copy + offset, &bits, 8); };
  auto owned = [&](size_t offset) {
    Handle h = HandleFromBits(slot(offset));
    // The slot is cleared before cloning, so if the clone fails the copy does not hold the
    // source's handle when it is disposed of.
    setSlot(offset, 0);
    if (!h) return;
    if (CloneHandle(&h) != 0 || !h) {
      ok = false;
      return;
    }
    setSlot(offset, BitsFromHandle(h));
  };
  switch (ObjectHead(copy)->kind) {
    case kObjField:
      if (!LayoutSized(copy, sizeof(FieldObject))) break;
      owned(offsetof(FieldObject, options));
      setSlot(offsetof(FieldObject, styleHelper), 0);
      setSlot(offsetof(FieldObject, scrollBar), 0);
      break;
    case kObjText:
    case kObjGroupBox:
      if (!LayoutSized(copy, sizeof(TextObject))) break;
      owned(offsetof(TextObject, text));
      ObjectAs<TextObject>(copy)->savedSource = 0;
      break;
    case kObjVariable:
      if (!LayoutSized(copy, sizeof(VariableObject))) break;
      owned(offsetof(VariableObject, options));
      owned(offsetof(VariableObject, defaultStyle));
      // These refer to things that belong to the source object, so the copy starts without them.
      for (size_t offset : {offsetof(VariableObject, scrollBar), offsetof(VariableObject, areaObject),
                            offsetof(VariableObject, groupLink), offsetof(VariableObject, styleHelper)})
        setSlot(offset, 0);
      break;
    case kObjPicture:
      if (LayoutSized(copy, sizeof(PictureObject))) owned(offsetof(PictureObject, picture));
      break;
    case kObjGroup:
      // The copy must not claim the members of the source group.
      if (LayoutSized(copy, sizeof(GroupObject))) setSlot(offsetof(GroupObject, members), 0);
      break;
    default:
      break;
  }
  if (!ok) {
    // Freeing a copy that failed, which is answered.
    (void)DisposeObjectChain(copy, false);
    return nullptr;
  }
  return copy;
}

// Returns false and leaves `bands` unset when the table has no such form.
bool WebFormBandsOf(int16_t table, int16_t form, WebFormBands* bands) {
  FormListEntry entry;
  if (!GetFormListEntry(TableFormList(TableDescriptorOf(table)), form, &entry)) return false;
  // The list keeps the header, detail and footer markers; the lower area
  // ends at the footer marker and starts below the detail band.
  bands->p2 = entry.markers[0];
  bands->p3 = entry.markers[1];
  bands->p4 = entry.markers[1];
  bands->p1 = entry.markers[2];
  return true;
}

// Returns the body layout and hands the header layout out through `header`; the caller owns both
// and frees them with DisposeWebLayout. When either cannot be allocated, both results are null.
// With markers at 50, 100 and 150, an object with its top at 30 belongs to the header, at 70 to
// the body cells and at 120 to the lower entry.
Handle SplitFormForWeb(Handle objects, const WebFormBands& form, Handle* header) {
  *header = nullptr;
  Handle body = LayoutNew();
  Handle top = LayoutNew();
  if (!body || !top) {
    DisposeWebLayout(body);
    DisposeWebLayout(top);
    return nullptr;
  }
  // Limits only the vertical direction, so the meeting test below asks whether a rectangle reaches
  // into the detail band.
  const Rect band{form.p2, int16_t(-kLayoutWide), form.p3, kLayoutWide};
  for (Handle h = objects; h; h = LayoutNext(h)) {
    if (ObjectHead(h)->kind != kObjRect) continue;
    const Rect r = ObjectHead(h)->rect;
    if (LayoutRectsMeet(r, band)) {
      // A rectangle across the header marker yields a frame in each layout: 20 to 80 with the
      // marker at 50 gives 50 to 80 in the body and 20 to 50 in the header.
      if (Handle frame = DuplicateFormObject(h)) {
        if (ObjectHead(frame)->rect.top < form.p2) ObjectHead(frame)->rect.top = form.p2;
        LayoutAddEntry(body, frame);
      }
    }
    if (r.top < form.p2) {
      if (Handle frame = DuplicateFormObject(h)) {
        if (ObjectHead(frame)->rect.bottom > form.p2) ObjectHead(frame)->rect.bottom = form.p2;
        LayoutAddEntry(top, frame);
      }
    }
  }
  for (Handle h = objects; h; h = LayoutNext(h)) {
    const Rect r = ObjectHead(h)->rect;
    // Lines less than 5 wide count as vertical and act as column separators in both layouts,
    // whatever their height or vertical position.
    if (ObjectHead(h)->kind != kObjLine || r.right - r.left >= 5) continue;
    LayoutCutCells(body, r.left);
    LayoutCutCells(top, r.left);
  }
  LayoutOrderCells(body);
  LayoutOrderCells(top);

  bool hasButton = false;
  bool backgroundPlaced = false;
  for (Handle h = objects; h; h = LayoutNext(h)) {
    if (!IsWebVisibleObject(h)) continue;
    const Rect r = ObjectHead(h)->rect;
    // Tested before the bands, because its top of 0 would otherwise send it to the header. Only
    // the first one is treated this way.
    if (!backgroundPlaced && IsBackgroundPicture(h)) {
      backgroundPlaced = true;
      if (Handle copy = DuplicateFormObject(h)) LayoutAppend(body, kLayoutLooseEntry, copy);
      continue;
    }
    if (r.top < form.p2) {
      // Objects in a cell get coordinates relative to the frame's corner: left 130, top 30 in a
      // frame at left 100, top 10 becomes 30 and 20. A header object that meets no cell goes to
      // the body's loose entry with its form coordinates.
      const int16_t cell = LayoutCellFor(top, r, nullptr);
      Handle copy = cell ? LayoutShiftedCopy(h, int16_t(-LayoutFrame(top, cell).left),
                                             int16_t(-LayoutFrame(top, cell).top))
                         : DuplicateFormObject(h);
      if (copy) LayoutAppend(cell ? top : body, cell ? cell : kLayoutLooseEntry, copy);
      continue;
    }
    // Cells are tried before the lower area, so an object exactly on the marker the two share goes
    // into a cell if one fits. An object that fits neither gets no copy.
    if (const int16_t cell = LayoutCellFor(body, r, &form)) {
      if (Handle copy = LayoutShiftedCopy(h, int16_t(-LayoutFrame(body, cell).left),
                                          int16_t(-LayoutFrame(body, cell).top)))
        LayoutAppend(body, cell, copy);
    } else if (form.p4 <= r.top && r.top <= form.p1) {
      if (Handle copy = LayoutShiftedCopy(h, 0, int16_t(-form.p4))) {
        LayoutAppend(body, kLayoutLowerEntry, copy);
        if (LayoutIsActive(copy) && LayoutIn(kLayoutButtonSubtypes, LayoutSubtype(copy))) hasButton = true;
      }
    }
  }
  if (!hasButton) {
    if (Handle button = LayoutDoneButton()) LayoutAppend(body, kLayoutLowerEntry, button);
  }
  // Sorting comes last, since the copies were appended in the order of the form's list.
  LayoutSortLists(body);
  LayoutSortLists(top);
  *header = top;
  return body;
}

int16_t WebLayoutCount(Handle layout) {
  // The stored count is held to what the block can contain, so loops over the layout stay inside
  // it: a 34-byte block has room for 2 entries even if the count says 5. A null layout counts 0.
  if (!layout || !*layout || HandleByteSize(layout) < kLayoutHeadBytes) return 0;
  int16_t count = 0;
  std::memcpy(&count, *layout, 2);
  const int32_t fit = (HandleByteSize(layout) - kLayoutHeadBytes) / kLayoutEntryBytes;
  return int16_t(std::clamp<int32_t>(count, 0, fit));
}

Handle WebLayoutEntry(Handle layout, int16_t entry) {
  // The range test also covers a null layout, whose count is 0. Null can thus mean either no such
  // entry or an empty one.
  if (entry < 0 || entry >= WebLayoutCount(layout)) return nullptr;
  return HandleFromBits(LayoutWord(layout, entry, 0));
}

// Frees each chain before the block that holds their handles. Null is accepted, which
// SplitFormForWeb needs when only one of its two layouts could be allocated.
void DisposeWebLayout(Handle layout) {
  if (!layout) return;
  // Freeing the layout: nothing is left to answer.
  for (int16_t entry = 0; entry < WebLayoutCount(layout); ++entry) (void)DisposeObjectChain(WebLayoutEntry(layout, entry), false);
  FreeHandle(layout);
}
