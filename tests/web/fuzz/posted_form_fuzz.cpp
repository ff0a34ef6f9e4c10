// Fuzz target: a browser's posted form applied to a form shown through the
// browser. The first byte chooses the form: bits 0-1 a form (0), no form
// (1) or a list-entry form (2, posted field texts kept by the form); bit 2
// a compiled database (hexadecimal variable names). The rest is the posted
// body. The form holds an entered variable, buttons with the actions that
// end the form or change its page, check boxes, radio buttons, a pop-up
// and a tab control on text arrays, and a picture with invisible buttons
// and a picture grid under it. After each input the form's state is sound
// (a clicked object is one of the form's, the requested page one of its
// pages), no posted text is left led by the byte that makes it HTML, the
// arrays' selected elements are theirs, and every handle is back where it
// was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_window.h"
#include "tests/forms/fuzz/forms_fuzz_world.h"
#include "foundation/memory/mem_stream.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "web/browser/web_forms.h"

namespace {

constexpr int16_t kPages = 3;

std::vector<uint8_t> PName(const char* text) {
  std::vector<uint8_t> p(1, uint8_t(std::strlen(text)));
  p.insert(p.end(), text, text + p[0]);
  return p;
}

void SetNumber(const char* name, double n, bool longint) {
  TaggedValue v;
  if (longint) MakeLongintValue(&v, int32_t(n));
  else MakeRealValue(&v, n);
  SetProcessVariable(PName(name).data(), &v);
}

void SetText(const char* name, const char* text) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueTextBytes(&v, text, int32_t(std::strlen(text)));
  SetProcessVariable(PName(name).data(), &v);  // takes the text
}

void SetArray(const char* name, int32_t items) {
  TaggedValue array;
  MakeUndefinedValue(&array);
  FormsFuzzMust(NewArrayValue(&array, kTagTextArray, 0), "no array");
  for (int32_t i = 0; i < items; ++i) ValueArrayAppendText(&array, PName("item").data());
  SetProcessVariable(PName(name).data(), &array);
}

void Variables() {
  ClearVariableTable(ProcessVariableTable());
  ClearVariableTable(&InterprocessVariables);
  SetText("vName", "old");
  SetNumber("vCount", 0, true);
  SetNumber("vReal", 0, false);
  SetNumber("vBox", 1, false);
  SetNumber("r1", 1, false);
  SetNumber("r2", 0, false);
  SetNumber("bOk", 0, true);
  SetNumber("bCancel", 0, true);
  SetNumber("bNext", 0, true);
  SetNumber("bPage", 2, true);
  SetNumber("bLeft", 0, true);
  SetNumber("bGrid", 0, true);
  SetArray("aPop", 3);
  SetArray("aTabs", 2);
  TaggedValue v;
  MakeLongintValue(&v, 5);
  SetInterprocessVariable(PName("gShared").data(), &v);
}

class PostedForm {
 public:
  explicit PostedForm(uint8_t mode) {
    form_.formHeader = NewFormHeader(kPages);
    form_.currentPage = 2;
    form_.tableNumber = 1;
    if ((mode & 3) == 2) {
      form_.listMode = 1;
      form_.listEditing = 1;
    }
    Add(Variable(0, "vName", 0, Rect{0, 0, 20, 100}, 0));
    Add(Variable(0, "gShared", 0, Rect{0, 110, 20, 200}, 1));
    Add(Variable(4, "vBox", 0, Rect{30, 0, 50, 20}, 0));
    Add(Variable(3, "r1", 0, Rect{30, 30, 50, 50}, 0));
    Add(Variable(3, "r2", 0, Rect{30, 60, 50, 80}, 0));
    Add(Variable(2, "bOk", 2, Rect{60, 0, 80, 60}, 0));
    Add(Variable(2, "bCancel", 1, Rect{60, 70, 80, 130}, 0));
    Add(Variable(28, "bNext", 10, Rect{60, 140, 80, 200}, 0));
    Add(Variable(2, "bPage", 15, Rect{60, 210, 80, 270}, 0));
    Add(Variable(5, "aPop", 0, Rect{90, 0, 110, 100}, 0));
    Add(Variable(16, "aTabs", 0, Rect{90, 110, 110, 300}, 0));
    Handle picture = NewPictureObject(kObjPicture);
    FormsFuzzMust(picture != nullptr, "no picture object");
    ObjectHead(picture)->rect = Rect{120, 10, 220, 210};
    Add(picture);
    Add(Variable(7, "bLeft", 0, Rect{120, 10, 220, 110}, 0));
    Handle grid = Variable(22, "bGrid", 0, Rect{120, 110, 220, 210}, 0);
    Add(grid);
    // A field of the form's table and one of another table.
    Handle field = NewFieldObject(nullptr);
    FormsFuzzMust(field != nullptr, "no field object");
    ObjectAs<FieldObject>(field)->fieldNumber = 2;
    ObjectAs<FieldObject>(field)->tableNumber = 1;
    ObjectHead(field)->rect = Rect{230, 0, 250, 100};
    Add(field);
  }
  ~PostedForm() {
    CloseWebFormContext(&form_, 1);
    (void)DisposeObjectChain(form_.objects, false);  // tear-down, after the checks
    (void)DisposeObjectChain(form_.formHeader, true);
  }
  FormWindow* form() { return &form_; }
  bool Owns(Handle object) const {
    for (Handle o = form_.objects; o; o = HandleFromBits(ObjectHead(o)->next))
      if (o == object) return true;
    return false;
  }

