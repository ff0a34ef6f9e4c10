// The form object commands: fonts, colours, entry filters, formats,
// enabling, geometry and alignment of the objects of the running form, and
// the state of its data entry (the typed character, the page, the focus,
// the list cell, the timer, the edited text, the next object).
//
// The objects change in memory only; each changed object that the window
// shows is marked for drawing again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/forms/form_commands.h"
#include "commands/forms/form_object_selection.h"
#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/text/colour_codes.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/time/clock.h"
#include "toolkit/toolkit.h"

// Binds command numbers to routines that change, measure or report on the objects of a form and
// the state of its entry. An object command reads its selection first, then the parameters after
// it, and passes a routine with a small work record to a walk over the matching objects. Several
// commands share one routine and branch on the frame's number, so the numbers bound at the end
// must agree with those branches. The entry commands skip the walk and use fields of the form
// window found through the saved context.
void RegisterFormEntryCommands();  // form_entry_commands.cpp

namespace {

constexpr int16_t kPasswordFont = 102;
constexpr int16_t kFormErrNotInEntry = -4;
constexpr int32_t kButtonFormatMax = 80;
// Serves both as the line width when no limit is given and as the largest number of bytes
// measured, so offsets and widths fit the 16-bit arguments of the text measuring calls.
constexpr int32_t kBestSizeNoLimit = 32000;
constexpr int16_t kEntryTargetRequest = 3;

uint8_t ObjectKindOf(Handle object) { return ObjectHead(object)->kind; }
// The size test goes with the kind test: a record shorter than its struct counts as no field, so
// the casts that follow stay inside the handle. The text, shape and grid tests work the same way.
bool IsField(Handle o) { return ObjectKindOf(o) == kObjField && HandleByteSize(o) >= int32_t(sizeof(FieldObject)); }
bool IsText(Handle o) {
  return (ObjectKindOf(o) == kObjText || ObjectKindOf(o) == kObjGroupBox) &&
         HandleByteSize(o) >= int32_t(sizeof(TextObject));
}
bool IsShape(Handle o) {
  const uint8_t k = ObjectKindOf(o);
  return (k == kObjRect || k == kObjRoundRect || k == kObjOval || k == kObjLine) &&
         HandleByteSize(o) >= int32_t(sizeof(ShapeObject));
}
bool IsGrid(Handle o) { return ObjectKindOf(o) == kObjGrid && HandleByteSize(o) >= int32_t(sizeof(GridObject)); }

// What a walk hands each matching object.
struct ObjectWork {
  // Filled in by WalkSelection. It stays null when the objects come without a form window; they
  // are then changed but not redrawn.
  FormWindow* window;
  int16_t command;
  // The meaning depends on the command: a font number, size, style or foreground colour. value2 is
  // used for the background colour alone.
  int32_t value1;
  int32_t value2;
  // Borrowed from a buffer on the command's stack, so it is valid only while the walk runs.
  const uint8_t* text;  // PString
  bool changed;
};

void RedrawIfShown(ObjectWork* work, Handle object, uint8_t pageFlag) {
  work->changed = true;
  if (work->window && (pageFlag & kBoundOnShownPage)) RedrawBoundObject(work->window, object);
}

// The font, size, style and colour fields of the objects that have them.
struct TextLook {
  // These point straight into the object's record. Use them before anything resizes or moves that
  // record.
  int16_t* font;
  int16_t* size;
  uint8_t* style;
  int32_t* fore;
  int32_t* back;
};

// On false all five pointers are null, which lets ApplyLook fill in just the two colours for
// shapes and grids.
bool LookOf(Handle object, TextLook* look) {
  *look = TextLook{nullptr, nullptr, nullptr, nullptr, nullptr};
  if (IsField(object)) {
    FieldObject* o = ObjectAs<FieldObject>(object);
    *look = TextLook{&o->fontNumber, &o->fontSize, &o->textStyle, &o->foreColor, &o->backColor};
  } else if (IsActiveObject(object)) {
    VariableObject* o = ActiveData(object);
    *look = TextLook{&o->fontNumber, &o->fontSize, &o->textStyle, &o->foreColor, &o->backColor};
  } else if (IsText(object)) {
    TextObject* o = ObjectAs<TextObject>(object);
    *look = TextLook{&o->fontNumber, &o->fontSize, &o->textStyle, &o->foreColor, &o->backColor};
  } else {
    return false;
  }
  return true;
}

// Commands 164 to 166, 271 and 628.
void ApplyLook(Handle object, uint8_t pageFlag, intptr_t, intptr_t, void* extra) {
  ObjectWork* work = static_cast<ObjectWork*>(extra);
  TextLook look{};
  bool has = LookOf(object, &look);
  // Shapes and grids take part in the colour commands only. For them font, size and style stay
  // null, so cases 164 to 166 must not be reached; the test of has below sees to that.
  const bool colours = work->command == 271 || work->command == 628;
  if (!has && colours) {
    if (IsShape(object)) {
      ShapeObject* o = ObjectAs<ShapeObject>(object);
      look.fore = &o->foreColor;
      look.back = &o->backColor;
      has = true;
    } else if (IsGrid(object)) {
      GridObject* o = ObjectAs<GridObject>(object);
      look.fore = &o->foreColor;
      look.back = &o->backColor;
      has = true;
    }
  }
  if (!has) return;
  bool changed = false;
  switch (work->command) {
    case 164:
      // Compared before it is overwritten, so an object that already has the wanted font is not
      // drawn again. The other cases follow the same order.
      changed = *look.font != work->value1;
      *look.font = int16_t(work->value1);
      break;
    case 165:
      changed = *look.size != work->value1;
      *look.size = int16_t(work->value1);
      break;
    case 166:
      // The style is stored in one byte, so the value is narrowed before comparing: 257 is
      // compared and stored as 1.
      changed = *look.style != uint8_t(work->value1);
      *look.style = uint8_t(work->value1);
      break;
    default:
      changed = *look.fore != work->value1 || *look.back != work->value2;
      *look.fore = work->value1;
      *look.back = work->value2;
      break;
  }
  if (changed) RedrawIfShown(work, object, pageFlag);
}

// The colour code's foreground and background codes, ready to resolve.
void ColourCodePair(int32_t code, int16_t* fore, int16_t* back) {
  // A positive code packs the background times 8 plus the foreground, and codes above 63 count as
  // 63, which gives 7 and 7.
  if (code > 0) {
    code = std::min<int32_t>(code, 63);
    *back = int16_t(code / 8);
    // Foreground 0 and 1 change places; the background is not swapped. Code 17 gives background 2
    // and remainder 1, so foreground 0; code 8 gives background 1 and foreground 1.
    int16_t f = int16_t(code % 8);
    if (f == 0) f = 1;
    else if (f == 1) f = 0;
    *fore = f;
    return;
  }
  // Zero or a negative code holds the foreground in the low byte and the background in the next
  // one. For example, -773 is 3 * 256 + 5 negated and gives foreground 261 and background 259.
  // Adding 256 keeps these codes apart from the 0 to 7 of the positive form.
  const int32_t packed = -code;
  *fore = int16_t((packed & 0xFF) + 256);
  *back = int16_t(((packed >> 8) & 0xFF) + 256);
}

// Callers leave the window in the work record null, because it is known only once the form's
// objects have been found here. Without objects the routine is never called.
void WalkSelection(CommandFrame* f, const ObjectSelection& selection, BoundObjectRoutine routine, ObjectWork* work) {
  FormWindow* window = nullptr;
  Handle objects = CommandFormObjects(f, &window);
  if (!objects) return;
  work->window = window;
  ForEachBoundObject(window, objects, selection.reference(), selection.name(), routine, 0, 0, work);
}

// CMD_SET_OBJECT_FONT, CMD_SET_OBJECT_FONT_SIZE, CMD_SET_OBJECT_FONT_STYLE,
// CMD_SET_OBJECT_COLOR and CMD_SET_OBJECT_RGB_COLORS: one routine, told apart
// by the frame's number.
void CmdObjectLook(CommandFrame* f) {
  ObjectSelection selection;
  if (!ReadObjectSelection(f, &selection)) return;
  // The values start right after the selection, so their positions are counted from here and not
  // from a fixed parameter number.
  const int16_t at = selection.next();
  ObjectWork work{nullptr, f->number, 0, 0, nullptr, false};
  if (f->number == 164) {
    const TaggedValue* v = CommandParamValue(f, at);
    if (!v) return;
    if (v->tag == kTagAlpha || v->tag == kTagText || v->tag == kTagFixedString) {
      Str255 name;
      CommandParamText(f, at, name);
      int16_t font = 0;
      // The name is compared byte by byte, so another letter case goes to the lookup by name
      // instead. This name takes its fixed font number without any lookup.
      if (name[0] == 9 && std::memcmp(name + 1, "%password", 9) == 0) font = kPasswordFont;
      else FontNumberByName(name, &font);
      work.value1 = font;
    } else {
      work.value1 = CommandParamLong(f, at);
    }
  } else if (f->number == 271) {
    int16_t fore = 0, back = 0;
    ColourCodePair(CommandParamLong(f, at), &fore, &back);
    // The code is resolved once, before the walk, into the same two colour values that command 628
    // receives directly. ApplyLook can therefore treat both commands in one case.
    int32_t rgbFore = 0, rgbBack = 0;
    ResolveColorCode(fore, back, &rgbFore, &rgbBack);
    work.value1 = rgbFore;
    work.value2 = rgbBack;
  } else if (f->number == 628) {
    work.value1 = CommandParamLong(f, at);
    work.value2 = CommandParamLong(f, int16_t(at + 1));
  } else {
    work.value1 = CommandParamLong(f, at);
  }
  WalkSelection(f, selection, ApplyLook, &work);
}

// Replaces the PString that ends a record at `offset` (the record resized
// to hold the new one). False when memory is short.
bool ReplaceTrailingText(Handle record, int32_t offset, const uint8_t* text) {
  // The record must already reach the length byte at the offset. Whatever follows that offset is
  // replaced, so the text has to be the record's last field.
  if (HandleByteSize(record) < offset + 1) return false;
  // A locked block may be unable to grow, so the lock is taken off for the resize. The flags are
  // put back before the size is checked, so a failed resize also leaves them as they were.
  const uint8_t state = GetHandleFlags(record);
  UnlockHandle(record);
  // One length byte plus the characters: a three-character text at offset 100 makes a record of
  // 104 bytes.
  const int32_t wanted = offset + 1 + text[0];
  ResizeHandle(record, wanted);
  SetHandleFlags(record, state);
  // The size reached tells whether the resize worked. The copy then goes through the handle again,
  // as the block may have moved.
  if (HandleByteSize(record) != wanted) return false;
  std::memcpy(*record + offset, text, size_t(text[0]) + 1);
  return true;
}

// Selector 0: the entry filter of a field or active object, kept at the
// end of its options (made when missing).
bool SetEntryFilterOf(Handle object, const uint8_t* text) {
  // The records are packed: the options handle is read and written by copy.
  size_t at = 0;
  if (IsField(object)) at = offsetof(FieldObject, options);
  else if (IsActiveObject(object)) at = offsetof(VariableObject, options);
  else return false;
  // The object keeps its options handle as a 64-bit value; zero bits mean it has no options yet.
  uint64_t bits = 0;
  std::memcpy(&bits, *object + at, sizeof bits);
  Handle options = HandleFromBits(bits);
  if (!options) {
    options = NewObjectOptions();
    if (!options) return false;
    bits = BitsFromHandle(options);
    // The new handle is stored in the object before the text is written, so the object owns it
    // even if the text then does not fit in memory.
    std::memcpy(*object + at, &bits, sizeof bits);
  }
  return ReplaceTrailingText(options, int32_t(offsetof(ObjectOptions, longText)), text);
}

// Selector 1: the display format (or labels) text ending the record.
bool SetDisplayFormatOf(Handle object, const uint8_t* text) {
  // This resizes the object's own record, so a pointer taken into it before the call must be
  // fetched again afterwards.
  if (IsField(object)) return ReplaceTrailingText(object, int32_t(offsetof(FieldObject, displayFormat)), text);
  if (IsActiveObject(object))
    return ReplaceTrailingText(object, int32_t(offsetof(VariableObject, displayFormat)), text);
  return false;
}

void ApplyTextProperty(Handle object, uint8_t pageFlag, intptr_t, intptr_t, void* extra) {
  ObjectWork* work = static_cast<ObjectWork*>(extra);
  // Here changed means that the text was written, not that it differs: setting the same text again
  // still redraws the object. Any command number other than 235 is taken as the display format.
  const bool changed = work->command == 235 ? SetEntryFilterOf(object, work->text)
                                            : SetDisplayFormatOf(object, work->text);
  if (changed) RedrawIfShown(work, object, pageFlag);
}

// CMD_SET_OBJECT_ENTRY_FILTER and CMD_SET_OBJECT_FORMAT: one routine, told
// apart by the frame's number.
void CmdObjectText(CommandFrame* f) {
  ObjectSelection selection;
  if (!ReadObjectSelection(f, &selection)) return;
  Str255 text;
  CommandParamText(f, selection.next(), text);
  ObjectWork work{nullptr, f->number, 0, 0, text, false};
  WalkSelection(f, selection, ApplyTextProperty, &work);
}

// The disabled mark of a variable (bit 15 of its attribute word), marked
// as changed so that the objects showing it follow.
void SetVariableDisabled(ConstStringPtr name, bool interprocess, bool disabled) {
  // Interprocess variables live in one shared table, the others in the table of the process, which
  // may be missing.
  VariableTable* table = interprocess ? &InterprocessVariables : ProcessVariableTable();
  const int32_t at = table ? FindInVariableTable(table, name) : 0;
  // A variable that is not in the table is left alone; none is created just to carry the mark.
  if (at <= 0) return;
  Handle variable = VariableEntry(table, at);
  if (!variable) return;
  const uint16_t attributes = VariableAttributes(variable);
  SetVariableAttributes(variable, disabled ? uint16_t(attributes | kVariableDisabled)
                                           : uint16_t(attributes & ~kVariableDisabled));
  MarkVariableStored(variable);
}

// The object must have passed IsActiveObject. The 32 bytes are a length byte and 31 characters,
// and the length is cut to 31 so that readers stay inside the buffer.
void ObjectVariableName(Handle object, Str31 name) {
  std::memcpy(name, ActiveData(object)->variableName, 32);
  if (name[0] > 31) name[0] = 31;
}

// Decides which display types command 194 may change. An object of another type, such as 6 or 27,
// is passed over without an error.
bool ButtonFormatType(uint8_t type) {
  return (type >= 2 && type <= 5) || (type >= 16 && type <= 22) || type == 26 || type == 28 || type == 29;
}

void ApplyEnabling(Handle object, uint8_t pageFlag, intptr_t, intptr_t, void* extra) {
  ObjectWork* work = static_cast<ObjectWork*>(extra);
  if (!IsActiveObject(object)) return;
  Str31 name;
  // The name is copied out first because setting the format may move the record it comes from.
  ObjectVariableName(object, name);
  const bool interprocess = ActiveData(object)->interprocess != 0;
  if (work->command == 194) {
    if (!ButtonFormatType(ActiveData(object)->displayType)) return;
    if (!SetDisplayFormatOf(object, work->text)) return;
    ReassignFormObjectVariable(name, interprocess);
    RedrawIfShown(work, object, pageFlag);
    return;
  }
  const uint8_t action = ActiveData(object)->action;
  // Objects with these actions are passed over by the walk. If the variable was named by
  // reference, CmdEnabling still marks it after the walk.
  if (action >= 3 && action <= 14) return;
  SetVariableDisabled(name, interprocess, work->command == 193);
  RedrawIfShown(work, object, pageFlag);
}

// CMD_ENABLE_OBJECTS, CMD_DISABLE_OBJECTS and CMD_SET_BUTTON_FORMAT: one
// routine, told apart by the frame's number.
void CmdEnabling(CommandFrame* f) {
  ObjectSelection selection;
  if (!ReadObjectSelection(f, &selection)) return;
  Str255 text = {0};
  if (f->number == 194) {
    CommandParamText(f, selection.next(), text);
    // Shortening the length byte is enough to cut the text; the bytes beyond it are not copied.
    if (text[0] > kButtonFormatMax) text[0] = kButtonFormatMax;
  }
  ObjectWork work{nullptr, f->number, 0, 0, text, false};
  WalkSelection(f, selection, ApplyEnabling, &work);
  // A variable named by reference is enabled or disabled itself.
  const Token* t = selection.reference();
  // This runs whatever the walk found, so the variable gets its mark even when no object shows it.
  // Command 194 has no such mark to set, and a field is not a variable.
  if (f->number != 194 && t && t->kind != kTokenField) {
    Str31 name;
    std::memcpy(name, TokenName(*t), 32);
    if (name[0] > 31) name[0] = 31;
    SetVariableDisabled(name, t->kind == kTokenInterprocess || TokenScope(*t) == kScopeInterprocess,
                        f->number == 193);
  }
}

void CMD_MOVE_OBJECT(CommandFrame* f) {
  ObjectSelection selection;
  if (!ReadObjectSelection(f, &selection)) return;
  const int16_t at = selection.next();
  // The first two numbers are required; the two size values stay 0 when they are left out.
  int32_t values[4] = {CommandParamLong(f, at), CommandParamLong(f, int16_t(at + 1)), 0, 0};
  int16_t last = int16_t(at + 1);
  // Stops at the end of the parameters or at the keyword, so a trailing \"*\" is not read as a
  // size.
  for (int16_t i = 2; i < 4 && at + i <= f->count && !CommandParamIsKeyword(f, int16_t(at + i)); ++i) {
    values[i] = CommandParamLong(f, int16_t(at + i));
    last = int16_t(at + i);
  }
  // With the values starting at parameter 2 and the call (object, 10, 20, *), the loop reads no
  // sizes, last stays 3, and the keyword in parameter 4 makes the move absolute.
  const bool absolute = last < f->count && CommandParamIsKeyword(f, int16_t(last + 1));
  // Keeps each side inside the 16-bit range of a rectangle; 40000 becomes 32767.
  auto side = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); };
  // Relative (dv, dh, dheight, dwidth) or absolute (top, left, bottom,
  // right) alike, in a rectangle's order.
  const Rect r{side(values[1]), side(values[0]), side(values[3]), side(values[2])};
  FormWindow* window = nullptr;
  if (!CommandFormObjects(f, &window)) return;
  MoveBoundObjects(window, selection.reference(), selection.name(), r, absolute);
}

