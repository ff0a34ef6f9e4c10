// DragInfo: what the source of a drag leaves in the dragging process's
// context, and, copied with the 16-bit value that follows it there, the drop
// report that the target's form window receives (DialogRecord::dropReport).
//
// An in-process block: the fields keep their order, handles and pointers are
// native width. Nothing of it leaves the process.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormWindow;

struct DragInfo {
  int16_t header;          // in a drop report the first byte is 1: a drop happened
  Handle targetObject;     // null in the source's block
  int32_t zero;
  int32_t targetElement;   // -1 in the source's block; at a drop the element under the mouse
  Handle sourceObject;
  int32_t minusOne;
  int32_t sourceElement;   // the element under the mouse when the drag began
  int16_t sourceProcess;
  int16_t dropPointV;      // at a drop: offset by the source frame's origin
  int16_t dropPointH;
  int16_t viewOriginV;     // at a drop: screen origin of the view the drop came through
  int16_t viewOriginH;
  FormWindow* sourceFormWindow;
  Str31 sourceVariable;
  uint8_t sourceFlag;
  int16_t spare[2];
  void* sourceDragTypes;   // the source frame's type set
  void* targetDragTypes;   // null in the source's block
  int32_t sourceWindowValue;
  int32_t draggingProcess; // 0 in the source's block
  int32_t sourceDragValue;
  int32_t targetDragValue;
  uint8_t sourceDescription[8 + 30];  // an active object's description runs past the 8 bytes
  uint8_t targetDescription[8];
  uint8_t unset[28];
};

// A form window's drop report: the DragInfo and the value after it.
struct DropReport {
  DragInfo info;
  int16_t trailing;
};
