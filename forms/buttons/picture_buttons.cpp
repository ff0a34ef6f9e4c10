/*
 * Shows one cell of a picture grid on form objects, steps that cell on clicks and at idle time,
 * and opens a pop-up menu for picking a cell. Drawing, tracking and animation parse the object's
 * format text afresh into a local PictureRef, then map the object's number to a cell that
 * DrawPictureFrame scales onto the object. The pop-up instead parses into a shared record before
 * its menu opens, because the menu procedure is handed no object and reads that record. Roll-over
 * state and the last animation tick live in the object's active data.
 */
#include "forms/buttons/picture_buttons.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/buttons/look_buttons.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "forms/loadvars/object_value_access.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/strings/pstring_names.h"
#include "foundation/text/drawing_wrappers.h"
#include "language/language.h"
#include "platform/gfx/pattern.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/text/number_text.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "toolkit/toolkit.h"

namespace {

PictureRef gButtonRef{};
// Carries the parsed reference from ClickPicturePopUp to PicturePopUpMenuProc for as long as the
// menu is open.
PictureRef gPopUpRef{};
void (*gSelectTopResourceFile)() = nullptr;

constexpr ResType kPictureType = 0x50494354;  // 'PICT'
// Two margins add at most 4000 to a side, which leaves 28767 of a 16-bit size for the picture
// itself.
constexpr int32_t kMaxPopUpMargin = 2000;

// The next field of the reference at `at` (1-based), up to the separator;
// empty once the text is used up.
void NextRefField(ConstStringPtr text, int32_t* at, uint8_t separator, Str255 field) {
  // Emptied before the length test, so a field missing from the end of the text reads as empty
  // rather than keeping the previous field's content.
  field[0] = 0;
  const int32_t length = text ? text[0] : 0;
  if (*at > length) return;
  // With separator ';' and text "4;2", a call at 1 stops at 2, yields "4" and leaves `at` at 3;
  // the next yields "2" and leaves 5, past the end. Two separators in a row give an empty field
  // and still advance by one.
  int32_t end = *at;
  while (end <= length && text[end] != separator) ++end;
  field[0] = uint8_t(end - *at);
  if (field[0]) std::memcpy(field + 1, text + *at, field[0]);
  *at = end + 1;
}

int32_t FieldNumber(ConstStringPtr field) {
  int32_t value = 0;
  // An empty field skips the conversion and so counts as 0.
  if (field[0]) StringToNumber(field, &value);
  return value;
}

// A 'PICT' by the number after the first character.
PicHandle ResourcePicture(ConstStringPtr field, bool structureOnly) {
  Str255 digits;
  // The caller guarantees at least two characters, so this length is 1 or more. For ":128" the
  // length byte 4 becomes 3 and the copy starts behind the colon.
  digits[0] = uint8_t(field[0] - 1);
  std::memcpy(digits + 1, field + 2, digits[0]);
  int32_t id = 0;
  StringToNumber(digits, &id);
  // Tested before the narrowing to 16 bits, where 65664 would otherwise turn into 128 and fetch a
  // different picture.
  if (id < INT16_MIN || id > INT16_MAX) return nullptr;
  // The current file and the one-file switch are state shared with other resource lookups, so both
  // are noted here and put back after the fetch.
  const int16_t previous = RFCurrentFile();
  const uint8_t oneFile = RFOneFileSwitch;
  if (structureOnly) {
    // Leaves before either setting has been changed, so there is nothing to restore on this path.
    if (StructureFileRefNum <= 0) return nullptr;
    RFUseFile(StructureFileRefNum);
    RFOneFileSwitch = 1;
  } else if (gSelectTopResourceFile) {
    gSelectTopResourceFile();
  }
  Handle picture = RFGetResource(kPictureType, int16_t(id), false);
  RFOneFileSwitch = oneFile;
  if (previous > 0) RFUseFile(previous);
  return picture;
}

PicHandle VariablePicture(ConstStringPtr field) {
  Str255 name;
  // Copied with its length byte because the prefix fix rewrites the name in place and the field is
  // read-only.
  std::memcpy(name, field, size_t(field[0]) + 1);
  PStrFixInterprocessPrefix(name);
  Str255 bare;
  // Only the yes or no answer matters here; both lookups below take the full name, not the bare
  // one.
  const bool interprocess = SplitInterprocessName(name, bare);
  TaggedValue value;
  // Set beforehand so that a lookup that fills in nothing fails the picture test below and gives a
  // null picture.
  value.tag = kTagUndefined;
  if (interprocess) GetVariable(name, &value);
  else GetProcessVariable(name, &value);
  if (value.tag != kTagPicture) return nullptr;
  return ValueDataHandle(&value);
}

// Since the test is "more than", steps of a held button are at least 8 ticks apart.
constexpr uint32_t kStepTicks = 7;  // a held button steps once more than this passed
constexpr int16_t kFirstPopUpMenuId = 2578;
// The program's own message: draw the open menu again.
constexpr int16_t kPopUpRedrawMessage = 16967;

// The open picture pop-up: the cell marked when it opened and the one under
// the mouse.
struct PopUpState {
  int16_t initialCell = 0;
  int16_t hoverCell = 0;
};
// Set by the menu procedure's pop-up and choose messages and read by DrawPopUpMenu; cell 0 in
// either field means no frame for it.
PopUpState gPopUp;

// columns x rows, 0 for an empty grid, at most 32767.
int32_t CellCount(const PictureRef& ref) {
  if (ref.columns < 1 || ref.rows < 1) return 0;
  // Multiplied in 64 bits, since a grid such as 70000 x 70000 would overflow 32 bits before the
  // cap applied. PictureCellRect does not cap but refuses a grid above 32767.
  return int32_t(std::min<int64_t>(int64_t(ref.columns) * ref.rows, INT16_MAX));
}

void DrawDottedFrame(const Rect& rect) {
  PenState pen;
  SavePenState(&pen);
  SetPenSize(1, 1);
  SetPenMode(8);  // pattern copy
  SetPenPattern(&gfx::kGrayPattern);
  OutlineRect(&rect);
  RestorePenState(&pen);
}

// The frame a button or pop-up shows: `offset` 1 for picture buttons (the
// value is the frame less one), 0 for pop-ups (the value is the cell).
void DrawShownFrame(Handle object, const PictureRef& ref, const Rect& rect, int32_t offset) {
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  const int32_t cells = CellCount(ref);
  // A button holding 0 shows cell 1, while a pop-up holding 0 asks for cell 0, which
  // PictureCellRect refuses, so the dotted frame appears.
  const int32_t number = FormNumberOf(&value);
  // The top of the range names no frame rather than wrapping to another.
  int32_t cell = int32_t(std::min<int64_t>(int64_t(number) + offset, INT32_MAX));
  bool dimmed = false;
  if (disabled) {
    // Disabled wins over rolled over. With 6 cells and both flags, the disabled look is cell 6 and
    // the roll-over look is cell 5; without the last-cell flag a disabled object keeps its own
    // cell and is dimmed.
    if (ref.flags & kPictureLastWhenDisabled) cell = cells;
    else dimmed = true;
  } else if ((ref.flags & kPictureRollOver) && PictureButtonRolledOver(object)) {
    cell = cells - ((ref.flags & kPictureLastWhenDisabled) ? 1 : 0);
  }
  DrawPictureFrame(ref, (ref.flags & kPictureTransparent) ? 1 : 0, rect, cell, dimmed ? 1 : 0);
}

// The value a held button shows after one more step.
int32_t SteppedValue(int32_t flags, int32_t n, int32_t current, int32_t shown, int32_t step) {
  // Two frames act as a toggle computed from the value before the press, so holding the button
  // gives the same answer at each step and the picture does not flicker. Direction is ignored.
  if (n == 2 && !(flags & kPictureWrapAround)) return current == 0 ? 1 : 0;
  // A value at either end of the 32-bit range steps past it, not around it.
  if (flags & kPictureWrapAround) {
    // With 4 frames, stepping on from 3 gives 4 and wraps to 0; stepping back from 0 gives -1 and
    // wraps to 3.
    const int64_t next = int64_t(shown) + step;
    if (next > n - 1) return 0;
    if (next < 0) return n - 1;
    return int32_t(next);
  }
  // Stepping from `current` moves one frame per press however long it is held; stepping from
  // `shown` goes on to the end. With 5 frames and a value of 2, the first gives 3, 3, 3 and the
  // second 3, 4, 4.
  const int64_t next = int64_t((flags & kPictureKeepStepping) ? shown : current) + step;
  return int32_t(std::clamp<int64_t>(next, 0, n - 1));
}

// What lies under a transparent button, drawn once off screen so that each
// frame is composed over it.
class ButtonBackground {
 public:
  ButtonBackground() = default;
  ~ButtonBackground() {
    if (world_) DisposeOffscreenWorld(world_);
  }
  // Not copyable, because two instances holding the same world would both dispose of it.
  ButtonBackground(const ButtonBackground&) = delete;
  ButtonBackground& operator=(const ButtonBackground&) = delete;

