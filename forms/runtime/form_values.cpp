/*
 * Moves values between language variables and the objects, dialogs and plug-in areas of a form,
 * with the number and text helpers this needs. A read goes from an object's stored variable name
 * through a variable table to a shallow copy; a number written back takes the type that the value
 * already has. Plug-in areas that take a context get it first, and their answer decides whether
 * the value follows. Dialog values pass through the installed host, area events through the shell
 * hooks, and the custom settings sit in one handle that is reloaded in place.
 */
#include "forms/runtime/form_values.h"
#include "platform/base/install_slots.h"

#include <cmath>
#include <cstring>

#include "forms/loadvars/object_value_access.h"
#include "forms/model/form_object.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"

namespace {

// Starts zeroed, so its function pointers read as null until a host is installed; the callers
// below test a pointer before using it.
FormProcessHost gFormProcessHost{};

}  // namespace

static InstallSlot formProcessHostSlot("InstallFormProcessHost", SlotNeed::kTestSeam);
void InstallFormProcessHost(const FormProcessHost* host) {
  formProcessHostSlot.Fill(host != nullptr);
  gFormProcessHost = host ? *host : FormProcessHost{};
}

int16_t FormVariablesProcess() {
  if (gFormProcessHost.variablesProcess) return gFormProcessHost.variablesProcess();
  return CurrentProcessFields().number;
}

int16_t FormSpecialProcess() {
  return gFormProcessHost.specialProcess ? gFormProcessHost.specialProcess() : 0;
}

bool GetFormObjectValue(const uint8_t* object, TaggedValue* value, bool* state, bool* interprocess,
                        bool* changed, bool clear) {
  // Stands in when the caller passes no value, so that the result can still be judged by the tag.
  TaggedValue scratch;
  TaggedValue* out = value ? value : &scratch;
  out->tag = kTagUndefined;
  out->flag = 0;
  VariableObject record;
  // Copies a full VariableObject, so the caller must already know that the object is at least that
  // long, as GetObjectValue checks.
  std::memcpy(&record, object, sizeof record);
  const bool shared = record.interprocess != 0;
  if (interprocess) *interprocess = shared;

  // The name as stored; a name carrying the interprocess prefix reaches that
  // table whatever the object's flag says.
  Str31 name;
  std::memcpy(name, record.variableName, sizeof name);
  // Clamps a damaged length byte before the name is used for the lookup.
  if (name[0] > kVariableNameMax) name[0] = kVariableNameMax;
  VariableTable* table = shared ? &InterprocessVariables : ProcessVariableTable();
  TaggedValue read;
  read.tag = kTagUndefined;
  // An empty name or a missing table skips the lookup; the value then stays undefined and the
  // state reads false.
  const Handle variable = name[0] > 0 && table ? ReadVariableIn(table, name, &read) : nullptr;
  if (variable) CopyValueShallow(&read, out);
  if (state) *state = variable && (VariableAttributes(variable) & kVariableDisabled) != 0;
  // A process variable changed at the current event level; an interprocess
  // one not yet seen by this process (its bit cleared when asked).
  const int16_t process = CurrentProcessFields().number;
  // Called even when the caller does not ask for `changed`, because with `clear` set the call also
  // clears the bit.
  const bool notSeen = VariableChangedAtLevel(variable, shared, process, clear);
  if (changed) *changed = notSeen;
  return out->tag != kTagUndefined;
}

bool GetObjectValue(Handle object, TaggedValue* value, bool* state, bool* interprocess,
                    bool* changed, bool clear) {
  if (value) {
    value->tag = kTagUndefined;
    value->flag = 0;
  }
  // This exit and the kind test below leave `state`, `interprocess` and `changed` unwritten, so
  // callers must preset them, as ReadActiveValue does.
  if (!object || !*object || HandleByteSize(object) < int32_t(sizeof(VariableObject))) return false;
  FormObjectHead head;
  std::memcpy(&head, *object, sizeof head);
  if (head.kind != 9) return false;
  // The call below works on a raw pointer into the block, which must not move meanwhile. Putting
  // the old flags back, rather than unlocking, keeps a handle locked that the caller had locked.
  const uint8_t flags = GetHandleFlags(object);
  LockHandle(object);
  const bool defined =
      GetFormObjectValue(reinterpret_cast<const uint8_t*>(*object), value, state, interprocess,
                         changed, clear);
  SetHandleFlags(object, flags);
  return defined;
}

