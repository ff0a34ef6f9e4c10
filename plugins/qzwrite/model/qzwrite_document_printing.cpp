// Printing a range of pages, and a mail merge that prints the document once
// for every record of a selection.
#include <algorithm>
#include <string>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/framework.h"
#include "framework/views/port/vport.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

namespace qzwprint {

constexpr int16_t kPrinterRefused = 1002, kEmptySelection = 1023, kRecordNotLoaded = 1081;

// The page being printed, counted over the job from 1.
int32_t printingPage = 0;

// "<area><separator><the document's title>" as the job's name.
void JobName(const QZWriteDocument& document, const std::u16string& area, char16_t separator, VStr<255>* name) {
  VUniString title;
  document.GetTitle(&title);
  std::u16string text = area;
  text.push_back(separator);
  for (int32_t i = 0; i < title.GetLength(); ++i) text.push_back(title.GetUniChar(i + 1));
  name->SetUniCString(text.c_str());
}

}  // namespace qzwprint

// The print record open and the printer metrics on for the time of a job;
// on every way out both are put back and the host flag tells whether the
// job completed.
class QZWriteJobBracket {
 public:
  QZWriteJobBracket(QZWriteDocument* document, VPrintRecord* record) : document_(document), record_(record) {
    opened_ = record_->OpenDriverNow();
    document_->SetPrintMargins();
    metrics_ = document_->Params().printerMetrics_ != 0;
    if (document_->SetPrinterMetrics(true)) document_->Update(true, false, true);
  }
  ~QZWriteJobBracket() {
    if (document_->SetPrinterMetrics(metrics_)) document_->Update(true, false, true);
    if (opened_) record_->CloseDriverNow();
    document_->SetHostFlag(completed);
  }
  QZWriteJobBracket(const QZWriteJobBracket&) = delete;
  QZWriteJobBracket& operator=(const QZWriteJobBracket&) = delete;
  bool opened() const { return opened_; }
  bool completed = false;

 private:
  QZWriteDocument* document_;
  VPrintRecord* record_;
  bool opened_ = false, metrics_ = false;
};

void QZWriteDocument::UsePrintRecord(std::unique_ptr<VPrintRecord> record) {
  if (record) printRecord_ = std::move(record);
}

int16_t QZWriteDocument::PrintPages(bool withDialog, int32_t first, int32_t last, const std::u16string& areaName) {
  VPrintRecord* record = printRecord_.get();
  QZWriteJobBracket bracket(this, record);
  if (!bracket.opened()) return qzwprint::kPrinterRefused;
  const int32_t pageCount = std::max(pages_->GetCount(), 1);
  // 1. The range.
  if (withDialog || first != 0) {
    record->SetFirstPage(first != 0 ? first : 1);
    record->SetLastPage(first != 0 ? last : -1);
  }
  record->SetPageCount(pageCount);
  // 2. The print dialog; a refusal prints nothing.
  if (withDialog && !record->PrintDialog(nullptr)) return 0;
  // 4. Clipped to the document.
  int32_t from = std::max(record->FirstPage(), 1), to = record->LastPage();
  if (to < 0 || to > pageCount) {
    to = pageCount;
    record->SetLastPage(-1);
  }
  from = std::min(from, to);
  // 5. The job.
  VStr<255> name;
  qzwprint::JobName(*this, areaName, u'-', &name);
  VPrinterPort* port = record->StartDocument(&name);
  if (port == nullptr) return qzwprint::kPrinterRefused;
  qzwprint::printingPage = 1;
  int16_t result = 0;
  for (int32_t page = from; page <= to; ++page) {
    qzwprint::printingPage = page - from + 1;
    DrawPrintPage(port, page - 1, 0, 0, true);
    if (page < to && !record->NextPage()) {
      result = qzwprint::kPrinterRefused;
      break;
    }
  }
  // 7. Page numbers count from the first page again.
  drawingPage_ = 0;
  record->EndDocument();
  bracket.completed = result == 0;
  return result;
}

int32_t QZWriteDocument::PrintingPageNumber() { return qzwprint::printingPage; }

int16_t QZWriteDocument::PrintMailMerge(bool withDialog, bool checkPaper, int16_t table,
                                        const std::u16string& areaName) {
  SetHostFlag(false);
  VPrintRecord* record = printRecord_.get();
  QZWriteJobBracket bracket(this, record);
  if (!bracket.opened()) return qzwprint::kPrinterRefused;
  // 2. Without a table there is nothing to merge.
  if (table <= 0) return 0;
  // 3. The records.
  const int32_t records = SelectionSize(table);
  if (records <= 0) return qzwprint::kEmptySelection;
  // 4. The paper.
  record->SetPageCount(-1);
  if ((withDialog || checkPaper) && !record->PrintDialog(nullptr)) return 0;
  // 5. The range over the job's pages.
  const int32_t total = pages_->GetCount() * records;
  const int32_t from = std::max(record->FirstPage(), 1);
  const int32_t to = record->LastPage() < 0 || record->LastPage() > total ? total : record->LastPage();
  // 6. The job, references shown as values meanwhile.
  VStr<255> name;
  qzwprint::JobName(*this, areaName, u':', &name);
  VPrinterPort* port = record->StartDocument(&name);
  if (port == nullptr) return qzwprint::kPrinterRefused;
  qzwprint::printingPage = 1;
  const bool references = params_.showReferences_ != 0;
  if (references) SetReferenceDisplay(false);
  // 7, 8. Record by record (the call-back counts the selection from 1); i
  // is the job number of the record's first page.
  int16_t result = GotoSelectedRecord(table, 1, 1, 1) == 0 ? 0 : qzwprint::kRecordNotLoaded;
  bool pagePrinted = false;
  int32_t i = 1;
  for (int32_t r = 1; r <= records && result == 0; ++r) {
    if (r > 1 && GotoSelectedRecord(table, r, 1, 1) != 0) {
      result = qzwprint::kRecordNotLoaded;
      break;
    }
    ComputeReferences();
    if (commandSite_ != nullptr) commandSite_->MergeRecordLoaded(table);
    const int32_t n = pages_->GetCount();
    if (i + n > from && i <= to) {
      for (int32_t page = 0; page < n && result == 0; ++page) {
        const int32_t number = i + page;
        if (number < from || number > to) continue;
        // A sheet for every page after the first one printed.
        if (pagePrinted && !record->NextPage()) {
          result = qzwprint::kPrinterRefused;
          break;
        }
        if (pagePrinted) ++qzwprint::printingPage;
        DrawPrintPage(port, page, 0, 0, true);
        pagePrinted = true;
      }
    }
    i += n;
  }
  // 9. The end of the job.
  if (references) SetReferenceDisplay(true);
  drawingPage_ = 0;
  record->EndDocument();
  bracket.completed = result == 0;
  return result;
}
