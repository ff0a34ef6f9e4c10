/*
 * Turns tagged run-time values into display text and parses such text back into values.
 * TaggedValueToText clears the output, puts the type name in front when asked and hands over to
 * WriteValueText, which switches on the tag. Array elements go on to ElementText, which calls
 * WriteValueText again for an element it fetches as a value. The Append helpers add to the PString
 * they are given, whose length byte is the running position, so it has to be set to empty before
 * the first of them. SetValueFromText goes the other way and shares the tags and element widths
 * with the writing side.
 */
#include "debugger/value_text.h"

#include <cmath>
#include <cstring>
#include <string>

#include "debugger/method_location.h"
#include "debugger/pstring_text.h"
#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/eight_byte_number.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "engine/engine.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kValueWords = 50;     // 7 true, 8 false, 9 undefined
// String lists passed to AppendWord together with an item number. ValueTypeName chooses between
// this one and kArrayTypeNames by tag, except for tag 23, whose word comes from kDebuggerTexts.
constexpr int16_t kTypeNames = 22;
constexpr int16_t kArrayTypeNames = 8;
// Numbers for LanguageSymbol, so that quotes and brackets come out as the language's table has
// them and their lengths must be read from the symbol, not taken to be 1.
constexpr int16_t kSymbolQuote = 5;
constexpr int16_t kSymbolOpenBracket = 7;
constexpr int16_t kSymbolCloseBracket = 8;
constexpr int16_t kLanguageWords = 404;  // item 8: the pointer word

// Goes through a PString, whose length byte holds no more than 255, so a longer string is cut
// there before max is looked at.
void AppendChars(StringPtr out, const std::string& text, int16_t max) {
  Str255 s;
  s[0] = uint8_t(text.size() > 255 ? 255 : text.size());
  std::memcpy(s + 1, text.data(), s[0]);
  AppendPString(out, s, max);
}

void AppendNumber(StringPtr out, int32_t n, int16_t max) { AppendChars(out, std::to_string(n), max); }

void AppendWord(StringPtr out, int16_t list, int16_t item, int16_t max) {
  Str255 word;
  GetIndexedString(word, list, item);
  AppendPString(out, word, max);
}

// The number is already widened to 32 bits here, so in hexadecimal an integer of -1 is passed on
// as 0xFFFFFFFF, the same as a longint of -1.
void AppendLong(StringPtr out, int32_t n, bool hex, int16_t max) {
  if (!hex) return AppendNumber(out, n, max);
  Str255 text;
  LongToHexPStr(uint32_t(n), text, true);
  AppendPString(out, text, max);
}

// Text at most max - 1 characters, between the quote symbols unless asked.
void AppendQuoted(StringPtr out, const uint8_t* chars, int32_t length, int16_t max, int16_t flags) {
  const bool quote = (flags & kValueTextNoQuotes) == 0;
  if (quote) AppendPString(out, LanguageSymbol(kSymbolQuote), max);
  // Keeps space for the closing quote before any character is copied. With max 255, an empty out
  // and one-character quotes, out[0] is 1 after the opening quote, so room is 255 - 1 - 1 - 1 =
  // 252 and the finished text has 254 characters.
  int32_t room = max - 1 - out[0] - (quote ? LanguageSymbol(kSymbolQuote)[0] : 0);
  if (length > room) length = room;
  // Room can be zero or negative when out is nearly full. Skipping the copy then also covers the
  // callers that pass null chars with length 0.
  if (length > 0) {
    std::memcpy(out + 1 + out[0], chars, size_t(length));
    out[0] = uint8_t(out[0] + length);
  }
  if (quote) AppendPString(out, LanguageSymbol(kSymbolQuote), max);
}

void AppendReal(StringPtr out, double value, int16_t max) {
  uint8_t text[kRealTextBytes];
  RealToText(&value, text, 0);
  AppendPString(out, text, max);
}

// Bytes from one element to the next in the array's handle. The answer 0 means that the elements
// can't be reached by offset; ElementText and SetValueFromText both stop on it, so a new array tag
// needs its width here before either can use its data directly.
int16_t ElementWidth(uint8_t tag) {
  switch (tag) {
    case kTagRealArray: return 8;
    case kTagIntegerArray: return 2;
    case kTagLongintArray: return 4;
    case kTagDateArray: return kDateElementSize;
    case kTagTextArray: return kTextElementSize;
    case kTagPictureArray:
    case 31: return kPictureElementSize;
    case kTagPointerArray: return kPointerTargetSize;
    case 32: return 4;
    default: return 0;
  }
}

