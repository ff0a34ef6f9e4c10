// The form, entry and form object commands run from method texts by the
// interpreter over a form window of the layer: the method's execution
// context names the window, as it does for a form's object methods. Each
// row of a table runs one method and checks the form window's record, the
// objects in memory or the variables.
//
// The form: page 0 empty; page 1 the button bOk (title "OK") and the
// entered variable vName (object name "Name"); page 2 the variable vOther.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/text/error_reporting.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/higher_services.h"
#include "commands/dispatch/shell_services.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/model/object_options.h"
#include "forms/runtime/bound_objects.h"
#include "forms/runtime/form_object_services.h"
#include "foundation/text/colour_codes.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/interpreter/command_process_block.h"
#include "language/interpreter/executor.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/parser/formula_parse.h"
#include "language/parser/line_parser.h"
#include "language/tokens/method_store.h"
#include "language/variables/runtime_error.h"
#include "language/variables/pointer_value.h"
#include "platform/gfx/surface_compare.h"
#include "platform/qd/regions.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/text_edit.h"
#include "tests/forms/form_test_objects.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/forms/form_window_fixture.h"
#include "tests/forms/method_lines.h"
#include "tests/language/tokens/program_symbols.h"
#include "toolkit/looks/look_parts.h"

namespace {

// Method text reaches the three objects by variable name or, after "*", by object name, while the
// checks read the same objects through the handles kept here. Tests therefore see what a command
// did to the form's records, not only what it answered.
class FormCommandsTest : public FormWindowTest {
 protected:
  static void SetUpTestSuite() { symbols_.Open(); }
  static void TearDownTestSuite() { symbols_.Close(); }

  void SetUp() override {
    FormWindowTest::SetUp();
    InstallCommandLibrary();
    SetCommandYield([] {});
    CommandHigherServices higher{};
    // Page requests, cancelling and object properties are passed to the form routines, so that
    // their effects show up in form_ and its objects.
    higher.setRequestedPage = FormSetRequestedPage;
    higher.cancelEntry = FormCancelEntry;
    higher.setObjectProperty = SetObjectProperty;
    InstallCommandHigherServices(&higher);
    // What the commands take for good: the program's palette and what the
    // first method run keeps. Every other handle a test makes is given back
    // by its end.
    int32_t fore = 0, back = 0;
    ResolveColorCode(259, 261, &fore, &back);
    // Runs without a form window, so the warm-up asks form_ for nothing.
    Run({"GOTO PAGE(1)"}, false);
    // The count has to stand between the warm-up and the making of the objects: earlier, lasting
    // allocations would look like leaks; later, the objects' own handles would escape the count.
    CountHandles();
    ok_ = NewActive(kActivePushButton, Rect{10, 10, 30, 110}, "bOk", "OK");
    SetP(ObjectHead(ok_)->name, "bOk");
    name_ = NewActive(kActiveEntered, Rect{40, 10, 60, 200}, "vName");
    // The object name differs from the variable name on purpose. "*;\"Name\"" and vName must lead
    // to the same object by two different lookups, and tests can tell which of the two names a
    // command stored.
    SetP(ObjectHead(name_)->name, "Name");
    other_ = NewActive(kActiveEntered, Rect{10, 10, 30, 100}, "vOther");
    SetP(ObjectHead(other_)->name, "Other");
    header_ = ChainedFormHeader({{}, {ok_, name_}, {other_}});
    form_.formHeader = header_;
    // The window's object list starts with the first object of page 1, the page set as shown on
    // the next line.
    form_.objects = ok_;
    form_.currentPage = 1;
    // -1 stands for no request in these three fields, so a command that asks for nothing can be
    // told from one that asks for page or position 0.
    form_.requestedPageNumber = -1;
    form_.requestedSelStart = -1;
    form_.requestedSelEnd = -1;
    // Puts vName in the process variable table with a value. The change word helpers need the
    // entry, and the drawing test needs text to draw.
    SetText("vName", "Ada");
    for (Handle o : {ok_, name_, other_}) ActiveData(o)->enterable = 1;
  }
  void TearDown() override {
    for (Handle o : objects_) {
      // The options field holds a handle as bits, 0 for none. SET OBJECT ENTRY FILTER makes one on
      // demand, so it is freed here, and the field is cleared so that nothing later in the
      // teardown meets the freed handle.
      const uint64_t options = ActiveData(o)->options;
      if (options) FreeHandle(HandleFromBits(options));
      ActiveData(o)->options = 0;
    }
    FreeHandle(header_);
    InstallCommandHigherServices(nullptr);
    InstallCommandShellServices(nullptr);
    InstallBuiltInCommandDispatcher(nullptr);
    SetCommandYield(nullptr);
    // Both error variables are global and would otherwise carry a provoked error into the next
    // test.
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
    FormWindowTest::TearDown();
  }

