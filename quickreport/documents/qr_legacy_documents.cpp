// Documents of versions 0 and 1: fixed big-endian records, read field by
// field at their offsets. The header (834 bytes), then per column its record
// (194 bytes; 174 in version 0, whose bytes 132-173 stand at 152-193 of the
// later layout), its break records (112 bytes each) and, for a formula
// column, a 16-bit byte count and the tokens. Texts are Mac PStrings.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/token_stream_swap.h"
#include "framework/root/vbyte_channel.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "quickreport/documents/qr_document_format.h"
#include "quickreport/model/qr_document.h"

namespace {

constexpr int32_t kHeaderBytes = 834;
constexpr int32_t kColumnBytes = 194;
constexpr int32_t kOldColumnBytes = 174;
constexpr int32_t kOldColumnSplit = 132;
constexpr int32_t kOldColumnShift = 20;  // bytes 132.. of version 0 land 20 further
constexpr int32_t kBreakBytes = 112;
constexpr int32_t kMaxSortEntries = 20;
constexpr int32_t kEmptyTokenStream = 24;
constexpr int32_t kStreamError = -3;

bool ReadExactly(VByteChannel* stream, void* buffer, int32_t count) {
  int32_t got = count;
  const int16_t err = stream->Read(buffer, &got);
  return (err == 0 || err == verr::kEndOfData) && got == count;
}

int16_t Be16(const uint8_t* r, int32_t at) { return int16_t(LoadBE16(r + at)); }

// A PString of a record, cut to its room (room includes the length byte).
std::string Text(const uint8_t* r, int32_t at, int32_t room) {
  const int32_t length = std::min<int32_t>(r[at], room - 1);
  return std::string(reinterpret_cast<const char*>(r + at + 1), size_t(length));
}

QRStyle StyleOf(int16_t font, int16_t size, int16_t alignment, uint8_t face) {
  QRStyle s(font, size, alignment, face, 0, 0xFFFFFF, -1);
  return s;
}

// The tokens of a formula column in a new stream; an empty one of 24 bytes
// when they are missing or fail the language's check.
Handle ReadLegacyFormula(VByteChannel* stream, int16_t table, bool* failed) {
  uint8_t countBytes[2];
  if (!ReadExactly(stream, countBytes, 2)) {
    *failed = true;
    return nullptr;
  }
  const int32_t count = LoadBE16(countBytes);
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (count > 0 && !ReadExactly(stream, bytes.data(), count)) {
    *failed = true;
    return nullptr;
  }
  Handle tokens = nullptr;
  if (count >= kTokenBlockOverhead) {
    // The head: a 16-bit marker, the 16-bit count of token bytes, the
    // 32-bit handle size; then the tokens in file order.
    uint8_t* b = bytes.data();
    Swap16InPlace(b);
    Swap16InPlace(b + 2);
    Swap32InPlace(b + 4);
    const int32_t used = LoadLE16(b + 2);
    if (used + kTokenBlockOverhead <= count &&
        SwapTokenStream(1, used + kTokenEndSize, reinterpret_cast<Ptr>(b + kTokenStreamHeadSize)) == 0) {
      tokens = AllocHandle(count);
      if (tokens != nullptr) {
        std::memcpy(*tokens, b, size_t(count));
        Handle context = table >= 1 && table <= TableCount() ? TableDescriptorOf(table) : nullptr;
        if (CheckTokens(context, tokens) != 0) {
          FreeHandle(tokens);
          tokens = nullptr;
        }
      }
    }
  }
  return tokens ? tokens : NewTokenStream(kEmptyTokenStream);
}

// One column and its break lines; false stops the reading of columns.
bool ReadLegacyColumn(QRDocument* doc, VByteChannel* stream, int16_t version, bool keepFlags, int16_t breakCount,
                      const uint8_t* lineBits) {
  uint8_t r[kColumnBytes] = {};
  if (version == 0) {
    if (!ReadExactly(stream, r, kOldColumnSplit) ||
        !ReadExactly(stream, r + kOldColumnSplit + kOldColumnShift, kOldColumnBytes - kOldColumnSplit))
      return false;
  } else if (!ReadExactly(stream, r, kColumnBytes)) {
    return false;
  }
  if (!keepFlags) r[190] = r[191] = 0;
  auto column = std::make_unique<QRColumn>(doc);
  QRColumn* c = column.get();
  c->title = Text(r, 0, 52);
  c->titleStyle = StyleOf(Be16(r, 52), Be16(r, 54), Be16(r, 56), r[58]);
  c->format = Text(r, 62, 52);
  c->autoWidth = r[115] != 0;
  c->dataStyle = StyleOf(Be16(r, 158), Be16(r, 160), Be16(r, 162), r[166]);
  c->width = Be16(r, 172);
  c->widthInUse = c->autoWidth ? int16_t(-1) : c->width;
  c->repeatValues = r[190] != 0;
  c->hidden = r[191] != 0;
  for (int16_t k = 0; k < breakCount; ++k) {
    uint8_t b[kBreakBytes];
    if (!ReadExactly(stream, b, kBreakBytes)) return false;
    QRBreakLine line(Text(b, 0, 52), StyleOf(Be16(b, 52), Be16(b, 54), Be16(b, 56), b[58]));
    line.totalBits = b[59];
    c->breakLines.push_back(line);
  }
  if (r[114] != 0) {
    const int16_t table = Be16(r, 152);
    c->source = std::make_unique<QRFieldSource>(table != 0 ? table : doc->table, Be16(r, 154), Be16(r, 156));
  } else {
    bool failed = false;
    Handle tokens = ReadLegacyFormula(stream, doc->table, &failed);
    if (failed || tokens == nullptr) return false;
    const std::string name = Text(r, 120, 32);
    const int16_t number = name.size() > 1 ? int16_t(std::atoi(name.c_str() + 1)) : int16_t(-1);
    c->source = std::make_unique<QRFormulaSource>(tokens, number, doc->ownerArea);
    DisposeTokenStream(tokens);
  }
  // Bits of the header's line set: 0 title, 1 detail, k + 1 break line k,
  // count + 1 the last break line. Only set flags are applied.
  auto bit = [lineBits](int32_t n) { return n >= 0 && n < 48 && (lineBits[n / 8] >> (n % 8) & 1) != 0; };
  if (bit(0)) c->titleLineHidden = 1;
  if (bit(1)) c->detailLineHidden = 1;
  for (int16_t k = 1; k <= int16_t(c->breakLines.size()); ++k)
    if (bit(k + 1)) c->breakLines[size_t(k - 1)].hidden = 1;
  if (!c->breakLines.empty() && bit(breakCount + 1)) c->breakLines.back().hidden = 1;
  doc->AppendColumn(std::move(column));
  return true;
}

}  // namespace

