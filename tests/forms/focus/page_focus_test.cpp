// Entering objects and changing pages through the program's run time: the
// editor each kind of value gets, the getting-focus method, and a page
// change that tears down the page shown, tells the plug-in areas and enters
// the new page's first or requested object.
#include "tests/forms/activation/activation_fixture.h"

#include "forms/entry/entry_area.h"
#include "forms/focus/entry_objects.h"
#include "forms/model/object_options.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/text/date_text.h"
#include "language/values/value_ops.h"
#include "platform/qd/regions.h"
#include "tests/forms/form_test_objects.h"

namespace {

using FormPages = ActivationRun;

// The object with an entry filter text in its options.
Handle Masked(Handle object, const char* filterText) {
  // The options are stored in the object as the bits of a handle. The same object comes back, so a
  // masked field can be made inline wherever a plain one is.
  ObjectAs<FieldObject>(object)->options = BitsFromHandle(EntryFilterOptions(filterText));
  return object;
}

// All values are stored before a form opens, because entering an object reads its field or
// variable at that moment. Each case then opens a form of its own and closes it again.
TEST_F(FormPages, EachValueIsShownInTheEditorOfItsObject) {
  SetField(kName, AlphaValue("Ann"));
  TaggedValue total;
  MakeLongintValue(&total, -42);
  SetField(kTotal, total);
  TaggedValue day;
  MakeDateValue(&day, DateRec{14, 7, 2021});
  SetField(kDay, day);
  TaggedValue count;
  MakeLongintValue(&count, 1234567);
  SetVariable("vCount", count);
  Str255 dayText;
  // The expected date text comes from the same conversion with format 4, so the case does not
  // depend on how a date is spelled out.
  const DateRec date{14, 7, 2021};
  DateToText(&date, dayText, 4);
  struct Case {
    const char* what;
    // A maker rather than a finished object, so that each object is created just before the form
    // that holds it.
    std::function<Handle()> make;
    std::string text;  // "no editor" when none is made
  };
  // In the masked case the filter has five places: the three characters of -42 fill the first
  // three and the two left over show as underscores, giving "(-42) __". The boolean field and the
  // check box take the focus without an editor.
  const std::vector<Case> cases = {
      {"alpha field", [] { return Field(kName, 0); }, "Ann"},
      {"long integer field", [] { return Field(kTotal, 0); }, "-42"},
      {"date field", [] { return Field(kDay, 0); }, Str(dayText)},
      {"boolean field", [] { return Field(kDone, 0); }, "no editor"},
      {"long integer field through a mask", [] { return Masked(Field(kTotal, 0), "(###) ##"); }, "(-42) __"},
      {"long integer variable", [] { return Active(0, "vCount", 0); }, "1234567"},
      {"check box", [] { return Active(3, "vBox", 0); }, "no editor"},
  };
  for (const Case& c : cases) {
    Handle object = c.make();
    // The first list is page 0 and stays empty; the object stands on page 1, the page shown after
    // opening.
    Open(Form({{}, {object}}));
    EnterObject(form_->table, form_->record, object, Context());
    EXPECT_EQ(form_->entryObject, object) << c.what;
    EXPECT_EQ(form_->lastEnteredObject, object) << c.what;
    EXPECT_EQ(EditorText(), c.text) << c.what;
    if (auto* editor = reinterpret_cast<TextEditRecord*>(form_->entryEditor)) {
      // All of it selected, ready for typing over.
      EXPECT_EQ(editor->selStart, 0) << c.what;
      // For "Ann" the selection runs from 0 to 3.
      EXPECT_EQ(editor->selEnd, editor->teLength) << c.what;
      EXPECT_NE(form_->entryTextCopy, nullptr) << c.what;
    } else {
      // The update draws the focus frame around the object.
      Rect bounds;
      RegionBounds(window_->updateRgn, &bounds);
      EXPECT_TRUE(RectHasArea(bounds)) << c.what;
    }
    EXPECT_EQ(form_->needsRefresh, 1) << c.what;
    if (EntryActiveType(object) == 3) {
      EXPECT_EQ(ActivationState(object), 1);
    }
    Close();
    // Empties the update region, so that area left over from this case cannot satisfy the focus
    // frame check of the next one.
    ValidWindowContent();
  }
}

TEST_F(FormPages, AListBeingEditedShowsTheFieldsStoredText) {
  Handle name = Field(kName, 0);
  Handle done = Field(kDone, 30);
  Open(Form({{}, {name, done}}));
  form_->listEditing = 1;
  // One handle per field, with field n in slot n - 1. The zero fill leaves a null handle for every
  // field that has no text.
  form_->listFieldTexts = AllocHandle(kFree * int32_t(sizeof(Handle)));
  std::memset(*form_->listFieldTexts, 0, size_t(HandleByteSize(form_->listFieldTexts)));
  // The text has neither a length byte nor a terminator; its length is the size of the handle, 5.
  Handle typed = AllocHandle(5);
  std::memcpy(*typed, "Typed", 5);
  std::memcpy(*form_->listFieldTexts + (kName - 1) * int32_t(sizeof(Handle)), &typed, sizeof typed);
  // The record gets a different text, so the editor's content tells which of the two sources was
  // read.
  SetField(kName, AlphaValue("Stored"));
  EnterObject(form_->table, form_->record, name, Context());
  EXPECT_EQ(EditorText(), "Typed");
  auto* editor = reinterpret_cast<TextEditRecord*>(form_->entryEditor);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selEnd, 5);
  // The first entry may have left an area to update; clearing it makes the check below speak for
  // the second entry alone.
  ValidWindowContent();
  EnterObject(form_->table, form_->record, done, Context());
  // The editor of the name must be gone as well, since the boolean field puts none in its place.
  EXPECT_EQ(form_->entryEditor, nullptr);
  Rect bounds;
  RegionBounds(window_->updateRgn, &bounds);
  EXPECT_TRUE(RectHasArea(bounds));
}

