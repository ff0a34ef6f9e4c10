/*
 * Builds small chains of form objects and menu resources, has the page writers turn them into
 * HTML, and compares the result with exact fragments, counts and patterns. Tests of the writers go
 * through Page, which collects the output in a memory stream. Tests of the senders run their call
 * with InSession, and the reply arrives in formPagesSent through the replaced transport. The base
 * fixture compares the count of live handles at teardown, so a test that loads menus or opens a
 * data file must hand the difference to Accept, and must free what it made itself.
 */
#include "web/formpages/form_pages.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>

#include "foundation/resources/default_menu_bar.h"
#include "language/tokens/method_store.h"
#include "shell/system/database_menus.h"
#include "tests/web/formpages/form_pages_fixture.h"
#include "web/formpages/form_page_actions.h"
#include "web/formpages/web_menu_bars.h"
#include "web/server/web_server.h"
#include "web/http/request_line.h"
#include "web/sessions/web_sessions.h"

// Handed to posix_spawnp so that the shell gets this process's environment, including the PATH by
// which it finds xmllint.
extern char** environ;

namespace {

// Gathers the bytes of the replies sent through the transport. It outlives a test, so SetUp
// empties it, and a test that sends twice empties it in between.
std::string formPagesSent;

// Leaves both arguments as they are: the tests start their replies themselves and need no incoming
// connection.
void FormPagesAccept(int32_t*, int32_t*) {}
// Appends instead of replacing, because one reply may come in several writes, and reports status 0
// for each so that the sender goes on.
void FormPagesWrite(int32_t, const void* data, int32_t count, int32_t* status) {
  formPagesSent.append(static_cast<const char*>(data), size_t(count));
  *status = 0;
}

// xmllint's complaints about an HTML page, one per line; empty when it finds
// none. Pages are HTML 3.2 / 4.0 with upper-case tags, which it reads as
// HTML.
std::string FormPagesLint(const std::string& page, const std::string& folder) {
  const std::string path = folder + "/page.html";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before xmllint opens it. An earlier page in the same folder is overwritten.
  std::ofstream(path, std::ios::binary) << page;
  const std::string errors = folder + "/lint.txt";
  // The redirection is the shell's work, which is why sh is started with -c and not xmllint
  // directly.
  const std::string command = "xmllint --html --noout " + path + " 2> " + errors;
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  // A shell that can't be started gives a non-empty text, so a caller that expects "" fails
  // instead of passing on a page nobody checked.
  if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return "no xmllint";
  int status = 0;
  // The errors file is complete only once the child has ended. The exit status isn't looked at:
  // the text in the file decides.
  waitpid(pid, &status, 0);
  std::ifstream in(errors);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text;
}

// The page of a whole reply: what follows the blank line after the headers.
std::string FormPagesBody(const std::string& reply) {
  // Only the first blank line counts, and the 4 skips its two line ends: in "A\r\n\r\nB" it is
  // found at 1 and the page starts at 5. A reply without one gives an empty page, on which the
  // callers' searches fail.
  const size_t at = reply.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : reply.substr(at + 4);
}

// Adds to the base fixture a transport that writes to memory and a helper that runs a page writer
// on a chain.
class FormPages : public FormPagesTest {
 protected:
  void SetUp() override {
    FormPagesTest::SetUp();
    // The form's name holds "<", "&" and ">" so that a title written without escaping shows up in
    // the tests. The base SetUp has to run first, since it makes the table ready.
    SetFormList(People(), {{"<People & Co>", 0, 0}});
    formPagesSent.clear();
    externalWebTransport.Accept = FormPagesAccept;
    externalWebTransport.Write = FormPagesWrite;
  }
  void TearDown() override {
    externalWebTransport = ExternalWebTransport{};
    FormPagesTest::TearDown();
  }
  // Runs one writer on a stream of its own and returns what it wrote; the writer's return code
  // goes to result_. With `whole` at 1 the text is a full reply, headers included, so callers cut
  // it with FormPagesBody; with 0 it is a bare part. The text is copied out before the stream is
  // disposed of.
  std::string Page(uint8_t whole, Handle objects, int16_t (*writer)(uint8_t, Handle, MemStream*) = WriteFormPage) {
    MemStream s;
    MemStreamOpen(&s, 0, 0);
    result_ = writer(whole, objects, &s);
    const std::string text = Text(&s);
    MemStreamDispose(&s);
    return text;
  }
  // A menu URL naming a menu or item far past the bar's chooses nothing.
  void ExpectMenuUrlsPastTheBarChooseNothing() {
    // 2147483647 is the largest int32_t, so arithmetic on it ahead of a range check would
    // overflow. 99 is merely past the end, and the last URL names bar 9 where only bar 1 is
    // stored. The menus must still be loaded when this runs.
    for (const char* url : {"/QZmenu/1-2147483647-1", "/QZmenu/1-1-2147483647", "/QZmenu/1-99-1", "/QZmenu/9-1-1"}) {
      Handle text = AllocHandle(int32_t(std::strlen(url)));
      std::memcpy(*text, url, std::strlen(url));
      // Starts at -1 so that the 0 expected below can only come from SelectMenuItem.
      int16_t chosen = -1;
      InSession([&] {
        fields_->request.SessionIndex = process_;
        // Cleared first, so that a 0 afterwards shows that no method was set for the session to
        // run.
        fields_->SessionEvent.Method = 0;
        const uint8_t web = CurrentProcessContext->webFlag;
        // The call runs with the process marked as a web one; the flag and the session index are
        // put back before the job ends, as later jobs use the same process.
        CurrentProcessContext->webFlag = 1;
        int32_t position = -1;
        // Reading from position -1 takes the first segment and moves the position on, so
        // SelectMenuItem starts at the numbers. The segment comes back as a handle to be freed
        // here, or the count at teardown would be off.
        FreeHandle(NextUrlSegment(text, &position));
        chosen = SelectMenuItem(text, &position);
        fields_->request.SessionIndex = 0;
        CurrentProcessContext->webFlag = web;
      });
      EXPECT_EQ(chosen, 0) << url;
      EXPECT_EQ(fields_->SessionEvent.Method, 0) << url;
      FreeHandle(text);
    }
  }
  // The return code of the latest Page call; each call overwrites it, so check it before writing
  // another page.
  int16_t result_ = 0;
};

TEST_F(FormPages, AWholePageWithOneObjectHasNoGrid) {
  Handle text = StaticTextOf("Tom & \"Jerry\"", 40, 10, 60, 200);
  const std::string reply = Page(1, Chain({text}));
  ASSERT_EQ(result_, 0);
  // rfind with position 0 can match only at the very start, so this tests for a prefix without
  // searching the whole reply.
  EXPECT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
  const std::string page = FormPagesBody(reply);
  // The header must give the length of the body alone, in bytes, without the headers and the blank
  // line.
  EXPECT_NE(reply.find("Content-Length: " + std::to_string(page.size()) + "\r\n"), std::string::npos);
  EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<HTML>\r\n", 0), 0u);
  EXPECT_NE(page.find("<META NAME=\"GENERATOR\" CONTENT=\"Zentrix - QZ\">\r\n"), std::string::npos);
  // The form's name is data: escaped.
  EXPECT_NE(page.find("<TITLE>Data Entry: &#60;People &#38; Co&#62;</TITLE>"), std::string::npos);
  // "%23%23" is "##" percent-encoded, followed by the fixture's session 77 and page 3: this marker
  // carries the session when relative URLs are off.
  EXPECT_NE(page.find("<FORM Method=\"POST\" Action=\"/QZdataentry/1/1/%23%2377.3\">"), std::string::npos);
  EXPECT_EQ(page.find("<TABLE"), std::string::npos);
  // The object's text is data too (a text's "<...>" would name a field).
  EXPECT_NE(page.find("Tom &#38; &#34;Jerry&#34;"), std::string::npos) << page;
  // The object starts 40 pixels down: line breaks of the first line height.
  EXPECT_NE(page.find("<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\n"), std::string::npos);
  // Each of the three closing lines has 7 characters and a two-byte line end: 3 * 9 = 27.
  EXPECT_EQ(page.substr(page.size() - 27), "</FORM>\r\n</BODY>\r\n</HTML>\r\n");
  EXPECT_EQ(FormPagesLint(page, sandbox_.Path("")), "");
  Unchain({text});

  // With relative URLs the action is relative and carries no marker (they
  // need the Host header for the page's base).
  const char* request = "GET / HTTP/1.0\r\nHost: shop.example\r\n\r\n";
  // The request is left in place for the fixture's ResetWebFieldsAfterRequest at teardown.
  MemStreamOpen(&fields_->request.Received, 0, 0);
  MemStreamWrite(&fields_->request.Received, request, int32_t(std::strlen(request)));
  // This setting switches the page to relative URLs; the fixture turns it off for each test.
  fields_->UseCookies = 1;
  const std::string relative = Page(1, Chain({text}));
  EXPECT_NE(relative.find("<FORM Method=\"POST\" Action=\"QZdataentry/1/1/\">"), std::string::npos);
  // The marker is only in the page's base.
  const size_t base = relative.find("<BASE HREF=\"http://shop.example/%23%23");
  // The next search starts from this position, so the test must stop here when the base is
  // missing. It begins at the ">" that closes the BASE tag, which leaves out the one marker that
  // belongs there.
  ASSERT_NE(base, std::string::npos) << relative;
  EXPECT_EQ(relative.find("%23%23", relative.find('>', base)), std::string::npos);
  Unchain({text});
}

// The missing form must be noticed before anything is written: the stream stays empty, without
// even a status line, and the code tells the caller why.
TEST_F(FormPages, WithoutAFormThereIsNoPage) {
  CurrentFormRunState()->currentFormWindow = nullptr;
  EXPECT_EQ(Page(1, nullptr), "");
  EXPECT_EQ(result_, kNoFormRecord);
}

// A part is meant to stand inside another page, so it has no status line and no HTML element.
// Static texts take no input, so no FORM element is opened for them either.
TEST_F(FormPages, APartialPageOfPlainObjectsHasNoFormElement) {
  Handle text = StaticText(0, 0, 20, 100);
  Handle other = StaticText(30, 0, 40, 100);
  fields_->FormPageMode = 1;  // no grid
  const std::string part = Page(0, Chain({text, other}));
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(part.find("<FORM"), std::string::npos);
  EXPECT_EQ(part.find("<HTML>"), std::string::npos);
  EXPECT_EQ(part.find("HTTP/1.0"), std::string::npos);
  Unchain({text, other});
}

TEST_F(FormPages, ObjectsOnAGridTakeCellsBySize) {
  Handle wide = StaticText(0, 0, 20, 100);  // 20 high, 100 wide at the top left
  Handle low = StaticText(60, 150, 70, 200);
  const std::string page = FormPagesBody(Page(1, Chain({wide, low})));
  ASSERT_EQ(result_, 0);
  // The table is as wide as the rightmost edge of the objects, here 200 from the second text.
  EXPECT_NE(page.find("<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\" WIDTH=\"200\">"), std::string::npos);
  // Cells are 5 pixels, so the text 20 high must span 20 / 5 = 4 rows. The column span is captured
  // and only bounded: 100 / 5 = 20 is the most it may take.
  const std::regex cell("<TD VALIGN=\"TOP\" COLSPAN=\"(\\d+)\" ROWSPAN=\"4\">");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, cell)) << page.substr(0, 2000);
  EXPECT_LE(std::stoi(m[1]), 20);
  EXPECT_GE(std::stoi(m[1]), 2);
  // Every row has the same width in columns: 41 columns of 5 pixels.
  size_t rows = 0;
  for (size_t at = page.find("<TR>"); at != std::string::npos; at = page.find("<TR>", at + 1)) ++rows;
  // The lowest edge is at 70 pixels: 70 / 5 = 14 rows, and one more makes 15, just as 200 / 5 = 40
  // columns and one more make 41.
  EXPECT_EQ(rows, 15u);
  EXPECT_EQ(FormPagesLint(page, sandbox_.Path("")), "");
  Unchain({wide, low});
}

