// Dialogs built from forms: opening by name, size and placement, saved
// positions, the modal loop and its menus, contexts, modeless routing and
// the operations on a dialog as a whole.
#include "tests/forms/dialogs/dialog_fixture.h"

#include "engine/engine.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_object_services.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_names.h"
#include "platform/base/endian.h"
#include "platform/qd/text_drawing.h"
#include "platform/time/clock.h"
#include "toolkit/sheets/style_sheets.h"

namespace {

// The two Limit objects have different bottom-right corners, 150,50 and 90,80, so the content size
// tells which one was used. The variable "b" and the text "label" are in Arial 12, which the style
// sheet test replaces.
constexpr const char* kSizedForm = R"(form "Sized Dialog" size 200 100
page 0
page 1
  variable "Limit3:a" 10 10 50 150 var "a" type 1
  variable "Limit1:b" 10 10 80 90 var "b" type 1 font "Arial" 12
page 2
  variable "bOK" 60 10 80 60 var "bOK" type 2 action 1
  text "label" 5 5 20 60 "Name" font "Arial" 12
)";

class Dialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The resource name "Sized" is what DlgOpen looks up and what a saved position is filed under;
    // the title inside the form, "Sized Dialog", differs on purpose of neither lookup.
    AddForm(1000, "Sized", kSizedForm);
  }
  // Without a rectangle the empty one is passed, which leaves the placement to the dialog code. A
  // record made by DlgNew can be passed in to open with its presets; DlgOpen then returns that
  // same record.
  DialogRecord* Open(int16_t type = 0, const Rect* rect = nullptr, DialogRecord* record = nullptr,
                     int16_t hidden = 0) {
    return DlgOpen("Sized", rect ? rect : &kDialogEmptyRect, type, 0, 0, record, hidden);
  }
  static TaggedValue Long(int32_t n) {
    TaggedValue v{};
    v.tag = kTagLongint;
    SetValueLongint(&v, n);
    return v;
  }
  // Sets the variable whether or not it exists. A positive search result is its index; a negative
  // one is the place to insert at, negated, so -3 inserts at 3. The name must fit a Str31: 31
  // characters after the length byte.
  static void SetLong(VariableTable* table, const char* name, int32_t n) {
    Str31 p;
    p[0] = uint8_t(std::strlen(name));
    std::memcpy(p + 1, name, p[0]);
    const TaggedValue v = Long(n);
    const int32_t at = FindInVariableTable(table, p);
    if (at > 0) StoreVariableValue(table, at, &v); else InsertVariable(table, at == -1 ? 1 : -at, p, &v);
  }
  static bool Has(const VariableTable* table, const char* name) {
    Str31 p;
    p[0] = uint8_t(std::strlen(name));
    std::memcpy(p + 1, name, p[0]);
    return FindInVariableTable(table, p) > 0;
  }
};

TEST_F(Dialogs, ContentSizeComesFromTheLimitObjectOfTheSizePageOrTheForm) {
  struct Case {
    int16_t sizePage;
    int16_t width, height;
  } cases[] = {
      {3, 153, 53},   // "Limit3:a" bottom-right plus 3, not "Limit1:b"
      {1, 93, 83},
      {0, 200, 100},  // the form's stored size
      {7, 200, 100},  // no such Limit object
  };
  for (const Case& c : cases) {
    DialogRecord* d = DlgNew();
    // The size page has to be in the record before the form opens, because opening is what
    // computes the content size. Page 3 picks "Limit3:a" with right 150 and bottom 50, so 153 by
    // 53; page 1 picks "Limit1:b", so 93 by 83.
    DlgSetSizePage(d, c.sizePage, 0);
    ASSERT_EQ(Open(0, nullptr, d), d);
    const Rect r = d->window->port.portRect;
    EXPECT_EQ(r.right - r.left, c.width) << c.sizePage;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.sizePage;
    DlgClose(d);
  }
}

