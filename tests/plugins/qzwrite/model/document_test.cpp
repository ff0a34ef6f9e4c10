// The document: its texts and which one is edited, its page set-up taken
// from the print record, its geometry in the two views, the editing bracket
// and the order in which a page is drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/plugin/vpicture_holder.h"
#include "framework/views/port/vmetafile_port.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/memory_chunks.h"

namespace qzwrite_document_test {

using P = QZWriteDocParams;

class QZWriteDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartGraphics();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    setup_.resolution = 96;
  }
  void TearDown() override {
    document_.reset();
    delete gSystem;
    gSystem = savedSystem_;
    EndGraphics();
  }
  QZWriteDocument* Make() {
    document_ = std::make_unique<QZWriteDocument>(setup_);
    document_->LoadParts();
    return document_.get();
  }
  // Typed at the end of the current text; '|' ends a paragraph, '^' is a
  // page break.
  void Type(const std::u16string& text) {
    QZWriteEngine* engine = document_->GetCurrent();
    for (char16_t c : text) {
      engine->SetSelection(engine->GetLength(), engine->GetLength());
      document_->RelayoutBefore();
      const int16_t error = c == u'|'   ? engine->InsertParagraphEnd()
                            : c == u'^' ? engine->InsertBreak(qzobj::kPageBreak)
                                        : engine->InsertChar(c);
      document_->RelayoutAfter();
      ASSERT_EQ(error, 0);
    }
  }

  Sandbox sandbox_;
  ConverterFixture converter_;
  VSystem* savedSystem_ = nullptr;
  QZWriteDocument::Setup setup_;
  std::unique_ptr<QZWriteDocument> document_;
};

// A 40 x 30 picture: a yellow field with a blue oval in a black frame.
VPICTPicture* SamplePicture() {
  GrafPtr saved = CurrentPort();
  GrafPort port{};
  OpenColorPortRecord(&port);
  const Rect frame{0, 0, 30, 40};
  PicHandle pic = OpenPictureRecording(&frame);
  RGBColor yellow{0xFFFF, 0xEEEE, 0x4444}, blue{0x2222, 0x4444, 0xDDDD}, black{0, 0, 0};
  SetForeRGB(&yellow);
  PaintRectArea(&frame);
  SetForeRGB(&blue);
  const Rect oval{5, 6, 25, 34};
  PaintOvalArea(&oval);
  SetForeRGB(&black);
  OutlineRect(&frame);
  ClosePictureRecording();
  ClosePortRecord(&port);
  SetCurrentPort(saved);
  return new VPICTPicture(reinterpret_cast<Handle>(pic), true);
}

TEST_F(QZWriteDocumentTest, ANewDocumentHoldsTheStandardStyleSheetAndSevenEmptyTexts) {
  setup_.standardStyleName = u"Standard";
  QZWriteDocument* doc = Make();
  EXPECT_EQ(doc->GetChunks()->ChunkIds(kQZWriteStyleSheetChunk), std::vector<int16_t>{1});
  EXPECT_EQ(doc->GetChunks()->GetChunkName(kQZWriteStyleSheetChunk, 1), u"Standard");
  EXPECT_EQ(doc->GetBody()->GetLength(), 0);
  for (int32_t i = 0; i < QZWriteDocument::kHeaderFooterCount; ++i) EXPECT_EQ(doc->GetHeaderFooter(i)->GetLength(), 0);
  EXPECT_TRUE(doc->IsEditingBody());
  EXPECT_EQ(doc->GetPages()->GetCount(), 1);
  // Without an area there is no undo, and nothing to redraw.
  EXPECT_FALSE(doc->GetUndo()->IsEnabled());
  doc->Refresh(true);
  EXPECT_EQ(doc->GetDrawMode(), 1);

  // Loading again empties what was typed.
  Type(u"text|more");
  doc->EditHeader(1);
  Type(u"head");
  doc->LoadParts();
  EXPECT_EQ(doc->GetBody()->GetLength(), 0);
  EXPECT_EQ(doc->GetHeaderFooter(QZWriteDocument::kHeader)->GetLength(), 0);
  EXPECT_TRUE(doc->IsEditingBody());

  setup_.hasArea = true;
  EXPECT_TRUE(Make()->GetUndo()->IsEnabled());
  setup_.printingArea = true;
  EXPECT_FALSE(Make()->GetUndo()->IsEnabled());
}

