#include "platform/fs/win_file_dialogs.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

namespace win {

// The layer's item list: one chosen item of the folder browser.
struct ITEMIDLIST {
  std::string path;  // empty for an item of the shell's own
  std::string name;
};

namespace {

enum class AnswerKind : uint8_t { kPath, kExtraButton, kShellItem };

struct DialogAnswer {
  AnswerKind kind;
  std::string path;
  uint32_t filterIndex;
};

std::deque<DialogAnswer>& Answers() {
  static std::deque<DialogAnswer> answers;
  return answers;
}

uint32_t lastDialogError = 0;
FileDialogRequest lastRequest;
int32_t liveItemLists = 0;

// The extra button of the dialogs' templates.
constexpr uintptr_t kExtraButton = kFileDialogExtraButton;

std::string FilterText(const char* filter) {
  std::string text;
  if (!filter) return text;
  for (const char* p = filter; p[0] || p[1]; ++p) text += *p;
  return text + std::string(2, '\0');
}

std::string TemplateText(const char* name) {
  if (!name) return "";
  const auto number = reinterpret_cast<uintptr_t>(name);
  if (number < 65536) return "#" + std::to_string(number);
  return name;
}

void Remember(const OPENFILENAMEA& dialog) {
  lastRequest.filter = FilterText(dialog.filter);
  lastRequest.file = dialog.file ? dialog.file : "";
  lastRequest.initialDir = dialog.initialDir ? dialog.initialDir : "";
  lastRequest.title = dialog.title ? dialog.title : "";
  lastRequest.flags = dialog.flags;
  lastRequest.filterIndex = dialog.filterIndex;
  lastRequest.owner = dialog.owner;
  lastRequest.instance = dialog.instance;
  lastRequest.templateName = (dialog.flags & OFN_ENABLETEMPLATE) ? TemplateText(dialog.templateName) : "";
  lastRequest.hooked = (dialog.flags & OFN_ENABLEHOOK) && dialog.hook;
}

bool TakeAnswer(DialogAnswer* answer) {
  if (Answers().empty()) return false;
  *answer = Answers().front();
  Answers().pop_front();
  return true;
}

BOOL RunFileDialog(OPENFILENAMEA* dialog) {
  lastDialogError = 0;
  if (dialog) Remember(*dialog);
  DialogAnswer answer;
  if (!dialog || !TakeAnswer(&answer)) return 0;
  if (answer.kind == AnswerKind::kExtraButton) {
    if (lastRequest.hooked) dialog->hook(nullptr, WM_COMMAND, kExtraButton, 0);
    return 0;
  }
  if (answer.kind != AnswerKind::kPath) return 0;
  if (!dialog->file || answer.path.size() >= dialog->maxFile) {
    lastDialogError = FNERR_BUFFERTOOSMALL;
    return 0;
  }
  std::memcpy(dialog->file, answer.path.c_str(), answer.path.size() + 1);
  size_t slash = answer.path.find_last_of("\\/");
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = answer.path.find_last_of('.');
  dialog->fileOffset = uint16_t(nameStart);
  dialog->fileExtension = dot != std::string::npos && dot >= nameStart ? uint16_t(dot + 1) : 0;
  dialog->filterIndex = answer.filterIndex;
  return 1;
}

class ShellAllocator final : public IMalloc {
 public:
  void Free(void* block) override {
    if (!block) return;
    delete static_cast<ITEMIDLIST*>(block);
    --liveItemLists;
  }
  uint32_t Release() override { return 1; }
};

}  // namespace

BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) { return RunFileDialog(dialog); }
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) { return RunFileDialog(dialog); }

int32_t OleInitialize(void* reserved) {
  (void)reserved;
  return kOleAbsent;
}

BOOL BrowseForFolderA(const char* title, char* path, uint32_t size) {
  lastDialogError = 0;
  lastRequest = FileDialogRequest{};
  lastRequest.title = title ? title : "";
  DialogAnswer answer;
  if (!path || size == 0 || !TakeAnswer(&answer) || answer.kind != AnswerKind::kPath) return 0;
  if (answer.path.size() >= size) return 0;
  std::memcpy(path, answer.path.c_str(), answer.path.size() + 1);
  return 1;
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info) {
  lastRequest = FileDialogRequest{};
  if (!info) return nullptr;
  lastRequest.title = info->title ? info->title : "";
  lastRequest.owner = info->owner;
  DialogAnswer answer;
  if (!TakeAnswer(&answer) || answer.kind == AnswerKind::kExtraButton) return nullptr;
  auto* list = new ITEMIDLIST;
  ++liveItemLists;
  if (answer.kind == AnswerKind::kPath) {
    list->path = answer.path;
    std::string trimmed = answer.path;
    while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
    const size_t slash = trimmed.find_last_of("\\/");
    list->name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  } else {
    list->name = answer.path;
  }
  if (info->displayName) {
    const size_t n = std::min<size_t>(list->name.size(), 259);
    std::memcpy(info->displayName, list->name.data(), n);
    info->displayName[n] = 0;
  }
  return list;
}

BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, char* path) {
  if (!path) return 0;
  path[0] = 0;
  if (!list || list->path.empty() || list->path.size() >= 260) return 0;
  std::memcpy(path, list->path.c_str(), list->path.size() + 1);
  return 1;
}

int32_t SHGetMalloc(IMalloc** allocator) {
  static ShellAllocator shell;
  if (allocator) *allocator = &shell;
  return 0;
}

uint32_t CommDlgExtendedError() { return lastDialogError; }

void QueueFileDialogAnswer(const char* path, uint32_t filterIndex) {
  Answers().push_back(DialogAnswer{AnswerKind::kPath, path ? path : "", filterIndex});
}

void QueueFileDialogExtraButton() { Answers().push_back(DialogAnswer{AnswerKind::kExtraButton, "", 0}); }

void QueueShellItemAnswer(const char* name) {
  Answers().push_back(DialogAnswer{AnswerKind::kShellItem, name ? name : "", 0});
}

int32_t LiveItemLists() { return liveItemLists; }

void ClearFileDialogAnswers() { Answers().clear(); }

FileDialogRequest LastFileDialogRequest() { return lastRequest; }

}  // namespace win
