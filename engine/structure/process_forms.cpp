/*
 * Keeps form numbers and print runs in the current process's TableState, looked up anew on each
 * call. A non-zero printRunKind marks a running print; SetOutputFormPrintRun sets or clears it,
 * and CurrentOutputFormPrintRun searches the tables for it.
 */
#include "engine/structure/process_forms.h"

#include "engine/records/table_state.h"
#include "engine/structure/structure_header.h"

namespace {

bool IsPrintKind(int16_t kind) {
  for (int16_t k : kPrintRunKinds)
    if (k == kind) return true;
  return false;
}

}  // namespace

ProcessTableForms* ProcessTableInfo(int16_t table) {
  TableState* state = CurrentTableState(table);
  return state ? &state->forms : nullptr;
}

OSErr SetOutputFormPrintRun(int16_t table, int16_t contextKind, Handle formRecord, int32_t breakLevels,
                            int32_t headerLevels) {
  TableState* state = CurrentTableState(table);
  if (!state) return -50;
  bool running = IsPrintKind(contextKind);
  // Ending a run clears the handle and both counts too, so nothing of the old run stays behind in
  // the state.
  state->printRunKind = running ? contextKind : 0;
  state->printRunForm = running ? formRecord : nullptr;
  state->printRunLevels[0] = running ? breakLevels : 0;
  state->printRunLevels[1] = running ? headerLevels : 0;
  return 0;
}

bool CurrentOutputFormPrintRun(OutputFormPrintRun* run) {
  // With runs on tables 3 and 7, table 3 is answered: the lowest number wins.
  for (int16_t table = 1; table <= kMaxTables; ++table) {
    TableState* state = CurrentTableState(table);
    if (!state || !state->printRunKind) continue;
    *run = {state->printRunKind, state->printRunForm, table, state->printRunLevels};
    return true;
  }
  return false;
}
