// A whole run as BackupEntry makes it, over the fixture's database files and
// without a host: the target chosen among the volumes, the set restored by
// the built qzrestore, a run whose requester left removing what it wrote,
// and the report file beside the structure.
#include <algorithm>
#include <deque>
#include <map>
#include <filesystem>

#include "platform/base/endian.h"
#include "platform/fs/volumes.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/program_output.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_records.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_scheduler.h"
#include "plugins/qzbackup/backup_served.h"
#include "plugins/qzbackup/backup_session.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/backup_window.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/display_folder.h"
#include "platform/ui/native_types.h"
#include "tests/plugins/qzbackup/backup_set_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzbackup {
namespace {

class BackupSessionTest : public BackupSetTest {
 protected:
  void SetUp() override {
    BackupSetTest::SetUp();
    std::filesystem::create_directories(sandbox_.Path("D"));
    ASSERT_EQ(SetDriveRoot('D', sandbox_.Path("D")), 0);
    ForgetDriveTable();
    view_.files[0] = 0;
    Name(0, "Base.QZD");
    Name(152, "Base.QZB");
    const int16_t folder = FolderRef("C:\\db");
    StoreLE16(view_.files + 82, uint16_t(folder));
    StoreLE16(view_.files + 234, uint16_t(folder));
    StoreLE16(view_.files + 304, uint16_t(Open("C:\\db\\Base.QZD")));
    const int16_t structure = Open("C:\\db\\Base.QZB");
    StoreLE16(view_.files + 306, uint16_t(structure));
    StoreLE16(view_.files + 308, uint16_t(structure));
    view_.files[310] = 1;
    view_.version = 3;
    // The plug-in's texts (the report's name and lines).
    std::filesystem::create_directories(sandbox_.Path("C/WinQZX"));
    std::filesystem::copy_file(std::string(QZ_BUILT_PLUGINS) + "/QZBackup.RSR", sandbox_.Path("C/WinQZX/QZBackup.RSR"));
    kept_ = CurrentResourceFile();
    resources_ = OpenResourceFile(reinterpret_cast<ConstStringPtr>("\x17" "C:\\WinQZX\\QZBackup.RSR"));
    ASSERT_GT(resources_, 0);
  }
  void TearDown() override {
    for (Handle h : queue_) FreeHandle(h);
    for (Handle h : replies_) FreeHandle(h);
    if (slots_.reply) FreeHandle(static_cast<Handle>(slots_.reply));
    KeepBackupHost(nullptr, -1);
    if (resources_ > 0) CloseResourceFile(resources_);
    SelectResourceFile(kept_);
    ForgetDriveTable();
    BackupSetTest::TearDown();
  }
  void Name(int offset, const std::string& name) {
    view_.files[offset] = uint8_t(name.size());
    std::memcpy(view_.files + offset + 1, name.data(), name.size());
  }
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sandbox_.Path(folder)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A requester on the other side of the slot: at each of the run's turns
  // it takes the last reply and, when the slot is empty, sends its next
  // request as the language's commands send them.
  void Requester(const std::vector<std::pair<int16_t, intptr_t>>& requests) {
    for (const auto& [kind, value] : requests) {
      Handle h = BuildRequest(kind, value, nullptr, nullptr);
      ASSERT_NE(h, nullptr);
      ConvertRequest(kind, reinterpret_cast<uint8_t*>(*h), HandleByteSize(h));
      queue_.push_back(h);
    }
    view_.pendingValue = &pending_;
    view_.pendingPointer = &slots_.reply;
    KeepBackupHost(ScriptedHost::Entry(), -1);
    host_.Answer(EX_PROCESS_YIELD, [this](EntryParamBlock*) {
      if (pending_ != 0) return;
      if (slots_.reply != nullptr) {
        replies_.push_back(static_cast<Handle>(slots_.reply));
        filesAtReply_.push_back(std::filesystem::is_empty(sandbox_.Path("D")) ? 0 : 1);
      }
      slots_.reply = nullptr;
      if (queue_.empty()) return;
      pending_ = reinterpret_cast<intptr_t>(queue_.front());
      queue_.pop_front();
    });
  }
  // The 32-bit result at the start of the n-th reply, as the requester reads it.
  int32_t ResultOf(size_t n) const {
    if (n >= replies_.size() || HandleByteSize(replies_[n]) < 4) return -99999;
    return int32_t(LoadBE32(reinterpret_cast<const uint8_t*>(*replies_[n])));
  }

  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  std::deque<Handle> queue_;
  std::vector<Handle> replies_;
  std::vector<int> filesAtReply_;
  intptr_t pending_ = 0;
  // The reply slot and, after it, the status word, as in the plug-in's data.
  struct {
    void* reply = nullptr;
    int16_t status = 0;
  } slots_;
  BackupEntryView view_{};
  int16_t kept_ = 0;
  int16_t resources_ = 0;
};

// Without a project the first fixed volume other than the structure's takes
// the set; the report says so, and qzrestore gives the files back.
TEST_F(BackupSessionTest, AFullRunWritesASetThatRestores) {
  int16_t status = 0;
  ASSERT_NO_FATAL_FAILURE(Requester({{41, 0}, {41, 0}}));
  view_.pendingShort = &status;
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(status, kRunEnded);
  EXPECT_EQ(FilesIn("D"), (std::vector<std::string>{"Base001.QBK", "Base001.QBR"}));
  std::filesystem::create_directories(sandbox_.Path("restored"));
  int code = -1;
  const std::string out = testkit::RunProgram(std::string(QZRESTORE_PATH) + " '" + sandbox_.Path("D/Base001.QBK") + "' '" +
                                                  sandbox_.Path("restored") + "' 2>&1",
                                              &code);
  ASSERT_EQ(code, 0) << out;
  for (const auto& [name, bytes] : files_) EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("restored/" + name)), bytes) << name;
  const std::string report = Sandbox::ReadFile(sandbox_.Path("C/db/Backup.txt"));
  EXPECT_NE(report.find("D:\\Base001.QBK"), std::string::npos) << report;
  // The next run is the second set.
  ForgetDriveTable();
  ASSERT_EQ(RunBackup(&view_, 3000000100u), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("D/Base002.QBK")));
}

