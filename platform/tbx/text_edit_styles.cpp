// Style changes, continuous styles and the style scrap.
#include "platform/tbx/text_edit.h"
#include "platform/tbx/text_edit_internal.h"

void TextEditSetStyle(int16_t, const TextEditStyle*, bool, TextEditRecord*) {}
bool TextEditContinuousStyle(int16_t*, TextEditStyle*, TextEditRecord*) { return false; }
void TextEditSetAlignment(int16_t just, TextEditRecord* te) {
  if (!te) return;
  te->just = just;
  text_edit::Layout(te);
  text_edit::Redraw(te);
}
Handle TextEditStyleScrap(TextEditRecord*) { return nullptr; }
void TextEditApplyStyleScrap(int32_t, int32_t, Handle, bool, TextEditRecord*) {}
std::vector<uint8_t> EncodeStyleScrap(const std::vector<StyleScrapEntry>&) { return {}; }
bool DecodeStyleScrap(const void*, int32_t, std::vector<StyleScrapEntry>* out) {
  out->clear();
  return false;
}
