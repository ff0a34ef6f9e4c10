/*
 * Scrolls the text of fields and variables by whole lines, and passes clicks on scrollable areas
 * and hierarchical lists to their own handlers. TrackTextScrollBar gathers the object's rectangle,
 * line height and line range into a tracking record, then serves the wheel, the thumb or a held
 * part, the last through TextScrollAction and a global pointer that stands in for the missing
 * callback argument. Single lines shift the pixels and draw the gap; pages and the thumb draw the
 * whole text. The object's scrollOffset holds pixels, while the bar and context->controlValue hold
 * line numbers. If the object is being edited, its open editor is moved instead of the object
 * being drawn.
 */
#include "forms/scrolling/text_scroll.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/field_drawing.h"
#include "forms/entry/scrollable_area.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/loadvars/form_variables.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/text_edit.h"

namespace {

// The destination bottom an editor is given while its text is scrolled:
// far below any view, so that every line is laid out.
constexpr int16_t kScrolledEditorBottom = 20000;
// Pixels drawn again beyond the uncovered lines (the frame's and the
// descenders' share of the neighbouring line).
constexpr int16_t kUncoveredBandSlack = 2;

// The size is checked as well as the kind, because callers go on to read the handle as a whole
// FieldObject.
bool TextScrollIsField(Handle object) {
  return object && *object && ObjectHead(object)->kind == kObjField &&
         HandleByteSize(object) >= int32_t(sizeof(FieldObject));
}
bool TextScrollIsTextVariable(Handle object) {
  if (!IsActiveObject(object)) return false;
  const uint8_t type = ActiveData(object)->displayType;
  return type == kActiveEntered || type == kActiveShown;
}

struct TextScrollFont {
  int16_t font;
  int16_t size;
  uint8_t style;
};
// Whatever is not a field is read as an active object, so callers must have established that it is
// one of the two.
TextScrollFont TextScrollFontOf(Handle object) {
  if (TextScrollIsField(object)) {
    const FieldObject* f = ObjectAs<FieldObject>(object);
    return {f->fontNumber, f->fontSize, f->textStyle};
  }
  const VariableObject* v = ActiveData(object);
  return {v->fontNumber, v->fontSize, v->textStyle};
}

// The port's text state, set to a font for a measure and put back after.
class TextScrollPortFont {
 public:
  // The old font is saved before the new one is set. With no current port there is nothing to save
  // or to put back.
  explicit TextScrollPortFont(const TextScrollFont& f) : port_(CurrentPort()) {
    if (port_) saved_ = {port_->textFont, port_->textSize, port_->textFace};
    Use(f);
  }
  // The setters act on the current port, so the port that was current at construction must be
  // current again when the scope ends.
  ~TextScrollPortFont() {
    if (port_) Use(saved_);
  }
  TextScrollPortFont(const TextScrollPortFont&) = delete;
  TextScrollPortFont& operator=(const TextScrollPortFont&) = delete;
  static void Use(const TextScrollFont& f) {
    SetTextFont(f.font);
    SetTextSize(f.size);
    SetTextStyle(f.style);
  }

