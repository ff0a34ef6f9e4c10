// Quick-report documents (Mac type 'QZSE', extension ".qzqr"): the bytes
// 80 1A 00 02 (signature and version, big-endian), then a chunk file FORM
// 'REPT' in the writer's byte order (little-endian here):
//   'Vers' 0x00010000 | 'Mrgn' four margins (model order 0, 2, 1, 3)
//   FORM 'Head', FORM 'Futr': 'Heit' height, 'Strs' three texts,
//     ['PICT' alignment, size s, ten 16-bit words, s - 20 bytes], 'Font'
//   'Info' kind, table, break-line count (32-bit each), option byte
//   ['Sort' 16-bit entries]
//   FORM 'Col ' per column: 'Tfon', 'Lfon', 'Info', FORM 'Brek' per break
//     line ('Font', 'Info', 'Brdr'), [source chunk], 'TBrd', 'Brdr'
//   ['Outp' destination kind and its data] ['PRNT' print settings]
// A file whose outer id reads reversed was written in the other order: its
// numbers are swapped as they are read. Older documents (versions 0 and 1,
// fixed big-endian records) are read too, never written.
//
// Errors: -1 a table number out of range ('Info'), -3 a stream error, -6 a
// bad call or size, -7 a bad source or a break line without a column, -8 a
// field past the end of its chunk, -9 a short read or a bad destination.
// Every count, size and offset read is checked against its chunk first.
#pragma once

#include <cstdint>
#include <string>

class QRDocument;
class VByteChannel;

constexpr uint16_t kReportSignature = 0x801A;
constexpr int16_t kReportVersion = 2;

// Writes from the stream's position on (the stream open for writing); the
// stream is closed in every case.
int32_t WriteReportDocument(QRDocument* document, VByteChannel* stream);
// Reads from the stream's position on (the stream open for reading) into the
// emptied document; the document is normalised after reading either way.
int32_t ReadReportDocument(QRDocument* document, VByteChannel* stream);
// The versions 0 and 1 (qr_legacy_documents.cpp), from the stream's
// position: the header first.
int32_t ReadLegacyDocument(QRDocument* document, VByteChannel* stream, int16_t version);

// The document's file operations. A name without a folder lies in the
// structure file's folder; the file becomes the document's file. A failed
// read empties the document. A save writes a temporary file beside the old
// one and renames it over it, so a failed save keeps the old document.
// Without a document file (and no dialog to ask for one) nothing is saved.
// The results are 0 or the error; callers may ignore them.
int32_t OpenReportDocument(QRDocument* document, const std::string& name);
int32_t SaveReportDocument(QRDocument* document);
int32_t SaveReportDocumentAs(QRDocument* document, const std::string& name);
int32_t RevertReportDocument(QRDocument* document);
// Runs the report into a preview destination (which writes nothing here)
// with option 1 cleared, then puts the document's own destination back.
void PreviewReport(QRDocument* document);
