// Window references: how a method names a window with a longint.
//
// A window reaches the language as its 32-bit token (the layer's
// WindowToken): a token outlives its window only as a stale number that
// names no window. Two other values stand in for a token: -1, the main frame
// window, which only the commands that say so accept (elsewhere it is no
// window), and the key under which a package registered one of its windows
// in the package window list. 0 is no window.
//
// The package window list belongs to the plug-in host, above the command
// library: the program installs PackageWindowKeys to reach it. Until then no
// key names a window and no window is a package window.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "platform/tbx/window_records.h"

struct CommandFrame;

constexpr int32_t kNoWindowReference = 0;
constexpr int32_t kFrameWindowReference = -1;

// The reference a method receives for a window (0 for null or a window that
// is not in the layer's list).
int32_t WindowReferenceOf(WindowPtr window);

// WindowOfReference, the window a reference names: commands/commands.h.

// Whether the window is one of a package's windows (kind code 5).
bool IsPackageWindowReference(WindowPtr window);

// Shows the running process's window waiting to be shown (the debugger's
// pending window), as every command on windows does first.
void FlushPendingProcessWindow();

// What a command's window parameter resolved to: a window, the frame (-1
// given), or neither.
struct ResolvedWindow {
  WindowPtr window;
  bool frame;
};

// The resolution every command with a window parameter makes: none in a
// web connection process; the running process's pending window is shown
// first; an absent parameter (fewer than `n` given) is the process's current
// window or, without one, the server window; -1 is the frame; otherwise
// WindowOfReference of the parameter read as a longint (reals rounded).
ResolvedWindow ResolveWindowParameter(CommandFrame* frame, int16_t n);
// The same where -1 has no meaning: the frame counts as no window.
WindowPtr WindowParameter(CommandFrame* frame, int16_t n);

// The method to run when the window's close box is clicked, as the window
// command that opened it was given it (at most 80 characters; empty: none).
// Kept by the window's token, so a disposed window's method goes with it.
void SetWindowCloseMethod(WindowPtr window, ConstStringPtr method);
// False (method emptied) when the window has none.
bool WindowCloseMethod(WindowPtr window, StringPtr method);

// The package window list's keys (PackageWindowKeys): commands/commands.h.