TEST_F(FormPages, TheGridSpansCellsAndSkipsWhatARowSpanCovers) {
  // Three rows of four columns, stored row by row: index = row * 4 + column. So 0 is the top left
  // cell, 3 the last of the first row, and 5 the second cell of the second row.
  GridCell cells[3 * 4] = {};
  MemStreamOpen(&cells[0].html, 0, 0);
  MemStreamWriteCString(&cells[0].html, "A");
  cells[0].used = 1;
  cells[0].rect = Rect{0, 0, 10, 10};  // two columns, two rows
  MemStreamOpen(&cells[3].html, 0, 0);
  MemStreamWriteCString(&cells[3].html, "B");
  cells[3].used = 1;
  cells[3].rect = Rect{0, 15, 5, 20};
  MemStream s;
  MemStreamOpen(&s, 0, 0);
  WriteGridTable(&s, cells, 3, 4, 20);
  // In the first row A takes columns 0 and 1, column 2 is an empty cell and B fills column 3. In
  // the second row A's row span still covers columns 0 and 1, so only the two free ones are
  // written, joined in one empty cell. The third row is one empty cell of four columns. A covered
  // cell written again would push its row wider than the table.
  EXPECT_EQ(Text(&s),
            "<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\" WIDTH=\"20\">\r\n"
            "<TR><TD VALIGN=\"TOP\" COLSPAN=\"2\" ROWSPAN=\"2\">A</TD><TD HEIGHT=\"5\"></TD>"
            "<TD VALIGN=\"TOP\">B</TD></TR>\r\n"
            "<TR><TD HEIGHT=\"5\" COLSPAN=\"2\"></TD></TR>\r\n"
            "<TR><TD HEIGHT=\"5\" COLSPAN=\"4\"></TD></TR>\r\n"
            "</TABLE>\r\n");
  MemStreamDispose(&s);
  // A cell below, inside what the span would cover, cuts the span short so
  // that its object stays on the page.
  MemStreamOpen(&cells[5].html, 0, 0);
  MemStreamWriteCString(&cells[5].html, "C");
  cells[5].used = 1;
  cells[5].rect = Rect{5, 5, 10, 10};
  MemStreamOpen(&s, 0, 0);
  // C sits at row 1, column 1, inside A's two by two block. A keeps its two columns but loses the
  // row span, so the second row is free to hold C.
  WriteGridTable(&s, cells, 3, 4, 20);
  EXPECT_NE(Text(&s).find("<TR><TD VALIGN=\"TOP\" COLSPAN=\"2\">A</TD>"), std::string::npos) << Text(&s);
  EXPECT_NE(Text(&s).find(">C</TD>"), std::string::npos);
  MemStreamDispose(&s);
  // The writer leaves the cells' streams to its caller, which is also what lets the same cells be
  // written twice above.
  for (int i : {0, 3, 5}) MemStreamDispose(&cells[i].html);
}

