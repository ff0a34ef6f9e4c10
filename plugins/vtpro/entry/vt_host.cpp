#include "plugins/vtpro/entry/vt_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/tbx/display_devices.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/print_driver.h"
#include "platform/tbx/cursors.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_text.h"

HostEntryProc gVTHostCallBack = nullptr;

namespace {

constexpr uint8_t kTokenMark = 215;

// The value record of a name; false when the host could not evaluate it.
bool ValueByName(ConstStringPtr name, TaggedValue* value) {
  std::memset(value, 0, sizeof *value);
  if (name[0] == 0) return false;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  int16_t code = EX_VALUE_GET;
  if (name[1] == kTokenMark) {
    code = EX_VALUE_GET_TOKENIZED;
    b.text[0] = uint8_t(name[0] - 1);
    std::memcpy(b.text + 1, name + 2, b.text[0]);
  } else {
    std::memcpy(b.text, name, size_t(name[0]) + 1);
  }
  b.handle = value;
  return VTSendHost(code, &b) == 0;
}

bool IsArrayKind(uint8_t tag) { return (tag >= 14 && tag <= 19) || tag == 21 || tag == 22; }

}  // namespace

OSErr VTSendHost(int16_t code, EntryParamBlock* block) {
  if (gVTHostCallBack == nullptr) {
    block->error = kHostCodeNotServed;
    return block->error;
  }
  gVTHostCallBack(code, block);
  return block->error;
}

void VTClearParamBlock(EntryParamBlock* block) { std::memset(block, 0, sizeof *block); }

void VTDoubleToExtended(double value, uint8_t extended[10]) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.value.real = value;
  // A host that does not convert keeps doubles: the double's bytes already
  // are its form of the real.
  (void)VTSendHost(EX_NOOP_154, &b);
  std::memcpy(extended, b.value.extended, 10);
}

double VTExtendedToDouble(const uint8_t extended[10]) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  std::memcpy(b.value.extended, extended, 10);
  // As above: unconverted, the bytes are read as the double they hold.
  (void)VTSendHost(EX_NOOP_155, &b);
  return b.value.real;
}

bool VTHostRealsAreDoubles() {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.objectValue = intptr_t(FourCC("real"));
  return VTSendHost(EX_REAL_FORMAT, &b) == 0 && b.shortValue == 8;
}

int32_t VTGetLongByName(ConstStringPtr name) {
  TaggedValue v;
  if (!ValueByName(name, &v)) return 0;
  if (v.tag == kTagLongint) {
    int32_t n;
    std::memcpy(&n, v.payload, 4);
    return n;
  }
  if (v.tag == kTagReal) {
    double d;
    std::memcpy(&d, v.payload, 8);
    // Truncated toward zero, kept inside the 32-bit range.
    if (!(std::fabs(d) < 2147483648.0)) return 0;
    return int32_t(d);
  }
  if (v.tag == kTagFixedString) {
    int16_t length;
    std::memcpy(&length, v.payload, 2);
    char digits[256] = {};
    const size_t n = size_t(length < 0 ? 0 : length > 255 ? 255 : length);
    std::memcpy(digits, v.payload + 2, n < sizeof v.payload - 2 ? n : 0);
    long long parsed = 0;
    if (std::sscanf(digits, "%lld", &parsed) != 1) return 0;
    return int32_t(parsed);
  }
  return 0;
}

int32_t VTGetArraySizeByName(ConstStringPtr name) {
  TaggedValue v;
  if (!ValueByName(name, &v)) return 0;
  int32_t n = 0;
  if (IsArrayKind(v.tag)) std::memcpy(&n, v.payload, 4);
  ClearValue(&v);  // the host answers a copy
  return n;
}

int16_t VTValueKindByName(ConstStringPtr name) {
  TaggedValue v;
  if (!ValueByName(name, &v)) return -1;
  const int16_t kind = v.tag;
  ClearValue(&v);  // the host answers a copy
  return kind;
}

Handle VTGetTextByName(ConstStringPtr name) {
  TaggedValue v;
  if (!ValueByName(name, &v)) return nullptr;
  if (v.tag == kTagText) {
    int16_t length;
    Handle text;
    std::memcpy(&length, v.payload, 2);
    std::memcpy(&text, v.payload + 2, sizeof text);
    Handle copy = nullptr;
    if (length > 0 && text != nullptr) {
      if (length > HandleByteSize(text)) length = int16_t(HandleByteSize(text));
      copy = AllocHandle(length);
      if (copy) std::memcpy(*copy, *text, size_t(length));
    }
    ClearValue(&v);  // the host answers a copy
    return copy;
  }
  if (v.tag == kTagFixedString) {
    const uint8_t* s = v.payload + 2;
    if (s[0] == 0) return nullptr;
    Handle copy = AllocHandle(s[0]);
    if (copy) std::memcpy(*copy, s + 1, s[0]);
    return copy;
  }
  ClearValue(&v);
  return nullptr;
}

