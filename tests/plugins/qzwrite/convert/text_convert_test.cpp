// Plain text of the four types and Mac styled text, in and out; iconv is
// the judge of the 8-bit character sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/core/io/vclipboard.h"
#include "plugins/qzwrite/convert/qzwrite_text_convert.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "tests/plugins/qzwrite/model/stream_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace qzwrite_text_convert_test {

using qzwrite_test::Bytes;
using qzwrite_test::Cat;
using qzwrite_test::DocumentFixture;
using qzwrite_test::Num;

// The parameter takes exactly four characters and the closing zero, so a tag of any other length
// does not compile.
constexpr uint32_t T(const char (&s)[5]) { return QZWriteTag(s); }
constexpr OSType kText = 0x54455854, kStyles = 0x7374796C, kRtf = 0x52544620;

// The text with '|' for paragraph ends and '*' for objects.
std::u16string Shown(QZWriteEngine* engine) {
  std::u16string out;
  // Offsets advance by each item's own size, so they are not a count of characters. Items that are
  // neither characters nor objects are stepped over without output, and a broken item ends the
  // loop just as the end does.
  for (int32_t offset = 0;;) {
    const QZWriteEngine::Item item = engine->ItemAt(offset);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    if (item.kind == QZWriteEngine::Item::kCharacter) out += item.unit == 13 ? u'|' : char16_t(item.unit);
    if (item.kind == QZWriteEngine::Item::kObject) out += u'*';
    offset += item.size;
  }
  return out;
}

