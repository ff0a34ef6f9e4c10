// The Word 97 writer: the texts become one piece of 16-bit units with their
// run and paragraph tables; the table stream, the FIB and the property sets
// are built as byte images and handed to the compound file at the end.
#include "plugins/qzwrite/convert/qzwrite_export_word.h"

#include <algorithm>
#include <cstring>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/framework.h"
#include "plugins/qzwrite/convert/qzwrite_convert_support.h"
#include "plugins/qzwrite/convert/qzwrite_ole_file.h"
#include "plugins/qzwrite/convert/qzwrite_word_sprms.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzword_out {

using Bytes = QZWriteExportWord::Bytes;
using Item = QZWriteEngine::Item;

// Character position cp lives at byte 1024 + 2 * cp of the WordDocument stream, and the bytes
// below 1024 are kept for the FIB. The formatting pages are 512 bytes long and addressed by page
// number, so they have to start at multiples of 512.
constexpr int32_t kFcMin = 1024, kPage = 512, kMinStream = 4096;
// The first is returned for a null argument, the second when the file still reports an error after
// the commit, and the third for a failed step of the compound file, whatever its cause.
constexpr int16_t kNoDocument = 1001, kNotWritten = 1012, kNoMemory = 1041;

void Put8(Bytes* b, uint32_t v) { b->push_back(uint8_t(v)); }
// Low byte first, so 0x1234 becomes 34 12. Higher bits are dropped, which is how negative lengths
// get stored: -360 goes out as 0xFE98.
void Put16(Bytes* b, uint32_t v) {
  b->push_back(uint8_t(v));
  b->push_back(uint8_t(v >> 8));
}
void Put32(Bytes* b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Overwrites bytes that are already there and does not grow the buffer; the caller must have
// appended the room first. Used for sizes and offsets known only after the data behind them is
// built.
void Set16(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}
void Set32(uint8_t* at, uint32_t v) {
  Set16(at, v & 0xFFFF);
  Set16(at + 2, v >> 16);
}
void PutZeros(Bytes* b, size_t count) { b->insert(b->end(), count, 0); }
// Only lengthens: a buffer that has reached the length stays as it is.
void PadTo(Bytes* b, size_t length) {
  if (b->size() < length) PutZeros(b, length - b->size());
}
// A 16-bit count and the characters, at most 255.
void PutCountedString(Bytes* b, const std::u16string& text) {
  // The count is in characters, not bytes, and is taken after the cut, so count and data agree for
  // long texts too. An empty text still writes its two zero bytes, which keeps its place in tables
  // read by position.
  const size_t n = std::min<size_t>(text.size(), 255);
  Put16(b, uint32_t(n));
  for (size_t i = 0; i < n; ++i) Put16(b, text[i]);
}

std::u16string UnitsOf(const VString* text) {
  std::u16string out(size_t(text->GetLength()), u'\0');
  if (!out.empty()) text->GetUniChars(out.data(), 0, int32_t(out.size()));
  return out;
}

// The characters in the Windows ANSI set, at most 255 ('?' for a character
// the set lacks).
std::string AnsiOf(const std::u16string& text) {
  // Gives one byte for one 16-bit unit, so a surrogate pair counts as two characters. The limit is
  // tested before each addition and therefore also bounds the result at 255 bytes.
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < 255; ++i) {
    const char16_t unit = text[i];
    uint8_t byte = unit < 128 ? uint8_t(unit) : uint8_t('?');
    if (unit >= 128 && gTextConverter != nullptr) {
      const char16_t* source = &text[i];
      uint8_t* destination = &byte;
      gTextConverter->ToAnsiFromUnicodeChar(source, destination, &byte + 1);
      // The converter moves destination past what it wrote. A pointer that has not moved means no
      // byte was produced, and whatever byte holds then is replaced.
      if (destination == &byte) byte = uint8_t('?');
    }
    out += char(byte);
  }
  return out;
}

// DTTM: minutes, hours and day in the first word, month and year since
// 1900 in the second.
uint32_t PackDttm(const VDate& date, const VHour& time) {
  // 14:30 on 5 March 1998 gives low = 30 + (14 << 6) + (5 << 11) = 0x2B9E and high = 3 + (98 << 4)
  // = 0x0623, together 0x06232B9E. Seconds are lost, and the top three bits of the second word
  // stay zero. A date before 1900 or without a month becomes 0.
  VDateRecord day{};
  date.GetDate(&day);
  if (day.year < 1900 || day.month < 1) return 0;
  const int32_t seconds = time.GetTime();
  const uint32_t minutes = uint32_t(seconds / 60 % 60), hours = uint32_t(seconds / 3600 % 24);
  const uint32_t low = minutes | (hours << 6) | (uint32_t(day.day & 31) << 11);
  const uint32_t high = uint32_t(day.month & 15) | (uint32_t((day.year - 1900) & 0x1FF) << 4);
  return low | (high << 16);
}

// Appends sprms (a code and its operand) to a list and counts them.
struct SprmList {
  // Borrowed, not owned: items go behind whatever the buffer already holds. count is the number of
  // codes, not of bytes, and operands written straight to the buffer after Code() do not change
  // it.
  Bytes* out;
  int32_t count = 0;
  void Code(uint16_t code) {
    Put16(out, code);
    ++count;
  }
  void Byte(uint16_t code, uint32_t value) {
    Code(code);
    Put8(out, value);
  }
  void Word(uint16_t code, int32_t value) {
    Code(code);
    Put16(out, uint32_t(value) & 0xFFFF);
  }
  void Long(uint16_t code, uint32_t value) {
    Code(code);
    Put32(out, value);
  }
};

// A stream handed out by the compound file, filled in one write.
bool Fill(VStream* stream, const Bytes& bytes) {
  // Success here means error 0 exactly, which is stricter than the last test in WriteDocument,
  // where 200 passes as well. An empty buffer writes nothing and still reports the state of the
  // stream.
  if (stream == nullptr) return false;
  if (!bytes.empty()) stream->WriteBytes(bytes.data(), int32_t(bytes.size()));
  return stream->GetError() == 0;
}

// A property set section being built: the (identifier, offset) table is
// filled as the values are appended.
class PropertySection {
 public:
  // Reserves 8 bytes for size and count and 8 for each table entry, so with 17 properties the
  // first value starts at 144. The count has to equal the number of Begin calls that follow: one
  // more would write its entry over the first value, one fewer would leave a zero entry.
  explicit PropertySection(int32_t count) : count_(count) { PutZeros(&bytes_, size_t(8 + 8 * count)); }
  // Records the current end as the value's offset from the start of the section, so it must run
  // before any byte of that value is appended.
  void Begin(uint32_t id) {
    Set32(bytes_.data() + 8 + 8 * index_, id);
    Set32(bytes_.data() + 12 + 8 * index_, uint32_t(bytes_.size()));
    ++index_;
  }
  void Int(uint32_t id, uint32_t type, uint32_t value) {
    Begin(id);
    Put32(&bytes_, type);
    Put32(&bytes_, value);
  }
  // The 2-byte number is filled up to 4 bytes, which keeps the value behind it aligned.
  void CodePage(uint32_t id) {
    Begin(id);
    Put32(&bytes_, 2);
    Put16(&bytes_, 1252);
    Put16(&bytes_, 0);
  }
  // The parameters come high half first, but the low half is stored first.
  void FileTime(uint32_t id, uint32_t high, uint32_t low) {
    Begin(id);
    Put32(&bytes_, 64);
    Put32(&bytes_, low);
    Put32(&bytes_, high);
  }
  // Length (characters and zero byte), the characters, the zero byte.
  void RawString(const std::string& ansi) {
    Put32(&bytes_, uint32_t(ansi.size() + 1));
    bytes_.insert(bytes_.end(), ansi.begin(), ansi.end());
    Put8(&bytes_, 0);
  }
  // A string value padded with 4 - (length mod 4) zero bytes.
  void String(uint32_t id, const std::string& ansi) {
    Begin(id);
    Put32(&bytes_, 30);
    RawString(ansi);
    // A length that is already a multiple of 4 gets four more zeros, not none: "abc" has length 4
    // with its zero byte and takes 8 bytes, while an empty string has length 1 and takes 4.
    // Offsets are read from the buffer's size, so the table stays right in both cases.
    PutZeros(&bytes_, 4 - (ansi.size() + 1) % 4);
  }
  Bytes& Data() { return bytes_; }
  // Padded to a multiple of 4, with its size and count in front.
  const Bytes& Finish() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    // Must come last, because values appended later would be missing from the size. The result
    // refers to the object's own buffer, so the section has to live until PropertySet has copied
    // it. The padding also keeps a second section aligned.
    Set32(bytes_.data(), uint32_t(bytes_.size()));
    Set32(bytes_.data() + 4, uint32_t(count_));
    return bytes_;
  }

 private:
  Bytes bytes_;
  int32_t count_;
  int32_t index_ = 0;
};

