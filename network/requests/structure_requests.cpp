#include "network/requests/structure_requests.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_names.h"
#include "language/language.h"
#include "network/lifetime/connection_groups.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_loop.h"
#include "network/requests/server_requests.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

uint8_t serverStructureChanged = 0;
uint8_t StructureChangeLock = 0;

void SetStructureChangeLock(bool locked) { StructureChangeLock = locked ? 1 : 0; }
bool StructureChangeLocked() { return StructureChangeLock != 0; }

namespace {

constexpr OSErr kUnknownFile = -4;
constexpr OSErr kNotAResource = -3;
constexpr ResType kAccountsType = FourCC("PAQZ");
constexpr ResType kPasswordModuleType = FourCC("PWxx");
constexpr ResType kDefaultUserType = FourCC("dusr");
constexpr ResType kPasswordKeysType = FourCC("PHQZ");
constexpr ResType kMethodCodeType = FourCC("CCQZ");
constexpr ResType kPurgeableAfterChange[] = {kMethodCodeType, FourCC("ENQZ"), FourCC("FOQZ")};
constexpr ResType kNameListType = FourCC("NAM#");
constexpr int16_t kNameListId = 128;
constexpr int32_t kNameSlot = 32;
constexpr int16_t kDesigner = 1;
constexpr int16_t kAdministrator = 2;

// The head of most bodies, with the file a client may name made current.
struct Address {
  int16_t file;  // as sent (-32000 stays)
  int16_t refNum;
  ResType type;
  int16_t id;
};

int16_t StructureOwnGroup() { return FindConnectionGroup(CurrentProcessContext->processNumber); }

bool IsDataStorageFile(int16_t refNum) {
  for (int16_t s = 1; s <= storage::StorageSegmentCount(); ++s)
    if (storage::SegmentRefNum(s) == refNum) return true;
  return false;
}

// The reference to use for a file a client names; 0 for the data file, its
// segments and files that are not open: the data pages are never a client's
// resources.
int16_t ClientFile(int16_t file) {
  const int16_t refNum = file == kStructureFileValue ? StructureFileRefNum : file;
  if (refNum == 0 || RFFileIndex(refNum) < 1 || IsDataStorageFile(refNum)) return 0;
  return refNum;
}

// Reads the address at the body's start; false (after answering) for a short
// body or a file the client may not name.
bool ReadAddress(Address* a, int32_t needed = kResourceAddressSize) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < needed) {
    ReplyToClient(nullptr, 0, kStatusBadBody);
    return false;
  }
  a->file = int16_t(LoadLE16(body));
  a->type = LoadLE32(body + 2);
  a->id = needed >= kResourceAddressSize ? int16_t(LoadLE16(body + 6)) : 0;
  a->refNum = ClientFile(a->file);
  if (!a->refNum) {
    ReplyToClient(nullptr, 0, kUnknownFile);
    return false;
  }
  return true;
}

// The reference that notifications carry: the structure's own for -32000.
int16_t NoticeFile(const Address& a) { return a.refNum; }

bool IsUsersResource(ResType type) {
  return type == kAccountsType || type == kPasswordModuleType || type == kDefaultUserType ||
         type == kPasswordKeysType;
}

bool MayChangeUsers() {
  const int16_t user = CurrentProcessContext->request.userNumber;
  return user == 0 || user == kDesigner || user == kAdministrator;
}

// The checks of a change before anything is touched; false after answering.
bool ChangeAllowed(ResType type) {
  if (Host().BackupRunning()) {
    ReplyToClient(nullptr, 0, kStatusDuringBackup);
    return false;
  }
  if (StructureChangeLocked()) {
    ReplyToClient(nullptr, 0, kStatusStructureLocked);
    return false;
  }
  if (IsUsersResource(type) && !MayChangeUsers()) {
    ReplyToClient(nullptr, 0, kStatusAccessRefused);
    return false;
  }
  return true;
}

void MakePurgeableByType(Handle h, ResType type) {
  for (ResType t : kPurgeableAfterChange)
    if (t == type) RFMakePurgeable(h);
}

// A resource the open structure reads in place: removing it would leave the
// engine a freed handle.
bool UsedInPlace(Handle h) {
  if (h == StructureHeader || h == TableNames || (h && h == ProjectMethods)) return true;
  for (const TableEntry& e : TableEntries)
    if (e.descriptor == h) return true;
  return false;
}

