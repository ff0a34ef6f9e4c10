/*
 * Runs the formula entry line: a text view that edits the current cell's content, the bar that
 * frames it and can be dragged taller, and the toolbar that docks the bar at the top of the area.
 * Typed keys and insertions from the right-click menu both end in TextChanged, which hands the
 * whole text to the sheet. The view and the sheet point at each other, and AttachDocument keeps
 * the two pointers in step. The line count decides the bar's height; after a drag the new height
 * passes from the bar to the toolbar and on to the dock.
 */
#include "plugins/qzview/view/cx_entry_view.h"

#include <algorithm>

#include "framework/controls/menus/vfield_menu.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/frames/vdragger.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_package.h"
#include "platform/tbx/cursors.h"
#include "platform/text/win_locale.h"

namespace cx_entry_view_internal {

constexpr int16_t kFunctionTexts = 12258;
// This list runs parallel to kFunctionTexts: item n holds the end part of function text n that the
// caret is placed in front of after an insertion.
constexpr int16_t kFunctionTails = 12281;
constexpr int16_t kNoNamesText = 12127;
constexpr int16_t kNoFieldsText = 12129;
constexpr int16_t kNoTableText = 12140;
constexpr int16_t kPopUpMenu = 12130;
constexpr int16_t kFieldMenuTitle = 42;
// Field types the fields menu leaves out (ended by 0).
constexpr int16_t kLeftOutFieldTypes[] = {4, 6, 8, 31, 0};
constexpr int16_t kBarFontCode = 5;
// The upper limit for both a drag and SetLineCount.
constexpr int16_t kMostEntryLines = 8;
// The feedback line's pen: inverting while dragged, copying after.
constexpr int16_t kSizeLineInverting = 2;
constexpr int16_t kSizeLineCopy = 0;

// False as well when there is no document or it has no area, so callers need no null checks of
// their own.
bool InPlace(const CXDocument* document) {
  return document && document->Area() && document->Area()->GetMode() == kAreaModeInPlace;
}

// One disabled item: the text is item 1 of that 'STR#'.
void AppendDisabledText(const CXDocument* document, VMenu* menu, int16_t list) {
  VStr<255> text;
  document->PluginString(list, 1, &text);
  new VMenuTextItem(menu, 0, &text, nullptr);
}

// A Japanese or Korean system gives the entry view a font of its script at
// 12 points; any other keeps the default font.
void UseSystemLanguageFont(CXEntryView* view) {
  // The low 16 bits of an LCID are the language identifier; the mask drops the sort order above
  // them.
  const uint16_t language = uint16_t(win::GetSystemDefaultLCID() & 0xFFFF);
  const char16_t* family = nullptr;
  if (language == 0x411) family = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
  else if (language == 0x412 || language == 0x812) family = u"\uAD74\uB9BC";
  if (!family) return;
  VUniString name;
  name.SetUniCString(family);
  // The size changes only if the font was found; otherwise the view keeps its default font and
  // size together.
  if (view->SetFontByName(&name, false)) view->SetSize(12.0, false, false);
}

// The last table the host shows that has fields; 0 when none.
int16_t LastTableWithFields() {
  // Counts down from the highest table, so the first match is the last one. FillFieldsMenu only
  // tests the answer against 0.
  for (int16_t table = CountTables(false); table >= 1; --table)
    if (IsTableVisible(table, false) && CountFields(table, false) > 0) return table;
  return 0;
}

}  // namespace cx_entry_view_internal

using namespace cx_entry_view_internal;

// --- the entry view --------------------------------------------------------------------------

CXEntryView::CXEntryView(VView* parent) : CXTextView(parent, true, true, false) {
  SetCursor(kCXEditCursor);
  // The numbers run on from kCXFunctionMenu, and GetAttachedObject uses the distance from it as
  // the index. The function, name and field menu numbers must therefore stay consecutive.
  for (int16_t i = 0; i < 3; ++i) commands_[i] = new VCommand(kCXFunctionMenu + i);
}

