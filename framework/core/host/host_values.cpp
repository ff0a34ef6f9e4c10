/*
 * Converts between the host's tagged records, the typed answers of a parameter block and the
 * framework's value objects. HostValueToValue builds a new value from a record and can take over
 * its text and picture data, while ValueToHostValue and AssignValueToHostValue write the other
 * way: the first picks the tag from the value, the second normally keeps the record's tag and
 * converts to it. Array records go through helpers that check the storage against the stated count
 * before reading elements. Text is stored as a length and handle pair or as a Pascal string, and
 * pictures as handles, in the host's form with a short trailer. Conversions that consume a record
 * release its data only after the new value is complete.
 */
#include "framework/core/host/host_values.h"

#include <cstring>

#include "foundation/memory/array_elements.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_services.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture_array.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/varray_value.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vnull_value.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/values/vword.h"
#include "platform/mem/handles.h"

namespace {

// The host's picture form ends with this many bytes after the picture data.
constexpr int32_t kHostPictureTrailer = 6;
// A text value carries at most this many bytes.
constexpr int32_t kTextBufferLimit = 32000;
// Room for a length byte and 255 characters, used when a fixed-string array has no storage yet to
// give its element size.
constexpr int16_t kNewFixedStringElement = 256;

// The bytes are copied, so the handle stays with its owner. A null handle or zero length gives an
// empty string, not null.
VUniString* TextFromHandle(Handle text, int32_t length) {
  auto* value = new VUniString();
  if (value && text && length > 0) {
    // The stored length is not relied on beyond the handle's real size: a length of 500 over a
    // 200-byte handle reads 200 bytes.
    if (length > HandleByteSize(text)) length = HandleByteSize(text);
    value->SetFromBytes(*text, 0, length, kCharSetMac);
  }
  return value;
}

// Day, month and year are 16-bit words at +0, +2 and +4. Copying bytes avoids any need for the
// address to be aligned. StoreDate must keep the same order.
VDateRecord LoadDate(const uint8_t* bytes) {
  VDateRecord date;
  std::memcpy(&date.day, bytes, 2);
  std::memcpy(&date.month, bytes + 2, 2);
  std::memcpy(&date.year, bytes + 4, 2);
  return date;
}

void StoreDate(uint8_t* bytes, const VDateRecord& date) {
  std::memcpy(bytes, &date.day, 2);
  std::memcpy(bytes + 2, &date.month, 2);
  std::memcpy(bytes + 4, &date.year, 2);
}

uint8_t* Payload(TaggedValue* record) { return record->payload; }

// The smallest fixed-capacity string for a fixed-string element's length.
VString* StringForLength(int32_t length) {
  // A length of 15 gives the 15-character string and 16 the 31-character one. The caller passes a
  // Pascal length byte, so 255 is the largest length to hold.
  if (length >= 128) return new VStr<255>();
  if (length >= 64) return new VStr<127>();
  if (length >= 32) return new VStr<63>();
  if (length >= 16) return new VStr<31>();
  if (length >= 8) return new VStr<15>();
  return new VStr<8>();
}

// Elements 1 to count of an array record, or -1 when its handle does not
// hold them all (a damaged record). Arrays without a handle hold none.
int32_t WholeCount(const TaggedValue* record) {
  int32_t count = ValueArrayCount(record);
  if (count < 0) return -1;
  // A count of 5 without storage gives -1, while a count of 0 without storage is a valid empty
  // array.
  if (!ValueArrayElements(record)) return count == 0 ? 0 : -1;
  return HeldCount(record) == count ? count : -1;
}

// A new array of the count; null for a negative count or memory out.
template <typename Array>
Array* NewArrayOfCount(int32_t count) {
  // A negative count, such as the -1 from WholeCount, makes no array at all, so callers can pass
  // that result straight in.
  auto* array = count >= 0 ? new Array() : nullptr;
  if (array) array->SetCount(count, true);
  // SetCount's outcome is checked by reading the count back; an array that did not reach its size
  // is deleted, so callers never fill a short one.
  if (array && array->GetCount() != count) {
    delete array;
    return nullptr;
  }
  return array;
}

// A typed array of the record's elements read with `get`; null on damage or
// memory out.
template <typename Array, typename Get>
VValue* NumberArray(const TaggedValue* record, Get get) {
  // The null test in the loop covers damage and lack of memory together. Elements run from 1, so
  // the record's element 0 is not read.
  auto* array = NewArrayOfCount<Array>(WholeCount(record));
  for (int32_t i = 1; array && i <= array->GetCount(); ++i) get(array, i);
  return array;
}

// Works in two passes: first copy each text, then, if consuming, free the record's pairs. Freeing
// during the first pass would leave a half-emptied record when a later copy failed.
VValue* TextArray(TaggedValue* record, bool consume) {
  int32_t count = WholeCount(record);
  auto* array = NewArrayOfCount<VStringArray>(count);
  if (!array) return nullptr;
  bool ok = true;
  for (int32_t i = 1; ok && i <= count; ++i) {
    const uint8_t* e = ElementAddress(record, i);
    // Empty elements are skipped, which leaves their places in the new array as SetCount made
    // them.
    if (TextElementHandle(e) && TextElementLength(e) > 0) {
      VUniString* text = TextFromHandle(TextElementHandle(e), TextElementLength(e));
      ok = text != nullptr;
      array->SetElement(text, i);
    }
  }
  if (!ok) {
    delete array;
    return nullptr;
  }
  if (consume) {
    for (int32_t i = 1; i <= count; ++i) FreeTextPair(ElementAddress(record, i));
  }
  return array;
}

// There is no consume option because the characters lie inside the array's own storage; no element
// has a handle to give up.
VValue* FixedStringArray(const TaggedValue* record) {
  const int32_t size = StringElementSize(record);
  int32_t count = WholeCount(record);
  auto* array = NewArrayOfCount<VStringArray>(count);
  if (!array) return nullptr;
  bool ok = true;
  for (int32_t i = 1; ok && i <= count; ++i) {
    const uint8_t* e = ElementAddress(record, i);
    Str255 p;
    // The length byte is cut to the element's room, so the copy stays inside the element. With a
    // size of 21, a length byte of 30 is read as 20.
    p[0] = e[0] > size - 1 ? uint8_t(size - 1) : e[0];
    std::memcpy(p + 1, e + 1, p[0]);
    VString* text = StringForLength(p[0]);
    ok = text != nullptr;
    if (text) text->SetMacPString(p);
    array->SetElement(text, i);
  }
  if (!ok) {
    delete array;
    return nullptr;
  }
  return array;
}

// When consuming, each picture takes the record's own handle; otherwise it gets a clone. Null
// elements are passed over. One failure gives up the whole array.
VValue* PictureArray(TaggedValue* record, bool consume) {
  int32_t count = WholeCount(record);
  auto* array = NewArrayOfCount<VPictureArray>(count);
  if (!array) return nullptr;
  bool ok = true;
  for (int32_t i = 1; ok && i <= count; ++i) {
    Handle h;
    std::memcpy(&h, ElementAddress(record, i), sizeof h);
    if (!h) continue;
    Handle data = h;
    // A failed clone sets data to null, so no picture is made and the loop ends with ok false.
    if (!consume && CloneHandle(&data) != 0) data = nullptr;
    auto* picture = data ? new VPICTPicture(data, true) : nullptr;
    // Only a clone is freed here. When consuming, the handle still belongs to the record and must
    // survive the failure.
    if (!picture && data && !consume) FreeHandle(data);
    ok = picture != nullptr;
    array->SetElement(picture, i);
  }
  if (!ok) {
    // Taken handles are still the record's: give them back before deleting.
    for (int32_t i = 1; consume && i <= count; ++i)
      if (auto* p = static_cast<VPicture*>(array->GetElement(i))) p->DetachData();
    delete array;
    return nullptr;
  }
  // The pictures now own these handles. Zeroing the record's elements, only after full success,
  // keeps two owners from freeing the same data.
  if (consume) {
    for (int32_t i = 1; i <= count; ++i)
      std::memset(ElementAddress(record, i), 0, kPictureElementSize);
  }
  return array;
}

// The host converts its picture to EMF and the new picture owns the result. Null stands for an
// empty record as well as a failed conversion.
VValue* PictureRecord(TaggedValue* record, bool consume) {
  Handle host = ValueDataHandle(record);
  if (!host || ValueDataSize(record) == 0) return nullptr;
  Handle emf = PictureToEMF(host);
  if (!emf) return nullptr;
  auto* picture = new VEMFPicture(emf, true);
  if (!picture) {
    FreeHandle(emf);
    return nullptr;
  }
  // The host's handle is freed only once the picture exists. Handle and size are then cleared
  // together, so the record doesn't point at freed memory.
  if (consume) {
    FreeHandle(host);
    SetValueDataHandle(record, nullptr);
    SetValueDataSize(record, 0);
  }
  return picture;
}

// Only text and picture arrays get the consume option, as only their elements refer to separate
// handles. The numeric cases copy values and leave the record unchanged.
VValue* ArrayRecordToValue(TaggedValue* record, bool consume) {
  switch (record->tag) {
    case kTagRealArray:
      return NumberArray<VRealArray>(record, [&](VRealArray* a, int32_t i) { a->SetReal(ArrayGetReal(record, i), i); });
    case kTagIntegerArray:
      return NumberArray<VWordArray>(record, [&](VWordArray* a, int32_t i) { a->SetWord(ArrayGetWord(record, i), i); });
    case kTagLongintArray:
      return NumberArray<VLongArray>(record, [&](VLongArray* a, int32_t i) { a->SetLong(ArrayGetLong(record, i), i); });
    case kTagDateArray:
      return NumberArray<VDateArray>(record, [&](VDateArray* a, int32_t i) { a->SetDate(ArrayGetDate(record, i), i); });
    case kTagBooleanArray:
      return NumberArray<VBooleanArray>(record, [&](VBooleanArray* a, int32_t i) {
        a->SetBoolean(uint8_t(ArrayGetBoolean(record, i)), i);
      });
    case kTagTextArray: return TextArray(record, consume);
    case kTagFixedStringArray: return FixedStringArray(record);
    case kTagPictureArray: return PictureArray(record, consume);
    case kTagRealArrayAlt:
      // Without storage (as compiled code declares it): a zero-filled array
      // of the count; with storage, its reals.
      if (!ValueArrayElements(record))
        return NewArrayOfCount<VRealArray>(ValueArrayCount(record) < 0 ? 0 : ValueArrayCount(record));
      return NumberArray<VRealArray>(record, [&](VRealArray* a, int32_t i) { a->SetReal(ArrayGetReal(record, i), i); });
    default: return nullptr;
  }
}

// The value's text: its own when it is a string, otherwise its conversion.
void TextOfValue(const VValue* value, VString* out, int32_t index = kNoIndex) {
  value->GetString(out, nullptr, index);
}

// Makes the element storage or resizes it in place. Sizes arrive as 64-bit so that the limit is
// tested before narrowing: 300000000 reals need 2400000008 bytes, which is over INT32_MAX and
// refused.
bool ResizeOrMake(TaggedValue* record, int64_t bytes) {
  if (bytes > INT32_MAX) return false;
  Handle h = ValueArrayElements(record);
  if (!h) {
    h = AllocZeroedHandle(int32_t(bytes));
    if (!h) return false;
    SetValueArrayElements(record, h);
    return true;
  }
  ResizeHandle(h, int32_t(bytes));
  // ResizeHandle's outcome is read from the memory error, so no other memory call may come between
  // these two lines.
  return LastMemoryError() == 0;
}

// Rewrites the record's elements in the type it already has. Tags outside the switch leave the
// record untouched, and storage that can't be resized ends the assignment early.
void AssignArray(const VArrayValue* value, TaggedValue* record) {
  int32_t count = value->GetCount();
  if (count < 0) count = 0;
  uint8_t tag = record->tag;
  int32_t size = tag == kTagRealArray ? 8 : tag == kTagIntegerArray ? 2 : 4;
  switch (tag) {
    case kTagRealArray:
    case kTagIntegerArray:
    case kTagLongintArray: {
      // One element more than the count is stored, because the storage also has an element 0.
      // Three reals take (3 + 1) * 8 = 32 bytes.
      if (!ResizeOrMake(record, (int64_t(count) + 1) * size)) return;
      SetValueArrayCount(record, count);
      // The loop below starts at 1, so element 0 is cleared here; otherwise it would keep old
      // bytes.
      std::memset(*ValueArrayElements(record), 0, size_t(size));
      for (int32_t i = 1; i <= count; ++i) {
        if (tag == kTagRealArray) ArraySetReal(record, i, value->GetReal(i));
        else ArraySetLong(record, i, value->GetLong(i));
      }
      break;
    }
    case kTagTextArray: {
      // Old texts are freed before the resize, since shrinking would cut off pairs whose handles
      // could then no longer be reached. A damaged record gives held = -1 and nothing is freed.
      for (int32_t i = 0, held = WholeCount(record); ValueArrayElements(record) && i <= held; ++i)
        FreeTextPair(ElementAddress(record, i));
      if (!ResizeOrMake(record, (int64_t(count) + 1) * kTextElementSize)) return;
      Handle h = ValueArrayElements(record);
      // StringToTextPair reuses any handle it finds in a pair. Zeroing the whole storage, new room
      // included, makes it allocate instead of resizing through stray bytes.
      std::memset(*h, 0, size_t(HandleByteSize(h)));
      SetValueArrayCount(record, count);
      VUniString text;
      for (int32_t i = 0; i <= count; ++i) {
        TextOfValue(value, &text, i);
        StringToTextPair(&text, reinterpret_cast<uint8_t*>(*h) + int64_t(i) * kTextElementSize);
      }
      break;
    }
    case kTagFixedStringArray: {
      Handle h = ValueArrayElements(record);
      int16_t elementSize = kNewFixedStringElement;
      // The storage begins with its element size in two bytes. An existing size is kept, so
      // assignment doesn't change the declared string width.
      if (h && HandleByteSize(h) >= 2) std::memcpy(&elementSize, *h, 2);
      if (elementSize < 1) return;
      // With an element size of 21 and a count of 3, this is 4 * 21 + 2 = 86 bytes; element 1 then
      // begins at 2 + 21 = 23.
      if (!ResizeOrMake(record, int64_t(count + 1) * elementSize + 2)) return;
      h = ValueArrayElements(record);
      std::memcpy(*h, &elementSize, 2);
      SetValueArrayCount(record, count);
      VUniString text;
      for (int32_t i = 0; i <= count; ++i) {
        TextOfValue(value, &text, i);
        // One byte of each element is the length, so a size of 21 leaves room for 20 characters
        // and longer text is cut.
        StringToCutPString(&text, reinterpret_cast<uint8_t*>(*h) + 2 + int64_t(i) * elementSize, elementSize - 1);
      }
      break;
    }
    default: return;
  }
  // Reached only when the elements were stored; the early returns leave the current index as it
  // was.
  SetValueArrayCurrent(record, int16_t(value->GetCurrentIndex()));
}

// The tag an undefined record takes for a value of the kind; undefined for
// kinds it cannot hold.
uint8_t TagForAssignedKind(int32_t kind) {
  // Words and longs keep separate tags here, unlike in ValueToHostValue, where both become a
  // longint. Array kinds 102, 103 and 105 share the longint array tag.
  switch (kind) {
    case kValueKindBoolean: return kTagBoolean;
    case kValueKindWord: return kTagInteger;
    case kValueKindLong:
    case kValueKindBigInt: return kTagLongint;
    case kValueKindReal: return kTagReal;
    case kValueKindTime: return kTagTime;
    case kValueKindDate: return kTagDate;
    case kValueKindString: return kTagText;
    case kValueKindBinary: return kTagBlob;
    case kValueKindPicture: return kTagPicture;
    case 100: return kTagBooleanArray;
    case 101: return kTagIntegerArray;
    case 102:
    case 103:
    case 105: return kTagLongintArray;
    case 104: return kTagRealArray;
    case 106: return kTagDateArray;
    case 107: return kTagTextArray;
    case 108:
    case 109: return kTagPictureArray;
    default: return kTagUndefined;
  }
}

}  // namespace

