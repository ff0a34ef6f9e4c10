#include "framework/views/frames/vdrop_site.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

class VDropSiteTest : public FramesTest {
 protected:
  // A UTF-16 string of the ASCII text.
  static VUniString Name(const std::string& text) {
    VUniString name;
    name.SetAnsiCString(text.c_str());
    return name;
  }
  static bool AddKind(VDropSite& site, bool provides, bool accepts, const std::string& text) {
    VUniString name = Name(text);
    return site.AddKind(provides, accepts, &name);
  }
  // "name:PA" per entry (P provides, A accepts, - neither), in block order.
  static std::string Table(const VDropSite& site) {
    std::string out;
    for (int32_t i = 1; i <= site.GetCount(); ++i) {
      VUniString name;
      site.GetKindName(i, &name);
      char text[80];
      name.GetCString(text, int32_t(sizeof text), 1);
      const uint8_t* entry = site.GetBlock() + VDropSite::kHeaderBytes + VDropSite::kEntryBytes * (i - 1);
      out += std::string(out.empty() ? "" : " ") + text + ":" + (entry[0] ? "P" : "-") + (entry[1] ? "A" : "-");
    }
    return out;
  }
};

// The block is a format handed to plug-ins: every field at its offset in
// little-endian order, unused room zero.
TEST_F(VDropSiteTest, TheBlockKeepsItsBytes) {
  VDropSite site;
  EXPECT_EQ(site.GetVersion(), 1);
  EXPECT_EQ(site.GetCapacity(), 1);
  EXPECT_EQ(site.GetCount(), 0);
  site.SetMargins(1, -2, 0x01020304, 4);
  site.SetFlags(1024);
  site.SetFlags(1);
  ASSERT_TRUE(AddKind(site, false, true, "__OBJECTQZ__"));
  EXPECT_EQ(site.GetCapacity(), 1) << "the first name uses the room a new site has";

  std::vector<uint8_t> expected(96, 0);
  const uint8_t header[26] = {1, 0,   1, 0, 0, 0,   0xFE, 0xFF, 0xFF, 0xFF,   4, 3, 2, 1,   4, 0, 0, 0,
                              0x01, 0x04, 0, 0,   1, 0,   1, 0};
  std::memcpy(expected.data(), header, sizeof header);
  expected[26 + 1] = 1;   // accepts
  expected[26 + 2] = 12;  // name length in UTF-16 units
  const char* name = "__OBJECTQZ__";
  for (int32_t i = 0; i < 12; ++i) expected[26 + 4 + 2 * i] = uint8_t(name[i]);
  EXPECT_EQ(std::vector<uint8_t>(site.GetBlock(), site.GetBlock() + 96), expected);

  int32_t m[4] = {};
  site.GetMargins(&m[0], &m[1], &m[2], &m[3]);
  EXPECT_EQ(std::vector<int32_t>(m, m + 4), (std::vector<int32_t>{1, -2, 0x01020304, 4}));
  EXPECT_EQ(site.GetFlags(), 1025);

  // A second name grows the block by one entry and keeps the first.
  ASSERT_TRUE(AddKind(site, true, false, "__Quick_Report__"));
  EXPECT_EQ(site.GetCapacity(), 2);
  EXPECT_EQ(VDropSite::CopiedSize(site.GetBlock()), 26 + 140);
  EXPECT_EQ(std::vector<uint8_t>(site.GetBlock() + 26, site.GetBlock() + 96),
            std::vector<uint8_t>(expected.begin() + 26, expected.end()));
  EXPECT_EQ(LoadLE16(site.GetBlock() + 22), 2);
  EXPECT_EQ(Table(site), "__OBJECTQZ__:-A __Quick_Report__:P-");
}

