/*
 * Checks how choice lists are stored as resources, byte for byte, and how the directory maps their
 * names to ids. The helpers at the top build the expected stream independently of the code under
 * test, so a saved list is compared with hand-made bytes and damaged streams can be fed to the
 * loader. The fixture gives each test a new structure file and an empty list, and records the
 * notices a save sends out. Tests of the directory go through the global ChoiceListDirectory,
 * which is dropped before and after each test so that no entry carries over.
 */
#include "forms/lists/choice_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/runtime/form_host.h"
#include "foundation/memory/engine_error.h"
#include "tests/foundation/resources/res_fixture.h"

namespace choice_list_tests {

using Bytes8 = std::vector<uint8_t>;

// The stored form is big-endian whatever the machine, so the bytes are written one at a time,
// highest first.
void Put16(Bytes8* b, uint16_t v) { b->insert(b->end(), {uint8_t(v >> 8), uint8_t(v)}); }
void Put32(Bytes8* b, uint32_t v) {
  b->insert(b->end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}
// Marker 1, the 50-byte record and, for a long text, the text after it.
void PutItem(Bytes8* b, uint32_t picture, uint32_t reference, uint8_t enterable, const std::string& text,
             bool subList) {
  // The caller has to keep the stream's nesting: after an item with subList set come its children
  // and their end marker 0, and then the item's next sibling.
  Put16(b, 1);
  Put32(b, picture);
  Put32(b, reference);
  b->push_back(0);  // style
  b->push_back(enterable);
  // The field takes a length byte and up to 31 characters here; the rest stays zero. With the
  // fields around it the record comes to 4 + 4 + 1 + 1 + 36 + 1 + 1 + 2 = 50 bytes.
  Bytes8 field(36, 0);
  const bool longText = text.size() > 31;
  // A long text leaves the whole field zero, its length byte included; the text then follows the
  // record behind a length byte of its own.
  if (!longText) {
    field[0] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), field.begin() + 1);
  }
  b->insert(b->end(), field.begin(), field.end());
  b->push_back(subList ? 1 : 0);
  b->push_back(longText ? 1 : 0);
  Put16(b, 0);
  if (longText) {
    b->push_back(uint8_t(text.size()));
    b->insert(b->end(), text.begin(), text.end());
  }
}
// Comes to 32 + 4 + 1 + 1 + 2 + 4 = 44 bytes, so the first item's marker lies at offset 44. The
// offsets patched and checked in the tests below count from there.
Bytes8 Header(uint32_t pictureBase, uint8_t editAllowed, uint16_t minRowHeight) {
  Bytes8 b(32, 0);
  Put32(&b, pictureBase);
  b.push_back(255);
  b.push_back(editAllowed);
  Put16(&b, minRowHeight);
  Put32(&b, 0);
  return b;
}

std::string Text(Handle item) {
  return std::string(reinterpret_cast<const char*>(HItem(item)->text + 1), HItem(item)->text[0]);
}
// Items keep their links as 64-bit numbers, with 0 for none, which turns into a null handle here.
Handle At(uint64_t bits) { return reinterpret_cast<Handle>(bits); }

// The tree as "text/reference/picture/enterable" lines, children indented.
void Describe(Handle item, int depth, std::vector<std::string>* out) {
  // Siblings are walked in a loop and children by recursion, so this suits shallow trees; the test
  // with 10,000 levels compares stored bytes instead.
  for (; item != nullptr; item = At(HItem(item)->next)) {
    const HListItem* p = HItem(item);
    out->push_back(std::string(size_t(depth) * 2, ' ') + Text(item) + "/" + std::to_string(p->reference) + "/" +
                   std::to_string(p->pictureRef) + "/" + std::to_string(p->enterable));
    Describe(At(p->firstChild), depth + 1, out);
  }
}

struct Notice {
  int16_t group;
  uint32_t value;
  int16_t id, refNum;
  uint8_t kind;
};
// Global because the hook that fills it captures nothing. SetUp empties it, or notices from an
// earlier test would be counted.
std::vector<Notice> notices;

