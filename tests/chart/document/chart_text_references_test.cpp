// Text references of chart text objects, the dynamic objects' refresh and
// freezing, and the document's hot links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_text_references.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_creation.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/tbx/text_edit.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

// Field 5 of table 2 holds `gRefValue`.
std::string gRefValue;

// The answer is a counted string, a length byte and then the characters: "12" goes back as 2, '1',
// '2'. An empty value gives just the length 0, and a value must stay within 255 characters to fit
// the byte.
void RefAnswerField(EntryParamBlock* b) {
  b->long1 = 0;  // alpha
  b->text2[0] = uint8_t(gRefValue.size());
  std::memcpy(b->text2 + 1, gRefValue.data(), gRefValue.size());
}

// Tokens: the text's bytes behind a "TK" mark, in a handle the caller takes.
void RefAnswerTokens(EntryParamBlock* b) {
  auto text = static_cast<Handle>(b->handle);
  const int32_t size = HandleByteSize(text);
  // Two bytes more than the text, for the mark: "6*7" becomes the five bytes "TK6*7". The mark
  // lets a test tell tokens from plain source text.
  Handle tokens = AllocHandle(size + 2);
  std::memcpy(*tokens, "TK", 2);
  std::memcpy(*tokens + 2, *text, size_t(size));
  // The handle travels in an integer field, so the receiver has to cast it back.
  b->long1 = reinterpret_cast<intptr_t>(tokens);
}

// Gives each test a document with one empty text object on a fake host. The host answers field
// reads with gRefValue and tokenizing with marked text. The helpers work on that text object, and
// the tests change the display mode or the host's answers and then compare the text shown.
class ChartReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 200, 200};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    host_.answers[EX_FIELD_GET] = RefAnswerField;
    host_.answers[EX_FORMULA_TOKENIZE] = RefAnswerTokens;
    package_ = new ChartPackage(&host_);
    // Zeroed memory stands in for a constructor: pointers such as objects, links and editingText
    // start as null. It pairs with std::free in TearDown, not with delete.
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    ResetChartTransform(d_);
    SetChartZoom(d_, 0x10000);
    // Document units are 1024 to the pixel and grow upward, unlike pixel rows. The object below
    // therefore has its top at 190 * 1024 and its bottom at 10 * 1024, while its pixel frame runs
    // from 10 down to 190.
    SetDocOrigin(d_, 0, 200 * 1024);
    SetPixelOrigin(d_, 0, 0);
    ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
    const Rect frame{10, 10, 190, 190};
    ASSERT_EQ(NewTextObject(d_, NewStyledText(&frame, &frame), ObjectRect{190 * 1024, 10 * 1024, 10 * 1024, 190 * 1024},
                            &text_),
              0);
    ASSERT_EQ(AppendToChartObjectList(text_, d_->objects), 0);
    te_ = ObjectTextEdit(text_);
    // The value is a global and would otherwise carry over from the test before.
    gRefValue.clear();
  }
  // The order matters: the contents go while the document, the package and the world still exist,
  // the document is freed after the last call that takes it, and the world goes last.
  void TearDown() override {
    ResetChartLinks();
    DisposeChartContents(d_);
    ForgetChartDrawingState(d_);
    std::free(d_);
    delete package_;
    DisposeOffscreenWorld(world_);
  }
  std::string Text() {
    Handle h = TextEditTextHandle(te_);
    // The text has no terminating zero, so the length comes from the record.
    return h == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(*h), size_t(te_->teLength));
  }
  void Type(const std::string& s) {
    for (char c : s) TypeKey(d_, int16_t(c), text_);
  }
  void Select(int16_t start, int16_t end) {
    TextCallScope scope(te_, false, true);
    TextEditSelect(start, end, te_);
  }
  Handle Refs() { return SlotHandle(SlotIn(text_, kTextReferences)); }
  // Takes over the handle: the characters are copied and the handle disposed. Pass it a freshly
  // returned text, not an entry of Refs(), which still belongs to the text object.
  static std::string Chars(Handle h) {
    std::string s(*h, size_t(HandleByteSize(h)));
    DisposeChartHandle(h);
    return s;
  }
  static std::string Delimited(const std::string& name) {
    // The delimiters are read from the chart globals at each call, so the expected texts follow
    // whatever characters are set there.
    return std::string(1, char(gChart->nameCharacters[2])) + name + char(gChart->nameCharacters[3]);
  }
  // "ab", then a reference made from the selected text, then "c".
  void TypeReference(const std::string& source) {
    // Worked out before typing, because teLength grows with each key. In an empty text it is 2,
    // the place after "ab", so the source "6*7" is then selected from 2 to 5.
    const int16_t at = int16_t(te_->teLength + 2);
    Select(te_->teLength, te_->teLength);
    Type("ab" + source + "c");
    // MakeReferenceFromSelection takes the document and no text, so the text being edited has to
    // be set around the call. It is cleared again so that later refreshes run with no text in
    // editing.
    d_->editingText = text_;
    Select(at, int16_t(at + source.size()));
    EXPECT_EQ(MakeReferenceFromSelection(d_), 0);
    d_->editingText = nullptr;
  }

  // "ab", the reference to [Items]Price (table 2, field 5), then "c".
  void TypeFieldReference() {
    const int16_t at = int16_t(te_->teLength + 2);
    Select(te_->teLength, te_->teLength);
    Type("abc");
    Handle reference = nullptr;
    ASSERT_EQ(NewTextReference(2, 5, 0, 0, &reference), 0);
    // Start and end are equal, so nothing is replaced: the reference goes in between "ab" and "c".
    // It then belongs to the text and is not disposed here.
    InsertReference(d_, false, at, at, reference, text_);
  }

  FakeHost host_;
  // The package keeps working with host_, so it is deleted in TearDown, before the members are
  // destroyed.
  ChartPackage* package_ = nullptr;
  GrafPtr world_ = nullptr;
  ChartDocument* d_ = nullptr;
  // An entry of the document's object list, with te_ the edit record inside it. The fixture
  // disposes neither by itself; both go with the document's contents.
  Handle text_ = nullptr;
  TextEditRecord* te_ = nullptr;
};

}  // namespace

