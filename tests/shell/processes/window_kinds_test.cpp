/*
 * Checks the routines that act on windows by kind and group, and the helpers beside them: click
 * tracking, growing and zooming, controls, freeing of field buffers, and stopping a process. Kinds
 * are found by a four-character code and receive messages through their callback, here one that
 * only counts. Mouse tests write their moves into an input script first, because the tracking call
 * keeps control until the button is released. Tests that swap the current context, the dialog
 * services or the structure file put the old value back before they end.
 */
#include "shell/processes/window_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <tuple>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/dialog_services.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/gfx/png_io.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "platform/ui/desktop.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

int32_t messagesSeen = 0;
// Ignores its arguments and answers the new count, so the number of messages delivered can be read
// after each call.
int32_t CountingKind(WindowPtr, intptr_t, int16_t, ConstStringPtr, void*) { return ++messagesSeen; }

class WindowKindsTest : public SandboxTest {
 protected:
  void SetUp() override {
    // The default stage has the window table but no process table; the test that runs processes
    // makes its own.
    ShellWindowStage::Start();
    InitWindowKinds();
    messagesSeen = 0;
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, while the layer still stands.
    DisposeWindowKinds();
    ShellWindowStage::Stop();
  }
  // Group 0 means no group, and kind 0 leaves the window without a kind at all.
  static WindowPtr Window(int32_t group, uint32_t kind = FourCC("PALT")) {
    Rect bounds{100, 100, 200, 300};
    WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 8,
                                  reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    RegisterWindow(0, w, 0);
    if (kind) AttachWindowKind(w, kind, group);
    return w;
  }
  InputScript input_;
};

TEST_F(WindowKindsTest, RegistryAndMessages) {
  RegisterWindowKind(FourCC("PALT"), nullptr, CountingKind, 1);
  EXPECT_EQ(FindWindowKindIndex(kDialogWindowKindCode), 0);
  EXPECT_EQ(FindWindowKindIndex(FourCC("PALT")), 1);
  // An unknown code also answers 0, the index of the dialog kind, which is why a window of an
  // unregistered kind ends up with the dialog routine.
  EXPECT_EQ(FindWindowKindIndex(FourCC("NONE")), 0);
  WindowPtr palette = Window(0);
  WindowPtr plain = Window(0, 0);
  WindowPtr unknown = Window(0, FourCC("FORM"));
  EXPECT_EQ(GetWindowKindCode(palette), FourCC("PALT"));
  EXPECT_EQ(GetWindowKindCode(plain), 0u);
  EXPECT_FALSE(SendWindowKindMessage(kKindUpdateMessage, nullptr, plain, nullptr));
  EXPECT_TRUE(SendWindowKindMessage(kKindUpdateMessage, nullptr, palette, nullptr));
  EXPECT_EQ(messagesSeen, 1);
  // An unregistered kind reaches the dialog routine, not ours.
  EXPECT_TRUE(SendWindowKindMessage(kKindUpdateMessage, nullptr, unknown, nullptr));
  EXPECT_EQ(messagesSeen, 1);
  // Of the three windows only the palette leads to the counting callback, so the count rises by
  // one.
  BroadcastKindMessage();
  EXPECT_EQ(messagesSeen, 2);
  KindUpdateCallback(palette);
  EXPECT_EQ(messagesSeen, 3);
}

