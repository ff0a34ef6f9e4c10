/*
 * Turns one key press into scrolling, help, an Edit menu item, a menu choice, a move of the
 * selection or typed text. ChartKeyDown is the entry and tries these in a fixed order, since one
 * character or key code can fit several of them; the first that takes the key ends the search.
 * SpecialKey and FunctionKey serve it both with and without the command key. Whether
 * document->editingText is null decides if Backspace and the arrows act on the text or on the
 * selected objects. The Edit menu is reached through a call installed beforehand with
 * SetChartEditMenuCall.
 */
#include "chart/chart_keys.h"

#include <algorithm>

#include "chart/chart_clipboard.h"
#include "chart/chart_globals.h"
#include "chart/chart_menu_choices.h"
#include "chart/chart_tracking.h"
#include "chart/chart_window_events.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_view_geometry.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"

namespace {

ChartEditMenuCall gKeyEditMenu = nullptr;

constexpr int16_t kKeyHelpId = 14500;

void KeyRunEditItem(ChartDocument* d, int16_t item) {
  if (gKeyEditMenu != nullptr) gKeyEditMenu(d, item);
}

// Home, End, Page Up and Page Down move the vertical bar; the content
// follows by the bar's change.
void KeyScrollVertically(ChartDocument* d, uint8_t character) {
  ControlHandle bar = d->verticalBar;
  if (bar == nullptr) return;
  const int32_t old = GetControlRecordValue(bar);
  const int32_t low = GetControlRecordMinimum(bar), high = GetControlRecordMaximum(bar);
  // The layout's visible rectangle counts only when it has a height; until then the page is
  // measured on innerRect.
  const Rect& v = d->layout.visibleRect.bottom > d->layout.visibleRect.top ? d->layout.visibleRect : d->innerRect;
  // A page is counted in bar units of kScrollStep each. If it comes to 6 and the bar stands at 10
  // with minimum 0, Page Up wants 4; from 3 it wants 0, not -3.
  const int32_t page = (v.bottom - v.top) / kScrollStep;
  int32_t wanted = old;
  switch (character) {
    case kChartHomeKey: wanted = low; break;
    case kChartEndKey: wanted = high; break;
    case kChartPageUpKey: wanted = std::max(low, old - page); break;
    default: wanted = std::min(high, old + page); break;
  }
  if (wanted == old) return;
  SetControlRecordValue(bar, int16_t(wanted));
  // The value is read back from the bar, so the content moves by what the bar really did even if
  // it did not take the wanted value. A bar that went from 10 to 4 gives -6 * kScrollStep.
  ScrollContent(d, 0, (GetControlRecordValue(bar) - old) * kScrollStep);
}

// The arrows move the selection (by the grid step with control) or, with
// the command key, resize it.
void KeyNudgeSelection(ChartDocument* d, uint8_t arrow, bool command, bool control) {
  if (command) (void)NudgeResizeSelection(d, control, arrow);
  else (void)NudgeSelection(d, control, arrow);
}

}  // namespace

void SetChartEditMenuCall(ChartEditMenuCall call) { gKeyEditMenu = call; }

// The first row holds the codes for which FunctionKey runs an Edit item, the second those it takes
// without effect. ChartKeyDown asks here too before opening help, so a code added to either row no
// longer opens help.
bool IsChartFunctionKeyCode(uint8_t keyCode) {
  switch (keyCode) {
    case 122: case 120: case 99: case 118:
    case 96: case 97: case 98: case 100: case 101: case 103: case 105: case 107: case 109: case 111: case 113:
      return true;
    default:
      return false;
  }
}

bool FunctionKey(uint8_t keyCode, ChartDocument* document) {
  switch (keyCode) {
    case 122: KeyRunEditItem(document, 1); return true;
    case 120: KeyRunEditItem(document, 3); return true;
    case 99: KeyRunEditItem(document, 4); return true;
    case 118: KeyRunEditItem(document, 5); return true;
    default:
      return IsChartFunctionKeyCode(keyCode);  // taken, doing nothing
  }
}

