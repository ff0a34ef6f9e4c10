/*
 * Edits the lines on the six sides of a cell selection: four outer ones and two inner ones.
 * LoadValues reads them into loaded_. Hits on the form's objects then build a new block from the
 * chooser's line type and colour, and ShowBlock keeps that block in block_ and hands it to the
 * preview. The host creates the chooser and preview areas by name and can close them again, so the
 * state lives in the dialog and both pointers are tested before use. SaveValues compares block_
 * with loaded_ and writes to the document only when they differ.
 */
#include "plugins/qzview/dialogs/cx_border_dialog.h"

#include <algorithm>
#include <cstring>

#include "framework/core/io/vsystem.h"
#include "framework/core/system/standard_colors.h"
#include "framework/views/plugin/vdialog_area_view.h"
#include "framework/views/port/vport.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/document/cx_view_routines.h"
#include "plugins/qzview/model/cx_border_draw.h"

namespace cx_border_dialog {

// The first value, 256, lies outside the fifteen entries of kLineTypes on purpose: LineTypeOf
// turns it into the undefined type.
constexpr int32_t kChooserValues[16] = {256, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// v - 1 to line type.
constexpr uint8_t kLineTypes[15] = {0, 13, 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int16_t kBlack = 10;
constexpr int16_t kGuideColour = 5;
constexpr int16_t kGreyPattern = 3;
constexpr int16_t kSolidPattern = 6;
constexpr int32_t kInset = 10;
constexpr int32_t kNoChoiceCell = 2;

// The check box of each side, in the block's order.
constexpr const char* kSideBoxes[6] = {"chkLeft", "chkVInner", "chkRight", "chkTop", "chkHInner", "chkBottom"};

// All four bytes must be 255. A line of type 255 in another colour does not count as mixed.
bool IsMixed(const CXBorderLine& line) {
  return line.type == 255 && line.red == 255 && line.green == 255 && line.blue == 255;
}

// The chooser gives one line for all sides; right and bottom take it mirrored, while left, top and
// the inner sides take it as it is.
bool Mirrored(int32_t side) { return side == CXBorderSet::kRight || side == CXBorderSet::kBottom; }

// Bounds the size before narrowing it, so a large view cannot wrap to a negative int16_t and a
// tiny one still gets cells of one pixel: a width of 1 halves to 0 and comes back as 1.
int16_t CellSize(int32_t pixels) { return int16_t(std::clamp<int32_t>(pixels, 1, INT16_MAX)); }

}  // namespace cx_border_dialog

using namespace cx_border_dialog;

bool CXColourOfMenuItem(int32_t item, int32_t* colour) {
  // Items 1 to 8 are the sheet's standard colour items; item 9 asks the
  // system's colour picker here, whatever picker the sheet has installed.
  if (item >= 1 && item <= 8) return ColorFromMenuItem(int16_t(item), colour);
  // Without a system object there is no picker to ask, so item 9 fails like an unknown item and
  // *colour stays as it was.
  if (item != 9 || !gSystem) return false;
  // The picker works on a copy; *colour is written only after it succeeds, which keeps the old
  // colour on cancel.
  uint32_t picked = uint32_t(*colour) & 0xFFFFFF;
  if (!gSystem->ChooseColor(&picked)) return false;
  *colour = int32_t(picked & 0xFFFFFF);
  return true;
}

// --- the line chooser ----------------------------------------------------------

CXLineChooser::CXLineChooser(VView* parent, const CXSheetDocument* document)
    : VCellChooser(parent, 50, 20), document_(document) {
  SetValues(kChooserValues, 16);
}

// Value 2 gives index 1 and type 13. Value 256 gives index 255 and value 0 gives index -1; both
// fall outside the table and become kCXLineUndefined.
uint8_t CXLineChooser::LineTypeOf(int32_t value) {
  const int32_t index = value - 1;
  return index >= 0 && index < 15 ? kLineTypes[index] : kCXLineUndefined;
}

void CXLineChooser::SetColour(int32_t colour) {
  colour_ = colour & 0xFFFFFF;
  Invalidate(kInvalNative);
}

// The cells follow the view's size, two across and eight down, with remainders dropped: 101 by 163
// gives cells of 50 by 20. They are set first so that the base class resizes with the new cell
// size already in place.
void CXLineChooser::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  SetCellSize(CellSize(newWidth / 2), CellSize(newHeight / 8));
  VCellChooser::SetSize(newWidth, newHeight, mode);
}

void CXLineChooser::DrawValue(VPort* port, int32_t value, bool chosen, bool eraseOnly) {
  (void)eraseOnly;
  // The colour comes from the chooser, not the cell, so one SetColour changes the samples of all
  // cells.
  const CXBorderLine line = CXBorderLine::FromColour(LineTypeOf(value), colour_);
  line.DrawSample(port, document_, 5, 0, cellWidth_ - 10, cellHeight_);
  port->SetPenWidth(1);
  // Inverting works on the pixels already there, so it must follow the sample; it covers the full
  // cell, including the 5 pixel margins.
  if (chosen) port->InvertRect(0, 0, cellWidth_, cellHeight_);
}

// --- the preview ---------------------------------------------------------------

CXBorderPreview::CXBorderPreview(VView* parent) : VFrame(parent) {}

// Paints in layers: background, guides, grey bars for the mixed sides, then the real lines. Later
// layers cover earlier ones, so the order matters.
void CXBorderPreview::Draw(VPort* port) {
  const int32_t w = GetWidth(), h = GetHeight();
  const int32_t x = w / 2, y = h / 2;
  port->SetBackColor(0);
  port->EraseRect(0, 0, w, h);
  // Guides: the frame's corners and the ends of the inner sides.
  port->SetPenColor(kGuideColour);
  port->SetPenPattern(kGreyPattern);
  port->SetPenWidth(1);
  // The inset leaves room for the 5 pixel guide marks outside the frame. In a view 100 wide, l is
  // 10, x is 50 and r is 90.
  const int32_t l = kInset, t = kInset, r = w - kInset, b = h - kInset;
  port->DrawLines(l - 5, t, l, t, l, t - 5);
  port->DrawLines(r + 5, t, r, t, r, t - 5);
  port->DrawLines(l - 5, b, l, b, l, b + 5);
  port->DrawLines(r + 5, b, r, b, r, b + 5);
  // Each end of the inner vertical side gets a T-shaped mark, drawn only when the selection has
  // several columns; the rows test below does the same for the inner horizontal side.
  if (columns) {
    port->DrawLine(x - 5, t, x + 5, t);
    port->DrawLine(x, t - 5, x, t);
    port->DrawLine(x - 5, b, x + 5, b);
    port->DrawLine(x, b + 5, x, b);
  }
  if (rows) {
    port->DrawLine(l, y - 5, l, y + 5);
    port->DrawLine(l - 5, y, l, y);
    port->DrawLine(r, y - 5, r, y + 5);
    port->DrawLine(r + 5, y, r, y);
  }
  // The lines across (xs) and down (ys) the sample, and which side each is.
  int32_t xs[3] = {l, x, r}, ys[3] = {t, y, b};
  int32_t vertical[3] = {CXBorderSet::kLeft, CXBorderSet::kInnerVertical, CXBorderSet::kRight};
  int32_t horizontal[3] = {CXBorderSet::kTop, CXBorderSet::kInnerHorizontal, CXBorderSet::kBottom};
  int32_t nx = 3, ny = 3;
  // With one column the right side moves into slot 1 and nx drops to 2, so the loops below run
  // over left and right without a special case and never reach slot 2. The next line does the same
  // for rows.
  if (!columns) xs[1] = r, vertical[1] = CXBorderSet::kRight, nx = 2;
  if (!rows) ys[1] = b, horizontal[1] = CXBorderSet::kBottom, ny = 2;
  // Sides the cells disagree on.
  port->SetPenWidth(3);
  // These bars still use the guide colour and grey pattern set above; only the pen width has
  // changed.
  for (int32_t i = 0; i < nx; ++i)
    if (IsMixed(block.lines[vertical[i]])) port->DrawLine(xs[i], t, xs[i], b);
  for (int32_t j = 0; j < ny; ++j)
    if (IsMixed(block.lines[horizontal[j]])) port->DrawLine(l, ys[j], r, ys[j]);
  // Every side in pieces between the lines across it, joined as the sheet
  // joins them.
  port->SetPenPattern(kSolidPattern);
  // Stands for a neighbour that does not exist, beyond the outer edges of the sample.
  const CXBorderLine none = CXBorderLine::FromColour(kCXLineNone, 0);
  auto down = [&](int32_t i) { return block.lines[vertical[i]]; };
  auto across = [&](int32_t j) { return block.lines[horizontal[j]]; };
  for (int32_t j = 0; j < ny; ++j) {
    for (int32_t i = 0; i + 1 < nx; ++i) {
      // After the piece's own line come three neighbours at its start (above, below, behind) and
      // three at its end (above, below, ahead). For the first piece of the top side with three
      // columns of lines, that is none, left, none, then none, inner vertical and the top side
      // itself.
      CXDrawBorderSide(port, xs[i], ys[j], xs[i + 1], ys[j], false, across(j), j > 0 ? down(i) : none,
                       j + 1 < ny ? down(i) : none, i > 0 ? across(j) : none, j > 0 ? down(i + 1) : none,
                       j + 1 < ny ? down(i + 1) : none, i + 2 < nx ? across(j) : none);
    }
  }
  for (int32_t i = 0; i < nx; ++i) {
    for (int32_t j = 0; j + 1 < ny; ++j) {
      // The same scheme turned by a quarter: left, right and behind at the upper end, then left,
      // right and ahead at the lower end. For the right side the neighbours to its right are none.
      CXDrawBorderSide(port, xs[i], ys[j], xs[i], ys[j + 1], true, down(i), i > 0 ? across(j) : none,
                       i + 1 < nx ? across(j) : none, j > 0 ? down(i) : none, i > 0 ? across(j + 1) : none,
                       i + 1 < nx ? across(j + 1) : none, j + 2 < ny ? down(i) : none);
    }
  }
  port->SetPenWidth(1);
}

// --- the dialog ------------------------------------------------------------------

CXCellBorderDialog::CXCellBorderDialog(CXDocument* owner) : VDialQZ(nullptr, "CXCellBorder"), owner_(owner) {}

// The gone notices capture this and clear members of this class. Those members no longer exist
// when the base destructor runs, so the notices have to be dropped here.
CXCellBorderDialog::~CXCellBorderDialog() {
  // The areas the host has not closed yet go with the base part.
  for (VDialogAreaView* area : {previewArea_, chooserArea_})
    if (area) area->ForgetGoneNotice();
}

// At most one live area per name: a second request while the first exists gets nullptr, as does an
// unknown name. Once the gone notice has cleared the pointers, the area can be created again.
VDialogArea* CXCellBorderDialog::CreateAreaObject(const char* objectName) {
  if (!objectName) return nullptr;
  if (std::strcmp(objectName, "vPreview") == 0 && !previewArea_) {
    previewArea_ = new VDialogAreaView(
        this, objectName, false,
        [this](VView* parent) {
          // The preview may be made after LoadValues has run, so it starts from the state kept in
          // the dialog.
          preview_ = new CXBorderPreview(parent);
          preview_->block = block_;
          preview_->columns = columns_;
          preview_->rows = rows_;
          return static_cast<VFrame*>(preview_);
        },
        [this] { preview_ = nullptr, previewArea_ = nullptr; });
    return previewArea_;
  }
  if (std::strcmp(objectName, "vChooser") == 0 && !chooserArea_) {
    chooserArea_ = new VDialogAreaView(
        this, objectName, true,
        [this](VView* parent) {
          chooser_ = new CXLineChooser(parent, owner_);
          chooser_->Choose(kNoChoiceCell);
          return static_cast<VFrame*>(chooser_);
        },
        [this] { chooser_ = nullptr, chooserArea_ = nullptr; });
    return chooserArea_;
  }
  return nullptr;
}

bool CXCellBorderDialog::PrepareDialog() {
  (void)SetObjectRoutine("vChooser", nullptr, 0);
  (void)SetObjectRoutine("vPreview", nullptr, 0);
  return owner_ != nullptr;
}

// Runs at opening and again for "bRestore", so it must reset whatever it sets and not rely on a
// fresh dialog.
bool CXCellBorderDialog::LoadValues() {
  if (!owner_) return false;
  if (!coloursFilled_) {
    coloursFilled_ = true;
    (void)FillObjectFromResource("arColors", FourCC("STR#"), kCXColourMenuList);
  }
  owner_->GetSelectionBorderSet(&loaded_);
  columns_ = rows_ = false;
  VChainListPtrOf<VGridRange*>& selection = owner_->GetSelection();
  for (int32_t i = 1; i <= selection.GetCount(); ++i) {
    const VGridRange* range = selection.GetAt(i);
    if (!range || range->IsEmpty()) continue;
    // One range has to span several columns by itself; two separate ranges of one column each do
    // not count. A range over columns 2 to 2 and rows 2 to 5 sets only rows_.
    if (range->right > range->left) columns_ = true;
    if (range->bottom > range->top) rows_ = true;
  }
  // This also makes block_ equal to loaded_, so OK without a further change writes nothing.
  ShowBlock(loaded_);
  (void)EnableObject("chkVInner", columns_);
  (void)EnableObject("bColumn", columns_);
  (void)EnableObject("chkHInner", rows_);
  (void)EnableObject("bRow", rows_);
  (void)EnableObject("bAll", columns_ && rows_);
  if (preview_) {
    preview_->columns = columns_;
    preview_->rows = rows_;
    preview_->Invalidate(kInvalNative);
  }
  (void)SetObjectLong("arColors", 1);
  if (chooser_) {
    chooser_->SetColour(GetStandardColor(kBlack));
    chooser_->Choose(kNoChoiceCell);
  }
  return true;
}

CXBorderLine CXCellBorderDialog::ChosenLine(bool mirrored) const {
  CXBorderLine line = chooser_ ? CXBorderLine::FromColour(chooser_->ChosenLineType(), chooser_->Colour())
                               : CXBorderLine::Default();
  if (mirrored) line.Mirror();
  return line;
}

// Stores the block even without a preview, because SaveValues applies block_ and a preview created
// later copies it.
void CXCellBorderDialog::ShowBlock(const CXBorderSet& block) {
  block_ = block;
  if (!preview_) return;
  preview_->block = block;
  preview_->Invalidate(kInvalNative);
}

void CXCellBorderDialog::SetBoxes(const bool boxes[6]) {
  for (int32_t side = 0; side < 6; ++side) {
    // An inner side the preview does not draw keeps its box.
    if (side == CXBorderSet::kInnerVertical && !columns_) continue;
    if (side == CXBorderSet::kInnerHorizontal && !rows_) continue;
    (void)SetObjectLong(kSideBoxes[side], boxes[side] ? 1 : 0);
  }
}

// Replaces all six sides: those outside the pattern become the default line, not the loaded one.
// "bNone" matches no branch below, so it leaves every flag false and gives six default lines.
void CXCellBorderDialog::ApplyPattern(const char* name) {
  using Set = CXBorderSet;
  bool sides[6] = {false, false, false, false, false, false};
  auto give = [&sides](std::initializer_list<int32_t> list) {
    for (int32_t side : list) sides[side] = true;
  };
  if (std::strcmp(name, "bBottom") == 0) give({Set::kBottom});
  else if (std::strcmp(name, "bBorder") == 0) give({Set::kLeft, Set::kRight, Set::kTop, Set::kBottom});
  else if (std::strcmp(name, "bAll") == 0) give({0, 1, 2, 3, 4, 5});
  else if (std::strcmp(name, "bColumn") == 0) give({Set::kLeft, Set::kInnerVertical, Set::kRight, Set::kTop, Set::kBottom});
  else if (std::strcmp(name, "bRow") == 0) give({Set::kLeft, Set::kRight, Set::kTop, Set::kInnerHorizontal, Set::kBottom});
  CXBorderSet block;
  for (int32_t side = 0; side < 6; ++side)
    block.lines[side] = sides[side] ? ChosenLine(Mirrored(side)) : CXBorderLine::Default();
  SetBoxes(sides);
  ShowBlock(block);
}

void CXCellBorderDialog::ObjectHit(const char* name, int16_t option) {
  (void)option;
  if (!name) return;
  if (std::strcmp(name, "arColors") == 0) {
    int32_t colour = chooser_ ? chooser_->Colour() : GetStandardColor(kBlack);
    // A new colour affects only lines made from now on; sides already in block_ keep theirs.
    if (CXColourOfMenuItem(GetObjectLong("arColors"), &colour) && chooser_) chooser_->SetColour(colour);
    return;
  }
  if (std::strcmp(name, "bRestore") == 0) {
    (void)LoadValues();
    return;
  }
  for (const char* pattern : {"bNone", "bBottom", "bBorder", "bAll", "bColumn", "bRow"}) {
    if (std::strcmp(name, pattern) == 0) {
      ApplyPattern(name);
      return;
    }
  }
  for (int32_t side = 0; side < 6; ++side) {
    if (std::strcmp(name, kSideBoxes[side]) != 0) continue;
    CXBorderSet block = block_;
    // Ticking gives this side the chosen line, while clearing the box brings back what the
    // selection had at loading. The other five sides are kept from block_.
    block.lines[side] = GetObjectLong(name) == 1 ? ChosenLine(Mirrored(side)) : loaded_.lines[side];
    ShowBlock(block);
    return;
  }
}

bool CXCellBorderDialog::SaveValues() {
  // OK: the block goes onto the selection only when it changes a side.
  if (!owner_ || std::memcmp(&block_, &loaded_, sizeof block_) == 0) return true;
  {
    // The inner braces end the undo group before the document is marked as modified and changed.
    CXUndoGroup group(&owner_->UndoList(), owner_, kCXActionBorders);
    (void)owner_->ApplyBorderSet(block_, true);
  }
  owner_->SetModified();
  owner_->SetChanged();
  return true;
}
