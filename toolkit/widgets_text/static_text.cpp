/*
 * Keeps its own copy of a title in a relocatable block and draws it in the bounds on the fill
 * colour taken from the look. Create and SetText both copy the title and then call SizeToFit, so
 * the bounds follow the text. Before Create has allocated the block, the other methods do nothing.
 */
#include "toolkit/widgets_text/static_text.h"

#include <cstring>

#include "foundation/text/port_saver.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/looks/look_controls.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/text/wrapped_text.h"
#include "toolkit/widgets_text/widget_drawing.h"

namespace {

// One length byte plus the 255 characters it can count, so the copy below can't run past the
// block.
constexpr int32_t kStaticTextBytes = 256;

void CopyStaticTitle(Handle into, ConstStringPtr title) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*into);
  const uint8_t length = title ? title[0] : 0;
  bytes[0] = length;
  if (length) std::memcpy(bytes + 1, title + 1, length);
}

}  // namespace

StaticText::StaticText() : textColor(StdBlackRGB) {
  kind = kKindStaticText;
  GetLookBackColor(&fillColor);
}

StaticText::~StaticText() {
  if (text) FreeHandle(text);
}

bool StaticText::Create(const void* data, const ItemStyle*) {
  // A second Create reuses the block.
  if (!text) text = AllocZeroedHandle(kStaticTextBytes);
  if (!text) return false;
  CopyStaticTitle(text, static_cast<ConstStringPtr>(data));
  SizeToFit();
  return true;
}

void StaticText::SetText(ConstStringPtr title) {
  if (!title || !text) return;
  CopyStaticTitle(text, title);
  SizeToFit();
}

void StaticText::SizeToFit() {
  if (!text) return;
  // Measured in the owner's port, whatever port is current.
  WindowPtr window = WidgetGetOwnerData();
  PortSaver port(window ? reinterpret_cast<GrafPtr>(window) : CurrentPort());
  FontInfo info{};
  // Called for the metrics alone. It puts the port's font back before it returns, so the width
  // below sets the font again in a scope of its own.
  WidgetLineHeight(*this, false, &info);
  int16_t width;
  {
    WidgetDrawingScope scope;
    UseWidgetFont(*this);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
    width = MeasureTextRun(bytes + 1, 0, bytes[0]);
  }
  // Example: top 10, left 20, ascent 9, descent 3 and a text 40 wide give bottom 22 and right 65.
  bounds.bottom = int16_t(bounds.top + info.ascent + info.descent);
  bounds.right = int16_t(bounds.left + width + 5);
}

void StaticText::DrawContent() {
  if (!text) return;
  WidgetDrawingScope scope;
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  SetBackRGB(&fillColor);
  SetForeRGB(&textColor);
  LookFrameRect(bounds, DialogLookRoutine);
  UseWidgetFont(*this);
  // The block must not move while its bytes are drawn. The saved flags are put back instead of
  // simply unlocking, so a block that was already locked stays locked.
  const uint8_t state = GetHandleFlags(text);
  LockHandle(text);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
  DrawWrappedText(bytes + 1, bytes[0], bounds, justification);
  SetHandleFlags(text, state);
  RestorePenState(&pen);
}
