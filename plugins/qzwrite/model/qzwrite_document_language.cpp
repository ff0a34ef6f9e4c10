// The document as the language reads and sets it: numbered properties and
// options, text attributes by code, the page to go to and the text edited.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace {

// Translates between the language's doubles and the forms the document keeps: pixels, tenths,
// colours with red in the low byte, 16-bit numbers. SetProperty offers a selector first to
// LengthBounds, then to FlagOf, then to its own cases, and each path redoes the layout that
// depends on the value. An attribute passes CheckAttributeValue before SetAttribute changes the
// current text between RelayoutBefore and RelayoutAfter. GotoPage and SelectTextByKind choose
// which text is current, and the attribute calls then work on its selection and column width.
// Range failures come back as one of the codes below, before the document is changed.
constexpr int16_t kBadAttribute = 1075;
constexpr int16_t kAttributeOutOfRange = 1076;
constexpr int16_t kBadProperty = 1079;
constexpr int16_t kPropertyOutOfRange = 1080;
constexpr int16_t kBadPage = 1086;
constexpr int16_t kBadOption = 1089;
constexpr int16_t kNoSuchText = 1091;
// In pixels, the upper bound LengthBounds gives for both the paper's width and its height.
constexpr int32_t kLargestPaper = 1000000;
constexpr int32_t kLargestColor = 0xFFFFFF;

using M = QZWriteDocParams;

// Stored colours keep red in the low byte; the language sees 0xRRGGBB.
int32_t SwapColorBytes(int32_t color) {
  // Swapping twice gives the first colour back, so one function serves reading and setting: stored
  // 0x0000FF (red) reads as 0xFF0000, and setting 0xFF0000 stores 0x0000FF. Bits above the low 24
  // are dropped, which is why LanguageColor tests for -1 before it swaps.
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
double LanguageColor(int32_t stored) { return stored == -1 ? -1.0 : double(SwapColorBytes(stored)); }

// The first test takes every code from kColor to kShadowColor, so a code placed between them is
// treated as a colour too.
bool IsColorAttribute(int16_t code) {
  return (code >= qzattr::kColor && code <= qzattr::kShadowColor) || code == qzattr::kParaBackColor ||
         code == qzattr::kBorderColor;
}
// These are stored in pixels; GetAttributeValue and CheckAttributeValue convert them with the
// document's unit.
bool IsLengthAttribute(int16_t code) {
  return code == qzattr::kLeftIndent || code == qzattr::kFirstIndent || code == qzattr::kRightIndent ||
         code == qzattr::kBorderSpacing;
}
// Codes the language can neither read nor set (reading also takes 64).
bool IsLanguageAttribute(int16_t code, bool reading) {
  // A tab change can be read but not set: CheckAttributeValue asks with reading false, and the
  // code then has to pass the general range below.
  if (reading && code == qzattr::kTabChange) return true;
  const bool unused = code > qzattr::kLastCharacter && code < qzattr::kFirstParagraph;
  return code >= 0 && code <= qzattr::kLastParagraph && !unused;
}

// The property's flag or small number in the parameters, or null.
uint8_t* FlagOf(QZWriteDocParams& p, int16_t selector) {
  // GetProperty and SetProperty share this table, so a flag listed here can be both read and set.
  // Null is no error: it sends the caller on to the selectors handled elsewhere.
  switch (selector) {
    case 2: return &p.showRulers_;
    case 3: return &p.showGuides_;
    case 4: return &p.headerShown_;
    case 5: return &p.footerShown_;
    case 6: return &p.picturesAsFrames_;
    case 7: return &p.optionA_;
    case 8: return &p.optionB_;
    case 15: return &p.showInvisibles_;
    case 16: return &p.showReferences_;
    case 17: return &p.columnSeparator_;
    case 18: return &p.differentFirst_;
    case 19: return &p.differentLeftRight_;
    case 20: return &p.widowControl_;
    case 27: return &p.facingPages_;
    case 28: return &p.firstPageSide_;
    case 45: return &p.optionC_;
    case 46: return &p.optionD_;
    case 50: return &p.firstHeaderShown_;
    case 51: return &p.firstFooterShown_;
    default: return nullptr;
  }
}

// The margin a selector names, or -1.
int32_t MarginOf(int16_t selector) {
  // Relies on the order of the margin indexes: 31 and 32 are entries 0 and 1, and each later group
  // counts on from its first name, so 35 gives kHeaderTop + 2. Reordering the indexes would make
  // selectors reach the wrong margin.
  if (selector == 31 || selector == 32) return selector - 31;
  if (selector >= 33 && selector <= 36) return selector - 33 + M::kHeaderTop;
  if (selector == 52 || selector == 53) return selector - 52 + M::kFirstTop;
  if (selector >= 54 && selector <= 57) return selector - 54 + M::kFirstHeaderTop;
  return -1;
}

// Selectors the area holds (tool bars, palettes, its flag).
bool IsAreaProperty(int16_t selector) { return (selector >= 9 && selector <= 14) || selector == 49; }

}  // namespace