TEST_F(ChartReferences, SelectedTextBecomesAVariableOrAnExpression) {
  struct Case {
    const char* text;
    int16_t version;
    int16_t table, field;
    std::string stored;
  };
  const std::vector<Case> cases{
      {"vTotal*2", 1798, kReferenceOtherTable, kReferenceExpression, "TKvTotal*2"},
      {"vTotal", 1103, kReferenceOtherTable, kReferenceVariable, "vTotal"},
      // Without a structure naming it, a field designation is no field.
      {"[Items]Price", 1103, kReferenceOtherTable, kReferenceVariable, "[Items]Price"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The version has to be set before the reference is made, as it takes part in the choice: with
    // 1798 the source is stored as tokens, with 1103 as the name itself.
    gChart->hostVersion = c.version;
    uint8_t text[256];
    text[0] = uint8_t(std::strlen(c.text));
    std::memcpy(text + 1, c.text, text[0]);
    Handle reference = nullptr;
    ASSERT_EQ(NewReferenceFromText(text, &reference), 0);
    EXPECT_EQ(ReferenceTable(reference), c.table);
    EXPECT_EQ(ReferenceField(reference), c.field);
    // The stored text has no terminator: its length is a 16-bit field, and the handle ends with
    // the last character. "TKvTotal*2" gives length 10 and a handle of kRunTexts + 10 bytes.
    const int32_t length = S16(Bytes(reference), kRunNameLength);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Bytes(reference)) + kRunTexts, size_t(length)), c.stored);
    EXPECT_EQ(HandleByteSize(reference), kRunTexts + length);
    DisposeChartHandle(reference);
  }
}

TEST_F(ChartReferences, ASelectionTouchingAReferenceOrTooLongMakesNone) {
  TypeFieldReference();
  ASSERT_EQ(ListCount(Refs()), 1);
  const std::string shown = Text();
  d_->editingText = text_;
  Select(1, 4);  // into the reference
  // The result is 0 even when no reference is made, so the list count and the text are what tell
  // the two outcomes apart.
  EXPECT_EQ(MakeReferenceFromSelection(d_), 0);
  EXPECT_EQ(ListCount(Refs()), 1);
  EXPECT_EQ(Text(), shown);
  const std::string longText(254, 'x');
  SetTextContent(longText.data(), int32_t(longText.size()), te_);
  // SetTextContent was called on the edit record directly, so the reference list still describes
  // the old text. Taking the list empties the slot, and a null Refs() at the end then proves that
  // no new reference was made.
  Handle gone = TakeSlotHandle(SlotIn(text_, kTextReferences));
  DisposeHandleList(&gone);
  Select(0, 254);
  EXPECT_EQ(MakeReferenceFromSelection(d_), 0);
  EXPECT_EQ(Refs(), nullptr);
  d_->editingText = nullptr;
}

