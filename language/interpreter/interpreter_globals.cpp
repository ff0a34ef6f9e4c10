/*
 * Packs the interpreter's globals into pointer-sized slots and unpacks them again, so that
 * processes can take turns using the same variables. Save and Load must agree on the meaning of
 * each slot, so a change to one needs the same change in the other.
 */
#include "language/interpreter/interpreter_globals.h"

#include "foundation/foundation.h"
#include "language/interpreter/execution_context.h"
#include "language/variables/runtime_error.h"

int16_t CurrentCommandNumber = 0;
TaggedValue* CurrentCommandResult = nullptr;
int16_t CurrentMethodNumber = 0;
int16_t ExecutedTextCount = 0;
int16_t ErrorMethodDepth = 0;
int16_t CompiledAbortRequest = 0;
uint8_t ErrorMethodHandled = 0;

namespace {

// Numbers travel in the slots as their value, not as an address.
void* Slot(int32_t n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }
// The sign survives the round trip: -9996 is widened to pointer size and narrows back to -9996.
int16_t Short(const void* slot) { return int16_t(reinterpret_cast<intptr_t>(slot)); }

}  // namespace

void SaveInterpreterGlobals(void* slots[kInterpreterGlobalCount]) {
  slots[0] = ExecutionContext;
  slots[1] = Slot(CurrentCommandNumber);
  // Only the address is kept, so the value it points to must still exist when the slots are
  // loaded.
  slots[2] = CurrentCommandResult;
  slots[3] = Slot(LastRuntimeError);
  slots[4] = Slot(CurrentMethodNumber);
  slots[5] = Slot(ExecutedTextCount);
  slots[6] = Slot(ErrorMethodDepth);
  slots[7] = Slot(CompiledAbortRequest);
  slots[8] = Slot(RuntimeErrorCode);
  slots[9] = Slot(ErrorMethodHandled);
  // Load does not read this slot; writing it leaves no stale pointer in the array.
  slots[10] = nullptr;
}

void LoadInterpreterGlobals(void* const slots[kInterpreterGlobalCount]) {
  // The local table pointer lives in the process's own language state.
  ExecutionContext = static_cast<MethodContext*>(slots[0]);
  CurrentCommandNumber = Short(slots[1]);
  CurrentCommandResult = static_cast<TaggedValue*>(slots[2]);
  LastRuntimeError = Short(slots[3]);
  CurrentMethodNumber = Short(slots[4]);
  ExecutedTextCount = Short(slots[5]);
  ErrorMethodDepth = Short(slots[6]);
  CompiledAbortRequest = Short(slots[7]);
  RuntimeErrorCode = Short(slots[8]);
  ErrorMethodHandled = uint8_t(Short(slots[9]));
}

void NewProcessInterpreterGlobals(void* slots[kInterpreterGlobalCount]) {
  // A null slot loads as a null pointer or as 0, which gives the new process its clean start.
  for (int32_t n = 0; n < kInterpreterGlobalCount; ++n) slots[n] = nullptr;
  // Read from the live global, so the creator must set the method number before calling this.
  slots[4] = Slot(CurrentMethodNumber);
}