// Which text a page shows, and which one editing it makes current.
TEST_F(QZWriteDocumentTest, HeadersAndFootersFollowThePageSets) {
  QZWriteDocument* doc = Make();
  struct Case {
    uint8_t differentFirst, differentLeftRight;
    int32_t page;
    int32_t header;  // stored order
    int32_t kind;    // language kind
  };
  const Case cases[] = {
      {0, 0, 0, QZWriteDocument::kHeader, 1},      {1, 0, 0, QZWriteDocument::kFirstHeader, 5},
      {1, 0, 1, QZWriteDocument::kHeader, 1},      {0, 1, 3, QZWriteDocument::kLeftHeader, 3},
      {0, 1, 2, QZWriteDocument::kHeader, 1},      {1, 1, 0, QZWriteDocument::kFirstHeader, 5},
      {1, 1, 1, QZWriteDocument::kLeftHeader, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << int(c.differentFirst) << " left/right "
                                    << int(c.differentLeftRight) << " page " << c.page);
    doc->Params().differentFirst_ = c.differentFirst;
    doc->Params().differentLeftRight_ = c.differentLeftRight;
    doc->EditHeader(c.page);
    EXPECT_EQ(doc->GetCurrent(), doc->GetHeaderFooter(c.header));
    EXPECT_EQ(doc->GetCurrentLines(), doc->GetHeaderFooterLines(c.header));
    EXPECT_EQ(doc->GetHeaderFooterPage(), c.page);
    EXPECT_TRUE(doc->IsEditingHeader());
    EXPECT_EQ(doc->GetCurrentTextKind(), c.kind);
    doc->EditFooter(c.page);
    EXPECT_EQ(doc->GetCurrent(), doc->GetHeaderFooter(c.header + 1));
    EXPECT_TRUE(doc->IsEditingFooter());
    EXPECT_EQ(doc->GetCurrentTextKind(), c.kind + 1);
  }

  // Setting a text picks a page of its kind.
  doc->Params().differentFirst_ = 1;
  doc->SetActiveText(doc->GetHeaderFooter(QZWriteDocument::kLeftFooter));
  EXPECT_EQ(doc->GetHeaderFooterPage(), 1);
  doc->SetActiveText(doc->GetHeaderFooter(QZWriteDocument::kHeader));
  EXPECT_EQ(doc->GetHeaderFooterPage(), 2);
  doc->Params().differentFirst_ = 0;
  doc->SetActiveText(doc->GetHeaderFooter(QZWriteDocument::kFooter));
  EXPECT_EQ(doc->GetHeaderFooterPage(), 0);
  QZWriteEngine stranger;
  doc->SetActiveText(&stranger);
  EXPECT_EQ(doc->GetCurrent(), doc->GetHeaderFooter(QZWriteDocument::kFooter));

  // By language kind: a text whose page set is off is not available; a
  // hidden one is shown.
  doc->Params().differentLeftRight_ = 0;
  EXPECT_EQ(doc->SelectTextByKind(3), 1091);
  EXPECT_EQ(doc->SelectTextByKind(7), 1091);
  EXPECT_EQ(doc->SelectTextByKind(-1), 1091);
  doc->Params().footerShown_ = 0;
  EXPECT_EQ(doc->SelectTextByKind(2), 0);
  EXPECT_EQ(doc->Params().footerShown_, 1);
  EXPECT_EQ(doc->SelectTextByKind(1), 0);
  EXPECT_EQ(doc->GetCurrentTextKind(), 1);
  EXPECT_EQ(doc->SelectTextByKind(0), 0);
  EXPECT_TRUE(doc->IsEditingBody());
}

TEST_F(QZWriteDocumentTest, LeavingTheHeaderOrItsDisplayMakesTheBodyCurrent) {
  QZWriteDocument* doc = Make();
  doc->SetViewMode(0);
  doc->EditHeader(0);
  doc->SetViewMode(0);
  EXPECT_TRUE(doc->IsEditingHeader());
  doc->SetViewMode(1);
  EXPECT_TRUE(doc->IsEditingBody());

  doc->SetViewMode(0);
  doc->EditHeader(0);
  doc->ShowFooter(false);  // another text's display
  EXPECT_TRUE(doc->IsEditingHeader());
  doc->ShowHeader(false);
  EXPECT_TRUE(doc->IsEditingBody());
  EXPECT_EQ(doc->Params().headerShown_, 0);

  // Shown again, a top margin above the header's bottom grows to it.
  doc->Params().margins_[P::kTop] = doc->Params().margins_[P::kHeaderBottom] - 10;
  doc->ShowHeader(true);
  EXPECT_EQ(doc->Params().margins_[P::kTop], doc->Params().margins_[P::kHeaderBottom]);
  doc->EditFooter(0);
  doc->ShowFooter(false);
  EXPECT_TRUE(doc->IsEditingBody());
}

TEST_F(QZWriteDocumentTest, ContentHeightInPageAndNormalView) {
  QZWriteDocument* doc = Make();
  doc->Params().SetPaper(doc->Params().GetPaperWidth(), 1000);
  doc->RecomputeLines();
  Type(u"first page^second page");
  ASSERT_EQ(doc->GetPages()->GetCount(), 2);
  int32_t width = 0, height = 0;
  doc->SetViewMode(0);
  doc->GetContentSize(&width, &height);
  EXPECT_EQ(height, 2012);
  EXPECT_EQ(width, doc->Params().GetViewWidth());
  doc->SetViewMode(1);
  doc->GetContentSize(&width, &height);
  EXPECT_EQ(height, 2 * 3 + doc->GetBodyLines()->GetTotalHeight() + 8);
}

TEST_F(QZWriteDocumentTest, PaperAndMarginsComeFromThePrintRecord) {
  // A record without paper: the plug-in's values, no printer margins.
  setup_.paper[0] = 21000;
  setup_.paper[1] = 29700;
  setup_.paper[2] = 2500;  // left
  setup_.paper[3] = 1000;  // top
  setup_.paper[4] = 2049;  // right: 20 mm
  setup_.paper[5] = 1951;  // bottom: 20 mm
  QZWriteDocument* doc = Make();
  const P& params = doc->Params();
  EXPECT_EQ(params.GetPaperWidth(), 793);    // 210 mm
  EXPECT_EQ(params.GetPaperHeight(), 1122);  // 297 mm
  EXPECT_EQ(doc->GetPrintableArea().x, 0);
  EXPECT_EQ(doc->GetPrintableArea().width, 793);
  EXPECT_EQ(params.leftMargin_, 94);   // 25 mm
  EXPECT_EQ(params.rightMargin_, 75);  // 20 mm
  // The header is shown: it moves down with the top margin so that it
  // starts at the new top (10 mm = 37 pixels), keeping its own height.
  EXPECT_EQ(params.margins_[P::kHeaderTop], 37);
  P reset(96);
  reset.SetPaper(793, 1122);
  reset.Reset();
  EXPECT_EQ(params.margins_[P::kHeaderBottom] - params.margins_[P::kHeaderTop],
            reset.margins_[P::kHeaderBottom] - reset.margins_[P::kHeaderTop]);
  EXPECT_EQ(params.margins_[P::kFooterBottom], 75);

  // A header not shown: the top margin takes the value itself.
  doc->Params().headerShown_ = 0;
  doc->SyncWithPrintRecord(false, true);
  EXPECT_EQ(params.margins_[P::kTop], 37);

  // Page-setup margins wider than the paper give way to the default set-up.
  PrintSettings settings;
  doc->GetPrintRecord()->GetSettings(&settings);
  settings.paperWidth = 10000;
  settings.paperHeight = 10000;
  settings.minLeft = settings.minTop = settings.minRight = settings.minBottom = 500;
  doc->GetPrintRecord()->SetSettings(settings);
  doc->GetPrintRecord()->SetMargins(12000, 1000, 1000, 1000);
  doc->SyncWithPrintRecord(false, false);
  int32_t l = 0, t = 0, r = 0, b = 0;
  doc->GetPrintRecord()->GetMargins(&l, &t, &r, &b);
  VPrintRecord fresh;
  int32_t fl = 0, ft = 0, fr = 0, fb = 0;
  fresh.GetMargins(&fl, &ft, &fr, &fb);
  EXPECT_EQ(l, fl);
  EXPECT_EQ(r, fr);
  // The paper is taken then, whatever the caller asked; printer margins
  // round up.
  EXPECT_EQ(params.GetPaperWidth(), 377);  // 100 mm
  EXPECT_EQ(doc->GetPrintableArea().x, 19);  // 1 + 5 mm
  EXPECT_EQ(doc->GetPrintableArea().width, 377 - 38);
}

