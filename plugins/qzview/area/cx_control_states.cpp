// The states of the area's menu items and bar controls: each is enabled when
// the document's switch for its number is on and what it works on is there;
// the format controls show the current cell's look.
#include <algorithm>
#include <cmath>

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// One pass reads the selection and the current cell, then sets enabled states, switch values, the
// cell's format controls and the two page break titles. Three small lambdas do most of the writing
// and skip numbers that have no attached item. CXPlugIn::RefreshControls runs the pass after the
// framework's general refresh, because that refresh enables every attached item and would undo the
// states set here.
constexpr int16_t kStatesMessageList = 12260;
constexpr int16_t kStatesNoStyleItem = 17;
constexpr int16_t kStatesColumnBreakItem = 38;  // 39 with a break
constexpr int16_t kStatesRowBreakItem = 40;     // 41 with a break
constexpr int32_t kStatesLastLine = 2147483647;

bool StatesInLinkedBlock(CXDocument* document, int32_t column, int32_t row) {
  return document->IsInLinkedRows(column, row);
}

}  // namespace

// Does nothing while the area has no document. It is reached through RefreshControls(true), either
// directly or from Idle when a delayed refresh falls due.
void CXPlugIn::UpdateControlStates() {
  CXDocument* const document = document_.get();
  if (!document) return;
  const VGridRangeList& selection = document->GetSelection();
  const int32_t ranges = selection.GetCount();
  const bool selected = ranges > 0;
  int32_t column = 0, row = 0;
  document->GetCurrentCell(&column, &row);

  // The condition can only narrow the document's own switch: an action switched off there stays
  // disabled whatever is passed. The bar number goes to ControlMode, 0 meaning no bar.
  auto enable = [this, document](int32_t number, bool condition, int16_t bar) {
    VCommand* item = GetAttachedObject(number);
    if (!item) return;
    item->SetEnabled(document->IsActionOn(number) && condition, ControlMode(bar));
  };
  // Writes only when the item has no value yet or a different one, so an unchanged control is left
  // alone.
  auto setLong = [this](int32_t number, int32_t value, int16_t bar) {
    VCommand* item = GetAttachedObject(number);
    if (item && (!item->GetValue() || item->GetLongValue() != value)) item->SetLongValue(nullptr, value, ControlMode(bar));
  };
  auto setText = [this](int32_t number, const VString* text, int16_t bar) {
    VCommand* item = GetAttachedObject(number);
    if (!item) return;
    VStr<255> now;
    item->GetValueText(&now);
    if (!item->GetValue() || now.CompareTo(text, 0) != 0) item->SetStringValue(nullptr, text, ControlMode(bar));
  };
  auto listItem = [document](int16_t index, VString* text) { document->PluginString(kStatesMessageList, index, text); };

  enable(102, document->IsModified(), 12002);
  const bool stored = !document->Store().storedSelection.empty();
  enable(107, stored, 0);
  enable(108, stored, 0);
  const bool printRanges = !document->PrintOptions().ranges.empty();
  enable(116, printRanges, 0);
  enable(117, printRanges, 0);
  // An area without a package has no search settings, so both items are disabled.
  const bool searchSet = package_ && package_->SearchSettings().IsSet();
  enable(126, searchSet, 0);
  enable(128, searchSet, 0);
  enable(129, document->Names().Count() > 0, 0);
  for (int32_t number : {106, 115, 202, 213, 230, 232, 233, 235}) enable(number, selected, 0);
  // Here 173 to 178 and 187 follow the selection alone; 179 to 186 get their own conditions
  // further down.
  for (int32_t number = 173; number <= 187; ++number)
    if (number < 179 || number > 186) enable(number, selected, 0);
  for (int32_t number : {189, 190, 191, 192, 199, 200, 201, 160}) enable(number, selected, 12003);
  for (int32_t number = 193; number <= 198; ++number) enable(number, selected, 12004);
  for (int32_t number = 203; number <= 208; ++number) enable(number, selected, 12005);
  const bool outsideLinked = selected && !document->SelectionCrossesLinkedRows();
  for (int32_t number : {231, 134, 135}) enable(number, outsideLinked, 0);
  // Deleting also works on pictures, so one selected picture is enough, even with no cells
  // selected or with the selection crossing linked rows.
  if (VCommand* item = GetAttachedObject(234))
    item->SetEnabled(document->IsActionOn(234) && (outsideLinked || document->CountSelectedPictures() > 0),
                     kInvalNative);
  enable(132, ranges == 1, 12002);
  enable(133, ranges == 1, 12002);
  enable(131, ranges == 1, 0);
  bool cornersFree = ranges == 1;
  if (cornersFree) {
    // Ranges count from 1, and the test above guarantees that this one exists.
    const VGridRange* range = selection.GetAt(1);
    // The far edges are cut to the sheet's size: a range reaching column 2147483647 in a sheet of
    // 50 columns ends at 50.
    const int32_t right = std::min(range->right, document->GetColumnCount());
    const int32_t bottom = std::min(range->bottom, document->GetRowCount());
    // Only corners are tested: columns 2 to 5 and rows 3 to 10 give (2,3), (2,10), (5,3) and
    // (5,10). One corner in a linked block disables all four actions.
    for (int32_t c : {range->left, right})
      for (int32_t r : {range->top, bottom})
        if (c != kStatesLastLine && r != kStatesLastLine && StatesInLinkedBlock(document, c, r)) cornersFree = false;
  }
  for (int32_t number : {154, 155, 156, 136}) enable(number, cornersFree, 0);
  enable(124, ranges == 2, 0);
  enable(157, document->IsReferenceMode(), 0);
  for (int32_t number = 179; number <= 182; ++number) enable(number, true, 0);

  // The current cell's look.
  CXCellAttributes look;
  const bool hasCell = column > 0 && row > 0;
  if (hasCell) (void)document->ResolveAttributes(&look, column, row, true);
  // A value of 0 leaves only 183 available, 1 leaves only 184, and anything else leaves both.
  // Without a current cell the selection alone decides. The locked pair works the same way.
  enable(183, selected && (!hasCell || look.hidden != 1), 0);
  enable(184, selected && (!hasCell || look.hidden != 0), 0);
  enable(185, selected && (!hasCell || look.locked != 1), 0);
  enable(186, selected && (!hasCell || look.locked != 0), 0);

  setLong(119, document->AutoRecompute() ? 1 : 0, 0);
  // A zoom of 1.25 shows as 125. Rounding keeps a product such as 114.9999 from showing as 114.
  setLong(139, int32_t(std::lround(document->zoom * 100)), 0);
  setLong(142, document->AreColumnHeadersShown() ? 1 : 0, 0);
  setLong(143, document->AreRowHeadersShown() ? 1 : 0, 0);
  setLong(144, document->Display().gridShown ? 1 : 0, 0);
  // Without an active area the two scroll bar switches keep their last values.
  if (VGridAreaView* area = document->GetActiveArea()) {
    setLong(145, area->GetScrollBarV() ? 1 : 0, 0);
    setLong(146, area->GetScrollBarH() ? 1 : 0, 0);
  }
  setLong(147, document->Display().pageBreaksShown, 0);
  setLong(148, document->Display().referencesShown, 0);
  setLong(149, document->Display().picturesShown, 0);
  const int16_t linkedKind = document->LinkedBlockKind();
  setLong(218, linkedKind == 1 ? 1 : 0, 0);
  setLong(219, linkedKind == 2 ? 1 : 0, 0);

  if (hasCell) {
    // Values 0 to 3 match buttons 189 to 192: 2 gives 191 the value 1 and the others 0. Above 3,
    // all four get 2.
    const bool alignmentGiven = look.horizontal <= 3;
    for (int32_t button = 0; button < 4; ++button)
      setLong(189 + button, alignmentGiven ? (look.horizontal == button ? 1 : 0) : 2, 12003);
    VStr<255> text;
    if (look.text.fontId == kCXIdUndefined || !document->Fonts()->TextOf(look.text.fontId, &text)) text.Empty(false);
    setText(193, &text, 12004);
    const int16_t numeric = look.formats.numeric;
    // The value is the number of the matching button, the same one DoCommand passes to action 81:
    // format 5 gives 201, 7 gives 200, and unlisted formats give 0.
    setLong(81, numeric == 3 ? 199 : numeric == 5 ? 201 : numeric == 7 ? 200 : 0, 12003);
    // Format 7 is shown by its number, while 300 is looked up as text; an undefined or unknown
    // format blanks the control.
    if (numeric >= 1 && numeric <= 255) {
      setLong(160, numeric, 12003);
    } else {
      if (numeric == kCXIdUndefined || !document->Formats()->TextOf(numeric, &text)) text.Empty(false);
      setText(160, &text, 12003);
    }
    if (look.text.size == kCXSizeUndefined) {
      text.Empty(false);
      setText(194, &text, 12004);
    } else {
      setLong(194, look.text.size, 12004);
    }
    const CXStyleEntry* style =
        look.styleId == kCXIdUndefined ? nullptr : document->Styles()->Find(uint16_t(look.styleId));
    if (style) text.SetString(&style->name);
    else listItem(kStatesNoStyleItem, &text);
    setText(195, &text, 12004);
    for (int32_t face = 0; face < 3; ++face) {
      // Each face has two bits, read by shifts of 14, 12 and 10. A word of 0x1000 gives 1 for the
      // second face, so only 197 is set; a state of 2 or 3 shows as 0.
      const int32_t state = (look.text.styleWord >> (14 - 2 * face)) & 3;
      setLong(196 + face, state == 1 ? 1 : 0, 12004);
    }
  }

  // This part also runs without a current cell; the titles are then those for no break.
  VStr<255> text;
  listItem(int16_t(kStatesColumnBreakItem + (column > 0 && document->HasPageBreak(true, column) ? 1 : 0)), &text);
  // An empty text leaves the present title in place.
  if (VCommand* item = GetAttachedObject(211); item && text.GetLength() > 0) item->SetTitle(&text);
  listItem(int16_t(kStatesRowBreakItem + (row > 0 && document->HasPageBreak(false, row) ? 1 : 0)), &text);
  if (VCommand* item = GetAttachedObject(212); item && text.GetLength() > 0) item->SetTitle(&text);

  RefreshBarChecks();
  document->RefreshUndoItems();
}
