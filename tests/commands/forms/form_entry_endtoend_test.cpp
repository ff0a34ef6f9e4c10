// The form and form object commands in a record window of the program's
// form run time: a method adds a record, the table's input form opens
// through the program's form handlers, the user is the scripted keyboard
// and mouse, and the button bSet's method runs the commands under test.
// The checks look at the form window at each idle pass, at the saved
// record and at the stored form afterwards.
#define QZ_ENDTOEND_GOLDEN QZ_COMMANDS_GOLDEN "/forms/golden"
#include "tests/forms/endtoend/record_entry_fixture.h"

#include <string>
#include <vector>

#include "commands/dispatch/import_export_service.h"
#include "foundation/text/colour_codes.h"
#include "language/variables/ok_variable.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/runtime/bound_objects.h"

namespace {

// The property commands' walk and the first and last page are the forms'
// own, as the program installs them.
class FormEntryEndToEnd : public RecordEntry {
 protected:
  void SetUp() override {
    RecordEntry::SetUp();
    CommandHigherServices higher = CommandHigher();
    higher.setObjectProperty = SetObjectProperty;
    higher.setRequestedPage = FormSetRequestedPage;
    higher.cancelEntry = FormCancelEntry;
    InstallCommandHigherServices(&higher);
  }
};

std::string FormEntryObjectName(Handle object) {
  if (!object) return "none";
  const uint8_t* n = ObjectHead(object)->name;
  return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
}

// The object of that name among the window's objects.
Handle FormEntryObjectNamed(FormWindow* form, const char* name) {
  for (Handle o = form->objects; o; o = HandleFromBits(ObjectHead(o)->next))
    if (FormEntryObjectName(o) == name) return o;
  return nullptr;
}

TEST_F(FormEntryEndToEnd, AButtonsMethodMovesTheFocusAndHighlightAndRecoloursObjects) {
  Objects o;
  o.buttonMethod = Method({"GOTO OBJECT([Entries]Name)", "SET HIGHLIGHT(2;3)",
                           "SET OBJECT COLOR(*;\"Day\";-(3+(256*5)))", "SET OBJECT FONT SIZE(*;\"Name\";18)"});
  StoreInputForm(o);
  // The program's palette is fetched once and kept.
  const int32_t before = LiveHandleCount();
  int32_t fore = 0, back = 0;
  ResolveColorCode(259, 261, &fore, &back);
  handles_ += LiveHandleCount() - before;
  bool seen = false;
  beforeKey_ = [&](FormWindow* form) {
    Handle day = FormEntryObjectNamed(form, "Day");
    if (seen || !day || ObjectAs<FieldObject>(day)->foreColor != fore) return;
    seen = true;
    EXPECT_EQ(FormEntryObjectName(form->entryObject), "Name");
    const TextEditRecord* editor = reinterpret_cast<const TextEditRecord*>(form->entryEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selStart, 1);
    EXPECT_EQ(editor->selEnd, 2);
    EXPECT_EQ(ObjectAs<FieldObject>(day)->backColor, back);
    EXPECT_EQ(ObjectAs<FieldObject>(FormEntryObjectNamed(form, "Name"))->fontSize, 18);
  };
  InputScript in;
  in.Type("Ann");
  in.Key(win::VK_TAB);
  ClickOn(in, kButtonRect);
  in.Type("x");  // typed over the highlighted "nn"
  Accept(in);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK"}), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Number("vOK"), 1);
  ASSERT_EQ(CurrentTableState(kEntries)->recordCount, 1);
  EXPECT_EQ(StoredRecord(GetSelectedRecord(0, kEntries)).name, "Axn");
  ASSERT_EQ(0, SetSelectionSize(kEntries, 0));
  FreshRecord();
  // The stored form kept its own size and colours.
  Handle stored = LoadFormObjects(kFormResource, nullptr, true);
  ASSERT_NE(stored, nullptr);
  Handle page = FormPageObjects(stored, 1);
  bool found = false;
  for (Handle h = page; h; h = HandleFromBits(ObjectHead(h)->next)) {
    if (FormEntryObjectName(h) != "Name") continue;
    found = true;
    EXPECT_EQ(ObjectAs<FieldObject>(h)->fontSize, 12);
  }
  EXPECT_TRUE(found);
  FormPageObjects(stored, 0);
  ASSERT_EQ(0, DisposeObjectList(stored));
}

TEST_F(FormEntryEndToEnd, AcceptEntryFromAButtonEndsTheEntryAsAccepted) {
  Objects o;
  o.buttonMethod = Method({"[Entries]Code:=\"Done\"", "ACCEPT ENTRY"});
  StoreInputForm(o);
  InputScript in;
  in.Type("Bo");
  ClickOn(in, kButtonRect);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK"}), 0);
  EXPECT_EQ(Number("vOK"), 1);
  EXPECT_EQ(endings_, std::vector<std::string>{std::to_string(kEndAccept)});
  ASSERT_EQ(CurrentTableState(kEntries)->recordCount, 1);
  const Stored s = StoredRecord(GetSelectedRecord(0, kEntries));
  EXPECT_EQ(s.name, "Bo");
  EXPECT_EQ(s.code, "Done");
  ASSERT_EQ(0, SetSelectionSize(kEntries, 0));
  FreshRecord();
}

TEST_F(FormEntryEndToEnd, AHiddenObjectIsPassedOverAndDrawnNoMore) {
  Objects o;
  o.buttonMethod = Method({"SET OBJECT VISIBLE(*;\"Day\";False)", "GOTO OBJECT([Entries]Day)"});
  StoreInputForm(o);
  std::string focus;
  bool hidden = false;
  beforeKey_ = [&](FormWindow* form) {
    Handle day = FormEntryObjectNamed(form, "Day");
    if (day && ObjectHead(day)->runByte1 != 0) {
      hidden = true;
      focus = FormEntryObjectName(form->entryObject);
    }
  };
  InputScript in;
  ClickOn(in, kButtonRect);
  in.Key(win::VK_ESCAPE);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK"}), 0);
  EXPECT_TRUE(hidden);
  EXPECT_NE(focus, "Day");  // a hidden object is not entered
  EXPECT_EQ(Number("vOK"), 0);
  FreshRecord();
}

TEST_F(FormEntryEndToEnd, TheInputFormIsChosenByNameAndAFormRunsAsADialog) {
  StoreInputForm(Objects{});
  ProcessTableInfo(kEntries)->inputForm = 0;
  ASSERT_EQ(RunMethod({"SET INPUT FORM([Entries];\"Nothing\")"}), 0);
  EXPECT_EQ(ProcessTableInfo(kEntries)->inputForm, 0);
  CurrentFormRunState()->nextWindowSet = 0;
  ASSERT_EQ(RunMethod({"SET INPUT FORM([Entries];\"input\")"}), 0);
  EXPECT_EQ(ProcessTableInfo(kEntries)->inputForm, 1);
  EXPECT_EQ(CurrentFormRunState()->nextWindowSet, 0);
  ASSERT_EQ(RunMethod({"SET INPUT FORM([Entries];\"Input\";*)", "SET OUTPUT FORM([Entries];\"Input\")"}), 0);
  // The form keeps no size: its objects' extent over every page.
  EXPECT_EQ(CurrentFormRunState()->nextWindowSet, 1);
  EXPECT_EQ(CurrentFormRunState()->nextWindowWidth, kPickRect.right);
  EXPECT_EQ(CurrentFormRunState()->nextWindowHeight, kPickRect.bottom);
  EXPECT_EQ(ProcessTableInfo(kEntries)->outputForm, 1);
  CurrentFormRunState()->nextWindowSet = 0;

  // The dialog on the current record: accepted, then cancelled.
  {
    InputScript in;
    in.Type("Cy");
    Accept(in);
    ASSERT_EQ(RunMethod({"FORM DIALOG([Entries];\"Input\")", "vOK:=OK"}), 0);
    EXPECT_EQ(Number("vOK"), 1);
  }
  {
    InputScript in;
    in.Key(win::VK_ESCAPE);
    ASSERT_EQ(RunMethod({"FORM DIALOG([Entries];\"Input\")", "vOK:=OK"}), 0);
    EXPECT_EQ(Number("vOK"), 0);
  }
  // A form that the table lacks is no dialog.
  ASSERT_EQ(RunMethod({"FORM DIALOG([Entries];\"Nothing\")", "vOK:=OK"}), 0);
  EXPECT_EQ(Number("vOK"), 0);
  FreshRecord();
}

// A form of a group the user is not in is refused with the access alert;
// the input form stays as it was.
TEST_F(FormEntryEndToEnd, AFormOutsideTheUsersGroupsIsRefused) {
  StoreInputForm(Objects{});
  Handle list = TableFormList(TableDescriptorOf(kEntries));
  StoreLE16(*list + kFormListHeadSize + 50, 7);
  ProcessPort port = CurrentProcessPort();
  port.userInGroup = [](int16_t group) { return group != 7; };
  InstallProcessPort(&port);
  ProcessTableInfo(kEntries)->inputForm = 0;
  const size_t shown = shell_->forms.size();
  ASSERT_EQ(RunMethod({"SET INPUT FORM([Entries];\"Input\")", "vAfter:=1"}), 0);
  EXPECT_EQ(ProcessTableInfo(kEntries)->inputForm, 0);
  EXPECT_EQ(Number("vAfter"), 1);  // the error is pending, the method goes on
  EXPECT_EQ(shell_->forms.size(), shown + 1);
  port.userInGroup = nullptr;
  InstallProcessPort(&port);
}

// A method hands the entry to a field; the next keys go there.
TEST_F(FormEntryEndToEnd, SetEntryTargetHandsTheEntryToAField) {
  Objects o;
  o.buttonMethod = Method({"SET ENTRY TARGET([Entries]Name)"});
  StoreInputForm(o);
  std::string focus;
  beforeKey_ = [&](FormWindow* form) { focus = FormEntryObjectName(form->entryObject); };
  InputScript in;
  in.Key(win::VK_TAB);
  ClickOn(in, kButtonRect);
  in.Type("Di");
  Accept(in);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK"}), 0);
  EXPECT_EQ(focus, "Name");
  ASSERT_EQ(CurrentTableState(kEntries)->recordCount, 1);
  EXPECT_EQ(StoredRecord(GetSelectedRecord(0, kEntries)).name, "Di");
  ASSERT_EQ(0, SetSelectionSize(kEntries, 0));
  FreshRecord();
}

// A form of two pages: Name and the button on page 1, Day on page 2; the
// button's method asks for a page, which the run time then shows.
TEST_F(FormEntryEndToEnd, APageAskedForByAMethodIsShown) {
  StoreInputForm(Objects{});  // the form list's entry
  struct Case {
    std::vector<std::string> lines;
    int16_t shown;
  };
  const std::vector<Case> cases = {{{"GOTO PAGE(2)"}, 2}, {{"NEXT PAGE"}, 2}, {{"GOTO PAGE(9)"}, 2},
                                   {{"NEXT PAGE", "PREVIOUS PAGE"}, 1}, {{"LAST PAGE"}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const int16_t method = Method(c.lines);
    FormElementPages form;
    form.pages.assign(3, nullptr);
    auto* name = new FieldElement(nullptr);
    name->fieldNumber = kName;
    name->rect = kNameRect;
    name->fontNumber = 21;
    name->fontSize = 12;
    SetP(name->name, "Name");
    AppendElement(&form.pages[1], name, nullptr);
    auto* button = new VariableElement(nullptr);
    button->displayType = 2;
    button->rect = kButtonRect;
    button->fontNumber = 21;
    button->fontSize = 12;
    SetP(button->name, "bSet");
    SetP(button->variableName, "bSet");
    button->methodId = method;
    button->eventMask = uint32_t(1) << kEventClick;
    AppendElement(&form.pages[1], button, nullptr);
    auto* day = new FieldElement(nullptr);
    day->fieldNumber = kDay;
    day->rect = kNameRect;
    day->fontNumber = 21;
    day->fontSize = 12;
    SetP(day->name, "Day");
    AppendElement(&form.pages[2], day, nullptr);
    const int32_t before = LiveHandleCount();
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    const int16_t previous = RFUseFile(StructureFileRefNum);
    if (Handle old = RFGetResource(kFormResourceType, kFormResource, false)) {
      ASSERT_EQ(0, RFRemoveResource(old));
    }
    ASSERT_EQ(RFAddResource(h, kFormResourceType, kFormResource), 0);
    RFUseFile(previous);
    handles_ += LiveHandleCount() - before;
    int16_t shown = 0;
    beforeKey_ = [&](FormWindow* f) { shown = f->currentPage; };
    InputScript in;
    ClickOn(in, kButtonRect);
    in.Key(win::VK_ESCAPE);
    ASSERT_EQ(RunMethod({"ADD RECORD([Entries])"}), 0);
    EXPECT_EQ(shown, c.shown);
    FreshRecord();
  }
}

// The import and export commands hand the controller the document, the
// table (given, or the default one) and the format.
TEST_F(FormEntryEndToEnd, ImportAndExportHandTheControllerTheirFormat) {
  static std::vector<std::string> calls;
  calls.clear();
  ImportExportService service{};
  service.importFromCommand = [](ConstStringPtr name, int16_t table, uint8_t kind) {
    calls.push_back("import " + std::string(reinterpret_cast<const char*>(name + 1), name[0]) + " " +
                    std::to_string(table) + " " + std::to_string(kind));
    SetOKValue(1);
  };
  service.exportFromCommand = [](ConstStringPtr name, int16_t table, uint8_t kind) {
    calls.push_back("export " + std::string(reinterpret_cast<const char*>(name + 1), name[0]) + " " +
                    std::to_string(table) + " " + std::to_string(kind));
    SetOKValue(1);
  };
  InstallImportExportService(&service);
  ASSERT_EQ(RunMethod({"EXPORT SYLK([Entries];\"a\")", "EXPORT DIF([Entries];\"b\")", "EXPORT TEXT([Entries];\"c\")",
                       "SET DEFAULT TABLE([Entries])", "IMPORT SYLK(\"d\")", "IMPORT DIF(\"e\")", "IMPORT TEXT(\"f\")",
                       "vOK:=OK"}),
            0);
  InstallImportExportService(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"export a 3 3", "export b 3 2", "export c 3 0", "import d 3 3",
                                             "import e 3 2", "import f 3 0"}));
  EXPECT_EQ(Number("vOK"), 1);
  // Without the controller nothing runs and OK is 0.
  ASSERT_EQ(RunMethod({"EXPORT TEXT([Entries];\"c\")", "vOK:=OK"}), 0);
  EXPECT_EQ(Number("vOK"), 0);
  CurrentCommandBlock()->defaultTable = 0;
}

// The button's method starts the form's timer: the form's method then runs
// for the timer event at every idle pass while the user does nothing.
TEST_F(FormEntryEndToEnd, TheFormTimerStartedByAMethodRunsTheFormsTimerEvent) {
  Objects o;
  o.buttonMethod = Method({"SET FORM TIMER(-1)"});
  o.formMethod = Method({"vTimer:=vTimer+1"});
  o.formEvents = uint32_t(1) << 27;
  StoreInputForm(o);
  for (bool click : {false, true}) {
    SCOPED_TRACE(click);
    ASSERT_EQ(RunMethod({"vTimer:=0"}), 0);
    InputScript in;
    if (click) ClickOn(in, kButtonRect);
    ASSERT_EQ(RunMethod({"ADD RECORD([Entries])"}), 0);
    if (click) EXPECT_GT(Number("vTimer"), 5);
    else EXPECT_EQ(Number("vTimer"), 0);
  }
  FreshRecord();
}

}  // namespace
