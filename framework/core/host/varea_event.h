// The area event as the host sends it to a plug-in area on a form: the
// record, and the block that carries it with the area's rectangle, object
// name and private-data slot. Inside the process the fields that may hold
// an address (the record's message and when, the private-data slot) are
// pointer-wide; the 16-byte form that crosses to plug-ins built apart is
// written and read only by the area's codec.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// One area event. `message` and `when` carry addresses for some kinds.
struct AreaEventRecord {
  int16_t kind = 0;
  intptr_t message = 0;
  intptr_t when = 0;
  Point where{0, 0};  // window client coordinates
  int16_t modifiers = 0;
};

// What the host passes with every event. The rectangle is in window client
// coordinates; the name is a length-prefixed text in a 32-byte buffer; the
// private-data slot is kept by the host for the area (the area writes its
// own address there).
struct AreaEventBlock {
  AreaEventRecord* record = nullptr;
  Rect* rect = nullptr;
  uint8_t* name = nullptr;  // Str31
  intptr_t* privateData = nullptr;
};
