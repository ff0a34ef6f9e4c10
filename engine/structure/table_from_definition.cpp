#include "engine/structure/table_from_definition.h"

#include <cstring>
#include <vector>

#include "engine/indexes/index_jobs.h"
#include "engine/records/data_directory.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/resources/res_access.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kDuringBackup = int16_t(55560 - 65536);
constexpr int16_t kHeaderHeld = int16_t(55556 - 65536);
// Flag bits only the server sets are cleared from a client's definition.
constexpr uint16_t kClientFlagMask = 0xFC77;
// The further flags word of picture fields keeps only its top two bits.
constexpr int32_t kFieldExtraFlags = 52;

// A subtable field must name a subtable definition of this structure.
bool SubtablesSound(Handle d) {
  for (int16_t field = 1; field <= DescriptorFieldCount(d); ++field) {
    if (FieldTypeOf(d, field) != kFieldSubtable) continue;
    Handle sub = SubtableDescriptor(d, field);
    if (!sub || DescriptorTableNumber(sub) != 0) return false;
  }
  return true;
}

void Normalise(Handle d) {
  for (int16_t field = 1; field <= DescriptorFieldCount(d); ++field) {
    uint8_t type = FieldTypeOf(d, field);
    // A subtable field's flags word holds its subtable's id: left alone.
    if (type != kFieldSubtable)
      FieldSet16(d, field, kFieldFlags, int16_t(uint16_t(FieldGet16(d, field, kFieldFlags)) & kClientFlagMask));
    FieldSet16(d, field, kFieldIndexNumber, -1);
    if (type == kFieldPicture || type == kFieldHandle10) {
      FieldSet16(d, field, kFieldRelatedTable, 0);
      FieldSet16(d, field, kFieldRelatedField, 0);
      FieldSet16(d, field, kFieldExtraFlags, int16_t(uint16_t(FieldGet16(d, field, kFieldExtraFlags)) & 0xC000));
    }
  }
  // Offsets, sizes and the has-handle and has-subtable bytes are the
  // server's own, never the client's.
  ComputeFieldOffsets(d);
}

}  // namespace

int16_t CreateTableFromDefinition(Handle definition) {
  if (Host().BackupRunning()) return kDuringBackup;
  if (!StructureHeader || !definition) return kBadTableNumber;
  bool heldByOther = false;
  RFGetResourceHeld(kStructureType, 0, &heldByOther, true);
  if (heldByOther) return kHeaderHeld;

  int16_t status = 0;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*definition);
  std::vector<uint8_t> copy(bytes, bytes + HandleByteSize(definition));
  if (CheckTableDescriptor(copy.data(), int32_t(copy.size())) || !SubtablesSound(definition)) {
    status = kStructureDamaged;
  } else if (DirectoryTableCount() > TableCount() || (status = AddDataTable()) == 0) {
    // (A data entry left by a table whose structure side failed is used.)
    Handle d = nullptr;
    status = CreateTable(&d, Rect{0, 0, 0, 0});
    if (!status) {
      // The engine's own fields of the new definition are kept: its form
      // list and its table number.
      int16_t formList = DescGet16(d, kDescFormListId);
      int16_t table = DescGet16(d, kDescTableNumber);
      ResizeHandle(d, int32_t(copy.size()));
      if (HandleByteSize(d) != int32_t(copy.size())) {
        status = -108;
      } else {
        std::memcpy(*d, copy.data(), copy.size());
        DescSet16(d, kDescFormListId, formList);
        DescSet16(d, kDescTableNumber, table);
        Normalise(d);
        status = SaveTableDefinitions(0);
      }
      if (!status) {
        int16_t id = 0;
        ResType type = 0;
        RFGetResInfo(d, &id, &type);
        Host().NotifyStructureChange(kDescriptorType, id, 2);
        Host().NotifyStructureChange(kFormListType, formList, 2);
        Host().NotifyStructureChange(kStructureType, 0, 1);
        Host().NotifyStructureChange(kTableNamesType, 0, 1);
        for (int16_t field = 1; field <= DescriptorFieldCount(d); ++field)
          if ((uint16_t(FieldGet16(d, field, kFieldFlags)) & kFieldIndexed) && FieldTypeOf(d, field) != kFieldSubtable)
            (void)QueueIndexBuild(d, field);  // with a descriptor the queue cannot refuse
      }
    }
  }
  RFReleaseHold(kStructureType, 0);
  return status;
}
