// VPlugIn: the framework's area, a dock view living in a rectangle of a
// host form or dialog and driven only by the area events the host sends.
// The host knows nothing of views: it hands over an AreaEventBlock (the
// event record, the area's rectangle, its object name and a private-data
// slot) and reads back what the area writes into the record's message and
// modifiers. Inside, the area is an ordinary view tree with its own focus
// manager, command table, shortcuts, port and docked toolbars.
//
// Inside the process every field that may hold an address (the record's
// message and when, the private-data slot) is pointer-wide and read through
// named fields; the 16-byte form of the record that crosses to plug-ins
// built apart is written and read only by the codec below.
//
// Ownership: the area owns its port, command table, shortcuts, spare
// objects and layout document handle. It shares the focus manager and the
// root window with the other areas of the same native window (reference
// count and child count decide who deletes them). The owner dialog, when
// there is one, owns the area.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/host/varea_event.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/system/key_shortcuts.h"
#include "framework/core/values/varray_list.h"
#include "framework/core/values/vchain_list.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/frames/vcommand_table.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/geometry/vshape.h"
#include "platform/base/types.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/tbx/events.h"

class VDialQZ;
class VFocusManager;
class VMouseEvent;
class VPlugInDocMgr;
class VPort;
class VResFileBase;
class VShortcut;
class VWindow;

// Area event kinds.
enum : int16_t {
  kAreaIdle = 0,
  kAreaMouseDown = 1,
  kAreaMouseUp = 2,
  kAreaKeyDown = 3,
  kAreaKeyUp = 4,
  kAreaAutoKey = 5,
  kAreaUpdate = 6,
  kAreaCreated = 16,
  kAreaClosing = 17,
  kAreaCursor = 18,
  kAreaSelectionQuery = 20,
  kAreaActivate = 21,
  kAreaDeactivate = 22,
  kAreaMoved = 25,
  kAreaUndo = 30,
  kAreaCut = 31,
  kAreaCopy = 32,
  kAreaPaste = 33,
  kAreaClear = 34,
  kAreaSelectAll = 35,
  kAreaFocusRequest = 38,
  kAreaWheel = 39,
  kAreaMenuRefresh = 43,
  kAreaPageShown = 71,
  kAreaDragOver = 80,
  kAreaDragLeft = 81,
  kAreaDrop = 82,
  kAreaDragFeedback = 83,
  kAreaLoad = 69,
  kAreaSave = 70,
  kAreaCreatedAdvanced = 602,
  kAreaContextAgain = 607,
};

// What the area writes back into the record.
enum : int32_t {
  kAreaMsgTakesFocus = 101,   // message: answer to the selection query
  kAreaMsgKeepsFocus = 103,   // message: the focus may not leave
  kAreaMsgTabOut = 110,       // message: Tab left the area forwards
  kAreaMsgShiftTabOut = 111,  // message: Shift-Tab left it backwards
  kAreaMsgKeyNotUsed = 112,   // message: the host handles the key
  kAreaMsgRefusesClose = 122,
  kAreaMsgForceClose = 130,   // message of a closing event that may not be refused
  kAreaMsgUsed = 301,         // message: a user action on the object
  kAreaModDeclined = 112,     // modifiers: the event was declined
  kAreaModDropYes = 0x4F4B,   // modifiers: "OK", drag accepted or done
  kAreaModDropNo = 0x4E4F,    // modifiers: "NO", drag refused
  kAreaModLoaded = 1,         // modifiers: the answer to a load event
  kAreaModHasContext = 1536,  // modifiers: the context event was taken
  kAreaModAsksAgain = 2304,   // modifiers: send the context again (607)
};

// Messages an area sends its document link: the frame that edit commands
// act on, for an offscreen area and for an area in a form. The value is
// the address of a VFrame* that the link fills (left null: no target).
enum : int32_t {
  kMsgOffscreenEditTarget = -1991,
  kMsgEditTarget = -1993,
};

