// The structure lists of the report writer against a scripted structure:
// the record lists, the 'BLLS' lists of commands 68 to 70 byte for byte,
// the user view with and without the host's reverse lookups, and the
// name comparison that leaves the host at its first error.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands/lists/language_lists.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "tests/plugins/testhost/plugin_testhost.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

// `type` comes back in the list as icon 150 + type, so type 9 shows as 159. `attributes` is handed
// out unchanged as the field's attribute word.
struct FakeField {
  std::string name;
  int16_t type = 1;
  int16_t attributes = 0;
};
// `invisible` is answered as the table's property value; any number from 1 up to the table count
// is valid, even for a table with no fields.
struct FakeTable {
  std::string name;
  int16_t invisible = 0;
  std::vector<FakeField> fields;  // field i + 1
};
// A user view: view table i + 1 shows physical `table` under `name`, its
// view field j + 1 being physical field fields[j] renamed names[j].
struct FakeViewTable {
  // A physical table number counted from 1, not an index into the vector.
  int16_t table;
  std::string name;
  std::vector<int16_t> fields;
  // Runs parallel to `fields` and must be at least as long, because the lookup checks the field
  // number against `fields` alone. An empty name falls back to the physical one.
  std::vector<std::string> names;
};

// Writes a length byte and then the characters, without a terminating zero, so a name longer than
// 255 characters would get a wrong length.
void SetText(EntryParamBlock* b, const std::string& s) {
  b->text[0] = uint8_t(s.size());
  std::memcpy(b->text + 1, s.data(), s.size());
}

