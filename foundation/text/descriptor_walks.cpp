#include "foundation/text/descriptor_walks.h"
#include "platform/base/install_slots.h"

#include "foundation/memory/bits.h"

namespace {

int16_t NoTables() { return 0; }
Handle NoDescriptor(int16_t) { return nullptr; }
int16_t NoFields(Handle) { return 0; }
int16_t NoNumber(Handle) { return 0; }
uint8_t NoType(Handle, int16_t) { return 0; }
Handle NoSubtable(Handle, int16_t) { return nullptr; }
int16_t NoRelation(Handle, int16_t) { return 0; }
int16_t NoFollow(Handle, int16_t) { return 1; }

constexpr StructureReader kNoReader = {NoTables, NoDescriptor, NoFields,   NoNumber,
                                   NoType,   NoSubtable,   NoRelation, NoFollow};
StructureReader gReader = kNoReader;

// Relations add a table to the path at each step (at most 255 steps);
// subtables add nothing, so their nesting is bounded on its own.
constexpr int32_t kMaxWalkDepth = (kMaxSetTable + 1) * 2;

Handle FindParent(Handle d, Handle target, int32_t nesting) {
  if (!d || nesting > kMaxSubtableNesting) return nullptr;
  const int16_t n = gReader.fieldCount(d);
  for (int16_t f = 1; f <= n; ++f)
    if (gReader.fieldType(d, f) == kSubtableFieldType && gReader.subtableDescriptor(d, f) == target)
      return d;
  for (int16_t f = 1; f <= n; ++f) {
    if (gReader.fieldType(d, f) != kSubtableFieldType) continue;
    Handle found = FindParent(gReader.subtableDescriptor(d, f), target, nesting + 1);
    if (found) return found;
  }
  return nullptr;
}

bool InSet(const uint8_t* set, int16_t t) { return BitTestFromEnd(set, t, kTableSetSize); }

bool Reaches(uint8_t* spare, uint8_t* path, Handle d, int32_t depth, int32_t nesting) {
  if (!d || depth > kMaxWalkDepth || nesting > kMaxSubtableNesting) return false;
  const int16_t t = gReader.tableNumber(d);
  bool result = false, added = false, descend = true;
  if (t != 0) {
    // A number outside the sets cannot be kept on the path: not entered.
    if (t < 1 || t > kMaxSetTable || InSet(path, t)) {
      descend = false;
    } else {
      BitSetFromEnd(path, t, kTableSetSize);
      added = true;
    }
    if (!InSet(spare, t)) result = true;
    nesting = 0;
  }
  const int16_t n = descend ? gReader.fieldCount(d) : 0;
  for (int16_t f = 1; f <= n; ++f) {
    Handle next = nullptr;
    int32_t nextNesting = 0;
    if (gReader.fieldType(d, f) == kSubtableFieldType) {
      next = gReader.subtableDescriptor(d, f);
      nextNesting = nesting + 1;
    } else {
      const int16_t r = gReader.relatedTable(d, f);
      if (r > 0 && gReader.followSwitch(d, f) == 0) next = gReader.tableDescriptor(r);
    }
    if (next && Reaches(spare, path, next, depth + 1, nextNesting)) {
      result = true;
      if (t != 0) BitClearFromEnd(spare, t, kTableSetSize);
    }
  }
  if (added) BitClearFromEnd(path, t, kTableSetSize);
  return result;
}

}  // namespace

static InstallSlot structureReaderSlot("InstallStructureReader", SlotNeed::kRequired);
void InstallStructureReader(const StructureReader* reader) {
  structureReaderSlot.Fill(reader != nullptr);
  if (!reader) {
    gReader = kNoReader;
    return;
  }
#define QZ_TAKE(f) gReader.f = reader->f ? reader->f : kNoReader.f;
  QZ_TAKE(tableCount) QZ_TAKE(tableDescriptor) QZ_TAKE(fieldCount) QZ_TAKE(tableNumber)
  QZ_TAKE(fieldType) QZ_TAKE(subtableDescriptor) QZ_TAKE(relatedTable) QZ_TAKE(followSwitch)
#undef QZ_TAKE
}

Handle FindParentDescriptor(Handle d, Handle target) { return FindParent(d, target, 0); }

Handle ParentDescriptor(Handle target) {
  if (!target) return nullptr;
  const int16_t count = gReader.tableCount();
  for (int16_t i = 1; i <= count; ++i) {
    Handle found = FindParentDescriptor(gReader.tableDescriptor(i), target);
    if (found) return found;
  }
  return nullptr;
}

int16_t TableNumberOfDescriptor(Handle d) {
  for (int32_t level = 0; d && level <= kMaxSubtableNesting; ++level) {
    const int16_t count = gReader.tableCount();
    for (int16_t i = 1; i <= count; ++i)
      if (gReader.tableDescriptor(i) == d) return i;
    d = ParentDescriptor(d);
  }
  return 0;
}

bool ReachesUsedTable(uint8_t* spare, uint8_t* path, Handle d) {
  if (!spare || !path) return false;
  return Reaches(spare, path, d, 0, 0);
}