TEST_F(WindowKindsTest, GroupsShowTogetherAndReplacementRestores) {
  WindowPtr a1 = Window(7), a2 = Window(7), b = Window(8), loose = Window(0);
  // Shows the windows of group 7 and hides those of other groups; windows without a group are left
  // as they are.
  ShowGroup(7);
  EXPECT_TRUE(a1->visible && a2->visible);
  EXPECT_FALSE(b->visible);
  EXPECT_TRUE(loose->visible);
  // The search goes by group number, and it finds a window that is hidden.
  EXPECT_EQ(FindWindowOfKind(8), b);
  HideGroups();  // no window has -1: every grouped one hides
  EXPECT_FALSE(a1->visible || a2->visible || b->visible);
  EXPECT_TRUE(loose->visible);
  // Both groups move to 9, but each window keeps its former number. The calls with true bring back
  // 7 and 8 separately, although all three windows were in group 9 by then.
  ReplaceWindowGroup(7, 9, false);
  ReplaceWindowGroup(8, 9, false);
  EXPECT_EQ(FindWindowOfKind(7), nullptr);
  ReplaceWindowGroup(7, 0, true);
  ReplaceWindowGroup(8, 0, true);
  EXPECT_NE(FindWindowOfKind(7), nullptr);
  EXPECT_EQ(FindWindowOfKind(8), b);
  EXPECT_EQ(FindWindowOfKind(9), nullptr);
}

uint32_t PixelAt(SandboxTest* test, int32_t x, int32_t y, const std::string& path) {
  (void)test;
  gfx::Surface desk;
  // Goes through a saved picture of the desktop, so it sees what was really drawn; 1 stands for a
  // save or read that failed.
  if (win::SaveDesktopPng(path.c_str()) != 0 || gfx::ReadPngFile(path.c_str(), &desk) != 0) return 1;
  return desk.PixelAt(x, y);
}

TEST_F(WindowKindsTest, TrackRectClickReleasedOutsideAnswersFalseAndLeavesItAlone) {
  WindowPtr w = Window(0, 0);
  // The rectangle is in the window's own coordinates, so its port must be current: with the
  // content at (100, 100), 10 becomes 110.
  SetCurrentPort(&w->port);
  const Rect button{10, 10, 30, 60};  // global (110..130, 110..160)
  const std::string path = sandbox_.Path("track.png");
  const uint32_t before = PixelAt(this, 120, 120, path);
  // The script takes x before y, while Rect and Point put the vertical value first: this press is
  // at 130 across and 120 down.
  input_.Press(130, 120);
  input_.MoveTo(140, 125);
  input_.MoveTo(250, 180);
  input_.Release(250, 180);
  EXPECT_FALSE(TrackRectClick(&button, Point{10, 20}));
  // The sampled point lies inside the button, so a highlight left behind would change it.
  EXPECT_EQ(PixelAt(this, 120, 120, path), before);
  input_.Press(130, 120);
  // Leaves the button and comes back. Only the place of release counts, and (140, 120) is inside,
  // so the answer is true.
  input_.MoveTo(250, 180);
  input_.MoveTo(140, 120);
  input_.Release(140, 120);
  EXPECT_TRUE(TrackRectClick(&button, Point{10, 20}));
  EXPECT_EQ(PixelAt(this, 120, 120, path), before);
}

// A fixed screen, 600 high and 800 wide, makes the zoomed rectangle predictable.
void TestScreen(Rect* rect, bool) { *rect = Rect{0, 0, 600, 800}; }
// Turns a rectangle into a tuple, which can be compared whole with EXPECT_EQ.
std::tuple<int16_t, int16_t, int16_t, int16_t> Sides(const Rect& r) {
  return std::make_tuple(r.top, r.left, r.bottom, r.right);
}

