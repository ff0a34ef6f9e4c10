// What the area asks of the dock view it is built on.
#include "framework/views/plugin/vplugin.h"

bool VPlugIn::BarsOff() { return false; }

bool VPlugIn::HasStatusBar() { return false; }

bool VPlugIn::ToolbarsDialog() { return true; }

void VPlugIn::ShowFloatingBars(bool available) { (void)available; }

void VPlugIn::LoadDock(VResFileBase* document) {
  (void)document;
  if (AcquirePort()) ReleasePort();
}

void VPlugIn::CollectBarIds(int16_t menuBarId, std::vector<int16_t>* ids) {
  (void)menuBarId;
  ids->clear();
}

void VPlugIn::SaveBarStates(VResFileBase* document) { (void)document; }
