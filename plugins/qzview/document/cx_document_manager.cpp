/*
 * Decides whether a sheet area may open its document, and brings the area's current document up to
 * date when the framework asks for it. CreateDocMgr ties each manager to one area and its package.
 * Open puts the conversion warning first and then asks whether the area is active. The package's
 * older-document flag is the shared state: it stays set when the user declines, so the next
 * attempt asks again.
 */
#include "plugins/qzview/document/cx_document_manager.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_package.h"

CXDocumentManager::CXDocumentManager(CXPackage* package, CXPlugIn* area)
    : CXDocumentManager(package, area, area ? area->AreaKind() : 0) {}

CXDocumentManager::CXDocumentManager(CXPackage* package, CXPlugIn* area, int32_t kind)
    : package_(package), area_(area), kind_(kind) {}

VResFileBase* CXDocumentManager::Preferences() {
  if (preferences_) return preferences_;
  return package_ ? package_->GetPrefsFile() : nullptr;
}

void CXDocumentManager::Refresh() {
  CXDocument* document = area_ ? area_->Document() : nullptr;
  if (!document) return;
  try {
    // Recalculated before the redraw so that the controls show the new values.
    document->RefreshVolatileFormulas();
    document->SetChanged();
    area_->RefreshControls(true);
  } catch (const CXLanguageErrorKind&) {
    // The area stays as it is; the error was recorded by whoever raised it.
  }
}

bool CXDocumentManager::PassOlderDocumentWarning() {
  if (!package_ || !package_->LoadedOlderDocument()) return true;
  const int16_t user = CurrentUserNumber();
  VResFileBase* file = Preferences();
  if (file) {
    if (Handle mark = file->GetResource(kCXOlderDocumentMark, user, nullptr)) {
      file->ReleaseResourceHandle(mark);
      package_->SetLoadedOlderDocument(false);
      return true;
    }
  }
  bool showAgain = true;
  bool goOn = false;
  if (question_) {
    goOn = question_(&showAgain);
  } else {
    goOn = CXAskConversionNotice(area_ ? area_->Document() : nullptr, &showAgain);
  }
  if (!goOn) return false;
  if (!showAgain && file) {
    static const uint8_t kEmpty = 0;
    // The resource's presence is the whole answer, so it has no content. If it cannot be added,
    // opening still goes on.
    if (file->AddResource(kCXOlderDocumentMark, user, nullptr, &kEmpty, 0) >= 0) (void)file->Update();
  }
  package_->SetLoadedOlderDocument(false);
  return true;
}

bool CXDocumentManager::Open() {
  try {
    if (!PassOlderDocumentWarning()) return false;
    return area_ && area_->IsActive();
  } catch (const CXLanguageErrorKind&) {
    return false;
  }
}

VPlugInDocMgr* CXPlugIn::CreateDocMgr() { return new CXDocumentManager(Package(), this); }
