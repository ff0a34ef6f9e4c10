// VFieldEditor: what a display-format entry puts between the user and a
// text field. When a field has one, its keys, clicks and text go through
// the editor (which applies the entry's input mask) instead of straight to
// the field's text-edit record. The field owns the editor it is given as
// owned and deletes it with itself.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VKeyEvent;
class VMouseEvent;
class VString;
class VTextField;

class VFieldEditor : public VObject {
 public:
  ~VFieldEditor() override = default;
  virtual void SetText(const VString* text, VTextField* field) = 0;
  virtual void GetText(VString* text, VTextField* field) = 0;
  virtual bool MouseDown(VMouseEvent& event, VTextField* field) = 0;
  // As a frame's HandleKey: 1 passes the key on.
  virtual int32_t KeyDown(VKeyEvent& event, VTextField* field) = 0;
};

// The entry kinds a control's resource may name for its field editor.
enum : int16_t { kFieldEditorKindFirst = -4, kFieldEditorKindLast = -1 };

// Makes the field editor of a display-format entry kind (-1 to -4) with the
// system's current format settings; the caller owns it. Installed by the
// display-format entries; null without maker, for 0 and for other kinds.
using FieldEditorMaker = VFieldEditor* (*)(int16_t kind);
void InstallFieldEditorMaker(FieldEditorMaker maker);
VFieldEditor* MakeFieldEditor(int16_t kind);