 private:
  static Handle Variable(uint8_t type, const char* name, uint8_t action, Rect rect, uint8_t interprocess) {
    const std::vector<uint8_t> format = PName(type == 22 ? "2;2" : "");
    Handle object = NewVariableObject(format.data());
    FormsFuzzMust(object != nullptr, "no variable object");
    auto* record = reinterpret_cast<VariableObject*>(*object);
    const std::vector<uint8_t> p = PName(name);
    std::memcpy(record->variableName, p.data(), p.size());
    record->displayType = type;
    record->action = action;
    record->interprocess = interprocess;
    record->head.rect = rect;
    return object;
  }
  void Add(Handle object) {
    if (!last_) form_.objects = object;
    else ObjectHead(last_)->next = BitsFromHandle(object);
    last_ = object;
  }

  FormWindow form_{};
  Handle last_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FormsFuzzBegin(bytes, size);
  const uint8_t mode = size > 0 ? bytes[0] : 0;
  const bool kept = CompiledDatabaseFlag;
  CompiledDatabaseFlag = (mode & 4) != 0;
  Variables();
  {
    MemStream posted;
    MemStreamOpen(&posted, 0, 0);
    if (size > 1) MemStreamWrite(&posted, bytes + 1, int32_t(size - 1));
    if ((mode & 3) == 1) {
      ApplyPostedForm(nullptr, &posted);
    } else {
      PostedForm shown(mode);
      Rect rect;
      OpenWebFormContext(&rect, shown.form(), 1);
      ApplyPostedForm(shown.form(), &posted);
      const WebFormState* st = WebFormStateOf(shown.form());
      FormsFuzzMust(st != nullptr, "the form lost its web state");
      FormsFuzzMust(!st->clickedObject || shown.Owns(st->clickedObject), "a clicked object not of the form");
      FormsFuzzMust(st->clickedVariable[0] <= 31, "a clicked variable name past its size");
      const int16_t page = shown.form()->requestedPage;
      FormsFuzzMust(page >= 0 && page <= kPages, "a requested page outside the form");
      for (int16_t field = -2; field <= 3; ++field) {
        Handle text = WebFormPostedFieldText(shown.form(), field);
        FormsFuzzMust(!text || HandleByteSize(text) <= int32_t(size), "a posted field text longer than the post");
      }
    }
    MemStreamDispose(&posted);
  }
  // Posted text is data: no text variable is left led by the byte that
  // makes a text a page of HTML.
  for (const char* name : {"vName", "vCount", "vReal", "vBox"}) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    GetProcessVariable(PName(name).data(), &v);
    Handle text = v.tag == kTagText ? ValueTextHandle(&v) : nullptr;
    FormsFuzzMust(!text || ValueTextLength(&v) == 0 || uint8_t((*text)[0]) != 1, "a posted text left as HTML");
  }
  // A posted choice selects one of the array's elements (or none).
  for (const char* name : {"aPop", "aTabs"}) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    GetProcessVariable(PName(name).data(), &v);
    FormsFuzzMust(v.tag == kTagTextArray && ValueArrayCurrent(&v) >= 0 && ValueArrayCurrent(&v) <= ValueArrayCount(&v),
                  "a selected element outside its array");
  }
  ClearVariableTable(ProcessVariableTable());
  ClearVariableTable(&InterprocessVariables);
  CompiledDatabaseFlag = kept;
  FormsFuzzEnd();
  return 0;
}
