// Reading documents of the word processor's version 2: chunk files written
// here in both byte orders (the format has no other writer), their
// paragraphs, runs, rulers, pictures, page breaks, marks, styles, fonts,
// page setup, header and footer, and damaged files refused without harm.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/framework.h"
#include "platform/fs/file_meta.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/qzwrite/convert/qzwrite_v2_import.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "tests/plugins/qzwrite/convert/convert_support.h"
#include "tests/plugins/qzwrite/model/text_notation.h"

namespace {

using qzwrite_test::DocumentFixture;

// Writes numbers in the document's byte order; tags are numbers too, so a
// little-endian file begins with 'MROF'.
struct V2Bytes {
  bool little = false;
  std::string b;

  V2Bytes& U8(uint32_t v) {
    b += char(v & 0xFF);
    return *this;
  }
  V2Bytes& U16(uint32_t v) {
    return little ? U8(v).U8(v >> 8) : U8(v >> 8).U8(v);
  }
  V2Bytes& U32(uint32_t v) { return little ? U16(v).U16(v >> 16) : U16(v >> 16).U16(v); }
  V2Bytes& Tag(const char* t) {
    return U32(uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
               uint8_t(t[3]));
  }
  V2Bytes& Raw(const std::string& s) {
    b += s;
    return *this;
  }
  // A length byte, the text, and zeros up to the field's width.
  V2Bytes& Counted(uint8_t length, const std::string& text, size_t field) {
    U8(length);
    std::string padded = text;
    padded.resize(field, '\0');
    return Raw(padded);
  }
  V2Bytes New() const { return V2Bytes{little, {}}; }
  V2Bytes& Chunk(const char* id, const V2Bytes& data) {
    Tag(id).U32(uint32_t(data.b.size())).Raw(data.b);
    if (data.b.size() % 2) U8(0);
    return *this;
  }
  // A nested form of a type holding one chunk per entry.
  V2Bytes& Form(const char* type, const std::function<void(V2Bytes&)>& chunks) {
    V2Bytes inner = New();
    inner.Tag(type);
    chunks(inner);
    return Chunk("FORM", inner);
  }
  // The character format record.
  V2Bytes& Format(int font, int size, int style, uint32_t rgb, int start) {
    return U16(font).U8(size).U8(style).U8(0).U8(rgb >> 16).U8(rgb >> 8).U8(rgb).U16(start);
  }
};

struct Run {
  int start, font, size, style;
  uint32_t rgb;
};

struct V2Document {
  V2Bytes body;
  explicit V2Document(bool little) : body{little, {}} { body.Tag("QWRT"); }

  V2Bytes New() const { return body.New(); }
  // The file: 'FORM', the size, then the body.
  std::string File() const {
    V2Bytes file = New();
    file.Tag("FORM").U32(uint32_t(body.b.size())).Raw(body.b);
    return file.b;
  }