constexpr uint8_t kSummaryId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                    0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr uint8_t kDocSummaryId[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                       0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
constexpr uint8_t kUserDefinedId[16] = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                        0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

// The property set stream: header, section list, sections, zeros to 4096.
Bytes PropertySet(const std::vector<std::pair<const uint8_t*, const Bytes*>>& sections) {
  // Offsets count from the start of the stream. With two sections the header and list take 28 + 2
  // * 20 = 68 bytes, so the first section lies at 68 and the second at 68 plus the first one's
  // size. The sections must therefore be finished before they come here.
  Bytes out;
  Put16(&out, 0xFFFE);
  Put16(&out, 0);
  for (uint8_t b : {0x03, 0x0A, 0x01, 0x00}) Put8(&out, b);
  PutZeros(&out, 16);
  Put32(&out, uint32_t(sections.size()));
  uint32_t offset = uint32_t(28 + 20 * sections.size());
  for (const auto& section : sections) {
    out.insert(out.end(), section.first, section.first + 16);
    Put32(&out, offset);
    offset += uint32_t(section.second->size());
  }
  for (const auto& section : sections) out.insert(out.end(), section.second->begin(), section.second->end());
  PadTo(&out, kMinStream);
  return out;
}

// Pairs a document colour with Word's palette index. The low byte is red: 0x0000FF maps to 6,
// Word's red. Several colours share an index, since the palette is smaller than this list, and -1
// gets the same index as white.
struct Colour {
  int32_t value;
  uint8_t index;
};
constexpr Colour kColours[] = {{0x000000, 1},  {0x000080, 13}, {0x0000FF, 6},  {0x008000, 11}, {0x008080, 14},
                               {0x0099FF, 14}, {0x00E6FF, 7},  {0x19CC00, 4},  {0x666666, 15}, {0xFF9900, 3},
                               {0xFFC0FF, 5},  {0xFFFFFF, 8},  {0x800000, 9},  {0x800080, 12}, {0x808000, 10},
                               {0xA6D9FF, 14}, {0xB3B3FF, 6},  {0xB3FFB3, 4},  {0xCCCCCC, 16}, {0xCCFFFF, 7},
                               {0xFF00CC, 5},  {0xFF9933, 2},  {0xFFE6B3, 2},  {-1, 8}};

// Line width in eighths of a point and line type, by border style.
constexpr uint8_t kBorderForms[12][2] = {{6, 1},   {12, 1}, {18, 1},  {6, 1},  {12, 1}, {18, 1},
                                         {6, 3},   {10, 12}, {10, 13}, {10, 11}, {1, 1}, {3, 1}};

}  // namespace qzword_out

QZWriteExportWord::QZWriteExportWord() = default;
QZWriteExportWord::~QZWriteExportWord() = default;

// ---- conversions -------------------------------------------------------

uint8_t QZWriteExportWord::TabLeaderCode(uint8_t leader) {
  // A leader character outside the three tested ones is not dropped but takes code 1, so '.' and
  // '*' end up alike.
  if (leader == 0) return 0;
  if (leader == '-') return 2;
  if (leader == '_') return 3;
  return 1;
}

// Kinds 2 to 5 become 1 to 4 and the rest fall back to 0. Kind 5, the bar tab, becomes 4;
// BuildParagraphSprms gives it a second stop.
uint8_t QZWriteExportWord::TabJustification(uint8_t kind) { return kind >= 2 && kind <= 5 ? uint8_t(kind - 1) : 0; }

// 0, 2, 3 and 4 pass through. Any other value, such as 7 or -1, becomes 1, so a text with an
// unknown underline stays underlined.
uint8_t QZWriteExportWord::UnderlineCode(int32_t underline) {
  return underline == 0 || (underline >= 2 && underline <= 4) ? uint8_t(underline) : 1;
}

uint8_t QZWriteExportWord::VerticalPositionCode(int32_t vertical) {
  return vertical == 1 || vertical == 2 ? uint8_t(vertical) : 0;
}

// Styles 0, 3, 10 and 11 and values out of range give 0, which BuildParagraphSprms takes as
// nothing to write when it builds a style's own list.
uint8_t QZWriteExportWord::BorderLineKind(int32_t style) {
  if (style == 1 || style == 2 || style == 4 || style == 5) return 1;
  if (style >= 6 && style <= 9) return 2;
  return 0;
}

// Matches exactly; a shade one step away from a listed colour is not found and gives 0. Callers
// thus cannot tell an unknown colour from no colour.
uint8_t QZWriteExportWord::ColourIndex(int32_t colour) {
  using namespace qzword_out;
  for (const Colour& c : kColours)
    if (c.value == colour) return c.index;
  return 0;
}

// The index fills the low five bits and the mask keeps it from touching the constant part.
// 0x0000FF has index 6 and gives 0x0506; an unknown colour gives 0x0500.
uint16_t QZWriteExportWord::ShadingOf(int32_t colour) { return uint16_t((ColourIndex(colour) & 31) + 0x0500); }

uint32_t QZWriteExportWord::BorderCode(const QZWriteProperties& properties) const {
  using namespace qzword_out;
  // Packs width, line type, colour index and spacing into one byte each, lowest first. Style 0 in
  // black with 8 pixels of spacing at 96 per inch gives 6, 1, 1 and 8 * 72 / 96 = 6 points, so
  // 0x06010106. A style outside 0 to 11 gets width and type 0. The spacing field has five bits,
  // hence a range of 0 to 31 points.
  const int32_t style = properties.Get(qzattr::kBorderStyle);
  const uint8_t width = style >= 0 && style < 12 ? kBorderForms[style][0] : 0;
  const uint8_t type = style >= 0 && style < 12 ? kBorderForms[style][1] : 0;
  const int32_t spacing = properties.Get(qzattr::kBorderSpacing);
  const uint32_t points = uint32_t(int64_t(spacing) * 72 / (resolution_ > 0 ? resolution_ : 96)) & 31;
  return uint32_t(width) | (uint32_t(type) << 8) | (uint32_t(ColourIndex(properties.Get(qzattr::kBorderColor))) << 16) |
         (points << 24);
}

int32_t QZWriteExportWord::Twips(int32_t pixels) const {
  // At 96 pixels per inch a pixel is 15 twips, so 10 pixels give 150. The product is formed in 64
  // bits because a large pixel count times 1440 could overflow 32. Division truncates toward zero,
  // and a resolution of zero or less counts as 96.
  return int32_t(int64_t(pixels) * 1440 / (resolution_ > 0 ? resolution_ : 96));
}

bool QZWriteExportWord::IsDefault(int32_t pixels, int32_t twips) const {
  // Compares in pixels, since converting back to twips loses the fraction. At 75 pixels per inch
  // 720 twips are 37 pixels, and 37 pixels are only 710 twips: a comparison in twips would take
  // the default for a change.
  return pixels == int32_t(int64_t(resolution_) * twips / 1440);
}

// ---- property lists ----------------------------------------------------

