// The sheet's undo and redo: the undo list every document owns, and the
// actions the editing operations record into it.
//
// An action is built just before its change, capturing what the change
// will overwrite (or, for the structural ones, what it did), and handed to
// the list, which owns it from then on in every case. Most actions swap:
// their Undo captures the document's present state of the item, puts the
// recorded one back and keeps the captured one, so that the same operation
// serves as Redo.
//
// Recording is on while no undo or redo runs and the depth is above 0;
// operations ask IsRecording() before they build an action, and an action
// added while recording is off is deleted at once. Related actions go into
// one group (BeginGroup/EndGroup, nested calls counted; the outermost kind
// wins); a group that closes empty records nothing.
//
// The menu texts: 'STR#' 12277 holds the fixed parts (1 nothing to undo,
// 2 nothing to redo, 3 the undo prefix, 4 the redo prefix), 'STR#' 12278
// the action names, item n for kind n.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "framework/controls/grid/vgrid.h"
#include "plugins/qzview/formula/cx_sheet_structure.h"
#include "plugins/qzview/model/cx_base.h"

class CXCell;
class CXDocument;
class CXCellNameList;
class CXRangeAttributeMap;
class CXBorderMap;
class CXStyleList;
class CXNumberedTextList;
class CXSharedAttributes;
class FontList;
class FormatList;
class VString;
class VUniString;
class VValue;

// The kinds of actions, which also choose their names in 'STR#' 12278.
enum : int32_t {
  kCXActionNone = 0,
  kCXActionInsert = 2,
  kCXActionMoveBlock = 3,
  kCXActionTyping = 4,
  kCXActionAttributes = 5,
  kCXActionStyles = 6,
  kCXActionBorders = 7,
  kCXActionColumnWidth = 8,
  kCXActionRowHeight = 9,
  kCXActionSelection = 10,
  kCXActionCellNames = 11,
  kCXActionHide = 12,
  kCXActionShow = 13,
  kCXActionColumnBreak = 14,
  kCXActionRowBreak = 15,
  kCXActionSort = 16,
  kCXActionMoveCells = 17,
  kCXActionFormulaReferences = 18,
  kCXActionPrintRanges = 19,
};

// The resource lists of the menu texts.
constexpr int16_t kCXUndoTexts = 12277;
constexpr int16_t kCXActionNameList = 12278;

class CXAction {
 public:
  explicit CXAction(int32_t kind) : kind_(kind) {}
  virtual ~CXAction();
  CXAction(const CXAction&) = delete;
  CXAction& operator=(const CXAction&) = delete;

  virtual int32_t GetKind() const { return kind_; }
  virtual void Undo(CXDocument* document) = 0;
  virtual void Redo(CXDocument* document) = 0;

 protected:
  int32_t kind_;
};

// Sub-actions in the order they were added: undone last to first, redone
// first to last. Its kind is its own unless 0, then its first action's.
class CXActionGroup : public CXAction {
 public:
  explicit CXActionGroup(int32_t kind) : CXAction(kind) {}
  ~CXActionGroup() override;
  int32_t GetKind() const override;
  void Undo(CXDocument* document) override;
  void Redo(CXDocument* document) override;
  // Takes the action.
  void Append(CXAction* action);
  bool IsEmpty() const { return actions_.empty(); }
  size_t Count() const { return actions_.size(); }
  const CXAction* At(size_t index) const { return actions_[index].get(); }

 private:
  std::vector<std::unique_ptr<CXAction>> actions_;
};

class CXUndoList {
 public:
  static constexpr int32_t kDefaultDepth = 32;

  CXUndoList();
  ~CXUndoList();
  CXUndoList(const CXUndoList&) = delete;
  CXUndoList& operator=(const CXUndoList&) = delete;

  // Takes the action in every case: into the open group, else to the front
  // of the undo list (the redo list emptied, the oldest actions dropped to
  // keep at most the depth), or deleted while recording is off.
  void Add(CXAction* action);
  // Answers the new group depth; only the outermost call makes the group.
  int32_t BeginGroup(int32_t kind);
  // Answers the remaining depth; at 0 the group is added (an empty one is
  // deleted, the redo list kept).
  int32_t EndGroup(CXDocument* document);
  // The most recent action undone (redone); nothing when there is none.
  // Whatever the replay would record is discarded.
  void Undo(CXDocument* document);
  void Redo(CXDocument* document);
  // Both lists emptied, unless a replay runs.
  void Clear();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The texts of the Undo and Redo items.
  void UndoText(const CXDocument* document, VString* text) const;
  void RedoText(const CXDocument* document, VString* text) const;

