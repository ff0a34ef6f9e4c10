// The RTF writer: the opening tables, characters, paragraph formatting,
// colours, headers and footers, pictures, and a refusing stream.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/convert/qzwrite_import_rtf.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "tests/plugins/qzwrite/convert/convert_support.h"
#include "tests/plugins/qzwrite/model/stream_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzwrite_rtf_export_test {

using qzwrite_test::DocumentFixture;

using qzwrite_test::Rtf;

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction is unsigned and would wrap when the text is
  // shorter than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search moves on by one character after a match, so overlapping matches count too. The part
  // is matched as a plain prefix: "\\red" also counts inside any longer control word that begins
  // that way.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class QZWriteRtfExportTest : public DocumentFixture {
 protected:
  // A fresh document holding the notation's text.
  std::string Of(const std::u16string& text) {
    // Loading the parts first lets a test call this repeatedly, as the loop over the escaped
    // characters does, without text left from the last call.
    document_->LoadParts();
    Load(text);
    return Rtf(document_.get());
  }
};

TEST_F(QZWriteRtfExportTest, AnEmptyDocumentHasTheOpeningTablesAndOneParagraph) {
  const std::string rtf = Rtf(document_.get());
  // rfind from position 0 tests the start of the output. Wingdings is listed as \f1 although the
  // document has not asked for it yet.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Wingdings;}}", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("{\\info{\\title}{\\subject}{\\author}{\\*\\company}{\\doccomm}}"), std::string::npos);
  // Entry 0 is automatic; colour 2 is 0xFF9933.
  EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red51\\green153\\blue255;"), std::string::npos);
  // The automatic entry 0 is a bare semicolon without \red, so 18 matches mean that the fixed
  // colours are numbered 1 to 18 and the first added colour gets 19.
  EXPECT_EQ(Count(rtf, "\\red"), 18u);
  EXPECT_NE(rtf.find("{\\stylesheet{\\s1"), std::string::npos);
  EXPECT_NE(rtf.find("\\nocolbal\\pgncont"), std::string::npos);
  EXPECT_TRUE(EndsWith(rtf, "\\par}")) << rtf;
  // Comparing the counts works only because this document has no braces in its text; an escaped
  // brace would be counted as well.
  EXPECT_EQ(Count(rtf, "{"), Count(rtf, "}"));

  // A document that has Wingdings already gets no second entry.
  ASSERT_EQ(document_->GetFontTable()->GetFontIndex(u"Wingdings"), 2);
  const std::string with = Rtf(document_.get());
  EXPECT_EQ(Count(with, "Wingdings"), 1u);
  EXPECT_NE(with.find("{\\f1 Wingdings;}}"), std::string::npos);
}

TEST_F(QZWriteRtfExportTest, CharactersAreEscapedOrWrittenWithAnAnsiFallback) {
  const struct {
    std::u16string text;
    std::string written;
  } cases[] = {
      {u"\u00e9", "\\u233\\'e9"},   {u"\u20ac", "\\u8364\\'80"}, {u"\u00a0", "\\~"},
      {u"{", "\\{"},                {u"}", "\\}"},               {u"\\", "\\\\"},
      {u"\u4e2d", "\\u20013\\'3f"}, {u"a\tb", "a\\tab b"},       {u"a~b", "a\\-b"},
  };
  for (const auto& c : cases) {
    const std::string rtf = Of(c.text);
    // The leading space ends the last formatting word, so the match covers the whole text of the
    // document and not just its tail.
    EXPECT_TRUE(EndsWith(rtf, " " + c.written + "\\par}")) << c.written << " in " << rtf;
  }
}

