// The drag information of form drags: what the source of a drag leaves for
// the process that drags, and the drop report a target form window keeps.
//
// DragInfo is an in-process block (pointers are native width). Each process
// has one, filled by the source frame when its drag starts; a copy, completed
// by the target, becomes the target form window's drop report and stays
// there until the next drop on that window. The reports are kept here by
// form window and forgotten with ForgetDropReport when the window closes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

struct FormWindow;
class VDropSite;

// The data type of form drags, offered and taken by form objects.
constexpr char kFormDragType[] = "__OBJECTQZ__";
constexpr int32_t kFormDragOption = 1024;
// Elements: none under the mouse, and not looked up yet.
constexpr int32_t kNoElement = -1;
constexpr int32_t kElementUnknown = -1000;

struct DragInfo {
  int16_t header;          // first byte 1 in a drop report: a drop happened
  Handle targetObject;     // 0 in the source's block
  int32_t zero1;
  int32_t targetElement;   // -1 in the source's block
  Handle sourceObject;
  int32_t minusOne;        // -1
  int32_t sourceElement;   // under the mouse when the drag began
  int16_t sourceProcess;
  Point dropPoint;         // in a report: the drop, offset by the source frame's origin
  Point viewOrigin;        // in a report: the screen origin of the view of the drop
  FormWindow* sourceForm;
  uint8_t sourceVariable[32];  // PString
  uint8_t sourceFlag;
  int16_t zero2[2];
  VDropSite* sourceTypes;
  VDropSite* targetTypes;  // 0 in the source's block
  int32_t sourceWindowValue;
  int32_t draggingProcess;  // 0 in the source's block
  int32_t sourceValue;      // GetDragValue of the source
  int32_t targetValue;
  uint8_t sourceDescription[8 + 30];
  uint8_t targetDescription[8];
  uint8_t unset[28];
  int16_t after;  // the 16-bit value that follows the block
};

// The 8-byte description of a drag object (null: eight zeros). Active
// objects: 1, 2 when shown as an array element else 1, the variable name
// (32 bytes, running on over the bytes that follow `out`, which must have
// room for 38), -1; fields: 0, the table (a field 0: `formTable`, or 1 when
// that is 0), the field, 0.
void DescribeDragObject(Handle object, uint8_t* out, int16_t formTable, bool shownAsElement);

// Whether the object rectangle, widened by the type set's four margins (left,
// top, right, bottom), contains the point (the object's window coordinates).
bool PointInDragArea(const VDropSite* types, Point point, const Rect& objectRect);

// The process's block (created on first use; null for process numbers
// outside 0..32767). The program forgets a process's block when it ends.
DragInfo* ProcessDragInfo(int16_t process);
void ForgetProcessDragInfo(int16_t process);

// The form window's last drop report, null until a drop happened.
const DragInfo* DropReportOf(const FormWindow* form);
void SetDropReport(const FormWindow* form, const DragInfo& report);
void ForgetDropReport(const FormWindow* form);
// The last drop report of a window of a window kind or of a package window
// (drops on the window itself, not on a form object), null until a drop.
const DragInfo* WindowDropReportOf(WindowPtr window);
void SetWindowDropReport(WindowPtr window, const DragInfo& report);
void ForgetWindowDropReport(WindowPtr window);
