/*
 * Fills the About box from a version resource and decides, through switches shared for the whole
 * run, whether the conversion question and the repair notice still appear. Both of these read
 * their check box through SaveValues and turn their switch off only after an accepted run.
 */
#include "plugins/qzwrite/editing/qzwrite_small_dialogs.h"

#include <cstring>

#include "framework/core/io/vres_file_base.h"

namespace qzwrite_small_dialogs {

// 'vers': four version bytes, two region bytes, then the short text.
constexpr ResType kVersionType = FourCC("vers");
constexpr int16_t kVersionId = 1;
constexpr int32_t kShortTextAt = 6;

}  // namespace qzwrite_small_dialogs

QZWriteAboutDialog::QZWriteAboutDialog(VResFileBase* resources, const VString* prefsPath)
    : VDialQZ(nullptr, "wrAbout"), resources_(resources), hasPath_(prefsPath != nullptr) {
  if (prefsPath) prefsPath_.SetString(prefsPath);
}

bool QZWriteAboutDialog::LoadValues() {
  using namespace qzwrite_small_dialogs;
  if (hasPath_) (void)SetObjectText("vPrefFile", &prefsPath_);
  if (resources_ == nullptr) return true;
  Handle vers = resources_->GetResource(kVersionType, kVersionId, nullptr);
  if (vers == nullptr) return true;
  const int32_t size = resources_->GetResourceSize(vers);
  const auto* bytes = static_cast<const uint8_t*>(resources_->LockResourceData(vers));
  // The size test comes first so that the length byte can be read at all; then the whole text must
  // fit. A length of 5 needs at least 6 + 1 + 5 = 12 bytes, otherwise the form's text stays.
  if (bytes != nullptr && size > kShortTextAt && kShortTextAt + 1 + bytes[kShortTextAt] <= size) {
    Str255 text;
    text[0] = bytes[kShortTextAt];
    std::memcpy(text + 1, bytes + kShortTextAt + 1, text[0]);
    (void)SetObjectPString("vVersion", text);
  }
  resources_->UnlockResourceData(vers);
  resources_->ReleaseResourceHandle(vers);
  return true;
}

bool QZWriteBoxQuestion::SaveValues() {
  checked_ = GetObjectLong(box_) == 1;
  return true;
}

QZWriteDialogSwitches& QZWriteSwitches() {
  // Built on the first call and returned by reference, so a change made by one caller is seen by
  // the next.
  static QZWriteDialogSwitches switches;
  return switches;
}

bool QZWriteMayConvertOlder(VResFileBase* prefs, int16_t packageId) {
  QZWriteDialogSwitches& switches = QZWriteSwitches();
  if (!switches.askBeforeConverting) return true;
  // A mark found here leaves the switch on, so the next call looks in its own prefs again.
  if (prefs != nullptr && prefs->HasResource(kQZWriteConvertedMark, packageId)) return true;
  QZWriteCanConvertDialog dialog;
  if (!dialog.DoModal(0)) return false;
  if (dialog.BoxChecked()) {
    switches.askBeforeConverting = false;
    // Only an answer equal to the requested number counts as added, and only then is the file
    // updated.
    if (prefs != nullptr && prefs->AddResource(kQZWriteConvertedMark, packageId, nullptr, nullptr, 0) == packageId)
      (void)prefs->Update();
  }
  return true;
}

void QZWriteShowRepairNotice() {
  QZWriteDialogSwitches& switches = QZWriteSwitches();
  if (!switches.offerRepair) return;
  QZWriteRepairDialog dialog;
  if (dialog.DoModal(0) && dialog.BoxChecked()) switches.offerRepair = false;
}
