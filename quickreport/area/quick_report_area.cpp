#include "quickreport/area/quick_report_area.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "foundation/text/form_call_parameter.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/port/vport.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vscroller.h"
#include "language/language.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "quickreport/editor/qr_cell_editor.h"
#include "quickreport/documents/qr_document_format.h"
#include "quickreport/editor/qr_editor_view.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/output/qr_destinations.h"
#include "quickreport/package/quick_report_package.h"
#include "quickreport/run/qr_run.h"

namespace {

constexpr int32_t kPopupFirst = 3008;
constexpr int32_t kPopupLast = 4008;
constexpr int32_t kFormatCommand = 2606;
constexpr int32_t kToolbarClosed = -994;
constexpr int32_t kFirstToggle = 2050;
constexpr int32_t kLastToggle = 2054;

std::map<int32_t, int32_t>& PendingCommands() {
  static std::map<int32_t, int32_t> pending;
  return pending;
}
std::map<int32_t, int32_t>& PendingEvents() {
  static std::map<int32_t, int32_t> pending;
  return pending;
}

void HostTextRunner(const std::string& text) {
  Handle h = AllocHandle(int32_t(text.size()));
  if (h == nullptr) return;
  std::memcpy(*h, text.data(), text.size());
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.handle = h;
  (void)SendHostCode(EX_FORMULA_EXECUTE_TEXT, &block);
  FreeHandle(h);
}

QRTextRunner gTextRunner = HostTextRunner;

// The editor dialog's hand-over to the next area made.
VDialQZ* gPendingEditorDialog = nullptr;
int32_t gPendingTable = -1;
Handle gPendingDocument = nullptr;

constexpr int16_t kPackageTexts = 14903;
constexpr int32_t kAreaFrameId = 14901;
constexpr int32_t kSecondBackground = 1005;

}  // namespace

void SetQRPendingEditorDialog(VDialQZ* dialog) { gPendingEditorDialog = dialog; }
void SetQRPendingTable(int32_t table) { gPendingTable = table; }
void SetQRPendingDocument(Handle document) { gPendingDocument = document; }
int32_t QRPendingTable() { return gPendingTable; }

int16_t QuickReportArea::CreationTable(const AreaEventBlock* block) {
  if (block == nullptr || block->record == nullptr) return 0;
  const AreaEventRecord& event = *block->record;
  if (event.kind == kAreaCreated) return event.when == -1 ? int16_t(1) : int16_t(event.when & 0xFFFF);
  if (HostContextOf(event) != nullptr || event.message == 0) return 0;
  return reinterpret_cast<const AreaCreationInfo*>(event.message)->table;
}

void SetPendingAreaCommand(int32_t command) { PendingCommands()[HostCurrentProcess()] = command; }
int32_t TakePendingAreaCommand() {
  auto& m = PendingCommands();
  auto it = m.find(HostCurrentProcess());
  if (it == m.end()) return 0;
  const int32_t v = it->second;
  m.erase(it);
  return v;
}
void SetPendingFormEvent(int32_t event) { PendingEvents()[HostCurrentProcess()] = event; }
int32_t TakePendingFormEvent() {
  auto& m = PendingEvents();
  auto it = m.find(HostCurrentProcess());
  if (it == m.end()) return 0;
  const int32_t v = it->second;
  m.erase(it);
  return v;
}

std::string CommandMethodCall(const std::string& method, uint32_t reference, int32_t command) {
  return method + "(" + std::to_string(reference) + ";" + std::to_string(command) + ")";
}

void SetQRTextRunner(QRTextRunner runner) { gTextRunner = runner ? runner : HostTextRunner; }

namespace {

// The area's point as the view sees it.
VPoint InView(VFrame* area, VFrame* view, const VPoint& point) {
  VPoint areaOrigin, viewOrigin;
  area->SetPointToScreenOrigin(&areaOrigin);
  view->SetPointToScreenOrigin(&viewOrigin);
  return VPoint(point.x + areaOrigin.x - viewOrigin.x, point.y + areaOrigin.y - viewOrigin.y);
}

}  // namespace

bool QuickReportArea::AcceptsDrop(void* data, int32_t kind, const VPoint& point) {
  QREditorView* view = CurrentView();
  return view != nullptr && view->AcceptsDrop(data, kind, InView(this, view, point));
}

void QuickReportArea::Drop(void* data, int32_t kind, const VPoint& point) {
  if (QREditorView* view = CurrentView()) view->Drop(data, kind, InView(this, view, point));
}

