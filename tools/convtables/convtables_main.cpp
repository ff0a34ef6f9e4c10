// convtables: writes the text converter's tables as a resource source.
//
//   convtables OUT.r
//
// The character-set tables come from the C library's code-page converters
// (iconv), the case and class tables from the C library's Unicode data in the
// C.UTF-8 locale, so the build needs nothing beyond the C library. Layouts
// (all numbers big-endian in the file, as every resource):
//   'macu'/'winu' id s: key length 1, then the UTF-16 value of each byte;
//   'umac'/'uwin' id s: entry width 1, block count, then blocks of first
//     code, last code and one 2-byte entry per code (the byte, a 0 pad;
//     a 0 byte means "no byte");
//   'lwrn', 'lwra', 'uprn', 'upra' id 0: block count, then blocks of first
//     code, last code and the mapped codes;
//   'uset' 0-3: range count, then first and last code of each range.
// The "a" case tables keep accents; the "n" tables also drop them where the
// letter without them is a plain ASCII letter.
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Script {
  int id;
  const char* mac;   // iconv name of the Mac set
  const char* ansi;  // iconv name of the Windows set
};

// Scripts whose two sets the C library converts; others ship no tables.
const Script kScripts[] = {
    {0, "MACINTOSH", "CP1252"},
    {8, "MAC-CYRILLIC", "CP1251"},
    {9, "MAC-CENTRALEUROPE", "CP1250"},
    {11, "MAC-IS", "CP1252"},
};

// Code points of one byte in a set; 0 where the set has no character.
bool DecodeSet(const char* set, uint16_t out[256]) {
  iconv_t cd = iconv_open("UTF-16LE", set);
  if (cd == iconv_t(-1)) return false;
  for (int b = 0; b < 256; ++b) {
    char in = char(b);
    char buffer[8];
    char* ip = &in;
    char* op = buffer;
    size_t il = 1, ol = sizeof buffer;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out[b] = 0;
    if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && op - buffer == 2)
      out[b] = uint16_t(uint8_t(buffer[0]) | (uint8_t(buffer[1]) << 8));
    if (b < 128) out[b] = uint16_t(b);
  }
  iconv_close(cd);
  return true;
}

// The old Mac set had the currency sign where the newer one has the euro;
// the system's Mac <-> ANSI pairs keep the old meaning.
void OldMacCurrency(uint16_t table[256]) { table[0xDB] = 0x00A4; }

void Words(FILE* f, const std::vector<uint16_t>& words) {
  for (size_t i = 0; i < words.size(); i += 8) {
    std::fprintf(f, "  be16");
    for (size_t j = i; j < words.size() && j < i + 8; ++j) std::fprintf(f, " 0x%04X", words[j]);
    std::fprintf(f, "\n");
  }
}

void ByteToUnicode(FILE* f, const char* type, int id, const uint16_t table[256]) {
  std::fprintf(f, "resource '%s' %d\n  be16 1\n", type, id);
  Words(f, std::vector<uint16_t>(table, table + 256));
  std::fprintf(f, "end\n\n");
}

// Groups codes into blocks; a gap of up to kGap codes is filled inside one.
constexpr uint32_t kGap = 8;

std::vector<std::pair<uint32_t, uint32_t>> Blocks(const std::map<uint32_t, uint32_t>& map) {
  std::vector<std::pair<uint32_t, uint32_t>> blocks;
  for (const auto& entry : map) {
    if (!blocks.empty() && entry.first - blocks.back().second <= kGap)
      blocks.back().second = entry.first;
    else
      blocks.push_back({entry.first, entry.first});
  }
  return blocks;
}

void UnicodeToByte(FILE* f, const char* type, int id, const uint16_t table[256], uint16_t extraCode,
                   uint8_t extraByte) {
  std::map<uint32_t, uint32_t> map;
  for (int b = 255; b >= 128; --b)
    if (table[b] >= 128) map[table[b]] = uint32_t(b);
  if (extraCode != 0 && map.find(extraCode) == map.end()) map[extraCode] = extraByte;
  auto blocks = Blocks(map);
  std::fprintf(f, "resource '%s' %d\n  be16 1 %zu\n", type, id, blocks.size());
  for (const auto& block : blocks) {
    std::fprintf(f, "  be16 0x%04X 0x%04X\n  hex", block.first, block.second);
    for (uint32_t c = block.first; c <= block.second; ++c) {
      auto found = map.find(c);
      std::fprintf(f, " %02X00", found == map.end() ? 0u : found->second);
    }
    std::fprintf(f, "\n");
  }
  std::fprintf(f, "end\n\n");
}

void CaseTable(FILE* f, const char* type, const std::map<uint32_t, uint32_t>& map) {
  auto blocks = Blocks(map);
  std::fprintf(f, "resource '%s' 0\n  be16 %zu\n", type, blocks.size());
  for (const auto& block : blocks) {
    std::vector<uint16_t> words = {uint16_t(block.first), uint16_t(block.second)};
    for (uint32_t c = block.first; c <= block.second; ++c) {
      auto found = map.find(c);
      words.push_back(uint16_t(found == map.end() ? c : found->second));
    }
    Words(f, words);
  }
  std::fprintf(f, "end\n\n");
}

