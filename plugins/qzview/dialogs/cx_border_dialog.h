// The cell border dialog ("CXCellBorder"): the lines around and inside the
// selected cells. Its form holds two plug-in areas: "vChooser", the line
// chooser (CXLineChooser, in a scroller), and "vPreview", the six sides as
// they will be (CXBorderPreview). Pattern buttons and six check boxes build
// the preview's side block from the chosen line and colour ("arColors",
// 'STR#' 12265); OK puts the block on the selection as one undo step when
// it differs from the block read at loading.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "framework/views/controls/vcell_chooser.h"
#include "framework/views/frames/vframe.h"
#include "plugins/qzview/model/cx_border.h"

class CXDocument;
class CXSheetDocument;
class VDialogAreaView;

// The colour names of the dialogs' colour menus: items 1 to 8 the standard
// colours, item 9 the colour picker.
constexpr int16_t kCXColourMenuList = 12265;

// The colour of a colour-menu item: items 1 to 8 the standard colours 10,
// 13, 12, 16, 11, 15, 14 and 0; item 9 asks the colour picker, starting
// from *colour. False (the colour unchanged) for other items and a
// cancelled picker.
bool CXColourOfMenuItem(int32_t item, int32_t* colour);

// Sixteen cells, 256 then 1 to 15, in two columns of eight rows sharing
// the chooser's size; each shows the line type its value stands for in
// the chooser's colour, 5 pixels in from its sides. The first cell stands
// for "unchanged" (255), the second for no line.
class CXLineChooser : public VCellChooser {
 public:
  CXLineChooser(VView* parent, const CXSheetDocument* document);

  // The line type a value stands for (v - 1 through the chooser's table).
  static uint8_t LineTypeOf(int32_t value);
  // The chosen cell's line type; 255 when none is chosen.
  uint8_t ChosenLineType() const { return LineTypeOf(ValueAt(GetChosen())); }
  // A 24-bit colour, red in the low byte; setting it redraws the samples.
  void SetColour(int32_t colour);
  int32_t Colour() const { return colour_; }

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void DrawValue(VPort* port, int32_t value, bool chosen, bool eraseOnly) override;

 private:
  const CXSheetDocument* document_;
  int32_t colour_ = 0;
};

// The six sides of the selection; the inner ones only when the selection
// has several columns (rows).
class CXBorderPreview : public VFrame {
 public:
  explicit CXBorderPreview(VView* parent);
  void Draw(VPort* port) override;

  CXBorderSet block;
  bool columns = true;
  bool rows = true;
};

class CXCellBorderDialog : public VDialQZ {
 public:
  explicit CXCellBorderDialog(CXDocument* owner);
  ~CXCellBorderDialog() override;

  CXLineChooser* Chooser() const { return chooser_; }
  CXBorderPreview* Preview() const { return preview_; }
  const CXBorderSet& Loaded() const { return loaded_; }
  // The block the preview shows, which OK applies.
  const CXBorderSet& Block() const { return block_; }

 protected:
  VDialogArea* CreateAreaObject(const char* objectName) override;
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool SaveValues() override;

 private:
  // The chosen line in the chooser's colour; right and bottom mirrored.
  CXBorderLine ChosenLine(bool mirrored) const;
  void ShowBlock(const CXBorderSet& block);
  void ApplyPattern(const char* name);
  void SetBoxes(const bool boxes[6]);

  CXDocument* owner_;
  CXBorderSet loaded_;
  CXBorderSet block_;
  CXLineChooser* chooser_ = nullptr;
  CXBorderPreview* preview_ = nullptr;
  VDialogAreaView* chooserArea_ = nullptr;
  VDialogAreaView* previewArea_ = nullptr;
  bool columns_ = false;
  bool rows_ = false;
  bool coloursFilled_ = false;
};