  bool IsRecording() const { return replaying_ < 1 && depth_ > 0; }
  // An undo or redo runs now (or recording is suspended).
  bool IsReplaying() const { return replaying_ > 0; }
  int32_t Depth() const { return depth_; }
  // The oldest actions beyond a smaller depth are dropped at once.
  void SetDepth(int32_t depth);
  // Recording held off (nested) while the document does what it should not
  // record, as during a replay.
  void Suspend() { ++replaying_; }
  void Resume() { --replaying_; }
  size_t UndoCount() const { return undo_.size(); }
  size_t RedoCount() const { return redo_.size(); }
  // The most recent action of each list, or null.
  const CXAction* NextUndo() const { return undo_.empty() ? nullptr : undo_.front().get(); }
  const CXAction* NextRedo() const { return redo_.empty() ? nullptr : redo_.front().get(); }
  bool IsGroupOpen() const { return group_ != nullptr; }

 private:
  std::deque<std::unique_ptr<CXAction>> undo_;  // most recent first
  std::deque<std::unique_ptr<CXAction>> redo_;  // most recent undo first
  int32_t depth_ = kDefaultDepth;
  int32_t replaying_ = 0;
  std::unique_ptr<CXActionGroup> group_;
  int32_t groupDepth_ = 0;
};

// A group open for the length of a scope, closed however the scope ends (a
// raised error included), so that no later action is caught in it.
class CXUndoGroup {
 public:
  CXUndoGroup(CXUndoList* list, CXDocument* document, int32_t kind) : list_(list), document_(document) {
    list_->BeginGroup(kind);
  }
  ~CXUndoGroup() { (void)list_->EndGroup(document_); }
  CXUndoGroup(const CXUndoGroup&) = delete;
  CXUndoGroup& operator=(const CXUndoGroup&) = delete;

 private:
  CXUndoList* list_;
  CXDocument* document_;
};

// --- cells ---------------------------------------------------------------------

// One cell's content: its formula or value (none for an empty or absent
// cell), without its look. With the move flag the cell becomes current
// (scrolled into view) before it is restored.
class CXCellAction : public CXAction {
 public:
  CXCellAction(CXDocument* document, int32_t column, int32_t row, bool moveToCell);
  ~CXCellAction() override;
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }
  int32_t Column() const { return column_; }
  int32_t Row() const { return row_; }

 private:
  void Swap(CXDocument* document);
  int32_t column_, row_;
  uint8_t moveToCell_;
  std::unique_ptr<CXCell> content_;  // a copy without attributes, or null
};

// The cells of a range in the native cell stream (no block when it could
// not be written: nothing is restored then).
class CXRangeContentAction : public CXAction {
 public:
  CXRangeContentAction(CXDocument* document, const VGridRange& range, int32_t kind = kCXActionTyping);
  ~CXRangeContentAction() override;
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }
  bool HasBlock() const { return block_ != nullptr; }

 private:
  void Swap(CXDocument* document);
  VGridRange range_;
  Handle block_ = nullptr;  // owned
};

// --- columns and rows ----------------------------------------------------------

// What a column's or row's record holds: its size (0 when hidden), the
// shown flag, the page break and the header label (for columns whether it
// was set explicitly).
struct CXLineState {
  int16_t size = -1;
  uint8_t shown = 1;
  uint8_t pageBreak = 0;
  uint8_t customLabel = 0;
  std::unique_ptr<VUniString> label;
  CXLineState();
  ~CXLineState();
  CXLineState(CXLineState&&) noexcept;
  CXLineState& operator=(CXLineState&&) noexcept;
};

class CXColumnStateAction : public CXAction {
 public:
  CXColumnStateAction(CXDocument* document, int32_t column);
  ~CXColumnStateAction() override;
  void Undo(CXDocument* document) override;
  void Redo(CXDocument* document) override;

 private:
  int32_t column_;
  CXLineState state_;
};

