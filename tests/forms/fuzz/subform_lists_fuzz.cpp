// Fuzz target: the subform lists of a form of any bytes. The first byte
// chooses: bit 0, every subform area of the form lists Notes (table 2)
// through the form "Row", or with bit 1 as well People's Kids subtable
// (field 6), whatever the area's bytes say, with rows selected by a click
// and shown inverted; bit 2, the rows are drawn as rows without records;
// bit 3, the form window has no record. The input is then cut into parts
// (FormsFuzzParts): the form's stored bytes ('FOQZ' 1000), the rows' form
// ('FOQZ' 1001) and the row form's header, detail and footer markers, then
// the form's horizontal and vertical scroll (big-endian 16-bit, the scroll
// kept to 0 ... 4095). Each page of the form is shown: the run-time tables
// are built, every area drawn off-screen in the form window, hit-tested at
// its corners, its middle and in its first rows (for no record, the entry's
// record and the row's record), clicked there, entered and left with its
// marker, scrolled by each part and drawn again; the displayed chains of
// the form's subtable fields are walked. Drawing leaves the process's
// drawing offset, clip and list context as they were and no Notes record
// loaded; everything goes again with the form.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "forms/sublists/subrecord_chain.h"
#include "form_run_fuzz_world.h"
#include "forms_fuzz_world.h"
#include "foundation/memory/handle_list_disposal.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"

namespace {

// A form with an area of Notes and an area of Kids on page 1, another of
// Notes on page 2, and the rows' form: a field of the row in its detail
// band, a rectangle in its header and in its footer.
constexpr const char* kForm = R"(form "Areas" size 600 400
page 0
page 1
  subform "notes" 10 10 150 290 list "Row" table -2
  subform "kids" 10 300 150 590 list "Row" table 6
  field "name" 160 10 176 200 table 1 field 1
page 2
  subform "more" 20 20 120 220 list "Row" table -2
)";
constexpr const char* kRowForm = R"(form "Row" size 280 80
page 0
page 1
  rect "top" 2 2 18 270
  field "id" 22 10 38 120 table 2 field 1
  variable "v" 22 130 38 200 var "vRow" type 0
  rect "foot" 62 2 78 270
)";

// An area on page 0 (shown with every page) and one on page 1, and a row
// form with an area of its own (a subform's areas get no rows).
constexpr const char* kEveryPageForm = R"(form "Every page" size 400 300
page 0
  subform "all" 10 10 110 190 list "Row" table 6
page 1
  subform "one" 120 10 290 390 list "Row" table -2
)";
constexpr const char* kNestedRowForm = R"(form "Row" size 380 60
page 0
page 1
  field "id" 22 10 38 120 table 2 field 1
  subform "inner" 20 130 40 300 list "Row" table -2
)";

struct Drawn {
  Point offset;
  Rect clip;
  void* context;
  GrafPtr port;
};
Drawn DrawingState() { return {FormDrawOffset(), FormClipRect(), CurrentFormRunState()->listContext, CurrentPort()}; }
bool Same(const Drawn& a, const Drawn& b) {
  return a.offset.h == b.offset.h && a.offset.v == b.offset.v && std::memcmp(&a.clip, &b.clip, sizeof a.clip) == 0 &&
         a.context == b.context && a.port == b.port;
}
bool NotesLoaded() {
  const TableState* state = CurrentTableState(kFuzzNotes);
  return state && state->loaded;
}

void Draw(Handle area, bool clip, FormWindow* form) {
  const Drawn before = DrawingState();
  DrawSubformArea(area, clip, form);
  FormsFuzzMust(Same(before, DrawingState()), "drawing an area changed the drawing state");
  FormsFuzzMust(!NotesLoaded(), "drawing a table list kept a row's record loaded");
}

void HitTest(FormWindow* form, Point point) {
  RecordBuffer* const asks[] = {SubformNoRecord(), SubformEntryRecord(), nullptr};
  for (RecordBuffer* ask : asks) {
    RecordBuffer* record = ask;
    Handle area = nullptr;
    SubformClick click{form, point, 99};
    Handle hit = SubformHitTest(point, &record, &area, &click);
    FormsFuzzMust(click.row >= -1, "a hit row below -1");
    FormsFuzzMust(hit == nullptr || area != nullptr, "an object hit outside every area");
    if (ask != SubformNoRecord()) FormsFuzzMust(record != SubformNoRecord(), "a record asked for came back as none");
  }
  UnloadRecord(kFuzzNotes);
}

