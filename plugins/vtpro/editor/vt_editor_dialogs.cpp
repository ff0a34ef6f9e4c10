/*
 * Runs the editor's modal dialogs. Each function fills a VTDialogSession with named form
 * variables, runs a form by its name and, on answer 1, reads the variables back into the caller's
 * record; -1 means that the form could not be prepared or shown. TextParts keeps an object's
 * packed texts open meanwhile, and PickLists holds the lists for script editing until the form
 * takes them. Both are declared before the session, so the session is destroyed first and the
 * texts are packed last, after everything has been read back.
 */
#include "plugins/vtpro/editor/vt_editor_dialogs.h"

#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_command_lists.h"
#include "plugins/vtpro/entry/vt_dialogs.h"
#include "plugins/vtpro/entry/vt_formats.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/entry/vt_variable_lists.h"
#include "plugins/vtpro/model/vt_text_block.h"

namespace vt_editor_dialogs {

constexpr int16_t kHostStrings = 15003;
constexpr const char* kAccept = "dVT_btnOK";
constexpr const char* kRadio = "dVT_rb_";
constexpr uint8_t kNameRoom = 31;
constexpr int32_t kShowHTMLOff = 4;
constexpr int32_t kAlwaysActiveSections = 0xC081;  // 0, 7, 14 and 15
constexpr uint8_t kBold = 1, kItalic = 2;
constexpr int32_t kSectionChecked = 15401, kSectionUnchecked = 15400;

Handle PackageOf(Handle context) { return VTContext(context)->package; }

// The option bit switches the HTML off, so a clear bit shows it. Filling and reading back must use
// the same test, or variables that were never filled would overwrite stored texts.
bool ShowsHTML(Handle context) { return (VTContext(context)->areaOptions & kShowHTMLOff) == 0; }
bool ShowsScripts(Handle context) { return VTContext(context)->optionScriptEdit != 0; }

void HostString(StringPtr out, int16_t item) { VTPluginString(out, kHostStrings, item); }

// A name with the byte 215 for "<>" as the user sees it, and back (cut).
void ShownName(StringPtr out, ConstStringPtr stored) {
  VTCopyText(out, stored);
  VTConvertIPPrefix(out, 1);
}
// The conversion runs on the full text before the cut, so the limit applies to the stored form: a
// typed "<>" followed by 30 characters is 32 bytes, becomes 31 and still fits. The field needs
// room + 1 bytes, one of them for the length.
void StoredName(uint8_t* field, ConstStringPtr typed, uint8_t room) {
  Str255 name;
  VTCopyText(name, typed);
  VTConvertIPPrefix(name, 2);
  field[0] = std::min<uint8_t>(name[0], room);
  std::memcpy(field + 1, name + 1, field[0]);
}
// Copies at most `room` bytes and sets the length to match: a text of 40 with room for 31 is
// stored with length 31. Bytes beyond the new length keep their old contents.
void CutInto(uint8_t* field, ConstStringPtr text, uint8_t room) {
  field[0] = std::min<uint8_t>(text[0], room);
  std::memcpy(field + 1, text + 1, field[0]);
}

// The four texts of a block, unpacked while a dialog offers one of them
// and packed again when it is done, accepted or not. A block made for the
// dialog goes again unless the dialog was accepted.
class TextParts {
 public:
  // Whether the block was null is noted before unpacking, since unpacking may create one. The
  // pointer leads into the caller's record, which must stay in place until the destructor has run.
  // When no text is offered the block is not opened, and the destructor leaves it alone.
  TextParts(Handle* block, bool offered) : block_(block), wasNull_(*block == nullptr) {
    if (offered) open_ = VTUnpackTextBlock(block_, parts_) >= 0;
  }
  ~TextParts() {
    if (!open_) return;
    // Packing has to come before the test below, because it may write the block's handle. If
    // packing fails, the loose parts are freed here.
    if (VTPackTextBlock(block_, parts_, false) != 0) VTFreeTextParts(parts_);
    if (wasNull_ && !accepted_) VTFreeHandle(block_);
  }
  TextParts(const TextParts&) = delete;
  TextParts& operator=(const TextParts&) = delete;
  Handle Part(int i) const { return open_ ? parts_[i] : nullptr; }
  // Part i becomes the text read back (the old part released).
  void Replace(int i, Handle text) {
    // A null text means that nothing was read back, so the old part stays instead of being erased.
    if (!open_ || text == nullptr) return;
    VTFreeHandle(&parts_[i]);
    parts_[i] = text;
  }
  void Accept() { accepted_ = true; }

