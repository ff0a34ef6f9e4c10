// Keys, clicks, the clipboard and scrolling the selection into view.
#include "platform/tbx/text_edit.h"
#include "platform/tbx/text_edit_internal.h"

void TextEditKey(int16_t, TextEditRecord*) {}
void TextEditClick(Point, bool, TextEditRecord*) {}
void TextEditSetClickLoop(TextEditClickLoop loop, TextEditRecord* te) {
  if (te) te->clickLoop = loop;
}
void TextEditCut(TextEditRecord*) {}
void TextEditCopy(TextEditRecord*) {}
void TextEditPaste(TextEditRecord*) {}
void TextEditStylePaste(TextEditRecord*) {}
void TextEditAutoView(bool on, TextEditRecord* te) {
  if (te) te->autoView = on;
}
void TextEditSelView(TextEditRecord*) {}
