// The framework's check box ('XCHK', look part 13) and radio button (look
// part 12): control views whose command value is their state, 0 off, 1 on,
// 2 mixed. They are transparent: the parent's background shows through.
//
// 'XCHK' (machine order once loaded), after the control head:
//   20: title (32 bytes, length-prefixed, or ":list,index")
//   54: flags: bit 7 three-state
//
// A click cycles the value: a three-state box 0 -> 1 -> 2 -> 0, a two-state
// one 0 -> 1 -> 0; a radio button stays on (1).
#pragma once

#include <cstdint>

#include "framework/views/controls/vcontrol_view.h"

class VCheckBase : public VControlView {
 public:
  // Plain: no command, no title; the look part is the subclass's.
  VCheckBase(VView* parent, int16_t lookPart);
  // A missing resource gives (0, 0) 120 x 20.
  VCheckBase(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command, int16_t lookPart);

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  void PrepareCommandValue() override;
  // 1 for the radio button: a click on an "on" one leaves it on.
  virtual bool StaysOnWhenClicked() const { return lookPart_ == kControlPartRadioButton; }

  bool IsThreeState() const { return threeState_ != 0; }
  void SetThreeState(bool flag) { threeState_ = flag ? 1 : 0; }
  int32_t GetLookPart() const { return lookPart_; }
  // The look state Draw shows now.
  int16_t DrawnState() const;

 private:
  uint8_t threeState_ = 0;
  int32_t lookPart_;
};

class VCheckBoxView : public VCheckBase {
 public:
  explicit VCheckBoxView(VView* parent) : VCheckBase(parent, kControlPartCheckBox) {}
  VCheckBoxView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
      : VCheckBase(parent, port, file, id, command, kControlPartCheckBox) {}
  bool StaysOnWhenClicked() const override { return false; }
  VFrame* Duplicate(VView* newParent, VPort* port) override;
};

class VRadioButtonView : public VCheckBase {
 public:
  explicit VRadioButtonView(VView* parent) : VCheckBase(parent, kControlPartRadioButton) {}
  VRadioButtonView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
      : VCheckBase(parent, port, file, id, command, kControlPartRadioButton) {}
  bool StaysOnWhenClicked() const override { return true; }
  VFrame* Duplicate(VView* newParent, VPort* port) override;
};

// Another subsystem's name for the check box and radio button base (look
// part 13 or 12).
using VCheckControl = VCheckBase;
