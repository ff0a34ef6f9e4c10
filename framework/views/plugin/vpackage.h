// VPackage: the object behind one entry point of the plug-in interface.
// The host calls the entry with a selector and a block: negative selectors
// are life-cycle calls, selector 1 carries area events, which the package
// routes to its live areas (VPlugIn) or, in the form editor, to short-lived
// design areas (VDesignPlugIn) it makes for one event.
//
// Selectors (DoSelector): -1 and -200 load the preferences, then Init;
// -2 and -220 Teardown; -201 OnOpen and open count + 1; -202 OnClose and
// open count - 1; -3 and -4 a process starts or ends.
//
// Preferences: a resource file beside the structure file, named after the
// package with " Prefs", holding the user's copies of the resources the
// framework's 'XPRF' resource of the package's name lists. It is refreshed
// from the framework's file whenever the stored 'XPRF' is older.
//
// The plug-in build (a package inside a plug-in library) is made from the
// host's initialisation words and its own resource file: it answers version
// 0x660 to a host of version 0x600 or later, takes its base resource id
// from bytes 8-9 of its 'QBNX' when that holds 10 bytes, and marks as area
// commands the strings of its command list ('STR#' base id) that start with
// '_' or '%'. PackageDispatch then sends negative selectors to the package
// events, area commands to the area routing and every other selector to
// DoCommand; selectors -205 to -207 exchange client data.
//
// Inside a plug-in the host's private-data long is 32 bits: the routing
// keeps the areas' addresses there as tokens (a RefTable of the package).
// The host's context event (602) makes a live area (its context record
// names no table and no kind of area); the set-up event (16) the host sends
// after it completes that area, or replaces it when it asks for a printing
// or output area. A 602 for an area already made goes to it.
//
// One area is active at a time: a click on another area first deactivates
// the active one (event 22) and activates the clicked one (event 21). The
// active area is only a reference; the package forgets it once it is no
// longer among the live areas (IsLiveArea).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/root/vobject.h"
#include "platform/base/ref_table.h"

struct AreaEventBlock;
class VDesignPlugIn;
class VPlugIn;
class VResFile;

// Area event kinds only the package handles.
enum : int16_t {
  kAreaQuery = 604,
  kAreaDesignClosing = 606,
  kAreaDropCheck = 84,
};

// The message of event 604: the package's answer with its code.
struct AreaQueryAnswer {
  int16_t code = 0;  // 604 once answered
  int32_t answer = 0;
};

// Selectors of the package entry.
enum : int32_t {
  kPackageAreaSelector = 1,
  kPackageInit = -1,
  kPackageTeardown = -2,
  kPackageProcessStart = -3,
  kPackageProcessEnd = -4,
  kPackageInitPreferences = -200,
  kPackageOpen = -201,
  kPackageClose = -202,
  kPackageTeardownAll = -220,
};

// Client-data selectors of the plug-in build; the block is {32-bit key at
// +0, 16-bit key at +4, 32-bit length at +6}.
enum : int32_t {
  kPackageProvideClientData = -205,
  kPackageReceiveClientData = -206,
  kPackageReleaseClientData = -207,
};
constexpr int32_t kPackageVersionAnswer = 0x660;

// The lists of the plug-in build's areas (AreaListOf's answers).
enum : int16_t {
  kAreaListNone = 0,
  kAreaListDesign = 1,
  kAreaListLive = 2,
  kAreaListOffscreen = 3,
  kAreaListOutput = 4,
  kAreaListPrinting = 5,
};
class VFrame;

class VPackage : public VObject {
 public:
  VPackage();
  // The plug-in build: hostVersion is word 0 of the init block, versionAnswer
  // its word 4; resFile the plug-in's own resource file (not owned).
  VPackage(uint32_t hostVersion, int32_t* versionAnswer, VResFile* resFile);
  ~VPackage() override;
  VPackage(const VPackage&) = delete;
  VPackage& operator=(const VPackage&) = delete;

