/*
 * Holds a word-processing document in memory: one body text, header and footer texts, their line
 * tables, the body's division into pages, and the drawing and hit testing of it all. Text flows
 * from an engine, which stores it, to a line table, which breaks it into lines, and for the body
 * on to the pages, so a change must be carried down in that order. One text at a time is current,
 * held as the pair current_ and currentLines_. An edit of it belongs between RelayoutBefore and
 * RelayoutAfter, which share the before... fields and keep busy_ set. Drawing borrows the shared
 * font_ for the target port and then returns it to the measuring port.
 */
#include "plugins/qzwrite/model/qzwrite_document.h"

#include <algorithm>
#include <cstring>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/files/vfile.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/framework.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace {

constexpr int32_t kBodyBytes = 16000, kBodyLines = 20;
constexpr int32_t kHeaderFooterBytes = 128, kHeaderFooterLines = 4;

// Hundredths of a millimetre to pixels: whole millimetres (rounded), then
// truncated pixels.
int32_t HundredthsToPixels(int32_t value, int32_t res) {
  // Adding 50 before the cut rounds to the nearest millimetre, so 49 gives 0 and 50 gives 1. At 72
  // pixels per inch, 21000 becomes 210 mm, then 595.27, and the result is 595.
  const int32_t mm = int32_t((value + 50) * 0.01);
  return int32_t(res * mm * 0.1 * 0.39370078740157477);
}

}  // namespace

// Overwrites just the values that the resources really supply. A missing list item or a paper
// resource that is absent or too short leaves what the caller put into setup, so defaults must be
// filled in beforehand.
void QZWriteDocument::ReadSetup(VResFileBase* resources, int16_t stringListBase, Setup* setup) {
  if (resources == nullptr || setup == nullptr) return;
  // Items 1 and 2 of the style names' list: the standard style sheet's
  // name and the start of a new one's.
  auto readName = [&](int16_t item, std::u16string* target) {
    VUniString name;
    resources->GetIndString(&name, int16_t(stringListBase + 12), item);
    if (name.GetLength() <= 0) return;
    // The buffer has one unit more than the name's length. The resize below then cuts it to the
    // count really delivered, with a negative count taken as zero.
    std::u16string text(size_t(name.GetLength()) + 1, u'\0');
    const int32_t count = name.GetUniChars(text.data(), 0, int32_t(text.size()));
    text.resize(size_t(std::max(count, 0)));
    if (!text.empty()) *target = text;
  };
  readName(1, &setup->standardStyleName);
  readName(2, &setup->newStyleName);
  // Six 32-bit values, as the resource file hands them to this machine.
  if (Handle paper = resources->GetResource(QZWriteTag("XPPR"), stringListBase, nullptr)) {
    // 24 bytes are the six 4-byte values; the test keeps the copy from reading past a shorter
    // resource. Their order is width, height, left, top, right, bottom, as SyncWithPrintRecord
    // picks them out.
    if (resources->GetResourceSize(paper) >= 24) {
      const auto* bytes = static_cast<const uint8_t*>(resources->LockResourceData(paper));
      if (bytes != nullptr) std::memcpy(setup->paper, bytes, sizeof setup->paper);
      resources->UnlockResourceData(paper);
    }
    resources->ReleaseResourceHandle(paper);
  }
}

// The order of construction matters, because later objects are handed pointers to earlier ones:
// font_ needs the measuring port and the font table, a line table needs its engine, and the pages
// need the body's lines. The engines get the undo log, so it is made before them.
QZWriteDocument::QZWriteDocument(const Setup& setup)
    : setup_(setup), params_(setup.resolution), layout_(&params_) {
  printRecord_ = std::make_unique<VPrintRecord>();
  fonts_ = std::make_unique<QZWriteFontTable>(setup_.defaultFont);
  measuring_ = std::make_unique<VMeasuringPort>();
  font_ = std::make_unique<QZWriteFont>(measuring_.get(), fonts_.get());
  metricsCache_ = params_.printerMetrics_;
  // This can run before the texts and pages exist, since it changes page settings alone and does
  // no layout.
  SyncWithPrintRecord(true, true);
  undo_ = std::make_unique<QZWriteUndo>(this);
  body_ = std::make_unique<QZWriteEngine>(kBodyBytes);
  bodyLines_ = std::make_unique<QZWriteLines>(&layout_, body_.get(), 0, kBodyLines);
  pages_ = std::make_unique<QZWritePages>(&layout_, bodyLines_.get());
  body_->SetUndoLog(undo_.get());
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    texts_[i] = std::make_unique<QZWriteEngine>(kHeaderFooterBytes);
    // The tables are numbered from 1 here because the body's table has number 0. EngineAt and
    // IndexOf use the same numbering.
    textLines_[i] = std::make_unique<QZWriteLines>(&layout_, texts_[i].get(), i + 1, kHeaderFooterLines);
    texts_[i]->SetUndoLog(undo_.get());
  }
  EditBody();
  // The log object exists even where undo is not wanted, so the engines have one to point to; it
  // is merely switched off.
  if (!setup_.hasArea || !setup_.undoEnabled || setup_.printingArea) undo_->ResetAndDisable();
}

QZWriteDocument::~QZWriteDocument() {
  // The texts go before the log they write to.
  pages_.reset();
  // What was built on top goes first: the pages before the lines they were given, and the lines
  // before their engine.
  bodyLines_.reset();
  body_.reset();
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    textLines_[i].reset();
    texts_[i].reset();
  }
}

// Returns the document to an empty state with default settings and one style sheet. The steps end
// with a full layout of the emptied texts, so the line tables and the pages match them again.
void QZWriteDocument::LoadParts() {
  fastTypingBlocked_ = 1;
  params_.Reset();
  infos_.Reset();
  pagePictures_.RemoveAll();
  // The reset above discarded the paper and margins, so both are taken from the print record
  // again.
  SyncWithPrintRecord(true, true);
  modified_ = 0;
  fonts_->ResetFontTable();
  chunks_ = std::make_unique<QZWriteChunkCollection>();
  // The standard style sheet: the attributes' reset values, all set, under
  // the standard name.
  QZWriteStyleSheet standard;
  standard.States().SetAll();
  standard.SetStandard(true);
  int16_t stored = 0;
  // If the sheet cannot be stored, an empty chunk with number 1 and the standard name takes its
  // place, so that number is still filled.
  if (!standard.Store(this, chunks_.get(), setup_.standardStyleName, &stored, 1))
    chunks_->AddNamedChunk(kQZWriteStyleSheetChunk, 1, setup_.standardStyleName, nullptr, 0);
  // Whether the log was on is noted before the reset, so that a log that was off ends up off
  // again.
  const bool undoOn = undo_->IsEnabled();
  undo_->Reset(false);
  if (!undoOn) undo_->ResetAndDisable();
  body_->Clear();
  for (auto& text : texts_) text->Clear();
  EditBody();
  RecomputeLines();
}

