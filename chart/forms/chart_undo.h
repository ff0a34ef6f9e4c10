// Playing back a chart document's one pending undo step (the kinds of
// chart/document/chart_selection.h and chart_arrange.h). The Edit menu's
// first item calls UndoLastAction: it undoes the step and, called again,
// redoes it; the two alternate for as long as the step lives. A redo of a
// clear, a cut, a change of the stacking order, a group or an ungroup runs
// the command again, which records a fresh step.
//
// The resize, line-end and attribute steps keep, at any moment, the values
// the next call puts in place: each call swaps them with those in force.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"

// One undo or redo step; nothing when there is no step. The Undo item is
// brought up to date afterwards.
void UndoLastAction(ChartDocument* document);

// Swaps every saved value of an attribute step with its object, the last
// first. Objects are found by number in the page list (group members too);
// one that is gone is skipped and its value kept. With `redraw` each
// object's area is invalidated before and after.
void ApplyAttributeUndo(ChartDocument* document, bool redraw, ChartUndoStep* step, Handle page);

// The objects of the list (through a temporary group when there are
// several) take the bounds (top, left, bottom, right); the bounds they had
// come back in `bounds`.
void SwapFrameWithUndo(ChartDocument* document, int32_t bounds[4], Handle list);
// The line of a line-end step takes the saved end point back; the saved
// point becomes the one it had.
void SwapVertexWithUndo(ChartDocument* document, ChartUndoStep* step);

// The characters start to end of a text object take the style runs of
// `inStyle` (a style scrap, or null: left as they are) and the text the
// justification (-128: left as it is); the runs and justification in force
// come back in *outStyle and *outJustification. `inStyle` is disposed.
// Nothing happens when the object is not a text.
void SwapTextStyle(Handle text, ChartDocument* document, int16_t start, int16_t end, Handle inStyle,
                   int16_t inJustification, Handle* outStyle, int16_t* outJustification);
