#include "engine/structure/structure_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "engine/storage/crc32c.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

Handle StructureHeader = nullptr;
Handle TableNames = nullptr;
int16_t StructureFileRefNum = 0;
FileSpec StructureFileSpec{};
FileSpec DataFileSpec{};
std::vector<TableEntry> TableEntries;
int16_t StructureLineHeight = 0;
int16_t StructureTitleHeight = 0;

namespace {

constexpr OSType kCreator = FourCC("QZ06");
constexpr OSType kStructureFileType = FourCC("BAS5");

const uint8_t* Bytes(Handle h) { return reinterpret_cast<const uint8_t*>(*h); }

OSErr AddNew(Handle h, ResType type, int16_t id) {
  if (!h) return -108;
  OSErr err = RFAddResource(h, type, id);
  if (err) FreeHandle(h);
  return err;
}

// A subtable definition and, depth first, the subtables under it; `depth`
// counts the levels above. Ids met on the way are refused a second time, so a
// cycle of subtable ids cannot make the walk run for ever.
OSErr CheckSubtables(Handle d, int16_t depth, std::vector<int16_t>* path) {
  int16_t count = DescriptorFieldCount(d);
  for (int16_t field = 1; field <= count; ++field) {
    if (FieldTypeOf(d, field) != kFieldSubtable) continue;
    int16_t id = FieldGet16(d, field, kFieldSubtableId);
    if (depth + 1 > kMaxSubtableDepth) return kStructureDamaged;
    for (int16_t seen : *path)
      if (seen == id) return kStructureDamaged;
    Handle sub = RFGetResource(kDescriptorType, id, true);
    if (!sub) return kStructureDamaged;
    if (CheckTableDescriptor(Bytes(sub), HandleByteSize(sub)) || DescriptorTableNumber(sub) != 0)
      return kStructureDamaged;
    path->push_back(id);
    OSErr err = CheckSubtables(sub, int16_t(depth + 1), path);
    path->pop_back();
    if (err) return err;
  }
  return 0;
}

// Loads the tables of the current structure file into TableEntries.
// The current file's header, names and tables, checked.
OSErr CheckTables(Handle* headerOut, Handle* namesOut, std::vector<TableEntry>* entriesOut) {
  Handle header = RFGetResource(kStructureType, 0, true);
  if (!header) return RFError ? RFError : kStructureDamaged;
  if (CheckStructureHeader(Bytes(header), HandleByteSize(header))) return kStructureDamaged;
  int16_t count = HeaderTableCount(header);
  Handle names = RFGetResource(kTableNamesType, 0, true);
  if (!names || HandleByteSize(names) < kTableNameSize * count) return kStructureDamaged;
  std::vector<TableEntry> entries;
  for (int16_t table = 1; table <= count; ++table) {
    int16_t id = HeaderDescriptorId(header, table);
    Handle d = RFGetResource(kDescriptorType, id, true);
    if (!d || CheckTableDescriptor(Bytes(d), HandleByteSize(d))) return kStructureDamaged;
    if (DescriptorTableNumber(d) != table) return kStructureDamaged;
    for (const TableEntry& e : entries)
      if (e.descriptor == d) return kStructureDamaged;
    std::vector<int16_t> path{id};
    if (OSErr err = CheckSubtables(d, 0, &path)) return err;
    entries.push_back({d, nullptr, -1});
  }
  *headerOut = header;
  *namesOut = names;
  *entriesOut = std::move(entries);
  return 0;
}

constexpr int32_t kCheckSize = 12;
constexpr uint16_t kCheckVersion = 1;

struct DescriptionCrc {
  uint32_t crc = 0;
  uint16_t count = 0;
  void Add(Handle h, ResType type, int16_t id) {
    uint8_t head[10];
    StoreBE32(head, type);
    StoreLE16(head + 4, uint16_t(id));
    StoreLE32(head + 6, uint32_t(HandleByteSize(h)));
    crc = Crc32c(head, sizeof head, crc);
    crc = Crc32c(*h, HandleByteSize(h), crc);
    ++count;
  }
  // A definition and its subtables' definitions, depth first, as the open
  // checks them (bounded depth; an id met twice on a path is not followed).
  void AddDefinition(Handle d, int16_t id, int16_t depth, std::vector<int16_t>* path) {
    Add(d, kDescriptorType, id);
    if (depth >= kMaxSubtableDepth) return;
    for (int16_t field = 1; field <= DescriptorFieldCount(d); ++field) {
      if (FieldTypeOf(d, field) != kFieldSubtable) continue;
      int16_t sub = FieldGet16(d, field, kFieldSubtableId);
      bool seen = false;
      for (int16_t p : *path) seen = seen || p == sub;
      Handle h = seen ? nullptr : RFGetResource(kDescriptorType, sub, true);
      if (!h) continue;
      path->push_back(sub);
      AddDefinition(h, sub, int16_t(depth + 1), path);
      path->pop_back();
    }
  }
};

// The check of the current file's description (header, names, tables).
DescriptionCrc DescribeStructure(Handle header, Handle names, const std::vector<TableEntry>& entries) {
  DescriptionCrc c;
  c.Add(header, kStructureType, 0);
  c.Add(names, kTableNamesType, 0);
  for (size_t t = 0; t < entries.size(); ++t) {
    int16_t id = HeaderDescriptorId(header, int16_t(t + 1));
    std::vector<int16_t> path{id};
    c.AddDefinition(entries[t].descriptor, id, 0, &path);
  }
  return c;
}

// The stored check against the description just read: 0 when it matches or
// the file has none.
OSErr CheckDescription(Handle header, Handle names, const std::vector<TableEntry>& entries) {
  Handle stored = RFGetResource(kStructureCheckType, 0, true);
  if (!stored) return 0;
  DescriptionCrc c = DescribeStructure(header, names, entries);
  const uint8_t* b = Bytes(stored);
  if (HandleByteSize(stored) != kCheckSize || LoadLE16(b) != kCheckVersion || LoadLE16(b + 2) != c.count ||
      LoadLE32(b + 4) != c.crc)
    return kStructureCheckMismatch;
  return 0;
}

OSErr LoadTables() {
  OSErr err = CheckTables(&StructureHeader, &TableNames, &TableEntries);
  if (!err) err = CheckDescription(StructureHeader, TableNames, TableEntries);
  return err;
}

// The notice has no caller to answer; a check that cannot be stamped makes
// the next open refuse the structure, so the log says so now.
void StampOnUpdate(int16_t refNum) {
  if (refNum != StructureFileRefNum || !StructureHeader) return;
  if (OSErr err = StampStructureCheck()) {
    char text[128];
    std::snprintf(text, sizeof text, "The structure's check cannot be written (error %d)", int(err));
    Host().LogEvent(kEngineEventError, text);
  }
}

void Forget() {
  StructureHeader = nullptr;
  TableNames = nullptr;
  TableEntries.clear();
  StructureFileRefNum = 0;
}

bool FileExists(const FileSpec* spec) {
  std::string path;
  struct stat st {};
  return NativePathOfSpec(spec, &path) == 0 && stat(path.c_str(), &st) == 0;
}

}  // namespace

