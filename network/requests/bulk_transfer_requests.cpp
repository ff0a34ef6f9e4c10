/*
 * Serves requests that move many values at once: the distinct keys of an index, a bitmap of
 * selected records, field values read across a selection, and values written back to its records.
 * Each handler takes the body of the current request, checks lengths, tables and fields first,
 * then works and sends an answer or a status. The engine state they touch is shared with the rest
 * of the process: the progress stop flag, the table mask and read-only setting, the current record
 * and the selection. Where a handler borrows such a setting for reading, it saves the old value
 * and puts it back before answering.
 */
#include "network/requests/bulk_transfer_requests.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/value_stream.h"
#include "foundation/text/date_text.h"
#include "foundation/text/extended80.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "network/requests/courtesy_pause.h"
#include "network/requests/login_requests.h"
#include "network/requests/record_request_values.h"
#include "network/requests/record_requests.h"
#include "network/requests/reply_bytes.h"
#include "network/requests/request_body.h"
#include "network/requests/request_dispatcher.h"
#include "network/requests/request_loop.h"
#include "network/requests/selection_requests.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

namespace {

constexpr uint16_t kIndexSuspended = 0x0200;
// Limits alpha text both ways: keys sent as text by KeyText and values stored by ReadItemValue.
constexpr int32_t kMaxAlphaCharacters = 80;
// The status travels in 16 signed bits, so 55566 is held as -9970.
constexpr int16_t kStatusNoIndex = int16_t(55566 - 65536);
// 94's walk stopped by the user; its progress has the kind of no title.
constexpr OSErr kDistinctWalkStopped = -1;
constexpr uint8_t kDistinctProgressKind = 0;

bool Api() { return CurrentProcessContext->request.apiClient != 0; }

// Gives a non-null pointer even when the request has no body. Callers must still compare the
// length before they read a byte.
const uint8_t* BulkBody(int32_t* length) {
  const uint8_t* body = CurrentRequestBody(length);
  return body ? body : reinterpret_cast<const uint8_t*>("");
}

// Writes the lowest byte first whatever the machine's byte order: 258 goes as 02 01 00 00.
void PutBulk32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

// ---- 94 and 166: distinct values ----

struct DistinctSource {
  // The three belong together: the index is one of this table, and the key type is the field's
  // type or the index's own, depending on which form of body named it.
  int16_t table = 0;
  int32_t index = 0;
  uint8_t keyType = 0;
};

// The checks of 94 and 166: 0 and the table, index and key type.
int16_t ReadDistinctSource(const uint8_t* body, int32_t length, DistinctSource* source) {
  if (length < 4) return kStatusBadBody;
  const int16_t t = int16_t(LoadLE16(body));
  const int16_t second = int16_t(LoadLE16(body + 2));
  // The sign of the first word picks the form. A negative one names a table and a field, so -5 and
  // 3 mean field 3 of table 5; otherwise the second word is an index number and a key type byte
  // follows. -32768 has no positive 16-bit counterpart and becomes 0.
  if (t < 0) {
    const int16_t table = t == -32768 ? 0 : int16_t(-t);
    if (!ClientTable(table)) return kBadTableNumber;
    Handle d = TableDescriptorOf(table);
    if (second < 0 || second > DescriptorFieldCount(d)) return kStatusBadField;
    // Field 0 passes the range check above but has no index, hence a status of its own.
    if (second == 0) return kStatusNoIndex;
    const uint16_t flags = uint16_t(FieldGet16(d, second, kFieldFlags));
    const int32_t index = FieldIndexNumber(table, second);
    // The index must be marked on the field, not be suspended, and have a number of at least 1.
    if (!(flags & kFieldIndexed) || (flags & kIndexSuspended) || index < 1) return kStatusNoIndex;
    *source = {table, index, FieldTypeOf(d, second)};
    return 0;
  }
  // The fifth byte is needed in this form only, which is why the first length check asks for just
  // four.
  if (length < 5) return kStatusBadBody;
  if (!ClientTable(t)) return kBadTableNumber;
  // The index's own key type: a body's type that differs names no key.
  IndexInfo info;
  if (!GetIndexInfo(second, &info) || info.table != t || info.keyType != body[4]) return kStatusNoIndex;
  *source = {t, second, info.keyType};
  return 0;
}

// The array kind the engine fills for keys of a type; 0 for none.
uint8_t NaturalArrayTag(uint8_t keyType) {
  // Several key types share one array kind: times are collected as longints and eight-byte
  // integers as reals. CollectKeys turns the 0 of an unlisted type into kStatusNoIndex.
  switch (keyType) {
    case kFieldAlpha: return kTagTextArray;
    case kFieldReal:
    case kFieldInteger64: return kTagRealArray;
    case kFieldInteger: return kTagIntegerArray;
    case kFieldLongint:
    case kFieldTime: return kTagLongintArray;
    case kFieldDate: return kTagDateArray;
    case kFieldBoolean: return kTagBooleanArray;
    default: return 0;
  }
}

// The distinct keys of the source over the table's selection, in key order,
// into `array` (made here; the caller clears it).
OSErr CollectKeys(const DistinctSource& source, TaggedValue* array) {
  const uint8_t tag = NaturalArrayTag(source.keyType);
  if (!tag) return kStatusNoIndex;
  if (!NewArrayValue(array, tag, 0)) return qzerr::kMemFull;
  int16_t found = 0;
  EngineError = 0;
  return CollectDistinctValues(array, source.table, source.index, source.keyType, 0, &found);
}

// One key as the text of 94.
void KeyText(const TaggedValue& key, uint8_t keyType, Str255 text) {
  // The text starts with its length byte. Setting it to 0 first makes every path that returns
  // without writing, such as an alpha key with another tag, give an empty text.
  text[0] = 0;
  switch (keyType) {
    case kFieldAlpha: {
      if (key.tag != kTagAlpha) return;
      ConstStringPtr s = ValueString(&key);
      const int32_t n = std::min<int32_t>(s[0], kMaxAlphaCharacters);
      text[0] = uint8_t(n);
      std::memcpy(text + 1, s + 1, size_t(n));
      return;
    }
    case kFieldReal:
    case kFieldInteger64: {
      uint8_t buffer[kRealTextBytes + 1];
      const double v = key.tag == kTagReal ? ValueReal(&key) : ValueAsNumber(&key);
      RealToText(&v, buffer, 0);
      // One byte more than the length, since buffer[0] is the length byte itself.
      std::memcpy(text, buffer, size_t(buffer[0]) + 1);
      return;
    }
    case kFieldInteger:
    case kFieldLongint: LongToPStr(int32_t(ValueAsNumber(&key)), text); return;
    case kFieldTime: TimeToText(int32_t(ValueAsNumber(&key)), text, 1); return;
    case kFieldBoolean: LongToPStr(ValueBoolean(&key) ? 1 : 0, text); return;
    case kFieldDate: {
      const DateRec date = ValueDate(&key);
      DateToText(&date, text, 1);
      return;
    }
    default: return;
  }
}

// Walks the index in key order and appends the text of each key that a
// selected record holds, once per distinct key; the progress advances once
// per key, and a stop asked for ends the walk with -1.
OSErr AppendDistinctTexts(const DistinctSource& source, const IndexInfo& info, int32_t total,
                          std::vector<uint8_t>* reply, int32_t* count) {
  // The selection becomes one bit per record, so the walk can test a record directly instead of
  // searching the selection for every key.
  Handle bits = AllocEmptyHandle();
  if (!bits) return qzerr::kMemFull;
  OSErr err = InitRecordBitmap(bits, source.table);
  if (!err) err = FillBitmapFromSelection(bits, source.table);
  if (err) {
    FreeHandle(bits);
    return err;
  }
  // From here on every path must reach EndIndexAccess below, so the function no longer returns
  // early.
  if (!BeginIndexAccess(source.index)) {
    FreeHandle(bits);
    return kStatusNoIndex;
  }
  IndexCursor cursor;
  err = cursor.Open(source.index, nullptr, false);
  std::vector<uint8_t> previous;
  int32_t walked = 0;
  // Memory failures are caught here and not by the caller, because the index access and the bitmap
  // still have to be released.
  try {
    // Every key counts as walked, selected or not. Without a progress the walk yields at each 64th
    // key instead.
    while (!err && cursor.Next()) {
      // The update yields when the time slice is spent.
      if (total > 0) ProgressUpdate(++walked, total, 0);
      else if (++walked % 64 == 0) YieldIfDue();
      if (progressStopRequested) {
        err = kDistinctWalkStopped;
        break;
      }
      const int32_t record = cursor.Record();
      // Size and bytes are read through the handle again for each key, so no pointer into the
      // block is kept across a yield.
      const int32_t size = HandleByteSize(bits);
      if (record < 0 || record / 8 >= size) continue;
      // Bits count from the lowest of each byte: record 19 is bit 3 of byte 2.
      if (!(reinterpret_cast<const uint8_t*>(*bits)[record / 8] & (1u << (record % 8)))) continue;
      // Equal keys are neighbours in key order, so comparing with the last key sent is enough.
      // That key is remembered only for selected records: if unselected record 4 and selected
      // record 9 share a key, record 4 is skipped earlier and record 9 still sends it.
      if (!previous.empty() && SameIndexKey(info.keyType, info.keySize, previous.data(), cursor.KeyItem())) continue;
      previous.assign(cursor.KeyItem(), cursor.KeyItem() + info.keySize);
      SearchKey key;
      cursor.CurrentKey(&key);
      TaggedValue value{};
      SearchKeyToValue(key, &value);
      Str255 text;
      KeyText(value, info.keyType, text);
      ClearValue(&value);
      // Length byte and characters go out together, so a four-character key adds five bytes.
      reply->insert(reply->end(), text, text + text[0] + 1);
      ++*count;
    }
  } catch (const std::bad_alloc&) {
    err = qzerr::kMemFull;
  }
  // Next also returns false on a failure, so the cursor's error is what tells a broken walk from a
  // finished one. An error found earlier is kept.
  if (!err) err = cursor.Error();
  EndIndexAccess();
  FreeHandle(bits);
  return err;
}

// An API client gets a status with its reply; others get a bare stream, so a failure has to go
// through a call of its own.
void AnswerDistinct(const uint8_t* data, int32_t length, int16_t error) {
  if (Api()) return error ? ReplyToClient(nullptr, 0, error) : ReplyToClient(data, length, 0);
  if (error) return StreamFailureToClient(error);
  StreamReplyToClient(data, length);
}

// ---- 91 and 92: the values of items ----

struct Item {
  int16_t table;
  // Counts from 1. Request 91 also accepts 0, which asks for the number of the table's current
  // record instead of a field value.
  int16_t field;
  uint8_t type;       // the field's type (0 for field 0)
  uint8_t valueType;  // 92: the type of the values sent
};

// The value of 91 by the field's class, without a size field.
void PutItemValue(ReplyBytes* out, uint8_t type, FieldBytes bytes) {
  // No size is sent for these types, so the width must hold for the reader to find the next value:
  // a date without bytes still takes six.
  auto fixed = [&](int32_t n) {
    // A value of another size (never written by the engine) goes as zeros.
    if (bytes.size == n) out->Append(bytes.data, size_t(n));
    else out->Zeros(size_t(n));
  };
  switch (type) {
    case kFieldAlpha: {
      // The length has to fit in the one byte before the text.
      const int32_t n = std::min<int32_t>(bytes.size, 255);
      uint8_t* at = out->Claim(size_t(n) + 1);
      at[0] = uint8_t(n);
      // Skipped for an empty value, whose data pointer may be null; memcpy must not be given one
      // even for zero bytes.
      if (n) std::memcpy(at + 1, bytes.data, size_t(n));
      return;
    }
    case kFieldText: {
      // The length field has two bytes, so a text of 70000 bytes is sent as its first 65535.
      const int32_t n = std::min<int32_t>(bytes.size, 0xFFFF);
      out->Put16(uint16_t(n));
      out->Append(bytes.data, size_t(n));
      return;
    }
    case kFieldPicture:
    case kFieldBlob:
      // Four bytes of length here, so pictures and BLOBs go whole.
      out->Put32(uint32_t(bytes.size));
      out->Append(bytes.data, size_t(bytes.size));
      return;
    case kFieldReal: return fixed(10);
    case kFieldDate: return fixed(6);
    case kFieldBoolean:
    case kFieldInteger: return fixed(2);
    case kFieldLongint:
    case kFieldTime: return fixed(4);
    case kFieldInteger64: return fixed(8);
    default: return;  // subtables send nothing
  }
}

// The table mask of 91: every table set aside but t, the items' tables and
// the tables on the relation paths from t to them.
void MaskForItems(int16_t t, const std::vector<Item>& items) {
  uint8_t mask[kTableMaskBytes];
  // A set bit sets a table aside, so the mask starts full and the needed tables are cleared from
  // it.
  std::memset(mask, 0xFF, sizeof mask);
  auto clear = [&](int16_t table) {
    // The bytes run from the highest tables to the lowest: table 10 is bit 2 of byte 30. Numbers
    // outside 0 to 255 have no bit and are passed over.
    if (table >= 0 && table < 256) mask[31 - table / 8] &= uint8_t(~(1u << (table % 8)));
  };
  clear(t);
  for (const Item& item : items) {
    clear(item.table);
    std::vector<RelationLink> path;
    // An item whose table has no relation path from t still had its own bit cleared above; just
    // the tables between are missing.
    if (item.table != t && FindRelationPath(t, item.table, &path))
      for (const RelationLink& link : path) {
        clear(link.table);
        // A link names the table that holds the relating field. The table it leads to is read from
        // that field's descriptor, so both ends of each link stay usable.
        clear(FieldGet16(TableDescriptorOf(link.table), link.field, kFieldRelatedTable));
      }
  }
  SetTableMask(mask);
}

// Reads a little-endian value of n bytes; false past the end.
class ValueReader {
 public:
  ValueReader(const uint8_t* at, int32_t length) : at_(at), left_(length) {}
  int32_t Left() const { return left_; }
  bool Take(int32_t n, const uint8_t** bytes) {
    // A refused read moves nothing: position and remaining length change together, after this
    // check. The negative test matters because lengths from the body are cast from unsigned
    // values.
    if (n < 0 || n > left_) return false;
    *bytes = at_;
    at_ += n;
    left_ -= n;
    return true;
  }
  bool U8(uint32_t* v) {
    const uint8_t* b;
    if (!Take(1, &b)) return false;
    *v = b[0];
    return true;
  }
  bool U16(uint32_t* v) {
    const uint8_t* b;
    if (!Take(2, &b)) return false;
    *v = LoadLE16(b);
    return true;
  }
  bool U32(uint32_t* v) {
    const uint8_t* b;
    if (!Take(4, &b)) return false;
    *v = LoadLE32(b);
    return true;
  }
  bool S64(int64_t* v) {
    const uint8_t* b;
    if (!Take(8, &b)) return false;
    *v = int64_t(LoadLE64(b));
    return true;
  }
  bool Real80(double* v) {
    const uint8_t* b;
    if (!Take(10, &b)) return false;
    Extended80 x;
    std::memcpy(x.bytes, b, 10);
    Extended80ToDouble(&x, v);
    return true;
  }
  bool Double(double* v) {
    const uint8_t* b;
    if (!Take(8, &b)) return false;
    const uint64_t bits = LoadLE64(b);
    // Copying the bits avoids reading a double through a byte pointer that may be misaligned.
    std::memcpy(v, &bits, 8);
    return true;
  }