TEST_F(FormPages, Html40PagesPlaceObjectsWithStyleRules) {
  // Mode 3 asks for HTML 4.0 whatever the browser, so no request text is needed here.
  fields_->FormPageMode = 3;
  Handle thin = Shape(kObjRect, 10, 20, 110, 20);  // one pixel wide once adjusted
  ObjectAs<ShapeObject>(thin)->penWidth = 2;
  ObjectAs<ShapeObject>(thin)->foreColor = 0xFF0000;
  // The rectangle is top, left, bottom, right, while the style rule gives sizes: height 60 - 10 =
  // 50 and width 140 - 40 = 100.
  Handle box = Shape(kObjRect, 10, 40, 60, 140);
  ObjectAs<ShapeObject>(box)->penWidth = ObjectAs<ShapeObject>(box)->penHeight = 3;
  ObjectAs<ShapeObject>(box)->filled = 1;
  ObjectAs<ShapeObject>(box)->backColor = 0x123456;
  Handle text = StaticText(70, 0, 90, 100);
  ObjectAs<TextObject>(text)->fontSize = 14;
  Handle invisibleButton = Active("b", 18, 0, 0, 20, 20);
  // The class numbers follow the order of the chain: thin is x1, box x2 and text x3. The button
  // comes last, so a block for it would show as x4.
  const std::string page = FormPagesBody(Page(1, Chain({thin, box, text, invisibleButton})));
  ASSERT_EQ(result_, 0);
  EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Final//EN\">", 0), 0u);
  // A frame one pixel wide has a left border only; a wider one a border all
  // round and its fill (colours are the object writers').
  EXPECT_TRUE(std::regex_search(page, std::regex("DIV\\.x1 \\{ position: absolute; top: 10px; left: 20px; "
                                                 "height: 100px; width: 1px; border: solid [^;]*; "
                                                 "border-left-width: 2px;  border-top-width: 0px; "
                                                 "border-bottom-width: 0px; border-right-width: 0px;"
                                                 "overflow: visible; \\}\r\n")))
      << page.substr(0, 1500);
  EXPECT_TRUE(std::regex_search(page, std::regex("DIV\\.x2 \\{ position: absolute; top: 10px; left: 40px; "
                                                 "height: 50px; width: 100px; border: solid [^;]*; "
                                                 "border-width: 3px; background: [^;]*; overflow: visible; \\}")));
  EXPECT_NE(page.find("DIV.x3 { position: absolute; top: 70px; left: 0px; height: 20px; width: 100px; "
                      "font-size: 14pt; overflow: hidden; }"),
            std::string::npos);
  EXPECT_EQ(page.find("DIV.x4"), std::string::npos);  // an invisible button has no block
  // The thin frame's block has nothing to show inside it, as its border is the whole drawing.
  EXPECT_NE(page.find("<DIV CLASS=x1>\r\n<B></B>\r\n</DIV>\r\n"), std::string::npos);
  EXPECT_LT(page.find("</STYLE>"), page.find("</HEAD>"));
  // The mode is the page's: the session's setting is kept.
  EXPECT_EQ(fields_->FormPageMode, 3);
  Unchain({thin, box, text, invisibleButton});
}