int32_t QZWriteExportWord::BuildCharacterSprms(Bytes* out, const QZWriteProperties& p, const QZWriteProperties* style,
                                               bool withLanguage) {
  using namespace qzword_out;
  // Works in two ways. With a style, as for runs, an attribute is written where it differs from
  // that style. Without one, as for the style sheet's own lists, attributes are compared with
  // fixed defaults such as 10 points and the standard font.
  SprmList list{out};
  auto differs = [&](int16_t code) { return style != nullptr && p.Get(code) != style->Get(code); };
  const struct {
    int16_t attribute;
    uint16_t sprm;
  } kToggles[] = {{qzattr::kBold, qzsprm::kCFBold}, {qzattr::kItalic, qzsprm::kCFItalic}, {qzattr::kStrike, qzsprm::kCFStrike},
                  {qzattr::kShadow, qzsprm::kCFShadow}};
  for (const auto& t : kToggles) {
    const int32_t v = p.Get(t.attribute);
    // The operand 0 matters when there is a style: plain text in a bold style needs an explicit
    // "bold off".
    if (style != nullptr ? differs(t.attribute) : v != 0) list.Byte(t.sprm, v != 0 ? 1 : 0);
  }
  const int32_t capitals = p.Get(qzattr::kCapitals);
  if (style != nullptr ? differs(qzattr::kCapitals) : capitals != 0) {
    // Caps and small caps are two separate switches in Word but one attribute here. Going back to
    // 0 clears both, because the style may have set either.
    if (capitals == 1) list.Byte(qzsprm::kCFCaps, 1);
    if (capitals == 2) list.Byte(qzsprm::kCFSmallCaps, 1);
    if (capitals == 0) {
      list.Byte(qzsprm::kCFSmallCaps, 0);
      list.Byte(qzsprm::kCFCaps, 0);
    }
  }
  // Font numbers start at 1 in the document and at 0 in the file. WriteFontTable writes the fonts
  // in number order, so number - 1 is the index of the entry there.
  const int32_t font = p.Get(qzattr::kFont) - 1;
  bool fontWritten = false;
  // Without a style the comparison is with standardFont_, so WriteStyleSheet has to set that
  // before it builds its first list.
  if (style != nullptr ? differs(qzattr::kFont) : font != standardFont_) {
    list.Word(qzsprm::kCRgFtc0, uint32_t(font));
    list.Word(qzsprm::kCRgFtc2, uint32_t(font));
    fontWritten = true;
  }
  if (differs(qzattr::kUnderline)) list.Byte(qzsprm::kCKul, UnderlineCode(p.Get(qzattr::kUnderline)));
  if (differs(qzattr::kColor)) list.Byte(qzsprm::kCIco, ColourIndex(p.Get(qzattr::kColor)));
  const int32_t size = p.Get(qzattr::kSize);
  // Word counts in half points: 12 is written as 24. With a style, a change of font also brings
  // the size along, even when the size equals the style's.
  if (style != nullptr ? differs(qzattr::kSize) || fontWritten : size != 10) list.Word(qzsprm::kCHps, uint32_t(size * 2));
  if (differs(qzattr::kVertical)) list.Byte(qzsprm::kCIss, VerticalPositionCode(p.Get(qzattr::kVertical)));
  const int32_t back = p.Get(qzattr::kBackColor);
  // A background equal to the paragraph's own is left out, as the paragraph shading already shows
  // it.
  if ((style != nullptr ? differs(qzattr::kBackColor) : back != 0) && back != p.Get(qzattr::kParaBackColor))
    list.Byte(qzsprm::kCHighlight, ColourIndex(back));
  // WriteStyleSheet asks for the language only in the Normal style; runs and the other styles are
  // built without it.
  if (withLanguage && LanguageId() != 0x0400) list.Word(qzsprm::kCRgLid0, LanguageId());
  return list.count;
}

int32_t QZWriteExportWord::BuildParagraphSprms(Bytes* out, const QZWriteProperties& p, const QZWriteTabs& tabs,
                                               const QZWriteProperties* style) {
  using namespace qzword_out;
  // Has the same two ways of working as BuildCharacterSprms: differences from a style for
  // paragraphs, departures from zero for the style sheet's lists. It also depends on earlier calls
  // through topBorder_.
  SprmList list{out};
  auto wanted = [&](int16_t code) { return style != nullptr ? p.Get(code) != style->Get(code) : p.Get(code) != 0; };
  if (wanted(qzattr::kAlignment)) {
    list.Code(qzsprm::kPJc);
    Put8(out, uint32_t(p.Get(qzattr::kAlignment)));
  }
  if (tabs.GetCount() > 0) {
    // At most 64 stops (bar tabs take two), so the counts fit their bytes
    // and the paragraph's entry always fits a page.
    std::vector<std::pair<int32_t, uint8_t>> stops;
    for (int32_t i = 0; i < tabs.GetCount() && int32_t(stops.size()) < kMaxTabStops; ++i) {
      const uint32_t stop = tabs.GetAt(i);
      // The leader sits above the three low bits that hold the justification: a '.' leader on a
      // stop of kind 3 gives 1 * 8 + 2 = 10.
      const uint8_t tbd = uint8_t(TabLeaderCode(TabLeader(stop)) * 8 + TabJustification(TabKind(stop)));
      stops.emplace_back(Twips(TabPosition(stop)), tbd);
      // A bar tab draws a line but does not stop the text, so a plain left stop without leader
      // follows at the border spacing to its right. It is left out when the bar itself took the
      // last free place.
      if (TabKind(stop) == 5 && int32_t(stops.size()) < kMaxTabStops)
        stops.emplace_back(Twips(TabPosition(stop) + p.Get(qzattr::kBorderSpacing)), 0);
    }
    const uint32_t n = uint32_t(stops.size());
    list.Code(qzsprm::kPChgTabsPapx);
    // The length byte covers the two counts, n positions of two bytes and n descriptors of one:
    // two stops give 8, and 64 stops give 194, still within a byte. The 0 that follows is the
    // number of stops removed. Positions all come before descriptors, hence the two loops.
    Put8(out, 3 * n + 2);
    Put8(out, 0);
    Put8(out, n);
    for (const auto& s : stops) Put16(out, uint32_t(s.first));
    for (const auto& s : stops) Put8(out, s.second);
  }
  const int32_t lineKind = BorderLineKind(p.Get(qzattr::kBorderStyle));
  if (style != nullptr ? p.Get(qzattr::kBorderStyle) != style->Get(qzattr::kBorderStyle) : lineKind != 0) {
    list.Code(qzsprm::kPBrcl);
    Put8(out, uint32_t(lineKind));
  }
  const struct {
    int16_t attribute;
    uint16_t sprm;
  } kIndents[] = {{qzattr::kRightIndent, qzsprm::kPDxaRight}, {qzattr::kLeftIndent, qzsprm::kPDxaLeft}, {qzattr::kFirstIndent, qzsprm::kPDxaLeft1}};
  for (const auto& indent : kIndents)
    if (wanted(indent.attribute)) {
      list.Code(indent.sprm);
      // Indents may be negative, as for a hanging first line: -24 pixels at 96 per inch are -360
      // twips, stored as 0xFE98.
      Put16(out, uint32_t(Twips(p.Get(indent.attribute))) & 0xFFFF);
    }
  if (style == nullptr || wanted(qzattr::kInterline)) {
    list.Code(qzsprm::kPDyaLine);
    // Word takes 240 with the multiple flag set as single spacing, so the attribute counts tenths
    // of a line: 10 gives 240 and 15 gives 360. A style's own list writes it even when it is 0.
    Put16(out, uint32_t(p.Get(qzattr::kInterline) * 24) & 0xFFFF);
    Put16(out, 1);
  }
  const uint32_t brc = BorderCode(p);
  auto side = [&](int16_t attribute) {
    return (style == nullptr || p.Get(attribute) != style->Get(attribute)) && p.Get(attribute) == 1;
  };
  if (side(qzattr::kTopBorder)) {
    // Word joins neighbouring paragraphs with equal borders into one box and draws the top line
    // only above the first. The "between" line restores it above the others. topBorder_ is set at
    // the end of this method, so this applies from the second list on.
    if (topBorder_ != 0) {
      list.Code(qzsprm::kPBrcBetween);
      Put32(out, brc);
    }
    list.Code(qzsprm::kPBrcTop);
    Put32(out, brc);
  }
  const struct {
    int16_t attribute;
    uint16_t sprm;
  } kSides[] = {{qzattr::kBottomBorder, qzsprm::kPBrcBottom}, {qzattr::kLeftBorder, qzsprm::kPBrcLeft}, {qzattr::kRightBorder, qzsprm::kPBrcRight}};
  for (const auto& s : kSides)
    if (side(s.attribute)) {
      list.Code(s.sprm);
      Put32(out, brc);
    }
  const int32_t shade = p.Get(qzattr::kParaBackColor);
  // A style's own list leaves out shades the palette lacks. Against a style such a shade is
  // written as 0x0500, since the difference has to override the style's shading.
  if (style != nullptr ? wanted(qzattr::kParaBackColor) : ColourIndex(shade) != 0) {
    list.Code(qzsprm::kPShd);
    Put16(out, ShadingOf(shade));
  }
  // Set when a top border was written, else when the top border attribute
  // was uniform: every list here is built for one uniform run or paragraph.
  topBorder_ = 1;
  return list.count;
}

