#include "network/requests/table_state_requests.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/engine.h"
#include "network/requests/engine_service_requests.h"
#include "network/requests/login_requests.h"
#include "network/requests/record_request_values.h"
#include "network/requests/record_requests.h"
#include "network/requests/reply_bytes.h"
#include "network/requests/request_body.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_loop.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kPageHeadSize = 12;
constexpr int32_t kPageItemSize = 6;
constexpr int16_t kEveryTable = -1;
// Request 12's marker: the client tells which of its current records it
// loaded read-only, by numbers raised by kReadOnlyRecordBias.
constexpr uint32_t kValidateMarker = 0x44556677;
constexpr int32_t kReadOnlyRecordBias = 32000000;

void AnswerState(int16_t status) { ReplyToClient(nullptr, 0, status); }

// The bytes of a value's fixed part in a page's value record; 0 for text,
// picture, BLOB and subtable (-1: a type that has none).
int32_t FixedPartSize(uint8_t type) {
  switch (type) {
    case kFieldReal: return 10;
    case kFieldDate: return 6;
    case kFieldBoolean:
    case kFieldInteger: return 2;
    case kFieldLongint:
    case kFieldTime: return 4;
    case kFieldInteger64: return 8;
    default: return 0;
  }
}

bool CarriesData(uint8_t type) { return type == kFieldText || type == kFieldPicture || type == kFieldBlob; }

void PutTableState32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

// One value record, from the value's bytes in the loaded record (none: no
// record current in the item's table, the empty value of the field's type).
void PutValueRecord(ReplyBytes* out, uint8_t type, FieldBytes bytes) {
  if (type == kFieldAlpha) {
    const int32_t length = bytes.size > 255 ? 255 : bytes.size;
    uint8_t* at = out->Claim(size_t(length) + 5);
    StoreLE16(at, uint16_t(length + 1 + 2));
    at[2] = type;
    at[3] = 0;
    at[4] = uint8_t(length);
    if (length) std::memcpy(at + 5, bytes.data, size_t(length));
    return;
  }
  const int32_t fixed = FixedPartSize(type);
  uint8_t* head = out->Claim(4);
  StoreLE16(head, uint16_t(fixed + 2));
  head[2] = type;
  head[3] = 0;
  if (fixed > 0) {
    // A stored value of another size (never written by the engine) stays 0.
    if (bytes.size == fixed) out->Append(bytes.data, size_t(fixed));
    else out->Zeros(size_t(fixed));
  }
  if (CarriesData(type)) {
    out->Put32(uint32_t(bytes.size));
    out->Append(bytes.data, size_t(bytes.size));
  }
}

// What 189 compares: a table's selection before and after the request.
struct SelectionMark {
  Handle selection;
  int32_t count;
  uint8_t bitmap;
};
SelectionMark MarkOf(int16_t table) {
  const TableState* state = CurrentTableState(table);
  if (!state) return {nullptr, 0, 0};
  return {state->selection, state->recordCount, state->selectionBitmap};
}
bool SameMark(const SelectionMark& a, const SelectionMark& b) {
  return a.selection == b.selection && a.count == b.count && a.bitmap == b.bitmap;
}

}  // namespace

