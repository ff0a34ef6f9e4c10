// Moving a picture inside its frame and choosing its transfer mode.
//
// The trailer is the value's last 6 bytes and is rewritten in place: the
// picture handle is the record's or the variable's own, so the drawing reads
// the new offset at once. A drag only starts once the mouse has moved 3
// pixels, so a plain click (the first half of a double click) changes
// nothing.
#include "forms/editing/picture_fields.h"

#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/active_object_drawing.h"
#include "forms/drawing/drawing_support.h"
#include "forms/drawing/field_drawing.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/editing/editing_objects.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/message_strings.h"
#include "framework/core/system/toolbox_shims.h"
#include "platform/base/endian.h"
#include "platform/gfx/pattern.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"

namespace {

constexpr int16_t kChooserTitleList = 15;
constexpr int16_t kChooserTitleItem = 4;
constexpr int16_t kFirstSamplePattern = 815;  // 'PAT ' 815 and 816
constexpr int16_t kChooserLeft = 100;
constexpr int16_t kChooserTop = 60;
constexpr int16_t kCellWidth = 75;
constexpr int16_t kCellHeight = 60;
constexpr int16_t kCellsPerRow = 4;
constexpr int16_t kCellCount = 8;
constexpr int16_t kFirstCellMode = 8;
constexpr int32_t kCurrentCellColour = 409;  // blue
constexpr int16_t kEscapeKey = 27;
// Events the chooser waits through before it gives up (each wait lets the
// other processes run).
constexpr int32_t kChooserEventLimit = 100000;

// The table definition and record a field object's value lives in.
bool FieldPlace(const FormWindow* form, Handle object, Handle* table, RecordBuffer** record) {
  const FieldObject* f = ObjectAs<FieldObject>(object);
  *table = form->table;
  *record = static_cast<RecordBuffer*>(form->record);
  if (f->tableNumber != 0 && (!*table || DescriptorTableNumber(*table) != f->tableNumber)) {
    *table = TableDescriptorOf(f->tableNumber);
    *record = *table ? CurrentRecordForFields(*table) : nullptr;
  }
  return *table && *record && f->fieldNumber >= 1 && f->fieldNumber <= DescriptorFieldCount(*table);
}

// The object's rectangle in the window (the main form's scroll applied).
Rect ShownRect(const FormWindow* form, Handle object) {
  return ShiftedRect(ObjectRect(object), -form->scrollH, -form->scrollV);
}

void InvalidateShown(const FormWindow* form, Handle object) {
  const Rect r = ShownRect(form, object);
  InvalidateInCurrentPort(&r);
}

void RedrawPicture(FormWindow* form, Handle object) {
  const Point saved = FormDrawOffset();
  SetFormDrawOffset(int16_t(-form->scrollH), int16_t(-form->scrollV));
  if (IsEditingField(object)) DrawFieldObject(object, form->table, static_cast<RecordBuffer*>(form->record), form);
  else DrawActiveObject(object, form->entryObject, false);
  SetFormDrawOffset(saved.h, saved.v);
}

// The picture follows the mouse while the button is down; the trailer
// takes each new offset.
void DragPicture(Point from, Handle picture, Handle object, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (Handle cursor = EmuGetResource(FourCC("CURS"), kPictureDragCursor)) SetCursorShape(cursor);
  ClipSaver saver;
  const Rect area = IntersectRects(ShownRect(form, object), form->contentRect);
  ClipToRect(&area);
  const FormShellHooks& shell = FormShell();
  if (shell.beginOffscreenDrawing) shell.beginOffscreenDrawing(&area);
  PictureTrailer trailer{0, 0, 0};
  ReadPictureTrailer(picture, &trailer);
  Point last = from;
  while (MouseStillDown()) {
    Point now;
    GetMousePoint(&now);
    if (now.h == last.h && now.v == last.v) continue;
    trailer.offsetV = int16_t(trailer.offsetV + (now.v - last.v));
    trailer.offsetH = int16_t(trailer.offsetH + (now.h - last.h));
    last = now;
    WritePictureTrailer(picture, trailer);
    RedrawPicture(form, object);
  }
  if (shell.endOffscreenDrawing) shell.endOffscreenDrawing();
  SetArrowCursor();
  PictureMove move{picture, object, context, trailer.modeIndex};
  StorePictureModeIndex(&move);
}

// --- The chooser ----------------------------------------------------------

Rect CellRect(int16_t k) {
  const int16_t column = int16_t(k % kCellsPerRow), row = int16_t(k / kCellsPerRow);
  const int16_t left = int16_t(column * kCellWidth), top = int16_t(row * kCellHeight);
  return Rect{top, left, int16_t(top + kCellHeight), int16_t(left + kCellWidth)};
}

Pattern SamplePattern(int16_t which) {
  Pattern pattern = which == 0 ? gfx::kBlackPattern : gfx::kGrayPattern;
  Handle h = EmuGetResource(FourCC("PAT "), int16_t(kFirstSamplePattern + which));
  if (h && *h && HandleByteSize(h) >= int32_t(sizeof pattern)) std::memcpy(&pattern, *h, sizeof pattern);
  return pattern;
}

// Cell k shows transfer mode 8 + k: two overlapping squares in the two
// sample patterns, their corners 21 pixels apart on the diagonal (30
// pixels), over a grey ground.
void DrawChooserCell(int16_t k, int16_t current) {
  const Rect cell = CellRect(k);
  ResetPen();
  SetClassicForeColor(33);
  SetClassicBackColor(30);
  EraseRectArea(&cell);
  OutlineRect(&cell);
  const Rect ground{int16_t(cell.top + 5), int16_t(cell.left + 10), int16_t(cell.bottom - 5),
                    int16_t(cell.right - 10)};
  FillRectPattern(&ground, &gfx::kGrayPattern);
  const Pattern first = SamplePattern(0), second = SamplePattern(1);
  const Rect a{int16_t(ground.top + 2), int16_t(ground.left + 4), int16_t(ground.top + 27), int16_t(ground.left + 29)};
  const Rect b = ShiftedRect(a, 21, 21);
  SetPenMode(kFirstCellMode);
  SetPenPattern(&first);
  PaintRectArea(&a);
  SetPenMode(int16_t(kFirstCellMode + k));
  SetPenPattern(&second);
  PaintOvalArea(&b);
  ResetPen();
  if (k == current) {
    SetClassicForeColor(kCurrentCellColour);
    SetPenSize(2, 2);
    OutlineRect(&cell);
    ResetPen();
    SetClassicForeColor(33);
  }
}

void DrawChooser(WindowPtr window, int16_t current) {
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  const Rect whole = window->port.portRect;
  ClipToRect(&whole);
  DrawTransferModeCells(current);
  SetCurrentPort(saved);
}

int16_t CellAt(Point local) {
  for (int16_t k = 0; k < kCellCount; ++k)
    if (PointInFormRect(local, CellRect(k))) return k;
  return -1;
}

}  // namespace

