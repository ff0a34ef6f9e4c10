// The area's actions: what a menu item, a bar control, a shortcut or the
// language's execute-action command does with its action number (1 to
// 235), the bars' switches and the area's menus and bars themselves.
#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/framework.h"
#include "framework/core/host/host_structure.h"
#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/layer_start.h"
#include "platform/ui/input.h"
#include "plugins/qzview/area/cx_area_seams.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/view/cx_entry_view.h"
#include "plugins/qzview/view/cx_text_view.h"

namespace {

// While these are null, the sheet's own dialog and picture routines do the work.
CXAreaDialogRunner gAreaDialogRunner = nullptr;
CXAreaPictureRunner gAreaPictureRunner = nullptr;

// Not an action number: it carries a bar id in its argument, so DoAction deals with it before
// checking the range 1 to 235.
constexpr int32_t kActBarCommand = -994;
constexpr int16_t kActToolBar = 12001;
// The numbered bars are 12002 to 12005, reached by adding 0 to 3 to this id. The entry bar's id
// follows directly, which is why loops over the ordinary bars stop before it.
constexpr int16_t kActFirstBar = 12002;
constexpr int16_t kActEntryBarId = 12006;
constexpr int16_t kActMenuBarId = 12007;
constexpr int32_t kActRepeat = 122;
constexpr int16_t kActErrorList = 12269;
constexpr int16_t kActMessageList = 12260;
// The questions of list 12260 before links of the other kind are replaced.
constexpr int16_t kActReplaceFieldLinks = 52;
constexpr int16_t kActReplaceArrayLinks = 53;
constexpr int32_t kActLastLine = 2147483647;
// The framework's accept key (enter).
constexpr uint16_t kActAcceptKey = 152;
// The clipboard options' prompt of a clear.
constexpr int32_t kActClearPrompt = 24;
// The numeric formats of the number format buttons 199, 200, 201.
constexpr int16_t kActButtonFormats[3] = {3, 7, 5};
// The screen's pixels per inch, pinned.
constexpr double kActScreenResolution = 96.0;
constexpr int16_t kActColourTable = 9000;
constexpr int16_t kActAddToSelection = 1;

// The colour of a palette index (from 0) of the plug-in's colour table.
bool ActPaletteColour(CXPackage* package, int32_t index, int32_t* colour) {
  // The table handle belongs to this function, which frees it whether or not the index was found.
  // A null package or table leaves *colour untouched.
  Handle table = package ? package->PluginColourTable(kActColourTable) : nullptr;
  if (!table) return false;
  const bool found = index >= 0 && index < ColorTableCount(table);
  if (found) {
    *colour = 0;
    // Past an 8-byte header lie 8-byte entries whose first two bytes are the value, so index 2 has
    // its components at 8 + 16 + 2 = 26. The first byte of each 16-bit component is taken, red
    // lowest: red FF, green 80, blue 00 give 0x0080FF.
    const auto* entry = reinterpret_cast<const uint8_t*>(*table) + 8 + 8 * index + 2;
    for (int32_t c = 0; c < 3; ++c) *colour |= int32_t(entry[2 * c]) << (8 * c);
  }
  FreeHandle(table);
  return found;
}

// Sets the language's OK variable. The callers do this only while a command runs (commandDepth_
// above 0), so a dialog opened by a user's click leaves the variable as a running method last saw
// it.
void ActSetOK(bool ok) {
  VLong value(ok ? 1 : 0);
  VStr<31> name;
  name.SetCString("OK", 1);
  (void)SetHostVariable(&value, &name, kVariablePrefixed, 1);
}

// A top of 0 or 1 both count as the start of the sheet. The whole sheet passes this test and the
// one for rows, so code that wants columns alone has to rule out the pair.
bool ActIsWholeColumns(const VGridRange& range) { return range.top <= 1 && range.bottom == kActLastLine; }
bool ActIsWholeRows(const VGridRange& range) { return range.left <= 1 && range.right == kActLastLine; }

// The attributes of the record applied to the selection, with their undo
// step: the record is remembered for the repeat under `repeat` (0 none).
void ActApplyPartial(CXDocument* document, const CXCellAttributes& attributes, int16_t repeat, bool fitRows) {
  {
    // The group's scope takes in the row heights as well, so growing rows belongs to the same undo
    // step as the attributes that caused it. The step is recorded before anything changes.
    CXUndoGroup group(&document->UndoList(), document, kCXActionNone);
    if (document->IsRecording()) document->RecordAction(new CXAttributesAction(document));
    document->ApplyAttributesToSelection(attributes);
    if (fitRows && document->GetRowsResizable()) document->GrowRowHeightsToContent();
  }
  document->SetModified();
  document->SetChanged();
  // With 0 the previously remembered action stays the one that repeat carries out.
  if (repeat != 0) document->RememberAttributeAction(repeat, attributes);
}

// The six sides of a border action: each given side takes the line, the
// others are left unchanged.
void ActApplySides(CXDocument* document, const CXBorderLine& line, const bool sides[6]) {
  CXBorderSet set;
  for (int32_t i = 0; i < 6; ++i) set.lines[i] = sides[i] ? line : CXBorderLine{};
  {
    CXUndoGroup group(&document->UndoList(), document, kCXActionNone);
    (void)document->ApplyBorderSet(set, true);
  }
  document->SetModified();
  document->SetChanged();
}

// The text editor a format action also changes: the open in-cell editor.
CXTextView* ActCellEditor(CXDocument* document) { return dynamic_cast<CXTextView*>(document->CellEditor()); }

}  // namespace

// Passing null brings back the sheet's own dialogs.
void CXSetAreaDialogRunner(CXAreaDialogRunner runner) { gAreaDialogRunner = runner; }

