// The debug log and its trace lines, on a text record made off-screen and
// given to the debug state as the window would: the log's cap, its file, the
// command line, and the labelled lines under each option. The plug-in's
// resource file is in the chain for its labels and command names.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/tbx/events.h"
#include "platform/testkit/input_script.h"
#include "platform/gfx/surface.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/ui/system_settings.h"
#include "plugins/qzodbc/odbc_dialogs.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/print_driver.h"
#include "platform/print/print_jobs.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/win_help.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzodbc/odbc_debug.h"
#include "plugins/qzodbc/odbc_dispatch.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_swap.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_trace.h"
#include "tests/plugins/qzodbc/odbc_test_sources.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzodbc {
namespace debug_test {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class QZODBCDebugTest : public SandboxTest {
 protected:
  // The driver manager stays mapped, so that the leak checker can name its
  // own caches at exit (lsan_odbc.supp).
  static void SetUpTestSuite() {
    for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"}) (void)dlopen(library, RTLD_NOW | RTLD_NODELETE);
  }
  void SetUp() override {
    const std::string image = ReadAll(std::string(QZ_BUILT_PLUGINS) + "/QZODBC.RSR");
    ASSERT_FALSE(image.empty());
    resources_.assign(image.begin(), image.end());
    file_ = OpenResourceImage(resources_.data(), uint32_t(resources_.size()), "QZODBC");
    ASSERT_GT(file_, 0);
    const Rect r = {0, 0, 400, 300};
    log_ = TextEditNewStyled(&r, &r);
    ASSERT_NE(log_, nullptr);
    AttachDebugLog(log_);
  }
  void TearDown() override {
    StopLogFile();
    AttachDebugLog(nullptr);
    DebugWindowClose();
    if (log_) TextEditDispose(log_);
    if (file_ > 0) CloseResourceFile(file_);
  }
  std::string Log() const {
    Handle h = TextEditTextHandle(log_);
    return h ? std::string(*h, size_t(log_->teLength)) : std::string();
  }
  // The face of the character at `offset`.
  int FaceAt(int32_t offset) const {
    int16_t style = 0;
    for (const TextEditRun& run : log_->runs)
      if (run.start <= offset) style = run.styleIndex;
    return log_->styleTable[size_t(style)].style.face;
  }
  std::string Label(int16_t item) const {
    Str255 s = {0};
    GetListString(s, 11771, item);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  void Append(const std::string& text, bool lineEnd = false) {
    DebugAppend(text.data(), int32_t(text.size()), kFacePlain, lineEnd);
  }

  std::vector<uint8_t> resources_;
  int16_t file_ = 0;
  TextEditRecord* log_ = nullptr;
};

TEST(QZODBCDebugLogTest, CutReachesTheCarriageReturnAfterTheExcess) {
  // Lines of ten characters, each ending with CR: the CR after the excess
  // ends the cut; no CR after it takes the whole log.
  std::string lines;
  while (lines.size() < 29990) lines += "abcdefghi\r";
  const struct {
    std::string log;
    int32_t incoming;
    int32_t cut;
  } cases[] = {
      {lines, 10, 0},                          // exactly at the cap: nothing goes
      {lines, 20, 20},                         // excess 10: to just after the CR at 19
      {lines, 11, 10},                         // excess 1: the first line
      {std::string(29990, 'x'), 20, 29990},    // no CR after the excess
      {"ab\rcd", 30000, 5},                    // excess past the log: all of it
      {"", 40, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LogCutLength(c.log.data(), int32_t(c.log.size()), c.incoming), c.cut)
        << c.log.size() << "+" << c.incoming;
}

TEST_F(QZODBCDebugTest, AFullLogLosesItsFirstLinesAndKeepsTheNewOne) {
  std::string lines;
  while (lines.size() < 29990) lines += "abcdefghi\r";
  Append(lines);
  ASSERT_EQ(Log().size(), 29990u);
  Append(std::string(19, 'n'), true);  // 20 characters with the line end
  const std::string log = Log();
  EXPECT_EQ(log.size(), 29990u);
  EXPECT_EQ(log.substr(0, 10), "abcdefghi\r");
  EXPECT_EQ(log.substr(log.size() - 20), std::string(19, 'n') + "\r");
  // The insertion point is back at the end.
  EXPECT_EQ(log_->selStart, log_->teLength);
}

TEST_F(QZODBCDebugTest, TheLogFileGetsTheWholeLogThenEveryInsertion) {
  Append("first", true);
  const std::string one = sandbox_.Path("C/one.txt"), two = sandbox_.Path("C/two.txt");
  Str255 name = {0};
  SetPString(name, "C:\\one.txt");
  ASSERT_TRUE(StartLogFile(name));
  EXPECT_TRUE(LogFileOpen());
  DebugAppend("second", 6, kFaceBold, true);
  StopLogFile();
  EXPECT_FALSE(LogFileOpen());
  Append("third", true);
  EXPECT_EQ(ReadAll(one), "first\r\nsecond\r\n");
  // Another file starts again from the whole current log.
  SetPString(name, "C:\\two.txt");
  ASSERT_TRUE(StartLogFile(name));
  StopLogFile();
  EXPECT_EQ(ReadAll(two), "first\r\nsecond\r\nthird\r\n");
  // A file in a folder that is not there: no file, the log goes on.
  SetPString(name, "C:\\missing\\three.txt");
  EXPECT_FALSE(StartLogFile(name));
  EXPECT_FALSE(LogFileOpen());
  Append("fourth");
  EXPECT_EQ(Log(), "first\rsecond\rthird\rfourth");
}

TEST(QZODBCDebugLogTest, CommandNamesLoseTheirParameterList) {
  const struct {
    const char* full;
    const char* shown;
  } cases[] = {
      {"OdbcConnect(&S;&S;&S):L", "OdbcConnect"},
      {"OdbcLoginDialog:L", "OdbcLoginDialog"},
      {":Separator", ":Separator"},  // a leading colon and no parenthesis: whole
      {"OdbcDebugWindowOpen", "OdbcDebugWindowOpen"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Str255 full = {0}, shown = {0};
    SetPString(full, c.full);
    CommandLineName(full, shown);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown + 1), shown[0]), c.shown) << c.full;
  }
}

TEST_F(QZODBCDebugTest, CommandLinesAndResultsUnderTheirOptions) {
  ScriptedHost host;
  host.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 7; });
  KeepHost(ScriptedHost::Entry());
  TraceCommandLine(0);
  TraceCommandLine(-2);
  EXPECT_EQ(Log(), "");  // selectors 0 and below write no line
  TraceCommandLine(2);
  EXPECT_EQ(Log(), "\rOdbcConnect\r");
  EXPECT_EQ(FaceAt(2), kFaceBold);
  // Calls off, results on: the name line and the result line only.
  AttachDebugLog(log_);  // options back to their opening values
  Trace().calls = false;
  TextEditSetText("", 0, log_);
  TraceCommandLine(2);
  TraceCallString(2, reinterpret_cast<ConstStringPtr>("\x04" "sa  "));
  TraceResultNumber(3);
  EXPECT_EQ(Log(), "\rOdbcConnect\r" + Label(1) + "3\r");
  EXPECT_EQ(FaceAt(int32_t(std::strlen("\rOdbcConnect\r"))), kFaceBoldItalic);
  // Process numbers follow the name.
  Trace().processNumbers = true;
  TextEditSetText("", 0, log_);
  TraceCommandLine(3);
  EXPECT_EQ(Log(), "\rOdbcDisconnect\r" + Label(12) + "7\r");
  KeepHost(nullptr);
}

