// What the area asks of the dock view it is built on.
#include "framework/core/io/vres_file.h"
#include "framework/views/docks/vstatus_bar.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/plugin/vplugin.h"

namespace {

// The order in which the area lists and saves its bars.
constexpr uint8_t kSavedPositions[] = {2, 4, 1, 3, 0};

}  // namespace

bool VPlugIn::BarsOff() { return AreBarsOff(); }

bool VPlugIn::HasStatusBar() { return GetStatusBar() != nullptr; }

bool VPlugIn::ToolbarsDialog() { return VDockView::HandleMessage(this, kMsgToolbarsDialog, 0); }

void VPlugIn::ShowFloatingBars(bool available) {
  const VChainListOf<VToolbar*>& floating = GetBars(0);
  for (int32_t i = 1; i <= floating.GetCount(); ++i) {
    VToolbar* bar = floating.GetAt(i);
    bar->SetShown(available && bar->IsAvailable());
  }
}

void VPlugIn::LoadDock(VResFileBase* document) {
  if (!document) return;
  if (VPort* port = AcquirePort()) {
    Load(port, document, int16_t(id_));
    ReleasePort();
  }
}

void VPlugIn::CollectBarIds(int16_t menuBarId, std::vector<int16_t>* ids) {
  ids->clear();
  for (uint8_t position : kSavedPositions) {
    const VChainListOf<VToolbar*>& bars = GetBars(position);
    for (int32_t i = 1; i <= bars.GetCount(); ++i) {
      const auto id = int16_t(bars.GetAt(i)->GetId());
      if (id != menuBarId) ids->push_back(id);
    }
  }
}

// Every bar, the menu bar among them, keeps its place and availability in
// the document in the order the bars are listed; the status bar keeps
// whether it is shown.
void VPlugIn::SaveBarStates(VResFileBase* document) {
  if (!document) return;
  for (uint8_t position : kSavedPositions) {
    const VChainListOf<VToolbar*>& bars = GetBars(position);
    for (int32_t i = 1; i <= bars.GetCount(); ++i) bars.GetAt(i)->SaveState(document);
  }
  if (VStatusBar* status = GetStatusBar()) status->SaveState(document);
}
