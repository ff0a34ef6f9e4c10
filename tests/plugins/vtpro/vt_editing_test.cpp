// The report editor's editing of objects in a report area of a form: the
// selection and stacking order, the undo snapshot, the arrange commands,
// the mouse (scripted on the layer's desk) and the format palette. Results
// are read from the area's object list and from the window's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/port_pixels.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/menu_responder.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/vtpro/editor/vt_area_events.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_palette.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"

namespace {

// What the scripted host saw and answers.
struct EditingHost {
  // Question texts of the confirm boxes in the order they were asked, turned from length-prefixed
  // strings into std::string.
  std::vector<std::string> confirms;
  // Handed back in long2 for a confirm box. In the tests 1 stands for OK and 0 for cancel.
  int32_t confirmAnswer = 1;
  // Makes a confirm box report error -1. The answer field is then left as the caller set it, so
  // confirmAnswer plays no part.
  bool confirmFails = false;
  std::vector<std::string> calls;  // the object method's calls
  int32_t methodAnswer = 1;
};
// A global because the callback is a plain function pointer and gets no context of its own. SetUp
// resets it, so answers and records do not carry over from one test to the next.
EditingHost gEditingHost;

// Stands in for the host while a test runs. It answers three codes and leaves the block untouched
// for the rest, so a caller then sees whatever it put there itself.
void EditingHostEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_HOST_INFO: block->long2 = 0x0706; break;
    case EX_CONFIRM: {
      // The question is a length-prefixed string: m[0] is the length and the text starts at m + 1,
      // with no terminator to rely on.
      const auto* m = reinterpret_cast<const uint8_t*>(block->long1);
      gEditingHost.confirms.emplace_back(reinterpret_cast<const char*>(m + 1), m[0]);
      if (gEditingHost.confirmFails) block->error = -1;
      else block->long2 = gEditingHost.confirmAnswer;
      break;
    }
    case EX_FORMULA_EVALUATE_TEXT: {
      // The formula text fills its whole handle, without a length byte or a terminator, so the
      // handle's size is the length of the text.
      Handle text = static_cast<Handle>(block->handle);
      gEditingHost.calls.emplace_back(*text, size_t(HandleByteSize(text)));
      // The 4-byte answer goes 2 bytes into the caller's result buffer. memcpy keeps the write
      // valid even where that address is not aligned for an int32_t.
      std::memcpy(reinterpret_cast<uint8_t*>(block->long1) + 2, &gEditingHost.methodAnswer, 4);
      break;
    }
    default: break;
  }
}

// Gives each test a real area made through the plug-in's own event entry, with a scripted host and
// an offscreen world as the screen. The tests then work directly on the area's context and object
// list through the helpers below.
class VTEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEditingHost = EditingHost{};
    std::ifstream in(std::string(QZ_BUILT_PLUGINS) + "/VTPro.RSR", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image_.empty());
    // Read before the plug-in's file is opened and selected, so that TearDown can make the earlier
    // file current again.
    savedFile_ = CurrentResourceFile();
    ownFile_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "VTPro.RSR");
    ASSERT_GT(ownFile_, 0);
    SelectResourceFile(ownFile_);
    // The scripted host is in place before the package is initialised, so host calls made during
    // initialisation already reach it.
    keptHost_ = gVTHostCallBack;
    gVTHostCallBack = EditingHostEntry;
    ASSERT_EQ(VTInitPackage(&package_), 0);
    const Rect bounds{0, 0, 400, 500};
    ASSERT_EQ(NewOffscreenWorld(&screen_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentPort(screen_);
    EventRecord e{};
    e.kind = 16;
    e.modifiers = 1;
    // The area is made by an event, not by a direct call. data_ goes in by address as 0 and comes
    // back as the reference under which VTFindAreaContext finds the area below.
    VTAreaEvent(&e, &rect_, AreaName(), &data_, package_, false);
    Send(0);
    area_ = VTFindAreaContext(package_, uint32_t(data_));
    ASSERT_NE(area_, nullptr);
    // State that the tests set by hand instead of producing it by events: the area counts as
    // active and shows no section bars.
    VTContext(area_)->active = 1;
    VTDoc(VTContext(area_)->document)->sectionBarsShown = 0;
  }
  // Undoes SetUp from the inside out: the area goes while its package still exists, the package
  // while the scripted host still answers, and the resource file is closed only after another one
  // is current.
  void TearDown() override {
    // googletest runs TearDown even when an assertion in SetUp failed, so there may be no area
    // yet. data_ is still 0 in that case and no event is sent.
    if (data_ != 0) Send(17);
    VTDisposePackage(package_);
    DisposeOffscreenWorld(screen_);
    gVTHostCallBack = keptHost_;
    SelectResourceFile(savedFile_);
    CloseResourceFile(ownFile_);
  }

  static ConstStringPtr AreaName() { return reinterpret_cast<ConstStringPtr>("\x06" "Report"); }
  void Send(int16_t kind) {
    EventRecord e{};
    e.kind = kind;
    VTAreaEvent(&e, &rect_, AreaName(), &data_, package_, false);
  }
  // Looks the list up from the document at each call. Undo trades the report's parts with the
  // snapshot, so a list handle kept from before an undo need not be the report's list afterwards.
  Handle List() { return VTDoc(VTContext(area_)->document)->objectList; }
  // The reference points into the handle's memory, which may move when the list grows. Use it at
  // once and take it again after anything that can add objects or replace the list.
  VTObjectRecord& At(int32_t index) { return *VTObjectAt(List(), index); }

  // Objects named by letters, each added at the back so that the list reads
  // as the letters do; their slots are returned.
  std::vector<int32_t> AddObjects(const char* names, VTRect bounds = {10, 10, 30, 50}) {
    // Slots are positions in the record array and stay with an object while it is restacked; the
    // stacking order lives in the links and the order field. The bounds read top, left, bottom,
    // right, so the default object is 20 high and 40 wide.
    std::vector<int32_t> out;
    for (const char* n = names; *n; ++n) {
      VTObjectRecord r;
      VTInitObjectRecord(&r, VTAttributeBlock{});
      r.kind = kVTRectangle;
      r.bounds = bounds;
      r.lineWidth = 1;
      // A length-prefixed name of one letter. Names, SelectedNames and Select look at
      // objectName[1] alone.
      r.objectName[0] = 1;
      r.objectName[1] = uint8_t(*n);
      out.push_back(VTAppendObject(List(), r));
    }
    return out;
  }
  // The list front to back by name; orders checked on the way.
  std::string Names() {
    // Follows the next links from firstObject until -1. The order fields must count 1, 2, 3 from
    // the front; a wrong one is reported as a failure, but the walk goes on and the names are
    // still returned.
    std::string out;
    int32_t position = 0;
    for (int32_t at = VTObjects(List())->firstObject; at >= 0; at = At(at).next) {
      EXPECT_EQ(At(at).order, ++position);
      out += char(At(at).objectName[1]);
    }
    return out;
  }
  // The selected names front to back.
  std::string SelectedNames() {
    std::string out;
    for (int32_t at = VTObjects(List())->firstObject; at >= 0; at = At(at).next)
      if (At(at).selected) out += char(At(at).objectName[1]);
    return out;
  }
  void Select(const char* names) {
    // Sets the flags directly, without redrawing and without the side effects of the selection
    // calls, such as forgetting the last duplicate. Objects that share a letter are selected
    // together, so after duplicating A, Select("A") takes the copy as well.
    for (int32_t at = VTObjects(List())->firstObject; at >= 0; at = At(at).next)
      At(at).selected = std::strchr(names, At(at).objectName[1]) != nullptr ? 1 : 0;
  }

  std::vector<uint8_t> image_;
  int16_t savedFile_ = 0, ownFile_ = 0;
  HostEntryProc keptHost_ = nullptr;
  Handle package_ = nullptr;
  GrafPtr screen_ = nullptr;
  Rect rect_{0, 0, 300, 400};
  // The area's reference. It is 0 until the creating event has filled it in, which TearDown relies
  // on.
  int32_t data_ = 0;
  Handle area_ = nullptr;
};

