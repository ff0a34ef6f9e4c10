// The form page writers' shared view of form objects: which objects appear
// on a web page and with what rectangle, their alignment, the horizontal
// rule of a line object, the bounds of a page's objects, the reading order,
// and the split of a form into the cells of a page table (WebLayout).
//
// Contract:
// - Objects are the form model's records (forms/model/form_object.h) in
//   chains linked by their `next` field; a list is named by its first
//   object (a Handle* where the order changes). The subtype of an active
//   object is its display type, its action the object's action byte.
// - Visibility reads the current web process: its FormPageMode and whether
//   the request is sessionless.
// - DuplicateFormObject and SplitFormForWeb make copies the caller owns;
//   DisposeWebLayout frees a layout with every copy in it.
// - A WebLayout handle: a 16-bit count, then per entry the first and last
//   object handle (64-bit each). Entry 0 the loose objects, 1 the lower
//   area, 2 and up the cells; a cell's first object is its frame.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

struct FormWindow;

// What the object writers and the page writers share while a page of the
// session's form is written: the form shown, the session process (index),
// and the evaluation flags of the page run.
struct FormPageContext {
  FormWindow* form;     // null: no form shown
  int32_t session;      // the session process index; the current process below 1
  uint8_t evaluating;   // set while an object's value is produced
  uint8_t noEvaluation; // values are taken as they are, never produced
};

// While it lives, the session process's context is current (nothing for an
// index below 1 or a process that is not live); the previous one comes back
// at its end.
class FormPageSessionScope {
 public:
  explicit FormPageSessionScope(int32_t session);
  ~FormPageSessionScope();
  FormPageSessionScope(const FormPageSessionScope&) = delete;
  FormPageSessionScope& operator=(const FormPageSessionScope&) = delete;

 private:
  struct ProcessContext* previous_;
  bool switched_;
};

// Kinds and subtypes these helpers test.
constexpr uint8_t kWebSubtypeTabControl = 16;
constexpr uint8_t kWebSubtypeButton = 2;
constexpr int16_t kBackgroundPictureFormat = 2;

// The identifier of an object on its page as written into the HTML and read
// back from a post: its 1-based position in the page's chain (0 when it is
// not there). Addresses are never written into pages.
int32_t WebObjectId(Handle object, Handle pageObjects);
// The object of that identifier, or null.
Handle WebObjectById(int32_t id, Handle pageObjects);

// The form's option byte that keeps the browser-dependent extras (absolute
// positions, frames, field checks) off its pages; 0 allows them.
uint8_t FormWebOptions(const FormWindow* form);

// The first picture (kind 10 or 21) at 0, 0 with picture format 2.
bool IsBackgroundPicture(Handle object);
Handle FindBackgroundPicture(Handle objects);

bool IsWebVisibleObject(Handle object);
bool ObjectHasValue(FormPageContext* context, Handle object);
Handle FindButtonOverRect(Handle pictureObject, Handle objects);
void ObjectDisplayFormat(FormPageContext* context, Handle object, StringPtr format);
bool AllObjectsPlain(FormPageContext* context, Handle objects);
void ObjectListBounds(Handle objects, Rect* bounds, int16_t* count, int16_t* minimumWidth,
                      int16_t* minimumHeight);
void ObjectRectForHtml(Handle object, Rect* rect);

// " Align="top"", "middle" or "bottom"; nothing when the reference ends
// above the object and no visible object follows it.
int16_t WriteAlignAttribute(MemStream* stream, const Rect& reference, Handle object);
// "<HR>" CR LF for an object less than 5 pixels high; always true.
bool WriteHorizontalRule(MemStream* stream, Handle object);

// The row spans of a table grid page: a doubly linked list, owned by its
// first entry's holder.
struct RowSpan {
  RowSpan* previous;
  RowSpan* next;
  int16_t firstRow;
  int16_t lastRow;
  int16_t firstColumn;
  int16_t lastColumn;
};
// Frees the spans whose last row is below `limit`.
void RemoveEntriesBelow(int16_t limit, RowSpan** list);
void DisposeRowSpans(RowSpan** list);

void SortObjectsByPosition(Handle* list);
Handle DuplicateFormObject(Handle object);

// The form's four band positions in their stored order: header above p2,
// body band p2 to p3, lower area p4 to p1.
struct WebFormBands {
  int16_t p1;
  int16_t p2;
  int16_t p3;
  int16_t p4;
};
// The bands of a table's form from the table's form list (header, detail,
// footer markers); false when the form is not listed.
bool WebFormBandsOf(int16_t table, int16_t form, WebFormBands* bands);

constexpr int16_t kLayoutLooseEntry = 0;
constexpr int16_t kLayoutLowerEntry = 1;
constexpr int16_t kLayoutFirstCell = 2;
// The body layout; the header layout through `header`. Null (and *header
// null) when memory fails.
Handle SplitFormForWeb(Handle objects, const WebFormBands& form, Handle* header);
int16_t WebLayoutCount(Handle layout);
// The first object of an entry (its chain runs through `next`); null for an
// empty entry or one outside the layout.
Handle WebLayoutEntry(Handle layout, int16_t entry);
void DisposeWebLayout(Handle layout);
// The name of the button that a form without one receives.
constexpr const char* kDoneButtonName = "zzzdone";