void QuickReportArea::PutReferenceIn(const uint8_t* variableName) const {
  if (variableName == nullptr || variableName[0] == 0 || variableName[0] > 31) return;
  std::string name(reinterpret_cast<const char*>(variableName + 1), variableName[0]);
  // Letters, digits, "_" and inner spaces, after an optional "<>": nothing
  // that would make the assignment a statement of another kind.
  const size_t first = name.rfind("<>", 0) == 0 ? 2 : 0;
  if (first == name.size() || name[first] == ' ' || name.back() == ' ') return;
  for (size_t i = first; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!(std::isalnum(c) || c == '_' || c == ' ' || c >= 0x80)) return;
  }
  gTextRunner(name + ":=" + std::to_string(reference_));
}

QuickReportArea::QuickReportArea(AreaEventBlock* block, int16_t formTable, bool offscreen)
    : VPlugIn(nullptr, nullptr, block) {
  // The editor dialog that opened the form (taken once).
  editorDialog_ = gPendingEditorDialog;
  gPendingEditorDialog = nullptr;
  SetNoOwner(false);
  SetId(kAreaFrameId);
  std::memset(commandStates_, 1, sizeof commandStates_);
  SetActive(true);
  dropSite_ = new VDropSite();
  dropSite_->ClearAccepts();
  VStr<63> kind;
  kind.SetCString("__Quick_Report__", 0);
  (void)dropSite_->AddKind(false, true, &kind);
  contextMenuAllowed_ = 1;
  offscreen_ = offscreen ? 1 : 0;
  if (block != nullptr && block->record != nullptr) {
    // The area's own reading of the creation event: a form without table
    // (when -1) is table 1, where a plain area keeps none.
    const AreaEventRecord& event = *block->record;
    objectKind_ = uint8_t(event.where.v & 0xFF);
    table_ = CreationTable(block);
    if (event.kind == kAreaCreated) page_ = event.where.h;
    else if (HostContextOf(event) == nullptr && event.message != 0)
      page_ = reinterpret_cast<const AreaCreationInfo*>(event.message)->page;
  }
  formTable_ = formTable > 0 ? formTable : 1;
  const int16_t reportTable = gPendingTable > 0 ? int16_t(gPendingTable) : formTable_;
  report_ = std::make_unique<QRDocument>(this, reportTable);
  if (gPendingDocument != nullptr) {
    Handle document = gPendingDocument;
    gPendingDocument = nullptr;
    VHandleStream stream(&document);
    if (stream.OpenForRead() == 0) (void)ReadReportDocument(report_.get(), &stream);
    (void)stream.CloseRead();
  }
  gPendingTable = -1;
  reference_ = GlobalRefTable().Register(static_cast<QuickReportArea*>(this));
  if (gQuickReportPackage != nullptr) gQuickReportPackage->AddArea(this);
  listView_ = std::make_unique<QRListView>(this, nullptr, !offscreen);
  crossView_ = std::make_unique<QRCrossView>(this, nullptr, !offscreen);
  if (offscreen) {
    for (int32_t n = kFirstToggle; n <= kLastToggle; ++n) commandStates_[n] = 0;
  } else {
    BuildEditorWindow();
    for (int32_t n = 30; n <= 33; ++n) SetCommandEnabled(n, true, 1);
    for (int32_t n = 30; n <= 33; ++n) EnableItem(n, true);
    listContainer_ = new VScroller(this, true, true);
    crossContainer_ = new VScroller(this, true, true);
    crossContainer_->SetHidden(true);
    listContainer_->SetContent(listView_.get(), true);
    crossContainer_->SetContent(crossView_.get(), true);
    if (VCommand* second = commands_.Get(kSecondBackground)) {
      // Its one choice: "none".
      auto* choices = new VStringArray();
      VStr<255> none;
      if (gHostResFile != nullptr) gHostResFile->GetIndString(&none, kPackageTexts, 1);
      (void)choices->AppendString(&none, false);
      second->SetChoices(choices, false);
    }
    for (int32_t i = 0; i < 5; ++i) toolbarShown_[i] = 1;
    menuBarShown_ = 1;
    listView_->MakeDefaultTarget();
    LayoutEditor();
    ShowView(report_->kind == kCrossTableReport);
  }
}