int32_t QZWriteDocument::MinLineWidth(const QZWriteEngine* engine) const {
  // The items a line never splits: pictures in the text, at their shown
  // width, and page numbers, at the width of their widest text in the
  // attributes in force. A word too wide for its line is broken inside.
  if (engine == nullptr || font_ == nullptr) return 0;
  // The line record just receives what StartLine writes; the call is made for the font's starting
  // state, on which the attribute records met below build.
  QZWriteLineRecord line;
  font_->StartLine(&line, 0, 0, 0, false);
  float widest = 0;
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = engine->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    // Attribute records are applied as the walk passes them, so a page number further on is
    // measured in the attributes in force at its place. Records from 46 up are not given to the
    // font.
    if (item.kind == QZWriteEngine::Item::kRecord && item.unit < 46) {
      font_->SetAttribute(int16_t(item.unit), item.value, false);
    } else if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kPicture && item.value >= 8) {
      // The width is copied out with memcpy because the item may lie at an address not aligned for
      // an int32_t. The text stays locked just for the copy.
      int32_t width = 0;
      const uint8_t* text = engine->LockText();
      std::memcpy(&width, text + at + 12, 4);
      engine->UnlockText();
      widest = std::max(widest, float(width));
    } else if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kPageNumber) {
      float width = 0;
      for (char16_t unit : QZWritePageNumberLayoutText(*engine, at)) width += font_->MeasureChar(unit);
      widest = std::max(widest, width);
    }
    at += item.size;
  }
  // Rounded up, so that an item 80.2 wide asks for 81 and is not cut short by a fraction.
  return int32_t(std::ceil(widest));
}

int32_t QZWriteDocument::GetMinTextWidth() const {
  // The body's widest item has to fit in each column, so it counts once per column, while a header
  // or footer counts once. With 2 columns, a picture 120 wide in the body and one 300 wide in a
  // header, the result is max(240, 300) = 300.
  int32_t widest = std::max(MinLineWidth(body_.get()) * params_.columns_, 0);
  for (const auto& text : texts_) widest = std::max(widest, MinLineWidth(text.get()));
  return widest;
}

void QZWriteDocument::ShowRulers(bool show, bool redraw) {
  (void)show;
  if (!setup_.hasArea) return;
  if (redraw) InvalidateViews();
}

