// Every read of a table, over a data file with one page of a kind bit-flipped
// or put back as an older copy of itself: each answer is the right one or an
// error, never a record left out or an old value, and the damage is named
// (by the verifier, or in the event log where the open mended it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "engine/indexes/index_selections.h"
#include "engine/indexes/index_statistics.h"
#include "engine/queries/query_line.h"
#include "engine/queries/run_query.h"
#include "engine/queries/selection_statistics.h"
#include "engine/queries/sort_order.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/verifier.h"
#include "engine/selections/current_selection.h"
#include "engine/sets/selection_transfer.h"
#include "engine/storage/journal.h"
#include "engine/storage/page_format.h"
#include "engine/storage/storage_errors.h"
#include "foundation/memory/engine_error.h"
#include "framework/core/host/host_arrays.h"
#include "indexes_fixture.h"
#include "platform/base/endian.h"

namespace {

class DamagedReadsTest : public IndexesTest {
 protected:
  static constexpr int32_t kFirst = 75;  // notes of the older copy
  static constexpr int32_t kTotal = 115;
  static constexpr int32_t kChanged = 3;  // its id becomes 1003 after the older copy

  static int32_t IdOf(int32_t record) { return record == kChanged ? 1003 : record; }
  static std::vector<int32_t> AllIds() {
    std::vector<int32_t> ids;
    for (int32_t r = 0; r < kTotal; ++r) ids.push_back(IdOf(r));
    return ids;
  }

  // The notes' ids in selection order, or the first error.
  static OSErr SelectedIds(std::vector<int32_t>* ids) {
    ids->clear();
    Handle d = TableDescriptorOf(kNotes);
    for (int32_t i = 0, n = CurrentTableState(kNotes)->recordCount; i < n; ++i) {
      RecordBuffer* buffer = nullptr;
      if (OSErr err = LoadRecordIntoBuffer(d, &buffer, GetSelectedRecord(i, kNotes), kNotes)) return err;
      TaggedValue v{};
      OSErr err = GetFieldValue(d, buffer, kId, &v);
      DisposeRecordBuffer(d, buffer);
      if (err) return err;
      ids->push_back(ValueLongint(&v));
    }
    return 0;
  }
  static std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  static OSErr QueryAll(bool useIndexes) {
    std::vector<uint8_t> line(kQueryLineSize, 0), path(kQueryPathEntrySize, 0);
    SearchKey key = LongKey(-1);
    WriteQueryLine(line.data(), QueryLineFields{kId, 0, uint8_t(kCompareGreater), kFieldLongint, kLogicFirst}, key);
    WriteQueryPath(path.data(), QueryPath{});
    return RunQueryLines(kNotes, line.data(), path.data(), 1, useIndexes);
  }
  static OSErr Statistic(bool byIndex, double* sum) {
    EngineError = 0;
    if (OSErr err = SelectAllRecords(kNotes)) return err;
    *sum = byIndex ? FieldStatisticsByIndex(kStatisticSum, kFieldLongint, kNotes, -1, 0, FieldIndexNumber(kNotes, kId))
                   : FieldStatistics(kStatisticSum, kNotes, kId, -1, 0);
    return EngineError;
  }
  static OSErr Distinct(bool byIndex, std::vector<int32_t>* ids) {
    if (OSErr err = SelectAllRecords(kNotes)) return err;
    TaggedValue longs{};
    longs.tag = kTagLongintArray;
    int16_t found = 0;
    OSErr err =
        DistinctFieldValues(&longs, kNotes, byIndex ? FieldIndexNumber(kNotes, kId) : -kId, kFieldLongint, 0, &found);
    for (int32_t i = 1; i <= ArrayCount(&longs); ++i) ids->push_back(ArrayGetLong(&longs, i));
    ClearValue(&longs);
    return err;
  }
  static OSErr Transfer(std::vector<int32_t>* ids) {
    if (OSErr err = SelectAllRecords(kNotes)) return err;
    SelectionArrayTransfer transfer(kNotes);
    if (transfer.AddTransferField(kNotes, kId) < 0) return -50;
    OSErr err = transfer.CopySelectionToArrays(0, 2000000000);
    const TaggedValue* a = transfer.TransferArray(0);
    for (int32_t i = 1; a && i <= ArrayCount(a); ++i) ids->push_back(ArrayGetLong(a, i));
    return err;
  }