TEST_F(ChartReferences, NamesAndValuesModes) {
  TypeFieldReference();
  // Names mode: the field's designation between the reference delimiters.
  Handle reference = ListEntry(Refs(), 1);
  uint8_t designation[256];
  // The expected name comes from the chart code itself rather than a literal, since the test host
  // supplies no table or field names to write down here.
  ChartFieldReferenceText(2, 5, designation);
  const std::string name = Delimited(std::string(reinterpret_cast<char*>(designation + 1), designation[0]));
  EXPECT_EQ(Text(), "ab" + name + "c");

  // Values mode: the value; an empty field shows one space.
  ItemDisplayMode(d_) = 1;
  gRefValue = "12";
  // A new value or mode doesn't reach the text by itself; the refresh asks the host and replaces
  // the characters of the reference, here the delimited name by "12".
  RefreshTextReferences(text_, false, d_);
  EXPECT_EQ(Text(), "ab12c");
  gRefValue = "";
  RefreshTextReferences(text_, false, d_);
  EXPECT_EQ(Text(), "ab c");
  // The space counts as the reference's text, so its run is one character long and the reference
  // keeps a place between "ab" and "c".
  EXPECT_EQ(S16(Bytes(reference), kRunLength), 1);
  // A failing host gives one space too.
  host_.answers.erase(EX_FIELD_GET);
  EXPECT_EQ(Chars(ReferenceValueText(d_, reference)), " ");

  // With a format, names show ";" and the format inside the delimiters.
  ItemDisplayMode(d_) = 0;
  const uint8_t format[] = {4, '#', '#', '.', '#'};
  // The text still shows the value "ab c" at this point, although the mode is back to names.
  // Setting the format also rewrites the reference, with no refresh call. The 3 and the 1 end up
  // in the format kind and flag bytes checked below.
  SetReferenceFormat(d_, 3, 1, format, true, false, text_);
  // Puts the format before the closing delimiter: the name without its last character, then
  // ";##.#", then that last character.
  const std::string formatted = name.substr(0, name.size() - 1) + ";##.#" + name.back();
  EXPECT_EQ(Text(), "ab" + formatted + "c");
  EXPECT_EQ(Bytes(reference)[kReferenceFormatKind], 3);
  EXPECT_EQ(Bytes(reference)[kReferenceFormatFlag], 1);
}

TEST_F(ChartReferences, RefreshingKeepsTheTextWhereItIs) {
  TypeFieldReference();
  ItemDisplayMode(d_) = 1;
  // Copies, because the refresh may write to the record's own rectangles. The bottoms are not
  // compared below, only the corner and the width of the view.
  const Rect dest = te_->destRect, view = te_->viewRect;
  gRefValue = "a much longer value than before";
  RefreshTextReferences(text_, false, d_);
  EXPECT_EQ(Text(), "ab" + gRefValue + "c");
  EXPECT_EQ(te_->destRect.left, dest.left);
  EXPECT_EQ(te_->destRect.top, dest.top);
  EXPECT_EQ(te_->viewRect.left, view.left);
  EXPECT_EQ(te_->viewRect.top, view.top);
  EXPECT_EQ(te_->viewRect.right - te_->viewRect.left, view.right - view.left);
  EXPECT_NE(ObjectFlags(text_) & kObjectChanged, 0);
}

TEST_F(ChartReferences, FreezingLeavesPlainText) {
  for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
    SCOPED_TRACE(int(mode));
    // Both rounds use the same text object, so the second one has to clear what the first left
    // frozen. In the first round there is no reference list yet, and the null handle taken from
    // the slot goes through DisposeHandleList as well.
    SetTextContent("", 0, te_);
    Handle gone = TakeSlotHandle(SlotIn(text_, kTextReferences));
    DisposeHandleList(&gone);
    Select(0, 0);
    // Names mode comes first so that the text saved in `names` is the designation, whatever mode
    // the previous round ended with.
    ItemDisplayMode(d_) = 0;
    TypeFieldReference();
    const std::string names = Text();
    ItemDisplayMode(d_) = mode;
    gRefValue = "7";
    // In names mode the 7 must not show up, so no refresh is made and the frozen text is the
    // designation. In values mode the refresh turns it into "ab7c" before freezing.
    if (mode == 1) RefreshTextReferences(text_, false, d_);
    EXPECT_TRUE(FreezeDynamic(d_, d_->objects));
    EXPECT_EQ(Refs(), nullptr);
    EXPECT_EQ(Text(), mode == 0 ? names : std::string("ab7c"));
    // Nothing dynamic is left to refresh.
    EXPECT_FALSE(HasDynamicContent(d_->objects));
    // A reference that had outlived the freeze would now have a different value to fetch, and the
    // refresh would return true.
    gRefValue = "8";
    EXPECT_FALSE(RefreshIfDynamic(d_, false, d_->objects));
  }
}

