// Cut, copy, paste and duplicate between two chart documents of the
// started package: the private clipboard, the scrap's picture with the chart
// document inside it, its text, and pictures that only look like charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_clipboard.h"
#include "chart/forms/chart_edit_menus.h"
#include "chart/chart_cursor.h"
#include "chart/chart_document.h"
#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_text_references.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_layouts.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/trap_table.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/clipboard_store.h"
#include "tests/chart/fake_host.h"

namespace {

// Drives the chart's edit commands between two documents and checks what reaches the two
// clipboards, the receiving document's object list and its undo record. The fixture keeps one
// drawing world, document A, which is the package's default, and document B, which it makes
// itself; a command on A usually fills both the private clipboard and the scrap, and a paste into
// B reads them back. Several tests save the scrap's bytes and write them again to force the paste
// to work from the scrap alone. A selection still standing in B moves the next paste, so it is
// cleared where a position or a fresh start matters.
constexpr uint32_t kPict = 0x50494354u;
constexpr uint32_t kText = 0x54455854u;
// Document units in one pixel: 20 pixels are 20480 units. Pixel distances are multiplied by this
// before they meet page or object bounds.
constexpr int32_t kPixel = 1024;

// The handle starts empty and the read fills it. A count of zero or less, whether nothing of the
// type is there or the read failed, comes back as an empty vector, so callers cannot tell the two
// apart.
std::vector<uint8_t> ScrapBytes(uint32_t type) {
  Handle h = AllocHandle(0);
  int32_t offset = 0;
  const int32_t n = ReadClipboard(h, type, &offset);
  std::vector<uint8_t> out;
  if (n > 0) out.assign(*h, *h + n);
  FreeHandle(h);
  return out;
}

// Besides replacing the scrap, this makes the private clipboard stale: the next paste drops the
// private objects and works from these bytes. A failed assertion here ends only this helper, and
// the calling test goes on.
void PutScrap(uint32_t type, const std::vector<uint8_t>& bytes) {
  ClearClipboard();
  ASSERT_EQ(WriteClipboard(int32_t(bytes.size()), type, bytes.data()), 0);
}

class ChartClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    // An alert is answered by doing nothing, so a command that raises one still returns its error
    // to the test.
    host_.answers[EX_ALERT] = [](EntryParamBlock*) {};
    const Rect bounds{0, 0, 400, 600};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    gChart = package_.globals();
    a_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(a_, nullptr);
    ASSERT_EQ(NewOffscreenChartDocument(&bHandle_), 0);
    b_ = DocumentRecord(bHandle_);
    // Set again so that tests start in this world whatever port making B left current.
    SetCurrentWorld(world_, nullptr);
    ClearClipboard();
    ClearPrivateClipboard(a_);
  }
  void TearDown() override {
    ClearClipboard();
    ClearPrivateClipboard(a_);
    // B is the fixture's own to dispose. Its window is closed first because that call needs the
    // record b_, which was got from the handle disposed next.
    if (SelectChartDocument(bHandle_)) {
      CloseChartDocumentWindow(b_);
      DisposeChartDocument(bHandle_);
    }
    SetCurrentWorld(world_, nullptr);
    DisposeOffscreenWorld(world_);
  }

  // A rectangle w x h pixels whose top-left corner lies (x, y) pixels from
  // the page's, selected when asked.
  Handle AddRectangle(ChartDocument* d, int32_t x, int32_t y, int32_t w, int32_t h, bool select = true) {
    const ChartArea page = DrawingArea(d);
    // The order is top, left, bottom, right, and vertical values grow upwards, so going down the
    // page subtracts. For (20, 30, 40, 20) the top is page.top - 30720, the left page.left +
    // 20480, the bottom page.top - 51200 and the right page.left + 61440.
    const ObjectRect r{page.top - y * kPixel, page.left + x * kPixel, page.top - (y + h) * kPixel,
                       page.left + (x + w) * kPixel};
    Handle object = nullptr;
    EXPECT_EQ(NewRectangleObject(d, r, 0, &object), 0);
    EXPECT_EQ(AddObjectToChart(d, object), 0);
    if (select) {
      // The mark is set first and the selection list then rebuilt to include it. Objects selected
      // earlier stay selected, which is how two calls in a row give a selection of two.
      SetObjectSelected(true, object);
      RebuildSelection(d);
    }
    return object;
  }
  // The starting box is inside out, with the lowest possible top and the highest possible bottom,
  // so the first object's bounds replace it entirely. An empty list would return that box
  // unchanged, and subtracting its sides would overflow; callers pass lists that hold something.
  // Entries count from 1.
  static ObjectRect BoundsOf(ChartDocument* d, Handle list) {
    ObjectRect box{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
    for (int16_t n = 1; n <= ListCount(list); ++n) box = UnionBounds(box, GetObjectBounds(d, ListEntry(list, n)));
    return box;
  }
  // The centre of the document's area, in document units.
  static DocPoint AreaCentre(ChartDocument* d) {
    // The area is in pixels and halves are cut to whole ones, so edges 0 and 401 give 200; the
    // conversion to document units comes after.
    const Point p{int16_t((d->areaRect.top + d->areaRect.bottom) / 2),
                  int16_t((d->areaRect.left + d->areaRect.right) / 2)};
    DocPoint out{};
    PixelPointToDoc(d, PackPoint(p), &out);
    return out;
  }
  // A text object of the characters (and a field reference after them),
  // selected and being edited.
  TextEditRecord* EditedText(ChartDocument* d, const char* characters, bool withReference) {
    const ChartArea page = DrawingArea(d);
    const ObjectRect r{page.top - 20 * kPixel, page.left + 20 * kPixel, page.top - 60 * kPixel,
                       page.left + 220 * kPixel};
    // The characters go into the record before the object is made from it. The object keeps
    // working on this same record, so the returned pointer shows later edits, cuts and pastes.
    TextEditRecord* te = NewTextRecordForBounds(d, r);
    TextEditInsert(characters, int32_t(std::strlen(characters)), te);
    Handle text = nullptr;
    EXPECT_EQ(NewTextObject(d, te, r, &text), 0);
    EXPECT_EQ(AddObjectToChart(d, text), 0);
    if (withReference) {
      // The reference needs the finished object to attach to, so it comes after the object is
      // added. Start and end are both the text's length: nothing is replaced and the reference
      // lands behind the last character.
      Handle reference = nullptr;
      EXPECT_EQ(NewTextReference(2, 5, 0, 0, &reference), 0);
      InsertReference(d, false, te->teLength, te->teLength, reference, text);
    }
    SetObjectSelected(true, text);
    RebuildSelection(d);
    BeginTextObjectEdit(d, text);
    return te;
  }
  // Two rectangles of A, selected, copied.
  void CopyTwo() {
    // The pair spans 20 to 110 pixels across and 30 to 90 down, a box of 90 by 60, with sizes that
    // differ so a swapped width and height would show.
    AddRectangle(a_, 20, 30, 40, 20);
    AddRectangle(a_, 80, 60, 30, 30);
    ASSERT_EQ(CopyObjects(a_), 0);
  }

  // Declared before the package, which takes its address: members are built in this order and
  // destroyed in reverse, so the host outlives the package.
  FakeHost host_;
  ChartPackage package_{&host_};
  GrafPtr world_ = nullptr;
  // Belongs to the package as its default document, so TearDown empties its clipboard but does not
  // dispose it, unlike B.
  ChartDocument* a_ = nullptr;
  ChartDocument* b_ = nullptr;
  Handle bHandle_ = nullptr;
};

