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
