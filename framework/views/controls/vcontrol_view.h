// VControlView: the base of the framework's small self-drawn controls. A
// control is a view bound to a command (VCommand): it shows the command's
// value and enabled state, and a click sends the command's number up the
// frame chain as a message.
//
// Ownership: the control does not own its command. It registers with the
// command when bound and unregisters when rebound or deleted; a command that
// goes first makes the control forget it (ForgetCommand).
//
// Help tips: one tip clock per control, driven by OnIdle. The tip state is
// 0 idle, 1 waiting for the delay (30 ticks), 2 shown, 3 done until the
// mouse leaves, 255 switched off (only EnableTips changes that one).
//
// Draw styles: 0 standard, 1 flat (the toolbar's simplified look), 2 and
// above nothing at all.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "framework/core/io/vsystem.h"
#include "framework/core/object/vcall_watch.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vview.h"
#include "platform/base/types.h"

class VResFileBase;
class VTextField;
class VValue;

// Tip states.
enum : uint8_t {
  kTipIdle = 0,
  kTipWaiting = 1,
  kTipShown = 2,
  kTipDone = 3,
  kTipsOff = 255,
};

// Ticks before a tip shows, and the tip delays a shown tip stays up.
constexpr uint32_t kControlTipDelayTicks = VSystem::kTipDelay;
constexpr uint32_t kTipShownDelays = 10;

// Look parts the controls draw with.
enum : int16_t {
  kPartBackground = 0,
  kPartLight = 2,
  kPartPushButton = 9,
  kPartToolbarButton = 10,
  kPartButtonTitle = 11,
  kControlPartRadioButton = 12,
  kControlPartCheckBox = 13,
  kPartGrip = 14,
  kPartSunkenBox = 17,
  kPartProgress = 31,
};

// Framework key codes the text controls act on.
enum : int32_t {
  kFwKeyTab = 9,
  kFwKeyReturn = 13,
  kFwKeyHome = 138,
  kFwKeyEnd = 139,
  kFwKeyPageUp = 140,
  kFwKeyPageDown = 141,
  kFwKeyUp = 144,
  kFwKeyDown = 145,
  kFwKeyEnter = 152,
  kFwKeyCancel = 153,
};
// The look parts of the text controls.
enum : int16_t {
  kPartListItem = 3,
  kPartEditFrame = 4,
  kPartDropArrow = 30,
};
// The cursor of the text controls.
constexpr int32_t kTextCursorNumber = 1;

// The command values that controls show while pressed, and the look states
// of a disabled control.
constexpr int16_t kValuePressed = -100;
constexpr int16_t kValuePressedOn = -99;
constexpr int16_t kValuePressedMixed = -97;
constexpr int16_t kStateDisabled = -96;
constexpr int16_t kStateDisabledOn = -95;
constexpr int16_t kStateDisabledMixed = -94;

// One interface resource (machine order once loaded): fetched from the file,
// locked while the object lives, then unlocked and released. Reads past the
// data answer 0 (an empty text).
class ControlResource {
 public:
  ControlResource(VResFileBase* file, ResType type, int16_t id);
  ~ControlResource();
  ControlResource(const ControlResource&) = delete;
  ControlResource& operator=(const ControlResource&) = delete;

  bool Exists() const { return data_ != nullptr; }
  int32_t Size() const { return size_; }
  int32_t Long(int32_t offset) const;
  int16_t Word(int32_t offset) const;
  uint8_t Byte(int32_t offset) const;
  // The length-prefixed title at the offset in a field of that many bytes
  // (32: at most 31 characters), a ":list,index" reference resolved
  // through the file.
  void Title(int32_t offset, VString* out, int32_t fieldSize = 32) const;

  // The common head: command number, x, y, width, height. Places and sizes
  // are held to 16 bits (a negative size counts as 0, computed): drawing
  // adds them to origins, which must not overflow.
  int32_t Command() const { return Long(0); }
  int32_t X() const { return std::clamp(Long(4), int32_t(INT16_MIN), int32_t(INT16_MAX)); }
  int32_t Y() const { return std::clamp(Long(8), int32_t(INT16_MIN), int32_t(INT16_MAX)); }
  int32_t Width() const { return std::clamp(Long(12), int32_t(0), int32_t(INT16_MAX)); }
  int32_t Height() const { return std::clamp(Long(16), int32_t(0), int32_t(INT16_MAX)); }