TEST_F(FormPages, EnteringAnotherObjectReplacesTheEditorOfTheFirst) {
  SetField(kName, AlphaValue("Ann"));
  Handle name = Field(kName, 0);
  Handle total = Field(kTotal, 30);
  Open(Form({{}, {name, total}}));
  EnterObject(form_->table, form_->record, name, Context());
  EnterObject(form_->table, form_->record, total, Context());
  EXPECT_EQ(form_->entryObject, total);
  // This test gives the total no value, and its editor shows 0 rather than an empty text.
  EXPECT_EQ(EditorText(), "0");
  // The close gives back what both entries took (the fixture counts).
}

// A hierarchical list editing an item holds an editor of its own: entering
// another object ends the item's editing instead of freeing the list's
// editor under it.
TEST_F(FormPages, EnteringAnotherObjectEndsTheListsItemEditing) {
  Handle name = Field(kName, 0);
  Handle total = Field(kTotal, 30);
  Open(Form({{}, {name, total}}));
  const Rect r{0, 10, 20, 200};
  // Static, because the handler below captures nothing and can reach only variables of static
  // duration. The counter is set to 0 again for a repeated run in the same process.
  static TextEditRecord* listEditor = nullptr;
  static int ended = 0;
  ended = 0;
  listEditor = NewEntryArea(&r, 21, 12, 0, 0, 0, 0);
  ASSERT_NE(listEditor, nullptr);
  // The state of a list editing an item is set by hand: entryInList marks the editor as the
  // list's, so EnterObject has to call the handler instead of disposing of the editor itself.
  form_->entryObject = name;
  form_->entryEditor = reinterpret_cast<Handle>(listEditor);
  form_->entryInList = 1;
  const FormRunHandlers kept = FormRun();
  FormRunHandlers run = kept;
  run.endListItemEditing = [](FormWindow*) {
    ++ended;
    TextEditDispose(listEditor);  // the list lets its own editor go
  };
  InstallFormRunHandlers(&run);
  EnterObject(form_->table, form_->record, total, Context());
  // The handlers are shared by the whole program, so the former ones return before anything is
  // checked.
  InstallFormRunHandlers(&kept);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(form_->entryInList, 0);
  EXPECT_EQ(form_->entryObject, total);
  EXPECT_NE(form_->entryEditor, reinterpret_cast<Handle>(listEditor));
}

TEST_F(FormPages, EnteringAnObjectRunsItsGettingFocusMethod) {
  SetCount("vFocus", 0);
  Handle name = Field(kName, 0, Counter("vFocus"), Bit(kFormEventGettingFocus));
  Open(Form({{}, {name}}));
  EnterObject(form_->table, form_->record, name, Context());
  EXPECT_EQ(Count("vFocus"), 1);
  EXPECT_EQ(form_->readyForEvents, 0);
}