// Typing through the editing bracket re-lays out the touched paragraphs
// only; the result is the table a whole re-layout builds.
TEST_F(QZWriteDocumentTest, TheEditingBracketLaysOutWhatTheEditTouched) {
  QZWriteDocument* doc = Make();
  std::u16string long_text;
  for (int i = 0; i < 30; ++i) long_text += u"several words in a paragraph ";
  QZWriteEngine* body = doc->GetBody();
  for (char16_t c : long_text + u"|short|" + long_text) {
    body->SetSelection(body->GetLength(), body->GetLength());
    ASSERT_EQ(c == u'|' ? body->InsertParagraphEnd() : body->InsertChar(c), 0);
  }
  doc->RecomputeLines();
  struct Edit {
    const char* name;
    int32_t at;
    char16_t unit;  // 0 deletes the selection at..at+2
    int32_t end;
  };
  const Edit edits[] = {{"character in the first paragraph", 40, u'x', 40},
                        {"paragraph end in the middle", 400, u'|', 400},
                        {"deletion across a paragraph end", int32_t(long_text.size()) - 2, 0,
                         int32_t(long_text.size()) + 3}};
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    body->SetSelection(e.at, e.end);
    doc->RelayoutBefore();
    EXPECT_TRUE(doc->IsRelayoutBusy());
    const int16_t error = e.unit == 0     ? body->DeleteSelection()
                          : e.unit == u'|' ? body->InsertParagraphEnd()
                                           : body->InsertChar(e.unit);
    ASSERT_EQ(error, 0);
    doc->RelayoutAfter();
    EXPECT_FALSE(doc->IsRelayoutBusy());
    EXPECT_TRUE(doc->GetBodyLines()->Verify());
    const std::vector<QZWriteLineRecord> partial(doc->GetBodyLines()->LockRecords(),
                                                 doc->GetBodyLines()->LockRecords() + doc->GetBodyLines()->GetCount());
    const int32_t pages = doc->GetPages()->GetCount();
    doc->RecomputeLines();
    ASSERT_EQ(partial.size(), size_t(doc->GetBodyLines()->GetCount()));
    for (size_t i = 0; i < partial.size(); ++i) {
      const QZWriteLineRecord& whole = doc->GetBodyLines()->LockRecords()[i];
      EXPECT_EQ(partial[i].Size, whole.Size) << i;
      EXPECT_EQ(partial[i].Height, whole.Height) << i;
      EXPECT_EQ(partial[i].flags, whole.flags) << i;
    }
    EXPECT_EQ(pages, doc->GetPages()->GetCount());
  }
  EXPECT_TRUE(doc->IsModified());
}

// The texts drawn on a page, in the order of the metafile's text records.
std::string TextOrder(const std::vector<uint8_t>& emf) {
  std::string out;
  size_t at = 0;
  while (at + 8 <= emf.size()) {
    uint32_t type = 0, size = 0;
    std::memcpy(&type, &emf[at], 4);
    std::memcpy(&size, &emf[at + 4], 4);
    if (size < 8 || at + size > emf.size()) break;
    // EXTTEXTOUTW: bounds, mode, scales, then the reference point, the
    // count and the string's offset from the record's start.
    if (type == 84 && size >= 76) {
      uint32_t count = 0, offset = 0;
      std::memcpy(&count, &emf[at + 44], 4);
      std::memcpy(&offset, &emf[at + 48], 4);
      for (uint32_t i = 0; i < count && offset + 2 * i + 2 <= size; ++i) {
        const char16_t unit = char16_t(emf[at + offset + 2 * i] | (emf[at + offset + 2 * i + 1] << 8));
        if (unit == u'H' || unit == u'B' || unit == u'C' || unit == u'F') out += char(unit);
      }
    }
    at += size;
  }
  return out;
}

TEST_F(QZWriteDocumentTest, APageDrawsItsHeaderThenItsColumnsThenItsFooter) {
  QZWriteDocument* doc = Make();
  doc->Params().columns_ = 2;
  doc->Params().columnSeparator_ = 1;
  doc->Params().columnSpacing_ = 20;
  doc->RecomputeLines();
  doc->EditFooter(0);
  Type(u"FFF");
  doc->EditHeader(0);
  Type(u"HHH");
  doc->EditBody();
  Type(u"BBB");
  doc->GetBody()->SetSelection(doc->GetBody()->GetLength(), doc->GetBody()->GetLength());
  doc->RelayoutBefore();
  ASSERT_EQ(doc->GetBody()->InsertBreak(qzobj::kColumnBreak), 0);
  doc->RelayoutAfter();
  Type(u"CCC");
  ASSERT_EQ(doc->GetPages()->GetColumnLines(0, 1), 1);

  const int32_t w = doc->Params().GetPaperWidth(), h = doc->Params().GetPaperHeight();
  VMetafilePort recording(nullptr, 0, 0, w, h, true);
  ASSERT_TRUE(recording.IsRecording());
  doc->DrawPrintPage(&recording, 0, 0, 0, true);
  win::HENHMETAFILE metafile = recording.EndRecording();
  ASSERT_NE(metafile, nullptr);
  std::vector<uint8_t> bytes(win::GetEnhMetaFileBits(metafile, 0, nullptr));
  win::GetEnhMetaFileBits(metafile, uint32_t(bytes.size()), bytes.data());
  win::DeleteEnhMetaFile(metafile);
  EXPECT_EQ(TextOrder(bytes), "HHHBBBCCCFFF");

  // Nothing is drawn while a re-layout is under way, nor a page past the
  // last.
  VMetafilePort again(nullptr, 0, 0, w, h, true);
  doc->RelayoutBefore();
  doc->DrawPrintPage(&again, 0, 0, 0, true);
  doc->RelayoutAfter();
  doc->DrawPrintPage(&again, 1, 0, 0, true);
  metafile = again.EndRecording();
  ASSERT_NE(metafile, nullptr);
  std::vector<uint8_t> empty(win::GetEnhMetaFileBits(metafile, 0, nullptr));
  win::GetEnhMetaFileBits(metafile, uint32_t(empty.size()), empty.data());
  win::DeleteEnhMetaFile(metafile);
  EXPECT_EQ(TextOrder(empty), "");
}

