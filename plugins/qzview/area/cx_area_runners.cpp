// The sheet's own runners behind the area's actions: its small dialogs and
// printing by name, and the actions on its pictures. A runner set through
// CXSetAreaDialogRunner or CXSetAreaPictureRunner goes first; null leaves
// these.
#include <cstring>

#include "plugins/qzview/area/cx_area_seams.h"

#include "framework/controls/printing/vprint_record.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/dialogs/cx_import_fields_dialog.h"
#include "plugins/qzview/dialogs/cx_linked_cells_dialog.h"
#include "plugins/qzview/dialogs/cx_border_dialog.h"
#include "plugins/qzview/dialogs/cx_linked_columns_dialog.h"
#include "plugins/qzview/dialogs/cx_list_dialogs.h"
#include "plugins/qzview/dialogs/cx_names_dialogs.h"
#include "plugins/qzview/dialogs/cx_picture_dialogs.h"
#include "plugins/qzview/dialogs/cx_prefs_dialog.h"
#include "plugins/qzview/dialogs/cx_print_dialogs.h"
#include "plugins/qzview/dialogs/cx_search_dialogs.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/dialogs/cx_style_dialogs.h"
#include "plugins/qzview/dialogs/cx_sort_dialog.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_pictures.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// Each request is matched by exact text, case included, against a chain of names; the matching
// branch builds its dialog or calls a printing routine and waits for the end of the modal run.
// Answers travel back twice: as the return value, and in the call record's number, parts or
// margins. False stands for a cancelled run as well as for a name no branch takes. Picture actions
// go through a separate switch on the action number, which works on the document or marks it for
// redrawing.
bool IsCalled(const CXAreaDialogCall* call, const char* name) { return std::strcmp(call->name, name) == 0; }

// A dialog made on the document alone, run once.
template <class Dialog>
bool RunOnDocument(CXDocument* document) {
  // The dialog is gone on return, so only what it left in the document outlasts the run. The
  // callers below have already ruled out a null document.
  Dialog dialog(document);
  return dialog.DoModal(0);
}
// A double click on a picture opens its dialog.
[[maybe_unused]] const bool kPictureEditorSet = (CXSetPictureDialogHook(&CXEditPicture), true);

}  // namespace

