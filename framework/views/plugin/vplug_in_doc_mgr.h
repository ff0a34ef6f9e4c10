// VPlugInDocMgr: where a plug-in area's document lives while its form is
// edited. The document always travels with the form object (the host hands
// it over in design events); a manager that accepts a picture or a BLOB field
// may also keep it in a field of the form's table named after the area with
// a trailing "_" (the storage field).
//
// The framework's manager accepts no field, so every area gets status 0;
// packages derive their own managers and answer the virtual questions.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VString;

// Host field types a storage field may have.
constexpr int16_t kDocPictureFieldType = 3;
constexpr int16_t kDocBlobFieldType = 30;

// Whether stored data is a document of that signature: at least 8 bytes
// opening with the signature and a version not above the given one, both
// 32-bit and read in either byte order.
bool IsStoredDocument(const void* data, int32_t size, uint32_t signature, uint32_t version);

class VPlugInDocMgr : public VObject {
 public:
  VPlugInDocMgr() = default;
  ~VPlugInDocMgr() override = default;
  VPlugInDocMgr(const VPlugInDocMgr&) = delete;
  VPlugInDocMgr& operator=(const VPlugInDocMgr&) = delete;

  // False: the design events that move documents do nothing.
  virtual bool HasObjectDocument() { return true; }
  // The four-character code that opens every document of the package.
  virtual uint32_t GetDocumentSignature() { return 0; }
  // The newest document version the package reads.
  virtual uint32_t GetDocumentVersion() { return 0; }
  virtual bool AcceptsBlobField() { return false; }
  virtual bool AcceptsPictureField() { return false; }
  virtual void LoadDocument() {}
  virtual void SaveDocument() {}

  // Whether stored data the host hands over is this manager's document.
  bool IsOwnStoredData(const void* data, int32_t size) {
    return IsStoredDocument(data, size, GetDocumentSignature(), GetDocumentVersion());
  }

  // A manager an area just made (or null), bound; what the areas' GetDocMgr
  // keep on first use.
  static VPlugInDocMgr* MadeAndBound(VPlugInDocMgr* made, int16_t table, const VString* name, bool shared) {
    if (made) made->Bind(table, name, shared);
    return made;
  }

  // Forgets the previous binding and, for an unshared area in a table's
  // form, looks for the storage field "<name>_" from the last field down
  // (so of two equal names the higher number binds).
  void Bind(int16_t table, const VString* name, bool shared);

  // 0 to 7 (placeholder texts 1 to 7 of string list 11000):
  //   0 the manager accepts no field
  //   1 the storage field exists and has an accepted type
  //   2, 3, 4 it exists with another type (picture and BLOB accepted,
  //           picture only, BLOB only)
  //   5, 6, 7 there is none (same three cases)
  int16_t GetStatus();

  int16_t GetTable() const { return table_; }
  // 0 when none was found.
  int16_t GetStorageField() const { return storageField_; }
  bool IsStorageOk() const { return storageOk_ != 0; }

 protected:
  int16_t table_ = 0;
  int16_t storageField_ = 0;
  uint8_t storageOk_ = 0;
};
