// Talking to the person at the server: the alert (41), the confirmation
// (162) and the request for a line of text (163), modal dialogs of the
// program's forms "runAlert", "doconfirm" and "Ask2" that wait in the
// scheduler; text written into the process's message window (88) and its
// pen moved (161); closing a window of the process (154).
//
// The modal commands read the message into object "mess0" (and the request's
// default answer into "Ent0"); the titles given replace those of the buttons
// "bOK" and "bCancel". A form missing from the resources ends the command at
// once, as though cancelled. Without a screen the dialogs' loop answers
// cancelled at once; a process asked to stop leaves an alert or a
// confirmation (not accepted) when the loop next returns.
//
// The message window is a window of the running process's context (none
// until another part opens one), with a pen position in pixels that persists
// between messages. Text is drawn in the message font, plain, black on
// white; a line too long for the window wraps at the last character that
// fits, whatever the word boundaries, and a character that fits nowhere is
// dropped so the command always ends. Each new line moves the pen down one
// line height; below the last whole line the contents scroll up by exactly
// one line height.
#pragma once

#include <cstdint>

#include "commands/commands.h"
#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

void RegisterMessageCommands();

// The request box, also what the plug-ins' request code shows
// (RequestDialog): commands/commands.h.

// The running process's message window and its pen (horizontal, vertical);
// outside any process one cell serves everybody.
struct MessageWindowState {
  WindowPtr* window;
  int16_t* pen;
};
MessageWindowState MessageWindowOfProcess();

// The message font and size (the server's settings; font 0 size 12 until
// set). The character width is the width of "0" in it, the line height its
// ascent, descent and leading.
void SetMessageFont(int16_t font, int16_t size);
void MessageMetrics(int16_t* characterWidth, int16_t* lineHeight, int16_t* ascent);