 private:
  GrafPtr port_;
  TextScrollFont saved_{0, 0, 0};
};

// Line height when no editor is open. Ascent 9, descent 2 and leading 1 give 13; the result is at
// least 1 because callers divide by it.
int16_t TextScrollFontLineHeight(Handle object) {
  TextScrollPortFont use(TextScrollFontOf(object));
  FontInfo info{};
  GetFontMetrics(&info);
  return int16_t(std::max(info.ascent + info.descent + info.leading + 1, 1));
}

int16_t TextScrollOffsetOf(Handle object) {
  return TextScrollIsField(object) ? ObjectAs<FieldObject>(object)->scrollOffset : ActiveData(object)->scrollOffset;
}
// The offset of first line `line`: whole lines, as many as 16 bits hold.
void SetTextScrollOffset(Handle object, int32_t line, int16_t lineHeight) {
  // The line count is limited before multiplying, so the offset stays a whole number of lines: at
  // a height of 12 the limit is 2730 lines, or 32760 pixels, and not a cut-off 32767.
  const int32_t lines = std::clamp<int32_t>(line, 0, INT16_MAX / std::max<int16_t>(lineHeight, 1));
  const int16_t offset = int16_t(lines * lineHeight);
  if (TextScrollIsField(object)) ObjectAs<FieldObject>(object)->scrollOffset = offset;
  else ActiveData(object)->scrollOffset = offset;
}

// Gives the form's open editor if it belongs to this object, otherwise null; the form keeps
// ownership.
TextEditRecord* TextScrollEditorOf(const FormWindow* form, Handle object) {
  if (!form || form->entryObject != object || !form->entryEditor) return nullptr;
  return reinterpret_cast<TextEditRecord*>(form->entryEditor);
}

// Held to at least 1, since the result is used as a divisor.
int16_t TextScrollEditorLineHeight(TextEditRecord* te) {
  return int16_t(std::clamp<int32_t>(TextEditLineHeight(0, 0, te), 1, INT16_MAX));
}
// The highest value a text's bar may take. 20 lines in 100 pixels at 12 per line give 20 - 8 + 1 =
// 13, which leaves one of the eight whole rows empty at the end; 5 lines give -2, held to 0.
int16_t TextScrollLargestFirstLine(int32_t lines, int32_t height, int16_t lineHeight) {
  return int16_t(std::clamp<int32_t>(lines - height / lineHeight + 1, 0, INT16_MAX));
}

// The text an object shows. kText: characters (maybe none); kUndefined: a
// variable without a value; kOther: a value of another kind.
enum class TextScrollSource : uint8_t { kText, kUndefined, kOther };
// On kText the pointer leads into the value's own handle: the caller does not free it and should
// use it before that handle changes.
TextScrollSource TextScrollTextOf(FormWindow* form, Handle object, const uint8_t** text, int32_t* length) {
  *text = nullptr;
  *length = 0;
  TaggedValue value;
  MakeUndefinedValue(&value);
  if (TextScrollIsField(object)) {
    const FieldObject* f = ObjectAs<FieldObject>(object);
    Handle table = nullptr;
    void* record = nullptr;
    ResolveObjectTables(form->table, form->record, object, &table, &record, 0, nullptr, nullptr, form);
    // The field number is checked against the table's field count before its type is looked up,
    // and a field that is not of text type ends here.
    if (!table || !record || f->fieldNumber < 1 || f->fieldNumber > DescriptorFieldCount(table) ||
        FieldTypeOf(table, f->fieldNumber) != kFieldText)
      return TextScrollSource::kOther;
    // An unreadable value shows no text.
    (void)GetFieldValue(table, static_cast<const RecordBuffer*>(record), f->fieldNumber, &value);  // the buffer's handles
  } else {
    GetObjectVariable(object, &value);  // the variable's handles
    if (value.tag == kTagUndefined) return TextScrollSource::kUndefined;
  }
  if (value.tag != kTagText) return TextScrollSource::kOther;
  // An empty text still counts as kText, with a null pointer and length 0, so that its bar can be
  // reset to an empty range.
  const Handle h = ValueTextHandle(&value);
  if (h && *h) {
    *text = reinterpret_cast<const uint8_t*>(*h);
    *length = std::min<int32_t>(ValueTextLength(&value), HandleByteSize(h));
  }
  return TextScrollSource::kText;
}

// The origin and clip that draw the main form's objects, and the drawing
// clip, put back when the scope ends.
class TextScrollDrawScope {
 public:
  // Turns form coordinates into window coordinates: with scrollV at 48 an object whose top is 100
  // is drawn at 52, which matches the shifted rectangle in the tracking state.
  TextScrollDrawScope(const FormWindow* form, const Rect& clip)
      : h_(FormOriginH), v_(FormOriginV), drawClip_(GetDrawClipRect()) {
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = int16_t(-form->scrollV);
    SetDrawClipRect(clip);
    ClipToRect(&clip);
  }
  ~TextScrollDrawScope() {
    FormOriginH = h_;
    FormOriginV = v_;
    SetDrawClipRect(drawClip_);
  }
  TextScrollDrawScope(const TextScrollDrawScope&) = delete;
  TextScrollDrawScope& operator=(const TextScrollDrawScope&) = delete;

