/*
 * Converts token streams to text, moves them to and from item streams, and holds small lookups and
 * containers around them. Reading is the strict part: bytes are brought to machine order, then
 * checked token by token, and reach the caller only when both succeed.
 */
#include "debugger/token_streams.h"

#include <cstring>

#include "foundation/resources/swap_templates.h"
#include "foundation/resources/token_stream_swap.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kTokenHeadTemplate = 31;

// A stored stream holds its head, whole tokens up to the bytes it says it
// uses, and its end token.
bool WellFormed(Handle tokens) {
  const int32_t size = HandleByteSize(tokens);
  // An empty block is accepted as no tokens.
  if (size == 0) return true;
  if (size < kTokenBlockOverhead) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*tokens);
  // The used length is stored low byte first: bytes 0x10 and 0x01 give 272.
  const int32_t used = int32_t(bytes[2]) | (int32_t(bytes[3]) << 8);
  if (used + kTokenBlockOverhead > size) return false;
  for (int32_t at = 0; at < used;) {
    const int32_t length = StoredTokenLength(bytes + kTokenStreamHeadSize + at, used - at);
    // A length of 0 would keep the loop from ever advancing.
    if (length <= 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

void TokensToText(Handle context, Handle tokens, Handle* text, int32_t* size) {
  *text = nullptr;
  *size = 0;
  if (tokens != nullptr && TokenStreamToText(context, tokens, text) == 0 && *text != nullptr) {
    *size = HandleByteSize(*text);
    return;
  }
  // A failed conversion may leave a handle behind; it is freed before the empty one takes its
  // place.
  if (*text != nullptr) FreeHandle(*text);
  *text = AllocEmptyHandle();
}

OSErr WriteTokensToStream(ItemStream* stream, Handle tokens) { return stream->WriteHandle(&tokens); }

OSErr ReadTokensFromStream(ItemStream* stream, Handle* tokens) {
  *tokens = nullptr;
  Handle read = nullptr;
  OSErr err = stream->ReadHandle(&read);
  if (err != 0) return err;
  int32_t size = HandleByteSize(read);
  if (stream->SwapFlag() && size > 0) {
    // Anything but a whole head and tokens that convert is refused.
    int32_t covered = 0;
    if (size < kTokenStreamHeadSize ||
        SwapByTemplate(kTokenHeadTemplate, *read, 0, &covered, kTokenStreamHeadSize) != 0 ||
        SwapTokenStream(1, size - kTokenStreamHeadSize, *read + kTokenStreamHeadSize) != 0) {
      FreeHandle(read);
      return -1;
    }
  }
  // Checked after the swap, because the used length is read in machine order.
  if (!WellFormed(read)) {
    FreeHandle(read);
    return -1;
  }
  *tokens = read;
  return 0;
}

int32_t FindVariableByName(ConstStringPtr name, bool inCurrentTable) {
  if (inCurrentTable) {
    int32_t found = FindVariable(name);
    return found > 0 ? found : 0;
  }
  // A null table selects the current process's own; the previous one must be restored before
  // returning.
  VariableTable* previous = SetCurrentVariableTable(nullptr);
  int32_t found = FindVariable(name);
  SetCurrentVariableTable(previous);
  return found > 0 ? found : 0;
}

int32_t PairList::Add(int16_t low, int16_t high) {
  // The casts stop a negative low value from spreading into the upper half: low -1 with high 5
  // gives 0x0005FFFF.
  uint32_t item = (uint32_t(uint16_t(high)) << 16) | uint16_t(low);
  return HandleArray::Append(&item);
}

int16_t PairList::Get(int32_t index, int16_t* low) {
  *low = 0;
  if (index < 0 || index >= GetCount()) return 0;
  uint32_t item = 0;
  GetAt(index, &item);
  *low = int16_t(item & 0xFFFF);
  return int16_t(item >> 16);
}

Handle TakeWrittenHandle(ItemHandleStream* stream, OSErr error) {
  Handle out = nullptr;
  // Taken even after an error, so that the partial bytes can be freed here.
  stream->TakeHandle(&out);
  if (error != 0 && out != nullptr) {
    FreeHandle(out);
    out = nullptr;
  }
  return out;
}
