/*
 * Shows a document page as a recorded picture in a modal dialog, and pages, zooms, drags and
 * prints from there. PrintPreview first puts the document into its printing layout, runs the
 * dialog, then restores the view mode and metrics. The dialog creates the page view in CreateArea,
 * and its ObjectHit routes the controls to a new zoom or to ShowPage, which records another page.
 * page_ holds a document page number, turned into a 0-based index for the view and a 1-based sheet
 * for printing. Zoom and dragging change just the placement, so neither needs a new recording.
 */
#include "plugins/qzwrite/editing/qzwrite_print_preview.h"

#include <cstring>

#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/strings/vstring.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/vmetafile_port.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/gdi.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"

namespace qzwrite_print_preview {

constexpr const char* kUserObject = "usrPreview";
// The zoom items, counted from the plug-in's list base; the pop-up opens on
// item 5.
constexpr int16_t kZoomList = 25, kFirstZoomItem = 5;
// The page's frame colour, and the picture stretched to the page's size.
constexpr int16_t kFrameColour = 10, kStretched = 5;
// A resizable window.
constexpr int32_t kPreviewWindowStyle = 5;

// A null name matches nothing; other must not be null.
bool Is(const char* name, const char* other) { return name != nullptr && std::strcmp(name, other) == 0; }

// One axis of the page's place: centred while it fits, else the far edge
// kept in view and the near edge never past the view's start.
void ClampPreviewAxis(int32_t view, int32_t page, int32_t* offset) {
  // With a view of 400, a page of 300 gets offset 50. A page of 600 at offset -250 would end at
  // 350, so it goes to -200; at offset 30 it goes back to 0. A page as large as the view ends at
  // 0.
  if (page < view)
    *offset = (view - page) / 2;
  else if (page + *offset < view)
    *offset = view - page;
  else if (*offset > 0)
    *offset = 0;
}

// The leading digits of a text, as the zoom items begin with their percent.
int32_t LeadingNumber(const VString& text) {
  // "75%" gives 75. A text without a leading digit gives 0, which ObjectHit takes as no zoom.
  int32_t value = 0;
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    const char16_t c = text.GetUniChar(i);
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
    // Stopping here keeps the next multiplication by ten far from the 32-bit limit, however many
    // digits follow.
    if (value > 100000) break;
  }
  return value;
}

}  // namespace qzwrite_print_preview

// --- the page view ------------------------------------------------------------------

QZWritePageDisplayer::QZWritePageDisplayer(VView* frame, QZWriteDocument* document, int32_t pageIndex)
    : VView(frame), document_(document) {
  BuildPagePicture(pageIndex);
}

QZWritePageDisplayer::~QZWritePageDisplayer() = default;

void QZWritePageDisplayer::BuildPagePicture(int32_t pageIndex) {
  // Dropped before the checks, so that a failure below leaves no picture rather than the previous
  // page's.
  picture_.reset();
  if (document_ == nullptr || pageIndex < 0 || pageIndex >= document_->GetPages()->GetCount()) return;
  const int32_t width = document_->Params().GetPaperWidth(), height = document_->Params().GetPaperHeight();
  if (width <= 0 || height <= 0) return;
  // Recorded at the paper's unzoomed size; Draw stretches the picture to the zoomed one.
  VMetafilePort port(nullptr, 0, 0, width, height, true);
  if (!port.IsRecording()) return;
  port.EraseRect(0, 0, width, height);
  document_->DrawPrintPage(&port, pageIndex, 0, 0, true);
  VEMFPicture* picture = port.MakePicture();
  if (picture == nullptr) return;
  picture_ = std::make_unique<VPictureShape>(picture);
  picture_->SetDrawMode(qzwrite_print_preview::kStretched);
}

void QZWritePageDisplayer::GetPageSize(int32_t* width, int32_t* height) const {
  *width = *height = 0;
  // The product is taken in 64 bits before the division, which drops fractions: a width of 816 at
  // 150 percent gives 1224.
  if (!picture_ || document_ == nullptr) return;
  *width = int32_t(int64_t(zoom_) * document_->Params().GetPaperWidth() / 100);
  *height = int32_t(int64_t(zoom_) * document_->Params().GetPaperHeight() / 100);
}

