/*
 * Answers client requests for engine services: named flags, index jobs, name lookup, selections,
 * field statistics and database parameters. Handlers that take a body check its length first, then
 * the table and field numbers where they have them, and only then call the engine; a failure
 * mostly goes back as a bare status through AnswerService. Index requests can sleep until the job
 * queue is empty before they answer. Two further waits, for a log file switch and for the
 * transaction gate, yield in a loop under one shared time limit.
 */
#include "network/requests/engine_service_requests.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/extended80.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/semaphores.h"
#include "network/lifetime/server_run.h"
#include "network/requests/courtesy_pause.h"
#include "network/requests/gate_idle_limit.h"
#include "network/requests/login_requests.h"
#include "network/requests/login_services.h"
#include "network/requests/record_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_loop.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

// The longest wait, in ticks, of WaitForLogFileSwitch and WaitForTransactionGate. A negative value
// counts as 0, so a wait that cannot end at once fails at the first look.
int32_t transactionGateTicks = kDefaultTransactionGateTicks;

namespace {

constexpr int32_t kFlagNameSize = 32;
// The name field, a 32-bit wait at 32 and a 16-bit mode at 36, 38 bytes in all.
constexpr int32_t kFlagBodySize = kFlagNameSize + 4 + 2;
constexpr int16_t kTakeFlag = 1;
// Negative numbers below this ask to wait for the index queue.
constexpr int16_t kWaitBias = -10;
constexpr int32_t kFieldNamePairSize = 64;
// 55555 does not fit a signed 16-bit status; the same bits read as -9981.
constexpr int16_t kStatusNameNotFound = int16_t(55555 - 65536);
// A 16-bit field, a 16-bit table, a 10-byte start value and the 32-bit record left out: 2 + 2 + 10
// + 4.
constexpr int32_t kStatisticBodySize = 18;
// The delay of the statistics scan's courtesy pause.
constexpr int32_t kStatisticPauseTicks = 120;
constexpr uint16_t kFieldIndexSuspended = 0x0200;

void AnswerService(int16_t status) { ReplyToClient(nullptr, 0, status); }

// A missing body and a short one both give null, so a handler needs one test. A longer body passes
// and its extra bytes are ignored.
const uint8_t* ServiceBody(int32_t need) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  return body && length >= need ? body : nullptr;
}

// A name in a 32-byte field: a length byte and at most 31 characters.
bool FlagNameOf(const uint8_t* field, Str255 name) {
  if (field[0] > kSemaphoreNameMax) return false;
  std::memcpy(name, field, size_t(field[0]) + 1);
  return true;
}

int16_t FieldCountOf(int16_t table) { return DescriptorFieldCount(TableDescriptorOf(table)); }

// The index of a field that the engine keeps current: indexed and not set aside.
int32_t UsableFieldIndex(int16_t table, int16_t field) {
  const uint16_t flags = uint16_t(FieldGet16(TableDescriptorOf(table), field, kFieldFlags));
  if (!(flags & kFieldIndexed) || (flags & kFieldIndexSuspended)) return -1;
  return FieldIndexNumber(table, field);
}

// Wait mode of 47 and 48: the server window's process starts the indexing
// process; this one sleeps until the queue is empty.
void WaitForIndexQueue() {
  if (serverWindowProcess) ResumeProcess(serverWindowProcess);
  // The condition is set before Yield and removed after it, so that later yields of this process
  // do not depend on the index queue.
  WaitOnFlag(&IndexJobCount);
  Yield();
  WaitOnFlag(nullptr);
}

void PutServiceLE16(std::vector<uint8_t>* out, int16_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(uint16_t(v) >> 8));
}