// Returns a new value, or null for an unsupported tag or failed conversion. With consume, text,
// pictures and their arrays give up their data; for other tags the flag changes nothing. The
// record's tag stays as it was.
VValue* HostValueToValue(TaggedValue* record, bool consume) {
  VValue* value = nullptr;
  switch (record->tag) {
    case kTagAlpha:
    case kTagFixedString: {
      auto* text = new VStr<255>();
      if (text) text->SetMacPString(ValueString(record));
      value = text;
      break;
    }
    case kTagReal:
    case kTagRealAlt: value = new VReal(ValueReal(record)); break;
    case kTagText: {
      Handle h = ValueTextHandle(record);
      value = TextFromHandle(h, ValueTextLength(record));
      // The text has been copied by now, so the pair can be freed. Without a new value the record
      // keeps its text.
      if (value && consume) FreeTextPair(Payload(record));
      break;
    }
    case kTagDate: {
      auto* date = new VDate();
      if (date) date->SetDate(LoadDate(Payload(record)));
      value = date;
      break;
    }
    // An undefined record becomes a null value object, which callers can tell apart from the null
    // pointer of a failure.
    case kTagUndefined: value = NewNullValue(); break;
    case kTagBoolean: value = new VBoolean(uint8_t(ValueBoolean(record) != 0)); break;
    case kTagInteger: value = new VWord(ValueInteger(record)); break;
    case kTagLongint: value = new VLong(ValueLongint(record)); break;
    case kTagTime: value = new VHour(ValueTime(record)); break;
    case kTagPicture: value = PictureRecord(record, consume); break;
    default:
      value = ArrayRecordToValue(record, consume);
      // The current element is carried over only when an array was really made, since unknown tags
      // and failures arrive here as null.
      if (value && value->IsArray())
        static_cast<VArrayValue*>(value)->SetCurrentIndex(ValueArrayCurrent(record));
      break;
  }
  return value;
}