bool CreateStructureDefaults(int16_t refNum) {
  CurrentFile use(refNum);
  if (RFCurrentFile() != refNum) return false;
  if (AddNew(NewStructureHeaderData(), kStructureType, 0)) return false;
  if (AddNew(AllocZeroedHandle(1), kStructureType, 1)) return false;
  if (AddNew(AllocZeroedHandle(0), kTableNamesType, 0)) return false;
  StructureLineHeight = 13;
  StructureTitleHeight = 16;
  return RFUpdateFile(refNum) == 0;
}

namespace {

// The structure open before another is closed first; the caller asked about
// the other one, so a close that fails goes to the event log.
void CloseBeforeAnother() {
  if (!StructureHeader) return;
  if (OSErr err = CloseStructureFile()) {
    char text[128];
    std::snprintf(text, sizeof text, "The structure open before could not be closed cleanly (error %d)", int(err));
    Host().LogEvent(kEngineEventError, text);
  }
}

}  // namespace

OSErr CreateStructureFile(const FileSpec* spec) {
  CloseBeforeAnother();
  if (FileExists(spec)) return -48;
  int16_t ref = RFCreateFile(spec, kCreator, kStructureFileType);
  if (ref <= 0) return RFError ? RFError : OSErr(-1);
  if (!CreateStructureDefaults(ref)) {
    OSErr err = RFError ? RFError : OSErr(-108);
    RFCloseFile(ref, false);
    return err;
  }
  RFCloseFile(ref, true);
  const OSErr err = OpenStructureFile(spec);
  if (err == 0) Host().StructureCreated();
  return err;
}

OSErr CheckStructureForms(int16_t refNum) {
  CurrentFile use(refNum);
  Handle header = nullptr, names = nullptr;
  std::vector<TableEntry> entries;
  OSErr err = CheckTables(&header, &names, &entries);
  return err ? err : CheckDescription(header, names, entries);
}

