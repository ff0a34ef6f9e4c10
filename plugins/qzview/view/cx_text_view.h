// CXTextView: the sheet's own editable text view, the base of the in-cell
// editor and of the formula bar's entry view. It holds one styled text-edit
// record of the layer and draws it through an off-screen buffer (one block
// copy a draw, so typing, styling and scrolling never flicker), turns keys
// and clicks into text-edit calls, answers the edit commands and offers the
// style operations the area applies while a cell is being edited.
//
// The record works in window coordinates: its view rectangle is the view's
// frame inset by the margins; its destination rectangle is the view
// rectangle shifted back by the scroll position and runs 32000 pixels down,
// so that line breaking never depends on the visible height.
//
// Buffers: a view draws into its own buffer, or into the one buffer shared
// by all text views when that is large enough. The first buffer ever made
// becomes the shared one; it lives until DisposeSharedWorld (the plug-in's
// unload), every other buffer goes with its view.
#pragma once

#include <cstdint>

#include "framework/views/frames/vscrolled_view.h"
#include "platform/qd/port.h"
#include "platform/tbx/text_edit.h"

class CXTextView;
class VKeyEvent;
class VMouseEvent;
class VScroller;
class VString;
class VValue;

// A text hook takes over a text view's text, keys and clicks (a view that
// shows a value it does not store itself). Owned by the view it is attached
// to.
class VTextHook {
 public:
  virtual ~VTextHook() = default;
  virtual void SetText(const VValue* value, CXTextView* view) = 0;
  virtual void GetText(VString* text, CXTextView* view) = 0;
  // 0 when handled, 1 to pass the key on.
  virtual int32_t HandleKey(VKeyEvent& event, CXTextView* view) = 0;
  virtual bool MouseDown(VMouseEvent& event, CXTextView* view) = 0;
};

// The longest text typing reaches (the record holds a little more, for
// pastes and inserts).
constexpr int32_t kTextViewTypingLimit = 32000;
// Content heights are kept below the 16-bit plane.
constexpr int32_t kTextViewHeightLimit = 32720;
constexpr int32_t kTextViewCappedHeight = 32700;

class CXTextView : public VScrolledView {
 public:
  CXTextView(VView* parent, bool optionA, bool optionB, bool plainText);
  ~CXTextView() override;
  CXTextView(const CXTextView&) = delete;
  CXTextView& operator=(const CXTextView&) = delete;

  // --- the framework's operations ------------------------------------------
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;
  void UpdateOrigin(bool parentScrolled) override;
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  int32_t HandleKey(VKeyEvent& event) override;
  void SetWindowActive(bool flag) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void TakeFocus() override;
  void LoseFocus(VFrame* newFocus) override;
  void Idle(int16_t flag) override;
  int32_t GetEditFlags() override;
  bool CanPasteType(uint32_t type) override;
  void ScrollTo(int32_t sx, int32_t sy, bool notify, int16_t value) override;
  void SetContentSize(int32_t width, int32_t height, bool notify, int16_t value) override;
  // The offset of the origin (a scroll that moves pixels): kept and given to
  // the destination rectangle at the next draw.
  void ScrollByRedraw(int32_t dx, int32_t dy) override;

  // The keys the view handles itself (0 handled, 1 passed on); subclasses
  // call it for the keys they leave to the text.
  virtual int32_t HandleKeyDefault(VKeyEvent& event);

  // --- text, selection ------------------------------------------------------
  void SetTextHook(VTextHook* hook);
  VTextHook* GetTextHook() const { return textHook_; }
  bool IsModified() const { return modified_ != 0; }
  void SetModified(bool flag) { modified_ = flag ? 1 : 0; }
  // The selection's length, or the text's.
  int16_t GetTextLength(bool selectionOnly) const;
  void GetSelection(int16_t* start, int16_t* end) const;
  int16_t GetSelectionStart() const;
  // 0x10 when the selection ends at 0, plus 0x01 when it ends at the text's
  // end.
  uint8_t GetCaretPlace() const;
  // Clamped to 0..text length; applied at once while the view is shown and
  // focused, else kept for the next focus.
  void SetSelection(int32_t start, int32_t end);
  // The character at a 1-based position, 0 outside the text.
  char16_t CharAt(int32_t position) const;
  // At most size bytes of the text or the selection; answers how many.
  int32_t CopyTextToBuffer(void* buffer, int32_t size, bool selectionOnly) const;
  void GetText(VString* text, bool selectionOnly);
  // Inserts at the selection, or replaces the whole text.
  void SetText(const VValue* value, bool replaceAll);
  void InsertText(const void* bytes, int32_t length, bool replaceAll);
  void ClearText(bool selectAll);

