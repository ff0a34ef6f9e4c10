/*
 * Runs query lines through the engine, by scan and by index, and compares the selection they leave
 * with a plain evaluation of the same lines over people_. Encode turns readable lines into the
 * engine's bytes and path entries, Run executes them and reads the selection back, and Reference
 * works out the expected records. The comparison rests on record r being people_[r], which holds
 * because LoadPeople fills a new table in order. The query settings in settings_ carry over from
 * one run to the next within a test, so limit, destination and inSelection have to be set back
 * before a run that needs other values. The later tests cover handles, refused lines, relations,
 * destinations, formulas and stopping.
 */
#include "engine/queries/run_query.h"

#include <algorithm>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_selections.h"
#include "engine/queries/query_scan.h"
#include "engine/queries/sort_order.h"
#include "engine/relations/related_records.h"
#include "engine/selections/record_bitmaps.h"
#include "foundation/memory/bits.h"
#include "framework/core/host/host_arrays.h"
#include "engine/sets/named_sets.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/private_heap.h"
#include "queries_fixture.h"
#include "platform/testkit/test_sizes.h"

namespace {

// The field a line tests. The last two belong to the kids subtable, so Encode gives them a path as
// well as a field number.
enum class On { kName, kSalary, kBorn, kNotes, kChild, kAge };

// One condition in plain values. The field decides which value counts: text for name, notes and
// child, number for salary and age, and day, month and year for the birth date. The logic joins
// the line to the result of the lines before it, so it is 0 on a first line.
struct Line {
  uint8_t logic;
  On on;
  uint8_t comparator;
  std::string text;
  double number = 0;
  int16_t day = 0, month = 0, year = 0;
};
Line L(uint8_t logic, On on, uint8_t comparator, const std::string& text) { return {logic, on, comparator, text}; }
Line L(uint8_t logic, On on, uint8_t comparator, double x) { return {logic, on, comparator, "", x}; }
Line D(uint8_t logic, uint8_t comparator, int16_t day, int16_t month, int16_t year) {
  return {logic, On::kBorn, comparator, "", 0, day, month, year};
}

// A case of several lines has to find something, which CheckCases asserts. A case of one line may
// find nothing, as the last one does.
struct Case {
  const char* what;
  std::vector<Line> lines;
};

constexpr uint8_t kEq = kCompareEqual, kNe = kCompareNotEqual, kGt = kCompareGreater, kGe = kCompareGreaterOrEqual,
                  kLt = kCompareLess, kLe = kCompareLessOrEqual;
constexpr uint8_t kAnd = kLogicAnd, kOr = kLogicOr, kExcept = kLogicExcept;

// The twelve cases are split in the middle by the two scan tests, so adding one can move a case
// from one test to the other. The date range is met by records 3696 (1 January 1961) to 4059 (28
// January 1962), before its salary line narrows them; a table of fewer people would leave it
// empty.
const Case kCases[] = {
    {"wildcard at the end", {L(0, On::kName, kEq, "al1@")}},
    {"wildcard at the start, not equal", {L(0, On::kName, kNe, "@5")}},
    {"and", {L(0, On::kSalary, kGt, 400.0), L(kAnd, On::kName, kEq, "B@")}},
    {"or on one field", {L(0, On::kSalary, kLt, 20.0), L(kOr, On::kSalary, kGe, 480.0)}},
    {"except", {D(0, kGe, 1, 1, 1990), L(kExcept, On::kName, kEq, "ED@")}},
    {"subtable line", {L(0, On::kChild, kEq, "ann")}},
    {"subtable and text", {L(0, On::kAge, kGe, 15.0), L(kAnd, On::kNotes, kEq, "@blue@")}},
    {"five lines",
     {L(0, On::kName, kEq, "A@"), L(kOr, On::kName, kEq, "C@"), L(kAnd, On::kSalary, kGt, 250.0),
      L(kExcept, On::kAge, kLt, 3.0), L(kOr, On::kNotes, kEq, "amber@")}},
    {"equal in other capitals", {L(0, On::kName, kEq, "dan12")}},
    {"alpha range", {L(0, On::kName, kGe, "Ed"), L(kAnd, On::kName, kLt, "Ed2")}},
    {"date range", {D(0, kGt, 28, 12, 1960), L(kAnd, On::kSalary, kLe, 100.0), D(kAnd, kLt, 1, 2, 1962)}},
    {"nothing found", {L(0, On::kName, kEq, "Zed@")}},
};

int32_t Sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// The order is that of the record's value against the line's value: negative when it comes before,
// 0 when equal, positive when after. Less-or-equal is the default branch, so an unknown comparator
// would count as that.
bool Holds(uint8_t comparator, int32_t order) {
  switch (comparator) {
    case kEq: return order == 0;
    case kNe: return order != 0;
    case kGt: return order > 0;
    case kGe: return order >= 0;
    case kLt: return order < 0;
    default: return order <= 0;
  }
}

}  // namespace

