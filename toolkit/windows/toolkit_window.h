// ToolkitWindow: a toolbox window bound to an ordered list of widgets, with
// its WindowHandler (event decoding, the modal loop, drag-and-drop) and the
// DragTracker of a drag between widgets.
//
// The window owns its widgets through `items` (destroying the list destroys
// them) and its handler. focusIndex is -1 or the index of the focused widget.
#pragma once

#include <cstdint>

#include "foundation/memory/handle_array.h"
#include "foundation/memory/object_array.h"
#include "foundation/text/command_target.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"
#include "toolkit/widgets/widget.h"

class WindowHandler;

// Carries a drag's state from one mouse move to the next: the flavours on offer, the widget that
// may take the drop and what that widget agreed to. Finish hands out the last two together, so
// read the outcome from its answer and not from the fields afterwards.
class DragTracker : public VObject {
 public:
  DragTracker();
  ~DragTracker() override;

  virtual void AddFlavour(FourCharCode code);
  // Searches from the last flavour.
  bool HasFlavour(FourCharCode code);
  bool IsInTarget(Point where);
  // Leaves the target; answers the old one and its accepted flavour
  // (accepted is reset to "Rjct").
  Widget* Finish(FourCharCode* flavour);

  Point lastPoint = {0, 0};
  Rect outline = {0, 0, 0, 0};
  uint8_t feedbackShown = 0;
  HandleArray flavours;  // FourCharCode entries
  // Starts as refused, so a drag that never meets a willing widget ends as a refusal without
  // special handling.
  FourCharCode accepted = kDropRefused;
  // Borrowed, since widgets belong to their window's item list; never delete it through the
  // tracker. Null while the drag has no target.
  Widget* target = nullptr;
  RgnHandle targetRegion = nullptr;
};

// Nearly every step is virtual, so a subclass can replace one alone: BuildItems decides where the
// items come from, GetItemStyle how they look, and the New... operations which widgets are made.
// Two numberings meet here: item numbers count from 1, as in GetItem, while indexes into `items`
// count from 0, with -1 for none. The first widget is thus item 1 at index 0.
class ToolkitWindow : public CommandTarget {
 public:
  ToolkitWindow();
  ~ToolkitWindow() override;
  // A copy would own the same widgets and the same handler, and both windows would destroy them.
  ToolkitWindow(const ToolkitWindow&) = delete;
  ToolkitWindow& operator=(const ToolkitWindow&) = delete;