// A two-page document in two columns with a header and a footer, drawn
// whole in page view, then in normal view with the invisible characters.
TEST_F(QZWriteDocumentTest, DocumentsDrawInPageAndNormalViewAsReviewed) {
  QZWriteDocument* doc = Make();
  P& params = doc->Params();
  params.SetPaper(300, 240);
  params.leftMargin_ = params.rightMargin_ = 20;
  params.margins_[P::kHeaderTop] = params.margins_[P::kFooterBottom] = 8;
  params.margins_[P::kHeaderBottom] = params.margins_[P::kFooterTop] = 28;
  params.margins_[P::kTop] = params.margins_[P::kBottom] = 36;
  params.columns_ = 2;
  params.columnSpacing_ = 16;
  params.columnSeparator_ = 1;
  doc->RecomputeLines();
  doc->EditHeader(0);
  Type(u"Quarterly report");
  doc->EditFooter(0);
  Type(u"Page footer");
  doc->EditBody();
  std::u16string prose;
  for (int i = 0; i < 6; ++i) prose += u"Records stay safe through every crash. ";
  Type(prose + u"|" + prose);
  ASSERT_EQ(doc->GetPages()->GetCount(), 2);
  // A picture behind the text of every page.
  params.picturesAsFrames_ = 0;
  QZWritePagePicture behind;
  behind.x = 130, behind.y = 60, behind.page = -1, behind.behindText = 1;
  ASSERT_EQ(doc->PagePictures().AddPicture(doc->GetChunks(), SamplePicture(), behind), 0);

  doc->SetViewMode(0);
  int32_t width = 0, height = 0;
  doc->GetContentSize(&width, &height);
  VOffscreenPort pages(340, height, 32);
  ASSERT_NE(pages.GetDC(), nullptr);
  doc->DrawDocument(&pages, 0, 0, 340, height, 20);
  const gfx::Surface* drawn = win::DeviceSurface(pages.GetDC());
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*drawn, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_page_view"));

  doc->SetViewMode(1);
  params.showInvisibles_ = 1;
  doc->GetContentSize(&width, &height);
  VOffscreenPort normal(300, height, 32);
  ASSERT_NE(normal.GetDC(), nullptr);
  normal.SetFillRGB(0xFFFFFFu);
  normal.PaintRect(0, 0, 300, height);
  doc->DrawDocument(&normal, 0, 0, 300, height, 0);
  const gfx::Surface* lines = win::DeviceSurface(normal.GetDC());
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*lines, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_normal_view"));
}

// The highlight: a selection across a paragraph end takes in the mark's
// width; an italic end is slanted.
TEST_F(QZWriteDocumentTest, SelectionsHighlightAsReviewed) {
  QZWriteDocument* doc = Make();
  doc->Params().SetPaper(300, 200);
  doc->SetViewMode(1);
  doc->RecomputeLines();
  Type(u"First paragraph|second one|");
  QZWriteEngine* body = doc->GetBody();
  body->SetSelection(12, 20);  // "graph", its end, "sec"
  doc->RelayoutBefore();
  ASSERT_EQ(body->SetProperty(qzattr::kItalic, 1), 0);
  doc->RelayoutAfter();
  body->SetSelection(6, 19);  // from the first line's middle into the italic "sec"
  VOffscreenPort port(200, 60, 32);
  ASSERT_NE(port.GetDC(), nullptr);
  port.SetFillRGB(0xFFFFFFu);
  port.PaintRect(0, 0, 200, 60);
  doc->DrawDocument(&port, 0, 0, 200, 60, 0);
  ASSERT_FALSE(doc->GetHighlight().IsEmpty());
  const gfx::Surface* drawn = win::DeviceSurface(port.GetDC());
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*drawn, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_selection"));
  // The first line's highlight runs past its text's end by the mark.
  const double textEnd = doc->GetBodyLines()->LockRecords()[0].contentWidth + doc->Params().GetNormalViewLeft();
  const VRegion& shape = doc->GetHighlight();
  EXPECT_TRUE(shape.Contains(VPoint(int32_t(textEnd) + 3, 5)));
  // Nothing is highlighted without a selection.
  body->SetSelection(3, 3);
  doc->DrawDocument(&port, 0, 0, 200, 60, 0);
  EXPECT_TRUE(doc->GetHighlight().IsEmpty());
}