int32_t ValueAsLong(const TaggedValue* value) {
  if (!value) return 0;
  switch (value->tag) {
    case kTagLongint: return ValueLongint(value);
    case kTagInteger: return ValueInteger(value);
    case kTagReal: {
      // Truncation of a real outside the 32-bit range is undefined in C++:
      // clamp it, and let NaN read as 0.
      const double r = ValueReal(value);
      if (std::isnan(r)) return 0;
      // The limits are tested before the cast: 3e9 gives INT32_MAX, while -7.9 passes both tests
      // and becomes -7.
      if (r >= 2147483647.0) return INT32_MAX;
      if (r <= -2147483648.0) return INT32_MIN;
      return int32_t(std::trunc(r));
    }
    default:
      if ((value->tag >= kTagArray2D && value->tag <= kTagBooleanArray) || value->tag == 26)
        return ValueArrayCurrent(value);
      return 0;
  }
}

OSErr SetArrayFirstText(ConstStringPtr text, TaggedValue* array) {
  if (!array || (array->tag != kTagTextArray && array->tag != kTagFixedStringArray)) return 52;
  TaggedValue element;
  element.tag = kTagUndefined;
  element.flag = 0;
  SetValueText(&element, text);
  // A text value without a handle means that memory ran out, unless the text is empty, which may
  // go without one.
  if (text[0] > 0 && element.tag == kTagText && !ValueTextHandle(&element)) return -108;
  // The element is released whether or not the store worked, and the selection moves to 0 only
  // after success, so a failure leaves the old selection.
  const int16_t error = SetArrayElement(array, 0, 0, &element);
  ClearValue(&element);
  if (error != 0) return error;
  SetValueArrayCurrent(array, 0);
  return 0;
}

OSErr FillFontSizeMenu(FormDialog dialog, const char* object, int16_t currentSize) {
  static const char* const kSizes[] = {"6",  "8",  "9",  "10", "12", "14",
                                       "16", "18", "20", "22", "24", "36"};
  TaggedValue sizes;
  sizes.tag = kTagUndefined;
  sizes.flag = 0;
  if (!NewArrayValue(&sizes, kTagTextArray, 0)) return -108;
  int16_t error = 0;
  for (const char* size : kSizes) {
    Str31 text;
    text[0] = uint8_t(std::strlen(size));
    std::memcpy(text + 1, size, text[0]);
    error = ValueArrayAppendText(&sizes, text);
    if (error != 0) break;
  }
  if (error == 0) {
    Str31 current;
    current[0] = 0;
    // Widened to 32 bits before negating, since -32768 has no positive counterpart in 16 bits.
    int32_t n = currentSize < 0 ? -int32_t(currentSize) : currentSize;
    char digits[8];
    int count = 0;
    // Digits come out lowest first and are then copied backwards: 14 yields '4', '1' and ends as
    // "14". Testing at the end lets 0 still produce "0".
    do {
      digits[count++] = char('0' + n % 10);
      n /= 10;
    } while (n > 0);
    if (currentSize < 0) current[++current[0]] = '-';
    while (count > 0) current[++current[0]] = uint8_t(digits[--count]);
    error = SetArrayFirstText(current, &sizes);
  }
  // The dialog takes a copy, so the array is released here after success and failure alike.
  if (error == 0 && gFormProcessHost.dlgSetValue) gFormProcessHost.dlgSetValue(dialog, object, &sizes);
  ClearValue(&sizes);
  return error;
}

void DialogSetValue(FormDialog dialog, const char* object, const TaggedValue* value) {
  if (gFormProcessHost.dlgSetValue) gFormProcessHost.dlgSetValue(dialog, object, value);
}

