// Fuzz target: the events and drag descriptions of the objects of a form of
// any bytes. The input is the form's stored bytes ('FOQZ' 1000). Each page
// of the loaded form is shown; every object of it, and the form's header,
// is asked for events 0 to 40 (0 and 2 are always taken; a double click
// is reported as 13 or as the click), each field and active object is
// given a type set that drags and takes drops, asked whether it takes a drop
// at its corner and its middle, and described as a drag source; the sets go
// with the form window, every one of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/dragdrop/object_drag.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_events.h"
#include "forms/runtime/form_window.h"
#include "form_run_fuzz_world.h"
#include "forms_fuzz_world.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kClick = 4;
constexpr int16_t kDoubleClick = 13;

constexpr const char* kForm = R"(form "Events" size 300 200 events 0x2010
page 0
  variable "bOK" 160 200 180 280 var "bOK" type 2 action 1 events 0x10
page 1
  field "name" 10 10 26 200 table 1 field 1 events 0x2000
  variable "v" 40 10 56 200 var "v" type 0 events 0xffffffff
  text "label" 70 10 86 200 "Name"
  group "g" 100 10 150 200
    variable "inner" 110 20 126 190 var "inner" type 3 events 0x12
  endgroup
page 2
  variable "list" 10 10 100 200 var "list" type 23
)";

void AskEvents(Handle object) {
  for (int16_t event = 0; event <= 40; ++event) {
    int16_t effective = -1;
    const bool takes = ObjectHasEvent(object, event, &effective);
    if (event == 0 || event == 2) FormsFuzzMust(takes && effective == event, "an object refused event 0 or 2");
    if (event == kDoubleClick)
      FormsFuzzMust(effective == kDoubleClick || effective == kClick, "a double click reported as another event");
    else
      FormsFuzzMust(effective == event, "an event reported as another");
    FormsFuzzMust(ObjectHasEvent(object, event, nullptr) == takes, "the event's answer hangs on its code's place");
  }
}

void AskFormEvents(Handle objects) {
  for (int16_t event = 0; event <= 40; ++event) {
    const bool takes = FormHasEvent(objects, event);
    if (event == 0 || event == 2) FormsFuzzMust(takes, "a form refused event 0 or 2");
  }
}

void Drag(Handle object, FormWindow* form, std::vector<Handle>* given) {
  FormDragTypes* types = GiveObjectDragTypes(object, true, true);
  if (types) given->push_back(object);
  FormsFuzzMust(types == nullptr || ObjectDropHandler(object) == types, "an object's type set is another");
  const Rect r = ObjectRect(object);
  ObjectAcceptsDrop(object, form, Point{r.top, r.left}, 0);
  ObjectAcceptsDrop(object, form, Point{int16_t((int32_t(r.top) + r.bottom) / 2), int16_t((int32_t(r.left) + r.right) / 2)}, 1);
  if (!types) return;
  ObjectDropFrame source(form, object, types);
  DescribeDragSource(&source);
  source.Close();
}

int16_t PageCount(Handle header) {
  if (HandleByteSize(header) < FormHeaderSize(0) || ObjectHead(header)->kind != kObjFormHeader) return 0;
  int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  while (pages > 0 && HandleByteSize(header) < FormHeaderSize(pages)) --pages;
  return pages;
}

void Run(const uint8_t* bytes, size_t size, bool check) {
  FormRunFuzzStoreForm(kFuzzFormId, std::string(reinterpret_cast<const char*>(bytes), size));
  FormRunFuzzMark();
  Handle header = FormRunFuzzOpen();
  if (header) {
    FormWindow* form = FormRunFuzzWindow();
    form->formHeader = header;
    AskFormEvents(header);
    const int16_t pages = PageCount(header);
    std::vector<Handle> given;
    for (int16_t page = 1; page <= pages && page <= 8; ++page) {
      form->objects = FormPageObjects(header, page);
      AskFormEvents(form->objects);
      for (Handle o = form->objects; o && *o; o = HandleFromBits(ObjectHead(o)->next)) {
        AskEvents(o);
        Drag(o, form, &given);
      }
    }
    ForgetFormDragTypes(form);
    // A set left behind would answer for whatever object takes its handle.
    for (Handle o : given) FormsFuzzMust(ObjectDropHandler(o) == nullptr, "a type set outlived its form window");
    form->objects = nullptr;
    FormRunFuzzClose(header);
  }
  if (check) FormRunFuzzEnd();
  FormRunFuzzRemoveForm(kFuzzFormId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  static const bool ready = [] {
    FormRunFuzzBegin(nullptr, 0);  // sets the world up
    InstallFormObjectDragTypes();  // as the shell does at its start
    const std::string form = FormRunFuzzCompile(kForm);
    // A first run loads what the process keeps.
    Run(reinterpret_cast<const uint8_t*>(form.data()), form.size(), false);
    FormsFuzzWriteSeed("object_events", "masks", form);
    FormsFuzzWriteSeed("object_events", "cut", form.substr(0, form.size() / 2));
    return true;
  }();
  (void)ready;
  FormRunFuzzBegin(bytes, size);
  Run(bytes, size, true);
  return 0;
}