// A header longer than its area is cut there and marked with the plus box;
// the separator stands only between two columns that both hold lines.
TEST_F(QZWriteDocumentTest, OverflowMarksAndSeparatorsFollowTheText) {
  QZWriteDocument* doc = Make();
  P& params = doc->Params();
  params.SetPaper(300, 240);
  params.leftMargin_ = params.rightMargin_ = 20;
  params.margins_[P::kHeaderTop] = params.margins_[P::kFooterBottom] = 8;
  params.margins_[P::kHeaderBottom] = params.margins_[P::kFooterTop] = 28;
  params.margins_[P::kTop] = params.margins_[P::kBottom] = 36;
  params.columns_ = 2;
  params.columnSpacing_ = 16;
  params.columnSeparator_ = 1;
  params.showGuides_ = 0;
  doc->SetViewMode(0);
  doc->RecomputeLines();
  doc->EditHeader(0);
  Type(u"one|two|three");
  doc->EditBody();
  Type(u"short text");
  ASSERT_EQ(doc->GetPages()->GetColumnLines(0, 1), 0);
  auto inkIn = [](const gfx::Surface& s, int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t ink = 0;
    for (int32_t v = y; v < y + h; ++v)
      for (int32_t u = x; u < x + w; ++u) ink += (s.PixelAt(u, v) & gfx::kColorMask) != 0xFFFFFF;
    return ink;
  };
  const int32_t pageLeft = 10, pageTop = 4;
  const int32_t between = pageLeft + params.GetColumnLeft(0, 1) - params.columnSpacing_ / 2 - 1;
  const int32_t markX = pageLeft + params.GetTextLeft(0) + params.GetColumnWidth(true);
  const int32_t markY = pageTop + params.GetHeaderBottom(0);
  {
    VOffscreenPort port(340, 260, 32);
    ASSERT_NE(port.GetDC(), nullptr);
    doc->DrawDocument(&port, 0, 0, 340, 260, pageLeft);
    const gfx::Surface* s = win::DeviceSurface(port.GetDC());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(inkIn(*s, between, pageTop + 40, 1, 100), 0);
    // The plus sign's arms and the box's inside around them.
    EXPECT_EQ(inkIn(*s, markX - 5, markY - 8, 1, 7), 7);
    EXPECT_EQ(inkIn(*s, markX - 8, markY - 5, 7, 1), 7);
    EXPECT_EQ(inkIn(*s, markX - 9, markY - 9, 3, 3), 0);
    // Nothing of the third header line below the area.
    EXPECT_EQ(inkIn(*s, pageLeft + params.GetTextLeft(0), markY + 1, 100, 6), 0);
  }
  // A second column with lines gets its separator; a header that fits
  // has no mark.
  doc->GetBody()->SetSelection(5, 5);
  doc->RelayoutBefore();
  ASSERT_EQ(doc->GetBody()->InsertBreak(qzobj::kColumnBreak), 0);
  doc->RelayoutAfter();
  doc->EditHeader(0);
  doc->GetCurrent()->SelectAll();
  doc->RelayoutBefore();
  ASSERT_EQ(doc->GetCurrent()->DeleteSelection(), 0);
  doc->RelayoutAfter();
  doc->EditBody();
  VOffscreenPort port(340, 260, 32);
  ASSERT_NE(port.GetDC(), nullptr);
  doc->DrawDocument(&port, 0, 0, 340, 260, pageLeft);
  const gfx::Surface* s = win::DeviceSurface(port.GetDC());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(inkIn(*s, between, pageTop + 40, 1, 100), 100);
  EXPECT_EQ(inkIn(*s, markX - 10, markY - 10, 11, 11), 0);
}

// 'wPIX' written by a big-endian machine: the reader follows the reversed
// tag. Per entry six lengths in twips and the page, behind, not on first
// page, drawing mode, data id, then by version is-expression and natural
// size.
std::vector<uint8_t> BigEndianList(const char* version, int32_t count, bool withExpression, bool withNatural) {
  std::vector<uint8_t> out;
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
  };
  out.insert(out.end(), {'w', 'P', 'I', 'X'});
  out.insert(out.end(), version, version + 4);
  put(uint32_t(count), 4);
  for (int32_t i = 0; i < count; ++i) {
    for (uint32_t twips : {1440u, 720u, 2880u, 1440u, 1440u, 720u}) put(twips, 4);
    put(uint32_t(-2), 4);
    put(1, 1);
    put(1, 1);
    put(7, 2);
    put(uint32_t(20 + i), 2);
    if (withExpression) put(1, 1);
    if (withNatural) put(1, 2);
  }
  return out;
}