std::string Str(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What iconv makes of UTF-8 text in the named set.
std::string Iconv(const std::string& utf8, const char* set, const std::string& folder) {
  const std::string path = folder + "/iconv_in.txt";
  FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr);
  // EXPECT does not leave the function, so this return keeps the null file from being written to.
  if (file == nullptr) return {};
  std::fwrite(utf8.data(), 1, utf8.size(), file);
  // The file must be closed before iconv starts, or buffered bytes might not be there to read.
  std::fclose(file);
  const std::string command = std::string("iconv -f UTF-8 -t ") + set + " " + path;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // iconv ends with an error when a character does not exist in the target set, so texts passed in
  // must fit that set.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

class QZWriteTextConvertTest : public DocumentFixture {
 protected:
  Bytes ExportText(uint32_t type) {
    // The flag starts as false and is set inside the callback, so a callback that never ran also
    // fails the check.
    bool done = false;
    const Bytes bytes =
        qzwrite_test::Written(false, [&](VStream* s) { done = QZWriteExportTEXT().Export(document_.get(), s, type); });
    EXPECT_TRUE(done);
    return bytes;
  }
  int16_t ImportText(const std::string& bytes, int32_t charSet) {
    // -1 is returned if the callback never runs, so callers that expect 0 notice it.
    int16_t result = -1;
    qzwrite_test::ReadFrom(Bytes(bytes.begin(), bytes.end()),
                           [&](VStream* s) { result = QZWriteImportTEXT().Import(document_.get(), s, charSet); });
    return result;
  }
  // The selection (or the body) as 'TEXT' and 'styl'.
  void ExportStyled(bool selectionOnly, Bytes* text, Bytes* styles) {
    // One Export call fills two streams, so the writers are nested: the inner one collects the
    // characters while the outer one is still open for the styles.
    bool done = false;
    *styles = qzwrite_test::Written(false, [&](VStream* style) {
      *text = qzwrite_test::Written(false, [&](VStream* characters) {
        done = QZWriteExportMacStyledText().Export(document_.get(), characters, style, selectionOnly);
      });
    });
    EXPECT_TRUE(done);
  }
  // Both streams must be open during the one Import call, hence the nesting. With paste the text
  // replaces the selection; without it, the whole body.
  int16_t ImportStyled(const Bytes& text, const Bytes& styles, bool paste) {
    int16_t result = -1;
    qzwrite_test::ReadFrom(text, [&](VStream* characters) {
      qzwrite_test::ReadFrom(styles, [&](VStream* style) {
        result = QZWriteImportMacStyledText().Import(document_.get(), characters, style, paste);
      });
    });
    return result;
  }
  // Reading an attribute moves the selection to that position, so a test that checks the selection
  // must do so before calling this.
  int32_t At(int32_t position, int16_t code) {
    QZWriteEngine* body = document_->GetBody();
    body->SetSelection(position, position + 1);
    return body->GetProperty(code);
  }
};

TEST_F(QZWriteTextConvertTest, EachTypeHasItsLineEndsAndCharacters) {
  Load(u"a\u00e9|b\tc|");
  // ASCW and ASCN share the Windows byte E9 and differ in their line ends, CR LF against CR; ASCM
  // has the Mac byte 8E. ASCU is little-endian UTF-16 behind a byte-order mark: 2 bytes and 7
  // units of 2 make 16. That length is passed explicitly because the string contains zero bytes.
  const struct {
    uint32_t type;
    std::string bytes;
  } cases[] = {
      {T("ASCW"), "a\xE9\r\nb\tc\r\n"},
      {T("ASCN"), "a\xE9\rb\tc\r"},
      {T("ASCM"), "a\x8E\rb\tc\r"},
      {T("ASCU"), std::string("\xFF\xFE" "a\0\xE9\0\r\0b\0\t\0c\0\r\0", 16)},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(ExportText(c.type)), c.bytes) << std::string((const char*)&c.type, 4);
  // Starting from true shows that the unknown type makes Export return false.
  bool done = true;
  qzwrite_test::Written(false, [&](VStream* s) { done = QZWriteExportTEXT().Export(document_.get(), s, T("XXXX")); });
  EXPECT_FALSE(done);
}

TEST_F(QZWriteTextConvertTest, EightBitExportsAgreeWithIconv) {
  const std::u16string common = u"\u00e0\u00e9\u00ee\u00f5\u00fc\u00e7\u00c9\u00f1\u00ab\u00bb\u2026\u2013\u2014"
                                u"\u2018\u2019\u201c\u201d\u2022\u00b0\u00df";
  // This must spell the same characters as the string above in the same order, because iconv's
  // output is compared byte for byte.
  const std::string utf8 = "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC\xC3\xA7\xC3\x89\xC3\xB1\xC2\xAB\xC2\xBB"
                           "\xE2\x80\xA6\xE2\x80\x93\xE2\x80\x94\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D"
                           "\xE2\x80\xA2\xC2\xB0\xC3\x9F";
  // The euro sign is only in the Windows comparison; the Mac one below adds just U+0152.
  Load(common + u"\u20ac\u0152");
  EXPECT_EQ(Str(ExportText(T("ASCN"))), Iconv(utf8 + "\xE2\x82\xAC\xC5\x92", "CP1252", sandbox_.Path("")));
  document_->LoadParts();
  Load(common + u"\u0152");
  EXPECT_EQ(Str(ExportText(T("ASCM"))), Iconv(utf8 + "\xC5\x92", "MACINTOSH", sandbox_.Path("")));
}

TEST_F(QZWriteTextConvertTest, ImportedTextKeepsParagraphsAndDropsOtherControls) {
  // Set 2 is UTF-16 in the byte order its mark gives, 1 is Windows and 0 is Mac: byte 80 is the
  // euro sign in set 1 but U+00C4 in set 0. A lone LF is dropped, while CR and CR LF each end one
  // paragraph. The tab and the soft hyphen AD become objects, shown as '*'.
  const struct {
    std::string bytes;
    int32_t charSet;
    std::u16string text;
  } cases[] = {
      {std::string("\xFE\xFF\0h\0i\0\r", 8), 2, u"hi|"},
      {std::string("\xFF\xFEh\0i\0", 6), 2, u"hi"},
      {"a\nb", 1, u"ab"},
      {"a\r\nb\rc", 1, u"a|b|c"},
      {"\x8E\x80", 0, u"\u00e9\u00c4"},
      {"\x80\xE9", 1, u"\u20ac\u00e9"},
      {"a\tb\xAD" "c", 1, u"a*b*c"},
      {"", 1, u""},
  };
  for (const auto& c : cases) {
    document_->LoadParts();
    // The old text has to disappear in each case, even when the imported data is empty.
    Load(u"old");
    ASSERT_EQ(ImportText(c.bytes, c.charSet), 0);
    EXPECT_EQ(Shown(document_->GetBody()), c.text);
    int32_t start = -1, end = -1;
    document_->GetBody()->GetSelection(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
  }
}

// "ab" with "b" bold: two runs, the second with face 1.
TEST_F(QZWriteTextConvertTest, StyledTextHasOneElementPerRun) {
  Load(u"a[0=1]b");
  Bytes text, styles;
  ExportStyled(false, &text, &styles);
  EXPECT_EQ(Str(text), "ab");
  // A count of 2 bytes and two elements of 20 bytes each.
  ASSERT_EQ(styles.size(), 42u);
  EXPECT_EQ(Bytes(styles.begin(), styles.begin() + 2), Num(2, 2, false));
  for (int i = 0; i < 2; ++i) {
    // Within an element the start offset is at 0, line height at 4, ascent at 6, font at 8, face
    // at 10, a zero byte at 11 and size at 12, followed by 6 bytes of colour. Numbers have their
    // low byte first.
    const auto element = styles.begin() + 2 + 20 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(Bytes(element, element + 4), Num(uint32_t(i), 4, false));
    EXPECT_GT(element[4] | (element[5] << 8), element[6] | (element[7] << 8));  // line height above ascent
    EXPECT_EQ(element[10], i == 0 ? 0 : 1);
    EXPECT_EQ(element[11], 0);
    EXPECT_EQ(Bytes(element + 12, element + 14), Num(12, 2, false));
  }
  // A selection starts from the attributes where it starts.
  document_->GetBody()->SetSelection(1, 2);
  ExportStyled(true, &text, &styles);
  EXPECT_EQ(Str(text), "b");
  ASSERT_EQ(styles.size(), 22u);
  // Byte 12 is the face of the first element: 2 bytes of count and 10 into the element. The bold
  // set before the selection must be included.
  EXPECT_EQ(styles[12], 1);
}

TEST_F(QZWriteTextConvertTest, StyledTextComesBackWithItsRuns) {
  // Arial has to get index 2 here, because the text below names its font by that number.
  ASSERT_EQ(document_->GetFontTable()->GetFontIndex(u"Arial"), 2);
  Load(u"x[0=1]y[0=0][1=1][8=18][9=255][7=2]z\u00e9|w");
  Bytes text, styles;
  ExportStyled(false, &text, &styles);
  document_->LoadParts();
  ASSERT_EQ(ImportStyled(text, styles, false), 0);
  std::u16string font;
  bool installed = false;
  // The font is compared by name, since the fresh document may give Arial another index.
  ASSERT_TRUE(document_->GetFontTable()->GetFontName(At(2, qzattr::kFont), &font, &installed));
  EXPECT_EQ(font, u"Arial");
  EXPECT_EQ(Shown(document_->GetBody()), u"xyz\u00e9|w");
  EXPECT_EQ(At(0, qzattr::kBold), 0);
  EXPECT_EQ(At(1, qzattr::kBold), 1);
  EXPECT_EQ(At(2, qzattr::kBold), 0);
  EXPECT_EQ(At(2, qzattr::kItalic), 1);
  // Position 3 is the accented letter, which carries on the run that started at "z".
  EXPECT_EQ(At(3, qzattr::kSize), 18);
  EXPECT_EQ(At(3, qzattr::kColor), 255);
  // An import that is not a paste leaves no step to undo.
  EXPECT_FALSE(document_->GetUndo()->CanUndo());

  // Sizes 0 and 255 leave the size as it was; no elements, no text; a
  // negative count is damaged data.
  auto element = [](uint32_t start, uint8_t face, uint16_t size) {
    // The fields add up to the 20 bytes of one element; height, ascent, font and colour are the
    // same in each.
    return Cat({Num(start, 4, false), Num(16, 2, false), Num(12, 2, false), Num(0, 2, false), Bytes{face, 0},
                Num(size, 2, false), Num(0, 2, false), Num(0, 2, false), Num(0, 2, false)});
  };
  const Bytes abc{'a', 'b', 'c'};
  // Face values are 1 for bold, 2 for italic and 4 for underline. "a" sets size 20; "b" brings
  // size 0 and "c" size 255, so both stay at 20 and only their faces change.
  ASSERT_EQ(ImportStyled(abc, Cat({Num(3, 2, false), element(0, 0, 20), element(1, 2, 0), element(2, 4, 255)}),
                         false),
            0);
  EXPECT_EQ(Shown(document_->GetBody()), u"abc");
  EXPECT_EQ(At(1, qzattr::kSize), 20);
  EXPECT_EQ(At(1, qzattr::kItalic), 1);
  EXPECT_EQ(At(2, qzattr::kSize), 20);
  EXPECT_EQ(At(2, qzattr::kUnderline), 1);
  EXPECT_EQ(ImportStyled(abc, Num(0, 2, false), false), 0);
  EXPECT_EQ(Shown(document_->GetBody()), u"");
  // 0xFFFF read as a signed 16-bit count is -1.
  EXPECT_EQ(ImportStyled(abc, Num(0xFFFF, 2, false), false), 1015);
  EXPECT_EQ(Shown(document_->GetBody()), u"");
}

// Pasting replaces the selection in one undo step and selects what came.
TEST_F(QZWriteTextConvertTest, PastedStyledTextIsOneUndoStep) {
  Load(u"a[0=1]b");
  Bytes text, styles;
  ExportStyled(false, &text, &styles);
  document_->LoadParts();
  Load(u"12345");
  // The selection covers "234", so "ab" goes between "1" and "5" and the new selection runs from 1
  // to 3.
  document_->GetBody()->SetSelection(1, 4);
  ASSERT_EQ(ImportStyled(text, styles, true), 0);
  EXPECT_EQ(Shown(document_->GetBody()), u"1ab5");
  int32_t start = 0, end = 0;
  document_->GetBody()->GetSelection(&start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(At(2, qzattr::kBold), 1);
  // A single undo must take back both the removal of "234" and the insertion with its bold run.
  document_->GetUndo()->Undo();
  EXPECT_EQ(Shown(document_->GetBody()), u"12345");
}

// Copy adds the styled text and RTF forms; a paste of 'TEXT' with 'styl'
// takes the runs.
TEST_F(QZWriteTextConvertTest, TheClipboardCarriesStyledTextAndRtf) {
  // The clipboard outlives the document, so it is emptied here and again at the end to keep other
  // tests' data out of this one and this data out of theirs.
  ClipboardClear();
  Load(u"a[0=1]b");
  document_->GetBody()->SetSelection(0, 2);
  document_->Copy();
  EXPECT_EQ(ClipboardGetSize(kText), 2);
  EXPECT_EQ(ClipboardGetSize(kStyles), 42);
  // The caller owns the returned handle: the bytes are copied while it is locked, then it is
  // unlocked and disposed of.
  Handle rtf = ClipboardGetData(kRtf);
  ASSERT_NE(rtf, nullptr);
  const std::string bytes(static_cast<const char*>(gMemoryMgr->LockHandle(rtf)), size_t(gMemoryMgr->GetHandleSize(rtf)));
  gMemoryMgr->UnlockHandle(rtf);
  gMemoryMgr->DisposeHandle(rtf);
  EXPECT_EQ(bytes.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(bytes.find(" a\\b b\\par}"), std::string::npos) << bytes;

  Bytes text, styles;
  ExportStyled(false, &text, &styles);
  // Clearing removes the RTF that Copy added, so the paste has only the text and its styles to
  // work from.
  ClipboardClear();
  ASSERT_TRUE(ClipboardPutData(kText, text.data(), int32_t(text.size())));
  ASSERT_TRUE(ClipboardPutData(kStyles, styles.data(), int32_t(styles.size())));
  document_->LoadParts();
  Load(u"xy");
  document_->GetBody()->SetSelection(1, 1);
  ASSERT_EQ(document_->Paste(), 0);
  EXPECT_EQ(Shown(document_->GetBody()), u"xaby");
  EXPECT_EQ(At(2, qzattr::kBold), 1);
  // "y" stood behind the insertion point and must not pick up the bold of the pasted "b".
  EXPECT_EQ(At(3, qzattr::kBold), 0);
  ClipboardClear();
}

}  // namespace qzwrite_text_convert_test