void ServeRecordPage(int32_t tracked) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kPageHeadSize) return AnswerState(kStatusBadBody);
  const int16_t count = int16_t(LoadLE16(body));
  const int16_t table = int16_t(LoadLE16(body + 2));
  const int32_t first = int32_t(LoadLE32(body + 4));
  const int32_t positions = int32_t(LoadLE32(body + 8));
  if (count < 0 || length < kPageHeadSize + kPageItemSize * int32_t(count)) return AnswerState(kStatusBadBody);
  TableState* state = ClientTable(table);
  if (!state) return AnswerState(kBadTableNumber);
  struct Item {
    int16_t table;
    int16_t field;
    uint8_t type;
  };
  std::vector<Item> items;
  std::vector<int16_t> tables{table};
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* at = body + kPageHeadSize + kPageItemSize * i;
    Item item{int16_t(LoadLE16(at)), int16_t(LoadLE16(at + 2)), 0};
    if (!ClientTable(item.table)) return AnswerState(kBadTableNumber);
    Handle d = TableDescriptorOf(item.table);
    if (item.field < 0 || item.field > DescriptorFieldCount(d)) return AnswerState(kStatusBadField);
    // Field 0 names no field: its record carries no value (type 0, s = 0).
    item.type = item.field > 0 ? FieldTypeOf(d, item.field) : 0xFF;
    items.push_back(item);
    bool known = false;
    for (int16_t t : tables) known = known || t == item.table;
    if (!known) tables.push_back(item.table);
  }
  // Positions outside the selection name no record.
  state = CurrentTableState(table);
  if (first < 0 || positions < 0 || int64_t(first) + positions > state->recordCount)
    return AnswerState(kStatusBadBody);

  std::vector<SelectionMark> before;
  if (tracked)
    for (int16_t t = 1; t <= TableCount(); ++t) before.push_back(MarkOf(t));

  ReplyBytes reply;
  OSErr err = 0;
  UnloadRecord(int16_t(-table));
  try {
    for (int32_t p = first; p < first + positions; ++p) {
      const size_t before = reply.size();
      // The page is read, never locked: the read-only state only for the load.
      const TableState* s = CurrentTableState(table);
      const bool wasReadOnly = s && s->readOnly;
      SetTableReadOnly(table, true);
      err = GotoRecord(GetSelectedRecord(p, table), table, 1);
      SetTableReadOnly(table, wasReadOnly);
      if (err) break;
      for (int16_t t : tables) {
        const TableState* ts = CurrentTableState(t);
        reply.Put32(uint32_t(ts ? ts->currentRecord : -1));
      }
      // The values are read in place from the loaded records.
      for (const Item& item : items) {
        if (item.field == 0) {
          uint8_t* none = reply.Claim(4);
          StoreLE16(none, 2);
          none[2] = 0;
          none[3] = 0;
          continue;
        }
        const TableState* ts = CurrentTableState(item.table);
        PutValueRecord(&reply, item.type, LoadedFieldBytes(ts ? ts->recordBuffer : nullptr, item.field));
      }
      if (p == first) reply.ReserveForRecords(reply.size() - before, positions);
      YieldIfDue();
    }
    UnloadRecord(table);
    const OSErr restored = GotoRecord(kKeepRecord, table);
    if (!err) err = restored;
    if (tracked && !err) {
      std::vector<int32_t> changed;
      for (int16_t t = 1; t <= TableCount() && size_t(t) <= before.size(); ++t)
        if (!SameMark(before[size_t(t - 1)], MarkOf(t))) changed.push_back(t - 1);
      reply.Put32(uint32_t(changed.size()));
      for (int32_t index : changed) reply.Put32(uint32_t(index));
    }
  } catch (const std::bad_alloc&) {
    err = qzerr::kMemFull;
    UnloadRecord(table);
    (void)GotoRecord(kKeepRecord, table);  // the reply already fails with `err`
  }
  if (err) return AnswerState(err);
  ReplyToClient(reply.data(), int32_t(reply.size()), 0);
}

void ServeSequenceNext(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return AnswerState(kStatusBadBody);
  const int16_t t = int16_t(LoadLE16(body));
  const int16_t table = t < 0 ? int16_t(-t) : t;
  if (t == -32768 || !ClientTable(table)) return AnswerState(kBadTableNumber);
  if (t < 0) {
    MarkSequenceDeferred(table);
    return AnswerState(0);
  }
  int32_t number = 0;
  if (OSErr err = ReserveSequenceNumber(table, &number)) return AnswerState(err);
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(number));
  ReplyToClient(reply, 4, 0);
}