int32_t QZWriteExportWord::BuildSectionSprms(Bytes* out) {
  using namespace qzword_out;
  // Writes just what departs from Word's default page: 12240 by 15840 twips (8.5 by 11 inches),
  // side margins of 1800, top and bottom of 1440, headers at 720. A document with these values
  // yields an empty list, and WriteDocument then adds no section properties.
  const QZWriteDocParams& dp = document_->Params();
  SprmList list{out};
  auto length = [&](uint16_t code, int32_t pixels, int32_t defaultTwips) {
    if (!IsDefault(pixels, defaultTwips)) list.Word(code, Twips(pixels));
  };
  if (dp.differentFirst_) {
    list.Byte(qzsprm::kSBkc, dp.firstPageSide_ ? 3 : 4);
    list.Byte(qzsprm::kSFTitlePage, 1);
  }
  if (dp.columns_ > 1) {
    // Word stores the number of additional columns, so two columns are written as 1.
    list.Word(qzsprm::kSCcolumns, dp.columns_ - 1);
    length(qzsprm::kSDxaColumns, dp.columnSpacing_, 720);
  }
  length(qzsprm::kSDyaHdrTop, dp.margins_[QZWriteDocParams::kHeaderTop], 720);
  length(qzsprm::kSDyaHdrBottom, dp.margins_[QZWriteDocParams::kFooterBottom], 720);
  if (dp.columnSeparator_) list.Byte(qzsprm::kSLBetween, 1);
  if (dp.firstPageNumber_ != 1) list.Word(qzsprm::kSPgnStart, dp.firstPageNumber_);
  // Word's orientation codes: 1 portrait, 2 landscape.
  VPrintRecord* print = document_->GetPrintRecord();
  if (print != nullptr && print->IsLandscape()) list.Byte(qzsprm::kSBOrientation, 2);
  length(qzsprm::kSXaPage, dp.GetPaperWidth(), 12240);
  length(qzsprm::kSYaPage, dp.GetPaperHeight(), 15840);
  length(qzsprm::kSDxaLeft, dp.leftMargin_, 1800);
  length(qzsprm::kSDxaRight, dp.rightMargin_, 1800);
  length(qzsprm::kSDyaTop, dp.margins_[QZWriteDocParams::kTop], 1440);
  length(qzsprm::kSDyaBottom, dp.margins_[QZWriteDocParams::kBottom], 1440);
  if (dp.binding_ != 0) list.Word(qzsprm::kSDzaGutter, Twips(dp.binding_));
  return list.count;
}

// ---- styles ------------------------------------------------------------

const QZWriteStyleSheet* QZWriteExportWord::StyleOf(int16_t number) {
  // Loads a style once and keeps it, so runs and paragraphs can ask for it freely. The returned
  // pointer stays valid while others are added, since the map holds pointers to the objects and
  // not the objects.
  auto found = styles_.find(number);
  if (found != styles_.end()) return found->second.get();
  auto style = std::make_unique<QZWriteStyleSheet>();
  // A style that cannot be loaded becomes a copy of style 1. Leaving number 1 out of this branch
  // is what ends the recursion when style 1 itself fails to load.
  if (!style->Load(document_, document_->GetChunks(), number) && number != 1) {
    const QZWriteStyleSheet* standard = StyleOf(1);
    style->Assign(*standard);
  }
  const QZWriteStyleSheet* made = style.get();
  styles_[number] = std::move(style);
  return made;
}

int16_t QZWriteExportWord::StyleIndex(int16_t number, bool paragraph) const {
  // Must agree with the places WriteStyleSheet uses: Normal at 0, Default Paragraph Font at 10,
  // the others from 14. With styleNumbers_ = {1, 4, 7}, style 7 is at i = 2 and gets 16, while 14
  // stays an empty slot. An unknown number falls back to 0, Normal.
  if (number == 1) return paragraph ? 0 : 10;
  for (size_t i = 0; i < styleNumbers_.size(); ++i)
    if (styleNumbers_[i] == number) return int16_t(i + 1 + 13);
  return 0;
}

// ---- the texts -----------------------------------------------------------

void QZWriteExportWord::CloseRun(const QZWriteProperties& state) {
  const int32_t end = int32_t(units_.size());
  // Nothing was added since the last run, as when several records follow each other; no empty run
  // may reach the pages.
  if (runStart_ >= end) return;
  Span run;
  run.start = runStart_;
  run.end = end;
  BuildCharacterSprms(&run.grpprl, state, &StyleOf(int16_t(state.Get(qzattr::kStyleSheet)))->Attributes(), false);
  // A change that leaves the list the same, or is undone before any text, would split the run for
  // nothing. Joining needs touching positions too, so runs with a gap between them stay apart.
  if (!runs_.empty() && runs_.back().end == run.start && runs_.back().grpprl == run.grpprl)
    runs_.back().end = end;
  else
    runs_.push_back(std::move(run));
  runStart_ = end;
}

void QZWriteExportWord::CloseParagraph(const QZWriteProperties& state, const QZWriteTabs& tabs) {
  // Called after the paragraph mark has been appended, so the range includes it. The attributes
  // and tabs in force at the mark apply to the whole paragraph, even if they were set halfway
  // through it.
  Span paragraph;
  paragraph.start = paragraphStart_;
  paragraph.end = int32_t(units_.size());
  const int16_t number = int16_t(state.Get(qzattr::kStyleSheet));
  paragraph.istd = uint16_t(StyleIndex(number, true));
  BuildParagraphSprms(&paragraph.grpprl, state, tabs, &StyleOf(number)->Attributes());
  paragraphs_.push_back(std::move(paragraph));
  paragraphStart_ = int32_t(units_.size());
}

void QZWriteExportWord::AddUnit(char16_t unit, const QZWriteProperties& state, const QZWriteTabs& tabs) {
  // The unit goes in first because CloseParagraph takes the current length as the paragraph's end.
  units_.push_back(unit);
  if (unit == 13) CloseParagraph(state, tabs);
}

void QZWriteExportWord::AppendShownText(QZWriteEngine* engine, int32_t offset, const QZWriteProperties& state,
                                        const QZWriteTabs& tabs) {
  QZWriteForShownCharacters(engine, offset, [&](char16_t unit) {
    // Paragraph marks inside the shown text are dropped; they would split the paragraph that holds
    // the object.
    if (unit != 13) AddUnit(unit, state, tabs);
  });
}

int32_t QZWriteExportWord::AppendText(QZWriteEngine* engine, bool story) {
  using namespace qzword_out;
  // Returns where the text starts, also when nothing is added. The body gets a closing mark if it
  // lacks one, so an empty body or a null engine still yields one paragraph. A story that has text
  // gets a further mark: "Hi" becomes H, i, 13 in the body and H, i, 13, 13 in a header.
  const int32_t start = int32_t(units_.size());
  runStart_ = paragraphStart_ = start;
  // A new state for every text, so the formatting at the end of one does not carry over into the
  // next.
  QZWriteProperties state;
  QZWriteTabs tabs;
  for (int32_t offset = 0; engine != nullptr;) {
    const Item item = engine->ItemAt(offset);
    // An item without a positive size would keep the offset in place and loop for ever, so it ends
    // the text as a broken one does.
    if (item.kind == Item::kEnd || item.kind == Item::kBroken || item.size <= 0) break;
    if (item.kind == Item::kCharacter) {
      AddUnit(char16_t(item.unit), state, tabs);
    } else if (item.kind == Item::kRecord) {
      const int16_t code = int16_t(item.unit);
      if (code == qzattr::kTabChange) {
        tabs.SetTab(uint32_t(item.value));
      } else if (code <= qzattr::kLastCharacter) {
        // The run is closed with the old value before the new one is stored, otherwise the text
        // already collected would take the new look. Paragraph attributes do not end a run; they
        // are read at the paragraph mark.
        if (state.Get(code) != item.value) CloseRun(state);
        state.Set(code, item.value);
      } else {
        state.Set(code, item.value);
      }
    } else {
      switch (item.unit) {
        case qzobj::kTab: AddUnit(9, state, tabs); break;
        case qzobj::kPageBreak: AddUnit(12, state, tabs); break;
        case qzobj::kColumnBreak: AddUnit(14, state, tabs); break;
        case qzobj::kSoftHyphen: AddUnit(45, state, tabs); break;
        case qzobj::kPicture: AddUnit(1, state, tabs); break;
        case qzobj::kPageNumber:
        case qzobj::kExpression:
        case qzobj::kDateTime: AppendShownText(engine, offset, state, tabs); break;
        default: break;
      }
    }
    offset += item.size;
  }
  const int32_t length = int32_t(units_.size()) - start;
  if (!story || length > 0) {
    if (length == 0 || units_.back() != 13) AddUnit(13, state, tabs);
    if (story) AddUnit(13, state, tabs);
  }
  // Comes after the closing marks, so the runs cover these as well.
  CloseRun(state);
  return start;
}

