/*
 * Starts, pauses, delays and describes processes, reports record locks and handles semaphores for
 * the language. Most of the care is in CMD_NEW_PROCESS: it copies the parameters into a block,
 * hands that block either to the installed starter or, through the EntryParams globals, to
 * LanguageProcessEntry, and frees whatever was not taken over. The other commands read their
 * parameters, ask CommandShell, the network services or the engine, and write the answer into the
 * result or the variables passed.
 */
#include "commands/processes/process_commands.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/network_services.h"
#include "commands/dispatch/shell_services.h"
#include "engine/engine.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/semaphores.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// While this is null, CMD_NEW_PROCESS starts processes through the shell's newProcess.
ProcessStarter processStarter = nullptr;

constexpr uint8_t kMethodNameMax = 31;
constexpr uint8_t kProcessNameRead = 80;
// Pause and delay silently ignore process numbers below this one.
constexpr int16_t kFirstUserProcess = 3;
constexpr int16_t kNoSuchProcess = -100;

void ReadName(CommandFrame* frame, int16_t n, StringPtr name, uint8_t max) {
  CommandParamText(frame, n, name);
  // The whole text is read before it is shortened, so name must have room for a full Str255 even
  // when max is 31.
  if (name[0] > max) name[0] = max;
}

// The parameter block of a new process: slot 0 undefined, then a copy of
// each value given after the process name that is not "*".
Handle ParameterBlock(CommandFrame* frame, int16_t* count, bool* unique) {
  *count = 0;
  // This pass counts and the next one copies, so both must skip the same parameters. A "*" is
  // accepted from parameter 3 on, values from parameter 4: with a name, 5 and "*" the count is 1
  // and the block has two slots.
  for (int16_t n = 3; n <= frame->count; ++n) {
    if (CommandParamIsKeyword(frame, n)) *unique = true;
    else if (n > 3 && CommandParamValue(frame, n)) ++*count;
  }
  Handle block = AllocZeroedHandle((int32_t(*count) + 1) * kTaggedValueSize);
  if (!block) return nullptr;
  auto* slots = reinterpret_cast<TaggedValue*>(*block);
  MakeUndefinedValue(slots);
  int16_t slot = 1;
  for (int16_t n = 4; n <= frame->count && slot <= *count; ++n) {
    TaggedValue* v = CommandParamValue(frame, n);
    if (CommandParamIsKeyword(frame, n) || !v) continue;
    MakeUndefinedValue(slots + slot);
    CopyValue(v, slots + slot);
    ++slot;
  }
  return block;
}

void FreeParameterBlock(Handle block, int16_t count) {
  if (!block) return;
  // The bound is inclusive because count leaves out the undefined slot 0.
  for (int16_t n = 0; n <= count; ++n) ClearValue(reinterpret_cast<TaggedValue*>(*block) + n);
  FreeHandle(block);
}

// The new process's entry: the method runner takes the block, then the
// process ends itself.
void LanguageProcessEntry() {
  // The table notes the number only once the first turn is over; what the
  // method does before its first yield (take a semaphore) must see it.
  CommandShell().processStarted();
  MethodProcessEntry();
  CommandShell().endProcess(int16_t(-CommandShell().runningProcess()));
}

void FlushPendingWindow() {
  // The hook is optional and may not be installed.
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
}

void SetTextVariable(CommandFrame* frame, int16_t n, ConstStringPtr text) {
  // Omitted trailing variables are skipped here, so callers need not check the parameter count for
  // texts.
  if (n <= frame->count) SetParamVariablePString(frame, n, text);
}

}  // namespace

static InstallSlot processStarterSlot("InstallProcessStarter", SlotNeed::kRequired);
void InstallProcessStarter(ProcessStarter starter) {
  // Installing null marks the slot as not filled and puts CMD_NEW_PROCESS back on the shell's
  // path.
  processStarterSlot.Fill(starter != nullptr);
  processStarter = starter;
}