  V2Document& Text(const std::string& text, const std::vector<Run>& runs = {}) {
    body.Form("PARA", [&](V2Bytes& f) {
      f.Chunk("PARA", f.New().U16(0).U8(0).U8(0).U16(0));
      f.Chunk("TEXT", f.New().Raw(text));
      if (!runs.empty()) {
        V2Bytes styl = f.New();
        for (const Run& r : runs) styl.Format(r.font, r.size, r.style, r.rgb, r.start);
        f.Chunk("STYL", styl);
      }
    });
    return *this;
  }
  // pict: a QuickDraw picture, big-endian; its size word and frame are
  // written in the document's order.
  V2Document& Picture(int top, int left, int bottom, int right, int indent, uint32_t w, std::string pict = "") {
    body.Form("PARA", [&](V2Bytes& f) {
      f.Chunk("PARA", f.New().U16(0).U8(0).U8(1).U16(top).U16(left).U16(bottom).U16(right).U16(indent).U8(0).U8(0)
                          .U32(0).U32(w));
      if (pict.empty()) return;
      if (f.little)
        for (size_t i = 0; i + 1 < 10 && i + 1 < pict.size(); i += 2) std::swap(pict[i], pict[i + 1]);
      f.Chunk("PICT", f.New().Raw(pict));
    });
    return *this;
  }
  V2Document& Ruler(int left, int first, int right, int alignment, int spacing, const std::vector<uint16_t>& tabs,
                    int count = -1) {
    body.Form("PARA", [&](V2Bytes& f) {
      V2Bytes p = f.New();
      p.U16(0).U8(0).U8(2).U16(left).U16(first).U16(right).U8(alignment).U8(spacing);
      p.U8(count >= 0 ? count : int(tabs.size())).U8(0);
      for (uint16_t t : tabs) p.U16(t);
      f.Chunk("PARA", p);
    });
    return *this;
  }
  V2Document& Font(int number, uint8_t length, const std::string& name) {
    body.Form("FNTS", [&](V2Bytes& f) { f.Chunk("FNTS", f.New().U16(number).U8(length).Raw(name)); });
    return *this;
  }
  V2Document& Style(int font, int size, int style, uint32_t rgb, uint8_t length, const std::string& name) {
    body.Form("STLS", [&](V2Bytes& f) {
      V2Bytes s = f.New();
      s.U16(font).U8(0).U8(rgb >> 16).U8(rgb >> 8).U8(rgb).U8(size).U8(style).U8(0).Counted(length, name, 32);
      f.Chunk("STLS", s);
    });
    return *this;
  }
  V2Document& Mark(int paragraph, int start, int end, const std::string& text, uint8_t textLength = 0xFF,
                   int32_t skip = 0, uint8_t formatLength = 0, const std::string& compiled = "") {
    body.Form("MARK", [&](V2Bytes& f) {
      V2Bytes m = f.New();
      m.U16(paragraph).U16(start).U16(0).U16(end);
      m.Counted(textLength == 0xFF ? uint8_t(text.size()) : textLength, text, 128);
      m.Counted(formatLength, "", 64);
      m.U16(0).U16(0).U32(uint32_t(skip)).U32(0).Format(0, 0, 0, 0, 0).Raw(compiled);
      f.Chunk("MARK", m);
    });
    return *this;
  }
  // Show rulers, references flag, ..., invisibles, pictures flag, a format,
  // then unit, view, guides and first page when long enough.
  V2Document& Settings(size_t length, int unit, int view, int guides, int firstPage) {
    V2Bytes d = New();
    d.U8(0).U8(1).U8(0).U16(0).U16(0).U16(0).U16(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(1).U8(0).U8(1);
    d.Format(0, 12, 0, 0, 0).U8(unit).U8(view).U8(guides).U8(firstPage).U16(0).U16(0);
    d.b.resize(length);
    body.Chunk("DOCU", d);
    return *this;
  }
  // Printable area and paper in points, as top, left, bottom, right.
  V2Document& PageSetup(const int (&printable)[4], const int (&paper)[4]) {
    V2Bytes p = New();
    p.U32(0).U32(0);
    for (int v : printable) p.U16(v);
    for (int v : paper) p.U16(v);
    body.Chunk("PRNT", p);
    return *this;
  }
  // A header or footer: the offset of its 'FORM' in its first word, its
  // height at offset 6.
  V2Document& Nested(const char* id, int height, const V2Document& inner) {
    V2Bytes data = New();
    data.U16(8).U16(0).U16(0).U16(height).Raw(inner.File());
    body.Chunk(id, data);
    return *this;
  }
};

class QZWriteV2ImportTest : public DocumentFixture {
 protected:
  // The plug-in's own resources give the page-number prefix of marks.
  void SetUp() override {
    DocumentFixture::SetUp();
    gSystem->LoadFontLists();
    std::ifstream file(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image_.empty());
    const int16_t number = OpenResourceImage(image_.data(), uint32_t(image_.size()), "QZWrite");
    ASSERT_GT(number, 0);
    resources_ = std::make_unique<VResFile>(number);
    resourceNumber_ = number;
    SetQZWriteTextSource(resources_.get(), 12100);
  }
  void TearDown() override {
    SetQZWriteTextSource(nullptr, 0);
    resources_.reset();
    // The image is read where it lies: it leaves the chain before its bytes go.
    if (resourceNumber_ > 0) CloseResourceFile(resourceNumber_);
    DocumentFixture::TearDown();
  }
  int16_t resourceNumber_ = 0;
  int16_t Import(const std::string& bytes, bool keepCompiled = false) {
    Handle handle = gMemoryMgr->NewHandle(int32_t(bytes.size()), 0);
    if (!bytes.empty()) std::memcpy(gMemoryMgr->LockHandle(handle), bytes.data(), bytes.size());
    gMemoryMgr->UnlockHandle(handle);
    int16_t result = 0;
    {
      VHandleStream stream(&handle);
      EXPECT_EQ(stream.OpenForRead(), 0);
      QZWriteV2import importer;
      importer.SetKeepCompiledMarks(keepCompiled);
      result = importer.Import(document_.get(), &stream, false);
      stream.CloseRead();
    }
    gMemoryMgr->DisposeHandle(handle);
    return result;
  }
  static std::u16string TextOf(QZWriteEngine* engine) {
    std::u16string out;
    engine->WriteText(&out, false, false);
    return out;
  }
  int32_t At(int32_t position, int16_t code) {
    QZWriteEngine* body = document_->GetBody();
    body->SetSelection(position, position + 1);
    return body->GetProperty(code);
  }
  std::u16string FontAt(int32_t position) {
    std::u16string name;
    bool installed = false;
    EXPECT_TRUE(document_->GetFontTable()->GetFontName(At(position, qzattr::kFont), &name, &installed));
    return name;
  }
  std::vector<uint8_t> image_;
  std::unique_ptr<VResFile> resources_;
};

// One document with every kind of content, read from either byte order.
TEST_F(QZWriteV2ImportTest, ADocumentReadsTheSameInBothByteOrders) {
  for (bool little : {false, true}) {
    SCOPED_TRACE(little ? "little-endian" : "big-endian");
    V2Document header(little), footer(little);
    header.Text("Head");
    footer.Text("Foot");
    V2Document doc(little);
    doc.Settings(37, 2, 1, 0, 0)
        .PageSetup({0, 0, 720, 504}, {-36, -54, 756, 558})
        .Font(3, 11, "DejaVu Sans")
        .Style(3, 14, 1, 0x102030, 4, "Bold")
        .Ruler(36, 18, 468, 1, 2, {0x9048, 0x0048})
        .Text("Hello\tworld", {{0, 3, 14, 1, 0x102030}, {5, 0, 9, 0x42, 0x0000FF}})
        .Text("Second")
        .Nested("HIDR", 24, header)
        .Nested("FUTR", 18, footer);
    document_->StartNewDocument();
    ASSERT_EQ(Import(doc.File()), 0);

    EXPECT_EQ(TextOf(document_->GetBody()), u"Hello\tworld\rSecond");
    // The first run: its font by name, size, bold, colour, and the style
    // of the same format; the second: italic and subscript, style 1.
    EXPECT_EQ(FontAt(0), u"DejaVu Sans");
    EXPECT_EQ(At(0, qzattr::kSize), 14);
    EXPECT_EQ(At(0, qzattr::kBold), 1);
    EXPECT_EQ(At(0, qzattr::kColor), 0x302010);
    EXPECT_EQ(At(0, qzattr::kStyleSheet), 2);
    EXPECT_EQ(At(6, qzattr::kItalic), 1);
    EXPECT_EQ(At(6, qzattr::kVertical), 2);
    EXPECT_EQ(At(6, qzattr::kSize), 9);
    EXPECT_EQ(At(6, qzattr::kStyleSheet), 1);
    EXPECT_EQ(QZWriteStyleSheet::GetName(document_->GetChunks(), 2), u"Bold");
    // The ruler sets the paragraphs after it: 96 pixels an inch.
    EXPECT_EQ(At(0, qzattr::kLeftIndent), 48);
    EXPECT_EQ(At(0, qzattr::kFirstIndent), -24);
    EXPECT_EQ(At(0, qzattr::kRightIndent), 48);
    EXPECT_EQ(At(0, qzattr::kAlignment), 1);
    EXPECT_EQ(At(0, qzattr::kInterline), 20);
    const QZWriteTabs& tabs = document_->GetBody()->SelectionTabs();
    ASSERT_EQ(tabs.GetCount(), 1);  // both stops stand at 72 points: one wins
    EXPECT_EQ(TabPosition(tabs.GetAt(0)), 96);
    // Page setup and view settings.
    const QZWriteDocParams& p = document_->Params();
    EXPECT_EQ(p.GetPaperWidth(), 816);
    EXPECT_EQ(p.GetPaperHeight(), 1056);
    EXPECT_EQ(p.leftMargin_, 72);
    EXPECT_EQ(p.rightMargin_, 72);
    EXPECT_EQ(p.margins_[QZWriteDocParams::kHeaderTop], 48);
    EXPECT_EQ(p.margins_[QZWriteDocParams::kTop], 48 + 32);
    EXPECT_EQ(p.margins_[QZWriteDocParams::kFooterBottom], 48);
    EXPECT_EQ(p.margins_[QZWriteDocParams::kBottom], 48 + 24);
    EXPECT_EQ(p.unit_, 2);
    EXPECT_EQ(p.viewMode_, 0);
    EXPECT_EQ(p.showGuides_, 0);
    EXPECT_EQ(p.styleCounter_, 1);
    EXPECT_TRUE(p.headerShown_);
    EXPECT_TRUE(p.footerShown_);
    EXPECT_EQ(TextOf(document_->GetHeaderFooter(QZWriteDocument::kHeader)), u"Head");
    EXPECT_EQ(TextOf(document_->GetHeaderFooter(QZWriteDocument::kFooter)), u"Foot");
    EXPECT_TRUE(document_->IsEditingBody());
  }
}

// Tab stop words: position in bits 0-9, leader in 12-13, kind in 14-15;
// the spacing byte s gives interline (s + 2) x 5.
TEST_F(QZWriteV2ImportTest, RulerTabStopsAndSpacing) {
  const struct {
    uint16_t word;
    int spacing;
    uint8_t kind, leader;
    int interline;
  } cases[] = {
      {0x9048, 0, 4, '.', 10}, {0x0048, 2, 1, 0, 20}, {0x7048, 1, 3, '_', 15}, {0xE048, 18, 2, '-', 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    V2Document doc(false);
    doc.Ruler(0, 0, 468, 0, c.spacing, {c.word}).Text("x");
    ASSERT_EQ(Import(doc.File()), 0);
    EXPECT_EQ(At(0, qzattr::kInterline), c.interline);
    const QZWriteTabs& tabs = document_->GetBody()->SelectionTabs();
    ASSERT_EQ(tabs.GetCount(), 1);
    EXPECT_EQ(TabPosition(tabs.GetAt(0)), 96);
    EXPECT_EQ(TabKind(tabs.GetAt(0)), c.kind);
    EXPECT_EQ(TabLeader(tabs.GetAt(0)), c.leader);
  }
}

// A 29-byte settings chunk lacks the last fields: their defaults stand.
TEST_F(QZWriteV2ImportTest, AShortSettingsChunkTakesTheDefaults) {
  V2Document doc(false);
  doc.Settings(29, 2, 1, 0, 2).Text("x");
  ASSERT_EQ(Import(doc.File()), 0);
  const QZWriteDocParams& p = document_->Params();
  EXPECT_EQ(p.unit_, 0);
  EXPECT_EQ(p.viewMode_, 1);
  EXPECT_EQ(p.showGuides_, 1);
  EXPECT_EQ(p.differentFirst_, 0);
}

// A page-break picture paragraph replaces the mark after the text before
// it; a picture paragraph without a picture shows a blank one of its frame.
TEST_F(QZWriteV2ImportTest, PictureParagraphsGivePageBreaksAndPictures) {
  V2Document doc(true);
  doc.Text("a").Picture(0, 0, 0, 0, 0, 0xFFFFFFFF).Text("b").Picture(0, 0, 36, 72, 18, 0).Text("c");
  ASSERT_EQ(Import(doc.File()), 0);
  const QZWriteEngine::Counts counts = document_->GetBody()->Statistics();
  EXPECT_EQ(counts.pageBreaks, 1);
  EXPECT_EQ(counts.pictures, 1);
  EXPECT_EQ(TextOf(document_->GetBody()), u"ab\r\rc");
  QZWriteEngine* body = document_->GetBody();
  int32_t offset = 0, position = 0;
  for (QZWriteEngine::Item item; (item = body->ItemAt(offset)).kind != QZWriteEngine::Item::kEnd;
       offset += item.size) {
    if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kPicture) break;
    if (item.kind != QZWriteEngine::Item::kRecord) ++position;
  }
  EXPECT_EQ(position, 4);
  int32_t width = 0, height = 0;
  int16_t mode = 0;
  EXPECT_NE(body->GetInlinePicture(offset, &width, &height, &mode), nullptr);
  EXPECT_EQ(width, 96);
  EXPECT_EQ(height, 48);
  EXPECT_EQ(At(4, qzattr::kLeftIndent), 24);
  EXPECT_EQ(At(6, qzattr::kLeftIndent), 0);
}

// A picture paragraph's QuickDraw picture, whose first five words come in
// the document's order, is shown at the frame's size.
TEST_F(QZWriteV2ImportTest, PicturesReadInBothByteOrders) {
  std::unique_ptr<VPicture> small = qzwrite_test::SmallPicture();
  const auto* data = static_cast<const char*>(gMemoryMgr->LockHandle(small->GetData()));
  const std::string pict(data, size_t(gMemoryMgr->GetHandleSize(small->GetData())));
  gMemoryMgr->UnlockHandle(small->GetData());
  for (bool little : {false, true}) {
    SCOPED_TRACE(little ? "little-endian" : "big-endian");
    V2Document doc(little);
    doc.Picture(0, 0, 30, 60, 0, 0, pict);
    ASSERT_EQ(Import(doc.File()), 0);
    QZWriteEngine* body = document_->GetBody();
    const int32_t offset = body->FindSinglePicture();
    ASSERT_GE(offset, 0);
    int32_t width = 0, height = 0;
    int16_t mode = 0;
    VPicture* shown = body->GetInlinePicture(offset, &width, &height, &mode);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 40);
    EXPECT_EQ(shown->GetWidth(), 20);
    EXPECT_EQ(shown->GetHeight(), 10);
  }
}

// Marks: the page-number prefix makes a page number in place of the marked
// text and moves the paragraph's later marks, which then take the text
// they named; a skipped mark leaves its text. Underlined tabs lose their
// underline.
TEST_F(QZWriteV2ImportTest, MarksAndUnderlinedTabs) {
  V2Document doc(false);
  doc.Text("Page 00 of all")
      .Mark(0, 5, 7, "page number")
      .Mark(0, 8, 10, "whatever", 0xFF, 1)
      .Mark(0, 8, 10, std::string(200, 'x'), 200);  // a text longer than its field
  ASSERT_EQ(Import(doc.File()), 0);
  QZWriteEngine* body = document_->GetBody();
  EXPECT_EQ(body->Statistics().pageNumbers, 1);
  EXPECT_EQ(body->Statistics().expressions, 1);
  // "Page ", the page number, " ", the expression over "of", " all".
  EXPECT_EQ(body->CountPositions(), 12);
  body->SetSelection(7, 8);
  EXPECT_NE(std::unique_ptr<VHostExpression>(body->GetExpressionAtSelection()), nullptr);

  // With the package's option 12 the mark's compiled block becomes the
  // expression's tokens.
  V2Document compiled(false);
  compiled.Text("ab").Mark(0, 0, 2, "a formula", 0xFF, 0, 0, "TOKENS");
  ASSERT_EQ(Import(compiled.File(), true), 0);
  body->SetSelection(0, 1);
  std::unique_ptr<VHostExpression> expression(body->GetExpressionAtSelection());
  ASSERT_NE(expression, nullptr);
  ASSERT_NE(expression->GetTokens(), nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(gMemoryMgr->LockHandle(expression->GetTokens())),
                        size_t(gMemoryMgr->GetHandleSize(expression->GetTokens()))),
            "TOKENS");
  gMemoryMgr->UnlockHandle(expression->GetTokens());

