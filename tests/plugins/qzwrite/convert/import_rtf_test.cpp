// Reading Rich Text Format into a document: text and character sets,
// character and paragraph attributes, tab stops, borders, headers, document
// settings, pictures, damaged data, and pasting as one undo step.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "framework/core/io/vclipboard.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/framework.h"
#include "plugins/qzwrite/convert/qzwrite_export_rtf.h"
#include "plugins/qzwrite/convert/qzwrite_import_rtf.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "tests/plugins/qzwrite/convert/convert_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace {

using qzwrite_test::DocumentFixture;
using qzwrite_test::RefusingGuard;

// One 8-bit character of a set as glibc decodes it.
char16_t IconvUnit(const char* set, uint8_t byte) {
  // Naming the byte order keeps iconv from putting a byte order mark first, which would fill the
  // two bytes that are read back below.
  iconv_t cd = iconv_open("UTF-16LE", set);
  if (cd == iconv_t(-1)) return 0;
  char in[1] = {char(byte)};
  char out[4] = {};
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  // The casts to uint8_t stop a negative char from spreading its sign into the high byte: C8 00
  // gives 0x00C8. A byte the set does not map leaves the zeroed buffer as it was, so the result is
  // 0.
  return char16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
}

// Every test reads its RTF from memory into one document that lasts the whole test. Importing
// without paste replaces the body, so a loop over cases needs no clearing between them.
class QZWriteImportRtfTest : public DocumentFixture {
 protected:
  // Answers the importer's own code instead of asserting it, so that a test can expect a failure.
  // What was read before an error stays in the document for inspection.
  int16_t Import(const std::string& rtf, bool paste = false, VStreamSizeGuard* guard = nullptr) {
    // The handle holds exactly the string's bytes with no terminating zero, so input cut short
    // really ends where the string ends.
    Handle handle = gMemoryMgr->NewHandle(int32_t(rtf.size()), 0);
    std::memcpy(gMemoryMgr->LockHandle(handle), rtf.data(), rtf.size());
    gMemoryMgr->UnlockHandle(handle);
    int16_t result = 0;
    {
      // The stream works on the address of the handle, so this block ends its life before the
      // handle is disposed.
      VHandleStream stream(&handle);
      EXPECT_EQ(stream.OpenForRead(), 0);
      stream.SetSizeGuard(guard);
      QZWriteImportRTF importer;
      result = importer.Import(document_.get(), &stream, paste);
      stream.CloseRead();
    }
    gMemoryMgr->DisposeHandle(handle);
    return result;
  }
  // The attribute in force at a position of the body.
  int32_t At(int32_t position, int16_t code) {
    // Moves the selection to the one position asked about and leaves it there. A test that checks
    // the selection itself must read it before calling this.
    QZWriteEngine* body = document_->GetBody();
    body->SetSelection(position, position + 1);
    return body->GetProperty(code);
  }
  static std::u16string TextOf(QZWriteEngine* engine) {
    std::u16string out;
    engine->WriteText(&out, false, false);
    return out;
  }
};

