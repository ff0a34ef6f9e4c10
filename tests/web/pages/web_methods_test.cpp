// Project methods called by URL and the web commands they use, fetched with
// curl: replies, redirections and header lines (never a line the language
// did not mean), the request's header and form variables, and posted values
// that stay values.
#include <gtest/gtest.h>

#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "tests/web/pages/dynamic_pages_fixture.h"
#include "web/pages/web_commands.h"
#include "web/pages/web_methods.h"
#include "web/pages/web_values.h"

namespace {

// A method is reached as /QZACTION/ and its name, and $1 gets what follows the name in the path,
// with its slash. Mark is there to be noticed: no URL here calls it, it only turns up inside
// posted data, and <>vMarked or the word "marked" would show that it ran. Barred carries attribute
// 0x08, and its URL is expected to answer 404.
const std::vector<TestMethod> kUrlMethods = {
    {"Page", {"SEND WEB HTML(\"<p>sent \"+$1+\"</p>\")"}},
    {"Go", {"SET WEB REDIRECT(\"http://example.com/a b\")"}},
    {"GoBad",
     {"SET WEB REDIRECT(\"/x\"+CHARACTER(13)+CHARACTER(10)+\"Set-Cookie: evil=1\")", "SEND WEB HTML(\"ok=\"+TO TEXT(OK))"}},
    {"Cookie", {"SET WEB HEADER(\"Set-Cookie: a=1\"+CHARACTER(13)+CHARACTER(10)+\"X-B: 2\")", "SEND WEB HTML(\"c\")"}},
    {"BadHeader",
     {"SET WEB HEADER(\"X-A: 1\"+CHARACTER(10)+\"Set-Cookie: evil=1\")", "SEND WEB HTML(\"h=\"+TO TEXT(OK))"}},
    {"Status",
     {"ARRAY TEXT(aN;4)", "aN{1}:=\"X-VERSION\"", "aN{2}:=\"X-STATUS\"", "aN{3}:=\"Set-Cookie\"",
      "aN{4}:=\"Set-Cookie\"", "ARRAY TEXT(aV;4)", "aV{1}:=\"HTTP/1.0\"", "aV{2}:=\"404 Not Found\"", "aV{3}:=\"a=1\"",
      "aV{4}:=\"b=2\"", "SET WEB HEADER(aN;aV)", "SEND WEB HTML(\"st\")"}},
    {"Headers",
     {"GET WEB HEADER(aN;aV)", "$t:=\"\"", "For ($i;1;SIZE OF ARRAY(aN))", "$t:=$t+aN{$i}+\"=\"+aV{$i}+\";\"", "End for",
      "SEND WEB HTML($t)"}},
    {"Form",
     {"GET WEB FORM VARIABLES(aN;aV)", "$t:=\"\"", "For ($i;1;SIZE OF ARRAY(aN))", "$t:=$t+aN{$i}+\"=\"+aV{$i}+\";\"", "End for",
      "SEND WEB HTML($t)"}},
    {"Show", {"SEND WEB HTML(\"[<!--QZVAR vPosted-->][<!--QZVAR OK-->]\")"}},
    {"Mark", {"<>vMarked:=1", "$0:=\"marked\""}},
    {"Barred", {"SEND WEB HTML(\"ran\")"}, 0x08},
    {"Quiet", {"vQuiet:=1"}},
    {"Settings",
     {"SET WEB LIST PAGES(5;3;0)", "SET WEB TIMEOUT(90)", "SET HOME PAGE(\"start.html\")",
      "OPEN URL IN BROWSER(\"http://localhost/\")", "vSession:=IN WEB SESSION",
      "GET WEB CACHE STATISTICS(aN;aH;vUse)",
      "SEND WEB HTML(\"settings;\"+TO TEXT(SIZE OF ARRAY(aN)-SIZE OF ARRAY(aH))+\";\"+TO TEXT(vUse))"}},
    {"Hello", {"SEND WEB HTML(\"y=\"+vY+\";[\"+$1+\"]\")"}},
};

class WebMethodsTest : public DynamicPagesTest {
 protected:
  void SetUp() override {
    DynamicPagesTest::SetUp();
    // The methods are in place before the server starts, so the first request already finds them.
    UseMethods(kUrlMethods);
    Start();
  }
};

// The reply depends on what the method left behind: HTML, a redirection or header lines. The
// X-STATUS element in Status turns the answer into a 404 that still carries the HTML, so a 404
// alone does not mean that no method ran.
TEST_F(WebMethodsTest, MethodUrlsAnswerWithWhatTheMethodLeftPending) {
  struct Case {
    std::string url;
    int status;
    std::string body;        // part of the body ("" none checked)
    std::string header;      // a header line that must be there ("" none)
  };
  // The query is cut off at the first question mark. For /QZACTION/Hello/x?vY=a/b?c the method
  // gets $1 = "/x" and vY = "a/b?c": later slashes and question marks belong to the value. A %20
  // in the value arrives as a space.
  const std::vector<Case> cases = {
      {"/QZACTION/Page/extra", 200, "<p>sent /extra</p>", "Content-Type: text/html;Charset=ISO-8859-1"},
      {"/QZACTION/Page", 200, "<p>sent </p>", ""},
      {"/QZACTION/Go", 302, "", "Location: http://example.com/a%20b"},
      {"/QZACTION/Cookie", 200, "c", "Set-Cookie: a=1"},
      {"/QZACTION/Status", 404, "st", "Set-Cookie: a=1"},
      {"/QZACTION/Nope", 404, "", ""},
      {"/QZACTION/Barred", 404, "", ""},
      {"/QZACTION/", 404, "", ""},
      {"/QZACTION/Quiet", 404, "", ""},  // ran, but left nothing to send
      // A GET form: the query is posted values, not part of the name or $1.
      {"/QZACTION/Hello?vY=1", 200, "y=1;[]", ""},
      {"/QZACTION/Hello/x?vY=a%20b", 200, "y=a b;[/x]", ""},
      {"/QZACTION/Hello/x?vY=a/b?c", 200, "y=a/b?c;[/x]", ""},
  };
  for (const Case& c : cases) {
    const CurlReply reply = Curl(c.url);
    EXPECT_EQ(reply.status, c.status) << c.url << "\n" << reply.head;
    if (!c.body.empty()) {
      EXPECT_NE(reply.body.find(c.body), std::string::npos) << c.url << "\n" << reply.body;
    }
    if (!c.header.empty()) {
      // With the line end added, the header has to match up to its end: "Set-Cookie: a=1" would
      // not be found in a line that says a=10.
      EXPECT_NE(reply.head.find(c.header + "\r\n"), std::string::npos) << c.url << "\n" << reply.head;
    }
    // The word is what Barred would send, so this shows that none of its output got out, which the
    // 404 status alone would not.
    EXPECT_EQ(reply.body.find("ran"), std::string::npos) << c.url;
  }
  // Cookie passes two header lines in one text, parted by CR LF. The table above looked for the
  // first, this looks for the second.
  const CurlReply cookie = Curl("/QZACTION/Cookie");
  EXPECT_NE(cookie.head.find("X-B: 2\r\n"), std::string::npos) << cookie.head;
  const CurlReply status = Curl("/QZACTION/Status");
  EXPECT_EQ(status.head.find("b=2"), std::string::npos) << status.head;  // a repeated name is left out
}

// The page settings and the cache statistics run by their names in a web
// process (opening a browser does nothing there).
TEST_F(WebMethodsTest, ThePageSettingsAndCacheStatisticsRunByName) {
  const CurlReply reply = Curl("/QZACTION/Settings");
  EXPECT_EQ(reply.status, 200) << reply.head;
  // The 0 is the difference between the sizes of the two arrays, so both came back with equally
  // many elements. The number after it is vUse, which is not checked. The text comes from the
  // method's last line, so the commands before it let the method run on.
  EXPECT_NE(reply.body.find("settings;0;"), std::string::npos) << reply.body;
}

// GoBad puts CR LF into the address and BadHeader a lone LF between two header lines. Each command
// is refused as a whole and sets OK to 0, but the method runs on, so its SEND WEB HTML still gives
// a 200 with "ok=0" or "h=0". In Cookie the CR LF between two lines is a proper separator and
// passes.
TEST_F(WebMethodsTest, ALineBreakInARedirectionOrHeaderNeverStartsAHeaderLine) {
  for (const std::string url : {"/QZACTION/GoBad", "/QZACTION/BadHeader"}) {
    const CurlReply reply = Curl(url);
    EXPECT_EQ(reply.status, 200) << url << reply.head;
    EXPECT_EQ(reply.head.find("evil"), std::string::npos) << url << reply.head;
    EXPECT_EQ(reply.head.find("Location"), std::string::npos) << url << reply.head;
    EXPECT_NE(reply.body.find("=0"), std::string::npos) << url << reply.body;  // OK 0: refused
  }
}

TEST_F(WebMethodsTest, TheRequestHeaderAndFormReachTheLanguage) {
  const CurlReply headers = Curl("/QZACTION/Headers", {"-H", "X-Test:   v1"});
  // One search string spans the three entries, so they must stand next to each other and in this
  // order.
  EXPECT_NE(headers.body.find("X-METHOD=GET;X-URL=/QZACTION/Headers;X-VERSION=HTTP/1.1;"), std::string::npos)
      << headers.body;
  // The three spaces sent after the colon are not part of the value.
  EXPECT_NE(headers.body.find("X-Test=v1;"), std::string::npos) << headers.body;
  const CurlReply form = Curl("/QZACTION/Form", {"--data", "a=1&b=%01two"});
  // The %01 decodes to a byte 1 in front of "two", and that byte is dropped before the method sees
  // the value.
  EXPECT_NE(form.body.find("a=1;b=two;"), std::string::npos) << form.body;
}

TEST_F(WebMethodsTest, APostedTagStaysTextAndPostedNamesOnlyAssignPlainVariables) {
  // A value that tries to pass as HTML, and names that would call a method,
  // write an interprocess variable or evaluate an expression.
  const CurlReply reply =
      Curl("/QZACTION/Show", {"--data", "vPosted=%01%3C!--QZSCRIPT/Mark--%3E&Mark=1&%3C%3EvMarked=2&"
                                        "Mark%28%29=1&vA%2BMark=1&aX%7BMark%7D=1&OK=yes"});
  ASSERT_EQ(reply.status, 200) << reply.head;
  // vPosted arrives as a byte 1 followed by a script tag. The byte is dropped, so QZVAR writes the
  // angle brackets as &#60; and &#62; and the tag reaches the page as text instead of running. The
  // [1] is OK, which the posted "yes" did not replace.
  EXPECT_NE(reply.body.find("[&#60;!--QZSCRIPT/Mark--&#62;][1]"), std::string::npos) << reply.body;
  EXPECT_EQ(reply.body.find("marked"), std::string::npos) << reply.body;
  TaggedValue marked;
  MakeUndefinedValue(&marked);
  GetInterprocessVariable(reinterpret_cast<ConstStringPtr>("\x07vMarked"), &marked);
  // Undefined proves two things at once: the posted <>vMarked=2 was not assigned, and Mark, which
  // would set the variable to 1, did not run.
  EXPECT_EQ(marked.tag, kTagUndefined);
  // Every byte 1 that leads the value goes: one left would make it HTML.
  const CurlReply twice = Curl("/QZACTION/Show", {"--data", "vPosted=%01%01%3C!--QZSCRIPT/Mark--%3E&OK=yes"});
  ASSERT_EQ(twice.status, 200) << twice.head;
  EXPECT_NE(twice.body.find("[&#60;!--QZSCRIPT/Mark--&#62;]"), std::string::npos) << twice.body;
  EXPECT_EQ(twice.body.find("marked"), std::string::npos) << twice.body;
  // GET WEB FORM VARIABLES hands the values over in arrays instead of assigning variables, so the
  // leading bytes are checked on that way too.
  const CurlReply form = Curl("/QZACTION/Form", {"--data", "b=%01%01two"});
  EXPECT_NE(form.body.find("b=two;"), std::string::npos) << form.body;
}

TEST_F(WebMethodsTest, WithPasswordsAskedAMethodUrlIsRefused) {
  // Set while the server is already running, and it counts from the next request. A GET and a POST
  // are both tried, since posted values must not open another way in. TearDown sets it back to 0.
  WebDvPass = 1;
  const CurlReply reply = Curl("/QZACTION/Page");
  EXPECT_EQ(reply.status, 401) << reply.head;
  EXPECT_EQ(reply.body.find("sent"), std::string::npos);
  const CurlReply posted = Curl("/QZACTION/Show", {"--data", "vPosted=x"});
  EXPECT_EQ(posted.status, 401) << posted.head;
}

// Conversions and names, without a server.
TEST(WebValuesTest, ValuesBecomeTextAndTextBecomesValuesOfTheirType) {
  TaggedValue v;
  MakeBooleanValue(&v, true);
  Handle h = WebValueToText(&v, 0, nullptr);
  EXPECT_EQ(std::string(*h, size_t(HandleByteSize(h))), "1");
  MemDisposeHandle(h);
  MakeLongintValue(&v, 1234567);
  h = WebValueToText(&v, 0, nullptr);
  EXPECT_EQ(std::string(*h, size_t(HandleByteSize(h))), "1234567");
  MemDisposeHandle(h);

  Handle text = MemNewHandle(5);
  std::memcpy(*text, "x42y7", 5);
  // The type already in v decides how the text is read. For a longint the letters are passed over
  // and the digits joined, so "x42y7" gives 427 and not 42.
  MakeLongintValue(&v, 0);
  TextToTypedValue(text, &v);
  EXPECT_EQ(v.tag, kTagLongint);
  EXPECT_EQ(ValueLongint(&v), 427);
  MemDisposeHandle(text);

  Handle longText = MemNewHandle(40000);
  std::memset(*longText, 'a', 40000);
  // An undefined value has no type to convert to, so it becomes a text. The length is cut to
  // 32767, the largest signed 16-bit number: 7233 of the 40000 characters are left out.
  MakeUndefinedValue(&v);
  TextToTypedValue(longText, &v);
  EXPECT_EQ(v.tag, kTagText);
  EXPECT_EQ(ValueTextLength(&v), 32767);
  ClearValue(&v);
  MemDisposeHandle(longText);

  Str255 name;
  // The second argument picks the separator after QZVar: 0 gives a dot, 1 a hyphen.
  VariableInputName(reinterpret_cast<ConstStringPtr>("\x05vName"), 0, name, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "QZVar.vName");
  VariableInputName(reinterpret_cast<ConstStringPtr>("\x05vName"), 1, name, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "QZVar-vName");
  FieldInputName(2, 4, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "QZField-2-4");
}

TEST(WebCommandsTextTest, HeaderLinesAndRedirectUrls) {
  struct HeaderCase {
    std::string in;
    std::string out;
    bool refused;
  };
  // Accepted lines come out parted by a single CR: CR LF shrinks to CR, and an empty line ends the
  // header, so "C: 3" after it is dropped. A text without any line break comes back unchanged,
  // with no CR added. A LF without a CR before it, or another control character such as byte 1,
  // refuses the whole text, even when earlier lines were good.
  const std::vector<HeaderCase> headers = {
      {"A: 1\r\nB: 2", "A: 1\rB: 2\r", false},
      {"A: 1\rB: 2\r\rC: 3", "A: 1\rB: 2\r", false},
      {"A: 1", "A: 1", false},
      {"A: 1\nSet-Cookie: x", "", true},
      {"A: 1\r\nB: 2\nC: 3", "", true},
      {"A: 1\r\nB: \x01", "", true},
  };
  for (const HeaderCase& c : headers) {
    Handle in = MemNewHandle(int32_t(c.in.size()));
    std::memcpy(*in, c.in.data(), c.in.size());
    bool refused = false;
    Handle out = HeaderTextFromLines(in, &refused);
    EXPECT_EQ(refused, c.refused) << c.in;
    if (!c.refused) {
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(std::string(*out, size_t(HandleByteSize(out))), c.out);
    }
    MemDisposeHandle(out);
    MemDisposeHandle(in);
  }
  struct UrlCase {
    std::string in;
    uint8_t asGiven;
    std::string out;
  };
  // Spaces become %20 only in an address with a scheme and only when asGiven is 0. "/a b" has no
  // scheme and keeps its space.
  const std::vector<UrlCase> urls = {
      {"http://h/a b", 0, "http://h/a%20b"},
      {"http://h/a b", 1, "http://h/a b"},
      {"/a b", 0, "/a b"},
      {"http://h", 0, "http://h"},
  };
  for (const UrlCase& c : urls) {
    Handle in = MemNewHandle(int32_t(c.in.size()));
    std::memcpy(*in, c.in.data(), c.in.size());
    Handle out = NormalizeRedirectUrl(in, c.asGiven);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(*out, size_t(HandleByteSize(out))), c.out);
    MemDisposeHandle(out);
    MemDisposeHandle(in);
  }
  EXPECT_EQ(NormalizeRedirectUrl(nullptr, 0), nullptr);
}