int32_t ReadLegacyDocument(QRDocument* doc, VByteChannel* stream, int16_t version) {
  doc->kind = kListReport;
  uint8_t h[kHeaderBytes];
  if (!ReadExactly(stream, h, kHeaderBytes)) return kStreamError;
  doc->headerHeight = Be16(h, 0);
  doc->footerHeight = Be16(h, 2);
  doc->margins[0] = Be16(h, 4);
  doc->margins[1] = Be16(h, 6);
  doc->margins[2] = doc->margins[3] = 0;
  doc->headerStyle = StyleOf(Be16(h, 10), Be16(h, 12), 0, h[18]);
  doc->footerStyle = StyleOf(Be16(h, 14), Be16(h, 16), 0, h[19]);
  doc->bandFrame = h[20] != 0;
  const bool keepFlags = Be16(h, 22) < 0;
  const int16_t columns = Be16(h, 28);
  for (int i = 0; i < 3; ++i) {
    doc->headerTexts[i] = Text(h, 114 + 82 * i, 82);
    doc->footerTexts[i] = Text(h, 360 + 82 * i, 82);
  }
  const int16_t sortCount = std::min<int16_t>(Be16(h, 650), kMaxSortEntries);
  for (int16_t i = 0; i < sortCount; ++i) doc->sortList.push_back(Be16(h, 610 + 2 * i));
  const int16_t breakCount = Be16(h, 704);
  doc->breakLineCount = breakCount;
  // A damaged count reads no column rather than a run of garbage.
  if (breakCount < 0 || breakCount > kMaxSortEntries + 1) return 0;
  for (int16_t i = 0; i < columns; ++i)
    if (!ReadLegacyColumn(doc, stream, version, keepFlags, breakCount, h + 698)) break;
  return 0;
}