void QZWriteExportWord::PrepareMainText() {
  // Must run before CollectHeadersFooters: ccpText_ is the zero point for the header positions,
  // and the stories follow the body in the same unit list.
  AppendText(document_->GetBody(), false);
  ccpText_ = int32_t(units_.size());
}

void QZWriteExportWord::CollectHeadersFooters() {
  // headerCps_ holds the start of each story, relative to the end of the body. Entries 0 to 5 are
  // for unused separator stories, 6 to 11 for left header, header, left footer, footer, first
  // header and first footer, and 12 is the end. A story that is absent or empty has the same
  // position as its successor, so the order of the calls below is fixed.
  const QZWriteDocParams& dp = document_->Params();
  auto cp = [this](int32_t at) { return at - ccpText_; };
  auto story = [this](int32_t text) { return AppendText(document_->GetHeaderFooter(text), true); };
  auto end = [this]() { return int32_t(units_.size()); };
  for (int32_t i = 0; i < 7; ++i) headerCps_[i] = 0;
  if (dp.differentLeftRight_) story(QZWriteDocument::kLeftHeader);
  headerCps_[7] = cp(story(QZWriteDocument::kHeader));
  headerCps_[8] = cp(end());
  if (dp.differentLeftRight_) story(QZWriteDocument::kLeftFooter);
  headerCps_[9] = cp(story(QZWriteDocument::kFooter));
  headerCps_[10] = headerCps_[11] = cp(end());
  if (dp.differentFirst_) {
    story(QZWriteDocument::kFirstHeader);
    headerCps_[11] = cp(end());
  }
  headerCps_[12] = headerCps_[11];
  if (dp.differentFirst_) {
    story(QZWriteDocument::kFirstFooter);
    headerCps_[12] = cp(end());
  }
  headerCps_[13] = headerCps_[12];
  ccpHdd_ = end() - ccpText_;
  // With "A" as the only header, the story is A, 13, 13: entries 0 to 7 are 0 and 8 to 13 are 3.
  // The two marks then raise entry 13 to 5 and ccpHdd_ to 4. Without any header or footer text
  // nothing is added and ccpHdd_ stays 0.
  if (headerCps_[12] != 0) {
    // Two closing marks; the second is the guard that no count includes.
    QZWriteProperties state;
    QZWriteTabs tabs;
    runStart_ = paragraphStart_ = end();
    AddUnit(13, state, tabs);
    AddUnit(13, state, tabs);
    CloseRun(state);
    headerCps_[13] += 2;
    ccpHdd_ += 1;
  }
}

// ---- WordDocument ------------------------------------------------------

void QZWriteExportWord::WriteText() {
  using namespace qzword_out;
  // Leaves room for the FIB, which WriteFib copies in at the very end when its values are known.
  word_.assign(kFcMin, 0);
  for (char16_t unit : units_) Put16(&word_, unit);
  // Taken before the zeros below, which bring the stream to a page boundary and are not text.
  Set32(fib_ + 28, uint32_t(word_.size()));  // fcMac
  while (word_.size() % kPage != 0) Put16(&word_, 0);
}

// Pages of runs (CHPX) or paragraphs (PAPX) from the current end of the
// WordDocument stream; the bin table lists their last FCs and page numbers.
void QZWriteExportWord::WriteFormattingPages(const std::vector<Span>& spans, bool paragraphs, Bytes* binTable) {
  using namespace qzword_out;
  binTable->clear();
  std::vector<uint32_t> lastFcs, pages;
  // Two bytes for each character after the reserved part: position 10 is at byte 1044.
  auto fcOf = [](int32_t cp) { return uint32_t(kFcMin + 2 * cp); };
  for (size_t next = 0; next < spans.size();) {
    uint8_t page[kPage] = {};
    const size_t first = next;
    // A page fills from both ends. Positions and the offset table grow from the front, property
    // lists grow down from 510, and byte 511 holds the count. low is the start of the lowest list
    // so far.
    int32_t low = 510;
    std::vector<uint8_t> offsets;
    for (; next < spans.size(); ++next) {
      const Span& span = spans[next];
      const int32_t m = int32_t(span.grpprl.size());
      const int32_t n = int32_t(next - first);
      int32_t at = 0;
      if (paragraphs) {
        // Offsets are stored halved in one byte, so each entry must start at an even place. A
        // first list of 4 bytes would start at 503 and moves to 502: a zero, the word count 3, the
        // style index at 504 and the list at 506 to 509.
        at = (low - m - 3) % 2 == 0 ? low - m - 3 : low - m - 4;
        // Room for n + 2 positions of 4 bytes and n + 1 records of 13 bytes is 17 * n + 21. If the
        // entry would reach into it, it opens the next page.
        if (at - 17 * n - 21 < 0) break;
        int32_t w = at;
        // An odd list length makes the entry even with a single count byte; an even one needs a
        // zero byte in front of the count. In both forms the list ends on a whole word.
        if (m % 2 == 1) {
          page[w++] = uint8_t((m + 3) / 2);
        } else {
          page[w++] = 0;
          page[w++] = uint8_t((m + 2) / 2);
        }
        Set16(page + w, span.istd);
        if (m > 0) std::memcpy(page + w + 2, span.grpprl.data(), size_t(m));
        offsets.push_back(uint8_t(at / 2));
      } else {
        at = low - 1 - m;
        // The first entry may move up by one, as byte 510 is still free: 2 bytes of list start at
        // 508 and end at 510. Later ones have to move down, or they would run into the entry
        // above.
        if (at % 2 != 0) at += n == 0 ? 1 : -1;
        // Run entries take one offset byte in place of 13, so the front part needs 4 * (n + 2) +
        // (n + 1) = 5 * n + 9 bytes.
        if (at - 5 * n - 9 < 0) break;
        if (m > 0) {
          page[at] = uint8_t(m);
          std::memcpy(page + at + 1, span.grpprl.data(), size_t(m));
          offsets.push_back(uint8_t(at / 2));
        } else {
          // Offset 0 tells the reader that the run has no properties of its own and looks as its
          // style says.
          offsets.push_back(0);
        }
      }
      low = at;
    }
    const int32_t count = int32_t(next - first);
    if (count == 0) break;  // an entry that fits no page (cannot happen with bounded lists)
    for (int32_t i = 0; i < count; ++i) Set32(page + 4 * i, fcOf(spans[first + size_t(i)].start));
    Set32(page + 4 * count, fcOf(spans[next - 1].end));
    // Paragraph records are 13 bytes long; the 12 behind the offset stay zero.
    const int32_t step = paragraphs ? 13 : 1;
    for (int32_t i = 0; i < count; ++i) page[4 * (count + 1) + step * i] = offsets[size_t(i)];
    page[511] = uint8_t(count);
    // The number is the page's place in the stream, taken before it is appended. This relies on
    // the stream being a multiple of 512 long here.
    pages.push_back(uint32_t(word_.size() / kPage) & 0x3FFFFF);
    lastFcs.push_back(fcOf(spans[next - 1].end));
    word_.insert(word_.end(), page, page + kPage);
  }
  if (pages.empty()) return;
  // For k pages the table holds k + 1 positions and then k page numbers, 8 * k + 4 bytes. Without
  // pages it stays empty and gets length 0 in the FIB.
  Put32(binTable, kFcMin);
  for (uint32_t fc : lastFcs) Put32(binTable, fc);
  for (uint32_t pn : pages) Put32(binTable, pn);
}

void QZWriteExportWord::WriteLvcPages(Bytes* binTable) {
  using namespace qzword_out;
  binTable->clear();
  std::vector<uint32_t> lastFcs, pages;
  for (size_t next = 0; next < paragraphs_.size();) {
    uint8_t page[kPage] = {};
    // 101 paragraphs need 102 positions, 408 bytes, which leaves 103 bytes before the count at
    // 511. Bytes behind the positions stay zero.
    const size_t count = std::min<size_t>(101, paragraphs_.size() - next);
    Set32(page, uint32_t(kFcMin + 2 * paragraphs_[next].start));
    for (size_t i = 0; i < count; ++i) Set32(page + 4 * (i + 1), uint32_t(kFcMin + 2 * paragraphs_[next + i].end));
    page[511] = uint8_t(count);
    next += count;
    pages.push_back(uint32_t(word_.size() / kPage) & 0x3FFFFF);
    lastFcs.push_back(uint32_t(kFcMin + 2 * paragraphs_[next - 1].end));
    word_.insert(word_.end(), page, page + kPage);
  }
  if (pages.empty()) return;
  Put32(binTable, kFcMin);
  for (uint32_t fc : lastFcs) Put32(binTable, fc);
  for (uint32_t pn : pages) Put32(binTable, pn);
}

