// VPlugInDocAccess: carries one area document between the host's document
// record and the package for the length of a properties call.
//
// A document begins with the package's signature and version (32-bit each);
// one written on a machine of the other byte order is recognised by those two
// values swapped. The accessor copies an accepted document into a framework
// handle of its own (GetData); whatever it holds when it is deleted goes back
// to the record as a new framework memory block (the host frees it with a
// release event), or the record is cleared when it holds nothing.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VDesignPlugIn;

// The host's document record of an area object: the fields of the host
// interface in their order, the data pointer widened.
struct PlugInDocumentRecord {
  int32_t hostFields[4];  // the host's own
  void* data;             // +16 the document's bytes, or null
  int32_t size;           // +20 its size in bytes
};

class VPlugInDocAccess : public VObject {
 public:
  VPlugInDocAccess(VDesignPlugIn* owner, PlugInDocumentRecord* request, uint32_t signature, uint32_t version);
  ~VPlugInDocAccess() override;
  VPlugInDocAccess(const VPlugInDocAccess&) = delete;
  VPlugInDocAccess& operator=(const VPlugInDocAccess&) = delete;

  // The framework's properties: the 'STR ' resource "NoProperties" of the
  // framework's resource file in a host alert.
  virtual void Run();

  // The held handle; else a copy of the record's document when it is at
  // least 8 bytes, opens with the signature and has a version not above the
  // accessor's (in either byte order); else null.
  Handle GetData();
  // Keeps the handle (the accessor owns it), disposing a different one held.
  void SetData(Handle data);
  VDesignPlugIn* GetOwner() const { return owner_; }
  void GetSignature(uint32_t* signature, uint32_t* version) const {
    *signature = signature_;
    *version = version_;
  }

 private:
  VDesignPlugIn* owner_;
  PlugInDocumentRecord* request_;
  uint32_t signature_;
  uint32_t version_;
  Handle data_ = nullptr;
};
