/*
 * Keeps the document's numbered font names, and applies character and paragraph attributes to a
 * port while a line's text is fed through it, for measuring or drawing. StartLine sets the pixel
 * frame and calls BeginLine, which loads the attributes and finds the line's start. DrawChar then
 * collects units in a run that Flush either draws or just steps over, depending on bit 0 of mode.
 * SetAttribute does not flush, so a waiting run has to be flushed before an attribute changes, or
 * it comes out in the new formatting.
 */
#include "plugins/qzwrite/model/qzwrite_fonts.h"

#include <cstring>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"

namespace {
constexpr uint32_t kFontTag = QZWriteTag("wFNT");
constexpr uint32_t kFontVersion = QZWriteTag("0100");

std::u16string TextOf(const VString& s) {
  std::u16string out(size_t(s.GetLength()), u'\0');
  // The buffer gets its full length beforehand because the call fills it in place; an empty string
  // has nothing to fill.
  if (!out.empty()) s.GetUniChars(out.data(), 0, int32_t(out.size()));
  return out;
}

VUniString MakeString(const std::u16string& text) {
  VUniString s;
  s.SetUniAt(text.data(), 0, int32_t(text.size()));
  return s;
}

}  // namespace

std::u16string QZWriteStringText(const VString& text) { return TextOf(text); }
VUniString QZWriteMakeString(const std::u16string& text) { return MakeString(text); }

namespace {

char16_t Upper(char16_t unit) {
  // Without a converter just a to z are raised: 'a' (97) becomes 65, while accented letters stay
  // as they are.
  if (gTextConverter != nullptr) return gTextConverter->UpperChar(unit, true);
  return unit >= 'a' && unit <= 'z' ? char16_t(unit - 32) : unit;
}

// Bullets stored as codes of the symbol font, drawn with the layer's faces.
char16_t BulletGlyph(int32_t bullet) {
  switch (bullet) {
    case 108: return 0x25CF;
    case 110: return 0x25A0;
    case 111: return 0x25A1;
    case 113: return 0x2751;
    case 114: return 0x2752;
    case 117: return 0x25C6;
    case 118: return 0x2756;
    default: return 0x2022;
  }
}
}  // namespace

// --- the font table -----------------------------------------------------------------

QZWriteFontTable::QZWriteFontTable(const std::u16string& defaultFont) : defaultFont_(defaultFont) {
  ResetFontTable();
}

QZWriteFontTable::~QZWriteFontTable() = default;

int32_t QZWriteFontTable::GetFontCount() const { return names_.GetCount(); }

// Returns the system list's own text for a matching name, which GetFontIndex then stores in place
// of the name asked for. An empty result means not installed, or no list to look in.
std::u16string QZWriteFontTable::Installed(const std::u16string& name) {
  VStringArray* list = gSystem != nullptr ? gSystem->GetFontList(true) : nullptr;
  if (list == nullptr) return {};
  VUniString sought = MakeString(name);
  VUniString element;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    list->GetString(&element, nullptr, i);
    if (element.CompareTo(&sought, 0) == 0) return TextOf(element);
  }
  return {};
}

// Font numbers start at 1. An unknown name is added even when it is not installed, so that the
// document keeps it; the flag beside it makes SetAttribute draw with the default font instead.
int32_t QZWriteFontTable::GetFontIndex(const std::u16string& name) {
  VUniString element;
  for (int32_t i = 1; i <= names_.GetCount(); ++i) {
    names_.GetString(&element, nullptr, i);
    if (TextOf(element) == name) return i;
  }
  const std::u16string system = Installed(name);
  VUniString added = MakeString(system.empty() ? name : system);
  const int32_t index = names_.AppendElement(added.Clone(), false);
  // If the name cannot be added, the text falls back to font 1, the default.
  if (index == 0) return 1;
  // Pushed after the append has succeeded, so that installed_ stays as long as names_; GetFontName
  // indexes it with number - 1.
  installed_.push_back(!system.empty());
  return index;
}

bool QZWriteFontTable::GetFontName(int32_t number, std::u16string* name, bool* installed) const {
  // On a number out of range both outputs are left untouched.
  if (number < 1 || number > names_.GetCount()) return false;
  VUniString element;
  names_.GetString(&element, nullptr, number);
  *name = TextOf(element);
  *installed = installed_[size_t(number - 1)];
  return true;
}

