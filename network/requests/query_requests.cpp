/*
 * Runs queries, sorts and array transfers on a table for the client whose request is current. A
 * handler measures the body against the counts it announces, checks tables and fields, then hands
 * the work to the engine. Queries and sorts run between StartRequestProgress and ProgressEnd and
 * put their error in requestSaveError before the end, because the installed progress port reads it
 * from there. What StartRequestProgress returned decides whether the result still needs a plain
 * reply. The array transfers go through a SelectionArrayTransfer and a memory stream instead, and
 * API clients are passed on to handlers of their own.
 */
#include "network/requests/query_requests.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "network/requests/bulk_transfer_requests.h"
#include "foundation/memory/mem_stream.h"
#include "network/requests/login_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_loop.h"
#include "network/requests/selection_requests.h"
#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

// Progress kinds: they choose the default title only.
constexpr uint8_t kQueryProgressKind = 7;
constexpr uint8_t kSortProgressKind = 8;
constexpr int32_t kQueryHeaderSize = 4;
// First and last row (4 bytes each), option and array count (2 bytes each).
constexpr int32_t kTransferHeaderSize = 12;
constexpr int32_t kTransferEntrySize = 8;
constexpr int32_t kValuesHeaderSize = 6;
constexpr int32_t kFieldPairSize = 4;

bool ApiClient() { return CurrentProcessContext && CurrentProcessContext->request.apiClient; }

// The progress port's way to the running operation's result; a handler that stores its error after
// ProgressEnd would be too late for it.
int16_t RequestError() { return requestSaveError; }

// The lines' tables and fields against the structure: 0, 55564 or 55565.
// A negative field (inside a subtable) only with path entries.
int16_t CheckLines(int16_t table, const uint8_t* lines, int32_t count, bool withPaths) {
  if (!TableInUse(table)) return kStatusTableNotValid;
  for (int32_t i = 0; i < count; ++i) {
    const QueryLineFields line = ReadQueryLine(lines + i * kQueryLineSize);
    // Table 0 in a line stands for the request's main table: with main table 3, a line {0, field
    // 2} is checked as field 2 of table 3.
    const int16_t lineTable = line.table == 0 ? table : line.table;
    if (!TableInUse(lineTable)) return kStatusTableNotValid;
    if (line.field < 0 && withPaths) continue;
    if (line.field < 1 || line.field > DescriptorFieldCount(TableDescriptorOf(lineTable))) return kStatusFieldNotValid;
  }
  return 0;
}

// The caller owns the handle and must free it. Null means that the allocation failed; a length of
// 0 still asks for a handle but copies nothing.
Handle CopyToHandle(const uint8_t* bytes, int32_t length) {
  Handle h = AllocHandle(length);
  if (h && length > 0) std::memcpy(*h, bytes, size_t(length));
  return h;
}

void SetPositionZero(int16_t table) {
  SetSelectionPosition(table, 0);
}

}  // namespace

bool StartRequestProgress(uint8_t kind) {
  progressStopRequested = 0;
  return ProgressStart(nullptr, kind, 0, 255);
}

void InstallRequestProgress() {
  // Static because the port is installed by address and has to outlive this call.
  static const ProgressClientPort port = {ReplyToClient, WriteMoreToClient, ReadFromClient, RequestError};
  InstallProgressClientPort(&port);
}

