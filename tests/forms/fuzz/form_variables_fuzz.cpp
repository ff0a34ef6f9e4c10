// Fuzz target: the variables and lists of a form of any bytes at its open
// and at each page shown. The first byte chooses: bit 0, the page is
// prepared with the reset (as at open); bit 1, as a list display (the detail
// band from the next part's first four bytes, big-endian top and bottom);
// bit 2, every list object takes the choice list whatever its options say;
// bit 3, the process works with its second set of variables.
// The input is then cut into parts (FormsFuzzParts): the form's stored
// bytes ('FOQZ' 1000), the band, and a choice list ('List' 1, the id an
// object's options may name). The form is loaded as the run time loads it,
// its variables reset, every page prepared twice (a page shown again
// releases the controls of the first showing), its controls and lists
// released and the form disposed. The control list holds as many controls
// as its count says; every handle, variable and list goes again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/elements/element_pages.h"
#include "forms/lists/choice_list.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/loadvars/form_variables.h"
#include "forms/loadvars/form_variables_internal.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_window.h"
#include "form_run_fuzz_world.h"
#include "forms_fuzz_world.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kListId = 1;

// A form of every kind of object the preparation handles: buttons, check
// boxes, radio buttons, a pop-up menu, a scrollable area with its bar,
// hierarchical lists, a drop-down list and a subform area; page 2 holds
// what page 1 does not.
constexpr const char* kForm = R"(form "Values" size 400 300
page 0
  variable "bOK" 260 300 280 380 var "bOK" type 2 action 1
page 1
  variable "b1" 10 10 30 90 var "b1" type 2
  variable "c1" 40 10 60 90 var "c1" type 4
  variable "r1" 70 10 90 90 var "r1" type 3
  variable "p1" 100 10 120 90 var "p1" type 5
  variable "a1" 130 10 230 190 var "a1" type 6 scroll
  variable "h1" 10 200 110 390 var "h1" type 23 scroll
  variable "h2" 120 200 140 390 var "h2" type 24
  variable "d1" 150 200 170 390 var "d1" type 26
  variable "i1" 180 200 200 390 var "i1" type 12
  field "f1" 240 10 256 190 table 1 field 1 scroll
page 2
  variable "s1" 10 10 30 90 var "s1" type 29
  variable "x1" 40 10 60 90 var "x1" type 21
  variable "t1" 70 10 90 90 var "t1" type 16
  subform "sub" 100 10 200 300 list "Row" table -2
)";

// Objects that share their variables: two hierarchical lists, a drop-down
// list and a pop-up menu, two scrollable areas, on page 0 and page 1.
constexpr const char* kSharedForm = R"(form "Shared" size 300 200
page 0
  variable "h1" 10 10 90 140 var "h" type 23 scroll
  variable "d1" 100 10 120 140 var "d" type 26
page 1
  variable "h2" 10 150 90 290 var "h" type 23 scroll
  variable "d2" 100 150 120 290 var "d" type 21
  variable "a1" 130 10 190 140 var "a" type 6 scroll
  variable "a2" 130 150 190 290 var "a" type 6 scroll interprocess
)";

// A form whose pop-up menu, drop-down list and scrollable area carry text
// lists of their own (the compiler writes none), the pop-up menu following
// the page shown: written by the forms' own element writer.
std::string TextListForm() {
  FormElementPages form;
  form.pages.assign(3, nullptr);
  const uint8_t types[] = {5, 26, 6, 21};
  for (int i = 0; i < 4; ++i) {
    auto* element = new VariableElement(nullptr);
    element->displayType = types[i];
    element->action = i == 0 ? 15 : 0;
    element->rect = Rect{int16_t(10 + 30 * i), 10, int16_t(30 + 30 * i), 150};
    element->variableName[0] = 2;
    element->variableName[1] = 't';
    element->variableName[2] = char('1' + i);
    const std::string texts = std::string("\x03\x00", 2) + "\x03One\x03Two\x05Three";
    element->defaultStyle = AllocHandle(int32_t(texts.size()));
    FormsFuzzMust(element->defaultStyle != nullptr, "no text list");
    std::memcpy(*element->defaultStyle, texts.data(), texts.size());
    AppendElement(&form.pages[size_t(1 + i % 2)], element, nullptr);
  }
  Handle h = nullptr;
  FormsFuzzMust(WriteFormElements(form, &h) == 0, "the text lists' form was not written");
  const std::string bytes(*h, size_t(HandleByteSize(h)));
  FreeHandle(h);
  return bytes;
}

