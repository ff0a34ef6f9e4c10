/*
 * Covers the calls that ask the host about tables, fields, records and sorting, then the
 * conversion of typed results into values, and last a stream over one field's data. Each test
 * serves only the codes it needs and lets others be refused, because a refusal must stay distinct
 * from a real answer of 0. Table, field and record numbers travel in first, second and record of
 * the block. The stream tests keep the field's content in stored_, which the read answer copies
 * out and the write answer replaces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/host/host_structure.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vfield_stream.h"
#include "framework/core/values/vvalue.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/host_call_fixture.h"

namespace {

class HostStructureTest : public HostCallTest {
 protected:
  // The block of the latest call as it was sent, before any answer. At least one call must have
  // been made, and the reference holds only until the next one.
  const EntryParamBlock& Last() const { return host_.calls.back().block; }
};

// Each wrapper is run with both views and must send 0 or kUserStructureView in long4. Nothing is
// served, so only the request matters here.
TEST_F(HostStructureTest, StructureCallsSendTheViewWord) {
  Text name;
  const std::function<void(bool)> calls[] = {
      [](bool v) { CountTables(v); },
      [](bool v) { CountFields(1, v); },
      [&](bool v) { GetTableName(&name, 1, v); },
      [](bool v) { GetFieldType(1, 2, v); },
      [](bool v) { IsFieldIndexed(1, 2, v); },
      [&](bool v) { FieldReferenceText(&name, 1, 2, v); },
      [](bool v) { GetHostFieldValue(1, 2, v); },
  };
  for (const auto& call : calls) {
    call(false);
    EXPECT_EQ(Last().long4, 0);
    call(true);
    EXPECT_EQ(Last().long4, kUserStructureView);
  }
}

TEST_F(HostStructureTest, NamesAndReferences) {
  // Only table 1 exists for this fake; other numbers are refused.
  host_.answers[11] = [](EntryParamBlock* b) {
    if (b->first == 1) PutP(b->text, "Invoices");
    else b->error = kHostBadTable;
  };
  host_.answers[12] = [](EntryParamBlock* b) {
    PutP(b->text, "Total");
    b->long1 = 1;
    // A set bit 8 makes the field invisible. Bit 10 is left clear, so the check on it must give
    // false.
    b->long4 = (1 << 8) | (1 << 11);  // hidden, bit 11
  };
  Text text;
  FieldReferenceText(&text, 1, 3, false);
  EXPECT_EQ(Ascii(text), "[Invoices]Total");
  // The text still holds the first reference. A table without a name empties it completely instead
  // of leaving "[]Total".
  FieldReferenceText(&text, 2, 3, false);
  EXPECT_EQ(Ascii(text), "");
  GetTableName(&text, 2, false);
  EXPECT_EQ(Ascii(text), "");
  EXPECT_EQ(GetFieldType(1, 3, false), 1);
  EXPECT_FALSE(IsFieldVisible(1, 3, false));
  EXPECT_TRUE(FieldFlagBit11(1, 3, false));
  EXPECT_FALSE(FieldFlagBit10(1, 3, false));

  host_.answers[50] = [](EntryParamBlock* b) {
    std::string sent(reinterpret_cast<char*>(b->text + 1), b->text[0]);
    // The wrapper puts the table name in brackets itself: "Invoices" is sent as "[Invoices]".
    if (sent == "[Invoices]") b->first = 4;
    else b->error = 1;
  };
  Text invoices("Invoices");
  EXPECT_EQ(TableOfFieldReference(&invoices, false), 4);
  // Starting from 9 shows that a failed search sets both numbers to 0.
  int16_t table = 9, field = 9;
  FindByName(&invoices, &table, &field, false);
  EXPECT_EQ(table, 0);
  EXPECT_EQ(field, 0);
}

// Callers count positions from 1 and the host from 0, so the wrappers take one off on the way in
// and add one on the way out: 5 is sent as 4, and the host's 0 is returned as 1.
TEST_F(HostStructureTest, SelectionPositionsAreOneBasedHere) {
  // An empty answer is enough for success; without it the code would be refused.
  host_.answers[5] = [](EntryParamBlock*) {};
  host_.answers[51] = [](EntryParamBlock* b) {
    if (b->first == 1) b->long1 = 0;
    else b->error = kHostBadTable;
  };
  EXPECT_EQ(GotoSelectedRecord(1, 1, 1, 0), 0);
  EXPECT_EQ(Last().record, 0);
  EXPECT_EQ(Last().flag, 1);
  EXPECT_EQ(SelectedRecordNumber(1), 1);
  // 0 is free to mean failure here, as no position counted from 1 can have it.
  EXPECT_EQ(SelectedRecordNumber(2), 0);
  EXPECT_EQ(GotoSelectedRecord(1, 5, 0, 0), 0);
  EXPECT_EQ(Last().record, 4);
}

// A refused call must not read as an answer: record 0 and table 0 are real
// values the host could have given.
TEST_F(HostStructureTest, RefusedReadsAnswerNothingRatherThanZero) {
  host_.answers[73] = [](EntryParamBlock* b) {
    if (b->first == 1) b->record = 7;
    else b->error = kHostBadTable;
  };
  EXPECT_EQ(CurrentRecordNumber(1), 7);
  // Record 0 is a real record, so a refused read gives -1.
  EXPECT_EQ(CurrentRecordNumber(2), -1);

  host_.answers[48] = [](EntryParamBlock* b) { b->error = 1; };
  // Both codes fail in the same way, so the choice fails whichever of them is sent.
  host_.answers[49] = host_.answers[48];
  const int32_t object[2] = {0, 0};
  int16_t table = 3, field = 4;
  ChooseTableField(object, &table, &field, false);
  // A refused choice leaves the caller's numbers untouched.
  EXPECT_EQ(table, 3);
  EXPECT_EQ(field, 4);
}

TEST_F(HostStructureTest, ViewNumbersAreMappedOnlyWhenAViewExists) {
  bool viewExists = false;
  host_.answers[301] = [&](EntryParamBlock* b) { b->long1 = viewExists; };
  // Different steps for table and field, 10 and 20, would show the two being mixed up.
  host_.answers[303] = [](EntryParamBlock* b) { b->first += 10, b->second += 20; };
  int16_t table = 1, field = 2;
  // Without a view there is nothing to map, which counts as success and keeps the numbers.
  EXPECT_TRUE(ViewFieldToReal(&table, &field));
  EXPECT_EQ(table, 1);
  viewExists = true;
  EXPECT_TRUE(ViewFieldToReal(&table, &field));
  EXPECT_EQ(table, 11);
  EXPECT_EQ(field, 22);
  // A refused mapping returns false and leaves the number as it was.
  EXPECT_FALSE(RealTableToView(&table));  // 382 is not served
  EXPECT_EQ(table, 11);
}

TEST_F(HostStructureTest, SortCriteriaTravelAsListItems) {
  FrameworkMemory memory;
  host_.answers[13] = [](EntryParamBlock* b) {
    ASSERT_EQ(b->itemCount, 2);
    int16_t second[4];
    // An item starts with four words. The second criterion, {3, 7, 0}, arrives as 0, 7, 3, 5, with
    // the field ahead of the table.
    std::memcpy(second, EntryListItem(b, 1), sizeof second);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[1], 7);
    EXPECT_EQ(second[2], 3);
    EXPECT_EQ(second[3], 5);
  };
  const HostSortCriterion criteria[] = {{2, 1, 1}, {3, 7, 0}};
  EXPECT_EQ(HostSortSelectionBy(criteria, 2), 0);
  ASSERT_EQ(host_.calls.size(), 1u);
  EXPECT_EQ(host_.calls[0].sentCode, 13);
  // The table sorted is that of the first criterion.
  EXPECT_EQ(host_.calls[0].block.first, 2);
  EXPECT_EQ(host_.calls[0].block.flag, 1);  // a criterion of another table
  // An empty list is a success without any call, so the count stays at 1.
  EXPECT_EQ(HostSortSelectionBy(criteria, 0), 0);
  EXPECT_EQ(host_.calls.size(), 1u);
}

// The tag in long1 decides which member of the block holds the value: text2 for 0, objectValue for
// 9 and 11, shortValue for 8 and 6, value.real for 1. -70000 needs more than 16 bits, so a cut
// value would show.
TEST_F(HostStructureTest, TypedResultsBecomeValues) {
  struct Case {
    int32_t tag;
    std::function<void(EntryParamBlock*)> fill;
    int32_t kind;
    std::string text;
  } cases[] = {
      {0, [](EntryParamBlock* b) { PutP(b->text2, "abc"); }, 8, "abc"},
      {9, [](EntryParamBlock* b) { b->objectValue = -70000; }, 3, "-70000"},
      {8, [](EntryParamBlock* b) { b->shortValue = -3; }, 2, "-3"},
      {6, [](EntryParamBlock* b) { b->shortValue = 1; }, 1, ""},
      {1, [](EntryParamBlock* b) { b->value.real = 2.5; }, 5, ""},
      {11, [](EntryParamBlock* b) { b->objectValue = 3600; }, 6, ""},
  };
  for (const Case& c : cases) {
    EntryParamBlock block;
    // Clears what the previous case left, so a value read from the wrong member cannot pass by
    // chance.
    ClearEntryBlock(&block);
    block.long1 = c.tag;
    c.fill(&block);
    std::unique_ptr<VValue> value(TypedResultToValue(&block));
    ASSERT_NE(value, nullptr) << c.tag;
    EXPECT_EQ(value->GetValueKind(), c.kind) << c.tag;
    // An empty text in the table means that only the kind is checked.
    if (!c.text.empty()) {
      Text text;
      value->GetString(&text, nullptr);
      EXPECT_EQ(Ascii(text), c.text) << c.tag;
    }
  }
  // Text: a handle whose length is 0 gives an empty string; the host keeps
  // its handle.
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = 2;
  block.data = AllocHandle(5);
  std::memcpy(*block.data, "hello", 5);
  // dataSize decides how much is read, not the size of the handle, which still holds five bytes.
  block.dataSize = 0;
  std::unique_ptr<VValue> empty(TypedResultToValue(&block));
  Text text("x");
  empty->GetString(&text, nullptr);
  EXPECT_EQ(Ascii(text), "");
  block.dataSize = 5;
  // The same handle is converted a second time, which works only because the first conversion did
  // not take it.
  std::unique_ptr<VValue> hello(TypedResultToValue(&block));
  hello->GetString(&text, nullptr);
  EXPECT_EQ(Ascii(text), "hello");
  FreeHandle(block.data);
  block.long1 = 77;
  // An unknown tag gives null instead of a value of some default kind.
  EXPECT_EQ(TypedResultToValue(&block), nullptr);
}

// Pure number mapping, so no fake host is set up. The listed kinds must survive the way to a tag
// and back.
TEST(HostValueTags, KindsAndTagsBothWays) {
  const int32_t kinds[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 100, 101, 102, 104, 106, 107, 109};
  for (int32_t kind : kinds) EXPECT_EQ(HostTagToValueKind(ValueKindToHostTag(kind)), kind) << kind;
  // Kinds 4 and 105 are left out of the list above and are checked in one direction only.
  EXPECT_EQ(ValueKindToHostTag(4), 25);
  EXPECT_EQ(ValueKindToHostTag(105), 16);
  EXPECT_EQ(ValueKindToHostTag(0), 5);
  EXPECT_EQ(HostTagToValueKind(21), 107);
  EXPECT_EQ(HostTagToValueKind(5), 0);
}

// A host with one text field (table 1, field 2) and one alpha field (1, 1).
class FieldStreamTest : public HostStructureTest {
 protected:
  void SetUp() override {
    HostStructureTest::SetUp();
    // Field 2 is reported as type 2, a text; other fields get type 0, which has no data to stream.
    host_.answers[12] = [](EntryParamBlock* b) { b->long1 = b->second == 2 ? 2 : 0; };
    host_.answers[17] = [this](EntryParamBlock* b) {
      // Each read makes a new handle, so the stream never works on stored_ itself.
      b->data = AllocHandle(int32_t(stored_.size()));
      std::memcpy(*b->data, stored_.data(), stored_.size());
      b->dataSize = int32_t(stored_.size());
    };
    host_.answers[18] = [this](EntryParamBlock* b) {
      // A refused write does not free the handle, so it stays with the sender. An accepted one is
      // the host's to free, as done below.
      if (refuse_) return void(b->error = 1);
      stored_.assign(reinterpret_cast<char*>(*b->data), size_t(b->dataSize));
      FreeHandle(b->data);
    };
  }
  std::string stored_ = "0123456789";
  bool refuse_ = false;
};

TEST_F(FieldStreamTest, ReadsTheFieldAndStopsAtItsEnd) {
  VFieldStream stream(1, 2, false);
  EXPECT_EQ(stream.GetError(), verr::kNotOpen);
  ASSERT_EQ(stream.OpenForRead(), 0);
  EXPECT_EQ(stream.OpenForRead(), verr::kAlreadyOpen);
  // The result counts the bytes up to and including the one found: '5' is at offset 5, so 6. The
  // position does not move, as the read below still starts at the first byte.
  EXPECT_EQ(stream.FindByte('5'), 6);
  char buffer[16] = {};
  int32_t count = 8;
  EXPECT_EQ(stream.Read(buffer, &count), 0);
  // count is the size asked for on the way in and the bytes read on the way out, so it is set
  // again before each read.
  count = 8;
  EXPECT_EQ(stream.Read(buffer, &count), verr::kEndOfData);
  // After 8 of the 10 bytes only 2 are left: they are delivered together with the end error. The
  // next read gives 0 bytes.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(buffer, 2), "89");
  count = 8;
  EXPECT_EQ(stream.Read(buffer, &count), verr::kEndOfData);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stream.CloseRead(), verr::kNotOpen);
  EXPECT_EQ(stream.GetPosition(), -1);
}

TEST_F(FieldStreamTest, FieldsWithoutDataRefuseToOpen) {
  VFieldStream alpha(1, 1, false);
  // The field is of type 0, so opening fails and the stream keeps neither a handle nor a position.
  EXPECT_EQ(alpha.OpenForRead(), verr::kNoHandle);
  EXPECT_EQ(alpha.DataHandle(), nullptr);
  EXPECT_EQ(alpha.GetPosition(), -1);
}

TEST_F(FieldStreamTest, WritingGrowsInStepsAndHandsTheDataOver) {
  VFieldStream stream(1, 2, false);
  // Before OpenForWrite both writing and resizing are refused, each with its own error.
  EXPECT_EQ(stream.Write("x", 1), verr::kStreamNotSupported);
  EXPECT_EQ(stream.Resize(4), verr::kResizeNotWriting);
  ASSERT_EQ(stream.OpenForWrite(), 0);
  std::string big(2000, 'b');
  ASSERT_EQ(stream.Write("aaaaaaaaaa", 10), 0);
  // The buffer grows to the size needed plus 1024: 10 + 1024 here, and 2010 + 1024 = 3034 after
  // the second write.
  EXPECT_EQ(stream.Capacity(), 1034);
  ASSERT_EQ(stream.Write(big.data(), 2000), 0);
  EXPECT_EQ(stream.Capacity(), 3034);
  EXPECT_EQ(stream.GetSize(), 2010);
  EXPECT_EQ(stream.CloseWrite(true), 0);
  EXPECT_EQ(stored_, std::string(10, 'a') + big);
  // The host gets the size written, not the larger capacity.
  EXPECT_EQ(host_.calls.back().block.dataSize, 2010);

  // A field of 40,000 bytes keeps its whole size on the way to the host.
  ASSERT_EQ(stream.OpenForWrite(), 0);
  // 40,000 is more than a signed 16-bit number can hold, so a size passed through one would show
  // up here.
  std::string large(40000, 'z');
  ASSERT_EQ(stream.Write(large.data(), int32_t(large.size())), 0);
  EXPECT_EQ(stream.CloseWrite(true), 0);
  EXPECT_EQ(stored_.size(), 40000u);

  // The host now refuses the data on closing: the error reaches the caller and the stream no
  // longer holds a handle.
  refuse_ = true;
  ASSERT_EQ(stream.OpenForWrite(), 0);
  stream.Write("q", 1);
  EXPECT_EQ(stream.CloseWrite(true), verr::kHostRefusedData);
  EXPECT_EQ(stream.DataHandle(), nullptr);
}

}  // namespace
