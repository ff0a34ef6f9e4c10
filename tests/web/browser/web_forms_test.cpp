// A posted form applied to a form shown through the browser: variables by
// name, buttons reset before the post, radio buttons, check boxes, accept
// and cancel, image clicks, and values that stay data.
#include "web/browser/web_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/model/form_object.h"
#include "forms/runtime/form_window.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "web/formpages/object_layout.h"

namespace {

void BrowserFormsName(Str255 out, const char* text) {
  out[0] = uint8_t(std::strlen(text));
  std::memcpy(out + 1, text, out[0]);
}

void BrowserFormsSetNumber(const char* name, double n, bool longint = false) {
  Str255 p;
  BrowserFormsName(p, name);
  TaggedValue v;
  if (longint) MakeLongintValue(&v, int32_t(n));
  else MakeRealValue(&v, n);
  SetProcessVariable(p, &v);
}

void BrowserFormsSetText(const char* name, const char* text) {
  Str255 p;
  BrowserFormsName(p, name);
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueTextBytes(&v, text, int32_t(std::strlen(text)));
  SetProcessVariable(p, &v);  // takes the text
}

TaggedValue BrowserFormsGet(const char* name) {
  Str255 p;
  BrowserFormsName(p, name);
  TaggedValue v;
  MakeUndefinedValue(&v);
  GetProcessVariable(p, &v);
  return v;
}

double BrowserFormsNumber(const char* name) {
  const TaggedValue v = BrowserFormsGet(name);
  return ValueAsNumber(&v);
}

std::string BrowserFormsText(const char* name) {
  TaggedValue v = BrowserFormsGet(name);
  if (v.tag != kTagText || !ValueTextHandle(&v)) return "<none>";
  return std::string(*ValueTextHandle(&v), ValueTextLength(&v));
}

class WebFormsPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Variables other tests left behind are not this test's.
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    handlesBefore_ = LiveHandleCount();
    form_ = FormWindow{};
  }
  void TearDown() override {
    CloseWebFormContext(&form_, 1);
    if (form_.objects) (void)DisposeObjectChain(form_.objects, false);
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    EXPECT_EQ(LiveHandleCount(), handlesBefore_);
  }
  // Appends an active object of that type on the variable.
  Handle AddObject(uint8_t type, const char* variable, uint8_t action, Rect rect) {
    Handle object = NewVariableObject(nullptr);
    auto* record = reinterpret_cast<VariableObject*>(*object);
    record->variableName[0] = uint8_t(std::strlen(variable));
    std::memcpy(record->variableName + 1, variable, record->variableName[0]);
    record->displayType = type;
    record->action = action;
    record->head.rect = rect;
    Append(object);
    return object;
  }
  void Append(Handle object) {
    if (!form_.objects) {
      form_.objects = object;
      return;
    }
    Handle last = form_.objects;
    while (ObjectHead(last)->next) last = HandleFromBits(ObjectHead(last)->next);
    ObjectHead(last)->next = BitsFromHandle(object);
  }
  void Post(const std::string& body) {
    MemStream posted;
    MemStreamOpen(&posted, 0, 0);
    MemStreamWrite(&posted, body.data(), int32_t(body.size()));
    ApplyPostedForm(&form_, &posted);
    MemStreamDispose(&posted);
  }
  void Open() {
    Rect rect;
    OpenWebFormContext(&rect, &form_, 1);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 300);
    ASSERT_NE(WebFormStateOf(&form_), nullptr);
  }
  FormWindow form_{};
  int32_t handlesBefore_ = 0;
};

