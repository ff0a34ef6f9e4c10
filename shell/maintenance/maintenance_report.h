// The text report of the verification and repair dialogs: lines of text
// gathered in a growable memory stream, one report at a time.
//
// ReportOpen makes the report and sets MaintenanceReportActive; ReportClose
// frees the stream and clears it. Lines end with a carriage return and a line
// feed. The stream keeps its first memory error: later lines are dropped and
// the error stays readable (report->stream.firstError).
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

struct DialogRecord;

struct MaintenanceReport {
  DialogRecord* dialog;  // the dialog it reports for (not owned)
  int16_t value;
  int16_t dialogOption;  // 0: the dialog record's options are the forms' own
  MemStream stream;
};

// Set while a report exists.
extern uint8_t MaintenanceReportActive;

// Null without memory for the object.
MaintenanceReport* ReportOpen(DialogRecord* dialog, int16_t value);
// Frees the stream and the object; null does nothing.
void ReportClose(MaintenanceReport* report);
// Frees the stream and opens an empty one.
void ReportReset(MaintenanceReport* report);
// Appends the length-prefixed text's characters and CR LF.
void ReportWriteLine(MaintenanceReport* report, ConstStringPtr text);
