#include "framework/core/views/vhelp_tips.h"

#include "framework/core/host/entry_param_block.h"
#include "framework/views/geometry/vpoint.h"
#include "platform/tbx/events.h"

VHelpTips* gHelpTips = nullptr;

namespace {

constexpr int16_t kShowHelpTip = 305;
constexpr int16_t kTipEventKind = 33;
constexpr int16_t kTipTextCapacity = 255;
// The block's second text field holds 81 characters.
constexpr int16_t kTipNameCapacity = 81;

}  // namespace

int16_t VHelpTips::ShowAt(const VString* text, int32_t originX, int32_t originY, int32_t width,
                          int32_t height, const VPoint* point) {
  // Top, left, bottom, right in the window, 16 bits each.
  int16_t rect[4] = {int16_t(originY), int16_t(originX), int16_t(originY + height),
                     int16_t(originX + width)};
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = reinterpret_cast<intptr_t>(rect);
  if (point) {
    block.long2 = int32_t(FourCC("WHER"));
    block.long3 = point->y + originY;
    block.long4 = point->x + originX;
  }
  // The whole tip in the block's text; its start also where the host's
  // object-name field is read, which cannot hold more.
  PutBlockText(block.text, text, kTipTextCapacity);
  PutBlockText(block.text2, text, kTipNameCapacity);
  return SendHostCode(kShowHelpTip, &block);
}

void VHelpTips::NoteEvent(int16_t kind) {
  switch (kind) {
    case kMouseDown:
    case kMouseUp:
    case kKeyDown:
    case kAutoKey:
    case kTipEventKind:
      delayArmed_ = 1;
      break;
    default:
      break;
  }
}
