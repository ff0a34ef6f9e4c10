#include "plugins/host/callback/formula_objects.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr uint32_t kHeadMark = FourCC("TOKN");

// Every stored token of the stream lies inside its used bytes.
bool TokensSound(TokenStream stream) {
  int32_t size = HandleByteSize(stream);
  if (size < kTokenBlockOverhead) return false;
  auto bytes = reinterpret_cast<const uint8_t*>(*stream);
  int32_t used = LoadLE16(bytes + 2);
  if (used > size - kTokenBlockOverhead) return false;
  for (int32_t at = 0; at < used;) {
    int32_t length = StoredTokenLength(bytes + kTokenStreamHeadSize + at, used - at);
    if (length <= 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

OSErr OpenFormulaObject(Handle object, FormulaObject* formula) {
  *formula = FormulaObject{};
  if (!object || !*object) return -50;
  int32_t size = HandleByteSize(object);
  auto bytes = reinterpret_cast<const uint8_t*>(*object);
  uint32_t mark = size >= kFormulaHeadSize ? LoadLE32(bytes) : 0;
  if (mark == ByteSwap32(kHeadMark)) return -50;
  if (mark != kHeadMark) {
    if (!TokensSound(object)) return -50;
    formula->tokens = object;
    return 0;
  }
  if (int32_t(LoadLE32(bytes + 4)) < kFirstHeadVersion) return -50;
  Handle tokens = AllocHandle(size - kFormulaHeadSize);
  if (!tokens) return -108;
  std::memcpy(*tokens, *object + kFormulaHeadSize, size_t(size - kFormulaHeadSize));
  if (!TokensSound(tokens)) {
    FreeHandle(tokens);
    return -50;
  }
  formula->tokens = tokens;
  formula->owned = true;
  return 0;
}

void CloseFormulaObject(FormulaObject* formula) {
  if (formula->owned && formula->tokens) DisposeTokenStream(formula->tokens);
  *formula = FormulaObject{};
}