// Scripts the structure calls; everything else is not served.
class StructureHost {
 public:
  // Installs itself as the package's host for its lifetime. The handlers capture `this` and read
  // the tables and view when called, so a view set after construction is seen by all of them.
  StructureHost(std::vector<FakeTable> tables, uint32_t version = 0x0706)
      : host_(ScriptedHost::Unscripted::kNotServed), tables_(std::move(tables)) {
    // The previous callback is kept for the destructor, so one test's host does not stay in place
    // for the next.
    kept_ = gVTHostCallBack;
    gVTHostCallBack = ScriptedHost::Entry();
    // Registered before VTInitPackage, which runs with this as the only scripted answer; the
    // version tests depend on the value being in place by then.
    host_.Answer(EX_HOST_INFO, [version](EntryParamBlock* b) { b->long2 = version; });
    EXPECT_EQ(VTInitPackage(&package_), 0);
    host_.Answer(EX_VIEW_DEFINED, [this](EntryParamBlock* b) { b->long1 = view_.empty() ? 0 : 1; });
    // `long4` selects which structure a question is about: the user view or the physical one. The
    // table, field count and property handlers branch on it the same way.
    host_.Answer(EX_TABLE_COUNT, [this](EntryParamBlock* b) {
      b->long1 = b->long4 == kUserStructureView ? int32_t(view_.size()) : int32_t(tables_.size());
    });
    // View tables are always reported visible, whatever the flag of the physical table behind
    // them.
    host_.Answer(EX_TABLE_PROPERTIES, [this](EntryParamBlock* b) {
      if (b->long4 == kUserStructureView) {
        if (b->first < 1 || b->first > int16_t(view_.size())) return void(b->error = kHostBadTable);
        SetText(b, view_[size_t(b->first - 1)].name);
        b->long1 = 0;
        return;
      }
      const FakeTable* t = Table(b->first);
      if (!t) return void(b->error = kHostBadTable);
      SetText(b, t->name);
      b->long1 = t->invisible;
    });
    host_.Answer(EX_FIELD_COUNT, [this](EntryParamBlock* b) {
      if (b->long4 == kUserStructureView) {
        if (b->first < 1 || b->first > int16_t(view_.size())) return void(b->error = kHostBadTable);
        b->long1 = int32_t(view_[size_t(b->first - 1)].fields.size());
        return;
      }
      const FakeTable* t = Table(b->first);
      if (!t) return void(b->error = kHostBadTable);
      b->long1 = int32_t(t->fields.size());
    });
    // Resolves a view field to its physical table and field first, then shares the physical path,
    // so only the name differs. `long4` is the selector on entry and the attributes on return, so
    // it must be read before it is overwritten.
    host_.Answer(EX_FIELD_PROPERTIES, [this](EntryParamBlock* b) {
      int16_t table = b->first, field = b->second;
      std::string name;
      if (b->long4 == kUserStructureView) {
        if (b->first < 1 || b->first > int16_t(view_.size())) return void(b->error = kHostBadTable);
        const FakeViewTable& v = view_[size_t(b->first - 1)];
        if (field < 1 || field > int16_t(v.fields.size())) return void(b->error = kHostBadField);
        table = v.table;
        // Must come before `field` is replaced by the physical number, since `names` is indexed by
        // the view's field number.
        name = v.names[size_t(field - 1)];
        field = v.fields[size_t(field - 1)];
      }
      const FakeTable* t = Table(table);
      if (!t) return void(b->error = kHostBadTable);
      if (field < 1 || field > int16_t(t->fields.size())) return void(b->error = kHostBadField);
      const FakeField& f = t->fields[size_t(field - 1)];
      SetText(b, name.empty() ? f.name : name);
      b->long1 = f.type;
      b->long2 = 20;
      b->long3 = 0;
      b->long4 = f.attributes;
    });
    host_.Answer(EX_VIEW_TABLE_TO_REAL, [this](EntryParamBlock* b) {
      if (b->first < 1 || b->first > int16_t(view_.size())) return void(b->error = kHostBadTable);
      b->first = view_[size_t(b->first - 1)].table;
    });
    // Translates both numbers in place. `v` is bound before `first` is overwritten, so the second
    // lookup still uses the view table that was asked for.
    host_.Answer(EX_VIEW_FIELD_TO_REAL, [this](EntryParamBlock* b) {
      if (b->first < 1 || b->first > int16_t(view_.size())) return void(b->error = kHostBadTable);
      const FakeViewTable& v = view_[size_t(b->first - 1)];
      if (b->second < 1 || b->second > int16_t(v.fields.size())) return void(b->error = kHostBadField);
      b->first = v.table;
      b->second = v.fields[size_t(b->second - 1)];
    });
    // The texts arrive as addresses in `long1` and `long2` with their lengths in `long3` and
    // `long4`. The call is counted before a scripted failure, so failed comparisons show in
    // `compares_` too.
    host_.Answer(EX_TEXT_COMPARE, [this](EntryParamBlock* b) {
      ++compares_;
      if (compareFails_) return void(b->error = -1);
      if (compareAtRandom_) return void(b->long1 = int32_t(std::rand() % 3));
      const std::string x(reinterpret_cast<const char*>(b->long1), size_t(b->long3));
      const std::string y(reinterpret_cast<const char*>(b->long2), size_t(b->long4));
      // Case-blind, and 2 for "less" as the host answers it.
      std::string lx = x, ly = y;
      for (char& c : lx) c = char(std::tolower(c));
      for (char& c : ly) c = char(std::tolower(c));
      b->long1 = lx < ly ? 2 : lx == ly ? 0 : 1;
    });
  }
  // The package is freed while this host is still installed. The comparison reset is needed
  // because a host error makes later comparisons stay in byte order, which would carry over into
  // the next test.
  ~StructureHost() {
    if (package_) FreeHandle(package_);
    gVTHostCallBack = kept_;
    VTResetNameComparison();
  }
  // Without `reverseLookups` the two physical-to-view calls stay unscripted and are answered as
  // not served, which leaves the code under test only the forward lookups.
  void View(std::vector<FakeViewTable> view, bool reverseLookups) {
    view_ = std::move(view);
    if (!reverseLookups) return;
    host_.Answer(EX_VIEW_TABLE_FROM_REAL, [this](EntryParamBlock* b) {
      for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i].table == b->first) return void(b->first = int16_t(i + 1));
      b->error = kHostBadTable;
    });
    // Both numbers change together, and only on a match: with physical table 3 shown first as
    // fields {12, 1}, the pair 3, 1 becomes 1, 2. A field the view omits is an error.
    host_.Answer(EX_VIEW_FIELD_FROM_REAL, [this](EntryParamBlock* b) {
      for (size_t i = 0; i < view_.size(); ++i) {
        if (view_[i].table != b->first) continue;
        for (size_t j = 0; j < view_[i].fields.size(); ++j)
          if (view_[i].fields[j] == b->second) {
            b->first = int16_t(i + 1);
            b->second = int16_t(j + 1);
            return;
          }
      }
      b->error = kHostBadField;
    });
  }
  ScriptedHost host_;
  int compares_ = 0;
  bool compareFails_ = false;
  bool compareAtRandom_ = false;

 private:
  // Takes a physical number counted from 1 and gives null for zero, negative or too large numbers,
  // which the handlers turn into kHostBadTable.
  const FakeTable* Table(int16_t n) const {
    return n >= 1 && n <= int16_t(tables_.size()) ? &tables_[size_t(n - 1)] : nullptr;
  }
  std::vector<FakeTable> tables_;
  std::vector<FakeViewTable> view_;
  Handle package_ = nullptr;
  HostEntryProc kept_ = nullptr;
};