// Whether new data for a resource the server works with in place is sound:
// 0, or -10502 with nothing changed.
OSErr CheckReplacement(Handle current, ResType type, const uint8_t* data, int32_t size) {
  if (current == StructureHeader) {
    if (CheckStructureHeader(data, size)) return kStructureDamaged;
    // The table list the engine holds must stay the one the header names.
    return int16_t(LoadLE16(data + kHeaderTableCount)) == TableCount() ? OSErr(0) : kStructureDamaged;
  }
  if (current == TableNames) return size >= kTableNameSize * TableCount() ? OSErr(0) : kStructureDamaged;
  if (current && current == ProjectMethods) return size % kMethodEntrySize == 0 ? OSErr(0) : kStructureDamaged;
  if (type != kDescriptorType) return 0;
  // A table's or subtable's definition: sound, and a table's still that table.
  if (CheckTableDescriptor(data, size)) return kStructureDamaged;
  const int16_t table = int16_t(LoadLE16(data + kDescTableNumber));
  if (!UsedInPlace(current)) return table == 0 || TableDescriptorOf(table) == nullptr ? OSErr(0) : kStructureDamaged;
  return table >= 1 && TableDescriptorOf(table) == current ? OSErr(0) : kStructureDamaged;
}

// The reply of a get: the data (a size of 0 sent as one byte) and, when
// asked, the stamp. The users' resources never leave: one byte 0.
bool BuildGetReply(Handle h, ResType type, bool withStamp, std::vector<uint8_t>* reply) {
  const int32_t size = type == kAccountsType || type == kPasswordKeysType ? 0 : HandleByteSize(h);
  const int32_t sent = size > 0 ? size : 1;
  reply->assign(size_t(sent) + (withStamp ? 4 : 0), 0);
  if (size > 0) std::memcpy(reply->data(), *h, size_t(size));
  if (withStamp) StoreLE32(reply->data() + sent, RFGetStamp(h));
  return true;
}

void QueueForOthers(ResType type, int16_t id, int16_t file, uint8_t kind) {
  NotifyClientGroups(type, id, file, kind, false);
}

}  // namespace

namespace {

bool LinksSound(Handle d, std::vector<Handle>* path, std::vector<Handle>* sound) {
  for (Handle h : *sound)
    if (h == d) return true;
  for (Handle h : *path)
    if (h == d) return false;  // a cycle
  if (int32_t(path->size()) >= kMaxSubtableDepth) return false;
  path->push_back(d);
  for (int16_t field = 1; field <= DescriptorFieldCount(d); ++field) {
    if (FieldTypeOf(d, field) != kFieldSubtable) continue;
    Handle sub = SubtableDescriptor(d, field);
    if (!sub || CheckTableDescriptor(reinterpret_cast<const uint8_t*>(*sub), HandleByteSize(sub)) ||
        DescriptorTableNumber(sub) != 0 || !LinksSound(sub, path, sound)) {
      return false;
    }
  }
  path->pop_back();
  sound->push_back(d);
  return true;
}

}  // namespace

bool SubtableLinksSound(Handle descriptor) {
  std::vector<Handle> path, sound;
  return descriptor && LinksSound(descriptor, &path, &sound);
}

void NotifyClientGroups(ResType type, int16_t id, int16_t file, uint8_t kind, bool includeSender) {
  const int16_t own = CurrentProcessContext ? StructureOwnGroup() : 0;
  for (int16_t group = 1; group <= connectionGroupCount; ++group) {
    // The server's own group (and a method runner's) is no client's.
    const ConnectionGroup* g = ConnectionGroupAt(group);
    if (!g || !g->clientGroup || (group == own && !includeSender)) continue;
    QueueClientNotification(group, type, id, file, kind);
  }
}

void ServeResourceGet(int32_t hold) {
  Address a;
  if (!ReadAddress(&a)) return;
  std::vector<uint8_t> reply;
  int16_t status = 0;
  bool found = false;
  {
    CurrentFile current(a.refNum);
    bool heldByOther = false;
    // Compiled code segments are ordinary resources of the file here.
    Handle h = hold ? RFGetResourceHeld(a.type, a.id, &heldByOther, false) : RFGetResource(a.type, a.id, false);
    if (!h) {
      status = RFError ? RFError : OSErr(-5);
    } else {
      found = true;
      BuildGetReply(h, a.type, true, &reply);
      if (RFWasPurgeable(h)) RFMakePurgeable(h);
      if (heldByOther) status = kStatusHeldElsewhere;
    }
  }
  ReplyToClient(found ? reply.data() : nullptr, found ? int32_t(reply.size()) : 0, status);
  // A connection without a user that reads a definition is ended.
  if (found && a.type == kDescriptorType && CurrentProcessContext->request.userNumber == -1)
    CurrentProcessContext->closeRequested = 1;
}