void CMD_NEW_PROCESS(CommandFrame* frame) {
  Str255 method, name;
  // The name stays empty when parameter 3 is omitted or is "*".
  name[0] = 0;
  ReadName(frame, 1, method, kMethodNameMax);
  int32_t stack = CommandParamLong(frame, 2);
  if (stack < kMinNewProcessStack) stack = kMinNewProcessStack;
  if (frame->count >= 3 && !CommandParamIsKeyword(frame, 3)) ReadName(frame, 3, name, kProcessNameRead);
  bool unique = false;
  int16_t count = 0;
  Handle block = ParameterBlock(frame, &count, &unique);
  int16_t number = 0;
  // With "*", a process already bearing the name is the answer: its number is returned, nothing is
  // started and the block is freed below.
  if (unique) number = CommandShell().findProcessByName(name);
  int16_t methodNumber = 0;
  // An unknown method starts nothing and raises no error here; the result stays 0.
  if (number == 0) methodNumber = FindMethodByName(ProjectMethods, ProjectMethodCount, method, 1);
  if (number == 0 && methodNumber > 0 && processStarter) {
    bool entered = false;
    // The block is passed by address: a starter that keeps it must null it, because anything left
    // is freed below. When the start fails with entered set, no error is raised here.
    number = processStarter(methodNumber, &block, count, name, stack, &entered);
    if (number > 0) CommandShell().setLanguageProcess(number);
    else if (!entered) RaiseError(kMessageNoProcess, -108);
  } else if (number == 0 && methodNumber > 0) {
    // The entry takes these over when the process starts, before NewProcess
    // answers; the caller's method number is its own again afterwards.
    int16_t callerMethod = CurrentMethodNumber;
    CurrentMethodNumber = methodNumber;
    EntryParams = block;
    EntryParamCount = count;
    number = CommandShell().newProcess(LanguageProcessEntry, stack, name);
    CurrentMethodNumber = callerMethod;
    // EntryParams still pointing at the block shows that no entry took it, so the globals are
    // cleared and the block is freed. Otherwise the new process owns it and it must not be freed
    // here.
    if (EntryParams == block) {  // never started: the block is still ours
      EntryParams = nullptr;
      EntryParamCount = 0;
    } else {
      block = nullptr;
    }
    if (number > 0) CommandShell().setLanguageProcess(number);
    else RaiseError(kMessageNoProcess, -108);
  }
  FreeParameterBlock(block, count);
  SetResultLong(frame, number);
}

void CMD_PAUSE_PROCESS(CommandFrame* frame) {
  int32_t number = CommandParamLong(frame, 1);
  // The upper limit is checked before narrowing to 16 bits; without it 65539 would become process
  // 3.
  if (number < kFirstUserProcess || number > INT16_MAX) return;
  FlushPendingWindow();
  CommandShell().pauseProcess(int16_t(number));
  // Yielding gives up the caller's turn right after the request, also when the process named
  // itself.
  CommandShell().yield();
}

void CMD_DELAY_PROCESS(CommandFrame* frame) {
  int32_t number = CommandParamLong(frame, 1);
  int32_t ticks = CommandParamLong(frame, 2);
  if (number < kFirstUserProcess || number > INT16_MAX) return;
  FlushPendingWindow();
  CommandShell().delayProcess(int16_t(number), ticks);
  CommandShell().yield();
}

namespace {
int16_t ProcessNumberParam(CommandFrame* frame) {
  int32_t number = CommandParamLong(frame, 1);
  // Numbers outside 1 to the slot count become 0, which callers treat as no process.
  return number < 1 || number > CommandShell().processSlotCount() ? 0 : int16_t(number);
}
}  // namespace

void CMD_PROCESS_STATE(CommandFrame* frame) {
  int16_t number = ProcessNumberParam(frame);
  SetResultLong(frame, number ? CommandShell().processState(number) : kNoSuchProcess);
}

void CMD_PROCESS_PROPERTIES(CommandFrame* frame) {
  int16_t number = ProcessNumberParam(frame);
  const CommandShellServices& shell = CommandShell();
  Str31 name = {0};
  int32_t serial = 0;
  // For a missing process the variables get an empty name and state -100, and the later ones are
  // cleared if they were given.
  if (!number || !shell.processNameAndSerial(number, name, &serial)) {
    Str255 empty = {0};
    SetTextVariable(frame, 2, empty);
    SetParamVariableLong(frame, 3, kNoSuchProcess);
    if (frame->count >= 5) SetParamVariableBoolean(frame, 5, 0);
    if (frame->count >= 6) SetParamVariableLong(frame, 6, 0);
    if (frame->count >= 7) SetParamVariableLong(frame, 7, 0);
    return;
  }
  SetTextVariable(frame, 2, name);
  SetParamVariableLong(frame, 3, shell.processState(number));
  int32_t counter = -1;
  SetParamVariableLong(frame, 4, shell.processTime(number, &counter));
  if (frame->count >= 5) SetParamVariableBoolean(frame, 5, shell.processVisible(number));
  if (frame->count >= 6) SetParamVariableLong(frame, 6, serial);
  // Processes keep no origin value of their own yet: every process here is
  // made with origin 0.
  if (frame->count >= 7) SetParamVariableLong(frame, 7, 0);
}

