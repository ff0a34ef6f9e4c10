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
#include <vector>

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
// The controls of a template dialog's lists: the current folder's text, the
// file list, and a template's own list (the dialog's first list box).
constexpr int32_t kFolderText = 1088;
constexpr int32_t kFileList = 1120;
constexpr int32_t kTemplateList = 1002;
// List-box messages and notifications (HIWORD of a list's WM_COMMAND).
constexpr UINT WM_GETTEXT = 13;
constexpr UINT LB_ADDSTRING = 0x180;
constexpr UINT LB_DELETESTRING = 0x182;
constexpr UINT LB_GETCURSEL = 0x188;
constexpr UINT LB_GETTEXT = 0x189;
constexpr UINT LB_GETTEXTLEN = 0x18A;
constexpr UINT LB_GETCOUNT = 0x18B;
constexpr UINT LB_FINDSTRING = 0x18F;
constexpr UINT LB_GETCARETINDEX = 0x19F;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr LRESULT LB_ERR = -1;
constexpr uint16_t LBN_SELCHANGE = 1;
constexpr uint16_t LBN_DBLCLK = 2;
constexpr uint16_t LBN_SETFOCUS = 4;
constexpr uint16_t LBN_KILLFOCUS = 5;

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

// A template dialog run from a queued script hands its hook the layer's
// dialog (the first argument); the hook reaches the dialog's controls here.
// The folder text answers WM_GETTEXT (wParam the room, lParam the buffer);
// the file list and the template list answer the LB_ messages above
// (LB_FINDSTRING: the first entry from wParam + 1 on, wrapping, that begins
// with the text, ignoring case). A dialog answers DM_SETDEFID (the default
// button) with id 0. Anything else answers 0; LB_ messages out of range LB_ERR.
LRESULT FileDialogItemMessage(void* dialog, int32_t id, UINT message, WPARAM wParam, LPARAM lParam);
// Buttons (1 OK, 2 Cancel, a template's own ids) start enabled; a disabled
// button cannot be pressed by the script.
void EnableFileDialogItem(void* dialog, int32_t id, bool enable);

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
// The next hooked dialog runs a script: it shows the folder and its files,
// gets WM_INITDIALOG (lParam the dialog's record), then each step in turn as
// the user's action, sent to the hook as WM_COMMAND. Pressing OK (1) that
// the hook leaves to the dialog ends it chosen (the file buffer gets the
// caret file's path, or stays as it was); Cancel (2) or the script's end
// cancels it.
struct FileDialogStep {
  enum Kind : uint8_t {
    kFocusFileList,    // the file list gets the focus (LBN_SETFOCUS)
    kLeaveFileList,    // and loses it (LBN_KILLFOCUS)
    kCaretFile,        // the caret moves to the file named (LBN_SELCHANGE)
    kDoubleClickFile,  // the file named is double-clicked (LBN_DBLCLK)
    kSelectEntry,      // entry `number` of the template list is selected
    kPress,            // button `number` is pressed
  } kind;
  std::string name;
  int32_t number = 0;
};
void QueueFileDialogScript(const char* folder, const std::vector<std::string>& files,
                           const std::vector<FileDialogStep>& steps);
// What the last scripted dialog showed when it ended.
struct FileDialogOutcome {
  std::vector<std::string> templateList;
  std::vector<int32_t> disabled;  // ids of the disabled buttons
  int32_t defaultButton = 1;
};
FileDialogOutcome LastFileDialogOutcome();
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
