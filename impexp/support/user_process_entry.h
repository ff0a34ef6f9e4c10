// The entry routine of user processes (a project method run in a process of
// its own, or a web session's body) and the help-event filter.
//
// Contract:
// - A starter sets the start globals right before NewProcess with
//   UserProcessMain as the entry (StartUserProcess does both); the new
//   process takes them over before its first yield, so no other starter can
//   change them in between. Afterwards StartParams is null and
//   StartParamCount, StartRequester and StartUser are 0.
// - Every user process joins the connection group of the other user
//   processes (web session processes share one of their own), and leaves it
//   at its end; the last to leave removes the group and ends with the client
//   key -4444.
// - A process started for a client tells that client's group at its end
//   (notification kind 5: the run-time error, 0 when none, and the method).
// - The parameters (slots 1 to n) and the method's code are released by the
//   process; slot 0 is never touched.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct EventRecord;

extern uint8_t StartAsWebSession;
extern uint8_t SessionSkipsCodeNotify;
extern Handle StartMethodCode;
extern int16_t StartMethodBlockCount;
extern Handle StartParams;
extern int16_t StartParamCount;
extern int16_t StartRequester;
extern int16_t StartUser;
extern int16_t AwaitedProcessState;
extern uint8_t UserProcessEntered;
extern uint8_t TraceNextProcess;

constexpr int16_t kUserProcessIdentity = -5;
constexpr int16_t kWebSessionIdentity = -6;
constexpr int32_t kLastClientProcessKey = -4444;
constexpr uint8_t kMethodEndNotification = 5;
constexpr int16_t kHelpMenuId = -16490;
constexpr int16_t kCommandEvent = 40;

// What the entry reaches outside this layer; a null member does nothing
// (no session body yet, no debugger, no server window, no help menu).
struct UserProcessHooks {
  void (*sessionProcessMain)();
  void (*requestDebuggerBreak)(int16_t reason, int16_t process);
  void (*refreshServerWindow)();
  void (*helpMenuCommand)(int32_t choice);
};
void InstallUserProcessHooks(const UserProcessHooks* hooks);  // null: none

[[noreturn]] void UserProcessMain();
bool HelpEventFilter(EventRecord* event);

// Makes the language's new-process command and the clients' process start
// request start their processes here.
void InstallUserProcessEntry();

// Starts project method `methodNumber` in a new user process with the
// parameter block (count + 1 slots, slot 0 undefined; taken over when the
// process started, else left to the caller) and the time slice (16 ms units;
// negative: the starter does not wait). Answers the process number, 0 when
// none could be made (or the method has no code).
int16_t StartUserProcess(int16_t methodNumber, Handle* parameters, int16_t count, int16_t requester,
                         int16_t user, ConstStringPtr name, int32_t stackSize, int32_t slice = 1);