// ---- table stream parts ------------------------------------------------

void QZWriteExportWord::WriteStyleSheet() {
  using namespace qzword_out;
  // Fixes standardFont_, then writes the styles by rising index. It works from styleNumbers_, as
  // StyleIndex does, so that list must not change between here and the last paragraph.
  const QZWriteStyleSheet* standard = StyleOf(1);
  standardFont_ = int16_t(standard->Attributes().Get(qzattr::kFont) - 1);
  const size_t start = table_.size();
  // The length of the header that follows: six words and three font indices, 18 bytes. The first
  // of the six is the number of slots, filled in at the end.
  Put16(&table_, 18);
  const size_t cstdAt = table_.size();
  for (uint32_t w : {0u, 10u, 1u, 91u, 15u, 2u}) Put16(&table_, w);
  for (int i = 0; i < 3; ++i) Put16(&table_, uint32_t(standardFont_));
  int32_t slots = 0;
  auto writeStd = [&](int32_t istd, uint16_t word0, uint16_t word1, uint16_t word2, const std::u16string& name,
                      const Bytes* paragraphUpx, const Bytes& characterUpx) {
    // A skipped index still takes a slot, written as length 0, so that the reader can count its
    // way to a style. It requires calls with rising istd; 1 to 9 and 11 to 13 are filled this way.
    for (; slots < istd; ++slots) Put16(&table_, 0);
    Bytes body;
    Put16(&body, word0);
    Put16(&body, word1);
    Put16(&body, word2);
    const size_t bchUpeAt = body.size();
    Put16(&body, 0);
    Put16(&body, 0);
    PutCountedString(&body, name);
    Put16(&body, 0);
    if (paragraphUpx != nullptr) {
      // The stated length includes the style index in front of the list but not the padding byte
      // that makes the next part start at an even place.
      Put16(&body, uint32_t(paragraphUpx->size() + 2));
      Put16(&body, uint32_t(istd));
      body.insert(body.end(), paragraphUpx->begin(), paragraphUpx->end());
      if (paragraphUpx->size() % 2 != 0) Put8(&body, 0);
    }
    Put16(&body, uint32_t(characterUpx.size()));
    body.insert(body.end(), characterUpx.begin(), characterUpx.end());
    if (characterUpx.size() % 2 != 0) Put8(&body, 0);
    // The size of the whole entry is known only now; it is put in here as well as in front of the
    // entry.
    Set16(body.data() + bchUpeAt, uint32_t(body.size()));
    Put16(&table_, uint32_t(body.size()));
    table_.insert(table_.end(), body.begin(), body.end());
    slots = istd + 1;
  };
  auto styleUpxs = [&](const QZWriteStyleSheet* style, bool withLanguage, Bytes* paragraph, Bytes* character) {
    QZWriteProperties p;
    p.Assign(style->Attributes());
    QZWriteTabs tabs;
    if (style->SetsTabs()) tabs.CopyFrom(style->Tabs());
    // No style to compare with: these lists describe the style in full. Tabs stay empty unless the
    // style sets them.
    BuildParagraphSprms(paragraph, p, tabs, nullptr);
    BuildCharacterSprms(character, p, nullptr, withLanguage);
  };
  // Normal, then Default Paragraph Font, then the other styles.
  {
    Bytes paragraph, character;
    styleUpxs(standard, true, &paragraph, &character);
    writeStd(0, 0x6000, 0xFFF1, 0x0002, QZWriteStyleSheet::GetName(document_->GetChunks(), 1), &paragraph,
             character);
  }
  {
    Bytes character;
    Put16(&character, qzsprm::kCRgLid0);
    Put16(&character, LanguageId());
    writeStd(10, 0x4041, 0xFFF2, uint16_t(0x0001 | (10 << 4)), u"Default Paragraph Font", nullptr, character);
  }
  for (size_t i = 0; i < styleNumbers_.size(); ++i) {
    const int16_t number = styleNumbers_[i];
    if (number == 1) continue;
    const QZWriteStyleSheet* style = StyleOf(number);
    // place counts style 1's position in the list too, which may leave a gap but matches
    // StyleIndex. The first place gives 14.
    const int32_t place = int32_t(i + 1), istd = 13 + place;
    const bool paragraphs = style->AppliesToParagraphs();
    Bytes paragraph, character;
    styleUpxs(style, false, &paragraph, &character);
    writeStd(istd, uint16_t(((90 + place) & 0xFFF) | 0x6000), paragraphs ? 0x0001 : 0x0002,
             uint16_t((paragraphs ? 2 : 1) | (istd << 4)), QZWriteStyleSheet::GetName(document_->GetChunks(), number),
             paragraphs ? &paragraph : nullptr, character);
  }
  Set16(table_.data() + cstdAt, uint32_t(slots));
  Set32(fib_ + 162, uint32_t(start));
  Set32(fib_ + 166, uint32_t(table_.size() - start));
}

void QZWriteExportWord::WriteFontTable() {
  using namespace qzword_out;
  QZWriteFontTable* fonts = document_->GetFontTable();
  const int32_t count = fonts != nullptr ? fonts->GetFontCount() : 0;
  Put16(&table_, uint32_t(count));
  Put16(&table_, 0);
  for (int32_t k = 1; k <= count; ++k) {
    std::u16string name;
    bool installed = false;
    // A font without a name still gets its entry. Leaving it out would shift the fonts behind it
    // away from the indices used in the runs.
    if (!fonts->GetFontName(k, &name, &installed)) name.clear();
    if (name.size() > 64) name.resize(64);
    // Counts the bytes behind itself: 39 fixed ones, two per character and two for the closing
    // zero. The cut at 64 characters keeps it at 169 or less, within a byte.
    Put8(&table_, uint32_t(2 * name.size() + 41));
    Put8(&table_, 0x44);
    Put16(&table_, 400);
    Put8(&table_, 1);
    Put8(&table_, 0);
    PutZeros(&table_, 34);
    for (char16_t c : name) Put16(&table_, c);
    Put16(&table_, 0);
  }
}

void QZWriteExportWord::WriteDop() {
  using namespace qzword_out;
  const QZWriteDocParams& dp = document_->Params();
  QZWriteDocInfos& infos = document_->Infos();
  // Starts as zeros, so just the non-zero fields are set. The locked state goes in at two places
  // here and once more in WriteFib; a change to it has to cover all three.
  uint8_t dop[500] = {};
  Set16(dop + 0, (dp.widowControl_ ? 0x0002 : 0) | 0x0020);
  Set16(dop + 2, 0x0004);
  dop[4] = 0x41;
  dop[5] = 0x08;
  dop[6] = uint8_t(0x8C | (dp.facingPages_ ? 0x20 : 0) | (infos.locked ? 0x40 : 0));
  dop[7] = infos.locked ? 0x02 : 0;
  Set16(dop + 10, 720);
  Set16(dop + 14, 360);
  Set32(dop + 20, PackDttm(infos.created, infos.createdTime));
  Set32(dop + 24, PackDttm(infos.modified, infos.modifiedTime));
  Set16(dop + 32, 1);
  Set32(dop + 34, 1);
  Set16(dop + 46, 1);
  Set32(dop + 48, 1);
  Set16(dop + 52, 0x0004);
  Set16(dop + 54, 0x1003);
  Set32(dop + 56, 1);
  Set16(dop + 68, 1);
  Set32(dop + 70, 1);
  Set32(dop + 74, 1);
  Set16(dop + 82, (dp.viewMode_ != 0 ? 4 : 1) | 0x320);
  Set16(dop + 400, 1701);
  Set16(dop + 402, 1984);
  Set16(dop + 404, 180);
  Set16(dop + 406, 180);
  Set16(dop + 408, 0x0080);
  Set16(dop + 410, 0x3012);
  Set32(dop + 476, 1);
  Set16(dop + 494, 2);
  Set16(dop + 498, 582);
  // Taken before the block is appended: this is its start in the table stream, and its length
  // follows.
  Set32(fib_ + 402, uint32_t(table_.size()));
  Set32(fib_ + 406, 500);
  table_.insert(table_.end(), dop, dop + 500);
}