// An index out of range gives null. EngineAt relies on this, as it passes its own index less one
// without checking it.
QZWriteEngine* QZWriteDocument::GetHeaderFooter(int32_t text) const {
  return text >= 0 && text < kHeaderFooterCount ? texts_[text].get() : nullptr;
}

// The sum is kept in 64 bits and capped at INT32_MAX, so several large caches cannot wrap to a
// negative size. A text that does not exist counts as zero.
int32_t QZWriteDocument::PictureCacheSize() const {
  int64_t bytes = body_ ? body_->PictureCacheSize() : 0;
  for (int32_t text = 0; text < kHeaderFooterCount; ++text)
    if (texts_[text]) bytes += texts_[text]->PictureCacheSize();
  return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
}

void QZWriteDocument::ClearPictureCaches() {
  if (body_) body_->ClearPictureCache();
  for (int32_t text = 0; text < kHeaderFooterCount; ++text)
    if (texts_[text]) texts_[text]->ClearPictureCache();
}

QZWriteLines* QZWriteDocument::GetHeaderFooterLines(int32_t text) const {
  return text >= 0 && text < kHeaderFooterCount ? textLines_[text].get() : nullptr;
}

// The answer -1 stands for the body as well as for an engine that is not part of this document, so
// callers that must tell them apart compare with body_ first.
int32_t QZWriteDocument::HeaderFooterIndex(const QZWriteEngine* engine) const {
  for (int32_t i = 0; i < kHeaderFooterCount; ++i)
    if (texts_[i].get() == engine) return i;
  return -1;
}

// The engine and its line table must change together; a mixed pair would apply offsets of one text
// to the lines of another. headerFooterPage_ keeps its old value.
void QZWriteDocument::EditBody() {
  current_ = body_.get();
  currentLines_ = bodyLines_.get();
}

// An engine that does not belong to the document is ignored and the current text stays.
void QZWriteDocument::SetActiveText(QZWriteEngine* engine) {
  if (engine == body_.get()) {
    EditBody();
    return;
  }
  const int32_t i = HeaderFooterIndex(engine);
  if (i < 0) return;
  current_ = texts_[i].get();
  currentLines_ = textLines_[i].get();
  // No page is given, so the first page on which the text would appear is chosen: page 0 for the
  // first-page texts and page 1 for the left-page ones. The ordinary texts get page 2 when page 0
  // has its own set, otherwise page 0.
  if (i <= kFirstFooter)
    headerFooterPage_ = 0;
  else if (i <= kLeftFooter)
    headerFooterPage_ = 1;
  else
    headerFooterPage_ = params_.differentFirst_ != 0 ? 2 : 0;
}

// Headers have even indices and footers odd ones, each footer directly after its header.
bool QZWriteDocument::IsEditingHeader() const {
  const int32_t i = HeaderFooterIndex(current_);
  return i >= 0 && (i & 1) == 0;
}

// The test for i >= 0 is essential here: the body gives -1, whose lowest bit is set, and would
// otherwise pass for a footer.
bool QZWriteDocument::IsEditingFooter() const {
  const int32_t i = HeaderFooterIndex(current_);
  return i >= 0 && (i & 1) == 1;
}

// Pages count from 0, so odd numbers are the left pages. The first-page text wins on page 0.
// Whether the header is shown is not considered, and either output may be null.
void QZWriteDocument::GetHeaderText(int32_t page, QZWriteEngine** engine, QZWriteLines** lines) const {
  int32_t i = kHeader;
  if (page == 0 && params_.differentFirst_ != 0)
    i = kFirstHeader;
  else if ((page & 1) == 1 && params_.differentLeftRight_ != 0)
    i = kLeftHeader;
  if (engine != nullptr) *engine = texts_[i].get();
  if (lines != nullptr) *lines = textLines_[i].get();
}

// The footer is found through the header's index plus one, so the choice by page is made in one
// place. On page 1 with separate left and right texts the header is kLeftHeader and the footer is
// the text after it.
void QZWriteDocument::GetFooterText(int32_t page, QZWriteEngine** engine, QZWriteLines** lines) const {
  QZWriteEngine* header = nullptr;
  GetHeaderText(page, &header, nullptr);
  const int32_t i = HeaderFooterIndex(header) + 1;
  if (engine != nullptr) *engine = texts_[i].get();
  if (lines != nullptr) *lines = textLines_[i].get();
}

// Unlike SetActiveText, this keeps the very page asked for, which IsInTextArea later uses to pick
// the header's height.
void QZWriteDocument::EditHeader(int32_t page) {
  GetHeaderText(page, &current_, &currentLines_);
  headerFooterPage_ = page;
}

void QZWriteDocument::EditFooter(int32_t page) {
  GetFooterText(page, &current_, &currentLines_);
  headerFooterPage_ = page;
}

int32_t QZWriteDocument::GetCurrentTextKind() const {
  // Language kinds by stored order: first-page texts 5 and 6, left-page 3
  // and 4, the others 1 and 2.
  static constexpr int32_t kKinds[kHeaderFooterCount] = {5, 6, 3, 4, 1, 2};
  // The body has index -1 and is answered with kind 0.
  const int32_t i = HeaderFooterIndex(current_);
  return i < 0 ? 0 : kKinds[i];
}

// A null engine means the current text. Headers and footers run across the whole text width
// whatever the number of columns; the body gets the width of one column.
int32_t QZWriteDocument::TextColumnWidth(const QZWriteEngine* engine) const {
  if (engine == nullptr) engine = current_;
  return params_.GetColumnWidth(engine != body_.get());
}

