// CXPackage: the one package of QZView, from initialisation to teardown. It
// owns the settings that hold for every area, the methods the database
// installs for errors and area events, the error state of the language
// commands, and the tokens by which the language names areas.
//
// Area references are 32-bit tokens of the package's table: the token the
// host's private-data long keeps for an area of a form, and the token
// command 2 answers for an area the plug-in made. A stale or foreign token
// looks up as no area (error 14).
//
// The commands arrive through DoCommand (cx_dispatch.cpp); each runs inside a
// guard that turns a raised CXLanguageErrorKind into the error report and the
// failed command's empty result. Nothing else leaves a command either: any
// other exception is reported as error 1.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/plugin/vpackage.h"
#include "plugins/qzview/dialogs/cx_search_dialogs.h"

class CXDocument;
class CXPlugIn;
class VHostMethod;

// The plug-in's string lists.
constexpr int16_t kCXMessageList = 12260;
constexpr int16_t kCXErrorList = 12269;
constexpr int16_t kCXOldHostAlert = 50;
constexpr int16_t kCXNewerRecordAlert = 51;
constexpr int16_t kCXEventCount = 12;
constexpr int32_t kCXActionCount = 236;

class CXPackage : public VPackage {
 public:
  CXPackage(uint32_t hostVersion, int32_t* versionAnswer, VResFile* resFile);
  ~CXPackage() override;

  bool Init() override { return true; }
  void DoCommand(int32_t selector, void* block, intptr_t* result) override;
  VPlugIn* CreateArea(int32_t selector, AreaEventBlock* block) override;
  VDesignPlugIn* CreateDesignArea(int32_t selector, AreaEventBlock* block) override;
  // Output forms get no area of the sheet yet: the framework then leaves
  // those forms' areas empty.
  VFrame* NewOutputArea(int32_t, AreaEventBlock*) override { return nullptr; }
  // A printed form's sheet (area command 1): a CXPrintingPlugIn; null for
  // any other command.
  VFrame* CreatePrintingArea(int32_t selector, AreaEventBlock* block);
  VFrame* NewPrintingArea(int32_t selector, AreaEventBlock* block) override {
    return CreatePrintingArea(selector, block);
  }
  int32_t QueryArea(int32_t selector) override { return selector == 1 ? 12552 : 0; }

  // --- settings (commands 26 and 27); false for an unknown number ---------------
  bool SetSetting(int32_t number, int32_t value);
  bool GetSetting(int32_t number, int32_t* value) const;
  // The area options every new document takes (0 to 39): whether one is
  // set, and its value.
  bool DefaultOption(int32_t option, int32_t* value) const {
    if (option < 0 || option >= 40 || !defaultOptionSet_[option]) return false;
    *value = defaultOptionValue_[option];
    return true;
  }
  void SetDefaultOption(int32_t option, int32_t value) {
    if (option < 0 || option >= 40) return;
    defaultOptionSet_[option] = 1;
    defaultOptionValue_[option] = value;
  }
  // The size of a new document: the package's counts when both are set.
  void NewDocumentSize(int32_t* columns, int32_t* rows) const;
  int16_t MinimumWidth() const { return minWidth_; }
  int16_t MinimumHeight() const { return minHeight_; }
  // The next untitled name ("Sheet 1", "Sheet 2", ...).
  void NextUntitledName(VString* name);

  // What the search and replace dialogs set up last, for every document;
  // all clear when the package starts.
  CXSearchSettings& SearchSettings() { return searchSettings_; }

