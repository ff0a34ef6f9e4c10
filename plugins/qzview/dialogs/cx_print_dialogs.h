// The sheet's print settings ("CXPrintSettings") and print preview
// ("CXPrintPreview") dialogs.
//
// The settings dialog edits a copy of the document's print options (the
// six header and footer texts, the margins, the five options and the
// repeated title rows and columns) and puts it back on OK.
//
// The preview shows the printed pages one at a time in the form's plug-in
// area "vPreview" (a CXPreviewPageView), with a zoom pop-up, previous and
// next page, and printing of the page shown. It keeps the picture of the
// page shown and of the next one; a page that fails to render has none.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/host/vdial_qz.h"
#include "framework/views/frames/vview.h"
#include "framework/views/frames/vdragger.h"

class CXDocument;
class VEMFPicture;
class VPictureShape;

constexpr int16_t kCXZoomList = 12273;
// The page pattern of the notices 'STR#' 12356: "%1" the page, "%2" the count.
constexpr int16_t kCXPagePatternItem = 165;
constexpr int32_t kCXPreviewDragCursor = 9002;

class CXPrintSettingsDialog : public VDialQZ {
 public:
  explicit CXPrintSettingsDialog(CXDocument* owner) : VDialQZ(nullptr, "CXPrintSettings"), owner_(owner) {}

 protected:
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  CXDocument* owner_;
};

// The page picture drawn at its zoom, centred when it fits the view, else
// placed by its offsets (dragged with the mouse) without a gap at an edge.
class CXPreviewPageView : public VView {
 public:
  explicit CXPreviewPageView(VView* parent);
  ~CXPreviewPageView() override;

  // Shows the picture (not owned; null for none).
  void SetPicture(VEMFPicture* picture);
  void SetZoom(int32_t percent);
  int32_t Zoom() const { return zoom_; }
  void MoveBy(int32_t dx, int32_t dy) { offsetX_ += dx, offsetY_ += dy; }
  // The page's rectangle in the view as drawn: width and height at the
  // zoom; the offsets kept within the view's edges.
  void PageRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
  // Whether the page at its zoom is wider or taller than the view.
  bool PageExceedsView();

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  int32_t GetCursorAt(VMouseEvent& event) override;

 private:
  std::unique_ptr<VPictureShape> frame_;  // borrows the picture
  int32_t zoom_ = 100;
  int32_t offsetX_ = 0;
  int32_t offsetY_ = 0;
};

// Drags the page of a preview larger than its view.
class CXPreviewDragger : public VDragger {
 public:
  CXPreviewDragger(CXPreviewPageView* view, const VMouseEvent& event);
  ~CXPreviewDragger() override;

  void BeginDrag(VPort* port) override {}
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override {}
  void DrawFeedback(VPort* port, bool erasing) override {}

 private:
  CXPreviewPageView* view_;
  VPort* port_;
};

class CXPrintPreview : public VDialQZ {
 public:
  explicit CXPrintPreview(CXDocument* owner);
  ~CXPrintPreview() override;

  int32_t PageShown() const { return page_; }
  CXPreviewPageView* PageView() const { return view_; }
  // The page holder's text for the page of that count, by the pattern.
  static void PageText(const VString* pattern, int32_t page, int32_t count, VString* text);

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  VDialogArea* CreateAreaObject(const char* objectName) override;

 private:
  // The page drawn into a new picture, or none when it did not render.
  VEMFPicture* Render(int32_t page);
  void ShowPage();
  void UpdatePageHolder();

  CXDocument* owner_;
  CXPreviewPageView* view_ = nullptr;  // the area's
  int32_t page_ = 1;
  std::unique_ptr<VEMFPicture> shown_;
  std::unique_ptr<VEMFPicture> next_;
};

// The dialogs run on the document: true when accepted.
bool CXRunPrintSettings(CXDocument* document);
bool CXRunPrintPreview(CXDocument* document);
