#include "shell/processes/process_context.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "foundation/foundation.h"
#include "platform/mem/handles.h"

ProcessContext* CurrentProcessContext = nullptr;

namespace {
ContextFreeNotice gFreeNotice = nullptr;
}  // namespace

static InstallSlot contextFreeNoticeSlot("InstallContextFreeNotice", SlotNeed::kRequired);
void InstallContextFreeNotice(ContextFreeNotice notice) {
  contextFreeNoticeSlot.Fill(notice != nullptr);
  gFreeNotice = notice;
}

ProcessContext* SwitchProcessContext(ProcessContext* context) {
  ProcessContext* previous = CurrentProcessContext;
  CurrentProcessContext = context;
  // An ended context is only a header: it has no array any more.
  if (context && context->inUse) {
    MakeEngineProcessCurrent(context->engine.tableStates, &context->engine.relations,
                             &context->engine.relatedRecords, &context->engine.query);
  } else {
    MakeEngineProcessCurrent(nullptr, nullptr, nullptr, nullptr);
  }
  return previous;
}

ProcessContext* AllocProcessContext() {
  // A shortage here fails the creation quietly instead of spending the
  // reserve that the running processes rely on.
  ReserveSwitch = 0;
  auto* context = reinterpret_cast<ProcessContext*>(AllocBlock(sizeof(ProcessContext)));
  ReserveSwitch = 1;
  if (context) std::memset(context, 0, sizeof(ProcessContext));
  return context;
}

void FreeProcessContext(ProcessContext* context) {
  if (!context) return;
  // A shrunk header holds no areas.
  if (gFreeNotice && BlockByteSize(reinterpret_cast<Ptr>(context)) >= int32_t(sizeof(ProcessContext)))
    gFreeNotice(context);
  FreeBlock(reinterpret_cast<Ptr>(context));
}

void ShrinkEndedContext(ProcessContext** variable) {
  if (!variable || !*variable) return;
  Ptr header = AllocBlock(int32_t(kContextHeaderSize));
  if (!header) return;
  std::memcpy(header, *variable, kContextHeaderSize);
  if (CurrentProcessContext == *variable) CurrentProcessContext = reinterpret_cast<ProcessContext*>(header);
  FreeProcessContext(*variable);
  *variable = reinterpret_cast<ProcessContext*>(header);
}