// The expected side reads plain Person values and shares just the text comparison with the engine,
// through TextOrder, so capitals and the @ wildcard mean the same on both sides.
class RunQueryTest : public QueriesTest {
 protected:
  // The lines in the engine's form, with their path entries.
  static void Encode(const std::vector<Line>& lines, std::vector<uint8_t>* bytes, std::vector<uint8_t>* paths) {
    // Both buffers start zeroed, and a line on People's own fields keeps an empty path of depth 0.
    // Line i and path entry i belong together.
    bytes->assign(lines.size() * kQueryLineSize, 0);
    paths->assign(lines.size() * kQueryPathEntrySize, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      // The table number stays 0, which stands for the table being queried.
      QueryLineFields f{0, 0, l.comparator, 0, l.logic};
      SearchKey key{};
      QueryPath path{};
      switch (l.on) {
        case On::kName: f.field = kName; key = AlphaKey(l.text); break;
        case On::kNotes: f.field = kNotesText; key = AlphaKey(l.text); break;
        case On::kSalary: f.field = kSalary; key = RealKey(l.number); break;
        case On::kBorn: f.field = kBorn; key = DateKey(l.day, l.month, l.year); break;
        // A subtable field is written as a negative number, with a path that names the subtable
        // field leading to it: child becomes field -1 with a path of depth 1 through field 6.
        case On::kChild: f.field = -kChild; key = AlphaKey(l.text); path = {1, {kKids}}; break;
        case On::kAge: f.field = -kAge; key = LongKey(int32_t(l.number)); path = {1, {kKids}}; break;
      }
      // The key helpers put the field type in the key's first byte. Taking the value type from
      // there keeps the line and its key in agreement.
      f.valueType = key.bytes[0];
      WriteQueryLine(bytes->data() + i * kQueryLineSize, f, key);
      WriteQueryPath(paths->data() + i * kQueryPathEntrySize, path);
    }
  }

  static bool LineHolds(const Line& l, const Person& p) {
    switch (l.on) {
      case On::kName: return Holds(l.comparator, TextOrder(p.name, l.text));
      case On::kNotes: return Holds(l.comparator, TextOrder(p.notes, l.text));
      case On::kSalary: return Holds(l.comparator, Sign(p.salary - l.number));
      case On::kBorn: {
        // Dates become one number whose order is that of the calendar: 28 December 1960 is
        // 19601228 and 1 February 1962 is 19620201.
        int32_t a = p.year * 10000 + p.month * 100 + p.day, b = l.year * 10000 + l.month * 100 + l.day;
        return Holds(l.comparator, Sign(a - b));
      }
      case On::kChild:
        // A subtable line holds when at least one kid meets it, so a person without kids fails it
        // whatever the comparator. Two subtable lines may be met by two different kids.
        return std::any_of(p.kids.begin(), p.kids.end(),
                           [&](const Kid& k) { return Holds(l.comparator, TextOrder(k.name, l.text)); });
      case On::kAge:
        return std::any_of(p.kids.begin(), p.kids.end(),
                           [&](const Kid& k) { return Holds(l.comparator, Sign(k.age - l.number)); });
    }
    return false;
  }