  // --- areas ------------------------------------------------------------------
  // The token of an area (registered on first need); 0 for none.
  uint32_t AreaToken(CXPlugIn* area);
  // The area a token names: a form's area, one the plug-in made, or the area
  // a printing object prints. Null for anything else.
  CXPlugIn* AreaOfToken(uint32_t token);
  // An area leaving: its token is released.
  void ForgetArea(CXPlugIn* area);
  // Command 2's area, registered as made by the plug-in.
  CXPlugIn* MakeOffscreenArea();
  // Command 3: closes and deletes an area made by command 2; false for any
  // other.
  bool DeleteOffscreenArea(CXPlugIn* area);
  void AddDocument(CXDocument* document);
  void RemoveDocument(CXDocument* document);
  // Every open document of the plug-in.
  const std::vector<CXDocument*>& Documents() const { return documents_; }

  // --- errors -----------------------------------------------------------------
  int32_t LastError() const { return lastError_; }
  uint32_t LastErrorArea() const { return lastErrorArea_; }
  void SetLastErrorArea(uint32_t area) { lastErrorArea_ = area; }
  // Item `code` of 'STR#' 12269 (empty for 0 or a missing item).
  void ErrorText(int32_t code, VString* text) const;
  // The plug-in's string `index` of list `list`.
  void PluginString(int16_t list, int16_t index, VString* text) const;
  // A copy of the plug-in's colour table `id` ('clut': an 8-byte head, then
  // 8-byte entries, big-endian), the caller's; null when it is missing.
  Handle PluginColourTable(int16_t id) const;

  // --- installed methods (owned) ---------------------------------------------------
  VHostMethod* ErrorMethod() const { return errorMethod_; }
  void SetErrorMethod(const VString* name);
  VHostMethod* EventMethod(int32_t event) const;
  void SetEventMethod(int32_t event, const VString* name);
  // The method installed for action n (0 to 235) for every area, null when
  // none; the table is made on the first install.
  VHostMethod* ActionMethod(int32_t action) const;
  void SetActionMethod(int32_t action, const VString* name);
  // Host text 39, the interprocess mark; "<>" when the host gives none.
  const VString* InterprocessMark() const { return &hostTexts_[0]; }
  // Host string 15, 2, 3, 9 or 10 as read at construction (null for others).
  const VString* HostText(int32_t number) const;

  // The report of a caught error: the method or the alert, then the failed
  // command's empty result.
  void ReportError(int32_t command, int32_t code, intptr_t* result);
  // Set while a document of the older format is being opened.
  // While set, the entry view's pop-up offers no fields (clear at start).
  bool FieldMenuOff() const { return fieldMenuOff_ != 0; }
  void SetFieldMenuOff(bool off) { fieldMenuOff_ = off ? 1 : 0; }
  bool LoadedOlderDocument() const { return loadedOlderDocument_ != 0; }
  void SetLoadedOlderDocument(bool older) { loadedOlderDocument_ = older ? 1 : 0; }

 protected:
  // A form's area is known to the language by the host's token.
  void SlotTokenSet(intptr_t area, uint32_t token) override;

 private:
  void RunCommand(int32_t command, void** args, intptr_t* result);

  CXSearchSettings searchSettings_;
  uint8_t showConversionWarning_ = 1;
  VHostMethod** actionMethods_ = nullptr;
  VHostMethod* eventMethods_[kCXEventCount] = {};
  uint8_t setting0_ = 1;
  uint8_t setting1_ = 1;
  VHostMethod* errorMethod_ = nullptr;
  std::vector<CXDocument*> documents_;  // not owned
  int32_t defaultColumns_ = -1;
  int32_t defaultRows_ = -1;
  int16_t untitledCounter_ = 0;
  int16_t minWidth_ = 150;
  int16_t minHeight_ = 100;
  int32_t lastError_ = 0;
  uint32_t lastErrorArea_ = 0;
  uint8_t loadedOlderDocument_ = 0;
  uint8_t fieldMenuOff_ = 0;
  uint8_t defaultOptionSet_[40] = {};
  int32_t defaultOptionValue_[40] = {};
  // Host texts 39, 15, 2, 3, 9 and 10, in that order.
  VStr<63> hostTexts_[6];
};

// The one package, null outside its life.
extern CXPackage* gCXPackage;
