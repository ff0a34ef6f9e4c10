/*
 * Answers questions about the running method: which execution phase it is in, whether a field was
 * modified, its name and the trigger kind. It also sets and returns the error method. The phase
 * tests compare a code from the frame's saved context with fixed values, whereas the error method
 * lives in the language state, where its name and installed flag are written together. Most
 * answers are prepared as false or an empty name first, so a missing context, parameter or record
 * yields that instead of an error.
 */
#include "commands/variables/execution_phase_commands.h"

#include <cstring>
#include <initializer_list>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/higher_services.h"
#include "engine/engine.h"
#include "foundation/memory/variable_ref.h"
#include "language/language.h"

namespace {

constexpr int32_t kErrorMethodNameMax = 31;

uint8_t Phase(const CommandFrame* frame) {
  // Without a saved context the phase is 0, a code none of the tests accepts, so they all answer
  // false.
  return frame->savedContext ? frame->savedContext->phase : 0;
}

bool PhaseIn(uint8_t phase, std::initializer_list<uint8_t> codes) {
  for (uint8_t c : codes)
    if (c == phase) return true;
  return false;
}

// The result starts false, then takes the test.
void SetPhaseResult(CommandFrame* frame, bool test) {
  SetResultBoolean(frame, 0);
  SetResultBoolean(frame, test);
}

}  // namespace

// Codes 8 and 9 belong to both sets, so in those phases this test and the next are both true.
void CMD_PHASE_IN_FIRST_SET(CommandFrame* frame) { SetPhaseResult(frame, PhaseIn(Phase(frame), {1, 8, 9})); }

void CMD_PHASE_IN_SECOND_SET(CommandFrame* frame) {
  // Codes 3, 5, 6, 7, 10, 11 and 12 are absent here; each has a test of its own below.
  SetPhaseResult(frame, PhaseIn(Phase(frame), {2, 4, 8, 9, 13, 14, 15, 18, 19, 20, 22, 23, 25, 26}));
}

void CMD_PHASE_IS_3(CommandFrame* frame) { SetPhaseResult(frame, Phase(frame) == 3); }
void CMD_PHASE_IS_5(CommandFrame* frame) { SetPhaseResult(frame, Phase(frame) == 5); }
void CMD_PHASE_IS_6(CommandFrame* frame) { SetPhaseResult(frame, Phase(frame) == 6); }
void CMD_PHASE_IS_7(CommandFrame* frame) { SetPhaseResult(frame, Phase(frame) == 7); }
void CMD_PHASE_IS_10(CommandFrame* frame) { SetPhaseResult(frame, Phase(frame) == 10); }
void CMD_PHASE_IS_11(CommandFrame* frame) { SetPhaseResult(frame, Phase(frame) == 11); }
void CMD_PHASE_IS_12(CommandFrame* frame) { SetPhaseResult(frame, Phase(frame) == 12); }

void CMD_FIELD_MODIFIED(CommandFrame* frame) {
  SetResultBoolean(frame, 0);
  const Token* t = CommandParamToken(frame, 1);
  if (!t) return;
  // The call also fills in the frame's table and record, and the record is needed below for its
  // change bits.
  frame->field = ResolveFieldRef(t, &frame->table, &frame->record, &frame->field);
  if (frame->field <= 0 || !frame->record) return;
  int32_t n = frame->field;
  // A field number beyond the bitmap answers false instead of reading past its end.
  if (n / 8 >= kChangedBitmapBytes) return;
  // One bit per field, lowest bit first: field 10 is bit 2 of byte 1.
  SetResultBoolean(frame, (frame->record->eventChanged[n / 8] >> (n % 8)) & 1);
}