  // Every record, in record order, that the lines find among the candidates.
  std::vector<int32_t> Reference(const std::vector<Line>& lines, const std::vector<bool>& candidate) const {
    std::vector<int32_t> found;
    for (size_t r = 0; r < people_.size(); ++r) {
      if (!candidate[r]) continue;
      // The first line's logic is not looked at; its result is the starting value.
      bool v = LineHolds(lines[0], people_[r]);
      for (size_t i = 1; i < lines.size(); ++i) {
        bool m = LineHolds(lines[i], people_[r]);
        // Lines combine strictly from left to right, with no precedence of "and" over "or". In the
        // case of five lines, person 3 (Dan0, notes "amber and red note") fails the name lines and
        // is false up to the last line, whose "or" alone brings the record in.
        v = lines[i].logic == kAnd ? v && m : lines[i].logic == kOr ? v || m : v && !m;
      }
      if (v) found.push_back(int32_t(r));
    }
    return found;
  }

  // Returns the current selection whatever the destination is. With a count or a set as
  // destination the result shows whether the selection was left alone. The records are compared in
  // order, so the engine has to deliver them in record order too.
  std::vector<int32_t> Run(const std::vector<Line>& lines, bool useIndexes) {
    std::vector<uint8_t> bytes, paths;
    Encode(lines, &bytes, &paths);
    EXPECT_EQ(RunQueryLines(kPeople, bytes.data(), paths.data(), int16_t(lines.size()), useIndexes), 0);
    return Selection();
  }

  // Checks every case from all records, and within every third record (all
  // cases, or only those of several lines, to keep the scan's time down).
  void CheckCases(bool useIndexes, bool everyCaseInASelection, size_t from = 0, size_t to = std::size(kCases)) {
    // The same records in two forms: flags for Reference and a list for SelectRecords.
    std::vector<bool> all(people_.size(), true), thirds(people_.size());
    std::vector<int32_t> third;
    for (size_t r = 0; r < people_.size(); r += 3) {
      thirds[r] = true;
      third.push_back(int32_t(r));
    }
    for (size_t i = from; i < to; ++i) {
      const Case& c = kCases[i];
      // The previous round may have left this at 1, which would limit the run to the selection it
      // left behind.
      settings_.inSelection = 0;
      std::vector<int32_t> expected = Reference(c.lines, all);
      EXPECT_EQ(Run(c.lines, useIndexes), expected) << c.what << (useIndexes ? ", with indexes" : "");
      if (c.lines.size() > 1) {
        // Guards against a case that passes because both sides are empty and so proves nothing.
        EXPECT_FALSE(expected.empty()) << c.what << " finds something";
      }
      if (!everyCaseInASelection && c.lines.size() == 1) continue;
      // The first run replaced the selection with its own result, so the thirds are selected again
      // for each case.
      SelectRecords(third);
      settings_.inSelection = 1;
      EXPECT_EQ(Run(c.lines, useIndexes), Reference(c.lines, thirds))
          << c.what << " in a selection" << (useIndexes ? ", with indexes" : "");
    }
  }
};

// By scan, in two halves to keep each test short. 16800 people hold every
// birth year the cases ask for (a year changes every 336 people).
TEST_F(RunQueryTest, LinesFindWhatABruteForceFindsByScan) {
  LoadPeople(TestSize(16800, 100000));
  CheckCases(false, false, 0, std::size(kCases) / 2);
}

TEST_F(RunQueryTest, MoreLinesFindWhatABruteForceFindsByScan) {
  LoadPeople(TestSize(16800, 100000));
  CheckCases(false, false, std::size(kCases) / 2);
}

TEST_F(RunQueryTest, LinesFindWhatABruteForceFindsWithIndexes) {
  LoadPeople(TestSize(16800, 100000));
  // The notes and the kids get no index here, so cases such as the one of five lines mix indexed
  // fields with fields that have none.
  IndexPeople({kName, kSalary, kBorn});
  CheckCases(true, true);
}