  void Capture(FormWindow* form, Handle object, const Rect& rect) {
    // Without a world, Restore does nothing and frames are drawn straight over what is on the
    // port. Call this once per instance: it stores the new world without releasing an earlier one.
    if (!RectHasArea(rect) || NewOffscreenWorld(&world_, 32, &rect, nullptr, nullptr, 0) != 0) {
      world_ = nullptr;
      return;
    }
    GrafPtr port = nullptr;
    DeviceHandle device = nullptr;
    // The caller's port and device must come back after the drawing, or the frames that follow
    // would land in the off-screen world.
    GetCurrentWorld(&port, &device);
    SetCurrentWorld(world_, nullptr);
    // The form's objects, the button itself drawn as an invisible one.
    DrawObjectOffset(form ? form->objects : object, object);
    SetCurrentWorld(port, device);
  }
  void Restore(const Rect& rect) const {
    if (!world_) return;
    GrafPtr port = CurrentPort();
    // One rectangle serves as source and destination because the world was created over the
    // button's own coordinates.
    if (port) CopyBitmapArea(OffscreenPixels(world_), &port->portBits, &rect, &rect, 0, nullptr);
  }

 private:
  GrafPtr world_ = nullptr;
};

// Whether the mouse is over the button: inside it, over the form's window,
// and no window but floating ones in front of that window.
bool MouseOverButton(FormWindow* form, const Rect& rect) {
  if (!form || !form->window) return false;
  // The mouse position is local to the current port, so the form's port is made current for the
  // reading and the caller's is put back before any result is returned.
  GrafPtr kept = CurrentPort();
  SetCurrentPort(&form->window->port);
  Point local;
  GetMousePoint(&local);
  Point global = local;
  LocalToGlobalPoint(&global);
  SetCurrentPort(kept);
  if (!PointInFormRect(local, rect)) return false;
  WindowPtr under = nullptr;
  FindWindowPart(global, &under);
  if (under != form->window) return false;
  // Walks from the front window back to the form's. A visible ordinary window ahead of it makes
  // the answer false even where it does not cover the button.
  for (WindowPtr w = FirstWindowRecord(); w && w != form->window; w = w->nextWindow) {
    if (w->visible && !IsFloatingWindowDefinition(w->definition)) return false;
  }
  return true;
}

// The screen in global coordinates.
Rect ScreenRectGlobal() {
  const Point topLeft = ScreenToGlobal(win::POINT{0, 0});
  // These metrics measure the primary display, so that is the area the pop-up is kept within.
  const Point bottomRight = ScreenToGlobal(
      win::POINT{win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN)});
  return Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

// Where the pop-up's picture lies in its menu: inside the margins.
Rect PopUpPictureRect(const PictureRef& ref, const Rect& menuRect) {
  // Used for both drawing and hit testing, so the cell found under the mouse is the one framed. A
  // 120 x 70 menu with margins 10 and 5 leaves the picture 10 to 110 across and 5 to 65 down.
  return Rect{int16_t(menuRect.top + ref.vMargin), int16_t(menuRect.left + ref.hMargin),
              int16_t(menuRect.bottom - ref.vMargin), int16_t(menuRect.right - ref.hMargin)};
}

void FrameCell(const Rect& cell, int16_t thickness, const Pattern* pattern) {
  PenState pen;
  SavePenState(&pen);
  SetPenSize(thickness, thickness);
  SetPenMode(8);
  SetPenPattern(pattern);
  OutlineRect(&cell);
  RestorePenState(&pen);
}

// The open menu: the picture in its margins, the cell marked when it opened
// in a 2-pixel grey frame, the cell under the mouse in a 3-pixel frame (a
// white line between two black ones), composed off screen and put on the
// port at once.
void DrawPopUpMenu(const PictureRef& ref, const Rect& menuRect) {
  if (!RectHasArea(menuRect)) return;
  GrafPtr port = nullptr;
  DeviceHandle device = nullptr;
  GetCurrentWorld(&port, &device);
  if (!port) return;
  GrafPtr world = nullptr;
  // If no world can be had, the same steps draw directly on the port; the coordinates are
  // identical because the world spans the menu's rectangle.
  const bool offscreen = NewOffscreenWorld(&world, 32, &menuRect, nullptr, nullptr, 0) == 0;
  if (offscreen) SetCurrentWorld(world, nullptr);
  EraseRectArea(&menuRect);
  const Rect picture = PopUpPictureRect(ref, menuRect);
  // A picture that cannot be drawn leaves the area as erased.
  (void)DrawPictureGuarded(ref.picture, &picture);
  Rect cell;
  // A cell of 0, or one outside the grid, is refused here and simply gets no frame.
  if (PictureCellRect(gPopUp.initialCell, picture, &cell, ref.columns, ref.rows))
    FrameCell(cell, 2, &gfx::kGrayPattern);
  // Drawn after the grey frame so that it stays on top when the mouse is over the cell marked at
  // opening.
  if (PictureCellRect(gPopUp.hoverCell, picture, &cell, ref.columns, ref.rows)) {
    FrameCell(cell, 1, &gfx::kBlackPattern);
    const Rect middle = GrownRect(cell, -1);
    FrameCell(middle, 1, &gfx::kWhitePattern);
    const Rect inner = GrownRect(cell, -2);
    FrameCell(inner, 1, &gfx::kBlackPattern);
  }
  if (offscreen) {
    // The port becomes current again before the copy and before the world is disposed of, so the
    // current port is not left pointing at a released world.
    SetCurrentWorld(port, device);
    CopyBitmapArea(OffscreenPixels(world), &port->portBits, &menuRect, &menuRect, 0, nullptr);
    DisposeOffscreenWorld(world);
  }
}

}  // namespace

