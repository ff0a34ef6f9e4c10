// Clearing, attributes and borders of the selected cells: what the edit
// menu's clear, the attribute commands, the paste of a look and the border
// dialog do to the cells without changing the sheet's structure; the tests
// on the selection that the menus ask; repeating the last action.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_undo.h"
#include "plugins/qzview/model/cx_cell.h"

namespace {

// List and index of the message Clear shows when it refuses to touch locked cells.
constexpr int16_t kSelectionMessageList = 12260;
constexpr int16_t kSelectionLockedAlert = 48;
// Ranges of this many cells or more become attribute ranges.
constexpr int64_t kSelectionCellByCellLimit = 7;

// Counts in 64 bits, since the product of two 32-bit sides can overflow. Columns 1 to 3 by rows 1
// to 2 give 6, still under the cell by cell limit; one column of 7 rows reaches it.
int64_t SelectionRangeArea(const CXRange& range) {
  if (range.IsEmpty()) return 0;
  return (int64_t(range.right) - range.left + 1) * (int64_t(range.bottom) - range.top + 1);
}

// The mixed value of a border side: all four bytes 255.
constexpr CXBorderLine kSelectionMixedSide{255, 255, 255, 255};

}  // namespace

// --- undo steps ----------------------------------------------------------------------

bool CXDocument::UndoRecording() const { return IsRecording(); }
// The callers here note a step before they change anything, because undo has to return to the
// state before the change.
void CXDocument::NoteAttributesForUndo() { RecordAction(new CXAttributesAction(this)); }
void CXDocument::NoteBordersForUndo() { RecordAction(new CXBordersAction(this)); }
void CXDocument::NoteCellForUndo(int32_t column, int32_t row) {
  RecordAction(new CXCellAction(this, column, row, false));
}
// Steps recorded between opening and closing are undone together. Each open needs its close on
// every path, which is why Clear refuses locked cells before it opens a group.
void CXDocument::OpenUndoGroup(int32_t kind) { (void)UndoList().BeginGroup(kind); }
void CXDocument::CloseUndoGroup() { (void)UndoList().EndGroup(this); }
bool CXDocument::HasUndoSteps() const { return UndoList().CanUndo(); }
bool CXDocument::HasRedoSteps() const { return UndoList().CanRedo(); }
void CXDocument::UndoStep() { Undo(); }
void CXDocument::RedoStep() { Redo(); }

// --- cells -----------------------------------------------------------------------------

void CXDocument::DropBareCell(int32_t column, int32_t row) {
  CXCell* cell = CellAt(column, row);
  // A cell survives if it has content, a record of attributes or a control. Only one with none of
  // these is removed, so callers can use this after any change that may have emptied a cell.
  if (!cell || !cell->IsEmpty() || cell->Attributes() || cell->HasControl(this)) return;
  (void)SetCell(column, row, nullptr, true);
}

// --- clearing ----------------------------------------------------------------------------

