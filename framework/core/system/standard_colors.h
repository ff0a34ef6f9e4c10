// Standard colours of the current look, answered as 24-bit colour references
// (red in the low byte, blue in the high byte). Without a look, a fixed table:
// 0 white, 1-9 greys, 10 black, 11-16 red, green, blue, yellow, the
// (255, 15, 255) violet and cyan; -1 for other indexes.
#pragma once

#include <cstdint>

class VLook;

int32_t GetStandardColor(int16_t index);
uint32_t GrayLevelColor(uint8_t level);
// Element drawing on a bare device context: no look draws there (0).
int32_t CallLookElement(void* deviceContext, int16_t element, const char* text, const void* rect,
                        uint8_t* flagA, uint8_t* flagB);
