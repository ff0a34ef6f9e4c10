// The drag-and-drop state of a sheet read by the language (commands 258
// to 260): the document's drag-source and drop-target records.
#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "platform/mem/handles.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/package/cx_commands.h"
#include "plugins/qzview/package/cx_package.h"

namespace cx_drag_commands_impl {

constexpr int16_t kDragRecordKind = 12;
constexpr int32_t kDragHostRecordSize = 38;
// Selectors 0 to 6 read the source record, 7 to 14 the target's; the
// target's last one is the value carried along with the record.
constexpr int32_t kFirstTargetSelector = 7;
constexpr int32_t kLastSelector = 14;

// The drop point as an offset inside the cell under it: the row header
// and the scrolled-off part of the sheet are taken off first.
void PointInCell(const CXDocument* document, int32_t* h, int32_t* v) {
  const int32_t firstColumn = std::max(document->GetFirstVisibleColumn(1), 1);
  const int32_t firstRow = std::max(document->GetFirstVisibleRow(1), 1);
  const int32_t x = *h - document->GetRowHeaderWidth(true) + document->GetColumnOffset(firstColumn, true) -
                    document->GetColumnOffset(1, true);
  const int32_t y = *v - document->GetColumnHeaderHeight(true) + document->GetRowOffset(firstRow, true) -
                    document->GetRowOffset(1, true);
  const VGrid* grid = document;
  *h = x - document->GetColumnOffset(grid->ColumnAt(x, true), true);
  *v = y - document->GetRowOffset(grid->RowAt(y, true), true);
}

// One field of a record: 0 the object reference, 1 the column, 2 the
// row, 3 the drag kind, 4 and 5 the pointer's offsets inside the cell, 6
// the host reference, 7 the carried value.
int32_t DragField(const CXDocument* document, const CXDocument::DragRecord& record, int32_t field, bool target) {
  if (record.dragWord == 0 && record.objectReference == 0) return 0;
  int32_t h = record.pointH, v = record.pointV;
  if (target) PointInCell(document, &h, &v);
  switch (field) {
    case 0: return record.objectReference;
    case 1: return record.column;
    case 2: return record.row;
    case 3: return record.kind;
    case 4: return h;
    case 5: return v;
    case 6: return record.hostReference;
    default: return record.extra;
  }
}

// The record's 38 host bytes into the language's drag record variable.
void PutDragRecord(CXDocument* document, void* slot, const CXDocument::DragRecord& record) {
  auto* variable = static_cast<TaggedValue*>(slot);
  if (!variable || variable->tag != kTagPointer) document->RaiseError(kDragRecordKind);
  Handle target = ValuePointerHandle(variable);
  if (!target) {
    target = AllocZeroedHandle(kDragHostRecordSize);
    if (!target) document->RaiseError(kCXErrorHostFailed);
    SetValuePointerHandle(variable, target);
  } else if (HandleByteSize(target) < kDragHostRecordSize) {
    ResizeHandle(target, kDragHostRecordSize);
    if (HandleByteSize(target) < kDragHostRecordSize) document->RaiseError(kCXErrorHostFailed);
  }
  std::memcpy(*target, record.hostRecord, kDragHostRecordSize);
}

// The dragged values: the text of the dragged cell when the drag came from
// a sheet of this plug-in; nothing for a drag from elsewhere.
void PutDraggedValues(CXPackage* package, CXDocument* document, void* slot) {
  auto* array = static_cast<TaggedValue*>(slot);
  if (!array || !IsArrayTag(array)) return;
  if (!IsTextArrayTag(array)) document->RaiseError(kCXErrorNotATextArray);
  if (!ArrayResize(array, 0)) document->RaiseError(kCXErrorHostFailed);
  const CXDocument::DragRecord& source = document->DragSource();
  CXPlugIn* sheet = source.objectReference != 0 ? package->AreaOfToken(uint32_t(source.objectReference)) : nullptr;
  CXDocument* from = sheet ? sheet->Document() : nullptr;
  if (!from || source.column < 1 || source.row < 1) return;
  std::unique_ptr<VValue> value(from->GetCellValue(source.column, source.row));
  VUniString text;
  if (value) value->GetString(&text, nullptr);
  if (!ArrayAppendText(array, &text)) document->RaiseError(kCXErrorHostFailed);
}

}  // namespace cx_drag_commands_impl

using namespace cx_drag_commands_impl;

int32_t CXGetDragState(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  const int32_t selector = args.Long(1);
  if (selector < 0 || selector > kLastSelector) document->RaiseError(kCXErrorBadSetting);
  if (selector < kFirstTargetSelector) return DragField(document, document->DragSource(), selector, false);
  return DragField(document, document->DropTarget(), selector - kFirstTargetSelector, true);
}

int32_t CXGetDragSource(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  PutDragRecord(document, args.slots[1], document->DragSource());
  PutDraggedValues(package, document, args.slots[2]);
  return 0;
}

int32_t CXGetDropTarget(CXPackage* package, const CXCommandArgs& args) {
  CommandScope scope(package, uint32_t(args.Long(0)));
  CXDocument* document = scope.Document();
  PutDragRecord(document, args.slots[1], document->DropTarget());
  return 0;
}
