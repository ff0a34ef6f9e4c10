#include "plugins/vtpro/entry/vt_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/text_order.h"

namespace {

constexpr uint8_t kBuiltInMacToWindows[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x86, 0xB0, 0xA2, 0xA3, 0xA7, 0x95, 0xB6, 0xDF, 0xAE, 0xA9, 0x99, 0xB4, 0xA8, 0x80, 0xC6, 0xD8,
    0x81, 0xB1, 0x8D, 0x8E, 0xA5, 0xB5, 0x8F, 0x90, 0xDE, 0xFE, 0x9D, 0xAA, 0xBA, 0xA6, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0xB2, 0x83, 0xB3, 0xB9, 0xAB, 0xBB, 0x85, 0xA0, 0xC0, 0xC3, 0xD5, 0x8C, 0x9C,
    0x96, 0x97, 0x93, 0x94, 0x91, 0x92, 0xF7, 0xBE, 0xFF, 0x9F, 0xBD, 0xA4, 0x8B, 0x9B, 0x8A, 0x9A,
    0x87, 0xB7, 0x82, 0x84, 0x89, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xAD, 0xD2, 0xDA, 0xDB, 0xD9, 0xD0, 0x88, 0x98, 0xAF, 0xBC, 0xDD, 0xD7, 0xB8, 0x9E, 0xF0, 0xFD,
};

uint8_t gMap1[128];
uint8_t gMap2[128];
bool gMapsLoaded = false;

constexpr uint8_t kProduct[] = {10, 'V', 'a', 'n', 't', 'o', 'r', ' ', 'P', 'r', 'o'};
constexpr int16_t kStringListLocal = 2;
constexpr int16_t kUnitNameItem = 37;  // + unit: 38 points, 39 millimetres, 40 inches

int32_t Room(ConstStringPtr text) { return 255 - text[0]; }

void TakeMap(int16_t id, uint8_t* map) {
  Handle h = FetchResource(FourCC("MapC"), id);
  if (h != nullptr && HandleByteSize(h) == 128) std::memcpy(map, *h, 128);
}

}  // namespace

void VTAppendText(StringPtr destination, ConstStringPtr source) {
  const int32_t n = source[0] < Room(destination) ? source[0] : Room(destination);
  std::memmove(destination + 1 + destination[0], source + 1, size_t(n));
  destination[0] = uint8_t(destination[0] + n);
}

void VTAppendCText(StringPtr destination, const char* source) {
  Str255 p;
  VTFromCText(p, source);
  VTAppendText(destination, p);
}

void VTCopyText(StringPtr destination, ConstStringPtr source) {
  std::memmove(destination, source, size_t(source[0]) + 1);
}

void VTFromCText(StringPtr destination, const char* source) {
  const size_t n = strnlen(source, 255);
  std::memmove(destination + 1, source, n);
  destination[0] = uint8_t(n);
}

void VTToCText(char* destination, ConstStringPtr source) {
  std::memmove(destination, source + 1, source[0]);
  destination[source[0]] = 0;
}

void VTReplaceInText(StringPtr text, ConstStringPtr pattern, ConstStringPtr replacement) {
  if (pattern[0] == 0 || pattern[0] > text[0]) return;
  for (int32_t at = 1; at + pattern[0] - 1 <= text[0]; ++at) {
    if (std::memcmp(text + at, pattern + 1, pattern[0]) != 0) continue;
    uint8_t out[512];
    int32_t n = 0;
    std::memcpy(out, text + 1, size_t(at - 1));
    n = at - 1;
    std::memcpy(out + n, replacement + 1, replacement[0]);
    n += replacement[0];
    const int32_t tail = text[0] - (at - 1 + pattern[0]);
    std::memcpy(out + n, text + at + pattern[0], size_t(tail));
    n += tail;
    if (n > 255) n = 255;
    std::memcpy(text + 1, out, size_t(n));
    text[0] = uint8_t(n);
    return;
  }
}

int16_t VTFindCharInText(uint8_t character, ConstStringPtr text, int16_t start) {
  for (int16_t i = int16_t(start + 1); i >= 1 && i <= text[0]; ++i)
    if (text[i] == character) return i;
  return 0;
}