class CXRowStateAction : public CXAction {
 public:
  CXRowStateAction(CXDocument* document, int32_t row);
  ~CXRowStateAction() override;
  void Undo(CXDocument* document) override;
  void Redo(CXDocument* document) override;

 private:
  int32_t row_;
  CXLineState state_;
};

// A stored width or height (65535 the default; column or row 0 the
// default size itself).
class CXColumnWidthAction : public CXAction {
 public:
  CXColumnWidthAction(CXDocument* document, int32_t column);
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

 private:
  void Swap(CXDocument* document);
  int32_t column_;
  int16_t width_;
};

class CXRowHeightAction : public CXAction {
 public:
  CXRowHeightAction(CXDocument* document, int32_t row);
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

 private:
  void Swap(CXDocument* document);
  int32_t row_;
  int16_t height_;
};

// Lines inserted or deleted. Built right after the change: the action
// takes the step the change left in the sheet's reference log, by which
// its undo puts every formula, cell, name and range back exactly; its redo
// makes the change again and takes the new step.
class CXLinesAction : public CXAction {
 public:
  CXLinesAction(CXDocument* document, int32_t kind, bool columns, bool inserted, int32_t first, int32_t count);
  ~CXLinesAction() override;
  void Undo(CXDocument* document) override;
  void Redo(CXDocument* document) override;
  int32_t First() const { return first_; }
  int32_t Count() const { return count_; }

 private:
  void TakeStep(CXDocument* document);
  uint8_t columns_, inserted_;
  int32_t first_, count_;
  std::unique_ptr<CXReferenceLog::Step> step_;
};

class CXInsertColumnsAction : public CXLinesAction {
 public:
  CXInsertColumnsAction(CXDocument* document, int32_t first, int32_t count)
      : CXLinesAction(document, kCXActionInsert, true, true, first, count) {}
};
class CXInsertRowsAction : public CXLinesAction {
 public:
  CXInsertRowsAction(CXDocument* document, int32_t first, int32_t count)
      : CXLinesAction(document, kCXActionInsert, false, true, first, count) {}
};
class CXDeleteColumnsAction : public CXLinesAction {
 public:
  CXDeleteColumnsAction(CXDocument* document, int32_t first, int32_t count)
      : CXLinesAction(document, kCXActionNone, true, false, first, count) {}
};
class CXDeleteRowsAction : public CXLinesAction {
 public:
  CXDeleteRowsAction(CXDocument* document, int32_t first, int32_t count)
      : CXLinesAction(document, kCXActionNone, false, false, first, count) {}
};

// Columns (rows) of a range given a shown state: only those whose state
// differed are recorded, so an undo leaves alone the ones that already had
// it. Built before the change.
class CXVisibilityAction : public CXAction {
 public:
  CXVisibilityAction(CXDocument* document, bool columns, int32_t first, int32_t last, bool show);
  void Undo(CXDocument* document) override { Apply(document, shown_ == 0); }
  void Redo(CXDocument* document) override { Apply(document, shown_ != 0); }
  const std::vector<int32_t>& Lines() const { return lines_; }

 private:
  void Apply(CXDocument* document, bool show);
  uint8_t columns_, shown_;
  std::vector<int32_t> lines_;
};

class CXColumnVisibilityAction : public CXVisibilityAction {
 public:
  CXColumnVisibilityAction(CXDocument* document, int32_t first, int32_t last, bool show)
      : CXVisibilityAction(document, true, first, last, show) {}
};
class CXRowVisibilityAction : public CXVisibilityAction {
 public:
  CXRowVisibilityAction(CXDocument* document, int32_t first, int32_t last, bool show)
      : CXVisibilityAction(document, false, first, last, show) {}
};

// A page break toggled before the current column (row): undone and redone
// by the same toggle.
class CXColumnPageBreakAction : public CXAction {
 public:
  explicit CXColumnPageBreakAction(CXDocument* document);
  CXColumnPageBreakAction(CXDocument* document, int32_t column) : CXAction(kCXActionColumnBreak), column_(column) {}
  void Undo(CXDocument* document) override;
  void Redo(CXDocument* document) override { Undo(document); }

 private:
  int32_t column_;
};

