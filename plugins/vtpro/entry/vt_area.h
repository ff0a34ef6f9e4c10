// The report area's context (`VTAreaContext`) as far as the language
// commands that make, fill and dispose of areas need it: its reference
// token, its package and its report. A context is a handle owned by the
// package's area list; disposing it unregisters it and frees its report.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

struct VTAreaContext {
  uint32_t reference;  // token of the package's reference table
  Handle package;
  Handle document;  // the area's VTReportDocument
  VTRect rect;
  int16_t offscreen;  // 1: an area without window or form
};

inline VTAreaContext* VTContext(Handle h) { return reinterpret_cast<VTAreaContext*>(*h); }

// An area without window with a new report of the printer's defaults,
// registered in the package. Null when it cannot be made.
Handle VTNewOffscreenArea(Handle package);
void VTDisposeAreaContext(Handle context);