QuickReportArea::~QuickReportArea() {
  if (listContainer_ != nullptr) {
    // The containers hold the views: deleting them deletes the views.
    (void)listView_.release();
    (void)crossView_.release();
    delete listContainer_;
    delete crossContainer_;
  }
  crossView_.reset();
  listView_.reset();
  if (gQuickReportPackage != nullptr) gQuickReportPackage->RemoveArea(this);
  GlobalRefTable().Release(reference_);
  report_->ownerArea = nullptr;
  report_.reset();
  delete dropSite_;
}

void QuickReportArea::BuildEditorWindow() {
  if (gHostResFile == nullptr) return;
  LoadCommands(gHostResFile, kQREditorWindow);
  LoadShortcuts(gHostResFile, kQREditorWindow);
  // The edit commands undo to clear (not select all), kept when the list
  // has them.
  for (int32_t n = 1; n <= 6; ++n) (void)AddCommand(n, nullptr);
  // The display formats' temporary items have no title of their own.
  if (commands_.Reserve(kPopupLast)) {
    for (int32_t n = kPopupFirst; n <= kPopupLast; ++n) (void)AddCommand(n, nullptr);
  }
  VPort* port = AcquirePort();
  Load(port, gHostResFile, kQREditorWindow);
  if (port != nullptr) ReleasePort();
}

void QuickReportArea::LayoutEditor() {
  if (offscreen_) return;
  if (VToolbar* menuBar = GetMenuBar()) menuBar->SetShown(menuBarShown_ != 0);
  for (int16_t id : kQRToolbarIds) {
    if (VToolbar* bar = FindBar(id)) bar->SetShown(ToolbarShown(id));
  }
  Layout();
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  GetInsets(&left, &top, &right, &bottom);
  const int32_t w = std::max(int32_t(0), GetWidth() - left - right);
  const int32_t h = std::max(int32_t(0), GetHeight() - top - bottom);
  for (VScroller* c : {listContainer_, crossContainer_}) {
    if (c == nullptr) continue;
    c->SetPosition(left, top, 0);
    c->SetSize(w, h, 0);
  }
}

void QuickReportArea::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VPlugIn::SetSize(newWidth, newHeight, mode);
  LayoutEditor();
}

void QuickReportArea::EnableItem(int32_t n, bool flag) {
  items_[n].enabled = flag;
  // The controls showing the command redraw in the window.
  if (VCommand* command = commands_.Get(n)) command->SetEnabled(flag, kInvalNative);
}

void QuickReportArea::CheckItem(int32_t n, bool flag) {
  items_[n].checked = flag;
  VCommand* command = commands_.Get(n);
  if (command != nullptr && command->GetLongValue() != (flag ? 1 : 0))
    command->SetLongValue(nullptr, flag ? 1 : 0, kInvalNative);
}

void QuickReportArea::SetItemText(int32_t n, const std::string& text) {
  items_[n].text = text;
  if (VCommand* command = commands_.Get(n)) {
    VStr<255> title;
    title.SetCString(text.c_str(), 0);
    command->SetTitle(&title);
  }
}

void QuickReportArea::SetCommandEnabled(int32_t n, bool enabled, int16_t mode) {
  VFrame::SetCommandEnabled(n, enabled, mode);
  items_[n].enabled = enabled;
  if (n >= 0 && n < kQRCommandCount) commandStates_[n] = enabled ? 1 : 0;
}

int32_t QuickReportArea::CommandNumber(int32_t n) {
  if (VCommand* command = commands_.Get(n)) return command->GetLongValue();
  const QRMenuItem& item = items_[n];
  return item.value != 0 ? item.value : (item.checked ? 1 : 0);
}

std::string QuickReportArea::CommandTextValue(int32_t n) {
  if (commands_.Get(n) != nullptr) {
    VStr<255> text;
    GetCommandText(n, &text);
    char bytes[256] = {0};
    text.GetCString(bytes, sizeof bytes, 0);
    if (bytes[0] != 0) return bytes;
  }
  const QRMenuItem& item = items_[n];
  return item.textValue.empty() ? item.text : item.textValue;
}

void QuickReportArea::SetItemValue(int32_t n, int32_t value) {
  items_[n].value = value;
  if (VCommand* command = commands_.Get(n)) {
    if (command->GetLongValue() != value) command->SetLongValue(nullptr, value, kInvalNative);
  }
}

void QuickReportArea::SetItemTextValue(int32_t n, const std::string& text) {
  items_[n].textValue = text;
  if (commands_.Get(n) != nullptr) {
    VStr<255> value;
    value.SetCString(text.c_str(), 0);
    SetCommandText(n, &value, 1);
  }
}