  V2Document tabs(true);
  tabs.Text("u\tv", {{0, 0, 12, 0x04, 0}});
  ASSERT_EQ(Import(tabs.File()), 0);
  EXPECT_EQ(At(0, qzattr::kUnderline), 1);
  EXPECT_EQ(At(1, qzattr::kUnderline), 0);
  EXPECT_EQ(At(2, qzattr::kUnderline), 1);
}

// Names longer than their fields are clamped; a length byte of 128 or more
// gives an empty name; a ruler's stops end at the record's eleven.
TEST_F(QZWriteV2ImportTest, LengthBytesAreClampedToTheirFields) {
  V2Document doc(false);
  std::vector<uint16_t> many;
  for (int i = 1; i <= 20; ++i) many.push_back(uint16_t(i * 10));
  doc.Style(5, 10, 0, 0, 40, std::string(32, 'S'))
      .Style(0, 11, 0, 0, 0xC8, "Hidden")
      .Font(5, 0xC8, "Ghost")
      .Ruler(0, 0, 468, 0, 0, many)
      .Ruler(0, 0, 468, 0, 0, {0x0048}, 0x90)
      .Text("x", {{0, 5, 10, 0, 0}});
  ASSERT_EQ(Import(doc.File()), 0);
  EXPECT_EQ(QZWriteStyleSheet::GetName(document_->GetChunks(), 2), std::u16string(31, u'S'));
  EXPECT_EQ(QZWriteStyleSheet::GetName(document_->GetChunks(), 3).size(), 0u);
  EXPECT_EQ(At(0, qzattr::kStyleSheet), 2);
  EXPECT_NE(FontAt(0), u"Ghost");
  EXPECT_EQ(document_->GetBody()->SelectionTabs().GetCount(), 0);  // the second ruler's negative count
  V2Document first(false);
  first.Ruler(0, 0, 468, 0, 0, many).Text("x");
  ASSERT_EQ(Import(first.File()), 0);
  At(0, qzattr::kBold);
  EXPECT_EQ(document_->GetBody()->SelectionTabs().GetCount(), 11);
}