 private:
  // Declared first, so it saves the port's clip before the constructor body narrows it and
  // restores it after the destructor body has run.
  ClipSaver clip_;
  int16_t h_;
  int16_t v_;
  Rect drawClip_;
};

// The object drawn as the run time draws it (a field from its record, a
// variable from its value), raised by its pixel offset.
void TextScrollDrawObject(FormWindow* form, Handle object) {
  if (TextScrollIsField(object)) DrawFieldObject(object, form->table, static_cast<RecordBuffer*>(form->record), form);
  else DrawActiveObject(object, form->entryObject, true);
}

// Draws the object within a part of its rectangle, cut to the form's content; when nothing of that
// part lies in the content, nothing is drawn.
void TextScrollDrawWithin(const TextScrollState* state, const Rect& area) {
  FormWindow* form = state->context->formWindow;
  const Rect clip = IntersectRects(area, form->contentRect);
  if (!RectHasArea(clip)) return;
  TextScrollDrawScope scope(form, clip);
  TextScrollDrawObject(form, state->object);
}

// The editor's text moved by whole lines, in the object's style.
void TextScrollEditorLines(const TextScrollState* state, int32_t lines) {
  TextEditRecord* te = reinterpret_cast<TextEditRecord*>(state->context->formWindow->entryEditor);
  if (!te || lines == 0) return;
  TextScrollPortFont use(TextScrollFontOf(state->object));
  // A positive count moves the text down, towards its beginning.
  TextEditScroll(0, int16_t(std::clamp<int32_t>(lines * state->lineHeight, INT16_MIN, INT16_MAX)), te);
}

// Moves the first line to `line`, the text following by lines from where it
// is drawn now.
void TextScrollMoveTo(const TextScrollState* state, int16_t line) {
  const int16_t current = int16_t(TextScrollOffsetOf(state->object) / state->lineHeight);
  const int32_t moved = int32_t(current) - line;
  state->context->controlValue = line;
  // Stored before anything is drawn, because the object is drawn raised by this offset and the
  // uncovered band would otherwise show the old lines.
  SetTextScrollOffset(state->object, line, state->lineHeight);
  if (moved == 0) return;
  if (state->hasEditor) TextScrollEditorLines(state, moved);
  else ScrollTextObjectLines(int16_t(std::clamp<int32_t>(moved, INT16_MIN, INT16_MAX)), state);
}

// The wheel's new bar value: v - delta inside the range, the maximum at or
// past its end, 0 at or before its start.
int16_t TextScrollWheelValue(ControlHandle bar, int16_t delta) {
  // From value 10 with a maximum of 12, a delta of 3 gives 7, and a delta of -5 wants 15 and gives
  // 12. The sum is made in 32 bits so it cannot wrap before it is compared.
  const int32_t v = GetControlRecordValue(bar);
  const int32_t maximum = GetControlRecordMaximum(bar);
  const int32_t minimum = GetControlRecordMinimum(bar);
  const int32_t wanted = v - delta;
  if (wanted >= maximum) return int16_t(maximum);
  if (wanted <= minimum) return 0;
  return int16_t(wanted);
}

bool TextScrollIsWheel(const FormEventContext* context) {
  return context->event && context->event->kind == kMouseWheelEvent;
}
// The delta is the signed low half of the message: 0xFFFD there reads as -3, which raises the bar
// value by 3.
int16_t TextScrollWheelDelta(const FormEventContext* context) {
  return int16_t(uint16_t(uint32_t(context->event->message) & 0xFFFF));
}
// The conversion uses the current port, so the form's port is expected to be current.
Point TextScrollLocalPoint(const FormEventContext* context) {
  Point p = context->event ? context->event->point : Point{0, 0};
  GlobalToLocalPoint(&p);
  return p;
}

// A control named by the event wins; a wheel event or a click without one falls back to the
// object's own bar, which may be null.
ControlHandle TextScrollBarFor(const FormEventContext* context, Handle object) {
  if (context->hitControl) return reinterpret_cast<ControlHandle>(context->hitControl);
  return ObjectScrollBar(object);
}

// The tracking the held part's action reaches (the toolbox's action
// procedure carries no data of its own).
TextScrollTracking* gTextScrollTracking = nullptr;
void TextScrollTrackedStep(ControlHandle bar, int16_t part) {
  if (gTextScrollTracking) TextScrollAction(gTextScrollTracking, bar, part);
}

// The context and area a held part of a scrollable area's bar steps.
FormEventContext* gAreaScrollContext = nullptr;
// Set and restored together with the context; a step needs both.
Handle gAreaScrollArea = nullptr;
void TextScrollAreaStep(ControlHandle bar, int16_t part) {
  if (gAreaScrollContext && gAreaScrollArea)
    ScrollAreaAction(bar, part, gAreaScrollArea, gAreaScrollContext->formWindow);
}

// The origin and the row clip of the main form, for the area's handler.
class TextScrollAreaScope {
 public:
  // Sets the shared origin and row clip for as long as the area's handler runs; both go back to
  // their old values on each way out of TextScrollClickArea.
  explicit TextScrollAreaScope(const FormWindow* form) : h_(FormOriginH), v_(FormOriginV), row_(RowClipRect) {
    FormOriginH = int16_t(-form->scrollH);
    FormOriginV = int16_t(-form->scrollV);
    RowClipRect = form->contentRect;
  }
  ~TextScrollAreaScope() {
    FormOriginH = h_;
    FormOriginV = v_;
    RowClipRect = row_;
  }
  TextScrollAreaScope(const TextScrollAreaScope&) = delete;
  TextScrollAreaScope& operator=(const TextScrollAreaScope&) = delete;