// Records stored before their alpha field was shortened: scans and sorts,
// which read values straight from the stored form, see them cut to the new
// length as a loaded record shows them.
TEST_F(RunQueryTest, ValuesStoredLongerThanTheFieldNowIsAreCut) {
  LoadPeople(600);
  // The length is changed after the records are stored, so the stored names keep their full length
  // while the field now allows two characters.
  FieldSet16(TableDescriptorOf(kPeople), kName, kFieldAlphaLength, 2);
  std::vector<Line> lines = {L(0, On::kName, kEq, "da")};
  std::vector<int32_t> expected;
  // "Dan12" is cut to "Da" and matches. No whole name equals "da", so a scan that compared uncut
  // values would find nothing.
  for (size_t r = 0; r < people_.size(); ++r)
    if (TextOrder(people_[r].name.substr(0, 2), "da") == 0) expected.push_back(int32_t(r));
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(Run(lines, false), expected);
  // Cut to two characters, names tie: the stable sort keeps record order
  // within each.
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  ClearSortOrder(kPeople);
  ASSERT_EQ(AddSortCriterion(kPeople, true, true, kName, 0, nullptr), 0);
  ASSERT_EQ(SortSelection(kPeople), 0);
  std::vector<int32_t> sorted = Selection();
  std::vector<int32_t> reference(people_.size());
  // Starting in record order makes the stable sort settle ties by record number: records 6 (Al1)
  // and 12 (Al2) both read "Al", and 6 stays first.
  for (size_t r = 0; r < reference.size(); ++r) reference[r] = int32_t(r);
  std::stable_sort(reference.begin(), reference.end(), [&](int32_t a, int32_t b) {
    std::string x = people_[size_t(a)].name.substr(0, 2), y = people_[size_t(b)].name.substr(0, 2);
    return CompareText(x.data(), y.data(), int32_t(x.size()), int32_t(y.size()), kCompareForSort) == kTextBefore;
  });
  EXPECT_EQ(sorted, reference);
}

// Through handles, as the language and the request server call it; the
// lines are copied, so freeing them later is the caller's business.
TEST_F(RunQueryTest, RunQueryTakesLineAndPathHandles) {
  LoadPeople(200);
  std::vector<Line> lines = {L(0, On::kChild, kEq, "Dee"), L(kAnd, On::kName, kEq, "@1@")};
  std::vector<uint8_t> bytes, paths;
  Encode(lines, &bytes, &paths);
  // Sized for exactly the two encoded lines, which makes the count of 3 below one too many.
  Handle h = HeapNewHandle(int32_t(bytes.size()), 0), p = HeapNewHandle(int32_t(paths.size()), 0);
  std::memcpy(*h, bytes.data(), bytes.size());
  std::memcpy(*p, paths.data(), paths.size());
  int16_t count = int16_t(lines.size());
  EXPECT_EQ(RunQuery(kPeople, 0, h, p, &count, 1, 0), 0);
  EXPECT_EQ(Selection(), Reference(lines, std::vector<bool>(people_.size(), true)));
  // A count past the handle is refused.
  count = 3;
  EXPECT_EQ(RunQuery(kPeople, 0, h, p, &count, 1, 0), -50);
  // No lines: nothing happens.
  SelectRecords({4, 5});
  count = 0;
  // With a count of 0 both handles may be null.
  EXPECT_EQ(RunQuery(kPeople, 0, nullptr, nullptr, &count, 1, 0), 0);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{4, 5}));
  HeapDisposeHandle(h);
  HeapDisposeHandle(p);
}

