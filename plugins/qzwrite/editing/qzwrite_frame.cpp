/*
 * Lays out an editing view with its bars and rulers, and turns clicks, keys, wheel steps, focus
 * changes and idle ticks into calls on one document. The document holds the text, selection, caret
 * and undo log; the view adds the scroll position, the page offset and the focus flags. Most
 * handlers change the document first, then redraw, and end in UpdateCaret, which moves the caret
 * and scrolls to it. The document calls back through the nested site, which is installed in the
 * constructor and taken out in the destructor. Event points are relative to the view, so the
 * scroll position is added before the document is asked about them.
 */
#include "plugins/qzwrite/editing/qzwrite_frame.h"

#include <algorithm>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/gdi.h"
#include "plugins/qzwrite/editing/qzwrite_rulers.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace {

// The host's context-menu choice at a point: among the tables (48) or of
// any kind (49).
constexpr int16_t kQZWriteChoiceInTable = 48, kQZWriteChoice = 49;
// Area events sent to the language: a double or triple click, a click.
constexpr int16_t kQZWriteEventMultiClick = 1, kQZWriteEventClick = 2;
// Edit commands whose permissions the view reads; paste ruler.
constexpr int32_t kQZWriteUndo = 1, kQZWriteRedo = 2, kQZWriteCut = 3, kQZWriteCopy = 4, kQZWritePaste = 5,
                  kQZWriteClear = 6, kQZWriteSelectAll = 7;
// The types the view takes from the clipboard and from drags.
constexpr uint32_t kQZWriteTypes[] = {0x50494354 /* PICT */, 0x52544620 /* RTF  */, 0x54455854 /* TEXT */,
                                      0x7152756C /* qRul */, 0x71577237 /* qWr7 */};

}  // namespace

// ---- QZWriteScrollFrame

QZWriteScrollFrame::QZWriteScrollFrame(VView* parent, const VRect* bounds) : VScroller(parent, true, true, bounds) {}

// Null is allowed for each frame; Layout then skips it. Call this after SetShown, because the
// Layout at the end reserves room only for rulers that are shown at that moment.
void QZWriteScrollFrame::SetRulers(VFrame* horizontal, VFrame* vertical, VFrame* corner) {
  horizontal_ = horizontal, vertical_ = vertical, corner_ = corner;
  Layout(kInvalNative);
}

// Places everything from the frame's own size. With both rulers shown and bars 16 thick, a 400 by
// 300 frame gives the content 400 - 16 - 20 = 364 by 300 - 16 - 24 = 260, placed at (20, 24). The
// parts are moved with kInvalNative, and the caller's mode is applied once, at the end.
void QZWriteScrollFrame::Layout(int16_t mode) {
  if (!content_) return;
  // The bars at the right and the bottom, the rulers above and at the left
  // of the content.
  const int32_t hb = horizontalBar_ ? horizontalBar_->GetHeight() : 0;
  const int32_t vb = verticalBar_ ? verticalBar_->GetWidth() : 0;
  const int32_t top = horizontal_ && horizontal_->IsShown() ? kRulerHeight : 0;
  const int32_t left = vertical_ && vertical_->IsShown() ? kRulerWidth : 0;
  // A frame smaller than its bars and rulers gives 0 here, so no part gets a negative size.
  const int32_t width = std::max(width_ - vb - left, 0);
  const int32_t height = std::max(height_ - hb - top, 0);
  // Hidden rulers are placed too, though they take no room from the content.
  if (horizontal_) {
    horizontal_->SetPosition(left, 0, kInvalNative);
    horizontal_->SetSize(width, kRulerHeight, kInvalNative);
  }
  if (vertical_) {
    vertical_->SetPosition(0, top, kInvalNative);
    vertical_->SetSize(kRulerWidth, height, kInvalNative);
  }
  if (corner_) {
    corner_->SetPosition(0, 0, kInvalNative);
    corner_->SetSize(kRulerWidth, kRulerHeight, kInvalNative);
  }
  content_->SetPosition(left, top, kInvalNative);
  content_->SetSize(width, height, kInvalNative);
  int32_t position = 0, maximum = 0, page = 0;
  if (verticalBar_) {
    // Read only after the content has its new size, since QZWriteFrame::SetSize also sets its
    // content size again and so can change the scroll range.
    content_->GetScrollInfoV(&position, &maximum, &page);
    verticalBar_->SetPosition(left + width, top, kInvalNative);
    // One pixel longer when the other bar exists, so that the two bars meet in the corner; the
    // horizontal bar does the same.
    verticalBar_->SetSize(vb, height + (horizontalBar_ ? 1 : 0), kInvalNative);
    PlaceBar(verticalBar_, position, maximum, page);
  }
  if (horizontalBar_) {
    content_->GetScrollInfoH(&position, &maximum, &page);
    horizontalBar_->SetPosition(left, top + height, kInvalNative);
    horizontalBar_->SetSize(width + (verticalBar_ ? 1 : 0), hb, kInvalNative);
    PlaceBar(horizontalBar_, position, maximum, page);
  }
  if (IsVisible()) Invalidate(mode);
}

