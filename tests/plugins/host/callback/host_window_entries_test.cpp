// The call-back's codes on host windows and host settings: the next
// window's kind and flags and the window a package makes, the kind swap,
// redraw requests and the progress window's place, web addresses, the real
// format, preference words, syntax strings, folders, the time-out, the
// network option, the program's module and the names of groups; and, through
// the test plug-in, what a package reads of the structure file's place, the
// preference words and the syntax strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/activation/form_activation.h"
#include "forms/runtime/form_values.h"
#include "foundation/text/text_settings.h"
#include "framework/core/files/vfolder.h"
#include "language/tokens/symbols.h"
#include "network/component/net_component_block.h"
#include "network/component/net_registry.h"
#include "platform/fs/shell_execute.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "shell/processes/process_events.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_table.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "shell/progress/progress.h"
#include "shell/start/server_menus.h"
#include "shell/system/program_folders.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/language/tokens/program_symbols.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"
#include "tests/shell/processes/shell_window_stage.h"

namespace {

// The first byte holds the length and the characters follow, with no terminator needed: the bytes
// of "\x04Pack" become "Pack".
std::string HostWindowText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Returns the caller's own block, so a test can send a code and read its error or text in one
// expression. The results stay in the block for later checks.
EntryParamBlock* HostWindowSend(int16_t code, EntryParamBlock* block) {
  HostEntryDispatch(code, block);
  return block;
}

// --- Next window, the window a package makes, the kind swap -----------------

class HostWindowKindsTest : public SandboxTest {
 protected:
  // The window stage has to stand before the patches go in. TearDown undoes this in reverse,
  // taking the patches out first, then the windows, then the stage.
  void SetUp() override {
    ShellWindowStage::Start(ShellWindowStage::kAllNeighbours, 1);
    InstallTrapPatches();
  }
  void TearDown() override {
    RemoveTrapPatches();
    DisposeAllWindowRecords();
    ShellWindowStage::Stop();
  }
  // Makes a visible window titled "W" in front of the others, which is what -1 means as the window
  // behind. Its kind follows from the definition (0 document, 1 modal) unless a next window kind
  // was set just before, which then wins.
  static WindowPtr NewWindowOfDefinition(int16_t definition) {
    Rect bounds{100, 100, 200, 300};
    return NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, definition,
                           reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  }
};

// Each value picks a row of kind and two flags. For example 2 gives kind 2 with the first flag, 8
// gives kind 7 with both flags, and 3, 4 and 5 share kind 4.
TEST_F(HostWindowKindsTest, TheNextWindowTableSetsTheKindAndBothFlags) {
  struct Case {
    intptr_t value;
    int32_t kind;
    uint8_t first, second;
  } const cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 1, 0}, {3, 4, 0, 0}, {4, 4, 0, 0}, {5, 4, 0, 0},
                     {6, 5, 0, 0}, {7, 3, 0, 0}, {8, 7, 1, 1}, {9, 8, 0, 0}, {10, 6, 0, 0}, {11, 9, 0, 0}};
  for (const Case& c : cases) {
    // Kind 99 and two raised flags are in no row, so a row of zeros passes only if the code really
    // wrote the zeros.
    SetNextWindowKind(99);
    SetNextWindowFlags(1, 1);
    EntryParamBlock block{};
    block.long1 = c.value;
    ASSERT_EQ(HostWindowSend(EX_NEXT_WINDOW_KIND_SET, &block)->error, 0);
    EXPECT_EQ(GetNextWindowKind(), c.kind) << c.value;
    EXPECT_EQ(NextWindowFlag(1), c.first) << c.value;
    EXPECT_EQ(NextWindowFlag(2), c.second) << c.value;
  }
  // Outside the table nothing is defined: the settings stay.
  for (intptr_t value : {intptr_t(-1), intptr_t(12), intptr_t(1) << 40}) {
    // The settings start at values that row 0 would change. The value 1 << 40 has 32 zero low
    // bits, so a read cut to 32 bits would take it for row 0 and clear the kind.
    SetNextWindowKind(6);
    SetNextWindowFlags(0, 1);
    EntryParamBlock block{};
    block.long1 = value;
    ASSERT_EQ(HostWindowSend(EX_NEXT_WINDOW_KIND_SET, &block)->error, 0);
    EXPECT_EQ(GetNextWindowKind(), 6) << value;
    EXPECT_EQ(NextWindowFlag(1), 0) << value;
    EXPECT_EQ(NextWindowFlag(2), 1) << value;
  }
  // 134 raises the first flag alone.
  SetNextWindowKind(5);
  // The first flag starts down and the second up, so the checks tell raising one flag from writing
  // both.
  SetNextWindowFlags(0, 1);
  EntryParamBlock block{};
  ASSERT_EQ(HostWindowSend(EX_HOST_FLAG_RAISE, &block)->error, 0);
  EXPECT_EQ(GetNextWindowKind(), 5);
  EXPECT_EQ(NextWindowFlag(1), 1);
  EXPECT_EQ(NextWindowFlag(2), 1);
  // The settings outlive the test and would shape the next window made, so they are put back to
  // none.
  SetNextWindowKind(0);
  SetNextWindowFlags(0, 0);
}