 private:
  const uint8_t* at_;
  int32_t left_;
};

bool ValueTypeIs(uint8_t v, std::initializer_list<uint8_t> types) {
  for (uint8_t t : types)
    if (v == t) return true;
  return false;
}

// Rounds to the nearest whole number as the floating-point unit does (ties
// to even); a value outside the type's range gives its lowest value, as the
// unit's integer stores answer.
template <typename T>
T RoundToWhole(double v) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  // The range is tested after rounding: for 16 bits, 32767.6 becomes 32768 and so gives -32768.
  // Written as a negated "inside" test, the condition also catches NaN, which fails both
  // comparisons.
  if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
    return std::numeric_limits<T>::min();
  return T(r);
}

// One value of 92 for a field, by the field's type and the value type sent.
// False for a value past the body's end; *value stays empty for a pair that
// carries nothing (the field is left as it is).
bool ReadItemValue(ValueReader* in, uint8_t fieldType, uint8_t vt, std::optional<StoredField>* value) {
  // A pair of types that does not fit consumes no bytes and still returns true, so the sender must
  // leave such values out of the row. False always means that the body ran out.
  uint32_t u = 0;
  int64_t wide = 0;
  double real = 0;
  const uint8_t* bytes = nullptr;
  auto text = [&](bool shortForm, int32_t cut) -> bool {
    // Takes the full length sent, even when less is kept, so that the reader stands at the next
    // value: an alpha of 100 characters consumes all 100 and stores 80.
    if (!(shortForm ? in->U8(&u) : in->U16(&u)) || !in->Take(int32_t(u), &bytes)) return false;
    const int32_t n = cut > 0 && int32_t(u) > cut ? cut : int32_t(u);
    const std::string s(reinterpret_cast<const char*>(bytes), size_t(n));
    *value = fieldType == kFieldAlpha ? StoredField::Alpha(s) : StoredField::Bytes(kFieldText, s);
    return true;
  };
  switch (fieldType) {
    case kFieldAlpha:
      if (ValueTypeIs(vt, {21, 0})) return text(true, kMaxAlphaCharacters);
      if (ValueTypeIs(vt, {18, 2})) return text(false, kMaxAlphaCharacters);
      return true;
    case kFieldText:
      if (ValueTypeIs(vt, {21, 0})) return text(true, 0);
      if (ValueTypeIs(vt, {18, 2})) return text(false, 0);
      return true;
    case kFieldPicture:
      if (!ValueTypeIs(vt, {3, 19, 30, 31})) return true;
      if (!in->U32(&u)) return false;
      // A length of zero, or one that is negative as a signed number, carries no bytes. It stores
      // an empty picture, which replaces the old one, unlike a pair that leaves the field alone.
      if (int32_t(u) < 1) {
        *value = StoredField::Bytes(kFieldPicture, "");
        return true;
      }
      if (!in->Take(int32_t(u), &bytes)) return false;
      *value = StoredField::Bytes(kFieldPicture, std::string(reinterpret_cast<const char*>(bytes), u));
      return true;
    case kFieldDate:
      if (!ValueTypeIs(vt, {17, 4})) return true;
      if (!in->Take(6, &bytes)) return false;
      *value = StoredField::Date(int16_t(LoadLE16(bytes)), int16_t(LoadLE16(bytes + 2)), int16_t(LoadLE16(bytes + 4)));
      return true;
    case kFieldBoolean:
      if (!ValueTypeIs(vt, {22, 6})) return true;
      if (!in->U16(&u)) return false;
      *value = StoredField::Boolean(u != 0);
      return true;
    default: break;
  }
  // The numbers: read by the value type, then converted to the field's type.
  enum { kNone, kWide, kReal } kind = kNone;
  if (ValueTypeIs(vt, {26, 25})) {
    if (!in->S64(&wide)) return false;
    kind = kWide;
  } else if (ValueTypeIs(vt, {14, 1})) {
    // An eight-byte field reads a double; the others an extended real.
    if (!(fieldType == kFieldInteger64 ? in->Double(&real) : in->Real80(&real))) return false;
    kind = kReal;
  } else if (ValueTypeIs(vt, {15, 8})) {
    if (!in->U16(&u)) return false;
    // Sign-extends the word: FFFF is -1, not 65535.
    wide = int16_t(u);
    kind = kWide;
  } else if (ValueTypeIs(vt, {9, 11, 16})) {
    // For an eight-byte field this value type carries nothing, so its bytes must not be consumed.
    if (fieldType == kFieldInteger64 && vt == 11) return true;
    if (!in->U32(&u)) return false;
    wide = int32_t(u);
    kind = kWide;
  }
  // Value types outside the lists above have read nothing and leave the field as it is.
  if (kind == kNone) return true;
  switch (fieldType) {
    case kFieldReal: *value = StoredField::Real(kind == kReal ? real : double(wide)); return true;
    // The two sources overflow differently. A whole 70000 keeps its low 16 bits and becomes 4464,
    // while a real 70000 is out of range and becomes -32768.
    case kFieldInteger:
      *value = StoredField::Integer(kind == kReal ? RoundToWhole<int16_t>(real) : int16_t(wide));
      return true;
    case kFieldLongint:
    case kFieldTime: {
      const int32_t v = kind == kReal ? RoundToWhole<int32_t>(real) : int32_t(wide);
      *value = fieldType == kFieldTime ? StoredField::Time(v) : StoredField::Longint(v);
      return true;
    }
    case kFieldInteger64:
      *value = StoredField::Integer64(kind == kReal ? RoundToWhole<int64_t>(real) : wide);
      return true;
    // The number was already consumed above, so the next value is still found although this one is
    // dropped.
    default: *value = std::nullopt; return true;  // BLOB, subtable ...: nothing
  }
}

}  // namespace

