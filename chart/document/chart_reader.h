// Reading a chart document stream ('CTDC') into a document: the header,
// the settings, the print record, the objects with their kind data and the
// links. The stream is in the writer's order; one written in the other
// order is turned field by field (chart_codec.h). The source is a handle
// or an open file.
//
// Bounds: the settings and the print record are read at the smaller of
// their stored length and their size (762, 120) and the rest skipped, and
// the same for a chart record's head and legend; every count and block
// length is checked in 64 bits against what the source still holds before
// anything is allocated. A damaged stream gives an error and leaves no
// half-read list behind.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

constexpr int16_t kChartNotDocument = 17;  // no signature, or a damaged record
constexpr int16_t kChartVersionTooOld = 18;
constexpr int16_t kChartVersionTooNew = 19;
constexpr int16_t kChartEmptyRead = 1000;
constexpr int16_t kChartReadPastEnd = 1001;
constexpr int16_t kChartMissingLinkObject = -36;

constexpr int32_t kChartOldestVersion = 7;
constexpr int32_t kChartNewestVersion = 9;

// Reads count bytes from the document's stream; answers the first error of
// the read at once when one was met.
OSErr ChartStreamRead(int32_t count, void* destination, ChartDocument* document);
// Reads the stream (a handle, or the open file when source is null) into
// the document, replacing what it held. Answers 0 or the first error; on
// an error after the settings the document holds no print record, objects
// or links.
OSErr ReadChartDocument(ChartDocument* document, Handle source, int16_t fileRef);

// A chart document placed in another block behind its 64-byte header (nine
// 32-bit values: signature, version, total length, then offset and length
// of the settings, object and links parts, from the header's first byte),
// found by its signature in either order. With a document the settings go
// into it and the links (naming the objects read) to *links; the objects
// go to a fresh list. 17 without a signature or with a header cut short, 18
// and 19 for the versions; on an error both outputs are null.
OSErr ReadEmbeddedChartFromBlock(ChartDocument* document, Handle block, Handle* objects, Handle* links);
// Cuts the embedded document (its total length) out of the block when it
// is found past the block's first byte.
int16_t RemoveEmbeddedChart(Handle block);