TEST_F(QZODBCDebugTest, ErrorLinesUnderTheErrorsOption) {
  ScriptedHost host;
  std::vector<std::string> ran;
  host.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 4; });
  host.On(EX_FORMULA_EXECUTE_TEXT, [&ran](EntryParamBlock* b) {
    ran.emplace_back(static_cast<const char*>(*static_cast<Handle>(b->handle)));
  });
  KeepHost(ScriptedHost::Entry());
  Trace().errors = false;
  Trace().processNumbers = true;
  ReportPluginError(kErrQueryId);
  EXPECT_EQ(Log(), "");  // errors off: nothing, whatever process numbers say
  Trace().errors = true;
  ReportPluginError(kErrQueryId);
  Str255 message = {0};
  GetListString(message, 11768, 16);
  EXPECT_EQ(Log(), Label(8) + "\r" + Label(5) + "1016\r" + Label(7) +
                       std::string(reinterpret_cast<const char*>(message + 1), message[0]) + "\r" + Label(39) +
                       "200\r" + Label(38) + "4\r");
  EXPECT_EQ(FaceAt(0), kFaceBold);
  EXPECT_TRUE(ran.empty());
  // Stop on error runs the host's trace command (its list of command names),
  // even with the window closed.
  const int16_t program = OpenProgramResources();
  ASSERT_GT(program, 0);
  AttachDebugLog(nullptr);
  Trace().stopOnError = true;
  ReportPluginError(kErrQueryId);
  Str255 stop = {0};
  GetListString(stop, 8, 157);
  CloseResourceFile(program);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0], "TRACE");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stop + 1), stop[0]), "TRACE");
  Trace() = TraceOptions{};
  KeepHost(nullptr);
}

