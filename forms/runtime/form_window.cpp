/*
 * Keeps small parts of a form window's state: the banner's height, the held copy of the entry
 * text, the window positions by user and a fresh event context. Positions share one handle of
 * fixed-size entries, and storing and finding use the same search and user numbering.
 */
#include "forms/runtime/form_window.h"

#include <cstring>

#include "forms/runtime/form_event_context.h"
#include "platform/mem/handles.h"

int16_t BannerHeight(const FormWindow* form) { return form->showBanner ? kBannerHeight : 0; }

void ReleaseEntryTextCopy(FormWindow* form) {
  // Only a copy marked as held is freed here; otherwise the pointer is left alone.
  if (!form->textCopyHeld) return;
  if (form->entryTextCopy) FreeHandle(form->entryTextCopy);
  form->entryTextCopy = nullptr;
  form->textCopyHeld = 0;
}

namespace {

// The entry of a user, -1 when none; -2 for a damaged handle.
int32_t PositionEntryOf(Handle positions, uint8_t user) {
  const int32_t size = positions ? HandleByteSize(positions) : 0;
  if (size % kWindowPositionEntrySize != 0) return -2;
  for (int32_t at = 0; at < size; at += kWindowPositionEntrySize)
    if (uint8_t((*positions)[at]) == user) return at;
  return -1;
}

// User numbers below 1 share the entry of user 1.
int16_t PositionUser(int16_t user) { return user < 1 ? 1 : user; }

}  // namespace

OSErr StoreWindowPosition(Handle positions, int16_t user, const Rect& rect) {
  if (!positions) return -50;
  user = PositionUser(user);
  // The entry has one byte for the user, so a higher number is skipped without an error and later
  // reads as not found.
  if (user > 255) return 0;
  int32_t at = PositionEntryOf(positions, uint8_t(user));
  if (at == -2) return -10502;
  if (at == -1) {
    at = HandleByteSize(positions);
    ResizeHandle(positions, at + kWindowPositionEntrySize);
    if (LastMemoryError() != 0 || HandleByteSize(positions) != at + kWindowPositionEntrySize) return -108;
  }
  // User byte, a zero byte, then top, left, bottom and right, the order in which
  // FindWindowPosition reads them.
  uint8_t entry[kWindowPositionEntrySize] = {uint8_t(user), 0};
  const int16_t sides[4] = {rect.top, rect.left, rect.bottom, rect.right};
  std::memcpy(entry + 2, sides, sizeof sides);
  std::memcpy(*positions + at, entry, sizeof entry);
  return 0;
}

bool FindWindowPosition(Handle positions, int16_t user, Rect* rect) {
  user = PositionUser(user);
  if (user > 255) return false;
  const int32_t at = PositionEntryOf(positions, uint8_t(user));
  if (at < 0) return false;
  int16_t sides[4];
  std::memcpy(sides, *positions + at + 2, sizeof sides);
  *rect = Rect{sides[0], sides[1], sides[2], sides[3]};
  return true;
}

void InitFormEventContext(FormEventContext* context, FormWindow* form, EventRecord* event) {
  std::memset(context, 0, sizeof *context);
  // Set after the memset, which would overwrite it.
  context->value.tag = kTagUndefined;
  context->formWindow = form;
  context->event = event;
}
