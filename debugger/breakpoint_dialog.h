// The breakpoint properties dialog: one breakpoint of the debug manager
// edited on the form "BreakPoint" (its place, read only; its condition; its
// skip count, 0 to 1000; disabled; set in its method or not). The method
// view opens it for the breakpoint of a line.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct DialogRecord;

// The form's objects.
constexpr const char* kBreakpointForm = "BreakPoint";
constexpr int16_t kMostSkipCount = 1000;

// True when the user validated. False at once when no breakpoint has the
// id. lockSet: only "set" can be chosen (cBreakv5 cleared and dimmed).
bool EditBreakpoint(int32_t id, bool lockSet);

// The three calls of the dialog layer that need a screen: open the form on
// the prepared record (none when it cannot), one modal round (non-zero when
// the dialog ended; *cancelled 1 for a cancel) and close (frees the record).
// test seam; default: DlgOpen, DlgModalDialog and DlgClose of the forms.
struct BreakpointDialogCalls {
  DialogRecord* (*open)(const char* form, DialogRecord* record);
  uint8_t (*modal)(DialogRecord* dialog, StringPtr hitName, uint8_t* cancelled);
  void (*close)(DialogRecord* dialog);
};
void InstallBreakpointDialogCalls(const BreakpointDialogCalls* calls);
