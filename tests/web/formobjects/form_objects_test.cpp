// Form objects written as HTML and web images. The text writers are checked
// on their own; what reads a web process (variables, the session marker,
// the Host header, the reply) runs inside a real web connection process,
// with curl as the browser. Served pictures are decoded by djpeg and giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/pictures/picture_commands.h"
#include "forms/model/form_object.h"
#include "forms/runtime/form_window.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/resources/res_access.h"
#include "impexp/formats/gif_encoder.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_services.h"
#include "tests/web/formobjects/test_pictures.h"
#include "tests/web/pages/dynamic_pages_fixture.h"
#include "web/formobjects/form_object_html.h"
#include "web/formobjects/web_images.h"
#include "web/formpages/text_metrics.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/server/reply_writing.h"
#include "web/server/session_dispatch.h"
#include "web/server/url_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_server.h"

namespace {

std::string FormObjectsStreamText(MemStream* s) {
  const int32_t n = MemStreamLength(s);
  std::string text(reinterpret_cast<const char*>(MemStreamLock(s)), size_t(n));
  MemStreamDispose(s);
  return text;
}

// What a writer puts into a fresh stream.
std::string FormObjectsWritten(const std::function<void(MemStream*)>& write) {
  MemStream s;
  MemStreamOpen(&s, 0, 1);
  write(&s);
  return FormObjectsStreamText(&s);
}

Handle FormObjectsText(const std::string& text) {
  Handle h = AllocHandle(int32_t(text.size()));
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

std::vector<uint8_t> FormObjectsPString(const std::string& text) {
  std::vector<uint8_t> p(text.size() + 1);
  p[0] = uint8_t(text.size());
  std::memcpy(p.data() + 1, text.data(), text.size());
  return p;
}

// ---- The text writers on their own --------------------------------------

TEST(FormObjectHtml, ColoursByNameOrHexadecimal) {
  const struct {
    int32_t color;
    const char* html;
  } cases[] = {
      {0x000000, "black"}, {0xFF00FF, "fushia"}, {0x00FFFF, "aqua"}, {0x808000, "olive"},
      {0x123ABC, "#123ABC"}, {0x00FF01, "#00FF01"}, {-1, ""}, {-2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteHtmlColor(s, c.color); }), c.html) << c.color;
  }
  // The font tag: none for 0, -1 and -2, and its answer pairs with CloseFontTag.
  for (const int32_t none : {0, -1, -2}) {
    EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { EXPECT_EQ(WriteFontColorTag(s, none), 0); }), "");
  }
  EXPECT_EQ(FormObjectsWritten([](MemStream* s) { CloseFontTag(s, WriteFontColorTag(s, 0xFF00FF)); }),
            "<FONT color=\"#FF00FF\"></FONT>");
}

TEST(FormObjectHtml, TextIsWrittenLineByLineAndEscapedByMode) {
  const struct {
    const char* text;
    int16_t mode;
    const char* html;
  } cases[] = {
      // Lines end at CR; an LF right after it is skipped; the last has no end.
      {"one\rtwo", kHtmlTextEscaped, "one<BR>\r\ntwo"},
      {"one\r\ntwo\r", kHtmlTextEscaped, "one<BR>\r\ntwo<BR>\r\n"},
      {"a<b>&\"c\"", kHtmlTextEscaped, "a&#60;b&#62;&#38;&#34;c&#34;"},
      {"x<y\rz", kHtmlTextValue, "x&#60;y\r\nz"},
      {"<raw>\rline", kHtmlTextUnchanged, "<raw>\rline"},
      {"", kHtmlTextEscaped, ""},
  };
  for (const auto& c : cases) {
    Handle h = FormObjectsText(c.text);
    EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteTextAsHtml(s, h, c.mode); }), c.html) << c.text;
    FreeHandle(h);
  }
}

TEST(FormObjectHtml, PStringsByMode) {
  const std::vector<uint8_t> text = FormObjectsPString("a b<\rc");
  const struct {
    int16_t mode;
    const char* html;
  } cases[] = {
      {kHtmlTextUnchanged, "a b<\rc"},
      {kHtmlTextEscaped, "a b&#60;<BR>\r\nc"},
      {kHtmlTextEscapedWhole, "a b&#60;\rc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteEncodedPString(s, text.data(), c.mode); }), c.html)
        << c.mode;
  }
  const std::vector<uint8_t> path = FormObjectsPString("a b<\"");
  EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteEncodedPString(s, path.data(), kHtmlTextUrlEncoded); }),
            "a%20b%3C%22");
}