// Digits are joined across whatever stands between them: "1a2" gives 12, "-5" gives 5, and "65537"
// wraps to 1.
uint16_t TextDigits(ConstStringPtr text) {
  uint16_t number = 0;
  for (int i = 1; i <= text[0]; ++i)
    if (text[i] >= '0' && text[i] <= '9') number = uint16_t(number * 10 + (text[i] - '0'));
  return number;
}

uint16_t DialogTextDigits(FormDialog dialog, const char* object) {
  Str255 text;
  // Starts empty, so that without a text service the result is 0.
  text[0] = 0;
  if (DialogServices().DlgGetText) DialogServices().DlgGetText(dialog, object, text);
  return TextDigits(text);
}

// Walks back from the last character: "A007" gives the value 7 and the power 1000, so leading
// zeros still count in the power. At nine digits the scale reaches 1,000,000,000, which fits 32
// bits; one more step would overflow it.
void TrailingNumber(ConstStringPtr text, int32_t* value, int32_t* power) {
  int32_t number = 0;
  int32_t scale = 1;
  int digits = 0;
  for (int i = text[0]; i >= 1 && text[i] >= '0' && text[i] <= '9' && digits < 9; --i, ++digits) {
    number += (text[i] - '0') * scale;
    scale *= 10;
  }
  *value = number;
  *power = scale;
}

// A null handle counts as size 0 and is refused. With 10 bytes, the long value fills bytes 4 to 7
// and the short one bytes 8 and 9; memcpy is used because these offsets need not be aligned.
bool SetHandleTrailer(Handle h, int16_t shortValue, int32_t longValue) {
  const int32_t size = h ? HandleByteSize(h) : 0;
  if (size < 6) return false;
  std::memcpy(*h + size - 6, &longValue, 4);
  std::memcpy(*h + size - 2, &shortValue, 2);
  return true;
}

Handle CustomSettings = nullptr;

void ReleaseCustomSettings() {
  if (CustomSettings) FreeHandle(CustomSettings);
  // Cleared so that a second release does nothing and CustomSettingWord answers 0.
  CustomSettings = nullptr;
}

int16_t CustomSettingWord(int32_t index) {
  // The whole word must lie inside the handle: with 92 bytes, index 45 passes (46 * 2 = 92) and
  // index 46 is refused.
  if (!CustomSettings || index < 0 || (index + 1) * 2 > HandleByteSize(CustomSettings)) return 0;
  int16_t word = 0;
  std::memcpy(&word, *CustomSettings + index * 2, 2);
  return word;
}

OSErr LoadCustomSettings() {
  const Handle resource = FetchResource(FourCC("CUST"), 0);
  if (!resource) {
    ReleaseCustomSettings();
    const OSErr error = LastResourceError();
    // A missing resource is the usual case, not an error.
    return error == -192 ? OSErr(0) : error;
  }
  // The resource stays the file's; the settings are a copy.
  const int32_t size = HandleByteSize(resource);
  // A longer resource is kept whole; a shorter one still gets the minimum size.
  const int32_t wanted = size > kCustomSettingsSize ? size : kCustomSettingsSize;
  if (!CustomSettings) {
    CustomSettings = AllocHandle(wanted);
  } else {
    ResizeHandle(CustomSettings, wanted);
    // A failed resize drops the old settings too, so the null test below catches both this case
    // and a failed allocation.
    if (LastMemoryError() != 0) ReleaseCustomSettings();
  }
  if (!CustomSettings) return -108;
  std::memcpy(*CustomSettings, *resource, size_t(size));
  // Clears the part that the resource does not cover, as new memory may hold anything: a resource
  // of 60 bytes is followed by 32 zero bytes.
  std::memset(*CustomSettings + size, 0, size_t(wanted - size));
  return 0;
}

uint32_t DefaultEventMask(int16_t /*displayType*/, bool flag) {
  // The display type has no influence; the flagged mask lacks the bits 0x0A that the plain one
  // has.
  return flag ? kDefaultEventMaskFlagged : kDefaultEventMask;
}