bool CXDocument::Clear(bool values, bool formulas, bool attributes, bool borders, bool notify) {
  // While a command is running in the area, the lock check is skipped and no changed cells are
  // listed.
  const bool byLanguage = area_ && area_->CommandDepth() > 0;
  // Tested before anything is touched, so a refusal leaves the sheet and the undo list as they
  // were.
  if (values && !byLanguage && !IsSelectionUnlocked()) {
    VStr<255> text;
    PluginString(kSelectionMessageList, kSelectionLockedAlert, &text);
    if (text.GetLength() == 0) text.SetCString("Locked cells cannot be changed.", 1);
    HostAlert(&text);
    return false;
  }
  const std::vector<CXRange> ranges = SelectedRanges();
  // Attributes, borders and every cleared cell become one undo step.
  OpenUndoGroup(0);
  if (attributes) {
    if (UndoRecording()) NoteAttributesForUndo();
    ClearSelectionAttributes();
  }
  if (borders) {
    if (UndoRecording()) NoteBordersForUndo();
    for (const CXRange& range : ranges) store_.borders.ClearRange(range);
    SetModified();
    SetChanged();
  }
  const uint16_t pass = NextChangeStamp();
  // With attributes alone no cell is gathered, but each range still passes through here to be
  // redrawn.
  if (values || formulas || attributes) {
    for (const CXRange& range : ranges) {
      // Gathered first: clearing changes the column lists being walked.
      std::vector<std::pair<int32_t, int32_t>> cleared;
      CXCellIterator cells(this, &range);
      int32_t column = 0, row = 0;
      while (VGridCell* next = cells.Next(&column, &row)) {
        auto* cell = static_cast<CXCell*>(next);
        const bool constant = cell->IsValue();
        // The formulas flag takes every cell that is not a plain value, linked cells included, not
        // just formula cells.
        if ((values && constant) || (formulas && !constant)) cleared.emplace_back(column, row);
      }
      for (const auto& [c, r] : cleared) {
        CXCell* cell = CellAt(c, r);
        // An empty cell that keeps its look has nothing to give up.
        if (cell->IsEmpty() && cell->Attributes() && !cell->HasControl(this)) continue;
        // Each cell is noted on its own, before its value goes.
        if (UndoRecording()) NoteCellForUndo(c, r);
        // A linked cell stores a null value through its link first; after the commit the link may
        // no longer be reachable from this position.
        if (cell->IsLinked()) (void)static_cast<CXLinkedCell*>(cell)->StoreValue(nullptr);
        CommitCellValue(c, r, nullptr);
        // Committing null can leave a cell with nothing in it, which is removed here.
        DropBareCell(c, r);
        if (notify && !byLanguage) changedCells_.emplace_back(c, r);
      }
      (void)RedrawRange(range, pass);
    }
  }
  CloseUndoGroup();
  ShowCurrentCellInEntryBar();
  SetModified();
  SetChanged();
  return true;
}

// Removes both sources of a look inside the selection: the attribute ranges and the records held
// by single cells. It records no undo step itself, so the caller has to note one first, as Clear
// does.
void CXDocument::ClearSelectionAttributes() {
  const CXCellAttributes neutral;
  for (const CXRange& range : SelectedRanges()) {
    ranges_.ResetRange(neutral, range, 0xFFFF);
    // Collected before any change, because DropBareCell can take cells out of the lists the
    // iterator walks.
    std::vector<std::pair<int32_t, int32_t>> holders;
    CXCellIterator cells(this, &range);
    int32_t column = 0, row = 0;
    while (VGridCell* next = cells.Next(&column, &row))
      if (static_cast<CXCell*>(next)->Attributes()) holders.emplace_back(column, row);
    for (const auto& [c, r] : holders) {
      CellAt(c, r)->SetAttributes(nullptr);
      DropBareCell(c, r);
    }
  }
  SetModified();
  SetChanged();
  ShowCurrentCellInEntryBar();
}

// --- attributes ---------------------------------------------------------------------------