TEST(FormObjectHtml, BooleanInputsAreOneCheckBoxOrTwoRadioButtons) {
  const std::vector<uint8_t> name = FormObjectsPString("QZField-1-2");
  const std::vector<uint8_t> pair = FormObjectsPString("Yes<b>;No");
  const std::vector<uint8_t> single = FormObjectsPString("Paid");
  EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteBooleanInputs(s, name.data(), pair.data(), false); }),
            "<INPUT Type=\"radio\" Name=\"QZField-1-2\" Value=\"on\">Yes&#60;b&#62;\r\n"
            "<INPUT Type=\"radio\" Name=\"QZField-1-2\" Value=\"off\" checked>No\r\n");
  EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteBooleanInputs(s, name.data(), single.data(), true); }),
            "<INPUT Type=\"checkbox\" Name=\"QZField-1-2\" checked>Paid\r\n");
  // A name from outside cannot close the attribute.
  const std::vector<uint8_t> hostile = FormObjectsPString("a\"><script>");
  EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteBooleanInputs(s, hostile.data(), single.data(), false); }),
            "<INPUT Type=\"checkbox\" Name=\"a&#34;&#62;&#60;script&#62;\">Paid\r\n");
}

TEST(FormObjectHtml, StaticTextStylesColourAndPageReference) {
  const int32_t handles = LiveHandleCount();
  Handle object = NewTextObject(kObjText);
  ASSERT_NE(object, nullptr);
  auto* t = ObjectAs<TextObject>(object);
  t->textStyle = 1 | 4;  // bold, underline
  t->foreColor = 0xFF0000;
  t->text = BitsFromHandle(FormObjectsText("Total <net>"));
  EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteStaticText(s, object, nullptr); }),
            "<U><B><FONT color=\"#FF0000\">Total &#60;net&#62;</B></U></FONT>");
  // A page that cannot be served gives the dashed line.
  FreeHandle(HandleFromBits(t->text));
  ObjectAs<TextObject>(object)->text = BitsFromHandle(FormObjectsText("{missing.html}"));
  EXPECT_EQ(FormObjectsWritten([&](MemStream* s) { WriteStaticText(s, object, nullptr); }),
            "------------------------");
  ASSERT_EQ(0, DisposeObjectList(object));
  EXPECT_EQ(LiveHandleCount(), handles) << "handles left behind";
}

// ---- Inside a web connection process ------------------------------------

// The test's body run by the web process for a request the server does not
// know otherwise.
std::function<int16_t(Handle)> formObjectsInProcess;
int16_t FormObjectsHandler(Handle url) { return formObjectsInProcess ? formObjectsInProcess(url) : -43; }

PicHandle FormObjectsPicture() { return RedBlockTestPicture(); }

struct FormObjectsGifCursor {
  const std::string* bytes;
  size_t at;
};
int FormObjectsReadGif(GifFileType* gif, GifByteType* into, int count) {
  auto* cursor = static_cast<FormObjectsGifCursor*>(gif->UserData);
  const size_t n = std::min(size_t(count), cursor->bytes->size() - cursor->at);
  std::memcpy(into, cursor->bytes->data() + cursor->at, n);
  cursor->at += n;
  return int(n);
}

class FormObjectsWebTest : public DynamicPagesTest {
 protected:
  void SetUp() override {
    DynamicPagesTest::SetUp();
    webUrlHandlers.startSessionForUrl = FormObjectsHandler;
    PictureEncoders encoders = {};
    encoders.pictureToGif = PictureToGif;
    InstallPictureEncoders(&encoders);
    Start();
  }
  void TearDown() override {
    formObjectsInProcess = nullptr;
    webFormPageHooks = {};
    InstallPictureEncoders(nullptr);
    DynamicPagesTest::TearDown();
  }

  // Runs `body` in the web process serving `path`; what it writes into
  // `html` comes back as the page.
  CurlReply WrittenInProcess(const std::string& path, const std::function<void(MemStream*)>& body,
                             const std::vector<std::string>& extra = {}) {
    formObjectsInProcess = [&](Handle) -> int16_t {
      MemStream html;
      MemStreamOpen(&html, 0, 1);
      body(&html);
      Handle page = MemStreamTrim(&html);
      const int16_t result = SendBlobReply(page, "text/html");
      FreeHandle(page);
      return result;
    };
    return Curl(path, extra);
  }

