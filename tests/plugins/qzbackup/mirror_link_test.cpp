// The log server link over a scripted network component: the component's
// start and table, the bounded wait, control messages, log pieces with
// their check byte, the information record's checks and the chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "network/tcpclient/tcp_client.h"
#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/testkit/sandbox.h"
#include "platform/time/clock.h"
#include "plugins/host/backup/log_file.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_run.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/backup_window.h"
#include "plugins/qzbackup/copy_engine.h"
#include "plugins/qzbackup/mirror_info.h"
#include "plugins/qzbackup/mirror_link.h"
#include "tests/plugins/qzbackup/mirror_fixture.h"

namespace qzbackup {
namespace {

// The scripted component: every call is noted; writes are kept, reads are
// served from `incoming`; a selector in `pending` stays pending for that
// many idle calls (-1: for ever); `answers` gives a selector's result.
struct Component {
  // Selectors in the order they came, idle calls included, so a test can count the idles made
  // before the first read.
  std::vector<int32_t> calls;
  // One entry for each c_Write, copied out of the caller's buffer. A write scripted to fail is
  // noted here too.
  std::vector<std::vector<uint8_t>> writes;
  std::deque<uint8_t> incoming;
  // A selector without an entry answers 0. The scripted result does not stop the call's own work:
  // a c_Open answered with an error still sets the connection.
  std::map<int32_t, int32_t> answers;
  std::map<int32_t, int32_t> pending;
  // The raw value as passed. For a text option that is a pointer, so the text itself is copied
  // into optionTexts during the call.
  std::map<int32_t, intptr_t> options;
  std::map<int32_t, std::string> optionTexts;
  uint32_t initVersion = 0;
  // Idle calls still needed before the waiting block ends. It must start above zero to end at all:
  // -1, and 0 as well, leave the call pending for ever.
  int32_t idlesLeft = 0;
  // The one block whose result is held at 1. A second pending call would replace it, so the script
  // follows a single call at a time.
  NetComponentBlock* waiting = nullptr;
} component;

// Plays the component synchronously: it notes the selector, sets the scripted result, does the
// selector's work, and last of all may turn a success into a pending call. What a call delivers,
// such as read bytes or a connection number, is therefore in the block before the wait begins.
void ComponentEntry(NetComponentBlock* b) {
  Component& c = component;
  if (b->selector == c_Idle) {
    c.calls.push_back(c_Idle);
    // With 5 idles left, the fifth idle call brings the count to 0 and sets the waiting block's
    // result to 0, which ends its wait.
    if (c.waiting && c.idlesLeft > 0 && --c.idlesLeft == 0) {
      c.waiting->result = 0;
      c.waiting = nullptr;
    }
    // Leaves before the result is assigned below: were the idle made with the pending block
    // itself, that assignment would end its wait at once.
    return;
  }
  c.calls.push_back(b->selector);
  b->result = c.answers.count(b->selector) ? c.answers[b->selector] : 0;
  switch (b->selector) {
    case c_Init:
      c.initVersion = uint32_t(b->optionValue);
      b->context = 77;
      break;
    case c_Open:
      b->connection = 5;
      break;
    case c_FindAddr:
      b->address = 1234;
      break;
    case c_SetOption:
      c.options[b->optionCode] = b->optionValue;
      // The time-out is a plain number; every other option code is taken as the address of a
      // string with its length in the first byte. Another numeric option would have to be excepted
      // here too, or its value would be followed as a pointer.
      if (b->optionCode != kOptionTimeout) {
        auto* text = reinterpret_cast<const uint8_t*>(b->optionValue);
        c.optionTexts[b->optionCode] = std::string(reinterpret_cast<const char*>(text + 1), text[0]);
      }
      break;
    case c_Write: {
      auto* bytes = static_cast<const uint8_t*>(b->buffer);
      c.writes.emplace_back(bytes, bytes + b->length);
      break;
    }
    case c_Read: {
      auto* bytes = static_cast<uint8_t*>(b->buffer);
      // A read is served whole or not at all: with one byte waiting and two wanted, the byte stays
      // in the queue and the call fails with -10002. This is how a script that has run out stands
      // for a server that gives no answer.
      if (int32_t(c.incoming.size()) < b->length) {
        b->result = -10002;
        break;
      }
      for (int32_t i = 0; i < b->length; ++i) {
        bytes[i] = c.incoming.front();
        c.incoming.pop_front();
      }
      break;
    }
    default:
      break;
  }
  // Only a successful call can be made pending; a scripted error or a short read ends at once.
  if (c.pending.count(b->selector) && b->result == 0) {
    b->result = 1;
    c.waiting = b;
    c.idlesLeft = c.pending[b->selector];
  }
}

// Counts the yields, and with them the ticks the host has let pass.
int32_t yields = 0;
// The host the backup calls back. Advancing the clock on each yield lets time-outs run their
// course without real waiting, and a loop that never yielded would get no time from here.
void Host(int16_t code, EntryParamBlock* block) {
  block->error = 0;
  if (code == EX_PROCESS_YIELD) {
    ++yields;
    AdvanceClock(1000000 / 60);  // one tick passes while the others run
  }
  // A window that waits (the component chooser) is answered with Return.
  if ((code == EX_EVENT_WAIT || code == -EX_EVENT_WAIT) && FirstWindowRecord() != nullptr) {
    // For an event wait the block's handle carries the address of the caller's event record, which
    // is filled in place.
    auto* e = static_cast<EventRecord*>(block->handle);
    *e = EventRecord{};
    e->kind = kKeyDown;
    e->message = 13;
    block->long4 = 257;
  }
}

class MirrorLinkTest : public SandboxTest {
 protected:
  // The component table, the built-in entry, the time-outs and the host are shared by the whole
  // process, so each test sets them anew. The table is forgotten first, so that the next
  // LoadComponents starts the component again and its c_Init is seen.
  void SetUp() override {
    component = Component{};
    yields = 0;
    ForgetComponentTable();
    SetBuiltInComponent(ComponentEntry);
    SetNetworkTimeout(0);
    SetDefaultNetWait(kDefaultNetWaitTicks);
    KeepBackupHost(Host, -1);
    run_ = LogRun();
  }
  // Disposes of the runs, then puts the real TCP client back as the built-in component, since the
  // scripted one would otherwise outlast this test.
  void TearDown() override {
    for (BackupRun* r : runs_) DisposeBackupRun(r);
    ForgetComponentTable();
    SetBuiltInComponent(TcpClientEntry);
    KeepBackupHost(nullptr, -1);
  }
  // Makes a run that sends its log to a server: neither a full backup nor one to disk. The fixture
  // owns it through runs_, so a test must not dispose of it.
  BackupRun* LogRun() {
    BackupRun* run = NewBackupRun();
    run->fullBackup = 0;
    run->toDisk = 0;
    runs_.push_back(run);
    return run;
  }
  // Writes the bytes into the sandbox and opens them for the run. The caller closes the reference.
  // The open is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  int16_t OpenFile(const std::string& name, const std::string& bytes) {
    sandbox_.WriteFile("C/db/" + name, bytes);
    Str255 path{};
    SetPString(path, ("C:\\db\\" + name).c_str());
    int16_t ref = 0;
    EXPECT_EQ(OpenFileByName(path, 0, 1, &ref), 0);
    return ref;
  }
  // Also listed in runs_, which is what TearDown disposes of.
  BackupRun* run_ = nullptr;
  std::vector<BackupRun*> runs_;
};

TEST_F(MirrorLinkTest, TheComponentStartsOnceWithItsOptionsAndItsTableIsShared) {
  // Set before the component starts, because the option is handed over at that point: a time-out
  // of 30 reaches the component as 10.
  SetNetworkTimeout(30);
  LoadComponents(run_);
  ASSERT_EQ(run_->componentIndex, 0);
  EXPECT_EQ(component.initVersion, 0xF0010676u);
  EXPECT_EQ(run_->ncContext, 77);
  EXPECT_EQ(component.optionTexts[kOptionSelectName], "QZ Backup");
  EXPECT_EQ(component.optionTexts[kOptionFindName], "QZ Backup");
  EXPECT_EQ(component.options[kOptionTimeout], 10);
  EXPECT_EQ(run_->componentKind, kBuiltInComponentKind);
  BackupRun* second = LogRun();
  LoadComponents(second);
  // The second run gets the 77 that the first c_Init put in the block, though c_Init is not called
  // again.
  EXPECT_EQ(second->ncContext, 77);
  EXPECT_EQ(std::count(component.calls.begin(), component.calls.end(), c_Init), 1);
}

TEST_F(MirrorLinkTest, WithoutAComponentTheRunFails) {
  SetBuiltInComponent(nullptr);
  LoadComponents(run_);
  EXPECT_EQ(run_->componentIndex, -1);
  EXPECT_EQ(run_->state, kRunFailed);
  // A full backup to disk never calls the component.
  component = Component{};
  BackupRun* full = NewBackupRun();
  runs_.push_back(full);
  // The entry is set by hand, so that the missing call below comes from the kind of run and not
  // from the lack of a component.
  full->ncEntry = ComponentEntry;
  NcCall(c_Open, full);
  EXPECT_TRUE(component.calls.empty());
}

TEST_F(MirrorLinkTest, APendingCallIsIdledAndYieldsUntilItEnds) {
  LoadComponents(run_);
  component.pending[c_Open] = 5;
  EXPECT_TRUE(Connect2Server(run_));
  EXPECT_EQ(run_->ncConnection, 5);
  // The call needs five idles; the yields fall between them, which makes four.
  EXPECT_EQ(yields, 4);
}

TEST_F(MirrorLinkTest, AComponentThatNeverAnswersTimesOut) {
  struct Case {
    const char* name;
    int32_t timeout;
    // The bound on the link's own wait: a time-out of 60 gives 80 ticks, and a time-out of 0 falls
    // back on the default of 600 set below.
    uint32_t waitedTicks;
  };
  SetDefaultNetWait(600);
  for (const Case& c : {Case{"with a time-out", 60, 80}, Case{"with the default bound", 0, 600}}) {
    SCOPED_TRACE(c.name);
    ForgetComponentTable();
    SetNetworkTimeout(c.timeout);
    component = Component{};
    yields = 0;
    BackupRun* run = LogRun();
    LoadComponents(run);
    // A complete yes is ready to be read, so the false answer can come only from the time-out and
    // not from a refusal or missing bytes.
    component.incoming = {0, 1};
    component.pending[c_Read] = -1;
    const uint32_t start = CurrentTicks();
    EXPECT_FALSE(ReadConfirm(run));
    EXPECT_EQ(run->ncBlock->result, kNetTimedOut);
    EXPECT_GT(CurrentTicks() - start, c.waitedTicks);
    // Two ticks of slack, since the clock moves in steps of a yield and the bound is noticed at
    // the step after it.
    EXPECT_LE(CurrentTicks() - start, c.waitedTicks + 2);
    // Other processes ran all along.
    EXPECT_GE(uint32_t(yields), c.waitedTicks);
  }
}

TEST_F(MirrorLinkTest, MessagesAreBigEndianAndTheClosingOneLowByteFirst) {
  LoadComponents(run_);
  run_->logLength = 0x01020304;
  run_->stamp.mirrorSetsToKeep = 7;
  // The 99 is not sent: k_setInfos carries the run's log length and, in its second word, the
  // number of mirror sets to keep.
  SendMess(run_, k_setInfos, 99);
  SendMess(run_, k_sendfiles, 0x0A0B0C0D);
  // The connection comes after the two messages because the scripted component takes writes
  // without one; it is there to give the disconnection a link to close.
  ASSERT_TRUE(Connect2Server(run_));
  DisconnectFromServer(run_);
  ASSERT_EQ(component.writes.size(), 3u);
  // Two words and a long: kind 4, 7 sets to keep, then the length 0x01020304. In the closing
  // message further down, kind 1 has its low byte first and so begins with 1 instead of 0.
  EXPECT_EQ(component.writes[0], (std::vector<uint8_t>{0, 4, 0, 7, 1, 2, 3, 4}));
  EXPECT_EQ(component.writes[1], (std::vector<uint8_t>{0, 2, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(component.writes[2], (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(component.calls.back(), c_Close);
  EXPECT_EQ(run_->ncConnection, 0);
}

// Start towards a log server: the bytes to come are announced, the
// component idled twice, and only a confirmation lets the sending begin.
// The window's Start, its copy steps and the end of the log: announced
// with its length, sent only once the server says yes, and kept (the run
// failed) unless the server takes the whole of it. The link ends each way.
TEST_F(MirrorLinkTest, ALogIsSentOnlyAsTheServerConfirmsIt) {
  struct Case {
    const char* name;
    // Two bytes each: 0, 1 is a yes and 0, 0 a no. Where the list ends early, the read fails and
    // counts as a no.
    std::vector<uint8_t> answers;  // the confirmations, at the start and at the end
    bool started;
    bool writeFails;
    int16_t state;
    int16_t error;
  } cases[] = {
      {"taken", {0, 1, 0, 1}, true, false, kRunGoing, 0},
      {"not taken at the end", {0, 1, 0, 0}, true, false, kRunFailed, kLogNotTaken},
      {"no answer at the end", {0, 1}, true, false, kRunFailed, kLogNotTaken},
      {"a piece not written", {0, 1}, true, true, kRunFailed, -23},
      {"refused at the start", {0, 0}, false, false, kRunFailed, kLogNotTaken},
      {"no answer at the start", {}, false, false, kRunFailed, kLogNotTaken},
  };
  // One byte more than a piece of 10240, so the log takes two pieces.
  const std::string log(10241, 'c');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackupRun* run = LogRun();
    run->logRef = OpenFile(std::string("log-") + c.name, log);
    LoadComponents(run);
    ASSERT_TRUE(Connect2Server(run));
    // Set by hand, as the address is not resolved here and the record is not checked.
    run->connected = 1;
    run->mirrorIndex = 0;
    // Cleared after connecting, so that the idles counted below are those of the start alone.
    component.calls.clear();
    component.writes.clear();
    // Takes away the write error of an earlier case, which would otherwise make this case's
    // announcement fail.
    component.answers.clear();
    component.incoming.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(StartSendingToServer(run), c.started);
    ASSERT_GE(component.writes.size(), 1u);
    // Kind 2 with the length 10241, which is 0x2801.
    EXPECT_EQ(component.writes[0], (std::vector<uint8_t>{0, 2, 0, 0, 0, 0, 0x28, 0x01}));
    const auto read = std::find(component.calls.begin(), component.calls.end(), c_Read);
    ASSERT_NE(read, component.calls.end());
    EXPECT_EQ(std::count(component.calls.begin(), read, c_Idle), 2);
    if (c.started) {
      EXPECT_EQ(run->mirrorMode, 1);
      EXPECT_EQ(run->segmentNumber, 1);
      // Set only after the start, so the announcement goes through and the first piece is what
      // fails. The error kept is then the component's -23, not kLogNotTaken.
      if (c.writeFails) component.answers[c_Write] = -23;
      int steps = 0;
      while (CopyStep(run, 0)) ++steps;
      FinishSendingLog(run);
      if (!c.writeFails) {
        // The first step sends 10240 bytes and returns true; the second sends the remaining byte
        // and returns false, so it is not counted.
        EXPECT_EQ(steps, 1);  // the second piece is the last
        // The announcement, two pieces and the closing message.
        ASSERT_EQ(component.writes.size(), 4u);
        EXPECT_EQ(component.writes[1].size(), 10241u);
        const uint8_t last = 'c';
        EXPECT_EQ(component.writes[2], (std::vector<uint8_t>{last, PieceCheckByte(&last, 1)}));
        EXPECT_EQ(run->fileBytesLeft, 0);
      }
    }
    EXPECT_EQ(run->state, c.state);
    EXPECT_EQ(run->error, c.error);
    EXPECT_EQ(run->connected, 0);
    EXPECT_EQ(component.writes.back()[0], 1);  // the closing message ...
    EXPECT_EQ(component.calls.back(), c_Close);  // ... and the link closed
    (void)FSClose(run->logRef);
    run->logRef = 0;
  }
}

TEST_F(MirrorLinkTest, AFileGoesInPiecesEachWithItsCheckByte) {
  struct Case {
    const char* name;
    std::string bytes;
    // Sizes as written, check byte included. A file of exactly 10240 bytes gives one write of
    // 10241 and no empty piece after it.
    std::vector<size_t> pieces;
  };
  const std::vector<Case> cases = {
      {"five bytes", std::string("\x01\x02\x03\x04\x05", 5), {6}},
      {"one piece", std::string(10240, 'a'), {10241}},
      {"a piece and a byte", std::string(10241, 'b'), {10241, 2}},
  };
  LoadComponents(run_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    component.writes.clear();
    run_->sourceRef = OpenFile("log", c.bytes);
    // The same run sends every file, so reading has to start again from the beginning.
    run_->readPosition = 0;
    run_->fileBytesLeft = int64_t(c.bytes.size());
    while (run_->fileBytesLeft > 0) SendPetitBout(run_);
    ASSERT_EQ(component.writes.size(), c.pieces.size());
    std::string sent;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      const std::vector<uint8_t>& w = component.writes[i];
      ASSERT_EQ(w.size(), c.pieces[i]);
      EXPECT_EQ(w.back(), PieceCheckByte(w.data(), int32_t(w.size() - 1)));
      sent.append(w.begin(), w.end() - 1);
    }
    EXPECT_EQ(sent, c.bytes);
    (void)FSClose(run_->sourceRef);
    run_->sourceRef = 0;
  }
  // The exclusive-or of these five bytes would be 1 and their sum 15, so the check byte is neither
  // of the two.
  EXPECT_EQ(PieceCheckByte(reinterpret_cast<const uint8_t*>("\x01\x02\x03\x04\x05"), 5), 0);
}

TEST_F(MirrorLinkTest, MirrorAddressesConvertBothWays) {
  struct Case {
    const char* entered;
    const char* network;
  };
  for (const Case& c : {Case{"zone:server", "server:QZ Backup@zone"}, Case{"*:10.0.0.1", "10.0.0.1:QZ Backup@*"}}) {
    Str255 a{};
    SetPString(a, c.entered);
    // Converts in place, 0 towards the network form and 1 back. The text can grow, here from 11 to
    // 21 characters for the first case, so the buffer must have room beyond what was entered.
    ConvertMirrorAddress(a, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a + 1), a[0]), c.network);
    ConvertMirrorAddress(a, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a + 1), a[0]), c.entered);
  }
  Str255 plain{};
  SetPString(plain, "server");
  // Without a zone the form in between is not checked, only that the round trip gives the name
  // back.
  ConvertMirrorAddress(plain, 0);
  ConvertMirrorAddress(plain, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain + 1), plain[0]), "server");
}