// The expected bytes, written from the list layout.
class ExpectedList {
 public:
  // The head is 4 + 38 + 2 + 4 = 48 bytes; with the two bytes of End() an empty list is 50.
  ExpectedList() : bytes_("BLLS") {
    bytes_.append(38, '\0');
    bytes_ += std::string("\0\x10", 2);
    bytes_.append(4, '\0');
  }
  // Appends one 52-byte record with its numbers high byte first: icon 500 is stored as 01 F4 and
  // reference 1001002 as 00 0F 46 2A. An item with `sub` set must be followed by its children and
  // their own End().
  ExpectedList& Item(int32_t icon, int32_t reference, uint8_t style, const std::string& label, bool sub,
                     bool longLabel = false) {
    std::string r(52, '\0');
    r[1] = 1;
    r[4] = char(icon >> 8);
    r[5] = char(icon);
    for (int i = 0; i < 4; ++i) r[size_t(6 + i)] = char(uint32_t(reference) >> (24 - 8 * i));
    r[10] = char(style);
    // For a long label the 32 bytes of the inline text field stay zero; the text follows the
    // record behind its own length byte.
    if (!longLabel) {
      const std::string cut = label.substr(0, 31);
      r[12] = char(cut.size());
      r.replace(13, cut.size(), cut);
    }
    r[48] = sub ? 1 : 0;
    r[49] = longLabel ? 1 : 0;
    bytes_ += r;
    if (longLabel) bytes_ += char(label.size()) + label;
    return *this;
  }
  // Closes one level. Two zero bytes stand where another item would begin with 00 01.
  ExpectedList& End() {
    bytes_.append(2, '\0');
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// One table for each filter: Invoices has a marked field (0x8000), a subtable (type 7) and a
// hidden field (0x0100), Empty has no fields, and Archive is invisible. The expected lists below
// depend on these positions and types.
std::vector<FakeTable> TestStructure() {
  FakeTable invoices{"Invoices", 0, {{"Number", 9}, {"Amount", 1, int16_t(0x8000)}, {"Lines", 7}, {"Secret", 2, 0x0100}}};
  FakeTable empty{"Empty", 0, {}};
  FakeTable customers{"Customers", 0, {}};
  // Field 12 alone has type 0, so its icon is 150 where the others have 154.
  for (int i = 1; i <= 12; ++i) customers.fields.push_back({"F" + std::to_string(i), int16_t(i == 12 ? 0 : 4)});
  FakeTable hidden{"Archive", 1, {{"Old", 8}}};
  return {invoices, empty, customers, hidden};
}

struct OwnedHandle {
  Handle h = nullptr;
  ~OwnedHandle() {
    if (h) FreeHandle(h);
  }
};

// A field's reference in the structure list is 1000000 + table * 1000 + field, so field 12 of
// table 3 is 1003012.
void FieldsOfCustomers(ExpectedList* e, int32_t table) {
  for (int i = 1; i <= 12; ++i)
    e->Item(150 + (i == 12 ? 0 : 4), table * 1000 + i + 1000000, 0, "F" + std::to_string(i), false);
}

}  // namespace

TEST(VTStructureListsTest, AnEmptyDatabaseGivesTheFiftyByteListAndLeavesRecordListsUntouched) {
  StructureHost host({});
  OwnedHandle list;
  int16_t count = -1;
  EXPECT_EQ(VTGetTableList(nullptr, 0, &list.h, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.h, nullptr);
  const std::string empty = ExpectedList().End().Bytes();
  ASSERT_EQ(empty.size(), 50u);
  // The unary plus turns each lambda into a plain function pointer; without it the two would have
  // different types and could not share one initializer list.
  for (auto build : {+[](Handle* h) { return VTTablesToHierList(nullptr, 0, h); },
                     +[](Handle* h) { return VTStructureToHierList(nullptr, 0, h); }}) {
    OwnedHandle out;
    ASSERT_EQ(build(&out.h), 0);
    EXPECT_EQ(BytesOf(out.h), empty);
  }
}

TEST(VTStructureListsTest, CommandsSixtyEightToSeventyWriteTheStructureByteForByte) {
  StructureHost host(TestStructure());
  struct Case {
    const char* what;
    int32_t flags;
    std::string expected;
  };
  ExpectedList tables;
  // Without flags, Empty is dropped for having no field to list and Archive for being invisible.
  tables.Item(500, 1, 0, "Invoices", false).Item(500, 3, 0, "Customers", false).End();
  ExpectedList allTables;
  allTables.Item(500, 1, 0, "Invoices", false).Item(500, 2, 0, "Empty", false);
  allTables.Item(500, 3, 0, "Customers", false).Item(500, 4, 2, "Archive", false).End();
  ExpectedList sorted;
  // Sorting changes only the order; Customers keeps its physical number 3 as reference.
  sorted.Item(500, 3, 0, "Customers", false).Item(500, 1, 0, "Invoices", false).End();
  const Case cases[] = {
      {"visible tables with a listed field", 0, tables.Bytes()},
      {"hidden and empty tables kept, hidden in italic", 0x0004 | 0x0020 | 0x0200, allTables.Bytes()},
      {"sorted by name", 0x0040, sorted.Bytes()},
  };
  for (const Case& c : cases) {
    OwnedHandle out;
    ASSERT_EQ(VTTablesToHierList(nullptr, c.flags, &out.h), 0) << c.what;
    EXPECT_EQ(BytesOf(out.h), c.expected) << c.what;
  }
  // Shows that the sort asked the host to compare rather than ordering the names on its own.
  EXPECT_GT(host.compares_, 0);

  // Fields of Invoices: the subtable and the hidden field only when asked;
  // marked fields bold, hidden ones italic when asked.
  ExpectedList plain;
  // A list of one table's fields uses the bare field number as reference, unlike the structure
  // list, where the table number is added in.
  plain.Item(159, 1, 0, "Number", false).Item(151, 2, 0, "Amount", false).End();
  ExpectedList every;
  every.Item(159, 1, 0, "Number", false).Item(151, 2, 1, "Amount", false).Item(157, 3, 0, "Lines", false);
  every.Item(152, 4, 2, "Secret", false).End();
  ExpectedList marked;
  marked.Item(151, 2, 0, "Amount", false).End();
  const Case fieldCases[] = {
      {"plain", 0, plain.Bytes()},
      {"everything, styled", 0x0004 | 0x0008 | 0x0100 | 0x0200, every.Bytes()},
      {"marked only", 0x0010, marked.Bytes()},
  };
  for (const Case& c : fieldCases) {
    OwnedHandle out;
    ASSERT_EQ(VTFieldsToHierList(nullptr, 1, c.flags, &out.h), 0) << c.what;
    EXPECT_EQ(BytesOf(out.h), c.expected) << c.what;
  }

  ExpectedList structure;
  structure.Item(500, 1, 0, "Invoices", true);
  // This End() closes the fields of Invoices, and the next item is again at table level.
  structure.Item(159, 1001001, 0, "Number", false).Item(151, 1001002, 0, "Amount", false).End();
  // A table kept without fields has no child list, so its flag is clear and no End() of its own
  // follows.
  structure.Item(500, 2, 0, "Empty", false);
  structure.Item(500, 3, 0, "Customers", true);
  FieldsOfCustomers(&structure, 3);
  // The first End() closes the fields of Customers, the second the list itself.
  structure.End().End();
  OwnedHandle out;
  ASSERT_EQ(VTStructureToHierList(nullptr, 0x0020, &out.h), 0);
  EXPECT_EQ(BytesOf(out.h), structure.Bytes());
}

TEST(VTStructureListsTest, BlobToListReadsTheTreeTheCommandsBuild) {
  StructureHost host(TestStructure());
  OwnedHandle out;
  ASSERT_EQ(VTStructureToHierList(nullptr, 0, &out.h), 0);
  int32_t end = 0;
  HList* list = ReadListBlob(out.h, 0, &end);
  ASSERT_NE(list, nullptr);
  // The reader must stop exactly at the end of the blob, with no bytes left over.
  EXPECT_EQ(end, HandleByteSize(out.h));
  std::vector<std::string> rows;
  // Items link to their siblings and children through handles stored as numbers, hence the casts;
  // zero ends a chain.
  for (Handle t = list->firstItem; t; t = reinterpret_cast<Handle>(uintptr_t(HItem(t)->next))) {
    const HListItem* p = HItem(t);
    rows.push_back(std::string(reinterpret_cast<const char*>(p->text + 1), p->text[0]) + "=" +
                   std::to_string(p->reference) + "/" + std::to_string(p->pictureRef));
    for (Handle f = reinterpret_cast<Handle>(uintptr_t(p->firstChild)); f;
         f = reinterpret_cast<Handle>(uintptr_t(HItem(f)->next)))
      if (HItem(f)->reference == 1003012) rows.push_back("F12 found");
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Invoices=1/500", "Customers=3/500", "F12 found"}));
  DisposeLanguageList(list);
}

TEST(VTStructureListsTest, LongNamesAreLongLabelsFromVersion0x650AndCutBelowIt) {
  // 31 characters is the most the inline text field holds. The 32nd character of n32 differs from
  // the rest, so a cut label is 31 times 'b'.
  const std::string n31(31, 'a'), n32 = std::string(31, 'b') + "c";
  for (uint32_t version : {0x0650u, 0x064Fu}) {
    StructureHost host({{n31, 0, {{"x"}}}, {n32, 0, {{"y"}}}}, version);
    ExpectedList e;
    e.Item(500, 1, 0, n31, false);
    if (version >= 0x0650) e.Item(500, 2, 0, n32, false, true);
    else e.Item(500, 2, 0, n32.substr(0, 31), false);
    e.End();
    OwnedHandle out;
    ASSERT_EQ(VTTablesToHierList(nullptr, 0, &out.h), 0);
    EXPECT_EQ(BytesOf(out.h), e.Bytes()) << std::hex << version;
  }
}

TEST(VTStructureListsTest, AUserViewRenamesButListsKeepPhysicalNumbersWithOrWithoutReverseLookups) {
  for (bool reverse : {true, false}) {
    StructureHost host(TestStructure());
    // View table 1 shows physical table 3 with its fields 12 and 1 in that order. The expected
    // list follows the view's order and names but carries physical references, such as 1003012 for
    // Phone.
    host.View({{3, "Clients", {12, 1}, {"Phone", "Name"}}, {1, "Bills", {2}, {"Total"}}}, reverse);
    ExpectedList e;
    e.Item(500, 3, 0, "Clients", true);
    e.Item(150, 1003012, 0, "Phone", false).Item(154, 1003001, 0, "Name", false).End();
    e.Item(500, 1, 0, "Bills", true).Item(151, 1001002, 0, "Total", false).End().End();
    OwnedHandle out;
    ASSERT_EQ(VTStructureToHierList(nullptr, kVTListUserView, &out.h), 0) << reverse;
    EXPECT_EQ(BytesOf(out.h), e.Bytes()) << reverse;
    EXPECT_EQ(host.host_.Saw(EX_VIEW_TABLE_TO_REAL), true);

    Str255 text;
    int16_t attributes = -1;
    EXPECT_EQ(VTFieldReferenceText(3, 12, text, &attributes), 0) << reverse;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "[Clients]Phone");
    EXPECT_EQ(VTFieldReferenceText(1, 0, text, &attributes), 0) << reverse;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "[Bills]");
    // A field outside the view is no field of it.
    EXPECT_EQ(VTFieldReferenceText(1, 4, text, nullptr), kHostBadField) << reverse;
  }
}

TEST(VTStructureListsTest, FieldReferenceTextOfATableAloneGivesItsInvisibleFlag) {
  StructureHost host(TestStructure());
  Str255 text;
  int16_t attributes = 0;
  EXPECT_EQ(VTFieldReferenceText(4, 0, text, &attributes), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "[Archive]");
  // Preset to 0 above, so the 1 can only come from the call: it is the table's invisible flag.
  EXPECT_EQ(attributes, 1);
  EXPECT_EQ(VTFieldReferenceText(4, 1, text, &attributes), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "[Archive]Old");
  EXPECT_EQ(VTFieldReferenceText(9, 1, text, &attributes), kHostBadTable);
}

// A host whose comparison answers at random still gets every table back,
// each once: the sort never reads outside the list.
TEST(VTStructureListsTest, AHostThatComparesAtRandomLeavesEveryTableInTheSortedList) {
  std::vector<FakeTable> tables;
  for (int i = 1; i <= 60; ++i) tables.push_back({"T" + std::to_string(i), 0, {{"F", 1}}});
  StructureHost host(tables);
  host.compareAtRandom_ = true;
  // A fixed seed repeats the same sequence of answers on each run with the same library.
  std::srand(7);
  for (int round = 0; round < 5; ++round) {
    OwnedHandle out;
    ASSERT_EQ(VTTablesToHierList(nullptr, 0x0040, &out.h), 0);
    const std::string bytes = BytesOf(out.h);
    for (int i = 1; i <= 60; ++i) {
      const std::string name = "T" + std::to_string(i);
      size_t found = 0;
      // Counts a hit only when no digit follows, so that T1 is not found inside T10 to T19. The
      // size test comes first to keep the index inside the string.
      for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1))
        found += at + name.size() == bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at + name.size()]));
      EXPECT_EQ(found, 1u) << name;
    }
  }
}

