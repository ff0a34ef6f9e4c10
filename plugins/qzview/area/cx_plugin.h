// CXPlugIn: one QZView area, a sheet in a host form or one that a language
// command made off screen. It owns its document (CXDocument) and a queue of
// deferred host method calls, and keeps the counters that hold its work back
// while a language command runs on it (commandDepth), while a method column's
// method runs (updatesHeld) and while a click goes to the in-cell editor
// (eventsHeld).
//
// Deferred calls run at the first area event after the one that queued them,
// never inside a language command and never nested: a call queued during a
// command waits until the command has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/plugin/vpicture_table.h"
#include "framework/views/plugin/vplugin.h"

class CXDocument;
class CXEntryBar;

// The area's resources: its commands ('XCOM'), its dock ('XDOK'), from which
// come its menus and bars.
constexpr int16_t kCXAreaResourceId = 12462;
class CXPackage;
class VStringArray;
class VValue;

// The area's table of named pictures.
class CXPictureTable : public VPictureTable {};

// A host project method to call later, with its arguments (owned).
class CXDeferredCall {
 public:
  explicit CXDeferredCall(const VString* method) : method_(method) {}
  ~CXDeferredCall();
  CXDeferredCall(const CXDeferredCall&) = delete;
  CXDeferredCall& operator=(const CXDeferredCall&) = delete;
  // Takes the value.
  void AddArgument(VValue* value) { arguments_.push_back(value); }
  const VString* Method() const { return &method_; }
  const std::vector<VValue*>& Arguments() const { return arguments_; }

 private:
  VStr<31> method_;
  std::vector<VValue*> arguments_;
};

class CXPlugIn : public VPlugIn {
 public:
  // An area of a form (area command 1): the package's minimum size handed
  // over; the document comes with the area's creation event.
  CXPlugIn(CXPackage* package, AreaEventBlock* block);
  // An area the plug-in makes (command 2): the maker calls NewDocument.
  explicit CXPlugIn(CXPackage* package);
  ~CXPlugIn() override;

  // Creation (16) and reload (602) of a form's area: a fresh document, and
  // the sheet's clipboard kind 'CLRX' registered while the area lives.
  void AfterCreate(const void* data, int32_t size) override;
  // The clipboard kind unregistered, the picture table released.
  void OnAreaClosing() override;
  // Before closing: a document without unsaved changes lets the area close;
  // otherwise the document's question decides (a close that may not be
  // refused is not asked).
  bool CanClose(bool mayRefuse) override;
  // The view tree closes and deletes its children: the sheet goes first,
  // through its owner, so that the tree never deletes it.
  void Close() override;
  // The sheet's document manager (cx_document_manager.cpp).
  VPlugInDocMgr* CreateDocMgr() override;
  void HandleAreaEvent(AreaEventBlock* block) override;
  // The host's drag block goes into the document's drag records.
  void OnBeforeDrop(AreaDragBlock* dragBlock) override;
  // Keys that no focused frame took go to the sheet (its editor hands the
  // keys it leaves to the sheet itself).
  int32_t HandleKey(VKeyEvent& event) override;

  // The document of an area the plug-in made.
  void NewDocument();
  // The document made, docked as the area's inner view, its defaults
  // applied; a previous one is deleted.
  void InitDocument();
  CXDocument* Document() const { return document_.get(); }
  // The formula bar across the top of the area (bar 12006), made with each
  // document; hiding it gives its room to the sheet.
  CXEntryBar* EntryBar() const { return entryBar_; }
  void ShowEntryBar(bool shown);
  bool IsEntryBarShown() const;
  CXPackage* Package() const { return package_; }
  // The kind the host gave the area (1 for a sheet area).
  int32_t AreaKind() const { return areaKind_; }
  void SetAreaKind(int32_t kind) { areaKind_ = kind; }
  uint32_t Token() const { return token_; }
  void SetToken(uint32_t token) { token_ = token; }
  // A form's methods name its area by the object's variable: the set-up
  // keeps the variable's name, and once the host holds the area's token the
  // variable is given it (once).
  void PutTokenInVariable();

  // --- actions ----------------------------------------------------------------
  // Menu items, bar controls and shortcuts the framework routes to the area.
  bool DoCommand(VFrame* sender, int32_t command, intptr_t value) override;
  // The area's actions (1 to 235, cx_area_actions.cpp): a project method
  // installed for the number takes it while no language command runs (with
  // the area, the number and the modifier word); otherwise the built-in
  // action runs. Answers 1 when the action was taken, 0 when not. The bar
  // command -994 with a bar number 12002 to 12006 toggles that bar.
  uint8_t DoAction(VFrame* sender, int32_t command, intptr_t argument);
  // The modifier word an action method gets: 0x100 Ctrl, 0x200 Shift,
  // 0x400 Caps Lock on, 0x800 Alt, as the keys are now.
  static int32_t ActionModifiers();
  // Shows a hidden bar, hides a shown one (12001 to 12006, 12006 the
  // formula bar; 12007 the menu bar) and lays the bars out again. False
  // without such a bar.
  bool ToggleBar(int16_t barId);
  bool IsBarShown(int16_t barId);
  // The menus and bars of the plug-in's resource file, made once per area:
  // the menu bar and bars start hidden, the formula bar shown.
  void LoadBars();
  // The enabled states, values and texts of the area's menu items and bar
  // controls brought in line with the document (cx_control_states.cpp).
  void UpdateControlStates();
  // The check states of the bar switches (140, 141, 150 to 153).
  void RefreshBarChecks();
  // An action the document has switched off; numbers outside 1..235 never
  // are.
  bool IsActionOff(int32_t command) const;
  bool IsCommandDisabled(int32_t command) override { return IsActionOff(command); }
  // Now: the controls' states are brought up to date at once; otherwise in 6
  // ticks, at the idle time that reaches it.
  uint8_t RefreshControls(bool now);
  bool IsRefreshPending() const { return refreshPending_ != 0; }

