/*
 * Prepares the lines of a query once, then tests records against them from left to right.
 * PrepareQueryLines resolves each line to a field, a comparable value and, where possible, an
 * index. SearchLineIndexes must then run before any matching, because an indexed line is answered
 * from its bitmap alone and an unfilled one matches nothing. Each record then goes through
 * RecordMatches with a record buffer, or through RecordMatchesStoredForm when LinesReadStoredForms
 * allows it.
 */
#include "engine/queries/query_scan.h"

#include <cstring>

#include "engine/indexes/index_access.h"
#include "engine/indexes/index_selections.h"
#include "engine/queries/related_record.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_errors.h"
#include "engine/records/stored_record.h"
#include "engine/relations/related_records.h"
#include "engine/selections/record_bitmaps.h"
#include "engine/structure/engine_host.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "engine/structure/table_descriptor.h"
#include "foundation/memory/bits.h"
#include "foundation/memory/private_heap.h"
#include "foundation/text/text_compare.h"

namespace {

// Flag bit of a field whose index queries and statistics leave aside.
constexpr uint16_t kScanFieldIndexNotUsed = 0x0200;
constexpr int16_t kScanQueryBitsTag = 0;

// The order is that of the line's value, so the tests look reversed: for "greater than 10" and a
// record holding 15, 10 sorts before 15, the order is kKeyBefore and the line holds.
bool ComparatorHolds(uint8_t comparator, bool same, int16_t order) {
  // order: where the line's value sorts against the record's.
  switch (comparator) {
    case kCompareEqual: return same;
    case kCompareNotEqual: return !same;
    case kCompareGreater: return order == kKeyBefore;
    case kCompareGreaterOrEqual: return order != kKeyAfter;
    case kCompareLess: return order == kKeyAfter;
    case kCompareLessOrEqual: return order != kKeyBefore;
    default: return false;
  }
}

// Follows the subtable path to the descriptor of the line's field.
OSErr ResolvePath(Handle* d, const QueryPath& path) {
  // Each step replaces *d with the subtable's descriptor, so the next field number is checked
  // against that subtable and not the outer table.
  for (int16_t i = 0; i < path.depth; ++i) {
    int16_t f = path.fields[i];
    if (f < 1 || f > DescriptorFieldCount(*d) || FieldTypeOf(*d, f) != kFieldSubtable) return kBadQueryField;
    if (!(*d = SubtableDescriptor(*d, f))) return kBadQueryField;
  }
  return 0;
}

// Needs the line's descriptor, field and fieldType to be set already. The value ends up in p->item
// in the form the record's own value will take, so the two can be compared directly.
OSErr PrepareValue(const uint8_t* bytes, PreparedLine* p) {
  p->key = QueryLineKey(bytes);
  if (p->fieldType == kFieldText) {
    if (p->key.bytes[0] != kFieldAlpha) return kQueryTypeMismatch;
    // Copies the length byte and the characters, at most 81 bytes since QueryLineKey caps the
    // length at 80.
    std::memcpy(p->item, p->key.bytes + 2, size_t(p->key.bytes[2]) + 1);
  } else if (IsIndexableType(p->fieldType)) {
    p->keySize = KeyItemSize(p->fieldType, FieldGet16(p->descriptor, p->field, kFieldAlphaLength));
    if (KeyItemFromSearchKey(p->fieldType, p->keySize, p->key, p->item)) return kQueryTypeMismatch;
  } else {
    return kQueryTypeMismatch;
  }
  bool text = p->fieldType == kFieldText || p->fieldType == kFieldAlpha;
  // Only texts are searched for the wildcard, as a number's bytes could contain the same value by
  // chance.
  p->pattern = text && std::memchr(p->item + 1, WildcardChar, p->item[0]) != nullptr;
  return 0;
}

// Leaves p->index unset unless the index can answer the line. The bitmap is looked up by record
// number of the queried table, so a field of a related table or of a subtable has to be tested on
// the record instead.
void ChooseIndex(int16_t queryTable, PreparedLine* p) {
  if (p->path.depth != 0 || p->table != queryTable || p->line.comparator == kCompareNotEqual) return;
  if (uint16_t(FieldGet16(p->descriptor, p->field, kFieldFlags)) & kScanFieldIndexNotUsed) return;
  int32_t index = FieldIndexNumber(p->table, p->field);
  IndexInfo info;
  if (index > 0 && GetIndexInfo(index, &info) && !info.damaged) p->index = index;
}

OSErr PrepareLine(int16_t queryTable, const uint8_t* bytes, const uint8_t* pathBytes, bool first, bool useIndexes,
                  PreparedLine* p) {
  p->line = ReadQueryLine(bytes);
  uint8_t logic = p->line.logic;
  // The first line's logic is not checked because the matching loops treat it as kLogicFirst
  // whatever it holds.
  if (!first && (logic < kLogicAnd || logic > kLogicExcept)) return -50;
  if (p->line.comparator < kCompareEqual || p->line.comparator > kCompareLessOrEqual) return -50;
  p->table = p->line.table ? p->line.table : queryTable;
  Handle d = TableDescriptorOf(p->table);
  if (!d) return kTableNotValid;
  if (p->table != queryTable && !FindRelationPath(queryTable, p->table, &p->relation)) return kNoRelation;
  p->field = p->line.field;
  // A negative number needs a path: field -3 with depth 1 and path field 4 means field 3 of the
  // subtable in field 4. After ResolvePath, d describes that subtable.
  if (p->field < 0) {
    if (!pathBytes) return kBadQueryField;
    p->path = ReadQueryPath(pathBytes);
    if (p->path.depth < 1) return kBadQueryField;
    if (OSErr err = ResolvePath(&d, p->path)) return err;
    p->field = int16_t(-p->field);
  }
  // Also catches -32768, which stays negative when its sign is turned in 16 bits.
  if (p->field < 1 || p->field > DescriptorFieldCount(d)) return kBadQueryField;
  p->descriptor = d;
  p->fieldType = FieldTypeOf(d, p->field);
  if (OSErr err = PrepareValue(bytes, p)) return err;
  if (useIndexes) ChooseIndex(queryTable, p);
  return 0;
}

bool TextMatches(const PreparedLine& p, const RecordBuffer* buffer) {
  Handle h = buffer->handles[p.field - 1];
  int32_t length = h ? HeapGetHandleSize(h) : 0;
  // A field without a handle counts as empty text. p.item only supplies a non-null address here,
  // since the length passed with it is 0.
  const uint8_t* text = h ? reinterpret_cast<const uint8_t*>(*h) : p.item;
  const uint8_t* value = p.item + 1;
  bool same = CompareText(text, value, length, p.item[0], kCompareWithPattern) == kTextsEqual;
  // The arguments swap places against the pattern test above, because ComparatorHolds expects the
  // order of the line's value against the record's.
  int16_t order = same ? kKeyEqual : CompareText(value, text, p.item[0], length, kCompareForSort);
  return ComparatorHolds(p.line.comparator, same, order);
}

bool ItemMatches(const PreparedLine& p, const uint8_t* entry) {
  bool same = p.pattern ? CompareText(entry + 1, p.item + 1, entry[0], p.item[0], kCompareWithPattern) == kTextsEqual
                        : SameIndexKey(p.fieldType, p.keySize, p.item, entry);
  // = and # need no order (for texts a second comparison).
  if (p.line.comparator == kCompareEqual || p.line.comparator == kCompareNotEqual)
    return ComparatorHolds(p.line.comparator, same, kKeyEqual);
  // A pattern that matches counts as equal, so >= and <= hold for it while > and < do not.
  int16_t order = same ? kKeyEqual : CompareIndexKey(p.item, entry, p.fieldType, p.keySize);
  return ComparatorHolds(p.line.comparator, same, order);
}

// The same test as an index search makes on its keys.
OSErr ValueMatches(const PreparedLine& p, const RecordBuffer* buffer, bool* match) {
  // The buffer's own field count bounds the access, as the descriptor's count was all that
  // PrepareLine checked.
  if (p.field > buffer->fieldCount) return kBadQueryField;
  if (p.fieldType == kFieldText) {
    *match = TextMatches(p, buffer);
    return 0;
  }
  uint8_t entry[kMaxKeyItemSize] = {};
  if (OSErr err = KeyItemFromRecord(p.descriptor, buffer, p.field, p.fieldType, p.keySize, entry)) return err;
  *match = ItemMatches(p, entry);
  return 0;
}

// Any subrecord at the end of the path from this level down.
OSErr PathMatches(const PreparedLine& p, const RecordBuffer* buffer, int16_t level, bool* match) {
  // With depth 0 this is reached at once and the record's own field is tested.
  if (level == p.path.depth) return ValueMatches(p, buffer, match);
  int16_t f = p.path.fields[level];
  if (f > buffer->fieldCount) return kBadQueryField;
  RecordBuffer* sub = nullptr;
  std::memcpy(&sub, buffer->data + buffer->entries[f - 1].offset, sizeof sub);
  *match = false;
  // One matching subrecord is enough, so "# 3" holds for subrecords 3 and 5 because of the 5. With
  // no subrecords the line fails, even for #.
  for (; sub && !*match; sub = sub->next)
    if (OSErr err = PathMatches(p, sub, int16_t(level + 1), match)) return err;
  return 0;
}

OSErr LineMatches(const PreparedLine& p, int16_t table, int32_t record, const RecordBuffer* buffer, bool* match) {
  // The buffer is not touched for an indexed line. A record number past the end of the bitmap does
  // not match.
  if (p.index > 0) {
    *match = record >= 0 && size_t(record) < p.matches.size() * 8 && BitTest(p.matches.data(), record);
    return 0;
  }
  if (p.relation.empty()) return PathMatches(p, buffer, 0, match);
  RecordBuffer* related = nullptr;
  OSErr err = LoadRelatedRecord(p.relation, table, buffer, &related);
  *match = false;
  // Without a related record the line does not match, whatever its comparator.
  if (!err && related) err = PathMatches(p, related, 0, match);
  DisposeRecordBuffer(TableDescriptorOf(p.table), related);
  return err;
}

}  // namespace

