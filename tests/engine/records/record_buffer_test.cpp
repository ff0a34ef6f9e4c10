/*
 * Tests record buffers from single field values up to stored records. The helpers at the top build
 * tagged values, Person puts them into a full record with two chained children, and Image gives a
 * form in which two buffers can be compared by content. From there the tests go through
 * conversion, change tracking, deep copies, the stored byte form with its refusals, and saving and
 * loading through the data file. Handles and child chains set into a buffer pass to it, so tests
 * normally dispose just the parent; a handle that a later value replaces is freed by the test.
 */
#include "engine/records/record_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/records/buffer_stored_form.h"
#include "engine/records/record_buffer_store.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/text/record_write.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "records_fixture.h"

namespace {

// People: 1 Name alpha 40, 2 Salary real, 3 Born date, 4 Notes text,
// 5 Photo BLOB, 6 Kids subtable (1 Child alpha 20, 2 Age longint).
constexpr int16_t kName = 1, kSalary = 2, kBorn = 3, kNotesText = 4, kPhoto = 5, kKids = 6;

// The string is stored with its length in the first byte and the characters after it, so the
// helper serves up to 255 characters.
TaggedValue Alpha(const std::string& s) {
  TaggedValue v{};
  v.tag = kTagAlpha;
  SetValueStringLength(&v, uint16_t(s.size()));
  ValueString(&v)[0] = uint8_t(s.size());
  std::memcpy(ValueString(&v) + 1, s.data(), s.size());
  return v;
}
TaggedValue BufferReal(double d) {
  TaggedValue v{};
  v.tag = kTagReal;
  SetValueReal(&v, d);
  return v;
}
TaggedValue Longint(int32_t n) {
  TaggedValue v{};
  v.tag = kTagLongint;
  SetValueLongint(&v, n);
  return v;
}
TaggedValue BufferDate(int16_t d, int16_t m, int16_t y) {
  TaggedValue v{};
  v.tag = kTagDate;
  SetValueDate(&v, DateRec{d, m, y});
  return v;
}
// The caller owns the handle. It holds exactly the bytes given, with no closing zero, so its size
// is the length.
Handle BytesHandle(const std::string& s) {
  Handle h = AllocHandle(int32_t(s.size()));
  std::memcpy(*h, s.data(), s.size());
  return h;
}
// An empty string becomes length 0 with a null handle, the form that clears a field. Otherwise the
// value carries a new handle, which a text field keeps but an alpha field merely reads.
TaggedValue Text(const std::string& s) {
  TaggedValue v{};
  v.tag = kTagText;
  SetValueTextLength(&v, uint16_t(s.size()));
  SetValueTextHandle(&v, s.empty() ? nullptr : BytesHandle(s));
  return v;
}
TaggedValue Blob(const std::string& s) {
  TaggedValue v{};
  v.tag = kTagBlob;
  SetValueDataSize(&v, uint32_t(s.size()));
  SetValueDataHandle(&v, s.empty() ? nullptr : BytesHandle(s));
  return v;
}
// The payload carries the address of the first child as raw bytes, so it is copied in and out with
// memcpy. The rest of the chain hangs on the next pointers.
TaggedValue Subrecords(RecordBuffer* first) {
  TaggedValue v{};
  v.tag = kTagSubtable;
  std::memcpy(v.payload, &first, sizeof(first));
  return v;
}

// The accessors work on the People definition unless another one is passed, which the tests do for
// children and for notes. Expected failures call SetFieldValue and GetFieldValue directly, because
// Set and Get treat an error as a test failure.
class RecordBufferTest : public RecordsTest {
 protected:
  Handle people() { return TableDescriptorOf(kPeople); }
  Handle kidsDef() { return SubtableDescriptor(people(), kKids); }