// Mode 1 is the normal view, which draws the body's lines without headers, footers or page
// pictures. A selected picture and an active header or footer are therefore given up on entering
// it.
void QZWriteDocument::SetViewMode(int16_t mode) {
  if (mode == 1) pagePictures_.ClearSelection();
  params_.viewMode_ = mode;
  if (mode == 1 && !IsEditingBody()) EditBody();
}

// Works on the first-page set or the ordinary set, whichever the selection's page uses; the other
// set is left as it is.
void QZWriteDocument::ShowHeader(bool show) {
  const bool first = params_.UsesFirstPageSet(selectionPage_);
  (first ? params_.firstHeaderShown_ : params_.headerShown_) = show ? 1 : 0;
  if (show) {
    int32_t& top = params_.margins_[first ? QZWriteDocParams::kFirstTop : QZWriteDocParams::kTop];
    const int32_t bottom = params_.margins_[first ? QZWriteDocParams::kFirstHeaderBottom : QZWriteDocParams::kHeaderBottom];
    // The body must not start above the header's end. With a top margin of 50 and a header bottom
    // of 70 the margin becomes 70, and as the text height has changed, the pages are divided again
    // from the start. Hiding the header later does not give the 20 pixels back.
    if (top < bottom) {
      top = bottom;
      pages_->Paginate(0);
    }
  } else if (IsEditingHeader()) {
    // A header that is no longer drawn cannot remain the text being edited.
    EditBody();
  }
}

// Mirrors ShowHeader, but footer lengths count upwards from the paper's lower edge. The footer's
// top is thus the larger number, and the bottom margin must be at least as large.
void QZWriteDocument::ShowFooter(bool show) {
  const bool first = params_.UsesFirstPageSet(selectionPage_);
  (first ? params_.firstFooterShown_ : params_.footerShown_) = show ? 1 : 0;
  if (show) {
    int32_t& bottom = params_.margins_[first ? QZWriteDocParams::kFirstBottom : QZWriteDocParams::kBottom];
    const int32_t top = params_.margins_[first ? QZWriteDocParams::kFirstFooterTop : QZWriteDocParams::kFooterTop];
    if (bottom < top) {
      bottom = top;
      pages_->Paginate(0);
    }
  } else if (IsEditingFooter()) {
    // As with a hidden header, editing goes back to the body.
    EditBody();
  }
}

// The sums must agree with the positions that DrawDocument and LocatePoint use. In page view 4
// pixels lie above the first page and 4 below each one: three pages of 842 give 3 * 846 + 4 =
// 2542. In normal view 3 pixels follow each page, with 8 more at the end.
void QZWriteDocument::GetContentSize(int32_t* width, int32_t* height) const {
  const int32_t pages = pages_->GetCount();
  if (width != nullptr) *width = params_.GetViewWidth();
  if (height == nullptr) return;
  if (params_.viewMode_ == 1)
    *height = pages * 3 + bodyLines_->GetTotalHeight() + 8;
  else
    *height = pages * (params_.GetPaperHeight() + 4) + 4;
}

void QZWriteDocument::InvalidateViews() {
  // The views belong to the area; without one there is nothing to draw.
  if (!setup_.hasArea) return;
}

void QZWriteDocument::Update(bool, bool, bool) {
  // Being frozen holds updates back only during a language command; SetFrozen makes up for them
  // when the freeze ends.
  if (!setup_.hasArea || (frozen_ != 0 && inLanguageCommand_ != 0)) return;
  InvalidateViews();
  if (commandSite_) (void)commandSite_->UpdateFormatBar(false);
}

void QZWriteDocument::SetFrozen(bool on) {
  const bool thawed = frozen_ != 0 && !on;
  // The flag must be cleared before Update is called, because Update itself looks at it and could
  // return without doing anything.
  frozen_ = on ? 1 : 0;
  if (thawed) Update(true, false, false);
}

void QZWriteDocument::Refresh(bool showFormat) {
  if (!setup_.hasArea) return;
  // selectionDrawn_ tells whether there was a selection at the last drawing, so one that has just
  // been removed still counts here.
  drawMode_ = current_->HasSelection() || selectionDrawn_ != 0 ? 1 : 4;
  InvalidateViews();
  drawMode_ = 1;
  if (showFormat && commandSite_) (void)commandSite_->UpdateFormatBar(false);
}

