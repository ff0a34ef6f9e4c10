/*
 * Builds and edits length-prefixed strings in the caller's buffers, with a little time and size
 * arithmetic beside them. Text is added through AppendText, which cuts what does not fit, or by
 * routines that cap the length themselves, so a result stays within 255 characters. A destination
 * that can grow needs its full 256 bytes.
 */
#include "platform/text/number_text.h"
#include "plugins/qzbackup/backup_text.h"

#include <cstring>

#include "plugins/qzbackup/backup_host.h"

namespace qzbackup {

namespace {

constexpr int16_t kUnitList = 10782;

}  // namespace

void SetPString(StringPtr destination, const char* text) {
  const size_t n = std::strlen(text);
  destination[0] = uint8_t(n > 255 ? 255 : n);
  std::memcpy(destination + 1, text, destination[0]);
}

void CopyPString(ConstStringPtr source, StringPtr destination) {
  std::memmove(destination, source, size_t(source[0]) + 1);
}

// With 250 characters present and 10 to add, 5 are taken and the length becomes 255. The length
// byte is written last because the copy position depends on the old one.
void AppendText(StringPtr destination, ConstStringPtr source) {
  int32_t n = source[0];
  if (destination[0] + n > 255) {
    DebugTrace("strings tres longues");
    n = 255 - destination[0];
  }
  std::memmove(destination + 1 + destination[0], source + 1, size_t(n));
  destination[0] = uint8_t(destination[0] + n);
}

void AppendCText(StringPtr destination, const char* source) {
  Str255 text;
  SetPString(text, source);
  AppendText(destination, text);
}

void LongToDecimalText(int32_t n, StringPtr out) { NumberToString(n, out); }

int32_t ThreeDigitText(int32_t n, StringPtr out) {
  // The sign is dropped after the remainder, so the smallest int32_t is never negated. -1234 gives
  // "234" and answers -1.
  int32_t m = n % 1000;
  if (m < 0) m = -m;
  out[0] = 3;
  out[1] = uint8_t('0' + m / 100);
  out[2] = uint8_t('0' + m / 10 % 10);
  out[3] = uint8_t('0' + m % 10);
  return n / 1000;
}

// 28 is 1 x 26 + 2 and gives "ab"; 26 gives "a`". The value is taken as unsigned, and 32 bits need
// at most 7 digits, within the 8 of the buffer.
void NumberToLetters(int32_t n, StringPtr out) {
  if (n == 0) {
    SetPString(out, "*");
    return;
  }
  uint8_t digits[8];
  int32_t count = 0;
  uint32_t m = uint32_t(n);
  while (m != 0) {
    digits[count++] = uint8_t(0x60 + m % 26);
    m /= 26;
  }
  out[0] = 0;
  while (count > 0) out[++out[0]] = digits[--count];
}

void SetNameExtension(StringPtr name, const char* ext) {
  if (name[0] >= 4 && name[name[0] - 3] == '.') {
    std::memcpy(name + name[0] - 2, ext, 3);
    return;
  }
  // Leaves room for the four added characters: 251 + 4 = 255.
  if (name[0] > 251) name[0] = 251;
  name[name[0] + 1] = '.';
  std::memcpy(name + name[0] + 2, ext, 3);
  name[0] = uint8_t(name[0] + 4);
}

uint32_t ExtensionAsType(ConstStringPtr name) {
  if (name[0] < 4 || name[name[0] - 3] != '.') return 0;
  uint32_t code = 0;
  for (int32_t i = name[0] - 3; i <= name[0]; ++i) {
    uint8_t c = name[i];
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    code = code << 8 | c;
  }
  return code;
}

void StripExtension(StringPtr name) {
  for (int32_t i = name[0]; i > 1; --i)
    if (name[i] == '.') {
      name[0] = uint8_t(i - 1);
      return;
    }
}

void CStringToPStringInPlace(uint8_t* text) {
  size_t n = 0;
  while (n < 255 && text[n] != 0) ++n;
  // The text moves up one byte over its own terminator, so the ranges overlap and memmove is
  // needed.
  std::memmove(text + 1, text, n);
  text[0] = uint8_t(n);
}

uint32_t AddTimeUnits(uint32_t base, int32_t count, int16_t unit) {
  if (count == 0) count = 1;
  uint32_t seconds = 86400;
  if (unit == 1) seconds = 60;
  else if (unit == 2) seconds = 3600;
  else if (unit == 4) seconds = 604800;
  // Unsigned arithmetic wraps, so a count of -1 with unit 2 goes back 3600 seconds.
  return base + uint32_t(count) * seconds;
}

namespace {

bool Removable(uint8_t c) {
  static const char kRemovable[] = " AEIOUYaeiouy0123456789[]():.";
  // strchr also finds the terminating NUL, hence the test for 0.
  return c != 0 && std::strchr(kRemovable, c) != nullptr;
}

}  // namespace

// "Backup2024.QZR" with maxLength 6 loses its four digits and becomes "Backup.QZR"; with 4 it also
// loses u and a, giving "Bckp.QZR". The limit does not count the extension.
void ShortenName(StringPtr name, int16_t maxLength) {
  if (maxLength < 0) maxLength = 0;
  int32_t baseLength = name[0];
  for (int32_t i = name[0]; i > 1; --i)
    if (name[i] == '.') {
      baseLength = i - 1;
      break;
    }
  if (baseLength <= maxLength) return;
  uint8_t extension[256];
  extension[0] = uint8_t(name[0] - baseLength);
  std::memcpy(extension + 1, name + 1 + baseLength, extension[0]);
  uint8_t base[256];
  base[0] = uint8_t(baseLength);
  std::memcpy(base + 1, name + 1, size_t(baseLength));
  // Going from the end, a removal shifts characters already tested, so none is skipped.
  for (int32_t i = base[0]; i >= 1 && base[0] > maxLength; --i)
    if (Removable(base[i])) {
      std::memmove(base + i, base + i + 1, size_t(base[0] - i));
      --base[0];
    }
  if (base[0] > maxLength) base[0] = uint8_t(maxLength);
  CopyPString(base, name);
  AppendText(name, extension);
}

// 1536 gives 1, then 512 x 10 / 1024 = 5, so "1.5" and the MB unit; 1048576 gives "1.0 G".
void FormatKilobytes(uint32_t kilobytes, StringPtr text, ConstStringPtr kbUnit, ConstStringPtr mbUnit) {
  text[0] = 0;
  if (kilobytes == 0) return;
  Str255 number;
  if (kilobytes < 1024) {
    LongToDecimalText(int32_t(kilobytes), text);
    AppendText(text, kbUnit);
    return;
  }
  uint32_t unit = 1024;
  const char* name = nullptr;
  if (kilobytes >= 1073741824u) {
    unit = 1073741824u;
    name = " T";
  } else if (kilobytes >= 1048576u) {
    unit = 1048576u;
    name = " G";
  }
  LongToDecimalText(int32_t(kilobytes / unit), text);
  AppendCText(text, ".");
  // The first decimal, truncated; 64 bits since mod x 10 passes 2^32 for
  // the terabyte unit.
  LongToDecimalText(int32_t(uint64_t(kilobytes % unit) * 10 / unit), number);
  AppendText(text, number);
  if (name) AppendCText(text, name);
  else AppendText(text, mbUnit);
}

void FormatKilobytes(uint32_t kilobytes, StringPtr text) {
  Str255 kb, mb;
  BackupString(kUnitList, 3, kb);
  BackupString(kUnitList, 4, mb);
  FormatKilobytes(kilobytes, text, kb, mb);
}

}  // namespace qzbackup