// On the 800 by 600 screen the 200 by 100 form gets left (800 - 200) / 2 = 300, while its top is
// 180, higher than the middle at 250. A rectangle from the caller gives only the top-left corner:
// 40, 30 becomes 40, 30, 140, 230.
TEST_F(Dialogs, PlacementCentresOnTheMainScreenUnlessTheCallerPlacesIt) {
  struct Case {
    const char* what;
    Rect given;
    uint8_t toolbar;
    Rect content;
  } cases[] = {
      {"empty: centred", {0, 0, 0, 0}, 0, {180, 300, 280, 500}},
      {"empty, toolbar shown: 30 lower", {0, 0, 0, 0}, 1, {210, 300, 310, 500}},
      {"right edge -10000: top-left kept", {50, 60, 0, -10000}, 0, {50, 60, 150, 260}},
      {"caller's rectangle, content size", {40, 30, 300, 400}, 1, {40, 30, 140, 230}},
  };
  for (const Case& c : cases) {
    FrameKeepsToolbar = c.toolbar;
    // Type 1 keeps the cases apart: an ordinary dialog would save its place on closing, and the
    // next case would open there instead of being placed afresh.
    DialogRecord* d = Open(1, &c.given);
    ASSERT_NE(d, nullptr) << c.what;
    const Rect r = GlobalContent(d);
    // All four edges are compared as one vector, so a failure prints the whole rectangle.
    EXPECT_EQ(std::vector<int>({r.top, r.left, r.bottom, r.right}),
              std::vector<int>({c.content.top, c.content.left, c.content.bottom, c.content.right}))
        << c.what;
    EXPECT_TRUE(d->window->visible) << c.what;
    EXPECT_EQ(Name(d->formName), "Sized");
    DlgClose(d);
  }
}

TEST_F(Dialogs, OrdinaryDialogReopensWhereItClosedTypeOneNeverRemembers) {
  DialogRecord* d = Open(0);
  ASSERT_NE(d, nullptr);
  // The move takes horizontal before vertical: left 120, top 90. With the 200 by 100 content the
  // saved right edge is 120 + 200 = 320, bytes 0x01 0x40, and the bottom is 90 + 100 = 190.
  MoveWindowRecord(d->window, 120, 90, false);
  DlgClose(d);
  // The position: 8 bytes, top, left, bottom, right, big-endian.
  ASSERT_TRUE(OpenPrefsFile());
  SelectResourceFile(PrefsFileRef);
  Handle saved = FetchNamedResourceFromCurrent(FourCC("x001"), reinterpret_cast<ConstStringPtr>("\x05" "Sized"));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(*saved, *saved + HandleByteSize(saved)),
            (std::vector<uint8_t>{0, 90, 0, 120, 0, 190, 0x01, 0x40}));
  ReleasePrefsFile();
  // The forms are in the test's own file, so it is made current again before the next dialog is
  // opened.
  SelectResourceFile(file_);

  d = Open(0);
  EXPECT_EQ(GlobalContent(d).top, 90);
  EXPECT_EQ(GlobalContent(d).left, 120);
  DlgClose(d);

  // Type 1 ignores the saved place and saves none of its own.
  d = Open(1);
  EXPECT_EQ(GlobalContent(d).top, 180);
  EXPECT_EQ(GlobalContent(d).left, 300);
  // The move makes a wrongly saved place visible: had type 1 stored it, the ordinary dialog opened
  // next would have its top at 40 and not at 90.
  MoveWindowRecord(d->window, 10, 40, false);
  DlgClose(d);
  d = Open(0);
  EXPECT_EQ(GlobalContent(d).top, 90);
  DlgClose(d);
}

// Both forms get the same saved rectangle of 300 by 150. The fixed-width form keeps only its own
// width of 200; its height still comes from the saved place, which gives 200 by 150.
TEST_F(Dialogs, AResizableFormReopensAtItsSavedSizeAFixedOneAtItsOwn) {
  AddForm(1002, "Stretchy", "form \"Stretchy\" size 200 100 min 100 50 max 600 400 limits\npage 0\npage 1\n");
  AddForm(1003, "Fixed", "form \"Fixed\" size 200 100 min 100 50 max 600 400 limits fixed-width\npage 0\npage 1\n");
  struct Case {
    const char* form;
    int16_t width, height;
  } cases[] = {{"Stretchy", 300, 150}, {"Fixed", 200, 150}};
  for (const Case& c : cases) {
    DialogRecord* d = DlgOpen(c.form, &kDialogEmptyRect, 0, 0, 0, nullptr, 0);
    ASSERT_NE(d, nullptr) << c.form;
    // The order matters: closing the window writes a position of its own, so the test's rectangle
    // must be saved after it, and the record must live until then because the saving works from
    // it.
    DlgCloseWindow(d);
    const Rect saved{70, 80, 220, 380};  // 300 by 150, over the one the closing saved
    DlgSavePositionRect(d, &saved);
    DlgFreeRecord(d);
    // A new record is used, so the place and size can come only from what was saved and not from
    // anything left in the old record.
    d = DlgOpen(c.form, &kDialogEmptyRect, 0, 0, 0, nullptr, 0);
    const Rect r = GlobalContent(d);
    EXPECT_EQ(r.top, 70) << c.form;
    EXPECT_EQ(r.left, 80) << c.form;
    EXPECT_EQ(r.right - r.left, c.width) << c.form;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.form;
    DlgClose(d);
  }
}