void CMD_GET_OBJECT_RECT(CommandFrame* f) {
  ObjectSelection selection;
  if (!ReadObjectSelection(f, &selection)) return;
  FormWindow* window = nullptr;
  Rect r{0, 0, 0, 0};
  Handle objects = CommandFormObjects(f, &window);
  if (objects) {
    // The starting rectangle is inside out, so the first object united with it sets all four
    // sides. If nothing matches, it stays inside out, the test below fails and zeros are returned.
    Rect found{32767, 32767, -32767, -32767};
    ForEachBoundObject(window, objects, selection.reference(), selection.name(), UnionObjectRect, 0, 0, &found);
    if (found.top <= found.bottom && found.left <= found.right) r = found;
  }
  const int16_t at = selection.next();
  const int32_t sides[4] = {r.left, r.top, r.right, r.bottom};
  // Stops after the first store that raises an error, leaving the remaining variables as they
  // were.
  for (int16_t i = 0; i < 4 && LastRuntimeError == 0; ++i) SetParamVariableLong(f, int16_t(at + i), sides[i]);
}

void CMD_GET_OBJECT_ALIGNMENT(CommandFrame* f) {
  ObjectSelection selection;
  int16_t code = 0;
  // An unreadable selection does not end the command early: OK becomes 0 and the result is still
  // set to 0.
  if (ReadObjectSelection(f, &selection)) {
    FormWindow* window = nullptr;
    if (Handle objects = CommandFormObjects(f, &window))
      ForEachBoundObject(window, objects, selection.reference(), selection.name(), ObjectAlignmentCode, 0, 0, &code);
  }
  SetOKValue(code != 0 ? 1 : 0);
  SetResultLong(f, code);
}