 private:
  Handle* block_;
  // By index: 0 is the script, 1 the HTML before the element, 2 the HTML after it, and 3 the
  // picture dialog's own HTML.
  Handle parts_[4] = {};
  bool wasNull_, open_ = false, accepted_ = false;
};

// The three pick lists of script editing; the command list is made first.
struct PickLists {
  // The lists belong to this struct until HandTo gives them away. A dialog that returns early or
  // does not show scripts leaves them here, and the destructor frees them.
  Handle structure = nullptr, variables = nullptr, commands = nullptr;
  explicit PickLists(Handle context) {
    // A failed build counts as no list at all, so one missing list does not keep the dialog from
    // opening.
    if (VTReportCommandsToHierList(context, &commands) != 0) commands = nullptr;
    if (VTGetStructureHierList(context, &structure) != 0) structure = nullptr;
    if (VTVariablesToHierList(context, 0, &variables) != 0) variables = nullptr;
  }
  // The form takes them (an empty list for one that could not be made).
  void HandTo(VTDialogSession* dialog) {
    dialog->SetList("dVT_oStructList", structure);
    dialog->SetList("dVT_oVariableList", variables);
    dialog->SetList("dVT_oCommandList", commands);
    // The form owns the lists now; without clearing these members the destructor would free them a
    // second time.
    structure = variables = commands = nullptr;
  }
  ~PickLists() {
    VTFreeHandle(&structure);
    VTFreeHandle(&variables);
    VTFreeHandle(&commands);
  }
  PickLists(const PickLists&) = delete;
  PickLists& operator=(const PickLists&) = delete;
};

void SetFlag(VTDialogSession* d, const char* name, const VTObjectRecord& o, int32_t bit) {
  d->SetLong(name, (o.objectFlags & bit) != 0 ? 1 : 0);
}
// Yields the bit or 0, so that several boxes can be combined into a new flag word. ReadFlag
// changes a single bit in the existing word instead.
int32_t FlagOf(const VTDialogSession& d, const char* name, int32_t bit) { return d.Long(name) != 0 ? bit : 0; }
void ReadFlag(const VTDialogSession& d, const char* name, VTObjectRecord* o, int32_t bit) {
  VTSetObjectFlag(o, bit, d.Long(name) != 0);
}

void SetArea(VTDialogSession* d, Handle context) { d->SetLong("dVT_AREA", int32_t(VTContext(context)->reference)); }
void SetObject(VTDialogSession* d, const VTObjectRecord& o) { d->SetLong("dVT_OBJECT", o.order); }

// The objects every object dialog with HTML texts starts with, and the
// fixed-size boxes read back.
void FillObjectHead(VTDialogSession* d, Handle context, const VTObjectRecord& o, bool html) {
  SetArea(d, context);
  SetObject(d, o);
  d->SetLong("dVT_iShowHTML", html ? 1 : 0);
  SetFlag(d, "dVT_cbFixH", o, kVTFixH);
  SetFlag(d, "dVT_cbFixV", o, kVTFixV);
}
void ReadFixedBoxes(const VTDialogSession& d, VTObjectRecord* o) {
  ReadFlag(d, "dVT_cbFixH", o, kVTFixH);
  ReadFlag(d, "dVT_cbFixV", o, kVTFixV);
}

// The HTML written before and after an element: parts 2 and 3.
void FillHTMLPair(VTDialogSession* d, const TextParts& texts) {
  d->SetLongText("dVT_tPreHTML", texts.Part(1));
  d->SetLongText("dVT_tPostHTML", texts.Part(2));
}
void ReadHTMLPair(const VTDialogSession& d, TextParts* texts) {
  texts->Replace(1, d.LongText("dVT_tPreHTML"));
  texts->Replace(2, d.LongText("dVT_tPostHTML"));
}

// Enables the accept button when `valid` changes (between update marks).
class AcceptSwitch {
 public:
  // Starts from the assumption that the form opens with its accept button enabled. Only a change
  // of state reaches the form, so typing one valid value after another causes no redrawing. The
  // session must outlive this object, which keeps a reference to it.
  explicit AcceptSwitch(const VTDialogSession& d) : d_(d) {}
  void Show(bool valid) {
    if (valid == enabled_) return;
    d_.BeginUpdate();
    d_.Enable(kAccept, valid);
    d_.EndUpdate();
    enabled_ = valid;
  }

