/*
 * Answers file dialogs and folder browsers from one queue, first in first out, so an answer goes
 * to whichever of them takes one next, even if its kind does not suit it. A file dialog first
 * records what it was asked to show and then takes its answer. A scripted answer calls the
 * dialog's hook step by step, and the hook calls back into FileDialogItemMessage and
 * EnableFileDialogItem on the same ScriptedDialog. The last request, error and outcome stay in
 * globals until a later call replaces them; ClearFileDialogAnswers empties only the queue.
 */
#include "platform/fs/win_file_dialogs.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace win {

// The layer's item list: one chosen item of the folder browser.
struct ITEMIDLIST {
  std::string path;  // empty for an item of the shell's own
  std::string name;
};

namespace {

enum class AnswerKind : uint8_t { kPath, kExtraButton, kShellItem, kScript };

// What path holds depends on the kind: the chosen path, a script's folder or the shell item's
// name. Only a script fills files and steps.
struct DialogAnswer {
  AnswerKind kind;
  std::string path;  // the folder of a script
  uint32_t filterIndex;
  std::vector<std::string> files;
  std::vector<FileDialogStep> steps;
};

// The dialog that a script drives: its folder, its two lists and the state
// of its buttons.
struct ScriptedDialog {
  std::string folder;
  std::vector<std::string> files;
  int32_t caret = 0;
  std::vector<std::string> entries;
  int32_t selected = -1;
  std::vector<int32_t> disabled;
  int32_t defaultButton = 1;
};

FileDialogOutcome lastOutcome;

bool SameIgnoringCase(char a, char b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
}

bool BeginsWith(const std::string& entry, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (entry.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!SameIgnoringCase(entry[i], prefix[i])) return false;
  return true;
}

// Serves both lists of a scripted dialog. current is the caret of the file list or the selection
// of the template list, and LB_GETCURSEL and LB_GETCARETINDEX read the same value.
LRESULT ListMessage(std::vector<std::string>* list, int32_t* current, UINT message, WPARAM wParam, LPARAM lParam) {
  const int32_t count = int32_t(list->size());
  const auto index = int32_t(intptr_t(wParam));
  const bool inRange = index >= 0 && index < count;
  switch (message) {
    case LB_ADDSTRING:
      if (lParam == 0) return LB_ERR;
      list->emplace_back(reinterpret_cast<const char*>(lParam));
      // count was taken before the insertion, so it is the new entry's index.
      return count;
    case LB_DELETESTRING:
      if (!inRange) return LB_ERR;
      list->erase(list->begin() + index);
      // Keeps current on the same entry: with 3 current, deleting 1 makes it 2, and deleting 3
      // itself leaves none.
      if (*current == index) *current = -1;
      else if (*current > index) --*current;
      return count - 1;
    case LB_GETCURSEL:
    case LB_GETCARETINDEX:
      return *current >= 0 && *current < count ? *current : LB_ERR;
    case LB_GETTEXTLEN: return inRange ? LRESULT((*list)[size_t(index)].size()) : LB_ERR;
    case LB_GETTEXT:
      if (!inRange || lParam == 0) return LB_ERR;
      std::memcpy(reinterpret_cast<char*>(lParam), (*list)[size_t(index)].c_str(), (*list)[size_t(index)].size() + 1);
      return LRESULT((*list)[size_t(index)].size());
    case LB_GETCOUNT: return count;
    case LB_FINDSTRING: {
      if (lParam == 0 || count == 0) return LB_ERR;
      // With 3 entries and index 2 the start is 3, and the remainder makes the search visit 0, 1,
      // 2, so the given entry is tried last. An index out of range, such as -1, starts at 0.
      const int32_t start = index >= 0 && index < count ? index + 1 : 0;
      for (int32_t k = 0; k < count; ++k) {
        const int32_t at = (start + k) % count;
        if (BeginsWith((*list)[size_t(at)], reinterpret_cast<const char*>(lParam))) return at;
      }
      return LB_ERR;
    }
    default: return 0;
  }
}

bool IsDisabled(const ScriptedDialog& d, int32_t id) {
  return std::find(d.disabled.begin(), d.disabled.end(), id) != d.disabled.end();
}

std::deque<DialogAnswer>& Answers() {
  static std::deque<DialogAnswer> answers;
  return answers;
}

uint32_t lastDialogError = 0;
FileDialogRequest lastRequest;
int32_t liveItemLists = 0;

// The extra button of the dialogs' templates.
constexpr uintptr_t kExtraButton = kFileDialogExtraButton;

// A filter has zeros between its texts, so the copy runs up to two zeros in a row, and the filter
// must end that way. Both closing zeros are put back on the result.
std::string FilterText(const char* filter) {
  std::string text;
  if (!filter) return text;
  for (const char* p = filter; p[0] || p[1]; ++p) text += *p;
  return text + std::string(2, '\0');
}

std::string TemplateText(const char* name) {
  if (!name) return "";
  const auto number = reinterpret_cast<uintptr_t>(name);
  // Windows passes a resource number in place of a pointer when the value fits in 16 bits; it must
  // not be read as text.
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

WPARAM Command(int32_t id, uint16_t code) { return WPARAM(uint32_t(uint16_t(id)) | (uint32_t(code) << 16)); }

int32_t CaretOf(const ScriptedDialog& d, const std::string& name) {
  for (size_t i = 0; i < d.files.size(); ++i)
    if (d.files[i] == name) return int32_t(i);
  return d.caret;
}

// Needs a hook, which RunFileDialog has checked. d lives on this call's stack, so the pointer
// handed to the hook is good only until the script ends.
BOOL RunScript(OPENFILENAMEA* dialog, const DialogAnswer& answer) {
  ScriptedDialog d;
  d.folder = answer.path;
  d.files = answer.files;
  const OFNHookProc hook = dialog->hook;
  hook(&d, WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(dialog));
  BOOL chosen = 0;
  for (const FileDialogStep& step : answer.steps) {
    bool ends = false;
    switch (step.kind) {
      case FileDialogStep::kFocusFileList: hook(&d, WM_COMMAND, Command(kFileList, LBN_SETFOCUS), 0); break;
      case FileDialogStep::kLeaveFileList: hook(&d, WM_COMMAND, Command(kFileList, LBN_KILLFOCUS), 0); break;
      case FileDialogStep::kCaretFile:
        // The caret moves before the hook hears of it, so a hook that asks for LB_GETCARETINDEX
        // gets the new file. A name not in the list leaves the caret where it was.
        d.caret = CaretOf(d, step.name);
        hook(&d, WM_COMMAND, Command(kFileList, LBN_SELCHANGE), 0);
        break;
      case FileDialogStep::kDoubleClickFile:
        d.caret = CaretOf(d, step.name);
        hook(&d, WM_COMMAND, Command(kFileList, LBN_DBLCLK), 0);
        break;
      case FileDialogStep::kSelectEntry:
        d.selected = step.number;
        hook(&d, WM_COMMAND, Command(kTemplateList, LBN_SELCHANGE), 0);
        break;
      case FileDialogStep::kPress:
        if (IsDisabled(d, step.number)) break;
        // A nonzero answer means the hook dealt with the press itself, so the dialog stays open
        // and the script goes on.
        if (hook(&d, WM_COMMAND, Command(step.number, 0), 0) != 0) break;
        if (step.number == 1) {
          chosen = 1;
          ends = true;
          // The hook may have deleted entries, so the caret is checked before use. "C:\Data" and
          // "Base.QZB" give "C:\Data\Base.QZB", whose 16 characters need a maxFile of at least 17.
          if (d.caret >= 0 && d.caret < int32_t(d.files.size()) && dialog->file) {
            std::string path = d.folder;
            if (!path.empty() && path.back() != '\\') path += '\\';
            path += d.files[size_t(d.caret)];
            if (path.size() < dialog->maxFile) std::memcpy(dialog->file, path.c_str(), path.size() + 1);
          }
        } else if (step.number == 2) {
          ends = true;
        }
        break;
    }
    if (ends) break;
  }
  lastOutcome = FileDialogOutcome{d.entries, d.disabled, d.defaultButton};
  return chosen;
}

// A null dialog leaves the queue as it was; otherwise an answer is used up even when the dialog
// then fails or ends cancelled.
BOOL RunFileDialog(OPENFILENAMEA* dialog) {
  lastDialogError = 0;
  if (dialog) Remember(*dialog);
  DialogAnswer answer;
  if (!dialog || !TakeAnswer(&answer)) return 0;
  if (answer.kind == AnswerKind::kScript) return lastRequest.hooked ? RunScript(dialog, answer) : 0;
  if (answer.kind == AnswerKind::kExtraButton) {
    // No ScriptedDialog stands behind this press, so the hook gets null as its dialog; the item
    // calls below do nothing for null.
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
  // For "C:\Data\Base.QZB" the name starts at 8 and the extension at 13. In "C:\My.Dir\Base" the
  // last dot lies before the name, so the extension offset is 0.
  size_t dot = answer.path.find_last_of('.');
  dialog->fileOffset = uint16_t(nameStart);
  dialog->fileExtension = dot != std::string::npos && dot >= nameStart ? uint16_t(dot + 1) : 0;
  dialog->filterIndex = answer.filterIndex;
  return 1;
}

class ShellAllocator final : public IMalloc {
 public:
  // block must be a list from SHBrowseForFolderA: it is deleted as an ITEMIDLIST, which destroys
  // its strings too.
  void Free(void* block) override {
    if (!block) return;
    delete static_cast<ITEMIDLIST*>(block);
    --liveItemLists;
  }
  uint32_t Release() override { return 1; }
};

}  // namespace

LRESULT FileDialogItemMessage(void* dialog, int32_t id, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* d = static_cast<ScriptedDialog*>(dialog);
  if (d == nullptr) return 0;
  if (id == 0 && message == DM_SETDEFID) {
    d->defaultButton = int32_t(wParam);
    return 1;
  }
  if (id == kFolderText && message == WM_GETTEXT) {
    if (wParam == 0 || lParam == 0) return 0;
    // One byte of the room is kept for the zero: "C:\Data" in a room of 4 becomes "C:\" and the
    // answer is 3.
    const size_t n = std::min<size_t>(d->folder.size(), size_t(wParam) - 1);
    std::memcpy(reinterpret_cast<char*>(lParam), d->folder.data(), n);
    reinterpret_cast<char*>(lParam)[n] = 0;
    return LRESULT(n);
  }
  if (id == kFileList) return ListMessage(&d->files, &d->caret, message, wParam, lParam);
  if (id == kTemplateList) return ListMessage(&d->entries, &d->selected, message, wParam, lParam);
  return 0;
}

void EnableFileDialogItem(void* dialog, int32_t id, bool enable) {
  auto* d = static_cast<ScriptedDialog*>(dialog);
  if (d == nullptr) return;
  // Taking the id out first keeps it in the list at most once, however often it is disabled.
  d->disabled.erase(std::remove(d->disabled.begin(), d->disabled.end(), id), d->disabled.end());
  if (!enable) d->disabled.push_back(id);
}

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
  // The buffer is tested before TakeAnswer, so a call without one leaves the answer queued; an
  // answer of another kind is taken and lost.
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
    // "C:\Data\" is trimmed to "C:\Data" and named "Data"; a root such as "C:\" becomes "C:",
    // which has no separator left and is its own name.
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
  // The caller's buffer becomes an empty text even when the item has no path or one that does not
  // fit.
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
  Answers().push_back(DialogAnswer{AnswerKind::kPath, path ? path : "", filterIndex, {}, {}});
}

void QueueFileDialogExtraButton() { Answers().push_back(DialogAnswer{AnswerKind::kExtraButton, "", 0, {}, {}}); }

void QueueFileDialogScript(const char* folder, const std::vector<std::string>& files,
                           const std::vector<FileDialogStep>& steps) {
  Answers().push_back(DialogAnswer{AnswerKind::kScript, folder ? folder : "", 1, files, steps});
}

FileDialogOutcome LastFileDialogOutcome() { return lastOutcome; }

void QueueShellItemAnswer(const char* name) {
  Answers().push_back(DialogAnswer{AnswerKind::kShellItem, name ? name : "", 0, {}, {}});
}

int32_t LiveItemLists() { return liveItemLists; }

void ClearFileDialogAnswers() { Answers().clear(); }

FileDialogRequest LastFileDialogRequest() { return lastRequest; }

}  // namespace win
