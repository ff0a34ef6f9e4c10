// The slow-down of password guessing: every wrong password makes the next
// check from the same peer address, and of the same account, wait longer.
// A check waits asleep in its own connection process, so the others run
// meanwhile; concurrent checks from one address queue one behind the other,
// so opening a new link per guess gains nothing.
//
// Delay after n consecutive failures: 0 while n <= failuresFree, then
// firstDelayTicks doubled for each further failure, at most maxDelayTicks.
// A right password clears its address's and its account's failures. An
// account's failures hold back only addresses that have failed themselves,
// so a guesser elsewhere never locks the account's owner out.
//
// Contract: the values come from section "QZServer" of "QZ.INI"
// (ReadLoginDelays; a value below 0, or a maximum below the first delay,
// keeps the default). The table of failures is bounded (kLoginFailureEntries
// entries, the stalest dropped first). Used inside a connection process.
#pragma once

#include <cstdint>

struct LoginDelays {
  int32_t failuresFree;     // LOGINFAILURESFREE
  int32_t firstDelayTicks;  // LOGINDELAYTICKS
  int32_t maxDelayTicks;    // LOGINDELAYMAXTICKS
};

constexpr LoginDelays kDefaultLoginDelays = {3, 60, 1800};
constexpr int32_t kLoginFailureEntries = 4096;

void ReadLoginDelays();
void SetLoginDelays(const LoginDelays& delays);
const LoginDelays& CurrentLoginDelays();
// The wait, in ticks, before the check that follows `failures` failures.
int32_t LoginDelayTicks(int32_t failures);

// Before a password of `user` (-1: a name that names nobody) is checked for
// the current connection: sleeps until its turn. False when the connection
// was asked to close meanwhile (it is then not checked).
bool AwaitPasswordTurn(int16_t user);
// After the check: counts a failure, or clears them on a right password.
void NotePasswordResult(int16_t user, bool right);
// Forgets every failure (a new run of the server).
void ForgetLoginFailures();