TEST_F(VDropSiteTest, KindsAreAddedMergedAndRemoved) {
  VDropSite site;
  ASSERT_TRUE(AddKind(site, false, true, "A"));
  ASSERT_TRUE(AddKind(site, true, false, "A"));
  EXPECT_EQ(Table(site), "A:PA") << "an existing name keeps one entry and gains the flag";
  ASSERT_TRUE(AddKind(site, true, false, "B"));
  ASSERT_TRUE(AddKind(site, false, true, "C"));

  VUniString a = Name("A"), b = Name("B"), c = Name("C"), missing = Name("D");
  EXPECT_EQ(site.FindKind(&b), 2);
  EXPECT_EQ(site.FindKind(&missing), 0);
  EXPECT_EQ(site.Provides(&a), 1);
  EXPECT_EQ(site.Accepts(&b), 0);
  EXPECT_EQ(site.Accepts(&missing), 0);

  site.RemoveKind(true, false, &a);
  EXPECT_EQ(Table(site), "A:-A B:P- C:-A") << "an entry with a flag left stays";
  site.RemoveKind(true, false, &b);
  EXPECT_EQ(Table(site), "A:-A C:-A");
  // The freed entry is zero again and the capacity stays.
  EXPECT_EQ(site.GetCapacity(), 3);
  const uint8_t* freed = site.GetBlock() + VDropSite::kHeaderBytes + 2 * VDropSite::kEntryBytes;
  EXPECT_EQ(std::vector<uint8_t>(freed, freed + VDropSite::kEntryBytes), std::vector<uint8_t>(70, 0));
  site.RemoveKind(false, true, &c);
  site.RemoveKind(true, true, &missing);
  EXPECT_EQ(Table(site), "A:-A");
}

TEST_F(VDropSiteTest, ClearingARoleDropsTheEntriesThatHadOnlyIt) {
  struct Case {
    bool accepts;  // ClearAccepts, else ClearProvides
    std::string after;
  };
  for (const Case& c : {Case{true, "A:P- C:P-"}, Case{false, "A:-A B:-A"}}) {
    VDropSite site;
    AddKind(site, true, true, "A");
    AddKind(site, false, true, "B");
    AddKind(site, true, false, "C");
    if (c.accepts) site.ClearAccepts();
    else site.ClearProvides();
    EXPECT_EQ(Table(site), c.after) << (c.accepts ? "ClearAccepts" : "ClearProvides");
  }
}

TEST_F(VDropSiteTest, CountingAndListingSelectByRole) {
  VDropSite site;
  AddKind(site, true, true, "A");
  AddKind(site, false, true, "B");
  AddKind(site, true, false, "C");
  EXPECT_EQ(site.CountMarked(true, false), 2);
  EXPECT_EQ(site.CountMarked(false, true), 2);
  EXPECT_EQ(site.CountMarked(true, true), 3);
  EXPECT_EQ(site.CountMarked(false, false), 0);

  VStringArray names;
  VUniString old = Name("old");
  names.AppendString(&old, false);
  site.ListKinds(false, true, &names);
  ASSERT_EQ(names.GetCount(), 2) << "the array is emptied first";
  std::vector<std::string> listed;
  for (int32_t i = 1; i <= names.GetCount(); ++i) {
    VUniString name;
    names.GetString(&name, nullptr, i);
    char text[40];
    name.GetCString(text, int32_t(sizeof text), 1);
    listed.push_back(text);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"A", "B"}));

  // AddKinds from a list: an empty list succeeds and changes nothing.
  VDropSite other;
  VStringArray empty;
  EXPECT_TRUE(other.AddKinds(true, false, &empty));
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_TRUE(other.AddKinds(true, false, &names));
  EXPECT_EQ(Table(other), "A:P- B:P-");
}

TEST_F(VDropSiteTest, ASiteAcceptsFromASourceOnlyForSharedActionBits) {
  VDropSite target, source, unrelated;
  target.SetFlags(1024 | 2);
  AddKind(target, false, true, "__Quick_Report__");
  AddKind(target, true, false, "__OBJECTQZ__");
  AddKind(source, true, false, "__Quick_Report__");
  AddKind(unrelated, false, true, "__Quick_Report__");  // accepts, provides nothing
  AddKind(unrelated, true, false, "__OBJECTQZ__");      // the target does not accept this
  struct Case {
    const VDropSite* from;
    int32_t bits;
    bool accepted;
  };
  for (const Case& c : {Case{&source, 1024, true}, Case{&source, 2, true}, Case{&source, 0, false},
                        Case{&source, 1, false}, Case{&unrelated, 1024, false}, Case{nullptr, 1024, false}})
    EXPECT_EQ(target.AcceptsFrom(c.from, c.bits), c.accepted) << "bits " << c.bits;
}

