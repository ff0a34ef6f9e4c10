#include "framework/core/host/frame_messages.h"

#include "framework/core/host/host_processes.h"
#include "framework/core/views/vframe_message.h"

uint8_t SendFrameMessageAcrossProcesses(VFrameMessage** slot, uint8_t* depth, VFrame* sender, int32_t code,
                                        intptr_t value) {
  while (*depth != 0) YieldToHost(-1);
  ++*depth;
  auto* message = new VFrameMessage(sender, code, value, 0);
  uint8_t answer = 0;
  if (message) {
    *slot = message;
    while (!message->IsDone()) YieldToHost(-1);
    answer = message->GetReply();
    const bool abandoned = message->IsAbandoned();
    delete message;
    // The slot and the depth went with a receiver that abandoned the message.
    if (abandoned) return answer;
  }
  --*depth;
  return answer;
}
