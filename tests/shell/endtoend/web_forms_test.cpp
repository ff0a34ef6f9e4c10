// A visitor's browser (chromium headless) against the running QZServer on a
// qzdb database with sessions kept: the methods its home page (or its menu
// bar) links to show a record's entry form, a record modified, a dialog, an
// alert and a list of records in pages, each as a page that waits for the
// visitor's answer. The saved record is read back
// by a client of the database. With QZ_WEB_SCREENSHOTS naming a folder the
// pages are saved there as PNG files (the references are in data/screens).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"
#include "tests/web/browser/headless_chromium.h"

namespace {

// The bytes of a base64 text (the screenshots' encoding).
std::string FromBase64(const std::string& text) {
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const int d = digit(c);
    if (d < 0) continue;
    bits = (bits << 6) | uint32_t(d);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(char((bits >> count) & 0xFF));
    }
  }
  return out;
}

class WebFormsTest : public ServedDatabaseTest {
 protected:
  void TearDown() override {
    chromium_.Stop();
    ServedDatabaseTest::TearDown();
  }

  // The server runs in its own process: the browser's waits only sleep.
  std::string StartChromium() {
    const std::string missing = testkit::MissingProgram("chromium", "chromium");
    if (!missing.empty()) return missing;
    std::string why;
    if (chromium_.Start(sandbox_.Path("chromium-profile"), [] { usleep(2000); }, 30000, &why)) return std::string();
    return "chromium cannot start here: " + why;
  }

  // The home page of a new session, its three links shown.
  std::string OpenHome() {
    const std::string page = chromium_.NewPage();
    EXPECT_FALSE(page.empty());
    EXPECT_TRUE(chromium_.Navigate(page, WebBase() + "/"));
    EXPECT_EQ(WaitFor(page, "document.getElementById('browse') ? 'home' : ''"), "home");
    return page;
  }

  // Evaluates until the page, loaded, answers a value that is not empty.
  std::string WaitFor(const std::string& page, const std::string& expression) {
    return chromium_.EvaluateUntil(
        page, "document.readyState=='complete' ? (" + expression + ") : ''",
        [](const std::string& v) { return !v.empty() && v[0] != '<'; });
  }

  std::string Click(const std::string& page, const std::string& selector) {
    return chromium_.Evaluate(page, "(function(){const e=document.querySelector(" + HeadlessChromium::Quoted(selector) +
                                        ");if(!e)return 'missing';e.click();return 'clicked';})()");
  }

  void Screenshot(const std::string& page, const std::string& name) {
    const char* folder = std::getenv("QZ_WEB_SCREENSHOTS");
    if (!folder || !*folder) return;
    std::string reply;
    ASSERT_TRUE(chromium_.Call("Page.captureScreenshot", "{\"format\":\"png\"}", page, &reply));
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
        << FromBase64(HeadlessChromium::Field(reply, "data"));
  }

  HeadlessChromium chromium_;
};

