#include "framework/core/views/vframe_message.h"

void VFrameMessage::GetAll(VFrame** sender, int32_t* message, intptr_t* argument) const {
  *sender = sender_;
  *message = message_;
  *argument = argument_;
}