TEST_F(VTEditingTest, StackingCommandsMoveTheSelectionAndRefuseAtTheEnds) {
  struct Case {
    const char* name;
    const char* selected;
    int16_t (*command)(Handle);
    int16_t answer;
    const char* after;
  };
  // From A B C D with A and C selected, bringing to the front moves A first and then C before it,
  // which gives C A B D. Sending to the back moves A and then C behind it, which gives B D A C.
  // One forward is refused as a whole when a selected object is already in front: C stays behind B
  // although it has room.
  const Case cases[] = {
      {"to the front, reversed among themselves", "AC", VTBringToFront, 1, "CABD"},
      {"to the back, in their order", "AC", VTSendToBack, 1, "BDAC"},
      {"to the back, the last already there", "BD", VTSendToBack, 1, "ACBD"},
      {"one forward", "BC", VTBringForward, 1, "BCAD"},
      {"one forward from the front", "AC", VTBringForward, 0, "ABCD"},
      {"one backward", "BC", VTSendBackward, 1, "ADBC"},
      {"one backward from the back", "BD", VTSendBackward, 0, "ABCD"},
      {"nothing selected", "", VTBringForward, 0, "ABCD"},
  };
  AddObjects("ABCD");
  for (const Case& k : cases) {
    // Back to A B C D in slot order.
    Handle list = List();
    // All four objects are taken out before any is linked again, and both ends are set to -1, the
    // mark of an empty list. Linking slots 0 to 3 at the back then gives A B C D whatever the
    // previous case left.
    for (int32_t i = 0; i < 4; ++i) VTUnlinkObject(list, i);
    VTObjects(list)->firstObject = VTObjects(list)->lastObject = -1;
    for (int32_t i = 0; i < 4; ++i) VTLinkObject(list, i, kVTLinkBack, -1);
    // Linking alone is not relied on for the order fields, and Names checks them against the
    // position in the list.
    VTRenumberObjects(list);
    Select(k.selected);
    // The answer is 1 when something moved and 0 when the command refused. Names must show an
    // unchanged list after a 0.
    EXPECT_EQ(k.command(area_), k.answer) << k.name;
    EXPECT_EQ(Names(), k.after) << k.name;
  }
}

TEST_F(VTEditingTest, SelectionCallsFindTheEndsAndForgetTheLastDuplicate) {
  const std::vector<int32_t> slots = AddObjects("ABCD");
  EXPECT_EQ(VTFirstSelected(area_), -1);
  EXPECT_EQ(VTLastSelected(area_), -1);
  Select("BC");
  // First and last are meant in stacking order, front to back. Here the list still reads in slot
  // order, so B's and C's slots come out.
  EXPECT_EQ(VTFirstSelected(area_), slots[1]);
  EXPECT_EQ(VTLastSelected(area_), slots[2]);
  EXPECT_EQ(VTIsSelected(area_, slots[0]), 0);

  VTAreaContext* c = VTContext(area_);
  // Planted so that the calls below show which of them keep the last duplicate and which forget
  // it.
  c->lastDuplicate = int16_t(slots[1]);
  c->contentDirty = 0;
  // Adds A to the selection; B and C stay selected.
  VTSelectObject(area_, slots[0], false, true);
  EXPECT_EQ(SelectedNames(), "ABC");
  EXPECT_EQ(VTContext(area_)->lastDuplicate, slots[1]);  // a single select keeps it
  EXPECT_EQ(VTContext(area_)->contentDirty, 1);
  VTSelectAll(area_, false);
  EXPECT_EQ(SelectedNames(), "ABCD");
  EXPECT_EQ(VTContext(area_)->lastDuplicate, -1);
  // Planted again because selecting all has just set it to -1. Without this the check after
  // deselecting would pass whatever VTDeselectAll does.
  VTContext(area_)->lastDuplicate = 0;
  VTDeselectAll(area_, false);
  EXPECT_EQ(SelectedNames(), "");
  EXPECT_EQ(VTContext(area_)->lastDuplicate, -1);

  // A marquee takes what it meets, with or without what was selected.
  At(slots[2]).bounds = {100, 100, 120, 140};
  At(slots[3]).bounds = {200, 100, 220, 140};
  Select("A");
  // The marquee covers 90 to 150 both ways and meets only C. The last argument keeps what was
  // selected, so A stays.
  VTSelectInRect(area_, {90, 90, 150, 150}, false, true);
  EXPECT_EQ(SelectedNames(), "AC");
  // Reaching down to 210, the marquee also cuts into D, whose top is 200; being met in part is
  // enough. The last argument is now false, so A is dropped.
  VTSelectInRect(area_, {90, 90, 210, 150}, false, false);
  EXPECT_EQ(SelectedNames(), "CD");
  // Touching an edge is not meeting.
  VTSelectInRect(area_, {220, 140, 230, 150}, false, false);
  EXPECT_EQ(SelectedNames(), "");
}

