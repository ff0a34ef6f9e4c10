/*
 * Saves method code and method lists in resource files, loads them back and compares both the
 * blocks in memory and the bytes on file. Loading reads from the file whose number is in the
 * global StructureFileRefNum, so a test sets it before it loads, and TearDown clears it. One part
 * of the tests uses a file in big-endian order, where numbers must be converted on the way out and
 * back in; another feeds in damaged data, which must be refused without leaving memory or a method
 * list behind.
 */
#include "language/tokens/method_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_format.h"
#include "foundation/resources/swap_templates.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "tests/language/tokens/token_fixture.h"

namespace {

// A resource file as a big-endian machine writes it, holding one resource.
std::string BigEndianFile() {
  // The parts sit at fixed offsets that must agree with the numbers in the header: bits at 4160,
  // the list of resources at 4672 and the one resource at 5696, 64 bytes before the end.
  std::string f(5760, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(&f[0]);
  // The sum counts the bytes written from 4672 on: 2 for the first count, 6 for the second count
  // with the type, and 20 for the entry at 4680.
  ResHeader h{kResTagNew, 5760, 4672, 64, 2 + 6 + 20, 0, kResMarker, {0, 0}};
  // The false here and in the calls below asks for big-endian order, in line with StoreBE16 and
  // StoreBE32.
  EncodeResHeader(h, false, p);
  StoreBE32(p + 64, 4160);
  // Sets 90 bits, lowest first: eleven full bytes and two bits of the twelfth.
  for (int u = 0; u < 90; ++u) p[4160 + u / 8] |= uint8_t(1 << (u % 8));
  StoreBE16(p + 4672, 1);
  StoreBE16(p + 4674, 1);
  StoreBE32(p + 4676, FourCC("mem!"));
  ResEntry e{nullptr, 5696, 16, 0, 5, 1000};
  EncodeResEntry(e, false, p + 4680);
  EncodeDataHeader(FourCC("mem!"), 5, false, p + 5696);
  return f;
}

// Gives each test an empty drive folder with the swap templates loaded, and closes whatever files
// the test left open.
class MethodStore : public SandboxTest {
 protected:
  void SetUp() override {
    // A static local is set once, so the program's resources are opened for the first test and
    // stay open for the others.
    static bool program = OpenProgramResources() >= 0;
    ASSERT_TRUE(program);
    RFInit();
    // The file has to exist before its path is resolved, since a path to a missing file answers
    // -43 and the check below wants 0.
    sandbox_.WriteFile("C/probe", "");
    FileSpec folder;
    ASSERT_EQ(SpecFromNativePath("C:\\probe", &folder), 0);
    ASSERT_EQ(LoadSwapTemplates(&folder), 0);
  }
  void TearDown() override {
    ForgetProjectMethods();
    // The global must not keep the number of a file that is about to be closed. The loop below
    // also covers tests that stopped early at a failed check.
    StructureFileRefNum = 0;
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  }
  int16_t OpenFile(const std::string& name) {
    FileSpec spec;
    (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
    return RFOpenFile(&spec, false, true);
  }
  int16_t CreateFile(const std::string& name) {
    FileSpec spec;
    (void)SpecFromNativePath(("C:\\" + name).c_str(), &spec);  // -43 for a file still to be made
    return RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
  }
  std::string Bytes(const std::string& name) { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }

  // A method's blocks: one statement per block.
  static std::vector<TokenStream> Blocks() {
    // The tokens carry values of several widths (a longint, a real, a date, a field reference with
    // a path) as well as plain text, so each kind of conversion has something to get wrong. The
    // last block is empty. The caller disposes of the blocks.
    std::vector<TokenStream> blocks = {
        StreamOf({Named(kTokenLocal, "sum"), Plain(kTokenAssign), Long(255)}),
        StreamOf({Plain(kTokenIf), Plain(kTokenOpenParen), FieldRef(2, 1, {3}), Op(kOpGreater),
                  Real(0.5), Plain(kTokenCloseParen)}),
        StreamOf({Cmd(221), Plain(kTokenOpenParen), Named(kTokenVariable, "aVals"),
                  Plain(kTokenSeparator), Date(1, 2, 2003), Plain(kTokenCloseParen),
                  Texted(kTokenComment, "note")}),
        StreamOf({})};
    // Gives the second block a marker other than zero, so that its conversion can be seen on file.
    SetTokenStreamMarker(blocks[1], 12);
    return blocks;
  }
  // The table holds the block handles themselves, not copies: freeing it leaves the blocks alive,
  // to be disposed of one by one.
  static Handle Table(const std::vector<TokenStream>& blocks) {
    Handle t = AllocHandle(int32_t(blocks.size() * sizeof(Handle)));
    std::memcpy(*t, blocks.data(), blocks.size() * sizeof(Handle));
    return t;
  }
  // Takes the bytes in use, not the size of the handle, which may be larger.
  static std::string Block(Handle h) {
    return std::string(*h, size_t(TokenStreamUsed(h) + kTokenBlockOverhead));
  }
};

TEST_F(MethodStore, CodeOnABigEndianFileReadsBackAsTheSameBlocks) {
  sandbox_.WriteFile("C/mac.QZB", BigEndianFile());
  int16_t ref = OpenFile("mac.QZB");
  ASSERT_GT(ref, 0);
  ASSERT_EQ(RFFileIsNative(ref), 0);
  std::vector<TokenStream> blocks = Blocks();
  Handle table = Table(blocks);
  // Four 16-bit values, converted as such: 0x0201 0x0403 0x0605 0x0807.
  const uint8_t head[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // An id of 0 asks for a new resource; the number it was given comes back in the same variable.
  int16_t id = 0;
  ASSERT_EQ(SaveFormCCQZ(ref, &id, table, int16_t(blocks.size()), head), 0);
  EXPECT_GT(id, 0);
  // The file is closed before its bytes are looked at, so that what was saved is on disk.
  RFCloseFile(ref, true);

  // On file: big-endian counts and the first block's head and tokens.
  std::string file = Bytes("mac.QZB");
  std::string first = Block(blocks[0]);
  // The expected bytes are made from the block in memory by turning round the numbers it holds;
  // names and token kinds are single bytes and stay as they are. The longint begins six bytes
  // before the end.
  std::string stored = first;
  StoreBE16(&stored[2], LoadLE16(&first[2]));  // used
  StoreBE32(&stored[4], LoadLE32(&first[4]));  // size
  StoreBE32(&stored[stored.size() - 6], 255);  // the longint constant
  // The head with the bytes of each pair exchanged, then the count 4. The length 10 is given
  // because the pattern contains a zero byte, where a plain literal would end.
  size_t at = file.find(std::string("\x02\x01\x04\x03\x06\x05\x08\x07\x00\x04", 10));
  ASSERT_NE(at, std::string::npos);
  // After 8 bytes of head and 2 of count comes the first block's length at 10 and the block itself
  // at 12; the next length follows directly.
  EXPECT_EQ(LoadBE16(file.data() + at + 10), first.size());
  EXPECT_EQ(file.substr(at + 12, stored.size()), stored);
  at += 12 + stored.size();
  EXPECT_EQ(LoadBE16(file.data() + at), Block(blocks[1]).size());
  EXPECT_EQ(LoadBE16(file.data() + at + 2), 12u);  // the marker, converted too
  ref = OpenFile("mac.QZB");
  ASSERT_GT(ref, 0);
  StructureFileRefNum = ref;
  int16_t count = 0;
  uint8_t readHead[8] = {};
  Handle loaded = LoadFormCCQZ(id, &count, readHead);
  ASSERT_NE(loaded, nullptr) << LastOSError;
  ASSERT_EQ(count, int16_t(blocks.size()));
  EXPECT_EQ(std::memcmp(readHead, head, 8), 0);
  for (size_t i = 0; i < blocks.size(); ++i) {
    // The blocks that were loaded lie in the table as handles, in the order they were saved.
    Handle block = reinterpret_cast<Handle*>(*loaded)[i];
    std::string expected = Block(blocks[i]), got = Block(block);
    StoreLE32(&expected[4], 0);  // the size field tells nothing about content
    StoreLE32(&got[4], 0);
    EXPECT_EQ(got, expected) << i;
  }
  // Disposes of the loaded table together with its blocks, unlike FreeHandle on the next line,
  // which leaves the original blocks to the loop.
  MemDisposeHandleList(&loaded, &count);
  FreeHandle(table);
  for (TokenStream b : blocks) DisposeTokenStream(b);
}

TEST_F(MethodStore, SavingAgainRewritesTheSameResource) {
  int16_t ref = CreateFile("native.QZB");
  ASSERT_GT(ref, 0);
  std::vector<TokenStream> blocks = Blocks();
  Handle table = Table(blocks);
  int16_t id = 0;
  // The count decides how much is saved: two of the table's four blocks here, one the next time.
  ASSERT_EQ(SaveFormCCQZ(ref, &id, table, 2, nullptr), 0);
  int16_t again = id;
  ASSERT_EQ(SaveFormCCQZ(ref, &again, table, 1, nullptr), 0);
  EXPECT_EQ(again, id);
  // No resource has this number, so the code is saved under a new one and the variable is changed
  // to it.
  int16_t missing = 999;
  ASSERT_EQ(SaveFormCCQZ(ref, &missing, table, 1, nullptr), 0);
  EXPECT_NE(missing, 999);
  EXPECT_NE(missing, id);
  StructureFileRefNum = ref;
  // The hook captures nothing, so it can reach only static variables to pass on what it was told.
  static int16_t reportedId;
  static Handle reportedTable;
  InstallMethodCodeLoadedHook([](int16_t i, Handle t) { reportedId = i, reportedTable = t; });
  int16_t count = 0;
  Handle loaded = LoadFormCCQZ(id, &count, nullptr);
  // Taken out directly after the load, so that later loads do not call it.
  InstallMethodCodeLoadedHook(nullptr);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(reportedId, id);
  // The hook is given the same handle the caller receives, not a copy.
  EXPECT_EQ(reportedTable, loaded);
  MemDisposeHandleList(&loaded, &count);
  // Neither id 0 nor an unknown id gives a table, and the count is set to 0 although the last load
  // left something else in it.
  EXPECT_EQ(LoadFormCCQZ(0, &count, nullptr), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(LoadFormCCQZ(777, &count, nullptr), nullptr);
  EXPECT_EQ(count, 0);
  FreeHandle(table);
  for (TokenStream b : blocks) DisposeTokenStream(b);
}

TEST_F(MethodStore, DamagedCodeIsRefusedAndKeepsNothing) {
  int16_t ref = CreateFile("damaged.QZB");
  ASSERT_GT(ref, 0);
  StructureFileRefNum = ref;
  TokenStream good = StreamOf({Cmd(1), Long(2)});
  std::string block = Block(good);
  // Builds code in machine order: 8 bytes of head, the count, then a length before each block. The
  // count is passed separately so that it can disagree with the blocks.
  auto code = [](int16_t count, const std::vector<std::string>& blocks) {
    std::string c(8, '\0');
    c += std::string(2, '\0');
    StoreLE16(&c[8], uint16_t(count));
    for (const std::string& b : blocks) {
      std::string length(2, '\0');
      StoreLE16(&length[0], uint16_t(b.size()));
      c += length + b;
    }
    return c;
  };
  std::string badToken = block;
  badToken[kTokenStreamHeadSize + 4] = 37;  // an invalid kind inside the used bytes
  std::string overUsed = block;
  // The block claims 200 bytes in use, more than it holds, while its length in the code stays
  // right.
  StoreLE16(&overUsed[2], 200);
  struct Case {
    const char* what;
    std::string data;
  };
  // Each entry breaks one rule. The cut at 20 bytes leaves 8 of the block after 10 for head and
  // count and 2 for its length.
  const Case cases[] = {
      {"shorter than its head", "\1\2\3"},
      {"count beyond the data", code(3, {block})},
      {"block past the end", code(1, {block}).substr(0, 20)},
      {"block shorter than a stream", code(1, {std::string(6, '\0')})},
      {"unreadable token", code(1, {badToken})},
      {"used beyond the block", code(1, {overUsed})},
  };
  int16_t id = 100;
  for (const Case& c : cases) {
    Handle h = AllocHandle(int32_t(c.data.size()));
    std::memcpy(*h, c.data.data(), c.data.size());
    ASSERT_EQ(RFAddResource(h, kMethodCodeType, ++id), 0);
    // Measured after the resource is added, so the comparison covers the load alone: blocks read
    // before the damage was met must have been released.
    int64_t before = MemoryInUse();
    // Starts at 5 so that the 0 expected later must have been written by the failing load.
    int16_t count = 5;
    EXPECT_EQ(LoadFormCCQZ(id, &count, nullptr), nullptr) << c.what;
    EXPECT_EQ(LastOSError, kMethodCodeDamaged) << c.what;
    EXPECT_EQ(count, 0) << c.what;
    EXPECT_EQ(MemoryInUse(), before) << c.what;
  }
  // A negative count counts by its absolute value.
  Handle h = AllocHandle(int32_t(code(-1, {block}).size()));
  std::memcpy(*h, code(-1, {block}).data(), size_t(HandleByteSize(h)));
  ASSERT_EQ(RFAddResource(h, kMethodCodeType, ++id), 0);
  int16_t count = 0;
  Handle loaded = LoadFormCCQZ(id, &count, nullptr);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(count, 1);
  MemDisposeHandleList(&loaded, &count);
  DisposeTokenStream(good);
}

// A 'TPQZ' entry in machine order.
std::string Entry(const char* name, int16_t id, int16_t group, uint8_t attributes) {
  // The name takes a length byte and up to 31 characters, since the id begins at byte 32. Bytes
  // not set here stay zero.
  std::string e(kMethodEntrySize, '\0');
  e[0] = char(std::strlen(name));
  std::memcpy(&e[1], name, std::strlen(name));
  StoreLE16(&e[32], uint16_t(id));
  StoreLE16(&e[38], uint16_t(group));
  e[40] = char(attributes);
  return e;
}

TEST_F(MethodStore, ProjectMethodsByNameAndId) {
  int16_t ref = CreateFile("methods.QZB");
  ASSERT_GT(ref, 0);
  std::string list = Entry("Startup", 10, 0, 0) + Entry("compute_total", 11, 3, kMethodWebService) +
                     Entry("Archive", 12, 0, kMethodNoWebUrl);
  Handle h = AllocHandle(int32_t(list.size()));
  std::memcpy(*h, list.data(), list.size());
  ASSERT_EQ(RFAddResource(h, kMethodListType, 0), 0);
  StructureFileRefNum = ref;
  ASSERT_EQ(LoadProjectMethods(), 0);
  ASSERT_EQ(ProjectMethodCount, 3);
  // The answer is a position counted from 1, with 0 for not found, and case does not matter.
  EXPECT_EQ(FindMethodByName(ProjectMethods, 3, TokenPStr("COMPUTE_TOTAL").data(), 1), 2);
  EXPECT_EQ(FindMethodByName(ProjectMethods, 3, TokenPStr("Archive").data(), 1), 3);
  EXPECT_EQ(FindMethodByName(ProjectMethods, 3, TokenPStr("Startup").data(), 1), 1);
  EXPECT_EQ(FindMethodByName(ProjectMethods, 3, TokenPStr("Start").data(), 1), 0);
  // With 0 as the last argument "@" stands for any ending, so "Start@" finds "Startup"; with 1 it
  // is an ordinary character and finds nothing.
  EXPECT_EQ(FindMethodByName(ProjectMethods, 3, TokenPStr("Start@").data(), 0), 1);
  EXPECT_EQ(FindMethodByName(ProjectMethods, 3, TokenPStr("Start@").data(), 1), 0);
  // The count limits the search: "Archive" is third, so looking through two entries misses it.
  EXPECT_EQ(FindMethodByName(ProjectMethods, 2, TokenPStr("Archive").data(), 0), 0);
  EXPECT_EQ(FindMethodById(ProjectMethods, 12), 3);
  EXPECT_EQ(FindMethodById(ProjectMethods, 13), 0);
  MethodEntry e;
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, 2, &e));
  EXPECT_EQ(e.id, 11);
  EXPECT_EQ(e.accessGroup, 3);
  EXPECT_EQ(e.attributes, kMethodWebService);
  EXPECT_FALSE(GetMethodEntry(ProjectMethods, 4, &e));
}

TEST_F(MethodStore, MethodListOfABigEndianFile) {
  sandbox_.WriteFile("C/mac.QZB", BigEndianFile());
  int16_t ref = OpenFile("mac.QZB");
  ASSERT_GT(ref, 0);
  // The two bytes of each number differ, so a missing conversion shows: 0x0102 would read as
  // 0x0201.
  std::string list = Entry("Startup", 0x0102, 0x0304, kMethodInWsdl);
  Handle h = AllocHandle(int32_t(list.size()));
  std::memcpy(*h, list.data(), list.size());
  ASSERT_EQ(RFAddResource(h, kMethodListType, 0), 0);
  RFCloseFile(ref, true);
  std::string file = Bytes("mac.QZB");
  size_t at = file.find("\x07Startup");
  ASSERT_NE(at, std::string::npos);
  // The entry was added in machine order, but its numbers must lie on file in big-endian order;
  // the name before them is unchanged.
  EXPECT_EQ(LoadBE16(file.data() + at + 32), 0x0102);
  EXPECT_EQ(LoadBE16(file.data() + at + 38), 0x0304);
  StructureFileRefNum = OpenFile("mac.QZB");
  ASSERT_EQ(LoadProjectMethods(), 0);
  MethodEntry e;
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, 1, &e));
  EXPECT_EQ(e.id, 0x0102);
  EXPECT_EQ(e.accessGroup, 0x0304);
  EXPECT_EQ(e.attributes, kMethodInWsdl);
}

TEST_F(MethodStore, DamagedMethodListIsRefused) {
  struct Case {
    const char* what;
    std::string data;
  };
  std::string longName = Entry("x", 1, 0, 0);
  // A length of 40 would run past the name's 31 characters into the id. The bad entry comes
  // second, so checking just the first would not find it.
  longName[0] = 40;
  const Case cases[] = {{"partial entry", Entry("A", 1, 0, 0) + "abc"},
                        {"name too long", Entry("A", 1, 0, 0) + longName}};
  for (const Case& c : cases) {
    Handle h = AllocHandle(int32_t(c.data.size()));
    std::memcpy(*h, c.data.data(), c.data.size());
    EXPECT_EQ(UseProjectMethodList(h), kStructureDamaged) << c.what;
    EXPECT_EQ(ProjectMethods, nullptr) << c.what;
    EXPECT_EQ(ProjectMethodCount, 0) << c.what;
    // A refused list remains the test's own handle, so it is freed here.
    FreeHandle(h);
  }
}

}  // namespace