// The session's mode stays 0 throughout: the browser's User-Agent raises the page to HTML 4.0, and
// the form's header can hold it at 3.2.
TEST_F(FormPages, AMozillaBrowserGetsHtml40UnlessTheFormForbidsIt) {
  const char* request = "GET / HTTP/1.0\r\nUser-Agent: Mozilla/5.0 (X11)\r\n\r\n";
  MemStreamOpen(&fields_->request.Received, 0, 0);
  MemStreamWrite(&fields_->request.Received, request, int32_t(std::strlen(request)));
  Handle text = StaticText(0, 0, 20, 100);
  EXPECT_NE(Page(1, Chain({text})).find("HTML 4.0 Final"), std::string::npos);
  EXPECT_EQ(fields_->FormPageMode, 0);
  form_.formHeader = NewFormHeader(1);
  // This flag in the form's header is what forbids HTML 4.0; it also keeps the entry-check script
  // off the page in a later test.
  ObjectAs<FormHeader>(form_.formHeader)->kept1 = 1;
  EXPECT_NE(Page(1, Chain({text})).find("HTML 3.2 Final"), std::string::npos);
  // The header isn't among the objects the fixture owns, so it is freed here, and the pointer
  // cleared so that the window doesn't keep a freed handle.
  ASSERT_EQ(0, DisposeObjectChain(form_.formHeader, true));
  form_.formHeader = nullptr;
  Unchain({text});
}

