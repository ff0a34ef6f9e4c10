/*
 * Carries a notification through the event queue as the address of a heap block, which the poster
 * frees if queuing fails and the delivery frees otherwise.
 */
#include "toolkit/windows/posted_notification.h"

#include <cstring>

#include "foundation/text/command_target.h"
#include "platform/mem/handles.h"

OSErr PostToolkitNotification(CommandTarget* target, CommandTarget* sender, int32_t code, int32_t value,
                              intptr_t data) {
  Ptr block = AllocBlock(int32_t(sizeof(PostedNotification)));
  if (!block) return -108;
  // The initialiser follows the struct's field order, with code first, not the order of the
  // parameters.
  const PostedNotification note{code, target, sender, value, data};
  std::memcpy(block, &note, sizeof note);
  const OSErr err = PostEventRecord(kPostedNotificationEvent, reinterpret_cast<intptr_t>(block));
  if (err != 0) FreeBlock(block);
  return err;
}

void DeliverPostedNotification(const EventRecord* event) {
  if (!event || event->kind != kPostedNotificationEvent || !event->message) return;
  Ptr block = reinterpret_cast<Ptr>(event->message);
  // A block of another size is not ours: it is left alone rather than read.
  if (BlockByteSize(block) != int32_t(sizeof(PostedNotification))) return;
  PostedNotification note;
  // The call works from a stack copy, so the target never sees the block itself.
  std::memcpy(&note, block, sizeof note);
  if (note.target) note.target->HandleNotify(note.sender, note.code, note.value, note.data);
  FreeBlock(block);
}