  // Runs every read path; each answer must be right or an error. Answers
  // whether any gave an error.
  static bool EachReadRightOrAnError() {
    bool failed = false;
    auto expect = [&](const char* path, OSErr err, bool right) {
      if (err) failed = true;
      else EXPECT_TRUE(right) << path << " answered wrong, with no error";
    };
    EXPECT_EQ(CountRecords(kNotes), kTotal);
    for (int32_t r = 0; r < kTotal; ++r) {
      OSErr err = GotoRecord(r, kNotes);
      int32_t id = -1;
      if (!err) {
        TaggedValue v{};
        err = GetFieldValue(TableDescriptorOf(kNotes), CurrentTableState(kNotes)->recordBuffer, kId, &v);
        id = ValueLongint(&v);
      }
      UnloadRecord(kNotes);
      expect("GotoRecord", err, id == IdOf(r));
      int32_t found = Find(kId, LongKey(IdOf(r)));
      expect("lookup", found < -1 ? OSErr(found) : OSErr(0), found == r);
    }
    std::vector<int32_t> ids;
    for (bool useIndexes : {false, true}) {
      OSErr err = QueryAll(useIndexes);
      if (!err) err = SelectedIds(&ids);
      expect(useIndexes ? "indexed query" : "scan query", err, Sorted(ids) == Sorted(AllIds()));
    }
    OSErr err = SelectAllRecords(kNotes);
    ClearSortOrder(kNotes);
    if (!err) err = AddSortCriterion(kNotes, true, false, kId, kNotes, nullptr);
    if (!err) err = SortSelection(kNotes);
    if (!err) err = SelectedIds(&ids);
    std::vector<int32_t> descending = Sorted(AllIds());
    std::reverse(descending.begin(), descending.end());
    expect("sort", err, ids == descending);
    const std::vector<int32_t> all = AllIds();
    const double sum = std::accumulate(all.begin(), all.end(), 0.0);
    for (bool byIndex : {false, true}) {
      double got = 0;
      err = Statistic(byIndex, &got);
      expect(byIndex ? "statistic by index" : "statistic", err, got == sum);
      ids.clear();
      err = Distinct(byIndex, &ids);
      expect(byIndex ? "distinct values by index" : "distinct values", err, ids == Sorted(AllIds()));
    }
    ids.clear();
    err = Transfer(&ids);
    expect("transfer to arrays", err, Sorted(ids) == Sorted(AllIds()));
    return failed;
  }

  // Offsets of the data file's pages of a kind, in file order.
  static std::vector<size_t> PagesOfKind(const std::string& file, uint8_t kind) {
    std::vector<size_t> found;
    for (size_t at = 0; at + storage::kPageSize <= file.size(); at += 64) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data()) + at;
      if (LoadLE16(p + 4) == storage::kPageMagic && p[6] == kind && LoadLE32(p + 8) == uint32_t(at)) found.push_back(at);
    }
    return found;
  }
  // The first (or last) page of a kind that the older file holds in another
  // version of the same kind.
  static size_t ChangedPage(const std::string& older, const std::string& newer, uint8_t kind, bool last) {
    std::vector<size_t> inOlder = PagesOfKind(older, kind);
    size_t found = 0;
    for (size_t at : PagesOfKind(newer, kind)) {
      if (std::find(inOlder.begin(), inOlder.end(), at) == inOlder.end() ||
          !older.compare(at, storage::kPageSize, newer, at, storage::kPageSize))
        continue;
      found = at;
      if (!last) break;
    }
    return found;
  }
};