void VTSetOK(int32_t value) {
  static const uint8_t kOK[] = {2, 'O', 'K'};
  TaggedValue v;
  if (!ValueByName(kOK, &v)) v.tag = kTagLongint;
  if (v.tag == kTagLongint) {
    std::memcpy(v.payload, &value, 4);
  } else if (v.tag == kTagReal) {
    const double d = value;
    std::memcpy(v.payload, &d, 8);
  } else {
    v.payload[0] = uint8_t(value);
  }
  EntryParamBlock b;
  VTClearParamBlock(&b);
  std::memcpy(b.text, kOK, sizeof kOK);
  b.handle = &v;
  b.convert = 1;
  // A setter whose command answers nothing beyond its error: a host
  // without the variable has no OK to set.
  (void)VTSendHost(EX_VALUE_SET, &b);
}

namespace {

void MoveToRecord(int16_t code, int16_t table, int16_t flagA, int16_t flagB) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.first = table;
  b.flag = flagA != 0;
  b.flag2 = flagB != 0;
  // A move the host refused loaded no record: there is nothing to reload.
  if (VTSendHost(code, &b) != 0) return;
  if (flagA > 0) {
    VTClearParamBlock(&b);
    b.first = table;
    // A reload the host refuses keeps the record as the move loaded it.
    (void)VTSendHost(EX_RECORD_RELOAD_A, &b);
  }
  if (flagB > 0) {
    VTClearParamBlock(&b);
    b.first = table;
    // As above.
    (void)VTSendHost(EX_RECORD_RELOAD_B, &b);
  }
}

}  // namespace

void VTFirstRecord(int16_t table, int16_t flagA, int16_t flagB) { MoveToRecord(EX_RECORD_FIRST, table, flagA, flagB); }
void VTNextRecord(int16_t table, int16_t flagA, int16_t flagB) { MoveToRecord(EX_RECORD_NEXT, table, flagA, flagB); }

int32_t VTFieldNameText(int16_t table, int16_t field, StringPtr out) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.first = table;
  // The block was cleared: a table the host does not know reads as an
  // empty name with no flags, which the report shows as "[]".
  (void)VTSendHost(EX_TABLE_PROPERTIES, &b);
  const uint8_t open[] = {1, '['}, close[] = {1, ']'};
  out[0] = 0;
  VTAppendText(out, open);
  b.text[0] = b.text[0] > 63 ? 63 : b.text[0];
  VTAppendText(out, b.text);
  VTAppendText(out, close);
  int32_t flags = int32_t(b.long1);
  if (field >= 1) {
    VTClearParamBlock(&b);
    b.first = table;
    b.second = field;
    // As for the table: an empty name and no flags.
    (void)VTSendHost(EX_FIELD_PROPERTIES, &b);
    b.text[0] = b.text[0] > 63 ? 63 : b.text[0];
    VTAppendText(out, b.text);
    flags = int32_t(b.long4);
  }
  return flags;
}

void VTRunStatement(const uint8_t* text, int32_t length) {
  if (length <= 0) return;
  Handle h = AllocHandle(length);
  if (h == nullptr) return;
  std::memcpy(*h, text, size_t(length));
  GrafPtr port = CurrentPort();
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.handle = h;
  // The statement reports its own errors through the host.
  (void)VTSendHost(EX_FORMULA_EXECUTE_TEXT, &b);
  SetCurrentPort(port);
  FreeHandle(h);
}

void VTRunStatements(Handle text) {
  if (text == nullptr) return;
  // The host may move unlocked blocks while a statement runs: each line is
  // copied out before it is run.
  const int32_t size = HandleByteSize(text);
  int32_t start = 0;
  while (start <= size) {
    int32_t end = start;
    while (end + 1 < size && !((*text)[end] == '\r' && (*text)[end + 1] == '\n')) ++end;
    const bool pair = end + 1 < size;
    const int32_t length = pair ? end - start : size - start;
    if (length > 0) {
      Handle line = AllocHandle(length);
      if (line == nullptr) return;
      std::memcpy(*line, *text + start, size_t(length));
      VTRunStatement(reinterpret_cast<const uint8_t*>(*line), length);
      FreeHandle(line);
    }
    if (!pair) break;
    start = end + 2;
  }
}

void VTCallEventMethod(ConstStringPtr method, uint32_t reference, int32_t event, int32_t argument) {
  char call[320];
  const int n = std::snprintf(call, sizeof call, "%.*s(%u;%d;%d)", method[0], reinterpret_cast<const char*>(method + 1),
                              reference, event, argument);
  if (n > 0) VTRunStatement(reinterpret_cast<const uint8_t*>(call), n < int(sizeof call) ? n : int(sizeof call) - 1);
}

