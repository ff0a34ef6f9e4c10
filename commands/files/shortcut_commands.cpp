#include "commands/files/shortcut_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/files/database_folder.h"
#include "commands/files/folder_commands.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/fs/shell_links.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_files.h"
#include "platform/text/charsets.h"

namespace {

std::u16string Wide(const std::string& ansi) {
  std::u16string out;
  for (char c : ansi) out.push_back(AnsiToUnicode(uint8_t(c)));
  return out;
}

// A shell link object of the layer asking for the interface; null when none.
win::IShellLinkA* NewShellLink() {
  void* object = nullptr;
  if (win::CoCreateInstance(win::CLSID_ShellLink, nullptr, win::CLSCTX_INPROC_SERVER, win::IID_IShellLinkA,
                            &object) != win::S_OK)
    return nullptr;
  return static_cast<win::IShellLinkA*>(object);
}

// A shortcut's name ends with ".lnk" (in any case); one is added when it
// does not.
void WithShortcutEnding(std::string* link) {
  if (link->size() < 4 || !EqualAnsiIgnoringCase(link->substr(link->size() - 4), ".lnk")) *link += ".lnk";
}

void CMD_CREATE_SHORTCUT(CommandFrame* f) {
  SetOKValue(0);
  Str255 target, shortcut;
  std::string to, link;
  if (!NativePathParam(f, 1, target, &to) || !NativePathParam(f, 2, shortcut, &link)) return;
  if (to.empty() || link.empty()) return;
  WithShortcutEnding(&link);
  std::string fullTarget, fullLink;
  if (FullWindowsPath(to.c_str(), &fullTarget) || FullWindowsPath(link.c_str(), &fullLink)) return;
  if (win::GetFileAttributesA(fullTarget.c_str()) == win::INVALID_FILE_ATTRIBUTES) return;
  win::IShellLinkA* shell = NewShellLink();
  if (!shell) return;
  void* persist = nullptr;
  bool made = shell->SetPath(fullTarget.c_str()) == win::S_OK &&
              shell->QueryInterface(win::IID_IPersistFile, &persist) == win::S_OK;
  if (persist) {
    auto* file = static_cast<win::IPersistFile*>(persist);
    made = made && file->Save(Wide(fullLink).c_str(), 1) == win::S_OK;
    file->Release();
  }
  shell->Release();
  if (made) SetOKValue(1);
}

void CMD_RESOLVE_SHORTCUT(CommandFrame* f) {
  SetOKValue(0);
  Str255 shortcut;
  std::string link, fullLink;
  if (!NativePathParam(f, 1, shortcut, &link) || link.empty()) return;
  static const uint8_t kEmpty[1] = {0};
  SetParamVariablePString(f, 2, kEmpty);  // emptied first, found or not
  WithShortcutEnding(&link);
  if (FullWindowsPath(link.c_str(), &fullLink)) return;
  win::IShellLinkA* shell = NewShellLink();
  if (!shell) return;
  void* persist = nullptr;
  char target[260] = {0};
  bool resolved = shell->QueryInterface(win::IID_IPersistFile, &persist) == win::S_OK;
  if (persist) {
    auto* file = static_cast<win::IPersistFile*>(persist);
    resolved = file->Load(Wide(fullLink).c_str(), win::STGM_READ) == win::S_OK &&
               shell->Resolve(nullptr, win::SLR_NO_UI | win::SLR_ANY_MATCH) == win::S_OK &&
               shell->GetPath(target, int32_t(sizeof target), nullptr, 0) == win::S_OK;
    file->Release();
  }
  shell->Release();
  if (!resolved) return;
  Str255 text;
  text[0] = uint8_t(std::min<size_t>(std::strlen(target), 255));
  TextFromNative(target, text + 1, text[0]);
  SetParamVariablePString(f, 2, text);
  if (LastRuntimeError == 0) SetOKValue(1);
}

}  // namespace

void RegisterShortcutCommands() {
  SetCommandImplementation(694, InDatabaseFolder<CMD_CREATE_SHORTCUT>);
  SetCommandImplementation(695, InDatabaseFolder<CMD_RESOLVE_SHORTCUT>);
}