TEST_F(WebFormsPostTest, PostedValuesReachTheirVariablesAsData) {
  BrowserFormsSetText("vName", "old");
  BrowserFormsSetNumber("vCount", 0, true);
  BrowserFormsSetNumber("v_x", 0);
  BrowserFormsSetText("vEntered", "");
  AddObject(0, "vEntered", 0, Rect{0, 0, 20, 100});
  Open();
  Post("vName=Ann%20Lee&vCount=%0142&v.x=3&QZVar.vEntered=%01%3Cb%3E&vNone=1\r\n");
  EXPECT_EQ(BrowserFormsText("vName"), "Ann Lee");
  const TaggedValue count = BrowserFormsGet("vCount");
  EXPECT_EQ(count.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&count), 42);
  EXPECT_EQ(BrowserFormsNumber("v_x"), 3);
  // The leading byte 1 that would make the text HTML is dropped, and so is
  // every one after it (a text still led by one would be written as a page).
  EXPECT_EQ(BrowserFormsText("vEntered"), "<b>");
  Post("QZVar.vEntered=%01%01%01%3Cscript%3E&vName=%01%01x");
  EXPECT_EQ(BrowserFormsText("vEntered"), "<script>");
  EXPECT_EQ(BrowserFormsText("vName"), "x");
  // A name that is no variable creates none.
  EXPECT_EQ(BrowserFormsGet("vNone").tag, kTagUndefined);
  // Without a form the variables named by their input names still take
  // their values.
  BrowserFormsSetText("vLoose", "");
  MemStream posted;
  MemStreamOpen(&posted, 0, 0);
  MemStreamWriteCString(&posted, "QZVar.vLoose=free&QZVar.vMissing=x");
  ApplyPostedForm(nullptr, &posted);
  MemStreamDispose(&posted);
  EXPECT_EQ(BrowserFormsText("vLoose"), "free");
  EXPECT_EQ(BrowserFormsGet("vMissing").tag, kTagUndefined);
  EXPECT_FALSE(WebFormStateOf(&form_)->done);
}

TEST_F(WebFormsPostTest, ButtonsAreResetAndTheCheckedOnesSet) {
  BrowserFormsSetNumber("vBox", 1);
  BrowserFormsSetNumber("vKept", 1, true);
  BrowserFormsSetNumber("r1", 1);
  BrowserFormsSetNumber("r2", 0);
  AddObject(4, "vBox", 0, Rect{0, 0, 20, 20});
  AddObject(4, "vKept", 0, Rect{30, 0, 50, 20});
  AddObject(3, "r1", 0, Rect{60, 0, 80, 20});
  AddObject(3, "r2", 0, Rect{90, 0, 110, 20});
  Open();
  // The unchecked box is not posted; the other box and a radio button are.
  Post("QZVar.vKept=on&qzradio.r=r2");
  EXPECT_EQ(BrowserFormsNumber("vBox"), 0);
  const TaggedValue kept = BrowserFormsGet("vKept");
  EXPECT_EQ(kept.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&kept), 1);
  EXPECT_EQ(BrowserFormsNumber("r1"), 0);
  EXPECT_EQ(BrowserFormsNumber("r2"), 1);
}

TEST_F(WebFormsPostTest, AcceptAndCancelEndTheForm) {
  struct Case {
    const char* body;
    bool done;
    bool cancelled;
    int16_t action;
  } cases[] = {
      {"vA=1", false, false, 0},
      {"cancel=Cancel", true, true, 1},
      {"b=accept", true, false, 2},
      {"x=cancel&y=accept", true, false, 2},
      {"QZVar.zzzdone=1", true, false, 2},
  };
  Open();
  for (const Case& c : cases) {
    *WebFormStateOf(&form_) = WebFormState{};
    Post(c.body);
    const WebFormState* st = WebFormStateOf(&form_);
    EXPECT_EQ(st->done, c.done) << c.body;
    EXPECT_EQ(st->cancelled, c.cancelled) << c.body;
    EXPECT_EQ(st->action, c.action) << c.body;
  }
}

TEST_F(WebFormsPostTest, PageButtonsAskForTheirPageWithinTheForm) {
  Handle header = NewFormHeader(3);
  form_.formHeader = header;
  form_.currentPage = 2;
  struct Case {
    uint8_t action;
    int16_t page;
  } cases[] = {{8, 1}, {9, 1}, {10, 3}, {11, 3}};
  for (const Case& c : cases) {
    BrowserFormsSetNumber("bPage", 0, true);
    Handle button = AddObject(2, "bPage", c.action, Rect{0, 0, 20, 60});
    Open();
    form_.requestedPage = 0;
    Post("QZVar.bPage=Go");
    EXPECT_EQ(form_.requestedPage, c.page) << int(c.action);
    EXPECT_FALSE(WebFormStateOf(&form_)->done);
    form_.objects = nullptr;
    ASSERT_EQ(0, DisposeObjectChain(button, false));
  }
  // Past the last page nothing is asked.
  form_.currentPage = 3;
  BrowserFormsSetNumber("bPage", 0, true);
  Handle next = AddObject(2, "bPage", 10, Rect{0, 0, 20, 60});
  form_.requestedPage = 0;
  Post("QZVar.bPage=Go");
  EXPECT_EQ(form_.requestedPage, 0);
  form_.objects = nullptr;
  ASSERT_EQ(0, DisposeObjectChain(next, false));
  form_.formHeader = nullptr;
  ASSERT_EQ(0, DisposeObjectChain(header, true));
}

