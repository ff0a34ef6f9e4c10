// The stored form of a styled text ('wENG') and its repair on reading.
#include <cstring>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace {
constexpr uint32_t kEngineTag = QZWriteTag("wENG");
constexpr uint32_t kVersion0103 = QZWriteTag("0103");
constexpr uint32_t kVersion0104 = QZWriteTag("0104");
// ReadHeader accepts any version number from kVersion0103 to this one, and WriteHeader writes only
// this one. Repair and ConvertAfterLoad choose the object sizes they expect by version_.
constexpr uint32_t kVersion0106 = QZWriteTag("0106");

using Bytes = std::vector<uint8_t>;

// These helpers work in the machine's own byte order and check no bounds, so callers make sure
// that the bytes exist. Copying with memcpy allows any alignment.
uint16_t Get16(const Bytes& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
int32_t Get32(const Bytes& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void Set16(Bytes* b, size_t at, uint16_t v) { std::memcpy(b->data() + at, &v, 2); }
void Set32(Bytes* b, size_t at, int32_t v) { std::memcpy(b->data() + at, &v, 4); }
void Swap16At(Bytes* b, size_t at) { std::swap((*b)[at], (*b)[at + 1]); }
void Swap32At(Bytes* b, size_t at) {
  std::swap((*b)[at], (*b)[at + 3]);
  std::swap((*b)[at + 1], (*b)[at + 2]);
}

// These records hold pixels in memory and twips in the stream. WriteBody and ConvertAfterLoad both
// ask here, so that the same codes are converted in each direction.
bool InTwips(uint16_t code) {
  return code == qzattr::kLeftIndent || code == qzattr::kFirstIndent || code == qzattr::kRightIndent ||
         code == qzattr::kBorderSpacing;
}
// The payload of these objects starts with 14 bytes: three 32-bit lengths (private data, value
// text, reference text) and two single bytes. The private data and the two texts follow.
bool IsField(uint16_t kind) {
  return kind == qzobj::kPageNumber || kind == qzobj::kExpression ||
         (kind >= qzobj::kDateTime && kind <= qzobj::kRtfExpression);
}
bool IsKnownKind(uint16_t kind) {
  return kind == qzobj::kTab || kind == qzobj::kPicture || (kind >= qzobj::kPageNumber && kind <= qzobj::kRtfExpression);
}

// The value of an attribute record fits its code.
bool ValidRecord(uint16_t code, int32_t value, int32_t fontCount, const int16_t* styles, int32_t styleCount,
                 uint32_t version, bool* missingStyle2) {
  switch (code) {
    case 0: case 1: case 2: case 3: case 41: case 42: case 43: case 44: return value == 0 || value == 1;
    case 4: case 14: return value >= 0 && value <= 4;
    case 5: case 6: return value >= 0 && value <= 2;
    // Font numbers count from 1, so 0 is refused even when there are fonts.
    case 7: return value >= 1 && value <= fontCount;
    case 8: return value >= 1 && value <= 255;
    case 9: case 10: case 11: case 12: case 13: case 38: case 39: return value == -1 || (value >= 0 && value < 0x1000000);
    case 15: {
      for (int32_t i = 0; i < styleCount; ++i)
        if (styles[i] == value) return true;
      // Style 2 is accepted even when the list lacks it, but the flag makes Repair go over the
      // style records a second time.
      if (value == 2) {
        *missingStyle2 = true;
        return true;
      }
      return false;
    }
    // In a text of an older version such a record is dropped by Repair and reported as damage.
    case 16: return version == kVersion0106;
    case 32: return value >= 0 && value <= 3;
    case 33: return value >= 10 && value <= 100;
    case 34: return value == 0 || value >= 32;
    case 35: case 36: case 37: return true;
    case 40: return value >= 0 && value <= 11;
    // The unsigned comparison also refuses negative values, since -1 becomes 4294967295. At a
    // resolution of 72 the limit is 5100 twips.
    case 45: return uint32_t(value) <= uint32_t(367200 / QZWriteResolution());
    case 64: {
      // The value packs the position in its low 16 bits, the leader in the next 8 and the kind in
      // the top 8: 0x012E0048 is position 72, leader 46, kind 1.
      const uint32_t leader = (uint32_t(value) >> 16) & 0xFF, kind = uint32_t(value) >> 24;
      return (leader == 0 || (leader >= 32 && leader <= 127)) && kind <= 5;
    }
    default: return false;
  }
}
}  // namespace

bool QZWriteEngine::WriteHeader(VStream* stream) {
  // The positions are counted before length_ goes into the header. ReadHeader reads the fields in
  // the order written here: five 32-bit values and one byte.
  CountPositions();
  stream->PutLong(int32_t(kEngineTag));
  stream->PutLong(int32_t(kVersion0106));
  stream->PutLong(length_);
  stream->PutLong(selStart_);
  stream->PutLong(selEnd_);
  stream->PutByte(displayMode_);
  return stream->GetError() == 0;
}

// Conversions are made in a separate copy, so the text in memory keeps its pixels. No length is
// written: ReadChunk takes everything after the header as the body.
bool QZWriteEngine::WriteBody(VStream* stream) const {
  const Bytes text = GetBytes();
  Bytes out;
  out.reserve(text.size());
  const int32_t res = QZWriteResolution();
  for (size_t at = 0; at < text.size();) {
    const Item item = ItemAt(int32_t(at));
    // A broken item ends the copy, so only whole items before it are stored.
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    const size_t start = out.size();
    if (item.kind == Item::kObject && item.unit == qzobj::kExpression) {
      int32_t valueOffset = 0, valueSize = 0;
      if (FieldValueAt(int32_t(at), &valueOffset, &valueSize)) {
        WriteExpression(text, at, &out);
        // The step is the item's size in memory, which differs from the size WriteExpression has
        // put out.
        at += size_t(item.size);
        continue;
      }
    }
    out.insert(out.end(), text.begin() + std::ptrdiff_t(at), text.begin() + std::ptrdiff_t(at) + item.size);
    if (item.kind == Item::kRecord) {
      if (InTwips(item.unit)) {
        Set32(&out, start + 4, QZWritePixelsToTwips(item.value));
      } else if (item.unit == qzattr::kTabChange) {
        // Tab positions are stored in points and rounded: at a resolution of 96, 101 pixels give
        // 75.75 and are stored as 76. Loading cuts 101.33 back to 101.
        const int16_t points = int16_t(double(TabPosition(uint32_t(item.value))) * 72 / res + 0.5);
        // Only the two bytes of the position are replaced; the leader and the kind beside them
        // stay.
        Set16(&out, start + 4, uint16_t(points));
      }
    } else if (item.kind == Item::kObject && item.unit == qzobj::kPicture && item.value >= kPictureRecord) {
      // The size test in the condition keeps these writes inside the object. The cache field is
      // stored as 0, and loading clears it again.
      for (size_t i = 0; i < 4; ++i) Set32(&out, start + 12 + 4 * i, QZWritePixelsToTwips(Get32(out, start + 12 + 4 * i)));
      Set32(&out, start + 12 + kPictureCache, 0);
    }
    at += size_t(item.size);
  }
  if (!out.empty()) stream->PutBytes(out.data(), int32_t(out.size()));
  return stream->GetError() == 0;
}

// An expression is stored without its texts, which are computed again on
// reading: only its private data, and when its value is a picture whose
// option flag is set, a 36-byte picture header that keeps the size shown.
void QZWriteEngine::WriteExpression(const Bytes& text, size_t at, Bytes* out) const {
  const size_t body = at + 12;
  const int32_t privateSize = Get32(text, body);
  // The answer is an offset into the whole text, negative when the value is not a picture.
  const int32_t picture = ExpressionPictureAt(int32_t(at));
  const bool keepsSize = picture >= 0 && text[size_t(picture) + 12 + kPictureOption] != 0;
  const int32_t extra = keepsSize ? 12 + kPictureRecord : 0;
  const size_t start = out->size();
  // The new bytes are zero, which already gives the object its leading zero unit and leaves the
  // fields not set below at 0. With 10 private bytes and a kept picture size the object takes 12 +
  // 14 + 10 + 36 = 72 bytes.
  out->resize(start + 12 + 14 + size_t(privateSize) + size_t(extra), 0);
  Set16(out, start + 2, qzobj::kExpression);
  // The first size covers the whole payload, 60 in that example; the second is where the shown
  // text starts within it, 24, just after the private data.
  Set32(out, start + 4, privateSize + extra + 14);
  Set32(out, start + 8, privateSize + 14);
  Set32(out, start + 12, privateSize);
  Set32(out, start + 16, extra);
  Set32(out, start + 20, 0);
  (*out)[start + 24] = text[body + 12];
  (*out)[start + 25] = text[body + 13];
  std::memcpy(out->data() + start + 26, text.data() + body + 14, size_t(privateSize));
  if (!keepsSize) return;
  const size_t header = start + 26 + size_t(privateSize);
  const size_t source = size_t(picture) + 12;
  Set16(out, header + 2, qzobj::kPicture);
  Set32(out, header + 4, kPictureRecord);
  Set32(out, header + 8, kPictureRecord);
  Set32(out, header + 12, QZWritePixelsToTwips(Get32(text, source)));
  Set32(out, header + 16, QZWritePixelsToTwips(Get32(text, source + 4)));
  std::memcpy(out->data() + header + 12 + kPictureOrder, text.data() + source + kPictureOrder, 4);
}

bool QZWriteEngine::ReadHeader(VStream* stream, int32_t* start, int32_t* end, bool* swapped) {
  int16_t before = 0, target = 0;
  // Reading the tag can switch the stream's order. The numbers after it then read correctly, but
  // ReadBody takes raw bytes, so the caller has to learn of the switch to turn them itself.
  stream->GetByteOrders(&before, &target);
  if (!ReadQZWriteTag(stream, kEngineTag)) return false;
  int16_t after = 0;
  stream->GetByteOrders(&after, &target);
  *swapped = before != after;
  const uint32_t version = uint32_t(stream->ReadLong());
  const int32_t length = stream->ReadLong();
  *start = stream->ReadLong();
  *end = stream->ReadLong();
  const uint8_t mode = stream->ReadByte();
  // One check covers all the reads above. The members are set only after it, so a refused header
  // leaves them unchanged, though start, end and swapped may have been written.
  if (stream->GetError() != 0 || version < kVersion0103 || version > kVersion0106) return false;
  version_ = version;
  length_ = length < 0 ? 0 : length;
  displayMode_ = mode;
  return true;
}

bool QZWriteEngine::ReadBody(VStream* stream, int32_t size) {
  ForgetScanState();
  const int32_t held = stream->GetSize() - stream->GetPosition();
  // The size is compared with what the stream still holds before memory is asked for. A refusal
  // here leaves the bytes of the old text in place.
  if (size < 0 || size > held || text_ == nullptr) return false;
  if (gMemoryMgr->GetHandleSize(text_) < size && !gMemoryMgr->SetHandleSize(text_, size)) return false;
  auto* data = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
  const int16_t error = size > 0 ? stream->ReadBytes(data, size) : 0;
  gMemoryMgr->UnlockHandle(text_);
  if (error != 0) {
    // The buffer may be partly overwritten by now, so the text is made empty.
    used_ = 0;
    return false;
  }
  // The handle is never shrunk, so used_ and not the handle's size tells where the text ends.
  used_ = size;
  return true;
}

// Walks the text while turning it: each kind and length must be swapped before it is used to find
// the next item. Where an item is cut short or its length does not fit, the walk ends and the rest
// stays as it is.
void QZWriteEngine::SwapByteOrder() {
  ForgetScanState();
  Bytes text = GetBytes();
  const size_t size = text.size();
  for (size_t at = 0; at + 2 <= size;) {
    Swap16At(&text, at);
    if (Get16(text, at) != 0) {
      at += 2;
      continue;
    }
    if (at + 4 > size) break;
    Swap16At(&text, at + 2);
    const uint16_t kind = Get16(text, at + 2);
    if (kind < qzobj::kFirstObject) {
      if (at + 8 > size) break;
      // A tab change holds a 16-bit position and two single bytes, so only the position is turned;
      // other records hold one 32-bit value.
      if (kind == qzattr::kTabChange)
        Swap16At(&text, at + 4);
      else
        Swap32At(&text, at + 4);
      at += 8;
      continue;
    }
    if (at + 12 > size) break;
    Swap32At(&text, at + 4);
    Swap32At(&text, at + 8);
    const int32_t payload = Get32(text, at + 4);
    // The length is compared with the bytes left after the 12-byte object head; the subtraction
    // cannot wrap because the head was checked above.
    if (payload < 0 || size_t(payload) > size - at - 12) break;
    const size_t body = at + 12;
    if (kind == qzobj::kTab) {
      at = body + size_t(payload);
    } else if (kind == qzobj::kPicture) {
      // The last field turned is the word at 18, so 20 bytes are needed.
      if (payload >= 20) {
        for (size_t i = 0; i < 4; ++i) Swap32At(&text, body + 4 * i);
        Swap16At(&text, body + 18);
      }
      at = body + size_t(payload);
    } else if (IsField(kind) && payload >= 14) {
      for (size_t i = 0; i < 3; ++i) Swap32At(&text, body + 4 * i);
      const int32_t privateSize = Get32(text, body);
      // With an unusable private length the texts cannot be located, so the whole payload is
      // passed over.
      if (privateSize < 0 || size_t(privateSize) > size_t(payload) - 14) {
        at = body + size_t(payload);
        continue;
      }
      if (kind == qzobj::kPageNumber && privateSize >= 4) {
        Swap32At(&text, body + 14);
        const uint32_t value = uint32_t(Get32(text, body + 14));
        // Bit fields lie at opposite ends of the value in the other byte order, so swapping bytes
        // is not enough: the low four bits move to the top and the top bit to the bottom.
        // 0x80000003 becomes 0x30000001.
        Set32(&text, body + 14, int32_t(((value & 0xF) << 28) | (value >> 31)));
      }
      // The walk goes on with the two texts.
      at = body + 14 + size_t(privateSize);
    } else {
      // Soft hyphens, breaks and unknown kinds: on with the payload.
      at = body;
    }
  }
  if (size == 0) return;  // an empty text has nothing to turn
  auto* data = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
  std::memcpy(data, text.data(), size);
  gMemoryMgr->UnlockHandle(text_);
}

// Copies the valid items of the text into a new buffer and drops or mends the others. The result
// is true when nothing was changed. damaged is only ever set to true, so the caller clears it
// first; dropping redundant records or moving them counts as a change but not as damage.
bool QZWriteEngine::Repair(int32_t fontCount, const int16_t* styleNumbers, int32_t styleCount, bool* damaged) {
  ForgetScanState();
  const Bytes text = GetBytes();
  Bytes out;
  out.reserve(text.size());
  bool changed = false;
  auto damage = [&] {
    changed = true;
    if (damaged != nullptr) *damaged = true;
  };
  // Both start from their defaults, so a record that merely repeats a default at the start of the
  // text is redundant.
  QZWriteProperties running;
  QZWriteTabs runningTabs;
  bool paragraphStart = true;
  size_t paragraphOut = 0;
  bool missingStyle2 = false;
  for (int32_t at = 0;;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd) break;
    if (item.kind == Item::kBroken) {
      // Nothing after a broken item can be located, so the text ends there.
      damage();
      break;
    }
    const uint8_t* bytes = text.data() + at;
    if (item.kind == Item::kCharacter) {
      uint16_t unit = item.unit;
      if (unit < 32 && unit != 13) {
        damage();
        unit = '?';
      }
      out.push_back(uint8_t(unit & 0xFF));
      out.push_back(uint8_t(unit >> 8));
      // paragraphOut is the place in the new text where the current paragraph starts.
      if (unit == 13) paragraphOut = out.size();
      paragraphStart = unit == 13;
      at += item.size;
      continue;
    }
    if (item.kind == Item::kRecord) {
      at += item.size;
      if (!ValidRecord(item.unit, item.value, fontCount, styleNumbers, styleCount, version_, &missingStyle2)) {
        damage();
        continue;
      }
      bool redundant = false;
      if (item.unit == qzattr::kTabChange) {
        const uint32_t stop = uint32_t(item.value);
        uint32_t held = 0;
        const bool has = runningTabs.FindTab(TabPosition(stop), &held);
        // A tab record of kind 0 removes a stop, so it is redundant when there is none at that
        // position; any other is redundant when the same stop is already held.
        redundant = TabKind(stop) == 0 ? !has : (has && held == stop);
        if (!redundant) runningTabs.SetTab(stop);
      } else {
        redundant = running.Get(int16_t(item.unit)) == item.value;
        if (!redundant) running.Set(int16_t(item.unit), item.value);
      }
      if (redundant) {
        changed = true;
        continue;
      }
      if (item.unit <= qzattr::kLastCharacter) {
        out.insert(out.end(), bytes, bytes + 8);
        // Once a character attribute is out, later paragraph records no longer count as standing
        // at the start.
        paragraphStart = false;
      } else if (paragraphStart) {
        out.insert(out.end(), bytes, bytes + 8);
      } else {
        // A paragraph record inside its paragraph moves to the start.
        out.insert(out.begin() + std::ptrdiff_t(paragraphOut), bytes, bytes + 8);
        paragraphOut += 8;
        changed = true;
      }
      continue;
    }
    // An object.
    at += item.size;
    const int32_t payload = item.value;
    bool valid = item.shown >= 0 && item.shown <= payload && IsKnownKind(item.unit);
    const bool old = version_ == kVersion0103;
    if (valid) {
      switch (item.unit) {
        // The tab and break sizes of version 0103 are still accepted here, because
        // ConvertAfterLoad brings them to the present form only afterwards.
        case qzobj::kTab: valid = payload == (old ? 10 : 14); break;
        // Texts of '0104' and before hold the 22-byte picture block.
        case qzobj::kPicture: valid = payload >= (version_ <= kVersion0104 ? 22 : kPictureRecord); break;
        case qzobj::kSoftHyphen: valid = payload == 2; break;
        case qzobj::kColumnBreak:
        case qzobj::kPageBreak: {
          const size_t units = old ? 2 : 1;
          valid = size_t(payload) == 2 * units;
          for (size_t i = 0; valid && i < units; ++i) valid = Get16(text, size_t(at - payload) + 2 * i) == 13;
          break;
        }
        default: {
          if (payload < 14) {
            valid = false;
            break;
          }
          // at already points past the object, so its payload starts that many bytes back.
          const size_t body = size_t(at - payload);
          const int32_t l = Get32(text, body), l1 = Get32(text, body + 4), l2 = Get32(text, body + 8);
          // The parts must fill the payload exactly; adding in 64 bits keeps huge lengths from
          // wrapping to a sum that fits.
          valid = l >= 0 && l1 >= 0 && l2 >= 0 && int64_t(l) + l1 + l2 + 14 == payload;
          break;
        }
      }
    }
    if (!valid) {
      damage();
      continue;
    }
    const size_t start = out.size();
    out.insert(out.end(), bytes, bytes + item.size);
    if (item.unit == qzobj::kPageNumber) {
      const size_t body = start + 12;
      const int32_t privateSize = Get32(out, body), valueSize = Get32(out, body + 4), referenceSize = Get32(out, body + 8);
      if (privateSize >= 4) {
        const uint32_t value = uint32_t(Get32(out, body + 14));
        // The top four bits may be 0 to 4; a larger number is cleared and the rest kept, so
        // 0x50000001 becomes 0x00000001.
        if ((value >> 28) > 4) {
          Set32(&out, body + 14, int32_t(value & 0x0FFFFFFF));
          changed = true;
        }
      }
      // The value is laid out afresh: it holds only 'x' until then.
      const size_t valueAt = body + 14 + size_t(privateSize) + (out[body + 12] == 1 ? 0 : size_t(referenceSize));
      for (size_t i = 0; i + 1 < size_t(valueSize); i += 2) {
        if (Get16(out, valueAt + i) == 'x') continue;
        Set16(&out, valueAt + i, 'x');
        changed = true;
      }
      // The shown text is text like any other.
      for (size_t i = body + size_t(item.shown); i + 2 <= out.size();) {
        const uint16_t unit = Get16(out, i);
        if (unit == 0) {
          i += 8;
          continue;
        }
        if (unit < 32 && unit != 13) {
          Set16(&out, i, '?');
          damage();
        }
        i += 2;
      }
    }
    const bool isBreak = item.unit == qzobj::kColumnBreak || item.unit == qzobj::kPageBreak;
    // A column or page break starts a paragraph just as a 13 does.
    if (isBreak) paragraphOut = out.size();
    paragraphStart = isBreak;
  }
  if (missingStyle2) {
    // A second pass is needed because style records before the one that raised the flag were
    // already copied. Objects are stepped over whole.
    for (size_t at = 0; at + 2 <= out.size();) {
      if (Get16(out, at) != 0) {
        at += 2;
        continue;
      }
      const uint16_t code = Get16(out, at + 2);
      if (code < qzobj::kFirstObject) {
        if (code == qzattr::kStyleSheet) Set32(&out, at + 4, Get32(out, at + 4) + 1);
        at += 8;
      } else {
        at += 12 + size_t(Get32(out, at + 4));
      }
    }
    changed = true;
  }
  auto* data = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
  // Repairing drops, moves or overwrites items but never adds bytes, so the result fits the handle
  // as it is.
  if (!out.empty()) std::memcpy(data, out.data(), out.size());
  gMemoryMgr->UnlockHandle(text_);
  used_ = int32_t(out.size());
  CountPositions();
  return !changed;
}