void VTFileNameOfPath(StringPtr text) {
  int32_t cut = 0;
  for (int32_t i = 1; i <= text[0]; ++i)
    if (text[i] == '\\' || text[i] == '/' || (i == 2 && text[i] == ':')) cut = i;
  if (cut == 0) return;
  const int32_t n = text[0] - cut;
  std::memmove(text + 1, text + 1 + cut, size_t(n));
  text[0] = uint8_t(n);
}

void VTFolderPathText(const FileSpec& file, StringPtr out) {
  out[0] = 0;
  std::string path;
  static const uint8_t kNoName[] = {0};
  if (FullPathFromSpec(file.volume, file.folderId, kNoName, &path) != 0 || path.empty() || path.size() > 255) return;
  if (path.back() != '\\') path += '\\';
  if (path.size() > 255) return;
  out[0] = uint8_t(path.size());
  std::memcpy(out + 1, path.data(), path.size());
}

void VTConvertIPPrefix(StringPtr name, int16_t direction) {
  if (direction == kVTToMemory && name[0] >= 1 && name[1] == kVTInterprocessMark) {
    const int32_t n = name[0] < 255 ? name[0] : 254;
    std::memmove(name + 3, name + 2, size_t(n - 1));
    name[1] = '<';
    name[2] = '>';
    name[0] = uint8_t(n + 1);
  } else if (direction == kVTToStorage && name[0] >= 2 && name[1] == '<' && name[2] == '>') {
    std::memmove(name + 2, name + 3, size_t(name[0] - 2));
    name[1] = kVTInterprocessMark;
    name[0] = uint8_t(name[0] - 1);
  }
}

bool VTIsNoValuePair(int32_t a, int16_t b) { return a == -1 && b == -1; }

uint32_t VTSwap32(uint32_t value) { return ByteSwap32(value); }

int16_t VTBundleResourceNumber(ResType bundleType, ConstStringPtr product, ResType type, int16_t local) {
  Handle bundle = FetchNamedResource(bundleType, product);
  if (bundle == nullptr) return 0;
  const int32_t size = HandleByteSize(bundle);
  if (size < 2) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*bundle);
  const int16_t count = int16_t(LoadBE16(bytes));
  // Entries 0 through the count word, and none past the resource's end.
  for (int32_t i = 0; i <= count && 2 + 8 * i + 8 <= size; ++i) {
    const uint8_t* e = bytes + 2 + 8 * i;
    if (LoadBE32(e) == type && int16_t(LoadBE16(e + 4)) == local) return int16_t(LoadBE16(e + 6));
  }
  return 0;
}

int16_t VTPluginResourceNumber(ResType type, int16_t local) {
  return VTBundleResourceNumber(FourCC("QBNX"), kProduct, type, local);
}

void VTPluginString(StringPtr out, int16_t local, int16_t index) {
  out[0] = 0;
  const int16_t id = VTBundleResourceNumber(FourCC("QBNX"), kProduct, FourCC("STR#"), local);
  if (id != 0) GetListString(out, id, index);
}

void VTLengthToText(int32_t points, int16_t unit, StringPtr out) {
  char digits[64];
  if (unit == 2) std::snprintf(digits, sizeof digits, "%1.0f ", points * 25.4 / 72);
  else if (unit == 3) std::snprintf(digits, sizeof digits, "%1.3f ", points / 72.0);
  else std::snprintf(digits, sizeof digits, "%1.0f ", double(points));
  VTFromCText(out, digits);
  Str255 name;
  VTPluginString(name, kStringListLocal, int16_t(kUnitNameItem + (unit == 2 || unit == 3 ? unit : 1)));
  VTAppendText(out, name);
}

