// QZWriteDocMgr: ties a word-processor area's document to a field of its
// form's table. The area named N is bound to the last field named N + "_"
// of picture or BLOB type; the document is read from it when the area is
// made and whenever the record is loaded (area events 16, 69, 602, 607) and
// written back when the host saves the record (event 70).
//
// Loading (bound, the field holding a value): the native reader; on 1032
// (no native document) the version-2 import, which marks the document
// converted; a second 1032 shows message 9, a damaged document (1015)
// message 8 of the package's messages, a repaired one (1097) the repair
// notice and counts as read. Without a value, or unbound, the area fills
// the document from its default template. Any error leaves an empty,
// unmodified document.
//
// Saving (table above 0): a converted document first asks ConfirmConvert
// (refused: nothing saved); then the native form goes into the field,
// wrapped as a picture in a picture field, with the first page's preview
// unless the document's option 1 is off. A failure shows item 13 of the
// package's error texts and leaves the document modified.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/views/plugin/vplug_in_doc_mgr.h"
#include "platform/base/types.h"

class QZWriteDocument;
class QZWritePlugIn;
class VResFileBase;

class QZWriteDocMgr : public VPlugInDocMgr {
 public:
  static constexpr uint32_t kDataType = FourCC("QWRI");
  static constexpr uint32_t kDataVersion = 0x067000F1;

  // What the manager asks of the package: its resources (messages and the
  // conversion question's mark), its Prefs file, and its option 5 (ask
  // before a converted document is saved), read and turned off.
  struct PackageLink {
    VResFileBase* resources = nullptr;
    int16_t stringListBase = 0;
    std::function<VResFileBase*()> prefsFile;
    std::function<bool()> asksBeforeConverting;
    std::function<void()> stopAskingBeforeConverting;
  };

  // document: the area's (not owned; may be null); area: the live area
  // whose default template fills an unbound document (null for the
  // lighter areas); printing: the manager of an area that prints.
  QZWriteDocMgr(QZWriteDocument* document, QZWritePlugIn* area, bool printing);

  // The document lives in its field, never with the form object.
  bool HasObjectDocument() override { return false; }
  uint32_t GetDocumentSignature() override { return kDataType; }
  uint32_t GetDocumentVersion() override { return kDataVersion; }
  bool AcceptsBlobField() override { return true; }
  bool AcceptsPictureField() override { return true; }
  void LoadDocument() override { (void)Load(); }
  void SaveDocument() override { (void)Save(); }

  // 0, or the reading error that emptied the document.
  int16_t Load();
  // True when the document went into the field.
  bool Save();
  // Before a converted document is saved: true to go on.
  virtual bool ConfirmConvert();

  void SetDocument(QZWriteDocument* document) { document_ = document; }
  QZWriteDocument* GetDocument() const { return document_; }
  void SetPackageLink(PackageLink link) { package_ = std::move(link); }
  bool IsBound() const { return table_ > 0 && storageField_ > 0 && storageOk_ != 0; }
  bool IsPrinting() const { return printing_ != 0; }

 protected:
  // Item `item` of string list base + `offset` in the host's alert.
  virtual void ShowMessage(int16_t offset, int16_t item);
  virtual void RepairNotice();

 private:
  // The field's value read into the document: 0, or the error.
  int16_t ReadField(bool* hadValue);

  QZWriteDocument* document_;
  QZWritePlugIn* area_;
  uint8_t printing_;
  PackageLink package_;
};
