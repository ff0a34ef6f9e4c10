// Entry codes that hand a package the language's own services: tokenising a
// formula text, converting a formula object to the current token format, resolving a variable name to
// compiled code's direct reference, and the addresses of the host's value
// conversion routines.
#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/formula_objects.h"

namespace {

constexpr OSErr kServiceBadParameter = -50;
constexpr uint32_t kConvertHeadMark = FourCC("TOKN");
constexpr uint8_t kCompiledNameMax = 31;

// Code 82: the text in the handle at +266 (up to a zero byte, if any) as a
// new token stream at +272 that the package owns (it runs it with codes 83
// and 84); 0 there with the parser's error, or -50 without a text.
void FormulaTokenize(EntryParamBlock* block) {
  block->long1 = 0;
  auto text = static_cast<Handle>(block->handle);
  if (!text || !*text) {
    block->error = kServiceBadParameter;
    return;
  }
  uint8_t state = GetHandleFlags(text);
  LockHandle(text);
  int32_t size = HandleByteSize(text);
  auto bytes = reinterpret_cast<const uint8_t*>(*text);
  const void* zero = std::memchr(bytes, 0, size_t(size));
  int32_t length = zero ? int32_t(static_cast<const uint8_t*>(zero) - bytes) : size;
  TokenStream tokens = nullptr;
  int16_t err = ParseFormula(nullptr, &tokens, bytes, length, 0);
  SetHandleFlags(text, state);
  if (err) {
    block->error = err;
    return;
  }
  block->long1 = reinterpret_cast<intptr_t>(tokens);
}

// Code 162: a formula object made in the other byte order (older versions
// wrote the classic order) is converted in place to this machine's: a head
// whose mark reads 'TOKN' byte-swapped is turned round; its tokens, and
// plain tokens (which count as an older version), are converted from the
// classic order. A head of version 1616 or later stays in front; below, the
// tokens are left without it. An object already in this machine's order
// with a current head is only checked. Nothing changes on a failure: -50
// for a damaged head or tokens that do not convert, -108 for memory.
OSErr ConvertStream(std::vector<uint8_t>* bytes) {
  if (bytes->size() < size_t(kTokenBlockOverhead)) return kServiceBadParameter;
  uint8_t* head = bytes->data();
  StoreLE16(head, ByteSwap16(LoadLE16(head)));
  StoreLE16(head + 2, ByteSwap16(LoadLE16(head + 2)));
  StoreLE32(head + 4, ByteSwap32(LoadLE32(head + 4)));
  const int32_t used = LoadLE16(head + 2);
  if (used > int32_t(bytes->size()) - kTokenBlockOverhead) return kServiceBadParameter;
  if (SwapTokenStream(1, used, reinterpret_cast<Ptr>(head + kTokenStreamHeadSize))) return kServiceBadParameter;
  return 0;
}

void FormulaConvert(EntryParamBlock* block) {
  auto object = static_cast<Handle>(block->handle);
  if (!object || !*object) {
    block->error = kServiceBadParameter;
    return;
  }
  const int32_t size = HandleByteSize(object);
  std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*object), reinterpret_cast<uint8_t*>(*object) + size);
  const uint32_t mark = size >= kFormulaHeadSize ? LoadLE32(bytes.data()) : 0;
  OSErr err = 0;
  const bool headed = mark == kConvertHeadMark || mark == ByteSwap32(kConvertHeadMark);
  FormulaObject formula;
  const bool current = mark == kConvertHeadMark ? int32_t(LoadLE32(bytes.data() + 4)) >= kFirstHeadVersion
                                                : !headed && OpenFormulaObject(object, &formula) == 0;
  CloseFormulaObject(&formula);
  if (current) {  // current already: checked only
    err = OpenFormulaObject(object, &formula);
    CloseFormulaObject(&formula);
    block->error = err;
    return;
  }
  if (headed) {
    if (mark != kConvertHeadMark)
      for (int32_t at = 0; at < 12; at += 4) StoreLE32(bytes.data() + at, ByteSwap32(LoadLE32(bytes.data() + at)));
    const bool keepHead = int32_t(LoadLE32(bytes.data() + 4)) >= kFirstHeadVersion;
    std::vector<uint8_t> tokens(bytes.begin() + kFormulaHeadSize, bytes.end());
    err = ConvertStream(&tokens);
    if (keepHead) tokens.insert(tokens.begin(), bytes.begin(), bytes.begin() + kFormulaHeadSize);
    bytes = std::move(tokens);
  } else {
    err = ConvertStream(&bytes);
  }
  if (!err) {
    // What is written back must read as a sound object of this machine.
    Handle check = AllocHandle(int32_t(bytes.size()));
    if (!check) {
      err = -108;
    } else {
      std::memcpy(*check, bytes.data(), bytes.size());
      FormulaObject formula;
      err = OpenFormulaObject(check, &formula);
      CloseFormulaObject(&formula);
      FreeHandle(check);
    }
  }
  if (!err) {
    ResizeHandle(object, int32_t(bytes.size()));
    if (HandleByteSize(object) != int32_t(bytes.size())) err = -108;
    else std::memcpy(*object, bytes.data(), bytes.size());
  }
  block->error = err;
}

// Code 532: the name at +10 becomes the variable's direct reference while
// compiled code is loaded; without it, or for a name it does not know, -1.
void CompiledReference(EntryParamBlock* block) {
  if (block->text[0] == 0 || block->text[0] > kCompiledNameMax) {
    block->error = kHostCodeNotServed;
    return;
  }
  ObjectVariable object{};
  object.interprocess = block->flag;
  std::memcpy(object.name, block->text, size_t(block->text[0]) + 1);
  if (!ResolveObjectVariable(&object)) {
    block->error = kHostCodeNotServed;
    return;
  }
  std::memcpy(block->text, object.name, size_t(object.name[0]) + 1);
}

// The Pascal-text alpha format (the framework has one over its strings too).
using AlphaFormatProc = void (*)(StringPtr text, ConstStringPtr format);

// Code 401: six pointer-wide slots at the address in +272 receive the
// routines in their fixed order. The slots are the package's own memory.
void ConversionRoutines(EntryParamBlock* block) {
  auto slots = reinterpret_cast<void**>(block->long1);
  if (!slots) {
    block->error = kServiceBadParameter;
    return;
  }
  void* const routines[6] = {
      reinterpret_cast<void*>(&TextToDate),         reinterpret_cast<void*>(&DateToText),
      reinterpret_cast<void*>(&TimeToText),         reinterpret_cast<void*>(&TextToTime),
      reinterpret_cast<void*>(&ApplyDisplayFormat), reinterpret_cast<void*>(AlphaFormatProc(&ApplyAlphaFormat))};
  std::memcpy(slots, routines, sizeof routines);
}

}  // namespace

bool LanguageServiceEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_FORMULA_TOKENIZE: FormulaTokenize(block); return true;
    case EX_FORMULA_CONVERT: FormulaConvert(block); return true;
    case EX_CONVERSION_ROUTINES: ConversionRoutines(block); return true;
    case EX_COMPILED_REFERENCE: CompiledReference(block); return true;
    default: return false;
  }
}