 private:
  const VTDialogSession& d_;
  bool enabled_ = true;
};

// The check boxes shared by the field and variable dialogs.
struct FlagBox {
  const char* name;
  int32_t bit;
};
// One table serves both filling and reading, so a box that is shown is also read back. The two
// bits for replacing empty values are handled apart, because one depends on the other.
constexpr FlagBox kValueFlagBoxes[] = {
    {"dVT_cbFixH", kVTFixH},           {"dVT_cbFixV", kVTFixV},
    {"dVT_cbPrintVarWidth", kVTPrintVarWidth}, {"dVT_cbPrintVarDepth", kVTPrintVarDepth},
    {"dVT_cbRepeat", kVTRepeat},       {"dVT_cbUseVOffset", kVTUseVOffset},
    {"dVT_cbUseHOffset", kVTUseHOffset}, {"dVT_cbShowCalculated", kVTShowComputedValue},
    {"dVT_cbRecord", kVTRecordTotals},
};

// What the field and variable dialogs share: filled...
void FillValueObject(VTDialogSession* d, Handle context, const VTObjectRecord& o, TextParts* texts) {
  SetArea(d, context);
  SetObject(d, o);
  d->SetLong("dVT_iShowHTML", ShowsHTML(context) ? 1 : 0);
  d->SetLong("dVT_iShowScript", ShowsScripts(context) ? 1 : 0);
  for (const FlagBox& box : kValueFlagBoxes) SetFlag(d, box.name, o, box.bit);
  // Either bit ticks the main box, while the second box shows the row form alone. An object with
  // only the row bit opens with both boxes ticked, and reading them back gives the row bit alone
  // again.
  d->SetLong("dVT_cbReplaceEmpty", (o.objectFlags & (kVTReplaceEmpty | kVTReplaceEmptyRow)) != 0 ? 1 : 0);
  SetFlag(d, "dVT_cbReplaceEmptyRow", o, kVTReplaceEmptyRow);
  d->SetLong("dVT_iVOffset", o.vOffset);
  d->SetLong("dVT_iHOffset", o.hOffset);
  d->SetRadio(kRadio, 0, 4, o.recordMode);
  Str255 shown;
  ShownName(shown, o.recordVariable);
  d->SetText("dVT_sRecordVar", shown);
  d->SetText("dVT_sDisplayFilter", o.displayFilter);
  if (ShowsHTML(context)) FillHTMLPair(d, *texts);
  if (ShowsScripts(context)) d->SetLongText("dVT_tScript", texts->Part(0));
}

// ... and read back. The flags are made anew from the boxes: a bit the
// dialog does not show is cleared.
void ReadValueObject(const VTDialogSession& d, Handle context, VTObjectRecord* o, TextParts* texts) {
  int32_t flags = 0;
  for (const FlagBox& box : kValueFlagBoxes) flags |= FlagOf(d, box.name, box.bit);
  // The two bits exclude each other here: with the main box off neither is set, whatever the row
  // box says.
  if (d.Long("dVT_cbReplaceEmpty") != 0) flags |= d.Long("dVT_cbReplaceEmptyRow") != 0 ? kVTReplaceEmptyRow : kVTReplaceEmpty;
  o->objectFlags = flags;
  o->vOffset = int16_t(d.Long("dVT_iVOffset"));
  o->hOffset = int16_t(d.Long("dVT_iHOffset"));
  // No button chosen counts as mode 0.
  o->recordMode = int16_t(std::max<int16_t>(d.Radio(kRadio, 0, 4), 0));
  Str255 text;
  d.Text("dVT_sRecordVar", text);
  StoredName(o->recordVariable, text, kNameRoom);
  d.Text("dVT_sDisplayFilter", text);
  CutInto(o->displayFilter, text, 63);
  // The filter's code among the known display formats, as the object
  // commands compute it whenever the filter is set.
  o->modeIndex = VTDisplayFormatNumber(PackageOf(context), kVTDateKind, o->displayFilter);
  if (ShowsHTML(context)) ReadHTMLPair(d, texts);
  if (ShowsScripts(context)) texts->Replace(0, d.LongText("dVT_tScript"));
  // The object may now name another field or variable, so the source index found for the old one
  // is dropped.
  o->sourceIndex = -1;
}

// The field and section dialogs pick from the area's structure menus:
// they are built from the host's structure when the area has none yet.
// A build that fails part way keeps what it made; the lists made from the
// menus then tell what is missing.
void EnsureStructureMenus(Handle context) {
  // An existing table menu is taken as proof that the menus were built, so opening further dialogs
  // does not build them again.
  if (VTContext(context)->tableMenu == nullptr) (void)VTBuildStructureMenus(context);
}

// The parent of a field's list: the table and the menu id of its fields'
// submenu, through the area's structure map (the entry of the field, or of
// field 1 for no field). Failing that, for a field, the table's item in
// the main table menu carries its submenu's id as its mark.
int32_t FieldParent(Handle context, int16_t table, int16_t field) {
  // The result holds the table in the upper 16 bits and the menu id in the lower: table 3 with
  // menu id 120 gives 3 * 65536 + 120 = 196728. It is 0 when no parent is found.
  Handle map = VTContext(context)->fieldSourceList;
  const int32_t entry = VTFindMapEntry(map, table, field == 0 ? int16_t(1) : field);
  if (entry >= 0) return int32_t(table) * 65536 + VTStructureMapAt(map, entry)->menuId;
  MenuHandle menu = VTContext(context)->tableMenu;
  // Only a real field goes on to the search through the main menu. With no field, a missing entry
  // for field 1 already means that the table has no list of fields to point to.
  if (field == 0 || menu == nullptr) return 0;
  const int32_t n = VTStructureMapCount(map);
  for (int32_t i = 0; i < n; ++i) {
    const VTStructureMapEntry e = *VTStructureMapAt(map, i);
    // An entry with field number 0 in the main table menu stands for the table itself, and its
    // item number leads to the mark that holds the submenu's id.
    if (e.tableNumber == table && e.fieldNumber == 0 && e.menuId == kVTMainTableMenuId)
      return int32_t(table) * 65536 + GetMenuItemMark(menu, e.item);
  }
  return 0;
}

}  // namespace vt_editor_dialogs

using namespace vt_editor_dialogs;

// The three boxes open ticked whatever the caller passed in. Cancelling sets all three values to
// 0, while -1 leaves them as they were, so a caller can go on with its own settings when the
// dialog could not be shown.
int16_t VTAdjustDialog(Handle context, int16_t* positions, int16_t* sections, int16_t* guides) {
  VTDialogSession d(PackageOf(context), context);
  int16_t answer = -1;
  if (d.Ready()) {
    SetArea(&d, context);
    d.SetLong("dVT_cbAdjustPositions", 1);
    d.SetLong("dVT_cbAdjustSections", 1);
    d.SetLong("dVT_cbAdjustGuides", 1);
    answer = d.Run("VT_Adjust_d", nullptr, 0);
  }
  if (answer == 1) {
    *positions = d.Long("dVT_cbAdjustPositions") != 0 ? 1 : 0;
    *sections = d.Long("dVT_cbAdjustSections") != 0 ? 1 : 0;
    *guides = d.Long("dVT_cbAdjustGuides") != 0 ? 1 : 0;
  } else if (answer == 0) {
    *positions = *sections = *guides = 0;
  }
  return answer;
}

