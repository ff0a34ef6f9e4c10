/*
 * Keeps one database world for the whole process, with a window, Notes records and a chain of Kids
 * in the People record, and lends it to fuzz targets that run forms. FormRunFuzzBegin makes the
 * world if need be and takes a baseline of handle use, which FormRunFuzzEnd compares with the use
 * at that point. In between, a form's bytes can be stored in the structure file, loaded from there
 * as objects and closed. Whatever an input changes in the world and does not put back is there for
 * the next one.
 */
#include "form_run_fuzz_world.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/drawing/form_object_lookup.h"
#include "forms/loading/form_loading.h"
#include "forms/runtime/form_window.h"
#include "forms_fuzz_world.h"
#include "foundation/text/colour_codes.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/runtime/form_run_fixture.h"
#include "tools/formcomp/form_compiler.h"

namespace {

// The run-time tests' world, set up once and kept for the whole process.
class FormRunFuzzWorld : public FormRunTest {
 public:
  // No test runner drives this fixture, so its set-up steps are called by hand. The data file has
  // to be open before AddNotes and AddKids save into it.
  FormRunFuzzWorld() {
    SetUpTestSuite();
    SetUp();
    FileSpec data = Spec("Base.QZD");
    storage::StorageOptions options;
    FormsFuzzMust(storage::CreateDataStorage(&data, options) == 0, "no data file");
    FormsFuzzMust(OpenDataDirectory() == 0, "the data file did not open");
    win::ResetNativeWindows();
    FormsFuzzMust(StartToolboxEmulation(512000) == 0, "the toolbox did not start");
    const Rect bounds{60, 40, 460, 640};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 4,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    FormsFuzzMust(window_ != nullptr, "no window");
    AddNotes();
    AddKids();
    // The row form is the second entry in both lists: FormRunFuzzSetRowMarkers skips exactly one
    // entry to reach it.
    SetFormList(TableDescriptorOf(kFuzzNotes), {{"Other", 0, 0}, {"Row", kFuzzRowFormId, 0}});
    SetFormList(SubtableDescriptor(People(), kFuzzKids), {{"Other", 0, 0}, {"Row", kFuzzRowFormId, 0}});
    // Kept for the process once a colour code is read.
    GetProgramPalette();
    // A failed assertion in the fixture is only recorded by the test library, so it has to be
    // asked for here.
    FormsFuzzMust(!::testing::Test::HasFailure(), "the world could not be set up");
  }
  void TestBody() override {}

  WindowPtr window() const { return window_; }

 private:
  // Notes records with ids 101, 102 and 103, selected in that order.
  void AddNotes() {
    std::vector<int32_t> numbers;
    for (int i = 0; i < 3; ++i) {
      FormsFuzzMust(GotoRecord(kNewRecordNumber, kFuzzNotes) == 0, "no new Notes record");
      TaggedValue id;
      MakeLongintValue(&id, 101 + i);
      FormsFuzzMust(SetFieldValue(TableDescriptorOf(kFuzzNotes), Record(kFuzzNotes), 1, &id) == 0, "no Id");
      FormsFuzzMust(SaveNewRecord(kFuzzNotes) == 0, "a Notes record was not saved");
      // The number is read straight after the save, while the new record is still the current one;
      // the selection below is made of these numbers.
      numbers.push_back(CurrentTableState(kFuzzNotes)->currentRecord);
    }
    UnloadRecord(kFuzzNotes);
    FormsFuzzMust(SetSelectionSize(kFuzzNotes, 3) == 0, "no selection");
    for (int i = 0; i < 3; ++i)
      FormsFuzzMust(SetSelectedRecord(i, kFuzzNotes, numbers[size_t(i)]) == 0, "a record not selected");
  }
  // Kids of ages 7, 8 and 9; the displayed chain is the chain of all.
  void AddKids() {
    Handle kidsTable = SubtableDescriptor(People(), kFuzzKids);
    FormsFuzzMust(kidsTable != nullptr, "no Kids");
    RecordBuffer** kids = kids_;
    for (int i = 0; i < 3; ++i) {
      FormsFuzzMust(NewRecordBuffer(kidsTable, &kids[i]) == 0, "no Kids record");
      TaggedValue age;
      MakeLongintValue(&age, 7 + i);
      FormsFuzzMust(SetFieldValue(kidsTable, kids[i], 2, &age) == 0, "no Age");
      if (i > 0) kids[i - 1]->next = kids[i];
    }
    TaggedValue chain;
    MakeUndefinedValue(&chain);
    chain.tag = kTagSubtable;
    // The value carries the pointer to the first record buffer, not the records: ages 8 and 9 are
    // reached from 7 through next.
    std::memcpy(chain.payload, &kids[0], sizeof kids[0]);
    FormsFuzzMust(SetFieldValue(People(), Record(kPeople), kKids, &chain) == 0, "no Kids chain");
  }