  // The value read, kept until the next read.
  const TaggedValue* At(const RecordBuffer* b, int16_t field, Handle d = nullptr) {
    last_ = Get(b, field, d);
    return &last_;
  }
  // One slot shared by the calls of At, so two results of At cannot be compared with each other;
  // Get returns a value of its own.
  TaggedValue last_{};
  TaggedValue Get(const RecordBuffer* b, int16_t field, Handle d = nullptr) {
    TaggedValue v{};
    EXPECT_EQ(GetFieldValue(d ? d : people(), b, field, &v), 0);
    return v;
  }
  std::string AlphaOf(const RecordBuffer* b, int16_t field, Handle d = nullptr) {
    TaggedValue v = Get(b, field, d);
    EXPECT_EQ(v.tag, kTagAlpha);
    return std::string(reinterpret_cast<const char*>(ValueString(&v)) + 1, ValueString(&v)[0]);
  }
  // A null handle reads as an empty string, the way an empty text or BLOB field is held.
  static std::string HandleText(Handle h) {
    return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
  }
  void Set(RecordBuffer* b, int16_t field, const TaggedValue& v, Handle d = nullptr) {
    ASSERT_EQ(SetFieldValue(d ? d : people(), b, field, &v), 0);
  }
  RecordBuffer* Kid(const std::string& name, int32_t age) {
    RecordBuffer* k = nullptr;
    EXPECT_EQ(NewRecordBuffer(kidsDef(), &k, 1), 0);
    Set(k, 1, Alpha(name), kidsDef());
    Set(k, 2, Longint(age), kidsDef());
    return k;
  }
  // A full People record with two children.
  RecordBuffer* Person() {
    RecordBuffer* b = nullptr;
    EXPECT_EQ(NewRecordBuffer(people(), &b, 1), 0);
    Set(b, kName, Alpha("Ada"));
    Set(b, kSalary, BufferReal(1234.5));
    Set(b, kBorn, BufferDate(10, 12, 1815));
    Set(b, kNotesText, Text("wrote the first program"));
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    Set(b, kPhoto, Blob(std::string("\0\1\2\3", 4)));
    // The children are linked before they are handed over, so Byron is first and Anne is his next.
    RecordBuffer* first = Kid("Byron", 3);
    first->next = Kid("Anne", 2);
    Set(b, kKids, Subrecords(first));
    return b;
  }
  // Images hold values instead of handles and pointers, so two buffers with separate memory are
  // equal when their contents are.
  StoredRecordImage Image(const RecordBuffer* b) {
    StoredRecordImage image;
    EXPECT_EQ(RecordBufferImage(people(), b, &image), 0);
    return image;
  }
};

TEST_F(RecordBufferTest, NewBufferIsEmptyAndFieldsReadBackInTheirTypes) {
  RecordBuffer* b = nullptr;
  ASSERT_EQ(NewRecordBuffer(people(), &b, 1), 0);
  EXPECT_EQ(b->fieldCount, 6);
  // The bitmap has 512 bits: bit 0, which is no field's, and one for each field number up to 511.
  for (int16_t f = 0; f < 512; ++f) EXPECT_FALSE(FieldChanged(b, f));
  EXPECT_EQ(AlphaOf(b, kName), "");
  EXPECT_EQ(ValueReal(At(b, kSalary)) + 0, 0.0);
  EXPECT_EQ(ValueTextHandle(At(b, kNotesText)), nullptr);
  EXPECT_EQ(ValueDataSize(At(b, kPhoto)), 0u);
  DisposeRecordBuffer(people(), b);

  b = Person();
  EXPECT_EQ(AlphaOf(b, kName), "Ada");
  EXPECT_EQ(ValueReal(At(b, kSalary)) + 0, 1234.5);
  DateRec born = ValueDate(At(b, kBorn));
  EXPECT_EQ(born.day, 10);
  EXPECT_EQ(born.month, 12);
  EXPECT_EQ(born.year, 1815);
  TaggedValue text = Get(b, kNotesText);
  EXPECT_EQ(ValueTextLength(&text), 23);
  // The length is 23, the number of characters in the text, with no closing zero counted.
  EXPECT_EQ(HandleText(ValueTextHandle(&text)), "wrote the first program");
  // The buffer's own handle is given, not a copy.
  EXPECT_EQ(ValueTextHandle(&text), b->handles[kNotesText - 1]);
  EXPECT_EQ(HandleText(ValueDataHandle(At(b, kPhoto))), std::string("\0\1\2\3", 4));
  TaggedValue kids = Get(b, kKids);
  RecordBuffer* first = nullptr;
  std::memcpy(&first, kids.payload, sizeof(first));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AlphaOf(first, 1, kidsDef()), "Byron");
  EXPECT_EQ(AlphaOf(first->next, 1, kidsDef()), "Anne");
  EXPECT_EQ(first->next->next, nullptr);
  DisposeRecordBuffer(people(), b);
}

