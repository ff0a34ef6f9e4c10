// The call-back's host-wide settings and services: reals to and from the
// 10-byte extended form, native handles, the server window and tool tips,
// the shared service pointer, the stack left to a process, control
// tracking and look drawing with a package's routines, the drag's mouse
// event, and the component sizes of a picture's direct pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "forms/dragdrop/drag_info.h"
#include "forms/dragdrop/form_drag.h"
#include "forms/dragdrop/object_drag.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "foundation/text/error_reporting.h"
#include "platform/base/endian.h"
#include "platform/gdi/native_contexts.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/trap_table.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/callback/host_setting_entries.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/forms/dragdrop/drag_windows.h"
#include "tests/framework/core/object/framework_memory.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/ports/control_tracking.h"
#include "toolkit/toolbar/tool_bar.h"

namespace {

// Only the type changes here, so the literal has to carry its own length byte in front: "\x03Tip"
// reads as length 3, then three characters. "\x00" gives an empty string.
ConstStringPtr SettingPStr(const char* text) { return reinterpret_cast<ConstStringPtr>(text); }

class HostSettingEntriesTest : public ::testing::Test {
 protected:
  // The handle count is taken after the toolbox layer has started, so handles the layer makes for
  // itself are not charged to the test. The windows are reset first, so each test starts without
  // those of an earlier one.
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    handles_ = LiveHandleCount();
  }
  // What a test may have left in the host goes before the handles are compared: the tip, the
  // switch of code 257, the server window and the shared service pointer. The comparison has to
  // come before the layer is stopped, because the count was taken with it running.
  void TearDown() override {
    HideToolTip(false);
    SetToolTipsOn(true);
    SetServerMainWindow(nullptr);
    ForgetSharedService();
    EXPECT_EQ(LiveHandleCount(), handles_) << "handles left in use";
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  // Returns the address of the fixture's own block, so Send(code)->error and block_.error are the
  // same field. Nothing is cleared between calls: a field set or answered by one call is still
  // there for the next unless the test resets the block.
  EntryParamBlock* Send(int16_t code) {
    HostEntryDispatch(code, &block_);
    return &block_;
  }
  EntryParamBlock block_{};
  int32_t handles_ = 0;
};

// ---- 156 and 157

Handle SettingBytes(const std::vector<uint8_t>& bytes) {
  // The caller owns the handle and must free it, or the count in TearDown fails. It is null when
  // the allocation fails. With no bytes the copy is skipped and an empty handle comes back.
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The expected bytes are sign and 15-bit exponent (bias 16383), then a 64-bit mantissa whose
// leading 1 is stored. For -2.5 = -1.25 x 2, the exponent is 16384 = 0x4000, with the sign 0xC000,
// and the mantissa 1.25 starts with 0xA0. Zero is all zero bytes, and infinity has exponent
// 0x7FFF.
TEST_F(HostSettingEntriesTest, DoublesBecomeBigEndianExtendedRealsAndComeBackUnchanged) {
  struct Case {
    double value;
    uint8_t extended[10];
  } cases[] = {
      {1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {-2.5, {0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {std::numeric_limits<double>::infinity(), {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
  };
  const int32_t count = int32_t(std::size(cases));
  Handle doubles = AllocHandle(count * 8);
  ASSERT_NE(doubles, nullptr);
  for (int32_t i = 0; i < count; ++i) std::memcpy(*doubles + i * 8, &cases[i].value, 8);
  // A copy of the input, taken before the call. It serves twice: to show that code 156's
  // conversion left the source alone, and to show that the way back gives the same bits, not
  // merely close values.
  const std::vector<uint8_t> given(reinterpret_cast<uint8_t*>(*doubles), reinterpret_cast<uint8_t*>(*doubles) + count * 8);

  block_.handle = doubles;
  ASSERT_EQ(Send(EX_REALS_TO_EXTENDED)->error, 0);
  auto extended = static_cast<Handle>(block_.handle);
  ASSERT_NE(extended, doubles) << "a new handle, the package's own left alone";
  ASSERT_EQ(HandleByteSize(extended), count * 10);
  for (int32_t i = 0; i < count; ++i)
    EXPECT_EQ(std::memcmp(*extended + i * 10, cases[i].extended, 10), 0) << cases[i].value;
  EXPECT_EQ(std::memcmp(*doubles, given.data(), given.size()), 0);

  block_.handle = extended;
  ASSERT_EQ(Send(EX_REALS_FROM_EXTENDED)->error, 0);
  auto back = static_cast<Handle>(block_.handle);
  ASSERT_NE(back, extended);
  ASSERT_EQ(HandleByteSize(back), count * 8);
  EXPECT_EQ(std::memcmp(*back, given.data(), given.size()), 0);
  // Each conversion makes a new handle that passes to the caller, so three handles are to be freed
  // here, not one.
  for (Handle h : {doubles, extended, back}) FreeHandle(h);
}

TEST_F(HostSettingEntriesTest, HandlesThatHoldNoWholeValuesAreRefusedWithNothingMade) {
  // The size must be a whole multiple of the value size: 12 is no multiple of 8, and neither 15
  // nor 8 is a multiple of 10, so each gets -50. No handle at all is a different error, -109.
  struct Case {
    int16_t code;
    int32_t size;  // -1: no handle
    int16_t error;
  } cases[] = {
      {EX_REALS_TO_EXTENDED, 12, -50}, {EX_REALS_FROM_EXTENDED, 15, -50}, {EX_REALS_FROM_EXTENDED, 8, -50},
      {EX_REALS_TO_EXTENDED, -1, -109}, {EX_REALS_FROM_EXTENDED, -1, -109},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " size " << c.size);
    Handle given = c.size < 0 ? nullptr : SettingBytes(std::vector<uint8_t>(size_t(c.size), 0x40));
    const int32_t before = LiveHandleCount();
    // The block starts afresh for each case, so the error and handle checked below come from this
    // call and not from the case before.
    block_ = EntryParamBlock{};
    block_.handle = given;
    EXPECT_EQ(Send(c.code)->error, c.error);
    EXPECT_EQ(block_.handle, given);
    EXPECT_EQ(LiveHandleCount(), before);
    if (given) FreeHandle(given);
  }
  // Memory short: -108, the package's handle stays at 266.
  Handle many = SettingBytes(std::vector<uint8_t>(8000, 0));
  // The 8000 bytes are 1000 doubles, which need 10000 bytes as extended reals. With 100 bytes to
  // spare the result cannot be allocated. The input handle is made before the limit is set, and
  // the limit goes back to -1 before the empty handle below is allocated.
  SetMemoryBudget(MemoryInUse() + 100);
  block_.handle = many;
  EXPECT_EQ(Send(EX_REALS_TO_EXTENDED)->error, -108);
  SetMemoryBudget(-1);
  EXPECT_EQ(block_.handle, many);
  FreeHandle(many);
  // An empty handle holds no values: an empty one comes back.
  Handle empty = AllocHandle(0);
  block_.handle = empty;
  EXPECT_EQ(Send(EX_REALS_TO_EXTENDED)->error, 0);
  ASSERT_NE(block_.handle, empty);
  EXPECT_EQ(HandleByteSize(static_cast<Handle>(block_.handle)), 0);
  FreeHandle(static_cast<Handle>(block_.handle));
  FreeHandle(empty);
}

// ---- 161

TEST_F(HostSettingEntriesTest, NativeHandlesOfAWindowAndOfTheCurrentPort) {
  WindowPtr current = NewDragWindow(Rect{40, 40, 140, 240});
  WindowPtr other = NewDragWindow(Rect{200, 40, 300, 240});
  ASSERT_TRUE(current && other);
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(&current->port);
  // Taken once, while the first window's port is current, and expected again when the second
  // window is named below: the answer at long1 follows the current port, not the window in the
  // block.
  const auto currentContext = reinterpret_cast<intptr_t>(NativeDeviceContext(&current->port));

  block_.handle = nullptr;
  EXPECT_EQ(Send(EX_NATIVE_WINDOW_HANDLE)->error, 0);
  EXPECT_EQ(block_.handle, NativeWindowHandle(current));
  EXPECT_NE(block_.handle, nullptr);
  EXPECT_EQ(block_.long1, currentContext);

  // A window named: its own native window, the current port's context.
  block_.handle = other;
  EXPECT_EQ(Send(EX_NATIVE_WINDOW_HANDLE)->error, 0);
  EXPECT_EQ(block_.handle, NativeWindowHandle(other));
  EXPECT_EQ(block_.long1, currentContext);

  // An address that is no window of the list is refused untouched.
  int32_t notAWindow = 0;
  block_.handle = &notAWindow;
  block_.long1 = 77;
  EXPECT_EQ(Send(EX_NATIVE_WINDOW_HANDLE)->error, -1);
  EXPECT_EQ(block_.handle, &notAWindow);
  EXPECT_EQ(block_.long1, 77);

  // A current port that is no window: no native window, the port's context.
  GrafPort offscreen{};
  // Opening the record also makes it the current port, which is why no SetCurrentPort follows. The
  // record lives on this test's stack, so its native context is released, the port closed and the
  // saved port made current again before the test ends.
  OpenColorPortRecord(&offscreen);
  block_.handle = nullptr;
  EXPECT_EQ(Send(EX_NATIVE_WINDOW_HANDLE)->error, 0);
  EXPECT_EQ(block_.handle, nullptr);
  EXPECT_EQ(block_.long1, reinterpret_cast<intptr_t>(NativeDeviceContext(&offscreen)));
  ReleaseNativeDeviceContext(&offscreen);
  ClosePortRecord(&offscreen);

  SetCurrentPort(saved);
  DisposeWindowRecord(other);
  DisposeWindowRecord(current);
}

// ---- 178, 179, 305, 256, 257

TEST_F(HostSettingEntriesTest, TheServerWindowDecidesWhatCode179Hides) {
  EXPECT_EQ(Send(EX_SERVER_WINDOW_INFO)->long1, 0);
  EXPECT_EQ(block_.long2, 30);
  WindowPtr server = NewDragWindow(Rect{40, 40, 140, 240});
  ASSERT_NE(server, nullptr);

  const Rect hot{0, 0, 10, 10};
  // Argument 0 hides the tip without a server window; argument 2 hides it only when there is one.
  // Arguments 1 and -1 leave it up even with a server window.
  struct Case {
    bool serverWindow;
    intptr_t argument;
    bool hidden;
  } cases[] = {
      {false, 0, true}, {false, 2, false}, {true, 2, true}, {true, 1, false}, {true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "server window " << c.serverWindow << ", argument " << c.argument);
    SetServerMainWindow(c.serverWindow ? server : nullptr);
    EXPECT_EQ(Send(EX_SERVER_WINDOW_INFO)->long1, c.serverWindow ? 1 : 0);
    HideToolTip(false);
    // A fresh tip for each case, asserted to be up, so that a missing window afterwards can only
    // be the work of code 179.
    ShowToolTip(SettingPStr("\x03Tip"), &hot, 100, 100);
    ASSERT_NE(Tips.window, nullptr);
    // Has to be set after code 178 was sent, since that code writes its own answer into the same
    // field.
    block_.long1 = c.argument;
    EXPECT_EQ(Send(EX_TIP_HIDE)->error, 0);
    EXPECT_EQ(Tips.window == nullptr, c.hidden);
  }
  // The host is told to forget the window before it is disposed of, so that it never holds the
  // address of a window that is gone.
  SetServerMainWindow(nullptr);
  DisposeWindowRecord(server);
}

TEST_F(HostSettingEntriesTest, TipsShowTheTextAskedForWhereAskedAndOnlyWhileSwitchedOn) {
  const Rect hot{0, 0, 10, 10};
  struct Case {
    const char* name;
    bool tipsTag;    // 304 holds 'TIPS': the first text
    bool whereTag;   // 276 holds 'WHER': the point at 280, 284
    const char* text;
  } cases[] = {
      {"the second text at the mouse", false, false, "second"},
      {"the first text at the point", true, true, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HideToolTip(false);
    block_ = EntryParamBlock{};
    // The literal is split because 'f' is a hexadecimal digit: written as one, "\x05f" would be
    // read as a single escape. The 6 bytes copied are the length and five letters.
    std::memcpy(block_.text, "\x05" "first", 6);
    std::memcpy(block_.text2, "\x06" "second", 7);
    block_.long1 = reinterpret_cast<intptr_t>(&hot);
    if (c.whereTag) block_.long2 = intptr_t(FourCC("WHER"));
    block_.long3 = 300;  // horizontal
    block_.long4 = 200;  // vertical
    if (c.tipsTag) block_.objectValue = intptr_t(FourCC("TIPS"));
    EXPECT_EQ(Send(EX_HELP_TIP_SHOW)->error, 0);
    ASSERT_NE(Tips.window, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Tips.text) + 1, Tips.text[0]), c.text);
    if (c.whereTag) {
      // The top left corner of the tip's window in screen coordinates, which must be the point
      // asked for: long3 is the horizontal part and long4 the vertical one.
      const Point at = ScreenPoint(Tips.window, 0, 0);
      EXPECT_EQ(at.h, 300);
      EXPECT_EQ(at.v, 200);
    }
  }
  // The second text holds 81 characters whatever its length byte says.
  HideToolTip(false);
  // The last case left 'TIPS' and 'WHER' in the block. Without this reset the first text would be
  // shown and the length of the second would not be tested.
  block_ = EntryParamBlock{};
  block_.long1 = reinterpret_cast<intptr_t>(&hot);
  block_.text2[0] = 255;
  std::memset(block_.text2 + 1, 'x', 81);
  EXPECT_EQ(Send(EX_HELP_TIP_SHOW)->error, 0);
  ASSERT_NE(Tips.window, nullptr);
  EXPECT_EQ(Tips.text[0], 81);
  // No hot rectangle: refused, nothing shown.
  HideToolTip(false);
  block_.long1 = 0;
  EXPECT_EQ(Send(EX_HELP_TIP_SHOW)->error, -1);
  EXPECT_EQ(Tips.window, nullptr);

  // The switch of 256 and 257: the low byte of 272 sets it.
  struct SwitchCase {
    intptr_t set;
    // Only the low byte counts, and any value in it other than 0 reads back as 1: 0x100 has a low
    // byte of 0 and switches off, while 2 switches on and is answered as 1.
    intptr_t read;
  } switches[] = {{0, 0}, {1, 1}, {0x100, 0}, {2, 1}};
  for (const SwitchCase& s : switches) {
    SCOPED_TRACE(s.set);
    block_ = EntryParamBlock{};
    block_.long1 = s.set;
    EXPECT_EQ(Send(EX_HOST_SWITCH_SET)->error, 0);
    // Overwrites the value just sent, so the answer of code 256 cannot be mistaken for what code
    // 257 left in the field.
    block_.long1 = -1;
    EXPECT_EQ(Send(EX_HOST_SWITCH_GET)->long1, s.read);
    // The block holds no text here, so an empty text is enough for a tip to appear while the
    // switch is on.
    block_.long1 = reinterpret_cast<intptr_t>(&hot);
    Send(EX_HELP_TIP_SHOW);
    EXPECT_EQ(Tips.window != nullptr, s.read == 1) << "a tip only while the switch is on";
    HideToolTip(false);
  }
}

// ---- 181 to 184

TEST_F(HostSettingEntriesTest, TheSharedServicePointerIsKeptAsStored) {
  // The host keeps the address of this local variable after the test body returns, which is why
  // TearDown calls ForgetSharedService.
  int32_t service = 0;
  EXPECT_EQ(Send(EX_SHARED_SERVICE_GET)->handle, nullptr);
  block_.handle = &service;
  EXPECT_EQ(Send(EX_SHARED_SERVICE_SET)->error, 0);
  block_.handle = nullptr;
  EXPECT_EQ(Send(EX_SHARED_SERVICE_GET)->handle, &service);
  EXPECT_EQ(Send(EX_SERVICE_GET_182)->handle, nullptr) << "182 names a pointer nothing sets";
  // Code 181 must leave both the block's handle and the stored pointer alone. The handle is then
  // cleared before code 184 is asked again, so the last check reads the stored pointer and not a
  // leftover.
  block_.handle = &service;
  EXPECT_EQ(Send(EX_SERVICE_181)->error, 0);
  EXPECT_EQ(block_.handle, &service);
  block_.handle = nullptr;
  EXPECT_EQ(Send(EX_SHARED_SERVICE_GET)->handle, &service);
}

// ---- 255

struct StackSeen {
  intptr_t left[3];
  int16_t error[3];
  int16_t runtimeError;
  bool ran;
};
StackSeen gStackSeen{};

void SettingStackAsker() {
  CurrentProcessContext->creatorWaits = 0;
  EntryParamBlock block{};
  HostEntryDispatch(EX_STACK_CHECK, &block);
  gStackSeen.left[0] = block.long2;
  gStackSeen.error[0] = block.error;
  block = EntryParamBlock{};
  // Built on the answer just received, so the demand is too large whatever size of stack the
  // process was given.
  block.long1 = gStackSeen.left[0] + 100000;  // more than there is
  HostEntryDispatch(EX_STACK_CHECK, &block);
  gStackSeen.left[1] = block.long2;
  gStackSeen.error[1] = block.error;
  gStackSeen.runtimeError = LastRuntimeError;
  block = EntryParamBlock{};
  block.long1 = 1000;
  HostEntryDispatch(EX_STACK_CHECK, &block);
  gStackSeen.left[2] = block.long2;
  gStackSeen.error[2] = block.error;
  gStackSeen.ran = true;
  EndProcess(int16_t(-currentProcess));
}

TEST_F(HostSettingEntriesTest, TheStackLeftToTheProcessAndTheLowStackAnswer) {
  ResetSchedulerState();
  InstallSchedulerNeighbours(nullptr);
  ReadSchedulerSettings();
  gStackSeen = StackSeen{};
  LastRuntimeError = 0;
  ASSERT_NE(NewProcess(SettingStackAsker, 1, 0, SettingPStr("\x05stack"), 0, kProcessTypeUnset), 0);
  // The process runs only when the scheduler passes control to it. The limit of four passes turns
  // a process that never gets that far into a failed assertion instead of an endless loop.
  for (int i = 0; i < 4 && !gStackSeen.ran; ++i) SchedulerPass(0);
  ASSERT_TRUE(gStackSeen.ran);
  EXPECT_GT(gStackSeen.left[0], 10000);
  EXPECT_LT(gStackSeen.left[0], 64 * 1024 * 1024) << "the process's own stack, not the main thread's";
  EXPECT_EQ(gStackSeen.error[0], 0);
  // The error field is a signed 16-bit word, so 55540 is held there as 55540 - 65536 = -9996. The
  // cast brings it back to the unsigned number.
  EXPECT_EQ(uint16_t(gStackSeen.error[1]), 55540);
  EXPECT_GT(gStackSeen.left[1], 0) << "the bytes left are answered with the error";
  EXPECT_EQ(gStackSeen.runtimeError, 0) << "the package decides; the running method goes on";
  EXPECT_EQ(gStackSeen.error[2], 0);
  DisposeProcessTable();
  ResetSchedulerState();
}

// ---- 300

TrackActionProc gSettingTrackerAction = nullptr;
Point gSettingTrackerStart{};
ControlHandle gSettingTrackerControl = nullptr;
int32_t gSettingActions = 0;
int16_t gSettingActionPart = 0;

// Stands for the toolbox's tracking: the press moved into the up arrow for
// a while, released in it.
int16_t SettingTracker(ControlHandle control, Point start, TrackActionProc action) {
  gSettingTrackerControl = control;
  gSettingTrackerStart = start;
  gSettingTrackerAction = action;
  // 1000000 / 60 + 1 is 16667, a sixtieth of a million rounded up, so four of them, 66668, cover
  // at least four full sixtieths. The clock moves before the single call of the action, which
  // accounts for the count of 1 the test expects.
  AdvanceClock(4 * (1000000 / 60 + 1));
  if (action) action(control, kInUpArrowPart);
  return kInUpArrowPart;
}

void SettingPackageAction(ControlHandle, int16_t part) {
  ++gSettingActions;
  gSettingActionPart = part;
}

TEST_F(HostSettingEntriesTest, ControlsAreTrackedWithThePackagesActionRoutine) {
  UseVirtualClock(true);
  TrapRoutine layer = GetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap);
  SetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(&SettingTracker));
  InstallTrackControlPatch();
  WindowPtr window = NewDragWindow(Rect{40, 40, 240, 240});
  const Rect bar{10, 180, 150, 196};
  ControlHandle control =
      NewControlRecord(window, &bar, SettingPStr("\x00"), true, 0, 0, 10, kScrollBarDefinition, 0);
  ASSERT_NE(control, nullptr);

  // Vertical first: 25 down and 187 across, inside the bar's rectangle near its top. The block
  // takes the point as one 32-bit value with the two words exactly as they lie in memory, hence
  // the byte copy rather than a shift.
  const Point start{25, 187};
  uint32_t packed = 0;
  std::memcpy(&packed, &start, sizeof packed);
  block_.long1 = reinterpret_cast<intptr_t>(control);
  block_.long2 = intptr_t(packed);
  block_.long3 = reinterpret_cast<intptr_t>(&SettingPackageAction);
  EXPECT_EQ(Send(EX_CONTROL_TRACK)->error, 0);
  EXPECT_EQ(block_.shortValue, kInUpArrowPart);
  EXPECT_EQ(gSettingTrackerControl, control);
  EXPECT_EQ(gSettingTrackerStart.v, 25);
  EXPECT_EQ(gSettingTrackerStart.h, 187);
  EXPECT_EQ(gSettingActions, 1);
  EXPECT_EQ(gSettingActionPart, kInUpArrowPart);

  // A control of no window is never handed on.
  ControlRecord loose{};
  // Cleared so that a null afterwards proves the tracker was not reached. The 5 in shortValue
  // shows in the same way that a refusal writes no part code.
  gSettingTrackerControl = nullptr;
  block_.long1 = reinterpret_cast<intptr_t>(&loose);
  block_.shortValue = 5;
  EXPECT_EQ(Send(EX_CONTROL_TRACK)->error, -1);
  EXPECT_EQ(block_.shortValue, 5);
  EXPECT_EQ(gSettingTrackerControl, nullptr);

  DisposeControlRecord(control);
  DisposeWindowRecord(window);
  RemoveTrackControlPatch();
  SetTrapRoutine(kTrackControlTrap, TrapKind::kToolboxTrap, layer);
  UseVirtualClock(false);
}

// ---- 304

EntryParamBlock* gSettingLookBlock = nullptr;
void* gSettingLookPart = nullptr;
int32_t gSettingLookCalls = 0;

void SettingPackageLook(EntryParamBlock* block, void* part) {
  ++gSettingLookCalls;
  gSettingLookBlock = block;
  gSettingLookPart = part;
}

// A routine address in handle sends the part to that routine, and null sends it to the current
// look. The package's routine never writes part.result, so the field staying 0 and then becoming 1
// tells which of the two had the part.
TEST_F(HostSettingEntriesTest, PartsGoToThePackagesRoutineOrToTheCurrentLook) {
  LookPart part{};
  part.kind = kLookTrackingQuery;
  part.subKind = 5;  // a toggle in every look
  block_.handle = reinterpret_cast<void*>(&SettingPackageLook);
  block_.long1 = reinterpret_cast<intptr_t>(&part);
  EXPECT_EQ(Send(EX_LOOK_DRAW)->error, 0);
  EXPECT_EQ(gSettingLookCalls, 1);
  EXPECT_EQ(gSettingLookBlock, &block_);
  EXPECT_EQ(gSettingLookPart, &part);
  EXPECT_EQ(part.result, 0) << "the look was not asked";

  block_.handle = nullptr;
  EXPECT_EQ(Send(EX_LOOK_DRAW)->error, 0);
  EXPECT_EQ(part.result, 1) << "the current look answered";
  EXPECT_EQ(gSettingLookCalls, 1);

  block_.long1 = 0;
  EXPECT_EQ(Send(EX_LOOK_DRAW)->error, -1);
}

// ---- 180

TEST_F(HostSettingEntriesTest, TheDragsMouseEventCarriesTheBlocksWordsAndTheShapesWord) {
  struct Case {
    const char* shape;
    uint16_t word;
  } cases[] = {{"HRGN", 22344}, {"MRGN", 19784}, {"MREC", 19794}, {"\0\0\0\0", 19794}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EntryParamBlock block{};
    // The field carries a four-letter tag here, not an address. Four zero bytes make it null, and
    // the word is then the same as for "MREC".
    block.handle = reinterpret_cast<void*>(uintptr_t(LoadBE32(c.shape)));
    block.long1 = 0x1234;
    block.long2 = 5000;
    block.long3 = 70;   // horizontal
    block.long4 = -12;  // vertical
    const EventRecord event = DragStartEvent(&block);
    EXPECT_EQ(event.kind, 100);
    EXPECT_EQ(event.message, 0x1234);
    EXPECT_EQ(event.ticks, 5000u);
    EXPECT_EQ(event.point.v, -12);
    EXPECT_EQ(event.point.h, 70);
    EXPECT_EQ(event.modifiers, c.word);
  }
  // Without a package window in front and without a current form window
  // there is nothing to drag.
  block_.long1 = 0x55;
  // Finding nothing to drag is not an error: the code answers 0, and the 0x55 put into long1 must
  // be replaced by 0, meaning no drop record.
  EXPECT_EQ(Send(EX_DRAG_START)->error, 0);
  EXPECT_EQ(block_.long1, 0);
}

// A drag of the process's current form object played with the mouse: from
// the field of form A to where the release lands.
FormWindow* gSettingDragForm = nullptr;

TEST_F(HostSettingEntriesTest, ADragOfTheCurrentFormObjectAnswersTheDropRecordUnderTheRelease) {
  FrameworkMemory memory;
  FormWindow form{};
  form.window = NewDragWindow(Rect{60, 40, 160, 200});
  ASSERT_NE(form.window, nullptr);
  Handle field = NewFieldObject(SettingPStr("\x00"));
  ObjectHead(field)->rect = Rect{20, 20, 40, 60};
  form.objects = field;
  form.entryObject = field;
  // The hook below is a plain function pointer, and a lambda can become one only if it captures
  // nothing, so it reaches the form through this global.
  gSettingDragForm = &form;
  FormShellHooks shell{};
  // The number 3 has to match the calls at the end that reset the form run state and the drag
  // information for process 3.
  shell.processNumber = [] { return int16_t(3); };
  InstallFormShellHooks(&shell);
  CurrentFormRunState()->currentFormWindow = &form;
  FormDragHooks hooks{};
  hooks.formWindowOf = [](WindowPtr w) { return w == gSettingDragForm->window ? gSettingDragForm : nullptr; };
  InstallFormDragHooks(&hooks);
  InstallFormObjectDragTypes();
  GiveObjectDragTypes(field, true, false);

  struct Case {
    const char* name;
    bool overTheForm;
  } cases[] = {{"released over the form's window", true}, {"released outside every window", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The vertical part comes first: 25, 30 lies in the field's rectangle (20 to 40 down, 20 to 60
    // across). The release at 80, 120 is off the field but still inside the window, which is 100
    // high and 140 wide.
    const Point from = ScreenPoint(form.window, 25, 30);
    const win::POINT a = GlobalToScreen(from);
    const win::POINT b = c.overTheForm ? GlobalToScreen(ScreenPoint(form.window, 80, 120)) : win::POINT{900, 600};
    // The whole gesture is written down before the code is sent, because the drag is followed to
    // its release inside that one call and its answer is checked straight after.
    InputScript script;
    script.Press(a.x, a.y);
    script.MoveTo(a.x + 2, a.y);
    script.MoveTo(a.x + 12, a.y + 3);
    script.MoveTo(b.x, b.y);
    script.Release(b.x, b.y);
    block_ = EntryParamBlock{};
    block_.long1 = 0;
    block_.long2 = intptr_t(CurrentTicks());
    block_.long3 = from.h;
    block_.long4 = from.v;
    EXPECT_EQ(Send(EX_DRAG_START)->error, 0);
    EXPECT_EQ(block_.long1, c.overTheForm ? reinterpret_cast<intptr_t>(&form.dropRecord) : 0);
  }

  // The form, the field's handle and the hook records are about to go. The registrations that
  // refer to them are dropped first, then the field and finally the window are disposed of.
  ForgetObjectDragTypes(field);
  InstallObjectDragTypes(nullptr);
  InstallObjectDragTest(nullptr);
  InstallFormDragHooks(nullptr);
  ResetFormRunState(3);
  InstallFormShellHooks(nullptr);
  ForgetProcessDragInfo(3);
  ForgetDropReport(&form);
  ASSERT_EQ(0, DisposeObjectChain(field, false));
  DisposeWindowRecord(form.window);
}

// ---- 562

// A version 2 picture of one 1 x 1 direct-pixel record per component size
// given, ended, with the 6 bytes a picture value carries behind its data.
std::vector<uint8_t> SettingDirectPicture(std::initializer_list<uint16_t> componentSizes, bool ended = true) {
  // Offsets the test relies on: 10 bytes of size and frame, 4 of version and 26 of header put the
  // first record at 40. Each record is 74 bytes long: 38 up to the component size, 2 for it, 12
  // reserved and plane fields, 18 for rectangles and mode, and 4 for the pixel row.
  std::vector<uint8_t> p(10, 0);
  p[8] = 1, p[9] = 1;
  auto word = [&p](uint16_t w) {
    p.push_back(uint8_t(w >> 8));
    p.push_back(uint8_t(w));
  };
  auto zeros = [&p](int n) { p.insert(p.end(), size_t(n), 0); };
  word(0x0011), word(0x02FF);
  word(0x0C00), zeros(24);
  for (uint16_t size : componentSizes) {
    word(0x009A);
    word(0), word(0x00FF);       // base address
    // The high bit marks a pixel map rather than a bitmap; the rest, 4, is the length of a row:
    // one pixel of 32 bits.
    word(0x8004);                // row bytes
    word(0), word(0), word(1), word(1);  // bounds
    word(0), word(1);            // version, pack type 1: rows unpacked
    zeros(4);                    // pack size
    word(0x48), word(0), word(0x48), word(0);  // resolutions
    word(16), word(32), word(3);  // pixel type, size, component count
    word(size);                  // component size: 38 bytes from the opcode
    zeros(12);                   // plane bytes, colour table, reserved
    word(0), word(0), word(1), word(1), word(0), word(0), word(1), word(1), word(0);  // rectangles, mode
    zeros(4);                    // the one row
  }
  if (ended) word(0x00FF);
  zeros(6);
  return p;
}

TEST_F(HostSettingEntriesTest, DirectPixelComponentSizesAboveEightAreLowered) {
  struct Case {
    const char* name;
    std::vector<uint8_t> picture;
    // 1 where a size was lowered, 0 where nothing had to change, -50 where the data cannot be
    // walked to its end.
    int16_t error;
    std::vector<uint16_t> sizesAfter;  // empty: the bytes stay as they were
  } cases[] = {
      {"16 lowered", SettingDirectPicture({16}), 1, {8}},
      {"8 and 5 kept", SettingDirectPicture({8, 5}), 0, {}},
      {"only the large one", SettingDirectPicture({5, 16}), 1, {5, 8}},
      {"no direct pixels", SettingDirectPicture({}), 0, {}},
      {"no end: damaged, unchanged", SettingDirectPicture({16}, false), -50, {}},
      {"a version 1 picture", {0, 20, 0, 0, 0, 0, 0, 1, 0, 1, 0x11, 0x01, 0xFF}, 0, {}},
      {"too short to be a picture", {0, 20, 0}, -50, {}},
  };
  // A picture whose walk fails after a record: the record is not changed.
  std::vector<uint8_t> cut = SettingDirectPicture({16});
  // Takes off the 6 trailing bytes and the 2-byte end code, so the data stops right behind the
  // complete record. The comment added there claims 0x7FFF bytes that do not exist. A conversion
  // that lowered sizes while still walking would already have changed the 16, so the walk must
  // succeed before the first write.
  cut.resize(cut.size() - 8);
  cut.push_back(0x00), cut.push_back(0xA1), cut.push_back(0), cut.push_back(100);
  cut.push_back(0x7F), cut.push_back(0xFF);  // a comment longer than what is left
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle picture = SettingBytes(c.picture);
    block_ = EntryParamBlock{};
    block_.handle = picture;
    EXPECT_EQ(Send(EX_DOCUMENT_FIX)->error, c.error);
    std::vector<uint8_t> expected = c.picture;
    // For sizes 5 and 16 the words lie at 40 + 38 = 78 and 114 + 38 = 152, and become 5 and 8.
    // With an empty list the loop does nothing and the picture must come back byte for byte.
    for (size_t i = 0, at = 10 + 4 + 26; i < c.sizesAfter.size(); ++i, at += 74)
      StoreBE16(expected.data() + at + 38, c.sizesAfter[i]);
    // Read through the handle that was sent: the sizes are changed in place, and unlike the
    // conversions of reals no new handle is made.
    EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*picture),
                                   reinterpret_cast<uint8_t*>(*picture) + HandleByteSize(picture)),
              expected);
    FreeHandle(picture);
  }
  Handle picture = SettingBytes(cut);
  block_ = EntryParamBlock{};
  block_.handle = picture;
  EXPECT_EQ(Send(EX_DOCUMENT_FIX)->error, -50);
  EXPECT_EQ(std::memcmp(*picture, cut.data(), cut.size()), 0) << "nothing changed before the fault was found";
  FreeHandle(picture);
  block_.handle = nullptr;
  EXPECT_EQ(Send(EX_DOCUMENT_FIX)->error, -109);
}

}  // namespace