TEST_F(VTEditingTest, HandlesOfASelectionChangeAreInvertedOnlyInsideTheContent) {
  const std::vector<int32_t> slots = AddObjects("A");
  VTAreaContext* c = VTContext(area_);
  // Redrawing goes through the context's port, which has to be the world whose pixels are read
  // below.
  c->port = screen_;
  // The object's left edge on the content's left edge: its handle squares
  // there straddle it.
  At(slots[0]).bounds = {int16_t(c->vScroll[1] + 20), int16_t(c->hScroll[1]), int16_t(c->vScroll[1] + 40),
                         int16_t(c->hScroll[1] + 40)};
  SetCurrentPort(screen_);
  const Rect all{0, 0, 400, 500};
  // Starts from white, so that an inverted handle pixel reads as black and an untouched one as
  // white.
  EraseRectArea(&all);
  const gfx::Surface* s = PortSurface(screen_);
  // The window position of the object's top left corner, where one of its handles is centred.
  const int16_t h = VTContext(area_)->contentRect.left, v = int16_t(VTContext(area_)->contentRect.top + 20);
  VTSelectObject(area_, slots[0], true, false);
  // One pixel right of the edge lies inside the content and is inverted. Two pixels left lies
  // outside and must stay white although the handle square would reach it. The mask drops the top
  // byte and compares colour only.
  EXPECT_EQ(s->PixelAt(h + 1, v) & 0xFFFFFF, 0u);
  EXPECT_EQ(s->PixelAt(h - 2, v) & 0xFFFFFF, 0xFFFFFFu);
  // Deselecting with redraw inverts them back.
  VTDeselectAll(area_, true);
  EXPECT_EQ(s->PixelAt(h + 1, v) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(VTEditingTest, UndoTradesTheSnapshotAndTheReportsPartBothWays) {
  AddObjects("ABC");
  Select("B");
  // The delete command takes its own snapshot first, so no separate VTSaveUndo is needed here.
  EXPECT_EQ(VTDeleteSelected(area_), 1);
  EXPECT_EQ(Names(), "AC");
  EXPECT_EQ(VTContext(area_)->undoKind, kVTUndoObjects);
  // An undo exchanges the report's objects with the snapshot. The snapshot then holds A C, which
  // is why the next call brings the deletion back and the one after it removes it again.
  EXPECT_EQ(VTUndo(area_), 1);
  EXPECT_EQ(Names(), "ABC");
  EXPECT_EQ(VTContext(area_)->paletteDirty, 1);
  // Undo is its own redo.
  EXPECT_EQ(VTUndo(area_), 1);
  EXPECT_EQ(Names(), "AC");
  EXPECT_EQ(VTUndo(area_), 1);
  EXPECT_EQ(Names(), "ABC");

  // Sections and guides come back the same way.
  Handle sections = VTDoc(VTContext(area_)->document)->sectionTable;
  ASSERT_EQ(VTSaveUndo(area_, kVTUndoSections), 1);
  // Changed after the snapshot was taken, so the undo has to bring back the earlier value. The
  // table is then read anew from the document, since the handle taken above may by now be the
  // snapshot's.
  VTSections(sections)->records[kVTDetailSection].markerRect.top = 333;
  EXPECT_EQ(VTUndo(area_), 1);
  EXPECT_NE(VTSections(VTDoc(VTContext(area_)->document)->sectionTable)->records[kVTDetailSection].markerRect.top,
            333);
  ASSERT_EQ(VTSaveUndo(area_, kVTUndoGuides), 1);
  Handle guides = VTDoc(VTContext(area_)->document)->guideList;
  // The guide list begins with a 4-byte count. Growing it to 8 bytes and writing a count of 1
  // makes a list with one guide; back at 4 bytes, only the count is left.
  ResizeHandle(guides, 8);
  const int32_t one = 1;
  std::memcpy(*guides, &one, 4);
  EXPECT_EQ(VTUndo(area_), 1);
  EXPECT_EQ(HandleByteSize(VTDoc(VTContext(area_)->document)->guideList), 4);

  // Nothing kept: no undo.
  VTDisposeUndo(area_);
  EXPECT_EQ(VTContext(area_)->undoKind, kVTUndoNone);
  EXPECT_EQ(VTUndo(area_), 0);
  EXPECT_TRUE(gEditingHost.confirms.empty());
}

TEST_F(VTEditingTest, ASnapshotShortOfMemoryAsksWhetherToGoOn) {
  // A report without objects needs no copy: no question.
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(VTSaveUndo(area_, kVTUndoObjects), 1);
  SetMemoryBudget(-1);
  EXPECT_TRUE(gEditingHost.confirms.empty());

  AddObjects("ABC");
  struct Case {
    const char* name;
    int32_t answer;
    bool fails;
    int32_t deleted;
  };
  // The middle value is the box's answer and the last says whether the deletion goes through. With
  // answer 0 and an error the objects are still deleted: the answer counts only when the box could
  // be shown.
  const Case cases[] = {
      {"cancel keeps the objects", 0, false, 0},
      {"OK deletes without undo", 1, false, 1},
      {"a box that cannot be shown goes on", 0, true, 1},
  };
  for (const Case& k : cases) {
    Select("A");
    gEditingHost.confirmAnswer = k.answer;
    gEditingHost.confirmFails = k.fails;
    gEditingHost.confirms.clear();
    SetMemoryBudget(MemoryInUse());
    // The result is kept and the limit lifted before the checks, because messages and strings
    // built by the checks need not fit a spent budget.
    const int32_t deleted = VTDeleteSelected(area_);
    SetMemoryBudget(-1);
    EXPECT_EQ(deleted, k.deleted) << k.name;
    ASSERT_EQ(gEditingHost.confirms.size(), 1u) << k.name;
    EXPECT_NE(gEditingHost.confirms[0].find("without undo"), std::string::npos) << k.name;
    // Whether the user went on or cancelled, no snapshot may be left behind from the failed
    // attempt.
    EXPECT_EQ(VTContext(area_)->undoSnapshot, nullptr) << k.name;
    // Puts back an A for the next case. It goes in at the back, which does not matter because
    // Select finds it by name.
    if (deleted == 1) AddObjects("A");
  }
}

// The line height of every font, whatever it is: 9 + 2 + 1.
void VTEditingTwelvePointLines(FontInfo* info) {
  info->ascent = 9;
  info->descent = 2;
  info->leading = 1;
}

TEST_F(VTEditingTest, DuplicatesLearnTheOffsetOfAMovedCopyAndStayOnThePaper) {
  const VTRect paper = VTPaperRect(VTDoc(VTContext(area_)->document)->printRecord);
  ASSERT_GT(paper.right, 100);
  const std::vector<int32_t> slots = AddObjects("AB", {20, 20, 40, 60});
  At(slots[1]).bounds = {100, 100, 120, 140};
  // Looks up the front object at each call, since every duplicate is put in front of the others
  // and becomes the new first object.
  auto frontBounds = [&] { return At(VTObjects(List())->firstObject).bounds; };
  Select("A");
  // With no earlier copy to learn from, the offset is 10 down and 10 right: (20, 20) becomes (30,
  // 30).
  ASSERT_EQ(VTDuplicateSelected(area_), 1);
  EXPECT_EQ(frontBounds().top, 30);
  EXPECT_EQ(frontBounds().left, 30);
  EXPECT_EQ(SelectedNames(), "A");  // the copy, selected; the original not
  EXPECT_EQ(Names(), "AAB");
  // Again at once: 10 right and down of the first copy.
  ASSERT_EQ(VTDuplicateSelected(area_), 1);
  EXPECT_EQ(frontBounds().top, 40);
  EXPECT_EQ(frontBounds().left, 40);
  // The copy moved by (30, 0): the next lands 40 right and 10 down of it.
  ASSERT_EQ(VTMoveObjects(area_, 0, 30, kVTSelectedObjects), 1);
  EXPECT_EQ(frontBounds().left, 70);
  ASSERT_EQ(VTDuplicateSelected(area_), 1);
  EXPECT_EQ(frontBounds().top, 50);
  EXPECT_EQ(frontBounds().left, 110);
  // Another selection between two duplicates: back to 10, 10.
  VTDeselectAll(area_, false);
  VTSelectObject(area_, VTObjects(List())->firstObject, false, false);
  ASSERT_EQ(VTDuplicateSelected(area_), 1);
  EXPECT_EQ(frontBounds().top, 60);
  EXPECT_EQ(frontBounds().left, 120);
  // Near the paper's right edge the copy goes to paper right - 10, with a beep.
  const int32_t beeps = BeepCount();
  Select("B");
  // Ten to the right would be the paper's right edge plus 5, so the left side is pulled back to
  // the edge less 10. The vertical offset still applies: 100 becomes 110.
  At(slots[1]).bounds = {100, int16_t(paper.right - 5), 120, int16_t(paper.right + 35)};
  ASSERT_EQ(VTDuplicateSelected(area_), 1);
  EXPECT_EQ(frontBounds().left, paper.right - 10);
  EXPECT_EQ(frontBounds().top, 110);
  EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(VTEditingTest, AligningMovesTheSelectionToItsTarget) {
  struct Case {
    int16_t mode;
    int16_t expected[3];  // the aligned side or centre of each
  };
  // Horizontal centres 0, 100 and 100 (lefts -10, 90, 80); tops 0, 50, 30.
  const VTRect start[3] = {{0, -10, 20, 10}, {50, 90, 60, 110}, {30, 80, 90, 120}};
  // The centre modes average pairwise with whole numbers, each new centre against the result so
  // far. For mode 6 that is (0 + 100) / 2 = 50, then (50 + 100) / 2 = 75, so later objects weigh
  // more than in a plain mean.
  const Case cases[] = {
      {1, {-10, -10, -10}},  // lefts to the smallest
      {2, {0, 0, 0}},        // tops to the smallest
      {3, {46, 46, 46}},     // vertical centres 10, 55, 60: (10 + 55) / 2 = 32, (32 + 60) / 2 = 46
      {4, {120, 120, 120}},  // rights to the largest
      {5, {90, 90, 90}},     // bottoms to the largest
      {6, {75, 75, 75}},     // horizontal centres: running mean 75, not 66
  };
  const std::vector<int32_t> slots = AddObjects("ABC");
  for (const Case& k : cases) {
    // Each mode starts from the same bounds, because the previous one has already moved the
    // objects.
    for (int i = 0; i < 3; ++i) At(slots[i]).bounds = start[i];
    Select("ABC");
    VTAlignSelected(area_, k.mode);
    for (int i = 0; i < 3; ++i) {
      const VTRect b = At(slots[i]).bounds;
      // Picks the one side or centre that the mode lines up. The size checks below then catch an
      // object that was stretched to its target instead of moved.
      const int16_t got = k.mode == 1   ? b.left
                          : k.mode == 2 ? b.top
                          : k.mode == 3 ? int16_t(b.top + (b.bottom - b.top) / 2)
                          : k.mode == 4 ? b.right
                          : k.mode == 5 ? b.bottom
                                        : int16_t(b.left + (b.right - b.left) / 2);
      EXPECT_EQ(got, k.expected[i]) << "mode " << k.mode << ", object " << i;
      // Sizes stay.
      EXPECT_EQ(b.bottom - b.top, start[i].bottom - start[i].top);
      EXPECT_EQ(b.right - b.left, start[i].right - start[i].left);
    }
  }
  // An unknown mode leaves everything.
  for (int i = 0; i < 3; ++i) At(slots[i]).bounds = start[i];
  VTAlignSelected(area_, 7);
  EXPECT_EQ(At(slots[0]).bounds.left, -10);
}

TEST_F(VTEditingTest, AttributesGoToTheKindsTheyBelongTo) {
  // The metrics routine is shared by all text drawing, so it is removed at the end of the test.
  // With it in place the expected heights do not depend on installed fonts.
  SetFontMetricsTrapRoutine(&VTEditingTwelvePointLines);
  const std::vector<int32_t> slots = AddObjects("LT");
  VTObjectRecord& line = At(slots[0]);
  line.kind = kVTLine;
  line.bounds = {10, 10, 11, 110};
  VTObjectRecord& text = At(slots[1]);
  text.kind = kVTText;
  text.bounds = {50, 10, 80, 110};
  text.fontSize = 9;
  Select("LT");
  VTAttributeBlock size{};
  // The flags say which fields of the block count; the rest stay as they are in the objects. Here
  // 0x8 goes with the font size, further down 0x100 with the line width and 0x40 with the fill
  // pattern.
  size.flags = 0x8;
  size.fontSize = 14;
  // Index -1 means the selected objects. A slot number in its place addresses that one object, as
  // the fill pattern case below does.
  VTApplyAttributes(area_, -1, true, size);
  EXPECT_EQ(At(slots[0]).fontSize, 0);
  EXPECT_EQ(At(slots[1]).fontSize, 14);
  EXPECT_EQ(At(slots[1]).bounds.bottom, 50 + 24);  // 30 high snaps to two 12-point lines
  EXPECT_EQ(VTContext(area_)->modified, 1);
  // A line width reaches both, and the line's thickness follows.
  VTAttributeBlock width{};
  width.flags = 0x100;
  width.lineWidth = 4;
  VTApplyAttributes(area_, -1, false, width);
  // A horizontal line's bottom follows its width: top + width - 1, so width 4 gives 13.
  EXPECT_EQ(At(slots[0]).bounds.bottom, 10 + 3);
  EXPECT_EQ(At(slots[1]).lineWidth, 4);
  // One object by its index, selected or not.
  VTDeselectAll(area_, false);
  VTAttributeBlock fill{};
  fill.flags = 0x40;
  fill.fillPattern = 7;
  VTApplyAttributes(area_, slots[0], false, fill);
  EXPECT_EQ(At(slots[0]).fillPattern, 7);
  EXPECT_NE(At(slots[1]).fillPattern, 7);

  // Snapping: a text drawn 5 high becomes one line.
  VTObjectRecord r = At(slots[1]);
  r.bounds = {0, 0, 5, 40};
  VTSnapTextHeight(&r);
  EXPECT_EQ(r.bounds.bottom, 12);
  SetFontMetricsTrapRoutine(nullptr);
}

TEST_F(VTEditingTest, ResizingKeepsEveryObjectAtLeastOnePointWideAndHigh) {
  const std::vector<int32_t> slots = AddObjects("AB", {10, 10, 30, 50});
  Select("A");
  // The first distance changes the bottom and the second the right side: 30 + 5 = 35 and 50 - 10 =
  // 40. Top and left stay.
  EXPECT_EQ(VTResizeObjects(area_, 5, -10, kVTSelectedObjects), 1);
  EXPECT_EQ(At(slots[0]).bounds.bottom, 35);
  EXPECT_EQ(At(slots[0]).bounds.right, 40);
  EXPECT_EQ(At(slots[1]).bounds.right, 50);
  // Taking 100 off would turn the objects inside out, so each side stops one point past its
  // opposite: 10 + 1 = 11.
  EXPECT_EQ(VTResizeObjects(area_, -100, -100, kVTAllObjects), 1);
  for (int32_t s : slots) {
    EXPECT_EQ(At(s).bounds.right, 11);
    EXPECT_EQ(At(s).bounds.bottom, 11);
  }
  // One undo restores the state before the last change (the snapshot is
  // compact, so the objects are found by their order).
  EXPECT_EQ(VTUndo(area_), 1);
  EXPECT_EQ(Names(), "AB");
  const int32_t front = VTObjects(List())->firstObject;
  EXPECT_EQ(At(front).bounds.right, 40);
  EXPECT_EQ(At(At(front).next).bounds.right, 50);
  EXPECT_EQ(VTContext(area_)->lastDuplicate, -1);
}

TEST_F(VTEditingTest, TheHitTestFindsHandlesBeforeBodiesFrontToBack) {
  // A (front) and B share a corner at (50, 50); L is a horizontal line.
  const std::vector<int32_t> slots = AddObjects("ABL");
  // A's bottom right and B's top left corner are the same point, so both have a handle there and
  // the search direction decides.
  At(slots[0]).bounds = {10, 10, 50, 50};
  At(slots[1]).bounds = {50, 50, 90, 90};
  At(slots[2]).kind = kVTLine;
  At(slots[2]).bounds = {120, 10, 125, 110};  // five thick, still horizontal
  struct Case {
    const char* name;
    int16_t v, h;
    bool backToFront;
    int32_t index;  // slot, -1 for none
    int16_t part;
  };
  // Part 0 is the body; the corners that occur here are 1 for top left, 2 for top right and 3 for
  // bottom right. The body ends before its right and bottom edge, while a handle sticks out around
  // its corner: (51, 48) lies below A, whose bottom is 50, and still hits its handle.
  const Case cases[] = {
      {"the shared corner: the front-most", 50, 50, false, slots[0], 3},
      {"the shared corner from the back", 50, 50, true, slots[1], 1},
      {"the body", 30, 30, false, slots[0], 0},
      {"the right edge is not the body", 30, 50, false, -1, 0},
      {"the bottom edge is not the body", 50, 30, false, -1, 0},
      {"a handle reaches past the edge", 51, 48, false, slots[0], 3},
      {"a horizontal line's right end", 120, 110, false, slots[2], 2},
      {"a horizontal line has no bottom-left handle: its body", 124, 10, false, slots[2], 0},
      {"beside everything", 200, 200, false, -1, 0},
  };
  for (const Case& k : cases) {
    // Values that no hit can give. On a miss the test still expects -1 in index, so the call has
    // to write it and may not leave the variable alone.
    int32_t index = 99;
    int16_t part = 99;
    // The hit test takes window coordinates, while the cases are written in layout coordinates
    // like the bounds.
    const Point window = VTLayoutToWindow(*VTContext(area_), Point{k.v, k.h});
    const int16_t hit = VTHitTestObjects(area_, window, &index, &part, k.backToFront);
    EXPECT_EQ(hit, k.index >= 0 ? 1 : 0) << k.name;
    EXPECT_EQ(index, k.index) << k.name;
    if (k.index >= 0) {
      EXPECT_EQ(part, k.part) << k.name;
    }
  }
}

// The palette's pop-ups answered by the menu responder: what each choice
// sets, on a selection or on the defaults.
TEST_F(VTEditingTest, SizeAndLineWidthChoicesGoToTheSelectionOrTheDefaults) {
  struct Case {
    const char* name;
    int16_t shown;
    int16_t item;
    int16_t expected;
  };
  // Item 13 takes one off the shown size, 14 adds one, 16 asks for another size and 7 is the size
  // 14 itself. Item 0 means that the menu was left without a choice.
  const Case sizes[] = {
      {"one smaller", 12, 13, 11}, {"not below 1", 1, 13, 1},   {"one larger", 12, 14, 13},
      {"not above 144", 144, 14, 144}, {"the item's size", 9, 7, 14}, {"no choice", 9, 0, 9},
      {"another size: the dialog cancels", 9, 16, 9},
  };
  for (const Case& k : sizes) {
    // Both start at the shown size, and nothing is selected yet, so a choice has to change the
    // default along with the size the palette shows.
    VTContext(area_)->lastFontSize = VTContext(area_)->defaultFontSize = k.shown;
    MenuResponder menus;
    menus.ChoosePopUpItem(k.item);
    VTSizePopUp(area_);
    EXPECT_EQ(VTContext(area_)->defaultFontSize, k.expected) << k.name;
    EXPECT_EQ(VTContext(area_)->lastFontSize, k.expected) << k.name;
    ASSERT_EQ(menus.Questions().size(), 1u) << k.name;
    EXPECT_EQ(MenuRecordId(menus.Questions()[0].question.menu), kVTSizeMenuId);
  }
  // The shown size's item carries the check mark.
  {
    VTContext(area_)->lastFontSize = 18;
    MenuResponder menus;
    VTSizePopUp(area_);
    ASSERT_EQ(menus.Questions().size(), 1u);
    const std::vector<uint8_t>& marks = menus.Questions()[0].marks;
    ASSERT_GE(marks.size(), 8u);
    // 18 is the menu's eighth item, index 7 in the marks. Every other item must be unmarked, so an
    // old mark left behind would show up.
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i] != 0, i == 7) << "item " << i + 1;
  }

  // With a selection of a line and a text object, a size reaches the text
  // only; a line width both; the defaults stay.
  const std::vector<int32_t> slots = AddObjects("LT");
  At(slots[0]).kind = kVTLine;
  At(slots[0]).bounds = {10, 10, 11, 110};
  At(slots[1]).kind = kVTText;
  At(slots[1]).fontSize = 9;
  Select("LT");
  VTContext(area_)->lastFontSize = VTContext(area_)->defaultFontSize = 9;
  {
    MenuResponder menus;
    menus.ChoosePopUpItem(14);
    VTSizePopUp(area_);
  }
  // Item 14 adds one to the shown 9. The default stays at 9 because the selection took the change,
  // while the size the palette shows follows to 10.
  EXPECT_EQ(At(slots[1]).fontSize, 10);
  EXPECT_EQ(At(slots[0]).fontSize, 0);
  EXPECT_EQ(VTContext(area_)->defaultFontSize, 9);
  EXPECT_EQ(VTContext(area_)->lastFontSize, 10);
  {
    MenuResponder menus;
    menus.ChoosePopUpItem(6);
    VTLineWidthPopUp(area_);
    ASSERT_EQ(menus.Questions().size(), 1u);
    EXPECT_EQ(MenuRecordId(menus.Questions()[0].question.menu), kVTLineWidthMenuId);
  }
  EXPECT_EQ(At(slots[0]).lineWidth, 6);
  EXPECT_EQ(At(slots[0]).bounds.bottom, 10 + 5);
  EXPECT_EQ(At(slots[1]).lineWidth, 6);
  EXPECT_EQ(VTContext(area_)->lastLineWidth, 6);
  // Each change could be undone.
  EXPECT_EQ(VTUndo(area_), 1);
  EXPECT_EQ(VTCountObjects(List()), 2);
}

TEST_F(VTEditingTest, TheFontMenuMarksTheShownFontAndNamesTheChoice) {
  MenuHandle fonts = reinterpret_cast<MenuHandle>(VTPackage(package_)->menus[9]);
  ASSERT_NE(fonts, nullptr);
  ASSERT_GE(MenuItemCount(fonts), 2);
  Str255 first, second;
  ReadMenuItemText(fonts, 1, first);
  ReadMenuItemText(fonts, 2, second);
  // Makes the menu's second font the shown one, so its mark and the choice of the first font can
  // be told apart.
  std::memcpy(VTContext(area_)->lastFont, second, size_t(second[0]) + 1);
  MenuResponder menus;
  menus.ChoosePopUpItem(1);
  VTFontPopUp(area_);
  ASSERT_EQ(menus.Questions().size(), 1u);
  EXPECT_EQ(MenuRecordId(menus.Questions()[0].question.menu), kVTFontMenuId);
  EXPECT_NE(menus.Questions()[0].marks[1], 0);
  EXPECT_EQ(menus.Questions()[0].marks[0], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(VTContext(area_)->defaultFont + 1), VTContext(area_)->defaultFont[0]),
            std::string(reinterpret_cast<char*>(first + 1), first[0]));
  EXPECT_EQ(VTContext(area_)->paletteDirty, 1);

  // More than 255 fonts: the font dialog in place of the menu (cancelled
  // here), so nothing changes and no menu is shown.
  static const uint8_t kFace[] = {4, 'F', 'a', 'c', 'e'};
  const int16_t had = MenuItemCount(fonts);
  // Runs up to and including 255, which brings the menu to 256 items, just over the limit,
  // whatever number it had.
  for (int16_t i = had; i <= 255; ++i) AppendMenuItems(fonts, kFace);
  MenuResponder more;
  // An answer is ready in case the menu is shown after all. The default font X, set next, would
  // then be overwritten and the check below would fail.
  more.ChoosePopUpItem(1);
  std::memcpy(VTContext(area_)->defaultFont, "\x01X", 2);
  VTFontPopUp(area_);
  EXPECT_TRUE(more.Questions().empty());
  EXPECT_EQ(VTContext(area_)->defaultFont[1], 'X');
}

