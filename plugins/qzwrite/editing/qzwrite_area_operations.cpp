// QZWritePlugIn in its form: the document manager, the dock layout,
// closing, focus events, the own window, the placeholder, the style menu's
// and the pop-up tool items' commands and the rulers' last state.
#include <algorithm>
#include <iterator>

#include "framework/core/host/host_language.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/values/vlong.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/vport.h"

#include "plugins/qzwrite/editing/qzwrite_can_delete_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_doc_mgr.h"
#include "plugins/qzwrite/editing/qzwrite_frame.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"

namespace qzwrite_area_operations {

// The paragraph values the paragraph ruler shows.
constexpr int16_t kRulerValues[3] = {35, 36, 37};
// Used with IsUniform alone; the stops themselves are read through SelectionTabs.
constexpr int16_t kTabsAttribute = 64;
// The style menu's command and the first of the four it stands for.
constexpr int32_t kStyleMenuCommand = -994, kFirstStyleCommand = 335;
// Four types in a row map to four commands in a row: 12002 gives 335, 12003 gives 336 and 12005
// gives 338. Both ends must move together with the first command.
constexpr intptr_t kFirstStyleType = 12002, kLastStyleType = 12005;
// The pop-up tool items whose value is the command a choice runs.
constexpr int32_t kToolItemCommands[] = {301, 520, 601, 615, 631, 645, 661, 671, 685, 710, 720, 1020, 1030};
// The own window's button (tool item 20, which runs command 20) and its
// texts in list base + 10: in the form, and while in the own window.
constexpr int32_t kOwnWindowItem = 20, kFormattingBarCommand = 310;
constexpr int16_t kWordsList = 10, kInFormItem = 36, kInOwnWindowItem = 37, kPlaceholderItem = 28;
constexpr int16_t kNoticeText = 1, kNoticeEnabled = 2;
// Event 5 (activation, 1 on, 0 off) and 10 (closing) of the event methods.
constexpr int16_t kActivationEvent = 5, kClosingEvent = 10;
constexpr int32_t kPlaceholderInset = 3;
constexpr int16_t kFrameLookPart = 17;


}  // namespace qzwrite_area_operations

// The link is moved into the manager, so its fields have to be filled before SetPackageLink. It
// carries the plug-in's resources, list base and package settings, which the manager does not get
// from its constructor.
VPlugInDocMgr* QZWritePlugIn::CreateDocMgr() {
  auto* manager = new QZWriteDocMgr(document_, this, false);
  QZWriteDocMgr::PackageLink link;
  link.resources = resources_;
  link.stringListBase = stringListBase_;
  link.prefsFile = package_.prefsFile;
  link.asksBeforeConverting = package_.asksBeforeConverting;
  link.stopAskingBeforeConverting = package_.stopAskingBeforeConverting;
  manager->SetPackageLink(std::move(link));
  return manager;
}

// Gives null when there is no manager or when it is of another class, so callers test the answer,
// as CanClose does.
QZWriteDocMgr* QZWritePlugIn::GetQZWriteDocMgr() { return dynamic_cast<QZWriteDocMgr*>(GetDocMgr()); }

void QZWritePlugIn::AfterCreate(const void* data, int32_t size) {
  (void)data, (void)size;
  // Without a document nothing below can run, neither the options, the dock layout nor the lines.
  if (!document_) return;
  // Options 8 and 9 hold the smallest width and height. Both start at 0, which stays in force when
  // an option gives no value.
  int16_t width = 0, height = 0;
  (void)document_->GetOption(8, &width, nullptr);
  (void)document_->GetOption(9, &height, nullptr);
  SetMinimumSize(width, height);
  (void)LoadDockLayout(LayoutName());
  document_->RecomputeLines();
  // With no table behind the area, commands 20 and 110 are switched off; an offscreen area keeps
  // its menu as it is.
  if (GetTable() <= 0 && !IsOffscreen()) {
    SetMenuItemEnabled(20, 0);
    SetMenuItemEnabled(110, 0);
  }
  (void)UpdateFormatBar(false);
}

