/*
 * Serves the requests that load, save, delete, lock and select records of a table. Handlers get
 * their body through BodyOf or AddressOf and the table state through TableOrAnswer; these helpers
 * answer a refusal themselves, so the caller just returns. Loading with a trigger and saving make
 * the record the process's current one for the length of the request and clear it afterwards,
 * while locks are followed separately so that those the client held survive. Calls that may load,
 * unload or run a trigger are followed by a new CurrentTableState where the state is still needed.
 */
#include "network/requests/record_requests.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "network/requests/login_requests.h"
#include "network/requests/record_request_values.h"
#include "network/requests/request_body.h"
#include "network/requests/request_loop.h"
#include "network/requests/structure_requests.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kTriggerMethodId = 2;
// The top bit of the table word in a delete request: set, the selection is left as it is.
constexpr uint16_t kKeepSelectionBit = 0x8000;

int16_t Self() { return CurrentProcessContext->processNumber; }

void AnswerRecord(int16_t status) { ReplyToClient(nullptr, 0, status); }

// The body when it holds at least `needed` bytes; else answers and null.
const uint8_t* BodyOf(int32_t needed, int32_t* length = nullptr) {
  // The size is reported even when the body is too short, but then the reply has gone out and the
  // caller must not answer again.
  int32_t size = 0;
  const uint8_t* body = CurrentRequestBody(&size);
  if (length) *length = size;
  if (body && size >= needed) return body;
  AnswerRecord(kStatusBadBody);
  return nullptr;
}

// Like ClientTable, answering 55564 for a table outside the structure.
TableState* TableOrAnswer(int16_t table) {
  TableState* state = ClientTable(table);
  if (!state) AnswerRecord(kBadTableNumber);
  return state;
}

// A record of the table's slots, or one of the process's transaction.
bool RecordNumberValid(int16_t table, int32_t record) {
  // In a table of 100 slots, 0 to 99 are valid. If the transaction has made 3 records,
  // kFirstTransactionRecord + 0 to + 2 are valid as well, inside the transaction only.
  if (record >= 0 && record < TableSlotCount(table)) return true;
  const TableState* state = CurrentTableState(table);
  return InTransaction() && state && record >= kFirstTransactionRecord &&
         record - kFirstTransactionRecord < state->newTransactionRecords;
}

// What the process's transaction adds to the table's record count: its new
// records less the existing ones it deleted.
int32_t TransactionRecordAdjustment(int16_t table) {
  const TransactionRecords* work = TransactionRecordsOf(Self());
  if (!work) return 0;
  auto it = work->tables.find(table);
  if (it == work->tables.end()) return 0;
  int32_t created = 0;
  // An empty form stands for no record and is not counted. Three created forms, one of them empty,
  // and four deleted records give 2 - 4 = -2.
  for (const TransactionFormRef& form : it->second.created)
    if (!form.empty()) ++created;
  return created - int32_t(it->second.deleted.size());
}

// A backup holds off writes made outside a transaction; within one they go on.
bool BackupRefuses() { return Host().BackupRunning() && !InTransaction(); }

bool ReadOnlyFor(const TableState* state, int16_t table, int32_t record) {
  if (state->readOnly) return true;
  const int16_t holder = RecordLockHolder(table, record);
  // For process 7, the holders 0, -1, 7 and -7 leave the record writable, while 9 makes it
  // read-only.
  return holder != 0 && holder != -1 && holder != Self() && holder != -Self();
}