CXEntryView::~CXEntryView() {
  // Detaching first takes this view out of the sheet, which would otherwise keep a pointer to a
  // deleted view.
  AttachDocument(nullptr);
  delete popUp_;
  for (VCommand* command : commands_) delete command;
}

void CXEntryView::AttachDocument(CXDocument* document) {
  // The old sheet's pointer is cleared only if it still names this view. Another view may have
  // attached to the same sheet since, and its registration must survive.
  if (document_ && document_->EntryBar() == this) document_->SetEntryBar(nullptr);
  document_ = document;
  if (document_) document_->SetEntryBar(this);
  delete popUp_;
  popUp_ = nullptr;
  if (document_) BuildPopUp();
}

VCommand* CXEntryView::GetAttachedObject(int32_t id) {
  if (id >= kCXFunctionMenu && id <= kCXFieldMenu) return commands_[id - kCXFunctionMenu];
  return CXTextView::GetAttachedObject(id);
}

// The function menu is the pop-up itself; the names and fields menus are submenus found inside it.
// The answer is null when the pop-up has no such submenu.
VMenu* CXEntryView::GetMenu(int16_t identifier) const {
  if (!popUp_) return nullptr;
  if (identifier == kCXFunctionMenu) return popUp_;
  if (identifier != kCXNameMenu && identifier != kCXFieldMenu) return nullptr;
  VMenuItem* item = popUp_->FindItemWithSubMenu(identifier);
  return item ? static_cast<VMenu*>(static_cast<VMenuSubItem*>(item)->GetSubMenuIfAny()) : nullptr;
}

// Runs on attaching and again before each right-click menu, so the names and fields shown are
// current. The old menu is deleted first, and without a sheet or its package none takes its place.
void CXEntryView::BuildPopUp() {
  delete popUp_;
  popUp_ = nullptr;
  if (!document_ || !document_->Package()) return;
  VMeasuringPort port;
  popUp_ = new VMenu(static_cast<VFrame*>(this), &port, kCXFunctionMenu, document_->Package()->GetResFile(), kPopUpMenu);
  if (VMenu* names = GetMenu(kCXNameMenu)) FillNamesMenu(names);
  if (VMenu* fields = GetMenu(kCXFieldMenu)) FillFieldsMenu(fields);
}

void CXEntryView::FillNamesMenu(VMenu* names) {
  const CXCellNameList& list = document_->Names();
  if (list.Count() == 0) {
    AppendDisabledText(document_, names, kNoNamesText);
    return;
  }
  for (int32_t i = 1; i <= list.Count(); ++i) {
    VStr<255> name;
    list.NameAt(i, &name);
    auto* item = new VMenuTextItem(names, kCXNameMenu, &name, nullptr);
    // The item carries the name's index, counted from 1 as in the name list. InsertFromMenu looks
    // a name up by the same index, so the third item, with value 3, stands for NameAt(3).
    item->SetValue(i);
  }
}

void CXEntryView::FillFieldsMenu(VMenu* fields) {
  if (LastTableWithFields() == 0) {
    // Outside in-place mode a menu without tables simply stays empty.
    if (InPlace(document_)) AppendDisabledText(document_, fields, kNoTableText);
    return;
  }
  if (document_->Package()->FieldMenuOff()) {
    AppendDisabledText(document_, fields, kNoFieldsText);
    return;
  }
  VStr<255> title;
  document_->PluginString(kCXCellTexts, kFieldMenuTitle, &title);
  // An empty title string is passed as null instead of as an empty title.
  AppendTableFieldMenus(fields, kCXFieldMenu, title.GetLength() > 0 ? &title : nullptr, kLeftOutFieldTypes);
}

bool CXEntryView::RightMouseDown(VMouseEvent& event) {
  if (!popUpEnabled_ || !document_) return CXTextView::RightMouseDown(event);
  BuildPopUp();
  if (!popUp_) return CXTextView::RightMouseDown(event);
  commands_[0]->SetEnabled(true, kInvalNone);
  int32_t sx = 0, sy = 0;
  GetScreenOrigin(&sx, &sy);
  // The event's position is relative to the view, the menu's to the screen. With the view's origin
  // at 200, 100, a click at 15, 8 opens the menu at 215, 108.
  popUp_->PopUp(sx + event.x, sy + event.y, false);
  return true;
}