TEST_F(VTEditingTest, StyleCellsToggleTheirBitsAndAlignmentButtonsSetTheirNumber) {
  const VTRect segment = VTPaletteControlRect(*VTContext(area_), kVTStyleButtons);
  // A point 2 in from the cell's top left corner, safely inside it.
  auto cell = [&](int16_t n) {
    const VTRect r = VTStyleButtonRect(segment, n);
    return Point{int16_t(r.top + 2), int16_t(r.left + 2)};
  };
  struct Case {
    const char* name;
    int16_t shown, cell, expected;
  };
  // The bits are 1 bold, 2 italic, 4 underline, 8 outline and 0x10 shadow, but underline's cell
  // comes before italic's: cell 2 sets bit 4 and cell 3 sets bit 2. Underline on bold gives 1 + 4
  // = 5, and taking bold off again leaves 4. A mixed style is -1, which has all bits set, so it is
  // replaced rather than toggled.
  const Case cases[] = {
      {"bold on", 0, 1, 1},           {"underline on with bold", 1, 2, 5}, {"italic", 0, 3, 2},
      {"outline", 0, 4, 8},           {"shadow", 0, 5, 0x10},              {"bold off", 5, 1, 4},
      {"plain clears all", 0x1F, 0, 0}, {"a mixed style takes the bit alone", -1, 1, 1},
  };
  for (const Case& k : cases) {
    VTContext(area_)->lastFontStyle = k.shown;
    VTStyleClick(area_, cell(k.cell));
    EXPECT_EQ(VTContext(area_)->lastFontStyle, k.expected) << k.name;
    EXPECT_EQ(VTContext(area_)->defaultFontStyle, k.expected) << k.name;
  }
  for (int16_t b : {1, 2, 3}) {
    VTSetAlignment(area_, b);
    EXPECT_EQ(VTContext(area_)->defaultTextAlign, b);
    EXPECT_EQ(VTContext(area_)->lastTextAlign, b);
  }
  // 4 is not an alignment and is ignored, so the 3 from the loop stays.
  VTSetAlignment(area_, 4);
  EXPECT_EQ(VTContext(area_)->lastTextAlign, 3);
}

