// Control widgets: push buttons, check boxes, radio buttons and scroll bars,
// each wrapping a control of the layer (platform/tbx/controls.h). The layer
// draws and tracks the control; the widget keeps the toolkit's state (enabled
// flag, bounds, the owner's reference value) and turns hits into the owner
// window's DoCommand (widget, reference, value).
//
// The widget owns its control from Create until its destruction. Control
// widgets take no focus and are drawn on screen only (GetRegion false): the
// window's update draws them after the off-screen pass.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "platform/tbx/controls.h"
#include "toolkit/widgets/widget.h"

// What SaveColors keeps of the port around a call into the layer's control.
struct ControlColorState {
  int16_t font;
  int16_t size;
  uint8_t face;
  int16_t mode;
  RGBColor fore;
  RGBColor back;
};

class ControlWidget : public Widget {
 public:
  ControlWidget();
  ~ControlWidget() override;

  void DrawContent() override;
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  void SetEnabled(bool flag, bool redraw) override;
  void SetBounds(const Rect* rect, bool redraw) override;
  bool GetRegion(RgnHandle region) override;
  void SetValue(int32_t value) override;
  int32_t GetValue() override;
  void SetReference(int32_t value) override;
  int32_t GetReference() override;
  ControlHandle GetControl() override;
  // Per class; then the owner's DoCommand (this, reference, value). True.
  bool Hit(Point where, int16_t modifiers) override;
  void FocusChanged(bool hasFocus) override;
  // data: the title (a PString, or null for none).
  bool Create(const void* data, const ItemStyle* style) override;

  virtual int16_t GetMinimum();
  virtual int16_t GetMaximum();
  // Keeps the port's text settings and colours, then sets the back colour
  // to the window background of the dialog look.
  virtual void SaveColors(ControlColorState* state);
  virtual void RestoreColors(const ControlColorState* state);
  virtual int16_t ProcedureId() = 0;

  ControlHandle control = nullptr;
  int32_t reference = 0;
};

class PushButton : public ControlWidget {
 public:
  PushButton();
  int16_t ProcedureId() override;
};

// Value 0 off, 1 on, 2 mixed; a hit turns 1 into 0 and anything else into 1.
// Its control's range is 0 to 2, so that the mixed value can be set at all
// (the layer keeps a value within its range).
class CheckBox : public ControlWidget {
 public:
  CheckBox();
  bool Create(const void* data, const ItemStyle* style) override;
  bool Hit(Point where, int16_t modifiers) override;
  int16_t ProcedureId() override;
};

// A hit sets the value to 1 (a button already on stays on) and notifies.
class RadioButton : public ControlWidget {
 public:
  RadioButton();
  bool Hit(Point where, int16_t modifiers) override;
  int16_t ProcedureId() override;
};

// A scroll bar asks the widget it scrolls (ScrollRequest) before it moves.
// Its kind is decided by its shape when it is created: a bar at least as
// tall as wide reports "hScr", a wider one "vScr" (the names are the
// system's, reversed against the shapes they describe).
class ScrollBarWidget : public ControlWidget {
 public:
  ScrollBarWidget();

  void DrawContent() override;
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  bool Create(const void* data, const ItemStyle* style) override;
  void ActivateChanged(bool windowActive) override;
  void SetScrolledWidget(Widget* scrolledWidget) override;
  int16_t ProcedureId() override;

  // visible: the size of one view in units of the value (the thumb's page).
  virtual void SetRange(int16_t minimum, int16_t maximum, int16_t visible);
  virtual void SetMinMax(int16_t minimum, int16_t maximum);
  // 1 start, 2 end, 20 and 21 one step, 22 and 23 a page (the scrolled
  // widget decides its size); nothing without a scrolled widget.
  void ScrollByPart(int16_t part) override;

  int16_t lastPart = 0;
  Widget* scrolled = nullptr;
};

// Installs the makers of "push", "chck", "rdio" and "vScr" (also "hScr") in
// the item-kind registry's table of makers.
void InstallControlWidgetMakers();
