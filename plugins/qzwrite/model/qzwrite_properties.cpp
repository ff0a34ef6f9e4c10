/*
 * Keeps the character and paragraph attributes of a text in packed fields and reaches them by
 * attribute code through Set and Get. Resetting, merging, comparing and streaming go through that
 * pair, so the packing matters to few places besides Set, Get and Assign. A second class holds one
 * flag byte per code, which EqualWhere uses to choose the attributes it compares. Both are
 * streamed as a tag, a version and counted values in code order, so the numbers of the codes are
 * part of the stored format.
 */
#include "plugins/qzwrite/model/qzwrite_properties.h"

#include <cstring>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"

// Indexed by border style. LeftOffset adds the width to the text's offset, and styles 12 to 15,
// which the four style bits can also hold, count as 0 there.
const int32_t kQZWriteBorderWidths[12] = {1, 2, 3, 1, 2, 3, 3, 4, 6, 4, 1, 1};

namespace {
constexpr uint32_t kPropertiesTag = QZWriteTag("wPRP");
constexpr uint32_t kStatesTag = QZWriteTag("wSTT");
constexpr uint32_t kVersion = QZWriteTag("0101");

// A bit field of the style word: first bit and width, by code.
struct StyleField {
  int16_t code;
  int16_t shift;
  int16_t width;
};
// The fields fill the 16 bits of the style word without overlapping, so widening one means moving
// those above it.
constexpr StyleField kStyleFields[] = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 3},
                                       {5, 7, 2}, {6, 9, 2}, {14, 11, 3}, {32, 14, 2}};

const StyleField* FindStyleField(int16_t code) {
  for (const StyleField& field : kStyleFields)
    if (field.code == code) return &field;
  return nullptr;
}

// The colour slot of a code, -1 for a code that is not a colour.
int32_t ColorSlot(int16_t code) {
  switch (code) {
    case qzattr::kColor: return 0;
    case qzattr::kBackColor: return 1;
    case qzattr::kStrikeColor: return 2;
    case qzattr::kUnderlineColor: return 3;
    case qzattr::kShadowColor: return 4;
    case qzattr::kParaBackColor: return 5;
    case qzattr::kBorderColor: return 6;
    default: return -1;
  }
}

// The none flag of a colour that may be none, 0 for the others.
uint8_t NoneFlag(int16_t code) {
  switch (code) {
    case qzattr::kStrikeColor: return 1;
    case qzattr::kUnderlineColor: return 2;
    case qzattr::kBackColor: return 4;
    case qzattr::kParaBackColor: return 8;
    default: return 0;
  }
}

bool StoredInTwips(int16_t code) {
  return code == qzattr::kLeftIndent || code == qzattr::kFirstIndent || code == qzattr::kRightIndent ||
         code == qzattr::kBorderSpacing;
}

// There are 1440 twips to an inch, and the cast drops the fraction: 100 twips at 96 pixels per
// inch are 6.67 and give 6.
int32_t TwipsToPixels(int32_t twips) {
  return int32_t(double(twips) * QZWriteResolution() * 0.0006944444444444445);
}
}  // namespace

void QZWriteProperties::Set(int16_t code, int32_t value) {
  if (const StyleField* field = FindStyleField(code)) {
    // A value too wide for its field is cut, not refused. Code 4 has mask 0x70: 5 is stored as
    // 0x50, while 9 loses its top bit and reads back as 1.
    const uint16_t mask = uint16_t(((1u << field->width) - 1) << field->shift);
    style_ = uint16_t((style_ & ~mask) | ((uint32_t(value) << field->shift) & mask));
    return;
  }
  const int32_t slot = ColorSlot(code);
  if (slot >= 0) {
    // The flag keeps "none" apart from white, as -1 and 0xFFFFFF leave the same three bytes. A
    // colour without a flag reads -1 back as 0xFFFFFF.
    if (const uint8_t flag = NoneFlag(code)) {
      if (value == -1)
        noneFlags_ |= flag;
      else
        noneFlags_ = uint8_t(noneFlags_ & ~flag);
    }
    colors_[slot][0] = uint8_t(value);
    colors_[slot][1] = uint8_t(value >> 8);
    colors_[slot][2] = uint8_t(value >> 16);
    return;
  }
  switch (code) {
    case qzattr::kFont: font_ = int16_t(value); break;
    case qzattr::kSize: size_ = uint8_t(value); break;
    case qzattr::kStyleSheet: styleSheet_ = int16_t(value); break;
    case qzattr::kReserved: reserved_ = value; break;
    case qzattr::kInterline: interline_ = int8_t(value); break;
    case qzattr::kBullet: bullet_ = uint16_t(value); break;
    case qzattr::kLeftIndent: leftIndent_ = int16_t(value); break;
    case qzattr::kFirstIndent: firstIndent_ = int16_t(value); break;
    case qzattr::kRightIndent: rightIndent_ = int16_t(value); break;
    case qzattr::kBorderStyle: borders_ = uint8_t((borders_ & 0xF0) | (value & 0x0F)); break;
    case qzattr::kLeftBorder:
    case qzattr::kRightBorder:
    case qzattr::kTopBorder:
    case qzattr::kBottomBorder: {
      // The low four bits of borders_ hold the style and the high four the sides, so the four side
      // codes must be consecutive, starting with kLeftBorder.
      const uint8_t bit = uint8_t(1u << (4 + code - qzattr::kLeftBorder));
      borders_ = uint8_t((value & 1) != 0 ? (borders_ | bit) : (borders_ & ~bit));
      break;
    }
    case qzattr::kBorderSpacing: borderSpacing_ = uint8_t(value); break;
    default: break;
  }
}