// The fixture's key handler turns 'a' into an accept and 'c' into a cancel but ignores Escape, so
// the third case shows that Escape cancels without any help from that handler.
TEST_F(Dialogs, ModalLoopEndsByAcceptCancelOrEscapeAndUndimsTheMenusOnce) {
  struct Case {
    const char* keys;
    uint8_t cancelled;
  } cases[] = {{"a", 0}, {"c", 1}, {"\x1b", 1}};
  for (const Case& c : cases) {
    menuCalls.clear();
    DialogRecord* d = Open(1);
    // The key is queued before the loop starts, since nothing else would give the loop an event to
    // end on.
    Keys(c.keys);
    Str31 hit;
    // The 9 is neither answer, so the check fails if the loop leaves the flag unwritten.
    uint8_t cancelled = 9;
    EXPECT_EQ(DlgModalDialog(d, hit, &cancelled, nullptr), 1) << c.keys;
    EXPECT_EQ(cancelled, c.cancelled) << c.keys;
    DlgClose(d);
    // The Edit menu (259 in this bar) stays usable; closing undims nothing more.
    EXPECT_EQ(menuCalls, (std::vector<std::string>{"dim except 259", "undim"})) << c.keys;
  }
}

// A result of 0 means the dialog is still running and the caller may call the loop again. The
// menus stay dimmed between such calls: two runs note a single dimming, and the undimming comes
// with the close.
TEST_F(Dialogs, ResizeAndButtonsThatDoNotEndLeaveTheLoopWithMenusDimmedUntilClosed) {
  DialogRecord* d = Open(1);
  Str31 hit;
  uint8_t cancelled = 9;
  Keys("r");
  EXPECT_EQ(DlgModalDialog(d, hit, &cancelled, nullptr), 0);
  // A resize has no object to report, so the hit name is the marker "+++".
  EXPECT_EQ(Name(hit), "+++");
  Keys("h");
  EXPECT_EQ(DlgModalDialog(d, hit, &cancelled, nullptr), 0);
  EXPECT_EQ(Name(hit), "bOther");
  EXPECT_TRUE(DlgHitIs(hit, "b@"));
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(menuCalls, std::vector<std::string>{"dim except 259"});
  DlgClose(d);
  EXPECT_EQ(menuCalls, (std::vector<std::string>{"dim except 259", "undim"}));
}

TEST_F(Dialogs, WithoutAScreenTheModalLoopEndsCancelledAtOnce) {
  screen = false;
  DialogRecord* d = Open(1);
  // An accept is waiting in the queue, so a loop that read events would end with cancelled at 0.
  // The expected 1 shows that the missing screen is decided first.
  Keys("a");
  Str31 hit;
  uint8_t cancelled = 0;
  EXPECT_EQ(DlgModalDialog(d, hit, &cancelled, nullptr), 1);
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(menuCalls.empty());
  DlgClose(d);
  // The key posted above is not needed by the loop, so the queue is emptied before the test ends.
  DiscardEvents(kEveryEvent);
}

// Hits are Pascal strings and patterns are C strings. A pattern without "@" must match the whole
// name, and an empty hit does not match even "b@".
TEST_F(Dialogs, HitNamesMatchWithTheWildcard) {
  struct Case {
    const char* hit;
    const char* pattern;
    bool match;
  } cases[] = {{"\x03" "bOK", "b@", true},    {"\x07" "bCancel", "b@", true}, {"\x03" "xOK", "b@", false},
               {"\x03" "bOK", "bOK", true},   {"\x03" "bOK", "bCancel", false}, {"\x00", "b@", false}};
  for (const Case& c : cases)
    EXPECT_EQ(DlgHitIs(reinterpret_cast<ConstStringPtr>(c.hit), c.pattern), c.match) << c.hit + 1 << " " << c.pattern;
}

