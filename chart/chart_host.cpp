/*
 * Wraps the host's numbered services in typed functions for the chart package. Each call fills a
 * fresh parameter block, sends it under a service code through ChartHostCallBlock and reads the
 * answers out of the same block, so nothing carries over from one call to the next. Formula
 * results arrive as a TaggedValue, which ChartValueFromResult turns into a ChartFieldValue;
 * ChartValueToText turns such a value into characters. gChart supplies the host version and the
 * off-screen port, and ChartReadHostInfo is what stores that version. The hot-link functions at
 * the end never reach the host and give fixed answers.
 */
#include "chart/chart_host.h"

#include <cstring>

#include "chart/chart_globals.h"
#include "chart/chart_host_call.h"
#include "chart/chart_memory.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/events.h"
#include "platform/tbx/print_driver.h"
#include "platform/tbx/text_edit.h"

namespace {

// The longest text a PString can hold, its length being a single byte.
constexpr int32_t kHostTextMax = 255;
constexpr int32_t kHostNameMax = 247;
// One less than the buffer, because byte 0 holds the length.
constexpr int32_t kHostSecondMax = int32_t(sizeof(EntryParamBlock::text2)) - 1;
constexpr int16_t kVisibilityVersion = 1104;
// A bit number to shift by, not a mask; the same holds for kInvisibleFieldBit.
constexpr int32_t kHostStorageBit = 26;
constexpr int16_t kInvisibleFieldBit = 8;
// 1 << 6, the mask bit of the classic update event, whose number is 6.
constexpr int16_t kUpdateEventMask = 64;
constexpr int32_t kTrackingSleepTicks = 2;

// One host call. The block starts zeroed, so a field that a wrapper does not set goes out as 0,
// and an answer the host leaves alone reads as 0 too. p refers into this object's own block: a
// copy would still point at the first one's block, so make a new ServiceCall for each call.
struct ServiceCall {
  ChartHostBlock block{};
  EntryParamBlock& p = block.params;
  int16_t Send(int16_t code) {
    ChartHostCallBlock(&block, code);
    return p.error;
  }
};

// A formula text in a new handle for codes 30 and 31; the caller disposes it.
Handle TextHandle(const uint8_t* text, int32_t length, int16_t* error) {
  Handle h = NewChartHandle(length);
  *error = h == nullptr ? int16_t(-108) : int16_t(0);
  if (h != nullptr) CopyChartBytes(text, *h, length);
  return h;
}

// Shared by text and token evaluation, which differ only in the code and in what the handle holds.
// The host writes its answer into the local value through the address in long1. The result is set
// to "no value" first, so a failed call leaves it in that state.
int16_t Evaluate(ChartFieldValue* result, int16_t code, Handle handle) {
  result->type = kChartNoValue;
  TaggedValue value{};
  // Gives ClearValue a valid tag to work on even if the host fails before writing anything.
  value.tag = kTagUndefined;
  ServiceCall c;
  c.p.handle = handle;
  c.p.long1 = reinterpret_cast<intptr_t>(&value);
  const int16_t error = c.Send(code);
  // Cleared only on failure: after a success, the text or picture handle taken from the value is
  // what the result now holds.
  if (error == 0) ChartValueFromResult(&value, result);
  else ClearValue(&value);
  return error;
}

}  // namespace

int16_t ChartTableCount(int16_t* count) {
  ServiceCall c;
  const int16_t error = c.Send(EX_TABLE_COUNT);
  *count = error == 0 ? int16_t(c.p.long1) : int16_t(0);
  return error;
}

int16_t ChartFieldCount(int16_t table, int16_t* count) {
  ServiceCall c;
  c.p.first = table;
  c.p.long4 = kUserStructureView;
  const int16_t error = c.Send(EX_FIELD_COUNT);
  *count = error == 0 ? int16_t(c.p.long1) : int16_t(0);
  return error;
}