  // A picture value in the process variable vPict of the running process.
  static void SetPictureVariable(const char* name) {
    PicHandle picture = FormObjectsPicture();
    TaggedValue value;
    MakeUndefinedValue(&value);
    value.tag = kTagPicture;
    SetValueDataHandle(&value, picture);
    SetValueDataSize(&value, uint32_t(HandleByteSize(picture)));
    const std::vector<uint8_t> n = FormObjectsPString(name);
    SetProcessVariable(n.data(), &value);
  }

  // Decodes with djpeg to a PPM: width, height and the RGB bytes.
  bool DecodeJpeg(const std::string& jpeg, int* width, int* height, std::string* rgb) {
    const std::string in = sandbox_.Path("picture.jpg"), out = sandbox_.Path("picture.ppm");
    sandbox_.WriteFile("picture.jpg", jpeg);
    const std::string command = "djpeg -pnm -outfile '" + out + "' '" + in + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return false;
    const std::string ppm = Sandbox::ReadFile(out);
    int maximum = 0, consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", width, height, &maximum, &consumed) != 3) return false;
    *rgb = ppm.substr(size_t(consumed) + 1);
    return rgb->size() == size_t(*width) * size_t(*height) * 3;
  }
};

TEST_F(FormObjectsWebTest, APictureVariableIsServedAsJpegThatDjpegDecodes) {
  formObjectsInProcess = [](Handle url) -> int16_t {
    SetPictureVariable("vPict");
    return SendWebImage(url, 0);
  };
  const CurlReply reply = Curl("/pages/QZimg/QZVar.vPict/%23%2312.34");
  ASSERT_EQ(reply.status, 200) << reply.head;
  EXPECT_EQ(Header(reply, "Content-Type"), "image/jpeg");
  EXPECT_EQ(Header(reply, "Content-Length"), std::to_string(reply.body.size()));
  EXPECT_FALSE(Header(reply, "Last-Modified").empty());
  int width = 0, height = 0;
  std::string rgb;
  ASSERT_TRUE(DecodeJpeg(reply.body, &width, &height, &rgb));
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  // Red at the left, white at the right (JPEG is lossy: by a margin).
  const auto pixel = [&](int x, int y, int c) { return uint8_t(rgb[size_t((y * width + x) * 3 + c)]); };
  EXPECT_GT(pixel(3, 10, 0), 200);
  EXPECT_LT(pixel(3, 10, 1), 60);
  EXPECT_GT(pixel(25, 10, 1), 200);
}

TEST_F(FormObjectsWebTest, AGifPictureGoesOutAsGifThatGiflibDecodes) {
  formObjectsInProcess = [](Handle) -> int16_t {
    PicHandle picture = FormObjectsPicture();
    Handle gif = EncodePictureAsGif(picture);
    FreeHandle(picture);
    if (!gif) return -108;
    const int16_t result = SendPictureReply(gif, 1, kPictureKindGif);
    FreeHandle(gif);
    return result;
  };
  const CurlReply reply = Curl("/pages/gif");
  ASSERT_EQ(reply.status, 200) << reply.head;
  EXPECT_EQ(Header(reply, "Content-Type"), "image/gif");
  EXPECT_FALSE(Header(reply, "Expires").empty());
  FormObjectsGifCursor cursor{&reply.body, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&cursor, FormObjectsReadGif, &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 30);
  EXPECT_EQ(gif->SHeight, 20);
  DGifCloseFile(gif, &error);
}

TEST_F(FormObjectsWebTest, PictureResourcesAndMissingPictures) {
  // A picture of the structure file by its id.
  PicHandle picture = FormObjectsPicture();
  ASSERT_EQ(RFAddResource(picture, FourCC("PICT"), 300), 0);
  formObjectsInProcess = [](Handle url) -> int16_t { return SendWebImage(url, 0); };
  const CurlReply stored = Curl("/pages/QZimg/qzres/300");
  ASSERT_EQ(stored.status, 200) << stored.head;
  int width = 0, height = 0;
  std::string rgb;
  ASSERT_TRUE(DecodeJpeg(stored.body, &width, &height, &rgb));
  EXPECT_EQ(width, 30);
  // The same picture through the picture library, by the id before the dot.
  const CurlReply library = Curl("/pages/QZimg/QZstatic/300.7");
  ASSERT_EQ(library.status, 200) << library.head;
  EXPECT_EQ(Header(library, "Content-Type"), "image/jpeg");
  EXPECT_TRUE(DecodeJpeg(library.body, &width, &height, &rgb));
  // What names no picture is not found.
  for (const char* path : {"/pages/QZimg/qzres/301", "/pages/QZimg/QZVar.nothing/1", "/pages/QZimg/qzres/x",
                           "/pages/QZimg/QZField-1-99999/1", "/pages/QZimg/",
                           "/pages/QZimg/QZstatic/301.7", "/pages/QZimg/QZlayout/1"}) {
    EXPECT_EQ(Curl(path).status, 404) << path;
  }
}

