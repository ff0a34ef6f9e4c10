/*
 * Checks what closing a form window writes, frees and leaves alone. The tests fill a FormWindow by
 * hand, with Place supplying the window, table and form id, and then call Close, which goes
 * straight to CloseFormWindow. Results are read from the stored position entries, the count of
 * live handles and the log closeCalls, which the shell hooks fill in call order. Tests that
 * compare handle counts close a bare form first, so the position resource exists before counting
 * begins. The remaining tests cover the entry editor's copies, the menu update and the drop
 * report.
 */
#include <cstring>

#include "forms/dragdrop/drag_info.h"
#include "forms/drawing/page_controls.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

std::vector<std::string> closeCalls;

class FormClose : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    closeCalls.clear();
    user = 1;
    FormShellHooks shell{};
    shell.userNumber = [] { return user; };
    shell.removeTableInUse = [](int16_t table) { closeCalls.push_back("not in use " + std::to_string(table)); };
    shell.headsProcessStack = [](FormWindow*) { return true; };
    shell.popWindowStack = [](FormWindow*) { closeCalls.push_back("pop"); };
    shell.restoreMenuStates = [](Handle) { closeCalls.push_back("menus"); };
    shell.removeWindowRegistration = [](FormWindow*) { closeCalls.push_back("unregister"); };
    InstallFormShellHooks(&shell);
    // A window whose port's local (0, 0) lies at global (40, 60).
    OpenPortRecord(&window_.port);
    window_.port.portRect = Rect{0, 0, 200, 300};
    // Global is local minus the top left of bounds, so the corner (200, 300) of portRect lies at
    // global (240, 360).
    window_.port.portBits.bounds = Rect{-40, -60, 160, 240};
    // Positions() asks for its resource without naming a file, so the structure file has to be the
    // current one.
    RFUseFile(StructureFileRefNum);
  }
  void TearDown() override {
    ClosePortRecord(&window_.port);
    FormRunTest::TearDown();
  }
  void Close(FormWindow* form) {
    EventRecord event{};
    FormEventContext context;
    InitFormEventContext(&context, form, &event);
    CloseFormWindow(&context);
  }
  // Leaves opened at 0 and owns nothing, so a form with only these settings takes the short way
  // through the close. The id 401 is also the one Positions() looks up.
  void Place(FormWindow* form) {
    form->window = &window_;
    form->table = People();
    form->tableNumber = kPeople;
    form->formResourceId = 401;
    form->subformCount = -1;
  }
  static Handle Filled(int32_t size) {
    Handle h = AllocHandle(size);
    std::memset(*h, 0x5A, size_t(size));
    return h;
  }
  // Returns a copy of the bytes, so a result stays comparable after a later close rewrites the
  // resource. A missing resource gives an empty vector.
  static std::vector<uint8_t> Positions() {
    Handle h = RFGetResource(FourCC("POSW"), 401, true);
    if (!h) return {};
    return std::vector<uint8_t>(*h, *h + HandleByteSize(h));
  }

  static inline int16_t user = 1;
  WindowRecord window_{};
};

TEST_F(FormClose, TheUsersPositionEntryIsWrittenOrReplaced) {
  FormWindow form{};
  Place(&form);
  user = 2;
  Close(&form);
  // An entry is ten bytes: the user number, a zero byte, then top, left, bottom and right in
  // global coordinates as 16-bit numbers, low byte first. The right edge 360 is 256 + 104 and so
  // appears as 104, 1.
  const std::vector<uint8_t> second = {2, 0, 40, 0, 60, 0, 240, 0, 104, 1};
  EXPECT_EQ(Positions(), second);
  user = 1;
  window_.port.portBits.bounds = Rect{-10, -20, 190, 280};
  Close(&form);
  std::vector<uint8_t> both = second;
  // The other user's entry is added behind the first, which must stay as it was. Here the right
  // edge is 300 + 20 = 320, stored as 64, 1.
  both.insert(both.end(), {1, 0, 10, 0, 20, 0, 210, 0, 64, 1});
  EXPECT_EQ(Positions(), both);
  window_.port.portBits.bounds = Rect{-11, -22, 189, 278};
  Close(&form);  // replaced in place
  both = second;
  both.insert(both.end(), {1, 0, 11, 0, 22, 0, 211, 0, 66, 1});
  EXPECT_EQ(Positions(), both);
  user = 300;  // no byte of its own: no entry rather than user 44's
  Close(&form);
  EXPECT_EQ(Positions(), both);
}