// What a live area of a plug-in does with its clicks: too small to edit in
// place (a click asks for a window of its own), in place, own window asked,
// leaving the own window, editing in the own window.
enum : int16_t {
  kAreaModeTooSmall = 0,
  kAreaModeInPlace = 1,
  kAreaModeOwnWindowAsked = 2,
  kAreaModeLeaveOwnWindow = 3,
  kAreaModeOwnWindow = 4,
};

// The host version from which drag and drop events are served.
constexpr int32_t kAreaDropHostVersion = 1649;
// Host versions (low word) that change what a live area does: up to 1618
// a save event carrying a time is not saved; up to 1666 the context event
// (602) loads the document itself, later hosts send it again as 607.
constexpr int32_t kAreaSaveCheckHostVersion = 1618;
constexpr int32_t kAreaContextLoadHostVersion = 1666;
// 'PLUG': the kind of an area frame.
constexpr uint32_t kPlugInKind = FourCC("PLUG");
// Ticks between the last event and the idle turn that flushes deferred work.
constexpr int32_t kAreaIdleDelay = 2;

// The 16-byte form of the record (machine order, little-endian here):
// kind at 0, message at 2, when at 6 (both 32-bit), where.v at 10, where.h
// at 12, modifiers at 14.
constexpr int32_t kAreaEventRecordBytes = 16;
void EncodeAreaEventRecord(const AreaEventRecord& record, uint8_t out[kAreaEventRecordBytes]);
void DecodeAreaEventRecord(const uint8_t in[kAreaEventRecordBytes], AreaEventRecord* record);

// The host's creation structure whose address is the message of creation
// events other than kind 16: the table and the page that hold the area.
struct AreaCreationInfo {
  int16_t page = 0;
  int16_t table = 0;
  // Event 602 (advanced creation): when `answer` is not 0 it is the answer
  // and no area is made; when `makesArea` is 0 the answer is 0.
  uint8_t makesArea = 0;
  uint8_t answer = 0;
  // Event 605 in the form editor: the area is shared between forms.
  uint8_t shared = 0;
};

// The host's context record (framework/core/host/entry_param_block.h) that
// the message of a context event (602, 607) addresses, recognised by its
// code; null for any other event or record. It names no table and no kind
// of area: those come with the set-up event (16) that follows it.
struct AreaContext;
const AreaContext* HostContextOf(const AreaEventRecord& record);

// The host's drag block (the message of kinds 80 and 82): the source's
// drop-site block, the drag kind and, for a drop, the screen point.
struct AreaDragBlock {
  const uint8_t* dropSite = nullptr;
  int32_t dragKind = 0;
  Point dropPoint{0, 0};  // screen coordinates
};

// The host's feedback block (the message of kind 83). The area draws the
// feedback in the rectangle as given and, when the state is not 1, writes
// it back moved by the area's screen origin.
struct AreaFeedbackBlock {
  const uint8_t* dropSite = nullptr;
  int32_t dragKind = 0;
  Rect rect{0, 0, 0, 0};
  Point point{0, 0};  // screen coordinates
  int16_t state = 0;
};

class VPlugIn : public VDockView {
 public:
  // owner: the dialog that made the area, or null; block: the creation
  // event's block, or null for an area the server places itself.
  VPlugIn(VDialQZ* owner, const VString* name, AreaEventBlock* block);
  ~VPlugIn() override;