// Answers *visible even when the call fails, and the name is copied whatever the error, so callers
// must test the return value before using the name.
int16_t ChartTableInfo(int16_t table, uint8_t* visible, StringPtr name) {
  ServiceCall c;
  c.p.first = table;
  c.p.long4 = kUserStructureView;
  const int16_t error = c.Send(EX_TABLE_PROPERTIES);
  // Without globals, or on a host below 1104, every table counts as visible. From 1104 on, a long1
  // of exactly 1 means hidden.
  const bool checks = gChart != nullptr && gChart->hostVersion >= kVisibilityVersion;
  *visible = !checks || c.p.long1 != 1;
  if (name != nullptr) CopyPStringMax(name, c.p.text, kHostTextMax);
  return error;
}

// One service answers type (long1), length (long2), flags (long4) and name (text); this function
// and the next two each pick what they need from it.
int16_t ChartFieldLength(int16_t table, int16_t field, int16_t* length) {
  ServiceCall c;
  c.p.first = table;
  c.p.second = field;
  const int16_t error = c.Send(EX_FIELD_PROPERTIES);
  *length = error == 0 ? int16_t(c.p.long2) : int16_t(0);
  return error;
}

// Failure gives -1 because 0 is a real type, the fixed string. ChartFieldInfo answers 0 on failure
// instead, so its callers must look at the error.
int16_t ChartFieldType(int16_t table, int16_t field, int16_t* type) {
  ServiceCall c;
  c.p.first = table;
  c.p.second = field;
  const int16_t error = c.Send(EX_FIELD_PROPERTIES);
  *type = error == 0 ? int16_t(c.p.long1) : int16_t(-1);
  return error;
}

int16_t ChartFieldInfo(int16_t table, int16_t field, int16_t* type, int16_t* flags, StringPtr name, bool userView) {
  ServiceCall c;
  c.p.first = table;
  c.p.second = field;
  // long4 works both ways: it carries the chosen view in and the field's flags out.
  c.p.long4 = userView ? kUserStructureView : 0;
  const int16_t error = c.Send(EX_FIELD_PROPERTIES);
  *type = error == 0 ? int16_t(c.p.long1) : int16_t(0);
  *flags = error == 0 ? int16_t(c.p.long4) : int16_t(0);
  if (name != nullptr) CopyPStringMax(name, c.p.text, kHostTextMax);
  return error;
}

int16_t ChartFindName(ConstStringPtr name, int16_t* table, int16_t* field) {
  ServiceCall c;
  CopyPStringMax(c.p.text, name, kHostNameMax);
  const int16_t error = c.Send(EX_FIELD_FROM_NAME);
  *table = error == 0 ? c.p.first : int16_t(0);
  *field = error == 0 ? c.p.second : int16_t(0);
  return error;
}

bool ChartViewDefined() {
  ServiceCall c;
  c.Send(EX_VIEW_DEFINED);
  return uint8_t(c.p.long1) != 0;
}

// The number goes out and comes back in the same field, so a host that leaves it alone gives the
// table number back unchanged. ChartViewFieldToReal works the same way with the field number.
int16_t ChartViewTableToReal(int16_t table) {
  ServiceCall c;
  c.p.first = table;
  c.Send(EX_VIEW_TABLE_TO_REAL);
  return c.p.first;
}

int16_t ChartViewFieldToReal(int16_t table, int16_t field) {
  ServiceCall c;
  c.p.first = table;
  c.p.second = field;
  c.Send(EX_VIEW_FIELD_TO_REAL);
  return c.p.second;
}

int16_t ChartSelectionSize(int16_t table, int32_t* size) {
  ServiceCall c;
  c.p.first = table;
  const int16_t error = c.Send(EX_SELECTION_SIZE);
  *size = error == 0 ? int32_t(c.p.long1) : 0;
  return error;
}

int16_t ChartSelectedRecordNumber(int16_t table, int32_t* number) {
  ServiceCall c;
  c.p.first = table;
  const int16_t error = c.Send(EX_RECORD_SELECTED_NUMBER);
  *number = error == 0 ? int32_t(c.p.long1) : 0;
  return error;
}

int16_t ChartFirstRecord(int16_t table) {
  ServiceCall c;
  c.p.first = table;
  return c.Send(EX_RECORD_FIRST);
}

int16_t ChartNextRecord(int16_t table) {
  ServiceCall c;
  c.p.first = table;
  return c.Send(EX_RECORD_NEXT);
}