void ServeQueryItems(int32_t inSelection) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kQueryHeaderSize) return ReplyEmpty(kStatusBadBody);
  const int16_t announced = int16_t(LoadLE16(body));
  const int16_t requested = int16_t(LoadLE16(body + 2));
  // Negated in 32 bits, so that -32768 becomes 32768 and is then measured against kMaxQueryLines
  // instead of overflowing.
  const int32_t count = announced < 0 ? -int32_t(announced) : announced;
  const int32_t linesEnd = kQueryHeaderSize + count * kQueryLineSize;
  if (count > kMaxQueryLines || length < linesEnd) return ReplyEmpty(kStatusBadBody);
  // A negative count only permits path entries. With -2, a body that ends right after the two
  // lines has none; any longer body must hold exactly two path entries more. After a positive
  // count, extra bytes are ignored.
  const bool withPaths = announced < 0 && length != linesEnd;
  if (withPaths && length != linesEnd + count * kQueryPathEntrySize) return ReplyEmpty(kStatusBadBody);
  const int16_t table = requested < 0 ? int16_t(-requested) : requested;
  if (int16_t status = CheckLines(table, body + kQueryHeaderSize, count, withPaths)) return ReplyEmpty(status);

  Handle lines = CopyToHandle(body + kQueryHeaderSize, count * kQueryLineSize);
  Handle paths = withPaths ? CopyToHandle(body + linesEnd, count * kQueryPathEntrySize) : nullptr;
  if (!lines || (withPaths && !paths)) {
    FreeHandle(lines);
    FreeHandle(paths);
    return ReplyEmpty(qzerr::kMemFull);
  }

  QuerySettings& settings = ProcessQuerySettings();
  const QuerySettings saved = settings;
  // A negative table number asks for the result as the table's selection, whatever destination the
  // process had set.
  if (requested < 0) settings.destination = kDestinationSelection;
  settings.inSelection = inSelection ? 1 : 0;
  // Marks that no count is known yet. If the destination is a count and this is still negative
  // after the run, 0 is answered.
  settings.count = -1;

  const bool viaProgress = StartRequestProgress(kQueryProgressKind);
  int16_t lineCount = int16_t(count);
  const OSErr err = RunQuery(table, 0, lines, paths, &lineCount, 1, 0);
  SetPositionZero(table);
  // Must come before ProgressEnd, which closes the exchange that carries the error to the client.
  requestSaveError = err;
  ProgressEnd();
  FreeHandle(lines);
  FreeHandle(paths);

  // The process's settings are looked up again after the run. Destination, name and inSelection go
  // back to what they were before the request; count keeps what the query left.
  QuerySettings& after = ProcessQuerySettings();
  int32_t found = CurrentTableState(table)->recordCount;
  if (after.destination == kDestinationCount) found = after.count < 0 ? 0 : after.count;
  after.destination = saved.destination;
  std::memcpy(after.name, saved.name, sizeof after.name);
  after.inSelection = saved.inSelection;

  uint8_t answer[kQueryAnswerSize];
  StoreLE32(answer, uint32_t(found));
  StoreLE32(answer + 4, uint32_t(TableSlotCount(table)));
  if (viaProgress) WriteMoreToClient(answer, kQueryAnswerSize);
  else ReplyToClient(answer, kQueryAnswerSize, err);
}

void ServeSelectionSort(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kQueryHeaderSize) return ReplyEmpty(kStatusBadBody);
  const int16_t count = int16_t(LoadLE16(body));
  const int16_t table = int16_t(LoadLE16(body + 2));
  if (count < 0 || count > kMaxSortCriteria || length < kQueryHeaderSize + count * kQueryLineSize)
    return ReplyEmpty(kStatusBadBody);
  const uint8_t* lines = body + kQueryHeaderSize;
  if (int16_t status = CheckLines(table, lines, count, false)) return ReplyEmpty(status);

  // Reached only when all lines have passed the check, so a body refused earlier leaves the
  // previous sort order alone.
  ClearSortOrder(table);
  for (int16_t i = 0; i < count; ++i) {
    const QueryLineFields line = ReadQueryLine(lines + i * kQueryLineSize);
    // Any comparator other than kDescendingComparator sorts ascending.
    if (OSErr err = AddSortCriterion(table, true, line.comparator != kDescendingComparator, line.field, line.table,
                                     nullptr))
      return ReplyEmpty(err);
  }
  // Clears an earlier operation's error, which the port could otherwise read while this sort runs.
  requestSaveError = 0;
  const bool viaProgress = StartRequestProgress(kSortProgressKind);
  const OSErr err = SortSelection(table);
  SetPositionZero(table);
  requestSaveError = err;
  ProgressEnd();
  // With progress the client already has its reply, and a sort has no answer bytes to add.
  if (!viaProgress) ReplyEmpty(err);
}