// Declared ahead because it and ElementText call each other.
void WriteValueText(const TaggedValue* value, int32_t index, StringPtr out, int16_t max, int16_t flags);

EightByteNumber EightByteOf(const TaggedValue* value) {
  return EightByteNumber{ValueEightByteHigh(value), ValueEightByteLow(value)};
}

// Fixed strings, booleans (bits) and 8-byte numbers: the element as a value
// of its own, shown as such.
bool IsElementByValue(uint8_t tag) { return tag == kTagFixedStringArray || tag == kTagBooleanArray || tag == 26; }

void ElementText(const TaggedValue* value, int32_t index, StringPtr out, int16_t max, int16_t flags) {
  // These elements have no entry in ElementWidth, so a copy is fetched and written with index -1,
  // like a value that never was in an array.
  if (IsElementByValue(value->tag)) {
    TaggedValue element;
    if (GetArrayElement(value, index, -1, &element) == 0) WriteValueText(&element, -1, out, max, flags);
    // Runs whether or not the fetch succeeded, so that whatever the element came to hold is given
    // up on both paths.
    ClearValue(&element);
    return;
  }
  Handle elements = ValueArrayElements(value);
  const int16_t width = ElementWidth(value->tag);
  if (elements == nullptr || width == 0) return;
  const int32_t offset = index * width;
  // The whole element has to lie inside the handle, not just its start: index 2 of a real array
  // has offset 16 and needs a handle of at least 24 bytes.
  if (offset < 0 || offset + width > HandleByteSize(elements)) return;
  // Points straight into the handle's block, so it holds good only while the block stays where it
  // is. The cases copy the element out with memcpy, which also removes any need for alignment.
  const uint8_t* at = reinterpret_cast<const uint8_t*>(*elements) + offset;
  switch (value->tag) {
    case kTagRealArray: {
      double d;
      std::memcpy(&d, at, 8);
      AppendReal(out, d, max);
      break;
    }
    case kTagIntegerArray: {
      int16_t n;
      std::memcpy(&n, at, 2);
      AppendLong(out, n, (flags & kValueTextHex) != 0, max);
      break;
    }
    case kTagLongintArray: {
      int32_t n;
      std::memcpy(&n, at, 4);
      AppendLong(out, n, (flags & kValueTextHex) != 0, max);
      break;
    }
    case 32: {
      int32_t n;
      std::memcpy(&n, at, 4);
      Str255 text;
      TimeToText(n, text, 1);
      AppendPString(out, text, max);
      break;
    }
    case kTagDateArray: {
      DateRec date;
      std::memcpy(&date, at, sizeof date);
      Str255 text;
      DateToText(&date, text, 4);
      AppendPString(out, text, max);
      break;
    }
    // A text element is a 2-byte length followed directly by the handle of its characters. The
    // smaller of that length and the handle's real size is shown, so a length that is too large
    // can't read past the block.
    case kTagTextArray: {
      uint16_t length;
      Handle text;
      std::memcpy(&length, at, 2);
      std::memcpy(&text, at + 2, sizeof text);
      int32_t held = text != nullptr ? HandleByteSize(text) : 0;
      AppendQuoted(out, text != nullptr ? reinterpret_cast<const uint8_t*>(*text) : nullptr,
                   length < held ? length : held, max, flags);
      break;
    }
    case kTagPointerArray: {
      Str255 text;
      PointerToText(at, text, 255);
      AppendPString(out, text, max);
      break;
    }
    // Reached by the picture tags, whose elements start with a handle. The picture is shown as its
    // size in bytes, and a null handle counts as 0.
    default: {
      Handle h;
      std::memcpy(&h, at, sizeof h);
      Str255 size;
      ByteSizeText(h != nullptr ? HandleByteSize(h) : 0, size, 255);
      AppendPString(out, size, max);
      break;
    }
  }
}

