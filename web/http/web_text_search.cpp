/*
 * Finds patterns in buffers and handles and copies byte ranges out of them. FindText works on
 * plain memory and moves a window over long texts; FindTextInHandle wraps it and turns its 1-based
 * answer into a 0-based one. The slice functions take inclusive bounds, and those for handles
 * first bring the bounds inside the block.
 */
#include "web/http/web_text_search.h"

#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/strings/text_search.h"
#include "platform/mem/handles.h"

// The language's text search takes 16-bit lengths; longer texts are searched
// window by window, overlapping by the pattern's length.
constexpr int32_t kSearchWindow = 32767;

int32_t FindText(const void* pattern, const void* text, int32_t patternLength,
                 int32_t textLength) {
  if (patternLength <= 0 || patternLength > textLength) return 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(text);
  int32_t start = 0;
  for (;;) {
    int32_t window = textLength - start;
    if (window > kSearchWindow) window = kSearchWindow;
    if (patternLength > window) return 0;
    int32_t found = FindTextFolded(pattern, bytes + start, patternLength, window);
    // The answer is 1-based within the window, so adding the window's 0-based start gives the
    // 1-based place in the whole text: a hit at 5 in a window that starts at 32757 is 32762.
    if (found > 0) return start + found;
    if (start + window >= textLength) return 0;
    // With a pattern of 10 bytes the second window starts at 32757 and reads the last 10 bytes of
    // the first again, so a match across the border lies whole inside it.
    start += kSearchWindow - patternLength;
  }
}

int32_t FindTextInHandle(const char* pattern, Handle text) {
  if (!text || !*text) return -1;
  // The flags are saved before locking and put back afterwards, so a handle that the caller had
  // locked is still locked on return.
  uint8_t state = GetHandleFlags(text);
  MemLockHandle(text);
  int32_t found = FindText(pattern, *text, CStrLength(pattern), HandleByteSize(text));
  SetHandleFlags(text, state);
  // The subtraction also turns "absent", 0, into -1.
  return found - 1;
}

int32_t FindByte(uint8_t byte, Handle text, int32_t start) {
  if (!text || !*text) return -1;
  return FindByteFrom(byte, *text, HandleByteSize(text), start);
}

int32_t FindBytes(const void* pattern, int32_t patternLength, Handle text, int32_t start) {
  if (!text || !*text || patternLength <= 0) return -1;
  if (start < 0) start = 0;
  const int32_t size = HandleByteSize(text);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
  // A text shorter than the pattern, or a start too near its end, never enters the loop and gives
  // -1.
  for (int32_t i = start; i + patternLength <= size; ++i) {
    if (std::memcmp(bytes + i, pattern, size_t(patternLength)) == 0) return i;
  }
  return -1;
}

Handle HandleSlice(Handle text, int32_t first, int32_t last) {
  const int32_t size = text && *text ? HandleByteSize(text) : 0;
  if (first < 0) first = 0;
  // In a block of 10 bytes, 7 to 20 becomes 7 to 9, which is 3 bytes. A null text has size 0, so
  // last becomes -1 and the slice is empty.
  if (last > size - 1) last = size - 1;
  const int32_t count = last >= first ? last - first + 1 : 0;
  Handle slice = MemNewHandle(count);
  if (slice && count > 0) std::memcpy(*slice, *text + first, size_t(count));
  return slice;
}

// The range is not checked against the source, so the caller must know that it lies inside. More
// than 255 bytes are cut, as the length byte can tell no more.
void BytesSliceToPStr(const void* bytes, int32_t first, int32_t last, StringPtr destination) {
  int32_t count = last >= first ? last - first + 1 : 0;
  if (count > 255) count = 255;
  destination[0] = uint8_t(count);
  if (count > 0) std::memcpy(destination + 1, static_cast<const uint8_t*>(bytes) + first, size_t(count));
}

void HandleSliceToPStr(Handle text, int32_t first, int32_t last, StringPtr destination) {
  const int32_t size = text && *text ? HandleByteSize(text) : 0;
  if (first < 0) first = 0;
  if (last > size - 1) last = size - 1;
  // A null or empty text ends here too, since last is then -1, and so *text below is not reached
  // without a block.
  if (last < first) {
    destination[0] = 0;
    return;
  }
  BytesSliceToPStr(*text, first, last, destination);
}

int32_t CStrLength(const char* text) {
  return text ? int32_t(std::strlen(text)) : 0;
}

Handle PStrToHandle(ConstStringPtr text) {
  Handle result = MemNewHandle(text[0]);
  if (result && text[0] > 0) std::memcpy(*result, text + 1, text[0]);
  return result;
}