PictureRef* SharedPictureRef(uint8_t popUp) { return popUp ? &gPopUpRef : &gButtonRef; }

static InstallSlot topResourceFileSelectorSlot("InstallTopResourceFileSelector", SlotNeed::kTestSeam);
void InstallTopResourceFileSelector(void (*select)()) {
  topResourceFileSelectorSlot.Fill(select != nullptr);
  gSelectTopResourceFile = select;
}

void ParsePictureRef(PictureRef* record, ConstStringPtr text, uint8_t popUp) {
  if (!record) record = SharedPictureRef(popUp);
  *record = PictureRef{};
  const uint8_t separator = FormatParameterSeparator();
  int32_t at = 1;
  Str255 field;
  // The shared position `at` makes the order of reads fix each field's meaning, so none may be
  // skipped or moved. A button text "4;2;:128;64;10" gives 4 columns, 2 rows, 'PICT' 128, flags 64
  // (transparent) and 10 ticks.
  NextRefField(text, &at, separator, field);
  record->columns = FieldNumber(field);
  NextRefField(text, &at, separator, field);
  record->rows = FieldNumber(field);
  NextRefField(text, &at, separator, field);
  // A prefix counts only with something behind it; a lone ":" or "?" is looked up as a variable
  // name instead.
  if (field[0] >= 2 && field[1] == ':') record->picture = ResourcePicture(field, false);
  else if (field[0] >= 2 && field[1] == '?') record->picture = ResourcePicture(field, true);
  else if (field[0] > 0) record->picture = VariablePicture(field);
  if (popUp) {
    // Margins are kept within the menu's reach (the menu's size is 16-bit).
    NextRefField(text, &at, separator, field);
    record->hMargin = std::clamp(FieldNumber(field), int32_t(0), kMaxPopUpMargin);
    NextRefField(text, &at, separator, field);
    record->vMargin = std::clamp(FieldNumber(field), int32_t(0), kMaxPopUpMargin);
    NextRefField(text, &at, separator, field);
    record->flags = FieldNumber(field);
  } else {
    NextRefField(text, &at, separator, field);
    record->flags = FieldNumber(field);
    NextRefField(text, &at, separator, field);
    const int32_t ticks = FieldNumber(field);
    record->ticks = ticks < 0 ? 0 : ticks;
  }
}

