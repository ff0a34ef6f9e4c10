// Power cuts on every write path (full sync): the file layer drops at random
// the writes not yet synced when the machine goes off, at a random write of a
// session of one kind of work. After each cut the next open finds every
// answered commit as it was answered, the one commit in flight either whole
// or not at all, the indexes agreeing with the records and the verifier
// clean.
//
// QZ_POWER_CUTS sets the cuts per path (a few by default, 1000 under
// QZ_TEST_FULL).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "engine/storage/checkpoint.h"
#include "engine/storage/page_cache.h"
#include "platform/fs/data_forks.h"
#include "platform/testkit/test_sizes.h"
#include "transactions_fixture.h"

namespace {

using Key = std::pair<int16_t, int32_t>;  // table, record
using Records = std::map<Key, StoredRecordImage>;

// One change of the commit in flight: a record's new image (none: deleted);
// record -1 for a new record whose number is not known yet.
struct Change {
  int16_t table;
  int32_t record;
  std::optional<StoredRecordImage> image;
};

int32_t CutsPerPath() {
  if (const char* text = std::getenv("QZ_POWER_CUTS")) return std::max(1, std::atoi(text));
  return TestSize(3, 1000);
}

class WritePathPowerCutTest : public TransactionsTest {
 public:
  // A session's work: stops at the first call that fails (the machine went
  // off). Each commit is begun with Begin and, once answered, ended with
  // Answered.
  using Session = std::function<void(WritePathPowerCutTest&)>;

  static StoredRecordImage NoteImage(int32_t id, const std::string& title) {
    return StoredRecordImage{{StoredField::Longint(id), StoredField::Alpha(title)}};
  }
  StoredRecordImage PersonImage(int32_t id) {
    std::vector<StoredRecordImage> kids;
    for (int32_t k = int32_t(random_() % 4); k > 0; --k)
      kids.push_back(StoredRecordImage{{StoredField::Alpha("kid " + std::to_string(k)), StoredField::Longint(k)}});
    // BLOBs from a few bytes to runs of several pages.
    std::string photo(size_t(random_() % 3 == 0 ? 9000 + random_() % 30000 : random_() % 3000), '\0');
    for (char& c : photo) c = char(random_());
    return StoredRecordImage{{StoredField::Alpha("person " + std::to_string(id)), StoredField::Real(id * 1.5),
                              StoredField::Date(1, 2, 1990), StoredField::Bytes(kFieldText, "text " + photo.substr(0, 50)),
                              StoredField::Bytes(kFieldBlob, photo), StoredField::Subtable(kids)}};
  }

  void Begin(std::vector<Change> changes) {
    inFlight_ = std::move(changes);
    committing_ = true;
  }
  void Answered(const std::vector<Key>& newRecords = {}) {
    size_t next = 0;
    for (Change& c : inFlight_) {
      if (c.record < 0) c.record = newRecords.at(next++).second;
      if (c.image) answered_[{c.table, c.record}] = *c.image;
      else answered_.erase({c.table, c.record});
    }
    inFlight_.clear();
    committing_ = false;
  }
  // An existing record of a table, at random; -1 when none.
  int32_t AnyRecord(int16_t table) {
    std::vector<int32_t> records;
    for (const auto& [key, image] : answered_)
      if (key.first == table) records.push_back(key.second);
    return records.empty() ? -1 : records[random_() % records.size()];
  }
  // Sometimes a checkpoint, so that cuts also fall in one and in the
  // journal's reuse after it. False when it failed.
  bool MaybeCheckpoint(int32_t oneIn) { return random_() % oneIn != 0 || FlushCache(1) == 0; }