void QZWriteFontTable::ResetFontTable() {
  names_.SetCount(0, false);
  installed_.clear();
  VUniString first = MakeString(defaultFont_);
  // Number 1 is the default font and counts as installed without asking the system.
  if (names_.AppendElement(first.Clone(), false) != 0) installed_.push_back(true);
}

// The order of tag, version and names is what ReadNames expects back.
void QZWriteFontTable::WriteTo(VStream* stream) const {
  stream->PutLong(int32_t(kFontTag));
  stream->PutLong(int32_t(kFontVersion));
  const_cast<VStringArray&>(names_).WriteToStream(stream, 0);
}

bool QZWriteFontTable::WriteFontTable(QZWriteChunkStore* collection) const {
  if (collection == nullptr || gMemoryMgr == nullptr) return false;
  Handle handle = nullptr;
  bool written = false;
  {
    // The stream is confined to this block, so it is finished with the handle before the handle is
    // locked, stored and disposed of below.
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      WriteTo(&stream);
      written = stream.GetError() == 0;
      // An error on closing also counts as a failed write, so an incomplete table is not put into
      // the collection.
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (handle == nullptr) return false;
  if (written) {
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    written = collection->PutChunk(kFontTag, 0, bytes, gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
  }
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

bool QZWriteFontTable::ReadNames(VStream* stream, VStringArray* names) {
  // The string array checks its count and each text against the bytes left.
  if (!ReadQZWriteTag(stream, kFontTag) || uint32_t(stream->ReadLong()) != kFontVersion || stream->GetError() != 0)
    return false;
  return names->ReadFromStream(stream, 0) == 0 && stream->GetError() == 0;
}

bool QZWriteFontTable::ReadFontTable(QZWriteChunkStore* collection) {
  if (collection == nullptr) return false;
  Handle handle = collection->GetChunk(kFontTag, 0);
  if (handle == nullptr) return false;
  bool read = false;
  // Names are read into a local array first, so a damaged chunk leaves the present table as it
  // was.
  VStringArray names;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForRead() == 0) {
      read = ReadNames(&stream, &names);
      stream.CloseRead();
    }
  }
  gMemoryMgr->DisposeHandle(handle);
  if (!read) return false;
  names_.SetCount(0, false);
  installed_.clear();
  VUniString element;
  for (int32_t i = 1; i <= names.GetCount(); ++i) {
    names.GetString(&element, nullptr, i);
    if (names_.AppendElement(element.Clone(), false) == 0) break;
    // The installed flags are not part of the chunk; they are worked out again from the fonts of
    // the system the document is opened on.
    installed_.push_back(!Installed(TextOf(element)).empty());
  }
  return true;
}

// --- the style context --------------------------------------------------------------

QZWriteFont::QZWriteFont(VPort* port, const QZWriteFontTable* fonts) : port_(port), fonts_(fonts) {}

QZWriteFont::~QZWriteFont() = default;

// With deferred set, a change is stored without ApplySize or PositionAtLineStart, so a caller can
// load many codes and then do each step once. Font, bold, italic and text colour reach the port at
// once either way.
void QZWriteFont::SetAttribute(int16_t code, int32_t value, bool deferred) {
  switch (code) {
    case qzattr::kBold:
      if (port_->IsBold() != (value != 0)) port_->SetBold(value != 0);
      break;
    case qzattr::kItalic:
      italic_ = value != 0;
      if (port_->IsItalic() != italic_) port_->SetItalic(italic_);
      break;
    case qzattr::kShadow: shadow_ = value != 0; break;
    case qzattr::kStrike: strike_ = value != 0; break;
    case qzattr::kUnderline:
      // While a reference is active its look hides the text's own. Changes to underline, text,
      // background and underline colour then go to the saved copies and show when the reference
      // ends.
      if (reference_ != 0)
        savedUnderline_ = value;
      else
        underline_ = value;
      break;
    case qzattr::kVertical:
      vertical_ = value;
      if (!deferred) ApplySize();
      break;
    case qzattr::kCapitals:
      // Leaves the reduced size of small capitals; under capitals_ 2 the next character that is
      // not a space decides again which size it needs.
      if (smallCaps_) {
        smallCaps_ = false;
        if (!deferred) ApplySize();
      }
      capitals_ = value;
      break;
    case qzattr::kFont: {
      std::u16string name;
      bool installed = false;
      // A number out of range and a font that is not installed are both drawn in the default font.
      if (fonts_ == nullptr || !fonts_->GetFontName(value, &name, &installed) || !installed)
        name = fonts_ != nullptr ? fonts_->GetDefaultFontName() : u"Times New Roman";
      VUniString wanted = MakeString(name);
      port_->SetFontName(&wanted);
      break;
    }
    case qzattr::kSize:
      requestedSize_ = value;
      if (!deferred) ApplySize();
      break;
    case qzattr::kColor:
      if (reference_ != 0)
        savedText_ = value;
      else {
        textColor_ = value;
        port_->SetTextRGB(uint32_t(value));
      }
      break;
    case qzattr::kBackColor:
      if (reference_ != 0)
        savedBack_ = value;
      else
        backColor_ = value;
      break;
    case qzattr::kStrikeColor: strikeColor_ = value; break;
    case qzattr::kUnderlineColor:
      if (reference_ != 0)
        savedUnderlineColor_ = value;
      else
        underlineColor_ = value;
      break;
    case qzattr::kShadowColor: shadowColor_ = value; break;
    case qzattr::kReference:
      // Applying the same reference twice must not save again, or the link's look would replace
      // the text's own in the saved copies.
      if (value == reference_) break;
      if (reference_ != 0) {
        // The text's own formatting returns.
        reference_ = 0;
        // With reference_ already 0, this call reaches textColor_ and the port instead of the
        // saved copy.
        SetAttribute(qzattr::kColor, savedText_, deferred);
        underline_ = savedUnderline_;
        underlineColor_ = savedUnderlineColor_;
        backColor_ = savedBack_;
      }
      if (value != 0) {
        // Any earlier reference has been undone by now, so going straight from 1 to 3 still saves
        // the text's own formatting and not the link's.
        savedText_ = textColor_;
        savedBack_ = backColor_;
        savedUnderlineColor_ = underlineColor_;
        savedUnderline_ = underline_;
        // Values 1 and 2 give the link or visited colour with a single underline that follows it;
        // 3 gives a grey background. Other values change no look but still divert later changes to
        // the saved copies.
        if (value == 1 || value == 2) {
          textColor_ = value == 1 ? linkColor_ : visitedColor_;
          port_->SetTextRGB(uint32_t(textColor_));
          underlineColor_ = -1;
          underline_ = 1;
        } else if (value == 3) {
          backColor_ = 0xCCCCCC;
        }
        reference_ = value;
      }
      break;
    case qzattr::kAlignment: {
      const bool changed = alignment_ != value;
      alignment_ = value;
      justified_ = false;
      // Spaces are stretched just after the last tab of a line, since stretching earlier ones
      // would upset the tab positions. The last line of a paragraph or text is not stretched.
      // DrawTab makes the same decision again when the last tab has passed.
      if (value == 3 && tabsLeft_ <= 0 && !LineEndsParagraphOrText()) justified_ = true;
      if (changed && !deferred) PositionAtLineStart();
      break;
    }
    case qzattr::kInterline: interline_ = value; break;
    case qzattr::kBullet: bullet_ = value; break;
    case qzattr::kLeftIndent:
    case qzattr::kFirstIndent:
    case qzattr::kBorderStyle:
    case qzattr::kLeftBorder:
    case qzattr::kBorderSpacing: {
      // These five share one case because each enters the line's start in PositionAtLineStart. A
      // null field stands for the left border, which is a flag and not a number.
      int32_t* field = code == qzattr::kLeftIndent    ? &leftIndent_
                       : code == qzattr::kFirstIndent ? &firstIndent_
                       : code == qzattr::kBorderStyle ? &borderStyle_
                       : code == qzattr::kBorderSpacing ? &borderSpacing_
                                                        : nullptr;
      bool changed;
      if (field != nullptr) {
        changed = *field != value;
        *field = value;
      } else {
        changed = leftBorder_ != (value != 0);
        leftBorder_ = value != 0;
      }
      if (changed && !deferred) PositionAtLineStart();
      break;
    }
    // From here on the values play no part in where the line starts, so storing them is enough.
    case qzattr::kRightIndent: rightIndent_ = value; break;
    case qzattr::kParaBackColor: paraBackColor_ = value; break;
    case qzattr::kBorderColor: borderColor_ = value; break;
    case qzattr::kRightBorder: rightBorder_ = value != 0; break;
    case qzattr::kTopBorder: topBorder_ = value != 0; break;
    case qzattr::kBottomBorder: bottomBorder_ = value != 0; break;
    default: break;  // style sheet, reserved and unknown codes
  }
}

bool QZWriteFont::LineEndsParagraphOrText() const {
  return line_ != nullptr && (line_->flags & (qzline::kLastOfParagraph | qzline::kLastOfText)) != 0;
}

void QZWriteFont::ComputeJustified() { justified_ = alignment_ == 3 && !LineEndsParagraphOrText(); }

// Both reductions use whole numbers and add up: 12 becomes 8 when vertical_ is set, and 8 * 4 / 5
// = 6 with small capitals as well. The port's size is compared too, because it may differ although
// effectiveSize_ has not changed.
void QZWriteFont::ApplySize() {
  int32_t size = requestedSize_;
  if (vertical_ != 0) size = size * 2 / 3;
  if (smallCaps_) size = size * 4 / 5;
  if (size != effectiveSize_ || port_->GetTextSize() != double(size)) {
    effectiveSize_ = size;
    port_->SetTextSize(size, 0);
  }
}

// Switches to the unreduced size, so that raised text and small capitals take the same line height
// as normal text. The caller has to set the saved size again.
void QZWriteFont::AtRequestedSize(double* saved) {
  *saved = port_->GetTextSize();
  if (*saved != double(requestedSize_)) port_->SetTextSize(requestedSize_, 0);
}

int16_t QZWriteFont::Ascent() {
  double saved = 0;
  AtRequestedSize(&saved);
  // Ascent with the external leading, and whatever the cell has beyond it.
  const int32_t ascent = port_->GetFontAscent() + port_->GetFontLeading();
  // For a font ascent of 11, leading 1, font height 14 and line height 17, the extra is 17 - 14 -
  // 1 = 2 and the result 11 + 1 + 2 = 14. A negative extra is ignored.
  const int32_t extra = port_->GetLineHeight() - port_->GetFontHeight() - port_->GetFontLeading();
  if (saved != double(requestedSize_)) port_->SetTextSize(saved, 0);
  return int16_t(ascent + (extra > 0 ? extra : 0));
}

int32_t QZWriteFont::Descent() {
  double saved = 0;
  AtRequestedSize(&saved);
  // The styles are switched off while the descent is read, so that the result does not depend on
  // them, and then set again as found.
  const bool bold = port_->IsBold(), italic = port_->IsItalic(), underlined = port_->IsUnderline();
  if (bold) port_->SetBold(false);
  if (italic) port_->SetItalic(false);
  if (underlined) port_->SetUnderline(false);
  int32_t descent = port_->GetFontDescent();
  if (bold) port_->SetBold(true);
  if (italic) port_->SetItalic(true);
  if (underlined) port_->SetUnderline(true);
  if (saved != double(requestedSize_)) port_->SetTextSize(saved, 0);
  if (underline_ != 0) {
    // Makes room for the underline below the baseline. The double line has its second stroke at 4
    // thicknesses, so it needs 5; with a thickness of 1, a descent of 3 grows to 5.
    const int32_t times = underline_ == 3 ? 5 : underline_ == 4 ? 4 : 3;
    const int32_t least = times * LineThickness();
    if (descent < least) descent = least;
  }
  return descent;
}

// Returns true just when the size has to change. Spaces keep the state they meet, so a gap between
// words does not cause a switch, and units without a capital form, such as digits, count as full
// size.
bool QZWriteFont::UpdateSmallCaps(char16_t original, char16_t upper) {
  if (IsSpace(original)) return false;
  const bool lower = upper != original;
  if (lower == smallCaps_) return false;
  smallCaps_ = lower;
  return true;
}

float QZWriteFont::MeasureChar(char16_t unit) {
  // A space in a justified line is measured at the current size, without going through the
  // capitals.
  if (justified_ && IsSpace(unit)) return port_->GetCharWidthExact(unit);
  if (capitals_ == 2) {
    const char16_t upper = Upper(unit);
    // The size has to be switched before measuring, and it stays switched for the characters that
    // follow.
    if (UpdateSmallCaps(unit, upper)) ApplySize();
    unit = upper;
  } else if (capitals_ == 1) {
    unit = Upper(unit);
  }
  return port_->GetCharWidthExact(unit);
}

// Measures at the small-capitals size where needed, but puts the port's size back and leaves
// smallCaps_ alone, so that a leader does not disturb the text around it.
float QZWriteFont::MeasureLeaderChar(char16_t unit) {
  if (capitals_ == 0) return port_->GetCharWidthExact(unit);
  const char16_t upper = Upper(unit);
  if (capitals_ == 2 && upper != unit) {
    const double saved = port_->GetTextSize();
    port_->SetTextSize(effectiveSize_ * 4 / 5, 0);
    const float width = port_->GetCharWidthExact(upper);
    port_->SetTextSize(saved, 0);
    return width;
  }
  return port_->GetCharWidthExact(upper);
}

float QZWriteFont::MeasureBullet(const QZWriteProperties& properties, int32_t bullet) {
  // The font keeps these attributes afterwards; the text's own have to be loaded again before more
  // of it is measured.
  for (int16_t code = 0; code <= qzattr::kLastCharacter; ++code) SetAttribute(code, properties.Get(code), true);
  ApplySize();
  // Bullets keep their stored symbol-font codes; they are measured as the
  // matching glyphs of the layer's own faces.
  return port_->GetCharWidthExact(BulletGlyph(bullet)) + 5;
}

// Sets x and keeps y. With leftX_ 10, a left indent of 36, 400 pixels available and 300 of
// content, centred text starts at 10 + 36 + 50 = 96 and right-aligned text at 146. A left border
// adds its width and the spacing.
void QZWriteFont::PositionAtLineStart() {
  double x = 0, y = 0;
  port_->GetTextPosition(&x, &y);
  int32_t start = leftIndent_;
  if (line_ != nullptr && (line_->flags & qzline::kFirstOfParagraph) != 0) start += firstIndent_;
  if (line_ != nullptr) {
    const int32_t slack = int32_t(float(line_->availableWidth) - line_->contentWidth);
    if (alignment_ == 1)
      start += int32_t((float(line_->availableWidth) - line_->contentWidth) / 2);
    else if (alignment_ == 2)
      start += slack;
  }
  if (leftBorder_) start += kQZWriteBorderWidths[borderStyle_ >= 0 && borderStyle_ < 12 ? borderStyle_ : 0] + borderSpacing_;
  port_->MoveTextTo(leftX_ + start, y, true);
}

void QZWriteFont::GetBorderSpace(bool* topDrawn, bool* bottomDrawn, int32_t* topSpace,
                                 int32_t* bottomSpace) const {
  const uint16_t flags = line_ != nullptr ? line_->flags : 0;
  const bool first = (flags & qzline::kFirstOfParagraph) != 0;
  const bool last = (flags & (qzline::kLastOfParagraph | qzline::kLastOfText)) != 0;
  *topDrawn = topBorder_ && first;
  *bottomDrawn = bottomBorder_ && last;
  *topSpace = *bottomSpace = 0;
  // Either border reserves space at both ends of the paragraph: with just a top border, the last
  // line still gets bottom space. A width of 3 and a spacing of 4 reserve 7. Without a line
  // record, the flags are 0 and nothing is reserved.
  if (topBorder_ || bottomBorder_) {
    const int32_t space = kQZWriteBorderWidths[borderStyle_ >= 0 && borderStyle_ < 12 ? borderStyle_ : 0] +
                          borderSpacing_;
    if (first) *topSpace = space;
    if (last) *bottomSpace = space;
  }
}

void QZWriteFont::CaretMetrics(int32_t* topOffset, int32_t* height) {
  const int32_t ascent = Ascent();
  *height = ascent + Descent();
  bool top = false, bottom = false;
  int32_t topSpace = 0, bottomSpace = 0;
  // Puts the caret on the line's baseline: in a line with ascent 20, text with ascent 12 gets an
  // offset of 8, plus any top border space.
  GetBorderSpace(&top, &bottom, &topSpace, &bottomSpace);
  *topOffset = (line_ != nullptr ? line_->Ascent : 0) - ascent + topSpace;
}

double QZWriteFont::CurrentX() {
  double x = 0, y = 0;
  port_->GetTextPosition(&x, &y);
  // The run is measured but stays waiting. The added half makes a later cut to whole pixels round
  // to the nearest one.
  if (runCount_ > 0) x += double(port_->MeasureText(run_, runCount_, 2)) + 0.5;
  return x;
}

void QZWriteFont::AdvanceBy(int32_t width) {
  // Steps over the waiting characters without drawing them, so a drawing caller has to flush them
  // itself beforehand.
  Flush(0);
  port_->AdvanceText(float(width));
}

void QZWriteFont::BeginLine(const QZWriteLineRecord* line, const QZWriteProperties& properties, int32_t leftX) {
  leftX_ = leftX;
  line_ = line;
  runCount_ = 0;
  // Cleared before the attributes are loaded; with an old reference still set, the new colours and
  // underline would go to the saved copies. The line and its tab count are needed early too,
  // because the alignment code reads them.
  reference_ = 0;
  tabsLeft_ = line != nullptr ? line->tabs : 0;
  spacesLeft_ = line != nullptr ? line->stretchableSpaces : 0;
  // Free pixels of the line, which DrawChar shares out among the stretchable spaces.
  extraLeft_ = line != nullptr ? int32_t(float(line->availableWidth) - line->contentWidth) : 0;
  lineHeight_ = line != nullptr ? line->Height : 0;
  for (int16_t code = 0; code <= qzattr::kLastCharacter; ++code) SetAttribute(code, properties.Get(code), true);
  for (int16_t code = qzattr::kFirstParagraph; code < 64; ++code) SetAttribute(code, properties.Get(code), true);
  PositionAtLineStart();
  ApplySize();
}

void QZWriteFont::StartLine(const QZWriteLineRecord* line, int32_t leftX, int32_t topY, int32_t width,
                            bool printing) {
  leftX_ = leftX;
  topY_ = topY;
  baseY_ = topY + (line != nullptr ? line->Ascent : 0);
  width_ = width;
  printing_ = printing;
  // This fixes the baseline, since PositionAtLineStart, reached through BeginLine, changes just x.
  // Without a line record, the top of the line serves as the baseline.
  port_->MoveTextTo(leftX, baseY_, true);
  port_->SetTextMode(1);
  if (line != nullptr)
    BeginLine(line, line->properties, leftX);
  else
    BeginLine(nullptr, QZWriteProperties(), leftX);
}

void QZWriteFont::DrawChar(char16_t unit, int32_t mode) {
  if (unit == 13) {
    // The paragraph end never enters the run. It is visible just when drawing on the screen, as a
    // break label or a paragraph mark.
    if ((mode & 1) == 0 || printing_ || port_->IsPrinting()) return;
    const bool breaks = line_ != nullptr && (line_->flags & (qzline::kPageBreak | qzline::kColumnBreak)) != 0;
    if (breaks && (normalView_ || showInvisibles_)) {
      DrawBreakLabel();
    } else if (showInvisibles_) {
      Flush(mode);
      DrawParagraphMark();
    }
    return;
  }
  if (capitals_ == 1) {
    unit = Upper(unit);
  } else if (capitals_ == 2) {
    const char16_t upper = Upper(unit);
    // A run has one size, so it is flushed before the size changes. In "Ab", A waits at full size,
    // b forces the flush, and B is then collected at four fifths.
    if (!IsSpace(unit) && (upper != unit) != smallCaps_) {
      Flush(mode);
      smallCaps_ = upper != unit;
      ApplySize();
    }
    unit = upper;
  }
  if (IsSpace(unit) && justified_ && spacesLeft_ > 0) {
    Flush(mode);
    // Dividing what is left by the spaces left uses up the rounding remainder. 10 pixels over 4
    // spaces give 2, 2, 3 and 3, so the line ends flush with the right edge.
    const int32_t share = extraLeft_ / spacesLeft_;
    const float width = float(int32_t(port_->GetCharWidthExact(unit) + float(share)));
    extraLeft_ -= share;
    --spacesLeft_;
    if ((mode & 1) != 0) {
      double x = 0, y = 0;
      port_->GetTextPosition(&x, &y);
      DrawJustifiedSpace(x, width);
    }
    port_->AdvanceText(width);
    return;
  }
  // Makes each space begin a new run, which DrawUnderline relies on to leave spaces without a
  // line.
  if (IsSpace(unit) && underline_ == 2) Flush(mode);
  run_[runCount_++] = unit;
  // Flushing as soon as the buffer is full means there is room for the next unit each time.
  if (runCount_ == kRunLength) Flush(mode);
}

void QZWriteFont::DrawTab(const QZWriteTabRecord& tab, int32_t mode) {
  Flush(mode);
  // The rest of the line can be justified once its last tab has passed; until then justified_
  // stays off.
  if (tabsLeft_ > 0 && --tabsLeft_ == 0) ComputeJustified();
  if (tab.width == 0) return;
  const bool draw = (mode & 1) != 0;
  double x = 0, y = 0;
  port_->GetTextPosition(&x, &y);
  const int32_t rounded = int32_t(tab.width + 0.5f);
  if (draw) {
    if (backColor_ != -1) {
      int32_t width = rounded;
      // Kind 5 is the bar tab: the background stops short of the bar, its spacing on both sides
      // and one more pixel.
      if (tab.kind == 5) width -= 2 * borderSpacing_ + kQZWriteBorderWidths[borderStyle_ >= 0 && borderStyle_ < 12 ? borderStyle_ : 0] + 1;
      if (width > 0) PaintTextBackground(x, width);
    }
    if (tab.leader != 0 && tab.kind != 5 && tab.leaderCount > 0) {
      port_->PushTextPosition();
      // Going through uint8_t keeps a leader code above 127 from turning into a large unit by sign
      // extension.
      const char16_t leader = char16_t(uint8_t(tab.leader));
      for (int32_t i = 0; i < tab.leaderCount; ++i) DrawChar(leader, mode);
      Flush(mode);
      // The leaders rarely fill the tab exactly, so the position goes back and the tab then
      // advances by its own width.
      port_->PopTextPosition();
    }
  }
  port_->AdvanceText(tab.width);
  if (!draw) return;
  // The bar is measured back from the end of the tab, so it must come after the advance. The marks
  // and lines below use the x kept from the start.
  if (tab.kind == 5) DrawBorder(kBorderBar, true);
  if (MarksShown()) {
    const int32_t t = LineThickness();
    // The arrow is centred in the tab: x 100, width 40 and thickness 1 give a shaft from 117 to
    // 123, with two head strokes back to 121, 2 pixels above and below.
    const int32_t m = int32_t(x + tab.width / 2), ay = baseY_ - effectiveSize_ / 2;
    port_->SetPenMode(0);
    port_->SetPenRGB(0x999999);
    port_->SetPenPattern(5);
    port_->SetPenWidth(t);
    port_->DrawLine(m - 3 * t, ay, m + 3 * t, ay);
    port_->DrawLine(m + 3 * t, ay, m + t, ay + 2 * t);
    port_->DrawLine(m + 3 * t, ay, m + t, ay - 2 * t);
  }
  if (shadow_) DrawShadow(nullptr, 0, x, tab.width);
  if (strike_) DrawStrikeThrough(x, tab.width);
  if (underline_ == 1 || underline_ == 3 || underline_ == 4) DrawUnderline(0, x, tab.width);
}

void QZWriteFont::Flush(int32_t mode) {
  if (runCount_ == 0) return;
  const int32_t count = runCount_;
  runCount_ = 0;
  // DrawRun has to leave the text position after the run, as the measuring branch does, because
  // nothing advances it here after drawing.
  if ((mode & 1) != 0)
    DrawRun(run_, count);
  else
    port_->AdvanceText(port_->MeasureText(run_, count, 2));
}