bool QZWritePageDisplayer::ExceedsView() const {
  int32_t w = 0, h = 0;
  GetPageSize(&w, &h);
  // One axis is enough. A page exactly as large as the view does not exceed it, so it cannot be
  // dragged.
  return picture_ && (w > width_ || h > height_);
}

// The result replaces the stored offsets, so a drag past an edge leaves no surplus to be undone on
// the way back. A centring offset is stored too; when a larger zoom makes the page overflow, that
// positive value becomes 0 and the near edge shows.
void QZWritePageDisplayer::ClampOffsets() {
  int32_t w = 0, h = 0;
  GetPageSize(&w, &h);
  qzwrite_print_preview::ClampPreviewAxis(width_, w, &offsetX_);
  qzwrite_print_preview::ClampPreviewAxis(height_, h, &offsetY_);
}

void QZWritePageDisplayer::Draw(VPort* port) {
  VFrame::Draw(port);
  if (!picture_) return;
  int32_t w = 0, h = 0;
  GetPageSize(&w, &h);
  // SetZoom and MoveBy store their values unchecked, and the view may have changed size, so the
  // offsets are settled before they are read.
  ClampOffsets();
  const int32_t x = offsetX_, y = offsetY_;
  picture_->SetPosition(x, y);
  picture_->SetSize(w, h);
  port->DrawPicture(*picture_);
  port->SetPenColor(qzwrite_print_preview::kFrameColour);
  port->SetPenWidth(1.0);
  port->FrameRectValues(x, y, w, h);
  // The right and bottom edges twice as thick.
  port->DrawLine(x + w, y + 1, x + w, y + h);
  port->DrawLine(x + 1, y + h, x + w, y + h);
}

// The press counts as handled even when the page fits and no drag starts.
bool QZWritePageDisplayer::MouseDown(VMouseEvent& event) {
  if (ExceedsView()) {
    QZWritePreviewDragger dragger(this, event);
    dragger.Track();
  }
  return true;
}

// Uses the same test as MouseDown, so the drag cursor appears where a press would start a drag.
int32_t QZWritePageDisplayer::GetCursorAt(VMouseEvent&) { return ExceedsView() ? kQZWritePreviewDragCursor : 0; }

QZWritePreviewDragger::QZWritePreviewDragger(QZWritePageDisplayer* view, const VMouseEvent& event)
    : VDragger(view, event), view_(view), port_(view->AcquirePort()) {}

// Gives back the port acquired in the constructor, which is why the view must outlive the dragger.
QZWritePreviewDragger::~QZWritePreviewDragger() {
  if (port_ != nullptr) view_->ReleasePort();
}

void QZWritePreviewDragger::DragMoved(VPort*, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  view_->MoveBy(dx, dy);
  if (port_ == nullptr) {
    // Draw would have settled the offsets; without a port that has to be done here, or they would
    // run past the edges.
    view_->ClampOffsets();
    return;
  }
  view_->Draw(port_);
  // GDI may batch its calls; flushing makes the page follow the mouse at once.
  win::GdiFlush();
}

// --- the dialog ---------------------------------------------------------------------

QZWritePrintPreviewDialog::QZWritePrintPreviewDialog(QZWritePlugIn* area, QZWriteDocument* document)
    : VDialQZ(nullptr, "wrPrintPreview"), area_(area), document_(document) {
  SetWindowKind(qzwrite_print_preview::kPreviewWindowStyle, true, false, 1);
}

QZWritePrintPreviewDialog::~QZWritePrintPreviewDialog() = default;

// Without a document the first page is 1 and the last 0, an empty range in which both paging
// buttons are disabled.
int32_t QZWritePrintPreviewDialog::FirstPageNumber() const {
  return document_ != nullptr ? document_->Params().firstPageNumber_ : 1;
}

int32_t QZWritePrintPreviewDialog::LastPageNumber() const {
  return document_ != nullptr ? FirstPageNumber() + document_->GetPages()->GetCount() - 1 : 0;
}

bool QZWritePrintPreviewDialog::PrepareDialog() {
  using namespace qzwrite_print_preview;
  if (document_ == nullptr) return false;
  // CreateArea derives its page index from page_, so this must come first. With a first page
  // number of 5, the initial 1 would give index -4 and no picture.
  page_ = FirstPageNumber();
  (void)SetObjectRoutine(kUserObject, nullptr, 0);
  (void)SetObjectLong("p1", page_);
  (void)SetObjectLong("p2", LastPageNumber());
  if (QZWriteTextListBase() > 0)
    (void)FillObjectFromResource("ddZoom", FourCC("STR#"), int16_t(QZWriteTextListBase() + kZoomList));
  return true;
}

