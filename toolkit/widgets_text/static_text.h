// StaticText ("sTxt"): one PString in the widget's font, size and face,
// always one line tall and as wide as its text plus 5 pixels whatever
// rectangle it was given.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/qd_types.h"
#include "toolkit/widgets/widget.h"

class StaticText : public Widget {
 public:
  StaticText();
  ~StaticText() override;

  void DrawContent() override;
  // Copies the text and sizes the widget to it; marks nothing for redrawing.
  void SetText(ConstStringPtr title) override;
  // data: the title PString (null: empty); at most 255 characters.
  bool Create(const void* data, const ItemStyle* style) override;

  // bottom = top + ascent + descent, right = left + text width + 5.
  void SizeToFit();

  Handle text = nullptr;  // 256 bytes holding the PString
  RGBColor textColor;
  RGBColor fillColor;
};