TEST_F(WebFormsPostTest, APostedChoiceStaysWithinTheElementsAnArraySelects) {
  // An array longer than the 16 bits its selected element is kept in.
  TaggedValue big;
  MakeUndefinedValue(&big);
  ASSERT_EQ(ResizeArrayValue(&big, kTagLongintArray, 40000, 0), 0);
  Str255 name;
  BrowserFormsName(name, "aBig");
  SetProcessVariable(name, &big);
  AddObject(5, "aBig", 0, Rect{0, 0, 20, 100});
  Open();
  for (const char* posted : {"40000", "-5", "99999999999"}) {
    Post(std::string("QZVar.aBig=") + posted);
    const TaggedValue held = BrowserFormsGet("aBig");
    EXPECT_GE(ValueArrayCurrent(&held), 0) << posted;
  }
  Post("QZVar.aBig=40000");
  const TaggedValue last = BrowserFormsGet("aBig");
  EXPECT_EQ(ValueArrayCurrent(&last), 32767);
}

TEST_F(WebFormsPostTest, FieldNumbersOutsideSixteenBitsNameNoField) {
  form_.listMode = 1;
  form_.listEditing = 1;
  form_.tableNumber = 1;
  Open();
  // 65537 would wrap to 1 and the text would land in field 1 (or table 1).
  Post("QZField-1-65537=wrapped&QZField-65537-2=other&QZField-1-3=kept&QZField-0-4=own");
  EXPECT_EQ(WebFormPostedFieldText(&form_, 1), nullptr);
  EXPECT_EQ(WebFormPostedFieldText(&form_, 2), nullptr);
  Handle kept = WebFormPostedFieldText(&form_, 3);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(*kept, size_t(HandleByteSize(kept))), "kept");
  EXPECT_NE(WebFormPostedFieldText(&form_, 4), nullptr);
}

TEST_F(WebFormsPostTest, AnImageClickActsThroughTheButtonUnderThePoint) {
  BrowserFormsSetNumber("bLeft", 0, true);
  BrowserFormsSetNumber("bRight", 0, true);
  Handle picture = NewPictureObject(kObjPicture);
  ObjectHead(picture)->rect = Rect{10, 10, 110, 210};
  Append(picture);
  AddObject(7, "bLeft", 0, Rect{10, 10, 110, 110});
  AddObject(7, "bRight", 1, Rect{10, 110, 110, 210});
  Open();
  const std::string id = std::to_string(WebObjectId(picture, form_.objects));
  // 150 across the picture lies on the right button, whose action cancels.
  Post(id + ".x=150&" + id + ".y=20");
  EXPECT_EQ(BrowserFormsNumber("bLeft"), 0);
  EXPECT_EQ(BrowserFormsNumber("bRight"), 1);
  const WebFormState* st = WebFormStateOf(&form_);
  EXPECT_TRUE(st->done);
  EXPECT_TRUE(st->cancelled);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(st->clickedVariable + 1), st->clickedVariable[0]), "bRight");
  // A click point outside every button changes nothing, nor does one past
  // 32 bits (2^32 + 150 would wrap onto the right button).
  for (const char* x : {"500", "4294967446"}) {
    *WebFormStateOf(&form_) = WebFormState{};
    BrowserFormsSetNumber("bRight", 0, true);
    Post(id + ".x=" + x + "&" + id + ".y=20");
    EXPECT_FALSE(WebFormStateOf(&form_)->done) << x;
    EXPECT_EQ(BrowserFormsNumber("bRight"), 0) << x;
  }
}

}  // namespace

// The handshake between a session process that waits in its form and the
// web processes that hand it requests, on the scheduler.
#include "foundation/memory/mem_wrappers.h"
#include "language/variables/ok_variable.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "tests/web/server/web_server_fixture.h"
#include "web/sessions/web_sessions.h"

