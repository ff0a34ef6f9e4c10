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
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/vtpro/editor/vt_area_events.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"

namespace {

// What the scripted host saw and answers.
struct EditingHost {
  std::vector<std::string> confirms;
  int32_t confirmAnswer = 1;
  bool confirmFails = false;
  std::vector<std::string> calls;  // the object method's calls
  int32_t methodAnswer = 1;
};
EditingHost gEditingHost;

void EditingHostEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_HOST_INFO: block->long2 = 0x0706; break;
    case EX_CONFIRM: {
      const auto* m = reinterpret_cast<const uint8_t*>(block->long1);
      gEditingHost.confirms.emplace_back(reinterpret_cast<const char*>(m + 1), m[0]);
      if (gEditingHost.confirmFails) block->error = -1;
      else block->long2 = gEditingHost.confirmAnswer;
      break;
    }
    case EX_FORMULA_EVALUATE_TEXT: {
      Handle text = static_cast<Handle>(block->handle);
      gEditingHost.calls.emplace_back(*text, size_t(HandleByteSize(text)));
      std::memcpy(reinterpret_cast<uint8_t*>(block->long1) + 2, &gEditingHost.methodAnswer, 4);
      break;
    }
    default: break;
  }
}

class VTEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEditingHost = EditingHost{};
    std::ifstream in(std::string(QZ_BUILT_PLUGINS) + "/VTPro.RSR", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image_.empty());
    savedFile_ = CurrentResourceFile();
    ownFile_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "VTPro.RSR");
    ASSERT_GT(ownFile_, 0);
    SelectResourceFile(ownFile_);
    keptHost_ = gVTHostCallBack;
    gVTHostCallBack = EditingHostEntry;
    ASSERT_EQ(VTInitPackage(&package_), 0);
    const Rect bounds{0, 0, 400, 500};
    ASSERT_EQ(NewOffscreenWorld(&screen_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentPort(screen_);
    EventRecord e{};
    e.kind = 16;
    e.modifiers = 1;
    VTAreaEvent(&e, &rect_, AreaName(), &data_, package_, false);
    Send(0);
    area_ = VTFindAreaContext(package_, uint32_t(data_));
    ASSERT_NE(area_, nullptr);
    VTContext(area_)->active = 1;
    VTDoc(VTContext(area_)->document)->sectionBarsShown = 0;
  }
  void TearDown() override {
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
  Handle List() { return VTDoc(VTContext(area_)->document)->objectList; }
  VTObjectRecord& At(int32_t index) { return *VTObjectAt(List(), index); }

  // Objects named by letters, each added at the back so that the list reads
  // as the letters do; their slots are returned.
  std::vector<int32_t> AddObjects(const char* names, VTRect bounds = {10, 10, 30, 50}) {
    std::vector<int32_t> out;
    for (const char* n = names; *n; ++n) {
      VTObjectRecord r;
      VTInitObjectRecord(&r, VTAttributeBlock{});
      r.kind = kVTRectangle;
      r.bounds = bounds;
      r.lineWidth = 1;
      r.objectName[0] = 1;
      r.objectName[1] = uint8_t(*n);
      out.push_back(VTAppendObject(List(), r));
    }
    return out;
  }
  // The list front to back by name; orders checked on the way.
  std::string Names() {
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
    for (int32_t at = VTObjects(List())->firstObject; at >= 0; at = At(at).next)
      At(at).selected = std::strchr(names, At(at).objectName[1]) != nullptr ? 1 : 0;
  }

  std::vector<uint8_t> image_;
  int16_t savedFile_ = 0, ownFile_ = 0;
  HostEntryProc keptHost_ = nullptr;
  Handle package_ = nullptr;
  GrafPtr screen_ = nullptr;
  Rect rect_{0, 0, 300, 400};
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
    for (int32_t i = 0; i < 4; ++i) VTUnlinkObject(list, i);
    VTObjects(list)->firstObject = VTObjects(list)->lastObject = -1;
    for (int32_t i = 0; i < 4; ++i) VTLinkObject(list, i, kVTLinkBack, -1);
    VTRenumberObjects(list);
    Select(k.selected);
    EXPECT_EQ(k.command(area_), k.answer) << k.name;
    EXPECT_EQ(Names(), k.after) << k.name;
  }
}

