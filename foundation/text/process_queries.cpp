/*
 * Answers questions about users and processes through the function table that Processes() returns.
 * A user name starts from the user number in the running process's facts and is then sought in the
 * password module's entries or in a user record. The destination is emptied first, so the helpers
 * can return early and leave an empty name.
 */
#include "foundation/text/process_queries.h"

#include "foundation/resources/res_neighbours.h"
#include "foundation/strings/pstring.h"
#include "foundation/text/process_service_table.h"
#include "platform/mem/handles.h"

namespace {

// A user record: a 32-bit field, then the name.
constexpr int32_t kUserRecordName = 4;

// Walks the entries from 1 and takes the first whose id matches. An error ends the search at once,
// even if later entries could match.
void NameFromModule(int16_t user, StringPtr destination) {
  const ProcessServices& p = Processes();
  const int16_t count = p.passModuleEntryCount();
  for (int16_t i = 1; i <= count; ++i) {
    Str255 name = {0};
    int16_t id = 0;
    if (p.passModuleEntry(i, name, &id) != 0) return;
    if (id == user) {
      PStrCopy(name, destination, kUserNameMax + 1);
      return;
    }
  }
}

void NameFromRecord(int16_t user, StringPtr destination) {
  Handle record = Processes().getUserOrGroup(user);
  if (!record || !*record) return;
  // The record's own length byte is trusted no further than its handle.
  const int32_t room = HandleByteSize(record) - kUserRecordName - 1;
  // A handle below 5 bytes has no length byte to read. One of 10 bytes has room for 5 characters,
  // so a stored length of 9 is cut to 5.
  if (room < 0) return;
  const uint8_t* name = reinterpret_cast<const uint8_t*>(*record) + kUserRecordName;
  int32_t length = name[0];
  if (length > room) length = room;
  if (length > kUserNameMax) length = kUserNameMax;
  PStrFromBuffer(name + 1, int16_t(length), destination);
}

}  // namespace

void GetCurrentUserName(StringPtr destination) {
  if (!destination) return;
  destination[0] = 0;
  const ProcessServices& p = Processes();
  ProcessFacts facts = {};
  if (!p.processFacts(RunningProcessNumber(), &facts)) return;
  if (p.passwordModuleInUse()) {
    NameFromModule(facts.user, destination);
    return;
  }
  // Tested after the module branch, so the module's own entries may still use ids 0 and -1.
  if (facts.user == 0 || facts.user == -1) return;
  NameFromRecord(facts.user, destination);
}

bool ProcessIsSelectable(int16_t process) {
  const ProcessServices& p = Processes();
  ProcessFacts facts = {};
  if (!p.processFacts(process, &facts) || !facts.live || !facts.listed) return false;
  return process != RunningProcessNumber() && process != p.suspendingProcess() &&
         process != p.cacheFlushProcess();
}