// The object's name comes first and the area's name stands in when it is empty. Loading in
// AfterCreate and saving in OnAreaClosing both ask here, so the layout is found again under the
// name it was saved with.
const VString* QZWritePlugIn::LayoutName() const {
  return GetObjectName()->GetLength() > 0 ? GetObjectName() : GetAreaName();
}

void QZWritePlugIn::OnAreaClosing() {
  using namespace qzwrite_area_operations;
  // The layout is saved before the events run, and the deactivation event goes out ahead of the
  // closing event.
  SaveDockLayout(LayoutName());
  (void)RaiseEvent(kActivationEvent, 0);
  (void)RaiseEvent(kClosingEvent, 0);
}

void QZWritePlugIn::TakeFocus() {
  // The old state is read before the base class handles the focus. An area that already had it
  // raises no second activation event.
  const bool had = focused_ != 0;
  VPlugIn::TakeFocus();
  if (!had) (void)RaiseEvent(qzwrite_area_operations::kActivationEvent, 1);
}

void QZWritePlugIn::LoseFocus(VFrame* newFocus) {
  // Read before the base call for the same reason as in TakeFocus: only an area that really had
  // the focus reports its loss.
  const bool had = focused_ != 0;
  VPlugIn::LoseFocus(newFocus);
  if (had) (void)RaiseEvent(qzwrite_area_operations::kActivationEvent, 0);
}

bool QZWritePlugIn::HandleWheel(VMouseEvent& event) {
  // Until MakeView has made the scroll frame, the wheel is left to the base class.
  return scrollFrame_ != nullptr ? scrollFrame_->HandleWheel(event) : VPlugIn::HandleWheel(event);
}

bool QZWritePlugIn::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code == qzwrite_area_operations::kOwnWindowItem) {
    // Not while a language command works on the document.
    if (!document_ || document_->IsInLanguageCommand()) return false;
    return document_->QZWriteDoEditCommand(code);
  }
  return VPlugIn::HandleMessage(sender, code, value);
}

void QZWritePlugIn::ToggleOwnWindow() {
  // This only asks for the mode: an area in its own window asks to leave it, and one in another
  // mode asks to enter it.
  SetMode(GetMode() == kAreaModeOwnWindow ? kAreaModeLeaveOwnWindow : kAreaModeOwnWindowAsked);
}

void QZWritePlugIn::ShowOwnWindowText(int16_t item) {
  if (!resources_) return;
  VStr<255> text;
  // The list number is the plug-in's base plus 10, so a base of 15000 would read list 15010.
  // Without resources the button keeps the text it has.
  text.LoadIndString(resources_, int16_t(stringListBase_ + qzwrite_area_operations::kWordsList), item, nullptr);
  SetItemText(qzwrite_area_operations::kOwnWindowItem, &text, qzwrite_area_operations::kNoticeText);
}

void QZWritePlugIn::BeforeOwnWindow() {
  using namespace qzwrite_area_operations;
  ShowOwnWindowText(kInOwnWindowItem);
  SetItemEnabled(kFormattingBarCommand, false, kNoticeEnabled);
  if (document_) {
    VUniString title;
    document_->GetTitle(&title);
    // An untitled document leaves the name unchanged instead of blanking it.
    if (title.GetLength() > 0) SetName(&title);
  }
  refreshPending_ = 1;
}

void QZWritePlugIn::AfterOwnWindow() {
  using namespace qzwrite_area_operations;
  ShowOwnWindowText(kInFormItem);
  // The command was switched off in BeforeOwnWindow. It comes back only if the menu permits it, so
  // a command that was forbidden in the form stays off.
  if (IsMenuItemPermitted(kFormattingBarCommand)) SetItemEnabled(kFormattingBarCommand, true, kNoticeEnabled);
}

