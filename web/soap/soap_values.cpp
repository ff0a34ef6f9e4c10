/*
 * Converts tagged values to the text they have in SOAP messages and back, and names the schema
 * type that goes with each tag. ValueToSoapText and SoapTextToValue are the two directions, both
 * switching on the value's tag; ArrayElementToSoapText takes one element out of an array and
 * passes it to the first of them. The texts come back as new handles, where null means failure and
 * an empty handle means empty text. Blob bytes pass through unchanged, since Base64 is a separate
 * pair of functions that needs the XML library. The state kept between calls is the UTC offset
 * that time texts carry.
 */
#include "web/soap/soap_values.h"

#include <cstdio>
#include <cstring>

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include "foundation/text/display_formats.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "web/xml/xml_library.h"

namespace {

// A received text longer than this becomes a text value cut to it.
constexpr int32_t kSoapTextValueMaximum = 32767;

// soapZoneOffset has a meaning only while this flag is set; clearing the flag is enough to have
// the offset worked out again.
bool soapZoneKnown = false;
int32_t soapZoneOffset = 0;

int32_t SoapZoneOffset() {
  if (!soapZoneKnown) {
    uint32_t local = 0;
    // Reading the clock never fails.
    (void)ReadClockSeconds(&local);
    // Both clocks are brought to seconds since 1904 and subtracted as 64-bit numbers, because the
    // unsigned local count can be too large for int32_t. Only the small difference is narrowed:
    // local time one hour ahead of UTC gives 3600.
    const int64_t utc = ReadUnixSeconds() + kSecondsFrom1904To1970;
    soapZoneOffset = int32_t(int64_t(local) - utc);
    soapZoneKnown = true;
  }
  return soapZoneOffset;
}

// With length 0 the bytes are not touched, so `bytes` may then be null and the result is an empty
// handle. Null comes back only when the allocation fails.
Handle SoapBytesHandle(const void* bytes, int32_t length) {
  Handle h = AllocHandle(length);
  if (h && length > 0) std::memcpy(*h, bytes, size_t(length));
  return h;
}

Handle SoapPStringHandle(ConstStringPtr text) { return SoapBytesHandle(text + 1, text[0]); }

// A whole number, through the display format when one is given (the format
// reads the real that RealToText leaves behind the text).
Handle SoapNumberText(double number, bool whole, bool hasFormat, ConstStringPtr format) {
  uint8_t text[256 + 8] = {};
  // The short way is for whole numbers without a format. Reals, and whole numbers with a format,
  // go through RealToText because ApplyDisplayFormat needs the real it leaves in the buffer.
  if (whole && !(hasFormat && format[0] > 0)) {
    LongToPStr(int32_t(number), text);
  } else {
    RealToText(&number, text, 1);
    if (hasFormat && format[0] > 0) ApplyDisplayFormat(text, format);
  }
  return SoapPStringHandle(text);
}

Handle SoapTimeText(int32_t seconds, bool hasFormat, ConstStringPtr format) {
  int16_t form = 1;
  // A time format holds the form number in one of two ways: a first character below 32 is the
  // number itself, anything else is read as decimal digits. The character with code 5 and the text
  // "5" both choose form 5; without a format the form is 1.
  if (hasFormat && format[0] > 0) form = format[1] < 32 ? int16_t(format[1]) : int16_t(PStrToLong(format));
  uint8_t text[81 + 16] = {};
  TimeToText(seconds, text, form);
  const int32_t offset = SoapZoneOffset();
  // The sign is taken off before the division so that hours and minutes both come out positive. An
  // offset of -12600 has the magnitude 12600, which is 3 hours and 1800 seconds, and is written
  // "-03:30".
  const int32_t magnitude = offset < 0 ? -offset : offset;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', int(magnitude / 3600),
                int(magnitude % 3600 / 60));
  const size_t zoneLength = std::strlen(zone);
  // The zone is appended behind the Pascal text without its terminator, and the length byte is
  // raised afterwards, since it also gives the place to write to. The 16 extra bytes of the buffer
  // are room for it.
  std::memcpy(text + 1 + text[0], zone, zoneLength);
  text[0] = uint8_t(text[0] + zoneLength);
  return SoapPStringHandle(text);
}

