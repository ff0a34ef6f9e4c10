// What the toolbars dialog asks of the framework's two-column check list
// view: filled with a flag and a name per row, it shows a 20-pixel column
// of check boxes and the names in the rest of its width, and writes the
// user's ticks back into the flags. The list view itself is made by the
// maker installed here, inside the scroller it is given; a list that is a
// scrolled view becomes the scroller's content.
#pragma once

class VBooleanArray;
class VStringArray;
class VView;

class VCheckList {
 public:
  virtual ~VCheckList() = default;
  // The arrays stay the caller's; they must outlive the list.
  virtual void Fill(VBooleanArray* flags, VStringArray* names) = 0;
};

// Makes the check list inside the parent (a scroller) at (0, 0); the list
// is a child of the parent, which owns it. Null when it cannot be made.
using CheckListMaker = VCheckList* (*)(VView* parent);
// Null puts back the standard maker: a VCheckListView fitted to the
// scroller's width.
// test seam; default: the standard VCheckListView maker.
void InstallCheckListMaker(CheckListMaker maker);
VCheckList* MakeStandardCheckList(VView* parent);
VCheckList* MakeCheckList(VView* parent);