// A list of two items, the first with an item under it, as stored.
std::string ChoiceListBytes() {
  std::string b(44, '\0');
  b[36] = char(255);
  auto item = [&](const std::string& text, bool subList) {
    b += std::string("\x00\x01", 2);
    std::string record(50, '\0');
    record[10] = char(text.size());
    record.replace(11, text.size(), text);
    record[46] = subList ? 1 : 0;
    b += record;
  };
  item("One", true);
  item("Inner", false);
  b += std::string(2, '\0');
  item("Two", false);
  b += std::string(2, '\0');
  return b;
}

void WriteSeeds(const std::string& form) {
  static bool written = false;
  if (written) return;
  written = true;
  const std::string list = ChoiceListBytes();
  const std::string band("\x00\x0a\x00\xc8", 4);
  FormsFuzzWriteSeed("form_variables", "every-kind-reset", std::string(1, '\1') + FormsFuzzJoin({form, "", list}));
  FormsFuzzWriteSeed("form_variables", "every-kind-shown", std::string(1, '\0') + FormsFuzzJoin({form, "", list}));
  FormsFuzzWriteSeed("form_variables", "choice-lists", std::string(1, '\5') + FormsFuzzJoin({form, "", list}));
  FormsFuzzWriteSeed("form_variables", "list-display", std::string(1, '\3') + FormsFuzzJoin({form, band, list}));
  const std::string shared = FormRunFuzzCompile(kSharedForm);
  FormsFuzzWriteSeed("form_variables", "shared-variables", std::string(1, '\5') + FormsFuzzJoin({shared, "", list}));
  FormsFuzzWriteSeed("form_variables", "swapped-variables", std::string(1, '\15') + FormsFuzzJoin({form, "", list}));
  FormsFuzzWriteSeed("form_variables", "text-lists", std::string(1, '\1') + FormsFuzzJoin({TextListForm(), "", list}));
  FormsFuzzWriteSeed("form_variables", "cut", std::string(1, '\1') + FormsFuzzJoin({form.substr(0, form.size() / 2)}));
}

void RemoveList() {
  const int16_t previous = RFUseFile(StructureFileRefNum);
  if (Handle h = RFGetResource(kChoiceListType, kListId, true)) {
    FormsFuzzMust(RFRemoveResource(h) == 0, "a resource could not be removed");
    FreeHandle(h);
  }
  FormsFuzzMust(RFUpdateFile(StructureFileRefNum) == 0, "the structure file could not be written");
  RFUseFile(previous);
  ForgetChoiceListDirectory();
}

void StoreList(const std::string& bytes) {
  RemoveList();
  Handle h = AllocHandle(int32_t(bytes.size()));
  FormsFuzzMust(h != nullptr, "no handle");
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  const int16_t previous = RFUseFile(StructureFileRefNum);
  FormsFuzzMust(RFAddResource(h, kChoiceListType, kListId) == 0, "the list was not added");
  RFUseFile(previous);
}

int16_t PageCount(Handle header) {
  if (HandleByteSize(header) < FormHeaderSize(0) || ObjectHead(header)->kind != kObjFormHeader) return 0;
  int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  while (pages > 0 && HandleByteSize(header) < FormHeaderSize(pages)) --pages;
  return pages;
}