  // New, changed and deleted notes: index upkeep of both indexes.
  bool NewNote() {
    int32_t id = nextId_++;
    std::string title = "note " + std::to_string(int64_t(id) * 7919 % 1009);
    Begin({{kNotes, -1, NoteImage(id, title)}});
    OSErr err = 0;
    int32_t record = SaveNote(id, title, &err);
    if (err) return false;
    Answered({{kNotes, record}});
    return true;
  }
  bool ChangeSomeNote() {
    int32_t record = AnyRecord(kNotes);
    if (record < 0) return NewNote();
    int32_t id = nextId_++;
    std::string title = "changed " + std::to_string(id % 97);
    Begin({{kNotes, record, NoteImage(id, title)}});
    if (ChangeNote(record, id, title)) return false;
    Answered();
    return true;
  }
  bool DeleteSomeNote() {
    int32_t record = AnyRecord(kNotes);
    if (record < 0) return NewNote();
    Begin({{kNotes, record, std::nullopt}});
    if (DeleteNote(record)) return false;
    Answered();
    return true;
  }
  bool SavePerson() {
    int32_t record = random_() % 3 == 0 ? AnyRecord(kPeople) : -1;
    StoredRecordImage image = PersonImage(nextId_++);
    std::vector<uint8_t> form;
    EXPECT_EQ(EncodeStoredRecord(image, &form), 0);
    Begin({{kPeople, record, image}});
    int32_t number = record < 0 ? kNewRecord : record;
    if (SaveStoredForm(kPeople, &number, form.data(), int32_t(form.size()))) return false;
    Answered({{kPeople, number}});
    return true;
  }
  bool DeleteSomePerson() {
    int32_t record = AnyRecord(kPeople);
    if (record < 0) return SavePerson();
    Begin({{kPeople, record, std::nullopt}});
    if (RunDirectoryScope([record] { return DeleteStoredRecord(kPeople, record); })) return false;
    Answered();
    return true;
  }
  // A transaction of many notes, new and changed, through a cache far
  // smaller than what it writes: its validation spills to the journal.
  bool NotesTransaction() {
    std::vector<Change> changes;
    if (StartTransaction()) return false;
    int32_t n = 300 + int32_t(random_() % 300);
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < n; ++k) {
      int32_t id = nextId_++;
      std::string title = "batch " + std::to_string(id % 211);
      OSErr err = 0;
      SaveNote(id, title, &err);
      if (err) {
        CancelTransaction();
        return false;
      }
      changes.push_back({kNotes, -1, NoteImage(id, title)});
      ids.push_back(id);
    }
    int32_t changed = AnyRecord(kNotes);
    if (changed >= 0) {
      int32_t id = nextId_++;
      if (ChangeNote(changed, id, "in batch")) {
        CancelTransaction();
        return false;
      }
      changes.push_back({kNotes, changed, NoteImage(id, "in batch")});
    }
    Begin(changes);
    if (ValidateTransaction()) {
      CancelTransaction();
      return false;
    }
    // The new records' numbers, found through the unique index.
    std::vector<Key> numbers;
    for (int32_t id : ids) numbers.push_back({kNotes, Find(kId, LongKey(id))});
    Answered(numbers);
    return true;
  }
  // Both indexes built again from the records while notes come and go.
  bool RebuildIndexes() {
    Begin({});
    EXPECT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kTitle));
    EXPECT_EQ(0, QueueIndexBuild(TableDescriptorOf(kNotes), kId));
    if (IndexingProcessEntry()) return false;
    Answered();
    return true;
  }

  // Keeps the tables small however many cuts run: past `most` records of a
  // table, one commit (before the recording starts) deletes down to half.
  void Trim(int16_t table, int32_t most) {
    std::vector<int32_t> records;
    for (const auto& [key, image] : answered_)
      if (key.first == table) records.push_back(key.second);
    if (int32_t(records.size()) <= most) return;
    records.resize(records.size() - size_t(most / 2));
    if (table == kNotes) {
      ASSERT_EQ(StartTransaction(), 0);
      for (int32_t record : records) ASSERT_EQ(DeleteNote(record), 0);
      ASSERT_EQ(ValidateTransaction(), 0);
    } else {
      ASSERT_EQ(RunDirectoryScope([&records] {
                  for (int32_t record : records)
                    if (OSErr err = DeleteStoredRecord(kPeople, record)) return err;
                  return OSErr(0);
                }),
                0);
    }
    for (int32_t record : records) answered_.erase({table, record});
  }

  // Every record of both tables as the files hold them.
  Records ReadState() {
    Records state;
    for (int16_t table : {kPeople, kNotes}) {
      for (int32_t record = 0; record < TableSlotCount(table); ++record) {
        std::vector<uint8_t> form;
        OSErr err = LoadStoredForm(table, record, &form);
        if (err == kRecordDeleted) continue;
        EXPECT_EQ(err, 0) << "table " << table << " record " << record;
        StoredRecordImage image;
        EXPECT_EQ(DecodeStoredRecord(form.data(), int32_t(form.size()), &image), 0);
        state[{table, record}] = image;
      }
    }
    return state;
  }
  // Whether the state is the answered one with the commit in flight
  // applied (or not).
  bool MatchesWithInFlight(const Records& state) const {
    Records expected = answered_;
    std::vector<StoredRecordImage> unnumbered;
    for (const Change& c : inFlight_) {
      if (c.record < 0) unnumbered.push_back(*c.image);
      else if (c.image) expected[{c.table, c.record}] = *c.image;
      else expected.erase({c.table, c.record});
    }
    for (const auto& [key, image] : state) {
      auto it = expected.find(key);
      if (it != expected.end()) {
        if (!(it->second == image)) return false;
        expected.erase(it);
        continue;
      }
      auto found = std::find(unnumbered.begin(), unnumbered.end(), image);
      if (found == unnumbered.end()) return false;
      unnumbered.erase(found);
    }
    return expected.empty() && unnumbered.empty();
  }
  void ExpectAnsweredState() {
    if (IndexJobCount > 0) {
      ASSERT_EQ(IndexingProcessEntry(), 0) << "index builds queued at the open";
    }
    Records state = ReadState();
    bool without = state == answered_;
    ASSERT_TRUE(without || MatchesWithInFlight(state))
        << "found " << state.size() << " records, answered " << answered_.size() << ", in flight "
        << inFlight_.size();
    // The commit in flight reached the disk whole: it stands from now on.
    if (!without) answered_ = state;
    if (!without) ++landed_;
    int32_t notes = 0;
    for (const auto& [key, image] : state) {
      if (key.first != kNotes) continue;
      ++notes;
      EXPECT_EQ(Find(kId, LongKey(image.fields[0].AsInt32())), key.second) << "record " << key.second;
    }
    EXPECT_EQ(int32_t(Walk(kTitle).size()), notes);
    EXPECT_EQ(CountRecords(kNotes), notes);
    ExpectVerified();
  }

  void RunCuts(const Session& session, int32_t writesInSession) {
    FileSpec data = Spec("Base.QZD");
    storage::StorageOptions full;
    full.syncMode = storage::kSyncFull;
    UnloadRecord(kNotes);
    CloseData(false);
    int32_t putBack = 0;
    int32_t cutInWork = 0;
    for (int32_t cut = 0; cut < CutsPerPath(); ++cut) {
      SCOPED_TRACE("cut " + std::to_string(cut));
      // From before the open: what the replay writes is not on the disk
      // until a sync puts it there, and the next cut may take it away.
      RecordWritesSinceSync(true);
      ASSERT_EQ(storage::OpenDataStorage(&data, full), 0);
      ASSERT_EQ(OpenDataDirectory(), 0);
      ExpectAnsweredState();
      if (HasFatalFailure()) return;
      inFlight_.clear();
      committing_ = false;
      Trim(kNotes, 1200);
      Trim(kPeople, 40);
      if (HasFatalFailure()) return;
      ArmPowerCut(int32_t(random_() % uint32_t(writesInSession)));
      session(*this);
      cutInWork += PowerIsOff();
      if (InTransaction()) CancelTransaction();
      UnloadRecord(kNotes);
      CloseDataDirectory();
      ASSERT_EQ(0, storage::CloseDataStorage(true));
      storage::SetCacheFrameLimit(0);
      putBack += PowerCut(uint32_t(random_()));
    }
    // A long run proves something only when its cuts fell in the work and
    // lost writes; a few cuts may do neither.
    if (CutsPerPath() >= 20) {
      EXPECT_GT(putBack, 0) << "the cuts dropped writes";
      EXPECT_GT(cutInWork, CutsPerPath() / 3) << "the cuts fell in the work";
    }
    ASSERT_EQ(storage::OpenDataStorage(&data, full), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
    ExpectAnsweredState();
  }

  std::mt19937 random_{20261228};
  Records answered_;
  std::vector<Change> inFlight_;
  bool committing_ = false;
  int32_t landed_ = 0;  // commits in flight at a cut found whole after it
  int32_t nextId_ = 1;
};