// Takes paper and margins from the print record, in hundredths of a millimetre, and turns them
// into pixels at the document's resolution. Nothing is laid out again here; a caller with existing
// text must follow with RecomputeLines or Paginate.
void QZWriteDocument::SyncWithPrintRecord(bool setPaper, bool adjustMargins) {
  VPrintRecord* record = printRecord_.get();
  int32_t paperW = 0, paperH = 0;
  int32_t setupL = 0, setupT = 0, setupR = 0, setupB = 0;
  int32_t minL = 0, minT = 0, minR = 0, minB = 0;
  record->GetPaperSize(&paperW, &paperH);
  record->GetMargins(&setupL, &setupT, &setupR, &setupB);
  if (paperW < setupL || paperH < setupT || paperW - setupL < setupR) {
    // Margins that do not fit the paper: the default page set-up.
    VPrintRecord fresh;
    record->SetScale(fresh.GetScale());
    fresh.GetMargins(&setupL, &setupT, &setupR, &setupB);
    record->SetMargins(setupL, setupT, setupR, setupB);
    // The margins are read back so that the code below works with what the record now holds. Both
    // flags are forced on, since the old settings came from margins that did not fit.
    record->GetMargins(&setupL, &setupT, &setupR, &setupB);
    setPaper = adjustMargins = true;
  }
  record->GetMinMargins(&minL, &minT, &minR, &minB);
  // A record without a paper size falls back on the six values of the set-up, and no printer
  // minimum applies to them.
  if (paperW == 0 || paperH == 0) {
    paperW = setup_.paper[0];
    paperH = setup_.paper[1];
    setupL = setup_.paper[2];
    setupT = setup_.paper[3];
    setupR = setup_.paper[4];
    setupB = setup_.paper[5];
    minL = minT = minR = minB = 0;
  }
  const int32_t res = params_.GetResolution();
  const auto px = [res](int32_t v) { return HundredthsToPixels(v, res); };
  // The printer's own margins round up; a printer that has none keeps none.
  const auto printerPx = [res](int32_t v) { return v > 0 ? 1 + HundredthsToPixels(v, res) : 0; };
  const int32_t w = px(paperW), h = px(paperH);
  const int32_t pl = printerPx(minL), pt = printerPx(minT), pr = printerPx(minR), pb = printerPx(minB);
  if (setPaper) params_.SetPaper(w, h);
  // The rectangle is given as left, top, width and height. It follows the record even when the
  // document's own paper and margins are left alone.
  printable_ = VRect(pl, pt, w - pl - pr, h - pt - pb);
  if (!adjustMargins) return;
  // A margin is at least the printer's minimum, however small the page set-up makes it.
  params_.leftMargin_ = std::max(pl, px(setupL));
  params_.rightMargin_ = std::max(pr, px(setupR));
  using P = QZWriteDocParams;
  const bool first = params_.UsesFirstPageSet(selectionPage_);
  const int32_t top = std::max(pt, px(setupT)), bottom = std::max(pb, px(setupB));
  int32_t* m = params_.margins_;
  if (first ? params_.firstHeaderShown_ : params_.headerShown_) {
    // The header moves as a block together with the body's top, so its height and the gap below it
    // survive. With the header from 36 to 60, the body at 72 and a new top of 50, the move is 14
    // and they become 50, 74 and 86.
    const int32_t move = top - m[first ? P::kFirstHeaderTop : P::kHeaderTop];
    m[first ? P::kFirstHeaderTop : P::kHeaderTop] += move;
    m[first ? P::kFirstHeaderBottom : P::kHeaderBottom] += move;
    m[first ? P::kFirstTop : P::kTop] += move;
  } else {
    m[first ? P::kFirstTop : P::kTop] = top;
  }
  if (first ? params_.firstFooterShown_ : params_.footerShown_) {
    // The same block move from the lower edge: the footer's bottom lands on the page set-up's
    // margin, and its top and the body's bottom margin follow by the same amount.
    const int32_t move = bottom - m[first ? P::kFirstFooterBottom : P::kFooterBottom];
    m[first ? P::kFirstFooterBottom : P::kFooterBottom] += move;
    m[first ? P::kFirstFooterTop : P::kFooterTop] += move;
    m[first ? P::kFirstBottom : P::kBottom] += move;
  } else {
    m[first ? P::kFirstBottom : P::kBottom] = bottom;
  }
  // The short-page rule over the new margins.
  params_.SetPaper(params_.GetPaperWidth(), params_.GetPaperHeight());
}

// Returns false when the setting already had this value, in which case the costly new layout is
// skipped.
bool QZWriteDocument::SetPrinterMetrics(bool on) {
  const uint8_t value = on ? 1 : 0;
  if (params_.printerMetrics_ == value) return false;
  params_.printerMetrics_ = value;
  RecomputeLines();
  return true;
}

// Builds the whole layout anew. The order is fixed: page number widths go into the texts before
// lines are measured, and the body's lines must be complete before they are dealt out to pages.
void QZWriteDocument::RecomputeLines() {
  metricsCache_ = params_.printerMetrics_;
  // The limit is included because index 0 is the body and the headers and footers follow from 1.
  for (int32_t index = 0; index <= kHeaderFooterCount; ++index) {
    QZWriteEngine* engine = EngineAt(index);
    SetPageNumberWidths(engine, 0, engine->GetBytesUsed());
  }
  for (auto& lines : textLines_) lines->Rebuild(font_.get());
  bodyLines_->Rebuild(font_.get());
  pages_->Paginate(0);
}

// Call this before changing the current text, and RelayoutAfter afterwards with the same text
// still current. It notes in bytes the range the edit may touch, while the line table and the text
// still agree. Until the second call busy_ makes the drawing methods return at once.
void QZWriteDocument::RelayoutBefore() {
  busy_ = 1;
  beforeLength_ = current_->GetBytesUsed();
  beforePage_ = 0;
  if (current_ == body_.get()) {
    // One page of slack is taken here and another in RelayoutAfter: a paragraph on page 5 gives 4
    // here, and pages are divided again from page 3.
    beforePage_ = std::max(0, pages_->PageOfPosition(current_->GetParagraphStartOffset()) - 1);
  }
  // The paragraphs the edit may touch, in bytes of the text before it.
  beforeStart_ = current_->GetParagraphStartOffset();
  // Through the paragraph end that follows the selection (a caret before
  // one included): an edit that removes it joins that paragraph to this one.
  int32_t end = current_->GetEndOffset();
  for (;;) {
    const QZWriteEngine::Item item = current_->ItemAt(end);
    // The end of the text and an unreadable item stop the walk before anything is added, so the
    // loop cannot run on without advancing.
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    // The size is added before the test for a paragraph's end, so the mark or break itself lies
    // inside the range.
    end += item.size;
    if ((item.kind == QZWriteEngine::Item::kCharacter && item.unit == 13) ||
        (item.kind == QZWriteEngine::Item::kObject &&
         (item.unit == qzobj::kColumnBreak || item.unit == qzobj::kPageBreak)))
      break;
  }
  beforeEnd_ = std::max(end, current_->GetParagraphRangeEndOffset());
}

// Replaces the lines of the noted range. If it ran from 100 to 160 and 5 bytes were typed, the old
// lines up to 160 are removed and new ones are built up to 165.
void QZWriteDocument::RelayoutAfter() {
  const int32_t change = current_->GetBytesUsed() - beforeLength_;
  // The range's end shifts by the change in length but is not allowed to fall before its start, as
  // it otherwise could after a large deletion.
  SetPageNumberWidths(current_, beforeStart_, std::max(beforeStart_, beforeEnd_ + change));
  int32_t lineStart = 0, y = 0, characters = 0, height = 0;
  const int32_t first = currentLines_->FindLine(beforeStart_, 0, &lineStart, &y, &characters, &height);
  const int32_t start = std::min(lineStart, beforeStart_);
  // The table still describes the text before the edit, so the old end is right here; BuildLines
  // below reads the changed text and needs the shifted one.
  currentLines_->RemoveLines(first, start, beforeEnd_, false);
  QZWriteProperties properties;
  QZWriteTabs tabs;
  // Building starts in the middle of the text, so the attributes and tabs in force at that point
  // have to be fetched first.
  currentLines_->PropertiesAtLine(start, first, &properties, &tabs);
  currentLines_->BuildLines(font_.get(), first, properties, tabs, start, std::max(start, beforeEnd_ + change));
  // Whatever the paragraphs' bounds did, the table stays whole.
  if (!currentLines_->Verify()) currentLines_->Rebuild(font_.get());
  // Headers and footers do not affect how the body divides into pages, so an edit there needs no
  // pagination.
  if (current_ == body_.get()) pages_->Paginate(std::max(0, beforePage_ - 1));
  busy_ = 0;
  modified_ = 1;
}