// The piece of `text` (from `*at`) up to the next "-" or the end; the "-" is
// passed over.
void NextDatePiece(ConstStringPtr text, int32_t* at, StringPtr piece) {
  // `*at` counts from 1, as byte 0 is the length. Once it is past the end, further calls give
  // empty pieces, which is how the caller notices a date with too few parts.
  piece[0] = 0;
  while (*at <= text[0] && text[*at] != '-') piece[++piece[0]] = text[(*at)++];
  if (*at <= text[0]) ++*at;
}

// The text as a value of tag 2 (a copy, cut to the maximum).
OSErr SoapTextAsText(Handle text, TaggedValue* value) {
  int32_t length = text ? HandleByteSize(text) : 0;
  if (length > kSoapTextValueMaximum) length = kSoapTextValueMaximum;
  Handle copy = nullptr;
  // An empty text is stored as length 0 with a null handle. The copy is made before the old value
  // is cleared, so a memory error leaves `value` as it was.
  if (length > 0) {
    copy = SoapBytesHandle(*text, length);
    if (!copy) return qzerr::kMemFull;
  }
  ClearValue(value);
  value->tag = kTagText;
  SetValueTextLength(value, uint16_t(length));
  SetValueTextHandle(value, copy);
  return 0;
}

bool SoapBooleanText(ConstStringPtr text) {
  // "", "0" and "false" (any letter case) are false; every other text is true.
  if (text[0] == 0) return false;
  // One character is false only when it is "0". Longer texts such as "00" are not read as numbers
  // and count as true.
  if (text[0] == 1) return text[1] != '0';
  if (text[0] == 5) {
    static const char kFalse[] = "false";
    for (int i = 0; i < 5; ++i) {
      uint8_t c = text[1 + i];
      if (c >= 'A' && c <= 'Z') c = uint8_t(c + 32);
      if (c != uint8_t(kFalse[i])) return true;
    }
    return false;
  }
  return true;
}

}  // namespace

// An array tag answers the type of its elements: 15 and 16 both give "int", as do the plain
// whole-number tags. The array rows have to agree with SoapArrayElementTag, which chooses how an
// element is converted.
const char* XsdTypeName(uint8_t tag, bool noDefault) {
  switch (tag) {
    case 0: case 2: case 5: case 12: case 18: case 21: case 24: return "string";
    case 1: case 14: return "float";
    case 4: case 17: return "date";
    case 6: case 22: return "boolean";
    case 8: case 9: case 15: case 16: case 25: return "int";
    case 11: case 32: return "time";
    case 30: return "base64Binary";
    default: return noDefault ? nullptr : "string";
  }
}

// These seven tags are also the ones for which the WSDL writer has an element type name; a tag
// added here needs one there too, as that name is used without a null check.
bool IsSoapArrayTag(uint8_t tag) {
  switch (tag) {
    case 14: case 15: case 16: case 17: case 18: case 21: case 22: return true;
    default: return false;
  }
}

uint8_t SoapArrayElementTag(uint8_t tag) {
  switch (tag) {
    case 14: return kTagReal;
    // Both whole-number array kinds answer longint, in line with ArrayElementToSoapText, which
    // widens 16-bit elements before it converts them.
    case 15: case 16: return kTagLongint;
    case 17: return kTagDate;
    case 21: return kTagAlpha;
    case 22: return kTagBoolean;
    default: return kTagText;
  }
}

