#include "plugins/filora/filora_dialogs.h"

#include <cstring>

#include "platform/fs/win_file_dialogs.h"
#include "platform/text/charsets.h"
#include "plugins/filora/filora_files.h"
#include "plugins/filora/filora_host.h"

namespace filora {
namespace {

constexpr DialogPosition kFirstPosition = {60, 60};
constexpr size_t kButtonRoom = 15;
constexpr uint32_t kShareAware = 0x4000;
constexpr uint32_t kNoTestFileCreate = 0x10000;
constexpr uint32_t kNoChangeDir = 0x8;
constexpr uint32_t kFileFlags = win::OFN_HIDEREADONLY | win::OFN_ENABLEHOOK | win::OFN_PATHMUSTEXIST |
                                win::OFN_FILEMUSTEXIST | kShareAware | kNoTestFileCreate | win::OFN_LONGNAMES |
                                win::OFN_EXPLORER;
constexpr uint32_t kTemplateFlags = win::OFN_HIDEREADONLY | win::OFN_ENABLEHOOK | win::OFN_ENABLETEMPLATE |
                                    kShareAware | kNoTestFileCreate | win::OFN_LONGNAMES;
constexpr uintptr_t kFolderTemplate = 1536;
constexpr uintptr_t kVolumeTemplate = 1537;
constexpr uintptr_t kFilesTemplate = 1999;

DialogPosition gPosition = kFirstPosition;
char gButton[kButtonRoom] = {};

void Prepare(int16_t x, int16_t y, ConstStringPtr button) {
  if (x != 0 && y != 0) gPosition = DialogPosition{x, y};
  std::memset(gButton, 0, sizeof gButton);
  if (button != nullptr && button[0] > 0 && button[0] < kButtonRoom) {
    const std::string native = NativeOfString(button);
    std::memcpy(gButton, native.data(), native.size());
  }
}

// The hooks: the layer's dialogs show nothing, so only what a hook tells the
// dialog at its start matters, and that is kept here (position, button).
intptr_t DialogHook(void*, uint32_t, uintptr_t, intptr_t) { return 0; }

// The multiple-file dialog: the list focus, and the answer that Done builds
// (every entry followed by a zero byte) with its count.
constexpr int32_t kDone = 1, kAdd = 3, kRemove = 4;
bool gFileListFocus = false;
std::vector<char> gAnswer;
int32_t gAnswerCount = 0;

std::string ListText(void* dialog, int32_t list, int32_t index) {
  const win::LRESULT length = win::FileDialogItemMessage(dialog, list, win::LB_GETTEXTLEN, win::WPARAM(index), 0);
  if (length < 0) return std::string();
  std::string text(size_t(length) + 1, '\0');
  win::FileDialogItemMessage(dialog, list, win::LB_GETTEXT, win::WPARAM(index),
                             reinterpret_cast<win::LPARAM>(text.data()));
  text.resize(size_t(length));
  return text;
}

// The file list's caret item as a full path in the dialog's folder; empty
// when the list has none.
std::string CaretPath(void* dialog) {
  const win::LRESULT caret = win::FileDialogItemMessage(dialog, win::kFileList, win::LB_GETCARETINDEX, 0, 0);
  if (caret < 0) return std::string();
  const std::string name = ListText(dialog, win::kFileList, int32_t(caret));
  if (name.empty()) return name;
  char folder[kPathRoom] = {};
  win::FileDialogItemMessage(dialog, win::kFolderText, win::WM_GETTEXT, sizeof folder,
                             reinterpret_cast<win::LPARAM>(folder));
  std::string path(folder, strnlen(folder, sizeof folder));
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

bool AddAllowed(void* dialog) {
  if (!gFileListFocus) return false;
  const std::string path = CaretPath(dialog);
  return !path.empty() && win::FileDialogItemMessage(dialog, win::kTemplateList, win::LB_FINDSTRING, win::WPARAM(-1),
                                                     reinterpret_cast<win::LPARAM>(path.c_str())) == win::LB_ERR;
}

void UpdateButtons(void* dialog) {
  const bool add = AddAllowed(dialog);
  win::EnableFileDialogItem(dialog, kAdd, add);
  win::FileDialogItemMessage(dialog, 0, win::DM_SETDEFID, win::WPARAM(add ? kAdd : kDone), 0);
  win::EnableFileDialogItem(dialog, kRemove,
                            win::FileDialogItemMessage(dialog, win::kTemplateList, win::LB_GETCURSEL, 0, 0) >= 0);
}

void AddCaretFile(void* dialog) {
  const std::string path = CaretPath(dialog);
  if (!path.empty())
    win::FileDialogItemMessage(dialog, win::kTemplateList, win::LB_ADDSTRING, 0,
                               reinterpret_cast<win::LPARAM>(path.c_str()));
}

intptr_t FilesHook(void* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == win::WM_INITDIALOG) {
    gFileListFocus = false;
    win::EnableFileDialogItem(dialog, kAdd, false);
    win::EnableFileDialogItem(dialog, kRemove, false);
    return 1;
  }
  if (message != win::WM_COMMAND) return 0;
  const int32_t id = int32_t(wParam & 0xFFFF);
  const uint16_t code = uint16_t(wParam >> 16);
  intptr_t handled = 0;
  if (id == kAdd) {
    AddCaretFile(dialog);
    handled = 1;
  } else if (id == kRemove) {
    const win::LRESULT selected = win::FileDialogItemMessage(dialog, win::kTemplateList, win::LB_GETCURSEL, 0, 0);
    if (selected >= 0) {
      win::FileDialogItemMessage(dialog, win::kTemplateList, win::LB_DELETESTRING, win::WPARAM(selected), 0);
      handled = 1;
    }
  } else if (id == win::kFileList) {
    if (code == win::LBN_DBLCLK && AddAllowed(dialog)) AddCaretFile(dialog);
    if (code == win::LBN_SETFOCUS) gFileListFocus = true;
    if (code == win::LBN_KILLFOCUS) gFileListFocus = false;
  } else if (id == kDone) {
    const win::LRESULT count = win::FileDialogItemMessage(dialog, win::kTemplateList, win::LB_GETCOUNT, 0, 0);
    std::vector<std::string> entries;
    size_t bytes = 1;
    for (int32_t i = 0; i < int32_t(count); ++i) {
      entries.push_back(ListText(dialog, win::kTemplateList, i));
      bytes += entries.back().size() + 1;
    }
    gAnswer.assign(bytes, '\0');
    size_t at = 0;
    for (const std::string& entry : entries) {
      std::memcpy(gAnswer.data() + at, entry.data(), entry.size());
      at += entry.size() + 1;
    }
    gAnswerCount = int32_t(entries.size());
  }
  UpdateButtons(dialog);
  return handled;
}

std::string Run(bool save, ConstStringPtr title, const std::string& filter, uint32_t flags, uintptr_t templateId,
                const std::string& initialName, win::OFNHookProc hook = DialogHook, bool* chosenOut = nullptr) {
  char file[kPathRoom] = {};
  std::memcpy(file, initialName.data(), initialName.size() < size_t(kPathRoom) ? initialName.size() : kPathRoom - 1);
  const std::string nativeTitle = NativeOfString(title);
  // Pairs of texts end with a second zero, also when no pair is there.
  const std::string pairs = filter + std::string(2, '\0');
  win::OPENFILENAMEA d{};
  d.structSize = sizeof d;
  d.filter = pairs.c_str();
  d.filterIndex = 1;
  d.file = file;
  d.maxFile = kPathRoom;
  d.title = nativeTitle.c_str();
  d.flags = flags;
  d.hook = hook;
  d.templateName = templateId ? reinterpret_cast<const char*>(templateId) : nullptr;
  const win::BOOL chosen = save ? win::GetSaveFileNameA(&d) : win::GetOpenFileNameA(&d);
  if (chosenOut != nullptr) *chosenOut = chosen != 0;
  if (!chosen) return std::string();
  return std::string(file, strnlen(file, sizeof file));
}

std::string Pair(const char* a, const char* b) { return std::string(a) + '\0' + b + '\0'; }

}  // namespace

DialogPosition NextDialogPosition() { return gPosition; }
std::string NextButtonText() { return std::string(gButton, strnlen(gButton, sizeof gButton)); }
void ResetDialogs() {
  gPosition = kFirstPosition;
  std::memset(gButton, 0, sizeof gButton);
}

std::string BuildFilter(ConstStringPtr types) {
  if (types == nullptr || types[0] == 0) return Pair("Any files", "*.*");
  if (types[0] >= 2 && types[types[0]] == 0 && types[types[0] - 1] == 0)
    return std::string(reinterpret_cast<const char*>(types + 1), types[0] - 1);
  std::string filter;
  const int32_t count = types[0] / 4 > 4 ? 4 : types[0] / 4;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t one[5] = {4, types[1 + 4 * i], types[2 + 4 * i], types[3 + 4 * i], types[4 + 4 * i]};
    std::string extension, description;
    if (!ExtensionOfType(TypeOfString(one), &extension, &description)) continue;
    std::string text = description;  // the program's set in the resource
    if (!text.empty()) TextToNative(text.data(), text.data(), int32_t(text.size()));
    filter += Pair(text.c_str(), ("*." + extension).c_str());
  }
  return filter;
}

