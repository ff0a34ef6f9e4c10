// The toolbox print driver: opened and closed in pairs around printing, with
// the error of its last call. Opening installs the virtual printers when
// missing and needs a default printer (WIN.INI [windows] device): without one
// it fails with fnfErr (-43), as a missing driver file did; every open that succeeded counts, and the driver
// stays open until as many closes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"

void PrintOpenDriver();
void PrintCloseDriver();
// 0 after a call that worked.
int16_t PrintLastError();
bool PrintDriverIsOpen();
// The default printer's page set-up into a 120-byte print record (the
// classic layout: version 3, 72 dots per inch both ways, the printable page
// at 8 with its top-left at 0,0, the paper at 16 around it): US Letter with
// the printer's unprintable borders, one copy. Nothing without an open driver or for a
// record shorter than 120 bytes.
void PrintDefault(Handle printRecord);

// The record's fields that validation and the dialogs look after: the
// version (0), the resolutions (4 vertical, 6 horizontal), the printable
// page (8) inside the paper (16), and the job's first page, last page and
// copies (62, 64, 66).
constexpr int32_t kPrintDriverRecordBytes = 120;
constexpr int32_t kPrintJobFirstPage = 62, kPrintJobLastPage = 64, kPrintJobCopies = 66, kPrintJobLoop = 68;
// Errors of the driver: closed driver, a job the printer refused, the user
// stopped it.
constexpr int16_t kPrintNotOpen = -27, kPrintJobFailed = -1, kPrintAborted = 128;

// Brings the record into a shape the printer prints: a record that is not
// one (wrong version or resolutions, an empty page, a page outside its
// paper) becomes the default page set-up; a job's copies below 1 become 1,
// a last page below its first one the first. True when anything changed.
// False, with kPrintNotOpen, without an open driver or a record shorter
// than 120 bytes.
bool PrintValidate(Handle printRecord);

// The page set-up (style) and print (job) dialogs. There is no screen: the
// dialog is put to the responder (a display, or a test's scripted answer),
// which may change the record and answers whether the user confirmed.
// Without a responder the dialog is cancelled. A confirmed record is
// validated afterwards.
constexpr int32_t kPrintStyleDialog = 1, kPrintJobDialog = 2;
using PrintDialogResponderProc = bool (*)(int32_t dialog, Handle printRecord, void* context);
// Null removes the responder.
void SetPrintDialogResponder(PrintDialogResponderProc responder, void* context);
bool PrintStyleDialog(Handle printRecord);
bool PrintJobDialog(Handle printRecord);

// A printing document on the default printer for the record: a colour
// port whose port rectangle is the record's printable page, in points.
// Each page drawn between PrintOpenPage and PrintClosePage is recorded as a
// picture and goes to the printer's job when the page closes (to "QZ PDF"
// as a page of its PDF file). Null on an error (PrintLastError says which).
// The port stays the driver's until PrintCloseDocument.
GrafPtr PrintOpenDocument(Handle printRecord);
void PrintOpenPage(GrafPtr printPort);
void PrintClosePage(GrafPtr printPort);
// Ends the job (a page still open is closed first) and frees the port.
void PrintCloseDocument(GrafPtr printPort);
// Jobs go straight to the printer's file: nothing is left to spool.
void PrintSpoolFile(Handle printRecord);
// The user stopped printing: the driver's error becomes `error` (128), the
// open page is dropped and later pages of the document are not printed.
void ReportUserCancel(int16_t error);