void QZWritePlugIn::Draw(VPort* port) {
  // The placeholder replaces the whole drawing, but only in the too-small mode and with a table
  // behind the area.
  if (GetMode() == kAreaModeTooSmall && GetTable() > 0) return DrawPlaceholder(port);
  VPlugIn::Draw(port);
}

void QZWritePlugIn::DrawPlaceholder(VPort* port) {
  using namespace qzwrite_area_operations;
  if (!port) return;
  DrawLookPart(port, 0, 0, nullptr, 0);
  DrawLookPart(port, kFrameLookPart, 0, nullptr, 0);
  VStr<255> text;
  int16_t shown = 0;
  std::u16string own;
  // Option 6 gives a switch and a text. With the switch on, the document's text wins even when it
  // is empty, in which case nothing is written; with it off, or without a document, the text comes
  // from the resources.
  if (document_ && document_->GetOption(6, &shown, &own) == 0 && shown != 0) {
    text.SetUniCString(own.c_str());
  } else if (resources_) {
    text.LoadIndString(resources_, int16_t(stringListBase_ + kWordsList), kPlaceholderItem, nullptr);
  }
  if (text.GetLength() == 0) return;
  // The inset comes off both sides: an area of 100 by 50 passes 3, 3, 94 and 44.
  const VRect inner(kPlaceholderInset, kPlaceholderInset, GetWidth() - 2 * kPlaceholderInset,
                    GetHeight() - 2 * kPlaceholderInset);
  port->UseSystemFont(0);
  port->DrawTextInVRect(text, 0, 0, inner, false);
}

void QZWritePlugIn::ReloadMenus() {
  // An area without a document handle keeps its commands, but its lines and format bar are still
  // refreshed below.
  if (Handle layout = GetDocumentHandle()) {
    VHandleResFile file(layout, false);
    LoadCommands(&file, int16_t(GetId()));
  }
  if (!document_) return;
  document_->RecomputeLines();
  (void)UpdateFormatBar(false);
}

int32_t QZWritePlugIn::CommandOfToolItem(int32_t command) const {
  using namespace qzwrite_area_operations;
  if (std::find(std::begin(kToolItemCommands), std::end(kToolItemCommands), command) == std::end(kToolItemCommands))
    return command;
  // For a listed item the answer is the command now chosen in its pop-up, not the item's own
  // number. Other commands pass through unchanged.
  return GetControlValue(command);
}

bool QZWritePlugIn::CanClose(bool mayRefuse) {
  // No question is asked without a document, for an offscreen area or for an unmodified document.
  if (!document_ || IsOffscreen() || !document_->IsModified()) return true;
  int16_t ask = 0;
  (void)document_->GetOption(0, &ask, nullptr);
  // Option 0 decides whether to ask; at 0 the changes are given up silently.
  if (ask == 0) return true;
  switch (AskSaveChanges(mayRefuse)) {
    case QZWriteCanDeleteDialog::kSave: {
      QZWriteDocMgr* manager = GetQZWriteDocMgr();
      // The result of the save decides: if it fails, the area stays open. A manager that is not
      // bound leaves the work to the plug-in's own save command.
      return manager && manager->IsBound() ? manager->Save() : SaveCommand();
    }
    case QZWriteCanDeleteDialog::kDontSave: return true;
    default: return false;
  }
}

void QZWritePlugIn::MakeView() {
  // The view is made once; a later call finds scrollFrame_ set and leaves the existing frames
  // alone.
  if (!document_ || scrollFrame_) return;
  const VRect bounds(0, 0, GetWidth(), GetHeight());
  auto* scroll = new QZWriteScrollFrame(this, &bounds);
  scrollFrame_ = scroll;
  // The dock keeps the scroll frame inside its bars.
  SetInnerView(scroll);
  // The view is built inside the scroll frame, which therefore has to exist first.
  view_ = new QZWriteFrame(scroll, document_, this, GetAreaSite(), resources_, stringListBase_);
  // The view is the area's default target: the keys typed in the area go
  // to it.
  VPlugIn::HandleMessage(view_, kMsgMakeDefaultTarget, 0);
  document_->Update(true, false, true);
}