void DrawTransferModeCells(int16_t current) {
  for (int16_t k = 0; k < kCellCount; ++k) DrawChooserCell(k, current);
}

// --- The trailer ------------------------------------------------------------

bool ReadPictureTrailer(Handle picture, PictureTrailer* out) {
  *out = PictureTrailer{0, 0, 0};
  const int32_t size = picture && *picture ? HandleByteSize(picture) : 0;
  if (size < kPictureTrailerSize) return false;
  const uint8_t* end = reinterpret_cast<const uint8_t*>(*picture) + size - kPictureTrailerSize;
  out->offsetV = int16_t(LoadBE16(end));
  out->offsetH = int16_t(LoadBE16(end + 2));
  out->modeIndex = int16_t(LoadBE16(end + 4));
  return true;
}

bool WritePictureTrailer(Handle picture, const PictureTrailer& trailer) {
  // The trailer writer stores machine order; the stored trailer is
  // big-endian, so it is handed the byte-swapped values.
  const uint32_t offset = (uint32_t(uint16_t(trailer.offsetV)) << 16) | uint16_t(trailer.offsetH);
  return SetHandleTrailer(picture, int16_t(ByteSwap16(uint16_t(trailer.modeIndex))), int32_t(ByteSwap32(offset)));
}

int16_t PictureDisplayFormat(Handle object) {
  if (!IsEditingField(object) && !IsActiveObject(object)) return 0;
  ConstStringPtr format = ObjectFormat(object);
  if (!format || format[0] == 0) return 0;
  return format[1] < 32 ? int16_t(format[1] % 16) : int16_t(format[0]);
}

// --- Clicks -----------------------------------------------------------------