TEST_F(FormObjectsWebTest, AReplyAlreadySentKeepsTheImageOut) {
  // A stale page got page 44; the image that follows must not be a second reply.
  formObjectsInProcess = [](Handle url) -> int16_t {
    SendStatusPage(44);
    SetPictureVariable("vPict");
    return SendWebImage(url, 0);
  };
  const CurlReply reply = Curl("/pages/QZimg/QZVar.vPict/1");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.head.find("image/jpeg"), std::string::npos);
  EXPECT_EQ(reply.body.find("JFIF"), std::string::npos);
}

// An active object of the given type bound to a variable.
Handle FormObjectsActive(uint8_t type, const char* variable, const char* title, Rect rect = {0, 0, 20, 100}) {
  const std::vector<uint8_t> format = FormObjectsPString(title);
  Handle object = NewVariableObject(format.data());
  auto* v = ObjectAs<VariableObject>(object);
  v->displayType = type;
  v->enterable = 1;
  v->head.rect = rect;
  v->variableName[0] = uint8_t(std::strlen(variable));
  std::memcpy(v->variableName + 1, variable, v->variableName[0]);
  return object;
}

void FormObjectsSetNumber(const char* name, int32_t n) {
  TaggedValue value;
  MakeUndefinedValue(&value);
  value.tag = kTagLongint;
  SetValueLongint(&value, n);
  const std::vector<uint8_t> p = FormObjectsPString(name);
  SetProcessVariable(p.data(), &value);
}

void FormObjectsSetText(const char* name, const std::string& text) {
  TaggedValue value;
  MakeUndefinedValue(&value);
  SetValueTextBytes(&value, text.data(), int32_t(text.size()));
  const std::vector<uint8_t> p = FormObjectsPString(name);
  SetProcessVariable(p.data(), &value);
}

std::string FormObjectsActiveHtml(MemStream* s, Handle object) {
  const int32_t before = MemStreamLength(s);
  WriteActiveObject(ObjectAs<VariableObject>(object), s, object, nullptr);
  EXPECT_EQ(0, DisposeObjectList(object));
  return std::string(reinterpret_cast<const char*>(MemStreamLock(s)) + before, size_t(MemStreamLength(s) - before));
}

TEST_F(FormObjectsWebTest, ButtonsBoxesAndValuesAreWrittenWithTheirInputNames) {
  std::vector<std::string> written;
  WrittenInProcess("/pages/objects", [&](MemStream* s) {
    FormObjectsSetNumber("vBox", 1);
    FormObjectsSetNumber("bRadio", 0);
    FormObjectsSetText("vName", "\"><script>x</script>");
    written.push_back(FormObjectsActiveHtml(s, FormObjectsActive(2, "bOK", "Save <now>")));
    written.push_back(FormObjectsActiveHtml(s, FormObjectsActive(4, "vBox", "Paid")));
    written.push_back(FormObjectsActiveHtml(s, FormObjectsActive(3, "bRadio", "First")));
    written.push_back(FormObjectsActiveHtml(s, FormObjectsActive(0, "vName", "")));
    // A text whose first byte is 1 is HTML by choice: as it is, without the byte.
    Handle html = FormObjectsText("\x01<b>bold</b> & more");
    const int32_t at = MemStreamLength(s);
    WriteTextAsHtml(s, html, kHtmlTextEscaped);
    FreeHandle(html);
    written.emplace_back(reinterpret_cast<const char*>(MemStreamLock(s)) + at, size_t(MemStreamLength(s) - at));
  });
  ASSERT_EQ(written.size(), 5u);
  EXPECT_NE(written[4].find("<b>bold</b> & more"), std::string::npos) << written[4];
  EXPECT_EQ(written[4].find('\x01'), std::string::npos);
  EXPECT_EQ(written[0], "<INPUT Type=\"submit\" Name=\"QZVar.bOK\" Value=\"Save &#60;now&#62;\">");
  EXPECT_EQ(written[1], "<INPUT Type=\"checkbox\" Name=\"QZVar.vBox\" Value=\"on\" checked>Paid\r\n");
  EXPECT_EQ(written[2], "<INPUT Type=\"radio\" Name=\"qzradio.b\" Value=\"bRadio\">First\r\n");
  // The value cannot leave its attribute.
  EXPECT_NE(written[3].find("Value=\"&#34;&#62;&#60;script&#62;x&#60;/script&#62;\""), std::string::npos) << written[3];
  EXPECT_EQ(written[3].find("<script>"), std::string::npos);
  EXPECT_EQ(written[3].rfind("<INPUT Type=\"text\" Name=\"QZVar.vName\"", 0), 0u) << written[3];
}

