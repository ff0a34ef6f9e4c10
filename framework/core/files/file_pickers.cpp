// The pickers of VSystem: the shell's folder browser, the open dialog with
// its type menu, and the hooks that give the open and save dialogs their
// one extra button (template 6701, button 6702).
//
// The extra button's text, the description the save hook follows and the
// pressed flag are process-wide for the time of one dialog: the system runs
// one file dialog at a time, on the main thread.
#include <cstring>
#include <string>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_dialog_desc.h"
#include "framework/core/files/vfile_type_filter.h"
#include "framework/core/files/vfolder.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/text/win_locale.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

namespace {

constexpr int32_t kOpenFileBufferSize = 2048;
constexpr int32_t kDisplayNameSize = 260;
constexpr int32_t kExtraButtonId = 6702;
// The record's size as the newer systems (kinds 6 and 7) and the older know it.
constexpr uint32_t kNewerRecordSize = 88;
constexpr uint32_t kOlderRecordSize = 76;
constexpr uint32_t kOpenFlags = win::OFN_HIDEREADONLY | win::OFN_PATHMUSTEXIST | win::OFN_FILEMUSTEXIST |
                                win::OFN_LONGNAMES | win::OFN_ENABLESIZING;
constexpr uint32_t kExtraButtonFlags = kOpenFlags | win::OFN_ENABLEHOOK | win::OFN_ENABLETEMPLATE | win::OFN_EXPLORER;
// Languages whose dialog font cannot show the button's text: the button
// takes the system font.
constexpr uint16_t kSystemFontLanguages[] = {1028, 1037, 1041, 1042, 2052, 2066, 3076, 4100, 5124};

struct ExtraButtonState {
  char text[81] = {};
  bool active = false;
  uint8_t pressed = 0;
  int32_t height = 0;
  int32_t lastWidth = 0;
  VFileDialogDesc* description = nullptr;
};
ExtraButtonState gExtraButton;

}  // namespace

void BeginFileDialogHook(VFileDialogDesc* description, int32_t which) {
  gExtraButton = ExtraButtonState{};
  gExtraButton.description = description;
  VStr<80> text;
  if (description && description->GetExtraButtonText(which, &text))
    text.GetCString(gExtraButton.text, sizeof gExtraButton.text, 1);
}

// The pressed flag goes to the description; the process-wide state is
// cleared for the next dialog.
void EndFileDialogHook(VFileDialogDesc* description) {
  if (gExtraButton.pressed && description) description->SetExtraButtonPressed(1);
  gExtraButton = ExtraButtonState{};
}

