/*
 * Holds the one table of process functions that callers reach through Processes(). It starts out
 * with defaults that do nothing or report nothing, and an installed table is merged over them
 * field by field. No field is ever null, so callers can call through it without a test.
 */
#include "foundation/text/process_service_table.h"
#include "platform/base/install_slots.h"

namespace {

void NoYield() {}
int16_t NoWait(int16_t*) { return 0; }
void NoDelay(int16_t, int32_t) {}
bool NobodyWaits(int16_t, int16_t, int16_t*) { return false; }
int16_t SameNumber(int16_t process) { return process; }
// Answering false makes GetCurrentUserName give an empty name and ProcessIsSelectable false until
// a real function is installed.
bool NoContext(int16_t, ProcessFacts*) { return false; }
int16_t NoProcess() { return 0; }
Handle NoUser(int16_t) { return nullptr; }
bool NoModule() { return false; }
int16_t NoEntries() { return 0; }
// The non-zero result is what NameFromModule takes as an error, and both outputs are cleared for
// callers that ignore it.
int16_t NoEntry(int16_t, StringPtr name, int16_t* userId) {
  if (name) name[0] = 0;
  if (userId) *userId = 0;
  return -1;
}

constexpr ProcessServices kDefaults = {NoYield,   NoYield,     NoWait,    NoDelay,  NobodyWaits,
                                       SameNumber, NoContext,  NoProcess, NoProcess, NoUser,
                                       NoModule,  NoEntries,   NoEntry};

ProcessServices gServices = kDefaults;

}  // namespace

static InstallSlot processServicesSlot("InstallProcessServices", SlotNeed::kRequired);
void InstallProcessServices(const ProcessServices* services) {
  processServicesSlot.Fill(services != nullptr);
  if (!services) {
    gServices = kDefaults;
    return;
  }
// A null field falls back to its default, not to the function installed before, so each install
// stands on its own.
#define QZ_TAKE(f) gServices.f = services->f ? services->f : kDefaults.f;
  QZ_TAKE(yield) QZ_TAKE(yieldIfDue) QZ_TAKE(waitOnFlag) QZ_TAKE(delayProcess)
  QZ_TAKE(setWaitFlag) QZ_TAKE(schedulerNumber) QZ_TAKE(processFacts)
  QZ_TAKE(suspendingProcess) QZ_TAKE(cacheFlushProcess) QZ_TAKE(getUserOrGroup)
  QZ_TAKE(passwordModuleInUse) QZ_TAKE(passModuleEntryCount) QZ_TAKE(passModuleEntry)
#undef QZ_TAKE
}

// The reference is to the live table, so a later install shows through a reference already held.
const ProcessServices& Processes() { return gServices; }

void SystemTaskHook() { gServices.yieldIfDue(); }