// Stops at the first line refused, leaving the later entries blank, so `prepared` is usable only
// after a result of 0. `paths` may be null when no line has a negative field number.
OSErr PrepareQueryLines(int16_t table, const uint8_t* lines, const uint8_t* paths, int16_t count, bool useIndexes,
                        std::vector<PreparedLine>* prepared) {
  if (!TableDescriptorOf(table)) return kTableNotValid;
  if (count < 0 || count > kMaxQueryLines) return -50;
  prepared->assign(size_t(count), PreparedLine{});
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* path = paths ? paths + i * kQueryPathEntrySize : nullptr;
    if (OSErr err = PrepareLine(table, lines + i * kQueryLineSize, path, i == 0, useIndexes, &(*prepared)[size_t(i)]))
      return err;
  }
  return 0;
}

OSErr SearchLineIndexes(std::vector<PreparedLine>* lines, int32_t slots) {
  for (PreparedLine& p : *lines) {
    if (p.index <= 0) continue;
    int32_t bytes = RecordBitmapBytes(slots);
    Handle bits = HeapNewHandle(bytes, kScanQueryBitsTag);
    if (!bits) return -108;
    // The search adds its records to the bitmap with kSearchOr, so the bitmap has to start out
    // empty.
    std::memset(*bits, 0, size_t(bytes));
    OSErr err = IndexSearch(p.index, p.key, p.line.comparator, kSearchOr, bits);
    if (!err) p.matches.assign(reinterpret_cast<uint8_t*>(*bits), reinterpret_cast<uint8_t*>(*bits) + bytes);
    // Disposed before the error is looked at, so a failed search does not leak the handle.
    HeapDisposeHandle(bits);
    if (err) return err;
  }
  return 0;
}

