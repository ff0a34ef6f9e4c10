// The plug-in build's routing of area events: creation events make live,
// output or printing areas, the form editor's events short-lived design
// areas, and every other event goes to the area whose address the host
// keeps in the private-data slot, found in the package's lists. Live areas
// pass through the activation protocol (SendAreaEvent) first.
#include "framework/core/io/vres_file.h"
#include "framework/views/plugin/vdesign_plug_in.h"
#include "framework/views/plugin/vpackage.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/qd/port.h"

namespace {

// The form editor's events that need a design area for their turn only.
bool IsShortDesignEvent(int16_t kind) { return kind == 26 || kind == 600 || kind == 601 || kind == 603; }
// A design area made for this kind is not closed after its event: it stays in the design list
// until a closing event reaches it through the host's slot.
constexpr int16_t kDesignKept = 605;

}  // namespace

VPlugIn* VPackage::NewLiveArea(int32_t selector, AreaEventBlock* block) { return CreateArea(selector, block); }
VDesignPlugIn* VPackage::NewDesignArea(int32_t selector, AreaEventBlock* block) {
  return CreateDesignArea(selector, block);
}
VFrame* VPackage::NewOutputArea(int32_t, AreaEventBlock*) { return nullptr; }
VFrame* VPackage::NewPrintingArea(int32_t, AreaEventBlock*) { return nullptr; }

// A null area or a list outside 1 to 5 is ignored, so areas_[0] stays empty. Duplicates are not
// filtered; RemoveArea erases them all.
void VPackage::AddArea(int16_t list, VFrame* area) {
  if (!area || list < kAreaListDesign || list > kAreaListPrinting) return;
  areas_[list].push_back(area);
  if (list == kAreaListOffscreen && area->GetKind() == kPlugInKind) static_cast<VPlugIn*>(area)->SetOffscreen(true);
}

// Must run while the area still exists, because the hook and the cast below use it. An address
// found in no list is only compared, never followed.
void VPackage::RemoveArea(VFrame* area) {
  if (AreaListOf(area) != kAreaListNone) AreaRemoving(area);
  auto* live = AreaListOf(area) != kAreaListNone ? dynamic_cast<VPlugIn*>(area) : nullptr;
  if (live) {
    if (VResFileBase* user = live->GetUserFile()) {
      // The area lets go of its per-user file before the use is released, so it holds no reference
      // to a file whose last use may just have ended.
      live->SetAreaFiles(live->GetResourceNumber(), nullptr, resFile_, nullptr, preferences_);
      ReleaseAreaUserFile(static_cast<VResFile*>(user));
    }
  }
  for (std::vector<VFrame*>& list : areas_) std::erase(list, area);
  if (activeArea_ && static_cast<VFrame*>(activeArea_) == area) activeArea_ = nullptr;
}

int16_t VPackage::AreaListOf(const VFrame* area) const {
  if (!area) return kAreaListNone;
  // The first match wins, so an area registered as both live and offscreen answers 2. Only
  // addresses are compared, which lets callers pass an unverified slot value.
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
  // Creation kinds are handled before any slot lookup, since the slot may not name an area yet.
  if (kind == kAreaCreated) return RouteCreation(selector, block);
  if (kind == kAreaCreatedAdvanced) return RouteContext(selector, block);
  GrafPtr kept = nullptr;
  if (IsShortDesignEvent(kind) || kind == kDesignKept) {
    GetCurrentPort(&kept);
    VDesignPlugIn* design = NewDesignArea(selector, block);
    SetCurrentPort(kept);
    if (!design) return;
    // Registered even for a single event, so that AreaListOf knows the area while its handler
    // runs.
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
      // Here the answer goes into the record itself, and an answer of 0 leaves it untouched. Only
      // 16 bits are kept: 300 arrives as 300, but 70000 would arrive as 4464.
      record->message = kAreaQuery;
      record->when = int16_t(answer);
    }
    return;
  }
  RouteToExisting(block);
}

VPlugIn* VPackage::LiveAreaInSlot(AreaEventBlock* block) const {
  auto* held = block->privateData ? reinterpret_cast<VFrame*>(*block->privateData) : nullptr;
  return AreaListOf(held) == kAreaListLive ? static_cast<VPlugIn*>(held) : nullptr;
}

