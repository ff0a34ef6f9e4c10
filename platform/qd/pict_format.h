// Opcodes of the picture format (version 1 and 2) that the recorder writes
// and the player reads, from the published format description. In version 2
// opcodes are 16-bit and every opcode starts at an even offset; version 1
// opcodes are one byte with no padding.
#pragma once

#include <cstdint>

namespace pict {

constexpr uint16_t kNop = 0x0000;
constexpr uint16_t kClip = 0x0001;
constexpr uint16_t kBackPattern = 0x0002;
constexpr uint16_t kTextFont = 0x0003;
constexpr uint16_t kTextFace = 0x0004;
constexpr uint16_t kTextMode = 0x0005;
constexpr uint16_t kSpaceExtra = 0x0006;
constexpr uint16_t kPenSize = 0x0007;
constexpr uint16_t kPenMode = 0x0008;
constexpr uint16_t kPenPattern = 0x0009;
constexpr uint16_t kFillPattern = 0x000A;
constexpr uint16_t kOvalSize = 0x000B;
constexpr uint16_t kOrigin = 0x000C;
constexpr uint16_t kTextSize = 0x000D;
constexpr uint16_t kForeColor = 0x000E;
constexpr uint16_t kBackColor = 0x000F;
constexpr uint16_t kTextRatio = 0x0010;
constexpr uint16_t kVersion = 0x0011;
constexpr uint16_t kRGBForeColor = 0x001A;
constexpr uint16_t kRGBBackColor = 0x001B;
constexpr uint16_t kDefaultHilite = 0x001E;
constexpr uint16_t kLine = 0x0020;
constexpr uint16_t kLineFrom = 0x0021;
constexpr uint16_t kShortLine = 0x0022;
constexpr uint16_t kShortLineFrom = 0x0023;
constexpr uint16_t kLongText = 0x0028;
constexpr uint16_t kDHText = 0x0029;
constexpr uint16_t kDVText = 0x002A;
constexpr uint16_t kDHDVText = 0x002B;
constexpr uint16_t kRectBase = 0x0030;        // + verb; +8 same rectangle
constexpr uint16_t kRoundRectBase = 0x0040;
constexpr uint16_t kOvalBase = 0x0050;
constexpr uint16_t kArcBase = 0x0060;
constexpr uint16_t kPolygonBase = 0x0070;
constexpr uint16_t kRegionBase = 0x0080;
constexpr uint16_t kBitsRect = 0x0090;
constexpr uint16_t kBitsRegion = 0x0091;
constexpr uint16_t kPackBitsRect = 0x0098;
constexpr uint16_t kPackBitsRegion = 0x0099;
constexpr uint16_t kDirectBitsRect = 0x009A;
constexpr uint16_t kDirectBitsRegion = 0x009B;
constexpr uint16_t kShortComment = 0x00A0;
constexpr uint16_t kLongComment = 0x00A1;
constexpr uint16_t kEnd = 0x00FF;
constexpr uint16_t kHeader = 0x0C00;
constexpr uint16_t kCompressedQuickTime = 0x8200;
constexpr uint16_t kUncompressedQuickTime = 0x8201;

constexpr int32_t kPictureHeaderBytes = 10;  // size word and frame
constexpr int32_t kHeaderOpBytes = 24;       // data of the 0x0C00 opcode

}  // namespace pict