// The plain ASCII letter a character shows without its accents, or 0.
uint32_t WithoutAccents(iconv_t cd, uint32_t c) {
  char in[2] = {char(c & 0xFF), char(c >> 8)};
  char out[8];
  char* ip = in;
  char* op = out;
  size_t il = 2, ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || op - out != 1) return 0;
  uint8_t letter = uint8_t(out[0]);
  return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) ? letter : 0;
}

bool IsSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool CaseTables(FILE* f) {
  iconv_t cd = iconv_open("ASCII//TRANSLIT", "UTF-16LE");
  if (cd == iconv_t(-1)) return false;
  std::map<uint32_t, uint32_t> lower, upper, lowerPlain, upperPlain;
  for (uint32_t c = 0; c < 0x10000; ++c) {
    if (IsSurrogate(c)) continue;
    uint32_t l = uint32_t(towlower(wint_t(c)));
    uint32_t u = uint32_t(towupper(wint_t(c)));
    if (l > 0xFFFF) l = c;
    if (u > 0xFFFF) u = c;
    if (l != c) lower[c] = l;
    if (u != c) upper[c] = u;
    uint32_t plainL = c >= 128 && iswalpha(wint_t(c)) ? WithoutAccents(cd, l) : 0;
    uint32_t plainU = c >= 128 && iswalpha(wint_t(c)) ? WithoutAccents(cd, u) : 0;
    // Only cased letters drop accents, and keep their case (ligatures give 0).
    if (plainL != 0 && iswlower(wint_t(plainL)) && iswlower(wint_t(l))) l = plainL;
    if (plainU != 0 && iswupper(wint_t(plainU)) && iswupper(wint_t(u))) u = plainU;
    if (l != c) lowerPlain[c] = l;
    if (u != c) upperPlain[c] = u;
  }
  iconv_close(cd);
  CaseTable(f, "lwrn", lowerPlain);
  CaseTable(f, "lwra", lower);
  CaseTable(f, "uprn", upperPlain);
  CaseTable(f, "upra", upper);
  return true;
}

bool WrapsAfter(uint32_t c) {
  if (iswspace(wint_t(c))) return true;
  if (c < 128) return std::strchr("-/,.;:!?)]}", int(c)) != nullptr && c != 0;
  return (c >= 0x2010 && c <= 0x2015) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF65);
}

void ClassTable(FILE* f, int id, bool (*member)(uint32_t)) {
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  for (uint32_t c = 0; c < 0x10000; ++c) {
    if (IsSurrogate(c) || !member(c)) continue;
    if (!ranges.empty() && ranges.back().second + 1 == c)
      ranges.back().second = c;
    else
      ranges.push_back({c, c});
  }
  std::vector<uint16_t> words = {uint16_t(ranges.size())};
  for (const auto& r : ranges) {
    words.push_back(uint16_t(r.first));
    words.push_back(uint16_t(r.second));
  }
  std::fprintf(f, "resource 'uset' %d\n", id);
  Words(f, words);
  std::fprintf(f, "end\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: convtables OUT.r\n");
    return 2;
  }
  if (setlocale(LC_ALL, "C.UTF-8") == nullptr) {
    std::fprintf(stderr, "convtables: the C.UTF-8 locale is missing\n");
    return 1;
  }
  std::string temporary = std::string(argv[1]) + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "w");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f, "# Generated by tools/convtables: the text converter's tables.\n\n");
  bool ok = true;
  for (const Script& script : kScripts) {
    uint16_t mac[256], ansi[256];
    if (!DecodeSet(script.mac, mac) || !DecodeSet(script.ansi, ansi)) {
      std::fprintf(stderr, "convtables: no converter for %s or %s\n", script.mac, script.ansi);
      ok = false;
      break;
    }
    if (script.id == 0) OldMacCurrency(mac);
    ByteToUnicode(f, "macu", script.id, mac);
    // The euro still reaches the old Mac set, at the currency sign's place.
    UnicodeToByte(f, "umac", script.id, mac, script.id == 0 ? 0x20AC : 0, 0xDB);
    ByteToUnicode(f, "winu", script.id, ansi);
    UnicodeToByte(f, "uwin", script.id, ansi, 0, 0);
  }
  ok = ok && CaseTables(f);
  if (ok) {
    ClassTable(f, 0, [](uint32_t c) { return iswalpha(wint_t(c)) != 0; });
    ClassTable(f, 1, [](uint32_t c) { return iswdigit(wint_t(c)) != 0 || (c >= 0xFF10 && c <= 0xFF19); });
    ClassTable(f, 2, WrapsAfter);
    ClassTable(f, 3, [](uint32_t c) { return iswspace(wint_t(c)) != 0; });
  }
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), argv[1]) != 0) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "convtables: %s not written\n", argv[1]);
    return 1;
  }
  return 0;
}
