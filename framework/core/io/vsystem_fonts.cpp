// VSystem: font names and numbers through the layer.
#include "framework/core/io/vsystem.h"
#include "platform/qd/text_drawing.h"

void VSystem::GetFontName(int16_t fontNumber, VString* out) const {
  if (!out) return;
  uint8_t name[256] = {};
  FontNameByNumber(fontNumber, name);
  out->SetMacPString(name);
}

int16_t VSystem::GetFontNumber(const VString* name) const {
  if (!name) return 0;
  uint8_t text[256] = {};
  name->GetPString(text, 255, kCharSetMac);
  int16_t number = 0;
  FontNumberByName(text, &number);
  return number;
}
