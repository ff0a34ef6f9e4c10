// QZWriteLanguageDialog: the document's language, the 16-bit code its
// speller checks with. The codes are the plug-in's 'LGCD' resource
// numbered as its base (a count, then the codes, in machine order as the
// resource file hands them); code i goes with item i of "ListLanguage",
// whose texts are string list base + 15. Without the table the dialog does
// not open. Accepted, the chosen code becomes the document's; the document
// is marked changed only when the code differs. No item chosen (a code the
// table lacks, nothing picked) changes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/host/vdial_qz.h"

class QZWriteDocument;
class VResFileBase;

class QZWriteLanguageDialog : public VDialQZ {
 public:
  static constexpr ResType kCodesType = FourCC("LGCD");
  static constexpr int16_t kNamesOffset = 15;
  QZWriteLanguageDialog(QZWriteDocument* document, VResFileBase* resources, int16_t base);
  // The item shown chosen when the form opened (0: none).
  int32_t InitialItem() const { return initial_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;

 private:
  QZWriteDocument* document_;
  VResFileBase* resources_;
  int16_t base_;
  std::vector<int16_t> codes_;
  int32_t initial_ = 0;
};