TEST_F(WindowKindsTest, GrowAndZoomTheCurrentFormWindow) {
  WindowPtr w = Window(0, 0);  // content (100, 100) to (200, 300), global
  ProcessContext* c = AllocProcessContext();
  // Growing and zooming find their window through the current context and not through an argument.
  c->forms.currentForm = w;
  ProcessContext* saved = CurrentProcessContext;
  CurrentProcessContext = c;
  EventRecord click{};
  click.kind = kMouseDown;
  // Vertical value first: five units inside the lower right corner at (200, 300).
  click.point = Point{195, 295};
  // Dragged by (50, 30): the width is held at its largest, 220.
  input_.Press(295, 195);
  input_.MoveTo(345, 225);
  input_.Release(345, 225);
  EXPECT_TRUE(GrowCurrentWindowLimited(&click, 50, 220, 50, 400));
  // The width would be 200 + 50 = 250 and is held at 220, so the right side is 100 + 220 = 320.
  // The height of 130 is within its limits, which puts the bottom at 230.
  EXPECT_EQ(Sides(w->contRgn->Bounds()), Sides(Rect{100, 100, 230, 320}));
  // Released where it started: nothing changes.
  click.point = Point{225, 315};
  input_.Press(315, 225);
  input_.Release(315, 225);
  EXPECT_FALSE(GrowCurrentWindow(&click, nullptr));
  EXPECT_EQ(Sides(w->contRgn->Bounds()), Sides(Rect{100, 100, 230, 320}));

  ShellDialogServices services = DialogServices();
  // Only the screen routine is replaced in this copy; the untouched one is kept to be installed
  // again at the end.
  ShellDialogServices ours = services;
  ours.GetMainScreenRect = TestScreen;
  InstallShellDialogServices(&ours);
  Rect kept{0, 0, 0, 0};
  ZoomCurrentWindow(&kept);  // zoomed: the caller keeps the old rectangle
  EXPECT_EQ(Sides(kept), Sides(Rect{100, 100, 230, 320}));
  // The filled area keeps a margin on each side: 600 - 4 = 596 at the bottom, 800 - 5 = 795 on the
  // right, 3 on the left and 2 below the menu bar.
  EXPECT_EQ(Sides(w->contRgn->Bounds()), Sides(Rect{int16_t(kMenuBarHeight + 2), 3, 596, 795}));
  ZoomCurrentWindow(&kept);  // filling the area: back to the rectangle
  EXPECT_EQ(Sides(w->contRgn->Bounds()), Sides(Rect{100, 100, 230, 320}));
  InstallShellDialogServices(&services);
  // Put back before the context is freed, or the global would point at freed memory.
  CurrentProcessContext = saved;
  FreeProcessContext(c);
}

TEST_F(WindowKindsTest, ControlHelpers) {
  WindowPtr w = Window(0, 0);
  const Rect r{10, 10, 30, 80};
  // A Pascal string again: the length byte 3, then the three bytes of the marker.
  ControlHandle marked = NewControlRecord(w, &r, reinterpret_cast<ConstStringPtr>("\x03\xC5\xB9\xBE"), true, 0, 0, 1,
                                          0, 0);
  ControlHandle plain = NewControlRecord(w, &r, reinterpret_cast<ConstStringPtr>("\x02OK"), false, 0, 0, 1, 0, 0);
  ASSERT_TRUE(marked && plain);
  EXPECT_TRUE(ControlHasMarkerTitle(marked));
  EXPECT_FALSE(ControlHasMarkerTitle(plain));
  EXPECT_FALSE(ControlHasMarkerTitle(nullptr));
  DimControl(marked, true);
  EXPECT_EQ(marked->hilite, kControlInactive);
  DimControl(marked, false);
  EXPECT_EQ(marked->hilite, 0);
  DimControl(nullptr, true);  // nothing
  // The control was created invisible, and its handle comes back all the same.
  EXPECT_EQ(RedrawVisibleControl(plain), plain);
  DisposeControlRecord(marked);
  DisposeControlRecord(plain);
}

// Packs the handles side by side into one new block, as a record's buffers are laid out with one
// slot for each field. A null handle becomes an empty slot.
Handle Slots(std::initializer_list<Handle> handles) {
  Handle h = AllocHandle(int32_t(handles.size() * sizeof(Handle)));
  size_t i = 0;
  for (Handle each : handles) std::memcpy(*h + i++ * sizeof(Handle), &each, sizeof(Handle));
  return h;
}

