#include "quickreport/package/quick_report_package.h"

#include <algorithm>

#include "foundation/text/alerts.h"
#include "foundation/text/form_call_parameter.h"
#include "foundation/text/message_strings.h"
#include "framework/core/host/varea_event.h"
#include "framework/views/plugin/vdesign_plug_in.h"
#include "framework/views/plugin/vpackage.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/windows/vwindow.h"
#include "platform/tbx/window_records.h"
#include "platform/base/install_slots.h"
#include "platform/base/ref_table.h"
#include "platform/tbx/events.h"
#include "plugins/plugins.h"
#include "quickreport/area/quick_report_area.h"
#include "quickreport/editor/qr_editor_view.h"
#include "quickreport/editor/qr_painters.h"
#include "quickreport/model/qr_fonts.h"

namespace {

constexpr int16_t kSelectorArea = 1;
constexpr int16_t kSelectorStart = -1;
constexpr int16_t kSelectorEnd = -2;
constexpr int16_t kSelectorAreaStart = -200;
constexpr int16_t kSelectorAreaEnd = -220;
constexpr int16_t kPackageAlerts = 14903;
constexpr int16_t kCursorAccepted = 20299;
constexpr int16_t kCursorRefused = 20047;

QRPackageFinder gPackageFinder = nullptr;

}  // namespace

static InstallSlot quickReportPackageSlot("InstallQuickReportPackage", SlotNeed::kRequired);

QuickReportPackage* gQuickReportPackage = nullptr;

void SetQRPackageFinder(QRPackageFinder finder) { gPackageFinder = finder; }

void AreaRecordFromHost(const EventRecord& host, AreaEventRecord* own) {
  own->kind = host.kind;
  own->message = host.message;
  own->when = int32_t(host.ticks);
  own->where = host.point;
  own->modifiers = int16_t(host.modifiers);
}

void AreaRecordToHost(const AreaEventRecord& own, EventRecord* host) {
  host->message = own.message;
  host->ticks = uint32_t(own.when);
  host->point = own.where;
  host->modifiers = uint16_t(own.modifiers);
}

QRDesignPlugIn::QRDesignPlugIn(int32_t, AreaEventBlock* block) : VDesignPlugIn(block) {
  SetId(kQRDesignFrameId);
  // The design record names the host's window in which the form is
  // designed; the placeholder sits in that window's framework window.
  if (block == nullptr || block->record == nullptr || block->record->when == 0) return;
  const auto* design = reinterpret_cast<const AreaDesignRecord*>(block->record->when);
  if (design->window == nullptr) return;
  if (VWindow* window = VWindow::FindByHandle(NativeWindowHandle(design->window))) SetParent(window);
}

QuickReportPackage::QuickReportPackage() {
  resourceId_ = kQREditorWindow;
  // The program's resources carry no package resource: the package is
  // named as the host registers it (its preferences file follows the name).
  if (packageName_.GetLength() == 0) packageName_.SetCString("Quick Reports", 0);
}

bool QuickReportPackage::Init() {
  ++initCount_;
  return true;
}

void QuickReportPackage::Teardown() {
  if (areas_.empty()) return;
  openAtEnd_ = int32_t(areas_.size());
  Str255 message;
  GetIndexedString(message, kPackageAlerts, 4);
  if (message[0] != 0) (void)AlertDialog(message);
}

VPlugIn* QuickReportPackage::CreateArea(int32_t, AreaEventBlock* block) {
  return new QuickReportArea(block, QuickReportArea::CreationTable(block), false);
}

VDesignPlugIn* QuickReportPackage::CreateDesignArea(int32_t selector, AreaEventBlock* block) {
  if (selector != kSelectorArea) return nullptr;
  return new QRDesignPlugIn(selector, block);
}

QuickReportPackage::~QuickReportPackage() {
  ReleaseReportMeasuringPort();
  ReleaseEditorMeasuringPort();
}

bool QuickReportPackage::IsLive(const QuickReportArea* area) const {
  return area != nullptr && std::find(areas_.begin(), areas_.end(), area) != areas_.end();
}