namespace {

bool UsesSystemFont() {
  const uint16_t language = uint16_t(win::GetSystemDefaultLCID() & 0xFFFF);
  for (uint16_t each : kSystemFontLanguages)
    if (each == language) return true;
  return false;
}

// The child's rectangle in its parent's client coordinates.
win::RECT ChildRect(win::HWND child) {
  win::RECT r{};
  win::GetWindowRect(child, &r);
  win::POINT origin{r.left, r.top};
  win::ScreenToClient(win::GetParent(child), &origin);
  return win::RECT{origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
}

void InitExtraButton(win::HWND dialog, const win::OPENFILENAMEA* record) {
  gExtraButton.active = record && record->templateName && (record->flags & win::OFN_ENABLETEMPLATE);
  if (!gExtraButton.active) return;
  win::RECT client{};
  win::GetClientRect(dialog, &client);
  gExtraButton.lastWidth = client.right - client.left;
  gExtraButton.height = client.bottom - client.top;
  win::HWND button = win::GetDlgItem(dialog, kExtraButtonId);
  win::SetWindowTextA(button, gExtraButton.text);
  if (UsesSystemFont()) win::SendMessageA(button, win::WM_SETFONT, 0, 0);
}

// The template spans the dialog's width, its height kept.
void WidenTemplate(win::HWND dialog) {
  win::RECT parent{};
  if (!win::GetClientRect(win::GetParent(dialog), &parent)) return;
  const win::RECT r = ChildRect(dialog);
  win::MoveWindow(dialog, r.left, r.top, parent.right - parent.left, gExtraButton.height, 1);
}

// Every child of the template follows the change of width, so the button
// stays at the right edge.
void FollowWidth(win::HWND dialog, int32_t width) {
  const int32_t shift = width - gExtraButton.lastWidth;
  gExtraButton.lastWidth = width;
  if (shift == 0) return;
  for (win::HWND child = win::GetTopChild(dialog); child; child = win::GetNextSibling(child)) {
    const win::RECT r = ChildRect(child);
    win::MoveWindow(child, r.left + shift, r.top, r.right - r.left, r.bottom - r.top, 1);
  }
}

// The save dialog's type menu changed: the kind follows, and the typed name
// takes the extension of the kind's first type.
void FollowTypeChoice(win::HWND dialog) {
  VFileDialogDesc* description = gExtraButton.description;
  if (!description) return;
  const win::HWND parent = win::GetParent(dialog);
  const win::LRESULT choice = win::SendMessageA(win::GetDlgItem(parent, win::kFileTypeCombo), win::CB_GETCURSEL, 0, 0);
  description->SetSelectedKind(int16_t(choice + 1));
  const VFileTypeFilter* kind = description->GetCurrentKind();
  if (!kind) return;
  const win::HWND edit = win::GetDlgItem(parent, win::kFileNameEdit);
  char typed[256] = {};
  win::GetWindowTextA(edit, typed, sizeof typed);
  std::string name(typed);
  name = name.substr(0, name.find('.'));
  if (name.empty()) name = '*';
  const FourCharCode type = kind->GetType(1);
  const FourCharCode extension = type && gSystem ? gSystem->ExtensionForType(type) : 0;
  // The pattern is "*." and the extension: the name keeps its dot onwards.
  name += VFileDialogDesc::ExtensionPattern(extension).substr(1);
  win::SetWindowTextA(edit, name.c_str());
}

intptr_t DialogHook(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam, bool save) {
  auto* dialog = static_cast<win::HWND>(window);
  switch (message) {
    case win::WM_INITDIALOG:
      InitExtraButton(dialog, reinterpret_cast<const win::OPENFILENAMEA*>(lParam));
      return 0;
    case win::WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const win::NMHDR*>(lParam);
      if (!notice) return 0;
      if (notice->code == win::CDN_INITDONE && gExtraButton.active) WidenTemplate(dialog);
      if (save && notice->code == win::CDN_INCLUDEITEM) return 1;
      if (save && notice->code == win::CDN_TYPECHANGE) FollowTypeChoice(dialog);
      return 0;
    }
    case win::WM_SIZE:
      if (gExtraButton.active) FollowWidth(dialog, int32_t(win::LOWORD(uintptr_t(lParam))));
      return 0;
    case win::WM_COMMAND:
      if (int32_t(win::LOWORD(wParam)) == kExtraButtonId) {
        gExtraButton.pressed = 1;
        // The button ends the dialog as cancelled; the caller tells the two
        // apart by the description's flag.
        // Without a window the cancel would land in the thread's queue and
        // reach whatever runs after the dialog.
        win::HWND owner = win::GetParent(dialog);
        if (win::HWND target = owner ? owner : dialog)
          win::PostMessageA(target, win::WM_COMMAND, win::IDCANCEL, 0);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// The type of a chosen name: with an extension of at most 4 characters after
// the name's first "." that the system knows as a type, the path is cut there
// and the type is that; else the path stays whole and the type is 0. An
// extension without a type stays in the path, which would otherwise name
// another file.
OSType SplitChosenName(char* path) {
  char* name = path;
  for (char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  char* dot = std::strchr(name, '.');
  const size_t length = dot ? std::strlen(dot + 1) : 0;
  if (length == 0 || length > 4) return 0;
  FourCharCode code = 0;
  for (size_t i = 0; i < 4; ++i) code = (code << 8) | (i < length ? uint8_t(dot[1 + i]) : uint8_t(0));
  VSystem::NormalizeExtension(&code);
  const OSType type = gSystem ? gSystem->TypeForExtension(code) : 0;
  if (type == 0 || type == kUnknownFileType) return 0;
  *dot = 0;
  return type;
}

}  // namespace

intptr_t OpenDialogHook(void* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DialogHook(dialog, message, wParam, lParam, false);
}

intptr_t SaveDialogHook(void* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DialogHook(dialog, message, wParam, lParam, true);
}


void* VSystem::GetTopLevelWindow() const {
  if (ownerWindow_ && win::IsWindow(static_cast<win::HWND>(ownerWindow_))) return ownerWindow_;
  return win::GetAncestor(win::GetForegroundWindow(), win::GA_ROOT);
}

void* VSystem::GetOwnerInstance() const {
  if (!ownerWindow_) return nullptr;
  return reinterpret_cast<void*>(win::GetWindowLongA(static_cast<win::HWND>(ownerWindow_), win::GWL_HINSTANCE));
}

void VSystem::SetFolderItemList(void* itemList) {
  if (folderItemList_ && folderItemList_ != itemList) {
    win::IMalloc* shell = nullptr;
    if (win::SHGetMalloc(&shell) == 0 && shell) {
      shell->Free(folderItemList_);
      shell->Release();
    }
  }
  folderItemList_ = itemList;
}

VFolder* VSystem::AskFolder(const VString* title) {
  char displayName[kDisplayNameSize] = {};
  char titleText[256] = {};
  if (title) title->GetCString(titleText, sizeof titleText, 1);
  win::BROWSEINFOA info{};
  info.owner = GetTopLevelWindow();
  info.displayName = displayName;
  info.title = titleText;
  win::LPITEMIDLIST list = win::SHBrowseForFolderA(&info);
  if (!list) return nullptr;
  SetFolderItemList(list);
  char path[kDisplayNameSize] = {};
  if (!win::SHGetPathFromIDListA(list, path)) return nullptr;
  return new VFolder(path);
}

VFile* VSystem::RunOpenDialog(VFileDialogDesc* description) {
  if (!description || !gMemoryMgr) return nullptr;
  auto* record = static_cast<win::OPENFILENAMEA*>(gMemoryMgr->NewClearedBlock(sizeof(win::OPENFILENAMEA)));
  if (!record) return nullptr;
  const int32_t kind = GetSystemVersion();
  record->structSize = kind == 6 || kind == 7 ? kNewerRecordSize : kOlderRecordSize;

  std::string filter;
  description->GetOpenFilterText(&filter);
  char file[kOpenFileBufferSize] = {};
  char title[256] = {};
  description->GetTitle()->GetCString(title, sizeof title, 1);
  record->owner = GetTopLevelWindow();
  record->filter = filter.size() > 1 ? filter.c_str() : nullptr;
  record->filterIndex = uint32_t(description->GetSelectedKind());
  record->file = file;
  record->maxFile = kOpenFileBufferSize;
  record->title = title[0] ? title : nullptr;
  BeginFileDialogHook(description, 1);
  if (gExtraButton.text[0] != 0) {
    record->instance = GetOwnerInstance();
    record->hook = &OpenDialogHook;
    record->templateName = reinterpret_cast<const char*>(kFileDialogTemplate);
    record->flags = kExtraButtonFlags;
  } else {
    record->flags = kOpenFlags;
  }
  win::OleInitialize(nullptr);
  const bool chosen = win::GetOpenFileNameA(record) != 0;
  EndFileDialogHook(description);
  VFile* answer = nullptr;
  if (chosen) {
    description->SetSelectedKind(int16_t(record->filterIndex));
    const OSType type = SplitChosenName(file);
    answer = new VFile(file, type, 0, 0);
  }
  gMemoryMgr->DisposeBlock(record);
  return answer;
}