// Every area of the page shown, as a user sees and clicks it.
void WorkAreas(FormWindow* form, bool noRecords) {
  static SubformListContext withoutRecords{0};
  for (int16_t i = 1; i <= form->subformCount; ++i) {
    SubformEntry* entry = SubformEntryAt(form, i);
    FormsFuzzMust(entry != nullptr, "an entry of the count is missing");
    if (noRecords) entry->listContext = &withoutRecords;
    const Handle area = entry->areaObject;
    Draw(area, true, form);
    Draw(area, false, form);
    const Rect r = SubformAreaRect(form, *SubformEntryAt(form, i));
    const int16_t midV = int16_t((int32_t(r.top) + r.bottom) / 2), midH = int16_t((int32_t(r.left) + r.right) / 2);
    const Point points[] = {{r.top, r.left},
                            {int16_t(r.bottom - 1), int16_t(r.right - 1)},
                            {midV, midH},
                            {int16_t(r.top + SubformEntryAt(form, i)->headerHeight + 1), int16_t(r.left + 12)},
                            {int16_t(r.top + SubformEntryAt(form, i)->headerHeight +
                                     SubformEntryAt(form, i)->rowHeight + 1),
                             int16_t(r.left + 12)}};
    for (const Point& p : points) HitTest(form, p);
    // Clicks select rows (the area's click event finds no method) and the
    // area is entered from the keyboard, its marker shown and removed.
    form->doubleClick = 0;
    for (const Point& p : points) {
      SubformClick click{form, p, 99};
      SelectSubformRow(&click);
      form->doubleClick = 1;
    }
    form->doubleClick = 0;
    UnloadRecord(kFuzzNotes);
    EnterSubformArea(area, form);
    DrawSubformMarker(form);
    HideSubformMarker(form);
    FormsFuzzMust(form->subformMarkerShown == 0, "the marker stayed after it was hidden");
    EnterSubformArea(nullptr, form);
    FormsFuzzMust(form->entrySubform == nullptr, "an area stayed current after leaving it");
    UnloadRecord(kFuzzNotes);
    if (ControlHandle bar = reinterpret_cast<ControlHandle>(SubformEntryAt(form, i)->scrollBar)) {
      for (int16_t part : {kSubformPartDownArrow, kSubformPartPageDown, kSubformPartUpArrow, kSubformPartPageUp,
                           kSubformPartThumb}) {
        SubformScrollAction(bar, part, form);
        FormsFuzzMust(!NotesLoaded(), "scrolling a table list kept a row's record loaded");
      }
    }
    Draw(area, true, form);
  }
}

void WalkChains(FormWindow* form) {
  for (int16_t field = -1; field <= 8; ++field) {
    const int32_t count = CountSubrecords(form, field);
    FormsFuzzMust(count >= 0, "a chain of fewer than no subrecords");
    for (int32_t n = 0; n <= count; ++n) {
      RecordBuffer* r = NthSubrecord(form, field, n);
      FormsFuzzMust((r == nullptr) == (n == count), "a chain's length and its walk differ");
      if (r) FormsFuzzMust(SubrecordIndex(form, field, r) == n, "a subrecord found at another place");
      if (r) FormsFuzzMust(SubrecordInList(form, field, r), "a subrecord of the chain not in its list");
    }
    FormsFuzzMust(LastSubrecord(form, field) == (count > 0 ? NthSubrecord(form, field, count - 1) : nullptr),
                  "the last subrecord is another");
  }
}

void ReleaseTables(FormWindow* form) {
  for (int16_t i = 1; i <= form->subformCount; ++i) {
    SubformEntry e;
    if (!GetSubformEntry(form, i, &e)) continue;
    if (e.scrollBar) DisposeControlRecord(reinterpret_cast<ControlHandle>(e.scrollBar));
    if (e.detailCode) MemDisposeHandleList(&e.detailCode, &e.detailCodeCount);
    if (e.tableCode) MemDisposeHandleList(&e.tableCode, &e.tableCodeCount);
    if (e.detailObjects) (void)DisposeObjectList(e.detailObjects);
  }
  if (form->subforms) FreeHandle(form->subforms);
  form->subforms = nullptr;
  form->subformCount = 0;
  if (form->areas) FreeHandle(form->areas);
  form->areas = nullptr;
  form->areaCount = 0;
}

// The areas made to list Notes or Kids through the row form.
void Redirect(Handle objects, bool kids) {
  bool second = false;
  for (Handle o = objects; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
    if (ObjectHead(o)->kind != kObjSubform || HandleByteSize(o) < int32_t(sizeof(SubformObject))) continue;
    SubformObject* s = ObjectAs<SubformObject>(o);
    s->subformTable = kids && second ? kFuzzKids : int16_t(-kFuzzNotes);
    s->subformWord = int16_t(s->subformWord | kSubformRowsSelectable | kSubformInvertSelection);
    std::memcpy(s->listFormName, "\x03" "Row", 4);
    second = !second;
  }
}

int16_t PageCount(Handle header) {
  if (HandleByteSize(header) < FormHeaderSize(0) || ObjectHead(header)->kind != kObjFormHeader) return 0;
  int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  while (pages > 0 && HandleByteSize(header) < FormHeaderSize(pages)) --pages;
  return pages;
}

