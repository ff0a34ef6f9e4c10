// One recorded printer page drawn onto a cairo PDF or PostScript page: text
// as glyph runs of the layer's font files (embedded by cairo), shapes as
// paths, bitmaps as images. A page that uses what vector output cannot say
// exactly (a mix other than copy, a patterned or hatched pen or brush, an
// inversion, a copy other than a plain one, a region frame, a record this
// writer does not know) is drawn as the image of its pixels instead, so the
// sheet always shows what the page drew.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"

namespace print {

// The context's transform must map device pixels of the printable area onto
// the sheet. Answers whether the page went out as vectors (false: as its
// image, or nothing for an empty surface).
bool DrawRecordedPage(cairo_t* cr, const std::vector<uint8_t>& metafile, const gfx::Surface& pixels);

// True when every record of the metafile can be drawn as vectors.
bool PageIsVector(const std::vector<uint8_t>& metafile);

}  // namespace print