// ---- QZWriteFrame's site

bool QZWriteFrame::Site::CallEventMethod(int16_t event, int32_t code) {
  // False means that nobody took the event. Click relies on this: without an area site a double
  // click falls through to selecting the word.
  return frame_->areaSite_ && frame_->areaSite_->CallEventMethod(event, code);
}
bool QZWriteFrame::Site::IsNoEntry() const { return frame_->areaSite_ && frame_->areaSite_->IsNoEntry(); }
void QZWriteFrame::Site::ScrollPage(bool down) {
  // The direction goes in twice, as the flag for GetPageStepV and as the sign of the step, which
  // is added to the scroll position.
  const int32_t step = frame_->GetPageStepV(!down) * (down ? 1 : -1);
  if (frame_->scrollFrame_ && frame_->GetParent() == frame_->scrollFrame_)
    frame_->scrollFrame_->ScrollContentBy(0, step, kInvalNative);
  else
    frame_->ScrollTo(frame_->GetScrollX(), frame_->GetScrollY() + step, true, 0);
}
// Unlike the frame's own DrawCaretNow, this also places the caret again and may scroll to it.
void QZWriteFrame::Site::DrawCaretNow() { frame_->UpdateCaret(); }
void QZWriteFrame::Site::RedrawViews() {
  // The size comes first, so that the redraw already works with the scroll range of the changed
  // document.
  frame_->UpdateContentSize();
  frame_->Redraw();
}
void QZWriteFrame::Site::ShowCaret() { frame_->UpdateCaret(); }
void QZWriteFrame::Site::MarkFormatBar() {
  if (frame_->areaSite_) frame_->areaSite_->MarkFormatBar();
}
int32_t QZWriteFrame::Site::CountStyleSheets(const QZWriteDocument* document) const {
  // The qualified call runs the base class's own answer; an unqualified one would come back to
  // this override without end.
  return frame_->areaSite_ ? frame_->areaSite_->CountStyleSheets(document)
                           : QZWriteEditingSite::CountStyleSheets(document);
}
int32_t QZWriteFrame::Site::GetStyleSheetId(const QZWriteDocument* document, int32_t index) const {
  return frame_->areaSite_ ? frame_->areaSite_->GetStyleSheetId(document, index)
                           : QZWriteEditingSite::GetStyleSheetId(document, index);
}
char16_t QZWriteFrame::Site::GetStyleSheetShortcut(QZWriteDocument* document, int32_t index) const {
  return frame_->areaSite_ ? frame_->areaSite_->GetStyleSheetShortcut(document, index)
                           : QZWriteEditingSite::GetStyleSheetShortcut(document, index);
}
int16_t QZWriteFrame::Site::ApplyStyleSheet(QZWriteDocument* document, int32_t id) {
  return frame_->areaSite_ ? frame_->areaSite_->ApplyStyleSheet(document, id)
                           : QZWriteEditingSite::ApplyStyleSheet(document, id);
}

// ---- QZWriteFrame