// Through the entry point: a command on an unknown connection writes its
// name, the id it was given, then the error; the result line follows only
// what the command stored.
TEST_F(QZODBCDebugTest, TheEntryPointTracesACommandAndItsError) {
  // The start makes the driver manager read its configuration.
  const OdbcTestSources sources;
  ASSERT_TRUE(sources.ready);
  ScriptedHost host;
  PackInitBlock init = host.InitBlock();
  OdbcDispatch(kPackInit, &init, nullptr);
  int32_t id = 12345;
  void* block[2] = {&id, nullptr};
  intptr_t result = 0;
  OdbcDispatch(3, block, &result);
  Str255 message = {0};
  GetListString(message, 11768, 14);
  EXPECT_EQ(Log(), "\rOdbcDisconnect\r" + Label(19) + "12345\r" + Label(8) + "\r" + Label(5) + "1014\r" +
                       Label(7) + std::string(reinterpret_cast<const char*>(message + 1), message[0]) + "\r" +
                       Label(39) + "200\r");
  // The support report names the command and each function it needs; a
  // connection without a handle supports none of them.
  // (The layer swaps the plug-in's needs list when the plug-in reads it;
  // here the test does.)
  Handle needs = FetchResource(FourCC("COMP"), 11760);
  ASSERT_NE(needs, nullptr);
  SwapOdbcResource(1, FourCC("COMP"), HandleByteSize(needs), *needs);
  TextEditSetText("", 0, log_);
  OdbcConnection none{};
  CapabilityReport(&none, 7);
  EXPECT_EQ(Log(), "\r" + Label(45) + "OdbcAllocStatement\r" + Label(44) + "SQLAllocStmt" + Label(47) + "\r" +
                       Label(49) + "\r");
  OdbcDispatch(kPackTeardown, nullptr, nullptr);
  EXPECT_FALSE(DebugWindowOpen());  // teardown closes the window
  KeepHost(nullptr);
}

TEST_F(QZODBCDebugTest, MenuChoicesSetTheOptionsAndTheMenusFollow) {
  InstallDebugMenus();
  MenuHandle file = DebugMenu(kDebugMenuFile), options = DebugMenu(kDebugMenuOptions);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(options, nullptr);
  UpdateDebugMenus();
  // Opening: calls, results and errors checked; all on dimmed, print dimmed
  // on an empty log; the log file can be started, not stopped.
  EXPECT_EQ(GetMenuItemMark(options, 1), GetMenuItemMark(options, 3));
  EXPECT_NE(GetMenuItemMark(options, 1), 0);
  EXPECT_EQ(GetMenuItemMark(options, 4), 0);
  EXPECT_FALSE(IsMenuItemEnabled(options, 7));
  EXPECT_TRUE(IsMenuItemEnabled(options, 6));
  EXPECT_FALSE(IsMenuItemEnabled(file, 6));
  EXPECT_TRUE(IsMenuItemEnabled(file, 1));
  EXPECT_FALSE(IsMenuItemEnabled(file, 2));
  const struct {
    int16_t item;
    TraceOptions after;
  } steps[] = {
      {1, {false, true, true, true, false, false}},
      {4, {false, true, true, true, true, false}},
      {9, {false, true, true, true, true, true}},
      {50, {false, true, true, false, true, true}},
      {6, {false, false, false, false, false, true}},
      {7, {true, true, true, true, true, true}},
  };
  for (const auto& s : steps) {
    DebugMenuChoice(kDebugMenuOptions, s.item);
    const TraceOptions& o = Trace();
    EXPECT_EQ(std::vector<bool>({o.calls, o.results, o.errors, o.spare, o.processNumbers, o.stopOnError}),
              std::vector<bool>({s.after.calls, s.after.results, s.after.errors, s.after.spare,
                                 s.after.processNumbers, s.after.stopOnError}))
        << "item " << s.item;
    EXPECT_EQ(GetMenuItemMark(options, 1) != 0, o.calls) << s.item;
    EXPECT_EQ(GetMenuItemMark(options, 9) != 0, o.stopOnError) << s.item;
  }
  EXPECT_FALSE(IsMenuItemEnabled(options, 7));  // all on already
  DebugMenuChoice(kDebugMenuOptions, 6);
  EXPECT_FALSE(IsMenuItemEnabled(options, 6));  // all off already
  // Clear empties the log; print follows the log.
  Append("line", true);
  UpdateDebugMenus();
  EXPECT_TRUE(IsMenuItemEnabled(file, 6));
  DebugMenuChoice(kDebugMenuFile, 3);
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(IsMenuItemEnabled(file, 6));
  RemoveDebugMenus();
  EXPECT_EQ(DebugMenu(kDebugMenuFile), nullptr);
  Trace() = TraceOptions{};
}

