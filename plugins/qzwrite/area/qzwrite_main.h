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

#include "framework/core/strings/vuni_string.h"
#include "framework/views/plugin/vpackage.h"
#include "plugins/qzwrite/editing/qzwrite_doc_mgr.h"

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

class QZWritePackageSpellerHost;
class QZWriteSpellerHost;

class QZWriteMain : public VPackage {
 public:
  QZWriteMain(uint32_t hostVersion, int32_t* versionAnswer, VResFile* resFile);
  ~QZWriteMain() override;

  bool Init() override;
  void DoCommand(int32_t selector, void* block, intptr_t* result) override;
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

 private:
  struct CommandState {
    uint8_t flagsA[2];
    VStr<31> methodA;
    uint8_t reentry;
    VStr<31> methodB;
    uint8_t flagsB[3];
    VStr<31> methodC;
    int32_t number;
    uint8_t arrays[2][12];
    VStr<31> methods[12];
  };

  VStr<255> outOfMemoryText_;
  CommandState state_;
  uint8_t flags_[13] = {};  // by option number; 3, 4, 8, 9 unused
  int16_t numbers_[2] = {};  // options 8 and 9
  VStr<255> texts_[2];       // options 6 and 7
  std::unique_ptr<QZWritePackageSpellerHost> spellerHost_;
  int16_t lastError_ = 0;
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
