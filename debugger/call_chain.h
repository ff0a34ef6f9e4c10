// CallChain: one per process, one entry for each run of code going on in
// it, oldest first. The debugger window shows it, the debug manager finds
// the running frame's method through it and return to caller walks one
// level up. Every subsystem that starts code pushes a frame before and pops
// it after (the pushers below); nothing is recorded while compiled code
// runs. The chain owns each entry's frame (a MethodLocation).
//
// The change counter moves with every push, pop, set-running and
// leave-running; readers compare it to see that the chain changed. Readers
// of another process copy an entry out (GetEntry); only the owning process
// changes its chain.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

struct MethodContext;
class MethodLocation;
class ProjectMethodLocation;
class DebugEntry;

struct CallChainEntry {
  MethodContext* running;     // none between methods
  int32_t sequence;           // the change counter when the method started
  Handle parameters;          // the method's parameter slots ($0..$n)
  int16_t parameterCount;
  MethodLocation* frame;      // owned by the chain; may be none
  void* formObjectContext;    // the form the method ran for, none outside forms
};

// Trace reasons: texts are items reason + 1 of STR# 870.
constexpr int16_t kTraceNewProcess = 0;
constexpr int16_t kTraceCommand = 1;
constexpr int16_t kTraceRequested = 2;
constexpr int16_t kTraceBreakpoint = 3;
constexpr int16_t kTraceCatch = 4;
constexpr int16_t kTraceReasonTexts = 870;

struct DebugProcessState;

class CallChain {
 public:
  explicit CallChain(DebugProcessState* owner) : owner_(owner) {}
  ~CallChain();
  CallChain(const CallChain&) = delete;
  CallChain& operator=(const CallChain&) = delete;

  // Appends an entry with the frame (taken over, may be none); answers the
  // change counter.
  int32_t Push(MethodLocation* frame);
  // A project method's frame: the chain keeps a few popped ones to reuse,
  // as every method call pushes one.
  int32_t PushProjectMethod(int16_t method, bool isId);
  void Pop();
  void SetRunning(MethodContext* context);
  void LeaveRunning();

  // Index from 0, the oldest. Out of range: a zeroed entry and false.
  bool GetEntry(int32_t index, CallChainEntry* out);
  bool FindByMethod(const MethodContext* context, CallChainEntry* out);
  bool GetParameters(const MethodContext* context, Handle* parameters, int16_t* count);
  // The top entry's running context, none when the chain is empty.
  MethodContext* TopRunning() const;
  // The running context of the entry below the top, none without one.
  MethodContext* CallerRunning() const;

  // Turns tracing on for the chain's process (not while it evaluates, nor a
  // TRACE command while the ignore-TRACE flag holds) with the reason text:
  // the entry's description, else item reason + 1 of STR# 870.
  void RequestTrace(int16_t reason, DebugEntry* entry);
  // At most maxLength - 1 characters; empty when none.
  void GetReasonText(StringPtr out, int16_t maxLength) const;
  void ClearReason();

  int32_t Count() const { return int32_t(entries_.size()); }
  int32_t ChangeCounter() const { return changes_; }
  int32_t LowestStackSpace() const { return lowestStack_; }
  void NoteStackSpace(int32_t bytesLeft);
  bool IgnoreTrace() const { return ignoreTrace_; }
  void SetIgnoreTrace(bool on) { ignoreTrace_ = on; }
  DebugProcessState* Owner() const { return owner_; }

 private:
  std::vector<CallChainEntry> entries_;
  std::vector<ProjectMethodLocation*> spares_;
  int32_t changes_ = 0;
  Handle reason_ = nullptr;
  DebugProcessState* owner_;
  int32_t lowestStack_ = -1;
  bool ignoreTrace_ = false;
};

// The pushers (the current process's chain; nothing while compiled code
// runs). isId: 1 when method is a method id, 0 a number in the project list.
void CallChainPushCode(int16_t method, int16_t isId);
// A form method of form `form` (its number in the table's list).
void CallChainPushItem(int16_t table, int16_t form);
void CallChainPushFormById(int16_t table, int16_t formId);
// An object method of form `form` (its number in the table's list, 0 when
// not known) and the object's name.
void CallChainPushObject(int16_t table, int16_t form, ConstStringPtr objectName, int16_t methodId);
// The same for a form given by its loaded object list: the form's id is
// the one the debug manager recorded when the list was loaded (0 when it has
// none); the form's name is looked up when the frame is shown.
void CallChainPushObjectOfList(int16_t table, Handle objects, ConstStringPtr objectName, int16_t methodId);
void CallChainPushContext(int16_t table);
// A database method by its number (1-8).
void CallChainPushKind(int16_t databaseMethod);
void CallChainPushTrigger(int16_t table);
void CallChainPushFormula(void* formula);
void CallChainPushEvaluation(int32_t number);
void CallChainPop();
void CallChainSetRunning(MethodContext* context);
void CallChainLeaveRunning();
// The label of the running method of the current process's top frame.
bool CallChainMethodName(StringPtr name);