int16_t ChartGotoSelectedRecord(int16_t table, int32_t number) {
  ServiceCall c;
  c.p.first = table;
  c.p.record = number;
  c.p.flag = 1;
  c.p.flag2 = 0;
  return c.Send(EX_RECORD_GOTO_SELECTED);
}

int16_t ChartQueryTable(int16_t table) {
  ServiceCall c;
  c.p.first = table;
  c.p.itemCount = 0;
  return c.Send(EX_SELECTION_QUERY);
}

int16_t ChartSortTable(int16_t table) {
  ServiceCall c;
  c.p.first = table;
  c.p.itemCount = 0;
  return c.Send(EX_SELECTION_SORT);
}

// On failure *value is left untouched. For a type without a case below, only the type is set.
int16_t ChartGetFieldValue(int16_t table, int16_t field, ChartFieldValue* value) {
  ServiceCall c;
  c.p.first = table;
  c.p.second = field;
  const int16_t error = c.Send(EX_FIELD_GET);
  if (error != 0) return error;
  value->type = int16_t(c.p.long1);
  switch (value->type) {
    case kTagAlpha: CopyPStringMax(value->value.alpha, c.p.text2, kHostSecondMax); break;
    case kTagReal: value->value.real = c.p.value.real; break;
    case kTagText:
      // The length is stored beside the handle, so readers must go by it as well as by the
      // handle's size; ChartValueToText takes the smaller of the two.
      value->value.text.length = int16_t(c.p.dataSize);
      value->value.text.handle = c.p.data;
      break;
    case kTagBlock: value->value.picture = c.p.data; break;
    case kTagDate: std::memcpy(value->value.date, c.p.date, sizeof c.p.date); break;
    case kTagBoolean: value->value.boolean = c.p.shortValue != 0; break;
    case kTagInteger: value->value.integer = c.p.shortValue; break;
    case kTagLongint: case kTagTime: value->value.longValue = int32_t(c.p.objectValue); break;
    default: break;
  }
  return error;
}

int16_t ChartGetFieldHandle(int16_t table, int16_t field, Handle* cell) {
  ServiceCall c;
  c.p.first = table;
  c.p.second = field;
  const int16_t error = c.Send(EX_FIELD_GET);
  *cell = error == 0 ? c.p.data : nullptr;
  return error;
}

// Runs the call with the package's off-screen port current and its clip opened to the whole port,
// so that drawing into the current port during the call does not land in the caller's. Without
// globals or that port, the call runs in the caller's port.
int16_t ChartSetFieldPicture(int16_t table, int16_t field, Handle picture) {
  const GrafPtr saved = CurrentPort();
  GrafPtr port = gChart != nullptr ? gChart->offscreenPort : nullptr;
  RgnHandle clip = nullptr;
  if (port != nullptr) {
    SetCurrentPort(port);
    clip = NewRegion();
    GetClipRegion(clip);
    ClipToRect(&port->portRect);
  }
  ServiceCall c;
  c.p.first = table;
  c.p.second = field;
  // The record takes the picture's bytes up to the size given.
  c.p.dataSize = picture != nullptr && *picture != nullptr ? HandleByteSize(picture) : 0;
  c.p.data = picture;
  const int16_t error = c.Send(EX_FIELD_SET);
  // The clip belongs to the current port, so it has to be put back before the saved port returns.
  if (port != nullptr) {
    SetClipRegion(clip);
    FreeRegion(clip);
  }
  SetCurrentPort(saved);
  return error;
}

// The text is copied into a temporary handle, which is disposed after the call whether or not it
// succeeded. A return of -108 means the handle could not be made and the text was not sent.
int16_t ChartExecuteText(const uint8_t* text, int32_t length) {
  (void)ChartHostQuery65();
  int16_t error = 0;
  Handle h = TextHandle(text, length, &error);
  if (h == nullptr) return error;
  ServiceCall c;
  c.p.handle = h;
  c.p.long1 = 0;
  error = c.Send(EX_FORMULA_EXECUTE_TEXT);
  DisposeChartHandle(h);
  return error;
}