class ChoiceLists : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    StructureFileRefNum = Create("Base.4DB");
    ForgetChoiceListDirectory();
    // AddChoiceList adds nothing while this is set, so an error left by an earlier test would
    // spoil the following ones.
    EngineError = 0;
    notices.clear();
    FormShellHooks hooks{};
    hooks.connectionGroupCount = [] { return int16_t(4); };
    hooks.ownConnectionGroup = [] { return int16_t(3); };
    hooks.queueClientNotification = [](int16_t group, uint32_t value, int16_t id, int16_t ref, uint8_t kind) {
      notices.push_back({group, value, id, ref, kind});
    };
    InstallFormShellHooks(&hooks);
    handles_ = LiveHandleCount();
    HListInit(&list_, 0, 255);
    list_.keepSubLists = 1;
  }
  void TearDown() override {
    HListDispose(&list_);
    InstallFormShellHooks(nullptr);
    ForgetChoiceListDirectory();
    ResFileTest::TearDown();
    StructureFileRefNum = 0;
  }
  // Appends at the end of the parent's children, or of the top level without a parent. The fields
  // are derived from the reference so that each can be told apart in the bytes: reference 3 gives
  // picture 30 and enterable 1, reference 4 gives 40 and 0.
  Handle Add(HList* list, const std::string& text, int32_t reference, Handle parent = nullptr) {
    Str255 p;
    p[0] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), p + 1);
    Handle first = parent ? At(HItem(parent)->firstChild) : list->firstItem;
    Handle last = first;
    while (last != nullptr && HItem(last)->next != 0) last = At(HItem(last)->next);
    // The append updates first and last, which are local copies here. They have to be written back
    // below, or the first child of a parent would never be linked in.
    Handle h = HListAppendItem(list, p, 0, 0, 0, 0, 0, 0, 0, &first, &last);
    HItem(h)->reference = reference;
    HItem(h)->pictureRef = reference * 10;
    HItem(h)->enterable = uint8_t(reference % 2);
    if (parent) {
      HItem(parent)->firstChild = reinterpret_cast<uint64_t>(first);
    } else {
      list->firstItem = first;
      list->lastItem = last;
    }
    return h;
  }
  std::vector<std::string> Tree(const HList& list) {
    std::vector<std::string> out;
    Describe(list.firstItem, 0, &out);
    return out;
  }
  // A missing resource gives an empty vector, so a comparison with expected bytes fails instead of
  // reading through null.
  Bytes8 Stored(int16_t id) {
    Handle h = RFGetResource(kChoiceListType, id, false);
    if (h == nullptr) return {};
    const auto* p = reinterpret_cast<const uint8_t*>(*h);
    return Bytes8(p, p + HandleByteSize(h));
  }
  void Store(int16_t id, const Bytes8& bytes) {
    Handle h = NewData(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(RFAddResource(h, kChoiceListType, id), 0);
  }

  HList list_;
  int32_t handles_ = 0;
};

