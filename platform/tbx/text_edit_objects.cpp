// Records of form objects over the styled text edit.
#include "platform/tbx/text_edit_objects.h"

TextEditRecord* TextEditNewForObject(const Rect* destination, const Rect* view, int16_t, int16_t) {
  return TextEditNewStyled(destination, view);
}

void TextEditAutoScroll(bool on, TextEditRecord* te) { TextEditAutoView(on, te); }

void TextEditSetJustification(int16_t just, TextEditRecord* te) { TextEditSetAlignment(just, te); }

// Stores the number and does nothing more, where the alignment call above lays the text out again
// and redraws it.
void TextEditSetFontAscent(int16_t ascent, TextEditRecord* te) {
  if (te) te->fontAscent = ascent;
}

void TextEditSetClickStateBits(uint16_t bits, bool on, TextEditRecord* te) {
  if (!te) return;
  // Clearing bits 0x8000 from 0x8003 leaves 0x0003.
  te->clickState = on ? uint16_t(te->clickState | bits) : uint16_t(te->clickState & ~bits);
}
