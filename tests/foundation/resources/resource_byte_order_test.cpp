/*
 * Checks that resource data is turned between file and machine byte order in place, and that the
 * way back restores it. The fixture opens the program's resources and loads the swap templates
 * before a test body runs. Layouts, token streams and the application's own types are encoded in
 * both orders from one list of fields and compared with the swapped bytes. The last test feeds
 * arbitrary bytes and asks just for an exact round trip.
 */
#include "foundation/resources/resource_byte_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/resources/swap_templates.h"
#include "foundation/resources/token_stream_swap.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/sandbox.h"
#include "tests/framework/core/io/byte_fields.h"

namespace {
ResType Type(const char* code) { return LoadBE32(code); }

int16_t ToMachine(const char* type, std::string* data) {
  return SwapResourceToMachine(Type(type), data->data(), int32_t(data->size()));
}
int16_t ToFile(const char* type, std::string* data) {
  return SwapResourceToFile(Type(type), data->data(), int32_t(data->size()));
}
// The list ends with a zero type. A caller must rule out -1 before using the result as an index.
int16_t IndexOf(ResType type) {
  for (int16_t i = 0; ApplicationSwapTypes[i]; ++i)
    if (ApplicationSwapTypes[i] == type) return i;
  return -1;
}

const char* const kDatabaseTypes[] = {
    "QZQZ", "RegS", "LIBA", "xfon", "fnum", "wvar", "PICT", "BAQZ", "MEN4", "PRQZ", "TPQZ",
    "LiHe", "QZHE", "MEHE", "FOQZ", "CCQZ", "ccqz", "FON#", "PIC#", "clut", "Stlx", "Styl",
    "plpr", "PIWZ", "PAQZ", "NAM#", "SYNT", "QTab", "Fitt", "fxyz", "lxyz", "mxyz", "STR "};
}  // namespace

class ResourceByteOrder : public SandboxTest {
 protected:
  ResourceByteOrder() {
    OpenProgramResources();
    FileSpec folder{};
    EXPECT_EQ(0, LoadSwapTemplates(&folder));
  }
  ~ResourceByteOrder() override {
    while (CurrentResourceFile() != -1) CloseResourceFile(CurrentResourceFile());
  }
};

