/*
 * Carries out text edit operations for the chart with the record's port, selection and rectangles
 * arranged for the time of the call. The wrappers build a TextCallScope on the stack, make their
 * text edit calls and leave the clean-up to its destructor. Only a scope made with wholeText puts
 * a selection back, so functions that select a range for other reasons restore it themselves. The
 * style queries at the end build on one another to sum up a whole text.
 */
#include "chart/document/chart_text_bridge.h"

#include <cstring>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

namespace {

// Width and height are kept, so the line breaks still fit: a rectangle 100 high and 200 wide ends
// at -31900 and -31800.
Rect Hidden(const Rect& r) {
  return Rect{kHiddenTextCorner, kHiddenTextCorner, int16_t(kHiddenTextCorner + (r.bottom - r.top)),
              int16_t(kHiddenTextCorner + (r.right - r.left))};
}

}  // namespace

// The record must not be null. Its old port is taken in the initialiser list, before the body
// overwrites it.
TextCallScope::TextCallScope(TextEditRecord* te, bool wholeText, bool hide)
    : te_(te), port_(te->inPort), whole_(wholeText), hide_(hide) {
  te_->inPort = CurrentPort();
  if (whole_) {
    selStart_ = te_->selStart;
    selEnd_ = te_->selEnd;
    TextEditSelect(0, te_->teLength, te_);
  }
  if (hide_) {
    dest_ = te_->destRect;
    view_ = te_->viewRect;
    te_->destRect = Hidden(dest_);
    te_->viewRect = Hidden(view_);
  }
}

TextCallScope::~TextCallScope() {
  if (hide_) {
    // The layout moved with the rectangles; it moves back with them.
    te_->destRect = dest_;
    te_->viewRect = view_;
  }
  if (whole_) {
    // The operation may have shortened the text, so the old selection is cut to its length: 40 to
    // 50 becomes 30 to 30 when 30 characters are left.
    te_->selStart = selStart_ < te_->teLength ? selStart_ : te_->teLength;
    te_->selEnd = selEnd_ < te_->teLength ? selEnd_ : te_->teLength;
  }
  te_->inPort = port_;
}

TextEditRecord* NewStyledText(const Rect* destination, const Rect* view) {
  TextEditRecord* te = TextEditNewStyled(destination, view);
  // No port is kept between calls; a scope lends the current one when it is needed.
  if (te != nullptr) te->inPort = nullptr;
  return te;
}

void DisposeText(TextEditRecord** te) {
  // The caller's pointer is cleared after disposal, so a second call does nothing.
  if (te == nullptr || *te == nullptr) return;
  TextEditDispose(*te);
  *te = nullptr;
}

void ActivateText(ChartDocument*, bool activate, TextEditRecord* te) {
  TextCallScope scope(te, false, false);
  if (activate) TextEditActivate(te);
  else TextEditDeactivate(te);
}

void RelayoutText(TextEditRecord* te) {
  TextCallScope scope(te, false, false);
  TextEditRelayout(te);
}

void UpdateText(const Rect* area, TextEditRecord* te) {
  TextCallScope scope(te, false, false);
  TextEditUpdate(area, te);
}

void UpdateTextInFrame(TextEditRecord* te) {
  const Rect frame = te->destRect;
  UpdateText(&frame, te);
}

int16_t TextJustification(TextEditRecord* te) { return te->just == kTextEditAlignLeft ? int16_t(0) : te->just; }

void SetTextContent(const void* text, int32_t length, TextEditRecord* te) {
  TextCallScope scope(te, false, true);
  TextEditSetText(text, length, te);
}

void SelectText(ChartDocument*, bool active, int32_t start, int32_t end, TextEditRecord* te) {
  TextCallScope scope(te, false, !active);
  TextEditSelect(start, end, te);
}

void SetTextAlignment(ChartDocument*, bool active, int16_t alignment, TextEditRecord* te) {
  TextCallScope scope(te, false, !active);
  TextEditSetAlignment(alignment == 0 ? kTextEditAlignLeft : alignment, te);
  // The lines still lie as the old alignment placed them until they are laid out again.
  TextEditRelayout(te);
}

void InsertStyledText(ChartDocument*, bool active, const void* text, int32_t length, Handle styles,
                      TextEditRecord* te) {
  if (length < 1) return;
  TextCallScope scope(te, false, !active);
  // The insertion moves the selection, so its start is read first: 3 characters put in at 5 are
  // styled from 5 to 8. The style scrap still belongs to the caller.
  const int32_t start = te->selStart;
  TextEditInsert(text, length, te);
  if (styles != nullptr) TextEditApplyStyleScrap(start, start + length, styles, false, te);
}

