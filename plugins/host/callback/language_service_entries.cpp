// Entry codes that hand a package the language's own services: tokenising a
// formula text, converting a formula object to the current token format, resolving a variable name to
// compiled code's direct reference, and the addresses of the host's value
// conversion routines.
#include <cstring>

#include "foundation/resources/object_variable.h"
#include "foundation/text/date_text.h"
#include "foundation/text/display_formats.h"
#include "foundation/text/time_text.h"
#include "language/parser/formula_parse.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/callback/formula_objects.h"

namespace {

constexpr OSErr kServiceBadParameter = -50;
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

// Code 162. Every formula object this server makes is in the current token
// format already (plain tokens, or a head of version 1616 or later that
// stays in front), so there is nothing to rewrite: the object is checked and
// left as it is. Older formats cannot be read here and fail with -50, as a
// conversion that fails does.
void FormulaConvert(EntryParamBlock* block) {
  FormulaObject formula;
  OSErr err = OpenFormulaObject(static_cast<Handle>(block->handle), &formula);
  CloseFormulaObject(&formula);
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
      reinterpret_cast<void*>(&ApplyDisplayFormat), reinterpret_cast<void*>(&ApplyAlphaFormat)};
  std::memcpy(slots, routines, sizeof routines);
}

}  // namespace

bool LanguageServiceEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case 82: FormulaTokenize(block); return true;
    case 162: FormulaConvert(block); return true;
    case 401: ConversionRoutines(block); return true;
    case 532: CompiledReference(block); return true;
    default: return false;
  }
}
