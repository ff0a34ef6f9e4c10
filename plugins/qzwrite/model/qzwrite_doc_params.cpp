#include "plugins/qzwrite/model/qzwrite_doc_params.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"

namespace {
constexpr uint32_t kParamsTag = QZWriteTag("wPRM");
constexpr uint32_t kVersion0 = QZWriteTag("0100");
constexpr uint32_t kVersion3 = QZWriteTag("0103");
constexpr double kInchesPerCm = 0.39370078740157477;

double RoundAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
}  // namespace

QZWriteDocParams::QZWriteDocParams(int32_t res) : res_(res > 0 ? res : QZWriteResolution()) { Reset(); }

QZWriteDocParams::~QZWriteDocParams() = default;

int32_t QZWriteDocParams::Centimetres(double cm) const { return int32_t(res_ * cm * kInchesPerCm); }

void QZWriteDocParams::Reset() {
  styleCounter_ = 0;
  firstPageNumber_ = 1;
  viewMode_ = 1;
  showRulers_ = showGuides_ = picturesAsFrames_ = optionA_ = optionB_ = 1;
  showInvisibles_ = showReferences_ = columnSeparator_ = differentFirst_ = differentLeftRight_ = 0;
  widowControl_ = 1;
  unit_ = 0;
  language_ = 0;
  columns_ = 1;
  columnSpacing_ = Centimetres(1);
  binding_ = 0;
  defaultTab_ = Centimetres(1);
  facingPages_ = 0;
  firstPageSide_ = 1;
  leftMargin_ = rightMargin_ = Centimetres(2.5);
  linkColor_ = 0xFF0000;
  visitedColor_ = 0xFF00CC;
  headerShown_ = footerShown_ = firstHeaderShown_ = firstFooterShown_ = 1;
  const double resets[kMarginCount] = {3.5, 3.5, 3.5, 3.5, 1.5, 3, 3, 1.5, 1.5, 3, 3, 1.5};
  for (int32_t i = 0; i < kMarginCount; ++i) margins_[i] = Centimetres(resets[i]);
  printerMetrics_ = 1;
  ShortPageRule();
}

void QZWriteDocParams::SetPaper(int32_t width, int32_t height) {
  paperWidth_ = width;
  paperHeight_ = height;
  ShortPageRule();
}

void QZWriteDocParams::ShortPageRule() {
  const int32_t h = paperHeight_;
  if (h >= 2 * (25 + Centimetres(3.5))) return;
  int32_t c = (h - 50) / 4;
  if (c < 0) c = h / 5;
  const int32_t d = c / 2;
  margins_[kHeaderTop] = margins_[kFooterBottom] = margins_[kFirstHeaderTop] = margins_[kFirstFooterBottom] = d;
  margins_[kHeaderBottom] = margins_[kFooterTop] = margins_[kFirstHeaderBottom] = margins_[kFirstFooterTop] = c;
  margins_[kTop] = margins_[kBottom] = c + d;
}

bool QZWriteDocParams::IsRightPage(int32_t page) const {
  return facingPages_ != 0 ? ((page + firstPageSide_) & 1) != 0 : (firstPageSide_ & 1) != 0;
}

int32_t QZWriteDocParams::GetTextLeft(int32_t page) const {
  return IsRightPage(page) ? leftMargin_ + binding_ : rightMargin_;
}

int32_t QZWriteDocParams::GetColumnWidth(bool whole) const {
  const int32_t text = paperWidth_ - rightMargin_ - leftMargin_ - binding_;
  if (whole || columns_ <= 1) return text;
  return (text - (columns_ - 1) * columnSpacing_) / columns_;
}

int32_t QZWriteDocParams::GetColumnLeft(int32_t page, int32_t column) const {
  int32_t left = GetTextLeft(page);
  if (column >= 1 && columns_ > 0)
    left += column * columnSpacing_ +
            (column * (paperWidth_ - columnSpacing_ * (columns_ - 1) - rightMargin_ - leftMargin_ - binding_)) /
                columns_;
  return left;
}

int32_t QZWriteDocParams::GetColumnAt(int32_t page, int32_t* x) const {
  const int32_t width = GetColumnWidth(false);
  const int32_t n = columns_ < 1 ? 1 : columns_;
  for (int32_t c = 0; c < n; ++c) {
    const int32_t left = GetColumnLeft(page, c);
    if (left + width > *x || c == n - 1) {
      *x -= left;
      return c;
    }
  }
  return 0;
}

int32_t QZWriteDocParams::GetMaxColumnSpacing(int32_t totalWidth, int32_t minimumLine) const {
  if (columns_ <= 1) return 0;
  return (totalWidth - minimumLine * columns_ - rightMargin_ - leftMargin_ - binding_) / (columns_ - 1);
}

