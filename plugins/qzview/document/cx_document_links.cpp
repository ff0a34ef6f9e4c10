// The document's linked columns: linking columns to arrays, fields and
// methods, keeping the sheet's rows in step with the linked rows, the
// host's change notices; and the two drag records.
#include <algorithm>
#include <cstring>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/vhost_bridge.h"
#include "platform/base/ref_table.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_package.h"

namespace cx_document_links_impl {

// The error numbers CheckArrayNames raises: not an array variable, an array kind that cannot be
// linked, and arrays of unequal size.
constexpr int16_t kLinkNotAVariable = 6;
constexpr int16_t kLinkBadArrayKind = 7;
constexpr int16_t kLinkSizesDiffer = 11;
constexpr size_t kMethodNameLimit = 31;
// The block cache slot of formula evaluation (views draw with slot 1).
constexpr int32_t kLinkedFormulaSlot = 2;
// Rows asked for at once by BoundValue, the requested row included.
constexpr int32_t kLinkedFormulaRows = 256;

// Recording stays off while the sheet follows its linked rows.
class SuspendedUndo {
 public:
  // A null list is accepted and makes the guard do nothing. As Resume sits in the destructor,
  // recording comes back on every way out of the scope, an exception included.
  explicit SuspendedUndo(CXUndoList* list) : list_(list) {
    if (list_) list_->Suspend();
  }
  ~SuspendedUndo() {
    if (list_) list_->Resume();
  }
  SuspendedUndo(const SuspendedUndo&) = delete;
  SuspendedUndo& operator=(const SuspendedUndo&) = delete;

 private:
  CXUndoList* list_;
};

// Copied byte by byte because the fields lie at offsets such as 2 and 90, which are not aligned
// for a 4-byte read through a pointer.
int32_t DragBlockLong(const uint8_t* block, int32_t at) {
  int32_t value;
  std::memcpy(&value, block + at, 4);
  return value;
}

int16_t DragBlockWord(const uint8_t* block, int32_t at) {
  int16_t value;
  std::memcpy(&value, block + at, 2);
  return value;
}

}  // namespace cx_document_links_impl

using namespace cx_document_links_impl;

// 0 without links, 2 for arrays, 1 for anything else. The first linked column alone decides; later
// columns are not looked at.
int16_t CXDocument::LinkedBlockKind() const {
  const CXLinkedRows* rows = LinkedRows();
  const CXColumnLink* first = rows && !rows->HasNoLinks() ? rows->LinkOfColumn(rows->FirstLinkColumn()) : nullptr;
  if (!first) return 0;
  return first->IsArrayLink() ? 2 : 1;
}

bool CXDocument::IsInLinkedRows(int32_t column, int32_t row) const {
  return store_.linkedRows && store_.linkedRows->Contains(column, row);
}

// On false the two outputs are left untouched, so callers that go on regardless must set them
// beforehand, as CellChanged does.
bool CXDocument::DynamicRows(int32_t* first, int32_t* count) const {
  const CXLinkedRows* rows = LinkedRows();
  if (!rows || rows->RowCount() <= 0) return false;
  *first = rows->FirstRow();
  *count = rows->RowCount();
  return true;
}

// Asks about the column as a whole, whatever the row; IsInLinkedRows is the test for a single
// cell.
bool CXDocument::IsBoundColumn(int32_t column) const {
  return store_.linkedRows && store_.linkedRows->LinkOfColumn(column) != nullptr;
}

// Null outside the linked block. Row 100 of a block ending at row 1000 requests rows 100 to 355;
// near the end the request stops at the last linked row.
VValue* CXDocument::BoundValue(int32_t column, int32_t row) {
  CXLinkedRows* rows = LinkedRows();
  if (!rows || !rows->Contains(column, row)) return nullptr;
  // Formulas walk down a column: one request serves the rows that follow.
  (void)rows->GetBlock(kLinkedFormulaSlot, row, row,
                       int32_t(std::min<int64_t>(int64_t(row) + kLinkedFormulaRows - 1, rows->LastRow())));
  return rows->ValueAt(column, row);
}

// Runs over the whole linked block. An absent or empty block gives false without asking for an
// aggregate.
bool CXDocument::BoundAggregate(int32_t column, int32_t kind, double* out) {
  CXLinkedRows* rows = LinkedRows();
  return rows && rows->RowCount() > 0 &&
         rows->AggregateAt(column, kind, rows->FirstRow(), int32_t(rows->LastRow()), out);
}