  // Item hits (sender widget, reference, value) and notifications from
  // items: nothing here; subclasses receive them.
  bool HandleNotify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data) override;
  bool DoCommand(intptr_t sender, int32_t reference, int32_t value) override;

  virtual int16_t Open(WindowPtr window);
  // Position -1 appends; answers the widget's index.
  virtual int32_t AddItem(Widget* widget, int32_t position);
  // The base version ignores the item number and gives each item the same style; an override can
  // choose by number. False means that defaults were filled in, or that the style pointer was
  // null.
  virtual bool GetItemStyle(int16_t itemNumber, ItemStyle* style);
  virtual void HandleUpdate();
  virtual void KeyDown(const EventRecord* event);
  virtual bool MenuCommand(int16_t menuId, int16_t item, int16_t modifiers);
  virtual void CloseBox(const EventRecord* event);
  virtual void Grown(const EventRecord* event);
  virtual void Zoomed(const EventRecord* event, int16_t part);
  virtual void MouseDown(const EventRecord* event);
  virtual void MouseUp(const EventRecord* event);
  virtual void Activate(bool flag);
  virtual void WindowIdle();
  virtual void PrepareMenus();
  virtual void MouseMoved(Point where);
  virtual void Changed();
  virtual void UpdateItems();
  virtual void ActivateItems(bool flag);
  virtual void ItemIdle();
  virtual void AdjustCursor(Point where, int16_t modifiers);
  virtual bool Cut();
  virtual bool Copy();
  virtual bool Paste();
  virtual bool Clear();
  virtual bool SelectAll();
  virtual void FocusNext();
  virtual void FocusPrevious();
  virtual bool SetFocus(Widget* widget);
  virtual void SetActiveEditField(Widget* widget);
  // The New... operations append the widget to the window and answer it, or null if it could not
  // be added. The item list owns the result, so the caller must not delete it. The index pointer
  // may be null. A title is a PString, with its length in the first byte.
  virtual Widget* NewPushButton(const Rect* rect, bool isEnabled, ConstStringPtr title,
                                const ItemStyle* style, int32_t* index);
  virtual Widget* NewCheckBox(const Rect* rect, bool isEnabled, ConstStringPtr title,
                              const ItemStyle* style, int32_t* index);
  virtual Widget* NewRadioButton(const Rect* rect, bool isEnabled, ConstStringPtr title,
                                 const ItemStyle* style, int32_t* index);
  // The base version makes the bar without an ItemStyle, and the ignored argument has no effect.
  virtual Widget* NewScrollBar(const Rect* rect, bool isEnabled, int32_t ignored, int16_t minimum,
                               int16_t maximum, int32_t* index);
  virtual Widget* NewStaticText(const Rect* rect, bool isEnabled, ConstStringPtr title,
                                const ItemStyle* style, int32_t* index);
  virtual Widget* NewEditText(const Rect* rect, bool isEnabled, const ItemStyle* style,
                              int32_t* index);
  virtual Widget* NewPicture(const Rect* rect, bool isEnabled, int16_t pictureId,
                             const ItemStyle* style, int32_t* index);
  virtual Widget* NewIcon(const Rect* rect, bool isEnabled, int16_t iconId, const ItemStyle* style,
                          int32_t* index);
  virtual Widget* NewRectItem(const Rect* rect, bool isEnabled, const ItemStyle* style,
                              int32_t* index);
  virtual Widget* NewLineItem(const Rect* rect, bool isEnabled, const ItemStyle* style,
                              int32_t* index);
  virtual Widget* NewUserItem(const Rect* rect, bool isEnabled, const ItemStyle* style,
                              int32_t* index);
  virtual Widget* ReplaceItem(int16_t itemNumber, FourCharCode itemKind);
  virtual void AttachScrollBars(int16_t itemNumber, int16_t horizontalItem, int16_t verticalItem);
  // The text is a PString; an edit field gets it as zero-terminated text.
  virtual void SetItemText(int16_t itemNumber, ConstStringPtr text);
  virtual void SetItemValue(int16_t itemNumber, int32_t value);
  virtual int32_t GetItemValue(int16_t itemNumber);
  virtual void SetItemActive(int16_t itemNumber, bool flag);
  // Creates the bare widget before its Init; null is allowed and makes the New... operation answer
  // null. Static text, edit text, pictures, icons, shapes and user items come through here, so one
  // override can change their classes. Push buttons, check boxes, radio buttons and scroll bars do
  // not: override their own New... operations instead.
  virtual Widget* NewItemOfKind(FourCharCode itemKind);
  // One id serves both the "DITL" with the items and the "DLOG" with the default size. With the
  // base answer of 0, GetDefaultBounds skips its lookup, but BuildItems still asks for a "DITL" of
  // id 0.
  virtual int16_t GetResourceId();
  // Empty in the base class, like ItemsBuilt, so an override has no base work to call.
  virtual void WillBuildItems();
  // Answers 0 or a negative error code. A subclass without a "DITL" can override this and call the
  // New... operations itself.
  virtual int16_t BuildItems(const Rect* portRect);
  virtual void ItemsBuilt(const Rect* portRect);
  // The rectangle is set to zeros, never to the position in the "DLOG"; only width and height
  // carry a result. Each of the three pointers may be null.
  virtual void GetDefaultBounds(Rect* rect, int16_t* width, int16_t* height);
  virtual bool KeyNotHandled(int16_t character, int16_t modifiers);
  virtual bool AcceptsEvents();

  int16_t BuildFromDITL(int16_t resourceId, const Rect* portRect);
  Widget* FindItemAt(Point where);
  void ClickItem(Point where, int16_t modifiers);
  void ReleaseItem(Point where, int16_t modifiers);
  Widget* FocusedItem();
  void ClearTrackedItem();
  Widget* GetItem(int16_t itemNumber);  // 1-based
  void GetItemBounds(int16_t itemNumber, Rect* rect);
  void SetItemBounds(int16_t itemNumber, const Rect* rect, bool redraw);
  ControlHandle GetItemControl(int16_t itemNumber);
  TextEditRecord* GetItemTextEdit(int16_t itemNumber);
  int16_t TrackedItemNumber();

  WindowHandler* handler = nullptr;
  int32_t modalResult = 0;
  // While this is null, HandleUpdate and UpdateItems return without drawing.
  WindowPtr toolboxWindow = nullptr;
  // Handed to the shell by HandleUpdate for drawing the window in its minimised state.
  int16_t iconId = 212;
  Widget* activeEditField = nullptr;
  // The order is also the drawing order: UpdateItems draws from index 0 upwards, so a later widget
  // paints over an earlier one where they overlap.
  ObjectArray items;
  Rect sizeLimits = {100, 100, 1000, 1000};
  uint8_t tracking = 0;
  Widget* savedFocus = nullptr;
  // Nonzero makes UpdateItems begin an off-screen pass before it draws; zero leaves it drawing
  // straight into the window's port.
  uint8_t drawOffscreen = 1;
  Widget* trackedItem = nullptr;
  int16_t focusIndex = -1;
};