void QZWriteDocParams::GetColumnSpacingLimits(int32_t bodyMinimumLine, int32_t* minimum, int32_t* maximum) const {
  *minimum = 0;
  int32_t most = paperWidth_ - columns_ * (bodyMinimumLine + 50) - rightMargin_ - leftMargin_ - binding_;
  if (columns_ > 1) most /= columns_ - 1;
  *maximum = most < 0 ? 0 : most;
}

void QZWriteDocParams::GetBindingLimits(int32_t totalWidth, int32_t* minimum, int32_t* maximum) const {
  *minimum = 0;
  *maximum = totalWidth - columns_ * 50 - (columns_ - 1) * columnSpacing_ - rightMargin_ - leftMargin_;
}

int32_t QZWriteDocParams::GetMinColumnWidth(int32_t* columnWidth) const {
  int32_t width = paperWidth_ - rightMargin_ - leftMargin_ - binding_;
  if (columns_ > 1) width /= columns_;
  *columnWidth = width;
  return width < 50 ? width : 50;
}

int32_t QZWriteDocParams::GetViewWidth() const {
  if (viewMode_ == 0) return paperWidth_ + 8;
  return showRulers_ ? paperWidth_ - leftMargin_ - binding_ + 32
                     : paperWidth_ - rightMargin_ - leftMargin_ - binding_ + 8;
}

double QZWriteDocParams::PixelsToUnits(int32_t pixels) const {
  switch (unit_) {
    case 1: return RoundAway(double(pixels) / res_ * 8) * 0.125;
    case 2: return pixels;
    default: return RoundAway(double(pixels) * 2.54 / res_ * 10) * 0.1;
  }
}

int32_t QZWriteDocParams::UnitsToPixels(double units) const {
  switch (unit_) {
    case 1: return int32_t(RoundAway(units * 8) * 0.125 * res_);
    case 2: return int32_t(units);
    default: return int32_t(RoundAway(units * 10) * 0.1 * res_ * kInchesPerCm);
  }
}

void QZWriteDocParams::UnitFormat(VString* text, VResFileBase* resources, int16_t stringListBase) const {
  std::u16string format = u"###0";
  if (unit_ != 2) {
    format += gSystem != nullptr ? gSystem->GetDecimalSeparator() : u'.';
    format += u'0';
  }
  VUniString name;
  const int32_t unit = unit_ == 1 || unit_ == 2 ? unit_ : 0;
  if (resources != nullptr) resources->GetIndString(&name, int16_t(stringListBase + 14), int16_t(unit + 1));
  for (int32_t i = 1; i <= name.GetLength(); ++i) format += name.GetUniChar(i);
  text->SetUniAt(format.data(), 0, int32_t(format.size()));
}

namespace {
// The thumbnail's scale and size: the larger of the paper height and the
// pages' total width becomes size pixels.
struct PreviewGeometry {
  double g = 0;
  int32_t totalWidth = 0, width = 0, height = 0;
};
PreviewGeometry PreviewOf(const QZWriteDocParams& p, int32_t size) {
  PreviewGeometry geometry;
  const int32_t w = p.GetPaperWidth(), h = p.GetPaperHeight();
  geometry.totalWidth = p.facingPages_ != 0 ? 2 * w + 60 : w;
  const int32_t larger = std::max(geometry.totalWidth, h);
  if (larger <= 0 || size <= 0) return geometry;
  geometry.g = double(size) / larger;
  geometry.width = int32_t(geometry.totalWidth * geometry.g) + 1;
  geometry.height = int32_t(h * geometry.g) + 1;
  return geometry;
}
}  // namespace

void QZWriteDocParams::DrawPreviewBox(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height) const {
  port->SetPenMode(0);
  port->SetPenWidth(1);
  if (showGuides_ != 0) {
    port->SetPenColor(5);
    port->SetPenPattern(3);
    port->FrameRectValues(x, y, width, height);
    x += 2;
    y += 2;
    width -= 5;
    height -= 5;
  }
  port->SetPenColor(10);
  port->SetPenPattern(6);
  if (width <= 0) return;
  for (int32_t row = y; row < y + height; row += 2) port->DrawLine(x, row, x + width, row);
}