OSErr OpenStructureFile(const FileSpec* spec) {
  CloseBeforeAnother();
  // A structure left marked open by a server that stopped without closing it
  // is opened all the same: another writer is kept out by the file's lock.
  int16_t ref = RFOpenFile(spec, false, true);
  if (ref <= 0) return RFError ? RFError : OSErr(-1);
  OSErr err;
  {
    CurrentFile use(ref);
    err = LoadTables();
  }
  if (err) {
    Forget();
    RFCloseFile(ref, false);
    return err;
  }
  StructureFileRefNum = ref;
  StructureFileSpec = *spec;
  RFSetUpdateNotice(StampOnUpdate);
  return 0;
}

OSErr CloseStructureFile() {
  if (!StructureFileRefNum) return 0;
  int16_t ref = StructureFileRefNum;
  const OSErr stamped = StampStructureCheck();
  Forget();
  RFCloseFile(ref, true);
  return RFError ? RFError : stamped;
}

bool LocateNamedStructure(FileSpec* spec, ConstStringPtr text) {
  int16_t volume = 0;
  int32_t folder = 0;
  if (!Host().ProgramFolder(&volume, &folder) || text[0] == 0) return false;
  static const char* const kExtensions[] = {"", ".QZB", ".QZC"};
  for (const char* ext : kExtensions) {
    Str255 name;
    size_t extra = std::strlen(ext);
    if (text[0] + extra > 63) continue;
    std::memcpy(name, text, size_t(text[0]) + 1);
    std::memcpy(name + 1 + text[0], ext, extra);
    name[0] = uint8_t(text[0] + extra);
    FileSpec candidate;
    if (MakeFileSpec(volume, folder, name, &candidate) == 0 && FileExists(&candidate)) {
      *spec = candidate;
      return true;
    }
  }
  return false;
}

int16_t TableCount() { return int16_t(TableEntries.size()); }

TableEntry* TableEntryOf(int16_t table) {
  if (table < 1 || table > TableCount()) return nullptr;
  return &TableEntries[size_t(table - 1)];
}

Handle TableDescriptorOf(int16_t table) {
  TableEntry* e = TableEntryOf(table);
  return e ? e->descriptor : nullptr;
}

Handle SubtableDescriptor(Handle descriptor, int16_t field) {
  if (!descriptor || field < 1 || field > DescriptorFieldCount(descriptor)) return nullptr;
  if (FieldTypeOf(descriptor, field) != kFieldSubtable || !StructureFileRefNum) return nullptr;
  CurrentFile use(StructureFileRefNum);
  return RFGetResource(kDescriptorType, FieldGet16(descriptor, field, kFieldSubtableId), true);
}

Handle TableFormList(Handle descriptor) {
  if (!descriptor || !StructureFileRefNum) return nullptr;
  CurrentFile use(StructureFileRefNum);
  Handle list = RFGetResource(kFormListType, DescGet16(descriptor, kDescFormListId), true);
  // A list shorter than its count says is treated as no list.
  if (!list || HandleByteSize(list) < 2) return nullptr;
  int16_t count = int16_t(LoadLE16(*list));
  if (count < 0 || (count > 0 && HandleByteSize(list) < 6 + 270 * int32_t(count))) return nullptr;
  return list;
}

void TableName(int16_t table, Str255 name) {
  name[0] = 0;
  if (!TableEntryOf(table) || HandleByteSize(TableNames) < kTableNameSize * table) return;
  const uint8_t* at = Bytes(TableNames) + kTableNameSize * (table - 1);
  uint8_t n = at[0] > kTableNameSize - 1 ? uint8_t(kTableNameSize - 1) : at[0];
  name[0] = n;
  std::memcpy(name + 1, at + 1, n);
}