// The settings sent with one code are used up by the window made with another. The block carries
// the address of the bounds in long1, the title in text, and the definition, close box and
// reference value in long2 to long4.
TEST_F(HostWindowKindsTest, APackagesWindowTakesTheNextWindowSettingsAndBecomesThePort) {
  EntryParamBlock next{};
  next.long1 = 2;  // a floating window
  HostWindowSend(EX_NEXT_WINDOW_KIND_SET, &next);
  Rect bounds{60, 70, 160, 270};
  EntryParamBlock block{};
  block.long1 = reinterpret_cast<intptr_t>(&bounds);
  std::memcpy(block.text, "\x04Pack", 5);
  block.long2 = 0;   // plain document definition
  block.long3 = 1;   // a close box
  block.long4 = 77;  // reference value
  ASSERT_EQ(HostWindowSend(EX_WINDOW_NEW, &block)->error, 0);
  auto window = static_cast<WindowPtr>(block.handle);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->visible);
  EXPECT_EQ(FirstWindowRecord(), window);
  EXPECT_EQ(CurrentPort(), &window->port);
  EXPECT_EQ(window->refCon, 77);
  // Two separate values are checked: the kind the shell keeps for the window, taken from the next
  // window setting, and the windowKind field in the window record itself.
  EXPECT_EQ(GetWindowKindOf(window), kFloatingWindow);
  EXPECT_EQ(window->windowKind, kGroupedWindowKind);
  // Used once: the flags and the kind are gone with the window made.
  EXPECT_EQ(GetNextWindowKind(), 0);
  EXPECT_EQ(NextWindowFlag(1), 0);
  EXPECT_EQ(NextWindowFlag(2), 0);

  // The copy repeats the same request, so the used-up settings are what makes this window a plain
  // document. The handle is cleared first so that a result must come from the second call.
  EntryParamBlock second = block;
  second.handle = nullptr;
  ASSERT_EQ(HostWindowSend(EX_WINDOW_NEW, &second)->error, 0);
  ASSERT_NE(second.handle, nullptr);
  EXPECT_EQ(GetWindowKindOf(static_cast<WindowPtr>(second.handle)), kDocumentWindow);

  // Without bounds no window is made, yet the error is 0. The handle starts as a live window, so
  // finding null proves that the code wrote it.
  EntryParamBlock noBounds{};
  noBounds.handle = window;
  ASSERT_EQ(HostWindowSend(EX_WINDOW_NEW, &noBounds)->error, 0);
  EXPECT_EQ(noBounds.handle, nullptr);
}

// Swapping changes the windows of kind long1 to kind long2 and remembers the old kind for each.
// With flag set, long1 names the remembered kind to restore, so windows that had the new kind from
// the start are not touched.
TEST_F(HostWindowKindsTest, TheKindSwapIsUndoneWithTheSameKind) {
  WindowPtr documents[] = {NewWindowOfDefinition(0), NewWindowOfDefinition(0)};
  WindowPtr modal = NewWindowOfDefinition(1);
  // The setting is used up by the next window made, which gives one window of kind 6 that the swap
  // did not produce.
  SetNextWindowKind(6);
  WindowPtr sixth = NewWindowOfDefinition(0);
  ASSERT_EQ(GetWindowKindOf(documents[0]), kDocumentWindow);
  ASSERT_EQ(GetWindowKindOf(modal), kModalWindow);
  ASSERT_EQ(GetWindowKindOf(sixth), 6);

  EntryParamBlock swap{};
  swap.long1 = kDocumentWindow;
  swap.long2 = 6;
  ASSERT_EQ(HostWindowSend(EX_WINDOW_KIND_SWAP, &swap)->error, 0);
  for (WindowPtr w : documents) EXPECT_EQ(GetWindowKindOf(w), 6);
  EXPECT_EQ(GetWindowKindOf(modal), kModalWindow);

  swap.flag = 1;
  ASSERT_EQ(HostWindowSend(EX_WINDOW_KIND_SWAP, &swap)->error, 0);
  for (WindowPtr w : documents) EXPECT_EQ(GetWindowKindOf(w), kDocumentWindow);
  EXPECT_EQ(GetWindowKindOf(modal), kModalWindow);
  EXPECT_EQ(GetWindowKindOf(sixth), 6) << "a window of the new kind before the swap keeps it";
  swap.flag = 1;
  ASSERT_EQ(HostWindowSend(EX_WINDOW_KIND_SWAP, &swap)->error, 0);  // nothing saved any more: nothing changes
  for (WindowPtr w : documents) EXPECT_EQ(GetWindowKindOf(w), kDocumentWindow);
  EXPECT_EQ(GetWindowKindOf(sixth), 6);
  // A saved kind of 0 is none: undoing kind 0 gives no window kind 0.
  swap.long1 = 0;
  // Windows with nothing saved hold 0, which equals the kind asked for here. They must be passed
  // over, or the documents would end up with kind 0.
  ASSERT_EQ(HostWindowSend(EX_WINDOW_KIND_SWAP, &swap)->error, 0);
  for (WindowPtr w : documents) EXPECT_EQ(GetWindowKindOf(w), kDocumentWindow);
  EXPECT_EQ(GetWindowKindOf(modal), kModalWindow);
  EXPECT_EQ(GetWindowKindOf(sixth), 6);
}