TEST_F(RecordBufferTest, ValuesAreConvertedOrRefusedByTheFieldsType) {
  RecordBuffer* b = nullptr;
  ASSERT_EQ(NewRecordBuffer(people(), &b, 1), 0);
  // A number into a real field; an alpha value beyond the declared 40
  // characters is cut; text into alpha copies the characters.
  Set(b, kSalary, Longint(-7));
  EXPECT_EQ(ValueReal(At(b, kSalary)) + 0, -7.0);
  Set(b, kName, Alpha(std::string(60, 'x')));
  EXPECT_EQ(AlphaOf(b, kName), std::string(40, 'x'));
  TaggedValue text = Text("from text");
  Set(b, kName, text);
  // Setting an alpha field copied the characters, so the handle still belongs to the test.
  FreeHandle(ValueTextHandle(&text));
  EXPECT_EQ(AlphaOf(b, kName), "from text");
  // Kinds that the type cannot take, and field numbers outside the table.
  TaggedValue date = BufferDate(1, 1, 2000);
  EXPECT_EQ(SetFieldValue(people(), b, kSalary, &date), kBadFieldRequest);
  EXPECT_EQ(SetFieldValue(people(), b, kPhoto, &date), kBadFieldRequest);
  // The table has fields 1 to 6, so 7 and 0 lie just outside on either side.
  EXPECT_EQ(SetFieldValue(people(), b, 7, &date), kBadFieldRequest);
  EXPECT_EQ(SetFieldValue(people(), b, 0, &date), kBadFieldRequest);
  TaggedValue out{};
  EXPECT_EQ(GetFieldValue(people(), b, 7, &out), kBadFieldRequest);
  EXPECT_EQ(GetFieldValue(people(), nullptr, 1, &out), kBadFieldRequest);
  DisposeRecordBuffer(people(), b);
}

// Follows one buffer through its changes: the first write takes a copy of the record as it was,
// later writes leave that copy alone, and two separate bitmaps note which fields were written.
TEST_F(RecordBufferTest, BeforeCopyAndChangedBitmaps) {
  RecordBuffer* b = Person();
  // The writes in Person have left marks and a before-copy behind, so both are dropped to start
  // from an unchanged record.
  ForgetRecordChanges(people(), b);
  ClearEventChangeBits(b);
  ASSERT_EQ(b->beforeCopy, nullptr);

  Set(b, kName, Alpha("Augusta"));
  Set(b, kName, Alpha("Ada Augusta"));
  // The copy is of the record before its first change only.
  TaggedValue before{};
  ASSERT_EQ(ReadFieldBeforeChange(people(), b, kName, &before), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ValueString(&before)) + 1, ValueString(&before)[0]), "Ada");
  EXPECT_EQ(AlphaOf(b, kName), "Ada Augusta");
  EXPECT_TRUE(FieldChanged(b, kName));
  EXPECT_FALSE(FieldChanged(b, kSalary));
  // A field's bit is numbered like the field, so field 1 gives the value 2 in the first byte.
  EXPECT_EQ(b->changed[0], 1 << kName);
  EXPECT_EQ(b->eventChanged[0], 1 << kName);

  // The caller frees the handle the buffer held, having read it.
  Handle old = ValueTextHandle(At(b, kNotesText));
  Set(b, kNotesText, Text("later"));
  EXPECT_EQ(HandleText(ValueTextHandle(At(b, kNotesText))), "later");
  EXPECT_NE(ValueTextHandle(At(b, kNotesText)), old);
  FreeHandle(old);
  TaggedValue oldText{};
  // The old handle is freed by now, so this reads the before-copy's own copy of the text.
  ASSERT_EQ(0, ReadFieldBeforeChange(people(), b, kNotesText, &oldText));
  EXPECT_EQ(HandleText(ValueTextHandle(&oldText)), "wrote the first program");
  // Length 0 clears the field.
  old = ValueTextHandle(At(b, kNotesText));
  Set(b, kNotesText, Text(""));
  EXPECT_EQ(ValueTextHandle(At(b, kNotesText)), nullptr);
  FreeHandle(old);

  // The second bitmap is cleared per event, keeping the record's own mark.
  b->eventChanged[0] |= 1;
  ClearEventChangeBits(b);
  EXPECT_EQ(b->eventChanged[0], 1);
  EXPECT_TRUE(FieldChanged(b, kName));
  DisposeRecordBuffer(people(), b);

  // A negative field number writes without taking the copy.
  ASSERT_EQ(NewRecordBuffer(people(), &b, 1), 0);
  Set(b, int16_t(-kName), Alpha("quiet"));
  EXPECT_EQ(b->beforeCopy, nullptr);
  EXPECT_TRUE(FieldChanged(b, kName));
  // This marks fields that were never written too, such as the photo, so that the whole record
  // counts as changed.
  MakeRecordNew(people(), b);
  EXPECT_TRUE(FieldChanged(b, kPhoto));
  DisposeRecordBuffer(people(), b);
}