bool CXEntryView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code >= kCXFunctionMenu && code <= kCXFieldMenu) {
    // A refused command beeps, but the message still counts as handled and does not go on to the
    // text view.
    if (!DoCommand(int16_t(code), int32_t(value))) SysBeep(1);
    return true;
  }
  return CXTextView::HandleMessage(sender, code, value);
}

// Read-only stops typing, deleting and menu insertions. The caret keys keep working, so the text
// can still be looked through.
void CXEntryView::SetReadOnly(bool flag) {
  readOnly_ = flag ? 1 : 0;
  SetCursor(flag ? kCXReadOnlyCursor : kCXEditCursor);
}

int32_t CXEntryView::GetCursor() { return readOnly_ ? kCXReadOnlyCursor : kCXEditCursor; }

// Replaces the selection with the text the menu item stands for and reports the change to the
// sheet. False means nothing was inserted: no sheet, a read-only view, an item out of range, an
// unknown menu or an empty text.
bool CXEntryView::InsertFromMenu(int16_t menu, int32_t item) {
  if (!document_ || readOnly_ || item < 1) return false;
  VUniString text;
  int32_t back = 0;
  if (menu == kCXFunctionMenu) {
    // PluginString is given a 16-bit index here, and a larger item number would wrap round to a
    // different string.
    if (item > INT16_MAX) return false;
    document_->PluginString(kFunctionTexts, int16_t(item), &text);
    VUniString tail;
    document_->PluginString(kFunctionTails, int16_t(item), &tail);
    // The limit keeps the caret from landing before the inserted text when the tail is the longer
    // of the two.
    back = std::min(tail.GetLength(), text.GetLength());
  } else if (menu == kCXNameMenu) {
    const CXCellNameList& names = document_->Names();
    if (item > names.Count()) return false;
    names.NameAt(item, &text);
  } else if (menu == kCXFieldMenu) {
    // The item value holds both the table and the field number, and the two helpers take them
    // apart.
    FieldReferenceText(&text, TableOfItemValue(item), FieldOfItemValue(item), false);
  } else {
    return false;
  }
  // Going on with an empty text would only wipe out the selection.
  if (text.GetLength() == 0) return false;
  int16_t start = 0, end = 0;
  GetSelection(&start, &end);
  SetText(&text, false);
  // The start was read before the insertion, because the caret is counted from there. If "SUM()"
  // with the tail ")" goes in at 10, the caret lands at 10 + 5 - 1 = 14, between the parentheses.
  const int32_t caret = start + text.GetLength() - back;
  SetSelection(caret, caret);
  SetModified(true);
  Invalidate(kInvalNative);
  // An insertion does not pass through HandleKey, so the sheet has to be told here.
  TextChanged();
  return true;
}

// Fills the caller's array and returns how many entries were set. With no names that is one
// disabled placeholder; with 25 names and room for 10 it is the first 10. A return of 0 leaves
// enabled untouched.
int32_t CXEntryView::NameMenuItems(VString* texts, int32_t capacity, bool* enabled) const {
  if (!document_ || capacity < 1) return 0;
  const CXCellNameList& names = document_->Names();
  if (names.Count() == 0) {
    document_->PluginString(kNoNamesText, 1, &texts[0]);
    *enabled = false;
    return 1;
  }
  *enabled = true;
  const int32_t count = std::min(capacity, names.Count());
  for (int32_t i = 0; i < count; ++i) names.NameAt(i + 1, &texts[i]);
  return count;
}