TEST_F(WindowKindsTest, FreeSubtableBuffersFollowsTheDefinitionDownTheSubtables) {
  RFInit();
  FileSpec spec;
  (void)SpecFromNativePath("C:\\fields.QZB", &spec);  // -43 for a file still to be made
  const int16_t file = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
  ASSERT_GT(file, 0);
  const int16_t savedStructure = StructureFileRefNum;
  // Subtable descriptors are looked up by number in this file, so it must be set before the field
  // that refers to 3001 is resolved.
  StructureFileRefNum = file;
  const Rect box{0, 0, 10, 10};
  Handle inner = NewTableDescriptor(0, 0, box);
  AppendFieldDescriptor(inner, "name", kFieldAlpha, 20);
  AppendFieldDescriptor(inner, "note", kFieldText, 0);
  ComputeFieldOffsets(inner);
  ASSERT_EQ(RFAddResource(inner, kDescriptorType, 3001), 0);
  Handle table = NewTableDescriptor(1, 0, box);
  AppendFieldDescriptor(table, "title", kFieldAlpha, 20);
  const int16_t kids = AppendFieldDescriptor(table, "kids", kFieldSubtable, 0);
  AppendFieldDescriptor(table, "picture", kFieldText, 0);
  // Ties the field to the inner descriptor saved above as 3001; without it the freeing could not
  // tell what the nested block holds.
  FieldSet16(table, kids, kFieldSubtableId, 3001);
  ComputeFieldOffsets(table);
  ASSERT_NE(SubtableDescriptor(table, kids), nullptr);

  // Taken after the subtable was looked up once, so that a handle loaded by the lookup is not
  // counted.
  const int32_t before = LiveHandleCount();
  Handle buffers = Slots({AllocHandle(8), Slots({AllocHandle(4), AllocHandle(6)}), nullptr});
  // Five new handles: the outer block, the title buffer, the nested block and its two buffers. The
  // empty picture slot adds none.
  ASSERT_EQ(LiveHandleCount(), before + 5);
  FreeSubtableBuffers(table, buffers);
  EXPECT_EQ(LiveHandleCount(), before);
  FreeSubtableBuffers(table, nullptr);  // nothing

  StructureFileRefNum = savedStructure;
  // The inner descriptor was handed to the resource file, so only the outer one is freed by hand.
  FreeHandle(table);
  while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
}

int32_t endedOnRequest = 0;
void EndsWhenAsked() {
  for (;;) {
    // Looks for the request once per turn, so it ends by itself in the first turn after the
    // request was made.
    if (CurrentProcessContext && CurrentProcessContext->abortRequested) {
      ++endedOnRequest;
      ExitToScheduler();
    }
    // Slightly more than a sixtieth of a second: time passes by about one tick a turn, without
    // real waiting.
    AdvanceClock(16667);
    Yield();
  }
}
// Moves the clock in the same way but never looks at the request, so only a forced end can stop
// it.
void NeverEnds() {
  for (;;) {
    AdvanceClock(16667);
    Yield();
  }
}

TEST_F(WindowKindsTest, StopProcessAndWaitKillsOnlyAProcessThatStaysPast600Ticks) {
  ReadSchedulerSettings();
  NewProcessRecordTable();
  ProcessContext* context = AllocProcessContext();
  // Installed before the processes are created, since the request to end is made through a
  // context.
  ProcessContext* saved = SwitchProcessContext(context);
  endedOnRequest = 0;
  const int16_t polite = CreateProcessRecord(EndsWhenAsked, 1, 0, false);
  ASSERT_GT(polite, 0);
  const uint32_t start = CurrentTicks();
  StopProcessAndWait(polite);
  EXPECT_EQ(endedOnRequest, 1);  // it ended itself: no forced end
  EXPECT_LT(CurrentTicks() - start, kStopProcessTicks);
  // The first stop left the request standing; it is cleared so that the next process starts
  // without one.
  context->abortRequested = 0;
  const int16_t stubborn = CreateProcessRecord(NeverEnds, 1, 0, false);
  ASSERT_GT(stubborn, 0);
  StopProcessAndWait(stubborn);
  EXPECT_EQ(LiveProcessRecord(stubborn), nullptr);
  EXPECT_GE(CurrentTicks() - start, kStopProcessTicks);
  // The old context comes back first, so that the one being freed is no longer current.
  SwitchProcessContext(saved);
  FreeProcessContext(context);
}

}  // namespace