TEST_F(VDropSiteTest, CopiesHoldOnlyTheEntriesInUse) {
  VDropSite site;
  AddKind(site, true, false, "A");
  AddKind(site, false, true, "B");
  AddKind(site, true, true, "C");
  VUniString b = Name("B");
  site.RemoveKind(false, true, &b);
  ASSERT_EQ(site.GetCapacity(), 3);

  VDropSite copy(site);
  EXPECT_EQ(copy.GetCapacity(), 2);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(Table(copy), "A:P- C:PA");
  EXPECT_NE(copy.GetBlock(), site.GetBlock());

  VDropSite fromBlock(site.GetBlock(), false);
  EXPECT_EQ(fromBlock.GetCapacity(), 2);
  EXPECT_EQ(std::memcmp(fromBlock.GetBlock() + 26, site.GetBlock() + 26, 140), 0);

  VDropSite replaced;
  replaced.ReplaceFrom(site.GetBlock());
  EXPECT_EQ(Table(replaced), "A:P- C:PA");
  EXPECT_EQ(replaced.GetCapacity(), 2);
  replaced.ReplaceFrom(replaced.GetBlock());  // its own block: copied before it is freed
  EXPECT_EQ(Table(replaced), "A:P- C:PA");

  // A block that claims more entries than it has room for is read only as
  // far as its room goes.
  std::vector<uint8_t> claiming(site.GetBlock(), site.GetBlock() + VDropSite::CopiedSize(site.GetBlock()));
  StoreLE16(claiming.data() + 22, 1);
  StoreLE16(claiming.data() + 24, 9);
  VDropSite bounded(claiming.data(), false);
  EXPECT_EQ(bounded.GetCount(), 1);
  EXPECT_EQ(Table(bounded), "A:P-");

  // An adopted block becomes the site's as it is.
  auto* own = reinterpret_cast<uint8_t*>(AllocBlock(VDropSite::CopiedSize(site.GetBlock())));
  std::memcpy(own, site.GetBlock(), size_t(VDropSite::CopiedSize(site.GetBlock())));
  StoreLE16(own + 22, 2);  // its room: the two entries in use
  VDropSite adopted(own, true);
  EXPECT_EQ(adopted.GetBlock(), own);
  AddKind(adopted, true, false, "D");  // grows: the adopted block is freed
  EXPECT_EQ(Table(adopted), "A:P- C:PA D:P-");
}