int16_t ChartEvaluateText(ChartFieldValue* result, const uint8_t* text, int32_t length) {
  (void)ChartHostQuery65();
  int16_t error = 0;
  Handle h = TextHandle(text, length, &error);
  if (h == nullptr) return error;
  error = Evaluate(result, EX_FORMULA_EVALUATE_TEXT, h);
  DisposeChartHandle(h);
  return error;
}

// The formula handle stays the caller's; unlike the text versions, nothing is disposed here.
int16_t ChartRunFormula(ChartFieldValue* result, Handle formula) {
  (void)ChartHostQuery65();
  return Evaluate(result, EX_FORMULA_EVALUATE_TOKENS, formula);
}

int16_t ChartTokenizeFormula(Handle text, Handle* formula) {
  ServiceCall c;
  c.p.handle = text;
  const int16_t error = c.Send(EX_FORMULA_TOKENIZE);
  *formula = error == 0 ? reinterpret_cast<Handle>(c.p.long1) : nullptr;
  return error;
}

// The formula travels in long1 and the answer comes back in handle. Despite its type, *picture is
// a text-edit record cast to Handle, and on success the caller receives it.
int16_t ChartFormulaPicture(Handle formula, Handle* picture) {
  ServiceCall c;
  c.p.long1 = reinterpret_cast<intptr_t>(formula);
  const int16_t error = c.Send(EX_FORMULA_TO_TEXT_EDIT);
  *picture = error == 0 ? static_cast<Handle>(c.p.handle) : nullptr;
  // The host makes the record before it reads the formula: a failed read
  // still hands one back, which nobody else will free.
  if (error != 0 && c.p.handle != nullptr) TextEditDispose(static_cast<TextEditRecord*>(c.p.handle));
  return error;
}

// Maps the host's value tags to the package's field types. Type 8 (integer) never comes out of
// here, since whole numbers arrive as longints and become 9. A tag without a case gives "no
// value".
void ChartValueFromResult(const TaggedValue* value, ChartFieldValue* out) {
  switch (value->tag) {
    case kTagReal: out->type = 1; out->value.real = ValueReal(value); break;
    case kTagText:
      out->type = 2;
      out->value.text.length = int16_t(ValueTextLength(value));
      out->value.text.handle = ValueTextHandle(value);
      break;
    case kTagDate: out->type = 4; std::memcpy(out->value.date, value->payload, 6); break;
    case kTagBoolean: out->type = 6; out->value.boolean = ValueBoolean(value); break;
    case kTagLongint: out->type = 9; out->value.longValue = ValueLongint(value); break;
    case kTagPicture: out->type = 3; out->value.picture = ValueDataHandle(value); break;
    case kTagTime: out->type = 11; out->value.longValue = ValueTime(value); break;
    case kTagFixedString: {
      out->type = 0;
      // The PString sits inside the value itself, 4 bytes from its start.
      const uint8_t* text = reinterpret_cast<const uint8_t*>(value) + 4;
      CopyPStringMax(out->value.alpha, text, kHostTextMax);
      break;
    }
    default: out->type = kChartNoValue; break;
  }
}