// Bad lines get a clear code and leave the selection alone.
TEST_F(RunQueryTest, BadLinesAreRefusedWithoutChange) {
  LoadPeople(50);
  auto line = [](int16_t field, int16_t table, uint8_t comparator, uint8_t logic, const SearchKey& key) {
    std::vector<uint8_t> b(kQueryLineSize);
    WriteQueryLine(b.data(), QueryLineFields{field, table, comparator, key.bytes[0], logic}, key);
    return b;
  };
  // The valid line goes first and the bad one second, so a refusal has to undo or precede whatever
  // the first line would select.
  std::vector<uint8_t> good = line(kName, 0, kEq, 0, AlphaKey("A@"));
  struct Bad {
    const char* what;
    std::vector<uint8_t> second;
    std::vector<uint8_t> paths;
    OSErr expected;
  };
  std::vector<uint8_t> twoPaths(2 * kQueryPathEntrySize, 0);
  auto pathTo = [&](int16_t depth, int16_t field) {
    std::vector<uint8_t> p = twoPaths;
    // Only the second entry is filled; the first belongs to the good line, which needs no path.
    // The depth is written as given, so a depth of 6 can be paired with a single field.
    WriteQueryPath(p.data() + kQueryPathEntrySize, QueryPath{depth, {field}});
    return p;
  };
  // An empty paths member is passed on as a null pointer. The expected code tells the stages
  // apart: a field or path that does not exist, a table that does not exist, a comparator or logic
  // out of range, and a value type that does not fit the field.
  const Bad bad[] = {
      {"field 0", line(0, 0, kEq, kAnd, AlphaKey("x")), {}, kBadQueryField},
      {"field past the table", line(40, 0, kEq, kAnd, AlphaKey("x")), {}, kBadQueryField},
      {"table past the structure", line(1, 99, kEq, kAnd, AlphaKey("x")), {}, kTableNotValid},
      {"comparator", line(kName, 0, 9, kAnd, AlphaKey("x")), {}, -50},
      {"logic", line(kName, 0, kEq, 7, AlphaKey("x")), {}, -50},
      {"subtable field without paths", line(-kChild, 0, kEq, kAnd, AlphaKey("x")), {}, kBadQueryField},
      {"path depth", line(-kChild, 0, kEq, kAnd, AlphaKey("x")), pathTo(6, kKids), kBadQueryField},
      {"path through no subtable", line(-kChild, 0, kEq, kAnd, AlphaKey("x")), pathTo(1, kName), kBadQueryField},
      {"subtable field past its table", line(-9, 0, kEq, kAnd, AlphaKey("x")), pathTo(1, kKids), kBadQueryField},
      {"a BLOB field", line(5, 0, kEq, kAnd, AlphaKey("x")), {}, kQueryTypeMismatch},
      {"a real against a text", line(kSalary, 0, kEq, kAnd, AlphaKey("x")), {}, kQueryTypeMismatch},
  };
  for (const Bad& b : bad) {
    // Deliberately out of record order: a selection rebuilt by a query would come back ascending
    // and be noticed.
    SelectRecords({7, 3});
    std::vector<uint8_t> lines = good;
    lines.insert(lines.end(), b.second.begin(), b.second.end());
    EXPECT_EQ(RunQueryLines(kPeople, lines.data(), b.paths.empty() ? nullptr : b.paths.data(), 2, true), b.expected)
        << b.what;
    // The code must be left in the global EngineError as well as returned.
    EXPECT_EQ(EngineError, b.expected) << b.what;
    EXPECT_EQ(Selection(), (std::vector<int32_t>{7, 3})) << b.what;
  }
  // An alpha value whose length byte runs past the line is read as 80 characters.
  std::vector<uint8_t> longer = line(kName, 0, kEq, 0, AlphaKey("A"));
  // Overwrites the length byte of the value inside the encoded line; in the key itself that is
  // byte 2, as AlphaKey writes it.
  longer[8] = 255;
  EXPECT_EQ(RunQueryLines(kPeople, longer.data(), nullptr, 1, false), 0);
  EXPECT_EQ(RunQueryLines(99, good.data(), nullptr, 1, false), kTableNotValid);
}

// A line on another table's field reads the record the relation leads to.
TEST_F(RunQueryTest, ALineOnARelatedTableFollowsTheRelation) {
  // Names start to repeat at record 1800, so among 40 people each title leads to one person at
  // most.
  LoadPeople(40);
  AddRelatedNotes(30);
  std::vector<uint8_t> line(kQueryLineSize);
  // The line names People as its table while the query runs on Notes. Note 0 leads to person 0
  // with salary 0 and is found; note 1 leads to person 7 with 216.5 and is not.
  WriteQueryLine(line.data(), QueryLineFields{kSalary, kPeople, kCompareLess, kFieldReal, 0}, RealKey(200));
  ASSERT_EQ(RunQueryLines(kNotes, line.data(), nullptr, 1, true), 0);
  std::vector<int32_t> expected;
  // Note 11 is titled with a name that nobody has, so it leads to no record and must not be found.
  for (int32_t j = 0; j < 30; ++j)
    if (RelatedPerson(j) >= 0 && people_[size_t(RelatedPerson(j))].salary < 200) expected.push_back(j);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Selection(kNotes), expected);
  // Without a relation path between the tables the line is refused.
  std::vector<uint8_t> back(kQueryLineSize);
  // The relation runs from Notes' Title to People's Name, and there is none the other way for a
  // query on People to follow.
  WriteQueryLine(back.data(), QueryLineFields{1, kNotes, kCompareEqual, kFieldLongint, 0}, LongKey(3));
  EXPECT_EQ(RunQueryLines(kPeople, back.data(), nullptr, 1, true), kNoRelation);
}

