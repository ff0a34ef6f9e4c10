/*
 * Gathers report lines in a memory stream that belongs to the report object. ReportOpen and
 * ReportClose bracket its use and keep the shared flag in step, while ReportReset drops the text
 * but keeps the object and its dialog.
 */
#include "shell/maintenance/maintenance_report.h"

#include <new>

uint8_t MaintenanceReportActive = 0;

namespace {

void OpenReportStream(MaintenanceReport* report) { MemStreamOpen(&report->stream, 0, 1); }

}  // namespace

MaintenanceReport* ReportOpen(DialogRecord* dialog, int16_t value) {
  auto* report = new (std::nothrow) MaintenanceReport{};
  if (!report) return nullptr;
  report->dialog = dialog;
  report->value = value;
  report->dialogOption = 0;
  OpenReportStream(report);
  MaintenanceReportActive = 1;
  return report;
}

void ReportClose(MaintenanceReport* report) {
  if (!report) return;
  MemStreamDispose(&report->stream);
  delete report;
  MaintenanceReportActive = 0;
}

void ReportReset(MaintenanceReport* report) {
  if (!report) return;
  MemStreamDispose(&report->stream);
  OpenReportStream(report);
}

void ReportWriteLine(MaintenanceReport* report, ConstStringPtr text) {
  if (!report) return;
  // Byte 0 is the length, so the characters start at text + 1; a null or empty text still gives an
  // empty line.
  if (text && text[0] > 0) MemStreamWrite(&report->stream, text + 1, text[0]);
  MemStreamWrite(&report->stream, "\r\n", 2);
}