// Gives the bounds in pixels, worked out from the other lengths as they stand, so setting one
// length can move the range of another. False means the selector is no settable length and leaves
// both outputs alone; SetProperty then goes on to the flags and numbers.
bool QZWriteDocument::LengthBounds(int16_t selector, int32_t* minimum, int32_t* maximum) const {
  const M& p = params_;
  const int32_t w = p.GetPaperWidth(), h = p.GetPaperHeight();
  const int32_t px = printable_.x, py = printable_.y, pw = printable_.width, ph = printable_.height;
  // The narrowest the text area may become; the side margins below may take what the paper has
  // beyond it.
  const int32_t text = GetMinTextWidth() + p.GetColumnsMinWidth();
  switch (selector) {
    case 22:
      *minimum = 1;
      *maximum = TextColumnWidth(body_.get());
      return true;
    case 25:
      p.GetColumnSpacingLimits(MinLineWidth(body_.get()), minimum, maximum);
      return true;
    case 26:
      p.GetBindingLimits(w, minimum, maximum);
      return true;
    // The binding is added to the left margin, so it already covers part of the unprintable strip:
    // with the printable area starting at 20 and a binding of 5, the margin may go down to 15. The
    // maximum leaves room for the right margin, the binding and the narrowest text.
    case 29:
      *minimum = std::max(px - p.binding_, 0);
      *maximum = w - p.rightMargin_ - p.binding_ - text;
      return true;
    // The minimum is the unprintable strip on the right: paper 600 wide with a printable area 560
    // wide from 20 leaves 600 - 560 - 20 = 20.
    case 30:
      *minimum = w - pw - px;
      *maximum = w - p.leftMargin_ - p.binding_ - text;
      return true;
    case 37:
    case 38:
      *minimum = 1;
      *maximum = kLargestPaper;
      return true;
    default: break;
  }
  const int32_t margin = MarginOf(selector);
  if (margin < 0) return false;
  // Selectors from 52 name the first page's margins, which are bounded by the first page's own
  // header and footer and by whether those are shown.
  const bool first = selector >= 52;
  const int32_t* m = p.margins_;
  const int32_t top = m[first ? M::kFirstTop : M::kTop], bottom = m[first ? M::kFirstBottom : M::kBottom];
  const int32_t headerTop = m[first ? M::kFirstHeaderTop : M::kHeaderTop];
  const int32_t headerBottom = m[first ? M::kFirstHeaderBottom : M::kHeaderBottom];
  const int32_t footerTop = m[first ? M::kFirstFooterTop : M::kFooterTop];
  const int32_t footerBottom = m[first ? M::kFirstFooterBottom : M::kFooterBottom];
  const bool header = (first ? p.firstHeaderShown_ : p.headerShown_) != 0;
  const bool footer = (first ? p.firstFooterShown_ : p.footerShown_) != 0;
  // The unprintable strip at the bottom. The bottom margin and the footer's edges are measured up
  // from the paper's lower edge, so a footer's top is the larger number and its bottom the smaller
  // one.
  const int32_t bottomEdge = h - ph - py;
  // First page selectors fold onto the ordinary ones, 52 to 57 onto 31 to 36, so one set of rules
  // serves both; 54 is handled as 33.
  switch (first ? selector - 52 + 31 : selector) {
    // The body starts below a shown header, or at the printable edge without one, and keeps 50
    // pixels of height: paper 800 high with a bottom margin of 100 lets the top margin go up to
    // 650.
    case 31: *minimum = header ? headerBottom : py, *maximum = h - bottom - 50; break;
    case 32: *minimum = footer ? footerTop : bottomEdge, *maximum = h - top - 50; break;
    case 33: *minimum = py, *maximum = headerBottom; break;
    // The edges of a header stay in order, its top no lower than its bottom and its bottom no
    // lower than the body's top. The footer cases mirror this from below.
    case 34: *minimum = headerTop, *maximum = top; break;
    case 35: *minimum = footerBottom, *maximum = bottom; break;
    default: *minimum = bottomEdge, *maximum = footerTop; break;
  }
  return true;
}

int16_t QZWriteDocument::GetProperty(int16_t selector, double* value) const {
  *value = 0;
  // A selector inside the range but without a case further down reads as 0 with no error.
  if (selector < 0 || selector > 59) return kBadProperty;
  const M& p = params_;
  const auto units = [&p](int32_t pixels) { return p.PixelsToUnits(pixels); };
  // The const_cast lets this const method share FlagOf with SetProperty; the flag is just read
  // through the pointer.
  if (uint8_t* flag = FlagOf(const_cast<M&>(p), selector)) {
    *value = *flag;
    return 0;
  }
  if (const int32_t margin = MarginOf(selector); margin >= 0) {
    *value = units(p.margins_[margin]);
    return 0;
  }
  switch (selector) {
    case 0: *value = p.firstPageNumber_; break;
    case 1: *value = p.viewMode_; break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    // Without a command site the bars read as not shown.
    case 14: *value = commandSite_ && commandSite_->IsBarShown(selector) ? 1 : 0; break;
    case 21: *value = p.unit_; break;
    case 22: *value = units(p.defaultTab_); break;
    // Read as unsigned, because SetProperty takes 0 to 65535 and keeps it in 16 signed bits: 40000
    // is stored as -25536 and comes back as 40000.
    case 23: *value = uint16_t(p.language_); break;
    case 24: *value = p.columns_; break;
    case 25: *value = units(p.columnSpacing_); break;
    case 26: *value = units(p.binding_); break;
    case 29: *value = units(p.leftMargin_); break;
    case 30: *value = units(p.rightMargin_); break;
    case 37: *value = units(p.GetPaperWidth()); break;
    case 38: *value = units(p.GetPaperHeight()); break;
    case 39: *value = units(printable_.x); break;
    case 40: *value = units(printable_.y); break;
    case 41: *value = units(printable_.width); break;
    case 42: *value = units(printable_.height); break;
    case 43: *value = current_->GetBytesUsed(); break;
    case 44: *value = undo_->GetLogEnd(); break;
    case 47: *value = LanguageColor(p.linkColor_); break;
    case 48: *value = LanguageColor(p.visitedColor_); break;
    // Turned round: 1 means that printer metrics are off. SetProperty turns the value round in the
    // same way.
    case 58: *value = p.printerMetrics_ == 0 ? 1 : 0; break;
    case 59: *value = units(p.GetColumnWidth(false)); break;
    default: break;  // the area's (tool bars, palettes, its flag): 0 without one
  }
  return 0;
}

