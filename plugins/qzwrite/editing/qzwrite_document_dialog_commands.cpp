// The area's commands that run the document's information, preferences,
// statistics and go-to-page dialogs and the dialogs of the hyperlink and
// HTML expression at the selection.
#include "plugins/qzwrite/editing/qzwrite_document_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"

namespace qzwrite_document_dialog_commands {

// The selection made ready for a field that replaces the one it begins
// with (true: the field is then selected alone), or a new field put at
// its end, so that no selected text is lost.
void SelectForField(QZWriteEngine* engine, bool replacing) {
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  if (replacing)
    engine->SetSelection(start, start + 1);
  else
    engine->SetSelection(end, end);
}

// The dialog run modally; the document's host flag takes the answer.
bool RunAnswered(VDialQZ* dialog, QZWriteDocument* document) {
  const bool accepted = dialog->DoModal(0);
  document->SetHostFlag(accepted);
  return accepted;
}

// The field inserted by `insert` in one change of the current text, then
// the views updated; its error.
template <typename Insert>
int16_t PutField(QZWriteDocument* document, QZWriteEngine* engine, bool replacing, Insert insert) {
  SelectForField(engine, replacing);
  document->RelayoutBefore();
  const int16_t error = insert();
  document->RelayoutAfter();
  document->Update(true, false, false);
  return error;
}

}  // namespace qzwrite_document_dialog_commands

bool QZWritePlugIn::ShowStatistics() {
  if (!document_) return false;
  QZWriteDocumentStatisticsDialog dialog(this, document_);
  return qzwrite_document_dialog_commands::RunAnswered(&dialog, document_);
}

bool QZWritePlugIn::EditPreferences() {
  if (!document_) return false;
  QZWriteDocumentPreferencesDialog dialog(this, document_);
  if (!qzwrite_document_dialog_commands::RunAnswered(&dialog, document_)) return false;
  document_->RecomputeLines();
  document_->Update(true, false, true);
  return true;
}

bool QZWritePlugIn::EditInformation() {
  if (!document_) return false;
  QZWriteDocumentInformationsDialog dialog(this, document_);
  if (!qzwrite_document_dialog_commands::RunAnswered(&dialog, document_)) return false;
  // The lock decides what may be edited.
  if (!IsNotEnterable()) SetReadOnlyMenus(document_->Infos().locked != 0 || document_->IsReadOnly() ? 1 : 0);
  document_->Update(true, false, false);
  return true;
}

bool QZWritePlugIn::GoToPage() {
  if (!document_) return false;
  QZWriteGotoPageDialog dialog(this, document_);
  if (!qzwrite_document_dialog_commands::RunAnswered(&dialog, document_)) return false;
  if (const int16_t error = document_->GotoPage(dialog.GetPage())) {
    ReportCommandError(error);
    return false;
  }
  document_->Refresh(true);
  return true;
}

bool QZWritePlugIn::EditHyperlink() {
  QZWriteEngine* engine = document_ ? document_->GetCurrent() : nullptr;
  if (!engine) return false;
  QZWriteHyperlink link;
  const bool existing = engine->GetHyperlinkAtSelection(&link);
  QZWriteHyperlinkDialog dialog(this, &link);
  if (!qzwrite_document_dialog_commands::RunAnswered(&dialog, document_)) return false;
  const int16_t error = qzwrite_document_dialog_commands::PutField(
      document_, engine, existing, [&] { return engine->InsertHyperlink(&link); });
  if (error != 0) ReportCommandError(error);
  return error == 0;
}

bool QZWritePlugIn::EditHtmlExpression() {
  QZWriteEngine* engine = document_ ? document_->GetCurrent() : nullptr;
  if (!engine) return false;
  uint16_t kind = 0;
  VUniString text;
  const bool existing = engine->GetExportExpressionAtSelection(&kind, &text) && kind == qzobj::kHtmlExpression;
  if (!existing) text.SetCString("", 0);
  QZWriteHTMLexpressionDialog dialog(this, &text);
  if (!qzwrite_document_dialog_commands::RunAnswered(&dialog, document_)) return false;
  const int16_t error = qzwrite_document_dialog_commands::PutField(
      document_, engine, existing, [&] { return engine->InsertHtmlExpression(dialog.GetText()); });
  if (error != 0) ReportCommandError(error);
  return error == 0;
}
