/*
 * Makes the debugger's list controls and passes row operations on to them, tolerating a null
 * control throughout. ListCreate chooses between the system tree view and the toolkit's own
 * control, fills in the shared fields and attaches the control to its port. Once
 * InstallDebuggerListCalls has run, the toolkit's creation service takes the same path.
 */
#include "debugger/list_calls.h"

#include "platform/qd/port.h"
#include "toolkit/toolkit.h"

namespace {

// Either bit alone is enough to rule out the native view.
constexpr int32_t kNoNativeTree = kListTwoColumns | kListFlat;

ListControlBase* CreateAsToolkit(int32_t kind, const Rect* rect, int32_t styleFlags, WindowPtr window,
                                 ListOwnerProc ownerProc, void* owner) {
  return ListCreate(ListCreation{int16_t(kind), rect, styleFlags, window, ownerProc, owner});
}

void DisposeAsToolkit(ListControlBase* list) { delete list; }

template <typename Control>
void Fill(Control* control, const ListCreation& c) {
  // Just the low eight bits of the options are kept.
  control->styleFlags = uint8_t(c.options);
  control->bounds = *c.rect;
  control->ownerProc = c.ownerProc;
  control->ownerObject = c.userData;
}

}  // namespace

ListControlBase* ListCreate(const ListCreation& creation) {
  int16_t style = creation.style == kListStyleTreeToo ? kListStyleTree : creation.style;
  if (style < kListStylePlain || style > kListStyleToolkitTree || creation.rect == nullptr) return nullptr;
  // Taken after the early return, so from here on a single exit restores the caller's port.
  GrafPtr saved = CurrentPort();
  if (creation.port != nullptr) SetCurrentPort(reinterpret_cast<GrafPtr>(creation.port));
  ListControlBase* made = nullptr;
  if (style == kListStyleTree && (creation.options & kNoNativeTree) == 0 && TreeViewAvailable()) {
    TreeViewControl* tree = NewTreeViewControl();
    if (tree != nullptr) {
      Fill(tree, creation);
      tree->Attach(creation.port);
      // Attach is what can leave the native window unset, so the test has to follow it.
      if (tree->nativeWindow != nullptr)
        made = tree;
      else
        delete tree;  // the class is there but its window could not be made
    }
  }
  // The toolkit's control stands in when the native view is forbidden or unavailable. If the view
  // was available but could not be made, nothing replaces it and the caller gets null.
  if (made == nullptr && (style != kListStyleTree || (creation.options & kNoNativeTree) != 0 || !TreeViewAvailable())) {
    auto* list = new ListControl(style != kListStylePlain);
    if (list != nullptr) {
      Fill(list, creation);
      list->Attach(creation.port);
      made = list;
    }
  }
  SetCurrentPort(saved);
  return made;
}

void InstallDebuggerListCalls() {
  // Static, because the toolkit is handed its address and may use it after this function returns.
  static const ListObjectServices services{CreateAsToolkit, DisposeAsToolkit, nullptr};
  InstallListObjectServices(&services);
}

void ListDelete(ListControlBase* list) { delete list; }

int32_t ListInsertRow(ListControlBase* list, int32_t parent, int32_t after, const ListRowInfo* info) {
  return list != nullptr ? list->InsertRow(parent, after, info) : -1;
}
void ListDeleteRow(ListControlBase* list, int32_t row) {
  if (list != nullptr) list->DeleteRow(row);
}
void ListDeleteChildren(ListControlBase* list, int32_t row) {
  if (list != nullptr) list->DeleteChildren(row);
}
void ListSelectRow(ListControlBase* list, int32_t row, bool edit) {
  if (list == nullptr) return;
  // The toolkit's control gets a separate selection call before the reveal; for a native tree view
  // the cast gives null and RevealRow does the work alone.
  if (auto* own = dynamic_cast<ListControl*>(list)) own->SelectRow(row, 0, false);
  list->RevealRow(row, edit);
}
void ListExpandRow(ListControlBase* list, int32_t row, int16_t mode) {
  if (list != nullptr) list->ExpandRow(row, mode);
}
int32_t ListCountRows(ListControlBase* list) { return list != nullptr ? list->CountRows() : 0; }
void ListSetRowInfo(ListControlBase* list, int32_t row, const ListRowInfo* info) {
  if (list != nullptr) list->SetRowInfo(row, info);
}
int32_t ListHitTest(ListControlBase* list, Point point, int16_t* part) {
  if (list == nullptr) {
    if (part) *part = 0;
    return -1;
  }
  return list->HitTest(point, part);
}
void ListSetDrawing(ListControlBase* list, bool on) {
  if (list != nullptr) list->BeginUpdate(on);
}
bool ListEndEditing(ListControlBase* list, bool keep) {
  // The cast also yields null for a null list, so one test covers no control, a native tree view
  // and no open edit.
  auto* own = dynamic_cast<ListControl*>(list);
  if (own == nullptr || own->editRecord == nullptr || keep) return false;
  own->EndEdit(false);
  return true;
}
void* ListUserData(ListControlBase* list) { return list != nullptr ? list->ownerObject : nullptr; }
void ListSetUserData(ListControlBase* list, void* data) {
  if (list != nullptr) list->ownerObject = data;
}