// The palette as the drawing pass shows it after choices: the rectangle
// tool pressed, a 20-character font name cut to 15 and an ellipsis, 14 Pt,
// bold and italic pressed, the centre alignment pressed.
TEST_F(VTEditingTest, ThePaletteShowsTheChoicesWithALongFontNameCut) {
  VTSetTool(area_, 5);
  VTAreaContext* c = VTContext(area_);
  // The length byte 0x14 is 20, and 21 bytes are copied to take it along with the text.
  std::memcpy(c->lastFont, "\x14" "Twentycharacterfonts", 21);
  c->lastFontSize = 14;
  VTStyleClick(area_, [&] {
    const VTRect r = VTStyleButtonRect(VTPaletteControlRect(*VTContext(area_), kVTStyleButtons), 1);
    return Point{int16_t(r.top + 2), int16_t(r.left + 2)};
  }());
  // The second click adds to the first: bold 1 and italic 2 make 3, which is asserted before the
  // picture is compared.
  VTStyleClick(area_, [&] {
    const VTRect r = VTStyleButtonRect(VTPaletteControlRect(*VTContext(area_), kVTStyleButtons), 3);
    return Point{int16_t(r.top + 2), int16_t(r.left + 2)};
  }());
  VTSetAlignment(area_, 2);
  // Fetched again, since the calls in between work on the same handle and its memory may have
  // moved.
  c = VTContext(area_);
  ASSERT_EQ(c->lastFontStyle, 3);
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 32, 470};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  EraseRectArea(&bounds);
  VTDrawToolBar({0, 0, 31, 470}, package_, area_, true);
  const gfx::Surface* pixels = PortSurface(world);
  ASSERT_NE(pixels, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_VTPRO_GOLDENS, QZ_PLUGINS_IMAGES, "palette_choices"));
  // The screen becomes the current port again before the world is disposed of, so drawing does not
  // go on into a port that is gone.
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

