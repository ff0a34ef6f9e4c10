/*
 * Carries out a word-processor area's numbered commands and keeps its menu items, bars and status
 * texts in step with the document. DoCommand hands edit commands to the document's handler;
 * RunAreaCommand runs the ones that need the area's own dialogs, bars or files. Both the file
 * commands and find and replace are tied to the current document, so SetDocument drops them
 * whenever the document changes. Menu states pass two gates: a permission per command, then the
 * enabled state that editing asks for. Costly display work is marked pending and done later by
 * Idle.
 */
#include "plugins/qzwrite/editing/qzwrite_plugin.h"

#include <cstring>
#include <utility>

#include "framework/controls/printing/vwin_print_record.h"
#include "framework/core/files/vfile.h"
#include "framework/core/host/host_services.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vcommand.h"
#include "plugins/qzwrite/editing/qzwrite_attribute_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_can_delete_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_doc_mgr.h"
#include "plugins/qzwrite/editing/qzwrite_language_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_small_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_find_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_style_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_file_commands.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

namespace qzwrite_plugin {

// The commands that follow the read-only state (as ranges).
constexpr int32_t kReadOnlyGroup[][2] = {{105, 105},   {210, 211}, {220, 224}, {401, 402}, {404, 412},
                                         {501, 509},   {520, 525}, {530, 530}, {601, 601}, {615, 615},
                                         {631, 631},   {645, 645}, {661, 661}, {671, 671}, {685, 685},
                                         {702, 702},   {710, 714}, {720, 724}, {751, 756}, {803, 806},
                                         {1000, 1002}, {1005, 1012}, {1020, 1028}};
// The commands that follow the not-enterable state.
constexpr int32_t kNotEnterableGroup[][2] = {{101, 102}, {110, 110}, {301, 304}, {310, 320}, {330, 334},
                                             {801, 801}};

// The bars by the document's property selectors, and where the two tool
// bars lie from the list base (the palettes are base + 2 to + 5).
constexpr int16_t kSecondBarSelector = 9, kFormattingBarSelector = 10, kFirstPaletteSelector = 11;
constexpr int16_t kFormattingBarOffset = 1, kSecondBarOffset = 6;

// Notice codes handed on with the changes.
constexpr int16_t kNoticePermission = 1, kNoticeEnabled = 2, kNoticeText = 1;

std::u16string TextOf(const VString& text) { return QZWriteStringText(text); }

void SetText(VString* out, const std::u16string& text) { out->SetUniCString(text.c_str()); }

// The file commands with the area's save dialog.
class AreaFileCommands : public QZWriteFileCommands {
 public:
  // The document is taken from the area once, at construction, so an object made before a
  // SetDocument would go on working on the earlier document.
  AreaFileCommands(QZWritePlugIn* area, VResFile* resources, int16_t base)
      : QZWriteFileCommands(area->GetDocument(), resources, base), area_(area) {}
  // These overrides lead back to the area, so a class derived from the area can replace the
  // dialogs through its virtual methods.
  VFile* ChooseSaveFile(uint32_t* type) override { return area_->ChooseSaveFile(type); }
  // The question raised from the file commands can be cancelled, and a cancel keeps the present
  // document.
  bool MayReplaceDocument() override { return area_->MayReplaceDocument(true); }
  bool MayConvertOlder() override { return area_->MayConvertOlder(); }
  void RepairNotice() override { area_->RepairNotice(); }