// The call record works in both directions: callers fill in the name and starting values, and
// after a true result read the answers from number, margins or parts. A null call counts as not
// accepted.
bool CXRunAreaDialog(CXPlugIn* area, CXAreaDialogCall* call) {
  if (call == nullptr) return false;
  return gAreaDialogRunner ? gAreaDialogRunner(area, call) : CXRunSheetDialog(area, call);
}

void CXSetAreaPictureRunner(CXAreaPictureRunner runner) { gAreaPictureRunner = runner; }

// The result says whether the picture action took the command; clear (234) relies on it to decide
// whether the cells are cleared too.
bool CXRunAreaPictureAction(CXPlugIn* area, int32_t action) {
  return gAreaPictureRunner ? gAreaPictureRunner(area, action) : CXRunSheetPictureAction(area, action);
}

// --- bars -------------------------------------------------------------------------

void CXPlugIn::LoadBars() {
  // Returning without setting the flag lets a later call try again once the package and its
  // resource file are there. The flag is set before Load, so a call made during loading returns at
  // once.
  if (barsLoaded_ || !package_ || !package_->GetResFile() || IsOffscreen()) return;
  barsLoaded_ = 1;
  VPort* port = AcquirePort();
  Load(port, package_->GetResFile(), kCXAreaResourceId);
  if (port) ReleasePort();
  // The area starts with the formula bar alone; the menu bar and the other
  // bars are switched on by their options and actions.
  if (VToolbar* menuBar = GetMenuBar()) menuBar->SetShown(false);
  // Hides 12001 to 12005 and leaves the entry bar as it is. Layout and the check marks follow,
  // because both depend on which bars are shown.
  for (int16_t id = kActToolBar; id < kActEntryBarId; ++id)
    if (VToolbar* bar = FindBar(id)) bar->SetShown(false);
  Layout(kInvalNative);
  RefreshBarChecks();
}

// The entry bar and the menu bar are not looked up through FindBar and need their own tests. A bar
// that does not exist counts as hidden.
bool CXPlugIn::IsBarShown(int16_t barId) {
  if (barId == kActEntryBarId) return IsEntryBarShown();
  if (barId == kActMenuBarId) return GetMenuBar() && GetMenuBar()->IsShown();
  VToolbar* bar = FindBar(barId);
  return bar && bar->IsShown();
}

// False means there is no such bar, and DoAction then reports the command as not handled. On
// success the check marks are refreshed so the switches agree with the bars.
bool CXPlugIn::ToggleBar(int16_t barId) {
  if (barId == kActEntryBarId) {
    if (!entryBar_) return false;
    ShowEntryBar(!IsEntryBarShown());
    RefreshBarChecks();
    return true;
  }
  VToolbar* bar = barId == kActMenuBarId ? GetMenuBar() : FindBar(barId);
  if (!bar) return false;
  bar->SetShown(!bar->IsShown());
  Layout(kInvalNative);
  RefreshBarChecks();
  // A bar shown now shows its controls' states as they are.
  if (bar->IsShown()) UpdateControlStates();
  return true;
}

void CXPlugIn::RefreshBarChecks() {
  // Each switch is the control with the same number as the action that toggles its bar. The menu
  // bar has no switch here.
  const std::pair<int32_t, int16_t> switches[] = {{140, kActToolBar},         {150, kActFirstBar},
                                                  {151, kActFirstBar + 1},    {152, kActFirstBar + 2},
                                                  {153, kActFirstBar + 3},    {141, kActEntryBarId}};
  for (const auto& [control, bar] : switches) {
    VCommand* command = GetAttachedObject(control);
    const int32_t shown = IsBarShown(bar) ? 1 : 0;
    // Only a differing value is written, which spares unchanged controls a redraw.
    if (command && command->GetLongValue() != shown) command->SetLongValue(nullptr, shown, kInvalNative);
  }
}

int16_t CXPlugIn::ControlMode(int16_t barId) {
  // Bar 0 is redrawn regardless. Controls on a hidden bar are set without a redraw, and ToggleBar
  // brings their states up to date when the bar appears.
  return barId == 0 || IsBarShown(barId) ? kInvalNative : kInvalNone;
}

// --- actions ------------------------------------------------------------------------

int32_t CXPlugIn::ActionModifiers() {
  // The high bit of GetKeyState tells that a key is held down; for Caps Lock the low bit tells
  // that it is switched on. Control and Shift together give 0x300.
  int32_t word = 0;
  if (win::GetKeyState(win::VK_CONTROL) & 0x8000) word |= 0x100;
  if (win::GetKeyState(win::VK_SHIFT) & 0x8000) word |= 0x200;
  if (win::GetKeyState(win::VK_CAPITAL) & 1) word |= 0x400;
  if (win::GetKeyState(win::VK_MENU) & 0x8000) word |= 0x800;
  return word;
}

