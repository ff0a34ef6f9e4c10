/*
 * Checks that a structure file is classed by the resource types in it: 0 without VART, 1 with VART
 * but not both kinds of code, 2 with VART, CCQZ and MX86 together. Each case is classified twice,
 * by number while the file is open and by FileSpec after it is closed, and the current file must
 * be the same afterwards.
 */
#include "foundation/resources/structure_kind.h"

#include <gtest/gtest.h>

#include "tests/foundation/resources/res_fixture.h"

namespace {

struct KindCase {
  const char* name;
  bool vart, ccqz, mx86;
  int16_t kind;
};

const KindCase kCases[] = {
    {"Empty", false, false, false, 0},     {"CodeWithoutVariables", false, true, true, 0},
    {"Interpreted", true, false, false, 1}, {"InterpretedWithStrayCode", true, false, true, 1},
    {"CompiledMarkWithoutCode", true, true, false, 0}, {"Compiled", true, true, true, 2},
};

class StructureKindTest : public ResFileTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(StructureKindTest, ClassifiesByResourcesAndRestoresTheCurrentFile) {
  const KindCase& c = GetParam();
  const int16_t other = Create("other.QZB");
  // Resources in another open file must not count.
  ASSERT_EQ(0, RFAddResource(NewData("x"), FourCC("VART"), 0));
  // This file holds all three types, so a search that ran on into it would give kind 2 in every
  // case.
  ASSERT_EQ(0, RFAddResource(NewData("x"), FourCC("CCQZ"), 1));
  ASSERT_EQ(0, RFAddResource(NewData("x"), FourCC("MX86"), 1));
  const int16_t ref = Create("base.QZB");
  if (c.vart) {
    ASSERT_EQ(0, RFAddResource(NewData("v"), FourCC("VART"), 0));
  }
  if (c.ccqz) {
    ASSERT_EQ(0, RFAddResource(NewData("c"), FourCC("CCQZ"), 128));
  }
  if (c.mx86) {
    ASSERT_EQ(0, RFAddResource(NewData("m"), FourCC("MX86"), 300));
  }
  // The explicit length keeps the zero bytes; low byte first they make the 7 expected as value
  // below.
  ASSERT_EQ(0, RFAddResource(NewData(std::string("\x07\x00\x00\x00", 4)), FourCC("QZQZ"), 4));
  RFUseFile(other);
  EXPECT_EQ(StructureKind(ref), c.kind);
  EXPECT_EQ(RFCurrentFile(), other);

  RFCloseFile(ref, true);
  ASSERT_EQ(RFError, 0);
  const FileSpec spec = Spec("base.QZB");
  int32_t value = -1;
  EXPECT_EQ(FileStructureKind(&spec, &value), c.kind);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(RFCurrentFile(), other);
}

INSTANTIATE_TEST_SUITE_P(Files, StructureKindTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResFileTest, MissingFileIsKindZeroWithValueZero) {
  FileSpec spec = Spec("absent.QZB");
  // Starting from -1 shows that the call writes the 0 itself.
  int32_t value = -1;
  EXPECT_EQ(FileStructureKind(&spec, &value), 0);
  EXPECT_EQ(value, 0);
}

}  // namespace