// Every list object of the form takes 'List' 1 as its choice list.
void GiveChoiceLists(Handle header) {
  const int16_t pages = PageCount(header);
  for (int16_t page = 0; page <= pages; ++page) {
    const FormPageEntry entry = ObjectAs<FormHeader>(header)->pages[page];
    const Handle last = HandleFromBits(entry.last);
    for (Handle o = HandleFromBits(entry.first); o && *o; o = o == last ? nullptr : HandleFromBits(ObjectHead(o)->next)) {
      if (!IsActiveObject(o)) continue;
      const uint8_t type = ActiveData(o)->displayType;
      if (!IsListFillType(type) && type != kActiveHierarchicalList && type != kActiveHierarchicalPopup) continue;
      Handle options = HandleFromBits(ActiveData(o)->options);
      if (!options) {
        options = NewObjectOptions();
        FormsFuzzMust(options != nullptr, "no options");
        ActiveData(o)->options = BitsFromHandle(options);
      }
      if (HandleByteSize(options) >= int32_t(sizeof(ObjectOptions)))
        reinterpret_cast<ObjectOptions*>(*options)->choiceList = kListId;
    }
  }
}

void ShowPage(FormWindow* form, bool reset) {
  PrepareShownPage(form, reset);
  FormsFuzzMust(form->objectControls != nullptr, "no control list after a page was prepared");
  FormsFuzzMust(HandleByteSize(form->objectControls) == int32_t(sizeof(Handle)) * form->objectControlCount,
                "the control list holds other than its count");
}

void Run(const uint8_t* bytes, size_t size, bool check) {
  const uint8_t choice = bytes[0];
  const std::vector<std::string> parts = FormsFuzzParts(bytes + 1, size - 1, 3);
  FormRunFuzzStoreForm(kFuzzFormId, parts.size() > 0 ? parts[0] : std::string());
  const std::string band = parts.size() > 1 ? parts[1] : std::string();
  StoreList(parts.size() > 2 ? parts[2] : std::string());
  FormRunFuzzMark();
  Handle header = FormRunFuzzOpen();
  if (header) {
    FormWindow* form = FormRunFuzzWindow();
    form->formHeader = header;
    form->formResourceId = kFuzzFormId;
    if ((choice & 2) && band.size() >= 4) {
      form->listMode = 1;
      form->listHeaderBottom = int16_t(LoadBE16(band.data()));
      form->listDetailBottom = int16_t(LoadBE16(band.data() + 2));
      form->listContentRect = Rect{40, 0, 400, 600};
    }
    if (choice & 4) GiveChoiceLists(header);
    CurrentLanguageState()->variablesSwapped = (choice & 8) ? 1 : 0;
    ResetFormVariables(&header);
    const int16_t pages = PageCount(header);
    for (int16_t page = 1; page <= pages && page <= 8; ++page) {
      form->currentPage = page;
      form->objects = FormPageObjects(header, page);
      ShowPage(form, (choice & 1) != 0);
      ShowPage(form, false);
      ReleaseBandControls(form);
      FormsFuzzMust(form->objectControls == nullptr && form->objectControlCount == 0,
                    "controls left after their release");
    }
    form->objects = nullptr;
    ReleaseObjectLists(header);
    FormRunFuzzClose(header);
  }
  CurrentLanguageState()->variablesSwapped = 0;
  ClearVariableTable(&CurrentLanguageState()->variables);
  ClearVariableTable(&InterprocessVariables);
  if (check) FormRunFuzzEnd();
  RemoveList();
  FormRunFuzzRemoveForm(kFuzzFormId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  static const std::string form = [] {
    FormRunFuzzBegin(nullptr, 0);  // sets the world up
    std::string compiled = FormRunFuzzCompile(kForm);
    // A first run loads what the process keeps (fonts, looks, string lists).
    const std::string warm = std::string(1, '\5') + FormsFuzzJoin({compiled, "", ChoiceListBytes()});
    Run(reinterpret_cast<const uint8_t*>(warm.data()), warm.size(), false);
    return compiled;
  }();
  WriteSeeds(form);
  FormRunFuzzBegin(bytes, size);
  Run(bytes, size, true);
  return 0;
}