TEST(VTStructureListsTest, NamesCompareThroughTheHostUntilItsFirstError) {
  StructureHost host({});
  const uint8_t a[] = {1, 'a'}, B[] = {1, 'B'};
  EXPECT_LT(VTCompareNames(a, B), 0);  // the host's 2 is "less"
  EXPECT_EQ(host.compares_, 1);
  host.compareFails_ = true;
  // In byte order 'a' (0x61) follows 'B' (0x42), the reverse of the host's case-blind answer, so
  // the sign shows which comparison was used.
  EXPECT_GT(VTCompareNames(a, B), 0);  // byte order from here on
  host.compareFails_ = false;
  EXPECT_GT(VTCompareNames(a, B), 0);
  // Three comparisons but two host calls: after the failure the host is not asked again, even
  // though it would answer now.
  EXPECT_EQ(host.compares_, 2);
}

TEST(VTStructureListsTest, TheReportsMenuNeedsAnAreaAndCallersHandlesSurviveErrors) {
  StructureHost host(TestStructure());
  OwnedHandle out;
  EXPECT_EQ(VTTablesToHierList(nullptr, kVTListReportMenu, &out.h), kVTNotAnArea);
  EXPECT_EQ(out.h, nullptr);
  EXPECT_EQ(VTCountFields(nullptr, 1, kVTListReportMenu, false, 0), kVTNotAnArea);
  // A bad table fails the field list; the caller's handle stays the caller's.
  out.h = AllocHandle(7);
  EXPECT_EQ(VTFieldsToHierList(nullptr, 9, 0, &out.h), kHostBadTable);
  // The size of 7 shows that the failed call neither replaced nor resized the handle.
  EXPECT_EQ(HandleByteSize(out.h), 7);
}