// The scan of 103-106 over the selection, as the engine's statistics scan
// reads it (the record left out skipped, a transaction's own copies read;
// the records are read, not made current, so none is locked and no trigger
// runs), with the courtesy pause before each record.
double ScanFieldStatistic(int16_t mode, int16_t table, int16_t field, int32_t leftOut, double start, OSErr* err) {
  Handle d = TableDescriptorOf(table);
  const int32_t count = CurrentTableState(table)->recordCount;
  // With a record left out, start stands in for its value. Otherwise a maximum or minimum begins
  // at a far value that ordinary numbers replace, and a sum begins at 0.
  double result = leftOut >= 0                   ? start
                  : mode == kStatisticMaximum    ? -1e200
                  : mode == kStatisticMinimum    ? 1e200
                                                 : 0;
  CourtesyPause pause(kStatisticPauseTicks);
  for (int32_t position = 0; position < count; ++position) {
    pause.BeforeRecord();
    const int32_t record = GetSelectedRecord(position, table);
    if (record < 0 || record == leftOut) continue;
    RecordBuffer* buffer = nullptr;
    if ((*err = LoadRecordIntoBuffer(d, &buffer, record, table)) != 0) return 0;
    TaggedValue value{};
    *err = GetFieldValue(d, buffer, field, &value);
    // The buffer and the value are released before the error is looked at, so a failed read leaves
    // neither behind.
    DisposeRecordBuffer(d, buffer);
    const double x = ValueAsNumber(&value);
    ClearValue(&value);
    if (*err) return 0;
    if (mode == kStatisticMaximum) result = std::max(result, x);
    else if (mode == kStatisticMinimum) result = std::min(result, x);
    else result += x;
  }
  // The count includes the record left out, whose value came in as start: start 10 with stored
  // values 20 and 30 gives 60 / 3 = 20.
  return mode == kStatisticAverage && count > 0 ? result / count : result;
}

}  // namespace

// While nonzero, a switch counts as in progress whatever the installed service answers.
uint8_t logFileSwitchHeld = 0;

bool LogFileSwitchInProgress() {
  const LoginServices& services = InstalledLoginServices();
  // The service is optional, so its pointer is tested before the call.
  return logFileSwitchHeld != 0 || (services.logFileSwitching && services.logFileSwitching());
}

bool WaitForLogFileSwitch() {
  const uint32_t start = CurrentTicks();
  while (LogFileSwitchInProgress()) {
    // The unsigned difference stays right when the tick counter wraps during the wait.
    if (CurrentTicks() - start >= uint32_t(transactionGateTicks < 0 ? 0 : transactionGateTicks)) return false;
    Yield();
  }
  return true;
}

// True means that the gate is free or already held by this process; nothing here takes it. Outside
// a process self is 0, so any holder is waited for.
bool WaitForTransactionGate() {
  const int16_t self = CurrentProcessContext ? CurrentProcessContext->processNumber : 0;
  const uint32_t start = CurrentTicks();
  while (TransactionHolder != 0 && TransactionHolder != self) {
    if (CurrentTicks() - start >= uint32_t(transactionGateTicks < 0 ? 0 : transactionGateTicks)) return false;
    // Asked again on each round, as the holder may become idle only during the wait.
    AskIdleGateHolderToCancel();
    Yield();
  }
  return true;
}

void ServeNamedFlagSet(int32_t) {
  const uint8_t* body = ServiceBody(kFlagBodySize);
  Str255 name;
  if (!body || !FlagNameOf(body, name)) return AnswerService(kStatusBadBody);
  const int32_t ticks = int32_t(LoadLE32(body + kFlagNameSize));
  const int16_t mode = int16_t(LoadLE16(body + kFlagNameSize + 4));
  uint8_t reply[2];
  // Only mode 1 tries to take the flag, with a negative wait counted as 0; any other mode just
  // asks for its owner.
  if (mode == kTakeFlag) StoreLE16(reply, TakeSemaphore(name, ticks > 0 ? ticks : 0) ? 1 : 0);
  else StoreLE16(reply, uint16_t(SemaphoreOwner(name)));
  ReplyToClient(reply, 2, 0);
}

void ServeNamedFlagClear(int32_t) {
  const uint8_t* body = ServiceBody(kFlagNameSize);
  Str255 name;
  if (!body || !FlagNameOf(body, name)) return AnswerService(kStatusBadBody);
  ClearSemaphore(name);
  AnswerService(0);
}

