// What the Word 97 writer makes, saved by type and read by other programs:
// antiword, catdoc and LibreOffice give the document's text, python-docx
// finds the bold runs in LibreOffice's .docx, olefile reads the summary,
// and the Word import reads the file back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "platform/testkit/outside_programs.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "tests/plugins/qzwrite/convert/convert_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzwrite_word_peers_test {

using qzwrite_test::DocumentFixture;

using qzwrite_test::Utf8;

// No byte-order mark, no carriage returns, no blank lines at either end,
// no spaces around a line (antiword shows indents as spaces).
std::string Normal(std::string text) {
  // The byte-order mark is dropped only at the very start of the text; rfind with position 0 looks
  // nowhere else.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::string out, line;
  std::istringstream lines(text);
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Spaces go but tabs stay, so a reader must give the tabs back: "  a\tb \r" becomes "a\tb". A
    // line already emptied above has nothing to find and erases 0 characters.
    line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
    out += line + "\n";
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  while (!out.empty() && out.front() == '\n') out.erase(0, 1);
  return out;
}

// A file that can't be opened reads as an empty string, so a conversion that wrote nothing shows
// up as a text mismatch in the caller.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command through the shell and returns its standard output; error output is not captured
// unless the command redirects it. If the pipe can't be opened the result is empty.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
  // The output gathered so far is still returned after a failing exit status.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

class QZWriteWordExportPeerTest : public DocumentFixture {
 protected:
  // The body's text (tabs as 9, paragraph ends as 13) and, per character,
  // '1' where it is bold.
  void BodyAndBold(std::u16string* text, std::string* bold) {
    // Property records take up no character: they change the running state, and the items after
    // them read it. "a[0=1]b" therefore gives "01". The digits are appended, so the caller passes
    // an empty string.
    QZWriteEngine* body = document_->GetBody();
    body->WriteText(text, false, false);
    QZWriteProperties state;
    for (int32_t offset = 0;;) {
      const QZWriteEngine::Item item = body->ItemAt(offset);
      // A broken item ends the walk just as the end does; the digits then cover only what stood
      // before it.
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      if (item.kind == QZWriteEngine::Item::kRecord && item.unit < 64) state.Set(int16_t(item.unit), item.value);
      if (item.kind != QZWriteEngine::Item::kRecord) *bold += state.Get(qzattr::kBold) != 0 ? '1' : '0';
      offset += item.size;
    }
  }
};