int16_t VTChangeObjectDialog(Handle context, int32_t objectReference, int16_t* choice) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  SetArea(&d, context);
  d.SetLong("dVT_OBJECT", objectReference);
  d.SetRadio(kRadio, 1, 6, *choice);
  const int16_t answer = d.Run("VT_ChangeObj_d", nullptr, 0);
  if (answer == 1) {
    const int16_t chosen = d.Radio(kRadio, 1, 6);
    // Accepting with no button chosen keeps the caller's earlier choice.
    if (chosen != 0) *choice = chosen;
  }
  return answer;
}

// The user edits top, left, height and width, not the four edges. Bounds with top 10 and bottom 50
// are shown as top 10 and height 40, and the bottom is computed again from these on accepting. The
// bounds change only on answer 1.
int16_t VTPositionDialog(Handle context, VTRect* bounds, int16_t unit) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  static const char* const kNames[4] = {"dVT_sObjectTop", "dVT_sObjectLeft", "dVT_sObjectHeight", "dVT_sObjectWidth"};
  int32_t good[4] = {bounds->top, bounds->left, bounds->bottom - bounds->top, bounds->right - bounds->left};
  SetArea(&d, context);
  for (int i = 0; i < 4; ++i) {
    Str255 text;
    VTLengthToText(good[i], unit, text);
    d.SetText(kNames[i], text);
  }
  int32_t read[4] = {};
  // On accepting, each value is read; the first one out of range is put
  // back as it was, selected, with a beep, and the dialog goes on. The top
  // and left may be 0 (the edge of the page area).
  const int16_t answer = d.Run("VT_PositionObj_d", nullptr, 0, [&](const char* hit, bool accepting) {
    // Other clicks pass unchecked, so a half-typed value does not beep while the user moves
    // between the fields.
    if (std::strcmp(hit, kAccept) != 0 && !accepting) return true;
    for (int i = 0; i < 4; ++i) {
      Str255 text;
      d.Text(kNames[i], text);
      // The call takes the unit by address, so it gets a copy; the text put back must still be
      // written in the dialog's own unit.
      int16_t u = unit;
      read[i] = VTTextToLength(text, &u);
      // Top and left accept 0 to 32000, height and width 1 to 32000, since an object must have
      // some extent.
      if (read[i] < (i < 2 ? 0 : 1) || read[i] > 32000) {
        VTLengthToText(good[i], unit, text);
        d.BeginUpdate();
        d.SetText(kNames[i], text);
        d.EndUpdate();
        d.SelectWhole(kNames[i]);
        SysBeep(1);
        return false;
      }
      // A value that passed becomes the one to fall back on. If the top is changed to a valid 20
      // and the left is then refused, the top keeps 20 and only the left is put back.
      good[i] = read[i];
    }
    return true;
  });
  if (answer == 1) {
    *bounds = VTRect{int16_t(read[0]), int16_t(read[1]), int16_t(read[0] + read[2]), int16_t(read[1] + read[3])};
  }
  return answer;
}

int16_t VTSectionPositionDialog(Handle context) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  SetArea(&d, context);
  d.SetRadio(kRadio, 1, 4, 1);
  const int16_t answer = d.Run("VT_SectPosition_d", nullptr, 0);
  // The answer is the chosen position itself, 1 to 4, and not the usual 1 for confirmed. Cancelled
  // and failed runs still give 0 and -1.
  return answer == 1 ? d.Radio(kRadio, 1, 4) : answer;
}

namespace vt_editor_dialogs {

// In mode 1 a tick means that the section is active, in other modes that it is active and also
// prints. An inactive section is therefore unticked in both, even if its print flag is set.
bool SectionChecked(const VTSectionRecord& r, int16_t mode) {
  return mode == 1 ? r.sectionActive != 0 : r.sectionActive != 0 && r.printSection != 0;
}

// The 16 sections as a list: reference i + 1, the label, checked or not;
// mode 1 shows the sections always there in bold, mode 0 the inactive ones
// in italic.
Handle SectionList(const VTSectionTable& t, int16_t mode) {
  VTHierListWriter w;
  for (int16_t i = 0; i < kVTSectionCount; ++i) {
    const VTSectionRecord& r = t.records[i];
    uint8_t style = 0;
    if (mode == 1 && ((kAlwaysActiveSections >> i) & 1) != 0) style = kBold;
    if (mode == 0 && r.sectionActive == 0) style = kItalic;
    Str255 label;
    CutInto(label, t.labels[i].text, kNameRoom);
    // List references count from 1 but the mask's bits from 0, so reference 8 belongs to bit 7.
    w.Item(SectionChecked(r, mode) ? kSectionChecked : kSectionUnchecked, i + 1, style, label, false);
  }
  w.End();
  Handle list = nullptr;
  return w.Into(&list) == 0 ? list : nullptr;
}

}  // namespace vt_editor_dialogs

