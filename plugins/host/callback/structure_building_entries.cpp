// Structure building through the call-back: a package that created a
// structure file (entry code 346) adds tables, subtable definitions, fields
// and relations to it, and the file then opens as a database.
//
// The file at +0 is made current for the call and the previous file put
// back. It must be an open file of the resource-file manager holding a
// structure ('PRQZ' 0), and not the open database's structure, whose tables
// the engine keeps in memory beside the resources: anything else is refused
// before a byte is written. Every definition written keeps the engine's
// rules (30-byte head, 66 bytes a field, names of at most 31 characters,
// known field types), so what a package builds never opens as damaged.
//
// Errors at +270: 4001 bad table (or 255 tables already), 4002 field +2 is
// no subtable field, 4003 a full definition, a bad field or a field that
// cannot be related; -50 a name longer than 31 characters or an unknown
// field type; -10502 a damaged structure in the file; the manager's code
// (-4 unknown file, -108 memory) otherwise; -1 for the open database's
// structure file. A refusal changes nothing.
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/structure_list_entries.h"

namespace {

constexpr OSErr kBuildBadParameter = -50;
constexpr OSErr kUnknownBuildFile = -4;  // the manager's unknown reference
constexpr int16_t kMostFieldsBeforeAdd = 100;  // a definition holds 101 fields at most
constexpr int16_t kFormListBytes = 6;
constexpr uint8_t kBoldFace = 1;
// Boxes in the structure window, in pixels.
constexpr int16_t kNewBoxHeight = 55;
constexpr int16_t kNewBoxMargin = 35;
constexpr int16_t kSubtableBoxOffset = 260;
constexpr int16_t kBoxExtra = 14;
constexpr int16_t kNameMargin = 23;
constexpr int16_t kBoxGrowsUpTo = 20;  // fields; beyond, the box keeps its height
constexpr int16_t kDefaultLineHeight = 13;
constexpr int16_t kDefaultTitleHeight = 16;
constexpr uint8_t kRelationBits = 0x82;  // set in the flags word's high byte
constexpr uint16_t kNewFieldWord60 = 0x4000;

uint8_t* BuildBytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

// The file at +0 made current, the previous one put back at the end.
class BuildFile {
 public:
  explicit BuildFile(int16_t refNum) : previous_(RFCurrentFile()) {
    const bool known = refNum > 0 && RFUseFile(refNum) > 0 && RFCurrentFile() == refNum;
    ok_ = known && refNum != StructureFileRefNum;
    refusal_ = !known ? kUnknownBuildFile : (ok_ ? OSErr(0) : OSErr(kHostCodeNotServed));
  }
  ~BuildFile() { RFUseFile(previous_); }
  bool ok() const { return ok_; }
  // The error of a refused file: the manager's for an unknown one, -1 for
  // the open database's structure.
  OSErr refusal() const { return refusal_; }

