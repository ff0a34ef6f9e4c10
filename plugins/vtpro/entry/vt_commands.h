// The language commands of the report writer that are built so far: the
// report transfer commands that make a report value, save an area's report
// into one and take one back, the commands that make and dispose of an
// area without window, and the number of a display format by name. A
// report value (a BLOB) is the stored container with the exchange swap of
// its first ten bytes.
//
// BLOB parameters are slots holding the value's handle; the handle the
// host lends stays the host's: a command that gives a report back rewrites
// that handle's bytes, or puts a new handle in an empty slot.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int32_t kVTEmptyBlob = -8000;
constexpr int32_t kVTNotAnArea = -8008;

struct VTCommandCall {
  void** params;
  Handle package;
  Handle context;  // the guarded or looked-up area, else null
};

int32_t VTSaveAreaToBlob(const VTCommandCall& call);       // 6
int32_t VTNewReportToBlob(const VTCommandCall& call);      // 13
int32_t VTReplaceAreaFromBlob(const VTCommandCall& call);  // 25
int32_t VTNewOffscreenAreaCommand(const VTCommandCall& call);  // 41
int32_t VTDisposeAreaCommand(const VTCommandCall& call);   // 42
int32_t VTDisplayFormatCommand(const VTCommandCall& call);  // 77

// The report into the BLOB slot in exchange form; 0 or the writer's error
// (the slot unchanged then).
int32_t VTStoreReportInBlob(Handle document, Handle* slot);