// Must follow the creation of each block: it gives the block its ways back to this document and
// registers the links it already holds. The callbacks capture this, so the block must not outlive
// the document.
void CXDocument::AttachLinkedRows() {
  CXLinkedRows* rows = LinkedRows();
  if (!rows) return;
  rows->areaReference = HostAreaReference();
  rows->redraw = [this](int32_t first, int32_t last) {
    for (int32_t column = first; column <= last && column > 0; ++column)
      VGrid::InvalidateColumn(column, false, kInvalNative);
  };
  rows->busy = [this](bool on) {
    if (!area_) return;
    if (on) area_->BeginCommand();
    else area_->EndCommand();
  };
  // Without an area there is nobody to register with; the callbacks above are in place all the
  // same.
  if (rows->areaReference == 0) return;
  for (const auto& link : rows->Links()) (void)link->Register(rows->areaReference);
}

// Detach comes before the reset because it needs the links still alive to release them from the
// area.
void CXDocument::DropLinkedRows() {
  if (!store_.linkedRows) return;
  store_.linkedRows->Detach(HostAreaReference());
  store_.linkedRows.reset();
}

// Refreshes the linked block and then makes the sheet's rows match its new count. First row and
// old count are read up front, since the block may be gone by the time they are needed.
void CXDocument::SyncLinkedRows() {
  SuspendedUndo suspended(undoList_.get());
  CXLinkedRows* rows = LinkedRows();
  const int32_t first = rows ? rows->FirstRow() : 0;
  const int32_t before = rows ? rows->RowCount() : 0;
  int32_t after = 0;
  // The last link has gone: after stays 0, so the branch below deletes every row the block used to
  // cover.
  if (rows && rows->HasNoLinks()) {
    DropLinkedRows();
  } else if (rows) {
    rows->Refresh(HostAreaReference());
    after = rows->RowCount();
  }
  // A block at row 5 that shrinks from 10 rows to 7 loses 3 rows starting at row 12, its own tail;
  // rows below it move up.
  if (after < before) {
    DeleteLines(false, first + after, before - after);
  } else if (after == before) {
    SetChanged();
  } else if (before > 0) {
    // The new rows follow the block's last row and take its look.
    const int32_t last = first + before - 1;
    InsertLines(false, last + 1, after - before);
    // The looks are gathered first and applied later, so that no cell is placed while ForEachCell
    // is still walking. With a block at row 5 growing from 10 rows to 13, last is 14, the new rows
    // start at 15 and end is 17.
    std::vector<std::pair<int32_t, CXSharedAttributes*>> looks;
    ForEachCell(1, last, kCXLastLine, last, [&looks](CXCell* cell, int32_t column, int32_t) {
      looks.emplace_back(column, cell->Attributes());
      return false;
    });
    const int64_t end = int64_t(last) + (after - before);
    // Whatever look the inserted rows came with is cleared, so that a column whose cell in the
    // last row has no look does not keep another one.
    ForEachCell(1, last + 1, kCXLastLine, int32_t(end), [](CXCell* cell, int32_t, int32_t) {
      cell->SetAttributes(nullptr);
      return false;
    });
    for (const auto& [column, look] : looks)
      for (int64_t row = last + 1; row <= end && look; ++row) {
        // An existing cell takes the look and keeps its content; where there is none, an empty
        // cell is placed to carry it.
        if (CXCell* cell = CellAt(column, int32_t(row))) cell->SetAttributes(look);
        else PlaceCell(column, int32_t(row), new CXEmptyCell(look));
      }
    if (const int32_t height = GetRowHeight(last, false); height != GetDefaultRowHeight())
      for (int64_t row = last + 1; row <= end; ++row) SetRowHeight(int16_t(height), int32_t(row), false);
  } else {
    InsertLines(false, first, after);
  }
}

// Puts one link into the block, starting a block at row 1 if there is none. A column holds one
// link, so an earlier one is taken off the area and removed first. The sheet's rows are not
// adjusted here: callers add all their links and then call SyncLinkedRows once.
void CXDocument::AddLinkedColumn(CXColumnLink* link) {
  CXLinkedRows* rows = LinkedRows();
  if (!rows) {
    store_.linkedRows = std::make_unique<CXLinkedRows>(1);
    AttachLinkedRows();
    rows = LinkedRows();
  }
  const int32_t area = HostAreaReference();
  if (CXColumnLink* old = rows->LinkOfColumn(link->GetColumn())) {
    old->Unregister(area);
    (void)rows->RemoveLink(old);
  }
  rows->AddLink(link);
  if (area != 0) (void)link->Register(area);
  // A link to column 12 in a sheet of 10 columns appends two.
  if (link->GetColumn() > GetColumnCount()) AppendColumns(link->GetColumn() - GetColumnCount(), true);
  SetModified();
}