// Two connection groups are left out of the count, so 5 groups give 3.
void CMD_COUNT_CLIENTS(CommandFrame* frame) { SetResultLong(frame, int32_t(CommandNetwork().connectionGroupCount()) - 2); }

// One live process is left out of the count.
void CMD_COUNT_USER_PROCESSES(CommandFrame* frame) { SetResultLong(frame, int32_t(CommandShell().liveProcessCount()) - 1); }

void CMD_RECORD_LOCKED_BY(CommandFrame* frame) {
  int16_t first = 1;
  int16_t table = 0;
  Token* token = CommandParamToken(frame, 1);
  // With five parameters the first is the table and the variables start at 2. Otherwise the
  // current command block's default table is used and they start at 1. Without a valid table no
  // variable is written.
  if (token && frame->count == 5) {
    table = int16_t(TokenTable(*token));
    first = 2;
  } else if (CurrentCommandBlock()) {
    table = CurrentCommandBlock()->defaultTable;
  }
  if (table < 1 || table > TableCount()) return;
  TableState* state = CurrentTableState(table);
  int32_t record = state ? state->currentRecord : -1;
  Str255 empty = {0};
  Str255 holderName = {0};
  int32_t holder = 0;
  if (record >= 0) {
    holder = RecordLockHolder(table, record);
    // A holder of -7 becomes 7 and can be looked up by name. -1 is kept as it is and gets no name.
    if (holder < -1) holder = -holder;  // a read lock names its holder too
    Str31 name = {0};
    int32_t serial = 0;
    // The range check comes before narrowing to 16 bits. If the holder's name cannot be found,
    // holderName stays empty.
    if (holder > 0 && holder <= INT16_MAX && CommandShell().processNameAndSerial(int16_t(holder), name, &serial))
      std::memcpy(holderName, name, size_t(name[0]) + 1);
  }
  SetParamVariableLong(frame, first, holder);
  SetTextVariable(frame, int16_t(first + 1), empty);
  SetTextVariable(frame, int16_t(first + 2), empty);
  SetTextVariable(frame, int16_t(first + 3), holderName);
}

void CMD_PROCESS_NUMBER(CommandFrame* frame) {
  Str255 name;
  // The name is cut to the same length as in CMD_NEW_PROCESS, so a long name finds the process
  // that was started with it.
  ReadName(frame, 1, name, kProcessNameRead);
  SetResultLong(frame, CommandShell().findProcessByName(name));
}

void CMD_SEMAPHORE(CommandFrame* frame) {
  Str255 name;
  CommandParamText(frame, 1, name);
  int32_t ticks = 0;
  CommandParamLongIfGiven(frame, 2, &ticks);
  // An omitted or negative wait counts as 0 ticks.
  if (ticks < 0) ticks = 0;
  SetResultBoolean(frame, TakeSemaphore(name, ticks));
}

void CMD_CLEAR_SEMAPHORE(CommandFrame* frame) {
  Str255 name;
  CommandParamText(frame, 1, name);
  ClearSemaphore(name);
}

void CMD_TEST_SEMAPHORE(CommandFrame* frame) {
  Str255 name;
  CommandParamText(frame, 1, name);
  // Only looks at the owner; the semaphore is not taken.
  SetResultBoolean(frame, SemaphoreOwner(name) != 0);
}

void RegisterProcessCommands() {
  SetCommandImplementation(317, CMD_NEW_PROCESS);
  // Two command numbers share one implementation, so a change to CMD_NEW_PROCESS affects both.
  SetCommandImplementation(373, CMD_NEW_PROCESS);
  SetCommandImplementation(319, CMD_PAUSE_PROCESS);
  SetCommandImplementation(323, CMD_DELAY_PROCESS);
  SetCommandImplementation(330, CMD_PROCESS_STATE);
  SetCommandImplementation(336, CMD_PROCESS_PROPERTIES);
  SetCommandImplementation(342, CMD_COUNT_CLIENTS);
  SetCommandImplementation(343, CMD_COUNT_USER_PROCESSES);
  SetCommandImplementation(353, CMD_RECORD_LOCKED_BY);
  SetCommandImplementation(372, CMD_PROCESS_NUMBER);
  SetCommandImplementation(143, CMD_SEMAPHORE);
  SetCommandImplementation(144, CMD_CLEAR_SEMAPHORE);
  SetCommandImplementation(652, CMD_TEST_SEMAPHORE);
}