// Returns 1 when the key is left to the caller and 0 when it is used up here; the text view's own
// answer is passed on for keys it handles.
int32_t CXEntryView::HandleKey(VKeyEvent& event) {
  const bool inPlace = InPlace(document_);
  if (inPlace) {
    // In place, a key that finds the flag clear only sets it and is not sent out. The keys after
    // it are offered to the area first, and a true answer swallows them before the text sees them.
    // A key answered with 1 clears the flag at the end, so the next key starts over.
    if (!document_->KeyEventFlag()) {
      document_->SetKeyEventFlag(true);
    } else {
      const int16_t key =
          int16_t(event.GetCharacter() != 0 ? event.GetCharacter() : event.GetKeyCode());
      if (document_->SendAreaEvent(kCXEntryKeyEvent, document_->GetCurrentColumn(), document_->GetCurrentRow(), key))
        return 0;
    }
  }
  int32_t answer = 1;
  const uint16_t code = event.GetKeyCode();
  switch (code) {
    // Tab and Enter are never handled by the text, whatever the settings.
    case 9:
    case 152:
      answer = 1;
      break;
    case 13: {
      // Setting 1 puts each return into the text; 2, 3 and 4 do so only with the command, shift or
      // option key held. With another value, or without a sheet, the return is left to the caller.
      const int16_t setting = document_ ? document_->ReturnKeySetting() : 0;
      bool take = setting == 1;
      if (setting == 2) take = event.IsCommandKey();
      if (setting == 3) take = event.IsShiftKey();
      if (setting == 4) take = event.IsOptionKey();
      if (take && !readOnly_) {
        // The text view gets a copy of the event without the command key, so that a command-return
        // under setting 2 is taken as a plain return. Shift and option are carried over.
        VKeyEvent plain(event.GetCharacter(), code, 0, uint8_t(event.IsOptionKey()), uint8_t(event.IsShiftKey()));
        answer = HandleKeyDefault(plain);
      }
      break;
    }
    case 138: case 139: case 142: case 143: case 144: case 145:
      answer = HandleKeyDefault(event);
      break;
    case 149: case 150:
      // In a read-only view the key is swallowed with 0 instead of being left to the caller; typed
      // characters are treated the same way below.
      answer = readOnly_ ? 0 : HandleKeyDefault(event);
      break;
    default:
      // Command combinations and keys without a character keep the answer 1 and go to the caller.
      if (event.GetCharacter() != 0 && !event.IsCommandKey()) answer = readOnly_ ? 0 : HandleKeyDefault(event);
      break;
  }
  // The caret keys are excluded because they change no text; without the test, moving the caret
  // would mark the text modified and send it to the sheet.
  if (answer != 1 && !readOnly_ && code != 138 && code != 139 && (code < 142 || code > 145)) TextChanged();
  if (inPlace && answer == 1) document_->SetKeyEventFlag(false);
  return answer;
}

bool CXEntryView::MouseDown(VMouseEvent& event) {
  if (document_) document_->SetEntryBarActive(true);
  return CXTextView::MouseDown(event);
}

void CXEntryView::TakeFocus() {
  CXTextView::TakeFocus();
  if (document_) document_->SetEntryBarActive(true);
}

void CXEntryView::LoseFocus(VFrame* newFocus) {
  CXTextView::LoseFocus(newFocus);
  if (!document_) return;
  // Into the sheet's own editor the edit goes on; anywhere else it ends.
  if (newFocus && newFocus == document_->CellEditor()) return;
  // Also reached when the focus goes nowhere (null). The edit is ended while the bar still counts
  // as active, and only then is the bar marked inactive.
  document_->EndEditing(false);
  document_->SetEntryBarActive(false);
}

// The whole text is sent each time, not just the change. Without a sheet nothing happens, and the
// modified mark is not set either.
void CXEntryView::TextChanged() {
  if (!document_) return;
  SetModified(true);
  VUniString text;
  GetText(&text, false);
  document_->EntryTextChanged(&text);
}

// --- the bar ---------------------------------------------------------------------------------

