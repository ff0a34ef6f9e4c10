// CXEditorData: how the sheet hands a cell's content to the in-cell editor
// it opens and takes the edited content back when the edit is validated.
#pragma once

#include "plugins/qzview/model/cx_attributes.h"

class CXDocument;
class VValue;
class VView;

class CXEditorData {
 public:
  virtual ~CXEditorData() = default;
  // An editor always has something to give (possibly nothing new).
  virtual bool CanGive() const { return true; }
  // A new value (the caller's) with the edited content, or null.
  virtual VValue* Take() = 0;
  // Called once the editor is placed in the view that owns it.
  virtual void AdjustToOwner(VView* owner) { (void)owner; }
  // Puts the cell's value (not taken) into the editor.
  virtual void Put(CXDocument* sheet, const CXCellAttributes& attributes, const VValue* value) = 0;
};
