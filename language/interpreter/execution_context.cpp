/*
 * Sets up a method's frame, gives it parameter slots, makes it current and releases what it owns.
 * ExecutionContext is the state shared here: the inheriting functions read it as the caller, so
 * they must run before EnterContext switches to the new frame. The pointer EnterContext answers
 * must be kept for RestoreContext.
 */
#include "language/interpreter/execution_context.h"

#include <cstddef>
#include <cstring>

#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"

MethodContext* ExecutionContext = nullptr;

namespace {
// All zero, as InitMethodContext leaves a frame.
constinit MethodContext gNeutralContext{};
}  // namespace

MethodContext* NeutralContext() { return &gNeutralContext; }

void InitMethodContext(MethodContext* context) {
  std::memset(context, 0, sizeof(MethodContext));
}

bool AllocateParameters(MethodContext* context, int16_t count) {
  if (count < 0) count = 0;
  // One slot more than count, for $0: a count of 2 takes 3 * 260 = 780 bytes.
  Handle slots = AllocHandle((int32_t(count) + 1) * kTaggedValueSize);
  if (slots == nullptr) {
    context->parameters = nullptr;
    context->parameterCount = 0;
    return false;
  }
  for (int16_t n = 0; n <= count; ++n)
    MakeUndefinedValue(reinterpret_cast<TaggedValue*>(*slots + int32_t(n) * kTaggedValueSize));
  context->parameters = slots;
  context->parameterCount = count;
  context->borrowedParameters = 0;
  return true;
}

void ReleaseMethodContext(MethodContext* context) {
  if (context->parameters != nullptr && !context->borrowedParameters) {
    for (int16_t n = 0; n <= context->parameterCount; ++n) ClearValue(ContextParameter(context, n));
    FreeHandle(context->parameters);
  }
  // With the handle null, ContextParameter answers null and a second release skips the parameters.
  context->parameters = nullptr;
  context->parameterCount = 0;
  ClearVariableTable(&context->locals);
}

void GetContextParameter(MethodContext* context, int16_t n, TaggedValue* value) {
  const TaggedValue* slot = ContextParameter(context, n);
  if (slot == nullptr)
    MakeUndefinedValue(value);
  else
    std::memcpy(value, slot, sizeof(TaggedValue));
}

void SetContextParameter(MethodContext* context, int16_t n, TaggedValue* value) {
  TaggedValue* slot = ContextParameter(context, n);
  if (slot == nullptr) {
    ClearValue(value);
    return;
  }
  // Storing a value read from the slot itself must not free what it shares.
  if (!(slot->tag == value->tag && std::memcmp(slot, value, sizeof(TaggedValue)) == 0))
    ClearValue(slot);
  // The bytes move as they are, so the slot now owns what they refer to and the caller must not
  // clear value afterwards.
  std::memcpy(slot, value, sizeof(TaggedValue));
}

// Leaves the frame's other fields alone, and changes nothing when no method runs, so the frame
// must be initialised first.
void InheritTableContext(MethodContext* frame) {
  const MethodContext* from = ExecutionContext;
  if (from == nullptr) return;
  frame->tableDescriptor = from->tableDescriptor;
  frame->record = from->record;
  frame->tableNumber = from->tableNumber;
  frame->pathLength = from->pathLength;
  std::memcpy(frame->path, from->path, sizeof(frame->path));
  frame->form = from->form;
  frame->formWindow = from->formWindow;
}

void InitCalledContext(MethodContext* frame) {
  const MethodContext* from = ExecutionContext;
  if (from == nullptr) return InitMethodContext(frame);
  // The table part is the caller's, everything after it starts empty.
  constexpr size_t kTablePart = offsetof(MethodContext, formWindow) + sizeof(void*);
  // Copies by layout: a field declared after formWindow starts at zero, one placed before it is
  // inherited.
  std::memcpy(static_cast<void*>(frame), from, kTablePart);
  std::memset(reinterpret_cast<uint8_t*>(frame) + kTablePart, 0, sizeof(MethodContext) - kTablePart);
}

MethodContext* EnterContext(MethodContext* context) {
  MethodContext* previous = ExecutionContext;
  ExecutionContext = context;
  // The local table follows the context; for null or the neutral context there is none.
  CurrentLanguageState()->localVariables =
      context != nullptr && context != &gNeutralContext ? &context->locals : nullptr;
  return previous;
}

void RestoreContext(MethodContext* previous) { EnterContext(previous); }
