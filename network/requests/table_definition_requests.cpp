// The requests that read table definitions and add or redefine tables.

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_headers.h"
#include "network/requests/request_loop.h"
#include "network/requests/structure_requests.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {


}  // namespace

namespace {

// The body when it holds at least `needed` bytes; else answers and null.
const uint8_t* DefinitionBodyOf(int32_t needed, int32_t* length) {
  const uint8_t* body = CurrentRequestBody(length);
  if (body && *length >= needed) return body;
  ReplyToClient(nullptr, 0, kStatusBadBody);
  return nullptr;
}

}  // namespace

void ServeTableDefinition(int32_t) {
  int32_t length = 0;
  const uint8_t* body = DefinitionBodyOf(2, &length);
  if (!body) return;
  const int16_t table = int16_t(LoadLE16(body));
  Handle d = TableDescriptorOf(table);
  if (!d || !StructureHeader) {
    ReplyToClient(nullptr, 0, kBadTableNumber);
    return;
  }
  const int32_t size = HandleByteSize(d);
  std::vector<uint8_t> reply(reinterpret_cast<const uint8_t*>(*d), reinterpret_cast<const uint8_t*>(*d) + size);
  const uint8_t* header = reinterpret_cast<const uint8_t*>(*StructureHeader);
  reply[2] = header[HeaderEntryOffset(table) + kEntryInvisible] ? 1 : 0;
  ReplyToClient(reply.data(), size, 0);
}

void ServeTableNames(int32_t) {
  const int16_t count = TableCount();
  std::vector<uint8_t> reply(size_t(count) * kTableNameSize, 0);
  for (int16_t t = 1; t <= count; ++t) {
    Str255 name;
    TableName(t, name);
    uint8_t* slot = reply.data() + size_t(t - 1) * kTableNameSize;
    const uint8_t n = name[0] < kTableNameSize ? name[0] : uint8_t(kTableNameSize - 1);
    slot[0] = n;
    std::memcpy(slot + 1, name + 1, n);
  }
  ReplyToClient(reply.data(), int32_t(reply.size()), 0);
}

void ServeTableCreate(int32_t) {
  int32_t length = 0;
  const uint8_t* body = DefinitionBodyOf(8, &length);
  if (!body) return;
  if (Host().BackupRunning()) {
    ReplyToClient(nullptr, 0, kStatusDuringBackup);
    return;
  }
  if (!StructureHeader) {
    ReplyToClient(nullptr, 0, kBadTableNumber);
    return;
  }
  const Rect box{int16_t(LoadLE16(body)), int16_t(LoadLE16(body + 2)), int16_t(LoadLE16(body + 4)),
                 int16_t(LoadLE16(body + 6))};
  // (A data entry left by a table whose structure side failed is used.)
  OSErr err = DirectoryTableCount() > TableCount() ? OSErr(0) : AddDataTable();
  Handle d = nullptr;
  if (!err) err = CreateTable(&d, box);
  if (!err) err = SaveTableDefinitions(0);
  if (!err && d) {
    int16_t id = 0;
    ResType type = 0;
    RFGetResInfo(d, &id, &type);
    NotifyClientGroups(kDescriptorType, id, StructureFileRefNum, kNotifyResourceAdded, true);
    NotifyClientGroups(kFormListType, DescGet16(d, kDescFormListId), StructureFileRefNum, kNotifyResourceAdded, true);
    NotifyClientGroups(kStructureType, 0, StructureFileRefNum, kNotifyResourceChanged, true);
    NotifyClientGroups(kTableNamesType, 0, StructureFileRefNum, kNotifyResourceChanged, true);
  }
  ReplyToClient(nullptr, 0, err);
}

void ServeTableCreateDefined(int32_t) {
  int32_t length = 0;
  const uint8_t* body = DefinitionBodyOf(kDescriptorHeadSize, &length);
  if (!body) return;
  Handle definition = AllocHandle(length);
  if (!definition) {
    ReplyToClient(nullptr, 0, qzerr::kMemFull);
    return;
  }
  std::memcpy(*definition, body, size_t(length));
  const int16_t status = CreateTableFromDefinition(definition);
  FreeHandle(definition);
  ReplyToClient(nullptr, 0, status);
}