TEST_F(ChartReferences, DependenciesOfTextsAndPictures) {
  TypeFieldReference();
  // Set before TypeReference, since the version decides how its source is stored.
  gChart->hostVersion = 1798;
  Type("+");
  TypeReference("vTotal");
  Handle picture = nullptr;
  const DocRect frame{100 * 1024, 10 * 1024, 50 * 1024, 60 * 1024};
  ASSERT_EQ(NewPictureObject(d_, NewChartHandle(8), &frame, &picture), 0);
  // The picture goes into a group and not straight into the document, so its pair {3, 9} is found
  // only if the collection goes down into groups.
  SetPictureField(3, 9, picture);
  Handle members = nullptr, group = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &members), 0);
  ASSERT_EQ(AppendToChartObjectList(picture, members), 0);
  ASSERT_EQ(NewGroupObject(d_, members, &group), 0);
  ASSERT_EQ(AppendToChartObjectList(group, d_->objects), 0);
  Handle out = nullptr;
  ASSERT_EQ(CollectDependencies(d_, &out, d_->objects), 0);
  ASSERT_NE(out, nullptr);
  std::vector<std::pair<int16_t, int16_t>> pairs;
  // An entry is two 16-bit numbers, four bytes together, so the four pairs expected below take 16
  // bytes. Their order counts too: the text was added in SetUp and comes before the group.
  for (int32_t at = 0; at + 4 <= HandleByteSize(out); at += 4)
    pairs.emplace_back(S16(Bytes(out), at), S16(Bytes(out), at + 2));
  DisposeChartHandle(out);
  EXPECT_EQ(pairs, (std::vector<std::pair<int16_t, int16_t>>{{2, 5}, {-3, 0}, {-2, 0}, {3, 9}}));
}

// Hot links.

namespace {

// What the link hooks were given and what they hand back. The hooks are plain functions without a
// context argument, so they reach the recorder through a global pointer.
struct LinkRecorder {
  struct Published {
    // Counts are kept instead of the handles, which belong to the publisher and need not exist
    // after the call.
    int32_t id;
    int16_t h, v;
    int32_t dependencies, subscriptions;
  };
  std::vector<Published> published;
  uint32_t stamp = 0;
  Handle data = nullptr;  // handed out (copied) by the information request
  int16_t infoError = 0;
};
// Set between SetUp and TearDown of ChartHotLinks. The hooks use it without a null check, so they
// must not be called outside that span.
LinkRecorder* gLinkRecorder = nullptr;

int16_t LinkRecordPublish(const ChartHotLink* link, int16_t h, int16_t v, int16_t, ConstStringPtr, Handle deps,
                          Handle subs) {
  // A null handle counts as no entries. A dependency takes 4 bytes, so a handle of 8 bytes is
  // recorded as 2.
  gLinkRecorder->published.push_back({link->id, h, v, deps == nullptr ? 0 : HandleByteSize(deps) / 4,
                                      subs == nullptr ? 0 : HandleByteSize(subs) / kSubscriptionEntryBytes});
  return 0;
}

int16_t LinkRecordInfo(uint32_t, ConstStringPtr, uint32_t* stamp, Handle* data) {
  *stamp = gLinkRecorder->stamp;
  *data = nullptr;
  // The receiver gets a handle of its own with each request, and the recorder keeps the original,
  // which lets one test answer several requests from the same data.
  if (gLinkRecorder->data != nullptr) {
    *data = AllocHandle(HandleByteSize(gLinkRecorder->data));
    std::memcpy(**data, *gLinkRecorder->data, size_t(HandleByteSize(gLinkRecorder->data)));
  }
  // The error doesn't hold back the data: with infoError set, the caller receives a handle and a
  // failure together.
  return gLinkRecorder->infoError;
}

// A picture whose frame is width x height pixels (size word, then the
// frame top, left, bottom, right in big-endian order).
Handle LinkPicture(int16_t width, int16_t height) {
  Handle h = NewChartHandle(12);
  uint8_t* p = Bytes(h);
  // Bottom and right alone are written. The frame measures width by height because top and left
  // are zero in the new handle.
  StoreBE16(p + 6, uint16_t(height));
  StoreBE16(p + 8, uint16_t(width));
  return h;
}

}  // namespace

