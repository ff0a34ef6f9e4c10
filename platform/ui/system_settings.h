// The fixed look of the virtual desktop: system colours, the metrics of
// scroll bars, and the fonts of menus, messages and icon titles. One table,
// the same on every machine, so drawings that use them repeat exactly.
#pragma once

#include <cstdint>

#include "platform/ui/native_types.h"

namespace win {

using COLORREF = uint32_t;  // 0x00BBGGRR

// A font description as the graphics calls take it: 60 bytes, heights in
// device pixels (negative: the character height without internal leading).
struct LOGFONTA {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char lfFaceName[32];
};
static_assert(sizeof(LOGFONTA) == 60);

// 340 bytes; cbSize must hold that size.
struct NONCLIENTMETRICSA {
  uint32_t cbSize;
  int32_t iBorderWidth;
  int32_t iScrollWidth;
  int32_t iScrollHeight;
  int32_t iCaptionWidth;
  int32_t iCaptionHeight;
  LOGFONTA lfCaptionFont;
  int32_t iSmCaptionWidth;
  int32_t iSmCaptionHeight;
  LOGFONTA lfSmCaptionFont;
  int32_t iMenuWidth;
  int32_t iMenuHeight;
  LOGFONTA lfMenuFont;
  LOGFONTA lfStatusFont;
  LOGFONTA lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICSA) == 340);

// System colour indexes.
constexpr int32_t COLOR_SCROLLBAR = 0;
constexpr int32_t COLOR_MENU = 4;
constexpr int32_t COLOR_WINDOW = 5;
constexpr int32_t COLOR_MENUTEXT = 7;
constexpr int32_t COLOR_WINDOWTEXT = 8;
constexpr int32_t COLOR_CAPTIONTEXT = 9;
constexpr int32_t COLOR_HIGHLIGHT = 13;
constexpr int32_t COLOR_HIGHLIGHTTEXT = 14;
constexpr int32_t COLOR_BTNFACE = 15;
constexpr int32_t COLOR_BTNSHADOW = 16;
constexpr int32_t COLOR_GRAYTEXT = 17;
constexpr int32_t COLOR_BTNTEXT = 18;
constexpr int32_t COLOR_BTNHIGHLIGHT = 20;
constexpr int32_t COLOR_3DDKSHADOW = 21;
constexpr int32_t COLOR_3DLIGHT = 22;
constexpr int32_t COLOR_INFOTEXT = 23;
constexpr int32_t COLOR_INFOBK = 24;

// Further GetSystemMetrics indexes.
constexpr int32_t SM_CXVSCROLL = 2;
constexpr int32_t SM_CXHTHUMB = 10;
constexpr int32_t SM_CXHSCROLL = 21;

// SystemParametersInfoA actions.
constexpr UINT SPI_GETICONTITLELOGFONT = 0x001F;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;

// The colour of a system colour index; 0 for an unknown index.
COLORREF GetSysColor(int32_t index);
// Fills the structure of the action: a NONCLIENTMETRICSA whose cbSize is
// 340 (size is the same number), or a LOGFONTA. FALSE for another action,
// a null target or a wrong size.
BOOL SystemParametersInfoA(UINT action, UINT size, void* target, UINT winIni);

// The system's version as GetVersion packs it: major in the low byte, minor
// in the next, the build in the high word (its top bit clear: the NT
// family). This system reports Windows NT 5.1, build 2600.
DWORD GetVersion();

// The same version in the record GetVersionExA fills: dwOSVersionInfoSize
// must hold the record's size (148 bytes), else the call fails (0).
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);
BOOL GetVersionExA(OSVERSIONINFOA* info);

// The processor of this machine; the fields a caller reads.
constexpr DWORD PROCESSOR_AMD_X8664 = 8664;
struct SYSTEM_INFO {
  DWORD dwPageSize;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
};
void GetSystemInfo(SYSTEM_INFO* info);

}  // namespace win