 private:
  int16_t h_;
  int16_t v_;
  Rect row_;
};

void TextScrollClickArea(FormEventContext* context, Handle area) {
  FormWindow* form = context->formWindow;
  // The bar and the scroll action work with the head of the area's chain, whichever member was
  // hit.
  Handle head = ChainHead(area, form->objects);
  ControlHandle bar = TextScrollBarFor(context, head);
  if (!bar) return;
  TextScrollAreaScope scope(form);
  if (TextScrollIsWheel(context)) {
    if (ActiveObjectIsDisabled(area)) return;
    const int16_t value = TextScrollWheelValue(bar, TextScrollWheelDelta(context));
    if (value == GetControlRecordValue(bar)) return;
    // The wheel is passed on as a thumb move: the bar gets its new value first, then the area's
    // handler is called once for the thumb part.
    context->partCode = kInThumbPart;
    SetControlRecordValue(bar, value);
    ScrollAreaAction(bar, kInThumbPart, head, form);
    return;
  }
  if (context->partCode == kInThumbPart) {
    context->controlValue = TrackControlPart(bar, TextScrollLocalPoint(context), nullptr);
    ScrollAreaAction(bar, kInThumbPart, head, form);
    return;
  }
  // The old pair is kept and put back, so that tracking begun inside another tracking does not
  // leave the outer one without its area.
  FormEventContext* savedContext = gAreaScrollContext;
  Handle savedArea = gAreaScrollArea;
  gAreaScrollContext = context;
  gAreaScrollArea = head;
  TrackControlPart(bar, TextScrollLocalPoint(context), TextScrollAreaStep);
  gAreaScrollContext = savedContext;
  gAreaScrollArea = savedArea;
  HiliteControlRecord(bar, 0);
}

void TextScrollClickList(FormEventContext* context, Handle object) {
  HList* list = ObjectShownList(object);
  // A click would change the list's current item: not for a disabled variable.
  if (!list || !context->event || ActiveObjectIsDisabled(object)) return;
  int16_t itemHit = 0;
  context->trackValue = HListClick(list, context->event, &itemHit) ? 1 : 0;
}

}  // namespace