QZWriteFrame::QZWriteFrame(QZWriteScrollFrame* scrollFrame, QZWriteDocument* document, VPlugIn* area,
                           QZWriteEditingSite* areaSite, VResFile* resources, int16_t baseId)
    : QZWriteEditingView(scrollFrame),
      scrollFrame_(scrollFrame),
      document_(document),
      area_(area),
      areaSite_(areaSite),
      previousSite_(document ? document->GetEditingSite() : nullptr),
      resources_(resources),
      baseId_(baseId) {
  // previousSite_ was read in the initializer list, before this line replaces it, so the
  // destructor can put it back.
  if (document_) document_->SetEditingSite(&site_);
  QZWriteDocument::RegisterClipboardTypes();
  if (scrollFrame_) {
    // The content must be set before SetRulers below, whose Layout returns at once while there is
    // no content.
    scrollFrame_->SetContent(this, false);
    const bool rulers = Enterable() && document_ && document_->Params().showRulers_ != 0;
    const bool pageView = document_ && document_->Params().viewMode_ == 0;
    tabSelector_ = new QZWriteTabSelector(scrollFrame_, nullptr, document_, this, resources_, baseId_);
    hRuler_ = new QZWriteHRuler(scrollFrame_, nullptr, document_, this, tabSelector_);
    vRuler_ = new QZWriteVRuler(scrollFrame_, nullptr, document_, this);
    hRuler_->SetShown(rulers);
    tabSelector_->SetShown(rulers);
    // The vertical ruler needs page view (viewMode_ 0) as well; the other two depend on the rulers
    // setting and on entry being allowed.
    vRuler_->SetShown(rulers && pageView);
    scrollFrame_->SetRulers(hRuler_, vRuler_, tabSelector_);
    scrollFrame_->SetRedrawChildrenOnScroll(false);
  }
  SetCursor(kTextCursor);
  UpdateContentSize();
  if (document_) document_->PlaceCaret(Enterable());
}

QZWriteFrame::~QZWriteFrame() {
  QZWriteDocument::UnregisterClipboardTypes();
  // The old site comes back only if this view's site is still installed. If another view has taken
  // over the document since, its site stays.
  if (document_ && document_->GetEditingSite() == &site_) document_->SetEditingSite(previousSite_);
}

bool QZWriteFrame::Enterable() const { return !(areaSite_ && areaSite_->IsNoEntry()); }

// One reason is enough to lock, and a view without a document counts as locked.
bool QZWriteFrame::Locked() const {
  return !document_ || document_->Infos().locked != 0 || document_->IsReadOnly() || !Enterable();
}

bool QZWriteFrame::Permitted(int32_t command) const {
  // Without an area nothing is disabled, so each command is permitted.
  return !area_ || !area_->IsCommandDisabled(command);
}

int32_t QZWriteFrame::GetPageOffset() const {
  if (!document_ || document_->Params().viewMode_ != 0) return 0;
  const int32_t page = document_->Params().GetPaperWidth();
  // For a page 600 wide in a view 800 wide: (800 - 608) / 2 + 4 = 100. At a view width of 608 or
  // less the page stays at 4.
  return width_ > page + 8 ? (width_ - (page + 8)) / 2 + 4 : 4;
}

void QZWriteFrame::UpdateContentSize() {
  if (!document_) return;
  int32_t width = 0, height = 0;
  document_->GetContentSize(&width, &height);
  // The 8 extra pixels are the 4 on each side of the page that GetPageOffset counts on; the two
  // must change together.
  if (document_->Params().viewMode_ == 0) width = document_->Params().GetPaperWidth() + 8;
  SetContentSize(width, height, true, kInvalNone);
}

void QZWriteFrame::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  QZWriteEditingView::SetSize(newWidth, newHeight, mode);
  UpdateContentSize();
}

void QZWriteFrame::Redraw() {
  if (IsVisible()) Invalidate(kInvalDrawNow);
}

