// QZWriteProperties: one value for each numbered attribute of a styled text,
// packed; QZWritePropertiesStates: one flag per code saying which values
// count.
//
// Codes 0-16 are character attributes (bold, italic, shadowed, struck out,
// underline 0-4, vertical position 0-2, capitals 0-2, font, size in points,
// text, background, strike-out, underline and shadow colours, reference
// style 0-4, style sheet, a reserved 32-bit value); 32-45 paragraph
// attributes (alignment 0-3, interline in tenths, bullet, left, first-line
// and right indents in pixels, background and border colours, border style
// 0-11, the four borders, border spacing in pixels); 64 a tab-stop change,
// which lives only in texts and tab lists. Other codes hold nothing: Set
// ignores them and Get answers 0. Values are cut to their field's width.
//
// Colours are red + 256 green + 65536 blue; -1 (none) is allowed for codes
// 10, 11, 12 and 38 and kept as a flag beside the colour bytes.
//
// Stored as 'wPRP' (tag, version '0101', the count 17 and codes 0-16, the
// count 14 and codes 32-45, each value 32-bit; indents and border spacing in
// twips) and 'wSTT' (tag, version '0101', the count 65, a byte per code), in
// the writer's byte order; a reversed tag switches the stream's order.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VStream;

namespace qzattr {
constexpr int16_t kBold = 0, kItalic = 1, kShadow = 2, kStrike = 3, kUnderline = 4, kVertical = 5,
                  kCapitals = 6, kFont = 7, kSize = 8, kColor = 9, kBackColor = 10, kStrikeColor = 11,
                  kUnderlineColor = 12, kShadowColor = 13, kReference = 14, kStyleSheet = 15,
                  kReserved = 16, kLastCharacter = 16;
constexpr int16_t kAlignment = 32, kInterline = 33, kBullet = 34, kLeftIndent = 35, kFirstIndent = 36,
                  kRightIndent = 37, kParaBackColor = 38, kBorderColor = 39, kBorderStyle = 40,
                  kLeftBorder = 41, kRightBorder = 42, kTopBorder = 43, kBottomBorder = 44,
                  kBorderSpacing = 45, kFirstParagraph = 32, kLastParagraph = 45;
constexpr int16_t kTabChange = 64;
constexpr int16_t kCodeCount = 65;
}  // namespace qzattr

// Line widths in pixels of border styles 0-11.
extern const int32_t kQZWriteBorderWidths[12];

class QZWriteDocument;
class QZWritePropertiesStates;
class VPicture;
class VString;

class QZWriteProperties : public VObject {
 public:
  QZWriteProperties() { Reset(); }
  ~QZWriteProperties() override = default;

  void Set(int16_t code, int32_t value);
  int32_t Get(int16_t code) const;
  void Assign(const QZWriteProperties& other);
  void Reset();
  void MergeParagraph(const QZWriteProperties& other);
  void MergeCharacter(const QZWriteProperties& other);
  bool EqualWhere(const QZWriteProperties& other, const QZWritePropertiesStates& states) const;
  // Pixels from the column's left edge to the text.
  int32_t LeftOffset(bool withFirstLine) const;

  int16_t Write(VStream* stream) const;
  // False on another tag or version (the record unchanged); a short stream
  // keeps its error.
  bool Read(VStream* stream);

  // A readable summary of the attributes marked 1 in states: a heading and
  // the character attributes, then a heading and the paragraph attributes,
  // in the document's unit and the plug-in's words (QZWriteTextSource).
  void Describe(const QZWriteDocument* document, const QZWritePropertiesStates& states, VString* text) const;
  // A picture of the plug-in's sample text with the marked attributes:
  // kind 0 the character codes on one sample `width` wide; kind 1 the
  // paragraph codes 32 to 37 and kind 2 all codes on the middle of three
  // samples, as wide as the document's text and 20 more. Null when none can
  // be made; the caller owns it.
  VPicture* MakePreview(const QZWriteDocument* document, const QZWritePropertiesStates& states, int32_t kind,
                        int32_t width) const;

 private:
  uint16_t style_ = 0;
  int16_t font_ = 1;
  int16_t leftIndent_ = 0;
  int16_t firstIndent_ = 0;
  int16_t rightIndent_ = 0;
  int16_t styleSheet_ = 1;
  int32_t reserved_ = 0;
  uint16_t bullet_ = 0;
  uint8_t size_ = 12;
  int8_t interline_ = 10;
  uint8_t borderSpacing_ = 0;
  uint8_t noneFlags_ = 0;
  uint8_t colors_[7][3] = {};
  uint8_t borders_ = 0;
};

class QZWritePropertiesStates : public VObject {
 public:
  explicit QZWritePropertiesStates(bool all = true) {
    if (all)
      SetAll();
    else
      ClearAll();
  }
  ~QZWritePropertiesStates() override = default;

  void SetAll();
  void ClearAll();
  void Assign(const QZWritePropertiesStates& other);
  // Nothing without a source.
  void Assign(const QZWritePropertiesStates* other) {
    if (other != nullptr) Assign(*other);
  }
  uint8_t Get(int16_t code) const { return code >= 0 && code < qzattr::kCodeCount ? flags_[code] : 0; }
  void SetState(int16_t code, uint8_t flag) {
    if (code >= 0 && code < qzattr::kCodeCount) flags_[code] = flag;
  }

  int16_t Write(VStream* stream) const;
  bool Read(VStream* stream);

 private:
  uint8_t flags_[qzattr::kCodeCount] = {};
};