// Writes tag and payload without freeing what the record held, so it must not own a handle when
// passed in. False means the kind has no form here, arrays and binary data among them, and the
// record is unchanged.
bool ValueToHostValue(const VValue* value, TaggedValue* record) {
  switch (value->GetValueKind()) {
    case kValueKindNone: record->tag = kTagUndefined; return true;
    case kValueKindBoolean:
      record->tag = kTagBoolean;
      SetValueBoolean(record, uint8_t(value->GetBoolean()));
      // The byte after the boolean is cleared too, so nothing of an earlier payload stays beside
      // it.
      Payload(record)[1] = 0;
      return true;
    case kValueKindWord:
    case kValueKindLong:
      // A word travels as a longint.
      record->tag = kTagLongint;
      SetValueLongint(record, value->GetLong());
      return true;
    case kValueKindReal:
      record->tag = kTagReal;
      SetValueReal(record, value->GetReal());
      return true;
    case kValueKindTime:
      record->tag = kTagTime;
      SetValueTime(record, value->GetTime());
      return true;
    case kValueKindDate: {
      record->tag = kTagDate;
      // Starts from zeros, so a value that writes no date is stored as 0, 0, 0 and not as stack
      // contents.
      VDateRecord date{0, 0, 0};
      value->GetDate(&date);
      StoreDate(Payload(record), date);
      return true;
    }
    case kValueKindString: {
      record->tag = kTagFixedString;
      // Text goes out as a Pascal string, so what lies past 255 bytes is cut. The record's
      // separate length is then set from the length byte to keep the two equal.
      StringToCutPString(static_cast<const VString*>(value), ValueString(record), 255);
      SetValueStringLength(record, ValueString(record)[0]);
      return true;
    }
    case kValueKindPicture: {
      record->tag = kTagPicture;
      // The picture is only read, and the record gets a new handle with the host's trailer. If the
      // conversion fails, the record still gets the picture tag, with a null handle and size 0,
      // and the result is true.
      Handle h = PictureToHostPicture(const_cast<VPicture*>(static_cast<const VPicture*>(value)));
      SetValueDataHandle(record, h);
      SetValueDataSize(record, h ? uint32_t(HandleByteSize(h)) : 0);
      return true;
    }
    default: return false;
  }
}