void CXDocument::ApplyAttributesToRange(const CXRange& range, CXSharedAttributes* shared, bool import) {
  // A null record or an empty range returns before the sheet is marked as changed.
  if (!shared || range.IsEmpty()) return;
  const CXCellAttributes& given = shared->Attributes();
  const CXCellAttributes neutral;
  // An id that is undefined or no longer in the style table counts as no style.
  auto styleExists = [this](int16_t id) { return id != kCXIdUndefined && styles_.Find(uint16_t(id)) != nullptr; };
  SetChanged();
  SetModified();
  // Small ranges give each cell its own record. From 7 cells on, one attribute range carries the
  // look and the cells only give up what it replaces.
  if (SelectionRangeArea(range) < kSelectionCellByCellLimit) {
    // Successive cells that end with the same record share one object.
    CXSharedAttributes* last = nullptr;
    for (int32_t column = range.left; column <= range.right; ++column) {
      for (int32_t row = range.top; row <= range.bottom; ++row) {
        CXCellAttributes s = given;
        if (!styleExists(s.styleId)) s.styleId = kCXIdUndefined;
        CXCell* cell = CellAt(column, row);
        // Without a named style, the cell's earlier attributes are kept beneath the given ones.
        // With a named style they are left out, so the style replaces the earlier look.
        if (cell && s.styleId == kCXIdUndefined && cell->Attributes()) s.Inherit(cell->Attributes()->Attributes(), false);
        const CXRangeAttributes* covering = ranges_.FindAt(column, row);
        // t is the look the place is compared with: the first default on import, otherwise the
        // covering range's record, or an empty record where no range covers it.
        CXCellAttributes t;
        if (import) t = defaults_[0];
        else if (covering) t = covering->attributes;
        // A record equal to that look would add nothing, so the cell gives up its own and is
        // removed if it is then bare.
        if (s.Equals(t)) {
          if (cell && cell->Attributes()) {
            cell->SetAttributes(nullptr);
            DropBareCell(column, row);
          }
          continue;
        }
        // A named style must not mix with the range below it, so that range is reset under this
        // one cell. t was copied beforehand, and covering is not read again after the reset
        // changes ranges_.
        if (covering && s.styleId != kCXIdUndefined)
          ranges_.ResetRange(neutral, CXRange{column, row, column, row}, 0xFFFF);
        if (cell && cell->Attributes() && cell->Attributes()->Attributes().Equals(s)) {
          last = cell->Attributes();
          continue;
        }
        // Either way this code ends up holding one reference: Retain adds it to a shared record,
        // and a new record starts with it. The Release below gives it back once the cell holds its
        // own.
        CXSharedAttributes* record = last && last->Attributes().Equals(s) ? last : nullptr;
        if (record) {
          record->Retain();
        } else {
          record = new CXSharedAttributes(s);
        }
        if (cell) {
          cell->SetAttributes(record);
        } else {
          // A place without a cell needs an empty one to carry the record.
          CommitCellValue(column, row, static_cast<CXCell*>(new CXEmptyCell(record)));
        }
        CXSharedAttributes::Release(record);
        // Read back from the cell, since after the Release only a cell's reference keeps the
        // record alive.
        last = CellAt(column, row) ? CellAt(column, row)->Attributes() : nullptr;
      }
    }
    return;
  }
  ranges_.SetRange(this, neutral, range, given);
  // An import leaves the cells' own records alone; the steps below would strip them.
  if (import) return;
  // Cells are looked for only within the sheet, while the attribute range above keeps its full
  // extent.
  const CXRange clipped{range.left, range.top, std::min(range.right, GetColumnCount()),
                        std::min(range.bottom, GetRowCount())};
  if (clipped.IsEmpty()) return;
  std::vector<std::pair<int32_t, int32_t>> holders;
  CXCellIterator cells(this, &clipped);
  int32_t column = 0, row = 0;
  while (VGridCell* next = cells.Next(&column, &row))
    if (static_cast<CXCell*>(next)->Attributes()) holders.emplace_back(column, row);
  // From the right column to the left, each column from the bottom up.
  std::reverse(holders.begin(), holders.end());
  CXCellAttributes taken = given;
  const bool namesStyle = styleExists(taken.styleId);
  if (!namesStyle) taken.styleId = kCXIdUndefined;
  std::vector<CXSharedAttributes*> made;
  for (const auto& [c, r] : holders) {
    CXCell* cell = CellAt(c, r);
    CXCellAttributes own = cell->Attributes()->Attributes();
    // A named style replaces everything the cell had, so its own record is emptied.
    if (namesStyle) own.Clear();
    // The cell gives up what the given record now sets, so the new range shows through. What the
    // given record leaves open stays with the cell.
    own.Forget(taken);
    if (own.IsAllUndefined()) {
      cell->SetAttributes(nullptr);
      DropBareCell(c, r);
      continue;
    }
    if (own.Equals(cell->Attributes()->Attributes())) continue;
    // Equal leftovers share one record. The raw pointers in made stay valid because each holder is
    // visited once, so a cell that was given a record keeps it until the loop ends.
    auto same = std::find_if(made.begin(), made.end(), [&](CXSharedAttributes* a) { return a->Attributes().Equals(own); });
    if (same != made.end()) {
      cell->SetAttributes(*same);
    } else {
      auto* record = new CXSharedAttributes(own);
      cell->SetAttributes(record);
      made.push_back(record);
      CXSharedAttributes::Release(record);  // the cell holds it now
    }
  }
}