// --- Redraw requests and the progress window's place --------------------------

bool hostWindowIdleStop = false;

// The body of a test process: it gives up its turn until the flag is raised, then returns and lets
// the process end.
void HostWindowIdler() {
  EntryParamBlock block{};
  while (!hostWindowIdleStop) HostEntryDispatch(EX_PROCESS_YIELD, &block);
}

class HostProcessRequestsTest : public SandboxTest {
 protected:
  // The stop flag is cleared first, since one left raised by an earlier test would end a new idler
  // at its first turn.
  void SetUp() override {
    hostWindowIdleStop = false;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
  }
  void TearDown() override {
    // Raising the flag is not enough: the idler needs turns from the scheduler to see it and leave
    // its loop. The passes therefore come before the process table is disposed of.
    hostWindowIdleStop = true;
    for (int i = 0; i < 4; ++i) SchedulerPass(0);
    DisposeProcessTable();
    ResetSchedulerState();
    ClearProcessRedrawMarks();
  }
  // Starts a process from the function in handle, with the name "p" in text2 as a length byte and
  // a letter. The new process's number comes back in long1.
  static int16_t StartIdler() {
    EntryParamBlock block{};
    block.handle = reinterpret_cast<void*>(&HostWindowIdler);
    block.text2[0] = 1;
    block.text2[1] = 'p';
    HostEntryDispatch(EX_PROCESS_NEW, &block);
    return int16_t(block.long1);
  }
};

// The value -1 marks all 32 places, used or not, while 1 raises the pending call of process 1 and
// marks none. The values 0, -2 and 2, which has no process here, change nothing and give no error.
TEST_F(HostProcessRequestsTest, RedrawRequestsMarkEveryProcessOrRaiseOnesPendingCall) {
  ASSERT_EQ(StartIdler(), 1);
  ClearProcessRedrawMarks();
  struct Case {
    intptr_t value;
    bool everyMarked;
    uint8_t pending;
  } const cases[] = {{0, false, 0}, {2, false, 0}, {-2, false, 0}, {1, false, 1}, {-1, true, 0}};
  for (const Case& c : cases) {
    // Marks and the pending call are cleared for each case, so what is seen afterwards comes from
    // that case's request alone.
    ClearProcessRedrawMarks();
    ProcessContextAt(1)->pendingCall = 0;
    EntryParamBlock block{};
    block.long1 = c.value;
    ASSERT_EQ(HostWindowSend(EX_PROCESS_REDRAW_REQUEST, &block)->error, 0);
    for (int16_t p = 0; p < 32; ++p) EXPECT_EQ(ProcessMarkedForRedraw(p), c.everyMarked) << c.value << " " << p;
    EXPECT_EQ(ProcessContextAt(1)->pendingCall, c.pending) << c.value;
  }
  // The process's form run time takes the flag once.
  ProcessContextAt(1)->pendingCall = 1;
  // Taking the flag works on the current process, so process 1 is made current for the two calls
  // and the former context is put back. The first call reads and clears the flag, so the second
  // finds none.
  ProcessContext* saved = SwitchProcessContext(ProcessContextAt(1));
  EXPECT_TRUE(TakePendingCall());
  EXPECT_FALSE(TakePendingCall());
  SwitchProcessContext(saved);
}

TEST_F(HostProcessRequestsTest, TheProgressWindowOpensWhereThePackageSaid) {
  EntryParamBlock block{};
  block.long1 = 10;  // left
  block.long2 = 20;  // top
  block.long3 = 410;
  // The sum is 65656, which does not fit in a 16-bit coordinate; its low half is 120, the bottom
  // expected below.
  block.long4 = 0x10000 + 120;  // only the low 16 bits count
  ASSERT_EQ(HostWindowSend(EX_PROGRESS_RECT_SET, &block)->error, 0);
  const ProcessProgress& state = CurrentProcessProgress();
  EXPECT_EQ(state.hasSavedRect, 1);
  EXPECT_EQ(state.savedRect.left, 10);
  EXPECT_EQ(state.savedRect.top, 20);
  EXPECT_EQ(state.savedRect.right, 410);
  EXPECT_EQ(state.savedRect.bottom, 120);
  EntryParamBlock empty{};
  // All four sides are 0 here, so the rectangle is empty. It clears the mark that the call before
  // had set.
  ASSERT_EQ(HostWindowSend(EX_PROGRESS_RECT_SET, &empty)->error, 0);
  EXPECT_EQ(CurrentProcessProgress().hasSavedRect, 0) << "an empty rectangle: the default place";
}