void QZWriteExportWord::WriteFib() {
  using namespace qzword_out;
  // Has to come after the last change to fib_, since the copy at the end is what reaches the
  // stream. It also records the size of word_, so it runs after the section properties are
  // appended and before the stream is padded.
  uint8_t* f = fib_;
  Set16(f + 0, 0xA5EC);
  Set16(f + 2, 193);
  Set16(f + 4, 0x0047);
  Set16(f + 6, 0x040C);
  Set16(f + 10, 0x1000 | (document_->Infos().locked ? 0x0400 : 0));
  Set16(f + 12, 191);
  Set32(f + 24, kFcMin);
  Set16(f + 32, 14);
  Set16(f + 34, 0x6A62);
  Set16(f + 36, 0x6A62);
  Set16(f + 38, 0xD98E);
  Set16(f + 40, 0xD98E);
  Set16(f + 60, 0x040C);
  Set16(f + 62, 22);
  Set32(f + 64, uint32_t(word_.size()));
  Set32(f + 68, 0x0001B3EC);
  Set32(f + 72, 0x0001B3EC);
  Set32(f + 76, uint32_t(ccpText_));
  Set32(f + 84, uint32_t(ccpHdd_));
  Set32(f + 108, 0x000FFFFF);
  Set32(f + 120, 0x000FFFFF);
  Set32(f + 132, 0x000FFFFF);
  // The number of offset and length pairs, which start at byte 154; pair() in WriteDocument fills
  // them by their byte place.
  Set16(f + 152, 93);
  std::memcpy(word_.data(), fib_, sizeof fib_);
}

// ---- property sets -------------------------------------------------------

QZWriteExportWord::Bytes QZWriteExportWord::CompObj() {
  using namespace qzword_out;
  Bytes out;
  for (uint32_t w : {1u, 0xFFFEu, 0x0A03u, 0u}) Put16(&out, w);
  for (uint32_t l : {0xFFFFFFFFu, 0x00020906u, 0u, 0x000000C0u, 0x46000000u}) Put32(&out, l);
  for (const char* text : {"Microsoft Word Document", "MSWordDoc", "Word.Document.8"}) {
    // Lengths include the closing zero, which is copied along with the text.
    const size_t n = std::strlen(text) + 1;
    Put32(&out, uint32_t(n));
    out.insert(out.end(), text, text + n);
  }
  Put32(&out, 0x71B239F4);
  Put32(&out, 0);
  Put16(&out, 0);
  return out;
}

QZWriteExportWord::Bytes QZWriteExportWord::SummaryInfo() {
  using namespace qzword_out;
  QZWriteDocInfos& infos = document_->Infos();
  VUniString lastAuthor, second;
  QZWriteListItem(0, 1, &lastAuthor);
  QZWriteListItem(0, 10, &second);
  // Matches the calls below: the code page, nine strings, three times and four numbers. Adding or
  // removing a property means changing this number as well.
  PropertySection s(17);
  s.CodePage(1);
  s.String(2, AnsiOf(UnitsOf(&infos.title)));
  s.String(3, AnsiOf(UnitsOf(&infos.subject)));
  s.String(4, AnsiOf(UnitsOf(&infos.author)));
  s.String(5, "");
  s.String(6, AnsiOf(UnitsOf(&infos.notes)));
  s.String(7, AnsiOf(QZWriteStyleSheet::GetName(document_->GetChunks(), 1)));
  s.String(8, AnsiOf(UnitsOf(&lastAuthor) + UnitsOf(&second)));
  // Lengths count the zero byte here too, as readers take them.
  s.String(9, "1");
  s.String(18, "Microsoft Word 8.0");
  // The three times are the single stamp WriteDocument took at its start, not the document's own
  // dates; those go into the block WriteDop builds.
  s.FileTime(10, fileTimeHigh_, fileTimeLow_);
  s.FileTime(12, fileTimeHigh_, fileTimeLow_);
  s.FileTime(13, fileTimeHigh_, fileTimeLow_);
  s.Int(14, 3, 1);
  s.Int(15, 3, 0);
  s.Int(16, 3, 0);
  s.Int(19, 3, 0);
  const Bytes& section = s.Finish();
  return PropertySet({{kSummaryId, &section}});
}

QZWriteExportWord::Bytes QZWriteExportWord::DocSummaryInfo() {
  using namespace qzword_out;
  QZWriteDocInfos& infos = document_->Infos();
  const std::string title = AnsiOf(UnitsOf(&infos.title));
  // Twelve again has to equal the number of properties, here counting the two vectors opened by
  // hand.
  PropertySection first(12);
  first.CodePage(1);
  first.String(15, AnsiOf(UnitsOf(&infos.company)));
  first.Int(5, 3, 1);
  first.Int(6, 3, 1);
  first.Int(17, 3, 0);
  first.Int(23, 3, 0x00081405);
  first.Int(11, 11, 0);
  first.Int(16, 11, 0);
  first.Int(19, 11, 0);
  first.Int(22, 11, 0);
  // A vector with one string, the title, as the only named part. Property 12 describes the same
  // part as a pair of name and number, so its final 1 has to match the number of titles here.
  first.Begin(13);
  Put32(&first.Data(), 0x101E);
  Put32(&first.Data(), 1);
  first.RawString(title);
  first.Begin(12);
  Put32(&first.Data(), 0x100C);
  Put32(&first.Data(), 2);
  Put32(&first.Data(), 30);
  first.RawString(title);
  Put32(&first.Data(), 3);
  Put32(&first.Data(), 1);
  // A dictionary, the code page and one value. The dictionary names property 2, and its length 10
  // is the nine characters of the name and a zero byte.
  PropertySection second(3);
  second.Begin(0);
  Put32(&second.Data(), 1);
  Put32(&second.Data(), 2);
  Put32(&second.Data(), 10);
  for (char c : std::string("_PID_GUID")) Put8(&second.Data(), uint8_t(c));
  Put8(&second.Data(), 0);
  second.CodePage(1);
  second.Begin(2);
  Put32(&second.Data(), 65);
  // The size in bytes of what follows: 38 characters and a zero, two bytes each.
  Put32(&second.Data(), 78);
  for (char c : std::string("{00000000-0000-0000-0000-000000000000}")) Put16(&second.Data(), uint8_t(c));
  Put16(&second.Data(), 0);
  const Bytes& a = first.Finish();
  const Bytes& b = second.Finish();
  return PropertySet({{kDocSummaryId, &a}, {kUserDefinedId, &b}});
}

// These three return 6 when the stream is null or reports an error. WriteDocument ignores the
// result, so a failure here does not itself stop the export.
int16_t QZWriteExportWord::WriteSummaryInfo(VStream* stream) { return qzword_out::Fill(stream, SummaryInfo()) ? 0 : 6; }
int16_t QZWriteExportWord::WriteDocSummaryInfo(VStream* stream) { return qzword_out::Fill(stream, DocSummaryInfo()) ? 0 : 6; }
int16_t QZWriteExportWord::WriteCompObj(VStream* stream) { return qzword_out::Fill(stream, CompObj()) ? 0 : 6; }

// ---- the whole file ----------------------------------------------------

