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
  Handle runRecord;   // the running report's VTRunRecord; null when none
  int16_t modified;
  // Text output: the low bytes written after each item and each band; the
  // scope (1 all sections, 2 the detail only); text objects written too.
  int16_t fieldDelimiter, recordDelimiter, textScope, includeStaticText;
  int32_t outputOptions;  // 1 HTML, 2 items in object-list order
  int32_t runOptions;     // 4: no progress window
  VTRect previewPageRect; // a run outlines it as its progress box
  int32_t scriptMethod;   // project method of the scripts; 0 runs them line by line
};

constexpr int32_t kVTOutputHTML = 1;
constexpr int32_t kVTOutputObjectOrder = 2;

inline VTAreaContext* VTContext(Handle h) { return reinterpret_cast<VTAreaContext*>(*h); }

// An area without window with a new report of the printer's defaults,
// registered in the package. Null when it cannot be made.
Handle VTNewOffscreenArea(Handle package);
void VTDisposeAreaContext(Handle context);

// Closes the area's window after the current event: against hosts below
// 0x680 at once; otherwise a cooperative process "$VTP Close Window Helper"
// takes the area from a queue of the package (each request queued, each
// helper taking the oldest), lets the host close the window whose key is
// the area's reference, and disposes of the area when it is still
// registered then.
void VTRequestClose(Handle context);
// The helper process's routine (for the host's process start).
void VTCloseWindowHelper();
// Requests not yet taken by a helper; dropped at the package's teardown.
int32_t VTPendingCloseRequests();
void VTDropCloseRequests();
