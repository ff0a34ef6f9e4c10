// Section markers in the design view: each active section shows a divider
// at the y where its band ends and a tab with its label and that y in the
// report's units. Markers are hit, dragged (with Shift all later sections
// follow) and arranged; break sections are activated, compacted and named
// here. Marker rectangles are layout coordinates; the tab is the marker's
// rectangle sized by its label.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "platform/tbx/events.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr int32_t kVTKeepTogether = 1;

// The package's default labels: the section-name menu's items, measured.
void VTSectionLabelMetrics(Handle package);
void VTSetSectionOption(VTSectionRecord* section, int32_t bits, bool on);
int32_t VTTestSectionOption(const VTSectionRecord& section, int32_t bits);

// Newly active break headers (1-6) land at the previous header's height,
// 10 pixels right of its tab; footers (13-8) likewise after the next one.
// Inactive breaks go to (0, 0).
void VTPlaceActivatedBreakMarkers(VTSectionTable* sections);
// Active break headers move up into 1, 2 ..., active footers into 13, 12
// ...; labels stay with their positions.
void VTCompactBreakSections(VTSectionTable* sections);
void VTFreeInactiveSectionExtras(VTSectionTable* sections);
// Tabs moved across only: 2 stepped by 20, 3 side by side 10 apart, 4 on
// the layout's right edge, others on its left edge.
void VTArrangeSectionTabs(Handle context, int16_t mode);

// 1 and the section (15 down to 0) when the window point lies on a
// divider or in a tab, while the markers are shown and not locked.
int16_t VTSectionMarkerAt(Handle context, Point window, int16_t* section);
// The top of the nearest active marker above (0 without one) and below
// (the layout's bottom - 2 without one).
int16_t VTPreviousMarkerTop(Handle context, int16_t section);
int16_t VTNextMarkerTop(Handle context, int16_t section);

// The markers drawn into the window: those from `section` to 15 (with
// `moveFollowing`) or `section` alone offset by dv, the tabs of those also
// by dh.
void VTDrawSectionMarkers(Handle context, int16_t dv, int16_t dh, int16_t section, bool moveFollowing,
                          const Pattern& pattern);
// The marker follows the mouse between its neighbours; 1 when it moved.
int16_t VTDragSectionMarker(Handle context, const EventRecord& event, int16_t section);
// The section options: 1 when handled (the object method declined them,
// or the dialog was confirmed), 0 when the dialog was cancelled.
int16_t VTEditSectionOptions(Handle context, int16_t section);
// Active break sections on a field get the field's reference as name.
void VTRefreshBreakNames(Handle context);
