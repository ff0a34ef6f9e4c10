// VHelpTipService: the help tips of a plug-in's views, shown by the host.
// A tip names the frame it belongs to; the host is told the frame's
// rectangle on the screen and, when the tip points somewhere inside it, that
// point (the tag 'WHER'). The flag is the owner's (which tip is up, whether
// tips are wanted): the service only keeps it.
#pragma once

#include <cstdint>

class VFrame;
class VString;
class VPoint;

class VHelpTipService {
 public:
  // where: a point in the frame's own coordinates, or null.
  void ShowTip(const VString* text, VFrame* frame, const VPoint* where);
  void SetFlag(uint8_t flag) { flag_ = flag; }
  uint8_t GetFlag() const { return flag_; }

 private:
  uint8_t flag_ = 0;
};
