// Visitors with a real browser: chromium headless follows the session's
// redirection to its home page, whose link runs a method that shows the
// record entry form (ADD RECORD); it fills the form and accepts it, the
// record is saved and a query of the session finds it. A second browser, at
// the same time, has a session and values of its own. Also: the web's open
// of a record form, and a picture field served in a session.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "commands/dispatch/higher_services.h"
#include "engine/engine.h"
#include "forms/elements/element_pages.h"
#include "forms/elements/form_element.h"
#include "forms/loading/form_loading.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "framework/root/vmem_pool.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "platform/base/endian.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/outside_programs.h"
#include "shell/system/database_menus.h"
#include "foundation/resources/default_menu_bar.h"
#include "web/formpages/web_menu_bars.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/web/formobjects/test_pictures.h"
#include "tests/web/browser/headless_chromium.h"
#include "tests/web/pages/dynamic_pages_fixture.h"
#include "web/browser/web_forms.h"
#include "web/formobjects/web_images.h"
#include "web/formpages/form_page_actions.h"
#include "web/server/session_dispatch.h"
#include "web/sessions/web_sessions.h"

namespace {

constexpr int16_t kEntries = 1;
constexpr int16_t kName = 1;
constexpr int16_t kEntryForm = 9101;

void BrowserSetText(const char* name, const std::string& text) {
  Str255 n = {uint8_t(std::strlen(name))};
  std::memcpy(n + 1, name, n[0]);
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueTextBytes(&v, text.data(), int32_t(text.size()));
  SetInterprocessVariable(n, &v);
}

std::string BrowserValue(const char* name) {
  Str255 n = {uint8_t(std::strlen(name))};
  std::memcpy(n + 1, name, n[0]);
  TaggedValue v;
  MakeUndefinedValue(&v);
  GetInterprocessVariable(n, &v);
  if (v.tag == kTagText)
    return ValueTextHandle(&v) ? std::string(*ValueTextHandle(&v), ValueTextLength(&v)) : std::string();
  if (v.tag == kTagUndefined) return "<undefined>";
  return std::to_string(int64_t(ValueAsNumber(&v)));
}

// The session's connection method tells each visitor apart; the home page's
// link runs Enter, a new record, and the queries afterwards count the
// records by name.
const std::vector<TestMethod> kBrowserMethods = {
    {"Connect", {"<>vTag:=<>vTag+\"x\"", "vWho:=\"visitor \"+<>vTag"}},
    {"Enter",
     {"ADD RECORD([Entries])", "<>vOk:=OK", "<>vAdded:=<>vAdded+\"(\"+vWho+\")\"",
      "SELECT ALL([Entries])", "<>vAll:=RECORDS IN SELECTION([Entries])",
      "QUERY BY CRITERIA([Entries];[Entries]Name;=;\"alpha\")", "<>vAlpha:=RECORDS IN SELECTION([Entries])",
      "QUERY BY CRITERIA([Entries];[Entries]Name;=;\"beta\")", "<>vBeta:=RECORDS IN SELECTION([Entries])"}},
    {"Two",
     {"NEW RECORD([Entries])", "[Entries]Name:=\"one\"", "SAVE RECORD([Entries])", "NEW RECORD([Entries])",
      "[Entries]Name:=\"two\"", "SAVE RECORD([Entries])"}},
    {"List", {"SELECT ALL([Entries])", "MODIFY SELECTION([Entries])", "<>vListed:=OK"}},
    {"Make",
     {"NEW RECORD([Entries])", "[Entries]Name:=\"pictured\"", "[Entries]Photo:=<>vPict", "SAVE RECORD([Entries])",
      "<>vMade:=\"made\""}},
};

class BrowserSessionTest : public DynamicPagesTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;  // the form's elements
    DynamicPagesTest::SetUp();
    ClearVariableTable(&InterprocessVariables);
    // Real time passes for the browser: the sessions must outlast it.
    passMicros = 1000;
    xtimeoutw = 10000000;
    WebNoContext = 0;
    WebCookies = 0;
    AddEntriesTable();
    StoreEntryForm();
    InstallSessionForms();
    InstallWebSessions();
    InstallFormPageActions();
    InstallFormObjectActions();
    UseMethods(kBrowserMethods);
    DatabaseMethodTable.webConnection = MethodId("Connect");
    BrowserSetText("vTag", "");
    sandbox_.WriteFile("C/db/site/index.html", "<HTML><A ID=\"enter\" HREF=\"/QZMethod/Enter\">Enter</A></HTML>");
    BrowserSetText("vAdded", "");
    Start();
  }
  void TearDown() override {
    chromium_.Stop();
    DynamicPagesTest::TearDown();
    RemoveWebSessions();
    InstallCommandHigherServices(&savedHigher_);
    InstallFormShellHooks(nullptr);
    InstallFormRunHandlers(nullptr);
    DatabaseMethodTable = {0, 0, 0, 0, 0, 0};
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    WebCookies = 1;
    std::memcpy(WebHomePage, "\x0a" "index.html", 11);
    DisposeDatabaseMenus();
    xtimeoutw = 18000;
    passMicros = 200;
    ClearVariableTable(&InterprocessVariables);
    gMemPool = nullptr;
  }

  static int16_t MethodId(const char* name) {
    Str255 n = {uint8_t(std::strlen(name))};
    std::memcpy(n + 1, name, n[0]);
    MethodEntry entry;
    const int16_t found = FindMethodByName(ProjectMethods, ProjectMethodCount, n, 1);
    return found > 0 && GetMethodEntry(ProjectMethods, found, &entry) ? entry.id : 0;
  }

  // [Entries] with an alpha Name, over a new data file beside the structure.
  void AddEntriesTable() {
    Handle entries = nullptr;
    ASSERT_EQ(CreateTable(&entries, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(entries, "Name", kFieldAlpha, 40);
    AppendFieldDescriptor(entries, "Photo", kFieldPicture, 0);
    ComputeFieldOffsets(entries);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    uint8_t* at = reinterpret_cast<uint8_t*>(*TableNames);
    at[0] = 7;
    std::memcpy(at + 1, "Entries", 7);
    std::string windows;
    ASSERT_EQ(WindowsFromNativePath(dbFolder_ + "/Base.qzd", &windows), 0);
    FileSpec data;
    (void)SpecFromNativePath(windows.c_str(), &data);  // -43: not made yet, but the FileSpec names it
    storage::StorageOptions options;
    options.syncMode = storage::kSyncNormal;
    ASSERT_EQ(storage::CreateDataStorage(&data, options), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
  }

  // The input form of [Entries]: the Name field, the visitor's vWho shown as
  // text, an accepting and a cancelling button.
  void StoreEntryForm() {
    FormElementPages form;
    form.pages.assign(2, nullptr);
    auto* field = new FieldElement(nullptr);
    field->fieldNumber = kName;
    field->tableNumber = kEntries;
    field->rect = Rect{10, 10, 30, 210};
    std::memcpy(field->name, "\x06" "Field1", 7);
    AppendElement(&form.pages[1], field, nullptr);
    auto* who = new VariableElement(nullptr);
    std::memcpy(who->variableName, "\x04" "vWho", 5);
    who->enterable = 0;
    who->rect = Rect{40, 10, 60, 210};
    std::memcpy(who->name, "\x08" "Variable", 9);
    AppendElement(&form.pages[1], who, nullptr);
    auto* accept = new VariableElement(nullptr);
    std::memcpy(accept->variableName, "\x07" "bAccept", 8);
    accept->displayType = 2;
    accept->action = 2;
    accept->rect = Rect{70, 10, 90, 110};
    std::memcpy(accept->name, "\x06" "Button", 7);
    AppendElement(&form.pages[1], accept, nullptr);
    auto* cancel = new VariableElement(nullptr);
    std::memcpy(cancel->variableName, "\x07" "bCancel", 8);
    cancel->displayType = 2;
    cancel->action = 1;
    cancel->rect = Rect{70, 120, 90, 220};
    std::memcpy(cancel->name, "\x07" "Button2", 8);
    AppendElement(&form.pages[1], cancel, nullptr);
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    const int16_t previous = RFUseFile(StructureFileRefNum);
    ASSERT_EQ(RFAddResource(h, kFormResourceType, kEntryForm), 0);
    RFUseFile(previous);
    Handle list = TableFormList(TableDescriptorOf(kEntries));
    ASSERT_NE(list, nullptr);
    ResizeHandle(list, kFormListHeadSize + kFormEntrySize);
    std::memset(*list, 0, size_t(HandleByteSize(list)));
    StoreLE16(*list, 1);      // one form,
    StoreLE16(*list + 2, 1);  // the input form
    StoreLE16(*list + 4, 1);  // and the output form
    uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize;
    std::memcpy(entry + 4, "\x05" "Input", 6);
    StoreLE16(entry + 36, kEntryForm);
  }

  // The forms as the program runs them in a session process: the run
  // time's handlers, the web's form hooks and the record window commands.
  void InstallSessionForms() {
    InstallProgramFormHandlers();
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.webProcess = [] { return CurrentProcessContext != nullptr && CurrentProcessContext->webFlag != 0; };
    shell.processNumber = [] { return currentProcess; };
    FillWebFormShellHooks(&shell);
    InstallFormShellHooks(&shell);
    savedHigher_ = CommandHigher();
    CommandHigherServices higher = savedHigher_;
    const RecordWindowEntries windows = RecordWindowEntryPoints();
    higher.runRecordWindow = windows.runRecordWindow;
    higher.runListWindow = windows.runListWindow;
    higher.inRecordWindow = windows.inRecordWindow;
    InstallCommandHigherServices(&higher);
  }

  // A browser: empty once chromium answers, otherwise why it cannot start.
  std::string StartChromium() {
    const std::string missing = testkit::MissingProgram("chromium", "chromium");
    if (!missing.empty()) return missing;
    std::string why;
    if (chromium_.Start(sandbox_.Path("chromium-profile"), [] { Pass(); }, 60000, &why)) return std::string();
    return "chromium cannot start here: " + why;
  }

  std::string Root() const { return "http://127.0.0.1:" + std::to_string(webPortForTest); }

  // The page's form once it shows: "<its action's path>|<input names>".
  std::string FormOfPage(const std::string& page) {
    return chromium_.EvaluateUntil(
        page,
        "(document.readyState=='complete' && document.forms.length>0) ? "
        "new URL(document.forms[0].action).pathname+'|'+"
        "Array.from(document.forms[0].elements).map(e=>e.name).join(',') : ''",
        [](const std::string& v) { return !v.empty() && v[0] != '<'; });
  }

  // Two visitors at once: each follows the redirection to its session's
  // home, opens the entry form by the home page's link, fills it and
  // accepts; then the first once more, cancelled.
  void VisitorsEnterRecords() {
    const std::string first = chromium_.NewPage();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(chromium_.Navigate(first, Root() + "/"));
    // The redirection to the session's home page, whose link (in the
    // session) shows the entry form.
    const std::string home = chromium_.EvaluateUntil(
        first, "document.readyState=='complete' && document.getElementById('enter') ? location.pathname+'|'+"
               "document.getElementById('enter').getAttribute('href') : ''",
        [](const std::string& v) { return !v.empty() && v[0] != '<'; });
    std::smatch m;
    ASSERT_TRUE(std::regex_match(home, m, std::regex("/QZHome/%23%23([0-9]+)\\.[0-9]+\\|/QZMethod/Enter/%23%23([0-9]+)\\.[0-9]+")))
        << home;
    const int32_t session = int32_t(std::stol(m[1]));
    EXPECT_EQ(std::stol(m[2]), session);
    EXPECT_GT(FindSessionProcess(session), 0);
    EXPECT_EQ(chromium_.Evaluate(first, "document.getElementById('enter').click(),'clicked'"), "clicked");
    const std::string form = FormOfPage(first);
    std::string inputs;
    EXPECT_EQ(FormSessionOf(form, &inputs), session)
        << form << "\n" << chromium_.Evaluate(first, "document.documentElement.outerHTML");
    EXPECT_EQ(inputs, "QZField-1-1,QZVar.bAccept,QZVar.bCancel");
    // Each session its own visitor (a request without a marker, as the
    // browser's icon, starts one too).
    const std::string visitorScript = "(document.body.innerText.match(/visitor x+/)||['none'])[0]";
    const std::string firstVisitor = chromium_.Evaluate(first, visitorScript);
    EXPECT_NE(firstVisitor, "none");

    // A second browser, meanwhile: a session of its own, its own visitor.
    const std::string second = chromium_.NewPage();
    ASSERT_FALSE(second.empty());
    ASSERT_TRUE(chromium_.Navigate(second, Root() + "/"));
    chromium_.EvaluateUntil(second, "document.readyState=='complete' && document.getElementById('enter') ? 'home' : ''",
                            [](const std::string& v) { return v == "home"; });
    EXPECT_EQ(chromium_.Evaluate(second, "document.getElementById('enter').click(),'clicked'"), "clicked");
    const std::string otherForm = FormOfPage(second);
    const int32_t otherSession = FormSessionOf(otherForm, &inputs);
    EXPECT_GT(otherSession, 0) << otherForm;
    EXPECT_NE(otherSession, session);
    const std::string secondVisitor = chromium_.Evaluate(second, visitorScript);
    EXPECT_NE(secondVisitor, "none");
    EXPECT_NE(secondVisitor, firstVisitor);

    // Each fills the Name and accepts; the second saves first.
    const std::string fillAndAccept =
        "(function(v){const f=document.forms[0];"
        "const name=Array.from(f.elements).find(e=>e.name=='QZField-1-1');"
        "name.value=v;const b=Array.from(f.elements).find(e=>e.name.indexOf('bAccept')>=0);"
        "b.click();return 'sent';})";
    EXPECT_EQ(chromium_.Evaluate(second, fillAndAccept + "('beta')"), "sent");
    EXPECT_TRUE(PassUntil([&] { return BrowserValue("vAdded") == "(" + secondVisitor + ")"; }, 20000))
        << BrowserValue("vAdded");
    EXPECT_EQ(BrowserValue("vBeta"), "1");
    EXPECT_EQ(BrowserValue("vAlpha"), "0");
    EXPECT_EQ(BrowserValue("vOk"), "1");
    EXPECT_EQ(chromium_.Evaluate(first, fillAndAccept + "('alpha')"), "sent");
    EXPECT_TRUE(PassUntil([&] { return BrowserValue("vAdded") == "(" + secondVisitor + ")(" + firstVisitor + ")"; },
                          20000))
        << BrowserValue("vAdded");
    EXPECT_EQ(BrowserValue("vAlpha"), "1");
    EXPECT_EQ(BrowserValue("vBeta"), "1");
    // The accepted form gives way to the session's home again, in the session.
    const std::string after = chromium_.EvaluateUntil(
        first, "document.readyState=='complete' && document.getElementById('enter') ? "
               "document.getElementById('enter').getAttribute('href') : ''",
        [](const std::string& v) { return !v.empty() && v[0] != '<'; });
    ASSERT_TRUE(std::regex_match(after, m, std::regex("/QZMethod/Enter/%23%23([0-9]+)\\.[0-9]+"))) << after;
    EXPECT_EQ(std::stol(m[1]), session);
    EXPECT_EQ(BrowserValue("vAll"), "2");

    // Once more, filled and cancelled: nothing is saved.
    EXPECT_EQ(chromium_.Evaluate(first, "document.getElementById('enter').click(),'clicked'"), "clicked");
    ASSERT_FALSE(FormOfPage(first).empty());
    EXPECT_EQ(chromium_.Evaluate(first, "(function(){const f=document.forms[0];"
                                        "Array.from(f.elements).find(e=>e.name=='QZField-1-1').value='gamma';"
                                        "Array.from(f.elements).find(e=>e.name=='QZVar.bCancel').click();"
                                        "return 'sent';})()"),
              "sent");
    const std::string saved = "(" + secondVisitor + ")(" + firstVisitor + ")";
    EXPECT_TRUE(PassUntil([&] { return BrowserValue("vAdded") == saved + "(" + firstVisitor + ")"; }, 20000))
        << BrowserValue("vAdded");
    EXPECT_EQ(BrowserValue("vOk"), "0");
    EXPECT_EQ(BrowserValue("vAll"), "2");
  }

  // The session number of a form's action as the browser resolved it (the
  // marker after the path, or first under a BASE), 0 when it posts
  // elsewhere; the form's input names in *inputs.
  static int32_t FormSessionOf(const std::string& form, std::string* inputs) {
    std::smatch m;
    if (!std::regex_match(form, m,
                          std::regex("(?:/%23%23([0-9]+)\\.[0-9]+)?/QZdataentry/[0-9/]*"
                                     "(?:%23%23([0-9]+)\\.[0-9]+)?\\|(.*)")))
      return 0;
    *inputs = m[3];
    return int32_t(std::stol(m[1].matched ? m[1].str() : m[2].matched ? m[2].str() : "0"));
  }

  VMemPool pool_;
  HeadlessChromium chromium_;
  CommandHigherServices savedHigher_{};
};

TEST_F(BrowserSessionTest, BrowsersEnterRecordsThroughTheirSessionsForms) {
  QZ_REQUIRE_FOUND(StartChromium());
  VisitorsEnterRecords();
}

// The same with relative URLs under a BASE that holds the marker.
TEST_F(BrowserSessionTest, BrowsersEnterRecordsThroughTheirSessionsFormsWithRelativeUrls) {
  WebCookies = 1;
  QZ_REQUIRE_FOUND(StartChromium());
  VisitorsEnterRecords();
}

TEST_F(BrowserSessionTest, ASelectionShownInASessionIsAListPageWhoseRowsOpenTheirRecords) {
  // Each page's link carries the marker the next request must have.
  auto marker = [](const CurlReply& reply) {
    std::smatch m;
    return std::regex_search(reply.body, m, std::regex("%23%23[0-9]+\\.[0-9]+")) ? m[0].str() : std::string("none");
  };
  const CurlReply first = Curl("/");
  const CurlReply home = Curl(Header(first, "Location"));
  const CurlReply made = Curl("/QZMethod/Two/" + marker(home));
  const CurlReply list = Curl("/QZMethod/List/" + marker(made));
  ASSERT_EQ(list.status, 200) << list.head;
  // One row per record, each with the link that opens it.
  EXPECT_NE(list.body.find("/QZdisprec/0/" + marker(list)), std::string::npos) << list.body;
  EXPECT_NE(list.body.find("/QZdisprec/1/" + marker(list)), std::string::npos) << list.body;
  EXPECT_EQ(list.body.find("QZdataentry"), std::string::npos) << list.body;
  const size_t one = list.body.find("Value=\"one\""), two = list.body.find("Value=\"two\"");
  ASSERT_NE(one, std::string::npos) << list.body;
  ASSERT_NE(two, std::string::npos) << list.body;
  // The second row's record in its entry form.
  const CurlReply record = Curl("/QZdisprec/1/" + marker(list));
  ASSERT_EQ(record.status, 200) << record.head;
  EXPECT_NE(record.body.find("QZdataentry"), std::string::npos) << record.body;
  EXPECT_NE(record.body.find(one < two ? "Value=\"two\"" : "Value=\"one\""), std::string::npos) << record.body;
  EXPECT_EQ(BrowserValue("vListed"), "<undefined>");
}

TEST_F(BrowserSessionTest, ASessionWhoseFormIsLeftAloneEndsAndItsMethodWithIt) {
  xtimeoutw = 120;
  auto marker = [](const CurlReply& reply) {
    std::smatch m;
    return std::regex_search(reply.body, m, std::regex("%23%23([0-9]+)\\.[0-9]+")) ? m[0].str() : std::string("none");
  };
  const CurlReply first = Curl("/");
  const CurlReply home = Curl(Header(first, "Location"));
  const CurlReply form = Curl("/QZMethod/Enter/" + marker(home));
  ASSERT_NE(form.body.find("QZdataentry"), std::string::npos) << form.body;
  std::smatch m;
  const std::string mk = marker(form);
  ASSERT_TRUE(std::regex_search(mk, m, std::regex("%23%23([0-9]+)")));
  const int32_t number = int32_t(std::stol(m[1]));
  ASSERT_GT(FindSessionProcess(number), 0);
  // Nobody answers the form: the session ends with it, and the method does
  // not go on past its ADD RECORD.
  EXPECT_TRUE(PassUntil([&] { return FindSessionProcess(number) == 0; }, 2000));
  EXPECT_EQ(BrowserValue("vAdded"), "");
  EXPECT_EQ(BrowserValue("vOk"), "<undefined>");
  // The browser coming back later gets a session of its own.
  const CurlReply again = Curl("/QZdataentry/1/1/" + mk, {"--data", "QZField-1-1=late&QZVar.bAccept="});
  EXPECT_NE(again.status, 0) << again.head;
  EXPECT_EQ(BrowserValue("vAdded"), "");
}

TEST_F(BrowserSessionTest, PostedValuesAreDataAndAreKeptToTheFieldsLength) {
  auto marker = [](const CurlReply& reply) {
    std::smatch m;
    return std::regex_search(reply.body, m, std::regex("%23%23([0-9]+)\\.[0-9]+")) ? m[0].str() : std::string("none");
  };
  const CurlReply first = Curl("/");
  const CurlReply home = Curl(Header(first, "Location"));
  const CurlReply form = Curl("/QZMethod/Enter/" + marker(home));
  ASSERT_NE(form.body.find("QZdataentry"), std::string::npos) << form.body;
  // Longer than the field, with markup and a leading byte 1.
  const std::string value = "%01<b>" + std::string(300, 'a');
  const CurlReply saved = Curl("/QZdataentry/1/1/" + marker(form), {"--data", "QZField-1-1=" + value + "&QZVar.bAccept="});
  EXPECT_EQ(saved.status, 200) << saved.head;
  EXPECT_TRUE(PassUntil([] { return BrowserValue("vOk") == "1"; }));
  EXPECT_EQ(BrowserValue("vAll"), "1");
  // The stored name shown again (one record: in its entry form), without
  // the leading byte, cut to 40 and its markup written as text.
  const CurlReply shown = Curl("/QZMethod/List/" + marker(saved));
  EXPECT_NE(shown.body.find("Value=\"&#60;b&#62;" + std::string(37, 'a') + "\""), std::string::npos) << shown.body;
}

TEST_F(BrowserSessionTest, WithoutAHomePageTheSessionsHomeIsItsMenuBarWhoseItemsRunInTheSession) {
  // Bar 1: one menu "Records" with the item "New entry", whose method is Enter.
  const int16_t previous = RFUseFile(StructureFileRefNum);
  Handle list = AllocZeroedHandle(4);
  const int16_t listWords[2] = {1, 128};
  std::memcpy(*list, listWords, 4);
  ASSERT_EQ(RFAddResource(list, kMenuBarListType, 0), 0);
  Handle bar = AllocZeroedHandle(kMenuBarHeadBytes + kMenuBarEntryBytes + 6);
  const int16_t menus = 1, menuId = 3001, items = 1;
  std::memcpy(*bar, &menus, 2);
  std::memcpy(*bar + kMenuBarHeadBytes, &menuId, 2);
  Handle menu = AllocZeroedHandle(kMenuRecordHeadBytes + kMenuItemRecordBytes);
  std::memcpy(*menu, &items, 2);
  std::memcpy(*menu + 2, "\x07" "Records", 8);
  uint8_t* item = reinterpret_cast<uint8_t*>(*menu) + kMenuRecordHeadBytes;
  std::memcpy(item, "\x09" "New entry", 10);
  std::memcpy(item + kMenuItemMethodAt, "\x05" "Enter", 6);
  const uint16_t flags = kItemEnabled;
  std::memcpy(item + 64, &flags, 2);
  ASSERT_EQ(RFAddResource(menu, kMenuType, menuId), 0);
  ASSERT_EQ(RFAddResource(bar, kMenuBarType, 128), 0);
  ASSERT_EQ(LoadDatabaseMenuBars(), 0);
  RFUseFile(previous);
  WebHomePage[0] = 0;

  const CurlReply first = Curl("/");
  ASSERT_EQ(first.status, 302) << first.head;
  const CurlReply home = Curl(Header(first, "Location"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(home.body, m, std::regex("HREF=\"(/QZmenu/[^\"]*%23%23[0-9]+\\.[0-9]+)\"", std::regex::icase)))
      << home.body;
  EXPECT_NE(home.body.find("Records"), std::string::npos) << home.body;
  EXPECT_NE(home.body.find("New entry"), std::string::npos) << home.body;
  // The item runs its method in the session: the entry form comes back.
  const CurlReply form = Curl(m[1]);
  EXPECT_NE(form.body.find("QZdataentry"), std::string::npos) << form.body;
}

TEST_F(BrowserSessionTest, TheWebsOpenLoadsTheTablesFormAndItsCloseFreesIt) {
  struct Case {
    int16_t formNumber;  // 0: the table's input form
    bool loads;
  } cases[] = {{0, true}, {1, true}, {7, false}};
  // The first round leaves the resources it read (the form, the alert's
  // texts) loaded; the second counts the handles.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      const int32_t before = LiveHandleCount();
      FormWindow form{};
      form.table = TableDescriptorOf(kEntries);
      form.tableNumber = kEntries;
      form.formNumber = c.formNumber;
      FormEventContext context{};
      context.formWindow = &form;
      MakeUndefinedValue(&context.value);
      FormShell().openWebForm(&context);
      if (c.loads) {
        ASSERT_NE(form.formHeader, nullptr) << c.formNumber;
        EXPECT_EQ(form.formResourceId, kEntryForm);
        EXPECT_EQ(form.currentPage, 1);
        int objects = 0;
        for (Handle o = form.objects; o; o = HandleFromBits(ObjectHead(o)->next)) ++objects;
        EXPECT_EQ(objects, 4);
        EXPECT_NE(WebFormStateOf(&form), nullptr);
        EXPECT_EQ(form.closeRequested, 0);
      } else {
        EXPECT_EQ(form.formHeader, nullptr);
        EXPECT_EQ(form.closeRequested, 1);
        EXPECT_EQ(form.cancelled, 1);
      }
      FormShell().closeWebForm(&form);
      EXPECT_EQ(form.formHeader, nullptr);
      EXPECT_EQ(WebFormStateOf(&form), nullptr);
      if (round == 1) {
        EXPECT_EQ(LiveHandleCount(), before) << c.formNumber;
      }
    }
  }
}

TEST_F(BrowserSessionTest, APictureFieldServedInASessionIsAJpegThatDjpegDecodes) {
  PicHandle picture = RedBlockTestPicture();
  TaggedValue value;
  MakeUndefinedValue(&value);
  value.tag = kTagPicture;
  SetValueDataHandle(&value, picture);
  SetValueDataSize(&value, uint32_t(HandleByteSize(picture)));
  SetInterprocessVariable(reinterpret_cast<ConstStringPtr>("\x05" "vPict"), &value);
  const CurlReply first = Curl("/");
  std::smatch m;
  const std::string location = Header(first, "Location");
  ASSERT_TRUE(std::regex_match(location, m, std::regex("/QZHome/%23%23([0-9]+)\\.([0-9]+)"))) << first.head;
  const std::string number = m[1];
  Curl(location);
  Curl("/QZMethod/Make/%23%23" + number + ".1");
  ASSERT_EQ(BrowserValue("vMade"), "made");
  // The session reads the stored record's picture and the request's
  // connection sends it.
  const CurlReply image = Curl("/QZimg/QZField-1-2*0/%23%23" + number + ".2");
  ASSERT_EQ(image.status, 200) << image.head;
  EXPECT_EQ(Header(image, "Content-Type"), "image/jpeg");
  const std::string in = sandbox_.Path("field.jpg"), out = sandbox_.Path("field.ppm");
  sandbox_.WriteFile("field.jpg", image.body);
  ASSERT_EQ(std::system(("djpeg -pnm -outfile '" + out + "' '" + in + "' 2>/dev/null").c_str()), 0);
  int width = 0, height = 0, maximum = 0;
  ASSERT_EQ(std::sscanf(Sandbox::ReadFile(out).c_str(), "P6 %d %d %d", &width, &height, &maximum), 3);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
}

}  // namespace