  virtual bool Init() { return true; }
  virtual void Teardown() {}
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void OnProcessStart(intptr_t process) { (void)process; }
  virtual void OnProcessEnd(intptr_t process) { (void)process; }
  virtual bool IsAreaSelector(int32_t selector);
  // A language command of the package (a positive selector that is no area
  // command); the result word is the host's.
  virtual void DoCommand(int32_t selector, void* block, intptr_t* result) {
    (void)selector;
    (void)block;
    (void)result;
  }
  virtual void ReceiveClientData(int32_t key, int16_t key16, void* data, int32_t length) {
    (void)key, (void)key16, (void)data, (void)length;
  }
  virtual bool ProvideClientData(int32_t key, int16_t key16, void** data, int32_t* length) {
    (void)key, (void)key16, (void)data, (void)length;
    return false;
  }
  virtual void ReleaseClientData(int32_t key, int16_t key16, void* data, int32_t length) {
    (void)key, (void)key16, (void)data, (void)length;
  }
  virtual void HandleAreaEvent(int32_t selector, AreaEventBlock* block);
  virtual VPlugIn* CreateArea(int32_t selector, AreaEventBlock* block);
  virtual void SendAreaEvent(VPlugIn* area, AreaEventBlock* block);
  virtual VDesignPlugIn* CreateDesignArea(int32_t selector, AreaEventBlock* block);
  // The answer to event 604.
  virtual int32_t QueryArea(int32_t selector) {
    (void)selector;
    return 0;
  }

  // The entry body: the current port is kept around the call. Negative
  // selectors go to DoSelector (value: what the host passed with them);
  // area selectors to HandleAreaEvent with the block.
  void Call(int32_t selector, AreaEventBlock* block, intptr_t value);
  void DoSelector(int32_t selector, intptr_t value);
  // The plug-in build's entry body: the graphics world kept around it.
  void PackageDispatch(int32_t selector, void* block, intptr_t* result);
  // True when the selector is in the area-command list (false without one).
  bool IsAreaCommand(int32_t selector) const;
  // The area-command list: zero-terminated, null when no command is marked.
  const int16_t* GetAreaCommands() const { return areaCommands_; }

  // --- the plug-in build's areas ---------------------------------------------
  // The creation operations of the routing; each answers a new area or null.
  // Live areas are VPlugIns; design areas VDesignPlugIns; output and printing
  // areas frames that answer their events through HandleAreaEvent.
  virtual VPlugIn* NewLiveArea(int32_t selector, AreaEventBlock* block);
  virtual VDesignPlugIn* NewDesignArea(int32_t selector, AreaEventBlock* block);
  virtual VFrame* NewOutputArea(int32_t selector, AreaEventBlock* block);
  virtual VFrame* NewPrintingArea(int32_t selector, AreaEventBlock* block);
  // After process 1 ended with offscreen areas left, which were closed.
  virtual void OffscreenAreasClosed(int32_t count) { (void)count; }
  // The package keeps the lists: the routing registers what it makes, a
  // language command its offscreen areas. Removing the active live area
  // clears the activation.
  void AddArea(int16_t list, VFrame* area);
  void RemoveArea(VFrame* area);
  // live 2, offscreen 3, output 4, printing 5, design 1; 0 in none.
  int16_t AreaListOf(const VFrame* area) const;
  int32_t AreaCount(int16_t list) const;
  // The per-user resource file of an area kind: "<structure folder><folder>"
  // (made when missing) holding a file named after the host's user, shared
  // by every area of that number through a use count. Null when the folder
  // or the file cannot be made. Release each file once per open.
  VResFile* OpenAreaUserFile(int16_t areaNumber, const VString* folder);
  void ReleaseAreaUserFile(VResFile* file);
  // Opens (making it when missing) and refreshes the preferences file;
  // without it the package works from the framework's resources.
  void LoadPreferences();