int32_t QZWriteProperties::Get(int16_t code) const {
  if (const StyleField* field = FindStyleField(code))
    return int32_t((style_ >> field->shift) & ((1u << field->width) - 1));
  const int32_t slot = ColorSlot(code);
  if (slot >= 0) {
    const uint8_t flag = NoneFlag(code);
    if (flag != 0 && (noneFlags_ & flag) != 0) return -1;
    return int32_t(colors_[slot][0]) | (int32_t(colors_[slot][1]) << 8) | (int32_t(colors_[slot][2]) << 16);
  }
  switch (code) {
    case qzattr::kFont: return font_;
    case qzattr::kSize: return size_;
    case qzattr::kStyleSheet: return styleSheet_;
    case qzattr::kReserved: return reserved_;
    case qzattr::kInterline: return interline_;
    case qzattr::kBullet: return bullet_;
    case qzattr::kLeftIndent: return leftIndent_;
    case qzattr::kFirstIndent: return firstIndent_;
    case qzattr::kRightIndent: return rightIndent_;
    case qzattr::kBorderStyle: return borders_ & 0x0F;
    case qzattr::kLeftBorder:
    case qzattr::kRightBorder:
    case qzattr::kTopBorder:
    case qzattr::kBottomBorder: return (borders_ >> (4 + code - qzattr::kLeftBorder)) & 1;
    case qzattr::kBorderSpacing: return borderSpacing_;
    default: return 0;
  }
}

// Copies member by member, so a member added to the class is left behind unless it is added here
// too.
void QZWriteProperties::Assign(const QZWriteProperties& other) {
  style_ = other.style_;
  font_ = other.font_;
  leftIndent_ = other.leftIndent_;
  firstIndent_ = other.firstIndent_;
  rightIndent_ = other.rightIndent_;
  styleSheet_ = other.styleSheet_;
  reserved_ = other.reserved_;
  bullet_ = other.bullet_;
  size_ = other.size_;
  interline_ = other.interline_;
  borderSpacing_ = other.borderSpacing_;
  noneFlags_ = other.noneFlags_;
  std::memcpy(colors_, other.colors_, sizeof(colors_));
  borders_ = other.borders_;
}

void QZWriteProperties::Reset() {
  // Zeroing all codes first also clears the none flags; the colours that start as none therefore
  // need their -1 afterwards.
  for (int16_t code = 0; code < qzattr::kCodeCount; ++code) Set(code, 0);
  Set(qzattr::kFont, 1);
  Set(qzattr::kSize, 12);
  Set(qzattr::kBackColor, -1);
  Set(qzattr::kStrikeColor, -1);
  Set(qzattr::kUnderlineColor, -1);
  Set(qzattr::kShadowColor, 0x999999);
  Set(qzattr::kStyleSheet, 1);
  Set(qzattr::kInterline, 10);
  Set(qzattr::kParaBackColor, -1);
  // A quarter of a centimetre in pixels: 7 at 72 pixels per inch.
  Set(qzattr::kBorderSpacing, int32_t(QZWriteResolution() * 0.25 * 0.39370078740157477));
}

void QZWriteProperties::MergeParagraph(const QZWriteProperties& other) {
  // Going through Get and Set leaves the codes outside the range alone even where they share a
  // packed word, and a colour that is none arrives as -1 and stays none.
  for (int16_t code = qzattr::kFirstParagraph; code <= qzattr::kTabChange; ++code) Set(code, other.Get(code));
}

void QZWriteProperties::MergeCharacter(const QZWriteProperties& other) {
  for (int16_t code = 0; code <= qzattr::kLastCharacter; ++code) Set(code, other.Get(code));
}

