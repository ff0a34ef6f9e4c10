// The engine's text as the spellers read it, and strings in the engine's
// own form for what they put back.
#include <cstring>

#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace {

// One item of the bytes at offset: its size, 0 at the end or at a broken
// tail; *position is 1 for a character or an object.
struct QZWriteSpellingItem {
  int32_t size = 0;
  int32_t positions = 0;
  uint16_t unit = 0;     // the character, or the object's kind
  bool object = false;
};

// Decodes one item. A non-zero 16-bit unit is a character of 2 bytes. A zero unit introduces a
// code: below kFirstObject it is an 8-byte record that takes no position, otherwise an object with
// a 12-byte head and the payload size at byte 4. An object with a 14-byte payload thus spans 26
// bytes and counts as one position.
QZWriteSpellingItem QZWriteSpellingItemAt(const uint8_t* text, int32_t used, int32_t offset) {
  QZWriteSpellingItem item;
  const int32_t left = used - offset;
  if (left < 2) return item;
  uint16_t unit = 0;
  std::memcpy(&unit, text + offset, 2);
  if (unit != 0) return {2, 1, unit, false};
  if (left < 4) return item;
  std::memcpy(&unit, text + offset + 2, 2);
  if (unit < qzobj::kFirstObject) return left < 8 ? item : QZWriteSpellingItem{8, 0, unit, false};
  if (left < 12) return item;
  int32_t size = 0;
  std::memcpy(&size, text + offset + 4, 4);
  // Comparing with left - 12, rather than adding 12 to size first, keeps a huge stored size from
  // overflowing.
  if (size < 0 || size > left - 12) return item;
  return {12 + size, 1, unit, true};
}

// Yields exactly one byte per position, so the speller's character indexes stay in step with the
// engine's positions.
char QZWriteSpellingCharacter(const QZWriteSpellingItem& item) {
  if (!item.object) return item.unit <= 0xFF ? char(item.unit) : '?';
  if (item.unit == qzobj::kTab) return '\t';
  if (item.unit == qzobj::kSoftHyphen) return char(0xAD);
  return ' ';
}

}  // namespace

// Appends to out at most n characters from position *start up to end, and leaves *start where the
// next call continues. When nothing could be taken, *start becomes end, so a calling loop
// finishes.
bool QZWriteEngine::ReadPiece(int32_t* start, int32_t end, int32_t n, std::string* out) const {
  if (*start >= end || *start < 0) return false;
  const uint8_t* text = LockText();
  int32_t offset = 0, position = 0;
  // Items differ in size, so a position can be found only by walking from the beginning of the
  // text.
  while (offset < used_ && position < *start) {
    const QZWriteSpellingItem item = QZWriteSpellingItemAt(text, used_, offset);
    if (item.size == 0) break;
    offset += item.size;
    position += item.positions;
  }
  int32_t taken = 0;
  while (offset < used_ && position < end && taken < n) {
    const QZWriteSpellingItem item = QZWriteSpellingItemAt(text, used_, offset);
    if (item.size == 0) break;
    offset += item.size;
    if (item.positions == 0) continue;
    ++position;
    ++taken;
    const char c = QZWriteSpellingCharacter(item);
    *out += c;
    // The period or return has already been appended, so a piece includes the character that ends
    // it.
    if (!item.object && (c == '.' || c == '\r')) break;
    if (item.object && (item.unit == qzobj::kColumnBreak || item.unit == qzobj::kPageBreak)) break;
  }
  UnlockText();
  // A broken tail ends the text where it starts.
  const bool read = taken > 0;
  *start = read ? position : end;
  return read;
}

// Fills two parallel lists: entry i of positions tells where character i lies. Without a selection
// the whole text is exported.
bool QZWriteEngine::ExportForSpelling(std::string* characters, std::vector<int32_t>* positions) const {
  characters->clear();
  positions->clear();
  const int32_t from = HasSelection() ? selStart_ : 0;
  const int32_t to = HasSelection() ? selEnd_ : length_;
  if (from >= to) return false;
  const uint8_t* text = LockText();
  int32_t offset = 0, position = 0;
  while (offset < used_ && position < to) {
    const QZWriteSpellingItem item = QZWriteSpellingItemAt(text, used_, offset);
    if (item.size == 0) break;
    if (item.positions && position >= from) {
      *characters += QZWriteSpellingCharacter(item);
      // The place is kept in 16-bit units, not in positions: a character that follows one 8-byte
      // record at the start of the text gets 4.
      positions->push_back(offset / 2);
    }
    offset += item.size;
    position += item.positions;
  }
  UnlockText();
  return !characters->empty();
}

std::vector<uint8_t> QZWriteEngine::EncodeText(const std::string& text, int32_t* count) {
  std::vector<uint8_t> out;
  auto put16 = [&out](uint16_t unit) {
    uint8_t bytes[2];
    std::memcpy(bytes, &unit, 2);
    out.insert(out.end(), bytes, bytes + 2);
  };
  // The size goes in twice, as payload size and as shown offset. With both equal, no part of the
  // payload counts as shown text.
  auto putObject = [&out, &put16](uint16_t kind, int32_t size) {
    put16(0);
    put16(kind);
    uint8_t bytes[8];
    std::memcpy(bytes, &size, 4);
    std::memcpy(bytes + 4, &size, 4);
    out.insert(out.end(), bytes, bytes + 8);
  };
  for (char c : text) {
    const uint8_t byte = uint8_t(c);
    if (byte == '\t') {
      putObject(qzobj::kTab, 14);
      out.insert(out.end(), 14, uint8_t(0));
    } else if (byte == 0xAD) {
      putObject(qzobj::kSoftHyphen, 2);
      put16(0xAD);
    } else if (byte != 0) {
      put16(byte);
    } else {
      continue;
    }
  }
  *count = 0;
  // Tabs and soft hyphens count one each despite their longer encoding; zero bytes were dropped
  // above and do not count.
  for (char c : text) *count += c != 0;
  return out;
}
