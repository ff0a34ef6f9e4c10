// The message and dialog commands run from methods: the alert, the
// confirmation and the request open the program's forms, wait for the
// scripted clicks and keys and set OK and the answer; left without input
// they end cancelled. MESSAGE and MESSAGE GOTO draw into the message window
// (its pixels read back), wrapping and scrolling one line height per line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/messages/message_commands.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/dialogs/dialog_objects.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/executor.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/parser/formula_parse.h"
#include "language/tokens/symbols.h"
#include "language/values/value_ops.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variables.h"
#include "platform/gfx/surface.h"
#include "commands/dispatch/shell_services.h"
#include "shell/wiring/command_wiring.h"
#include "shell/progress/progress.h"
#include "commands/windows/window_references.h"
#include "platform/qd/port.h"
#include "platform/qd/port_pixels.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "toolkit/looks/look_parts.h"
#include "tests/forms/dialogs/program_forms_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/method_lines.h"

namespace {

class MessageCommandsTest : public ProgramFormsTest {
 protected:
  MessageCommandsTest() : ProgramFormsTest({"runAlert", "doconfirm", "Ask2"}) {}
  void SetUp() override {
    ProgramFormsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadLanguageSymbols(), 0);
    SetCurrentLook(255);  // the platform's own look, whatever an earlier test chose
    StartProgramDrawing();
    InstallProgramFormHandlers();
    // A process with stack to spare, in which dialogs take their entry.
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    shell.stackSpaceLeft = []() -> int32_t { return 1 << 20; };
    InstallFormShellHooks(&shell);
    InstallCommandDispatcher(nullptr);
    InstallCommandLibrary();
    SetCommandYield([] {});
    InitMethodContext(&context_);
    previous_ = EnterContext(&context_);
    // The run time's opening keeps one handle from the first form it opens
    // for as long as the program runs, however many open after it.
    DlgClose(DlgOpen("doconfirm", &kDialogEmptyRect, 1, 5, 0, nullptr, 0));
    handles_ += 1;
  }
  void TearDown() override {
    RestoreContext(previous_);
    ReleaseMethodContext(&context_);
    SetCommandYield(nullptr);
    ClearVariableTable(&CurrentLanguageState()->variables);
    *MessageWindowOfProcess().window = nullptr;
    EndGraphics();
    ProgramFormsTest::TearDown();
  }