void ServeDistinctValuesText(int32_t) {
  int32_t length = 0;
  const uint8_t* body = BulkBody(&length);
  DistinctSource source;
  if (int16_t status = ReadDistinctSource(body, length, &source)) return AnswerDistinct(nullptr, 0, status);
  IndexInfo info;
  if (!GetIndexInfo(source.index, &info)) return AnswerDistinct(nullptr, 0, kStatusNoIndex);
  // A progress over the index's pages (none for an empty index). It reports
  // to no client: a network client's answer is a stream with no reply
  // header before it. A progress window, where the process may show one,
  // and the stop asked for there work as for other long operations.
  const int32_t total = info.pages > 0 && info.pages <= INT32_MAX / 64 ? info.pages * 64 : 0;
  // Saved so that the process's own setting can be put back after the walk, whether it succeeded
  // or not.
  const uint8_t replyProgress = ReplyProgress();
  SetReplyProgress(0);
  // A stop left over from earlier work would otherwise end this walk at its first key.
  progressStopRequested = 0;
  if (total > 0) ProgressStart(nullptr, kDistinctProgressKind, 0, 255);
  std::vector<uint8_t> reply;
  int32_t count = 0;
  OSErr err = 0;
  // An empty selection needs no walk; the answer is then just a count of 0.
  if (CurrentTableState(source.table)->recordCount > 0) err = AppendDistinctTexts(source, info, total, &reply, &count);
  if (total > 0) ProgressEnd();
  SetReplyProgress(replyProgress);
  // The stop is taken: it ends this request only.
  if (err == kDistinctWalkStopped) progressStopRequested = 0;
  // Texts gathered before the failure are dropped, so a client never takes part of the keys for
  // all of them.
  if (err) return AnswerDistinct(nullptr, 0, err);
  try {
    // The count is known only after the walk and therefore comes last. The alpha keys A and BC
    // answer 01 41 02 42 43, then 02 00 00 00.
    PutBulk32(&reply, uint32_t(count));
  } catch (const std::bad_alloc&) {
    return AnswerDistinct(nullptr, 0, qzerr::kMemFull);
  }
  AnswerDistinct(reply.data(), int32_t(reply.size()), 0);
}

