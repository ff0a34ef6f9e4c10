// VButtonView: the framework's push button ('XBUT'), bound to a command. It
// may be a toolbar button with a hover highlight, an auto-repeat button, a
// toggle or a member of a radio group of buttons, and shows an icon (or an
// 'XIC#' set of icons for its states), a title or both.
//
// The command's value is the button's state: 0 off, 1 on, 2 mixed. While
// the mouse is pressed on a plain button the value reads -100 (stored
// without notifying), and the remembered value is put back afterwards.
//
// 'XBUT' (machine order once loaded), after the control head:
//   20: title (32 bytes, length-prefixed, or ":list,index")
//   52: icon id (16-bit, 0 none)
//   56: flags: bit 7 auto-repeat, bit 6 toggle, bit 5 bold title, bit 4 no
//       frame, bit 3 the icon id names an 'XIC#' set
// 'XIC#': four 16-bit colour-icon ids: normal, on, mixed, disabled (0 none).
//
// Radio groups: the group command's value is the command number of the
// member that is on; members are linked through SetNext / SetPrevious.
//
// Icons: owned when the button made or adopted them; a copy (Duplicate)
// owns copies of its source's icons, so either may go first.
#pragma once

#include <cstdint>

#include "framework/views/controls/vcontrol_view.h"

class VIcon;

class VButtonView : public VControlView {
 public:
  explicit VButtonView(VView* parent) : VControlView(parent, 0) {}
  // A missing resource gives (0, 0) 60 x 20.
  VButtonView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  // Adopts the icon; the size fits the icon and the title.
  VButtonView(VView* parent, VPort* port, VIcon* icon, const VString* title, VCommand* command);
  ~VButtonView() override;

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  void MouseEntered(VMouseEvent& event) override;
  void MouseLeft() override;
  int32_t GetCursorAt(VMouseEvent& event) override { return 0; }
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  void PrepareCommandValue() override;
  void ForgetCommand(VCommand* command) override;
  // Each answers whether the mouse was released inside (for a group:
  // whether the member that is on changed); auto-repeat answers false, its
  // commands are sent already.
  virtual bool TrackPress(VMouseEvent& event);
  virtual bool TrackGroup(VMouseEvent& event);
  virtual bool TrackToggle(VMouseEvent& event);

  void SetGroup(int32_t groupCommandNumber);
  void SetNext(VButtonView* button) { next_ = button; }
  void SetPrevious(VButtonView* button) { previous_ = button; }
  VButtonView* GetNext() const { return next_; }
  VButtonView* GetPrevious() const { return previous_; }
  bool IsGrouped() const { return groupCommand_ != nullptr; }
  int32_t GetGroupCommandNumber() const { return groupCommand_ ? groupCommand_->GetNumber() : 0; }
  VCommand* GetGroupCommand() const { return groupCommand_; }
  bool GetAutoRepeat() const { return autoRepeat_ != 0; }
  void SetAutoRepeat(bool flag) { autoRepeat_ = flag ? 1 : 0; }
  bool IsToggle() const { return toggle_ != 0; }
  void SetToolbarStyle(bool flag) { toolbarStyle_ = flag ? 1 : 0; }
  bool IsHovered() const { return hovered_ != 0; }
  VIcon* GetIcon() const { return icon_; }
  // The state Draw shows now (the look's state numbers).
  int16_t DrawnState() const;

 private:
  // Takes the 'XIC#' set or the single icon; answers the icons' size part.
  void LoadIcons(VPort* port, VResFileBase* file, int16_t id, bool iconSet, int32_t* minWidth,
                 int32_t* minHeight);
  void DeleteIcons();
  // Takes the button out of the links of the group's other buttons.
  void LeaveGroupLinks();
  // The icon Draw shows in the state, and how (VPort::DrawIcon modes).
  VIcon* IconFor(int16_t state, int16_t* mode) const;
  bool MouseInside();
  void SendCommand();
  VButtonView* FirstInGroup();
  VButtonView* MemberUnderMouse();

  VCommand* groupCommand_ = nullptr;
  VButtonView* previous_ = nullptr;
  VButtonView* next_ = nullptr;
  VIcon* icon_ = nullptr;
  uint8_t ownsIcons_ = 0;
  uint8_t boldTitle_ = 0;
  uint8_t autoRepeat_ = 0;
  uint8_t toggle_ = 0;
  uint8_t noFrame_ = 0;
  uint8_t hovered_ = 0;
  uint8_t onShownPressed_ = 0;
  uint8_t toolbarStyle_ = 0;
  VIcon* iconOn_ = nullptr;
  VIcon* iconMixed_ = nullptr;
  VIcon* iconDisabled_ = nullptr;
};

// Another subsystem's name for the push button.
using VPushButton = VButtonView;
