// Word property modifiers (sprms): the opcodes of Word 97 (16 bits) and the
// numbers of Word 6 and Word 95 (8 bits) that the Word import reads, and the
// sizes of their operands. Shared by the import and the export.
//
// A Word 97 opcode carries its operand's size in bits 13-15 (1, 1, 2, 4, 2,
// 2, a length byte, 3 bytes) and its kind in bits 10-12 (1 paragraph,
// 2 character, 3 picture, 4 section, 5 table). Word 6 numbers carry nothing:
// their sizes come from the table below, and a number the table does not
// know cannot be stepped over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qzsprm {

// --- Word 97 opcodes ------------------------------------------------------
// Paragraph.
constexpr uint16_t kPIstd = 0x4600, kPIstdPermute = 0xC601, kPIncLvl = 0x2602, kPJc = 0x2403,
                   kPFSideBySide = 0x2404, kPFKeep = 0x2405, kPFKeepFollow = 0x2406, kPFPageBreakBefore = 0x2407,
                   kPBrcl = 0x2408, kPBrcp = 0x2409, kPIlvl = 0x260A, kPIlfo = 0x460B, kPFNoLineNumb = 0x240C,
                   kPChgTabsPapx = 0xC60D, kPDxaRight = 0x840E, kPDxaLeft = 0x840F, kPNest = 0x4610,
                   kPDxaLeft1 = 0x8411, kPDyaLine = 0x6412, kPDyaBefore = 0xA413, kPDyaAfter = 0xA414,
                   kPChgTabs = 0xC615, kPFInTable = 0x2416, kPFTtp = 0x2417, kPDxaAbs = 0x8418, kPDyaAbs = 0x8419,
                   kPDxaWidth = 0x841A, kPPc = 0x261B, kPBrcTop10 = 0x461C, kPBrcBar10 = 0x4621,
                   kPWr = 0x2423, kPBrcTop = 0x6424, kPBrcLeft = 0x6425, kPBrcBottom = 0x6426, kPBrcRight = 0x6427,
                   kPBrcBetween = 0x6428, kPBrcBar = 0x6629, kPFNoAutoHyph = 0x242A, kPShd = 0x442D,
                   kPFWidowControl = 0x2431, kPHugePapx = 0x6646;
// Character.
constexpr uint16_t kCFRMarkDel = 0x0800, kCFRMark = 0x0801, kCFFldVanish = 0x0802, kCPicLocation = 0x6A03,
                   kCFData = 0x0806, kCChs = 0xEA08, kCSymbol = 0x6A09, kCFOle2 = 0x080A, kCHighlight = 0x2A0C,
                   kCObjLocation = 0x680E, kCIstd = 0x4A30, kCDefault = 0x2A32, kCPlain = 0x2A33,
                   kCFBold = 0x0835, kCFItalic = 0x0836, kCFStrike = 0x0837, kCFOutline = 0x0838,
                   kCFShadow = 0x0839, kCFSmallCaps = 0x083A, kCFCaps = 0x083B, kCFVanish = 0x083C,
                   kCKul = 0x2A3E, kCIco = 0x2A42, kCHps = 0x4A43, kCHpsInc = 0x2A44, kCIss = 0x2A48,
                   kCHpsNew50 = 0xCA49, kCHpsInc1 = 0xCA4A, kCHpsMul = 0x4A4D, kCRgFtc0 = 0x4A4F,
                   kCRgFtc1 = 0x4A50, kCRgFtc2 = 0x4A51, kCFSpec = 0x0855, kCFObj = 0x0856, kCCv = 0x6870,
                   kCShd = 0x4866, kCFBoldBi = 0x085C, kCFItalicBi = 0x085D, kCHpsBi = 0x4A61, kCRgLid0 = 0x486D,
                   kCRgLid1 = 0x486E;
// Section.
constexpr uint16_t kSBkc = 0x3009, kSFTitlePage = 0x300A, kSCcolumns = 0x500B, kSDxaColumns = 0x900C,
                   kSNfcPgn = 0x300E, kSGprfIhdt = 0x3014, kSDyaHdrTop = 0xB017, kSDyaHdrBottom = 0xB018,
                   kSLBetween = 0x3019, kSPgnStart = 0x501C, kSBOrientation = 0x301D, kSXaPage = 0xB01F,
                   kSYaPage = 0xB020, kSDxaLeft = 0xB021, kSDxaRight = 0xB022, kSDyaTop = 0x9023,
                   kSDyaBottom = 0x9024, kSDzaGutter = 0xB025;