class MirrorInfoTest : public MirrorLinkTest {
 protected:
  // The run sends a log of database 0xD0 from counter 1000, 50000 bytes,
  // with a data file of 100000 bytes and data stamp 42.
  void Prepare(const MirrorInfo& info) {
    // The file holds just the 36-byte header; the 50000 bytes of log and 100000 of data exist only
    // as the run's figures.
    std::string log(36, '\0');
    LogFileHeader h{1, 0, 0, 2000, 0, 1000, 3, 0xD0, 36};
    EncodeLogHeader(h, reinterpret_cast<uint8_t*>(log.data()));
    run_->logRef = OpenFile("log", log);
    run_->logLength = 50000;
    run_->dataLength = 100000;
    run_->dataStamp = 42;
    uint8_t bytes[kMirrorInfoSize];
    EncodeMirrorInfo(info, bytes);
    component.incoming.assign(bytes, bytes + kMirrorInfoSize);
    LoadComponents(run_);
    // A failed ASSERT leaves Prepare alone; the test that called it goes on.
    ASSERT_TRUE(Connect2Server(run_));
    run_->connected = 1;
  }
  // Closes the log before the base class disposes of the run that holds its reference.
  void TearDown() override {
    if (run_->logRef) (void)FSClose(run_->logRef);
    run_->logRef = 0;
    MirrorLinkTest::TearDown();
  }
  static MirrorInfo Fitting() { return FittingMirror(); }
};

