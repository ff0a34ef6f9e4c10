/*
 * Keeps the subrecord chains of a record buffer's subtable fields and compares subrecords for
 * sorting. The full chain starts in the field's data and runs through `next`; the displayed chain
 * runs through `shown`. The heads of the displayed and removed chains and the current subrecord
 * sit in a links block with one entry per field, allocated on first need. Deleting takes a
 * subrecord out of both chains, then either keeps it in the removed chain or disposes of it.
 */
#include "engine/records/subtables.h"

#include <cstring>
#include <new>

#include "engine/records/record_buffer.h"
#include "engine/structure/field_types.h"
#include "engine/structure/structure_file.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/date_rec.h"
#include "foundation/text/text_compare.h"

namespace {

bool IsSubtableField(const RecordBuffer* buffer, int16_t field) {
  return buffer && field >= 1 && field <= buffer->fieldCount && buffer->entries[field - 1].type == kFieldSubtable;
}

RecordBuffer* FirstSubrecord(const RecordBuffer* buffer, int16_t field) {
  RecordBuffer* first = nullptr;
  // The pointer is copied as bytes because the field's offset in the data need not suit a
  // pointer's alignment.
  std::memcpy(&first, buffer->data + buffer->entries[field - 1].offset, sizeof(first));
  return first;
}
void SetFirstSubrecord(RecordBuffer* buffer, int16_t field, RecordBuffer* first) {
  std::memcpy(buffer->data + buffer->entries[field - 1].offset, &first, sizeof(first));
}

void MarkChanged(RecordBuffer* buffer, int16_t field) {
  // One bit per field number: field 10 is bit 2 of byte 1. Both bitmaps are set together.
  buffer->changed[field / 8] = uint8_t(buffer->changed[field / 8] | (1u << (field % 8)));
  buffer->eventChanged[field / 8] = uint8_t(buffer->eventChanged[field / 8] | (1u << (field % 8)));
}

// The field's entry of the links block, made on first use; null (with -108
// the caller reports) when it cannot be made.
SubtableLinks* LinksOf(RecordBuffer* buffer, int16_t field) {
  if (!buffer->subtableLinks) {
    // The trailing parentheses zero the block, so every field starts with null chains, no current
    // subrecord and shownSet at 0.
    buffer->subtableLinks = new (std::nothrow) SubtableLinks[size_t(buffer->fieldCount)]();
    if (!buffer->subtableLinks) return nullptr;
  }
  return &buffer->subtableLinks[field - 1];
}
using LinkMember = RecordBuffer* SubtableLinks::*;

RecordBuffer* LinkOf(const RecordBuffer* buffer, int16_t field, LinkMember member) {
  if (!IsSubtableField(buffer, field) || !buffer->subtableLinks) return nullptr;
  return buffer->subtableLinks[field - 1].*member;
}

OSErr SetLinkOf(RecordBuffer* buffer, int16_t field, LinkMember member, RecordBuffer* value) {
  if (!IsSubtableField(buffer, field)) return kBadFieldRequest;
  // Clearing a link that was never made succeeds without allocating the block.
  if (!value && !buffer->subtableLinks) return 0;
  SubtableLinks* links = LinksOf(buffer, field);
  if (!links) return -108;
  links->*member = value;
  return 0;
}

// Until the displayed chain is set, it is the whole chain in order.
SubtableLinks* ShownLinks(RecordBuffer* buffer, int16_t field) {
  SubtableLinks* links = LinksOf(buffer, field);
  if (links && !links->shownSet) {
    RecordBuffer* first = FirstSubrecord(buffer, field);
    // Rewrites `shown` in every subrecord of the full chain. shownSet then keeps later calls from
    // overwriting a chain that a caller has put in place.
    for (RecordBuffer* s = first; s; s = s->next) s->shown = s->next;
    links->shownHead = first;
    links->shownSet = 1;
  }
  return links;
}

// Unlinks target from a chain whose links are `link` members; false when
// it is not there.
bool Unlink(RecordBuffer** head, RecordBuffer* RecordBuffer::*link, RecordBuffer* target) {
  // `at` points to the link that leads to the subrecord, so removing the first one updates *head
  // by the same assignment as any other.
  for (RecordBuffer** at = head; *at; at = &((*at)->*link)) {
    if (*at != target) continue;
    *at = target->*link;
    // The link is cleared so that the removed subrecord no longer leads into the chain it left.
    target->*link = nullptr;
    return true;
  }
  return false;
}

// Bit 0 of the first byte belongs to no field, since fields count from 1 and field 1 uses bit 1.
// Here it is set for a subrecord that is not yet stored.
bool AlreadyStored(const RecordBuffer* subrecord) { return (subrecord->eventChanged[0] & 1) == 0; }

// -1, 0 or 1 as a is before, equal to or after b; false for a type that
// does not sort (set in *sorts).
int CompareValues(const TaggedValue& a, const TaggedValue& b, bool* sorts) {
  *sorts = true;
  switch (a.tag) {
    case kTagAlpha: {
      int16_t order = ComparePStrText(ValueString(&a), ValueString(&b), kCompareForSort);
      return order == kTextAfter ? 1 : order == kTextBefore ? -1 : 0;
    }
    case kTagReal: {
      double x = ValueReal(&a), y = ValueReal(&b);
      return x > y ? 1 : x < y ? -1 : 0;
    }
    case kTagDate: {
      DateRec x = ValueDate(&a), y = ValueDate(&b);
      return DateGreater(&x, &y) ? 1 : DateLess(&x, &y) ? -1 : 0;
    }
    case kTagBoolean: return int(ValueBoolean(&a)) - int(ValueBoolean(&b));
    case kTagInteger: return ValueInteger(&a) > ValueInteger(&b) ? 1 : ValueInteger(&a) < ValueInteger(&b) ? -1 : 0;
    case kTagLongint: case kTagTime: {
      int32_t x = a.tag == kTagTime ? ValueTime(&a) : ValueLongint(&a);
      int32_t y = a.tag == kTagTime ? ValueTime(&b) : ValueLongint(&b);
      return x > y ? 1 : x < y ? -1 : 0;
    }
    default: *sorts = false; return 0;
  }
}

void DisposeRemovedChain(Handle descriptor, RecordBuffer* first) {
  while (first) {
    RecordBuffer* next = first->next;
    DisposeRecordBuffer(descriptor, first);
    first = next;
  }
}

}  // namespace

