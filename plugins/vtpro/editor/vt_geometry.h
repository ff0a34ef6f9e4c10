// The geometry of a report area: the editor's layout from top to bottom
// (menu strip, palette, content, rulers and scroll bars), the fixed places
// of the palette's controls and the preview tool bar, the scroll ranges and
// thumbs, window <-> layout coordinates, the ruler scales, the fit of a page
// into the whole-page preview and the placement of a picture in an object.
// All rectangles are top, left, bottom, right in window coordinates.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr int16_t kVTMenuStripHeight = 14, kVTPaletteHeight = 30;

// Lays the area out from its `innerRect` and its optional parts; the
// scroll bars are left inactive. With `reset` the scroll ranges and
// positions go back to 0.
void VTLayoutArea(VTAreaContext* c, bool reset);

enum VTPaletteControl : int16_t {
  kVTFontPopUp, kVTFontField, kVTSizePopUp, kVTSizeField, kVTStyleButtons,
  kVTFramePattern, kVTFillPattern, kVTForeColor, kVTBackColor, kVTLineWidth,
  kVTFrameSample, kVTFillSample, kVTPaletteControlCount
};
// A palette control's rectangle; alignment button n (1-based) apart.
VTRect VTPaletteControlRect(const VTAreaContext& c, VTPaletteControl control);
// The same from the palette band's top-left (t, l), for a band without an
// area (the form editor's picture).
VTRect VTPaletteRectAt(int16_t t, int16_t l, VTPaletteControl control);
VTRect VTAlignmentRectAt(int16_t t, int16_t l, int16_t n);
// Tool n (0-7): 20 x 16, the first at the band's top-left + (1, 1), each
// next 21 pixels further right.
VTRect VTToolRectAt(int16_t t, int16_t l, int16_t n);
// Style button n (0-5) of the style segment: sixths of the segment inset
// by 1, each a pixel short on the right.
VTRect VTStyleButtonRect(VTRect segment, int16_t n);
// The boxes of the menu strip's items inside the strip inset by 1, measured
// in "MS Sans Serif" 9 in the current port: with the emblem its 16-pixel box
// first, then the four titles (items 3 to 6 of string list 2), each its
// width + 11 wide from 1 pixel after the previous; the first box a pixel
// wider. The count of boxes.
int16_t VTMenuTitleBoxes(VTRect strip, bool emblem, VTRect boxes[5]);
VTRect VTAlignmentButtonRect(const VTAreaContext& c, int16_t n);
VTRect VTPaletteBandRect(const VTAreaContext& c);
VTRect VTMenuStripRect(const VTAreaContext& c);
VTRect VTPreviewButtonRect(const VTAreaContext& c);
// Preview tool bar button n (0-based): the 22 x 22 button; `icon` the
// 32 x 32 frame of its icon at the same origin.
VTRect VTPreviewToolButtonRect(const VTAreaContext& c, int16_t n, bool icon = false);

// Recomputes both scroll ranges and thumbs from the report (design view)
// or the paper (preview at actual size), marking shown bars for redraw:
// 1 the whole bar when its active state changed, 2 its thumb only. Nothing
// before the area has a port.
void VTUpdateScrollRanges(VTAreaContext* c);

Point VTWindowToLayout(const VTAreaContext& c, Point window);
Point VTLayoutToWindow(const VTAreaContext& c, Point layout);
VTRect VTWindowToLayoutRect(const VTAreaContext& c, VTRect window);
VTRect VTLayoutToWindowRect(const VTAreaContext& c, VTRect layout);

struct VTRulerScale {
  double tickDistance;  // pixels
  int16_t ticksPerLabel;
  int16_t labelStep;
};
// 1 pixels, 2 centimetres (labels in millimetres), 3 inches; any other
// unit is taken as pixels.
VTRulerScale VTRulerScaleOf(int16_t unitKind);
double VTUnitStep(int16_t unitKind);

// The page (width x height) fitted into the content for the whole-page
// preview, centred in it; `scale` the divisor used.
VTRect VTFitPage(int16_t width, int16_t height, VTRect content, int16_t* scale = nullptr);
// The same into the area's `previewPageRect` from its report.
void VTFitPreviewPage(VTAreaContext* c);

// Where a picture whose frame is `picture` lands in `object` for a
// placement mode: 1 centred, 2 stretched, 3 scaled down to fit at the
// top-left, 4 scaled down to fit and centred, others natural size at the
// top-left.
VTRect VTPlacePicture(VTRect object, VTRect picture, int16_t mode);
