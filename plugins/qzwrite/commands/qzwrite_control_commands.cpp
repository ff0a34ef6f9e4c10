// Area control, menu, option and utility commands: screen updating and the
// view settings of an area, its menu commands (run, enable, query, by
// internal number or by the language's menu code), the older option
// setter, error texts, and the conversions that need no area (fonts and
// colours).
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/host_values.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "framework/framework.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "plugins/qzwrite/area/qzwrite_main.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"

namespace qzwrite_control_commands {

// 1016 answers a menu code that matches nothing; 1092 answers an internal command that RunInternal
// reports as failed.
constexpr int16_t kUnknownMenuCode = 1016, kCommandFailed = 1092;
// For P2, P3 and P4 of command 77, in that order.
constexpr int16_t kBadView = 1055, kBadHeaderChoice = 1056, kBadViewValue = 1057;
// The package's error list, from its string base.
constexpr int16_t kErrorListOffset = 22;
constexpr int32_t kFirstErrorText = 1000, kLastErrorText = 1100;

// Document properties the view commands touch.
constexpr int16_t kRulersProperty = 2, kGuidesProperty = 3, kOptionAProperty = 7, kOptionBProperty = 8,
                  kDifferentFirstProperty = 18, kDifferentLeftRightProperty = 19, kViewValueProperty = 21,
                  kViewModeProperty = 1;
// Bars by property selector: the second tool bar, the formatting bar, then
// the four palettes.
constexpr int16_t kFirstBar = 9, kFormattingBar = 10, kLastBar = 14;
// Internal commands with a meaning here.
constexpr int32_t kFormattingBarCommand = 310, kRulersCommand = 311, kOptionACommand = 318, kOptionBCommand = 319,
                  kChooseFontCommand = 1002, kFieldCommand = 407;

// Disabled while an area is restricted.
constexpr int32_t kRestrictedCommands[][2] = {{101, 102}, {110, 110}, {301, 304}, {310, 320}, {330, 334}, {801, 801}};

// The group codes of command 53 and the internal commands each stands for.
struct MenuGroup {
  int32_t code;
  std::vector<int32_t> commands;
};
// Built on the first call and never changed afterwards, so the pointers GroupOfCode returns stay
// valid.
const std::vector<MenuGroup>& MenuGroups() {
  static const std::vector<MenuGroup> groups = {
      {100, {101, 102, 103, 104, 110, 802, 106, 107, 108, 109, 20}},
      {200, {1, 3, 4, 5, 6, 7, 316, 315, 105, 404}},
      {300, {1002}},
      {400, {501, 502, 503, 522, 504, 506, 507, 751, 613, 755}},
      {500, {208, 209, 210, 211, 212, 309, 807}},
      {600, {321, 322, 323, 311, 317, 406, 701, 702, 711, 712, 713, 714, 721, 722, 723}},
      {700, {407, 412, 411, 402, 314, 804}},
  };
  return groups;
}
const MenuGroup* GroupOfCode(int32_t code) {
  for (const MenuGroup& group : MenuGroups())
    if (group.code == code) return &group;
  return nullptr;
}

// Built-in codes outside the table: sizes, colours, style sheets, fonts.
constexpr int32_t kSizeCodes[6] = {410, 411, 412, 413, 414, 415};
// Paired with kSizeCodes by index: code 412 is the third entry and stands for 12. The two arrays
// must keep the same order and length.
constexpr int32_t kSizes[6] = {9, 10, 12, 14, 18, 24};
constexpr int32_t kLargerCode = 420, kSmallerCode = 421;
// Style sheet n is code 9803 + n, font n of the host's list 300 + n.
constexpr int32_t kStyleCodeBase = 9803, kFirstFontCode = 300;
// The two colour codes, in the language's 0xBBGGRR.
constexpr int32_t kOrangeCode = 9905, kPurpleCode = 9906, kOrange = 0x0099FF, kPurple = 0xFF0099;

// Codes that are recognised but do nothing: RunMenuCode returns 0 for them instead of falling
// through to 1016.
bool IsIdleCode(int32_t code) { return code == 405 || code == 702 || code == 708; }
// 0 means the code is not a size code, which works because no entry of kSizes is 0.
int32_t SizeOfCode(int32_t code) {
  for (int i = 0; i < 6; ++i)
    if (kSizeCodes[i] == code) return kSizes[i];
  return 0;
}

// Null when the area of the document is not a QZWritePlugIn, so the result has to be tested before
// use.
QZWritePlugIn* AreaObject(const QZWriteCommandCall& call, const QZWriteDocument* document) {
  return dynamic_cast<QZWritePlugIn*>(call.package->AreaOfDocument(document));
}

// The host's font list, made when it is not there yet.
VStringArray* HostFonts() {
  if (gSystem == nullptr) return nullptr;
  // The list is asked for again after loading and may still be null, which the callers check.
  if (gSystem->GetFontList(true) == nullptr) gSystem->LoadFontLists();
  return gSystem->GetFontList(true);
}
int32_t HostFontCount() {
  VStringArray* fonts = HostFonts();
  return fonts != nullptr ? fonts->GetCount() : 0;
}
std::u16string HostFontAt(int32_t n) {
  VStringArray* fonts = HostFonts();
  // Positions count from 1; outside the list, or without one, the name is empty.
  if (fonts == nullptr || n < 1 || n > fonts->GetCount()) return {};
  VStr<255> name;
  fonts->GetString(&name, nullptr, n);
  return QZWriteStringText(name);
}

double Property(const QZWriteDocument* document, int16_t selector) {
  // The outcome of GetProperty is dropped, so the callers cannot tell a stored 0 from this preset.
  double value = 0;
  (void)document->GetProperty(selector, &value);
  return value;
}

// The check mark of an internal command is left alone while the method
// that a callback runs for it is under way.
bool MarkHeldByMethod(QZWriteMain* package, QZWriteDocument* document, int32_t command, bool menu) {
  // Only the command whose callback is running now can be held. After that, a guard in either the
  // document's own slot or the package-wide one is enough, since the method may have been
  // registered at either level.
  if (command != package->Callbacks().CurrentCallbackCommand()) return false;
  QZWriteLanguageMethods& own = document->LanguageMethods();
  const QZWriteMethodSlot& global = menu ? package->Callbacks().MenuMethod() : package->Callbacks().CommandMethod();
  return (menu ? own.menu : own.command).guard != 0 || global.guard != 0;
}

// An internal command run as the menu runs it; false when it failed.
bool RunInternal(QZWriteCommandCall& call, QZWriteDocument* document, int32_t command, bool menu) {
  // A command method called for 407 may itself run command 113 with 407. It then arrives here with
  // its guard set, and without this test the mark would be toggled once more.
  if (!MarkHeldByMethod(call.package, document, command, menu)) document->ToggleCommandMark(command);
  return document->QZWriteDoEditCommand(command);
}

void RefreshFormatBar(QZWriteDocument* document) {
  if (QZWriteCommandSite* site = document->GetCommandSite()) (void)site->UpdateFormatBar(false);
}

// 9, 10: freezing and updating.
void Freeze(QZWriteCommandCall& call) {
  // The sense is reversed: P2 of 0 freezes, any other value lets the area update again.
  const bool freeze = call.Integer(2) == 0;
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  document->SetFrozen(freeze);
  call.CloseArea(0);
}

void UpdateNow(QZWriteCommandCall& call) {
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  // The state is remembered so that the last step can put it back. A frozen area is released for
  // one update and frozen again; one that was not frozen stays so.
  const bool frozen = document->IsFrozen();
  if (frozen)
    document->SetFrozen(false);  // which updates it
  else
    document->Update(true, false, false);
  document->SetFrozen(frozen);
  call.CloseArea(0);
}

// 27: the caret and the format bar in line with the selection.
void ShowSelectionFormat(QZWriteCommandCall& call) {
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  document->Refresh(false);
  if (QZWriteCommandSite* site = document->GetCommandSite()) (void)site->UpdateFormatBar(true);
  call.CloseArea(0);
}

// 85: every text's references computed again, unlogged.
void ComputeReferences(QZWriteCommandCall& call) {
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  // Computed before the update, so that the update works with the new references.
  document->ComputeReferences();
  document->Update(true, false, false);
  call.CloseArea(0);
}

// 29: the formatting bar hidden or shown.
void HideFormattingBar(QZWriteCommandCall& call) {
  const bool hide = call.Integer(2) != 0;
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  QZWritePlugIn* area = AreaObject(call, document);
  // Restrict has hidden the bars of a restricted area and brings back those it noted in
  // hiddenBars, so the bar is left alone until then. The command still closes with 0.
  if (area != nullptr && area->LanguageRestriction().on == 0) {
    area->ShowBar(kFormattingBar, !hide);
    RefreshFormatBar(document);
  }
  call.CloseArea(0);
}

// 46: the rulers (P2 = 0 shows them), in the views and the bars.
void ShowRulers(QZWriteCommandCall& call) {
  const bool show = call.Integer(2) == 0;
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  (void)document->SetProperty(kRulersProperty, show ? 1 : 0);
  // The property above is set in any case; the check mark and the tool bar need a plug-in object.
  if (QZWritePlugIn* area = AreaObject(call, document)) {
    area->SetCommandCheck(kRulersCommand, show);
    area->RefreshToolBar(true);
  }
  call.CloseArea(0);
}

// 86, 87: the two view options of menu commands 318 and 319.
void SetViewOptions(QZWriteCommandCall& call) {
  // One flag sets both options, properties 7 and 8, together with their two check marks.
  const bool on = call.Integer(2) != 0;
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  (void)document->SetProperty(kOptionAProperty, on ? 1 : 0);
  (void)document->SetProperty(kOptionBProperty, on ? 1 : 0);
  if (QZWriteCommandSite* site = document->GetCommandSite()) {
    site->SetCommandCheck(kOptionACommand, on);
    site->SetCommandCheck(kOptionBCommand, on);
  }
  call.CloseArea(0);
}

void GetViewOption(QZWriteCommandCall& call) {
  call.ResultLong(0);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  // Only property 8 is read. It speaks for both options as long as they were set together, as
  // SetViewOptions does.
  call.ResultLong(Property(document, kOptionBProperty) != 0 ? 1 : 0);
  call.CloseArea(0);
}

// 42: restricted mode.
void Restrict(QZWriteCommandCall& call) {
  const bool on = call.Integer(2) != 0;
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  // Set on the document whether or not there is a plug-in object; the menus, the bars and the
  // rulers below need one.
  document->SetReadOnly(on);
  if (QZWritePlugIn* area = AreaObject(call, document)) {
    QZWritePlugIn::Restriction& restriction = area->LanguageRestriction();
    area->SetReadOnlyMenus(on ? 1 : 0);
    // Both ends of a range are included: {110, 110} is one command, {310, 320} eleven. The ranges
    // cover 24 commands in all.
    for (const auto& range : kRestrictedCommands)
      for (int32_t command = range[0]; command <= range[1]; ++command) area->SetMenuItemPermitted(command, on ? 0 : 1);
    // The bars are noted only on the change from unrestricted to restricted. A second call with P2
    // on would find them hidden already and replace the mask with an empty one, and they would not
    // come back.
    if (on && restriction.on == 0) {
      restriction.hiddenBars = 0;
      for (int16_t bar = kFirstBar; bar <= kLastBar; ++bar)
        if (area->IsBarShown(bar)) {
          // Bar 9 is bit 0 and bar 14 is bit 5, so the six bars fit one byte. With bars 9 and 11
          // shown the mask is 1 + 4 = 5.
          restriction.hiddenBars |= uint8_t(1u << (bar - kFirstBar));
          area->ShowBar(bar, false);
        }
      document->ShowRulers(false, true);
    } else if (!on && restriction.on != 0) {
      for (int16_t bar = kFirstBar; bar <= kLastBar; ++bar)
        if ((restriction.hiddenBars & (1u << (bar - kFirstBar))) != 0) area->ShowBar(bar, true);
      restriction.hiddenBars = 0;
      // The rulers come back from their property, not from a kept state, so a command 46 given
      // during the restriction decides what is shown now.
      document->ShowRulers(Property(document, kRulersProperty) != 0, true);
    }
    // Recorded last, because the two branches above compare the request with the old state.
    restriction.on = on ? 1 : 0;
  }
  document->Update(true, false, false);
  call.CloseArea(0);
}

// 77, 78: the view kind, the first page's headers and the further view
// value in the language's codes.
void SetView(QZWriteCommandCall& call) {
  const int16_t view = call.Integer(2), headers = call.Integer(3), value = call.Integer(4);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  // In each of the three parameters -1 leaves that setting as it is.
  if (view != -1) {
    if (view < 0 || view > 2) {
      // Each early return closes the area itself, since a context that was opened must be closed
      // on each path.
      call.CloseArea(kBadView);
      return;
    }
    (void)document->SetProperty(kViewModeProperty, view == 0 ? 1 : 0);
    // View 0 sets property 1 and leaves the guides as they were. Views 1 and 2 both clear property
    // 1 and differ in the guides: off for 1, on for 2.
    if (view != 0) (void)document->SetProperty(kGuidesProperty, view == 2 ? 1 : 0);
  }
  if (headers != -1) {
    if (headers < 0 || headers > 2) {
      call.CloseArea(kBadHeaderChoice);
      return;
    }
    (void)document->SetProperty(kDifferentFirstProperty, headers == 0 ? 0 : 1);
    (void)document->SetProperty(kDifferentLeftRightProperty, 0);
  }
  // The language's 0 and 1 are the other way round in the property: 0 stores 1, 1 stores 0, and
  // both 2 and 3 store 2. GetView swaps them back, so a 3 reads as 2.
  if (value != -1) {
    if (value < 0 || value > 3) {
      call.CloseArea(kBadViewValue);
      return;
    }
    (void)document->SetProperty(kViewValueProperty, value == 0 ? 1 : value == 1 ? 0 : 2);
  }
  document->Update(true, false, true);
  call.CloseArea(0);
}

void GetView(QZWriteCommandCall& call) {
  // Zeroed before OpenArea, so that a failed opening leaves 0 in the three outputs.
  for (int n = 2; n <= 4; ++n) call.SetInteger(n, 0);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  const bool pages = Property(document, kViewModeProperty) == 0;
  // The reverse of SetView: property 1 set gives 0; otherwise the guides decide between 2 and 1.
  call.SetInteger(2, int16_t(!pages ? 0 : Property(document, kGuidesProperty) != 0 ? 2 : 1));
  call.SetInteger(3, int16_t(Property(document, kDifferentFirstProperty) != 0 ? 1 : 0));
  const auto further = int16_t(Property(document, kViewValueProperty));
  call.SetInteger(4, int16_t(further == 1 ? 0 : further == 0 ? 1 : further));
  call.CloseArea(0);
}

// 45: the document into the record's field, by the area's document
// manager.
void SaveToField(QZWriteCommandCall& call) {
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  if (QZWritePlugIn* area = AreaObject(call, document))
    if (VPlugInDocMgr* manager = area->GetDocMgr()) manager->SaveDocument();
  call.CloseArea(0);
}

// 113: an internal command as the menu runs it.
void RunCommand(QZWriteCommandCall& call) {
  const int32_t command = call.Long(2);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  // The command runs while the area is open, and its outcome becomes the error the area closes
  // with.
  call.CloseArea(RunInternal(call, document, command, false) ? 0 : kCommandFailed);
}

// The character attribute in the language's value, on the selection.
int16_t SetCharacter(QZWriteDocument* document, int16_t code, double value) {
  return document->SetAttribute(code, value);
}

// 25: a menu command by its language code.
int16_t RunMenuCode(QZWriteCommandCall& call, QZWriteDocument* document, QZWriteEngine* engine, int32_t code) {
  // The first match wins, so a code with an internal command never reaches the built-in codes
  // below. The outcome of that command is not passed on: 0 is returned in each case, whereas
  // command 113 reports 1092.
  if (const int32_t command = QZWriteCallbacks::CommandOfMenuCode(code); command != 0) {
    (void)RunInternal(call, document, command, true);
    return 0;
  }
  if (const int32_t size = SizeOfCode(code); size != 0) return SetCharacter(document, qzattr::kSize, size);
  if (code == kLargerCode || code == kSmallerCode) {
    // The selection's size is turned into the language's value first, because SetCharacter expects
    // the new size in that form.
    double size = 0;
    (void)document->GetAttributeValue(qzattr::kSize, engine->GetProperty(qzattr::kSize), &size);
    // 254 grows to 255 and 255 stays; below, 6 shrinks to 5 and 5 stays. A step beyond either
    // limit changes nothing and counts as success.
    if (code == kLargerCode && size < 255) return SetCharacter(document, qzattr::kSize, size + 1);
    if (code == kSmallerCode && size >= 6) return SetCharacter(document, qzattr::kSize, size - 1);
    return 0;
  }
  if (IsIdleCode(code)) return 0;
  // Tested before the style sheets, whose codes would reach 9905 in a document with 102 of them.
  if (code == kOrangeCode || code == kPurpleCode)
    return SetCharacter(document, qzattr::kColor, code == kOrangeCode ? kOrange : kPurple);
  const std::vector<int16_t> styles = document->GetStyleNumbers();
  // With three style sheets the codes 9804 to 9806 are valid, and 9804 takes styles[0]. The entry
  // holds the style's number, which need not equal its position in the list.
  if (code > kStyleCodeBase && code <= kStyleCodeBase + int32_t(styles.size())) {
    const int16_t error = document->ApplyStyleSheet(styles[size_t(code - kStyleCodeBase - 1)]);
    document->Update(true, false, false);
    return error;
  }
  // Fonts come last because their range grows with the host's list: with 110 fonts it reaches 410,
  // which already stands for size 9.
  if (code > kFirstFontCode && code <= kFirstFontCode + HostFontCount()) {
    // The position in the host's list is not the document's font index, so the font goes by name
    // through the document's font table.
    const int32_t index = document->GetFontTable()->GetFontIndex(HostFontAt(code - kFirstFontCode));
    return SetCharacter(document, qzattr::kFont, index);
  }
  return kUnknownMenuCode;
}

void RunMenuCommand(QZWriteCommandCall& call) {
  const int32_t code = call.Integer(2);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  // RunMenuCode returns its error instead of closing, so the format bar is refreshed and the area
  // closed once, in one place, for each outcome.
  const int16_t error = RunMenuCode(call, document, engine, code);
  RefreshFormatBar(document);
  call.CloseArea(error);
}

// 114, 43, 53: enabling internal commands.
void Permit(QZWriteDocument* document, const QZWriteCommandCall& call, int32_t command, bool enabled) {
  if (QZWritePlugIn* area = AreaObject(call, document)) area->SetMenuItemPermitted(command, enabled ? 1 : 0);
}

// Shared by commands 114 and 43, which read their parameters first and pass them in, so nothing is
// read from the block here except the area.
void EnableCommand(QZWriteCommandCall& call, int32_t command, bool enabled) {
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  Permit(document, call, command, enabled);
  call.CloseArea(0);
}

// The codes RunMenuCode carries out without an internal command, apart from fonts. A code added
// there belongs here too, or commands 53 and 44 will answer 1016 for it.
bool IsBuiltInCode(QZWriteDocument* document, int32_t code) {
  return SizeOfCode(code) != 0 || code == kLargerCode || code == kSmallerCode || IsIdleCode(code) ||
         code == kOrangeCode || code == kPurpleCode ||
         (code > kStyleCodeBase && code <= kStyleCodeBase + int32_t(document->GetStyleNumbers().size()));
}

void EnableMenuCode(QZWriteCommandCall& call) {
  const int32_t code = call.Integer(2);
  const bool enabled = call.Integer(3) != 0;
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  int16_t error = 0;
  // A single command is looked for first, then a group, then the built-in codes, which are
  // accepted without effect because they have no menu item to permit.
  if (const int32_t command = QZWriteCallbacks::CommandOfMenuCode(code); command != 0) {
    Permit(document, call, command, enabled);
  } else if (const MenuGroup* group = GroupOfCode(code)) {
    // Group 300 holds only 1002, the command GetMenuCodeItem asks about when it is given a font
    // code.
    for (int32_t command : group->commands) Permit(document, call, command, enabled);
  } else if (!IsBuiltInCode(document, code)) {
    error = kUnknownMenuCode;
  }
  call.CloseArea(error);
}

// 115, 44: what a menu item shows.
struct ItemState {
  int32_t value = 0;
  VStr<255> valueText, title;
  bool enabled = false;
};
ItemState ReadItem(QZWritePlugIn* area, int32_t command) {
  ItemState state;
  // Without a plug-in object the preset state goes back: value 0, empty texts, not enabled.
  if (area == nullptr) return state;
  (void)area->UpdateFormatBar(true);
  // Read after the format bar has been brought up to date, so the item is not reported from an
  // older selection.
  state.enabled = area->IsMenuItemPermitted(command);
  if (VCommand* item = area->GetCommands()->Get(command)) {
    state.value = item->GetLongValue();
    item->GetValueText(&state.valueText);
    item->GetTitle(&state.title);
    // Both must agree: the permission set by commands such as 42, 53 and 114, and the item's own
    // state. When there is no item, the permission alone decides.
    state.enabled = state.enabled && item->IsEnabled();
  }
  return state;
}

void GetMenuItem(QZWriteCommandCall& call) {
  const int32_t command = call.Long(2);
  // The outputs are preset because a failed OpenArea returns without writing them again.
  call.SetLong(3, 0);
  call.SetString(4, u"");
  call.SetString(5, u"");
  call.SetInteger(6, 0);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  const ItemState state = ReadItem(AreaObject(call, document), command);
  call.SetLong(3, state.value);
  call.SetString(4, &state.valueText);
  call.SetString(5, &state.title);
  call.SetInteger(6, state.enabled ? 1 : 0);
  call.CloseArea(0);
}

void GetMenuCodeItem(QZWriteCommandCall& call) {
  const int32_t code = call.Integer(2);
  call.SetInteger(3, 0);
  call.SetInteger(4, 0);
  call.SetString(5, u"");
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  QZWritePlugIn* area = AreaObject(call, document);
  int16_t error = 0;
  if (const int32_t command = QZWriteCallbacks::CommandOfMenuCode(code); command != 0) {
    const ItemState state = ReadItem(area, command);
    // P3 is a 16-bit integer here, so a value of 70000 goes out as 4464; command 115 gives the
    // whole long.
    call.SetInteger(3, int16_t(state.value));
    call.SetInteger(4, state.enabled ? 1 : 0);
    call.SetString(5, &state.title);
  } else if (IsBuiltInCode(document, code)) {
    // Sizes, colours and style sheets show nothing.
  } else if (code > kFirstFontCode && code <= kFirstFontCode + HostFontCount()) {
    const std::u16string name = HostFontAt(code - kFirstFontCode);
    // Fonts are compared by name, since the code counts in the host's list and the engine's
    // property in the document's font table.
    std::u16string current;
    bool installed = false;
    (void)document->GetFontTable()->GetFontName(engine->GetProperty(qzattr::kFont), &current, &installed);
    // Checked only if the whole selection has one font and that font has this name; a mixed
    // selection gives 0.
    call.SetInteger(3, engine->IsUniform(qzattr::kFont) && current == name ? 1 : 0);
    // A missing plug-in object counts as enabled here, while ReadItem reports its items as not
    // enabled.
    call.SetInteger(4, area == nullptr || area->IsMenuItemPermitted(kChooseFontCommand) ? 1 : 0);
    call.SetString(5, name);
  } else {
    error = kUnknownMenuCode;
  }
  call.CloseArea(error);
}

// 39: the text of a plug-in error.
void ErrorText(QZWriteCommandCall& call) {
  const int16_t error = call.Integer(1);
  VStr<255> text;
  VResFile* resources = call.package->GetResFile();
  // List entries count from 1, so error 1000 takes entry 1 and 1016 entry 17. Outside 1000 to
  // 1100, or without resources, the text stays empty.
  if (error >= kFirstErrorText && error <= kLastErrorText && resources != nullptr)
    resources->GetIndString(&text, int16_t(gQZWriteStringListBase + kErrorListOffset), int16_t(error - 999));
  call.ResultString(&text);
}

// 30: the older option setter; values other than 0 and 1 leave the option.
void SetOlderOptions(QZWriteCommandCall& call) {
  const int16_t ask = call.Integer(2), keep = call.Integer(3), noPicture = call.Integer(4),
                noUndo = call.Integer(5);
  const auto given = [](int16_t value) { return value == 0 || value == 1; };
  // P1 of 0 sets the package's own options and opens no area. P3 is not used in that case; it
  // reaches only a document, as option 4.
  if (call.Long(1) == 0) {
    if (given(ask)) (void)call.package->SetOption(0, ask, nullptr);
    // P4 and P5 are worded as refusals and the options as permissions, so 1 stores 0 and 0 stores
    // 1.
    if (given(noPicture)) (void)call.package->SetOption(1, int16_t(1 - noPicture), nullptr);
    if (given(noUndo)) (void)call.package->SetOption(2, int16_t(1 - noUndo), nullptr);
    return;
  }
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  if (given(ask)) (void)document->SetOption(0, ask, {});
  if (given(keep)) (void)document->SetOption(4, keep, {});
  if (given(noPicture)) (void)document->SetOption(1, int16_t(1 - noPicture), {});
  if (given(noUndo)) {
    (void)document->SetOption(2, int16_t(1 - noUndo), {});
    // Only the option taken from P5 asks for a new format bar; the other three leave it as it is.
    RefreshFormatBar(document);
  }
  call.CloseArea(0);
}

// 31, 32, 65: the host's fonts.
void FontNumber(QZWriteCommandCall& call) {
  VStr<255> name;
  call.String(1, &name);
  call.ResultLong(gSystem != nullptr ? gSystem->GetFontNumber(&name) : 0);
}

void FontName(QZWriteCommandCall& call) {
  VStr<255> name;
  if (gSystem != nullptr) gSystem->GetFontName(call.Integer(1), &name);
  call.ResultString(&name);
}

void FontList(QZWriteCommandCall& call) {
  // P1 is used in place as a host value and receives the list, so its address is taken directly
  // and tested below before anything is assigned.
  auto* array = static_cast<TaggedValue*>(call.At(1));
  VStringArray* fonts = HostFonts();
  if (array != nullptr && fonts != nullptr) AssignValueToHostValue(fonts, array);
}

// 79, 80: colours from and to 16-bit components.
void ColourOfComponents(QZWriteCommandCall& call) {
  // Keeps the high byte of a 16-bit component: 0xFFFF gives 0xFF. The unsigned cast comes before
  // the shift, and the mask drops whatever lies above 16 bits. Components 0xFFFF, 0x9900 and 0
  // make 0xFF9900.
  const auto high = [&](int n) { return (uint32_t(call.Long(n)) >> 8) & 0xFF; };
  call.ResultLong(int32_t((high(1) << 16) | (high(2) << 8) | high(3)));
}

void ComponentsOfColour(QZWriteCommandCall& call) {
  const auto colour = uint32_t(call.Long(1));
  // The shift is 16, 8 and 0 for P2, P3 and P4, so 0xFF9900 gives 0xFF00, 0x9900 and 0. The low
  // byte of a component does not survive the way there and back: 65535 returns as 65280.
  for (int n = 2; n <= 4; ++n) call.SetLong(n, int32_t(((colour >> (8 * (4 - n))) & 0xFF) * 256));
}

}  // namespace qzwrite_control_commands

