// HTML pages read into a document and documents written as HTML pages,
// their pictures as JPEG files in an images folder beside the page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/pictures/quicktime.h"
#include "framework/framework.h"
#include "framework/core/io/vres_file.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/rsrc/resources.h"
#include "platform/text/script_system.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "plugins/qzwrite/convert/qzwrite_export_html.h"
#include "plugins/qzwrite/convert/qzwrite_import_html.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "tests/plugins/qzwrite/convert/convert_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace {

using qzwrite_test::DocumentFixture;
using qzwrite_test::RefusingGuard;

class QZWriteHtmlTest : public DocumentFixture {
 protected:
  int16_t Import(const std::string& html, const FileSpec* source = nullptr, bool paste = false,
                 VStreamSizeGuard* guard = nullptr) {
    Handle handle = gMemoryMgr->NewHandle(int32_t(html.size()), 0);
    if (!html.empty()) std::memcpy(gMemoryMgr->LockHandle(handle), html.data(), html.size());
    gMemoryMgr->UnlockHandle(handle);
    int16_t result = -1;
    {
      VHandleStream stream(&handle);
      EXPECT_EQ(stream.OpenForRead(), 0);
      stream.SetSizeGuard(guard);
      result = QZWriteImportHTML().Import(document_.get(), &stream, paste, source);
      stream.CloseRead();
    }
    gMemoryMgr->DisposeHandle(handle);
    return result;
  }
  // The body: characters as they are, a tab object '\t', a hyperlink '@',
  // a picture '*', any other object '#'.
  std::u16string Shown() const {
    std::u16string out;
    QZWriteEngine* body = document_->GetBody();
    for (int32_t offset = 0;;) {
      const QZWriteEngine::Item item = body->ItemAt(offset);
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      if (item.kind == QZWriteEngine::Item::kCharacter) out += char16_t(item.unit);
      if (item.kind == QZWriteEngine::Item::kObject)
        out += item.unit == qzobj::kTab         ? u'\t'
               : item.unit == qzobj::kHyperlink ? u'@'
               : item.unit == qzobj::kPicture   ? u'*'
                                                : u'#';
      offset += item.size;
    }
    return out;
  }
  // The byte offset of the body's first object of the kind; -1 for none.
  int32_t OffsetOf(uint16_t kind) const {
    QZWriteEngine* body = document_->GetBody();
    for (int32_t offset = 0;;) {
      const QZWriteEngine::Item item = body->ItemAt(offset);
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) return -1;
      if (item.kind == QZWriteEngine::Item::kObject && item.unit == kind) return offset;
      offset += item.size;
    }
  }
  // The displayed size of the body's first picture; false without one.
  bool FirstPictureSize(int32_t* width, int32_t* height) {
    int16_t mode = 0;
    const int32_t at = OffsetOf(qzobj::kPicture);
    return at >= 0 && document_->GetBody()->GetInlinePicture(at, width, height, &mode) != nullptr;
  }
  int32_t At(int32_t position, int16_t code) {
    QZWriteEngine* body = document_->GetBody();
    body->SetSelection(position, position + 1);
    return body->GetProperty(code);
  }
  std::string Page(const VFile* file = nullptr) {
    bool done = false;
    const qzwrite_test::Bytes bytes = qzwrite_test::Written(
        false, [&](VStream* stream) { done = QZWriteExportHTML().Export(document_.get(), stream, file, false); });
    EXPECT_TRUE(done);
    return std::string(bytes.begin(), bytes.end());
  }
  // The page between <BODY> and </BODY>.
  std::string BodyOf(const std::string& page) {
    const size_t from = page.find("<BODY>\r\n"), to = page.find("</BODY>");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    return from == std::string::npos || to == std::string::npos ? page : page.substr(from + 8, to - from - 8);
  }
};

