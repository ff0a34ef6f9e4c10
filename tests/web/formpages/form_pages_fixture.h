// Form page tests' fixture: the form run-time fixture's People form shown
// by the current process as a session process would (session 77, page 3,
// relative URLs off), its web fields reset after each test, and the handles
// in use checked to come back to where they were.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forms/model/object_options.h"
#include "foundation/text/message_strings.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/forms/runtime/form_run_fixture.h"
#include "web/formpages/object_layout.h"
#include "web/formpages/form_pages.h"
#include "web/formpages/text_metrics.h"
#include "web/server/session_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_settings.h"

inline bool formPagesStop = false;

// The running context and the engine's current process parts, put back as
// they were (the test's records live outside any process).
class FormPagesKeptContext {
 public:
  FormPagesKeptContext()
      : context_(CurrentProcessContext),
        tables_(CurrentTableStates),
        relations_(CurrentRelationSettings),
        related_(CurrentRelatedRecordList),
        query_(CurrentQuerySettings) {}
  ~FormPagesKeptContext() {
    CurrentProcessContext = context_;
    MakeEngineProcessCurrent(tables_, relations_, related_, query_);
  }
  FormPagesKeptContext(const FormPagesKeptContext&) = delete;
  FormPagesKeptContext& operator=(const FormPagesKeptContext&) = delete;

 private:
  ProcessContext* context_;
  TableState** tables_;
  RelationSettings* relations_;
  RelatedRecordList* related_;
  QuerySettings* query_;
};
// What the stand-in process runs at its next turn.
inline std::function<void()> formPagesJob;

// The stand-in session process: it runs the jobs it is given; the test
// itself runs with its number current, so the page writers find its web
// fields.
inline void FormPagesIdle() {
  CurrentProcessContext->creatorWaits = 0;
  while (!formPagesStop) {
    if (formPagesJob) {
      formPagesJob();
      formPagesJob = nullptr;
    }
    Yield();
  }
  EndProcess(int16_t(-currentProcess));
}

