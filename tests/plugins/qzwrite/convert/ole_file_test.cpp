// Compound files: streams written and read back through the file, the exact
// layout of a small file, the lookup of the root storage's streams, damaged
// files, the temporary-file buffers, and python3-olefile reading what we
// write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vtoolbox_memory_mgr.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzwrite/convert/qzwrite_ole_file.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace qzwrite_ole_test {

// One stream to be written and later compared; bytes is raw content and may be empty or hold zero
// bytes, so its length comes from size() and not from a terminator.
struct Stream {
  std::u16string name;
  std::string bytes;
};

// The size and the seed both shift the starting value, so streams of equal length differ:
// Pattern(512, 1) starts with 31 (512 + 31, cut to 8 bits), Pattern(512, 3) with 93. A test that
// finds the wrong stream's sector therefore sees other bytes.
std::string Pattern(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + size + seed * 31) & 0xFF);
  return bytes;
}

// Reads a little-endian value whatever the host's byte order. The bytes go through uint8_t because
// a plain char of 0x80 or more could be sign-extended and spoil the upper bits. The caller must
// keep offset + 4 within the string.
uint32_t At32(const std::string& bytes, size_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + offset);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Overwrites four bytes in place, lowest first, the inverse of At32. It doesn't grow the string,
// so offset + 3 must already exist.
void Put32(std::string* bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = char(value >> (8 * i));
}

// Lets two listings be compared whatever order their lines came in. getline drops the line ends,
// so a final newline adds no empty line.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Cuts each UTF-16 unit to one char, which keeps the text only for names below 0x80, such as the
// ones used here.
std::string Ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Refuses handles above a size, and empty handles when asked to.
class ShortMemory : public VToolboxMemoryMgr {
 public:
  // A request of exactly limit bytes still succeeds; one byte more gets nullptr, the way a full
  // memory would answer.
  Handle NewHandle(int32_t byteCount, int32_t hint) override {
    return byteCount > limit ? nullptr : VToolboxMemoryMgr::NewHandle(byteCount, hint);
  }
  // Goes straight to VMemoryMgr's version, passing over the direct base class, while NewHandle
  // uses the direct base's.
  Handle NewEmptyHandle() override { return refuseEmpty ? nullptr : VMemoryMgr::NewEmptyHandle(); }
  // With the defaults nothing up to 1 GiB is refused; a test lowers the limit once its manager
  // should start to fail.
  int32_t limit = 1 << 30;
  bool refuseEmpty = false;
};

// Each test gets a fresh fixture object and so its own sandbox. The helpers build a file through
// one QZWriteOleFile and read it through another, so what a test sees has gone through the file
// and not through state left in memory.
class QZWriteOleFileTest : public ::testing::Test {
 protected:
  // The global system object is replaced for the length of one test, and the former one is kept
  // for TearDown.
  void SetUp() override {
    savedSystem_ = gSystem;
    gSystem = new VSystem();
  }
  // The test's own system must be deleted before the saved pointer goes back; in the other order
  // the delete would hit the saved object.
  void TearDown() override {
    delete gSystem;
    gSystem = savedSystem_;
  }
  // The code under test gets the "C:\" name, while Bytes reads the same file as "C/" in the
  // sandbox. The two must stay in step for the raw checks to see what was written.
  static std::string Windows(const std::string& name) { return "C:\\" + name; }
  std::string Bytes(const std::string& name) const { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }

  // A compound file of the streams, each in the root storage: the first the
  // Root Entry's child, each next one the right sibling of the one before.
  // With closeEach each stream is stored as soon as it is written; else the
  // commit stores them, the last one first.
  int16_t Write(const std::string& name, const std::vector<Stream>& streams, bool closeEach = false) {
    // The order of these locals matters: ole is destroyed first, then the stream it works on, then
    // the file. Destroying a QZWriteOleFile can still commit, so the stream and the file must
    // outlive it.
    VFile file(Windows(name).c_str(), 0, 0, 1);
    EXPECT_EQ(file.Create(true), 0);
    (void)file.Close(false);
    VFileStream stream(&file, 1);
    QZWriteOleFile ole(&stream);
    // A failure code from Create goes back to the caller, who asserts on the result; the failures
    // inside the loop are recorded by the EXPECT lines as well.
    if (int16_t result = ole.Create(); result != 0) return result;
    VStream* previous = nullptr;
    for (const Stream& s : streams) {
      VStream* out = nullptr;
      EXPECT_EQ(ole.CreateStream(s.name.c_str(), &out), 0);
      // Without a stream the next line would go through a null pointer; -1 is none of the codes
      // the tests expect from the class.
      if (out == nullptr) return -1;
      EXPECT_EQ(out->WriteBytes(s.bytes.data(), int32_t(s.bytes.size())), 0);
      // The siblings form one long chain to the right: for a, b, c the root's child is a, a's
      // right sibling is b and b's is c. The lookup has to walk that whole chain to reach the last
      // one.
      EXPECT_EQ(previous ? ole.SetRightSiblingTo(previous, out) : ole.SetChildOf(out, ole.FindRootEntry()), 0);
      // A stream is linked while still open, so it closes after its sibling is made.
      if (closeEach && previous != nullptr) {
        EXPECT_EQ(ole.CloseStream(previous), 0);
      }
      previous = out;
    }
    // The loop closes the stream before the current one, so the last stream is still open here and
    // needs its own close.
    if (closeEach && previous != nullptr) {
      EXPECT_EQ(ole.CloseStream(previous), 0);
    }
    // The commit's code is taken before the locals are destroyed, so the caller gets the result of
    // this commit and not of the one in the destructor.
    return ole.Commit();
  }

