#include "foundation/text/dialog_item_drawing.h"

#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/dialog_resources.h"

uint8_t DimItemSwitchA = 0;
uint8_t DimItemSwitchB = 0;
uint8_t DimItemSwitchC = 0;

namespace {

void DimItem(uint8_t on, WindowPtr dialog, int16_t item) {
  Rect box;
  if (!on || !GetDialogItem(dialog, item, nullptr, &box)) return;
  ClipToRect(&dialog->port.portRect);
  SetPenMode(gfx::kPatBic);
  SetPenPattern(&gfx::kGrayPattern);
  PaintRectArea(&box);
  SetPenMode(gfx::kPatCopy);
  SetPenPattern(&gfx::kBlackPattern);
}

}  // namespace

void DimDialogItemA(WindowPtr dialog, int16_t item) { DimItem(DimItemSwitchA, dialog, item); }
void DimDialogItemB(WindowPtr dialog, int16_t item) { DimItem(DimItemSwitchB, dialog, item); }
void DimDialogItemC(WindowPtr dialog, int16_t item) { DimItem(DimItemSwitchC, dialog, item); }

void FrameDialogItem(WindowPtr dialog, int16_t item) {
  Rect box;
  if (!GetDialogItem(dialog, item, nullptr, &box)) return;
  SetPenSize(1, 1);
  OutlineRect(&box);
}
