/*
 * Spaces password checks out by keeping failures in one table, keyed by peer address and by
 * account. A check first goes through AwaitPasswordTurn, which sleeps until the later of the two
 * turns and then reserves the next one; NotePasswordResult follows it and either adds a failure or
 * erases both entries. Tick counts wrap, so turns are compared by the sign of their difference and
 * not by size.
 */
#include "network/requests/login_throttle.h"

#include <map>

#include "network/component/net_wrappers.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

LoginDelays delays = kDefaultLoginDelays;

// One peer address or one account, and what its failures hold back.
struct FailureEntry {
  int32_t failures = 0;
  uint32_t nextTick = 0;  // no check of it starts before this tick
  uint32_t lastTick = 0;  // its last check, for dropping stale entries
};

// The kind sits above the low 32 bits, so account 5 (0x200000005) cannot collide with address 5
// (0x100000005).
enum : uint64_t { kAddressKey = 1ull << 32, kAccountKey = 2ull << 32 };

std::map<uint64_t, FailureEntry> failures;

uint64_t AddressKey() {
  const ProcessContext* self = CurrentProcessContext;
  return kAddressKey | NcPeerAddress(self->clientKey, self->componentIndex);
}

uint64_t AccountKey(int16_t user) { return kAccountKey | uint16_t(user); }

void MakeRoom(uint32_t now) {
  if (failures.size() < size_t(kLoginFailureEntries)) return;
  const uint32_t stale = uint32_t(delays.maxDelayTicks);
  for (auto it = failures.begin(); it != failures.end();) {
    // This pass drops an entry only when its turn has come and its last check is older than the
    // longest delay; the loop below may still drop a waiting one when the table stays full.
    it = int32_t(it->second.nextTick - now) <= 0 && now - it->second.lastTick > stale ? failures.erase(it) : ++it;
  }
  while (failures.size() >= size_t(kLoginFailureEntries)) {
    auto oldest = failures.begin();
    for (auto it = failures.begin(); it != failures.end(); ++it)
      if (now - it->second.lastTick > now - oldest->second.lastTick) oldest = it;
    failures.erase(oldest);
  }
}

FailureEntry* Find(uint64_t key) {
  auto found = failures.find(key);
  return found == failures.end() ? nullptr : &found->second;
}

// The tick before which a check of `user` from this address may not start.
bool TurnAt(int16_t user, uint32_t* at) {
  const FailureEntry* address = Find(AddressKey());
  if (!address) return false;
  *at = address->nextTick;
  const FailureEntry* account = user == -1 ? nullptr : Find(AccountKey(user));
  if (account && int32_t(account->nextTick - *at) > 0) *at = account->nextTick;
  return true;
}

// The check that starts now holds its entry's next turn for the delay its
// failures earned, so a second link from the address waits behind it.
void HoldTurn(uint64_t key, uint32_t now) {
  FailureEntry* entry = Find(key);
  if (!entry) return;
  entry->lastTick = now;
  const int32_t delay = LoginDelayTicks(entry->failures);
  if (delay > 0) entry->nextTick = now + uint32_t(delay);
}

void CountFailure(uint64_t key, uint32_t now) {
  if (!Find(key)) MakeRoom(now);
  FailureEntry& entry = failures[key];
  if (entry.failures < INT32_MAX) ++entry.failures;
  entry.lastTick = now;
  const uint32_t earned = now + uint32_t(LoginDelayTicks(entry.failures));
  if (int32_t(earned - entry.nextTick) > 0) entry.nextTick = earned;
}

}  // namespace

void ReadLoginDelays() {
  const LoginDelays& d = kDefaultLoginDelays;
  LoginDelays read = {ReadServerIniValue("LOGINFAILURESFREE", d.failuresFree),
                      ReadServerIniValue("LOGINDELAYTICKS", d.firstDelayTicks),
                      ReadServerIniValue("LOGINDELAYMAXTICKS", d.maxDelayTicks)};
  if (read.failuresFree < 0) read.failuresFree = d.failuresFree;
  if (read.firstDelayTicks < 0) read.firstDelayTicks = d.firstDelayTicks;
  if (read.maxDelayTicks < read.firstDelayTicks) read.maxDelayTicks = d.maxDelayTicks;
  // With LOGINDELAYTICKS 3000 and no maximum given, the maximum is 1800 and the line above leaves
  // it there, so the first delay comes down to 1800.
  if (read.maxDelayTicks < read.firstDelayTicks) read.firstDelayTicks = read.maxDelayTicks;
  delays = read;
}

void SetLoginDelays(const LoginDelays& set) { delays = set; }

const LoginDelays& CurrentLoginDelays() { return delays; }

int32_t LoginDelayTicks(int32_t failureCount) {
  if (failureCount <= delays.failuresFree) return 0;
  int64_t delay = delays.firstDelayTicks;
  // With the defaults 3, 60 and 1800, 4 failures give 60 ticks, 5 give 120 and 8 give 960; 9 reach
  // 1920 and are cut to 1800. Stopping at the maximum also keeps the doubling from overflowing.
  for (int32_t n = delays.failuresFree + 1; n < failureCount && delay < delays.maxDelayTicks; ++n) delay *= 2;
  return int32_t(delay < delays.maxDelayTicks ? delay : delays.maxDelayTicks);
}

bool AwaitPasswordTurn(int16_t user) {
  ProcessContext* self = CurrentProcessContext;
  if (!self) return true;
  uint32_t at = 0;
  // The turn is looked up again after each sleep, since another check from the same address may
  // have moved it on meanwhile.
  while (!self->closeRequested && TurnAt(user, &at) && int32_t(at - CurrentTicks()) > 0) {
    if (currentProcess == 0) break;
    DelayProcess(self->processNumber, int32_t(at - CurrentTicks()));
    Yield();
    self = CurrentProcessContext;
  }
  if (self->closeRequested) return false;
  const uint32_t now = CurrentTicks();
  HoldTurn(AddressKey(), now);
  // The account's turn is held only when the address has failures itself, the same condition
  // TurnAt uses to make a check wait for the account.
  if (user != -1 && Find(AddressKey())) HoldTurn(AccountKey(user), now);
  return true;
}

void NotePasswordResult(int16_t user, bool right) {
  if (!CurrentProcessContext) return;
  const uint32_t now = CurrentTicks();
  if (right) {
    failures.erase(AddressKey());
    failures.erase(AccountKey(user));
    return;
  }
  CountFailure(AddressKey(), now);
  if (user != -1) CountFailure(AccountKey(user), now);
}

void ForgetLoginFailures() { failures.clear(); }