TEST_F(FormObjectsWebTest, ListsAndTabControlsFromArrays) {
  std::vector<std::string> written;
  WrittenInProcess("/pages/lists", [&](MemStream* s) {
    CurrentWebFields()->UseCookies = 0;  // absolute URLs with the session marker
    // A text array of three; the second element selected.
    TaggedValue array;
    MakeUndefinedValue(&array);
    const std::vector<uint8_t> name = FormObjectsPString("aTabs");
    ASSERT_TRUE(NewArrayValue(&array, kTagTextArray, 0));
    for (const char* item : {"One", "T<w>o", ""}) ASSERT_EQ(ValueArrayAppendText(&array, FormObjectsPString(item).data()), 0);
    SetValueArrayCurrent(&array, 2);
    SetProcessVariable(name.data(), &array);
    written.push_back(FormObjectsActiveHtml(s, FormObjectsActive(5, "aTabs", "")));
    written.push_back(FormObjectsActiveHtml(s, FormObjectsActive(16, "aTabs", "")));
  });
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0],
            "<SELECT Name=\"QZVar.aTabs\">\r\n<OPTION Value=\"1\">One\r\n<OPTION Selected Value=\"2\">T&#60;w&#62;o\r\n"
            "<OPTION Value=\"3\">\r\n</SELECT>\r\n");
  // Three tabs on page 2: links for tabs 1 and 3 only; an empty label shows its number.
  const std::string& tabs = written[1];
  EXPECT_NE(tabs.find("<A HREF=\"/QZTAB/QZVar.aTabs=1/%23%23"), std::string::npos) << tabs;
  EXPECT_NE(tabs.find("<A HREF=\"/QZTAB/QZVar.aTabs=3/%23%23"), std::string::npos) << tabs;
  EXPECT_EQ(tabs.find("aTabs=2"), std::string::npos) << tabs;
  EXPECT_NE(tabs.find("T&#60;w&#62;o  "), std::string::npos) << tabs;
  EXPECT_NE(tabs.find(">3</A>  <BR><HR><BR>"), std::string::npos) << tabs;
}

