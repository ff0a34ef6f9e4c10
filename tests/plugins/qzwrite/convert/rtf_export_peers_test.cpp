// What the RTF writer makes, read by other programs: LibreOffice turns each
// document into the same text, and unrtf reads its plain lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/plugins/qzwrite/convert/convert_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzwrite_rtf_peers_test {

using qzwrite_test::DocumentFixture;

using qzwrite_test::Utf8;

// The text a reader gives: no byte-order mark, LF line ends, no empty
// lines at the end.
std::string Normal(std::string text) {
  // With position 0, rfind can match only at the very start, so a mark further into the text
  // stays.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::string out;
  // CR LF shrinks to LF here, but a CR on its own would vanish and join two lines, so text that
  // ends paragraphs with CR has to be changed to LF before it comes in.
  for (char c : text)
    if (c != '\r') out += c;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string ReadAll(const std::string& path) {
  // A file that can't be opened gives an empty string, so a conversion that left no output shows
  // up as a text mismatch in the caller.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // pclose waits for the command to end, so the files it makes are complete when this returns. The
  // check is an EXPECT because ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

class QZWriteRtfExportPeerTest : public DocumentFixture {};

TEST_F(QZWriteRtfExportPeerTest, LibreOfficeReadsTheSameText) {
  struct Case {
    const char* name;
    // The notation ends a paragraph at '|' and sets an attribute with [code=value] from that point
    // on.
    std::u16string body;
    std::u16string header;
    bool picture = false;
  };
  const std::vector<Case> cases = {
      {"accents", u"Caf\u00e9 cr\u00e8me \u20ac5 \u0152uvre|na\u00efve \u00e0 \u00df \u2014 fin", u""},
      {"tabs", u"a\tb\tc|d\te", u""},
      {"bold_italic", u"[0=1]bold[0=0] [1=1]italic[1=0] plain [0=1][1=1]both", u""},
      {"colours", u"[9=255]red [9=1193046]other [10=66051]behind[9=0] black", u""},
      {"header", u"Body text|second", u"Page head"},
      {"picture", u"before", u"", true},
      {"symbols", u"{braces} back\\slash [60=1]", u""},
  };
  const std::string folder = sandbox_.Path("peers");
  ASSERT_EQ(std::system(("mkdir -p " + folder + "/out").c_str()), 0);
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    // Each case starts from a fresh document, so no header or picture is carried over from the one
    // before.
    document_->LoadParts();
    Load(c.body);
    if (!c.header.empty()) qzwrite_test::FillText(document_->GetHeaderFooter(QZWriteDocument::kHeader), c.header);
    if (c.picture) {
      const auto picture = qzwrite_test::SmallPicture();
      QZWriteEngine* body = document_->GetBody();
      // An empty selection at the end puts the picture behind "before", and the string typed next
      // lands behind the picture.
      body->SetSelection(body->GetLength(), body->GetLength());
      qzwrite_test::InsertPicture(body, picture.get(), 40, 20);
      ASSERT_EQ(body->InsertString(u"after"), 0);
    }
    std::u16string text;
    document_->GetBody()->WriteText(&text, false, false);
    // The engine ends paragraphs with unit 13, which Normal would delete: "a|d" would become "ad"
    // instead of two lines.
    for (char16_t& unit : text)
      if (unit == 13) unit = u'\n';
    expected.push_back(Normal(Utf8(text)));
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before soffice opens it.
    std::ofstream(folder + "/" + c.name + ".rtf", std::ios::binary) << qzwrite_test::Rtf(document_.get());
  }
  // One LibreOffice run over every file, with a profile of its own.
  Shell("cd " + folder + " && soffice -env:UserInstallation=file://" + folder +
      "/profile --headless --convert-to 'txt:Text (encoded):UTF8' --outdir out *.rtf 2>&1");
  // expected[i] belongs to cases[i]. It holds body text only, so in the "header" case the page
  // head must not turn up in the converted text.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Normal(ReadAll(folder + "/out/" + cases[i].name + ".txt")), expected[i]);
  }
  // unrtf finds the lines of the plain documents too (up to a tab).
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = cases[i].name;
    if (name != "tabs" && name != "bold_italic" && name != "header") continue;
    const std::string read = Shell("unrtf --text " + folder + "/" + name + ".rtf 2>/dev/null");
    std::istringstream lines(expected[i]);
    // Only the part before the first tab is looked for: "a\tb\tc" is searched as "a", and the next
    // line "d\te" as "d".
    for (std::string line; std::getline(lines, line);)
      EXPECT_NE(read.find(line.substr(0, line.find('\t'))), std::string::npos) << name << ": " << line << "\n" << read;
  }
}

}  // namespace qzwrite_rtf_peers_test