TEST_F(Dialogs, RequestsBeforeOpeningOnlyStoreWhatOpeningUses) {
  DialogRecord* d = DlgNew();
  // Unlike the page request below, a selection made before opening is dropped and not kept for
  // later: the requested name stays empty.
  DlgSelectObject(d, "bOK");
  EXPECT_EQ(d->requestedVariable[0], 0);
  DlgGotoPage(d, 2);
  EXPECT_EQ(d->firstPage, 2);
  ASSERT_EQ(Open(0, nullptr, d), d);
  EXPECT_EQ(DlgGetCurrentPage(d), 2);
  EXPECT_EQ(DialogOfWindow(d->window), d);
  DlgCloseWindow(d);
  EXPECT_EQ(d->window, nullptr);
  EXPECT_EQ(d->notOpen, 1);
  DlgGotoPage(d, 1);  // closed again: stored only
  EXPECT_EQ(d->firstPage, 1);
  // Its loop has nothing to wait for: ended, cancelled.
  Str31 hit;
  uint8_t cancelled = 0;
  EXPECT_EQ(DlgModalDialog(d, hit, &cancelled, nullptr), 1);
  EXPECT_EQ(cancelled, 1);
  // Opening a record that is open already is refused: its window and form stay its own.
  ASSERT_EQ(Open(0, nullptr, d), d);
  // Kept from before the refused call, so that the comparison shows the open window was not
  // replaced.
  const WindowPtr window = d->window;
  EXPECT_EQ(Open(0, nullptr, d), nullptr);
  EXPECT_EQ(d->window, window);
  DlgClose(d);
  DlgClose(d);  // a freed record is no dialog: nothing happens
}

TEST_F(Dialogs, VariablesBelongToTheDialogAndTheProcessKeepsItsOwn) {
  VariableTable* process = &CurrentLanguageState()->variables;
  SetLong(process, "vProcess", 1);
  DialogRecord* d = DlgNew();
  // The preset goes straight into the record's own table, which exists before any window does.
  // Opening must leave the process's table current, so the preset is not visible there afterwards.
  SetLong(&d->variables, "vPreset", 2);
  ASSERT_EQ(Open(0, nullptr, d), d);
  EXPECT_TRUE(Has(process, "vProcess"));
  EXPECT_FALSE(Has(process, "vPreset"));

  // Entered, the dialog's variables are current; a nested enter switches nothing.
  DialogContextSave outer{}, inner{}, suspended{};
  DialogEnterContext(d, &outer);
  EXPECT_EQ(outer.entered, 1);
  EXPECT_TRUE(Has(&CurrentLanguageState()->variables, "vPreset"));
  // The current table is the dialog's at this point, so this variable goes to the dialog and must
  // be missing from the process's table after the last leave.
  SetLong(&CurrentLanguageState()->variables, "vMadeInside", 3);
  // A nested enter is still linked at the head of the chain although it switches nothing. Each
  // enter therefore needs its own leave, innermost first, and only the outer one puts the
  // process's variables back.
  DialogEnterContext(d, &inner);
  EXPECT_EQ(inner.entered, 0);
  EXPECT_EQ(d->contextChain, &inner);
  // Suspending brings the process's variables back from two enters deep without unwinding the
  // chain; resuming makes the dialog's current again.
  DialogSuspendContext(d, &suspended);
  EXPECT_TRUE(Has(&CurrentLanguageState()->variables, "vProcess"));
  EXPECT_EQ(CurrentFormRunState()->dialogFormMode, 0);
  DialogResumeContext(d, &suspended);
  EXPECT_TRUE(Has(&CurrentLanguageState()->variables, "vMadeInside"));
  DialogLeaveContext(d, &inner);
  DialogLeaveContext(d, &outer);
  EXPECT_EQ(d->contextChain, nullptr);
  EXPECT_EQ(CurrentFormRunState()->dialogFormMode, 0);
  EXPECT_TRUE(Has(&CurrentLanguageState()->variables, "vProcess"));
  EXPECT_FALSE(Has(&CurrentLanguageState()->variables, "vMadeInside"));

  // After the window closes the entered values are still readable.
  DlgCloseWindow(d);
  EXPECT_TRUE(Has(&d->variables, "vMadeInside"));
  EXPECT_TRUE(Has(&d->variables, "vPreset"));
  DlgFreeRecord(d);
}