TEST_F(FormPages, APageChangeShowsTheNewPageFromTheTopWithItsFocus) {
  struct Case {
    const char* what;
    int16_t requestedField;
    const char* requestedVariable;
    int focus;  // index into the second page's objects
  };
  // The name stands on page 1, so asking for it on page 2 falls back to that page's first object,
  // the total. vNote is on page 2 and is taken, although it comes second.
  for (const Case c : {Case{"no request", 0, "", 0}, Case{"a field of another page", kName, "", 0},
                       Case{"a variable of the page", 0, "vNote", 1}}) {
    TaggedValue note;
    MakeUndefinedValue(&note);
    // The tag makes vNote a text variable, and entering it must yield an editor.
    note.tag = kTagText;
    SetVariable("vNote", note);
    Handle area = Active(10, "vArea", 300);
    Handle name = Field(kName, 0);
    Handle total = Field(kTotal, 30);
    Handle noteObject = Active(0, "vNote", 60);
    Open(Form({{area}, {name}, {total, noteObject}}));
    GiveScrollBars(200);
    EnterObject(form_->table, form_->record, name, Context());
    // The form and its scroll bar each hold a position. Both start at 40, so that both are seen to
    // return to 0.
    form_->scrollV = 40;
    SetControlRecordValue(reinterpret_cast<ControlHandle>(form_->vScrollBar), 40);
    // Opening the form and entering the name may already have been recorded; only the page change
    // is to be counted.
    answers().areaEvents.clear();
    answers().windowFlushes = 0;
    form_->requestedField = c.requestedField;
    SetP(form_->requestedVariable, c.requestedVariable);
    // Filling in the request changes nothing yet; the event sent next carries it out.
    form_->requestedPageNumber = 2;
    Send(kFormEventServeRequests);
    EXPECT_EQ(form_->currentPage, 2) << c.what;
    EXPECT_EQ(form_->scrollV, 0) << c.what;
    EXPECT_EQ(GetControlRecordValue(reinterpret_cast<ControlHandle>(form_->vScrollBar)), 0) << c.what;
    EXPECT_EQ(form_->entryObject, c.focus == 0 ? total : noteObject) << c.what;
    // When vNote is requested, it also becomes the first entry object, in place of the total.
    EXPECT_EQ(form_->firstEntryObject, form_->entryObject) << c.what;
    EXPECT_NE(form_->entryEditor, nullptr) << c.what;
    // Requests are used up even when the field asked for was not on the page; -1 stands for no
    // page requested.
    EXPECT_EQ(form_->requestedField, 0) << c.what;
    EXPECT_EQ(form_->requestedVariable[0], 0) << c.what;
    EXPECT_EQ(form_->requestedPageNumber, -1) << c.what;
    EXPECT_EQ(answers().windowFlushes, 1) << c.what << ": pending window changes go first";
    // The area of page 0, shown on every page, hears of the change once:
    // the new page in the event's time, the old one in its horizontal place.
    ASSERT_EQ(AreaEventsOf(kAreaEventPageChange), 1) << c.what;
    for (const auto& e : answers().areaEvents) {
      if (e.first != kAreaEventPageChange) continue;
      EXPECT_EQ(e.second.ticks, 2u) << c.what;
      EXPECT_EQ(e.second.point.h, 1) << c.what;
    }
    Close();
  }
}

TEST_F(FormPages, PageZerosTextFieldGetsItsScrollBarAgainOnTheNewPage) {
  Handle memo = Field(kMemo, 200);
  ObjectAs<FieldObject>(memo)->options = BitsFromHandle(NewObjectOptions());
  reinterpret_cast<ObjectOptions*>(*HandleFromBits(ObjectAs<FieldObject>(memo)->options))->optionC = 1;
  Open(Form({{memo}, {Field(kName, 0)}, {Field(kTotal, 0)}}));
  BuildRuntimeTables(Context());
  const auto controls = [&] {
    int n = 0;
    for (ControlHandle c = FirstWindowControl(window_); c; c = NextWindowControl(c)) ++n;
    return n;
  };
  // The records are packed: the bar is read bytewise.
  const auto bar = [&] {
    uint64_t bits = 0;
    std::memcpy(&bits, *memo + offsetof(FieldObject, scrollBar), sizeof bits);
    return bits;
  };
  // Counted once the tables are built, so the memo's own bar is included.
  const int before = controls();
  ASSERT_NE(bar(), 0u);
  form_->requestedPageNumber = 2;
  Send(kFormEventServeRequests);
  EXPECT_EQ(form_->currentPage, 2);
  EXPECT_NE(bar(), 0u);
  // A bar in the object is not enough: if the old control stayed in the window beside a new one,
  // the count would grow by one.
  EXPECT_EQ(controls(), before);
}

TEST_F(FormPages, ABrowsersPageIsBuiltAgainForTheNewPage) {
  static std::vector<std::string> web;
  web.clear();
  FormShellHooks shell = FormShell();
  shell.webProcess = [] { return true; };
  shell.closeWebForm = [](FormWindow* form) { web.push_back("close " + std::to_string(form->currentPage)); };
  shell.openWebForm = [](FormEventContext* c) { web.push_back("open " + std::to_string(c->formWindow->currentPage)); };
  Handle name = Field(kName, 0);
  Handle total = Field(kTotal, 0);
  Open(Form({{}, {name}, {total}}));
  // Installed after opening, so the list records the page change alone. Closing must see the old
  // page number and opening the new one, which fixes the order as "close 1", "open 2".
  InstallFormShellHooks(&shell);
  GoToPage(2, Context());
  EXPECT_EQ(web, (std::vector<std::string>{"close 1", "open 2"}));
  EXPECT_EQ(form_->currentPage, 2);
  // The page shown keeps its objects until the browser's page asks for them.
  EXPECT_EQ(form_->objects, name);
  shell.webProcess = nullptr;
  InstallFormShellHooks(&shell);
}

TEST_F(FormPages, APageOutsideTheFormIsNotShown) {
  Handle name = Field(kName, 0);
  Open(Form({{}, {name}}));
  // The form has pages 0 and 1. Page 0 cannot be shown by itself, 2 is one past the end, and -1 is
  // the value that means no request.
  for (int16_t page : {0, 2, -1}) {
    GoToPage(page, Context());
    EXPECT_EQ(form_->currentPage, 1) << page;
    EXPECT_EQ(form_->objects, name) << page;
  }
}

}  // namespace
