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

// The print driver around a process's printing. The first BeginPrintDriver
// of a process makes it the driver's owner and notes the current resource
// file, opens the driver (the layer's PrintOpenDriver) and hands its
// PrintLastError to the process's error; on an error the noted file is made
// current again. EndPrintDriver does something only in the owning process:
// it closes the driver, makes the noted file current and forgets the owner.
// The driver's last error is the layer's PrintLastError (print_driver.h).
void BeginPrintDriver();
void EndPrintDriver();