// Table.
constexpr uint16_t kTJc = 0x5400, kTDxaLeft = 0x9601, kTDxaGapHalf = 0x9602, kTFCantSplit = 0x3403,
                   kTTableHeader = 0x3404, kTTableBorders = 0xD605, kTDefTable10 = 0xD606,
                   kTDyaRowHeight = 0x9407, kTDefTable = 0xD608, kTDefTableShd = 0xD609, kTInsert = 0x7621,
                   kTDelete = 0x5622, kTDxaCol = 0x7623, kTMerge = 0x5624, kTSplit = 0x5625, kTSetShd = 0x7627,
                   kTSetShdOdd = 0x7628;

// --- Word 6 and Word 95 numbers ------------------------------------------------
namespace w6 {
constexpr uint8_t kPIstd = 2, kPJc = 5, kPBrcl = 10, kPBrcp = 11, kPChgTabsPapx = 15, kPDxaRight = 16,
                  kPDxaLeft = 17, kPNest = 18, kPDxaLeft1 = 19, kPDyaLine = 20, kPDyaBefore = 21, kPDyaAfter = 22,
                  kPChgTabs = 23, kPFInTable = 24, kPFTtp = 25, kPDxaAbs = 26, kPPc = 29, kPBrcTop10 = 30,
                  kPBrcBar10 = 35, kPBrcTop = 38, kPBrcBar = 43, kPShd = 47;
constexpr uint8_t kCFRMarkDel = 65, kCPicLocation = 68, kCChs = 73, kCSymbol = 74, kCFOle2 = 75, kCIstd = 80,
                  kCDefault = 82, kCPlain = 83, kCFBold = 85, kCFItalic = 86, kCFStrike = 87, kCFOutline = 88,
                  kCFShadow = 89, kCFSmallCaps = 90, kCFCaps = 91, kCFVanish = 92, kCFtc = 93, kCKul = 94,
                  kCIco = 98, kCHps = 99, kCHpsInc = 100, kCIss = 104, kCHpsNew50 = 105, kCHpsInc1 = 106,
                  kCHpsMul = 109, kCFSpec = 117, kCFObj = 118;
constexpr uint8_t kSOlstAnm = 133, kSBkc = 142, kSFTitlePage = 143, kSCcolumns = 144, kSDxaColumns = 145,
                  kSNfcPgn = 147, kSGprfIhdt = 153, kSDyaHdrTop = 156, kSDyaHdrBottom = 157, kSLBetween = 158,
                  kSPgnStart = 161, kSXaPage = 164, kSYaPage = 165, kSDxaLeft = 166, kSDxaRight = 167,
                  kSDyaTop = 168, kSDyaBottom = 169, kSDzaGutter = 170;
constexpr uint8_t kTJc = 182, kTDxaLeft = 183, kTDxaGapHalf = 184, kTTableBorders = 187, kTDefTable10 = 188,
                  kTDyaRowHeight = 189, kTDefTable = 190, kTDefTableShd = 191, kTInsert = 194, kTDelete = 195,
                  kTDxaCol = 196, kTMerge = 197, kTSetShd = 200;
}  // namespace w6

// Kinds of a Word 97 opcode (bits 10-12).
constexpr int32_t kKindParagraph = 1, kKindCharacter = 2, kKindPicture = 3, kKindSection = 4, kKindTable = 5;
constexpr int32_t Kind(uint16_t opcode) { return (opcode >> 10) & 7; }

// Operand sizes of fixed form: 1, 1, 2, 4, 2, 2, variable (-1), 3 by bits
// 13-15.
constexpr int32_t FixedOperandSize(uint16_t opcode) {
  constexpr int32_t kSizes[8] = {1, 1, 2, 4, 2, 2, -1, 3};
  return kSizes[opcode >> 13];
}

// The bytes a Word 97 operand takes, with its length fields, given the
// bytes that follow the opcode (count of them: available); -1 when the
// operand does not fit. The table definitions carry a 16-bit length (one
// more than the bytes after it); the tab change list may hold 255 in its
// length byte, and then its own counts give the size.
inline int32_t Word97OperandSize(uint16_t opcode, const uint8_t* operand, size_t available) {
  int32_t size = FixedOperandSize(opcode);
  if (size < 0) {
    if (opcode == kTDefTable || opcode == kTDefTable10) {
      if (available < 2) return -1;
      const int32_t cb = operand[0] | operand[1] << 8;
      size = 2 + (cb > 0 ? cb - 1 : 0);
    } else {
      if (available < 1) return -1;
      size = 1 + operand[0];
      if (opcode == kPChgTabs && operand[0] == 255) {
        if (available < 2) return -1;
        const int32_t deletions = operand[1];
        if (available < size_t(2 + deletions * 4 + 1)) return -1;
        const int32_t additions = operand[2 + deletions * 4];
        size = 4 * deletions + 3 * additions + 3;
      }
    }
  }
  return size_t(size) <= available ? size : -1;
}

