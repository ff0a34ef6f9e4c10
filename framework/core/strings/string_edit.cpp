// Editing of strings in place: single characters, ranges, insertion and
// replacement, trimming, case mapping and hexadecimal text. Positions are
// 1-based and clamped as each operation says; none of these notifies except
// where it clears or sets the whole text.
#include <cstring>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/string_convert.h"
#include "framework/core/strings/vansi_string.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vtext_converter.h"

namespace {
// Indexed by a value of 0 to 15, so AppendHex writes upper-case digits only, while HexValue below
// accepts both cases.
constexpr char kHexDigits[] = "0123456789ABCDEF";
// Case mapping of 8-bit text works in a buffer of this many characters inside
// the operation, else in a block.
constexpr int32_t kCaseLocalLength = 31;

// Answers 0 to 15, or -1 for a character that is no hexadecimal digit. Callers have to test the
// sign before they combine digits.
int32_t HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Moves count units of size unitSize inside one text.
void MoveUnits(void* text, int32_t unitSize, int32_t from, int32_t to, int32_t count) {
  // Callers pass what is left of a text, which can be zero. A negative count would turn into a
  // huge size_t in the call below.
  if (count <= 0) return;
  uint8_t* base = static_cast<uint8_t*>(text);
  // Source and target usually overlap, since text shifts within one buffer, so memcpy would not do
  // here.
  std::memmove(base + size_t(to) * unitSize, base + size_t(from) * unitSize, size_t(count) * unitSize);
}
}  // namespace

// Answers 0 for a position outside the text, which a caller can't tell from a stored zero
// character.
char16_t VString::GetUniChar(int32_t position) const {
  if (position < 1 || position > GetLength()) return 0;
  if (IsUnicode()) return static_cast<const char16_t*>(Units())[position - 1];
  uint8_t byte = static_cast<const uint8_t*>(Units())[position - 1];
  // Without a converter only ASCII has a known UTF-16 value. Higher bytes answer 0.
  if (!gTextConverter) return byte < 128 ? byte : 0;
  return GetCharSet() == kCharSetMac ? gTextConverter->MacCharToUnicode(byte)
                                     : gTextConverter->AnsiCharToUnicode(byte);
}

void VString::SetUniCharAt(int32_t position, char16_t character) {
  if (position < 1 || position > GetLength()) return;
  if (IsUnicode()) {
    static_cast<char16_t*>(Units())[position - 1] = character;
    return;
  }
  // A character the 8-bit set lacks leaves the old one in place, so the length never changes here.
  uint8_t byte;
  if (ByteForChar(character, &byte)) static_cast<uint8_t*>(Units())[position - 1] = byte;
}

// Keeps the range and drops everything around it, the opposite of Delete. With "abcdef", position
// 2 and count 3, "bcd" moves to the front and the length becomes 3. A position past the end leaves
// nothing to keep, so the text is cleared.
void VString::Remove(int32_t position, int32_t count) {
  int32_t length = GetLength();
  if (position > length) {
    Clear();
    return;
  }
  // A position below 1 moves to 1 without shortening count.
  if (position < 1) position = 1;
  if (count > length - position + 1) count = length - position + 1;
  if (count < 0) count = 0;
  MoveUnits(Units(), GetCharSize(), position - 1, 0, count);
  SetLength(count);
}

// Closes the gap by moving the tail down before the length shrinks. With "abcdef", position 2 and
// count 3, the tail is 6 - 1 - 3 = 2 units, and "aef" remains.
void VString::Delete(int32_t position, int32_t count) {
  int32_t length = GetLength();
  if (position > length) return;
  if (position < 1) position = 1;
  if (count > length - position + 1) count = length - position + 1;
  if (count <= 0) return;
  int32_t tail = length - (position - 1) - count;
  MoveUnits(Units(), GetCharSize(), position - 1 + count, position - 1, tail);
  SetLength(length - count);
}

