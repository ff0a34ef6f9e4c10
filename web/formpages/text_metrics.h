// Text metrics for laying out form pages: the measuring port made current
// while a page is written, and the widths and line heights measured in it
// with the drawing core's fonts.
//
// Contract:
// - FormPageMeasuring makes a VMeasuringPort current for its life and puts
//   the previous port back at its end; it restores the port's font, size and
//   face too. Measures taken without any current port use a temporary one.
// - Font numbers are the drawing core's (text_drawing.h); sizes in points.
#pragma once

#include <cstdint>

#include <memory>

#include "platform/base/types.h"

class VMeasuringPort;

class FormPageMeasuring {
 public:
  FormPageMeasuring();
  ~FormPageMeasuring();
  FormPageMeasuring(const FormPageMeasuring&) = delete;
  FormPageMeasuring& operator=(const FormPageMeasuring&) = delete;
  // False when the port could not be made (measures then use a temporary one).
  bool ready() const;

 private:
  std::unique_ptr<VMeasuringPort> port_;
  void* previous_;
};

// The default font of form pages (the forms' font table) and its size.
int16_t FormPageDefaultFont();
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