// A record that has a type keeps it and the value is converted: a real assigned to a text record
// is stored as its text. Only an undefined record takes its type from the value.
void AssignValueToHostValue(const VValue* value, TaggedValue* record) {
  int32_t kind = value->GetValueKind();
  if (record->tag == kTagUndefined) {
    // With the bridge's compiled flag set, an undefined record stays undefined and the assignment
    // does nothing.
    if (gHostBridge && gHostBridge->CompiledFlag()) return;
    uint8_t tag = TagForAssignedKind(kind);
    if (tag == kTagUndefined) return;
    // The record was undefined, so it holds no handle to free.
    std::memset(Payload(record), 0, 14);
    record->tag = tag;
  }
  switch (record->tag) {
    case kTagAlpha:
    case kTagFixedString: {
      VUniString text;
      TextOfValue(value, &text);
      StringToCutPString(&text, ValueString(record), 255);
      SetValueStringLength(record, ValueString(record)[0]);
      break;
    }
    case kTagReal:
    case kTagRealAlt: SetValueReal(record, value->GetReal()); break;
    case kTagText: {
      // A string is stored directly, while other kinds are converted into a temporary first.
      // Either way the pair's existing handle is reused.
      if (kind == kValueKindString) {
        StringToTextPair(static_cast<const VString*>(value), Payload(record));
      } else {
        VUniString text;
        TextOfValue(value, &text);
        StringToTextPair(&text, Payload(record));
      }
      break;
    }
    case kTagDate: {
      VDateRecord date{0, 0, 0};
      value->GetDate(&date);
      StoreDate(Payload(record), date);
      break;
    }
    case kTagBoolean: SetValueBoolean(record, uint8_t(value->GetBoolean())); break;
    case kTagInteger:
    case kTagLongint: SetValueLongint(record, value->GetLong()); break;
    case kTagTime: SetValueTime(record, value->GetTime()); break;
    default:
      // A single value assigned to an array record is ignored; only an array replaces the
      // elements.
      if (value->IsArray()) AssignArray(static_cast<const VArrayValue*>(value), record);
      break;
  }
}

