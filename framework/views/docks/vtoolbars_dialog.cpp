#include "framework/views/docks/vtoolbars_dialog.h"

#include <cstring>

#include "framework/views/docks/vcheck_list.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/frames/vscroller.h"

namespace {

constexpr const char* kCheckListObject = "vCheckList";
CheckListMaker gCheckListMaker = nullptr;

}  // namespace

void InstallCheckListMaker(CheckListMaker maker) { gCheckListMaker = maker; }

VCheckList* MakeCheckList(VView* parent) { return gCheckListMaker ? gCheckListMaker(parent) : nullptr; }

VToolbarsDialog::VToolbarsDialog(VDialogOwner* owner, VBooleanArray* flags, VStringArray* names)
    : VDialQZ(owner, "ToolbarsUser"), flags_(flags), names_(names) {}

VToolbarsDialog::~VToolbarsDialog() = default;

bool VToolbarsDialog::PrepareDialog() {
  // The host asks the framework's area routine for the object's area.
  SetObjectRoutine(kCheckListObject, nullptr, 0);
  return true;
}

void VToolbarsDialog::FillArea(const char* objectName, VDockView* area) {
  if (!area || !objectName || std::strcmp(objectName, kCheckListObject) != 0) return;
  auto* scroller = new VScroller(area, true, false);
  if (!scroller) return;
  area->SetInnerView(scroller);
  if (VCheckList* list = MakeCheckList(scroller)) list->Fill(flags_, names_);
}
