// Named selections, field values of a range of records and a few services
// of the language for packages:
//   354 +8 set: the table's selection kept under the name +10; clear: the
//       named selection made its table's selection (4001, the engine's
//       error; a name over 80 characters is refused with -50);
//   504 the values of fields of a range of the selection, one array per
//       item, as a new handle at +266 holding them in the value stream
//       form (the package owns it; 4001, 4003, -108, the transfer's error);
//   410 the value record at +272 released and made undefined;
//   438 the value record at +272 made an array: kind +276, +280 elements,
//       string length +284 (-108 when memory is short);
//   442 the tables' forms that have a companion 'CCQZ' (those that open
//       as dialogs): +266 their names (16-bit 32 and an empty 32-byte entry,
//       then a 32-byte name per form), +272 their ids (16-bit 0, then one
//       16-bit id per form), +276 the count; both handles the package's.
// A value record's address is the package's own; null is refused (-50).
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/structure_list_entries.h"

namespace {

constexpr OSErr kRecordListBadParameter = -50;
constexpr uint8_t kSelectionNameLimit = 80;
constexpr int32_t kRequestHead = 12;
constexpr int32_t kRequestItemSize = 4;
constexpr int32_t kWholeRange = 2000000000;

void NamedSelectionCopy(EntryParamBlock* block) {
  if (!CheckEntryTable(block)) return;
  if (block->text[0] > kSelectionNameLimit) {
    block->error = kRecordListBadParameter;
    return;
  }
  OSErr err = block->flag ? CopyNamedSelection(block->first, block->text) : UseNamedSelection(block->text);
  ReportEntryError(block, err);
}

int16_t RequestLoad16(const uint8_t* at) {
  int16_t v;
  std::memcpy(&v, at, 2);
  return v;
}
int32_t RequestLoad32(const uint8_t* at) {
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// Code 504. The request (machine order): +0 first record (1-based, 0 from
// the first), +4 count, +8 table, +10 item count, +12 items of table and
// field (16-bit each). Counts are checked against the handle's size.
void SelectionValues(EntryParamBlock* block) {
  auto request = static_cast<Handle>(block->handle);
  block->handle = nullptr;
  if (!request || !*request || HandleByteSize(request) < kRequestHead) {
    block->error = kRecordListBadParameter;
    return;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(*request);
  const int32_t first = RequestLoad32(bytes), count = RequestLoad32(bytes + 4);
  const int16_t table = RequestLoad16(bytes + 8), items = RequestLoad16(bytes + 10);
  if (items < 0 || HandleByteSize(request) < kRequestHead + items * kRequestItemSize) {
    block->error = kRecordListBadParameter;
    return;
  }
  if (table < 1 || table > TableCount()) {
    block->error = kHostBadTable;
    return;
  }
  SelectionArrayTransfer transfer(table);
  for (int16_t i = 0; i < items; ++i) {
    const int16_t t = RequestLoad16(bytes + kRequestHead + i * kRequestItemSize);
    const int16_t f = RequestLoad16(bytes + kRequestHead + i * kRequestItemSize + 2);
    if (t < 1 || t > TableCount()) {
      block->error = kHostBadTable;
      return;
    }
    if (f < 1 || f > DescriptorFieldCount(TableDescriptorOf(t))) {
      block->error = kHostBadField;
      return;
    }
    const int32_t added = transfer.AddTransferField(t, f);
    if (added < 0) {
      block->error = added == -108 ? int16_t(-108) : kHostBadField;
      return;
    }
  }
  const int32_t from = first > 0 ? first - 1 : 0;
  const int32_t to = first > 0 && count >= 0 ? from + count - 1 : kWholeRange;
  if (OSErr err = transfer.CopySelectionToArrays(from, to)) {
    ReportEntryError(block, err);
    return;
  }
  MemStream stream{};
  MemStreamOpen(&stream, 0, 0);
  OSErr err = transfer.WriteArrays(&stream);
  if (!err && !stream.handle) err = -108;
  if (err) {
    MemStreamDispose(&stream);
    block->error = err;
    return;
  }
  block->handle = MemStreamTrim(&stream);  // the package's now

}

void ValueClear(EntryParamBlock* block) {
  auto* value = reinterpret_cast<TaggedValue*>(block->long1);
  if (!value) {
    block->error = kRecordListBadParameter;
    return;
  }
  ClearValue(value);
}

void ArrayDeclare(EntryParamBlock* block) {
  auto* value = reinterpret_cast<TaggedValue*>(block->long1);
  if (!value) {
    block->error = kRecordListBadParameter;
    return;
  }
  if (!DeclareArray(value, uint8_t(block->long2), int32_t(block->long3), true, int16_t(block->long4)))
    block->error = -108;
}

constexpr ResType kFormMethodsType = FourCC("CCQZ");
constexpr int32_t kFormNameSize = 32;

void FormList(EntryParamBlock* block) {
  block->handle = nullptr;
  block->long1 = block->long2 = 0;
  std::vector<FormListEntry> forms;
  for (int16_t t = 1; t <= TableCount(); ++t) {
    Handle list = TableFormList(TableDescriptorOf(t));
    for (int16_t n = 1; n <= FormListCount(list); ++n) {
      FormListEntry e{};
      if (GetFormListEntry(list, n, &e)) forms.push_back(e);
    }
  }
  const auto all = int32_t(forms.size());
  Handle names = AllocZeroedHandle(2 + kFormNameSize + kFormNameSize * all);
  Handle ids = AllocZeroedHandle(2 + 2 * all);
  if (!names || !ids) {
    if (names) FreeHandle(names);
    if (ids) FreeHandle(ids);
    block->error = -108;
    return;
  }
  const int16_t head = kFormNameSize;
  std::memcpy(*names, &head, 2);
  int32_t kept = 0;
  {
    const int16_t previous = RFCurrentFile();
    const uint8_t oneFile = RFOneFileSwitch;
    RFUseFile(StructureFileRefNum);
    RFOneFileSwitch = 1;
    for (const FormListEntry& e : forms) {
      if (!StructureFileRefNum || !RFResourceExists(kFormMethodsType, e.resource, false)) continue;
      std::memcpy(*names + 2 + kFormNameSize * (kept + 1), e.name, size_t(e.name[0]) + 1);
      std::memcpy(*ids + 2 + 2 * kept, &e.resource, 2);
      ++kept;
    }
    RFOneFileSwitch = oneFile;
    RFUseFile(previous);
    RFError = 0;
  }
  ResizeHandle(names, 2 + kFormNameSize + kFormNameSize * kept);  // cut: never fails
  ResizeHandle(ids, 2 + 2 * kept);
  block->handle = names;
  block->long1 = reinterpret_cast<intptr_t>(ids);
  block->long2 = kept;
}

}  // namespace

bool RecordListEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_NAMED_SELECTION_COPY: NamedSelectionCopy(block); return true;
    case EX_SELECTION_VALUES_GET: SelectionValues(block); return true;
    case EX_VALUE_CLEAR: ValueClear(block); return true;
    case EX_ARRAY_DECLARE: ArrayDeclare(block); return true;
    case EX_FORM_LIST: FormList(block); return true;
    default: return false;
  }
}
