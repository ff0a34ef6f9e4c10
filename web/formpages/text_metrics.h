// Text metrics for laying out form pages: the measuring port made current
// while a page is written, and the widths and line heights measured in it
// with the drawing core's fonts.
//
// Contract:
// - FormPageMeasuring is the measuring port of a page: a drawing port without
//   pixels (the object writers measure in the current port's font, which the
//   drawing core's FreeType fonts answer) made current for its life; the
//   previous port comes back at its end. Measures taken with no current port
//   use a temporary one.
// - Font numbers are the drawing core's (text_drawing.h); sizes in points.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"

class FormPageMeasuring {
 public:
  FormPageMeasuring();
  ~FormPageMeasuring();
  FormPageMeasuring(const FormPageMeasuring&) = delete;
  FormPageMeasuring& operator=(const FormPageMeasuring&) = delete;

 private:
  GrafPort port_;
  GrafPtr previous_;
};

// The default font of form pages (the application font of the forms) and
// its size.
constexpr int16_t kFormPageDefaultFont = 3;
constexpr int16_t kFormPageDefaultSize = 12;

// With WebCharSet 0: "i" and "M" are as wide in the current port's font;
// false for every other character set.
bool IsMonospaceFont();
// Characters of the average width ((i + M) / 2, 7 when 0) of the default
// font at size 12 that fit into `width`; at least 1.
int16_t CharsThatFit(int16_t width);
// Ascent + descent + leading of the font at that size, measured in the
// current port (its font state restored); LineHeightOffscreen measures in a
// temporary port.
int16_t LineHeight(int16_t font, int16_t size);
int16_t LineHeightOffscreen(int16_t font, int16_t size);
