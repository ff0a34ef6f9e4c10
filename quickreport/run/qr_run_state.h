// The state of one run of a report, shared by the list and cross-table
// passes (private to run/).
#pragma once

#include <cstdint>
#include <vector>

#include "quickreport/model/qr_document.h"
#include "quickreport/run/qr_run.h"

constexpr uint8_t kProgressKind = 15;
constexpr uint32_t kProgressFlags = 192;
constexpr uint8_t kProgressLook = 255;

// A new text value of Mac-set bytes.
VValue* NewTextValue(const std::string& mac);

struct QRSortLevel {
  int16_t column;  // 0-based
  bool ascending;
};

class QRReportRun {
 public:
  explicit QRReportRun(QRDocument* document);

  // True also once a record could not be read (readError).
  bool Cancelled() const;
  // 1-based position in the master's selection. False when the record is
  // gone (skipped) or cannot be read: readError then keeps the first such
  // error, and the run stops with it rather than leave the record out.
  bool MoveToRecord(int32_t i);
  void LoadRowValues();
  // False when a page could not be started (the output ends).
  bool EmitBreakRows(bool final, bool measuring);
  bool WriteTitleRow();
  void ResetColumnsForRun(bool measure);
  void WriteListReport();
  void MeasureListReport();

  // Cross-table passes (qr_cross_table.cpp).
  void CollectCrossTable();
  void WriteCrossTable();
  void MeasureCrossTable();
  bool WriteCrossTableHeader(int16_t w1, int16_t w3);

  QRDocument* doc;
  QRDestination* out;
  int16_t master = -1;
  int32_t recordCount = 0;
  bool formulaFlag = false;
  OSErr readError = 0;  // the first record that could not be read, or the failed sort
  std::vector<QRSortLevel> levels;  // the sort entries that name a column, in order
  QRCrossTable cross;

 private:
  bool BreakRowHasContent(int16_t level) const;
  void AddBreakSpace(int16_t level);
  std::string PreviousText(int16_t column, int16_t line) const;
};