TEST_F(QZWriteImportRtfTest, TextAndCharacterSets) {
  const char16_t macE9 = IconvUnit("MACINTOSH", 0xE9), ansi80 = IconvUnit("CP1252", 0x80);
  // A set unknown to iconv gives 0, which would otherwise become the expected text. The byte E9 is
  // also chosen because it differs between the sets: U+00C8 here, U+00E9 under \ansi.
  ASSERT_EQ(macE9, u'\u00C8');
  const struct {
    std::string rtf;
    std::u16string text;
  } cases[] = {
      {"{\\rtf1\\ansi Hello\\par}", u"Hello\r"},
      {"{\\rtf1 \\u8364?x}", u"\u20ACx"},
      {"{\\rtf1 \\u8364\\'80x}", u"\u20ACx"},
      {"{\\rtf1 \\u8364\\par x}", u"\u20AC\rx"},
      {"{\\rtf1 \\u-3913?}", u"\u00B7"},
      {"{\\rtf1\\ansi \\'e9\\'80}", std::u16string(u"\u00E9") + ansi80},
      {"{\\rtf1\\mac \\'e9}", std::u16string(1, macE9)},
      {"{\\rtf1 {\\*\\unknown text}x}", u"x"},
      {"{\\rtf1 {\\unknown text}}", u"text"},
      {"{\\rtf1 {\\info{\\title T}}a\\{\\}\\\\b}", u"a{}\\b"},
      {"{\\rtf1 a\\endash b\\emdash\\~\\tab c\\line}", u"a\u2013b\u2014\u00A0\tc\r"},
      {"{\\rtf1 \\lquote x\\rquote}", u"\u2018x\u2019"},
      // Over-long words and numbers are cut, never overflow.
      {"{\\rtf1 \\" + std::string(60, 'z') + "123456789012345678901234567890 x}", u"x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Import(c.rtf), 0) << c.rtf;
    EXPECT_EQ(TextOf(document_->GetBody()), c.text) << c.rtf;
  }
  // Both start from 1 so that the zeros expected below must have been written by the call.
  int32_t start = 1, end = 1;
  document_->GetBody()->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

TEST_F(QZWriteImportRtfTest, ResultCodes) {
  // Only a surplus closing brace is forgiven. Every other case answers 1015, whether the data is
  // malformed, ends too early or nests too deeply.
  const struct {
    std::string rtf;
    int16_t result;
  } cases[] = {
      {"{\\rtf1 a}}", 0},          // one closing brace too many
      {"{\\rtf1 a", 1015},         // one missing
      {"{\\rtf1 \\'zz}", 1015},    // a bad hexadecimal digit
      {"{\\rtf1 a\\", 1015},       // the data ends after a backslash
      {"{\\rtf1 \\li-", 1015},     // or after the minus of a number
      {std::string(5000, '{') + std::string(5000, '}'), 1015},  // nesting past the bound
      {"{\\rtf1 {\\bin5 ab}", 1015},  // \bin cannot run past the data
  };
  // The nesting case is 10000 characters long, so a failure message shows only the first 40.
  for (const auto& c : cases) EXPECT_EQ(Import(c.rtf), c.result) << c.rtf.substr(0, 40);
  // A refused read ends the parse: a success when the groups were closed
  // by then, else damaged; what was read stays.
  RefusingGuard closed(11), open(5);
  // "{\rtf1 ab}" is ten bytes, so a limit of eleven lets the c through after the closing brace,
  // and text there is still taken. A limit of five stops inside "{\rtf" with the group open.
  EXPECT_EQ(Import("{\\rtf1 ab}cdefgh", false, &closed), 0);
  EXPECT_EQ(TextOf(document_->GetBody()), u"abc");
  EXPECT_EQ(Import("{\\rtf1 abcdefgh}", false, &open), 1015);
}

TEST_F(QZWriteImportRtfTest, CharacterAttributes) {
  // The letters a to h land on positions 0 to 7, since the space after a control word belongs to
  // the word. The colour table opens with an empty entry, so \cf1 is red and \chcbpat2 is black.
  ASSERT_EQ(Import("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fswiss Courier New;}}"
                   "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}"
                   "\\fs144 a\\fs0 b{\\b\\i\\ul\\cf1 c}\\cf0\\chcbpat2 d\\plain\\f1\\strike e\\f99999 f\\ul g\\ul0 h}"),
            0);
  // \fs counts half points, so 144 gives 72, while 0 falls back to 12. Colours keep red in the low
  // byte. Closing the group ends the bold of c at d. With \cf0 on a black background d turns
  // white, and \plain then takes both the background (-1) and that white away from e.
  const struct {
    int32_t position;
    int16_t code;
    int32_t value;
  } cases[] = {
      {0, qzattr::kSize, 72},        {1, qzattr::kSize, 12},      {2, qzattr::kBold, 1},
      {2, qzattr::kItalic, 1},       {2, qzattr::kUnderline, 1},  {2, qzattr::kColor, 0x0000FF},
      {3, qzattr::kBold, 0},         {3, qzattr::kColor, 0xFFFFFF}, {3, qzattr::kBackColor, 0},
      {4, qzattr::kBackColor, -1},   {4, qzattr::kColor, 0},      {4, qzattr::kStrike, 1},
      {6, qzattr::kUnderline, 1},    {7, qzattr::kUnderline, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.position, c.code), c.value) << c.position << " " << c.code;
  std::u16string name;
  bool installed = false;
  ASSERT_TRUE(document_->GetFontTable()->GetFontName(At(0, qzattr::kFont), &name, &installed));
  // Only the beginning is compared, so a table name that goes on after the family still passes.
  EXPECT_EQ(name.substr(0, 5), u"Arial");
  ASSERT_TRUE(document_->GetFontTable()->GetFontName(At(4, qzattr::kFont), &name, &installed));
  EXPECT_EQ(name.substr(0, 7), u"Courier");
  // A font number outside the map takes the document's first font.
  EXPECT_EQ(At(5, qzattr::kFont), 1);
}

TEST_F(QZWriteImportRtfTest, ParagraphsTabsAndBorders) {
  // The body is "a\rb\rc\rd\re", which puts the letters at positions 0, 2, 4, 6 and 8. Each \pard
  // drops what the paragraph before it had set.
  ASSERT_EQ(Import("{\\rtf1 \\sl360\\li1440\\qc a\\par\\pard\\sl0 b\\par"
                   "\\pard\\tqc\\tx2880\\tx5760 c\\par"
                   "\\pard\\brdrt\\brdrs\\brdrw15 d\\par\\pard\\brdrdb\\brdrw10\\brdrcf7 e}"),
            0);
  // Line spacing is in tenths of a line of 240 twips: 360 / 240 = 1.5, stored as 15. Indents go
  // from twips to pixels at 96 to the inch, so 1440 becomes 96.
  EXPECT_EQ(At(0, qzattr::kInterline), 15);
  EXPECT_EQ(At(0, qzattr::kLeftIndent), 96);
  EXPECT_EQ(At(0, qzattr::kAlignment), 1);
  // \sl0 means single spacing, stored as 10. The zeros below come from \pard, which also ends \li
  // and \qc.
  EXPECT_EQ(At(2, qzattr::kInterline), 10);
  EXPECT_EQ(At(2, qzattr::kLeftIndent), 0);
  EXPECT_EQ(At(2, qzattr::kAlignment), 0);
  QZWriteEngine* body = document_->GetBody();
  body->SetSelection(4, 4);
  const QZWriteTabs& tabs = body->SelectionTabs();
  ASSERT_EQ(tabs.GetCount(), 2);
  // \tqc applies to the next \tx only: the stop at 2880 twips (192 pixels) has kind 2, and the one
  // at 5760 (384) is back to kind 1.
  EXPECT_EQ(tabs.GetAt(0), MakeTab(192, 2));
  EXPECT_EQ(tabs.GetAt(1), MakeTab(384, 1));
  // The stops belong to the paragraph of c alone; b before it has none.
  body->SetSelection(2, 2);
  EXPECT_EQ(body->SelectionTabs().GetCount(), 0);
  EXPECT_EQ(At(6, qzattr::kTopBorder), 1);
  EXPECT_EQ(At(6, qzattr::kBorderStyle), 0);
  // The last paragraph names a border style but no side, so it has no top border and still stores
  // the style.
  EXPECT_EQ(At(8, qzattr::kTopBorder), 0);
  EXPECT_EQ(At(8, qzattr::kBorderStyle), 6);
  EXPECT_EQ(At(8, qzattr::kBorderColor), 0);  // a colour outside the table
}

TEST_F(QZWriteImportRtfTest, BorderCodesByStyleAndWidth) {
  // Widths are in twips, 15 to a pixel. A solid line therefore changes code at 15, 30 and 60 (one,
  // two and four pixels), and thinner ones get codes of their own. A width of 0 is treated like 8.
  const struct {
    const char* style;
    int32_t width, code;
  } cases[] = {{"brdrs", 3, 10}, {"brdrs", 8, 11}, {"brdrs", 0, 11}, {"brdrs", 15, 0}, {"brdrs", 30, 1},
               {"brdrs", 60, 2}, {"brdrdot", 10, 3}, {"brdrdot", 30, 4}, {"brdrdot", 50, 5},
               {"brdrthtnsg", 10, 9}};
  for (const auto& c : cases) {
    ASSERT_EQ(Import(std::string("{\\rtf1 \\") + c.style + "\\brdrw" + std::to_string(c.width) + " x}"), 0);
    EXPECT_EQ(At(0, qzattr::kBorderStyle), c.code) << c.style << " " << c.width;
  }
}

TEST_F(QZWriteImportRtfTest, HeadersAndDocumentSettings) {
  // Each header or footer group goes to its own text, so "Head" and "Foot" must not show up in the
  // body.
  ASSERT_EQ(Import("{\\rtf1\\paperw11906\\paperh16838\\margl1440\\margt720\\titlepg\\cols2"
                   "{\\header Head\\par}{\\footerf Foot}Body}"),
            0);
  EXPECT_EQ(TextOf(document_->GetBody()), u"Body");
  EXPECT_EQ(TextOf(document_->GetHeaderFooter(QZWriteDocument::kHeader)), u"Head\r");
  EXPECT_EQ(TextOf(document_->GetHeaderFooter(QZWriteDocument::kFirstFooter)), u"Foot");
  // Reading the header and footer groups must not leave one of them as the text being edited.
  EXPECT_TRUE(document_->IsEditingBody());
  const QZWriteDocParams& params = document_->Params();
  // The expected values use the same truncating division: 11906 * 96 / 1440 is 793.7 and gives
  // 793.
  EXPECT_EQ(params.GetPaperWidth(), 11906 * 96 / 1440);
  EXPECT_EQ(params.GetPaperHeight(), 16838 * 96 / 1440);
  EXPECT_EQ(params.leftMargin_, 96);
  EXPECT_EQ(params.margins_[QZWriteDocParams::kTop], 48);
  EXPECT_EQ(params.differentFirst_, 1);
  EXPECT_EQ(params.columns_, 2);
}

TEST_F(QZWriteImportRtfTest, PasteInsertsAtTheSelectionAsOneStep) {
  Load(u"ab|");
  QZWriteEngine* body = document_->GetBody();
  const std::vector<uint8_t> before = body->GetBytes();
  const int32_t paper = document_->Params().GetPaperWidth();
  body->SetSelection(1, 1);
  // The paper width and the header in this RTF belong to a whole document, and a paste must ignore
  // both. Only X, a paragraph mark and Y go in between a and b.
  ASSERT_EQ(Import("{\\rtf1\\paperw2000{\\header H}{\\b X}\\par Y}", true), 0);
  EXPECT_EQ(TextOf(body), u"aX\rYb\r");
  EXPECT_EQ(document_->Params().GetPaperWidth(), paper);
  EXPECT_EQ(TextOf(document_->GetHeaderFooter(QZWriteDocument::kHeader)), u"");
  int32_t start = 0, end = 0;
  body->GetSelection(&start, &end);
  // The selection covers the three pasted positions, 1 to 4. It is read here because At moves it.
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(At(1, qzattr::kBold), 1);
  EXPECT_EQ(At(3, qzattr::kBold), 0);
  // A single undo must bring back the exact bytes, and nothing may be left to undo after it;
  // together these prove that the paste was one step.
  document_->GetUndo()->Undo();
  EXPECT_EQ(body->GetBytes(), before);
  EXPECT_FALSE(document_->GetUndo()->CanUndo());
}

TEST_F(QZWriteImportRtfTest, Pictures) {
  const std::string png =
      "89504e470d0a1a0a0000000d4948445200000004000000020802000000f0caea340000001049444154789c63f8cfc00047"
      "0cc81c006faa07f980dc00280000000049454e44ae426082";
  // The goal size is in twips and the scale in percent: 1440 twips are 96 pixels, halved to 48,
  // and 720 are 48, kept at 100. The line breaks around the hexadecimal digits are skipped.
  ASSERT_EQ(Import("{\\rtf1 a{\\pict\\pngblip\\picwgoal1440\\pichgoal720\\picscalex50\\picscaley100\n" + png +
                   "\n}b}"),
            0);
  QZWriteEngine* body = document_->GetBody();
  ASSERT_EQ(body->CountPositions(), 3);
  int32_t offset = 0;
  // Offsets are not positions, because items differ in size, so the picture is found by stepping
  // from item to item. The a before it guarantees an offset above 0, which lets 0 stand for "not
  // found".
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = body->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd) break;
    if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kPicture) offset = at;
    at += item.size;
  }
  ASSERT_GT(offset, 0);
  int32_t width = 0, height = 0;
  int16_t mode = 0;
  ASSERT_NE(body->GetInlinePicture(offset, &width, &height, &mode), nullptr);
  EXPECT_EQ(width, 48);  // half an inch
  EXPECT_EQ(height, 48);
  // Without a scale the picture keeps its own size; EMF and pictures of no
  // named format are read and dropped.
  ASSERT_EQ(Import("{\\rtf1 {\\pict\\pngblip " + png + "}}"), 0);
  ASSERT_EQ(body->CountPositions(), 1);
  ASSERT_NE(body->GetInlinePicture(body->FindSinglePicture(), &width, &height, &mode), nullptr);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  // The count of positions shows that no object was left behind, which the text alone might not
  // reveal.
  for (const char* rtf : {"{\\rtf1 a{\\pict\\emfblip 0102}b}", "{\\rtf1 a{\\pict 0102}b}"}) {
    ASSERT_EQ(Import(rtf), 0) << rtf;
    EXPECT_EQ(TextOf(body), u"ab") << rtf;
    EXPECT_EQ(body->CountPositions(), 2) << rtf;
  }
  // A digit that is not hexadecimal is damage inside picture data too.
  EXPECT_EQ(Import("{\\rtf1 {\\pict\\pngblip 0g}}"), 1015);
}