// A requester that left fails the run: none of its segments stays, and the
// stamp is not advanced (the next run writes set 1 again).
TEST_F(BackupSessionTest, ARunWhoseRequesterLeftRemovesWhatItWrote) {
  intptr_t pending = kRequesterGone;
  view_.pendingValue = &pending;
  EXPECT_EQ(RunBackup(&view_, 3000000000u), kRequesterGone);
  EXPECT_TRUE(FilesIn("D").empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/db/Backup.txt")));
  ASSERT_NO_FATAL_FAILURE(Requester({{41, 0}}));
  ForgetDriveTable();
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("D/Base001.QBK")));
}

// Fed through its slot, the run copies nothing until asked: a stop before
// any start leaves no set and no report; then a start (18) opens the set,
// each progress request (22) is one step, and the stop (17) ends the run
// with the set complete. Every request is taken from the slot.
TEST_F(BackupSessionTest, ARunFedThroughItsSlotCopiesOnlyAsItsRequestsSay) {
  ASSERT_NO_FATAL_FAILURE(Requester({{22, 0}, {38, 0}, {17, 99}}));
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(pending_, 0);
  EXPECT_EQ(slots_.status, kRunEnded);
  ASSERT_EQ(replies_.size(), 2u);
  EXPECT_EQ(ResultOf(0), 3);  // ready, not started
  EXPECT_TRUE(FilesIn("D").empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/db/Backup.txt")));
  if (slots_.reply) FreeHandle(static_cast<Handle>(slots_.reply));
  slots_.reply = nullptr;
  for (Handle h : replies_) FreeHandle(h);
  replies_.clear();
  filesAtReply_.clear();

  ForgetDriveTable();
  // The set is some 3 MB, copied 200 KB a step.
  std::vector<std::pair<int16_t, intptr_t>> requests = {{22, 0}, {18, 0}, {18, 0}};
  requests.insert(requests.end(), 40, {22, 0});
  requests.push_back({17, 99});
  ASSERT_NO_FATAL_FAILURE(Requester(requests));
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(pending_, 0);
  ASSERT_EQ(replies_.size(), 43u);
  EXPECT_EQ(ResultOf(0), 3);
  EXPECT_EQ(filesAtReply_[0], 0);   // nothing written before the start
  EXPECT_EQ(ResultOf(1), 0);        // started
  EXPECT_EQ(ResultOf(2), 1301);     // no second start while copying
  EXPECT_EQ(ResultOf(3), 4);        // copying
  EXPECT_EQ(ResultOf(42), 5);       // all copied
  EXPECT_EQ(FilesIn("D"), (std::vector<std::string>{"Base001.QBK", "Base001.QBR"}));
  EXPECT_TRUE(std::filesystem::exists(sandbox_.Path("C/db/Backup.txt")));
}

// A client's window asks for each unit's parity blocks after its copy
// step (111); the step already wrote them with the unit, so the set is the
// same one and restores.
TEST_F(BackupSessionTest, AClientsParityRequestsLeaveTheSetSound) {
  std::vector<std::pair<int16_t, intptr_t>> requests = {{18, 0}};
  for (int i = 0; i < 60; ++i) {
    requests.push_back({108, 0});
    requests.push_back({111, 0});
  }
  requests.push_back({22, 0});
  requests.push_back({17, 99});
  ASSERT_NO_FATAL_FAILURE(Requester(requests));
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  ASSERT_FALSE(replies_.empty());
  EXPECT_EQ(ResultOf(replies_.size() - 1), 5);  // all copied
  std::filesystem::create_directories(sandbox_.Path("restored"));
  int code = -1;
  const std::string out = testkit::RunProgram(std::string(QZRESTORE_PATH) + " '" + sandbox_.Path("D/Base001.QBK") + "' '" +
                                                  sandbox_.Path("restored") + "' 2>&1",
                                              &code);
  ASSERT_EQ(code, 0) << out;
  for (const auto& [name, bytes] : files_) EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("restored/" + name)), bytes) << name;
}

