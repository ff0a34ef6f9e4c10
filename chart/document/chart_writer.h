// Writing chart document streams ('CTDC'), the reader's counterpart
// (chart_reader.h) over the same tables (chart_codec.h). Everything is
// written in the machine's order: numbers as they lie in memory, reals as
// big-endian Extended80, handle slots as 0, a stored picture's size word and
// frame big-endian. The target is a handle (grown in steps of 1024 bytes)
// or an open file.
//
// A write keeps its state in the document's `output`: the first error stops
// every later piece and is what the operation answers.
//
// Files are never rewritten in place by the save-as and export forms: the
// new contents go to a temporary file beside the target, are put on disk,
// and only then take the target's place; a failed write leaves the old file
// as it was.
#pragma once

#include <cstdint>
#include <functional>

#include "chart/chart_document.h"

constexpr int16_t kChartEmptyWrite = 1002;
constexpr OSType kChartDocumentFileType = FourCC("CTDC");
constexpr OSType kChartFileCreator = FourCC("QZ06");
constexpr int32_t kChartFileVersion = 9;

// Appends count bytes to the document's output; nothing when an error is
// recorded already; a count of 0 or less records 1002.
void WriteBytes(ChartDocument* document, int32_t count, const void* data);

// The whole document (header, settings, print record, objects, links) to the
// handle, or to the open file from its start when handle is null (a longer
// old file is cut at the new end, the volume flushed).
OSErr SaveDocument(ChartDocument* document, Handle handle, int16_t fileRef);
// The document as the file `name` of `volume` (creator 'QZ06', type
// 'CTDC'), replacing a file of that name. *fileRef answers the new file,
// open for writing; when it replaced the document's own open file, that one
// is closed and the document's reference is the new one. On an error
// *fileRef is 0 and the old file is untouched.
OSErr SaveDocumentAs(ChartDocument* document, ConstStringPtr name, int16_t volume, int16_t* fileRef);

// The pieces of the chart area's scrap, appended to the handle: settings
// with the print record, an object list, the links. *length answers the
// bytes appended; on an error the handle is given back at its former size.
OSErr AppendSettings(Handle handle, ChartDocument* document, int32_t* length);
OSErr AppendObjects(Handle handle, ChartDocument* document, int32_t* length, Handle objects);
OSErr AppendHotLinks(Handle handle, ChartDocument* document, int32_t* length);
// The signature and version into the first 8 bytes of the 64-byte header,
// which is appended to the handle; -50 without a header.
OSErr BeginChartScrap(uint8_t* header, Handle handle);

// Writes a new file through a temporary one beside it: the temporary file
// is created with the type and creator, opened for writing and handed to
// `write`; when that answers 0 the file is put on disk and takes the
// target's place. *kept (when given) answers the file, still open, at its
// new name; else it is closed. Any error deletes the temporary file and
// leaves the target as it was.
OSErr WriteFileReplacing(ConstStringPtr name, int16_t volume, OSType type, OSType creator,
                         const std::function<OSErr(int16_t fileRef)>& write, int16_t* kept);
