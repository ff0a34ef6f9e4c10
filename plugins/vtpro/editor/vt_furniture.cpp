#include "plugins/vtpro/editor/vt_furniture.h"

#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

constexpr RGBColor kBlack{0, 0, 0}, kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kFace{0xCCCC, 0xCCCC, 0xCCCC}, kStrip{0xDDDD, 0xDDDD, 0xDDDD};
constexpr RGBColor kThumb{0x9CE7, 0x9CE7, 0xFFFF}, kDark{0x777E, 0x777E, 0x777E};
constexpr RGBColor kEdge{0x9999, 0x9999, 0x9999}, kMiddle{0x6666, 0x6666, 0x6666};

void Fore(const RGBColor& c) { SetForeRGB(&c); }

void Segment(int h1, int v1, int h2, int v2) {
  MovePenTo(int16_t(h1), int16_t(v1));
  DrawLineTo(int16_t(h2), int16_t(v2));
}

void Paint(Rect r, const RGBColor& c) {
  Fore(c);
  PaintRectArea(&r);
  Fore(kBlack);
}

void Outline(Rect r) {
  Fore(kBlack);
  OutlineRect(&r);
}

// Light top and left, dark bottom and right, inside `r` (outline included).
void Bevel(Rect r) {
  Fore(kWhite);
  Segment(r.left + 1, r.bottom - 2, r.left + 1, r.top + 1);
  Segment(r.left + 1, r.top + 1, r.right - 2, r.top + 1);
  Fore(kDark);
  Segment(r.left + 1, r.bottom - 2, r.right - 2, r.bottom - 2);
  Segment(r.right - 2, r.bottom - 2, r.right - 2, r.top + 1);
  Fore(kBlack);
}

void Track(VTRect bar, int32_t offset, bool colour, bool active, bool horizontal) {
  const Rect track = horizontal ? Rect{bar.top, int16_t(bar.left + 10), bar.bottom, int16_t(bar.right - 10)}
                                : Rect{int16_t(bar.top + 10), bar.left, int16_t(bar.bottom - 10), bar.right};
  Outline(track);
  const Rect inside{int16_t(track.top + 1), int16_t(track.left + 1), int16_t(track.bottom - 1),
                    int16_t(track.right - 1)};
  if (active) Paint(inside, kFace);
  else if (colour) Paint(inside, kStrip);
  else EraseRectArea(&inside);
  if (!active) return;
  const int16_t at = int16_t(12 + offset);
  const Rect thumb = horizontal ? Rect{int16_t(bar.top + 1), int16_t(bar.left + at), int16_t(bar.top + 10),
                                       int16_t(bar.left + at + 10)}
                                : Rect{int16_t(bar.top + at), int16_t(bar.left + 1), int16_t(bar.top + at + 10),
                                       int16_t(bar.left + 10)};
  if (colour) Paint(thumb, kThumb);
  else EraseRectArea(&thumb);
  Outline(thumb);
  Bevel(thumb);
}

}  // namespace

void VTDrawArrowButton(int16_t h, int16_t v, bool active, bool pressed, VTArrowDirection direction) {
  const Rect box{v, h, int16_t(v + 11), int16_t(h + 11)};
  Outline(box);
  const Rect inside{int16_t(v + 1), int16_t(h + 1), int16_t(v + 10), int16_t(h + 10)};
  if (!active) {
    EraseRectArea(&inside);
  } else {
    Paint(inside, kFace);
    if (pressed) {
      Fore(kDark);
      Segment(h + 1, v + 9, h + 1, v + 1);
      Segment(h + 1, v + 1, h + 9, v + 1);
      Fore(kBlack);
    } else {
      Bevel(box);
    }
  }
  // Three rows of 1, 3 and 5 pixels, the point towards the direction.
  Fore(kBlack);
  for (int row = 0; row < 3; ++row) {
    const int half = row;
    switch (direction) {
      case kVTArrowUp: Segment(h + 5 - half, v + 4 + row, h + 5 + half, v + 4 + row); break;
      case kVTArrowDown: Segment(h + 5 - half, v + 6 - row, h + 5 + half, v + 6 - row); break;
      case kVTArrowLeft: Segment(h + 4 + row, v + 5 - half, h + 4 + row, v + 5 + half); break;
      case kVTArrowRight: Segment(h + 6 - row, v + 5 - half, h + 6 - row, v + 5 + half); break;
    }
  }
}

void VTDrawHTrack(VTRect bar, int32_t thumbOffset, bool colour, bool active) {
  Track(bar, thumbOffset, colour, active, true);
}

void VTDrawVTrack(VTRect bar, int32_t thumbOffset, bool colour, bool active) {
  Track(bar, thumbOffset, colour, active, false);
}

void VTDrawGrowBox(int16_t h, int16_t v, bool colour) {
  const Rect box{v, h, int16_t(v + 11), int16_t(h + 11)};
  Outline(box);
  const Rect inside{int16_t(v + 1), int16_t(h + 1), int16_t(v + 10), int16_t(h + 10)};
  if (colour) Paint(inside, kStrip);
  else EraseRectArea(&inside);
}

void VTDrawFrame(VTRect r, int16_t style) {
  RGBColor kept;
  GetForeRGB(&kept);
  if (style == 1) {
    Rect at{r.top, r.left, r.bottom, r.right};
    Outline(at);
    const RGBColor rings[3] = {kMiddle, kWhite, kBlack};
    for (const RGBColor& c : rings) {
      at = Rect{int16_t(at.top - 1), int16_t(at.left - 1), int16_t(at.bottom + 1), int16_t(at.right + 1)};
      Fore(c);
      OutlineRect(&at);
    }
  } else {
    Fore(kEdge);
    Segment(r.left + 1, r.bottom - 1, r.right - 2, r.bottom - 1);
    Segment(r.right - 1, r.top + (style == 2 ? 1 : 2), r.right - 1, r.bottom - 1);
    if (style == 0) {
      Fore(kWhite);
      Segment(r.left, r.top + 1, r.left, r.bottom - 2);
      Segment(r.left + 1, r.top, r.right - 2, r.top);
    }
  }
  SetForeRGB(&kept);
}
