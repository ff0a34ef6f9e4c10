#include "commands/dispatch/shell_services.h"
#include "commands/system/system_commands.h"
#include "foundation/text/error_reporting.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/higher_services.h"
#include "engine/engine.h"
#include "foundation/resources/data_file.h"
#include "foundation/resources/data_segments.h"
#include "foundation/strings/char_forms.h"
#include "foundation/text/real_math.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/config/shell_folders.h"
#include "platform/config/windows_folder.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/text/charsets.h"

namespace {

constexpr int16_t kMemberGroups = 15000;  // member codes beyond it name groups
constexpr int32_t kApplicationKind = 5;

// A Windows-set path into a length-prefixed text of the server's set, cut to
// 255 characters, with a backslash appended when asked and missing.
void NativeToResult(const std::string& native, bool backslash, Str255 out) {
  std::string text = native;
  if (backslash && !text.empty() && text.back() != '\\') text += '\\';
  if (text.size() > 255) text.resize(255);
  out[0] = uint8_t(text.size());
  TextFromNative(text.data(), out + 1, int32_t(text.size()));
}

std::string WindowsFolderText() {
  char buffer[win::kMaxPath + 1] = {};
  const uint32_t n = win::GetWindowsDirectoryA(buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The shell folder numbers of the kinds; -1 for the kinds left empty.
int32_t ShellFolderOfKind(int32_t kind) {
  switch (kind) {
    case 1: return 20;
    case 2: return 35;
    case 3: return 26;
    case 4: return 24;
    case 5: return 7;
    case 8: return 22;
    case 9: return 11;
    case 14: return 6;
    case 15: return 16;
    default: return -1;
  }
}

void CMD_SYSTEM_FOLDER(CommandFrame* f) {
  int32_t kind = 0;
  CommandParamLongIfGiven(f, 1, &kind);
  Str255 result = {0};
  if (LastRuntimeError) return;
  if (kind == 0) {
    NativeToResult(WindowsFolderText(), true, result);
    return SetResultPString(f, result);
  }
  std::string path;
  if (kind == 12 || kind == 13) {
    path = WindowsFolderText();
  } else if (kind == 16) {
    if (!win::ProgramFilesFolder(&path)) path.clear();
  } else {
    char buffer[win::kMaxPath] = {};
    if (win::SHGetFolderPathA(nullptr, ShellFolderOfKind(kind), nullptr, 0, buffer) == win::S_OK) path = buffer;
  }
  if (!path.empty()) {
    if (path.back() != '\\') path += '\\';
    if (kind == 2 || kind == 3) {
      // Back to the backslash that ends the parent; a root stays as it is.
      const size_t cut = path.size() > 1 ? path.rfind('\\', path.size() - 2) : std::string::npos;
      if (cut != std::string::npos) path.resize(cut + 1);
    } else if (kind == 12) {
      path += "system\\";
    } else if (kind == 13) {
      path += "system32\\";
    }
  }
  NativeToResult(path, false, result);
  SetResultPString(f, result);
}

void NameResult(CommandFrame* f, win::BOOL (*get)(char*, uint32_t*)) {
  char buffer[256] = {};
  uint32_t size = sizeof buffer;
  Str255 result = {0};
  if (get(buffer, &size)) NativeToResult(buffer, false, result);
  SetResultPString(f, result);
}

void CMD_COMPUTER_NAME(CommandFrame* f) { NameResult(f, win::GetComputerNameA); }
void CMD_USER_NAME(CommandFrame* f) { NameResult(f, win::GetUserNameA); }

void CMD_TEMPORARY_FOLDER(CommandFrame* f) {
  char buffer[win::kMaxPath + 1] = {};
  const uint32_t n = win::GetTempPathA(sizeof buffer, buffer);
  Str255 result = {0};
  if (n > 0 && n < sizeof buffer) NativeToResult(std::string(buffer, n), false, result);
  SetResultPString(f, result);
}

void CMD_PROGRAM_FILE(CommandFrame* f) {
  char buffer[1024] = {};
  const uint32_t n = win::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  Str255 result = {0};
  if (n > 0 && n < sizeof buffer) NativeToResult(std::string(buffer, n), false, result);
  SetResultPString(f, result);
}

// The shared folder is looked up once per run.
Str255 keptSharedFolder = {0};
bool sharedFolderKept = false;

void CMD_SHARED_FOLDER(CommandFrame* f) {
  if (!sharedFolderKept) {
    const std::string path = CommandShell().folderPath(4, false);
    NativeToResult(path, true, keptSharedFolder);
    sharedFolderKept = !path.empty();
  }
  SetResultPString(f, keptSharedFolder);
}

void CMD_STRUCTURE_FILE(CommandFrame* f) {
  Str255 path = {0};
  if (GetFullPathPStr(path, &StructureFileSpec) != 0) path[0] = 0;
  SetResultPString(f, path);
}

// The path the segment table keeps for a segment (1-based); empty outside.
void SegmentPath(int32_t segment, Str255 path) {
  path[0] = 0;
  if (!DataSegmentTable || segment < 1 || segment > DataSegmentCount) return;
  if (HandleByteSize(DataSegmentTable) < segment * kSegmentRecordSize) return;
  const uint8_t* e = reinterpret_cast<const uint8_t*>(*DataSegmentTable) + (segment - 1) * kSegmentRecordSize + 40;
  std::memcpy(path, e, size_t(e[0]) + 1);
}

void CMD_DATA_FILE(CommandFrame* f) {
  int32_t segment = 1;
  CommandParamLongIfGiven(f, 1, &segment);
  if (LastRuntimeError) return;
  Str255 path;
  SegmentPath(segment, path);
  SetResultPString(f, path);
}

void CMD_DATA_SEGMENT_LIST(CommandFrame* f) {
  SizeTextArrayParam(f, 1, 0);
  if (LastRuntimeError) return;
  for (int32_t s = 1; s <= DataSegmentCount; ++s) {
    Str255 path;
    SegmentPath(s, path);
    AppendTextArrayElement(path);
  }
  StoreTextArrayParam(f, 1);
}

void CMD_IS_COMPILED(CommandFrame* f) { SetResultBoolean(f, CompiledDatabaseFlag ? 1 : 0); }

void CMD_INTERFACE_LOOK(CommandFrame* f) {
  int32_t look = 2;
  if (DatabaseLook && HandleByteSize(DatabaseLook) > 0) look = int8_t(**DatabaseLook);
  SetResultLong(f, look);
}

void CMD_APPLICATION_VERSION(CommandFrame* f) {
  const bool all = CommandParamIsKeyword(f, 1);
  char digits[9] = {};
  int at = 0;
  if (all) {
    HexByte(uint8_t(kHostVersionNumber >> 24), digits + at), at += 2;
    HexByte(uint8_t(kHostVersionNumber >> 16), digits + at), at += 2;
  }
  HexByte(uint8_t(kHostVersionNumber >> 8), digits + at), at += 2;
  HexByte(uint8_t(kHostVersionNumber), digits + at), at += 2;
  Str255 text;
  text[0] = uint8_t(at);
  std::memcpy(text + 1, digits, size_t(at));
  SetResultPString(f, text);
}

void CMD_APPLICATION_KIND(CommandFrame* f) { SetResultLong(f, kApplicationKind); }

void CMD_SQUARE_ROOT(CommandFrame* f) {
  const double x = CommandParamReal(f, 1);
  if (LastRuntimeError) return;
  const double half = 0.5;
  SetResultReal(f, double(RealPower(&x, &half)));
}

void CMD_LOG_EVENT(CommandFrame* f) {
  Str255 text;
  CommandParamText(f, 1, text);
  int32_t kind = 0;
  CommandParamLongIfGiven(f, 2, &kind);
  if (LastRuntimeError) return;
  const uint32_t id = kind == 1 ? kEventWarning : kind == 2 ? kEventError : kEventInformation;
  CommandShell().logSystemEvent(id, text);
}

void CMD_WEB_FOLDER(CommandFrame* f) {
  SetOKValue(0);
  Str255 setting = {0};
  Str255 result = {0};
  bool found = false;
  if (WebPathSetting(setting) == 0 && (setting[0] == 0 || (setting[0] == 1 && setting[1] == '/'))) {
    Str255 structure = {0};
    if (GetFullPathPStr(structure, &StructureFileSpec) == 0 && structure[0] > 0) {
      int32_t end = structure[0];
      while (end > 0 && structure[end] != '\\') --end;
      if (end > 0) {
        result[0] = uint8_t(end);
        std::memcpy(result + 1, structure + 1, size_t(end));
        found = true;
      }
    }
  } else if (CommandHigher().processWebFolder) {
    found = CommandHigher().processWebFolder(result);
    if (!found) result[0] = 0;
  }
  if (found) SetOKValue(1);
  SetResultPString(f, result);
}

void CMD_USER_IN_GROUP(CommandFrame* f) {
  Str255 userName, groupName;
  CommandParamText(f, 1, userName);
  CommandParamText(f, 2, groupName);
  if (LastRuntimeError) return;
  if (CommandShell().passwordModuleInUse()) return SetResultBoolean(f, 0);
  if (userName[0] > 80) userName[0] = 80;
  const int16_t user = FindUserByName(userName);
  const int16_t group = FindGroupByName(groupName);
  SetResultBoolean(f, user != -1 && group != 0 && CommandShell().groupContainsUser(group, user) ? 1 : 0);
}

}  // namespace

void HexByte(uint8_t byte, char* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  out[0] = kDigits[byte >> 4];
  out[1] = kDigits[byte & 15];
}

int32_t HexTextToLongint(const char* eight) {
  uint32_t value = 0;
  for (int i = 0; i < 8; ++i) {
    const char c = eight[i];
    if (c >= '0' && c <= '9') value = (value << 4) + uint32_t(c - '0');
    else if (c >= 'A' && c <= 'F') value = (value << 4) + uint32_t(c - 'A' + 10);
  }
  return int32_t(value);
}

int16_t FindGroupByName(ConstStringPtr name) {
  auto named = [name](Handle group) {
    if (HandleByteSize(group) < kGroupHeadSize) return false;
    ConstStringPtr stored = reinterpret_cast<ConstStringPtr>(*group) + kGroupName;
    if (stored[0] != name[0] || stored[0] > 31) return false;
    for (int32_t i = 1; i <= name[0]; ++i)
      if (CharToUpper(name[i]) != CharToUpper(stored[i])) return false;
    return true;
  };
  for (size_t i = 0; i < PositiveGroups.size(); ++i)
    if (named(PositiveGroups[i])) return int16_t(i + 1);
  for (size_t i = 0; i < NegativeGroups.size(); ++i)
    if (named(NegativeGroups[i])) return int16_t(-1 - int(i));
  return 0;
}

void RegisterSystemCommands() {
  SetCommandImplementation(338, CMD_USER_IN_GROUP);
  SetCommandImplementation(470, CMD_INTERFACE_LOOK);
  SetCommandImplementation(483, CMD_COMPUTER_NAME);
  SetCommandImplementation(484, CMD_USER_NAME);
  SetCommandImplementation(485, CMD_SHARED_FOLDER);
  SetCommandImplementation(486, CMD_TEMPORARY_FOLDER);
  SetCommandImplementation(487, CMD_SYSTEM_FOLDER);
  SetCommandImplementation(489, CMD_STRUCTURE_FILE);
  SetCommandImplementation(490, CMD_DATA_FILE);
  SetCommandImplementation(491, CMD_PROGRAM_FILE);
  SetCommandImplementation(492, CMD_IS_COMPILED);
  SetCommandImplementation(493, CMD_APPLICATION_VERSION);
  SetCommandImplementation(494, CMD_APPLICATION_KIND);
  SetCommandImplementation(527, CMD_DATA_SEGMENT_LIST);
  SetCommandImplementation(539, CMD_SQUARE_ROOT);
  SetCommandImplementation(667, CMD_LOG_EVENT);
  SetCommandImplementation(715, CMD_WEB_FOLDER);
}