TEST_F(ChartClipboard, CopiedObjectsComeBackCentredOnThePastePointFromEitherClipboard) {
  CopyTwo();
  const ObjectRect copied = BoundsOf(a_, GetSelectionList(a_));
  const std::vector<uint8_t> picture = ScrapBytes(kPict);
  ASSERT_GT(picture.size(), 64u);
  // The private clipboard, then the scrap's picture alone (as another
  // program or a method's clipboard command leaves it).
  for (bool privateOne : {true, false}) {
    SCOPED_TRACE(privateOne);
    if (!privateOne) PutScrap(kPict, picture);
    // Without this the second round would find its own earlier paste selected and land a grid step
    // away from the centre.
    ClearSelection(b_);
    // The list is not emptied between rounds, so the count is relative: 0 becomes 2, then 2
    // becomes 4.
    const int16_t before = ListCount(b_->objects);
    // With no click remembered, the paste point falls back to the centre of the area, which the
    // checks below compare against.
    b_->lastMouseDownX = kChartNoClick;
    ASSERT_EQ(PasteObjects(b_), 0);
    // The private objects survive a paste that uses them and are dropped once the scrap has been
    // replaced from elsewhere.
    EXPECT_EQ(gChart->clipObjects != nullptr, privateOne);
    ASSERT_EQ(ListCount(b_->objects), before + 2);
    Handle pasted = GetSelectionList(b_);
    ASSERT_EQ(ListCount(pasted), 2);
    for (int16_t n = 1; n <= 2; ++n) EXPECT_EQ(ObjectKind(ListEntry(pasted, n)), kRectangleKind);
    const ObjectRect got = BoundsOf(b_, pasted);
    EXPECT_EQ(got.right - got.left, copied.right - copied.left);
    EXPECT_EQ(got.top - got.bottom, copied.top - copied.bottom);
    const DocPoint centre = AreaCentre(b_);
    // One unit of slack allows for the halving of odd sums; it is far less than a pixel.
    EXPECT_NEAR((got.left + got.right) / 2, centre.x, 1);
    EXPECT_NEAR((got.top + got.bottom) / 2, centre.y, 1);
    EXPECT_EQ(b_->lastActionKind, kChartCommandPasted);
    EXPECT_EQ(b_->undo.kind, kChartUndoNewObjects);
    EXPECT_TRUE(b_->modified);
  }
}

