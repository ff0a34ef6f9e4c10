// The clipboard window: at most one in the server, showing the picture or
// the text on the clipboard and following its changes (the scrap record's
// change count). Kind 'CLIP'; made at (50, 50)-(400, 250) with the title
// item 6 of string list 71, as a document window with a grow box.
#pragma once

#include <cstdint>

#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

constexpr uint32_t kClipboardWindowKind = FourCC("CLIP");
constexpr int32_t kClipboardTextLimit = 32700;

// The window, null while closed.
WindowPtr ClipboardWindow();

// Brings the existing window forward for the current process, or makes and
// draws it.
void ShowClipboardWindow();
// Marks the whole window for redrawing when the clipboard changed since the
// last look.
void RefreshClipboardWindow();
void DrawClipboardWindow();
// Messages: 1 an event (the event record as data), 2 close, 4 update.
int32_t ClipboardWindowEvent(int16_t message, const EventRecord* event);
void CloseClipboardWindow();