int16_t QZWriteDocument::SetProperty(int16_t selector, double value) {
  // Selectors 39 to 44 can be read but not set. 59 is refused as well, with the range code in
  // place of the unknown property code.
  if (selector < 0 || (selector >= 39 && selector <= 44) || selector > 59) return kBadProperty;
  if (selector == 59 || !std::isfinite(value)) return kPropertyOutOfRange;
  M& p = params_;
  const auto within = [value](double low, double high) { return value >= low && value <= high; };

  int32_t low = 0, high = 0;
  if (LengthBounds(selector, &low, &high)) {
    // Compared in the language's unit, so a caller can set the very bound it sees after rounding;
    // the clamp that follows brings the pixels back inside.
    if (!within(p.PixelsToUnits(low), p.PixelsToUnits(high))) return kPropertyOutOfRange;
    // The unit's rounding may take a value past a bound it passed.
    const int32_t pixels = std::clamp(p.UnitsToPixels(value), low, std::max(low, high));
    // The vertical margins do not change the width of lines, so moving the body's top or bottom
    // needs new page breaks but no new line breaks. The header and footer edges are just stored.
    if (const int32_t margin = MarginOf(selector); margin >= 0) {
      p.margins_[margin] = pixels;
      if (selector == 31 || selector == 32 || selector == 52 || selector == 53) pages_->Paginate(0);
      return 0;
    }
    switch (selector) {
      case 22: p.defaultTab_ = pixels; return 0;
      case 25: p.columnSpacing_ = pixels; break;
      case 26: p.binding_ = pixels; break;
      case 29: p.leftMargin_ = pixels; break;
      case 30: p.rightMargin_ = pixels; break;
      case 37: p.SetPaper(pixels, p.GetPaperHeight()); break;
      default: p.SetPaper(p.GetPaperWidth(), pixels); break;
    }
    // Column spacing, binding, side margins and paper all bear on the column width, so the lines
    // are broken again.
    RecomputeLines();
    return 0;
  }

  // Selectors not listed here take 0 to 1, the view mode among them. A fraction such as 0.5
  // passes: it turns a flag on, since a flag is tested against zero, but counts as 0 where the
  // truncated number is used.
  const bool flagRange = selector != 0 && selector != 21 && selector != 23 && selector != 24 && selector != 47 &&
                         selector != 48;
  if (flagRange && !within(0, 1)) return kPropertyOutOfRange;
  const auto whole = int32_t(std::trunc(value));
  if (uint8_t* flag = FlagOf(p, selector)) {
    const uint8_t old = *flag;
    *flag = value != 0 ? 1 : 0;
    switch (selector) {
      case 16:
        // The fields swap their texts: only on a change.
        if (*flag != old) SetReferenceDisplay(*flag != 0);
        break;
      case 2: ShowRulers(*flag != 0, true); break;
      case 7:
      case 8:
      case 45:
      case 46: InvalidateViews(); break;
      // Which header and footer texts can be edited depends on these two flags, as in
      // SelectTextByKind, so editing goes back to the body, which is there either way.
      case 18:
      case 19: EditBody(); break;
      case 20: pages_->Paginate(0); break;
      default: break;
    }
    return 0;
  }
  if (selector >= 9 && selector <= 14) {
    // Without a command site the request is accepted and does nothing.
    if (commandSite_) commandSite_->ShowBar(int16_t(selector), value != 0);
    return 0;
  }
  if (IsAreaProperty(selector)) return 0;  // nothing without an area
  switch (selector) {
    case 0:
      if (!within(1, 3000)) return kPropertyOutOfRange;
      p.firstPageNumber_ = whole;
      break;
    case 1:
      // The view mode is changed first; ShowRulers then redraws the views in the new mode.
      SetViewMode(int16_t(whole));
      ShowRulers(p.showRulers_ != 0, true);
      break;
    case 21:
      if (!within(0, 2)) return kPropertyOutOfRange;
      p.unit_ = whole;
      break;
    case 23:
      if (!within(0, 65535)) return kPropertyOutOfRange;
      CloseSpeller();
      p.language_ = int16_t(uint16_t(whole));
      break;
    case 24:
      if (!within(1, kQZWriteMaxColumns)) return kPropertyOutOfRange;
      p.columns_ = int16_t(whole);
      // The number of columns changes the width of each, so the lines have to be broken again.
      RecomputeLines();
      break;
    case 47:
    case 48:
      // A stored -1 reads as -1 for these two colours, but -1 cannot be set here; the range starts
      // at 0.
      if (!within(0, kLargestColor)) return kPropertyOutOfRange;
      (selector == 47 ? p.linkColor_ : p.visitedColor_) = SwapColorBytes(whole);
      break;
    case 58: (void)SetPrinterMetrics(whole == 0); break;
    default: break;
  }
  return 0;
}

