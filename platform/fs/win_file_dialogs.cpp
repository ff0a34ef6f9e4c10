#include "platform/fs/win_file_dialogs.h"

#include <cstring>
#include <deque>
#include <string>

namespace win {
namespace {

struct DialogAnswer {
  std::string path;
  uint32_t filterIndex;
};

std::deque<DialogAnswer>& Answers() {
  static std::deque<DialogAnswer> answers;
  return answers;
}

uint32_t lastDialogError = 0;
FileDialogRequest lastRequest;

std::string FilterText(const char* filter) {
  std::string text;
  if (!filter) return text;
  for (const char* p = filter; p[0] || p[1]; ++p) text += *p;
  return text + std::string(2, '\0');
}

void Remember(const OPENFILENAMEA& dialog) {
  lastRequest.filter = FilterText(dialog.filter);
  lastRequest.file = dialog.file ? dialog.file : "";
  lastRequest.initialDir = dialog.initialDir ? dialog.initialDir : "";
  lastRequest.title = dialog.title ? dialog.title : "";
  lastRequest.flags = dialog.flags;
  lastRequest.filterIndex = dialog.filterIndex;
}

BOOL RunFileDialog(OPENFILENAMEA* dialog) {
  lastDialogError = 0;
  if (dialog) Remember(*dialog);
  if (!dialog || Answers().empty()) return 0;
  DialogAnswer answer = Answers().front();
  Answers().pop_front();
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

}  // namespace

BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) { return RunFileDialog(dialog); }
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) { return RunFileDialog(dialog); }

BOOL BrowseForFolderA(const char* title, char* path, uint32_t size) {
  lastDialogError = 0;
  lastRequest = FileDialogRequest{};
  lastRequest.title = title ? title : "";
  if (!path || size == 0 || Answers().empty()) return 0;
  DialogAnswer answer = Answers().front();
  Answers().pop_front();
  if (answer.path.size() >= size) return 0;
  std::memcpy(path, answer.path.c_str(), answer.path.size() + 1);
  return 1;
}
uint32_t CommDlgExtendedError() { return lastDialogError; }

void QueueFileDialogAnswer(const char* path, uint32_t filterIndex) {
  Answers().push_back(DialogAnswer{path ? path : "", filterIndex});
}

void ClearFileDialogAnswers() { Answers().clear(); }

FileDialogRequest LastFileDialogRequest() { return lastRequest; }

}  // namespace win