TEST(QZODBCDebugScrollTest, TheBarCountsWholeLinesAndStaysInItsRange) {
  // 12-pixel lines in a 120-pixel view: ten lines show; the bar's range
  // ends where the last line and one more are in view.
  const struct {
    int32_t lines, lineHeight, view;
    int16_t maximum;
  } ranges[] = {
      {0, 12, 120, 0}, {9, 12, 120, 0}, {10, 12, 120, 1}, {30, 12, 120, 21}, {30, 0, 120, 0},
  };
  for (const auto& r : ranges)
    EXPECT_EQ(DebugScrollMaximum(r.lines, r.lineHeight, r.view), r.maximum) << r.lines << " lines";
  const struct {
    int16_t part, value, expected;
  } moves[] = {
      {kInUpArrowPart, 5, 4},   {kInUpArrowPart, 0, 0},   {kInDownArrowPart, 20, 21}, {kInDownArrowPart, 21, 21},
      {kInPageUpPart, 15, 5},   {kInPageUpPart, 3, 0},    {kInPageDownPart, 5, 15},   {kInPageDownPart, 15, 21},
      {kInThumbPart, 7, 7},
  };
  for (const auto& m : moves)
    EXPECT_EQ(DebugScrollTarget(m.part, m.value, 21, 10), m.expected) << m.part << " from " << m.value;
}

// Printing goes to the default printer's file (a PDF), a page per view of
// whole lines of the page, through the job dialog's answer.
TEST_F(QZODBCDebugTest, PrintingTheLogFillsPagesUntilItsEnd) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  for (int i = 1; i <= 150; ++i) Append("line " + std::to_string(i), true);
  const Rect view = log_->viewRect, dest = log_->destRect;
  int32_t asked = 0;
  bool confirm = false;
  struct Answer {
    int32_t* asked;
    bool* confirm;
  } answer{&asked, &confirm};
  SetPrintDialogResponder(
      [](int32_t dialog, Handle, void* context) {
        auto* a = static_cast<Answer*>(context);
        a->asked[0] = a->asked[0] * 10 + dialog;
        return *a->confirm;
      },
      &answer);
  // Page setup, then a cancelled job, then a printed one.
  DebugMenuChoice(kDebugMenuFile, 5);
  const std::string before = print::LastJobFile();
  DebugMenuChoice(kDebugMenuFile, 6);
  EXPECT_EQ(print::LastJobFile(), before);
  confirm = true;
  DebugMenuChoice(kDebugMenuFile, 6);
  SetPrintDialogResponder(nullptr, nullptr);
  EXPECT_EQ(asked, kPrintStyleDialog * 100 + kPrintJobDialog * 10 + kPrintJobDialog);
  // The window's rectangles come back.
  EXPECT_EQ(log_->viewRect.top, view.top);
  EXPECT_EQ(log_->viewRect.bottom, view.bottom);
  EXPECT_EQ(log_->destRect.top, dest.top);
  const std::string file = print::LastJobFile();
  ASSERT_NE(file, before);
  const std::string info = testkit::ProgramOutput("pdfinfo '" + file + "'");
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  const int pages = std::stoi(info.substr(at + 6));
  EXPECT_GE(pages, 2);
  const std::string first = testkit::ProgramOutput("pdftotext -f 1 -l 1 '" + file + "' -");
  const std::string last =
      testkit::ProgramOutput("pdftotext -f " + std::to_string(pages) + " -l " + std::to_string(pages) + " '" + file + "' -");
  EXPECT_NE(first.find("line 1\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("line 150"), std::string::npos);
  EXPECT_NE(last.find("line 150"), std::string::npos) << last;
  // Every line is on some page, once.
  std::string all = testkit::ProgramOutput("pdftotext '" + file + "' -");
  for (int i = 1; i <= 150; ++i) {
    const std::string line = "line " + std::to_string(i) + "\n";
    const size_t found = all.find(line);
    EXPECT_NE(found, std::string::npos) << line;
    if (found != std::string::npos) {
      EXPECT_EQ(all.find(line, found + 1), std::string::npos) << line;
    }
  }
}

TEST_F(QZODBCDebugTest, WindowRequestsAndTheirFailures) {
  AttachDebugLog(nullptr);
  ScriptedHost host;
  int32_t made = 0;
  host.On(EX_PROCESS_NEW, [&made](EntryParamBlock* b) {
    ++made;
    b->long1 = 0;  // no process
  });
  KeepHost(ScriptedHost::Entry());
  // Before 0x500 the window is only asked for.
  SetHostVersion(0x4FF);
  DebugWindowRequest();
  EXPECT_TRUE(DebugWindowRequested());
  EXPECT_EQ(made, 0);
  // Closing a window that is not there only clears the request.
  DebugWindowClose();
  EXPECT_FALSE(DebugWindowRequested());
  SetHostVersion(0x600);
  const int32_t before = LastErrorReport().count;
  DebugWindowRequest();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(LastErrorReport().count, before + 1);
  EXPECT_EQ(LastErrorReport().code, kErrNoProcess);
  EXPECT_FALSE(DebugWindowOpen());
  DebugWindowClose();
  KeepHost(nullptr);
}

// The window in its process: the routine given to the host runs here, the
// scripted yields standing for the scheduler's other turns.
class QZODBCDebugWindowTest : public SandboxTest {
 protected:
  void SetUp() override {
    const std::string image = ReadAll(std::string(QZ_BUILT_PLUGINS) + "/QZODBC.RSR");
    ASSERT_FALSE(image.empty());
    resources_.assign(image.begin(), image.end());
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    file_ = OpenResourceImage(resources_.data(), uint32_t(resources_.size()), "QZODBC");
    ASSERT_GT(file_, 0);
  }
  void TearDown() override {
    DebugWindowClose();
    KeepHost(nullptr);
    if (file_ > 0) CloseResourceFile(file_);
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  std::vector<uint8_t> resources_;
  int16_t file_ = 0;
};

TEST_F(QZODBCDebugWindowTest, TheProcessOpensTheWindowLogsAndEndsOnClose) {
  ScriptedHost host;
  void (*routine)() = nullptr;
  int32_t yields = 0, ended = 0;
  bool drawn = false;
  host.On(EX_PROCESS_NEW, [&routine](EntryParamBlock* b) {
    routine = reinterpret_cast<void (*)()>(b->handle);
    b->long1 = 9;
  });
  host.On(EX_PROCESS_INFO, [](EntryParamBlock* b) { b->long2 = 0; });
  host.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 2; });
  host.On(EX_TERMINATE_PROCESS, [&ended](EntryParamBlock*) { ++ended; });
  host.On(EX_PROCESS_YIELD, [&](EntryParamBlock*) {
    if (++yields != 6) return;
    // The window is up: a command's trace goes into it, then command 61.
    ASSERT_TRUE(DebugWindowOpen());
    TraceCommandLine(2);
    TraceCallString(2, reinterpret_cast<ConstStringPtr>("\x05" "admin"));
    TraceCallString(3, reinterpret_cast<ConstStringPtr>("\x06" "qztest"));
    TraceResultNumber(1);
    ReportPluginError(kErrConnectionId);
    WindowPtr window = FrontWindow();
    ASSERT_NE(window, nullptr);
    Str255 title = {0};
    GetWindowTitle(window, title);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), "QZODBC Debug");
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window->port);
    TextEditUpdate(&window->port.portRect, DebugLog());
    SetCurrentPort(saved);
    EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&window->port), QZ_ODBC_GOLDEN, QZ_PLUGINS_IMAGES,
                                       "debug_window"));
    // A longer log: the bar's range follows it and the end is in view.
    for (int i = 0; i < 40; ++i) DebugAppend("more", 4, kFacePlain, true);
    ControlHandle bar = FirstWindowControl(window);
    ASSERT_NE(bar, nullptr);
    TextEditRecord* te = DebugLog();
    const int32_t line = TextEditLineHeight(0, 0, te);
    EXPECT_GT(GetControlRecordMaximum(bar), 0);
    EXPECT_EQ(GetControlRecordMaximum(bar), DebugScrollMaximum(te->nLines, line, te->viewRect.bottom - te->viewRect.top));
    EXPECT_EQ(GetControlRecordValue(bar), GetControlRecordMaximum(bar));
    EXPECT_EQ(te->destRect.top, te->viewRect.top - GetControlRecordValue(bar) * line);
    drawn = true;
    DebugWindowClose();
  });
  KeepHost(ScriptedHost::Entry());
  SetHostVersion(0x600);
  DebugWindowRequest();
  ASSERT_NE(routine, nullptr);
  EXPECT_TRUE(DebugWindowRequested());
  EXPECT_FALSE(DebugWindowOpen());
  routine();
  EXPECT_TRUE(drawn);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(DebugWindowOpen());
  EXPECT_FALSE(DebugWindowRequested());
  EXPECT_EQ(DebugMenu(kDebugMenuFile), nullptr);
}

