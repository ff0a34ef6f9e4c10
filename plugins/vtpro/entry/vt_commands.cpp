#include "plugins/vtpro/entry/vt_commands.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_formats.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/model/vt_storage.h"

namespace {

Handle* BlobSlot(void* param) { return static_cast<Handle*>(param); }

}  // namespace

int32_t VTStoreReportInBlob(Handle document, Handle* slot) {
  Handle stored = nullptr;
  const int16_t err = VTWriteReport(document, &stored);
  if (err != 0) return err;
  VTSwapPictureHeader(stored);
  if (*slot == nullptr) {
    *slot = stored;
    return 0;
  }
  const int32_t size = HandleByteSize(stored);
  ResizeHandle(*slot, size);
  const int16_t grown = LastMemoryError();
  if (grown == 0) std::memcpy(**slot, *stored, size_t(size));
  FreeHandle(stored);
  return grown;
}

int32_t VTSaveAreaToBlob(const VTCommandCall& call) {
  return VTStoreReportInBlob(VTContext(call.context)->document, BlobSlot(call.params[1]));
}

int32_t VTNewReportToBlob(const VTCommandCall& call) {
  Handle document = VTNewReport(true, call.package ? VTPackage(call.package)->defaultSectionLabels : nullptr);
  if (document == nullptr) return kVTNoMemory;
  const int32_t err = VTStoreReportInBlob(document, BlobSlot(call.params[0]));
  VTDisposeReport(document);
  return err;
}

int32_t VTReplaceAreaFromBlob(const VTCommandCall& call) {
  VTAreaContext* c = VTContext(call.context);
  const VTSectionLabel* labels = VTPackage(call.package)->defaultSectionLabels;
  Handle blob = *BlobSlot(call.params[1]);
  if (blob == nullptr || HandleByteSize(blob) == 0) {
    Handle fresh = VTNewReport(true, labels);
    if (fresh == nullptr) return kVTNoMemory;
    VTDisposeReport(c->document);
    VTContext(call.context)->document = fresh;
    return 0;
  }
  // Read from a copy: the BLOB stays as the host lent it.
  Handle copy = VTDuplicate(blob);
  if (copy == nullptr) return kVTNoMemory;
  VTSwapPictureHeader(copy);
  const int32_t err = VTReadReport(VTContext(call.context)->document, copy, 1, labels);
  FreeHandle(copy);
  return err;
}

int32_t VTNewOffscreenAreaCommand(const VTCommandCall& call) {
  Handle context = VTNewOffscreenArea(call.package);
  return context ? int32_t(VTContext(context)->reference) : 0;
}

int32_t VTDisposeAreaCommand(const VTCommandCall& call) {
  VTDisposeAreaContext(call.context);
  return 0;
}

int32_t VTDisplayFormatCommand(const VTCommandCall& call) {
  return VTDisplayFormatNumber(call.package, *static_cast<const int16_t*>(call.params[1]),
                               static_cast<ConstStringPtr>(call.params[0]));
}
