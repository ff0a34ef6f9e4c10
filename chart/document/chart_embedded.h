// A chart carried inside a picture: the picture of some objects, recorded
// at 100 %, followed by a 64-byte header (signature 'CTDC' in the machine's
// order, version 9, the total length, then offset and length of the
// settings, objects and links parts, each from the header's first byte) and
// the parts themselves. Picture fields and the clipboard hold such
// pictures; a reader that knows nothing of charts sees only the picture.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

constexpr int32_t kEmbeddedChartHeaderBytes = 64;
constexpr int32_t kPictureTrailerBytes = 6;
constexpr int16_t kChartNoPicture = 8;

// The objects of the list drawn at zoom 1.0 into a new picture framed by
// their update frame (moved near the pixel origin); with `tight` the frame
// is first reduced to the pixels the objects draw (all but white). An empty list gives a
// valid 1 x 1 picture. 8 when the picture holds no more than 10 bytes.
OSErr RecordSelectionPicture(ChartDocument* document, Handle list, Handle* picture, bool tight);

// Appends the header and, as asked, the document's settings, the list's
// objects (none for a null list) and the links (with the settings only, and
// only for the document's own list). The picture keeps an even length. On
// an error the picture is cut back to its former size.
OSErr AppendEmbeddedChart(ChartDocument* document, bool withSettings, Handle list, Handle picture);

// Grows the picture by the 6 trailer bytes (zeros when trailer is null).
OSErr AppendPictureTrailer(Handle picture, const uint8_t* trailer);

// Reads a picture that may carry a chart into the document. With a chart
// holding settings the document takes them with the objects and links;
// with objects only they are added (after clearing when `reset`) and moved
// so that their top-left corner lands on the page's top-left. A picture
// without a chart becomes one picture object at the area's top-left,
// fitted to it. The caller keeps the handle.
OSErr LoadChartFromPicture(ChartDocument* document, bool reset, Handle picture);
