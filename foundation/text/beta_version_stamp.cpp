/*
 * Draws the stamp into the current port when the top four bits of ProgramVersionWord are 0xB, and
 * leaves the port's pen, colours and text settings changed.
 */
#include "foundation/text/beta_version_stamp.h"

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"

void DrawBetaVersionStamp() {
  if ((ProgramVersionWord >> 28) != 0xB) return;
  GrafPtr port = CurrentPort();
  if (!port) return;
  int16_t font = 0, size = 0;
  Handle settings = FetchResource(FourCC("INT4"), 0);
  // The size lies in bytes 4 and 5, hence the minimum of 6; otherwise font and size stay 0.
  if (settings && *settings && HandleByteSize(settings) >= 6) {
    font = int16_t(LoadLE16(*settings));  // machine order once loaded
    size = int16_t(LoadLE16(*settings + 4));
  }
  Str255 text;
  BetaVersionStampText(ProgramVersionWord, text);
  ResetPen();
  SetClassicForeColor(33);   // black
  SetClassicBackColor(30);   // white
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(1);
  SetTextMode(1);
  FontInfo info;
  // Measured after the font, size and style are set, since the line height depends on them.
  GetFontMetrics(&info);
  int16_t lineHeight = int16_t(info.ascent + info.descent + info.leading);
  Rect bounds = port->portRect;
  MovePenTo(int16_t(bounds.left + 5), int16_t(bounds.bottom - 5 - lineHeight));
  DrawTextRun(text + 1, 0, text[0]);
}