// "NoSuchForm" fails at the lookup, while "Damaged" is found by name and fails only when its bytes
// are read, so both the early and the late way out must restore everything.
TEST_F(Dialogs, MissingOrDamagedFormsOpenNothingAndChangeNothing) {
  AddBytes(FourCC("FOQZ"), 1001, "Damaged", {0x00, 0x0D, 0xFF, 0xFF});
  VariableTable* process = &CurrentLanguageState()->variables;
  SetLong(process, "vProcess", 1);
  // The entries handle identifies the table: finding the same handle afterwards shows that the
  // process's own table is current and not a copy or the dialog's.
  const Handle entries = process->entries;
  for (const char* name : {"NoSuchForm", "Damaged"}) {
    EXPECT_EQ(DlgOpen(name, &kDialogEmptyRect, 0, 0, 0, nullptr, 0), nullptr) << name;
    EXPECT_EQ(CurrentResourceFile(), file_) << name;
    EXPECT_EQ(CurrentLanguageState()->variables.entries, entries) << name;
    EXPECT_EQ(CurrentFormRunState()->dialogFormMode, 0) << name;
    EXPECT_EQ(FrontWindow(), nullptr) << name;
  }
}

// A database's project forms live in its structure, named; a dialog opens
// one by name when no open resource file has a form of that name, so the
// program's own forms still come first.
TEST_F(Dialogs, ProjectFormsOfTheStructureOpenByNameAfterTheProgramsOwn) {
  // The first structure of a process leaves one block that the engine
  // keeps; all else, the dialogs' forms, windows and variables with it, is
  // freed once the structure is closed.
  const int32_t before = LiveHandleCount();
  RFInit();
  FileSpec spec;
  (void)SpecFromNativePath("C:\\Dialogs.QZB", &spec);  // -43: not made yet, but the FileSpec names it
  ASSERT_EQ(CreateStructureFile(&spec), 0);
  // An ASSERT inside the lambda returns from the lambda only, so the test goes on after a failure
  // here.
  const auto addProjectForm = [](int16_t id, const char* name, const char* text) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(CompileFormText(text, &bytes, &error)) << error;
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    // The structure is made current just for the adding and naming, and the file that was current
    // before is put back at the end.
    const int16_t previous = RFUseFile(StructureFileRefNum);
    ASSERT_EQ(RFAddResource(h, FourCC("FOQZ"), id), 0);
    Str255 pname;
    pname[0] = uint8_t(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
    RFSetResourceName(FourCC("FOQZ"), id, pname, true);
    ASSERT_EQ(RFError, 0);
    RFUseFile(previous);
  };
  addProjectForm(2000, "Project Login", R"(form "Login" size 240 90
page 0
page 1
  variable "eName" 10 10 26 200 var "vName" type 0
)");
  // It shares the resource name "Sized" with the program's form but is 300 by 300, so the 200 by
  // 100 expected below can only be the program's form.
  addProjectForm(2001, "Sized", R"(form "Other" size 300 300
page 0
page 1
)");
  struct Case {
    const char* form;
    int16_t width, height;  // 0: no dialog
  } cases[] = {
      {"Project Login", 240, 90},
      {"project login", 240, 90},  // names compare as the structure's do
      {"Sized", 200, 100},         // the program's form, not the database's
      {"Project", 0, 0},
  };
  for (const Case& c : cases) {
    // Only sizes are compared, since ordinary dialogs remember their place and a later opening may
    // not be centred.
    DialogRecord* d = DlgOpen(c.form, &kDialogEmptyRect, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(CurrentResourceFile(), file_) << c.form;
    EXPECT_EQ(CurrentFormRunState()->dialogFormMode, 0) << c.form;
    if (c.width == 0) {
      EXPECT_EQ(d, nullptr) << c.form;
      continue;
    }
    ASSERT_NE(d, nullptr) << c.form;
    const Rect r = d->window->port.portRect;
    EXPECT_EQ(r.right - r.left, c.width) << c.form;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.form;
    DlgClose(d);
  }
  // A table form opened afterwards still reads the structure.
  bool fromStructure = false;
  EXPECT_NE(FetchFormResource(FourCC("FOQZ"), 2000, &fromStructure), nullptr);
  EXPECT_TRUE(fromStructure);
  (void)CloseStructureFile();  // tear-down, after the checks
  while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
  // Without a structure there is no project form to find.
  EXPECT_EQ(DlgOpen("Project Login", &kDialogEmptyRect, 0, 0, 0, nullptr, 0), nullptr);
  EXPECT_LE(LiveHandleCount() - before, 1);
  // The baseline is moved by whatever the engine kept, so the fixture's handle count at tear-down
  // still catches a leak from the dialogs: with one block kept, handles_ rises by one.
  handles_ += LiveHandleCount() - before;
}

TEST_F(Dialogs, PlatformFontsReplaceTheDesignFontOfTextsAndActiveObjects) {
  // 'Styl' 804: 136-byte entries, name at byte 36, size at 102, style at 103.
  std::vector<uint8_t> styles(3 * 136, 0);
  auto entry = [&](int n, const char* font, uint8_t size, uint8_t style) {
    uint8_t* e = styles.data() + n * 136;
    e[36] = uint8_t(std::strlen(font));
    std::memcpy(e + 37, font, e[36]);
    e[102] = size;
    e[103] = style;
  };
  // Entry 0 is the design font as the form names it, Arial 12. Entries 1 and 2 are its
  // replacements, and their different sizes and styles tell which one was taken.
  entry(0, "Arial", 12, 0);
  entry(1, "Courier New", 9, 1);
  entry(2, "Courier New", 10, 2);
  AddBytes(FourCC("Styl"), 804, "", styles);
  DialogRecord* d = Open(0);
  int16_t courier = 0;
  FontNumberByName(reinterpret_cast<ConstStringPtr>("\x0b" "Courier New"), &courier);
  // The emulation in use picks the column: entry 2 when it is native, otherwise entry 1.
  const int16_t size = IsEmulationNative() ? 10 : 9;
  const uint8_t style = IsEmulationNative() ? 2 : 1;
  const auto* f = ObjectAs<FormHeader>(d->formHeader);
  // "Limit1:b" is the second object of page 1, reached through the first one's link; the name
  // check below guards against a change in the form's order.
  Handle b = HandleFromBits(ObjectHead(HandleFromBits(f->pages[1].first))->next);
  ASSERT_EQ(Name(ObjectHead(b)->name), "Limit1:b");
  EXPECT_EQ(ObjectAs<VariableObject>(b)->fontNumber, courier);
  EXPECT_EQ(ObjectAs<VariableObject>(b)->fontSize, size);
  // Only the bits the entry asks for are checked; the object may carry other style bits as well.
  EXPECT_EQ(ObjectAs<VariableObject>(b)->textStyle & style, style);
  Handle label = HandleFromBits(ObjectHead(HandleFromBits(f->pages[2].first))->next);
  ASSERT_EQ(ObjectHead(label)->kind, kObjText);
  EXPECT_EQ(ObjectAs<TextObject>(label)->fontNumber, courier);
  EXPECT_EQ(ObjectAs<TextObject>(label)->fontSize, size);
  DlgClose(d);
}

TEST_F(Dialogs, ModelessDialogsGetTheEventsOfTheirWindows) {
  // Static, because the call-back captures nothing and can reach only static storage; it is
  // cleared since it outlives one run of the test.
  static std::vector<std::string> seen;
  seen.clear();
  DialogRecord* first = Open(0);
  DialogRecord* second = Open(0);
  DialogRecord* hidden = Open(0, nullptr, nullptr, 1);
  // Notes the event kind, a "?" when the dialog has no title, and the form's id. Answering false
  // lets the test tell the router's own result from the call-back's.
  auto note = [](DialogRecord* d, EventRecord* e) {
    seen.push_back(std::to_string(e->kind) + (d->hasTitle ? "" : "?") + "@" + std::to_string(d->formId));
    return false;
  };
  DlgRegisterModeless(first, note);
  DlgRegisterModeless(second, note);
  DlgRegisterModeless(hidden, note);
  EXPECT_EQ(ModelessDialogs, hidden);  // newest first

  // A zeroed event has kind 0, yet the call-backs see kind 18: the router passes idle time on
  // under that number, to each visible dialog.
  EventRecord idle{};
  EXPECT_EQ(DlgRouteEvent(&idle), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"18@1000", "18@1000"}));  // not the hidden one

  seen.clear();
  EventRecord update{};
  update.kind = kUpdateEvent;
  // An update names its window in the message, so it goes to that window's dialog even when
  // another one is in front.
  update.message = reinterpret_cast<intptr_t>(first->window);
  EXPECT_EQ(DlgRouteEvent(&update), 1);  // taken, though the call-back said no
  EventRecord key{};
  key.kind = kKeyDown;
  EXPECT_EQ(DlgRouteEvent(&key), 0);     // to the front window's dialog, which said no
  EXPECT_EQ(seen, (std::vector<std::string>{"6@1000", "3@1000"}));
  EventRecord other{};
  other.kind = 23;
  EXPECT_EQ(DlgRouteEvent(&other), 0);

  // The list runs hidden, second, first. Removing the middle one must join its neighbours in both
  // directions, which the next checks follow.
  DlgClose(second);  // closing unlinks
  EXPECT_EQ(ModelessDialogs, hidden);
  EXPECT_EQ(hidden->modelessNext, first);
  EXPECT_EQ(first->modelessPrevious, hidden);
  DlgClose(first);
  DlgClose(hidden);
}