void TrackPictureField(Point where, Handle picture, Handle object, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  if (!picture || !*picture || HandleByteSize(picture) <= kPictureTrailerSize ||
      PictureDisplayFormat(object) != kMovablePictureFormat) {
    InvalidateShown(form, object);
    return;
  }
  const uint32_t now = context->event ? context->event->ticks : CurrentTicks();
  // A tick of 0 means no click yet: without that, the first click after the
  // clock started would count as the second of a double click.
  if (form->pictureClickTick != 0 && now - uint32_t(form->pictureClickTick) < DoubleClickInterval()) {
    PictureTrailer trailer;
    ReadPictureTrailer(picture, &trailer);
    int16_t index = trailer.modeIndex;
    if (ChooseTransferMode(&index, context)) {
      PictureMove move{picture, object, context, index};
      StorePictureModeIndex(&move);
    }
    return;
  }
  form->pictureClickTick = int32_t(now == 0 ? 1 : now);
  while (MouseStillDown()) {
    Point at;
    GetMousePoint(&at);
    if (std::abs(at.h - where.h) >= kPictureDragSlop || std::abs(at.v - where.v) >= kPictureDragSlop) {
      DragPicture(where, picture, object, context);
      return;
    }
  }
}

bool ChooseTransferMode(int16_t* index, FormEventContext* context) {
  FormWindow* form = context->formWindow;
  Str255 title;
  GetIndexedString(title, kChooserTitleList, kChooserTitleItem);
  const Rect bounds{kChooserTop, kChooserLeft, int16_t(kChooserTop + 2 * kCellHeight),
                    int16_t(kChooserLeft + kCellsPerRow * kCellWidth)};
  GrafPtr saved = CurrentPort();
  WindowPtr window = NewWindowRecord(nullptr, &bounds, title, true, 4, reinterpret_cast<WindowPtr>(-1), true, 0);
  if (!window) return false;
  const int16_t current = *index;
  int16_t chosen = -1;
  DrawChooser(window, current);
  bool done = false;
  for (int32_t n = 0; n < kChooserEventLimit && !done; ++n) {
    // A process asked to quit or aborted chooses nothing.
    if (FormProcessEnding()) break;
    EventRecord event{};
    if (!WaitForEvent(int16_t(EventMaskOf(kMouseDown) | EventMaskOf(kKeyDown) | EventMaskOf(kUpdateEvent)), &event,
                      1, nullptr))
      continue;
    switch (event.kind) {
      case kUpdateEvent:
        if (reinterpret_cast<WindowPtr>(event.message) == window) {
          BeginWindowUpdate(window);
          DrawChooser(window, current);
          EndWindowUpdate(window);
        }
        break;
      case kKeyDown:
        if ((event.message & 0xFF) == kEscapeKey) done = true;
        break;
      case kMouseDown: {
        WindowPtr hit = nullptr;
        const int16_t part = FindWindowPart(event.point, &hit);
        if (hit != window) break;
        if (part == kInGoAway) {
          done = true;
        } else if (part == kInContent) {
          SetCurrentPort(&window->port);
          Point local = event.point;
          GlobalToLocalPoint(&local);
          chosen = CellAt(local);
          done = chosen >= 0;
        }
        break;
      }
      default: break;
    }
  }
  DisposeWindowRecord(window);
  SetCurrentPort(form->window ? &form->window->port : saved);
  if (chosen < 0 || chosen == current) return false;
  *index = chosen;
  return true;
}

void StorePictureModeIndex(PictureMove* move) {
  FormWindow* form = move->context->formWindow;
  Handle object = move->object;
  PictureTrailer trailer;
  if (!ReadPictureTrailer(move->picture, &trailer)) return;
  trailer.modeIndex = move->modeIndex;
  WritePictureTrailer(move->picture, trailer);
  InvalidateShown(form, object);
  form->dataChanged = 1;
  if (IsActiveObject(object)) {
    ObjectAs<VariableObject>(object)->modified = 1;
    return;
  }
  if (!IsEditingField(object)) return;
  ObjectAs<FieldObject>(object)->modified = 1;
  // The trailer changed in the record's own handle; storing that handle
  // again marks the field, so the record is saved with it.
  Handle table = nullptr;
  RecordBuffer* record = nullptr;
  if (!FieldPlace(form, object, &table, &record)) return;
  const int16_t field = ObjectAs<FieldObject>(object)->fieldNumber;
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  // A refused value leaves the field's picture as it was; the move is drawn from the field again.
  if (GetFieldValue(table, record, field, &value) == 0 && value.tag == kTagPicture &&
      ValueDataHandle(&value) == move->picture)
    (void)SetFieldValue(table, record, field, &value);
}