TEST_F(ChartClipboard, ASecondPasteOverItsOwnSelectionMovesOneGridStepRightAndDown) {
  CopyTwo();
  // A step of 7 pixels is 7168 units. The first paste leaves its objects selected and the
  // selection is not cleared, which is what makes the second paste shift: left grows by 7168 and
  // top falls by 7168.
  b_->view.gridStep = 7 * kPixel;
  ASSERT_EQ(PasteObjects(b_), 0);
  const ObjectRect first = BoundsOf(b_, GetSelectionList(b_));
  ASSERT_EQ(PasteObjects(b_), 0);
  const ObjectRect second = BoundsOf(b_, GetSelectionList(b_));
  EXPECT_EQ(second.left - first.left, 7 * kPixel);
  EXPECT_EQ(second.top - first.top, -7 * kPixel);
  EXPECT_EQ(ListCount(b_->objects), 4);
}

TEST_F(ChartClipboard, AnOptionCopyPastesAsOnePictureObject) {
  AddRectangle(a_, 20, 30, 40, 20);
  AddRectangle(a_, 80, 60, 30, 30);
  InputScript input;
  // Modifiers are read from a polled state, so a poll must follow the key going down and again its
  // release. The copy's result is held in a variable and asserted only after the release, so a
  // failure cannot leave the key down for later tests.
  input.KeyDown(win::VK_MENU);
  (void)PollModifiers();
  const int16_t copied = CopyObjects(a_);
  input.KeyUp(win::VK_MENU);
  (void)PollModifiers();
  ASSERT_EQ(copied, 0);
  Handle scrap = nullptr;
  ASSERT_EQ(ReadScrap(kPict, &scrap), 0);
  EmbeddedChartHeader header{};
  bool swap = false;
  // -1 means that no chart was found inside the picture, so a paste has nothing to unpack.
  EXPECT_EQ(FindEmbeddedChartHeader(scrap, &header, &swap), -1);
  FreeHandle(scrap);
  // Writing the same bytes back retires the private clipboard, so the paste below has to use the
  // picture.
  PutScrap(kPict, ScrapBytes(kPict));
  ASSERT_EQ(PasteObjects(b_), 0);
  ASSERT_EQ(ListCount(b_->objects), 1);
  EXPECT_EQ(ObjectKind(ListEntry(b_->objects, 1)), kPictureKind);
}