// --- Web addresses -------------------------------------------------------------

std::vector<std::string> hostWindowLaunched;
// The launcher and the log sink are plain functions that cannot capture a test's state, so what
// they receive is kept at file level and emptied in SetUp.
std::vector<std::string> hostWindowLog;

// Records the target in place of opening it, and reports success.
bool HostWindowLaunch(const std::string& target) {
  hostWindowLaunched.push_back(target);
  return true;
}
void HostWindowLogLine(const std::string& line) { hostWindowLog.push_back(line); }

class HostWebAddressTest : public ::testing::Test {
 protected:
  // With the Wayland variable removed, DISPLAY alone decides in each test whether there is a
  // display. The count of live handles is the mark that TearDown compares with.
  void SetUp() override {
    hostWindowLaunched.clear();
    hostWindowLog.clear();
    win::SetDocumentLauncher(HostWindowLaunch);
    win::SetShellLogSink(HostWindowLogLine);
    unsetenv("WAYLAND_DISPLAY");
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    unsetenv("DISPLAY");
    win::SetDocumentLauncher(nullptr);
    win::SetShellLogSink(nullptr);
    EXPECT_EQ(LiveHandleCount(), handles_) << "the copy of the text is freed";
  }
  // The text's bytes in a handle of exactly their size: no terminator.
  static void Open(const std::string& text) {
    Handle h = AllocHandle(int32_t(text.size()));
    std::memcpy(*h, text.data(), text.size());
    EntryParamBlock block{};
    block.handle = h;
    EXPECT_EQ(HostWindowSend(EX_OPEN_URL, &block)->error, 0);
    // The handle still belongs to the caller after the call, so it is freed here. A double free or
    // a copy left behind would upset the count checked in TearDown.
    FreeHandle(h);
  }
  int32_t handles_ = 0;
};

// The first address holds spaces, quotes, a semicolon and a $( ) group, all of which a command
// shell would interpret. Getting the same text back shows that none of it was split or expanded.
// The mixed case of "MailTo:" is accepted and kept too.
TEST_F(HostWebAddressTest, TheAddressReachesTheOpenerAsOneUnchangedArgument) {
  setenv("DISPLAY", ":0", 1);
  const std::vector<std::string> addresses = {"http://example.org/a b?x=1&y='2';$(rm -rf /)",
                                              "MailTo:someone@example.org", "https://example.org"};
  for (const std::string& a : addresses) Open(a);
  EXPECT_EQ(hostWindowLaunched, addresses);

  hostWindowLaunched.clear();
  Open("");
  Open("--help");
  EntryParamBlock none{};
  EXPECT_EQ(HostWindowSend(EX_OPEN_URL, &none)->error, 0);
  EXPECT_TRUE(hostWindowLaunched.empty()) << "empty and option-like texts are refused";
  EXPECT_EQ(hostWindowLog.size(), 2u);
}

// SetUp has already removed the Wayland variable, so without DISPLAY no display is left. The call
// still reports error 0, nothing is launched, and the address can be found in the log.
TEST_F(HostWebAddressTest, AServerWithoutADisplayOnlyLogsTheAddress) {
  unsetenv("DISPLAY");
  Open("http://example.org/");
  EXPECT_TRUE(hostWindowLaunched.empty());
  ASSERT_EQ(hostWindowLog.size(), 1u);
  EXPECT_NE(hostWindowLog[0].find("http://example.org/"), std::string::npos);
}

// --- Host settings and strings ------------------------------------------------

class HostSettingsEntriesTest : public SandboxTest {
 protected:
  void TearDown() override { ReleaseCustomSettings(); }
};

TEST_F(HostSettingsEntriesTest, RealsTravelAsDoubles) {
  // 55595 is too large for a signed 16-bit value, so the error is seen as -9941.
  const int16_t notServed = int16_t(55595 - 65536);
  struct Case {
    uint32_t tag;
    int16_t size, error;
  } const cases[] = {{FourCC("real"), 8, 0},
                     {FourCC("reel"), 8, 0},
                     {FourCC("pass"), 0, notServed},
                     {FourCC("ext "), 33, notServed}};
  for (const Case& c : cases) {
    EntryParamBlock block{};
    block.objectValue = int32_t(c.tag);
    // The starting size of 33 tells a size that was written from one left alone: "pass" sets it to
    // 0, while "ext " fails and leaves 33.
    block.shortValue = 33;
    HostWindowSend(EX_REAL_FORMAT, &block);
    EXPECT_EQ(block.shortValue, c.size) << c.tag;
    EXPECT_EQ(block.error, c.error) << c.tag;
  }
}