TEST_F(ChoiceLists, ThreeLevelsSaveToTheStoredBytesAndLoadBackEqual) {
  const std::string forty(40, 'x');
  Handle a = Add(&list_, "Fruit", 1);
  Handle b = Add(&list_, "Apple", 2, a);
  Add(&list_, forty, 3, a);
  Add(&list_, "Cox", 4, b);
  Add(&list_, "Vegetables", 5);
  list_.expandPictureBase = 0x10000 + 600;
  list_.editAllowed = 1;
  list_.minRowHeight = 18;
  ASSERT_EQ(SaveChoiceList(300, &list_), 0);

  // Children are stored directly after their parent, before its next sibling: Fruit, Apple, Cox,
  // end, the long text, end, Vegetables, end. Each 0 marker closes the innermost open level.
  Bytes8 expected = Header(0x10000 + 600, 1, 18);
  PutItem(&expected, 10, 1, 1, "Fruit", true);
  PutItem(&expected, 20, 2, 0, "Apple", true);
  PutItem(&expected, 40, 4, 0, "Cox", false);
  Put16(&expected, 0);
  PutItem(&expected, 30, 3, 1, forty, false);
  Put16(&expected, 0);
  PutItem(&expected, 50, 5, 1, "Vegetables", false);
  Put16(&expected, 0);
  EXPECT_EQ(Stored(300), expected);

  HList loaded;
  HListInit(&loaded, 0, 255);
  loaded.keepSubLists = 1;
  // With true as the third argument the stored editable flag is taken over, here 1.
  EXPECT_EQ(HListLoadChoiceList(300, &loaded, true), 0);
  EXPECT_EQ(Tree(loaded), Tree(list_));
  EXPECT_EQ(loaded.expandPictureBase, 0x10000 + 600);
  EXPECT_EQ(loaded.minRowHeight, 18);
  EXPECT_EQ(loaded.editAllowed, 1);
  EXPECT_EQ(loaded.pictureLook, 0);
  EXPECT_EQ(Text(loaded.lastItem), "Vegetables");
  // Without the third argument the editable flag stays the list's own.
  loaded.editAllowed = 0;
  // The list still holds the items of the first load; loading into it again needs no clearing
  // beforehand.
  EXPECT_EQ(HListLoadChoiceList(300, &loaded, false), 0);
  EXPECT_EQ(loaded.editAllowed, 0);
  HListDispose(&loaded);
}

TEST_F(ChoiceLists, TextsUpTo31CharactersStayInTheRecord) {
  struct Case {
    size_t length;
    size_t size;  // of the whole resource
  } cases[] = {{0, 44 + 52 + 2}, {31, 44 + 52 + 2}, {32, 44 + 52 + 33 + 2}, {255, 44 + 52 + 256 + 2}};
  // The sizes are the 44-byte header, 2 + 50 for marker and record, and 2 for the end marker. From
  // 32 characters on the text follows with its length byte, which adds 33 bytes for 32 characters
  // and 256 for 255.
  for (const Case& c : cases) {
    HListClear(&list_);
    Add(&list_, std::string(c.length, 'a'), 7);
    ASSERT_EQ(SaveChoiceList(301, &list_), 0);
    const Bytes8 stored = Stored(301);
    ASSERT_EQ(stored.size(), c.size) << c.length;
    // Skips the header and the marker to byte 47 of the record, the flag for a text stored behind
    // it. Byte 46 is the sub-list flag.
    EXPECT_EQ(stored[44 + 2 + 47], c.length > 31 ? 1 : 0) << c.length;
    HListClear(&list_);
    ASSERT_EQ(HListLoadChoiceList(301, &list_, false), 0);
    EXPECT_EQ(Text(list_.firstItem), std::string(c.length, 'a'));
  }
}

TEST_F(ChoiceLists, ASaveTellsEveryOtherConnectionGroup) {
  Add(&list_, "One", 1);
  ASSERT_EQ(SaveChoiceList(302, &list_), 0);
  // Groups 2 to 4, without the saving process's own group 3.
  ASSERT_EQ(notices.size(), 2u);
  // Everything but the group is the same in both notices, and the kind of resource travels as the
  // value.
  for (const Notice& n : notices) {
    EXPECT_EQ(n.value, kChoiceListType);
    EXPECT_EQ(n.id, 302);
    EXPECT_EQ(n.refNum, StructureFileRefNum);
    EXPECT_EQ(n.kind, 1);
  }
  EXPECT_EQ(notices[0].group, 2);
  EXPECT_EQ(notices[1].group, 4);
}