// Draws in content coordinates, so the visible part starts at the scroll position. The page offset
// is handed to the document apart from that.
void QZWriteFrame::Draw(VPort* port) {
  if (!port || !document_ || !IsVisible()) return;
  builtHighlight_.SetEmpty();
  if (document_->GetDrawMode() != QZWriteDocument::kDrawSelecting &&
      document_->GetDrawMode() != QZWriteDocument::kDrawSelectScrolling)
    builtStyle_ = 0;
  const int32_t x = scrollX_, y = scrollY_;
  // The background is erased only in draw modes with the lowest bit set; in the others the
  // document draws over what is there.
  if ((document_->GetDrawMode() & 1) != 0) {
    port->SetBackRGB(0xFFFFFF);
    port->EraseRect(x, y, width_, height_);
  }
  document_->DrawDocument(port, x, y, width_, height_, GetPageOffset());
  // Fetched after DrawDocument, because drawing the selection is what fills the region.
  builtHighlight_ = document_->GetHighlight();
  if (inactive_ && !builtHighlight_.IsEmpty()) {
    // Another kind of frame has the focus: the selection shows as its
    // outline (the drawing inverted it; inverted again it is gone).
    port->InvertRegion(builtHighlight_);
    port->SetPenWidth(1);
    port->SetPenPattern(5);
    port->XorFrameRegion(builtHighlight_);
  }
  shownHighlight_ = builtHighlight_;
  shownStyle_ = builtStyle_;
  caretUpdate_ = 0;
  // The caret comes last, over the finished text, and only in the active view in the normal mode.
  if (active_ && document_->GetDrawMode() == QZWriteDocument::kDrawNormal)
    document_->GetCaret().DrawIfShown(port, GetPageOffset());
}

void QZWriteFrame::RedrawSelection(VPort*) { Redraw(); }

// A given port is drawn on as it is, without clipping; without one, DrawCaretNow acquires the
// view's port and clips it.
void QZWriteFrame::DrawCaret(VPort* port) {
  if (!document_) return;
  if (port) {
    document_->GetCaret().Draw(port, GetPageOffset());
    return;
  }
  DrawCaretNow();
}

void QZWriteFrame::DrawCaretNow() {
  if (!document_ || !IsVisible()) return;
  VPort* port = AcquirePort();
  if (!port) return;
  port->SaveClip(false);
  // Limits the caret to the visible part, in scrolled coordinates, so that a caret partly scrolled
  // out does not mark the rulers or bars.
  port->ClipToRect(VRect(scrollX_, scrollY_, width_, height_), true);
  document_->GetCaret().Draw(port, GetPageOffset());
  // GDI collects drawing calls in a batch; the flush makes a blink appear now and not with some
  // later output.
  win::GdiFlush();
  port->RestoreClip();
  ReleasePort();
}

void QZWriteFrame::OnIdle(int16_t) {
  // An inactive view does not blink. LoseFocus has erased its caret, and it stays erased until the
  // focus returns.
  if (!document_ || !IsVisible() || !active_) return;
  if (document_->GetCaret().BlinkStep(false)) DrawCaretNow();
}

// The order matters: erase at the old place, place anew, scroll, show. Placing first would lose
// the old position and leave a stray caret on the screen.
void QZWriteFrame::UpdateCaret() {
  if (!document_) return;
  QZWriteCaret& caret = document_->GetCaret();
  // The caret shown now is erased where it stands before it moves.
  if (caret.BlinkStep(true)) DrawCaretNow();
  document_->PlaceCaret(Enterable());
  // With a picture selected the view stays where it is, as scrolling to the text caret could move
  // the picture out of sight.
  if (!document_->PagePictures().HasSelection())
    ScrollToCaret(caret.GetX(), caret.GetTop(), caret.GetHeight());
  // Shown at once where it now stands (Reset made it due).
  if (active_ && caret.BlinkStep(false)) DrawCaretNow();
}

