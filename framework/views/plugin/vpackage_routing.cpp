// The plug-in build's routing of area events: creation events make live,
// output or printing areas, the form editor's events short-lived design
// areas, and every other event goes to the area whose address the host
// keeps in the private-data slot, found in the package's lists. Live areas
// pass through the activation protocol (SendAreaEvent) first.
#include "framework/views/plugin/vdesign_plug_in.h"
#include "framework/views/plugin/vpackage.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/qd/port.h"

namespace {

// The form editor's events that need a design area for their turn only.
bool IsShortDesignEvent(int16_t kind) { return kind == 26 || kind == 600 || kind == 601 || kind == 603; }
constexpr int16_t kDesignKept = 605;

}  // namespace

VPlugIn* VPackage::NewLiveArea(int32_t selector, AreaEventBlock* block) { return CreateArea(selector, block); }
VDesignPlugIn* VPackage::NewDesignArea(int32_t selector, AreaEventBlock* block) {
  return CreateDesignArea(selector, block);
}
VFrame* VPackage::NewOutputArea(int32_t, AreaEventBlock*) { return nullptr; }
VFrame* VPackage::NewPrintingArea(int32_t, AreaEventBlock*) { return nullptr; }

void VPackage::AddArea(int16_t list, VFrame* area) {
  if (!area || list < kAreaListDesign || list > kAreaListPrinting) return;
  areas_[list].push_back(area);
  if (list == kAreaListOffscreen && area->GetKind() == kPlugInKind) static_cast<VPlugIn*>(area)->SetOffscreen(true);
}

void VPackage::RemoveArea(VFrame* area) {
  for (std::vector<VFrame*>& list : areas_) std::erase(list, area);
  if (activeArea_ && static_cast<VFrame*>(activeArea_) == area) activeArea_ = nullptr;
}

int16_t VPackage::AreaListOf(const VFrame* area) const {
  if (!area) return kAreaListNone;
  for (int16_t list : {kAreaListLive, kAreaListOffscreen, kAreaListOutput, kAreaListPrinting, kAreaListDesign})
    for (const VFrame* held : areas_[list])
      if (held == area) return list;
  return kAreaListNone;
}

int32_t VPackage::AreaCount(int16_t list) const {
  return list >= kAreaListDesign && list <= kAreaListPrinting ? int32_t(areas_[list].size()) : 0;
}

void VPackage::RouteAreaEvent(int32_t selector, AreaEventBlock* block) {
  AreaEventRecord* record = block->record;
  const int16_t kind = record->kind;
  GrafPtr kept = nullptr;
  if (kind == kAreaCreated) {
    GetCurrentPort(&kept);
    VFrame* made = nullptr;
    int16_t list = kAreaListNone;
    VPlugIn* live = nullptr;
    if (record->message != 0) {
      made = NewPrintingArea(selector, block);
      list = kAreaListPrinting;
    } else if (record->modifiers != 0) {
      made = live = NewLiveArea(selector, block);
      list = kAreaListLive;
    } else {
      made = NewOutputArea(selector, block);
      list = kAreaListOutput;
    }
    SetCurrentPort(kept);
    if (!made) return;
    AddArea(list, made);
    if (live)
      SendAreaEvent(live, block);
    else
      made->HandleAreaEvent(block);
    return;
  }
  if (IsShortDesignEvent(kind) || kind == kDesignKept) {
    GetCurrentPort(&kept);
    VDesignPlugIn* design = NewDesignArea(selector, block);
    SetCurrentPort(kept);
    if (!design) return;
    AddArea(kAreaListDesign, design);
    design->HandleDesignEvent(block);
    if (kind == kDesignKept) return;
    design->Close();
    RemoveArea(design);
    delete design;
    return;
  }
  if (kind == kAreaQuery) {
    const int32_t answer = QueryArea(selector);
    if (answer != 0) {
      record->message = kAreaQuery;
      record->when = int16_t(answer);
    }
    return;
  }
  RouteToExisting(block);
}

void VPackage::RouteToExisting(AreaEventBlock* block) {
  AreaEventRecord* record = block->record;
  const int16_t kind = record->kind;
  auto* area = block->privateData ? reinterpret_cast<VFrame*>(*block->privateData) : nullptr;
  const int16_t list = AreaListOf(area);
  if (list == kAreaListNone || list == kAreaListOffscreen) return;
  if (list == kAreaListLive) {
    auto* live = static_cast<VPlugIn*>(area);
    SendAreaEvent(live, block);
    if ((kind == kAreaClosing || kind == kAreaDesignClosing) && live->IsClosed()) {
      RemoveArea(live);
      if (*block->privateData == reinterpret_cast<intptr_t>(live)) *block->privateData = 0;
      delete live;
    }
    return;
  }
  if (list == kAreaListDesign)
    static_cast<VDesignPlugIn*>(area)->HandleDesignEvent(block);
  else
    area->HandleAreaEvent(block);
  if (kind == kAreaClosing || kind == kAreaDesignClosing) {
    RemoveArea(area);
    if (*block->privateData == reinterpret_cast<intptr_t>(area)) *block->privateData = 0;
    delete area;
  }
}

void VPackage::CloseOffscreenAreas() {
  const int32_t count = AreaCount(kAreaListOffscreen);
  if (count == 0) return;
  while (!areas_[kAreaListOffscreen].empty()) {
    VFrame* area = areas_[kAreaListOffscreen].front();
    area->Close();
    RemoveArea(area);
    delete area;
  }
  OffscreenAreasClosed(count);
}
