/*
 * Moves a document between its storage field and memory. Load reads through ReadField, which tries
 * the native format and then the older one, and brings the document to a settled state: body
 * current, lines computed, modified mark cleared. Save goes the other way, once ConfirmConvert has
 * agreed to store a converted document. Both reach the field through a VFieldStream and report
 * trouble with ShowMessage, which stays silent until a package link supplies resources.
 */
#include "plugins/qzwrite/editing/qzwrite_doc_mgr.h"

#include "framework/core/host/host_services.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/vfield_stream.h"
#include "plugins/qzwrite/convert/qzwrite_v2_import.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_small_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace qzwrite_doc_mgr {

constexpr int16_t kRepaired = 1097, kNoDocument = 1032, kDamaged = 1015;
// The package's messages (list base + 6): damaged, not a document; the
// error texts (list base + 22): the document could not be stored.
constexpr int16_t kMessages = 6, kDamagedItem = 8, kNotADocumentItem = 9;
constexpr int16_t kErrorTexts = 22, kNotStoredItem = 13;

}  // namespace qzwrite_doc_mgr

QZWriteDocMgr::QZWriteDocMgr(QZWriteDocument* document, QZWritePlugIn* area, bool printing)
    : document_(document), area_(area), printing_(printing ? 1 : 0) {}

void QZWriteDocMgr::ShowMessage(int16_t offset, int16_t item) {
  if (package_.resources) (void)AlertFromResource(package_.resources, int16_t(package_.stringListBase + offset), item);
}

void QZWriteDocMgr::RepairNotice() { QZWriteShowRepairNotice(); }

int16_t QZWriteDocMgr::ReadField(bool* hadValue) {
  using namespace qzwrite_doc_mgr;
  *hadValue = false;
  VFieldStream stream(table_, storageField_, false);
  if (stream.OpenForRead() != 0) return 0;  // no data handle: no value
  int16_t result = 0;
  if (stream.GetSize() > 0) {
    *hadValue = true;
    result = document_->ReadNative(&stream, false);
    if (result == kNoDocument) {
      (void)stream.SetPosition(0);
      // The import starts again from position 0, as the native attempt may have consumed bytes.
      // Its result replaces 1032, so the checks for damage and repair below serve both readers.
      result = QZWriteV2import().Import(document_, &stream, false);
      if (result == 0) document_->SetConverted(true);
      if (result == kNoDocument) ShowMessage(kMessages, kNotADocumentItem);
    }
    if (result == kDamaged) ShowMessage(kMessages, kDamagedItem);
    if (result == kRepaired) {
      RepairNotice();
      // Load empties the document on a nonzero result, so a repaired one has to come back as 0 to
      // be kept.
      result = 0;
    }
  }
  (void)stream.CloseRead();
  return result;
}

int16_t QZWriteDocMgr::Load() {
  if (!document_) return 0;
  int16_t result = 0;
  bool hadValue = false;
  if (IsBound()) {
    document_->SetConverted(false);
    result = ReadField(&hadValue);
  }
  // This covers an unbound area, a field that would not open and one of size 0, since ReadField
  // sets the flag after seeing data.
  if (!hadValue) {
    // What the previous record showed does not stay.
    document_->StartNewDocument();
    if (area_ && !printing_) (void)area_->LoadDefaultTemplate();
  }
  if (result != 0) {
    // Whatever the failed read had already put in is thrown away here.
    document_->StartNewDocument();
    document_->SetConverted(false);
  } else {
    document_->EditBody();
    if (QZWriteEngine* body = document_->GetBody()) body->SelectStart();
    if (printing_) (void)document_->SetPrinterMetrics(true);
  }
  document_->RecomputeLines();
  document_->Update(true, false, true);
  // Comes last, so that filling, template and relayout do not count as edits.
  document_->ClearModified();
  return result;
}

bool QZWriteDocMgr::Save() {
  if (!document_ || table_ < 1 || storageField_ < 1) return false;
  if (document_->IsConverted()) {
    if (!ConfirmConvert()) return false;
    document_->SetConverted(false);
  }
  VFieldStream stream(table_, storageField_, false);
  bool written = stream.OpenForWrite() == 0;
  if (written) {
    const bool pictureField = GetFieldType(table_, storageField_, false) == kDocPictureFieldType;
    // Set to 1 beforehand, so a GetOption that leaves it alone means a preview is written.
    // WriteNative takes the opposite sense: true leaves the preview out.
    int16_t preview = 1;
    (void)document_->GetOption(1, &preview, nullptr);
    written = document_->WriteNative(&stream, pictureField, preview == 0);
    // Closing the stream hands the data to the field.
    if (stream.CloseWrite(true) != 0) written = false;
  }
  if (!written) {
    ShowMessage(qzwrite_doc_mgr::kErrorTexts, qzwrite_doc_mgr::kNotStoredItem);
    return false;
  }
  document_->ClearModified();
  return true;
}

bool QZWriteDocMgr::ConfirmConvert() {
  // Without the callback the question is put; with it, a false answer skips the dialog and the
  // save goes on.
  if (package_.asksBeforeConverting && !package_.asksBeforeConverting()) return true;
  VResFileBase* prefs = package_.prefsFile ? package_.prefsFile() : nullptr;
  if (!QZWriteMayConvertOlder(prefs, package_.stringListBase)) return false;
  // "Do not ask again" turns the question off for the package as well.
  if (!QZWriteSwitches().askBeforeConverting && package_.stopAskingBeforeConverting)
    package_.stopAskingBeforeConverting();
  return true;
}
