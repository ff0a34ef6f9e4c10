// The simple toolbar items: the toolbar's grip, the text label ('XTXT'), the
// state icon ('XICO'), the key-lock light ('XKLI') and the status line.
//
// Resources (machine order once loaded), after the control head of
// ControlResource (command, x, y, width, height as 32-bit values):
//   'XTXT'  22: column width (16-bit)
//   'XICO'  22: title (32 bytes), 54: count n (16-bit), 56: n pairs of
//           16-bit (value, colour icon id)
//   'XKLI'  22: title (32 bytes); the command number is the key kind
//           (-900 Caps Lock, -899 Num Lock)
// A missing resource gives (0, 0) and the default size 60 x 20.
#pragma once

#include <cstdint>

#include "framework/core/values/typed_arrays.h"
#include "framework/views/controls/vcontrol_view.h"

class VIcon;

// A grip asks its toolbar to move itself (the value is the mouse event).
constexpr int32_t kMsgToolbarDrag = -992;
// The key kinds of a key-lock light.
constexpr int32_t kKeyLockCaps = -900;
constexpr int32_t kKeyLockNum = -899;

class VGripView : public VControlView {
 public:
  explicit VGripView(VView* parent) : VControlView(parent, 0) {}
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  int32_t GetCursorAt(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
};

// Shows the command's value as text, cut at tabs into columns.
class VLabelView : public VControlView {
 public:
  explicit VLabelView(VView* parent) : VControlView(parent, 0) {}
  VLabelView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  void Draw(VPort* port) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  int16_t GetColumnWidth() const { return columnWidth_; }
  void SetColumnWidth(int16_t width) { columnWidth_ = width; }

 private:
  int16_t columnWidth_ = 0;
};

// One of several icons by the command's value, with a title.
class VStateIconView : public VControlView {
 public:
  explicit VStateIconView(VView* parent) : VControlView(parent, 0) {}
  VStateIconView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  ~VStateIconView() override;
  void Draw(VPort* port) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  // The icon id shown for the command's value; 0 when the value is not in
  // the table (or there is no command).
  int16_t CurrentIconId() const;
  VIcon* GetIcon() const { return icon_; }

 private:
  void LookUpIcon(VPort* port);

  VWordArray values_;
  VWordArray icons_;
  VIcon* icon_ = nullptr;
  uint8_t ownsIcon_ = 0;
};

// The Caps Lock or Num Lock light.
class VKeyLockView : public VControlView {
 public:
  explicit VKeyLockView(VView* parent) : VControlView(parent, 0) {}
  VKeyLockView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  void Draw(VPort* port) override;
  void OnIdle(int16_t busy) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  int32_t GetKeyKind() const { return keyKind_; }
  bool GetLastState() const { return lastState_ != 0; }

 private:
  bool ReadKeyState() const;

  int32_t keyKind_ = kKeyLockCaps;
  uint8_t lastState_ = 0;
};

// The status bar's text with a 160-pixel progress box.
class VStatusLine : public VControlView {
 public:
  // The text is entry index of the string list; the width fits it.
  VStatusLine(VView* parent, VPort* port, VResFileBase* file, int16_t listId, int16_t index,
              VObject* linked);
  void Draw(VPort* port) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  // The progress box full.
  void SetFull();
  // The progress box lit over the width (0 to 158), without drawing.
  void SetFillWidth(int32_t width) { fillWidth_ = width; }
  int32_t GetFillWidth() const { return fillWidth_; }
  VObject* GetLinked() const { return linked_; }
  const VString* GetText() const { return &text_; }

 private:
  int32_t first_ = 0;
  int32_t fillWidth_ = 0;
  int32_t third_ = 0;
  VObject* linked_;
  VStr<255> text_;
};

// Width of a text in a system font of the port; 0 without a port.
int32_t SystemFontTextWidth(VPort* port, int16_t font, VString* text);
// Line height of a system font of the port; 0 without a port.
int32_t SystemFontLineHeight(VPort* port, int16_t font);
