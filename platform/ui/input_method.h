// The input method (IMM32) of the native layer. The server has no input
// method: ImmGetContext answers null, so the system's composition paths do
// nothing. A test can install a recording input context instead; it is then
// the context of every window, and it keeps what the system asked of it.
#pragma once

#include <cstdint>

#include "platform/ui/native_types.h"
#include "platform/ui/system_settings.h"

namespace win {

struct InputContext;
using HIMC = InputContext*;

struct COMPOSITIONFORM {
  DWORD dwStyle;
  POINT ptCurrentPos;
  RECT rcArea;
};

constexpr DWORD CFS_POINT = 0x0002;
constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD CPS_COMPLETE = 0x0001;

// Null unless a recording context is installed.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetCompositionFontA(HIMC context, const LOGFONTA* font);
BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);

// What a recording context was told; the test owns it.
struct InputContext {
  bool open = true;           // what ImmGetOpenStatus answers
  int32_t gets = 0;           // ImmGetContext calls that answered it
  int32_t releases = 0;       // ImmReleaseContext calls given it
  bool fontSet = false;
  LOGFONTA font{};            // the last composition font
  bool formSet = false;
  COMPOSITIONFORM form{};     // the last composition window
  int32_t notifications = 0;  // ImmNotifyIME calls
  DWORD lastAction = 0, lastIndex = 0, lastValue = 0;
};
// Null goes back to no input method.
// test seam; default: no input method.
void InstallRecordingInputContext(InputContext* context);

}  // namespace win
