#include "plugins/host/loader/client_packages.h"

#include <cstring>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/host/loader/package_calls.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kRecordFileSpec = 86;
constexpr int32_t kRecordFileName = kRecordFileSpec + 6;
constexpr int32_t kRecordFileNameRoom = 256;

int32_t TableBytes() { return int32_t(PackageCount()) * int32_t(sizeof(PackageRecord)); }

void PutName(uint8_t* out, const uint8_t* name, int32_t room) {
  const uint8_t n = name[0] < room ? name[0] : uint8_t(room - 1);
  out[0] = n;
  std::memcpy(out + 1, name + 1, n);
}

}  // namespace

void EncodePackageRecord(const PackageRecord& p, uint8_t* out) {
  std::memset(out, 0, kClientPackageRecordSize);
  PutName(out, p.name, 32);
  StoreLE16(out + 32, uint16_t(p.packageId));
  StoreLE16(out + 34, uint16_t(p.commandListId));
  StoreLE16(out + 38, uint16_t(p.firstCommandOffset));
  StoreLE32(out + 40, uint32_t(p.accessGroup));
  out[48] = p.noMemoryNotices;
  out[49] = p.enabled;
  StoreLE16(out + 50, uint16_t(p.themeCount));
  StoreLE32(out + 56, uint32_t(p.entryKind));
  out[60] = p.started;
  StoreLE16(out + 62, uint16_t(p.libraryKind));
  StoreLE32(out + 64, p.module == BuiltInModule() ? 0xFFFFFFFFu : 0u);
  StoreLE16(out + 72, uint16_t(p.resourceFile));
  StoreLE16(out + 74, uint16_t(p.folderIndex));
  out[80] = p.areaMessages;
  out[81] = p.processNotices;
  out[83] = p.loadMode;
  out[84] = p.thirdCapability;
  StoreLE16(out + kRecordFileSpec, uint16_t(p.fileSpec.volume));
  StoreLE32(out + kRecordFileSpec + 2, uint32_t(p.fileSpec.folderId));
  PutName(out + kRecordFileName, p.fileSpec.name, kRecordFileNameRoom);
}

void EncodeCommandEntry(const CommandEntry& e, uint8_t* out) {
  std::memset(out, 0, kClientCommandEntrySize);
  PutName(out, e.name, 32);
  StoreLE32(out + 32, uint32_t(e.entryKind));
  StoreLE16(out + 36, uint16_t(e.commandListId));
  StoreLE16(out + 38, uint16_t(e.packageNumber));
  StoreLE16(out + 40, uint16_t(e.commandNumber));
  StoreLE16(out + 42, uint16_t(e.parameterCount));
  out[44] = e.resultType;
  out[45] = e.hidden;
  out[46] = e.underscore;
  out[47] = e.textConversion;
  std::memcpy(out + 48, e.parameterTypes, kMaxPackageParameters);
}

PackageRecord* ClientPackageCopy() {
  const ProcessContext* self = CurrentProcessContext;
  if (!self || !self->request.packageTable || PackageCount() == 0) return nullptr;
  if (HandleByteSize(self->request.packageTable) != TableBytes()) return nullptr;
  return reinterpret_cast<PackageRecord*>(*self->request.packageTable);
}

void ClientPackageTable(std::vector<uint8_t>* reply) {
  reply->clear();
  ProcessContext* self = CurrentProcessContext;
  const int16_t count = PackageCount();
  if (!self || count == 0) return;
  // The copy is renewed in place: the client's other connections share it.
  Handle& copy = self->request.packageTable;
  if (!copy) copy = AllocHandle(TableBytes());
  else ResizeHandle(copy, TableBytes());
  if (!copy || HandleByteSize(copy) != TableBytes()) return;
  auto* records = reinterpret_cast<PackageRecord*>(*copy);
  std::memcpy(records, PackageAt(1), size_t(TableBytes()));
  for (int16_t i = 0; i < count; ++i)
    if (!UserInGroup(records[i].accessGroup)) records[i].enabled = 0;
  PackCall(kPackClientTable, 0);
  records = ClientPackageCopy();
  if (!records) return;
  reply->assign(size_t(count) * kClientPackageRecordSize, 0);
  for (int16_t i = 0; i < count; ++i) EncodePackageRecord(records[i], reply->data() + i * kClientPackageRecordSize);
}

void ClientCommandTable(std::vector<uint8_t>* reply) {
  const int16_t count = PackageCommandCount();
  reply->assign(size_t(count > 0 ? count : 0) * kClientCommandEntrySize, 0);
  CommandEntry e;
  for (int16_t i = 1; i <= count; ++i)
    if (GetPackageCommand(i, &e)) EncodeCommandEntry(e, reply->data() + (i - 1) * kClientCommandEntrySize);
}

bool CallPackagePiece(int16_t packageId, int16_t selector, uint8_t* block, intptr_t* result) {
  const int16_t index = PackageIndexByNumber(packageId);
  PackageRecord* p = PackageAt(index);
  if (!p) return false;
  PackCommandCall(index, selector, block, &p->data, result, true);
  return true;
}

void ReloadPackageGroup(int16_t packageId) {
  for (int16_t i = 1; i <= PackageCount(); ++i) {
    PackageRecord* p = PackageAt(i);
    if (p->packageId != packageId) continue;
    Handle h = RFGetResource(kPackageGroupType, packageId, false);
    if (!h) continue;
    if (HandleByteSize(h) >= 4) p->accessGroup = int32_t(LoadLE32(reinterpret_cast<const uint8_t*>(*h)));
    RFMakePurgeable(h);
  }
}