  // A storage "ObjectPool" holding "WordDocument" (first in the directory)
  // and "Inside", beside the root's own "WordDocument" and an empty stream.
  void WriteTree(const std::string& name) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // and fails on the incomplete file.
    VFile file(Windows(name).c_str(), 0, 0, 1);
    ASSERT_EQ(file.Create(true), 0);
    (void)file.Close(false);
    VFileStream stream(&file, 1);
    QZWriteOleFile ole(&stream);
    ASSERT_EQ(ole.Create(), 0);
    int32_t storage = 0;
    ASSERT_EQ(ole.CreateStorage(u"ObjectPool", &storage), 0);
    VStream *inner = nullptr, *only = nullptr, *word = nullptr, *empty = nullptr;
    // The stream inside the storage is created before the root's stream of the same name. A search
    // that ran through the directory by name would meet "inner" first; one that follows the root's
    // links must come to "root".
    ASSERT_EQ(ole.CreateStream(u"WordDocument", &inner), 0);
    ASSERT_EQ(ole.CreateStream(u"Inside", &only), 0);
    ASSERT_EQ(ole.CreateStream(u"WordDocument", &word), 0);
    ASSERT_EQ(ole.CreateStream(u"Empty", &empty), 0);
    ASSERT_EQ(inner->WriteBytes("inner", 5), 0);
    ASSERT_EQ(only->WriteBytes("only", 4), 0);
    ASSERT_EQ(word->WriteBytes("root", 4), 0);
    ASSERT_EQ(ole.SetChildOf(inner, storage), 0);
    ASSERT_EQ(ole.SetRightSiblingTo(inner, only), 0);
    // Entry numbers count from 1 here, and 1 is the root, although Entries() is indexed from 0.
    // That is why the number 0 is refused below.
    ASSERT_EQ(ole.SetChildOf(word, 1), 0);
    // The storage hangs to the left of the root's child and the empty stream to its right, so both
    // kinds of sibling link end up in the file.
    ASSERT_EQ(ole.SetLeftSibling(word, storage), 0);
    ASSERT_EQ(ole.SetRightSiblingTo(word, empty), 0);
    // Links name this object's streams and entries only.
    VStream* foreign = &stream;
    EXPECT_EQ(ole.SetChildOf(foreign, 1), 5);
    EXPECT_EQ(ole.SetRightSiblingTo(word, foreign), 5);
    EXPECT_EQ(ole.SetLeftSibling(word, 99), 5);
    EXPECT_EQ(ole.SetChildOf(word, 0), 5);
    ASSERT_EQ(ole.CloseStream(inner), 0);
    // After a close the pointer no longer counts as one of this object's streams: closing it again
    // or linking it answers 5. Links must therefore be made while the stream is open.
    EXPECT_EQ(ole.CloseStream(inner), 5);
    EXPECT_EQ(ole.SetChildOf(inner, 1), 5);
    ASSERT_EQ(ole.Commit(), 0);
  }

  // Opens the file and reads one stream whole (its buffer, whole sectors).
  int16_t Read(const std::string& name, const char16_t* stream, std::string* bytes, int16_t* opened = nullptr) {
    VFile file(Windows(name).c_str(), 0, 0, 1);
    VFileStream in(&file, 1);
    QZWriteOleFile ole(&in);
    // The opened parameter keeps the code of Open apart from that of OpenStream, since the return
    // value may be either. On failure the caller's bytes stay as they were.
    const int16_t open = ole.Open();
    if (opened != nullptr) *opened = open;
    if (open != 0) return open;
    VStream* buffer = nullptr;
    const int16_t result = ole.OpenStream(stream, &buffer);
    if (result != 0) return result;
    // The length comes from the buffer, not from the recorded size: a stream of 10 bytes gives 64
    // here. Callers cut the result to the part they want to compare.
    bytes->assign(size_t(buffer->GetSize()), '\0');
    EXPECT_EQ(buffer->GetPosition(), 0);
    EXPECT_EQ(buffer->ReadBytes(bytes->data(), int32_t(bytes->size())), 0);
    return 0;
  }

  ConverterFixture converter_;
  Sandbox sandbox_;
  VSystem* savedSystem_ = nullptr;
};