// Answers the characters in a new handle without a length byte; *text stays null on any failure.
// text2 carries the format out and the finished text back, except for formatted strings, where the
// format moves to text and text2 carries the characters.
int16_t ChartValueToText(const ChartFieldValue* value, int16_t dateFormat, int16_t timeFormat,
                         ConstStringPtr numberFormat, Handle* text) {
  *text = nullptr;
  ServiceCall c;
  CopyPStringMax(c.p.text2, numberFormat, 81 < kHostSecondMax ? 81 : kHostSecondMax);
  c.p.long1 = value->type;
  const bool formatted = numberFormat != nullptr && numberFormat[0] != 0;
  switch (value->type) {
    case 0:
    case 2: {
      const uint8_t* bytes = nullptr;
      int32_t length = 0;
      if (value->type == 0) {
        bytes = value->value.alpha + 1;
        length = value->value.alpha[0];
      } else if (value->value.text.handle != nullptr) {
        bytes = reinterpret_cast<const uint8_t*>(*value->value.text.handle);
        length = value->value.text.length;
        const int32_t held = HandleByteSize(value->value.text.handle);
        // Keeps the copy inside the handle when the stored length is larger than what it holds.
        if (length > held) length = held;
      }
      if (!formatted) {
        // No format: the characters themselves, without a host call.
        Handle h = AllocHandle(length);
        if (h == nullptr) return -108;
        if (length > 0) std::memcpy(*h, bytes, size_t(length));
        *text = h;
        return 0;
      }
      CopyPStringMax(c.p.text, numberFormat, kHostNameMax);
      // At most 81 characters are formatted: a text of 200 goes out as its first 81, while one of
      // 10 goes whole.
      const int32_t n = length < 81 ? length : 81;
      c.p.text2[0] = uint8_t(n);
      if (n > 0) std::memcpy(c.p.text2 + 1, bytes, size_t(n));
      break;
    }
    case 1: c.p.value.real = value->value.real; break;
    case 4: std::memcpy(c.p.date, value->value.date, 6); c.p.long2 = dateFormat; break;
    // A boolean is sent as type 8, an integer of 1 or 0, so a number format decides how true and
    // false look.
    case 6:
      c.p.shortValue = value->value.boolean != 0 ? 1 : 0;
      c.p.long1 = 8;
      c.p.long2 = 0;
      break;
    case 8: c.p.shortValue = value->value.integer; break;
    case 9: c.p.objectValue = value->value.longValue; break;
    case 11: c.p.objectValue = value->value.longValue; c.p.long2 = timeFormat; break;
    // Types with no text form, such as a picture (3), end here before the host is called.
    default: return -1;
  }
  const int16_t error = c.Send(EX_VALUE_TO_TEXT);
  if (error != 0) return error;
  // The length byte comes from the host, so it is held to what text2 can contain before the copy.
  const int32_t n = c.p.text2[0] < kHostSecondMax ? c.p.text2[0] : kHostSecondMax;
  Handle h = AllocHandle(n);
  if (h == nullptr) return -108;
  if (n > 0) std::memcpy(*h, c.p.text2 + 1, size_t(n));
  *text = h;
  return 0;
}

int16_t ChartFindMethod(ConstStringPtr name, int32_t* number) {
  ServiceCall c;
  CopyPStringMax(c.p.text, name, kHostNameMax);
  const int16_t error = c.Send(EX_METHOD_FIND);
  *number = error == 0 ? int32_t(c.p.long1) : 0;
  return error;
}

int16_t ChartExecuteMethod(int32_t number, Handle parameters, int16_t count) {
  ServiceCall c;
  c.p.long1 = number;
  c.p.handle = parameters;
  c.p.long2 = count;
  return c.Send(EX_METHOD_EXECUTE);
}

// Makes room for count + 1 values: a count of 2 gives indexes 0 to 2. Only element 0 gets its tag
// here. A negative count gives -50, a failed allocation -108.
int16_t NewMethodParams(int16_t count, Handle* cell) {
  *cell = nullptr;
  if (count < 0) return -50;
  Handle h = NewChartHandle((int32_t(count) + 1) * kTaggedValueSize);
  if (h == nullptr) return -108;
  reinterpret_cast<TaggedValue*>(*h)->tag = kTagUndefined;
  *cell = h;
  return 0;
}

// The index must lie within 0 to the count given to NewMethodParams. The pointer goes straight
// into the handle's block, so fetch it again after anything that may move or resize that block.
TaggedValue* MethodParamAt(int16_t index, Handle parameters) {
  return reinterpret_cast<TaggedValue*>(*parameters) + index;
}

// ChartTableInfo depends on the version stored here. On failure both globals keep their earlier
// values.
int16_t ChartReadHostInfo() {
  ServiceCall c;
  const int16_t error = c.Send(EX_HOST_INFO);
  if (gChart != nullptr && error == 0) {
    gChart->hostVersion = int16_t(uint16_t(c.p.long2));
    gChart->hostStorage = uint8_t((uint64_t(c.p.long1) >> kHostStorageBit) & 1);
  }
  return error;
}

