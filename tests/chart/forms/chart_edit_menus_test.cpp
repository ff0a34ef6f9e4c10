// The Edit and Links menus of a chart document: removing the subscribers of
// a link (inside a group the group shrinks to its other members; a link
// nobody subscribes to changes nothing), adding a selection to a link (each
// object once, in page order, and refused for a subscriber of that very
// link), publishing under a taken name, toggling references and values
// twice, clearing and selecting in an edited text, the undo item handing
// over to the undo step, and a field reference inserted as a new text or
// picture object or into the edited text, and a pasted picture taken by
// the selected series of a picture chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_globals.h"
#include "chart/chart_menu_choices.h"
#include "chart/document/chart_arrange.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_link_edits.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_objects.h"
#include "chart/engine/chart_layouts.h"
#include "chart/forms/chart_edit_menus.h"
#include "framework/core/host/entry_codes.h"
#include "platform/tbx/text_edit.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/ui/clipboard_store.h"
#include "chart/engine/chart_elements.h"
#include "chart/types/chart_picture.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

// What the stand-in choosers answer.
ChartHotLink gEditMenuChosen{};
bool gEditMenuChoose = true;
int gEditMenuUndoCalls = 0;

bool EditMenuChooseLink(ChartDocument*, int16_t, ChartHotLink* link) {
  if (!gEditMenuChoose) return false;
  *link = gEditMenuChosen;
  return true;
}
bool EditMenuPublishName(StringPtr name) {
  std::memcpy(name, gEditMenuChosen.name, size_t(gEditMenuChosen.name[0]) + 1);
  return gEditMenuChoose;
}
void EditMenuUndo(ChartDocument*) { ++gEditMenuUndoCalls; }
int16_t gEditMenuField = 1;
bool EditMenuChooseField(ChartDocument*, bool, int16_t* table, int16_t* field) {
  *table = 1;
  *field = gEditMenuField;
  return true;
}
// Field 1 is a real, field 3 a picture.
void EditMenuStack(EntryParamBlock* b) { b->long2 = 1 << 20; }
void EditMenuFieldInfo(EntryParamBlock* b) {
  b->error = 0;
  b->long1 = b->second == 3 ? 3 : 1;
  b->long4 = 0;
}

class EditMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
    SetDrawingArea(d_, ChartArea{400 * 1024, 0, -400 * 1024, 400 * 1024});
    ChartEditMenus().chooseSubscribedLink = EditMenuChooseLink;
    ChartEditMenus().choosePublishedLink = EditMenuChooseLink;
    ChartEditMenus().askPublishName = EditMenuPublishName;
    ChartEditMenus().undoLastAction = EditMenuUndo;
    ChartEditMenus().chooseFieldReference = EditMenuChooseField;
    host_.answers[EX_FIELD_PROPERTIES] = EditMenuFieldInfo;
    host_.answers[255] = EditMenuStack;
    gEditMenuChoose = true;
    gEditMenuUndoCalls = 0;
  }
  void TearDown() override { ResetChartEditMenus(); }
  Handle Rectangle(int32_t left) {
    Handle object = nullptr;
    EXPECT_EQ(NewRectangleObject(d_, ObjectRect{100 * 1024, left * 1024, 50 * 1024, (left + 40) * 1024}, 0, &object),
              0);
    EXPECT_EQ(AddObjectToChart(d_, object), 0);
    return object;
  }
  void Subscribe(Handle object, const std::string& name) {
    ObjectName n{};
    n.type = kLinkSourcePicture;
    PString(name, n.name);
    ASSERT_EQ(SetObjectName(object, &n), 0);
  }
  void Select(std::vector<Handle> objects) {
    SetListSelected(false, d_->objects);
    for (Handle o : objects) SetObjectSelected(true, o);
    RebuildSelection(d_);
  }
  void Choose(const std::string& name) {
    gEditMenuChosen = ChartHotLink{};
    gEditMenuChosen.id = int32_t(kLinkSourcePicture);
    PString(name, gEditMenuChosen.name);
  }
  std::vector<Handle> Members(Handle link) {
    std::vector<Handle> out;
    Handle list = SlotHandle(SlotIn(link, kLinkObjects));
    for (int16_t n = 1; n <= ListCount(list); ++n) out.push_back(ListEntry(list, n));
    return out;
  }

  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
};