// The row matters just when a block is started here; an existing block keeps its first row.
void CXDocument::LinkColumnsToArrays(int32_t row, int32_t column, const std::vector<VUniString>& names) {
  if (!store_.linkedRows) {
    store_.linkedRows = std::make_unique<CXLinkedRows>(row);
    AttachLinkedRows();
  }
  // From the last name to the first, so the sheet is widened in one step: three names at column 10
  // of a 9-column sheet append three columns for the first link made and none for the others.
  for (size_t i = names.size(); i-- > 0;) {
    VUniString name(&names[i]);
    const int32_t scope = VHostBridge::ClassifyVariableName(&name);
    AddLinkedColumn(new CXArrayColumnLink(column + int32_t(i), &name, int16_t(scope)));
  }
  SyncLinkedRows();
  SetModified();
}

// The length of fields sets how many columns are linked; the other lists may be shorter. A missing
// table means the master table and a missing type of a field is passed as -1.
void CXDocument::LinkColumnsToFields(int32_t row, int32_t column, int16_t table, const std::vector<int16_t>& tables,
                                     const std::vector<int16_t>& fields, const std::vector<int32_t>& types,
                                     const std::vector<VUniString>* methods) {
  if (!store_.linkedRows) {
    store_.linkedRows = std::make_unique<CXLinkedRows>(row);
    AttachLinkedRows();
  }
  store_.linkedRows->SetMasterTable(table);
  for (size_t i = 0; i < fields.size(); ++i) {
    const int32_t at = column + int32_t(i);
    // A zero field or a zero table makes a method column. With fields 3, 0 and tables 2, the first
    // column shows field 3 of table 2 and the second calls a method.
    if (fields[i] != 0 && (i >= tables.size() || tables[i] != 0)) {
      AddLinkedColumn(new CXFieldColumnLink(at, table, i < tables.size() ? tables[i] : table, fields[i],
                                            i < types.size() ? types[i] : -1));
    } else {
      VUniString method;
      if (methods && i < methods->size()) {
        method.SetString(&(*methods)[i]);
        if (size_t(method.GetLength()) > kMethodNameLimit) (void)method.SetLength(int32_t(kMethodNameLimit));
      }
      // Without an entry in types, the fields entry serves as the method column's type; without a
      // name the link is made with an empty one.
      AddLinkedColumn(new CXMethodColumnLink(at, &method, i < types.size() ? types[i] : fields[i]));
    }
  }
  SyncLinkedRows();
  SetModified();
}

// SyncLinkedRows does the rest: if no link is left, it drops the block and deletes its rows.
void CXDocument::UnlinkColumns(int32_t firstColumn, int32_t count) {
  if (CXLinkedRows* rows = LinkedRows()) rows->RemoveColumns(HostAreaReference(), firstColumn, count, false);
  SyncLinkedRows();
  SetModified();
}

void CXDocument::ReplaceLinkedColumns(int32_t firstRow, int16_t masterTable, const std::vector<CXColumnLink*>& links) {
  // Unlinking every column lets SyncLinkedRows drop the old block, so that the new one can start
  // at firstRow.
  if (LinkedRows()) UnlinkColumns(1, GetColumnCount());
  if (!links.empty()) {
    if (!store_.linkedRows) {
      store_.linkedRows = std::make_unique<CXLinkedRows>(firstRow);
      AttachLinkedRows();
    }
    store_.linkedRows->SetMasterTable(masterTable);
    for (CXColumnLink* link : links) AddLinkedColumn(link);
    SyncLinkedRows();
  }
  SetModified();
  SetChanged();
}

