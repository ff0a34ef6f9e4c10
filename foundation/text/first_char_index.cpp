/*
 * Turns the leading character of a text into a number and finds a list entry by that number. Each
 * probe of the search reads the entry's text through GetIndexedString and recomputes its code, so
 * the index must be sorted by what FirstCharCode gives for the texts as they read now.
 */
#include "foundation/text/first_char_index.h"

#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/text/script_system.h"

Handle NameIndexByFirstChar = nullptr;

uint32_t FirstCharCode(ConstStringPtr text) {
  int32_t length = text[0] < 20 ? text[0] : 20;
  if (length == 0) return 0;
  const uint8_t* chars = text + 1;
  uint32_t code = chars[0];
  for (int32_t i = 1; i < length && i < 4; ++i) {
    // A single-byte kind here means the next character has begun. When 0x82 0xA0 form one
    // character the code is 0x82A0.
    if (ByteKindInScript(chars, i, kSystemScript) <= kByteSingle) break;
    code = (code << 8) | chars[i];
  }
  return code;
}

int16_t FindNameByFirstChar(uint32_t code) {
  Handle index = NameIndexByFirstChar;
  if (!index || !*index) return 0;
  int32_t slots = HandleByteSize(index) / 2;
  const char* data = *index;
  int32_t count = slots > 0 ? int16_t(LoadLE16(data)) : 0;
  if (count > slots - 1) count = slots - 1;  // never past the handle
  int32_t low = 1, high = count;
  Str255 text;
  while (low <= high) {
    // Rounds up, so low 1 and high 4 probe 3. Both branches step past middle, which keeps the
    // range shrinking.
    int32_t middle = (low + high + 1) / 2;
    int16_t entry = int16_t(LoadLE16(*index + 2 * middle));
    GetIndexedString(text, kNameList, entry);
    uint32_t found = FirstCharCode(text);
    if (found == code) return entry;
    if (found < code) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return 0;
}