namespace {

// A form list with no forms and a definition head, both added under new ids.
OSErr AddDefinition(int16_t tableNumber, const Rect& box, Handle* descriptor, int16_t* id) {
  int16_t formId = RFUniqueID(kFormListType);
  if (OSErr err = AddNew(AllocZeroedHandle(6), kFormListType, formId)) return err;
  Handle d = NewTableDescriptor(tableNumber, formId, box);
  *id = RFUniqueID(kDescriptorType);
  if (OSErr err = AddNew(d, kDescriptorType, *id)) return err;
  *descriptor = d;
  return 0;
}

// A definition and the subtable definitions under it (depth bounded as when
// loading).
OSErr MarkDefinitionChanged(Handle d, int16_t depth) {
  OSErr err = RFChangedResource(d);
  if (depth >= kMaxSubtableDepth) return err;
  for (int16_t field = 1; field <= DescriptorFieldCount(d); ++field)
    if (Handle sub = SubtableDescriptor(d, field)) {
      const OSErr marked = MarkDefinitionChanged(sub, int16_t(depth + 1));
      if (!err) err = marked;
    }
  return err;
}

// Every definition, the names and the header, marked to be written; the
// first error.
OSErr MarkDescriptionChanged() {
  OSErr err = 0;
  for (const TableEntry& e : TableEntries) {
    const OSErr marked = MarkDefinitionChanged(e.descriptor, 0);
    if (!err) err = marked;
  }
  const OSErr names = RFChangedResource(TableNames);
  const OSErr header = RFChangedResource(StructureHeader);
  return err ? err : names ? names : header;
}

}  // namespace

OSErr CreateTable(Handle* descriptor, const Rect& box) {
  if (!StructureHeader) return kBadTableNumber;
  int16_t count = TableCount();
  if (count >= kMaxTables) return kBadTableNumber;
  int16_t table = int16_t(count + 1);
  Rect place = box;
  if (place.bottom <= place.top || place.right <= place.left) {
    int16_t step = int16_t(20 * (count % 10));
    place = Rect{int16_t(20 + step), int16_t(20 + step), int16_t(75 + step), int16_t(140 + step)};
  }
  CurrentFile use(StructureFileRefNum);
  Handle d = nullptr;
  int16_t id = 0;
  if (OSErr err = AddDefinition(table, place, &d, &id)) return err;

  Str255 stem;
  Host().DefaultTableNameStem(stem);
  std::string name(reinterpret_cast<const char*>(stem + 1), stem[0]);
  name += std::to_string(table);
  if (name.size() > kTableNameSize - 1) name.resize(kTableNameSize - 1);
  int32_t namesSize = kTableNameSize * table;
  ResizeHandle(TableNames, namesSize);
  if (HandleByteSize(TableNames) != namesSize) return -108;
  uint8_t* slot = reinterpret_cast<uint8_t*>(*TableNames) + namesSize - kTableNameSize;
  std::memset(slot, 0, kTableNameSize);
  slot[0] = uint8_t(name.size());
  std::memcpy(slot + 1, name.data(), name.size());
  if (!AppendHeaderEntry(StructureHeader, id)) return -108;
  // Every update marks the whole description again before it writes
  // (StampStructureCheck) and answers an error there.
  (void)RFChangedResource(TableNames);
  (void)RFChangedResource(StructureHeader);
  TableEntries.push_back({d, nullptr, -1});
  *descriptor = d;
  return 0;
}

OSErr CreateSubtableDescriptor(Handle* descriptor, int16_t* id) {
  if (!StructureHeader) return kBadTableNumber;
  CurrentFile use(StructureFileRefNum);
  return AddDefinition(0, Rect{0, 0, 0, 0}, descriptor, id);
}

OSErr SaveTableDefinitions(int32_t) {
  if (!StructureHeader) return 0;
  CurrentFile use(StructureFileRefNum);
  if (!RFResourceExists(kStructureType, 1, true))
    if (OSErr err = AddNew(AllocZeroedHandle(1), kStructureType, 1)) return err;
  if (OSErr err = MarkDescriptionChanged()) return err;
  return RFUpdateFile(StructureFileRefNum);
}

OSErr StampStructureCheck() {
  if (!StructureHeader || !StructureFileRefNum) return 0;
  CurrentFile use(StructureFileRefNum);
  // What the check covers is written from memory with it.
  if (OSErr err = MarkDescriptionChanged()) return err;
  DescriptionCrc c = DescribeStructure(StructureHeader, TableNames, TableEntries);
  Handle check = RFGetResource(kStructureCheckType, 0, true);
  if (!check || HandleByteSize(check) != kCheckSize) {
    // A check left in place makes the add below fail, which is answered.
    if (check) (void)RFRemoveResource(check);
    check = AllocZeroedHandle(kCheckSize);
    if (OSErr err = AddNew(check, kStructureCheckType, 0)) return err;
  }
  uint8_t* b = reinterpret_cast<uint8_t*>(*check);
  std::memset(b, 0, kCheckSize);
  StoreLE16(b, kCheckVersion);
  StoreLE16(b + 2, c.count);
  StoreLE32(b + 4, c.crc);
  return RFChangedResource(check);
}
