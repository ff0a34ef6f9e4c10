// Fuzz target: the pages a session writes from a form of any stored bytes.
// The first byte chooses how the session writes them: bits 0-1 its page
// mode (0 and 2 a 3.2 page on a grid, 1 without one, 3 a 4.0 page), bit 2
// relative URLs (cookies), bit 3 whole replies with their headers, bit 4
// the extras' scripts. The rest holds the form's stored bytes as one part
// (FormsFuzzParts), stored as 'FOQZ' 1000 and loaded as the run time loads
// a form: rectangles, counts and names as the bytes give them; a second
// part is the rest of a "/QZimg/" URL served while each page shows (layout
// pictures by object, fields of a record read by number, variables,
// resources), sent to a connection that takes every byte; a third part is
// posted as the value of the text variable vText, which the form may show
// (its own form shows it in an entry, a display and a static text). Each page
// (up to eight) is written by the session's writer, the 4.0 writer and the
// list writer (of the three selected Notes records); each answers 0 or an
// error, writes no byte beyond what it reports, no posted text becomes
// markup (a tag the form's bytes do not hold), the form keeps the table's
// current record, and a second run of the input leaves every handle where
// it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/forms/fuzz/form_run_fuzz_world.h"
#include "tests/forms/fuzz/forms_fuzz_world.h"
#include "web/formpages/form_pages.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "web/browser/web_forms.h"
#include "web/formobjects/web_images.h"
#include "web/formpages/text_metrics.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"

namespace {

void SessionIdle() {
  CurrentProcessContext->creatorWaits = 0;
  for (;;) Yield();
}

// The session process the pages are written for, made once: the target
// runs with its number current, so the writers find its web fields.
WebConnectionFields* Session() {
  static WebConnectionFields* fields = [] {
    // The running context and the engine's current process parts stay
    // the world's (its records live outside any process).
    ProcessContext* context = CurrentProcessContext;
    TableState** tables = CurrentTableStates;
    RelationSettings* relations = CurrentRelationSettings;
    RelatedRecordList* related = CurrentRelatedRecordList;
    QuerySettings* query = CurrentQuerySettings;
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    const int16_t process = NewProcess(SessionIdle, 1, 0, reinterpret_cast<ConstStringPtr>("\x04" "page"), 0, -11);
    CurrentProcessContext = context;
    MakeEngineProcessCurrent(tables, relations, related, query);
    FormsFuzzMust(process >= 1, "no session process");
    currentProcess = process;
    WebConnectionFields* f = CurrentWebFields();
    FormsFuzzMust(f != nullptr, "no web fields");
    // Replies go to a connection that takes every byte.
    externalWebTransport.Accept = [](int32_t*, int32_t*) {};
    externalWebTransport.Write = [](int32_t, const void*, int32_t, int32_t* status) { *status = 0; };
    return f;
  }();
  return fields;
}

int16_t PageCount(Handle header) {
  if (HandleByteSize(header) < FormHeaderSize(0) || ObjectHead(header)->kind != kObjFormHeader) return 0;
  int16_t pages = ObjectAs<FormHeader>(header)->pageCount;
  while (pages > 0 && HandleByteSize(header) < FormHeaderSize(pages)) --pages;
  return pages;
}

// The tag a posted value carries; a page holds it only when the form's own
// bytes do.
constexpr const char kPostedTag[] = "<qzposted";

void Written(int16_t result, MemStream* s, bool formHoldsTag) {
  FormsFuzzMust(result <= 0, "an answer that is no error");  // 0, kNoFormRecord, -108 or a stream error
  FormsFuzzMust(s->length >= 0 && (s->length == 0 || s->handle != nullptr), "a stream past its bytes");
  if (s->handle) FormsFuzzMust(s->length <= HandleByteSize(s->handle), "a stream longer than its handle");
  if (s->handle && !formHoldsTag) {
    const std::string page(*s->handle, size_t(s->length));
    FormsFuzzMust(page.find(kPostedTag) == std::string::npos, "a posted text written as markup");
  }
  MemStreamDispose(s);
}

// The posted value: the part, then the tag, every byte escaped (empty: the
// variable is emptied the same way).
void PostText(const std::string& part, bool tagged) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string body = "vText=";
  const std::string value = tagged ? part + kPostedTag + ">" : part;
  for (unsigned char c : value) {
    body += '%';
    body += kHex[c >> 4];
    body += kHex[c & 15];
  }
  MemStream posted;
  MemStreamOpen(&posted, 0, 0);
  MemStreamWrite(&posted, body.data(), int32_t(body.size()));
  ApplyPostedForm(nullptr, &posted);
  MemStreamDispose(&posted);
}