// Brings a loaded text to the present form: twips and points become pixels, and older objects get
// their present sizes. It relies on payload sizes checked by Repair, so it must run after it.
void QZWriteEngine::ConvertAfterLoad() {
  ForgetScanState();
  Bytes text = GetBytes();
  const int32_t res = QZWriteResolution();
  const bool oldPictures = version_ <= kVersion0104;
  auto pictureToPixels = [](Bytes* b, size_t body) {
    for (size_t i = 0; i < 4; ++i) Set32(b, body + 4 * i, QZWriteTwipsToPixels(Get32(*b, body + 4 * i)));
    Set32(b, body + kPictureCache, 0);
  };
  Bytes out;
  out.reserve(text.size());
  for (int32_t at = 0;;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    const size_t start = out.size();
    out.insert(out.end(), text.begin() + at, text.begin() + at + item.size);
    if (item.kind == Item::kRecord) {
      if (InTwips(item.unit)) {
        // The factor is 1/1440 and the cast drops the fraction: 1450 twips at a resolution of 96
        // give 96.67, kept as 96.
        Set32(&out, start + 4, int32_t(double(item.value) * res * 0.0006944444444444445));
      } else if (item.unit == qzattr::kTabChange) {
        const int16_t points = int16_t(Get16(out, start + 4));
        Set16(&out, start + 4, uint16_t(int16_t(double(points) * res * 0.013888888888888888)));
      } else if (item.unit == qzattr::kReference && item.value == 2) {
        Set32(&out, start + 4, 1);
      }
    } else if (item.kind == Item::kObject) {
      if (item.unit == qzobj::kPicture && oldPictures && item.value >= 22) {
        // The 22-byte block of older texts grows to the present 24.
        const uint8_t two[2] = {0, 0};
        // The two bytes go in right after the old block, before any picture data, and both sizes
        // in the object head grow with them: a payload of 122 becomes 124.
        out.insert(out.begin() + std::ptrdiff_t(start + 12 + 22), two, two + 2);
        Set32(&out, start + 4, item.value + 2);
        Set32(&out, start + 8, item.shown + 2);
        out[start + 12 + kPictureOption] = 0;
        Set16(&out, start + 12 + kPictureMode, 5);
        pictureToPixels(&out, start + 12);
      } else if (item.unit == qzobj::kPicture && item.value >= kPictureRecord) {
        pictureToPixels(&out, start + 12);
      } else if (item.unit == qzobj::kExpression) {
        const int32_t picture = ExpressionPictureAt(at);
        // Objects converted earlier may have changed length, so the picture's offset in the old
        // text is made relative to this object before it is used in out.
        if (picture >= 0) pictureToPixels(&out, start + size_t(picture - at) + 12);
      } else if (version_ == kVersion0103 && (item.unit == qzobj::kColumnBreak || item.unit == qzobj::kPageBreak) &&
                 item.value == 4) {
        // A break of version 0103 holds two 13 units; the second is cut off and the size becomes
        // 2.
        out.resize(out.size() - 2);
        Set32(&out, start + 4, 2);
      } else if (version_ == kVersion0103 && item.unit == qzobj::kTab && item.value == 10) {
        out.insert(out.end(), 4, 0);
        Set32(&out, start + 4, 14);
        Set32(&out, start + 8, 14);
      }
    }
    at += item.size;
  }
  // Unlike a repair, this conversion can lengthen the text, so the handle may have to grow first.
  if (text_ != nullptr && (gMemoryMgr->GetHandleSize(text_) >= int32_t(out.size()) ||
                           gMemoryMgr->SetHandleSize(text_, int32_t(out.size())))) {
    auto* data = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
    if (!out.empty()) std::memcpy(data, out.data(), out.size());
    gMemoryMgr->UnlockHandle(text_);
    used_ = int32_t(out.size());
  }
  ResetVisitedLinks();
  // Expressions and dates get their texts anew; a field that cannot have
  // them for lack of memory ends the pass.
  for (int32_t at = 0;;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kObject && (item.unit == qzobj::kExpression || item.unit == qzobj::kDateTime))
      if (!RefreshFieldTexts(at)) break;
    // The item is measured again, because new field texts can have changed its size.
    at += ItemAt(at).size;
  }
  // The version is raised only at the end, since the choices above depend on the one that was
  // loaded.
  version_ = kVersion0106;
  CountPositions();
}

