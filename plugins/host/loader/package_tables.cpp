/*
 * Keeps the package records and the command entries, parses declarations into entries and groups
 * commands into themes. The two tables are tied by position: a record stores how many commands
 * existed when it was registered, and an entry stores its package's number. A package therefore
 * has to be registered before its commands are added, and the first registration also creates the
 * handle AddPackageCommand needs. UnloadAllPackages releases what the records hold and returns
 * both tables to empty, so that registering can begin again.
 */
#include "plugins/host/loader/package_tables.h"

#include <cstring>

#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/byte_io.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/host_info_entries.h"

namespace {

constexpr int16_t kPackageGrowth = 10;
constexpr int32_t kCommandGrowth = 100;
constexpr int16_t kDeclarationAlertList = 162;
constexpr int16_t kTooManyParameters = 1;
constexpr int16_t kBadParameterLetter = 2;
constexpr int16_t kBadResultLetter = 3;

PackageRecord* gPackages = nullptr;
// The host's own block, and whether a client's copy stands in for it.
PackageRecord* gOwnPackages = nullptr;
bool gStandIn = false;
int16_t gPackageCount = 0;
int16_t gPackageRoom = 0;
// Null until the first RegisterPackage. The room for entries is worked out from its byte size.
Handle gCommands = nullptr;
int32_t gCommandCount = 0;

struct LetterCodes {
  uint8_t letter, parameter, result;
};
// A 0 in the last column makes a letter valid for parameters only, as with Z, Y and X. The code
// can depend on the use: R is 18 as a parameter but 13 as a result.
constexpr LetterCodes kLetters[] = {
    {'I', 1, 1},   {'B', 20, 1},  {'L', 2, 2},   {'R', 18, 13}, {'N', 13, 13},
    {'8', 14, 14}, {'S', 4, 4},   {'T', 5, 5},   {'D', 6, 6},   {'H', 17, 17},
    {'P', 9, 9},   {'O', 16, 16}, {'Z', 11, 0},  {'Y', 15, 0},  {'X', 19, 0}};

const LetterCodes* FindLetter(uint8_t letter) {
  if (letter >= 'a' && letter <= 'z') letter = uint8_t(letter - 'a' + 'A');
  for (const LetterCodes& l : kLetters)
    if (l.letter == letter) return &l;
  return nullptr;
}

CommandEntry* Commands() { return reinterpret_cast<CommandEntry*>(*gCommands); }

// Appends the name to the listed text, cut to what a 255-byte string still holds: after a text of
// 240 bytes, 15 bytes of the name fit.
void DeclarationAlert(int16_t item, ConstStringPtr name) {
  Str255 text;
  GetIndexedString(text, kDeclarationAlertList, item);
  const int32_t room = 255 - text[0];
  const int32_t n = name[0] < room ? name[0] : room;
  std::memcpy(text + 1 + text[0], name + 1, size_t(n));
  text[0] = uint8_t(text[0] + n);
  AlertDialog(text);
}

// The old block is freed only once its records are copied, so a failed allocation leaves the table
// as it was. After a success, pointers obtained earlier from PackageAt no longer hold.
bool GrowPackages() {
  const int32_t room = int32_t(gPackageCount) + kPackageGrowth;
  Ptr block = AllocBlock(room * int32_t(sizeof(PackageRecord)));
  if (block == nullptr) return false;
  std::memset(block, 0, size_t(room) * sizeof(PackageRecord));
  if (gPackages != nullptr) {
    std::memcpy(block, gPackages, size_t(gPackageCount) * sizeof(PackageRecord));
    FreeBlock(reinterpret_cast<Ptr>(gPackages));
  }
  gPackages = gOwnPackages = reinterpret_cast<PackageRecord*>(block);
  gPackageRoom = int16_t(room);
  return true;
}

}  // namespace

uint8_t ParameterTypeOfLetter(uint8_t letter) {
  const LetterCodes* l = FindLetter(letter);
  return l ? l->parameter : 0;
}

uint8_t ResultTypeOfLetter(uint8_t letter) {
  const LetterCodes* l = FindLetter(letter);
  return l ? l->result : 0;
}

int16_t PackageCount() { return gPackageCount; }

PackageRecord* PackageAt(int16_t number) {
  if (number < 1 || number > gPackageCount) return nullptr;
  return &gPackages[number - 1];
}

// Ids from kFirstNamedPackageId on may repeat, because those packages are told apart by name; the
// lowest number then wins.
int16_t PackageIndexByNumber(int16_t packageId) {
  for (int16_t i = 1; i <= gPackageCount; ++i)
    if (gPackages[i - 1].packageId == packageId) return i;
  return 0;
}

PackageRecord* StandInPackageTable(PackageRecord* table) {
  PackageRecord* previous = gPackages;
  gPackages = table;
  gStandIn = table != gOwnPackages;
  return previous;
}

