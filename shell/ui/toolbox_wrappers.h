// Small habits put around single layer calls for the interface and resource
// code: opening a program ".RSR" file, placing a control, erasing in the
// current look, the layer's option 53, drawing a minimised window's icon,
// hit-testing windows, and converting the byte order of the shell's
// template-mapped resource types and of the command syntax ('SYNT').
//
// The by-type conversion never reads or writes outside the data it is given:
// a count that points past the end stops the walk (SwapOverflow is set).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"

// The name (up to 63 characters; longer names are cut) with its extension
// replaced by "RSR", opened as a resource file: its number, or -1.
int16_t OpenResourceFileRsr(ConstStringPtr fileName);

// Moves the control to the rectangle's top-left corner and sizes it to the
// rectangle, with its visible byte cleared meanwhile so that nothing is
// drawn on the way; the byte is put back.
void PlaceControl(ControlHandle control, const Rect* rect);

// The current look's colours (text colour in front, face colour behind)
// into the current port.
void SetLookColours();
// With the system look off only an erase; on: the look's colours are read
// again, the rectangle erased, then the look's colours set.
void EraseRectInLook(const Rect* rect);

// Sets the layer's window option 53 before a window is created.
void EnableWindowOption53();

// When the window is minimised: colour icon n (read once, then kept) drawn in
// the 32-by-32 square at the port's top-left corner inside an update, the
// port's colours kept. True when the window is minimised.
bool DrawMinimizedWindowIcon(WindowPtr window, int16_t iconNumber);

// The part under a global point and the window there.
int16_t WindowFindPart(Point point, WindowPtr* window);

// direction 1: the data are in the other byte order and become machine
// order (counts read after their conversion); 0: the reverse (counts read
// before). Types outside the shell's table are left as they are. `size` is
// the data's byte count.
void SwapResourceByTemplateType(int16_t direction, ResType type, Ptr data, int32_t size);
// The swap template of a listed type, 0 for the others ('SYNT' has a layout
// of its own and no template).
int16_t ResourceTypeTemplate(ResType type);
// Makes the conversion above the one the resource code runs for these types.
void InstallResourceTypeTemplates();