// Owns the shared record only for the duration of the call; cells that took it hold their own
// references by the time it is released.
void CXDocument::ApplyAttributeSet(const CXRange& range, const CXCellAttributes& attributes) {
  auto* shared = new CXSharedAttributes(attributes);
  ApplyAttributesToRange(range, shared, false);
  CXSharedAttributes::Release(shared);
}

void CXDocument::ApplyAttributesToSelection(const CXCellAttributes& attributes) {
  for (const CXRange& range : SelectedRanges()) ApplyAttributeSet(range, attributes);
  // The entry bar follows whether the current cell may still be edited.
  ShowCurrentCellInEntryBar();
}

// Brings the cells' own records back to exactly the given list: cells not listed lose theirs,
// listed ones get theirs. Attribute ranges are not touched.
void CXDocument::RestoreCellAttributes(const std::vector<CellRecord>& list) {
  std::vector<std::pair<int32_t, int32_t>> holders;
  CXCellIterator cells(this, nullptr);
  int32_t column = 0, row = 0;
  while (VGridCell* next = cells.Next(&column, &row))
    if (static_cast<CXCell*>(next)->Attributes()) holders.emplace_back(column, row);
  // A linear search for each holder, so the cost grows with holders times list entries.
  auto listed = [&](int32_t c, int32_t r) {
    return std::any_of(list.begin(), list.end(), [&](const CellRecord& e) { return e.column == c && e.row == r; });
  };
  for (const auto& [c, r] : holders) {
    if (listed(c, r)) continue;
    CellAt(c, r)->SetAttributes(nullptr);
    DropBareCell(c, r);
  }
  for (const CellRecord& entry : list) {
    if (CXCell* cell = CellAt(entry.column, entry.row)) {
      cell->SetAttributes(entry.attributes);
    } else if (entry.attributes) {
      // A listed place without a cell gets an empty one, but only if there is a record for it to
      // hold.
      CommitCellValue(entry.column, entry.row, static_cast<CXCell*>(new CXEmptyCell(entry.attributes)));
    }
  }
  SetChanged();
}

// Answers true when the selected places turn out to have nothing in common, and false otherwise.
bool CXDocument::GatherSelectionAttributes(CXCellAttributes* out, bool withDefaults) {
  return GatherRanges(SelectedRanges(), out, withDefaults);
}

bool CXDocument::GatherRangeAttributes(const CXRange& range, CXCellAttributes* out, bool withDefaults) {
  // A range wholly outside the sheet leaves no ranges to gather, so out is cleared and the answer
  // is false.
  const CXRange clipped{std::max(range.left, 1), std::max(range.top, 1), std::min(range.right, GetColumnCount()),
                        std::min(range.bottom, GetRowCount())};
  std::vector<CXRange> ranges;
  if (!clipped.IsEmpty()) ranges.push_back(clipped);
  return GatherRanges(ranges, out, withDefaults);
}

void CXDocument::ApplyRangeAttributesUndoably(const CXRange& range, const CXCellAttributes& attributes) {
  // Noted before the apply, which rewrites the attribute ranges and the cells' records.
  if (UndoRecording()) NoteAttributesForUndo();
  ApplyAttributeSet(range, attributes);
  ShowCurrentCellInEntryBar();
}