TEST_F(QZWriteDocumentTest, PagePicturesTheListReadsEveryVersionAndWritesTheLatest) {
  struct Case {
    const char* version;
    bool expression, natural;
    int16_t mode;
    uint8_t isExpression;
    int32_t width;  // the displayed width: the own one with natural size
  };
  const Case cases[] = {{"B100", false, false, 4, 0, 96}, {"B101", true, false, 7, 1, 96}, {"B102", true, true, 7, 1, 192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QZWriteMemoryChunks chunks;
    const std::vector<uint8_t> bytes = BigEndianList(c.version, 2, c.expression, c.natural);
    ASSERT_TRUE(chunks.PutChunk(QZWriteTag("wPIX"), 0, bytes.data(), int32_t(bytes.size())));
    QZWritePicturesInPage list;
    ASSERT_TRUE(list.ReadChunk(&chunks, 96));
    ASSERT_EQ(list.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
      const QZWritePagePicture& e = list.At(i);
      EXPECT_EQ(e.x, 96);
      EXPECT_EQ(e.y, 48);
      EXPECT_EQ(e.ownWidth, 192);
      EXPECT_EQ(e.width, c.width);
      EXPECT_EQ(e.page, -2);
      EXPECT_EQ(e.drawingMode, c.mode);
      EXPECT_EQ(e.dataId, 20 + i);
      EXPECT_EQ(e.isExpression, c.isExpression);
    }
    // A count the chunk cannot hold, or another version, is refused and
    // leaves the list alone.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    ASSERT_TRUE(chunks.PutChunk(QZWriteTag("wPIX"), 0, cut.data(), int32_t(cut.size())));
    EXPECT_FALSE(list.ReadChunk(&chunks, 96));
    EXPECT_EQ(list.GetCount(), 2);
  }
  QZWriteMemoryChunks chunks;
  const std::vector<uint8_t> other = BigEndianList("B103", 0, true, true);
  ASSERT_TRUE(chunks.PutChunk(QZWriteTag("wPIX"), 0, other.data(), int32_t(other.size())));
  QZWritePicturesInPage list;
  EXPECT_FALSE(list.ReadChunk(&chunks, 96));

  // Written as 'B102' in this machine's order, and read back at another
  // resolution through the twips.
  QZWritePagePicture e;
  e.x = 100, e.y = 50, e.ownWidth = e.width = 30, e.ownHeight = e.height = 20, e.page = 3, e.dataId = 9;
  list.Append(e);
  ASSERT_TRUE(list.WriteChunk(&chunks, 96));
  const std::vector<uint8_t>* written = chunks.Find(QZWriteTag("wPIX"), 0);
  ASSERT_NE(written, nullptr);
  ASSERT_EQ(written->size(), 12u + 37u);
  uint32_t version = 0;
  std::memcpy(&version, written->data() + 4, 4);
  EXPECT_EQ(version, QZWriteTag("B102"));
  QZWritePicturesInPage back;
  ASSERT_TRUE(back.ReadChunk(&chunks, 144));
  EXPECT_EQ(back.At(0).x, 150);
  EXPECT_EQ(back.At(0).height, 30);
  EXPECT_EQ(back.At(0).page, 3);
  EXPECT_EQ(back.At(0).dataId, 9);
}

TEST_F(QZWriteDocumentTest, PagePicturesPagesMovingAndResizing) {
  struct Show {
    int32_t page;
    uint8_t notFirst;
    int32_t index;
    bool right, shows;
  };
  const Show shows[] = {{-1, 0, 0, true, true},  {-1, 1, 0, true, false}, {-1, 1, 1, false, true},
                        {-2, 0, 2, true, true},  {-2, 0, 1, false, false}, {-3, 0, 1, false, true},
                        {-3, 0, 2, true, false}, {2, 0, 2, true, true},    {2, 1, 0, true, false}};
  for (const Show& s : shows) {
    QZWritePagePicture e;
    e.page = s.page;
    e.notOnFirstPage = s.notFirst;
    EXPECT_EQ(QZWritePicturesInPage::ShowsOnPage(e, s.index, s.right), s.shows) << s.page << " " << s.index;
  }
  QZWritePicturesInPage list;
  QZWritePagePicture e;
  e.x = 10, e.y = 10, e.width = 40, e.height = 30;
  list.Append(e);
  const VRect page(0, 0, 200, 100);
  list.MoveSelected(page, 500, 500);  // nothing selected
  EXPECT_EQ(list.At(0).x, 10);
  list.Select(0);
  list.ResizeSelected(page, -100, -25);
  EXPECT_EQ(list.At(0).width, 8);
  EXPECT_EQ(list.At(0).height, 8);
  list.ResizeSelected(page, 500, 500);
  EXPECT_EQ(list.At(0).width, 190);
  EXPECT_EQ(list.At(0).height, 90);
  list.ResizeSelected(page, -150, -60);
  list.MoveSelected(page, 500, -500);
  EXPECT_EQ(list.At(0).x, 200 - 40);
  EXPECT_EQ(list.At(0).y, 0);
  list.MoveSelected(page, -500, 500);
  EXPECT_EQ(list.At(0).x, 0);
  EXPECT_EQ(list.At(0).y, 100 - 30);
  list.Select(5);
  EXPECT_FALSE(list.HasSelection());
}


// Pictures added to the page list are stored as chunks of their own and
// read back as pictures; deleting one takes its chunk; a chunk that holds
// no picture gives none; the hit test takes pictures behind the text only
// with Control; a left or top handle dragged past the page's edge stops
// there.
TEST_F(QZWriteDocumentTest, PagePicturesAreStoredFoundAndBoundedByThePage) {
  QZWriteDocument* doc = Make();
  doc->Params().SetPaper(300, 240);
  QZWriteChunkCollection& chunks = *doc->GetChunks();
  QZWritePicturesInPage& list = doc->PagePictures();
  QZWritePagePicture at;
  at.x = 20, at.y = 30, at.page = 0, at.behindText = 1;
  ASSERT_EQ(list.AddPicture(&chunks, SamplePicture(), at), 0);
  at.x = 100, at.behindText = 0, at.page = -1;
  ASSERT_EQ(list.AddPicture(&chunks, SamplePicture(), at), 0);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.At(0).width, 40);
  EXPECT_EQ(list.At(0).ownHeight, 30);
  EXPECT_NE(list.At(0).dataId, list.At(1).dataId);
  std::unique_ptr<VPicture> back(QZWritePicturesInPage::GetPicture(&chunks, list.At(1)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetWidth(), 40);
  EXPECT_EQ(back->GetHeight(), 30);

  // Page view: page 0 begins 4 pixels down, page 1 at 4 + 240 + 4.
  struct Hit {
    int32_t x, y;
    bool control;
    int32_t selected;
  } hits[] = {{30, 40, false, -1}, {30, 40, true, 0},   {20, 34, true, 0},  {60, 64, true, 0},
              {61, 40, true, -1},  {110, 40, false, 1}, {110, 40, true, -1}, {110, 4 + 244 + 35, false, 1},
              {30, 4 + 244 + 35, true, -1}};
  for (const Hit& h : hits) {
    SCOPED_TRACE(testing::Message() << h.x << "," << h.y << (h.control ? " control" : ""));
    EXPECT_EQ(list.HitTest(*doc, h.x, h.y, true, h.control), h.selected >= 0);
    EXPECT_EQ(list.GetSelected(), h.selected);
  }
  int32_t w = 0, hgt = 0;
  list.Select(0);
  list.GetSelectedOwnSize(&w, &hgt);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(hgt, 30);

  const VRect page(0, 0, 300, 240);
  list.SetSelectedBounds(page, -50, -50, 90, 80);  // past the left and top
  EXPECT_EQ(list.At(0).x, 0);
  EXPECT_EQ(list.At(0).width, 90 - 30);
  EXPECT_EQ(list.At(0).y, 0);
  EXPECT_EQ(list.At(0).height, 80 - 20);
  list.SetSelectedBounds(page, 10, 10, 400, 30);  // past the right: x stays
  EXPECT_EQ(list.At(0).x, 0);
  EXPECT_EQ(list.At(0).width, 300);
  EXPECT_EQ(list.At(0).y, 10);
  EXPECT_EQ(list.At(0).height, 30);

  // Deleting the selected entry removes its chunk; a chunk of another kind
  // of value reads as no picture.
  const uint16_t first = list.At(0).dataId;
  list.Delete(&chunks, -1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_FALSE(list.HasSelection());
  EXPECT_FALSE(chunks.HasChunk(QZWriteTag("PICT"), int16_t(first)));
  const uint8_t notAPicture[] = {1, 0, 0, 0, 99, 0, 0, 0, 0};
  QZWritePagePicture odd;
  odd.dataId = uint16_t(chunks.AddChunk(QZWriteTag("PICT"), notAPicture, int32_t(sizeof notAPicture)));
  EXPECT_EQ(QZWritePicturesInPage::GetPicture(&chunks, odd), nullptr);
  QZWritePagePicture none;
  EXPECT_EQ(list.Append(none, nullptr), kQZWritePictureNotAdded);
  EXPECT_EQ(list.GetCount(), 1);
}

// A page with a picture behind its text and one in front, selected with
// its handles; with pictures shown as frames, both are framed crosses.
TEST_F(QZWriteDocumentTest, PagePicturesDrawBehindAndInFrontOfTheTextAsReviewed) {
  QZWriteDocument* doc = Make();
  P& params = doc->Params();
  params.SetPaper(300, 200);
  params.leftMargin_ = params.rightMargin_ = 20;
  params.margins_[P::kTop] = params.margins_[P::kBottom] = 30;
  params.picturesAsFrames_ = 0;
  doc->RecomputeLines();
  std::u16string prose;
  for (int i = 0; i < 5; ++i) prose += u"Records stay safe through every crash. ";
  Type(prose);
  QZWriteChunkCollection& chunks = *doc->GetChunks();
  QZWritePicturesInPage& list = doc->PagePictures();
  QZWritePagePicture at;
  at.x = 40, at.y = 34, at.page = -1, at.behindText = 1;
  ASSERT_EQ(list.AddPicture(&chunks, SamplePicture(), at), 0);
  at.x = 200, at.y = 110, at.behindText = 0;
  ASSERT_EQ(list.AddPicture(&chunks, SamplePicture(), at), 0);
  list.Select(1);
  doc->SetViewMode(0);
  int32_t width = 0, height = 0;
  doc->GetContentSize(&width, &height);
  VOffscreenPort pages(340, height, 32);
  ASSERT_NE(pages.GetDC(), nullptr);
  doc->DrawDocument(&pages, 0, 0, 340, height, 20);
  EXPECT_EQ(doc->GetPictureHandles().size(), 8u);
  const gfx::Surface* drawn = win::DeviceSurface(pages.GetDC());
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*drawn, QZ_QZWRITE_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_page_pictures"));

  params.picturesAsFrames_ = 1;
  VOffscreenPort framed(340, height, 32);
  ASSERT_NE(framed.GetDC(), nullptr);
  doc->DrawDocument(&framed, 0, 0, 340, height, 20);
  const gfx::Surface* frames = win::DeviceSurface(framed.GetDC());
  ASSERT_NE(frames, nullptr);
  // The first picture's yellow is gone: a frame and its diagonals.
  EXPECT_NE(drawn->PixelAt(20 + 40 + 2, 4 + 34 + 2) & gfx::kColorMask,
            frames->PixelAt(20 + 40 + 2, 4 + 34 + 2) & gfx::kColorMask);
}

// A picture object made for the text reads back as its picture, decoded
// once and kept; its descriptor holds the sizes and mode asked for.
TEST_F(QZWriteDocumentTest, AnInlinePictureRecordDecodesOnceAndKeepsItsDescriptor) {
  std::unique_ptr<VPICTPicture> sample(SamplePicture());
  Handle record = nullptr;
  ASSERT_TRUE(MakeInlinePictureRecord(sample.get(), &record, -1, 60, -1, 1));
  ASSERT_NE(record, nullptr);
  const int32_t size = gMemoryMgr->GetHandleSize(record);
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record));
  uint16_t kind = 0;
  int32_t dataSize = 0, shownWidth = 0, shownHeight = 0, ownWidth = 0;
  int16_t mode = 0;
  std::memcpy(&kind, bytes + 2, 2);
  std::memcpy(&dataSize, bytes + 4, 4);
  std::memcpy(&shownWidth, bytes + 12, 4);
  std::memcpy(&shownHeight, bytes + 16, 4);
  std::memcpy(&ownWidth, bytes + 20, 4);
  std::memcpy(&mode, bytes + 12 + 18, 2);
  EXPECT_EQ(kind, qzobj::kPicture);
  EXPECT_EQ(dataSize, size - 12);
  EXPECT_EQ(shownWidth, 40);
  EXPECT_EQ(shownHeight, 60);
  EXPECT_EQ(ownWidth, 40);
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(bytes[12 + 17], 1);  // the option flag
  gMemoryMgr->UnlockHandle(record);
  QZWriteEngine engine;
  ASSERT_EQ(engine.InsertObject(qzobj::kPicture, bytes + 12, size - 12, size - 12, false), 0);
  ASSERT_EQ(engine.GetLength(), 1);
  gMemoryMgr->DisposeHandle(record);
  int32_t w = 0, h = 0;
  int16_t m = 0;
  VPicture* picture = engine.GetInlinePicture(0, &w, &h, &m);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 60);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(picture->GetHeight(), 30);
  EXPECT_EQ(engine.GetInlinePicture(0, &w, &h, &m), picture);  // kept, not decoded again

  // A text that is that one picture: its sizes, resized, and decoded anew.
  EXPECT_EQ(engine.FindSinglePicture(), 0);
  int32_t ownW = 0, ownH = 0;
  ASSERT_EQ(engine.GetSinglePictureSizes(&ownW, &ownH, &w, &h), 0);
  EXPECT_EQ(ownW, 40);
  EXPECT_EQ(ownH, 30);
  EXPECT_EQ(h, 60);
  ASSERT_EQ(engine.SetSinglePictureSize(80, 20), 0);
  ASSERT_EQ(engine.GetSinglePictureSizes(&ownW, &ownH, &w, &h), 0);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(engine.GetInlinePicture(0, &w, &h, &m), picture);  // the cache survives the change
  std::unique_ptr<VPicture> single(engine.GetSinglePicture());
  ASSERT_NE(single, nullptr);
  EXPECT_NE(single.get(), picture);
  EXPECT_EQ(single->GetWidth(), 40);
  // A character before the picture: no single picture.
  QZWriteEngine text;
  ASSERT_EQ(text.InsertChar(u'a'), 0);
  uint8_t d[24];
  EXPECT_EQ(text.FindSinglePicture(), -1);
  EXPECT_EQ(text.GetSinglePictureDescriptor(d), 1034);
  EXPECT_EQ(text.SetSinglePictureSize(1, 1), 1034);
  EXPECT_EQ(text.GetSinglePicture(), nullptr);
}

