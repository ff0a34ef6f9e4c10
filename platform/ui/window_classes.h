// Registered window classes, looked up by name ignoring case.
#pragma once

#include <string>

#include "platform/ui/native_windows.h"

namespace win {

struct WindowClass {
  std::string name;
  WNDCLASSA info;
};

const WindowClass* FindWindowClass(const char* name);
void ForgetWindowClasses();

}  // namespace win
