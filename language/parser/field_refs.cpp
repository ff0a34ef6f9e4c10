/*
 * Turns a field of a table or subtable definition into a field-reference token and follows such a
 * token back to its definition. Both directions share one layout: the token's own field belongs to
 * the root table, and each path value is a field one subtable further down. Building searches the
 * tables depth first for the subtable, while resolving walks straight down the path. The name
 * look-ups scan by number from 1, so the lowest number wins when names repeat.
 */
#include "language/parser/field_refs.h"

#include <cstring>

#include "engine/engine.h"
#include "language/tokens/token.h"
#include "platform/text/text_order.h"

namespace {

// Depth-first search of `from` for the subtable definition `target`; on the
// way back the subtable fields are written into path[0..depth).
bool FindSubtablePath(Handle from, Handle target, uint16_t* path, int16_t depth, int16_t* length) {
  // `path` has kMaxFieldPath + 1 slots, 0 to 5, so the search must stop before depth 6 would write
  // past them.
  if (depth >= kMaxFieldPath + 1) return false;
  int16_t count = DescriptorFieldCount(from);
  for (int16_t f = 1; f <= count; ++f) {
    if (FieldTypeOf(from, f) != kFieldSubtable) continue;
    Handle sub = SubtableDescriptor(from, f);
    if (!sub) continue;
    // Set before the descent, so a branch that leads nowhere leaves a value here that the next
    // candidate overwrites. The path counts only when the search answers true.
    path[depth] = uint16_t(f);
    if (sub == target) {
      *length = int16_t(depth + 1);
      return true;
    }
    if (FindSubtablePath(sub, target, path, int16_t(depth + 1), length)) return true;
  }
  return false;
}

}  // namespace

bool MakeFieldRef(Handle descriptor, int16_t field, Token* token) {
  if (!descriptor || field < 1 || field > DescriptorFieldCount(descriptor)) return false;
  int16_t table = DescriptorTableNumber(descriptor);
  if (table > 0) {
    InitToken(token, kTokenField);
    SetTokenFieldRef(token, uint16_t(field), uint16_t(table), 0, nullptr);
    return true;
  }
  // chain[0] is the root table's subtable field, chain[n-1] the field of the
  // level just above `descriptor`.
  uint16_t chain[kMaxFieldPath + 1];
  for (int16_t t = 1; t <= TableCount(); ++t) {
    int16_t levels = 0;
    Handle root = TableDescriptorOf(t);
    if (!root || !FindSubtablePath(root, descriptor, chain, 0, &levels)) continue;
    // The first link goes into the token's field and the wanted field is added at the end, so the
    // path needs as many values as there are levels. With chain {3, 2} in table 7 and field 4 the
    // token gets field 3, table 7 and path {2, 4}.
    if (levels > kMaxFieldPath) return false;
    uint16_t path[kMaxFieldPath];
    for (int16_t i = 1; i < levels; ++i) path[i - 1] = chain[i];
    path[levels - 1] = uint16_t(field);
    InitToken(token, kTokenField);
    SetTokenFieldRef(token, chain[0], uint16_t(t), levels, path);
    return true;
  }
  return false;
}

int16_t ResolveFieldRefDescriptor(const Token* token, Handle* descriptor, int16_t* field,
                                  Handle context) {
  *descriptor = nullptr;
  *field = 0;
  if (token->kind != kTokenField) return 0;
  int16_t table = int16_t(TokenTable(*token));
  Handle d = table == 0 ? context : TableDescriptorOf(table);
  if (!d) return 0;
  int16_t f = int16_t(TokenField(*token));
  int16_t levels = TokenPathLength(*token);
  if (f == 0 && levels == 0) {
    *descriptor = d;
    return 0;
  }
  // The outputs are still null and 0 here and are set only after the whole walk, so a reference
  // that breaks off part way never yields a half-resolved definition.
  if (levels < 0 || levels > kMaxFieldPath) return 0;
  // Each number is checked against its own definition before it is used to go down. Field 3 with
  // path {2, 4} checks 3 in the table, 2 in its subtable and 4 in the next one, where level equals
  // levels and the walk ends.
  for (int16_t level = 0;; ++level) {
    if (f < 1 || f > DescriptorFieldCount(d)) return 0;
    if (level == levels) break;
    d = SubtableDescriptor(d, f);
    if (!d) return 0;
    f = int16_t(TokenPathValue(*token, level));
  }
  *descriptor = d;
  *field = f;
  return f;
}

int16_t FindTableByName(const uint8_t* name, int32_t length) {
  Str255 tableName;
  for (int16_t t = 1; t <= TableCount(); ++t) {
    TableName(t, tableName);
    // Unnamed tables are skipped, so an empty name finds nothing.
    if (tableName[0] > 0 && EqualText(tableName + 1, name, tableName[0], length)) return t;
  }
  return 0;
}

int16_t FindFieldByName(Handle descriptor, const uint8_t* name, int32_t length) {
  if (!descriptor) return 0;
  Str255 fieldName;
  int16_t count = DescriptorFieldCount(descriptor);
  for (int16_t f = 1; f <= count; ++f) {
    FieldNameOf(descriptor, f, fieldName);
    if (fieldName[0] > 0 && EqualText(fieldName + 1, name, fieldName[0], length)) return f;
  }
  return 0;
}

void FieldNameOf(Handle descriptor, int16_t field, Str255 name) {
  name[0] = 0;
  if (!descriptor || field < 1 || field > DescriptorFieldCount(descriptor)) return;
  const uint8_t* at = reinterpret_cast<const uint8_t*>(*descriptor) + FieldOffset(field) + kFieldName;
  // The stored length byte is capped at 31, which bounds the copy whatever the definition holds.
  uint8_t n = at[0] > 31 ? 31 : at[0];
  name[0] = n;
  std::memcpy(name + 1, at + 1, n);
}
