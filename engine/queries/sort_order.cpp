#include "engine/queries/sort_order.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_selections.h"
#include "engine/queries/query_scan.h"
#include "engine/queries/related_record.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_store.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "engine/records/stored_record.h"
#include "engine/records/table_state.h"
#include "engine/relations/related_records.h"
#include "engine/selections/current_selection.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/fixed_key_sort.h"
#include "foundation/memory/private_heap.h"
#include "foundation/text/extended80.h"
#include "foundation/text/text_compare.h"
#include "platform/base/endian.h"

namespace {

constexpr uint16_t kFieldIndexNotUsed = 0x0200;
constexpr int16_t kSortKeysTag = 0;
constexpr int32_t kSortProgressStep = 1024;
constexpr uint8_t kMaxTextKey = 80;

// A key slot: a kind byte, then the value. Slots are normalised when the
// collation in force gives texts a byte form (TextSortKey): numbers
// big-endian with the sign turned so that bytes order them, texts as their
// sort keys, a descending level's bytes inverted, so that a whole entry
// compares as bytes. Otherwise a slot holds the value as it is and the
// levels are compared one by one.
enum KeyKind : uint8_t { kKeyEmpty = 0, kKeyNumber = 1, kKeyInteger = 2, kKeyText = 3 };
constexpr int32_t kNumberSlot = 1 + 8;
constexpr int32_t kTextSlot = 1 + 1 + kMaxTextKey;

// The criteria lists, by the token in sortLevels[1].
std::map<int32_t, std::vector<SortCriterion>> gCriteria;
int32_t gNextToken = 1;

std::vector<SortCriterion>* ListOf(TableState* state, bool make) {
  auto found = gCriteria.find(state->sortLevels[1]);
  if (found != gCriteria.end()) return &found->second;
  if (!make) return nullptr;
  state->sortLevels[1] = gNextToken++;
  return &gCriteria[state->sortLevels[1]];
}

struct Level {
  const SortCriterion* criterion;
  int16_t table;
  Handle descriptor;
  std::vector<RelationLink> relation;
  int32_t offset;  // of its slot in an entry
  int32_t width;
  int32_t chars;  // of a text key
  bool normalised;
};

int32_t TextSlotWidth(const Level& level) {
  return level.normalised ? 1 + TextSortKeyBytes(level.chars) : kTextSlot;
}

OSErr PrepareLevel(int16_t table, const SortCriterion& c, bool normalised, Level* level) {
  level->criterion = &c;
  level->table = c.table ? c.table : table;
  level->normalised = normalised;
  level->chars = kMaxTextKey;
  if (!c.isField) {
    level->width = TextSlotWidth(*level);
    return 0;
  }
  level->descriptor = TableDescriptorOf(level->table);
  if (!level->descriptor) return kTableNotValid;
  if (c.field < 1 || c.field > DescriptorFieldCount(level->descriptor)) return kBadQueryField;
  uint8_t type = FieldTypeOf(level->descriptor, c.field);
  if (type == kFieldPicture || type == kFieldBlob || type == kFieldSubtable) return kQueryTypeMismatch;
  if (level->table != table && !FindRelationPath(table, level->table, &level->relation)) return kNoRelation;
  if (type == kFieldAlpha) {
    // An alpha value is never longer than its field holds.
    int16_t limit = FieldGet16(level->descriptor, c.field, kFieldAlphaLength);
    if (limit >= 1 && limit <= kMaxTextKey) level->chars = limit;
  }
  level->width = type == kFieldAlpha || type == kFieldText ? TextSlotWidth(*level) : kNumberSlot;
  return 0;
}

// Slots start zeroed: an empty slot is all zeros.
void StoreText(uint8_t* slot, const uint8_t* text, int32_t length, const Level& level) {
  slot[0] = kKeyText;
  if (level.normalised) {
    TextSortKey(text, length, level.chars, slot + 1);
    return;
  }
  slot[1] = text ? uint8_t(std::min<int32_t>(length, kMaxTextKey)) : 0;
  if (slot[1]) std::memcpy(slot + 2, text, slot[1]);
}

void StoreInteger(uint8_t* slot, int64_t x, const Level& level) {
  slot[0] = kKeyInteger;
  if (level.normalised) StoreBE64(slot + 1, uint64_t(x) ^ (uint64_t(1) << 63));
  else std::memcpy(slot + 1, &x, 8);
}

void StoreReal(uint8_t* slot, double x, const Level& level) {
  slot[0] = kKeyNumber;
  if (!level.normalised) {
    std::memcpy(slot + 1, &x, 8);
    return;
  }
  if (x == 0) x = 0;  // -0 sorts with 0
  uint64_t bits;
  std::memcpy(&bits, &x, 8);
  StoreBE64(slot + 1, bits >> 63 ? ~bits : bits | (uint64_t(1) << 63));
}

// A value as a key; kinds without an order leave the slot empty.
void StoreValue(uint8_t* slot, const TaggedValue& v, const Level& level) {
  switch (v.tag) {
    case kTagAlpha: StoreText(slot, ValueString(&v) + 1, ValueString(&v)[0], level); break;
    case kTagText: {
      Handle h = ValueTextHandle(&v);
      if (h) StoreText(slot, reinterpret_cast<const uint8_t*>(*h), HeapGetHandleSize(h), level);
      else StoreText(slot, nullptr, 0, level);
      break;
    }
    case kTagReal: StoreReal(slot, ValueReal(&v), level); break;
    case kTagInteger: StoreInteger(slot, ValueInteger(&v), level); break;
    case kTagLongint: StoreInteger(slot, ValueLongint(&v), level); break;
    case kTagTime: StoreInteger(slot, ValueTime(&v), level); break;
    case kTagBoolean: StoreInteger(slot, ValueBoolean(&v), level); break;
    case kTagDate: {
      DateRec d = ValueDate(&v);
      StoreInteger(slot, (int64_t(d.year) << 16) | (int64_t(d.month) << 8) | int64_t(uint8_t(d.day)), level);
      break;
    }
    case kTagEightByte:
      StoreInteger(slot, int64_t((uint64_t(uint32_t(ValueEightByteHigh(&v))) << 32) | uint32_t(ValueEightByteLow(&v))),
                   level);
      break;
    default: break;
  }
}

OSErr LevelKey(int16_t table, int32_t record, const RecordBuffer* buffer, const Level& level, uint8_t* slot) {
  std::memset(slot, 0, size_t(level.width));
  TaggedValue value{};
  const SortCriterion& c = *level.criterion;
  if (!c.isField) {
    if (OSErr err = Host().EvaluateFormula(c.formula, table, record, &value)) return err;
    StoreValue(slot, value, level);
    return 0;
  }
  if (!buffer) return 0;
  RecordBuffer* related = nullptr;
  if (!level.relation.empty()) {
    if (OSErr err = LoadRelatedRecord(level.relation, table, buffer, &related)) return err;
    if (!related) return 0;
    buffer = related;
  }
  OSErr err = GetFieldValue(level.descriptor, buffer, c.field, &value);
  if (!err) StoreValue(slot, value, level);
  DisposeRecordBuffer(level.descriptor, related);
  return err;
}

int16_t CompareSlots(const uint8_t* a, const uint8_t* b) {
  if (a[0] != b[0]) return a[0] < b[0] ? kTextBefore : kTextAfter;
  switch (a[0]) {
    case kKeyText: return CompareText(a + 2, b + 2, a[1], b[1], kCompareForSort);
    case kKeyNumber: {
      double x, y;
      std::memcpy(&x, a + 1, 8);
      std::memcpy(&y, b + 1, 8);
      return x < y ? kTextBefore : y < x ? kTextAfter : kTextsEqual;
    }
    case kKeyInteger: {
      int64_t x, y;
      std::memcpy(&x, a + 1, 8);
      std::memcpy(&y, b + 1, 8);
      return x < y ? kTextBefore : y < x ? kTextAfter : kTextsEqual;
    }
    default: return kTextsEqual;
  }
}

// A level read straight from the stored form: a field of the table itself of
// a type whose key needs no record buffer.
bool ReadsStoredForm(int16_t table, const Level& level) {
  if (!level.criterion->isField || level.table != table || !level.relation.empty()) return false;
  uint8_t type = FieldTypeOf(level.descriptor, level.criterion->field);
  return type == kFieldAlpha || type == kFieldReal || type == kFieldInteger || type == kFieldLongint ||
         type == kFieldTime;
}

// The level's key from a validated stored form, as LevelKey makes it from
// the record buffer; false when the value is stored in another type or
// past the offsets (the record buffer converts it).
bool StoredFormKey(const uint8_t* form, const Level& level, uint8_t* slot) {
  int16_t field = level.criterion->field;
  uint8_t want = FieldTypeOf(level.descriptor, field);
  uint8_t type = 0;
  const uint8_t* value = nullptr;
  if (!StoredFieldValue(form, field, &type, &value) || type != want) return false;
  switch (type) {
    case kFieldAlpha: {
      int16_t limit = FieldGet16(level.descriptor, field, kFieldAlphaLength);
      if (limit < 1 || limit > kAlphaMaxChars || value[0] > limit) return false;
      StoreText(slot, value + 1, value[0], level);
      return true;
    }
    case kFieldReal: {
      Extended80 x;
      std::memcpy(x.bytes, value, 10);
      double d = 0;
      Extended80ToDouble(&x, &d);
      StoreReal(slot, d, level);
      return true;
    }
    case kFieldInteger: StoreInteger(slot, int16_t(LoadLE16(value)), level); return true;
    default: StoreInteger(slot, int32_t(LoadLE32(value)), level); return true;
  }
}

// Where an entry keeps what is not compared: normalised entries end with
// their position (big-endian, the last thing compared: equal keys keep
// their order) and then the record number; the others start with the
// record number.
struct EntryLayout {
  bool normalised;
  bool radix;  // normalised keys sorted by radix (needs its scratch)
  int32_t keyWidth;  // bytes compared, the position included
  int32_t stride;
  int32_t RecordAt() const { return normalised ? keyWidth : 0; }
};

// A normalised entry made comparable as bytes: descending levels inverted,
// the position last.
void FinishEntry(uint8_t* entry, int32_t i, const std::vector<Level>& levels, const EntryLayout& layout) {
  if (!layout.normalised) return;
  for (const Level& level : levels)
    if (!level.criterion->ascending)
      for (int32_t b = 0; b < level.width; ++b) entry[level.offset + b] = uint8_t(~entry[level.offset + b]);
  StoreBE32(entry + layout.keyWidth - 4, uint32_t(i));
}

// Reads every selected record once and fills its entry: the record number,
// then one key slot per level.
OSErr FillEntries(int16_t table, int32_t n, const std::vector<Level>& levels, uint8_t* entries,
                  const EntryLayout& layout) {
  int32_t stride = layout.stride;
  Handle d = TableDescriptorOf(table);
  OSErr err = 0;
  bool forms = true;
  for (const Level& level : levels) forms = forms && ReadsStoredForm(table, level);
  std::vector<uint8_t> form;
  for (int32_t i = 0; i < n && !err; ++i) {
    if (i % kSortProgressStep == 0 && i && ProgressAndStopRequested(i, n)) {
      err = kQueryStopped;
      break;
    }
    uint8_t* entry = entries + int64_t(i) * stride;
    int32_t record = GetSelectedRecord(i, table);
    std::memset(entry, 0, size_t(stride));
    std::memcpy(entry + layout.RecordAt(), &record, 4);
    bool stored = record >= 0 && record < kFirstTransactionRecord;
    if (forms && stored) {
      // Only the named fields, straight from the stored form.
      err = LoadStoredForm(table, record, &form);
      if (err) break;
      bool done = true;
      for (size_t l = 0; l < levels.size() && done; ++l)
        done = StoredFormKey(form.data(), levels[l], entry + levels[l].offset);
      if (done) {
        FinishEntry(entry, i, levels, layout);
        continue;
      }
    }
    RecordBuffer* buffer = nullptr;
    if (stored) err = LoadRecordIntoBuffer(d, &buffer, record, table);
    for (size_t l = 0; l < levels.size() && !err; ++l)
      err = LevelKey(table, record, buffer, levels[l], entry + levels[l].offset);
    DisposeRecordBuffer(d, buffer);
    FinishEntry(entry, i, levels, layout);
  }
  Host().Progress(0, 0);
  return err;
}

bool SortAlongIndex(int16_t table, const std::vector<Level>& levels) {
  if (levels.size() != 1 || !levels[0].criterion->isField || levels[0].table != table) return false;
  int16_t field = levels[0].criterion->field;
  if (uint16_t(FieldGet16(levels[0].descriptor, field, kFieldFlags)) & kFieldIndexNotUsed) return false;
  int32_t index = FieldIndexNumber(table, field);
  IndexInfo info;
  return index > 0 && GetIndexInfo(index, &info) && !info.damaged;
}

OSErr SortByKeys(int16_t table, int32_t n, const std::vector<Level>& levels, const EntryLayout& layout) {
  int64_t scratch = layout.radix ? FixedKeySortScratchBytes(n) : 0;
  int64_t bytes = scratch + int64_t(n) * (layout.stride + 4);
  if (bytes > INT32_MAX) return kNotEnoughMemoryToSort;
  // Kept inside the private heap when there is one: a sort must not take the
  // memory the records and the cache live on.
  Handle block = PrivateHeap ? HeapNewHandleOpt(int32_t(bytes), kSortKeysTag) : HeapNewHandle(int32_t(bytes), kSortKeysTag);
  if (!block) return kNotEnoughMemoryToSort;
  // Locked: the records are read with yields between them.
  HeapLockHandle(block);
  // The sort's scratch first, then the order: both stay aligned whatever
  // the entries' width.
  uint8_t* base = reinterpret_cast<uint8_t*>(*block);
  int32_t* order = reinterpret_cast<int32_t*>(base + scratch);
  uint8_t* entries = base + scratch + int64_t(n) * 4;
  int32_t stride = layout.stride;
  OSErr err = FillEntries(table, n, levels, entries, layout);
  if (!err && layout.radix) {
    SortFixedKeys(entries, n, stride, layout.keyWidth, base, order);
  } else if (!err && layout.normalised) {
    // Every key ends with its position: no two are equal.
    for (int32_t i = 0; i < n; ++i) order[i] = i;
    size_t width = size_t(layout.keyWidth);
    std::sort(order, order + n, [&](int32_t x, int32_t y) {
      return std::memcmp(entries + int64_t(x) * stride, entries + int64_t(y) * stride, width) < 0;
    });
  } else if (!err) {
    for (int32_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order, order + n, [&](int32_t x, int32_t y) {
      const uint8_t* a = entries + int64_t(x) * stride;
      const uint8_t* b = entries + int64_t(y) * stride;
      for (const Level& level : levels) {
        int16_t c = CompareSlots(a + level.offset, b + level.offset);
        if (c != kTextsEqual) return (c == kTextBefore) == (level.criterion->ascending != 0);
      }
      return false;
    });
  }
  for (int32_t i = 0; i < n && !err; ++i) {
    int32_t record;
    std::memcpy(&record, entries + int64_t(order[i]) * stride + layout.RecordAt(), 4);
    err = SetSelectedRecord(i, table, record);
  }
  HeapUnlockHandle(block);
  HeapDisposeHandle(block);
  return err;
}

OSErr SortFail(OSErr err) {
  EngineError = err;
  return err;
}

}  // namespace