// Appends to out without clearing it, since a type name may already be there. The index matters
// for pictures, BLOBs, blocks and arrays; the other tags ignore it.
void WriteValueText(const TaggedValue* value, int32_t index, StringPtr out, int16_t max, int16_t flags) {
  switch (value->tag) {
    case kTagReal: AppendReal(out, ValueReal(value), max); break;
    case kTagText: {
      Handle text = ValueTextHandle(value);
      int32_t length = ValueTextLength(value);
      int32_t held = text != nullptr ? HandleByteSize(text) : 0;
      AppendQuoted(out, text != nullptr ? reinterpret_cast<const uint8_t*>(*text) : nullptr,
                   length < held ? length : held, max, flags);
      break;
    }
    case kTagAlpha:
    case kTagFixedString: {
      Str255 text;
      GetValueString(value, text);
      AppendQuoted(out, text + 1, text[0], max, flags);
      break;
    }
    case kTagBlock:
    case kTagPicture:
    case kTagBlob: {
      const uint32_t size = ValueDataSize(value);
      Handle data = ValueDataHandle(value);
      // A negative index asks for the size of the data as a whole, any other for a single byte.
      if (index < 0) {
        Str255 text;
        ByteSizeText(int32_t(size), text, 255);
        AppendPString(out, text, max);
      } else if (data != nullptr && uint32_t(index) < size && index < HandleByteSize(data)) {
        // The byte is made unsigned before it is widened, so 0xFF shows as 255 and not as -1. An
        // index at or past either the recorded size or the handle's real size appends nothing.
        AppendLong(out, uint8_t((*data)[index]), (flags & kValueTextHex) != 0, max);
      }
      break;
    }
    case kTagDate: {
      DateRec date = ValueDate(value);
      Str255 text;
      DateToText(&date, text, 4);
      AppendPString(out, text, max);
      break;
    }
    case kTagUndefined: AppendWord(out, kValueWords, 9, max); break;
    case kTagBoolean: AppendWord(out, kValueWords, ValueBoolean(value) ? 7 : 8, max); break;
    case kTagInteger: AppendLong(out, ValueInteger(value), (flags & kValueTextHex) != 0, max); break;
    case kTagLongint: AppendLong(out, ValueLongint(value), (flags & kValueTextHex) != 0, max); break;
    case kTagTime: {
      Str255 text;
      TimeToText(ValueTime(value), text, 1);
      AppendPString(out, text, max);
      break;
    }
    case kTagEightByte: {
      const EightByteNumber number = EightByteOf(value);
      Str255 text = {0};
      EightByteToText(&number, text);
      AppendPString(out, text, max);
      break;
    }
    case kTagPointer: {
      uint8_t target[kPointerTargetSize];
      if (!GetPointerTarget(value, target)) break;
      // PointerToText empties its output first, so it needs a buffer of its own here; writing
      // directly to out would wipe a type name already in it. ByteSizeText is called through a
      // buffer for the same reason.
      Str255 text;
      PointerToText(target, text, 255);
      AppendPString(out, text, max);
      break;
    }
    default:
      if (!IsArrayTag(value->tag)) break;
      if (index == -1) {
        // The count and its word are put together apart from out because they are used in two
        // places, alone or between brackets after the current element number.
        Str255 count = {0};
        AppendNumber(count, ValueArrayCount(value), 255);
        AppendWord(count, 870, 7, 255);
        // With 5 elements and current element 2, this gives 2, a space, the open bracket, 5 with
        // the word from list 870, and the close bracket.
        if ((flags & kValueTextWithCurrent) != 0) {
          AppendNumber(out, ValueArrayCurrent(value), max);
          AppendChars(out, " ", max);
          AppendPString(out, LanguageSymbol(kSymbolOpenBracket), max);
          AppendPString(out, count, max);
          AppendPString(out, LanguageSymbol(kSymbolCloseBracket), max);
        } else {
          AppendPString(out, count, max);
        }
      } else if (index == -2) {
        AppendNumber(out, ValueArrayCurrent(value), max);
      } else if (index >= 0 && index <= ValueArrayCount(value)) {
        // Element 0 exists beside the counted ones, so a count of 5 admits the indexes 0 to 5.
        ElementText(value, index, out, max, flags);
      }
      break;
  }
}

}  // namespace

