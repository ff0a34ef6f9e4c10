// The common file dialogs and the shell's folder browser. This system has
// no screen, so a dialog shows nothing: it takes the next answer that a test
// queued, or is cancelled (answers 0 with CommDlgExtendedError 0) when there
// is none.
//
// A queued press of a dialog's extra button (the button of a hooked
// dialog's template) is given to the hook as WM_COMMAND from that button;
// the dialog then ends as cancelled, as the hook asks. Without a hook it is
// a plain cancel.
//
// An answer is a path (copied into the caller's file buffer, which must hold
// it with its zero, else the dialog fails with FNERR_BUFFERTOOSMALL) and the
// 1-based filter index chosen; the name and extension offsets are set as the
// system sets them (extension offset 0 when the name has no dot).
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs/win_files.h"
#include "platform/ui/native_types.h"

namespace win {

constexpr uint32_t OFN_HIDEREADONLY = 0x4;
constexpr uint32_t OFN_ENABLEHOOK = 0x20;
constexpr uint32_t OFN_ENABLETEMPLATE = 0x40;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
constexpr uint32_t OFN_EXPLORER = 0x80000;
constexpr uint32_t OFN_LONGNAMES = 0x200000;
constexpr uint32_t OFN_ENABLESIZING = 0x800000;
// Notifications of an explorer-style dialog to its hook (WM_NOTIFY).
constexpr UINT CDN_INITDONE = UINT(-601);
constexpr UINT CDN_TYPECHANGE = UINT(-607);
constexpr UINT CDN_INCLUDEITEM = UINT(-608);
// The controls of the file dialog that hooks reach.
constexpr int32_t kFileTypeCombo = 1136;
constexpr int32_t kFileNameEdit = 1148;
constexpr uint32_t FNERR_BUFFERTOOSMALL = 0x3003;
// The control id of a hooked dialog's extra button (its WM_COMMAND).
constexpr uintptr_t kFileDialogExtraButton = 6702;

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
  const char* templateName;  // a name, or a resource number below 65536
};

// The record of a file dialog's WM_NOTIFY.
struct OFNOTIFY {
  NMHDR hdr;
  OPENFILENAMEA* dialog;
  char* file;
};

BOOL GetSaveFileNameA(OPENFILENAMEA* dialog);
BOOL GetOpenFileNameA(OPENFILENAMEA* dialog);
// OLE is not part of this system: OleInitialize answers kOleAbsent (the
// "not implemented" result) whatever it is given. The dialogs here need no
// readying, and callers that need OLE itself (the rich edit library, OLE
// objects) take their "absent" road.
constexpr int32_t kOleAbsent = int32_t(0x80004001u);
int32_t OleInitialize(void* reserved);
// The system's folder browser: the chosen folder's path (zero-terminated,
// at most size - 1 bytes) into path; 0 when cancelled. Answers come from the
// same queue as the file dialogs'.
BOOL BrowseForFolderA(const char* title, char* path, uint32_t size);

// The shell's folder browser. The chosen item comes back as an item list
// allocated with the shell's allocator (the caller frees it there); null
// when cancelled. An item of the shell's own (no folder of a disk) has no
// file-system path.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using BFFCALLBACK = int32_t (*)(void* window, UINT message, LPARAM lParam, LPARAM data);
struct BROWSEINFOA {
  void* owner;
  const ITEMIDLIST* root;
  char* displayName;  // at least 260 bytes: the chosen item's name
  const char* title;
  UINT flags;
  BFFCALLBACK callback;
  LPARAM data;
  int32_t image;
};
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);
// The item's path into path (260 bytes); false for an item without one.
BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, char* path);
// The shell's allocator: one object for the program, never freed.
class IMalloc {
 public:
  virtual void Free(void* block) = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IMalloc() = default;
};
int32_t SHGetMalloc(IMalloc** allocator);  // 0 (S_OK)
uint32_t CommDlgExtendedError();

// Test support: the answer of the next file dialog, and what the last one
// was asked to show (the filter text whole, up to its closing double zero).
void QueueFileDialogAnswer(const char* path, uint32_t filterIndex);
// The next file dialog's extra button is pressed.
void QueueFileDialogExtraButton();
// The next folder browser chooses an item of the shell's own (no path).
void QueueShellItemAnswer(const char* name);
// Item lists the shell has handed out and that are not yet freed.
int32_t LiveItemLists();
void ClearFileDialogAnswers();
struct FileDialogRequest {
  std::string filter;
  std::string file;
  std::string initialDir;
  std::string title;
  uint32_t flags = 0;
  uint32_t filterIndex = 0;
  void* owner = nullptr;
  void* instance = nullptr;
  std::string templateName;  // "#n" for a resource number
  bool hooked = false;
};
FileDialogRequest LastFileDialogRequest();

}  // namespace win