TEST_F(EditMenuTest, RemovingSubscribersShrinksTheirGroup) {
  Handle a = Rectangle(0), b = Rectangle(100), c = Rectangle(200), e = Rectangle(300);
  Subscribe(b, "Sales");
  Subscribe(c, "Sales");
  Subscribe(e, "Other");
  const int32_t bId = ObjectId(b), cId = ObjectId(c);
  Select({a, b});
  GroupSelection(d_);
  ASSERT_EQ(ListCount(d_->objects), 3);
  Handle group = nullptr;
  for (int16_t n = 1; n <= ListCount(d_->objects); ++n)
    if (ObjectKind(ListEntry(d_->objects, n)) == kGroupKind) group = ListEntry(d_->objects, n);
  ASSERT_NE(group, nullptr);

  // Nobody subscribes to "None": nothing changes, nothing is marked.
  d_->modified = 0;
  Choose("None");
  ASSERT_EQ(ChartLinkMenu(d_, 10), 0);
  EXPECT_EQ(ListCount(d_->objects), 3);
  EXPECT_EQ(d_->modified, 0);

  Choose("Sales");
  ASSERT_EQ(ChartLinkMenu(d_, 10), 0);
  EXPECT_EQ(d_->modified, 1);
  ASSERT_EQ(ListCount(d_->objects), 2);  // the group and e
  EXPECT_NE(FindObjectById(false, ObjectId(e), d_->objects), nullptr);
  EXPECT_EQ(FindObjectById(true, cId, d_->objects), nullptr);
  EXPECT_EQ(FindObjectById(true, bId, d_->objects), nullptr);
  Handle members = SlotHandle(SlotIn(group, kGroupMemberList));
  ASSERT_EQ(ListCount(members), 1);
  EXPECT_EQ(ListEntry(members, 1), a);
  const ObjectRect g = GetStoredBounds(group), r = GetStoredBounds(a);
  EXPECT_EQ(g.left, r.left);
  EXPECT_EQ(g.right, r.right);
  EXPECT_EQ(d_->undo.kind, kChartUndoNone);
}

TEST_F(EditMenuTest, AddingToALinkKeepsEachObjectOnceInPageOrder) {
  Handle a = Rectangle(0), b = Rectangle(100), c = Rectangle(200), s = Rectangle(300);
  Select({b});
  Choose("Pub");
  ASSERT_EQ(ChartLinkMenu(d_, 9), 0);
  Handle link = FindNamedLink(d_, kLinkSourcePicture, gEditMenuChosen.name);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(Members(link), std::vector<Handle>({b}));

  Select({a, b});
  ASSERT_EQ(ChartLinkMenu(d_, 12), 0);
  EXPECT_EQ(Members(link), std::vector<Handle>({a, b}));
  Select({c, a});
  ASSERT_EQ(ChartLinkMenu(d_, 12), 0);
  EXPECT_EQ(Members(link), std::vector<Handle>({a, b, c}));

  // A subscriber of the link stays out of it.
  Subscribe(s, "Pub");
  Select({s});
  ASSERT_EQ(ChartLinkMenu(d_, 12), 0);
  EXPECT_EQ(Members(link), std::vector<Handle>({a, b, c}));
  // Publishing the name again makes no second link.
  Select({a});
  ASSERT_EQ(ChartLinkMenu(d_, 9), 0);
  EXPECT_EQ(NextLink(d_->links), nullptr);
  // Removing the link.
  ASSERT_EQ(ChartLinkMenu(d_, 11), 0);
  EXPECT_EQ(d_->links, nullptr);
  EXPECT_EQ(ListCount(d_->objects), 4);
}

TEST_F(EditMenuTest, ShowingValuesTwiceGivesTheReferencesBack) {
  ASSERT_EQ(ItemDisplayMode(d_), 0);
  ASSERT_EQ(ChartLinkMenu(d_, 6), 0);
  EXPECT_EQ(ItemDisplayMode(d_), 1);
  ASSERT_EQ(ChartLinkMenu(d_, 6), 0);
  EXPECT_EQ(ItemDisplayMode(d_), 0);
}

TEST_F(EditMenuTest, EditItemsOnAnEditedTextAndTheUndoItem) {
  Handle text = nullptr;
  const ObjectRect bounds{100 * 1024, 0, 50 * 1024, 200 * 1024};
  TextEditRecord* te = NewTextRecordForBounds(d_, bounds);
  ASSERT_NE(te, nullptr);
  TextEditInsert("abcdef", 6, te);
  ASSERT_EQ(NewTextObject(d_, te, bounds, &text), 0);
  ASSERT_EQ(AddObjectToChart(d_, text), 0);
  Select({text});
  BeginTextObjectEdit(d_, text);
  TextEditSelect(3, 3, te);
  // Clear with no characters selected deletes nothing.
  ASSERT_EQ(ChartEditMenu(d_, 6), 0);
  EXPECT_EQ(te->teLength, 6);
  ASSERT_EQ(ChartEditMenu(d_, 9), 0);
  EXPECT_EQ(te->selStart, 0);
  EXPECT_EQ(te->selEnd, 6);
  ASSERT_EQ(ChartEditMenu(d_, 6), 0);
  EXPECT_EQ(te->teLength, 0);
  // Item 1 hands over to the undo step; 2, 8 and 10 have no command.
  ASSERT_EQ(ChartEditMenu(d_, 1), 0);
  EXPECT_EQ(gEditMenuUndoCalls, 1);
  for (int16_t item : {2, 8, 10}) EXPECT_EQ(ChartEditMenu(d_, item), kChartNotAvailable) << item;
  // Through the menu choice of the document's Edit menu.
  EXPECT_TRUE(RunMenuChoice(d_, int32_t(uint32_t(uint16_t(d_->stripMenus[3])) << 16) | 1));
  EXPECT_EQ(gEditMenuUndoCalls, 2);
}