// A run the scheduler asked for feeds itself one request to back up to the
// end: it copies step by step, giving way between steps, and tells the
// scheduler its result and the stamp's numbers. A start the target
// refuses makes nothing and says why; it is never a success.
TEST_F(BackupSessionTest, AScheduledRunBacksUpThroughARequestOfItsOwn) {
  KeepBackupHost(ScriptedHost::Entry(), resources_);
  int yields = 0;
  host_.Answer(EX_PROCESS_YIELD, [&yields](EntryParamBlock*) { ++yields; });
  Handle state = ScheduleStateResource();
  ASSERT_NE(state, nullptr);
  SetStateWordOf(state, kStateWord, kStateRequested);
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(StateWordOf(state, kStateWord), kStateIdle);
  EXPECT_EQ(StateWordOf(state, kFullResultWord), 0);
  EXPECT_EQ(StateWordOf(state, 5), 2);  // the next full backup
  EXPECT_GT(yields, 10);                 // some 3 MB, 200 KB a step
  EXPECT_EQ(FilesIn("D"), (std::vector<std::string>{"Base001.QBK", "Base001.QBR"}));

  ASSERT_EQ(SetDriveRoot('D', ""), 0);
  ForgetDriveTable();
  SetStateWordOf(state, kStateWord, kStateRequested);
  EXPECT_EQ(RunBackup(&view_, 3000000100u), kBackupVolumeOutOfRange);
  EXPECT_EQ(StateWordOf(state, kFullResultWord), kBackupVolumeOutOfRange);
  EXPECT_EQ(StateWordOf(state, kStateWord), kStateIdle);
}