namespace {

bool Indexed(Handle d, int16_t field) { return uint16_t(FieldGet16(d, field, kFieldFlags)) & kFieldIndexed; }

// The index work of one field of a new definition against the old one.
void RebuildFieldIndex(Handle d, Handle old, int16_t field) {
  const uint8_t type = FieldTypeOf(d, field);
  if (type == kFieldSubtable) return;
  const bool existed = field <= DescriptorFieldCount(old);
  const bool indexedNow = Indexed(d, field);
  const bool indexedBefore = existed && FieldTypeOf(old, field) != kFieldSubtable && Indexed(old, field);
  const int16_t oldIndex = existed ? FieldGet16(old, field, kFieldIndexNumber) : -1;
  if (existed && FieldTypeOf(old, field) == type) {
    if (indexedNow && (oldIndex == -1 || !indexedBefore)) {
      FieldSet16(d, field, kFieldIndexNumber, -1);
      (void)QueueIndexBuild(d, field);  // with a descriptor the queue cannot refuse
    } else if (indexedBefore && !indexedNow) {
      DropFieldIndex(d, field);
      if (oldIndex != -1) QueueIndexDeletion(oldIndex);
    } else {
      // The index a field keeps is the server's, never a number from a client.
      FieldSet16(d, field, kFieldIndexNumber, indexedNow ? oldIndex : int16_t(-1));
    }
  } else if (indexedNow) {
    if (existed) {
      DropFieldIndex(d, field);
      if (indexedBefore && oldIndex != -1) QueueIndexDeletion(oldIndex);
    }
    FieldSet16(d, field, kFieldIndexNumber, -1);
    (void)QueueIndexBuild(d, field);  // with a descriptor the queue cannot refuse
  } else {
    FieldSet16(d, field, kFieldIndexNumber, -1);
  }
}

}  // namespace

void ServeTableDefinitionRebuild(int32_t) {
  int32_t length = 0;
  const uint8_t* body = DefinitionBodyOf(kDescriptorHeadSize, &length);
  if (!body) return;
  if (Host().BackupRunning()) {
    ReplyToClient(nullptr, 0, kStatusDuringBackup);
    return;
  }
  const int16_t table = int16_t(LoadLE16(body + kDescTableNumber));
  Handle d = TableDescriptorOf(table);
  if (!d) {
    ReplyToClient(nullptr, 0, kBadTableNumber);
    return;
  }
  Handle incoming = AllocHandle(length);
  Handle old = AllocHandle(HandleByteSize(d));
  if (!incoming || !old) {
    if (incoming) FreeHandle(incoming);
    if (old) FreeHandle(old);
    ReplyToClient(nullptr, 0, qzerr::kMemFull);
    return;
  }
  std::memcpy(*incoming, body, size_t(length));
  std::memcpy(*old, *d, size_t(HandleByteSize(d)));
  OSErr err = CheckTableDescriptor(body, length) || !SubtableLinksSound(incoming) ? kStructureDamaged : OSErr(0);
  if (!err) {
    ResizeHandle(d, length);
    if (HandleByteSize(d) != length) {
      ResizeHandle(d, HandleByteSize(old));
      err = qzerr::kMemFull;
    }
  }
  if (!err) {
    std::memcpy(*d, body, size_t(length));
    // Where each field lies in a record is the server's reckoning.
    ComputeFieldOffsets(d);
    for (int16_t field = 1; field <= DescriptorFieldCount(d); ++field) RebuildFieldIndex(d, old, field);
    // The definition is in use as changed; one the file could not take is
    // written with the structure's next update, which answers its error.
    (void)RFChangedResource(d);
    serverStructureChanged = 1;
    int16_t id = 0;
    ResType type = 0;
    RFGetResInfo(d, &id, &type);
    NotifyClientGroups(kDescriptorType, id, StructureFileRefNum, kNotifyResourceAdded, false);
  }
  FreeHandle(incoming);
  FreeHandle(old);
  ReplyToClient(nullptr, 0, err);
}
