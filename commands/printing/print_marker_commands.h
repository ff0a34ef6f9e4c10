// The print markers of an output form printed as a list: horizontal lines
// kept in the form header as 16-bit vertical positions, one slot per marker,
// that the form's methods may read and move while the form prints. Outside
// such a print run (the engine's OutputFormPrintRun of the current process)
// both commands raise error 71.
//
// Marker numbers and slots, with b break levels (markers 300 up) and h
// header levels (201 up) of the run: 0 -> 2, 100 -> 0, 200 -> 1, 201..200+h
// -> 13.., 300..299+b -> b+2 down to 3. From the top of the form the order
// is 200, 201..200+h, 0, 300+b-1 down to 300, 100. At most 10 levels of
// each kind fit the header's slots; larger counts are taken as 10.
#pragma once

#include <cstdint>

#include "commands/dispatch/command_frame.h"
#include "platform/base/types.h"

constexpr int16_t kErrNotPrinting = 71;

void RegisterPrintMarkerCommands();

// The slot of a marker number, -1 for none.
int16_t MarkerSlot(int32_t marker, int32_t b, int32_t h);
// The slot just above (previous) or below (next) in the marker order; -1
// above marker 200 and below marker 100, and for a slot that is no marker's.
int16_t PreviousMarkerSlot(int16_t slot, int32_t b, int32_t h);
int16_t NextMarkerSlot(int16_t slot, int32_t b, int32_t h);
// Moves a form object for a marker that was at `from` and moves by `delta`:
// an object from the marker down moves; one that straddles it moves with
// option bit 4, or only its bottom follows with bit 8; one above stays.
void ShiftObjectAtMarker(Handle object, int16_t from, int32_t delta);

void CMD_GET_PRINT_MARKER(CommandFrame* frame);  // 708
void CMD_SET_PRINT_MARKER(CommandFrame* frame);  // 709