int16_t ChartCurrentProcess(int32_t* number) {
  ServiceCall c;
  const int16_t error = c.Send(EX_PROCESS_CURRENT);
  *number = error == 0 ? int32_t(c.p.long1) : 0;
  return error;
}

int16_t ChartStackLeft(int32_t needed, int32_t* left) {
  ServiceCall c;
  c.p.long1 = needed;
  const int16_t error = c.Send(EX_STACK_CHECK);
  *left = int32_t(c.p.long2);
  return error;
}

int16_t ChartWindowProcess(Handle window, int32_t* number) {
  ServiceCall c;
  c.p.handle = window;
  const int16_t error = c.Send(EX_WINDOW_OWNER_PROCESS);
  *number = error == 0 ? int32_t(c.p.long1) : 0;
  return error;
}

// Uses the same wait service as ChartWaitNextEvent, but with a sleep of 0 and only the update bit
// in the mask. The event record is scratch space; just the yes or no in long4 is used.
bool ChartUpdatePending() {
  uint8_t event[16] = {};
  ServiceCall c;
  c.p.long1 = kUpdateEventMask;
  c.p.long2 = 0;
  c.p.long3 = 0;
  c.p.handle = event;
  c.Send(EX_EVENT_WAIT);
  return uint8_t(c.p.long4) != 0;
}

// Three outcomes: an event or none from the host; the toolbox's own wait when the host does not
// serve this code; and *refused set, with false, for any other error. Callers must check *refused
// to tell an error from "no event".
bool ChartWaitNextEvent(int16_t mask, EventRecord* event, int32_t sleepTicks, bool* refused) {
  *event = EventRecord{};
  *refused = false;
  ServiceCall c;
  c.p.long1 = mask;
  c.p.long2 = sleepTicks;
  c.p.handle = event;
  const int16_t error = c.Send(EX_EVENT_WAIT);
  if (error == kHostCodeNotServed) return WaitForEvent(mask, event, uint32_t(sleepTicks < 0 ? 0 : sleepTicks), nullptr);
  if (error != 0) {
    *refused = true;
    return false;
  }
  return uint8_t(c.p.long4) != 0;
}

// One step of a drag loop: true while the button is still down. Each step waits up to 2 ticks for
// a mouse-up. A failed call returns false, which ends the loop, and leaves *mouse as it was.
bool ChartTrackMouse(Point* mouse) {
  EventRecord event{};
  ServiceCall c;
  c.p.long1 = EventMaskOf(kMouseUp);
  c.p.long2 = kTrackingSleepTicks;
  c.p.handle = &event;
  if (c.Send(EX_EVENT_WAIT) != 0) return false;
  const bool came = c.p.long4 != 0;
  if (came) {
    *mouse = event.point;
    // Event points are global while GetMousePoint answers local ones; after this, both branches
    // give coordinates of the current port.
    GlobalToLocalPoint(mouse);
  } else {
    GetMousePoint(mouse);
  }
  // An event ends the drag if it is the mouse-up itself or if its modifiers say the button is up.
  // With no event the drag goes on.
  return !(came && (event.kind == kMouseUp || (event.modifiers & kButtonUpFlag) != 0));
}

int16_t ChartSetWindowTitle(Handle window, ConstStringPtr title) {
  ServiceCall c;
  c.p.handle = window;
  CopyPStringMax(c.p.text, title, kHostNameMax);
  return c.Send(EX_WINDOW_RENAME);
}

// Both outputs keep their old contents on failure; ChartHostFilePath, by contrast, empties its
// path first.
int16_t ChartStructureFileName(StringPtr name, int16_t* value) {
  ServiceCall c;
  const int16_t error = c.Send(EX_STRUCTURE_FILE_LOCATION);
  if (error == 0) {
    CopyPStringMax(name, c.p.text, kHostTextMax);
    *value = int16_t(c.p.long1);
  }
  return error;
}

int16_t ChartSetWindowProcess(void* window, int32_t process) {
  ServiceCall c;
  c.p.handle = window;
  c.p.long1 = process;
  return c.Send(EX_WINDOW_PROCESS_SET);
}

