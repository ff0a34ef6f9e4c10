/*
 * Exercises a resource container that keeps its resources in one memory image: a 12-byte header of
 * two tag words and a count, followed by marked entries. Tests either let the container build an
 * image from additions or hand it bytes from ImageWriter, then compare its answers and the
 * rewritten bytes. A container changed through its calls writes the image back on Update or on
 * destruction, so several tests close it in an inner scope before reading the handle. Expected
 * offsets rest on a 48-byte entry header and data padded to four bytes. The last test covers the
 * chunk form, which orders and converts entries differently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/base/endian.h"
#include "tests/framework/core/strings/ascii_text.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

constexpr ResType kTest = FourCC("TEST");
constexpr ResType kAbcd = FourCC("ABCD");

// A 'VRES' image written by hand, in either byte order.
class ImageWriter {
 public:
  // The count is written as given and never checked against the entries that follow, so a test can
  // build an image whose count and contents disagree.
  explicit ImageWriter(bool bigEndian, int32_t count) : big_(bigEndian) {
    Word(0x56524553);
    Word(0x30313030);
    Word(uint32_t(count));
  }
  void Word(uint32_t v) {
    uint8_t b[4];
    if (big_) StoreBE32(b, v);
    else StoreLE32(b, v);
    bytes.insert(bytes.end(), b, b + 4);
  }
  // Lays out one entry: marker at 0, type at 4, a 32-byte name field at 8, length at 40, id at 44,
  // a reserved word at 46 and data from 48. The name is length-prefixed, so it must fit in 31
  // bytes. A non-negative length replaces the true data size, which lets a test claim more bytes
  // than are present.
  void Entry(ResType type, int16_t id, const char* name, const std::vector<uint8_t>& data,
             int32_t length = -1) {
    Word(0x8E8EA1A1);
    Word(type);
    uint8_t field[32] = {};
    field[0] = uint8_t(std::strlen(name));
    std::memcpy(field + 1, name, field[0]);
    bytes.insert(bytes.end(), field, field + 32);
    Word(uint32_t(length < 0 ? int32_t(data.size()) : length));
    // Four zeroed bytes take the two-byte id in either order, and the untouched second half
    // becomes the reserved word.
    uint8_t idBytes[4] = {};
    if (big_) StoreBE16(idBytes, uint16_t(id));
    else StoreLE16(idBytes, uint16_t(id));
    bytes.insert(bytes.end(), idBytes, idBytes + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<uint8_t> bytes;

 private:
  bool big_;
};

class VHandleResFileTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, yet TearDown still runs. The null initial value
  // of system_ makes its delete harmless in that case.
  void SetUp() override {
    ASSERT_EQ(converter_.Status(), 0);
    system_ = new VSystem();
  }
  void TearDown() override { delete system_; }

  // The caller owns the new handle and disposes of it once the container using it is gone.
  Handle NewImage(const std::vector<uint8_t>& bytes) {
    return gMemoryMgr->NewHandleFromBytes(bytes.data(), int32_t(bytes.size()));
  }
  // Copies the full current size of the handle, so for an image the padding after the last entry
  // is part of the comparison.
  static std::vector<uint8_t> BytesOf(Handle h) {
    auto* p = reinterpret_cast<const uint8_t*>(*h);
    return std::vector<uint8_t>(p, p + gMemoryMgr->GetHandleSize(h));
  }
  static std::vector<uint8_t> DataOf(Handle h) { return BytesOf(h); }

  ConverterFixture converter_;
  VSystem* system_ = nullptr;
};

TEST_F(VHandleResFileTest, NewContainerUpdatesToTheBareHeader) {
  // The three initial bytes are too few for a header. Opening with true starts a new container
  // regardless of them, and Update resizes the handle to 12 bytes.
  Handle image = gMemoryMgr->NewHandle(3, 0);
  {
    VHandleResFile file(image, true);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetTypeList(), nullptr);
    EXPECT_EQ(file.Update(), 0);
  }
  // Both tag words appear in little-endian order: 0x56524553 is stored as 53 45 52 56. The final
  // four bytes are the count of zero.
  EXPECT_EQ(BytesOf(image), (std::vector<uint8_t>{0x53, 0x45, 0x52, 0x56, 0x30, 0x30, 0x31, 0x30, 0, 0, 0, 0}));
  gMemoryMgr->DisposeHandle(image);
}

TEST_F(VHandleResFileTest, UpdateWritesDescendingTypesAndIdsPaddedAndReadsBack) {
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    VHandleResFile file(image, true);
    Text five("five");
    EXPECT_EQ(file.AddResource(kTest, 5, &five, "abcde", 5), 5);
    EXPECT_EQ(file.AddResource(kTest, 9, nullptr, "xy", 2), 9);
    Text longName("a name far longer than thirty-one characters");
    EXPECT_EQ(file.AddResource(kAbcd, 1, &longName, "1234", 4), 1);
  }  // destruction writes the changed image
  std::vector<uint8_t> bytes = BytesOf(image);
  // Data lengths 2, 5 and 4 are padded to 4, 8 and 4, so the image has 12 + 52 + 56 + 52 = 172
  // bytes.
  ASSERT_EQ(bytes.size(), size_t(12 + (48 + 4) + (48 + 8) + (48 + 4)));
  EXPECT_EQ(LoadLE32(&bytes[8]), 3u);
  // Offsets follow the written order, not the order of addition. 'TEST' sorts above 'ABCD' and id
  // 9 above id 5, which puts the entries at 12, 64 and 120. The stored length excludes padding:
  // "abcde" is recorded as 5 although it takes 8 bytes.
  struct Expected {
    int32_t at;
    ResType type;
    int16_t id;
    int32_t length;
  } entries[] = {{12, kTest, 9, 2}, {12 + 52, kTest, 5, 5}, {12 + 52 + 56, kAbcd, 1, 4}};
  for (const Expected& e : entries) {
    EXPECT_EQ(LoadLE32(&bytes[e.at]), 0x8E8EA1A1u);
    EXPECT_EQ(LoadLE32(&bytes[e.at + 4]), e.type);
    EXPECT_EQ(int32_t(LoadLE32(&bytes[e.at + 40])), e.length);
    EXPECT_EQ(int16_t(LoadLE16(&bytes[e.at + 44])), e.id);
    EXPECT_EQ(LoadLE16(&bytes[e.at + 46]), 0);
  }
  // Offset 8 of an entry is the length byte of its name, so this reads the character count, not a
  // letter.
  EXPECT_EQ(bytes[12 + 52 + 8], 4);  // "five"
  EXPECT_EQ(bytes[12 + 52 + 56 + 8], 31);  // names are cut to 31 characters

  VHandleResFile again(image, false);
  ASSERT_TRUE(again.IsOpen());
  Handle data = again.GetResource(kTest, 5, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(DataOf(data), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e'}));
  Text lower("five");
  Text upper("FIVE");
  EXPECT_EQ(again.GetNamedResourceIdV(kTest, &lower), 5);
  EXPECT_EQ(again.GetNamedResourceIdV(kTest, &upper), -1);  // names match case
  EXPECT_EQ(again.GetNamedResourceIdC(kTest, "five"), 5);
  Text name;
  again.GetResourceName(&name, data);
  EXPECT_EQ(Ascii(name), "five");
  again.ReleaseResourceHandle(data);

  // The caller owns the returned lists, and they are indexed from 1. They come in ascending order
  // although the image holds types and ids descending.
  std::unique_ptr<VResTypeList> types(again.GetTypeList());
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->GetCount(), 2);
  EXPECT_EQ(types->GetAt(1), kAbcd);
  std::unique_ptr<VResIdList> ids(again.GetIdList(kTest));
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids->GetAt(1), 5);
  EXPECT_EQ(ids->GetAt(2), 9);
  EXPECT_EQ(again.GetIndexedResourceId(kTest, 2), 9);
  // An index past the last resource gives -1, as a failed name lookup does.
  EXPECT_EQ(again.GetIndexedResourceId(kTest, 3), -1);
  EXPECT_EQ(again.CountResources(kTest), 2);
  EXPECT_EQ(again.GetResourceSizeOnDisk(kAbcd, 1), 4);

  Text number("9");
  // Resource 9 was added without a name, so it can be reached here only if the text is read as a
  // number.
  Handle byNumber = again.GetResourceByNameOrNumber(kTest, &number, nullptr);
  EXPECT_EQ(again.GetResourceId(byNumber), 9);
  again.ReleaseResourceHandle(byNumber);
  EXPECT_TRUE(again.RemoveAllOfType(kTest));
  EXPECT_FALSE(again.HasResource(kTest, 5));
  EXPECT_EQ(again.CountResources(kTest), 0);
  EXPECT_EQ(again.Update(), 0);
  // With both 'TEST' entries gone, what remains is the 12-byte header and the 52-byte 'ABCD'
  // entry; the handle shrinks to fit.
  EXPECT_EQ(gMemoryMgr->GetHandleSize(image), 12 + 52);
  gMemoryMgr->DisposeHandle(image);
}

TEST_F(VHandleResFileTest, SameIdTwiceGetsARandomId) {
  Handle image = gMemoryMgr->NewHandle(0, 0);
  VHandleResFile file(image, true);
  EXPECT_EQ(file.GetUniqueId(kTest), 1);  // no type at all yet
  EXPECT_EQ(file.AddResource(kTest, 5, nullptr, "a", 1), 5);
  // A duplicate id does not replace the first resource. The new one is stored under another id, so
  // callers must use the returned value and not the one they asked for.
  int16_t second = file.AddResource(kTest, 5, nullptr, "b", 1);
  EXPECT_NE(second, 5);
  EXPECT_GE(second, 1);
  EXPECT_LE(second, 32000);
  EXPECT_EQ(file.CountResources(kTest), 2);
}

TEST_F(VHandleResFileTest, FetchesAreCountedAndDetachHandsTheDataOver) {
  ImageWriter writer(false, 1);
  writer.Entry(kTest, 7, "seven", {1, 2, 3});
  Handle image = NewImage(writer.bytes);
  {
    VHandleResFile file(image, false);
    // Two fetches of one resource share a handle and raise its hold count to two. Releasing by
    // type and id and releasing by handle lower that same count, so the data are dropped after one
    // of each.
    Handle first = file.GetResource(kTest, 7, nullptr);
    Handle second = file.GetResource(kTest, 7, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    file.ReleaseResource(kTest, 7);
    EXPECT_EQ(file.GetResourceId(first), 7);  // still held once
    file.ReleaseResourceHandle(first);
    EXPECT_EQ(file.GetResourceId(first), -1);  // dropped

    Handle held = file.GetResource(kTest, 7, nullptr);
    // Detaching unchanged data passes the very handle to the caller, who must dispose of it. The
    // container forgets that handle, and the next fetch loads the entry from the image into a new
    // one.
    Handle mine = file.DetachResource(held);
    EXPECT_EQ(mine, held);
    EXPECT_EQ(file.GetResourceId(mine), -1);
    Handle fresh = file.GetResource(kTest, 7, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, mine);
    EXPECT_EQ(DataOf(fresh), DataOf(mine));
    gMemoryMgr->DisposeHandle(mine);

    // Changed data is cloned for the caller; the entry keeps its own.
    EXPECT_TRUE(file.SetResourceSize(fresh, 2));
    Handle copy = file.DetachResource(fresh);
    EXPECT_NE(copy, fresh);
    EXPECT_EQ(DataOf(copy), (std::vector<uint8_t>{1, 2}));
    gMemoryMgr->DisposeHandle(copy);
    // The size already reports the change although no Update has been called; the image itself is
    // rewritten when the scope ends.
    EXPECT_EQ(file.GetResourceSizeOnDisk(kTest, 7), 2);
  }
  std::vector<uint8_t> bytes = BytesOf(image);
  // Two data bytes still occupy a padded word, so the image stays at 64 bytes. Data of the first
  // entry begin at 12 + 48 = 60.
  ASSERT_EQ(bytes.size(), size_t(12 + 48 + 4));
  EXPECT_EQ(bytes[60], 1);
  EXPECT_EQ(bytes[61], 2);
  gMemoryMgr->DisposeHandle(image);
}

// Reverses each 32-bit word, as a type whose data are longs would need.
int32_t SwapLongs(int16_t, ResType, int32_t byteCount, Ptr data) {
  // The bound leaves an incomplete last word alone: with 10 bytes, the words at 0 and 4 are
  // reversed and bytes 8 and 9 stay as they are.
  for (int32_t i = 0; i + 4 <= byteCount; i += 4) Swap32InPlace(data + i);
  return 1;
}

TEST_F(VHandleResFileTest, BigEndianImageIsReadConvertedAndRewrittenInMachineOrder) {
  ImageWriter writer(true, 2);
  writer.Entry(kTest, 300, "big", {0, 0, 0, 1, 0, 0, 0, 2});
  writer.Entry(kAbcd, -2, "", {0, 0, 1, 0});
  Handle image = NewImage(writer.bytes);
  {
    VHandleResFile file(image, false);
    // The conversion routine travels as an integer-sized user value. It has to be set before the
    // first fetch, because data are converted on their way out.
    file.SetUserValue(reinterpret_cast<intptr_t>(&SwapLongs));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.IsSwapped());
    EXPECT_EQ(file.GetResourceSizeOnDisk(kTest, 300), 8);
    Handle data = file.GetResource(kTest, 300, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(LoadLE32(*data), 1u);
    EXPECT_EQ(LoadLE32(*data + 4), 2u);
    // One entry fetched and converted, the other converted while writing.
    EXPECT_EQ(file.Update(), 0);
    // After Update the image and the open container are both in machine order, so later fetches
    // must not convert again.
    EXPECT_FALSE(file.IsSwapped());
    file.ReleaseResourceHandle(data);
    Handle other = file.GetResource(kAbcd, -2, nullptr);
    ASSERT_NE(other, nullptr);
    // The stored bytes 0, 0, 1, 0 mean 256 in big-endian order. A second conversion would yield
    // 65536 here.
    EXPECT_EQ(LoadLE32(*other), 256u);  // not converted twice
    file.ReleaseResourceHandle(other);
  }
  std::vector<uint8_t> bytes = BytesOf(image);
  EXPECT_EQ(LoadLE32(&bytes[0]), 0x56524553u);
  EXPECT_EQ(LoadLE32(&bytes[8]), 2u);
  EXPECT_EQ(LoadLE32(&bytes[12 + 4]), kTest);
  EXPECT_EQ(int16_t(LoadLE16(&bytes[12 + 44])), 300);
  EXPECT_EQ(LoadLE32(&bytes[12 + 48]), 1u);
  // The first entry takes 48 + 8 = 56 bytes, which places the data of the second at 12 + 56 + 48 =
  // 116.
  EXPECT_EQ(LoadLE32(&bytes[12 + 56 + 48]), 256u);
  gMemoryMgr->DisposeHandle(image);
}

TEST_F(VHandleResFileTest, ReadOnlyContainerRefusesChangesAndNeverWrites) {
  ImageWriter writer(false, 1);
  writer.Entry(kTest, 1, "one", {9});
  std::vector<uint8_t> block = writer.bytes;
  {
    // Opening over a pointer and size instead of a handle gives the read-only form. The block must
    // outlive the container.
    VHandleResFile file(block.data(), int32_t(block.size()));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.AddResource(kTest, 2, nullptr, "x", 1), -1);
    Text renamed("renamed");
    // This call reports no result, so the refusal is checked by reading the name back.
    file.SetResourceName(kTest, 1, &renamed);
    Text name;
    file.GetResourceNameById(&name, kTest, 1);
    EXPECT_EQ(Ascii(name), "one");
    EXPECT_FALSE(file.RemoveResource(kTest, 1));
    EXPECT_FALSE(file.RemoveAllOfType(kTest));
    Handle data = file.GetResource(kTest, 1, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(file.SetResourceSize(data, 5));
    EXPECT_FALSE(file.RemoveResourceHandle(data));
    file.ReleaseResourceHandle(data);
    // With nothing to write, Update succeeds here, unlike on a damaged image, where it gives
    // kVResNotValid.
    EXPECT_EQ(file.Update(), 0);
  }
  // Compared after the scope ends, so that a write during destruction would show up too.
  EXPECT_EQ(block, writer.bytes);
}

TEST_F(VHandleResFileTest, DamagedImagesGiveAContainerThatAnswersNothing) {
  ImageWriter overrun(false, 1);
  overrun.Entry(kTest, 1, "x", {1, 2, 3, 4}, 4000);  // length past the end
  ImageWriter noMagic(false, 0);
  noMagic.bytes[0] = 'X';
  // The three faults are a length of 4000 where 4 data bytes follow, a wrong first tag byte, and
  // an image shorter than its header.
  std::vector<uint8_t> cases[] = {overrun.bytes, noMagic.bytes, {0x53, 0x45, 0x52}};
  for (const std::vector<uint8_t>& bytes : cases) {
    Handle image = NewImage(bytes);
    {
      VHandleResFile file(image, false);
      EXPECT_FALSE(file.IsOpen());
      EXPECT_EQ(file.GetResource(kTest, 1, nullptr), nullptr);
      EXPECT_EQ(file.CountResources(kTest), 0);
      EXPECT_EQ(file.AddResource(kTest, 2, nullptr, "x", 1), -1);
      EXPECT_EQ(file.Update(), kVResNotValid);
    }
    // Neither the refused addition nor destruction may alter a damaged image; its bytes stay as
    // they were supplied.
    EXPECT_EQ(BytesOf(image), bytes);
    gMemoryMgr->DisposeHandle(image);
  }
}

TEST_F(VHandleResFileTest, WordsThatAreNotMarkersAreSteppedOverAndCounted) {
  ImageWriter writer(false, 3);
  writer.Word(0x12345678);  // counts as one of the three
  writer.Entry(kTest, 1, "a", {1});
  writer.Entry(kTest, 2, "b", {2});  // beyond the count: not read
  Handle image = NewImage(writer.bytes);
  {
    VHandleResFile file(image, false);
    EXPECT_TRUE(file.HasResource(kTest, 1));
    // The count of 3 is used up by the stray word and the two entries, so the second entry is
    // still reached.
    EXPECT_TRUE(file.HasResource(kTest, 2));
  }
  gMemoryMgr->DisposeHandle(image);
  // Here the stray word uses up the count of 1, and reading stops before the real entry.
  ImageWriter shortCount(false, 1);
  shortCount.Word(0x12345678);
  shortCount.Entry(kTest, 1, "a", {1});
  Handle second = NewImage(shortCount.bytes);
  {
    VHandleResFile few(second, false);
    EXPECT_FALSE(few.HasResource(kTest, 1));
  }
  gMemoryMgr->DisposeHandle(second);
}

}  // namespace

// The fetch by name or number, shared by every source: a plain decimal
// number (a sign, digits, within 16 bits) is an id, anything else a name.
TEST_F(VHandleResFileTest, NameOrNumberTakesPlainNumbersAsIds) {
  Handle image = gMemoryMgr->NewHandle(0, 0);
  VHandleResFile file(image, true);
  Text twelve("12");
  ASSERT_EQ(file.AddResource(kTest, 12, nullptr, "a", 1), 12);
  ASSERT_EQ(file.AddResource(kTest, -3, nullptr, "b", 1), -3);
  // This name competes with id 12. Looking up "12" must give resource 12, which shows that the
  // number reading wins over a name match.
  ASSERT_EQ(file.AddResource(kTest, 40, &twelve, "c", 1), 40);  // named like a number
  Text x12a("12a");
  ASSERT_EQ(file.AddResource(kTest, 41, &x12a, "d", 1), 41);
  // Leading zeros are accepted, so "0012" is 12. "-" has no digits, 40000 exceeds 32767 and a plus
  // sign is not taken as part of a number; these three are tried as names and match nothing. No
  // resource here has id -99, so it can mark a miss.
  struct Case {
    const char* name;
    int16_t id;  // -99: nothing found
  } cases[] = {{"12", 12}, {"0012", 12}, {"-3", -3}, {"12a", 41}, {"-", -99}, {"40000", -99}, {"+12", -99}};
  for (const Case& c : cases) {
    Text name(c.name);
    Handle found = file.GetResourceByNameOrNumber(kTest, &name, nullptr);
    EXPECT_EQ(found ? file.GetResourceId(found) : int16_t(-99), c.id) << c.name;
    if (found) file.ReleaseResourceHandle(found);
  }
  gMemoryMgr->DisposeHandle(image);
}

namespace {

// The chunk form: entries written by ascending type and id with their
// reserved word; fetched data handed over as stored, and only entries never
// fetched converted when a block of the other order is written again.
TEST_F(VHandleResFileTest, ChunkFormKeepsFetchedDataAsStoredAndWritesAscending) {
  ImageWriter writer(true, 3);
  writer.Entry(kTest, 300, "big", {0, 0, 0, 1});
  writer.Entry(kAbcd, 5, "", {0, 0, 0, 2});
  writer.Entry(kAbcd, -2, "", {0, 0, 1, 0});
  // The second entry's reserved word.
  const size_t second = 12 + 52;
  // Written as big-endian bytes 01 02. The rewritten entry must give 0x0102 when read
  // little-endian, so the reserved word is both kept and converted.
  writer.bytes[second + 46] = 0x01;
  writer.bytes[second + 47] = 0x02;
  Handle image = NewImage(writer.bytes);
  {
    VChunkCollection chunks(image, false, true);
    chunks.SetUserValue(reinterpret_cast<intptr_t>(&SwapLongs));
    ASSERT_TRUE(chunks.IsOpen());
    EXPECT_TRUE(chunks.IsSwapped());
    Handle data = chunks.GetResource(kTest, 300, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(LoadBE32(*data), 1u);  // as stored
    chunks.ReleaseResourceHandle(data);
    // The fetched entry was released before this call but still counts as fetched: its data bytes
    // are written unconverted, while its header fields are converted.
    EXPECT_EQ(chunks.Update(), 0);
  }
  const std::vector<uint8_t> bytes = BytesOf(image);
  ASSERT_EQ(bytes.size(), 12u + 3 * 52);
  EXPECT_EQ(LoadLE32(&bytes[0]), 0x56524553u);
  // Ids sort as signed numbers, so -2 comes before 5. Bytes 0, 0, 0, 1 left as stored read as
  // 0x01000000 in little-endian order.
  const struct {
    ResType type;
    int16_t id;
    uint16_t reserved;
    uint32_t firstWord;  // little-endian
  } expected[] = {{kAbcd, -2, 0, 256}, {kAbcd, 5, 0x0102, 2}, {kTest, 300, 0, 0x01000000}};
  // 'ABCD' -2 was converted by the swapping routine (never fetched), 'ABCD'
  // 5 too; 'TEST' 300 stays as it was handed out.
  for (size_t k = 0; k < 3; ++k) {
    const uint8_t* entry = &bytes[12 + 52 * k];
    EXPECT_EQ(LoadLE32(entry + 4), expected[k].type) << k;
    EXPECT_EQ(int16_t(LoadLE16(entry + 44)), expected[k].id) << k;
    EXPECT_EQ(LoadLE16(entry + 46), expected[k].reserved) << k;
    EXPECT_EQ(LoadLE32(entry + 48), expected[k].firstWord) << k;
  }
  gMemoryMgr->DisposeHandle(image);

  // A block without the tag is an empty collection, open for additions.
  Handle empty = NewImage({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  {
    // The block is long enough for a header but lacks the tag. VHandleResFile stays closed on such
    // input, whereas this form opens with no resources and accepts an addition.
    VChunkCollection chunks(empty, false, true);
    EXPECT_TRUE(chunks.IsOpen());
    EXPECT_EQ(chunks.CountResources(kTest), 0);
    const uint8_t one = 1;
    EXPECT_EQ(chunks.AddResource(kTest, 4, nullptr, &one, 1), 4);
  }
  gMemoryMgr->DisposeHandle(empty);
}

}  // namespace