TEST_F(RecordBufferTest, DuplicateIsDeepAndIndependent) {
  RecordBuffer* b = Person();
  RecordBuffer* copy = nullptr;
  // Asks for the before-copy as well, which is checked below to be a separate one.
  ASSERT_EQ(DuplicateRecordBuffer(people(), b, &copy, 1, 1), 0);
  EXPECT_EQ(Image(copy), Image(b));
  // Fields 1 to 5 are compared by handle, and those without one are skipped. The children in field
  // 6 are checked further down by changing one in the copy.
  for (int16_t f = 1; f <= 5; ++f) {
    if (b->handles[f - 1]) {
      EXPECT_NE(copy->handles[f - 1], b->handles[f - 1]) << f;
    }
  }
  ASSERT_NE(copy->beforeCopy, nullptr);
  EXPECT_NE(copy->beforeCopy, b->beforeCopy);

  Set(copy, kName, Alpha("Copy"));
  TaggedValue kids = Get(copy, kKids);
  RecordBuffer* first = nullptr;
  std::memcpy(&first, kids.payload, sizeof(first));
  // If the chain were shared, the original's first child would change its name too.
  Set(first, 1, Alpha("Other"), kidsDef());
  EXPECT_EQ(AlphaOf(b, kName), "Ada");
  TaggedValue original = Get(b, kKids);
  std::memcpy(&first, original.payload, sizeof(first));
  EXPECT_EQ(AlphaOf(first, 1, kidsDef()), "Byron");
  DisposeRecordBuffer(people(), copy);
  DisposeRecordBuffer(people(), b);
}

TEST_F(RecordBufferTest, StoredFormRoundTripsThroughTheOtherByteOrder) {
  RecordBuffer* b = Person();
  std::vector<uint8_t> form;
  ASSERT_EQ(WriteStoredRecord(people(), b, &form), 0);
  EXPECT_EQ(StoredRecordSize(people(), b, kPeople, -2), int32_t(form.size()));
  // 8 + 6 x 4 + alpha 4 + real 10 + date 6 + text 4+23 + BLOB 4+4 +
  // subtable 10 + two subrecords of 8 + 2 x 4 + alpha + longint 4.
  EXPECT_EQ(form.size(), size_t(8 + 24 + 4 + 10 + 6 + 27 + 8 + 10 + (16 + 6 + 4) + (16 + 6 + 4)));

  std::vector<uint8_t> swapped = form;
  ASSERT_EQ(SwapStoredRecord(swapped.data(), int32_t(swapped.size()), false), 0);
  // The head is a 16-bit 1 in the usual order. With its bytes exchanged it reads as 256, which is
  // how a form of the other order can be told.
  EXPECT_EQ(swapped[0] | swapped[1] << 8, 256);
  // A form of the other order is refused until it is swapped back.
  RecordBuffer* read = nullptr;
  EXPECT_EQ(ReadStoredRecord(people(), &read, swapped.data(), int32_t(swapped.size())), kRecordDamaged);
  EXPECT_EQ(read, nullptr);
  // The last argument gives the direction. The form's own counts and offsets are in the other
  // order now, so the swap has to be told before it can follow them.
  ASSERT_EQ(SwapStoredRecord(swapped.data(), int32_t(swapped.size()), true), 0);
  EXPECT_EQ(swapped, form);

  // Two forms back to back: each read takes its own bytes.
  std::vector<uint8_t> two = form;
  two.insert(two.end(), form.begin(), form.end());
  int32_t used = 0;
  // The size given covers both forms, so the reader must find the end of the first from its
  // contents and report it in used.
  ASSERT_EQ(ReadStoredRecord(people(), &read, two.data(), int32_t(two.size()), &used), 0);
  EXPECT_EQ(used, int32_t(form.size()));
  EXPECT_EQ(Image(read), Image(b));
  for (int16_t f = 0; f < 512; ++f) EXPECT_FALSE(FieldChanged(read, f));
  DisposeRecordBuffer(people(), read);
  DisposeRecordBuffer(people(), b);
}