int16_t ChartHostFilePath(StringPtr path) {
  ServiceCall c;
  path[0] = 0;
  const int16_t error = c.Send(EX_HOST_FILE_PATH);
  if (error == 0) CopyPStringMax(path, c.p.text, kHostTextMax);
  return error;
}

int16_t ChartLoadFromHandle(Handle h) {
  ServiceCall c;
  c.p.handle = h;
  return c.Send(EX_FORMULA_CONVERT);
}

bool ChartToolBarShown() {
  ServiceCall c;
  if (c.Send(EX_SERVER_WINDOW_INFO) == kHostCodeNotServed) return false;
  return uint8_t(c.p.long1) == 1;
}

bool ChartProcessEnding() {
  ServiceCall c;
  if (c.Send(EX_PROCESS_FLAG_GET) != 0) return false;
  return c.p.flag != 0;
}

void ChartSetToolBar(int16_t state) {
  ServiceCall c;
  c.p.long1 = state;
  c.Send(EX_TIP_HIDE);
}

// *table selects the search. A positive number, say 3, sends code 48 for that table and stays 3;
// zero or less sends code 49 and is replaced by the table the host answers.
int16_t ChartFieldAtPoint(int16_t h, int16_t v, int16_t* table, int16_t* field) {
  ServiceCall c;
  c.p.long4 = h;
  c.p.long3 = v;
  c.p.first = *table;
  const bool byTable = *table <= 0;
  const int16_t error = c.Send(byTable ? 49 : 48);
  if (byTable) *table = c.p.first;
  *field = c.p.second;
  return error;
}

int16_t ChartHostQuery65() {
  ServiceCall c;
  return c.Send(65);
}

int32_t ChartHostQuery80() {
  ServiceCall c;
  c.Send(EX_UNHANDLED_80);
  return int32_t(c.p.long1);
}

int16_t ChartHostQuery100(ConstStringPtr name, int32_t* cell) {
  ServiceCall c;
  CopyPStringMax(c.p.text, name, kHostNameMax);
  // On this code the pointer-wide handle field carries a plain number, hence the cast to 32 bits;
  // ChartHostQuery101 sends d the same way.
  const int16_t error = c.Send(100);
  *cell = error == 0 ? int32_t(reinterpret_cast<intptr_t>(c.p.handle)) : 0;
  return error;
}

int16_t ChartHostQuery101(ConstStringPtr name, int32_t a, int32_t b, int32_t d, int32_t e) {
  ServiceCall c;
  CopyPStringMax(c.p.text, name, kHostNameMax);
  c.p.long4 = a;
  c.p.long3 = b;
  c.p.handle = reinterpret_cast<void*>(intptr_t(d));
  c.p.long2 = e;
  return c.Send(101);
}

int16_t ChartHostQuery127(ConstStringPtr name, int32_t a, int32_t b, uint8_t* cell) {
  ServiceCall c;
  CopyPStringMax(c.p.text, name, kHostNameMax);
  c.p.long3 = a;
  c.p.long4 = b;
  const int16_t error = c.Send(127);
  *cell = c.p.long1 != 0;
  return error;
}

// Takes the destination first, the reverse of AppendPString's order.
void ChartAppendPString(StringPtr destination, ConstStringPtr source) { AppendPString(source, destination); }

// A count of zero or less gives true.
bool IsAllZero(int32_t count, const void* bytes) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  for (int32_t i = 0; i < count; ++i)
    if (b[i] != 0) return false;
  return true;
}

void ChartFieldReferenceText(int16_t table, int16_t field, StringPtr out) {
  static const uint8_t kUnknown[] = {2, '?', '?'};
  Str255 name;
  uint8_t visible = 0;
  out[0] = 0;
  const uint8_t open = gChart != nullptr ? uint8_t(gChart->nameCharacters[0]) : uint8_t('[');
  const uint8_t close = gChart != nullptr ? uint8_t(gChart->nameCharacters[1]) : uint8_t(']');
  out[++out[0]] = open;
  ChartAppendPString(out, ChartTableInfo(table, &visible, name) == 0 ? name : kUnknown);
  out[++out[0]] = close;
  int16_t type = 0, flags = 0;
  ChartAppendPString(out, ChartFieldInfo(table, field, &type, &flags, name, true) == 0 ? name : kUnknown);
}

