// QZWriteMain: the word processor's package, the one VPackage of QZWrite.
//
// It keeps the package-wide defaults that every new document copies (the
// options below, read and written by number), the state of the language
// commands, the package's title (string 1 of its message list), and fills
// the module's line-break class table from its 'UchA' resource. It byte-
// swaps the package's own resource types ('ARAY', 'LGCD', 'XPPR'); every
// other type is left to the framework.
//
// Options: 0, 1, 2, 5, 10, 11, 12 flags; 6 and 7 a flag with a text; 8 and 9
// 16-bit numbers. Defaults after Init: 0, 1, 2, 5, 10, 11 set; 6, 7, 12
// clear and empty; 8 = 170, 9 = 80. Any other number answers 1089.
//
// Language commands: 110 searches a stored document without opening it;
// 137 and 138 set and read the options without an area.
//
// Init may run more than once (each initialisation selector's dispatch runs
// it); each run resets the same state, so a second changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/plugin/vpackage.h"
#include "plugins/qzwrite/editing/qzwrite_doc_mgr.h"
#include "plugins/qzwrite/editing/qzwrite_callbacks.h"

// Error of an option number the package does not keep.
constexpr int16_t kQZWriteUnknownOption = 1089;
// Error of a search given data that is no stored document.
constexpr int16_t kQZWriteNoDocumentData = 1074;
// Error of a command given no area of the package.
constexpr int16_t kQZWriteNotAnArea = 1022;

// One bit per 16-bit character code (bit c mod 8 of byte c / 8): a line may
// end after a character whose bit is clear.
constexpr int32_t kLineBreakTableBytes = 8192;
extern uint8_t gLineBreakClasses[kLineBreakTableBytes];

class QZWriteDocument;
class QZWriteEngine;
class QZWritePackageSpellerHost;
class QZWriteSpellerHost;
struct QZWriteCommandCall;
class VFrame;

class QZWriteMain : public VPackage {
 public:
  QZWriteMain(uint32_t hostVersion, int32_t* versionAnswer, VResFile* resFile);
  ~QZWriteMain() override;

  bool Init() override;
  // The areas still open are deleted with the package.
  void Teardown() override;
  // The language's commands (commands/qzwrite_dispatch.cpp): 100 to 172
  // here, below 95 through DoBasicCommand (2 to 91); 6, 7, 8, 23, 33, 55,
  // 56, 64, 66, 67, 81 to 83, 92 to 99 and above 172 do nothing at all.
  void DoCommand(int32_t selector, void* block, intptr_t* result) override;
  void DoBasicCommand(int32_t selector, void* block, intptr_t* result);
  // The area P1 names (a live, offscreen, output or printing area of the
  // package) and its document: kept as the context of the command, its
  // pending typing step closed and its in-command mark set; the document
  // and its current text answered (either out may be null). Anything
  // else clears the context and closes it with 1022: false.
  bool OpenAreaContext(void** params, QZWriteDocument** document, QZWriteEngine** engine);
  // The error kept as the document's last error (0 on success) and, when
  // not 0, reported to the error method; the in-command mark cleared.
  void CloseAreaContext(int16_t error);
  // The area a language reference names, null for any other value; and
  // the reference of an area (registered when it has none; 0 for null).
  VFrame* AreaOfReference(uint32_t reference) const;
  uint32_t AreaReference(VFrame* area);
  // The document of a live, offscreen, output or printing area; null for
  // anything else.
  QZWriteDocument* DocumentOfArea(VFrame* area) const;
  // The package's area that shows or owns the document, null when none.
  VFrame* AreaOfDocument(const QZWriteDocument* document) const;

  // The language's user methods (commands/qzwrite_callback_commands.cpp).
  // The event methods of the area (its own, then the global ones); true
  // when one handled the event.
  bool CallEventMethod(VFrame* area, int16_t event, int32_t value);
  // Before the menu-command path runs a command on the document: true when
  // a command method, or a menu method (with the command's menu code),
  // was called instead; the format bar is refreshed after it.
  bool CallCommandMethod(QZWriteDocument* document, int32_t command);
  bool CallMenuMethod(QZWriteDocument* document, int32_t command);
  // A document of one of the package's areas calls the methods above: its
  // menu-command path and the events it raises itself.
  void AttachDocument(QZWriteDocument* document);
  QZWriteCallbacks& Callbacks() { return callbacks_; }
  // Selector 1: a word-processor area with a new empty document.
  VPlugIn* CreateArea(int32_t selector, AreaEventBlock* block) override;
  // The area where it is not edited: in the form editor, in display-only
  // forms and when a form prints (selector 1 only).
  VDesignPlugIn* CreateDesignArea(int32_t selector, AreaEventBlock* block) override;
  VFrame* NewOutputArea(int32_t selector, AreaEventBlock* block) override;
  VFrame* NewPrintingArea(int32_t selector, AreaEventBlock* block) override;
  int32_t QueryArea(int32_t selector) override { return selector == kPackageAreaSelector ? 12137 : 0; }
  // Message 16 of the package's list; the count is not shown.
  void OffscreenAreasClosed(int32_t count) override;
  // The package's own resource types; false for any other.
  // What the document managers of its areas ask of the package.
  QZWriteDocMgr::PackageLink DocMgrLink() const;
  virtual bool SwapResource(bool toNative, ResType type, int32_t byteSize, uint8_t* data);

