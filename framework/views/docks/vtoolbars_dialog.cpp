/*
 * Shows a list of names with check marks inside a dialog form. Preparing the dialog registers the
 * form's list object, and the area made for that object is then filled with a scroller holding the
 * list. The list comes from an installed maker or, without one, from the standard maker. The flags
 * and names are kept as pointers, so both arrays must still exist when the area is filled.
 */
#include "framework/views/docks/vtoolbars_dialog.h"
#include "platform/base/install_slots.h"

#include <cstring>

#include "framework/views/docks/vcheck_list.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/lists/varray_list_view.h"
#include "framework/views/plugin/vplugin.h"

namespace {

constexpr const char* kCheckListObject = "vCheckList";
CheckListMaker gCheckListMaker = nullptr;

}  // namespace

static InstallSlot checkListMakerSlot("InstallCheckListMaker", SlotNeed::kTestSeam);
// Passing null empties the slot and brings the standard list back.
void InstallCheckListMaker(CheckListMaker maker) {
  checkListMakerSlot.Fill(maker != nullptr);
  gCheckListMaker = maker;
}

VCheckList* MakeStandardCheckList(VView* parent) {
  auto* list = new VCheckListView(parent, 0, 0);
  // The names take whatever width the check column leaves.
  if (list) list->SetFitWidth(true);
  return list;
}

VCheckList* MakeCheckList(VView* parent) {
  return gCheckListMaker ? gCheckListMaker(parent) : MakeStandardCheckList(parent);
}

VToolbarsDialog::VToolbarsDialog(VDialogOwner* owner, VBooleanArray* flags, VStringArray* names)
    : VDialQZ(owner, "ToolbarsUser"), flags_(flags), names_(names) {}

VToolbarsDialog::~VToolbarsDialog() = default;

bool VToolbarsDialog::PrepareDialog() {
  // The host asks the framework's area routine for the object's area; a
  // form without the object has no list to show, and the dialog opens.
  (void)SetObjectRoutine(kCheckListObject, nullptr, 0);
  return true;
}

VHostFrame* VToolbarsDialog::CreateArea(const VString* objectName, AreaEventBlock* block) {
  char name[64] = {};
  // Null is also the answer for an object of another name, so only the list's object gets an area
  // here.
  if (!objectName || !block) return nullptr;
  objectName->GetCString(name, sizeof name, 1);
  if (std::strcmp(name, kCheckListObject) != 0) return nullptr;
  auto* area = new VPlugIn(this, objectName, block);
  if (!area) return nullptr;
  FillArea(name, area);
  return area;
}

void VToolbarsDialog::FillArea(const char* objectName, VDockView* area) {
  if (!area || !objectName || std::strcmp(objectName, kCheckListObject) != 0) return;
  auto* scroller = new VScroller(area, true, false);
  if (!scroller) return;
  // The scroller becomes the inner view before the list is made, since the list takes the scroller
  // as its parent.
  area->SetInnerView(scroller);
  VCheckList* list = MakeCheckList(scroller);
  if (!list) return;
  // An installed maker may return a list that is not a scrolled view; it is then filled but not
  // set as the scroller's content.
  if (auto* content = dynamic_cast<VScrolledView*>(list)) scroller->SetContent(content, true);
  list->Fill(flags_, names_);
}
