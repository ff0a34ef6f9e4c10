// VTextEditView: the content of a text-edit area. It owns the layer's
// styled text-edit record, draws it through the one off-screen buffer that
// all text-edit views share, turns keys and clicks into text-edit calls,
// scrolls and auto-scrolls, sizes its content to the text and keeps one
// level of undo that toggles (a second Undo redoes).
//
// Every call into the record runs inside a VPortSetter on the record's
// port. Texts hold at most kTextAreaMaxLength characters: typing passes the
// key on and paste does nothing past it.
//
// Undo: BeginChange/EndChange bracket a change and nest; only the outermost
// pair takes and keeps the state. A styles-only change keeps the styles of
// the range; any other keeps a copy of the whole text and all its styles.
#pragma once

#include <cstdint>

#include "framework/views/frames/vscrolled_view.h"
#include "platform/tbx/text_edit.h"

class VTextEditArea;

// The longest text a text-edit area keeps.
constexpr int32_t kTextAreaMaxLength = 32700;

class VTextEditView : public VScrolledView {
 public:
  explicit VTextEditView(VView* parent);
  ~VTextEditView() override;

  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void UpdateOrigin(bool parentScrolled) override;
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  bool RightMouseDown(VMouseEvent& event) override;
  bool HandleWheel(VMouseEvent& event) override;
  int32_t HandleKey(VKeyEvent& event) override;
  void LoseFocus(VFrame* newFocus) override;
  void TakeFocus() override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void SetWindowActive(bool flag) override;
  void Idle(int16_t flag) override;
  bool CanPasteType(uint32_t type) override;
  int32_t GetEditFlags() override;
  bool HandlesUndo() override;
  int32_t GetLineStepV(bool down) override;
  void ScrollTo(int32_t sx, int32_t sy, bool notify, int16_t value) override;
  void SetContentSize(int32_t width, int32_t height, bool notify, int16_t value) override;
  void ScrollByRedraw(int32_t dx, int32_t dy) override;

  // 0x00BBGGRR; each 8-bit component c is kept as c x 257.
  virtual void SetBackgroundColor(int32_t color);
  // Scrolls the selection into the view rectangle and the scroll position
  // after it.
  virtual void ShowSelection();
  // True when the state the change needs was taken (or undo is off).
  virtual bool BeginChange(bool stylesOnly);
  virtual void EndChange(bool keep);
  // A styles-only change that keeps the styles of the whole text, whatever
  // the selection (a style scrap's entries reach anywhere); closed by
  // EndChange.
  bool BeginStyleChangeOfAll();
  virtual void ClearUndo();
  virtual void UndoToggle();
  // The text length, or (all false) the selection's.
  virtual int32_t GetLength(bool all);
  // The text length less the selection's.
  virtual int32_t GetLengthAfterReplace();
  virtual void FitContent(bool redraw);

  TextEditRecord* GetRecord() const { return record_; }
  VTextEditArea* GetArea() const;
  bool IsUndoEnabled() const { return undoEnabled_ != 0; }
  void SetUndoEnabled(bool flag) { undoEnabled_ = flag ? 1 : 0; }

 private:
  bool CanDraw();
  // The area's SetModified(true): false when its parent, hearing of the
  // change, deleted the area and with it this view.
  bool MarkAreaModified();
  void FollowOrigin();
  void SelectRange(int32_t start, int32_t end);
  void SetUpRectangles(bool laidOut);
  void DeleteSelectionOrNext();
  int32_t HandleShiftArrow(int16_t code);
  int32_t TypeKey(VKeyEvent& event);
  void KeyUp(bool shift);
  void KeyDown(bool shift);
  bool OpenChange(bool stylesOnly, bool wholeText);
  bool TakeState(bool stylesOnly, Handle* text, Handle* styles);
  Handle TakeStyles(int32_t start, int32_t end);
  static bool AutoScrollStep(TextEditRecord* te);

  TextEditRecord* record_ = nullptr;
  int16_t pendingShiftH_ = 0;
  int16_t pendingShiftV_ = 0;
  uint8_t anchorAtStart_ = 0;
  uint8_t wordMove_ = 0;  // the "up" flag of Shift with Up and Down
  uint16_t backRed_ = 0;
  uint16_t backGreen_ = 0;
  uint16_t backBlue_ = 0;
  int16_t savedSelStart_ = 0;
  int16_t savedSelEnd_ = 0;
  // Set from a deactivation of the window to the next activation: only
  // then is there a saved selection to put back.
  uint8_t selectionSaved_ = 0;
  uint8_t undoKind_ = 0;  // 1: the kept state is styles only
  uint8_t openChangeKind_ = 0;
  uint8_t undoEnabled_ = 1;
  uint8_t redoState_ = 0;  // 0: the next UndoToggle undoes, 1: it redoes
  int32_t changeNesting_ = 0;
  uint8_t changeTaking_ = 0;  // the outermost open change took the state
  Handle textBefore_ = nullptr;
  Handle stylesBefore_ = nullptr;
  Handle textBeingSaved_ = nullptr;
  Handle stylesBeingSaved_ = nullptr;
  // While no change is open these keep the selection to return to after a
  // redo.
  int32_t selAtBeginStart_ = 0;
  int32_t selAtBeginEnd_ = 0;
  int32_t selBeforeStart_ = 0;
  int32_t selBeforeEnd_ = 0;
  // The range whose styles a styles-only change keeps and Undo gives back
  // (the selection, or the whole text), taken at begin and kept with it.
  int32_t styleRangeAtBeginStart_ = 0;
  int32_t styleRangeAtBeginEnd_ = 0;
  int32_t styleRangeStart_ = 0;
  int32_t styleRangeEnd_ = 0;
};