// A plug-in's block is taken as it is, but its header is not trusted past
// the bytes the block was made with: the capacity is cut to that room, and
// a block shorter than the header is read as an empty table.
TEST_F(VDropSiteTest, AnAdoptedBlockIsReadOnlyAsFarAsItsRoom) {
  VDropSite site;
  AddKind(site, true, true, "A");
  AddKind(site, true, false, "B");
  const std::vector<uint8_t> two(site.GetBlock(), site.GetBlock() + VDropSite::CopiedSize(site.GetBlock()));
  struct Case {
    int32_t bytes;     // of the block handed over, from the start of `two`
    int16_t capacity;  // what its header claims
    int16_t count;
    int16_t keptCapacity;
    const char* table;
  } cases[] = {
      {int32_t(two.size()), 40, 40, 2, "A:PA B:P-"},     // claims room it was not given
      {int32_t(two.size()) - 1, 2, 2, 1, "A:PA"},        // the last entry cut short
      {int32_t(two.size()), -3, 2, 2, "A:PA B:P-"},      // a negative capacity
      {10, 2, 2, 0, ""},                                 // shorter than the header
      {24, 2, 2, 0, ""},                                 // the same, its capacity there
      {0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    auto* block = reinterpret_cast<uint8_t*>(AllocBlock(c.bytes));
    std::vector<uint8_t> bytes = two;
    StoreLE16(bytes.data() + 22, uint16_t(c.capacity));
    StoreLE16(bytes.data() + 24, uint16_t(c.count));
    std::memcpy(block, bytes.data(), size_t(c.bytes));
    VDropSite adopted(block, true);
    EXPECT_EQ(adopted.GetCapacity(), c.keptCapacity) << c.bytes;
    EXPECT_EQ(Table(adopted), c.table) << c.bytes;
    // Growing copies only what is there and shows no more entries; the new
    // kind lands after them.
    EXPECT_TRUE(adopted.EnsureCapacity(8)) << c.bytes;
    EXPECT_EQ(Table(adopted), c.table) << c.bytes;
    EXPECT_TRUE(AddKind(adopted, false, true, "C")) << c.bytes;
    EXPECT_EQ(adopted.FindKind(Place(Name("C"))), adopted.GetCount()) << c.bytes;
    VDropSite copy(adopted);
    EXPECT_EQ(Table(copy), Table(adopted)) << c.bytes;
  }
}

TEST_F(VDropSiteTest, NamesAreCutTo32Units) {
  VDropSite site;
  const std::string longName(40, 'x');
  ASSERT_TRUE(AddKind(site, true, false, longName));
  const uint8_t* entry = site.GetBlock() + VDropSite::kHeaderBytes;
  EXPECT_EQ(LoadLE16(entry + 2), 32);
  EXPECT_EQ(entry[68], 0);
  EXPECT_EQ(entry[69], 0);
  // The same long name again finds the cut entry instead of adding one.
  ASSERT_TRUE(AddKind(site, false, true, longName));
  EXPECT_EQ(site.GetCount(), 1);
  EXPECT_EQ(Table(site), std::string(32, 'x') + ":PA");
}

TEST_F(VDropSiteTest, GrowingWithoutMemoryLeavesTheTableAsItWas) {
  VDropSite site;
  AddKind(site, true, false, "A");
  SetMemoryBudget(MemoryInUse());
  const bool added = AddKind(site, false, true, "B");
  const bool grown = site.EnsureCapacity(5);
  SetMemoryBudget(-1);
  EXPECT_FALSE(added);
  EXPECT_FALSE(grown);
  EXPECT_EQ(site.GetCapacity(), 1);
  EXPECT_EQ(Table(site), "A:P-");
  EXPECT_TRUE(site.EnsureCapacity(5));
  EXPECT_EQ(site.GetCapacity(), 5);
  EXPECT_EQ(Table(site), "A:P-");
}

// A frame with a drop site takes drops within its rectangle widened by the
// site's margins, when its site accepts what the source provides.
TEST_F(VDropSiteTest, AFramesDropTestUsesItsSitesMarginsAndKinds) {
  struct SiteFrame : VFrame {
    SiteFrame(VView* parent, VRect bounds) : VFrame(parent, &bounds) {}
    VDropSite* GetDropSite() override { return &site; }
    VDropSite site;
  };
  auto* frame = new SiteFrame(root_, VRect(50, 50, 40, 30));
  frame->site.SetFlags(1024);
  frame->site.SetMargins(5, 6, 7, 8);
  AddKind(frame->site, false, true, "__OBJECTQZ__");
  VDropSite source;
  AddKind(source, true, false, "__OBJECTQZ__");
  struct Case {
    int32_t x, y;
    int32_t kind;
    bool found;
  };
  for (const Case& c : {Case{60, 60, 1024, true}, Case{45, 44, 1024, true}, Case{44, 60, 1024, false},
                        Case{60, 43, 1024, false}, Case{96, 87, 1024, true}, Case{97, 60, 1024, false},
                        Case{60, 88, 1024, false}, Case{60, 60, 1, false}}) {
    VFrame* found = root_->FindDropTargetAt(VPoint(c.x, c.y), &source, c.kind);
    EXPECT_EQ(found == frame, c.found) << c.x << "," << c.y << " kind " << c.kind;
  }
  EXPECT_EQ(root_->FindDropTargetAt(VPoint(60, 60), nullptr, 1024), nullptr) << "no source site";
}

}  // namespace