int16_t MeasureTextLines(int32_t length, int16_t font, const Rect* rect, const uint8_t* text, int16_t size,
                         uint8_t style, int16_t pixelOffset, int16_t* firstLine, int16_t* maximum) {
  *firstLine = 0;
  *maximum = 0;
  if (length <= 0 || !text || !rect) return 0;
  TextScrollPortFont use({font, size, style});
  TextEditRecord* te = TextEditNewStyled(rect, rect);
  if (!te) return 0;
  te->inPort = nullptr;  // measured in the record's own port: nothing is drawn
  // Text beyond the editor's maximum length is left out of the count.
  TextEditSetText(text, std::min<int32_t>(length, kTextEditMaxLength), te);
  const int16_t lines = te->nLines;
  // Must be read while the record still exists, and is needed for both outputs after it is
  // disposed of.
  const int16_t lineHeight = TextScrollEditorLineHeight(te);
  TextEditDispose(te);
  *maximum = TextScrollLargestFirstLine(lines, rect->bottom - rect->top, lineHeight);
  *firstLine = int16_t(std::max<int16_t>(pixelOffset, 0) / lineHeight);
  return lines;
}

int16_t CountTextLines(int16_t font, const uint8_t* text, int32_t length, const Rect* rect, int16_t size,
                       uint8_t style) {
  // One counter for every bar of a text: the one its range is made from.
  int16_t first = 0, maximum = 0;
  // The first line and maximum are not wanted here and are dropped.
  return MeasureTextLines(length, font, rect, text, size, style, 0, &first, &maximum);
}

// Makes the bar and the stored offset follow an editor that has moved its text by itself, as the
// editor is the one that knows the position.
void UpdateTextScrollBar(FormEventContext* context, Handle editor, Handle scrollBar, Handle object) {
  if (!context || !context->formWindow || !editor || !scrollBar || !object) return;
  TextEditRecord* te = reinterpret_cast<TextEditRecord*>(editor);
  ControlHandle bar = reinterpret_cast<ControlHandle>(scrollBar);
  ClipSaver saver;
  ClipToRect(&context->formWindow->contentRect);
  const int16_t lineHeight = TextScrollEditorLineHeight(te);
  const int16_t first = int16_t(std::max(0, (te->viewRect.top - te->destRect.top) / lineHeight));
  // The range comes before the value, so that the value is set against the range it belongs to.
  SetControlRecordMaximum(bar, TextScrollLargestFirstLine(te->nLines, te->viewRect.bottom - te->viewRect.top, lineHeight));
  SetControlRecordValue(bar, first);
  SetTextScrollOffset(object, first, lineHeight);
}

// Puts every text bar of the form back to its first line with a range measured afresh, for
// instance after the shown values have changed.
void ResetTextScrollBars(FormEventContext* context) {
  if (!context || !context->formWindow) return;
  FormWindow* form = context->formWindow;
  // Holds the chains still to be walked. A group's members are pushed as a chain of their own, so
  // nested groups need no recursion.
  std::vector<Handle> work{form->objects};
  while (!work.empty()) {
    Handle h = work.back();
    work.pop_back();
    for (; h && *h; h = HandleFromBits(ObjectHead(h)->next)) {
      if (ObjectHead(h)->kind == kObjGroup && HandleByteSize(h) >= int32_t(sizeof(GroupObject)))
        work.push_back(HandleFromBits(ObjectAs<GroupObject>(h)->members));
      if (!TextScrollIsField(h) && !TextScrollIsTextVariable(h)) continue;
      ControlHandle bar = ObjectScrollBar(h);
      if (!bar) continue;
      const uint8_t* text = nullptr;
      int32_t length = 0;
      const TextScrollSource source = TextScrollTextOf(form, h, &text, &length);
      // A value that is not text leaves the object's bar and offset as they are, while a variable
      // without a value goes on and gets a maximum of 0.
      if (source == TextScrollSource::kOther) continue;
      SetTextScrollOffset(h, 0, 1);
      const TextScrollFont f = TextScrollFontOf(h);
      // The rectangle is not shifted by the form's scroll, since measuring depends on its width
      // and height and not on its place.
      const Rect r = ObjectRect(h);
      int16_t first = 0, maximum = 0;
      MeasureTextLines(length, f.font, &r, text, f.size, f.style, 0, &first, &maximum);
      SetControlRecordMaximum(bar, maximum);
      SetControlRecordValue(bar, 0);
    }
  }
}

