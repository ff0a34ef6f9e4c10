#include "tests/forms/form_internals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/mem/handles.h"

namespace {

Handle Link(Handle a, Handle b) {
  ObjectHead(a)->next = BitsFromHandle(b);
  return a;
}

TEST(FormObjects, NewRecordsTakeTheirKindsInitialValues) {
  const int32_t before = LiveHandleCount();
  Handle shape = NewShapeObject(kObjLine);
  Handle grid = NewGridObject();
  Handle text = NewTextObject(kObjGroupBox);
  Handle field = NewFieldObject(reinterpret_cast<ConstStringPtr>("\x03###"));
  Handle variable = NewVariableObject(nullptr);
  Handle header = NewFormHeader(2);
  ASSERT_TRUE(shape && grid && text && field && variable && header);

  EXPECT_EQ(+ObjectHead(shape)->kind, kObjLine);
  EXPECT_EQ(+ObjectAs<ShapeObject>(shape)->lookProc, 0u);
  EXPECT_EQ(+ObjectAs<GridObject>(grid)->stepH, 2);
  EXPECT_EQ(+ObjectAs<GridObject>(grid)->stepV, 2);
  EXPECT_EQ(+ObjectAs<TextObject>(text)->filled, 1);
  EXPECT_EQ(+ObjectAs<TextObject>(text)->text, 0u);
  EXPECT_EQ(+ObjectAs<FieldObject>(field)->extraValue, -2);
  EXPECT_EQ(HandleByteSize(field), int32_t(offsetof(FieldObject, displayFormat)) + 4);
  EXPECT_EQ(std::memcmp(ObjectDisplayFormat(field), "\x03###", 4), 0);
  EXPECT_EQ(+ObjectAs<VariableObject>(variable)->extraValue, -2);
  EXPECT_EQ(+ObjectAs<VariableObject>(variable)->minusOne, -1);
  EXPECT_EQ(ObjectDisplayFormat(variable)[0], 0);

  auto* f = ObjectAs<FormHeader>(header);
  EXPECT_EQ(+f->head.kind, kObjFormHeader);
  EXPECT_EQ(+f->pageCount, 2);
  EXPECT_EQ(+f->eventMask, kNewFormEventMask);
  EXPECT_EQ(+f->maxWidth, 0x7FFF);
  EXPECT_EQ(+f->maxHeight, 0x7FFF);
  EXPECT_EQ(+f->width, -1);
  EXPECT_EQ(+f->height, -1);
  EXPECT_EQ(HandleByteSize(header), FormHeaderSize(2));
  EXPECT_EQ(+f->pages[2].first, 0u);

  ASSERT_EQ(SetFormPageCount(header, 5), 0);
  EXPECT_EQ(+ObjectAs<FormHeader>(header)->pageCount, 5);
  EXPECT_EQ(+ObjectAs<FormHeader>(header)->pages[5].last, 0u);

  // Kinds outside an allocator's family are refused.
  EXPECT_EQ(NewShapeObject(kObjText), nullptr);
  EXPECT_EQ(NewTextObject(kObjRect), nullptr);
  EXPECT_EQ(NewFormHeader(-1), nullptr);

  for (Handle h : {shape, grid, text, field, variable, header}) EXPECT_EQ(DisposeObjectList(h), 0);
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(FormObjects, HeaderOptionsAndDefaultsComeFromTheApplication) {
  SetFormEventsOption(false);
  SetDefaultFormRect(Rect{10, 20, 110, 220});
  Handle header = NewFormHeader(0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(+ObjectAs<FormHeader>(header)->eventMask, kNewFormEventMaskNoFormEvents);
  EXPECT_EQ(+ObjectHead(header)->rect.right, 220);
  SetFormEventsOption(true);
  SetDefaultFormRect(Rect{0, 0, 300, 400});
  ASSERT_EQ(0, DisposeObjectList(header));
}

TEST(FormObjects, DisposingAFormFreesEveryPageAndWhatObjectsOwn) {
  const int32_t before = LiveHandleCount();
  Handle header = NewFormHeader(1);
  // Page 0: a text with its characters and a field with options.
  Handle text = NewTextObject(kObjText);
  ObjectAs<TextObject>(text)->text = BitsFromHandle(AllocHandle(12));
  Handle field = NewFieldObject(nullptr);
  ObjectAs<FieldObject>(field)->options = BitsFromHandle(NewObjectOptions());
  Link(text, field);
  ObjectAs<FormHeader>(header)->pages[0] = FormPageEntry{BitsFromHandle(text), BitsFromHandle(field)};
  // Page 1: a group whose own chain holds a nested group, a picture and a
  // variable with options and a default-style list.
  Handle inner = NewGroupObject();
  Handle innerMember = NewShapeObject(kObjOval);
  ObjectAs<GroupObject>(inner)->members = BitsFromHandle(innerMember);
  Handle picture = NewPictureObject(kObjPicture);
  ObjectAs<PictureObject>(picture)->picture = BitsFromHandle(AllocHandle(40));
  Handle variable = NewVariableObject(nullptr);
  ObjectAs<VariableObject>(variable)->options = BitsFromHandle(NewObjectOptions());
  ObjectAs<VariableObject>(variable)->defaultStyle = BitsFromHandle(AllocHandle(8));
  Link(inner, picture);
  Link(picture, variable);
  Handle group = NewGroupObject();
  ObjectAs<GroupObject>(group)->members = BitsFromHandle(inner);
  Handle emptyGroup = NewGroupObject();
  Link(group, emptyGroup);
  ObjectAs<FormHeader>(header)->pages[1] = FormPageEntry{BitsFromHandle(group), BitsFromHandle(emptyGroup)};
  ObjectHead(header)->next = BitsFromHandle(group);

  EXPECT_EQ(DisposeObjectList(header), 0);
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(FormObjects, ChainWithoutHeaderCaseFreesOnlyTheChain) {
  const int32_t before = LiveHandleCount();
  // Without the header case a header in a chain is freed as a plain record.
  Handle header = NewFormHeader(0);
  Handle rect = NewShapeObject(kObjRect);
  Link(header, rect);
  EXPECT_EQ(DisposeObjectChain(header, false), 0);
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(FormObjects, DeeplyNestedGroupsDisposeWithoutRecursion) {
  const int32_t before = LiveHandleCount();
  Handle outer = NewGroupObject();
  Handle current = outer;
  for (int i = 0; i < 20000; ++i) {
    Handle inner = NewGroupObject();
    ObjectAs<GroupObject>(current)->members = BitsFromHandle(inner);
    current = inner;
  }
  EXPECT_EQ(DisposeObjectList(outer), 0);
  EXPECT_EQ(LiveHandleCount(), before);
}

TEST(ObjectOptionsBlock, NewBlockHasTheTableValues) {
  Handle h = NewObjectOptions();
  ASSERT_NE(h, nullptr);
  const auto* o = reinterpret_cast<const ObjectOptions*>(*h);
  EXPECT_EQ(HandleByteSize(h), 69);
  EXPECT_EQ(+o->choiceList, -1);
  EXPECT_EQ(+o->secondList, -1);
  EXPECT_EQ(+o->thirdList, -1);
  EXPECT_EQ(+o->rangeMin.tag, kRangeNone);
  EXPECT_EQ(+o->rangeMax.tag, kRangeNone);
  EXPECT_EQ(+o->entryOrder, 1);
  EXPECT_EQ(+o->shortText[0], 0);
  EXPECT_EQ(+o->longText[0], 0);
  FreeHandle(h);
}

Handle SampleOptions() {
  // A block with a real minimum, a date maximum and both texts.
  const char* longText = "a longer text that goes on";
  const int32_t n = int32_t(std::strlen(longText));
  Handle h = AllocZeroedHandle(69 + n);
  auto* o = reinterpret_cast<ObjectOptions*>(*h);
  o->choiceList = 1234;
  o->choiceListSet = 1;
  o->secondList = -1;
  o->optionC = 1;
  o->thirdList = 0x0102;
  SetRangeReal(&o->rangeMin, kRangeReal, -12.5);
  SetRangeDate(&o->rangeMax, 31, 12, 2026);
  o->entryOrder = 0;
  o->shortText[0] = 5;
  std::memcpy(o->shortText + 1, "hello", 5);
  o->longText[0] = uint8_t(n);
  std::memcpy(o->longText + 1, longText, size_t(n));
  return h;
}

TEST(ObjectOptionsBlock, StoredBytesAreExactInBothOrders) {
  Handle h = SampleOptions();
  const int32_t size = StoredObjectOptionsSize(h);
  EXPECT_EQ(size, 36 + 6 + 27);
  std::vector<uint8_t> big(static_cast<size_t>(size)), little(static_cast<size_t>(size));
  StoreObjectOptions(h, big.data(), true);
  StoreObjectOptions(h, little.data(), false);
  // List numbers in the file's order.
  EXPECT_EQ(big[0], 0x04);
  EXPECT_EQ(big[1], 0xD2);
  EXPECT_EQ(little[0], 0xD2);
  EXPECT_EQ(little[1], 0x04);
  // -12.5 as an extended real: sign and exponent 0xC002, significand 0xC8...
  const uint8_t extended[10] = {0xC0, 0x02, 0xC8, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(big[10], kRangeReal);
  EXPECT_EQ(std::memcmp(big.data() + 12, extended, 10), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(little[size_t(12 + i)], extended[9 - i]);
  // Date values as 16-bit numbers.
  EXPECT_EQ(big[22], kRangeDate);
  EXPECT_EQ(big[25], 31);
  EXPECT_EQ(little[24], 31);
  EXPECT_EQ(big[28], 0x07);
  EXPECT_EQ(big[29], 0xEA);

  for (bool bigEndian : {true, false}) {
    Handle back = nullptr;
    ASSERT_EQ(LoadObjectOptions(bigEndian ? big.data() : little.data(), size, bigEndian, &back), 0);
    ASSERT_EQ(HandleByteSize(back), HandleByteSize(h));
    EXPECT_EQ(std::memcmp(*back, *h, size_t(HandleByteSize(h))), 0) << bigEndian;
    FreeHandle(back);
  }
  FreeHandle(h);
}

TEST(ObjectOptionsBlock, DamagedStoredBlocksAreRefusedWithNothingMade) {
  Handle h = SampleOptions();
  const int32_t size = StoredObjectOptionsSize(h);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  StoreObjectOptions(h, bytes.data(), false);
  FreeHandle(h);
  const int32_t before = LiveHandleCount();

  struct Case {
    const char* what;
    int32_t cut;       // bytes kept
    int32_t at;        // byte changed, -1 none
    uint8_t value;
  };
  const Case cases[] = {
      {"no texts", 36, -1, 0},
      {"short text cut", 40, -1, 0},
      {"long text cut", size - 1, -1, 0},
      {"short text over 31", size, 36, 32},
      {"short text past the end", size, 36, 200},
      {"long text past the end", size, 42, 255},
      {"empty", 0, -1, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + c.cut);
    if (c.at >= 0) damaged[size_t(c.at)] = c.value;
    Handle out = reinterpret_cast<Handle>(1);
    EXPECT_EQ(LoadObjectOptions(damaged.data(), c.cut, false, &out), kFormDamaged) << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
  }
  EXPECT_EQ(LiveHandleCount(), before);
}

}  // namespace