// Points of the page view fall in a page's header, footer or body column
// and give the text position there; without edit on hit a point in
// another text than the current one gives 0; normal view stacks the pages.
TEST_F(QZWriteDocumentTest, PointsFindThePageTheTextAndThePosition) {
  QZWriteDocument* doc = Make();
  P& params = doc->Params();
  params.SetPaper(300, 240);
  params.leftMargin_ = params.rightMargin_ = 20;
  params.margins_[P::kHeaderTop] = params.margins_[P::kFooterBottom] = 8;
  params.margins_[P::kHeaderBottom] = params.margins_[P::kFooterTop] = 28;
  params.margins_[P::kTop] = params.margins_[P::kBottom] = 36;
  params.columns_ = 2;
  params.columnSpacing_ = 16;
  doc->RecomputeLines();
  doc->EditHeader(0);
  Type(u"Quarterly report");
  doc->EditBody();
  std::u16string prose;
  for (int i = 0; i < 6; ++i) prose += u"Records stay safe through every crash. ";
  Type(prose + u"|" + prose);
  ASSERT_EQ(doc->GetPages()->GetCount(), 2);
  doc->SetViewMode(0);
  const int32_t pageLeft = 20, second = 4 + 240 + 4;

  // The body's first line, its first column's start and the second column.
  QZWriteDocument::PointPlace place;
  ASSERT_TRUE(doc->LocatePoint(pageLeft + 22, 4 + 40, pageLeft, false, &place));
  EXPECT_EQ(place.page, 0);
  EXPECT_EQ(place.engine, doc->GetBody());
  EXPECT_EQ(place.line, 0);
  EXPECT_EQ(doc->HitTest(pageLeft + 21, 4 + 40, pageLeft, false), 0);
  const int32_t inSecondColumn = doc->HitTest(pageLeft + 170, 4 + 40, pageLeft, false);
  int32_t lines = 0, characters = 0, bytes = 0;
  doc->GetPages()->CountsBefore(0, 1, &lines, &characters, &bytes);
  EXPECT_GE(inSecondColumn, bytes);
  EXPECT_GT(doc->HitTest(pageLeft + 22, second + 40, pageLeft, false), inSecondColumn);  // page 2

  // The header: 0 from the body, its own position once edited on hit.
  EXPECT_EQ(doc->HitTest(pageLeft + 120, 4 + 15, pageLeft, false), 0);
  EXPECT_TRUE(doc->IsEditingBody());
  EXPECT_GT(doc->HitTest(pageLeft + 120, 4 + 15, pageLeft, true), 0);
  EXPECT_TRUE(doc->IsEditingHeader());
  EXPECT_TRUE(doc->IsInTextArea(19));
  EXPECT_FALSE(doc->IsInTextArea(20));
  // The body again from a click into it.
  EXPECT_EQ(doc->HitTest(pageLeft + 21, 4 + 40, pageLeft, true), 0);
  EXPECT_TRUE(doc->IsEditingBody());
  EXPECT_TRUE(doc->IsInTextArea(1000));

  // Normal view: the second page's lines come after the first's and 3
  // pixels.
  doc->SetViewMode(1);
  const int32_t firstHeight = doc->GetPages()->LockRecords()[0].height;
  ASSERT_TRUE(doc->LocatePoint(40, firstHeight + 3 + 1, 0, false, &place));
  EXPECT_EQ(place.page, 1);
  EXPECT_EQ(place.line, doc->GetPages()->LockRecords()[0].lines);
}

