// Query tests' fixture: the People table of the engine tests filled with
// generated people (name, salary, birth date, notes, kids in the subtable)
// kept beside as plain values, so a test can check the engine against a
// brute-force reference; helpers to index fields, make query lines and read
// the selection.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../records/process_tables_fixture.h"
#include "engine/indexes/index_jobs.h"
#include "engine/queries/query_line.h"
#include "engine/queries/query_settings.h"
#include "engine/records/data_directory.h"
#include "engine/selections/current_selection.h"
#include "foundation/text/text_compare.h"

class QueriesTest : public ProcessTablesTest {
 protected:
  // People's fields, and the kids subtable's.
  static constexpr int16_t kName = 1, kSalary = 2, kBorn = 3, kNotesText = 4, kKids = 6;
  static constexpr int16_t kChild = 1, kAge = 2;

  struct Kid {
    std::string name;
    int32_t age;
  };
  struct Person {
    std::string name;
    double salary;
    int16_t day, month, year;
    std::string notes;
    std::vector<Kid> kids;
  };

  // A host whose process asks to stop at its n-th progress report (0:
  // never); it counts the reports and the end marks it is given.
  struct StoppingHost : SwitchingHost {
    int32_t stopAt = 0;
    int32_t reports = 0;
    int32_t ends = 0;
    bool stopPending = false;
    void Progress(int32_t, int32_t total) override {
      if (total == 0) ++ends;
      else if (++reports == stopAt) stopPending = true;
    }
    bool StopRequested() override { return std::exchange(stopPending, false); }
  };

  void SetUp() override {
    ProcessTablesTest::SetUp();
    ResetQuerySettings(&settings_);
    CurrentQuerySettings = &settings_;
  }
  void TearDown() override {
    CurrentQuerySettings = nullptr;
    ProcessTablesTest::TearDown();
  }

  // Person i, the same on every run; names repeat in other capitals, salaries
  // and dates repeat, so sorts meet ties.
  static Person MakePerson(int32_t i) {
    static const char* const kStems[] = {"Al", "Bo", "Ca", "Dan", "Ed", "Fay"};
    static const char* const kWords[] = {"red", "green", "blue", "amber"};
    static const char* const kKidNames[] = {"Ann", "Ben", "Cy", "Dee"};
    Person p;
    p.name = std::string(kStems[i % 6]) + std::to_string((i / 6) % 300);
    if (i % 7 == 0)
      for (char& c : p.name) c = char(std::toupper(uint8_t(c)));
    p.salary = double(int32_t((int64_t(i) * 7919) % 1000)) / 2;
    p.day = int16_t(1 + i % 28);
    p.month = int16_t(1 + (i / 28) % 12);
    p.year = int16_t(1950 + (i / 336) % 50);
    p.notes = std::string(kWords[i % 4]) + " and " + kWords[(i / 4) % 4] + " note";
    for (int32_t k = 0; k < i % 4; ++k) p.kids.push_back({kKidNames[(i + k) % 4], (i + 3 * k) % 18});
    return p;
  }