int32_t PictureButtonFlags(Handle object) {
  if (!IsActiveObject(object) || ActiveData(object)->displayType != 27) return 0;
  const uint8_t separator = FormatParameterSeparator();
  ConstStringPtr text = ObjectFormat(object);
  int32_t at = 1;
  Str255 field;
  // Each read overwrites the field, so after four of them it holds the fourth, the flags, and the
  // picture was passed over without a lookup.
  for (int i = 0; i < 4; ++i) NextRefField(text, &at, separator, field);
  return FieldNumber(field);
}

uint8_t PictureCellRect(int32_t cell, const Rect& pictureRect, Rect* out, int32_t columns, int32_t rows) {
  // The 64-bit product is checked first, which lets the next line multiply in 32 bits.
  if (columns < 1 || rows < 1 || int64_t(columns) * rows > INT16_MAX) return 0;
  if (cell < 1 || cell > columns * rows) return 0;
  int32_t width = int32_t(pictureRect.right) - pictureRect.left;
  int32_t height = int32_t(pictureRect.bottom) - pictureRect.top;
  // A remainder of one pixel is the picture's outer edge, not a cell's.
  if (width % columns == 1) --width;
  if (height % rows == 1) --height;
  // Whole pixels only: a width of 103 over 4 columns gives cells of 25, and the last 3 pixels
  // belong to none of them.
  const int32_t cellWidth = width / columns, cellHeight = height / rows;
  // In a 4 x 2 grid over a 100 x 60 picture, cell 6 is row 1, column 1, so it runs from 25 to 50
  // across and 30 to 60 down.
  const int32_t row = (cell - 1) / columns, column = (cell - 1) % columns;
  out->left = int16_t(pictureRect.left + column * cellWidth);
  out->top = int16_t(pictureRect.top + row * cellHeight);
  out->right = int16_t(out->left + cellWidth);
  out->bottom = int16_t(out->top + cellHeight);
  return 1;
}