// Without a volume that can take the set the run fails with "no target".
TEST_F(BackupSessionTest, NoVolumeForTheSetFailsTheRun) {
  ASSERT_EQ(SetDriveRoot('D', ""), 0);
  ForgetDriveTable();
  EXPECT_EQ(RunBackup(&view_, 3000000000u), kBackupNoTargetFolder);
}

// A report past 31000 bytes moves to the next free numbered name; the run
// starts a new one.
TEST_F(BackupSessionTest, AFullReportMovesToTheNextFreeNumber) {
  const std::string old(31001, 'x');
  sandbox_.WriteFile("C/db/Backup.txt", old);
  sandbox_.WriteFile("C/db/Backup.txt.1", "kept");
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/db/Backup.txt.1")), "kept");
  EXPECT_TRUE(Sandbox::ReadFile(sandbox_.Path("C/db/Backup.txt.2")) == old);
  const std::string report = Sandbox::ReadFile(sandbox_.Path("C/db/Backup.txt"));
  EXPECT_LT(report.size(), 1000u);
  EXPECT_NE(report.find("Base001.QBK"), std::string::npos) << report;
}

// A run without a requester shows its window and its progress while it
// copies; the window's stop button fails it, and nothing of the set stays.
TEST_F(BackupSessionTest, AnInteractiveRunShowsItsProgressAndStopsAtItsStopButton) {
  KeepBackupHost(ScriptedHost::Entry(), resources_);
  host_.On(EX_PROCESS_YIELD, [](EntryParamBlock*) {});
  InputScript input;
  int waits = 0;
  bool barFilled = false;
  std::string title, alert;
  host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
    EventRecord* e = static_cast<EventRecord*>(b->handle);
    WindowPtr w = FirstWindowRecord();
    if (w != nullptr && IsDialogRecord(w)) {
      // The stop's alert, answered once.
      if (alert.empty()) {
        Str255 text{};
        GetDialogItemText(w, 2, text);
        alert.assign(reinterpret_cast<const char*>(text + 1), text[0]);
        input.Key(win::VK_RETURN);
      }
    } else if (++waits == 3 && w != nullptr) {
      Str255 t{};
      GetWindowTitle(w, t);
      title.assign(reinterpret_cast<const char*>(t + 1), t[0]);
      // The copied bar (local 124 to 500 across, 231 to 241 down) is
      // filled at its left end as its black frame is.
      if (const gfx::Surface* pixels = PortSurface(&w->port))
        barFilled = pixels->PixelAt(130, 236) == pixels->PixelAt(124, 231) &&
                    pixels->PixelAt(130, 236) != pixels->PixelAt(300, 20);
      // The stop button's middle, in global coordinates.
      GrafPtr saved = CurrentPort();
      SetCurrentPort(&w->port);
      Point p{int16_t(317), int16_t(136)};
      LocalToGlobalPoint(&p);
      SetCurrentPort(saved);
      input.Click(p.h, p.v);
    }
    b->long4 = NextEvent(kEveryEvent, e) ? 257 : 0;
  });
  EXPECT_EQ(RunBackup(&view_, 3000000000u), kBackupCancelled);
  EXPECT_EQ(title, "Backup - Untitled");
  EXPECT_TRUE(barFilled);
  EXPECT_EQ(waits, 3);  // the click of the third round ends it
  EXPECT_EQ(alert, "The backup was stopped: the set is not complete.");
  EXPECT_EQ(FirstWindowRecord(), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(sandbox_.Path("D")));
}

