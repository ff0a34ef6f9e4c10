#include "plugins/host/loader/package_calls.h"

#include <cstring>

#include "engine/engine.h"
#include "foundation/memory/low_memory.h"
#include "foundation/text/error_reporting.h"
#include "platform/base/endian.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/chart_package.h"
#include "plugins/host/loader/client_packages.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/package_tables.h"
#include "shell/processes/process_context.h"

int16_t CurrentPackageNumber = 0;
uint8_t PackageCallActive = 0;
HostEntryProc PackageHostEntry = HostEntryDispatch;

namespace {

constexpr int32_t kClientBlockSize = 18;
constexpr int16_t kNotEnabledMessage = 100;
constexpr int32_t kPatternAnswer = 254;

int16_t CurrentProcessNumber() {
  return CurrentProcessContext ? CurrentProcessContext->processNumber : 0;
}

bool Receives(const PackageRecord& p, int16_t selector) {
  if (!p.enabled) return false;
  if (selector == kPackInit || selector == kPackInitOther) return true;
  if (!p.started) return false;
  if (selector == kPackProcessStart || selector == kPackProcessEnd) return p.processNotices != 0;
  if (selector == kPackMemoryShort) return p.noMemoryNotices == 0;
  return true;
}

// Sends one notice; answers the package's answer.
intptr_t Notify(int16_t number, int16_t selector) {
  PackageRecord* p = PackageAt(number);
  PackInitBlock init{kPackHostVersion, 20, 3, PackageHostEntry, 0};
  uint8_t client[kClientBlockSize] = {};
  void* block = nullptr;
  if (selector == kPackInit || selector == kPackInitOther) {
    block = &init;
  } else if (selector == kPackProcessStart || selector == kPackProcessEnd) {
    block = reinterpret_cast<void*>(intptr_t(CurrentProcessNumber()));
  } else if (selector == kPackClientTable || selector == kPackClientEnd) {
    // The link word: the client's key, by which the packages tell clients apart.
    StoreLE32(client + 10, uint32_t(CurrentProcessContext ? CurrentProcessContext->clientKey : 0));
    StoreLE32(client + 14, uint32_t(int32_t(CurrentProcessNumber())));
    block = client;
  }
  const int16_t savedNumber = CurrentPackageNumber;
  CurrentPackageNumber = p->packageId;
  p->started = 1;
  intptr_t answer = -1;
  if (p->resourceFile != -1) SelectResourceFile(p->resourceFile);
  p->entry(selector, block, &p->data, &answer);
  // The package may have grown the table through the call-back.
  p = PackageAt(number);
  CurrentPackageNumber = savedNumber;
  if (selector == kPackInit || selector == kPackInitOther) {
    p->noMemoryNotices = answer != kPackWantsMemoryNotices;
    const uint16_t version = uint16_t(init.packageVersion & 0xFFFF);
    p->areaMessages = version >= kPackAreaMessagesVersion;
    p->processNotices = version >= kPackProcessNoticesVersion;
    p->thirdCapability = version >= kPackThirdCapabilityVersion;
  }
  if (p->packageId == kChartPackageId) ChartPackageData = p->data;
  return answer;
}

}  // namespace

int32_t PackCall(int16_t selector, int16_t packageNumber) {
  if (packageNumber == 0 && StructureHeader == nullptr) return 0;
  if (packageNumber < 0 || packageNumber > PackageCount()) return -1;
  const int16_t savedFile = CurrentResourceFile();
  const uint8_t savedFlag = PackageCallActive;
  PackageCallActive = 1;
  // A client's own table is made and released with its copy in the host's place.
  PackageRecord* copy =
      selector == kPackClientTable || selector == kPackClientEnd ? ClientPackageCopy() : nullptr;
  PackageRecord* own = copy ? StandInPackageTable(copy) : nullptr;
  int32_t overall = -1;
  const int16_t first = packageNumber ? packageNumber : 1;
  const int16_t count = packageNumber ? 1 : PackageCount();
  for (int16_t i = 0; i < count; ++i) {
    const int16_t n = selector == kPackTeardown ? int16_t(first + count - 1 - i) : int16_t(first + i);
    if (PackageAt(n) == nullptr || !Receives(*PackageAt(n), selector)) continue;
    const intptr_t answer = Notify(n, selector);
    if (selector == kPackMemoryShort) overall = int32_t(answer);
    else if (selector <= -100 && selector >= -199) {
      if (answer == kPatternAnswer) overall = kPatternAnswer;
    } else if (answer != -1) {
      overall = int32_t(answer);
    }
  }
  if (copy) StandInPackageTable(own);
  PackageCallActive = savedFlag;
  SelectResourceFile(savedFile);
  return overall;
}

int16_t PackCommandCall(int16_t packageNumber, int16_t commandNumber, void* block, Handle* data,
                        intptr_t* result, bool quiet) {
  PackageRecord* p = PackageAt(packageNumber);
  if (p == nullptr) return kPackageCommandNotFound;
  if (!p->enabled) {
    if (!quiet) RaiseError(kNotEnabledMessage, kPackageNotEnabled);
    return kPackageNotEnabled;
  }
  const int16_t savedFile = CurrentResourceFile();
  GrafPtr savedPort = CurrentPort();
  const int16_t savedNumber = CurrentPackageNumber;
  const uint8_t savedFlag = PackageCallActive;
  const uint8_t savedReserve = ReserveSwitch;
  CurrentPackageNumber = p->commandListId;
  PackageCallActive = 1;
  ReserveSwitch = 0;
  if (p->resourceFile != -1) SelectResourceFile(p->resourceFile);
  else if (StructureFileRefNum > 0) SelectResourceFile(StructureFileRefNum);
  p->entry(commandNumber, block, data, result);
  ReserveSwitch = savedReserve;
  PackageCallActive = savedFlag;
  CurrentPackageNumber = savedNumber;
  SetCurrentPort(savedPort);
  SelectResourceFile(savedFile);
  return 0;
}

int16_t CallPackageCommand(int16_t index, void* block, intptr_t* result, bool quiet) {
  CommandEntry e;
  if (!GetPackageCommand(index, &e)) return kPackageCommandNotFound;
  PackageRecord* p = PackageAt(e.packageNumber);
  if (p == nullptr) return kPackageCommandNotFound;
  // No command registered here asks for the character set conversion.
  return PackCommandCall(e.packageNumber, e.commandNumber, block, &p->data, result, quiet);
}
