// Widget: one item of a toolkit window, and ItemStyle, the record that
// parameterises it.
//
// A widget knows its owner window, its rectangle (local coordinates of the
// owner's port), its four-character kind and its 0-based index in the owner's
// item list (-1 until added; callers see item numbers, index + 1). The base
// class draws only its frame and focus ring; subclasses draw their content,
// answer hits, keys, the cursor and drag-and-drop. The owner's item list owns
// the widget from the moment Init adds it; before that (and when Init fails)
// its maker does.
//
// Invariants: bounds is always well-formed (bottom >= top, right >= left);
// popupBuilder is set only while PopUpMenuAt runs.
#pragma once

#include <cstdint>

#include "foundation/text/command_target.h"
#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

class ToolkitWindow;
class DragTracker;
class MenuBuilder;
class Widget;

// Kind codes of the toolkit's item kinds.
constexpr FourCharCode kKindNone = FourCC("none");
constexpr FourCharCode kKindCheckBox = FourCC("chck");
constexpr FourCharCode kKindRadioButton = FourCC("rdio");
constexpr FourCharCode kKindPushButton = FourCC("push");
constexpr FourCharCode kKindStaticText = FourCC("sTxt");
constexpr FourCharCode kKindEditText = FourCC("Edit");
constexpr FourCharCode kKindPicture = FourCC("PICT");
constexpr FourCharCode kKindIcon = FourCC("ICON");
constexpr FourCharCode kKindLine = FourCC("Line");
constexpr FourCharCode kKindRect = FourCC("Rect");
constexpr FourCharCode kKindPopupMenu = FourCC("PopM");
constexpr FourCharCode kKindUserItem = FourCC("uItm");
constexpr FourCharCode kKindVerticalBar = FourCC("vScr");
constexpr FourCharCode kKindHorizontalBar = FourCC("hScr");
constexpr FourCharCode kKindList = FourCC("List");
constexpr FourCharCode kKindListView = FourCC("LsTV");
constexpr FourCharCode kKindSeparator = FourCC("eSEP");
constexpr FourCharCode kKindPixmapButton = FourCC("Pixb");
constexpr FourCharCode kKindEtchedRect = FourCC("eRec");
// A drop target's answer that refuses a drop.
constexpr FourCharCode kDropRefused = FourCC("Rjct");

// Editing commands a window sends to its focused widget's DoCommand.
constexpr int32_t kCommandCut = -2;
constexpr int32_t kCommandCopy = -3;
constexpr int32_t kCommandPaste = -4;
constexpr int32_t kCommandSelectAll = -5;
constexpr int32_t kCommandClear = -6;

// frameStyle values.
constexpr int32_t kFrameNone = 0;
constexpr int32_t kFrameBlack = 1;  // one pixel outside bounds
constexpr int32_t kFrameLook = 6;   // entry-area frame of the current look

struct ItemStyle {
  int16_t font;
  int16_t size;
  int16_t maxLength;    // -1 when absent
  int32_t value;        // kept for subclasses; the toolkit's widgets ignore it
  uint8_t face;
  int16_t justification;
  int32_t foreColor;
  int32_t backColor;
  uint8_t hasMaxLength;  // maxLength > 0
  int16_t styleValueA;   // -1 when absent
  int16_t styleValueB;   // -1 when absent
  int16_t tag;           // 0 when absent
};

// The default style: the application's font and size, no limit, the
// -1 style values, tag 0, colours 0.
ItemStyle DefaultItemStyle();

class Widget : public CommandTarget {
 public:
  Widget();
  ~Widget() override;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // Editing commands (kCommandCut ...): not handled here.
  bool DoCommand(intptr_t code, int32_t b, int32_t c) override;

