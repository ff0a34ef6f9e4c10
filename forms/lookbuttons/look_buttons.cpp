/*
 * Tells from the display type whether an object resets after its action; for type 27 the answer
 * depends on the object's own picture flags.
 */
#include "forms/lookbuttons/look_buttons.h"

#include "forms/drawing/active_object_fields.h"
#include "forms/picturebuttons/picture_buttons.h"

uint8_t ClickLookButton(Handle, uint8_t, FormWindow*, uint8_t) { return 0; }
void DrawLookButton(Handle, const Rect&) {}
void LookButtonPart(const Rect&, uint8_t, uint8_t, LookRoutine) {}
void LightenArea(const Rect&) {}
uint8_t ClickHighlightButton(Handle) { return 0; }
uint8_t ClickRadioPicture(FormWindow*, Handle) { return 0; }
void ClearRadioGroup(FormWindow*, Handle) {}
void DrawPictureGrid(Handle, const Rect&) {}
uint8_t ClickPictureGrid(Handle) { return 0; }
void LookGroupBox(const Rect&, ConstStringPtr, int16_t, LookRoutine) {}

uint8_t ResetsAfterAction(Handle object) {
  // This test must come first, because the display type is read from the active object's record.
  if (!IsActiveObject(object)) return 0;
  switch (ActiveData(object)->displayType) {
    case 2: case 7: case 8: case 18: case 28: case 29: return 1;
    // Reduced to 1 or 0, so the answer does not depend on the flag's bit position.
    case 27: return (PictureButtonFlags(object) & kPictureSwitchBack) != 0 ? 1 : 0;
    default: return 0;
  }
}