// Adds recorded link hooks to the document fixture. The base SetUp runs first; in TearDown the
// recorder is let go before the base class takes the document apart, so disposing the document
// must not call the hooks.
class ChartHotLinks : public ChartReferences {
 protected:
  void SetUp() override {
    ChartReferences::SetUp();
    gLinkRecorder = &recorder_;
    ChartLinks().publish = LinkRecordPublish;
    ChartLinks().info = LinkRecordInfo;
  }
  void TearDown() override {
    if (recorder_.data != nullptr) DisposeChartHandle(recorder_.data);
    gLinkRecorder = nullptr;
    ChartReferences::TearDown();
  }
  Handle Link(int32_t id, const std::string& name) {
    Handle link = nullptr;
    EXPECT_EQ(NewChartLink(int32_t(name.size()), &link), 0);
    // The id is the first four bytes of the link, the number that FindLink compares.
    Put32(Bytes(link), 0, uint32_t(id));
    uint8_t text[256];
    text[0] = uint8_t(name.size());
    std::memcpy(text + 1, name.data(), name.size());
    SetLinkName(text, link);
    Handle objects = nullptr;
    EXPECT_EQ(NewChartObjectList(0, &objects), 0);
    // The new link starts with an empty object list in its slot, so tests can fetch that list and
    // append to it at once. The returned link stays in the document's chain.
    SetSlotHandle(SlotIn(link, kLinkObjects), objects);
    AppendLink(d_, link);
    return link;
  }
  Handle Picture(Handle data) {
    Handle picture = nullptr;
    const DocRect frame{100 * 1024, 10 * 1024, 50 * 1024, 60 * 1024};
    EXPECT_EQ(NewPictureObject(d_, data, &frame, &picture), 0);
    EXPECT_EQ(AppendToChartObjectList(picture, d_->objects), 0);
    return picture;
  }
  // Names the object as a subscriber of "Source". The stamp is the one it last took: an update
  // with an equal stamp does nothing. Afterwards byte 1 of the object is nonzero for as long as it
  // is linked.
  static void Subscribe(Handle object, uint32_t type, uint32_t stamp) {
    ObjectName name{};
    name.stamp = stamp;
    name.type = type;
    name.name[0] = 6;
    std::memcpy(name.name + 1, "Source", 6);
    ASSERT_EQ(SetObjectName(object, &name), 0);
  }
  LinkRecorder recorder_;
};

