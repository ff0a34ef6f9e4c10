// The keyboard of a chart document: the scrolling keys, the help key, the
// function keys of the Edit menu, Enter, Backspace and the arrows, menu
// keys, and typing into the text being edited.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

// Characters and key codes the handler knows.
constexpr uint8_t kChartHomeKey = 1;
constexpr uint8_t kChartEnterKey = 3;
constexpr uint8_t kChartEndKey = 4;
constexpr uint8_t kChartBackspaceKey = 8;
constexpr uint8_t kChartTabKey = 9;
constexpr uint8_t kChartPageUpKey = 11;
constexpr uint8_t kChartPageDownKey = 12;
constexpr uint8_t kChartReturnKey = 13;
constexpr uint8_t kChartHelpKey = 16;
constexpr uint8_t kChartEscapeKey = 27;
constexpr uint8_t kChartForwardDeleteKey = 127;

// What the keys call in the Edit menu (items 1 undo, 3 cut, 4 copy,
// 5 paste); the editing commands install it (null: the key is taken and
// nothing happens).
using ChartEditMenuCall = void (*)(ChartDocument* document, int16_t item);
void SetChartEditMenuCall(ChartEditMenuCall call);

// Answers whether the key was handled (an unhandled key is the host's).
bool ChartKeyDown(ChartDocument* document, uint8_t character, uint8_t keyCode, uint16_t modifiers);
// The key codes of the function keys the chart takes (F1 to F4 run the Edit
// menu, the others do nothing).
bool IsChartFunctionKeyCode(uint8_t keyCode);
bool FunctionKey(uint8_t keyCode, ChartDocument* document);
bool SpecialKey(uint8_t character, ChartDocument* document, bool command, bool control);