namespace cx_entry_view_internal {

// Drags the bar's lower edge: the line count follows the mouse in whole
// lines, shown by an inverted line until the button comes up.
class CXLineDragger : public VDragger {
 public:
  CXLineDragger(CXFormulaBar* bar, const VMouseEvent& down)
      : VDragger(bar, down), bar_(bar), y_(down.y), lines_(bar->LineCount()) {}
  void BeginDrag(VPort* port) override {
    if (!port) return;
    // In an inverting mode, drawing the same line a second time removes it. The dragger relies on
    // this to erase, so its draw calls must come in pairs.
    port->SetPenMode(kSizeLineInverting);
    port->SetPenWidth(3.0);
    DrawFeedback(port, false);
  }
  void DragMoved(VPort* port, VFrame*, VFrame*, int32_t, int32_t dy) override {
    y_ += dy;
    const int16_t lines = CXFormulaBar::LinesForDrag(y_, 0, bar_->LineHeight());
    if (lines == lines_) return;
    // The old line must be erased before lines_ changes, because DrawFeedback works out its
    // position from lines_.
    DrawFeedback(port, true);
    lines_ = lines;
    DrawFeedback(port, false);
  }
  void EndDrag(VPort* port, VFrame*) override {
    DrawFeedback(port, true);
    if (port) {
      port->SetPenMode(kSizeLineCopy);
      port->SetPenWidth(1.0);
    }
  }
  void DrawFeedback(VPort* port, bool) override {
    if (!port) return;
    // The 4 covers the margins of 2 above and below the text that Layout leaves. With a line
    // height of 16, three lines put the mark at 3 * 16 + 4 = 52.
    const int32_t y = lines_ * bar_->LineHeight() + 4;
    port->DrawLine(0, y, bar_->GetWidth(), y);
  }
  int16_t Lines() const { return lines_; }

 private:
  CXFormulaBar* bar_;
  int32_t y_;
  int16_t lines_;
};

}  // namespace cx_entry_view_internal

CXFormulaBar::CXFormulaBar(VView* parent, CXDocument* document) : VView(parent, nullptr), document_(document) {
  VMeasuringPort port;
  port.UseSystemFont(kBarFontCode);
  const int16_t height = port.GetLineHeight();
  // Should the port report no height, the default stays; a line height of 0 would leave the bar no
  // room for text.
  if (height > 0) lineHeight_ = height;
  inner_ = new VView(this, nullptr);
  entry_ = new CXEntryView(inner_);
  UseSystemLanguageFont(entry_);
  entry_->AttachDocument(document_);
  VView::SetSize(parent ? parent->GetWidth() : 100, BarHeight(), kInvalNone);
  Layout();
}

// Rounds the mouse position to the nearest whole number of lines, from 1 to 8. With a line height
// of 16, y = 39 gives (39 - 8) / 16 = 1, so 2 lines, and y = 40 gives 32 / 16 = 2, so 3 lines.
int16_t CXFormulaBar::LinesForDrag(int32_t accumulatedY, int32_t top, int16_t lineHeight) {
  if (lineHeight <= 0) return 1;
  const int32_t q = (accumulatedY - top - lineHeight / 2) / lineHeight;
  // Needed because far above the top the quotient turns negative: y = -20 with a height of 16
  // gives -28 / 16 = -1, and q + 1 would be 0 lines.
  if (accumulatedY - top - lineHeight / 2 < 0) return 1;
  return int16_t(std::min<int32_t>(q + 1, kMostEntryLines));
}

void CXFormulaBar::SetLineCount(int16_t lines) {
  // The count is set first because BarHeight in the next step depends on it.
  lineCount_ = std::clamp<int16_t>(lines, 1, kMostEntryLines);
  SetSize(GetWidth(), BarHeight(), kInvalNative);
}

void CXFormulaBar::Layout() {
  if (!inner_) return;
  inner_->SetPosition(2, 2, kInvalNone);
  // A bar narrower or lower than its margins gives a size of 0, not a negative one.
  inner_->SetSize(std::max(0, GetWidth() - 4), std::max(0, GetHeight() - 4), kInvalNone);
  if (entry_) {
    entry_->SetPosition(0, 0, kInvalNone);
    entry_->SetSize(inner_->GetWidth(), inner_->GetHeight(), kInvalNone);
  }
}

void CXFormulaBar::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VView::SetSize(newWidth, newHeight, mode);
  Layout();
}