TEST_F(ChartHotLinks, FindLinkNeedsTheIdAndTheWholeName) {
  Handle first = Link(7, "Sales");
  Handle second = Link(8, "Sales");
  struct Case {
    int32_t id;
    const char* name;
    Handle found;
  };
  // Two links share a name, so the id must decide between them. "Salez" differs in its last
  // character at equal length, and "Sale" is a mere beginning, so neither comparing lengths nor
  // comparing a prefix would pass.
  const std::vector<Case> cases{
      {7, "Sales", first}, {8, "Sales", second}, {7, "Salez", nullptr}, {7, "Sale", nullptr}, {9, "Sales", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartHotLink record{};
    record.id = c.id;
    record.name[0] = uint8_t(std::strlen(c.name));
    std::memcpy(record.name + 1, c.name, record.name[0]);
    EXPECT_EQ(FindLink(d_, &record), c.found);
  }
  RemoveLink(d_, first);
  // The document points at the head of a chain, so removing the first link has to move that
  // pointer to the second.
  EXPECT_EQ(d_->links, second);
  EXPECT_EQ(NextLink(second), nullptr);
}

TEST_F(ChartHotLinks, ATextSourceOnAPictureUnlinksItAndKeepsThePicture) {
  Handle picture = Picture(LinkPicture(20, 10));
  Handle shown = SlotHandle(Bytes(picture) + kPictureHandle);
  Subscribe(picture, kLinkSourceText, 3);
  // One more than the subscribed stamp, so the update is really tried. The true result means that
  // something changed, here the link and not the picture.
  recorder_.stamp = 4;
  recorder_.data = NewChartHandle(4);
  EXPECT_TRUE(UpdateSubscribers(d_, d_->objects));
  EXPECT_EQ(U8(Bytes(picture), 1), 0);  // unlinked
  EXPECT_EQ(SlotHandle(Bytes(picture) + kPictureHandle), shown);
  EXPECT_NE(ObjectFlags(picture) & kObjectChanged, 0);
}

TEST_F(ChartHotLinks, APictureSourceReplacesThePictureOnceAndKeepsTheScale) {
  Handle picture = Picture(LinkPicture(20, 10));
  // With this byte set, the object's bounds follow the size of a new picture instead of staying as
  // they are.
  Bytes(picture)[kPictureKeepScale] = 1;
  const ObjectRect before = GetStoredBounds(picture);
  Subscribe(picture, kLinkSourcePicture, 3);
  // The same stamp: nothing to do.
  recorder_.stamp = 3;
  EXPECT_FALSE(UpdateSubscriber(picture, d_));
  recorder_.stamp = 5;
  recorder_.data = LinkPicture(40, 30);
  EXPECT_TRUE(UpdateSubscriber(picture, d_));
  Handle shown = SlotHandle(Bytes(picture) + kPictureHandle);
  ASSERT_NE(shown, nullptr);
  // Offset 8 holds the right edge of the picture's frame, 40 in the new data and 20 in the old.
  EXPECT_EQ(LoadBE16(Bytes(shown) + 8), 40);
  ObjectName name;
  GetObjectName(picture, &name);
  EXPECT_EQ(name.stamp, 5u);
  const ObjectRect after = GetStoredBounds(picture);
  // The bounds grow by the ratio of the picture frames, separately in each direction: 40 / 20 = 2
  // in width and 30 / 10 = 3 in height. Height is top minus bottom because document units grow
  // upward.
  EXPECT_EQ(after.right - after.left, 2 * (before.right - before.left));
  EXPECT_EQ(after.top - after.bottom, 3 * (before.top - before.bottom));
  // A failed exchange unlinks and keeps the last picture.
  recorder_.infoError = -1;
  // A new stamp is needed here too: with 5 again, the update would end before looking at the
  // error.
  recorder_.stamp = 6;
  EXPECT_TRUE(UpdateSubscriber(picture, d_));
  EXPECT_EQ(U8(Bytes(picture), 1), 0);
  EXPECT_EQ(SlotHandle(Bytes(picture) + kPictureHandle), shown);
  // A picture whose frame has no area leaves none, and the bounds as they are.
  const ObjectRect kept = GetStoredBounds(picture);
  Handle empty = LinkPicture(0, 10);
  ReplacePicture(empty, d_, picture);
  // ReplacePicture doesn't take over the handle it is given, so the caller disposes it. `shown`
  // must not be used from here on, as the object has let go of that picture.
  DisposeChartHandle(empty);
  EXPECT_EQ(SlotHandle(Bytes(picture) + kPictureHandle), nullptr);
  EXPECT_EQ(GetStoredBounds(picture).right, kept.right);
}

namespace {

std::string LinkAlphaItem(Handle list, int32_t n) {
  const uint8_t* item = ValueItemAddress(list, n);
  // Items count from 1 and are counted strings. An item that doesn't exist reads as empty, so a
  // wrong count fails a comparison instead of reading through null.
  return item == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(item + 1), item[0]);
}

Handle LinkText(const std::string& text) {
  Handle h = NewChartHandle(int32_t(text.size()));
  std::memcpy(*h, text.data(), text.size());
  return h;
}

}  // namespace