void ServeSelectionValues(int32_t) {
  if (ApiClient()) return ServeApiSelectionValues();
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kSelectionValuesMinBody) return ReplyEmpty();
  ByteReader reader(body, size_t(length));
  const int32_t first = int32_t(reader.LE32());
  const int32_t last = int32_t(reader.LE32());
  const int16_t option = int16_t(reader.LE16());
  const int16_t arrays = int16_t(reader.LE16());
  if (arrays < 1 || length < kTransferHeaderSize + arrays * kTransferEntrySize) return ReplyEmpty(kStatusBadBody);
  // The first entry's table becomes the table of the whole transfer.
  const int16_t table = int16_t(LoadLE16(body + kTransferHeaderSize));
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);

  // Each array takes its field's own type: the engine's transfer chooses it.
  SelectionArrayTransfer transfer(table);
  for (int16_t i = 0; i < arrays; ++i) {
    const int16_t arrayTable = int16_t(reader.LE16());
    const int16_t field = int16_t(reader.LE16());
    // Of an entry's 8 bytes only the table and field are used; skipping the rest keeps the reader
    // on entry boundaries.
    reader.Skip(4);
    const int32_t index = transfer.AddTransferField(arrayTable, field);
    if (index == qzerr::kMemFull) return ReplyEmpty(qzerr::kMemFull);
    // With a transfer on table 3, a refused entry that names table 3 has a bad field (55565), and
    // one that names table 5 has a bad table (55564).
    if (index < 0) return ReplyEmpty(arrayTable == table ? kStatusFieldNotValid : kStatusTableNotValid);
  }
  // An error here does not stop the reply: the arrays are still written and the error travels with
  // them as the status.
  const OSErr copyError = transfer.CopySelectionToArrays(first, last, option);
  MemStream stream;
  MemStreamOpen(&stream, 0, 0);
  const OSErr writeError = transfer.WriteArrays(&stream);
  if (writeError == 0 && stream.firstError == 0) {
    ReplyToClient(MemStreamLock(&stream), MemStreamLength(&stream), copyError);
  } else {
    // The earliest cause wins: the copy, then the writing, and a failure seen only in the stream
    // counts as lack of memory.
    requestSaveError = copyError ? copyError : writeError ? writeError : qzerr::kMemFull;
    ReplyEmpty(requestSaveError);
  }
  MemStreamDispose(&stream);
}

void ServeValuesToRecords(int32_t) {
  if (ApiClient()) return ServeApiValuesToRecords();
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kValuesToRecordsMinBody) return ReplyEmpty();
  const int16_t arrays = int16_t(LoadLE16(body));
  const int16_t option = int16_t(LoadLE16(body + 2));
  const int16_t createNew = int16_t(LoadLE16(body + 4));
  // The value stream follows the pairs: with 2 arrays it starts at 6 + 2 * 4 = 14.
  const int32_t streamAt = kValuesHeaderSize + arrays * kFieldPairSize;
  if (arrays < 1 || length < streamAt) return ReplyEmpty(kStatusBadBody);
  if (int16_t refusal = BackupRefusal()) return ReplyEmpty(refusal);
  const int16_t table = int16_t(LoadLE16(body + kValuesHeaderSize));
  if (!TableInUse(table)) return ReplyEmpty(kStatusTableNotValid);

  SelectionArrayTransfer transfer(table);
  for (int16_t i = 0; i < arrays; ++i) {
    const uint8_t* pair = body + kValuesHeaderSize + i * kFieldPairSize;
    const int16_t pairTable = int16_t(LoadLE16(pair));
    const int32_t index = transfer.AddTransferField(pairTable, int16_t(LoadLE16(pair + 2)));
    if (index == qzerr::kMemFull) return ReplyEmpty(qzerr::kMemFull);
    if (index < 0) return ReplyEmpty(pairTable == table ? kStatusFieldNotValid : kStatusTableNotValid);
  }
  // The arrays are read from a copy: the copy into records yields, and the
  // body is the loop's.
  Handle values = CopyToHandle(body + streamAt, length - streamAt);
  if (!values) return ReplyEmpty(qzerr::kMemFull);
  MemStream stream;
  MemStreamOpenOnHandleWithLength(&stream, 0, values, length - streamAt);
  OSErr err = transfer.ReadArrays(&stream);
  FreeHandle(values);
  std::vector<int32_t> created;
  if (!err) err = transfer.CopyArraysToSelection(createNew ? 1 : 0, option, &created);
  // Records made for the rows past the selection join it, in row order.
  if (!created.empty()) {
    // Done even when the copy failed part way, so that records already created are in the
    // selection; the copy's own error is still the one answered.
    const OSErr grown = AppendToSelection(table, created.data(), int32_t(created.size()));
    if (!err) err = grown;
  }
  ReplyEmpty(err);
}