  // --- frame operations ----------------------------------------------------
  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;
  // The area keeps its origin in window coordinates; only its children follow.
  void UpdateOrigin(bool parentScrolled) override;
  bool ContainsPoint(const VPoint& point) override;  // window coordinates
  uint32_t GetKind() override { return kPlugInKind; }
  void Draw(VPort* port) override;
  void InvalidateLater(const VRect& windowRect) override;
  void InvalidateFrameLater(VFrame* frame) override;
  bool IsHilited() override;
  void LoseFocus(VFrame* newFocus) override;
  void TakeFocus() override;
  bool CanLoseFocus() override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  VFrame* FindEventTarget(const VPoint& point, bool needEnabled) override;
  VFrame* GetWindowFrame() override;
  void SetActive(bool flag) override { active_ = flag ? 1 : 0; }
  VFocusManager* GetFocusManager() override { return focusManager_; }
  bool DispatchMouse(VMouseEvent& event) override;
  bool DispatchWheel(VMouseEvent& event) override;
  // The frame's own naming, then, for an area outside forms that is not
  // offscreen, the host window showing it takes the name as its title (80
  // characters at most); while the area edits in its own window, that
  // window takes it instead.
  void SetName(const VString* name) override;
  void SetNameCString(const char* text) override;
  void SetNamePString(ConstStringPtr text) override;
  VShortcut* FindShortcut(int32_t command) override;
  VCommand* GetAttachedObject(int32_t id) override;
  void GetVisibleRegion(VRegion* region) override;
  VPort* AcquirePort() override;
  void ReleasePort() override;
  WindowPtr GetWindowRecord() override;
  win::HWND GetNativeHandle() override;

  // --- the area's own operations -------------------------------------------
  virtual void OnAreaCreated(intptr_t a, intptr_t b);
  // Kept for subclasses; the framework never calls it.
  virtual void SpareHook();
  virtual void OnAreaClosing();
  virtual bool CanClose(bool mayRefuse);
  virtual void OnDeactivateRequest();
  virtual void OnBeforeDrop(AreaDragBlock* dragBlock);
  // Every command no owner dialog takes.
  virtual bool DoCommand(VFrame* sender, int32_t command, intptr_t value);
  // The event handler: answers through the block's record.
  void HandleAreaEvent(AreaEventBlock* block) override;
  // True lets a shortcut whose command is missing or disabled go back to
  // the host.
  virtual bool PassCommandToHost(int32_t command);
  // Whether the area holds a command back for now; a shortcut of it is
  // then handled as a disabled one.
  virtual bool IsCommandDisabled(int32_t command) {
    (void)command;
    return false;
  }
  // Each command of the area's list enabled unless IsCommandDisabled says
  // otherwise; answers how many are enabled.
  int32_t RefreshCommandStates();
  virtual void UpdateEditCommands(int16_t mode);
  // Around editing in a window of the area's own.
  virtual void BeforeOwnWindow() {}
  virtual void AfterOwnWindow() {}

  // --- the area's document -------------------------------------------------
  // The manager that keeps the area's document; the framework's takes no
  // field and stores nothing. Made and bound (table, object name, binding
  // flag) on first use; null without memory.
  virtual VPlugInDocMgr* CreateDocMgr();
  VPlugInDocMgr* GetDocMgr();
  // The stored data the host handed with a context event (602), when the
  // manager keeps stored data and the data opens with its signature and a
  // version it reads; else (null, 0). Kind 16 gives (null, 0) too.
  virtual void AfterCreate(const void* data, int32_t size) { (void)data, (void)size; }
  // A drop's data (event 82) from a host above version 1648, for an area
  // that has a drop site; before the drop itself.
  virtual void HostDataEvent(void* data) { (void)data; }

  // The edit commands in step with the area's document: the link names the
  // frame they act on (kMsgOffscreenEditTarget or kMsgEditTarget); its edit
  // flags (16, paste, kept only when the clipboard holds a kind it takes),
  // the undo and redo texts (items 1 or 3 and 2 or 4 of 'STR#' 9002 of the
  // package's file, by flags 1 and 2) go to the command list; an offscreen
  // area outside its own window also tells the host when the mode is 2 or
  // something changed. Without a link the target is the focus, as
  // UpdateEditCommands finds it.
  virtual void UpdateEditMenu(int16_t mode);
  // The document's view that answers the link messages; not owned.
  void SetDocumentLink(VFrame* link) { documentLink_ = link; }
  VFrame* GetDocumentLink() const { return documentLink_; }
  // The frame edit commands act on, as UpdateEditMenu asks for it.
  VFrame* FindEditTarget();

