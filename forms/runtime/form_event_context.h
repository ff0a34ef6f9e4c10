// The event context that FormHandleEvent builds on its stack for one call and
// hands to every routine of the form run time, and the markers that a posted
// event's horizontal position can carry. Events themselves are the toolbox's
// EventRecord (the message is pointer-wide, so windows and blocks posted with
// update, activate and form events stay in process).
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct FormWindow;

// Horizontal positions that stand for an object rather than a place: the
// current entry object, the current subform area; -200 and below are clicks
// made by program, which are handled without tracking the mouse.
constexpr int16_t kWhereEntryObject = -1000;
constexpr int16_t kWhereSubformArea = -1001;
constexpr int16_t kProgramClickLimit = -200;
inline bool IsProgramClick(const EventRecord& event) { return event.point.h <= kProgramClickLimit; }

// Modifier bits of an event.
constexpr uint16_t kModifierActivate = 0x0001;
constexpr uint16_t kModifierButtonUp = 0x0080;
constexpr uint16_t kModifierCommand = 0x0100;
constexpr uint16_t kModifierShift = 0x0200;
constexpr uint16_t kModifierOption = 0x0800;

struct FormEventContext {
  int16_t work;
  Handle hitObject;  // null at the start of a call
  Handle hitTable;
  void* hitRecord;   // RecordBuffer
  Handle hitControl;
  int16_t trackValue;
  TaggedValue value;
  int16_t controlValue;
  int16_t partCode;  // 0 none, 20 to 23 arrows and pages, 129 thumb
  WindowPtr clickedWindow;
  FormWindow* formWindow;
  EventRecord* event;
  EventRecord eventCopy;
  void* savedPort;
};

// A context for one call: everything clear, the value undefined.
void InitFormEventContext(FormEventContext* context, FormWindow* form, EventRecord* event);
