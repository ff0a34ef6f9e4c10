// Attribute commands of a chart document: text font, size, style, colour and
// justification; line pattern, solid flag, colour, width and arrowheads;
// fill pattern, solid flag and colour; corner radius; snapping the selection
// to the grid.
//
// One scheme serves each: while a text is being edited the change goes to
// its selected characters; with a selection to every selected object that
// carries the attribute (charts pass it to their selected part, groups to
// their members); with nothing selected it becomes the document's default
// for new objects. Object changes save the former values for undo and
// answer the redraw flags (also ORed into the document's change mask).
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/engine/chart_layouts.h"

// Change flags of a LineStyle and of a FillStyle.
constexpr uint32_t kLineKindPattern = 0x2000;
constexpr uint32_t kLineSolid = 0x8000000;
constexpr uint32_t kLineColour = 0x4000;
constexpr uint32_t kLineWidthFlag = 0x8000;
constexpr uint32_t kFillKindPattern = 0x800;
constexpr uint32_t kFillSolid = 0x4000000;
constexpr uint32_t kFillColour = 0x1000;
// Result flags of the text, justification and corner changes.
constexpr uint32_t kRedrawTextFont = 0x40000;
constexpr uint32_t kRedrawTextSize = 0x80000;
constexpr uint32_t kRedrawTextStyle = 0x100000;
constexpr uint32_t kRedrawTextColour = 0x1000;
constexpr uint32_t kRedrawJustification = 0x200000;
constexpr uint32_t kRedrawCorner = 0x800000;

// Codes of the attributes saved for undo, and the kind masks (bit k - 1 for
// kind k).
constexpr int16_t kAttributeFill = 1;
constexpr int16_t kAttributeFillColour = 2;
constexpr int16_t kAttributeLine = 3;
constexpr int16_t kAttributeLineColour = 4;
constexpr int16_t kAttributeLineWidth = 5;
constexpr int16_t kAttributeText = 6;
constexpr int16_t kAttributeCorner = 7;
constexpr int16_t kAttributeArrows = 8;
constexpr int16_t kAttributePosition = 9;
constexpr int16_t kAttributeRotation = 10;
constexpr uint32_t kAttributeMaskAll = 511;
constexpr uint32_t kAttributeMaskLines = 241;
constexpr uint32_t kAttributeMaskFills = 120;
constexpr uint32_t kAttributeMaskPatterns = 112;

// The defaults of new objects, in the settings block.
int8_t& DefaultJustification(ChartDocument* document);
TextStyle DefaultTextStyleOf(ChartDocument* document);
void SetDefaultTextStyleOf(ChartDocument* document, const TextStyle& style);
LineStyle DefaultLineStyleOf(ChartDocument* document);
void SetDefaultLineStyleOf(ChartDocument* document, const LineStyle& style);
FillStyle DefaultFillStyleOf(ChartDocument* document);
void SetDefaultFillStyleOf(ChartDocument* document, const FillStyle& style);
int32_t DefaultCornerRadius(ChartDocument* document);
void SetDefaultCornerRadius(ChartDocument* document, int32_t radius);
uint8_t& DefaultArrowheads(ChartDocument* document);
// Pattern i (1-33) of the line or fill table; zeros outside.
void DocumentPattern(ChartDocument* document, bool lines, int16_t index, uint8_t pattern[8]);

// Saves, for each selected object of a kind in the mask (groups' members
// too), the attribute of the code: undo kind 8. When the first selected
// object is a chart with a selected part, undo kind 15 instead.
void SaveAttributesForUndo(ChartDocument* document, int16_t code, uint32_t mask);
// The same for the objects of a list (a language command's objects).
void SaveListAttributesForUndo(ChartDocument* document, int16_t code, uint32_t mask, Handle list);

// The style changes by flags, and their walk over a list (last object
// first, groups recursively, charts through their selected part).
void ApplyLineChange(uint32_t flags, const LineStyle& change, LineStyle* style);
void ApplyFillChange(uint32_t flags, const FillStyle& change, FillStyle* style);
uint32_t ApplyLineChangeToList(ChartDocument* document, uint32_t flags, const LineStyle& change, Handle list);
uint32_t ApplyFillChangeToList(ChartDocument* document, uint32_t flags, const FillStyle& change, Handle list);

// Text. A style of 0 sets plain; other styles toggle their bits.
uint32_t SetTextFont(ChartDocument* document, int16_t font);
uint32_t SetTextSize(ChartDocument* document, int16_t size);
uint32_t SetTextStyleBits(ChartDocument* document, uint8_t style);
uint32_t SetTextColour(ChartDocument* document, uint32_t colour);
uint32_t SetTextJustification(ChartDocument* document, int16_t justification);

// Lines: the pattern of the document's line table (zeros for an index of 0
// or less), the solid flag, the colour (ColourValue), the width (1/1024
// pixel) and a line's arrowheads.
uint32_t SetLinePattern(ChartDocument* document, uint8_t kind, int16_t index);
uint32_t SetLineSolid(ChartDocument* document, uint16_t flag);
uint32_t SetLineColour(ChartDocument* document, uint32_t colour);
uint32_t SetLineWidth(ChartDocument* document, int16_t width);
uint32_t SetArrowheads(ChartDocument* document, uint8_t arrows);

// Fills.
uint32_t SetFillPattern(ChartDocument* document, uint8_t kind, int16_t index);
uint32_t SetFillSolid(ChartDocument* document, uint16_t flag);
uint32_t SetFillColour(ChartDocument* document, uint32_t colour);

uint32_t SetCornerRadius(ChartDocument* document, int32_t radius);
// Each selected object's top-left corner onto the grid; 0x3C0 when any moved.
uint32_t SnapSelectionToGrid(ChartDocument* document);
