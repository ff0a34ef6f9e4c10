// The area's commands that run the date and time, page number, mail merge
// table and spelling dialogs.
#include <vector>

#include "plugins/qzwrite/editing/qzwrite_insert_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_mailing_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_spellers.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

// The dialog opens on the format found at the selection, or 0. With automatic update it inserts an
// object, otherwise the preview's text as fixed characters. Insertion errors are reported, yet the
// answer is still true.
bool QZWritePlugIn::InsertDateTime() {
  QZWriteEngine* engine = document_ ? document_->GetCurrent() : nullptr;
  if (!engine) return false;
  uint16_t format = 0;
  engine->GetDateTimeFormatAtSelection(&format);
  QZWriteInsertDateTimeDialog dialog(this, document_, format);
  const bool accepted = dialog.DoModal(0);
  // Set on cancelling too, so it tells the outcome of this dialog and not of an earlier one.
  document_->SetHostFlag(accepted);
  // Neither a date nor a time: nothing to insert.
  if (!accepted || dialog.GetFormat() == 0) return accepted;
  int16_t error = 0;
  if (dialog.GetAutoUpdate()) {
    // The engine's insertion needs the relayout pair and the update here; InsertValue in the other
    // branch does its own update.
    document_->RelayoutBefore();
    error = engine->InsertDateTimeObject(dialog.GetDate(), dialog.GetSeconds(), dialog.GetFormat());
    document_->RelayoutAfter();
    document_->Update(true, false, false);
  } else {
    VStr<255> text;
    dialog.GetPreview(&text);
    int32_t count = 0;
    const std::vector<uint8_t> units = QZWriteEngine::EncodeText(QZWriteStringText(text), false, &count);
    error = document_->InsertValue(units, count);  // updates the document
  }
  if (error != 0) ReportCommandError(error);
  return true;
}

// Works like InsertDateTime, with the word at the selection as the starting choice. False means no
// engine or a cancelled dialog; a failed insertion is reported and still returns true.
bool QZWritePlugIn::InsertPageNumber() {
  QZWriteEngine* engine = document_ ? document_->GetCurrent() : nullptr;
  if (!engine) return false;
  uint32_t word = 0;
  engine->GetPageNumberWordAtSelection(&word);
  QZWriteInsertPageNumberDialog dialog(this, word);
  const bool accepted = dialog.DoModal(0);
  document_->SetHostFlag(accepted);
  if (!accepted) return false;
  document_->RelayoutBefore();
  const int16_t error = engine->InsertPageNumberObject(dialog.GetValue());
  document_->RelayoutAfter();
  document_->Update(true, false, false);
  if (error != 0) ReportCommandError(error);
  return true;
}

// The table is written only when the dialog is accepted; after false the caller's value is
// untouched.
bool QZWritePlugIn::ChooseMailingTable(int16_t* table) {
  QZWriteMailingDialog dialog(this);
  if (!dialog.DoModal(0)) return false;
  *table = dialog.GetTable();
  return true;
}

// Does nothing without a document or its spellers.
void QZWritePlugIn::CheckSpelling() {
  QZWriteDocSpellers* spellers = document_ ? document_->GetSpellers() : nullptr;
  if (spellers) spellers->CheckCommand(this);
}
