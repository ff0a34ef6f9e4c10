#include "foundation/resources/structure_kind.h"

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr ResType kVariablesType = FourCC("VART");
constexpr ResType kCompiledMarkType = FourCC("CCQZ");
constexpr ResType kCompiledCodeType = FourCC("MX86");
constexpr ResType kVersionType = FourCC("QZQZ");
constexpr int16_t kVersionId = 4;

}  // namespace

Handle ResLoadBegin(Handle resource) { return resource; }

void ResLoadEnd() {}

int16_t StructureKind(int16_t refNum) {
  const int16_t saved = RFCurrentFile();
  const uint8_t savedSwitch = RFOneFileSwitch;
  RFUseFile(refNum);
  RFOneFileSwitch = 1;  // only this file's resources count
  int16_t kind = 0;
  if (RFResourceExists(kVariablesType, 0, true)) {
    if (RFCountResources(kCompiledMarkType, 0) == 0) kind = 1;
    else if (RFCountResources(kCompiledCodeType, 0) > 0) kind = 2;
  }
  RFOneFileSwitch = savedSwitch;
  RFUseFile(saved);
  return kind;
}

int16_t FileStructureKind(const FileSpec* spec, int32_t* value) {
  if (value) *value = 0;
  const int16_t saved = RFCurrentFile();
  const int16_t ref = RFOpenFile(spec, true, true);
  if (ref <= 0 || RFError != 0) {
    RFUseFile(saved);
    return 0;
  }
  const int16_t kind = StructureKind(ref);
  if (value) {
    RFUseFile(ref);
    Handle version = RFGetResourceQuiet(kVersionType, kVersionId);
    if (version && HandleByteSize(version) >= 4) *value = int32_t(LoadLE32(*version));
  }
  RFCloseFile(ref, false);
  RFUseFile(saved);
  return kind;
}