// Sideways the caret ends 20 pixels inside the edge it had crossed. In a view 500 wide at scroll
// 0, a caret at 530 gives dx = 530 - 500 + 20 = 50 and then stands at 480. At scroll 200, a caret
// at 150 gives dx = -70 and again stands 20 from the left.
void QZWriteFrame::ScrollToCaret(int32_t x, int32_t top, int32_t height) {
  if (!IsVisible() || !document_) return;
  const int32_t xe = x + GetPageOffset();
  const int32_t h = scrollX_, v = scrollY_, w = width_, ht = height_;
  int32_t dx = 0, dy = 0;
  if (xe < h)
    dx = xe - h - 20;
  else if (xe > h + w)
    dx = xe - (h + w) + 20;
  // When the start of the selection is the moving end, the target is one caret height higher,
  // which brings the line above into view too.
  if (document_->GetCurrent()->HasSelection() && document_->IsStartActive()) top -= height;
  // Going up, the caret's bottom is put on the view's bottom edge, so the text above it shows.
  // With v = 1000, ht = 400, top = 900 and height = 20, dy = 920 - 1400 = -480 and the view then
  // covers 520 to 920.
  if (top < v)
    dy = (top + height) - v - ht;
  else if (top + height > v + ht)
    dy = (top + height) - (v + ht) + 5;
  if (dx == 0 && dy == 0) return;
  if (scrollFrame_ && GetParent() == scrollFrame_) {
    // The bars follow; the view is drawn again at the next update.
    scrollFrame_->ScrollContentBy(dx, dy, kInvalNative);
  } else {
    ScrollTo(h + dx, v + dy, true, 0);
    Redraw();
  }
  // Each ruler follows one direction only, so it is drawn again only when the view moved that way.
  if (hRuler_ && dx != 0) hRuler_->Invalidate(kInvalDrawNow);
  if (vRuler_ && dy != 0) vRuler_->Invalidate(kInvalDrawNow);
}

bool QZWriteFrame::HandleWheel(VMouseEvent& event) {
  // A positive step count scrolls towards the start: 2 steps give -96 pixels. With Shift held the
  // same distance goes sideways.
  const int32_t delta = -kWheelStep * int32_t(event.GetExtra());
  if (delta == 0) return true;
  const bool horizontal = event.IsShiftKey();
  if (scrollFrame_ && GetParent() == scrollFrame_) {
    scrollFrame_->ScrollContentBy(horizontal ? delta : 0, horizontal ? 0 : delta, kInvalNative);
  } else {
    ScrollTo(scrollX_ + (horizontal ? delta : 0), scrollY_ + (horizontal ? 0 : delta), true, 0);
    Redraw();
  }
  if (hRuler_ && horizontal) hRuler_->Invalidate(kInvalDrawNow);
  if (vRuler_ && !horizontal) vRuler_->Invalidate(kInvalDrawNow);
  return true;
}

int32_t QZWriteFrame::HandleKey(VKeyEvent& event) {
  if (!IsVisible() || !document_) return 1;
  // An answer of 0 means the document took the key. The content size is then updated before the
  // caret, so that the scroll range covers new text when UpdateCaret scrolls to it. Other answers
  // go back to the caller unchanged.
  const int16_t answer = document_->HandleKey(event);
  if (answer == 0) {
    UpdateContentSize();
    UpdateCaret();
    if (hRuler_) hRuler_->Invalidate(kInvalNative);
  }
  return answer;
}

bool QZWriteFrame::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // Only positive codes sent by this view itself count as commands; the base class gets the rest.
  // Without an area a command is answered with false.
  if (sender != this || code <= 0) return QZWriteEditingView::HandleMessage(sender, code, value);
  // A menu command: the typing step ends; the document's command handler
  // takes it through the area.
  if (document_) document_->GetUndo()->CloseTypingStep();
  return area_ ? area_->DoCommand(this, code, value) : false;
}

void QZWriteFrame::TakeFocus() {
  QZWriteEditingView::TakeFocus();
  // Set before UpdateCaret, which shows the caret only in an active view.
  active_ = 1;
  if (inactive_ && document_ && document_->GetCurrent()->HasSelection()) Redraw();
  inactive_ = 0;
  caretUpdate_ = 1;
  UpdateCaret();
}