// Best sizes: the text laid out in lines of at most maxWidth.
struct BestSize {
  FormWindow* window;
  // Limits the text alone; the margins of buttons and the like are added on top of it.
  int32_t maxWidth;
  int32_t width;
  int32_t height;
  bool measured;
};

// Measures in the current port with the font set there, so the caller must set port, font, size
// and style first.
void MeasureLines(const uint8_t* text, int32_t length, int32_t maxWidth, int32_t* width, int32_t* height) {
  FontInfo info{};
  GetFontMetrics(&info);
  const int32_t lineHeight = info.ascent + info.descent + info.leading + 1;
  int32_t widest = 0, lines = 0;
  int32_t at = 0;
  bool tooWide = false;
  // The test includes the end itself, so an empty text counts as one line, and a text ending in a
  // carriage return gets an empty last line: \"a\" and a return make two lines.
  while (at <= length) {
    // One paragraph up to a carriage return, broken at blanks.
    int32_t end = at;
    while (end < length && text[end] != '\r') ++end;
    int32_t start = at;
    // The body runs at least once, so an empty paragraph still adds a line to the height.
    do {
      int32_t lineEnd = start, fit = start;
      while (lineEnd < end) {
        int32_t word = lineEnd;
        while (word < end && text[word] != ' ') ++word;
        // Measured from the start of the line and not word by word, so the blanks between the
        // words count too.
        const int16_t w = MeasureTextRun(text, int16_t(start), int16_t(word - start));
        if (w > maxWidth) break;
        fit = word;
        // The next line starts after the blank, while fit stops before it. If \"aa bbb cc\" has
        // room for \"aa bbb\", fit is 6, lineEnd is 7 and the next line starts at \"cc\".
        lineEnd = word < end ? word + 1 : word;
      }
      // No word fitted on this line. The first one is taken whole, which also moves lineEnd on;
      // without that, start would stay put and the loop would not end.
      if (fit == start && start < end) {
        int32_t word = start;
        while (word < end && text[word] != ' ') ++word;
        if (MeasureTextRun(text, int16_t(start), int16_t(word - start)) > maxWidth) tooWide = true;
        fit = word;
        lineEnd = word < end ? word + 1 : word;
      }
      widest = std::max<int32_t>(widest, MeasureTextRun(text, int16_t(start), int16_t(fit - start)));
      ++lines;
      start = lineEnd;
    } while (start < end);
    at = end + 1;
  }
  // A single word wider than the limit makes the whole text measure 0 by 0. MeasureObject still
  // adds its margins to that.
  if (tooWide) {
    *width = 0;
    *height = 0;
    return;
  }
  *width = widest;
  *height = lines * lineHeight;
}

