// The list objects a list widget stands on, and the procedural entry points
// through which it calls them: NewListObject picks the toolkit's
// ListControl or the native TreeViewControl, and each List... forwarder does
// nothing (answering 0, false or -1) for a null list.
//
// These are the debugger's services; until the debugger installs its own
// (InstallListObjectServices), the toolkit's below serve. The shell's
// answer whether it redraws a window's list scroll bars itself comes through
// the same table (no window, until installed).
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "platform/tbx/window_records.h"
#include "toolkit/lists/list_control.h"

// List kinds.
constexpr int32_t kListObjectToolkit = 0;
constexpr int32_t kListObjectTreeLines = 3;  // kinds 1 and 2 when no tree view serves

struct ListObjectServices {
  ListControlBase* (*newListObject)(int32_t kind, const Rect* rect, int32_t styleFlags, WindowPtr window,
                                    ListOwnerProc ownerProc, void* owner);
  void (*disposeListObject)(ListControlBase* list);
  bool (*listNeedsNoScrollBarRedraw)(WindowPtr window);
};
// Copied; null puts the toolkit's own back.
// test seam; default: the toolkit's own list objects.
void InstallListObjectServices(const ListObjectServices* services);

// Kind 0 a ListControl; kinds 1 and 2 a TreeViewControl when the style has
// neither 0x08 nor 0x80 and the native control is available (and could be
// attached), else a ListControl with tree lines; kind 3 a ListControl with
// tree lines; other kinds null. The list is attached to the window with the
// rectangle, style, owner procedure and owner.
ListControlBase* NewListObject(int32_t kind, const Rect* rect, int32_t styleFlags, WindowPtr window,
                               ListOwnerProc ownerProc, void* owner);
void DisposeListObject(ListControlBase* list);
bool ListNeedsNoScrollBarRedraw(WindowPtr window);

bool ListGetRowInfo(ListControlBase* list, int32_t row, ListRowInfo* info);
int32_t ListGetRelative(ListControlBase* list, int32_t row, int16_t relation);
bool ListClick(ListControlBase* list, Point point, uint16_t modifiers, bool* dragStarted);
void ListDraw(ListControlBase* list, bool contentsOnly);
void ListSetBounds(ListControlBase* list, const Rect* rect);
bool ListKey(ListControlBase* list, int16_t character, uint16_t modifiers);
bool ListBeginDrag(ListControlBase* list, Point point);
void ListDragTo(ListControlBase* list, Point point);
void ListEndDrag(ListControlBase* list);
bool ListTrackCursor(ListControlBase* list, Point point);
void ListActivate(ListControlBase* list, bool active, int16_t level);
bool ListEditCommand(ListControlBase* list, int16_t command);
void ListGetColumnEdges(ListControlBase* list, int16_t* firstLeft, int16_t* firstRight, int16_t* secondLeft,
                        int16_t* secondRight);
void ListHideScrollBar(ListControlBase* list);
void ListIdle(ListControlBase* list);