bool SpecialKey(uint8_t character, ChartDocument* document, bool command, bool control) {
  Handle edited = document->editingText;
  switch (character) {
    case kChartEnterKey:
      // Enter means something here only while a text is being edited. Otherwise it is refused, and
      // the caller goes on to try the key code in FunctionKey.
      if (edited == nullptr) return false;
      EndTextObjectEdit(document, edited);
      RebuildSelection(document);
      return true;
    case kChartBackspaceKey:
      // With the command key, Backspace is still taken but changes nothing, so it does not go on
      // to the menu keys.
      if (!command) {
        if (edited != nullptr) {
          MarkChartModified(document);
          PrepareBackspace(document);
          Backspace(document, edited);
        } else {
          DeleteSelection(document);
        }
        document->menusDirty = 1;
      }
      return true;
    case 28: case 29: case 30: case 31:
      // While a text is edited the arrows go to that text, and command and control are not looked
      // at. Without one they move or resize the selection.
      if (edited != nullptr) {
        EndTypingStretch(document);
        TypeKey(document, character, edited);
        document->menusDirty = 1;
      } else {
        KeyNudgeSelection(document, character, command, control);
      }
      return true;
    default:
      return false;
  }
}

bool ChartKeyDown(ChartDocument* document, uint8_t character, uint8_t keyCode, uint16_t modifiers) {
  if (document == nullptr) return false;
  const bool command = (modifiers & kCommandKey) != 0, shift = (modifiers & kShiftKey) != 0;
  const bool option = (modifiers & kOptionKey) != 0, control = (modifiers & kControlKey) != 0;
  if (character == kChartHomeKey || character == kChartEndKey || character == kChartPageUpKey ||
      character == kChartPageDownKey) {
    // These four keys scroll whatever the modifiers are and even while a text is being edited, so
    // they never reach TypeKey.
    KeyScrollVertically(document, character);
    return true;
  }
  // Every function key arrives as character 16, the help key's; F1 to F4
  // and the keys taken with them are told by their key codes, so they reach
  // FunctionKey below instead of opening help.
  if (character == kChartHelpKey && !IsChartFunctionKeyCode(keyCode)) return ChartHelpKey(document);
  // From here on both delete keys are one character, so SpecialKey needs a single case for them.
  if (character == kChartForwardDeleteKey) character = kChartBackspaceKey;
  // Escape cancels a modal loop: in a window of its own with no text being
  // edited, the document's loop ends as its close box would end it.
  if (character == kChartEscapeKey && !command && document->editingText == nullptr &&
      document->displayMode == kChartOwnWindow && document->ownWindow != nullptr) {
    CloseRequest(reinterpret_cast<WindowPtr>(document->ownWindow), document);
    return true;
  }
  if (command) {
    // Editing and function keys come before the menu keys, so command with F2 still runs item 3
    // and command with an arrow resizes instead of looking for a menu item.
    if (SpecialKey(character, document, true, control) || FunctionKey(keyCode, document)) return true;
    if (option) return false;
    // The origin has to be set before the choice runs, because MenuChoiceHandler reads it to
    // decide whether the user's method may take the choice.
    if (gChart != nullptr) gChart->actionOrigin = kChartOriginMenuKey;
    const ChartWindowCalls& calls = ChartWindowCallsInUse();
    int32_t choice = 0;
    // In full display a menu key is looked up only when shift is held too; without shift the
    // choice stays 0 and the key goes back unhandled.
    if (document->displayMode == kChartFull) {
      if (shift && calls.findMenuKey != nullptr) choice = calls.findMenuKey(document, character);
    } else {
      choice = MenuKeyChoice(character, shift, option);
    }
    if (choice == 0 || calls.runMenuChoice == nullptr) return false;
    return calls.runMenuChoice(document, choice);
  }
  // Return (13) and Tab (9) lie below the printable range and are named apart. The arrows (28 to
  // 31) and Backspace fail this test and go on to SpecialKey. With no text being edited a
  // printable key is left to the host.
  if ((character > 31 && character != 127) || character == kChartReturnKey || character == kChartTabKey) {
    if (document->editingText == nullptr) return false;
    MarkChartModified(document);
    BeginTyping(document);
    TypeKey(document, character, document->editingText);
    return true;
  }
  if (SpecialKey(character, document, false, control)) return true;
  return FunctionKey(keyCode, document);
}