int16_t VTSectionListDialog(Handle context, Handle sections, int16_t mode) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  int32_t mask = 0;
  // The mask is built with the same test as the ticks in the list, so the two agree when the form
  // opens. Sections 0 and 3 alone give 1 + 8 = 9.
  for (int16_t i = 0; i < kVTSectionCount; ++i)
    if (SectionChecked(VTSections(sections)->records[i], mode)) mask |= int32_t(1) << i;
  SetArea(&d, context);
  d.SetList("dVT_oSectionList", SectionList(*VTSections(sections), mode));
  Str255 text;
  VTPluginString(text, kVTPluginStrings, mode == 1 ? 25 : 26);
  d.SetText("dVT_sDialogInfo", text);
  d.SetLong("dVT_lActiveSections", mask);
  Str255 title;
  HostString(title, mode == 1 ? 165 : 181);
  const int16_t answer = d.Run("VT_SectionList_d", title, 0);
  if (answer != 1) return answer;
  int32_t chosen = d.Long("dVT_lActiveSections");
  // An unchanged mask must not be written back: in mode 1 that would turn printing on for each
  // active section, including those set not to print.
  if (chosen == mask) return answer;
  // A fixed section that was unticked comes back here: with bit 7 cleared in the form, the or with
  // 0xC081 sets it again.
  if (mode == 1) chosen |= kAlwaysActiveSections;
  VTSectionTable* t = VTSections(sections);
  for (int16_t i = 0; i < kVTSectionCount; ++i) {
    const int16_t on = int16_t((chosen >> i) & 1);
    // Mode 1 sets printing and activity together. Mode 0 changes printing only, so ticking an
    // inactive section there does not make it active.
    t->records[i].printSection = on;
    if (mode == 1) t->records[i].sectionActive = on;
  }
  return answer;
}

int16_t VTReportSourceDialog(Handle context, Handle document, int16_t mode) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  Handle tables = nullptr;
  const int32_t flags = VTContext(context)->structureOptions | kVTListReportMenu | kVTListHidden |
                        kVTListKeepEmptyTables | kVTListAlternativeMenu;
  if (VTTablesToHierList(context, flags, &tables) != 0 || tables == nullptr) return -1;
  const VTReportDocument* doc = VTDoc(document);
  SetArea(&d, context);
  d.SetList("dVT_oTableList", tables);
  // Mode 0 hands the form the kind negated, 2 as -2, while the radio buttons get the plain value
  // in both modes. What is stored afterwards comes from this variable, not from the buttons.
  d.SetLong("dVT_iType", mode == 0 ? -doc->dataSourceKind : doc->dataSourceKind);
  d.SetRadio(kRadio, 1, 4, doc->dataSourceKind);
  d.SetLong("dVT_iValue", doc->sourceValue);
  Str255 shown;
  ShownName(shown, doc->sourceName);
  d.SetText("dVT_sVarName", shown);
  Str255 title;
  HostString(title, mode == 1 ? 174 : 179);
  const int16_t answer = d.Run("VT_TableOpts_d", title, 0);
  if (answer != 1) return answer;
  // The document is looked up again after the run, because its block may have moved while the
  // dialog was open.
  VTReportDocument* out = VTDoc(document);
  out->dataSourceKind = int16_t(d.Long("dVT_iType"));
  out->sourceValue = int16_t(d.Long("dVT_iValue"));
  Str255 typed;
  d.Text("dVT_sVarName", typed);
  StoredName(out->sourceName, typed, kNameRoom);
  return answer;
}

int16_t VTPrintOptionsDialog(Handle context) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  const VTAreaContext* c = VTContext(context);
  const bool html = ShowsHTML(context);
  SetArea(&d, context);
  d.SetLong("dVT_iShowHTML", html ? 1 : 0);
  d.SetLong("dVT_rbAllSections", c->textScope == 1 ? 1 : 0);
  d.SetLong("dVT_rbBodySection", c->textScope == 2 ? 1 : 0);
  d.SetLong("dVT_cbStaticText", c->includeStaticText == 1 ? 1 : 0);
  d.SetLong("dVT_cbUseObjectOrder", (c->outputOptions & kVTOutputObjectOrder) != 0 ? 1 : 0);
  d.SetLong("eVT_rbOutputHTML", (c->outputOptions & kVTOutputHTML) != 0 ? 1 : 0);
  d.SetLong("eVT_rbOutputASCII", (c->outputOptions & kVTOutputHTML) == 0 ? 1 : 0);
  d.SetLong("dVT_iFieldDelim", c->fieldDelimiter);
  d.SetLong("dVT_iRecDelim", c->recordDelimiter);
  bool opened = false;
  const int16_t answer = d.Run("VT_PrintOpts_d", nullptr, 0, [&](const char*, bool) {
    // The button can be disabled only once the form is up, so this waits for the first call from
    // the running dialog and is done once.
    if (!opened && !html) d.Enable("eVT_rbOutputHTML", false);
    opened = true;
    return true;
  });
  if (answer != 1) return answer;
  VTAreaContext* out = VTContext(context);
  // The scope becomes 1 only when the button for all sections is on; otherwise it is 2, also when
  // neither button was chosen.
  out->textScope = d.Long("dVT_rbAllSections") != 0 ? 1 : 2;
  out->includeStaticText = d.Long("dVT_cbStaticText") != 0 ? 1 : 0;
  // The options are rebuilt from these two controls, so other bits in the word are cleared.
  out->outputOptions = (d.Long("eVT_rbOutputHTML") != 0 ? kVTOutputHTML : 0) |
                       (d.Long("dVT_cbUseObjectOrder") != 0 ? kVTOutputObjectOrder : 0);
  out->fieldDelimiter = int16_t(d.Long("dVT_iFieldDelim"));
  out->recordDelimiter = int16_t(d.Long("dVT_iRecDelim"));
  return answer;
}

// The whole report is preselected, and the caller's value is written only when the dialog is
// confirmed.
int16_t VTPrintPreviewDialog(Handle context, int16_t* pageOnly) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  SetArea(&d, context);
  d.SetLong("dVT_rbPrintPage", 0);
  d.SetLong("dVT_rbPrintReport", 1);
  const int16_t answer = d.Run("VT_PrintPreviewOpts_d", nullptr, 0);
  if (answer == 1) *pageOnly = d.Long("dVT_rbPrintPage") != 0 ? 1 : 0;
  return answer;
}

