#include "network/requests/package_requests.h"
#include "platform/base/install_slots.h"

#include "network/requests/login_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_loop.h"
#include "platform/base/endian.h"
#include "shell/shell.h"

namespace {

const PluginRequestServices kNoServices = {};
const PluginRequestServices* installedPluginServices = &kNoServices;

void ReplyList(const std::vector<uint8_t>& list) {
  ReplyToClient(list.empty() ? nullptr : list.data(), int32_t(list.size()), 0);
}

}  // namespace

static InstallSlot pluginRequestServicesSlot("InstallPluginRequestServices", SlotNeed::kRequired);
void InstallPluginRequestServices(const PluginRequestServices* services) {
  pluginRequestServicesSlot.Fill(services != nullptr);
  installedPluginServices = services ? services : &kNoServices;
}

const PluginRequestServices& InstalledPluginRequestServices() { return *installedPluginServices; }

void ServePackageTable(int32_t) {
  std::vector<uint8_t> reply;
  if (installedPluginServices->clientPackageTable) installedPluginServices->clientPackageTable(&reply);
  ReplyList(reply);
}

void ServeCommandTable(int32_t) {
  std::vector<uint8_t> reply;
  if (installedPluginServices->commandTable) installedPluginServices->commandTable(&reply);
  ReplyList(reply);
}

void ServePackagePiece(int32_t write) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kPackagePieceHeadSize) return ReplyToClient(nullptr, 0, kStatusBadBody);
  const int16_t packageId = int16_t(LoadLE16(body));
  uint8_t block[kPackagePieceBlockSize] = {};
  StoreLE32(block, LoadLE32(body + 2));
  StoreLE16(block + 4, LoadLE16(body + 6));
  StoreLE32(block + 6, uint32_t(write ? length - kPackagePieceHeadSize : 0));
  StoreLE32(block + 10, uint32_t(CurrentProcessContext->clientKey));
  StoreLE32(block + 14, uint32_t(int32_t(CurrentProcessContext->processNumber)));
  if (!installedPluginServices->packagePiece) return ReplyToClient(nullptr, 0, 0);
  if (write) {
    // The package reads the data in place; the body outlives the call.
    intptr_t data = reinterpret_cast<intptr_t>(body + kPackagePieceHeadSize);
    installedPluginServices->packagePiece(packageId, kPackagePieceWrite, block, &data);
    return ReplyToClient(nullptr, 0, 0);
  }
  intptr_t data = 0;
  if (!installedPluginServices->packagePiece(packageId, kPackagePieceRead, block, &data)) return ReplyToClient(nullptr, 0, 0);
  const int32_t size = int32_t(LoadLE32(block + 6));
  const bool some = data != 0 && size > 0;
  ReplyToClient(some ? reinterpret_cast<const void*>(data) : nullptr, some ? size : 0, 0);
  // The package lets go of what it handed out.
  installedPluginServices->packagePiece(packageId, kPackagePieceRelease, block, &data);
}

void ServePackageGroupReload(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return ReplyToClient(nullptr, 0, kStatusBadBody);
  if (installedPluginServices->reloadPackageGroup) installedPluginServices->reloadPackageGroup(int16_t(LoadLE16(body)));
  ReplyToClient(nullptr, 0, 0);
}