void QZWriteFrame::LoseFocus(VFrame* newFocus) {
  QZWriteEditingView::LoseFocus(newFocus);
  // Erased while the view is still active; afterwards OnIdle returns early and would leave a shown
  // caret standing.
  if (document_ && document_->GetCaret().BlinkStep(true)) DrawCaretNow();
  active_ = 0;
  // Moving to another view of this kind, or to no frame at all, does not set the flag, so the
  // selection is not turned into an outline.
  if (newFocus && newFocus->GetKind() != kKind) inactive_ = 1;
  if (document_ && document_->GetCurrent()->HasSelection()) Redraw();
  caretUpdate_ = 1;
}

bool QZWriteFrame::CanPasteType(uint32_t type) {
  return std::find(std::begin(kQZWriteTypes), std::end(kQZWriteTypes), type) != std::end(kQZWriteTypes);
}

// Copy and select all ignore the lock, as they change nothing. With text selected, all commands
// permitted and an empty undo log, an unlocked document answers 4 + 8 + 16 + 32 + 64 = 124 and a
// locked one 8 + 64 = 72.
int32_t QZWriteFrame::GetEditFlags() {
  if (!document_) return 0;
  const bool locked = Locked();
  QZWriteEngine* engine = document_->GetCurrent();
  const bool selection = engine->HasSelection() || document_->PagePictures().HasSelection();
  int32_t flags = 0;
  if (document_->GetUndo()->CanUndo() && Permitted(kQZWriteUndo) && !locked) flags |= 1;
  if (document_->GetUndo()->CanRedo() && Permitted(kQZWriteRedo) && !locked) flags |= 2;
  if (selection && Permitted(kQZWriteCut) && !locked) flags |= 4;
  if (selection && Permitted(kQZWriteCopy)) flags |= 8;
  if (Permitted(kQZWritePaste) && !locked) flags |= 16;
  if (selection && Permitted(kQZWriteClear) && !locked) flags |= 32;
  if (engine->GetLength() > 0 && Permitted(kQZWriteSelectAll)) flags |= 64;
  return flags;
}

void QZWriteFrame::UndoRedoText(VString* text, bool redo) {
  if (!text) return;
  text->SetCString("", 0);
  if (!document_) return;
  bool can = false;
  int16_t list = 0, item = 0;
  if (redo)
    document_->GetUndo()->GetRedoText(&can, &list, &item);
  else
    document_->GetUndo()->GetUndoText(&can, &list, &item);
  const int16_t texts = int16_t(baseId_ + 4);
  // List 4 with item 3 (undo) or 4 (redo) is the log's answer for an empty log; that text stands
  // alone, without a step name.
  if (list == 4 && item == (redo ? 4 : 3)) {
    text->LoadIndString(resources_, texts, item, nullptr);
    return;
  }
  // With baseId_ 1000 and an undo step in list 5, item 2, the text is item 1 of list 1004, a
  // space, and item 2 of list 1005.
  text->LoadIndString(resources_, texts, redo ? 2 : 1, nullptr);
  VStr<255> name;
  name.LoadIndString(resources_, int16_t(baseId_ + list), item, nullptr);
  // A step without a name leaves the word alone, with no space after it.
  if (name.GetLength() == 0) return;
  text->AppendChar(' ', 0);
  text->AppendString(&name);
}

// The caller must have checked document_, as Click does. A point in a text other than the current
// one is never in the band. HitTest fills all its results, but only beforeStart counts here.
bool QZWriteFrame::InSelectionBand(int32_t x, int32_t y) {
  QZWriteDocument::PointPlace place;
  if (!document_->LocatePoint(x, y, GetPageOffset(), false, &place) || place.engine != document_->GetCurrent())
    return false;
  int32_t byte = place.lineStart, characters = 0;
  bool beforeStart = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
  place.lines->HitTest(document_->GetFont(), x, place.line, place.leftX, &byte, &characters, &beforeStart,
                       &edgeBefore, &edgeAfter, &italic, &link);
  return beforeStart;
}

void QZWriteFrame::GetUndoText(VString* text) { UndoRedoText(text, false); }
void QZWriteFrame::GetRedoText(VString* text) { UndoRedoText(text, true); }