// The middle of the window's control for layout item `item`, in global
// coordinates (0, 0 when the window has none).
Point ControlMiddle(WindowPtr w, intptr_t item) {
  for (ControlHandle c = FirstWindowControl(w); c != nullptr; c = NextWindowControl(c)) {
    if (c->refCon != item) continue;
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&w->port);
    Point p{int16_t((c->rect.top + c->rect.bottom) / 2), int16_t((c->rect.left + c->rect.right) / 2)};
    LocalToGlobalPoint(&p);
    SetCurrentPort(saved);
    return p;
  }
  return Point{};
}

// Seen on a display, the window waits for its Start: rounds go by with
// nothing copied; Start copies the set, which restores. A start the target
// refuses says so and leaves the run waiting, until Quit ends it failed.
TEST_F(BackupSessionTest, ASeenWindowCopiesOnlyOnceItsStartIsPressed) {
  std::filesystem::create_directories(sandbox_.Path("screen"));
  ASSERT_TRUE(StartDisplayFolder(sandbox_.Path("screen")));
  struct Display {
    ~Display() { StopDisplayFolder(); }
  } display;
  KeepBackupHost(ScriptedHost::Entry(), resources_);
  host_.On(EX_PROCESS_YIELD, [](EntryParamBlock*) {});
  struct Case {
    const char* what;
    bool target;
    int16_t result;
  };
  for (const Case& c : {Case{"a target", true, 0}, Case{"no target", false, kBackupVolumeOutOfRange}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SetDriveRoot('D', c.target ? sandbox_.Path("D") : std::string()), 0);
    ForgetDriveTable();
    InputScript input;
    int waits = 0;
    bool copiedBeforeStart = false, alertSeen = false, quitClicked = false;
    WindowPtr window = nullptr;
    host_.On(EX_EVENT_WAIT, [&](EntryParamBlock* b) {
      EventRecord* e = static_cast<EventRecord*>(b->handle);
      WindowPtr front = FirstWindowRecord();
      if (++waits == 1) window = front;
      if (waits > 3000) {  // a script that went wrong ends as the host's quit
        *e = EventRecord{};
        e->kind = kQuitProcessKind;
        b->long4 = 257;
        return;
      }
      if (waits < 20 && c.target && !std::filesystem::is_empty(sandbox_.Path("D"))) copiedBeforeStart = true;
      if (waits == 20 && front == window) {
        const Point start = ControlMiddle(window, kStartItem);
        input.Click(start.h, start.v);
      } else if (waits > 20 && front != window && front != nullptr && !alertSeen) {
        alertSeen = true;  // the refusal's alert, answered with Return
        input.Key(win::VK_RETURN);
      } else if (alertSeen && front == window && !quitClicked) {
        quitClicked = true;  // the run still waits: Quit ends it
        const Point quit = ControlMiddle(window, kQuitItem);
        input.Click(quit.h, quit.v);
      }
      b->long4 = NextEvent(kEveryEvent, e) ? 257 : 0;
    });
    EXPECT_EQ(RunBackup(&view_, 3000000000u), c.result);
    EXPECT_FALSE(copiedBeforeStart);
    EXPECT_GT(waits, 20);
    EXPECT_EQ(alertSeen, !c.target);
    EXPECT_EQ(quitClicked, !c.target);
    EXPECT_EQ(FirstWindowRecord(), nullptr);
    if (c.target) {
      EXPECT_EQ(FilesIn("D"), (std::vector<std::string>{"Base001.QBK", "Base001.QBR"}));
    }
  }
  std::filesystem::create_directories(sandbox_.Path("restored"));
  int code = -1;
  const std::string out = testkit::RunProgram(std::string(QZRESTORE_PATH) + " '" + sandbox_.Path("D/Base001.QBK") + "' '" +
                                                  sandbox_.Path("restored") + "' 2>&1",
                                              &code);
  EXPECT_EQ(code, 0) << out;
  for (const auto& [name, bytes] : files_) EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("restored/" + name)), bytes) << name;
}