void Run(const uint8_t* bytes, size_t size, bool check) {
  const uint8_t choice = bytes[0];
  const std::vector<std::string> parts = FormsFuzzParts(bytes + 1, size - 1, 3);
  FormRunFuzzStoreForm(kFuzzFormId, parts.size() > 0 ? parts[0] : std::string());
  FormRunFuzzStoreForm(kFuzzRowFormId, parts.size() > 1 ? parts[1] : std::string());
  const std::string markers = parts.size() > 2 ? parts[2] : std::string();
  if (markers.size() >= 6)
    FormRunFuzzSetRowMarkers(int16_t(LoadBE16(markers.data())), int16_t(LoadBE16(markers.data() + 2)),
                             int16_t(LoadBE16(markers.data() + 4)));
  else
    FormRunFuzzSetRowMarkers(20, 60, 80);
  FormRunFuzzMark();
  Handle header = FormRunFuzzOpen();
  if (header) {
    FormWindow* form = FormRunFuzzWindow();
    form->formHeader = header;
    form->formResourceId = kFuzzFormId;
    if (choice & 8) form->record = nullptr;  // a form shown without a record
    if (markers.size() >= 10) {
      // A form scrolls by what its scroll bars allow: never below 0, and
      // within what a form's objects can reach.
      form->scrollH = int16_t(LoadBE16(markers.data() + 6) & 0x0FFF);
      form->scrollV = int16_t(LoadBE16(markers.data() + 8) & 0x0FFF);
    }
    const int16_t pages = PageCount(header);
    for (int16_t page = 1; page <= pages && page <= 4; ++page) {
      form->currentPage = page;
      form->objects = FormPageObjects(header, page);
      if (choice & 1) Redirect(form->objects, (choice & 2) != 0);
      FormEventContext context;
      EventRecord event{};
      InitFormEventContext(&context, form, &event);
      BuildRuntimeTables(&context);
      WorkAreas(form, (choice & 4) != 0);
      WalkChains(form);
      ReleaseTables(form);
    }
    form->objects = nullptr;
    if (form->currentSubrecords) FreeHandle(form->currentSubrecords);
    form->currentSubrecords = nullptr;
    FormRunFuzzClose(header);
  }
  UnloadRecord(kFuzzNotes);
  // A row's interprocess variables are made by its drawing too.
  ClearVariableTable(&CurrentLanguageState()->variables);
  ClearVariableTable(&InterprocessVariables);
  if (check) FormRunFuzzEnd();
  FormRunFuzzRemoveForm(kFuzzFormId);
  FormRunFuzzRemoveForm(kFuzzRowFormId);
}

std::string Seed(uint8_t choice, const std::string& form, const std::string& row, const std::string& markers) {
  return std::string(1, char(choice)) + FormsFuzzJoin({form, row, markers});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  static const bool ready = [] {
    FormRunFuzzBegin(nullptr, 0);  // sets the world up
    const std::string form = FormRunFuzzCompile(kForm), row = FormRunFuzzCompile(kRowForm);
    const std::string plain("\x00\x14\x00\x3c\x00\x50", 6);
    // A first run loads what the process keeps (fonts, looks, string lists).
    const std::string warm = Seed(0, form, row, plain);
    Run(reinterpret_cast<const uint8_t*>(warm.data()), warm.size(), false);
    FormsFuzzWriteSeed("subform_lists", "notes-and-kids", warm);
    FormsFuzzWriteSeed("subform_lists", "redirected-kids", Seed(3, form, row, plain));
    FormsFuzzWriteSeed("subform_lists", "no-records", Seed(4, form, row, plain));
    FormsFuzzWriteSeed("subform_lists", "form-without-record", Seed(11, form, row, plain));
    FormsFuzzWriteSeed("subform_lists", "scrolled", Seed(3, form, row, plain + std::string("\x00\x08\x00\x1e", 4)));
    FormsFuzzWriteSeed("subform_lists", "selectable-rows", Seed(1, form, row, plain));
    FormsFuzzWriteSeed("subform_lists", "selectable-kids-without-records", Seed(7, form, row, plain));
    FormsFuzzWriteSeed("subform_lists", "markers-upside-down", Seed(1, form, row, std::string("\x00\x50\x00\x14\xff\xf0", 6)));
    FormsFuzzWriteSeed("subform_lists", "every-page-nested",
                       Seed(0, FormRunFuzzCompile(kEveryPageForm), FormRunFuzzCompile(kNestedRowForm), plain));
    FormsFuzzWriteSeed("subform_lists", "row-form-cut", Seed(0, form, row.substr(0, row.size() / 2), plain));
    return true;
  }();
  (void)ready;
  FormRunFuzzBegin(bytes, size);
  Run(bytes, size, true);
  return 0;
}