void VString::Insert(const VString* other, int32_t position) {
  if (!other || other->GetLength() == 0) return;
  // The conversion makes a copy in this string's set before anything moves, so a string can be
  // inserted into itself.
  ConvertedText text(other->Units(), other->GetLength(), other->GetCharSet(), GetCharSet());
  if (!text.Ok() || text.Count() == 0) return;
  int32_t length = GetLength();
  if (position < 1) position = 1;
  if (position > length + 1) position = length + 1;
  int32_t before = position - 1;
  // Units available from the insertion point to the capacity. With "abcd", capacity 5, and "XY"
  // going in at 2, room is 4, both new units fit and the tail is cut from 3 to 2, giving "aXYbc".
  int32_t room = GetCapacity() - before;
  // The inserted text is kept first; the old tail keeps what still fits.
  int32_t inserted = text.Count() < room ? text.Count() : room;
  int32_t tail = length - before;
  if (tail > room - inserted) tail = room - inserted;
  if (inserted <= 0 || !SetLength(before + inserted + tail)) return;
  int32_t size = GetCharSize();
  // The tail has to leave its place before the new text is copied over it. Units() is asked for
  // after SetLength, so no pointer from before the growth is used.
  MoveUnits(Units(), size, before, before + inserted, tail);
  std::memcpy(static_cast<uint8_t*>(Units()) + size_t(before) * size, text.Data(), size_t(inserted) * size);
}

void VString::InsertUniChar(char16_t character, int32_t position) {
  int32_t length = GetLength();
  // Unlike Insert, a position outside 1 to length + 1 is ignored, not clamped.
  if (position < 1 || position > length + 1) return;
  uint8_t byte = 0;
  // Tested before the length grows, so a character the set lacks leaves the text as it was.
  if (!IsUnicode() && !ByteForChar(character, &byte)) return;
  if (!SetLength(length + 1)) return;
  MoveUnits(Units(), GetCharSize(), position - 1, position, length - (position - 1));
  if (IsUnicode()) {
    static_cast<char16_t*>(Units())[position - 1] = character;
  } else {
    static_cast<uint8_t*>(Units())[position - 1] = byte;
  }
}

// Swaps count units for the whole of other. With "abcdef", position 2, count 3 and "XY", total is
// 5, the tail "ef" moves from offset 4 to 3, and the result is "aXYef". An empty other just
// deletes the range.
void VString::Replace(const VString* other, int32_t position, int32_t count) {
  int32_t length = GetLength();
  if (!other || position > length) return;
  if (position < 1) position = 1;
  if (count > length - position + 1) count = length - position + 1;
  if (count < 0) count = 0;
  ConvertedText text(other->Units(), other->GetLength(), other->GetCharSet(), GetCharSet());
  if (!text.Ok()) return;
  int32_t inserted = text.Count();
  int32_t total = length - count + inserted;
  int32_t size = GetCharSize();
  int32_t tailStart = position - 1 + count;
  int32_t tail = length - tailStart;
  // Grow before moving and shrink after, so a refused length changes nothing.
  if (total > length) {
    if (!SetLength(total)) return;
    MoveUnits(Units(), size, tailStart, position - 1 + inserted, tail);
  } else {
    MoveUnits(Units(), size, tailStart, position - 1 + inserted, tail);
    SetLength(total);
  }
  if (inserted > 0) {
    std::memcpy(static_cast<uint8_t*>(Units()) + size_t(position - 1) * size, text.Data(),
                size_t(inserted) * size);
  }
}

void VString::ReplaceAll(const VString* find, const VString* replacement, int32_t start,
                         int32_t maximumCount) {
  if (!find || !replacement) return;
  for (int32_t done = 0; done < maximumCount; ++done) {
    if (start > GetLength()) return;
    int32_t found = Find(find, start, 0);
    if (found == 0) return;
    Delete(found, find->GetLength());
    Insert(replacement, found);
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. Changing "a" to "aa" in "ba" finds 2, sets start to 4 and ends.
    start = found + replacement->GetLength();
  }
}

bool VString::StripQuotes(char16_t character) {
  int32_t length = GetLength();
  if (length < 2 || GetUniChar(1) != character || GetUniChar(length) != character) return false;
  // Remove keeps the given range, here all but the first and last character. A text of just two
  // quotes becomes empty.
  Remove(2, length - 2);
  return true;
}

bool VString::StripLeading(char16_t character) {
  if (GetLength() < 1 || GetUniChar(1) != character) return false;
  Delete(1, 1);
  return true;
}

