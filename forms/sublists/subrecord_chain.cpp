/*
 * Answers counts, positions and neighbours in a subtable field's displayed chain by following
 * `shown` from the head the engine gives for the form's record. Nothing is cached: each call
 * starts from the head again, so links changed between two calls are seen. Only the last-of-all
 * lookup leaves the walk to the engine, because it wants the chain that also holds subrecords not
 * displayed.
 */
#include "forms/sublists/subrecord_chain.h"

#include "engine/engine.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/form_window.h"

namespace {

// The head of the displayed chain of the field in the form's record.
RecordBuffer* ChainHead(const FormWindow* form, int16_t field) {
  if (!form || field < 1 || !form->table || !form->record) return nullptr;
  RecordBuffer* first = nullptr;
  GetSubtableField(form->table, static_cast<RecordBuffer*>(form->record), field, &first);
  return first;
}

}  // namespace

// Every walk stops after kMaxSubformRows links, so that a chain that loops
// back on itself cannot hold the process.
int32_t CountSubrecords(const FormWindow* form, int16_t field) {
  int32_t n = 0;
  for (RecordBuffer* r = ChainHead(form, field); r && n < kMaxSubformRows; r = r->shown) ++n;
  return n;
}

// With three rows, n = 2 takes two steps to the last one and n = 3 runs off the end to null. An n
// at the limit or above answers null, not the link where the loop stopped.
RecordBuffer* NthSubrecord(const FormWindow* form, int16_t field, int32_t n) {
  if (n < 0) return nullptr;
  RecordBuffer* r = ChainHead(form, field);
  for (int32_t i = 0; r && i < n && i < kMaxSubformRows; ++i) r = r->shown;
  return n < kMaxSubformRows ? r : nullptr;
}

int32_t SubrecordIndex(const FormWindow* form, int16_t field, const RecordBuffer* subrecord) {
  int32_t n = 0;
  for (RecordBuffer* r = ChainHead(form, field); r && n < kMaxSubformRows; r = r->shown, ++n)
    if (r == subrecord) return n;
  return n;
}

// Null is refused first: the last link's `shown` is null too and would match it.
RecordBuffer* SubrecordBefore(const FormWindow* form, int16_t field, const RecordBuffer* subrecord) {
  if (!subrecord) return nullptr;
  int32_t n = 0;
  for (RecordBuffer* r = ChainHead(form, field); r && n < kMaxSubformRows; r = r->shown, ++n)
    if (r->shown == subrecord) return r;
  return nullptr;
}

bool SubrecordInList(const FormWindow* form, int16_t field, const RecordBuffer* subrecord) {
  if (field < 1 || !subrecord) return false;
  int32_t n = 0;
  for (RecordBuffer* r = ChainHead(form, field); r && n < kMaxSubformRows; r = r->shown, ++n)
    if (r == subrecord) return true;
  return false;
}

RecordBuffer* LastSubrecord(const FormWindow* form, int16_t field) {
  RecordBuffer* last = nullptr;
  int32_t n = 0;
  for (RecordBuffer* r = ChainHead(form, field); r && n < kMaxSubformRows; r = r->shown, ++n) last = r;
  return last;
}

RecordBuffer* LastSubrecordOfAll(const FormWindow* form, int16_t field) {
  if (!form || field < 1 || !form->table || !form->record) return nullptr;
  const int32_t count = SubrecordCount(form->table, static_cast<RecordBuffer*>(form->record), field);
  // The engine's NthSubrecord counts from 1, unlike the one above, so the count itself names the
  // last subrecord.
  return count > 0 ? ::NthSubrecord(form->table, static_cast<RecordBuffer*>(form->record), field, count) : nullptr;
}