TEST_F(MirrorInfoTest, TheRecordIsCheckedAgainstTheLogAndTheData) {
  struct Case {
    const char* name;
    // Alters one point of a record that otherwise fits. The need is 50000 - 200 + 100000 + 307200
    // = 457000 bytes and the fitting record offers 457001, so taking one byte off makes room equal
    // to need, which is refused. A high word of 1 puts the position at 2^32, well past the log's
    // start at 1000.
    void (*change)(MirrorInfo*);
    int16_t result;
  };
  const std::vector<Case> cases = {
      {"fits", [](MirrorInfo*) {}, 0},
      {"version 17", [](MirrorInfo* m) { m->version = 17; }, kMirrorNone},
      {"version 15", [](MirrorInfo* m) { m->version = 15; }, kMirrorNone},
      {"another database", [](MirrorInfo* m) { m->identity = 0xD1; }, kMirrorOtherDatabase},
      {"behind the log", [](MirrorInfo* m) { m->integratedLow = 999; }, kMirrorOtherDatabase},
      {"ahead of the log's start", [](MirrorInfo* m) { m->integratedLow = 1500; }, 0},
      {"a position high word counts", [](MirrorInfo* m) { m->integratedHigh = 1; m->integratedLow = 0; }, 0},
      {"mirrors nothing yet", [](MirrorInfo* m) { m->identity = 5; m->integratedLow = 0; }, 0},
      {"another data stamp", [](MirrorInfo* m) { m->dataStamp = 43; }, kMirrorOtherData},
      {"room equal to need", [](MirrorInfo* m) { m->freeBytes -= 1; }, kMirrorNoRoom},
      {"no room, volume unknown", [](MirrorInfo* m) { m->freeBytes -= 1; m->volumeKB = 0; }, kMirrorNoRoomUnknownVolume},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    component = Component{};
    ForgetComponentTable();
    if (run_->logRef) (void)FSClose(run_->logRef);
    // One run serves all cases; with this mark left set, the first record would go on answering
    // for the later ones.
    run_->mirrorInfoRead = 0;
    // The version cases leave the run failed, which must not carry over into the next case.
    run_->state = kRunNotStarted;
    MirrorInfo m = Fitting();
    c.change(&m);
    Prepare(m);
    EXPECT_EQ(CheckMirrorInfo(run_), c.result);
    EXPECT_EQ(run_->mirrorResult, c.result);
    EXPECT_EQ(run_->connected, c.result == 0 ? 1 : 0);
    if (c.result == 0) {
      EXPECT_EQ(run_->stamp.nextMirror, 9);
      // The room as the server reported it, with the backup's need not yet taken off.
      EXPECT_EQ(run_->spaceLeft, int64_t(m.freeBytes));
      ASSERT_FALSE(component.writes.empty());
      EXPECT_EQ(LoadBE16(component.writes.back().data()), k_setInfos);
    } else {
      // A refused server is forgotten altogether: no index, no count and the link closed.
      EXPECT_EQ(run_->mirrorIndex, -1);
      EXPECT_EQ(run_->serverCount, 0);
      EXPECT_EQ(component.calls.back(), c_Close);
    }
    if (c.result == kMirrorNone) {
      EXPECT_EQ(run_->state, kRunFailed);
    }
  }
}