TEST_F(VTEditingTest, TheSelectionSummaryMixesOnlyWhatDiffers) {
  const std::vector<int32_t> slots = AddObjects("TUL");
  for (int32_t i : {0, 1}) {
    At(slots[i]).kind = kVTText;
    // The literal is split because A is a hex digit: written in one piece, the escape would
    // swallow it and the length byte would be wrong.
    std::memcpy(At(slots[i]).fontName, "\x05" "Arial", 6);
    At(slots[i]).fontSize = 10;
    At(slots[i]).textAlign = 1;
  }
  At(slots[2]).kind = kVTLine;
  // A size the line should not contribute. With a text in the selection the summary must still say
  // 10, neither 30 nor mixed.
  At(slots[2]).fontSize = 30;
  At(slots[2]).framePattern = 2;
  At(slots[2]).textAlign = 1;
  struct Case {
    const char* name;
    const char* selected;
    int16_t firstStyle, secondStyle;
    int16_t style, size, framePattern;
    const char* font;
  };
  // -1 stands for mixed. The frame pattern belongs to lines as well as texts, so 1 and 2 together
  // give -1, while font and size are taken from the text alone.
  const Case cases[] = {
      {"plain then bold stays plain", "TU", 0, 1, 0, 10, 1, "Arial"},
      {"bold then plain is mixed", "TU", 1, 0, -1, 10, 1, "Arial"},
      {"a text and a line: the text's font and size, the frame mixed", "TL", 0, 0, 0, 10, -1, "Arial"},
  };
  for (const Case& k : cases) {
    At(slots[0]).fontStyle = k.firstStyle;
    At(slots[1]).fontStyle = k.secondStyle;
    At(slots[0]).framePattern = At(slots[1]).framePattern = 1;
    Select(k.selected);
    Str255 font;
    int16_t size, style, align, frame, fill, width;
    VTRGB fore, back;
    EXPECT_EQ(VTGetSelectionAttributes(area_, font, &size, &style, &align, &frame, &fill, &fore, &back, &width), 1);
    EXPECT_EQ(style, k.style) << k.name;
    EXPECT_EQ(size, k.size) << k.name;
    EXPECT_EQ(frame, k.framePattern) << k.name;
    EXPECT_EQ(align, 1) << k.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(font + 1), font[0]), k.font) << k.name;
  }
}

