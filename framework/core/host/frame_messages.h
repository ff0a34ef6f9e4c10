// Frame messages between cooperative host processes. Every host process is
// a coroutine on the one thread, so a frame of one process cannot call a
// frame that belongs to another while that process is in the middle of its
// own work: the sender leaves a VFrameMessage in a slot the receiver looks
// at in its idle turn and yields until the receiver has answered it.
//
// The depth counts the hand-overs in progress on the slot: a second sender
// waits (yielding) until the first has left, and the receiver raises the
// depth while it lets the sender read the answer, so that one message
// crosses at a time.
#pragma once

#include <cstdint>

class VFrame;
class VFrameMessage;

// Hands the message over through the slot and answers the receiver's reply.
uint8_t SendFrameMessageAcrossProcesses(VFrameMessage** slot, uint8_t* depth, VFrame* sender, int32_t code,
                                        intptr_t value);
