// Drawing a run of text: each glyph's one-bit mask goes through the raster-op
// engine with the given transfer mode (the monochrome rule of raster_ops.h:
// glyph pixels are "set"), so "or" text, XOR text and copy text behave as
// the toolbox's do. Copy modes (0, 4) also paint the glyph boxes' clear pixels,
// from the ascent to the descent over each advance. Underline draws a line
// one pixel below the baseline across the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/types.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/raster_ops.h"

namespace gfx {

// Draws text with its baseline starting at `pen`; returns the advance in
// pixels (what MeasureText gives). Smooth text (for targets of 16 bits or
// more) in copy and "or" modes blends the glyphs' anti-aliased coverage with
// the fore colour, over the back colour in copy mode; in the other modes,
// and for one-bit targets, glyphs stay one-bit masks.
int32_t DrawTextRun(Surface& dst, const Font& font, Point pen, std::u16string_view text,
                    int16_t mode, const InkColors& ink, const Region* clip, bool smooth = false);

}  // namespace gfx