void ServeIndexDelete(int32_t) {
  const uint8_t* body = ServiceBody(2);
  if (!body) return AnswerService(kStatusBadBody);
  const int16_t a = int16_t(LoadLE16(body));
  const bool wait = a < kWaitBias;
  // -13 means index 13 - 10 = 3 with waiting, and 3 means the same index without. Values from -10
  // to 0 stay below 1 and are refused. The 32-bit negation also holds for -32768.
  const int32_t index = wait ? -int32_t(a) + kWaitBias : a;
  IndexInfo info;
  // A number with no index behind it is refused here, before anything is queued.
  if (index < 1 || !GetIndexInfo(index, &info)) return AnswerService(kIndexNotAccessible);
  QueueIndexDeletion(index);
  // The reply is held back until the whole queue is empty, not just this one job.
  if (wait) WaitForIndexQueue();
  AnswerService(0);
}

void ServeIndexBuild(int32_t) {
  const uint8_t* body = ServiceBody(8);
  if (!body) return AnswerService(kStatusBadBody);
  const int16_t id = int16_t(LoadLE16(body));
  const int16_t a = int16_t(LoadLE16(body + 2));
  const int16_t jobValue = int16_t(LoadLE16(body + 4));
  const int16_t option = int16_t(LoadLE16(body + 6));
  // The field list is a table's definition, named by its resource id.
  int16_t table = 0;
  // An id that no table bears leaves table at 0, and so does a missing structure header.
  for (int16_t t = 1; t <= TableCount() && StructureHeader; ++t)
    if (HeaderDescriptorId(StructureHeader, t) == id) table = t;
  if (!ClientTable(table)) return AnswerService(kBadTableNumber);
  const bool waitAsked = a < kWaitBias;
  // The same coding as for an index deletion: -12 means field 2 with waiting.
  const int16_t field = waitAsked ? int16_t(-int32_t(a) + kWaitBias) : a;
  if (field < 1 || field > FieldCountOf(table)) return AnswerService(kStatusBadField);
  // A nonzero option is passed on lowered by one, with a 1 to say that it was given: 3 becomes 2
  // and 1, while 0 becomes 0 and 0.
  if (OSErr err = QueueIndexBuild(TableDescriptorOf(table), field, jobValue, int16_t(option ? option - 1 : 0),
                                  int16_t(option != 0)))
    return AnswerService(err);
  // A process holding records of the table would keep the build waiting
  // for it: it does not wait.
  const int16_t self = CurrentProcessContext->processNumber;
  if (waitAsked && CountRecordLocks(table, self, 1) == 0) WaitForIndexQueue();
  AnswerService(0);
}

void ServeIndexBuildCancel(int32_t) {
  const uint8_t* body = ServiceBody(kIndexJobKeySize);
  if (!body) return AnswerService(kStatusBadBody);
  IndexJobKey key;
  std::memcpy(key.bytes, body, sizeof key.bytes);
  // The answer is 0 whether or not a queued build had this key.
  CancelIndexBuilds(key);
  AnswerService(0);
}

