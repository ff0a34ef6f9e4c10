/*
 * Moves record buffers to and from the record store by way of their stored form. Saving builds the
 * whole form before opening the write bracket, so a record that cannot be stored starts no write.
 */
#include "engine/records/record_buffer_store.h"

#include <vector>

#include "engine/records/buffer_stored_form.h"
#include "engine/records/record_errors.h"
#include "engine/records/record_store.h"
#include "foundation/text/record_write.h"

OSErr SaveRecordBuffer(int16_t table, Handle descriptor, RecordBuffer* buffer, int32_t* record) {
  std::vector<uint8_t> form;
  if (OSErr err = WriteStoredRecord(descriptor, buffer, &form)) return err;
  int32_t number = *record;
  {
    RecordWriteScope writing;
    // Works on a local number, so the caller's *record changes only on success.
    if (OSErr err = SaveStoredForm(table, &number, form.data(), int32_t(form.size()))) return err;
  }
  *record = number;
  ForgetRecordChanges(descriptor, buffer);
  return 0;
}

OSErr LoadRecordIntoBuffer(Handle descriptor, RecordBuffer** buffer, int32_t record, int16_t table, int16_t) {
  // The form is read where it lies in its page, not copied out first.
  StoredFormReader reader(table);
  const uint8_t* form = nullptr;
  int32_t size = 0;
  if (OSErr err = reader.Load(record, &form, &size)) return err;
  RecordBuffer* made = nullptr;
  int32_t used = 0;
  if (OSErr err = ReadStoredRecord(descriptor, &made, form, size, &used)) return err;
  // Bytes left over after the last field mean the form does not match its recorded size, so it
  // counts as damaged and the new buffer is dropped.
  if (used != size) {
    DisposeRecordBuffer(descriptor, made);
    EngineReportedError = kReportedBadStored;
    return kRecordDamaged;
  }
  *buffer = made;
  return 0;
}

OSErr DeleteRecordNumber(int16_t table, int32_t record) {
  RecordWriteScope writing;
  return DeleteStoredRecord(table, record);
}