TEST_F(MirrorInfoTest, TheRecordIsReadOncePerRun) {
  Prepare(Fitting());
  EXPECT_EQ(CheckMirrorInfo(run_), 0);
  const size_t reads = std::count(component.calls.begin(), component.calls.end(), c_Read);
  // The script holds a single record, so a second read would also find no bytes and fail.
  EXPECT_EQ(CheckMirrorInfo(run_), 0);
  EXPECT_EQ(size_t(std::count(component.calls.begin(), component.calls.end(), c_Read)), reads);
}

TEST_F(MirrorInfoTest, TheRecordCodecKeepsEveryField) {
  MirrorInfo m = Fitting();
  // The name has its length in the first byte; in the record it starts at offset 4, which puts the
  // 'a' at offset 5.
  m.name[0] = 3;
  std::memcpy(m.name + 1, "abc", 3);
  m.integratedHigh = 0x01020304;
  m.state = -2;
  m.value202 = 0x0A0B0C0D;
  m.value210 = 0x1122;
  uint8_t bytes[kMirrorInfoSize];
  EncodeMirrorInfo(m, bytes);
  EXPECT_EQ(LoadBE32(bytes), 18u);
  EXPECT_EQ(LoadBE32(bytes + 172), m.freeBytes);
  EXPECT_EQ(LoadBE32(bytes + 188), 0x01020304u);
  EXPECT_EQ(LoadBE32(bytes + 192), 1000u);
  EXPECT_EQ(LoadBE32(bytes + 196), 42u);
  EXPECT_EQ(LoadBE32(bytes + 206), 9u);
  EXPECT_EQ(bytes[5], 'a');
  MirrorInfo back;
  DecodeMirrorInfo(bytes, &back);
  uint8_t again[kMirrorInfoSize];
  // Compares the two encodings rather than the structures, whose padding bytes, if any, could
  // differ.
  EncodeMirrorInfo(back, again);
  EXPECT_EQ(std::memcmp(bytes, again, kMirrorInfoSize), 0);
}

