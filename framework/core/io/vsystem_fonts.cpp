// VSystem: font names and numbers through the layer, and the system's two
// font lists: every family name, and those of the scalable (outline)
// families, each sorted ascending and without repeats.
#include <cstring>

#include "framework/core/io/vsystem.h"
#include "framework/core/values/vstring_array.h"
#include "platform/gdi/gdi.h"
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

namespace {

struct FontLists {
  VStringArray* all;
  VStringArray* scalable;
};

int32_t AddFamily(const win::LOGFONTA* font, const win::TEXTMETRICA* metrics, uint32_t type, intptr_t param) {
  (void)metrics, (void)type;
  auto* lists = reinterpret_cast<FontLists*>(param);
  VStr<31> name;
  char face[32] = {0};
  std::memcpy(face, font->lfFaceName, sizeof face - 1);
  name.SetAnsiCString(face);
  // A family the screen and the printer both offer is listed once.
  if (lists->all->Find(&name, 1, true, kFindEqual) > 0) return 1;
  lists->all->AppendString(&name, false);
  if (font->lfOutPrecision > 1) lists->scalable->AppendString(&name, false);
  return 1;
}

}  // namespace

void VSystem::LoadFontLists() {
  if (!allFonts_) allFonts_ = new VStringArray();
  if (!scalableFonts_) scalableFonts_ = new VStringArray();
  allFonts_->SetCount(0, true);
  scalableFonts_->SetCount(0, true);
  FontLists lists{allFonts_, scalableFonts_};
  win::HWND window = static_cast<win::HWND>(GetTopLevelWindow());
  // Without a screen (a service) the layer's families are the same for
  // every context: they are asked without one.
  win::HDC screen = win::GetDC(window);
  win::EnumFontFamiliesA(screen, nullptr, AddFamily, reinterpret_cast<intptr_t>(&lists));
  if (screen) win::ReleaseDC(window, screen);
  allFonts_->Sort(false);
  scalableFonts_->Sort(false);
}