TEST_F(ChartClipboard, CopyingNothingAnswers0AndLeavesBothClipboards) {
  CopyTwo();
  const std::vector<uint8_t> picture = ScrapBytes(kPict);
  // The handle itself is kept, not just its contents: replacing the private objects with equal
  // ones would also fail the check. The change count likewise catches a rewrite of the scrap with
  // the same bytes.
  const Handle objects = gChart->clipObjects;
  const int16_t count = ClipboardChangeCount();
  ClearSelection(a_);
  EXPECT_EQ(CopyObjects(a_), 0);
  EXPECT_EQ(CutObjects(a_), 0);
  EXPECT_EQ(ScrapBytes(kPict), picture);
  EXPECT_EQ(gChart->clipObjects, objects);
  EXPECT_EQ(ClipboardChangeCount(), count);
  EXPECT_EQ(ListCount(a_->objects), 2);
}

TEST_F(ChartClipboard, CutTakesTheSelectionOutAndPasteBringsItBack) {
  // Left unselected, so the cut must take the second rectangle and leave this one: 2 objects, then
  // 1, then 2 after the paste.
  AddRectangle(a_, 20, 30, 40, 20, false);
  AddRectangle(a_, 80, 60, 30, 30);
  ASSERT_EQ(CutObjects(a_), 0);
  EXPECT_EQ(ListCount(a_->objects), 1);
  EXPECT_EQ(a_->undo.kind, kChartUndoCut);
  EXPECT_EQ(a_->lastActionKind, kChartCommandCut);
  EXPECT_FALSE(ScrapBytes(kPict).empty());
  ASSERT_EQ(PasteObjects(a_), 0);
  EXPECT_EQ(ListCount(a_->objects), 2);
}

TEST_F(ChartClipboard, DuplicatesMoveTenPixelsOrLieOnTheOriginalAtThePageEdge) {
  const ChartArea page = DrawingArea(a_);
  const int32_t pageWidth = (page.right - page.left) / kPixel;
  struct Case {
    const char* name;
    int32_t x;           // pixels from the page's left
    int32_t beeps;
    int32_t dx;          // pixels the duplicate lies right of the original
  };
  // In the edge case only 4 pixels of the rectangle lie on the page. A move of 10 would put its
  // left side 6 pixels beyond the edge, so the duplicate stays on the original and one beep tells
  // the user.
  for (const Case& c : {Case{"inside", 20, 0, 10}, Case{"at the right edge", pageWidth - 4, 1, 0}}) {
    SCOPED_TRACE(c.name);
    ClearSelection(a_);
    // Forgets the previous duplicate, so the second case starts from the default offset and not
    // from a remembered one.
    a_->duplicated = 0;
    Handle original = AddRectangle(a_, c.x, 40, 30, 30);
    const ObjectRect from = GetObjectBounds(a_, original);
    const int32_t beeps = BeepCount();
    ASSERT_EQ(DuplicateObjects(a_), 0);
    EXPECT_EQ(BeepCount() - beeps, c.beeps);
    Handle copy = GetSingleSelectedObject(a_, false);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    const ObjectRect to = GetObjectBounds(a_, copy);
    EXPECT_EQ(to.left - from.left, c.dx * kPixel);
    // Negative because a duplicate goes down as far as it goes right, and down lowers the top.
    EXPECT_EQ(to.top - from.top, -c.dx * kPixel);
    EXPECT_EQ(a_->undo.kind, kChartUndoNewObjects);
  }
}

