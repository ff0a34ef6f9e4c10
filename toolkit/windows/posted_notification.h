// Posted notifications: a notification for a toolkit object queued as an
// event of kind 12 and delivered by the window handler that takes it from the
// queue (target's HandleNotify (sender, code, value, data)).
//
// The event's message points to a fixed block of the layer (AllocBlock) that
// the handler frees after the call; the poster gives it up once posted. The
// target must outlive the event; a null target only frees the block.
#pragma once

#include <cstdint>

#include "platform/tbx/events.h"

class CommandTarget;

// In-process block, fields in the system's order (pointer-carrying fields
// pointer-wide).
struct PostedNotification {
  int32_t code;
  CommandTarget* target;
  CommandTarget* sender;
  int32_t value;
  intptr_t data;
};

// Queues the notification; 0, -108 when no block could be had, or the
// queue's error (the block is then freed).
OSErr PostToolkitNotification(CommandTarget* target, CommandTarget* sender, int32_t code, int32_t value,
                              intptr_t data);
// Calls the target of a kind-12 event's block and frees the block; nothing
// for another kind, a null message or a block of another size. The message
// must be a layer block (only PostToolkitNotification posts kind 12).
void DeliverPostedNotification(const EventRecord* event);
