// Text in the current port: runs of Mac-charset bytes drawn at the pen with
// the port's font, size, face and text mode, and their measures. Font
// numbers name faces through a small table (0 Chicago, 1 and 3 Geneva,
// 2 New York, 4 Monaco, 20 Times, 21 Helvetica, 22 Courier); a name the
// table lacks gets the next free number from 1024 on, so that numbers and
// names convert both ways. Glyphs come from the raster core's fonts.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

#include "platform/qd/qd_types.h"

// Draws count bytes from text + first through the port's text procedure;
// the pen moves right by the run's width.
void DrawTextRun(const void* text, int16_t first, int16_t count);
// Width in pixels of the bytes in the port's text state (0 without a port).
int16_t MeasureTextRun(const void* text, int16_t first, int16_t count);
// The metrics of the port's font, then the font-metrics trap's routine
// (0xA88B, set through the trap table) on them when one is set.
void GetFontMetrics(FontInfo* info);
using FontMetricsTrapProc = void (*)(FontInfo* info);
FontMetricsTrapProc FontMetricsTrapRoutine();
void SetFontMetricsTrapRoutine(FontMetricsTrapProc routine);
// The pen offset of every byte boundary of count bytes: positions[0] is 0 and
// positions[i] the width of the first i bytes (count + 1 entries; all 0
// without a port).
void MeasureCharPositions(int16_t count, const void* text, int16_t* positions);

// Font numbers and names (length-prefixed, Mac charset).
void FontNumberByName(ConstStringPtr name, int16_t* number);
void FontNameByNumber(int16_t number, StringPtr name);
// The names of the known fonts in number order of first appearance, each
// once (names compared ignoring case), Mac charset.
std::vector<std::string> FontNameList();