bool QZWriteProperties::EqualWhere(const QZWriteProperties& other, const QZWritePropertiesStates& states) const {
  // Codes between the character and paragraph ranges are not compared, and with no flag at 1 the
  // answer is true whatever the values.
  for (int16_t code = 0; code <= qzattr::kLastParagraph; ++code) {
    if (code > qzattr::kLastCharacter && code < qzattr::kFirstParagraph) continue;
    if (states.Get(code) == 1 && Get(code) != other.Get(code)) return false;
  }
  return true;
}

int32_t QZWriteProperties::LeftOffset(bool withFirstLine) const {
  int32_t offset = Get(qzattr::kLeftIndent);
  if (withFirstLine) offset += Get(qzattr::kFirstIndent);
  // Spacing and line width count only with a left border. Indent 20, first line -8, spacing 7 and
  // style 6 (width 3) give 22 on the first line and 30 on the others.
  if (Get(qzattr::kLeftBorder) != 0) {
    const int32_t style = Get(qzattr::kBorderStyle);
    offset += Get(qzattr::kBorderSpacing) + (style < 12 ? kQZWriteBorderWidths[style] : 0);
  }
  return offset;
}

int16_t QZWriteProperties::Write(VStream* stream) const {
  stream->PutLong(int32_t(kPropertiesTag));
  stream->PutLong(int32_t(kVersion));
  // Read loops by this count, so it must equal the number of longs written after it; the same
  // holds for the paragraph count below.
  stream->PutByte(17);
  for (int16_t code = 0; code <= qzattr::kLastCharacter; ++code) stream->PutLong(Get(code));
  stream->PutByte(14);
  for (int16_t code = qzattr::kFirstParagraph; code <= qzattr::kLastParagraph; ++code)
    stream->PutLong(StoredInTwips(code) ? QZWritePixelsToTwips(Get(code)) : Get(code));
  return stream->GetError();
}

bool QZWriteProperties::Read(VStream* stream) {
  if (!ReadQZWriteTag(stream, kPropertiesTag)) return false;
  if (uint32_t(stream->ReadLong()) != kVersion || stream->GetError() != 0) return false;
  const int32_t characters = stream->ReadByte();
  for (int16_t code = 0; code < characters && stream->GetError() == 0; ++code) {
    const int32_t value = stream->ReadLong();
    // Set only after a good read: when the stream ends early, or holds fewer values, the remaining
    // codes keep what they had.
    if (stream->GetError() == 0) Set(code, value);
  }
  const int32_t paragraphs = stream->ReadByte();
  for (int16_t i = 0; i < paragraphs && stream->GetError() == 0; ++i) {
    const int16_t code = int16_t(qzattr::kFirstParagraph + i);
    const int32_t value = stream->ReadLong();
    if (stream->GetError() == 0) Set(code, StoredInTwips(code) ? TwipsToPixels(value) : value);
  }
  return true;
}

// Writes 1 because EqualWhere tests for exactly that value.
void QZWritePropertiesStates::SetAll() { std::memset(flags_, 1, sizeof(flags_)); }

void QZWritePropertiesStates::ClearAll() { std::memset(flags_, 0, sizeof(flags_)); }

void QZWritePropertiesStates::Assign(const QZWritePropertiesStates& other) {
  std::memcpy(flags_, other.flags_, sizeof(flags_));
}

int16_t QZWritePropertiesStates::Write(VStream* stream) const {
  stream->PutLong(int32_t(kStatesTag));
  stream->PutLong(int32_t(kVersion));
  stream->PutLong(qzattr::kCodeCount);
  stream->PutBytes(flags_, qzattr::kCodeCount);
  return stream->GetError();
}

bool QZWritePropertiesStates::Read(VStream* stream) {
  if (!ReadQZWriteTag(stream, kStatesTag)) return false;
  if (uint32_t(stream->ReadLong()) != kVersion || stream->GetError() != 0) return false;
  const int32_t count = stream->ReadLong();
  if (stream->GetError() != 0) return false;
  // The stored count may differ from kCodeCount: a negative one is taken as 0, a larger one is cut
  // to the array, and after a smaller one the remaining flags stay as they were.
  const int32_t take = count < 0 ? 0 : (count < qzattr::kCodeCount ? count : qzattr::kCodeCount);
  // Read into a local array first, so a failed read leaves flags_ untouched.
  uint8_t read[qzattr::kCodeCount];
  if (take > 0 && stream->ReadBytes(read, take) != 0) return false;
  std::memcpy(flags_, read, size_t(take));
  return true;
}
