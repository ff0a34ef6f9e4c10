/*
 * Builds the wording of the missing-value alerts as length-prefixed strings in the caller's
 * buffers. The two table parts join a message item to a name, and the subtable one gets its name
 * from the definition lookup here.
 */
#include "forms/mandatory/mandatory_texts.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "forms/mandatory/mandatory_fields.h"
#include "foundation/strings/pstring_edit.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/mem/handles.h"

void DefinitionFieldName(Handle table, int16_t field, Str255 name) {
  // Cleared first, so each early return below leaves an empty name.
  name[0] = 0;
  if (!table || !*table || field < 1 || field > DescriptorFieldCount(table)) return;
  if (HandleByteSize(table) < FieldOffset(field) + kFieldDescriptorSize) return;
  const uint8_t* stored = reinterpret_cast<const uint8_t*>(*table) + FieldOffset(field) + kFieldName;
  // A stored length of 40 is cut to 31.
  name[0] = std::min<uint8_t>(stored[0], 31);
  std::memcpy(name + 1, stored + 1, name[0]);
}

void TableTablePart(int16_t tableNumber, Str255 part) {
  Str255 item, name;
  GetIndexedString(item, kMandatoryMessagesList, kMandatoryTableItem);
  TableName(tableNumber, name);
  PStrConcat(part, 256, item, SyntaxStrings[kSymTableOpen], name, SyntaxStrings[kSymTableClose]);
}

// A field outside the definition leaves item 3 alone.
void SubtableTablePart(Handle table, int16_t field, Str255 part) {
  Str255 item, name;
  GetIndexedString(item, kMandatoryMessagesList, kMandatorySubtableItem);
  DefinitionFieldName(table, field, name);
  PStrConcat(part, 256, item, name);
}