  // Runs the lines as a method of the form window (none: no form window);
  // answers the run-time error it ended with.
  int16_t Run(const std::vector<std::string>& lines, bool inForm = true) {
    return RunMethodLines(lines, inForm ? &form_ : nullptr);
  }
  // Goes through a Str255, whose first byte is the length, so the answer holds at most 255
  // characters.
  static std::string Text(const char* name) {
    TaggedValue v = Get(name);
    Str255 s;
    GetValueString(&v, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  // Reads a length-prefixed string as stored in the records: p[0] is the count and the characters
  // start at p[1].
  static std::string Trailing(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
  // An unknown variable answers 0, the same as one without attributes, so a check that a bit is
  // clear does not prove that the variable exists.
  static uint16_t Attributes(const char* name) {
    Str255 n;
    SetP(n, name);
    const int32_t at = FindInVariableTable(ProcessVariableTable(), n);
    return at > 0 ? VariableAttributes(VariableEntry(ProcessVariableTable(), at)) : uint16_t(0);
  }

  // Answers null for a name not in the table. SetChangeWord and ChangeWord pass the handle on
  // unchecked, so use them only for a variable that exists, as vName does after SetUp.
  static Handle VariableHandle(const char* name) {
    Str255 n;
    SetP(n, name);
    const int32_t at = FindInVariableTable(ProcessVariableTable(), n);
    return at > 0 ? VariableEntry(ProcessVariableTable(), at) : nullptr;
  }
  static void SetChangeWord(const char* name, uint32_t word) { SetVariableChangeWord(VariableHandle(name), word); }
  static uint32_t ChangeWord(const char* name) { return VariableChangeWord(VariableHandle(name)); }

  static inline ProgramSymbols symbols_;
  Handle ok_ = nullptr, name_ = nullptr, other_ = nullptr, header_ = nullptr;
};

// One row is one method run. The lines run as a single method, so a later line sees what an
// earlier one did.
struct FormRow {
  const char* what;
  std::vector<std::string> lines;
  // May be null. It sets up what this row needs beyond the state the previous row left.
  std::function<void(FormWindow&)> before;
  // Must be set, since RunRows calls it without a test. An ASSERT inside it leaves only the check,
  // and the following rows still run.
  std::function<void(FormWindow&)> check;
};

// Rows run in order on one form with no reset between them, so many expect what an earlier row
// left; moving or removing a row can break those after it. The run function is passed in because
// Run is protected in the fixture and this is a free function.
void RunRows(FormCommandsTest* t, const std::vector<FormRow>& rows, const std::function<int16_t(const FormRow&)>& run,
             FormWindow& form) {
  (void)t;
  for (const FormRow& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.before) row.before(form);
    // A row must end without a run-time error, so refused commands are tested outside the tables.
    EXPECT_EQ(run(row), 0);
    row.check(form);
  }
}

TEST_F(FormCommandsTest, PagesAreRequestedWithinTheForm) {
  // The form has pages 0 to 2, and requests are held to 1 to 2: GOTO PAGE(0) gives 1 and GOTO
  // PAGE(9) gives 2. Page 1 is shown for the first three rows and page 2 from the fourth on.
  const std::vector<FormRow> rows = {
      {"page 0 asks for page 1", {"GOTO PAGE(0)"}, nullptr,
       [](FormWindow& f) { EXPECT_EQ(f.requestedPageNumber, 1); }},
      {"past the last page asks for the last", {"GOTO PAGE(9)"}, nullptr,
       [](FormWindow& f) { EXPECT_EQ(f.requestedPageNumber, 2); }},
      {"next from the page shown", {"NEXT PAGE"}, [](FormWindow& f) { f.requestedPageNumber = -1; },
       [](FormWindow& f) { EXPECT_EQ(f.requestedPageNumber, 2); }},
      {"next on the last page changes nothing", {"NEXT PAGE"},
       [](FormWindow& f) {
         f.currentPage = 2;
         // The request is cleared so that the page shown is what counts; a value still at -1
         // afterwards proves that nothing was asked for.
         f.requestedPageNumber = -1;
       },
       [](FormWindow& f) { EXPECT_EQ(f.requestedPageNumber, -1); }},
      {"previous from the requested page", {"GOTO PAGE(2)", "PREVIOUS PAGE"}, nullptr,
       [](FormWindow& f) { EXPECT_EQ(f.requestedPageNumber, 1); }},
      {"previous on the first page changes nothing", {"PREVIOUS PAGE"}, nullptr,
       [](FormWindow& f) { EXPECT_EQ(f.requestedPageNumber, 1); }},
      {"last and first page", {"LAST PAGE", "vLast:=1"}, nullptr,
       [](FormWindow& f) { EXPECT_EQ(f.requestedPageNumber, 2); }},
      {"the page shown", {"vPage:=CURRENT FORM PAGE"}, [](FormWindow& f) { f.currentPage = 2; },
       [](FormWindow&) { EXPECT_EQ(Number("vPage"), 2); }},
  };
  RunRows(this, rows, [this](const FormRow& r) { return Run(r.lines); }, form_);
  // Without a form being entered nothing is asked for.
  form_.requestedPageNumber = -1;
  EXPECT_EQ(Run({"GOTO PAGE(2)", "NEXT PAGE", "vPage:=CURRENT FORM PAGE"}, false), 0);
  EXPECT_EQ(form_.requestedPageNumber, -1);
  // With no form the page reads as 0, and none of the three commands raises an error.
  EXPECT_EQ(Number("vPage"), 0);
}

TEST_F(FormCommandsTest, HighlightsAndObjectsToEnter) {
  TextEditRecord editor;
  // Editor positions count from 0, so 2 and 4 must come back from GET HIGHLIGHT as 3 and 5.
  editor.selStart = 2;
  editor.selEnd = 4;
  const std::vector<FormRow> rows = {
      {"start 1 and end 0 select nothing", {"SET HIGHLIGHT(1;0)"}, nullptr,
       [](FormWindow& f) {
         // Both positions go down by one: 1 becomes 0 and 0 becomes -1, an end before the start,
         // which selects nothing.
         EXPECT_EQ(f.requestedSelStart, 0);
         EXPECT_EQ(f.requestedSelEnd, -1);
       }},
      {"1-based to 0-based, the end at most 32000", {"SET HIGHLIGHT(3;40000)"}, nullptr,
       [](FormWindow& f) {
         // The limit applies to the 0-based end: 40000 becomes 39999 and is then cut to 32000.
         // Cutting first would have given 31999.
         EXPECT_EQ(f.requestedSelStart, 2);
         EXPECT_EQ(f.requestedSelEnd, 32000);
       }},
      {"with an object first it is also the next to enter", {"SET HIGHLIGHT(vName;2;3)"}, nullptr,
       [](FormWindow& f) {
         // With three arguments the first names the object to enter, and the positions 2 and 3
         // become 1 and 2.
         EXPECT_EQ(Trailing(f.requestedVariable), "vName");
         EXPECT_EQ(f.requestedSelStart, 1);
         EXPECT_EQ(f.requestedSelEnd, 2);
       }},
      {"no entry area gives -1 and -2", {"GET HIGHLIGHT(vStart;vEnd)"}, nullptr,
       [](FormWindow&) {
         EXPECT_EQ(Number("vStart"), -1);
         EXPECT_EQ(Number("vEnd"), -2);
       }},
      {"the entry area's selection, 1-based", {"GET HIGHLIGHT(vName;vStart;vEnd)"},
       [&editor](FormWindow& f) { f.entryEditor = reinterpret_cast<Handle>(&editor); },
       [](FormWindow& f) {
         EXPECT_EQ(Number("vStart"), 3);
         EXPECT_EQ(Number("vEnd"), 5);
         // The editor lives on the test's stack, so the window must let go of it before later rows
         // and the teardown.
         f.entryEditor = nullptr;
       }},
      {"variables as the two positions", {"vA:=4", "vB:=6", "SET HIGHLIGHT(vA;vB)"}, nullptr,
       [](FormWindow& f) {
         // With two arguments both are positions, even when they are variables: vA is not taken
         // for an object, and 4 and 6 become 3 and 5.
         EXPECT_EQ(f.requestedSelStart, 3);
         EXPECT_EQ(f.requestedSelEnd, 5);
       }},
      {"a variable to enter", {"GOTO OBJECT(vOther)"}, nullptr,
       [](FormWindow& f) { EXPECT_EQ(Trailing(f.requestedVariable), "vOther"); }},
      {"an object by name to enter", {"GOTO OBJECT(*;\"bOk\")"}, nullptr,
       [](FormWindow& f) {
         // The object is looked up by its object name, but the request is kept as a variable name,
         // with the field number at 0.
         EXPECT_EQ(Trailing(f.requestedVariable), "bOk");
         EXPECT_EQ(f.requestedField, 0);
       }},
  };
  RunRows(this, rows, [this](const FormRow& r) { return Run(r.lines); }, form_);
}

TEST_F(FormCommandsTest, EntryEndsAndTheEntryState) {
  EXPECT_EQ(Run({"ACCEPT ENTRY"}), 0);
  EXPECT_EQ(form_.closeRequested, 1);
  EXPECT_EQ(form_.cancelled, 0);
  EXPECT_EQ(form_.endReason, kEndAccept);
  // Nothing is reset after the accept, so this also shows that a later cancel replaces the earlier
  // end reason.
  EXPECT_EQ(Run({"CANCEL ENTRY"}), 0);
  EXPECT_EQ(form_.cancelled, 1);
  EXPECT_EQ(form_.endReason, kEndCancel);

  // The character being typed, and its replacement (empty: no keystroke).
  form_.keyAccepted = 'a';
  // The typed character is read before it is replaced, and only the first character of "Zed" is
  // taken.
  EXPECT_EQ(Run({"vTyped:=TYPED CHARACTER", "REPLACE TYPED CHARACTER(\"Zed\")"}), 0);
  EXPECT_EQ(Text("vTyped"), "a");
  EXPECT_EQ(form_.keyAccepted, 'Z');
  EXPECT_EQ(Run({"REPLACE TYPED CHARACTER(\"\")"}), 0);
  EXPECT_EQ(form_.keyAccepted, 0);

  // The timer starts now.
  Advance(30);
  EXPECT_EQ(Run({"SET FORM TIMER(60)"}), 0);
  EXPECT_EQ(form_.timerInterval, 60);
  // The clock was moved on beforehand, so a start time left at its old value would not match.
  EXPECT_EQ(form_.lastTimerTick, int32_t(CurrentTicks()));

  // The focus and the edited text.
  TextEditRecord editor;
  const char* typed = "Grace";
  // The handle holds exactly the five characters with no terminator; the text's length comes from
  // teLength.
  editor.hText = AllocHandle(5);
  std::memcpy(*editor.hText, typed, 5);
  editor.teLength = 5;
  form_.entryEditor = reinterpret_cast<Handle>(&editor);
  // FOCUS OBJECT needs the object being entered, while GET EDITED TEXT reads the editor, so both
  // are set.
  form_.entryObject = name_;
  EXPECT_EQ(Run({"vEdited:=GET EDITED TEXT", "vFocus:=FOCUS OBJECT"}), 0);
  EXPECT_EQ(Text("vEdited"), "Grace");
  {
    const TaggedValue focus = Get("vFocus");
    ASSERT_EQ(focus.tag, kTagPointer);
    VariableRef ref{};
    ASSERT_TRUE(PointerVariableRef(&focus, &ref));
    // The pointer leads to the variable vName, not to the object name "Name".
    EXPECT_EQ(Trailing(ref.body), "vName");
  }
  // A length past the editor's characters reads no further than they go.
  editor.teLength = 50;
  EXPECT_EQ(Run({"vEdited:=GET EDITED TEXT"}), 0);
  EXPECT_EQ(Text("vEdited"), "Grace");
  // The window drops the editor before its text is freed, so the next run finds no entry area.
  // That gives empty text and a nil pointer, without an error.
  form_.entryEditor = nullptr;
  form_.entryObject = nullptr;
  FreeHandle(editor.hText);
  editor.hText = nullptr;
  EXPECT_EQ(Run({"vEdited:=GET EDITED TEXT", "vFocus:=FOCUS OBJECT"}), 0);
  EXPECT_EQ(Text("vEdited"), "");
  {
    const TaggedValue focus = Get("vFocus");
    EXPECT_TRUE(IsNilPointer(&focus));
  }

  // No list cell is being edited.
  EXPECT_EQ(Run({"GET LIST CELL(vCell;vNumber;vRow)", "vCellRow:=LIST CELL ROW"}), 0);
  {
    const TaggedValue cell = Get("vCell");
    EXPECT_TRUE(IsNilPointer(&cell));
  }
  EXPECT_EQ(Number("vNumber"), -1);
  // The two commands answer differently when no cell is edited: GET LIST CELL gives row 0, LIST
  // CELL ROW gives -1.
  EXPECT_EQ(Number("vRow"), 0);
  EXPECT_EQ(Number("vCellRow"), -1);

  // Outside data entry the entry target is refused.
  EXPECT_EQ(Run({"SET ENTRY TARGET"}, false), StoredRuntimeErrorCode(-4));
}

TEST_F(FormCommandsTest, InversionFontsAndColours) {
  // These are the colours expected for the pair -(3+(256*5)), that is -1283: foreground 3 and
  // background 5 are looked up as 256 + 3 = 259 and 256 + 5 = 261.
  int32_t fore = 0, back = 0;
  ResolveColorCode(259, 261, &fore, &back);
  int32_t indexFore = 0, indexBack = 0;
  ResolveColorCode(0, 2, &indexFore, &indexBack);  // code 17: background 2, foreground 1 made 0
  const std::vector<FormRow> rows = {
      {"inverted once", {"TOGGLE OBJECT INVERSION(*;\"Name\")"}, nullptr,
       [this](FormWindow&) {
         // This row finds the object by object name and the next by variable name; the second
         // toggle only undoes the first if both reach the same object.
         EXPECT_TRUE(ActiveInvertedDisplay(name_));
         EXPECT_FALSE(ActiveInvertedDisplay(ok_));
       }},
      {"twice leaves it as it was", {"TOGGLE OBJECT INVERSION(vName)"}, nullptr,
       [this](FormWindow&) { EXPECT_FALSE(ActiveInvertedDisplay(name_)); }},
      {"the password font on every object", {"SET OBJECT FONT(*;\"@\";\"%password\")"}, nullptr,
       [this](FormWindow&) {
         // "@" matches all three names, including that of other_ on page 2, although page 1 is the
         // one shown.
         for (Handle o : {ok_, name_, other_}) EXPECT_EQ(ActiveData(o)->fontNumber, 102);
       }},
      {"a font by name", {"SET OBJECT FONT(vName;\"Courier\")"}, nullptr,
       [this](FormWindow&) { EXPECT_EQ(ActiveData(name_)->fontNumber, 22); }},
      {"size and style of one object", {"SET OBJECT FONT SIZE(vName;14)", "SET OBJECT FONT STYLE(vName;3)"}, nullptr,
       [this](FormWindow&) {
         EXPECT_EQ(ActiveData(name_)->fontSize, 14);
         EXPECT_EQ(ActiveData(name_)->textStyle, 3);
         EXPECT_NE(ActiveData(ok_)->fontSize, 14);
       }},
      {"a palette colour pair", {"SET OBJECT COLOR(*;\"bOk\";-(3+(256*5)))"}, nullptr,
       [this, fore, back](FormWindow&) {
         EXPECT_EQ(ActiveData(ok_)->foreColor, fore);
         EXPECT_EQ(ActiveData(ok_)->backColor, back);
       }},
      {"an index code", {"SET OBJECT COLOR(vName;17)"}, nullptr,
       [this, indexFore, indexBack](FormWindow&) {
         EXPECT_EQ(ActiveData(name_)->foreColor, indexFore);
         EXPECT_EQ(ActiveData(name_)->backColor, indexBack);
       }},
      {"RGB values as given", {"SET OBJECT RGB COLORS(vName;16711680;65280)"}, nullptr,
       [this](FormWindow&) {
         // The values are stored unchanged, foreground first: 16711680 is 0xFF0000 and 65280 is
         // 0x00FF00.
         EXPECT_EQ(ActiveData(name_)->foreColor, 0xFF0000);
         EXPECT_EQ(ActiveData(name_)->backColor, 0x00FF00);
       }},
  };
  RunRows(this, rows, [this](const FormRow& r) { return Run(r.lines); }, form_);
}

// The colours reach the window: the changed object's area waits for an
// update, and the object's drawing (the program's run-time drawing
// installed) shows the value in them; a hidden object draws nothing there.
TEST_F(FormCommandsTest, ColoursAndVisibilityReachTheDrawing) {
  InstallProgramFormHandlers();
  // Erasing before each drawing makes reds() count only the ink of the latest one; red left from
  // an earlier drawing would hide the effect of SET OBJECT VISIBLE.
  auto draw = [this] {
    DrainEvents();
    SetCurrentPort(&window_->port);
    Erase();
    DrawActiveObject(name_, nullptr, false);  // a hidden object lies outside the window
  };
  ActiveData(name_)->fontNumber = 21;
  ActiveData(name_)->fontSize = 12;
  draw();
  // Copied while the object is visible. Hiding moves the object's own rectangle away, and reds()
  // must go on looking at the place where it was shown.
  const Rect r = ObjectHead(name_)->rect;
  auto reds = [this, r] {
    int32_t n = 0;
    for (int16_t v = r.top; v < r.bottom; ++v)
      for (int16_t h = r.left; h < r.right; ++h) {
        // Red ink, smooth edges included, on white.
        const uint32_t p = Pixel(h, v);
        // White itself is an end of the range from red to white, so it has to be excluded, or the
        // bare background would count as ink.
        n += p != 0xFFFFFFu && gfx::ColorBetween(p, 0xFF0000u, 0xFFFFFFu) ? 1 : 0;
      }
    return n;
  };
  // With no red before the command, all red counted later comes from the new colour.
  EXPECT_EQ(reds(), 0);
  // The background is 16777215, 0xFFFFFF, because reds() expects smoothed edges to blend from red
  // into white.
  EXPECT_EQ(Run({"SET OBJECT RGB COLORS(*;\"Name\";16711680;16777215)"}), 0);
  Rect pending{};
  // Read before the next draw(), which drains the waiting events. A left edge smaller than the
  // right one means that the region is not empty.
  RegionBounds(window_->updateRgn, &pending);
  EXPECT_LT(pending.left, pending.right) << "the object's area is to be drawn again";
  draw();
  EXPECT_GT(reds(), 10) << "the value is drawn in red";
  EXPECT_EQ(Run({"SET OBJECT VISIBLE(vName;False)"}), 0);
  draw();
  EXPECT_EQ(reds(), 0);
  ForgetProgramFormHandlers();
}

TEST_F(FormCommandsTest, TextsAndEnabling) {
  const std::vector<FormRow> rows = {
      {"a display format", {"SET OBJECT FORMAT(vName;\"###,##0\")"}, nullptr,
       [this](FormWindow&) { EXPECT_EQ(Trailing(ActiveData(name_)->displayFormat), "###,##0"); }},
      {"an entry filter made in new options", {"SET OBJECT ENTRY FILTER(*;\"Name\";\"&9\")"}, nullptr,
       [this](FormWindow&) {
         // The object had no options, so the command had to make them; TearDown frees the handle.
         Handle options = HandleFromBits(ActiveData(name_)->options);
         ASSERT_NE(options, nullptr);
         EXPECT_EQ(Trailing(reinterpret_cast<ObjectOptions*>(*options)->longText), "&9");
       }},
      {"a button title", {"SET BUTTON FORMAT(bOk;\"Go on\")"}, nullptr,
       [this](FormWindow&) { EXPECT_EQ(Trailing(ActiveData(ok_)->displayFormat), "Go on"); }},
      {"a button format leaves an entered variable alone", {"SET BUTTON FORMAT(vName;\"x\")"}, nullptr,
       [this](FormWindow&) { EXPECT_EQ(Trailing(ActiveData(name_)->displayFormat), "###,##0"); }},
      {"not enterable", {"SET OBJECT ENTERABLE(*;\"Name\";False)"}, nullptr,
       [this](FormWindow&) {
         // Only the named object changes: other_ keeps the 1 it was given in SetUp.
         EXPECT_EQ(ActiveData(name_)->enterable, 0);
         EXPECT_EQ(ActiveData(other_)->enterable, 1);
       }},
      {"disabled, the variable marked changed", {"DISABLE OBJECTS(vName)"},
       [](FormWindow&) { SetChangeWord("vName", 0); },
       [](FormWindow&) {
         // Being disabled is recorded in the variable's attributes, not in the object, so the next
         // row can undo it through the object name.
         EXPECT_NE(Attributes("vName") & kVariableDisabled, 0);
         EXPECT_EQ(ChangeWord("vName"), kVariableChanged);
       }},
      {"enabled again", {"ENABLE OBJECTS(*;\"Name\")"}, nullptr,
       [](FormWindow&) { EXPECT_EQ(Attributes("vName") & kVariableDisabled, 0); }},
  };
  RunRows(this, rows, [this](const FormRow& r) { return Run(r.lines); }, form_);
}

TEST_F(FormCommandsTest, VisibilityAndGeometry) {
  // A copy of the rectangle as SetUp made it, left 10, top 40, right 200, bottom 60, to compare
  // with after hiding and showing.
  const Rect name = ObjectHead(name_)->rect;
  const std::vector<FormRow> rows = {
      {"hidden twice moves once", {"SET OBJECT VISIBLE(*;\"Name\";False)", "SET OBJECT VISIBLE(vName;False)"},
       nullptr,
       [this, name](FormWindow&) {
         // Hiding sets a flag and moves the stored rectangle away, while ApparentObjectRect still
         // gives the visible place. A second hide that moved it again would make the later show
         // return it to the wrong spot.
         EXPECT_EQ(ObjectHead(name_)->runByte1, 1);
         EXPECT_EQ(ApparentObjectRect(name_).left, name.left);
         EXPECT_NE(ObjectHead(name_)->rect.left, name.left);
       }},
      {"shown again in its place, its variable assigned again", {"SET OBJECT VISIBLE(vName;True)"},
       [](FormWindow&) { SetChangeWord("vName", 0); },
       [this, name](FormWindow&) {
         EXPECT_EQ(ChangeWord("vName"), kVariableChanged);
         EXPECT_EQ(ObjectHead(name_)->runByte1, 0);
         EXPECT_EQ(ObjectHead(name_)->rect.left, name.left);
         EXPECT_EQ(ObjectHead(name_)->rect.top, name.top);
       }},
      {"moved and grown", {"MOVE OBJECT(*;\"Name\";5;6;10;2)"}, nullptr,
       [this](FormWindow&) {
         // Without "*" the numbers are offsets, then growth: left 10 + 5 = 15, top 40 + 6 = 46,
         // right 200 + 5 + 10 = 215, bottom 60 + 6 + 2 = 68.
         const Rect r = ObjectHead(name_)->rect;
         EXPECT_EQ(r.left, 15);
         EXPECT_EQ(r.top, 46);
         EXPECT_EQ(r.right, 215);
         EXPECT_EQ(r.bottom, 68);
       }},
      {"placed", {"MOVE OBJECT(vName;20;30;120;50;*)"}, nullptr,
       [this](FormWindow&) {
         // With "*" the four numbers are the new left, top, right and bottom edges themselves.
         const Rect r = ObjectHead(name_)->rect;
         EXPECT_EQ(r.left, 20);
         EXPECT_EQ(r.top, 30);
         EXPECT_EQ(r.right, 120);
         EXPECT_EQ(r.bottom, 50);
       }},
      {"the rectangle of every object, every page", {"GET OBJECT RECT(*;\"@\";vL;vT;vR;vB)"}, nullptr,
       [](FormWindow&) {
         // The answer is the union of all three rectangles: left and top 10 come from bOk and
         // Other, right 120 and bottom 50 from Name as the previous row placed it.
         EXPECT_EQ(Number("vL"), 10);
         EXPECT_EQ(Number("vT"), 10);
         EXPECT_EQ(Number("vR"), 120);
         EXPECT_EQ(Number("vB"), 50);
       }},
      {"no match gives an empty rectangle", {"GET OBJECT RECT(*;\"Nothing\";vL;vT;vR;vB)"}, nullptr,
       [](FormWindow&) { EXPECT_EQ(Number("vR"), 0); }},
      {"alignment set and read", {"SET OBJECT ALIGNMENT(vName;3)", "vAlign:=GET OBJECT ALIGNMENT(*;\"Name\")"},
       nullptr,
       [this](FormWindow&) {
         // The stored value is not the command's number: alignment 3 is kept as 11 and has to be
         // turned back into 3 when read.
         EXPECT_EQ(ActiveData(name_)->justification, 11);
         EXPECT_EQ(Number("vAlign"), 3);
         EXPECT_EQ(Number("OK"), 1);
       }},
  };
  RunRows(this, rows, [this](const FormRow& r) { return Run(r.lines); }, form_);
  // Outside a form the same commands change nothing.
  const Rect before = ObjectHead(name_)->rect;
  EXPECT_EQ(Run({"MOVE OBJECT(vName;5;5)", "SET OBJECT FONT SIZE(vName;30)"}, false), 0);
  EXPECT_EQ(ObjectHead(name_)->rect.left, before.left);
  EXPECT_NE(ActiveData(name_)->fontSize, 30);
}

TEST_F(FormCommandsTest, BestSizeAddsTheLookMargins) {
  // A check box in look 2 and a plain button in look 1, same title.
  Handle box = NewActive(kActiveCheckBox, Rect{70, 10, 90, 200}, "cBox", "Remember");
  SetP(ObjectHead(box)->name, "Box");
  ActiveData(box)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(2)));
  ASSERT_EQ(LookIndexForRoutine(LookRoutineFor(2)), 2);
  // The box is appended to page 1 by hand. Both the link from name_ and the page's last entry must
  // be set, so that the chain and its recorded end agree.
  ObjectHead(name_)->next = BitsFromHandle(box);
  ObjectAs<FormHeader>(header_)->pages[1].last = BitsFromHandle(box);
  ActiveData(box)->fontNumber = 21;
  ActiveData(box)->fontSize = 12;
  // The second call limits the width to 30, less than the single word of the title needs.
  EXPECT_EQ(Run({"BEST OBJECT SIZE(*;\"Box\";vW;vH)", "BEST OBJECT SIZE(*;\"Box\";vW2;vH2;30)"}), 0);
  // The expected size is measured in the same window port with the box's font, size and plain
  // style; other settings would give other metrics.
  SetCurrentPort(&window_->port);
  SetTextFont(21);
  SetTextSize(12);
  SetTextStyle(0);
  FontInfo info{};
  GetFontMetrics(&info);
  // The width is that of the title's 8 characters plus 23 for the look's margins; the height below
  // is one text line plus 15.
  EXPECT_EQ(Number("vW"), MeasureTextRun("Remember", 0, 8) + 23);
  EXPECT_EQ(Number("vH"), info.ascent + info.descent + info.leading + 1 + 15);
  // A single word wider than the limit measures nothing (then the margins).
  EXPECT_EQ(Number("vH2"), 15);
}

TEST_F(FormCommandsTest, MenuBarNumbers) {
  CommandShellServices shell{};
  // SET MENU BAR takes effect only in a process that has a menu bar, so the service has to say yes
  // for the rows below.
  shell.processHasMenuBar = [] { return true; };
  InstallCommandShellServices(&shell);
  // A number is rounded, 3.6 to 4; a name gives the digits at its end, "Bar12" 12 and "Plain" 0.
  // Each row expects a number other than the previous one, so a command that did nothing would
  // fail.
  const std::vector<std::pair<std::string, int16_t>> rows = {
      {"SET MENU BAR(3.6)", 4}, {"SET MENU BAR(\"Bar12\")", 12}, {"SET MENU BAR(\"Plain\")", 0},
      {"SET MENU BAR(2;1)", 2}};
  for (const auto& [line, number] : rows) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Run({line}), 0);
    EXPECT_EQ(CurrentCommandBlock()->menuBarNumber, number);
  }
  // A process without a menu bar keeps its number.
  shell.processHasMenuBar = [] { return false; };
  // Installed again after the change, so the test does not depend on whether installing copies the
  // table.
  InstallCommandShellServices(&shell);
  EXPECT_EQ(Run({"SET MENU BAR(7)"}), 0);
  // The 2 is what the last row left; the refused 7 raises no error.
  EXPECT_EQ(CurrentCommandBlock()->menuBarNumber, 2);
}

TEST_F(FormCommandsTest, FormCommandsNeedATable) {
  // Table 0 means no default table, and none of the commands below names one.
  CurrentCommandBlock()->defaultTable = 0;
  for (const char* line : {"SET INPUT FORM(\"Input\")", "SET OUTPUT FORM(\"Output\";*)", "FORM DIALOG(\"Ask\")",
                           "EXPORT TEXT(\"out.txt\")"}) {
    SCOPED_TRACE(line);
    // Each command gets a run of its own, so an error from one cannot stand in for the next.
    EXPECT_EQ(Run({line}), 5);
  }
}

}  // namespace