// The reader's cases, each with the body it gives and what it formats.
TEST_F(QZWriteHtmlTest, ImportsTheMarkup) {
  using qzattr::kBold;
  using qzattr::kItalic;
  using qzattr::kSize;
  const struct {
    const char* html;
    std::u16string shown;
    std::function<void()> check;
  } cases[] = {
      {"<p>a</p><p>b</p>", u"a\r\rb\r\r",
       [&] {
         EXPECT_EQ(At(0, kSize), 12);
         EXPECT_EQ(At(2, kSize), 10);
         EXPECT_EQ(At(5, kSize), 10);
       }},
      {"  a \t\r\n  b  ", u"a b ", nullptr},
      {"<pre>a\n b\tc</pre>", u"a\r b c", nullptr},
      {"&eacute;&Eacute;&#233;&#x41;&lt;&amp;", u"\u00E9\u00C9\u00E9A<&", nullptr},
      // An ampersand that starts no known reference stays text.
      {"AT&T rocks &zz; &#; &", u"AT&T rocks &zz; &#; &", nullptr},
      {"&<b>x</b>", u"&x", [&] { EXPECT_EQ(At(1, kBold), 1); }},
      {"<font size=+2>x</font><font size=9>y</font>z",
       u"xyz",
       [&] {
         EXPECT_EQ(At(0, kSize), 18);
         EXPECT_EQ(At(1, kSize), 36);
         EXPECT_EQ(At(2, kSize), 12);
       }},
      {"<ol type=I><li>a<li>b<li>c</ol>", u"\tI.\ta\r\tII.\tb\r\tIII.\tc\r\r", nullptr},
      {"<ol type=a><li>a<li value=5>b</ol>", u"\ta.\ta\r\te.\tb\r\r", nullptr},
      {"<ol type=i start=3><li value=4>a<li>b</ol>", u"\tiv.\ta\r\tv.\tb\r\r", nullptr},
      {"<ol start=7><li>a</ol>", u"\t1.\ta\r\r", nullptr},
      {"<ul><li>a<li type=square>b</ul>c", u"a\rb\r\rc",
       [&] {
         EXPECT_EQ(At(0, qzattr::kBullet), 108);
         EXPECT_EQ(At(2, qzattr::kBullet), 111);
         EXPECT_EQ(At(5, qzattr::kBullet), 0);
       }},
      {"<b><i>x</b>y</i>z", u"xyz",
       [&] {
         EXPECT_EQ(At(0, kBold), 1);
         EXPECT_EQ(At(0, kItalic), 1);
         EXPECT_EQ(At(1, kBold), 0);
         EXPECT_EQ(At(1, kItalic), 1);
         EXPECT_EQ(At(2, kItalic), 0);
       }},
      {"<table><tr><td>a<td>b<tr><td>c</table>", u"a\tb\rc\r\r", nullptr},
      {"a<br/>b<br />c", u"ab\rc", nullptr},
      {"<!-- a > b -->x<!DOCTYPE html>y", u"xy", nullptr},
      {"<html><head><title>Title</title></head><body>x</body></html>", u"x", nullptr},
      {"a<script>if (a<b) x();</SCRIPT>b<select><option>o</option></select>c", u"abc", nullptr},
      {"<p align=center>a</p>", u"a\r\r", [&] { EXPECT_EQ(At(0, qzattr::kAlignment), 1); }},
      {"<font color=red>r</font><font color=\"#00ff80\">g</font>", u"rg",
       [&] {
         EXPECT_EQ(At(0, qzattr::kColor), 0x0000FF);
         EXPECT_EQ(At(1, qzattr::kColor), 0x80FF00);
       }},
      {"<h1>T</h1>x", u"T\r\rx",
       [&] {
         EXPECT_EQ(At(0, kSize), 24);
         EXPECT_EQ(At(0, kBold), 1);
         EXPECT_EQ(At(3, kBold), 0);
       }},
      {"<a href=\"http://q.z/\">go</a> on", u"@ on", nullptr},
      // '>' ends a tag even inside quotes: an unclosed quote loses no text.
      {"<font color=\"red>t</font>", u"t", [&] { EXPECT_EQ(At(0, qzattr::kColor), 0x0000FF); }},
      {"<title><a href=x>t</a></title>x", u"x", nullptr},
      {"</b></a></i>x", u"x", nullptr},
      {"<hr>x", u"\r\r\rx",
       [&] {
         EXPECT_EQ(At(0, qzattr::kBottomBorder), 0);
         EXPECT_EQ(At(1, qzattr::kBottomBorder), 1);
         EXPECT_EQ(At(1, kSize), 3);
         EXPECT_EQ(At(3, qzattr::kBottomBorder), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    ASSERT_EQ(Import(c.html), 0);
    EXPECT_EQ(Shown(), c.shown);
    if (c.check && Shown() == c.shown) c.check();
  }
}

// A hyperlink keeps its address and the label read between its tags.
TEST_F(QZWriteHtmlTest, LinksBecomeHyperlinkObjects) {
  ASSERT_EQ(Import("Link: <a href=\"http://q.z/a b\">go <b>now</b></a>"), 0);
  QZWriteEngine* body = document_->GetBody();
  const int32_t at = OffsetOf(qzobj::kHyperlink);
  ASSERT_GE(at, 0);
  int32_t offset = 0, size = 0;
  ASSERT_TRUE(body->FieldPrivateAt(at, &offset, &size));
  const std::vector<uint8_t> bytes = body->GetBytes();
  QZWriteHyperlink link;
  ASSERT_TRUE(link.ReadRecord(bytes.data() + offset, size));
  EXPECT_EQ(link.GetKind(), QZWriteHyperlink::kUrl);
  auto units = [](const VString* text) {
    std::u16string out(size_t(text->GetLength()), u'\0');
    if (!out.empty()) text->GetUniChars(out.data(), 0, int32_t(out.size()));
    return out;
  };
  EXPECT_EQ(units(link.GetTarget()), u"http://q.z/a b");
  EXPECT_EQ(units(link.GetLabel()), u"go now");
}

// Pasted, the page goes in at the selection as one step that undoes whole;
// a stopped read keeps what it inserted.
TEST_F(QZWriteHtmlTest, PastesAsOneStepAndStopsWhenRefused) {
  Load(u"ab|");
  QZWriteEngine* body = document_->GetBody();
  const std::vector<uint8_t> before = body->GetBytes();
  body->SetSelection(1, 1);
  ASSERT_EQ(Import("<b>X</b><br>Y", nullptr, true), 0);
  EXPECT_EQ(Shown(), u"aX\rYb\r");
  int32_t start = 0, end = 0;
  body->GetSelection(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(At(1, qzattr::kBold), 1);
  EXPECT_EQ(At(3, qzattr::kBold), 0);
  document_->GetUndo()->Undo();
  EXPECT_EQ(body->GetBytes(), before);

  RefusingGuard guard(3);
  EXPECT_EQ(Import("abcdef", nullptr, false, &guard), 0);
  EXPECT_EQ(Shown(), u"abc");
}

// Unterminated and oversized input ends cleanly with what was read.
TEST_F(QZWriteHtmlTest, DamagedMarkupEndsCleanly) {
  const std::string longName = "<" + std::string(500, 'x') + " a=\"" + std::string(300, 'v') + "\">t";
  for (const std::string& html : {std::string("a<b"), std::string("a<!-- never"), std::string("a&eacute"),
                                  std::string("a<script>x"), longName, std::string("\xE9\x80")}) {
    SCOPED_TRACE(html.substr(0, 20));
    EXPECT_EQ(Import(html), 0);
  }
  EXPECT_EQ(Import(longName), 0);
  EXPECT_EQ(Shown(), u"t");
}

// What LibreOffice wrote from written_by_writer.fodt beside it (a style
// sheet in the head, UTF-8 text read as the system's 8-bit set).
TEST_F(QZWriteHtmlTest, ReadsWhatLibreOfficeWrote) {
  const std::string html =
      Sandbox::ReadFile(std::string(QZ_QZWRITE_CONVERT_FIXTURES) + "/written_by_writer.html");
  ASSERT_FALSE(html.empty());
  ASSERT_EQ(Import(html), 0);
  const std::u16string shown = Shown();
  EXPECT_EQ(shown.substr(0, 26), u"Plain bold plain\r\rAccents ");
  EXPECT_EQ(shown.substr(shown.size() - 6), u" tab\r\r");
  const struct {
    int32_t position, bold;
  } runs[] = {{0, 0}, {5, 0}, {6, 1}, {9, 1}, {10, 0}, {15, 0}, {18, 0}};
  for (const auto& r : runs) EXPECT_EQ(At(r.position, qzattr::kBold), r.bold) << r.position;
}

// Bytes from 128 up are ANSI characters; a lead byte of a two-byte
// character takes the byte after it along.
TEST_F(QZWriteHtmlTest, TwoByteCharactersTakeTheirTrailByte) {
  ASSERT_EQ(Import("a\xE9\x82\x41" "b"), 0);
  EXPECT_EQ(Shown(), u"a\u00E9\u201AAb");
  SetByteKindProcForTests([](const void* text, int32_t offset) -> int16_t {
    const uint8_t byte = static_cast<const uint8_t*>(text)[offset];
    return byte >= 0x81 && byte <= 0x9F ? kByteFirst : kByteSingle;
  });
  const int16_t read = Import("a\x82\x41" "b");
  SetByteKindProcForTests(nullptr);
  ASSERT_EQ(read, 0);
  const std::u16string shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], u'a');
  EXPECT_NE(shown[1], u'A');
  EXPECT_EQ(shown[2], u'b');
}

// Relative picture paths are walked from the page's folder; a path that
// names no folder, or leaves the drive, inserts nothing.
TEST_F(QZWriteHtmlTest, PicturesAreReadFromThePagesFolder) {
  std::unique_ptr<VPicture> picture = qzwrite_test::SmallPicture();
  sandbox_.WriteFile("C/site/pics/keep", "");
  sandbox_.WriteFile("C/site/page/keep", "");
  {
    VFile jpeg("C:\\site\\pics\\p.jpg", 0, 0, 1);
    ASSERT_EQ(ExportPictureToFile(picture->GetData(), &jpeg, 0x4A504547), 0);
  }
  FileSpec page{};
  ASSERT_EQ(SpecFromNativePath("C:\\site\\page\\a.htm", &page), -43);  // the page need not exist
  const struct {
    std::string src;
    std::u16string shown;
  } cases[] = {{"../pics/p.jpg", u"x*y"},    {"..\\pics\\./p.jpg", u"x*y"},   {"../../../../site/pics/p.jpg", u"x*y"},
               {"pics/p.jpg", u"xy"},        {"../none/p.jpg", u"xy"},        {"../pics/none.jpg", u"xy"},
               {"C:/site/pics/p.jpg", u"xy"}, {"../pics/C:p.jpg", u"xy"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    ASSERT_EQ(Import("x<img src=\"" + c.src + "\" width=40 height=30>y", &page), 0);
    EXPECT_EQ(Shown(), c.shown);
  }
  ASSERT_EQ(Import("<img src=\"../pics/p.jpg\" width=40 height=30>", &page), 0);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(FirstPictureSize(&width, &height));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 30);
}

// The page's head, paragraphs, empty paragraphs, indents and characters.
TEST_F(QZWriteHtmlTest, ExportsParagraphsAndCharacters) {
  document_->Infos().title.SetCString("T&1", 1);
  Load(u"Hello|");
  const std::string page = Page();
  EXPECT_EQ(page.substr(0, page.find("<P>")),
            "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
            "<META NAME=\"Generator\" CONTENT=\"QZWrite 2003\">\r\n<TITLE>T&amp;1</TITLE>\r\n</HEAD>\r\n<BODY>\r\n");
  EXPECT_EQ(BodyOf(page), "<P>Hello\r\n</P>\r\n");
  EXPECT_EQ(page.substr(page.find("</BODY>")), "</BODY>\r\n</HTML>\r\n");

  const struct {
    std::u16string text;
    std::string body;
  } cases[] = {
      {u"a|||b|", "<P>a\r\n<P>&nbsp;</P>\r\n<P>&nbsp;</P>\r\n<P>b\r\n</P>\r\n"},
      {u"\u00E9<&\"|", "<P>&#233;&lt;&amp;\"\r\n</P>\r\n"},
      {u"a|[35=74]b|", "<P>a\r\n<DIR><DIR><P>b\r\n</P>\r\n"},
      {u"[0=1]a[0=0]b[5=1]c|", "<P><B>a</B>b<SUP>c</SUP>\r\n</P>\r\n"},
      {u"[6=2]small|", "<P>SMALL\r\n</P>\r\n"},
      {u"[32=1]c|", "<P ALIGN=\"CENTER\">c\r\n</P>\r\n"},
      {u"[8=18]big[8=12] [9=255]red[9=0] [10=65280]back|",
       "\r\n<FONT SIZE=5><P>big</FONT>\r\n \r\n<FONT COLOR=\"#ff0000\">red</FONT>\r\n "
       "<SPAN STYLE='BACKGROUND:#00ff00 ' >back</SPAN>\r\n</P>\r\n"},
      {u"[34=108]a|b|[34=111]c|[34=0]d|",
       "<P><li type=\"disc\">a\r\n<P>b\r\n<P><li type=\"square\">c</li>\r\n<P>d\r\n</P>\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    document_->LoadParts();
    Load(c.text);
    EXPECT_EQ(BodyOf(Page()), c.body);
  }
}

// Links, HTML expressions and the selection alone.
TEST_F(QZWriteHtmlTest, ExportsLinksExpressionsAndSelections) {
  Load(u"See  now|");
  QZWriteEngine* body = document_->GetBody();
  body->SetSelection(4, 4);
  QZWriteHyperlink link;
  link.SetKind(QZWriteHyperlink::kUrl);
  VUniString target, label, html;
  target.SetCString("http://q.z/?a=1&b=\"2\"", 1);
  label.SetCString("here & <there>", 1);
  html.SetCString("<HR SIZE=1>", 1);
  link.SetTarget(&target);
  link.SetLabel(&label);
  ASSERT_EQ(body->InsertHyperlink(&link), 0);
  body->SetSelection(body->GetLength() - 1, body->GetLength() - 1);
  ASSERT_EQ(body->InsertHtmlExpression(&html), 0);
  EXPECT_EQ(BodyOf(Page()),
            "<P>See <A HREF=\"http://q.z/?a=1&amp;b=&quot;2&quot;\">here &amp; &lt;there&gt;</A> now<HR SIZE=1>\r\n"
            "</P>\r\n");

  body->SetSelection(0, 3);
  bool done = false;
  const qzwrite_test::Bytes bytes = qzwrite_test::Written(
      false, [&](VStream* stream) { done = QZWriteExportHTML().Export(document_.get(), stream, nullptr, true); });
  EXPECT_TRUE(done);
  EXPECT_EQ(BodyOf(std::string(bytes.begin(), bytes.end())), "<P>See\r\n</P>\r\n");
}

// A paragraph boxed on all sides holding a tab is a one-row, two-cell
// table; a second boxed paragraph is a second row.
TEST_F(QZWriteHtmlTest, BoxedParagraphsBecomeTables) {
  Load(u"[41=1][42=1][43=1][44=1]a\tb|[41=0][42=0][43=0][44=0]after|");
  std::string body = BodyOf(Page());
  EXPECT_NE(body.find("<Table width = \"100%\" border = 1 cellspacing=0 cellpadding=0>\r\n"
                      "<tr bgcolor = \"#"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("><td>a &nbsp;</td><td>b&nbsp;</td></tr>\r\n</Table>\r\n</FONT><P>\r\n"), std::string::npos)
      << body;
  EXPECT_NE(body.find("after"), std::string::npos);

  document_->LoadParts();
  Load(u"[41=1][42=1][43=1][44=1]a\tb|c\td|");
  body = BodyOf(Page());
  EXPECT_NE(body.find("<td>a &nbsp;</td><td>b&nbsp;</td></tr>\r\n<tr"), std::string::npos) << body;
  EXPECT_NE(body.find("<td>c &nbsp;</td><td>d&nbsp;</td></tr>"), std::string::npos) << body;
}

// Saved as HTML by type, the page names its pictures ./images/<page>NNN.jpg
// and writes them as JPEG files there; xmllint reads the page and its body
// text is the document's, and identify reads each picture at its size.
TEST_F(QZWriteHtmlTest, SavedPagesCarryTheirPictures) {
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  QZ_REQUIRE_PROGRAM("identify", "imagemagick");
  std::unique_ptr<VPicture> picture = qzwrite_test::SmallPicture();
  Load(u"Pictures: ");
  QZWriteEngine* body = document_->GetBody();
  body->SetSelection(body->GetLength(), body->GetLength());
  qzwrite_test::InsertPicture(body, picture.get(), 40, 20);
  body->SetSelection(body->GetLength(), body->GetLength());
  qzwrite_test::InsertPicture(body, picture.get(), 20, 10);
  uint32_t type = QZWriteTag("HTML");
  ASSERT_EQ(document_->SaveFile(new VFile("C:\\report.htm", 0, 0, 1), &type), 0);
  const std::string page = Sandbox::ReadFile(sandbox_.Path("C/report.htm"));
  EXPECT_NE(page.find("<IMG WIDTH=40 HEIGHT=20 SRC=\"./images/report.htm001.jpg\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<IMG WIDTH=20 HEIGHT=10 SRC=\"./images/report.htm002.jpg\">"), std::string::npos);
  int status = -1;
  for (const char* name : {"report.htm001.jpg", "report.htm002.jpg"}) {
    const std::string info =
        testkit::RunProgram("identify -format '%m %w %h %[fx:mean<0.5?1:0]' '" + sandbox_.Path(std::string("C/images/") + name) + "'",
                            &status);
    EXPECT_EQ(status, 0) << name;
    EXPECT_EQ(info, "JPEG 20 10 1") << name;  // dark: the rectangle was drawn
  }
  // Opened by its extension, the page reads its pictures back from there.
  uint32_t opened = QZWriteDocument::StoredFileType(sandbox_.Path("C/report.htm"));
  EXPECT_EQ(opened, QZWriteTag("HTML"));
  ASSERT_EQ(document_->OpenFile(new VFile("C:\\report.htm", 0, 0, 1), &opened, nullptr), 0);
  EXPECT_EQ(Shown(), u"Pictures: ** \r\r");  // the line end before </P> reads as a space
  int32_t width = 0, height = 0;
  ASSERT_TRUE(FirstPictureSize(&width, &height));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 20);

  // Pages of a table of documents read back by xmllint with their text.
  const std::u16string documents[] = {
      u"Hello|", u"a|||b|", u"caf\u00E9 & <tags> \"q\"|", u"[0=1]bold[1=1]both[0=0]italic|",
      u"[41=1][42=1][43=1][44=1]a\tb|c\td|[41=0][42=0][43=0][44=0]after|", u"[34=108]item|[34=0]plain|",
      u"a|[35=74]in|[35=0]out|"};
  for (const std::u16string& text : documents) {
    document_->LoadParts();
    Load(text);
    sandbox_.WriteFile("C/doc.htm", Page());
    // Tags are closed without regard to nesting, which the parser reports
    // and reads all the same.
    (void)testkit::RunProgram("xmllint --html --noout '" + sandbox_.Path("C/doc.htm") + "' 2>/dev/null", &status);
    EXPECT_EQ(status, 0);
    const std::string words = testkit::RunProgram(
        "xmllint --html --encode utf-8 --xpath 'string(//body)' '" + sandbox_.Path("C/doc.htm") +
            "' 2>/dev/null | tr -s ' \\t\\r\\n\\302\\240' ' ' | sed 's/^ //; s/ $//'",
        &status);
    // The document's text in UTF-8, white space squeezed as above.
    std::string utf8;
    for (char16_t c : Shown()) {
      if (c == u'\r' || c == u'\t' || c == u' ') {
        if (!utf8.empty() && utf8.back() != ' ') utf8 += ' ';
      } else if (c < 0x80) {
        utf8 += char(c);
      } else {
        utf8 += char(0xC0 | (c >> 6));
        utf8 += char(0x80 | (c & 0x3F));
      }
    }
    if (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
    // Tabs are written as spaces: "a\tb" reads "a b".
    EXPECT_EQ(words, utf8) << std::string(text.begin(), text.end());
  }
  // Chromium shows the page's text and decodes both pictures (a probe page
  // beside it reads the page in a frame once everything has loaded).
  QZ_REQUIRE_PROGRAM("chromium", "chromium");
  sandbox_.WriteFile("C/probe.htm",
                     "<html><body><iframe src=\"report.htm\"></iframe><script>window.onload = () => {"
                     "const d = document.querySelector('iframe').contentDocument; const shown = [];"
                     "for (const i of d.images) shown.push(i.naturalWidth + 'x' + i.naturalHeight);"
                     "document.body.setAttribute('data-text', d.body.innerText.trim());"
                     "document.body.setAttribute('data-pictures', shown.join(' '));};</script></body></html>");
  const std::string dom = testkit::RunProgram(
      "timeout 60 chromium --headless --no-sandbox --disable-gpu --allow-file-access-from-files --user-data-dir='" +
          sandbox_.Path("chromium") + "' --dump-dom 'file://" + sandbox_.Path("C/probe.htm") + "' 2>/dev/null",
      &status);
  EXPECT_NE(dom.find("data-text=\"Pictures:\" data-pictures=\"20x10 20x10\""), std::string::npos) << dom;
}

// The area of the built plug-in saves as an HTML page through its save
// dialog's HTML line, and opens the page again through its open dialog.
TEST_F(QZWriteHtmlTest, TheAreasDialogsSaveAndOpenPages) {
  ASSERT_EQ(SetDriveRoot('F', QZ_BUILT_PLUGINS), 0);
  VStr<255> path;
  path.SetCString("F:\\QZWrite.RSR", 0);
  VResFile resources(&path, false);
  ASSERT_TRUE(resources.IsOpen());
  QZWritePlugIn area(nullptr, nullptr, nullptr, &resources, 12100);
  area.SetDocument(document_.get());
  Load(u"Saved [0=1]page|");
  win::ClearFileDialogAnswers();
  win::QueueFileDialogAnswer("C:\\page.htm", 5);  // the fifth line: HTML page
  EXPECT_TRUE(document_->QZWriteDoEditCommand(104));
  win::ClearFileDialogAnswers();
  EXPECT_TRUE(document_->GetHostFlag());
  const std::string written = Sandbox::ReadFile(sandbox_.Path("C/page.htm"));
  EXPECT_NE(written.find("<P>Saved <B>page</B>\r\n</P>"), std::string::npos) << written;

  document_->LoadParts();
  win::QueueFileDialogAnswer("C:\\page.htm", 3);
  EXPECT_TRUE(document_->QZWriteDoEditCommand(102));
  win::ClearFileDialogAnswers();
  EXPECT_EQ(Shown().substr(0, 11), u"Saved page ");
}

}  // namespace
