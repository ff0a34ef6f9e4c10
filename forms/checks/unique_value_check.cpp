// The duplicate check of unique indexed fields.
#include <cstring>

#include "forms/checks/entry_checks.h"
#include "foundation/memory/bits.h"
#include "platform/tbx/text_edit.h"

namespace {

// Bit 9 of a field's flags: its index is not used for entry checks.
constexpr uint16_t kFieldIndexUnused = 0x0200;
// Selects all of any entry text.
constexpr int32_t kWholeText = 30000;

}  // namespace

void CheckUniqueValue(EntryCheck* check, Handle fieldTable, int16_t fieldTableNumber, int16_t field,
                      const SearchKey& key, int32_t recordNumber, RecordBuffer* fieldRecord) {
  if (check->checksOff || fieldTable == nullptr) return;
  const uint16_t flags = uint16_t(FieldGet16(fieldTable, field, kFieldFlags));
  if ((flags & kFieldIndexed) == 0 || (flags & kFieldUnique) == 0 || (flags & kFieldIndexUnused) != 0) return;
  const int32_t index = FieldIndexNumber(fieldTableNumber, field);
  if (index <= 0 || !BeginIndexAccess(index)) return;
  // A new record's number is no stored record's, so any match is another
  // record. A read error (below -1) is no match: the save checks again.
  const int32_t found = FindRecordByKey(key, index, 0);
  EndIndexAccess();
  if (found < 0 || found == recordNumber) return;
  uint8_t name[32];
  std::memcpy(name, *fieldTable + FieldOffset(field) + kFieldName, sizeof name);
  if (name[0] > 31) name[0] = 31;
  RefuseEntry(check, kRecordMessagesList, kDuplicateValueItem, name);
  if (check->entryArea != nullptr) TextEditSelect(0, kWholeText, check->entryArea);
  if (fieldRecord != nullptr && field > 0 && field < kChangedBitmapBytes * 8)
    BitClear(fieldRecord->eventChanged, field);
}
