/*
 * Runs VDialQZ dialogs, through TestDialog, against a fake host that records the calls made to it.
 * The calls are recorded under negative codes, while the replies in host_.answers are keyed by the
 * same numbers without the sign, so -201 is answered by answers[201]. A test queues hits in
 * script, runs the dialog modally or modelessly, then compares the sent codes, the parameter
 * blocks and the log that TestDialog writes from its hooks. The static callbacks get a record
 * number and must find the dialog through FindDialog, which needs both the host's user value and
 * the list of open dialogs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/core/host/dialog_fixture.h"

namespace {

using Log = std::vector<std::string>;
using Codes = std::vector<int16_t>;

// Stands in for the dialog's owner. It keeps the messages in the order they arrive, so a test can
// check that opening is reported before closing.
class Owner : public VDialogOwner {
 public:
  uint8_t ReceiveMessage(VObject*, int32_t message, intptr_t) override {
    messages.push_back(message);
    return answer;
  }
  std::vector<int32_t> messages;
  uint8_t answer = 1;
};

// Writes its events to a vector it doesn't own, which must outlive it. The destructor adds -1 to
// the same vector, so deletion can be ordered against the events. The fixed result 7 shows whether
// AreaCallback passes the area's answer back.
class Area : public VDialogArea {
 public:
  explicit Area(std::vector<int32_t>* events) : events_(events) {}
  ~Area() override { events_->push_back(-1); }
  intptr_t AreaEvent(void*, int32_t event, intptr_t) override {
    events_->push_back(event);
    return 7;
  }

 private:
  std::vector<int32_t>* events_;
};

using VDialQZTest = DialogTest;

// Follows one accepted modal run from constructor to destructor. The hooks must run in the logged
// order: prepare before the host opens the form, load before the first hit, save only after
// accept, closing last.
TEST_F(VDialQZTest, ModalRunSendsConstructionOpeningLoopCloseAndDestruction) {
  Owner owner;
  Rect sentRect{};
  // The block carries just a pointer to the rectangle, so its contents are copied while the call
  // is still running.
  host_.answers[201] = [&](EntryParamBlock* b) { sentRect = *reinterpret_cast<Rect*>(b->long2); };
  auto* dialog = new TestDialog(&owner, &log, "Prefs");
  // The constructor alone already creates the host record and stores the dialog's address as its
  // user value. FindDialog depends on that value.
  EXPECT_EQ(host_.SentCodes(), (Codes{-200, -258}));
  EXPECT_EQ(userValues[kRecord], intptr_t(dialog));
  EXPECT_EQ(VDialQZ::FindDialog(kRecord), dialog);

  Text title("Options");
  dialog->SetTitle(&title);
  // The arguments are left, top, width and height, while the host gets edges: bottom is 20 + 200 =
  // 220 and right is 10 + 300 = 310.
  dialog->SetWindowRect(10, 20, 300, 200);
  option = 4;
  // A hit is a name, a finished flag and a cancelled flag. This one ends the loop as accepted.
  script = {{"ok", 1, 0}};
  size_t start = host_.calls.size();
  EXPECT_TRUE(dialog->DoModal(0));
  EXPECT_EQ(CodesFrom(start), (Codes{-201, -262, -203, -234, -363}));
  EXPECT_EQ(log, (Log{"prepare", "load", "hit ok 4", "accept ok", "save", "closing"}));
  EXPECT_EQ(owner.messages, (std::vector<int32_t>{kDialogOpeningMessage, kDialogClosedMessage}));

  const EntryParamBlock* open = LastBlock(201);
  // The two texts travel differently: text is a zero-terminated string, text2 starts with a length
  // byte.
  EXPECT_STREQ(reinterpret_cast<const char*>(open->text), "Prefs");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(open->text2 + 1), open->text2[0]), "Options");
  EXPECT_EQ(open->long1, kRecord);
  EXPECT_EQ(open->long3, 5);  // no kind set: a modal window
  EXPECT_EQ(open->long4, kRecord);
  EXPECT_EQ(open->flag, 1);
  EXPECT_EQ(open->flag2, 1);
  EXPECT_EQ(open->objectValue, 0x36353635);
  EXPECT_EQ(open->shortValue, 1);
  EXPECT_EQ(sentRect.top, 20);
  EXPECT_EQ(sentRect.left, 10);
  EXPECT_EQ(sentRect.bottom, 220);
  EXPECT_EQ(sentRect.right, 310);
  EXPECT_EQ(LastBlock(203)->long2, intptr_t(&VDialQZ::FormEventCallback));
  EXPECT_EQ(dialog->GetState(), 0);

  start = host_.calls.size();
  // DoModal closes the form but leaves the object to its caller. Deleting it sends the one
  // remaining call, 202, and takes it off the open list.
  delete dialog;
  EXPECT_EQ(CodesFrom(start), (Codes{-202}));
  EXPECT_EQ(openDialogs_.GetCount(), 0);
}

// Each case scripts the turns of one loop. An unfinished turn with an empty name, like the second
// one of the refused accept, leaves no trace in the log.
TEST_F(VDialQZTest, ModalLoopTurns) {
  struct Case {
    const char* what;
    std::deque<Hit> hits;
    std::deque<bool> acceptAnswers;
    bool accepted;
    Log log;
  };
  const Case cases[] = {
      {"a name starting with + is no hit", {{"+inner", 0, 0}, {"ok", 1, 0}}, {}, true,
       {"prepare", "load", "hit ok 0", "accept ok", "save", "closing"}},
      {"a refused accept keeps the loop with the accepted flag set",
       {{"ok", 1, 0}, {"", 0, 0}, {"esc", 1, 1}},
       {false},
       false,
       {"prepare", "load", "hit ok 0", "accept ok", "hit esc 0", "cancel esc", "closing"}},
      {"a cancel ends without saving", {{"", 1, 1}}, {}, false, {"prepare", "load", "cancel ", "closing"}},
  };
  for (const Case& c : cases) {
    log.clear();
    script = c.hits;
    auto* dialog = new TestDialog(nullptr, &log);
    dialog->acceptAnswers = c.acceptAnswers;
    bool checkedMidway = false;
    // Runs inside the loop, the one place where the state after a refused accept can be seen: the
    // accepted flag is still set, although DoModal later returns false.
    dialog->onHit = [&](TestDialog* d, const std::string& name) {
      if (name != "esc") return;
      EXPECT_TRUE(d->IsAccepted()) << c.what;
      checkedMidway = true;
    };
    EXPECT_EQ(dialog->DoModal(0), c.accepted) << c.what;
    // Only the refusing case fills acceptAnswers and reaches "esc". Without this check, a callback
    // that never ran would pass unnoticed.
    EXPECT_EQ(checkedMidway, !c.acceptAnswers.empty()) << c.what;
    EXPECT_EQ(log, c.log) << c.what;
    delete dialog;
  }
}

// The same dialog object runs twice, which shows that it can be reused after closing. A kind value
// of 0 sends no 408 at all.
TEST_F(VDialQZTest, WindowKindRegistrationOnlyWithAKindValue) {
  auto* dialog = new TestDialog(nullptr, &log);
  script = {{"ok", 1, 0}};
  size_t start = host_.calls.size();
  dialog->DoModal(0);
  for (int16_t code : CodesFrom(start)) EXPECT_NE(code, -408);

  script = {{"ok", 1, 0}};
  start = host_.calls.size();
  dialog->DoModal(77);
  Codes codes = CodesFrom(start);
  // Stops the test before front() could be called on an empty vector.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.front(), -408);
  std::vector<uint8_t> flags;
  for (size_t i = start; i < host_.calls.size(); ++i) {
    const RecordedCall& call = host_.calls[i];
    if (call.sentCode != -408) continue;
    EXPECT_EQ(call.block.long1, 77);
    EXPECT_EQ(call.block.long2, intptr_t(kDialogKindDLQZ));
    flags.push_back(call.block.flag);
  }
  // Two calls carry the kind value 77, the first with flag 0 and ahead of the opening call, the
  // second with flag 1.
  EXPECT_EQ(flags, (std::vector<uint8_t>{0, 1}));
  delete dialog;
}

// The closing hook runs in all three cases, but 363 is sent only if the form was opened. The
// record made by the constructor survives each failure until the dialog is deleted.
TEST_F(VDialQZTest, FailuresEndTheDialogBeforeTheLoop) {
  struct Case {
    const char* what;
    bool prepare, load, refuse;
    Codes codes;
  };
  const Case cases[] = {
      {"prepare refuses", false, true, false, {}},
      {"the host cannot open the form", true, true, true, {-201}},
      {"load refuses", true, false, false, {-201, -262, -363}},
  };
  for (const Case& c : cases) {
    log.clear();
    refuseOpen = c.refuse;
    auto* dialog = new TestDialog(nullptr, &log);
    dialog->prepare = c.prepare;
    dialog->load = c.load;
    // This turn would be accepted, so a loop entered by mistake would make DoModal return true.
    script = {{"ok", 1, 0}};
    size_t start = host_.calls.size();
    EXPECT_FALSE(dialog->DoModal(0)) << c.what;
    EXPECT_EQ(CodesFrom(start), c.codes) << c.what;
    EXPECT_EQ(log.back(), "closing") << c.what;
    EXPECT_EQ(dialog->GetDialogReference(), kRecord) << c.what;
    delete dialog;
  }
}

// Without an answer to 203 no turn ever reports an end, so DoModal has to give up by itself
// instead of asking again.
TEST_F(VDialQZTest, AHostWithoutAModalLoopEndsTheDialogCancelled) {
  host_.answers.erase(203);
  auto* dialog = new TestDialog(nullptr, &log);
  EXPECT_FALSE(dialog->DoModal(0));
  EXPECT_EQ(log.back(), "closing");
  delete dialog;
}

// A modeless dialog that was shown belongs to itself: the finishing event closes and deletes it,
// so the test has no delete and must not use the pointer afterwards.
TEST_F(VDialQZTest, ModelessDialogRegistersHandlesEventsAndClosesItself) {
  auto* dialog = new TestDialog(nullptr, &log);
  size_t start = host_.calls.size();
  ASSERT_TRUE(dialog->ShowModeless(0x77, true));
  EXPECT_EQ(CodesFrom(start), (Codes{-201, -262, -358}));
  EXPECT_EQ(LastBlock(201)->long3, 722);
  EXPECT_EQ(LastBlock(201)->shortValue, 2);
  const EntryParamBlock* reg = LastBlock(358);
  EXPECT_EQ(reg->long1, kRecord);
  EXPECT_EQ(reg->long2, intptr_t(&VDialQZ::HandleModelessEvent));
  EXPECT_EQ(reg->long3, intptr_t(kDialogKindDLQZ));
  EXPECT_EQ(reg->long4, 0x77);

  // One entry for each event the dialog will ask the host about. The last call below finds no
  // dialog and must not reach this answer, since front() on an empty deque is undefined.
  std::deque<Hit> events = {{"", 0, 0}, {"b1", 0, 0}, {"", 1, 0}};
  bool mine = false;
  host_.answers[385] = [&](EntryParamBlock* b) {
    Hit hit = events.front();
    events.pop_front();
    b->objectValue = mine ? 1 : 0;
    b->shortValue = hit.name.empty() ? 0 : 1;
    PutP(b->text2, hit.name.c_str());
    b->flag2 = hit.finished;
  };
  EventRecord event{};
  EXPECT_EQ(VDialQZ::HandleModelessEvent(kRecord, &event), 0);  // not the dialog's event
  // The answer captures mine by reference, so from here on the host claims the events for the
  // dialog.
  mine = true;
  EXPECT_EQ(VDialQZ::HandleModelessEvent(kRecord, &event), 1);
  EXPECT_EQ(log.back(), "hit b1 0");
  start = host_.calls.size();
  EXPECT_EQ(VDialQZ::HandleModelessEvent(kRecord, &event), 1);
  // One event does it all: 259 looks the dialog up, 385 hands over the event, 359 closes the form
  // and 202 comes from the destructor.
  EXPECT_EQ(CodesFrom(start), (Codes{-259, -385, -234, -359, -202}));
  EXPECT_EQ(log, (Log{"prepare", "load", "hit b1 0", "accept ", "closing", "spare", "deleted"}));
  EXPECT_EQ(openDialogs_.GetCount(), 0);
  EXPECT_EQ(VDialQZ::HandleModelessEvent(kRecord, &event), 0);  // gone: found no more
}

// What has to be undone depends on the progress made: a refused prepare sends just 336, while a
// form already open is closed with 359.
TEST_F(VDialQZTest, ModelessFailuresCloseTheDialogByHowFarItGot) {
  auto* loadFails = new TestDialog(nullptr, &log);
  loadFails->load = false;
  size_t start = host_.calls.size();
  EXPECT_FALSE(loadFails->ShowModeless(0, false));
  EXPECT_EQ(CodesFrom(start), (Codes{-201, -262, -359}));
  EXPECT_EQ(LastBlock(201)->long3, 0);
  EXPECT_EQ(LastBlock(201)->shortValue, 0);
  // After a failed ShowModeless the dialog doesn't delete itself, so the caller still owns it.
  delete loadFails;

  auto* prepareFails = new TestDialog(nullptr, &log);
  prepareFails->prepare = false;
  start = host_.calls.size();
  EXPECT_FALSE(prepareFails->ShowModeless(0, false));
  EXPECT_EQ(CodesFrom(start), (Codes{-336}));
  delete prepareFails;

  // Open but not registered: no event would ever reach it, so it is closed
  // and the failure said.
  auto* unregistered = new TestDialog(nullptr, &log);
  host_.answers[358] = [](EntryParamBlock* b) { b->error = 1; };
  start = host_.calls.size();
  EXPECT_FALSE(unregistered->ShowModeless(0, false));
  EXPECT_EQ(CodesFrom(start), (Codes{-201, -262, -358, -359}));
  delete unregistered;
}

TEST_F(VDialQZTest, FindDialogTrustsOnlyListedDialogs) {
  // Gives each new dialog a record number of its own, 0x100 and then 0x101, so the two lookups
  // can't be confused.
  intptr_t next = 0x100;
  host_.answers[200] = [&](EntryParamBlock* b) { b->long1 = next++; };
  auto* first = new TestDialog(nullptr, &log);
  auto* second = new TestDialog(nullptr, &log);
  EXPECT_EQ(VDialQZ::FindDialog(0x100), first);
  EXPECT_EQ(VDialQZ::FindDialog(0x101), second);
  // The value must be matched against the open dialogs, not used as a pointer, because the host
  // may hold user values set by others.
  userValues[0x300] = 0x1234;  // a user value that is no dialog of ours
  EXPECT_EQ(VDialQZ::FindDialog(0x300), nullptr);
  // With no answer to 259 even a listed dialog can't be found.
  host_.answers.erase(259);
  EXPECT_EQ(VDialQZ::FindDialog(0x100), nullptr);
  delete first;
  delete second;
}

// Style 5 is the one where the two flags select among four kinds: both give 8, the first alone 0,
// the second alone 12, neither 4.
TEST_F(VDialQZTest, WindowKindsByStyle) {
  struct Case {
    int32_t style;
    bool first, second;
    int32_t kind;
  };
  const Case cases[] = {{1, false, false, 1},  {2, false, false, 5}, {3, false, false, 2}, {4, false, false, 3},
                        {5, true, true, 8},    {5, true, false, 0},  {5, false, true, 12}, {5, false, false, 4},
                        {6, false, false, 722}, {7, true, true, 734}, {6, true, false, 726}};
  for (const Case& c : cases) {
    auto* dialog = new TestDialog(nullptr, &log);
    dialog->SetWindowKind(c.style, c.first, c.second, 9);
    // A cancelled turn ends the loop at once, as only the opening call matters here.
    script = {{"", 1, 1}};
    dialog->DoModal(0);
    // The label runs the three values together: style 5 with only the first flag set prints 510.
    EXPECT_EQ(LastBlock(201)->long3, c.kind) << c.style << c.first << c.second;
    EXPECT_EQ(LastBlock(201)->flag, 9);
    delete dialog;
  }
}

TEST_F(VDialQZTest, FormEventsReachTheirOperations) {
  auto* dialog = new TestDialog(nullptr, &log);
  option = 2;
  // The click is logged relative to this rectangle, horizontal first: 50 - 40 = 10 and 35 - 30 =
  // 5, hence "10,5".
  host_.answers[222] = [](EntryParamBlock* b) { *reinterpret_cast<Rect*>(b->long2) = Rect{30, 40, 60, 90}; };
  EventRecord event{};
  event.point = Point{35, 50};  // v, h
  event.modifiers = kShiftKey;
  log.clear();
  // For event 18 the message holds two numbers, one in each 16-bit half. With 262 in the upper
  // half the lower one is logged as "command3"; other pairs are passed on whole, as in "command 5
  // 9".
  event.message = (intptr_t(262) << 16) | 3;
  VDialQZ::FormEventCallback(kRecord, &event, "list", 18);
  event.message = (intptr_t(5) << 16) | 9;
  VDialQZ::FormEventCallback(kRecord, &event, "list", 18);
  VDialQZ::FormEventCallback(kRecord, &event, "list", 14);
  VDialQZ::FormEventCallback(kRecord, &event, "list", 4);
  VDialQZ::FormEventCallback(kRecord, &event, "list", 17);
  VDialQZ::FormEventCallback(0x999, &event, "list", 14);  // no such dialog
  EXPECT_EQ(log, (Log{"command3", "command 5 9", "event14 list 2", "click4 list 10,5 512", "key17"}));
  delete dialog;
}

// Event 16 without an object asks the dialog to create one, and the returned value is handed back
// with later events. Event 17 reaches the area first and deletes it afterwards.
TEST_F(VDialQZTest, AreaObjectsComeFromTheDialogOfTheCurrentPortAndGoWithTheirArea) {
  auto* dialog = new TestDialog(nullptr, &log);
  std::vector<int32_t> events;
  dialog->makeArea = [&](const char* name) -> VDialogArea* {
    return std::string(name) == "chart" ? new Area(&events) : nullptr;
  };
  host_.answers[261] = [](EntryParamBlock* b) { b->long1 = kRecord; };
  int areaTag = 0;
  intptr_t object = VDialQZ::AreaCallback(&areaTag, "chart", 0, 16);
  ASSERT_NE(object, 0);
  // A name for which the dialog makes no area yields 0, not an error.
  EXPECT_EQ(VDialQZ::AreaCallback(&areaTag, "other", 0, 16), 0);
  EXPECT_EQ(VDialQZ::AreaCallback(&areaTag, "chart", object, 3), 7);
  VDialQZ::AreaCallback(&areaTag, "chart", object, 17);
  EXPECT_EQ(events, (std::vector<int32_t>{16, 3, 17, -1}));
  delete dialog;  // the area is not deleted twice

  auto* keeps = new TestDialog(nullptr, &log);
  keeps->makeArea = [&](const char*) -> VDialogArea* { return new Area(&events); };
  events.clear();
  // No event 17 follows this time, so the dialog's destructor has to delete the area. The expected
  // list therefore has -1 right after 16.
  VDialQZ::AreaCallback(&areaTag, "chart", 0, 16);
  delete keeps;
  EXPECT_EQ(events, (std::vector<int32_t>{16, -1}));
}

// With the toolbox layer running, the host's dialog has a real window.
class VDialQZWindowTest : public DialogTest {
 protected:
  // The native windows are reset before the toolbox starts. The answers then give the window the
  // lifetime of a host form: 201 creates it, 262 hands out its token and 363 disposes of it.
  void SetUp() override {
    DialogTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    host_.answers[201] = [this](EntryParamBlock* b) {
      const Rect bounds = *reinterpret_cast<Rect*>(b->long2);
      // The window is created hidden, so it becomes visible only if the dialog shows it.
      window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01" "x"), false, 5,
                               reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    };
    host_.answers[262] = [this](EntryParamBlock* b) { b->long2 = WindowToken(window); };
    host_.answers[363] = [this](EntryParamBlock*) { DisposeWindowRecord(window); };
  }
  void TearDown() override {
    StopToolboxEmulation();
    win::ResetNativeWindows();
    DialogTest::TearDown();
  }
  // Valid only between the answers to 201 and 363; after closing it points to a disposed window.
  WindowPtr window = nullptr;
};

TEST_F(VDialQZWindowTest, TheOpenWindowIsShownTitledMovedAndMeasured) {
  auto* dialog = new TestDialog(nullptr, &log);
  dialog->SetWindowRect(100, 120, 200, 80);
  // Both start as the opposite of what is expected, so a hook that never runs fails the test.
  bool visibleOnLoad = true, visibleOnHit = false;
  std::string title;
  int32_t rect[4] = {0, 0, 0, 0};
  bool disabled = false, enabledAgain = false;
  std::vector<intptr_t> resized;
  host_.answers[397] = [&](EntryParamBlock* b) {
    resized.push_back(b->long2);
    resized.push_back(b->long3);
  };
  dialog->onLoad = [&](TestDialog* d) { visibleOnLoad = win::IsWindowVisible(NativeWindowHandle(window)); };
  dialog->onHit = [&](TestDialog* d, const std::string&) {
    visibleOnHit = win::IsWindowVisible(NativeWindowHandle(window));
    Text text("Renamed");
    d->SetTitle(&text);
    Str255 shown;
    GetWindowTitle(window, shown);
    title.assign(reinterpret_cast<const char*>(shown + 1), shown[0]);
    d->SetWindowRect(150, 160, 250, 90);
    d->GetWindowRect(&rect[0], &rect[1], &rect[2], &rect[3]);
    d->ResizeWindow(-1, 120);
    // The fake host records the resize without carrying it out, so the window still measures 250
    // by 90. That is why -1 resolves to 90 here and not to the 120 asked for just before.
    d->ResizeWindow(300, -1);
    // Disabled while another dialog runs over it, then back.
    d->EnableDialog(false);
    disabled = !win::IsWindowEnabled(NativeWindowHandle(window));
    d->EnableDialog(true);
    enabledAgain = win::IsWindowEnabled(NativeWindowHandle(window));
  };
  script = {{"b", 1, 0}};
  EXPECT_TRUE(dialog->DoModal(0));
  EXPECT_FALSE(visibleOnLoad);
  EXPECT_TRUE(visibleOnHit);
  EXPECT_EQ(title, "Renamed");
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(enabledAgain);
  EXPECT_EQ(rect[2], 250);
  EXPECT_EQ(rect[3], 90);
  // The host's resize takes both parts: -1 is resolved to the current one.
  EXPECT_EQ(resized, (std::vector<intptr_t>{250, 120, 300, 90}));
  int32_t left = 0, top = 0;
  EXPECT_EQ(dialog->GetWindowRecord(), nullptr);  // closed: the kept values answer
  // The kept width is the 250 from SetWindowRect; the 300 sent to the host was never applied.
  dialog->GetWindowRect(&left, &top, &rect[2], &rect[3]);
  EXPECT_EQ(rect[2], 250);
  delete dialog;
}

}  // namespace
