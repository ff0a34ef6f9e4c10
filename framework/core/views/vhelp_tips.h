// VHelpTips: the framework's one help-tip object (gHelpTips), made at the
// framework's start and deleted at its end. Frames ask the host to show a
// tip through it (entry code 305), and it keeps the delay flag: set by the
// event loop on every click and key, so that the first tip after one waits
// the full tip delay; cleared by a control whose tip was taken down, so that
// the next tips show at once while the pointer moves from item to item.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VString;
class VPoint;

class VHelpTips : public VObject {
 public:
  VHelpTips() = default;
  ~VHelpTips() override = default;

  void SetDelayArmed(bool flag) { delayArmed_ = flag; }
  bool IsDelayArmed() const { return delayArmed_ != 0; }

  // Asks the host to show the text (its first 255 characters) as the tip of
  // a frame: any frame with GetOrigin (x, y in its window) and GetBounds.
  // The point, when given, is in the frame's coordinates. Answers the host's
  // answer (the block's error), which the framework ignores.
  template <typename Frame>
  int16_t Show(const VString* text, Frame* frame, const VPoint* point) {
    int32_t originX = 0, originY = 0, x = 0, y = 0, width = 0, height = 0;
    if (frame) {
      frame->GetOrigin(&originX, &originY);
      frame->GetBounds(&x, &y, &width, &height);
    }
    return ShowAt(text, originX, originY, width, height, point);
  }
  // The same for a rectangle given by its origin in the window and its size.
  int16_t ShowAt(const VString* text, int32_t originX, int32_t originY, int32_t width,
                 int32_t height, const VPoint* point);

  // What the framework's event loop does with every event: mouse-down,
  // mouse-up, key-down, auto-key and kind 33 arm the delay.
  void NoteEvent(int16_t kind);

 private:
  uint8_t delayArmed_ = 0;
};

// The framework's help-tip object; null outside the framework's life.
extern VHelpTips* gHelpTips;