int32_t AlwaysMinusOne() { return -1; }

// Reads back what StoreFormNumber writes, so the two must agree on each type. Unlike ValueAsLong
// it needs a value that is not null, and integers and arrays read as 0.
int32_t FormNumberOf(const TaggedValue* value) {
  switch (value->tag) {
    case kTagLongint: return ValueLongint(value);
    case kTagEightByte: return ValueEightByteHigh(value);
    case kTagReal: return ValueAsLong(value);
    default: return 0;
  }
}

void StoreFormNumber(TaggedValue* value, int32_t number) {
  switch (value->tag) {
    case kTagLongint: SetValueLongint(value, number); break;
    case kTagEightByte:
      // The forms read an eight-byte number by its upper half.
      SetValueEightByteHigh(value, number);
      SetValueEightByteLow(value, 0);
      break;
    case kTagReal: SetValueReal(value, double(number)); break;
    default: {
      // Saved first, because releasing and rebuilding the value may overwrite it.
      const uint8_t flag = value->flag;
      ClearValue(value);
      MakeRealValue(value, double(number));
      value->flag = flag;
      break;
    }
  }
}

void ReadActiveValue(Handle object, TaggedValue* value, bool* disabled) {
  std::memset(value, 0, sizeof *value);
  value->tag = kTagUndefined;
  *disabled = false;
  // Passes no `changed` and a false `clear`, so reading here does not mark the variable's change
  // as seen.
  GetObjectValue(object, value, disabled, nullptr, nullptr, false);
}

// Expects the value that ReadActiveValue filled, since its tag selects the form of the number: a
// longint variable stays a longint.
void WriteActiveNumber(Handle object, TaggedValue* value, int32_t number) {
  StoreFormNumber(value, number);
  SetObjectVariable(object, value);
}

namespace {

// The size is tested before the block is read as a VariableObject, as objects of other kinds may
// be shorter.
bool IsPluginArea(Handle object) {
  return object && *object && HandleByteSize(object) >= int32_t(sizeof(VariableObject)) &&
         ObjectHead(object)->kind == kObjVariable &&
         (ObjectAs<VariableObject>(object)->displayType == 10 || ObjectAs<VariableObject>(object)->displayType == 11);
}

constexpr int16_t kAreaContextEvent = 602;
constexpr int16_t kAreaContextAgainEvent = 607;
constexpr intptr_t kAreaAsksAgain = 2304;
constexpr intptr_t kAreaWantsNoValue = 1536;
constexpr int16_t kAreaValueEvent = 16;

// The fallback calls sendAreaEvent untested, so the caller must have checked that hook, as
// TellArea does.
intptr_t SendAreaContextEvent(Handle area, int16_t kind, const AreaContext& context) {
  const FormShellHooks& shell = FormShell();
  return shell.sendAreaContext ? shell.sendAreaContext(area, kind, &context) : shell.sendAreaEvent(area, kind, &context);
}

void TellArea(Handle area, const AreaValueEvent& event) {
  const FormShellHooks& shell = FormShell();
  if (!shell.sendAreaEvent || (shell.areaWantsEvents && !shell.areaWantsEvents(area))) return;
  // Zero lets an area that takes no context go straight on to its value.
  intptr_t answer = 0;
  // Packages without the area messages never see the context, but every
  // area takes its set-up and values.
  if (!shell.areaTakesContext || shell.areaTakesContext(area)) {
    AreaContext context;
    FillAreaContext(area, &context);
    answer = SendAreaContextEvent(area, kAreaContextEvent, context);
    // The second answer replaces the first, so a refusal of the value counts from either event.
    // The area is asked again once at most.
    if (answer == kAreaAsksAgain) answer = SendAreaContextEvent(area, kAreaContextAgainEvent, context);
  }
  if (answer != kAreaWantsNoValue) SendAreaValues(area, kAreaValueEvent, event);
}

}  // namespace

