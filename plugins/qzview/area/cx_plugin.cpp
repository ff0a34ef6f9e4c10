#include "plugins/qzview/area/cx_plugin.h"

#include <algorithm>

#include "framework/framework.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/view/cx_entry_view.h"

namespace {

// The sheet's own clipboard kind.
constexpr OSType kCXScrapType = FourCC("CLRX");
// Hosts from this version on keep the document with the area.
constexpr int32_t kTemplateHostVersion = 1667;

bool IsIdleOrUpdate(int16_t kind) { return kind == kAreaIdle || kind == kAreaUpdate; }

}  // namespace

CXDeferredCall::~CXDeferredCall() {
  for (VValue* value : arguments_) delete value;
}

CXPlugIn::CXPlugIn(CXPackage* package, AreaEventBlock* block) : VPlugIn(nullptr, nullptr, block), package_(package) {
  InitFields();
  if (package_) SetMinimumSize(package_->MinimumWidth(), package_->MinimumHeight());
}

CXPlugIn::CXPlugIn(CXPackage* package) : VPlugIn(nullptr, nullptr, nullptr), package_(package) { InitFields(); }

CXPlugIn::~CXPlugIn() {
  // An area deleted without its closing still gives its clipboard kind back.
  if (gClipboard && scrapRegistered_) gClipboard->UnregisterType(kCXScrapType);
  // The document leaves the package's list before the area's token goes.
  DeleteEntryBar();
  document_.reset();
  deferredCalls_.clear();
  pictureTable_.reset();
  if (package_) package_->ForgetArea(this);
}

void CXPlugIn::InitFields() {
  resourceNumber_ = kCXAreaResourceId;
  refreshDueTick_ = 0;
  refreshPending_ = 0;
  commandDepth_ = 0;
  eventsHeld_ = 0;
  updatesHeld_ = 0;
  refitLinkedRows_ = 0;
  deferredDepth_ = 0;
}

void CXPlugIn::InitDocument() {
  // The old sheet leaves the dock as it goes (its frame unlinks itself);
  // its bar goes first, while the sheet it points at still stands.
  DeleteEntryBar();
  document_.reset();
  // The area's commands, every action number its menus and bars carry,
  // once the framework's creation has set its own list up.
  if (!commands_.Get(235) && package_ && package_->GetResFile())
    LoadCommands(package_->GetResFile(), kCXAreaResourceId);
  document_ = std::make_unique<CXDocument>(package_, this);
  // The dock shows the sheet; the area keeps owning it and deletes it
  // before the view base would. The formula bar stands above it.
  entryBar_ = new CXEntryBar(this, document_.get());
  InsertBar(entryBar_, kDockTop, 0, 0, false);
  SetDockedFrame(document_.get(), true);
  // The sheet takes the keys and the edit commands whenever no other frame
  // of the area (the formula bar) has the focus.
  document_->MakeDefaultTarget();
  document_->NewDocumentDefaults();
  ApplyDefaultOptions();
}

void CXPlugIn::AfterCreate(const void* data, int32_t size) {
  // The stored data is the document manager's: the area starts a fresh
  // sheet.
  SetActive(true);
  if (gClipboard && !scrapRegistered_) {
    gClipboard->RegisterType(kCXScrapType);
    scrapRegistered_ = 1;
  }
  InitDocument();
  LoadBars();
  ApplyDefaultOptions(true);
  idleDelay_ = 6;
  // Older hosts keep no document with the area: it starts from its
  // template when one is there.
  if (!data && size <= 0 && gHostBridge && gHostBridge->HostVersion() < kTemplateHostVersion)
    (void)document_->LoadTemplate();
  RefreshControls(true);
}

void CXPlugIn::OnAreaClosing() {
  if (gClipboard && scrapRegistered_) gClipboard->UnregisterType(kCXScrapType);
  scrapRegistered_ = 0;
  SetPictureTable(nullptr);
  VPlugIn::OnAreaClosing();
}

void CXPlugIn::DeleteEntryBar() {
  CXEntryBar* bar = entryBar_;
  entryBar_ = nullptr;
  delete bar;
}

void CXPlugIn::ShowEntryBar(bool shown) {
  if (!entryBar_) return;
  entryBar_->SetShown(shown);
  if (CXEntryView* entry = entryBar_->FormulaBar()->EntryView()) entry->SetEnabled(shown);
  Layout(kInvalNative);
  if (shown && document_) document_->ShowCurrentCellInEntryBar();
}

bool CXPlugIn::IsEntryBarShown() const { return entryBar_ && entryBar_->IsShown(); }

void CXPlugIn::Close() {
  DeleteEntryBar();
  document_.reset();
  VPlugIn::Close();
}

bool CXPlugIn::CanClose(bool mayRefuse) { return !document_ || document_->CanClose(mayRefuse); }

void CXPlugIn::NewDocument() {
  InitDocument();
  RefreshControls(true);
  if (package_) {
    VStr<40> untitled;
    package_->NextUntitledName(&untitled);
    SetName(&untitled);
  }
}

void CXPlugIn::HandleAreaEvent(AreaEventBlock* block) {
  if (!block || !block->record) return;
  const int16_t kind = block->record->kind;
  const bool idleOrUpdate = IsIdleOrUpdate(kind);
  if (eventsHeld_ > 0 && !idleOrUpdate) return;
  if (updatesHeld_ > 0 && idleOrUpdate) return;
  if (kind == kAreaCreated && block->name && block->name[0] > 0 && block->name[0] <= 31)
    variableName_.SetMacPString(block->name);
  VPlugIn::HandleAreaEvent(block);
  if (IsClosed()) return;
  // A click may have changed what the document allows: the controls follow
  // a little later, the bar switches at once.
  if (kind == kAreaMouseUp && document_) {
    RefreshBarChecks();
    (void)RefreshControls(false);
  }
  if (deferredDepth_ == 0 && !deferredCalls_.empty() && commandDepth_ == 0) RunDeferredCalls();
  if (kind == kAreaIdle) Idle();
}

