// The print preview (form "wrPrintPreview"): one printed page of the
// document at a chosen zoom in the user object "usrPreview", previous and
// next page, and printing of the page shown.
//
// Page numbers are the document's: they start at its first page number F
// (document parameters), the last is F + P - 1 for the P pages of its page
// table. The page view draws a recording of the page as printing draws it
// (QZWriteDocument::DrawPrintPage) at its zoom, centred while it fits the
// view, else placed by offsets that a drag moves and that keep the page
// against the view's edges. Zoom and offsets stay the same across pages.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/host/vdial_qz.h"
#include "framework/views/frames/vdragger.h"
#include "framework/views/frames/vview.h"

class QZWriteDocument;
class QZWritePlugIn;
class VPictureShape;

// The cursor of a page that can be dragged.
constexpr int32_t kQZWritePreviewDragCursor = 9002;

class QZWritePageDisplayer : public VView {
 public:
  // Builds the picture of the page index at once.
  QZWritePageDisplayer(VView* frame, QZWriteDocument* document, int32_t pageIndex);
  ~QZWritePageDisplayer() override;

  // The page's picture, recorded anew: none when the recording port cannot
  // be made or the page index is outside the document.
  void BuildPagePicture(int32_t pageIndex);
  bool HasPicture() const { return picture_ != nullptr; }
  // Stores the zoom; the caller invalidates the view.
  void SetZoom(int32_t percent) { zoom_ = percent; }
  int32_t GetZoom() const { return zoom_; }
  void MoveBy(int32_t dx, int32_t dy) { offsetX_ += dx, offsetY_ += dy; }
  void GetOffsets(int32_t* x, int32_t* y) const { *x = offsetX_, *y = offsetY_; }
  // The page's size at the zoom (0 without a picture).
  void GetPageSize(int32_t* width, int32_t* height) const;
  // The page at its zoom is wider or taller than the view.
  bool ExceedsView() const;
  // The offsets held to the view's edges (the page centred where it fits),
  // as the drawing places the page.
  void ClampOffsets();

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  int32_t GetCursorAt(VMouseEvent& event) override;

 private:
  QZWriteDocument* document_;
  std::unique_ptr<VPictureShape> picture_;
  int32_t zoom_ = 100;
  int32_t offsetX_ = 0, offsetY_ = 0;
};

// Moves the page view's offsets with the mouse, drawing the page at once
// through the view's port, held from the first move to the end.
class QZWritePreviewDragger : public VDragger {
 public:
  QZWritePreviewDragger(QZWritePageDisplayer* view, const VMouseEvent& event);
  ~QZWritePreviewDragger() override;

  void BeginDrag(VPort*) override {}
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort*, VFrame*) override {}
  void DrawFeedback(VPort*, bool) override {}

 private:
  QZWritePageDisplayer* view_;
  VPort* port_ = nullptr;
};

class QZWritePrintPreviewDialog : public VDialQZ {
 public:
  // area: the word-processor area that prints the page shown (none: the
  // document prints under no area name).
  QZWritePrintPreviewDialog(QZWritePlugIn* area, QZWriteDocument* document);
  ~QZWritePrintPreviewDialog() override;

  int32_t GetCurrentPage() const { return page_; }
  QZWritePageDisplayer* GetPageView() const { return view_; }
  // The first and last page numbers of the document.
  int32_t FirstPageNumber() const;
  int32_t LastPageNumber() const;

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  VHostFrame* CreateArea(const VString* objectName, AreaEventBlock* block) override;
  // Prints the document's pages first to last (1-based) with the print
  // dialog shown.
  virtual void PrintRange(int32_t first, int32_t last);

 private:
  void UpdateNavigation();
  void ShowPage();

  QZWritePlugIn* area_;
  QZWriteDocument* document_;
  QZWritePageDisplayer* view_ = nullptr;  // its area's
  int32_t page_ = 1;
};