TEST_F(ChartHotLinks, ATextSourceGivesAChartItsTableOrUnlinksOnABadOne) {
  Handle record = nullptr;
  const Rect frame{20, 20, 160, 180};
  ASSERT_EQ(CreateSampleChart(d_, 1, &frame, &record), 0);
  Handle chart = nullptr;
  ASSERT_EQ(NewChartObjectForRecord(d_, record, &chart), 0);
  ASSERT_EQ(AppendToChartObjectList(chart, d_->objects), 0);
  Subscribe(chart, kLinkSourceText, 3);
  // The object takes the laid-out chart's size again, from where it lies.
  const ObjectRect fitted = GetStoredBounds(chart);
  // Shrinks the object to one pixel at its top left corner. The update must then bring back the
  // fitted size, and the left edge must stay where it was.
  StoreObjectBounds(ObjectRect{fitted.top, fitted.left, fitted.top - 1024, fitted.left + 1024}, chart);
  recorder_.stamp = 4;
  // Tabs part the cells and returns end the rows. The first row starts with an empty cell and
  // names the series, and the first column holds the categories: 2 series and 3 categories.
  recorder_.data = LinkText("\tNorth\tSouth\rQ1\t10\t20\rQ2\t30\t40\rQ3\t5\t6\r");
  EXPECT_TRUE(UpdateSubscriber(chart, d_));
  ObjectName name;
  GetObjectName(chart, &name);
  EXPECT_NE(U8(Bytes(chart), 1), 0);  // still linked
  EXPECT_EQ(name.stamp, 4u);
  Handle names = SlotHandle(Bytes(record) + kChartSeriesNames);
  Handle categories = SlotHandle(Bytes(record) + kChartCategories);
  ASSERT_EQ(ValueListCount(names), 2);
  EXPECT_EQ(LinkAlphaItem(names, 2), "South");
  ASSERT_EQ(ValueListCount(categories), 3);
  EXPECT_EQ(LinkAlphaItem(categories, 3), "Q3");
  EXPECT_NE(ObjectFlags(chart) & kObjectChanged, 0);
  const ObjectRect after = GetStoredBounds(chart);
  EXPECT_EQ(after.right - after.left, fitted.right - fitted.left);
  EXPECT_EQ(after.top - after.bottom, fitted.top - fitted.bottom);
  EXPECT_EQ(after.left, fitted.left);

  // A ragged table, then one whose data column holds text: the chart keeps
  // what it shows and is unlinked; nothing read is left over.
  for (const char* bad : {"\tA\rQ1\t1\t2\r", "\tA\rQ1\tmany\rQ2\t3\r"}) {
    // The first table has two cells in its heading but three in the next row; the second has
    // "many" where a number belongs.
    SCOPED_TRACE(bad);
    // The previous round ended unlinked, so the chart has to subscribe again, with a stamp other
    // than the 5 set below.
    Subscribe(chart, kLinkSourceText, 4);
    DisposeChartHandle(recorder_.data);
    recorder_.data = LinkText(bad);
    recorder_.stamp = 5;
    EXPECT_TRUE(UpdateSubscriber(chart, d_));
    EXPECT_EQ(U8(Bytes(chart), 1), 0);
    // The same handle, not just equal contents: the old names were never replaced.
    EXPECT_EQ(SlotHandle(Bytes(record) + kChartSeriesNames), names);
    EXPECT_EQ(ValueListCount(names), 2);
  }
}

TEST_F(ChartHotLinks, DeletingTheOnlyPublishedObjectLeavesAnEmptyChangedLink) {
  Handle picture = Picture(LinkPicture(20, 10));
  Handle link = Link(7, "Sales");
  Handle objects = SlotHandle(SlotIn(link, kLinkObjects));
  // The link's list refers to the same picture as the document's list; it holds no copy.
  ASSERT_EQ(AppendToChartObjectList(picture, objects), 0);
  // The first record, at offsets 3 and 4. The count of 2 below is this one plus the one made when
  // the deleted picture is dropped.
  ASSERT_EQ(PublishLink(d_, 3, 4, 0, nullptr, link), 0);
  // The mark stands for deletion: the picture still exists and is in the document's list, but
  // DropDeletedFromLinks takes marked objects out of the links.
  SetObjectMark15(true, picture);
  DropDeletedFromLinks(d_);
  EXPECT_EQ(ListCount(objects), 0);
  EXPECT_EQ(Bytes(link)[kLinkChanged], 0);  // published again at once
  EXPECT_EQ(d_->linksChanged, 1);
  ASSERT_EQ(recorder_.published.size(), 2u);
  EXPECT_EQ(recorder_.published[1].h, kLinkUnplaced);
  // The publication offsets are the link's own until it is placed again.
  RepublishLinksAt(d_, 3, 4);
  EXPECT_EQ(recorder_.published.size(), 3u);
  // Only links whose own offsets match are published: 3 and 4 are those given to PublishLink and
  // add a third record, while 3 and 5 match no link.
  RepublishLinksAt(d_, 3, 5);
  EXPECT_EQ(recorder_.published.size(), 3u);
}

TEST_F(ChartHotLinks, SyncingDeletionsKeepsACopyAndPublishesSubscribers) {
  Handle picture = Picture(LinkPicture(20, 10));
  Handle other = Picture(LinkPicture(20, 10));
  Subscribe(other, kLinkSourcePicture, 1);
  Handle link = Link(7, "Sales");
  Handle objects = SlotHandle(SlotIn(link, kLinkObjects));
  ASSERT_EQ(AppendToChartObjectList(picture, objects), 0);
  ASSERT_EQ(AppendToChartObjectList(other, objects), 0);
  SetObjectMark15(true, picture);
  SyncDeletedLinks(d_, true);
  EXPECT_EQ(ListCount(objects), 1);
  // The list from before the deletion still counts both pictures, the marked one included, while
  // the current list is down to the subscriber.
  EXPECT_EQ(ListCount(SlotHandle(SlotIn(link, kLinkPreviousObjects))), 2);
  ASSERT_EQ(recorder_.published.size(), 1u);
  EXPECT_EQ(recorder_.published[0].subscriptions, 1);
  // The picture is still in the document's list and in the previous one, so the mark is taken back
  // before the document is disposed.
  SetObjectMark15(false, picture);
}