void ServeDistinctValuesArray(int32_t) {
  int32_t length = 0;
  const uint8_t* body = BulkBody(&length);
  DistinctSource source;
  if (int16_t status = ReadDistinctSource(body, length, &source)) return AnswerDistinct(nullptr, 0, status);
  // The array kind is at offset 5 in both forms of the body. When the index was named through a
  // field, the byte at offset 4 goes unread.
  if (length < 6) return AnswerDistinct(nullptr, 0, kStatusBadBody);
  const uint8_t tag = body[5];
  if (!ValueTypeIs(tag, {kTagRealArray, kTagIntegerArray, kTagLongintArray, kTagDateArray, kTagTextArray,
                         kTagPictureArray, kTagFixedStringArray, kTagBooleanArray}))
    return AnswerDistinct(nullptr, 0, kStatusBadBody);
  // Only fixed strings carry two more bytes, the length of each string, which must be 1 to 255.
  if (tag == kTagFixedStringArray && length < 8) return AnswerDistinct(nullptr, 0, kStatusBadBody);
  const int16_t stringLength = tag == kTagFixedStringArray ? int16_t(LoadLE16(body + 6)) : 0;
  if (tag == kTagFixedStringArray && (stringLength < 1 || stringLength > 255))
    return AnswerDistinct(nullptr, 0, kStatusBadBody);

  // The keys in their own kind, then each converted to the kind asked for.
  TaggedValue keys{}, array{};
  OSErr err = CurrentTableState(source.table)->recordCount > 0 ? CollectKeys(source, &keys) : OSErr(0);
  // With no records nothing was collected; the lower bound keeps a negative size from reaching
  // DeclareArray.
  const int32_t count = err ? 0 : std::max(0, ValueArraySize(&keys));
  if (!err && !DeclareArray(&array, tag, count, true, stringLength)) err = qzerr::kMemFull;
  // Array elements count from 1. The loop ends at the first key that fails, and the whole request
  // then fails with it.
  for (int32_t i = 1; !err && i <= count; ++i) {
    TaggedValue element{};
    if (GetArrayElement(&keys, i, -1, &element) != 0 || SetArrayElement(&array, i, -1, &element) != 0)
      err = kStatusBadBody;  // a key that the kind asked for cannot hold
    ClearValue(&element);
  }
  ClearValue(&keys);
  MemStream stream;
  // Opened even after an error, so that the dispose at the end is right on every path.
  MemStreamOpen(&stream, 0, 0);
  if (!err) err = MemStreamWriteValue(&stream, &array);
  // A failure recorded in the stream itself counts too, even when the write call returned 0.
  if (!err && stream.firstError) err = stream.firstError;
  ClearValue(&array);
  if (err) AnswerDistinct(nullptr, 0, err);
  else AnswerDistinct(MemStreamLock(&stream), MemStreamLength(&stream), 0);
  // Comes after the answer, which is given a pointer into the locked stream.
  MemStreamDispose(&stream);
}