void VString::Trim(char16_t character) {
  int32_t leading = 0;
  while (leading < GetLength() && GetUniChar(leading + 1) == character) ++leading;
  // The leading run goes first and the length is read again after it. A text made up only of the
  // character is empty by then, and the second Delete does nothing.
  Delete(1, leading);
  int32_t length = GetLength();
  int32_t trailing = 0;
  while (trailing < length && GetUniChar(length - trailing) == character) ++trailing;
  Delete(length - trailing + 1, trailing);
}

namespace {
// Maps UTF-16 text in place through the converter's upper or lower table.
void MapCase(char16_t* text, int32_t count, bool upper, bool accents) {
  if (upper) {
    gTextConverter->MapUpper(text, count, accents);
  } else {
    gTextConverter->MapLower(text, count, accents);
  }
}
}  // namespace

void VString::ToUpper(bool accents) { MapTextCase(true, accents); }
// Maps the text to lower case, whatever its name suggests: false selects the lower table in
// MapTextCase.
void VString::ConvertToBytes(bool accents) { MapTextCase(false, accents); }

void VString::MapTextCase(bool upper, bool accents) {
  if (!gTextConverter) return;
  int32_t length = GetLength();
  if (IsUnicode()) {
    MapCase(static_cast<char16_t*>(Units()), length, upper, accents);
    return;
  }
  // The converter's tables work on UTF-16, so 8-bit text is widened, mapped in a writable copy and
  // then set back into the string's own set.
  UnicodeView unicode(this);
  if (!unicode.Ok()) return;
  int32_t count = unicode.Length();
  char16_t local[kCaseLocalLength + 1];
  char16_t* buffer = local;
  if (count > kCaseLocalLength) {
    buffer = gMemoryMgr ? static_cast<char16_t*>(gMemoryMgr->NewBlock((count + 1) * 4)) : nullptr;
    if (!buffer) return;
  }
  std::memcpy(buffer, unicode.Text(), size_t(count) * 2);
  // SetUniCString finds the end by this zero, which is why both buffers hold one unit more than
  // the text.
  buffer[count] = 0;
  MapCase(buffer, count, upper, accents);
  SetUniCString(buffer);
  if (buffer != local) gMemoryMgr->DisposeBlock(buffer);
}

void VString::AppendHex(const void* bytes, int32_t count) {
  // The old text is dropped first, so the digits replace it. A null bytes pointer therefore leaves
  // an empty string.
  Empty(false);
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  if (!in) return;
  char digits[512];
  int32_t used = 0;
  for (int32_t i = 0; i < count; ++i) {
    digits[used++] = kHexDigits[in[i] >> 4];
    digits[used++] = kHexDigits[in[i] & 0x0F];
    // Digits go out in batches of 256 bytes. Since 512 is even, the buffer fills exactly at the
    // end of a pair: 300 bytes are appended as 512 and then 88 digits.
    if (used == static_cast<int32_t>(sizeof digits) || i + 1 == count) {
      AppendConverted(digits, used, kCharSetAnsi);
      used = 0;
    }
  }
}

// Answers the number of bytes stored, at most outputSize. "4A6" stores 0x4A and answers 1. UTF-16
// text is not read and answers 0.
int32_t VString::ParseHex(uint8_t* output, int32_t outputSize) const {
  if (IsUnicode() || !output) return 0;
  const uint8_t* text = static_cast<const uint8_t*>(Units());
  int32_t pairs = GetLength() / 2;
  int32_t stored = 0;
  // A pair that is not two digits ends the bytes; an odd last digit is left.
  for (int32_t i = 0; i < pairs && stored < outputSize; ++i) {
    int32_t high = HexValue(text[2 * i]);
    int32_t low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) break;
    output[stored++] = static_cast<uint8_t>(high << 4 | low);
  }
  return stored;
}

void VString::GetHexNumber(uint32_t* output) const {
  if (!output) return;
  VAnsiStr<255> ansi(this);
  const uint8_t* text = static_cast<const uint8_t*>(ansi.Units());
  uint32_t value = 0;
  for (int32_t i = 0; i < ansi.GetLength(); ++i) {
    // Lower-case digits count as their upper-case forms.
    int32_t digit = HexValue(text[i]);
    // Other characters are skipped instead of ending the number, so "0x1F" reads 0, 1 and F and
    // gives 31. Beyond eight digits the high ones shift out and the last eight count.
    if (digit >= 0) value = value * 16 + static_cast<uint32_t>(digit);
  }
  *output = value;
}
