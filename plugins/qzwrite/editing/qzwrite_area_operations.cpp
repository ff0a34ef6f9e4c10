// QZWritePlugIn in its form: the document manager, closing, the style
// menu's command and the rulers' last state.
#include <algorithm>

#include "framework/core/host/host_language.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/values/vlong.h"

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
constexpr int16_t kTabsAttribute = 64;
// The style menu's command and the first of the four it stands for.
constexpr int32_t kStyleMenuCommand = -994, kFirstStyleCommand = 335;
constexpr intptr_t kFirstStyleType = 12002, kLastStyleType = 12005;

}  // namespace qzwrite_area_operations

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

QZWriteDocMgr* QZWritePlugIn::GetQZWriteDocMgr() { return dynamic_cast<QZWriteDocMgr*>(GetDocMgr()); }

void QZWritePlugIn::AfterCreate(const void* data, int32_t size) {
  (void)data, (void)size;
  if (!document_) return;
  int16_t width = 0, height = 0;
  (void)document_->GetOption(8, &width, nullptr);
  (void)document_->GetOption(9, &height, nullptr);
  SetMinimumSize(width, height);
  if (GetTable() <= 0 && !IsOffscreen()) {
    SetMenuItemEnabled(20, 0);
    SetMenuItemEnabled(110, 0);
  }
}

bool QZWritePlugIn::CanClose(bool mayRefuse) {
  if (!document_ || IsOffscreen() || !document_->IsModified()) return true;
  int16_t ask = 0;
  (void)document_->GetOption(0, &ask, nullptr);
  if (ask == 0) return true;
  switch (AskSaveChanges(mayRefuse)) {
    case QZWriteCanDeleteDialog::kSave: {
      QZWriteDocMgr* manager = GetQZWriteDocMgr();
      return manager && manager->IsBound() ? manager->Save() : SaveCommand();
    }
    case QZWriteCanDeleteDialog::kDontSave: return true;
    default: return false;
  }
}

void QZWritePlugIn::MakeView() {
  if (!document_ || scrollFrame_) return;
  const VRect bounds(0, 0, GetWidth(), GetHeight());
  auto* scroll = new QZWriteScrollFrame(this, &bounds);
  scrollFrame_ = scroll;
  view_ = new QZWriteFrame(scroll, document_, this, GetAreaSite(), resources_, stringListBase_);
  document_->Update(true, false, true);
}

void QZWritePlugIn::PutReferenceInVariable(uint32_t reference) {
  if (referenceGiven_ || reference == 0 || GetTable() <= 0 || GetObjectName()->GetLength() == 0) return;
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
    state.tabCount = int16_t(std::min<int32_t>(tabs.GetCount(), 256));
    for (int32_t i = 0; i < state.tabCount; ++i) state.tabs[i] = tabs.GetAt(i);
    state.tabsMixed = engine->IsUniform(kTabsAttribute) ? 0 : 1;
  }
  const QZWriteDocParams& params = document_->Params();
  const int32_t layout[10] = {params.leftMargin_,         params.rightMargin_,          params.GetTopMargin(page),
                              params.GetBottomMargin(page), params.columns_,            params.columnSpacing_,
                              params.GetHeaderTop(page),    params.GetHeaderBottom(page), params.GetFooterTop(page),
                              params.GetFooterBottom(page)};
  std::copy(layout, layout + 10, state.layout);
  return state;
}

bool QZWritePlugIn::ParagraphRulerChanged() {
  const RulerState now = CurrentRulerState();
  if (now == paragraphRuler_) return false;
  paragraphRuler_ = now;
  return true;
}

bool QZWritePlugIn::PageRulerChanged() {
  const RulerState now = CurrentRulerState();
  const bool changed = now.engine != pageRuler_.engine || now.page[0] != pageRuler_.page[0] ||
                       now.page[1] != pageRuler_.page[1] ||
                       !std::equal(now.layout, now.layout + 10, pageRuler_.layout);
  if (changed) pageRuler_ = now;
  return changed;
}