  // Takes the style (when given), the bounds, creates the toolbox resources
  // (Create) and adds the widget to its window at position (-1 appends).
  // Answers the 0-based index, or -1 when Create failed (then the widget is
  // not added and the caller destroys it).
  virtual int32_t Init(ToolkitWindow* window, const Rect* rect, bool isEnabled, const void* data,
                       const ItemStyle* style, int32_t position);
  virtual void DrawDecorations();
  virtual void DrawAfter();
  virtual void Draw();
  virtual void DrawContent();
  virtual void AdjustCursor(Point where, int16_t modifiers);
  virtual bool HitTest(Point where);
  virtual bool Idle();
  // Marks bounds of the owner window for redrawing; the current port stays.
  virtual void Invalidate();
  virtual void Click(Point where, int16_t modifiers, bool mouseUp);
  virtual void MouseMoved(Point where);
  virtual void BeginDrag(Point where, DragTracker* tracker);
  virtual void DrawDragFeedback(Point where, DragTracker* tracker, bool show);
  virtual void EndDrag(Point where, DragTracker* tracker);
  virtual FourCharCode DropAction(Point where, FourCharCode dragKind, RgnHandle targetRegion,
                                  DragTracker* tracker);
  // The data offered for a flavour: a block from AllocBlock that the caller
  // hands back to FreeDragData (which frees it with FreeBlock).
  virtual bool GetDragData(FourCharCode flavour, void** data, int32_t* length);
  virtual int32_t ReceiveDrop(ToolkitWindow* window, Point where, const void* data, int32_t length,
                              FourCharCode flavour);
  virtual void FreeDragData(FourCharCode flavour, void* data);
  virtual bool ScrollRequest(int16_t part, int16_t current, int16_t* newValue, bool horizontal);
  virtual bool HandleKey(int16_t character, int16_t modifiers);
  virtual bool CanFocus();
  // Marks the frame bounds of the current port for redrawing.
  virtual void InvalidateFrame();
  virtual bool Cut();
  virtual bool Copy();
  virtual bool Paste();
  virtual bool Clear();
  virtual bool SelectAll();
  virtual bool IsEnabled();
  virtual void SetEnabled(bool flag, bool redraw);
  virtual bool IsActive();
  virtual void SetActive(bool flag);
  // bounds outset by 5, and by 16 more below and at the right for the
  // attached horizontal and vertical bars.
  virtual void GetFrameBounds(Rect* rect);
  virtual void SetBounds(const Rect* rect, bool redraw);
  virtual bool GetRegion(RgnHandle region);
  virtual void SetText(ConstStringPtr text);
  // text receives at most size bytes (a PString).
  virtual void GetText(StringPtr text, int16_t size);
  virtual void SetFrameStyle(int32_t style);
  virtual void SetTag(int16_t value);
  virtual int16_t GetTag();
  // The size argument is not stored: a widget's size comes from Init.
  virtual void SetTextStyle(int16_t fontNumber, int16_t fontSize, uint8_t fontFace);
  virtual void GetTextStyle(int16_t* fontNumber, int16_t* fontSize, uint8_t* fontFace);
  virtual void SetValue(int32_t value);
  virtual int32_t GetValue();
  virtual void SetReference(int32_t value);
  virtual int32_t GetReference();
  // The bar's owner widget becomes this one; answers the bar.
  virtual Widget* AttachVerticalBar(Widget* bar);
  virtual Widget* AttachHorizontalBar(Widget* bar);
  virtual void ContextClick(Point where);
  // Pops up a menu built from a string list at where; *choiceKind (may be
  // null) tells which sub-menu family the choice came from.
  virtual intptr_t PopUpMenuAt(Point where, int16_t listId, int16_t* choiceKind);
  virtual void MarkChanged();
  virtual ControlHandle GetControl();
  virtual bool GetExtraUpdateRegion(RgnHandle region);
  virtual void Press(Point where, int16_t modifiers);
  virtual void Open(Point where, int16_t modifiers);
  virtual bool DoubleClick(Point where, int16_t modifiers);
  virtual bool Hit(Point where, int16_t modifiers);
  // Lets a subclass adjust popupBuilder before the menu pops up.
  virtual void PrepareMenu();
  virtual void DrawFrame();
  virtual void DrawFocusRing();
  // Outlines the frame bounds in XOR: drawing it twice removes it.
  virtual void ToggleDropHilite(DragTracker* tracker);
  virtual void DropLeave(RgnHandle region);
  virtual void ActivateChanged(bool windowActive);
  virtual void FocusChanged(bool hasFocus);
  // Makes the toolbox resources of the widget; false when they cannot be made.
  virtual bool Create(const void* data, const ItemStyle* style);
  virtual bool IsShown();
  // What a scroll bar (ScrollBarWidget) answers, so that the widget it is
  // attached to reaches it as a Widget: the bar remembers the widget it
  // scrolls, and scrolls by a part code (1 start, 2 end, 20-23 arrows and
  // pages). Other widgets ignore both.
  virtual void SetScrolledWidget(Widget* scrolled);
  virtual void ScrollByPart(int16_t part);

  // Gaining the focus draws the ring (when drawsFocusRing), losing it marks
  // the frame for redrawing; FocusChanged follows in every case.
  void SetFocusState(bool flag);
  // The toolbox window of the owner.
  WindowPtr WidgetGetOwnerData();
  // The frame bounds when the widget draws a focus ring or a frame, else bounds.
  void GetDrawnBounds(Rect* rect);


  ToolkitWindow* owner = nullptr;
  FourCharCode kind = kKindNone;
  int32_t itemIndex = -1;
  Rect bounds = {0, 0, 0, 0};
  int32_t frameStyle = kFrameNone;
  int16_t tag = 0;
  int16_t styleValueA = -1;
  int16_t styleValueB = -1;
  int16_t font;
  int16_t size;
  uint8_t face = 0;
  int16_t justification = 0;
  uint8_t enabled = 1;
  uint8_t active = 1;
  uint8_t acceptsFocus = 0;
  uint8_t drawsFocusRing = 1;
  uint8_t ownCursor = 0;
  Widget* horizontalBar = nullptr;
  Widget* verticalBar = nullptr;
  uint8_t trackCursor = 0;
  MenuBuilder* popupBuilder = nullptr;
};

// The frame colour codes the toolkit's frames and separators hand the look:
// the look's default foreground and background roles.
constexpr int32_t kToolkitFrameForeColor = -1;
constexpr int32_t kToolkitFrameBackColor = -2;