void ServeFieldNumbers(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return AnswerService(kStatusBadBody);
  const int16_t n = int16_t(LoadLE16(body));
  // The sign is checked before the product is used. Two pairs need 2 + 2 * 64 = 130 bytes.
  if (n < 0 || length < 2 + kFieldNamePairSize * int32_t(n)) return AnswerService(kStatusBadBody);
  std::vector<uint8_t> reply;
  // The reply is n, a 16-bit zero and two 16-bit numbers for each pair, 4 + 4 * n bytes; two pairs
  // give 12.
  PutServiceLE16(&reply, n);
  PutServiceLE16(&reply, 0);
  int16_t status = 0;
  for (int16_t i = 0; i < n; ++i) {
    const uint8_t* pair = body + 2 + kFieldNamePairSize * i;
    Str255 tablePattern, fieldPattern;
    // A name's length byte past its 32-byte field is cut to the field.
    std::memcpy(tablePattern, pair, 32);
    std::memcpy(fieldPattern, pair + 32, 32);
    if (tablePattern[0] > 31) tablePattern[0] = 31;
    if (fieldPattern[0] > 31) fieldPattern[0] = 31;
    int16_t foundTable = 0, foundField = 0;
    // A table whose name matches but which lacks the field does not end the search. The table
    // number is set only together with the field number, so a pair is never half filled.
    for (int16_t t = 1; t <= TableCount() && !foundField; ++t) {
      Str255 tableName;
      TableName(t, tableName);
      if (NameCompare(tableName, tablePattern) != 0) continue;
      Handle d = TableDescriptorOf(t);
      for (int16_t f = 1; f <= DescriptorFieldCount(d) && !foundField; ++f) {
        Str255 fieldName;
        // The address is fetched through the handle for each field, so no pointer into the
        // descriptor is kept across the calls of NameCompare.
        const uint8_t* stored = reinterpret_cast<const uint8_t*>(*d) + FieldOffset(f) + kFieldName;
        std::memcpy(fieldName, stored, 32);
        if (fieldName[0] > 31) fieldName[0] = 31;
        if (NameCompare(fieldName, fieldPattern) == 0) {
          foundTable = t;
          foundField = f;
        }
      }
    }
    // One name not found sets the status of the whole reply, yet every pair is still answered, the
    // missing one as 0 and 0.
    if (!foundField) status = kStatusNameNotFound;
    PutServiceLE16(&reply, foundTable);
    PutServiceLE16(&reply, foundField);
  }
  ReplyToClient(reply.data(), int32_t(reply.size()), status);
}

void ServeRelateMany(int32_t) {
  const uint8_t* body = ServiceBody(6);
  if (!body) return AnswerService(kStatusBadBody);
  // The first two bytes of the body must be present but are not read.
  const int16_t field = int16_t(LoadLE16(body + 2));
  const int16_t table = int16_t(LoadLE16(body + 4));
  if (!ClientTable(table)) return AnswerService(kBadTableNumber);
  if (field < 1 || field > FieldCountOf(table)) return AnswerService(kStatusBadField);
  const OSErr err = SelectRelatedRecords(table, field);
  // A network client reads no answer once the request is taken.
  if (CurrentProcessContext->request.apiClient) AnswerService(err ? err : EngineError);
}

void ServeSelectByIndexRange(int32_t) {
  const uint8_t* body = ServiceBody(8);
  if (!body) return AnswerService(kStatusBadBody);
  const int32_t n = int32_t(LoadLE32(body));
  const int16_t t = int16_t(LoadLE16(body + 4));
  const int16_t field = int16_t(LoadLE16(body + 6));
  // The checks use the positive number, while the signed one goes on to SelectByIndexRange: -5 is
  // checked as table 5 and passed as -5. -32768 has no positive 16-bit form and is refused by its
  // own test.
  const int16_t table = t < 0 ? int16_t(-t) : t;
  if (t == -32768 || !ClientTable(table)) return AnswerService(kBadTableNumber);
  if (field < 1 || field > FieldCountOf(table)) return AnswerService(kStatusBadField);
  // Cleared so that an error left by earlier work is not reported for this request. A failure that
  // sets none is answered as kIndexNotAccessible.
  EngineError = 0;
  if (!SelectByIndexRange(t, field, n)) {
    if (EngineError == 0) EngineError = kIndexNotAccessible;
    return AnswerService(EngineError);
  }
  AnswerService(0);
}