void QZWriteDocParams::DrawPreview(VPort* port, int32_t size) const {
  const PreviewGeometry geometry = PreviewOf(*this, size);
  if (geometry.g <= 0) return;
  const double g = geometry.g;
  auto scaled = [g](int32_t v) { return int32_t(v * g); };
  const int32_t w = paperWidth_, h = paperHeight_;
  const int32_t n = columns_ < 1 ? 1 : columns_ > 10 ? 10 : columns_;
  const int32_t pages = facingPages_ != 0 ? 2 : 1;
  for (int32_t i = 0; i < pages; ++i) {
    const int32_t page = facingPages_ != 0 ? (firstPageSide_ == 1 ? i + 1 : i) : i;
    const int32_t left = scaled(i * (w + 60));
    // The sheet with a one-pixel shadow along its right and bottom.
    port->SetPenMode(0);
    port->SetPenWidth(1);
    port->SetPenColor(10);
    port->SetPenPattern(6);
    port->FrameRectValues(left, 0, scaled(w), scaled(h));
    port->DrawLine(left + scaled(w), 1, left + scaled(w), scaled(h) + 1);
    port->DrawLine(left + 1, scaled(h), left + scaled(w) + 1, scaled(h));
    const int32_t textLeft = left + scaled(GetTextLeft(page)), textWidth = scaled(GetColumnWidth(true));
    if (IsHeaderShown(page))
      DrawPreviewBox(port, textLeft, scaled(GetHeaderTop(page)), textWidth,
                     scaled(GetHeaderBottom(page)) - scaled(GetHeaderTop(page)));
    const int32_t top = scaled(GetTopMargin(page)), bottom = scaled(h - GetBottomMargin(page));
    for (int32_t c = 0; c < n; ++c) {
      const int32_t x = left + scaled(GetColumnLeft(page, c));
      DrawPreviewBox(port, x, top, scaled(GetColumnWidth(false)), bottom - top);
      if (columnSeparator_ != 0 && c + 1 < n) {
        const int32_t middle = left + scaled(GetColumnLeft(page, c) + GetColumnWidth(false) + columnSpacing_ / 2);
        port->SetPenColor(10);
        port->SetPenPattern(6);
        port->DrawLine(middle, top, middle, bottom);
      }
    }
    if (IsFooterShown(page))
      DrawPreviewBox(port, textLeft, scaled(h - GetFooterTop(page)), textWidth,
                     scaled(h - GetFooterBottom(page)) - scaled(h - GetFooterTop(page)));
    if (binding_ > 0) {
      // Along the inside edge: the left of a right page, the right of a
      // left one.
      const int32_t strip = scaled(binding_) - 2;
      if (strip > 0) {
        port->SetFillColor(5);
        port->SetFillPattern(3);
        const int32_t x = IsRightPage(page) ? left + 1 : left + scaled(w) - 1 - strip;
        port->PaintRect(x, 1, strip, scaled(h) - 2);
      }
    }
  }
}

VPicture* QZWriteDocParams::MakePreviewPicture(int32_t size) const {
  const PreviewGeometry geometry = PreviewOf(*this, size);
  if (geometry.g <= 0) return nullptr;
  VMetafilePort port(nullptr, 0, 0, geometry.width, geometry.height, true);
  if (!port.IsRecording()) return nullptr;
  DrawPreview(&port, size);
  return port.MakePicture();
}

bool QZWriteDocParams::Equals(const QZWriteDocParams& o) const {
  return paperWidth_ == o.paperWidth_ && paperHeight_ == o.paperHeight_ && firstPageNumber_ == o.firstPageNumber_ &&
         viewMode_ == o.viewMode_ && showRulers_ == o.showRulers_ && showGuides_ == o.showGuides_ &&
         picturesAsFrames_ == o.picturesAsFrames_ && optionA_ == o.optionA_ && optionB_ == o.optionB_ &&
         optionC_ == o.optionC_ && optionD_ == o.optionD_ && showInvisibles_ == o.showInvisibles_ &&
         showReferences_ == o.showReferences_ && columnSeparator_ == o.columnSeparator_ &&
         differentFirst_ == o.differentFirst_ && differentLeftRight_ == o.differentLeftRight_ &&
         widowControl_ == o.widowControl_ && unit_ == o.unit_ && language_ == o.language_ &&
         columns_ == o.columns_ && columnSpacing_ == o.columnSpacing_ && binding_ == o.binding_ &&
         defaultTab_ == o.defaultTab_ && facingPages_ == o.facingPages_ && firstPageSide_ == o.firstPageSide_ &&
         leftMargin_ == o.leftMargin_ && rightMargin_ == o.rightMargin_ && linkColor_ == o.linkColor_ &&
         visitedColor_ == o.visitedColor_ && headerShown_ == o.headerShown_ && footerShown_ == o.footerShown_ &&
         firstHeaderShown_ == o.firstHeaderShown_ && firstFooterShown_ == o.firstFooterShown_ &&
         std::memcmp(margins_, o.margins_, sizeof margins_) == 0 && printerMetrics_ == o.printerMetrics_;
}