int16_t PictureCellAt(const Rect& rect, int32_t columns, int32_t rows, int16_t defaultCell, Point pt) {
  if (columns < 1 || rows < 1 || int64_t(columns) * rows > INT16_MAX) return defaultCell;
  if (pt.h < rect.left || pt.h >= rect.right || pt.v < rect.top || pt.v >= rect.bottom) return defaultCell;
  // The cell whose rectangle holds the point; the pixels of a remainder
  // belong to the last column or row.
  Rect first;
  if (!PictureCellRect(1, rect, &first, columns, rows)) return defaultCell;
  // Taken from the first cell's rectangle so that hit testing uses the same cell size as
  // PictureCellRect.
  const int32_t cellWidth = int32_t(first.right) - first.left, cellHeight = int32_t(first.bottom) - first.top;
  // More columns or rows than pixels give a cell size of 0, which would be a division by zero
  // below.
  if (cellWidth < 1 || cellHeight < 1) return defaultCell;
  // At 102 in a width of 103 with 4 columns, 102 / 25 is 4, which is held to the last column, 3.
  const int32_t column = std::min((pt.h - rect.left) / cellWidth, columns - 1);
  const int32_t row = std::min((pt.v - rect.top) / cellHeight, rows - 1);
  return int16_t(row * columns + column + 1);
}

void DrawPictureFrame(const PictureRef& ref, uint8_t transparent, const Rect& objectRect, int32_t cell,
                      uint8_t dimmed) {
  Rect frame{};
  Rect source{};
  // No picture, an unreadable frame, a cell outside the grid and a cell without area all end in
  // the dotted frame. The last test also keeps the divisors below from being zero.
  if (!ref.picture || !PictureFrameRect(ref.picture, &frame) ||
      !PictureCellRect(cell, Rect{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)},
                       &source, ref.columns, ref.rows) ||
      !RectHasArea(source)) {
    DrawDottedFrame(objectRect);
    return;
  }
  // The whole picture scaled so that the cell lands on the object.
  const int32_t objectWidth = int32_t(objectRect.right) - objectRect.left;
  const int32_t objectHeight = int32_t(objectRect.bottom) - objectRect.top;
  const int32_t cellWidth = int32_t(source.right) - source.left;
  const int32_t cellHeight = int32_t(source.bottom) - source.top;
  const int32_t pictureWidth = int32_t(frame.right) - frame.left;
  const int32_t pictureHeight = int32_t(frame.bottom) - frame.top;
  // Coordinates past the 16-bit plane are held at its edges.
  auto coordinate = [](int64_t c) { return int16_t(std::clamp<int64_t>(c, INT16_MIN, INT16_MAX)); };
  // For a cell at 25, 30 sized 25 x 30 in a 100 x 60 picture, and a 50 x 60 object at 10, 20, the
  // picture is placed from -40 to 160 across and -40 to 80 down. The cell then covers 10 to 60 and
  // 20 to 80, exactly the object.
  const int64_t left = objectRect.left - int64_t(source.left) * objectWidth / cellWidth;
  const int64_t top = objectRect.top - int64_t(source.top) * objectHeight / cellHeight;
  Rect placed;
  placed.left = coordinate(left);
  placed.top = coordinate(top);
  placed.right = coordinate(left + int64_t(pictureWidth) * objectWidth / cellWidth);
  placed.bottom = coordinate(top + int64_t(pictureHeight) * objectHeight / cellHeight);
  RgnHandle kept = NewRegion();
  RgnHandle inside = NewRegion();
  // If either region is missing the picture is not drawn at all, since unclipped the neighbouring
  // cells would spill over the form.
  if (kept && inside) {
    GetClipRegion(kept);
    SetRectRegion(inside, &objectRect);
    // Intersected with the clip already in force, so a partial redraw does not paint outside its
    // area.
    SectRegion(inside, kept, inside);
    SetClipRegion(inside);
    // The picture's own colours stay inside it.
    RGBColor fore{}, back{};
    GetForeRGB(&fore);
    GetBackRGB(&back);
    // A picture that cannot be drawn leaves the area as erased.
    (void)DrawPictureTransparent(ref.picture, placed, transparent != 0);
    SetForeRGB(&fore);
    SetBackRGB(&back);
    SetClipRegion(kept);
  }
  if (kept) FreeRegion(kept);
  if (inside) FreeRegion(inside);
  // Comes last because it greys what has just been drawn; the dotted frame returned earlier and is
  // not dimmed.
  if (dimmed) DimRect(objectRect);
}