TEST_F(VTEditingTest, SelectionCallsFindTheEndsAndForgetTheLastDuplicate) {
  const std::vector<int32_t> slots = AddObjects("ABCD");
  EXPECT_EQ(VTFirstSelected(area_), -1);
  EXPECT_EQ(VTLastSelected(area_), -1);
  Select("BC");
  EXPECT_EQ(VTFirstSelected(area_), slots[1]);
  EXPECT_EQ(VTLastSelected(area_), slots[2]);
  EXPECT_EQ(VTIsSelected(area_, slots[0]), 0);

  VTAreaContext* c = VTContext(area_);
  c->lastDuplicate = int16_t(slots[1]);
  c->contentDirty = 0;
  VTSelectObject(area_, slots[0], false, true);
  EXPECT_EQ(SelectedNames(), "ABC");
  EXPECT_EQ(VTContext(area_)->lastDuplicate, slots[1]);  // a single select keeps it
  EXPECT_EQ(VTContext(area_)->contentDirty, 1);
  VTSelectAll(area_, false);
  EXPECT_EQ(SelectedNames(), "ABCD");
  EXPECT_EQ(VTContext(area_)->lastDuplicate, -1);
  VTContext(area_)->lastDuplicate = 0;
  VTDeselectAll(area_, false);
  EXPECT_EQ(SelectedNames(), "");
  EXPECT_EQ(VTContext(area_)->lastDuplicate, -1);

  // A marquee takes what it meets, with or without what was selected.
  At(slots[2]).bounds = {100, 100, 120, 140};
  At(slots[3]).bounds = {200, 100, 220, 140};
  Select("A");
  VTSelectInRect(area_, {90, 90, 150, 150}, false, true);
  EXPECT_EQ(SelectedNames(), "AC");
  VTSelectInRect(area_, {90, 90, 210, 150}, false, false);
  EXPECT_EQ(SelectedNames(), "CD");
  // Touching an edge is not meeting.
  VTSelectInRect(area_, {220, 140, 230, 150}, false, false);
  EXPECT_EQ(SelectedNames(), "");
}

TEST_F(VTEditingTest, HandlesOfASelectionChangeAreInvertedOnlyInsideTheContent) {
  const std::vector<int32_t> slots = AddObjects("A");
  VTAreaContext* c = VTContext(area_);
  c->port = screen_;
  // The object's left edge on the content's left edge: its handle squares
  // there straddle it.
  At(slots[0]).bounds = {int16_t(c->vScroll[1] + 20), int16_t(c->hScroll[1]), int16_t(c->vScroll[1] + 40),
                         int16_t(c->hScroll[1] + 40)};
  SetCurrentPort(screen_);
  const Rect all{0, 0, 400, 500};
  EraseRectArea(&all);
  const gfx::Surface* s = PortSurface(screen_);
  const int16_t h = VTContext(area_)->contentRect.left, v = int16_t(VTContext(area_)->contentRect.top + 20);
  VTSelectObject(area_, slots[0], true, false);
  EXPECT_EQ(s->PixelAt(h + 1, v) & 0xFFFFFF, 0u);
  EXPECT_EQ(s->PixelAt(h - 2, v) & 0xFFFFFF, 0xFFFFFFu);
  // Deselecting with redraw inverts them back.
  VTDeselectAll(area_, true);
  EXPECT_EQ(s->PixelAt(h + 1, v) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(VTEditingTest, UndoTradesTheSnapshotAndTheReportsPartBothWays) {
  AddObjects("ABC");
  Select("B");
  EXPECT_EQ(VTDeleteSelected(area_), 1);
  EXPECT_EQ(Names(), "AC");
  EXPECT_EQ(VTContext(area_)->undoKind, kVTUndoObjects);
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
  VTSections(sections)->records[kVTDetailSection].markerRect.top = 333;
  EXPECT_EQ(VTUndo(area_), 1);
  EXPECT_NE(VTSections(VTDoc(VTContext(area_)->document)->sectionTable)->records[kVTDetailSection].markerRect.top,
            333);
  ASSERT_EQ(VTSaveUndo(area_, kVTUndoGuides), 1);
  Handle guides = VTDoc(VTContext(area_)->document)->guideList;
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
    const int32_t deleted = VTDeleteSelected(area_);
    SetMemoryBudget(-1);
    EXPECT_EQ(deleted, k.deleted) << k.name;
    ASSERT_EQ(gEditingHost.confirms.size(), 1u) << k.name;
    EXPECT_NE(gEditingHost.confirms[0].find("without undo"), std::string::npos) << k.name;
    EXPECT_EQ(VTContext(area_)->undoSnapshot, nullptr) << k.name;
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
  auto frontBounds = [&] { return At(VTObjects(List())->firstObject).bounds; };
  Select("A");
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
    for (int i = 0; i < 3; ++i) At(slots[i]).bounds = start[i];
    Select("ABC");
    VTAlignSelected(area_, k.mode);
    for (int i = 0; i < 3; ++i) {
      const VTRect b = At(slots[i]).bounds;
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
  size.flags = 0x8;
  size.fontSize = 14;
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
  EXPECT_EQ(VTResizeObjects(area_, 5, -10, kVTSelectedObjects), 1);
  EXPECT_EQ(At(slots[0]).bounds.bottom, 35);
  EXPECT_EQ(At(slots[0]).bounds.right, 40);
  EXPECT_EQ(At(slots[1]).bounds.right, 50);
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

}  // namespace