TEST_F(ChoiceLists, AFailedSaveLeavesTheOldListReadable) {
  Add(&list_, "Old", 1);
  ASSERT_EQ(SaveChoiceList(303, &list_), 0);
  const Bytes8 old = Stored(303);
  notices.clear();
  // An item chain that leads back into itself cannot be written.
  Handle a = Add(&list_, "Loop", 2);
  // Old leads to Loop and Loop back to Old, so the writer would never reach the end of the chain
  // unless it noticed the cycle.
  HItem(a)->next = reinterpret_cast<uint64_t>(list_.firstItem);
  EXPECT_EQ(SaveChoiceList(303, &list_), kChoiceListDamaged);
  // The ring must be opened again before TearDown disposes of the list, which relies on a chain
  // that ends.
  HItem(a)->next = 0;
  EXPECT_EQ(Stored(303), old);
  EXPECT_TRUE(notices.empty());
}

TEST_F(ChoiceLists, ADamagedResourceBuildsNoList) {
  Bytes8 good = Header(0, 1, 0);
  PutItem(&good, 0, 1, 1, "Top", true);
  PutItem(&good, 0, 2, 1, std::string(40, 'y'), false);
  Put16(&good, 0);
  Put16(&good, 0);
  Store(310, good);
  // The undamaged stream has to load first; otherwise the failures below could come from a mistake
  // in building it.
  ASSERT_EQ(HListLoadChoiceList(310, &list_, false), 0);
  ASSERT_EQ(Tree(list_).size(), 2u);

  struct Case {
    const char* what;
    Bytes8 bytes;
    OSErr error;
  };
  std::vector<Case> cases;
  // Every cut: the stream's end answers before the last end marker.
  for (size_t cut : {size_t(0), size_t(20), size_t(44), size_t(45), size_t(60), size_t(96), size_t(97),
                     size_t(150), size_t(good.size() - 2), size_t(good.size() - 1)})
    cases.push_back({"cut", Bytes8(good.begin(), good.begin() + ptrdiff_t(cut)), -1});
  // Byte 96 starts the second item's marker, and 97 is its low byte, so the marker reads 7,
  // neither an item nor an end.
  Bytes8 marker = good;
  marker[44 + 52 + 1] = 7;  // the second item's marker
  cases.push_back({"marker 7", marker, kChoiceListDamaged});
  Bytes8 field = good;
  // The record starts at 46 and its text field ten bytes later. A length of 36 cannot fit, as the
  // 36-byte field has room for 35 characters after the length byte.
  field[44 + 2 + 10] = 36;  // a record text longer than its field
  cases.push_back({"record text", field, kChoiceListDamaged});
  Bytes8 longText = good;
  // Offset 148 is the long text's length byte. After it come the 40 characters and two end
  // markers, 44 bytes in all, so reading 200 runs off the end and answers -1 like a cut stream.
  longText[44 + 52 + 52] = 200;  // the long text says more than is there
  cases.push_back({"long text", longText, -1});

  int16_t id = 311;
  for (const Case& c : cases) {
    Store(id, c.bytes);
    HListClear(&list_);
    // Counted before the stale item is added. The equal count afterwards shows that a failed load
    // frees both the old items and whatever it had built so far.
    const int32_t before = LiveHandleCount();
    Add(&list_, "stale", 9);
    EXPECT_EQ(HListLoadChoiceList(id, &list_, false), c.error) << c.what << " " << c.bytes.size();
    EXPECT_EQ(list_.firstItem, nullptr) << c.what;
    EXPECT_EQ(LiveHandleCount(), before) << c.what;
    ++id;
  }
  // A missing resource answers the resource-file manager's error.
  const OSErr missing = HListLoadChoiceList(999, &list_, false);
  EXPECT_EQ(missing, -5);  // not found
}

