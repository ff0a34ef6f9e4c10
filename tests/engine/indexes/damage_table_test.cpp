// One table of damage kinds, each made in a small database of notes (both
// fields indexed) closed as a user would leave it, with the outcome the
// engine owes: an error code, a rebuild, a refused open, or a normal
// recovery. Never a wrong answer or a silent loss.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engine/indexes/index_damage.h"
#include "engine/storage/journal.h"
#include "engine/storage/page_format.h"
#include "engine/storage/storage_errors.h"
#include "engine/structure/structure_header.h"
#include "foundation/resources/data_segments.h"
#include "foundation/resources/res_access.h"
#include "indexes_fixture.h"
#include "platform/base/endian.h"

namespace {

enum Outcome { kErrorOnRead, kRebuilt, kRefusedOpen, kRecovered };

class DamageTableTest : public IndexesTest {
 protected:
  static constexpr int32_t kSaved = 300;    // checkpointed notes
  static constexpr int32_t kJournalled = 3; // notes only in the journal after them

  // Offsets of the data file's pages of a kind (page header: magic, kind,
  // own address), in file order.
  std::vector<size_t> PagesOfKind(const std::string& file, uint8_t kind) {
    std::vector<size_t> found;
    for (size_t at = 0; at + storage::kPageSize <= file.size(); at += 64) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data()) + at;
      if (LoadLE16(p + 4) == storage::kPageMagic && p[6] == kind && LoadLE32(p + 8) == uint32_t(at)) found.push_back(at);
    }
    return found;
  }
  static void Flip(std::string* bytes, size_t at) { (*bytes)[at] ^= 0x04; }
  // A lookup whether or not the index can be taken (a damaged one is read
  // through the records).
  static int32_t Lookup(int16_t field, const SearchKey& key) {
    int32_t index = FieldIndexNumber(kNotes, field);
    bool held = BeginIndexAccess(index);
    int32_t record = FindRecordByKey(key, index);
    if (held) EndIndexAccess();
    return record;
  }
  // Closes everything leaving the journal as a killed server would.
  void CloseKilled() {
    UnloadRecord(kNotes);
    CloseData(true);
    ASSERT_EQ(CloseStructureFile(), 0);
  }
};