// Loads a record for a client: {read-only flag, stored form}.
OSErr LoadForClient(int16_t table, int32_t record, bool noLock, std::vector<uint8_t>* reply) {
  TableState* state = CurrentTableState(table);
  Handle d = TableDescriptorOf(table);
  std::vector<uint8_t> form;
  EnterBusySection();
  OSErr err = LoadStoredForm(table, record, &form);
  LeaveBusySection();
  // The engine's out-of-range error is turned into the status that clients get for a record past
  // the table's end.
  if (err == kRecordOutOfRange) return kRecordBeyondTable;
  if (err) return err;
  // A lock is tried only when the client wants one and the table is not read-only. Failing to get
  // it is no error: the record is sent with the read-only flag set. A lock gained here stays after
  // the request.
  const bool readOnly = noLock || state->readOnly || !LockRecord(table, record);
  reply->assign(2, 0);
  StoreLE16(reply->data(), readOnly ? 1 : 0);
  // Without a load trigger the stored bytes go out as they were read, and the process's current
  // record is not disturbed.
  if (!TableHasTrigger(table, kTriggerLoad)) {
    reply->insert(reply->end(), form.begin(), form.end());
    return 0;
  }
  // The load trigger sees the record as the table's current record.
  const int32_t previous = state->currentRecord;
  // Another current record is unloaded before this one takes its place.
  if (previous != record) UnloadRecord(table);
  state = CurrentTableState(table);
  RecordBuffer* buffer = nullptr;
  if ((err = LoadRecordIntoBuffer(d, &buffer, record, table)) != 0) return err;
  InstallCurrentRecord(table, record, buffer, readOnly);
  RunTableTrigger(table, kTriggerLoad);
  state = CurrentTableState(table);
  // Written after the trigger has run, so the client receives the changes it made to the record.
  // The form is appended behind the 2-byte flag.
  if (state && state->recordBuffer) err = WriteStoredRecord(d, state->recordBuffer, reply);
  // The record was current only for the request; any lock the connection
  // held on it before stays.
  ClearCurrentRecord(table);
  return err;
}

}  // namespace

TableState* ClientTable(int16_t table) {
  if (table < 1 || table > TableCount() || !TableDescriptorOf(table)) return nullptr;
  TableState* state = CurrentTableState(table);
  // A process gets its table states on first need; null still comes back if they could not be
  // made.
  if (!state) {
    NewTableStatesForProcess(0);
    state = CurrentTableState(table);
  }
  return state;
}

void ServeRecordLoad(int32_t select) {
  const uint8_t* body = BodyOf(kRecordAddressSize);
  if (!body) return;
  const int32_t record = int32_t(LoadLE32(body));
  int16_t table = int16_t(LoadLE16(body + 4));
  const bool noLock = table < 0;
  // A negative table number asks for the record without a lock. -32768 stays negative here and is
  // refused as a table outside the structure.
  if (noLock) table = int16_t(-table);
  if (!TableOrAnswer(table)) return;
  std::vector<uint8_t> reply;
  const OSErr err = LoadForClient(table, record, noLock, &reply);
  if (err) {
    AnswerRecord(err);
    return;
  }
  // The selection changes only once the record has been loaded, so a failed load leaves it as it
  // was.
  if (select) {
    if (OSErr selected = SelectOneRecord(table, record)) {
      AnswerRecord(selected);
      return;
    }
  }
  ReplyToClient(reply.data(), int32_t(reply.size()), 0);
}