void QZWriteDocument::DrawAreaText(VPort* port, QZWriteEngine* engine, QZWriteLines* lines, int32_t left,
                                   int32_t top, int32_t bottom, int32_t pageLeft, int32_t pageWidth, bool printing) {
  // An area without height is left before the clip is saved, so saving and restoring stay paired.
  if (bottom <= top) return;
  port->SaveClip(false);
  port->ClipToRect(VRect(pageLeft, top, pageWidth, bottom - top), true);
  int32_t start = 0, lineTop = top;
  bool overflow = false;
  for (int32_t i = 0; i < lines->GetCount(); ++i) {
    const QZWriteLineRecord& record = lines->LockRecords()[i];
    // A line counts as overflowing when it starts at or below the area's end. In an area 40 high
    // with lines of 15, the lines at 0, 15 and 30 are drawn, the third cut by the clip, and a
    // fourth at 45 brings up the mark.
    if (lineTop >= bottom && engine->GetLength() > 0) {
      overflow = true;
      break;
    }
    DrawTextLine(engine, lines, start, i, left, lineTop, params_.GetColumnWidth(true), printing);
    if (!printing && highlighting_ && engine == current_) AddHighlight(lines, start, i, left, lineTop);
    start += record.Size;
    lineTop += record.Height;
  }
  // The clip is lifted before the mark is drawn, because the mark's last row lies on bottom
  // itself, just outside the clipped area.
  port->RestoreClip();
  if (overflow && !printing) DrawOverflowMark(port, left + params_.GetColumnWidth(true), bottom);
}

// Draws a small box with a plus sign, its lower right pixel at (x, y) and the arms crossing at (x
// - 5, y - 5).
void QZWriteDocument::DrawOverflowMark(VPort* port, int32_t x, int32_t y) {
  port->SetPenColor(10);
  port->SetPenWidth(1);
  port->SetFillRGB(0xFFFFFFu);
  port->PaintRect(x - 10, y - 10, 11, 11);
  port->FrameRectValues(x - 10, y - 10, 11, 11);
  // Lines leave out their last point: the arms run to x - 2 and y - 2.
  port->DrawLine(x - 8, y - 5, x - 1, y - 5);
  port->DrawLine(x - 5, y - 8, x - 5, y - 1);
}

// Draws one page with its upper left corner at (x, y). The caller must already have set font_ to
// this port, as DrawPrintPage and DrawDocument do.
void QZWriteDocument::DrawPage(VPort* port, int32_t page, int32_t x, int32_t y, bool printing, bool guides) {
  drawingPage_ = page;
  const int32_t paperW = params_.GetPaperWidth(), paperH = params_.GetPaperHeight();
  const int32_t textLeft = x + params_.GetTextLeft(page);
  // Pictures behind the text first, those in front last; no handles on
  // paper.
  pagePictures_.Draw(*this, port, x, y, page, true, printing);
  QZWriteEngine* engine = nullptr;
  QZWriteLines* lines = nullptr;
  const int32_t headerTop = y + params_.GetHeaderTop(page), headerBottom = y + params_.GetHeaderBottom(page);
  if (params_.IsHeaderShown(page)) {
    GetHeaderText(page, &engine, &lines);
    DrawAreaText(port, engine, lines, textLeft, headerTop, headerBottom, x, paperW, printing);
  }
  int32_t lineIndex = 0, characters = 0, bytes = 0;
  // Gives the body line and byte offset at which the page begins. Both then run on through the
  // columns, which therefore have to be drawn from left to right.
  pages_->CountsBefore(page, 0, &lineIndex, &characters, &bytes);
  const int32_t top = y + params_.GetTopMargin(page);
  const int32_t bodyHeight = params_.GetPageTextHeight(page);
  const int32_t columnWidth = params_.GetColumnWidth(false);
  const int32_t columns = layout_.ColumnCount();
  const QZWriteLineRecord* records = bodyLines_->LockRecords();
  for (int32_t c = 0; c < columns; ++c) {
    const int32_t left = x + params_.GetColumnLeft(page, c);
    int32_t lineTop = top;
    const int32_t count = pages_->GetColumnLines(page, c);
    for (int32_t i = 0; i < count && lineIndex < bodyLines_->GetCount(); ++i, ++lineIndex) {
      DrawTextLine(body_.get(), bodyLines_.get(), bytes, lineIndex, left, lineTop, columnWidth, printing);
      if (!printing && highlighting_ && IsEditingBody()) AddHighlight(bodyLines_.get(), bytes, lineIndex, left, lineTop);
      bytes += records[lineIndex].Size;
      lineTop += records[lineIndex].Height;
    }
  }
  // Footer lengths count from the paper's lower edge: on paper 842 high, a footer top of 60 and
  // bottom of 36 cover 782 to 806.
  const int32_t footerTop = y + paperH - params_.GetFooterTop(page);
  const int32_t footerBottom = y + paperH - params_.GetFooterBottom(page);
  if (params_.IsFooterShown(page)) {
    GetFooterText(page, &engine, &lines);
    DrawAreaText(port, engine, lines, textLeft, footerTop, footerBottom, x, paperW, printing);
  }
  pagePictures_.Draw(*this, port, x, y, page, false, printing);
  if (params_.columnSeparator_ != 0) {
    // In the middle of each gap between two columns that both hold lines.
    port->SetPenColor(10);
    port->SetPenWidth(1);
    for (int32_t c = 1; c < columns; ++c) {
      if (pages_->GetColumnLines(page, c - 1) == 0 || pages_->GetColumnLines(page, c) == 0) continue;
      // Half the spacing is taken back from the right-hand column's start: with that column at 320
      // and a spacing of 20, the line stands at 309.
      const int32_t between = x + params_.GetColumnLeft(page, c) - params_.columnSpacing_ / 2 - 1;
      port->DrawLine(between, top, between, top + bodyHeight);
    }
  }
  if (guides && params_.showGuides_ != 0) {
    port->SetPenColor(2);
    port->SetPenWidth(1);
    if (params_.binding_ > 0) {
      // The line stands at the left margin on a right page and at the right margin on a left page.
      const int32_t binding = params_.IsRightPage(page) ? x + params_.leftMargin_ : x + paperW - params_.rightMargin_;
      port->DrawLine(binding, y, binding, y + paperH - 1);
    }
    // The frames lie one pixel outside the text areas, so they do not run through the characters.
    for (int32_t c = 0; c < columns; ++c)
      port->FrameRectValues(x + params_.GetColumnLeft(page, c) - 1, top - 1, columnWidth + 2, bodyHeight + 2);
    const int32_t wholeWidth = params_.GetColumnWidth(true);
    if (params_.IsHeaderShown(page) && headerBottom > headerTop)
      port->FrameRectValues(textLeft - 1, headerTop - 1, wholeWidth + 2, headerBottom - headerTop + 2);
    if (params_.IsFooterShown(page) && footerBottom > footerTop)
      port->FrameRectValues(textLeft - 1, footerTop - 1, wholeWidth + 2, footerBottom - footerTop + 2);
  }
  // Pictures in front of the text last.
}

