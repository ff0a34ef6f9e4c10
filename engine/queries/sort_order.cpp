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
#include "foundation/memory/private_heap.h"
#include "foundation/text/extended80.h"
#include "foundation/text/text_compare.h"
#include "platform/base/endian.h"

namespace {

constexpr uint16_t kFieldIndexNotUsed = 0x0200;
constexpr int16_t kSortKeysTag = 0;
constexpr int32_t kSortProgressStep = 1024;
constexpr uint8_t kMaxTextKey = 80;

// A key slot: a kind byte, then the value.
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
};

OSErr PrepareLevel(int16_t table, const SortCriterion& c, Level* level) {
  level->criterion = &c;
  level->table = c.table ? c.table : table;
  if (!c.isField) {
    level->width = kTextSlot;
    return 0;
  }
  level->descriptor = TableDescriptorOf(level->table);
  if (!level->descriptor) return kTableNotValid;
  if (c.field < 1 || c.field > DescriptorFieldCount(level->descriptor)) return kBadQueryField;
  uint8_t type = FieldTypeOf(level->descriptor, c.field);
  if (type == kFieldPicture || type == kFieldBlob || type == kFieldSubtable) return kQueryTypeMismatch;
  if (level->table != table && !FindRelationPath(table, level->table, &level->relation)) return kNoRelation;
  level->width = type == kFieldAlpha || type == kFieldText ? kTextSlot : kNumberSlot;
  return 0;
}

void StoreText(uint8_t* slot, const uint8_t* text, int32_t length) {
  slot[0] = kKeyText;
  slot[1] = uint8_t(std::min<int32_t>(length, kMaxTextKey));
  if (slot[1]) std::memcpy(slot + 2, text, slot[1]);
}

void StoreInteger(uint8_t* slot, int64_t x) {
  slot[0] = kKeyInteger;
  std::memcpy(slot + 1, &x, 8);
}

// A value as a key; kinds without an order leave the slot empty.
void StoreValue(uint8_t* slot, const TaggedValue& v) {
  slot[0] = kKeyEmpty;
  switch (v.tag) {
    case kTagAlpha: StoreText(slot, ValueString(&v) + 1, ValueString(&v)[0]); break;
    case kTagText: {
      Handle h = ValueTextHandle(&v);
      if (h) StoreText(slot, reinterpret_cast<const uint8_t*>(*h), HeapGetHandleSize(h));
      else StoreText(slot, nullptr, 0);
      break;
    }
    case kTagReal: {
      double x = ValueReal(&v);
      slot[0] = kKeyNumber;
      std::memcpy(slot + 1, &x, 8);
      break;
    }
    case kTagInteger: StoreInteger(slot, ValueInteger(&v)); break;
    case kTagLongint: StoreInteger(slot, ValueLongint(&v)); break;
    case kTagTime: StoreInteger(slot, ValueTime(&v)); break;
    case kTagBoolean: StoreInteger(slot, ValueBoolean(&v)); break;
    case kTagDate: {
      DateRec d = ValueDate(&v);
      StoreInteger(slot, (int64_t(d.year) << 16) | (int64_t(d.month) << 8) | int64_t(uint8_t(d.day)));
      break;
    }
    case kTagEightByte:
      StoreInteger(slot, int64_t((uint64_t(uint32_t(ValueEightByteHigh(&v))) << 32) | uint32_t(ValueEightByteLow(&v))));
      break;
    default: break;
  }
}

OSErr LevelKey(int16_t table, int32_t record, const RecordBuffer* buffer, const Level& level, uint8_t* slot) {
  slot[0] = kKeyEmpty;
  TaggedValue value{};
  const SortCriterion& c = *level.criterion;
  if (!c.isField) {
    if (OSErr err = Host().EvaluateFormula(c.formula, table, record, &value)) return err;
    StoreValue(slot, value);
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
  if (!err) StoreValue(slot, value);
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
      StoreText(slot, value + 1, value[0]);
      return true;
    }
    case kFieldReal: {
      Extended80 x;
      std::memcpy(x.bytes, value, 10);
      double d = 0;
      Extended80ToDouble(&x, &d);
      slot[0] = kKeyNumber;
      std::memcpy(slot + 1, &d, 8);
      return true;
    }
    case kFieldInteger: StoreInteger(slot, int16_t(LoadLE16(value))); return true;
    default: StoreInteger(slot, int32_t(LoadLE32(value))); return true;
  }
}

// Reads every selected record once and fills its entry: the record number,
// then one key slot per level.
OSErr FillEntries(int16_t table, int32_t n, const std::vector<Level>& levels, uint8_t* entries, int32_t stride) {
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
    std::memcpy(entry, &record, 4);
    bool stored = record >= 0 && record < kFirstTransactionRecord;
    if (forms && stored) {
      // Only the named fields, straight from the stored form.
      err = LoadStoredForm(table, record, &form);
      if (err) break;
      bool done = true;
      for (size_t l = 0; l < levels.size() && done; ++l)
        done = StoredFormKey(form.data(), levels[l], entry + levels[l].offset);
      if (done) continue;
    }
    RecordBuffer* buffer = nullptr;
    if (stored) err = LoadRecordIntoBuffer(d, &buffer, record, table);
    for (size_t l = 0; l < levels.size() && !err; ++l)
      err = LevelKey(table, record, buffer, levels[l], entry + levels[l].offset);
    DisposeRecordBuffer(d, buffer);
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

OSErr SortByKeys(int16_t table, int32_t n, const std::vector<Level>& levels, int32_t stride) {
  int64_t bytes = int64_t(n) * (stride + 4);
  if (bytes > INT32_MAX) return kNotEnoughMemoryToSort;
  // Kept inside the private heap when there is one: a sort must not take the
  // memory the records and the cache live on.
  Handle block = PrivateHeap ? HeapNewHandleOpt(int32_t(bytes), kSortKeysTag) : HeapNewHandle(int32_t(bytes), kSortKeysTag);
  if (!block) return kNotEnoughMemoryToSort;
  // Locked: the records are read with yields between them.
  HeapLockHandle(block);
  // The order first: its numbers stay aligned whatever the entries' width.
  int32_t* order = reinterpret_cast<int32_t*>(*block);
  uint8_t* entries = reinterpret_cast<uint8_t*>(*block) + int64_t(n) * 4;
  OSErr err = FillEntries(table, n, levels, entries, stride);
  if (!err) {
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
    for (int32_t i = 0; i < n && !err; ++i) {
      int32_t record;
      std::memcpy(&record, entries + int64_t(order[i]) * stride, 4);
      err = SetSelectedRecord(i, table, record);
    }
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
  std::vector<Level> levels(list->size());
  int32_t stride = 4;
  for (size_t l = 0; l < list->size(); ++l) {
    if (OSErr err = PrepareLevel(table, (*list)[l], &levels[l])) return SortFail(err);
    levels[l].offset = stride;
    stride += levels[l].width;
  }
  OSErr err = SortAlongIndex(table, levels) ? IndexSort(table, levels[0].criterion->field, levels[0].criterion->ascending)
                                            : SortByKeys(table, n, levels, stride);
  if (err) return SortFail(err);
  state->position = 0;
  return 0;
}