// \pard resets the paragraph formatting in RTF, so the second paragraph has to state its line
// spacing again even though it did not change.
TEST_F(QZWriteRtfExportTest, EachParagraphStartsAgainWithItsFormatting) {
  // Distances are multiplied by 15 to get twips: the indent 48 gives \li720 and -24 gives \fi-360.
  // A tab stop keeps its kind in the top byte and its position below: 33554528 is 0x02000060,
  // centred at 96, so \tqc\tx1440; 16777408 is 0x010000C0, left at 192, so \tx2880.
  const std::string rtf = Of(u"a|[32=1][36=-24][35=48][64=33554528][64=16777408]b");
  // No colour behind the paragraph is colour -1.
  EXPECT_NE(rtf.find("\\ql\\sl240\\slmult1\\cbpat-1 a\r\n\\par\\pard\\qc\\sl240\\slmult1\\li720\\fi-360"),
            std::string::npos)
      << rtf;
  // A hanging indent, then a centred stop and a left one with \tx alone.
  EXPECT_NE(rtf.find("\\tqc\\tx1440\\tx2880 b\\par}"), std::string::npos) << rtf;
}

TEST_F(QZWriteRtfExportTest, CharacterAttributesAndTheirWords) {
  // Sizes go out in half points, so 18 becomes \fs36. The underline colour 255 is written as its
  // number in the colour table, 7.
  const std::string rtf = Of(u"[0=1]a[0=0][1=1]b[4=3]c[5=1]d[5=2]e[6=2]f[8=18]g[12=255]h");
  // Between runs only what changed is written: going from "a" to "b" gives \b0\i and nothing else.
  // The space in front of each letter ends the control words before it.
  for (const char* word : {"\\b\\ql", " a\\b0\\i b", "\\uldb c", "\\super d", "\\sub e", "\\scaps f", "\\fs36 g",
                           "\\ulc7 h"})
    EXPECT_NE(rtf.find(word), std::string::npos) << word << " in " << rtf;
  // The opening attributes of the text.
  EXPECT_NE(rtf.find("\\b0\\i0\\shad0\\strike0\\ulnone\\nosupersub\\caps0\\scaps0\\f0\\fs24\\cf1"),
            std::string::npos)
      << rtf;
}

TEST_F(QZWriteRtfExportTest, UsedColoursFollowTheFixedOnesInOrderOfFirstUse) {
  // 0x0000FF is fixed colour 7; 0x123456 and 0x010203 are new.
  const std::string rtf = Of(u"[9=255]a[9=1193046]b[9=66051]c[9=1193046]d[10=66051]e");
  // The lowest byte of a colour is red: 0x123456 gives red 0x56 = 86, green 0x34 = 52 and blue
  // 0x12 = 18. The grey of 102 is the last fixed entry, so the match also proves that new colours
  // are appended right after it.
  EXPECT_NE(rtf.find("\\red102\\green102\\blue102;\\red86\\green52\\blue18;\\red3\\green2\\blue1;}"),
            std::string::npos)
      << rtf;
  // The 18 fixed colours and two new ones: 255 is found among the fixed entries, and the second
  // use of 1193046 adds nothing.
  EXPECT_EQ(Count(rtf, "\\red"), 20u);
  // Text and background colours share one table, so 66051 is number 20 both in \cf20 and in
  // \chcbpat20.
  for (const char* word : {"\\cf7\\ql", " a\\cf19 b", "\\cf20 c", "\\cf19 d", "\\chcbpat20 e"})
    EXPECT_NE(rtf.find(word), std::string::npos) << word << " in " << rtf;
}

TEST_F(QZWriteRtfExportTest, HeadersAndFootersAreGroupsOfAWholeDocumentOnly) {
  Load(u"Body");
  qzwrite_test::FillText(document_->GetHeaderFooter(QZWriteDocument::kHeader), u"Head");
  qzwrite_test::FillText(document_->GetHeaderFooter(QZWriteDocument::kFirstFooter), u"Foot");
  const std::string whole = Rtf(document_.get());
  // The search for the body includes the space that ends the control words, so it finds the text
  // itself. Both groups must come before it, the footer first.
  const size_t footer = whole.find("{\\footerf{"), header = whole.find("{\\header{"), body = whole.find(" Body");
  ASSERT_NE(footer, std::string::npos) << whole;
  ASSERT_NE(header, std::string::npos) << whole;
  EXPECT_LT(footer, header);
  EXPECT_LT(header, body);
  // Only the header and the footer that were filled get a group, so there is no first-page header
  // here.
  EXPECT_EQ(whole.find("{\\headerf"), std::string::npos);
  EXPECT_NE(whole.find(" Head\\par}}"), std::string::npos);

  // Positions 1 to 3 of "Body" are "od", the text the selection's export must end with.
  document_->GetBody()->SetSelection(1, 3);
  const std::string selection = Rtf(document_.get(), true);
  // The brace after the word is left out here, so a \headerf or \footerf group would be caught as
  // well.
  EXPECT_EQ(selection.find("{\\header"), std::string::npos);
  EXPECT_EQ(selection.find("{\\footer"), std::string::npos);
  EXPECT_NE(selection.find("{\\colortbl;"), std::string::npos);
  EXPECT_TRUE(EndsWith(selection, " od\\par}")) << selection;
}

