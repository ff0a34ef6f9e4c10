// QZWriteFrame: the view in which the user edits a document inside a form
// area. It draws the pages centred in page view, keeps the caret blinking
// on the idle tick and inside the visible part, turns clicks into
// selections (with the selection dragger while the button stays down),
// hands keys to the document's key handler, scrolls 48 pixels per wheel
// step and chooses the cursor. QZWriteScrollFrame is the frame around it:
// scroll bars, the horizontal ruler above, the vertical ruler at the left
// and the tab selector in their corner, which it owns.
//
// While the view exists it is the document's editing site: it answers the
// view's part of the site itself (scrolling, redrawing, the caret) and
// passes the rest (event methods, no entry, style sheets) to the area's
// site given at construction (null: a document without an area).
#pragma once

#include <cstdint>

#include "framework/views/frames/vscroller.h"
#include "framework/views/geometry/vregion.h"
#include "plugins/qzwrite/editing/qzwrite_draggers.h"
#include "plugins/qzwrite/editing/qzwrite_editing_site.h"

class QZWriteDocument;
class QZWriteHRuler;
class QZWriteVRuler;
class QZWriteTabSelector;
class VPlugIn;
class VResFile;

class QZWriteScrollFrame : public VScroller {
 public:
  // The horizontal ruler's height and the vertical ruler's width.
  static constexpr int32_t kRulerHeight = 24, kRulerWidth = 20;
  QZWriteScrollFrame(VView* parent, const VRect* bounds);
  // Places of the rulers and the corner; null leaves a place empty. The
  // frames are the scroll frame's children (and deleted with it).
  void SetRulers(VFrame* horizontal, VFrame* vertical, VFrame* corner);
  void Layout(int16_t mode) override;

 private:
  VFrame* horizontal_ = nullptr;
  VFrame* vertical_ = nullptr;
  VFrame* corner_ = nullptr;
};

class QZWriteFrame : public QZWriteEditingView {
 public:
  // The kind the view (and the area's document manager) answers.
  static constexpr uint32_t kKind = 0x515A5752;  // 'QZWR'
  // Pixels a wheel step scrolls.
  static constexpr int32_t kWheelStep = 48;
  // The plug-in's own cursors: its base resource number (italic text) and
  // the next one (the selection band).
  static constexpr int32_t kArrowCursor = 0, kTextCursor = 1, kMoveCursor = 3, kLinkCursor = 9000;

  // Made inside the scroll frame, which takes it as its content and gets
  // the rulers and the tab selector. The area (not owned, may be null)
  // answers the edit commands' permissions; areaSite the rest of the site.
  // resources and baseId: the plug-in's resource file and base number.
  QZWriteFrame(QZWriteScrollFrame* scrollFrame, QZWriteDocument* document, VPlugIn* area,
               QZWriteEditingSite* areaSite, VResFile* resources, int16_t baseId);
  ~QZWriteFrame() override;

  uint32_t GetKind() override { return kKind; }
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  bool RightMouseDown(VMouseEvent& event) override;
  bool HandleWheel(VMouseEvent& event) override;
  int32_t HandleKey(VKeyEvent& event) override;
  void OnIdle(int16_t flag) override;
  int32_t GetCursorAt(VMouseEvent& event) override;
  bool CanPasteType(uint32_t type) override;
  int32_t GetEditFlags() override;
  bool HandlesUndo() override { return true; }
  // "Undo" or "Redo" and the step's name, or the text for nothing to undo
  // (redo) alone: the plug-in's list base + 4 (items 1 to 4) and the list
  // and item the undo log names.
  void GetUndoText(VString* text) override;
  void GetRedoText(VString* text) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void TakeFocus() override;
  void LoseFocus(VFrame* newFocus) override;
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;

  // QZWriteEditingView.
  QZWriteDocument* GetDocument() const override { return document_; }
  void RedrawSelection(VPort* port) override;
  bool IsEnterable() const override { return Enterable(); }
  bool SendAreaEvent(int16_t event, int32_t code) override { return site_.CallEventMethod(event, code); }
  void DrawCaret(VPort* port) override;

  // The pages' left edge in the view: centred in page view when the view
  // is wider than the page plus 8, else 4; 0 in normal view.
  int32_t GetPageOffset() const override;
  // Scrolls so that the caret at (x, top), height high in document
  // coordinates is visible (20 pixels in from the sides, 5 from the bottom).
  void ScrollToCaret(int32_t x, int32_t top, int32_t height);
  // The caret placed for the selection and scrolled into view.
  void UpdateCaret();
  // The content's size follows the document's.
  void UpdateContentSize();
  // The caret drawn now through the view's port (a blink or an erase).
  void DrawCaretNow();

  QZWriteHRuler* GetHRuler() const { return hRuler_; }
  QZWriteVRuler* GetVRuler() const { return vRuler_; }
  QZWriteTabSelector* GetTabSelector() const { return tabSelector_; }
  bool IsViewActive() const { return active_ != 0; }
  bool IsInactive() const { return inactive_ != 0; }
  VPlugIn* GetArea() const { return area_; }
  int16_t GetBaseId() const { return baseId_; }

 private:
  // The document's site while the view exists.
  class Site : public QZWriteEditingSite {
   public:
    explicit Site(QZWriteFrame* frame) : frame_(frame) {}
    bool CallEventMethod(int16_t event, int32_t code) override;
    bool IsNoEntry() const override;
    bool HasView() const override { return true; }
    void ScrollPage(bool down) override;
    void DrawCaretNow() override;
    void RedrawViews() override;
    void ShowCaret() override;
    void MarkFormatBar() override;
    int32_t CountStyleSheets(const QZWriteDocument* document) const override;
    int32_t GetStyleSheetId(const QZWriteDocument* document, int32_t index) const override;
    char16_t GetStyleSheetShortcut(QZWriteDocument* document, int32_t index) const override;
    int16_t ApplyStyleSheet(QZWriteDocument* document, int32_t id) override;

   private:
    QZWriteFrame* frame_;
  };

  bool Enterable() const;
  bool Locked() const;
  bool Permitted(int32_t command) const;
  // Click handling for both buttons.
  bool Click(VMouseEvent& event, bool secondary);
  // Asks the host for a choice at the point (codes 49 and 48); the
  // server serves neither, so nothing comes back.
  void AskContextChoice(int32_t x, int32_t y);
  void Redraw();
  void UndoRedoText(VString* text, bool redo);
  // More than 5 pixels left of a line of the current text (content
  // coordinates).
  bool InSelectionBand(int32_t x, int32_t y);

  QZWriteScrollFrame* scrollFrame_;
  QZWriteDocument* document_;
  VPlugIn* area_;
  QZWriteEditingSite* areaSite_;
  QZWriteEditingSite* previousSite_;
  Site site_{this};
  VResFile* resources_;
  int16_t baseId_;
  QZWriteHRuler* hRuler_ = nullptr;
  QZWriteVRuler* vRuler_ = nullptr;
  QZWriteTabSelector* tabSelector_ = nullptr;
  VRegion builtHighlight_, shownHighlight_;
  uint8_t builtStyle_ = 0, shownStyle_ = 0;
  uint8_t caretUpdate_ = 0;
  uint8_t inactive_ = 0;
  uint8_t active_ = 1;
};