// The clipboard's RTF is taken before its plain text; a damaged one
// reports 1015, its step taken back, and leaves nothing to undo.
TEST_F(QZWriteImportRtfTest, PastePrefersTheClipboardsRtf) {
  Load(u"xy|");
  QZWriteEngine* body = document_->GetBody();
  const std::string rtf = "{\\rtf1 {\\b R}}";
  ClipboardClear();
  // Plain text goes on the clipboard first, so being put there earlier does not win. Had it been
  // taken, the body would read "xplainy".
  ASSERT_TRUE(ClipboardPutData(QZWriteTag("TEXT"), "plain", 5));
  ASSERT_TRUE(ClipboardPutData(QZWriteTag("RTF "), rtf.data(), int32_t(rtf.size())));
  body->SetSelection(1, 1);
  ASSERT_EQ(document_->Paste(), 0);
  EXPECT_EQ(TextOf(body), u"xRy\r");
  EXPECT_EQ(At(1, qzattr::kBold), 1);
  EXPECT_EQ(At(2, qzattr::kBold), 0);
  // Forgets the successful paste, so that the last check on undo speaks only of the damaged one.
  document_->GetUndo()->Reset(false);
  // One closing brace is missing, so the error shows only at the end of the data, after Z has been
  // read.
  const std::string damaged = "{\\rtf1 {Z}";
  ClipboardClear();
  ASSERT_TRUE(ClipboardPutData(QZWriteTag("RTF "), damaged.data(), int32_t(damaged.size())));
  body->SetSelection(0, 0);
  EXPECT_EQ(document_->Paste(), 1015);
  EXPECT_EQ(TextOf(body), u"xRy\r") << "the failed step taken back";
  EXPECT_FALSE(document_->GetUndo()->CanUndo());
  ClipboardClear();
}