TEST_F(ChoiceLists, AddingTakesAFreshIdForZeroOrATakenId) {
  // Takes id 400 as a resource without entering it in the directory. An id counts as taken even
  // so, while ChoiceListIndexById(400) still answers 0.
  Store(400, Header(0, 0, 0));
  const uint8_t colours[] = {7, 'C', 'o', 'l', 'o', 'u', 'r', 's'};
  const uint8_t sizes[] = {5, 'S', 'i', 'z', 'e', 's'};
  const uint8_t shapes[] = {6, 'S', 'h', 'a', 'p', 'e', 's'};
  struct Case {
    const uint8_t* name;
    int16_t id;
    bool fresh;
  } cases[] = {{colours, 0, true}, {sizes, 400, true}, {shapes, 401, false}};
  std::vector<int16_t> ids;
  int16_t index = 0;
  for (const Case& c : cases) {
    int16_t id = c.id;
    AddChoiceList(NewData("list"), c.name, &id, &index);
    EXPECT_EQ(index, int16_t(ids.size() + 1));
    if (c.fresh) {
      EXPECT_NE(id, 0);
      EXPECT_NE(id, 400);
    } else {
      EXPECT_EQ(id, c.id);
    }
    for (int16_t other : ids) EXPECT_NE(id, other);
    ids.push_back(id);
  }
  const uint8_t shapesUpper[] = {6, 'S', 'H', 'A', 'P', 'E', 'S'};
  // Names are found regardless of case. A name that is not there gives -1 as an id, whereas a
  // missing id gives 0 as an index, since indexes start at 1.
  EXPECT_EQ(ChoiceListIndexByName(shapesUpper), 3);
  EXPECT_EQ(ChoiceListIdByName(sizes), ids[1]);
  const uint8_t none[] = {4, 'N', 'o', 'n', 'e'};
  EXPECT_EQ(ChoiceListIdByName(none), -1);
  EXPECT_EQ(ChoiceListIndexById(ids[0]), 1);
  EXPECT_EQ(ChoiceListIndexById(400), 0);
  Str255 name;
  ChoiceListNameAt(name, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Sizes");
  ChoiceListNameAt(name, 4);
  EXPECT_EQ(name[0], 0);

  // The directory's bytes: count 3, counter 3, the entries, big-endian.
  Handle dir = ChoiceListDirectory;
  ASSERT_NE(dir, nullptr);
  const auto* d = reinterpret_cast<const uint8_t*>(*dir);
  EXPECT_EQ(LoadBE16(d), 3);
  EXPECT_EQ(LoadBE32(d + 2), 3u);
  EXPECT_EQ(d[6], 7);
  // The header takes 6 bytes and an entry 34, a 32-byte name field and then the id. The third
  // entry's id is therefore at 6 + 68 + 32 = 106.
  EXPECT_EQ(LoadBE16(d + 6 + 34 * 2 + 32), uint16_t(401));

  // By name the id comes from the directory; by id the name is filled in.
  Str255 asked;
  std::copy(sizes, sizes + 6, asked);
  int16_t id = 0;
  // Starts at a value that is not expected, so the 0 below must have been written by the call.
  uint8_t purgeable = 9;
  EXPECT_EQ(Data(GetChoiceListResource(asked, &id, &purgeable)), "list");
  EXPECT_EQ(id, ids[1]);
  EXPECT_EQ(purgeable, 0);
  std::copy(none, none + 5, asked);
  EXPECT_EQ(GetChoiceListResource(asked, &id, &purgeable), nullptr);
  EXPECT_EQ(id, 0);
  asked[0] = 0;
  id = 401;
  EXPECT_NE(GetChoiceListResource(asked, &id, &purgeable), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(asked + 1), asked[0]), "Shapes");

  // While the engine's error is set no entry is added.
  EngineError = -108;
  // The refused call does not take the handle over, so it still belongs to the test and is freed
  // at the end.
  Handle spare = NewData("x");
  id = 0;
  AddChoiceList(spare, colours, &id, &index);
  EngineError = 0;
  EXPECT_EQ(LoadBE16(*ChoiceListDirectory), 3);
  EXPECT_EQ(id, 0);
  FreeHandle(spare);
}