// The window's place outlives the server: when the server goes down with the
// window open, its place goes to the preferences file beside the structure,
// and the next window opens there. Closed by the user, it keeps no place.
TEST_F(QZODBCDebugWindowTest, TheWindowReopensWhereTheServerLeftIt) {
  ScriptedHost host;
  void (*routine)() = nullptr;
  int32_t yields = 0;
  bool serverGone = false, closeAtOnce = false;
  Point opened{0, 0};
  host.On(EX_PROCESS_NEW, [&routine](EntryParamBlock* b) {
    routine = reinterpret_cast<void (*)()>(b->handle);
    b->long1 = 9;
  });
  host.On(EX_STRUCTURE_FILE_LOCATION, [](EntryParamBlock* b) {
    int16_t volume = 0;
    (void)GetDefaultVolume(&volume);
    b->long1 = volume;
  });
  host.On(EX_PROCESS_INFO, [&serverGone](EntryParamBlock* b) { b->long2 = serverGone ? -1 : 0; });
  host.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 2; });
  host.On(EX_TERMINATE_PROCESS, [](EntryParamBlock*) {});
  host.On(EX_PROCESS_YIELD, [&](EntryParamBlock*) {
    if (++yields != 6) return;
    WindowPtr window = FrontWindow();
    ASSERT_NE(window, nullptr);
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&window->port);
    opened = Point{window->port.portRect.top, window->port.portRect.left};
    LocalToGlobalPoint(&opened);
    SetCurrentPort(saved);
    if (closeAtOnce) {
      DebugWindowClose();
      return;
    }
    MoveWindowRecord(window, 200, 150, false);
    serverGone = true;
  });
  KeepHost(ScriptedHost::Entry());
  SetHostVersion(0x600);
  auto run = [&](bool close) {
    yields = 0;
    serverGone = false;
    closeAtOnce = close;
    routine = nullptr;
    DebugWindowRequest();
    ASSERT_NE(routine, nullptr);
    routine();
    EXPECT_FALSE(DebugWindowOpen());
  };
  ASSERT_NO_FATAL_FAILURE(run(false));
  const Point first = opened;
  // Moved, then the server went down: the next window opens where it was.
  ASSERT_NO_FATAL_FAILURE(run(true));
  EXPECT_EQ(opened.h, 200);
  EXPECT_EQ(opened.v, 150);
  EXPECT_NE(opened.h, first.h);
  // Closed by the user this time: the place stays as the server left it.
  ASSERT_NO_FATAL_FAILURE(run(true));
  EXPECT_EQ(opened.h, 200);
  EXPECT_EQ(opened.v, 150);
}

