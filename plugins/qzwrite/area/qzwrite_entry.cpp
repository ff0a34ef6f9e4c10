// The plug-in's entry: `QuzenPack`, through which the host reaches the
// package, and "SwapRsrcProc", which the host's resource manager calls for
// every resource read from or written to the plug-in's resource file.
//
// The package reference has three states: none (before the first start and
// after an end), the live package, or the refusal mark. On -1 and -200 with
// an empty data cell the framework starts and the package is made, unless
// the host is older than version 1648 or its application resources ask,
// by an 'xVER' word above 0x6700000, for a newer plug-in: then the package
// is refused (an alert on -1 only) and nothing is forwarded until the next
// start. The live package, in the data cell, gets every selector; -2 and
// -220 then end it and always stop the framework.
#include <cstdint>

#include "framework/core/host/host_services.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/framework.h"
#include "framework/root/swap_rsrc.h"
#include "platform/mod/plugin_export.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzwrite/area/qzwrite_main.h"

static_assert(offsetof(PackInitBlock, hostEntry) == offsetof(PlugInInitBlock, hostEntry));
static_assert(offsetof(PackInitBlock, packageVersion) == offsetof(PlugInInitBlock, packageVersion));

int16_t gQZWriteStringListBase = 0;

namespace {

constexpr uint32_t kQZWriteLowestHost = 1648;
constexpr uint32_t kQZWriteNewestVersionWord = 0x6700000;
constexpr ResType kQZWriteVersionType = FourCC("xVER");
// Before a package exists its messages come from this list.
constexpr int16_t kQZWriteEarlyMessages = 12006;
constexpr int16_t kQZWriteOldHostMessage = 14;
constexpr int16_t kQZWriteNewerPlugInMessage = 17;
constexpr int16_t kQZWriteMessageOffset = 6;

QZWriteMain* const kQZWriteRefusedMark = reinterpret_cast<QZWriteMain*>(intptr_t(-1));
// None, the live package, or the refusal mark.
QZWriteMain* gQZWritePackageRef = nullptr;
// The framework runs (between a start and the next end selector).
bool gQZWriteFrameworkUp = false;

bool IsQZWriteInit(int16_t selector) { return selector == kPackInit || selector == kPackInitOther; }
bool IsQZWriteEnd(int16_t selector) { return selector == kPackTeardown || selector == -220; }
bool QZWriteIsLive() { return gQZWritePackageRef != nullptr && gQZWritePackageRef != kQZWriteRefusedMark; }

void QZWriteRefuse(Handle* cell) {
  *cell = nullptr;
  gQZWritePackageRef = kQZWriteRefusedMark;
  gQZWriteMain = nullptr;
}

// The first word of the host's 'xVER' for the package, most significant
// byte first as the resource file holds it; false without a file or record.
bool QZWriteVersionWord(int16_t packageId, uint32_t* word) {
  VResFile* file = gHostBridge ? gHostBridge->GetApplicationResFile() : nullptr;
  if (file == nullptr) return false;
  Handle record = file->GetResource(kQZWriteVersionType, packageId, nullptr);
  if (record == nullptr) return false;
  bool found = false;
  if (file->GetResourceSize(record) >= 4) {
    if (const auto* bytes = static_cast<const uint8_t*>(file->LockResourceData(record))) {
      *word = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
      found = true;
    }
    file->UnlockResourceData(record);
  }
  file->ReleaseResourceHandle(record);
  return found;
}

void QZWriteStart(int16_t selector, void* block, Handle* cell) {
  auto* init = static_cast<PlugInInitBlock*>(block);
  if (init == nullptr) return;
  // A start after a refusal: the services of the refused start go first, so
  // that none is made twice.
  if (gQZWriteFrameworkUp) EndPlugInFramework();
  InitPlugInFramework(init);
  gQZWriteFrameworkUp = true;
  const uint32_t version = gHostBridge ? uint32_t(gHostBridge->HostVersion()) & 0xFFFF : 0;
  if (version < kQZWriteLowestHost) {
    if (selector == kPackInit && gPlugInResFile)
      (void)AlertFromResource(gPlugInResFile, kQZWriteEarlyMessages, kQZWriteOldHostMessage);
    QZWriteRefuse(cell);
    return;
  }
  auto* package = new QZWriteMain(init->hostVersion, &init->packageVersion, gPlugInResFile);
  gQZWritePackageRef = gQZWriteMain = package;
  gQZWriteStringListBase = package->GetResourceId();
  package->Init();
  *cell = reinterpret_cast<Handle>(package);
  uint32_t word = 0;
  if (QZWriteVersionWord(gQZWriteStringListBase, &word) && word > kQZWriteNewestVersionWord) {
    if (selector == kPackInit && gPlugInResFile)
      (void)AlertFromResource(gPlugInResFile, int16_t(gQZWriteStringListBase + kQZWriteMessageOffset),
                              kQZWriteNewerPlugInMessage);
    if (*cell == reinterpret_cast<Handle>(package)) delete package;
    QZWriteRefuse(cell);
  }
}

void QZWriteEnd(Handle* cell) {
  // The package may not outlive the services it is made of, whatever cell
  // the host handed this time.
  if (QZWriteIsLive()) delete gQZWritePackageRef;
  *cell = nullptr;
  gQZWritePackageRef = nullptr;
  gQZWriteMain = nullptr;
  gQZWriteFrameworkUp = false;
  EndPlugInFramework();
}

}  // namespace

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  // The host always hands its cell; without one nothing could be kept.
  if (data == nullptr) return;
  if (IsQZWriteInit(selector) && *data == nullptr && !QZWriteIsLive()) QZWriteStart(selector, block, data);
  if (QZWriteIsLive() && *data == reinterpret_cast<Handle>(gQZWritePackageRef))
    gQZWritePackageRef->PackageDispatch(selector, block, result);
  if (IsQZWriteEnd(selector)) QZWriteEnd(data);
}

// The export itself is in swap_export.cpp: its C name is the framework's
// C++ one.
int32_t QZWriteSwapRsrc(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  if (::SwapRsrcProc(direction, type, byteSize, data)) return 1;
  auto* bytes = reinterpret_cast<uint8_t*>(data);
  if (gQZWriteMain) return gQZWriteMain->SwapResource(direction != 0, type, byteSize, bytes) ? 1 : 0;
  return SwapQZWriteResource(direction != 0, type, byteSize, bytes) ? 1 : 0;
}