void ServeFieldStatistic(int32_t mode) {
  const uint8_t* body = ServiceBody(kStatisticBodySize);
  if (!body) return AnswerService(kStatusBadBody);
  const int16_t field = int16_t(LoadLE16(body));
  const int16_t table = int16_t(LoadLE16(body + 2));
  Extended80 startBytes;
  std::memcpy(startBytes.bytes, body + 4, sizeof startBytes.bytes);
  double start = 0;
  Extended80ToDouble(&startBytes, &start);
  // A negative number means that no record is left out, and the scan then ignores start.
  const int32_t leftOut = int32_t(LoadLE32(body + 14));
  const TableState* state = ClientTable(table);
  if (!state) return AnswerService(kBadTableNumber);
  if (field < 1 || field > FieldCountOf(table)) return AnswerService(kStatusBadField);
  const uint8_t type = FieldTypeOf(TableDescriptorOf(table), field);
  if (type != kFieldReal && type != kFieldInteger && type != kFieldLongint && type != kFieldTime &&
      type != kFieldInteger64)
    return AnswerService(kFieldNotNumeric);

  // An empty selection answers the start: the value of the record left
  // out, else the neutral start of the figure (an average of nothing is 0).
  if (state->recordCount <= 0) {
    double none = leftOut >= 0 ? start : mode == kStatisticMinimum ? 1e200 : mode == kStatisticMaximum ? -1e200 : 0;
    // An average drops even a given start here, since there are no records to divide by.
    if (mode == kStatisticAverage) none = 0;
    Extended80 out;
    DoubleToExtended80(&none, &out);
    return ReplyToClient(out.bytes, int32_t(sizeof out.bytes), 0);
  }
  EngineError = 0;
  const int32_t records = CountRecords(table);
  const int32_t index = UsableFieldIndex(table, field);
  double result = 0;
  // The index holds every stored record: it answers for a selection of all
  // of them, and the scan for any other, or while the client's transaction
  // has changes to the table that the index does not show yet.
  if (index > 0 && records >= 0 && CurrentTableState(table)->recordCount >= records &&
      !TransactionChangesTable(table) && BeginIndexAccess(index)) {
    result = FieldStatisticsByIndex(int16_t(mode), type, table, leftOut, start, index);
    // Pairs with BeginIndexAccess, which is tested last in the condition so that no access stays
    // open when another test fails.
    EndIndexAccess();
  } else {
    // A failed attempt to open the index may have left an error, which would otherwise turn a good
    // scan into a failure.
    EngineError = 0;
    OSErr err = 0;
    result = ScanFieldStatistic(int16_t(mode), table, field, leftOut, start, &err);
    if (err) return AnswerService(err);
  }
  if (EngineError) return AnswerService(EngineError);
  Extended80 out;
  DoubleToExtended80(&result, &out);
  ReplyToClient(out.bytes, int32_t(sizeof out.bytes), 0);
}

void ServeSelectionAsList(int32_t) {
  const uint8_t* body = ServiceBody(2);
  if (!body) return AnswerService(kStatusBadBody);
  const int16_t table = int16_t(LoadLE16(body));
  const TableState* state = ClientTable(table);
  if (!state) return AnswerService(kBadTableNumber);
  // Without a bitmap there is nothing to convert, and the request succeeds unchanged.
  if (!state->selectionBitmap) return AnswerService(0);
  // The same records, as a list in record order.
  Handle bits = AllocEmptyHandle();
  if (!bits) return AnswerService(qzerr::kMemFull);
  OSErr err = InitRecordBitmap(bits, table);
  // Each step runs only if the one before it succeeded, and the bitmap is freed either way.
  if (!err) err = FillBitmapFromSelection(bits, table);
  if (!err) err = SelectionFromBitmap(bits, table);
  FreeHandle(bits);
  AnswerService(err);
}

void ServeDatabaseParameter(int32_t) {
  const uint8_t* body = ServiceBody(12);
  if (!body) return AnswerService(kStatusBadBody);
  const bool set = body[0] != 0;
  const int16_t selector = int16_t(LoadLE16(body + 2));
  const int32_t value = int32_t(LoadLE32(body + 4));
  uint8_t refused = 0;
  // The refusal comes back in a byte of its own, so the 32-bit result needs no value reserved for
  // failure.
  const int32_t result = DatabaseParameter(1, selector, set, value, &refused);
  if (refused) return AnswerService(kStatusBadBody);
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(result));
  ReplyToClient(reply, 4, 0);
}

// Needs no body, so it has no failure answer: the reply is one byte, 1 or 0.
void ServeSegmentFull(int32_t) {
  const uint8_t full = storage::AnySegmentFull() ? 1 : 0;
  ReplyToClient(&full, 1, 0);
}
