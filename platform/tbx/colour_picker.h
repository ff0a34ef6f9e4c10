// The colour picker: asks the user for a colour, starting from one, with a
// prompt. The question goes to the installed responder (a display that can
// show a picker, or a test's script); with none it is cancelled, so the
// caller keeps its colour.
#pragma once

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"

// Answers true with *chosen set, or false for a cancelled pick.
using ColourPickerResponder = bool (*)(ConstStringPtr prompt, const RGBColor& start, RGBColor* chosen,
                                       void* context);
// Null removes the responder.
void SetColourPickerResponder(ColourPickerResponder responder, void* context);

// *chosen is start when the pick is cancelled.
bool PickColourDialog(ConstStringPtr prompt, const RGBColor& start, RGBColor* chosen);