// Documents written as RTF and read back keep their text and attributes
// (the body's end gains a paragraph mark).
TEST_F(QZWriteImportRtfTest, WhatTheExportWritesReadsBack) {
  // The text notation sets an attribute as [code=value], and the same code is asked for again
  // after the round trip through RTF.
  const struct {
    std::u16string document;
    int32_t position;
    int16_t code;
    int32_t value;
  } cases[] = {
      {u"[0=1]bold[0=0] plain", 0, qzattr::kBold, 1},
      {u"[0=1]bold[0=0] plain", 5, qzattr::kBold, 0},
      {u"a[1=1]it", 1, qzattr::kItalic, 1},
      {u"[8=24]big", 0, qzattr::kSize, 24},
      {u"[9=255]red", 0, qzattr::kColor, 0x0000FF},
      {u"[35=96]indent", 0, qzattr::kLeftIndent, 96},
      {u"[32=2]right", 0, qzattr::kAlignment, 2},
      {u"[33=15]spaced", 0, qzattr::kInterline, 15},
      {u"\u00E9\u20AC\ttab|two|", 0, qzattr::kBold, 0},
  };
  for (const auto& c : cases) {
    document_->LoadParts();
    Load(c.document);
    // Taken before the import below replaces the body it is compared with.
    const std::u16string text = TextOf(document_->GetBody());
    Handle handle = nullptr;
    {
      // The handle starts out null and gets its data from the stream, so it is read only after
      // CloseWrite and the end of this block.
      VHandleStream stream(&handle);
      ASSERT_EQ(stream.OpenForWrite(), 0);
      ASSERT_TRUE(QZWriteExportRTF().Export(document_.get(), &stream, false));
      ASSERT_EQ(stream.CloseWrite(true), 0);
    }
    // The size comes from the handle because the data has no terminator to rely on. The copy lets
    // the handle go before the import makes its own.
    const std::string rtf(static_cast<const char*>(gMemoryMgr->LockHandle(handle)),
                          size_t(gMemoryMgr->GetHandleSize(handle)));
    gMemoryMgr->UnlockHandle(handle);
    gMemoryMgr->DisposeHandle(handle);
    ASSERT_EQ(Import(rtf), 0) << rtf;
    // The export closes the body with a paragraph mark of its own.
    EXPECT_EQ(TextOf(document_->GetBody()), text + u"\r") << rtf;
    EXPECT_EQ(At(c.position, c.code), c.value) << rtf;
  }
}

