/*
 * Stores strings in chunks as a 32-bit byte count, a 32-bit character set and the bytes. Both
 * readers go through ReadUnits, which turns any known set into UTF-16, so either reader takes what
 * either writer wrote. The converters work unit by unit, so input and output have the same number
 * of units.
 */
#include "quickreport/model/qr_chunk_strings.h"

#include <vector>

#include "foundation/resources/iff_chunk_stream.h"
#include "platform/text/charsets.h"

namespace {

// The text of a string chunk in UTF-16, whatever its set; false (and empty)
// for an unknown set.
int32_t ReadUnits(IffChunkStream* stream, std::u16string* out) {
  out->clear();
  int32_t head[2];
  int32_t err = stream->ReadLongs(head, 2);
  if (err != kIffOk) return err;
  const int32_t count = head[0];
  const int32_t set = head[1];
  IffContext* c = stream->Context();
  if (count < 0 || (set == kChunkSetUtf16 && (count & 1) != 0)) return kIffMalformed;
  // The count is checked before any buffer is sized by it, so a damaged count cannot cause a huge
  // allocation. With 12 bytes left in the chunk, a count of 13 is refused.
  if (count > c->chunkSize - c->bytesDone) return kIffPastChunk;
  // Stepping over the bytes leaves the stream at whatever follows the string, so the caller can
  // read on.
  if (set < kChunkSetMac || set > kChunkSetUtf16) return stream->Skip(count);
  if (set == kChunkSetUtf16) {
    std::vector<int16_t> units(size_t(count / 2));
    err = units.empty() ? kIffOk : stream->ReadShorts(units.data(), int32_t(units.size()));
    if (err != kIffOk) return err;
    for (int16_t u : units) out->push_back(char16_t(uint16_t(u)));
    return kIffOk;
  }
  std::string bytes(size_t(count), '\0');
  err = count == 0 ? kIffOk : stream->ReadBytes(bytes.data(), count);
  if (err != kIffOk) return err;
  for (char b : bytes) out->push_back(set == kChunkSetMac ? MacToUnicode(uint8_t(b)) : AnsiToUnicode(uint8_t(b)));
  return kIffOk;
}

}  // namespace

int32_t WriteChunkString(IffChunkStream* stream, const std::string& mac) {
  int32_t err = stream->WriteLong(int32_t(mac.size()));
  if (err == kIffOk) err = stream->WriteLong(kChunkSetMac);
  if (err == kIffOk && !mac.empty()) err = stream->WriteBytes(mac.data(), int32_t(mac.size()));
  return err;
}

int32_t WriteChunkUniString(IffChunkStream* stream, const std::u16string& text) {
  // The count is in bytes, not units: three units are stored as 6.
  int32_t err = stream->WriteLong(int32_t(text.size() * 2));
  if (err == kIffOk) err = stream->WriteLong(kChunkSetUtf16);
  for (size_t i = 0; err == kIffOk && i < text.size(); ++i) err = stream->WriteShort(int16_t(text[i]));
  return err;
}

int32_t ReadChunkString(IffChunkStream* stream, std::string* mac) {
  std::u16string units;
  // Characters without a Mac counterpart come back as '?', so reading UTF-16 text this way can
  // lose content.
  const int32_t err = ReadUnits(stream, &units);
  *mac = err == kIffOk ? UniToMacText(units) : std::string();
  return err;
}

int32_t ReadChunkUniString(IffChunkStream* stream, std::u16string* text) { return ReadUnits(stream, text); }

std::string MacToAnsiText(const std::string& mac) {
  std::string out;
  out.reserve(mac.size());
  for (char c : mac) {
    const int32_t b = UnicodeToAnsi(MacToUnicode(uint8_t(c)));
    out.push_back(b < 0 ? '?' : char(b));
  }
  return out;
}

std::u16string MacToUniText(const std::string& mac) {
  std::u16string out;
  out.reserve(mac.size());
  for (char c : mac) out.push_back(MacToUnicode(uint8_t(c)));
  return out;
}

std::string UniToMacText(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) {
    // A negative result means no counterpart; the '?' keeps one byte for each unit.
    const int32_t b = UnicodeToMac(u);
    out.push_back(b < 0 ? '?' : char(b));
  }
  return out;
}
