// Resource-file entry codes through the call-back, on manager files in a
// sandbox: the file at +0 alone or the chain below it, names and ids, the
// load flag, and files opened by path with and without their companion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/host/entry_param_block.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "tests/foundation/resources/res_fixture.h"

namespace {

constexpr ResType kType = FourCC("PLUG");

class ResourceFileEntriesTest : public ResFileTest {
 protected:
  EntryParamBlock Call(int16_t code, int16_t file, ResType type = 0, int16_t id = 0, Handle h = nullptr,
                       uint8_t flag = 0, const char* name = "") {
    EntryParamBlock b;
    ClearEntryBlock(&b);
    b.first = file;
    b.long1 = int32_t(type);
    b.long2 = id;
    b.handle = h;
    b.flag = flag;
    b.text[0] = uint8_t(std::strlen(name));
    std::memcpy(b.text + 1, name, b.text[0]);
    HostEntryDispatch(int16_t(-code), &b);
    return b;
  }
};

TEST_F(ResourceFileEntriesTest, ResourcesAreAddedFoundNamedAndRemovedInTheNamedFile) {
  const int16_t lower = Create("lower.QZB");
  const int16_t upper = Create("upper.QZB");
  // 310 with +8 set and no name: a new unused id comes back, no name is made.
  EntryParamBlock b = Call(EX_RES_CREATE, upper, kType, 0, NewData("first"), 1);
  ASSERT_EQ(b.error, 0);
  const auto id = int16_t(b.long2);
  EXPECT_EQ(Call(EX_RES_CREATE, lower, kType, 7, NewData("below"), 0, "seven").error, 0);
  // 312 searches from +0 down; 313 finds resources of +0 only.
  b = Call(EX_RES_GET, upper, kType, 7);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(Data(static_cast<Handle>(b.handle)), "below");
  EXPECT_EQ(Call(EX_RES_GET_INDEXED, upper, kType, 2).handle, nullptr);
  EXPECT_EQ(Call(EX_RES_COUNT, upper, kType).long3, 1);
  // 318 by name gives the id; 311 with id 0 and an unknown name removes nothing.
  b = Call(EX_RES_INFO_GET, lower, kType, 0, nullptr, 0, "seven");
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.long2, 7);
  EXPECT_EQ(b.long3, 5);
  EXPECT_EQ(Call(EX_RES_DELETE, lower, kType, 0, nullptr, 0, "nobody").error, -5);
  EXPECT_EQ(Call(EX_RES_COUNT, lower, kType).long3, 1);
  EXPECT_EQ(Call(EX_RES_DELETE, lower, kType, 0, nullptr, 0, "seven").error, 0);
  EXPECT_EQ(Call(EX_RES_COUNT, lower, kType).long3, 0);
  // 417: the map entry's last four bytes by type and id; -5 for none.
  b = Call(EX_RES_ENTRY_LONG, upper);
  b.objectValue = intptr_t(kType);
  b.shortValue = id;
  HostEntryDispatch(-EX_RES_ENTRY_LONG, &b);
  EXPECT_EQ(b.error, 0);
  b.shortValue = 999;
  HostEntryDispatch(-EX_RES_ENTRY_LONG, &b);
  EXPECT_EQ(b.error, -5);
  EXPECT_EQ(b.long1, 0);
  // 321 out of range: '????' and no error.
  b = Call(EX_RES_TYPE_AT, upper);
  b.long3 = 9;
  HostEntryDispatch(-EX_RES_TYPE_AT, &b);
  EXPECT_EQ(uint32_t(b.long1), FourCC("????"));
  EXPECT_EQ(b.error, 0);
  // 323 answers the previous flag, so a second call puts it back.
  b = Call(EX_RES_LOAD_FLAG, upper, 0, 0, nullptr, 0);
  const uint8_t previous = b.flag;
  b = Call(EX_RES_LOAD_FLAG, upper, 0, 0, nullptr, previous);
  EXPECT_EQ(b.flag, 0);
  EXPECT_EQ(RFLoadSwitch, previous);
  EXPECT_NE(id, 0);
}

TEST_F(ResourceFileEntriesTest, OpeningByPathWithPRezOpensTheManagersFileAlone) {
  RFCloseFile(Create("plugin.QZB"), true);
  std::string path = "C:\\plugin.QZB";
  EntryParamBlock b;
  ClearEntryBlock(&b);
  b.handle = path.data();
  b.long1 = int32_t(FourCC("PRez"));
  HostEntryDispatch(-EX_RESFILE_OPEN_PATH, &b);
  EXPECT_EQ(b.error, 0);
  EXPECT_GT(b.first, 0);
  EXPECT_EQ(b.second, -1);
  // Without the companion toolbox file, the other type fails and closes again.
  ClearEntryBlock(&b);
  b.handle = path.data();
  b.long1 = int32_t(FourCC("TEXT"));
  HostEntryDispatch(-EX_RESFILE_OPEN_PATH, &b);
  EXPECT_NE(b.error, 0);
  EXPECT_EQ(b.first, -1);
  EXPECT_EQ(b.second, -1);
}

}  // namespace

// A file number the manager does not have open is refused with -4 and no
// file changes: the default file is not worked on in its place.
TEST_F(ResourceFileEntriesTest, AFileNotOpenIsRefusedAndTheDefaultFileIsLeftAlone) {
  const int16_t file = Create("only.QZB");
  RFSetDefaultFile(file);
  const int16_t unknown = int16_t(file + 40);
  Handle data = NewData("stray");
  EXPECT_EQ(Call(EX_RES_CREATE, unknown, kType, 9, data).error, -4);
  FreeHandle(data);
  EXPECT_EQ(Call(EX_RES_COUNT, file, kType).long3, 0);  // nothing went into the default file
  EXPECT_EQ(Call(EX_RES_CREATE, file, kType, 9, NewData("kept")).error, 0);
  for (int16_t code : {EX_RES_DELETE, EX_RES_GET, EX_RES_GET_INDEXED, EX_RES_COUNT, EX_RES_INFO_GET,
           EX_RES_IDS_OF_TYPE, EX_RES_ID_BY_TYPE}) {
    EntryParamBlock b = Call(code, unknown, kType, 9);
    EXPECT_EQ(b.error, -4) << code;
    EXPECT_EQ(b.handle, nullptr) << code;
  }
  EXPECT_EQ(Call(EX_RES_COUNT, file, kType).long3, 1);  // 311 removed nothing
  // By handle the file does not matter; the load switch needs none.
  EntryParamBlock got = Call(EX_RES_GET, file, kType, 9);
  ASSERT_NE(got.handle, nullptr);
  EXPECT_EQ(Call(EX_RES_MARK_CHANGED, unknown, 0, 0, static_cast<Handle>(got.handle)).error, 0);
  EXPECT_EQ(Call(EX_RES_LOAD_FLAG, unknown, 0, 0, nullptr, RFLoadSwitch).error, 0);
}
