// Event level and value refresh tests: a People form in a window over the
// form run-time fixture. The refresh's drawing calls are recorded, each
// object by its field ("F0.1": table 0, the form's own, field 1) or by its
// variable's name; process_ picks the process the shell and the language see.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/refresh/event_levels.h"
#include "forms/refresh/value_refresh.h"
#include "forms/runtime/form_event_runner.h"
#include "foundation/text/dialog_services.h"
#include "platform/tbx/window_records.h"
#include "tests/forms/runtime/form_run_fixture.h"

class RefreshTest : public FormRunTest {
 protected:
  // People's fields (the parser tests' structure) and the Notes table.
  static constexpr int16_t kName = 1, kNotesText = 4, kKids = 6;
  static constexpr int16_t kNotesTable = 2, kTitle = 2;
  using Drawn = std::vector<std::string>;

  // The process the shell and the language see; what the refresh drew and
  // how many rectangles it invalidated.
  static inline int16_t process_ = 1;
  static inline Drawn drawn_;
  static inline int invalidated_ = 0;

  static std::string FieldName(Handle field) {
    const FieldObject* f = ObjectAs<FieldObject>(field);
    return "F" + std::to_string(f->tableNumber) + "." + std::to_string(f->fieldNumber);
  }
  static std::string VariableName(Handle object) {
    const uint8_t* n = ObjectAs<VariableObject>(object)->variableName;
    return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
  }
  static std::vector<int16_t> Sides(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

  void SetUp() override {
    FormRunTest::SetUp();
    FormShellHooks shell{};
    shell.processNumber = [] { return process_; };
    InstallFormShellHooks(&shell);
    ShellDialogServices services{};
    services.GetProcessFields = [](ProcessFields* f) { f->number = process_; };
    InstallShellDialogServices(&services);
    InstallEventLevelReader();
    RefreshDrawing drawing{};
    drawing.drawField = [](Handle field, Handle, RecordBuffer*, FormWindow*) { drawn_.push_back(FieldName(field)); };
    drawing.drawActive = [](Handle object, Handle) { drawn_.push_back(VariableName(object)); };
    drawing.invalidate = [](FormWindow*, const Rect&) { ++invalidated_; };
    InstallRefreshDrawing(&drawing);
    drawn_.clear();
    invalidated_ = 0;
    ASSERT_NO_FATAL_FAILURE(OpenPeopleForm(&window_, &form_));
    form_.contentRect = Rect{0, 0, 300, 400};
    SetFormClipRect(form_.contentRect);
    process_ = 1;
  }
  void TearDown() override {
    if (form_.formHeader) {
      FormPageObjects(form_.formHeader, 0);
      (void)DisposeObjectList(form_.formHeader);  // tear-down, after the checks
    }
    DisposeObjectQueue(&form_);
    InstallRefreshDrawing(nullptr);
    InstallShellDialogServices(nullptr);
    for (int16_t p : {1, 3, 5}) {
      process_ = p;
      EXPECT_EQ(CurrentEventLevel(), 0) << "process " << p;
      ResetFormRunState(p);
    }
    process_ = 1;
    ClearVariableTable(&InterprocessVariables);
    if (window_) DisposeWindowRecord(window_);
    FormRunTest::TearDown();
  }

  // Page 1 of a form shows the objects.
  void Show(const std::vector<Handle>& objects) {
    form_.formHeader = Form(Bit(kEventClick), {{}, objects});
    form_.objects = FormPageObjects(form_.formHeader, 1);
  }
  static Handle RelatedField(int16_t table, int16_t field) {
    Handle h = Field(field, 0, 0);
    ObjectAs<FieldObject>(h)->tableNumber = uint8_t(table);
    return h;
  }
  static Handle Shared(const char* name) {
    Handle h = Variable(name, 0, 0);
    ObjectAs<VariableObject>(h)->interprocess = 1;
    return h;
  }
  void Refresh(FormWindow* form = nullptr) {
    RefreshFormValues(form ? form : &form_, form_.objects, form_.table, form_.record, nullptr, nullptr, kPeople);
  }
  // A level opened for the page, then its refresh: what it drew.
  Drawn Pass(void (*during)() = nullptr) {
    drawn_.clear();
    SetFormClipRect(form_.contentRect);  // each process keeps its own
    BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));
    if (during) during();
    Refresh();
    return drawn_;
  }
  static void SetShared(const char* name, int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    uint8_t p[64];
    SetP(p, name);
    SetInterprocessVariable(p, &v);
  }
  static Handle Variable(const char* name, int16_t method, uint32_t mask) {
    return FormRunTest::Variable(name, method, mask);
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
};