void ServeRecordSave(int32_t) {
  int32_t length = 0;
  const uint8_t* body = BodyOf(kRecordAddressSize + kStoredHeadSize, &length);
  if (!body) return;
  if (BackupRefuses()) return AnswerRecord(kStatusDuringBackup);
  const int32_t record = int32_t(LoadLE32(body));
  const int16_t table = int16_t(LoadLE16(body + 4));
  TableState* state = TableOrAnswer(table);
  if (!state) return;
  // Negative numbers skip this check because they mean a new record.
  if (record >= 0 && !RecordNumberValid(table, record)) return AnswerRecord(kStatusBadRecord);
  Handle d = TableDescriptorOf(table);
  // A copy, since the byte swap below works in place.
  std::vector<uint8_t> form(body + kRecordAddressSize, body + length);
  // A form written in the opposite byte order is recognised by its marker and swapped before it is
  // decoded. The body's minimum size guarantees that the marker can be read.
  if (LoadLE16(form.data()) == kStoredMarkerSwapped &&
      SwapStoredRecord(form.data(), int32_t(form.size()), true) < 0) {
    return AnswerRecord(kBadStoredRecord);
  }
  RecordBuffer* buffer = nullptr;
  // The form is decoded before the current record is touched, so a damaged one changes nothing.
  if (OSErr err = ReadStoredRecord(d, &buffer, form.data(), int32_t(form.size()))) return AnswerRecord(err);

  bool tookLock = false;
  // If the record is already current, its lock state is kept. Any other current record is
  // unloaded, and the lock of the one to be saved is worked out anew.
  if (!(state->loaded && state->currentRecord == record)) {
    UnloadRecord(table);
    state = CurrentTableState(table);
    if (record >= 0) {
      const int16_t holder = RecordLockHolder(table, record);
      const bool held = holder == Self() || record >= kFirstTransactionRecord;
      // A free record is locked just for this save, and tookLock remembers to release it. One held
      // by another process is not tried and goes on as read-only.
      tookLock = !held && holder == 0 && LockRecord(table, record);
      SetCurrentRecordLocked(table, held || tookLock);
    }
  }
  InstallCurrentRecord(table, record < 0 ? kNewRecord : record, buffer, record >= 0 && !state->recordLocked);
  const bool isNew = record < 0;
  OSErr err = isNew ? SaveNewRecord(table) : SaveRecord(table);

  std::vector<uint8_t> reply;
  int16_t status = err;
  state = CurrentTableState(table);
  // For a new record the number is known only after the save, so it is taken from the state and
  // not from the request.
  const int32_t number = state ? state->currentRecord : kNoRecord;
  if (!err && state && state->recordBuffer) {
    reply.resize(4);
    StoreLE32(reply.data(), uint32_t(number));
    const int16_t method = DescGet16(d, kTriggerMethodId);
    // When a save trigger may have changed the record, the reply holds its number and then its
    // stored form. Otherwise the 4-byte number is the whole reply.
    if (TableHasTrigger(table, isNew ? kTriggerSaveNew : kTriggerSave) && method != 0 && method != -1) {
      err = WriteStoredRecord(d, state->recordBuffer, &reply);
      status = err ? OSErr(err) : OSErr(kStatusReadOnlyData);
    }
  }
  // The record was current only for the request; any lock the connection
  // held on it before stays.
  ClearCurrentRecord(table);
  // A new record's lock, or one taken for this save, was not the client's.
  if (!err && (isNew || tookLock)) UnlockRecord(number, table);
  // After a failed save, only a lock taken here is released; one the client already had stays.
  if (err && tookLock) UnlockRecord(record, table);
  // kStatusReadOnlyData comes with a full reply, so it must not be answered as a bare error.
  if (status != 0 && status != kStatusReadOnlyData) return AnswerRecord(status);
  ReplyToClient(reply.data(), int32_t(reply.size()), status);
}

void ServeRecordFieldValues(int32_t) {
  int32_t length = 0;
  const uint8_t* body = BodyOf(4, &length);
  if (!body) return;
  const int16_t count = int16_t(LoadLE16(body));
  const int16_t table = int16_t(LoadLE16(body + 2));
  // Field numbers take 2 bytes each: three fields need a body of 4 + 2 * 3 = 10 bytes.
  if (count < 0 || length < 4 + 2 * int32_t(count)) return AnswerRecord(kStatusBadBody);
  TableState* state = TableOrAnswer(table);
  if (!state) return;
  Handle d = TableDescriptorOf(table);
  std::vector<int16_t> fields(size_t(count), 0);
  for (int16_t i = 0; i < count; ++i) {
    fields[size_t(i)] = int16_t(LoadLE16(body + 4 + 2 * i));
    if (!ValueField(d, fields[size_t(i)])) return AnswerRecord(kStatusBadField);
  }
  const int32_t record =
      state->position >= 0 && state->position < state->recordCount ? GetSelectedRecord(state->position, table) : -1;
  if (record < 0) return AnswerRecord(kStatusNoCurrentRecord);
  // The record is read into a buffer of its own, so the process's current record stays as it is.
  // The buffer is disposed before the image's error is looked at, which covers both outcomes.
  RecordBuffer* buffer = nullptr;
  if (OSErr err = LoadRecordIntoBuffer(d, &buffer, record, table)) return AnswerRecord(err);
  StoredRecordImage image;
  OSErr err = RecordBufferImage(d, buffer, &image);
  DisposeRecordBuffer(d, buffer);
  if (err) return AnswerRecord(err);
  std::vector<FieldValueRef> values;
  // These refer into image, which has to live until the block is encoded.
  for (int16_t field : fields) values.push_back({FieldTypeOf(d, field), &image.fields[size_t(field - 1)]});
  std::vector<uint8_t> block;
  EncodeValuesBlock(values, &block);
  ReplyToClient(block.data(), int32_t(block.size()), ReadOnlyFor(state, table, record) ? kStatusReadOnlyData : 0);
}