// Each case spoils one thing in a good form. The reader must refuse it, report the error and leave
// both the caller's pointer and the bytes as they were, and the store must refuse it as well.
TEST_F(RecordBufferTest, MalformedStoredRecordsAreRefusedWithoutAnyChange) {
  RecordBuffer* b = Person();
  std::vector<uint8_t> good;
  ASSERT_EQ(WriteStoredRecord(people(), b, &good), 0);
  DisposeRecordBuffer(people(), b);
  // Field 1 (alpha) has its entry at byte 8; field 4 (text) at byte 20.
  struct Case {
    const char* name;
    void (*spoil)(std::vector<uint8_t>*);
  } cases[] = {
      {"bad head", [](std::vector<uint8_t>* f) { (*f)[0] = 2; }},
      {"other byte order", [](std::vector<uint8_t>* f) { (*f)[0] = 0, (*f)[1] = 1; }},
      {"field count over 511", [](std::vector<uint8_t>* f) { StoreLE16(f->data() + 2, 512); }},
      {"data size past the end", [](std::vector<uint8_t>* f) { StoreLE32(f->data() + 4, 100000); }},
      {"offset outside the block", [](std::vector<uint8_t>* f) { StoreLE16(f->data() + 8 + 2, 4000); }},
      {"text length past the end",
       [](std::vector<uint8_t>* f) {
         // The head takes 8 bytes and each field entry 4, so field 4 is at 8 + 3 x 4 = 20, with
         // its data offset 2 bytes in. The data starts after the six entries, at 32, and the text
         // begins with its length. The value written is close to the largest signed 32-bit number,
         // so adding a position of 16 or more to it would overflow.
         uint16_t at = LoadLE16(f->data() + 20 + 2);
         StoreLE32(f->data() + 8 + 24 + at, 0x7FFFFFF0);
       }},
      {"unknown type", [](std::vector<uint8_t>* f) { (*f)[8] = 5; }},
      {"short block", [](std::vector<uint8_t>* f) { f->resize(f->size() - 3); }},
      {"only a head", [](std::vector<uint8_t>* f) { f->resize(6); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> form = good;
    c.spoil(&form);
    // Taken after the spoiling, so it shows whether the reader wrote into the block.
    std::vector<uint8_t> kept = form;
    // An address that is compared but never followed. It is not null, so a reader that cleared the
    // pointer on failure would be noticed.
    RecordBuffer* sentinel = reinterpret_cast<RecordBuffer*>(&form);
    RecordBuffer* read = sentinel;
    EngineReportedError = 0;
    EXPECT_EQ(ReadStoredRecord(people(), &read, form.data(), int32_t(form.size())), kRecordDamaged) << c.name;
    EXPECT_EQ(EngineReportedError, kReportedBadStored) << c.name;
    EXPECT_EQ(read, sentinel) << c.name;
    EXPECT_EQ(form, kept) << c.name;
    // Nor does the store take it.
    int32_t record = kNewRecord;
    EXPECT_EQ(SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size())), kRecordDamaged) << c.name;
  }
  EXPECT_EQ(CountRecords(kPeople), 0);
}

// Sees whether each write reaches the log from inside the record-write bracket.
class BracketHost : public FakeEngineHost {
 public:
  std::vector<int16_t> depths;
  // The depth is sampled during the call, because it is back at 0 once the save or deletion
  // returns.
  void LogWrite(int16_t, const void*, int32_t, int16_t, int32_t) override { depths.push_back(RecordWriteDepth); }
};