int32_t VTTextToLength(ConstStringPtr text, int16_t* unit) {
  char c[256];
  VTToCText(c, text);
  double number = 0;
  char rest[256] = {};
  if (std::sscanf(c, "%lf%255s", &number, rest) < 1) number = 0;
  for (int16_t u = 1; u <= 3 && rest[0]; ++u) {
    Str255 name;
    VTPluginString(name, kStringListLocal, int16_t(kUnitNameItem + u));
    if (name[0] != 0 && EqualText(rest, name + 1, int32_t(std::strlen(rest)), name[0])) *unit = u;
  }
  if (*unit != 2 && *unit != 3) *unit = 1;
  double points = number;
  if (*unit == 2) points = number * 72 / 25.4;
  else if (*unit == 3) points = number * 72;
  if (!(points > -2147483648.0 && points < 2147483648.0)) return 0;
  return int32_t(points);
}

void VTLoadCharMaps() {
  if (gMapsLoaded) return;
  gMapsLoaded = true;
  std::memcpy(gMap1, kBuiltInMacToWindows, 128);
  for (int32_t i = 0; i < 128; ++i) gMap2[kBuiltInMacToWindows[i] - 128] = uint8_t(128 + i);
  TakeMap(129, gMap1);
  TakeMap(128, gMap2);
}

const uint8_t* VTMacToWindowsMap() {
  VTLoadCharMaps();
  return gMap1;
}

int32_t VTMacToWindowsText(const uint8_t* source, uint8_t* destination, int32_t length) {
  VTLoadCharMaps();
  if (source == destination) {
    // Grown in place from the end: every byte lands at or after where it was.
    int32_t grown = length;
    for (int32_t i = 0; i < length; ++i) grown += source[i] == 13 ? 1 : source[i] == 201 ? 2 : 0;
    int32_t out = grown;
    for (int32_t i = length - 1; i >= 0; --i) {
      const uint8_t b = destination[i];
      if (b == 13) {
        destination[--out] = 10;
        destination[--out] = 13;
      } else if (b == 201) {
        destination[--out] = '.';
        destination[--out] = '.';
        destination[--out] = '.';
      } else {
        destination[--out] = b >= 128 ? gMap1[b - 128] : b;
      }
    }
    return grown;
  }
  int32_t out = 0;
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t b = source[i];
    if (b == 13) {
      destination[out++] = 13;
      destination[out++] = 10;
    } else if (b == 201) {
      destination[out++] = '.';
      destination[out++] = '.';
      destination[out++] = '.';
    } else {
      destination[out++] = b >= 128 ? gMap1[b - 128] : b;
    }
  }
  return out;
}

void VTCopyTextTo(StringPtr destination, ConstStringPtr source) { VTCopyText(destination, source); }

int32_t VTFindCText(const char* pattern, const char* text, int32_t start) {
  const size_t length = std::strlen(text);
  if (start < 0 || size_t(start) > length) return -1;
  const char* found = std::strstr(text + start, pattern);
  return found ? int32_t(found - text) : -1;
}

void VTCopyCTextRange(const char* text, char* destination, int32_t start, int32_t count) {
  const int32_t length = int32_t(std::strlen(text));
  if (start < 0) start = 0;
  if (start > length) start = length;
  if (count < 0 || count > length - start) count = length - start;
  std::memmove(destination, text + start, size_t(count));
  destination[count] = 0;
}

void VTPToCText(ConstStringPtr text, char* destination) { VTToCText(destination, text); }

void VTCToPText(const char* text, StringPtr destination) { VTFromCText(destination, text); }

void VTHandleToCText(Handle handle, char* destination) {
  const int32_t n = handle ? HandleByteSize(handle) : 0;
  if (n > 0) std::memcpy(destination, *handle, size_t(n));
  destination[n] = 0;
}

int16_t VTReplaceAllInCText(const char* text, char* destination, const char* pattern, const char* replacement) {
  const size_t p = std::strlen(pattern), r = std::strlen(replacement);
  size_t out = 0;
  for (size_t i = 0; text[i] != 0;) {
    if (p > 0 && std::strncmp(text + i, pattern, p) == 0) {
      std::memcpy(destination + out, replacement, r);
      out += r;
      i += p;
    } else {
      destination[out++] = text[i++];
    }
  }
  destination[out] = 0;
  return 1;
}
