/*
 * Saves a named set to a document, checks the bytes on disk and loads them back under a name the
 * caller chooses. A document is a fixed head, with table, slot count and name, followed by a
 * bitmap of one bit per record slot. Loading must check the head against the bitmap's real size
 * before it touches the named set, so a refused document leaves the old members in place.
 */
#include "engine/sets/set_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sets/named_sets.h"
#include "platform/base/endian.h"
#include "sets_fixture.h"

namespace {

class SetDocumentTest : public SetsTest {
 protected:
  // Probes numbers 0 to 63, which is enough for the 20 records the tests add, and returns them
  // ascending.
  std::vector<int32_t> Members(const char* name) {
    std::vector<int32_t> records;
    for (int32_t r = 0; r < 64; ++r)
      if (SetHasRecord(Name(name), r)) records.push_back(r);
    return records;
  }
  void WriteDocument(const std::string& name, const std::string& bytes) {
    sandbox_.WriteFile("C/" + name, bytes);
  }
};

TEST_F(SetDocumentTest, ASavedSetLoadsBackUnderAnotherNameWithTheSameBits) {
  AddNotes(20);
  const int32_t records[] = {0, 7, 8, 19};
  ASSERT_EQ(CreateSetFromRecords(Name("Picked"), kNotes, records, 4), 0);
  FileSpec document = Spec("Picked.SET");
  ASSERT_EQ(SaveSetToDocument(Name("Picked"), &document), 0);

  std::string bytes = Bytes("Picked.SET");
  // Twenty slots need three bitmap bytes, 20 / 8 rounded up.
  ASSERT_EQ(bytes.size(), size_t(kNamedSetHeadSize + 3));
  EXPECT_EQ(LoadLE16(bytes.data() + kSetTableOffset), kNotes);
  EXPECT_EQ(LoadLE32(bytes.data() + kSetSlotsOffset), 20u);
  EXPECT_EQ(bytes.substr(kSetNameOffset, 7), std::string("\x06Picked"));
  // Records 0 and 7 take the two end bits of the first byte, 0x80 | 0x01; 8 falls in the second
  // byte and 19 in the third.
  EXPECT_EQ(uint8_t(bytes[kNamedSetHeadSize]), 0x81) << "records 0 and 7";

  ASSERT_EQ(SaveSetToDocument(Name("Picked"), &document), 0) << "an existing document is replaced";
  EXPECT_EQ(Bytes("Picked.SET"), bytes);
  ASSERT_EQ(LoadSetFromDocument(&document, Name("Again"), kNotes), 0);
  EXPECT_EQ(Members("Again"), (std::vector<int32_t>{0, 7, 8, 19}));
  EXPECT_EQ(SetTable(Name("Again")), kNotes);
  EXPECT_EQ(SaveSetToDocument(Name("Nothing"), &document), kNoSuchSet);
}

TEST_F(SetDocumentTest, ADamagedDocumentIsRefusedAndTheSetStaysAsItWas) {
  AddNotes(20);
  const int32_t kept[] = {3};
  ASSERT_EQ(CreateSetFromRecords(Name("Kept"), kNotes, kept, 1), 0);
  const int32_t records[] = {1, 2};
  ASSERT_EQ(CreateSetFromRecords(Name("Good"), kNotes, records, 2), 0);
  FileSpec good = Spec("Good.SET");
  ASSERT_EQ(SaveSetToDocument(Name("Good"), &good), 0);
  std::string sound = Bytes("Good.SET");

  auto with = [&](size_t at, uint32_t slots) {
    std::string b = sound;
    StoreLE32(&b[at], slots);
    return b;
  };
  // Each case breaks one thing in a sound document. A count of 4000 slots, for example, would need
  // 500 bitmap bytes where three follow the head.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"head only in part", sound.substr(0, 50)},
      {"bitmap cut short", sound.substr(0, sound.size() - 1)},
      {"bitmap too long", sound + "x"},
      {"slot count past the bitmap", with(kSetSlotsOffset, 4000)},
      {"negative slot count", with(kSetSlotsOffset, 0x80000000u)},
      {"name longer than 79", [&] { std::string b = sound; b[kSetNameOffset] = char(200); return b; }()},
  };
  for (const Case& c : cases) {
    WriteDocument("Bad.SET", c.bytes);
    FileSpec bad = Spec("Bad.SET");
    EXPECT_EQ(LoadSetFromDocument(&bad, Name("Kept"), kNotes), kBadSetBlock) << c.what;
    EXPECT_EQ(Members("Kept"), (std::vector<int32_t>{3})) << c.what;
  }
  FileSpec missing = Spec("Missing.SET");
  EXPECT_EQ(LoadSetFromDocument(&missing, Name("Kept"), kNotes), -43);
  // The document is sound here, so the refusal comes from the table number.
  EXPECT_EQ(LoadSetFromDocument(&good, Name("Kept"), 9), kTableNotValid);
  EXPECT_EQ(Members("Kept"), (std::vector<int32_t>{3}));
}

}  // namespace
