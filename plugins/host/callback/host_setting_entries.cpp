// Entry codes of host-wide settings and services: value conversions,
// native handles, drags, tool tips, pictures and the stack.
#include "plugins/host/callback/host_setting_entries.h"

#include <cstring>
#include <vector>

#include "forms/forms.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/gdi/native_contexts.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/windows/package_windows.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace {

void* gSharedService = nullptr;

constexpr int32_t kDoubleBytes = 8;
constexpr int32_t kExtendedBytes = 10;
// What code 178 answers beside the window's presence.
constexpr int32_t kServerWindowInfoValue = 30;
constexpr int16_t kDragEventKind = 100;
// The last word of the drag's mouse event, by the shape code at 266.
constexpr uint16_t kDragWordRegion = 22344;      // 'HRGN'
constexpr uint16_t kDragWordMacRegion = 19784;   // 'MRGN'
constexpr uint16_t kDragWordOther = 19794;
// The block's second text holds at most this many characters.
constexpr uint8_t kSecondTextMax = 81;

// Codes 156 and 157: every value of the handle converted into a new handle.
// The handle passed in is left as it is.
void ConvertReals(EntryParamBlock* block, bool toExtended) {
  auto source = static_cast<Handle>(block->handle);
  const int32_t size = source ? HandleByteSize(source) : 0;
  if (!source || (size > 0 && !*source)) {
    block->error = qzerr::kNilHandle;
    return;
  }
  const int32_t inWidth = toExtended ? kDoubleBytes : kExtendedBytes;
  const int32_t outWidth = toExtended ? kExtendedBytes : kDoubleBytes;
  if (size < 0 || size % inWidth != 0) {
    block->error = qzerr::kParam;
    return;
  }
  const int64_t count = size / inWidth;
  if (count * outWidth > INT32_MAX) {
    block->error = qzerr::kMemFull;
    return;
  }
  Handle out = AllocHandle(int32_t(count * outWidth));
  if (!out) {
    block->error = qzerr::kMemFull;
    return;
  }
  for (int64_t i = 0; i < count; ++i) {
    const auto* in = reinterpret_cast<const uint8_t*>(*source);
    auto* to = reinterpret_cast<uint8_t*>(*out);
    if (toExtended) {
      double value = 0;
      std::memcpy(&value, in + i * kDoubleBytes, kDoubleBytes);
      Extended80 extended{};
      DoubleToExtended80(&value, &extended);
      std::memcpy(to + i * kExtendedBytes, extended.bytes, kExtendedBytes);
    } else {
      Extended80 extended{};
      std::memcpy(extended.bytes, in + i * kExtendedBytes, kExtendedBytes);
      double value = 0;
      Extended80ToDouble(&extended, &value);
      std::memcpy(to + i * kDoubleBytes, &value, kDoubleBytes);
    }
  }
  block->handle = out;
}

// A window the package names must be one of the layer's list: any other
// address is refused rather than read.
bool IsWindowOfList(void* address) { return IsLiveWindow(static_cast<WindowPtr>(address)); }

// Code 161.
void NativeWindowEntry(EntryParamBlock* block) {
  GrafPtr current = nullptr;
  GetCurrentPort(&current);
  WindowPtr window = nullptr;
  if (block->handle) {
    if (!IsWindowOfList(block->handle)) {
      block->error = kHostCodeNotServed;
      return;
    }
    window = static_cast<WindowPtr>(block->handle);
  } else if (current && IsWindowOfList(current)) {
    window = reinterpret_cast<WindowPtr>(current);
  }
  block->handle = window ? static_cast<void*>(NativeWindowHandle(window)) : nullptr;
  block->long1 = reinterpret_cast<intptr_t>(NativeDeviceContext(current));
}