// Makes a new value for one element, leaving the record as it is. Array tags without a case here,
// pictures for instance, give null.
VValue* ArrayElementToValue(const TaggedValue* record, int32_t i) {
  switch (record->tag) {
    case kTagRealArray: return new VReal(ArrayGetReal(record, i));
    case kTagIntegerArray: return new VWord(ArrayGetWord(record, i));
    case kTagLongintArray: return new VLong(ArrayGetLong(record, i));
    case kTagDateArray: {
      auto* date = new VDate();
      if (date) date->SetDate(ArrayGetDate(record, i));
      return date;
    }
    case kTagTextArray:
    case kTagFixedStringArray: {
      auto* text = new VUniString();
      if (text) ArrayGetText(record, i, text);
      return text;
    }
    case kTagBooleanArray: return new VBoolean(uint8_t(ArrayGetBoolean(record, i)));
    default: return nullptr;
  }
}

// long1 says which part of the block holds the result: the second text, the real, the data handle,
// the date bytes, the short or the object value. An unknown code gives null.
VValue* TypedResultToValue(const EntryParamBlock* block) {
  switch (block->long1) {
    case 0:
    case 24: {
      auto* value = new VStr<255>();
      if (value) value->SetMacPString(block->text2);
      return value;
    }
    case 1:
      return new VReal(block->value.real);
    case 2:
      return TextFromHandle(block->data, block->dataSize);
    case 4: {
      auto* value = new VDate();
      if (value) {
        VDateRecord date;
        // Copied as one piece, so VDateRecord must match the block's date bytes in order and size.
        // LoadDate, by contrast, copies field by field.
        std::memcpy(&date, block->date, sizeof date);
        value->SetDate(date);
      }
      return value;
    }
    case 6:
      return new VBoolean(uint8_t(block->shortValue != 0));
    case 8:
      return new VWord(block->shortValue);
    case 9:
      return new VLong(int32_t(block->objectValue));
    case 11:
      return new VHour(int32_t(block->objectValue));
    case 3: {
      // The host keeps its handle; the picture gets the data without the
      // host's trailer.
      Handle h = block->data;
      // A 106-byte handle gives 100 bytes of picture and a 6-byte one an empty picture. A shorter
      // or null handle makes the size negative and the result null.
      int32_t size = h ? HandleByteSize(h) - kHostPictureTrailer : -1;
      if (size < 0) return nullptr;
      auto* picture = new VPICTPicture(*h, size);
      // Data was expected but the picture has none, so the copy failed; an empty picture is
      // accepted only when the size is 0.
      if (picture && size > 0 && !picture->HasData()) {
        delete picture;
        return nullptr;
      }
      return picture;
    }
    default:
      return nullptr;
  }
}

