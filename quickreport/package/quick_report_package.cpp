#include "quickreport/package/quick_report_package.h"

#include "platform/base/install_slots.h"
#include "plugins/plugins.h"
#include "quickreport/model/qr_fonts.h"

namespace {

constexpr int16_t kSelectorStart = -1;
constexpr int16_t kSelectorEnd = -2;
constexpr int16_t kSelectorAreaStart = -200;
constexpr int16_t kSelectorAreaEnd = -220;

}  // namespace

static InstallSlot quickReportPackageSlot("InstallQuickReportPackage", SlotNeed::kRequired);

QuickReportPackage* gQuickReportPackage = nullptr;

QuickReportPackage::~QuickReportPackage() { ReleaseReportMeasuringPort(); }

void QuickReportPackage::Dispatch(int16_t, void*, intptr_t*) {}

void QuickReportPackageEntry(int16_t selector, void* block, Handle* data, intptr_t* result) {
  if (selector == kSelectorAreaStart || (selector == kSelectorStart && gQuickReportPackage == nullptr)) {
    if (gQuickReportPackage == nullptr) {
      gQuickReportPackage = new QuickReportPackage();
      gQuickReportPackage->Start();
    }
  }
  if (gQuickReportPackage != nullptr) gQuickReportPackage->Dispatch(selector, block, result);
  if (selector == kSelectorAreaEnd || selector == kSelectorEnd) {
    delete gQuickReportPackage;
    gQuickReportPackage = nullptr;
    if (data != nullptr) *data = nullptr;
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