// Words are addressed by index inside the record. An index outside it gives no error: a read
// leaves the caller's value as it was and a write is dropped.
TEST_F(HostSettingsEntriesTest, PreferenceWordsAreReadAndWrittenInsideTheRecord) {
  EntryParamBlock block{};
  block.first = 0;
  block.second = 1234;
  HostWindowSend(EX_PREFERENCE_GET, &block);  // no record: nothing
  EXPECT_EQ(block.second, 1234);
  HostWindowSend(EX_PREFERENCE_SET, &block);
  EXPECT_EQ(block.error, 0);

  CustomSettings = AllocZeroedHandle(kCustomSettingsSize);
  struct Case {
    int16_t index;
    bool inside;
  } const cases[] = {{0, true}, {2, true}, {45, true}, {46, false}, {-1, false}, {32767, false}};
  for (const Case& c : cases) {
    EntryParamBlock set{};
    set.first = c.index;
    // The value differs with the index, so a word stored in the wrong place shows up: index 2
    // stores -302 and index 45 stores -345.
    set.second = int16_t(-300 - c.index);
    ASSERT_EQ(HostWindowSend(EX_PREFERENCE_SET, &set)->error, 0);
    EntryParamBlock get{};
    get.first = c.index;
    // A starting value that no case stores, so 7 after the call means that nothing was read.
    get.second = 7;
    ASSERT_EQ(HostWindowSend(EX_PREFERENCE_GET, &get)->error, 0);
    EXPECT_EQ(get.second, c.inside ? int16_t(-300 - c.index) : 7) << c.index;
  }
  int16_t word45 = 0;
  // Reads the record directly, since set and get could share the same wrong offset and still
  // agree. Word 45 starts at byte 45 * 2 = 90.
  std::memcpy(&word45, *CustomSettings + 90, 2);
  EXPECT_EQ(word45, -345) << "word 45 is the record's last two bytes";
}

// Numbers 1 to 46 give the syntax strings and 47 the decimal separator; 0, 48 and -1 are refused.
// The symbols must be open before the strings are compared.
TEST_F(HostSettingsEntriesTest, HostStringsAreTheSyntaxStringsAndTheDecimalSeparator) {
  ProgramSymbols symbols;
  symbols.Open();
  for (intptr_t n = 1; n <= 46; ++n) {
    EntryParamBlock block{};
    block.long1 = n;
    ASSERT_EQ(HostWindowSend(EX_HOST_STRING, &block)->error, 0) << n;
    EXPECT_EQ(HostWindowText(block.text), HostWindowText(SyntaxStrings[n])) << n;
    EXPECT_LE(block.text[0], 3) << n;
  }
  // The loop compares with the same table the code reads, so these two are also checked against
  // fixed text.
  EntryParamBlock marks{};
  marks.long1 = 2;
  EXPECT_EQ(HostWindowText(HostWindowSend(EX_HOST_STRING, &marks)->text), "[");
  marks.long1 = 3;
  EXPECT_EQ(HostWindowText(HostWindowSend(EX_HOST_STRING, &marks)->text), "]");
  EntryParamBlock separator{};
  separator.long1 = 47;
  ASSERT_EQ(HostWindowSend(EX_HOST_STRING, &separator)->error, 0);
  ASSERT_EQ(separator.text[0], 1);
  // The separator is a length-first string: element 0 is its length and element 1 its character.
  // When the length is 0, a point is expected.
  EXPECT_EQ(separator.text[1], SystemDecimalSeparator[0] ? SystemDecimalSeparator[1] : '.');
  for (intptr_t n : {intptr_t(0), intptr_t(48), intptr_t(-1)}) {
    EntryParamBlock block{};
    block.long1 = n;
    EXPECT_EQ(HostWindowSend(EX_HOST_STRING, &block)->error, kHostCodeNotServed) << n;
  }
  symbols.Close();
}

// The shell keeps the time-out outside the engine: a host that takes
// selector 13 and remembers what it was given.
class HostWindowTimeoutHost : public EngineHost {
 public:
  // Refuses every selector but 13. A set stores the value, and both set and get return the one now
  // held.
  int32_t OuterDatabaseParameter(int16_t selector, bool set, int32_t value, bool* refused) override {
    *refused = selector != 13;
    if (!*refused && set) timeout = value;
    return timeout;
  }
  // The start value is none of those the test sends, so a call that never arrives is noticed.
  int32_t timeout = -100;
};