// Margins by look 1 to 5 for buttons, check boxes, radio buttons, pop-ups.
bool BestSizeMargins(uint8_t type, int16_t look, int32_t* dw, int32_t* dh) {
  static const int8_t kButton[5][2] = {{0, 0}, {3, 3}, {3, 3}, {3, 3}, {3, 3}};
  static const int8_t kCheck[5][2] = {{0, 0}, {23, 15}, {23, 15}, {23, 15}, {20, 15}};
  static const int8_t kPopup[5][2] = {{21, 4}, {21, 4}, {25, 4}, {31, 4}, {21, 4}};
  const int8_t(*table)[2] = nullptr;
  // Other types have no margins here, and false tells MeasureObject to measure the object's value
  // instead of its title.
  if (type == 2 || type == 28) table = kButton;
  else if (type == 3 || type == 4) table = kCheck;
  else if (type == 21 || type == 25 || type == 26) table = kPopup;
  if (!table) return false;
  // A look outside 1 to 5 takes the nearest row: 0 uses the first, 9 the last.
  const int16_t i = int16_t(std::clamp<int16_t>(look, 1, 5) - 1);
  *dw = table[i][0];
  *dh = table[i][1];
  return true;
}

// Each call overwrites the sizes, so when several objects match, the last one visited decides the
// result.
void MeasureObject(Handle object, uint8_t, intptr_t, intptr_t, void* extra) {
  BestSize* best = static_cast<BestSize*>(extra);
  TextLook look{};
  if (!LookOf(object, &look)) {
    // Objects without a text keep their size.
    const Rect r = ApparentObjectRect(object);
    best->width = r.right - r.left;
    best->height = r.bottom - r.top;
    best->measured = true;
    return;
  }
  SetTextFont(*look.font);
  SetTextSize(*look.size);
  SetTextStyle(*look.style);
  std::vector<uint8_t> text;
  int32_t dw = 0, dh = 0;
  if (IsText(object)) {
    const TextObject* o = ObjectAs<TextObject>(object);
    Handle chars = HandleFromBits(o->text);
    // Takes the smaller of the stored length and the real size of the handle, so a length that is
    // too large does not read past the characters.
    const int32_t n = chars ? std::min<int32_t>(HandleByteSize(chars), o->textLength) : 0;
    if (n > 0) text.assign(*chars, *chars + n);
  } else if (IsActiveObject(object)) {
    const uint8_t type = ActiveData(object)->displayType;
    // Types with margins are measured by their title, which is kept in the display format; the
    // others by the text of their current value.
    if (BestSizeMargins(type, LookIndexForRoutine(ObjectLookRoutine(object)), &dw, &dh)) {
      const uint8_t* title = ActiveData(object)->displayFormat;
      text.assign(title + 1, title + 1 + title[0]);
    } else {
      TaggedValue value;
      MakeUndefinedValue(&value);
      GetObjectValue(object, &value, nullptr, nullptr, nullptr, false);
      Str255 s;
      GetValueString(&value, s);
      text.assign(s + 1, s + 1 + s[0]);
    }
  } else if (IsField(object)) {
    const FieldObject* o = ObjectAs<FieldObject>(object);
    // Table 0 in a field object stands for the form's own table. Without a window the number is 0,
    // no value is read and the field measures as empty.
    const int16_t number = o->tableNumber != 0 ? int16_t(o->tableNumber) : best->window ? best->window->tableNumber : 0;
    TaggedValue value;
    MakeUndefinedValue(&value);
    // A value that cannot be read measures as empty.
    if (number > 0 && number <= TableCount() && CurrentTableState(number) && CurrentTableState(number)->recordBuffer)
      (void)GetFieldValue(TableDescriptorOf(number), CurrentTableState(number)->recordBuffer, o->fieldNumber, &value);
    ValueText shown{};
    MakeValueText(&value, o->displayFormat, ValueTextUse::kFormatted, &shown);
    // The formatted text comes either in a handle or in the short string. A handle is released
    // here once its bytes have been copied.
    if (shown.handle && shown.length > 0) text.assign(*shown.handle, *shown.handle + shown.length);
    else text.assign(shown.text + 1, shown.text + 1 + shown.text[0]);
    if (shown.handle) FreeHandle(shown.handle);
    ClearValue(&value);
  }
  // Measures are 16-bit: a longer text is measured on its first 32000 bytes.
  if (text.size() > size_t(kBestSizeNoLimit)) text.resize(size_t(kBestSizeNoLimit));
  int32_t w = 0, h = 0;
  MeasureLines(text.data(), int32_t(text.size()), best->maxWidth, &w, &h);
  best->width = w + dw;
  best->height = h + dh;
  best->measured = true;
}