int32_t PictureButtonFrameCount(const PictureRef& ref) {
  // With both flags, 6 cells leave 4 steppable frames (values 0 to 3), and 3 cells leave 2. A
  // single cell counts as 2 before the flags apply.
  int32_t n = std::max(CellCount(ref), int32_t(2));
  if (ref.flags & kPictureLastWhenDisabled) --n;
  if ((ref.flags & kPictureRollOver) && n > 2) --n;
  return n;
}

void DrawPictureButton(Handle object, const Rect& rect) {
  if (!IsActiveObject(object)) return;
  PictureRef ref;
  ParsePictureRef(&ref, ObjectFormat(object), 0);
  DrawShownFrame(object, ref, rect, 1);
}

void DrawPicturePopUp(Handle object, const Rect& rect) {
  if (!IsActiveObject(object)) return;
  // A local record, because this may run while a menu is open and still reading the shared one.
  PictureRef ref;
  ParsePictureRef(&ref, ObjectFormat(object), 1);
  DrawShownFrame(object, ref, rect, 0);
}

uint8_t TrackPictureButton(FormEventContext* context, Handle object, const EventRecord* event) {
  (void)event;  // the mouse is followed from where it is now
  if (!IsActiveObject(object)) return 0;
  PictureRef ref;
  ParsePictureRef(&ref, ObjectFormat(object), 0);
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (!ref.picture || disabled) return 0;
  // An animated button is not stepped by the mouse. The click is reported at once with the value
  // unchanged, and the button is marked rolled over.
  if (ref.ticks != 0) {
    SetPictureButtonRolledOver(object, true);
    return 1;
  }
  // `current` stays the value from before the press throughout, while `shown` follows the screen;
  // comparing the two at the end tells whether to write.
  const int32_t current = FormNumberOf(&value);
  const int32_t n = PictureButtonFrameCount(ref);
  const Rect rect = ShiftedRect(ObjectHead(object)->rect, FormOriginH, FormOriginV);
  const Rect keptClip = GetDrawClipRect();
  ButtonBackground background;
  // Captured before the first frame is drawn, because each later frame is composed over this copy.
  if (ref.flags & kPictureTransparent) background.Capture(context ? context->formWindow : nullptr, object, rect);
  auto show = [&](int32_t shownValue) {
    // Without this, the previous frame would show through the transparent parts of the new one.
    background.Restore(rect);
    DrawPictureFrame(ref, (ref.flags & kPictureTransparent) ? 1 : 0, rect, shownValue + 1, 0);
  };

  int32_t shown = current;
  // The first step comes at once: a click shows the next frame.
  uint32_t lastStep = CurrentTicks() - kStepTicks - 1;
  Point pt;
  do {
    GetMousePoint(&pt);
    int32_t next = shown;
    if (!PointInFormRect(pt, rect)) {
      // Dragging off brings back the original frame, and stepping resumes from there when the
      // mouse returns.
      next = current;
    } else if (CurrentTicks() - lastStep > kStepTicks) {
      lastStep = CurrentTicks();
      // Read at each step, so pressing or releasing Shift reverses direction while the button is
      // held.
      const int32_t step = (CurrentModifiers() & kShiftKey) ? -1 : 1;
      next = SteppedValue(ref.flags, n, current, shown, step);
    }
    if (next != shown) {
      shown = next;
      show(shown);
    }
  } while (MouseStillDown());
  // Read again because the mouse can have moved since the loop's last sample, and the release
  // point decides whether the change stands.
  GetMousePoint(&pt);
  const bool releasedInside = PointInFormRect(pt, rect);
  if (!releasedInside && shown != current) {
    shown = current;
    show(shown);
  }
  bool switchedBack = false;
  if (shown != current) {
    if (ref.flags & kPictureSwitchBack) {
      // The rest value is written to the object too. It may equal the value before the press, so
      // `switchedBack` is what still reports the click.
      const int32_t rest = (ref.flags & kPictureRollOver) ? 2 : 0;
      show(rest);
      shown = rest;
      switchedBack = true;
    }
    // Written once, on release; while the button was held only the screen changed.
    WriteActiveNumber(object, &value, shown);
  }
  SetDrawClipRect(keptClip);
  SetPictureButtonRolledOver(object, releasedInside);
  return (shown != current || switchedBack) ? 1 : 0;
}