// A posted name must be a plain name, since anything that needs evaluating could run code chosen
// by the client. Accepted are a process variable and an array element with a constant index.
TEST(PostedNamesTest, OnlyPlainProcessVariablesAndConstantElementsAreAssignable) {
  // The program's resources only for the time of this test: the other suites
  // of this program expect them closed.
  const int16_t program = OpenProgramResources();
  ASSERT_GE(program, 0);
  // The destructor closes the resources on every way out, also when a later ASSERT returns early.
  // The object is made after the check above, so a failed open is not closed.
  struct Close {
    int16_t refNum;
    ~Close() { CloseResourceFile(refNum); }
  } closeProgram{program};
  ASSERT_EQ(LoadLanguageSymbols(), 0);
  struct Case {
    std::string name;
    bool ok;
    int32_t element;
  };
  // An element of -1 means the whole variable, and aList{3} gives 3. With aList{vI} the index
  // would have to be evaluated, so it is refused although vI alone is a valid name.
  const std::vector<Case> cases = {
      {"vName", true, -1},      {"aList{3}", true, 3},     {"aList{vI}", false, -1}, {"<>vName", false, -1},
      {"$local", false, -1},    {"vA+vB", false, -1},      {"vA:=1", false, -1},     {"TRUE", false, -1},
      {"vA\rvB:=1", false, -1}, {"", false, -1},           {"aList{-1}", false, -1}, {"aList{2.5}", false, -1},
      {"(vName)", false, -1},   {"vName;1", false, -1},    {"QZVar.x", false, -1},
  };
  for (const Case& c : cases) {
    uint8_t variable[256];
    int32_t element = -1;
    EXPECT_EQ(PostedNameIsAssignable(reinterpret_cast<const uint8_t*>(c.name.data()), int32_t(c.name.size()),
                                     variable, &element),
              c.ok)
        << c.name;
    if (c.ok) {
      EXPECT_EQ(element, c.element) << c.name;
    }
  }
  // Random bytes never crash the parser or pass as anything but a name.
  uint32_t seed = 12345;
  // The sequence starts from a fixed seed, so each run tries the same bytes and a failure can be
  // repeated. The unsigned product wraps at 32 bits, which is well defined.
  for (int round = 0; round < 2000; ++round) {
    uint8_t bytes[24];
    // At most 23, so the name fits in bytes. The first round has 12345 % 24 = 9 of them.
    const int32_t length = int32_t(seed % 24);
    for (int32_t i = 0; i < length; ++i) {
      seed = seed * 1103515245 + 12345;
      // Taken from the higher bits, because the low bits of such a generator repeat after a few
      // steps.
      bytes[i] = uint8_t(seed >> 16);
    }
    // One more step outside the inner loop: with length 0 that loop does not touch the seed, and
    // without this step all later rounds would have length 0 as well.
    seed = seed * 1103515245 + 12345;
    uint8_t variable[256];
    int32_t element = -1;
    PostedNameIsAssignable(bytes, length, variable, &element);
  }
}

}  // namespace
