// Icons drawn plain, engraved (the disabled look), dimmed or in the look's
// colours, and the disabled look of an area already drawn. Recolouring works
// on a clone of the icon's colour table; the icon keeps its own.
#pragma once

#include <cstdint>

#include "platform/qd/color_icons.h"
#include "platform/qd/qd_types.h"

// (30 red + 59 green + 11 blue) / 100 on 16-bit components.
uint16_t Luminance(const RGBColor& c);
void DrawEngravedIcon(const Rect& rect, const ColorIconRecord* icon);
void DrawDimmedIcon(const Rect& rect, const ColorIconRecord* icon, bool lighten);
void DrawIconInLookColors(const Rect& rect, const ColorIconRecord* icon);
void DimColor(RGBColor* c);
// The shape of what is drawn in the rectangle, in the shadow colour over a
// white highlight on the face colour. Nothing while the port records a
// picture. colours: an object's foreground and background codes, or null
// for the standard face and shadow.
void DrawAreaDisabled(const Rect& rect, const int32_t* colours);