TEST_F(QZWriteOleFileTest, StreamsComeBackInWholeSectors) {
  // Below 4096 bytes a stream lies in 64-byte mini sectors, from 4096 on in
  // 512-byte sectors; the buffer handed back holds whole units.
  const struct {
    size_t size;
    size_t buffer;
    bool mini;
  } cases[] = {{1, 64, true},         {10, 64, true},        {100, 128, true},   {512, 512, true},
               {4095, 4096, true},    {4096, 4096, false},   {5000, 5120, false}, {100000, 100352, false}};
  std::vector<Stream> streams;
  // The names run from "sa" to "sh"; the number of streams already in the list picks the letter.
  for (const auto& c : cases) streams.push_back({u"s" + std::u16string(1, char16_t('a' + streams.size())), Pattern(c.size, 1)});
  ASSERT_EQ(Write("sizes.doc", streams), 0);

  VFile file(Windows("sizes.doc").c_str(), 0, 0, 1);
  VFileStream in(&file, 1);
  QZWriteOleFile ole(&in);
  ASSERT_EQ(ole.Open(), 0);
  // Directory entries come four to a 512-byte sector, so 9 used entries take three sectors, which
  // hold 12.
  ASSERT_EQ(ole.Entries().size(), 12u);  // root, 8 streams, 3 unused
  for (size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE(cases[i].size);
    // The streams keep the order in which they were created, after the root at index 0.
    const QZWriteOleFile::Entry& entry = ole.Entries()[i + 1];
    EXPECT_EQ(entry.size, cases[i].size);
    EXPECT_EQ(entry.mini, cases[i].mini);
    VStream* buffer = nullptr;
    ASSERT_EQ(ole.OpenStream(streams[i].name.c_str(), &buffer), 0);
    // The size rounds up to whole units: 100 bytes need two mini sectors, 128 bytes; 5000 bytes
    // need ten sectors, 5120; 100000 bytes need 196 sectors, 100352.
    ASSERT_EQ(size_t(buffer->GetSize()), cases[i].buffer);
    std::string bytes(cases[i].buffer, '\0');
    ASSERT_EQ(buffer->ReadBytes(bytes.data(), int32_t(bytes.size())), 0);
    EXPECT_EQ(bytes.substr(0, cases[i].size), streams[i].bytes);
    // What lies past the recorded size must read as zeros, not as leftovers from another stream or
    // from memory.
    EXPECT_EQ(bytes.substr(cases[i].size), std::string(cases[i].buffer - cases[i].size, '\0'));
    EXPECT_EQ(ole.CloseStream(buffer), 0);
    EXPECT_EQ(ole.CloseStream(buffer), 5);
  }
  int64_t recorded = 0;
  for (const auto& entry : ole.Entries()) recorded += entry.size;
  // The root's size is part of the sum, and it covers the mini sectors in use. The bytes of a mini
  // stream thus count twice, once in their own entry and once in the root's, and the expected
  // overhead is lower by that much.
  EXPECT_EQ(ole.GetOverheadSize(), int32_t(int64_t(Bytes("sizes.doc").size()) - recorded));
}

