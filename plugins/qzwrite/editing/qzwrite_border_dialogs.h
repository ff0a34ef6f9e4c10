// The Border dialog (form "wrBorders") edits the border attributes 38 to 45
// of paragraphs on working copies; the Columns dialog (form "wrColumns")
// edits the document's column count, spacing and separator on a working
// copy of its parameters. Out-of-range entries are held to their limits.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzwrite/editing/qzwrite_dialog_values.h"
#include "plugins/qzwrite/model/qzwrite_doc_params.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"

class QZWriteDocument;
class VPlugIn;

// The colour pop-ups' items 1 to 11 (item 0 mixed, item 12 any other
// colour through the colour dialog), shared with the font dialog.
namespace qzwrite_colour_items {
constexpr int16_t kMixed = 0, kOther = 12;
// The colour of an item 1 to 11, 0x00BBGGRR (-1 none).
int32_t LineColour(int16_t item);
int32_t BackColour(int16_t item);
// The item showing a colour: 1 to 11, else 12.
int16_t LineItem(int32_t colour);
int16_t BackItem(int32_t colour);
}  // namespace qzwrite_colour_items

class QZWriteBorderDialog : public VDialQZ {
 public:
  QZWriteBorderDialog(VPlugIn* area, QZWriteDocument* document, const QZWriteProperties& attributes,
                      const QZWritePropertiesStates& states);

  // After acceptance: the working attributes, those marked 1 to apply.
  const QZWriteProperties& Attributes() const { return attributes_; }
  const QZWritePropertiesStates& States() const { return states_; }
  // The inside-border flag (lines between the paragraphs) and whether it
  // is to be applied.
  bool Inside() const { return inside_; }
  bool InsideUniform() const { return insideUniform_; }
  bool UsesSpacing() const { return useSpacing_; }
  void SetInside(bool inside, bool uniform) { inside_ = inside, insideUniform_ = uniform; }

  // Applies the attributes marked uniform to the selected paragraphs of
  // the document's current text in one change, then updates it; the first
  // error stops and is answered.
  static int16_t ApplyToSelection(QZWriteDocument* document, const QZWriteBorderDialog& dialog);

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool Accept(const char* name, int16_t option) override;

 private:
  void SetSpacingFromField();
  void ChooseColour(int16_t code, int16_t item, bool background);

  QZWriteDocument* document_;
  QZWriteProperties attributes_, original_;
  QZWritePropertiesStates states_, originalStates_;
  bool inside_ = false, insideUniform_ = false;
  bool originalInside_ = false, originalInsideUniform_ = false;
  bool useSpacing_ = true;
  QZWriteShownValues shown_;
};

class QZWriteColumnsDialog : public VDialQZ {
 public:
  QZWriteColumnsDialog(VPlugIn* area, QZWriteDocument* document);

  // After acceptance: the working column count, spacing and separator.
  const QZWriteDocParams& Params() const { return params_; }
  // Stores the working columns in the document, re-lays it out and
  // updates it.
  void ApplyToDocument() const;
  // The spacing that gives columns of that width (pixels) at the working
  // count: the width at most the widest column the page allows, the
  // spacing held between its limits.
  int32_t SpacingForWidth(int32_t width) const;

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool Accept(const char* name, int16_t option) override;

 private:
  void SpacingLimits(int32_t* minimum, int32_t* maximum) const;
  void SetWidthFromField();
  void SetSpacingFromField();

  QZWriteDocument* document_;
  QZWriteDocParams params_;
  QZWriteShownValues shown_;
};
