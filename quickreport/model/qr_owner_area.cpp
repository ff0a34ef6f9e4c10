/*
 * Switches to the area's resource file on construction and back on destruction.
 */
#include "quickreport/model/qr_owner_area.h"

#include "platform/rsrc/resource_files.h"

QROwnerArea::~QROwnerArea() = default;

QRResourceContext::QRResourceContext(QROwnerArea* area) {
  const int16_t file = area ? area->ResourceContext() : -1;
  // saved_ stays -1, so the destructor restores nothing.
  if (file < 0) return;
  saved_ = CurrentResourceFile();
  SelectResourceFile(file);
}

QRResourceContext::~QRResourceContext() {
  if (saved_ >= 0) SelectResourceFile(saved_);
}
