// The process table: one ProcessContext per slot (slots from 1), the count of
// live processes, and the creation and end of processes.
//
// Slots: a slot whose context has ended and is not in use is free; a new
// process takes the highest free slot and appends one only when none is free,
// the same rule as the scheduler's records, so one number indexes both.
// A slot's `serial` tells a reused slot's new process from the old one; an
// ended slot keeps its header (name included) until it is reused.
//
// Errors (NewProcess answers 0): EngineError -108 for a memory shortage, or
// the layer's memory error; nothing of the new process remains but, where
// the scheduler refused it, its ended slot.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_stack.h"

// Process type codes.
constexpr int32_t kProcessTypeClientMethod = 1;
constexpr int32_t kProcessTypeLanguage = 4;
constexpr int32_t kProcessTypeWeb = -3;
constexpr int32_t kProcessTypeCacheFlush = -4;
constexpr int32_t kProcessTypeIndexing = -5;
constexpr int32_t kProcessTypeServerWindow = -8;
constexpr int32_t kProcessTypePlugin = -9;
constexpr int32_t kProcessTypeOther = kProcessTypeUnset;
constexpr int32_t kProcessTypeWebMethod = -11;

// Stack kinds for GetProcessStackSize.
constexpr int16_t kStackKindClientMethod = 3;
constexpr int16_t kStackKindConnection = 5;
constexpr int16_t kStackKindWeb = 8;
constexpr int16_t kStackKindSystem = 9;
constexpr int32_t kDefaultStackSize = 40000;
constexpr ResType kStackSizeType = FourCC("QSTK");

// entry: the routine the process runs; it never returns (it ends with
// EndProcess and ExitToScheduler).
// slice: 16 ms units, negative: do not wait for the new process to start.
// stackSize: bytes, negative: clears the context's formsFlag. name: at most
// 30 characters are kept. Answers the new slot, 0 on failure.
int16_t NewProcess(ProcessEntryRoutine entry, int32_t slice, int32_t stackSize, ConstStringPtr name,
                   int16_t keepResourceFile, int32_t typeAtStart);
void SetProcessType(int16_t number, int32_t code);
int32_t GetProcessStackSize(int16_t kind);
// The highest live slot with that name (compared as names), 0 when none.
int16_t FindProcessByName(ConstStringPtr name);
// Ends the process of that slot; a negative number: the process ends itself
// and yields to the scheduler for good. Nothing for 0 or an ended slot.
void EndProcess(int16_t number);
// Releases every context, the table and the scheduler's tables.
void DisposeProcessTable();

// Reading the table.
int16_t ProcessSlotCount();
int16_t LiveProcessCount();
// The context of a slot (only its header once ended), null outside the table.
ProcessContext* ProcessContextAt(int16_t slot);
// The live context of a slot, null when the slot has ended or is out of range.
ProcessContext* LiveProcessContext(int16_t slot);

// The pending-call flag: raised for a live process (false when the slot
// holds none), taken (answered and cleared) by the running process.
bool RaisePendingCall(int16_t slot);
bool TakePendingCall();