  // --- styles ---------------------------------------------------------------
  // On the selection, or (unless keepSelection) on the whole text with the
  // selection put back after.
  void ToggleFace(uint8_t face, bool keepSelection);
  void ToggleBold(bool keepSelection);
  void ToggleItalic(bool keepSelection);
  void ToggleUnderline(bool keepSelection);
  void SetFace(uint8_t face, bool keepSelection);
  void SetSize(double size, bool keepSelection, bool inPixels);
  // False when no font of that name is known (nothing changes).
  bool SetFontByName(const VString* family, bool keepSelection);
  void SetLineHeight(int16_t lineHeight, int16_t ascent);
  void SetMargins(int16_t horizontal, int16_t vertical);
  // Points to device pixels (toPixels) or back, only for a device-scaled
  // view.
  void ConvertPointSize(double* size, bool toPixels) const;
  void SetDeviceScaled(bool flag) { deviceScaled_ = flag ? 1 : 0; }
  bool IsDeviceScaled() const { return deviceScaled_ != 0; }

  // --- layout, scrolling ----------------------------------------------------
  void UpdateContentSize(bool redraw);
  void ScrollToSelection();
  // The paragraph around a character offset: its text without the return,
  // its start (in position) and end. False beyond the text.
  bool GetParagraphAt(VString* text, int32_t* position, int32_t* end) const;
  // The record draws into that frame's window port.
  void AttachToWindowPort(VFrame* frame);
  void TrackClick(VMouseEvent& event);

  TextEditRecord* GetRecord() const { return textRecord_; }
  bool IsPlainText() const { return plainText_ != 0; }
  int16_t GetMarginH() const { return marginH_; }
  int16_t GetMarginV() const { return marginV_; }
  GrafPtr GetOffscreenWorld() const { return offscreenWorld_; }
  static GrafPtr GetSharedWorld() { return sharedOffscreenWorld_; }
  // Frees the shared buffer (the plug-in's unload); views that use it make
  // a new one at their next draw.
  static void DisposeSharedWorld();

 protected:
  // The post steps of a style change: layout, content size, the selection
  // in view, a redraw.
  void AfterStyleChange();
  // Runs a style change on the selection or on the whole text.
  void ApplyStyle(int16_t mode, const TextEditStyle& style, bool redraw, bool keepSelection);
  void Select(int32_t start, int32_t end);

 private:
  bool CanShowText() { return textRecord_ && IsVisible(); }
  void FollowOrigin();
  // The destination's top-left from the view rectangle and the scroll
  // position; relayout when it moved.
  void PlaceDestination();
  void WidenEmptySelection();
  void ArrowLeft(bool shift);
  void ArrowRight(bool shift);
  void ArrowUp(bool shift);
  void ArrowDown(bool shift);
  int32_t TypeCharacter(VKeyEvent& event);
  Point MouseInWindow();
  static bool AutoScrollStep(TextEditRecord* te);
  static VScroller* ScrollerOf(VView* parent);

  TextEditRecord* textRecord_ = nullptr;
  uint16_t backRed_ = 0xFFFF;
  uint16_t backGreen_ = 0xFFFF;
  uint16_t backBlue_ = 0xFFFF;
  int16_t pendingOffsetH_ = 0;
  int16_t pendingOffsetV_ = 0;
  int16_t marginH_ = 1;
  int16_t marginV_ = 1;
  uint8_t plainText_ = 0;
  uint8_t deviceScaled_ = 0;
  GrafPtr offscreenWorld_ = nullptr;
  uint8_t modified_ = 0;
  uint8_t extendHorizontalBackward_ = 0;
  uint8_t extendVerticalBackward_ = 0;
  uint8_t optionA_ = 0;
  uint8_t optionB_ = 0;
  VTextHook* textHook_ = nullptr;
  int16_t savedSelStart_ = 0;
  int16_t savedSelEnd_ = 0;

  static GrafPtr sharedOffscreenWorld_;
};