// Code 180. A drag from the current port's window when it is a package
// window (listed in the package windows); otherwise the process's current
// form object is dragged from its form window.
void DragStartEntry(EntryParamBlock* block) {
  const EventRecord mouse = DragStartEvent(block);
  const auto options = uint16_t(block->objectValue);
  GrafPtr current = nullptr;
  GetCurrentPort(&current);
  FormDropRecord* drop = nullptr;
  auto* window = reinterpret_cast<WindowPtr>(current);
  if (current && IsWindowOfList(current) && FindPackageWindow(window) > 0) {
    drop = DragFromWindowContent(window, mouse, options);
  } else if (FormWindow* form = CurrentFormRunState()->currentFormWindow) {
    drop = DragFormObject(form->entryObject, form, mouse, options);
  }
  block->long1 = reinterpret_cast<intptr_t>(drop);
}

// Code 255. The alert is the server's own low-stack message; the package
// gets the error and decides, so the running method's error is left alone.
void StackCheck(EntryParamBlock* block) {
  const int32_t left = StackSpaceLeft();
  block->long2 = left;
  if (left >= block->long1) return;
  const int16_t runtimeError = LastRuntimeError;
  const OSErr osError = LastOSError;
  block->error = StackFullAlert();
  LastRuntimeError = runtimeError;
  LastOSError = osError;
}

bool IsLiveControl(const void* control) {
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow)
    for (ControlHandle c = FirstWindowControl(w); c; c = NextWindowControl(c))
      if (c == control) return true;
  return false;
}

// Code 300.
void ControlTrack(EntryParamBlock* block) {
  auto* control = reinterpret_cast<ControlHandle>(block->long1);
  if (!control || !IsLiveControl(control)) {
    block->error = kHostCodeNotServed;
    return;
  }
  const auto packed = uint32_t(block->long2);
  Point start{};
  std::memcpy(&start, &packed, sizeof start);
  auto action = reinterpret_cast<TrackActionProc>(block->long3);
  block->shortValue = TrackControlWithCallback(control, start, action);
}

// Code 304.
void LookDrawEntry(EntryParamBlock* block) {
  void* part = reinterpret_cast<void*>(block->long1);
  if (block->handle) {
    reinterpret_cast<EntryLookRoutine>(block->handle)(block, part);
    return;
  }
  if (!part) {
    block->error = kHostCodeNotServed;
    return;
  }
  LookDraw(static_cast<LookPart*>(part));
}

// Code 305. The second text has room for 81 characters only, whatever its
// length byte says.
void HelpTipShow(EntryParamBlock* block) {
  const auto* hot = reinterpret_cast<const Rect*>(block->long1);
  if (!hot) {
    block->error = kHostCodeNotServed;
    return;
  }
  Str255 text = {};
  if (uint32_t(block->objectValue) == FourCC("TIPS")) {
    std::memcpy(text, block->text, sizeof text);
  } else {
    const uint8_t length = block->text2[0] > kSecondTextMax ? kSecondTextMax : block->text2[0];
    text[0] = length;
    std::memcpy(text + 1, block->text2 + 1, length);
  }
  const bool where = uint32_t(block->long2) == FourCC("WHER");
  ShowToolTip(text, hot, where ? int16_t(block->long3) : int16_t(0), where ? int16_t(block->long4) : int16_t(0));
}

// Code 562. The positions are collected over the whole stream first: a
// picture that cannot be walked to its end is refused before any byte
// changes.
constexpr int32_t kPictureHeaderBytes = 10;
constexpr uint16_t kEndOpcode = 0x00FF;
constexpr uint16_t kDirectBitsRect = 0x009A;
constexpr int32_t kComponentSizeAt = 38;  // from the opcode
constexpr uint16_t kLargestComponentSize = 8;

