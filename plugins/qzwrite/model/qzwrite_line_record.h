// One line of a laid-out text, as the line table keeps it.
#pragma once

#include <cstdint>

#include "plugins/qzwrite/model/qzwrite_properties.h"

namespace qzline {
constexpr uint16_t kFirstOfParagraph = 0x0001, kLastOfParagraph = 0x0002, kForced = 0x0004,
                   kAfterSpace = 0x0008, kAfterTab = 0x0010, kAfterBreakChar = 0x0020,
                   kAtSoftHyphen = 0x0040, kInsideWord = 0x0080, kPageBreak = 0x0100,
                   kColumnBreak = 0x0200, kPageNumbers = 0x0800, kLastOfText = 0x1000;
}  // namespace qzline

struct QZWriteLineRecord {
  // The attributes in force where the line starts.
  QZWriteProperties properties;
  // Bytes of the text the line covers, inline records included.
  int32_t Size = 0;
  // When the line begins inside an object's shown text: the bytes from the
  // line's start to the end of that text; else 0.
  int32_t EndOfBlock = 0;
  float contentWidth = 0;
  int16_t availableWidth = 0;
  int16_t Height = 0;
  int16_t Ascent = 0;
  int16_t stretchableSpaces = 0;
  int16_t tabs = 0;
  int16_t nbchars = 0;
  uint16_t flags = 0;
};