void QuickReportArea::Redraw(int16_t) {
  if (offscreen_) return;
  ++invalidations_;
  Invalidate(0);
}

void QuickReportArea::ReportKindChanged(int32_t kind) { ShowView(kind == kCrossTableReport); }

QREditorView* QuickReportArea::CurrentView() const {
  if (report_ && report_->kind == kCrossTableReport) return crossView_.get();
  return listView_.get();
}

bool QuickReportArea::CommandState(int32_t n) const {
  return n >= 0 && n < kQRCommandCount && commandStates_[n] != 0;
}

void QuickReportArea::SetCommandState(int32_t n, bool enabled) {
  if (n >= 0 && n < kQRCommandCount) commandStates_[n] = enabled ? 1 : 0;
  EnableItem(n, enabled);
}

int16_t QuickReportArea::FlagOfToolbar(int16_t id) const {
  switch (id) {
    case 14903: return 0;
    case 14905: return 1;
    case 14901: return 2;
    case 14902: return 3;
    case 14904: return 4;
    default: return -1;
  }
}

bool QuickReportArea::ToolbarShown(int16_t id) const {
  const int16_t f = FlagOfToolbar(id);
  return f >= 0 && toolbarShown_[f] != 0;
}

void QuickReportArea::ToggleToolbar(int16_t index) {
  const int16_t f = FlagOfToolbar(kQRToolbarIds[index]);
  toolbarShown_[f] = toolbarShown_[f] ? 0 : 1;
  LayoutEditor();
  Redraw(1);
}

bool QuickReportArea::DoAreaCommand(int32_t n) {
  if (n < 1 || n > 9999) return false;
  if (n >= kFirstToggle && n <= kLastToggle) {
    ToggleToolbar(int16_t(n - kFirstToggle));
    return true;
  }
  QREditorView* view = CurrentView();
  return view != nullptr && view->DoCommand(n);
}

bool QuickReportArea::OfferCommand(int32_t n) {
  std::string name = commandMethod_;
  if (name.empty() && gQuickReportPackage != nullptr) name = gQuickReportPackage->DefaultCommandMethod();
  if (name.empty()) return false;
  if (name == "_") {
    SetPendingAreaCommand(n);
    SetPendingFormEvent(kQRFormEventCommand);
    SetFormCallParameter(uint8_t(kQRFormEventCommand));
    return true;
  }
  gTextRunner(CommandMethodCall(name, reference_, n));
  return true;
}

bool QuickReportArea::AreaMessage(int32_t m) {
  if (m >= kPopupFirst && m <= kPopupLast) {
    // A display format chosen in the pop-up: its text value becomes the
    // format command's.
    const std::string format = CommandTextValue(m);
    Item(kFormatCommand).text = format;
    SetItemTextValue(kFormatCommand, format);
    m = kFormatCommand;
  }
  if (m >= 1 && m < kQRCommandCount) {
    if (!CommandState(m) || CurrentView() == nullptr) return false;
    if (m >= kFirstToggle && m <= kLastToggle) {
      if (OfferCommand(m)) return true;
      return DoAreaCommand(m);
    }
    return CurrentView()->Message(m);
  }
  if (m == kToolbarClosed) return false;
  return false;
}

int32_t QuickReportArea::GetAreaOption(int16_t option) const {
  switch (option) {
    case kQROptionMenuBar: return menuBarShown_;
    case kQROptionToolbar14903: return toolbarShown_[0];
    case kQROptionToolbar14905: return toolbarShown_[1];
    case kQROptionToolbar14901: return toolbarShown_[2];
    case kQROptionToolbar14902: return toolbarShown_[3];
    case kQROptionToolbar14904: return toolbarShown_[4];
    case kQROptionContextMenu: return contextMenuAllowed_;
    default: return 0;
  }
}

void QuickReportArea::SetAreaOption(int16_t option, int32_t value) {
  if (offscreen_) return;
  const uint8_t v = value != 0 ? 1 : 0;
  switch (option) {
    case kQROptionMenuBar: menuBarShown_ = v; break;
    case kQROptionToolbar14903: toolbarShown_[0] = v; break;
    case kQROptionToolbar14905: toolbarShown_[1] = v; break;
    case kQROptionToolbar14901: toolbarShown_[2] = v; break;
    case kQROptionToolbar14902: toolbarShown_[3] = v; break;
    case kQROptionToolbar14904: toolbarShown_[4] = v; break;
    case kQROptionContextMenu: contextMenuAllowed_ = v; return;
    default: return;
  }
  LayoutEditor();
  Redraw(1);
}