// Not fully reversible with HostTagToValueKind: kind 105 goes to 16 and returns as 102, and tags
// 23, 25 and 26 return as 0. Kinds not listed become 5.
int16_t ValueKindToHostTag(int32_t kind) {
  switch (kind) {
    case 1: return 6;
    case 2: return 8;
    case 3: return 9;
    case 4: return 25;
    case 5: return 1;
    case 6: return 11;
    case 7: return 4;
    case 8: return 2;
    case 9: return 30;
    case 10: return 10;
    case 13: return 23;
    case 100: return 22;
    case 101: return 15;
    case 102:
    case 105: return 16;
    case 103: return 26;
    case 104: return 14;
    case 106: return 17;
    case 107: return 18;
    case 109: return 19;
    default: return 5;
  }
}

// Several tags share a kind, such as 0, 2 and 24 for kind 8, so the original tag can't be
// recovered from the result. Unlisted tags give 0.
int32_t HostTagToValueKind(int16_t tag) {
  switch (tag) {
    case 0:
    case 2:
    case 24: return 8;
    case 1: return 5;
    case 3:
    case 10: return 10;
    case 4: return 7;
    case 6: return 1;
    case 8: return 2;
    case 9: return 3;
    case 11: return 6;
    case 14: return 104;
    case 15: return 101;
    case 16: return 102;
    case 17: return 106;
    case 18:
    case 21: return 107;
    case 19: return 109;
    case 22: return 100;
    case 30: return 9;
    default: return 0;
  }
}

