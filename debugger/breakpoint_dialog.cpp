/*
 * Runs the breakpoint properties dialog for one breakpoint, named by its id. The fields are filled
 * from the entry, modal rounds run until one reports the end, and the result is then written back
 * or undone. The open, modal and close steps go through a table of calls that can be replaced. The
 * entry pointer is not relied on across the rounds; the id is.
 */
#include "debugger/breakpoint_dialog.h"

#include <algorithm>

#include "debugger/debug_entries.h"
#include "debugger/debug_manager.h"
#include "forms/forms.h"
#include "platform/base/install_slots.h"
#include "platform/qd/port.h"

namespace {

// On failure the record is freed here, so the caller must not touch it after a null answer.
DialogRecord* OpenForm(const char* form, DialogRecord* record) {
  DialogRecord* dialog = DlgOpen(form, &kDialogEmptyRect, 1, 5, 0, record, 0);
  if (dialog == nullptr) DlgFreeRecord(record);
  return dialog;
}
uint8_t ModalRound(DialogRecord* dialog, StringPtr hitName, uint8_t* cancelled) {
  return DlgModalDialog(dialog, hitName, cancelled, nullptr);
}

const BreakpointDialogCalls kFormCalls = {OpenForm, ModalRound, DlgClose};
BreakpointDialogCalls gCalls = kFormCalls;

// 1500 becomes 1000 and -3 becomes 0; the limits keep the cast to int16_t from losing anything.
int16_t ClampSkips(int32_t n) { return int16_t(std::clamp<int32_t>(n, 0, kMostSkipCount)); }

// The condition typed so far goes to the breakpoint, whose parsed text is
// shown back.
void ApplyCondition(DialogRecord* dialog, int32_t id) {
  Str255 text = {0};
  DlgGetText(dialog, "vCondition", text);
  // The length goes in as the typed count and comes back as that of the parsed text, which becomes
  // the new length byte.
  int16_t length = text[0];
  TheDebugManager()->SetBreakpointCondition(id, text + 1, &length, 255);
  text[0] = uint8_t(length);
  DlgSetText(dialog, "vCondition", text);
}

}  // namespace

static InstallSlot dialogCallsSlot("InstallBreakpointDialogCalls", SlotNeed::kTestSeam);
void InstallBreakpointDialogCalls(const BreakpointDialogCalls* calls) {
  dialogCallsSlot.Fill(calls != nullptr);
  // The table is copied, so the caller's may go afterwards; null puts the form calls back.
  gCalls = calls != nullptr ? *calls : kFormCalls;
}

bool EditBreakpoint(int32_t id, bool lockSet) {
  DebugManager* manager = TheDebugManager();
  BreakpointEntry* entry = manager != nullptr ? manager->FindBreakpoint(id) : nullptr;
  if (entry == nullptr) return false;
  GrafPtr savedPort = CurrentPort();
  DialogRecord* record = DlgNew();
  if (record == nullptr) return false;

  Str255 location = {0};
  entry->SubjectText(location, 255);
  Str255 initialCondition = {0};
  entry->ConditionText(initialCondition, 255);
  DlgSetText(record, "vLocation", location);
  DlgSetText(record, "vCondition", initialCondition);
  DlgSetLong(record, "vSkipCount", entry->SkipCount());
  if (lockSet) {
    DlgSetLong(record, "cBreakv5", 0);
    DlgEnableObject(record, "cBreakv5", false);
  }
  DialogRecord* dialog = gCalls.open(kBreakpointForm, record);
  if (dialog == nullptr) {
    SetCurrentPort(savedPort);
    return false;
  }
  DlgBeginUpdate(dialog);
  DlgSetLong(dialog, "bDisabled", entry->Disabled() ? 1 : 0);
  // Exactly one of these two lines runs, as both test the same flag.
  if (!entry->Set()) DlgSetLong(dialog, "cBreakv5", 1);
  if (entry->Set()) DlgSetLong(dialog, "cBreakv6", 1);
  DlgEndUpdate(dialog);

  uint8_t cancelled = 0;
  for (;;) {
    Str255 hit = {0};
    // Reset for each round, so that just the round that ends the dialog decides.
    cancelled = 0;
    if (gCalls.modal(dialog, hit, &cancelled) != 0) break;
    ApplyCondition(dialog, id);
    const int32_t skips = DlgGetLong(dialog, "vSkipCount");
    if (skips != ClampSkips(skips)) DlgSetLong(dialog, "vSkipCount", ClampSkips(skips));
  }
  // The entry may have gone while the dialog ran (the dialog's events run
  // the scheduler): look it up again.
  entry = manager->FindBreakpoint(id);
  if (entry != nullptr) {
    // The rounds write the condition straight to the breakpoint, so a cancel must put back the
    // text taken at the start. The other fields are written on validation alone and need no
    // undoing.
    if (cancelled != 0) {
      int16_t length = initialCondition[0];
      manager->SetBreakpointCondition(id, initialCondition + 1, &length, 255);
    } else {
      // The entry offers a toggle here, so it is flipped just when the box and the entry differ.
      if ((DlgGetLong(dialog, "bDisabled") != 0) != entry->Disabled()) entry->ToggleDisabled();
      entry->SetSetFlag(DlgGetLong(dialog, "cBreakv6") == 1);
      entry->SetSkipCount(ClampSkips(DlgGetLong(dialog, "vSkipCount")));
      manager->RefreshExplorerPanes();
    }
  }
  // Closing frees the record, so the fields have to be read before this.
  gCalls.close(dialog);
  SetCurrentPort(savedPort);
  return cancelled == 0 && entry != nullptr;
}