 private:
  int16_t previous_;
  bool ok_ = false;
  OSErr refusal_ = 0;
};

// A resource of the current file alone.
Handle OwnResource(ResType type, int16_t id) {
  const uint8_t saved = RFOneFileSwitch;
  RFOneFileSwitch = 1;
  Handle h = RFGetResource(type, id, false);
  RFOneFileSwitch = saved;
  return h;
}

// The structure's header and names in the current file, checked.
OSErr LoadHeader(Handle* header, Handle* names) {
  *header = OwnResource(kStructureType, 0);
  *names = OwnResource(kTableNamesType, 0);
  if (!*header || !*names) return kStructureDamaged;
  if (CheckStructureHeader(BuildBytes(*header), HandleByteSize(*header))) return kStructureDamaged;
  if (HandleByteSize(*names) < kTableNameSize * HeaderTableCount(*header)) return kStructureDamaged;
  return 0;
}

// A definition of the current file by id, checked.
Handle LoadDefinition(int16_t id) {
  Handle d = OwnResource(kDescriptorType, id);
  if (!d || CheckTableDescriptor(BuildBytes(d), HandleByteSize(d))) return nullptr;
  return d;
}

// The name at +10 fits a 32-byte slot.
bool NameFits(const EntryParamBlock* block) { return block->text[0] < kTableNameSize; }

// The width of a name in the host's structure font and size, in a port of
// its own so that no window's text state changes.
int16_t NameWidth(ConstStringPtr name, uint8_t face, int16_t* widest) {
  int16_t font = 0, size = 0;
  GetFontPrefs(&font, &size);
  GrafPtr previous = CurrentPort();
  Handle record = AllocZeroedHandle(kPortRecordBytes);
  if (!record) return 0;
  auto port = reinterpret_cast<GrafPtr>(*record);
  OpenPortRecord(port);
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(face);
  const int16_t width = MeasureTextRun(name + 1, 0, name[0]);
  if (widest) {
    FontInfo info{};
    GetFontMetrics(&info);
    *widest = info.widMax;
  }
  ClosePortRecord(port);
  FreeHandle(record);
  SetCurrentPort(previous);
  return width;
}

// A new definition (table `number`, 0 for a subtable's) with its cleared
// form list, added to the current file; its id in *id.
OSErr AddDefinition(int16_t number, ConstStringPtr name, int16_t left, int16_t top, int16_t* id) {
  const int16_t formId = RFUniqueID(kFormListType);
  Handle formList = AllocZeroedHandle(kFormListBytes);
  if (!formList) return -108;
  if (OSErr err = RFAddResource(formList, kFormListType, formId)) {
    FreeHandle(formList);
    return err;
  }
  const int16_t right = int16_t(left + kNewBoxMargin + NameWidth(name, 0, nullptr));
  Handle d = NewTableDescriptor(number, formId, Rect{top, left, int16_t(top + kNewBoxHeight), right});
  *id = RFUniqueID(kDescriptorType);
  OSErr err = d ? RFAddResource(d, kDescriptorType, *id) : OSErr(-108);
  if (err) {
    if (d) FreeHandle(d);
    (void)RFRemoveResource(formList);  // undoing the first add; the second's error is answered
  }
  return err;
}

// The name at +10 in a 32-byte slot.
void PutBuildName(uint8_t* slot, ConstStringPtr name) {
  std::memset(slot, 0, kTableNameSize);
  std::memcpy(slot, name, size_t(name[0]) + 1);
}

// Code 349: a table (its definition, name and header entry), or with +8 a
// subtable's definition alone.
void TableAdd(EntryParamBlock* block) {
  const int16_t refNum = block->first;
  block->first = 0;
  BuildFile file(refNum);
  if (!file.ok()) {
    block->error = file.refusal();
    return;
  }
  if (!NameFits(block)) {
    block->error = kBuildBadParameter;
    return;
  }
  const bool subtable = block->flag != 0;
  Handle header = nullptr, names = nullptr;
  if (OSErr err = LoadHeader(&header, &names)) {
    block->error = err;
    return;
  }
  const int16_t count = HeaderTableCount(header);
  if (!subtable && count >= kMaxTables) {
    block->error = kHostBadTable;
    return;
  }
  // Room first, so that a shortage leaves the file as it was.
  const int32_t namesSize = kTableNameSize * (count + 1);
  if (!subtable) {
    ResizeHandle(names, namesSize);
    if (HandleByteSize(names) != namesSize) {
      block->error = -108;
      return;
    }
  }
  int16_t id = 0;
  if (OSErr err = AddDefinition(subtable ? int16_t(0) : int16_t(count + 1), block->text, int16_t(block->long1),
                                int16_t(block->long2), &id)) {
    block->error = err;
    return;
  }
  if (subtable) {
    block->first = id;
  } else {
    if (!AppendHeaderEntry(header, id)) {
      block->error = -108;
      return;
    }
    BuildBytes(header)[HeaderEntryOffset(int16_t(count + 1)) + kEntryTableFlag] = block->flag2 == 0 ? 1 : 0;
    PutBuildName(BuildBytes(names) + namesSize - kTableNameSize, block->text);
    if (OSErr err = RFChangedResource(names)) block->error = err;
    if (OSErr err = RFChangedResource(header)) block->error = err;
    block->first = int16_t(count + 1);
  }
  if (OSErr err = RFUpdateFile(refNum)) {
    block->error = err;
    block->first = 0;
  }
}

// Field n of definition d, in place.
uint8_t* FieldBytes(Handle d, int16_t field) { return BuildBytes(d) + FieldOffset(field); }

// The box of a definition after a field was added: taller while it has few
// fields, wider when the name does not fit.
void FitBox(Handle d, ConstStringPtr name) {
  const int16_t count = DescriptorFieldCount(d);
  const int16_t top = DescGet16(d, kDescBox), left = DescGet16(d, kDescBox + 2);
  if (count <= kBoxGrowsUpTo) {
    const int16_t line = StructureLineHeight > 0 ? StructureLineHeight : kDefaultLineHeight;
    const int16_t title = StructureTitleHeight > 0 ? StructureTitleHeight : kDefaultTitleHeight;
    DescSet16(d, kDescBox + 4, int16_t(top + count * line + title + kBoxExtra));
  }
  int16_t widest = 0;
  const int16_t width = NameWidth(name, kBoldFace, &widest);
  const int16_t wanted = int16_t(width + 2 * widest + kNameMargin);
  if (DescGet16(d, kDescBox + 6) - left < wanted) DescSet16(d, kDescBox + 6, int16_t(left + wanted));
}

// Code 350: a field appended to a table's definition or to the definition of
// the subtable that field +2 holds.
void FieldAdd(EntryParamBlock* block) {
  const int16_t subtableField = block->second;
  block->second = 0;
  BuildFile file(block->first);
  if (!file.ok()) {
    block->error = file.refusal();
    return;
  }
  const auto type = uint8_t(block->long2 & 0xFF);
  if (!NameFits(block) || !IsKnownFieldType(type)) {
    block->error = kBuildBadParameter;
    return;
  }
  Handle header = nullptr, names = nullptr;
  if (OSErr err = LoadHeader(&header, &names)) {
    block->error = err;
    return;
  }
  const intptr_t table = block->long1;
  if (table < 1 || table > HeaderTableCount(header)) {
    block->error = kHostBadTable;
    return;
  }
  Handle d = LoadDefinition(HeaderDescriptorId(header, int16_t(table)));
  if (!d) {
    block->error = kStructureDamaged;
    return;
  }
  if (subtableField != 0) {
    if (subtableField < 1 || subtableField > DescriptorFieldCount(d) ||
        FieldTypeOf(d, subtableField) != kFieldSubtable) {
      block->error = kHostBadRecord;
      return;
    }
    d = LoadDefinition(FieldGet16(d, subtableField, kFieldSubtableId));
    if (!d) {
      block->error = kStructureDamaged;
      return;
    }
  }
  const int16_t count = DescriptorFieldCount(d);
  if (count > kMostFieldsBeforeAdd) {
    block->error = kHostBadField;
    return;
  }
  int16_t subtableId = 0;
  if (type == kFieldSubtable) {
    const int16_t left = int16_t(DescGet16(d, kDescBox + 2) + kSubtableBoxOffset);
    const int16_t top = DescGet16(d, kDescBox + 4);
    if (OSErr err = AddDefinition(0, block->text, left, top, &subtableId)) {
      block->error = err;
      return;
    }
  }
  const int32_t size = kDescriptorHeadSize + (count + 1) * kFieldDescriptorSize;
  ResizeHandle(d, size);
  if (HandleByteSize(d) != size) {
    if (subtableId) (void)RFRemoveResource(OwnResource(kDescriptorType, subtableId));  // undo; -108 is answered
    block->error = -108;
    return;
  }
  const auto field = int16_t(count + 1);
  uint8_t* f = FieldBytes(d, field);
  std::memset(f, 0, kFieldDescriptorSize);
  PutBuildName(f + kFieldName, block->text);
  f[kFieldTypeByte] = type;
  StoreLE16(f + kFieldAlphaLength, uint16_t(block->long3));
  // A subtable field names no index and no choice list either.
  StoreLE16(f + kFieldIndexNumber, uint16_t(-1));
  StoreLE16(f + kFieldChoiceList, uint16_t(-1));
  if (type == kFieldSubtable) {
    StoreLE16(f + kFieldSubtableId, uint16_t(subtableId));
  } else {
    StoreLE16(f + kFieldFlags, uint16_t(block->long4 & 0xFFFF));
    StoreLE16(f + 60, kNewFieldWord60);
  }
  DescSet16(d, kDescFieldCount, field);
  block->second = field;
  FitBox(d, block->text);
  ComputeFieldOffsets(d);
  OSErr err = RFChangedResource(d);
  if (!err) err = RFUpdateFile(block->first);
  if (err) block->error = err;
}

bool RelatableType(uint8_t type) {
  switch (type) {
    case kFieldAlpha: case kFieldReal: case kFieldDate: case kFieldBoolean: case kFieldInteger:
    case kFieldLongint: case kFieldTime:
      return true;
    default: return false;
  }
}

// Code 351: field +276 of table +272 relates to field +284 of table +280.
void RelationSet(EntryParamBlock* block) {
  BuildFile file(block->first);
  if (!file.ok()) {
    block->error = file.refusal();
    return;
  }
  Handle header = nullptr, names = nullptr;
  if (OSErr err = LoadHeader(&header, &names)) {
    block->error = err;
    return;
  }
  const int16_t count = HeaderTableCount(header);
  const intptr_t table = block->long1, field = block->long2, related = block->long3, relatedField = block->long4;
  if (table < 1 || table > count || related < 1 || related > count) {
    block->error = kHostBadTable;
    return;
  }
  Handle d = LoadDefinition(HeaderDescriptorId(header, int16_t(table)));
  Handle r = LoadDefinition(HeaderDescriptorId(header, int16_t(related)));
  if (!d || !r) {
    block->error = kStructureDamaged;
    return;
  }
  // A related field below 1 names no field either.
  if (relatedField < 1 || relatedField > DescriptorFieldCount(r) || field < 1 || field > DescriptorFieldCount(d) ||
      !RelatableType(FieldTypeOf(d, int16_t(field)))) {
    block->error = kHostBadField;
    return;
  }
  uint8_t* f = FieldBytes(d, int16_t(field));
  StoreLE16(f + kFieldRelatedTable, uint16_t(related));
  StoreLE16(f + kFieldRelatedField, uint16_t(relatedField));
  StoreLE16(f + kFieldFollowSwitch, 0);
  f[kFieldFlags + 1] |= kRelationBits;
  OSErr err = RFChangedResource(d);
  if (!err) err = RFUpdateFile(block->first);
  if (err) block->error = err;
}

}  // namespace

bool StructureBuildingEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_STRUCTURE_TABLE_ADD: TableAdd(block); return true;
    case EX_STRUCTURE_FIELD_ADD: FieldAdd(block); return true;
    case EX_STRUCTURE_RELATION_SET: RelationSet(block); return true;
    default: return false;
  }
}