namespace {

int16_t browserSession = 0;
int32_t browserTimeout = 0;
int16_t browserWaitsEnded = 0;
int16_t browserEndedOk = -1;
int16_t browserKindSeen = 0;
int16_t browserAskResult = -1;
std::string browserWritten;

void BrowserSessionEntry() {
  WebConnectionFields* f = WebFieldsOf(currentProcess);
  CurrentProcessContext->webFlag = 1;
  f->OwnSessionNumber = 77;
  f->SessionTimeout = browserTimeout;
  SetOKValue(1);
  WaitForWebForm();
  browserKindSeen = f->SessionEvent.Kind;
  browserEndedOk = CurrentLanguageState()->okValue;
  ++browserWaitsEnded;
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

void BrowserAskEntry() {
  WebConnectionFields* f = WebFieldsOf(currentProcess);
  CurrentProcessContext->webFlag = 1;
  f->request.SessionIndex = browserSession;
  MemStream page;
  MemStreamOpen(&page, 0, 0);
  MemStreamWriteCString(&page, "before;");
  browserAskResult = AskSessionForPage(&page, kSessionKindListPage);
  browserWritten.assign(*page.handle, size_t(MemStreamLength(&page)));
  MemStreamDispose(&page);
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

int16_t browserShowResult = -1;

void BrowserShowPageEntry() {
  WebConnectionFields* f = WebFieldsOf(currentProcess);
  CurrentProcessContext->webFlag = 1;
  f->SessionTimeout = 100000;
  Handle page = MemNewHandle(9);
  std::memcpy(*page, "page.html", 9);
  browserShowResult = ShowWebPage(page);
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

class WebFormsWaitTest : public WebServerTest {
 protected:
  void SetUp() override {
    WebServerTest::SetUp();
    InstallWebSessions();
    browserWaitsEnded = 0;
    browserEndedOk = -1;
    browserKindSeen = 0;
    browserAskResult = -1;
    browserWritten.clear();
  }
  void TearDown() override {
    RemoveWebSessions();
    WebServerTest::TearDown();
  }
  void StartSession(int32_t timeout) {
    browserTimeout = timeout;
    browserSession = NewProcess(BrowserSessionEntry, -1, 256 * 1024, nullptr, 0, kProcessTypeUnset);
    ASSERT_GT(browserSession, 0);
    ASSERT_TRUE(PassUntil([] {
      const WebConnectionFields* s = WebFieldsOf(browserSession);
      return s && s->ShowsForm && s->SessionHandshake.Waiting;
    }));
  }
};

TEST_F(WebFormsWaitTest, APageAskedOfTheSessionIsWrittenThereAndTheFormWaitsAgain) {
  StartSession(100000);
  EXPECT_EQ(FindSessionProcess(77), browserSession);
  ASSERT_GT(NewProcess(BrowserAskEntry, -1, 256 * 1024, nullptr, 0, kProcessTypeUnset), 0);
  // The session writes the list page (none without a form) and waits again.
  ASSERT_TRUE(PassUntil([] { return browserAskResult != -1; }));
  EXPECT_EQ(browserAskResult, 0);
  EXPECT_EQ(browserWritten.rfind("before;", 0), 0u);
  EXPECT_EQ(browserWaitsEnded, 0);
  EXPECT_TRUE(PassUntil([] { return WebFieldsOf(browserSession)->ShowsForm != 0; }));
  EXPECT_EQ(WebFieldsOf(browserSession)->SessionHandshake.Busy, 0);

  // A request the form itself must handle (a record shown by number) goes
  // back to the form's loop.
  WebConnectionFields* s = WebFieldsOf(browserSession);
  s->SessionHandshake.Busy = 1;
  s->SessionEvent.Kind = kSessionKindRecord;
  s->SessionHandshake.Waiting = 0;
  ASSERT_TRUE(PassUntil([] { return browserWaitsEnded == 1; }));
  EXPECT_EQ(browserKindSeen, kSessionKindRecord);
  EXPECT_EQ(browserEndedOk, 1);
}

TEST_F(WebFormsWaitTest, ASentPageWaitsUntilARequestHasTakenIt) {
  browserShowResult = -1;
  const int16_t session = NewProcess(BrowserShowPageEntry, -1, 256 * 1024, nullptr, 0, kProcessTypeUnset);
  ASSERT_GT(session, 0);
  WebConnectionFields* s = WebFieldsOf(session);
  ASSERT_TRUE(PassUntil([&] { return s->SessionHandshake.Waiting != 0; }));
  ASSERT_NE(s->PendingPage, nullptr);
  EXPECT_EQ(std::string(*s->PendingPage, 9), "page.html");
  // A request that leaves the page (a file asked of the session) wakes it; it
  // waits again, the page still pending.
  s->SessionHandshake.Busy = 1;
  s->SessionEvent.Kind = kSessionKindFile;
  s->SessionHandshake.Waiting = 0;
  ASSERT_TRUE(PassUntil([&] { return s->SessionHandshake.Waiting != 0; }));
  EXPECT_EQ(browserShowResult, -1);
  // The web process that served the page took it; the next request ends
  // the wait.
  MemDisposeHandleVar(&s->PendingPage);
  s->SessionHandshake.Busy = 1;
  s->SessionEvent.Kind = kSessionKindRecord;
  s->SessionHandshake.Waiting = 0;
  ASSERT_TRUE(PassUntil([] { return browserShowResult != -1; }));
  EXPECT_EQ(browserShowResult, 0);
}

TEST_F(WebFormsWaitTest, ASessionWhoseBrowserNeverComesBackEndsWithOkZero) {
  StartSession(30);
  ASSERT_TRUE(PassUntil([] { return browserWaitsEnded == 1; }, 200));
  EXPECT_EQ(browserEndedOk, 0);
  EXPECT_EQ(browserKindSeen, 0);
}

}  // namespace

// ---- Posted fields over a structure --------------------------------------
// A posted field ("QZfield" table-field) reaches the field of the table's
// current record by the field's type, and a bad table or field changes
// nothing.

#include "tests/language/interpreter/eval_fixture.h"
#include <vector>

namespace {

class PostedFieldsTest : public EvalTest {
 protected:
  void Post(const std::string& tableAndField, const std::string& text) {
    FormWindow form = {};
    form.tableNumber = kPeople;
    form.table = People();
    std::vector<uint8_t> name(1, uint8_t(tableAndField.size()));
    name.insert(name.end(), tableAndField.begin(), tableAndField.end());
    Handle value = AllocHandle(int32_t(text.size()));
    if (!text.empty()) std::memcpy(*value, text.data(), text.size());
    ApplyPostedField(&form, name.data(), value);
    FreeHandle(value);
  }
};

TEST_F(PostedFieldsTest, TheTextBecomesTheFieldsValueByItsType) {
  Post("0-2", "12.5");
  EXPECT_EQ(Eval("[People]Salary"), "real 12.5");
  Post("1-4", "a note");
  EXPECT_EQ(Eval("[People]Notes"), "text a note");
  Post("0-1", "Ann");
  EXPECT_EQ(Eval("[People]Name"), "text Ann");
  // An alpha field keeps no more than its length.
  Post("0-1", std::string(300, 'x'));
  const std::string name = Eval("[People]Name");
  EXPECT_LT(name.size(), std::string("text ").size() + 300) << name;
}

TEST_F(PostedFieldsTest, ABadTableOrFieldChangesNothing) {
  Post("0-1", "Ann");
  for (const char* bad : {"0-40", "0-0", "99-1", "0-", "1", "0-6", "0-5", "70000-1", "0-70000"}) {
    Post("0-1", "Ann");
    Post(bad, "changed");
    EXPECT_EQ(Eval("[People]Name"), "text Ann") << bad;
  }
}

}  // namespace

// The forms' wait for the browser: each request the wait returns for is
// applied to the form, and the form's state gives the answer.
#include <vector>

#include "forms/runtime/form_host.h"
#include "web/server/session_dispatch.h"

namespace {

std::vector<int16_t> adapterAnswers;
std::vector<int32_t> adapterRows;
std::string adapterName;

void BrowserAdapterEntry() {
  WebConnectionFields* f = WebFieldsOf(currentProcess);
  CurrentProcessContext->webFlag = 1;
  f->OwnSessionNumber = 78;
  f->SessionTimeout = 100000;
  BrowserFormsSetText("vName", "");
  FormWindow form{};
  Rect rect;
  OpenWebFormContext(&rect, &form, 0);
  for (;;) {
    int32_t row = -1;
    const int16_t answer = WaitForWebFormAnswer(&form, &row);
    adapterAnswers.push_back(answer);
    adapterRows.push_back(row);
    adapterName = BrowserFormsText("vName");
    if (answer == -1) break;
    // The form goes on after each answer, for the next case.
    *WebFormStateOf(&form) = WebFormState{};
  }
  CloseWebFormContext(&form, 0);
  EndProcess(int16_t(-currentProcess));
  ExitToScheduler();
}

class WebFormsAnswerTest : public WebFormsWaitTest {};

TEST_F(WebFormsAnswerTest, EachRequestIsAppliedToTheFormAndAnsweredFromItsState) {
  adapterAnswers.clear();
  adapterRows.clear();
  const int16_t session = NewProcess(BrowserAdapterEntry, -1, 256 * 1024, nullptr, 0, kProcessTypeUnset);
  ASSERT_GT(session, 0);
  WebConnectionFields* s = WebFieldsOf(session);
  struct Case {
    int16_t kind;
    const char* data;  // posted (3) or the request text (14, 15)
    int32_t number;
    int16_t answer;
    int32_t row;
    const char* name;  // vName afterwards
  } cases[] = {
      {3, "QZVar.vName=typed", 0, 0, -1, "typed"},
      {3, "vName=kept&b=accept", 0, 3, -1, "kept"},
      {3, "cancel=Cancel", 0, 14, -1, "kept"},
      {14, "QZVar.vName=tab&x=accept", 0, 3, -1, "tab"},
      {15, "QZVar.c=cancel", 0, 14, -1, "tab"},
      {6, "", 4, 6, 4, "tab"},
      {7, "", 0, 0, -1, "tab"},  // a resync leaves the form as it is
  };
  MemStream posted;
  MemStreamOpen(&posted, 0, 0);
  for (const Case& c : cases) {
    ASSERT_TRUE(PassUntil([&] { return s->SessionHandshake.Waiting != 0 && s->ShowsForm; })) << c.data;
    const size_t before = adapterAnswers.size();
    MemStreamDispose(&posted);
    MemStreamOpen(&posted, 0, 0);
    MemStreamWrite(&posted, c.data, int32_t(std::strlen(c.data)));
    MemDisposeHandle(s->FormData);
    s->FormData = nullptr;
    if (c.kind == 14 || c.kind == 15) {
      s->FormData = MemNewHandle(int32_t(std::strlen(c.data)));
      std::memcpy(*s->FormData, c.data, std::strlen(c.data));
    }
    s->SessionHandshake.Busy = 1;
    s->SessionEvent.Kind = c.kind;
    s->SessionEvent.Number = c.number;
    s->SessionEvent.Received = &posted;
    s->SessionHandshake.Waiting = 0;
    ASSERT_TRUE(PassUntil([&] { return adapterAnswers.size() > before; })) << c.data;
    s->SessionEvent.Received = nullptr;
    EXPECT_EQ(adapterAnswers.back(), c.answer) << c.kind << " " << c.data;
    EXPECT_EQ(adapterRows.back(), c.row) << c.kind << " " << c.data;
    EXPECT_EQ(adapterName, c.name) << c.kind << " " << c.data;
  }
  MemStreamDispose(&posted);
  // A process asked to end ends the form.
  ASSERT_TRUE(PassUntil([&] { return s->SessionHandshake.Waiting != 0; }));
  const size_t before = adapterAnswers.size();
  webSessionServices.askToEnd(session);
  ASSERT_TRUE(PassUntil([&] { return adapterAnswers.size() > before; }));
  EXPECT_EQ(adapterAnswers.back(), -1);
}

TEST(WebFormsAnswerHooks, TheFormsWaitForTheBrowserThroughTheWebForms) {
  FormShellHooks hooks{};
  FillWebFormShellHooks(&hooks);
  EXPECT_EQ(hooks.waitForWebForm, &WaitForWebFormAnswer);
  EXPECT_NE(hooks.openWebForm, nullptr);
  EXPECT_NE(hooks.closeWebForm, nullptr);
}

}  // namespace
