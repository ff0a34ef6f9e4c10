/*
 * Moves values between the host language's fields, variables and arrays and an ODBC statement, in
 * both directions. BindItem first ties a name to a parameter or column number and records the
 * outcome in the statement's item table, the shared state from which sending and receiving work.
 * Parameters are bound as data at execution: the driver asks for one by token, and
 * SendParameterData answers with the value current at that moment. Columns are not bound with the
 * driver; after a fetch MoveRow reads them through OdbcGetData, converts them and stores them.
 * FetchIntoArrays repeats this per row, and the statement and catalogue entry points run on top of
 * it.
 */
#include "plugins/qzodbc/odbc_binding.h"

#include <cstdio>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "plugins/qzodbc/driver_manager.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_connection.h"
#include "plugins/qzodbc/odbc_errors.h"
#include "plugins/qzodbc/odbc_host.h"
#include "plugins/qzodbc/odbc_registry.h"
#include "plugins/qzodbc/odbc_text.h"
#include "plugins/qzodbc/odbc_types.h"

namespace qzodbc {

namespace {


// Largest binary piece handed over in one call, used for sending and as the upper limit of a piece
// when reading.
constexpr int32_t kBinaryPiece = 32700;
constexpr uint32_t kLongestValue = 0x80000053u;
// Assumed for a target that declares no length of its own; fixed strings and their arrays replace
// it in TargetOf.
constexpr int32_t kAlphaCapacity = 80;
constexpr int32_t kLongestText = UINT16_MAX;  // a text value's length is 16-bit
// A failure that was reported where it happened.
constexpr int16_t kReported = -9;

// Relies on the array tags forming one unbroken range from kTagArray2D to kTagBooleanArray.
// IsArrayName tests the same range, so a new array tag has to lie inside it.
bool IsArrayKind(int16_t kind) { return kind >= kTagArray2D && kind <= kTagBooleanArray; }

// The scalar kind an array's elements have (as value tags).
uint8_t ElementTag(int16_t arrayKind) {
  switch (arrayKind) {
    case kTagRealArray: return kTagReal;
    case kTagIntegerArray: return kTagInteger;
    case kTagLongintArray: return kTagLongint;
    case kTagDateArray: return kTagDate;
    case kTagTextArray: return kTagText;
    case kTagPictureArray: return kTagPicture;
    case kTagFixedStringArray: return kTagAlpha;
    case kTagBooleanArray: return kTagBoolean;
    default: return kTagUndefined;
  }
}

// A field type as a value tag (pictures differ).
uint8_t FieldTag(int16_t fieldType) { return fieldType == kFieldPicture ? kTagPicture : uint8_t(fieldType); }

// The result points into the statement's item table and goes stale once the table is resized, so
// it must not be kept across an AddItem. Items whose binding failed have kind 0 and are not found
// again under their old kind.
BoundItem* FindItem(OdbcStatement* s, int16_t kind, int16_t number) {
  BoundItem* found = nullptr;
  for (int16_t i = 0; i < ItemCount(s->items); ++i) {
    BoundItem* item = &Items(s->items)[i];
    if (item->kind == kind && item->number == number) found = item;  // the last such item wins
  }
  return found;
}

BoundItem* AddItem(OdbcStatement* s) { return AppendBoundItem(&s->items); }

// ---- Values of fields and variables ---------------------------------------

// A field of the current record as a value (the caller releases it).
bool FieldValue(int16_t table, int16_t field, int16_t type, TaggedValue* v) {
  // Cleared first, so that the caller can release the value even when the field could not be read.
  std::memset(v, 0, sizeof *v);
  v->tag = kTagUndefined;
  EntryParamBlock b{};
  if (GetField(table, field, &b) != 0) {
    if (b.data) FreeHandle(b.data);
    return false;
  }
  switch (type) {
    case kFieldAlpha: {
      v->tag = kTagAlpha;
      const uint8_t n = b.text2[0] > 81 ? 81 : b.text2[0];
      BytesToPString(b.text2 + 1, n, ValueString(v));
      SetValueStringLength(v, n);
      break;
    }
    case kFieldReal: v->tag = kTagReal; SetValueReal(v, b.value.real); break;
    case kFieldText:
      v->tag = kTagText;
      // The length is held to 65535 before the cast, since 65536 would otherwise wrap to 0. The
      // handle itself passes to the value uncopied.
      SetValueTextLength(v, uint16_t(b.data && b.dataSize > 0 ? (b.dataSize > kLongestText ? kLongestText : b.dataSize) : 0));
      SetValueTextHandle(v, b.data);
      // Returns before the common clean-up below: the handle now belongs to the value, and freeing
      // it there would leave the value with a dead handle. The same holds for pictures and blobs.
      return true;
    case kFieldPicture:
    case kFieldBlob:
      v->tag = type == kFieldBlob ? kTagBlob : kTagPicture;
      SetValueDataSize(v, uint32_t(b.data && b.dataSize > 0 ? b.dataSize : 0));
      SetValueDataHandle(v, b.data);
      return true;
    case kFieldDate: {
      DateRec d;
      std::memcpy(&d, b.date, sizeof d);
      v->tag = kTagDate;
      SetValueDate(v, d);
      break;
    }
    case kFieldBoolean: v->tag = kTagBoolean; SetValueBoolean(v, b.shortValue ? 1 : 0); break;
    case kFieldInteger: v->tag = kTagInteger; SetValueInteger(v, b.shortValue); break;
    case kFieldLongint: v->tag = kTagLongint; SetValueLongint(v, int32_t(b.objectValue)); break;
    case kFieldTime: v->tag = kTagTime; SetValueTime(v, int32_t(b.objectValue)); break;
    default: break;
  }
  if (b.data) FreeHandle(b.data);
  return true;
}

// The current element of an array as a scalar value; false when the array
// has no current element. Text and picture elements are copied.
bool CurrentElement(const TaggedValue* array, TaggedValue* e) {
  // An empty value is in place before the first test, so a false answer still leaves something
  // that ReleaseValue can take.
  std::memset(e, 0, sizeof *e);
  e->tag = kTagUndefined;
  const int32_t current = ValueArrayCurrent(array);
  Handle elements = ValueArrayElements(array);
  const int32_t size = ElementSize(array);
  if (current < 1 || current > ValueArrayCount(array) || elements == nullptr || size == 0) return false;
  const bool strings = array->tag == kTagFixedStringArray;
  // Elements are stored from index 0 although the current element counts from 1, so no 1 is
  // subtracted. String arrays have two bytes in front: element 3 of size 21 starts at 2 + 63 = 65.
  // Boolean arrays are packed eight to a byte, so element 10 is in byte 1.
  const int32_t offset = array->tag == kTagBooleanArray ? current / 8 : (strings ? 2 : 0) + current * size;
  // The element must lie wholly inside the handle, so a count that disagrees with the stored data
  // gives no element instead of a read past the end.
  if (offset + (array->tag == kTagBooleanArray ? 1 : size) > HandleByteSize(elements)) return false;
  const uint8_t* at = reinterpret_cast<const uint8_t*>(*elements) + offset;
  e->tag = ElementTag(array->tag);
  switch (array->tag) {
    case kTagRealArray: {
      double x;
      std::memcpy(&x, at, 8);
      SetValueReal(e, x);
      break;
    }
    case kTagIntegerArray: {
      int16_t x;
      std::memcpy(&x, at, 2);
      SetValueInteger(e, x);
      break;
    }
    case kTagLongintArray: {
      int32_t x;
      std::memcpy(&x, at, 4);
      SetValueLongint(e, x);
      break;
    }
    case kTagDateArray: {
      DateRec d;
      std::memcpy(&d, at, sizeof d);
      SetValueDate(e, d);
      break;
    }
    case kTagTextArray: {
      Handle h = TextElementHandle(at);
      uint16_t n = TextElementLength(at);
      if (h && n > HandleByteSize(h)) n = uint16_t(HandleByteSize(h));
      // The copy is what lets the caller release the element without freeing the array's own
      // handle. If no copy can be made, the element counts as an empty text.
      if (h && CloneHandle(&h) != 0) h = nullptr;
      SetValueTextLength(e, h ? n : 0);
      SetValueTextHandle(e, h);
      break;
    }
    case kTagPictureArray: {
      Handle h;
      std::memcpy(&h, at, sizeof h);
      if (h && CloneHandle(&h) != 0) h = nullptr;
      SetValueDataSize(e, h ? uint32_t(HandleByteSize(h)) : 0);
      SetValueDataHandle(e, h);
      break;
    }
    case kTagFixedStringArray: {
      Str255 s;
      CopyPString(at, s);
      // A slot of the given size holds a length byte and the characters, so a stored length above
      // size - 1 would reach into the next element.
      if (s[0] > size - 1) s[0] = uint8_t(size - 1);
      CopyPString(s, ValueString(e));
      SetValueStringLength(e, s[0]);
      break;
    }
    // Picks the bit inside the byte found above, counted from the lowest: element 10 is bit 2 of
    // byte 1.
    case kTagBooleanArray: SetValueBoolean(e, (*at >> (current % 8)) & 1); break;
    default: break;
  }
  return true;
}

// Writes the date in the order DateOrder gives, without padding. With the order D, M, Y, the fifth
// of March 1998 becomes 5/3/1998. The date 0/0/0 gives an empty text, which PutValue's caller
// chain turns into NULL.
void DateText(DateRec d, StringPtr out) {
  out[0] = 0;
  if (d.day == 0 && d.month == 0 && d.year == 0) return;
  char order[4];
  DateOrder(order);
  Str255 part;
  for (int32_t i = 0; i < 3; ++i) {
    if (i > 0) AppendChar(out, '/');
    NumberToPString(order[i] == 'D' ? d.day : order[i] == 'M' ? d.month : d.year, part);
    AppendPString(out, part);
  }
}

// Year, "-", month and day on two digits; empty for the empty date.
void IsoDateText(DateRec d, StringPtr out) {
  out[0] = 0;
  if (d.day == 0 && d.month == 0 && d.year == 0) return;
  char text[32];
  // The fifth of March 1998 gives 1998-03-05, independent of the order used by DateText.
  std::snprintf(text, sizeof text, "%d-%02d-%02d", d.year, d.month, d.day);
  SetPString(out, text);
}

// The time fields stay 0, so a date is sent as midnight of that day.
SqlTimestamp DateStruct(DateRec d) {
  SqlTimestamp t{};
  t.year = d.year;
  t.month = uint16_t(d.month);
  t.day = uint16_t(d.day);
  return t;
}

SqlTimestamp TimeStruct(int32_t seconds) {
  // Splits seconds since midnight: 3725 gives 1 hour, 2 minutes and 5 seconds. The date fields
  // stay 0.
  SqlTimestamp t{};
  t.hour = uint16_t(seconds / 3600);
  t.minute = uint16_t(seconds % 3600 / 60);
  t.second = uint16_t(seconds % 60);
  return t;
}

}  // namespace

void ValueTextForm(const TaggedValue* v, StringPtr out) {
  // Set before the switch, so a kind without a text form, such as a picture, gives an empty text.
  out[0] = 0;
  switch (v->tag) {
    case kTagReal:
      NumberText(kFieldReal, ValueReal(v), out);
      // The number text may carry a decimal comma, which SQL would not read as part of the number.
      CommaToPoint(out);
      break;
    case kTagInteger: NumberText(kFieldInteger, ValueInteger(v), out); break;
    case kTagLongint: NumberText(kFieldLongint, ValueLongint(v), out); break;
    case kTagTime: NumberText(kFieldTime, ValueTime(v), out); break;
    case kTagBoolean: SetPString(out, ValueBoolean(v) ? "1" : "0"); break;
    case kTagText: {
      Handle h = ValueTextHandle(v);
      int32_t n = h ? ValueTextLength(v) : 0;
      if (h && n > HandleByteSize(h)) n = HandleByteSize(h);
      // Only the first 255 characters fit a PString. Long texts sent as parameters do not come
      // this way; PutTextPieces handles them in full.
      BytesToPString(h ? *h : "", uint8_t(n > 255 ? 255 : n), out);
      break;
    }
    case kTagDate: DateText(ValueDate(v), out); break;
    case kTagAlpha:
    case kTagFixedString: CopyPString(ValueString(v), out); break;
    default:
      if (IsArrayKind(v->tag)) {
        TaggedValue e;
        // Without a current element the word null is the text. Nothing was copied in that case, so
        // there is nothing to release before returning.
        if (!CurrentElement(v, &e)) {
          SetPString(out, "null");
          return;
        }
        if (e.tag == kTagInteger || e.tag == kTagLongint) NumberToPString(int32_t(ValueAsNumber(&e)), out);
        else ValueTextForm(&e, out);
        ReleaseValue(&e);
      }
      break;
  }
}

namespace {

// ---- Sending ---------------------------------------------------------------

bool IsDateSqlType(int16_t t) { return t == SQL_DATE || t == SQL_TIME || t == SQL_TIMESTAMP; }

int16_t PutScalarText(OdbcStatement* s, BoundItem* item, ConstStringPtr text, bool emptyDate) {
  // An empty text cannot be read as a date or time, so it goes out as NULL; for other types it is
  // sent as an empty string unless the caller says that it stands for an empty date.
  if (text[0] == 0 && (IsDateSqlType(item->sqlType) || emptyDate))
    return OdbcPutData(s, nullptr, SQL_NULL_DATA);
  char* buffer = item->buffer;
  // The item's buffer must hold the text and its zero, up to 256 bytes. Conversion replaces byte
  // for byte, so the length stays the same.
  TextToNative(text + 1, buffer, text[0]);
  buffer[text[0]] = 0;
  return OdbcPutData(s, buffer, SQL_NTS);
}

int16_t PutStruct(OdbcStatement* s, BoundItem* item, const void* bytes, int32_t n) {
  // The bytes are copied to the item's own buffer first, which has to be at least n bytes long.
  std::memcpy(item->buffer, bytes, size_t(n));
  return OdbcPutData(s, item->buffer, SQL_NTS);
}

// A text in pieces of at most the item's buffer size, each converted.
int16_t PutTextPieces(OdbcStatement* s, BoundItem* item, Handle h, int32_t length) {
  // An empty text still needs one call, because the driver waits for data after asking for the
  // parameter.
  if (h == nullptr || length <= 0) {
    item->buffer[0] = 0;
    return OdbcPutData(s, item->buffer, SQL_NTS);
  }
  if (uint32_t(length) > kLongestValue) {
    ReportPluginError(kErrValueTooLong);
    return SQL_ERROR;
  }
  // One byte of the buffer is kept for the zero. With a buffer of 256 and a text of 600 the pieces
  // are 255, 255 and 90.
  const int32_t piece = item->bufferSize > 1 ? item->bufferSize - 1 : 1;
  for (int32_t at = 0; at < length; at += piece) {
    const int32_t n = length - at < piece ? length - at : piece;
    // The handle is dereferenced anew for each piece instead of keeping a pointer across the
    // driver calls.
    TextToNative(*h + at, item->buffer, n);
    item->buffer[n] = 0;
    const int16_t rc = OdbcPutData(s, item->buffer, SQL_NTS);
    if (!Succeeded(rc)) return rc;
  }
  return SQL_SUCCESS;
}

int16_t PutBytePieces(OdbcStatement* s, BoundItem* item, Handle h, uint32_t length) {
  // A call with length 0 sends an empty value, not NULL.
  if (h == nullptr || length == 0) return OdbcPutData(s, item->buffer, 0);
  if (length > kLongestValue) {
    ReportPluginError(kErrValueTooLong);
    return SQL_ERROR;
  }
  // The recorded size may exceed what the handle holds; the smaller one counts, so no piece is
  // read past the end.
  if (length > uint32_t(HandleByteSize(h))) length = uint32_t(HandleByteSize(h));
  for (uint32_t at = 0; at < length; at += kBinaryPiece) {
    const uint32_t n = length - at < uint32_t(kBinaryPiece) ? length - at : uint32_t(kBinaryPiece);
    // Sent straight from the handle, without conversion and without the item's buffer. A value of
    // 70000 bytes goes out as 32700, 32700 and 4600.
    const int16_t rc = OdbcPutData(s, *h + at, int64_t(n));
    if (!Succeeded(rc)) return rc;
  }
  return SQL_SUCCESS;
}

// Sends one scalar value (a variable's, a field's or an array element's).
int16_t PutValue(OdbcStatement* s, BoundItem* item, const TaggedValue* v) {
  // With the binary flag, numbers, dates and times go out in their memory form; otherwise they
  // leave the switch and are sent as text. Texts, pictures and blobs go in pieces whatever the
  // flag says.
  const bool binary = item->binary != 0;
  switch (v->tag) {
    case kTagReal:
      if (binary) {
        const double x = ValueReal(v);
        return PutStruct(s, item, &x, 8);
      }
      break;
    case kTagInteger:
      if (binary) {
        const int16_t x = ValueInteger(v);
        return PutStruct(s, item, &x, 2);
      }
      break;
    case kTagLongint:
      if (binary) {
        const int32_t x = ValueLongint(v);
        return PutStruct(s, item, &x, 4);
      }
      break;
    case kTagTime:
      if (binary) {
        // A time travels in the timestamp structure, as a date does, with the date part at 0.
        const SqlTimestamp t = TimeStruct(ValueTime(v));
        return PutStruct(s, item, &t, int32_t(sizeof t));
      }
      break;
    case kTagDate: {
      if (binary) {
        const SqlTimestamp t = DateStruct(ValueDate(v));
        return PutStruct(s, item, &t, int32_t(sizeof t));
      }
      Str255 text;
      // A variable or array element, which has no table, goes out in ISO form, while a field's
      // date follows the system's order.
      if (item->table == 0) IsoDateText(ValueDate(v), text);
      else DateText(ValueDate(v), text);
      // An empty date is no date: NULL, whatever type the driver described.
      return PutScalarText(s, item, text, true);
    }
    case kTagText: return PutTextPieces(s, item, ValueTextHandle(v), ValueTextLength(v));
    case kTagPicture:
    case kTagBlob: return PutBytePieces(s, item, ValueDataHandle(v), ValueDataSize(v));
    default: break;
  }
  Str255 text;
  // Reached by the kinds that have not returned above: numbers, times, booleans and short strings,
  // each as text of at most 255 characters.
  ValueTextForm(v, text);
  return PutScalarText(s, item, text, false);
}

int16_t SendItem(OdbcStatement* s, BoundItem* item) {
  TaggedValue v;
  // Fetches the value at the moment of sending, so a field or variable changed after binding is
  // sent with its present content. Items with a table number read a field, the others a variable
  // by name.
  if (item->table > 0) {
    if (!FieldValue(item->table, item->field, item->valueType, &v)) return SQL_ERROR;
  } else if (GetValue(item->variableName, &v) != 0) {
    ReleaseValue(&v);
    return SQL_ERROR;
  }
  int16_t rc;
  if (IsArrayKind(v.tag)) {
    TaggedValue e;
    if (!CurrentElement(&v, &e)) {
      rc = PutScalarText(s, item, reinterpret_cast<ConstStringPtr>("\x04null"), false);
    } else {
      // Dates of arrays travel as the ISO text, as a date variable's do.
      rc = PutValue(s, item, &e);
    }
    // Valid after a failed CurrentElement too, since that clears the element before anything else.
    // The array value itself is released separately below.
    ReleaseValue(&e);
  } else {
    rc = PutValue(s, item, &v);
  }
  ReleaseValue(&v);
  return rc;
}

}  // namespace

BoundItem* AppendBoundItem(Handle* table) {
  // The table is created on first use, which is why the handle is passed by address. The item size
  // is stored in its head.
  if (*table == nullptr) {
    *table = AllocZeroedHandle(int32_t(sizeof(BoundItemTableHead)));
    if (*table == nullptr) return nullptr;
    ItemHead(*table)->itemSize = int16_t(sizeof(BoundItem));
  }
  const int16_t count = ItemCount(*table);
  // The count is a 16-bit number, so one more would turn it negative.
  if (count == INT16_MAX) return nullptr;
  // Resizing may move the table, so item pointers obtained earlier must be looked up again
  // afterwards. The count is raised only once the room is there.
  ResizeHandle(*table, int32_t(sizeof(BoundItemTableHead)) + (count + 1) * int32_t(sizeof(BoundItem)));
  if (LastMemoryError() != 0) return nullptr;
  ItemHead(*table)->count = int16_t(count + 1);
  BoundItem* item = &Items(*table)[count];
  // The new room has undefined content; clearing it makes buffer and indicator null, so freeing an
  // item that was never set up does no harm.
  std::memset(item, 0, sizeof *item);
  return item;
}

// The driver may still hold the addresses of both blocks from an earlier binding, so the parameter
// has to be bound again or released before the statement is next executed. Clearing the pointers
// makes a second call harmless.
void FreeItemBlocks(BoundItem* item) {
  if (item->buffer) FreeBlock(item->buffer);
  if (item->indicator) FreeBlock(reinterpret_cast<Ptr>(item->indicator));
  item->buffer = nullptr;
  item->indicator = nullptr;
}

void SetDataLengths(OdbcStatement* statement) {
  for (int16_t i = 0; i < ItemCount(statement->items); ++i) {
    BoundItem* item = &Items(statement->items)[i];
    // Columns have no length to announce, and parameters of other C types keep the plain
    // data-at-execution marker set when they were bound.
    if (item->kind == kKindColumn || item->indicator == nullptr || item->inputCType != SQL_C_BINARY) continue;
    int64_t length = 0;
    TaggedValue v;
    if (item->table > 0) {
      if (FieldValue(item->table, item->field, item->valueType, &v)) length = ValueDataSize(&v);
    } else if (GetValue(item->variableName, &v) == 0) {
      TaggedValue e;
      // Only the size is wanted, yet the whole value is fetched to learn it. For an array the
      // current element counts, so the array's index has to be set before this runs.
      if (IsArrayKind(v.tag) && CurrentElement(&v, &e)) length = ValueDataSize(&e);
      else if (v.tag == kTagPicture || v.tag == kTagBlob) length = ValueDataSize(&v);
      // CurrentElement ran for an array whatever its answer, so the element is initialised here
      // and its copied handle can be freed.
      if (IsArrayKind(v.tag)) ReleaseValue(&e);
    }
    ReleaseValue(&v);
    *item->indicator = SQL_DATA_AT_EXEC - length;
  }
}

int16_t SendParameterData(OdbcStatement* statement, void* token) {
  for (int16_t i = 0; i < ItemCount(statement->items); ++i) {
    BoundItem* item = &Items(statement->items)[i];
    // The token is the buffer address that BindItem gave to OdbcBindParameter, so comparing
    // pointers identifies the item. Items without a buffer are passed over, so a null token
    // matches nothing.
    if (item->kind == kKindColumn || item->buffer == nullptr || item->buffer != token) continue;
    return Succeeded(SendItem(statement, item)) ? int16_t(1) : int16_t(-1);
  }
  // No item has this token, so nothing was sent.
  return -1;
}

// ---- Binding ---------------------------------------------------------------

int16_t BindItem(OdbcStatement* statement, int16_t kind, int16_t number, ConstStringPtr name, int16_t binary) {
  // A number that is bound again under the same kind reuses its item, so the table does not grow
  // and MoveRow does not fill the column twice. The old buffer and indicator are freed first.
  BoundItem* item = FindItem(statement, kind, number);
  if (item) {
    FreeItemBlocks(item);
  } else {
    item = AddItem(statement);
    if (item == nullptr) {
      ReportPluginError(kErrMemory);
      return -1;
    }
  }
  ClearBoundItem(item);
  item->number = number;
  item->kind = kind;
  item->binary = binary;
  int16_t table = 0, field = 0;
  // A name that starts with a bracket is looked up as a field; if that finds no table and field,
  // it is tried as a variable below.
  if (name[0] > 0 && name[1] == '[') FindName(name, &table, &field);
  if (table > 0 && field > 0) {
    item->table = table;
    item->field = field;
    item->valueType = FieldType(table, field);
  } else {
    const uint8_t tag = ValueType(name);
    // Variable names are limited to 31 characters, and the variable must exist already, since its
    // type decides the buffer and the conversion.
    if (tag == kTagUndefined || name[0] > 31) {
      ReportPluginError(kErrUndefinedName);
      item->kind = 0;  // nothing is bound under this number
      return -1;
    }
    item->valueType = tag;
    CopyPString(name, item->variableName);
  }
  if (item->valueType == kFieldSubtable) {
    ReportPluginError(kErrSubtable);
    item->kind = 0;
    return -1;
  }
  if (kind == kKindColumn) {
    uint64_t precision = 0;
    // The driver's description supplies type, precision and scale, from which the buffer is
    // prepared further down, so this has to come before PrepareColumnBuffer.
    if (!Succeeded(OdbcDescribeCol(statement, uint16_t(number), item->columnName, &item->sqlType, &precision,
                                   &item->scale, &item->nullable))) {
      ReportStatementError(statement);
      item->kind = 0;
      return -1;
    }
    // Drivers may report very large precisions for long columns; the item holds 32 bits, so the
    // value stops at the largest one instead of wrapping to a negative number.
    item->precision = int32_t(precision > INT32_MAX ? INT32_MAX : precision);
  } else if (binary == 0) {
    uint64_t precision = 0;
    if (!Succeeded(OdbcDescribeParam(statement, uint16_t(number), &item->sqlType, &precision, &item->scale,
                                     &item->nullable))) {
      ReportStatementError(statement);
      item->kind = 0;
      return -1;
    }
    item->precision = int32_t(precision > INT32_MAX ? INT32_MAX : precision);
  }
  // Input parameters and return values take a buffer for sending; columns and the remaining
  // parameter kinds take one for reading, with the C type chosen to match.
  const bool input = kind == SQL_PARAM_INPUT || kind == SQL_RETURN_VALUE;
  const int16_t prepared = input ? PrepareParameterBuffer(item) : PrepareColumnBuffer(item);
  if (prepared < 0) {
    ReportPluginError(kErrItemSetUp);
    item->kind = 0;
    return -1;
  }
  // A column is finished here: it is not bound with the driver, because ReadColumn fetches it
  // later with OdbcGetData into this buffer.
  if (kind == kKindColumn) return 1;
  const int16_t cType = input ? item->inputCType : item->columnCType;
  // For binary parameters no description was asked from the driver, so the SQL type has to be
  // settled here, before it is used for the size and the binding.
  if (binary != 0 || kind == SQL_RETURN_VALUE) ParameterSqlType(item);
  // A long binary value travels in pieces and may be far larger than the buffer, so a fixed large
  // size is announced in place of the buffer's.
  const uint64_t size = item->sqlType == SQL_LONGVARBINARY ? 0x8000005Bu : uint64_t(item->bufferSize);
  // The item's own indicator (a fixed block: the driver keeps its address).
  item->indicator = reinterpret_cast<int64_t*>(AllocBlock(int32_t(sizeof(int64_t))));
  if (item->indicator == nullptr) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  *item->indicator = SQL_DATA_AT_EXEC;
  // The item's buffer goes in as the value pointer although it holds no value yet. The indicator
  // tells the driver to ask at execution, and it then returns this pointer as the token for
  // SendParameterData.
  if (!Succeeded(OdbcBindParameter(statement, uint16_t(number), kind, cType, item->sqlType, size, 0, item->buffer, 0,
                                   item->indicator))) {
    ReportStatementError(statement);
    return -1;
  }
  return 1;
}

// Makes an input parameter out of an already bound column, so that the value which a column fills
// can be sent back. The column's type data is copied, which saves asking the driver to describe
// the parameter.
int16_t BindColumnAsParameter(OdbcStatement* statement, int16_t number, const BoundItem* column) {
  BoundItem* item = AddItem(statement);
  if (item == nullptr) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  // The column is read after the item table was resized, so it must not point into this same
  // statement's table, which may have moved.
  ClearBoundItem(item);
  item->table = column->table;
  item->field = column->field;
  item->valueType = column->valueType;
  std::memcpy(item->variableName, column->variableName, sizeof item->variableName);
  std::memcpy(item->columnName, column->columnName, sizeof item->columnName);
  // The kind and number are the new parameter's own; the name and type data around them come from
  // the column.
  item->kind = SQL_PARAM_INPUT;
  item->number = number;
  item->sqlType = column->sqlType;
  item->precision = column->precision;
  item->scale = column->scale;
  item->nullable = column->nullable;
  if (PrepareParameterBuffer(item) < 0) {
    ReportPluginError(kErrItemSetUp);
    item->kind = 0;
    return -1;
  }
  const uint64_t size = item->sqlType == SQL_LONGVARBINARY ? 0x8000005Bu : uint64_t(item->bufferSize);
  item->indicator = reinterpret_cast<int64_t*>(AllocBlock(int32_t(sizeof(int64_t))));
  if (item->indicator == nullptr) {
    ReportPluginError(kErrMemory);
    return -1;
  }
  *item->indicator = SQL_DATA_AT_EXEC;
  // Bound like a parameter in BindItem, with the buffer address as token, so SendParameterData
  // serves it in the same way.
  if (!Succeeded(OdbcBindParameter(statement, uint16_t(number), SQL_PARAM_INPUT, item->inputCType, item->sqlType,
                                   size, 0, item->buffer, 0, item->indicator))) {
    ReportStatementError(statement);
    return -1;
  }
  return 1;
}

namespace {

// ---- Receiving -------------------------------------------------------------

// The target of a column: its kind as a value tag for variables, the field
// type for fields.
struct Target {
  // Greater than 0 for a field; otherwise the target is a variable or an array found by name.
  int16_t table;
  int16_t field;
  int16_t kind;
  bool array;
  uint8_t scalarTag;  // the tag of the value (an element's for arrays)
  int32_t capacity;   // characters of an alpha target
};

Target TargetOf(const BoundItem* item) {
  // Starts from the common case, a single value with the default capacity; the branches below
  // change what differs.
  Target t{item->table, item->field, item->valueType, false, kTagUndefined, kAlphaCapacity};
  if (item->table > 0) {
    t.scalarTag = FieldTag(item->valueType);
  } else if (IsArrayKind(item->valueType)) {
    t.array = true;
    t.scalarTag = ElementTag(item->valueType);
    if (item->valueType == kTagFixedStringArray) {
      TaggedValue a;
      // An element's size includes its length byte, so a size of 21 leaves 20 characters. The size
      // is read from the live array, since the item does not record it.
      if (GetValue(item->variableName, &a) == 0) t.capacity = ElementSize(&a) - 1;
      ReleaseValue(&a);
    }
  } else {
    t.scalarTag = uint8_t(item->valueType);
    if (item->valueType == kTagFixedString) {
      TaggedValue a;
      // For a fixed string the length of its present value is its capacity, because such a value
      // keeps its declared length.
      if (GetValue(item->variableName, &a) == 0) t.capacity = ValueStringLength(&a);
      ReleaseValue(&a);
    }
  }
  // Held to 0 to 255, because the capacity later limits a copy into a string with a one-byte
  // length, and a failed size lookup could make it negative.
  if (t.capacity < 0) t.capacity = 0;
  if (t.capacity > 255) t.capacity = 255;
  return t;
}

// The bytes the driver says it wrote, held to the buffer; SQL_NO_TOTAL
// means the buffer is full.
int32_t HeldBytes(int64_t length, int32_t room) {
  // Tested before the other negative values, since SQL_NO_TOTAL is itself negative and would
  // otherwise count as no data.
  if (length == SQL_NO_TOTAL) return room;
  if (length < 0) return 0;
  return length > room ? room : int32_t(length);
}

// Reads a long value in pieces into a new handle; *isNull for NULL.
int16_t ReadPieces(OdbcStatement* s, BoundItem* item, int16_t cType, Handle* out, bool* isNull, int32_t limit) {
  *out = nullptr;
  *isNull = false;
  const bool text = cType == SQL_C_CHAR;
  // For text the driver writes a closing zero into the last byte, which is not part of the value:
  // a buffer of 256 yields 255 characters a piece. The full size, zero included, is what the call
  // below passes.
  const int32_t bufferRoom = text ? item->bufferSize - 1 : (item->bufferSize < kBinaryPiece ? item->bufferSize : kBinaryPiece);
  Handle h = AllocHandle(0);
  if (h == nullptr) {
    ReportPluginError(kErrMemory);
    return kReported;
  }
  for (;;) {
    int64_t length = 0;
    const int16_t rc = OdbcGetData(s, uint16_t(item->number), cType, item->buffer,
                                   text ? bufferRoom + 1 : bufferRoom, &length);
    if (!Succeeded(rc)) {
      // The pieces read so far are dropped, and the driver's code goes back so that ReceiveItem
      // can report it.
      FreeHandle(h);
      return rc;
    }
    if (length == SQL_NULL_DATA) {
      *isNull = HandleByteSize(h) == 0;
      break;
    }
    int32_t n = HeldBytes(length, bufferRoom);
    // Without a total the driver does not say how much it wrote, so a text piece is measured up to
    // its zero.
    if (text && length == SQL_NO_TOTAL) n = int32_t(strnlen(item->buffer, size_t(bufferRoom)));
    const int32_t have = HandleByteSize(h);
    // Cuts the last piece at the limit; the rest of the value is not read.
    if (have + n > limit) n = limit - have;
    if (n > 0) {
      // The first total length sizes the handle once.
      if (have == 0 && length > n && length <= limit) ReserveHandleRoom(h, int32_t(length));
      ResizeHandle(h, have + n);
      if (LastMemoryError() != 0) {
        FreeHandle(h);
        ReportPluginError(kErrMemory);
        return kReported;
      }
      // Copied through the handle after the resize, since resizing may have moved its content.
      std::memcpy(*h + have, item->buffer, size_t(n));
    }
    // A call that wrote everything that was left ends the value.
    const bool more = length == SQL_NO_TOTAL || length > n;
    // The reported length is what was left before the call, so with room for 255 and 600 to read
    // the calls report 600, 345 and 90, and the third ends the loop. An empty piece ends it as
    // well, which covers a call after the value's end.
    if (!more || n == 0 || HandleByteSize(h) >= limit) break;
  }
  *out = h;
  return SQL_SUCCESS;
}

// The leading number of a text: digits, at most one decimal point.
double LeadingReal(const char* text) {
  double x = 0, scale = 0;
  bool negative = false;
  const char* p = text;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  for (; *p; ++p) {
    // Scale doubles as the mark that the decimal point was seen, so a second point falls through
    // to the digit test and ends the number.
    if (*p == '.' && scale == 0) {
      scale = 1;
      continue;
    }
    if (*p < '0' || *p > '9') break;
    // Scale shrinks tenfold per decimal digit: for 12.5 the whole part gives 12, then 5 times 0.1
    // is added. Text after the number is ignored.
    if (scale > 0) x += (*p - '0') * (scale /= 10);
    else x = x * 10 + (*p - '0');
  }
  return negative ? -x : x;
}

int32_t LeadingDigits(const char* text, int32_t n) {
  // Gives 0 when the text does not start with a digit or has 31 characters or more; 42 kg gives
  // 42.
  if (n >= 31 || n == 0 || text[0] < '0' || text[0] > '9') return 0;
  int64_t x = 0;
  for (int32_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) x = x * 10 + (text[i] - '0');
  return int32_t(x > INT32_MAX ? INT32_MAX : x);
}

void EmptyValue(uint8_t tag, TaggedValue* v) {
  // Clearing also makes the handles null, so an empty text or picture can be released like a
  // filled one.
  std::memset(v, 0, sizeof *v);
  v->tag = tag;
}

// The value of the column for a target of that tag.
int16_t ReadColumn(OdbcStatement* s, BoundItem* item, const Target& t, TaggedValue* v) {
  // Three ways to read: pictures and blobs as raw pieces, character columns for text targets as
  // text pieces, and the rest in a single call that must fit the item's buffer.
  const bool bytes = t.scalarTag == kTagPicture || t.scalarTag == kTagBlob;
  if (bytes) {
    Handle h = nullptr;
    bool isNull = false;
    const int16_t rc = ReadPieces(s, item, SQL_C_BINARY, &h, &isNull, INT32_MAX);
    if (rc == kReported || !Succeeded(rc)) return rc;
    EmptyValue(t.scalarTag, v);
    // An empty value is stored without a handle, so NULL and an empty value look the same to the
    // target.
    if (h && HandleByteSize(h) == 0) {
      FreeHandle(h);
      h = nullptr;
    }
    SetValueDataSize(v, h ? uint32_t(HandleByteSize(h)) : 0);
    SetValueDataHandle(v, h);
    return SQL_SUCCESS;
  }
  if (item->columnCType == SQL_C_CHAR && t.scalarTag == kTagText) {
    Handle h = nullptr;
    bool isNull = false;
    // The limit keeps the size within the 16-bit length of a text value, so the cast below loses
    // nothing.
    const int16_t rc = ReadPieces(s, item, SQL_C_CHAR, &h, &isNull, kLongestText);
    if (rc == kReported || !Succeeded(rc)) return rc;
    EmptyValue(kTagText, v);
    const int32_t n = h ? HandleByteSize(h) : 0;
    if (h && n == 0) {
      FreeHandle(h);
      h = nullptr;
    }
    // Converted in place once the pieces are joined, which works because the conversion replaces
    // byte for byte.
    if (h) TextFromNative(*h, *h, n);
    SetValueTextLength(v, uint16_t(n));
    SetValueTextHandle(v, h);
    return SQL_SUCCESS;
  }
  int64_t length = 0;
  // The whole buffer is zeroed before the call, so nothing of the previous row remains behind a
  // shorter value and a text ends in a zero.
  std::memset(item->buffer, 0, size_t(AllocatedBufferSize(item)));
  const int16_t rc = OdbcGetData(s, uint16_t(item->number), item->columnCType, item->buffer, item->bufferSize, &length);
  if (!Succeeded(rc)) return rc;
  // The tag is the target's, not the column's, and the cases below convert towards it. For an
  // unhandled combination the target receives its empty value.
  EmptyValue(t.scalarTag, v);
  if (length == SQL_NULL_DATA) {
    if (t.kind == kFieldSubtable && t.table > 0) {
      ReportPluginError(kErrSubtable);
      return kReported;
    }
    return SQL_SUCCESS;  // the target's empty value
  }
  const char* buffer = item->buffer;
  switch (item->columnCType) {
    case SQL_C_CHAR: {
      int32_t n = HeldBytes(length, item->bufferSize - 1);
      // The driver's length is held to the buffer first, then shortened to the first zero inside
      // it.
      n = int32_t(strnlen(buffer, size_t(n)));
      switch (t.scalarTag) {
        case kTagAlpha:
        case kTagFixedString: {
          // A text longer than the target is cut without an error: 30 characters for a capacity of
          // 20 store the first 20.
          const int32_t held = n > t.capacity ? t.capacity : n;
          StringPtr s2 = ValueString(v);
          TextFromNative(buffer, s2 + 1, held);
          s2[0] = uint8_t(held);
          // An alpha value takes the length of its text, while a fixed string keeps its full
          // declared length whatever was read.
          SetValueStringLength(v, t.scalarTag == kTagAlpha ? uint16_t(held) : uint16_t(t.capacity));
          break;
        }
        case kTagInteger: SetValueInteger(v, int16_t(LeadingDigits(buffer, n))); break;
        case kTagLongint: SetValueLongint(v, LeadingDigits(buffer, n)); break;
        case kTagReal: SetValueReal(v, LeadingReal(buffer)); break;
        // Only a text that starts with the digit 1 counts as true.
        case kTagBoolean: SetValueBoolean(v, n > 0 && buffer[0] == '1' ? 1 : 0); break;
        default: break;  // date 0/0/0, time 0
      }
      break;
    }
    case SQL_C_LONG: {
      int32_t x;
      // The buffer is declared as characters, so numbers are copied out by bytes instead of being
      // read through a cast pointer.
      std::memcpy(&x, buffer, 4);
      if (t.scalarTag == kTagReal) SetValueReal(v, x);
      else if (t.scalarTag == kTagInteger) SetValueInteger(v, int16_t(x));
      else SetValueLongint(v, x);
      break;
    }
    case SQL_C_SHORT: {
      int16_t x;
      std::memcpy(&x, buffer, 2);
      if (t.scalarTag == kTagLongint) SetValueLongint(v, x);
      else SetValueInteger(v, x);
      break;
    }
    case SQL_C_DOUBLE: {
      double x;
      std::memcpy(&x, buffer, 8);
      SetValueReal(v, x);
      break;
    }
    case SQL_C_DATE: {
      SqlDate d;
      std::memcpy(&d, buffer, sizeof d);
      // The order of the fields differs: the host's date record is built as day, month, year.
      SetValueDate(v, DateRec{int16_t(d.day), int16_t(d.month), d.year});
      break;
    }
    case SQL_C_TIME: {
      SqlTime tm;
      std::memcpy(&tm, buffer, sizeof tm);
      // The host keeps a time as seconds since midnight: 1:02:05 gives 3725.
      SetValueTime(v, tm.hour * 3600 + tm.minute * 60 + tm.second);
      break;
    }
    case SQL_C_TIMESTAMP: {
      SqlTimestamp ts;
      std::memcpy(&ts, buffer, sizeof ts);
      // A timestamp cannot be stored whole, so the target decides which part is kept: a date
      // target takes the day, the others the seconds since midnight.
      const int32_t seconds = ts.hour * 3600 + ts.minute * 60 + ts.second;
      if (t.scalarTag == kTagReal) SetValueReal(v, seconds);
      else if (t.scalarTag == kTagDate) SetValueDate(v, DateRec{int16_t(ts.day), int16_t(ts.month), ts.year});
      else if (t.scalarTag == kTagInteger) SetValueInteger(v, int16_t(seconds));
      else if (t.scalarTag == kTagTime) SetValueTime(v, seconds);
      else SetValueLongint(v, seconds);
      break;
    }
    case SQL_C_BIT: SetValueBoolean(v, buffer[0] != 0 ? 1 : 0); break;
    default: break;
  }
  return SQL_SUCCESS;
}

// The value into a field of the current record (its handle is taken).
int16_t StoreField(const Target& t, TaggedValue* v) {
  EntryParamBlock b{};
  switch (t.kind) {
    case kFieldAlpha: CopyPString(ValueString(v), b.text2); break;
    case kFieldReal: b.value.real = ValueAsNumber(v); break;
    case kFieldText:
      b.data = ValueTextHandle(v);
      b.dataSize = ValueTextLength(v);
      // The handle moves to the parameter block, and clearing it in the value keeps ReleaseValue
      // below from freeing data that SetField is about to use.
      SetValueTextHandle(v, nullptr);
      break;
    case kFieldPicture:
    case kFieldBlob:
      b.data = ValueDataHandle(v);
      b.dataSize = int32_t(ValueDataSize(v));
      SetValueDataHandle(v, nullptr);
      break;
    case kFieldDate: {
      // A value that is not a date stores the empty date 0/0/0.
      const DateRec d = v->tag == kTagDate ? ValueDate(v) : DateRec{};
      std::memcpy(b.date, &d, sizeof d);
      break;
    }
    case kFieldBoolean: b.shortValue = ValueBoolean(v) ? 1 : 0; break;
    case kFieldInteger: b.shortValue = int16_t(ValueAsNumber(v)); break;
    case kFieldLongint:
    case kFieldTime: b.objectValue = int32_t(ValueAsNumber(v)); break;
    default: break;
  }
  // Released before SetField, which is possible because the block now holds its own copies or the
  // handles taken over above.
  ReleaseValue(v);
  return SetField(t.table, t.field, &b) == 0 ? int16_t(1) : int16_t(-1);
}

int16_t ReceiveItem(OdbcStatement* s, BoundItem* item) {
  // The target is worked out again for each value, so a string variable whose declared length
  // changed since binding is met with its present capacity.
  const Target t = TargetOf(item);
  TaggedValue v;
  const int16_t rc = ReadColumn(s, item, t, &v);
  // The error was shown where it arose; reporting the statement's error here would give the user a
  // second message.
  if (rc == kReported) return -1;
  if (!Succeeded(rc)) {
    ReportStatementError(s);
    return -1;
  }
  if (t.table > 0) return StoreField(t, &v);
  if (t.array) {
    // An array gains one element per row, so calling this for successive rows builds the column up
    // in row order.
    const int16_t err = AppendToArray(item->variableName, &v);
    if (err != 0) {
      ReportPluginError(err);
      return -1;
    }
    return 1;
  }
  const int16_t err = SetValue(item->variableName, &v);
  ReleaseValue(&v);
  return err == 0 ? int16_t(1) : int16_t(-1);
}

}  // namespace

int16_t MoveRow(OdbcStatement* statement, int16_t singleColumn) {
  for (int16_t i = 0; i < ItemCount(statement->items); ++i) {
    BoundItem* item = &Items(statement->items)[i];
    // An item whose binding failed holds no buffer and is passed over.
    if (item->kind != kKindColumn || item->buffer == nullptr) continue;
    // With a single column wanted, the first bound column decides the result and later ones are
    // not read.
    if (singleColumn != 0) return ReceiveItem(statement, item);
    if (item->table == 0 && item->variableName[0] == 0) continue;
    // Stops at the first failure, so columns handled before it have already received their values.
    if (ReceiveItem(statement, item) != 1) return -1;
  }
  return 1;
}

int32_t FetchIntoArrays(OdbcStatement* statement, int32_t bindMode, ArrayBindingList* list, int32_t maxRows,
                        int16_t singleColumn) {
  // A mode of -1 or above 0 binds the names first; 0 goes on with the bindings made by an earlier
  // call, which is how a result is read in several portions.
  if (bindMode == -1 || bindMode > 0) {
    int16_t columns = 0;
    if (!Succeeded(OdbcNumResultCols(statement, &columns))) {
      ReportStatementError(statement);
      return -1;
    }
    statement->resultColumns = columns;
    if (singleColumn > 0) {
      if (list->count > 0 && list->names[0][0] > 0) BindItem(statement, kKindColumn, singleColumn, list->names[0], 0);
    } else {
      for (int16_t i = 0; i < list->count; ++i) {
        // Without an explicit column number the position in the list counts, so the third name
        // takes column 3.
        const int16_t column = list->columns[i] > 0 ? list->columns[i] : int16_t(i + 1);
        // An empty name leaves its column unread, and names beyond the result's width are ignored.
        if (list->names[i][0] == 0 || column > columns) continue;
        BindItem(statement, kKindColumn, column, list->names[i], 0);
      }
    }
  }
  int32_t bound = 0;
  int16_t tables[64];
  int32_t tableCount = 0;
  for (int16_t i = 0; i < ItemCount(statement->items); ++i) {
    const BoundItem* item = &Items(statement->items)[i];
    if (item->kind != kKindColumn) continue;
    // Failed bindings have lost their column kind, so the number returned counts columns that
    // really have a target.
    ++bound;
    // Table 0 means a variable and counts as seen at once. The rest collects each table a single
    // time, so that several fields of one table share one new record per row.
    bool seen = item->table == 0;
    for (int32_t k = 0; k < tableCount && !seen; ++k) seen = tables[k] == item->table;
    if (!seen && tableCount < 64) tables[tableCount++] = item->table;
  }
  bool ended = false;
  // With 0 rows asked for, the call just binds and returns the count; the cursor does not move.
  if (maxRows > 0) {
    for (int32_t k = 0; k < tableCount; ++k) {
      if (CreateWorkingSet(tables[k]) != 0) {
        ReportPluginError(kErrMemory);
        return -1;
      }
    }
    int32_t rows = 0;
    for (;;) {
      GiveWay();
      for (int32_t k = 0; k < tableCount; ++k) {
        // The records are created before the fetch, because StoreField writes into the current
        // record. At the end of the data the last ones are left unsaved.
        if (CreateRecord(tables[k])) {
          ReportPluginError(kErrNewRecord);
          return -1;
        }
      }
      const int16_t rc = OdbcFetch(statement);
      // OdbcFetch hands over the driver's code unchanged, so the end of the data is compared
      // directly here, unlike with OdbcGetData.
      if (rc == SQL_NO_DATA_FOUND) {
        ended = true;
        break;
      }
      if (!Succeeded(rc)) {
        ReportStatementError(statement);
        return -1;
      }
      if (ItemCount(statement->items) > 0 && MoveRow(statement, singleColumn > 0 ? 1 : 0) != 1) return -1;
      ++rows;
      for (int32_t k = 0; k < tableCount; ++k) {
        // Saved once the whole row has arrived, so a row whose transfer failed is not written.
        if (SaveRecord(tables[k])) {
          ReportPluginError(kErrRecordNotSaved);
          return -1;
        }
        int32_t record = 0;
        if (AddToWorkingSet(tables[k], &record) != 0) {
          // The record is saved but would be missing from the selection.
          (void)ClearWorkingSet(tables[k]);  // the failure is the one reported
          ReportPluginError(kErrMemory);
          return -1;
        }
      }
      // Leaves the cursor open and the bindings in place, so a later call with mode 0 continues at
      // the next row.
      if (rows >= maxRows) break;
    }
    OSErr used = 0;
    // Makes the rows just saved the tables' selections, stopping at the first failure.
    for (int32_t k = 0; k < tableCount && used == 0; ++k) used = UseWorkingSet(tables[k]);
    const OSErr cleared = tableCount > 0 ? ClearWorkingSet(tables[0]) : OSErr(0);
    if (used != 0 || cleared != 0) {
      ReportPluginError(kErrMemory);
      return -1;
    }
  }
  // Only the end of the data closes the cursor and drops the bindings; after that a new call has
  // to bind its names again.
  if (ended) {
    OdbcFreeStmt(statement, SQL_CLOSE);
    ReleaseBindings(statement);
  }
  return bound;
}

int32_t ExecuteIntoArrays(int32_t id, int16_t length, Handle text, int32_t maxRows, ArrayBindingList* list) {
  OdbcStatement* statement = nullptr;
  bool own = false;
  // Identifiers above kConnectionBase name a connection. It has no statement to run on, so a
  // temporary one is made and released before returning; a statement identifier is used as it is
  // and survives the call.
  if (id > kConnectionBase) {
    OdbcConnection* c = LookupConnection(id, true);
    if (c == nullptr) return 0;
    statement = NewStatement(c);
    if (statement == nullptr) return -1;
    own = true;
  } else {
    statement = LookupStatement(id, true);
    if (statement == nullptr) return 0;
  }
  // A negative number of rows stands for no particular limit and is replaced by 32767.
  if (maxRows < 0) maxRows = 32767;
  int32_t result;
  // The length plays two parts: above 0 it is the size of the SQL text to execute first, and it
  // then also serves as the bind mode. With 0 nothing is executed and the fetch goes on with
  // existing bindings; with -1 the names are bound to the result already there.
  if (length > 0 && ExecuteStatement(statement, text, length, 1) != 1) result = -1;
  else result = FetchIntoArrays(statement, length, list, maxRows, 0);
  // Runs after a failure too, so the temporary statement is not left behind.
  if (own) FreeStatement(statement, false);
  return result;
}

void NamesFromArray(const TaggedValue* array, ArrayBindingList* list) {
  list->count = 0;
  Handle elements = ValueArrayElements(array);
  if (elements == nullptr) return;
  const int32_t count = ValueArrayCount(array);
  const int32_t max = int32_t(sizeof list->names / sizeof list->names[0]);
  // Starts at 1 because element 0 is not part of the list, and stops at the list's fixed room even
  // if the array is longer.
  for (int32_t i = 1; i <= count && list->count < max; ++i) {
    Str255 name = {0};
    if (array->tag == kTagFixedStringArray) {
      const int32_t size = ElementSize(array);
      // The slot's end must lie within the handle. With a size of 21, element 1 spans bytes 23 to
      // 43, so 44 bytes are needed.
      if (2 + (i + 1) * size > HandleByteSize(elements) || size == 0) break;
      CopyPString(reinterpret_cast<ConstStringPtr>(*elements + 2 + i * size), name);
      if (name[0] > size - 1) name[0] = uint8_t(size - 1);
    } else if (array->tag == kTagTextArray) {
      if ((i + 1) * kTextElementSize > HandleByteSize(elements)) break;
      const uint8_t* at = reinterpret_cast<const uint8_t*>(*elements) + i * kTextElementSize;
      Handle h = TextElementHandle(at);
      const int32_t n = h ? TextElementLength(at) : 0;
      // A text too long for a name ends the list here, and the names gathered before it stay
      // valid.
      if (n > 62 || (h && n > HandleByteSize(h))) break;
      BytesToPString(h ? *h : "", uint8_t(n), name);
    } else {
      break;
    }
    // The first empty element ends the list, so names behind a gap are not taken.
    if (name[0] == 0) break;
    CopyPString(name, list->names[list->count]);
    // Columns are numbered from 1 in list order; CatalogueIntoArrays replaces the numbers where a
    // command uses other columns.
    list->columns[list->count] = int16_t(list->count + 1);
    ++list->count;
  }
}

namespace {

bool IsArrayName(ConstStringPtr name) {
  const uint8_t tag = ValueType(name);
  return tag >= kTagArray2D && tag <= kTagBooleanArray;
}

// Names that are not arrays are reported (1020) and left unbound; the
// optional last one of `quietFrom` on is dropped without a report.
void CheckArrays(ArrayBindingList* list, int16_t quietFrom) {
  for (int16_t i = 0; i < list->count; ++i) {
    if (list->names[i][0] == 0 || IsArrayName(list->names[i])) continue;
    if (quietFrom < 0 || i < quietFrom) ReportPluginError(kErrUndefinedName);
    // The name is emptied but its place is kept, so the names after it hold on to their column
    // numbers, and FetchIntoArrays skips the gap.
    list->names[i][0] = 0;
  }
}

}  // namespace

int32_t CatalogueIntoArrays(OdbcStatement* s, int16_t command, CatalogueArgs* a) {
  ArrayBindingList* list = &a->list;
  // Fills in the default numbers before the fixed choices for commands 52 and 57 overwrite the
  // first few.
  for (int16_t i = 0; i < list->count; ++i)
    if (list->columns[i] == 0) list->columns[i] = int16_t(i + 1);
  // These commands start from a clean item table; otherwise columns bound for an earlier result
  // would be counted and filled along with the new ones. The other commands keep existing
  // bindings.
  const bool releaseFirst = command == 45 || command == 51 || command == 52 || command == 55 || command == 56 ||
                            command == 57 || command == 72;
  int16_t quietFrom = -1;
  if (command == 52) {
    // name, type name, length, nullable, and the optional data type.
    static constexpr int16_t kColumns[] = {4, 6, 8, 11, 5};
    for (int16_t i = 0; i < list->count && i < 5; ++i) list->columns[i] = kColumns[i];
    // The fifth name is optional, so a name there that is not an array is dropped without a
    // message.
    quietFrom = 4;
  } else if (command == 57) {
    static constexpr int16_t kColumns[] = {4, 5, 8};
    for (int16_t i = 0; i < list->count && i < 3; ++i) list->columns[i] = kColumns[i];
  }
  // Done before the driver is asked, so wrong names are reported even when the catalogue call then
  // fails.
  CheckArrays(list, quietFrom);
  if (releaseFirst) ReleaseBindings(s);
  int16_t rc = SQL_ERROR;
  switch (command) {
    case 45:
    case 72: rc = OdbcGetTypeInfo(s, SQL_ALL_TYPES); break;
    case 51: rc = OdbcTables(s); break;
    case 52: {
      Str255 owner = {0}, table = {0};
      // The argument may carry an owner in front of the table name. An empty owner is passed as
      // null, which sets no restriction, whereas an empty string would be taken as a pattern.
      SplitQualifiedName(a->table, nullptr, owner, table);
      rc = OdbcColumns(s, owner[0] ? owner : nullptr, table, nullptr);
      break;
    }
    case 53: rc = OdbcPrimaryKeys(s, a->table); break;
    case 54: rc = OdbcTablePrivileges(s, a->table); break;
    case 55: rc = OdbcColumnPrivileges(s, a->table, a->second); break;
    case 56: rc = OdbcProcedures(s); break;
    case 57: rc = OdbcProcedureColumns(s, a->table); break;
    case 73: rc = OdbcForeignKeys(s, a->table, a->second); break;
    case 74: rc = OdbcStatistics(s, a->table); break;
    case 75: rc = OdbcSpecialColumns(s, uint16_t(a->number), a->table); break;
    default: return -1;
  }
  if (!Succeeded(rc)) {
    ReportStatementError(s);
    return -1;
  }
  // Mode -1 binds the listed arrays to the fresh result and reads up to 32767 rows. Command 72
  // passes its number as the single column wanted, so just the first name of the list is filled.
  return FetchIntoArrays(s, -1, list, 32767, command == 72 ? a->number : int16_t(0));
}

void DataSourcesIntoArrays(ConstStringPtr names, ConstStringPtr descriptions) {
  // Both arrays are checked before anything is appended, so a wrong argument leaves the two
  // unchanged.
  if (ValueType(names) != kTagFixedStringArray || ValueType(descriptions) != kTagFixedStringArray) {
    ReportPluginError(kErrDataSourceArrays);
    return;
  }
  uint16_t direction = SQL_FETCH_FIRST;
  for (;;) {
    Str255 name, description;
    const int16_t rc = OdbcDataSources(direction, name, description);
    // The normal end of the list, which is therefore not reported as an error.
    if (rc == SQL_NO_DATA_FOUND) return;
    if (!Succeeded(rc)) {
      ReportEnvironmentError();
      return;
    }
    direction = SQL_FETCH_NEXT;
    // Name and description are appended in one pass per source, which keeps the two arrays
    // parallel. An error stops the listing at once.
    for (auto [array, text] : {std::pair<ConstStringPtr, StringPtr>{names, name}, {descriptions, description}}) {
      TaggedValue v{};
      v.tag = kTagAlpha;
      CopyPString(text, ValueString(&v));
      SetValueStringLength(&v, text[0]);
      if (int16_t err = AppendToArray(array, &v)) {
        ReportPluginError(err);
        return;
      }
    }
  }
}

}  // namespace qzodbc