void TrackTextScrollBar(FormEventContext* context, Handle object) {
  if (!context || !context->formWindow || !object || !*object) return;
  if (!TextScrollIsField(object) && !TextScrollIsTextVariable(object)) return;
  FormWindow* form = context->formWindow;
  ControlHandle bar = TextScrollBarFor(context, object);
  if (!bar) return;
  // Applies to the wheel alone; a click on the bar of a disabled object still scrolls its text.
  if (TextScrollIsWheel(context) && ActiveObjectIsDisabled(object)) return;
  ClipSaver saver;
  ClipToRect(&form->contentRect);
  // The object stays locked while its bar is tracked, and its earlier flags are put back at the
  // end, so a handle that came in locked stays locked.
  const uint8_t flags = GetHandleFlags(object);
  LockHandle(object);

  // Starts zeroed: hasEditor is false and largestFirstLine is 0 unless set below.
  TextScrollTracking tracking{};
  TextScrollState& state = tracking.state;
  state.object = object;
  state.context = context;
  state.rect = ShiftedRect(ObjectRect(object), -form->scrollH, -form->scrollV);
  const int32_t height = state.rect.bottom - state.rect.top;
  // An open editor supplies its own line count and line height, since the text being typed may
  // differ from the stored value.
  if (TextEditRecord* te = TextScrollEditorOf(form, object)) {
    state.hasEditor = true;
    state.lineHeight = TextScrollEditorLineHeight(te);
    tracking.largestFirstLine =
        TextScrollLargestFirstLine(te->nLines, te->viewRect.bottom - te->viewRect.top, state.lineHeight);
  } else {
    const uint8_t* text = nullptr;
    int32_t length = 0;
    TextScrollTextOf(form, object, &text, &length);
    const TextScrollFont f = TextScrollFontOf(object);
    const int16_t lines = CountTextLines(f.font, text, length, &state.rect, f.size, f.style);
    state.lineHeight = TextScrollFontLineHeight(object);
    // With no lines the largest first line stays 0, and a down arrow or page part cannot leave the
    // top.
    if (lines > 0) tracking.largestFirstLine = TextScrollLargestFirstLine(lines, height, state.lineHeight);
  }
  tracking.object = object;
  // Whole lines that fit the rectangle, 8 for 100 pixels at 12 each, and at least 1 so that a very
  // low object still pages.
  tracking.pageLines = int16_t(std::max<int32_t>(height / state.lineHeight, 1));
  context->controlValue = int16_t(TextScrollOffsetOf(object) / state.lineHeight);

  if (TextScrollIsWheel(context)) {
    const int16_t value = TextScrollWheelValue(bar, TextScrollWheelDelta(context));
    // The text is moved before the bar is set; the stored offset, not the bar, tells where the
    // text is now.
    TextScrollMoveTo(&state, value);
    SetControlRecordValue(bar, value);
  } else if (context->partCode == kInThumbPart) {
    TrackControlPart(bar, TextScrollLocalPoint(context), nullptr);
    // The drag moved the bar alone. Its value becomes the wanted first line, which
    // RedrawTextObject reads from controlValue.
    context->controlValue = GetControlRecordValue(bar);
    RedrawTextObject(&state);
  } else {
    // The earlier pointer is restored after tracking: this record is local, so the global must not
    // go on pointing to it.
    TextScrollTracking* saved = gTextScrollTracking;
    gTextScrollTracking = &tracking;
    TrackControlPart(bar, TextScrollLocalPoint(context), TextScrollTrackedStep);
    gTextScrollTracking = saved;
    HiliteControlRecord(bar, 0);
  }
  SetHandleFlags(object, flags);
}

// One step of a held part. An arrow moves one line by shifting pixels; a page sets controlValue
// and has the whole text drawn from there. At either end an arrow changes nothing, and an unknown
// part leaves the bar alone.
void TextScrollAction(TextScrollTracking* tracking, ControlHandle scrollBar, int16_t part) {
  if (!tracking || !scrollBar) return;
  const TextScrollState* state = &tracking->state;
  const int16_t current = int16_t(TextScrollOffsetOf(state->object) / state->lineHeight);
  state->context->controlValue = current;
  switch (part) {
    case kInUpArrowPart:
      if (current >= 1) TextScrollMoveTo(state, int16_t(current - 1));
      break;
    case kInDownArrowPart:
      if (current < tracking->largestFirstLine) TextScrollMoveTo(state, int16_t(current + 1));
      break;
    case kInPageUpPart:
      state->context->controlValue = int16_t(std::max(current - tracking->pageLines, 0));
      RedrawTextObject(state);
      break;
    case kInPageDownPart:
      state->context->controlValue =
          int16_t(std::max<int32_t>(std::min<int32_t>(current + tracking->pageLines, tracking->largestFirstLine), 0));
      RedrawTextObject(state);
      break;
    default:
      return;
  }
  // Each branch has left the line now shown in controlValue, so the bar follows the text and not
  // the other way round.
  SetControlRecordValue(scrollBar, state->context->controlValue);
}