TEST_F(ResourceByteOrder, DatabaseLayoutsGiveExactBytes) {
  // A field {size, value} is encoded in the order asked for, while Raw bytes are the same in both.
  // Counts inside the data steer the layout. In 'FON#' the name "ab" takes 3 bytes with its length
  // byte, so a zero pads it to an even size; "c" takes 2 and needs none.
  struct Case {
    const char* type;
    std::vector<Field> fields;
  } cases[] = {
      {"QZQZ", {{4, 1}, {4, 0x01020304}, Raw("ab")}},
      {"xfon", {{2, 1}, {2, 0x0102}, Raw("a")}},
      {"fnum", {{4, 9}, Raw("rest")}},
      {"clut", {{4, 7}, {2, 1}, {2, 1}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7},
                {2, 8}}},
      {"NAM#", {{4, 1}, {4, FourCC("TEXT")}, {4, 2}, {2, 128}, Raw(std::string(32, 'a')),
                {2, 0xFF80}, Raw(std::string(32, 'b'))}},
      {"FON#", {{2, 2}, {2, 3}, Bytes("\x02" "ab" "\0"), {2, 4}, Raw("\x01" "c")}},
      {"PIC#", {{2, 1}, Raw(std::string(32, 'p')), {2, 0x0102}}},
      {"plpr", {{4, 1}, {2, 2}, {2, 3}, {4, 4}, {4, 5}}},
      {"QZHE", {{4, FourCC("QZ0H")}, {4, 1}, {4, 2}, {2, 1}, {4, 3}, {2, 1}, {2, 2}, {2, 3},
                {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {4, 4}}},
      {"fxyz", {Raw(std::string(48, 'f'))}},  // template 33 is not described yet
      {"mxyz", {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      {"FOQZ", {Raw("\x07\x07"), {2, 1}, Bytes("\x00\x00")}},  // one empty list
  };
  for (const Case& c : cases) {
    const std::string file = Encode(c.fields, true), machine = Encode(c.fields, false);
    std::string data = file;
    EXPECT_EQ(ToMachine(c.type, &data), 1) << c.type;
    EXPECT_EQ(data, machine) << c.type;
    EXPECT_EQ(SwapOverflow, 0) << c.type;
    EXPECT_EQ(ToFile(c.type, &data), 1) << c.type;
    EXPECT_EQ(data, file) << c.type;
  }
}

// The result tells whether the type is known, not whether bytes moved: 'STR ' gives 1 and 'zzzz'
// gives 0, and both keep their data.
TEST_F(ResourceByteOrder, KnownTypesLeftAsStoredAndUnknownTypes) {
  const std::string stored("\x00\x01\x00\x02\x00\x03", 6);
  struct Case {
    const char* type;
    int16_t known;
  } cases[] = {{"STR ", 1}, {"Fi00", 1}, {"Fx00", 0}, {"PRQZ", 1}, {"zzzz", 0},
               {"fabc", 0}, {"lmno", 0}};
  for (const Case& c : cases) {
    std::string data = stored;
    EXPECT_EQ(ToMachine(c.type, &data), c.known) << c.type;
    EXPECT_EQ(data, stored) << c.type;
  }
  // A chunk stream stored as a form resource stays as it is, in either order.
  for (std::string form : {std::string("FORM\0\0\0\4abcd", 12), std::string("MROF\4\0\0\0abcd", 12)}) {
    std::string data = form;
    EXPECT_EQ(ToMachine("FOQZ", &data), 1);
    EXPECT_EQ(data, form);
    EXPECT_EQ(ToFile("FOQZ", &data), 1);
    EXPECT_EQ(data, form);
  }
}

TEST_F(ResourceByteOrder, CountsBeyondTheDataStopTheLayout) {
  // 'NAM#' promises two types with 1000 names each.
  std::string data = Encode({{4, 2}, {4, FourCC("TEXT")}, {4, 1000}, {2, 5}}, true);
  // The vector holds exactly the data, so a memory checker can notice an access past it. The 14
  // bytes are the two counts, the type and one id, without the 32-byte name that belongs to it.
  std::vector<char> exact(data.begin(), data.end());
  EXPECT_EQ(SwapResourceToMachine(Type("NAM#"), exact.data(), int32_t(exact.size())), 1);
  EXPECT_EQ(SwapOverflow, 1);
  // The fields that fit are still turned, the id 5 among them, and the call still returns 1;
  // SwapOverflow is what reports the cut.
  EXPECT_EQ(std::string(exact.begin(), exact.end()),
            Encode({{4, 2}, {4, FourCC("TEXT")}, {4, 1000}, {2, 5}}, false));
}

TEST_F(ResourceByteOrder, TokenStreams) {
  const std::vector<Field> tokens = {
      Bytes("\x00\x00\x00\x00"),                  // kind 0
      Bytes("\x01\x00"), {2, 0x0102},              // kind 1: a 16-bit value
      Bytes("\x02\x00\x09\x00"), {4, 0x01020304},  // a long constant
      Bytes("\x03\x00"), {2, 1}, {2, 2}, {2, 1}, {2, 0x0A0B},  // a field with a path of 1
      Bytes("\x09\x00\x03" "abc"),                 // a name
      Bytes("\x05\x00")};                          // another kind: 2 bytes
  const std::string file = Encode(tokens, true);
  std::string data = file;
  // The first argument is 1 for machine order and 0 for file order, and 0 is returned on success.
  // The path count in a field token is turned too, so the way back meets it in machine order.
  EXPECT_EQ(SwapTokenStream(1, int32_t(data.size()), data.data()), 0);
  EXPECT_EQ(data, Encode(tokens, false));
  EXPECT_EQ(SwapTokenStream(0, int32_t(data.size()), data.data()), 0);
  EXPECT_EQ(data, file);

  // Kind 0x0A is not accepted: the token before it stays turned, while its own bytes and the value
  // behind it stay as stored.
  std::string bad = Encode({Bytes("\x01\x00"), {2, 7}, Bytes("\x0A\x00"), {2, 9}}, true);
  EXPECT_EQ(SwapTokenStream(1, int32_t(bad.size()), bad.data()), 1);
  EXPECT_EQ(SwapOverflow, 1);
  EXPECT_EQ(bad, Encode({Bytes("\x01\x00"), {2, 7}}, false) +
                     Encode({Bytes("\x0A\x00"), {2, 9}}, true));
}

TEST_F(ResourceByteOrder, ApplicationCallBackConvertsListedTypes) {
  struct Case {
    const char* type;
    std::vector<Field> fields;
  } cases[] = {
      {"INT4", {{2, 1}, {2, 2}}},
      {"TOOL", {{2, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}}},
      {"QBNX", {{2, 1}, {4, 2}, {2, 3}, {2, 4}}},
      {"ExtW", {Raw("ab"), {4, 1}, Raw(std::string(36, 'x'))}},
      {"XKEY", {{2, 1}, {4, 0x01020304}, Raw("zz")}},
  };
  for (const Case& c : cases) {
    int16_t index = IndexOf(Type(c.type));
    ASSERT_GE(index, 0) << c.type;
    const std::string file = Encode(c.fields, true);
    std::string data = file;
    EXPECT_EQ(SwapApplicationResource(1, index, data.data(), int32_t(data.size())), 1);
    EXPECT_EQ(data, Encode(c.fields, false)) << c.type;
    SwapApplicationResource(0, index, data.data(), int32_t(data.size()));
    EXPECT_EQ(data, file) << c.type;
  }
}

// Whatever the bytes, to machine order and back gives them again, within the data.
TEST_F(ResourceByteOrder, EveryTypeRoundTripsOverArbitraryBytes) {
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(11);
  auto check = [&](const std::string& name, auto there, auto back) {
    // Method code is a token stream: how far a token reaches depends on bytes
    // the swap itself turns, so arbitrary bytes cannot come back; its own
    // tests use well-formed streams.
    if (name == "CCQZ" || name == "ccqz") return;
    for (int size : {1, 5, 10, 48, 97, 400, 1200}) {
      std::vector<char> data(static_cast<size_t>(size));
      // At least two bytes in three, on average, are 0 to 3, so that small counts, which a layout
      // can follow within the data, turn up often.
      for (char& c : data) c = char(random() % 3 == 0 ? random() : random() % 4);
      // Gives 'FOQZ' two equal leading bytes, as in its hand-written layout above; a size of 1 has
      // no second byte to set.
      if (name == "FOQZ" && size > 1) data[1] = data[0];
      const std::vector<char> stored = data;
      // The results are ignored, since short sizes and large counts may cut a layout off; what
      // matters is that both directions turn the same bytes.
      there(data.data(), size);
      back(data.data(), size);
      EXPECT_EQ(data, stored) << name << " " << size;
    }
  };
  for (const char* type : kDatabaseTypes)
    check(type, [&](Ptr d, int32_t n) { SwapResourceToMachine(Type(type), d, n); },
          [&](Ptr d, int32_t n) { SwapResourceToFile(Type(type), d, n); });
  for (int16_t i = 0; ApplicationSwapTypes[i]; ++i) {
    // The fifth byte stays zero and ends the string. StoreBE32 undoes what Type does, so the names
    // skipped in check are recognised here too.
    char name[5] = {};
    StoreBE32(name, ApplicationSwapTypes[i]);
    check(name, [&](Ptr d, int32_t n) { SwapApplicationResource(1, i, d, n); },
          [&](Ptr d, int32_t n) { SwapApplicationResource(0, i, d, n); });
  }
}
