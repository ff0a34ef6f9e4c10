// The record requests that follow the automatic relations of a record: the
// go-to that sends the record with the tables it changed (89), and the
// values of fields of the current record and of its related records, as
// they are (64) or as display texts (141),
// and the selection carried along a relation path (122).

#include <array>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "network/requests/login_requests.h"
#include "network/requests/record_request_values.h"
#include "network/requests/query_requests.h"
#include "network/requests/record_requests.h"
#include "network/requests/request_body.h"
#include "network/requests/request_loop.h"
#include "platform/base/endian.h"
#include "shell/shell.h"

namespace {

// The 2 bytes between address and table mask are the related flag and the list flag.
constexpr int32_t kGotoBodySize = kRecordAddressSize + 2 + kTableMaskBytes;
// A 16-bit read-only flag and the 32-bit byte length of the related list.
constexpr int32_t kGotoHeadSize = 6;
constexpr uint8_t kRelationProgressKind = 7;
constexpr int32_t kRelationAnswerSize = 8;
constexpr uint8_t kMaxFormatLength = 80;

void Answer(int16_t status) { ReplyToClient(nullptr, 0, status); }

// Makes the process's table states on first use. After true, CurrentTableState(table) is not null,
// which the handlers below rely on when they use it without a test.
bool TableKnown(int16_t table) {
  if (table < 1 || table > TableCount() || !TableDescriptorOf(table)) return false;
  if (!CurrentTableState(table)) NewTableStatesForProcess(0);
  return CurrentTableState(table) != nullptr;
}

// The process's table mask replaced for the time of one go-to.
class MaskScope {
 public:
  explicit MaskScope(const uint8_t* mask) {
    // The old mask has to be saved before the new one is set, or the destructor would restore the
    // wrong one.
    GetTableMask(saved_);
    SetTableMask(mask);
  }
  ~MaskScope() { SetTableMask(saved_); }

 private:
  uint8_t saved_[kTableMaskBytes];
};

}  // namespace

void ServeRecordGoto(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < kGotoBodySize) return Answer(kStatusBadBody);
  const int32_t record = int32_t(LoadLE32(body));
  int16_t table = int16_t(LoadLE16(body + 4));
  const bool noLock = table < 0;
  // A negative table asks for the record without a lock. -32768 has no positive 16-bit
  // counterpart, so it stays negative and TableKnown refuses it.
  if (noLock && table != int16_t(-32768)) table = int16_t(-table);
  if (!TableKnown(table)) return Answer(kBadTableNumber);
  const uint8_t relatedFlag = body[6];
  const uint8_t listFlag = body[7];

  TableState* state = CurrentTableState(table);
  const uint8_t readOnlyBefore = state->readOnly;
  // Holds for this go-to only; the former flag is put back below, whether or not the go-to worked.
  if (noLock) SetTableReadOnly(table, true);
  OSErr err = 0;
  {
    // The inner block ends the mask's life right after GotoRecord, so the rest of the handler runs
    // under the process's own mask.
    MaskScope mask(body + 8);
    err = GotoRecord(record, table, relatedFlag, listFlag);
  }
  state = CurrentTableState(table);
  SetTableReadOnly(table, readOnlyBefore);
  // A go-to can succeed and still leave no record loaded; there is then nothing to send.
  if (!err && !state->recordBuffer) err = kStatusNoCurrentRecord;
  // The head is reserved as zeros and filled in at the end, because the record's stored form and
  // the related list are appended behind it.
  std::vector<uint8_t> reply(kGotoHeadSize, 0);
  if (!err) err = WriteStoredRecord(TableDescriptorOf(table), state->recordBuffer, &reply);
  if (err) {
    // The related list is freed on this path too; otherwise the go-to's list would outlive the
    // request.
    FreeRelatedRecordList();
    return Answer(err);
  }
  // 1 tells the client that the record is read-only: another holds it, or this process got no lock
  // on it.
  StoreLE16(reply.data(), state->lockedElsewhere || !state->recordLocked ? 1 : 0);
  const RelatedRecordList& related = RelatedRecords();
  int32_t listBytes = 0;
  if (listFlag && related.entries && related.count > 0) {
    // Longer lists are cut to kRelatedListEntries entries, and the length in the head counts only
    // what is sent.
    const int16_t count = related.count < kRelatedListEntries ? related.count : int16_t(kRelatedListEntries);
    listBytes = count * kRelatedEntryBytes;
    const uint8_t* entries = reinterpret_cast<const uint8_t*>(*related.entries);
    reply.insert(reply.end(), entries, entries + listBytes);
  }
  // Written through a fresh data() pointer, since the appends above may have moved the buffer. The
  // list is the last listBytes bytes of the reply; 0 means none.
  StoreLE32(reply.data() + 2, uint32_t(listBytes));
  FreeRelatedRecordList();
  ReplyToClient(reply.data(), int32_t(reply.size()), 0);
}