void ServeSequenceState(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return AnswerState(kStatusBadBody);
  const int16_t t = int16_t(LoadLE16(body));
  const int16_t table = t < 1 ? int16_t(-t) : t;
  if (t == -32768 || !ClientTable(table)) return AnswerState(kBadTableNumber);
  if (t < 1) MarkSequenceRelease(table);
  else ClearSequenceReservation(table);
  AnswerState(0);
}

void ServeTableReadOnly(int32_t readWrite) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return AnswerState(kStatusBadBody);
  const int16_t t = int16_t(LoadLE16(body));
  if (t == kEveryTable) {
    for (int16_t table = 1; table <= TableCount(); ++table)
      if (ClientTable(table)) SetTableReadOnly(table, readWrite == 0);
    return AnswerState(0);
  }
  if (!ClientTable(t)) return AnswerState(kBadTableNumber);
  SetTableReadOnly(t, readWrite == 0);
  AnswerState(0);
}

void ServeAutomaticRelations(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return AnswerState(kStatusBadBody);
  SetAutomaticRelations(body[0], body[1]);
  AnswerState(0);
}

void ServeTransactionNewCount(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return AnswerState(kStatusBadBody);
  const TableState* state = ClientTable(int16_t(LoadLE16(body)));
  if (!state) return AnswerState(kBadTableNumber);
  uint8_t reply[4];
  StoreLE32(reply, uint32_t(InTransaction() ? state->newTransactionRecords : 0));
  ReplyToClient(reply, 4, 0);
}

void ServeTransactionStart(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 2) return AnswerState(kStatusBadBody);
  // A log-file switch and another process's transaction are waited for at
  // most the gate's time limit; a backup is waited for to its end. Inside a
  // transaction already only the engine error is set: such a request does
  // not wait for a switch that waits for its transaction.
  if (!InTransaction() && (!WaitForLogFileSwitch() || !WaitForTransactionGate()))
    return AnswerState(kStatusTransactionBusy);
  AnswerState(StartTransaction(LoadLE16(body) != 0 ? 1 : 0));
}

void ServeTransactionValidate(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  const int16_t tables = TableCount();
  if (body && length > 0) {
    if (length < 4 + 4 * int32_t(tables)) return AnswerState(kStatusBadBody);
    const bool marked = LoadLE32(body) == kValidateMarker;
    // Checked whole before any table changes: a record number the server
    // cannot take leaves every table as it was.
    std::vector<std::pair<int32_t, bool>> current(size_t(tables) + 1, {-1, false});
    for (int16_t t = 1; t <= tables; ++t) {
      int32_t v = int32_t(LoadLE32(body + 4 * t));
      bool elsewhere = false;
      if (marked && v > kReadOnlyRecordBias) {
        v -= kReadOnlyRecordBias;
        elsewhere = true;
      }
      const TableState* state = ClientTable(t);
      if (state && state->currentRecord != v) {
        if (state->recordBuffer || state->loaded) return AnswerState(kStatusBadBody);
        const bool named = v == -1 || (v >= 0 && v < TableSlotCount(t)) ||
                           (InTransaction() && v >= kFirstTransactionRecord &&
                            v - kFirstTransactionRecord < state->newTransactionRecords);
        if (!named) return AnswerState(kStatusBadRecord);
      }
      current[size_t(t)] = {v, elsewhere};
    }
    for (int16_t t = 1; t <= tables; ++t) {
      if (!CurrentTableState(t)) continue;
      SetCurrentRecordNumber(t, current[size_t(t)].first);
      if (marked) SetCurrentRecordLockedElsewhere(t, current[size_t(t)].second);
    }
  }
  requestSaveError = ValidateTransaction();
  std::vector<uint8_t> reply;
  PutTableState32(&reply, uint32_t(int32_t(requestSaveError)));
  for (int16_t t = 1; t <= tables; ++t) {
    const TableState* state = CurrentTableState(t);
    PutTableState32(&reply, uint32_t(state ? state->currentRecord : -1));
  }
  ReplyToClient(reply.data(), int32_t(reply.size()), 0);
}