Handle StringToTextHandle(const VString* text) {
  int32_t length = text->GetLength();
  // Allows two bytes per character and a terminator, up to the limit: 100 characters ask for 201
  // bytes, 15999 for 31999, and 16000 or more for 32000. The 64-bit product keeps the test from
  // overflowing.
  int32_t size = 2 * int64_t(length) < kTextBufferLimit - 1 ? 2 * length + 1 : kTextBufferLimit;
  Handle h = AllocHandle(size);
  if (!h) return nullptr;
  text->GetCString(*h, size, kCharSetMac);
  // The handle is cut to the bytes in use, which drops the terminator. Readers must go by the
  // handle's size, and empty text gives a handle of size 0.
  ResizeHandle(h, int32_t(strnlen(*h, size_t(size))));
  return h;
}

// Replaces the text of a pair, reusing its handle if it has one. The pair must therefore hold a
// valid handle or null beforehand, never uninitialized bytes.
void StringToTextPair(const VString* text, uint8_t* pair) {
  int32_t length = text->GetLength();
  int32_t size = 2 * int64_t(length) < kTextBufferLimit - 1 ? 2 * length + 1 : kTextBufferLimit;
  Handle h = TextElementHandle(pair);
  if (h) {
    ResizeHandle(h, size);
    // A handle that couldn't grow is still used if it has at least one byte, and the text is then
    // cut to fit. Only one with no room at all is freed.
    if (LastMemoryError() != 0 && HandleByteSize(h) < 1) {
      FreeHandle(h);
      h = nullptr;
    }
  } else {
    h = AllocHandle(size);
  }
  if (!h) {
    SetTextElement(pair, 0, nullptr);
    return;
  }
  // The real size is read back because the resize may have failed; writing by the wanted size
  // could run past the end.
  size = HandleByteSize(h);
  text->GetCString(*h, size, kCharSetMac);
  int32_t bytes = int32_t(strnlen(*h, size_t(size)));
  ResizeHandle(h, bytes);
  SetTextElement(pair, uint16_t(bytes), h);
}