TEST_F(FormPages, AListPageLinksItsRecordsAndItsPages) {
  // Opening and closing the data file changes the number of live handles; the count taken here
  // lets Accept make up for it at the end.
  const int32_t beforeData = LiveHandleCount();
  OpenEmptyDataFile();
  // The list of Notes (1 Id, 2 Title).
  constexpr int16_t kNotes = 2;
  // 45 records at 20 to a page make three pages, the last with 5, so the page shown below has a
  // neighbour on both sides.
  for (int32_t i = 0; i < 45; ++i) {
    StoredRecordImage image{{StoredField::Longint(i), StoredField::Alpha("note " + std::to_string(i))}};
    std::vector<uint8_t> stored;
    ASSERT_EQ(0, EncodeStoredRecord(image, &stored));
    int32_t record = kNewRecord;
    ASSERT_EQ(SaveStoredForm(kNotes, &record, stored.data(), int32_t(stored.size())), 0);
  }
  // The window was set up for People; table, number and record must change together, or the rows
  // would be read with another table's fields.
  form_.table = TableDescriptorOf(kNotes);
  form_.tableNumber = kNotes;
  form_.record = Record(kNotes);
  SetFormList(form_.table, {{"<Notes & Co>", 0, 0}});
  ASSERT_EQ(SelectAllRecords(kNotes), 0);
  ASSERT_EQ(CurrentTableState(kNotes)->recordCount, 45);
  fields_->DefaultLinkPicture = 0;
  fields_->ListPageSize = 20;
  fields_->MaxPageLinks = 20;
  // List positions count from 0, so with a page size of 20 the position 20 is the start of the
  // second page, which runs to 39.
  fields_->ListFirstRecord = 20;
  fields_->LinkPictureId = 300;
  Handle name = FieldAt(2, 0, 0, 20, 100);
  ObjectAs<FieldObject>(name)->tableNumber = kNotes;
  MemStream s;
  MemStreamOpen(&s, 0, 0);
  const int32_t before = LiveHandleCount();
  // The writer loads each listed record in turn, which replaces the table's buffer. The window
  // starts with the current buffer so that the check below can tell whether it was pointed at the
  // new one.
  form_.record = CurrentTableState(kNotes)->recordBuffer;
  ASSERT_EQ(WriteListPage(1, Chain({name}), nullptr, &s), 0);
  const std::string page = FormPagesBody(Text(&s));
  MemStreamDispose(&s);
  EXPECT_EQ(LiveHandleCount(), before);  // the records shown are let go
  // The form shows the table's current record again, not the one the
  // rows replaced (freed).
  EXPECT_EQ(form_.record, CurrentTableState(kNotes)->recordBuffer);
  EXPECT_NE(page.find("<TITLE>Display Selection: &#60;Notes &#38; Co&#62;</TITLE>"), std::string::npos);
  EXPECT_NE(page.find("<TABLE Border Cellpadding=\"10\">"), std::string::npos);
  // The first, empty heading stands over the column of record links.
  EXPECT_NE(page.find("<TR><TH></TH><TH>Title</TH></TR>"), std::string::npos);
  // Records 20 to 39 of the list, each with its link.
  EXPECT_NE(page.find("<A Href=\"/QZdisprec/20/%23%2377.3\"><IMG Src=\"/QZimg/qzres/300\" Border=\"0\"></A>"),
            std::string::npos)
      << page.substr(0, 1500);
  EXPECT_NE(page.find("/QZdisprec/39/"), std::string::npos);
  // The positions just outside the page, 40 and 19, must have no link.
  EXPECT_EQ(page.find("/QZdisprec/40/"), std::string::npos);
  EXPECT_EQ(page.find("/QZdisprec/19/"), std::string::npos);
  // Three page links, the current one as plain text.
  EXPECT_NE(page.find("<A Href=\"/QZDisplaySel/1/%23%2377.3\">1</A> 2 <A Href=\"/QZDisplaySel/3/%23%2377.3\">3</A> "),
            std::string::npos);
  EXPECT_EQ(FormPagesLint(page, sandbox_.Path("")), "");
  Unchain({name});
  // Freed before Accept: if it were still alive there, it would be counted as lasting, and freeing
  // it at teardown would leave the count short.
  Free(name);
  CloseDataDirectory();
  // Storage that is still open is closed before the handles are counted again.
  if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
  Accept(beforeData);
}

// Menu bar resources: bar 1 of `menus` menus, menu n titled "M<n>", each
// with one item "Item" whose method does not exist.
struct FormPagesItem {
  const char* text;
  // The name of the method the item runs. A name that isn't in the project, or that the web may
  // not call, makes the page show the item disabled.
  const char* method;
  // Flags on top of kItemEnabled, which is set for each item stored.
  uint16_t flags;
};

