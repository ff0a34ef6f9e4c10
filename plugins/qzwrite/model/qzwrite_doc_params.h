// QZWriteDocParams: a document's page set-up and display settings, the page
// geometry that layout asks for, and the conversions between pixels and
// the unit lengths are shown in.
//
// Stored as the chunk 'wPRM' id 0 in the writer's byte order: lengths in
// twips, version '0103' written, '0100' to '0103' read.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class QZWriteChunkStore;
class VPort;
class VResFileBase;
class VString;
class VStream;
class VPicture;

class QZWriteDocParams : public VObject {
 public:
  // Margin indices.
  enum Margin : int32_t {
    kTop = 0, kBottom, kFirstTop, kFirstBottom, kHeaderTop, kHeaderBottom, kFooterTop, kFooterBottom,
    kFirstHeaderTop, kFirstHeaderBottom, kFirstFooterTop, kFirstFooterBottom, kMarginCount
  };

  // res: pixels per inch that lengths are counted in (0: the screen's).
  explicit QZWriteDocParams(int32_t res = 0);
  ~QZWriteDocParams() override;

  void Reset();
  // The paper; the short-page rule runs again.
  void SetPaper(int32_t width, int32_t height);
  int32_t GetPaperWidth() const { return paperWidth_; }
  int32_t GetPaperHeight() const { return paperHeight_; }
  int32_t GetResolution() const { return res_; }
  void SetResolution(int32_t res) { res_ = res; }

  // The chunk's bytes into a stream, in its byte order.
  void WriteTo(VStream* stream) const;
  bool Write(QZWriteChunkStore* collection) const;
  bool Read(QZWriteChunkStore* collection);
  bool Equals(const QZWriteDocParams& other) const;

  bool UsesFirstPageSet(int32_t page) const { return differentFirst_ != 0 && page == 0; }
  bool IsHeaderShown(int32_t page) const { return UsesFirstPageSet(page) ? firstHeaderShown_ : headerShown_; }
  bool IsFooterShown(int32_t page) const { return UsesFirstPageSet(page) ? firstFooterShown_ : footerShown_; }
  int32_t GetTopMargin(int32_t page) const { return margins_[UsesFirstPageSet(page) ? kFirstTop : kTop]; }
  int32_t GetBottomMargin(int32_t page) const { return margins_[UsesFirstPageSet(page) ? kFirstBottom : kBottom]; }
  int32_t GetHeaderTop(int32_t page) const { return margins_[UsesFirstPageSet(page) ? kFirstHeaderTop : kHeaderTop]; }
  int32_t GetHeaderBottom(int32_t page) const {
    return margins_[UsesFirstPageSet(page) ? kFirstHeaderBottom : kHeaderBottom];
  }
  int32_t GetFooterTop(int32_t page) const { return margins_[UsesFirstPageSet(page) ? kFirstFooterTop : kFooterTop]; }
  int32_t GetFooterBottom(int32_t page) const {
    return margins_[UsesFirstPageSet(page) ? kFirstFooterBottom : kFooterBottom];
  }
  int32_t GetPageTextHeight(int32_t page) const {
    return paperHeight_ - GetBottomMargin(page) - GetTopMargin(page);
  }

  bool IsRightPage(int32_t page) const;
  int32_t GetTextLeft(int32_t page) const;
  int32_t GetColumnWidth(bool whole) const;
  int32_t GetColumnLeft(int32_t page, int32_t column) const;
  int32_t GetColumnAt(int32_t page, int32_t* x) const;
  int32_t GetColumnsMinWidth() const { return columns_ * 50 + (columns_ - 1) * columnSpacing_; }
  int32_t GetMaxColumnSpacing(int32_t totalWidth, int32_t minimumLine) const;
  // The spacing the columns allow when each must hold the body's widest
  // unbreakable item plus 50 pixels: from 0 to the answer's maximum.
  void GetColumnSpacingLimits(int32_t bodyMinimumLine, int32_t* minimum, int32_t* maximum) const;
  void GetBindingLimits(int32_t totalWidth, int32_t* minimum, int32_t* maximum) const;
  int32_t GetMinColumnWidth(int32_t* columnWidth) const;
  int32_t GetViewWidth() const;
  int32_t GetNormalViewLeft() const { return showRulers_ ? 28 : 4; }

  // A unit other than 0, 1 or 2 converts as centimetres.
  double PixelsToUnits(int32_t pixels) const;
  int32_t UnitsToPixels(double units) const;
  // The display format of lengths: "###0", the system's decimal separator
  // and "0" unless the unit is pixels, then the unit's name, item unit + 1
  // of the plug-in's list stringListBase + 14.
  void UnitFormat(VString* text, VResFileBase* resources, int16_t stringListBase) const;

  // The thumbnail of the page layout (two pages side by side with facing
  // pages), the larger of its width and height scaled to size pixels,
  // recorded as a picture the caller owns (null when none can be made).
  VPicture* MakePreviewPicture(int32_t size) const;
  // The same drawing into any port, from (0, 0).
  void DrawPreview(VPort* port, int32_t size) const;
  // A text box of the thumbnail: its frame when margin guides are shown,
  // and lines of text at every second row.
  void DrawPreviewBox(VPort* port, int32_t x, int32_t y, int32_t width, int32_t height) const;

  // Fields, public as the value class they are.
  int32_t styleCounter_ = 0, firstPageNumber_ = 1;
  int16_t viewMode_ = 1;
  uint8_t showRulers_ = 1, showGuides_ = 1, picturesAsFrames_ = 1, optionA_ = 1, optionB_ = 1, optionC_ = 0,
          optionD_ = 0, showInvisibles_ = 0, showReferences_ = 0, columnSeparator_ = 0, differentFirst_ = 0,
          differentLeftRight_ = 0, widowControl_ = 1;
  int32_t unit_ = 0;
  int16_t language_ = 0, columns_ = 1;
  int32_t columnSpacing_ = 0, binding_ = 0, defaultTab_ = 0;
  uint8_t facingPages_ = 0, firstPageSide_ = 1;
  int32_t leftMargin_ = 0, rightMargin_ = 0;
  int32_t linkColor_ = 0xFF0000, visitedColor_ = 0xFF00CC;
  uint8_t headerShown_ = 1, footerShown_ = 1, firstHeaderShown_ = 1, firstFooterShown_ = 1;
  int32_t margins_[kMarginCount] = {};
  uint8_t printerMetrics_ = 1;

 private:
  int32_t Centimetres(double cm) const;
  void ShortPageRule();
  int32_t res_;
  int32_t paperWidth_ = 0, paperHeight_ = 0;
};