void ClearSortOrder(int16_t table) {
  TableState* state = CurrentTableState(table);
  if (!state) return;
  if (std::vector<SortCriterion>* list = ListOf(state, false)) {
    for (SortCriterion& c : *list)
      if (c.formula) HeapDisposeHandle(c.formula);
    gCriteria.erase(state->sortLevels[1]);
  }
  state->sortLevels[0] = 0;
  state->sortLevels[1] = 0;
}

OSErr AddSortCriterion(int16_t table, bool isField, bool ascending, int16_t field, int16_t fieldTable,
                       Handle formula) {
  TableState* state = CurrentTableState(table);
  std::vector<SortCriterion>* list = state ? ListOf(state, true) : nullptr;
  OSErr err = !state ? kTableNotValid : list->size() >= size_t(kMaxSortCriteria) ? OSErr(-50) : OSErr(0);
  if (err) {
    if (formula) HeapDisposeHandle(formula);
    return SortFail(err);
  }
  list->push_back(SortCriterion{uint8_t(isField), uint8_t(ascending), field, fieldTable, isField ? nullptr : formula});
  if (isField && formula) HeapDisposeHandle(formula);
  state->sortLevels[0] = int32_t(list->size());
  return 0;
}

const SortCriterion* SortCriteria(int16_t table, int16_t* count) {
  TableState* state = CurrentTableState(table);
  std::vector<SortCriterion>* list = state ? ListOf(state, false) : nullptr;
  *count = list ? int16_t(list->size()) : 0;
  return list && !list->empty() ? list->data() : nullptr;
}

