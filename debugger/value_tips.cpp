#include "debugger/value_tips.h"

#include "debugger/breakpoint_dialog.h"
#include "debugger/call_chain.h"
#include "debugger/debug_state.h"
#include "debugger/process_evaluation.h"
#include "debugger/value_text.h"
#include "foundation/resources/method_lines_view.h"
#include "language/parser/formula_parse.h"
#include "language/parser/token_text.h"
#include "language/tokens/token.h"

bool EvaluateValueTip(void*, const uint8_t* text, int32_t length, Str255 value) {
  value[0] = 0;
  TokenStream tokens = ParseTextToTokens(nullptr, text, length);
  if (tokens == nullptr) return false;
  TaggedValue result;
  const int16_t error = EvaluateInProcess(CurrentCallChain().TopRunning(), tokens, &result);
  DisposeTokenStream(tokens);
  if (error == 0) TaggedValueToText(&result, -1, value, 255, 0);
  ClearValue(&result);
  return error == 0;
}

namespace {

// A statement's tokens as the method view reads them.
Token TokenAt(Handle line, int16_t index, int16_t* count) {
  Token token;
  InitToken(&token, kTokenEnd);
  int32_t at = 0;
  int16_t n = 0;
  for (; n < 10000; ++n) {
    Token next;
    ReadToken(line, &next, &at);
    if (next.kind == kTokenEnd) break;
    if (n == index) token = next;
  }
  if (count != nullptr) *count = n;
  return token;
}

}  // namespace

void InstallValueTips() {
  static MethodLinesServices lines = {};
  lines.evaluate = EvaluateValueTip;
  lines.firstToken = [](Handle line) -> int16_t {
    Token first = TokenAt(line, 0, nullptr);
    return first.kind == kTokenEnd ? int16_t(0) : int16_t(first.kind);
  };
  lines.tokenCount = [](Handle line) -> int16_t {
    int16_t count = 0;
    TokenAt(line, -1, &count);
    return count;
  };
  lines.tokenText = [](void*, Handle line, int16_t index, Str255 text) {
    Token token = TokenAt(line, index, nullptr);
    text[0] = 0;
    if (token.kind != kTokenEnd) TokenToText(nullptr, &token, text, 255, nullptr, nullptr);
  };
  lines.breakpointDialog = [](int16_t number) { return EditBreakpoint(number, false); };
  InstallMethodLinesServices(&lines);
}