// When true, records can be decided by number alone, without loading them. It is also true for an
// empty list.
bool AllLinesIndexed(const std::vector<PreparedLine>& lines) {
  for (const PreparedLine& p : lines)
    if (p.index <= 0) return false;
  return true;
}

bool ProgressAndStopRequested(int32_t done, int32_t total) {
  Host().Progress(done, total);
  Host().Yield();
  return Host().StopRequested();
}

// One unfit line rules out stored forms for the whole query, because RecordMatchesStoredForm looks
// at neither paths nor relations. Indexed lines fit regardless of type, as they read no value.
bool LinesReadStoredForms(const std::vector<PreparedLine>& lines, int16_t table) {
  for (const PreparedLine& p : lines)
    if (p.index <= 0 && (p.table != table || p.path.depth != 0 || !p.relation.empty() || !p.keySize ||
                         p.fieldType == kFieldText))
      return false;
  return true;
}

// A false result means the form could not answer, not that the record fails: *match is then unset
// and the record has to go through RecordMatches. A line skipped by the logic is never read, so it
// cannot cause this.
bool RecordMatchesStoredForm(const std::vector<PreparedLine>& lines, int32_t record, const uint8_t* form,
                             bool* match) {
  bool found = false;
  // The key item of the last field read: lines often test one field twice
  // (a range).
  uint8_t entry[kMaxKeyItemSize] = {};
  const PreparedLine* read = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const PreparedLine& p = lines[i];
    uint8_t logic = i == 0 ? uint8_t(kLogicFirst) : p.line.logic;
    if ((logic == kLogicAnd || logic == kLogicExcept) && !found) continue;
    if (logic == kLogicOr && found) continue;
    bool m = false;
    if (p.index > 0) {
      m = record >= 0 && size_t(record) < p.matches.size() * 8 && BitTest(p.matches.data(), record);
    } else {
      // Only a value stored in the field's own type is read here; a missing
      // field or another type (the structure changed since) takes the
      // record buffer's conversions.
      if (!read || read->descriptor != p.descriptor || read->field != p.field || read->fieldType != p.fieldType ||
          read->keySize != p.keySize) {
        // Clears what the previous field left in the item before the new key is written.
        std::memset(entry, 0, size_t(p.keySize));
        if (!KeyItemFromStoredForm(p.descriptor, form, p.field, p.fieldType, p.keySize, entry)) return false;
        // Set only after a successful read, so `read` always names the line whose key `entry`
        // holds.
        read = &p;
      }
      m = ItemMatches(p, entry);
    }
    // An except line gets here only while found is true, so !m amounts to "found and not m".
    found = logic == kLogicExcept ? !m : m;
  }
  *match = found;
  return true;
}

// There is no precedence among the lines: "A or B and C" is (A or B) and C. If A holds, B is
// skipped and C decides; if A and B both fail, C is not tested. An error from a tested line ends
// the work with *match unset.
OSErr RecordMatches(const std::vector<PreparedLine>& lines, int16_t table, int32_t record,
                    const RecordBuffer* buffer, bool* match) {
  bool found = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    uint8_t logic = i == 0 ? uint8_t(kLogicFirst) : lines[i].line.logic;
    // Only lines that can change the answer so far are tested.
    if ((logic == kLogicAnd || logic == kLogicExcept) && !found) continue;
    if (logic == kLogicOr && found) continue;
    bool m = false;
    if (OSErr err = LineMatches(lines[i], table, record, buffer, &m)) return err;
    found = logic == kLogicExcept ? !m : m;
  }
  *match = found;
  return 0;
}
