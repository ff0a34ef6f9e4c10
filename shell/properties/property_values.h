// The database properties' values and their rules, apart from the dialog:
// the time-out slider's scale, the page list of the selector "ftab" (built
// once from string list 412), the named styles of 'STQZ' 0, the user
// pop-up menus, and the stored forms of the header's fields.
//
// Contract:
// - TimeoutMinutes/TimeoutPosition follow the slider's table; a position
//   outside 0..50 is taken as the nearest end; minutes of 0 or less mean no
//   time-out (position 50), as the stored 0 does.
// - The page rows keep the list's current row between two openings.
// - DecodeNamedStyles checks every count and length against the bytes
//   (-10502 when they do not fit); EncodeNamedStyles cuts names to 30 and
//   definitions to 80 characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

// Slider positions and the web time-out that stands for none.
constexpr int32_t kTimeoutNonePosition = 50;
constexpr int32_t kWebNoTimeoutTicks = 2147483646;
constexpr int32_t kPropertyTicksPerMinute = 3600;

int32_t TimeoutMinutes(int32_t position, bool* none);
int32_t TimeoutPosition(int32_t minutes, bool none);
// The web slider's position of a web time-out in ticks, and back.
int32_t WebTimeoutPosition(int32_t ticks);
int32_t WebTimeoutTicks(int32_t position);

// --- the page selector -------------------------------------------------------
constexpr int16_t kPropertyPageStrings = 412;
constexpr int16_t kLeftOutPage = 4;

struct PropertyPageRow {
  std::string label;
  int16_t page = 0;      // an entry's page; a heading's first entry's page (0 none)
  uint8_t heading = 0;
};
// One line of list 412: false when it is left out.
bool ParsePropertyPageLine(const std::string& line, std::string* label, int16_t* page, bool* leftOut);
// The rows of the lines in order: headings and their entries.
std::vector<PropertyPageRow> PropertyPagesFromLines(const std::vector<std::string>& lines);
// Built once from list 412; later calls answer the same rows.
const std::vector<PropertyPageRow>& BuildPropertyPages();
// The list's current row (1-based, 0 none), kept between openings.
extern int32_t PropertyPagesCurrentRow;
// The page a row shows (a heading: its first entry's); 1 when none.
int16_t PageOfPropertyRow(const std::vector<PropertyPageRow>& rows, int32_t row);
// Forgets the built list (tests, a new resource file).
void ForgetPropertyPages();

// --- named styles ('STQZ' 0) -------------------------------------------------
constexpr ResType kNamedStylesType = FourCC("STQZ");
constexpr int32_t kNamedStyleEntrySize = 114;
constexpr int32_t kNamedStyleNameLimit = 30;
constexpr int32_t kNamedStyleDefinitionLimit = 80;

struct NamedStyle {
  std::string name;
  std::string definition;
};
OSErr DecodeNamedStyles(const uint8_t* bytes, int32_t size, std::vector<NamedStyle>* styles);
std::vector<uint8_t> EncodeNamedStyles(const std::vector<NamedStyle>& styles);

// --- users of the pop-up menus ----------------------------------------------
// The live users' names in pop-up order (positive users, then negative
// ones) with their numbers.
struct PopupUser {
  std::string name;
  int16_t number = 0;
};
std::vector<PopupUser> LivePopupUsers();
// The item of a user (item 1 when not found); the inverse gives 0 for the
// none item or an item out of range.
int32_t PopupItemOfUser(const std::vector<PopupUser>& users, int16_t user, bool omitNone);
int16_t UserOfPopupIndex(const std::vector<PopupUser>& users, int32_t item, bool omitNone);

// --- stored forms -------------------------------------------------------------
// The temporary files' mode as stored: 1 only with a folder.
int32_t StoredTempFilesMode(int32_t mode, const std::string& folder);
// "Look" 3 and 2: 255 is item 1, n is item n + 1.
int32_t LookItemOfValue(uint8_t value);
uint8_t LookValueOfItem(int32_t item);
// The web character set of the pop-up's item and the two radio buttons: with
// the user's own filters chosen any set other than 12 becomes 4.
int32_t WebCharSetOfItem(int32_t item, bool userFilters);
// The pop-up's item of a listening address among the machine's (item 1 any
// address, then the table's in order): item 1 when it is not there.
int32_t IpPopupItemOf(uint32_t address, const uint32_t* table, int32_t count);
uint32_t IpAddressOfItem(int32_t item, const uint32_t* table, int32_t count);
std::string DottedAddress(uint32_t address);
// A documentation folder as kept: the application's folder at its start
// (compared as text, mode 1) becomes "."; 256 characters or more give "".
std::string DocumentationFolderText(const std::string& path, const std::string& applicationFolder);