int16_t VTStandardOptionsDialog(Handle context, VTObjectRecord* object) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  SetArea(&d, context);
  SetObject(&d, *object);
  SetFlag(&d, "dVT_cbFixH", *object, kVTFixH);
  SetFlag(&d, "dVT_cbFixV", *object, kVTFixV);
  Str255 info, more;
  VTPluginString(info, kVTPluginStrings, object->kind == kVTOval ? 11 : 10);
  // The message is put together from two strings: the first names the kind of object, with item 11
  // for ovals and 10 for the rest, and the second is common to both.
  HostString(more, 56);
  VTAppendText(info, more);
  d.SetText("dVT_sDialogInfo", info);
  const int16_t answer = d.Run("VT_StdOpts_d", nullptr, 0);
  if (answer == 1) {
    ReadFlag(d, "dVT_cbFixH", object, kVTFixH);
    ReadFlag(d, "dVT_cbFixV", object, kVTFixV);
  }
  return answer;
}

namespace vt_editor_dialogs {

// The low four bits stand for the sides to draw. These boxes are read back one at a time with
// ReadFlag, so object flags not listed here survive the dialog.
constexpr FlagBox kRectangleBoxes[] = {
    {"dVT_cbFixH", kVTFixH}, {"dVT_cbFixV", kVTFixV}, {"dVT_cbGrowH", kVTGrowH}, {"dVT_cbGrowV", kVTGrowV},
    {"dVT_cbLeft", 0x1},     {"dVT_cbTop", 0x2},      {"dVT_cbRight", 0x4},      {"dVT_cbBottom", 0x8},
};

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace vt_editor_dialogs

int16_t VTRectangleOptionsDialog(Handle context, VTObjectRecord* object) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  SetArea(&d, context);
  SetObject(&d, *object);
  // A count of 0 or less is shown as 1, so the dialog opens with values that pass its own check.
  d.SetLong("dVT_iRows", std::max<int16_t>(object->rowCount, 1));
  d.SetLong("dVT_iCols", std::max<int16_t>(object->columnCount, 1));
  for (const FlagBox& box : kRectangleBoxes) SetFlag(&d, box.name, *object, box.bit);
  AcceptSwitch accept(d);
  const int16_t answer = d.Run("VT_RectOpts_d", nullptr, 0, [&](const char*, bool) {
    // Both counts must be valid together. With 0 rows the accept button goes off, and the false
    // result also refuses an accept that arrives by another way, such as a key.
    const bool valid = InRange(d.Long("dVT_iRows"), 1, 31999) && InRange(d.Long("dVT_iCols"), 1, 31999);
    accept.Show(valid);
    return valid;
  });
  if (answer == 1) {
    for (const FlagBox& box : kRectangleBoxes) ReadFlag(d, box.name, object, box.bit);
    object->rowCount = int16_t(d.Long("dVT_iRows"));
    object->columnCount = int16_t(d.Long("dVT_iCols"));
  }
  return answer;
}

int16_t VTFontSizeDialog(Handle context, int16_t* size) {
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  SetArea(&d, context);
  // A size outside 1 to 144 opens as 9; the caller's size stays as it was unless the dialog is
  // confirmed.
  d.SetLong("dVT_iSize", InRange(*size, 1, 144) ? *size : 9);
  AcceptSwitch accept(d);
  const int16_t answer = d.Run("VT_FontSize_d", nullptr, 0, [&](const char*, bool) {
    const bool valid = InRange(d.Long("dVT_iSize"), 1, 144);
    accept.Show(valid);
    return valid;
  });
  if (answer == 1) *size = int16_t(d.Long("dVT_iSize"));
  return answer;
}

int16_t VTScriptDialog(Handle context, int16_t kind, Handle* script, ConstStringPtr objectName) {
  PickLists lists(context);
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  SetArea(&d, context);
  d.SetText("dVT_sObjectName", objectName != nullptr ? objectName : reinterpret_cast<ConstStringPtr>(""));
  Str255 label{};
  // Kinds 1 to 6 take strings 14 to 19, so kind 3 shows string 16. Another kind opens the editor
  // without a label.
  if (kind >= 1 && kind <= 6) VTPluginString(label, kVTPluginStrings, int16_t(13 + kind));
  d.SetText("dVT_sScriptType", label);
  d.SetLongText("dVT_tScript", *script);
  lists.HandTo(&d);
  const int16_t answer = d.Run("VT_ScriptEditor_d", nullptr, 0);
  if (answer == 1) {
    Handle edited = d.LongText("dVT_tScript");
    // The old script is freed only once a new one is in hand, so a text that could not be read
    // back leaves the script unchanged.
    if (edited != nullptr) {
      VTFreeHandle(script);
      *script = edited;
    }
  }
  return answer;
}

int16_t VTTextObjectDialog(Handle context, VTObjectRecord* object) {
  const bool html = ShowsHTML(context);
  // Only the HTML lies in the packed block; the object's own text is in contentHandle and is
  // edited even when HTML is not shown.
  TextParts texts(&object->extrasHandle, html);
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  FillObjectHead(&d, context, *object, html);
  d.SetLongText("dVT_tText", object->contentHandle);
  if (html) FillHTMLPair(&d, texts);
  const int16_t answer = d.Run("VT_TextObjProps_d", nullptr, 0);
  if (answer != 1) return answer;
  ReadFixedBoxes(d, object);
  Handle text = d.LongText("dVT_tText");
  if (text != nullptr) {
    VTFreeHandle(&object->contentHandle);
    object->contentHandle = text;
  }
  if (html) ReadHTMLPair(d, &texts);
  // Reached only after a confirmed run. On the other paths a block created just for this dialog is
  // freed again, so cancelling does not leave an empty one on the object.
  texts.Accept();
  return answer;
}