void CMD_BEST_OBJECT_SIZE(CommandFrame* f) {
  ObjectSelection selection;
  if (!ReadObjectSelection(f, &selection)) return;
  const int16_t at = selection.next();
  int32_t limit = 0;
  // The limit is the third value after the selection. When it is missing, zero or negative, lines
  // may be up to 32000 wide.
  CommandParamLongIfGiven(f, int16_t(at + 2), &limit);
  BestSize best{nullptr, limit > 0 ? limit : kBestSizeNoLimit, 0, 0, false};
  FormWindow* window = nullptr;
  if (Handle objects = CommandFormObjects(f, &window)) {
    best.window = window;
    // Font calls act on the current port, so the window's port is made current for the walk and
    // the former one is put back afterwards.
    GrafPtr saved = CurrentPort();
    if (window && window->window) SetCurrentPort(&window->window->port);
    ForEachBoundObject(window, objects, selection.reference(), selection.name(), MeasureObject, 0, 0, &best);
    SetCurrentPort(saved);
  }
  // Margins can push the width past the limit again: with a limit of 100, a text of 95 plus a
  // margin of 23 gives 118 and is reported as 100.
  if (limit > 0) best.width = std::min(best.width, limit);
  SetParamVariableLong(f, at, best.width);
  if (LastRuntimeError == 0) SetParamVariableLong(f, int16_t(at + 1), best.height);
}