TEST_F(QZODBCDebugWindowTest, TheHelpKeyOpensTheHelpFilesContents) {
  ScriptedHost host;
  void (*routine)() = nullptr;
  int32_t yields = 0;
  host.On(EX_PROCESS_NEW, [&routine](EntryParamBlock* b) {
    routine = reinterpret_cast<void (*)()>(b->handle);
    b->long1 = 9;
  });
  host.On(EX_PROCESS_INFO, [](EntryParamBlock* b) { b->long2 = 0; });
  host.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 2; });
  host.On(EX_TERMINATE_PROCESS, [](EntryParamBlock*) {});
  host.On(EX_PROCESS_YIELD, [&](EntryParamBlock*) {
    ++yields;
    if (yields == 6) {
      EventRecord help{};
      help.kind = kKeyDown;
      help.message = KeyMessage(16, 0x72);
      ASSERT_EQ(PostEventRecordFull(help), 0);
    }
    if (yields == 9) DebugWindowClose();
  });
  KeepHost(ScriptedHost::Entry());
  SetHostVersion(0x600);
  win::ResetHelpCalls();
  DebugWindowRequest();
  ASSERT_NE(routine, nullptr);
  routine();
  ASSERT_EQ(win::HelpCallCount(), 1);
  EXPECT_EQ(win::LastHelpCall().file, "QZODBC.HLP");
  EXPECT_EQ(win::LastHelpCall().command, win::HELP_CONTENTS);
}

TEST_F(QZODBCDebugWindowTest, TheAboutBoxShowsTheVersionAndClosesWithItsButton) {
  Str255 text = {0};
  DebugAboutText(text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "QZODBC debug window, version 1.0");
  EventRecord enter{};
  enter.kind = kKeyDown;
  enter.message = KeyMessage(13, 0x24);
  ASSERT_EQ(PostEventRecordFull(enter), 0);
  WindowPtr before = FrontWindow();
  DebugMenuChoice(kDebugMenuApple, 1);
  // The Return was the box's; it is gone with its window.
  EventRecord left{};
  EXPECT_FALSE(EventAvailable(EventMaskOf(kKeyDown), &left));
  EXPECT_EQ(FrontWindow(), before);
}

TEST_F(QZODBCDebugWindowTest, TheOptionsDialogKeepsAChoiceOnlyOnOk) {
  // The dialog (300 x 140) centred and a third of the free height down.
  const Rect& screen = MainDisplayDevice()->pixels.bounds;
  auto clickRow = [&](int16_t top) {
    EventRecord e{};
    e.kind = kMouseDown;
    e.point.h = int16_t(screen.left + (screen.right - screen.left + 1 - 300) / 2 + 40);
    e.point.v = int16_t(screen.top + (screen.bottom - screen.top + 1 - 140) / 3 + top + 8);
    ASSERT_EQ(PostEventRecordFull(e), 0);
  };
  auto key = [](uint8_t c) {
    EventRecord e{};
    e.kind = kKeyDown;
    e.message = KeyMessage(c, 0);
    ASSERT_EQ(PostEventRecordFull(e), 0);
  };
  const int16_t start = DebugOption();
  clickRow(76);  // the third button, then Cancel: the former choice stays
  key(27);
  DebugMenuChoice(kDebugMenuOptions, 51);
  EXPECT_EQ(DebugOption(), start);
  clickRow(56);  // the second, then OK
  key(13);
  DebugMenuChoice(kDebugMenuOptions, 51);
  EXPECT_EQ(DebugOption(), 1);
}