int16_t VTPictureDialog(Handle context, VTObjectRecord* object) {
  const bool html = ShowsHTML(context);
  TextParts texts(&object->extrasHandle, html);
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  FillObjectHead(&d, context, *object, html);
  d.SetRadio(kRadio, 0, 4, object->modeIndex);
  if (html) d.SetLongText("dVT_tHTML", texts.Part(3));
  const int16_t answer = d.Run("VT_PICTOpts_d", nullptr, 0);
  if (answer != 1) return answer;
  ReadFixedBoxes(d, object);
  object->modeIndex = std::max<int16_t>(d.Radio(kRadio, 0, 4), 0);
  if (html) texts.Replace(3, d.LongText("dVT_tHTML"));
  texts.Accept();
  return answer;
}

int16_t VTFieldDialog(Handle context, VTObjectRecord* object) {
  // The menus come first because both the structure list and FieldParent read from them.
  EnsureStructureMenus(context);
  const int32_t listFlags = (VTContext(context)->structureOptions & ~(kVTListAlternativeMenu | kVTListKeepEmptyTables)) |
                            kVTListReportMenu | kVTListHidden;
  Handle tables = nullptr;
  if (VTTablesToHierList(context, listFlags, &tables) != 0 || tables == nullptr) return -1;
  PickLists lists(context);
  TextParts texts(&object->extrasHandle, ShowsHTML(context) || ShowsScripts(context));
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) {
    // The table list is not part of PickLists, so it has to be freed by hand until the form takes
    // it below.
    VTFreeHandle(&tables);
    return -1;
  }
  FillValueObject(&d, context, *object, &texts);
  d.SetLong("dVT_iTable", object->tableNumber);
  d.SetLong("dVT_iField", object->fieldNumber);
  d.SetLong("dVT_lParent", FieldParent(context, object->tableNumber, object->fieldNumber));
  d.SetText("dVT_sObjectName", object->objectName);
  // These options differ from those for the table list above: here tables without fields to show
  // are kept, there they are left out.
  d.SetLong("dVT_iStructOptions", (VTContext(context)->structureOptions & ~kVTListAlternativeMenu) |
                                      kVTListReportMenu | kVTListHidden | kVTListKeepEmptyTables);
  d.SetList("dVT_oTableList", tables);
  if (ShowsScripts(context)) lists.HandTo(&d);
  const int16_t answer = d.Run("VT_FieldOptions_d", nullptr, 0);
  if (answer != 1) return answer;
  object->tableNumber = int16_t(d.Long("dVT_iTable"));
  object->fieldNumber = int16_t(d.Long("dVT_iField"));
  Str255 name;
  d.Text("dVT_sObjectName", name);
  // A field's name is cut but not converted, unlike a variable's name, which goes through
  // StoredName.
  CutInto(object->objectName, name, kNameRoom);
  ReadValueObject(d, context, object, &texts);
  texts.Accept();
  return answer;
}

int16_t VTVariableDialog(Handle context, VTObjectRecord* object) {
  PickLists lists(context);
  TextParts texts(&object->extrasHandle, ShowsHTML(context) || ShowsScripts(context));
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  // The defaults are applied to a copy, so cancelling leaves the object's type and element
  // unchanged. The copy shares the object's handles and must not free them; the texts are opened
  // through the object itself.
  VTObjectRecord shown = *object;
  if (shown.variableType == 0) shown.variableType = 1;
  if (shown.variableElement < 0) shown.variableElement = 0;
  FillValueObject(&d, context, shown, &texts);
  d.SetLong("dVT_iVarType", shown.variableType);
  Str255 name;
  ShownName(name, shown.objectName);
  d.SetText("dVT_sVarName", name);
  d.SetLong("dVT_iVarElement", shown.variableElement);
  if (ShowsScripts(context)) lists.HandTo(&d);
  const int16_t answer = d.Run("VT_VarOptions_d", nullptr, 0);
  if (answer != 1) return answer;
  object->variableType = int16_t(d.Long("dVT_iVarType"));
  d.Text("dVT_sVarName", name);
  StoredName(object->objectName, name, kNameRoom);
  object->variableElement = int16_t(d.Long("dVT_iVarElement"));
  ReadValueObject(d, context, object, &texts);
  texts.Accept();
  return answer;
}