void ServeSelectionRangeBitmap(int32_t) {
  int32_t length = 0;
  const uint8_t* body = BulkBody(&length);
  if (length < 10) return ReplyToClient(nullptr, 0, kStatusBadBody);
  const int16_t t = int16_t(LoadLE16(body));
  const int32_t anchor = int32_t(LoadLE32(body + 2));
  const int32_t end = int32_t(LoadLE32(body + 6));
  // The sign of the table number chooses which records the bitmap shows: a negative one asks for
  // those numbered from kFirstTransactionRecord up, a positive one for those below.
  const int16_t table = t < 0 ? int16_t(t == -32768 ? 0 : -t) : t;
  const TableState* state = ClientTable(table);
  if (!state || t == 0) return ReplyToClient(nullptr, 0, kBadTableNumber);
  const int32_t count = state->recordCount;
  // Stays 0 when the anchor record is not in the selection, so the range then runs between the
  // first position and the end asked for.
  int32_t anchorPosition = 0;
  for (int32_t p = 0; p < count; ++p)
    if (GetSelectedRecord(p, table) == anchor) {
      anchorPosition = p;
      break;
    }
  // Positions outside the selection hold no record.
  int32_t from = std::min(end, anchorPosition), to = std::max(end, anchorPosition);
  // The ends may come in either order. With the anchor at position 5 of ten records, an end of 2
  // gives 2 to 5 and an end of 100 gives 5 to 9. An empty selection gives 0 to -1, and the loop
  // does not run.
  from = std::max(from, 0);
  to = std::min(to, count - 1);
  Handle bits = AllocEmptyHandle();
  if (!bits) return ReplyToClient(nullptr, 0, qzerr::kMemFull);
  if (OSErr err = InitRecordBitmap(bits, t < 0 ? int16_t(-table) : table)) {
    FreeHandle(bits);
    return ReplyToClient(nullptr, 0, err);
  }
  const int32_t size = HandleByteSize(bits);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*bits);
  for (int32_t p = from; p <= to; ++p) {
    int32_t record = GetSelectedRecord(p, table);
    if (t < 0) {
      if (record < kFirstTransactionRecord) continue;
      // Transaction records are numbered from 0 in their own bitmap, so the first of them is bit
      // 0.
      record -= kFirstTransactionRecord;
    } else if (record < 0 || record >= kFirstTransactionRecord) {
      continue;
    }
    if (record / 8 < size) bytes[record / 8] |= uint8_t(1u << (record % 8));
  }
  // Locked so that the block cannot move while the reply reads through the plain pointer.
  LockHandle(bits);
  ReplyToClient(*bits, size, 0);
  FreeHandle(bits);
}