// Word 6 operand sizes by number: 0 none, -1 a length byte, -2 a 16-bit
// length (table definitions), -3 unknown (the list cannot go on).
inline int32_t Word6FixedSize(uint8_t number) {
  static constexpr int8_t kSizes[256] = {
      // 0-15
      0, -3, 2, -1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 1, -1,
      // 16-31
      2, 2, 2, 2, 4, 2, 2, -1, 1, 1, 2, 2, 2, 1, 2, 2,
      // 32-47
      2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2,
      // 48-63
      2, 2, 1, 1, -1, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, 2,
      // 64-79
      -3, 1, 1, 1, -1, 2, 4, 1, 2, 3, -1, 1, -3, -3, -3, -3,
      // 80-95
      2, -1, 0, 0, -3, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 3,
      // 96-111
      2, 2, 1, 1, 1, 1, 1, -1, 1, -1, -1, 2, -1, 2, 2, -3,
      // 112-127
      -3, -3, -3, -3, -3, 1, 1, -3, -3, -3, -3, -3, -3, -3, -3, -3,
      // 128-143
      -3, -3, -3, 1, 1, -1, -3, -3, 3, 3, 1, 1, 2, 2, 1, 1,
      // 144-159
      2, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1,
      // 160-175
      2, 2, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2, -3, -3, -3, -3,
      // 176-191
      -3, -3, -3, -3, -3, -3, 2, 2, 2, 1, 1, 12, -2, 2, -2, -1,
      // 192-207
      4, 5, 4, 2, 4, 2, 2, 5, 4, -3, -3, -3, -3, -3, -3, -3,
      // 208-255
      -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3,
      -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3,
      -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3};
  return kSizes[number];
}

// The bytes a Word 6 operand takes (length fields included), or -1 when the
// number is unknown or the operand does not fit. The outline list of a
// section (133) takes 212 bytes behind its length byte.
inline int32_t Word6OperandSize(uint8_t number, const uint8_t* operand, size_t available) {
  int32_t size = Word6FixedSize(number);
  if (number == w6::kSOlstAnm) {
    size = 212;
  } else if (size == -3) {
    return -1;
  } else if (size == -1) {
    if (available < 1) return -1;
    size = 1 + operand[0];
    if (number == w6::kPChgTabs && operand[0] == 255) {
      if (available < 2) return -1;
      const int32_t deletions = operand[1];
      if (available < size_t(2 + deletions * 4 + 1)) return -1;
      size = 4 * deletions + 3 * operand[2 + deletions * 4] + 3;
    }
  } else if (size == -2) {
    if (available < 2) return -1;
    const int32_t cb = operand[0] | operand[1] << 8;
    size = 2 + (cb > 0 ? cb - 1 : 0);
  }
  return size_t(size) <= available ? size : -1;
}

// The 7-bit index of a single-sprm piece property (prm bit 0 clear) to its
// Word 97 opcode; 0 for an index that names none.
inline uint16_t PieceSprmOpcode(int32_t index) {
  static constexpr struct {
    uint8_t index;
    uint16_t opcode;
  } kMap[] = {{4, 0x2602},   {5, 0x2403},   {6, 0x2404},   {7, 0x2405},   {8, 0x2406},   {9, 0x2407},
              {10, 0x2408},  {11, 0x2409},  {12, 0x2640},  {14, 0x240C},  {24, 0x2416},  {25, 0x2417},
              {29, 0x261B},  {37, 0x2423},  {44, 0x242A},  {50, 0x2430},  {51, 0x2431},  {53, 0x2433},
              {54, 0x2434},  {55, 0x2435},  {56, 0x2436},  {57, 0x2437},  {58, 0x2438},  {61, 0x243B},
              {65, 0x0800},  {66, 0x0801},  {67, 0x0802},  {71, 0x0806},  {75, 0x080A},  {77, 0x2A0C},
              {78, 0x0858},  {79, 0x2859},  {83, 0x2A33},  {85, 0x0835},  {86, 0x0836},  {87, 0x0837},
              {88, 0x0838},  {89, 0x0839},  {90, 0x083A},  {91, 0x083B},  {92, 0x083C},  {94, 0x2A3E},
              {98, 0x2A42},  {100, 0x2A44}, {102, 0x2A46}, {104, 0x2A48}, {115, 0x2A53}, {116, 0x0854},
              {117, 0x0855}, {118, 0x0856}, {119, 0x2E00}, {120, 0x2640}, {126, 0xC63F}};
  for (const auto& entry : kMap)
    if (entry.index == index) return entry.opcode;
  return 0;
}

}  // namespace qzsprm