namespace {

// The expression's tokens as the host was handed them.
std::string gRefEvaluated;
int32_t gRefNumber = 42;

// The result isn't returned in a field of its own: long1 carries the address of the caller's
// value, which is filled in place. The tokens stay the caller's and are copied by size.
void RefEvaluateTokens(EntryParamBlock* b) {
  auto tokens = static_cast<Handle>(b->handle);
  gRefEvaluated.assign(*tokens, size_t(HandleByteSize(tokens)));
  auto* value = reinterpret_cast<TaggedValue*>(b->long1);
  value->tag = kTagLongint;
  SetValueLongint(value, gRefNumber);
}

void RefNumberText(EntryParamBlock* b) {
  const std::string text = std::to_string(b->objectValue);
  b->text2[0] = uint8_t(text.size());
  std::memcpy(b->text2 + 1, text.data(), text.size());
}

}  // namespace

TEST_F(ChartReferences, AnExpressionIsEvaluatedFromItsTokens) {
  gChart->hostVersion = 1798;
  // Both answers are needed to get from tokens to text: the first turns "TK6*7" into the longint
  // 42, the second turns that into the characters "42".
  host_.answers[EX_FORMULA_EVALUATE_TOKENS] = RefEvaluateTokens;
  host_.answers[EX_VALUE_TO_TEXT] = RefNumberText;
  gRefEvaluated.clear();
  ItemDisplayMode(d_) = 1;
  TypeReference("6*7");
  EXPECT_EQ(gRefEvaluated, "TK6*7");
  EXPECT_EQ(Text(), "ab42c");
  // The printing pass's refresh reads the same tokens.
  gRefNumber = 43;
  // Cleared so that finding the tokens again proves a second evaluation; the changed number proves
  // that its result was used.
  gRefEvaluated.clear();
  EXPECT_TRUE(RefreshFieldContents(d_, 0, d_->objects));
  EXPECT_EQ(gRefEvaluated, "TK6*7");
  EXPECT_EQ(Text(), "ab43c");
  // The text itself never goes to the host as method text.
  EXPECT_EQ(host_.Count(EX_FORMULA_EVALUATE_TEXT), 0);
  EXPECT_EQ(host_.Count(EX_FORMULA_EXECUTE_TEXT), 0);
}

namespace {

// The host's written-back expression: the record is made first, then the
// tokens are read; gRefUnreadable fails the read after the record exists.
bool gRefUnreadable = false;

void RefFormulaText(EntryParamBlock* b) {
  const Rect bounds{0, 0, 50, 50};
  TextEditRecord* record = TextEditNewStyled(&bounds, &bounds);
  // Handed over before the read can fail, so the caller owns a record in both cases and has to
  // dispose it even when the error is set.
  b->handle = record;
  if (gRefUnreadable) {
    b->error = -1;
    return;
  }
  auto tokens = reinterpret_cast<Handle>(b->long1);
  // Skips the two bytes of the mark: "TK6*7" has 5 bytes, and the 3 from offset 2 on give back
  // "6*7".
  TextEditSetText(*tokens + 2, HandleByteSize(tokens) - 2, record);
}

}  // namespace

TEST_F(ChartReferences, AnExpressionsNameIsTheHostsTextAndAFailedReadLeavesNothing) {
  gChart->hostVersion = 1798;
  host_.answers[EX_FORMULA_TO_TEXT_EDIT] = RefFormulaText;
  ItemDisplayMode(d_) = 0;
  gRefUnreadable = false;
  TypeReference("6*7");
  EXPECT_EQ(Text(), "ab" + Delimited("6*7") + "c");
  // Under the leak checker the record the host made must not outlive a
  // failed read; the name is then empty.
  gRefUnreadable = true;
  // The reference was made while the host could still read tokens. ReferenceNameText asks the host
  // anew, so the failure hits the name alone and leaves just the two delimiters.
  Handle reference = ListEntry(Refs(), 1);
  EXPECT_EQ(Chars(ReferenceNameText(d_, reference)), Delimited(""));
  gRefUnreadable = false;
}