// Works in three stages that depend on their order: every case is built and saved, the outside
// programs then read the saved files, and last the import opens them again in the same document.
// The expected texts, raw texts and bold digits are kept by case index, so each stage can compare
// against what was saved.
TEST_F(QZWriteWordExportPeerTest, ReadersFindTheDocumentsText) {
  QZ_REQUIRE_PROGRAM("soffice", "libreoffice-writer-nogui");
  QZ_REQUIRE_PROGRAM("antiword", "antiword");
  QZ_REQUIRE_PROGRAM("catdoc", "catdoc");
  QZ_REQUIRE_PYTHON_MODULES("olefile, docx", "python3-olefile python3-docx");
  // A paragraph of 200 left stops, each 2 pixels apart.
  std::u16string stops;
  // The position sits in the low bits beside a fixed bit 24: the first stop is 16777216 + 2 =
  // 16777218, the last 16777216 + 400 = 16777616.
  for (int i = 1; i <= 200; ++i) {
    const std::string value = std::to_string((1 << 24) + 2 * i);
    stops += u"[64=" + std::u16string(value.begin(), value.end()) + u"]";
  }
  // The name becomes the file name and goes into shell commands, so it must stay free of spaces
  // and quotes. In the body, [code=value] sets a property and | ends a paragraph.
  struct Case {
    const char* name;
    std::u16string body;
    std::u16string header;
    bool picture = false;
  };
  // The names accents, bold_italic, sizes_colours, paragraphs and header are spelled out again
  // further down as file names; renaming one of these cases means changing it there too.
  const std::vector<Case> cases = {
      {"accents", u"Caf\u00e9 cr\u00e8me \u20ac5 \u0152uvre|na\u00efve \u00e0 \u00df fin", u""},
      {"tabs", u"a\tb\tc|d\te", u""},
      {"bold_italic", u"[0=1]bold[0=0] [1=1]italic[1=0] plain|[0=1]second bold", u""},
      {"sizes_colours", u"[8=24]big[8=9] small [9=255]red [10=65280]behind[9=0] black", u""},
      {"bold_line", u"plain [0=1]bold[0=0] [1=1][0=1]both[1=0][0=0] end", u""},
      {"paragraphs", u"[32=1]centred|[32=0][35=48]indented|[15=2][0=1]styled", u""},
      {"header", u"Body text|second", u"Page head"},
      {"picture", u"before", u"", true},
      {"stops", stops + u"x\ty|z", u""},
  };
  // The same folder under two names: the document saves to C:\name.doc, and the outside programs
  // find that file here by its host path.
  const std::string folder = sandbox_.Path("C");
  ASSERT_EQ(std::system(("mkdir -p " + folder + "/out").c_str()), 0);
  std::vector<std::string> expected;
  std::vector<std::u16string> texts;
  std::vector<std::string> bolds;
  for (const Case& c : cases) {
    document_->LoadParts();
    // Style 2, "Heading", bold and centred.
    QZWriteStyleSheet heading;
    heading.Attributes().Set(qzattr::kBold, 1);
    heading.States().SetState(qzattr::kBold, 1);
    heading.Attributes().Set(qzattr::kAlignment, 1);
    heading.States().SetState(qzattr::kAlignment, 1);
    int16_t number = 0;
    // Stored under number 2 before the text is loaded, since the paragraphs case refers to it with
    // [15=2].
    ASSERT_TRUE(heading.Store(document_.get(), document_->GetChunks(), u"Heading", &number, 2));
    Load(c.body);
    if (!c.header.empty()) qzwrite_test::FillText(document_->GetHeaderFooter(QZWriteDocument::kHeader), c.header);
    if (c.picture) {
      const auto picture = qzwrite_test::SmallPicture();
      QZWriteEngine* body = document_->GetBody();
      body->SetSelection(body->GetLength(), body->GetLength());
      qzwrite_test::InsertPicture(body, picture.get(), 40, 20);
      ASSERT_EQ(body->InsertString(u"after"), 0);
    }
    document_->Infos().title.AppendUniCString(u"T\u00eftle");
    document_->Infos().subject.AppendUniCString(u"Subject");
    document_->Infos().author.AppendUniCString(u"Author");
    document_->Infos().company.AppendUniCString(u"Company");
    std::u16string text;
    std::string bold;
    BodyAndBold(&text, &bold);
    // Kept before the loop below changes the paragraph ends: the import check needs them as 13,
    // while the outside readers are compared by lines.
    texts.push_back(text);
    bolds.push_back(bold);
    for (char16_t& unit : text)
      if (unit == 13) unit = u'\n';
    expected.push_back(Normal(Utf8(text)));
    uint32_t type = QZWriteTag("DOC8");
    ASSERT_EQ(document_->SaveFile(new VFile(("C:\\" + std::string(c.name) + ".doc").c_str(), 0, 0, 1), &type), 0)
        << c.name;
  }
  // One LibreOffice run over every file for text, one for .docx.
  const std::string soffice = "cd " + folder + " && soffice -env:UserInstallation=file://" + folder +
                              "/profile --headless --convert-to ";
  // The profile inside the sandbox keeps this run apart from the user's own LibreOffice settings.
  // The messages are thrown away, so a failure shows through the exit status or a missing output
  // file.
  Shell(soffice + "'txt:Text (encoded):UTF8' --outdir out *.doc >/dev/null 2>&1");
  Shell(soffice + "docx --outdir out *.doc >/dev/null 2>&1");
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = cases[i].name, doc = folder + "/" + name + ".doc";
    SCOPED_TRACE(name);
    EXPECT_EQ(Normal(ReadAll(folder + "/out/" + name + ".txt")), expected[i]);
    // Width 0 makes antiword put a whole paragraph on one line; wrapped lines would not match the
    // expected text.
    EXPECT_EQ(Normal(Shell("antiword -w 0 '" + doc + "'")), expected[i]);
    // catdoc goes on with the header stories.
    const std::string header = cases[i].header.empty() ? "" : "\n" + Utf8(cases[i].header);
    // Here -w turns off catdoc's wrapping. For the header case the expected output is "Body text",
    // "second" and "Page head" on three lines.
    EXPECT_EQ(Normal(Shell("catdoc -w -d utf-8 '" + doc + "'")), expected[i] + header);
  }
  // LibreOffice's .docx keeps the runs: python-docx reads each paragraph's
  // runs with their bold, italic, size and colour.
  std::ofstream(folder + "/runs.py") << "import sys, docx\n"
                                        "for p in docx.Document(sys.argv[1]).paragraphs:\n"
                                        "  print('|'.join('%s:%d%d:%s:%s' % (r.text, bool(r.bold), bool(r.italic),\n"
                                        "    r.font.size.pt if r.font.size else '-',\n"
                                        "    r.font.color.rgb if r.font.color and r.font.color.type else '-')\n"
                                        "    for r in p.runs))\n";
  // Each run prints as text, a bold digit and an italic digit, size, colour. "bold:10:" thus means
  // bold and not italic, with size and colour left open.
  const std::string runs = Shell("/usr/bin/python3 " + folder + "/runs.py " + folder + "/out/bold_italic.docx");
  EXPECT_NE(runs.find("bold:10:"), std::string::npos) << runs;
  EXPECT_NE(runs.find("italic:01:"), std::string::npos) << runs;
  EXPECT_NE(runs.find(" plain:00:"), std::string::npos) << runs;
  EXPECT_NE(runs.find("second bold:10:"), std::string::npos) << runs;
  const std::string sized = Shell("/usr/bin/python3 " + folder + "/runs.py " + folder + "/out/sizes_colours.docx");
  EXPECT_NE(sized.find("big:00:24.0:"), std::string::npos) << sized;
  EXPECT_NE(sized.find(" small :00:9.0:"), std::string::npos) << sized;
  // The document keeps red in the low byte, so 255 comes out as FF0000. The size is still 9
  // because [8=9] holds until changed.
  EXPECT_NE(sized.find("red :00:9.0:FF0000"), std::string::npos) << sized;
  // Paragraph formatting and styles: alignment, indent, style name (the
  // styled paragraph keeps the indent before it and its own alignment).
  std::ofstream(folder + "/paragraphs.py") << "import sys, docx\n"
                                              "for p in docx.Document(sys.argv[1]).paragraphs:\n"
                                              "  f = p.paragraph_format\n"
                                              "  print(p.text, p.alignment, f.left_indent, p.style.name)\n";
  const std::string paragraphs =
      Shell("/usr/bin/python3 " + folder + "/paragraphs.py " + folder + "/out/paragraphs.docx");
  EXPECT_NE(paragraphs.find("centred CENTER (1) None"), std::string::npos) << paragraphs;
  // 48 pixels at 96 to the inch are half an inch, or 457200 of the 914400 units in an inch that
  // python-docx counts.
  EXPECT_NE(paragraphs.find("indented None 457200"), std::string::npos) << paragraphs;
  // Heading is centred, so this paragraph's left alignment has to be stated and reads LEFT (0);
  // the indented one above has no such style and reads None.
  EXPECT_NE(paragraphs.find("styled LEFT (0) 457200 Heading"), std::string::npos) << paragraphs;
  // The header reaches LibreOffice's page style.
  std::ofstream(folder + "/header.py")
      << "import sys, docx\nprint([p.text for p in docx.Document(sys.argv[1]).sections[0].header.paragraphs])\n";
  const std::string header = Shell("/usr/bin/python3 " + folder + "/header.py " + folder + "/out/header.docx");
  EXPECT_NE(header.find("'Page head'"), std::string::npos) << header;
  // The Word import reads the files back with their text, paragraphs and
  // bold runs, and the header where there is one.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    if (cases[i].picture) continue;
    uint32_t type = QZWriteTag("DOC8");
    ASSERT_EQ(document_->OpenFile(new VFile(("C:\\" + std::string(cases[i].name) + ".doc").c_str(), 0, 0, 1), &type,
                                  nullptr),
              0);
    std::u16string text;
    std::string bold;
    BodyAndBold(&text, &bold);
    // The written text ends with the paragraph mark that Word wants.
    EXPECT_EQ(Utf8(text), Utf8(texts[i] + u"\r"));
    // The text read back is one paragraph mark longer, and so are its digits: 9 for the tabs case
    // when saved, 10 now. Only the saved length is compared.
    EXPECT_EQ(bold.substr(0, bolds[i].size()), bolds[i]);
    std::u16string header;
    document_->GetHeaderFooter(QZWriteDocument::kHeader)->WriteText(&header, false, false);
    // A header gains the same closing paragraph mark, but a case without one must come back
    // entirely empty.
    EXPECT_EQ(Utf8(header), Utf8(cases[i].header.empty() ? u"" : cases[i].header + u"\r"));
  }
  // olefile finds the streams through the tree and reads the summary.
  const std::string metadata = Shell(
      "/usr/bin/python3 -c \"import olefile, sys; f = olefile.OleFileIO(sys.argv[1]); m = f.get_metadata(); "
      "print(sorted('/'.join(e) for e in f.listdir())); "
      "print(m.codepage, m.title.decode('cp1252'), m.subject, m.author, m.company, m.creating_application, m.revision_number)\" " +
      folder + "/accents.doc");
  // The brackets at both ends make this the full list, so an extra stream fails too. The names are
  // sorted by character code, control characters first, and appear as Python prints them, with
  // \x01 spelled out.
  EXPECT_NE(metadata.find("['\\x01CompObj', '\\x05DocumentSummaryInformation', '\\x05SummaryInformation', "
                          "'0Table', 'WordDocument']"),
            std::string::npos)
      << metadata;
  // Only the title is decoded in the script; the other texts stay bytes and print with b''. The
  // title's accented letter checks that the bytes agree with code page 1252.
  EXPECT_NE(metadata.find("1252 T\u00eftle b'Subject' b'Author' b'Company' b'Microsoft Word 8.0' b'1'"), std::string::npos)
      << metadata;
}

}  // namespace qzwrite_word_peers_test