// A client workstation's run: the files are the server's, so everything
// the run needs comes from the server's run by request, in wire form. The
// scripted server answers by kind; a kind given an error refuses it.
class ClientRunTest : public BackupSessionTest {
 protected:
  void SetUp() override {
    BackupSessionTest::SetUp();
    KeepBackupHost(ScriptedHost::Entry(), -1);
    host_.Answer(EX_HOST_INFO, [](EntryParamBlock* b) { b->long1 = ScriptedHost::FlagsWord({30, kClientHostBit}); });
    host_.Answer(EX_PROCESS_YIELD, [](EntryParamBlock*) {});
    host_.Answer(kEntrySendRequest, [this](EntryParamBlock* b) {
      Handle block = static_cast<Handle>(b->handle);
      const uint8_t* r = reinterpret_cast<const uint8_t*>(*block);
      const int16_t kind = int16_t(LoadBE16(r));
      kinds_.push_back(kind);
      if (kind == 17) {
        closingState_ = int16_t(LoadBE32(r + 2));
        closingSave_ = r[6];
      }
      if (auto e = refused_.find(kind); e != refused_.end()) {
        b->error = e->second;
        return;
      }
      const std::vector<uint8_t> reply = ReplyTo(kind);
      if (reply.empty()) return;
      Handle h = AllocHandle(int32_t(reply.size()));
      std::memcpy(*h, reply.data(), reply.size());
      b->long1 = reinterpret_cast<intptr_t>(h);
    });
  }
  std::vector<uint8_t> Wire(int16_t kind, std::vector<uint8_t> machine) {
    ConvertReply(kind, machine.data(), int32_t(machine.size()));
    return machine;
  }
  std::vector<uint8_t> ReplyTo(int16_t kind) {
    std::vector<uint8_t> r;
    switch (kind) {
      case 102: {
        BackupStamp stamp;
        stamp.nextFull = 7;
        r.resize(kStampSize);
        EncodeStamp(stamp, r.data());  // stored form: what crosses the wire
        return r;
      }
      case 103:
        r.resize(16);
        StoreBE32(r.data(), 40960);
        StoreBE32(r.data() + 4, 4096);
        return r;
      case 112: {
        r.assign(kProjectMinSize, 0);
        int16_t v = kProjectVersion;
        std::memcpy(r.data(), &v, 2);
        const int16_t volume = 0;
        std::memcpy(r.data() + kProjectVolumeIndex, &volume, 2);
        r[kProjectWithData] = r[kProjectWithStructure] = 1;
        return Wire(112, r);
      }
      case 119:
        r.assign(38, 0);
        r[0] = 1;
        r[3] = 7;
        std::memcpy(r.data() + 4, "Nightly", 7);
        r[36] = r[37] = 0xFF;
        return r;
      case 110:
        r.assign(10, 0);
        r[4] = 1;
        return r;
      case 109: {
        // The server's copy: two units left after the segment opens, then
        // one less per step.
        std::vector<uint8_t> m(58, 0);
        const int64_t left = steps_ >= 2 ? 0 : 20480 * (2 - steps_);
        std::memcpy(m.data() + 4, &steps_, 2);
        std::memcpy(m.data() + 6 + 8 * 4, &left, 8);
        return Wire(109, m);
      }
      case 108:
        ++steps_;
        return {};
      case 123:
        r.assign(10, 0);
        StoreBE16(r.data() + 6, uint16_t(startBits_));
        return r;
      default:
        return std::vector<uint8_t>(10, 0);
    }
  }
  size_t Position(int16_t kind) const {
    return size_t(std::find(kinds_.begin(), kinds_.end(), kind) - kinds_.begin());
  }

  std::vector<int16_t> kinds_;
  std::map<int16_t, int16_t> refused_;
  int16_t steps_ = 0;
  int16_t startBits_ = 1;
  int16_t closingState_ = -99;
  uint8_t closingSave_ = 0;
};

