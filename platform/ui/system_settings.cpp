#include "platform/ui/system_settings.h"

#include <cstring>

namespace win {

namespace {

constexpr COLORREF Ref(uint32_t rgb) {  // written 0xRRGGBB, kept 0x00BBGGRR
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The desktop's classic colour scheme.
constexpr COLORREF kSysColors[] = {
    Ref(0xC8C8C8), Ref(0x3A6EA5), Ref(0x0A246A), Ref(0x808080), Ref(0xD4D0C8),
    Ref(0xFFFFFF), Ref(0x000000), Ref(0x000000), Ref(0x000000), Ref(0xFFFFFF),
    Ref(0xD4D0C8), Ref(0xD4D0C8), Ref(0x808080), Ref(0x0A246A), Ref(0xFFFFFF),
    Ref(0xD4D0C8), Ref(0x808080), Ref(0x808080), Ref(0x000000), Ref(0xD4D0C8),
    Ref(0xFFFFFF), Ref(0x404040), Ref(0xD4D0C8), Ref(0x000000), Ref(0xFFFFE1),
};

// The desktop's one user-interface font: 8 points at 96 pixels per inch.
LOGFONTA InterfaceFont() {
  LOGFONTA f{};
  f.lfHeight = -11;
  f.lfWeight = 400;
  std::strcpy(f.lfFaceName, "MS Sans Serif");
  return f;
}

}  // namespace

COLORREF GetSysColor(int32_t index) {
  if (index < 0 || index >= int32_t(sizeof kSysColors / sizeof kSysColors[0])) return 0;
  return kSysColors[index];
}

BOOL SystemParametersInfoA(UINT action, UINT size, void* target, UINT) {
  if (!target) return 0;
  if (action == SPI_GETNONCLIENTMETRICS) {
    auto* m = static_cast<NONCLIENTMETRICSA*>(target);
    if (m->cbSize != sizeof(NONCLIENTMETRICSA) || (size != 0 && size != sizeof(NONCLIENTMETRICSA)))
      return 0;
    std::memset(m, 0, sizeof *m);
    m->cbSize = sizeof *m;
    m->iBorderWidth = 1;
    m->iScrollWidth = m->iScrollHeight = 16;
    m->iCaptionWidth = m->iCaptionHeight = 18;
    m->iSmCaptionWidth = m->iSmCaptionHeight = 15;
    m->iMenuWidth = m->iMenuHeight = 19;
    m->lfCaptionFont = m->lfSmCaptionFont = m->lfMenuFont = m->lfStatusFont =
        m->lfMessageFont = InterfaceFont();
    m->lfCaptionFont.lfWeight = m->lfSmCaptionFont.lfWeight = 700;
    return 1;
  }
  if (action == SPI_GETICONTITLELOGFONT) {
    if (size != 0 && size != sizeof(LOGFONTA)) return 0;
    *static_cast<LOGFONTA*>(target) = InterfaceFont();
    return 1;
  }
  return 0;
}

DWORD GetVersion() { return DWORD(5) | (DWORD(1) << 8) | (DWORD(2600) << 16); }

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return 0;
  const DWORD version = GetVersion();
  info->dwMajorVersion = version & 0xFF;
  info->dwMinorVersion = (version >> 8) & 0xFF;
  info->dwBuildNumber = version >> 16;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return 1;
}

void GetSystemInfo(SYSTEM_INFO* info) {
  if (!info) return;
  info->dwPageSize = 4096;
  info->dwNumberOfProcessors = 1;
  info->dwProcessorType = PROCESSOR_AMD_X8664;
}

}  // namespace win