TEST_F(WebFormsTest, EntryFormAlertAndListArePagesOfTheSession) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("webforms.qzdb")));
  sandbox_.WriteFile("db/WebFolder/index.html",
                     "<html><body><a id=\"enter\" href=\"/QZMethod/Enter\">Enter</a> "
                     "<a id=\"tell\" href=\"/QZMethod/Tell\">Tell</a> "
                     "<a id=\"ask\" href=\"/QZMethod/Ask\">Ask</a> "
                     "<a id=\"browse\" href=\"/QZMethod/Browse\">Browse</a></body></html>");
  QZ_REQUIRE_FOUND(StartChromium());
  const std::string page = OpenHome();

  // ADD RECORD: the entry form with its field, check box, radio buttons
  // and titled buttons; filled, the large size chosen, saved.
  EXPECT_EQ(Click(page, "#enter"), "clicked");
  const std::string form = WaitFor(
      page, "document.forms.length>0 ? new URL(document.forms[0].action).pathname.split('/').slice(0,4).join('/')+'|'+"
            "Array.from(document.forms[0].elements).map(e=>e.type+':'+e.name+'='+e.value).join(',') : ''");
  EXPECT_EQ(form,
            "/QZdataentry/1/1|text:QZField-1-1=,checkbox:QZField-1-2=on,radio:qzradio.v=vSmall,"
            "radio:qzradio.v=vLarge,submit:QZVar.bOK=Save,submit:QZVar.bCancel=");
  // Each object at its place in the form (the body's margin is 8 pixels;
  // the fields are as high as a browser's inputs): the row of tabs at the
  // top pushes nothing below it down.
  const std::string tops = chromium_.Evaluate(
      page, "(function(){const f=document.forms[0];"
            "return [document.links[0],f.elements['QZField-1-1'],f.elements['QZField-1-2'],f.elements['QZVar.bOK']]"
            ".map(e=>Math.round(e.getBoundingClientRect().top-8)).join(' ');})()");
  std::istringstream read(tops);
  for (const int placed : {0, 30, 60, 130}) {
    int shown = -1;
    read >> shown;
    // A browser's check box and button sit a few pixels into their place.
    EXPECT_TRUE(shown >= placed && shown <= placed + 6) << placed << " shows at " << shown << " (" << tops << ")";
  }
  EXPECT_EQ(chromium_.Evaluate(page, "document.links[0].innerText+'|'+document.body.innerText.split('\\n')[0].trim()"),
            "Notes|Entry Notes");
  ASSERT_NO_FATAL_FAILURE(Screenshot(page, "entry-form"));
  EXPECT_EQ(chromium_.Evaluate(page, "(function(){const f=document.forms[0];"
                                     "f.elements['QZField-1-1'].value='Ada Lovelace';"
                                     "f.elements['QZField-1-2'].click();"
                                     "document.querySelector('input[value=vLarge]').click();"
                                     "f.elements['QZVar.bOK'].click();return 'sent';})()"),
            "sent");
  EXPECT_EQ(WaitFor(page, "document.getElementById('browse') ? 'home' : ''"), "home");
  // Read back by a client of the database: the saved record, its boolean
  // checked and the size the method took from the radio button.
  {
    std::unique_ptr<RawClient> client = LoggedInClient("Designer", "");
    ASSERT_NE(client, nullptr);
    EXPECT_GT(StartMethod(*client, "Dump"), 0);
    EXPECT_EQ(AwaitFile(DatabaseFile("entries.txt")), "Ada Lovelace\tTrue\t2\r\n") << program_.output();
  }

  // ALERT: its text on the page; its OK ends it, accepted.
  EXPECT_EQ(Click(page, "#tell"), "clicked");
  EXPECT_EQ(WaitFor(page, "document.body.innerText.indexOf('The desk is open')>=0 && document.forms.length>0 ? "
                          "Array.from(document.forms[0].elements).map(e=>e.name+'='+e.value).join(',') : ''"),
            "QZVar.bOK=OK");
  ASSERT_NO_FATAL_FAILURE(Screenshot(page, "alert"));
  EXPECT_EQ(Click(page, "input[name='QZVar.bOK']"), "clicked");
  EXPECT_EQ(WaitFor(page, "document.getElementById('browse') ? 'home' : ''"), "home");
  EXPECT_EQ(AwaitFile(DatabaseFile("told.txt")), "told") << program_.output();

  // CONFIRM answered by its Cancel button, then REQUEST by a typed name.
  const std::string buttons =
      "document.forms.length>0 ? (document.body.innerText.match(/Open the desk\\?|Your name\\?/)||[''])[0]+'|'+"
      "Array.from(document.forms[0].elements).map(e=>e.name+'='+e.value).join(',') : ''";
  EXPECT_EQ(Click(page, "#ask"), "clicked");
  EXPECT_EQ(WaitFor(page, buttons), "Open the desk?|QZVar.bCancel=Cancel,QZVar.bOK=OK");
  EXPECT_EQ(Click(page, "input[name='QZVar.bCancel']"), "clicked");
  EXPECT_EQ(chromium_.EvaluateUntil(page, buttons, [](const std::string& v) { return v.rfind("Your name?", 0) == 0; }),
            "Your name?|QZVar.Ent0=nobody,QZVar.bCancel=Cancel,QZVar.bOK=OK");
  EXPECT_EQ(chromium_.Evaluate(page, "(function(){const f=document.forms[0];f.elements['QZVar.Ent0'].value='Ada';"
                                     "f.elements['QZVar.bOK'].click();return 'sent';})()"),
            "sent");
  EXPECT_EQ(WaitFor(page, "document.getElementById('browse') ? 'home' : ''"), "home");
  EXPECT_EQ(AwaitFile(DatabaseFile("asked.txt")), "not confirmed, named Ada") << program_.output();

  // MODIFY SELECTION of 200 records: 20 a page, forward to page 2 and back.
  const std::string rows =
      "(function(){const c=Array.from(document.querySelectorAll('tr')).slice(1).map(r=>r.cells[1].innerText.trim());"
      "const l=Array.from(document.links).filter(a=>a.pathname.indexOf('/QZDisplaySel/')==0).length;"
      "return c.length ? c.length+' rows '+c[0]+'-'+c[c.length-1]+', '+l+' page links' : '';})()";
  EXPECT_EQ(Click(page, "#browse"), "clicked");
  EXPECT_EQ(WaitFor(page, rows), "20 rows 1-20, 9 page links");
  // Each row's link shows the program's record picture at its size.
  EXPECT_EQ(WaitFor(page, "Array.from(document.images).every(i=>i.complete) ? Array.from(new Set(Array.from("
                          "document.images).map(i=>i.getAttribute('width')+'x'+i.getAttribute('height')+' '+"
                          "i.naturalWidth+'x'+i.naturalHeight))).join(',') : ''"),
            "16x16 16x16");
  ASSERT_NO_FATAL_FAILURE(Screenshot(page, "list-page-1"));
  EXPECT_EQ(Click(page, "a[href^='/QZDisplaySel/2/']"), "clicked");
  EXPECT_EQ(chromium_.EvaluateUntil(page, rows, [](const std::string& v) { return v.rfind("20 rows 21-", 0) == 0; }),
            "20 rows 21-40, 9 page links");
  ASSERT_NO_FATAL_FAILURE(Screenshot(page, "list-page-2"));
  EXPECT_EQ(Click(page, "a[href^='/QZDisplaySel/1/']"), "clicked");
  EXPECT_EQ(chromium_.EvaluateUntil(page, rows, [](const std::string& v) { return v.rfind("20 rows 1-", 0) == 0; }),
            "20 rows 1-20, 9 page links");
  chromium_.Stop();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// Without a home page the session's home is its menu bar: its items run