// Each event operation takes its target window as an argument, because that window need not be
// `window`, the handler's own.
class WindowHandler : public CommandTarget {
 public:
  explicit WindowHandler(ToolkitWindow* owner);
  ~WindowHandler() override;

  virtual void IdleTracking();
  virtual void RunModal();
  virtual void UpdateEvent(ToolkitWindow* target, const EventRecord* event);
  virtual void KeyEvent(ToolkitWindow* target, const EventRecord* event);
  virtual void MenuEvent(ToolkitWindow* target, int32_t menuResult, int16_t modifiers);
  virtual void DragWindow(ToolkitWindow* target, const EventRecord* event);
  virtual void GoAwayEvent(ToolkitWindow* target, const EventRecord* event);
  virtual void GrowEvent(ToolkitWindow* target, const EventRecord* event);
  virtual void ZoomEvent(ToolkitWindow* target, const EventRecord* event, int16_t part);
  virtual void ContentClick(ToolkitWindow* target, const EventRecord* event);
  virtual void MouseUpEvent(ToolkitWindow* target, const EventRecord* event);
  virtual void ActivateEvent(ToolkitWindow* target, const EventRecord* event);
  virtual void StartDrag(Point where, Widget* source);
  virtual void TrackDrag(Point where);
  virtual void Drop(Point where);
  virtual void FindDropTarget(Widget* source, Point where);
  virtual ToolkitWindow* WindowFor(WindowPtr window);

  // A null event is an idle turn; a null window is the handler's own.
  void DispatchEvent(const EventRecord* event, ToolkitWindow* target);

  // The one field without a default value, so any constructor has to set it.
  ToolkitWindow* window;
  Widget* dragSource = nullptr;
  DragTracker* tracker = nullptr;
  uint8_t menuKeys = 1;
  uint8_t animateZoom = 0;
  int16_t pending = 0;
  // All zeros is a null event in Toolbox terms, so the record is harmless to read before a real
  // event has been stored.
  EventRecord event = {0, 0, 0, {0, 0}, 0};
};

// Runs a toolkit window modally through its handler's RunModal.
void RunToolkitWindowModal(ToolkitWindow* window);
