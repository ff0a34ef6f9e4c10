/*
 * Shows a plug-in area in the form editor as a placeholder and passes its document on to the
 * package. Draw gets one status number from GetStatus; GetDescription turns it into text and the
 * same number picks the text colour. The status comes from the document manager, which is made on
 * first use and kept in docMgr_ for the calls that follow.
 */
#include "framework/views/plugin/vdesign_plug_in.h"

#include <cstdint>

#include "framework/core/host/host_structure.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "framework/views/port/vport.h"

namespace {

// Look colours of the placeholder text: storable (or nothing to store), and
// a storage field that is missing or of the wrong type.
constexpr int16_t kPlaceholderTextColor = 10;
constexpr int16_t kPlaceholderWarningColor = 11;
constexpr int16_t kPlaceholderLookPart = 4;
constexpr int32_t kPlaceholderInset = 3;

}  // namespace

VDesignPlugIn::~VDesignPlugIn() { delete docMgr_; }

int32_t VDesignPlugIn::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  if (newX == originX_ && newY == originY_) return -1;
  originX_ = newX, originY_ = newY;
  // The place on the form lives in the origin alone. DrawIntoContext shifts the port by that
  // origin, so coordinates left in x_ and y_ would be a second record of the same place.
  x_ = 0, y_ = 0;
  Invalidate(mode);
  return -1;
}

VPlugInDocMgr* VDesignPlugIn::CreateDocMgr() { return new VPlugInDocMgr(); }

VPlugInDocMgr* VDesignPlugIn::GetDocMgr() {
  // A null result is stored as null, so the next call tries again.
  if (!docMgr_) docMgr_ = VPlugInDocMgr::MadeAndBound(CreateDocMgr(), table_, &name_, shared_ != 0);
  return docMgr_;
}

int16_t VDesignPlugIn::GetStatus() {
  VPlugInDocMgr* manager = GetDocMgr();
  return manager ? manager->GetStatus() : int16_t(0);
}

bool VDesignPlugIn::DocumentsApply() {
  VPlugInDocMgr* manager = GetDocMgr();
  return manager && manager->HasObjectDocument();
}

void VDesignPlugIn::GetDescription(VString* text, VResFileBase* resFile, int16_t status) {
  text->Empty(false);
  if (shared_) text->AppendCStringAs("<>", kCharSetAnsi);
  text->AppendString(&name_);
  // Status 0 ends with the bare name, such as "<>Map" for a shared area named Map.
  if (status == 0) return;
  text->AppendCStringAs(": ", kCharSetAnsi);
  text->AppendString(&title_);
  VStr<255> line;
  if (resFile) resFile->GetIndString(&line, kDesignTextsList, status);
  text->AppendString(&line);

  VStr<255> field;
  // Above status 4 each "$" becomes the area name and an underscore, such as "Map_". For lower
  // ones it becomes the name of the storage field, and with no such field the replacement text
  // stays empty.
  if (status > 4) {
    field.SetString(&name_);
    field.AppendUniChar(u'_');
  } else if (docMgr_ && docMgr_->GetStorageField() > 0) {
    GetFieldName(&field, docMgr_->GetTable(), docMgr_->GetStorageField(), false);
  }
  VStr<1> dollar;
  dollar.SetUniChar(u'$');
  text->ReplaceAll(&dollar, &field, 1, INT32_MAX);
}

void VDesignPlugIn::Draw(VPort* port) {
  const int16_t status = GetStatus();
  VStr<255> description;
  GetDescription(&description, gHostResFile, status);

  DrawLookPart(port, kPlaceholderLookPart, 0, nullptr, 0);
  // A 100 by 40 area gives an inner rectangle of 94 by 34 at (3, 3). With an icon 32 wide the text
  // then starts at 3 + 32 + 3 = 38 and has 3 + 94 - 38 = 59 left.
  const VRect inner(kPlaceholderInset, kPlaceholderInset, width_ - 2 * kPlaceholderInset,
                    height_ - 2 * kPlaceholderInset);
  VIcon icon(port, gHostResFile, int16_t(id_));
  icon.x = inner.x, icon.y = inner.y;
  port->DrawIcon(icon, 0);

  if (description.GetLength() == 0) return;
  const int32_t textLeft = inner.x + icon.width + kPlaceholderInset;
  const VRect textRect(textLeft, inner.y, inner.x + inner.width - textLeft, inner.height);
  port->UseSystemFont(0);
  port->SetTextColor(status <= 1 ? kPlaceholderTextColor : kPlaceholderWarningColor);
  port->DrawTextInVRect(description, 0, 0, textRect, false);
}

void VDesignPlugIn::TakeDocument(const void* data, int32_t size) {
  // HandleDesignEvent passes null when no document applies, and LoadDocument is then not called.
  if (data) LoadDocument(data, size);
}

void VDesignPlugIn::ShowProperties(PlugInDocumentRecord* record) {
  VPlugInDocMgr* manager = GetDocMgr();
  const uint32_t signature = manager ? manager->GetDocumentSignature() : 0;
  const uint32_t version = manager ? manager->GetDocumentVersion() : 0;
  VPlugInDocAccess* access = new VPlugInDocAccess(this, record, signature, version);
  access->Run();
  delete access;  // hands the document back to the record
}