  // An area made by a context event (602) completed by the set-up event
  // (16) the host sends after it: the table, the names, the binding flag
  // and the place read from the set-up's block.
  void CompleteFromSetUp(AreaEventBlock* block);
  bool IsMadeByContext() const { return madeByContext_ != 0; }
  // Whether the set-up event (16) reached the area.
  bool IsSetUp() const { return setUp_ != 0; }

  // The size rule: an area in a form (or offscreen) narrower or lower than
  // its minimum is too small to edit in place; the mode is left alone for an
  // area outside forms and while it edits in its own window.
  void SetMinimumSize(int16_t width, int16_t height);
  int16_t GetMinimumWidth() const { return minWidth_; }
  int16_t GetMinimumHeight() const { return minHeight_; }
  int16_t GetMode() const { return mode_; }
  // The mode set as it is (kAreaMode...), for an owner that knows where the
  // area edits; the size rule and the own window set it otherwise.
  void SetMode(int16_t mode) { mode_ = mode; }
  void ApplySizeRule();
  // The window the area edits in while in its own window, else null.
  VWindow* GetOwnWindow() const { return ownWindow_; }

  // The command items of the area's table: nothing without an item of that
  // number or when it already has that state or text; the notice code goes
  // with the change to the item's controls and menus.
  void SetItemEnabled(int32_t number, bool enabled, int16_t notice);
  void SetItemTitle(int32_t number, const VString* title);
  void SetItemText(int32_t number, const VString* text, int16_t notice);
  // Null when the number is below 1 or taken.
  VCommand* AddCommand(int32_t number, const VString* title);
  void RemoveCommand(int32_t number);
  void LoadCommands(VResFileBase* file, int16_t id);
  void LoadShortcuts(VResFileBase* file, int16_t id);
  // The layout document: a 'DOCK' resource of that name in the host's
  // resource file, rebuilt when its 'XDVE' no longer matches 'XPRF'.
  // Answers 1 when the area has a document afterwards, else 0.
  int16_t LoadAreaDocument(const VString* name);
  void SaveAreaDocument(const VString* name);
  void SaveDockLayout(const VString* name) { SaveAreaDocument(name); }
  // The plug-in build's layout: the 'DOCK' resource of that name looked up,
  // for an area of a dialog, in the package's Prefs file; for any other, in
  // its per-user area file, then in the host's resource file (the document
  // manager's data type when it has one, by the object name, then the kind
  // name), then in the Prefs file. A layout whose 'XDVE' differs from the
  // 'XPRF' of the area's resource number in the package's file is not used:
  // the package's own layout of that name (or one built from the 'XPRF')
  // is, and a copy goes under a new id with the name into the Prefs file
  // (dialog areas) or the per-user file. 1 when the area has a layout
  // afterwards, else 0 (no bars). Saving (SaveAreaDocument) writes it back
  // into that same file.
  int16_t LoadDockLayout(const VString* name);
  // What the package hands a live area it made: the area's resource number
  // (the package's base id + the area command), its kind name, and the
  // files the layout lives in. None is owned.
  void SetAreaFiles(int16_t resourceNumber, const VString* kindName, VResFileBase* packageFile,
                    VResFileBase* userFile, VResFileBase* prefsFile);
  VResFileBase* GetUserFile() const { return userFile_; }
  int16_t GetResourceNumber() const { return resourceNumber_; }

