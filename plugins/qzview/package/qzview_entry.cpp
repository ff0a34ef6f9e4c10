// QuzenPack, QZView's one entry point, and the two gates of its start.
//
// States: not initialised (no package), initialised (the package in the
// host's data slot), refused (no package, the slot empty). A refused plug-in
// ignores every selector but the teardowns, which still end the framework;
// after a teardown the plug-in is not initialised again.
//
// Gates at -1 and -200: a host whose version number is below 1651 is
// refused; so is a host whose resource file holds an 'xVER' record for this
// package whose first word is above 0x06730000. Only -1 shows the alert of
// a refusal (items 50 and 51 of 'STR#' 12260); -200 refuses in silence.
//
// No exception leaves the entry: the dispatcher reports every error of a
// command itself, and what the framework might throw beyond it is dropped
// here with the host's preset result left alone.
#include <cstdint>

#include "framework/framework.h"
#include "framework/root/swap_rsrc.h"
#include "platform/mod/plugin_export.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/view/cx_text_view.h"

static_assert(offsetof(PackInitBlock, hostEntry) == offsetof(PlugInInitBlock, hostEntry));
static_assert(offsetof(PackInitBlock, packageVersion) == offsetof(PlugInInitBlock, packageVersion));

namespace {

constexpr int32_t kLowestHostVersion = 1651;
constexpr uint32_t kNewestVersionRecord = 0x06730000;
constexpr ResType kVersionRecordType = FourCC("xVER");

bool gRefused = false;

bool IsInitSelector(int16_t selector) { return selector == kPackInit || selector == kPackInitOther; }
bool IsTeardownSelector(int16_t selector) { return selector == kPackTeardown || selector == -220; }

void Refuse(int16_t selector, int16_t alert, Handle* data) {
  if (selector == kPackInit && gPlugInResFile) (void)AlertFromResource(gPlugInResFile, kCXMessageList, alert);
  if (data) *data = nullptr;
  gRefused = true;
}

// The first word of the host's version record for the package, read in the
// resource file's order (most significant byte first); false when the host
// has no resource file or no such record.
bool HostVersionRecord(int16_t packageId, uint32_t* word) {
  VResFile* file = gHostResFile;
  if (!file) return false;
  Handle record = file->GetResource(kVersionRecordType, packageId, nullptr);
  if (!record) return false;
  bool found = false;
  if (file->GetResourceSize(record) >= 4) {
    const auto* bytes = static_cast<const uint8_t*>(file->LockResourceData(record));
    *word = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    file->UnlockResourceData(record);
    found = true;
  }
  file->ReleaseResourceHandle(record);
  return found;
}

void Start(int16_t selector, void* block, Handle* data) {
  auto* init = static_cast<PlugInInitBlock*>(block);
  if (!init) return;
  InitPlugInFramework(init);
  const int32_t version = gHostBridge ? (gHostBridge->HostVersion() & 0xFFFF) : 0;
  if (version < kLowestHostVersion) return Refuse(selector, kCXOldHostAlert, data);
  gCXPackage = new CXPackage(init->hostVersion, &init->packageVersion, gPlugInResFile);
  gCXPackage->Init();
  if (data) *data = reinterpret_cast<Handle>(gCXPackage);
  uint32_t word = 0;
  if (HostVersionRecord(gCXPackage->GetResourceId(), &word) && word > kNewestVersionRecord) {
    delete gCXPackage;
    gCXPackage = nullptr;
    Refuse(selector, kCXNewerRecordAlert, data);
  }
}

void Teardown(Handle* data) {
  // The package goes with the framework whatever the slot holds: it may not
  // outlive the services it is made of.
  delete gCXPackage;
  gCXPackage = nullptr;
  // The text views' shared drawing buffer goes with the plug-in.
  CXTextView::DisposeSharedWorld();
  if (data) *data = nullptr;
  gRefused = false;
  EndPlugInFramework();
}

void Enter(int16_t selector, void* block, Handle* data, intptr_t* result) {
  if (IsInitSelector(selector) && !gRefused && !gCXPackage) Start(selector, block, data);
  if (gCXPackage && data && *data == reinterpret_cast<Handle>(gCXPackage))
    gCXPackage->PackageDispatch(selector, block, result);
  if (IsTeardownSelector(selector)) Teardown(data);
}

}  // namespace

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  try {
    Enter(selector, block, data, result);
  } catch (...) {
    // Nothing may reach the host; the command's own errors were reported.
  }
}

// The framework's byte order for its resource types; 0 leaves the others to
// the layer.
int32_t CXSwapResource(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  return ::SwapRsrcProc(direction, type, byteSize, data);
}
