#include "shell/ui/help_menu.h"

#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/fs/shell_execute.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/win_help.h"
#include "shell/start/application_main.h"
#include "shell/start/window_procedures.h"
#include "shell/system/program_folders.h"

namespace {

constexpr win::UINT kHelpFinder = 11;
constexpr int32_t kMaxHelpName = 31;

int32_t helpBase = 0;
bool helpBaseTaken = false;
std::vector<HelpMenuEntry> helpEntries;
int32_t databaseHelpFolder = 0;
int32_t databaseHelpType = 0;

// The folder kind each search index stands for.
constexpr int16_t kHelpFolderKinds[kHelpFolderCount] = {kFolderProgram, kFolderStructure,
                                                        kFolderWinPluginsOfStructure, kFolderWinPluginsOfProgram,
                                                        kFolderWinPluginsOfShared};

std::string MacText(ConstStringPtr text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string ToWindowsSet(std::string text) {
  TextToNative(text.data(), text.data(), int32_t(text.size()));
  return text;
}

// The name with an extension of up to three characters removed.
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.size() - dot - 1 <= 3) return name.substr(0, dot);
  return name;
}

void SetPString(StringPtr out, const std::string& text, size_t limit) {
  const size_t n = text.size() < limit ? text.size() : limit;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

std::string IndexedText(int16_t list, int16_t item) {
  Str255 text;
  GetIndexedString(text, list, item);
  return MacText(text);
}

std::string StructureBaseName() {
  if (StructureFileSpec.name[0] == 0) return std::string();
  return WithoutExtension(MacText(StructureFileSpec.name));
}

win::HMENU HelpSubmenu() {
  win::HMENU bar = FrameWindow ? win::GetMenu(FrameWindow) : nullptr;
  const int32_t count = bar ? win::GetMenuItemCount(bar) : 0;
  return count > 0 ? win::GetSubMenu(bar, count - 1) : nullptr;
}

// The text as the escaping of web addresses writes it, the drive's colon kept.
std::string EscapeHelpUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = uint8_t(path[i]);
    const bool driveColon = c == ':' && i == 1;
    if (!driveColon && (c == ' ' || c == '"' || c == '%' || c == '&' || c == ':' || c == '<' || c == '=' ||
                        c == '>' || c >= 127)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

bool OpenFoundHelp(const std::string& path, int32_t fileType, int32_t topic) {
  if (fileType == kHelpTypeWinHelp) {
    win::HWND top = FrameWindow;
    bool opened = topic != 0 && win::WinHelpA(top, path.c_str(), win::HELP_CONTEXT, uintptr_t(topic)) != 0;
    if (!opened) opened = win::WinHelpA(top, path.c_str(), kHelpFinder, 0) != 0;
    if (!opened) win::ShellLog("the Windows help engine is absent: " + path + " is not opened");
    return opened;
  }
  if (topic == 0) return win::ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, win::SW_SHOW) > 32;
  char opener[260] = {};
  if (win::FindExecutableA(path.c_str(), nullptr, opener) <= 32) {
    win::ShellLog("no program opens " + path);
    return false;
  }
  std::string url = path;
  for (char& c : url) if (c == '\\') c = '/';
  url = "file:///" + EscapeHelpUrl(url) + "#" + std::to_string(topic);
  return win::ShellExecuteA(nullptr, "open", opener, url.c_str(), nullptr, win::SW_SHOW) > 32;
}

}  // namespace

const std::vector<HelpMenuEntry>& HelpMenuEntries() { return helpEntries; }
int32_t HelpMenuBase() { return helpBase; }
void RememberedDatabaseHelp(int32_t* folderIndex, int32_t* fileType) {
  *folderIndex = databaseHelpFolder;
  *fileType = databaseHelpType;
}

void ResetHelpMenu() {
  helpBase = 0;
  helpBaseTaken = false;
  helpEntries.clear();
  databaseHelpFolder = databaseHelpType = 0;
}

