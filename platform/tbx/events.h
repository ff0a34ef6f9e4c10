// The toolbox event manager: 16-byte event records in one queue, event masks,
// the waits, the key map and the mouse.
//
// Events come from the layer's message handlers (layer_messages.h), which the
// program's window procedures call for the native messages; activate events
// come from the window calls; update events are made when a wait finds a
// visible window with a non-empty update region (front to back) and nothing
// else. A wait takes, in this order: a pending deactivate, then activate, the
// oldest queued event of the mask, an update event, else a null event that
// carries the mouse point and the modifier keys.
//
// A wait with an empty queue sleeps its ticks: on the virtual clock the clock
// moves on, otherwise the thread sleeps. The mouse button reads as released
// once no native input is left.
//
// The waits, the mouse-tracking calls and SystemTask go through the trap
// table (trap_table.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

struct EventRecord {
  int16_t kind;
  intptr_t message;  // a window or a block for some kinds: pointer-wide
  uint32_t ticks;
  Point point;       // global coordinates
  uint16_t modifiers;
};

// Event kinds.
constexpr int16_t kNullEvent = 0;
constexpr int16_t kMouseDown = 1;
constexpr int16_t kMouseUp = 2;
constexpr int16_t kKeyDown = 3;
constexpr int16_t kKeyUp = 4;
constexpr int16_t kAutoKey = 5;
constexpr int16_t kUpdateEvent = 6;
constexpr int16_t kDiskEvent = 7;
constexpr int16_t kActivateEvent = 8;
// The program's own: the message points to a block that the receiver frees
// (the toolkit's posted notifications).
constexpr int16_t kPostedNotificationEvent = 12;
constexpr int16_t kOSEvent = 15;
constexpr int16_t kHighLevelEvent = 23;
// The wheel: the low 16 bits of the message hold the signed notches (positive
// away from the user), the modifiers the keys held.
constexpr int16_t kMouseWheelEvent = 39;

// Masks: bit k selects kind k; -1 (every bit) takes every kind.
constexpr int16_t EventMaskOf(int16_t kind) { return int16_t(1u << kind); }
constexpr int16_t kEveryEvent = -1;

// Modifier bits.
constexpr uint16_t kActiveFlag = 0x0001;   // activate (set) or deactivate
constexpr uint16_t kButtonUpFlag = 0x0080; // the mouse button is up
constexpr uint16_t kCommandKey = 0x0100;
constexpr uint16_t kShiftKey = 0x0200;
constexpr uint16_t kCapsLockKey = 0x0400;
constexpr uint16_t kOptionKey = 0x0800;
constexpr uint16_t kControlKey = 0x1000;

// The message of an operating-system event: suspend or resume in the high
// byte, bit 0 set for resume.
constexpr intptr_t kSuspendResumeMessage = 0x01000000;

// Key message: character code in the low byte, key code in the next.
constexpr intptr_t KeyMessage(uint8_t character, uint8_t keyCode) {
  return intptr_t(character) | (intptr_t(keyCode) << 8);
}

// Appends an event with the current ticks, mouse point and modifiers.
// Answers 0, or -1 (queue full: the event is dropped).
OSErr PostEventRecord(int16_t kind, intptr_t message);
OSErr PostEventRecordFull(const EventRecord& event);
// Removes every queued event whose kind is in the mask; a posted
// notification's block (kind 12, a layer block) is freed with it.
void DiscardEvents(int16_t mask);

// The waits (traps 0xA860, 0xA970, 0xA971). True when the event is not null.
bool WaitForEvent(int16_t mask, EventRecord* event, uint32_t sleepTicks, RgnHandle mouseRegion);
bool NextEvent(int16_t mask, EventRecord* event);
// Looks without taking.
bool EventAvailable(int16_t mask, EventRecord* event);

// Mouse tracking (traps 0xA973, 0xA977): each call lets one native input
// record through and, under the virtual clock, moves it on by one tick (so do
// IsButtonDown and PollModifiers). WaitMouseRelease also takes the mouse-up
// event.
bool MouseStillDown();
bool WaitMouseRelease();
bool IsButtonDown();
// The mouse in the current port's local coordinates (global without a port).
void GetMousePoint(Point* point);
// 16 bytes: key code k is bit (k mod 8) of byte (k div 8).
using KeyMap = uint8_t[16];
void ReadKeyboardState(KeyMap keys);
// The modifier bits of the keys and button held now.
uint16_t CurrentModifiers();
// The same after letting the waiting native messages and one input record
// through, for a loop that watches a key without taking events.
uint16_t PollModifiers();

// Delivers the native messages that wait (posted ones, paints, and one input
// record), then runs SystemTask (trap 0xA9B4).
void GiveTimeToSystem();
void SystemTask();

// Mac key code of a virtual key (0xFF when it has none).
uint8_t MacKeyCode(int32_t virtualKey);
// The keyboard layout's character of a Mac key code without modifiers: a
// lower-case letter or a digit of the US layout the layer types; 0 for the
// other keys.
uint8_t KeyLayoutCharacter(uint8_t macKey);

// Empties the queue (freeing posted notifications' blocks, as DiscardEvents
// does) and the pending activations (tests, start and stop).
void ResetEventManager();

// High-level events (kind 23): the message holds the event's class and the
// point, read as one 32-bit value (vertical in the high half), its id. A
// handler installed for a class and an id takes those events (installing
// again replaces it, a null handler removes it; -108 when the table is
// full). ProcessHighLevelEvent hands an event to its handler and answers
// the handler's result: -1708 when no handler takes it, -50 for an event
// of another kind.
using HighLevelEventHandler = OSErr (*)(const EventRecord* event, intptr_t refCon);
constexpr OSErr kHighLevelEventNotHandled = -1708;
uint32_t HighLevelEventId(const EventRecord& event);
OSErr InstallHighLevelHandler(uint32_t eventClass, uint32_t eventId, HighLevelEventHandler handler, intptr_t refCon);
OSErr ProcessHighLevelEvent(const EventRecord* event);