// The text variable vText, made once for the process.
void MakeTextVariable() {
  static bool made = false;
  if (made) return;
  made = true;
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueTextBytes(&v, "", 0);
  SetProcessVariable(reinterpret_cast<ConstStringPtr>("\x05vText"), &v);  // takes the text
}

void Run(uint8_t mode, const std::string& form, const std::string& image, const std::string& posted, bool check) {
  WebConnectionFields* f = Session();
  f->UseCookies = (mode & 4) ? 1 : 0;
  f->OwnSessionNumber = 77;
  f->request.SessionNumber = 77;
  f->request.PageNumber = 3;
  f->request.SessionIndex = 0;
  f->request.Sessionless = 0;
  f->FormPageMode = mode & 3;
  const int32_t keptJs = WebJSControl;
  WebJSControl = (mode & 16) ? 1 : 0;
  const uint8_t whole = (mode & 8) ? 1 : 0;
  const bool formHoldsTag = form.find(kPostedTag) != std::string::npos;
  FormRunFuzzStoreForm(kFuzzFormId, form);
  MakeTextVariable();
  PostText("", false);
  FormRunFuzzMark();
  PostText(posted, true);
  MemStreamOpen(&f->ReplyStream, 0, 0);
  Handle header = FormRunFuzzOpen();
  if (header) {
    // The form shows Notes: its list page writes the three selected
    // records as rows (People's record is the world's own).
    FormWindow* window = FormRunFuzzWindow();
    window->table = TableDescriptorOf(kFuzzNotes);
    window->tableNumber = kFuzzNotes;
    window->record = CurrentTableState(kFuzzNotes)->recordBuffer;
    window->formHeader = header;
    window->formNumber = 1;
    CurrentFormRunState()->currentFormWindow = window;
    const int16_t pages = PageCount(header);
    for (int16_t page = 1; page <= pages && page <= 8; ++page) {
      Handle objects = FormPageObjects(header, page);
      window->objects = objects;
      window->currentPage = page;
      MemStream s;
      MemStreamOpen(&s, 0, 0);
      Written(WriteFormPage(whole, objects, &s), &s, formHoldsTag);
      MemStreamOpen(&s, 0, 0);
      Written(WriteFormPage40(whole, objects, &s), &s, formHoldsTag);
      MemStreamOpen(&s, 0, 0);
      Written(WriteListPage(whole, objects, nullptr, &s), &s, formHoldsTag);
      const TableState* state = CurrentTableState(kFuzzNotes);
      FormsFuzzMust(state && window->record == state->recordBuffer, "the form's record went with the list page");
      if (!image.empty()) {
        const std::string text = "/QZimg/" + image;
        Handle url = AllocHandle(int32_t(text.size()));
        FormsFuzzMust(url != nullptr, "no URL");
        std::memcpy(*url, text.data(), text.size());
        f->ReplySent = 0;
        const int16_t served = SendWebImage(url, 0);
        FormsFuzzMust(served <= 0, "an image answer that is no error");
        FreeHandle(url);
        ResetWebFieldsAfterRequest(f);
        MemStreamDispose(&f->ReplyStream);
        MemStreamOpen(&f->ReplyStream, 0, 0);
        const TableState* after = CurrentTableState(kFuzzNotes);
        FormsFuzzMust(after && after->recordStackDepth == state->recordStackDepth, "an image left a record pushed");
      }
    }
    CurrentFormRunState()->currentFormWindow = nullptr;
    window->objects = nullptr;
    window->formHeader = nullptr;
    FormRunFuzzClose(header);
  }
  ResetWebFieldsAfterRequest(f);
  MemStreamDispose(&f->ReplyStream);
  PostText("", false);
  WebJSControl = keptJs;
  if (check) FormRunFuzzEnd();
  FormRunFuzzRemoveForm(kFuzzFormId);
}