int16_t VTSectionDialog(Handle context, VTSectionRecord* s) {
  EnsureStructureMenus(context);
  PickLists lists(context);
  const bool html = ShowsHTML(context), scripts = ShowsScripts(context);
  TextParts texts(&s->sectionExtras, html || scripts);
  VTDialogSession d(PackageOf(context), context);
  if (!d.Ready()) return -1;
  const VTReportDocument* doc = VTDoc(VTContext(context)->document);
  const int16_t unit = doc->unitKind;
  // Edits go into a working copy that replaces the section only on answer 1. The corrections below
  // are part of it and are stored as well when the user confirms.
  VTSectionRecord r = *s;
  // A minimum space that is negative or taller than the layout area is reset: with an area 700
  // high, 900 becomes 0.
  if (r.minSpace < 0 || r.minSpace > doc->layoutBounds.bottom - doc->layoutBounds.top) r.minSpace = 0;
  if (r.printWhen == 0) r.printWhen = 1;
  // The detail and summary sections have no choice of when to print, and the page header and
  // footer have no minimum space, so leftover values are overridden.
  if (r.sectionIndex == kVTDetailSection || r.sectionIndex == kVTSummarySection) r.printWhen = 1;
  if (r.sectionIndex == kVTPageHeader || r.sectionIndex == kVTPageFooter) r.minSpace = 0;
  if (r.breakSourceKind == 0) r.breakSourceKind = 1;
  SetArea(&d, context);
  d.SetLong("dVT_iShowHTML", html ? 1 : 0);
  d.SetLong("dVT_iShowScript", scripts ? 1 : 0);
  d.SetLong("dVT_iSection", r.sectionIndex);
  d.SetLong("dVT_iBreakWhen", r.printWhen);
  d.SetRadio(kRadio, 1, 4, r.printWhen);
  d.SetLong("dVT_iBreakVarType", r.breakSourceKind);
  d.SetLong("dVT_iThrowPage", r.pageBreakMode);
  d.SetRadio("eVT_rb_", 1, 4, r.pageBreakMode);
  Str255 text;
  // The clamp guards only the lookup of the label; the form is given the section index as it is.
  const int16_t index = std::clamp<int16_t>(r.sectionIndex, 0, kVTSectionCount - 1);
  CutInto(text, VTSections(doc->sectionTable)->labels[index].text, kNameRoom);
  d.SetText("dVT_sSectionName", text);
  ShownName(text, r.sectionName);
  d.SetText("dVT_sBreakVarName", text);
  d.SetLong("dVT_iBreakTableID", r.breakTableNumber);
  d.SetLong("dVT_iBreakFieldID", r.breakFieldNumber);
  d.SetLong("dVT_cbPrintThisSection", r.printSection);
  d.SetLong("dVT_cbWholeSection", (r.sectionOptions & 1) != 0 ? 1 : 0);
  VTLengthToText(r.minSpace, unit, text);
  d.SetText("dVT_sMinSpace", text);
  if (html) FillHTMLPair(&d, texts);
  if (scripts) {
    d.SetLongText("dVT_tScript", texts.Part(0));
    lists.HandTo(&d);
  }
  // The minimum space is read and written back normalised after every
  // click on an object.
  auto readMinSpace = [&] {
    Str255 typed;
    d.Text("dVT_sMinSpace", typed);
    int16_t u = unit;
    // The value is limited before it is narrowed to 16 bits: 40000 becomes 32767 instead of
    // wrapping to a negative number.
    r.minSpace = int16_t(std::clamp<int32_t>(VTTextToLength(typed, &u), -32768, 32767));
  };
  auto normalise = [&] {
    readMinSpace();
    Str255 typed;
    VTLengthToText(r.minSpace, unit, typed);
    d.BeginUpdate();
    d.SetText("dVT_sMinSpace", typed);
    d.EndUpdate();
  };
  const int16_t answer = d.Run("VT_SectionOptions_d", nullptr, 0, [&](const char* hit, bool) {
    // An empty name means that the call was not caused by a click on an object, and then the field
    // is left alone.
    if (hit[0] != 0) normalise();
    return true;
  });
  if (answer != 1) return answer;
  r.printWhen = std::max<int16_t>(d.Radio(kRadio, 1, 4), 1);
  r.breakSourceKind = int16_t(d.Long("dVT_iBreakVarType"));
  r.pageBreakMode = d.Radio("eVT_rb_", 1, 4);
  d.Text("dVT_sBreakVarName", text);
  StoredName(r.sectionName, text, kNameRoom);
  r.breakTableNumber = int16_t(d.Long("dVT_iBreakTableID"));
  r.breakFieldNumber = int16_t(d.Long("dVT_iBreakFieldID"));
  r.printSection = d.Long("dVT_cbPrintThisSection") != 0 ? 1 : 0;
  // Only bit 0 belongs to this box, so the section's other options are kept: 6 becomes 7 when it
  // is ticked and stays 6 when not.
  r.sectionOptions = d.Long("dVT_cbWholeSection") != 0 ? (r.sectionOptions | 1) : (r.sectionOptions & ~1);
  // Read once more, since the text may have changed after the last click that normalised it.
  readMinSpace();
  if (html) ReadHTMLPair(d, &texts);
  if (scripts) texts.Replace(0, d.LongText("dVT_tScript"));
  // TextParts works through the section's own handle, so that one is kept when the copy is written
  // back. The block is packed after this, when `texts` is destroyed, and its handle then lands in
  // the updated section.
  r.sectionExtras = s->sectionExtras;
  *s = r;
  texts.Accept();
  return answer;
}

// Chooses the dialog by the object's kind; lines and ovals share the plain one. An unknown kind
// gives -1, the same answer as a dialog that could not be shown, and leaves the object untouched.
int16_t VTObjectOptionsDialog(Handle context, VTObjectRecord* object) {
  switch (object->kind) {
    case kVTText: return VTTextObjectDialog(context, object);
    case kVTField: return VTFieldDialog(context, object);
    case kVTVariable: return VTVariableDialog(context, object);
    case kVTPicture: return VTPictureDialog(context, object);
    case kVTRectangle: return VTRectangleOptionsDialog(context, object);
    case kVTLine: case kVTOval: return VTStandardOptionsDialog(context, object);
    default: return -1;
  }
}