void QZWriteDocParams::WriteTo(VStream* s) const {
  const auto twips = [this](int32_t pixels) { return int32_t(int64_t(pixels) * 1440 / res_); };
  s->PutLong(int32_t(kParamsTag));
  s->PutLong(int32_t(kVersion3));
  s->PutLong(twips(paperWidth_));
  s->PutLong(twips(paperHeight_));
  s->PutLong(styleCounter_);
  s->PutLong(firstPageNumber_);
  s->PutWord(viewMode_);
  for (uint8_t b : {showRulers_, showGuides_, headerShown_, footerShown_, picturesAsFrames_, optionA_, optionB_,
                    showInvisibles_, showReferences_, columnSeparator_, differentFirst_, differentLeftRight_,
                    widowControl_})
    s->PutByte(b);
  s->PutLong(unit_);
  s->PutLong(int32_t(language_));
  s->PutWord(columns_);
  s->PutLong(twips(columnSpacing_));
  s->PutLong(twips(binding_));
  s->PutLong(twips(defaultTab_));
  s->PutByte(facingPages_);
  s->PutLong(twips(leftMargin_));
  s->PutLong(twips(rightMargin_));
  for (int32_t i : {0, 1, 4, 5, 6, 7}) s->PutLong(twips(margins_[i]));
  s->PutByte(firstHeaderShown_);
  s->PutByte(firstFooterShown_);
  for (int32_t i : {2, 3, 8, 9, 10, 11}) s->PutLong(twips(margins_[i]));
  s->PutLong(linkColor_);
  s->PutLong(visitedColor_);
  s->PutByte(optionC_);
  s->PutByte(optionD_);
  s->PutByte(firstPageSide_);
  s->PutByte(printerMetrics_);
}

bool QZWriteDocParams::Write(QZWriteChunkStore* collection) const {
  if (collection == nullptr || gMemoryMgr == nullptr) return false;
  Handle handle = nullptr;
  bool written = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      WriteTo(&stream);
      written = stream.GetError() == 0;
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (handle == nullptr) return false;
  if (written) {
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    written = collection->PutChunk(kParamsTag, 0, bytes, gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
  }
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

bool QZWriteDocParams::Read(QZWriteChunkStore* collection) {
  if (collection == nullptr) return false;
  Handle handle = collection->GetChunk(kParamsTag, 0);
  if (handle == nullptr) return false;
  bool accepted = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForRead() == 0) {
      VStream* s = &stream;
      const uint32_t version = ReadQZWriteTag(s, kParamsTag) ? uint32_t(s->ReadLong()) : 0;
      accepted = s->GetError() == 0 && version >= kVersion0 && version <= kVersion3;
      if (accepted) {
        // Every field is read with the stream's bound: past the chunk's end
        // the stream is in error and reads give 0.
        const auto pixels = [this, s]() { return int32_t(double(s->ReadLong()) * res_ * (1.0 / 1440)); };
        const auto byte = [s]() { return s->ReadByte(); };
        const int32_t width = pixels();
        const int32_t height = pixels();
        styleCounter_ = s->ReadLong();
        firstPageNumber_ = s->ReadLong();
        viewMode_ = s->ReadShortValue();
        for (uint8_t* b : {&showRulers_, &showGuides_, &headerShown_, &footerShown_, &picturesAsFrames_, &optionA_,
                           &optionB_, &showInvisibles_, &showReferences_, &columnSeparator_, &differentFirst_,
                           &differentLeftRight_, &widowControl_})
          *b = byte();
        unit_ = s->ReadLong();
        language_ = int16_t(s->ReadLong());
        columns_ = s->ReadShortValue();
        columnSpacing_ = pixels();
        binding_ = pixels();
        defaultTab_ = pixels();
        facingPages_ = byte();
        leftMargin_ = pixels();
        rightMargin_ = pixels();
        for (int32_t i : {0, 1, 4, 5, 6, 7}) margins_[i] = pixels();
        if (version == kVersion0) {
          firstHeaderShown_ = headerShown_;
          firstFooterShown_ = footerShown_;
          margins_[kFirstTop] = margins_[kTop];
          margins_[kFirstBottom] = margins_[kBottom];
          for (int32_t i = 0; i < 4; ++i) margins_[kFirstHeaderTop + i] = margins_[kHeaderTop + i];
        } else {
          firstHeaderShown_ = byte();
          firstFooterShown_ = byte();
          for (int32_t i : {2, 3, 8, 9, 10, 11}) margins_[i] = pixels();
          linkColor_ = s->ReadLong();
          visitedColor_ = s->ReadLong();
          optionC_ = byte();
          optionD_ = byte();
          if (version >= QZWriteTag("0102")) firstPageSide_ = byte();
          if (version >= kVersion3) printerMetrics_ = byte();
        }
        paperWidth_ = width;
        paperHeight_ = height;
        // A count of columns outside 1-10 would index past the page
        // records' column counts.
        if (columns_ < 1) columns_ = 1;
        if (columns_ > 10) columns_ = 10;
      }
      stream.CloseRead();
    }
  }
  gMemoryMgr->DisposeHandle(handle);
  return accepted;
}
