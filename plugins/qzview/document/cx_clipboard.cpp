// The sheet's clipboard: its own cell stream ('CLRX'), the cells' text for
// other programs ('TEXT') and a picture of a copied range ('PICT'), through
// the framework's clipboard; the edit commands of the sheet view and the
// edit menu's state.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/framework.h"
#include "platform/ui/input.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_cell.h"

namespace {

constexpr FourCharCode kClipCellsType = FourCC("CLRX");
constexpr FourCharCode kClipTextType = FourCC("TEXT");
constexpr FourCharCode kClipPictureType = FourCC("PICT");
constexpr int16_t kClipMessageList = 12260;
constexpr int16_t kClipLockedAlert = 48;
// The text of a copy stops growing past this many characters.
constexpr int32_t kClipTextLimit = 100000;
constexpr int32_t kClipShiftKey = 0x10;
// The prompts of the clipboard options: cut, paste, clear.
constexpr int16_t kClipCutPrompt = 22;
constexpr int16_t kClipPastePrompt = 23;
constexpr int16_t kClipClearPrompt = 24;
constexpr int32_t kClipClearWithOptionsAction = 235;

bool ClipShiftHeld() { return (win::GetKeyState(kClipShiftKey) & 0x8000) != 0; }

}  // namespace

bool CXDocument::AcceptsScrapType(FourCharCode type) {
  return type == kClipPictureType || type == kClipCellsType || type == kClipTextType;
}

// --- copy --------------------------------------------------------------------------------

void CXDocument::CopyRangeText(const CXRange& range, VString* text) {
  text->Empty(false);
  const bool withHidden = store_.display.copyHidden != 0;
  for (int32_t row = range.top; row <= range.bottom && text->GetLength() <= kClipTextLimit; ++row) {
    if (!withHidden && !IsRowShown(row)) continue;
    for (int32_t column = range.left; column <= range.right && text->GetLength() <= kClipTextLimit; ++column) {
      if (!withHidden && !IsColumnShown(column)) continue;
      if (!withHidden) {
        CXCellAttributes attributes;
        ResolveAttributes(&attributes, column, row, true);
        if (attributes.hidden == 1) continue;
      }
      if (quoteChar_ != 0) text->AppendChar(quoteChar_, 1);
      std::unique_ptr<VValue> value(GetCellValue(column, row));
      if (value) {
        VUniString shown;
        value->GetString(&shown, nullptr);
        text->AppendString(&shown);
      }
      if (quoteChar_ != 0) text->AppendChar(quoteChar_, 1);
      text->AppendChar(columnSeparator_, 1);
    }
    text->AppendChar(rowEnd_, 1);
  }
}

void CXDocument::Copy(bool text, bool picture) {
  ClipboardClear();
  // Selected pictures: the first one's picture goes alone as 'PICT'.
  if (CountSelectedPictures() > 0) {
    for (int32_t i = 1; i <= store_.pictures.GetCount(); ++i) {
      const CXPictureObject* picture = store_.pictures.GetAt(i);
      if (!picture->selected) continue;
      if (const VPicture* shown = picture->GetPicture()) (void)ClipboardPutPicture(shown);
      break;
    }
    return;
  }
  const std::vector<CXRange> ranges = SelectedRanges();
  if (ranges.size() == 1) {
    CXRange range = ranges[0];
    int32_t lastColumn = 0, lastRow = 0;
    (void)GetUsedExtent(&lastColumn, &lastRow, &range);
    range.right = std::min(range.right, lastColumn);
    range.bottom = std::min(range.bottom, lastRow);
    if (!range.IsEmpty()) {
      if (text) {
        VUniString cells;
        CopyRangeText(range, &cells);
        if (cells.GetLength() > 0) (void)ClipboardPutText(&cells);
      }
      if (picture) {
        std::unique_ptr<VEMFPicture> drawn(RangePicture(VGridRange{range.left, range.top, range.right, range.bottom}));
        if (drawn) (void)ClipboardPutPicture(drawn.get());
      }
    }
  }
  // The cell stream of every selected range; a failed write puts nothing.
  Handle block = nullptr;
  int16_t error = 0;
  {
    VHandleStream stream(&block);
    error = stream.OpenForWrite();
    if (error == 0) error = WriteCellStream(&stream, nullptr);
    stream.CloseWrite(true);
  }
  if (block) {
    if (error == 0) {
      const int32_t size = gMemoryMgr->GetHandleSize(block);
      if (size > 0) (void)ClipboardPutData(kClipCellsType, *block, size);
    }
    gMemoryMgr->DisposeHandle(block);
  }
}

void CXDocument::Cut(bool values, bool formulas, bool attributes, bool borders, bool notify) {
  Copy(true, true);
  (void)Clear(values, formulas, attributes, borders, notify);
}

void CXDocument::CutCommand() {
  if (CountSelectedPictures() > 0) {
    Copy(true, true);
    (void)store_.pictures.DeleteSelected(this);
    return;
  }
  bool flags[4] = {true, true, true, true};
  if (ClipShiftHeld() && !CXAskClipboardOptions(this, kClipCutPrompt, flags)) return;
  Cut(flags[0], flags[1], flags[2], flags[3], true);
  SendChangedCells();
}

// --- paste -------------------------------------------------------------------------------

