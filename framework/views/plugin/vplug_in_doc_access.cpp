/*
 * Copies a document out of the host's record on first demand and writes the held one back on
 * destruction. GetData fills the handle once and then keeps answering it, SetData replaces it, and
 * the destructor turns it into a plain block before disposing of it. Without a request, nothing is
 * read or written back.
 */
#include "framework/views/plugin/vplug_in_doc_access.h"

#include <cstring>

#include "framework/core/host/host_services.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/plugin/vplug_in_doc_mgr.h"

VPlugInDocAccess::VPlugInDocAccess(VDesignPlugIn* owner, PlugInDocumentRecord* request, uint32_t signature,
                                   uint32_t version)
    : owner_(owner), request_(request), signature_(signature), version_(version) {}

VPlugInDocAccess::~VPlugInDocAccess() {
  if (!request_) {
    SetData(nullptr);
    return;
  }
  void* copy = nullptr;
  int32_t size = 0;
  if (data_) {
    size = gMemoryMgr->GetHandleSize(data_);
    copy = size > 0 ? gMemoryMgr->NewBlock(size) : nullptr;
    if (copy) {
      std::memcpy(copy, gMemoryMgr->LockHandle(data_), size_t(size));
      gMemoryMgr->UnlockHandle(data_);
    } else {
      size = 0;  // no memory: the record is cleared rather than left pointing at nothing
    }
  }
  // Pointer and size are set together, so a null pointer always goes with size 0.
  request_->data = copy;
  request_->size = size;
  SetData(nullptr);
}

void VPlugInDocAccess::Run() {
  VStr<255> text;
  VStr<31> name;
  name.SetCString("NoProperties", kCharSetAnsi);
  if (gHostResFile) gHostResFile->GetNamedString(&text, &name, 0);
  HostAlert(&text);
}

Handle VPlugInDocAccess::GetData() {
  if (data_) return data_;
  if (!request_ || !IsStoredDocument(request_->data, request_->size, signature_, version_)) return nullptr;
  data_ = gMemoryMgr->NewHandleFromBytes(request_->data, request_->size);
  return data_;
}

void VPlugInDocAccess::SetData(Handle data) {
  // Handing back the handle already held keeps it alive; passing null disposes of it.
  if (data_ && data_ != data) gMemoryMgr->DisposeHandle(data_);
  data_ = data;
}