void VPackage::RouteCreation(int32_t selector, AreaEventBlock* block) {
  AreaEventRecord* record = block->record;
  // A message outranks the modifiers: message 5 with modifiers 1 asks for a printing area, message
  // 0 with modifiers 1 for a live one, and both 0 for an output area.
  const bool printing = record->message != 0, live = !printing && record->modifiers != 0;
  // The set-up the host sends after its context completes the area the
  // context made, or replaces it by the kind of area it asks for.
  if (VPlugIn* made = LiveAreaInSlot(block); made && made->IsMadeByContext() && !made->IsSetUp()) {
    if (live) {
      made->CompleteFromSetUp(block);
      SendAreaEvent(made, block);
      return;
    }
    made->Close();
    // Deleting also clears the slot if it named this area; control then falls through to make the
    // replacement.
    DeleteArea(made, block);
  }
  GrafPtr kept = nullptr;
  GetCurrentPort(&kept);
  VFrame* made = nullptr;
  int16_t list = kAreaListNone;
  VPlugIn* area = nullptr;
  if (printing) {
    made = NewPrintingArea(selector, block);
    list = kAreaListPrinting;
  } else if (live) {
    made = area = NewLiveArea(selector, block);
    list = kAreaListLive;
  } else {
    made = NewOutputArea(selector, block);
    list = kAreaListOutput;
  }
  SetCurrentPort(kept);
  if (!made) return;
  // Only live areas get resource files and the activation protocol; output and printing areas are
  // registered and receive their event directly.
  if (area) return AdoptLiveArea(selector, area, block);
  AddArea(list, made);
  made->HandleAreaEvent(block);
}

void VPackage::RouteContext(int32_t selector, AreaEventBlock* block) {
  // The host sends the context again for an area it already has.
  auto* held = block->privateData ? reinterpret_cast<VFrame*>(*block->privateData) : nullptr;
  // Membership in any list counts, so a repeated context never makes a second area for the same
  // slot.
  if (AreaListOf(held) != kAreaListNone) return RouteToExisting(block);
  if (!HostContextOf(*block->record)) return;
  GrafPtr kept = nullptr;
  GetCurrentPort(&kept);
  VPlugIn* area = NewLiveArea(selector, block);
  SetCurrentPort(kept);
  if (area) AdoptLiveArea(selector, area, block);
}

// The order matters: the area is registered and given its files before the event, so its first
// handler already finds both.
void VPackage::AdoptLiveArea(int32_t selector, VPlugIn* live, AreaEventBlock* block) {
  AddArea(kAreaListLive, live);
  // The routing's areas are a form's, never a dialog's.
  live->SetNoOwner(false);
  if (resFile_) {
    // The kind name: the area command's string without its mark.
    VStr<255> command;
    resFile_->GetIndString(&command, resourceId_, int16_t(selector));
    if (command.GetLength() > 0) command.Delete(1, 1);
    VStr<40> kindName;
    kindName.SetString(&command);
    // The selector serves as string index and as offset: with base id 15000, selector 3 reads
    // string 3 and gives number 15003. An empty string means no per-user file, but the other files
    // are still handed over.
    const auto number = int16_t(resourceId_ + selector);
    VResFile* user = kindName.GetLength() > 0 ? OpenAreaUserFile(number, &kindName) : nullptr;
    live->SetAreaFiles(number, &kindName, resFile_, user, GetPrefsFile());
  }
  SendAreaEvent(live, block);
}

// The slot is cleared only if it still holds this address, so another area's entry survives. The
// delete comes last because RemoveArea needs the object.
void VPackage::DeleteArea(VFrame* area, AreaEventBlock* block) {
  RemoveArea(area);
  if (block->privateData && *block->privateData == reinterpret_cast<intptr_t>(area)) *block->privateData = 0;
  delete area;
}

void VPackage::RouteToExisting(AreaEventBlock* block) {
  AreaEventRecord* record = block->record;
  const int16_t kind = record->kind;
  auto* area = block->privateData ? reinterpret_cast<VFrame*>(*block->privateData) : nullptr;
  const int16_t list = AreaListOf(area);
  // The slot value is not followed until a list confirms it. Offscreen areas get no host events
  // here; CloseOffscreenAreas ends those still listed.
  if (list == kAreaListNone || list == kAreaListOffscreen) return;
  if (list == kAreaListLive) {
    auto* live = static_cast<VPlugIn*>(area);
    SendAreaEvent(live, block);
    // A live area can stay open after a closing event, so it is deleted only once IsClosed
    // confirms it. Areas of the other lists are deleted unconditionally below.
    if ((kind == kAreaClosing || kind == kAreaDesignClosing) && live->IsClosed()) DeleteArea(live, block);
    return;
  }
  if (list == kAreaListDesign)
    static_cast<VDesignPlugIn*>(area)->HandleDesignEvent(block);
  else
    area->HandleAreaEvent(block);
  if (kind == kAreaClosing || kind == kAreaDesignClosing) DeleteArea(area, block);
}

void VPackage::CloseOffscreenAreas() {
  const int32_t count = AreaCount(kAreaListOffscreen);
  if (count == 0) return;
  // Each pass takes the front again because RemoveArea shrinks the list, which would invalidate an
  // iterator. The count was taken beforehand, so the hook hears how many there were.
  while (!areas_[kAreaListOffscreen].empty()) {
    VFrame* area = areas_[kAreaListOffscreen].front();
    area->Close();
    RemoveArea(area);
    delete area;
  }
  OffscreenAreasClosed(count);
}
