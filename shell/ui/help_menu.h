// The Help menu of the frame window and the documentation settings.
//
// The program's help entries stand in the frame menu's last submenu, from the
// base (the items that submenu had before its last one at start-up) to before
// its last item; each has the command identifier position + 1. An entry opens
// the application's help or the open database's, a Windows help file (".hlp")
// or an HTML page (".htm") found in one of five folders (index 1 the
// program's, 2 the structure's, 3 the structure's Windows plug-ins, 4 the
// program's Windows plug-ins, 5 the shared Windows plug-ins).
//
// Here the Windows help engine is absent: a ".hlp" file is still preferred
// when both exist, but opening one opens nothing and says so in the log. An
// HTML page goes to the desktop's opener (shell_execute.h), which logs the
// path when there is no display.
//
// Program-wide state, main thread only: the base, the entries and the
// remembered database help.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

// The program's Help menu id (either sign) in the commands handed here.
constexpr int16_t kHelpMenuCommandId = 16490;

// Entry kinds, file types and folder indexes.
constexpr int32_t kHelpEntrySeparator = 1;
constexpr int32_t kHelpEntryDatabase = 2;
constexpr int32_t kHelpEntryApplication = 3;
constexpr int32_t kHelpTypeUnknown = 0;
constexpr int32_t kHelpTypeWinHelp = 1;
constexpr int32_t kHelpTypeHtml = 2;
constexpr int32_t kHelpFolderCount = 5;

// The program's texts: list 13 item 9 the application help's name, 11 its
// menu text, 12 the database help's menu text (the structure's name follows);
// list 875 items 1 and 2 the documentation's web address and local folder.
constexpr int16_t kHelpTextList = 13;
constexpr int16_t kApplicationHelpNameItem = 9;
constexpr int16_t kApplicationHelpTextItem = 11;
constexpr int16_t kDatabaseHelpTextItem = 12;
constexpr int16_t kDocumentationTextList = 875;
constexpr ResType kDocumentationType = FourCC("DOCH");
constexpr int16_t kDocumentationWebId = 2;
constexpr int16_t kDocumentationFolderId = 3;
constexpr int16_t kDocumentationUseWebId = 4;
// The implementer's documentation site, used when neither the database nor
// the program names one.
constexpr char kBuiltInDocumentationSite[] = "http://doc.qzserver.example/";
constexpr char kDefaultDocumentationFolder[] = ".\\Documentation\\";

struct HelpMenuEntry {
  int32_t kind = 0;
  int32_t fileType = kHelpTypeUnknown;
  int32_t folderIndex = 0;
  Str31 fileName = {};  // without extension, Mac set
};

// The entries of the last build, in menu order.
const std::vector<HelpMenuEntry>& HelpMenuEntries();
int32_t HelpMenuBase();
// The folder index and type under which the database help was last found
// (0, 0: none).
void RememberedDatabaseHelp(int32_t* folderIndex, int32_t* fileType);

void InitHelpMenu();
// Takes the base first when InitHelpMenu has not run.
void BuildHelpMenu();
void HandleHelpCommand(int32_t command);
// Context help of a form object for event kind 16 (`topic` is the object's
// help topic number, 0 when it has none).
bool OpenContextHelp(int16_t eventKind, int32_t topic);
// `name` (Mac set, an extension of up to three characters removed) in the
// folders and types asked (0: all, the types in order .hlp then .htm); the
// first that exists wins and fills the 0 ones. Unless `testOnly`, opens it.
bool OpenHelpFile(ConstStringPtr name, int32_t* folderIndex, int32_t* fileType, int32_t topic, bool testOnly);
bool ApplicationHelpExists();
// Mac set, length-prefixed, 256 bytes.
void GetDocumentationWebBase(StringPtr text);
void GetDocumentationFolder(StringPtr text);

// The frame menu's last submenu: insert a text (null: a separator) at a
// position with an identifier; remove the item at position n - 1; count.
bool AddHelpMenuItem(int32_t position, const char* text, uint32_t commandId);
bool RemoveHelpMenuItem(int32_t n);
int32_t HelpMenuItemCount();

// The Windows path a help file would have (folder, name, type), for tests and
// the log; empty when the folder does not exist.
std::string HelpFilePath(int32_t folderIndex, ConstStringPtr name, int32_t fileType);
// Tests: forgets the base and the entries.
void ResetHelpMenu();