void TaggedValueToText(const TaggedValue* value, int32_t index, StringPtr out, int16_t max, int16_t flags) {
  // Emptied before the checks, so a null value or a max of 0 or less still leaves a valid empty
  // string.
  out[0] = 0;
  // A PString's length byte can't express more than 255.
  if (max > 255) max = 255;
  if (value == nullptr || max <= 0) return;
  if ((flags & kValueTextWithType) != 0) {
    AppendWord(out, kDebuggerTexts, 10, max);
    // Stays 0 for types without a declared length. ValueTypeName prints it just for the tags that
    // have one.
    int16_t declared = 0;
    DeclaredLength(value, &declared);
    Str255 type;
    ValueTypeName(value->tag, declared, type, 63);
    AppendPString(out, type, max);
  }
  WriteValueText(value, index, out, max, flags);
}

// Clears out, then appends piece by piece and returns as soon as a part of the target can't be
// resolved, so the text found up to that point stays in out.
void PointerToText(const uint8_t* target, StringPtr out, int16_t max) {
  out[0] = 0;
  AppendWord(out, kLanguageWords, 8, max);
  // First byte 1 means a variable: the second byte selects the prefix symbol, the name is a
  // PString in the 32 bytes from offset 2, and the element index is the 4 bytes from offset 34,
  // which ends the target at 38.
  if (target[0] == 1) {
    if (target[1] == 2) AppendPString(out, LanguageSymbol(39), max);
    if (target[1] == 0) AppendPString(out, LanguageSymbol(12), max);
    Str255 name;
    CopyPString(name, target + 2, 31);
    AppendPString(out, name, max);
    int32_t element;
    std::memcpy(&element, target + 34, 4);
    // -1 stands for the variable itself. Element 0 is a real element and is written with its
    // brackets.
    if (element != -1) {
      AppendPString(out, LanguageSymbol(9), max);
      AppendNumber(out, element, max);
      AppendPString(out, LanguageSymbol(10), max);
    }
    return;
  }
  // For a field the same bytes are read as 2-byte numbers: field at 2, table at 4, subfield flag
  // at 6 and subfield at 8.
  uint16_t field, table, subfieldFlag, subfield;
  std::memcpy(&field, target + 2, 2);
  std::memcpy(&table, target + 4, 2);
  std::memcpy(&subfieldFlag, target + 6, 2);
  std::memcpy(&subfield, target + 8, 2);
  AppendPString(out, LanguageSymbol(2), max);
  Handle descriptor = nullptr;
  // Table numbers start at 1, and the count can be asked only while a structure is loaded. If the
  // test fails the brackets are still written with nothing between them, and the null descriptor
  // ends the text after them.
  if (table > 0 && StructureHeader != nullptr && table <= uint16_t(TableCount())) {
    Str255 name;
    TableName(int16_t(table), name);
    AppendPString(out, name, max);
    descriptor = TableDescriptorOf(int16_t(table));
  }
  AppendPString(out, LanguageSymbol(3), max);
  if (field == 0 || descriptor == nullptr || field > uint16_t(DescriptorFieldCount(descriptor))) return;
  Str255 name;
  CopyPString(name, reinterpret_cast<const uint8_t*>(*descriptor) + FieldOffset(int16_t(field)) + kFieldName, 31);
  AppendPString(out, name, max);
  // Fields of type 7 have a subtable descriptor of their own, in which the subfield's name is
  // looked up; for any other type the text ends with the field's name.
  if (subfieldFlag == 0 || FieldTypeOf(descriptor, int16_t(field)) != 7) return;
  Handle sub = SubtableDescriptor(descriptor, int16_t(field));
  if (sub == nullptr || subfield < 1 || subfield > uint16_t(DescriptorFieldCount(sub))) return;
  AppendPString(out, LanguageSymbol(6), max);
  CopyPString(name, reinterpret_cast<const uint8_t*>(*sub) + FieldOffset(int16_t(subfield)) + kFieldName, 31);
  AppendPString(out, name, max);
}