TEST_F(VTEditingTest, ArrowKeysMoveOrResizeTheSelectionUndoably) {
  const std::vector<int32_t> slots = AddObjects("AB", {10, 10, 30, 50});
  Select("A");
  struct Case {
    const char* name;
    uint8_t character;
    uint16_t modifiers;
    VTRect after;
  };
  // Characters 28 to 31 are left, right, up and down. 0x0200 is shift and makes the step 10;
  // 0x0100 is command and resizes instead of moving. The cases build on each other: the bottom
  // goes 40, 30 and then 21, because 20 would leave no height above the top at 20.
  const Case cases[] = {
      {"right by 1", 29, 0, {10, 11, 30, 51}},
      {"down by 10 with shift", 31, 0x0200, {20, 11, 40, 51}},
      {"command left by 10 narrows", 28, 0x0300, {20, 11, 40, 41}},
      {"command up by 10 twice stops at one point", 30, 0x0300, {20, 11, 30, 41}},
      {"again", 30, 0x0300, {20, 11, 21, 41}},
  };
  for (const Case& k : cases) {
    EventRecord e{};
    e.kind = 3;
    e.message = k.character;
    e.modifiers = k.modifiers;
    VTAreaKey(&e, area_);
    const VTRect b = At(slots[0]).bounds;
    EXPECT_TRUE(b.top == k.after.top && b.left == k.after.left && b.bottom == k.after.bottom &&
                b.right == k.after.right)
        << k.name << ": " << b.top << " " << b.left << " " << b.bottom << " " << b.right;
    EXPECT_EQ(At(slots[1]).bounds.left, 10) << k.name;
  }
  // Each key press is a change of its own, so one undo takes back only the last: the bottom
  // returns from 21 to 30. The object is looked up through the list, as the slots need not survive
  // an undo.
  EXPECT_EQ(VTUndo(area_), 1);
  const int32_t front = VTObjects(List())->firstObject;
  EXPECT_EQ(At(front).bounds.bottom, 30);
}

