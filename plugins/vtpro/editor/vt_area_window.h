// Report areas in windows of their own, opened through the host language,
// and the preview of an editor area in such a window (the linked preview).
// The window opener evaluates a call of the host's package-window command,
// whose answer is the reference the new area gave its window.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/entry/vt_commands.h"

// A window of the kind with a report area; its rectangle (left, top,
// right, bottom, global) when `useRect`, else (0, 20, 1, 21). The new
// area's context, or null when no window opened.
Handle VTOpenAreaWindow(Handle package, int16_t kind, ConstStringPtr title, int16_t left, int16_t top, int16_t right,
                        int16_t bottom, bool useRect);
// The host language's call that VTOpenAreaWindow evaluates (for its tests).
void VTAreaWindowCall(int16_t kind, ConstStringPtr title, int16_t left, int16_t top, int16_t right, int16_t bottom,
                      StringPtr out);
// 1 when the host shows its tool bar.
int16_t VTHostToolBarShown();

// The editor's preview item (File menu, item 14) says whether a preview
// is linked.
void VTSetPreviewMenuText(Handle context, bool linked);
// Opens the linked preview of an editor; null (nothing changed) when the
// area already has a preview or is one, or no window opened.
Handle VTOpenPreview(Handle context, ConstStringPtr title, int16_t left, int16_t top, int16_t right, int16_t bottom);
// The editor's preview item: opens the preview, or closes the one linked.
void VTTogglePreview(Handle context);

// A press on the menu strip's preview button: drawn pressed while the
// mouse is inside; released inside, the editor's command 110 runs.
void VTTrackPreviewButton(Handle context);

// The area's window run by the plug-in itself until it is closed: events
// from the host, the window's frame parts handled here, the rest handed to
// the area; at the end the window is hidden and closed.
void VTRunAreaWindow(Handle context);

// Command 18: a window with the BLOB's report; its reference (0 when run
// modally by flag bit 1), or -8000 for an empty BLOB, -8008 when no window
// or area opened.
int32_t VTOpenWindowFromBlobCommand(const VTCommandCall& call);
