// The numbers a dialog last showed in its fields. A number typed and
// accepted without leaving its field is told from the one shown, so that
// the dialog takes it, while a field left alone is not read back through
// the unit's rounding.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/host/vdial_qz.h"

class QZWriteShownValues {
 public:
  void Show(VDialQZ* dialog, const char* name, double value) {
    (void)dialog->SetObjectReal(name, value);
    for (auto& [field, shown] : values_)
      if (field == name) {
        shown = value;
        return;
      }
    values_.emplace_back(name, value);
  }
  // Whether that number is the one last shown in the field.
  bool IsShown(const char* name, double value) const {
    for (const auto& [field, shown] : values_)
      if (field == name) return shown == value;
    return false;
  }
  // Whether the field holds another number than the one shown.
  bool Changed(VDialQZ* dialog, const char* name) const {
    for (const auto& [field, shown] : values_)
      if (field == name) return dialog->GetObjectReal(name) != shown;
    return false;
  }

 private:
  std::vector<std::pair<std::string, double>> values_;
};