TEST_F(VTEditingTest, FieldsAndVariablesFindTheirPlaceInTheSourceLists) {
  VTAreaContext* c = VTContext(area_);
  // Field source list: table 1 (its menu item), fields 1.2 and 3.1.
  Handle map = AllocZeroedHandle(int32_t(sizeof(VTStructureMapHead) + 3 * sizeof(VTStructureMapEntry)));
  reinterpret_cast<VTStructureMapHead*>(*map)->count = 3;
  *VTStructureMapAt(map, 0) = {129, 1, 1, 0};
  *VTStructureMapAt(map, 1) = {130, 2, 1, 2};
  *VTStructureMapAt(map, 2) = {131, 1, 3, 1};
  Handle vars = AllocZeroedHandle(int32_t(sizeof(VTVariableListHead) + 3 * sizeof(VTVariableEntry)));
  reinterpret_cast<VTVariableListHead*>(*vars)->count = 3;
  // Writes a length-prefixed name without a terminator. For the array entries, value is the
  // element number, which tells the two aList entries apart.
  auto named = [](VTVariableEntry* e, const char* name, int16_t kind, int32_t value) {
    e->variableName[0] = uint8_t(std::strlen(name));
    std::memcpy(e->variableName + 1, name, e->variableName[0]);
    e->kind = kind;
    e->value = value;
  };
  named(VTVariableAt(vars, 0), "vTotal", 1, 0);
  named(VTVariableAt(vars, 1), "aList", 3, 2);
  named(VTVariableAt(vars, 2), "aList", 3, 5);
  // In place of the lists the area was made with.
  VTDisposeStructureMap(&c->fieldSourceList);
  VTFreeVariableList(&c->variableSourceList);
  c->fieldSourceList = map;
  c->variableSourceList = vars;
  // The menus count as built: nothing rebuilds the lists behind the test.
  const uint8_t untitled[] = {0};
  c->tableMenu = NewMenuRecord(129, untitled);
  struct Case {
    const char* name;
    int32_t kind;
    int16_t table, field;
    const char* variable;
    int16_t type, element;
    int32_t index;
  };
  // The expected index is the position in the matching list, or -1 for no match. For aList with
  // element 5 the name and type fit entries 1 and 2, and the value 5 decides for 2; element 4 fits
  // neither.
  const Case cases[] = {
      {"a field", kVTField, 3, 1, "", 0, 0, 2},
      {"a table's item is not a field", kVTField, 1, 1, "", 0, 0, -1},
      {"a variable", kVTVariable, 0, 0, "vTotal", 1, 0, 0},
      {"the wrong type", kVTVariable, 0, 0, "vTotal", 2, 0, -1},
      {"an array's element", kVTVariable, 0, 0, "aList", 3, 5, 2},
      {"an element not listed", kVTVariable, 0, 0, "aList", 3, 4, -1},
      {"a rectangle has none", kVTRectangle, 3, 1, "", 0, 0, -1},
  };
  for (const Case& k : cases) {
    VTObjectRecord r;
    VTInitObjectRecord(&r, VTAttributeBlock{});
    r.kind = k.kind;
    r.tableNumber = k.table;
    r.fieldNumber = k.field;
    r.objectName[0] = uint8_t(std::strlen(k.variable));
    std::memcpy(r.objectName + 1, k.variable, r.objectName[0]);
    r.variableType = k.type;
    r.variableElement = k.element;
    // Neither a position in these lists nor -1, so the call has to write a result in every case,
    // also for a rectangle.
    r.sourceIndex = 7;
    VTResolveObjectSource(area_, &r);
    EXPECT_EQ(r.sourceIndex, k.index) << k.name;
  }
  // A new object is resolved as it goes in; a stale one only with force.
  VTObjectRecord field;
  VTInitObjectRecord(&field, VTAttributeBlock{});
  field.kind = kVTField;
  field.tableNumber = 1;
  field.fieldNumber = 2;
  // Field 1.2 is entry 1 of the list. Inserting also selects the new object and marks the report
  // as changed.
  const int32_t slot = VTInsertNewObject(area_, &field);
  EXPECT_EQ(At(slot).sourceIndex, 1);
  EXPECT_EQ(At(slot).selected, 1);
  EXPECT_EQ(VTContext(area_)->modified, 1);
  // A wrong index, but one that exists in the list. Without force it is taken as resolved and left
  // alone; with force it is looked up again.
  At(slot).sourceIndex = 0;
  VTResolveAllSources(area_, false, false);
  EXPECT_EQ(At(slot).sourceIndex, 0);
  VTResolveAllSources(area_, true, false);
  EXPECT_EQ(At(slot).sourceIndex, 1);
}

TEST_F(VTEditingTest, EditingAnObjectAsksItsMethodFirst) {
  VTAreaContext* c = VTContext(area_);
  std::memcpy(c->objectMethodName, "\x08" "ObjEvent", 9);
  c->objectMethodMark = 12345;
  const std::vector<int32_t> slots = AddObjects("AB");
  // Nothing selected: nothing to edit, nobody asked.
  VTEditObject(area_, -1);
  EXPECT_TRUE(gEditingHost.calls.empty());
  Select("B");
  for (int32_t answer : {0, 1}) {
    // Cleared for each answer, so that the single call counted below belongs to this round, and
    // modified is reset for the same reason.
    gEditingHost.calls.clear();
    gEditingHost.methodAnswer = answer;
    VTContext(area_)->modified = 0;
    VTEditObject(area_, -1);
    ASSERT_EQ(gEditingHost.calls.size(), 1u) << answer;
    // Event 2 for the second object, a rectangle (kind 5).
    EXPECT_NE(gEditingHost.calls[0].find(";2;2;5)"), std::string::npos) << gEditingHost.calls[0];
    // Refused, or the options dialog cancelled: the object stays as it was.
    EXPECT_EQ(VTContext(area_)->modified, 0) << answer;
  }
  EXPECT_EQ(At(slots[1]).kind, kVTRectangle);
}

}  // namespace