void ServeRecordSaveFields(int32_t create) {
  int32_t length = 0;
  const uint8_t* body = BodyOf(2, &length);
  if (!body) return;
  if (BackupRefuses()) return AnswerRecord(kStatusDuringBackup);
  const int16_t table = int16_t(LoadLE16(body));
  TableState* state = TableOrAnswer(table);
  if (!state) return;
  Handle d = TableDescriptorOf(table);
  std::vector<FieldValueItem> items;
  // All items are decoded first, so one bad item refuses the request before a record is loaded or
  // created.
  if (int16_t status = DecodeFieldItems(d, body + 2, length - 2, &items)) return AnswerRecord(status);

  int32_t record = kNewRecord;
  bool heldBefore = false;
  if (!create) {
    record = state->position >= 0 && state->position < state->recordCount ? GetSelectedRecord(state->position, table)
                                                                           : -1;
    if (record < 0) return AnswerRecord(kStatusNoCurrentRecord);
    // Remembered because the unload at the end gives up the lock; a lock the client held before is
    // then taken again.
    heldBefore = RecordLockHolder(table, record) == Self();
  }
  OSErr err = GotoRecord(record, table);
  state = CurrentTableState(table);
  if (!err && (!state || !state->recordBuffer)) err = kStatusNoCurrentRecord;
  // An existing record can be changed only under this process's own lock. A new one has no such
  // condition.
  if (!err && !create && (!state->recordLocked || state->lockedElsewhere)) err = kStatusReadOnlyRecord;
  StoredRecordImage image;
  if (!err) err = RecordBufferImage(d, state->recordBuffer, &image);
  RecordBuffer* changed = nullptr;
  if (!err) {
    // The items go over an image of the whole record, so fields that the request does not name
    // keep their values.
    ApplyFieldItems(items, &image);
    err = RecordBufferFromImage(d, image, &changed);
  }
  if (!err) {
    ReplaceCurrentRecordBuffer(table, changed);
    err = create ? SaveNewRecord(table) : SaveRecord(table);
  }
  // Runs after failures too, so the record does not stay current past the request.
  UnloadRecord(table);
  if (heldBefore) LockRecord(table, record);
  AnswerRecord(err);
}

namespace {

// The head {32-bit record or position, 16-bit table}: false (after answering)
// for a short body or a table outside the structure.
bool AddressOf(int32_t* record, int16_t* table) {
  const uint8_t* body = BodyOf(kRecordAddressSize);
  if (!body) return false;
  *record = int32_t(LoadLE32(body));
  *table = int16_t(LoadLE16(body + 4));
  return TableOrAnswer(*table) != nullptr;
}

}  // namespace

void ServeSelectedRecord(int32_t) {
  int32_t position = 0;
  int16_t table = 0;
  if (!AddressOf(&position, &table)) return;
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(GetSelectedRecord(position, table)));
  ReplyToClient(reply, 4, 0);
}

void ServeSelectedRecordSet(int32_t) {
  const uint8_t* body = BodyOf(10);
  if (!body) return;
  const int32_t position = int32_t(LoadLE32(body));
  const int16_t table = int16_t(LoadLE16(body + 4));
  const int32_t record = int32_t(LoadLE32(body + 6));
  if (!TableOrAnswer(table)) return;
  if (!RecordNumberValid(table, record)) return AnswerRecord(kStatusBadRecord);
  AnswerRecord(SetSelectedRecord(position, table, record));
}

void ServeSelectionSizeSet(int32_t) {
  const uint8_t* body = BodyOf(6);
  if (!body) return;
  const int16_t table = int16_t(LoadLE16(body));
  const int32_t size = int32_t(LoadLE32(body + 2));
  // Table 0 names no single table and skips the check. Its size is not used further, but a
  // negative one is still refused.
  if (table != 0 && !TableOrAnswer(table)) return;
  if (size < 0) return AnswerRecord(qzerr::kParam);
  AnswerRecord(table == 0 ? SetSelectionSize(0, 0) : SetSelectionSize(table, size));
}