// The 'FORM' tag is looked for at the start, at the offset in the first
// word, then every 64 KB, never past the data's end.
TEST_F(QZWriteV2ImportTest, TheFormIsFoundWhereTheDataPutsIt) {
  V2Document doc(false);
  doc.Text("found");
  const std::string file = doc.File();
  const struct {
    const char* what;
    std::string bytes;
    int16_t result;
  } cases[] = {
      {"at the offset of the first word", std::string("\x00\x06junk", 6) + file, 0},
      {"at the next 64 KB step", std::string("\x00\x06", 2) + std::string(65536 + 4, 'z') + file, 0},
      {"offset past the end", std::string("\xFF\xF0", 2) + file.substr(4), 1032},
      {"search running off the end", std::string("\x00\x02", 2) + std::string(70000, 'z'), 1032},
      {"empty", "", 1032},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document_->StartNewDocument();
    Load(u"kept");
    EXPECT_EQ(Import(c.bytes), c.result);
    EXPECT_EQ(BodyText(), c.result == 0 ? u"found" : u"kept");
  }
}

// Damaged files: a clear answer, nothing read past the data.
TEST_F(QZWriteV2ImportTest, DamagedFilesAreRefused) {
  V2Document good(false);
  good.Text("a").Text("b");
  std::string file = good.File();
  auto with = [&](size_t at, const std::string& bytes) {
    std::string out = file;
    out.replace(at, bytes.size(), bytes);
    return out;
  };
  V2Document shortMark(false);
  shortMark.Text("a");
  shortMark.body.Form("MARK", [](V2Bytes& f) { f.Chunk("MARK", f.New().U32(0)); });
  V2Document badHeader(false);
  badHeader.Text("a");
  badHeader.body.Chunk("HIDR", badHeader.New().U32(0).U32(0).Raw("no document"));
  V2Document shortPara(false);
  shortPara.body.Form("PARA", [](V2Bytes& f) { f.Chunk("PARA", f.New().U8(0)); });
  const struct {
    const char* what;
    std::string bytes;
    int16_t result;
  } cases[] = {
      {"another form type", with(8, "QWRX"), 1032},
      {"a chunk past its form", with(16, std::string("\x00\x00\x10\x00", 4)), 1015},
      {"a chunk inside a form past it", with(28, std::string("\x00\x00\x10\x00", 4)), 1015},
      {"a form cut short", file.substr(0, file.size() - 3), 1015},
      {"a mark shorter than its fields", shortMark.File(), 1015},
      {"a header that is no document", badHeader.File(), 1015},
      {"a paragraph too short for its kind", shortPara.File(), 1015},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document_->StartNewDocument();
    Load(u"kept");
    EXPECT_EQ(Import(c.bytes), c.result);
    if (c.result == 1032) {
      EXPECT_EQ(BodyText(), u"kept");
    }
  }
}

// Opening a file of that type (here by its extension), and as the area's
// default template when that is of the older version.
TEST_F(QZWriteV2ImportTest, FilesOfTheOlderVersionOpen) {
  V2Document doc(true);
  doc.Text("opened");
  sandbox_.WriteFile("C/old.qw6", doc.File());
  {
    document_->StartNewDocument();
    uint32_t type = QZWriteTag("WANY");
    ASSERT_EQ(document_->OpenFile(new VFile("C:\\old.qw6", 0, 0, 1), &type, nullptr), 0);
    EXPECT_EQ(type, QZWriteTag("QWR6"));
    EXPECT_EQ(BodyText(), u"opened");
    EXPECT_FALSE(document_->HasNativeFile());
  }
  const std::string path = sandbox_.WriteFile("C/Memo_", doc.File());
  ASSERT_EQ(SetTypeAndCreator(path, QZWriteTag("QWR6"), QZWriteTag("QZW7")), 0);
  document_->StartNewDocument();
  bool found = false;
  EXPECT_EQ(document_->ReadTemplateFile("C:\\Memo_", &found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(BodyText(), u"opened");
  EXPECT_FALSE(document_->IsModified());
}

}  // namespace
