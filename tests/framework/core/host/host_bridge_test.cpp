#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/host/vhost_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/values/typed_arrays.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/framework/core/io/res_file_fixture.h"

namespace {

TEST(HostWireCode, PositiveSetAndNegatedRest) {
  struct Case {
    int16_t code, sent;
  } cases[] = {{9, -9},     {56, -56},    {13, 13},     {47, 47},   {49, 49},   {50, -50},
               {500, 500},  {504, 504},   {505, -505},  {517, -517}, {518, 518}, {523, -523},
               {527, 527},  {528, -528},  {533, -533},  {536, 536}, {553, 553}, {-13, 13},
               {-441, 441}, {-312, -312}, {584, -584}};
  for (const Case& c : cases) EXPECT_EQ(HostWireCode(c.code), c.sent) << c.code;
}

TEST(EntryListBlock, RoomForEachItem) {
  FrameworkMemory memory;
  EntryParamBlock* block = NewEntryListBlock(3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->itemCount, 3);
  // Under the address sanitizer, writing the last byte of the last item
  // proves the room is there.
  EntryListItem(block, 2)[kEntryListItemSize - 1] = 0x5A;
  EXPECT_EQ(EntryListItem(block, 2) - EntryListItem(block, 0), 2 * kEntryListItemSize);
  DisposeEntryListBlock(block);
  EXPECT_EQ(NewEntryListBlock(0), nullptr);
}

class HostBridgeTest : public ResFileTest {
 protected:
  FakeHost host_;
};

TEST_F(HostBridgeTest, RefreshTakesFlagsVersionNamesAndTheOpenFile) {
  VResFile* file = OpenFile("host.rsr");
  ASSERT_TRUE(file->IsOpen());
  Text hello("hello");
  ASSERT_EQ(file->AddResource(FourCC("TEXT"), 128, &hello, "abc", 3), 128);
  int16_t number = file->GetFileNumber();

  host_.answers[56] = [&](EntryParamBlock* b) {
    b->handle = reinterpret_cast<void*>(uintptr_t((1u << 30) | (1u << 29)));
    b->long1 = int32_t((1u << 27) | (1u << 25));
    b->long2 = 1616;
    const uint8_t user[] = "\x05" "Alice";
    std::memcpy(b->text, user, 6);
    const uint8_t second[] = "\x04" "Host";
    std::memcpy(b->text2, second, 5);
    b->objectValue = number;
  };
  host_.answers[347] = [](EntryParamBlock* b) { b->first = -1, b->second = -1; };
  auto* bridge = new VHostBridge(&FakeHost::Entry);
  EXPECT_EQ(gHostBridge, bridge);
  EXPECT_EQ(host_.calls.front().sentCode, -56);
  EXPECT_EQ(bridge->FlagA(), 1);
  EXPECT_EQ(bridge->FlagB(), 1);
  EXPECT_TRUE(bridge->CompiledFlag());
  EXPECT_FALSE(bridge->FlagD());
  EXPECT_EQ(bridge->FlagE(), 1);
  EXPECT_EQ(bridge->HostVersion(), 1616);
  EXPECT_EQ(Ascii(*bridge->UserName()), "Alice");
  EXPECT_EQ(Ascii(*bridge->SecondHostName()), "Host");
  ASSERT_NE(gHostResFile, nullptr);
  EXPECT_TRUE(gHostResFile->HasResource(FourCC("TEXT"), 128));
  ASSERT_NE(bridge->GetHostResFile(), nullptr);
  ASSERT_NE(gOpenDialogs, nullptr);

  // Refreshing and deleting the bridge leave the host's file open.
  bridge->RefreshHostInfo();
  delete bridge;
  EXPECT_EQ(gHostResFile, nullptr);
  EXPECT_TRUE(file->HasResource(FourCC("TEXT"), 128));
  delete file;
}

TEST_F(HostBridgeTest, BlockTextsFillTheirWholeCapacity) {
  const std::string longText(300, 'x');
  Text text(longText.c_str());
  Str255 field;
  PutBlockText(field, &text, 81);
  EXPECT_EQ(field[0], 81);
  PutBlockText(field, &text, 255);
  EXPECT_EQ(field[0], 255);
  PutBlockText(field, nullptr, 80);
  EXPECT_EQ(field[0], 0);
}

TEST_F(HostBridgeTest, UnservedCodesGiveFailureValues) {
  VHostBridge bridge(&FakeHost::Entry);  // 56 and 347 are not served
  EXPECT_EQ(bridge.HostVersion(), 0);
  EXPECT_EQ(bridge.CreateHostResFile(), nullptr);
  VHostResFile* res = bridge.GetHostResFile();
  ASSERT_NE(res, nullptr);
  size_t before = host_.calls.size();
  // A file number of -1: every operation fails and nothing is sent.
  uint8_t held = 9;
  EXPECT_EQ(res->Get(FourCC("TEXT"), 1, &held), nullptr);
  EXPECT_EQ(res->Count(FourCC("TEXT")), 0);
  EXPECT_EQ(res->AddFromBytes(FourCC("TEXT"), -1, nullptr, "x", 1), -1);
  EXPECT_FALSE(res->Remove(FourCC("TEXT"), 1));
  EXPECT_EQ(res->Update(), 401);
  EXPECT_EQ(res->TypeList(), nullptr);
  EXPECT_EQ(res->FileKindCode(), -256);
  EXPECT_EQ(host_.calls.size(), before);
}

TEST_F(HostBridgeTest, AuxiliaryFileComesAndGoes) {
  VResFile* file = OpenFile("aux.rsr");
  int16_t number = file->GetFileNumber();
  host_.answers[334] = [&](EntryParamBlock* b) { b->long1 = b->flag ? number : 0; };
  VHostBridge bridge(&FakeHost::Entry);
  VResFile* aux = bridge.CreateHostResFile();
  ASSERT_NE(aux, nullptr);
  EXPECT_EQ(aux->GetFileNumber(), number);
  bridge.DeleteHostResFile();
  EXPECT_EQ(host_.calls.back().sentCode, -334);
  EXPECT_EQ(host_.calls.back().block.flag, 0);
  EXPECT_TRUE(file->IsOpen());
  delete file;
}

class HostResFileTest : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    saved_ = gHostEntry;
    gHostEntry = &FakeHost::Entry;
    host_.answers[347] = [](EntryParamBlock* b) { b->first = 7, b->second = 8; };
    resource_ = AllocHandle(4);
    host_.answers[312] = [this](EntryParamBlock* b) {
      b->handle = resource_;
      b->flag = 1;
    };
  }
  void TearDown() override {
    gHostEntry = saved_;
    gHostOneFileCall = nullptr;
    FreeHandle(resource_);
  }

  std::vector<int16_t> CodesFrom(size_t first) const {
    std::vector<int16_t> codes;
    for (size_t i = first; i < host_.calls.size(); ++i) codes.push_back(host_.calls[i].sentCode);
    return codes;
  }

  FakeHost host_;
  HostEntryProc saved_ = nullptr;
  Handle resource_ = nullptr;
};