void ServeSelectOneRecord(int32_t) {
  const uint8_t* body = BodyOf(10);
  if (!body) return;
  // The first 4 bytes of the body are not read; the layout matches that of ServeSelectedRecordSet.
  const int16_t table = int16_t(LoadLE16(body + 4));
  const int32_t record = int32_t(LoadLE32(body + 6));
  if (!TableOrAnswer(table)) return;
  if (!RecordNumberValid(table, record)) return AnswerRecord(kStatusBadRecord);
  AnswerRecord(SelectOneRecord(table, record));
}

void ServeSelectAll(int32_t) {
  const uint8_t* body = BodyOf(2);
  if (!body) return;
  const int16_t table = int16_t(LoadLE16(body));
  if (!TableOrAnswer(table)) return;
  if (OSErr err = SelectAllRecords(table)) return AnswerRecord(err);
  SetSelectionPosition(table, 0);
  const TableState* state = CurrentTableState(table);
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(state->recordCount));
  ReplyToClient(reply, 4, 0);
}

void ServeTableRecordCount(int32_t) {
  const uint8_t* body = BodyOf(2);
  if (!body) return;
  const int16_t table = int16_t(LoadLE16(body));
  if (!TableOrAnswer(table)) return;
  int32_t count = CountRecords(table);
  // Inside a transaction the client sees the count with its own unsaved additions and deletions
  // applied.
  if (InTransaction()) count += TransactionRecordAdjustment(table);
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(count));
  ReplyToClient(reply, 4, 0);
}

void ServeRecordDelete(int32_t currentFlag) {
  const uint8_t* body = BodyOf(kRecordAddressSize);
  if (!body) return;
  if (BackupRefuses()) return AnswerRecord(kStatusDuringBackup);
  int32_t record = int32_t(LoadLE32(body));
  const uint16_t word = LoadLE16(body + 4);
  // The word 0x8005 means table 5 with its selection kept; 0x0005 means table 5 with its selection
  // emptied afterwards.
  const int16_t table = int16_t(word & ~kKeepSelectionBit);
  TableState* state = TableOrAnswer(table);
  if (!state) return;
  if (!RecordNumberValid(table, record)) return AnswerRecord(kStatusBadRecord);
  if (CurrentProcessContext->request.apiClient) {
    if (state->position < 0 || state->position >= state->recordCount) return AnswerRecord(kStatusNoPosition);
    if (currentFlag) {
      // For an API client with the flag set, the record at the selection's position replaces the
      // number sent, and it must be unlocked or held by this process.
      record = GetSelectedRecord(state->position, table);
      const int16_t holder = RecordLockHolder(table, record);
      if (holder != 0 && holder != Self()) return AnswerRecord(kStatusRecordLocked);
    }
  }
  // DeleteRecords has no parameter for the record, so its number is left here just before the
  // call.
  RecordToDelete = record;
  OSErr err = DeleteRecords(table, int16_t(currentFlag));
  // Emptying the selection of a valid table cannot fail.
  if (!(word & kKeepSelectionBit)) (void)SetSelectionSize(table, 0);
  AnswerRecord(err);
}

void ServeRecordUnload(int32_t) {
  const uint8_t* body = BodyOf(kRecordAddressSize);
  if (!body) return;
  const int32_t record = int32_t(LoadLE32(body));
  const int16_t table = int16_t(LoadLE16(body + 4));
  // Refused at once because it cannot be negated in 16 bits, as the next step does with other
  // negative tables.
  if (table == int16_t(-32768)) return AnswerRecord(kBadTableNumber);
  TableState* state = TableOrAnswer(table < 0 ? int16_t(-table) : table);
  if (!state) return;
  if (table > 0) {
    UnlockRecord(record, table);
  } else if (state->loaded) {
    SetCurrentRecordLockedElsewhere(int16_t(-table), true);
    UnloadRecord(table);
  }
  AnswerRecord(0);
}

void ServeRecordUnlockCurrent(int32_t) {
  const uint8_t* body = BodyOf(2);
  if (!body) return;
  const int16_t table = int16_t(LoadLE16(body));
  TableState* state = TableOrAnswer(table);
  if (!state) return;
  // A position outside the selection unlocks nothing and is still answered with 0.
  if (state->position >= 0 && state->position < state->recordCount) {
    const int32_t record = GetSelectedRecord(state->position, table);
    if (record >= 0) UnlockRecord(record, table);
  }
  AnswerRecord(0);
}


