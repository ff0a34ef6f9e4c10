/*
 * Turns the separator-delimited text that describes a picture button or picture pop-up into a
 * PictureRef. One cursor walks the text, so the fields must be read in their written order; the
 * picture field is then looked up as a resource or as a variable. The flags can also be read
 * straight from an object's format without any picture lookup. Two small values per object, the
 * rolled-over mark and the last step, are kept in the object's active data.
 */
#include "forms/picturebuttons/picture_buttons.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/drawing/drawing_support.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/strings/pstring_names.h"
#include "language/tokens/symbols.h"
#include "language/variables/variables.h"
#include "platform/text/number_text.h"

namespace {

// One shared record per kind; a parse without a record of its own overwrites what the previous one
// left there.
PictureRef gButtonRef{};
PictureRef gPopUpRef{};
void (*gSelectTopResourceFile)() = nullptr;

constexpr ResType kPictureType = 0x50494354;  // 'PICT'

uint8_t ParamSeparatorChar() {
  // Before the language's symbols are loaded the slot is empty; ";" is the
  // language's own separator then.
  return SyntaxStrings[kSymSeparator][0] ? SyntaxStrings[kSymSeparator][1] : uint8_t(';');
}

// The next field of the reference at `at` (1-based), up to the separator;
// empty once the text is used up.
void NextRefField(ConstStringPtr text, int32_t* at, uint8_t separator, Str255 field) {
  // A null text counts as length 0, and a cursor past the end stays put, so missing trailing
  // fields read as empty and become 0.
  field[0] = 0;
  const int32_t length = text ? text[0] : 0;
  if (*at > length) return;
  int32_t end = *at;
  while (end <= length && text[end] != separator) ++end;
  // With "12;3" and the cursor at 1, end stops at 3: the field is "12" and the cursor moves to 4,
  // past the separator.
  field[0] = uint8_t(end - *at);
  if (field[0]) std::memcpy(field + 1, text + *at, field[0]);
  *at = end + 1;
}

int32_t FieldNumber(ConstStringPtr field) {
  int32_t value = 0;
  if (field[0]) StringToNumber(field, &value);
  return value;
}

// A 'PICT' by the number after the first character.
PicHandle ResourcePicture(ConstStringPtr field, bool structureOnly) {
  // Needs a field of at least two characters, which the caller checks: ":130" has length 4, so
  // three digits are copied from index 2.
  Str255 digits;
  digits[0] = uint8_t(field[0] - 1);
  std::memcpy(digits + 1, field + 2, digits[0]);
  int32_t id = 0;
  StringToNumber(digits, &id);
  // Checked before narrowing, since 40000 cast to 16 bits would ask for resource -25536.
  if (id < INT16_MIN || id > INT16_MAX) return nullptr;
  const int16_t previous = RFCurrentFile();
  const uint8_t oneFile = RFOneFileSwitch;
  if (structureOnly) {
    // Leaves before the current file or the switch is touched, so nothing has to be put back.
    if (StructureFileRefNum <= 0) return nullptr;
    RFUseFile(StructureFileRefNum);
    RFOneFileSwitch = 1;
  } else if (gSelectTopResourceFile) {
    gSelectTopResourceFile();
  }
  Handle picture = RFGetResource(kPictureType, int16_t(id), false);
  // The switch and the current file are global; both are restored whether or not the picture was
  // found.
  RFOneFileSwitch = oneFile;
  if (previous > 0) RFUseFile(previous);
  return picture;
}

PicHandle VariablePicture(ConstStringPtr field) {
  Str255 name;
  // Copied with its length byte because the prefix is rewritten in place and the field is const.
  std::memcpy(name, field, size_t(field[0]) + 1);
  PStrFixInterprocessPrefix(name);
  Str255 bare;
  const bool interprocess = SplitInterprocessName(name, bare);
  TaggedValue value;
  value.tag = kTagUndefined;
  if (interprocess) GetVariable(name, &value);
  else GetProcessVariable(name, &value);
  // The tag starts as undefined, so a lookup that stores nothing yields no picture.
  if (value.tag != kTagPicture) return nullptr;
  return ValueDataHandle(&value);
}

}  // namespace

PictureRef* SharedPictureRef(uint8_t popUp) { return popUp ? &gPopUpRef : &gButtonRef; }

void InstallTopResourceFileSelector(void (*select)()) { gSelectTopResourceFile = select; }

void ParsePictureRef(PictureRef* record, ConstStringPtr text, uint8_t popUp) {
  if (!record) record = SharedPictureRef(popUp);
  *record = PictureRef{};
  // With ";" as separator, "2;3;?130;1;10" gives a button 2 columns, 3 rows, picture 130 from the
  // structure file, flags 1 and ticks 10. For a pop-up the fourth and fifth fields are margins and
  // the sixth holds the flags.
  const uint8_t separator = ParamSeparatorChar();
  int32_t at = 1;
  Str255 field;
  NextRefField(text, &at, separator, field);
  record->columns = FieldNumber(field);
  NextRefField(text, &at, separator, field);
  record->rows = FieldNumber(field);
  NextRefField(text, &at, separator, field);
  // A lone ":" or "?" has no number after it and is taken as a variable name.
  if (field[0] >= 2 && field[1] == ':') record->picture = ResourcePicture(field, false);
  else if (field[0] >= 2 && field[1] == '?') record->picture = ResourcePicture(field, true);
  else if (field[0] > 0) record->picture = VariablePicture(field);
  if (popUp) {
    NextRefField(text, &at, separator, field);
    record->hMargin = FieldNumber(field);
    NextRefField(text, &at, separator, field);
    record->vMargin = FieldNumber(field);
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
  const uint8_t separator = ParamSeparatorChar();
  ConstStringPtr text = ObjectFormat(object);
  int32_t at = 1;
  Str255 field;
  // Each read overwrites the last, leaving the fourth field, where the button layout keeps its
  // flags.
  for (int i = 0; i < 4; ++i) NextRefField(text, &at, separator, field);
  return FieldNumber(field);
}

uint8_t PictureCellRect(int32_t, const Rect&, Rect*, int32_t, int32_t) { return 0; }
int16_t PictureCellAt(const Rect&, int32_t, int32_t, int16_t defaultCell, Point) { return defaultCell; }
void DrawPictureFrame(const PictureRef&, uint8_t, const Rect&, int32_t, uint8_t) {}
void DrawPictureButton(Handle, const Rect&) {}
void DrawPicturePopUp(Handle, const Rect&) {}
int32_t PictureButtonFrameCount(const PictureRef&) { return 2; }
uint8_t TrackPictureButton(FormEventContext*, Handle, const EventRecord*) { return 0; }
uint8_t AnimatePictureButton(FormWindow*, Handle, const Rect&, RgnHandle) { return 0; }
uint8_t ClickPicturePopUp(Handle, const EventRecord*) { return 0; }
void PicturePopUpMenuProc(int16_t, MenuHandle, Rect*, Point, int16_t*) {}

bool PictureButtonRolledOver(Handle object) { return ActiveData(object)->spare2 != 0; }
void SetPictureButtonRolledOver(Handle object, bool over) { ActiveData(object)->spare2 = over ? 1 : 0; }
int32_t PictureButtonLastStep(Handle object) { return ActiveData(object)->unread; }
void SetPictureButtonLastStep(Handle object, int32_t ticks) { ActiveData(object)->unread = ticks; }