TEST_F(DamageTableTest, EachKindOfDamageHasItsOutcome) {
  BuildNoteIndexes();
  for (int32_t i = 0; i < kSaved; ++i) SaveNote(i, "Title " + std::to_string(i));
  ReopenAll();
  for (int32_t i = kSaved; i < kSaved + kJournalled; ++i) SaveNote(i, "Title " + std::to_string(i));
  int32_t someAddress = 0;
  ASSERT_EQ(GetRecordAddress(kSaved / 2, kNotes, &someAddress), 1);
  CloseKilled();
  const std::string data = Bytes("Base.QZD"), journal = Bytes("Base.QZD.QZW"), structure = Bytes("Base.QZB");
  const size_t commitFrame = storage::kJournalFrameHeaderSize;
  ASSERT_GT(journal.size(), size_t(storage::kJournalHeaderSize));

  struct Case {
    const char* name;
    std::function<void(std::string* data, std::string* journal)> damage;
    Outcome outcome;
    OSErr code;  // of the open, or of the read
  } cases[] = {
      {"index page", [&](std::string* d, std::string*) { Flip(d, PagesOfKind(*d, storage::kPageIndexNode).back() + 300); },
       kRebuilt, 0},
      {"record page", [&](std::string* d, std::string*) { Flip(d, size_t(DataAddressPosition(someAddress)) + 8); },
       kErrorOnRead, storage::kErrDamaged},
      {"address page", [&](std::string* d, std::string*) { Flip(d, PagesOfKind(*d, storage::kPageAddressTable)[0] + 40); },
       kErrorOnRead, storage::kErrDamaged},
      {"space map", [&](std::string* d, std::string*) { Flip(d, PagesOfKind(*d, storage::kPageSpaceMap)[0] + 20); },
       kRebuilt, 0},
      {"journal header", [&](std::string*, std::string* j) { Flip(j, 13); }, kRefusedOpen, storage::kErrJournalDamaged},
      {"journal middle frame", [&](std::string*, std::string* j) { Flip(j, storage::kJournalHeaderSize + 40); },
       kRefusedOpen, storage::kErrJournalDamaged},
      {"journal tail", [&](std::string*, std::string* j) { j->resize(j->size() - commitFrame - 100); }, kRecovered, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string d = data, j = journal;
    // Damage to the data file is made under an empty journal: a replay
    // would otherwise write sound images over it.
    bool dataCase = std::string(c.name).rfind("journal", 0) != 0;
    if (dataCase) j.resize(size_t(storage::kJournalHeaderSize));
    c.damage(&d, &j);
    sandbox_.WriteFile("C/Base.QZD", d);
    sandbox_.WriteFile("C/Base.QZD.QZW", j);
    sandbox_.WriteFile("C/Base.QZB", structure);
    host.events.clear();
    OSErr opened = OpenBoth();
    if (c.outcome == kRefusedOpen) {
      EXPECT_EQ(opened, c.code);
      EXPECT_EQ(Bytes("Base.QZD.QZW"), j) << "the journal is kept as it was";
      EXPECT_FALSE(host.events.empty()) << "the refusal is logged";
      CloseData(true);
      ASSERT_EQ(0, CloseStructureFile());
      continue;
    }
    ASSERT_EQ(opened, 0);
    // The last journalled commit is lost only with a torn tail.
    int32_t present = dataCase ? kSaved : kSaved + kJournalled - (c.outcome == kRecovered ? 1 : 0);
    EXPECT_EQ(CountRecords(kNotes), present);
    bool sawError = false;
    for (int32_t r = 0; r < present; ++r) {
      OSErr err = 0;
      std::vector<uint8_t> form = Load(kNotes, r, &err);
      if (err) {
        EXPECT_EQ(err, c.code) << "record " << r;
        sawError = true;
        continue;
      }
      EXPECT_FALSE(form.empty()) << "record " << r;
      if (r % 11 != 0) continue;  // a sample: a damaged index is read through every record
      for (int32_t found : {Lookup(kId, LongKey(r)), Lookup(kTitle, AlphaKey("Title " + std::to_string(r)))})
        EXPECT_TRUE(found == r || found < -1) << "record " << r << " found as " << found;
    }
    EXPECT_EQ(sawError, c.outcome == kErrorOnRead);
    if (c.outcome == kRebuilt) {
      EXPECT_FALSE(host.events.empty()) << "the damage is logged";
      RunJobs();
      EXPECT_GE(SaveNote(kSaved + 10, "after"), 0);
      EXPECT_EQ(Find(kId, LongKey(kSaved + 10)), present) << "along the rebuilt index";
      ExpectIndexesSound();
    }
    CloseData(true);
    ASSERT_EQ(CloseStructureFile(), 0);
  }
}

TEST_F(DamageTableTest, AChangedByteOfAFieldDefinitionRefusesTheOpen) {
  ASSERT_EQ(CloseStructureFile(), 0);
  FileSpec spec = Spec("Base.QZB");
  int16_t ref = RFOpenFile(&spec, false, false);
  ASSERT_GT(ref, 0);
  RFUseFile(ref);
  Handle header = RFGetResource(kStructureType, 0, true);
  Handle notes = RFGetResource(kDescriptorType, HeaderDescriptorId(header, kNotes), true);
  ASSERT_NE(notes, nullptr);
  (*notes)[FieldOffset(kTitle) + kFieldAlphaLength] ^= 0x01;
  ASSERT_EQ(0, RFChangedResource(notes));
  RFCloseFile(ref, true);
  EXPECT_EQ(OpenStructureFile(&spec), kStructureCheckMismatch);
  EXPECT_EQ(StructureHeader, nullptr);
}

}  // namespace