bool DirectBitsPositions(const uint8_t* bytes, int32_t size, std::vector<int32_t>* positions) {
  if (size < kPictureHeaderBytes + 2) return false;
  // A version 1 picture (one-byte opcodes) has no direct pixels.
  if (bytes[kPictureHeaderBytes] == 0x11 && bytes[kPictureHeaderBytes + 1] == 0x01) return true;
  VBlockStream stream(bytes, size);
  if (stream.OpenForRead() != 0) return false;
  bool ended = false;
  for (int32_t at = kPictureHeaderBytes; at + 2 <= size;) {
    const uint16_t op = LoadBE16(bytes + at);
    if (op == kEndOpcode) {
      ended = true;
      break;
    }
    if (stream.SetPosition(at + 2) != 0) break;
    const int32_t length = VPICTReader::OpcodeDataLength(&stream, op);
    if (length < 0) break;
    if (op == kDirectBitsRect && at + kComponentSizeAt + 2 <= size) positions->push_back(at);
    at += 2 + length;
  }
  stream.CloseRead();
  return ended;
}

void ComponentSizeFix(EntryParamBlock* block) {
  auto picture = static_cast<Handle>(block->handle);
  if (!picture || !*picture) {
    block->error = qzerr::kNilHandle;
    return;
  }
  auto* bytes = reinterpret_cast<uint8_t*>(*picture);
  std::vector<int32_t> positions;
  if (!DirectBitsPositions(bytes, HandleByteSize(picture), &positions)) {
    block->error = qzerr::kParam;
    return;
  }
  int16_t changed = 0;
  for (int32_t at : positions) {
    if (LoadBE16(bytes + at + kComponentSizeAt) <= kLargestComponentSize) continue;
    StoreBE16(bytes + at + kComponentSizeAt, kLargestComponentSize);
    changed = 1;
  }
  block->error = changed;
}

}  // namespace

EventRecord DragStartEvent(const EntryParamBlock* block) {
  const auto shape = uint32_t(reinterpret_cast<uintptr_t>(block->handle));
  EventRecord event{};
  event.kind = kDragEventKind;
  event.message = block->long1;
  event.ticks = uint32_t(block->long2);
  event.point = Point{int16_t(block->long4), int16_t(block->long3)};
  event.modifiers = shape == FourCC("HRGN")   ? kDragWordRegion
                    : shape == FourCC("MRGN") ? kDragWordMacRegion
                                              : kDragWordOther;
  return event;
}

void* SharedServicePointer() { return gSharedService; }
void ForgetSharedService() { gSharedService = nullptr; }

bool HostSettingEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_REALS_TO_EXTENDED: ConvertReals(block, true); return true;
    case EX_REALS_FROM_EXTENDED: ConvertReals(block, false); return true;
    case EX_NATIVE_WINDOW_HANDLE: NativeWindowEntry(block); return true;
    case EX_SERVER_WINDOW_INFO:
      block->long1 = ServerMainWindow() ? 1 : 0;
      block->long2 = kServerWindowInfoValue;
      return true;
    case EX_TIP_HIDE:
      if (block->long1 == 0 || (block->long1 == 2 && ServerMainWindow())) HideToolTip(false);
      return true;
    case EX_DRAG_START: DragStartEntry(block); return true;
    case EX_SERVICE_181: return true;
    case EX_SERVICE_GET_182: block->handle = nullptr; return true;
    case EX_SHARED_SERVICE_SET: gSharedService = block->handle; return true;
    case EX_SHARED_SERVICE_GET: block->handle = gSharedService; return true;
    case EX_STACK_CHECK: StackCheck(block); return true;
    case EX_HOST_SWITCH_GET: block->long1 = ToolTipsOn() ? 1 : 0; return true;
    case EX_HOST_SWITCH_SET: SetToolTipsOn(uint8_t(block->long1) != 0); return true;
    case EX_CONTROL_TRACK: ControlTrack(block); return true;
    case EX_LOOK_DRAW: LookDrawEntry(block); return true;
    case EX_HELP_TIP_SHOW: HelpTipShow(block); return true;
    case EX_DOCUMENT_FIX: ComponentSizeFix(block); return true;
    default: return false;
  }
}