// What LibreOffice wrote from written_by_writer.fodt beside it (its style
// sheet, its font table with alternative names, \uN with escapes).
TEST_F(QZWriteImportRtfTest, ReadsWhatLibreOfficeWrote) {
  const std::string rtf = Sandbox::ReadFile(std::string(QZ_QZWRITE_CONVERT_FIXTURES) + "/written_by_writer.rtf");
  ASSERT_FALSE(rtf.empty());
  ASSERT_EQ(Import(rtf), 0);
  EXPECT_EQ(TextOf(document_->GetBody()), u"Plain bold plain\rAccents \u00E9 \u00E0 \u00FC and \u20AC\ttab\r");
  // Bold covers positions 6 to 9. Both ends and their neighbours are checked, then the last letter
  // of the paragraph and the first of the next, to catch a run that starts early or ends late.
  const struct {
    int32_t position, bold;
  } runs[] = {{0, 0}, {5, 0}, {6, 1}, {9, 1}, {10, 0}, {15, 0}, {17, 0}};
  for (const auto& r : runs) EXPECT_EQ(At(r.position, qzattr::kBold), r.bold) << r.position;
}

// What the LibreOffice on this machine writes now, one conversion over a
// batch of documents: each imports with its text and its attributes.
class QZWriteRtfPeerTest : public QZWriteImportRtfTest {};