class CXRowPageBreakAction : public CXAction {
 public:
  explicit CXRowPageBreakAction(CXDocument* document);
  CXRowPageBreakAction(CXDocument* document, int32_t row) : CXAction(kCXActionRowBreak), row_(row) {}
  void Undo(CXDocument* document) override;
  void Redo(CXDocument* document) override { Undo(document); }

 private:
  int32_t row_;
};

// The linked block's first row and table: given back on undo.
class CXLinkedRowsAction : public CXAction {
 public:
  explicit CXLinkedRowsAction(CXDocument* document);
  void Undo(CXDocument* document) override;
  void Redo(CXDocument*) override {}

 private:
  int32_t firstRow_ = 0;
  int16_t table_ = 0;
};

// A formula cell's compiled formula before a change rewrote it: put back
// on undo.
class CXFormulaRefAction : public CXAction {
 public:
  CXFormulaRefAction(CXDocument* document, int32_t column, int32_t row);
  ~CXFormulaRefAction() override;
  void Undo(CXDocument* document) override;
  void Redo(CXDocument*) override {}

 private:
  int32_t column_, row_;
  std::unique_ptr<CXCell> formula_;
};

// A block moved (direction 0 a move, 1 and 2 shifts over deleted cells,
// 3 and 4 shifts that make room). Built right after the move, taking its
// step of the reference log as the line actions do.
class CXMoveCellsAction : public CXAction {
 public:
  CXMoveCellsAction(CXDocument* document, const CXRange& source, const CXRange& destination, int16_t direction);
  ~CXMoveCellsAction() override;
  void Undo(CXDocument* document) override;
  void Redo(CXDocument* document) override;
  // The opposite direction: 1 and 4, 2 and 3 swap, 0 stays.
  static int16_t Opposite(int16_t direction);

 private:
  CXRange source_, destination_;
  int16_t direction_;
  std::unique_ptr<CXReferenceLog::Step> step_;
};

// --- the document's lists --------------------------------------------------------

class CXNamesAction : public CXAction {
 public:
  explicit CXNamesAction(CXDocument* document);
  ~CXNamesAction() override;
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

 private:
  void Swap(CXDocument* document);
  std::unique_ptr<CXCellNameList> names_;
};

// The attribute ranges and the cells' own attribute objects (shared, kept
// referenced here).
class CXAttributesAction : public CXAction {
 public:
  explicit CXAttributesAction(CXDocument* document, int32_t kind = kCXActionAttributes);
  ~CXAttributesAction() override;
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

  struct Own {
    int32_t column, row;
    CXSharedAttributes* attributes;  // retained
  };

 private:
  void Swap(CXDocument* document);
  std::unique_ptr<CXRangeAttributeMap> ranges_;
  std::vector<Own> cells_;
};

// The three default attribute sets, the format list, the font table, the
// input filters, the style list, and the default row height, column-header
// height and row-header width.
class CXStylesAction : public CXAction {
 public:
  explicit CXStylesAction(CXDocument* document);
  ~CXStylesAction() override;
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

 private:
  struct Saved;
  void Swap(CXDocument* document);
  std::unique_ptr<Saved> saved_;
};

// The font table.
class CXListAction : public CXAction {
 public:
  explicit CXListAction(CXDocument* document);
  ~CXListAction() override;
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

 private:
  void Swap(CXDocument* document);
  std::unique_ptr<FontList> fonts_;
};

class CXBordersAction : public CXAction {
 public:
  explicit CXBordersAction(CXDocument* document);
  ~CXBordersAction() override;
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

 private:
  void Swap(CXDocument* document);
  std::unique_ptr<CXBorderMap> borders_;
};

class CXPrintRangesAction : public CXAction {
 public:
  explicit CXPrintRangesAction(CXDocument* document);
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

 private:
  void Swap(CXDocument* document);
  std::vector<CXRange> ranges_;
};

// The selected ranges and the current cell.
class CXSelectionAction : public CXAction {
 public:
  CXSelectionAction(CXDocument* document, int32_t kind);
  void Undo(CXDocument* document) override { Swap(document); }
  void Redo(CXDocument* document) override { Swap(document); }

 private:
  void Swap(CXDocument* document);
  std::vector<VGridRange> ranges_;
  int32_t column_ = 0, row_ = 0;
};