// The order matters: a switched-off action stops first, then an installed method may take the
// command, then come the bar command and the built-in actions. 0 means not handled, which leaves
// the command to the caller; 1 means handled, even if nothing changed.
uint8_t CXPlugIn::DoAction(VFrame* sender, int32_t command, intptr_t argument) {
  if (IsActionOff(command)) return 0;
  // The pending undo state is dropped before any other action, including one that an installed
  // method takes over. Repeat is exempt.
  if (command != kActRepeat && document_ && document_->UndoCode() != 0) document_->SetUndoState(0, nullptr);
  // A method installed for the action takes it, but never in the middle of
  // a language command.
  if (commandDepth_ == 0 && document_ && command >= 0) {
    // The method gets the area reference, the action number and the modifier word. Whatever it
    // does, the action counts as handled and the built-in one does not run. The bar command is
    // negative and so is not offered to methods.
    if (VHostMethod* method = document_->ActionMethod(command)) {
      VLong area{document_->HostAreaReference()}, number{command}, modifiers{ActionModifiers()};
      const VValue* values[3] = {&area, &number, &modifiers};
      (void)CallMethodNoResult(method, values, 3);
      return 1;
    }
  }
  if (command == kActBarCommand) {
    // Takes 12002 to 12006; the tool bar (12001) and the menu bar (12007) are refused here.
    if (argument >= kActFirstBar && argument <= kActEntryBarId) return ToggleBar(int16_t(argument)) ? 1 : 0;
    return 0;
  }
  if (command < 1 || command > 235 || !document_) return 0;
  uint8_t done = 0;
  try {
    done = RunBuiltInAction(sender, command, argument);
  } catch (const CXLanguageErrorKind& error) {
    // Inside a command the dispatcher reports it; a user's action shows it.
    if (commandDepth_ > 0) throw;
    VStr<255> text;
    // The error code picks the text from list 12269, and an empty text shows no alert. The action
    // still counts as handled, so the controls are refreshed below.
    document_->PluginString(kActErrorList, error.code, &text);
    if (text.GetLength() > 0) HostAlert(&text);
    done = 1;
  }
  if (done && document_) (void)RefreshControls(true);
  return done;
}