void CXFormulaBar::Draw(VPort* port) {
  if (port) {
    VFrame* window = GetWindowFrame();
    // A bar that is not in a window is judged by its own state alone.
    const bool active = IsActive() && (!window || window->IsActive());
    if (VLook* look = GetLook()) (void)look->DrawStandardItem(port, 4, active ? 0 : 160, 0, 0, GetWidth(), GetHeight(), nullptr, 0);
  }
  VView::Draw(port);
}

int32_t CXFormulaBar::GetCursorAt(VMouseEvent& event) {
  // The lowest two rows of the bar are the drag handle: 50 and 51 in a bar 52 high. MouseDown
  // tests the same strip, so change both together or the cursor will not match what a click does.
  if (event.y >= GetHeight() - 2 && event.y < GetHeight()) return kCXLineDragCursor;
  return VView::GetCursorAt(event);
}

bool CXFormulaBar::MouseDown(VMouseEvent& event) {
  if (event.y < GetHeight() - 2 || event.y >= GetHeight()) return VView::MouseDown(event);
  CXLineDragger dragger(this, event);
  dragger.Track();
  // A drag that ends on the same line count changes nothing and causes no new layout.
  if (dragger.Lines() != lineCount_) {
    SetLineCount(dragger.Lines());
    // Inside the area's toolbar a new height also moves what is docked around it, so the toolbar
    // refits. Any other parent is only redrawn.
    if (auto* bar = dynamic_cast<CXEntryBar*>(GetParent())) {
      bar->Refit();
    } else if (VView* parent = GetParent()) {
      parent->Invalidate(kInvalNative);
    }
  }
  return true;
}

void CXFormulaBar::ShowCurrentCell() {
  if (document_) document_->ShowCurrentCellInEntryBar();
}

CXFormulaBar* CXFormulaBar::NewChild(VView* parent) {
  auto* bar = new CXFormulaBar(parent, document_);
  // Constructing the new bar already attaches its entry view, which makes that view the sheet's
  // entry bar in place of the earlier one. InitFrom then copies the line height and count.
  bar->InitFrom(*this);
  return bar;
}

void CXFormulaBar::InitFrom(const CXFormulaBar& other) {
  lineHeight_ = other.lineHeight_;
  lineCount_ = other.lineCount_;
  document_ = other.document_;
  if (entry_) entry_->AttachDocument(document_);
  SetSize(GetWidth(), BarHeight(), kInvalNone);
}

// --- the area's entry bar -------------------------------------------------------------------

CXEntryBar::CXEntryBar(VDockView* dock, CXDocument* document) : VToolbar(dock, kCXEntryBarId) {
  SetStretched(true);
  SetMovable(false);
  SetDockPosition(kDockTop);
  formulaBar_ = new CXFormulaBar(this, document);
}

// Answers 0 until the constructor has made the formula bar, which it does last.
int32_t CXEntryBar::GetRowHeight() { return formulaBar_ ? formulaBar_->BarHeight() : 0; }

int32_t CXEntryBar::GetRowLength() { return dock_ ? dock_->GetWidth() : GetWidth(); }

void CXEntryBar::LayoutItems() {
  if (!formulaBar_) return;
  formulaBar_->SetPosition(0, 0, kInvalNone);
  formulaBar_->SetSize(GetWidth(), formulaBar_->BarHeight(), kInvalNone);
}

int32_t CXEntryBar::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  const int32_t moved = VToolbar::SetPosition(newX, newY, mode);
  LayoutItems();
  return moved;
}

void CXEntryBar::Refit() {
  // The toolbar is resized before the dock lays out, so that the dock works with the new height.
  SetSize(0, 0, kInvalNative);
  if (dock_) dock_->Layout(kInvalNative);
}

// --- the frame over a cell -------------------------------------------------------------------

void CXInnerFrame::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  // The frame itself changes size without redrawing; the caller's mode goes to the children, each
  // of which fills the whole frame.
  VView::SetSize(newWidth, newHeight, kInvalNone);
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    child->SetPosition(0, 0, kInvalNone);
    child->SetSize(newWidth, newHeight, mode);
  }
}
