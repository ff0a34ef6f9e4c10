#include "platform/rsrc/string_lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/errors.h"
#include "platform/fs/volumes.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

// The same lists built into this test program by the build (qz_resources).
extern "C" const unsigned char* qz_module_resources(uint32_t* byteCount);

namespace {
std::string ProgramFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string p(path, n > 0 ? size_t(n) : 0);
  return p.substr(0, p.find_last_of('/'));
}

std::string ListString(int16_t id, int16_t index) {
  Str255 buffer;
  buffer[0] = 77;  // whatever was there before
  GetListString(buffer, id, index);
  return std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]);
}
}  // namespace

class ListTest : public RsrcTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      uint32_t size = 0;
      const unsigned char* image = qz_module_resources(&size);
      ASSERT_GT(OpenResourceImage(image, size, "embedded lists"), 0);
    } else {
      ASSERT_EQ(SetDriveRoot('R', ProgramFolder()), 0);
      ASSERT_GT(OpenResourceFile(PText("R:\\lists.rsr")), 0) << LastResourceError();
    }
    Write("top.rsr", {{"DATA", 1, "x"}});
    Open("top.rsr");  // the lists are found below the current file
  }
};

TEST_P(ListTest, CompiledListsAreFoundThroughTheChain) {
  struct Case {
    int16_t id, index;
    const char* expected;
    OSErr error;
  } cases[] = {
      {2176, 1, "QZ Server", 0},  {2176, 2, "QZServer.HLP", 0}, {2176, 3, "", 0},
      {2176, 4, "Caf\x8E", 0},    {2176, 5, "", 0},             {2176, 0, "", 0},
      {2176, -1, "", 0},          {80, 1, "only", 0},           {80, 2, "", 0},
      {81, 1, "one", 0},          {81, 2, "", qzerr::kMapRead}, {999, 1, "", qzerr::kResourceNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListString(c.id, c.index), c.expected) << c.id << "," << c.index;
    EXPECT_EQ(LastResourceError(), c.error) << c.id << "," << c.index;
  }
}

TEST_P(ListTest, NamesAndAttributesComeFromTheSource) {
  Handle h = FetchNamedResource(FourCC("STR#"), PText("Titles"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetResourceAttributes(h), kResPurgeable);
  SetResourceAutoLoad(0);
  EXPECT_EQ(ListString(80, 1), "only");  // the list is read whatever the setting
}

INSTANTIATE_TEST_SUITE_P(FileAndEmbedded, ListTest, ::testing::Bool());