  // Runs the lines as a method; answers the run-time error it ended with.
  static int16_t Run(const std::vector<std::string>& lines) {
    return RunMethodLines(lines);
  }
  static double NumberOf(const char* name) {
    TaggedValue v = ProcessVariableNamed(name);
    return ValueAsNumber(&v);
  }
  static std::string TextOf(const char* name) {
    TaggedValue v = ProcessVariableNamed(name);
    Str255 text;
    GetValueString(&v, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  // Where a button of the form's dialog is on the screen: the dialogs of
  // these forms never remember a place, so each opens where this one did.
  Point ButtonCentre(const char* form, const char* button) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 5, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    Point p{0, 0};
    if (!d) return p;
    Rect object;
    DlgGetObjectRect(d, button, &object);
    const Rect content = GlobalContent(d);
    p.h = int16_t(content.left + (object.left + object.right) / 2);
    p.v = int16_t(content.top + (object.top + object.bottom) / 2);
    DlgClose(d);
    return p;
  }

  MethodContext context_{};
  MethodContext* previous_ = nullptr;
};

TEST_F(MessageCommandsTest, ConfirmSetsOKByTheButtonClickedOrTheKeyPressed) {
  const Point ok = ButtonCentre("doconfirm", "bOK");
  const Point cancel = ButtonCentre("doconfirm", "bCancel");
  struct Case {
    const char* what;
    Point click;
    int32_t key;
    double expected;
  } cases[] = {
      {"click OK", ok, 0, 1},
      {"click Cancel", cancel, 0, 0},
      {"Escape", {0, 0}, win::VK_ESCAPE, 0},
  };
  for (const Case& c : cases) {
    InputScript script;
    if (c.key) script.Key(c.key); else script.Click(c.click.h, c.click.v);
    EXPECT_EQ(Run({"vOK:=-1", "CONFIRM(\"Go on?\";\"Yes\";\"No\")", "vOK:=OK"}), 0) << c.what;
    EXPECT_EQ(NumberOf("vOK"), c.expected) << c.what;
    EXPECT_EQ(script.CancelsTyped(), 0) << c.what;
  }
}

// The dialog as it stands when its loop hands back: the message and the
// titles given in place of the buttons' own.
TEST_F(MessageCommandsTest, TheConfirmationShowsTheMessageAndTheTitlesGiven) {
  static gfx::Surface shot;
  static bool taken;
  taken = false;
  static DialogShellHooks hooks{};
  hooks = DialogShell();
  hooks.releaseMenuBar = [](void*) {
    WindowPtr front = FrontWindow();
    if (taken || !front) return;
    if (DialogRecord* d = DialogOfWindow(front)) {
      SetCurrentPort(&front->port);
      DlgRedraw(d);  // the first update may still wait behind the key
    }
    const gfx::Surface& s = *PortSurface(&front->port);
    const Point at = PortPixelOffset(&front->port);
    const Rect& r = front->port.portRect;
    ASSERT_EQ(0, shot.Create(r.right - r.left, r.bottom - r.top));
    for (int32_t v = 0; v < shot.Height(); ++v)
      for (int32_t h = 0; h < shot.Width(); ++h) shot.SetPixelAt(h, v, s.PixelAt(h + at.h, v + at.v));
    taken = true;
  };
  InstallDialogShellHooks(&hooks);
  InputScript script;
  script.Key(win::VK_ESCAPE);
  EXPECT_EQ(Run({"CONFIRM(\"Delete the 12 selected records?\";\"Delete\";\"Keep them\")"}), 0);
  ASSERT_TRUE(taken);
  EXPECT_TRUE(testkit::MatchesGolden(shot, QZ_COMMANDS_GOLDEN "/messages/golden", QZ_FORMS_IMAGES,
                                     "confirm_titles", testkit::GoldenOptions{8, 40}));
}

TEST_F(MessageCommandsTest, RequestAnswersTheTypedTextOrNothingWhenCancelled) {
  const Point entry = ButtonCentre("Ask2", "Ent0");
  // The mouse left over the text shows the text cursor, a program resource
  // that stays loaded with its file.
  handles_ += 1;
  {
    InputScript script;
    script.Click(entry.h, entry.v);
    script.Type("Paris");
    script.Key(win::VK_RETURN);
    EXPECT_EQ(Run({"vAnswer:=REQUEST(\"Your city?\")", "vOK:=OK"}), 0);
    EXPECT_EQ(TextOf("vAnswer"), "Paris");
    EXPECT_EQ(NumberOf("vOK"), 1);
    EXPECT_EQ(script.CancelsTyped(), 0);
  }
  {
    // The default answer comes back when accepted untouched (Return presses
    // the default button).
    InputScript script;
    script.Key(win::VK_RETURN);
    EXPECT_EQ(Run({"vAnswer:=REQUEST(\"Your city?\";\"Rome\")", "vOK:=OK"}), 0);
    EXPECT_EQ(TextOf("vAnswer"), "Rome");
    EXPECT_EQ(NumberOf("vOK"), 1);
  }
  {
    // Cancelled: an empty text even with a default answer.
    InputScript script;
    script.Key(win::VK_ESCAPE);
    EXPECT_EQ(Run({"vAnswer:=REQUEST(\"Your city?\";\"Rome\")", "vOK:=OK"}), 0);
    EXPECT_EQ(TextOf("vAnswer"), "");
    EXPECT_EQ(NumberOf("vOK"), 0);
  }
}

// A stop asked of a progress display before the request is kept for after
// it: while the person answers, long operations do not see it.
uint8_t gMessageStopSeenInDialog = 9;

TEST_F(MessageCommandsTest, RequestKeepsAStopRequestAsideWhileItWaits) {
  InstallCommandServices();  // the program's, whatever an earlier suite left
  const DialogShellHooks before = DialogShell();
  DialogShellHooks hooks = before;
  static int16_t (*frontKind)() = nullptr;
  frontKind = before.frontProcessWindowKind;
  hooks.frontProcessWindowKind = []() -> int16_t {
    gMessageStopSeenInDialog = progressStopRequested;
    return frontKind ? frontKind() : 0;
  };
  InstallDialogShellHooks(&hooks);
  progressStopRequested = 1;
  InputScript script;
  script.Key(win::VK_ESCAPE);
  EXPECT_EQ(Run({"vAnswer:=REQUEST(\"Your city?\")"}), 0);
  EXPECT_EQ(gMessageStopSeenInDialog, 0);
  EXPECT_EQ(progressStopRequested, 1);
  progressStopRequested = 0;
  InstallDialogShellHooks(&before);
}

TEST_F(MessageCommandsTest, WithoutInputEveryModalCommandEndsCancelledInBoundedTime) {
  UseVirtualClock(true);
  const uint32_t start = CurrentTicks();
  InputScript script;
  EXPECT_EQ(Run({"ALERT(\"Hello\")", "vOK:=-1", "CONFIRM(\"Sure?\")", "vOK:=OK",
                 "vAnswer:=REQUEST(\"Name?\";\"Ann\")", "vOK2:=OK"}),
            0);
  EXPECT_EQ(script.CancelsTyped(), 3);
  EXPECT_EQ(NumberOf("vOK"), 0);
  EXPECT_EQ(NumberOf("vOK2"), 0);
  EXPECT_EQ(TextOf("vAnswer"), "");
  EXPECT_LE(CurrentTicks() - start, 3 * 2 * InputScript::kStarvedTicks);
  UseVirtualClock(false);
}

TEST_F(MessageCommandsTest, AMissingDialogFormEndsAtOnceAsCancelled) {
  // The program's forms are out of reach: only the test's file is searched.
  CloseResourceFile(program_);
  program_ = -1;
  InputScript script;
  Str255 answer = {1, 'A'};
  EXPECT_FALSE(RequestDialog(reinterpret_cast<ConstStringPtr>("\x01Q"), answer, nullptr, nullptr));
  EXPECT_EQ(answer[0], 1);  // untouched
  EXPECT_EQ(script.CancelsTyped(), 0);  // nothing waited
  program_ = OpenProgramResources();
}

// --- The message window ------------------------------------------------

class MessageWindowTest : public MessageCommandsTest {
 protected:
  void SetUp() override {
    MessageCommandsTest::SetUp();
    if (HasFatalFailure()) return;
    OpenMessageWindow(100, 100);  // measured in a window's port
    MessageMetrics(&width_, &line_, &ascent_);
    DisposeWindowRecord(window_);
    window_ = nullptr;
    ASSERT_GT(width_, 0);
    ASSERT_GT(line_, 0);
  }
  void TearDown() override {
    if (window_) DisposeWindowRecord(window_);
    MessageCommandsTest::TearDown();
  }
  // A message window of that content size, the process's.
  void OpenMessageWindow(int16_t width, int16_t height) {
    const Rect bounds{100, 100, int16_t(100 + height), int16_t(100 + width)};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x07" "Message"), true, 0,
                              reinterpret_cast<WindowPtr>(-1), false, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    EraseRectArea(&window_->port.portRect);
    *MessageWindowOfProcess().window = window_;
    MessageWindowOfProcess().pen[0] = 0;
    MessageWindowOfProcess().pen[1] = 0;
  }
  const gfx::Surface& Pixels() const { return *PortSurface(&window_->port); }
  // Dark pixels in the band of text line n (rows n*line .. (n+1)*line).
  int32_t InkOfLine(int16_t n, int16_t fromColumn = 0) const {
    const gfx::Surface& s = Pixels();
    const Point at = PortPixelOffset(&window_->port);
    int32_t ink = 0;
    for (int32_t v = n * line_; v < (n + 1) * line_; ++v)
      for (int32_t h = fromColumn; h < window_->port.portRect.right; ++h)
        if ((s.PixelAt(h + at.h, v + at.v) & 0xFFFFFF) != 0xFFFFFF) ++ink;
    return ink;
  }
  std::vector<uint32_t> Rows(int32_t first, int32_t count) const {
    const gfx::Surface& s = Pixels();
    const Point at = PortPixelOffset(&window_->port);
    std::vector<uint32_t> rows;
    for (int32_t v = first; v < first + count; ++v)
      for (int32_t h = 0; h < window_->port.portRect.right; ++h) rows.push_back(s.PixelAt(h + at.h, v + at.v));
    return rows;
  }
  const int16_t* Pen() const { return MessageWindowOfProcess().pen; }