Handle ValueToSoapText(const TaggedValue* value, bool hasFormat, ConstStringPtr format) {
  static const uint8_t kNoFormat[1] = {0};
  // The helpers look at format[0], so a null format is replaced by an empty Pascal text, which
  // they treat as no format.
  if (!format) format = kNoFormat;
  switch (value->tag) {
    case kTagReal:
    case kTagRealAlt: return SoapNumberText(ValueReal(value), false, hasFormat, format);
    case kTagText: {
      Handle text = ValueTextHandle(value);
      int32_t length = text ? ValueTextLength(value) : 0;
      // The stored length and the handle's real size may differ; the smaller one counts, so the
      // copy never reads past the block. Blobs below follow the same rule.
      if (text && length > HandleByteSize(text)) length = HandleByteSize(text);
      return SoapBytesHandle(text ? *text : nullptr, length);
    }
    case kTagDate: {
      const DateRec date = ValueDate(value);
      char text[32];
      // Four-digit year and two-digit month and day, the layout SoapTextToValue splits at "-": 5
      // March 2024 becomes "2024-03-05".
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(date.year), int(date.month), int(date.day));
      return SoapBytesHandle(text, int32_t(std::strlen(text)));
    }
    case kTagBoolean: return SoapBytesHandle(ValueBoolean(value) ? "1" : "0", 1);
    case kTagInteger: return SoapNumberText(ValueInteger(value), true, hasFormat, format);
    case kTagLongint: return SoapNumberText(ValueLongint(value), true, hasFormat, format);
    case kTagTime: return SoapTimeText(ValueTime(value), hasFormat, format);
    // An alpha value travels as "string" like a fixed-length one, so it sends
    // its characters too rather than an empty text.
    case kTagAlpha:
    case kTagFixedString: return SoapPStringHandle(ValueString(value));
    case kTagBlob: {
      Handle data = ValueDataHandle(value);
      int32_t length = data ? int32_t(ValueDataSize(value)) : 0;
      if (data && length > HandleByteSize(data)) length = HandleByteSize(data);
      return SoapBytesHandle(data ? *data : nullptr, length);
    }
    default: return AllocHandle(0);
  }
}

OSErr SoapTextToValue(Handle text, TaggedValue* value) {
  uint8_t shortForm[256] = {};
  const int32_t length = text ? HandleByteSize(text) : 0;
  // The numeric, date, time and boolean conversions work on a Pascal copy of at most 80
  // characters. Fixed strings, blobs and texts use the whole handle instead and are not held to
  // that limit.
  shortForm[0] = uint8_t(length < 80 ? length : 80);
  if (shortForm[0] > 0) std::memcpy(shortForm + 1, *text, shortForm[0]);
  switch (value->tag) {
    case kTagReal:
    case kTagRealAlt: {
      double number = 0;
      TextToReal(shortForm, &number, 1);
      SetValueReal(value, number);
      return 0;
    }
    case kTagDate: {
      uint8_t year[256], month[256], day[256];
      int32_t at = 1;
      NextDatePiece(shortForm, &at, year);
      NextDatePiece(shortForm, &at, month);
      NextDatePiece(shortForm, &at, day);
      // All three parts must be there. "2024-03" leaves the day empty, so the value keeps its
      // earlier date and the answer is still 0.
      if (year[0] == 0 || month[0] == 0 || day[0] == 0) return 0;
      DateRec date;
      date.day = int16_t(PStrToLong(day));
      date.month = int16_t(PStrToLong(month));
      date.year = int16_t(PStrToLong(year));
      SetValueDate(value, date);
      return 0;
    }
    case kTagInteger: SetValueInteger(value, int16_t(PStrToLong(shortForm))); return 0;
    case kTagLongint: SetValueLongint(value, PStrToLong(shortForm)); return 0;
    case kTagBoolean: SetValueBoolean(value, SoapBooleanText(shortForm) ? 1 : 0); return 0;
    case kTagTime: {
      int32_t seconds = 0;
      TextToTime(shortForm, &seconds);
      SetValueTime(value, seconds);
      return 0;
    }
    case kTagFixedString: {
      StringPtr string = ValueString(value);
      int32_t keep = length;
      const int32_t declared = ValueStringLength(value);
      // The least of three lengths is kept: what was received, what the string was declared with,
      // and the 255 a length byte can hold. Of 300 characters for a string declared with 20, the
      // first 20 are stored.
      if (keep > declared) keep = declared;
      if (keep > 255) keep = 255;
      string[0] = uint8_t(keep);
      if (keep > 0) std::memcpy(string + 1, *text, size_t(keep));
      return 0;
    }
    case kTagBlob: {
      // The new block is allocated before the previous one is freed, so a memory error leaves the
      // blob with its old data. The value then owns the copy, and the received text stays with the
      // caller.
      Handle copy = SoapBytesHandle(text ? *text : nullptr, length);
      if (!copy) return qzerr::kMemFull;
      Handle previous = ValueDataHandle(value);
      if (previous) FreeHandle(previous);
      SetValueDataHandle(value, copy);
      SetValueDataSize(value, uint32_t(length));
      return 0;
    }
    default: return SoapTextAsText(text, value);
  }
}

