// The area's numbered options (0 to 40) as the language reads and writes
// them, the package's defaults for new documents, and the two lists of the
// area's drag acceptance.
#include <cmath>

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/view/cx_entry_view.h"

namespace {

// Highest option number SetOption and GetOption accept. Both bounds count, so 0 and 40 pass while
// -1 and 41 raise kCXErrorBadSetting.
constexpr int32_t kOptLastOption = 40;
// Lies inside the range but is refused for both reading and writing.
constexpr int32_t kOptUnused = 38;
// Base for options 26 to 30, added to the option number itself: 26 gives 12002 and 30 gives 12006.
// Option 25 does not follow the sum and has its own constant.
constexpr int16_t kOptFirstBar = 11976;
constexpr int16_t kOptMenuBar = 12007;
constexpr int16_t kOptEntryBar = 12006;

// One row per limited option: the largest value it takes and the error raised outside 0 to that
// value. An option without a row has no limit checked here.
struct OptRange {
  int16_t option;
  int16_t last;
  int16_t error;
};
// The options whose values run from 0 to a last one.
constexpr OptRange kOptRanges[] = {{0, 9, 30}, {8, 4, 32}, {9, 3, 33}, {14, 2, 48}, {15, 2, 34}, {20, 3, 35}};

// Folds nonzero values to 1, so 5 and -1 are stored alike and read back as 1.
int32_t OptFlag(int32_t value) { return value != 0 ? 1 : 0; }

// The bar an option from 25 to 30 shows.
int16_t OptBarOf(int32_t option) { return option == 25 ? kOptMenuBar : int16_t(kOptFirstBar + option); }

}  // namespace

// Returns 0 when the pair may be set, otherwise the error to raise. The option number is judged
// before the value. For example, option 8 with value 4 passes, and with value 5 gives 32.
int16_t CXPlugIn::OptionValueError(int32_t option, int32_t value) {
  if (option < 0 || option > kOptLastOption || option == kOptUnused) return kCXErrorBadSetting;
  if (option == 10 || option == 11) return kCXErrorReadOnlySetting;
  for (const OptRange& range : kOptRanges)
    if (range.option == option && (value < 0 || value > range.last)) return range.error;
  return 0;
}

// Needs a document, since document_ is used without a test; ApplyDefaultOptions checks for one
// before calling. The value is checked before anything is changed.
void CXPlugIn::SetOption(int32_t option, int32_t value) {
  CXDocument* const document = document_.get();
  if (const int16_t error = OptionValueError(option, value)) document->RaiseError(error);
  CXDisplayOptions& display = document->Display();
  // Compares after narrowing to a byte, so setting a field to what it already holds does not mark
  // the document changed.
  auto setDisplay = [document](uint8_t* field, int32_t to) {
    if (*field == uint8_t(to)) return;
    *field = uint8_t(to);
    document->SetChanged();
  };
  switch (option) {
    case 0:
      document->SetKeptOption(0, value);
      // The grid's selection mode.
      document->SetSelectionMode(int16_t(value));
      if (value == 0) {
        // No current cell, and nothing in the entry bar.
        document->SetCurrentCellQuietly(0, 0);
        // The document may have no entry bar. The modified flag is cleared after the text is
        // replaced, so the emptied entry does not end up marked as edited.
        if (CXEntryView* entry = document->EntryBar()) {
          VStr<4> empty;
          entry->SetText(&empty, true);
          entry->SetModified(false);
          entry->SetReadOnly(true);
        }
        document->SetChanged();
      }
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 40:
      document->SetKeptOption(option, OptFlag(value));
      break;
    case 6: {
      uint32_t edit = 0, actionClick = 0, typing = 0, action = 0;
      // The setter takes all four masks at once, so the current ones are read first and only the
      // typing mask is replaced. Option 7 does the same for the edit mask.
      document->GetInteractionMasks(&edit, &actionClick, &typing, &action);
      document->SetInteractionMasks(edit, actionClick, uint32_t(value), action);
      break;
    }
    case 7: {
      uint32_t edit = 0, actionClick = 0, typing = 0, action = 0;
      document->GetInteractionMasks(&edit, &actionClick, &typing, &action);
      document->SetInteractionMasks(uint32_t(value), actionClick, typing, action);
      break;
    }
    case 16:
      // Quote, column separator and row end are set together, so options 16 to 18 each pass the
      // other two back unchanged.
      document->SetTextSeparators(document->QuoteChar(), document->ColumnSeparator(), char16_t(value));
      break;
    case 17:
      document->SetTextSeparators(document->QuoteChar(), char16_t(value), document->RowEnd());
      break;
    case 18:
      document->SetTextSeparators(char16_t(value), document->ColumnSeparator(), document->RowEnd());
      break;
    case 19: setDisplay(&display.copyHidden, OptFlag(value)); break;
    case 21:
      document->SetColumnHeaderHeight(int16_t(value));
      document->SetChanged();
      break;
    case 22:
      document->SetRowHeaderWidth(int16_t(value));
      Layout(kInvalNative);
      document->SetChanged();
      break;
    case 23:
      document->ShowColumnHeaders(value != 0, true);
      document->SetChanged();
      break;
    case 24:
      document->ShowRowHeaders(value != 0, true);
      document->SetChanged();
      break;
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
      // ToggleBar only flips the bar, so it is called only when the shown state differs from the
      // wanted one. Setting 1 on a visible bar leaves it visible.
      if (IsBarShown(OptBarOf(option)) != (value != 0)) (void)ToggleBar(OptBarOf(option));
      break;
    case 31: setDisplay(&display.horizontalLines, OptFlag(value)); break;
    case 32: setDisplay(&display.verticalLines, OptFlag(value)); break;
    case 33: setDisplay(&display.areaOption, value); break;
    case 34: setDisplay(&display.horizontalBar, OptFlag(value)); break;
    case 35: setDisplay(&display.verticalBar, OptFlag(value)); break;
    case 36: document->SetZoom(value); break;
    case 37: document->SetAskToSave(uint8_t(value) != 0); break;
    case 39: {
      CXUndoList& undo = document->UndoList();
      // Suspensions are counted: each 0 needs its own resume.
      if (value == 0) undo.Suspend();
      else if (undo.IsReplaying()) undo.Resume();
      break;
    }
    default:
      // 8, 9, 12 to 15 and 20: kept as given for their readers.
      document->SetKeptOption(option, value);
      break;
  }
  RefreshControls(true);
}