// The preparation asks for the segments, the stamp, the lengths and the
// project before the window; the segment is opened on the server (110,
// 109), each step is the server's (108, 109) until nothing is left, the
// log phase follows, and the end tells the server's run its state. Nothing is written on the client.
TEST_F(ClientRunTest, AClientsRunIsTheServersDrivenByRequests) {
  ASSERT_EQ(RunBackup(&view_, 3000000000u), 0);
  for (int16_t kind : {118, 102, 103, 112, 119, 110, 108, 17}) EXPECT_LT(Position(kind), kinds_.size()) << kind;
  EXPECT_LT(Position(118), Position(102));
  EXPECT_LT(Position(102), Position(103));
  EXPECT_LT(Position(103), Position(112));
  EXPECT_LT(Position(112), Position(119));
  EXPECT_LT(Position(119), Position(110));
  EXPECT_LT(Position(110), Position(108));
  // Two steps of the full copy, then its log phase, which finds nothing left.
  EXPECT_EQ(std::count(kinds_.begin(), kinds_.end(), int16_t(108)), 3);
  EXPECT_EQ(kinds_.back(), 17);
  EXPECT_EQ(closingState_, kRunGoing);
  EXPECT_EQ(closingSave_, 1);
  EXPECT_TRUE(FilesIn("D").empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Path("C/db/Backup.txt")));
}

// A request the server or the link refuses fails the run with its error;
// the server's run is still told to end, with the failed state.
TEST_F(ClientRunTest, ARefusedRequestFailsTheRunWithItsError) {
  const struct {
    int16_t kind;
    int16_t error;
    bool copied;
  } cases[] = {{102, -23, false}, {103, 1303, false}, {112, -3, false}, {119, -5, false},
               {110, 1306, false}, {108, -34, true}, {109, -3, false}};
  for (const auto& c : cases) {
    kinds_.clear();
    refused_ = {{c.kind, c.error}};
    steps_ = 0;
    EXPECT_EQ(RunBackup(&view_, 3000000000u), c.error) << c.kind;
    EXPECT_EQ(kinds_.back(), 17) << c.kind;
    EXPECT_EQ(closingState_, kRunFailed) << c.kind;
    EXPECT_EQ(Position(108) < kinds_.size(), c.copied) << c.kind;
    EXPECT_TRUE(FilesIn("D").empty()) << c.kind;
  }
}

// The window's Start on a client: the server's start test decides, and the
// first segment is the server's (110, then its figures by 109); nothing is
// read of the server's files here.
TEST_F(ClientRunTest, AClientsStartAsksTheServersTestAndSegment) {
  const struct {
    int16_t bits;
    int16_t refusedKind;
    int16_t result;
    std::vector<int16_t> kinds;
  } cases[] = {{1, 0, 0, {123, 110, 109}},
               {0, 0, kBackupVolumeOutOfRange, {123}},
               {1, 110, -34, {123, 110}},
               {1, 123, kBackupVolumeOutOfRange, {123}}};
  for (const auto& c : cases) {
    kinds_.clear();
    refused_.clear();
    if (c.refusedKind) refused_[c.refusedKind] = -34;
    startBits_ = c.bits;
    BackupRun* run = NewBackupRun();
    ASSERT_NE(run, nullptr);
    run->clientHost = 1;
    run->localFiles = 0;
    run->fullBackup = run->withData = run->toDisk = 1;
    run->state = kRunNotStarted;
    run->project = AllocZeroedHandle(kProjectMinSize);
    std::memcpy(*run->project + kProjectTarget, "\x03" "D:\\", 4);
    EXPECT_EQ(StartBackupCopy(run, 41), c.result) << c.bits << " " << c.refusedKind;
    EXPECT_EQ(kinds_, c.kinds) << c.bits << " " << c.refusedKind;
    EXPECT_EQ(run->state == kRunGoing, c.result == 0);
    DisposeBackupRun(run);
  }
}

}  // namespace
}  // namespace qzbackup