TEST_F(QZWriteRtfPeerTest, LibreOfficeDocumentsImportWithTheirTextAndAttributes) {
  QZ_REQUIRE_PROGRAM("soffice", "libreoffice-writer-nogui");
  // The shared start of each flat document, with automatic styles for bold, italic, red and
  // centred. It leaves the root element open; the closing tag is added after each body.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
      "<office:automatic-styles>"
      "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"I\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
      "<style:style style:name=\"R\" style:family=\"text\"><style:text-properties fo:color=\"#ff0000\"/></style:style>"
      "<style:style style:name=\"C\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/></style:style>"
      "<style:page-layout style:name=\"L\"><style:page-layout-properties/><style:header-style/></style:page-layout>"
      "</office:automatic-styles>";
  // Positions count in the imported text, so 2 in "a bold it" is the b. The accents case is there
  // for its characters, and its attribute check only confirms plain text.
  const struct {
    const char* name;
    std::string body;
    std::u16string text;
    int32_t position;  // where the attribute is checked
    int16_t code;
    int32_t value;
  } docs[] = {
      {"runs", "<text:p>a <text:span text:style-name=\"B\">bold</text:span> <text:span text:style-name=\"I\">it</text:span></text:p>",
       u"a bold it\r", 2, qzattr::kBold, 1},
      {"italic", "<text:p>x<text:span text:style-name=\"I\">it</text:span></text:p>", u"xit\r", 1, qzattr::kItalic, 1},
      {"accents", "<text:p>\xC3\xA9\xC3\xA0<text:tab/>\xE2\x82\xAC</text:p>", u"\u00E9\u00E0\t\u20AC\r", 0,
       qzattr::kBold, 0},
      {"colour", "<text:p>k<text:span text:style-name=\"R\">red</text:span></text:p>", u"kred\r", 1, qzattr::kColor,
       0x0000FF},
      {"centred", "<text:p text:style-name=\"C\">mid</text:p>", u"mid\r", 0, qzattr::kAlignment, 1},
  };
  std::string files;
  for (const auto& d : docs) {
    const std::string path = sandbox_.WriteFile(std::string("peer/") + d.name + ".fodt",
                                                head + "<office:body><office:text>" + d.body +
                                                    "</office:text></office:body></office:document>");
    files += " '" + path + "'";
  }
  int status = 0;
  // Changing into the folder first makes "--outdir ." put each .rtf beside its source. Error
  // output is merged in so that a failed assertion can show it.
  const std::string output = testkit::RunProgram("cd '" + sandbox_.Path("peer") +
                                                     "' && soffice --headless --convert-to rtf --outdir . " + files +
                                                     " 2>&1",
                                                 &status);
  ASSERT_EQ(status, 0) << output;
  for (const auto& d : docs) {
    const std::string rtf = Sandbox::ReadFile(sandbox_.Path(std::string("peer/") + d.name + ".rtf"));
    // A good exit status does not prove that each file was written, so this is checked for every
    // document.
    ASSERT_FALSE(rtf.empty()) << d.name << output;
    ASSERT_EQ(Import(rtf), 0) << d.name;
    std::u16string text = TextOf(document_->GetBody());
    // LibreOffice may close the body with an empty paragraph of its own.
    if (text.size() == d.text.size() + 1 && text.back() == u'\r') text.pop_back();
    // Just one extra mark at the very end was tolerated above; any other difference in the text
    // fails here.
    EXPECT_EQ(text, d.text) << d.name;
    EXPECT_EQ(At(d.position, d.code), d.value) << d.name;
  }
}

}  // namespace
