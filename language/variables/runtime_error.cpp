/*
 * Records the first run-time error and, when the process allows it, lets an installed dialog
 * choose the code to keep. ReportRuntimeError drops later reports until LastRuntimeError is 0
 * again.
 */
#include "language/variables/runtime_error.h"
#include "platform/base/install_slots.h"

#include "foundation/foundation.h"
#include "language/variables/language_state.h"

int16_t RuntimeErrorCode = 0;

namespace {
LanguageErrorDialog gDialog = nullptr;
}

static InstallSlot languageErrorDialogSlot("InstallLanguageErrorDialog", SlotNeed::kTestSeam);
void InstallLanguageErrorDialog(LanguageErrorDialog dialog) {
  languageErrorDialogSlot.Fill(dialog != nullptr);
  gDialog = dialog;
}

bool ProcessShowsRuntimeErrors() {
  LanguageState* state = CurrentLanguageState();
  return ProcessShowsDialogs() && !state->errorMethodInstalled && state->quietErrorCount <= 0;
}

int16_t StoredRuntimeErrorCode(int16_t code) {
  if (code >= 0) return code;
  // Computed in 32 bits because -32768 gives 33768, which an int16_t cannot hold.
  int32_t kept = 1000 - int32_t(code);
  return kept > INT16_MAX ? INT16_MAX : int16_t(kept);
}

int16_t ReportRuntimeError(int16_t code, int16_t table, Handle method, int32_t position,
                           const uint8_t* text, int32_t length) {
  if (LastRuntimeError != 0) return 0;
  int16_t kept = code;
  if (gDialog && ProcessShowsRuntimeErrors())
    kept = gDialog(code, table, method, position, text, text ? length : 0);
  // A dialog answer of 0 leaves LastRuntimeError at 0, so the next report is handled too. The
  // caller gets the code before mapping: -50 is returned while 1050 is stored.
  LastRuntimeError = StoredRuntimeErrorCode(kept);
  return kept;
}