// Ignores a page that does not exist and a call made in the middle of an edit. Guides are left out
// even when the document shows them.
void QZWriteDocument::DrawPrintPage(VPort* port, int32_t page, int32_t x, int32_t y, bool printing) {
  if (busy_ != 0 || port == nullptr || page < 0 || page >= pages_->GetCount()) return;
  font_->SetPort(port);
  DrawPage(port, page, x, y, printing, false);
  // Layout measures with the same font object, so it must not stay tied to the caller's port.
  font_->SetPort(measuring_.get());
}

// Finds the text, line and line start under a point and, with editOnHit, makes that text current.
// Points outside the text are drawn to the nearest page and line instead of failing. False means
// that no line was found; place may be partly filled even then.
bool QZWriteDocument::LocatePoint(int32_t x, int32_t y, int32_t pageLeft, bool editOnHit, PointPlace* place) {
  *place = PointPlace{};
  const int32_t pageCount = pages_->GetCount();
  if (pageCount <= 0) return false;
  const QZWriteLineRecord* records = bodyLines_->LockRecords();
  const int32_t lineCount = bodyLines_->GetCount();
  // The body's line under a height `py` among `count` lines from
  // `firstLine`, whose first byte is `bytes`, the first line's top at 0.
  const auto bodyLine = [&](int32_t py, int32_t firstLine, int32_t count, int32_t bytes) {
    int32_t top = 0;
    int32_t line = firstLine;
    for (int32_t i = 0; i < count && line < lineCount; ++i, ++line) {
      const int32_t h = records[line].Height;
      // A point above the run gets its first line, and one below gets its last, because the loop
      // stops there whatever the height.
      if (py < top + h || i + 1 == count || line + 1 == lineCount) break;
      top += h;
      bytes += records[line].Size;
    }
    place->engine = body_.get();
    place->lines = bodyLines_.get();
    place->line = line;
    place->lineStart = bytes;
    return line < lineCount;
  };
  if (params_.viewMode_ == 1) {
    // Normal view: page after page, 3 pixels after each.
    int32_t top = 0, line = 0, bytes = 0;
    for (int32_t page = 0; page < pageCount; ++page) {
      const QZWritePageRecord& r = pages_->LockRecords()[page];
      const int32_t bottom = top + r.height;
      // The gap below a page belongs to that page: with a height of 700, y = 702 is still page 0
      // and 703 is page 1. The last page takes everything below it.
      if (y < bottom + 3 || page + 1 == pageCount) {
        place->page = page;
        place->leftX = params_.GetNormalViewLeft();
        const bool found = bodyLine(y - top, line, r.lines, bytes);
        if (editOnHit && found) EditBody();
        return found;
      }
      line += r.lines;
      bytes += r.bytes;
      top = bottom + 3;
    }
    return false;
  }
  const int32_t paperH = params_.GetPaperHeight();
  if (paperH <= 0) return false;
  // Pages start at 4 and repeat every paperH + 4 pixels. With paper 842 high, y = 900 gives 896 /
  // 846 = page 1, and py is 50. The clamp sends points beyond the ends to the first or last page.
  const int32_t page = std::clamp((y - 4) / (paperH + 4), 0, pageCount - 1);
  const int32_t py = y - 4 - page * (paperH + 4);
  place->page = page;
  const int32_t textLeft = pageLeft + params_.GetTextLeft(page);
  const auto inArea = [&](int32_t top, bool header) {
    QZWriteEngine* engine = nullptr;
    QZWriteLines* lines = nullptr;
    if (header) GetHeaderText(page, &engine, &lines);
    else GetFooterText(page, &engine, &lines);
    if (engine == nullptr || lines == nullptr || lines->GetCount() == 0) return false;
    const QZWriteLineRecord* r = lines->LockRecords();
    int32_t lineTop = top, line = 0, bytes = 0;
    // Stops at the last line at the latest, so a point in the empty rest of the area selects that
    // line.
    while (line + 1 < lines->GetCount() && py >= lineTop + r[line].Height) {
      lineTop += r[line].Height;
      bytes += r[line].Size;
      ++line;
    }
    place->engine = engine;
    place->lines = lines;
    place->line = line;
    place->lineStart = bytes;
    place->leftX = textLeft;
    if (editOnHit) {
      if (header) EditHeader(page);
      else EditFooter(page);
    }
    return true;
  };
  // Header and footer are tested before the body. When one is hidden, a point in its place falls
  // through to the body.
  if (params_.IsHeaderShown(page) && py >= params_.GetHeaderTop(page) && py < params_.GetHeaderBottom(page))
    return inArea(params_.GetHeaderTop(page), true);
  if (params_.IsFooterShown(page) && py >= paperH - params_.GetFooterTop(page) &&
      py < paperH - params_.GetFooterBottom(page))
    return inArea(paperH - params_.GetFooterTop(page), false);
  // The body: the column under x, then its line.
  const int32_t columns = std::max(layout_.ColumnCount(), int32_t(1));
  int32_t column = 0;
  // The last column starting at or before x wins. A point in the gap thus belongs to the column on
  // its left, and one in the left margin to column 0.
  for (int32_t c = 1; c < columns; ++c)
    if (x >= pageLeft + params_.GetColumnLeft(page, c)) column = c;
  int32_t firstLine = 0, characters = 0, bytes = 0;
  pages_->CountsBefore(page, column, &firstLine, &characters, &bytes);
  place->leftX = pageLeft + params_.GetColumnLeft(page, column);
  const bool found =
      bodyLine(py - params_.GetTopMargin(page), firstLine, std::max(pages_->GetColumnLines(page, column), 1), bytes);
  if (editOnHit && found) EditBody();
  return found;
}

