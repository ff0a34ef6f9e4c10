// Print records exchanged with plug-ins. The print record is the layer's
// 120-byte record (first page, last page and copies as 16-bit numbers at 62,
// 64 and 66); the print job record is a 186-byte handle: a 66-byte header
// describing the job, then the print record at 66. Numbers are in machine
// order; SwapPrintJobRecord turns a record received in the other order.
//
// Header (offsets in bytes): 0 offset of the print record (66, 32-bit);
// 4 1 (16-bit); 6, 10 0.0 (32-bit reals); 14 0 (16-bit); 16 copies, 20 first
// page, 24 last page (32-bit); 28 0 (16-bit); 30, 34 0.0; 38 0 (16-bit);
// 40 vertical and 48 horizontal resolution (64-bit reals); 56 and 60 the two
// 32-bit halves of the page rectangle; 64 0 (byte).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kPrintRecordBytes = 120;
constexpr int32_t kPrintJobRecordBytes = 186;
constexpr int32_t kPrintJobHeaderBytes = 66;

// Job part of the print record.
constexpr int32_t kPrintFirstPage = 62;
constexpr int32_t kPrintLastPage = 64;
constexpr int32_t kPrintCopies = 66;

void ResetPrintJob(Handle printRecord);
// The plug-in host's name for it: first page 0, last page 0, copies 1.
inline void PrintRecordResetPages(Handle printRecord) { ResetPrintJob(printRecord); }
// Copies the 120 bytes found at block + (the 32-bit offset at the block's
// start) into the print record. False for a null handle or block, a negative
// offset, or a print record shorter than 120 bytes. The caller vouches that the
// block holds the offset and 120 bytes after it.
bool CopyPrintRecordFromBlock(Handle printRecord, Ptr* block);
// Null for a null print record or when memory runs out (LastMemoryError).
Handle NewPrintJobRecord(int32_t byteCountHint, Handle printRecord);
// Swaps the first field; the rest only when the marker at 4 reads 1 in
// either order. Nothing for a record shorter than 186 bytes.
void SwapPrintJobRecord(Handle jobRecord);

// The print settings exchange record handed to packages: 186 bytes in
// machine order, a header, then a copy of the print record at the offset the
// header's first field gives (66 in every record made here).
//   0 offset of the print record (32-bit); 4 version 1 (16-bit); 6, 10 0.0
//   (32-bit reals); 14 0; 16 copies, 20 first page, 24 last page (32-bit);
//   28 0; 30, 34 0.0; 38 0; 40 horizontal and 48 vertical resolution (64-bit
//   reals); 56 the page rectangle (top, left, bottom, right, 16-bit each);
//   64 0 (16-bit); 66 the print record.
constexpr int32_t kPrintSettingsVersion = 1;

// Null for a null or short print record, or when memory is short.
Handle PrintSettingsExport(Handle printRecord);
// The exchange record's print record (at its header's offset) copied into
// the host's. False, and nothing copied, without a host record or an
// exchange record, or when the offset does not leave the 120 bytes inside
// the exchange record.
bool PrintSettingsImport(Handle printRecord, Handle exchangeRecord);
// Converts a record received in big-endian order to machine order, number by
// number: the offset and the version, then, only when the version reads 1,
// the rest of the header and the print record's numbers (its bytes and the
// unused bytes stay). The print record is converted where the offset puts it,
// and left alone when that is not inside the handle. False, and nothing
// changed, for a null handle or one shorter than 186 bytes.
bool PrintSettingsSwap(Handle exchangeRecord);

// The host's print record (120 bytes, machine order): null while the host has
// no print settings. The host owns it; packages read and change it through
// copies. Adopting a record frees the one held before.
Handle HostPrintRecord();
void AdoptHostPrintRecord(Handle printRecord);
// Frees it (the server's stop, tests).
void DisposeHostPrintRecord();

// The print driver around a process's printing. The first BeginPrintDriver
// of a process makes it the driver's owner and notes the current resource
// file, opens the driver (the layer's PrintOpenDriver) and hands its
// PrintLastError to the process's error; on an error the noted file is made
// current again. EndPrintDriver does something only in the owning process:
// it closes the driver, makes the noted file current and forgets the owner.
// The driver's last error is the layer's PrintLastError (print_driver.h).
void BeginPrintDriver();
void EndPrintDriver();