bool QuickReportArea::ItemChecked(int32_t n) const {
  auto it = items_.find(n);
  return it != items_.end() && it->second.checked;
}

bool QuickReportArea::ItemEnabled(int32_t n) const {
  auto it = items_.find(n);
  return it != items_.end() && it->second.enabled;
}

void QuickReportArea::ShowView(bool cross) {
  showingCross_ = cross;
  if (offscreen_ || !listContainer_ || !crossContainer_) return;
  QREditorView* hidden = cross ? static_cast<QREditorView*>(listView_.get()) : crossView_.get();
  QREditorView* shown = cross ? static_cast<QREditorView*>(crossView_.get()) : listView_.get();
  hidden->CloseEditor();
  hidden->SetHidden(true);
  shown->SetHidden(false);
  (cross ? listContainer_ : crossContainer_)->SetHidden(true);
  (cross ? crossContainer_ : listContainer_)->SetHidden(false);
  // Keys and edit commands go to the view shown.
  shown->MakeDefaultTarget();
  Redraw(1);
}

void QuickReportArea::UpdateWindowMenus() {
  static const int16_t kToolbarOrder[5] = {1, 2, 3, 0, 4};  // 2050..2054 -> flags
  for (int32_t i = 0; i < 5; ++i) CheckItem(kFirstToggle + i, toolbarShown_[kToolbarOrder[i]] != 0);
  EnableItem(2503, gQuickReportPackage != nullptr && gQuickReportPackage->HasPackage13000());
  EnableItem(2002, report_->modified != 0);
  EnableItem(2004, report_->modified != 0 && !report_->documentPath.empty());
  const int32_t kindNow = report_->destination ? report_->destination->Kind() : -1;
  for (int32_t k = 0; k <= 4; ++k) CheckItem(2500 + k, kindNow == 2500 + k);
  EnableItem(2006, report_->destination && report_->destination->CanSetUpPage());
  EnableItem(2005, report_->destination && report_->destination->HasHeadersFooters());
  EnableItem(2008, CanRunReport(report_->recordCount, report_.get()));
  EnableItem(2007, CanRunReport(report_->recordCount, report_.get()) && kindNow == 2500);
}

bool QuickReportArea::RunFormattingDialog() {
  VDialQZ dialog(nullptr, "NQR_Formatting");
  // The form's area finds its report only through this value: a dialog
  // that cannot be given it is not run.
  const bool ok = dialog.SetObjectLong("nqr_area", int32_t(reference_)) == 0 && dialog.DoModal(0);
  SetOKValue(ok ? 1 : 0);
  return ok;
}

bool QuickReportArea::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code == kToolbarClosed) {
    // A bar closed by the user: its shown flag goes, then the framework
    // closes it as usual. Toolbar 14905 has the second flag; the menu bar
    // (14900) its own.
    static const struct {
      int16_t id;
      int16_t flag;
    } kClosed[] = {{14905, 1}, {14901, 2}, {14902, 3}, {14903, 0}, {14904, 4}};
    for (const auto& c : kClosed)
      if (c.id == value) toolbarShown_[c.flag] = 0;
    if (value == kQREditorWindow) menuBarShown_ = 0;
    UpdateWindowMenus();
    const bool handled = VPlugIn::HandleMessage(sender, code, value);
    LayoutEditor();
    return handled;
  }
  // The dock's own messages (hide a bar, a bar shown, the toolbars dialog).
  if (code >= kMsgHideBar && code <= kMsgToolbarsDialog && VPlugIn::HandleMessage(sender, code, value)) return true;
  if (AreaMessage(code)) return true;
  if (code >= 1 && code < kQRCommandCount) return false;
  return VPlugIn::HandleMessage(sender, code, value);
}

void QuickReportArea::Close() {
  // The containers and their views stay until the area itself goes: the
  // report's operations still reach them after a closing event.
  if (listContainer_ != nullptr) {
    RemoveChild(listContainer_);
    RemoveChild(crossContainer_);
  }
  VPlugIn::Close();
}

void QuickReportArea::SetShown(bool flag) {
  const uint8_t saved = report_->loading;
  report_->loading = 1;
  VPlugIn::SetShown(flag);
  report_->loading = saved;
  if (flag && !offscreen_ && CurrentView() != nullptr) {
    CurrentView()->SetHidden(false);
    LayoutEditor();
  }
}