TEST_F(EditMenuTest, InsertReferenceMakesATextOrAPictureObject) {
  // A real field: a text showing it, selected, with the undo of new objects.
  gEditMenuField = 1;
  ASSERT_EQ(ChartLinkMenu(d_, 1), 0);
  ASSERT_EQ(ListCount(d_->objects), 1);
  Handle text = ListEntry(d_->objects, 1);
  EXPECT_EQ(ObjectKind(text), kTextKind);
  EXPECT_EQ(ListCount(SlotHandle(SlotIn(text, kTextReferences))), 1);
  EXPECT_EQ(ListCount(SelectionMembers(d_)), 1);
  EXPECT_EQ(d_->undo.kind, kChartUndoNewObjects);
  EXPECT_EQ(d_->lastActionKind, kActionCreated);
  // A picture field with no picture: an inch square bound to the field.
  gEditMenuField = 3;
  ASSERT_EQ(ChartLinkMenu(d_, 1), 0);
  ASSERT_EQ(ListCount(d_->objects), 2);
  Handle picture = ListEntry(d_->objects, 2);
  ASSERT_EQ(ObjectKind(picture), kPictureKind);
  const ObjectRect r = GetStoredBounds(picture);
  EXPECT_EQ(r.right - r.left, 73728);
  EXPECT_EQ(r.top - r.bottom, 73728);
  int16_t table = 0, field = 0;
  GetPictureField(&table, &field, picture);
  EXPECT_EQ(table, 1);
  EXPECT_EQ(field, 3);
  // Into an edited text a picture field is refused; a real one goes in.
  Select({text});
  BeginTextObjectEdit(d_, text);
  ASSERT_EQ(ChartLinkMenu(d_, 1), 0);
  EXPECT_EQ(ListCount(SlotHandle(SlotIn(text, kTextReferences))), 1);
  gEditMenuField = 1;
  ASSERT_EQ(ChartLinkMenu(d_, 1), 0);
  EXPECT_EQ(ListCount(SlotHandle(SlotIn(text, kTextReferences))), 2);
  EXPECT_EQ(ListCount(d_->objects), 2);
}

TEST_F(EditMenuTest, PasteGivesAPictureToTheSelectedSeriesOfAPictureChart) {
  TaggedValue categories{}, names{}, values{};
  NewArrayValue(&categories, kTagRealArray, 0);
  NewArrayValue(&names, kTagRealArray, 0);
  NewArrayValue(&values, kTagRealArray, 0);
  for (double v : {1.0, 2.0}) ValueArrayAppendNumber(&categories, v);
  ValueArrayAppendNumber(&names, 1);
  for (double v : {5.0, 7.0}) ValueArrayAppendNumber(&values, v);
  int32_t area = -1;
  int16_t type = 3, orientation = 2;
  const int32_t id = int32_t(package_.Command(27, {&area, &type, &orientation, &categories, &names, &values}, 0));
  ClearValue(&categories);
  ClearValue(&names);
  ClearValue(&values);
  ASSERT_GT(id, 0);
  Handle chart = FindObjectById(false, id, d_->objects);
  ASSERT_NE(chart, nullptr);
  Select({chart});
  // The scrap's picture: a frame of 10 x 10 and nothing drawn.
  Handle picture = AllocZeroedHandle(20);
  StoreBE16(*picture + 6, 10);
  StoreBE16(*picture + 8, 10);
  ClearClipboard();
  ASSERT_EQ(WriteClipboard(20, 0x50494354, *picture), 0);
  FreeHandle(picture);
  const int16_t objects = ListCount(d_->objects);
  SetChartPartSelection(d_, (1 << 16) | kElementSeries, chart);
  ASSERT_EQ(ChartEditMenu(d_, 5), 0);
  Handle record = SlotHandle(SlotIn(chart, kChartRecordSlot));
  Handle shown = SeriesPictureOf(record, 1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(HandleByteSize(shown), 20);
  EXPECT_EQ(ListCount(d_->objects), objects);  // nothing pasted besides
}

}  // namespace
