// VFrameMessage: a message from a frame of one host process to a frame of a
// window run by another. Every host process is a coroutine on the one
// application thread, so the sender cannot call the target: it makes the
// message, queues it on the target's window (VWindowProcess::QueueMessage) and
// yields until the receiving process has answered with SetReply. The sender
// owns the message and deletes it after reading the reply; the done flag is
// the only hand-over between the two processes.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VFrame;

class VFrameMessage : public VObject {
 public:
  VFrameMessage(VFrame* sender, int32_t message, intptr_t argument, uint8_t extra)
      : sender_(sender), message_(message), argument_(argument), extra_(extra) {}
  ~VFrameMessage() override = default;

  VFrame* GetSender() const { return sender_; }
  int32_t GetMessage() const { return message_; }
  intptr_t GetArgument() const { return argument_; }
  void GetAll(VFrame** sender, int32_t* message, intptr_t* argument) const;
  uint8_t GetExtra() const { return extra_; }

  // Stores the reply and marks the message done.
  void SetReply(uint8_t reply) {
    reply_ = reply;
    done_ = 1;
  }
  bool IsDone() const { return done_ != 0; }
  // The receiver goes away without answering: the sender gets 0 and must
  // no longer touch what the receiver kept for the hand-over.
  void Abandon() {
    abandoned_ = 1;
    SetReply(0);
  }
  bool IsAbandoned() const { return abandoned_ != 0; }
  uint8_t GetReply() const { return reply_; }

 private:
  int32_t unused_ = 0;
  VFrame* sender_;
  int32_t message_;
  // Pointer-wide: some frame messages carry a frame or an event.
  intptr_t argument_;
  uint8_t extra_;
  uint8_t reply_ = 0;
  uint8_t done_ = 0;
  uint8_t abandoned_ = 0;
};