class FormPagesTest : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    formPagesStop = false;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    {
      FormPagesKeptContext kept;
      process_ = NewProcess(FormPagesIdle, 1, 0, reinterpret_cast<ConstStringPtr>("\x04" "page"), 0, -11);
    }
    ASSERT_GE(process_, 1);
    keptProcess_ = currentProcess;
    currentProcess = process_;
    fields_ = CurrentWebFields();
    ASSERT_NE(fields_, nullptr);
    fields_->UseCookies = 0;
    fields_->OwnSessionNumber = 77;
    fields_->request.SessionNumber = 77;
    fields_->request.PageNumber = 3;
    fields_->request.SessionIndex = 0;
    fields_->request.Sessionless = 0;
    fields_->FormPageMode = 0;
    form_ = FormWindow{};
    form_.table = People();
    form_.tableNumber = kPeople;
    form_.record = Record(kPeople);
    form_.formNumber = 1;
    CurrentFormRunState()->currentFormWindow = &form_;
    // The message lists stay loaded once read.
    for (int16_t list : {int16_t(122), int16_t(146), int16_t(26)}) {
      Str255 warm;
      GetIndexedString(warm, list, 1);
    }
    // Variables the tests read, made before the handles are counted.
    for (const char* name : {"vCount", "vLoose", "vDefined"}) SetNumber(name, 0);
    // The fonts' first measure loads what later ones keep.
    LineHeightOffscreen(0, 0);
    LineHeightOffscreen(kFormPageDefaultFont, 12);
    keptJsControl_ = WebJSControl;
    // The first page written loads what later pages keep.
    {
      MemStream warm;
      MemStreamOpen(&warm, 0, 0);
      Handle text = NewTextObject(kObjText);
      Place(text, 20, 0, 30, 10);
      WriteFormPage32(1, text, &warm);
      ASSERT_EQ(0, DisposeObjectChain(text, false));
      MemStreamDispose(&warm);
    }
    WebJSControl = 0;
    handles_ = LiveHandleCount();
    MemStreamOpen(&fields_->ReplyStream, 0, 0);
  }
  void TearDown() override {
    for (Handle h : owned_) (void)DisposeObjectChain(h, false);
    owned_.clear();
    ResetWebFieldsAfterRequest(fields_);
    EXPECT_EQ(LiveHandleCount(), handles_);
    WebJSControl = keptJsControl_;
    CurrentFormRunState()->currentFormWindow = nullptr;
    ReleaseAllWebFields();
    currentProcess = keptProcess_;
    formPagesStop = true;
    for (int i = 0; i < 3; ++i) SchedulerPass(0);
    DisposeProcessTable();
    ResetSchedulerState();
    FormRunTest::TearDown();
  }

  // Objects the test owns (freed at its end); kind, rectangle.
  Handle Own(Handle h) {
    owned_.push_back(h);
    return h;
  }
  void Free(Handle h) {
    owned_.erase(std::remove(owned_.begin(), owned_.end(), h), owned_.end());
    ASSERT_EQ(0, DisposeObjectChain(h, false));
  }
  static void Place(Handle h, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    ObjectHead(h)->rect = Rect{top, left, bottom, right};
  }
  Handle Shape(uint8_t kind, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    Handle h = Own(NewShapeObject(kind));
    Place(h, top, left, bottom, right);
    return h;
  }
  Handle StaticText(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    Handle h = Own(NewTextObject(kObjText));
    Place(h, top, left, bottom, right);
    return h;
  }
  // A static text holding `text` (its characters owned by the object).
  Handle StaticTextOf(const std::string& text, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    Handle h = StaticText(top, left, bottom, right);
    Handle chars = AllocHandle(int32_t(text.size()));
    std::memcpy(*chars, text.data(), text.size());
    ObjectAs<TextObject>(h)->text = BitsFromHandle(chars);
    ObjectAs<TextObject>(h)->textLength = int16_t(text.size());
    return h;
  }
  Handle Active(const char* name, uint8_t subtype, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    Handle h = Own(NewVariableObject(nullptr));
    SetP(ObjectAs<VariableObject>(h)->variableName, name);
    ObjectAs<VariableObject>(h)->displayType = subtype;
    Place(h, top, left, bottom, right);
    return h;
  }
  Handle FieldAt(int16_t field, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    Handle h = Own(NewFieldObject(nullptr));
    ObjectAs<FieldObject>(h)->fieldNumber = field;
    Place(h, top, left, bottom, right);
    return h;
  }
  // Chains the objects in this order (the test keeps owning each).
  static Handle Chain(const std::vector<Handle>& objects) {
    for (size_t i = 0; i < objects.size(); ++i)
      ObjectHead(objects[i])->next = i + 1 < objects.size() ? BitsFromHandle(objects[i + 1]) : 0;
    return objects.empty() ? nullptr : objects.front();
  }
  // Unchains them again before they are freed one by one.
  static void Unchain(const std::vector<Handle>& objects) {
    for (Handle h : objects) ObjectHead(h)->next = 0;
  }
  // Entry-check bounds (real) into an object's options.
  static void Bounds(Handle options, const double* minimum, const double* maximum) {
    auto* o = reinterpret_cast<ObjectOptions*>(*options);
    if (minimum) SetRangeReal(&o->rangeMin, kRangeReal, *minimum);
    if (maximum) SetRangeReal(&o->rangeMax, kRangeReal, *maximum);
  }
  static std::string Text(MemStream* s) {
    return s->length ? std::string(*s->handle, size_t(s->length)) : std::string();
  }
  static std::string HandleString(Handle h) {
    std::string s = h ? std::string(*h, size_t(HandleByteSize(h))) : "(null)";
    if (h) FreeHandle(h);
    return s;
  }

  WebConnectionFields* fields_ = nullptr;
  FormWindow form_{};
  std::vector<Handle> owned_;
  int32_t keptJsControl_ = 0;
  int64_t handles_ = 0;
  int16_t process_ = 0;
  int16_t keptProcess_ = 0;

  // Takes what was made or freed since `since` (a count of handles in use)
  // as the test's own: resources it adds, a data file it opens or closes.
  void Accept(int32_t since) { handles_ += LiveHandleCount() - since; }

  // Runs `job` inside the stand-in process (code that yields or sends a
  // reply through its connection).
  void InSession(std::function<void()> job) {
    FormPagesKeptContext kept;
    formPagesJob = std::move(job);
    currentProcess = keptProcess_;
    for (int i = 0; i < 50 && formPagesJob; ++i) SchedulerPass(0);
    currentProcess = process_;
    EXPECT_FALSE(formPagesJob) << "the job did not end";
  }};