void ServeResourceGetIndexed(int32_t) {
  Address a;
  if (!ReadAddress(&a)) return;
  std::vector<uint8_t> reply;
  OSErr status = 0;
  {
    CurrentFile current(a.refNum);
    Handle h = RFGetIndResource(a.type, a.id, 0);
    if (!h) {
      status = RFError ? RFError : OSErr(-5);
    } else {
      BuildGetReply(h, a.type, false, &reply);
      if (RFWasPurgeable(h)) RFMakePurgeable(h);
    }
  }
  ReplyToClient(status ? nullptr : reply.data(), status ? 0 : int32_t(reply.size()), status);
}

void ServeResourceCatalogue(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) {
    ReplyToClient(nullptr, 0, kStatusBadBody);
    return;
  }
  const int16_t refNum = ClientFile(int16_t(LoadLE16(body)));
  Handle summary = refNum ? RFMapSummary(refNum) : nullptr;
  if (!summary) {
    ReplyToClient(nullptr, 0, kStatusNoCatalogue);
    return;
  }
  const int32_t size = HandleByteSize(summary);
  std::vector<uint8_t> catalogue(size_t(size) + 4);
  std::memcpy(catalogue.data() + 4, *summary, size_t(size));
  FreeHandle(summary);
  const int32_t total = int32_t(catalogue.size());
  if (size < kCatalogueChunkSize) {
    StoreLE32(catalogue.data(), 0);
    ReplyToClient(catalogue.data(), total, 0);
    return;
  }
  StoreLE32(catalogue.data(), uint32_t(total - kCatalogueChunkSize));
  ReplyToClient(catalogue.data(), kCatalogueChunkSize, 0);
  for (int32_t at = kCatalogueChunkSize; at < total; at += kCatalogueChunkSize) {
    const int32_t chunk = total - at < kCatalogueChunkSize ? total - at : kCatalogueChunkSize;
    WriteMoreToClient(catalogue.data() + at, chunk);
  }
}

void ServeResourceUniqueId(int32_t) {
  Address a;
  if (!ReadAddress(&a, 6)) return;
  int16_t id = 0;
  {
    CurrentFile current(a.refNum);
    id = RFUniqueID(a.type);
  }
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(id));
  ReplyToClient(reply, 2, 0);
}

void ServeResourceRelease(int32_t) {
  Address a;
  if (!ReadAddress(&a)) return;
  {
    CurrentFile current(a.refNum);
    RFReleaseHold(a.type, a.id);
  }
  ReplyToClient(nullptr, 0, 0);
}

void ServeResourceHolder(int32_t) {
  Address a;
  if (!ReadAddress(&a)) return;
  int16_t holder = 0;
  {
    CurrentFile current(a.refNum);
    RFError = 0;
    holder = RFResourceHolder(a.type, a.id);
  }
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(holder));
  ReplyToClient(reply, 2, RFError);
}

namespace {

// The 38-byte block of 168, 169 and 170: {type, id, name}.
struct NameBlock {
  uint8_t bytes[kResourceNameBlockSize];
  ResType type;
  int16_t id;
  Str255 name;
};

// Reads the block and runs the operation on it with the structure file
// current; false after answering a short body or no structure.
bool RunOnNameBlock(NameBlock* b, void (*operation)(NameBlock* b), OSErr* err) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kResourceNameBlockSize) {
    ReplyToClient(nullptr, 0, kStatusBadBody);
    return false;
  }
  if (!StructureFileRefNum) {
    ReplyToClient(nullptr, 0, kUnknownFile);
    return false;
  }
  std::memcpy(b->bytes, body, kResourceNameBlockSize);
  b->type = LoadLE32(b->bytes);
  b->id = int16_t(LoadLE16(b->bytes + 4));
  ReadBodyText(b->bytes, kResourceNameBlockSize, 6, kNameSlot, b->name);
  CurrentFile current(StructureFileRefNum);
  operation(b);
  *err = RFError;
  return true;
}

void ReplyNameBlock(const NameBlock& b, OSErr err) {
  if (err) ReplyToClient(nullptr, 0, err);
  else ReplyToClient(b.bytes, kResourceNameBlockSize, 0);
}

}  // namespace

void ServeResourceIdByName(int32_t) {
  NameBlock b;
  OSErr err = 0;
  if (!RunOnNameBlock(&b, [](NameBlock* n) { n->id = RFGetNamedResourceID(n->type, n->name, false); }, &err)) return;
  StoreLE16(b.bytes + 4, uint16_t(b.id));
  ReplyNameBlock(b, err);
}

