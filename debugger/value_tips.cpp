/*
 * Connects the method views to the debugger by filling a table of callbacks and installing it. The
 * callbacks evaluate the text under the mouse, read a line's tokens, report breakpoints and tell
 * whether a method is in the call chain. They look up the call chain and debug manager anew on
 * each call, so they follow whichever process is current then.
 */
#include "debugger/value_tips.h"

#include "debugger/breakpoint_dialog.h"
#include "debugger/call_chain.h"
#include "debugger/debug_entries.h"
#include "debugger/debug_manager.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "debugger/debug_state.h"
#include "debugger/process_evaluation.h"
#include "debugger/value_text.h"
#include "foundation/resources/method_lines_view.h"
#include "toolkit/toolkit.h"

// Evaluates in the topmost running method. The token stream is disposed of straight after
// evaluation and the result is cleared on failure as well. On any failure value is an empty
// string.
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
  // Reads on after the wanted token because the count needs the whole line. An index of -1 matches
  // nothing and is used just to count. The limit ends the loop on a stream without an end token.
  for (; n < 10000; ++n) {
    Token next;
    ReadToken(line, &next, &at);
    if (next.kind == kTokenEnd) break;
    if (n == index) token = next;
  }
  if (count != nullptr) *count = n;
  return token;
}

// Whether the method's lines are those of a method running in the current
// process's chain (the arrow shows the line it runs next).
bool RunsInChain(const MethodRecord* method) {
  if (method == nullptr || method->lines.empty()) return false;
  CallChain& chain = CurrentCallChain();
  for (int32_t i = 0; i < chain.Count(); ++i) {
    CallChainEntry entry;
    if (!chain.GetEntry(i, &entry) || entry.running == nullptr || entry.running->statements == nullptr) continue;
    // Compares handles, not contents: the method matches when its first line is the very handle in
    // slot 0 of the running method's statements.
    if (HandleByteSize(entry.running->statements) >= int32_t(sizeof(Handle)) &&
        reinterpret_cast<Handle*>(*entry.running->statements)[0] == method->lines[0])
      return true;
  }
  return false;
}

}  // namespace

void InstallValueTips() {
  // Static, because the address is handed to the installer and has to stay valid after this
  // function returns.
  static MethodLinesServices lines = {};
  lines.evaluate = EvaluateValueTip;
  lines.isCurrentMethod = RunsInChain;
  // The margin marks: disabled (first) and set (second) breakpoints.
  lines.breakpointFlags = [](int16_t number, bool* disabled, bool* set) {
    BreakpointEntry* entry = TheDebugManager() != nullptr ? TheDebugManager()->FindBreakpoint(number) : nullptr;
    // Without a manager or an entry the two flags are left untouched.
    if (entry == nullptr) return false;
    *disabled = entry->Disabled();
    *set = entry->Set();
    return true;
  };
  lines.drawIcon = [](int16_t id, const Rect* box) {
    PixmapRef icon(id, false);
    if (icon.HasIcon()) icon.Draw(*box, false, true);
  };
  lines.firstToken = [](Handle line) -> int16_t {
    // An empty line answers 0.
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