// A dialog of the user's own (here one made for the test) may hold
// pictures: their magenta pixels show in the button face's colour, the
// others as drawn.
TEST_F(QZODBCDebugWindowTest, MagentaInADialogsPictureTakesTheButtonFace) {
  Str255 name = {0};
  SetPString(name, "C:\\pictures");
  CreateResourceFile(name);
  const int16_t ref = OpenResourceFile(name);
  ASSERT_NE(ref, -1);
  auto add = [](OSType type, int16_t id, const std::vector<uint8_t>& bytes) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    AddResourceEntry(h, type, id, nullptr);
  };
  add(FourCC("DLOG"), 29000, {0, 0, 0, 0, 0, 100, 0, 200, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0x71, 0x48, 0});
  add(FourCC("DITL"), 29000, {0, 1,                                                    // two items
                      0, 0, 0, 0, 0, 60, 0, 100, 0, 80, 0, 180, 4, 2, 'O', 'K',  // OK
                      0, 0, 0, 0, 0, 10, 0, 10, 0, 30, 0, 50, 64 + 128, 2, 0x71, 0x48});
  {
    OdbcDialog d;
    ASSERT_TRUE(d.Open(29000));
    // The picture: its left half magenta, its right half black.
    const Rect frame{0, 0, 20, 40};
    PicHandle picture = OpenPictureRecording(&frame);
    ASSERT_NE(picture, nullptr);
    const RGBColor magenta{0xFFFF, 0, 0xFFFF}, black{0, 0, 0};
    const Rect left{0, 0, 20, 20}, right{0, 20, 20, 40};
    SetForeRGB(&magenta);
    PaintRectArea(&left);
    SetForeRGB(&black);
    PaintRectArea(&right);
    ClosePictureRecording();
    AddResourceEntry(reinterpret_cast<Handle>(picture), FourCC("PICT"), 29000, nullptr);
    d.Draw();
    const gfx::Surface* surface = PortSurface(&d.Window()->port);
    ASSERT_NE(surface, nullptr);
    const uint32_t face = win::GetSysColor(win::COLOR_BTNFACE);
    const gfx::Color faceColour = gfx::MakeColor(uint8_t(face), uint8_t(face >> 8), uint8_t(face >> 16));
    ASSERT_NE(faceColour, 0xFF00FFu);
    EXPECT_EQ(surface->PixelAt(15, 20) & gfx::kColorMask, faceColour);
    EXPECT_EQ(surface->PixelAt(29, 29) & gfx::kColorMask, faceColour);
    EXPECT_EQ(surface->PixelAt(40, 20) & gfx::kColorMask, 0u);
  }
  CloseResourceFile(ref);
}

// The window's boxes followed by the mouse: the grow box dragged 60 by 40
// grows it, the bar staying at its right edge down to 14 above the bottom
// and the text's view following; the drag bar moves it; the zoom box makes
// it fill the screen below the menu bar.
TEST_F(QZODBCDebugWindowTest, TheWindowGrowsMovesAndZoomsWithItsBarAndText) {
  const struct Case {
    const char* name;
    int16_t part;
    int32_t dx, dy;
  } cases[] = {{"grow", kInGrow, 60, 40}, {"drag", kInDrag, 50, 30}, {"zoom", kInZoomOut, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHost host;
    void (*routine)() = nullptr;
    int32_t yields = 0;
    std::unique_ptr<InputScript> input;
    Rect before{}, after{}, placeBefore{}, placeAfter{}, bar{}, view{};
    host.On(EX_PROCESS_NEW, [&routine](EntryParamBlock* b) {
      routine = reinterpret_cast<void (*)()>(b->handle);
      b->long1 = 9;
    });
    host.On(EX_PROCESS_INFO, [](EntryParamBlock* b) { b->long2 = 0; });
    host.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 2; });
    host.On(EX_PROCESS_YIELD, [&](EntryParamBlock*) {
      ++yields;
      WindowPtr window = FrontWindow();
      if (yields == 6) {
        ASSERT_NE(window, nullptr);
        before = window->port.portRect;
        RegionBounds(window->contRgn, &placeBefore);
        win::RECT outer{};
        win::GetWindowRect(NativeWindowHandle(window), &outer);
        for (int32_t y = outer.bottom - 1; y >= outer.top && !input; --y)
          for (int32_t x = outer.left + 40; x < outer.right && !input; ++x) {
            WindowPtr hit = nullptr;
            if (FindWindowPart(ScreenToGlobal(win::POINT{x, y}), &hit) == c.part && hit == window) {
              input = std::make_unique<InputScript>();
              input->Press(x, y);
              input->MoveTo(x + c.dx / 2, y + c.dy / 2);
              input->Release(x + c.dx, y + c.dy);
            }
          }
        ASSERT_TRUE(input != nullptr);
      } else if (yields == 40) {
        after = window->port.portRect;
        RegionBounds(window->contRgn, &placeAfter);
        if (ControlHandle control = FirstWindowControl(window)) bar = control->rect;
        view = DebugLog()->viewRect;
        DebugWindowClose();
      }
    });
    KeepHost(ScriptedHost::Entry());
    SetHostVersion(0x600);
    DebugWindowRequest();
    ASSERT_NE(routine, nullptr);
    routine();
    const int32_t width = after.right - after.left, height = after.bottom - after.top;
    if (c.part == kInZoomOut) {
      const Rect& screen = MainDisplayDevice()->pixels.bounds;
      EXPECT_GT(width, before.right - before.left);
      EXPECT_EQ(placeAfter.left, screen.left + 4);
      EXPECT_EQ(placeAfter.top, screen.top + kMenuBarHeight + 20);
    } else {
      const int32_t grown = c.part == kInGrow;
      EXPECT_EQ(width, before.right - before.left + grown * c.dx);
      EXPECT_EQ(height, before.bottom - before.top + grown * c.dy);
      EXPECT_EQ(placeAfter.left, placeBefore.left + (1 - grown) * c.dx);
      EXPECT_EQ(placeAfter.top, placeBefore.top + (1 - grown) * c.dy);
    }
    EXPECT_EQ(bar.right, after.right);
    EXPECT_EQ(bar.bottom, after.bottom - 14);
    EXPECT_EQ(view.right, after.right - 21);
    EXPECT_LE(view.bottom, after.bottom - 5);
  }
}