// The narrowing loses nothing, as AddPackageCommand stops at INT16_MAX entries.
int16_t PackageCommandCount() { return int16_t(gCommandCount); }

bool GetPackageCommand(int16_t index, CommandEntry* entry) {
  if (gCommands == nullptr || index < 1 || index > gCommandCount) return false;
  *entry = Commands()[index - 1];
  return true;
}

bool SetPackageCommandTextConversion(int16_t index, uint8_t on) {
  if (gCommands == nullptr || index < 1 || index > gCommandCount) return false;
  Commands()[index - 1].textConversion = on ? 1 : 0;
  return true;
}

// The count goes up last, after the checks and allocations, so a refusal leaves no half-filled
// record in range.
int16_t RegisterPackage(ConstStringPtr name, const FileSpec& spec, int16_t resourceFile,
                        int16_t packageId, int16_t commandListId, uint8_t loadMode,
                        int16_t folderIndex, win::HMODULE module, QuzenPackProc entry,
                        int16_t libraryKind, int32_t entryKind) {
  if (gPackageCount == INT16_MAX || gStandIn) return 0;
  if (gPackageCount >= gPackageRoom && !GrowPackages()) return 0;
  if (gCommands == nullptr) {
    gCommands = AllocEmptyHandle();
    if (gCommands == nullptr) return 0;
  }
  PackageRecord& p = gPackages[gPackageCount];
  std::memset(&p, 0, sizeof p);
  const uint8_t n = name[0] < 31 ? name[0] : 31;
  p.name[0] = n;
  std::memcpy(p.name + 1, name + 1, n);
  p.packageId = packageId;
  p.commandListId = commandListId;
  // With 12 commands already stored this is 12, and the package's first command becomes entry 13.
  p.firstCommandOffset = int16_t(gCommandCount);
  p.noMemoryNotices = libraryKind == kLibraryBuiltIn ? 0 : 1;
  p.enabled = 1;
  p.entryKind = entryKind;
  p.libraryKind = libraryKind;
  p.module = module;
  p.entry = entry;
  p.resourceFile = resourceFile;
  p.folderIndex = folderIndex;
  p.loadMode = loadMode;
  p.fileSpec = spec;
  return ++gPackageCount;
}

void AddPackageCommand(int16_t commandListId, int16_t packageNumber, int16_t commandNumber,
                       ConstStringPtr declaration) {
  if (declaration[0] == 0 || gCommands == nullptr || gCommandCount >= INT16_MAX) return;
  const int32_t capacity = HandleByteSize(gCommands) / int32_t(sizeof(CommandEntry));
  if (gCommandCount >= capacity) {
    ResizeHandle(gCommands, (capacity + kCommandGrowth) * int32_t(sizeof(CommandEntry)));
    if (LastMemoryError() != 0) return;
  }
  CommandEntry e{};
  e.commandListId = commandListId;
  e.packageNumber = packageNumber;
  e.commandNumber = commandNumber;
  const uint8_t* text = declaration + 1;
  const int32_t length = declaration[0];
  // The name ends at the first '(', or at the first ':' when there is no '('. "ADD(&L;&T):R" gives
  // cut 3, the name "ADD", parameter types 2 and 5, and result type 13.
  int32_t cut = -1;
  for (int32_t i = 0; i < length && cut < 0; ++i)
    if (text[i] == '(') cut = i;
  for (int32_t i = 0; i < length && cut < 0; ++i)
    if (text[i] == ':') cut = i;
  if (cut >= 0) {
    e.name[0] = uint8_t(cut < 29 ? cut : 29);
    std::memcpy(e.name + 1, text, e.name[0]);
    int32_t i = cut;
    for (; i < length && text[i] != ')' && text[i] != ':'; ++i) {
      if (text[i] != '&') continue;
      const uint8_t letter = i + 1 < length ? text[i + 1] : 0;
      const uint8_t code = ParameterTypeOfLetter(letter);
      // A refused letter takes no slot, so the parameters after it move down one place.
      if (code == 0) {
        DeclarationAlert(kBadParameterLetter, e.name);
      } else if (e.parameterCount >= kMaxPackageParameters) {
        DeclarationAlert(kTooManyParameters, e.name);
      } else {
        e.parameterTypes[e.parameterCount++] = code;
      }
    }
    for (; i < length && text[i] != ':'; ++i) {
    }
    // Without a letter after the ':' the result type stays 0 and no alert appears.
    if (i + 1 < length) {
      e.resultType = ResultTypeOfLetter(text[i + 1]);
      if (e.resultType == 0) DeclarationAlert(kBadResultLetter, e.name);
    }
  } else {
    e.name[0] = uint8_t(length < 30 ? length : 30);
    std::memcpy(e.name + 1, text, e.name[0]);
  }
  if (e.name[0] > 0 && e.name[1] == '_') e.hidden = e.underscore = 1;
  if (e.name[0] > 0 && e.name[1] == '%') e.hidden = 1;
  // Parameters make a command visible whatever its first character, but underscore stays set for a
  // name beginning with '_'.
  if (e.parameterCount > 0) e.hidden = 0;
  const PackageRecord* p = PackageAt(packageNumber);
  e.entryKind = p ? p->entryKind : 0;
  // The entry is stored whole and counted only here, so the alerts above never run with a partial
  // entry in the table.
  Commands()[gCommandCount++] = e;
}