TEST_F(HostResFileTest, HeldOnceAndReleasedOnce) {
  VHostResFile res;
  EXPECT_EQ(res.HostFileNumber(), 7);
  EXPECT_EQ(res.FileKindCode(), -255);
  uint8_t held = 0;
  EXPECT_EQ(res.Get(FourCC("PICT"), 3, &held), resource_);
  EXPECT_EQ(held, 1);
  const RecordedCall& get = host_.calls.back();
  EXPECT_EQ(get.block.first, 7);
  EXPECT_EQ(get.block.long1, int32_t(FourCC("PICT")));
  EXPECT_EQ(get.block.long2, 3);
  EXPECT_EQ(get.block.flag, 1);
  EXPECT_EQ(res.Get(FourCC("PICT"), 3, nullptr), resource_);
  EXPECT_EQ(host_.calls.back().block.flag, 0);  // no hold asked
  EXPECT_EQ(res.HeldCount(), 1);

  size_t mark = host_.calls.size();
  res.ReleaseHandle(resource_);
  EXPECT_EQ(CodesFrom(mark), (std::vector<int16_t>{-439, -314}));
  EXPECT_EQ(res.HeldCount(), 0);
  mark = host_.calls.size();
  res.ReleaseHandle(resource_);
  EXPECT_EQ(CodesFrom(mark), (std::vector<int16_t>{-314}));
}