  VWindow* GetRootWindow() const { return rootWindow_; }
  bool GetTabMovesFocus() const { return tabMovesFocus_ != 0; }
  void SetTabMovesFocus(bool flag) { tabMovesFocus_ = flag ? 1 : 0; }
  bool GetLookBackground() const { return lookBackground_ != 0; }
  void SetLookBackground(bool flag) { lookBackground_ = flag ? 1 : 0; }
  bool IsUndoEnabled() const { return commands_.IsEnabled(1); }
  bool IsCutEnabled() const { return commands_.IsEnabled(3); }
  bool IsCopyEnabled() const { return commands_.IsEnabled(4); }
  bool IsPasteEnabled() const { return commands_.IsEnabled(5); }
  bool IsClearEnabled() const { return commands_.IsEnabled(6); }
  bool IsSelectAllEnabled() const { return commands_.IsEnabled(7); }

  const VString* GetAreaName() const { return &name_; }
  const VString* GetObjectName() const { return &objectName_; }
  VDialQZ* GetOwnerDialog() const { return ownerDialog_; }
  VCommandTable* GetCommands() { return &commands_; }
  VKeyShortcutList* GetShortcuts() { return &shortcuts_; }
  VFrame* GetHoverFrame() const { return hoverFrame_; }
  Handle GetDocumentHandle() const { return document_; }
  uint32_t GetNextIdleTick() const { return nextIdleTick_; }
  const VRegion& GetPendingUpdate() const { return pendingUpdate_; }
  const VRect& GetClipRect() const { return clipRect_; }
  int16_t GetProcess() const { return process_; }
  int16_t GetPage() const { return page_; }
  int16_t GetTable() const { return table_; }
  uint8_t GetObjectKind() const { return objectKind_; }
  bool IsMadeWithoutBlock() const { return madeWithoutBlock_ != 0; }
  bool IsMouseDown() const { return mouseDown_ != 0; }
  bool IsKeyPending() const { return keyPending_ != 0; }
  bool IsClosed() const { return closed_ != 0; }
  bool HasNoOwner() const { return noOwner_ != 0; }
  // An area a language command made without a form (the package's
  // offscreen list).
  bool IsOffscreen() const { return offscreen_ != 0; }
  void SetOffscreen(bool flag) { offscreen_ = flag ? 1 : 0; }
  void SetNoOwner(bool flag) { noOwner_ = flag ? 1 : 0; }
  int32_t GetHostRequestState() const { return hostRequestState_; }
  void SetHostRequestState(int32_t state) { hostRequestState_ = state; }
  int32_t GetNextHostRequestState() const { return nextHostRequestState_; }
  void SetNextHostRequestState(int32_t state) { nextHostRequestState_ = state; }
  void GetLastMouse(int32_t* mx, int32_t* my) const { *mx = lastMouseX_, *my = lastMouseY_; }