void InsertText(ChartDocument*, bool active, const void* text, int32_t length, TextEditRecord* te) {
  if (length < 1) return;
  TextCallScope scope(te, false, !active);
  TextEditInsert(text, length, te);
}

void DeleteText(ChartDocument*, bool whole, bool active, TextEditRecord* te) {
  TextCallScope scope(te, false, !active);
  // The scope is made without wholeText, so it does not bring the old selection back after the
  // deletion.
  if (whole) TextEditSelect(0, te->teLength, te);
  TextEditDelete(te);
}

void SetTextEditStyle(ChartDocument*, bool active, int16_t mode, const TextEditStyle* style, TextEditRecord* te) {
  TextCallScope scope(te, false, !active);
  if ((mode & kTextEditFace) != 0 && (mode & kTextEditToggleFace) == 0) {
    // Clear every face, then set the asked ones.
    TextEditStyle plain = *style;
    plain.face = 0;
    TextEditSetStyle(kTextEditFace, &plain, false, te);
    if (style->face != 0) TextEditSetStyle(kTextEditFace | kTextEditToggleFace, style, false, te);
    // The face is settled, so the call below is left with the other attributes, or is skipped when
    // none remain.
    mode = int16_t(mode & ~kTextEditFace);
  }
  if (mode != 0) TextEditSetStyle(mode, style, false, te);
  TextEditRelayout(te);
}

void SetTextEditStyleRange(ChartDocument* document, int32_t start, int32_t end, int16_t mode,
                           const TextEditStyle* style, TextEditRecord* te) {
  // SetTextEditStyle works on the selection, so the range is selected for it and the user's
  // selection is put back at the end. The mode is widened by kTextEditAll, so the whole style is
  // applied whatever the caller asked for.
  const int16_t selStart = te->selStart, selEnd = te->selEnd;
  {
    TextCallScope scope(te, false, true);
    TextEditSelect(start, end < te->teLength ? end : te->teLength, te);
  }
  SetTextEditStyle(document, false, int16_t(mode | kTextEditAll), style, te);
  TextCallScope scope(te, false, true);
  TextEditSelect(selStart, selEnd, te);
}

bool ContinuousTextStyle(ChartDocument*, bool whole, int16_t* mode, TextEditStyle* style, TextEditRecord* te) {
  TextCallScope scope(te, whole, false);
  return TextEditContinuousStyle(mode, style, te);
}

Handle TextStyleScrap(ChartDocument*, bool whole, TextEditRecord* te) {
  TextCallScope scope(te, whole, false);
  Handle scrap = TextEditStyleScrap(te);
  // The caller disposes of the scrap with DisposeChartHandle, as TextFacesSummary does.
  GuardChartHandle(scrap);
  return scrap;
}

void TextFacesSummary(ChartDocument* document, TextEditRecord* te, uint8_t* facesAny, uint8_t* facesAll) {
  *facesAny = 0;
  *facesAll = 0;
  Handle scrap = TextStyleScrap(document, true, te);
  if (scrap == nullptr) return;
  std::vector<StyleScrapEntry> entries;
  if (DecodeStyleScrap(*scrap, HandleByteSize(scrap), &entries) && !entries.empty()) {
    // All bits set is the neutral start for the AND. Faces 1 and 3 give 3 for any and 1 for all; a
    // text without style entries leaves both at 0.
    uint8_t all = 0xFF;
    for (const StyleScrapEntry& e : entries) {
      *facesAny = uint8_t(*facesAny | e.style.face);
      all = uint8_t(all & e.style.face);
    }
    *facesAll = all;
  }
  DisposeChartHandle(scrap);
}

CommonStyle CommonTextStyle(ChartDocument* document, TextEditRecord* te) {
  int16_t mode = kTextEditAll;
  TextEditStyle style{};
  // The mode goes in naming the attributes to test and comes back with only those that are the
  // same throughout.
  ContinuousTextStyle(document, true, &mode, &style, te);
  CommonStyle out;
  out.font = (mode & kTextEditFont) != 0 ? style.font : int16_t(-1);
  out.size = (mode & kTextEditSize) != 0 ? style.size : int16_t(-1);
  out.face = (mode & kTextEditFace) != 0 ? int16_t(style.face) : int16_t(0x8000);
  out.colour = (mode & kTextEditColor) != 0 ? int32_t(RGBToPacked(&style.color)) : -3;
  return out;
}
