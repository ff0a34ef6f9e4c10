// Formula objects that packages hand to the call-back: a handle of plain
// tokens (a token stream), or the same tokens after a 32-byte head: 'TOKN'
// as a 32-bit word, a 32-bit version, 'XTRN', 20 zero bytes.
//
// OpenFormulaObject checks the object and answers a stream to run: the
// object itself, or for a head a new stream of the tokens after it, which
// the caller frees with CloseFormulaObject. Errors: -50 a version below
// 1616, a head in the other byte order (its tokens cannot be read here) or
// tokens that run past the handle or are malformed; -108 no memory.
#pragma once

#include <cstdint>

#include "language/language.h"
#include "platform/base/types.h"

constexpr int32_t kFormulaHeadSize = 32;
constexpr int32_t kFirstHeadVersion = 1616;

struct FormulaObject {
  TokenStream tokens = nullptr;
  bool owned = false;
};

OSErr OpenFormulaObject(Handle object, FormulaObject* formula);
void CloseFormulaObject(FormulaObject* formula);