// The entry state of the running form window.
FormWindow* RunningForm(CommandFrame* f) {
  return f->savedContext ? static_cast<FormWindow*>(f->savedContext->formWindow) : nullptr;
}

void CMD_TYPED_CHARACTER(CommandFrame* f) {
  FormWindow* form = RunningForm(f);
  Str255 text = {0};
  // A zero character means that there is none, and the result is then an empty string.
  if (form && form->keyAccepted != 0) {
    text[0] = 1;
    text[1] = uint8_t(form->keyAccepted);
  }
  SetResultPString(f, text);
}

void CMD_REPLACE_TYPED_CHARACTER(CommandFrame* f) {
  FormWindow* form = RunningForm(f);
  Str255 text;
  CommandParamText(f, 1, text);
  // Only the first character counts. An empty text stores 0, which CMD_TYPED_CHARACTER then
  // reports as an empty string.
  if (form) form->keyAccepted = text[0] > 0 ? text[1] : 0;
}

void CMD_CURRENT_FORM_PAGE(CommandFrame* f) {
  FormWindow* form = RunningForm(f);
  SetResultLong(f, form ? form->currentPage : 0);
}

// A pointer to an object: its variable for an active object, its field for
// a field object; a null pointer otherwise.
void ObjectPointer(FormWindow* form, Handle object, TaggedValue* value) {
  // The form may be null only when the object is null too, because the field case reads the form's
  // table number.
  if (object && IsActiveObject(object)) {
    Str31 name;
    ObjectVariableName(object, name);
    MakeVariablePointer(value, ActiveData(object)->interprocess ? kScopeInterprocess : kScopeProcess, name, -1);
  } else if (object && IsField(object)) {
    const FieldObject* o = ObjectAs<FieldObject>(object);
    MakeFieldPointer(value, o->tableNumber != 0 ? int16_t(o->tableNumber) : form->tableNumber, o->fieldNumber);
  } else {
    MakeVariablePointer(value, kScopeProcess, reinterpret_cast<const uint8_t*>(""), -1);
  }
}

