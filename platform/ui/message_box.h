// The system's message box on a desktop without a screen: the text goes to
// the process's error output (where a service's journal keeps it) and the box
// answers its default button at once. The last box shown is kept for tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/native_types.h"

namespace win {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ICONSTOP = 0x10;

int32_t MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;
  int32_t count = 0;  // boxes shown since the last reset
};
const MessageBoxRecord& LastMessageBox();
// Also forgets the beeps.
void ResetMessageBoxes();

// There is no speaker: a beep is counted, so that tests can see it.
BOOL MessageBeep(UINT type);
int32_t MessageBeepCount();

}  // namespace win
