// Arranging the selected objects of a chart document: grouping and
// ungrouping, the stacking order (to the front or back, one step), aligning
// edges or centres, turning and sizing; and the page tests every editing
// step makes (an object must keep at least touching the page, else error 23).
//
// Each step keeps the document's links in step and records its undo kind in
// the document's one pending step (chart_selection.h).
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"

// Undo kinds of the editing steps (beside those of chart_selection.h).
constexpr uint8_t kChartUndoMove = 4;
constexpr uint8_t kChartUndoRotate = 5;
constexpr uint8_t kChartUndoResize = 6;
constexpr uint8_t kChartUndoLineEnd = 7;
constexpr uint8_t kChartUndoFrontBack = 11;
constexpr uint8_t kChartUndoOneStep = 12;
constexpr uint8_t kChartUndoGroup = 13;

// The code of an object left wholly off the page.
constexpr int16_t kChartOffPage = 23;
// The longest side of an object: 108 inches.
constexpr int32_t kChartLongestSide = 7962624;

// Redraw flags of the editing steps.
constexpr uint32_t kRedrawPositions = 0x3C0;
constexpr uint32_t kRedrawSizes = 0x030003F0;
constexpr uint32_t kRedrawRotation = 0x400;

// The page: the document's drawing area.
DocRect ChartPageRect(ChartDocument* document);
// Bounds (turned ones included) overlapping or touching the page; a group
// when every member does.
bool ObjectTouchesPage(ChartDocument* document, Handle object);
// Every object of the list (members of groups too), moved by (dh, dv),
// still overlaps or touches the page.
bool MoveKeepsOnPage(ChartDocument* document, int32_t dh, int32_t dv, Handle list);
// Shows error 23 (the object would leave the page).
void FailOffPage(ChartDocument* document);

// 0-359 for angles from -360 on.
int16_t NormaliseAngle(int32_t angle);
// True with *angle when every member (groups recursively) has the same
// angle; false when they differ or the group is empty.
bool MembersShareAngle(Handle group, int16_t* angle);

// Grouping needs two selected objects; the group takes the first one's place
// and the next object number, and becomes the selection. Undo kind 13.
void GroupSelection(ChartDocument* document);
// Selected groups give way to their members, in order, which become
// selected; links listing a group list its members instead. Undo kind 14.
void UngroupSelection(ChartDocument* document);
// Nothing when the selected objects are already all at that end. Undo 11.
void BringToFrontOrBack(ChartDocument* document, bool toFront);
// Each selected object changes places with the unselected one in front of
// it (forward) or behind it. Undo kind 12.
void MoveOneStep(ChartDocument* document, bool forward);

// Alignment codes: horizontal 1 left edges, 2 centres, 3 right edges;
// vertical 1 top edges, 2 middles, 3 bottom edges; 0 leaves the axis alone.
// Each selected object whose reference point differs from the target is
// moved onto it (positions saved for undo); answers 0x3C0.
uint32_t AlignSelection(ChartDocument* document, int16_t horizontal, int16_t vertical, int32_t targetH,
                        int32_t targetV);
bool AlignKeepsOnPage(ChartDocument* document, int16_t horizontal, int16_t vertical, int32_t targetH,
                      int32_t targetV, Handle list);
// The command: the targets are the reference points of the selection's
// bounds; 23 (and nothing moves) when an object would leave the page.
int16_t AlignSelectionToItself(ChartDocument* document, int16_t horizontal, int16_t vertical);

// Each selected object turns about its own centre to the angle (absolute)
// or by it; a group carries its members about its centre. Undo kind 5
// (relative) or the angles saved (absolute). Answers 0x400, 0 with no
// selection.
uint32_t RotateSelection(ChartDocument* document, int16_t angle, bool absolute);
// The same turn of each object of a list (the last first), and of one
// object (a group carries its members about its centre).
void RotateList(ChartDocument* document, int16_t angle, bool absolute, Handle list);
void TurnObject(ChartDocument* document, int16_t angle, bool absolute, Handle object);

// Size codes for one axis: 1 keeps the left (top) edge, 2 the centre, 3 the
// right (bottom) edge; 0 leaves the axis alone. Absolute: the sizes are the
// new ones (a negative one leaves its axis alone); else they are added to
// the present sizes (below 0 gives 0). Sides stay within 1024 and
// 7962624 units.
uint32_t ResizeObjectToSize(ChartDocument* document, bool absolute, int16_t horizontal, int16_t vertical,
                            int32_t width, int32_t height, Handle object);
uint32_t ResizeSelectionTo(ChartDocument* document, bool absolute, int16_t horizontal, int16_t vertical,
                           int32_t width, int32_t height, Handle list);
// The present size times the 16.16 factors.
uint32_t ScaleObjectBy(ChartDocument* document, Handle object, Fixed horizontalFactor, Fixed verticalFactor,
                       int16_t horizontal, int16_t vertical);