// Leaves out empty for a tag not in the switch. Tags that share a case share a name, so the text
// alone doesn't tell them apart.
void ValueTypeName(uint8_t tag, int16_t declaredLength, StringPtr out, int16_t max) {
  out[0] = 0;
  int16_t list = kTypeNames, item = 0;
  switch (tag) {
    case 0: case 24: item = 19; break;
    case 1: case 28: item = 20; break;
    case 2: item = 22; break;
    case 3: case 10: item = 23; break;
    case 4: item = 21; break;
    case 6: item = 38; break;
    case 7: item = 24; break;
    case 8: item = 33; break;
    case 9: item = 34; break;
    case 11: item = 37; break;
    case 25: item = 40; break;
    case 30: item = 41; break;
    case 14: case 29: list = kArrayTypeNames; item = 219; break;
    case 15: list = kArrayTypeNames; item = 220; break;
    case 16: case 26: list = kArrayTypeNames; item = 221; break;
    case 17: list = kArrayTypeNames; item = 224; break;
    case 18: list = kArrayTypeNames; item = 222; break;
    case 19: case 31: list = kArrayTypeNames; item = 279; break;
    case 20: list = kArrayTypeNames; item = 280; break;
    case 21: list = kArrayTypeNames; item = 218; break;
    case 22: list = kArrayTypeNames; item = 223; break;
    case 23: list = kDebuggerTexts; item = 11; break;
    default: return;
  }
  AppendWord(out, list, item, max);
  // These three tags carry a length in their declaration, which follows the name in brackets.
  // declaredLength is ignored for the rest.
  if (tag == 0 || tag == 21 || tag == 24) {
    AppendPString(out, LanguageSymbol(kSymbolOpenBracket), max);
    AppendNumber(out, declaredLength, max);
    AppendPString(out, LanguageSymbol(kSymbolCloseBracket), max);
  }
}

uint8_t DeclaredLength(const TaggedValue* value, int16_t* length) {
  *length = 0;
  if (value->tag == kTagAlpha || value->tag == kTagFixedString) *length = int16_t(ValueStringLength(value));
  if (value->tag == kTagFixedStringArray) {
    // The element width is read from the payload at offset 14. It includes the string's length
    // byte, so a width of 21 is answered as 20 characters.
    int16_t width = 0;
    std::memcpy(&width, value->payload + 14, 2);
    *length = int16_t(width - 1);
  }
  return value->tag;
}

// For an ordinary array index selects the element, with -2 for the current element number. For a
// two-dimensional one index selects the row and secondIndex the element in it. Scalars ignore
// both, and an array index that is out of range leaves the value as it was.
void SetValueFromText(ConstStringPtr text, TaggedValue* value, int32_t index, int32_t secondIndex) {
  if (value->tag == kTagArray2D) {
    // The row is set as an array of its own and put back in its place.
    if (index < 0 || index > ValueArrayCount(value)) return;
    TaggedValue row;
    if (GetArrayElement(value, index, -1, &row) == 0 && IsArrayTag(row.tag)) {
      // secondIndex becomes the row's only index, so -2 sets the current element of that row.
      SetValueFromText(text, &row, secondIndex, -1);
      (void)SetArrayElement(value, index, -1, &row);
    }
    ClearValue(&row);
    return;
  }
  switch (value->tag) {
    case kTagReal: {
      double d = 0;
      TextToReal(text, &d, 0);
      SetValueReal(value, d);
      break;
    }
    case kTagText: {
      // A failed allocation keeps the old text.
      Handle h = ValueTextHandle(value);
      if (h == nullptr) {
        h = AllocHandle(text[0]);
        if (h == nullptr) return;
      } else {
        // An existing handle is resized in place, and its size is checked afterwards because the
        // resize gives no answer here. The pointer is taken from the handle only after that, since
        // a resize may move the block.
        ResizeHandle(h, text[0]);
        if (HandleByteSize(h) != text[0]) return;
      }
      std::memcpy(*h, text + 1, text[0]);
      SetValueTextHandle(value, h);
      SetValueTextLength(value, text[0]);
      break;
    }
    case kTagBlock:
    case kTagPicture:
    case kTagBlob: {
      Handle data = ValueDataHandle(value);
      int32_t n = TextToLong(text);
      // Changes one byte in place and never the length of the data. A number outside 0 to 255 is
      // ignored and not cut to its low byte, so 300 leaves the byte alone.
      if (data != nullptr && index >= 0 && uint32_t(index) < ValueDataSize(value) && index < HandleByteSize(data) &&
          n >= 0 && n <= 255)
        (*data)[index] = char(n);
      break;
    }
    case kTagDate: {
      DateRec date;
      TextToDate(text, &date);
      SetValueDate(value, date);
      break;
    }
    case kTagBoolean: SetValueBoolean(value, TextToBoolean(text, nullptr) != 0 ? 1 : 0); break;
    case kTagLongint: SetValueLongint(value, TextToLong(text)); break;
    case kTagTime: {
      int32_t seconds = 0;
      TextToTime(text, &seconds);
      SetValueTime(value, seconds);
      break;
    }
    case kTagFixedString: {
      // The string is overwritten in place and must not outgrow its declared length: 14 characters
      // typed into a string declared with 10 keep the first 10.
      const uint16_t declared = ValueStringLength(value);
      StringPtr held = ValueString(value);
      held[0] = uint8_t(text[0] < declared ? text[0] : declared);
      std::memcpy(held + 1, text + 1, held[0]);
      break;
    }
    case kTagEightByte: {
      // Starts from the number held now, so both halves are defined when they are stored back.
      EightByteNumber number = EightByteOf(value);
      TextToEightByte(text, &number);
      SetValueEightByteHigh(value, number.high);
      SetValueEightByteLow(value, number.low);
      break;
    }
    default:
      if (!IsArrayTag(value->tag)) break;
      if (index == -2) {
        SetValueArrayCurrent(value, int16_t(TextToLong(text)));
        break;
      }
      if (index < 0 || index > ValueArrayCount(value)) break;
      if (value->tag == kTagDateArray || value->tag == kTagTextArray || IsElementByValue(value->tag) ||
          value->tag == 32) {
        // Set as a value of the element's type and stored back, converted as
        // any assignment of an element converts it.
        TaggedValue element;
        if (GetArrayElement(value, index, -1, &element) == 0) {
          SetValueFromText(text, &element, -1, -1);
          (void)SetArrayElement(value, index, -1, &element);
        }
        ClearValue(&element);
        break;
      }
      // Real, integer and longint elements are written directly into the array's block. Array tags
      // that match none of the branches below are left unchanged.
      if (Handle elements = ValueArrayElements(value)) {
        const int16_t width = ElementWidth(value->tag);
        const int32_t offset = index * width;
        if (width == 0 || offset + width > HandleByteSize(elements)) break;
        uint8_t* at = reinterpret_cast<uint8_t*>(*elements) + offset;
        if (value->tag == kTagRealArray) {
          double d = 0;
          TextToReal(text, &d, 0);
          std::memcpy(at, &d, 8);
        } else if (value->tag == kTagIntegerArray) {
          int16_t n = int16_t(TextToLong(text));
          std::memcpy(at, &n, 2);
        } else if (value->tag == kTagLongintArray) {
          int32_t n = TextToLong(text);
          std::memcpy(at, &n, 4);
        }
      }
      break;
  }
}

