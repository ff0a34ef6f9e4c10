// The stored report: one chunk container (`VTChunkContainer`) whose chunks
// carry the header, guides, objects, sections, print record, scripts and
// print extras, big-endian field by field. The same bytes are a report
// file ('gVT2'), a report value of the language (with the exchange swap of
// its first ten bytes) and the preview link's copy; the objects container
// alone in machine order is the private clipboard ('sVT2').
//
// Container: a 32-bit count N (0 to 2500), N entries of {offset, length,
// 16-bit type, 16-bit number i + 1}, then the data. While it is built or
// read its directory is in machine order.
//
// The readers trust nothing: the directory must lie inside the handle and
// every chunk inside the container; headers of other sizes than 126, 118,
// 110 and 102 bytes, object lists of other record sizes than 250 and 218,
// section tables of other sizes than 1728 and 1088 bytes, and text blocks
// whose parts run past their end are damaged (-8888). The report reader
// skips a damaged chunk, reads the rest and answers -8888 at the end; a
// sub-container reader stops at the first damage. Nothing is read past a
// buffer's end and every text field's length byte is cut to its width.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr int32_t kVTMaxChunks = 2500;
constexpr int32_t kVTHeaderBytes = 126;
constexpr int32_t kVTObjectRecordBytes = 250;
constexpr int32_t kVTOldObjectRecordBytes = 218;
constexpr int32_t kVTSectionTableBytes = 1728;
constexpr int32_t kVTOldSectionTableBytes = 1088;
// A container that would need more than kVTMaxChunks chunks is refused.
constexpr int16_t kVTTooManyChunks = -8007;

enum VTChunkType : int16_t {
  kVTChunkHeader = 1, kVTChunkGuides, kVTChunkSections, kVTChunkSectionTable, kVTChunkObjects,
  kVTChunkObjectList, kVTChunkContent, kVTChunkText, kVTChunkPrintRecord, kVTChunkStartScript,
  kVTChunkStepScript, kVTChunkEndScript, kVTChunkExtraA, kVTChunkExtraB
};

Handle VTNewChunkContainer();
// Appends `length` bytes (none for a null pointer) as a chunk of `type`;
// *container may be replaced. 0 and the 0-based index, or an error.
OSErr VTAppendChunk(Handle* container, const void* bytes, int32_t length, int16_t type, int32_t* index);
// A copy of chunk `index` (null for an empty chunk); -8888 for an index not
// below the count or a chunk not inside the container.
OSErr VTGetChunk(Handle container, int32_t index, Handle* out);
int32_t VTChunkCount(Handle container);
int16_t VTChunkType(Handle container, int32_t index);
// Converts the count and the directory (1 to memory, 2 to storage). False,
// and nothing changed, when the count is outside 0-2500 or the directory
// does not fit the handle.
bool VTSwapDirectory(Handle container, int16_t direction);

// In place: the guide list's count and entries (as many as the handle
// holds), the print record's numbers, the picture head's five words (also
// the exchange swap of a report value).
void VTSwapGuideList(Handle guides, int16_t direction);
void VTSwapPrintRecord(Handle printRecord);
void VTSwapPictureHeader(Handle picture);

// The 126-byte stored header of a document (handle fields zero).
void VTStoreReportHeader(const VTReportDocument& doc, uint8_t out[kVTHeaderBytes]);
// Fields of a stored header of 126, 118, 110 or 102 bytes into the document
// (its handle fields stay); -8888 for any other size.
int16_t VTLoadReportHeader(const uint8_t* bytes, int32_t size, VTReportDocument* doc);

// stored: 1 storage (big-endian), 0 the clipboard (machine order).
int16_t VTWriteObjectList(Handle list, bool stored, Handle* out);
int16_t VTReadObjectList(Handle container, bool stored, Handle* out);
int16_t VTWriteSectionTable(Handle table, Handle* out);
// `labels`: the 16 default labels an older table without labels receives.
int16_t VTReadSectionTable(Handle container, const VTSectionLabel* labels, Handle* out);

// A new container in stored order; the caller owns it.
int16_t VTWriteReport(Handle document, Handle* out);
// Reads the stored container into *document part by part (no rollback);
// the container is left as given. `labels` as for VTReadSectionTable.
int16_t VTReadReport(Handle document, Handle container, int16_t refresh, const VTSectionLabel* labels);
// The label sizes of a section table, measured in the current port, and
// each marker sized to its label.
void VTMeasureSectionLabels(VTSectionTable* table);