// The value is set to 0 before the selector is looked at, so an unknown selector leaves 0 behind
// along with its error. The text is written for option 6 alone, and may be null when the caller
// does not want it.
int16_t QZWriteDocument::GetOption(int16_t selector, int16_t* value, std::u16string* text) const {
  *value = 0;
  const LanguageOptions& o = options_;
  switch (selector) {
    case 0: *value = o.askBeforeClose; break;
    case 1: *value = o.pictureOfFirstPage; break;
    // The undo log keeps this state itself, so it is asked for it and options_ holds no copy.
    case 2: *value = undo_->IsEnabled() ? 1 : 0; break;
    case 3: *value = modified_; break;
    case 4: *value = o.printOwnSize; break;
    case 6:
      *value = o.label;
      if (text != nullptr) *text = o.labelText;
      break;
    case 7: *value = o.title; break;
    case 8: *value = o.minimumWidth; break;
    case 9: *value = o.minimumHeight; break;
    case 10: *value = o.storeOnServer; break;
    case 11: *value = o.loadFromServer; break;
    default: return kBadOption;
  }
  return 0;
}

int16_t QZWriteDocument::SetOption(int16_t selector, int16_t value, const std::u16string& text) {
  LanguageOptions& o = options_;
  // Options that are flags store 1 for any nonzero value; options 8 and 9 keep the number as
  // given.
  const uint8_t flag = value != 0 ? 1 : 0;
  switch (selector) {
    case 0: o.askBeforeClose = flag; break;
    case 1: o.pictureOfFirstPage = flag; break;
    case 2:
      if (flag != 0)
        undo_->Enable();
      else
        undo_->ResetAndDisable();
      break;
    case 3: modified_ = flag; break;
    case 4: o.printOwnSize = flag; break;
    case 6:
      o.label = flag;
      // Turning the label off drops its text, so GetOption then gives an empty text and turning it
      // on again needs the text anew.
      o.labelText = flag != 0 ? text : std::u16string();
      InvalidateViews();
      break;
    case 7:
      o.title = flag;
      o.titleText = flag != 0 ? text : std::u16string();
      break;
    case 8:
    case 9:
      (selector == 8 ? o.minimumWidth : o.minimumHeight) = value;
      InvalidateViews();
      break;
    case 10: o.storeOnServer = flag; break;
    case 11: o.loadFromServer = flag; break;
    default: return kBadOption;
  }
  return 0;
}