// A Mac picture goes out as its data in hexadecimal, sized in twips.
TEST_F(QZWriteRtfExportTest, AnInlinePictureCarriesItsSizesAndData) {
  const std::unique_ptr<VPicture> picture = qzwrite_test::SmallPicture();
  // The expected digits come from the picture's own WriteHex, so this test covers the group around
  // the data and not the digits themselves. The size check at the end keeps an empty result from
  // passing.
  const qzwrite_test::Bytes hex = qzwrite_test::Written(false, [&](VStream* s) { picture->WriteHex(s); });
  // The size is given in the same units as the indents: 48 by 24 becomes 720 by 360 twips at 15
  // twips each.
  qzwrite_test::InsertPicture(document_->GetBody(), picture.get(), 48, 24);
  const std::string rtf = Rtf(document_.get());
  const std::string expected = "{\\pict\\picscalex100\\picscaley100\\picw720\\pich360\\picwgoal720\\pichgoal360"
                               "\\macpict " + std::string(hex.begin(), hex.end()) + "}";
  EXPECT_NE(rtf.find(expected), std::string::npos) << rtf;
  EXPECT_GT(hex.size(), 20u);
}

VUniString Text(const std::u16string& units) {
  VUniString text;
  text.SetUniAt(units.data(), 0, int32_t(units.size()));
  return text;
}

