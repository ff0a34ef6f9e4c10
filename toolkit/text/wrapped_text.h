// Plain text in a rectangle of the current port: broken into lines at word
// boundaries and justified, measured for the size it needs, or cut to one
// line with "...". Drawing uses the port's font, size, style, colours and
// mode as they are; only the pen moves.
//
// Justification: -2 left, -1 right, 0 default (left on a left-to-right
// system), 1 centre; any other value keeps the previous line's offset.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"

constexpr int16_t kJustifyLeft = -2;
constexpr int16_t kJustifyRight = -1;
constexpr int16_t kJustifyDefault = 0;
constexpr int16_t kJustifyCentre = 1;

// Nothing when the length is below 1 or the text is null. A rectangle at
// most 1.5 line heights high gets one line, cut (without "...") where it no
// longer fits; the last line of several may reach below the bottom.
void DrawWrappedText(const uint8_t* text, int32_t length, const Rect& rect, int16_t justification);
// The widest line (its width plus 1) and the total height of the text
// wrapped to the width; returns the line height. Both outputs are 0 for a
// width below 1 or an empty text.
int16_t MeasureWrappedText(const uint8_t* text, int32_t length, int16_t* maxWidth, int16_t* height,
                           int16_t width);
int16_t MeasureWrappedPString(ConstStringPtr string, int16_t* maxWidth, int16_t* height,
                              int16_t width);
// How many bytes of a paragraph go on a line of the width: at the last word
// break that fits, else cut inside the word; at least 1 for a non-empty text.
int32_t FindLineBreak(const uint8_t* text, int32_t length, int16_t width);
// The smallest count whose width exceeds the width (or the whole length),
// with positions[0..count] filled; positions holds length + 1 entries.
int32_t FitTextCount(int32_t length, const uint8_t* text, int16_t* positions, int16_t width);
// One line at the pen, cut and ended with "..." when it is too wide; nothing
// when not even one byte and "..." fit.
void DrawTruncatedText(const uint8_t* text, int32_t length, int16_t width);
void DrawTruncatedPString(ConstStringPtr string, int16_t width);
int16_t CountReturns(ConstStringPtr string);