// their methods in the session. A dialog gives its variables back to the
// method; a record modified in its window is read back by a client. Boxes
// and fields the method set before the page show their values.
TEST_F(WebFormsTest, MenuBarDialogAndRecordWindowArePagesOfTheSession) {
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("webdesk.qzdb")));
  QZ_REQUIRE_FOUND(StartChromium());
  const std::string page = chromium_.NewPage();
  ASSERT_FALSE(page.empty());
  ASSERT_TRUE(chromium_.Navigate(page, WebBase() + "/"));
  const std::string items = "Array.from(document.links).map(a=>a.innerText.trim()).join(',')";
  const std::string home = "document.title.indexOf('Menu Bar')==0 ? " + items + " : ''";
  EXPECT_EQ(WaitFor(page, home), "Pick,Change,List,Shout");
  EXPECT_EQ(chromium_.Evaluate(page, "Array.from(document.querySelectorAll('font b')).map(b=>b.innerText.trim()).join(',')"),
            "Desk,Noise");
  ASSERT_NO_FATAL_FAILURE(Screenshot(page, "menu-bar"));
  const auto choose = [&](const std::string& text) {
    return chromium_.Evaluate(page, "(function(){const a=Array.from(document.links).find(a=>a.innerText.trim()==" +
                                        HeadlessChromium::Quoted(text) + ");if(!a)return 'missing';a.click();return 'clicked';})()");
  };

  EXPECT_EQ(choose("Shout"), "clicked");
  EXPECT_EQ(AwaitFile(DatabaseFile("shouted.txt")), "shouted") << program_.output();
  EXPECT_EQ(WaitFor(page, home), "Pick,Change,List,Shout");

  // FORM DIALOG: the variable the method set is the input's value, the box
  // and the radio button the form's method set at the load are checked; the
  // visitor's answers come back to the method.
  EXPECT_EQ(choose("Pick"), "clicked");
  const std::string inputs =
      "document.forms.length>0 ? Array.from(document.forms[0].elements).map(e=>e.type+':'+e.name+'='+e.value+"
      "(e.checked?'*':'')).join(',') : ''";
  EXPECT_EQ(WaitFor(page, inputs),
            "text:QZVar.vWho=nobody,checkbox:QZVar.cLoud=on*,radio:qzradio.r=rTea,radio:qzradio.r=rCoffee*,"
            "submit:QZVar.bOK=OK");
  ASSERT_NO_FATAL_FAILURE(Screenshot(page, "dialog"));
  EXPECT_EQ(chromium_.Evaluate(page, "(function(){const f=document.forms[0];f.elements['QZVar.vWho'].value='Ada';"
                                     "f.elements['QZVar.cLoud'].click();"
                                     "document.querySelector('input[value=rTea]').click();"
                                     "f.elements['QZVar.bOK'].click();return 'sent';})()"),
            "sent");
  EXPECT_EQ(AwaitFile(DatabaseFile("picked.txt")), "1 Ada loud 0 tea 1 coffee 0") << program_.output();
  EXPECT_EQ(WaitFor(page, home), "Pick,Change,List,Shout");

  // MODIFY RECORD: the record's values on the page, its boolean checked.
  EXPECT_EQ(choose("Change"), "clicked");
  EXPECT_EQ(WaitFor(page, inputs),
            "text:QZField-1-1=Ada,checkbox:QZField-1-2=on*,submit:QZVar.bOK=Save,submit:QZVar.bCancel=Cancel");
  ASSERT_NO_FATAL_FAILURE(Screenshot(page, "record-window"));
  EXPECT_EQ(chromium_.Evaluate(page, "(function(){const f=document.forms[0];f.elements['QZField-1-1'].value='Ada Byron';"
                                     "f.elements['QZField-1-2'].click();"
                                     "f.elements['QZVar.bOK'].click();return 'sent';})()"),
            "sent");
  EXPECT_EQ(WaitFor(page, home), "Pick,Change,List,Shout");
  {
    std::unique_ptr<RawClient> client = LoggedInClient("Designer", "");
    ASSERT_NE(client, nullptr);
    EXPECT_GT(StartMethod(*client, "Dump"), 0);
    EXPECT_EQ(AwaitFile(DatabaseFile("entries.txt")), "Ada Byron\tFalse\t1\r\nBlaise\tFalse\t2\r\n") << program_.output();
  }

  // MODIFY SELECTION lists the records in the output form the method set.
  EXPECT_EQ(choose("List"), "clicked");
  EXPECT_EQ(WaitFor(page, "document.title.indexOf('Display')==0 ? document.title+'|'+Array.from("
                          "document.querySelectorAll('tr')).slice(1).map(r=>r.cells[1].innerText.trim()).join(',') : ''"),
            "Display Selection: Lines|Ada Byron,Blaise");
  chromium_.Stop();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A link of a page the session has replaced, followed while a dialog waits:
// the visitor is told the page is out of date, and the dialog still takes
// its answer.
TEST_F(WebFormsTest, AnOldPagesLinkWhileADialogWaitsIsToldItIsOutOfDate) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("webdesk.qzdb")));
  const WebReply home = Fetch("/", {"-L"});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(home.body, m, std::regex("/QZmenu/1-1-1/%23%23[0-9]+\\.[0-9]+"))) << home.body;
  const std::string pick = m[0];
  const WebReply dialog = Fetch(pick);
  ASSERT_TRUE(std::regex_search(dialog.body, m, std::regex("Action=\"([^\"]+)\""))) << dialog.body;
  const std::string answer = m[1];
  const WebReply old = Fetch(pick);
  EXPECT_EQ(old.status, 200);
  EXPECT_NE(old.body.find("This page is out of date"), std::string::npos) << old.head << old.body;
  Fetch(answer, {"--data", "QZVar.vWho=Ada&QZVar.bOK=OK"});
  EXPECT_EQ(AwaitFile(DatabaseFile("picked.txt")), "1 Ada loud 0 tea 0 coffee 0") << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// A visitor who never answers an alert: after the session's time-out the
// session has ended (its method aborted), and its marker leads to a new
// session.
TEST_F(WebFormsTest, AnAlertNobodyAnswersEndsItsSessionAtTheTimeOut) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string structure = MakeDatabase("impatient.qzdb");
  sandbox_.WriteFile("db/WebFolder/index.html", "<html><body><a href=\"/QZMethod/Tell\">Tell</a></body></html>");
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply home = Fetch("/", {"-L"});
  std::smatch m;
  ASSERT_TRUE(std::regex_search(home.body, m, std::regex("/QZMethod/Tell/%23%23([0-9]+)\\.[0-9]+"))) << home.body;
  const std::string link = m[0];
  const std::string session = m[1];
  const std::regex action("Action=\"/QZdataentry/0/0/%23%23([0-9]+)\\.");
  const WebReply alert = Fetch(link);
  EXPECT_NE(alert.body.find("Anyone there?"), std::string::npos) << alert.head << alert.body;
  ASSERT_TRUE(std::regex_search(alert.body, m, action)) << alert.body;
  EXPECT_EQ(m[1], session);
  // 5 seconds of waiting and some to spare; meanwhile the link's page is
  // still the session's, which would refuse the link as an old page.
  sleep(8);
  const WebReply later = Fetch(link);
  ASSERT_TRUE(std::regex_search(later.body, m, action)) << later.body;
  EXPECT_NE(m[1], session);
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