// Reduces all places of the ranges to the attributes they share. Places without a cell are never
// visited one by one; counting shows whether any exist, and one merge stands for all of them. It
// stops as soon as nothing is shared.
bool CXDocument::GatherRanges(const std::vector<CXRange>& ranges, CXCellAttributes* out, bool withDefaults) {
  out->Clear();
  bool first = true;
  // Answers true once the record holds nothing in common any more.
  auto take = [&](const CXCellAttributes& next) {
    // The first record is copied, because merging it into the cleared one would leave nothing in
    // common from the start.
    if (first) {
      *out = next;
      first = false;
      return out->IsAllUndefined();
    }
    return out->MergeWith(next);
  };
  // Builds the look of a place without a cell in layers: the range's record, then the style that
  // record names, then the defaults if wanted. Earlier layers take precedence.
  auto resolvedPlace = [&](const CXCellAttributes& over) {
    CXCellAttributes place;
    place.Inherit(over, false);
    if (place.styleId != kCXIdUndefined) {
      CXCellAttributes style;
      if (styles_.GetAttributes(uint16_t(place.styleId), &style)) place.Inherit(style, false);
    }
    if (withDefaults) place.Inherit(defaults_[0], false);
    return place;
  };
  for (const CXRange& range : ranges) {
    // The cells themselves.
    int64_t cellCount = 0;
    std::vector<std::pair<int32_t, int32_t>> places;
    CXCellIterator cells(this, &range);
    int32_t column = 0, row = 0;
    while (cells.Next(&column, &row)) places.emplace_back(column, row), ++cellCount;
    for (const auto& [c, r] : places) {
      CXCellAttributes resolved;
      ResolveAttributes(&resolved, c, r, withDefaults);
      if (take(resolved)) return true;
    }
    // The places without a cell, part by part of the attribute ranges.
    int64_t covered = 0, cellsCovered = 0;
    for (int32_t i = 1; i <= ranges_.Count(); ++i) {
      const CXRangeAttributes& entry = ranges_.At(i);
      if (!entry.range.Overlaps(range)) continue;
      const CXRange part = entry.range.Intersection(range);
      const int64_t area = SelectionRangeArea(part);
      int64_t inPart = 0;
      for (const auto& [c, r] : places)
        if (c >= part.left && c <= part.right && r >= part.top && r <= part.bottom) ++inPart;
      covered += area;
      cellsCovered += inPart;
      // If the part has more places than cells, at least one bare place shows the range's record.
      // If cells fill it completely, they have all been merged already.
      if (area > inPart && take(resolvedPlace(entry.attributes))) return true;
    }
    // Finds bare places that no attribute range covers. Of 12 places with 8 covered, 4 remain;
    // with 5 cells of which 3 are covered, 2 of those 4 are cells, so 4 > 2 and the defaults are
    // merged in. The sum holds as long as the attribute ranges do not overlap one another.
    if (withDefaults && SelectionRangeArea(range) - covered > cellCount - cellsCovered) {
      if (take(resolvedPlace(CXCellAttributes{}))) return true;
    }
  }
  return false;
}

// Gathers with the defaults, so bare places count with the default lock. Only a common value of 0
// answers true.
bool CXDocument::IsSelectionUnlocked() {
  CXCellAttributes gathered;
  (void)GatherSelectionAttributes(&gathered, true);
  return gathered.locked == 0;
}

// --- borders -------------------------------------------------------------------------------

int16_t CXDocument::ApplyBorderSet(const CXBorderSet& set, bool recordUndo) {
  // Kept so that ApplyBorderSetToRange can put the same set on another range later.
  borderSet_ = set;
  if (recordUndo && UndoRecording()) NoteBordersForUndo();
  for (const CXRange& range : SelectedRanges()) store_.borders.ApplySet(range, set);
  SetModified();
  SetChanged();
  return 0;
}

void CXDocument::ApplyBorderSetToRange(const CXRange& range) {
  if (UndoRecording()) NoteBordersForUndo();
  // Cut to the sheet's size; a range wholly outside it gets no borders.
  const CXRange clipped{range.left, range.top, std::min(range.right, GetColumnCount()),
                        std::min(range.bottom, GetRowCount())};
  if (!clipped.IsEmpty()) store_.borders.ApplySet(clipped, borderSet_);
  SetModified();
  SetChanged();
}

