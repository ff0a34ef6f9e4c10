// QZWriteEditingSite: what a document's editing tools (its key handler and
// the mouse's draggers) ask of the area and the views that show it: the
// user's event methods, the area's no-entry flag, the view's scrolling and
// caret, the format bar and the style sheets with their shortcuts. The area
// fills it and hands it to the document (QZWriteDocument::SetEditingSite).
//
// A test seam; default: this class itself, a document without an area: no
// event method, entry allowed, no view, nothing to redraw, and the
// document's own style sheets.
#pragma once

#include <cstdint>

class QZWriteDocument;

class QZWriteEditingSite {
 public:
  virtual ~QZWriteEditingSite();

  // Event `event` with a character code offered to the user's event
  // methods; true when one of them consumed it.
  virtual bool CallEventMethod(int16_t event, int32_t code);
  // The area takes no entry (display only).
  virtual bool IsNoEntry() const;
  // The document has a view, which scrolls by a page up or down.
  virtual bool HasView() const;
  virtual void ScrollPage(bool down);
  // The view's idle drawing of the caret, at once.
  virtual void DrawCaretNow();
  // Every view of the document drawn again; the caret placed.
  virtual void RedrawViews();
  virtual void ShowCaret();
  // The format bar shows the selection's attributes again.
  virtual void MarkFormatBar();
  // The document's style sheets, by index from 0: their number and
  // shortcut character (0: none); applying one to the selection answers an
  // error (0 none).
  virtual int32_t CountStyleSheets(const QZWriteDocument* document) const;
  virtual int32_t GetStyleSheetId(const QZWriteDocument* document, int32_t index) const;
  virtual char16_t GetStyleSheetShortcut(QZWriteDocument* document, int32_t index) const;
  virtual int16_t ApplyStyleSheet(QZWriteDocument* document, int32_t id);
};