 private:
  VResFileBase* file_;
  Handle resource_ = nullptr;
  const uint8_t* data_ = nullptr;
  int32_t size_ = 0;
};

class VControlView : public VView, public VCommandControl {
 public:
  VControlView(VView* parent, int32_t commandReference);
  ~VControlView() override;

  void SetShown(bool flag) override;
  bool MouseDown(VMouseEvent& event) override;
  bool IsActive() override;
  void OnIdle(int16_t busy) override;
  void MouseEntered(VMouseEvent& event) override;
  void MouseWithin(VMouseEvent& event) override;
  void MouseLeft() override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  bool IsToolbarItem() override { return true; }
  // Gives a command without value the 32-bit value 0, without notifying.
  virtual void PrepareCommandValue();
  // Cleared without command.
  virtual void GetCommandValue(VValue* out);
  void RefreshControl(int16_t mode) override;
  void EnableControl(bool flag, int16_t mode) override;
  void ForgetCommand(VCommand* command) override;

  // Unbinds the previous command, then binds the one the frame chain knows
  // under the reference (none when it knows none).
  void SetCommand(int32_t reference);
  VCommand* GetCommand() const { return command_; }
  int32_t GetCommandNumber() const { return command_ ? command_->GetNumber() : 0; }
  void SetDrawStyle(uint8_t style) { drawStyle_ = style; }
  uint8_t GetDrawStyle() const { return drawStyle_; }
  void EnableTips(bool flag) { tipState_ = flag ? kTipIdle : kTipsOff; }
  bool TipsEnabled() const { return tipState_ != kTipsOff; }
  void SetTipState(uint8_t state) {
    if (tipState_ != kTipsOff) tipState_ = state;
  }
  uint8_t GetTipState() const { return tipState_; }
  uint32_t GetTipStart() const { return tipStart_; }
  bool IsControlEnabled() const { return controlEnabled_ != 0; }
  bool NeedsRefresh() const { return needsRefresh_ != 0; }

 protected:
  // Sends the text typed in the field as the command's value for the frame
  // chain to accept (command and field present). Refused: the command gets
  // its old text back and the field keeps the focus; accepted: the field
  // shows what the command stored, unchanged. `field` is the control's own
  // member, read again after the message, which may delete the control.
  bool CommitFieldText(VTextField* const& field);
  // Binds the command itself (null: none), unbinding the previous one.
  void BindCommand(VCommand* command);
  // Position and size from the resource's head; a size left at 0 takes the
  // fallback.
  void PlaceFromResource(const ControlResource& resource, int32_t fallbackWidth, int32_t fallbackHeight);
  // The command's value as a 32-bit number (0 without command or value).
  int32_t CommandLong() const { return command_ ? command_->GetLongValue() : 0; }
  // Stores the number as the command's value without telling anyone:
  // the pressed states that only this control's drawing shows.
  void StoreCommandLongQuietly(int32_t value);
  // The command's value made a 32-bit number, converting another kind.
  void MakeCommandValueLong();
  // Draws the control now, in its visible part.
  void Redraw() { Invalidate(kInvalDrawNow); }
  // Ends a tip because the control was clicked.
  void NoteClicked() { SetTipState(kTipDone); }
  // The title that a control with a command shows in its tip.
  void BuildTipText(VString* out);

  // Watches the control while it sends its command: the command's handler
  // may close and delete it (a dialog's button that ends the dialog). Gone
  // answers whether that happened; the control must then not be touched.
  class DeletionWatch : public VCallWatch {
   public:
    explicit DeletionWatch(VControlView* control) : VCallWatch(&control->watch_) {}
    bool Gone() const { return Stale(); }
  };

  VCommand* command_ = nullptr;
  uint32_t tipStart_ = 0;
  uint8_t tipState_ = kTipIdle;
  uint8_t needsRefresh_ = 0;
  uint8_t controlEnabled_ = 1;
  uint8_t drawStyle_ = 0;

 private:
  // The mouse point the last hover call saw: the tip clock restarts only
  // when the mouse really moved within the control.
  int32_t hoverX_ = INT32_MIN;
  int32_t hoverY_ = INT32_MIN;
  // The innermost watch of a send in progress (each links the one outside).
  VCallWatch* watch_ = nullptr;
};

// What every control's Duplicate does: the new control (of the source's
// class, under the new parent, made without resource) copies the source.
inline VFrame* DuplicateControl(VControlView* copy, VView* newParent, VFrame* source, VPort* port) {
  copy->CopyFrom(newParent, source, port);
  return copy;
}