void CXPlugIn::OnBeforeDrop(AreaDragBlock* dragBlock) {
  if (document_ && dragBlock && dragBlock->dropSite) document_->TakeDragBlock(dragBlock->dropSite);
}

int32_t CXPlugIn::HandleKey(VKeyEvent& event) {
  if (!document_) return 1;
  VFrame* focus = GetFocus();
  VFrame* editor = document_->CellEditor();
  if (focus == document_.get() || (focus && focus == editor)) return 1;
  if (focus && document_->EntryBar() && focus == static_cast<VFrame*>(document_->EntryBar())) return 1;
  // An open editor that could not take the focus still gets its keys
  // first; it hands the sheet's keys on.
  if (editor) return editor->HandleKeyChain(event);
  return document_->HandleKey(event);
}

void CXPlugIn::PutTokenInVariable() {
  if (token_ == 0 || variableName_.GetLength() == 0) return;
  VStr<31> name;
  name.SetString(&variableName_);
  variableName_.Empty(false);
  VLong reference{int32_t(token_)};
  // A variable the host refuses (a field, an expression) keeps its value.
  (void)SetHostVariable(&reference, &name, kVariablePrefixed, 1);
}

void CXPlugIn::Idle() {
  if (refreshPending_ && gSystem && int32_t(gSystem->GetTicks() - refreshDueTick_) >= 0) RefreshControls(true);
  // Notices that came while a linked table was unavailable.
  if (refitLinkedRows_ && commandDepth_ == 0 && document_) {
    CXLinkedRows* rows = document_->LinkedRows();
    if (!rows || rows->AllAvailable()) {
      refitLinkedRows_ = 0;
      document_->SyncLinkedRows();
    }
  }
  // A changed document is redrawn once no command runs on it.
  if (commandDepth_ == 0 && document_ && document_->IsChanged()) {
    document_->ClearChanged();
    document_->Invalidate(kInvalNative);
  }
}

bool CXPlugIn::DoCommand(VFrame* sender, int32_t command, intptr_t value) {
  // The alignment buttons (189 to 192) and the number format buttons (199
  // to 201) are the arguments of their actions.
  if (command >= 189 && command <= 192) return DoAction(sender, 80, command) != 0;
  if (command >= 199 && command <= 201) return DoAction(sender, 81, command) != 0;
  if (DoAction(sender, command, value) != 0) return true;
  return VPlugIn::DoCommand(sender, command, value);
}

bool CXPlugIn::IsActionOff(int32_t command) const {
  if (command < 1 || command > 235 || !document_) return false;
  return !document_->IsActionOn(command);
}

uint8_t CXPlugIn::RefreshControls(bool now) {
  if (now) {
    (void)RefreshCommandStates();
    // After the general refresh, which enables every attached item.
    UpdateControlStates();
    refreshPending_ = 0;
    return 1;
  }
  refreshPending_ = 1;
  refreshDueTick_ = (gSystem ? gSystem->GetTicks() : 0) + 6;
  return 0;
}

void CXPlugIn::QueueCall(CXDeferredCall* call) {
  if (call) deferredCalls_.emplace_back(call);
}

int32_t CXPlugIn::RunDeferredCalls() {
  ++deferredDepth_;
  // A call may queue another: only the records present now run, and the
  // ones queued meanwhile wait for the next event.
  std::vector<std::unique_ptr<CXDeferredCall>> running;
  running.swap(deferredCalls_);
  for (const auto& call : running) {
    VHostMethod method(call->Method());
    const std::vector<VValue*>& arguments = call->Arguments();
    // A method the host does not know is skipped.
    (void)CallMethodNoResult(&method, arguments.data(), int32_t(arguments.size()));
  }
  running.clear();
  return --deferredDepth_;
}

void CXPlugIn::SetPictureTable(CXPictureTable* table) {
  if (table != pictureTable_.get()) pictureTable_.reset(table);
}

void CXPlugIn::ListPictures(bool firstKind, bool secondKind, VStringArray* names) const {
  if (!names) return;
  names->SetCount(0, true);
  if (pictureTable_) pictureTable_->ListNames(firstKind, secondKind, names);
}

void CXPlugIn::SetPictures(bool firstKind, bool secondKind, const VStringArray* names) {
  if (pictureTable_) {
    if (firstKind) pictureTable_->RemoveKind(true);
    if (secondKind) pictureTable_->RemoveKind(false);
  }
  const int32_t count = names ? names->GetCount() : 0;
  if (count > 0 && !pictureTable_) pictureTable_ = std::make_unique<CXPictureTable>();
  for (int32_t i = 1; i <= count; ++i) {
    VStr<63> name;
    names->GetString(&name, nullptr, i);
    if (!pictureTable_->Add(&name, firstKind, secondKind)) break;
  }
  if (pictureTable_ && pictureTable_->IsEmpty()) pictureTable_.reset();
}

void CXPlugIn::DefaultDocumentName(VString* name) const {
  if (GetAreaName()->GetLength() == 0)
    name->SetCString("Cellarix", 1);
  else
    name->SetString(GetAreaName());
  name->AppendCString("_", 1);
}
