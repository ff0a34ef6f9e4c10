// Fonts and measurements of a quick report: the name of a font number, and
// the widths and heights of texts in a style, measured on one shared
// measuring port (a 1 x 1 bitmap, so no window is needed). Widths and
// heights are pixels at 72 dots per inch, rounded up.
#pragma once

#include <cstdint>
#include <string>

struct QRStyle;

// The framework's name of the font number; empty without the framework's
// system object.
std::string ReportFontName(int16_t fontNumber);
int16_t ReportFontNumber(const std::string& name);

// The widest line of a Mac-set text (lines end at carriage returns); 0 for an
// empty text.
int32_t ReportTextWidth(const QRStyle& style, const std::string& text);
int32_t ReportLineHeight(const QRStyle& style);
// Frees the shared measuring port (the program's end and tests).
void ReleaseReportMeasuringPort();