// Takes over the value: it is either cleared here or handed to the result, whose old contents are
// cleared first. The caller must not clear it again.
void StorePointerResult(CommandFrame* f, TaggedValue* value) {
  if (!f->result) {
    ClearValue(value);
    return;
  }
  ClearValue(f->result);
  *f->result = *value;
}

void CMD_FOCUS_OBJECT(CommandFrame* f) {
  FormWindow* form = RunningForm(f);
  TaggedValue pointer;
  MakeUndefinedValue(&pointer);
  ObjectPointer(form, form ? form->entryObject : nullptr, &pointer);
  StorePointerResult(f, &pointer);
}

// The subform list cell being edited: the object, its place among the
// row's objects and the row; false when no row object is being edited.
bool EditedListCell(FormWindow* form, Handle* object, int32_t* number, int32_t* row) {
  if (!form || !form->entrySubform || !form->entryObject || !form->subforms || form->subformCount <= 0) return false;
  const SubformEntry* entries = reinterpret_cast<const SubformEntry*>(*form->subforms);
  // The count is cut to the whole entries that the handle really holds, so the loop does not read
  // past its end.
  const int32_t count = std::min<int32_t>(form->subformCount, HandleByteSize(form->subforms) / sizeof(SubformEntry));
  for (int32_t i = 0; i < count; ++i) {
    if (entries[i].areaObject != form->entrySubform) continue;
    // Places are counted from 1 along the chain of row objects, so the third object gives 3. An
    // object that is not in this chain is looked for in further entries of the same area.
    int32_t n = 1;
    for (Handle o = entries[i].detailObjects; o && *o; o = HandleFromBits(ObjectHead(o)->next), ++n) {
      if (o != form->entryObject) continue;
      *object = o;
      *number = n;
      *row = entries[i].currentRow;
      return true;
    }
  }
  return false;
}