// The document may be null. The names from CXSearch down need one and otherwise fall through every
// test to the final false; the branches before that build their dialogs with the pointer as it
// stands.
bool CXRunSheetDialog(CXPlugIn*, CXAreaDialogCall* call) {
  CXDocument* const document = call->document;
  if (IsCalled(call, "CXAbout")) {
    CXAboutDialog dialog;
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXDocInfo")) {
    CXDocInfoDialog dialog(document);
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXColRowSize")) {
    CXColRowSizeDialog dialog(document, call->number, call->standard, int16_t(call->kind));
    const bool accepted = dialog.DoModal(0);
    // Written only on acceptance, so a cancel leaves the caller's size as it was.
    if (accepted) call->number = dialog.Result();
    return accepted;
  }
  if (IsCalled(call, "CXInsertCells") || IsCalled(call, "CXDeleteCells")) {
    // One dialog class serves both names; the flag is true for inserting.
    CXShiftCellsDialog dialog(document, IsCalled(call, "CXInsertCells"));
    const bool accepted = dialog.DoModal(0);
    // Unlike the size above, this answer is stored even after a cancel. Zero means nothing was
    // chosen, so an accepted dialog with 0 still returns false.
    call->number = dialog.Result();
    return accepted && call->number != 0;
  }
  if (IsCalled(call, "CXClipBoard")) return CXAskClipboardOptions(document, int16_t(call->number), call->parts);
  if (IsCalled(call, "CXChooseTable")) {
    // The dialog takes the address of a 16-bit value while number is 32 bits wide, hence the local
    // copy, which goes back only on acceptance.
    int16_t table = int16_t(call->number);
    CXChooseTableDialog dialog(document, &table);
    const bool accepted = dialog.DoModal(0);
    if (accepted) call->number = table;
    return accepted;
  }
  // Null without a document too, so testing the package alone covers both. CXSearch and CXReplace
  // share the one settings object the package holds.
  CXPackage* const package = document ? document->Package() : nullptr;
  if (IsCalled(call, "CXSearch") && package) {
    CXSearch dialog(document, &package->SearchSettings());
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXReplace") && package) {
    CXReplace dialog(document, &package->SearchSettings());
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXSort") && document != nullptr) {
    CXSort dialog(document);
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXLinkedColumns") && document != nullptr) {
    CXLinkedColumns dialog(document, int16_t(call->number), call->kind != 0);
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXImportFields") && document != nullptr) {
    CXImportFields dialog(document);
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXLinkedCells") && document != nullptr) {
    CXLinkedCells dialog(document);
    return dialog.DoModal(0);
  }
  if (document != nullptr) {
    if (IsCalled(call, "CXCellBorder")) return RunOnDocument<CXCellBorderDialog>(document);
    if (IsCalled(call, "CXCellName")) return RunOnDocument<CXCellNameDialog>(document);
    if (IsCalled(call, "CXGotoName")) return RunOnDocument<CXGotoNameDialog>(document);
    if (IsCalled(call, "CXFormats")) return RunOnDocument<CXFormatsDialog>(document);
    if (IsCalled(call, "CXFilters")) return RunOnDocument<CXFiltersDialog>(document);
  }
  if (IsCalled(call, "CXDefaultStyles") && document != nullptr) {
    CXDefaultStyles dialog(document);
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXStyles") && document != nullptr) {
    CXStyles dialog(document);
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXPrefs") && document != nullptr) {
    CXPrefs dialog(document);
    return dialog.DoModal(0);
  }
  if (IsCalled(call, "CXPrintSettings") && document != nullptr) return CXRunPrintSettings(document);
  if (IsCalled(call, "CXPrintPreview") && document != nullptr) return CXRunPrintPreview(document);
  // Printing raises its language errors to the action, which shows them.
  if (IsCalled(call, "CXDocument::Print") && document != nullptr) return document->Print(false, true, 0) > 0;
  // Only a result above zero counts as done.
  if (IsCalled(call, "CXDocument::PrintFormulas") && document != nullptr) return document->PrintFormulas() > 0;
  // The array is passed as a pointer, so accepted margins land directly in the caller's record.
  if (IsCalled(call, "PageSetup") && document != nullptr) return CXRunPageSetup(document, call->margins);
  // The dialogs not built yet count as cancelled.
  return false;
}

// The document is used without a test, so it must not be null.
bool CXRunPageSetup(CXDocument* document, int32_t margins[4]) {
  VPrintRecord* record = document->MakePrintRecord();
  // Leaves before any margin is touched and with nothing to close; the caller sees the same false
  // as after a cancel.
  if (!record->OpenDriverNow()) return false;
  record->SetMargins(margins[0], margins[1], margins[2], margins[3]);
  const bool accepted = record->PageSetupDialog();
  // Read back before the driver closes, and only on acceptance, so a cancel keeps the four values
  // passed in.
  if (accepted) record->GetMargins(&margins[0], &margins[1], &margins[2], &margins[3]);
  record->CloseDriverNow();
  return accepted;
}

bool CXRunSheetPictureAction(CXPlugIn* area, int32_t action) {
  CXDocument* const document = area != nullptr ? area->Document() : nullptr;
  if (document == nullptr) return false;
  switch (action) {
    case 234:  // the selected pictures go
      // Deleting comes first: when it answers false, the document gets neither mark.
      if (!document->Pictures().DeleteSelected(document)) return false;
      document->SetModified();
      // The modified mark concerns saving and feeds the state of action 102; the changed mark
      // makes CXPlugIn::Idle redraw the sheet once no command is running.
      document->SetChanged();
      return true;
    case 148:
    case 149:  // the pictures' display changed: draw them again
      // Only the redraw mark is set, so switching the display here does not make the document
      // count as modified.
      document->SetChanged();
      return true;
    case 217:  // the picture field dialog, then a linked picture at the current cell
      return CXPastePictureField(document);
    default:
      return false;
  }
}