QuickReportArea* QuickReportPackage::AreaForReference(uint32_t reference) const {
  auto* area = static_cast<QuickReportArea*>(GlobalRefTable().Lookup(reference));
  return IsLive(area) ? area : nullptr;
}

void QuickReportPackage::AddArea(QuickReportArea* area) {
  if (!IsLive(area)) areas_.push_back(area);
}

void QuickReportPackage::RemoveArea(QuickReportArea* area) {
  areas_.erase(std::remove(areas_.begin(), areas_.end(), area), areas_.end());
  if (current_ == area) current_ = nullptr;
}

bool QuickReportPackage::HasPackage13000() {
  if (package13000_ < 0) {
    if (gPackageFinder == nullptr) return false;
    package13000_ = gPackageFinder(13000) ? 1 : 0;
  }
  return package13000_ == 1;
}

void QuickReportPackage::ForgetDeadCurrent() {
  if (current_ != nullptr && !IsLive(current_)) current_ = nullptr;
}

namespace {

bool HostActsOnAnswer(int16_t kind) {
  return kind == kAreaMouseDown || kind == kAreaKeyDown || kind == kAreaAutoKey || kind == kAreaCursor;
}

}  // namespace

void QuickReportPackage::RouteEvent(QuickReportArea* area, AreaEventBlock* block) {
  ForgetDeadCurrent();
  AreaEventRecord* record = block->record;
  const int16_t kind = record->kind;
  if ((kind == kAreaKeyDown || kind == kAreaAutoKey) && ((record->message & 0xFF) == 9 || (record->message & 0xFF) == 3)) {
    area->CurrentView()->CloseEditor();
    return;
  }
  auto deactivate = [](QuickReportArea* a) {
    AreaEventRecord r;
    r.kind = kAreaDeactivate;
    AreaEventBlock b = {&r, nullptr, nullptr, nullptr};
    a->HandleAreaEvent(&b);
  };
  if (kind == kAreaMouseDown && current_ != area) {
    if (current_ != nullptr) deactivate(current_);
    AreaEventRecord r;
    r.kind = kAreaActivate;
    AreaEventBlock b = {&r, nullptr, nullptr, nullptr};
    area->HandleAreaEvent(&b);
    current_ = area;
  } else if (kind == kAreaActivate) {
    if (current_ != nullptr && current_ != area) deactivate(current_);
    if (record->message != 1) current_ = area;
  } else if (kind == kAreaDeactivate) {
    if (record->message != 1) current_ = nullptr;
  } else if (kind == kAreaPageShown) {
    if (current_ == area) {
      deactivate(area);
      current_ = nullptr;
    }
  } else if (kind == kAreaDropCheck) {
    record->message = area->ListView() != nullptr ? kCursorAccepted : kCursorRefused;
  }
  area->HandleAreaEvent(block);
  // A command the method "_" took (in this event or before it, from a
  // language command): the area's form runs its event 18 (the one-shot
  // byte names it) for the area's object. The host acts on that answer
  // after a click, a key or a cursor call only: any other event leaves the
  // command pending for the next of those, or the form would never hear
  // of it.
  if (HostActsOnAnswer(kind) && TakePendingFormEvent() == kQRFormEventCommand) {
    SetFormCallParameter(uint8_t(kQRFormEventCommand));
    record->message = kAreaMsgUsed;
  }
  ForgetDeadCurrent();
}