  int16_t SetOption(int16_t number, int16_t value, const VString* text);
  int16_t GetOption(int16_t number, int16_t* value, VString* text) const;
  // The out-of-memory message (item 1 of the package's message list) in
  // the host's alert; returns when the user has closed it.
  void AlertOutOfMemory();
  const VString* GetOutOfMemoryText() const { return &outOfMemoryText_; }
  // The language's search of a stored document, never opened (command
  // 110): the 1-based body position of the pattern's first match, -1 when
  // there is none, -2 when the data is no stored document (no handle
  // included), which is reported as error 1074. Reads only the handle's
  // bytes, at most byteLength.
  int32_t FindInStoredDocument(Handle data, int32_t byteLength, const std::u16string& pattern, bool wholeWord,
                               bool caseSensitive);
  // An error of a language command, kept until the next one is reported;
  // its text is item code - 999 of the package's error list.
  void ReportError(int16_t code) { lastError_ = code; }
  int16_t GetLastError() const { return lastError_; }
  // What the documents' speller library asks of the package (the
  // preferences, dialogs and texts); the package owns it.
  QZWriteSpellerHost* GetSpellerHost() const;
  // The path of the package's Prefs file (the structure's folder, the
  // package's name and " Prefs"); empty without a structure.
  void PrefsPath(VString* path) const;

 protected:
  void SlotTokenSet(intptr_t area, uint32_t token) override;
  // Every area's deletion passes here: no command context, kept or
  // current, may name its document afterwards, and an offscreen area's
  // reference goes with it.
  void AreaRemoving(VFrame* area) override;

 private:
  // The command being run: its document and area reference.
  struct AreaContext {
    QZWriteDocument* document = nullptr;
    uint32_t area = 0;
  };
  void RunCommand(int32_t selector, void* block, intptr_t* result);
  // 110, 137 and 138 without an area.
  bool PackageCommand(QZWriteCommandCall& call);
  // 28, 52, 57, 58, 116, 170, 171, 172: the last error and the methods'
  // registrations.
  bool CallbackCommand(QZWriteCommandCall& call);
  // The context of the command that runs a user method, kept over it.
  void KeepContext(bool before);
  // The format bar of the document's area after a method ran (when the
  // document is still one of an area).
  void RefreshAfterMethod(QZWriteDocument* document);
  // The areas left (of every list), closed and deleted.
  void DeleteAreasLeft();

  VStr<255> outOfMemoryText_;
  uint8_t flags_[13] = {};  // by option number; 3, 4, 8, 9 unused
  int16_t numbers_[2] = {};  // options 8 and 9
  VStr<255> texts_[2];       // options 6 and 7
  std::unique_ptr<QZWritePackageSpellerHost> spellerHost_;
  int16_t lastError_ = 0;
  AreaContext context_;
  struct KeptContext {
    AreaContext context;
    bool inCommand;
  };
  std::vector<KeptContext> keptContexts_;
  QZWriteCallbacks callbacks_;
  // The references handed out for areas (the host's slot tokens and the
  // package's own), checked against the token table on every use.
  std::vector<std::pair<const VFrame*, uint32_t>> areaReferences_;
};

// 'ARAY', 'LGCD' and 'XPPR' between file and machine order, in place;
// false (untouched) for any other type.
bool SwapQZWriteResource(bool toNative, ResType type, int32_t byteSize, uint8_t* data);
// The plug-in's resource swapping: the framework's types, then the package's.
int32_t QZWriteSwapRsrc(int16_t direction, ResType type, int32_t byteSize, Ptr data);

// The one package of the plug-in, null outside its life.
extern QZWriteMain* gQZWriteMain;
// The package's resource number, from which its string lists are counted.
extern int16_t gQZWriteStringListBase;