// True says that the number belongs to this group, not that the command succeeded; a failure is
// reported through the area context.
bool QZWriteControlCommand(QZWriteCommandCall& call) {
  using namespace qzwrite_control_commands;
  switch (call.command) {
    case 9: Freeze(call); return true;
    case 10: UpdateNow(call); return true;
    case 27: ShowSelectionFormat(call); return true;
    case 85: ComputeReferences(call); return true;
    case 29: HideFormattingBar(call); return true;
    case 46: ShowRulers(call); return true;
    case 86: SetViewOptions(call); return true;
    case 87: GetViewOption(call); return true;
    case 42: Restrict(call); return true;
    case 77: SetView(call); return true;
    case 78: GetView(call); return true;
    case 45: SaveToField(call); return true;
    case 113: RunCommand(call); return true;
    case 25: RunMenuCommand(call); return true;
    case 114: {
      // Taken from the block here because EnableCommand opens the area at once and expects the
      // command and the flag ready.
      const int32_t command = call.Long(2);
      EnableCommand(call, command, call.Integer(3) != 0);
      return true;
    }
    // The same path as 114 with the command fixed at 407, so the flag is in P2 instead of P3.
    case 43: EnableCommand(call, kFieldCommand, call.Integer(2) != 0); return true;
    case 53: EnableMenuCode(call); return true;
    case 115: GetMenuItem(call); return true;
    case 44: GetMenuCodeItem(call); return true;
    case 39: ErrorText(call); return true;
    // A static call: the page number comes without an area, so P1 is not looked at.
    case 26: call.ResultLong(QZWriteDocument::PrintingPageNumber()); return true;
    case 30: SetOlderOptions(call); return true;
    case 31: FontNumber(call); return true;
    case 32: FontName(call); return true;
    case 65: FontList(call); return true;
    case 79: ColourOfComponents(call); return true;
    case 80: ComponentsOfColour(call); return true;
    // The number is claimed and answered with 0 without opening an area, so it is not offered to a
    // further group.
    case 91: call.ResultLong(0); return true;
    default: return false;
  }
}
