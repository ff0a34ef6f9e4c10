// Whole numbers in the text objects of the sheet's dialogs: shown in
// decimal, read back from what was typed (0 for a text that is none);
// and object names compared.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The whole number typed, within least..most (0, then bounded, for a text
// that is none).
inline int64_t GetWholeNumber(VDialQZ* dialog, const char* name, double least, double most) {
  const double value = GetTypedNumber(dialog, name);
  return int64_t(std::clamp(value == value ? value : 0.0, least, most));
}

inline bool IsObject(const char* name, const char* object) { return std::strcmp(name, object) == 0; }

}  // namespace cx_dialog_numbers
