// Work in another process's context. ProcessSwitch makes another process's
// globals current for the guard's life, without running it; no process may
// yield meanwhile (the scheduler's noYield), so the borrowed globals stay.
// EvaluateInProcess evaluates tokens in the current process, in one
// method's context of its call chain when given (its locals, parameters
// and table), with tracing and error reporting off: an error is answered,
// never shown nor handed to the error method, and the debug state is put
// back as it was.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct MethodContext;
struct ProcessContext;

class ProcessSwitch {
 public:
  // process: 1-based. Read valid to know whether the target exists.
  explicit ProcessSwitch(int16_t process);
  virtual ~ProcessSwitch();
  ProcessSwitch(const ProcessSwitch&) = delete;
  ProcessSwitch& operator=(const ProcessSwitch&) = delete;

  bool valid = false;

 private:
  ProcessContext* previous_ = nullptr;
  MethodContext* previousExecution_ = nullptr;
  uint8_t previousNoYield_ = 0;
  bool switched_ = false;
};
// The name other callers know the guard by.
using ProcessContextGuard = ProcessSwitch;

// 0 or the run-time error; *value starts undefined and keeps what the
// evaluation reached.
int16_t EvaluateInProcess(MethodContext* context, Handle tokens, TaggedValue* value);