  // --- options (cx_area_options.cpp) -------------------------------------------
  // Area option n (0 to 40, 38 unused) written: the value checked against
  // the option's range (raising its error through the document), stored,
  // then the area refreshed. 10 and 11 are read only (29).
  void SetOption(int32_t option, int32_t value);
  // Raises 28 for an option that does not exist.
  int32_t GetOption(int32_t option);
  // The error of a value the option refuses, 0 when it takes it.
  static int16_t OptionValueError(int32_t option, int32_t value);
  // The package's default options written to the document; the bars'
  // (25 to 30) alone once a form's area has laid its bars out.
  void ApplyDefaultOptions(bool barsOnly = false);
  // The two lists of items the area accepts by drag (made on first need).
  const std::vector<int32_t>& DragAcceptList(int32_t which) const;
  void SetDragAcceptList(int32_t which, std::vector<int32_t> items);
  // --- counters ---------------------------------------------------------------
  void BeginCommand() { ++commandDepth_; }
  // The linked rows are fitted again at the next idle time.
  void RefitLinkedRowsLater() { refitLinkedRows_ = 1; }
  void EndCommand() { --commandDepth_; }
  int32_t CommandDepth() const { return commandDepth_; }
  void HoldUpdates(bool hold) { updatesHeld_ += hold ? 1 : -1; }
  void HoldEvents(bool hold) { eventsHeld_ = int16_t(eventsHeld_ + (hold ? 1 : -1)); }

  // --- deferred calls ---------------------------------------------------------
  // Takes the record.
  void QueueCall(CXDeferredCall* call);
  // Runs every queued call in order, then empties the queue; answers the
  // depth after the run.
  int32_t RunDeferredCalls();
  int32_t QueuedCalls() const { return int32_t(deferredCalls_.size()); }

  // --- pictures -----------------------------------------------------------------
  // The list stays with the area: the host's code 524 sets an area's value,
  // not its pictures, so nothing is sent.
  void SetPictureTable(CXPictureTable* table);
  CXPictureTable* PictureTable() const { return pictureTable_.get(); }
  // The names of the entries of the kinds asked for (the array emptied
  // first).
  void ListPictures(bool firstKind, bool secondKind, VStringArray* names) const;
  // Entries of the kinds asked removed, then the names added with those
  // kinds, in order, up to the first the table refuses; a table left empty
  // goes.
  void SetPictures(bool firstKind, bool secondKind, const VStringArray* names);

  // The name documents made from the area are given: "Cellarix" without a
  // name of the area's own, then "_".
  void DefaultDocumentName(VString* name) const;

 private:
  void InitFields();
  void DeleteEntryBar();
  void Idle();
  // The built-in actions (cx_area_actions.cpp).
  uint8_t RunBuiltInAction(VFrame* sender, int32_t command, intptr_t argument);
  // 173 and 176: the size dialog over the selected columns (rows).
  uint8_t AskLineSize(bool columns);
  // 136, 154, 155 and 156 on the one selected range.
  uint8_t InsertOrDeleteCells(int32_t command);
  // Whether a control's change is shown now: its bar (0 none) is shown.
  int16_t ControlMode(int16_t barId);

  CXPackage* package_;
  std::unique_ptr<CXPictureTable> pictureTable_;
  std::unique_ptr<CXDocument> document_;
  CXEntryBar* entryBar_ = nullptr;  // a child of the dock, deleted before the document
  uint32_t refreshDueTick_ = 0;
  uint8_t refreshPending_ = 0;
  int32_t commandDepth_ = 0;
  int16_t eventsHeld_ = 0;
  int32_t updatesHeld_ = 0;
  uint8_t refitLinkedRows_ = 0;
  std::vector<std::unique_ptr<CXDeferredCall>> deferredCalls_;
  int32_t deferredDepth_ = 0;
  int32_t areaKind_ = 1;
  uint8_t scrapRegistered_ = 0;
  uint8_t barsLoaded_ = 0;
  uint32_t token_ = 0;
  std::unique_ptr<std::vector<int32_t>[]> dragAccept_;  // two lists, made on first need
  VStr<31> variableName_;  // the form object's variable, until it has the token
};
