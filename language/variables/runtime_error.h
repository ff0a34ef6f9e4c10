// Run-time errors of the running method. LastRuntimeError (the foundation's
// global, error_reporting.h) stops the method chain while it is non-zero;
// the first report wins: a report while it is set changes nothing.
//
// A report shows the language's error dialog only while the current process
// shows its errors: it has a screen, no error method is installed and its
// quiet count is 0; the dialog is installed by the forms layer and answers
// the code to keep (0 for Trace and Continue). Otherwise, or without an
// installed dialog, the code is kept at once. A kept code c goes to
// LastRuntimeError as it is when positive and as 1000 - c when negative
// (-43 is kept as 1043; the few codes below -31767 saturate at 32767).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The code of the last run-time error as methods read it through the
// system variable "ERROR" (a longint there); forms write their own codes
// (-9988, -9991) and clear it before running form methods. Reading "ERROR"
// by name gives it; assigning "ERROR" sets it (cut to 16 bits) and creates
// no variable.
extern int16_t RuntimeErrorCode;

using LanguageErrorDialog = int16_t (*)(int16_t code, int16_t table, Handle method,
                                        int32_t position, const uint8_t* text, int32_t length);
// Null removes it.
// test seam; default: none: a run-time error shows no dialog.
void InstallLanguageErrorDialog(LanguageErrorDialog dialog);

bool ProcessShowsRuntimeErrors();
// What LastRuntimeError receives for a kept code.
int16_t StoredRuntimeErrorCode(int16_t code);
// table: 0 or a table number; method: null or the method's handle;
// position: -1 for the current one; text: null or length bytes. Answers the
// code kept, 0 when nothing was kept.
int16_t ReportRuntimeError(int16_t code, int16_t table, Handle method, int32_t position,
                           const uint8_t* text, int32_t length);
