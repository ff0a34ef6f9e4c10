/*
 * Converts between what the properties dialog shows (slider positions, list rows, pop-up items)
 * and what is stored (minutes, ticks, page numbers, user numbers, packed bytes). Most conversions
 * come in pairs that must change together, since the dialog loads through one and saves through
 * the other. They work only on their arguments, apart from the page list, which is built on first
 * use and held here until forgotten, and the live users, read from the account arrays.
 */
#include "shell/properties/property_values.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "platform/base/endian.h"
#include "foundation/foundation.h"
#include "platform/mem/handles.h"
#include "shell/users/user_accounts.h"

int32_t PropertyPagesCurrentRow = 0;

namespace {

constexpr OSErr kDamagedStyles = -10502;
// An entry is two length-prefixed strings in fixed fields: the name in bytes 0 to 31, the
// definition in bytes 32 to 112. Byte 113 of the 114 is not used.
constexpr int32_t kStyleDefinitionAt = 32;
constexpr int32_t kStyleNameField = 32;
constexpr int32_t kStyleDefinitionField = 81;
constexpr int32_t kDocumentationPathLimit = 256;

std::vector<PropertyPageRow> builtPages;
bool pagesBuilt = false;

bool IsPageNumber(const std::string& value) {
  if (value.empty()) return false;
  for (char c : value) {
    if (!((c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// The language's reading of a number: digits accumulate, "-" toggles the sign.
int16_t PageNumberOf(const std::string& value) {
  int32_t n = 0;
  bool negative = false;
  for (char c : value) {
    // Once n has six digits further digits are dropped, so a long run of them cannot overflow n.
    if (c == '-') negative = !negative;
    else if (n < 100000) n = n * 10 + (c - '0');
  }
  return int16_t(negative ? -n : n);
}

std::string PropsAccountName(Handle account) {
  if (!account || HandleByteSize(account) < kAccountName + 1) return {};
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*account) + kAccountName;
  const uint8_t n = std::min<uint8_t>(bytes[0], 31);
  return std::string(reinterpret_cast<const char*>(bytes + 1), n);
}

}  // namespace

// --- the slider ----------------------------------------------------------------

int32_t TimeoutMinutes(int32_t position, bool* none) {
  const int32_t p = std::clamp(position, 0, kTimeoutNonePosition);
  if (none) *none = p == kTimeoutNonePosition;
  // Five stretches of ten positions, each coarser than the last: 1 to 4 minutes, 5 to 14, 15 to
  // 28, 30 to 57, then 60 to 1356 in steps of 144. Each must start where TimeoutPosition switches
  // formula.
  if (p < 10) return 4 * p / 10 + 1;
  if (p < 20) return p - 5;
  if (p < 30) return (15 * p - 300) / 10 + 15;
  if (p < 40) return (30 * p - 900) / 10 + 30;
  if (p < 50) return (1440 * p - 57600) / 10 + 60;
  return 0;
}

int32_t TimeoutPosition(int32_t minutes, bool none) {
  if (none || minutes <= 0) return kTimeoutNonePosition;
  // Widened because ten times a large minute count would overflow 32 bits. Divisions truncate, so
  // the round trip is not exact: 2 minutes gives position 10 / 4 = 2, which TimeoutMinutes reads
  // back as 1.
  const int64_t m = minutes;
  int64_t p;
  if (m < 5) p = (10 * m - 10) / 4;
  else if (m < 15) p = m + 5;
  else if (m < 30) p = (10 * m - 150) / 15 + 20;
  else if (m < 60) p = (10 * m - 300) / 30 + 30;
  else p = (10 * m - 600) / 1440 + 40;
  // The longest time-out that is not none stays below the none position.
  return int32_t(std::clamp<int64_t>(p, 0, kTimeoutNonePosition - 1));
}

int32_t WebTimeoutPosition(int32_t ticks) {
  if (ticks >= kWebNoTimeoutTicks || ticks <= 0) return kTimeoutNonePosition;
  // Less than a minute counts as one minute, because 0 would be taken as no time-out. 18000 ticks
  // are 5 minutes, position 10, and WebTimeoutTicks(10) gives 18000 again.
  return TimeoutPosition(std::max(1, ticks / kPropertyTicksPerMinute), false);
}

int32_t WebTimeoutTicks(int32_t position) {
  bool none = false;
  const int32_t minutes = TimeoutMinutes(position, &none);
  return none ? kWebNoTimeoutTicks : minutes * kPropertyTicksPerMinute;
}

// --- the page selector -----------------------------------------------------------

bool ParsePropertyPageLine(const std::string& line, std::string* label, int16_t* page, bool* leftOut) {
  std::string rest = line;
  *page = 0;
  *leftOut = false;
  bool numbered = false;
  // Suffixes from the end: a colon and a value each.
  for (size_t colon = rest.rfind(':'); colon != std::string::npos; colon = rest.rfind(':')) {
    const std::string value = rest.substr(colon + 1);
    if (value == "m") {
      *leftOut = true;
    } else if (IsPageNumber(value)) {
      if (!numbered) *page = PageNumberOf(value);
      numbered = true;
    } else {
      break;
    }
    rest.resize(colon);
  }
  if (*page == kLeftOutPage) *leftOut = true;
  *label = rest == "Web" ? "Web (Server)" : rest;
  return !*leftOut;
}

std::vector<PropertyPageRow> PropertyPagesFromLines(const std::vector<std::string>& lines) {
  std::vector<PropertyPageRow> rows;
  // An index, not a pointer, because push_back may move the rows. The lines "A", "B:3", "C:7" give
  // a heading A with page 3, taken from B, then the entries 3 and 7; C finds the page already set.
  size_t heading = SIZE_MAX;
  for (const std::string& line : lines) {
    PropertyPageRow row;
    bool leftOut = false;
    // A line left out has no effect on the rows: a skipped entry does not lend its page to the
    // heading, and entries after a skipped heading fall under the heading before it.
    if (!ParsePropertyPageLine(line, &row.label, &row.page, &leftOut)) continue;
    if (row.page > 0 && heading != SIZE_MAX) {
      if (rows[heading].page == 0) rows[heading].page = row.page;
      rows.push_back(row);
      continue;
    }
    if (row.page > 0) {
      // An entry before any heading stands alone.
      rows.push_back(row);
      continue;
    }
    // Everything without a positive page is a heading; a negative number is reset to 0 so that the
    // first entry can still fill it in.
    row.page = 0;
    row.heading = 1;
    heading = rows.size();
    rows.push_back(row);
  }
  return rows;
}

const std::vector<PropertyPageRow>& BuildPropertyPages() {
  if (pagesBuilt) return builtPages;
  std::vector<std::string> lines;
  for (int16_t i = 1;; ++i) {
    Str255 text;
    GetIndexedString(text, kPropertyPageStrings, i);
    // The first empty string ends the list, so a gap in the resource hides whatever follows it.
    if (text[0] == 0) break;
    lines.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  builtPages = PropertyPagesFromLines(lines);
  // Set even when no line was found: an empty list is not read again until ForgetPropertyPages.
  // That call also empties the vector to which callers hold a reference.
  pagesBuilt = true;
  return builtPages;
}

void ForgetPropertyPages() {
  builtPages.clear();
  pagesBuilt = false;
  PropertyPagesCurrentRow = 0;
}

int16_t PageOfPropertyRow(const std::vector<PropertyPageRow>& rows, int32_t row) {
  if (row < 1 || row > int32_t(rows.size())) return 1;
  const int16_t page = rows[size_t(row - 1)].page;
  return page > 0 ? page : 1;
}

// --- named styles -----------------------------------------------------------------

OSErr DecodeNamedStyles(const uint8_t* bytes, int32_t size, std::vector<NamedStyle>* styles) {
  styles->clear();
  if (size < 2) return kDamagedStyles;
  const int16_t count = int16_t(LoadLE16(bytes));
  // The product is taken in 64 bits and compared with what follows the two count bytes. Extra
  // bytes after the last entry are accepted.
  if (count < 0 || int64_t(count) * kNamedStyleEntrySize > int64_t(size) - 2) return kDamagedStyles;
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + 2 + int32_t(i) * kNamedStyleEntrySize;
    // Both length bytes are checked before either string is copied, so no read leaves its field. A
    // bad entry also discards the styles decoded before it; the caller gets all or none.
    if (entry[0] > kStyleNameField - 1 || entry[kStyleDefinitionAt] > kStyleDefinitionField - 1) {
      styles->clear();
      return kDamagedStyles;
    }
    styles->push_back(NamedStyle{std::string(reinterpret_cast<const char*>(entry + 1), entry[0]),
                                 std::string(reinterpret_cast<const char*>(entry + kStyleDefinitionAt + 1),
                                             entry[kStyleDefinitionAt])});
  }
  return 0;
}

std::vector<uint8_t> EncodeNamedStyles(const std::vector<NamedStyle>& styles) {
  // The decoder reads the count as signed and refuses negative ones, hence the cap at 32767. The
  // buffer starts zeroed, so bytes behind short strings are stored as 0.
  const size_t count = std::min<size_t>(styles.size(), 0x7FFF);
  std::vector<uint8_t> bytes(2 + count * kNamedStyleEntrySize, 0);
  StoreLE16(bytes.data(), uint16_t(count));
  for (size_t i = 0; i < count; ++i) {
    uint8_t* entry = bytes.data() + 2 + i * kNamedStyleEntrySize;
    const size_t n = std::min<size_t>(styles[i].name.size(), kNamedStyleNameLimit);
    entry[0] = uint8_t(n);
    std::memcpy(entry + 1, styles[i].name.data(), n);
    const size_t d = std::min<size_t>(styles[i].definition.size(), kNamedStyleDefinitionLimit);
    entry[kStyleDefinitionAt] = uint8_t(d);
    std::memcpy(entry + kStyleDefinitionAt + 1, styles[i].definition.data(), d);
  }
  return bytes;
}

// --- users ---------------------------------------------------------------------------

std::vector<PopupUser> LivePopupUsers() {
  std::vector<PopupUser> users;
  for (size_t i = 0; i < PositiveUsers.size(); ++i) {
    // The number comes from the account's slot, not from its place in the menu: if slot 1 is
    // deleted, slot 2 is still user 3. Negative slots count down from -11, so slot 0 is -11 and
    // slot 1 is -12.
    if (!AccountDeleted(PositiveUsers[i])) users.push_back({PropsAccountName(PositiveUsers[i]), int16_t(i + 1)});
  }
  for (size_t i = 0; i < NegativeUsers.size(); ++i) {
    if (!AccountDeleted(NegativeUsers[i])) users.push_back({PropsAccountName(NegativeUsers[i]), int16_t(-11 - int32_t(i))});
  }
  return users;
}

int32_t PopupItemOfUser(const std::vector<PopupUser>& users, int16_t user, bool omitNone) {
  // The none item takes item 1 unless omitted. With it, the second user is item 3, and
  // UserOfPopupIndex turns 3 back into index 1; this offset must match there.
  const int32_t first = omitNone ? 1 : 2;
  for (size_t i = 0; i < users.size(); ++i) {
    if (users[i].number == user) return first + int32_t(i);
  }
  return 1;
}

int16_t UserOfPopupIndex(const std::vector<PopupUser>& users, int32_t item, bool omitNone) {
  const int32_t index = omitNone ? item - 1 : item - 2;
  if (index < 0 || index >= int32_t(users.size())) return 0;
  return users[size_t(index)].number;
}

// --- stored forms ----------------------------------------------------------------------

int32_t StoredTempFilesMode(int32_t mode, const std::string& folder) {
  return mode == 1 && !folder.empty() ? 1 : 0;
}

// A stored 0 also lands on item 1, which LookValueOfItem turns into 255, so 0 does not survive the
// round trip.
int32_t LookItemOfValue(uint8_t value) { return value == 255 ? 1 : int32_t(value) + 1; }

uint8_t LookValueOfItem(int32_t item) { return item <= 1 || item > 256 ? 255 : uint8_t(item - 1); }

int32_t WebCharSetOfItem(int32_t item, bool userFilters) {
  const int32_t set = item - 1;
  // Item 13 is set 12 and stays with the user's filters on; item 3, set 2, becomes 4.
  if (userFilters && set != 12) return 4;
  return set;
}

int32_t IpPopupItemOf(uint32_t address, const uint32_t* table, int32_t count) {
  if (address == 0) return 1;
  // A count of -1, meaning no addresses, skips the loop and gives item 1; IpAddressOfItem likewise
  // answers 0 for every item then.
  for (int32_t i = 0; i < count; ++i) {
    if (table[i] == address) return i + 2;
  }
  return 1;
}

uint32_t IpAddressOfItem(int32_t item, const uint32_t* table, int32_t count) {
  if (item < 2 || item - 2 >= count) return 0;
  return table[item - 2];
}

std::string DottedAddress(uint32_t address) {
  // The most significant byte is printed first, so the value must be in host order.
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string DocumentationFolderText(const std::string& path, const std::string& applicationFolder) {
  std::string text = path;
  const size_t n = applicationFolder.size();
  if (n > 0 && text.size() >= n && CompareTextMode1(text.data(), applicationFolder.data(), int32_t(n), int32_t(n)) == 0) {
    text = "." + text.substr(n);
  }
  // The limit applies after shortening: a 300-character path under a 100-character application
  // folder becomes 201 characters and is kept.
  return text.size() >= size_t(kDocumentationPathLimit) ? std::string() : text;
}