int16_t QZWriteExportWord::WriteDocument(QZWriteDocument* document, VStream* file) {
  using namespace qzword_out;
  // Builds both main streams in memory before it touches the file. The document passed in is
  // changed on the way: its references are frozen and its undo is switched off.
  if (document == nullptr || file == nullptr) return kNoDocument;
  document_ = document;
  resolution_ = document->Params().GetResolution();
  if (gSystem != nullptr) gSystem->GetSystemFileTime(&fileTimeHigh_, &fileTimeLow_);
  document->EditBody();
  QZWriteProgressGuard guard(document->NewProgress(11, int32_t(units_.size()) + 4096), file);
  // Fields become the text they show; the copy keeps no undo.
  document->GetBody()->SelectStart();
  document->FreezeReferences();
  document->GetUndo()->ResetAndDisable();
  styleNumbers_ = document->GetStyleNumbers();

  // The texts, then the WordDocument stream and the table stream.
  std::memset(fib_, 0, sizeof fib_);
  units_.clear();
  runs_.clear();
  paragraphs_.clear();
  WriteStyleSheet();  // first: the standard font index is used by the lists
  PrepareMainText();
  CollectHeadersFooters();
  WriteText();
  Bytes chpxTable, papxTable, lvcTable;
  // Pages are appended behind the text, which WriteText has brought to a page boundary. Each call
  // adds whole pages, so the next one can number its own from the size of the stream.
  WriteFormattingPages(runs_, false, &chpxTable);
  WriteFormattingPages(paragraphs_, true, &papxTable);
  WriteLvcPages(&lvcTable);
  // Leaves out the guard mark that CollectHeadersFooters appended after the headers.
  const int32_t total = ccpText_ + ccpHdd_;
  auto pair = [this](int32_t at, size_t fc, size_t lcb) {
    Set32(fib_ + at, uint32_t(fc));
    Set32(fib_ + at + 4, uint32_t(lcb));
  };
  auto here = [this]() { return table_.size(); };
  // Style sheet (already written at 0).
  const size_t stshEnd = here();
  pair(154, 0, stshEnd);
  // A length of 0 marks a table as absent. The offset still points at the current end, as it does
  // for the other empty tables below.
  for (int32_t at : {170, 178, 186, 194}) pair(at, stshEnd, 0);
  // Section table.
  const size_t sed = here();
  // Two positions and one descriptor of 12 bytes, 20 in all. The first 0xFFFFFFFF, at sed + 10,
  // means that there are no section properties and is replaced below if there are some.
  Put32(&table_, 0);
  Put32(&table_, uint32_t(total));
  Put16(&table_, 4);
  Put32(&table_, 0xFFFFFFFF);
  Put16(&table_, 0);
  Put32(&table_, 0xFFFFFFFF);
  pair(202, sed, 20);
  const size_t bkd = here();
  pair(658, bkd, 0);
  pair(666, bkd, 0);
  for (int32_t at : {218, 226, 234, 266, 858, 866}) pair(at, bkd, 0);
  // Header stories.
  const size_t hdd = here();
  if (ccpHdd_ != 0)
    for (int32_t cp : headerCps_) Put32(&table_, uint32_t(cp));
  pair(242, hdd, here() - hdd);
  pair(250, here(), chpxTable.size());
  table_.insert(table_.end(), chpxTable.begin(), chpxTable.end());
  pair(258, here(), papxTable.size());
  table_.insert(table_.end(), papxTable.begin(), papxTable.end());
  pair(842, here(), lvcTable.size());
  table_.insert(table_.end(), lvcTable.begin(), lvcTable.end());
  const size_t fields = here();
  for (int32_t at : {282, 290, 298, 306, 314, 322, 330, 338, 450, 474, 482, 490, 498, 562, 570, 578, 586, 594,
                     610, 626, 706})
    pair(at, fields, 0);
  // Saved-by table.
  const size_t savedBy = here();
  Put16(&table_, 0xFFFF);
  Put16(&table_, 2);
  Put16(&table_, 0);
  PutCountedString(&table_, u"QZWrite");
  Put16(&table_, 0);
  pair(722, savedBy, here() - savedBy);
  pair(730, savedBy, 0);
  pair(834, savedBy, 0);
  pair(874, savedBy, 0);
  const size_t cmds = here();
  for (int32_t at : {346, 354, 362, 370, 378, 386, 394, 634, 642, 650, 714}) pair(at, cmds, 0);
  // Piece table: one piece of 16-bit characters.
  const size_t clx = here();
  Put8(&table_, 2);
  // The size of the one piece: two positions and an 8-byte descriptor. With the leading byte and
  // this number the table takes 21 bytes. The start of the text goes in undivided and unflagged,
  // which marks 16-bit characters.
  Put32(&table_, 16);
  Put32(&table_, 0);
  Put32(&table_, uint32_t(total));
  Put16(&table_, 0x0040);
  Put32(&table_, kFcMin);
  Put16(&table_, 0);
  pair(418, clx, 21);
  const size_t ffn = here();
  WriteFontTable();
  pair(274, ffn, here() - ffn);
  WriteDop();
  // Association table.
  const size_t assoc = here();
  Put16(&table_, 0xFFFF);
  Put16(&table_, 18);
  Put16(&table_, 0);
  QZWriteDocInfos& infos = document->Infos();
  // The strings are told apart by place, so the 14 unused ones are written as empty counts.
  for (int32_t i = 0; i < 18; ++i) {
    std::u16string text;
    if (i == 2) text = UnitsOf(&infos.title);
    if (i == 3) text = UnitsOf(&infos.subject);
    if (i == 5) text = UnitsOf(&infos.notes);
    if (i == 6) text = UnitsOf(&infos.author);
    PutCountedString(&table_, text);
  }
  pair(410, assoc, here() - assoc);
  pair(506, here(), 0);
  pair(514, here(), 0);
  pair(538, here(), 0);
  for (int32_t at : {442, 522, 530, 602, 618, 674, 682, 690, 698, 762}) pair(at, sed, 0);
  // Section properties, when the page differs from Word's.
  Bytes sepx;
  BuildSectionSprms(&sepx);
  if (!sepx.empty()) {
    // Addressed by offset because the table has grown, and may have moved, since the section table
    // was written. The list goes behind the formatting pages, with its length in front.
    Set32(table_.data() + sed + 10, uint32_t(word_.size()));
    Put16(&word_, uint32_t(sepx.size()));
    word_.insert(word_.end(), sepx.begin(), sepx.end());
  }
  Set32(fib_ + 850, fileTimeLow_);
  Set32(fib_ + 854, fileTimeHigh_);
  WriteFib();
  // Done after WriteFib, so the size recorded there leaves out these zeros.
  PadTo(&word_, kMinStream);
  PadTo(&table_, kMinStream);

  // The compound file.
  QZWriteOleFile ole(file);
  if (ole.Create() != 0) return kNoMemory;
  VStream *tableStream = nullptr, *wordStream = nullptr, *summary = nullptr, *docSummary = nullptr,
          *compObj = nullptr;
  int32_t pool = -1;
  // The control character is built apart because a hex escape takes in the hex digits after it: in
  // "\x05Document" the D would become part of the number.
  const std::u16string summaryName = std::u16string(1, u'\x05') + u"SummaryInformation";
  const std::u16string docSummaryName = std::u16string(1, u'\x05') + u"DocumentSummaryInformation";
  const std::u16string compObjName = std::u16string(1, u'\x01') + u"CompObj";
  if (ole.CreateStream(u"0Table", &tableStream) != 0 || ole.CreateStream(u"WordDocument", &wordStream) != 0 ||
      ole.CreateStream(summaryName.c_str(), &summary) != 0)
    return kNoMemory;
  (void)WriteSummaryInfo(summary);
  // The directory tree is linked by hand and must follow the compound file's name order, shorter
  // names first: 0Table (6), CompObj with its prefix (8), ObjectPool (10), WordDocument (12), then
  // the two summaries (19 and 27). The summary is the top; a reader searching by name would miss
  // an entry on the wrong side.
  ole.SetChildOf(summary, ole.FindRootEntry());
  ole.SetLeftSiblingTo(summary, wordStream);
  if (ole.CreateStream(docSummaryName.c_str(), &docSummary) != 0) return kNoMemory;
  (void)WriteDocSummaryInfo(docSummary);
  ole.SetRightSiblingTo(summary, docSummary);
  ole.CloseStream(summary);
  ole.CloseStream(docSummary);
  if (ole.CreateStream(compObjName.c_str(), &compObj) != 0) return kNoMemory;
  (void)WriteCompObj(compObj);
  ole.SetLeftSiblingTo(wordStream, compObj);
  ole.SetLeftSiblingTo(compObj, tableStream);
  if (ole.CreateStorage(u"ObjectPool", &pool) != 0) return kNoMemory;
  // ObjectPool, with 10 characters, falls between CompObj and WordDocument, so it hangs to the
  // right of CompObj in WordDocument's left branch.
  ole.SetRightSibling(compObj, pool);
  ole.CloseStream(compObj);
  // The table stream is not written if the first write fails, but the commit runs in either case;
  // both results are looked at afterwards.
  const bool written = Fill(wordStream, word_) && Fill(tableStream, table_);
  const int16_t committed = ole.Commit();
  if (!written || committed != 0) return kNoMemory;
  const int16_t error = file->GetError();
  // 200 counts as success here, as it does for the RTF export.
  return error == 0 || error == 200 ? int16_t(0) : kNotWritten;
}
