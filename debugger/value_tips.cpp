#include "debugger/value_tips.h"

#include "debugger/breakpoint_dialog.h"
#include "debugger/call_chain.h"
#include "debugger/debug_state.h"
#include "debugger/process_evaluation.h"
#include "debugger/value_text.h"
#include "foundation/resources/method_lines_view.h"
#include "language/parser/formula_parse.h"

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

void InstallValueTips() {
  static MethodLinesServices lines = {};
  lines.evaluate = EvaluateValueTip;
  lines.breakpointDialog = [](int16_t number) { return EditBreakpoint(number, false); };
  InstallMethodLinesServices(&lines);
}