Handle ArrayElementToSoapText(const TaggedValue* array, int32_t n, bool hasFormat, ConstStringPtr format) {
  if (!IsArrayTag(array->tag)) return AllocHandle(0);
  const int32_t count = ValueArrayCount(array);
  Handle elements = ValueArrayElements(array);
  // Position 0 is valid, so an array of count n has n + 1 elements, and the last position is the
  // count itself.
  if (n < 0 || n > count || !elements) return AllocHandle(0);
  // Whole numbers lie packed in the element block, 4 or 2 bytes each, and are copied out directly.
  // Element 3 of an integer array starts at byte 6; its sign survives the widening. Going on as a
  // longint lets the display format apply.
  if (array->tag == kTagLongintArray || array->tag == kTagIntegerArray) {
    TaggedValue number{};
    int32_t whole = 0;
    if (array->tag == kTagLongintArray) {
      std::memcpy(&whole, *elements + size_t(n) * 4, 4);
    } else {
      int16_t small = 0;
      std::memcpy(&small, *elements + size_t(n) * 2, 2);
      whole = small;
    }
    number.tag = kTagLongint;
    SetValueLongint(&number, whole);
    return ValueToSoapText(&number, hasFormat, format);
  }
  TaggedValue item{};
  item.tag = kTagUndefined;
  if (GetArrayElement(array, n, -1, &item) != 0) {
    ClearValue(&item);
    return AllocHandle(0);
  }
  // The text is made before the item is cleared, because the conversion reads from the item. The
  // item is cleared on the failing path as well.
  Handle text = ValueToSoapText(&item, hasFormat, format);
  ClearValue(&item);
  return text;
}

Handle EncodeBase64Handle(const void* bytes, int32_t length) {
  // Tested before the library, so empty data can be encoded even when the XML library is not
  // loaded.
  if (length <= 0) return AllocHandle(0);
  if (!XmlLibraryLoaded()) return nullptr;
  xercesc::MemoryManager* manager = xercesc::XMLPlatformUtils::fgMemoryManager;
  XMLSize_t encodedLength = 0;
  XMLByte* encoded = xercesc::Base64::encode(static_cast<const XMLByte*>(bytes), XMLSize_t(length),
                                             &encodedLength, manager);
  if (!encoded) return nullptr;
  // The encoder breaks lines every 76 characters; the SOAP text carries none.
  XMLSize_t kept = 0;
  // The characters are moved together in place; `kept` never overtakes `i`, so nothing is
  // overwritten before it has been read.
  for (XMLSize_t i = 0; i < encodedLength; ++i)
    if (encoded[i] != '\n' && encoded[i] != '\r') encoded[kept++] = encoded[i];
  Handle result = SoapBytesHandle(encoded, int32_t(kept));
  char* release = reinterpret_cast<char*>(encoded);
  // The encoder's buffer goes back to the same memory manager that supplied it, whether or not the
  // copy into a handle succeeded.
  xercesc::XMLString::release(&release, manager);
  return result;
}

Handle DecodeBase64Handle(Handle text) {
  const int32_t length = text ? HandleByteSize(text) : 0;
  if (length == 0) return AllocHandle(0);
  if (!XmlLibraryLoaded()) return nullptr;
  // The decoder reads a zero-terminated text.
  Ptr terminated = AllocBlock(length + 1);
  if (!terminated) return nullptr;
  std::memcpy(terminated, *text, size_t(length));
  terminated[length] = 0;
  xercesc::MemoryManager* manager = xercesc::XMLPlatformUtils::fgMemoryManager;
  XMLSize_t decodedLength = 0;
  // The RFC 2045 mode passes over white space, so a text wrapped into lines is accepted.
  XMLByte* decoded = xercesc::Base64::decode(reinterpret_cast<const XMLByte*>(terminated), &decodedLength,
                                             manager, xercesc::Base64::Conf_RFC2045);
  // The decoder answers a buffer of its own, so the terminated copy can go at once, before the
  // result is tested.
  FreeBlock(terminated);
  if (!decoded) return nullptr;
  Handle result = SoapBytesHandle(decoded, int32_t(decodedLength));
  char* release = reinterpret_cast<char*>(decoded);
  xercesc::XMLString::release(&release, manager);
  return result;
}

void ForgetSoapZoneOffset() { soapZoneKnown = false; }