TEST_F(FormClose, AnOpenedFormFreesExactlyWhatItOwns) {
  // What the structure keeps is made first: the methods, the form list, the
  // variable the close method sets and the position resource.
  const int16_t closeMethod = Method({"vClosed:=1"});
  const int16_t formMethod = Method({"vForm:=1"});
  const int16_t tableMethod = Method({"vTable:=1"});
  const int16_t rowMethod = Method({"vRow:=1"});
  SetFormList(People(), {{"Input", 401, 0}});
  SetNumber("vClosed", 0);
  // This close writes the user's position entry. The close under test then replaces an entry of
  // the same size, so the position leaves no difference in the handle and byte counts.
  FormWindow bare{};
  Place(&bare);
  Close(&bare);
  const int32_t handlesBefore = LiveHandleCount();
  const int64_t bytesBefore = HandleMemoryInUse();

  FormWindow form{};
  Place(&form);
  form.opened = 1;
  form.subformCount = 1;
  form.formNumber = 1;
  RecordBuffer* record = Record(kPeople);
  form.record = record;
  // The field on page 1 carries closeMethod, whose run during the close sets vClosed from 0 to 1.
  Handle header = Form(Bit(24), {{Field(1, closeMethod, Bit(24))}, {Variable("vX", 0, 0)}});
  form.formHeader = header;
  form.objects = FormPageObjects(header, 1);
  form.currentPage = 1;
  form.extraObjects = Form(0, {{Variable("vExtra", 0, 0)}});
  // The focus refers to the object already reached through form.objects. It is a second reference
  // and not a second object to free.
  form.entryObject = form.objects;
  form.entryEditor = Filled(40);
  form.entryFilter = Filled(8);
  form.entryTextCopy = Filled(12);
  form.textCopyHeld = 1;
  int16_t count = 0;
  form.formCode = LoadFormCCQZ(formMethod, &count, nullptr);
  // LoadFormCCQZ reports through the one variable count, so each result has to be stored before
  // the next load overwrites it.
  form.formCodeCount = count;
  form.tableCode = LoadFormCCQZ(tableMethod, &count, nullptr);
  form.tableCodeCount = count;
  SubformEntry entry{};
  entry.detailObjects = Form(0, {{Field(2, 0, 0)}});
  // A subrecord's backup copy, left by a detail form still open.
  entry.table = SubtableDescriptor(People(), kKids);
  RecordBuffer* backup = nullptr;
  // The backup is a record of the subtable, so the buffer and its field are made with entry.table
  // and not with People().
  ASSERT_EQ(NewRecordBuffer(entry.table, &backup), 0);
  TaggedValue name;
  MakeAlphaValue(&name, reinterpret_cast<ConstStringPtr>("\x03" "Ann"));
  ASSERT_EQ(SetFieldValue(entry.table, backup, 1, &name), 0);
  entry.backupCopy = backup;
  entry.detailCode = LoadFormCCQZ(rowMethod, &count, nullptr);
  entry.detailCodeCount = count;
  form.subforms = AllocZeroedHandle(sizeof entry);
  // From here the handles and the backup in entry belong to the form. The local entry keeps only a
  // bitwise copy and must not free them.
  std::memcpy(*form.subforms, &entry, sizeof entry);
  form.areas = Filled(16);
  form.areaCount = 2;
  form.listEditing = 1;
  // Two slots, of which only the first gets a text. The second stays null, so the close also has
  // to cope with an empty slot.
  form.listFieldTexts = AllocZeroedHandle(2 * sizeof(Handle));
  Handle text = Filled(5);
  std::memcpy(*form.listFieldTexts, &text, sizeof text);
  // This object and detailWindow come from new, so the handle count does not include the objects
  // themselves.
  form.pageControls = new PageControlList(nullptr);
  form.savedMenuStates = Filled(12);
  form.detailWindow = new FormWindow{};
  // The bare form's close has already logged its calls. They are dropped so that the final
  // comparison sees this close alone.
  closeCalls.clear();

  Close(&form);
  EXPECT_EQ(Number("vClosed"), 1);  // the close methods ran first
  EXPECT_EQ(LiveHandleCount(), handlesBefore);
  // The byte total is compared too, since an equal count would not reveal a remaining block that
  // had grown.
  EXPECT_EQ(HandleMemoryInUse(), bytesBefore);
  EXPECT_EQ(form.record, record);  // not the window's
  EXPECT_EQ(form.table, People());
  EXPECT_EQ(form.window, &window_);
  EXPECT_EQ(form.formHeader, nullptr);
  EXPECT_EQ(form.subforms, nullptr);
  EXPECT_EQ(form.pageControls, nullptr);
  // The order matters here: the table's mark goes first, then the menu states are restored, and
  // the window leaves the stack before its registration is removed.
  EXPECT_EQ(closeCalls, (std::vector<std::string>{"not in use 1", "menus", "pop", "unregister"}));
}