  // Stores n people (records 0..n-1 of a new table) and keeps them in people_.
  void LoadPeople(int32_t n) {
    constexpr int32_t kBatch = 5000;
    for (int32_t start = 0; start < n; start += kBatch) {
      ASSERT_EQ(RunDirectoryScope([&] {
                  for (int32_t i = start; i < start + kBatch && i < n; ++i) {
                    people_.push_back(MakePerson(i));
                    std::vector<uint8_t> form = Stored(people_.back());
                    int32_t record = kNewRecord;
                    if (OSErr err = SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size()))) return err;
                  }
                  return OSErr(0);
                }),
                0);
    }
  }
  static std::vector<uint8_t> Stored(const Person& p) {
    std::vector<StoredRecordImage> kids;
    for (const Kid& k : p.kids) kids.push_back({{StoredField::Alpha(k.name), StoredField::Longint(k.age)}});
    StoredRecordImage image{{StoredField::Alpha(p.name), StoredField::Real(p.salary),
                             StoredField::Date(p.day, p.month, p.year), StoredField::Bytes(kFieldText, p.notes),
                             StoredField::Bytes(kFieldBlob, ""), StoredField::Subtable(kids)}};
    std::vector<uint8_t> form;
    EXPECT_EQ(EncodeStoredRecord(image, &form), 0);
    return form;
  }

  // Indexes the fields of People and builds the indexes as the indexing
  // process would.
  static void IndexPeople(std::initializer_list<int16_t> fields) {
    Handle d = TableDescriptorOf(kPeople);
    for (int16_t f : fields) FieldSet16(d, f, kFieldFlags, int16_t(kFieldIndexed));
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    for (int16_t f : fields) EXPECT_EQ(0, QueueIndexBuild(d, f));
    ASSERT_EQ(IndexingProcessEntry(), 0);
  }

  // Notes' Title relates to People's Name; note j (record j) of n is titled
  // with person j * 7 % people's name, but note 11, which names nobody.
  void AddRelatedNotes(int32_t n) {
    Handle notes = TableDescriptorOf(kNotes);
    FieldSet16(notes, 2, kFieldRelatedTable, kPeople);
    FieldSet16(notes, 2, kFieldRelatedField, kName);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    ASSERT_EQ(RunDirectoryScope([&] {
                for (int32_t j = 0; j < n; ++j) {
                  std::string title = j == 11 ? std::string("nobody") : people_[size_t(RelatedPerson(j))].name;
                  StoredRecordImage image{{StoredField::Longint(j), StoredField::Alpha(title)}};
                  std::vector<uint8_t> form;
                  EXPECT_EQ(0, EncodeStoredRecord(image, &form));
                  int32_t record = kNewRecord;
                  if (OSErr err = SaveStoredForm(kNotes, &record, form.data(), int32_t(form.size()))) return err;
                }
                return OSErr(0);
              }),
              0);
  }
  int32_t RelatedPerson(int32_t note) const { return note == 11 ? -1 : int32_t(note * 7 % people_.size()); }

  static SearchKey AlphaKey(const std::string& text) {
    SearchKey key{};
    key.bytes[0] = kFieldAlpha;
    key.bytes[2] = uint8_t(text.size());
    std::memcpy(key.bytes + 3, text.data(), text.size());
    return key;
  }
  static SearchKey RealKey(double x) {
    SearchKey key{};
    key.bytes[0] = kFieldReal;
    std::memcpy(key.bytes + 2, &x, 8);
    return key;
  }
  static SearchKey LongKey(int32_t x) {
    SearchKey key{};
    key.bytes[0] = kFieldLongint;
    std::memcpy(key.bytes + 2, &x, 4);
    return key;
  }
  static SearchKey DateKey(int16_t day, int16_t month, int16_t year) {
    SearchKey key{};
    key.bytes[0] = kFieldDate;
    std::memcpy(key.bytes + 2, &day, 2);
    std::memcpy(key.bytes + 4, &month, 2);
    std::memcpy(key.bytes + 6, &year, 2);
    return key;
  }

  static std::vector<int32_t> Selection(int16_t table = kPeople) {
    std::vector<int32_t> records;
    for (int32_t i = 0, n = CurrentTableState(table)->recordCount; i < n; ++i)
      records.push_back(GetSelectedRecord(i, table));
    return records;
  }
  static void SelectRecords(const std::vector<int32_t>& records, int16_t table = kPeople) {
    ASSERT_EQ(SetSelectionSize(table, int32_t(records.size())), 0);
    for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(SetSelectedRecord(int32_t(i), table, records[i]), 0);
  }

  // The database's text comparison as -1, 0, 1 (value against pattern).
  static int32_t TextOrder(const std::string& value, const std::string& pattern) {
    if (CompareText(value.data(), pattern.data(), int32_t(value.size()), int32_t(pattern.size()),
                    kCompareWithPattern) == kTextsEqual)
      return 0;
    return CompareText(value.data(), pattern.data(), int32_t(value.size()), int32_t(pattern.size()),
                       kCompareForSort) == kTextAfter ? 1 : -1;
  }

  QuerySettings settings_;
  std::vector<Person> people_;
};