std::string HelpFilePath(int32_t folderIndex, ConstStringPtr name, int32_t fileType) {
  if (folderIndex < 1 || folderIndex > kHelpFolderCount) return std::string();
  const std::string folder = FolderPathByKind(kHelpFolderKinds[folderIndex - 1], false);
  if (folder.empty()) return folder;
  return folder + "\\" + ToWindowsSet(WithoutExtension(MacText(name))) +
         (fileType == kHelpTypeWinHelp ? ".hlp" : ".htm");
}

bool OpenHelpFile(ConstStringPtr name, int32_t* folderIndex, int32_t* fileType, int32_t topic, bool testOnly) {
  if (!name || name[0] == 0) return false;
  const int32_t firstType = *fileType != 0 ? *fileType : kHelpTypeWinHelp;
  const int32_t lastType = *fileType != 0 ? *fileType : kHelpTypeHtml;
  const int32_t firstFolder = *folderIndex != 0 ? *folderIndex : 1;
  const int32_t lastFolder = *folderIndex != 0 ? *folderIndex : kHelpFolderCount;
  for (int32_t type = firstType; type <= lastType; ++type) {
    for (int32_t folder = firstFolder; folder <= lastFolder; ++folder) {
      const std::string path = HelpFilePath(folder, name, type);
      if (path.empty() || win::GetFileAttributesA(path.c_str()) == win::INVALID_FILE_ATTRIBUTES) continue;
      if (*folderIndex == 0) *folderIndex = folder;
      if (*fileType == 0) *fileType = type;
      if (!testOnly) OpenFoundHelp(path, type, topic);
      return true;
    }
  }
  return false;
}

bool ApplicationHelpExists() {
  Str255 name;
  GetIndexedString(name, kHelpTextList, kApplicationHelpNameItem);
  int32_t folder = 1, type = 0;
  return OpenHelpFile(name, &folder, &type, 0, true);
}

int32_t HelpMenuItemCount() {
  win::HMENU menu = HelpSubmenu();
  return menu ? win::GetMenuItemCount(menu) : 0;
}

bool AddHelpMenuItem(int32_t position, const char* text, uint32_t commandId) {
  win::HMENU menu = HelpSubmenu();
  if (!menu) return false;
  std::string copy = text ? text : "";
  win::MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = win::MIIM_TYPE | win::MIIM_ID;
  info.fType = text ? win::MFT_STRING : win::MFT_SEPARATOR;
  info.wID = commandId;
  info.dwTypeData = text ? copy.data() : nullptr;
  info.cch = text ? win::UINT(copy.size()) : 0;
  return win::InsertMenuItemA(menu, win::UINT(position), 1, &info) != 0;
}

bool RemoveHelpMenuItem(int32_t n) {
  win::HMENU menu = HelpSubmenu();
  return menu && n >= 1 && win::RemoveMenu(menu, win::UINT(n - 1), win::MF_BYPOSITION) != 0;
}

void InitHelpMenu() {
  const int32_t count = HelpMenuItemCount();
  helpBase = count > 0 ? count - 1 : 0;
  helpBaseTaken = true;
  helpEntries.clear();
}