void ServeCurrentRecordValues(int32_t asTexts) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 4) return Answer(kStatusBadBody);
  const int16_t count = int16_t(LoadLE16(body));
  const int16_t table = int16_t(LoadLE16(body + 2));
  // Two fields need 4 + 2 * 4 = 12 bytes; for request 141 the first format then starts at offset
  // 12.
  if (count < 0 || length < 4 + 4 * int32_t(count)) return Answer(kStatusBadBody);
  if (!TableKnown(table)) return Answer(kBadTableNumber);
  struct Pair {
    int16_t table;
    int16_t field;
  };
  std::vector<Pair> pairs(size_t(count), Pair{0, 0});
  for (int16_t i = 0; i < count; ++i) {
    Pair& p = pairs[size_t(i)];
    p.table = int16_t(LoadLE16(body + 4 + 4 * i));
    p.field = int16_t(LoadLE16(body + 6 + 4 * i));
    if (!TableKnown(p.table)) return Answer(kBadTableNumber);
    if (!ValueField(TableDescriptorOf(p.table), p.field)) return Answer(kStatusBadField);
  }
  // Request 141: one display format per field after the pairs.
  std::vector<std::array<uint8_t, 256>> formats(asTexts ? size_t(count) : 0);
  int32_t at = 4 + 4 * int32_t(count);
  for (auto& format : formats) {
    // The length byte must exist, be at most 80 and leave its text inside the body. With 20 bytes
    // and a format at 12, a length of 7 fits (20 - 12 - 1) and 8 is refused.
    if (at >= length || body[at] > kMaxFormatLength || length - at - 1 < body[at]) return Answer(kStatusBadBody);
    std::memcpy(format.data(), body + at, size_t(body[at]) + 1);
    at += body[at] + 1;
  }
  // Comes after all checks on the body, so a refused request does not touch the current record.
  // The 1 is the related flag, which brings in the related records read below.
  if (OSErr err = GotoRecord(kKeepRecord, table, 1)) return Answer(err);

  // One image per table read, kept until the block is written.
  std::vector<std::pair<int16_t, StoredRecordImage>> images;
  std::vector<FieldValueRef> values;
  values.reserve(pairs.size());
  // Needed for correctness, not just speed: values holds pointers into these images, and a growing
  // vector would move them. There is at most one image per pair, so this capacity is enough.
  images.reserve(pairs.size());
  for (const Pair& p : pairs) {
    Handle d = TableDescriptorOf(p.table);
    const StoredRecordImage* image = nullptr;
    for (const auto& [t, im] : images)
      if (t == p.table) image = &im;
    const TableState* state = CurrentTableState(p.table);
    // A table with no record loaded gets no image; its fields are then sent as empty values of
    // their type.
    if (!image && state && state->recordBuffer) {
      images.emplace_back(p.table, StoredRecordImage{});
      if (OSErr err = RecordBufferImage(d, state->recordBuffer, &images.back().second)) return Answer(err);
      image = &images.back().second;
    }
    const StoredField* value =
        image && size_t(p.field) <= image->fields.size() ? &image->fields[size_t(p.field - 1)] : nullptr;
    values.push_back({FieldTypeOf(d, p.field), value});
  }
  std::vector<StoredField> texts;
  if (asTexts) {
    // As with the images, values will point at these elements, so the vector must not grow past
    // its reserve.
    texts.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      texts.push_back(ValueAsText(values[i], formats[i].data()));
      // The text replaces the original value only after ValueAsText has read it, and the field
      // goes out with the alpha type.
      values[i] = {kFieldAlpha, &texts.back()};
    }
  }
  std::vector<uint8_t> block;
  EncodeValuesBlock(values, &block);
  ReplyToClient(block.data(), int32_t(block.size()), 0);
}

void ServeRelationLookup(int32_t) {
  int32_t length = 0;
  const uint8_t* body = CurrentRequestBody(&length);
  if (!body || length < 4) return Answer(kStatusBadBody);
  const int16_t from = int16_t(LoadLE16(body));
  const int16_t to = int16_t(LoadLE16(body + 2));
  if (!TableKnown(from) || !TableKnown(to)) return Answer(kBadTableNumber);
  // A network client hears of the work through the progress protocol: its
  // reply comes from the progress, the answer follows it raw.
  const bool viaProgress = StartRequestProgress(kRelationProgressKind);
  const bool related = SelectThroughRelationPath(from, to);
  ProgressEnd();
  // No path between the tables is answered as an empty reply with status 0; after progress nothing
  // raw follows.
  if (!related) {
    if (!viaProgress) Answer(0);
    return;
  }
  uint8_t answer[kRelationAnswerSize];
  StoreLE32(answer, uint32_t(CurrentTableState(to)->recordCount));
  StoreLE32(answer + 4, uint32_t(TableSlotCount(to)));
  if (viaProgress) WriteMoreToClient(answer, kRelationAnswerSize);
  else ReplyToClient(answer, kRelationAnswerSize, 0);
}
