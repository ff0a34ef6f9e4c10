/*
 * Holds a single table of process routines whose slots are never null, so callers go through
 * Processes() and call a routine without testing it. The table starts out filled with do-nothing
 * defaults and is rewritten slot by slot at each install. Because the initial value is a constant,
 * calls made before the first install already work.
 */
#include "foundation/text/process_services.h"

namespace {

void NoYield() {}
int16_t NoWait(int16_t*) { return 0; }
void NoDelay(int16_t, int32_t) {}
bool NobodyWaits(int16_t, int16_t, int16_t*) { return false; }
int16_t SameNumber(int16_t process) { return process; }
bool NoContext(int16_t, ProcessFacts*) { return false; }
int16_t NoProcess() { return 0; }
Handle NoUser(int16_t) { return nullptr; }
bool NoModule() { return false; }
int16_t NoEntries() { return 0; }
// The outputs are cleared as well as the error returned, so a caller that ignores the -1 still
// reads an empty name and user 0.
int16_t NoEntry(int16_t, StringPtr name, int16_t* userId) {
  if (name) name[0] = 0;
  if (userId) *userId = 0;
  return -1;
}

// Filled by position: the order must follow the members of ProcessServices. Two neighbours of the
// same signature, such as yield and yieldIfDue, could be swapped without the compiler objecting.
constexpr ProcessServices kDefaults = {NoYield,   NoYield,     NoWait,    NoDelay,  NobodyWaits,
                                       SameNumber, NoContext,  NoProcess, NoProcess, NoUser,
                                       NoModule,  NoEntries,   NoEntry};

ProcessServices gServices = kDefaults;

template <typename F>
void Take(F& slot, F given, F fallback) {
  slot = given ? given : fallback;
}

}  // namespace

// An install replaces the whole table. A routine left null goes back to its default, not to the
// one installed before.
void InstallProcessServices(const ProcessServices* services) {
  if (!services) {
    gServices = kDefaults;
    return;
  }
  Take(gServices.yield, services->yield, kDefaults.yield);
  Take(gServices.yieldIfDue, services->yieldIfDue, kDefaults.yieldIfDue);
  Take(gServices.waitOnFlag, services->waitOnFlag, kDefaults.waitOnFlag);
  Take(gServices.delayProcess, services->delayProcess, kDefaults.delayProcess);
  Take(gServices.setWaitFlag, services->setWaitFlag, kDefaults.setWaitFlag);
  Take(gServices.schedulerNumber, services->schedulerNumber, kDefaults.schedulerNumber);
  Take(gServices.processFacts, services->processFacts, kDefaults.processFacts);
  Take(gServices.suspendingProcess, services->suspendingProcess, kDefaults.suspendingProcess);
  Take(gServices.cacheFlushProcess, services->cacheFlushProcess, kDefaults.cacheFlushProcess);
  Take(gServices.getUserOrGroup, services->getUserOrGroup, kDefaults.getUserOrGroup);
  Take(gServices.passwordModuleInUse, services->passwordModuleInUse, kDefaults.passwordModuleInUse);
  Take(gServices.passModuleEntryCount, services->passModuleEntryCount,
       kDefaults.passModuleEntryCount);
  Take(gServices.passModuleEntry, services->passModuleEntry, kDefaults.passModuleEntry);
}

// The reference is to the live table, so one that is kept sees later installs.
const ProcessServices& Processes() { return gServices; }

void SystemTaskHook() { gServices.yieldIfDue(); }
