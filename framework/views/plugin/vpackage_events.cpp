// The package's routing of area events: live areas made and deleted by
// creation and closing events, design areas made for one design event, and
// the one active area kept across clicks and activations.
#include "framework/views/plugin/vdesign_plug_in.h"
#include "framework/views/plugin/vpackage.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/qd/port.h"

VPlugIn* VPackage::CreateArea(int32_t selector, AreaEventBlock* block) {
  (void)selector;
  (void)block;
  return nullptr;
}

VDesignPlugIn* VPackage::CreateDesignArea(int32_t selector, AreaEventBlock* block) {
  (void)selector;
  (void)block;
  return nullptr;
}

void VPackage::MakeArea(int32_t selector, AreaEventBlock* block) {
  GrafPtr kept = nullptr;
  GetCurrentPort(&kept);
  VPlugIn* area = CreateArea(selector, block);
  SetCurrentPort(kept);
  if (area) SendAreaEvent(area, block);
}

void VPackage::CloseArea(VPlugIn* area, AreaEventBlock* block) {
  if (!area) return;
  SendAreaEvent(area, block);
  if (!area->IsClosed()) return;
  // The package deletes the area: neither the active-area reference nor the
  // host's slot may keep its address.
  if (activeArea_ == area) activeArea_ = nullptr;
  if (block->privateData && *block->privateData == reinterpret_cast<intptr_t>(area)) *block->privateData = 0;
  delete area;
}

void VPackage::HandleAreaEvent(int32_t selector, AreaEventBlock* block) {
  if (!block || !block->record) return;
  if (pluginBuild_) return RouteAreaEvent(selector, block);
  AreaEventRecord* record = block->record;
  VPlugIn* area = block->privateData ? reinterpret_cast<VPlugIn*>(*block->privateData) : nullptr;
  switch (record->kind) {
    case kAreaCreated:
      // A message is the host's own answer; modifiers 0 asks for no area.
      if (record->message == 0 && record->modifiers != 0) MakeArea(selector, block);
      break;
    case kAreaClosing:
    case kAreaDesignClosing:
      CloseArea(area, block);
      break;
    case kDesignDraw:
    case kDesignProperties:
    case kDesignRelease:
    case kDesignQuery: {
      GrafPtr kept = nullptr;
      GetCurrentPort(&kept);
      VDesignPlugIn* design = CreateDesignArea(selector, block);
      SetCurrentPort(kept);
      if (!design) break;
      design->HandleDesignEvent(block);
      design->Close();
      delete design;
      break;
    }
    case kAreaCreatedAdvanced: {
      const auto* info = reinterpret_cast<const AreaCreationInfo*>(record->message);
      if (!info) break;
      if (info->answer != 0) record->message = info->answer;
      else if (info->makesArea == 0) record->message = 0;
      else MakeArea(selector, block);
      break;
    }
    case kAreaQuery: {
      const int32_t answer = QueryArea(selector);
      if (answer != 0 && record->message != 0) {
        auto* query = reinterpret_cast<AreaQueryAnswer*>(record->message);
        query->code = kAreaQuery;
        query->answer = answer;
      }
      break;
    }
    case kDesignTakeDocument:
      break;  // the current port is kept around the whole call
    default:
      if (area) SendAreaEvent(area, block);
      break;
  }
}

void VPackage::ForgetDeadActiveArea() {
  if (activeArea_ && !IsLiveArea(activeArea_)) activeArea_ = nullptr;
}

void VPackage::SendSubstituteEvent(VPlugIn* area, AreaEventBlock* block, int16_t kind) {
  AreaEventRecord* own = block->record;
  intptr_t* ownSlot = block->privateData;
  AreaEventRecord substitute;
  substitute.kind = kind;
  substitute.where = own->where;
  block->record = &substitute;
  // Inside a plug-in the addressed area sees its own slot, not the sender's.
  intptr_t addressed = reinterpret_cast<intptr_t>(area);
  if (pluginBuild_) block->privateData = &addressed;
  area->HandleAreaEvent(block);
  block->record = own;
  block->privateData = ownSlot;
}

void VPackage::SendAreaEvent(VPlugIn* area, AreaEventBlock* block) {
  if (!area || !block || !block->record) return;
  ForgetDeadActiveArea();
  AreaEventRecord* record = block->record;
  int16_t dropAnswer = 0;
  switch (record->kind) {
    case kAreaWheel:
      // Only the plug-in build activates on kind 39.
      if (!pluginBuild_) break;
      [[fallthrough]];
    case kAreaMouseDown:
      if (area != activeArea_) {
        if (activeArea_) SendSubstituteEvent(activeArea_, block, kAreaDeactivate);
        activeArea_ = area;
        SendSubstituteEvent(area, block, kAreaActivate);
      }
      break;
    case kAreaActivate:
      if (activeArea_ && activeArea_ != area) SendSubstituteEvent(activeArea_, block, kAreaDeactivate);
      if (record->message != 1) activeArea_ = area;
      break;
    case kAreaDeactivate:
      if (record->message != 1) activeArea_ = nullptr;
      break;
    case kAreaPageShown:
      if (area == activeArea_) {
        SendSubstituteEvent(area, block, kAreaDeactivate);
        activeArea_ = nullptr;
      }
      break;
    case kAreaDropCheck:
      if (area->GetDropSite()) {
        // The answer of a drag over the area, kept through the area's own
        // turn, which declines a kind it does not know.
        const int16_t kind = record->kind;
        record->kind = kAreaDragOver;
        area->HandleAreaEvent(block);
        record->kind = kind;
        dropAnswer = record->modifiers;
      }
      break;
    default:
      break;
  }
  area->HandleAreaEvent(block);
  if (dropAnswer != 0) record->modifiers = dropAnswer;
  ForgetDeadActiveArea();
}
