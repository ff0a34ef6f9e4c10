/*
 * Creates and disposes list objects through a replaceable table of services, and gives callers
 * plain functions for working with them. NewListObject goes through the table, whose default picks
 * a tree view control or a ListControl. The remaining calls go straight to the object's methods
 * and accept a null list, answering false, -1 or zeros, or doing nothing. DisposeListObject uses
 * the table in force when it is called, not the one that made the list, so the two must match when
 * services are exchanged.
 */
#include "toolkit/widgets_lists/list_objects.h"
#include "platform/base/install_slots.h"

#include "toolkit/treeview/tree_view_control.h"

namespace {

ListControlBase* ToolkitNewListObject(int32_t kind, const Rect* rect, int32_t styleFlags, WindowPtr window,
                                      ListOwnerProc ownerProc, void* owner) {
  // Kinds run from 0 to 3; any other kind, or a null rectangle, yields no list.
  if (kind < 0 || kind > 3 || !rect) return nullptr;
  ListControlBase* list = nullptr;
  // Only kinds 1 and 2 can use the tree view, and either of the two style flags rules it out: kind
  // 2 with kListFlat gets a ListControl. TreeViewAvailable is asked last, when the rest already
  // fits.
  const bool treeViewServes = (kind == 1 || kind == 2) && !(styleFlags & (kListTwoColumns | kListFlat)) &&
                              TreeViewAvailable();
  if (treeViewServes) {
    TreeViewControl* tree = NewTreeViewControl();
    if (tree) {
      // Only the low eight style bits are kept, while the test above looks at the full value.
      tree->styleFlags = uint8_t(styleFlags);
      tree->bounds = *rect;
      tree->ownerProc = ownerProc;
      tree->ownerObject = owner;
      tree->Attach(window);
      // nativeWindow shows whether Attach succeeded. On failure the tree is dropped and control
      // falls through to the ListControl, so the caller still gets a list.
      if (tree->nativeWindow) return tree;
      delete tree;  // the class is there but the control could not be made
    }
  }
  // The constructor argument is false for kListObjectToolkit alone. Kinds 1 and 2 arrive here too
  // when the tree view cannot serve them.
  list = new ListControl(kind != kListObjectToolkit);
  if (!list) return nullptr;
  list->styleFlags = uint8_t(styleFlags);
  list->bounds = *rect;
  list->ownerProc = ownerProc;
  list->ownerObject = owner;
  list->Attach(window);
  return list;
}

// Receives either class through the base pointer, so ListControlBase needs a virtual destructor.
void ToolkitDisposeListObject(ListControlBase* list) { delete list; }

bool NoWindowRedrawsItsOwnBars(WindowPtr) { return false; }

// Must stay above gListObjectServices, which is initialised from it.
const ListObjectServices kToolkitListObjectServices{&ToolkitNewListObject, &ToolkitDisposeListObject,
                                          &NoWindowRedrawsItsOwnBars};
ListObjectServices gListObjectServices = kToolkitListObjectServices;

}  // namespace

static InstallSlot listObjectServicesSlot("InstallListObjectServices", SlotNeed::kTestSeam);
// Null brings the defaults back. A given table is copied, so it need not outlive the call, and its
// null entries are filled from the defaults: one that sets only newListObject still disposes with
// ToolkitDisposeListObject. The wrappers below rely on this and call the entries unchecked.
void InstallListObjectServices(const ListObjectServices* services) {
  listObjectServicesSlot.Fill(services != nullptr);
  gListObjectServices = services ? *services : kToolkitListObjectServices;
  if (!gListObjectServices.newListObject) gListObjectServices.newListObject = kToolkitListObjectServices.newListObject;
  if (!gListObjectServices.disposeListObject) gListObjectServices.disposeListObject = kToolkitListObjectServices.disposeListObject;
  if (!gListObjectServices.listNeedsNoScrollBarRedraw)
    gListObjectServices.listNeedsNoScrollBarRedraw = kToolkitListObjectServices.listNeedsNoScrollBarRedraw;
}

ListControlBase* NewListObject(int32_t kind, const Rect* rect, int32_t styleFlags, WindowPtr window,
                               ListOwnerProc ownerProc, void* owner) {
  return gListObjectServices.newListObject(kind, rect, styleFlags, window, ownerProc, owner);
}

void DisposeListObject(ListControlBase* list) {
  if (list) gListObjectServices.disposeListObject(list);
}

bool ListNeedsNoScrollBarRedraw(WindowPtr window) { return gListObjectServices.listNeedsNoScrollBarRedraw(window); }

bool ListGetRowInfo(ListControlBase* list, int32_t row, ListRowInfo* info) {
  return list ? list->GetRowInfo(row, info) : false;
}
int32_t ListGetRelative(ListControlBase* list, int32_t row, int16_t relation) {
  return list ? list->GetRelative(row, relation) : -1;
}
bool ListClick(ListControlBase* list, Point point, uint16_t modifiers, bool* dragStarted) {
  if (!list) {
    // The flag is cleared even without a list, so the caller never reads an unset value.
    if (dragStarted) *dragStarted = false;
    return false;
  }
  return list->Click(point, modifiers, dragStarted);
}
void ListDraw(ListControlBase* list, bool contentsOnly) {
  if (list) list->Draw(contentsOnly);
}
void ListSetBounds(ListControlBase* list, const Rect* rect) {
  if (list) list->SetBounds(rect);
}
bool ListKey(ListControlBase* list, int16_t character, uint16_t modifiers) {
  return list ? list->Key(character, modifiers) : false;
}
// Without a list this answers false, and ListDragTo and ListEndDrag do nothing, so the drag
// sequence needs no null checks by the caller.
bool ListBeginDrag(ListControlBase* list, Point point) { return list ? list->BeginDrag(point) : false; }
void ListDragTo(ListControlBase* list, Point point) {
  if (list) list->DragTo(point);
}
void ListEndDrag(ListControlBase* list) {
  if (list) list->EndDrag();
}
bool ListTrackCursor(ListControlBase* list, Point point) { return list ? list->TrackCursor(point) : false; }
// The list protocol activates in one level; the level is the caller's
// (1 the window, 0 the focus) and changes nothing in it.
void ListActivate(ListControlBase* list, bool active, int16_t) {
  if (list) list->Activate(active);
}
bool ListEditCommand(ListControlBase* list, int16_t command) {
  return list ? list->EditCommand(command) : false;
}
void ListGetColumnEdges(ListControlBase* list, int16_t* firstLeft, int16_t* firstRight, int16_t* secondLeft,
                        int16_t* secondRight) {
  // Zeros are what the caller gets when there is no list. Each output pointer may be null, so a
  // caller can ask for a single edge.
  int16_t edges[4] = {0, 0, 0, 0};
  if (list) list->GetColumnEdges(edges);
  if (firstLeft) *firstLeft = edges[0];
  if (firstRight) *firstRight = edges[1];
  if (secondLeft) *secondLeft = edges[2];
  if (secondRight) *secondRight = edges[3];
}
void ListHideScrollBar(ListControlBase* list) {
  if (list) list->HideScrollBar();
}
void ListIdle(ListControlBase* list) {
  if (list) list->Idle();
}