// Cases return 1 even when the user cancels or there is nothing to do, and 0 where the command
// should pass on. `document` and `selection` are taken once at the start, so a case that replaces
// the document must return without using them again, as 100 does after NewDocument.
uint8_t CXPlugIn::RunBuiltInAction(VFrame*, int32_t command, intptr_t argument) {
  CXDocument* const document = document_.get();
  const VGridRangeList& selection = document->GetSelection();
  const int32_t selected = selection.GetCount();
  // A dialog of the area; OK tells a running command whether it was
  // accepted.
  auto dialog = [this, document](CXAreaDialogCall* call) {
    // Filled in here, so callers set just the name and the fields their dialog needs.
    call->document = document;
    const bool accepted = CXRunAreaDialog(this, call);
    if (commandDepth_ > 0) ActSetOK(accepted);
    return accepted;
  };
  // For dialogs whose answer does not matter to the action: cancelling counts as handled too.
  auto simpleDialog = [&dialog](const char* name) {
    CXAreaDialogCall call;
    call.name = name;
    (void)dialog(&call);
    return uint8_t(1);
  };
  // The attached control's value wins; the argument serves when there is no control or it holds no
  // value.
  auto controlLong = [this, argument](int32_t control) {
    VCommand* item = GetAttachedObject(control);
    return item && item->GetValue() ? item->GetLongValue() : int32_t(argument);
  };
  auto controlText = [this](int32_t control, VString* text) {
    // Emptied first, so without a control the caller sees an empty text and treats it as no name
    // given.
    text->Empty(false);
    if (VCommand* item = GetAttachedObject(control)) item->GetValueText(text);
  };
  auto clearSelection = [document](bool values, bool formulas, bool formats, bool borders, bool notify) {
    // Changed cells are sent out only if Clear reports a change and the caller asked for it.
    // Clearing formats (232) or borders (233) does not ask.
    if (document->Clear(values, formulas, formats, borders, notify) && notify) document->SendChangedCells();
  };

  switch (command) {
    case 1: case 2: case 3: case 4: case 5: case 6: {
      // The edit messages go to the frame with the focus, else to the
      // area's default target; the sheet takes what they leave.
      // (an offscreen area's target is its sheet). The sheet's undo and
      // redo also serve its in-cell editor: the typing is dropped and the
      // sheet's last step undone.
      VFrame* target = GetFocus();
      if (!target) target = FindEditTarget();
      if (!target) target = document;
      const bool sheets = target == document || target == static_cast<VFrame*>(document->CellEditor());
      if (sheets && command <= 2) {
        if (command == 1) document->Undo();
        else document->Redo();
        return 1;
      }
      // A message the focused frame leaves goes on to the sheet, unless the sheet was the target
      // already and has had its turn.
      if (!target->HandleMessage(this, command, 0) && target != document) (void)document->HandleMessage(this, command, 0);
      return 1;
    }
    // Goes straight to the sheet, whatever has the focus.
    case 7:
      (void)document->HandleMessage(this, 7, 0);
      return 1;
    case 10: {
      CXAreaDialogCall call;
      call.name = "CXAbout";
      call.document = document;
      (void)CXRunAreaDialog(this, &call);
      // OK becomes 1 however the about box was closed, which is why this case does not use the
      // `dialog` helper.
      if (commandDepth_ > 0) ActSetOK(true);
      return 1;
    }
    case 20:
      // Outside commands the framework takes its own window message.
      if (commandDepth_ == 0) return 0;
      document->EndCellEditing();
      // One action serves both directions: from too small or in place it asks for an own window,
      // from an own window it leaves it. Other modes stay as they are.
      if (mode_ == kAreaModeTooSmall || mode_ == kAreaModeInPlace) SetMode(kAreaModeOwnWindowAsked);
      else if (mode_ == kAreaModeOwnWindow) SetMode(kAreaModeLeaveOwnWindow);
      return 1;
    case 80: {
      if (argument < 189 || argument > 192) return 0;
      CXCellAttributes attributes;
      // The argument maps to the alignment 0 to 3: 189 + 67 = 256 gives 0, and 192 gives 3. It is
      // also the number under which the action is remembered for repeat.
      attributes.horizontal = uint8_t((argument + 67) % 256);
      ActApplyPartial(document, attributes, int16_t(argument), false);
      return 1;
    }
    case 81: {
      if (argument < 199 || argument > 201) return 0;
      CXCellAttributes attributes;
      // 199 gives format 3, 200 gives 7 and 201 gives 5.
      attributes.formats.numeric = kActButtonFormats[argument - 199];
      ActApplyPartial(document, attributes, int16_t(argument), false);
      return 1;
    }
    case 100:
      // A new, empty document in the area.
      if (!document->CanClose(true)) return 1;
      NewDocument();
      return 1;
    case 101: {
      VStr<255> path;
      // The path is asked for only after the present document agrees to close; a refusal at either
      // point keeps it open.
      if (!document->CanClose(true) || !document->AskOpenPath(&path)) return 1;
      document->OpenByType(&path, 0, false);
      return 1;
    }
    case 102:
      (void)document->Save();
      return 1;
    case 103:
      (void)document->SaveAs(false, false);
      return 1;
    case 104:
      (void)document->SaveAsTemplate();
      return 1;
    case 105:
      (void)document->SaveAs(true, false);
      return 1;
    case 106:
    case 115: {
      // Both lists are replaced as a whole, so storing with nothing selected leaves an empty list.
      // 107 and 116 clear the same two lists, and 108 and 117 select from them.
      CXRangeList& list = command == 106 ? document->Store().storedSelection : document->PrintOptions().ranges;
      list.clear();
      for (int32_t i = 1; i <= selected; ++i) {
        const VGridRange* range = selection.GetAt(i);
        list.push_back(CXRange{range->left, range->top, range->right, range->bottom});
      }
      document->SetModified();
      return 1;
    }
    case 107:
    case 116:
      (command == 107 ? document->Store().storedSelection : document->PrintOptions().ranges).clear();
      document->SetModified();
      return 1;
    case 108:
    case 117: {
      // A copy, so the walk does not depend on the document's list while the selection changes. An
      // empty list leaves the selection alone.
      const CXRangeList list = command == 108 ? document->Store().storedSelection : document->PrintOptions().ranges;
      if (list.empty()) return 1;
      int32_t column = 0, row = 0;
      document->GetCurrentCell(&column, &row);
      // The old selection is dropped while the current cell stays, then each range is added to
      // what is selected. Only at the end does the current cell move to the first range's top left
      // corner.
      document->SelectNone(column, row, true);
      for (const CXRange& range : list) {
        const VGridRange grid(range.left, range.top, range.right, range.bottom);
        document->Select(&grid, kActAddToSelection, column, row, true);
      }
      document->GoToCell(list.front().left, list.front().top, true, kInvalNative);
      return 1;
    }
    case 109:
      return simpleDialog("CXDocInfo");
    case 110: {
      // The margins go to the print record in 1/100 mm and come back in
      // whole millimetres, kept as screen pixels.
      const double resolution = kActScreenResolution;
      // The dialog works on a copy, so cancelling leaves the document's print options untouched.
      CXPrintOptions options = document->PrintOptions();
      int16_t* margins[4] = {&options.leftMargin, &options.topMargin, &options.rightMargin, &options.bottomMargin};
      CXAreaDialogCall call;
      call.name = "PageSetup";
      for (int32_t i = 0; i < 4; ++i)
        call.margins[i] = int32_t(std::lround(*margins[i] * 2.54 / resolution * 10.0)) * 100;
      if (!dialog(&call)) return 1;
      for (int32_t i = 0; i < 4; ++i) {
        // The 50 rounds hundredths to the nearest millimetre. A margin of 96 pixels goes out as
        // 25.4, rounded to 25 mm or 2500; it returns as 25 mm, which is 94.49 pixels, stored as
        // 94.
        const double mm = std::trunc((call.margins[i] + 50) * 0.01);
        *margins[i] = int16_t(std::trunc(resolution * mm * 0.1 * (1.0 / 2.54)));
      }
      document->PrintOptions() = options;
      document->SetModified();
      document->SetChanged();
      return 1;
    }
    case 111:
      return simpleDialog("CXPrintSettings");
    case 112:
      return simpleDialog("CXPrintPreview");
    case 113:
    // Printing goes round the `dialog` helper, so OK is not set here.
    case 114: {
      CXAreaDialogCall call;
      call.name = command == 113 ? "CXDocument::PrintFormulas" : "CXDocument::Print";
      call.document = document;
      // Printing raises its language errors itself.
      (void)CXRunAreaDialog(this, &call);
      return 1;
    }
    case 118:
      return simpleDialog("CXPrefs");
    case 119:
      document->SetAutoRecompute(!document->AutoRecompute());
      return 1;
    case 120:
      document->EndCellEditing();
      document->EvaluateAll(true);
      return 1;
    case 121:
      document->ConvertToValues();
      return 1;
    case 122:
      (void)document->RepeatLastAction();
      return 1;
    case 123:
      document->PasteWithOptions();
      return 1;
    case 124:
      return document->MoveBlockToCurrentCell() ? 1 : 0;
    case 125:
      return simpleDialog("CXSearch");
    case 126:
      if (package_) package_->SearchSettings().FindAgain(document);
      return 1;
    case 127:
      return simpleDialog("CXReplace");
    case 128:
      if (package_) package_->SearchSettings().ReplaceAgain(document);
      return 1;
    case 129:
      return simpleDialog("CXGotoName");
    case 130: {
      int32_t column = 0, row = 0;
      // A sheet without a used extent sends the user to cell 1, 1.
      if (!document->GetUsedExtent(&column, &row, nullptr) || column < 1 || row < 1) column = row = 1;
      document->SetCurrentCell(column, row);
      return 1;
    }
    case 131:
      return simpleDialog("CXSort");
    case 132:
    case 133:
      (void)document->SortSelection(command == 132 ? 1 : 0);
      return 1;
    case 134:
    case 135:
      // Without a selection the command is passed on as not handled.
      if (selected < 1) return 0;
      document->FillSelection(command == 135);
      return 1;
    case 136:
    case 154:
    case 155:
    case 156:
      return InsertOrDeleteCells(command);
    case 139: {
      // Zero or less does not touch the zoom. The control is then given the zoom really in force,
      // for example 125 for 1.25, so a refused entry does not stay on show.
      const int32_t percent = controlLong(139);
      if (percent > 0) document->SetZoom(percent);
      if (VCommand* item = GetAttachedObject(139))
        item->SetLongValue(nullptr, int32_t(std::lround(document->zoom * 100)), kInvalNative);
      return 1;
    }
    case 140:
      return ToggleBar(kActToolBar) ? 1 : 0;
    case 141:
      return ToggleBar(kActEntryBarId) ? 1 : 0;
    case 150: case 151: case 152: case 153:
      // 150 to 153 stand for bars 12002 to 12005.
      return ToggleBar(int16_t(kActFirstBar + command - 150)) ? 1 : 0;
    case 142:
      document->ShowColumnHeaders(!document->AreColumnHeadersShown(), true);
      return 1;
    case 143:
      document->ShowRowHeaders(!document->AreRowHeadersShown(), true);
      return 1;
    case 144:
      document->Display().gridShown = document->Display().gridShown ? 0 : 1;
      document->Invalidate(kInvalNative);
      return 1;
    case 145:
    case 146:
      // Works on the active area alone; without one nothing changes.
      if (VGridAreaView* area = document->GetActiveArea()) {
        if (command == 145) area->SetScrollBarV(!area->GetScrollBarV());
        else area->SetScrollBarH(!area->GetScrollBarH());
      }
      return 1;
    // The option numbers do not follow the command order: 147 is option 0, 149 is 1 and 148 is 2.
    // The last two commands also run the picture action of their number.
    case 147:
    case 148:
    case 149:
      (void)document->ToggleDisplayOption(command == 147 ? 0 : command == 149 ? 1 : 2);
      if (command != 147) (void)CXRunAreaPictureAction(this, command);
      return 1;
    case 160: {
      // The control may hold a format id or the text of a format. The text is looked up only when
      // the number is not positive, and a text that yields no positive id applies nothing.
      int32_t number = controlLong(160);
      if (number <= 0) {
        VStr<255> name;
        controlText(160, &name);
        number = name.GetLength() > 0 ? document->Formats()->IdOf(&name) : 0;
      }
      if (number <= 0) return 1;
      CXCellAttributes attributes;
      attributes.formats.numeric = int16_t(number);
      ActApplyPartial(document, attributes, 160, false);
      return 1;
    }
    case 170:
      return simpleDialog("CXCellName");
    case 173:
    case 176:
      return AskLineSize(command == 173);
    case 174:
    case 177: {
      // The selected columns (rows) fitted to their content.
      const bool columns = command == 174;
      for (int32_t i = 1; i <= selected; ++i) {
        const VGridRange* range = selection.GetAt(i);
        // A selection over whole lines ends at 2147483647, so the ends are cut to the grid: rows 0
        // to that value in a sheet of 100 rows become first 1, count 100.
        const int32_t first = std::max(columns ? range->left : range->top, 1);
        const int32_t last = std::min(columns ? range->right : range->bottom,
                                      columns ? document->GetColumnCount() : document->GetRowCount());
        if (last >= first) document->FitLines(columns, first, last - first + 1, 0);
      }
      return 1;
    }
    case 175:
      if (selected < 1) return 1;
      document->SetColumnWidthForAll(int16_t(document->GetColumnWidth(0, false)));
      return 1;
    case 178:
      if (selected < 1) return 1;
      document->SetRowHeightForAll(int16_t(document->GetRowHeight(0, false)));
      return 1;
    case 179: case 180: case 181: case 182: {
      // 179 hides and 180 shows the selected columns, 181 and 182 the rows.
      const bool columns = command <= 180;
      const bool show = command == 180 || command == 182;
      {
        // One group around the loop makes all the selected ranges a single undo step.
        CXUndoGroup group(&document->UndoList(), document, show ? kCXActionShow : kCXActionHide);
        for (int32_t i = 1; i <= selected; ++i) {
          const VGridRange* range = selection.GetAt(i);
          document->ShowLines(columns, columns ? range->left : range->top, columns ? range->right : range->bottom,
                              show);
        }
      }
      document->Invalidate(kInvalNative);
      return 1;
    }
    case 183: case 184: case 185: case 186: {
      CXCellAttributes attributes;
      // Just the one attribute is set in a fresh record; 183 and 185 switch it on, 184 and 186
      // off.
      if (command <= 184) attributes.hidden = command == 183 ? 1 : 0;
      else attributes.locked = command == 185 ? 1 : 0;
      // Each pair shares one repeat number, 184 or 185; the remembered record itself tells on from
      // off.
      ActApplyPartial(document, attributes, command <= 184 ? 184 : 185, false);
      document->ShowCurrentCellInEntryBar();
      document->Invalidate(kInvalNative);
      return 1;
    }
    case 187:
      return simpleDialog("CXStyles");
    case 188:
      return simpleDialog("CXDefaultStyles");
    case 193: {
      VStr<255> name;
      controlText(193, &name);
      if (name.GetLength() == 0) return 1;
      // An open in-cell editor takes the font as well as the selected cells.
      if (CXTextView* editor = ActCellEditor(document)) (void)editor->SetFontByName(&name, false);
      CXCellAttributes attributes;
      {
        CXUndoGroup group(&document->UndoList(), document, kCXActionNone);
        // This case does not use ActApplyPartial because the font list may grow too. The list is
        // recorded before the font is added and in the same group, so one undo step covers the new
        // font and the attributes that refer to it.
        if (document->IsRecording()) document->RecordAction(new CXListAction(document));
        int16_t id = document->Fonts()->IdOf(&name);
        if (id <= 0) id = document->Fonts()->Add(&name);
        attributes.text.fontId = id;
        if (document->IsRecording()) document->RecordAction(new CXAttributesAction(document));
        document->ApplyAttributesToSelection(attributes);
        if (document->GetRowsResizable()) document->GrowRowHeightsToContent();
      }
      document->SetModified();
      document->SetChanged();
      document->RememberAttributeAction(193, attributes);
      return 1;
    }
    case 194: {
      const int32_t size = controlLong(194);
      // Sizes outside 1 to 127 beep and change nothing, but the action counts as handled.
      if (size < 1 || size > 127) {
        SysBeep(1);
        return 1;
      }
      // The editor shows text at the zoomed size while the cells keep the plain one: size 10 at
      // zoom 1.5 is 15 in the editor and 10 in the attributes.
      if (CXTextView* editor = ActCellEditor(document))
        editor->SetSize(double(std::lround(document->zoom * size)), false, false);
      CXCellAttributes attributes;
      attributes.text.size = uint16_t(size);
      ActApplyPartial(document, attributes, 194, true);
      return 1;
    }
    case 195: {
      VStr<255> name;
      controlText(195, &name);
      // An empty name and an unknown one both end as kCXNoStyle, which removes the styles of the
      // selection.
      const uint16_t style = name.GetLength() > 0 ? document->FindStyle(&name) : kCXNoStyle;
      CXCellAttributes attributes;
      if (style == kCXNoStyle) {
        // Not a style: the selection keeps no style.
        CXUndoGroup group(&document->UndoList(), document, kCXActionNone);
        if (document->IsRecording()) document->RecordAction(new CXAttributesAction(document));
        document->RemoveSelectionStyles();
      } else {
        attributes.styleId = int16_t(style);
        ActApplyPartial(document, attributes, 195, true);
        return 1;
      }
      document->SetModified();
      document->SetChanged();
      return 1;
    }
    case 196: case 197: case 198: {
      const bool on = controlLong(command) != 0;
      if (CXTextView* editor = ActCellEditor(document)) {
        if (command == 196) editor->ToggleBold(false);
        else if (command == 197) editor->ToggleItalic(false);
        else editor->ToggleUnderline(false);
      }
      // Bold is bits 15-14, italic 13-12, underline 11-10.
      const int32_t shift = 14 - 2 * (command - 196);
      CXCellAttributes attributes;
      // The shift is 14, 12 or 10 for 196, 197 or 198. The two bits of that style are cleared and
      // set to 1 or 0, while the other fields keep their undefined value: italic on puts 01 in
      // bits 13-12.
      attributes.text.styleWord = uint16_t((kCXStyleWordUndefined & ~(3u << shift)) | (uint32_t(on ? 1 : 0) << shift));
      ActApplyPartial(document, attributes, int16_t(command), false);
      return 1;
    }
    case 202:
      return simpleDialog("CXCellBorder");
    case 203: case 204: case 205: case 206: case 207: case 208: {
      using Set = CXBorderSet;
      // Sides not given stay false and ActApplySides leaves them unchanged. 207 and 208 both take
      // all six.
      bool sides[6] = {false, false, false, false, false, false};
      auto give = [&sides](std::initializer_list<int32_t> list) {
        for (int32_t side : list) sides[side] = true;
      };
      if (command == 203) give({Set::kBottom});
      else if (command == 204) give({Set::kLeft, Set::kRight, Set::kTop, Set::kBottom});
      else if (command == 205) give({Set::kLeft, Set::kInnerVertical, Set::kRight, Set::kTop, Set::kBottom});
      else if (command == 206) give({Set::kLeft, Set::kRight, Set::kTop, Set::kInnerHorizontal, Set::kBottom});
      else give({0, 1, 2, 3, 4, 5});
      // Removing borders is the same operation with a line of type none on all six sides; the
      // others draw with the document's current line.
      const CXBorderLine line = command == 208 ? CXBorderLine::FromColour(kCXLineNone, 0) : document->CurrentLine();
      ActApplySides(document, line, sides);
      return 1;
    }
    case 209: {
      // 209 and 210 change the line that later border actions will use, not the cells themselves.
      // A type outside 0 to 14 is ignored.
      if (argument < 0 || argument > 14) return 1;
      CXBorderLine line = document->CurrentLine();
      line.type = uint8_t(argument);
      document->SetCurrentLine(line);
      return 1;
    }
    case 210: {
      const int32_t index = controlLong(210);
      int32_t colour = 0;
      // An index outside the colour table keeps the current line. Otherwise only the colour
      // changes and the line type is carried over.
      if (!ActPaletteColour(package_, index, &colour)) return 1;
      document->SetCurrentLine(CXBorderLine::FromColour(document->CurrentLine().type, colour));
      return 1;
    }
    case 211:
    case 212:
      document->TogglePageBreak(command == 211, 0);
      return 1;
    case 213:
      return simpleDialog("CXImportFields");
    case 214: {
      // The table chosen last, else the process's default table; OK keeps
      // the choice and asks the host for data of it. This host has none
      // ready (519 answers -1), so nothing is pasted.
      CXDocument::TableChoice& choice = document->ImportTableChoice();
      CXAreaDialogCall call;
      call.name = "CXChooseTable";
      call.number = choice.table > 0 ? choice.table : DefaultProcessTable();
      if (!dialog(&call) || call.number <= 0) return 1;
      // `choice` refers to the document's own record, so the table is offered again next time. It
      // is written only after OK with a positive number.
      choice.table = int16_t(call.number);
      int32_t word = choice.dataWord;
      if (TableDataReady(choice.table, &word) && word != 0) choice.dataWord = word;
      return 1;
    }
    case 215: {
      (void)simpleDialog("CXLinkedCells");
      // Sent whether or not the dialog was accepted.
      document->SendChangedCells();
      return 1;
    }
    case 217:
      (void)CXRunAreaPictureAction(this, 217);
      return 1;
    case 221:
      // The entry bar comes before the in-cell editor, here and in 222. Turning it off alone would
      // leave the typed text on show, so the current cell is shown in it again.
      if (document->IsEntryBarActive()) {
        document->SetEntryBarActive(false);
        document->ShowCurrentCellInEntryBar();
        document->Invalidate(kInvalNative);
      } else if (document->CellEditor()) {
        document->EndEditing(true);
        document->Invalidate(kInvalNative);
      }
      return 1;
    case 222:
      if (document->IsEntryBarActive()) {
        // The entry bar is accepted by handing the sheet an enter key, so the entry takes the same
        // path as one ended from the keyboard.
        VKeyEvent accept(char16_t(0), kActAcceptKey, 0, 0, 0);
        (void)document->HandleKey(accept);
      } else if (document->CellEditor()) {
        document->EndEditing(false);
        document->Invalidate(kInvalNative);
      }
      return 1;
    case 223: {
      int32_t column = 0, row = 0;
      document->GetCurrentCell(&column, &row);
      if (column < 1 || row < 1) return 0;
      VCommand* item = GetAttachedObject(223);
      if (!item || !item->GetValue()) return 1;
      // The control keeps its own value; the cell gets a copy, which release() hands over to
      // CommitCellValue.
      std::unique_ptr<VValue> value(item->GetValue()->Clone());
      (void)document->CommitCellValue(column, row, value.release(), false);
      document->SetChanged();
      return 1;
    }
    case 230:
      // The first four flags are values, formulas, formats and borders, the last one asks for the
      // changed cells to be sent.
      clearSelection(false, true, false, false, true);
      return 1;
    case 231:
      clearSelection(true, false, false, false, true);
      return 1;
    case 232:
      clearSelection(false, false, true, false, false);
      return 1;
    case 233:
      clearSelection(false, false, false, true, false);
      return 1;
    case 234:
      // With pictures selected, the picture action goes first, and if it takes the command the
      // cells stay as they are. Otherwise everything in the selected cells is cleared.
      if (document->CountSelectedPictures() > 0 && CXRunAreaPictureAction(this, 234)) return 1;
      clearSelection(true, true, true, true, true);
      return 1;
    case 235: {
      CXAreaDialogCall call;
      call.name = "CXClipBoard";
      call.number = kActClearPrompt;
      if (!dialog(&call)) return 1;
      // The dialog's four parts stand in the order of the clear flags: values, formulas, formats,
      // borders.
      clearSelection(call.parts[0], call.parts[1], call.parts[2], call.parts[3], true);
      return 1;
    }
    case 218:
    case 219: {
      // Links of the other kind are replaced only once the user agrees.
      const int16_t kind = document->LinkedBlockKind();
      bool keepLinks = true;
      // Kind 1 goes with 218 and kind 2 with 219. A block of the matching kind, or of neither,
      // opens the dialog without a question; only an agreed replacement passes 0 as the call's
      // kind.
      if ((kind == 1 && command == 219) || (kind == 2 && command == 218)) {
        VStr<255> question;
        document->PluginString(kActMessageList, command == 219 ? kActReplaceFieldLinks : kActReplaceArrayLinks,
                               &question);
        if (!HostConfirm(&question)) return 1;
        keepLinks = false;
      }
      CXAreaDialogCall call;
      call.name = "CXLinkedColumns";
      call.number = command == 218 ? 1 : 2;
      call.kind = keepLinks ? 1 : 0;
      (void)dialog(&call);
      return 1;
    }
    default:
      // 11, 157, 220 and the numbers without an action.
      return 0;
  }
}

