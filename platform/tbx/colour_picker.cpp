/*
 * Passes a colour question to the one installed responder and hands back its answer only when the
 * pick was accepted.
 */
#include "platform/tbx/colour_picker.h"

namespace {

ColourPickerResponder gPickerResponder = nullptr;
void* gPickerContext = nullptr;

}  // namespace

void SetColourPickerResponder(ColourPickerResponder responder, void* context) {
  gPickerResponder = responder;
  gPickerContext = responder == nullptr ? nullptr : context;
}

bool PickColourDialog(ConstStringPtr prompt, const RGBColor& start, RGBColor* chosen) {
  *chosen = start;
  if (gPickerResponder == nullptr) return false;
  // The responder writes to a copy, so a cancelled pick cannot alter *chosen.
  RGBColor answer = start;
  if (!gPickerResponder(prompt, start, &answer, gPickerContext)) return false;
  *chosen = answer;
  return true;
}