void CMD_GET_LIST_CELL(CommandFrame* f) {
  FormWindow* form = RunningForm(f);
  Handle object = nullptr;
  int32_t number = -1, row = 0;
  const bool found = EditedListCell(form, &object, &number, &row);
  TaggedValue pointer;
  MakeUndefinedValue(&pointer);
  // With no cell being edited the command still stores its results: a null pointer, -1 for the
  // place and 0 for the row.
  ObjectPointer(form, found ? object : nullptr, &pointer);
  Token* target = CommandParamVariable(f, 1);
  if (!target) {
    // Nothing has taken over the pointer yet, so it is cleared before leaving.
    ClearValue(&pointer);
    return;
  }
  // StoreParamVariable is given only the target; the value to store goes through this shared slot.
  // The slot takes over the pointer's contents, so they are not cleared here.
  TaggedValue* scratch = &CurrentLanguageState()->newValue;
  *scratch = pointer;
  StoreParamVariable(target);
  if (LastRuntimeError == 0) SetParamVariableLong(f, 2, found ? number : -1);
  if (LastRuntimeError == 0) SetParamVariableLong(f, 3, found ? row : 0);
}

void CMD_LIST_CELL_ROW(CommandFrame* f) {
  Handle object = nullptr;
  int32_t number = -1, row = -1;
  if (!EditedListCell(RunningForm(f), &object, &number, &row)) row = -1;
  // Gives -1 when no cell is being edited, whereas CMD_GET_LIST_CELL stores 0 as the row in that
  // case.
  SetResultLong(f, row);
}

void CMD_SET_FORM_TIMER(CommandFrame* f) {
  FormWindow* form = RunningForm(f);
  if (!form) return;
  form->timerInterval = CommandParamLong(f, 1);
  // Set together with the interval, so that time already passed does not count against the new
  // interval.
  form->lastTimerTick = int32_t(CurrentTicks());
}

void CMD_GET_EDITED_TEXT(CommandFrame* f) {
  FormWindow* form = RunningForm(f);
  const TextEditRecord* editor = form ? reinterpret_cast<const TextEditRecord*>(form->entryEditor) : nullptr;
  // The editor's length is trusted only as far as its characters go.
  const int32_t length = editor && editor->hText && *editor->hText
                             ? std::clamp<int32_t>(editor->teLength, 0, HandleByteSize(editor->hText))
                             : 0;
  // Without an editor there is no handle at all; an editor without text gives one of length 0.
  Handle text = editor ? AllocHandle(length) : nullptr;
  if (text && length > 0) std::memcpy(*text, *editor->hText, size_t(length));
  SetResultTextHandle(f, text);
  // The handle allocated above belongs to this routine, which releases it after setting the
  // result.
  if (text) FreeHandle(text);
}

void CMD_SET_ENTRY_TARGET(CommandFrame* f) {
  FormWindow* form = RunningForm(f);
  if (!form) {
    RaiseCommandError(kFormErrNotInEntry, f);
    return;
  }
  Token* t = f->count >= 1 ? CommandParamToken(f, 1) : nullptr;
  if (t && t->kind == kTokenField) {
    form->requestedField = int16_t(TokenField(*t));
    form->requestedFieldTable = int16_t(TokenTable(*t));
    // Clearing the variable name leaves the field as the single object requested.
    form->requestedVariable[0] = 0;
    return;
  }
  // The form run time takes request 3 when the method has run.
  MethodResultCode = kEntryTargetRequest;
}

}  // namespace

void RegisterFormCommands() {
  RegisterFormEntryCommands();
  // CmdObjectLook and ApplyLook both branch on these numbers, so a number added here needs its
  // case in each of them.
  for (int16_t n : {164, 165, 166, 271, 628}) SetCommandImplementation(n, CmdObjectLook);
  SetCommandImplementation(235, CmdObjectText);
  SetCommandImplementation(236, CmdObjectText);
  SetCommandImplementation(192, CmdEnabling);
  SetCommandImplementation(193, CmdEnabling);
  SetCommandImplementation(194, CmdEnabling);
  SetCommandImplementation(664, CMD_MOVE_OBJECT);
  SetCommandImplementation(663, CMD_GET_OBJECT_RECT);
  SetCommandImplementation(717, CMD_BEST_OBJECT_SIZE);
  SetCommandImplementation(707, CMD_GET_OBJECT_ALIGNMENT);
  SetCommandImplementation(389, CMD_REPLACE_TYPED_CHARACTER);
  SetCommandImplementation(390, CMD_TYPED_CHARACTER);
  SetCommandImplementation(276, CMD_CURRENT_FORM_PAGE);
  SetCommandImplementation(278, CMD_FOCUS_OBJECT);
  SetCommandImplementation(607, CMD_GET_LIST_CELL);
  SetCommandImplementation(608, CMD_LIST_CELL_ROW);
  SetCommandImplementation(645, CMD_SET_FORM_TIMER);
  SetCommandImplementation(655, CMD_GET_EDITED_TEXT);
  SetCommandImplementation(38, CMD_SET_ENTRY_TARGET);
}