// Returns a byte offset into the current text. A miss, or a hit in another text, also gives 0,
// which cannot be told from the start of the text. With editOnHit the text that was hit has
// already become current when it is compared.
int32_t QZWriteDocument::HitTest(int32_t x, int32_t y, int32_t pageLeft, bool editOnHit) {
  PointPlace place;
  if (!LocatePoint(x, y, pageLeft, editOnHit, &place) || place.engine != current_) return 0;
  int32_t offset = place.lineStart, characters = 0;
  bool beforeStart = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
  place.lines->HitTest(font_.get(), double(x), place.line, place.leftX, &offset, &characters, &beforeStart,
                       &edgeBefore, &edgeAfter, &italic, &link);
  return offset;
}

// Here y counts from the top of the current text's area. The footer's subtraction is the other way
// round from the header's, since its lengths are measured from the paper's lower edge.
bool QZWriteDocument::IsInTextArea(int32_t y) const {
  if (IsEditingBody()) return true;
  const int32_t page = headerFooterPage_;
  if (IsEditingHeader()) return y < params_.GetHeaderBottom(page) - params_.GetHeaderTop(page);
  return y < params_.GetFooterTop(page) - params_.GetFooterBottom(page);
}

void QZWriteDocument::DrawPictureHandles(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Handles are drawn once per pass; DrawDocument clears the flag at its start. A picture outside
  // the clip does not set it, and pictureHandles_ then keeps its earlier rectangles.
  if (handlesDrawn_ || port == nullptr) return;
  VRegion clip;
  port->GetClipRegion(&clip);
  if (!clip.Intersects(VRect(x, y, width + 1, height + 1))) return;
  handlesDrawn_ = true;
  port->SetPenMode(0);
  port->SetPenColor(10);
  port->SetPenWidth(1);
  port->FrameRectValues(x, y, width, height);
  pictureHandles_.clear();
  // The four corners come first. What follows depends on the size: entries 4 and 5 are the top and
  // bottom middles on a wide picture, but the side middles on one that is high and narrower than
  // 25.
  std::vector<std::pair<int32_t, int32_t>> centres = {{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}};
  // At a width of 25 the middle handle sits 12 pixels from the left corner, so the 8-pixel handles
  // still have 4 pixels between them.
  if (width >= 25) centres.insert(centres.end(), {{x + width / 2, y}, {x + width / 2, y + height}});
  if (height >= 25) centres.insert(centres.end(), {{x, y + height / 2}, {x + width, y + height / 2}});
  port->SetFillColor(10);
  for (const auto& [h, v] : centres) {
    pictureHandles_.emplace_back(h - 4, v - 4, 8, 8);
    port->PaintRect(h - 4, v - 4, 8, 8);
  }
}

// Draws the strip from y to y + height, in the document's own vertical coordinates. Page view
// paints desk, paper and shadow around each page; normal view draws the body's lines alone.
void QZWriteDocument::DrawDocument(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height,
                                   int32_t pageLeft) {
  if (busy_ != 0 || port == nullptr) return;
  font_->SetPort(port);
  font_->SetDisplay(params_.showInvisibles_ != 0, params_.picturesAsFrames_ == 0, params_.viewMode_ == 1);
  // Selected areas are gathered here while the text is drawn and inverted once at the end, so
  // overlapping pieces are not inverted back.
  highlight_.SetEmpty();
  handlesDrawn_ = false;
  highlighting_ = true;
  const int32_t paperW = params_.GetPaperWidth(), paperH = params_.GetPaperHeight();
  const int32_t bottom = y + height;
  if (params_.viewMode_ != 1) {
    // The desk beside the pages, the pages' side edges and their shadow.
    port->SetFillColor(5);
    if (pageLeft > x) port->PaintRect(x, y, pageLeft - x, height);
    // The 3 extra pixels are the width of the shadow at the page's right edge.
    const int32_t right = pageLeft + paperW + 3;
    if (x + width > right) port->PaintRect(right, y, x + width - right, height);
    port->SetPenColor(10);
    port->SetPenWidth(1);
    port->DrawLine(pageLeft, y, pageLeft, bottom);
    for (int32_t d = 0; d < 3; ++d) port->DrawLine(pageLeft + paperW + d, y, pageLeft + paperW + d, bottom);
    if (y < 4) {
      port->SetFillColor(5);
      port->PaintRect(pageLeft, 0, paperW + 3, 4);
      port->DrawLine(pageLeft, 4, pageLeft + paperW, 4);
    }
    int32_t pageTop = 4;
    for (int32_t page = 0; page < pages_->GetCount() && pageTop < bottom; ++page) {
      const int32_t pageBottom = pageTop + paperH;
      // The gap counts as part of the page above it, so a page that has scrolled out is still
      // drawn when its lower edge or shadow is in the strip.
      if (pageBottom + 4 > y) {
        port->SetFillRGB(0xFFFFFFu);
        port->PaintRect(pageLeft + 1, pageTop + 1, paperW - 1, paperH - 1);
        DrawPage(port, page, pageLeft, pageTop, false, true);
        // The gap below the page: desk, bottom edge, shadow, the next top.
        port->SetFillColor(5);
        port->PaintRect(pageLeft, pageBottom, paperW + 3, 4);
        port->SetPenColor(10);
        port->DrawLine(pageLeft, pageBottom, pageLeft + paperW, pageBottom);
        port->DrawLine(pageLeft + 2, pageBottom + 1, pageLeft + paperW + 2, pageBottom + 1);
        port->DrawLine(pageLeft + 2, pageBottom + 2, pageLeft + paperW + 2, pageBottom + 2);
        // The next page paints its white from one pixel inside its top edge, so this line stays
        // visible.
        if (page + 1 < pages_->GetCount()) port->DrawLine(pageLeft, pageBottom + 4, pageLeft + paperW, pageBottom + 4);
      }
      pageTop = pageBottom + 4;
    }
    if (pageTop < bottom) {
      port->SetFillColor(5);
      port->PaintRect(pageLeft, pageTop, paperW + 3, bottom - pageTop);
    }
  } else {
    // The body's pages one below the other at the text's left.
    const int32_t left = x + params_.GetNormalViewLeft();
    const int32_t columnWidth = params_.GetColumnWidth(false);
    const QZWriteLineRecord* records = bodyLines_->LockRecords();
    int32_t lineIndex = 0, bytes = 0, top = 0;
    for (int32_t page = 0; page < pages_->GetCount() && top < bottom; ++page) {
      const QZWritePageRecord& record = pages_->LockRecords()[page];
      bool pageBreak = false;
      for (int32_t i = 0; i < record.lines && lineIndex < bodyLines_->GetCount(); ++i, ++lineIndex) {
        const int32_t h = records[lineIndex].Height;
        // Lines outside the strip are not drawn, but their bytes and heights below are still
        // added, as later lines take their offset and position from these sums.
        if (top + h > y && top < bottom) {
          bodyLines_->DrawLine(font_.get(), bytes, lineIndex, left, top, columnWidth, false);
          if (IsEditingBody()) AddHighlight(bodyLines_.get(), bytes, lineIndex, left, top);
        }
        // Ends up holding the flag of the page's last line. The separating line is left out after
        // such a break.
        pageBreak = (records[lineIndex].flags & qzline::kPageBreak) != 0;
        bytes += records[lineIndex].Size;
        top += h;
      }
      top += 3;
      if (page + 1 < pages_->GetCount() && !pageBreak) {
        port->SetPenColor(2);
        port->SetPenWidth(1);
        port->DrawLine(x, top - 3, x + width, top - 3);
      }
    }
  }
  highlighting_ = false;
  selectionDrawn_ = current_->HasSelection() ? 1 : 0;
  if (!highlight_.IsEmpty()) port->InvertRegion(highlight_);
  font_->SetPort(measuring_.get());
}