int32_t TextToLong(ConstStringPtr text) {
  // The length byte counts the prefix too: 0x1F has length 4, so 2 digits are copied from the
  // fourth byte of text on, and the result is 31.
  if (text[0] >= 2 && text[1] == '0' && (text[2] == 'x' || text[2] == 'X')) {
    Str255 digits;
    digits[0] = uint8_t(text[0] - 2);
    std::memcpy(digits + 1, text + 3, digits[0]);
    return int32_t(HexPStrToLong(digits));
  }
  return PStrToLong(text);
}

void ByteSizeText(int32_t bytes, StringPtr out, int16_t max) {
  out[0] = 0;
  if (max <= 0) return;
  // 10239 is shown in bytes. From 10240 on the value is divided as an integer, so 10240 and 11000
  // both give 10.
  const bool kilobytes = bytes > 10239;
  double value = kilobytes ? double(bytes / 1024) : double(bytes);
  uint8_t text[kRealTextBytes];
  RealToText(&value, text, 0);
  Str255 format;
  GetIndexedString(format, kDebuggerTexts, kilobytes ? 13 : 12);
  // With an empty format the plain number is shown.
  if (format[0] != 0) ApplyDisplayFormat(text, format);
  AppendPString(out, text, max);
}

int32_t PercentOf(double part, double whole, StringPtr out) {
  int32_t percent = 0;
  if (whole != 0) {
    // The extended precision helps before the fraction is dropped: 2 of 3 gives 66 and -2 of 3
    // gives -66, neither being rounded to 67.
    long double exact = static_cast<long double>(part) * 100.0L / static_cast<long double>(whole);
    percent = int32_t(std::trunc(exact));
  }
  // The text is optional, so a caller who needs just the number passes null.
  if (out != nullptr) {
    out[0] = 0;
    AppendNumber(out, percent, 255);
  }
  return percent;
}