// The area's side of a document, counting how often the document asked
// for a redraw of its format bar (each Update does).
class UpdateCountingSite : public QZWriteCommandSite {
 public:
  bool GetCommandCheck(int32_t) const override { return false; }
  void SetCommandCheck(int32_t, bool) override {}
  int32_t GetControlValue(int32_t) const override { return 0; }
  void SetControlValue(int32_t, int32_t) override {}
  std::u16string GetControlText(int32_t) const override { return {}; }
  bool IsBusy() const override { return false; }
  void RedrawArea() override {}
  void ReportCommandError(int16_t) override {}
  void RunAreaCommand(int32_t) override {}
  bool UpdateFormatBar(bool) override {
    ++updates;
    return true;
  }
  int updates = 0;
};

TEST_F(QZWriteDocumentTest, AFrozenDocumentIsNotUpdatedDuringCommandsAndOnceWhenThawed) {
  setup_.hasArea = true;
  QZWriteDocument* doc = Make();
  UpdateCountingSite site;
  doc->SetCommandSite(&site);
  Type(u"Some words");
  doc->GetCurrent()->SetSelection(0, 4);
  doc->SetInLanguageCommand(true);
  doc->SetFrozen(true);
  for (int i = 0; i < 3; ++i) doc->SetCharAttribute(qzattr::kBold, i % 2);
  Type(u" more");
  doc->GetCurrent()->SetSelection(0, 4);
  EXPECT_EQ(site.updates, 0);
  doc->SetFrozen(false);
  EXPECT_EQ(site.updates, 1);
  doc->SetFrozen(false);  // not frozen: nothing to catch up
  EXPECT_EQ(site.updates, 1);
  doc->SetCharAttribute(qzattr::kBold, 1);
  EXPECT_EQ(site.updates, 2);
  // Outside the language's commands (the user typing) a frozen document
  // is updated.
  doc->SetFrozen(true);
  doc->SetInLanguageCommand(false);
  doc->SetCharAttribute(qzattr::kBold, 0);
  EXPECT_EQ(site.updates, 3);
  doc->SetCommandSite(nullptr);
}

}  // namespace qzwrite_document_test
