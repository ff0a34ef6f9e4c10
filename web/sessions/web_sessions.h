// Web sessions: the session process that keeps a browser visitor's user,
// variables and forms between requests, its start, the hand-over of the
// session-bound URLs to it, the session lock, acting with a session's user,
// and the web access check.
//
// Contract:
// - Session processes and web connection processes meet only through the
//   flags of their WebConnectionFields (AuthState, AuthPending, AuthRefused,
//   SessionHandshake.Waiting and Busy, SessionOwner); the side that waits
//   registers the flag with WaitOnFlag and yields. No lock is taken.
// - Session numbers are drawn from the system's random source: positive
//   31-bit numbers, never 0, -2 or the number of a live session.
// - Passwords are compared in their stored form without early exit; no
//   password is written to a log or kept past the check.
// - Indexes are process numbers (1 up); 0 names no session, -2 the
//   sessionless request.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct WebConnectionFields;

// Request kinds handed to a session process (SessionEvent.Kind).
constexpr int16_t kSessionKindMenuItem = 1;
constexpr int16_t kSessionKindRecord = 6;
constexpr int16_t kSessionKindResync = 7;
constexpr int16_t kSessionKindMethod = 8;
constexpr int16_t kSessionKindFile = 9;
constexpr int16_t kSessionKindPostedForm = 10;
constexpr int16_t kSessionKindRunMethod = 11;
constexpr int16_t kSessionKindTab = 14;
constexpr int16_t kSessionKindRefresh = 15;
constexpr int16_t kSessionKindFormPage = 16;
constexpr int16_t kSessionKindListPage = 17;

// The web method parameters: seven value slots ($0 to $6), count 6.
constexpr int16_t kWebMethodParamCount = 6;
constexpr int32_t kWebMethodParamText = 32767;  // longer texts are cut
// LockSession's answers.
constexpr uint8_t kSessionLocked = 1;
constexpr uint8_t kSessionLockTimedOut = 255;
constexpr int32_t kSessionLockWaitTicks = 18000;
// The process type of a session process.
constexpr int32_t kProcessTypeWebSession = -11;

// The index of the live session process with that number (0 for 0 and
// none, -2 for -2).
int32_t FindSessionProcess(int32_t number);
// A number for a new session: positive, 31 bits, from the system's random
// source, never 0, -2 or the number of a live session.
int32_t DrawSessionNumber();
// The same draw, with the test of a number in use given (DrawSessionNumber
// asks the running sessions).
int32_t DrawSessionNumberAvoiding(bool (*inUse)(int32_t number, void* data), void* data);
// Starts a session for the request: its process index, or 0 when the
// request is sessionless (the body ran inline) or no process could be made.
int32_t StartSessionProcess(Handle url);
// StartSessionProcess, then the current process is a web process again:
// -1 when it is finishing, else 0.
int32_t StartSessionForUrl(Handle url);
// The body of a session process (and of a sessionless request, inline).
void SessionProcessMain();
// The status a refused session start leaves for the outside transport
// (-108 when no process could be made, 0 after a success).
extern int16_t SessionRefusedStatus;

// A new parameter block for the web database methods of the current
// request; *count = 6. Null when memory is short.
Handle MakeWebMethodParams(Handle url, int16_t* count);
// Clears slots 0 to count and disposes the block; a negative count only
// disposes.
void DisposeWebMethodParams(Handle params, int16_t count);

// The web access check of a visitor's name and password; *user the user the
// visitor runs as, *nameMatched 1 when the name named an account.
bool WebAuthenticate(ConstStringPtr name, ConstStringPtr password, Handle params, int16_t count,
                     uint8_t* nameMatched, int16_t* user);

// The session lock: kSessionLocked, kSessionLockTimedOut, or 0 for the
// index 0 or -2.
uint8_t LockSession(int32_t index);
void UnlockSession(int32_t index);

// While it lives the current process acts with the user of session process
// `index`; an invalid index does nothing.
class SessionUserGuard {
 public:
  explicit SessionUserGuard(int32_t index);
  ~SessionUserGuard();
  SessionUserGuard(const SessionUserGuard&) = delete;
  SessionUserGuard& operator=(const SessionUserGuard&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
  int16_t user_ = 0;
  uint8_t fullAccess_ = 0;
  Handle groups_ = nullptr;
  Handle groupsAll_ = nullptr;
};
// Nesting count of guards alive, and whether code acts for another process.
extern int32_t SessionGuardDepth;
extern uint8_t ActingForSession;

// The marker "number.page" of the current request (SessionNumber,
// PageNumber) as used behind "/%23%23"; empty outside a web process.
void GetSessionMarker(StringPtr marker);

// Hand-overs of the session-bound URLs to the request's session process;
// *position is the offset of the URL element that named the operation (the
// next element is read from there). Each answers 0, or -43 / -108.
OSErr SelectMenuItem(Handle url, int32_t* position);
OSErr ShowRecordByNumber(Handle url, int32_t* position);
OSErr ResyncSession(Handle url, int32_t* position);
OSErr CallMethodInSession(Handle url, int32_t* position);
int16_t ShowSessionFile(Handle url, int32_t* position);
int16_t SelectTab(Handle url, int32_t* position);
int16_t RefreshSession(Handle url, int32_t* position);
// No hand-over: the session's first listed record for page n; answers n - 1.
int32_t SetListPage(Handle url, int32_t* position);
// No hand-over: a click on a plug-in area bound to a variable.
int16_t ClickVariableArea(Handle url, int32_t* position, Point click);
// "a-b" of a layout URL's next element gives b (0 when none).
int32_t LayoutNumberFromUrl(Handle url, int32_t* position);

// Runs the project method "COMPILER_WEB" when it exists and the user may.
void RunCompilerWebMethod();

// The session services of the URL dispatch and the session start of the URL
// handlers. Actions that are not the sessions' own go to the action hook
// installed before.
void InstallWebSessions();
void RemoveWebSessions();

// How session processes are made. Without an installed start a session
// process runs SessionProcessMain from an entry routine of its own; the
// program may instead start it through the user processes' entry (start:
// the new process's index, 0 none; the body must run before the new
// process's first yield). takeOver gives the body what such an entry handed
// over when no session start did (a process started inside a session with
// a method: its parameters, their count, its code and block count).
struct WebSessionProcessEntry {
  int16_t (*start)(ConstStringPtr name, int32_t stackSize);
  void (*takeOver)(Handle* params, int16_t* count, Handle* code, int16_t* blocks);
};
// test seam; default: the sessions' own entry.
void InstallWebSessionProcessEntry(const WebSessionProcessEntry* entry);  // null: the own entry
