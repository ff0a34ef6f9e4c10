/*
 * Takes the pieces of an older form record from a byte cursor, each reader moving past its piece
 * and any pad byte, so callers must read in the record's order. After a failure the cursor may
 * stand inside the piece and is not put back.
 */
#include "forms/format/old_records.h"

#include <cstring>
#include <vector>

#include "forms/format/form_chunks.h"
#include "forms/model/object_options.h"
#include "platform/mem/handles.h"

bool ReadOldRect(ByteCursor& in, Rect* r) {
  r->top = in.I16();
  r->left = in.I16();
  r->bottom = in.I16();
  r->right = in.I16();
  return !in.Failed();
}

bool ReadOldPString(ByteCursor& in, uint8_t* out) {
  if (!in.PString(out)) return false;
  // A text of 4 takes 5 bytes, so one pad byte is skipped; at the end of the data it may be
  // absent.
  if ((1 + out[0]) % 2 != 0 && !in.AtEnd()) in.Skip(1);
  return true;
}

bool ReadOldFixedPString(ByteCursor& in, uint8_t* out, int32_t bytes, int32_t max) {
  uint8_t raw[256] = {};
  if (bytes > 256 || !in.Raw(raw, bytes) || raw[0] >= bytes || raw[0] > max) return false;
  std::memcpy(out, raw, size_t(raw[0]) + 1);
  return true;
}

OSErr ReadOldBytes(ByteCursor& in, int32_t n, Handle* out) {
  *out = nullptr;
  if (n < 0 || n > in.Left()) return kFormDamaged;
  Handle h = AllocHandle(n);
  if (h == nullptr) return -108;
  in.Raw(*h, n);
  if (n % 2 != 0 && !in.AtEnd()) in.Skip(1);
  *out = h;
  return 0;
}

OSErr ReadOldOptions(ByteCursor& in, Handle* options, int16_t* refNumber) {
  *options = nullptr;
  int16_t flag = in.I16();
  if (flag == -2) {
    *refNumber = in.I16();
    flag = in.I16();
  }
  if (in.Failed()) return kFormDamaged;
  if (flag == 0) return 0;
  // 68 bytes with a fixed 32-byte short text, then the long text: laid out
  // as the stored block and read through its codec.
  if (in.Left() < 69) return kFormDamaged;
  const uint8_t* block = in.Here();
  if (block[36] > 31) return kFormDamaged;
  const int32_t longLength = block[68];
  if (69 + longLength > in.Left()) return kFormDamaged;
  // Drops the unused part of the fixed text. With a short text of 5 and a long one of 10, stored
  // gets 36 + 6 + 11 = 53 bytes, while the cursor moves 79 and one pad byte.
  std::vector<uint8_t> stored(block, block + 36);
  stored.insert(stored.end(), block + 36, block + 37 + block[36]);
  stored.insert(stored.end(), block + 68, block + 69 + longLength);
  const OSErr err = LoadObjectOptions(stored.data(), int32_t(stored.size()), false, options);
  if (err != 0) return err;
  in.Skip(69 + longLength);
  if ((69 + longLength) % 2 != 0 && !in.AtEnd()) in.Skip(1);
  return 0;
}
