// BLOB commands through methods, and the compressed BLOB container: a
// fixture of exact bytes, checksums, damage and refusals that change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "commands/blobs/compressed_blob.h"
#include "commands/documents/document_list.h"
#include "foundation/memory/engine_error.h"
#include "platform/mem/handles.h"
#include "platform/base/endian.h"
#include "platform/testkit/sandbox.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

// Builds n repeatable bytes from a linear congruential generator that starts at 1, so values
// computed from them can be written as constants: the checksum 0x95bc01af below holds for exactly
// Lcg(300). The first byte is 0xC6.
std::string Lcg(size_t n) {
  uint32_t x = 1;
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    x = (x * 1103515245u + 12345u) & 0x7fffffffu;
    // Bits 16 to 23 are taken because the low bits of a generator with a power-of-two modulus
    // repeat after short periods.
    out.push_back(char((x >> 16) & 0xff));
  }
  return out;
}

// Most significant byte first, so 300 becomes 00 00 01 2C. The braces make a string of exactly
// four characters, zero bytes included.
std::string Be32(uint32_t v) {
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The caller owns the handle: the container tests free it themselves, while SetBlob puts it into a
// variable and does not free it.
Handle NewHandleOf(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

std::string HandleBytes(Handle h) { return std::string(*h, size_t(HandleByteSize(h))); }

class BlobCommandsTest : public LibraryMethodTest {
 protected:
  // Fills in a tagged value by hand; tag, data size and handle must describe the same bytes.
  static void SetBlob(const char* name, const std::string& bytes) {
    SetVariableTo(name, [&](TaggedValue* v) {
      Handle h = NewHandleOf(bytes);
      v->tag = kTagBlob;
      SetValueDataSize(v, uint32_t(bytes.size()));
      SetValueDataHandle(v, h);
    });
  }
  // A null handle reads as an empty string. The tag check is an EXPECT because the fatal ASSERT
  // macros need a function returning void.
  static std::string Blob(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    EXPECT_EQ(v.tag, kTagBlob);
    Handle h = ValueDataHandle(&v);
    return h ? HandleBytes(h) : std::string();
  }
  // Runs the lines as one method. A failed ASSERT here leaves only this helper, so the calling
  // test still goes on to its own expectations.
  void RunOk(const std::vector<std::string>& lines) {
    Run(Lines(lines));
    ASSERT_EQ(LastRuntimeError, 0);
  }
};

TEST_F(BlobCommandsTest, NumbersAreWrittenInTheirByteOrderAndReadBack) {
  struct Case {
    const char* write;
    std::string bytes;
    const char* read;
    double back;
  };
  // The last argument picks the layout: 0 is little-endian and 1 big-endian for integers. For
  // reals, 2 is a big-endian 8-byte double, 0 the same double reversed, and 1 a 10-byte extended
  // value (exponent 3FFF, mantissa C0...). INTEGER keeps the low 16 bits, so 65537 (0x10001) is
  // stored and read back as 1.
  const Case cases[] = {
      {"LONGINT TO BLOB(258;vB;1)", std::string("\x00\x00\x01\x02", 4), "BLOB TO LONGINT(vB;1)", 258},
      {"LONGINT TO BLOB(-2;vB;0)", std::string("\xfe\xff\xff\xff", 4), "BLOB TO LONGINT(vB;0)", -2},
      {"INTEGER TO BLOB(65537;vB;1)", std::string("\x00\x01", 2), "BLOB TO INTEGER(vB;1)", 1},
      {"INTEGER TO BLOB(-3;vB;0)", std::string("\xfd\xff", 2), "BLOB TO INTEGER(vB;0)", -3},
      {"REAL TO BLOB(1.5;vB;2)", std::string("\x3f\xf8\0\0\0\0\0\0", 8), "BLOB TO REAL(vB;2)", 1.5},
      {"REAL TO BLOB(1.5;vB;0)", std::string("\0\0\0\0\0\0\xf8\x3f", 8), "BLOB TO REAL(vB;0)", 1.5},
      {"REAL TO BLOB(1.5;vB;1)", std::string("\x3f\xff\xc0\0\0\0\0\0\0\0", 10), "BLOB TO REAL(vB;1)", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    // Without an offset argument a write replaces the whole BLOB, so nothing of this longer text
    // may remain.
    SetBlob("vB", "old bytes here");
    // OK is copied straight after the write, before the reading command runs, so vOk tells of the
    // write alone.
    RunOk({c.write, "vOk:=OK", std::string("vBack:=") + c.read});
    EXPECT_EQ(Blob("vB"), c.bytes);
    EXPECT_EQ(Variable("vOk"), 1);
    EXPECT_EQ(Variable("vBack"), c.back);
  }
}

TEST_F(BlobCommandsTest, OffsetsMoveGapsAreZeroAndStarAppends) {
  SetBlob("vB", "ab");
  SetVariableTo("vOff", [](TaggedValue* v) { MakeLongintValue(v, 4); });
  // The first write lands at 4, leaving zeros at 2 and 3, and moves vOff to 8. The star appends at
  // 8 without touching vOff, so the last write overwrites bytes 8 and 9 with 00 03 and ends at 10.
  // Of the appended longint only its low half, 00 02, survives.
  RunOk({"LONGINT TO BLOB(1;vB;1;vOff)", "LONGINT TO BLOB(2;vB;1;*)", "INTEGER TO BLOB(3;vB;1;vOff)"});
  EXPECT_EQ(Blob("vB"), std::string("ab\0\0\0\0\0\1\0\0\0\2", 12).substr(0, 8) + std::string("\0\3\0\2", 4));
  EXPECT_EQ(Variable("vOff"), 10);
  // Reading advances the offset; beyond the end is error 116 with -111.
  SetVariableTo("vAt", [](TaggedValue* v) { MakeLongintValue(v, 4); });
  RunOk({"vN:=BLOB TO LONGINT(vB;1;vAt)"});
  EXPECT_EQ(Variable("vN"), 1);
  EXPECT_EQ(Variable("vAt"), 8);
  // The BLOB has 12 bytes, so at offset 10 only two of the four bytes needed are left.
  Run(Lines({"vAt:=10", "vN:=BLOB TO LONGINT(vB;1;vAt)"}));
  EXPECT_NE(LastRuntimeError, 0);
  EXPECT_EQ(EngineError, -111);
  // A negative offset writes nothing and raises nothing.
  LastRuntimeError = 0;
  SetVariableTo("vAt", [](TaggedValue* v) { MakeLongintValue(v, -1); });
  const std::string before = Blob("vB");
  RunOk({"LONGINT TO BLOB(9;vB;1;vAt)", "vOk:=OK"});
  EXPECT_EQ(Blob("vB"), before);
  EXPECT_EQ(Variable("vOk"), 0);
}

TEST_F(BlobCommandsTest, TextFormsWriteAndReadBack) {
  SetBlob("vB", std::string("ab\0cd", 5));
  SetVariableTo("vAt", [](TaggedValue* v) { MakeLongintValue(v, 0); });
  // The zero at index 2 ends the text, and the offset moves past that terminator to 3.
  TaggedValue t = Run(Lines({"$0:=BLOB TO TEXT(vB;0;vAt)"}));
  EXPECT_EQ(Text(t), "ab");
  ClearValue(&t);
  EXPECT_EQ(Variable("vAt"), 3);
  struct Case {
    int form;
    std::string bytes;
  };
  // Form 0 ends the text with a zero byte, 1 puts a length byte in front, 2 a big-endian 16-bit
  // length, and 3 stores the characters alone, so reading it back takes the BLOB to its end.
  const Case cases[] = {{0, std::string("hey\0", 4)}, {1, "\x03hey"}, {2, std::string("\0\x03hey", 5)}, {3, "hey"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const std::string form = std::to_string(c.form);
    t = Run(Lines({"TEXT TO BLOB(\"hey\";vB;" + form + ")", "$0:=BLOB TO TEXT(vB;" + form + ")"}));
    ASSERT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Blob("vB"), c.bytes);
    EXPECT_EQ(Text(t), "hey");
    ClearValue(&t);
  }
}

TEST_F(BlobCommandsTest, VariablesGoIntoBlobsAndComeBackInEitherByteOrder) {
  SetVariableTo("vL", [](TaggedValue* v) { MakeLongintValue(v, 0x01020304); });
  // The star puts the text record behind the longint record. Both reads share vAt: the first moves
  // it past the longint, which is how the second finds the text.
  RunOk({"vT:=\"text\"", "VARIABLE TO BLOB(vL;vB)", "VARIABLE TO BLOB(vT;vB;*)", "vAt:=0",
         "BLOB TO VARIABLE(vB;xL;vAt)", "BLOB TO VARIABLE(vB;xT;vAt)"});
  // Four bytes of mark, the type byte 9, then the value in little-endian order. Only this first
  // record is compared byte for byte; the text is checked by reading it back.
  EXPECT_EQ(Blob("vB").substr(0, 9), std::string("RVLB\x09\x04\x03\x02\x01", 9));
  EXPECT_EQ(Variable("xL"), 0x01020304);
  TaggedValue xt;
  GetProcessVariable(P("xT"), &xt);
  EXPECT_EQ(Text(xt), "text");
  // Written on a big-endian machine: the tag reads reversed, the value swapped.
  SetBlob("vB", std::string("BLVR\x09\x00\x00\x01\x02", 9));
  RunOk({"BLOB TO VARIABLE(vB;yL)"});
  EXPECT_EQ(Variable("yL"), 258);
}

TEST_F(BlobCommandsTest, EditingCommandsResizeFillAndRefuse) {
  SetBlob("vB", "abcdef");
  // The last argument is the fill byte as a character code: 42 is '*', 45 is '-' and 33 is '!'.
  RunOk({"INSERT IN BLOB(vB;2;3;42)"});
  EXPECT_EQ(Blob("vB"), "ab***cdef");
  // A length reaching past the end is cut to what is there, so the BLOB ends at offset 7.
  RunOk({"DELETE FROM BLOB(vB;7;100)"});
  EXPECT_EQ(Blob("vB"), "ab***cd");
  // Inserting at 9 in a BLOB of 7 bytes also fills the gap of two with the fill byte, hence four
  // dashes. COPY BLOB below fills its gap with zeros instead.
  RunOk({"INSERT IN BLOB(vB;9;2;45)"});
  EXPECT_EQ(Blob("vB"), "ab***cd----");
  RunOk({"SET BLOB SIZE(vB;13;33)", "vSize:=BLOB SIZE(vB)"});
  EXPECT_EQ(Blob("vB"), "ab***cd----!!");
  EXPECT_EQ(Variable("vSize"), 13);
  SetBlob("vC", "XY");
  RunOk({"COPY BLOB(vB;vC;0;4;2)"});
  EXPECT_EQ(Blob("vC"), std::string("XY\0\0ab", 6));
  // Refused: a copy past the source's end, a length of 0; nothing changes.
  RunOk({"COPY BLOB(vB;vC;12;0;5)", "vOk1:=OK", "DELETE FROM BLOB(vB;0;0)", "vOk2:=OK"});
  EXPECT_EQ(Blob("vC"), std::string("XY\0\0ab", 6));
  EXPECT_EQ(Variable("vOk1"), 0);
  EXPECT_EQ(Variable("vOk2"), 0);
}

TEST_F(BlobCommandsTest, CompressAndExpandThroughTheCommands) {
  std::string text;
  // More than two blocks of 32000 bytes, so expanding has to join several blocks in order.
  for (int i = 0; text.size() < 70000; ++i) text += "row " + std::to_string(i % 97) + " of the table;";
  // Method 7 is not a known one and is compressed as method 1, as the vMethod check expects.
  for (const char* method : {"1", "2", "7"}) {
    SCOPED_TRACE(method);
    SetBlob("vB", text);
    RunOk({std::string("COMPRESS BLOB(vB;") + method + ")", "vOk1:=OK", "COMPRESS BLOB(vB)", "vOk2:=OK",
           "BLOB PROPERTIES(vB;vMethod;vPlain;vNow)", "EXPAND BLOB(vB)", "vOk3:=OK"});
    EXPECT_EQ(Variable("vOk1"), 1);
    EXPECT_EQ(Variable("vOk2"), 0);  // already compressed: unchanged
    EXPECT_EQ(Variable("vMethod"), std::string(method) == "2" ? 2 : 1);
    EXPECT_EQ(Variable("vPlain"), double(text.size()));
    EXPECT_LT(Variable("vNow"), double(text.size()) / 4);
    EXPECT_EQ(Variable("vOk3"), 1);
    EXPECT_EQ(Blob("vB"), text);
  }
  // Too small to compress: unchanged, OK 0; expanding it is error -10600.
  SetBlob("vB", std::string(200, 'z'));
  RunOk({"COMPRESS BLOB(vB)", "vOk:=OK"});
  EXPECT_EQ(Variable("vOk"), 0);
  EXPECT_EQ(Blob("vB"), std::string(200, 'z'));
  // Plain Run, since RunOk would fail on the error expected here.
  Run(Lines({"EXPAND BLOB(vB)"}));
  EXPECT_EQ(LastRuntimeError, -10600);
  EXPECT_EQ(Blob("vB"), std::string(200, 'z'));
}

TEST_F(BlobCommandsTest, DocumentsAndBlobsCarryTheSameBytes) {
  const std::string bytes = Lcg(5000);
  SetBlob("vB", bytes);
  RunOk({"BLOB TO DOCUMENT(\"data.bin\";vB)", "vOk1:=OK", "DOCUMENT TO BLOB(\"data.bin\";vC)", "vOk2:=OK"});
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/data.bin")), bytes);
  EXPECT_EQ(Blob("vC"), bytes);
  EXPECT_EQ(Variable("vOk1"), 1);
  EXPECT_EQ(Variable("vOk2"), 1);
  // Over an existing document: replaced whole, nothing left beside it.
  SetBlob("vB", "short");
  RunOk({"BLOB TO DOCUMENT(\"data.bin\";vB)"});
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/data.bin")), "short");
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/data.bin.~b")));
  Run(Lines({"DOCUMENT TO BLOB(\"missing.bin\";vC)"}));
  EXPECT_EQ(LastRuntimeError, -43);
  // The failed read leaves vC with the bytes of the earlier successful one.
  EXPECT_EQ(Blob("vC"), bytes);
}

// --- The container itself -------------------------------------------------------

class CompressedBlobTest : public ::testing::Test {
 protected:
  void SetUp() override { memoryBefore_ = MemoryInUse(); }
  // Compares with the count taken in SetUp, so a test must free its handles before it ends, and
  // the compressor and expander must release their working memory.
  void TearDown() override { EXPECT_EQ(MemoryInUse(), memoryBefore_); }
  int64_t memoryBefore_ = 0;
};

TEST_F(CompressedBlobTest, ChecksumsXorRotatedWordsThenBytes) {
  // Each big-endian word, then each leftover byte, is XORed into the sum, which is then rotated
  // left by one bit. For 01 02 03 04 05 the word gives 02040608; XOR 05 makes 0204060D, and
  // rotating gives 04080C1A. The word 80000000 shows the top bit coming round to 1.
  const struct {
    std::string data;
    uint32_t sum;
  } cases[] = {{"", 0}, {std::string("\0\0\0\1", 4), 2}, {std::string("\x80\0\0\0", 4), 1},
               {"\x01\x02\x03\x04\x05", 0x04080C1A}, {Lcg(300), 0x95bc01af}};
  for (const auto& c : cases)
    EXPECT_EQ(BlockChecksum(reinterpret_cast<const uint8_t*>(c.data.data()), int32_t(c.data.size())), c.sum);
}

TEST_F(CompressedBlobTest, StoredBlockMatchesTheFixtureByteForByte) {
  // Random bytes do not shrink: one block stored as it was.
  const std::string plain = Lcg(300);
  Handle h = NewHandleOf(plain);
  ASSERT_EQ(CompressBlob(2, h), 12 + 16 + 300);
  // The 12-byte header is the mark, the method and the plain size. The 16-byte block header
  // follows: stored length, checksum of the plain bytes, checksum of the packed bytes, and a
  // packed flag. A block stored unchanged has 0 in the last two.
  const std::string expected = "RoVaLZ3a" + Be32(300) + Be32(300) + Be32(0x95bc01af) + Be32(0) + Be32(0) + plain;
  EXPECT_EQ(HandleBytes(h), expected);
  EXPECT_EQ(ExpandBlob(h), 300);
  EXPECT_EQ(HandleBytes(h), plain);
  FreeHandle(h);
}

TEST_F(CompressedBlobTest, PackedBlocksCarryBothChecksumsAndExpandExactly) {
  // 40000 bytes: a packed block of 32000 and a packed block of 8000.
  std::string plain;
  while (plain.size() < 40000) plain += "QZ Server ";
  plain.resize(40000);
  for (int16_t method : {1, 2}) {
    Handle h = NewHandleOf(plain);
    const int32_t size = CompressBlob(method, h);
    ASSERT_GT(size, 0);
    const std::string packed = HandleBytes(h);
    EXPECT_EQ(packed.substr(0, 12), std::string("RoVa") + (method == 1 ? "LZSS" : "LZ3a") + Be32(40000));
    // Points into the copied string, not into the handle, whose content ExpandBlob replaces
    // further down.
    const auto* p = reinterpret_cast<const uint8_t*>(packed.data());
    const uint32_t n1 = LoadBE32(p + 12);
    EXPECT_EQ(LoadBE32(p + 16), BlockChecksum(reinterpret_cast<const uint8_t*>(plain.data()), 32000));
    EXPECT_EQ(LoadBE32(p + 20), BlockChecksum(p + 28, int32_t(n1)));
    EXPECT_EQ(LoadBE32(p + 24), 1u);
    // The first block's data starts at 12 + 16 = 28, so the next block header comes n1 bytes
    // later, with no padding between.
    const uint8_t* second = p + 28 + n1;
    EXPECT_EQ(LoadBE32(second + 4), BlockChecksum(reinterpret_cast<const uint8_t*>(plain.data()) + 32000, 8000));
    EXPECT_EQ(LoadBE32(second + 12), 1u);
    // The second block must end exactly at the container's end.
    EXPECT_EQ(size_t(second + 16 + LoadBE32(second) - p), packed.size());
    int16_t m = 0;
    int32_t plainSize = 0;
    EXPECT_TRUE(CompressedBlobInfo(h, &m, &plainSize));
    EXPECT_EQ(m, method);
    EXPECT_EQ(plainSize, 40000);
    EXPECT_EQ(ExpandBlob(h), 40000);
    EXPECT_EQ(HandleBytes(h), plain);
    FreeHandle(h);
  }
}

TEST_F(CompressedBlobTest, RefusalsAndDamageLeaveTheBlobAsItWas) {
  Handle small = NewHandleOf(std::string(200, 'a'));
  EXPECT_EQ(CompressBlob(1, small), kBlobTooSmall);
  EXPECT_EQ(HandleBytes(small), std::string(200, 'a'));
  EXPECT_EQ(ExpandBlob(small), kBlobNotCompressed);
  FreeHandle(small);

  std::string plain;
  while (plain.size() < 3000) plain += "damage ";
  Handle h = NewHandleOf(plain);
  ASSERT_GT(CompressBlob(2, h), 0);
  EXPECT_EQ(CompressBlob(2, h), kBlobAlreadyCompressed);
  const std::string packed = HandleBytes(h);
  // Offset 40 lies in the packed data, which starts at 28. Offset 17 is in the plain checksum: the
  // packed bytes still match theirs, so the fault shows only after expanding. Offset 13 adds
  // 4194304 to the block length, far past the container's end, and 8 adds 0x40000000 to the plain
  // size.
  struct Case {
    const char* name;
    size_t at;
    int32_t expected;
  } cases[] = {{"stored byte", 40, kBlobStoredDamaged}, {"plain checksum", 17, kBlobExpandedDamaged},
               {"method", 7, kBlobUnknownMethod}, {"block length", 13, kBlobStoredDamaged},
               {"plain size", 8, kBlobStoredDamaged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = packed;
    damaged[c.at] = char(damaged[c.at] ^ 0x40);
    // The copy fits because flipping a bit keeps the size and a failed expansion leaves the handle
    // at its packed size. Starting again from packed keeps the damage of one case out of the next.
    std::memcpy(*h, damaged.data(), damaged.size());
    EXPECT_EQ(ExpandBlob(h), c.expected);
    EXPECT_EQ(HandleBytes(h), damaged);
  }
  FreeHandle(h);
}

}  // namespace