// Adds a list naming the bar, the menus and the bar itself to the structure file. The handles are
// not freed here, so callers count from before this call and pass that count to Accept.
void FormPagesStoreMenuBar(int16_t menus, const char* firstTitle,
                           const std::vector<FormPagesItem>& items = {{"Item", "NoSuchMethod", 0}}) {
  // The resources must land in the structure file, where the loader below looks for them; the file
  // in use before is chosen again at the end.
  const int16_t previous = RFUseFile(StructureFileRefNum);
  Handle list = AllocZeroedHandle(4);
  // 128 is the id under which the bar itself is added further down.
  const int16_t listWords[2] = {1, 128};
  std::memcpy(*list, listWords, 4);
  ASSERT_EQ(RFAddResource(list, kMenuBarListType, 0), 0);
  // The bar starts with its number of menus, and each entry after the head starts with the
  // resource id of one menu: 3001 for the first, 3002 for the second.
  Handle bar = AllocZeroedHandle(kMenuBarHeadBytes + kMenuBarEntryBytes * menus + 6);
  std::memcpy(*bar, &menus, 2);
  for (int16_t n = 1; n <= menus; ++n) {
    const int16_t id = int16_t(3000 + n);
    std::memcpy(*bar + kMenuBarHeadBytes + kMenuBarEntryBytes * (n - 1), &id, 2);
    const int16_t count = int16_t(items.size());
    // A menu record holds its item count in bytes 0 and 1, the title's length in byte 2 and its
    // characters from byte 3, then the items at a fixed size each.
    Handle menu = AllocZeroedHandle(kMenuRecordHeadBytes + kMenuItemRecordBytes * count);
    std::memcpy(*menu, &count, 2);
    const std::string title = n == 1 ? firstTitle : "M" + std::to_string(n);
    (*menu)[2] = char(title.size());
    std::memcpy(*menu + 3, title.data(), title.size());
    for (int16_t k = 0; k < count; ++k) {
      uint8_t* item = reinterpret_cast<uint8_t*>(*menu) + kMenuRecordHeadBytes + kMenuItemRecordBytes * k;
      SetP(item, items[size_t(k)].text);
      SetP(item + kMenuItemMethodAt, items[size_t(k)].method);
      // Items are stored enabled, so one that a page shows greyed out was disabled because of its
      // method. The flags sit at byte 64 of the item's record.
      const uint16_t flags = uint16_t(kItemEnabled | items[size_t(k)].flags);
      std::memcpy(item + 64, &flags, 2);
    }
    ASSERT_EQ(RFAddResource(menu, kMenuType, id), 0);
  }
  ASSERT_EQ(RFAddResource(bar, kMenuBarType, 128), 0);
  RFUseFile(previous);
}

// The bar's run-time copies are made at its first use and kept until the
// menus are disposed of.
void FormPagesWarmMenuBar() {
  WebMenuBar bar;
  ASSERT_TRUE(GetMenuBar(1, &bar));
  ReleaseWebMenuBar(&bar);
}

void FormPagesLoadMenuBars() {
  const int16_t kept = RFUseFile(StructureFileRefNum);
  // The bars are read while the structure file is the one in use, and the former file is put back
  // afterwards.
  ASSERT_EQ(LoadDatabaseMenuBars(), 0);
  RFUseFile(kept);
}

TEST_F(FormPages, AMenuBarOfSevenMenusTakesTwoRows) {
  const int32_t beforeMenus = LiveHandleCount();
  // The order matters: store the resources, load them, use the bar once, and only then Accept, so
  // that the copies made at first use are in the accepted count.
  FormPagesStoreMenuBar(7, "<File>");
  FormPagesLoadMenuBars();
  FormPagesWarmMenuBar();
  Accept(beforeMenus);
  // A sender writes only while no reply has been sent, and sets this to 1 when it has sent its
  // own.
  fields_->ReplySent = 0;
  int16_t result = -1;
  InSession([&] { result = SendMenuBarPage(1); });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(fields_->ReplySent, 1);
  const std::string page = FormPagesBody(formPagesSent);
  EXPECT_NE(page.find("<TITLE>Menu Bar 1</TITLE>"), std::string::npos);
  EXPECT_NE(page.find("BGCOLOR=\"#EEEEEE\""), std::string::npos);
  size_t tables = 0;
  // One table of this colour is written for each row of menus.
  for (size_t at = page.find("BGCOLOR=\"#CCCCCC\""); at != std::string::npos; at = page.find("BGCOLOR=\"#CCCCCC\"", at + 1))
    ++tables;
  EXPECT_EQ(tables, 2u);
  // The menu title is data; the second row's two cells take 20 and 80.
  EXPECT_NE(page.find("<B>&nbsp;&#60;File&#62;&nbsp;&nbsp;&nbsp;</B>"), std::string::npos);
  // The first row holds five menus, so M6 opens the second. Its cell takes a fifth, 20 percent,
  // and M7, the last, takes the remaining 80 so that the row fills the width.
  const size_t second = page.find("M6");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(page.rfind("<TD NOWRAP WIDTH=\"20%\" HEIGHT=\"20\"", second), std::string::npos);
  EXPECT_NE(page.find("<TD NOWRAP WIDTH=\"80%\" HEIGHT=\"20\"", second), std::string::npos);
  // An item whose method does not exist is shown disabled.
  EXPECT_NE(page.find("<BR><FONT COLOR=\"#777777\"><B>&nbsp;</B>Item&nbsp;&nbsp;&nbsp;</FONT>"), std::string::npos);
  // The only item is disabled, so the page may hold no menu link at all.
  EXPECT_EQ(page.find("QZmenu/"), std::string::npos);
  EXPECT_EQ(FormPagesLint(page, sandbox_.Path("")), "");
  ExpectMenuUrlsPastTheBarChooseNothing();
  // Disposing lowers the number of live handles; Accept takes the negative difference, so the
  // teardown check still balances.
  const int32_t beforeDispose = LiveHandleCount();
  DisposeDatabaseMenus();
  Accept(beforeDispose);
}

