// Whole numbers in the text objects of the sheet's dialogs: shown in
// decimal, read back from what was typed (0 for a text that is none).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"

namespace cx_dialog_numbers {

inline void SetNumber(VDialQZ* dialog, const char* name, int64_t number) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number));
  VStr<31> text;
  text.SetCString(digits, 1);
  (void)dialog->SetObjectText(name, &text);
}

inline double GetTypedNumber(VDialQZ* dialog, const char* name) {
  VStr<255> typed;
  dialog->GetObjectText(name, &typed);
  char text[64];
  typed.GetCString(text, sizeof text, 0);
  return std::strtod(text, nullptr);
}

}  // namespace cx_dialog_numbers