// Unlike SetOption, this allows the read-only options 10 and 11, which are asked of the document's
// pane.
int32_t CXPlugIn::GetOption(int32_t option) {
  CXDocument* const document = document_.get();
  if (option < 0 || option > kOptLastOption || option == kOptUnused) document->RaiseError(kCXErrorBadSetting);
  const CXDisplayOptions& display = document->Display();
  uint32_t edit = 0, actionClick = 0, typing = 0, action = 0;
  document->GetInteractionMasks(&edit, &actionClick, &typing, &action);
  switch (option) {
    case 6: return int32_t(typing);
    case 7: return int32_t(edit);
    case 10: return document->GetPaneColumnCount();
    case 11: return document->GetPaneRowCount();
    case 16: return document->RowEnd();
    case 17: return document->ColumnSeparator();
    case 18: return document->QuoteChar();
    case 19: return display.copyHidden;
    case 21: return document->GetColumnHeaderHeight();
    case 22: return document->GetRowHeaderWidth();
    case 23: return document->AreColumnHeadersShown() ? 1 : 0;
    case 24: return document->AreRowHeadersShown() ? 1 : 0;
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30: return IsBarShown(OptBarOf(option)) ? 1 : 0;
    case 31: return display.horizontalLines;
    case 32: return display.verticalLines;
    case 33: return display.areaOption;
    case 34: return display.horizontalBar;
    case 35: return display.verticalBar;
    // The small addition makes up for binary rounding before the cut: a zoom of 0.29 times 100
    // comes out just under 29 and would otherwise read as 28.
    case 36: return int32_t(std::trunc(document->zoom * 100.0 + 1e-9));
    case 37: return document->AsksToSave() ? 1 : 0;
    case 39: return document->UndoList().IsReplaying() ? 0 : 1;
    default: return document->KeptOption(option);
  }
}

// Without a package or a document this does nothing. With barsOnly it covers options 25 to 30, the
// ones that show or hide bars.
void CXPlugIn::ApplyDefaultOptions(bool barsOnly) {
  if (!package_ || !document_) return;
  for (int32_t option = barsOnly ? 25 : 0; option < (barsOnly ? 31 : kOptLastOption); ++option) {
    int32_t value = 0;
    // An option with no recorded default keeps its present value.
    if (!package_->DefaultOption(option, &value)) continue;
    // Only what command 5 let through was recorded.
    try {
      SetOption(option, value);
    } catch (const CXLanguageErrorKind&) {
      // A refused default is dropped and its error cleared, and the loop goes on with the next
      // option. Other kinds of exception still leave the method.
      document_->SetLastError(0);
    }
  }
}

// Returns a reference to the stored list, so a later SetDragAcceptList for the same index changes
// what the caller sees. The shared empty list stands in for a bad index or when no lists exist
// yet.
const std::vector<int32_t>& CXPlugIn::DragAcceptList(int32_t which) const {
  static const std::vector<int32_t> kNone;
  if (!dragAccept_ || which < 0 || which > 1) return kNone;
  return dragAccept_[size_t(which)];
}

void CXPlugIn::SetDragAcceptList(int32_t which, std::vector<int32_t> items) {
  if (which < 0 || which > 1) return;
  if (!dragAccept_) {
    // Clearing a list that was never made needs no storage.
    if (items.empty()) return;
    // Both lists are created together on the first nonempty set, so DragAcceptList can index
    // either one once the pointer is set. The list not being set starts empty.
    dragAccept_ = std::make_unique<std::vector<int32_t>[]>(2);
  }
  // Replaces the whole list; an empty one clears it but keeps the pair allocated.
  dragAccept_[size_t(which)] = std::move(items);
}