// A click on the bar's up arrow shows one line earlier; one in the page
// above the thumb a view of lines earlier.
TEST_F(QZODBCDebugWindowTest, ClicksInTheBarScrollTheLog) {
  ScriptedHost host;
  void (*routine)() = nullptr;
  int32_t yields = 0;
  std::unique_ptr<InputScript> input;
  int16_t maximum = 0, afterArrow = -1, afterPage = -1, perView = 0;
  int32_t line = 0;
  bool followed = false;
  host.On(EX_PROCESS_NEW, [&routine](EntryParamBlock* b) {
    routine = reinterpret_cast<void (*)()>(b->handle);
    b->long1 = 9;
  });
  host.On(EX_PROCESS_INFO, [](EntryParamBlock* b) { b->long2 = 0; });
  host.On(EX_PROCESS_CURRENT, [](EntryParamBlock* b) { b->long1 = 2; });
  // The screen point of a part of the window's bar.
  auto pointOf = [](WindowPtr window, ControlHandle bar, int16_t part, win::POINT* at) {
    for (int16_t v = int16_t(bar->rect.top + 3); v < bar->rect.bottom; ++v) {
      ControlHandle hit = nullptr;
      Point local{v, int16_t((bar->rect.left + bar->rect.right) / 2)};
      if (FindControlPart(local, window, &hit) != part || hit != bar) continue;
      GrafPtr saved = CurrentPort();
      SetCurrentPort(&window->port);
      LocalToGlobalPoint(&local);
      SetCurrentPort(saved);
      *at = GlobalToScreen(local);
      return true;
    }
    return false;
  };
  host.On(EX_PROCESS_YIELD, [&](EntryParamBlock*) {
    ++yields;
    WindowPtr window = FrontWindow();
    ControlHandle bar = window ? FirstWindowControl(window) : nullptr;
    TextEditRecord* te = DebugLog();
    if (yields == 6) {
      ASSERT_NE(bar, nullptr);
      for (int i = 0; i < 60; ++i) DebugAppend("more", 4, kFacePlain, true);
      maximum = GetControlRecordMaximum(bar);
      line = TextEditLineHeight(0, 0, te);
      perView = int16_t((te->viewRect.bottom - te->viewRect.top) / line);
      win::POINT at{};
      ASSERT_TRUE(pointOf(window, bar, kInUpArrowPart, &at));
      input = std::make_unique<InputScript>();
      input->Click(at.x, at.y);
    } else if (yields == 20 && afterArrow < 0) {
      afterArrow = GetControlRecordValue(bar);
      win::POINT at{};
      ASSERT_TRUE(pointOf(window, bar, kInPageUpPart, &at));
      input = std::make_unique<InputScript>();
      input->Click(at.x, at.y);
    } else if (yields == 40) {
      afterPage = GetControlRecordValue(bar);
      followed = te->destRect.top == te->viewRect.top - afterPage * line;
      DebugWindowClose();
    }
  });
  KeepHost(ScriptedHost::Entry());
  SetHostVersion(0x600);
  DebugWindowRequest();
  ASSERT_NE(routine, nullptr);
  routine();
  ASSERT_GT(maximum, perView + 1);
  EXPECT_EQ(afterArrow, maximum - 1);
  EXPECT_EQ(afterPage, maximum - 1 - perView);
  EXPECT_TRUE(followed);
}

}  // namespace debug_test
}  // namespace qzodbc