// Checks the names before they are linked. The rows are synchronized first so that the new arrays
// are compared with the block's present count.
void CXDocument::CheckArrayNames(const std::vector<VUniString>& names) {
  SyncLinkedRows();
  // -1 means no size is known yet, and the first array then sets it: without a block, arrays of 5,
  // 5 and 6 elements raise the size error at the third.
  int32_t expected = LinkedRows() ? LinkedRows()->RowCount() : -1;
  for (const VUniString& given : names) {
    VUniString name(&given);
    const int32_t scope = VHostBridge::ClassifyVariableName(&name);
    TaggedValue record{};
    record.tag = kTagUndefined;
    if (!VHostBridge::GetVariableRecord(&name, scope, &record)) RaiseError(kLinkNotAVariable);
    const int16_t kind = record.tag;
    const int32_t size = ArrayCount(&record);
    // Kind and size are taken out before this, and the record is released before the checks below,
    // so that a raised error leaves nothing held.
    ReleaseHostValue(&record);
    // Tested before the range, as 26 and 29 lie outside it and would otherwise be reported as not
    // being arrays. What passes both tests is 14 to 19, 21 and 22.
    if (kind == 20 || kind == 26 || kind == 29) RaiseError(kLinkBadArrayKind);
    // Arrays of pointers to arrays are not followed here.
    if (kind < 14 || kind > 22) RaiseError(kLinkNotAVariable);
    if (expected < 0) expected = size;
    else if (size != expected) RaiseError(kLinkSizesDiffer);
  }
}

// Passes a host notice on to the watchers it names. When all links are available they react at
// once and the rows are synchronized; otherwise field and table watchers are just marked, and the
// area is asked to refit later. Other kinds of watcher react at once in both cases.
void CXDocument::HostLinksChanged(const uint32_t* watchers, int32_t count) {
  CXLinkedRows* rows = LinkedRows();
  // Read once before any watcher runs, so that one notice is treated the same way from its first
  // watcher to its last.
  const bool available = !rows || rows->AllAvailable();
  for (int32_t i = count - 1; i >= 0 && rows; --i) {
    CXLinkWatcher* watcher = rows->FindWatcher(watchers[i]);
    // A number without a watcher is passed over; the link may have been removed since the notice
    // was made.
    if (!watcher) continue;
    const int16_t kind = watcher->WatchKind();
    if (available || (kind != kCXWatchField && kind != kCXWatchTable)) {
      watcher->OnHostChange(rows);
    } else {
      watcher->signalled = 1;
      rows->MarkPending();
    }
  }
  if (available) SyncLinkedRows();
  else if (area_) area_->RefitLinkedRowsLater();
  SetModified();
}

void LinkedRowsCallback(CXPlugIn* area, const uint32_t* watchers, int32_t count) {
  if (area && area->Document()) area->Document()->HostLinksChanged(watchers, count);
}

// --- drag records ------------------------------------------------------------------

void CXDocument::TakeDragBlock(const uint8_t* block) {
  // The drop side is filled from the block each time. The source side depends on where the drag
  // began: this area, another open sheet, or elsewhere.
  if (!block) return;
  dropTarget_.dragWord = DragBlockLong(block, 2);
  std::memcpy(dropTarget_.hostRecord, block + 140, sizeof dropTarget_.hostRecord);
  dropTarget_.hostReference = DragBlockLong(block, 90);
  dropTarget_.objectReference = DragBlockLong(block, 98);
  dropTarget_.pointH = DragBlockWord(block, 34);
  dropTarget_.pointV = DragBlockWord(block, 32);
  const int32_t source = DragBlockLong(block, 94);
  // Dragged within the same area: dragSource_ already describes it and must not be overwritten
  // from the block.
  if (source == dropTarget_.objectReference) return;
  CXPlugIn* sheet = source != 0 && package_ ? package_->AreaOfToken(uint32_t(source)) : nullptr;
  // The other sheet's own source record says more than the block, such as the column, so it is
  // copied whole. That sheet in turn learns where the drop landed.
  if (sheet && sheet->Document() && sheet->Document() != this) {
    CopyDragSource(sheet->Document());
    sheet->Document()->CopyDropTarget(dropTarget_);
    return;
  }
  dragSource_.dragWord = DragBlockLong(block, 14);
  std::memcpy(dragSource_.hostRecord, block + 102, sizeof dragSource_.hostRecord);
  dragSource_.hostReference = DragBlockWord(block, 26);
  dragSource_.objectReference = source;
  // Column, kind and point are cleared so that nothing of an earlier drag is left in the record.
  dragSource_.column = 0;
  dragSource_.row = DragBlockLong(block, 22);
  dragSource_.kind = 0;
  dragSource_.pointH = dragSource_.pointV = 0;
}

void CXDocument::CopyDragSource(const CXDocument* other) {
  if (other && other != this) dragSource_ = other->dragSource_;
}

void CXDocument::CopyDropTarget(const DragRecord& record) { dropTarget_ = record; }