// Serves 173 for columns and 176 for rows. It finds the size the selected lines share, offers it
// in the dialog and applies the answer to the whole selection. It returns 1 in every case,
// including a cancel.
uint8_t CXPlugIn::AskLineSize(bool columns) {
  CXDocument* const document = document_.get();
  const VGridRangeList& selection = document->GetSelection();
  if (selection.GetCount() < 1) return 1;
  // The common size of the selected lines, -1 as soon as two differ.
  int32_t size = 0;
  bool first = true;
  // The first size is taken as it is and each later one must equal it: 80, 80, 100 ends as -1.
  // Both loops stop there, because no further line can change the answer.
  auto meet = [&size, &first](int32_t next) {
    if (first) size = next, first = false;
    else if (size != next) size = -1;
  };
  for (int32_t i = 1; i <= selection.GetCount() && size != -1; ++i) {
    const VGridRange* range = selection.GetAt(i);
    // The whole sheet is represented by its standard size, without walking every line.
    if (ActIsWholeColumns(*range) && ActIsWholeRows(*range)) {
      meet(columns ? document->GetColumnWidth(0, false) : document->GetRowHeight(0, false));
      continue;
    }
    const int32_t from = std::max(columns ? range->left : range->top, 1);
    const int32_t to = std::min(columns ? range->right : range->bottom,
                                columns ? document->GetColumnCount() : document->GetRowCount());
    for (int32_t line = from; line <= to && size != -1; ++line)
      meet(columns ? document->GetColumnWidth(line, false) : document->GetRowHeight(line, false));
  }
  CXAreaDialogCall call;
  call.name = "CXColRowSize";
  call.document = document;
  // A selection lying wholly outside the grid has met no line and offers 0.
  call.number = first ? 0 : size;
  call.standard = columns ? document->GetColumnWidth(0, false) : document->GetRowHeight(0, false);
  call.kind = columns ? 1 : 0;
  const bool accepted = CXRunAreaDialog(this, &call);
  if (commandDepth_ > 0) ActSetOK(accepted);
  // A number still negative means the user left differing sizes as they were, so nothing is
  // applied.
  if (!accepted || call.number < 0) return 1;
  const double zoom = document->zoom > 0 ? document->zoom : 1.0;
  // The size is stored without the zoom: 150 at zoom 1.5 becomes 100. A zoom of zero or less
  // counts as 1, and the result is held to 0 to 32767 so that it fits 16 bits.
  const auto pixels = int16_t(std::clamp<long>(std::lround(call.number / zoom), 0, INT16_MAX));
  if (columns) document->SetColumnWidthForAll(pixels);
  else document->SetRowHeightForAll(pixels);
  return 1;
}