VHostFrame* QZWritePrintPreviewDialog::CreateArea(const VString* objectName, AreaEventBlock* block) {
  char name[64] = {};
  if (objectName == nullptr || block == nullptr) return nullptr;
  objectName->GetCString(name, sizeof name, 1);
  if (!qzwrite_print_preview::Is(name, qzwrite_print_preview::kUserObject)) return nullptr;
  auto* area = new VPlugIn(this, objectName, block);
  // view_ is a plain pointer used by ShowPage and ObjectHit; the dialog does not delete it.
  view_ = new QZWritePageDisplayer(area, document_, page_ - FirstPageNumber());
  view_->SetSize(area->GetWidth(), area->GetHeight(), kInvalNone);
  area->SetInnerView(view_);
  return area;
}

bool QZWritePrintPreviewDialog::LoadValues() {
  (void)SetObjectLong("ddZoom", qzwrite_print_preview::kFirstZoomItem);
  UpdateNavigation();
  return true;
}

void QZWritePrintPreviewDialog::UpdateNavigation() {
  (void)SetObjectLong("p1", page_);
  (void)EnableObject("butPrevious", page_ > FirstPageNumber());
  (void)EnableObject("butNext", page_ < LastPageNumber());
}

void QZWritePrintPreviewDialog::ShowPage() {
  UpdateNavigation();
  // The page number and buttons are still updated when no view was created.
  if (view_ == nullptr) return;
  view_->BuildPagePicture(page_ - FirstPageNumber());
  view_->Invalidate(kInvalNative);
}

void QZWritePrintPreviewDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_print_preview;
  if (Is(name, "ddZoom")) {
    VStr<255> item;
    GetObjectItemText("ddZoom", GetObjectLong("ddZoom"), &item);
    const int32_t percent = LeadingNumber(item);
    // A text that yields no percentage leaves the current zoom in place.
    if (view_ != nullptr && percent > 0) {
      view_->SetZoom(percent);
      view_->Invalidate(kInvalNative);
    }
  } else if (Is(name, "butPrevious")) {
    if (page_ > FirstPageNumber()) {
      --page_;
      ShowPage();
    }
  } else if (Is(name, "butNext")) {
    if (page_ < LastPageNumber()) {
      ++page_;
      ShowPage();
    }
  } else if (Is(name, "butPrint")) {
    // Printing counts sheets from 1 whatever the document's numbering: with first page 5, page 7
    // is sheet 3.
    const int32_t sheet = page_ - FirstPageNumber() + 1;
    PrintRange(sheet, sheet);
  }
}

void QZWritePrintPreviewDialog::PrintRange(int32_t first, int32_t last) {
  const int16_t error =
      area_ != nullptr ? area_->PrintPages(true, first, last) : document_->PrintPages(true, first, last, u"");
  // A print error is reported through the area; without one it is dropped.
  if (error != 0 && area_ != nullptr) area_->ReportCommandError(error);
}

// --- the area's command ---------------------------------------------------------------

void QZWritePlugIn::PrintPreview() {
  QZWriteDocument* document = document_;
  if (document == nullptr) return;
  // The preview shows the pages as they print: the print record takes the
  // margins, the lines are measured with the printer's metrics, in page
  // view, for the time of the dialog.
  document->SetPrintMargins();
  // Both settings are read before either is changed, as they are what the end of this method
  // restores.
  const bool metrics = document->Params().printerMetrics_ != 0;
  const int16_t viewMode = document->Params().viewMode_;
  if (viewMode != 0) document->SetViewMode(0);
  if (document->SetPrinterMetrics(true)) document->Update(false, false, true);
  bool accepted = false;
  {
    // The block destroys the dialog and its page view before the document's layout is changed
    // back.
    QZWritePrintPreviewDialog dialog(this, document);
    accepted = dialog.DoModal(0);
  }
  document->SetHostFlag(accepted);
  if (viewMode != 0) document->SetViewMode(viewMode);
  // SetPrinterMetrics must stay the left operand: on the right, a nonzero view mode would
  // short-circuit it and leave the printer's metrics on.
  if (document->SetPrinterMetrics(metrics) || viewMode != 0) document->Update(false, false, true);
}