void GetSubtableField(Handle, RecordBuffer* buffer, int16_t field, RecordBuffer** first) {
  *first = nullptr;
  if (!IsSubtableField(buffer, field)) return;
  // When the links block cannot be allocated, *first stays null, which the caller cannot tell from
  // an empty chain.
  if (SubtableLinks* links = ShownLinks(buffer, field)) *first = links->shownHead;
}

OSErr SetSubtableDisplayChain(Handle, RecordBuffer* buffer, int16_t field, RecordBuffer** subrecord) {
  if (!buffer) return 0;
  // A negative field number stands for the same field as its positive one.
  if (field < 0) field = int16_t(-field);
  if (!IsSubtableField(buffer, field) || !subrecord) return kBadFieldRequest;
  SubtableLinks* links = LinksOf(buffer, field);
  if (!links) return -108;
  // Only the head is taken; the `shown` links behind it must already be in place. A null
  // *subrecord gives an empty displayed chain, which shownSet keeps from being rebuilt as the full
  // one.
  links->shownHead = *subrecord;
  links->shownSet = 1;
  return 0;
}

RecordBuffer* CurrentSubrecord(const RecordBuffer* buffer, int16_t field) {
  return LinkOf(buffer, field, &SubtableLinks::current);
}

OSErr SetCurrentSubrecord(RecordBuffer* buffer, int16_t field, RecordBuffer* subrecord) {
  return SetLinkOf(buffer, field, &SubtableLinks::current, subrecord);
}

OSErr DeleteCurrentSubrecord(Handle descriptor, RecordBuffer* buffer, int16_t field) {
  if (!IsSubtableField(buffer, field)) return kBadFieldRequest;
  RecordBuffer* current = CurrentSubrecord(buffer, field);
  if (!current) return 0;
  // Done before the full chain is cut, so a displayed chain built at this point still contains the
  // subrecord and both chains lose it below.
  SubtableLinks* links = ShownLinks(buffer, field);
  if (!links) return -108;
  RecordBuffer* first = FirstSubrecord(buffer, field);
  // If the current subrecord is not in this field's chain, the call stops here with the field's
  // data and the current link unchanged.
  if (!Unlink(&first, &RecordBuffer::next, current)) return kBadFieldRequest;
  SetFirstSubrecord(buffer, field, first);
  // The result is ignored because a subselection need not contain the current subrecord.
  Unlink(&links->shownHead, &RecordBuffer::shown, current);
  links->current = nullptr;
  MarkChanged(buffer, field);
  if (AlreadyStored(current)) {
    // The removed chain reuses `next`, which is free once Unlink has cut the subrecord out. The
    // latest deletion comes first.
    current->next = links->removed;
    links->removed = current;
  } else {
    DisposeRecordBuffer(SubtableDescriptor(descriptor, field), current);
  }
  return 0;
}

RecordBuffer* DeletedSubrecordList(const RecordBuffer* buffer, int16_t field) {
  return LinkOf(buffer, field, &SubtableLinks::removed);
}

OSErr SetDeletedSubrecordList(RecordBuffer* buffer, int16_t field, RecordBuffer* head) {
  return SetLinkOf(buffer, field, &SubtableLinks::removed, head);
}

bool CompareSubrecords(int32_t j, int32_t k, const SubrecordSort* criteria) {
  bool answer = true;
  for (int16_t i = 0; i < criteria->levelCount; ++i) {
    const SubrecordSortLevel& level = criteria->levels[i];
    TaggedValue a, b;
    if (GetFieldValue(criteria->descriptor, criteria->subrecords[j], level.field, &a) != 0 ||
        GetFieldValue(criteria->descriptor, criteria->subrecords[k], level.field, &b) != 0)
      continue;
    bool sorts = false;
    int order = CompareValues(a, b, &sorts);
    if (!sorts) continue;
    // The level's direction flips the result: for integers 5 and 3 the order is 1, which answers
    // true ascending and false descending.
    answer = (a.tag == kTagAlpha ? order > 0 : order >= 0) != (level.descending != 0);
    // The first level with a difference decides. On a tie the next level is tried, and levels
    // whose values cannot be read or do not sort are passed over.
    if (order != 0) return answer;
  }
  return answer;
}

void DisposeSubtableLinks(Handle descriptor, RecordBuffer* buffer) {
  if (!buffer || !buffer->subtableLinks) return;
  // Only the removed chains are owned by the links block. Subrecords of the full chain are still
  // reached from the field's data and are not disposed of here.
  for (int16_t f = 1; f <= buffer->fieldCount; ++f)
    if (buffer->subtableLinks[f - 1].removed)
      DisposeRemovedChain(SubtableDescriptor(descriptor, f), buffer->subtableLinks[f - 1].removed);
  delete[] buffer->subtableLinks;
  // A null pointer makes a second call do nothing and lets LinksOf allocate a new block later.
  buffer->subtableLinks = nullptr;
}
