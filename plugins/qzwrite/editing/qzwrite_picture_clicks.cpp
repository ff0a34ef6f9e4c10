// Clicks on the selected picture in page: its handles resize it, a press
// inside its frame moves it. Both run the editing view's draggers, which is
// why the document's click handling for pictures lives with them.
#include <algorithm>
#include <climits>

#include "framework/core/views/vmouse_event.h"
#include "plugins/qzwrite/editing/qzwrite_draggers.h"
#include "plugins/qzwrite/editing/qzwrite_picture_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"

namespace {

// The area event of a click, with 1: the picture changed.
constexpr int16_t kQZPictureClickEvent = 2;

bool QZPictureClickInside(const VRect& r, int32_t x, int32_t y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

bool QZWriteDocument::HandlePictureClick(QZWriteEditingView* view, const VMouseEvent& event) {
  const bool pagePicture = pagePictures_.HasSelection();
  if (!pagePicture && (current_ == nullptr || !current_->IsPictureSelection())) return false;
  if (infos_.locked != 0 || IsReadOnly() || !view->IsEnterable()) return false;
  // A double click on a picture in the text opens its edit dialog.
  if (!pagePicture && event.IsMultiClick()) {
    (void)QZWriteEditInlinePicture(this);
    return true;
  }
  // Only the picture in page has its frame and handles drawn (and kept),
  // in page view.
  if (!pagePicture || params_.viewMode_ != 0 || pictureHandles_.size() < 4) return false;

  // The frame, in the view's content, from the corner handles' centres.
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (size_t i = 0; i < 4; ++i) {
    const VRect& handle = pictureHandles_[i];
    left = std::min(left, handle.x + 4), top = std::min(top, handle.y + 4);
    right = std::max(right, handle.x + 4), bottom = std::max(bottom, handle.y + 4);
  }
  const QZWritePagePicture& entry = pagePictures_.At(pagePictures_.GetSelected());
  // Handles of another picture, or of this one before it changed, until
  // the next drawing.
  if (right - left != entry.width || bottom - top != entry.height) return false;
  // The draggers place the picture by its page's origin in the content.
  SetPageOrigin(left - entry.x, top - entry.y);
  const int32_t x = event.x + view->GetScrollX(), y = event.y + view->GetScrollY();

  for (const VRect& handle : pictureHandles_) {
    if (!QZPictureClickInside(handle, x, y)) continue;
    // The handle's edges: 1 left, 3 right; 2 top, 4 bottom; 0 neither.
    const int32_t cx = handle.x + 4, cy = handle.y + 4;
    const int16_t horizontal = cx == left ? 1 : cx == right ? 3 : 0;
    const int16_t vertical = cy == top ? 2 : cy == bottom ? 4 : 0;
    int32_t width = 0, height = 0;
    ResizePicture(view, event, horizontal, vertical, &width, &height);
    view->SendAreaEvent(kQZPictureClickEvent, 1);
    return true;
  }
  if (!QZPictureClickInside(VRect(left, top, right - left, bottom - top), x, y)) return false;
  // A double click opens the picture's edit dialog.
  if (event.IsMultiClick()) {
    if (pagePictures_.EditSelected(*this)) {
      MarkModified();
      view->RedrawDocumentViews();
    }
    return true;
  }
  int32_t newLeft = entry.x, newTop = entry.y;
  {
    QZWritePagePictDragger dragger(view, event);
    dragger.Track();
    dragger.GetPosition(&newLeft, &newTop);
  }
  if (newLeft != entry.x || newTop != entry.y) {
    VRect limits;
    GetPictureLimits(&limits);
    pagePictures_.MoveSelected(limits, newLeft - entry.x, newTop - entry.y);
    MarkModified();
    view->RedrawDocumentViews();
  }
  view->SendAreaEvent(kQZPictureClickEvent, 1);
  return true;
}

void QZWriteDocument::ResizePicture(QZWriteEditingView* view, const VMouseEvent& event, int16_t horizontal,
                                    int16_t vertical, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (!pagePictures_.HasSelection()) return;
  const QZWritePagePicture& entry = pagePictures_.At(pagePictures_.GetSelected());
  // Shift keeps the picture's own proportion.
  int32_t ownWidth = 0, ownHeight = 0;
  pagePictures_.GetSelectedOwnSize(&ownWidth, &ownHeight);
  const double proportion = ownWidth > 0 && ownHeight > 0 ? double(ownWidth) / ownHeight
                            : entry.height > 0           ? double(entry.width) / entry.height
                                                         : 1.0;
  VRect drawn(entry.x, entry.y, entry.width, entry.height);
  {
    QZWritePictResizeDragger dragger(view, proportion, event, horizontal, vertical);
    dragger.Track();
    dragger.GetRect(&drawn.x, &drawn.y, &drawn.width, &drawn.height);
  }
  if (drawn.x != entry.x || drawn.y != entry.y || drawn.width != entry.width || drawn.height != entry.height) {
    VRect limits;
    GetPictureLimits(&limits);
    pagePictures_.SetSelectedBounds(limits, drawn.x - entry.x, drawn.y - entry.y, drawn.width, drawn.height);
    MarkModified();
    view->RedrawDocumentViews();
  }
  const QZWritePagePicture& resized = pagePictures_.At(pagePictures_.GetSelected());
  *width = resized.width;
  *height = resized.height;
}
