// VToolbarsDialog: the dialog on the host form "ToolbarsUser" in which the
// user ticks which toolbars of a dock are available. Its object
// "vCheckList" is a framework area holding, in a scroller with a vertical
// bar only, the check list of the bars' names; ticks change the flags.
#pragma once

#include "framework/core/host/vdial_qz.h"

class VBooleanArray;
class VDockView;
class VStringArray;

class VToolbarsDialog : public VDialQZ {
 public:
  // The flags and names stay the caller's.
  VToolbarsDialog(VDialogOwner* owner, VBooleanArray* flags, VStringArray* names);
  ~VToolbarsDialog() override;

  // Gives the area made for "vCheckList" its content: a scroller with a
  // vertical bar as its inner view, holding the check list filled with the
  // flags and names. Nothing for any other object.
  void FillArea(const char* objectName, VDockView* area);

 protected:
  bool PrepareDialog() override;
  // "vCheckList" only: a framework area owned by the dialog, filled as
  // FillArea says.
  VHostFrame* CreateArea(const VString* objectName, AreaEventBlock* block) override;

 private:
  VBooleanArray* flags_;
  VStringArray* names_;
};