TEST_F(ChoiceLists, EnumerationListsShareTheDirectory) {
  const uint8_t days[] = {4, 'D', 'a', 'y', 's'};
  int16_t id = -1, index = 0;
  // The resource has a type of its own, but its name and id go into the same directory, so the
  // lookups by name find it as well.
  AddEnumerationList(NewData("days"), days, &id, &index);
  EXPECT_EQ(index, 1);
  EXPECT_NE(id, -1);
  EXPECT_EQ(Data(RFGetResource(kEnumerationListType, id, false)), "days");
  EXPECT_EQ(ChoiceListIdByName(days), id);
}

TEST_F(ChoiceLists, DeeplyNestedListsLoadAndSaveBack) {
  // 10,000 levels: neither the reader nor the writer recurses.
  constexpr int kDepth = 10000;
  Bytes8 deep = Header(0, 0, 0);
  // Every item but the innermost announces a sub-list, which makes one chain of single children.
  // The markers then close all 10,000 levels in a row.
  for (int i = 0; i < kDepth; ++i) PutItem(&deep, 0, uint32_t(i), 0, "n", i + 1 < kDepth);
  for (int i = 0; i < kDepth; ++i) Put16(&deep, 0);
  Store(320, deep);
  ASSERT_EQ(HListLoadChoiceList(320, &list_, false), 0);
  ASSERT_EQ(SaveChoiceList(321, &list_), 0);
  EXPECT_EQ(Stored(321), deep);
}

// A directory whose count claims 5 entries over the bytes of one, whose
// name's length byte says 200: only what is there is read, the name is cut
// to its field, and the next entry follows the one that is there.
TEST_F(ChoiceLists, ADamagedDirectoryIsReadOnlyAsFarAsItsBytes) {
  Bytes8 dir;
  Put16(&dir, 5);
  Put32(&dir, 9);
  Bytes8 entry(34, 'n');
  entry[0] = 200;
  // The id is the last two bytes of the entry, high byte first: 0x012C is 300.
  entry[32] = 0x01;
  entry[33] = 0x2C;  // 300
  dir.insert(dir.end(), entry.begin(), entry.end());
  ASSERT_EQ(RFAddResource(NewData(std::string(dir.begin(), dir.end())), kChoiceListDirectoryType, 0), 0);
  Str255 name;
  ChoiceListNameAt(name, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), std::string(31, 'n'));
  ChoiceListNameAt(name, 2);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(ChoiceListIndexById(300), 1);
  // The call before emptied the name, so this looks up an empty name, which matches no entry.
  EXPECT_EQ(ChoiceListIdByName(name), -1);
  const uint8_t days[] = {4, 'D', 'a', 'y', 's'};
  int16_t id = 0, index = 0;
  AddChoiceList(NewData("days"), days, &id, &index);
  // The new entry follows the one that is really there and gets index 2, not 6. The false count of
  // 5 is replaced by 2, and the counter goes on from 9 to 10.
  EXPECT_EQ(index, 2);
  const auto* d = reinterpret_cast<const uint8_t*>(*ChoiceListDirectory);
  EXPECT_EQ(LoadBE16(d), 2);
  EXPECT_EQ(LoadBE32(d + 2), 10u);
  EXPECT_EQ(ChoiceListIdByName(days), id);
}

TEST_F(ChoiceLists, WithoutAnOpenStructureNothingIsFound) {
  const uint8_t days[] = {4, 'D', 'a', 'y', 's'};
  int16_t id = 0, index = 0;
  AddChoiceList(NewData("days"), days, &id, &index);
  const int16_t open = StructureFileRefNum;
  StructureFileRefNum = 0;
  EXPECT_EQ(ChoiceListIdByName(days), -1);
  EXPECT_EQ(ChoiceListIndexById(id), 0);
  // The directory in memory goes with the structure. The lookup after the file number is restored
  // has to read it again, which shows that the added entry had reached the file.
  EXPECT_EQ(ChoiceListDirectory, nullptr);
  StructureFileRefNum = open;
  EXPECT_EQ(ChoiceListIdByName(days), id);
}

}  // namespace choice_list_tests