TEST_F(DamagedReadsTest, EveryReadIsRightOrAnErrorAndTheVerifierNamesTheDamage) {
  BuildNoteIndexes();
  for (int32_t i = 0; i < kFirst; ++i) SaveNote(i, "Title " + std::to_string(i));
  ReopenAll();
  const std::string older = Bytes("Base.QZD");
  ASSERT_EQ(ChangeNote(kChanged, IdOf(kChanged), "Changed"), 0);
  ReopenAll();
  // Without seals nothing tells a lost change made in place; the copies of
  // that case are older only by the records added since.
  const std::string olderByAdditions = Bytes("Base.QZD");
  for (int32_t i = kFirst; i < kTotal; ++i) SaveNote(i, "Title " + std::to_string(i));
  ReopenAll();
  EXPECT_FALSE(EachReadRightOrAnError()) << "the sound file";
  UnloadRecord(kNotes);
  CloseData(false);
  ASSERT_EQ(CloseStructureFile(), 0);
  const std::string data = Bytes("Base.QZD"), seals = Bytes("Base.QZD.QZG"), structure = Bytes("Base.QZB");
  const std::string emptyJournal = Bytes("Base.QZD.QZW").substr(0, storage::kJournalHeaderSize);
  ASSERT_FALSE(seals.empty());

  enum Damage { kFlipped, kStale };
  struct Case {
    const char* name;
    uint8_t kind;
    Damage damage;
    bool seals;        // the seal file is there
    bool lastChanged;  // the kind's last page that changed, else its first
  } cases[] = {
      {"record page bit-flipped", storage::kPageRecord, kFlipped, true, false},
      {"record page put back stale", storage::kPageRecord, kStale, true, false},
      {"address page bit-flipped", storage::kPageAddressTable, kFlipped, true, false},
      {"address page put back stale", storage::kPageAddressTable, kStale, true, false},
      {"directory page bit-flipped", storage::kPageDirectory, kFlipped, true, false},
      {"directory page put back stale", storage::kPageDirectory, kStale, true, false},
      {"index node bit-flipped", storage::kPageIndexNode, kFlipped, true, false},
      {"index node put back stale", storage::kPageIndexNode, kStale, true, false},
      {"space map page bit-flipped", storage::kPageSpaceMap, kFlipped, true, false},
      {"space map page put back stale", storage::kPageSpaceMap, kStale, true, false},
      // Without seals an older copy passes the page checks: the records'
      // own checks must stop every read (the fill page lacks the newer
      // records; the address leaf lacks their entries).
      {"record page stale, no seals", storage::kPageRecord, kStale, false, true},
      {"address page stale, no seals", storage::kPageAddressTable, kStale, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& from = c.seals ? older : olderByAdditions;
    const size_t at = ChangedPage(from, data, c.kind, c.lastChanged);
    ASSERT_NE(at, 0u) << "no page of the kind changed";
    std::string d = data;
    if (c.damage == kStale) d.replace(at, storage::kPageSize, from, at, storage::kPageSize);
    else d[at + 200] ^= 0x10;
    sandbox_.WriteFile("C/Base.QZD", d);
    sandbox_.WriteFile("C/Base.QZD.QZW", emptyJournal);
    if (c.seals) sandbox_.WriteFile("C/Base.QZD.QZG", seals);
    else std::remove(sandbox_.Path("C/Base.QZD.QZG").c_str());
    sandbox_.WriteFile("C/Base.QZB", structure);
    host.events.clear();
    OSErr opened = OpenBoth();
    if (opened) {
      // Refused: an error, and the damaged page left as it was.
      EXPECT_TRUE(opened == storage::kErrDamaged || opened == storage::kErrStalePage) << opened;
      EXPECT_EQ(Bytes("Base.QZD").compare(at, storage::kPageSize, d, at, storage::kPageSize), 0);
    } else {
      std::vector<VerifyProblem> problems;
      ASSERT_EQ(VerifyDataFile(&problems), 0);
      bool named = !host.events.empty() || !problems.empty();
      if (c.seals && c.damage == kStale && host.events.empty()) {
        named = false;
        for (const VerifyProblem& p : problems) named = named || p.what.find("older copy") != std::string::npos;
      }
      EXPECT_TRUE(named) << "the damage is named";
      // Mended at the open (a map rebuilt, an index read through the
      // records), the reads may all be right; else one reports the damage.
      bool reported = EachReadRightOrAnError();
      EXPECT_TRUE(reported || !host.events.empty()) << "some read reports the damage";
      UnloadRecord(kNotes);
    }
    CloseData(true);
    ASSERT_EQ(CloseStructureFile(), 0);
  }
}

TEST_F(DamagedReadsTest, WithoutSoundSealsTheFileOpensAndReadsAsBefore) {
  // A file of a build that kept no seals, or whose seals a crash tore or
  // were lost: no page is refused for want of a seal, none for an older
  // seal, and the open says the check starts again.
  BuildNoteIndexes();
  for (int32_t i = 0; i < kFirst; ++i) SaveNote(i, "Title " + std::to_string(i));
  ReopenAll();
  const std::string olderSeals = Bytes("Base.QZD.QZG");
  ASSERT_EQ(ChangeNote(kChanged, IdOf(kChanged), "Changed"), 0);
  for (int32_t i = kFirst; i < kTotal; ++i) SaveNote(i, "Title " + std::to_string(i));
  UnloadRecord(kNotes);
  CloseData(false);
  ASSERT_EQ(CloseStructureFile(), 0);
  const std::string seals = Bytes("Base.QZD.QZG");
  struct Case {
    const char* name;
    std::string table;  // empty: no file
    bool logged;
  } cases[] = {
      {"no seals", "", true},
      {"torn", seals.substr(0, seals.size() / 2), true},
      {"a byte changed", std::string(seals).replace(30, 1, 1, char(seals[30] ^ 1)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.table.empty()) std::remove(sandbox_.Path("C/Base.QZD.QZG").c_str());
    else sandbox_.WriteFile("C/Base.QZD.QZG", c.table);
    host.events.clear();
    ASSERT_EQ(OpenBoth(), 0);
    EXPECT_EQ(!host.events.empty(), c.logged);
    ExpectVerified();
    EXPECT_FALSE(EachReadRightOrAnError());
    SaveNote(kTotal, "after");
    UnloadRecord(kNotes);
    CloseData(false);
    ASSERT_EQ(CloseStructureFile(), 0);
    const std::string written = Bytes("Base.QZD.QZG");
    EXPECT_FALSE(written.empty()) << "the seals are written again at the next checkpoint";
    EXPECT_NE(written, olderSeals);
    // Back to the file of the table for the next case.
    ASSERT_EQ(OpenBoth(), 0);
    ASSERT_EQ(DeleteNote(kTotal), 0);
    UnloadRecord(kNotes);
    CloseData(false);
    ASSERT_EQ(CloseStructureFile(), 0);
  }
}

TEST_F(DamagedReadsTest, APageReadWithoutASealIsSealedAsRead) {
  // The seals are lost after a change made in place; the pages read since
  // are sealed as they were read, so the older copy of the changed page put
  // back afterwards is refused, not taken.
  BuildNoteIndexes();
  for (int32_t i = 0; i < kTotal; ++i) SaveNote(i, "Title " + std::to_string(i));
  ReopenAll();
  const std::string older = Bytes("Base.QZD");
  ASSERT_EQ(ChangeNote(kChanged, IdOf(kChanged), "Changed"), 0);
  UnloadRecord(kNotes);
  CloseData(false);
  ASSERT_EQ(CloseStructureFile(), 0);
  const std::string data = Bytes("Base.QZD");
  const size_t at = ChangedPage(older, data, storage::kPageRecord, false);
  ASSERT_NE(at, 0u);
  std::remove(sandbox_.Path("C/Base.QZD.QZG").c_str());
  ASSERT_EQ(OpenBoth(), 0);
  EXPECT_FALSE(EachReadRightOrAnError()) << "the file reads as it is";
  UnloadRecord(kNotes);
  CloseData(false);
  ASSERT_EQ(CloseStructureFile(), 0);
  ASSERT_EQ(Bytes("Base.QZD").compare(at, storage::kPageSize, data, at, storage::kPageSize), 0)
      << "nothing wrote the page since";
  std::string d = Bytes("Base.QZD");
  d.replace(at, storage::kPageSize, older, at, storage::kPageSize);
  sandbox_.WriteFile("C/Base.QZD", d);
  ASSERT_EQ(OpenBoth(), 0);
  std::vector<VerifyProblem> problems;
  ASSERT_EQ(VerifyDataFile(&problems), 0);
  bool named = false;
  for (const VerifyProblem& p : problems) named = named || p.what.find("older copy") != std::string::npos;
  EXPECT_TRUE(named) << "the verifier names the older copy";
  EXPECT_TRUE(EachReadRightOrAnError()) << "a read reports the older copy";
  UnloadRecord(kNotes);
  CloseData(true);
  ASSERT_EQ(CloseStructureFile(), 0);
}

}  // namespace
