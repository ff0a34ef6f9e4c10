// CheckTokens: does a stream still name only what exists?
#include "language/parser/field_refs.h"
#include "language/parser/method_names.h"
#include "language/parser/token_text.h"
#include "language/parser/variable_presence.h"
#include "language/tokens/symbols.h"

namespace {

// Checks one token against the open structure, the variables, the methods, the commands or the
// plug-ins, as its kind asks. A kind without a case passes unchecked.
bool TokenNamesSomething(Handle table, const Token& t) {
  Str255 spelled, value;
  uint8_t type = 0;
  uint16_t package = 0, command = 0;
  switch (t.kind) {
    case kTokenField: {
      Handle d = nullptr;
      int16_t field = 0;
      ResolveFieldRefDescriptor(&t, &d, &field, table);
      // A reference to a table itself resolves to field 0 with d set, so a zero result passes only
      // when the token's own field is 0 as well.
      return d != nullptr && (field > 0 || TokenField(t) == 0);
    }
    case kTokenCommand: {
      Str255 name;
      CommandName(TokenNumber(t), name);
      return name[0] > 0;
    }
    case kTokenVariable: return ProcessVariableExists(TokenName(t));
    case kTokenInterprocess: return InterprocessVariableExists(TokenName(t));
    case kTokenMethod: return LookUpMethod(TokenName(t), spelled);
    case kTokenPluginCommand:
      // A token in compact form passes without a look-up; only one that carries a name is searched
      // for.
      return TokenIsCompactRef(t, &package, &command) || FindPluginCommandByName(TokenName(t)) != 0;
    case kTokenNamedConstant:
      return TokenIsCompactRef(t, &package, &command) || FindNamedConstant(TokenName(t), value, &type);
    default: return true;
  }
}

}  // namespace

// Answers 0 when the end token is reached and 1 at the first token that names nothing; ReadToken
// moves `at` along the stream.
int16_t CheckTokens(Handle table, TokenStream tokens) {
  int32_t at = 0;
  for (;;) {
    Token t;
    ReadToken(tokens, &t, &at);
    if (t.kind == kTokenEnd) return 0;
    if (!TokenNamesSomething(table, t)) return 1;
  }
}