int16_t QZWriteDocument::GetAttributeValue(int16_t code, int32_t stored, double* value) const {
  *value = 0;
  if (!IsLanguageAttribute(code, true)) return kBadAttribute;
  if (code == qzattr::kStyleSheet) {
    // The language knows a style sheet by its place in the list, counted from 1, and not by its
    // stored number. With the numbers 1, 4, 7 a stored 4 reads as 2; a number not in the list
    // reads as 0.
    const std::vector<int16_t> numbers = GetStyleNumbers();
    const auto at = std::find(numbers.begin(), numbers.end(), stored);
    *value = at == numbers.end() ? 0 : double(at - numbers.begin() + 1);
  } else if (IsColorAttribute(code)) {
    *value = LanguageColor(stored);
  } else if (code == qzattr::kInterline) {
    *value = stored * 0.1;
  } else if (IsLengthAttribute(code)) {
    *value = params_.PixelsToUnits(stored);
  } else {
    *value = stored;
  }
  return 0;
}

// Converts the language's value to its stored form and checks it, without changing the text. The
// stored value may be filled in even when the range check at the end fails, so the returned code
// decides whether it may be used. A null paragraph means the indents are taken from the current
// selection.
int16_t QZWriteDocument::CheckAttributeValue(int16_t code, double value, int32_t* stored,
                                             const QZWriteProperties* paragraph) const {
  *stored = 0;
  if (!IsLanguageAttribute(code, false)) return kBadAttribute;
  if (!std::isfinite(value)) return kAttributeOutOfRange;
  const QZWriteProperties& indents = paragraph != nullptr ? *paragraph : current_->Selection();
  const int32_t left = indents.Get(qzattr::kLeftIndent), first = indents.Get(qzattr::kFirstIndent),
                right = indents.Get(qzattr::kRightIndent);
  const int32_t width = TextColumnWidth(current_);
  // Converting a double outside the 32-bit range to an integer is undefined in C++, so the value
  // is brought into that range first and then truncated toward zero.
  const double clipped = std::max(-2147483648.0, std::min(2147483647.0, value));
  auto whole = int32_t(std::trunc(clipped));
  // Cases that set just the upper bound accept values from 0.
  int32_t low = 0, high = 0;
  switch (code) {
    case qzattr::kFont:
      low = 1;
      high = fonts_->GetFontCount();
      break;
    case qzattr::kSize: low = 1, high = 255; break;
    case qzattr::kUnderline: high = 4; break;
    case qzattr::kVertical:
    case qzattr::kCapitals: high = 2; break;
    case qzattr::kReference:
    case qzattr::kAlignment: high = 3; break;
    case qzattr::kReserved: *stored = whole; return 0;
    // Kept in tenths: 1.5 is stored as 15, and 1.0 to 10.0 is the range allowed.
    case qzattr::kInterline:
      whole = int32_t(std::trunc(std::max(-1e9, std::min(1e9, value)) * 10));
      low = 10, high = 100;
      break;
    case qzattr::kBullet: high = 255; break;
    case qzattr::kBorderStyle: high = 11; break;
    case qzattr::kStyleSheet: {
      // The reverse of GetAttributeValue: a place in the list, from 1, becomes the style sheet's
      // number. With the numbers 1, 4, 7 the value 2 stores 4.
      const std::vector<int16_t> numbers = GetStyleNumbers();
      if (whole < 1 || whole > int32_t(numbers.size())) return kAttributeOutOfRange;
      *stored = numbers[size_t(whole - 1)];
      return 0;
    }
    case qzattr::kLeftIndent:
      whole = params_.UnitsToPixels(clipped);
      // A negative first indent hangs to the left of the left indent, so the left indent has to
      // cover it: with a first indent of -30 it cannot go below 30.
      low = first < 0 ? -first : 0;
      high = width - right - 50;
      break;
    case qzattr::kFirstIndent:
      whole = params_.UnitsToPixels(clipped);
      // The first line may hang out as far as the column's edge, no further, and keeps 50 pixels
      // of width: in a column of 400 with a left indent of 40 and no right indent the range is -40
      // to 310.
      low = -left;
      high = width - right - left - 50;
      break;
    case qzattr::kRightIndent:
      whole = params_.UnitsToPixels(clipped);
      // Measured from the indent that reaches furthest in. In a column of 400, left 40 and first
      // 20 give 400 - 60 - 50 = 290; a hanging first line of -20 counts as 0 and gives 310.
      high = width - (left + std::max(first, 0)) - 50;
      break;
    case qzattr::kBorderSpacing:
      whole = params_.UnitsToPixels(clipped);
      high = 255;
      break;
    default:
      if (IsColorAttribute(code)) {
        // Any negative value stores -1, which LanguageColor hands back as -1 and does not swap.
        if (value < 0) {
          *stored = -1;
          return 0;
        }
        if (value > kLargestColor) return kAttributeOutOfRange;
        *stored = SwapColorBytes(whole);
        return 0;
      }
      high = 1;  // the flags 0 to 3 and the borders 41 to 44
      break;
  }
  *stored = whole;
  return whole < low || whole > high ? kAttributeOutOfRange : 0;
}

