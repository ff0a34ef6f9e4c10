/*
 * Keeps the drag data in three tables: one block for a process, one report for a form window and
 * one for a plain window. A source frame fills its process's block, and the target stores a
 * completed copy as a report. The entries stay until the matching Forget function removes them, so
 * the owner of a process or window has to call it.
 */
#include "forms/dragdrop/drag_info.h"

#include <cstring>
#include <map>
#include <memory>

#include "forms/drawing/active_object_fields.h"
#include "forms/model/form_object.h"
#include "framework/views/frames/vdrop_site.h"
#include "platform/mem/handles.h"

namespace {

std::map<int16_t, std::unique_ptr<DragInfo>>& ProcessBlocks() {
  static std::map<int16_t, std::unique_ptr<DragInfo>> blocks;
  return blocks;
}

std::map<const FormWindow*, DragInfo>& Reports() {
  static std::map<const FormWindow*, DragInfo> reports;
  return reports;
}

// The description's numbers are 16-bit words in machine order.
void PutWord(uint8_t* out, int32_t at, int16_t value) { std::memcpy(out + at, &value, 2); }

std::map<WindowPtr, DragInfo>& WindowReports() {
  static std::map<WindowPtr, DragInfo> reports;
  return reports;
}

}  // namespace

void DescribeDragObject(Handle object, uint8_t* out, int16_t formTable, bool shownAsElement) {
  std::memset(out, 0, 8);
  // Null, an emptied handle or one shorter than an object head gives the eight zeros set above.
  if (!object || !*object || HandleByteSize(object) < int32_t(sizeof(FormObjectHead))) return;
  const uint8_t kind = ObjectHead(object)->kind;
  if (kind == kObjVariable && IsActiveObject(object)) {
    PutWord(out, 0, 1);
    PutWord(out, 2, shownAsElement ? 2 : 1);
    const uint8_t* name = ActiveData(object)->variableName;
    std::memset(out + 4, 0, 32);
    std::memcpy(out + 4, name, size_t(name[0] > 31 ? 31 : name[0]) + 1);
    PutWord(out, 36, -1);
    return;
  }
  if (kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject))) {
    const FieldObject* field = ObjectAs<FieldObject>(object);
    PutWord(out, 2, field->tableNumber);
    // The fallback replaces the field number alone: with field 0 and formTable 7 the word at 4
    // becomes 7, with formTable 0 it becomes 1. The table word at 2 stays as stored.
    const int16_t fallback = formTable != 0 ? formTable : int16_t(1);
    PutWord(out, 4, field->fieldNumber != 0 ? field->fieldNumber : fallback);
  }
}

bool PointInDragArea(const VDropSite* types, Point point, const Rect& objectRect) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  if (types) types->GetMargins(&left, &top, &right, &bottom);
  // The sums are made in 32 bits, so wide margins cannot overflow a 16-bit coordinate. Left and
  // top edges count, right and bottom do not: left 10, right 50 with margins 3 and 2 takes h from
  // 7 to 51.
  const int32_t h = point.h, v = point.v;
  return h >= objectRect.left - left && h < objectRect.right + right && v >= objectRect.top - top &&
         v < objectRect.bottom + bottom;
}

DragInfo* ProcessDragInfo(int16_t process) {
  if (process < 0) return nullptr;
  auto& block = ProcessBlocks()[process];
  // A new block is all zeros, so its source types are null and FormTypesMatch refuses it until a
  // source has filled it. The address stays the same until the process is forgotten.
  if (!block) block = std::make_unique<DragInfo>(DragInfo{});
  return block.get();
}

void ForgetProcessDragInfo(int16_t process) { ProcessBlocks().erase(process); }

const DragInfo* DropReportOf(const FormWindow* form) {
  const auto found = Reports().find(form);
  // The pointer leads into the table: the next drop on the form overwrites what it shows, and
  // ForgetDropReport ends its life.
  return found == Reports().end() ? nullptr : &found->second;
}

void SetDropReport(const FormWindow* form, const DragInfo& report) {
  if (form) Reports()[form] = report;
}

void ForgetDropReport(const FormWindow* form) { Reports().erase(form); }

const DragInfo* WindowDropReportOf(WindowPtr window) {
  const auto found = WindowReports().find(window);
  return found == WindowReports().end() ? nullptr : &found->second;
}

void SetWindowDropReport(WindowPtr window, const DragInfo& report) {
  if (window) WindowReports()[window] = report;
}

void ForgetWindowDropReport(WindowPtr window) { WindowReports().erase(window); }