uint8_t AnimatePictureButton(FormWindow* window, Handle object, const Rect& rect, RgnHandle updateRegion) {
  if (!IsActiveObject(object)) return 0;
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (disabled) return 0;
  PictureRef ref;
  ParsePictureRef(&ref, ObjectFormat(object), 0);
  bool redraw = false;
  bool over = false;
  // Without the roll-over flag this stays false, so a mark left by a click is cleared at the next
  // pass and asks for one redraw.
  if (ref.flags & kPictureRollOver) over = MouseOverButton(window, rect);
  if (over != PictureButtonRolledOver(object)) {
    SetPictureButtonRolledOver(object, over);
    redraw = true;
  }
  // A rolled-over button pauses its animation and keeps its roll-over frame.
  if (!over && ref.ticks != 0) {
    const uint32_t now = CurrentTicks();
    // The unsigned difference stays right when the tick counter wraps around to 0.
    if (now - uint32_t(PictureButtonLastStep(object)) >= uint32_t(ref.ticks)) {
      SetPictureButtonLastStep(object, int32_t(now));
      int32_t frames = CellCount(ref);
      if (ref.flags & kPictureLastWhenDisabled) --frames;
      if (ref.flags & kPictureRollOver) --frames;
      if (frames < 1) frames = 1;
      const int32_t number = FormNumberOf(&value);
      // The extra `frames` brings a negative remainder back into range: with 4 frames, 3 goes to 0
      // and -6 goes to 3.
      const int32_t next = ((number % frames) + frames + 1) % frames;
      WriteActiveNumber(object, &value, next);
      redraw = true;
    }
  }
  if (!redraw) return 0;
  // An empty region suppresses the redraw although the mark and the value have already moved on; a
  // null region does not.
  return (updateRegion && EmptyRegion(updateRegion)) ? 0 : 1;
}

Rect PictureButtonRedrawPart(Handle object, const Rect& shown) {
  RgnHandle update = NewRegion();
  // Without a region the animation step is skipped for this pass, so the value does not advance
  // unseen.
  if (!update) return Rect{0, 0, 0, 0};
  SetRectRegion(update, &shown);
  const uint8_t redraw = AnimatePictureButton(CurrentFormRunState()->currentFormWindow, object, shown, update);
  FreeRegion(update);
  return redraw ? shown : Rect{0, 0, 0, 0};
}

void InstallPictureButtonIdle() { InstallType27RedrawTest(&PictureButtonRedrawPart); }