TEST_F(HostResFileTest, ReleaseByTypeAndIdTurnsLoadingOffAroundTheLookup) {
  host_.answers[323] = [](EntryParamBlock* b) { b->flag = b->flag ? 0 : 1; };
  VHostResFile res;
  res.Get(FourCC("PICT"), 3, nullptr);
  size_t mark = host_.calls.size();
  res.Release(FourCC("PICT"), 3);
  EXPECT_EQ(CodesFrom(mark), (std::vector<int16_t>{-323, -312, -323, -439, -314}));
  EXPECT_EQ(host_.calls[mark + 1].block.flag, 0);  // got without loading
  EXPECT_EQ(host_.calls[mark + 2].block.flag, 1);  // the previous switch back
  EXPECT_EQ(host_.calls.back().block.long2, 3);

  // A switch the host refused is not "put back" to a state it never had.
  host_.answers[323] = [](EntryParamBlock* b) { b->error = 1; };
  res.Get(FourCC("PICT"), 3, nullptr);
  mark = host_.calls.size();
  res.Release(FourCC("PICT"), 3);
  EXPECT_EQ(CodesFrom(mark), (std::vector<int16_t>{-323, -312, -439, -314}));
}

TEST_F(HostResFileTest, AddGivesTheHostsIdAndFreesOnError) {
  host_.answers[310] = [](EntryParamBlock* b) {
    if (b->long2 == -1) b->long2 = 2001;
  };
  VHostResFile res;
  Text name("a name");
  EXPECT_EQ(res.AddFromBytes(FourCC("DATA"), -1, &name, "xyz", 3), 2001);
  const RecordedCall& add = host_.calls.back();
  EXPECT_EQ(add.block.flag, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(add.block.text + 1), add.block.text[0]), "a name");
  FreeHandle(static_cast<Handle>(add.block.handle));  // the host took it over

  host_.answers[310] = [](EntryParamBlock* b) { b->error = -34; };
  EXPECT_EQ(res.AddFromBytes(FourCC("DATA"), 5, nullptr, "xyz", 3), -1);  // the sanitizer sees the copy freed
}

TEST_F(HostResFileTest, ListingsGoThroughTheOneFileCall) {
  VHostResFile res;
  EXPECT_EQ(res.IdList(FourCC("PICT")), nullptr);  // no entry code to send
  gHostOneFileCall = [](int16_t code, EntryParamBlock* b) -> OSErr {
    if (code != kOneFileIdListing) return b->error = kHostCodeNotServed;
    Handle ids = AllocHandle(6);
    const int16_t values[] = {128, 129, -5};
    std::memcpy(*ids, values, 6);
    b->handle = ids;
    return b->error = 0;
  };
  VWordArray* ids = res.IdList(FourCC("PICT"));
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->GetCount(), 3);
  EXPECT_EQ(ids->GetWord(1), 128);
  EXPECT_EQ(ids->GetWord(3), -5);
  delete ids;
  // Counting is one-file: it goes to the hook, which does not serve it.
  size_t mark = host_.calls.size();
  EXPECT_EQ(res.Count(FourCC("PICT")), 0);
  EXPECT_EQ(host_.calls.size(), mark);
}

TEST_F(HostResFileTest, MakeCurrentAndRestorePairUp) {
  host_.answers[384] = [](EntryParamBlock* b) { b->first = int16_t(b->first == 7 ? 3 : 7); };
  VHostResFile res;
  res.MakeCurrent();
  size_t mark = host_.calls.size();
  res.Restore();
  ASSERT_EQ(CodesFrom(mark), (std::vector<int16_t>{-384}));
  EXPECT_EQ(host_.calls.back().block.first, 3);
  res.Restore();  // nothing left to restore
  EXPECT_EQ(host_.calls.size(), mark + 1);

  // A refused switch restores nothing, and the pairs stay in step.
  host_.answers[384] = [](EntryParamBlock* b) { b->error = 1; };
  res.MakeCurrent();
  mark = host_.calls.size();
  res.Restore();
  EXPECT_EQ(host_.calls.size(), mark);
}

TEST_F(HostResFileTest, UpdateSaysWhenTheHostDidNotWrite) {
  VHostResFile res;
  EXPECT_EQ(res.Update(), kHostCodeNotServed);
  host_.answers[348] = [](EntryParamBlock*) {};
  EXPECT_EQ(res.Update(), 0);
}

TEST_F(HostResFileTest, NestedCallsKeepTheirOwnBlocks) {
  // The host runs a wrapper of its own while serving a call, as a modal loop
  // would: the outer call still gets its answer.
  VHostResFile res;
  host_.answers[317] = [&res](EntryParamBlock* b) {
    res.Get(FourCC("PICT"), 9, nullptr);
    b->long3 = 42;
  };
  EXPECT_EQ(res.Count(FourCC("PICT")), 42);
}

}  // namespace
