// The help engine: absent without a screen. Each call is kept (the last one
// and a count, for tests) and answers 0, as a missing engine does.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/native_types.h"

namespace win {

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_KEY = 0x0101;
constexpr UINT HELP_PARTIALKEY = 0x0105;

struct HelpCall {
  std::string file;
  UINT command = 0;
  std::string key;  // the text of the key commands, else empty
  uintptr_t data = 0;
};

BOOL WinHelpA(HWND hwnd, const char* file, UINT command, uintptr_t data);
const HelpCall& LastHelpCall();
int32_t HelpCallCount();
void ResetHelpCalls();

}  // namespace win