// A list being edited keeps a boolean field's click as a flag in that
// field's slot (1 true, 2 false): closing frees the texts and only them.
TEST_F(FormClose, TheListTextsOfBooleanFieldsAreFlagsNotTexts) {
  FormWindow bare{};
  Place(&bare);
  Close(&bare);
  const int32_t handlesBefore = LiveHandleCount();
  FormWindow form{};
  Place(&form);
  form.opened = 1;
  form.listEditing = 1;
  form.listFieldTexts = AllocZeroedHandle(3 * sizeof(Handle));
  // Only the first slot holds a real handle. The values 1 and 2 are not addresses, so a close that
  // freed every nonzero slot would follow them into invalid memory.
  const Handle slots[3] = {Filled(5), reinterpret_cast<Handle>(uintptr_t(1)), reinterpret_cast<Handle>(uintptr_t(2))};
  std::memcpy(*form.listFieldTexts, slots, sizeof slots);
  Close(&form);
  EXPECT_EQ(form.listFieldTexts, nullptr);
  EXPECT_EQ(LiveHandleCount(), handlesBefore);
}

TEST_F(FormClose, AFormThatNeverOpenedReleasesOnlyThePositionAndMarks) {
  FormWindow form{};
  Place(&form);
  form.tableWasInUse = 1;  // the mark was there before: it stays
  form.entryEditor = Filled(4);
  Close(&form);
  EXPECT_EQ(Positions().size(), 10u);
  EXPECT_NE(form.entryEditor, nullptr);  // nothing was built, nothing is taken
  EXPECT_EQ(closeCalls, (std::vector<std::string>{"pop", "unregister"}));
  // The close left this handle with the form, so the test has to free it.
  FreeHandle(form.entryEditor);
}

TEST_F(FormClose, EntryEditorAndItsCopies) {
  FormRunHandlers run{};
  run.copyEditorText = [](Handle editor) {
    // CloneHandle works on the variable it is given: it starts as the editor's handle and ends as
    // the new copy. The editor's own handle stays with the form.
    Handle copy = editor;
    EXPECT_EQ(0, CloneHandle(&copy));
    return copy;
  };
  InstallFormRunHandlers(&run);
  FormWindow form{};
  EXPECT_EQ(TakeEntryTextCopy(&form), nullptr);  // no focus
  Handle object = Field(1, 0, 0);
  form.entryObject = object;
  form.entryEditor = Filled(6);
  Handle first = TakeEntryTextCopy(&form);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(HandleByteSize(first), 6);
  // The form holds one copy at a time, so first must not be used after this call.
  Handle second = TakeEntryTextCopy(&form);  // the earlier copy is released
  EXPECT_EQ(form.entryTextCopy, second);
  EXPECT_TRUE(form.textCopyHeld);
  form.entryFilter = Filled(4);
  DisposeEntryEditor(&form);
  EXPECT_EQ(form.entryEditor, nullptr);
  EXPECT_EQ(form.entryFilter, nullptr);
  EXPECT_EQ(form.entryTextCopy, nullptr);
  EXPECT_FALSE(form.textCopyHeld);
  // DisposeEntryEditor takes the editor, the filter and the text copy, but not the object that had
  // the focus. That one remains the test's to dispose of.
  ASSERT_EQ(0, DisposeObjectList(object));
}

TEST_F(FormClose, EnsureOwnProcessUpdatesMenusOnlyForAnotherProcess) {
  // Static, because the hook below captures nothing and could not reach an ordinary local.
  static int updates;
  updates = 0;  // a repeated run starts again from none
  FormShellHooks shell{};
  shell.updateProcessMenus = [] { ++updates; };
  InstallFormShellHooks(&shell);
  FormWindow form{};
  form.ownedByRunningProcess = 1;
  EnsureOwnProcess(&form);
  EXPECT_EQ(updates, 0);
  form.ownedByRunningProcess = 0;
  EnsureOwnProcess(&form);
  EXPECT_EQ(updates, 1);
}

}  // namespace

namespace {

// A drop report outlives neither its window nor a window later made at the
// same address.
TEST_F(FormClose, TheDropReportGoesWithTheWindow) {
  FormWindow form{};
  Place(&form);
  DragInfo report{};
  report.header = 1;
  SetDropReport(&form, report);
  ASSERT_NE(DropReportOf(&form), nullptr);
  Close(&form);
  // The form variable still exists at the same address, so a report kept under that address would
  // be found again here.
  EXPECT_EQ(DropReportOf(&form), nullptr);
}

}  // namespace