// Merges the borders of all selected ranges side by side. A side keeps its line while the ranges
// agree and turns into the mixed value once two differ; later ranges cannot turn it back into an
// ordinary line.
void CXDocument::GetSelectionBorderSet(CXBorderSet* set) {
  *set = CXBorderSet{};
  bool first = true;
  for (const CXRange& range : SelectedRanges()) {
    CXBorderSet one;
    store_.borders.QuerySet(range, &one);
    for (int32_t side = 0; side < 6; ++side) {
      CXBorderLine& line = set->lines[side];
      const CXBorderLine& next = one.lines[side];
      // A side a range does not have (an inner side of one line) tells
      // nothing.
      if (next == CXBorderLine{}) continue;
      // A side still empty after earlier ranges takes its line from the first range that has one,
      // so missing sides do not count as a difference.
      if (first || line == CXBorderLine{}) line = next;
      else if (!(line == next)) line = kSelectionMixedSide;
    }
    first = false;
  }
}

void CXDocument::GetSelectionSpan(bool* severalColumns, bool* severalRows) {
  *severalColumns = *severalRows = false;
  // The list counts from 1. The first range wider or taller than one line decides both answers;
  // separate single cells leave both false.
  for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
    const VGridRange* range = selection_.GetAt(i);
    *severalColumns = range->left < range->right;
    *severalRows = range->top < range->bottom;
    if (*severalColumns || *severalRows) return;
  }
}

bool CXDocument::SelectionCrossesLinkedRows() const {
  const CXLinkedRows* rows = LinkedRows();
  if (!rows || rows->RowCount() <= 0) return false;
  for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
    const VGridRange* range = selection_.GetAt(i);
    // Ranges wholly above or below the linked rows cannot meet them, so only the others are
    // compared with the link columns.
    if (range->top > rows->LastRow() || range->bottom < rows->FirstRow()) continue;
    for (const auto& link : rows->Links())
      if (link->GetColumn() >= range->left && link->GetColumn() <= range->right) return true;
  }
  return false;
}

bool CXDocument::IsCurrentCellEditable() {
  int32_t column = 0, row = 0;
  GetCurrentCell(&column, &row);
  // A column or row of zero or less means there is no current cell to edit.
  return column > 0 && row > 0 && IsCellEditable(column, row);
}

bool CXDocument::RedrawRange(const CXRange&, uint16_t) {
  // The views redraw what changed at the area's next idle turn.
  SetChanged();
  return true;
}

// Runs the last action again on the present selection, choosing by its code. Answers false when
// there is none, when the action is not available now, or when the code has no branch here.
bool CXDocument::RepeatLastAction() {
  if (undoCode_ == 0 || !IsActionOn(undoCode_)) return false;
  // Copied first, since the calls below may set a new undo state.
  const int16_t code = undoCode_;
  bool repeated = true;
  if (code == 124) {
    repeated = MoveBlockToCurrentCell();
  } else if (code == 173 || code == 175) {
    // The size comes from the value kept with the undo state, or 0 if none was kept.
    SetColumnWidthForAll(int16_t(undoValue_ ? undoValue_->GetLong() : 0));
  } else if (code == 176 || code == 178) {
    SetRowHeightForAll(int16_t(undoValue_ ? undoValue_->GetLong() : 0));
  } else if (code >= 183 && code <= 201 && code != 188) {
    // Only codes 187 and 193 to 195 open a group around the step; the other attribute codes record
    // it on its own.
    const bool grouped = code == 187 || (code >= 193 && code <= 195);
    // Works on a copy, so that nothing called from here can change the record while it is being
    // applied.
    const CXCellAttributes attributes = lastActionAttributes_;
    if (grouped) OpenUndoGroup(0);
    if (UndoRecording()) NoteAttributesForUndo();
    ApplyAttributesToSelection(attributes);
    if (grouped) CloseUndoGroup();
  } else {
    repeated = false;
  }
  if (repeated) SetChanged();
  return repeated;
}

// Prepares RepeatLastAction for the attribute codes. Their record goes into lastActionAttributes_,
// so the undo state carries the code with a null value.
void CXDocument::RememberAttributeAction(int16_t code, const CXCellAttributes& attributes) {
  lastActionAttributes_ = attributes;
  SetUndoState(code, nullptr);
}