 private:
  // Not owned: the area owns this object through files_, so the pointer stays good for as long as
  // the object lives.
  QZWritePlugIn* area_;
};

// The question before unsaved changes go: item 12 of the alert messages.
constexpr int16_t kOpenMessages = 6, kSaveChangesItem = 12;
// A mail merge over an empty selection, and its message.
constexpr int16_t kEmptySelection = 1023, kEmptySelectionItem = 10;
// The open dialog's types for importing style sheets.
constexpr int16_t kStyleSheetFiles = 3;
// The question before the default template is replaced, and the failure.
constexpr int16_t kReplaceTemplateItem = 13, kTemplateNotSavedItem = 14;

std::string AnsiOf(const VString& text) {
  char out[512];
  text.GetCString(out, sizeof out, 0);
  return out;
}

// Widening char by char is enough here, since std::to_string of an integer gives plain digits and
// perhaps a minus sign.
std::u16string Number(int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace qzwrite_plugin

QZWritePlugIn::QZWritePlugIn(VDialQZ* owner, const VString* name, AreaEventBlock* block, VResFile* resources,
                             int16_t stringListBase)
    : VPlugIn(owner, name, block), resources_(resources), stringListBase_(stringListBase) {
  // Every command starts out permitted, until SetMenuItemPermitted takes one away.
  std::memset(permitted_, 1, sizeof permitted_);
  if (resources) {
    // Items 1, 2 and 3 of list base + 5 are the line, column and page labels, which UpdateStatus
    // puts in front of the numbers.
    lineLabel_.LoadIndString(resources, int16_t(stringListBase + 5), 1, nullptr);
    columnLabel_.LoadIndString(resources, int16_t(stringListBase + 5), 2, nullptr);
    pageLabel_.LoadIndString(resources, int16_t(stringListBase + 5), 3, nullptr);
    // Index 0 is the title of command 804 while something is selected, index 1 the title without a
    // selection.
    freezeTitles_[0].LoadIndString(resources, int16_t(stringListBase + 10), 33, nullptr);
    freezeTitles_[1].LoadIndString(resources, int16_t(stringListBase + 10), 34, nullptr);
  }
  // The style sheet editor and find and replace open these on their own
  // attributes.
  QZWriteInstallAttributeDialogs(this, resources, stringListBase);
}

QZWritePlugIn::~QZWritePlugIn() {
  // The view goes while the document it shows is still there (closing
  // may have taken the area's frames already).
  for (int32_t i = 1; scrollFrame_ && i <= GetChildCount(); ++i)
    if (GetChild(i) == scrollFrame_) {
      // scrollFrame_ is compared with the children before it is used, because a frame already
      // taken by closing would leave a dangling pointer. The loop ends at once, as the child count
      // has changed under it.
      delete scrollFrame_;
      break;
    }
  // The editing view lies inside the scroll frame and goes with it, so both pointers are cleared
  // together.
  scrollFrame_ = view_ = nullptr;
  QZWriteRemoveAttributeDialogs(this);
  // A document the area does not own can outlive it and must not keep a pointer to it; a site set
  // by another area in the meantime is left alone. An owned document is destroyed after this body,
  // with the members.
  if (document_ && document_->GetCommandSite() == this) document_->SetCommandSite(nullptr);
}

bool QZWritePlugIn::MakeOwnDocument() {
  QZWriteDocument::Setup setup;
  QZWriteDocument::ReadSetup(resources_, stringListBase_, &setup);
  setup.hasArea = true;
  auto document = std::make_unique<QZWriteDocument>(setup);
  document->LoadParts();
  document->UsePrintRecord(std::make_unique<VWinPrintRecord>());
  // Set before ownership moves: SetDocument may still call the earlier own document to release its
  // site, and the assignment below then destroys that one. LoadDefaultTemplate also needs
  // document_ to be set.
  SetDocument(document.get());
  ownDocument_ = std::move(document);
  // An empty document starts from the area's default template.
  (void)LoadDefaultTemplate();
  // Read after the template load, so that the menus follow the state the document ends up in.
  SetReadOnlyMenus(document_->IsReadOnly() ? 1 : 0);
  return true;
}

// Detaches the old document, points the document manager at the new one and rebuilds what depends
// on it. Null is allowed and leaves the area without find and replace. Ownership is not touched
// here.
void QZWritePlugIn::SetDocument(QZWriteDocument* document) {
  if (document_ && document_->GetCommandSite() == this) document_->SetCommandSite(nullptr);
  document_ = document;
  if (auto* manager = dynamic_cast<QZWriteDocMgr*>(docMgr_)) manager->SetDocument(document);
  // The file commands are made again on their next use by FileCommands, while find and replace is
  // made at once below.
  files_.reset();
  findReplace_.reset();
  if (document_) {
    document_->SetCommandSite(this);
    findReplace_ = std::make_unique<QZWriteFindReplace>(document_);
  }
}

QZWriteFileCommands* QZWritePlugIn::FileCommands() {
  if (!files_) files_ = std::make_unique<qzwrite_plugin::AreaFileCommands>(this, resources_, stringListBase_);
  return files_.get();
}

std::u16string QZWritePlugIn::AreaName() const { return qzwrite_plugin::TextOf(*GetAreaName()); }

int16_t QZWritePlugIn::AskSaveChanges(bool mayCancel) {
  VStr<255> prompt;
  if (resources_)
    prompt.LoadIndString(resources_, int16_t(stringListBase_ + qzwrite_plugin::kOpenMessages),
                         qzwrite_plugin::kSaveChangesItem, nullptr);
  // An empty prompt, from missing resources or a missing string, is passed as null rather than as
  // an empty text.
  QZWriteCanDeleteDialog dialog(prompt.GetLength() > 0 ? &prompt : nullptr, mayCancel);
  (void)dialog.DoModal(0);
  return dialog.Answer();
}

// Decides whether the present document may go. True means the caller can replace it at once; false
// means it has to leave it as it is.
bool QZWritePlugIn::MayReplaceDocument(bool mayCancel) {
  // Preset to 0, so an option that is not filled in counts as off and no question is asked.
  int16_t ask = 0;
  (void)document_->GetOption(0, &ask, nullptr);
  if (!document_->IsModified() || ask == 0 || document_->IsInLanguageCommand()) return true;
  switch (AskSaveChanges(mayCancel)) {
    // A failed or refused save answers false, which keeps the unsaved document.
    case QZWriteCanDeleteDialog::kSave: return SaveCommand();
    case QZWriteCanDeleteDialog::kDontSave: return true;
    // Any other answer is a refusal where cancelling was offered. With mayCancel false it counts
    // as going on, without a save.
    default: return !mayCancel;
  }
}

// `type` goes in as the type to propose and comes out as the type chosen. It keeps its value when
// the dialog is refused or reports type 0.
VFile* QZWritePlugIn::ChooseSaveFile(uint32_t* type) {
  if (gSystem == nullptr) return nullptr;
  // The document's file, else a file named by its title.
  VStr<255> name;
  if (VFile* current = document_->GetFile()) current->GetName(&name);
  if (name.GetLength() == 0) name.SetString(&document_->Infos().title);
  VFile proposed(&name, *type, 0, 0);
  OSType chosen = 0;
  VFile* file = gSystem->AskSaveFile(&proposed, resources_, stringListBase_, &chosen);
  if (file != nullptr && chosen != 0) *type = chosen;
  return file;
}

void QZWritePlugIn::TemplateFolder(VString* folder) {
  // Emptied first, so that no earlier text of the caller's is taken for a folder when the host
  // supplies none.
  folder->Empty(false);
  HostFileOrStructureFolder(folder);
}

void QZWritePlugIn::DefaultTemplatePath(VString* path) {
  TemplateFolder(path);
  const std::u16string name = AreaName();
  if (path->GetLength() == 0 || name.empty()) {
    path->Empty(false);
    return;
  }
  path->AppendUniCString((name + u"_").c_str());
}

// Without resources the question cannot be asked and the answer is no, so an existing template
// stays.
bool QZWritePlugIn::ConfirmReplaceTemplate() {
  return resources_ != nullptr &&
         ConfirmFromResource(resources_, int16_t(stringListBase_ + qzwrite_plugin::kOpenMessages),
                             qzwrite_plugin::kReplaceTemplateItem);
}

void QZWritePlugIn::ShowAreaMessage(int16_t item) {
  if (resources_) (void)AlertFromResource(resources_, int16_t(stringListBase_ + qzwrite_plugin::kOpenMessages), item);
}

bool QZWritePlugIn::SaveTemplateCommand() {
  VStr<255> path;
  DefaultTemplatePath(&path);
  const std::string ansi = qzwrite_plugin::AnsiOf(path);
  if (ansi.empty()) {
    ShowAreaMessage(qzwrite_plugin::kTemplateNotSavedItem);
    return false;
  }
  VFile existing(ansi.c_str(), 0, 0, 1);
  // Declining to replace is the user's own choice, so it answers false without the failure
  // message.
  if (existing.Exists() && !ConfirmReplaceTemplate()) return false;
  if (document_->WriteTemplateFile(ansi) != 0) {
    ShowAreaMessage(qzwrite_plugin::kTemplateNotSavedItem);
    return false;
  }
  return true;
}

// Fills the document from the default template. An absent template answers 1015 quietly; a file
// that was found but could not be read shows its message and leaves a new, empty document.
int16_t QZWritePlugIn::LoadDefaultTemplate() {
  constexpr int16_t kNone = 1015;
  // An area that only prints starts from no template.
  if (document_->IsPrintingArea()) return kNone;
  VStr<255> path;
  DefaultTemplatePath(&path);
  const std::string ansi = qzwrite_plugin::AnsiOf(path);
  if (ansi.empty()) return kNone;
  bool found = false;
  int16_t result = document_->ReadTemplateFile(ansi, &found);
  // Tested before the result is looked at, so a 1015 further down comes from a file that does
  // exist and deserves its message.
  if (!found) return kNone;
  // 1097 is a read that succeeded with repairs. Turning it into 0 keeps the repaired content,
  // which the StartNewDocument call below would otherwise throw away.
  if (result == 1097) {
    RepairNotice();
    result = 0;
  }
  if (result == 1015) ShowAreaMessage(8);
  if (result == 1032) ShowAreaMessage(9);
  // A failed read may have filled the document in part, so it is started afresh.
  if (result != 0) document_->StartNewDocument();
  document_->Update(true, false, true);
  return result;
}

int16_t QZWritePlugIn::PrintPages(bool withDialog, int32_t first, int32_t last) {
  return document_->PrintPages(withDialog, first, last, AreaName());
}

int16_t QZWritePlugIn::PrintMailMerge(bool withDialog, bool checkPaper, int16_t table) {
  // The table is asked for when a dialog is wanted or no valid number was given: table 5 without a
  // dialog goes straight to printing, table 0 still asks. Cancelling answers 0, not an error code.
  if ((withDialog || table <= 0) && !ChooseMailingTable(&table)) return 0;
  const int16_t result = document_->PrintMailMerge(withDialog, checkPaper, table, AreaName());
  // The message depends on the dialog, but the code 1023 is returned either way, so a silent
  // caller can still see the empty selection.
  if (result == qzwrite_plugin::kEmptySelection && withDialog) ShowAreaMessage(qzwrite_plugin::kEmptySelectionItem);
  return result;
}

bool QZWritePlugIn::NewCommand() {
  if (!MayReplaceDocument(true)) return false;
  document_->StartNewDocument();
  // The new document may differ from the old one in its read-only state, so the menus are set
  // again.
  SetReadOnlyMenus(document_->IsReadOnly() ? 1 : 0);
  document_->Update(true, false, true);
  return true;
}

VFile* QZWritePlugIn::ChooseOpenFile(int16_t list, uint32_t* type) {
  OSType chosen = 0;
  VFileSystemItem* item = gSystem ? gSystem->AskOpenFile(resources_, list, &chosen) : nullptr;
  auto* file = dynamic_cast<VFile*>(item);
  // An item that is not a file is deleted here, because the caller gets null and could not free
  // it.
  if (item != nullptr && file == nullptr) delete item;
  *type = uint32_t(chosen);
  return file;
}

bool QZWritePlugIn::OpenCommand() {
  uint32_t type = 0;
  VFile* file = ChooseOpenFile(stringListBase_, &type);
  // The file is passed on even when it is null, and type 0 is replaced by the general type "WANY".
  return FileCommands()->OpenWithFile(file, type != 0 ? type : QZWriteTag("WANY"));
}

bool QZWritePlugIn::ImportStyleSheets() {
  uint32_t type = 0;
  VFile* file = ChooseOpenFile(int16_t(stringListBase_ + qzwrite_plugin::kStyleSheetFiles), &type);
  const bool chosen = FileCommands()->ImportStyleSheets(file, type);
  if (chosen) RedrawArea();
  return chosen;
}

bool QZWritePlugIn::StyleSheetsCommand() {
  if (!document_) return false;
  QZWriteStyleSheetDialog dialog(document_, stringListBase_);
  // The dialog calls back into the area for its import. The callback holds `this`, so the area has
  // to live until DoModal returns.
  dialog.importStyleSheets = [this] { return ImportStyleSheets(); };
  const bool accepted = dialog.DoModal(0);
  document_->SetHostFlag(accepted);
  return accepted;
}

bool QZWritePlugIn::SaveCommand() { return FileCommands()->SaveCommand(); }

bool QZWritePlugIn::SaveAsCommand() { return FileCommands()->SaveAsCommand(); }

bool QZWritePlugIn::DoCommand(VFrame* sender, int32_t command, intptr_t value) {
  // Two translations, in this order: a style menu's command is resolved by its type first, then a
  // pop-up tool item is replaced by the command its value names. The tests below must see the
  // final number.
  command = CommandOfToolItem(MenuCommandOfType(command, value));
  if (document_ && QZWriteDocument::IsEditCommand(command)) {
    // A command that is not permitted counts as handled, so it does not travel on to the base
    // class.
    if (!IsMenuItemPermitted(command)) return true;
    return document_->QZWriteDoEditCommand(command);
  }
  return VPlugIn::DoCommand(sender, command, value);
}

// Sets the permission, the item's enabled state and the related bars together. Numbers outside 1
// to 1035 are ignored, which also keeps the index into permitted_ in bounds.
void QZWritePlugIn::SetMenuItemPermitted(int32_t command, uint8_t permitted) {
  if (command < 1 || command > kLastCommand) return;
  SetItemEnabled(command, permitted != 0, qzwrite_plugin::kNoticePermission);
  permitted_[command] = permitted != 0 ? 1 : 0;
  SetBarChoice(command, permitted != 0);
}

// Lists or unlists the bars a command controls in the tool bar chooser. Command 333 maps to
// selector 11 + 2 = 13, the third palette, while 330 decides all four palettes at once.
void QZWritePlugIn::SetBarChoice(int32_t command, bool permitted) {
  auto listed = [this, permitted](int16_t selector) {
    if (VToolbar* bar = FindBar(BarId(selector))) bar->SetListed(permitted);
  };
  if (command == 310) listed(qzwrite_plugin::kFormattingBarSelector);
  if (command >= 331 && command <= 334) listed(int16_t(qzwrite_plugin::kFirstPaletteSelector + (command - 331)));
  if (command == 330)
    for (int16_t palette = 0; palette < 4; ++palette) listed(int16_t(qzwrite_plugin::kFirstPaletteSelector + palette));
}

// Turns a property selector into a bar number. With a list base of 1000, selector 9 gives 1006, 10
// gives 1001 and 11 to 14 give 1002 to 1005. Callers in this class take 0 as no bar.
int16_t QZWritePlugIn::BarId(int16_t selector) const {
  using namespace qzwrite_plugin;
  if (selector == kFormattingBarSelector) return int16_t(stringListBase_ + kFormattingBarOffset);
  if (selector == kSecondBarSelector) return int16_t(stringListBase_ + kSecondBarOffset);
  if (selector >= kFirstPaletteSelector && selector < kFirstPaletteSelector + 4)
    return int16_t(stringListBase_ + 2 + (selector - kFirstPaletteSelector));
  return 0;
}

bool QZWritePlugIn::IsBarShown(int16_t selector) const {
  const int16_t id = BarId(selector);
  VToolbar* bar = id != 0 ? const_cast<QZWritePlugIn*>(this)->FindBar(id) : nullptr;
  return bar != nullptr && bar->IsShown();
}

void QZWritePlugIn::ShowBar(int16_t selector, bool shown) {
  using namespace qzwrite_plugin;
  const int16_t id = BarId(selector);
  VToolbar* bar = id != 0 ? FindBar(id) : nullptr;
  if (bar == nullptr) return;
  // An area the user may not enter shows neither the formatting bar nor a
  // palette.
  if (shown && notEnterable_ && selector != kSecondBarSelector) return;
  // The area is laid out again only on a real change, so repeated calls with the same value cost
  // little.
  if (bar->IsShown() != shown) {
    bar->SetShown(shown);
    Layout(kInvalNative);
  }
  const int32_t command = selector == kSecondBarSelector       ? 320
                          : selector == kFormattingBarSelector ? 310
                                                               : 331 + (selector - kFirstPaletteSelector);
  // Taken from the bar itself, not from `shown`, so the check mark tells what the bar really does.
  // It is set even when nothing changed, which brings a stale mark back in line.
  SetCommandCheck(command, bar->IsShown());
}

void QZWritePlugIn::SetMenuItemEnabled(int32_t command, uint8_t enabled) {
  // A request for a command that is not permitted is dropped, not remembered, so it has to be made
  // again once the command is permitted.
  if (command < 1 || command > kLastCommand || permitted_[command] == 0) return;
  SetItemEnabled(command, enabled != 0, qzwrite_plugin::kNoticeEnabled);
}

// Both ends of a range belong to it: {210, 211} sets two commands and {105, 105} just one.
void QZWritePlugIn::SetGroup(const int32_t (*ranges)[2], int32_t count, bool enabled) {
  for (int32_t i = 0; i < count; ++i)
    for (int32_t command = ranges[i][0]; command <= ranges[i][1]; ++command)
      SetMenuItemEnabled(command, enabled ? 1 : 0);
}

void QZWritePlugIn::SetReadOnlyMenus(uint8_t readOnly) {
  // Reduced to 0 or 1, so that two different non-zero values do not look like a change.
  const uint8_t flag = readOnly != 0 ? 1 : 0;
  // An unchanged state does not touch the group, so single items that editing has set since then
  // keep their state.
  if (flag == readOnly_) return;
  readOnly_ = flag;
  SetGroup(qzwrite_plugin::kReadOnlyGroup, int32_t(std::size(qzwrite_plugin::kReadOnlyGroup)), flag == 0);
}

void QZWritePlugIn::SetNotEnterableMenus(uint8_t notEnterable) {
  const uint8_t flag = notEnterable != 0 ? 1 : 0;
  if (flag == notEnterable_) return;
  // Besides the menu group, ShowBar reads this flag to hold back the formatting bar and the
  // palettes.
  notEnterable_ = flag;
  SetGroup(qzwrite_plugin::kNotEnterableGroup, int32_t(std::size(qzwrite_plugin::kNotEnterableGroup)), flag == 0);
}

// With `now` false it just leaves a mark for Idle, which makes it cheap to call on each caret
// move. With true it rebuilds the texts, leaving out the title and the page text when they are
// unchanged.
void QZWritePlugIn::UpdateStatus(bool now) {
  using qzwrite_plugin::Number;
  if (!now) {
    statusStale_ = 1;
    return;
  }
  if (!document_) return;
  const uint8_t selection = document_->GetCurrent()->HasSelection() ? 1 : 0;
  // The stored state starts at 255, which is neither 0 nor 1, so the first pass sets the title.
  if (selection != lastSelectionState_) {
    SetItemTitle(804, &freezeTitles_[selection ? 0 : 1]);
    lastSelectionState_ = selection;
  }
  int32_t page = 0, line = 0, column = 0;
  document_->GetCaretStatus(&page, &line, &column);
  // The page from GetCaretStatus counts from 0. Page 2 of 9 with a first page number of 5 is
  // numbered 7, and the text after the label reads 7, a tab, then 3/9.
  const int32_t pageNumber = document_->Params().firstPageNumber_ + page;
  const int32_t pageCount = document_->GetPages()->GetCount();
  VStr<63> text;
  if (pageNumber != lastPageNumber_ || pageCount != lastPageCount_) {
    qzwrite_plugin::SetText(&text, qzwrite_plugin::TextOf(pageLabel_) + Number(pageNumber) + u'\t' +
                                       Number(page + 1) + u'/' + Number(pageCount));
    SetItemText(1003, &text, qzwrite_plugin::kNoticeText);
    lastPageNumber_ = pageNumber;
    lastPageCount_ = pageCount;
  }
  qzwrite_plugin::SetText(&text, qzwrite_plugin::TextOf(lineLabel_) + Number(line) + u", " +
                                     qzwrite_plugin::TextOf(columnLabel_) + Number(column));
  SetItemText(1004, &text, qzwrite_plugin::kNoticeText);
}

// Works off the pending marks in a fixed order: display refresh, tool bar, format bar, status
// texts. While the area is busy nothing runs and the marks stay for a later turn.
void QZWritePlugIn::Idle(uint32_t ticks) {
  if (busy_) return;
  if (refreshPending_ && document_) {
    // Cleared before the refresh, so that a request made during it is kept for the next turn.
    refreshPending_ = 0;
    document_->Refresh(false);
  }
  if (toolBarPending_) RefreshToolBar(true);
  // The deadline is set once and later marks do not move it. Pending at tick 100 gives 101, and
  // the update runs on the first idle turn after that, at 102 or later.
  if (formatBarPending_ && formatBarDeadline_ == 0) {
    formatBarDeadline_ = ticks + 1;
  } else if (formatBarDeadline_ != 0 && ticks > formatBarDeadline_) {
    (void)UpdateFormatBar(true);
  }
  // Unlike the format bar's, this deadline moves with each new mark: stale at tick 100 gives 101,
  // and another mark seen at 102 gives 103 and no rebuild yet. The texts are therefore rebuilt
  // when the caret rests.
  if (statusStale_) {
    statusStale_ = 0;
    statusDeadline_ = ticks + 1;
  } else if (statusDeadline_ != 0 && ticks > statusDeadline_) {
    statusDeadline_ = 0;
    UpdateStatus(true);
  }
}

void QZWritePlugIn::OnIdle(int16_t flag) {
  VPlugIn::OnIdle(flag);
  if (gSystem) Idle(gSystem->GetTicks());
}

bool QZWritePlugIn::GetCommandCheck(int32_t command) const {
  VCommand* item = const_cast<QZWritePlugIn*>(this)->GetCommands()->Get(command);
  return item != nullptr && item->GetLongValue() != 0;
}

void QZWritePlugIn::SetCommandCheck(int32_t command, bool checked) {
  VCommand* item = GetCommands()->Get(command);
  // Any non-zero value counts as checked, so an item that holds 2 keeps it when asked to be
  // checked. Writing only on a difference avoids needless item updates.
  if (item && (item->GetLongValue() != 0) != checked) item->SetLongValue(nullptr, checked ? 1 : 0, 0);
}

int32_t QZWritePlugIn::GetControlValue(int32_t control) const {
  VCommand* item = const_cast<QZWritePlugIn*>(this)->GetCommands()->Get(control);
  return item ? item->GetLongValue() : 0;
}

void QZWritePlugIn::SetControlValue(int32_t control, int32_t value) {
  if (VCommand* item = GetCommands()->Get(control)) item->SetLongValue(nullptr, value, 0);
}

std::u16string QZWritePlugIn::GetControlText(int32_t control) const {
  VCommand* item = const_cast<QZWritePlugIn*>(this)->GetCommands()->Get(control);
  if (!item) return {};
  VStr<255> text;
  item->GetValueText(&text);
  return qzwrite_plugin::TextOf(text);
}

void QZWritePlugIn::RedrawArea() { InvalidateFrameLater(this); }

void QZWritePlugIn::ReportCommandError(int16_t code) {
  // Stored before the callback runs, so the callback can already read it with GetReportedError.
  reportedError_ = code;
  if (errorReporting_) errorReporting_(code);
}

// Runs a command that needs the area itself. The bar commands come first and work without a
// document; the others are ignored when there is none. Unknown numbers do nothing.
void QZWritePlugIn::RunAreaCommand(int32_t command) {
  // The bars: 310 the formatting tool bar, 320 the second one, 331 to 334
  // palettes 0 to 3 shown or hidden, 335 to 338 the palettes hidden.
  using namespace qzwrite_plugin;
  int16_t selector = 0;
  if (command == 310) selector = kFormattingBarSelector;
  if (command == 320) selector = kSecondBarSelector;
  if (command >= 331 && command <= 334) selector = int16_t(kFirstPaletteSelector + (command - 331));
  if (selector != 0) {
    // These commands are toggles, whereas 335 to 338 below can only hide a palette.
    ShowBar(selector, !IsBarShown(selector));
    return;
  }
  if (command >= 335 && command <= 338) {
    ShowBar(int16_t(kFirstPaletteSelector + (command - 335)), false);
    return;
  }
  if (!document_) return;
  switch (command) {
    case 101: (void)NewCommand(); break;
    case 102: (void)OpenCommand(); break;
    case 103: (void)SaveCommand(); break;
    case 104: (void)SaveAsCommand(); break;
    case 110: (void)SaveTemplateCommand(); break;
    case 20: ToggleOwnWindow(); break;
    case 10: AboutCommand(); break;
    case 106: (void)PageSetupCommand(); break;
    case 806: (void)LanguageCommand(); break;
    case 107: PrintPreview(); break;
    case 407: (void)InsertPicture(); break;
    case 108: (void)PrintPages(true, 0, 0); break;
    case 109: (void)PrintMailMerge(true, true, 0); break;
    case 409: (void)RunSpecialCharDialog(); break;
    case 751: (void)RunFontDialog(); break;
    case 753: (void)RunTabStopsDialog(); break;
    case 724:
    case 752:
    case 754:
    case 756: RunLayoutDialogCommand(command); break;
    // Find and replace return their answer without setting the host flag, so it is set here, as
    // for 210. findReplace_ exists whenever document_ does, because SetDocument makes it.
    case 208: document_->SetHostFlag(findReplace_->FindCommand()); break;
    case 209: (void)findReplace_->FindNext(); break;
    case 210: document_->SetHostFlag(findReplace_->ReplaceCommand()); break;
    case 211: (void)findReplace_->Replace(false); break;
    case 212: (void)findReplace_->Replace(true); break;
    case 755: (void)StyleSheetsCommand(); break;
    case 802: (void)ShowStatistics(); break;
    case 105: (void)EditPreferences(); break;
    case 801: (void)EditInformation(); break;
    case 807: (void)GoToPage(); break;
    case 413: (void)EditHyperlink(); break;
    case 414: (void)EditHtmlExpression(); break;
    case 401: (void)InsertDateTime(); break;
    case 402: (void)InsertPageNumber(); break;
    case 805: CheckSpelling(); break;
    case 408: (void)InsertArray(); break;
    default: break;
  }
}

void QZWritePlugIn::AboutCommand() {
  VStr<255> path;
  if (package_.prefsPath) package_.prefsPath(&path);
  QZWriteAboutDialog dialog(resources_, path.GetLength() > 0 ? &path : nullptr);
  (void)dialog.DoModal(0);
}

int16_t QZWritePlugIn::AskPaperChange() {
  QZWritePaperChangeDialog dialog;
  (void)dialog.DoModal(0);
  return dialog.Answer();
}

bool QZWritePlugIn::PageSetupCommand() {
  VPrintRecord* record = document_->GetPrintRecord();
  // Kept for two uses: to see whether the page changed, and to put the settings back if the user
  // gives them up.
  PrintSettings before;
  record->GetSettings(&before);
  if (!record->PageSetupDialog()) return false;
  PrintSettings after;
  record->GetSettings(&after);
  // Just the paper size and the orientation count as a new page. Other accepted settings are
  // applied without the question.
  const bool newPage = after.paperWidth != before.paperWidth || after.paperHeight != before.paperHeight ||
                       after.landscape != before.landscape;
  if (newPage) {
    switch (AskPaperChange()) {
      case QZWriteCanDeleteDialog::kSave: break;
      // The print record keeps the new settings but the document is not laid out on them; the
      // command still counts as accepted.
      case QZWriteCanDeleteDialog::kDontSave: return true;
      default:
        // The page setup dialog has already changed the record, so giving up means writing the old
        // settings back.
        record->SetSettings(before);
        return false;
    }
  }
  // The order matters: the page values come from the print record, the lines are then recomputed
  // on them, and the page count read below is right only after that.
  document_->SyncWithPrintRecord(true, true);
  document_->RecomputeLines();
  document_->Update(true, false, true);
  if (newPage) {
    const int32_t pages = document_->GetPages()->GetCount();
    // A range that ended beyond the new layout is cut to it: a last page of 12 becomes 8 when the
    // document now has 8 pages.
    if (record->LastPage() > pages) record->SetLastPage(pages);
  }
  return true;
}

bool QZWritePlugIn::LanguageCommand() {
  // The next check opens a connection for the new language.
  document_->CloseSpeller();
  QZWriteLanguageDialog dialog(document_, resources_, stringListBase_);
  const bool accepted = dialog.DoModal(0);
  document_->SetHostFlag(accepted);
  return accepted;
}

bool QZWritePlugIn::MayConvertOlder() {
  return QZWriteMayConvertOlder(package_.prefsFile ? package_.prefsFile() : nullptr, stringListBase_);
}

void QZWritePlugIn::RepairNotice() { QZWriteShowRepairNotice(); }