void CXDocument::PasteText(const VString* text, bool notify) {
  int32_t startColumn = 0, startRow = 0;
  GetCurrentCell(&startColumn, &startRow);
  startColumn = std::max(startColumn, 1);
  startRow = std::max(startRow, 1);
  struct Field {
    int32_t column, row;
    VUniString text;
  };
  // Lines end at CR (a LF right after it is skipped; any other LF is text),
  // fields at tab.
  std::vector<Field> fields;
  const int32_t length = text->GetLength();
  int64_t column = startColumn, row = startRow;
  VUniString field;
  auto endField = [&]() {
    if (field.GetLength() > 0 && column <= GetColumnCount() && row <= GetRowCount())
      fields.push_back(Field{int32_t(column), int32_t(row), field});
    field.Empty(false);
  };
  for (int32_t i = 1; i <= length; ++i) {
    const char16_t unit = text->GetUniChar(i);
    if (unit == 13) {
      endField();
      column = startColumn;
      ++row;
      if (i < length && text->GetUniChar(i + 1) == 10) ++i;
    } else if (unit == 9) {
      endField();
      ++column;
    } else {
      field.AppendChar(unit, 1);
    }
  }
  endField();
  // A field for a cell that may not be edited stops the paste before any
  // cell changes, so nothing is left half pasted.
  for (const Field& f : fields) {
    if (IsCellEditable(f.column, f.row)) continue;
    VStr<255> alert;
    PluginString(kClipMessageList, kClipLockedAlert, &alert);
    if (alert.GetLength() == 0) alert.SetCString("Locked cells cannot be changed.", 1);
    HostAlert(&alert);
    return;
  }
  OpenUndoGroup(0);
  for (const Field& f : fields) {
    auto* value = new VUniString;
    value->SetString(&f.text);
    CXCellAttributes attributes;
    ResolveAttributes(&attributes, f.column, f.row, true);
    // As if typed (the commit records the cell for undo): a refused entry (a formula the sheet does not allow)
    // leaves that cell and the paste goes on.
    const size_t noted = changedCells_.size();
    try {
      (void)CommitCellValue(f.column, f.row, value, attributes.formats.asText == 1);
    } catch (const CXLanguageErrorKind&) {
    }
    // Without notify (a language command's paste) no cell is told later.
    if (!notify && changedCells_.size() > noted) changedCells_.resize(noted);
  }
  CloseUndoGroup();
}

void CXDocument::Paste(bool values, bool formulas, bool attributes, bool borders, bool notify) {
  if (ClipboardGetSize(kClipCellsType) > 0) {
    if (Handle block = ClipboardGetData(kClipCellsType)) {
      {
        VBlockStream stream(*block, gMemoryMgr->GetHandleSize(block));
        // Data that is no cell stream, or a damaged one, pastes nothing.
        if (stream.OpenForRead() == 0) {
          try {
            (void)ReadCellStream(&stream, values, formulas, attributes, borders, notify);
          } catch (const CXLanguageErrorKind&) {
          }
        }
      }
      gMemoryMgr->DisposeHandle(block);
    }
    EndEditing(false);
    EvaluateAll(true);
    SetChanged();
  } else if (ClipboardGetSize(kClipTextType) > 0) {
    VUniString text;
    if (ClipboardGetTextInto(&text)) PasteText(&text, notify);
    EndEditing(false);
    EvaluateAll(true);
    SetChanged();
  } else if (ClipboardGetSize(kClipPictureType) > 0) {
    // A picture over the current cell, the only one selected.
    if (VPICTPicture* picture = ClipboardGetPicture()) {
      SelectNone(currentColumn_, currentRow_, true);
      const int32_t number = AddPicture(picture);
      (void)store_.pictures.SelectOnly(store_.pictures.GetAt(number));
      SetChanged();
    }
  }
  ShowCurrentCellInEntryBar();
}

void CXDocument::PasteCommand() {
  if (ClipShiftHeld() && ClipboardGetSize(kClipCellsType) > 0) {
    PasteWithOptions();
    return;
  }
  Paste(true, true, true, true, true);
  SendChangedCells();
}

void CXDocument::PasteWithOptions() {
  bool flags[4] = {true, true, true, true};
  if (!CXAskClipboardOptions(this, kClipPastePrompt, flags)) return;
  Paste(flags[0], flags[1], flags[2], flags[3], true);
  SendChangedCells();
}

// --- edit commands -------------------------------------------------------------------------

bool CXDocument::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code < 1 || code > 7) return CXSheetGrid::HandleMessage(sender, code, value);
  if (cellEditor_) return cellEditor_->HandleMessage(sender, code, value);
  switch (code) {
    case 1:
      UndoStep();
      SetChanged();
      break;
    case 2:
      RedoStep();
      SetChanged();
      break;
    case 3:
      CutCommand();
      break;
    case 4:
      Copy(true, true);
      break;
    case 5:
      PasteCommand();
      break;
    case 6: {
      if (CountSelectedPictures() > 0) {
        (void)store_.pictures.DeleteSelected(this);
        break;
      }
      bool flags[4] = {true, true, true, true};
      if (area_ && area_->IsActionOff(kClipClearWithOptionsAction)) break;
      if (!CXAskClipboardOptions(this, kClipClearPrompt, flags)) break;
      (void)Clear(flags[0], flags[1], flags[2], flags[3], true);
      SendChangedCells();
      break;
    }
    case 7:
      SelectAll();
      break;
  }
  return true;
}

int32_t CXDocument::GetEditMenuState() {
  int32_t state = 124;
  if (CountSelectedPictures() > 0) state = 124;
  else if (selection_.GetCount() == 0) state = 16;
  else if (SelectionCrossesLinkedRows()) state = 88;
  if (HasUndoSteps()) state |= 1;
  if (HasRedoSteps()) state |= 2;
  return state;
}