void QZWritePlugIn::PutReferenceInVariable(uint32_t reference) {
  // A zero reference returns before the mark is set, so a later call with a real one can still
  // store it.
  if (referenceGiven_ || reference == 0 || GetTable() <= 0 || GetObjectName()->GetLength() == 0) return;
  // Marked before the host is asked, so a refused variable is not tried again.
  referenceGiven_ = 1;
  VLong value{int32_t(reference)};
  // A variable the host refuses (a field, an expression) keeps its value.
  (void)SetHostVariable(&value, GetObjectName(), kVariablePrefixed, 1);
}

int32_t QZWritePlugIn::MenuCommandOfType(int32_t command, intptr_t type) {
  using namespace qzwrite_area_operations;
  if (command != kStyleMenuCommand || type < kFirstStyleType || type > kLastStyleType) return command;
  return kFirstStyleCommand + int32_t(type - kFirstStyleType);
}

QZWritePlugIn::RulerState QZWritePlugIn::CurrentRulerState() const {
  using namespace qzwrite_area_operations;
  RulerState state;
  // Without a document the default state is returned; without a current engine just the page part
  // is filled.
  if (!document_) return state;
  const QZWriteEngine* engine = document_->GetCurrent();
  state.engine = engine;
  const int32_t page = document_->GetSelectionPage();
  state.page[0] = page;
  state.page[1] = document_->GetHeaderFooterPage();
  if (engine) {
    for (int i = 0; i < 3; ++i) {
      state.paragraph[i] = engine->GetProperty(kRulerValues[i]);
      state.paragraphMixed[i] = engine->IsUniform(kRulerValues[i]) ? 0 : 1;
    }
    const QZWriteTabs& tabs = engine->SelectionTabs();
    // The snapshot holds at most 256 stops, so a change beyond the last of them does not show in a
    // comparison.
    state.tabCount = int16_t(std::min<int32_t>(tabs.GetCount(), 256));
    for (int32_t i = 0; i < state.tabCount; ++i) state.tabs[i] = tabs.GetAt(i);
    state.tabsMixed = engine->IsUniform(kTabsAttribute) ? 0 : 1;
  }
  const QZWriteDocParams& params = document_->Params();
  // Margins and header and footer positions depend on the page, so moving the selection to another
  // page can change this part without an edit.
  const int32_t layout[10] = {params.leftMargin_,         params.rightMargin_,          params.GetTopMargin(page),
                              params.GetBottomMargin(page), params.columns_,            params.columnSpacing_,
                              params.GetHeaderTop(page),    params.GetHeaderBottom(page), params.GetFooterTop(page),
                              params.GetFooterBottom(page)};
  std::copy(layout, layout + 10, state.layout);
  return state;
}

bool QZWritePlugIn::ParagraphRulerChanged() {
  const RulerState now = CurrentRulerState();
  // The whole snapshot is compared and then kept, so a second call with no change in between
  // answers false.
  if (now == paragraphRuler_) return false;
  paragraphRuler_ = now;
  return true;
}

bool QZWritePlugIn::PageRulerChanged() {
  const RulerState now = CurrentRulerState();
  // Paragraph values and tab stops are left out, as they do not matter to the page ruler. Since
  // pageRuler_ is replaced only on a change seen here, its paragraph part may be old and must not
  // be relied on.
  const bool changed = now.engine != pageRuler_.engine || now.page[0] != pageRuler_.page[0] ||
                       now.page[1] != pageRuler_.page[1] ||
                       !std::equal(now.layout, now.layout + 10, pageRuler_.layout);
  if (changed) pageRuler_ = now;
  return changed;
}