void BuildHelpMenu() {
  // A build before the start-up took the base takes it now, so that the
  // frame's own items are never taken for stale entries.
  if (!helpBaseTaken) InitHelpMenu();
  helpEntries.clear();
  // The database's help under the structure's name: its own folder, then its
  // plug-ins folder.
  const std::string structureName = StructureBaseName();
  Str255 name;
  SetPString(name, structureName, kMaxHelpName);
  databaseHelpFolder = 2, databaseHelpType = 0;
  bool databaseHelp = !structureName.empty() && OpenHelpFile(name, &databaseHelpFolder, &databaseHelpType, 0, true);
  if (!databaseHelp) {
    databaseHelpFolder = 3, databaseHelpType = 0;
    databaseHelp = !structureName.empty() && OpenHelpFile(name, &databaseHelpFolder, &databaseHelpType, 0, true);
  }
  if (!databaseHelp) databaseHelpFolder = databaseHelpType = 0;
  const bool applicationHelp = ApplicationResourceFile != StructureFileRefNum && ApplicationHelpExists();

  if (applicationHelp) helpEntries.push_back(HelpMenuEntry{kHelpEntryApplication, 0, 1, {}});
  if (applicationHelp && databaseHelp) helpEntries.push_back(HelpMenuEntry{kHelpEntrySeparator, 0, 0, {}});
  if (databaseHelp) {
    HelpMenuEntry entry{kHelpEntryDatabase, databaseHelpType, databaseHelpFolder, {}};
    SetPString(entry.fileName, structureName, kMaxHelpName);
    helpEntries.push_back(entry);
  }
  if (applicationHelp || databaseHelp) helpEntries.push_back(HelpMenuEntry{kHelpEntrySeparator, 0, 0, {}});

  // No stale entries: everything between the base and the last item goes.
  for (int32_t count = HelpMenuItemCount(); count > helpBase + 1; --count) {
    if (!RemoveHelpMenuItem(count - 1)) break;
  }
  int32_t position = helpBase;
  for (const HelpMenuEntry& entry : helpEntries) {
    std::string text;
    if (entry.kind == kHelpEntryDatabase) {
      text = ToWindowsSet(IndexedText(kHelpTextList, kDatabaseHelpTextItem) + MacText(entry.fileName));
    } else if (entry.kind == kHelpEntryApplication) {
      text = ToWindowsSet(IndexedText(kHelpTextList, kApplicationHelpTextItem));
    }
    // A frame without a menu takes no entry: said once per build, not dropped in silence.
    if (!AddHelpMenuItem(position, entry.kind == kHelpEntrySeparator ? nullptr : text.c_str(),
                         uint32_t(position + 1))) {
      win::ShellLog("the frame has no Help menu: its help entries are not shown");
      break;
    }
    ++position;
  }
}

void HandleHelpCommand(int32_t command) {
  const int16_t menu = int16_t(uint32_t(command) >> 16);
  if (menu != kHelpMenuCommandId && menu != -kHelpMenuCommandId) return;
  const int32_t index = int32_t(command & 0xFFFF) - helpBase - 1;
  if (index < 0 || index >= int32_t(helpEntries.size())) return;
  HelpMenuEntry& entry = helpEntries[size_t(index)];
  if (entry.kind == kHelpEntryDatabase) {
    OpenHelpFile(entry.fileName, &entry.folderIndex, &entry.fileType, 0, false);
  } else if (entry.kind == kHelpEntryApplication) {
    Str255 name;
    GetIndexedString(name, kHelpTextList, kApplicationHelpNameItem);
    int32_t folder = 1, type = 0;
    OpenHelpFile(name, &folder, &type, 0, false);
  }
}

bool OpenContextHelp(int16_t eventKind, int32_t topic) {
  if (eventKind != 16) return false;
  const std::string structureName = StructureBaseName();
  if (structureName.empty()) return false;
  Str255 name;
  SetPString(name, structureName, kMaxHelpName);
  int32_t folder = databaseHelpFolder, type = databaseHelpType;
  return OpenHelpFile(name, &folder, &type, topic, false);
}

void GetDocumentationWebBase(StringPtr text) {
  std::string base;
  Handle copy = nullptr;
  if (ResReadCopy(kDocumentationType, kDocumentationWebId, &copy, true) == 0 && copy) {
    const int32_t size = HandleByteSize(copy);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*copy);
    if (size > 0 && bytes[0] < size) base.assign(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
    FreeHandle(copy);
  }
  if (base.empty()) base = IndexedText(kDocumentationTextList, 1);
  if (base.empty()) base = kBuiltInDocumentationSite;
  if (base.back() != '/') base += '/';
  SetPString(text, base, 255);
}

void GetDocumentationFolder(StringPtr text) {
  std::string folder;
  Handle copy = nullptr;
  if (ResReadCopy(kDocumentationType, kDocumentationFolderId, &copy, true) == 0 && copy) {
    const int32_t size = HandleByteSize(copy);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*copy);
    if (size > 0 && bytes[0] < size) folder.assign(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
    FreeHandle(copy);
  }
  if (folder.empty()) {
    folder = IndexedText(kDocumentationTextList, 2);
    for (char& c : folder) if (c == ':') c = '\\';
    if (!folder.empty() && folder[0] == '\\') folder = "." + folder;
  }
  if (folder.empty()) folder = kDefaultDocumentationFolder;
  SetPString(text, folder, 255);
}