int16_t QZWriteDocument::SetAttribute(int16_t code, double value) {
  int32_t stored = 0;
  if (int16_t error = CheckAttributeValue(code, value, &stored, nullptr)) return error;
  // A style sheet brings its attributes with its number.
  if (code == qzattr::kStyleSheet) return ApplyStyleSheet(int16_t(stored));
  // The two relayout calls enclose the change, and the error is returned after the second one, so
  // a failing SetProperty still completes the pair.
  RelayoutBefore();
  const int16_t error = current_->SetProperty(code, stored);
  RelayoutAfter();
  return error;
}

int16_t QZWriteDocument::GotoPage(int32_t pageNumber) {
  // The subtraction is done in 64 bits so that an extreme page number cannot overflow. With
  // numbering from 5, page 7 is index 2 and page 4 is index -1, which is refused.
  const int64_t index = int64_t(pageNumber) - params_.firstPageNumber_;
  if (index < 0 || index >= pages_->GetCount()) return kBadPage;
  int32_t lines = 0, characters = 0, bytes = 0;
  pages_->CountsBefore(int32_t(index), 0, &lines, &characters, &bytes);
  // The page is a page of the body, so the body is made current before the insertion point goes to
  // the page's first character.
  EditBody();
  body_->SetSelection(characters, characters);
  return 0;
}

int16_t QZWriteDocument::SelectTextByKind(int32_t kind) {
  if (kind == 0) {
    EditBody();
    return 0;
  }
  if (kind < 0 || kind > 6) return kNoSuchText;
  const M& p = params_;
  const int32_t pages = pages_->GetCount();
  // The page, counted from 0, on which the ordinary header and footer are edited: past a different
  // first page, and past the left page too when left and right also differ. Both flags give 2, a
  // different first page alone gives 1, otherwise 0.
  const int32_t k = p.differentFirst_ != 0 ? (p.differentLeftRight_ != 0 ? 2 : 1) : 0;
  // The text, the header or footer page it is edited on, its display flag.
  struct Choice {
    int32_t text;
    uint8_t* shown;
  };
  // Indexed by kind. The first entry fills the place of the body, which has returned above, so the
  // flag pointer used below is not null. Left pages share their display flag with the ordinary
  // header and footer.
  const Choice choices[7] = {{-1, nullptr},
                             {kHeader, &params_.headerShown_},
                             {kFooter, &params_.footerShown_},
                             {kLeftHeader, &params_.headerShown_},
                             {kLeftFooter, &params_.footerShown_},
                             {kFirstHeader, &params_.firstHeaderShown_},
                             {kFirstFooter, &params_.firstFooterShown_}};
  bool available = false;
  int32_t page = 0;
  if (kind <= 2) {
    available = pages >= k;
    page = k;
  } else if (kind <= 4) {
    available = p.differentLeftRight_ != 0 && pages > 0;
    page = 1;
  } else {
    available = p.differentFirst_ != 0;
  }
  if (!available) return kNoSuchText;
  // Everything from here on changes the document; an unavailable text has already returned with
  // the editing state untouched.
  if (p.viewMode_ == 1) SetViewMode(0);
  const Choice& choice = choices[kind];
  *choice.shown = 1;
  // The text and its lines have to be switched together with the same index, or the layout would
  // be that of another text.
  current_ = texts_[choice.text].get();
  currentLines_ = textLines_[choice.text].get();
  headerFooterPage_ = page;
  return 0;
}
