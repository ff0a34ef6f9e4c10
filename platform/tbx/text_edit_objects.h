// Text-edit records made for the objects of a form: the entry areas that a
// field or variable takes typing in. They are ordinary styled records (see
// text_edit.h) with a few settings of their own.
#pragma once

#include <cstdint>

#include "platform/tbx/text_edit.h"

// Bit of the click-state word that marks a record in font number 102.
constexpr uint16_t kTextEditClickFont102 = 0x8000;

// A styled record over the two rectangles in the current port's style. The
// two options are the object's; every record is laid out alike here, so they
// change nothing. Null when no memory can be had.
TextEditRecord* TextEditNewForObject(const Rect* destination, const Rect* view, int16_t option1,
                                     int16_t option2);
// Scrolls the selection into view after each change (TextEditAutoView).
void TextEditAutoScroll(bool on, TextEditRecord* te);
// kTextEditAlignLeft, kTextEditAlignCentre or kTextEditAlignRight.
void TextEditSetJustification(int16_t just, TextEditRecord* te);
// The ascent recorded for the record's font (pixels).
void TextEditSetFontAscent(int16_t ascent, TextEditRecord* te);
// Sets or clears bits of the click-state word.
void TextEditSetClickStateBits(uint16_t bits, bool on, TextEditRecord* te);
