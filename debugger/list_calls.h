// The list control calls: the flat layer through which the debugger's panes
// reach their tree-list controls. Every call takes the control first and,
// for a null control, does nothing and answers the default named beside it,
// so a pane whose control is not made yet may call them freely. The
// toolkit's own forwarders (toolkit/widgets_lists/list_objects.h) serve the
// calls it has already; these are the rest.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "toolkit/toolkit.h"

// Creation styles.
constexpr int16_t kListStylePlain = 0;
constexpr int16_t kListStyleTree = 1;
constexpr int16_t kListStyleTreeToo = 2;  // taken as 1
constexpr int16_t kListStyleToolkitTree = 3;

struct ListCreation {
  int16_t style;
  const Rect* rect;
  int32_t options;  // 0x08 and 0x80 forbid the native tree view
  WindowPtr port;
  ListOwnerProc ownerProc;
  void* userData;
};

// Style 1 (and 2) the system tree view where the options allow it and it is
// available, else the toolkit's control with tree lines (also style 3);
// style 0 a plain list; any other style none. The control is made in the
// record's port, made current for the time of the call.
ListControlBase* ListCreate(const ListCreation& creation);
// Installs ListCreate as the toolkit's NewListObject.
void InstallDebuggerListCalls();

void ListDelete(ListControlBase* list);                                  // -
int32_t ListInsertRow(ListControlBase* list, int32_t parent, int32_t after,
                      const ListRowInfo* info);                         // -1
void ListDeleteRow(ListControlBase* list, int32_t row);                  // -1 every row
void ListDeleteChildren(ListControlBase* list, int32_t row);             // -
// Makes the row the selection; with edit, editing of its text begins.
void ListSelectRow(ListControlBase* list, int32_t row, bool edit);       // -
// mode 0 collapse, 1 expand, 2 toggle; row -1 every top-level row.
void ListExpandRow(ListControlBase* list, int32_t row, int16_t mode);    // -
int32_t ListCountRows(ListControlBase* list);                            // 0
void ListSetRowInfo(ListControlBase* list, int32_t row, const ListRowInfo* info);  // -
int32_t ListHitTest(ListControlBase* list, Point point, int16_t* part);   // -1
// 0 suspends drawing, 1 resumes it.
void ListSetDrawing(ListControlBase* list, bool on);                      // -
// Ends an open in-place edit unless keep is set.
bool ListEndEditing(ListControlBase* list, bool keep);                    // false
void* ListUserData(ListControlBase* list);                                // none
void ListSetUserData(ListControlBase* list, void* data);                  // -