// The first match wins: a picture in the page, the area right of the paper, the selection, the
// band, an object's edge, a link, italic text. So the arrow shows over a selected link.
int32_t QZWriteFrame::GetCursorAt(VMouseEvent& event) {
  if (!document_) return kArrowCursor;
  const int32_t offset = GetPageOffset();
  const int32_t x = event.x + scrollX_, y = event.y + scrollY_;
  if (document_->Params().viewMode_ == 0) {
    if (document_->PagePictures().HitTest(*document_, x - offset, y, false, event.IsCommandKey())) return kMoveCursor;
    if (x - offset > document_->Params().GetPaperWidth()) return kArrowCursor;
  }
  QZWriteDocument::PointPlace place;
  if (!document_->LocatePoint(x, y, offset, false, &place) || place.engine != document_->GetCurrent())
    return kTextCursor;
  int32_t byte = place.lineStart, characters = 0;
  bool beforeStart = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
  place.lines->HitTest(document_->GetFont(), x, place.line, place.leftX, &byte, &characters, &beforeStart,
                       &edgeBefore, &edgeAfter, &italic, &link);
  // The position: the line's first position plus the characters before
  // the hit.
  int32_t position = 0;
  {
    const QZWriteLineRecord* records = place.lines->LockRecords();
    // With lines of 40 and 35 characters above and 7 characters before the hit, the position is 40
    // + 35 + 7 = 82.
    for (int32_t i = 0; i < place.line; ++i) position += records[i].nbchars;
    position += characters;
  }
  int32_t s = 0, e = 0;
  document_->GetCurrent()->GetSelection(&s, &e);
  // The end is exclusive, as in Click: for a selection from 10 to 20, positions 10 to 19 are
  // inside and 20 is not.
  if (s != e && position >= s && position < e) return kArrowCursor;
  if (beforeStart) return baseId_ + 1;
  if (edgeBefore || edgeAfter) {
    const QZWriteEngine::Item item = document_->GetCurrent()->ItemAt(byte);
    return item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kPicture ? kMoveCursor : kArrowCursor;
  }
  if (link) return kLinkCursor;
  if (italic) return baseId_;
  return kTextCursor;
}

// x and y are content coordinates, with the scroll position already added by Click.
void QZWriteFrame::AskContextChoice(int32_t x, int32_t y) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.long1 = x, block.long2 = y;
  HostCall(kQZWriteChoice, &block);
  if (block.error != 0) {
    // Not served: the same question among the tables, as asked of a host
    // that does not serve the first.
    ClearEntryBlock(&block);
    block.first = 1;
    block.long1 = x, block.long2 = y;
    HostCall(kQZWriteChoiceInTable, &block);
  }
  // A count of 1 or more with a data handle would be a value to insert;
  // the server answers neither code (-1), so nothing is inserted.
}

bool QZWriteFrame::MouseDown(VMouseEvent& event) { return Click(event, false); }

bool QZWriteFrame::RightMouseDown(VMouseEvent& event) {
  Click(event, true);
  return true;
}