void ServeRecordLock(int32_t) {
  int32_t record = 0;
  int16_t table = 0;
  if (!AddressOf(&record, &table)) return;
  // The outcome is not reported: status 0 means that the request was carried out, not that the
  // lock was gained. ServeRecordLockHolder tells who holds the record.
  LockRecord(table, record);
  AnswerRecord(0);
}

void ServeRecordLockToRead(int32_t) {
  int32_t record = 0;
  int16_t table = 0;
  if (!AddressOf(&record, &table)) return;
  if (record >= 0) {
    UnlockRecord(record, table);
    LockRecord(table, -record);
  }
  AnswerRecord(0);
}

void ServeRecordLockToWrite(int32_t) {
  int32_t record = 0;
  int16_t table = 0;
  if (!AddressOf(&record, &table)) return;
  if (record >= 0) {
    // The process's existing lock is given up before the new one is asked for. Negative numbers
    // are left alone and answered with 0.
    UnlockRecord(record, table);
    LockRecord(table, record);
  }
  AnswerRecord(0);
}

void ServeRecordLockHolder(int32_t) {
  int32_t record = 0;
  int16_t table = 0;
  if (!AddressOf(&record, &table)) return;
  uint8_t reply[2];
  StoreLE16(reply, uint16_t(RecordLockHolder(table, record)));
  ReplyToClient(reply, 2, 0);
}

void ServeSelectionReduce(int32_t) {
  int32_t count = 0;
  int16_t table = 0;
  // The address head is reused here, with the number of records to keep in place of a record
  // number.
  if (!AddressOf(&count, &table)) return;
  if (count < 0) return AnswerRecord(qzerr::kParam);
  const OSErr err = ReduceSelection(table, count);
  SetSelectionPosition(table, 0);
  AnswerRecord(err);
}

void ServeSelectionAddRecord(int32_t) {
  int32_t record = 0;
  int16_t table = 0;
  if (!AddressOf(&record, &table)) return;
  if (!RecordNumberValid(table, record)) return AnswerRecord(kStatusBadRecord);
  const int32_t count = CurrentTableState(table)->recordCount;
  // The selection grows by one and the record goes into the new last place: with 5 records, the
  // size becomes 6 and the record lands at position 5.
  OSErr err = SetSelectionSize(table, count + 1);
  if (!err) err = SetSelectedRecord(count, table, record);
  if (err) (void)SetSelectionSize(table, count);  // shrinking back cannot fail
  AnswerRecord(err);
}

void ServeRecordFindByKey(int32_t) {
  const uint8_t* body = BodyOf(kFindByKeyBodySize);
  if (!body) return;
  SearchKey key;
  std::memcpy(key.bytes, body, kSearchKeySize);
  int32_t index = int16_t(LoadLE16(body + kFindByKeyIndexOffset));
  const bool withText = index < 0;
  // The sign only asks for the key text in the reply; the index number is what remains. It is held
  // in 32 bits, so negating -32768 does not overflow.
  if (withText) index = -index;
  // An index number outside the structure leaves -1, which the client reads as no such record.
  int32_t record = -1;
  if (index >= 1 && index <= IndexCount()) {
    // A damaged index is not taken; the lookup then reads the records.
    bool held = BeginIndexAccess(index);
    record = FindRecordByKey(key, index);
    // Ended only if access was granted, so that the two calls stay paired.
    if (held) EndIndexAccess();
  }
  // A lookup that failed is an error, not "no such record".
  if (record < -1) return ReplyToClient(nullptr, 0, int16_t(record));
  uint8_t reply[kFindByKeyTextReplySize] = {};
  StoreLE32(reply, uint32_t(record));
  if (!withText) return ReplyToClient(reply, 4, 0);
  // The key's text slot: a length-prefixed text of at most 80 characters.
  std::memcpy(reply + 4, body + 2, kMaxKeyItemSize);
  // Limits the length byte, so a client that trusts it reads no more than kAlphaMaxChars
  // characters.
  if (reply[4] > kAlphaMaxChars) reply[4] = uint8_t(kAlphaMaxChars);
  ReplyToClient(reply, kFindByKeyTextReplySize, 0);
}