// The seconds must arrive unchanged, zero and negative values included; nothing is clamped on the
// way.
TEST_F(HostSettingsEntriesTest, TheTimeOutIsDatabaseParameterThirteen) {
  HostWindowTimeoutHost host;
  InstallEngineHost(&host);
  for (intptr_t seconds : {intptr_t(45), intptr_t(0), intptr_t(-5)}) {
    EntryParamBlock block{};
    block.long1 = seconds;
    ASSERT_EQ(HostWindowSend(EX_DATABASE_PARAMETER, &block)->error, 0);
    EXPECT_EQ(host.timeout, seconds);
  }
  // The host is a local object, so it must be uninstalled before the test ends. With no host to
  // take the parameter, the same code now reports that it is not served.
  InstallEngineHost(nullptr);
  EntryParamBlock refused{};
  refused.long1 = 30;
  EXPECT_EQ(HostWindowSend(EX_DATABASE_PARAMETER, &refused)->error, kHostCodeNotServed) << "a refusal is reported";
}

int32_t hostWindowNetCapacity = 0;

// A small network component for the test. It answers the start call with its name and an option
// value, and the interface query with one address; other selectors just succeed.
void HostWindowNetComponent(NetComponentBlock* block) {
  block->result = 0;
  if (block->selector == c_Init) {
    block->name = const_cast<StringPtr>(reinterpret_cast<ConstStringPtr>("\x03TCP"));
    block->optionValue = 2;
    return;
  }
  if (block->selector != c_InetInterfaceInfo) return;
  hostWindowNetCapacity = block->length;
  auto* out = static_cast<int32_t*>(block->buffer);
  if (out && block->length >= 1) out[0] = 0x7F000001;
  // The number of addresses written goes back in magic: 1 when there is a buffer with room,
  // otherwise 0.
  block->magic = out && block->length >= 1 ? 1 : 0;
}

// The package gives a buffer in long1 and its capacity in long2, and gets the number of addresses
// in long3. With no component registered the count is -1, although the error is still 0.
TEST_F(HostSettingsEntriesTest, TheNetworkOptionAsksTheTcpComponent) {
  NcCreateRegistry();
  EntryParamBlock none{};
  ASSERT_EQ(HostWindowSend(EX_NETWORK_OPTION, &none)->error, 0);
  EXPECT_EQ(none.long3, -1) << "no component of code 2";

  ASSERT_EQ(NcRegister(HostWindowNetComponent, 2, nullptr, nullptr), 0);
  int32_t addresses[4] = {};
  EntryParamBlock block{};
  block.long1 = reinterpret_cast<intptr_t>(addresses);
  // Capacity counts addresses, not bytes: 4 for an array of four 32-bit values. The component must
  // see the same 4.
  block.long2 = 4;
  ASSERT_EQ(HostWindowSend(EX_NETWORK_OPTION, &block)->error, 0);
  EXPECT_EQ(block.long3, 1);
  EXPECT_EQ(hostWindowNetCapacity, 4);
  EXPECT_EQ(addresses[0], 0x7F000001);
  NcUnloadAll();
}

TEST_F(HostSettingsEntriesTest, TheProgramsModuleIsTheSameInstanceEveryTime) {
  EntryParamBlock first{}, again{};
  HostWindowSend(EX_HOST_INSTANCE, &first);
  HostWindowSend(EX_HOST_INSTANCE, &again);
  ASSERT_NE(first.long1, 0);
  EXPECT_EQ(first.long1, again.long1);
  char path[260] = {};
  char own[260] = {};
  // A null module stands for the running program's file, so equal lengths and equal paths show
  // that the instance is the program itself.
  EXPECT_EQ(win::GetModuleFileNameA(reinterpret_cast<win::HMODULE>(first.long1), path, sizeof path),
            win::GetModuleFileNameA(nullptr, own, sizeof own));
  EXPECT_STREQ(path, own) << "the program's own file";
  // Freeing the module reports success, and the instance asked for afterwards must still be the
  // same.
  EXPECT_NE(win::FreeLibrary(reinterpret_cast<win::HMODULE>(first.long1)), 0);
  HostWindowSend(EX_HOST_INSTANCE, &again);
  EXPECT_EQ(again.long1, first.long1) << "the program's module is never unloaded";
}