intptr_t QuickReportPackage::AreaEvent(AreaEventBlock* block) {
  if (block == nullptr || block->record == nullptr) return 0;
  AreaEventRecord* record = block->record;
  QuickReportArea* area = nullptr;
  if (block->privateData != nullptr && *block->privateData != 0)
    area = AreaForReference(uint32_t(*block->privateData));
  switch (record->kind) {
    case kAreaCreated:
    case kAreaCreatedAdvanced: {
      if (area != nullptr) return intptr_t(area->Reference());
      // The host's context event names no table: the set-up event that
      // follows it makes the area.
      if (record->kind == kAreaCreatedAdvanced && HostContextOf(*record) != nullptr) return 0;
      if (record->kind == kAreaCreatedAdvanced && record->message != 0) {
        const auto* info = reinterpret_cast<const AreaCreationInfo*>(record->message);
        if (info->answer != 0) return info->answer;
        if (info->makesArea == 0) return 0;
      }
      area = static_cast<QuickReportArea*>(CreateArea(kSelectorArea, block));
      RouteEvent(area, block);
      // The host keeps the area's reference, not its address.
      if (block->privateData != nullptr) *block->privateData = intptr_t(area->Reference());
      // The form's methods name the area by the object's variable.
      if (!area->IsOffscreen()) area->PutReferenceIn(block->name);
      return intptr_t(area->Reference());
    }
    case kAreaClosing:
    case kAreaDesignClosing:
      if (area == nullptr) return 0;
      RouteEvent(area, block);
      if (record->kind == kAreaClosing) {
        delete area;
        if (block->privateData != nullptr) *block->privateData = 0;
      }
      return 0;
    case kAreaQuery:
      // No quick-report area is refused.
      return 0;
    case kDesignDraw:
    case kDesignProperties:
    case kDesignRelease:
    case kDesignQuery: {
      // The form editor: a design object for this one event draws the
      // area's design picture or answers for it.
      VDesignPlugIn* design = CreateDesignArea(kSelectorArea, block);
      if (design == nullptr) return record->message;
      design->HandleDesignEvent(block);
      design->Close();
      delete design;
      return record->message;
    }
    case 605:
      return 0;
    default:
      if (area != nullptr) RouteEvent(area, block);
      return 0;
  }
}

void QuickReportPackage::Dispatch(int16_t selector, void* block, intptr_t* result) {
  if (selector == kSelectorArea) {
    // The host's block: the event record, the area's rectangle, its name
    // and its 32-bit private-data slot (which keeps the area's reference).
    void** parts = static_cast<void**>(block);
    if (parts == nullptr || parts[0] == nullptr) return;
    auto* host = static_cast<EventRecord*>(parts[0]);
    AreaEventRecord own;
    AreaRecordFromHost(*host, &own);
    auto* hostSlot = static_cast<int32_t*>(parts[3]);
    intptr_t slot = hostSlot != nullptr ? intptr_t(uint32_t(*hostSlot)) : 0;
    AreaEventBlock area{&own, static_cast<Rect*>(parts[1]), static_cast<uint8_t*>(parts[2]), &slot};
    const intptr_t answer = AreaEvent(&area);
    AreaRecordToHost(own, host);
    if (hostSlot != nullptr) *hostSlot = int32_t(uint32_t(slot));
    if (result != nullptr) *result = answer;
    return;
  }
  Call(selector, nullptr, reinterpret_cast<intptr_t>(block));
}

void QuickReportPackageEntry(int16_t selector, void* block, Handle* data, intptr_t* result) {
  Handle unused = nullptr;
  if (data == nullptr) data = &unused;
  const bool starting = selector == kSelectorAreaStart || selector == kSelectorStart;
  if (*data == nullptr && starting) {
    // A second initialisation after a teardown makes a new package.
    delete gQuickReportPackage;
    gQuickReportPackage = new QuickReportPackage();
    (void)gQuickReportPackage->Init();
    *data = reinterpret_cast<Handle>(gQuickReportPackage);
  }
  if (gQuickReportPackage != nullptr && *data == reinterpret_cast<Handle>(gQuickReportPackage))
    gQuickReportPackage->Dispatch(selector, block, result);
  if (selector == kSelectorAreaEnd || selector == kSelectorEnd) {
    if (*data != nullptr && gQuickReportPackage != nullptr) delete gQuickReportPackage;
    *data = nullptr;
    gQuickReportPackage = nullptr;
  }
}

void InstallQuickReportPackage() {
  SetBuiltInPackageEntry(kQuickReportPackageId, QuickReportPackageEntry);
  quickReportPackageSlot.Fill(true);
}

void RemoveQuickReportPackage() {
  SetBuiltInPackageEntry(kQuickReportPackageId, nullptr);
  quickReportPackageSlot.Fill(false);
}