// The tests run from the most special target to plain text, and each branch that handles the click
// returns. Area events are sent after the selection has changed, except for the secondary button's
// choice and for multiple clicks, where the area's answer decides what happens next.
bool QZWriteFrame::Click(VMouseEvent& event, bool secondary) {
  if (!document_ || !IsVisible()) return true;
  if (!active_) {
    // If the focus is refused, the click is used up without touching the selection.
    if (!RequestFocus()) return true;
    active_ = 1;
  } else if (!IsFocused()) {
    // A view of an active window may still lack the keys: the click asks
    // for them.
    (void)RequestFocus();
  }
  // Done before the selection can move, so that typing at the new place does not join the step
  // typed at the old one.
  document_->GetUndo()->CloseTypingStep();
  if (document_->HandlePictureClick(this, event)) return true;
  QZWriteEngine* engine = document_->GetCurrent();
  const int32_t offset = GetPageOffset();
  const int32_t x = event.x + scrollX_, y = event.y + scrollY_;
  // A picture in page under the click is selected.
  if (document_->Params().viewMode_ == 0 &&
      document_->PagePictures().HitTest(*document_, x - offset, y, true, event.IsCommandKey())) {
    Redraw();
    site_.CallEventMethod(kQZWriteEventClick, 0);
    return true;
  }
  document_->PagePictures().ClearSelection();
  int32_t position = 0, byteOffset = 0;
  // A point without a text position uses up the click; a picture selection is already cleared by
  // then.
  if (!document_->PositionAt(x, y, offset, true, &position, &byteOffset)) return true;
  // Fetched again after the lookup, so that the selection calls below go to the text that is
  // current now.
  engine = document_->GetCurrent();
  int32_t s = 0, e = 0;
  engine->GetSelection(&s, &e);
  const bool inSelection = s != e && position >= s && position < e;
  if (secondary) {
    // A click inside the selection keeps it, so that a choice made there can apply to it;
    // elsewhere the caret moves to the click first.
    if (!inSelection) {
      engine->SetSelection(position, position);
      Redraw();
      UpdateCaret();
    }
    if (site_.CallEventMethod(kQZWriteEventClick, 0)) return true;
    if (!Locked()) AskContextChoice(x, y);
    return true;
  }
  // The selection band left of a line: a double click takes the
  // paragraph, a single one the line.
  if (InSelectionBand(x, y)) {
    int32_t lineStart = 0, lineOffset = 0, characters = 0, bytes = 0;
    if (event.IsMultiClick()) {
      // GetParagraphStart and GetParagraphEnd take no position, so the caret is put at the click
      // first. The triple and double clicks below do the same.
      engine->SetSelection(position, position);
      engine->SetSelection(engine->GetParagraphStart(), engine->GetParagraphEnd());
    } else if (document_->LineAt(x, y, offset, true, &lineStart, &lineOffset, &characters, &bytes)) {
      engine->SetSelection(lineStart, lineStart + characters);
    }
    Redraw();
    UpdateCaret();
    site_.CallEventMethod(kQZWriteEventClick, 0);
    return true;
  }
  // Tested before IsMultiClick, so that a triple click cannot end as a word selection.
  if (event.IsTripleClick()) {
    if (!site_.CallEventMethod(kQZWriteEventMultiClick, 0)) {
      engine->SetSelection(position, position);
      engine->SetSelection(engine->GetParagraphStart(), engine->GetParagraphEnd());
      Redraw();
      UpdateCaret();
    }
    return true;
  }
  if (event.IsMultiClick()) {
    if (!site_.CallEventMethod(kQZWriteEventMultiClick, 0)) {
      engine->SetSelection(position, position);
      engine->SetSelection(engine->GetWordStart(), engine->GetWordEnd());
      Redraw();
      UpdateCaret();
    }
    return true;
  }
  // A plain click inside the selection only drops it and leaves the caret there; no drag is
  // tracked.
  if (inSelection && !event.IsShiftKey()) {
    engine->SetSelection(position, position);
    Redraw();
    UpdateCaret();
    site_.CallEventMethod(kQZWriteEventClick, 0);
    return true;
  }
  int32_t anchor = position, anchorOffset = byteOffset;
  if (event.IsShiftKey()) {
    // Shift keeps the end that is not moving. For a selection from 10 to 20 the anchor is 10 when
    // the end is active, and a click at 30 gives 10 to 30; with the start active the anchor is 20.
    anchor = document_->IsStartActive() ? e : s;
    anchorOffset = document_->IsStartActive() ? engine->GetEndOffset() : engine->GetStartOffset();
  }
  int32_t start = anchor, end = position;
  {
    QZWriteSelectionDragger dragger(this, event, anchor, anchorOffset, position, byteOffset, offset, 1, false);
    dragger.Track();
    dragger.GetRange(&start, &end);
  }
  // A Shift click without a drag can leave the range empty at the anchor; the clicked position
  // then becomes the moving end.
  if (event.IsShiftKey() && start == anchor && end == anchor) end = position;
  // A range from 20 back to 5 is stored as 5 to 20 with the start active. The flag is set before
  // UpdateCaret, because ScrollToCaret reads it.
  document_->SetStartActive(end < start);
  engine->SetSelection(std::min(start, end), std::max(start, end));
  Redraw();
  UpdateCaret();
  site_.CallEventMethod(kQZWriteEventClick, 0);
  return true;
}
