// Window kinds: a four-character kind in a window's table entry, and the
// registry that maps each kind to the routine that receives its windows'
// messages. Windows with a group value are shown and hidden together. Also
// the small window helpers the forms run time uses.
//
// A window without a table entry or without a kind ignores every kind
// operation. A kind that is not registered reads as registry index 0 (the
// first kind, "DLQZ"), so its messages reach the dialog routine.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct WindowEntry;

// Messages of a kind routine.
constexpr int16_t kKindEventMessage = 1;
constexpr int16_t kKindChangedMessage = 3;
constexpr int16_t kKindUpdateMessage = 4;
constexpr int16_t kKindClosedMessage = 6;
constexpr int16_t kKindBroadcastMessage = 10;

constexpr uint32_t kDialogWindowKindCode = FourCC("DLQZ");
// Ticks StopProcessAndWait gives a process to end on its own.
constexpr uint32_t kStopProcessTicks = 600;

using WindowKindCallback = int32_t (*)(WindowPtr window, intptr_t reference, int16_t message,
                                       ConstStringPtr text, void* data);

void InitWindowKinds();
// Rect stored as given (null: all 0).
void RegisterWindowKind(uint32_t kind, const Rect* rect, WindowKindCallback callback, uint8_t broadcast);
int16_t FindWindowKindIndex(uint32_t kind);
int16_t WindowKindCount();
void AttachWindowKind(WindowPtr window, uint32_t kind, int32_t groupValue);
void SetWindowKind(WindowPtr window, uint32_t kind);
void SetWindowKindCode(WindowPtr window, uint32_t kind);
uint32_t GetWindowKindCode(WindowPtr window);
WindowKindCallback GetWindowKindCallback(const WindowEntry* entry);
bool SendWindowKindMessage(int16_t message, ConstStringPtr text, WindowPtr window, void* data);
void KindUpdateCallback(WindowPtr window);
void KindClickCallback(const EventRecord* event);
int32_t KindActivate(WindowPtr window, const EventRecord* event);
// The dialog windows' routine; the dialogs' event routing answers through it
// once it exists (0 until then).
int32_t DialogKindCallback(WindowPtr window, intptr_t reference, int16_t message, ConstStringPtr text,
                           void* data);

using KindWindowVisitor = bool (*)(WindowEntry* entry, WindowPtr window, void* data);
WindowPtr ForEachKindWindow(KindWindowVisitor visitor, void* data);
WindowPtr FindWindowOfKind(int32_t groupValue);
void BroadcastKindMessage();
void ShowGroup(int32_t groupValue);
void HideGroups();
void ReplaceWindowGroup(int32_t oldValue, int32_t newValue, bool restore);

// Inverts the rectangle (local coordinates of the current port) as the
// mouse enters and leaves it while the button stays down; true when it was
// released inside. The rectangle is left as it was.
bool TrackRectClick(const Rect* rect, Point start);
void InvalCurrentWindow(WindowPtr window);

// The current process's current form window (null when none).
WindowPtr CurrentFormWindow();
// The grow box of the current form window: the 15 by 15 square at the
// bottom right of its port rectangle, outlined with a 1 by 1 normal pen.
void DrawGrowBox();
ControlHandle RedrawVisibleControl(ControlHandle control);
// Highlight 255 (inactive) when dim, else 0; nothing for null.
void DimControl(ControlHandle control, bool dim);
// The title is the three bytes 0xC5 0xB9 0xBE.
bool ControlHasMarkerTitle(ControlHandle control);
// Picture 400 (pushed) or 401 centred in the rectangle, then the rectangle
// outlined with a 1 by 1 pen in copy mode (the outline alone when the
// picture is absent).
void DrawIconButton(const Rect* rect, bool pushed);
constexpr int16_t kLargestGrowSize = 32000;
// Lets the user grow the current form window from the event's point (limits:
// left, top the smallest width and height); resizes and redraws it when the
// size changed, answering whether it did.
bool GrowCurrentWindow(const EventRecord* event, const Rect* limits);
bool GrowCurrentWindowLimited(const EventRecord* event, int16_t minWidth, int16_t maxWidth, int16_t minHeight,
                              int16_t maxHeight);
// Toggles the current form window between the main screen area and the
// caller's rectangle (global content coordinates): a window filling the
// zoomed area goes back to the rectangle, any other is zoomed and its
// rectangle goes to the caller.
void ZoomCurrentWindow(Rect* rect);
// Asks the process to end (resumed, woken, its abort flag set) and waits up
// to kStopProcessTicks; kills it when it is still running then.
void StopProcessAndWait(int16_t process);

// Frees a handle of per-field handles (one pointer-wide slot per field of
// the definition, fields from 1) and, below a subtable field, the subtable's
// handle of per-field handles in the same way, following its definition.
// A subtable whose definition is missing has its handle freed alone.
void FreeSubtableBuffers(Handle definition, Handle buffers);

// Empties the registry (tests, the end of the program).
void DisposeWindowKinds();