TEST_F(RunQueryTest, LimitAndDestinations) {
  LoadPeople(300);
  IndexPeople({kName});
  std::vector<Line> lines = {L(0, On::kName, kEq, "B@")};
  std::vector<int32_t> all = Reference(lines, std::vector<bool>(people_.size(), true));
  // The 50 names in Bo match, so a limit of 5 really cuts the result, to records 1, 7, 13, 19 and
  // 25.
  ASSERT_GT(all.size(), 10u);

  SetQueryLimit(5);
  EXPECT_EQ(Run(lines, true), std::vector<int32_t>(all.begin(), all.begin() + 5));
  // Takes the limit off again, because the counts below expect the whole result.
  SetQueryLimit(0);

  SelectRecords({1, 2});
  SetQueryDestination(kDestinationCount, nullptr);
  EXPECT_EQ(Run(lines, false), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(settings_.count, int32_t(all.size()));

  // A length byte followed by the characters. The literal is split because F is a hex digit: in
  // one piece the escape would run on and swallow it.
  const uint8_t kName_[] = "\x05" "Found";
  SetQueryDestination(kDestinationSet, kName_);
  EXPECT_EQ(Run(lines, true), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(SetRecordCount(kName_), int32_t(all.size()));
  EXPECT_TRUE(SetHasRecord(kName_, all[3]));

  SetQueryDestination(kDestinationNamedSelection, kName_);
  // Unlike the count and the set, this destination also changes the current selection, so Run
  // returns the found records.
  EXPECT_EQ(Run(lines, true), all);
  NamedSelection* named = FindNamedSelection(kName_);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->count, int32_t(all.size()));

  // A named kind without a name is the selection.
  SetQueryDestination(kDestinationSet, nullptr);
  EXPECT_EQ(settings_.destination, kDestinationSelection);
  // The set and the named selection exist side by side under one name, so each is removed by its
  // own call.
  ASSERT_EQ(0, ClearNamedSelection(kName_));
  RemoveSetFromList(kName_);
}

TEST_F(RunQueryTest, QueriesByIndexedValueAndKeyArray) {
  LoadPeople(600);
  IndexPeople({kName, kSalary});
  TaggedValue value{};
  value.tag = kTagAlpha;
  // Six bytes are copied, the length byte and five characters; the value's own length is set
  // separately to 5.
  std::memcpy(ValueString(&value), "\x05" "dan12", 6);
  SetValueStringLength(&value, 5);
  EXPECT_EQ(QueryByIndexedValue(kPeople, kName, &value), 0);
  EXPECT_EQ(Selection(), Run({L(0, On::kName, kEq, "dan12")}, false));

  TaggedValue reals{};
  reals.tag = kTagRealArray;
  ASSERT_TRUE(ArrayResize(&reals, 2));
  // Array elements are numbered from 1. Salaries run in halves up to 499.5, and among 600 people
  // record 259 alone has 10.5 and record 321 alone has 499.5.
  ArraySetReal(&reals, 1, 10.5);
  ArraySetReal(&reals, 2, 499.5);
  EXPECT_EQ(QueryByKeyArray(kPeople, kSalary, &reals), 0);
  EXPECT_EQ(Selection(), Run({L(0, On::kSalary, kEq, 10.5), L(kOr, On::kSalary, kEq, 499.5)}, false));
  // The birth date has no index in this test, and a query by key array is refused without one.
  EXPECT_EQ(QueryByKeyArray(kPeople, kBorn, &reals), kIndexNotAccessible);
  ClearValue(&reals);
}

// Without a language formulas are not available; the selection stays.
TEST_F(RunQueryTest, FormulaQueriesNeedTheLanguage) {
  LoadPeople(20);
  SelectRecords({3});
  EXPECT_EQ(QueryByFormula(kPeople, nullptr, nullptr, nullptr), kFormulaNotAvailable);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{3}));

  // Stands in for a language by answering true for even record numbers, so the expected results
  // follow from the numbers alone: 10 of the 20 records.
  struct EvenRecords : SwitchingHost {
    OSErr EvaluateFormula(Handle, int16_t, int32_t record, TaggedValue* result) override {
      result->tag = kTagBoolean;
      SetValueBoolean(result, record % 2 == 0);
      return 0;
    }
  } language;
  // The replacement host takes over the fixture's process, so the engine goes on working for the
  // same one.
  language.process = host.process;
  InstallEngineHost(&language);
  EXPECT_EQ(QueryByFormula(kPeople, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Selection().size(), 10u);
  // Deleted records are not offered to the formula; within a bitmap only its records.
  ASSERT_EQ(RunDirectoryScope([] { return DeleteStoredRecord(kPeople, 4); }), 0);
  Handle bits = HeapNewHandle(RecordBitmapBytes(20), 0);
  // All bits start at 0, because the loop below only sets the wanted ones.
  std::memset(*bits, 0, size_t(RecordBitmapBytes(20)));
  for (int32_t r : {3, 4, 6, 8, 9}) BitSet(reinterpret_cast<uint8_t*>(*bits), r);
  EXPECT_EQ(QueryByFormula(kPeople, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Selection().size(), 9u);
  EXPECT_EQ(QueryByFormula(kPeople, nullptr, bits, nullptr), 0);
  // Of the five offered, 3 and 9 are odd and 4 is deleted, which leaves 6 and 8.
  EXPECT_EQ(Selection(), (std::vector<int32_t>{6, 8}));
  HeapDisposeHandle(bits);
  // The other host is a local object, so the fixture's host goes back before it is destroyed.
  InstallEngineHost(&host);
}

// A scan asked to stop ends at that report with the stop's error, and the
// selection and the destination stay as they were.
TEST_F(RunQueryTest, AScanAskedToStopEndsThereAndChangesNothing) {
  LoadPeople(3000);
  // No salary is below 0, so the line matches all people and the stopped scan has found records to
  // throw away.
  const std::vector<Line> lines = {L(0, On::kSalary, kGe, 0.0)};
  std::vector<uint8_t> bytes, paths;
  Encode(lines, &bytes, &paths);
  StoppingHost stopping;
  stopping.process = host.process;
  stopping.stopAt = 1;
  InstallEngineHost(&stopping);
  SelectRecords({7, 5});
  EXPECT_EQ(RunQueryLines(kPeople, bytes.data(), paths.data(), 1, false), kQueryStopped);
  EXPECT_EQ(EngineError, kQueryStopped);
  EXPECT_EQ(stopping.reports, 1) << "no report after the stop";
  EXPECT_EQ(stopping.ends, 1) << "the progress still ends";
  EXPECT_EQ(Selection(), (std::vector<int32_t>{7, 5}));

  SetQueryDestination(kDestinationCount, nullptr);
  // A value no count can have, so a count written by the stopped query would show.
  settings_.count = -1;
  // The host stops when its report number equals stopAt. Without this reset the next report would
  // be number 2 and the second query would not be stopped.
  stopping.reports = 0;
  EXPECT_EQ(RunQueryLines(kPeople, bytes.data(), paths.data(), 1, false), kQueryStopped);
  EXPECT_EQ(settings_.count, -1);

  // Not asked to stop, the same query runs to its end.
  SetQueryDestination(kDestinationSelection, nullptr);
  // Report numbers start at 1, so 0 is not reached and the scan runs through.
  stopping.stopAt = 0;
  EXPECT_EQ(Run(lines, false), Reference(lines, std::vector<bool>(people_.size(), true)));
  InstallEngineHost(&host);
}