struct WritePath {
  const char* name;
  int32_t writes;  // about the writes a session makes: the cut falls in [0, writes)
  std::function<void(WritePathPowerCutTest&)> session;
};

TEST_F(WritePathPowerCutTest, EveryWritePathKeepsEveryAnsweredCommit) {
  // The same steps over and over, stopping at the first failure.
  auto repeat = [](int32_t times, bool (WritePathPowerCutTest::*step)(), int32_t checkpointOneIn) {
    return [=](WritePathPowerCutTest& t) {
      for (int32_t k = 0; k < times; ++k)
        if (!(t.*step)() || !t.MaybeCheckpoint(checkpointOneIn)) return;
    };
  };
  const WritePath paths[] = {
      {"index upkeep", 25,
       [](WritePathPowerCutTest& t) {
         for (int32_t k = 0; k < 8; ++k) {
           bool ok = t.random_() % 2 ? t.NewNote() : t.ChangeSomeNote();
           if (!ok || !t.MaybeCheckpoint(6)) return;
         }
       }},
      {"deletions and reused numbers", 25,
       [](WritePathPowerCutTest& t) {
         for (int32_t k = 0; k < 8; ++k) {
           bool ok = t.random_() % 2 ? t.DeleteSomeNote() : t.NewNote();
           if (!ok || !t.MaybeCheckpoint(6)) return;
         }
       }},
      {"many records spilling past the cache", 90,
       [](WritePathPowerCutTest& t) {
         storage::SetCacheFrameLimit(12);
         for (int32_t k = 0; k < 3; ++k)
           if (!t.NotesTransaction() || !t.MaybeCheckpoint(3)) return;
       }},
      {"index builds", 45,
       [](WritePathPowerCutTest& t) {
         for (int32_t k = 0; k < 3; ++k)
           if (!t.NewNote() || !t.NewNote() || !t.RebuildIndexes() || !t.MaybeCheckpoint(4)) return;
       }},
      {"subrecords and BLOBs", 28,
       [](WritePathPowerCutTest& t) {
         for (int32_t k = 0; k < 8; ++k) {
           bool ok = t.random_() % 4 ? t.SavePerson() : t.DeleteSomePerson();
           if (!ok || !t.MaybeCheckpoint(6)) return;
         }
       }},
      {"checkpoints and the journal's reuse", 90, repeat(10, &WritePathPowerCutTest::NewNote, 1)},
  };
  for (const WritePath& path : paths) {
    SCOPED_TRACE(path.name);
    RunCuts(path.session, path.writes);
    if (HasFatalFailure()) return;
  }
  if (CutsPerPath() >= 20) {
    EXPECT_GT(landed_, 0) << "some unanswered commits reached the disk whole";
  }
}

}  // namespace