TEST_F(Dialogs, WindowHelpers) {
  const uint8_t zeros[4] = {0, 0, 0, 0}, one[4] = {0, 0, 1, 0};
  EXPECT_TRUE(IsZeroBlock(zeros, 4));
  // The non-zero byte of this block is at index 2, so the first two bytes count as zero and the
  // first three do not. An empty block is zero even with a null pointer.
  EXPECT_TRUE(IsZeroBlock(one, 2));
  EXPECT_FALSE(IsZeroBlock(one, 3));
  EXPECT_TRUE(IsZeroBlock(nullptr, 0));
  EXPECT_EQ(FrontWindowSkippingKind14(), nullptr);
  DialogRecord* back = Open(0);
  DialogRecord* front = Open(0);
  front->window->windowKind = 14;
  EXPECT_EQ(FrontWindowSkippingKind14(), back->window);
  EXPECT_EQ(GetWindowKindValue(front->window), 14);
  ShowOrHideProcessWindow(back->window, false);
  EXPECT_FALSE(back->window->visible);
  // Kind 14 is skipped only while another visible window can be given; with the back window hidden
  // the skipped one is returned after all.
  EXPECT_EQ(FrontWindowSkippingKind14(), front->window);  // nothing else visible
  DlgClose(front);
  DlgClose(back);
}

