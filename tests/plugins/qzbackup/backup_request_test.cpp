// Requests to the backup process on the call-back double: blocks as they
// are sent, delivery through the host and through the package data's slot,
// and replies unpacked by kind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "foundation/memory/tagged_value.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/mirror_link.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_run.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzbackup {
namespace {

Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// A reply as it crosses the network: the machine-order image converted
// the way the backup process converts it before sending.
std::vector<uint8_t> Wire(int16_t kind, std::vector<uint8_t> machine) {
  ConvertReply(kind, machine.data(), int32_t(machine.size()));
  return machine;
}

class BackupRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeepBackupHost(ScriptedHost::Entry(), -1);
    host_.Answer(EX_HOST_INFO, [this](EntryParamBlock* b) {
      b->long1 = client_ ? ScriptedHost::FlagsWord({kClientHostBit}) : ScriptedHost::FlagsWord({kServerHostBit});
    });
    // The server's answer to a client's request: the block as it arrived,
    // and the reply scripted for it (already in its wire form).
    host_.Answer(kEntrySendRequest, [this](EntryParamBlock* b) {
      Handle block = static_cast<Handle>(b->handle);
      sent_.assign(reinterpret_cast<uint8_t*>(*block), reinterpret_cast<uint8_t*>(*block) + HandleByteSize(block));
      b->error = error_;
      b->long1 = reply_.empty() ? 0 : reinterpret_cast<intptr_t>(HandleOf(reply_));
    });
    pack_ = BackupPackData{};
    pack_.running = 1;
    pack_.clientHost = 1;
  }
  void TearDown() override { KeepBackupHost(nullptr, -1); }

  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  bool client_ = true;
  int16_t error_ = 0;
  std::vector<uint8_t> sent_;
  std::vector<uint8_t> reply_;
  BackupPackData pack_{};
};

TEST_F(BackupRequestTest, KindZeroAndAStoppedBackupSendNothing) {
  EXPECT_EQ(BackupRequest(0, 0, nullptr, &pack_), kRequestKindMissing);
  EXPECT_FALSE(host_.Saw(kEntrySendRequest));
  EXPECT_EQ(pack_.running, 0);
  // Not running: 0 at once.
  EXPECT_EQ(BackupRequest(12, 0, nullptr, &pack_), 0);
  EXPECT_FALSE(host_.Saw(kEntrySendRequest));
}

TEST_F(BackupRequestTest, BlocksGoBigEndianWithTheirDataByKind) {
  Str255 text{};
  SetPString(text, "C:\\db\\P.QBP");
  ASSERT_EQ(BackupRequest(5, reinterpret_cast<intptr_t>(text), nullptr, &pack_), 0);
  ASSERT_EQ(sent_.size(), 264u);
  EXPECT_EQ(LoadBE16(sent_.data()), 5);
  EXPECT_EQ(sent_[6], text[0]);
  EXPECT_EQ(std::memcmp(sent_.data() + 7, text + 1, text[0]), 0);

  int16_t p[8] = {1, 2, 3, 4, 5, 600, 7, 8};
  void* params[8];
  for (int i = 0; i < 8; ++i) params[i] = &p[i];
  ASSERT_EQ(BackupRequest(10, reinterpret_cast<intptr_t>(params), nullptr, &pack_), 0);
  ASSERT_EQ(sent_.size(), 22u);
  EXPECT_EQ(int32_t(LoadBE32(sent_.data() + 2)), 600);
  // Parameters 1 to 5 and 7, 8 at 6 to 21 in the machine's order, the
  // whole 32-bit units among 6 to 19 turned (18 and 19 are not one).
  EXPECT_EQ(LoadBE32(sent_.data() + 6), (uint32_t(2) << 16) | 1);
  EXPECT_EQ(LoadBE32(sent_.data() + 14), 5u);
  EXPECT_EQ(LoadLE16(sent_.data() + 18), 7);

  int16_t first = 3;
  void* one[1] = {&first};
  ASSERT_EQ(BackupRequest(24, reinterpret_cast<intptr_t>(one), nullptr, &pack_), 0);
  EXPECT_EQ(sent_.size(), 8u);
  EXPECT_EQ(LoadBE32(sent_.data() + 2), 2u);
}