// The result is one handle of 32-byte entries, a length byte and up to 31 characters each, with
// the positive groups first and then the negative ones. long1 and long2 give the two counts.
TEST_F(HostSettingsEntriesTest, GroupNamesComeInTheOrderOfTheirTwoLists) {
  // Builds a group with a zeroed head and its name stored length first. The group lists hold these
  // handles until ReleaseUsersAndGroups frees them.
  auto group = [](const char* name) {
    Handle h = AllocZeroedHandle(kGroupHeadSize);
    (*h)[kGroupName] = char(std::strlen(name));
    std::memcpy(*h + kGroupName + 1, name, std::strlen(name));
    return h;
  };
  PositiveGroups = {group("Sales"), group("A group name longer than thirty-one")};
  NegativeGroups = {group("Old")};
  // Counted after the groups are made, so any difference later comes from the code's own handles.
  const int32_t handles = LiveHandleCount();
  EntryParamBlock block{};
  ASSERT_EQ(HostWindowSend(EX_GROUP_NAMES, &block)->error, 0);
  EXPECT_EQ(block.long1, 2);
  EXPECT_EQ(block.long2, 1);
  auto names = static_cast<Handle>(block.handle);
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(HandleByteSize(names), 3 * 32);
  const auto* at = reinterpret_cast<const uint8_t*>(*names);
  EXPECT_EQ(HostWindowText(at), "Sales");
  // The name is cut to 31 characters, which ends it just before "-one".
  EXPECT_EQ(HostWindowText(at + 32), "A group name longer than thirty");
  EXPECT_EQ(HostWindowText(at + 64), "Old");
  // The handle of names belongs to the caller, who has to free it.
  FreeHandle(names);
  EXPECT_EQ(LiveHandleCount(), handles);
  // Memory short: the allocation's error, and no handle.
  EntryParamBlock shortOfMemory{};
  shortOfMemory.handle = &shortOfMemory;
  // Sixteen more bytes cannot hold the 3 * 32 = 96 needed, so the allocation fails. The handle was
  // set to a non-null value above, so null afterwards shows that it was cleared. The limit is
  // lifted again before the remaining checks.
  SetMemoryBudget(MemoryInUse() + 16);
  EXPECT_EQ(HostWindowSend(EX_GROUP_NAMES, &shortOfMemory)->error, -108);
  SetMemoryBudget(-1);
  EXPECT_EQ(shortOfMemory.handle, nullptr);
  EXPECT_EQ(LiveHandleCount(), handles);
  ReleaseUsersAndGroups();

  EntryParamBlock none{};  // no groups: an empty handle, not a memory error
  ASSERT_EQ(HostWindowSend(EX_GROUP_NAMES, &none)->error, 0);
  EXPECT_EQ(none.long1, 0);
  EXPECT_EQ(none.long2, 0);
  ASSERT_NE(none.handle, nullptr);
  EXPECT_EQ(HandleByteSize(static_cast<Handle>(none.handle)), 0);
  FreeHandle(static_cast<Handle>(none.handle));
}

// --- Through the test plug-in ---------------------------------------------------

class HostWindowRoadTest : public TestPackRoadTest {
 protected:
  // The customisation record is released before the base fixture takes down what the test plug-in
  // was using.
  void TearDown() override {
    ReleaseCustomSettings();
    TestPackRoadTest::TearDown();
  }
  // The folder objects a package receives, and their path texts.
  FrameworkMemory memory_;
  ConverterFixture converter_;
};

TEST_F(HostWindowRoadTest, APackageReadsTheStructuresPlacePreferenceWordsAndSyntaxStrings) {
  char path[260];
  // Filling the buffer with a letter means the comparison with "C:\\" passes only if the code
  // wrote the terminator too.
  std::memset(path, 'x', sizeof path);
  EntryParamBlock place{};
  place.long2 = FourCC("PATH");
  place.long3 = reinterpret_cast<intptr_t>(path);
  // Goes in as the size of the buffer, 260, and comes back as the length of the path, 3.
  place.long4 = sizeof path;
  ASSERT_EQ(send_(EX_STRUCTURE_FILE_LOCATION, &place), 0);
  EXPECT_EQ(HostWindowText(place.text), "Base.QZB");
  EXPECT_EQ(place.second, StructureFileSpec.volume);
  EXPECT_EQ(place.record, StructureFileSpec.folderId);
  EXPECT_NE(place.long1, 0);
  EXPECT_EQ(std::string(path), "C:\\");
  EXPECT_EQ(place.long4, 3);

  // The customisation record as the database's opening takes it.
  ASSERT_EQ(LoadCustomSettings(), 0);
  ASSERT_NE(CustomSettings, nullptr);
  int16_t stored = 0;
  // Reads word 2 straight from the record at byte 4, as the value the package's read must match.
  std::memcpy(&stored, *CustomSettings + 2 * 2, 2);
  EntryParamBlock word{};
  word.first = 2;
  word.second = -9;
  ASSERT_EQ(send_(EX_PREFERENCE_GET, &word), 0);
  EXPECT_EQ(word.second, stored);
  word.second = 1;
  word.first = 45;
  ASSERT_EQ(send_(EX_PREFERENCE_SET, &word), 0);
  // Cleared so that the 1 read back must come from the record, not from what the block held for
  // the write.
  word.second = 0;
  ASSERT_EQ(send_(EX_PREFERENCE_GET, &word), 0);
  EXPECT_EQ(word.second, 1);

  for (intptr_t n = 1; n <= 46; ++n) {
    EntryParamBlock text{};
    text.long1 = n;
    ASSERT_EQ(send_(EX_HOST_STRING, &text), 0) << n;
    EXPECT_EQ(HostWindowText(text.text), HostWindowText(SyntaxStrings[n])) << n;
  }
  EntryParamBlock beyond{};
  beyond.long1 = 48;
  EXPECT_EQ(send_(EX_HOST_STRING, &beyond), kHostCodeNotServed);
}