bool QZWriteEngine::WriteChunk(QZWriteChunkStore* collection, int16_t id) {
  if (collection == nullptr || gMemoryMgr == nullptr) return false;
  Handle handle = nullptr;
  bool written = false;
  {
    // The inner block ends the stream's life before the handle it writes to is locked and disposed
    // of.
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      written = WriteHeader(&stream) && WriteBody(&stream);
      // A failure on closing also counts, so an incomplete chunk is not put into the collection.
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (handle == nullptr) return false;
  if (written) {
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    written = collection->PutChunk(kEngineTag, id, bytes, gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
  }
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

// The order of steps matters: the bytes are turned first, because Repair reads lengths in the
// machine's order, then checked, then converted.
bool QZWriteEngine::ReadChunk(QZWriteChunkStore* collection, int16_t id, int32_t fontCount,
                              const int16_t* styleNumbers, int32_t styleCount, bool* damaged) {
  if (collection == nullptr) return false;
  Handle handle = collection->GetChunk(kEngineTag, id);
  if (handle == nullptr) return false;
  bool read = false;
  int32_t start = 0, end = 0;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForRead() == 0) {
      bool swapped = false;
      read = ReadHeader(&stream, &start, &end, &swapped) &&
             ReadBody(&stream, stream.GetSize() - stream.GetPosition());
      if (read && swapped) SwapByteOrder();
      stream.CloseRead();
    }
  }
  // The handle obtained from the collection is disposed of here whether or not the reading worked.
  gMemoryMgr->DisposeHandle(handle);
  if (!read) return false;
  Repair(fontCount, styleNumbers, styleCount, damaged);
  ConvertAfterLoad();
  // The stored selection is set last, once the text has its final items and counted positions.
  SetSelection(start, end);
  return true;
}