// Installs the named method, or uninstalls the current one when the name is empty or the parameter
// is missing.
void CMD_SET_ERROR_METHOD(CommandFrame* frame) {
  Str255 name;
  TaggedValue* v = CommandParamValue(frame, 1);
  name[0] = 0;
  if (v && v->tag == kTagFixedString) {
    // A fixed string is copied directly as a length byte plus its characters; other values go
    // through the conversion to alpha.
    std::memcpy(name, ValueString(v), size_t(ValueString(v)[0]) + 1);
  } else if (v) {
    GetValueAlpha(v, name);
  }
  // Longer names are cut, so a 40-character name is installed as its first 31 characters.
  if (name[0] > kErrorMethodNameMax) name[0] = kErrorMethodNameMax;
  Str255 ignored;
  // The second parameter is read if given, but its text is discarded.
  CommandParamTextIfGiven(frame, 2, ignored);
  LanguageState* state = CurrentLanguageState();
  std::memcpy(state->errorMethodName, name, size_t(name[0]) + 1);
  // The flag must follow the name: an empty name has to leave no method installed.
  state->errorMethodInstalled = name[0] != 0;
}

void CMD_ERROR_METHOD(CommandFrame* frame) {
  Str255 name;
  LanguageState* state = CurrentLanguageState();
  // The length is limited again on reading, so at most 31 characters are copied whatever the
  // stored length byte says.
  uint8_t length = state->errorMethodName[0] > kErrorMethodNameMax ? kErrorMethodNameMax
                                                                    : state->errorMethodName[0];
  std::memcpy(name + 1, state->errorMethodName + 1, length);
  name[0] = length;
  SetResultPString(frame, name);
}

void CMD_CURRENT_METHOD_NAME(CommandFrame* frame) {
  Str255 name;
  name[0] = 0;
  const CompiledCommandHooks& compiled = CompiledCommands();
  // Compiled code is asked first, and without a methodName hook the answer is empty; the
  // interpreter's sources below are not tried in that case.
  if (CompiledModeRunning()) {
    if (compiled.methodName) compiled.methodName(name);
  } else if (CommandHigher().callChainMethodName) {
    // The name is emptied again on failure, so nothing the call may have written to it is
    // returned.
    if (!CommandHigher().callChainMethodName(name)) name[0] = 0;
  } else {
    // Without the debugger's chain, its newest frame is the running method.
    MethodEntry entry;
    MethodContext* context = frame->savedContext;
    // Only a positive method number is looked up among the project methods; otherwise the name
    // stays empty.
    if (context && context->methodNumber > 0 && GetMethodEntry(ProjectMethods, context->methodNumber, &entry))
      std::memcpy(name, entry.name, size_t(entry.name[0] > 31 ? 31 : entry.name[0]) + 1);
  }
  SetResultPString(frame, name);
}

// The kind comes from the current command block, not from the frame or its saved context.
void CMD_TRIGGER_KIND(CommandFrame* frame) { SetResultLong(frame, CurrentCommandBlock()->triggerKind); }

void RegisterExecutionPhaseCommands() {
  SetCommandImplementation(29, CMD_PHASE_IN_FIRST_SET);
  SetCommandImplementation(30, CMD_PHASE_IN_SECOND_SET);
  SetCommandImplementation(31, CMD_PHASE_IS_3);
  SetCommandImplementation(32, CMD_FIELD_MODIFIED);
  SetCommandImplementation(112, CMD_PHASE_IS_5);
  SetCommandImplementation(113, CMD_PHASE_IS_6);
  SetCommandImplementation(155, CMD_SET_ERROR_METHOD);
  SetCommandImplementation(191, CMD_PHASE_IS_7);
  SetCommandImplementation(328, CMD_PHASE_IS_10);
  SetCommandImplementation(346, CMD_PHASE_IS_11);
  SetCommandImplementation(347, CMD_PHASE_IS_12);
  SetCommandImplementation(369, CMD_TRIGGER_KIND);
  SetCommandImplementation(684, CMD_CURRENT_METHOD_NAME);
  SetCommandImplementation(704, CMD_ERROR_METHOD);
}