TEST_F(FormPages, ThreeMenusShareTheWidthAndAMissingBarAnswersPage49) {
  const int32_t beforeMenus = LiveHandleCount();
  FormPagesStoreMenuBar(3, "A");
  FormPagesLoadMenuBars();
  FormPagesWarmMenuBar();
  Accept(beforeMenus);
  int16_t result = -1;
  InSession([&] { result = SendMenuBarPage(1); });
  ASSERT_EQ(result, 0);
  size_t shares = 0;
  for (size_t at = formPagesSent.find("WIDTH=\"33%\""); at != std::string::npos;
       at = formPagesSent.find("WIDTH=\"33%\"", at + 1))
    ++shares;
  // 100 / 3 is cut to 33 for each of the three menus.
  EXPECT_EQ(shares, 6u);  // three title cells and three item cells
  formPagesSent.clear();
  // Makes the fields ready for a second request in the same test: the first reply's state is
  // dropped, then the stream is opened again as SetUp did.
  ResetWebFieldsAfterRequest(fields_);
  MemStreamOpen(&fields_->ReplyStream, 0, 0);
  fields_->ReplySent = 0;
  // Static so that the lambda below can set it without a capture; a lambda with captures couldn't
  // be stored in the plain function hook.
  static int16_t seenPage = 0;
  WebStatusPageProc kept = sendStatusPage;
  sendStatusPage = [](int16_t page) -> int16_t {
    seenPage = page;
    return 0;
  };
  InSession([&] { result = SendMenuBarPage(2); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(seenPage, kNoMenuBarPage);
  sendStatusPage = kept;
  const int32_t beforeDispose = LiveHandleCount();
  DisposeDatabaseMenus();
  Accept(beforeDispose);
}

TEST_F(FormPages, TheCloseWindowPageClosesTheBrowserWindow) {
  // The first call leaves this set, which is what makes the second call below return 0 and send
  // nothing.
  fields_->ReplySent = 0;
  int16_t result = -1;
  InSession([&] { result = SendCloseWindowPage(nullptr, 0); });
  EXPECT_EQ(result, 0);
  EXPECT_NE(formPagesSent.find("<HTML>\r\n<BODY onload=\"window.close();\">\r\n</BODY>\r\n</HTML>\r\n"),
            std::string::npos);
  // A reply already sent keeps a second one out.
  formPagesSent.clear();
  InSession([&] { result = SendCloseWindowPage(nullptr, 0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(formPagesSent, "");
}

}  // namespace

namespace {

int16_t formPagesEarlierCalls = 0;
// Answers -43, which differs from the 0 and -1 the page actions give here, so the test can tell
// which hook replied.
int16_t FormPagesEarlierAction(WebSessionAction, int32_t, Handle, Point) {
  ++formPagesEarlierCalls;
  return -43;
}

TEST_F(FormPages, TheDispatchReachesThePagesThroughItsActionHook) {
  const auto kept = webSessionServices.action;
  webSessionServices.action = FormPagesEarlierAction;
  InstallFormPageActions();
  // No menu bar: the load answers that it has none.
  EXPECT_EQ(webSessionServices.action(WebSessionAction::kMenuBarLoad, 0, nullptr, Point{-1, -1}), -1);
  // Actions that are not the pages' go on to the hook installed before.
  EXPECT_EQ(webSessionServices.action(WebSessionAction::kWebImage, 0, nullptr, Point{-1, -1}), -43);
  // One call after two actions: the menu bar load was answered by the pages and never reached the
  // earlier hook.
  EXPECT_EQ(formPagesEarlierCalls, 1);
  int16_t result = -1;
  // This action sends a reply, so it has to run inside the session process, unlike the two above.
  InSession([&] { result = webSessionServices.action(WebSessionAction::kCloseWindowPage, 0, nullptr, Point{-1, -1}); });
  EXPECT_EQ(result, 0);
  EXPECT_NE(formPagesSent.find("window.close();"), std::string::npos);
  EXPECT_EQ(SessionMenuBarNumber(process_), 1);
  // Removing the actions must put back the very hook they found; the one from before the test is
  // restored after that.
  RemoveFormPageActions();
  EXPECT_EQ(webSessionServices.action, FormPagesEarlierAction);
  webSessionServices.action = kept;
}

}  // namespace

namespace {

// A page of inputs as the object writers make them, with the entry checks
// on: one script, the inputs' checks, and HTML that parses cleanly.
TEST_F(FormPages, APageOfInputsWithEntryChecksParsesCleanly) {
  // Turns on the entry-check script, which the fixture keeps off for the other tests and restores
  // at teardown.
  WebJSControl = 1;
  const double zero = 0, hundred = 100;
  Handle salary = FieldAt(2, 10, 10, 30, 150);
  // The options belong to the field and go with it when the fixture frees it, so they are not
  // freed here.
  ObjectAs<FieldObject>(salary)->options = BitsFromHandle(NewObjectOptions());
  Bounds(HandleFromBits(ObjectAs<FieldObject>(salary)->options), &zero, &hundred);
  // Both flags are set so that the object is written as an input; a field that can't be typed in
  // would have no check.
  ObjectAs<FieldObject>(salary)->enterable = ObjectAs<FieldObject>(salary)->modifiable = 1;
  Handle count = Active("vCount", 0, 40, 10, 60, 150);
  ObjectAs<VariableObject>(count)->enterable = ObjectAs<VariableObject>(count)->modifiable = 1;
  Handle label = StaticTextOf("Count & salary", 70, 10, 90, 150);
  Handle objects = Chain({salary, count, label});
  // The same chain is written as HTML 3.2 and as 4.0, and both must carry a single script however
  // many inputs have checks.
  for (int32_t mode : {0, 3}) {
    fields_->FormPageMode = mode;
    const std::string page = FormPagesBody(Page(1, objects));
    ASSERT_EQ(result_, 0);
    size_t scripts = 0;
    for (size_t at = page.find("<SCRIPT"); at != std::string::npos; at = page.find("<SCRIPT", at + 1)) ++scripts;
    EXPECT_EQ(scripts, 1u) << mode;
    // The bounds 0 and 100 set above appear as the arguments of the two checks, without decimals.
    EXPECT_NE(page.find("check_min_num(this,0); check_max_num(this,100);"), std::string::npos) << page;
    EXPECT_NE(page.find("Count &#38; salary"), std::string::npos);
    // Objects of the default size (0) are written at the default size.
    if (mode == 3) {
      // The width is 150 - 10 = 140 pixels.
      EXPECT_NE(page.find("width: 140px; font-size: 12pt; overflow: visible; }"), std::string::npos);
    }
    EXPECT_EQ(FormPagesLint(page, sandbox_.Path("")), "") << page;
  }
  // A form that keeps the extras off its pages has no script.
  form_.formHeader = NewFormHeader(1);
  ObjectAs<FormHeader>(form_.formHeader)->kept1 = 1;
  // The loop leaves mode 3 behind; back at 0 the header's flag alone decides.
  fields_->FormPageMode = 0;
  EXPECT_EQ(FormPagesBody(Page(1, objects)).find("<SCRIPT"), std::string::npos);
  ASSERT_EQ(0, DisposeObjectChain(form_.formHeader, true));
  form_.formHeader = nullptr;
  Unchain({salary, count, label});
}

}  // namespace

namespace {

// Enabled items link to the session's menu URL, or open their method in a
// new window; a method the web may not call leaves its item disabled.
TEST_F(FormPages, MenuItemsLinkToTheirMethods) {
  const int32_t before = LiveHandleCount();
  std::string list;
  // Two methods that differ in their attributes: 0 lets the web call the method, 8 doesn't.
  for (auto [name, attributes] : {std::pair<const char*, uint8_t>{"Open", 0}, {"Hidden", 8}}) {
    // An entry is a zeroed block with the name's length in byte 0, the name from byte 1 and the
    // attributes in byte 40.
    std::string entry(kMethodEntrySize, '\0');
    entry[0] = char(std::strlen(name));
    std::memcpy(&entry[1], name, std::strlen(name));
    entry[40] = char(attributes);
    list += entry;
  }
  Handle methods = AllocHandle(int32_t(list.size()));
  std::memcpy(*methods, list.data(), list.size());
  ASSERT_EQ(UseProjectMethodList(methods), 0);
  // One item for each outcome: a link in the same window, one that opens a new window, and one
  // disabled because its method is closed to the web.
  FormPagesStoreMenuBar(1, "File", {{"Open <it>", "Open", 0}, {"Spawn", "Open", kItemNewProcess}, {"Hide", "Hidden", 0}});
  FormPagesLoadMenuBars();
  FormPagesWarmMenuBar();
  Accept(before);
  int16_t result = -1;
  InSession([&] { result = SendMenuBarPage(1); });
  ASSERT_EQ(result, 0);
  const std::string page = FormPagesBody(formPagesSent);
  // 1-1-1 stands for bar 1, its first menu and that menu's first item. The item's text is data and
  // is escaped inside the link.
  EXPECT_NE(page.find("<BR><B>&nbsp;</B><A Href=\"/QZmenu/1-1-1/%23%2377.3\">Open &#60;it&#62;</A>&nbsp;&nbsp;&nbsp;"),
            std::string::npos)
      << page;
  // An item that starts a new process links straight to its method by name, without the session
  // marker, and the browser opens it in a new window.
  EXPECT_NE(page.find("<A Href=\"/QZMETHOD/Open\" Target=\"_blank\">Spawn</A>"), std::string::npos);
  EXPECT_NE(page.find("<FONT COLOR=\"#777777\"><B>&nbsp;</B>Hide&nbsp;&nbsp;&nbsp;</FONT>"), std::string::npos);
  EXPECT_NE(page.find("<TD NOWRAP WIDTH=\"100%\" HEIGHT=\"20\""), std::string::npos);
  EXPECT_EQ(FormPagesLint(page, sandbox_.Path("")), "");
  // Here the bar has items that can be chosen, so a number that was clamped or wrapped onto a real
  // item would set a method and be seen.
  ExpectMenuUrlsPastTheBarChooseNothing();
  const int32_t beforeDispose = LiveHandleCount();
  DisposeDatabaseMenus();
  // The method store works on the list it was given, so it has to let go of it before the test
  // frees the handle.
  ForgetProjectMethods();
  FreeHandle(methods);
  Accept(beforeDispose);
}

}  // namespace