// Every kind of object a page writes: static texts and shapes, fields of
// the form's table, entered variables, buttons, check boxes, radio buttons,
// lists, a picture and a subform, on two pages with page 0 under both.
constexpr const char* kForm = R"(form "Web" size 400 300
page 0
  variable "bOK" 260 300 280 380 var "bOK" type 2 action 2
page 1
  text "label" 10 10 26 90 "Name & <b>"
  field "f1" 10 100 26 290 table 1 field 1
  variable "vCount" 40 100 56 290 var "vCount" type 0 enterable 1
  variable "b1" 70 10 90 90 var "b1" type 2 action 10
  variable "c1" 70 100 90 190 var "c1" type 4
  variable "r1" 100 10 120 90 var "r1" type 3
  variable "p1" 100 100 120 190 var "p1" type 5
  variable "a1" 130 10 200 190 var "a1" type 6 scroll
  rect "r" 210 10 250 390
  line "l" 255 10 255 390
  variable "e1" 260 10 276 190 var "vText" type 0 enterable 1
  variable "e2" 260 200 300 390 var "vText" type 0 enterable 1
  variable "d1" 280 10 296 190 var "vText" type 1
  text "ref" 300 10 316 390 "Posted: <vText>"
page 2
  variable "t1" 10 10 30 290 var "t1" type 16
  variable "g1" 40 10 140 190 var "g1" type 22 format "2;2"
  variable "i1" 40 200 140 390 var "i1" type 7
  subform "sub" 150 10 250 390 list "Row" table -2
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  static const bool ready = [] {
    FormRunFuzzBegin(nullptr, 0);  // sets the world up
    Session();
    const std::string form = FormRunFuzzCompile(kForm);
    // A first run of each mode loads what the process keeps (fonts, message
    // lists).
    for (uint8_t mode = 0; mode < 32; ++mode)
      Run(mode, form, mode == 0 ? "QZlayout/3" : "", mode == 0 ? "\x01\x01<b>" : "", false);
    FormsFuzzWriteSeed("form_pages", "grid", std::string(1, '\0') + FormsFuzzJoin({form}));
    FormsFuzzWriteSeed("form_pages", "no-grid-whole", std::string(1, '\x09') + FormsFuzzJoin({form}));
    FormsFuzzWriteSeed("form_pages", "html40-cookies", std::string(1, '\x17') + FormsFuzzJoin({form}));
    FormsFuzzWriteSeed("form_pages", "cut", std::string(1, '\x03') + FormsFuzzJoin({form.substr(0, form.size() / 2)}));
    FormsFuzzWriteSeed("form_pages", "layout-image", std::string(1, '\0') + FormsFuzzJoin({form, "QZlayout/12"}));
    FormsFuzzWriteSeed("form_pages", "field-image", std::string(1, '\0') + FormsFuzzJoin({form, "QZField-2-1*2"}));
    FormsFuzzWriteSeed("form_pages", "posted-html",
                       std::string(1, '\x08') + FormsFuzzJoin({form, "", std::string("\x01\x01<i>\"'&\r\n", 9)}));
    FormsFuzzWriteSeed("form_pages", "variable-image",
                       std::string(1, '\x04') + FormsFuzzJoin({form, "QZVar.vPicture"}));
    return true;
  }();
  (void)ready;
  FormRunFuzzBegin(bytes, size);
  const uint8_t mode = size > 0 ? bytes[0] : 0;
  const std::vector<std::string> parts = FormsFuzzParts(bytes + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0, 3);
  const std::string form = parts.empty() ? std::string() : parts[0];
  const std::string image = parts.size() > 1 ? parts[1] : std::string();
  const std::string posted = parts.size() > 2 ? parts[2] : std::string();
  // A first run loads what the process keeps for later pages (the fonts and
  // sizes a form names are measured once); the second must leave nothing.
  Run(mode, form, image, posted, false);
  Run(mode, form, image, posted, true);
  return 0;
}