void FillAreaContext(Handle area, AreaContext* record) {
  // Whatever no hook or condition below fills in stays zero or null.
  std::memset(record, 0, sizeof *record);
  record->code = kAreaContextCode;
  if (IsPluginArea(area)) {
    // Points into a block that is not locked here, so the fields are copied before the hooks run,
    // which could move memory.
    const VariableObject* v = ObjectAs<VariableObject>(area);
    record->fontNumber = v->fontNumber;
    record->justification = v->justification;
    record->textStyle = v->textStyle;
    record->fontSize = v->fontSize;
    record->foreColor = v->foreColor;
    record->backColor = v->backColor;
    record->backColorAgain = v->backColor;
  }
  const FormShellHooks& shell = FormShell();
  if (shell.areaData) shell.areaData(area, &record->data, &record->dataSize);
  if (!record->data) record->dataSize = 0;
  if (shell.lookColorRole) record->lookColorRole = shell.lookColorRole(area);
  if (shell.areaQueryFlag) record->queryFlag = shell.areaQueryFlag(area);
  GrafPtr port = CurrentPort();
  // A port that is recording a picture is not handed out; port and native window then stay null.
  if (port && !port->pictureSave) {
    record->port = port;
    WindowPtr window = reinterpret_cast<WindowPtr>(port);
    // The cast above proves nothing, since a port need not belong to a window; the native handle
    // is taken only once the window is known to be live.
    if (IsLiveWindow(window)) record->nativeWindow = reinterpret_cast<void*>(NativeWindowHandle(window));
  }
}

intptr_t SendAreaValues(Handle area, int16_t kind, const AreaValueEvent& values) {
  const FormShellHooks& shell = FormShell();
  if (shell.sendAreaValues) return shell.sendAreaValues(area, kind, &values);
  return shell.sendAreaEvent ? shell.sendAreaEvent(area, kind, &values) : 0;
}

void SendAreaValueEvent(Handle area, intptr_t value, intptr_t secondValue, int16_t index, int16_t scope) {
  const AreaValueEvent event{value, secondValue, index, scope};
  TellArea(area, event);
  if (scope == -1 && area) {
    // Starts after the area itself, which was told above, and follows the object list to its null
    // end.
    for (Handle o = HandleFromBits(ObjectHead(area)->next); o; o = HandleFromBits(ObjectHead(o)->next))
      if (IsPluginArea(o)) TellArea(o, event);
  }
  if (index > 0 && FormShell().setAreaPort) FormShell().setAreaPort(area, index);
}

// Narrows the clip to the moved rectangle and draws the whole object list, so that only this part
// appears. With a horizontal origin of 20, an object from 10 to 60 is drawn from 30 to 80. Clip
// and display type are changed only for the drawing and put back after it.
void DrawObjectOffset(Handle area, Handle object) {
  FormRunState* state = CurrentFormRunState();
  FormWindow* form = state->currentFormWindow;
  if (!object || !*object) return;
  Rect r = ObjectHead(object)->rect;
  r.left = int16_t(r.left + FormOriginH);
  r.right = int16_t(r.right + FormOriginH);
  r.top = int16_t(r.top + FormOriginV);
  r.bottom = int16_t(r.bottom + FormOriginV);
  const Rect saved = state->drawClip;
  state->drawClip = r;
  const FormShellHooks& shell = FormShell();
  if (shell.beginOffscreenDrawing) shell.beginOffscreenDrawing(&r);
  uint8_t* mode = nullptr;
  uint8_t savedMode = 0;
  if (ObjectHead(object)->kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject))) {
    mode = &ObjectAs<VariableObject>(object)->displayType;
    savedMode = *mode;
    *mode = 7;
  }
  if (FormRun().drawFormObjects) FormRun().drawFormObjects(form ? form->objects : area, form);
  // The object is looked up again because drawing may have moved its block, which would leave
  // `mode` pointing at old memory.
  if (mode) ObjectAs<VariableObject>(object)->displayType = savedMode;
  if (shell.endOffscreenDrawing) shell.endOffscreenDrawing();
  CurrentFormRunState()->drawClip = saved;
}