// Fields: a page number with its sample, a page count, an address link in
// the link colour; an RTF expression goes out as it is.
TEST_F(QZWriteRtfExportTest, FieldsAndExpressions) {
  QZWriteEngine* body = document_->GetBody();
  // The high bits choose the number format and the low ones the kind of field: 0x30000000 is a
  // page number in lower-case roman, so its sample is "i", and 1 is a page count in decimal with
  // the sample "1".
  ASSERT_EQ(body->InsertPageNumberObject(0x30000000u), 0);
  ASSERT_EQ(body->InsertPageNumberObject(1u), 0);
  QZWriteHyperlink link;
  link.SetKind(QZWriteHyperlink::kUrl);
  const VUniString target = Text(u"http://qz.example/"), label = Text(u"site"), raw = Text(u"{\\b raw}");
  link.SetTarget(&target);
  link.SetLabel(&label);
  ASSERT_EQ(body->InsertHyperlink(&link), 0);
  // Braces and backslashes in an expression are not escaped as they are in typed text, so {\b raw}
  // arrives as a real RTF group.
  ASSERT_EQ(body->InsertRtfExpression(&raw), 0);
  const std::string rtf = Rtf(document_.get());
  // The match runs from the link to the end of the document, so it also proves that the objects
  // are written in the order they were inserted.
  EXPECT_NE(rtf.find("{\\field\\fldedit{\\*\\fldinst{HYPERLINK \"http://qz.example/\" }}{\\*\\fldrslt"
                     "{\\cf3\\ul site}}}{\\b raw}\\par}"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("\\pgnlcrm{\\field{\\*\\fldinst { PAGE }}{\\fldrslt{i}}}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\pgndec{\\field{\\*\\fldinst { NUMPAGES }}{\\fldrslt{1}}}"), std::string::npos) << rtf;
}

// A stream that refuses its writes makes the export fail.
TEST_F(QZWriteRtfExportTest, ARefusedWriteIsAFailure) {
  struct Refuse : VStreamSizeGuard {
    bool RefuseTransfer(int32_t) override { return true; }
  } refuse;
  Handle handle = nullptr;
  // The flag starts as true, so the final check passes only if Export itself reported the failure.
  bool done = true;
  {
    // The inner block ends the stream's life before the handle it writes to is disposed of below.
    VHandleStream stream(&handle);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    // The guard is set only after the stream has opened, so the refusals begin with the export's
    // own writes.
    stream.SetSizeGuard(&refuse);
    done = QZWriteExportRTF().Export(document_.get(), &stream, false);
    EXPECT_EQ(stream.GetError(), 218);
    // The guard comes off before the close, which may then finish normally, and before the stream
    // could outlast its use of the local object.
    stream.SetSizeGuard(nullptr);
    stream.CloseWrite(true);
  }
  if (handle != nullptr) gMemoryMgr->DisposeHandle(handle);
  EXPECT_FALSE(done);
}

// What the reader makes of the writer's output: the same characters and
// the same attributes at every position (vertical position aside, which the
// reader does not take).
TEST_F(QZWriteRtfExportTest, WrittenDocumentsReadBackTheSame) {
  const std::u16string cases[] = {
      u"plain|two paragraphs",
      u"[0=1]bold[0=0] [1=1]italic[1=0] [3=1]struck[3=0] [4=2]words[4=0] [6=1]caps",
      u"[8=18]big [8=9]small [9=255]red [9=1193046]other[10=66051] behind",
      u"[32=1]centred|[32=2][35=48][36=-24][37=24]indented|[32=3][33=15]justified",
      u"[64=33554528][64=50331840]tab\tstops\tand text|next",
      u"caf\u00e9 \u20ac \u0152 {} \\ \u00a0end",
  };
  // The attributes compared at each position. One that is not listed here can be lost on the way
  // without failing the test.
  const int16_t codes[] = {qzattr::kBold,      qzattr::kItalic,     qzattr::kStrike,     qzattr::kUnderline,
                           qzattr::kCapitals,  qzattr::kSize,       qzattr::kColor,      qzattr::kBackColor,
                           qzattr::kAlignment, qzattr::kInterline,  qzattr::kLeftIndent, qzattr::kFirstIndent,
                           qzattr::kRightIndent};
  for (const std::u16string& text : cases) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    document_->LoadParts();
    Load(text);
    QZWriteEngine* body = document_->GetBody();
    const int32_t length = body->GetLength();
    std::u16string written;
    body->WriteText(&written, false, false);
    // The values are copied out now because the same document is emptied and filled again by the
    // reader further down.
    std::vector<std::vector<int32_t>> values;
    std::vector<int32_t> tabs;
    for (int32_t at = 0; at < length; ++at) {
      body->SetSelection(at, at + 1);
      values.emplace_back();
      for (int16_t code : codes) values.back().push_back(body->GetProperty(code));
      // Only the number of tab stops is kept, so a stop that moved or changed its kind would not
      // be noticed here.
      tabs.push_back(body->SelectionTabs().GetCount());
    }
    const std::string rtf = Rtf(document_.get());
    document_->LoadParts();
    // A value other than 0 makes the check below fail if the import is never run.
    int16_t result = -1;
    qzwrite_test::ReadFrom(qzwrite_test::Bytes(rtf.begin(), rtf.end()), [&](VStream* stream) {
      result = QZWriteImportRTF().Import(document_.get(), stream, false);
    });
    ASSERT_EQ(result, 0) << rtf;
    // The body is fetched again because LoadParts has run since the pointer was taken.
    body = document_->GetBody();
    std::u16string read;
    body->WriteText(&read, false, false);
    // The reader ends the last paragraph the writer closed.
    if (read.size() == written.size() + 1 && read.back() == 13) read.pop_back();
    // This stops the test when the texts differ, since the positions compared below would no
    // longer mean the same characters.
    ASSERT_EQ(read, written) << rtf;
    for (int32_t at = 0; at < length; ++at) {
      body->SetSelection(at, at + 1);
      for (size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(body->GetProperty(codes[i]), values[size_t(at)][i]) << "code " << codes[i] << " at " << at;
      EXPECT_EQ(body->SelectionTabs().GetCount(), tabs[size_t(at)]) << at;
    }
  }
}

}  // namespace qzwrite_rtf_export_test