void ServeApiSelectionValues() {
  int32_t length = 0;
  const uint8_t* body = BulkBody(&length);
  if (length < 4) return ReplyToClient(nullptr, 0, kStatusBadBody);
  const int16_t n = int16_t(LoadLE16(body));
  const int16_t t = int16_t(LoadLE16(body + 2));
  const bool ranged = t < 0;
  const int16_t table = ranged ? int16_t(t == -32768 ? 0 : -t) : t;
  // Four bytes per item follow the two leading words, and a negative table adds two 32-bit
  // positions at the end: three items with a range need 4 + 12 + 8 = 24 bytes.
  if (n < 0 || length < 4 + 4 * int32_t(n) + (ranged ? 8 : 0)) return ReplyToClient(nullptr, 0, kStatusBadBody);
  if (!ClientTable(table)) return ReplyToClient(nullptr, 0, kBadTableNumber);
  // All items are checked before the mask or the current record is touched, so the refusals in
  // this loop have nothing to restore.
  std::vector<Item> items;
  bool otherTables = false;
  for (int16_t i = 0; i < n; ++i) {
    const uint8_t* at = body + 4 + 4 * i;
    Item item{int16_t(LoadLE16(at)), int16_t(LoadLE16(at + 2)), 0, 0};
    if (!ClientTable(item.table)) return ReplyToClient(nullptr, 0, kBadTableNumber);
    Handle d = TableDescriptorOf(item.table);
    if (item.field < 0 || item.field > DescriptorFieldCount(d)) return ReplyToClient(nullptr, 0, kStatusBadField);
    item.type = item.field > 0 ? FieldTypeOf(d, item.field) : 0;
    otherTables = otherTables || item.table != table;
    items.push_back(item);
  }
  const int32_t count = CurrentTableState(table)->recordCount;
  int32_t first = 0, last = count - 1;
  if (ranged) {
    // The range is cut to the selection, so positions past its ends are not an error.
    first = std::max(0, int32_t(LoadLE32(body + 4 + 4 * n)));
    last = std::min(count - 1, int32_t(LoadLE32(body + 8 + 4 * n)));
  }
  if (last < first) last = first - 1;

  uint8_t savedMask[kTableMaskBytes];
  // MaskForItems replaces the process's mask, so the old one is kept here and set again after the
  // last record is loaded.
  GetTableMask(savedMask);
  MaskForItems(table, items);
  ReplyBytes reply;
  OSErr err = 0;
  UnloadRecord(int16_t(-table));
  CourtesyPause pause(120);
  try {
    // The row count leads the answer. The adjustment of last above makes it 0 for a reversed
    // range: 5 to 2 becomes 5 to 4.
    reply.Put32(uint32_t(last - first + 1));
    for (int32_t p = first; p <= last && !err; ++p) {
      const size_t before = reply.size();
      pause.BeforeRecord();
      const TableState* s = CurrentTableState(table);
      const bool wasReadOnly = s && s->readOnly;
      // The table is read-only just while the record loads. The earlier setting is put back before
      // the error is looked at, so a failed load cannot leave it changed.
      SetTableReadOnly(table, true);
      // Related records are asked for only when some item lies in another table.
      err = GotoRecord(GetSelectedRecord(p, table), table, otherTables ? 1 : 0);
      SetTableReadOnly(table, wasReadOnly);
      if (err) break;
      // The values are read in place from the loaded records.
      for (const Item& item : items) {
        const TableState* ts = CurrentTableState(item.table);
        if (item.field == 0) {
          // -1 stands for a table without a state.
          reply.Put32(uint32_t(ts ? ts->currentRecord : -1));
          continue;
        }
        PutItemValue(&reply, item.type, LoadedFieldBytes(ts ? ts->recordBuffer : nullptr, item.field));
      }
      // The first row's size serves as the estimate for all rows. Later rows may be longer or
      // shorter.
      if (p == first) reply.ReserveForRecords(reply.size() - before, last - first + 1);
      // The reply header carries a 32-bit length.
      if (reply.size() > size_t(std::numeric_limits<int32_t>::max())) err = qzerr::kMemFull;
      if (lastNetworkResult != 0) break;  // the connection is closing
    }
  } catch (const std::bad_alloc&) {
    // Caught here so that the record and the table mask are still restored below.
    err = qzerr::kMemFull;
  }
  UnloadRecord(table);
  const OSErr restored = GotoRecord(kKeepRecord, table);
  // The error of the read comes first; a failed restore is reported only when the read went well.
  if (!err) err = restored;
  SetTableMask(savedMask);
  if (err) return ReplyToClient(nullptr, 0, err);
  ReplyToClient(reply.data(), int32_t(reply.size()), 0);
}

