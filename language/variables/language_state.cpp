/*
 * Decides which language state is current and which variable table a process uses. Callers reach
 * the state through two replaceable functions, which answer one static state until a source is
 * installed. Code that replaces, empties or redirects a table also calls
 * NoteVariableTablesChanged, and new code here must do the same.
 */
#include "language/variables/language_state.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "language/variables/variable_table.h"

VariableTable InterprocessVariables = {nullptr, 0};

namespace {

// The start values InitLanguageState gives, made at compile time: the
// single state needs no first-use check on every look-up.
constexpr LanguageState StartState() {
  // These values must stay equal to those InitLanguageState sets.
  LanguageState s{};
  s.notedScope = kScopeProcess;
  s.notedElement = -1;
  s.notedSecondIndex = -1;
  s.newValue.tag = kTagUndefined;
  s.currentValue.tag = kTagUndefined;
  return s;
}

constinit LanguageState gSingleState = StartState();

LanguageState* SingleState() { return &gSingleState; }

LanguageState* SingleStateOf(int16_t) { return SingleState(); }

LanguageStateSource gSource = {SingleState, SingleStateOf};

}  // namespace

void InitLanguageState(LanguageState* state) {
  // Whatever tables the state held are gone from it.
  NoteVariableTablesChanged();
  // The old contents are overwritten, not released, so a state that still owns values must go
  // through ReleaseLanguageState first.
  std::memset(state, 0, sizeof *state);
  state->notedScope = kScopeProcess;
  state->notedElement = -1;
  state->notedSecondIndex = -1;
  state->newValue.tag = kTagUndefined;
  state->currentValue.tag = kTagUndefined;
}

void ReleaseLanguageState(LanguageState* state) {
  // A sharing process has the marker -5 as its count and owns no entries to clear.
  if (state->variables.count != kSharedProcessVariables) ClearVariableTable(&state->variables);
  state->variables = VariableTable{nullptr, 0};
  NoteVariableTablesChanged();
  ClearValue(&state->newValue);
  ClearValue(&state->currentValue);
}

static InstallSlot languageStateSourceSlot("InstallLanguageStateSource", SlotNeed::kRequired);
void InstallLanguageStateSource(const LanguageStateSource* source) {
  languageStateSourceSlot.Fill(source != nullptr);
  NoteVariableTablesChanged();
  // Both defaults go in first, so a source with one null function keeps the default for that one.
  gSource = LanguageStateSource{SingleState, SingleStateOf};
  if (source && source->current) gSource.current = source->current;
  if (source && source->ofProcess) gSource.ofProcess = source->ofProcess;
}

LanguageState* CurrentLanguageState() { return gSource.current(); }

VariableTable* ProcessVariableTable() {
  LanguageState* state = CurrentLanguageState();
  if (state->variables.count == kSharedProcessVariables) {
    LanguageState* first = gSource.ofProcess(1);
    // A first process that shares too would loop; it gets its own table.
    if (first && first != state && first->variables.count != kSharedProcessVariables)
      return &first->variables;
    // Reached when process 1 is missing, is this process or shares too. The marker becomes count
    // 0, so later calls answer this table directly.
    state->variables.count = 0;
    NoteVariableTablesChanged();
  }
  return &state->variables;
}
