// The application's tool bar and the tips window.
//
// The tool bar is a strip window below the menu bar (made by the shell, kept
// in ToolBarWindow) whose buttons are menu items: each menu of the bar may
// have a 'Micn' resource with its id (big-endian: a count, then per entry
// the item number, 0 for a gap (a damaged negative one counts as a gap),
// and the colour icon id). Clicking a button
// chooses its item: the mouse-down becomes a "Tool" event carrying the
// choice. The buttons are rebuilt by the idle check whenever the bar's
// menus change, and their enabled flags follow the menus' enable flags.
//
// Geometry, in the strip's local pixels: a button is 24 wide and the next
// starts 23 further (they share a pixel); the first button of another menu
// starts 7 further; a gap or a submenu item takes 4. A button's rectangle is
// rows 6 to 28; its icon's top-left is (8, left + 2).
//
// The tips window "Tips" is a plain box shown when the mouse rests over a
// button (its item's text) or over anything that asks (ShowToolTip); it goes
// at the next click or key, when the mouse leaves its hot rectangle, or
// after 300 ticks. Times are ticks of the layer's clock. Everything runs on
// the main thread; the state below is the program's one tool bar.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

constexpr ResType kMenuIconsType = FourCC("Micn");
constexpr ResType kMenuResourceType = FourCC("MENU");
constexpr FourCharCode kToolEventMessage = FourCC("Tool");
constexpr int16_t kToolButtonWidth = 24;
constexpr int16_t kToolButtonStep = 23;
constexpr int16_t kToolMenuSpacing = 7;
constexpr int16_t kToolGapWidth = 4;
constexpr int16_t kToolButtonTop = 6;
constexpr int16_t kToolButtonBottom = 28;
constexpr uint32_t kToolBarCheckTicks = 30;
constexpr uint32_t kTipDelayTicks = 45;
constexpr uint32_t kTipLifeTicks = 300;
constexpr int16_t kTipWrapWidth = 400;
// The window kind the shell gives tips: never activated, never moved below
// its tool window, never the front document.
constexpr int16_t kTipWindowKind = 8;
// The strip's height that ToolBarClose gives back to the frame window.
constexpr int16_t kToolBarStripHeight = 32;

// Drawing states of a button.
constexpr int16_t kToolFlat = 0;
constexpr int16_t kToolPressed = 1;
constexpr int16_t kToolRaised = 2;

struct ToolButton {
  int16_t left;
  int16_t right;
  int16_t menuId;
  int16_t item;
  uint8_t enabled;
  uint8_t isButton;  // 0 for gaps and submenu items
  intptr_t icon;     // colour icon id; a submenu item's menu handle
};

struct ToolBarState {
  Handle buttons;       // ToolButton records, in bar order
  int16_t count;
  Handle menuList;      // the copy of the bar's menu list the buttons came from
  int16_t hovered;      // 0 none, else count - index of the raised button
  uint32_t redrawStamp; // ticks when marked for redrawing; 0 nothing pending
  uint32_t lastCheck;
  uint8_t checking;
};
extern ToolBarState ToolBar;
// Made and shown by the shell; null while there is no tool bar.
extern WindowPtr ToolBarWindow;

struct TipsState {
  WindowPtr window;   // null while hidden
  Rect hot;           // global
  Str255 text;
  Point tracked;      // global; (-1000, -1000) after a hide
  uint32_t moveTime;
  uint32_t shownTime;
  uint32_t delay;
  uint8_t off;        // the program-wide switch
};
extern TipsState Tips;

// What the tool bar needs of the shell; an entry left null does nothing (no
// frame to move, no menu chosen). Tips take the list font from ShellGlobals.
struct ToolBarShell {
  void (*moveFrameWindowTop)(int16_t delta);
  int32_t (*menuSelection)(Point where);  // the toolbox's menu selection at a global point
};
void InstallToolBarShell(const ToolBarShell* shell);  // copied; null: none

// The menu's 'Micn' from the whole resource chain, or null.
Handle FindMenuIcons(int16_t menuId);
void BuildToolBar();
void ToolBarIdleCheck();
void DrawToolBar();
void DrawToolButton(int16_t index, int16_t state);  // 0-based
void ToolBarClick(EventRecord* event);
void ToolBarHover(const EventRecord* event);
void ToolBarEvent(const EventRecord* event);
// Menu id x 65536 + item for a "Tool" event, else the menu selection at
// the event's point.
int32_t GetToolEntryId(const EventRecord* event);
void ToolBarClose();
// The buttons' records (null when none); valid until the next rebuild.
const ToolButton* ToolButtons();

void ShowToolTip(ConstStringPtr text, const Rect* hot, int16_t h, int16_t v);
void HideToolTip(bool suppress);
// The program-wide switch (Tips.off inverted): while it is off no tip opens.
bool ToolTipsOn();
void SetToolTipsOn(bool on);
bool TipDue();
void ToolBarStub();
// Does nothing: the buttons come from the 'Micn' resources only.
void UnregisterMenuIcons(int16_t menuId);
// Frees the buttons, the menu-list copy and any tip, and clears the state
// (the end, and tests).
void ResetToolBar();