TEST_F(Dialogs, TimerAndSizePageOfAnOpenDialog) {
  DialogRecord* d = Open(0);
  // An old value, so that a start of 0 can be seen to be replaced by the present time; a start
  // other than 0, such as 77, is stored as given.
  d->timerStart = 99;
  DlgSetTimer(d, 2, 0);
  EXPECT_EQ(d->timerMode, 2);
  EXPECT_EQ(d->timerStart, CurrentTicks());
  DlgSetTimer(d, 1, 77);
  EXPECT_EQ(d->timerStart, 77u);
  d->resizingObjects = 1;
  // On an open dialog the size page takes effect at once: "Limit3:a" ends at 150, so the width
  // becomes 153.
  DlgSetSizePage(d, 3, 0);
  EXPECT_EQ(d->window->port.portRect.right - d->window->port.portRect.left, 153);
  EXPECT_EQ(d->resizingObjects, 1);  // restored after the event
  DlgClose(d);
}

TEST_F(Dialogs, WebDialogsEndAsTheBrowserAnswers) {
  // The hooks capture nothing, so the answer and the abort flag are static and each case sets them
  // before its dialog opens.
  static int16_t answer;
  static bool aborting;
  static FormShellHooks forms{};
  forms = FormShellHooks{};
  forms.webProcess = [] { return true; };
  forms.aborting = [] { return aborting; };
  forms.webFormCancelled = [](FormWindow* form) { FormCancelEntry(form); };
  forms.webFormSubmitted = [](FormWindow* form) { FormAcceptEntry(form); };
  InstallFormShellHooks(&forms);
  // Starts from a copy of the fixture's hooks, so the menu hooks still note any dimming and the
  // final check on menuCalls means something.
  DialogShellHooks hooks = DialogShell();
  hooks.canShowDialogs = nullptr;  // no screen: the browser still answers
  hooks.waitForWebForm = [](FormWindow*) { return answer; };
  InstallDialogShellHooks(&hooks);
  struct Case {
    int16_t answer;
    bool aborting;
    uint8_t ended, cancelled;
  } cases[] = {{3, false, 1, 0}, {14, false, 1, 1}, {15, false, 1, 1}, {kWebFormAborted, false, 1, 1}, {0, true, 1, 1}};
  for (const Case& c : cases) {
    answer = c.answer;
    aborting = c.aborting;
    DialogRecord* d = Open(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->window, nullptr);
    Str31 hit;
    uint8_t cancelled = 9;
    EXPECT_EQ(DlgModalDialog(d, hit, &cancelled, nullptr), c.ended) << c.answer;
    EXPECT_EQ(cancelled, c.cancelled) << c.answer;
    DlgClose(d);
  }
  EXPECT_TRUE(menuCalls.empty());
}

}  // namespace

