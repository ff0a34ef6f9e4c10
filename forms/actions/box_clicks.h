// Clicks on radio buttons (with their groups), check boxes and boolean
// fields shown as check boxes, and the look part records their tracking
// uses.
//
// Radio button groups: radio buttons whose variable names start with the
// same character, compared after upper-casing (in compiled mode the
// character after the compact reference at the head of the name), form one
// group. A variable that is disabled (bit 15 of its attribute word) ignores
// clicks.
//
// Numbers written into a variable keep its kind: a longint holds the number,
// an eight-byte number holds it in its upper 32 bits (lower 32 bits 0), a
// real holds it; any other value is cleared and becomes a real.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "foundation/text/colour_codes.h"
#include "platform/base/types.h"

struct FormEventContext;
struct PressRecord;

// Display types of the boxes (the overview's numbering: 3 radio button,
// 4 check box).
constexpr uint8_t kRadioButtonType = 3;
constexpr uint8_t kCheckBoxType = 4;
// Look part sub-kinds tracked here.
constexpr int16_t kPartRadioButton = 5;
constexpr int16_t kPartCheckBox = 6;
constexpr int16_t kPartFocusFrame = 8;

// The upper-cased group character of a radio button; 0 for a name too short
// to have one.
uint8_t RadioGroupCharacter(Handle object);

// Tracks a radio button through its look; a hit sets it to 1 (and moves the
// focus to it when a button of its group had it) and sets every other
// button of the group shown on the form to 0. The press record's
// valueChanged reports the change, which is also answered.
bool ClickRadioButton(Handle object, PressRecord* press);
// Tracks a check box through its look and stores the value the look
// returns (0, 1, or 2 for a three-state box); the change is reported as for
// a radio button.
bool ClickCheckBox(Handle object, PressRecord* press);
// A boolean field shown as a check box, by the context's event: in list
// editing the value lives in listFieldTexts (0 none, 1 true, 2 false);
// otherwise it is stored into the field, the object's event 4 runs, and in a
// related-table subform row the row is committed.
void ClickBooleanField(FormEventContext* context, Handle object);
// The radio button of the object's group before (previous) or after it in
// the chain from `list`, wrapping to the group's last (first) member; null
// when the object is alone in its group.
Handle AdjacentRadioButton(Handle object, Handle list, bool previous);

// A look part for tracking (kind 4) one of the object's parts (sub-kinds 5,
// 6 and 8) at `rect`: the value, state bit 1 and bit 7 from the object's
// three-state flag, its title, colours, and the port's font, size, style and
// colours set from the object.
void PrepareObjectLookPart(Handle object, int16_t subKind, const Rect& rect, int16_t value, LookPart* part);
// Around a look call: the three before a drawing, a tracking and a colours
// call clear the part's result; the one after it does nothing.
void BeforeLookDraw(LookPart* part);
void BeforeLookTrack(LookPart* part);
void BeforeLookColours(LookPart* part);
void AfterLookCall(LookPart* part);