// Adds the selected part of one line to highlight_. Nothing is drawn here.
void QZWriteDocument::AddHighlight(QZWriteLines* lines, int32_t lineStart, int32_t line, int32_t leftX,
                                   int32_t top) {
  // A drag shows the range it has reached, not the engine's selection.
  const bool dragging = drawMode_ == kDrawSelecting || drawMode_ == kDrawSelectScrolling;
  const int32_t selStart = dragging ? drawnStart_ : current_->GetStartOffset();
  const int32_t selEnd = dragging ? drawnEnd_ : current_->GetEndOffset();
  if (dragging ? selStart == selEnd : !current_->HasSelection()) return;
  const QZWriteLineRecord& record = lines->LockRecords()[line];
  int32_t lineEnd = lineStart + record.Size;
  const bool lastOfText = line == lines->GetCount() - 1;
  // The selection touches the line when it starts before the line's end
  // and ends after its start; the end of the text belongs to its last line.
  if (selStart >= lineEnd && !(lastOfText && selStart == lineEnd)) return;
  if (selEnd <= lineStart) return;
  int32_t caretTop = 0, y = 0;
  const bool startsHere = selStart >= lineStart;
  // An end exactly at the line's end belongs to the next line, except in the text's last line,
  // which has none after it.
  const bool endsHere = selEnd < lineEnd || (lastOfText && selEnd == lineEnd);
  const double x1 = lines->MeasureToPosition(font_.get(), lineStart, startsHere ? selStart : lineStart, line, leftX,
                                             &caretTop, &y);
  double x2 = 0;
  if (endsHere) {
    x2 = lines->MeasureToPosition(font_.get(), lineStart, selEnd, line, leftX, &caretTop, &y);
  } else {
    // To the line's end; a paragraph's last line takes in its mark.
    if ((record.flags & qzline::kAfterSpace) != 0) lineEnd -= 2;
    x2 = lines->MeasureToPosition(font_.get(), lineStart, lineEnd, line, leftX, &caretTop, &y);
    if ((record.flags & qzline::kLastOfParagraph) != 0) x2 += font_->ParagraphMarkWidth();
  }
  QZWriteProperties atStart, atEnd;
  lines->PropertiesAtLine(startsHere ? selStart : lineStart, line, &atStart, nullptr);
  lines->PropertiesAtLine(endsHere ? selEnd : lineEnd, line, &atEnd, nullptr);
  const int32_t h = record.Height;
  // Slanted edges are used just where the selection really starts or ends in italic text; where it
  // runs on to another line the edge stays upright.
  const int32_t slantStart = startsHere && atStart.Get(qzattr::kItalic) != 0 ? h / 8 : 0;
  const int32_t slantEnd = endsHere && atEnd.Get(qzattr::kItalic) != 0 ? h / 8 : 0;
  const int32_t left = int32_t(x1), right = int32_t(x2);
  if (right <= left && slantStart == 0 && slantEnd == 0) return;
  if (slantStart == 0 && slantEnd == 0) {
    highlight_.UnionWith(VRect(left, top, right - left, h));
    return;
  }
  // A quarter of the height separates top and bottom at an italic edge. With h = 16 the slant is
  // 2, so a selection from 100 to 140 spans 102 to 142 at the top and 98 to 138 at the bottom.
  VPolygon shape;
  shape.AddPoint(left + slantStart, top);
  shape.AddPoint(right + slantEnd, top);
  shape.AddPoint(right - slantEnd, top + h);
  shape.AddPoint(left - slantStart, top + h);
  shape.Close();
  highlight_.CombinePolygon(shape, win::RGN_OR);
}

// Index 0 is the body and the headers and footers follow in their stored order. Any other index
// gives null.
QZWriteEngine* QZWriteDocument::EngineAt(int32_t index) {
  if (index == 0) return body_.get();
  return GetHeaderFooter(index - 1);
}

// The reverse of EngineAt, with -1 for an engine that is not part of the document.
int32_t QZWriteDocument::IndexOf(const QZWriteEngine* engine) {
  if (engine == body_.get()) return 0;
  const int32_t i = HeaderFooterIndex(engine);
  return i < 0 ? -1 : i + 1;
}

// An index without a text leaves the current one in place.
void QZWriteDocument::MakeCurrent(int32_t index) {
  if (QZWriteEngine* engine = EngineAt(index)) SetActiveText(engine);
}