TEST_F(BackupRequestTest, RepliesAreUnpackedByKind) {
  // 114: the byte at 4 says whether the mirror connected.
  int16_t status = -1;
  reply_ = {0, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_EQ(BackupRequest(114, 2, &status, &pack_), 0);
  EXPECT_EQ(status, 0);
  reply_[4] = 0;
  ASSERT_EQ(BackupRequest(114, 2, &status, &pack_), 0);
  EXPECT_EQ(status, kMirrorNotConnected);
  // 12: a 32-bit result.
  int32_t result = 0;
  reply_ = {0, 0, 0x30, 0x39, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(BackupRequest(12, 0, &result, &pack_), 0);
  EXPECT_EQ(result, 12345);
  // 22: the result and the two bars' percentages into the package data.
  reply_ = {0, 0, 0, 1, 0, 0, 0, 40, 0, 60};
  ASSERT_EQ(BackupRequest(22, 0, &result, &pack_), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(pack_.barPercent1, 40);
  EXPECT_EQ(pack_.barPercent2, 60);
  // 8: option bits into parameters 1 to 5, 7 and 8; the value at 0 into 6.
  int16_t p[8] = {};
  void* params[8];
  for (int i = 0; i < 8; ++i) params[i] = &p[i];
  reply_ = Wire(8, {9, 0, 0, 0, 0, 0, 0, 0, 0x65, 0});
  ASSERT_EQ(BackupRequest(8, reinterpret_cast<intptr_t>(params), nullptr, &pack_), 0);
  EXPECT_EQ(std::vector<int16_t>(p, p + 8), (std::vector<int16_t>{1, 0, 1, 0, 0, 9, 1, 1}));
}

TEST_F(BackupRequestTest, ProgressRepliesInTheirTwoSizes) {
  BackupRun* run = NewBackupRun();
  // 58 bytes: six 64-bit values.
  std::vector<uint8_t> long_(58, 0);
  StoreLE32(long_.data(), 512);
  StoreLE16(long_.data() + 4, 3);
  for (int i = 0; i < 6; ++i) StoreLE64(long_.data() + 6 + 8 * i, (uint64_t(i + 1) << 32) | uint64_t(100 + i));
  StoreLE32(long_.data() + 54, 777);
  reply_ = Wire(109, long_);
  EXPECT_EQ(LoadBE32(reply_.data()), 512u);
  ASSERT_EQ(BackupRequest(109, reinterpret_cast<intptr_t>(run), nullptr, &pack_), 0);
  EXPECT_EQ(run->progress, 512);
  EXPECT_EQ(run->segmentNumber, 3);
  EXPECT_EQ(run->spaceLeft, (int64_t(1) << 32) | 100);
  EXPECT_EQ(run->readPosition, (int64_t(6) << 32) | 105);
  EXPECT_EQ(run->bytesWritten, 777);
  // 34 bytes: the same six as 32-bit values, high halves zero.
  std::vector<uint8_t> short_(34, 0);
  StoreLE32(short_.data(), 1024);
  for (int i = 0; i < 6; ++i) StoreLE32(short_.data() + 6 + 4 * i, uint32_t((200 + i) | 0x70000));
  StoreLE32(short_.data() + 30, 55);
  reply_ = Wire(109, short_);
  ASSERT_EQ(BackupRequest(109, reinterpret_cast<intptr_t>(run), nullptr, &pack_), 0);
  EXPECT_EQ(run->spaceLeft, 0x70000 + 200);
  EXPECT_EQ(run->bytesLeft, 0x70000 + 202);
  EXPECT_EQ(run->readPosition, 0x70000 + 205);
  EXPECT_EQ(run->bytesWritten, 55);
  DisposeBackupRun(run);
}

TEST_F(BackupRequestTest, ADeliveryErrorIsAnsweredAndStopsLaterRequests) {
  error_ = -4;  // counts as done
  EXPECT_EQ(BackupRequest(12, 0, nullptr, &pack_), 0);
  EXPECT_EQ(pack_.running, 1);
  error_ = -108;
  EXPECT_EQ(BackupRequest(12, 0, nullptr, &pack_), -108);
  EXPECT_EQ(pack_.running, 0);
}

TEST_F(BackupRequestTest, InsideTheServerTheRequestWaitsInTheSlot) {
  client_ = false;
  pack_.clientHost = 0;
  int yields = 0;
  std::vector<uint8_t> taken;
  // The backup process runs while the caller yields: on the third yield it
  // takes the request and leaves its reply.
  host_.Answer(EX_PROCESS_YIELD, [&](EntryParamBlock*) {
    if (++yields < 3 || pack_.requestSlot == nullptr) return;
    Handle r = pack_.requestSlot;
    taken.assign(reinterpret_cast<uint8_t*>(*r), reinterpret_cast<uint8_t*>(*r) + HandleByteSize(r));
    FreeHandle(r);
    pack_.requestSlot = nullptr;
    pack_.replySlot = HandleOf({0, 0, 0, 0x2A, 0, 0, 0, 0, 0, 0});
  });
  int32_t result = 0;
  ASSERT_EQ(BackupRequest(32, 0, &result, &pack_), 0);
  EXPECT_EQ(yields, 3);
  EXPECT_FALSE(host_.Saw(kEntrySendRequest));
  ASSERT_EQ(taken.size(), 8u);
  EXPECT_EQ(LoadBE16(taken.data()), 32);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(pack_.replySlot, nullptr);
}

// A host that gives no turns would keep the request waiting for ever (the
// backup process never runs): the wait ends with the host's refusal, the
// request goes, and later requests are not sent.
TEST_F(BackupRequestTest, AHostThatRefusesTurnsEndsTheWaitWithItsRefusal) {
  client_ = false;
  pack_.clientHost = 0;
  host_.Answer(EX_PROCESS_YIELD, [](EntryParamBlock* b) { b->error = -50; });
  int32_t result = 0;
  EXPECT_EQ(BackupRequest(32, 0, &result, &pack_), -50);
  EXPECT_EQ(pack_.requestSlot, nullptr);
  EXPECT_EQ(pack_.running, 0);
  EXPECT_EQ(BackupRequest(32, 0, &result, &pack_), 0);  // not sent
}

TEST_F(BackupRequestTest, TextListsFillAFixedTextArrayOnly) {
  // Two names of 32-byte items after the count at 6.
  std::vector<uint8_t> machine(8 + 2 * 32, 0);
  StoreLE16(machine.data() + 6, 2);
  const char* names[] = {"alpha", "a name that is longer than thirty-one characters"};
  for (int i = 0; i < 2; ++i) {
    const size_t n = std::min<size_t>(std::strlen(names[i]), 31);
    machine[8 + 32 * i] = uint8_t(n);
    std::memcpy(machine.data() + 9 + 32 * i, names[i], n);
  }
  // An array of another kind is left as it is.
  TaggedValue longints{};
  longints.tag = kTagLongintArray;
  void* params[1] = {&longints};
  reply_ = Wire(9, machine);
  ASSERT_EQ(BackupRequest(9, reinterpret_cast<intptr_t>(params), nullptr, &pack_), 0);
  EXPECT_EQ(ValueArrayCount(&longints), 0);
  EXPECT_EQ(ValueArrayElements(&longints), nullptr);
  // A fixed text array without storage gets storage for 31 characters.
  TaggedValue texts{};
  texts.tag = kTagFixedStringArray;
  SetValueArrayCurrent(&texts, 5);
  params[0] = &texts;
  ASSERT_EQ(BackupRequest(9, reinterpret_cast<intptr_t>(params), nullptr, &pack_), 0);
  EXPECT_EQ(ValueArrayCount(&texts), 2);
  EXPECT_EQ(ValueArrayCurrent(&texts), 0);
  Handle h = ValueArrayElements(&texts);
  ASSERT_NE(h, nullptr);
  const uint8_t* e = reinterpret_cast<const uint8_t*>(*h);
  ASSERT_EQ(HandleByteSize(h), 2 + 3 * 32);
  EXPECT_EQ(LoadLE16(e), 32);
  EXPECT_EQ(e[2], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 2 + 32 + 1), e[2 + 32]), "alpha");
  EXPECT_EQ(e[2 + 64], 31);
  FreeHandle(h);
}

TEST_F(BackupRequestTest, AVolumeTableReplyReplacesTheRunsTable) {
  BackupRun* run = NewBackupRun();
  std::vector<uint8_t> machine(3 * 16, 0);
  for (int i = 0; i < 3; ++i) StoreLE32(machine.data() + 16 * i, uint32_t(1000 + i));
  reply_ = Wire(106, machine);
  ASSERT_EQ(BackupRequest(106, reinterpret_cast<intptr_t>(run), nullptr, &pack_), 0);
  ASSERT_NE(run->volumes, nullptr);
  EXPECT_EQ(run->volumes->count, 3);
  EXPECT_EQ(LoadLE32(run->volumes->entries + 32), 1002u);
  DisposeBackupRun(run);
}

TEST_F(BackupRequestTest, AClientsLinkAndOptionsGoThroughTheServer) {
  BackupRun* run = NewBackupRun();
  run->clientHost = 1;
  run->fullBackup = 0;
  run->mirrorIndex = 3;
  reply_ = {0, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_TRUE(Connect2Server(run));
  EXPECT_EQ(LoadBE16(sent_.data()), 114);
  EXPECT_EQ(LoadBE32(sent_.data() + 2), 3u);
  reply_[4] = 0;
  EXPECT_FALSE(Connect2Server(run));
  reply_.clear();
  run->connected = 1;
  DisconnectFromServer(run);
  EXPECT_EQ(LoadBE16(sent_.data()), 115);
  run->withData = 1;
  run->verifyWrites = 1;
  run->stamp.setsToKeep = 5;
  run->segmentSizeMB = 700;
  run->projectOption2 = 1;
  SendOptionsToServer(run);
  ASSERT_EQ(sent_.size(), 18u);
  EXPECT_EQ(LoadBE16(sent_.data()), 120);
  EXPECT_EQ(LoadBE32(sent_.data() + 2), 2u);  // the settings' switches
  EXPECT_EQ(std::vector<uint8_t>(sent_.begin() + 6, sent_.begin() + 11), (std::vector<uint8_t>{1, 1, 0, 0, 1}));
  EXPECT_EQ(LoadBE16(sent_.data() + 12), 5);
  EXPECT_EQ(LoadBE16(sent_.data() + 14), 700);
  DisposeBackupRun(run);
}

}  // namespace
}  // namespace qzbackup