// A missing handle or zero length empties the string. Otherwise the length is held to the handle's
// size before the bytes are read.
void TextPairToString(const uint8_t* pair, VString* text) {
  Handle h = TextElementHandle(pair);
  int32_t length = TextElementLength(pair);
  if (!h || length == 0) return text->Empty(false);
  if (length > HandleByteSize(h)) length = HandleByteSize(h);
  text->SetFromBytes(*h, 0, length, kCharSetMac);
}

void FreeTextPair(uint8_t* pair) {
  if (Handle h = TextElementHandle(pair)) FreeHandle(h);
  // Clearing the pair after the free makes a second call harmless and lets StringToTextPair
  // allocate afresh.
  SetTextElement(pair, 0, nullptr);
}

void StringToCutPString(const VString* text, uint8_t* out, int32_t room) {
  // Room is capped at 255, the most a length byte can state, before it is narrowed to 16 bits.
  PutBlockText(out, text, int16_t(room > 255 ? 255 : room));
}

namespace {

// A layer handle of a framework handle's bytes and `extra` zero bytes more.
// Framework handles are the memory manager's (in a plug-in its own table,
// not layer handles), so they are only read through it.
Handle LayerCopyOfData(Handle data, int32_t extra) {
  // The result is separate from the source, which stays with its owner. 100 bytes with 6 extra
  // give a 106-byte handle whose last 6 are zero; an empty source gives just the extra bytes.
  if (!data || !gMemoryMgr) return nullptr;
  const int32_t size = gMemoryMgr->GetHandleSize(data);
  Handle h = AllocZeroedHandle(size + extra);
  if (!h || size <= 0) return h;
  // The manager's lock supplies the readable address, so the copy must be finished before the
  // unlock below.
  std::memcpy(*h, gMemoryMgr->LockHandle(data), size_t(size));
  gMemoryMgr->UnlockHandle(data);
  return h;
}

}  // namespace

// With copy false, a PICT picture gives up its own data and is left without it. Other cases go
// through PictureToHandle, which makes a copy, so an EMF picture keeps its data even then.
Handle PictureToPictHandle(VPicture* picture, bool copy) {
  if (copy || !picture || picture->GetKind() != kPictureKindPICT) return PictureToHandle(picture, false);
  if (!picture->GetData()) return nullptr;
  Handle own = picture->DetachData();
  // The detached handle is the manager's kind and is converted for the toolbox; without a manager
  // it is returned as it is.
  return gMemoryMgr ? gMemoryMgr->ToToolboxHandle(own, 1) : own;
}

Handle PictureToHostPicture(VPicture* picture) { return PictureToHandle(picture, true); }

// Gives a new handle with PICT data, or null for a null picture, another kind or a failed
// conversion. The trailer is the six bytes that TypedResultToValue takes off again.
Handle PictureToHandle(VPicture* picture, bool withTrailer) {
  const int32_t trailer = withTrailer ? kHostPictureTrailer : 0;
  if (picture && picture->GetKind() == kPictureKindEMF && picture->GetData()) {
    // Drawn into a new picture first.
    VPICTPicture converted;
    // The converted picture is local and goes away on return, so its data has to be copied out,
    // not handed over.
    return converted.ConvertFrom(*picture) == 0 ? LayerCopyOfData(converted.GetData(), trailer) : nullptr;
  }
  if (!picture || picture->GetKind() != kPictureKindPICT) return nullptr;
  return LayerCopyOfData(picture->GetData(), trailer);
}
