// The drop-down list ('XDRP'): a control that shows the current choice of
// its command and opens a list of the command's choices in the modal
// pop-up loop. An editable drop-down can also be typed into; the list
// takes the keyboard (arrows, pages, type-ahead) while it is open. The
// command's value is kept as text and a committed choice is sent up as the
// command's number; a command that answers 0 refuses it.
//
// 'XDRP' (machine order once loaded), after the control head:
//   20: title (32 bytes, length-prefixed; the frame's name, and for lists
//       of other kinds than below the initial value)
//   56: field-editor kind (16-bit: -1 to -4, 0 none)
//   58: list kind: 'FNTT', 'FONT' (the system's font lists), 'LONG'
//       (numbers), 'REAL' (reals), 'TEXT' (texts), 'STR#' (a string list),
//       'RES#' (the names of the resources of a type)
//   62: visible rows (0: 5)
//   63: flags: bit 7 editable, bit 4 keep the list sorted
//   64: item count n (16-bit)
//   68: n items, length-prefixed texts (or ":list,index") in 66-byte slots
// A missing resource gives a 60 x 20 drop-down at (0, 0).
//
// Ownership: the command owns the choices the drop-down made (the system's
// font lists are shared). The drop-down owns its text field, its field
// editor, and, during the loop, the scroller and list in the pop-up.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/windows/popup_loop.h"

class VFieldEditor;
class VScroller;
class VTextField;
class VDropListView;

constexpr uint32_t kDropDownKind = FourCC("XDRP");
// Messages between the list, the loop and the drop-down.
constexpr int32_t kMessageApplyChoice = -1000;
constexpr int32_t kMessageClosePopup = -994;
constexpr int32_t kMessageScrollBy = -988;
// Ticks within which typed keys extend the list's type-ahead text.
constexpr uint32_t kTypeAheadTicks = 14;
constexpr int32_t kTypeAheadLimit = 255;

// A control that owns a pop-up: it adds nothing to the control.
class VPopupOwnerView : public VControlView {
 public:
  VPopupOwnerView(VView* parent, int32_t commandReference) : VControlView(parent, commandReference) {}
};

class VDropDownBase : public VPopupOwnerView, public VPopupLoopOwner {
 public:
  explicit VDropDownBase(VView* parent);
  ~VDropDownBase() override;

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  bool HandleWheel(VMouseEvent& event) override { return true; }
  void LoseFocus(VFrame* newFocus) override;
  void TakeFocus() override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void OnWindowActivated(bool flag) override;
  void Close() override;
  bool CanPasteType(uint32_t type) override;
  int32_t GetEditFlags() override;
  bool HandlesUndo() override;

  virtual bool HasChoices() { return false; }
  virtual bool IsEditable() { return editable_ != 0; }
  int32_t PopupHeight(int32_t limit) override { return 70; }
  int32_t PopupWidth(int32_t clientWidth) override;
  virtual void DrawValue(VPort* port, const VRect& rect) {}
  void ArrowRect(VRect* rect) override;
  void TextRect(VRect* rect) override;
  // Runs the pop-up loop for the mouse-down (153 when refused).
  virtual int32_t RunPopupLoop(VMouseEvent& event);
  void FillPopup(VPopupWindow* popup) override = 0;
  void PopupClosed() override = 0;
  virtual void ShowPopup(VMouseEvent& event) = 0;
  virtual void CreateEditor() = 0;
  virtual void ApplyChoice() = 0;

  VFrame* GetPopupOwnerFrame() override { return this; }
  VFrame* GetEditPart() override;
  VTextField* GetTextField() const { return textField_; }
  void SetEditable(bool flag) { editable_ = flag ? 1 : 0; }
  bool IsBoxed() const { return boxed_ != 0; }
  void SetBoxed(bool flag) { boxed_ = flag ? 1 : 0; }
  bool IsOpen() const { return popup != nullptr; }
  bool IsCancelled() const { return cancelled != 0; }
  bool IsAccepted() const { return accepted != 0; }

 protected:
  void DeleteTextField();

  VTextField* textField_ = nullptr;
  uint8_t editable_ = 0;
  uint8_t boxed_ = 1;
};

class VDropDownView : public VDropDownBase {
 public:
  explicit VDropDownView(VView* parent);
  VDropDownView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command);
  ~VDropDownView() override;

  uint32_t GetKind() override { return kDropDownKind; }
  bool HandleWheel(VMouseEvent& event) override;
  int32_t HandleKey(VKeyEvent& event) override;
  void TakeFocus() override;
  bool CanLoseFocus() override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  int32_t GetCursorAt(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  bool HasChoices() override;
  int32_t PopupHeight(int32_t limit) override;
  void DrawValue(VPort* port, const VRect& rect) override;
  void FillPopup(VPopupWindow* popup) override;
  void PopupClosed() override;
  void ShowPopup(VMouseEvent& event) override;
  void CreateEditor() override;
  void ApplyChoice() override;
  void PrepareCommandValue() override;

  // The previous editor is deleted; the text field uses the new one.
  void SetFieldEditor(VFieldEditor* editor);
  VFieldEditor* GetFieldEditor() const { return fieldEditor_; }
  // Puts the typed text or the choice into the command; answers the
  // command's answer.
  bool Commit();
  VDropListView* GetListView() const { return listView_; }
  int16_t GetVisibleRows() const { return visibleRows_; }
  void SetVisibleRows(int16_t rows) { visibleRows_ = rows > 0 ? rows : 5; }
  int16_t GetRowHeight() const { return rowHeight_; }
  bool IsFontList() const { return fontList_ != 0; }
  int32_t ChoiceCount() const;
  // 1-based; emptied out of range.
  void ChoiceText(int32_t index, VString* out) const;

 private:
  VScroller* scroller_ = nullptr;
  VDropListView* listView_ = nullptr;
  VFieldEditor* fieldEditor_ = nullptr;
  int16_t visibleRows_ = 5;
  int16_t rowHeight_ = 0;
  uint8_t fontList_ = 0;
  uint8_t acceptPending_ = 0;
};

class VDropListView : public VScrolledView {
 public:
  VDropListView(VScroller* scroller, VDropDownView* owner, bool fontList);
  ~VDropListView() override;

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  void MouseWithin(VMouseEvent& event) override;
  bool MouseUp(VMouseEvent& event) override;
  int32_t HandleKey(VKeyEvent& event) override;
  int32_t GetLineStepV(bool towardsStart) override { return rowHeight_; }
  int32_t ConstrainScrollV(int32_t delta) override;
  void UpdateContentSize(bool select);
  void SelectRow(int32_t row);

  int32_t GetCurrentRow() const;
  int16_t GetRowHeight() const { return rowHeight_; }
  const VString* GetTypeAhead() const { return &typeAhead_; }

 private:
  // The first row from `from` whose text starts with the prefix; 0 none.
  int32_t FindPrefix(const VString* prefix, int32_t from, bool loose) const;

  VDropDownView* owner_;
  int16_t rowHeight_ = 0;
  VStr<255> typeAhead_;
  uint32_t lastKeyTicks_ = 0;
  int32_t current_ = 0;
  uint8_t fontList_ = 0;
};

// The row height of the drop-down lists: 4 + the screen's pixels per inch
// x 10 / 72 (truncated).
int16_t DropDownRowHeight();