TEST_F(MirrorLinkTest, TheChooserAsksAgainOnlyForAnotherComponent) {
  struct Case {
    const char* name;
    // Results of c_SelectAddr in turn: 0 is a server chosen, 2 asks for another component, and the
    // others end the choosing.
    std::vector<int32_t> answers;
    int32_t asks;
    int16_t result;
  };
  const std::vector<Case> cases = {
      {"cancelled", {-10020}, 1, 0},
      {"not found", {-10021}, 1, 0},
      {"another component, then a server", {2, 0}, 2, 1},
      {"any other answer ends it", {5}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetComponentTable();
    component = Component{};
    BackupRun* run = LogRun();
    run->dataStamp = 42;
    LoadComponents(run);
    // The chooser's answers in turn.
    static std::vector<int32_t> answers;
    // Static because the chooser becomes a plain function pointer and so cannot capture locals;
    // both are set again for each case.
    static size_t next;
    answers = c.answers;
    next = 0;
    NetComponentEntry chooser = [](NetComponentBlock* b) {
      if (b->selector == c_SelectAddr) {
        component.calls.push_back(c_SelectAddr);
        // Past the end of the list the answer is 0, a server chosen, so an ask too many ends the
        // loop and shows up in the count.
        b->result = next < answers.size() ? answers[next++] : 0;
        return;
      }
      ComponentEntry(b);
    };
    // Put in after LoadComponents, so the component's start went to the scripted entry; from here
    // on the chooser answers c_SelectAddr and passes the rest on.
    run->ncEntry = chooser;
    // A server that fits whatever it is sent: it mirrors nothing yet.
    MirrorInfo m;
    // More than the 307200 bytes the fixture's record allows on top of log and data.
    m.freeBytes = 400000;
    m.dataStamp = 42;
    uint8_t bytes[kMirrorInfoSize];
    EncodeMirrorInfo(m, bytes);
    component.incoming.assign(bytes, bytes + kMirrorInfoSize);
    std::string log(36, '\0');
    LogFileHeader h{1, 0, 0, 2, 0, 1, 3, 0xD0, 36};
    EncodeLogHeader(h, reinterpret_cast<uint8_t*>(log.data()));
    run->logRef = OpenFile("log", log);
    EXPECT_EQ(ChooseLogServer(run), c.result);
    EXPECT_EQ(std::count(component.calls.begin(), component.calls.end(), c_SelectAddr), c.asks);
    EXPECT_EQ(run->serverCount, c.result);
    (void)FSClose(run->logRef);
    run->logRef = 0;
  }
}

}  // namespace
}  // namespace qzbackup
