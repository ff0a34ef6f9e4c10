// Area events: the host hands plug-in areas of forms their events.
//
// The host keeps one area event record (PluginAreaEvent), the event that
// SendAreaEvent sends. Callers that send an event of their own (the form
// drawing's update, a set-up value) set the record's fields first and send
// with kind argument 1. The package answers in the record: after the call
// the record holds what the package left there, and the message 4444 when
// the area names no command and no routine serves it (nothing is called).
//
// The host reads the area's data through PluginAreaAccess, which the
// program installs from the forms (the form object is theirs): its kind
// (10 the chart area, 11 a plug-in area, 0 no area), its name, its command
// (a name, or a compact reference: the marker 254 as the name's first byte
// and the command index kept in the object), its rectangle, its private
// data and its two state bytes. The area block handed to the package is
// the one of the calling conventions: five pointer slots (the event
// record, the area rectangle, the area name, the address of the private
// data, null) with the result slot at -1; area calls are always quiet.
//
// While the current process runs a dialog built from a form, an area may
// be served by a routine of the host's dialogs instead: the process
// variable named by the area name followed by "#" holds the key under which
// the routine was registered (RegisterAreaRoutine). A key that names no
// registered routine serves nothing: the host never calls a number it was
// given as an address.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"

constexpr int32_t kAreaNoPackageMessage = 4444;
constexpr uint8_t kCompactCommandMarker = 254;

// Event kinds the host sends to areas.
enum : int16_t {
  kAreaKindUpdate = 6,
  kAreaKindSetUp = 16,
  kAreaKindRelease = 17,
  kAreaKindThird = 18,
  kAreaKindBeginA = 21,
  kAreaKindEndA = 22,
  kAreaKindStraight = 26,
  kAreaKindUpdateRect = 29,
  kAreaKindBeginB = 40,
  kAreaKindEndB = 41,
};

extern EventRecord PluginAreaEvent;

struct PluginAreaAccess {
  uint8_t (*kind)(Handle object);  // 10, 11; 0 for anything else
  void (*name)(Handle object, StringPtr name);         // at most 31 characters
  void (*command)(Handle object, StringPtr name, int16_t* compactIndex);
  Rect (*rect)(Handle object);         // moved by the window's origin offsets
  Rect (*updateRect)();                // the update rectangle of kind 29
  Rect (*clipRect)();                  // the process's current clip; empty: none
  int32_t (*privateData)(Handle object);
  void (*setPrivateData)(Handle object, int32_t data);
  uint8_t (*stateByte)(Handle object, int16_t which);  // 0 first, 1 second
  void (*setStateByte)(Handle object, int16_t which, uint8_t value);
  bool (*inFormDialog)();  // null: never
  // The package may close the area's form during its call. When the
  // forms' count of disposed object chains moved meanwhile, the area is
  // written back only if it is still an object of a live form window.
  uint32_t (*disposals)();            // null: nothing is ever disposed
  bool (*objectLive)(Handle object);  // null: never
};
void InstallPluginAreaAccess(const PluginAreaAccess* access);  // copied; null: none

using AreaRoutine = void (*)(int32_t* privateData, ConstStringPtr areaName, const Rect* areaRect,
                             EventRecord* event);
// Key 0 is refused; a null routine removes the key.
void RegisterAreaRoutine(int32_t key, AreaRoutine routine);

// Sends the area event record to the area `object` holds. kindArgument: 0
// set-up (kind 16, the state bytes and private data reset to 0), 2 kind 17,
// 3 kind 18, 1 the record's own kind, 0 (idle) included (21 and 40 are sent only when their
// state byte is clear and set it, 22 and 41 only when it is set and clear
// it). Answers the message the record holds afterwards. An area whose form
// went during the call is not written to.
intptr_t SendAreaEvent(Handle object, int16_t kindArgument);

// The form run time's hook (FormShellHooks::sendAreaEvent): kinds 0 to 3
// are kind arguments; any other kind is set into the record and sent as
// argument 1 (the update kind 6 with time 0). `data`, when given, addresses
// a pointer-wide word, first in the caller's record, that becomes the
// event's message.
intptr_t SendFormAreaEvent(Handle object, int16_t kind, const void* data);
// The forms' hooks sendAreaValues and sendAreaContext: the kind set into
// the record and sent as argument 1. The values of a set-up or value event
// (16, 20) go each in its field: the value in the message, the second value
// (the focus mode) in the modifiers, the index (at set-up the form's table)
// in the time, the scope (at set-up the page) in the place's horizontal
// half, its vertical half 0. A context event (602, 607) carries the
// context's address in its message, valid for the call.
struct AreaValueEvent;
struct AreaContext;
intptr_t SendFormAreaValues(Handle object, int16_t kind, const AreaValueEvent* values);
intptr_t SendFormAreaContext(Handle object, int16_t kind, const AreaContext* context);
// The forms' hook areaData: the value handle a package gave the area (null
// when none) and its size in bytes, for the area context.
void FormAreaData(Handle object, void** data, int32_t* size);
// The forms' hook areaTakesContext: the package of the area's command has
// the area messages (false for an area that names no command).
bool AreaTakesAreaMessages(Handle object);

// What InstallPluginAreaAccess installed (all null when nothing is), for
// the host's own users of area objects.
const PluginAreaAccess& InstalledPluginAreaAccess();
