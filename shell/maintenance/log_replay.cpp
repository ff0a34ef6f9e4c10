/*
 * Applies one logged change to the open database. ReplayLogChange reads kind, record and table
 * from the head, then hands record changes to ReplayRecordChange or calls the engine for
 * transactions and flushes. A record's write and its index updates share one RunDirectoryScope
 * inside a RecordWriteScope, and the first error ends the step.
 */
#include "shell/maintenance/log_replay.h"

#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

OSErr ReplayRecordChange(uint8_t kind, int16_t table, int32_t record, Handle data) {
  Handle descriptor = TableDescriptorOf(table);
  if (!descriptor) return kBadTableNumber;
  if (kind == kLogKindDeleted) {
    RecordWriteScope writing;
    return RunDirectoryScope([&] {
      if (OSErr e = UpdateRecordIndexes(table, record, nullptr, kTriggerDelete)) return e;
      return DeleteStoredRecord(table, record);
    });
  }
  if (!data || !*data) return qzerr::kParam;
  auto bytes = reinterpret_cast<const uint8_t*>(*data);
  int32_t size = HandleByteSize(data);
  RecordBuffer* buffer = nullptr;
  // The image is decoded and encoded again before anything is written, so unreadable bytes end
  // here with the database untouched.
  if (OSErr err = ReadStoredRecord(descriptor, &buffer, bytes, size)) return err;
  std::vector<uint8_t> form;
  OSErr err = WriteStoredRecord(descriptor, buffer, &form);
  bool isNew = kind == kLogKindNewRecord;
  int32_t number = isNew ? kNewRecord : record;
  if (!err) {
    RecordWriteScope writing;
    err = RunDirectoryScope([&] {
      // A saved record already has its number, so its indexes go first. A new one gets its number
      // from SaveStoredForm, and only then can index entries refer to it.
      if (!isNew)
        if (OSErr e = UpdateRecordIndexes(table, number, buffer, kTriggerSave)) return e;
      if (OSErr e = SaveStoredForm(table, &number, form.data(), int32_t(form.size()))) return e;
      return isNew ? UpdateRecordIndexes(table, number, buffer, kTriggerSaveNew) : OSErr(0);
    });
  }
  DisposeRecordBuffer(descriptor, buffer);
  if (!err && isNew && number != record) err = kReplayedElsewhere;
  return err;
}

}  // namespace

OSErr ReplayLogChange(const uint8_t* head, Handle data) {
  // Cleared so that the value answered at the end stems from this change; it also covers
  // CancelTransaction, whose outcome is not taken directly.
  EngineError = 0;
  uint8_t kind = head[8];
  auto record = int32_t(LoadBE32(head + 14));
  auto table = int16_t(LoadBE16(head + 18));
  OSErr err = 0;
  switch (kind) {
    case kLogKindNewRecord:
    case kLogKindDeleted:
    case kLogKindSaved:
      err = ReplayRecordChange(kind, table, record, data);
      break;
    case kLogKindTransactionStart:
      err = StartTransaction();
      break;
    case kLogKindTransactionValidated:
      err = ValidateTransaction();
      break;
    case kLogKindTransactionCancelled:
      CancelTransaction();
      break;
    case kLogKindFlushBegins:
      if (DirectoryChanged) err = FlushCache(1);
      break;
    default:
      break;
  }
  return err ? err : EngineError;
}