// Moves the shown text by lines, down when positive, and draws the gap. The caller must have
// stored the new offset already, because the gap is drawn from it.
void ScrollTextObjectLines(int16_t lines, const TextScrollState* state) {
  if (lines == 0 || !state || !state->context || !state->context->formWindow) return;
  const Rect& r = state->rect;
  const int32_t pixels = int32_t(lines) * state->lineHeight;
  if (pixels >= r.bottom - r.top || -pixels >= r.bottom - r.top) {
    // Nothing of what is shown stays: draw it all again.
    TextScrollDrawWithin(state, r);
    return;
  }
  {
    // This clip ends with the block, so that the band below is drawn under its own clip. It keeps
    // the move inside the content when the object is partly scrolled out of sight.
    ClipSaver saver;
    const Rect moved = IntersectRects(r, state->context->formWindow->contentRect);
    ClipToRect(&moved);
    ScrollRectArea(&r, 0, int16_t(pixels), nullptr);
  }
  // In a rectangle from 100 to 200 with lines of 12 pixels, two lines down uncover 100 to 126, and
  // one line up uncovers 186 to 200, the slack included.
  Rect band = r;
  if (lines > 0) band.bottom = int16_t(r.top + pixels + kUncoveredBandSlack);
  else band.top = int16_t(r.bottom + pixels - kUncoveredBandSlack);
  TextScrollDrawWithin(state, band);
}

// Takes the wanted first line from controlValue, so callers set that first; it then stores the
// offset and draws the whole text, in the editor if one is open.
void RedrawTextObject(const TextScrollState* state) {
  if (!state || !state->context || !state->context->formWindow) return;
  const int16_t first = std::max<int16_t>(state->context->controlValue, 0);
  SetTextScrollOffset(state->object, first, state->lineHeight);
  FormWindow* form = state->context->formWindow;
  if (!state->hasEditor) {
    // Drawing goes through the shell's offscreen hooks where they are set; without them the object
    // is drawn directly.
    const FormShellHooks& shell = FormShell();
    if (shell.beginOffscreenDrawing) shell.beginOffscreenDrawing(&state->rect);
    TextScrollDrawWithin(state, state->rect);
    if (shell.endOffscreenDrawing) shell.endOffscreenDrawing();
    return;
  }
  TextEditRecord* te = reinterpret_cast<TextEditRecord*>(form->entryEditor);
  if (!te) return;
  te->destRect.top = int16_t(std::clamp<int32_t>(te->viewRect.top - int32_t(first) * state->lineHeight, INT16_MIN, INT16_MAX));
  te->destRect.bottom = kScrolledEditorBottom;
  TextScrollPortFont use(TextScrollFontOf(state->object));
  // The old text is erased first, because drawing the lines anew would not clear what stood in
  // places that are now blank.
  EraseRectArea(&te->viewRect);
  TextEditRelayout(te);
  TextEditUpdate(&te->viewRect, te);
}

// Chooses by display type and ignores objects that are not active; other display types do nothing.
// TrackTextScrollBar checks its object itself and also accepts fields.
void ClickScrollableObject(FormEventContext* context) {
  if (!context || !context->formWindow) return;
  Handle object = context->hitObject;
  if (!IsActiveObject(object)) return;
  switch (ActiveData(object)->displayType) {
    case kActiveEntered:
    case kActiveShown:
      TrackTextScrollBar(context, object);
      break;
    case kActiveScrollableArea:
      TextScrollClickArea(context, object);
      break;
    case kActiveHierarchicalList:
      TextScrollClickList(context, object);
      break;
    default:
      break;
  }
}