uint8_t ClickPicturePopUp(Handle object, const EventRecord* event) {
  (void)event;  // the menu follows the mouse from where it is now
  if (!IsActiveObject(object)) return 0;
  PictureRef* ref = SharedPictureRef(1);
  // The shared record has to be filled before the menu opens, because sizing, drawing and choosing
  // all read it.
  ParsePictureRef(ref, ObjectFormat(object), 1);
  TaggedValue value;
  bool disabled = false;
  ReadActiveValue(object, &value, &disabled);
  if (!ref->picture || disabled) return 0;
  Rect frame{};
  if (!PictureFrameRect(ref->picture, &frame)) return 0;
  const int16_t current = int16_t(FormNumberOf(&value));
  int16_t id = kFirstPopUpMenuId;
  while (FindMenuById(id) && id < INT16_MAX) ++id;
  // The search also stops at 32767, so this tells a free last number from a taken one.
  if (FindMenuById(id)) return 0;
  MenuHandle menu = NewMenuRecord(id, reinterpret_cast<ConstStringPtr>(""));
  Handle definition = menu ? NewMenuDefinitionHandle(&PicturePopUpMenuProc) : nullptr;
  if (!definition) {
    if (menu) DisposeMenuRecord(menu);
    return 0;
  }
  SetMenuDefinition(menu, definition);
  InsertHierarchicalMenu(menu);

  // The object's top-left on the screen, moved so that the whole menu shows.
  const Rect rect = ShiftedRect(ObjectHead(object)->rect, FormOriginH, FormOriginV);
  Point where{rect.top, rect.left};
  LocalToGlobalPoint(&where);
  const Rect screen = ScreenRectGlobal();
  const int32_t width = int32_t(frame.right) - frame.left + 2 * ref->hMargin + 5;
  const int32_t height = int32_t(frame.bottom) - frame.top + 2 * ref->vMargin + 5;
  // A 100-pixel picture with margins of 10 needs 125; at 1850 on a screen ending at 1920 it moves
  // to 1795. A menu wider than the screen starts at the left edge.
  if (where.h + width > screen.right) where.h = int16_t(std::max<int32_t>(screen.left, screen.right - width));
  if (where.v + height > screen.bottom) where.v = int16_t(std::max<int32_t>(screen.top, screen.bottom - height));
  const int32_t choice =
      PopUpMenuChoice(menu, Point{int16_t(where.v + 2), int16_t(where.h + 2)}, current, 0, 0, true);
  // The menu refers to the definition, so it goes first.
  DisposeMenuRecord(menu);
  FreeHandle(definition);
  // The item sits in the low 16 bits; a result below 1 means no cell was chosen.
  const int16_t chosen = choice ? int16_t(choice & 0xFFFF) : int16_t(0);
  if (chosen < 1) return 0;
  // Choosing the cell already held still returns 1 but skips the write and the redraw.
  if (chosen != current) {
    WriteActiveNumber(object, &value, chosen);
    InvalidateInCurrentPort(&rect);
  }
  return 1;
}

void PicturePopUpMenuProc(int16_t message, MenuHandle menu, Rect* menuRect, Point point, int16_t* chosenItem) {
  const PictureRef& ref = *SharedPictureRef(1);
  Rect frame{};
  if (!ref.picture || !PictureFrameRect(ref.picture, &frame) || !menuRect) return;
  // Summed in 32 bits and capped, since the menu's size is 16-bit.
  const int16_t width = int16_t(std::min<int32_t>(int32_t(frame.right) - frame.left + 2 * ref.hMargin, INT16_MAX));
  const int16_t height = int16_t(std::min<int32_t>(int32_t(frame.bottom) - frame.top + 2 * ref.vMargin, INT16_MAX));
  switch (message) {
    case kMenuSizeMessage: SetMenuSize(menu, width, height); break;
    case kMenuPopUpMessage:
      // The item placed under the mouse is the cell marked while it is open.
      gPopUp.initialCell = chosenItem ? *chosenItem : int16_t(0);
      // No cell is framed as hovered until the first choose message finds one.
      gPopUp.hoverCell = 0;
      SetMenuSize(menu, width, height);
      *menuRect = Rect{point.v, point.h, int16_t(std::min<int32_t>(point.v + height, INT16_MAX)),
                       int16_t(std::min<int32_t>(point.h + width, INT16_MAX))};
      break;
    case kMenuDrawMessage:
    case kPopUpRedrawMessage: DrawPopUpMenu(ref, *menuRect); break;
    case kMenuChooseMessage: {
      if (!chosenItem) break;
      // A point in the margins gives 0, so nothing is chosen there.
      const int16_t cell = PictureCellAt(PopUpPictureRect(ref, *menuRect), ref.columns, ref.rows, 0, point);
      // Redrawing only on a change avoids repainting the whole menu for each mouse report.
      if (cell != *chosenItem) {
        *chosenItem = cell;
        // Set before the redraw message, which takes the cell to frame from here and not from its
        // arguments.
        gPopUp.hoverCell = cell;
        PicturePopUpMenuProc(kPopUpRedrawMessage, menu, menuRect, point, chosenItem);
      }
      break;
    }
    default: break;
  }
}

// These four accessors read the active data unchecked; the callers here test IsActiveObject
// beforehand.
bool PictureButtonRolledOver(Handle object) { return ActiveData(object)->spare2 != 0; }
void SetPictureButtonRolledOver(Handle object, bool over) { ActiveData(object)->spare2 = over ? 1 : 0; }
int32_t PictureButtonLastStep(Handle object) { return ActiveData(object)->unread; }
// The tick count is kept as signed, and AnimatePictureButton converts it back to unsigned before
// subtracting.
void SetPictureButtonLastStep(Handle object, int32_t ticks) { ActiveData(object)->unread = ticks; }