void ChartFieldReferenceText2(int16_t table, int16_t field, StringPtr out) {
  Str255 tableName, fieldName;
  uint8_t visible = 0;
  if (ChartTableInfo(table, &visible, tableName) != 0) return;
  int16_t type = 0, flags = 0;
  if (ChartFieldInfo(table, field, &type, &flags, fieldName, true) != 0) {
    out[0] = 0;
    return;
  }
  out[0] = 0;
  out[++out[0]] = '[';
  ChartAppendPString(out, tableName);
  out[++out[0]] = ']';
  ChartAppendPString(out, fieldName);
}

// Turns the n-th visible table into its real number by moving n up one for each hidden table
// passed. With table 2 hidden, n = 2 becomes 3 when i reaches 2, and the loop then checks table 3
// as well. If there are too few visible tables, the answer is greater than the table count.
int16_t ChartTableFromVisibleIndex(int16_t n) {
  if (n < 1) return n;
  int16_t count = 0;
  (void)ChartTableCount(&count);
  for (int16_t i = 1; i <= n && i <= count; ++i) {
    uint8_t visible = 1;
    (void)ChartTableInfo(i, &visible, nullptr);
    if (!visible) ++n;
  }
  return n;
}

// The same walk over fields. A field that is both hidden and of an excluded type still moves n by
// one only. A failed field count gives -1, and an n below 1 comes back as it is.
int16_t ChartFieldFromVisibleIndex(int16_t table, int16_t n, const char* excluded) {
  int16_t count = 0;
  if (ChartFieldCount(table, &count) != 0) return -1;
  if (n < 1) return n;
  const bool view = ChartViewDefined();
  for (int16_t i = 1; i <= n && i <= count; ++i) {
    int16_t type = 0, flags = 0;
    (void)ChartFieldInfo(table, i, &type, &flags, nullptr, true);
    // The invisible flag counts only while no view is defined.
    const bool hidden = !view && (flags & (1 << kInvisibleFieldBit)) != 0;
    // excluded is a string whose characters are type numbers. Type 0 has to be ruled out first,
    // because strchr would match it with the string's closing zero and exclude every such field.
    const bool excludedType = excluded != nullptr && type != 0 && std::strchr(excluded, char(type)) != nullptr;
    if (hidden || excludedType) ++n;
  }
  return n;
}

// The host is called before the driver opens, and ChartPrintClose calls it after the driver has
// closed, so the two must be used as a pair. The error returned is the print driver's; the host's
// own is dropped.
int16_t ChartPrintOpen() {
  ServiceCall c;
  c.Send(EX_ZERO_RESULT);
  PrintOpenDriver();
  return PrintLastError();
}

void ChartPrintClose() {
  PrintCloseDriver();
  ServiceCall c;
  c.Send(EX_NOP_105);
}

// The checks here always say no and the operations that follow answer 0, without looking at their
// arguments.
bool ChartHotLinkCheck(const ChartHotLink*) { return false; }

int16_t ChartHotLinkNew(const ChartHotLink*, int16_t, int16_t, int16_t, const uint8_t*, int32_t, int32_t) { return 0; }
int16_t ChartHotLinkRelease(const ChartHotLink*) { return 0; }
int16_t ChartHotLinkClose(const ChartHotLink*) { return 0; }
int16_t ChartHotLinkRead(const ChartHotLink*, int32_t) { return 0; }
int16_t ChartHotLinkRegister(uint8_t, Handle, const ChartHotLink*) { return 0; }

// Differs from its neighbours: it empties the link's name, stores the given id and answers 1.
int16_t ChartHotLinkChoose(ChartHotLink* link, int32_t id, int16_t, int32_t) {
  link->name[0] = 0;
  link->id = id;
  return 1;
}

bool ChartHotLinkSameCheck(const ChartHotLink*, const ChartHotLink*) { return false; }

// Both outputs are set to 0, so callers read defined values.
int16_t ChartHotLinkInfo(int32_t* first, int32_t* second, const ChartHotLink*) {
  *first = 0;
  *second = 0;
  return 0;
}