  const VString* GetPackageName() const { return &packageName_; }
  VResFile* GetPreferences() const { return preferences_; }
  // The Prefs file, opened first when it is not yet (null when it cannot be).
  VResFile* GetPrefsFile() {
    if (!preferences_) LoadPreferences();
    return preferences_;
  }
  VResFile* GetResFile() const { return resFile_; }
  int32_t GetOpenCount() const { return openCount_; }
  VPlugIn* GetActiveArea() const { return activeArea_; }
  int16_t GetResourceId() const { return resourceId_; }

 protected:
  // Whether the area is still alive. The framework keeps no list of areas;
  // a package that does (its areas add themselves when made and leave when
  // deleted) answers from it.
  virtual bool IsLiveArea(VPlugIn* area) {
    (void)area;
    return true;
  }
  // The block's area event sent to the area as another kind with message 0,
  // the block's own record put back afterwards.
  void SendSubstituteEvent(VPlugIn* area, AreaEventBlock* block, int16_t kind);
  // After an area event the host's slot holds this token for the area (0
  // when the slot names none): a package that hands areas to the language
  // by token answers with the host's own.
  virtual void SlotTokenSet(intptr_t area, uint32_t token) {
    (void)area;
    (void)token;
  }
  void ForgetDeadActiveArea();
  // An area of the lists about to leave them (RemoveArea, before it is
  // deleted): a package that keeps anything naming the area forgets it.
  virtual void AreaRemoving(VFrame* area) { (void)area; }
  // CreateArea with the current port kept, then the event to the new area.
  void MakeArea(int32_t selector, AreaEventBlock* block);
  // The closing event to the area, which is deleted when it closed.
  void CloseArea(VPlugIn* area, AreaEventBlock* block);

  VStr<255> text_;
  VStr<255> packageName_;
  VResFile* preferences_ = nullptr;
  VResFile* resFile_ = nullptr;
  int32_t openCount_ = 0;
  VPlugIn* activeArea_ = nullptr;
  int16_t resourceId_ = 0;
  bool pluginBuild_ = false;
  int16_t* areaCommands_ = nullptr;  // from gMemoryMgr's blocks
  // By list (kAreaListDesign to kAreaListPrinting); the areas are not owned
  // by the lists but deleted by the routing or by their maker.
  std::vector<VFrame*> areas_[6];
  struct AreaUserFile {
    int16_t areaNumber;
    int16_t uses;
    VResFile* file;  // owned
  };
  std::vector<AreaUserFile> userFiles_;
  // The host keeps a 32-bit private-data long per area: the areas' addresses
  // travel there as tokens of this table (a stale token names no area).
  RefTable slotTokens_;

 private:
  void ReadAreaCommands();
  // The routing of the plug-in build (vpackage_routing.cpp).
  void RouteAreaEvent(int32_t selector, AreaEventBlock* block);
  void RouteToExisting(AreaEventBlock* block);
  void CloseOffscreenAreas();
  void ClientDataEvent(int32_t selector, void* block, intptr_t* result);
  void HostAreaEvent(int32_t selector, AreaEventBlock* block);
  // The token the host's slot keeps for the area the slot names now (0 for
  // none); the slot's previous token goes when it names another.
  uint32_t SlotToken(intptr_t area, uint32_t previous);
  // Creation events of the plug-in build (16, 602).
  void RouteCreation(int32_t selector, AreaEventBlock* block);
  void RouteContext(int32_t selector, AreaEventBlock* block);
  // A live area the routing made: registered, its resource number, kind
  // name, per-user file and the Prefs file handed over, then the event.
  void AdoptLiveArea(int32_t selector, VPlugIn* live, AreaEventBlock* block);
  // An area the routing deletes: out of the lists, its per-user file
  // released, the host's slot cleared when it names it.
  void DeleteArea(VFrame* area, AreaEventBlock* block);
  // The live area of the lists the block's slot names, else null.
  VPlugIn* LiveAreaInSlot(AreaEventBlock* block) const;
  void CopyPreferenceEntry(uint32_t type, int16_t firstId, int16_t lastId);
};
