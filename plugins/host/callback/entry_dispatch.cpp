/*
 * Routes a package's numbered request to the first family function that accepts it, and holds the
 * guard, table and error helpers for those families. HostEntryDispatch resets the block's error,
 * saves the hold count and reserve switch, asks the families in turn and then puts both back. A
 * family's return value says only whether the code was its own; success or failure is told by the
 * block's error. The web family and the guard source arrive through install calls and may be
 * absent.
 */
#include "plugins/host/callback/entry_dispatch.h"
#include "platform/base/install_slots.h"

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/handed_addresses.h"

namespace {

const EntryGuardSource* gGuard = nullptr;
EntryFamilyProc gWebFamily = nullptr;

// Accepted and done with nothing to do.
bool AcceptedWithoutWork(int16_t code) {
  switch (code) {
    case EX_NOP_105: case EX_NOOP_154: case EX_NOOP_155: case EX_NOOP_344: case EX_NOOP_345: case EX_NOOP_402:
    case EX_NOOP_415: case EX_NOOP_555: return true;
    default: return false;
  }
}

// Code 262 reads 32 bits at an address the package names: served only for
// areas the host handed out, since any other address could crash the server
// or read what the package must not see. A dialog record's first field is
// its window, which reaches the package as the window's token.
bool MemoryRead(int16_t code, EntryParamBlock* block) {
  if (code != EX_MEMORY_READ) return false;
  int32_t value = 0;
  const auto* address = reinterpret_cast<const void*>(block->long1);
  // A refused address leaves long2 as it was, and the code still counts as served, so no later
  // family is asked.
  if (ReadHandedAddress(address, &value) || DialogWindowToken(address, &value)) block->long2 = value;
  else block->error = kHostCodeNotServed;
  return true;
}

}  // namespace

static InstallSlot entryGuardSourceSlot("InstallEntryGuardSource", SlotNeed::kRequired);
void InstallEntryGuardSource(const EntryGuardSource* source) {
  entryGuardSourceSlot.Fill(source != nullptr);
  // The pointer is kept, not a copy, so the source must outlive its use here.
  gGuard = source;
}
static InstallSlot webEntryFamilySlot("InstallWebEntryFamily", SlotNeed::kRequired);
void InstallWebEntryFamily(EntryFamilyProc family) {
  webEntryFamilySlot.Fill(family != nullptr);
  gWebFamily = family;
}

bool EntryGuardHolds(EntryGuard guard) {
  if (guard == EntryGuard::kNone || !gGuard) return false;
  bool bar = guard != EntryGuard::kHoldOnly && gGuard->callbackBarUp && gGuard->callbackBarUp();
  // The hold count matters only in process 1: with kFull, the bar down and a count of 2, process 1
  // is held while process 3 goes on.
  bool held = guard != EntryGuard::kBarOnly && gGuard->holdCount && gGuard->holdCount() != 0 &&
              Host().CurrentProcess() == 1;
  return bar || held;
}

bool CheckEntryTable(EntryParamBlock* block) {
  if (block->first >= 1 && block->first <= TableCount()) return true;
  block->error = kHostBadTable;
  return false;
}

void ReportEntryError(EntryParamBlock* block, OSErr err) {
  if (!err) return;
  block->error = EngineReportedError ? int16_t(EngineReportedError) : int16_t(err);
}

// Unlike ReportEntryError this also writes 0, replacing an error already in the block.
void CopyEngineError(EntryParamBlock* block) { block->error = int16_t(EngineReportedError); }

void HostEntryDispatch(int16_t code, EntryParamBlock* block) {
  if (!block) return;
  // Widened before negation: -262 becomes 262, and -32768 becomes 32768, which int16_t cannot hold
  // and the range check then refuses.
  int32_t positive = code < 0 ? -int32_t(code) : code;
  block->entered = 1;
  block->error = 0;
  if (positive < 1 || positive > kLastEntryCode) {
    block->error = kHostCodeNotServed;
    return;
  }
  int32_t hold = gGuard && gGuard->holdCount ? gGuard->holdCount() : 0;
  uint8_t reserve = ReserveSwitch;
  EngineReportedError = 0;  // what the operation reports is its own error only
  auto c = int16_t(positive);
  // Evaluation stops at the first family that answers true, so for a code two families accept, the
  // earlier one wins.
  bool served = AcceptedWithoutWork(c) || RecordEntry(c, block) || StructureEntry(c, block) ||
                LanguageEntry(c, block) || ProcessEntry(c, block) || BackupLogEntry(c, block) ||
                LanguageServiceEntry(c, block) || ProcessWindowEntry(c, block) || HandleEntry(c, block) ||
                SubrecordEntry(c, block) || HostServiceEntry(c, block) ||
                MemoryRead(c, block) || CompressEntry(c, block) || ResourceFileEntry(c, block) || PictureEntry(c, block) ||
                StructureListEntry(c, block) ||
                DialogEntry(c, block) || DialogVariableFamilyEntry(c, block) || ConnectionAssistantEntry(c, block) ||
                HostInfoEntry(c, block) || HostSettingEntry(c, block) || FormWindowEntry(c, block) ||
                HostWindowEntry(c, block) || TextConvertEntry(c, block) || DataLinkEntry(c, block) ||
                PrintSettingsEntry(c, block) ||
                (gWebFamily && gWebFamily(c, block));
  if (!served) block->error = kHostCodeNotServed;
  if (gGuard && gGuard->setHoldCount) gGuard->setHoldCount(hold);
  ReserveSwitch = reserve;
  // A family must have copied the engine's error into the block before returning, as it is lost
  // here.
  EngineReportedError = 0;
}