  WindowPtr window_ = nullptr;
  int16_t width_ = 0, line_ = 0, ascent_ = 0;
};

TEST_F(MessageWindowTest, LinesEndAtCarriageReturnsAndTwoInARowLeaveAnEmptyLine) {
  OpenMessageWindow(200, int16_t(5 * line_ + 2));
  EXPECT_EQ(Run({"MESSAGE(\"AB\"+Character(13)+Character(13)+\"CD\")"}), 0);
  EXPECT_GT(InkOfLine(0), 0);
  EXPECT_EQ(InkOfLine(1), 0);
  EXPECT_GT(InkOfLine(2), 0);
  EXPECT_EQ(InkOfLine(3), 0);
  EXPECT_EQ(Pen()[1], 2 * line_);  // the pen waits after "CD" on its line
  EXPECT_GT(Pen()[0], 0);
  // The next message goes on where the pen is.
  const int16_t h = Pen()[0];
  EXPECT_EQ(Run({"MESSAGE(\"E\")"}), 0);
  EXPECT_GT(Pen()[0], h);
  EXPECT_GT(InkOfLine(2, h), 0);
}

TEST_F(MessageWindowTest, ALongLineWrapsAtTheLastCharacterThatFits) {
  const int16_t perLine = 7;
  // Room for seven zeros and a little, not eight.
  OpenMessageWindow(int16_t(perLine * width_ + width_ / 2), int16_t(4 * line_ + 2));
  EXPECT_EQ(Run({"MESSAGE(\"0000000000\")"}), 0);  // ten characters: seven, then three
  EXPECT_EQ(Pen()[1], line_);
  EXPECT_EQ(Pen()[0], 3 * width_);
  EXPECT_GT(InkOfLine(0, (perLine - 1) * width_), 0);  // the seventh is on the first line
  EXPECT_GT(InkOfLine(1), 0);
  EXPECT_EQ(InkOfLine(1, 3 * width_), 0);
}

TEST_F(MessageWindowTest, BelowTheLastLineTheWindowScrollsByExactlyOneLineHeightPerLine) {
  OpenMessageWindow(120, int16_t(3 * line_ + 2));
  EXPECT_EQ(Run({"MESSAGE(\"0\"+Character(13)+\"11\"+Character(13)+\"222\")"}), 0);
  EXPECT_EQ(Pen()[1], 2 * line_);
  const std::vector<uint32_t> before = Rows(line_, 2 * line_);
  EXPECT_EQ(Run({"MESSAGE(Character(13)+\"3333\")"}), 0);
  EXPECT_EQ(Pen()[1], 2 * line_);  // moved back up after the scroll
  EXPECT_EQ(Rows(0, 2 * line_), before);  // lines 1 and 2 moved up one line height
  EXPECT_GT(InkOfLine(2, 3 * width_), 0);   // the fourth zero-width run is on the last line
  // Two more lines: two more scrolls, one line height each.
  const std::vector<uint32_t> last = Rows(2 * line_, line_);
  EXPECT_EQ(Run({"MESSAGE(Character(13)+Character(13))"}), 0);
  EXPECT_EQ(Rows(0, line_), last);
}

// Five lines into a window of four: the long one wrapped at the right
// edge, an empty line kept, the first line scrolled away.
TEST_F(MessageWindowTest, TheWindowShowsTheLastLinesWrittenWrappedAndScrolled) {
  OpenMessageWindow(150, int16_t(4 * line_ + 2));
  EXPECT_EQ(Run({"MESSAGE(\"First line\"+Character(13)+\"A line too long for the window\"+Character(13)+Character(13)"
                 "+\"End\")"}),
            0);
  EXPECT_TRUE(testkit::MatchesGolden(Pixels(), QZ_COMMANDS_GOLDEN "/messages/golden", QZ_FORMS_IMAGES,
                                     "message_window", testkit::GoldenOptions{8, 40}));
}

TEST_F(MessageWindowTest, GotoPlacesThePenByColumnAndLineWithinTheWindow) {
  OpenMessageWindow(int16_t(20 * width_ + 3), int16_t(6 * line_ + 3));
  struct Case {
    const char* where;
    int16_t h, v;
  } cases[] = {
      {"-3;-4", 0, 0},
      {"2;1", int16_t(2 * width_), line_},
      {"2.6;0.4", int16_t(3 * width_), 0},
      {"500;500", int16_t(width_ * ((20 * width_ + 3 - width_) / width_)),
       int16_t(line_ * ((6 * line_ + 3 - line_) / line_))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run({std::string("MESSAGE GOTO(") + c.where + ")"}), 0) << c.where;
    EXPECT_EQ(Pen()[0], c.h) << c.where;
    EXPECT_EQ(Pen()[1], c.v) << c.where;
  }
}

TEST_F(MessageWindowTest, NothingIsDrawnWithoutAWindowOrInOneTooSmallAndACharacterThatFitsNowhereIsDropped) {
  EXPECT_EQ(Run({"MESSAGE(\"lost\")"}), 0);  // no message window: nothing happens
  OpenMessageWindow(10, 40);
  EXPECT_EQ(Run({"MESSAGE(\"0\")"}), 0);
  EXPECT_EQ(InkOfLine(0), 0);
  EXPECT_EQ(Pen()[0], 0);
  DisposeWindowRecord(window_);
  // Wider than 10 but narrower than one character of a large font.
  SetMessageFont(0, 72);
  OpenMessageWindow(12, 200);
  EXPECT_EQ(Run({"MESSAGE(\"WW\"+Character(13)+\"W\")"}), 0);  // ends, every character dropped
  for (int16_t n = 0; (n + 1) * line_ <= 200; ++n) EXPECT_EQ(InkOfLine(n), 0) << n;
  SetMessageFont(0, 12);
}

TEST_F(MessageWindowTest, CloseWindowClosesTheCurrentWindowAndRefusesAnUnknownReference) {
  OpenMessageWindow(100, 100);
  static WindowPtr current = nullptr;
  static std::vector<int32_t> closed;
  current = window_;
  closed.clear();
  CommandShellServices shell = CommandShell();
  shell.currentWindow = []() -> WindowRecord* { return current; };
  shell.processWindowLevel = []() -> int32_t { return 3; };
  shell.closeProcessWindows = [](int32_t level) { closed.push_back(level); };
  InstallCommandShellServices(&shell);
  const std::string reference = std::to_string(WindowReferenceOf(window_));
  EXPECT_EQ(Run({"CLOSE WINDOW(" + reference + ")", "CLOSE WINDOW"}), 0);
  EXPECT_EQ(closed, (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(Run({"CLOSE WINDOW(" + reference + "+1)"}), 69);
  EXPECT_EQ(closed.size(), 2u);
  InstallCommandServices();
}

}  // namespace