TEST_F(Dialogs, TheDropReportIsTheOneTheDragFramesKeptForTheDialog) {
  DialogRecord* d = Open(0);
  Str255 target, source;
  // The outputs start with values that differ from the expected ones, so each check shows that the
  // call wrote its result even without a drop.
  int32_t origin = 7, targetElement = 7, sourceElement = 7;
  FormWindow* sourceForm = d;
  DlgGetDropReport(d, target, &origin, &targetElement, &sourceForm, source, &sourceElement);
  EXPECT_EQ(target[0], 0);  // no drop yet
  EXPECT_EQ(origin, 0);
  EXPECT_EQ(targetElement, -1);
  EXPECT_EQ(sourceForm, nullptr);
  EXPECT_EQ(sourceElement, -1);

  DragInfo report = {};
  report.header = 0x0100;
  report.targetElement = 3;
  report.sourceElement = 2;
  report.viewOrigin.v = 40;
  report.viewOrigin.h = 10;
  report.sourceForm = d;
  SetDropReport(d, report);
  DlgGetDropReport(d, target, &origin, &targetElement, &sourceForm, source, &sourceElement);
  // The origin is packed into one number, horizontal in the upper 16 bits and vertical in the
  // lower: 10 and 40 give 655400.
  EXPECT_EQ(origin, (10 << 16) | 40);
  EXPECT_EQ(targetElement, 3);
  EXPECT_EQ(sourceElement, 2);
  EXPECT_EQ(sourceForm, d);
  DlgClose(d);
  EXPECT_EQ(DropReportOf(d), nullptr);  // forgotten with the window
}

TEST_F(Dialogs, TheFirstPageShownIsPreparedWithItsAreasScrollBar) {
  AddForm(1002, "Rows", R"(form "Rows" size 300 200
page 0
page 1
  variable "area" 10 10 60 200 var "aRows" type 6 scroll
)");
  DialogRecord* d = DlgNew();
  TaggedValue rows;
  MakeUndefinedValue(&rows);
  InitTextArray(&rows);
  for (int i = 0; i < 40; ++i) ValueArrayAppendText(&rows, reinterpret_cast<ConstStringPtr>("\x01x"));
  Str31 name;
  std::memcpy(name, "\x05" "aRows", 6);
  // The name is not in the table yet, so the search gives the insertion place negated. The rows
  // must be there before opening, as the area's scroll bar is set up while the first page is
  // prepared.
  InsertVariable(&d->variables, -FindInVariableTable(&d->variables, name), name, &rows);
  ASSERT_EQ(DlgOpen("Rows", &kDialogEmptyRect, 0, 0, 0, d, 0), d);
  EXPECT_EQ(d->currentPage, 1);
  // The page-1 area has its scroll bar in the window's control list.
  Handle area = FindFormObjectByName(d->objects, reinterpret_cast<ConstStringPtr>("\x04" "area"));
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(d->objectControlCount, 1);
  ControlHandle bar = ObjectControlAt(d, 0);
  ASSERT_NE(bar, nullptr);
  // The link runs both ways: the area stores the bar's handle as a number, and the bar's refCon
  // holds the area.
  EXPECT_EQ(reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<VariableObject>(area)->scrollBar)), bar);
  EXPECT_EQ(bar->refCon, reinterpret_cast<intptr_t>(area));
  // The area is 50 pixels high and cannot show all 40 rows, so there is something to scroll, but
  // by fewer steps than there are rows.
  EXPECT_GT(bar->maximum, 0);
  EXPECT_LT(bar->maximum, 40);
  EXPECT_EQ(bar->value, 0);
  DlgClose(d);  // the fixture checks the control went with the window
}
