// The Paragraph dialog (form "wrParagraphs") edits the paragraph attributes
// 32 to 37 (alignment, interline, bullet, the three indents) on working
// copies, each with a switch saying whether it is to be applied (the
// working state 1), and shows a preview; the Interline dialog (form
// "wrInterlineSize") edits one interline value in tenths of a line.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzwrite/editing/qzwrite_dialog_values.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"

class QZWriteDocument;
class VPlugIn;

// The bullet characters of "droBullet" items 1 to 7 (item 8: any other).
namespace qzwrite_bullet_items {
constexpr int16_t kOther = 8;
uint16_t Character(int16_t item);
int16_t ItemOf(uint16_t character);
}  // namespace qzwrite_bullet_items

class QZWriteParagraphDialog : public VDialQZ {
 public:
  QZWriteParagraphDialog(VPlugIn* area, QZWriteDocument* document, const QZWriteProperties& properties,
                         const QZWritePropertiesStates& states);

  // After acceptance: the working attributes, those whose switch is on
  // marked 1.
  const QZWriteProperties& Properties() const { return properties_; }
  const QZWritePropertiesStates& States() const { return states_; }

  // Applies the switched-on codes 32 to 37 to the selected paragraphs of
  // the document's current text in one change, then updates it; the first
  // error stops the loop and is answered.
  static int16_t ApplyToSelection(QZWriteDocument* document, const QZWriteParagraphDialog& dialog);
  // The limits of an indent (35, 36 or 37) for the current attributes.
  void IndentLimits(int16_t code, int32_t* minimum, int32_t* maximum) const;

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool Accept(const char* name, int16_t option) override;
  // The bullet dialog (special characters in "Wingdings") on the first
  // character: true with the character chosen, false when cancelled. None
  // here: cancelled.
  virtual bool ChooseBullet(uint8_t first, uint16_t* chosen);

 private:
  void ShowPreview();
  void SetIndentFromField(int16_t code, const char* name);
  void ChooseOtherBullet();

  QZWriteDocument* document_;
  QZWriteProperties properties_, original_;
  QZWritePropertiesStates states_, originalStates_;
  QZWriteShownValues shown_;
};

class QZWriteInterlineDialog : public VDialQZ {
 public:
  QZWriteInterlineDialog(VPlugIn* area, int32_t value);
  int32_t GetValue() const { return value_; }

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  int32_t value_;
};

// An interline typed in lines, as tenths held to the attribute's range.
int32_t QZWriteInterlineFromLines(double lines);