TEST_F(RecordBufferTest, SaveNewSaveExistingAndDeleteInsideTheWriteBracket) {
  BracketHost host;
  InstallEngineHost(&host);
  RecordBuffer* b = Person();
  int32_t record = kNewRecord;
  ASSERT_EQ(SaveRecordBuffer(kPeople, people(), b, &record), 0);
  EXPECT_EQ(record, 0);
  EXPECT_EQ(b->beforeCopy, nullptr);
  EXPECT_FALSE(FieldChanged(b, kName));

  Set(b, kName, Alpha("Ada Lovelace"));
  ASSERT_EQ(SaveRecordBuffer(kPeople, people(), b, &record), 0);
  EXPECT_EQ(record, 0);
  // The same buffer saved under kNewRecord makes a second record and does not touch record 0.
  int32_t second = kNewRecord;
  ASSERT_EQ(SaveRecordBuffer(kPeople, people(), b, &second), 0);
  EXPECT_EQ(second, 1);
  ASSERT_EQ(DeleteRecordNumber(kPeople, 1), 0);
  // One entry for each write: two saves of record 0, the save of record 1 and its deletion.
  EXPECT_EQ(host.depths, (std::vector<int16_t>{1, 1, 1, 1}));
  EXPECT_EQ(RecordWriteDepth, 0);

  // A failed save leaves the buffer's changes in place and the bracket closed.
  Set(b, kSalary, BufferReal(1));
  // Only 0 and 1 have been given out, so 5 is out of range. The deleted record 1 gives a different
  // error further down.
  int32_t bad = 5;
  EXPECT_EQ(SaveRecordBuffer(kPeople, people(), b, &bad), kRecordOutOfRange);
  EXPECT_EQ(bad, 5);
  EXPECT_NE(b->beforeCopy, nullptr);
  EXPECT_TRUE(FieldChanged(b, kSalary));
  EXPECT_EQ(RecordWriteDepth, 0);
  EXPECT_EQ(DeleteRecordNumber(kPeople, 1), kRecordDeleted);
  EXPECT_EQ(RecordWriteDepth, 0);

  Reopen();
  RecordBuffer* loaded = nullptr;
  ASSERT_EQ(LoadRecordIntoBuffer(people(), &loaded, 0, kPeople, 0), 0);
  EXPECT_EQ(AlphaOf(loaded, kName), "Ada Lovelace");
  ForgetRecordChanges(people(), b);
  // The failed save left 1 in the salary field, so the stored value is put back before the two are
  // compared.
  Set(b, kSalary, BufferReal(1234.5));
  ForgetRecordChanges(people(), b);
  EXPECT_EQ(Image(loaded), Image(b));
  // A load that fails must leave the buffer already held in place, so the test can still dispose
  // it.
  RecordBuffer* untouched = loaded;
  EXPECT_EQ(LoadRecordIntoBuffer(people(), &loaded, 1, kPeople, 0), kRecordDeleted);
  EXPECT_EQ(loaded, untouched);
  DisposeRecordBuffer(people(), loaded);
  DisposeRecordBuffer(people(), b);
  ExpectVerified();
  // The local host goes away when the test returns, so the fixture's own host is installed again
  // first.
  InstallEngineHost(&host_);
}

// Stores a note with two fields, then changes the definition under it. Loading has to fit the old
// form to the new definition, and the next save writes the form anew.
TEST_F(RecordBufferTest, OlderRecordsReadAgainstAGrownOrRetypedDefinition) {
  Handle notes = TableDescriptorOf(kNotes);
  RecordBuffer* b = nullptr;
  ASSERT_EQ(NewRecordBuffer(notes, &b, 1), 0);
  Set(b, 1, Longint(42), notes);
  Set(b, 2, Alpha("old title"), notes);
  int32_t record = kNewRecord;
  ASSERT_EQ(SaveRecordBuffer(kNotes, notes, b, &record), 0);
  DisposeRecordBuffer(notes, b);

  // A field added later reads empty; the Id field, now real, converts.
  ASSERT_EQ(AppendFieldDescriptor(notes, "Body", kFieldText, 0), 3);
  ASSERT_EQ(AppendFieldDescriptor(notes, "Score", kFieldInteger64, 0), 4);
  (*notes)[FieldOffset(1) + kFieldTypeByte] = char(kFieldReal);
  ComputeFieldOffsets(notes);
  RecordBuffer* loaded = nullptr;
  ASSERT_EQ(LoadRecordIntoBuffer(notes, &loaded, record, kNotes, 0), 0);
  EXPECT_EQ(ValueReal(At(loaded, 1, notes)) + 0, 42.0);
  EXPECT_EQ(AlphaOf(loaded, 2, notes), "old title");
  EXPECT_EQ(ValueTextHandle(At(loaded, 3, notes)), nullptr);
  TaggedValue score = Get(loaded, 4, notes);
  EXPECT_EQ(score.tag, kTagEightByte);
  // The two halves are joined with OR, so the result is 0 when both are.
  EXPECT_EQ(ValueEightByteLow(&score) | ValueEightByteHigh(&score), 0);
  // Saved again, it carries the new fields.
  ASSERT_EQ(SaveRecordBuffer(kNotes, notes, loaded, &record), 0);
  // Reads the stored bytes themselves, because a loaded buffer would show four fields and a real
  // number even if the old form were still in the file.
  std::vector<uint8_t> form = Load(kNotes, record);
  StoredRecordImage image;
  ASSERT_EQ(DecodeStoredRecord(form.data(), int32_t(form.size()), &image), 0);
  ASSERT_EQ(image.fields.size(), 4u);
  EXPECT_EQ(image.fields[0], StoredField::Real(42));
  DisposeRecordBuffer(notes, loaded);
}

}  // namespace