// Bit n - 1 enables item n, and a bit that is clear disables it. The text replaces the first
// item's text unless it is empty.
TEST_F(HostWindowRoadTest, TheEditMenuFollowsThePackagesBits) {
  BuildServerMenus(true);
  MenuHandle menu = ServerMenu(kEditMenuId);
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(MenuItemCount(menu), 7);
  EntryParamBlock block{};
  // The bits add up to 0x45: 0x1 for item 1, 0x4 for item 3 and 0x40 for item 7, so items 4, 5 and
  // 6 must be disabled.
  block.long1 = 0x1 | 0x4 | 0x40;  // items 1, 3 and 7
  std::memcpy(block.text, "\x09Undo Pack", 10);
  ASSERT_EQ(send_(EX_EDIT_MENU_STATE, &block), 0);
  const bool enabled[] = {true, false, true, false, false, false, true};
  for (int16_t item = 1; item <= 7; ++item) {
    if (item == 2) continue;  // no bit of its own
    EXPECT_EQ(IsMenuItemEnabled(menu, item), enabled[item - 1]) << item;
  }
  Str255 text;
  ReadMenuItemText(menu, 1, text);
  EXPECT_EQ(HostWindowText(text), "Undo Pack");

  EntryParamBlock clear{};  // an empty text keeps the item's text
  ASSERT_EQ(send_(EX_EDIT_MENU_STATE, &clear), 0);
  for (int16_t item : {1, 3, 4, 5, 6, 7}) EXPECT_FALSE(IsMenuItemEnabled(menu, item)) << item;
  ReadMenuItemText(menu, 1, text);
  EXPECT_EQ(HostWindowText(text), "Undo Pack");

  // The shell's own user-interface process keeps the menu as it is.
  auto* ui = new ProcessContext{};
  ui->processType = kProcessTypeServerWindow;
  ProcessContext* saved = CurrentProcessContext;
  CurrentProcessContext = ui;
  EntryParamBlock all{};
  // All seven bits and a new text would change the menu visibly if the call were obeyed. The items
  // must stay disabled and the text must stay "Undo Pack".
  all.long1 = 0x7F;
  std::memcpy(all.text, "\x04Redo", 5);
  ASSERT_EQ(send_(EX_EDIT_MENU_STATE, &all), 0);
  CurrentProcessContext = saved;
  delete ui;
  for (int16_t item : {1, 3, 7}) EXPECT_FALSE(IsMenuItemEnabled(menu, item)) << item;
  ReadMenuItemText(menu, 1, text);
  EXPECT_EQ(HostWindowText(text), "Undo Pack");
  DisposeServerMenus();
}

TEST_F(HostWindowRoadTest, FoldersByKindComeAsAnObjectAndItsPath) {
  std::filesystem::create_directories(sandbox_.Path("C/Shared"));
  // The literal is split because a hex escape takes every hex digit after it, and the C of the
  // drive would be read as part of the number. Ten bytes are copied: the length and nine
  // characters.
  std::memcpy(SharedDataPath, "\x09" "C:\\Shared", 10);
  EntryParamBlock missing{};
  missing.long1 = kFolderShared;  // not there yet, and not to be made
  ASSERT_EQ(send_(EX_FOLDER_BY_KIND, &missing), 0);
  EXPECT_EQ(missing.handle, nullptr);
  EntryParamBlock shared{};
  shared.long1 = kFolderShared;
  shared.long2 = 1;  // made when missing
  ASSERT_EQ(send_(EX_FOLDER_BY_KIND, &shared), 0);
  // The object now belongs to the caller, which is why the test deletes it once its path and
  // existence are checked.
  auto* folder = static_cast<VFolder*>(shared.handle);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(HostWindowText(shared.text), folder->GetAnsiPath());
  // Searching backwards from position 0 can match only at the start, so this checks that the path
  // begins with the shared folder.
  EXPECT_EQ(HostWindowText(shared.text).rfind("C:\\Shared\\", 0), 0u) << HostWindowText(shared.text);
  EXPECT_TRUE(folder->Exists());
  delete folder;  // the package's

  // The second kind has the shared folder's number in its low 16 bits, so a read cut to 16 bits
  // would wrongly find that folder. Making missing folders is allowed here, and still nothing may
  // come back.
  for (intptr_t kind : {intptr_t(kFolderNone), intptr_t(0x10000) + kFolderShared, intptr_t(-1)}) {
    EntryParamBlock none{};
    none.long1 = kind;
    none.long2 = 1;
    // A length of 5 is set beforehand, so 0 afterwards shows that the path text was emptied.
    none.text[0] = 5;
    ASSERT_EQ(send_(EX_FOLDER_BY_KIND, &none), 0);
    EXPECT_EQ(none.handle, nullptr) << kind;
    EXPECT_EQ(none.text[0], 0) << kind;
  }
  // The path is global and names a folder of this sandbox, so it is emptied for the tests that
  // follow.
  SharedDataPath[0] = 0;
}

}  // namespace