void ServeResourceName(int32_t) {
  NameBlock b;
  OSErr err = 0;
  if (!RunOnNameBlock(&b, [](NameBlock* n) { RFGetResourceName(n->type, n->id, n->name, false); }, &err)) return;
  std::memset(b.bytes + 6, 0, kNameSlot);
  const uint8_t n = b.name[0] < kNameSlot ? b.name[0] : uint8_t(kNameSlot - 1);
  b.bytes[6] = n;
  std::memcpy(b.bytes + 7, b.name + 1, n);
  ReplyNameBlock(b, err);
}

void ServeResourceSetName(int32_t) {
  NameBlock b;
  OSErr err = 0;
  if (!RunOnNameBlock(&b, [](NameBlock* n) { RFSetResourceName(n->type, n->id, n->name, false); }, &err)) return;
  if (!err) serverStructureChanged = 1;
  // The other clients are told whatever the answer: a client that asked
  // for a name that is not there rereads the list it has.
  QueueForOthers(kNameListType, kNameListId, StructureFileRefNum, kNotifyResourceChanged);
  ReplyToClient(nullptr, 0, err);
}

void ServeResourceAdd(int32_t) {
  Address a;
  if (!ReadAddress(&a) || !ChangeAllowed(a.type)) return;
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  Handle h = AllocHandle(length - kResourceAddressSize);
  if (!h) {
    ReplyToClient(nullptr, 0, qzerr::kMemFull);
    return;
  }
  std::memcpy(*h, body + kResourceAddressSize, size_t(length - kResourceAddressSize));
  // A definition is added only sound: subtable fields may come to name it.
  OSErr err = a.type == kDescriptorType ? CheckTableDescriptor(body + kResourceAddressSize, length - kResourceAddressSize)
                                        : OSErr(0);
  if (err) {
    FreeHandle(h);
    ReplyToClient(nullptr, 0, err);
    return;
  }
  {
    CurrentFile current(a.refNum);
    err = RFAddResource(h, a.type, a.id);
    if (err) FreeHandle(h);
    else MakePurgeableByType(h, a.type);
  }
  if (!err) {
    serverStructureChanged = 1;
    QueueForOthers(a.type, a.id, NoticeFile(a), kNotifyResourceAdded);
  }
  ReplyToClient(nullptr, 0, err);
}

void ServeResourceReplace(int32_t) {
  Address a;
  if (!ReadAddress(&a) || !ChangeAllowed(a.type)) return;
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  const int32_t size = length - kResourceAddressSize;
  const uint8_t* data = body + kResourceAddressSize;
  OSErr err = 0;
  {
    CurrentFile current(a.refNum);
    Handle h = RFGetResource(a.type, a.id, false);
    if (!h) {
      err = RFError ? RFError : OSErr(-5);
    } else if ((err = CheckReplacement(h, a.type, data, size)) == 0) {
      const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(*h),
                                        reinterpret_cast<const uint8_t*>(*h) + HandleByteSize(h));
      ResizeHandle(h, size);
      if (HandleByteSize(h) == size) std::memcpy(*h, data, size_t(size));
      // The process list ('TPQZ' 0 of the structure) becomes the server's.
      const bool processList = a.type == kMethodListType && a.id == 0 && a.refNum == StructureFileRefNum;
      if (HandleByteSize(h) != size) {
        err = qzerr::kMemFull;
      } else if ((a.type == kDescriptorType && !SubtableLinksSound(h)) ||
                 (processList && UseProjectMethodList(h) != 0)) {
        err = kStructureDamaged;
      }
      if (err) {
        // Nothing changes: the resource keeps its size and bytes.
        ResizeHandle(h, int32_t(before.size()));
        std::memcpy(*h, before.data(), before.size());
        if (processList) (void)UseProjectMethodList(h);  // the list it had, taken before
      } else {
        err = RFChangedResource(h);
        MakePurgeableByType(h, a.type);
      }
    }
  }
  if (!err) serverStructureChanged = 1;
  if (!err) QueueForOthers(a.type, a.id, NoticeFile(a), kNotifyResourceChanged);
  ReplyToClient(nullptr, 0, err);
}

void ServeResourceRemove(int32_t) {
  Address a;
  if (!ReadAddress(&a) || !ChangeAllowed(a.type)) return;
  OSErr err = 0;
  {
    CurrentFile current(a.refNum);
    Handle h = RFGetResource(a.type, a.id, false);
    if (!h) {
      err = RFError ? RFError : OSErr(-5);
    } else if (UsedInPlace(h)) {
      err = qzerr::kParam;
    } else if ((err = RFRemoveResource(h)) == 0) {
      FreeHandle(h);
    }
  }
  if (!err) {
    serverStructureChanged = 1;
    QueueForOthers(a.type, a.id, NoticeFile(a), kNotifyResourceRemoved);
  }
  ReplyToClient(nullptr, 0, err);
}
