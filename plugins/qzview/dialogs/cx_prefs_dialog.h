// The sheet's preferences ("CXPrefs"): scroll bars, the number of columns
// and rows, grid lines and their colour, pictures shown, and whether the
// headers resize columns and rows. The dialog applies its settings to the
// document itself when OK is clicked; cancelling leaves the document as it
// was.
//
// The grid colour is chosen in the text-colour pop-up of 'STR#' 12265:
// items 1 to 8 are standard colours, item 9 asks the colour picker.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"

class CXDocument;

// The most columns or rows the dialog gives a sheet.
constexpr int32_t kCXPrefsMostLines = 16777216;


class CXPrefs : public VDialQZ {
 public:
  explicit CXPrefs(CXDocument* owner) : VDialQZ(nullptr, "CXPrefs"), owner_(owner) {}
  int32_t WorkingColour() const { return colour_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  // The objects from the document's settings.
  void LoadFromDocument();
  void ShowColour();
  // A count typed in "vColCount" or "vRowCount" brought within 1 to
  // 16777216 (0 or less: the document's count), with a beep when changed.
  void CheckCount(const char* name, bool columns);
  void Apply();

  CXDocument* owner_;
  int32_t colour_ = 0;
};
