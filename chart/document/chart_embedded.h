// A chart inside a picture: the picture of some objects with the chart
// document of those objects appended behind it, as the clipboard and a
// picture field hold it. The document follows the picture's own bytes as a
// 64-byte header (EmbeddedChartHeader) and its parts; a picture field's
// value then ends with the forms' 6-byte picture trailer.
//
// The header's numbers are in the machine's order (the reader takes either
// order); offsets count from the header's first byte. A header is trusted
// only when every offset and length lies inside the block: a picture whose
// bytes merely happen to hold the signature stays a picture.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

constexpr int16_t kChartNoPicture = 8;  // nothing could be recorded
constexpr int32_t kChartTrailerBytes = 6;
// A field value shorter than this keeps no trailer worth carrying over.
constexpr int32_t kChartTrailerKeptFrom = 17;

struct EmbeddedChartHeader {
  uint32_t signature;  // 'CTDC' as a 32-bit number
  int32_t version;
  int32_t total;       // the header and its parts
  int32_t settingsOffset, settingsLength;
  int32_t objectsOffset, objectsLength;
  int32_t linksOffset, linksLength;
};

// The header's nine numbers out of its 64 bytes (machine order).
EmbeddedChartHeader LoadEmbeddedChartHeader(const uint8_t* bytes);
void StoreEmbeddedChartHeader(const EmbeddedChartHeader& header, uint8_t* bytes);
// True when the header fits in the `available` bytes from its first byte:
// a total of at least the header, and each part (of a length above 0) after
// the header and inside the total. Lengths below 0 are refused.
bool EmbeddedChartHeaderFits(const EmbeddedChartHeader& header, int64_t available);
// The place of the first header in the block that fits it, in either byte
// order (*swap set for the other), turned into *header; -1 when none.
int32_t FindEmbeddedChartHeader(Handle block, EmbeddedChartHeader* header, bool* swap);

// The list's objects recorded as a picture, framed near the pixel origin at
// 100 %: the list's update frame, tightened to the pixels the objects set
// when `tight` is given, else the objects' frames. An empty list gives a
// valid 1 x 1 picture. Error 8 (and no picture) when nothing was recorded;
// the document's zoom and origin are as before.
OSErr RecordSelectionPicture(ChartDocument* document, Handle list, Handle* picture, bool tight);
// A picture with nothing drawn in it; error 8 when none could be recorded.
OSErr EmptyPicture(Handle* picture);

// Appends to the picture the chart document of the list: the header, the
// document's settings (with `settings`), the list's objects (when a list is
// given) and the links (with `settings`, when the list is the document's
// own and it has links), padded to an even length. On any error the picture
// is cut back to its former size and the error answered.
OSErr AppendEmbeddedChart(ChartDocument* document, bool settings, Handle list, Handle picture);

// The 6 bytes a stored value ends with: the last 6 of a value of at least 17
// bytes, else zeros.
void TrailerOfValue(Handle value, uint8_t trailer[kChartTrailerBytes]);
// The picture grows by the 6 bytes; the memory error when it cannot.
OSErr AppendTrailer(Handle picture, const uint8_t trailer[kChartTrailerBytes]);
// The trailer of the field's value in the current record (zeros when it
// cannot be read).
void ReadFieldTrailer(int16_t table, int16_t field, uint8_t trailer[kChartTrailerBytes]);

// The picture of all the document's top-level objects followed by 6 zero
// bytes; null when it has no objects or no memory is left.
Handle DocumentPictureWithTrailer(ChartDocument* document);

// AppendTrailer with zeros when `trailer` is null; 8 without a picture.
OSErr AppendPictureTrailer(Handle picture, const uint8_t* trailer);

// Reads a picture that may carry a chart into the document. With a chart
// holding settings the document takes them with the objects and links;
// with objects only they are added (after clearing when `reset`) and moved
// so that their top-left corner lands on the page's top-left. A picture
// without a chart becomes one picture object at the area's top-left. The
// caller keeps the handle; a damaged chart leaves the document as it was.
OSErr LoadChartFromPicture(ChartDocument* document, bool reset, Handle picture);