// Byte i of 'FON#', counted from 1, is the theme of the package's command i. With
// firstCommandOffset 12, a third byte of 2 puts index 15 into the second list. Bytes outside
// 1..count leave their command without a theme.
void BuildPackageThemes(int16_t packageNumber, int16_t firstCommandOffset) {
  PackageRecord* p = PackageAt(packageNumber);
  if (p == nullptr) return;
  Handle fon = FetchResource(FourCC("FON#"), p->packageId);
  Handle thm = FetchResource(FourCC("THM#"), p->packageId);
  if (fon == nullptr || thm == nullptr) return;
  ByteReader head(*thm, size_t(HandleByteSize(thm)));
  const int16_t count = head.BES16();
  if (head.Failed() || count <= 0) return;
  Handle lists = AllocZeroedHandle(int32_t(count) * int32_t(sizeof(Handle)));
  if (lists == nullptr) return;
  for (int16_t t = 0; t < count; ++t) {
    Handle list = AllocZeroedHandle(2);
    // The slot stays null from the zeroed allocation; the loop below and UnloadAllPackages both
    // skip such a theme.
    if (list == nullptr) continue;
    std::memcpy(*lists + t * int32_t(sizeof(Handle)), &list, sizeof list);
  }
  const int32_t bytes = HandleByteSize(fon);
  for (int32_t i = 1; i <= bytes; ++i) {
    const uint8_t theme = reinterpret_cast<uint8_t*>(*fon)[i - 1];
    if (theme < 1 || theme > count) continue;
    Handle list;
    std::memcpy(&list, *lists + (theme - 1) * int32_t(sizeof(Handle)), sizeof list);
    if (list == nullptr) continue;
    int16_t n;
    std::memcpy(&n, *list, 2);
    // Room for the count, the n indexes present and one more: with n = 1 that is 6 bytes, and the
    // new index goes to offset 4.
    ResizeHandle(list, (n + 2) * 2);
    // The stored count is raised only after the index is written, so a failed resize loses this
    // command but leaves the count matching the list.
    if (LastMemoryError() != 0) continue;
    const int16_t index = int16_t(firstCommandOffset + i);
    std::memcpy(*list + (n + 1) * 2, &index, 2);
    ++n;
    std::memcpy(*list, &n, 2);
  }
  p->themeCount = count;
  p->themeLists = lists;
}

void TrimCommandTable() {
  // No spare room is left, so a later AddPackageCommand has to grow the handle again.
  if (gCommands != nullptr) ResizeHandle(gCommands, gCommandCount * int32_t(sizeof(CommandEntry)));
  ForgetPluginCommandIndex();
}

void UnloadAllPackages() {
  EndPackageProcesses();
  // The host's block must be back in place first, or the loop and FreeBlock would work on a
  // client's copy and the host's own records would be lost.
  gPackages = gOwnPackages;
  gStandIn = false;
  for (int16_t n = 1; n <= gPackageCount; ++n) {
    PackageRecord& p = gPackages[n - 1];
    if (p.themeLists != nullptr) {
      for (int16_t t = 0; t < p.themeCount; ++t) {
        Handle list;
        std::memcpy(&list, *p.themeLists + t * int32_t(sizeof(Handle)), sizeof list);
        if (list != nullptr) FreeHandle(list);
      }
      FreeHandle(p.themeLists);
    }
    // The built-in marker is -1 cast to a module, not a loaded library, so it must not reach
    // FreeLibrary.
    if ((p.libraryKind == kLibraryBuiltIn || p.libraryKind == kLibraryPlugin) &&
        p.module != BuiltInModule() && p.module != nullptr)
      win::FreeLibrary(p.module);
    if (p.resourceFile != -1 && p.resourceFile != 0) CloseResourceFile(p.resourceFile);
  }
  if (gPackages != nullptr) FreeBlock(reinterpret_cast<Ptr>(gPackages));
  gPackages = gOwnPackages = nullptr;
  gPackageCount = gPackageRoom = 0;
  if (gCommands != nullptr) FreeHandle(gCommands);
  gCommands = nullptr;
  gCommandCount = 0;
  ForgetPluginCommandIndex();
  ClearHostHookSlots();  // their routines lay in the libraries just released
  ReleaseStructureToolboxFile();  // the packages holding it are gone
  ReleaseTableInformationToken();
}
