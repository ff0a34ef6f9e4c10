// The common file dialogs. This system has no screen, so a dialog shows
// nothing: it takes the next answer that a test queued, or is cancelled
// (answers 0 with CommDlgExtendedError 0) when there is none.
//
// An answer is a path (copied into the caller's file buffer, which must hold
// it with its zero, else the dialog fails with FNERR_BUFFERTOOSMALL) and the
// 1-based filter index chosen; the name and extension offsets are set as the
// system sets them (extension offset 0 when the name has no dot).
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs/win_files.h"

namespace win {

constexpr uint32_t OFN_ENABLEHOOK = 0x20;
constexpr uint32_t OFN_ENABLETEMPLATE = 0x40;
constexpr uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

using OFNHookProc = intptr_t (*)(void* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct OPENFILENAMEA {
  uint32_t structSize;
  void* owner;
  void* instance;
  const char* filter;  // pairs of zero-terminated texts, ended by a zero
  char* customFilter;
  uint32_t maxCustomFilter;
  uint32_t filterIndex;  // 1-based
  char* file;
  uint32_t maxFile;
  char* fileTitle;
  uint32_t maxFileTitle;
  const char* initialDir;
  const char* title;
  uint32_t flags;
  uint16_t fileOffset;
  uint16_t fileExtension;
  const char* defaultExtension;
  intptr_t customData;
  OFNHookProc hook;
  const char* templateName;
};

BOOL GetSaveFileNameA(OPENFILENAMEA* dialog);
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog);
// The system's folder browser: the chosen folder's path (zero-terminated,
// at most size - 1 bytes) into path; 0 when cancelled. Answers come from the
// same queue as the file dialogs'.
BOOL BrowseForFolderA(const char* title, char* path, uint32_t size);
uint32_t CommDlgExtendedError();

// Test support: the answer of the next file dialog, and what the last one
// was asked to show (the filter text whole, up to its closing double zero).
void QueueFileDialogAnswer(const char* path, uint32_t filterIndex);
void ClearFileDialogAnswers();
struct FileDialogRequest {
  std::string filter;
  std::string file;
  std::string initialDir;
  std::string title;
  uint32_t flags = 0;
  uint32_t filterIndex = 0;
};
FileDialogRequest LastFileDialogRequest();

}  // namespace win