TEST_F(ChartClipboard, ARepeatedDuplicateKeepsTheOffsetTheLastOneMoved) {
  AddRectangle(a_, 20, 40, 30, 30);
  ASSERT_EQ(DuplicateObjects(a_), 0);
  Handle first = GetSingleSelectedObject(a_, false);
  // The user drags the duplicate 30 pixels right: the next one follows.
  MoveObject(a_, 20 * kPixel, -10 * kPixel, first);
  // The first duplicate lay 10 right and 10 down; moving it 20 and 10 more makes 30 and 20 from
  // its source. The test stores these totals itself, as a drag would, and the next duplicate must
  // repeat them: lefts at 20, 50 and 80 pixels.
  a_->duplicateDx = 30 * kPixel;
  a_->duplicateDy = -20 * kPixel;
  const ObjectRect from = GetObjectBounds(a_, first);
  ASSERT_EQ(DuplicateObjects(a_), 0);
  const ObjectRect to = GetObjectBounds(a_, GetSingleSelectedObject(a_, false));
  EXPECT_EQ(to.left - from.left, 30 * kPixel);
  EXPECT_EQ(to.top - from.top, -20 * kPixel);
  EXPECT_EQ(ListCount(a_->objects), 3);
}

TEST_F(ChartClipboard, ADamagedChartInsideAPicturePastesAsThePicture) {
  CopyTwo();
  const std::vector<uint8_t> good = ScrapBytes(kPict);
  Handle h = AllocHandle(int32_t(good.size()));
  std::memcpy(*h, good.data(), good.size());
  EmbeddedChartHeader header{};
  bool swap = false;
  // Gives the offset of the chart's header in the intact picture; the damages below are placed
  // relative to it.
  const int32_t at = FindEmbeddedChartHeader(h, &header, &swap);
  FreeHandle(h);
  ASSERT_GT(at, 0);
  struct Damage {
    const char* name;
    // A plain function pointer accepts only lambdas that capture nothing, so the offset and the
    // header are passed as arguments.
    void (*apply)(std::vector<uint8_t>& bytes, int32_t at, const EmbeddedChartHeader& header);
  };
  const Damage damages[] = {
      {"objects past the end",
       [](std::vector<uint8_t>& b, int32_t at, const EmbeddedChartHeader& hd) {
         EmbeddedChartHeader bad = hd;
         // Four times the chart's whole length, so the objects would reach past the data whatever
         // its size.
         bad.objectsLength = hd.total * 4;
         StoreEmbeddedChartHeader(bad, b.data() + at);
       }},
      {"negative length",
       [](std::vector<uint8_t>& b, int32_t at, const EmbeddedChartHeader& hd) {
         EmbeddedChartHeader bad = hd;
         bad.objectsLength = -8;
         StoreEmbeddedChartHeader(bad, b.data() + at);
       }},
      {"objects part overwritten",
       [](std::vector<uint8_t>& b, int32_t at, const EmbeddedChartHeader& hd) {
         // The header stays valid here, so the damage can be noticed only when the objects
         // themselves are read.
         for (int32_t k = 0; k < hd.objectsLength; ++k) b[size_t(at + hd.objectsOffset + k)] = 0xFF;
       }},
      {"cut short",
       [](std::vector<uint8_t>& b, int32_t at, const EmbeddedChartHeader& hd) {
         // The header still promises the full objects part, but the data stops halfway through it.
         b.resize(size_t(at + hd.objectsOffset + hd.objectsLength / 2));
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<uint8_t> bytes = good;
    damage.apply(bytes, at, header);
    PutScrap(kPict, bytes);
    // The selection is emptied before the objects it may name are disposed. The fresh list then
    // lets the count of exactly 1 show that no half-read rectangles were added beside the picture.
    ClearSelection(b_);
    DisposeChartObjectList(b_, &b_->objects);
    ASSERT_EQ(NewChartObjectList(0, &b_->objects), 0);
    // Damage is not reported as an error: the paste succeeds with the picture in place of the
    // chart.
    ASSERT_EQ(PasteObjects(b_), 0);
    ASSERT_EQ(ListCount(b_->objects), 1);
    Handle object = ListEntry(b_->objects, 1);
    EXPECT_EQ(ObjectKind(object), kPictureKind);
  }
}

TEST_F(ChartClipboard, CopiedTextPastesAsATextObjectFromEitherClipboard) {
  const ChartArea page = DrawingArea(a_);
  const ObjectRect r{page.top - 20 * kPixel, page.left + 20 * kPixel, page.top - 60 * kPixel,
                     page.left + 220 * kPixel};
  TextEditRecord* te = NewTextRecordForBounds(a_, r);
  ASSERT_NE(te, nullptr);
  TextEditInsert("quarterly sales", 15, te);
  Handle text = nullptr;
  ASSERT_EQ(NewTextObject(a_, te, r, &text), 0);
  ASSERT_EQ(AddObjectToChart(a_, text), 0);
  SetObjectSelected(true, text);
  RebuildSelection(a_);
  BeginTextObjectEdit(a_, text);
  ASSERT_EQ(a_->editingText, text);
  // "quarterly " is 10 characters with its space, so 10 to 15 selects "sales". In the Edit menu,
  // item 4 copies, 3 cuts and 5 pastes.
  TextEditSelect(10, 15, te);
  ASSERT_EQ(ChartEditMenu(a_, 4), 0);
  EXPECT_EQ(ScrapBytes(kText), std::vector<uint8_t>({'s', 'a', 'l', 'e', 's'}));
  ASSERT_NE(gChart->clipText, nullptr);
  // Cut takes the words out of the text; paste at the end brings them back
  // from the private text.
  auto edited = [&] { return std::string(*TextEditTextHandle(te), size_t(te->teLength)); };
  TextEditSelect(0, 10, te);
  ASSERT_EQ(ChartEditMenu(a_, 3), 0);
  EXPECT_EQ(edited(), "sales");
  const std::vector<uint8_t> cut = ScrapBytes(kText);
  EXPECT_EQ(std::string(cut.begin(), cut.end()), "quarterly ");
  // An empty selection behind the 5 characters left, so the paste inserts and replaces nothing.
  TextEditSelect(5, 5, te);
  ASSERT_EQ(ChartEditMenu(a_, 5), 0);
  EXPECT_EQ(edited(), "salesquarterly ");
  EXPECT_EQ(a_->undo.kind, kChartUndoText);
  // Copies "sales" once more, because the cut had left "quarterly " on both clipboards. The
  // scrap's bytes are saved now for the round that works without the private text.
  TextEditSelect(0, 5, te);
  ASSERT_EQ(ChartEditMenu(a_, 4), 0);
  const std::vector<uint8_t> scrap = ScrapBytes(kText);
  EndTextObjectEdit(a_, text);
  // The private text first, then the scrap's text alone.
  for (bool privateOne : {true, false}) {
    SCOPED_TRACE(privateOne);
    if (!privateOne) PutScrap(kText, scrap);
    ClearSelection(b_);
    DisposeChartObjectList(b_, &b_->objects);
    ASSERT_EQ(NewChartObjectList(0, &b_->objects), 0);
    ASSERT_EQ(PasteObjects(b_), 0);
    ASSERT_EQ(ListCount(b_->objects), 1);
    Handle pasted = ListEntry(b_->objects, 1);
    ASSERT_EQ(ObjectKind(pasted), kTextKind);
    TextEditRecord* got = ObjectTextEdit(pasted);
    ASSERT_NE(got, nullptr);
    Handle chars = TextEditTextHandle(got);
    EXPECT_EQ(std::string(*chars, size_t(got->teLength)), "sales");
  }
}

TEST_F(ChartClipboard, AScrapTextLongerThanATextObjectHoldsIsRefusedWhole) {
  // The text is not shortened to fit: no object is made, and the scrap keeps its 40000 bytes.
  PutScrap(kText, std::vector<uint8_t>(40000, 'x'));
  EXPECT_EQ(PasteObjects(b_), kTextNotCopied);
  EXPECT_EQ(ListCount(b_->objects), 0);
  EXPECT_EQ(ScrapBytes(kText).size(), 40000u);
}

TEST_F(ChartClipboard, TrimmedPictureCopiesLoseTheirTrailer) {
  // A picture must be longer than 16 bytes to be copied, and the copy drops the last 6: 16 is
  // refused, 17 gives 11 and 40 gives 34.
  for (int32_t size : {16, 17, 40}) {
    SCOPED_TRACE(size);
    Handle picture = NewChartHandle(size);
    ASSERT_NE(picture, nullptr);
    for (int32_t k = 0; k < size; ++k) (*picture)[k] = char(k);
    // Starts as a junk value that is not null, so the null check proves that a refusal clears the
    // output.
    Handle copy = reinterpret_cast<Handle>(1);
    const int16_t e = TrimmedPictureCopy(a_, picture, &copy);
    if (size <= 16) {
      EXPECT_EQ(e, kChartNoPicture);
      EXPECT_EQ(copy, nullptr);
    } else {
      ASSERT_EQ(e, 0);
      ASSERT_EQ(HandleByteSize(copy), size - 6);
      EXPECT_EQ(std::memcmp(*copy, *picture, size_t(size - 6)), 0);
      DisposeChartHandle(copy);
    }
    DisposeChartHandle(picture);
  }
}

}  // namespace

namespace {

// The cursors set, in order: W the busy cursor, A the arrow, ? any other.
std::string gClipCursors;

// Compares the 16 rows of the image and leaves the mask out. The resource stores its rows
// big-endian while the cursor holds native numbers, hence the conversion. The cursor must not be
// null; the caller sorts out the arrow first.
bool ClipIsBusyCursor(const Cursor* cursor) {
  Handle busy = LoadCursorResource(kChartBusyCursor);
  if (busy == nullptr) return false;
  for (int32_t row = 0; row < 16; ++row)
    if (cursor->data[row] != LoadBE16(reinterpret_cast<const uint8_t*>(*busy) + 2 * row)) return false;
  return true;
}

// Put in place of the cursor trap. It notes the call and passes it on, so the cursor is still set;
// a trap routine carries no state, hence the global string.
void ClipRecordCursor(const Cursor* cursor) {
  gClipCursors += cursor == nullptr ? 'A' : ClipIsBusyCursor(cursor) ? 'W' : '?';
  LayerSetCursor(cursor);
}

// Field 5 of table 2 holds "12".
void ClipAnswerField(EntryParamBlock* b) {
  b->long1 = 0;  // alpha
  // A length byte and then the characters, with no terminator.
  b->text2[0] = 2;
  std::memcpy(b->text2 + 1, "12", 2);
}

}  // namespace

TEST_F(ChartClipboard, PasteAndDuplicateShowTheBusyCursorUntilTheyEnd) {
  // Kept so that the trap can be given back at the end; the replacement would otherwise outlive
  // this test.
  const TrapRoutine layer = GetTrapRoutine(trap::kSetCursor, TrapKind::kToolboxTrap);
  SetTrapRoutine(trap::kSetCursor, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(ClipRecordCursor));
  CopyTwo();
  struct Case {
    const char* what;
    int16_t (*command)(ChartDocument*);
  };
  // The order matters: the duplicate works on the objects that the paste left selected in B. "WA"
  // means one busy cursor and one arrow, with no further changes between them.
  for (const Case& c : {Case{"paste", PasteObjects}, Case{"duplicate", DuplicateObjects}}) {
    SCOPED_TRACE(c.what);
    gClipCursors.clear();
    ASSERT_EQ(c.command(b_), 0);
    EXPECT_EQ(gClipCursors, "WA");
    EXPECT_EQ(gChart->busyCursorDepth, 0);
  }
  // A paste that fails ends the busy cursor all the same.
  ClearPrivateClipboard(a_);
  ClearClipboard();
  gClipCursors.clear();
  EXPECT_NE(PasteObjects(b_), 0);
  EXPECT_EQ(gClipCursors, "WA");
  EXPECT_EQ(gChart->busyCursorDepth, 0);
  SetTrapRoutine(trap::kSetCursor, TrapKind::kToolboxTrap, layer);
}

TEST_F(ChartClipboard, PastedReferencesShowWhatTheReceivingTextShows) {
  host_.answers[EX_FIELD_GET] = ClipAnswerField;
  // A shows references by name, B by value; each text holds one.
  auto chars = [](TextEditRecord* te) { return std::string(*TextEditTextHandle(te), size_t(te->teLength)); };
  ItemDisplayMode(a_) = 0;
  ItemDisplayMode(b_) = 1;
  TextEditRecord* from = EditedText(a_, "ab", true);
  const std::string named = chars(from);
  // Longer than "ab" means that the reference is shown as text of its own, here its name.
  ASSERT_GT(named.size(), 2u);
  TextEditSelect(0, from->teLength, from);
  ASSERT_EQ(ChartEditMenu(a_, 4), 0);
  EndTextObjectEdit(a_, a_->editingText);
  TextEditRecord* into = EditedText(b_, "x", true);
  ASSERT_EQ(chars(into), "x12");
  TextEditSelect(into->teLength, into->teLength, into);
  ASSERT_EQ(ChartEditMenu(b_, 5), 0);
  // The pasted reference is worked out again in B: "x12" gains "ab" and then the value "12", not
  // the name shown in A. The list of two shows that it arrived as a live reference and not as
  // plain characters.
  EXPECT_EQ(chars(into), "x12ab12");
  ASSERT_EQ(ListCount(SlotHandle(SlotIn(b_->editingText, kTextReferences))), 2);
  EndTextObjectEdit(b_, b_->editingText);
}

TEST_F(ChartClipboard, TextPastedIntoTheEditedTextIsDrawnAtOnce) {
  TextEditRecord* from = EditedText(a_, "Hello", false);
  TextEditSelect(0, from->teLength, from);
  ASSERT_EQ(ChartEditMenu(a_, 4), 0);
  EndTextObjectEdit(a_, a_->editingText);
  TextEditRecord* into = EditedText(b_, "", false);
  const Rect whole{0, 0, 400, 600};
  SetCurrentWorld(world_, nullptr);
  // Wiped to white after editing has begun, so ink found below was drawn by the paste itself;
  // nothing asks for a redraw in between.
  EraseRectArea(&whole);
  ASSERT_EQ(ChartEditMenu(b_, 5), 0);
  const Rect view = into->viewRect;
  const gfx::Surface* s = PortSurface(world_);
  int32_t inked = 0;
  // The text's view may reach outside the world, so the scan is held to its 400 rows and 600
  // columns.
  for (int32_t v = std::max<int32_t>(view.top, 0); v < std::min<int32_t>(view.bottom, 400); ++v)
    for (int32_t h = std::max<int32_t>(view.left, 0); h < std::min<int32_t>(view.right, 600); ++h)
      inked += (s->PixelAt(h, v) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(inked, 10);
  EndTextObjectEdit(b_, b_->editingText);
}