TEST_F(FormObjectsWebTest, PageHeadAndBody) {
  std::string withHost, withoutHost, body;
  int32_t cookiesAfter = -1;
  WrittenInProcess(
      "/pages/head",
      [&](MemStream* s) {
        WebConnectionFields* f = CurrentWebFields();
        f->OwnSessionNumber = 1234;  // written as a session process writes its page
        f->UseCookies = 1;
        f->FormShownFlag = 1;
        webFormPageHooks.newWindowProcess = [] { return int32_t(7); };
        webFormPageHooks.refreshDelay = [](FormWindow*) { return int32_t(120); };
        const int32_t at = MemStreamLength(s);
        WriteFormPageHead(s);
        withHost = std::string(reinterpret_cast<const char*>(MemStreamLock(s)) + at, size_t(MemStreamLength(s) - at));
        const int32_t bodyAt = MemStreamLength(s);
        const std::vector<uint8_t> color = FormObjectsPString("white");
        Handle background = FormObjectsText("/QZimg/QZstatic/4.1");
        WriteFormPageBody(s, background, color.data());
        FreeHandle(background);
        body = std::string(reinterpret_cast<const char*>(MemStreamLock(s)) + bodyAt, size_t(MemStreamLength(s) - bodyAt));
      },
      {"-H", "Host: shop.example:8080"});
  EXPECT_EQ(withHost.rfind("<HEAD>\r\n<BASE HREF=\"http://shop.example:8080/%23%23", 0), 0u) << withHost;
  EXPECT_NE(withHost.find("sx = \"/QZProcess/%23%237\"\r\n\r\nnewwind = window.open(sx)\r\n"), std::string::npos);
  // The flag was taken by the body: loadtwo and the timer of 120 ticks.
  EXPECT_EQ(body.rfind("<BODY onload=\"loadtwo(); wtimer=window.setTimeout('fdrefresh()',2000)\" BACKGROUND "
                       "=\"/QZimg/QZstatic/4.1\" BGCOLOR=\"white\">\r\n",
                       0),
            0u)
      << body;
  EXPECT_NE(body.find("\tlocation.href=\"QZREFRESH\";\r\n"), std::string::npos) << body;
  webFormPageHooks = {};

  // Without a hook the delay is the shown form's timer: 90 ticks, 1.5 s.
  std::string timed, untimed;
  WrittenInProcess("/pages/head", [&](MemStream* s) {
    CurrentWebFields()->UseCookies = 0;
    CurrentWebFields()->request.SessionNumber = 1234;
    FormWindow form{};
    form.timerInterval = 90;
    void* const saved = CurrentProcessContext->forms.currentForm;
    CurrentProcessContext->forms.currentForm = &form;
    WriteFormPageBody(s, nullptr, nullptr);
    timed = FormObjectsStreamText(s);
    MemStreamOpen(s, 0, 1);
    form.timerInterval = -1;  // every idle pass: no browser timer
    WriteFormPageBody(s, nullptr, nullptr);
    untimed = FormObjectsStreamText(s);
    MemStreamOpen(s, 0, 1);
    CurrentProcessContext->forms.currentForm = saved;
  });
  EXPECT_EQ(timed.rfind("<BODY onload=\"wtimer=window.setTimeout('fdrefresh()',1500)\">\r\n", 0), 0u) << timed;
  EXPECT_NE(timed.find("\tlocation.href=\"/QZREFRESH/%23%231234.0\";\r\n"), std::string::npos) << timed;
  EXPECT_EQ(untimed, "<BODY>\r\n");

  WrittenInProcess(
      "/pages/head",
      [&](MemStream* s) {
        WebConnectionFields* f = CurrentWebFields();
        f->UseCookies = 1;
        WriteFormPageHead(s);
        cookiesAfter = f->UseCookies;
        withoutHost = FormObjectsStreamText(s);
        MemStreamOpen(s, 0, 1);
      },
      {"-H", "Host:"});
  // Relative URLs need a base: without a Host they are given up.
  EXPECT_EQ(withoutHost, "<HEAD>\r\n");
  EXPECT_EQ(cookiesAfter, 0);
}

}  // namespace

// ---- Field objects over a structure -------------------------------------

#include "tests/language/interpreter/eval_fixture.h"

namespace {

class FormObjectsFieldTest : public EvalTest {
 protected:
  // A field object of People (table 0: the form's) at the rectangle.
  static Handle FieldOf(int16_t field, Rect rect, uint8_t enterable, const char* format = "") {
    const std::vector<uint8_t> f = FormObjectsPString(format);
    Handle object = NewFieldObject(f.data());
    auto* o = ObjectAs<FieldObject>(object);
    o->tableNumber = 0;
    o->fieldNumber = field;
    o->enterable = enterable;
    o->head.rect = rect;
    return object;
  }
  std::string Written(Handle object) {
    FormWindow form = {};
    form.tableNumber = kPeople;
    form.table = People();
    std::string html;
    bool written = false;
    html = FormObjectsWritten([&](MemStream* s) { written = WriteFieldObject(&form, s, object, Record(kPeople)); });
    EXPECT_EQ(0, DisposeObjectList(object));
    return written ? html : "(nothing)";
  }
  void SetField(int16_t field, const TaggedValue& value) {
    ASSERT_EQ(SetFieldValue(People(), Record(kPeople), field, &value), 0);
  }
};

TEST_F(FormObjectsFieldTest, FieldsAsInputsTextAreasOrText) {
  SetField(1, Text("Ann \"<b>\""));
  SetField(4, Text("line one\rline <two>"));
  // An alpha field: a text input named by table and field, its value escaped.
  const std::string input = Written(FieldOf(1, Rect{0, 0, 20, 140}, 1));
  EXPECT_EQ(input.rfind("<INPUT Type=\"text\" Name=\"QZField-1-1\" Value=\"Ann &#34;&#60;b&#62;&#34;\" Size=", 0),
            0u)
      << input;
  // A text field two lines high: a TEXTAREA with the lines kept.
  const std::string area = Written(FieldOf(4, Rect{0, 0, 40, 140}, 1));
  const std::string rows = std::to_string(40 / LineHeight(0, kFormPageDefaultSize));
  EXPECT_EQ(area.rfind("<TEXTAREA Name=\"QZField-1-4\" rows=" + rows + " cols=", 0), 0u) << area;
  EXPECT_NE(area.find(">line one\r\nline &#60;two&#62;</TEXTAREA>"), std::string::npos) << area;
  // Not enterable: the value as text, in its style.
  Handle shown = FieldOf(1, Rect{0, 0, 20, 140}, 0);
  ObjectAs<FieldObject>(shown)->textStyle = 1 | 2;
  ObjectAs<FieldObject>(shown)->foreColor = 0x0000FF;
  EXPECT_EQ(Written(shown), "<FONT color=\"#0000FF\"><B><I>Ann &#34;&#60;b&#62;&#34;</I></B></FONT>");
  // A subtable field and a field the table does not have write nothing.
  EXPECT_EQ(Written(FieldOf(6, Rect{0, 0, 20, 140}, 1)), "(nothing)");
  EXPECT_EQ(Written(FieldOf(40, Rect{0, 0, 20, 140}, 1)), "(nothing)");
}

}  // namespace

