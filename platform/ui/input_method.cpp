/*
 * Answers the input method calls from one optional recording context. While none is installed
 * ImmGetContext gives null, which the other calls turn into 0; otherwise they count or store what
 * they are given in the context passed to them.
 */
#include "platform/ui/input_method.h"
#include "platform/base/install_slots.h"

namespace win {
namespace {

InputContext* gRecording = nullptr;

}  // namespace

static InstallSlot recordingInputContextSlot("InstallRecordingInputContext", SlotNeed::kTestSeam);
void InstallRecordingInputContext(InputContext* context) {
  recordingInputContextSlot.Fill(context != nullptr);
  gRecording = context;
}

HIMC ImmGetContext(HWND) {
  if (gRecording) ++gRecording->gets;
  return gRecording;
}

BOOL ImmReleaseContext(HWND, HIMC context) {
  if (!context) return 0;
  // Counted on the context passed in, not the installed one, so a release after a switch still
  // reaches the context it was taken from.
  ++context->releases;
  return 1;
}

BOOL ImmGetOpenStatus(HIMC context) { return context && context->open ? 1 : 0; }

BOOL ImmSetCompositionFontA(HIMC context, const LOGFONTA* font) {
  if (!context || !font) return 0;
  // Copied by value, so the caller's font need not outlive the call.
  context->font = *font;
  context->fontSet = true;
  return 1;
}

BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form) {
  if (!context || !form) return 0;
  context->form = *form;
  context->formSet = true;
  return 1;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value) {
  if (!context) return 0;
  ++context->notifications;
  context->lastAction = action;
  context->lastIndex = index;
  context->lastValue = value;
  return 1;
}

}  // namespace win
