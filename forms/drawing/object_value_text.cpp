/*
 * Turns a tagged value into the text an object or list row displays. MakeValueText picks the
 * conversion by the value's tag, then applies the display format to the finished text; the
 * intended use decides the default codes and how text values are cut. Long text without a format
 * is not copied: outside list rows the result refers to the value's own handle and length instead
 * of filling its text buffer.
 */
#include "forms/drawing/object_value_text.h"

#include <cstring>

#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kFormattedTextMax = 80;

bool HasFormat(ConstStringPtr format) { return format != nullptr && format[0] > 0; }

// Clamps the length to 0 to 255, what a length byte can hold; bytes may be null when nothing is to
// be copied.
void SetText(ValueText* out, const uint8_t* bytes, int32_t length) {
  if (length < 0) length = 0;
  if (length > 255) length = 255;
  if (length > 0) std::memcpy(out->text + 1, bytes, size_t(length));
  out->text[0] = uint8_t(length);
}

// The characters of a text value: its handle's, never past the handle.
int32_t TextBytes(const TaggedValue* value, const uint8_t** bytes) {
  // The pointer handed back leads into the handle's block, so it is good only while that block
  // stays where it is.
  const Handle h = ValueTextHandle(value);
  int32_t length = ValueTextLength(value);
  if (!h || !*h) {
    *bytes = nullptr;
    return 0;
  }
  const int32_t size = HandleByteSize(h);
  if (length > size) length = size;
  *bytes = reinterpret_cast<const uint8_t*>(*h);
  return length;
}

void AlphaText(ValueText* out, const uint8_t* bytes, int32_t length, ConstStringPtr format, int32_t limit) {
  // The cut comes before the format: with a limit of 80, a 200-character text has only its first
  // 80 characters formatted.
  SetText(out, bytes, length > limit ? limit : length);
  if (HasFormat(format)) ApplyAlphaFormat(out->text, format);
}

// A fixed-length string's PString, its length kept within the record.
void FixedStringText(const TaggedValue* value, ValueText* out, ConstStringPtr format) {
  const uint8_t* string = reinterpret_cast<const uint8_t*>(value) + 4;
  int32_t length = string[0];
  // The string starts 4 bytes into the record and its length byte takes a fifth, which leaves
  // kTaggedValueSize - 5 characters.
  if (length > kTaggedValueSize - 5) length = kTaggedValueSize - 5;
  if (HasFormat(format)) AlphaText(out, string + 1, length, format, kFormattedTextMax);
  else SetText(out, string + 1, length);
}

void Formatted(ValueText* out, ConstStringPtr format) {
  if (HasFormat(format)) ApplyDisplayFormat(out->text, format);
}

}  // namespace

int16_t FormatCode(ConstStringPtr format, int16_t absent) {
  if (!HasFormat(format)) return absent;
  // A first character below 32 is itself the code: a format of the single byte 4 gives 4.
  // Otherwise the format's length serves as the code, so "abc" gives 3.
  return format[1] < 32 ? int16_t(format[1]) : int16_t(format[0]);
}

void NumberText(double number, StringPtr text) {
  RealToText(&number, text, 0);
}

void LongText(int32_t number, StringPtr text) {
  LongToPStr(number, text);
  // The formats read the exact value behind the text, as RealToText leaves it.
  const double exact = number;
  // Eight bytes are written beyond the text, so the buffer must have room for them: "-2147483648"
  // has 11 characters and needs 20 bytes in all.
  std::memcpy(text + 1 + text[0], &exact, sizeof exact);
}

void MakeValueText(const TaggedValue* value, ConstStringPtr format, ValueTextUse use, ValueText* out) {
  // Clearing everything first leaves the handle null and the justification 0 in the cases that do
  // not set them.
  std::memset(out, 0, sizeof *out);
  out->shown = true;
  if (!value) {
    out->shown = false;
    return;
  }
  switch (value->tag) {
    case kTagReal: {
      NumberText(ValueReal(value), out->text);
      Formatted(out, format);
      out->justification = -1;
      return;
    }
    case kTagLongint:
    case kTagInteger:
      LongText(value->tag == kTagLongint ? ValueLongint(value) : ValueInteger(value), out->text);
      Formatted(out, format);
      out->justification = -1;
      return;
    case kTagEightByte:
      // The eight-byte number has no text in this system; the format may
      // still give one (its value reads as 0).
      LongText(0, out->text);
      out->text[0] = 0;
      if (use != ValueTextUse::kObject) Formatted(out, format);
      out->justification = -1;
      return;
    case kTagText: {
      const uint8_t* bytes = nullptr;
      const int32_t length = TextBytes(value, &bytes);
      if (use == ValueTextUse::kListRow) {
        if (HasFormat(format)) {
          AlphaText(out, bytes, length, format, kFormattedTextMax);
        } else {
          // An unformatted list row shows the first line only: "Paris", a return and "France" give
          // "Paris".
          int32_t line = 0;
          while (line < length && bytes[line] != '\r') ++line;
          SetText(out, bytes, line);
        }
      } else if (HasFormat(format)) {
        AlphaText(out, bytes, length, format, 255);
      } else {
        // An empty text leaves the handle null, yet still counts as shown.
        out->handle = length > 0 ? ValueTextHandle(value) : nullptr;
        out->length = length;
      }
      return;
    }
    case kTagDate: {
      const DateRec date = ValueDate(value);
      // The last argument is the code used without a format: 4 in a list row, 0 elsewhere.
      DateToText(&date, out->text, FormatCode(format, use == ValueTextUse::kListRow ? 4 : 0));
      return;
    }
    case kTagTime: {
      const int16_t code = FormatCode(format, use == ValueTextUse::kListRow ? 1 : 0);
      // Only the remainder by 8 is passed on, so code 9 is drawn as code 1.
      TimeToText(ValueTime(value), out->text, int16_t(code % 8));
      return;
    }
    case kTagFixedString:
      FixedStringText(value, out, format);
      return;
    case kTagBoolean:
      // Outside list rows a boolean gets no text and ends as not shown, like an unknown tag.
      if (use == ValueTextUse::kListRow) {
        BooleanToText(ValueBoolean(value) != 0 ? 1 : 0, out->text);
        return;
      }
      break;
    default:
      break;
  }
  out->shown = false;
}
