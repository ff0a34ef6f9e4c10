// The rich edit control's interface: its class name, styles, message numbers
// and the records those messages carry, in the Windows shapes the rich text
// area is written against.
//
// No rich edit control is built here: "riched20.dll" does not load, so the
// framework reports rich text as unavailable. A window class registered
// under the class name (a test's recording control, say) receives these
// messages as any window procedure does. Pointers travel in the word and
// long parameters as the Windows messages have them.
#pragma once

#include <cstdint>

#include "platform/ui/native_types.h"

namespace win {

inline constexpr const char* kRichEditClassName = "RichEdit20A";
inline constexpr const char* kRichEditLibraryName = "riched20.dll";

// Styles of edit controls and the window styles they go with.
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_SAVESEL = 0x8000;

// Scroll codes of WM_VSCROLL and WM_HSCROLL (low word of the word parameter).
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINEDOWN = 1;

// Edit control messages.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;      // (start, end); (0, -1) selects everything
constexpr UINT EM_GETRECT = 0x00B2;     // long parameter: RECT*, the formatting rectangle
constexpr UINT EM_REPLACESEL = 0x00C2;  // (can undo, zero-terminated text)
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;

// Rich edit messages.
constexpr UINT EM_EXGETSEL = WM_USER + 52;      // long parameter: CHARRANGE*
constexpr UINT EM_EXSETSEL = WM_USER + 55;      // long parameter: const CHARRANGE*
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58; // (SCF_SELECTION or 0, CHARFORMAT2A*)
constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;    // long parameter: the buffer; answers the count
constexpr UINT EM_HIDESELECTION = WM_USER + 63; // (hide, 0)
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68; // (SCF_ flags, const CHARFORMAT2A*)
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71; // (0, const PARAFORMAT2*)
constexpr UINT EM_STREAMIN = WM_USER + 73;      // (SF_ flags, EDITSTREAM*)
constexpr UINT EM_STREAMOUT = WM_USER + 74;     // (SF_ flags, EDITSTREAM*)
constexpr UINT EM_REDO = WM_USER + 84;
constexpr UINT EM_CANREDO = WM_USER + 85;
constexpr UINT EM_GETTEXTEX = WM_USER + 94;       // (GETTEXTEX*, the buffer)
constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95; // (GETTEXTLENGTHEX*, 0)
constexpr UINT EM_FINDTEXTEXW = WM_USER + 124;    // (FR_ flags, FINDTEXTEXW*)

// EM_SETCHARFORMAT and EM_GETCHARFORMAT: what the format applies to.
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;

// EM_STREAMIN and EM_STREAMOUT formats.
constexpr WPARAM SF_TEXT = 0x0001;
constexpr WPARAM SF_RTF = 0x0002;

// EM_FINDTEXTEXW: search downwards.
constexpr WPARAM FR_DOWN = 0x0001;

// GETTEXTEX flags and GETTEXTLENGTHEX flags; code page 1200 is UTF-16.
constexpr DWORD GT_DEFAULT = 0;
constexpr DWORD GT_USECRLF = 1;
constexpr DWORD GTL_DEFAULT = 0;
constexpr DWORD GTL_USECRLF = 1;
constexpr DWORD GTL_PRECISE = 2;
constexpr DWORD GTL_NUMCHARS = 8;
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF16 = 1200;

// CHARFORMAT2A masks (which fields count) and effects (the on/off ones).
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_OUTLINE = 0x00000200;
constexpr DWORD CFM_SHADOW = 0x00000400;
constexpr DWORD CFM_UNDERLINETYPE = 0x00800000;
constexpr DWORD CFM_BACKCOLOR = 0x04000000;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_OUTLINE = 0x00000200;
constexpr DWORD CFE_SHADOW = 0x00000400;
constexpr DWORD CFE_AUTOBACKCOLOR = 0x04000000;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
// Underline types (bUnderlineType).
constexpr uint8_t CFU_UNDERLINENONE = 0;
constexpr uint8_t CFU_UNDERLINE = 1;

// PARAFORMAT2 mask and alignments.
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr uint16_t PFA_LEFT = 1;
constexpr uint16_t PFA_RIGHT = 2;
constexpr uint16_t PFA_CENTER = 3;
constexpr uint16_t PFA_JUSTIFY = 4;

constexpr int32_t LF_FACESIZE = 32;

// A character range: cpMax -1 means the end of the text.
struct CHARRANGE {
  int32_t cpMin;
  int32_t cpMax;
};

// Character format. Heights and offsets are in twips (1/1440 inch); colours
// are 0x00BBGGRR. cbSize is the record's size (84).
struct CHARFORMAT2A {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  int32_t yHeight;
  int32_t yOffset;
  uint32_t crTextColor;
  uint8_t bCharSet;
  uint8_t bPitchAndFamily;
  char szFaceName[LF_FACESIZE];
  uint16_t wWeight;
  int16_t sSpacing;
  uint32_t crBackColor;
  uint32_t lcid;
  DWORD dwReserved;
  int16_t sStyle;
  uint16_t wKerning;
  uint8_t bUnderlineType;
  uint8_t bAnimation;
  uint8_t bRevAuthor;
  uint8_t bReserved1;
};
static_assert(sizeof(CHARFORMAT2A) == 84, "a rich edit control checks cbSize against 84");

constexpr int32_t MAX_TAB_STOPS = 32;

// Paragraph format; cbSize is the record's size (188).
struct PARAFORMAT2 {
  UINT cbSize;
  DWORD dwMask;
  uint16_t wNumbering;
  uint16_t wEffects;
  int32_t dxStartIndent;
  int32_t dxRightIndent;
  int32_t dxOffset;
  uint16_t wAlignment;
  int16_t cTabCount;
  int32_t rgxTabs[MAX_TAB_STOPS];
  int32_t dySpaceBefore;
  int32_t dySpaceAfter;
  int32_t dyLineSpacing;
  int16_t sStyle;
  uint8_t bLineSpacingRule;
  uint8_t bOutlineLevel;
  uint16_t wShadingWeight;
  uint16_t wShadingStyle;
  uint16_t wNumberingStart;
  uint16_t wNumberingStyle;
  uint16_t wNumberingTab;
  uint16_t wBorderSpace;
  uint16_t wBorderWidth;
  uint16_t wBorders;
};
static_assert(sizeof(PARAFORMAT2) == 188, "a rich edit control checks cbSize against 188");

// EM_STREAMIN / EM_STREAMOUT: the control calls the callback with the cookie
// and a buffer of cb bytes, again and again. Streaming out, the callback
// takes the cb bytes; streaming in, it fills up to cb bytes. Either way it
// stores the count it moved in *pcb and answers 0 to go on; a non-zero
// answer stops the transfer and is kept in dwError. Streaming in ends when
// the callback moves 0 bytes.
using EDITSTREAMCALLBACK = DWORD (*)(uintptr_t cookie, uint8_t* buffer, int32_t cb, int32_t* pcb);
struct EDITSTREAM {
  uintptr_t dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
};

// EM_GETTEXTEX: cb is the buffer's size in bytes, zero terminator included.
struct GETTEXTEX {
  DWORD cb;
  DWORD flags;
  UINT codepage;
  const char* lpDefaultChar;
  BOOL* lpUsedDefChar;
};

// EM_GETTEXTLENGTHEX.
struct GETTEXTLENGTHEX {
  DWORD flags;
  UINT codepage;
};

// EM_FINDTEXTEXW: the range searched, the text, and the range found.
struct FINDTEXTEXW {
  CHARRANGE chrg;
  const char16_t* lpstrText;
  CHARRANGE chrgText;
};

}  // namespace win