// Grows the selection first and then fills the new places: with 10 selected and 2 added the size
// becomes 12 and positions 10 and 11 are set. After a failure the old size returns, so no unfilled
// place stays behind.
OSErr AppendToSelection(int16_t table, const int32_t* records, int32_t count) {
  const int32_t selected = CurrentTableState(table)->recordCount;
  OSErr err = SetSelectionSize(table, selected + count);
  for (int32_t i = 0; !err && i < count; ++i) err = SetSelectedRecord(selected + i, table, records[i]);
  if (err) (void)SetSelectionSize(table, selected);  // shrinking back cannot fail
  return err;
}

void ServeApiValuesToRecords() {
  int32_t length = 0;
  const uint8_t* body = BulkBody(&length);
  // Asked before the body is parsed, so a refused request has changed nothing.
  if (int16_t refusal = BackupRefusal()) return ReplyToClient(nullptr, 0, refusal);
  if (length < 4) return ReplyToClient(nullptr, 0, kStatusBadBody);
  const int16_t n = int16_t(LoadLE16(body));
  const int16_t table = int16_t(LoadLE16(body + 2));
  // Six bytes per item, plus the two leading words and the 32-bit row count: two items need at
  // least 20 bytes, before any row.
  if (n < 0 || length < 8 + 6 * int32_t(n)) return ReplyToClient(nullptr, 0, kStatusBadBody);
  if (!ClientTable(table)) return ReplyToClient(nullptr, 0, kBadTableNumber);
  std::vector<Item> items;
  bool otherTables = false;
  for (int16_t i = 0; i < n; ++i) {
    const uint8_t* at = body + 4 + 6 * i;
    Item item{int16_t(LoadLE16(at)), int16_t(LoadLE16(at + 2)), 0, at[4]};
    // An item with table 0 means the table of the request.
    if (item.table == 0) item.table = table;
    if (!ClientTable(item.table)) return ReplyToClient(nullptr, 0, kBadTableNumber);
    Handle d = TableDescriptorOf(item.table);
    // Field 0 is refused here, although 91 accepts it: a record number cannot be written.
    if (item.field < 1 || item.field > DescriptorFieldCount(d)) return ReplyToClient(nullptr, 0, kStatusBadField);
    item.type = FieldTypeOf(d, item.field);
    otherTables = otherTables || item.table != table;
    items.push_back(item);
  }
  const int32_t rows = int32_t(LoadLE32(body + 4 + 6 * n));
  if (rows < 0) return ReplyToClient(nullptr, 0, kStatusBadBody);
  // Every row is read before any record changes: a short body changes nothing.
  std::vector<std::vector<std::optional<StoredField>>> values;
  const int32_t rowBytes = length - 8 - 6 * int32_t(n);
  ValueReader in(body + 8 + 6 * n, rowBytes);
  try {
    for (int32_t r = 0; r < rows; ++r) {
      // One slot per item, empty until a value is read. An empty slot later leaves its field
      // unchanged.
      values.emplace_back(items.size());
      for (size_t i = 0; i < items.size(); ++i)
        if (!ReadItemValue(&in, items[i].type, items[i].valueType, &values.back()[i]))
          return ReplyToClient(nullptr, 0, kStatusBadBody);
      // Whether a row reads bytes depends on the items alone: rows that
      // carry nothing would make new records out of no data, without bound.
      if (r == 0 && in.Left() == rowBytes && rows > CurrentTableState(table)->recordCount)
        return ReplyToClient(nullptr, 0, kStatusBadBody);
    }
  } catch (const std::bad_alloc&) {
    return ReplyToClient(nullptr, 0, qzerr::kMemFull);
  }

  CourtesyPause pause(60);
  OSErr err = 0;
  Handle d = TableDescriptorOf(table);
  // The first error ends the loop. Rows saved before it stay saved; nothing here undoes them.
  for (int32_t r = 0; r < rows && !err; ++r) {
    pause.BeforeRecord();
    const TableState* state = CurrentTableState(table);
    // Row r goes to the record at position r, and rows past the end make new records. With three
    // records that all load and five rows, 0 to 2 change them and 3 and 4 each create one, which
    // joins the selection.
    const bool existing = r < state->recordCount;
    int32_t record = existing ? GetSelectedRecord(r, table) : kNewRecord;
    err = GotoRecord(record, table, otherTables ? 1 : 0);
    state = CurrentTableState(table);
    bool created = !existing;
    // A selected position may give no record buffer. The row then goes into a new record and is
    // saved as one.
    if (!err && !state->recordBuffer) {
      created = true;
      err = GotoRecord(kNewRecord, table);
      state = CurrentTableState(table);
      if (!err && !state->recordBuffer) err = kStatusNoCurrentRecord;
    }
    // An existing record must be locked, and not by someone else, before it may be changed. A new
    // record needs no such check.
    if (!err && !created && (!state->recordLocked || state->lockedElsewhere)) err = kStatusReadOnlyRecord;
    // The values go into t's record; an item of another table (its related
    // record is loaded, not saved) is read and left.
    if (!err) {
      // The values are set in an unpacked copy of the record, and a new buffer is built from that
      // copy. The current buffer is replaced only once this has worked.
      StoredRecordImage image;
      err = RecordBufferImage(d, state->recordBuffer, &image);
      // Fields count from 1 and the image from 0, so field 3 is entry 2. Slots without a value are
      // passed over, and so are fields beyond the end of the image.
      for (size_t i = 0; !err && i < items.size(); ++i)
        if (items[i].table == table && values[size_t(r)][i] && size_t(items[i].field) <= image.fields.size())
          image.fields[size_t(items[i].field - 1)] = *values[size_t(r)][i];
      RecordBuffer* changed = nullptr;
      if (!err) err = RecordBufferFromImage(d, image, &changed);
      if (!err) ReplaceCurrentRecordBuffer(table, changed);
    }
    if (!err) {
      if (created) {
        err = SaveNewRecord(table);
        // The record number is read after the save, because only a successfully saved record may
        // enter the selection. Existing records are in it already.
        const int32_t number = err ? -1 : CurrentTableState(table)->currentRecord;
        if (!err && number >= 0) err = AppendToSelection(table, &number, 1);
      } else {
        err = SaveRecord(table);
      }
    }
    // Done after failed rows too, so the request ends without a loaded record.
    UnloadRecord(table);
    if (lastNetworkResult != 0) break;  // the connection is closing
  }
  // Set on success as well, so that 0 replaces the error of an earlier request.
  requestSaveError = err;
  RemoveSetFromList(::kLockedSetName);
  ReplyToClient(nullptr, 0, err);
}