 protected:
  // The event turns, one per kind that does more than a line.
  void IdleTurn();
  void KeyTurn(AreaEventRecord* record);
  void CursorTurn(AreaEventRecord* record);
  void UpdateTurn(AreaEventBlock* block);
  void MovedTurn(AreaEventBlock* block);
  void DropTurn(AreaEventRecord* record);
  void EditCommandTurn(int32_t command);
  // `VFrame::Idle` (true) and the help tips' delay armed.
  void Prepare();
  void Rearm();
  // 1 when the area draws its own grow box (a window the server placed).
  int32_t GrowAllowance();
  // The record as a mouse event in area coordinates, clicks counted.
  void MouseEventFromRecord(const AreaEventRecord& record, VMouseEvent* event, bool moveIntoArea);
  // message 301 and the host request state stepped, unless the state is
  // one of the two given (-1 for none).
  void AnswerUsed(AreaEventRecord* record, int32_t skipA, int32_t skipB);
  // Every floating bar of the dock shown (its available flag) or hidden.
  void ShowFloatingBars(bool available);
  // What the area asks of its dock.
  bool BarsOff();
  bool HasStatusBar();
  bool ToolbarsDialog();
  // The dock's bars from the layout document, through the area's port.
  void LoadDock(VResFileBase* document);
  // The layout document taken: commands, shortcuts and bars from it.
  void ApplyAreaDocument(Handle document);
  // The file a plug-in build's layout is stored into, null in the server's.
  VResFileBase* LayoutStore();
  // The ids of the bars to list in 'XDOK' (top, bottom, left, right,
  // floating; the menu bar left out) and the bars' own states.
  void CollectBarIds(int16_t menuBarId, std::vector<int16_t>* ids);
  void SaveBarStates(VResFileBase* document);
  // The area moves into a document window of its own and runs that window's
  // events until the window is closed or Command-Q; then it goes back.
  void EditInOwnWindow();
  void OwnWindowTurn(const EventRecord& event);
  // The event handled as the host would send it, in the own window.
  void SendOwnWindowEvent(int16_t kind, const EventRecord& event);
  // The host window's title follows the area's name (see SetName).
  void RenameHostWindow();
  // The creating block's table, second number, binding flag and object name.
  void ReadCreationBlock(AreaEventBlock* block);
  // Events 16, 69, 70, 602 and 607: the document's loading and saving.
  void ContextTurn(AreaEventBlock* block);
  void SaveTurn(AreaEventRecord* record);
  void LoadDocument();
  // The zoom of the own window: the first, before any move, resize or zoom,
  // takes the place and size of the form window's content.
  void ZoomOwnWindow(VWindow* formWindow);
  void ReadBlockPlace(AreaEventBlock* block, int32_t grow, int32_t* px, int32_t* py, int32_t* pw, int32_t* ph);

  VStr<40> name_;
  VStr<40> objectName_;
  VWindow* rootWindow_ = nullptr;
  VFocusManager* focusManager_ = nullptr;
  VCommandTable commands_;
  VDialQZ* ownerDialog_ = nullptr;
  VPort* port_ = nullptr;
  VChainListPtrOf<VObject*> spare_;
  VKeyShortcutList shortcuts_;
  VFrame* hoverFrame_ = nullptr;
  int32_t lastMouseX_ = 0;
  int32_t lastMouseY_ = 0;
  Handle document_ = nullptr;
  uint32_t nextIdleTick_ = 0;
  int32_t idleDelay_ = kAreaIdleDelay;
  VRect clipRect_;
  int16_t process_ = 0;
  int16_t page_ = -1;
  int16_t table_ = 0;
  VRegion pendingUpdate_;
  VKeyEvent keyEvent_;
  uint8_t portInUse_ = 0;
  uint8_t objectKind_ = 0;
  uint8_t madeWithoutBlock_ = 1;
  uint8_t spareFlag_ = 0;
  uint8_t mouseDown_ = 0;
  uint8_t keyPending_ = 0;
  uint8_t closed_ = 0;
  uint8_t noOwner_ = 0;
  uint8_t offscreen_ = 0;
  int16_t mode_ = kAreaModeInPlace;
  int16_t minWidth_ = 0;
  int16_t minHeight_ = 0;
  VWindow* ownWindow_ = nullptr;
  // The form's window while the area edits in its own.
  VWindow* formWindow_ = nullptr;
  // Set once the own window was moved, resized or zoomed.
  uint8_t ownWindowChanged_ = 0;
  uint8_t madeByContext_ = 0;
  uint8_t setUp_ = 0;
  VPlugInDocMgr* docMgr_ = nullptr;
  VFrame* documentLink_ = nullptr;
  int16_t resourceNumber_ = 0;
  VResFileBase* packageFile_ = nullptr;
  VResFileBase* userFile_ = nullptr;
  VResFileBase* prefsFile_ = nullptr;
  uint8_t tabMovesFocus_ = 0;
  uint8_t lookBackground_ = 1;
  int32_t hostRequestState_ = 0;
  int32_t nextHostRequestState_ = 0;
  // The drawing world saved at the start of the event being handled.
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
};