namespace {

int16_t formObjectsOtherActions = 0;
int16_t FormObjectsOtherAction(WebSessionAction, int32_t, Handle, Point) {
  ++formObjectsOtherActions;
  return 7;
}

TEST(FormObjectActions, ImagesAreOursOtherActionsGoToTheHookBefore) {
  ResetWebSessionServices();
  webSessionServices.action = FormObjectsOtherAction;
  InstallFormObjectActions();
  InstallFormObjectActions();  // a second install does not loop onto itself
  const Point none = {-1, -1};
  formObjectsOtherActions = 0;
  EXPECT_EQ(webSessionServices.action(WebSessionAction::kMenuItem, 3, nullptr, none), 7);
  EXPECT_EQ(webSessionServices.action(WebSessionAction::kTab, 3, nullptr, none), 7);
  EXPECT_EQ(formObjectsOtherActions, 2);
  // Images are answered here (no web process: nothing to serve them on).
  EXPECT_EQ(webSessionServices.action(WebSessionAction::kWebImage, 3, nullptr, none), -109);
  EXPECT_EQ(webSessionServices.action(WebSessionAction::kLayoutImage, 3, nullptr, none), -109);
  EXPECT_EQ(formObjectsOtherActions, 2);
  ResetWebSessionServices();
}

}  // namespace

namespace {

// A page of three objects: a background picture at 0, 0, a library picture
// under an invisible button, and that button.
struct FormObjectsPage {
  Handle background = NewPictureObject(kObjPicture);
  Handle library = NewPictureObject(kObjLibraryPicture);
  Handle button = FormObjectsActive(7, "bPick", "", Rect{40, 40, 60, 90});
  FormObjectsPage() {
    ObjectHead(background)->rect = Rect{0, 0, 200, 300};
    ObjectAs<PictureObject>(background)->pictureDisplay = 2;
    ObjectHead(library)->rect = Rect{30, 30, 70, 110};
    ObjectAs<PictureObject>(library)->pictureNumber = 12;
    ObjectHead(background)->next = BitsFromHandle(library);
    ObjectHead(library)->next = BitsFromHandle(button);
  }
  ~FormObjectsPage() { (void)DisposeObjectList(background); }
};

TEST(FormObjectPictures, BackgroundAndButtonImagesByObjectId) {
  const int32_t handles = LiveHandleCount();
  {
    FormObjectsPage page;
    Handle url = LayoutBackgroundUrl(page.background);
    ASSERT_NE(url, nullptr);
    // No web process here: no relative URLs, session number 0.
    EXPECT_EQ(std::string(*url, size_t(HandleByteSize(url))), "/QZimg/QZlayout/1/%23%230.1");
    FreeHandle(url);
    // The library picture lies under the button: an image input named by its
    // id, whose click posts that id with .x and .y.
    const std::string html = FormObjectsWritten(
        [&](MemStream* s) { WriteButtonImage(nullptr, s, page.library, page.background); });
    EXPECT_EQ(html.rfind("<INPUT Type=\"image\" Src=\"/QZimg/QZstatic/12.2\" Name=\"2\" Border=\"0\" Width=\"80\" "
                         "Height=\"40\"",
                         0),
              0u)
        << html;
    // Without a button over it a picture is a plain image.
    ObjectHead(page.library)->next = 0;
    const std::string plain = FormObjectsWritten(
        [&](MemStream* s) { WriteButtonImage(nullptr, s, page.library, page.background); });
    ObjectHead(page.library)->next = BitsFromHandle(page.button);
    EXPECT_EQ(plain.rfind("<IMG Src=\"/QZimg/QZstatic/12.2\" Width=\"80\" Height=\"40\"", 0), 0u) << plain;
    // A page without a background picture has no background URL.
    ObjectAs<PictureObject>(page.background)->pictureDisplay = 0;
    EXPECT_EQ(LayoutBackgroundUrl(page.background), nullptr);
  }
  EXPECT_EQ(LiveHandleCount(), handles) << "handles left behind";
}

}  // namespace