TEST_F(QZWriteOleFileTest, RootAndOneSmallStreamLayOutFiveBlocks) {
  ASSERT_EQ(Write("ten.doc", {{u"WordDocument", "0123456789"}}), 0);
  const std::string file = Bytes("ten.doc");
  // Header, the container (sector 0), the FAT (1), the directory (2), the
  // MiniFAT (3).
  ASSERT_EQ(file.size(), 2560u);
  EXPECT_EQ(file.substr(0, 8), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  EXPECT_EQ(file.substr(8, 16), std::string(16, '\0'));
  // Some offsets cover two 16-bit fields in one read: 0x0009FFFE is 0xFFFE at 28 and 9 at 30. The
  // 9 and the 6 at 32 are powers of two, for sectors of 512 and mini sectors of 64 bytes.
  const struct {
    size_t offset;
    uint32_t value;
  } header[] = {{24, 0x0003003B}, {28, 0x0009FFFE}, {32, 6},          {40, 0}, {44, 1},          {48, 2},
                {52, 0},          {56, 4096},       {60, 3},          {64, 1}, {68, 0xFFFFFFFE}, {72, 0},
                {76, 1},          {80, 0xFFFFFFFF}, {508, 0xFFFFFFFF}};
  for (const auto& h : header) EXPECT_EQ(At32(file, h.offset), h.value) << h.offset;
  EXPECT_EQ(file.substr(512, 10), "0123456789");
  EXPECT_EQ(file.substr(522, 502), std::string(502, '\0'));
  // One slot for each sector: the container, the directory and the MiniFAT are chains of a single
  // sector and hold the end mark 0xFFFFFFFE, the FAT's own sector holds 0xFFFFFFFD, and slots
  // without a sector hold 0xFFFFFFFF.
  const uint32_t fat[] = {0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(At32(file, 1024 + 4 * i), fat[i]) << i;
  EXPECT_EQ(At32(file, 1024 + 508), 0xFFFFFFFF);
  // The directory: the Root Entry, the stream, two unused entries.
  const size_t root = 1536, stream = root + 128;
  // The length is given because the text holds zero bytes, at which a plain literal would end. Ten
  // characters and a terminator of two bytes each make 22.
  EXPECT_EQ(file.substr(root, 22), std::string("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0\0\0", 22));
  // The mask leaves the byte at offset 67 out of the comparison; the name's length and the entry's
  // type remain.
  EXPECT_EQ(At32(file, root + 64) & 0xFFFFFF, 0x050016u);  // 22 bytes, type 5, colour 0
  EXPECT_EQ(At32(file, root + 68), 0xFFFFFFFF);
  EXPECT_EQ(At32(file, root + 72), 0xFFFFFFFF);
  EXPECT_EQ(At32(file, root + 76), 1u);
  EXPECT_EQ(file.substr(root + 80, 16), std::string("\x06\x09\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 16));
  // The time depends on the clock, so the test asks only that one half of the 64-bit value isn't
  // zero.
  EXPECT_NE(At32(file, root + 108) | At32(file, root + 112), 0u);  // modified now
  EXPECT_EQ(At32(file, root + 116), 0u);
  EXPECT_EQ(At32(file, root + 120), 64u);  // the mini sectors in use
  // "WordDocument" has 12 characters, so its name takes 26 bytes with the terminator, 0x1A; the
  // type of a stream is 2.
  EXPECT_EQ(At32(file, stream + 64) & 0xFFFFFF, 0x02001Au);
  EXPECT_EQ(At32(file, stream + 76), 0xFFFFFFFF);
  EXPECT_EQ(file.substr(stream + 80, 36), std::string(36, '\0'));  // class, state, times
  EXPECT_EQ(At32(file, stream + 116), 0u);
  EXPECT_EQ(At32(file, stream + 120), 10u);
  for (size_t unused : {root + 256, root + 384}) {
    EXPECT_EQ(file.substr(unused, 68), std::string(68, '\0'));
    // The three links of an unused entry must be 0xFFFFFFFF, since zero would name entry 0, the
    // root.
    EXPECT_EQ(file.substr(unused + 68, 12), std::string(12, '\xFF'));
    EXPECT_EQ(file.substr(unused + 80, 48), std::string(48, '\0'));
  }
  // Ten bytes fit in one mini sector, so the first slot ends its chain at once and the other 127
  // are free.
  EXPECT_EQ(At32(file, 2048), 0xFFFFFFFE);
  EXPECT_EQ(file.substr(2052, 508), std::string(508, '\xFF'));
}

TEST_F(QZWriteOleFileTest, MiniStreamsFillTheContainerInOrder) {
  // Two of 512 bytes fill a container sector each; the next small stream
  // starts a third, and the regular stream between takes the next sector.
  ASSERT_EQ(Write("minis.doc", {{u"a", Pattern(512, 1)}, {u"big", Pattern(4096, 2)}, {u"b", Pattern(512, 3)},
                                {u"c", Pattern(70, 4)}}, true),
            0);
  VFile file(Windows("minis.doc").c_str(), 0, 0, 1);
  VFileStream in(&file, 1);
  QZWriteOleFile ole(&in);
  ASSERT_EQ(ole.Open(), 0);
  const auto& entries = ole.Entries();
  EXPECT_EQ(entries[0].start, 0u);  // the container's first sector
  // Starts are counted in different units: that of a mini stream in mini sectors within the
  // container, that of the root or a regular stream in sectors of the file. Both zeros here are
  // right.
  EXPECT_EQ(entries[1].start, 0u);
  EXPECT_EQ(entries[2].start, 1u);  // sectors 1 to 8
  // "a" takes mini sectors 0 to 7 and "b" 8 to 15, so "c" starts at 16 and its 70 bytes take two.
  EXPECT_EQ(entries[3].start, 8u);
  EXPECT_EQ(entries[4].start, 16u);
  const std::string bytes = Bytes("minis.doc");
  const size_t sectorOf[] = {0, 9, 10};  // the container's chain: 0, 9, 10
  // "big" holds sectors 1 to 8, so the container can't go on in sector 1 and its chain jumps from
  // 0 to 9. With 11 sectors of data the FAT is sector 11, at 512 * 12.
  EXPECT_EQ(At32(bytes, 512 * 12 + 4 * 0), 9u);
  EXPECT_EQ(bytes.substr(512 * (sectorOf[1] + 1), 512), Pattern(512, 3));
  EXPECT_EQ(bytes.substr(512 * (sectorOf[2] + 1), 70), Pattern(70, 4));
  EXPECT_EQ(bytes.substr(512 * (sectorOf[2] + 1) + 70, 442), std::string(442, '\0'));
}

TEST_F(QZWriteOleFileTest, OnlyTheRootStorageStreamsAreFound) {
  WriteTree("tree.doc");
  // Case doesn't matter in a name. A stream inside a storage, a storage, the root and an empty
  // stream all answer 5, the same as a name that doesn't exist.
  const struct {
    const char16_t* name;
    int16_t result;
    const char* bytes;
  } cases[] = {{u"WordDocument", 0, "root"}, {u"worddocument", 0, "root"}, {u"WORDDOCUMENT", 0, "root"},
               {u"Inside", 5, ""},          {u"ObjectPool", 5, ""},      {u"Empty", 5, ""},
               {u"Root Entry", 5, ""},      {u"Missing", 5, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Ascii(c.name));
    std::string bytes;
    ASSERT_EQ(Read("tree.doc", c.name, &bytes), c.result);
    if (c.result == 0) {
      EXPECT_EQ(bytes.substr(0, 4), c.bytes);
    }
  }
}

TEST_F(QZWriteOleFileTest, TheDifatGoesPastTheHeader) {
  // 14,081 sectors of data need 111 FAT sectors: 109 in the header, 2 in
  // one DIFAT sector at the end.
  const std::string big = Pattern(110 * 128 * 512, 5);
  // Big alone is 110 * 128 = 14,080 sectors, which would fill 110 FAT sectors of 128 slots
  // exactly. The container, the FAT's own sectors, the directory, the MiniFAT and the DIFAT sector
  // need slots too and bring in the 111th.
  ASSERT_EQ(Write("difat.doc", {{u"Big", big}, {u"Small", "small"}}), 0);
  const std::string file = Bytes("difat.doc");
  EXPECT_EQ(At32(file, 44), 111u);
  EXPECT_EQ(At32(file, 72), 1u);
  const uint32_t difat = At32(file, 68);
  // Sector difat ends at (difat + 2) * 512, so this says that it is the file's last sector.
  ASSERT_EQ(size_t(difat + 2) * 512, file.size());
  const uint32_t firstFat = At32(file, 76);
  // The header has room for slots 0 to 108. The FAT sectors lie one after another, so numbers 109
  // and 110 must turn up at the start of the DIFAT sector.
  EXPECT_EQ(At32(file, 76 + 4 * 108), firstFat + 108);
  EXPECT_EQ(At32(file, (difat + 1) * 512), firstFat + 109);
  EXPECT_EQ(At32(file, (difat + 1) * 512 + 4), firstFat + 110);
  EXPECT_EQ(At32(file, (difat + 1) * 512 + 8), 0xFFFFFFFF);
  // The last slot of a DIFAT sector links to the next one and names no FAT sector; here it ends
  // the chain.
  EXPECT_EQ(At32(file, (difat + 1) * 512 + 508), 0xFFFFFFFE);
  std::string bytes;
  ASSERT_EQ(Read("difat.doc", u"Big", &bytes), 0);
  // EXPECT_TRUE keeps a mismatch from printing 7 MB. Big fills its sectors exactly, so no padding
  // has to be cut off.
  EXPECT_TRUE(bytes == big);
  ASSERT_EQ(Read("difat.doc", u"small", &bytes), 0);
  EXPECT_EQ(bytes.substr(0, 5), "small");
}

// A good file with one change each; every one answers a code, and under
// ASan reads nothing outside what it holds.
TEST_F(QZWriteOleFileTest, DamagedFilesAnswerCodes) {
  ASSERT_EQ(Write("good.doc", {{u"Mini", Pattern(200, 1)}, {u"Regular", Pattern(5000, 2)}, {u"Third", "3"}}), 0);
  const std::string good = Bytes("good.doc");
  // Stored last first: "Third" in mini sector 0, "Regular" in sectors 1 to
  // 10, "Mini" in mini sectors 1 to 4; the container in sector 0, the FAT
  // in 11, the directory in 12, the MiniFAT in 13.
  const size_t fat = 512 * 12, directory = 512 * 13, miniFat = 512 * 14;
  // The offsets above hold only for this layout. If the writer ever placed the directory
  // elsewhere, the test stops here instead of damaging the wrong bytes.
  ASSERT_EQ(At32(good, 48), 12u);
  const struct {
    const char* name;
    // Gets a copy of the good file to change or cut. The offsets follow the entries: directory +
    // 128 is "Mini", + 256 "Regular"; within an entry 72 is the right sibling, 76 the child, 116
    // the start and 120 the size.
    std::function<void(std::string*)> damage;
    // The code expected from Open, then from OpenStream for each stream: 1 for a header that isn't
    // accepted, 2 for a broken chain or sector number, 5 for a stream the links don't reach. The
    // last three count only when open is 0. Damage to one chain must leave the others readable:
    // with mini slot 4 set to 40, a valid MiniFAT slot but beyond the container's 8 mini sectors,
    // only "Mini" fails.
    int16_t open, mini, regular, third;
  } cases[] = {
      {"good", [](std::string*) {}, 0, 0, 0, 0},
      {"signature", [](std::string* b) { (*b)[3] = 'x'; }, 1, 0, 0, 0},
      {"class identifier", [](std::string* b) { (*b)[20] = 1; }, 1, 0, 0, 0},
      {"cut in the header", [](std::string* b) { b->resize(60); }, 1, 0, 0, 0},
      {"cut after the header", [](std::string* b) { b->resize(512); }, 2, 0, 0, 0},
      {"FAT sector past the end", [](std::string* b) { Put32(b, 76, 5000); }, 2, 0, 0, 0},
      {"DIFAT count without sectors", [](std::string* b) { Put32(b, 72, 0x7FFFFFFF); }, 2, 0, 0, 0},
      {"directory past the end", [](std::string* b) { Put32(b, 48, 0x10000); }, 2, 0, 0, 0},
      {"directory chain in a cycle", [=](std::string* b) { Put32(b, fat + 4 * 12, 12); }, 2, 0, 0, 0},
      {"MiniFAT chain leaves the FAT", [=](std::string* b) { Put32(b, fat + 4 * 13, 0x00FFFFFF); }, 2, 0, 0, 0},
      {"container chain in a cycle", [=](std::string* b) { Put32(b, fat, 0); }, 2, 0, 0, 0},
      {"regular chain in a cycle", [=](std::string* b) { Put32(b, fat + 4 * 10, 1); }, 0, 0, 2, 0},
      {"regular chain leaves the FAT", [=](std::string* b) { Put32(b, fat + 4 * 3, 0x00FFFFF0); }, 0, 0, 2, 0},
      {"regular start past the end", [=](std::string* b) { Put32(b, directory + 256 + 116, 0x7FFFFFF0); }, 0, 0, 2, 0},
      {"mini chain in a cycle", [=](std::string* b) { Put32(b, miniFat + 4 * 4, 1); }, 0, 2, 0, 0},
      {"mini start past the MiniFAT", [=](std::string* b) { Put32(b, directory + 128 + 116, 500); }, 0, 2, 0, 0},
      {"mini sector past the container", [=](std::string* b) { Put32(b, miniFat + 4 * 4, 40); }, 0, 2, 0, 0},
      {"child link past the directory", [=](std::string* b) { Put32(b, directory + 76, 77); }, 0, 5, 5, 5},
      {"sibling links in a cycle", [=](std::string* b) { Put32(b, directory + 256 + 72, 1); }, 0, 0, 0, 5},
      {"huge recorded size", [=](std::string* b) { Put32(b, directory + 256 + 120, 0xFFFFFF00); }, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    c.damage(&bytes);
    sandbox_.WriteFile("C/bad.doc", bytes);
    std::string read;
    int16_t opened = -1;
    // Read returns Open's code when the file doesn't open, so the expected value depends on which
    // step should fail.
    EXPECT_EQ(Read("bad.doc", u"Mini", &read, &opened), c.open == 0 ? c.mini : c.open);
    EXPECT_EQ(opened, c.open);
    if (c.open != 0) continue;
    EXPECT_EQ(Read("bad.doc", u"Regular", &read), c.regular);
    EXPECT_EQ(Read("bad.doc", u"Third", &read), c.third);
  }
}

TEST_F(QZWriteOleFileTest, AnUnusedEntryEndsItsDirectorySector) {
  ASSERT_EQ(Write("unused.doc", {{u"First", "1"}, {u"Second", "2"}, {u"Third", "3"}}), 0);
  std::string bytes = Bytes("unused.doc");
  // The header gives the directory's first sector at offset 48; one is added for the header's
  // block.
  const size_t directory = 512 * (At32(bytes, 48) + 1);
  // Only the type byte of "First" changes. The bytes of "Second" and "Third" stay whole, so they
  // can be lost only because reading the sector stops at the unused entry.
  bytes[directory + 128 + 66] = 0;  // "First" unused: "Second" goes with it
  Put32(&bytes, directory + 76, 2);  // the Root Entry's child: "Second"
  sandbox_.WriteFile("C/unused.doc", bytes);
  VFile file(Windows("unused.doc").c_str(), 0, 0, 1);
  VFileStream in(&file, 1);
  QZWriteOleFile ole(&in);
  ASSERT_EQ(ole.Open(), 0);
  // The entries after the stop still have their places, as unused ones, so the numbers used by
  // links don't shift.
  ASSERT_EQ(ole.Entries().size(), 4u);
  EXPECT_EQ(Ascii(ole.Entries()[0].name), "Root Entry");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(ole.Entries()[i].type, 0) << i;
  VStream* stream = nullptr;
  // The root's child link does name "Second", so 5 comes from the entry being treated as unused
  // and not from a missing link.
  EXPECT_EQ(ole.OpenStream(u"Second", &stream), 5);
  EXPECT_EQ(ole.OpenStream(u"Third", &stream), 5);
}

TEST_F(QZWriteOleFileTest, EachModeRefusesTheOther) {
  ASSERT_EQ(Write("modes.doc", {{u"S", "s"}}), 0);
  VFile file(Windows("modes.doc").c_str(), 0, 0, 1);
  VFileStream in(&file, 1);
  QZWriteOleFile ole(&in);
  VStream* stream = nullptr;
  int32_t entry = 0;
  // Before Open or Create every operation below answers 6, even CloseStream, which gives 5 for a
  // stream it doesn't know once a mode is set.
  EXPECT_EQ(ole.OpenStream(u"S", &stream), 6);
  EXPECT_EQ(ole.CreateStream(u"S", &stream), 6);
  EXPECT_EQ(ole.CreateStorage(u"S", &entry), 6);
  EXPECT_EQ(ole.CloseStream(stream), 6);
  EXPECT_EQ(ole.Close(), 6);
  EXPECT_EQ(ole.Commit(), 6);
  ASSERT_EQ(ole.Open(), 0);
  // Repeating the same mode is harmless and answers 0; asking for the other one gives 8 after Open
  // and 7 after Create.
  EXPECT_EQ(ole.Open(), 0);
  EXPECT_EQ(ole.Create(), 8);
  EXPECT_EQ(ole.CloseStream(&in), 5);
  EXPECT_EQ(ole.Close(), 0);
  // The caller's open stream stays open.
  ASSERT_EQ(in.OpenForRead(), 0);
  {
    // The inner scope destroys the object while the stream is still open, which is the moment at
    // which it could wrongly close it.
    QZWriteOleFile again(&in);
    ASSERT_EQ(again.Open(), 0);
  }
  EXPECT_EQ(in.GetError(), 0);
  EXPECT_EQ(in.CloseRead(), 0);

  VFile out(Windows("out.doc").c_str(), 0, 0, 1);
  ASSERT_EQ(out.Create(true), 0);
  (void)out.Close(false);
  VFileStream outStream(&out, 1);
  {
    // Neither CloseStream nor Commit is called, so the destructor has to store the open stream and
    // write the file. The scope must end before Read opens it.
    QZWriteOleFile writer(&outStream);
    ASSERT_EQ(writer.Create(), 0);
    EXPECT_EQ(writer.Create(), 0);
    EXPECT_EQ(writer.Open(), 7);
    ASSERT_EQ(writer.CreateStream(u"Left open", &stream), 0);
    ASSERT_EQ(stream->WriteBytes("kept", 4), 0);
    // Without this link the stream would be in the directory, but the lookup from the root
    // wouldn't find it.
    ASSERT_EQ(writer.SetChildOf(stream, 1), 0);
  }  // destruction commits
  std::string bytes;
  ASSERT_EQ(Read("out.doc", u"LEFT OPEN", &bytes), 0);
  EXPECT_EQ(bytes.substr(0, 4), "kept");
}

TEST_F(QZWriteOleFileTest, ShortMemoryBuffersInAPrivateTemporaryFile) {
  // Written while memory is still plentiful, so the first half of the test is about reading alone.
  ASSERT_EQ(Write("temp.doc", {{u"Regular", Pattern(5000, 3)}, {u"Mini", Pattern(300, 4)}}), 0);
  const std::string folder = sandbox_.Path("C/tmp");
  ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
  // Declared before restore, so it is destroyed after it: gMemoryMgr has gone back to the old
  // manager by the time this one ends.
  ShortMemory memory;
  // Lies between the two buffers: "Regular" needs 5120 bytes and is refused, "Mini" needs 320 and
  // is not.
  memory.limit = 1024;
  // The memory and the temporary folder are put back however the test ends.
  struct Restore {
    VMemoryMgr* memory = gMemoryMgr;
    const char* tmp = std::getenv("TMPDIR");
    // The value is copied because setenv may overwrite or release the text getenv pointed to.
    // After that, tmp is used only to tell an unset variable from a set one.
    std::string saved = tmp != nullptr ? tmp : "";
    ~Restore() {
      gMemoryMgr = memory;
      if (tmp != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
      } else {
        unsetenv("TMPDIR");
      }
    }
  } restore;
  setenv("TMPDIR", folder.c_str(), 1);
  gMemoryMgr = &memory;
  // 1 while the folder holds a file.
  auto count = [&folder]() { return std::system(("test -z \"$(ls -A " + folder + ")\"").c_str()) == 0 ? 0 : 1; };
  {
    VFile file(Windows("temp.doc").c_str(), 0, 0, 1);
    VFileStream in(&file, 1);
    QZWriteOleFile ole(&in);
    ASSERT_EQ(ole.Open(), 0);
    VStream* regular = nullptr;
    ASSERT_EQ(ole.OpenStream(u"Regular", &regular), 0);
    EXPECT_EQ(count(), 1);
    // The quoted result equals 600 only if the folder holds exactly one file and just its owner
    // may read and write it.
    EXPECT_EQ(std::system(("test \"$(stat -c %a " + folder + "/*)\" = 600").c_str()), 0);
    std::string bytes(5120, '\0');
    ASSERT_EQ(regular->GetSize(), 5120);
    ASSERT_EQ(regular->ReadBytes(bytes.data(), 5120), 0);
    EXPECT_TRUE(bytes.substr(0, 5000) == Pattern(5000, 3));
    ASSERT_EQ(ole.CloseStream(regular), 0);
    // Closing the stream must remove its file at once, not only when the object is destroyed.
    EXPECT_EQ(count(), 0);
    ASSERT_EQ(ole.OpenStream(u"Mini", &regular), 0);  // 320 bytes fit in memory
    EXPECT_EQ(count(), 0);
  }
  // Writing: no empty block either, so every stream goes through a file.
  memory.refuseEmpty = true;
  ASSERT_EQ(Write("temp2.doc", {{u"Regular", Pattern(5000, 5)}, {u"Mini", Pattern(700, 6)}}), 0);
  // Write has returned, so its object is gone and none of its temporary files may remain.
  EXPECT_EQ(count(), 0);
  memory.refuseEmpty = false;
  // Memory is plentiful again, so the check below reads through ordinary buffers and tests what
  // was written, not the temporary files once more.
  memory.limit = 1 << 30;
  std::string bytes;
  ASSERT_EQ(Read("temp2.doc", u"Regular", &bytes), 0);
  EXPECT_TRUE(bytes.substr(0, 5000) == Pattern(5000, 5));
  ASSERT_EQ(Read("temp2.doc", u"Mini", &bytes), 0);
  // 700 bytes need 11 mini sectors of 64, which is 704.
  EXPECT_EQ(bytes.size(), 704u);
  EXPECT_TRUE(bytes.substr(0, 700) == Pattern(700, 6));
}

// python3-olefile lists every stream of what we write with its size and
// bytes. Under CI a missing peer fails; elsewhere the test is skipped.
class QZWriteOleFilePeerTest : public QZWriteOleFileTest {};

TEST_F(QZWriteOleFilePeerTest, OlefileReadsWhatWeWrite) {
  if (std::system("/usr/bin/python3 -c 'import olefile' 2>/dev/null") != 0) {
    // A skipped test is easily overlooked in an automatic run, so with CI set to "true" a missing
    // module counts as a failure.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "python3-olefile is not installed";
    GTEST_SKIP() << "python3-olefile is not installed";
  }
  const struct {
    const char* file;
    std::vector<Stream> streams;
  } cases[] = {
      {"ten.doc", {{u"WordDocument", "0123456789"}}},
      {"sizes.doc", {{u"a", Pattern(1, 1)}, {u"b", Pattern(4095, 2)}, {u"c", Pattern(4096, 3)}, {u"d", Pattern(5000, 4)},
                     {u"e", Pattern(512, 5)}, {u"f", Pattern(100, 6)}, {u"g", std::string()}}},
      {"difat.doc", {{u"Big", Pattern(110 * 128 * 512, 7)}, {u"Small", "small"}}},
  };
  const std::string script = std::string(QZ_QZWRITE_CONVERT_FIXTURES) + "/ole_list.py";
  // Each listing, and each stream's bytes in the folder beside it.
  auto list = [&](const std::string& file, const std::string& out) {
    EXPECT_EQ(std::system(("mkdir -p " + out).c_str()), 0);
    // Error output joins the listing, so a failing script's message shows up in the failure text
    // below.
    const std::string command = "/usr/bin/python3 " + script + " " + sandbox_.Path("C/" + file) + " " + out + " 2>&1";
    std::string listing;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty listing matches none of the expected ones, so the comparison fails for the caller.
    if (pipe == nullptr) return listing;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, n);
    // pclose gives the script's exit status; anything but 0 fails and prints what the script
    // wrote.
    EXPECT_EQ(pclose(pipe), 0) << listing;
    return listing;
  };
  WriteTree("tree.doc");
  const std::string treeOut = sandbox_.Path("peer_tree");
  EXPECT_EQ(SortedLines(list("tree.doc", treeOut)),
            SortedLines("ObjectPool/WordDocument 5 5\nObjectPool/Inside 4 4\nWordDocument 4 4\nEmpty 0 0\n"));
  // In the output folder the path's separator becomes two underscores, which keeps the two
  // "WordDocument" streams in separate files.
  EXPECT_EQ(Sandbox::ReadFile(treeOut + "/ObjectPool__WordDocument"), "inner");
  EXPECT_EQ(Sandbox::ReadFile(treeOut + "/WordDocument"), "root");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(Write(c.file, c.streams), 0);
    const std::string out = sandbox_.Path(std::string("peer_") + c.file);
    const std::string listing = list(c.file, out);
    std::string expected;
    for (const Stream& s : c.streams) {
      // Each line holds the name and the size twice. An empty stream such as "g" is listed too,
      // with 0 0, although OpenStream answers 5 for one.
      expected += Ascii(s.name) + " " + std::to_string(s.bytes.size()) + " " + std::to_string(s.bytes.size()) + "\n";
      // The comparison is exact, without cutting: the script's files hold the recorded length, not
      // the padded sectors that Read returns.
      EXPECT_TRUE(Sandbox::ReadFile(out + "/" + Ascii(s.name)) == s.bytes) << Ascii(s.name);
    }
    EXPECT_EQ(SortedLines(listing), SortedLines(expected));
  }
}

}  // namespace qzwrite_ole_test