OSErr SortSelection(int16_t table, int16_t, int16_t editorFlag, int16_t) {
  TableState* state = CurrentTableState(table);
  if (!state || !TableDescriptorOf(table)) return SortFail(kTableNotValid);
  if (editorFlag) return 0;
  std::vector<SortCriterion>* list = ListOf(state, false);
  int32_t n = state->recordCount;
  if (!list || list->empty() || n < 2) {
    state->position = 0;
    return 0;
  }
  // From the fastest form to the smallest, as memory allows: normalised keys
  // sorted by radix, the same keys without the radix's scratch, the values
  // as they are (narrower for long texts). 55540 when none fits.
  OSErr err = kNotEnoughMemoryToSort;
  for (int form = TextSortKeysAvailable() ? 0 : 2; form < 3 && err == kNotEnoughMemoryToSort; ++form) {
    std::vector<Level> levels(list->size());
    EntryLayout layout{form < 2, form == 0, 0, 0};
    int32_t at = layout.normalised ? 0 : 4;
    for (size_t l = 0; l < list->size(); ++l) {
      if (OSErr e = PrepareLevel(table, (*list)[l], layout.normalised, &levels[l])) return SortFail(e);
      levels[l].offset = at;
      at += levels[l].width;
    }
    layout.keyWidth = layout.normalised ? at + 4 : at;
    layout.stride = layout.normalised ? at + 8 : at;
    if (SortAlongIndex(table, levels)) {
      err = IndexSort(table, levels[0].criterion->field, levels[0].criterion->ascending);
      break;
    }
    err = SortByKeys(table, n, levels, layout);
  }
  if (err) return SortFail(err);
  state->position = 0;
  return 0;
}