  WindowPtr window_ = nullptr;
  // People's record holds the chain; the world keeps it in sight as well,
  // for the leak check at the process's end.
  RecordBuffer* kids_[3] = {};
};

FormRunFuzzWorld& World() {
  static FormRunFuzzWorld* world = new FormRunFuzzWorld();  // kept to the process's end
  return *world;
}

struct InUse {
  int64_t handleMemory = 0;
  int32_t handles = 0;
};
// The baseline, replaced by each FormRunFuzzBegin or FormRunFuzzMark.
InUse gBefore;
FormWindow gForm{};

InUse Measure() { return {HandleMemoryInUse(), LiveHandleCount()}; }

}  // namespace

void FormRunFuzzBegin(const uint8_t* bytes, size_t size) {
  // The world comes before the measuring, or the handles it keeps would count as left behind by
  // the first input.
  World();
  FormsFuzzNoteInput(bytes, size);
  gBefore = Measure();
}

// Takes the baseline anew in mid-input, so that handles made before this call and kept do not
// count against the input.
void FormRunFuzzMark() { gBefore = Measure(); }

void FormRunFuzzEnd() {
  const InUse after = Measure();
  // Any difference fails, a drop too: 50 handles before and 49 after means that one of the world's
  // own was freed.
  if (after.handleMemory != gBefore.handleMemory || after.handles != gBefore.handles)
    std::fprintf(stderr, "form run fuzz: handle memory %lld -> %lld, handles %d -> %d\n",
                 static_cast<long long>(gBefore.handleMemory), static_cast<long long>(after.handleMemory),
                 gBefore.handles, after.handles);
  FormsFuzzMust(after.handleMemory == gBefore.handleMemory, "handle memory left in use");
  FormsFuzzMust(after.handles == gBefore.handles, "handles left behind");
}

// Hands out the same record at each call, filled afresh, so a pointer from an earlier call sees
// its changes lost.
FormWindow* FormRunFuzzWindow() {
  gForm = FormWindow{};
  gForm.window = World().window();
  gForm.contentRect = gForm.window->port.portRect;
  gForm.table = TableDescriptorOf(kFuzzPeople);
  gForm.tableNumber = kFuzzPeople;
  gForm.record = CurrentTableState(kFuzzPeople)->recordBuffer;
  gForm.currentPage = 1;
  SetCurrentPort(&gForm.window->port);
  return &gForm;
}

// The handle stays with the structure file after this; FormRunFuzzRemoveForm takes it out and
// frees it. A form stored after the baseline must therefore be removed before FormRunFuzzEnd.
void FormRunFuzzStoreForm(int16_t id, const std::string& bytes) {
  FormRunFuzzRemoveForm(id);
  Handle h = AllocHandle(int32_t(bytes.size()));
  FormsFuzzMust(h != nullptr, "no handle");
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  const int16_t previous = RFUseFile(StructureFileRefNum);
  FormsFuzzMust(RFAddResource(h, kFormResourceType, id) == 0, "the form was not added");
  RFUseFile(previous);
}

void FormRunFuzzRemoveForm(int16_t id) {
  const int16_t previous = RFUseFile(StructureFileRefNum);
  if (Handle h = RFGetResource(kFormResourceType, id, true)) {
    // Taken out of the file before it is freed, so that the file never lists a freed handle.
    FormsFuzzMust(RFRemoveResource(h) == 0, "a resource could not be removed");
    FreeHandle(h);
  }
  // The file reuses the space of removed resources once written.
  FormsFuzzMust(RFUpdateFile(StructureFileRefNum) == 0, "the structure file could not be written");
  RFUseFile(previous);
}

void FormRunFuzzSetRowMarkers(int16_t header, int16_t detail, int16_t footer) {
  for (Handle table : {TableDescriptorOf(kFuzzNotes), SubtableDescriptor(TableDescriptorOf(kFuzzPeople), kFuzzKids)}) {
    // Points into the list's block past its head and first entry. A negative marker keeps its
    // bits: -1 is stored as 0xFFFF.
    uint8_t* entry = reinterpret_cast<uint8_t*>(*TableFormList(table)) + kFormListHeadSize + kFormEntrySize;
    StoreLE16(entry + 228, uint16_t(header));
    StoreLE16(entry + 230, uint16_t(detail));
    StoreLE16(entry + 232, uint16_t(footer));
  }
}

Handle FormRunFuzzOpen() { return LoadFormObjects(kFuzzFormId, nullptr, true); }

void FormRunFuzzClose(Handle header) {
  // Null, as from a form that did not load, is accepted, so the result of FormRunFuzzOpen can be
  // passed on unchecked.
  if (!header) return;
  FormPageObjects(header, 0);
  (void)DisposeObjectList(header);  // a free that fails shows as a leak
}

std::string FormRunFuzzCompile(const char* text) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!CompileFormText(text, &bytes, &error)) std::fprintf(stderr, "form run fuzz: %s\n", error.c_str());
  FormsFuzzMust(!bytes.empty(), "a form did not compile");
  // The form may hold zero bytes, so the string is built from the range and its size counts, not a
  // terminator.
  return std::string(bytes.begin(), bytes.end());
}