namespace {

TEST_F(FormObjectsWebTest, ImageFilesOfTheWebFolderGoOutAsTheyAre) {
  const std::string gif = std::string("GIF89a\x01\x00\x01\x00", 10) + std::string("\x00\x3B", 2);
  sandbox_.WriteFile("C/db/site/art/dot.gif", gif);
  sandbox_.WriteFile("C/db/site/art/photo.jpeg", "\xFF\xD8 not really");
  sandbox_.WriteFile("C/db/secret.gif", "outside");
  // The path behind "file/" is the web folder's.
  formObjectsInProcess = [](Handle url) -> int16_t {
    const int32_t at = FindTextInHandle("file/", url);
    return at < 0 ? int16_t(-43) : SendImageFile(url, at + 5);
  };
  const CurlReply dot = Curl("/pages/file/art/dot.gif");
  ASSERT_EQ(dot.status, 200) << dot.head;
  EXPECT_EQ(Header(dot, "Content-Type"), "image/gif");
  EXPECT_EQ(dot.body, gif);
  const CurlReply photo = Curl("/pages/file/art/photo.jpeg");
  EXPECT_EQ(Header(photo, "Content-Type"), "image/jpeg");
  // Nothing outside the web folder, nothing that is not there.
  EXPECT_EQ(Curl("/pages/file/../secret.gif").status, 404);
  EXPECT_EQ(Curl("/pages/file/art/none.gif").status, 404);
}

}  // namespace

namespace {

TEST_F(FormObjectsWebTest, ASessionsPictureIsReadThereAndSentOnTheRequestsConnection) {
  // The web server's own process stands in for the session process: its
  // variable holds the picture, the web process's does not.
  formObjectsInProcess = [](Handle url) -> int16_t {
    ProcessContext* session = ContextOfProcess(webServer.ServerProcess);
    if (!session) return -43;
    ProcessContext* own = CurrentProcessContext;
    CurrentProcessContext = session;
    SetPictureVariable("vSessionPict");
    CurrentProcessContext = own;
    CurrentWebFields()->request.SessionIndex = webServer.ServerProcess;
    const int16_t result = SendWebImage(url, 0);
    CurrentWebFields()->request.SessionIndex = -2;
    CurrentProcessContext = session;
    TaggedValue none;
    MakeUndefinedValue(&none);
    SetProcessVariable(reinterpret_cast<ConstStringPtr>("\x0CvSessionPict"), &none);
    CurrentProcessContext = own;
    return result;
  };
  const CurlReply reply = Curl("/pages/QZimg/QZVar.vSessionPict/%23%231.1");
  ASSERT_EQ(reply.status, 200) << reply.head;
  EXPECT_EQ(Header(reply, "Content-Type"), "image/jpeg");
  int width = 0, height = 0;
  std::string rgb;
  EXPECT_TRUE(DecodeJpeg(reply.body, &width, &height, &rgb));
}

}  // namespace

namespace {

TEST_F(FormObjectsWebTest, APictureThatCannotBeConvertedGoesOutEmpty) {
  // A size word and an empty frame (nothing to draw), and a frame of 30000 by
  // 30000 pixels, which would size an image of gigabytes.
  for (const std::string& bytes : {std::string("\x0A\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10),
                                   std::string("\x0C\x00\x00\x00\x00\x00\x30\x75\x30\x75\x00\xFF", 12)}) {
    formObjectsInProcess = [&](Handle) -> int16_t {
      Handle damaged = FormObjectsText(bytes);
      const int16_t result = SendPictureReply(damaged, 0, kPictureKindPict);
      FreeHandle(damaged);
      return result;
    };
    const CurlReply reply = Curl("/pages/damaged");
    ASSERT_EQ(reply.status, 200) << reply.head;
    EXPECT_EQ(Header(reply, "Content-Length"), "0");
    EXPECT_TRUE(reply.body.empty());
  }
}

}  // namespace