std::string SelectFile(ConstStringPtr title, ConstStringPtr types, int16_t x, int16_t y, ConstStringPtr button) {
  Prepare(x, y, button);
  return Run(false, title, BuildFilter(types), kFileFlags, 0, std::string());
}

std::string SelectNewFile(ConstStringPtr title, ConstStringPtr defaultName, int16_t x, int16_t y) {
  Prepare(x, y, nullptr);
  return Run(true, title, Pair(" ", "*.*"), kFileFlags, 0, NativeOfString(defaultName));
}

std::string SelectFolder(ConstStringPtr title, int16_t x, int16_t y, ConstStringPtr button) {
  Prepare(x, y, button);
  const std::string chosen = Run(true, title, Pair("Any", "*.*"), kTemplateFlags, kFolderTemplate, "folder");
  if (chosen.empty()) return chosen;
  const size_t slash = chosen.find_last_of('\\');
  return slash == std::string::npos ? chosen : chosen.substr(0, slash + 1);
}

std::string SelectVolume(ConstStringPtr title, int16_t x, int16_t y) {
  Prepare(x, y, nullptr);
  const std::string chosen =
      Run(true, title, Pair("Any", "*.*"), kTemplateFlags | kNoChangeDir, kVolumeTemplate, "volume");
  return chosen.size() >= 2 ? chosen.substr(0, 2) : std::string();
}

std::vector<std::string> SelectFiles(ConstStringPtr title, ConstStringPtr types, int16_t x, int16_t y) {
  Prepare(x, y, nullptr);
  gAnswer.clear();
  gAnswerCount = 0;
  bool chosen = false;
  (void)Run(false, title, BuildFilter(types), kTemplateFlags, kFilesTemplate, std::string(), FilesHook, &chosen);
  std::vector<std::string> files;
  if (chosen) {
    const char* at = gAnswer.data();
    for (int32_t i = 0; i < gAnswerCount; ++i) {
      files.emplace_back(at);
      at += files.back().size() + 1;
    }
  }
  gAnswer = std::vector<char>();  // the answer is released
  gAnswerCount = 0;
  return files;
}

}  // namespace filora