// Handles 136 (delete), 154 (insert cells), 155 (insert columns) and 156 (insert rows). It needs
// exactly one selected range; none or several give 0.
uint8_t CXPlugIn::InsertOrDeleteCells(int32_t command) {
  CXDocument* const document = document_.get();
  const VGridRangeList& selection = document->GetSelection();
  if (selection.GetCount() != 1) return 0;
  // Copied, because inserting, deleting and moving below may change the selection it comes from.
  const VGridRange range = *selection.GetAt(1);
  const bool wholeSheet = ActIsWholeColumns(range) && ActIsWholeRows(range);
  if (command == 154) {
    // Cells over whole columns (rows) are columns (rows) inserted.
    if (range.bottom == kActLastLine && !wholeSheet) command = 155;
    else if (range.right == kActLastLine && !wholeSheet) command = 156;
  }
  if (command == 155 || command == 156) {
    const bool columns = command == 155;
    // A range that runs to the last possible line gives no usable count of lines to insert, so the
    // command ends here without a change.
    if (wholeSheet || (columns ? range.right : range.bottom) == kActLastLine) return 1;
    // As many lines go in as are selected, before the first of them: columns 3 to 5 insert 3 at
    // column 3.
    const int32_t first = columns ? range.left : range.top;
    const int32_t count = (columns ? range.right : range.bottom) - first + 1;
    {
      CXUndoGroup group(&document->UndoList(), document, kCXActionNone);
      if (document->IsRecording()) document->RecordAction(new CXSelectionAction(document, kCXActionInsert));
      document->InsertLines(columns, first, count);
    }
    document->SetModified();
    document->SetChanged();
    return 1;
  }
  // Only 154 and 136 get this far. Row or column 0 of a whole-line selection is raised to 1 for
  // the moves below.
  const bool insert = command == 154;
  const CXRange cells{std::max(range.left, 1), std::max(range.top, 1), range.right, range.bottom};
  {
    CXUndoGroup group(&document->UndoList(), document, insert ? kCXActionInsert : 1);
    // Deleting lines and moving blocks can touch attributes, borders, names and the selection, so
    // all four are recorded before any of it starts.
    if (document->IsRecording()) {
      document->RecordAction(new CXAttributesAction(document));
      document->RecordAction(new CXBordersAction(document));
      document->RecordAction(new CXNamesAction(document));
      document->RecordAction(new CXSelectionAction(document, kCXActionSelection));
    }
    // Whole columns or rows are deleted without asking for a direction. The end is cut to the
    // grid, and a range starting beyond it deletes nothing.
    if (!insert && ActIsWholeColumns(range) && !wholeSheet) {
      const int32_t last = std::min(range.right, document->GetColumnCount());
      if (last >= cells.left) document->DeleteLines(true, cells.left, last - cells.left + 1);
    } else if (!insert && ActIsWholeRows(range) && !wholeSheet) {
      const int32_t last = std::min(range.bottom, document->GetRowCount());
      if (last >= cells.top) document->DeleteLines(false, cells.top, last - cells.top + 1);
    } else if (!wholeSheet) {
      // Part of the sheet needs a direction from the user: for inserting 3 is down and 4 is right,
      // for deleting 1 is left and 2 is up. The same numbers go on to MoveBlock.
      CXAreaDialogCall call;
      call.name = insert ? "CXInsertCells" : "CXDeleteCells";
      call.document = document;
      const bool accepted = CXRunAreaDialog(this, &call);
      if (commandDepth_ > 0) ActSetOK(accepted);
      const int32_t lastColumn = document->GetColumnCount(), lastRow = document->GetRowCount();
      if (accepted && insert && (call.number == 3 || call.number == 4)) {
        const bool down = call.number == 3;
        // A selection reaching past the grid in the direction of the move cannot be shifted and
        // beeps instead.
        if ((down ? cells.bottom : cells.right) > (down ? lastRow : lastColumn)) {
          SysBeep(1);
        } else if (down) {
          // The block from the selection to the sheet's edge moves by the selection's own size:
          // with rows 2 to 3 selected in a sheet of 10, rows 2 to 10 move to start at row 4.
          document->MoveBlock(CXRange{cells.left, cells.top, cells.right, lastRow}, cells.left, cells.bottom + 1, 3);
        } else {
          document->MoveBlock(CXRange{cells.left, cells.top, lastColumn, cells.bottom}, cells.right + 1, cells.top, 4);
        }
      } else if (accepted && !insert && call.number == 1 && cells.right < lastColumn) {
        // The cells beyond the selection move over it: with columns 2 to 3 selected out of 10,
        // columns 4 to 10 move to start at column 2. Deleting upwards does the same with rows.
        document->MoveBlock(CXRange{cells.right + 1, cells.top, lastColumn, cells.bottom}, cells.left, cells.top, 1);
      } else if (accepted && !insert && call.number == 2 && cells.bottom < lastRow) {
        document->MoveBlock(CXRange{cells.left, cells.bottom + 1, cells.right, lastRow}, cells.left, cells.top, 2);
      }
    }
  }
  document->SetModified();
  document->SetChanged();
  return 1;
}