void VTSetProcessObject(void* object) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // Without the current process there is none to give the object: process
  // 0 would tie it to no process at all.
  if (VTSendHost(EX_PROCESS_CURRENT, &b) != 0) return;
  const intptr_t process = b.long1;
  VTClearParamBlock(&b);
  b.handle = object;
  b.long1 = process;
  // A setter whose command answers nothing beyond its error.
  (void)VTSendHost(EX_WINDOW_PROCESS_SET, &b);
}

bool VTHostInfoBit28() {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  return VTSendHost(EX_HOST_INFO, &b) == 0 && (uint32_t(b.long1) & 0x10000000u) != 0;
}

void VTShowAlert(ConstStringPtr text) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.long1 = reinterpret_cast<intptr_t>(text);
  // A host without a screen shows no alert; there is nothing else to tell.
  (void)VTSendHost(EX_ALERT, &b);
}

void VTPrinterDefaults(Handle printRecord) {
  const int16_t file = CurrentResourceFile();
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // The host's begin and end of printing answer nothing: the driver is
  // asked for its defaults either way.
  (void)VTSendHost(EX_ZERO_RESULT, &b);
  PrintOpenDriver();
  if (PrintLastError() == 0) {
    PrintDefault(printRecord);
    PrintCloseDriver();
  }
  VTClearParamBlock(&b);
  (void)VTSendHost(EX_NOP_105, &b);
  SelectResourceFile(file);
}

void VTRunScript(int32_t method, Handle script) {
  if (script == nullptr) return;
  if (method <= 0) {
    VTRunStatements(script);
    return;
  }
  Handle text = VTDuplicate(script);
  // Two 260-byte entries: a first of kind 5, then the script's text.
  Handle list = text ? AllocZeroedHandle(2 * kTaggedValueSize) : nullptr;
  if (list == nullptr) {
    if (text) FreeHandle(text);
    SysBeep(10);
    return;
  }
  auto* entries = reinterpret_cast<TaggedValue*>(*list);
  entries[0].tag = kTagUndefined;
  entries[1].tag = kTagText;
  const int16_t length = int16_t(HandleByteSize(text) > 32767 ? 32767 : HandleByteSize(text));
  std::memcpy(entries[1].payload, &length, 2);
  std::memcpy(entries[1].payload + 2, &text, sizeof text);
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.long1 = method;
  b.handle = list;
  b.long2 = 1;
  // The method reports its own errors through the host; what the list holds
  // afterwards is freed whatever it answered.
  (void)VTSendHost(EX_METHOD_EXECUTE, &b);
  // What the list holds after the call is the plug-in's to free.
  entries = reinterpret_cast<TaggedValue*>(*list);
  for (int32_t i = 0; i < 2; ++i) {
    Handle held = nullptr;
    if (entries[i].tag == kTagText) std::memcpy(&held, entries[i].payload + 2, sizeof held);
    else if (entries[i].tag == kTagPicture || entries[i].tag == kTagBlob) std::memcpy(&held, entries[i].payload + 4, sizeof held);
    if (held != nullptr) FreeHandle(held);
  }
  FreeHandle(list);
}

bool VTWaitEvent(int16_t mask, EventRecord* event, int32_t sleep) {
  if (VTHostVersion() < 0x650) return WaitForEvent(mask, event, sleep, nullptr);
  EntryParamBlock b;
  VTClearParamBlock(&b);
  if (VTSendHost(EX_PROCESS_FLAG_GET, &b) == 0 && b.flag != 0) {
    event->kind = 33;
    return true;
  }
  VTClearParamBlock(&b);
  b.long1 = mask;
  b.handle = event;
  b.long2 = sleep;
  // A refused wait would hand back at once and spin the editor's loop: the
  // layer's own wait stands in.
  if (VTSendHost(EX_EVENT_WAIT, &b) != 0) return WaitForEvent(mask, event, sleep, nullptr);
  return uint8_t(b.long4) != 0;
}

void VTPostCommandKey(uint8_t character) {
  EventRecord e{};
  e.kind = 3;
  e.message = character;
  e.modifiers = 256;
  (void)PostEventRecordFull(e);  // a full queue drops the key, as it drops typed ones
}

bool VTIsKeyDown(uint8_t keyCode) {
  KeyMap keys;
  ReadKeyboardState(keys);
  return (keys[keyCode / 8] >> (keyCode % 8)) & 1;
}

VTRect VTRectFromPoints(Point a, Point b) {
  return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

void VTSetBlackForeground() {
  const RGBColor black = {0, 0, 0};
  SetForeRGB(&black);
}

void VTSetWhiteBackground() {
  const RGBColor white = {65535, 65535, 65535};
  SetBackRGB(&white);
}

bool VTIsDeepColorPort(GrafPtr port) {
  if (port == nullptr) return false;
  if (IsOffscreenWorld(port)) return OffscreenDepth(port) > 7;
  const GDevice* screen = MainDisplayDevice();
  return screen != nullptr && (screen->flags & kColorDeviceFlag) != 0 && screen->pixels.pixelSize > 7;
}
