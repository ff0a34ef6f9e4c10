/*
 * Keeps the pictures lying on a sheet: loads and saves them, draws them in two layers, finds the
 * one under the mouse and lets the user move or resize it. A picture is anchored to a cell and
 * stores its offset and size in unzoomed pixels; GetRect turns these into sheet coordinates and
 * SetFromRect turns a rectangle back into an anchor cell and offset. The list owns the pictures,
 * and its order is the stacking order. A mouse press goes from MouseDown through HitTest to one of
 * two draggers, which show only an outline while tracking and change the pictures in EndDrag. The
 * image comes either from the stored picture or from evaluating a host link.
 */
#include "plugins/qzview/document/cx_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/framework.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_native_form.h"

namespace {

constexpr int32_t kPictureListVersion = 1;
constexpr int32_t kPictureRecordVersion = 2;
// A press counts as on a handle up to this many pixels away on both axes, which matches the 8
// pixel squares that DrawHandles centers on the handle points.
constexpr int32_t kPictureHandleReach = 4;
// Below this many pixels a side has no middle handle.
constexpr int32_t kPictureMiddleHandleFrom = 25;
// At least this much of a picture stays on the sheet.
constexpr int32_t kPictureKeptOnSheet = 10;
// A value must report this kind before it is cast to VPicture.
constexpr int32_t kPictureValueKind = 10;

// Sizes and offsets are held to the 16-bit range, so 40000 becomes 32767 instead of wrapping to a
// negative number.
int16_t PictureClamp16(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// Reports an unreadable document by exception. Because it does not return, the callers can go on
// without an error path of their own.
[[noreturn]] void PictureDamaged() { throw CXLanguageErrorKind{kCXErrorDamagedDocument}; }

// The stream error is tested after the read, so a value from a failed read does not get out to the
// caller.
int32_t PictureLong(VStream* stream) {
  const int32_t value = stream->ReadLong();
  if (stream->GetError() != 0) PictureDamaged();
  return value;
}

uint8_t PictureByte(VStream* stream) {
  const uint8_t value = uint8_t(stream->ReadByte());
  if (stream->GetError() != 0) PictureDamaged();
  return value;
}

// Without a view the scroll counts as 0, so sheet and view coordinates are then the same.
int32_t PictureScrollX(const VGridAreaView* view) { return view ? view->GetScrollX() : 0; }
int32_t PictureScrollY(const VGridAreaView* view) { return view ? view->GetScrollY() : 0; }

// Grey inverting pen of the drag feedback.
void PreparePictureFeedback(VPort* port) {
  if (!port) return;
  port->SetPenPattern(3);
  port->SetPenColor(10);
  port->SetPenWidth(1.0);
  // The draggers erase an outline by drawing it a second time at the same place, which works only
  // while the pen inverts.
  port->SetPenMode(2);
}

// Puts back the pattern and the mode only; the color and width set for the feedback stay on the
// port.
void EndPictureFeedback(VPort* port) {
  if (!port) return;
  port->SetPenPattern(5);
  port->SetPenMode(0);
}

}  // namespace

// --- the picture ------------------------------------------------------------------------

CXPictureObject::CXPictureObject(int32_t anchorColumn, int32_t anchorRow, VPicture* picture)
    : column(anchorColumn), row(anchorRow) {
  // Must come before the size is copied, because it sets the natural size. A null picture gives a
  // size of 0 by 0.
  TakePicture(picture);
  width = naturalWidth, height = naturalHeight;
}

// Takes ownership of the link and evaluates it at once. If that gives no picture, the object
// exists with size 0 and Draw shows nothing for it.
CXPictureObject::CXPictureObject(int32_t anchorColumn, int32_t anchorRow, VHostLink* link)
    : column(anchorColumn), row(anchorRow), link_(link) {
  TakeLinkedPicture();
  width = naturalWidth, height = naturalHeight;
}

// Reads the fields in exactly the order Write puts them. A higher record version is refused before
// anything else is read; lower ones are read with this same layout.
CXPictureObject::CXPictureObject(VStream* stream) : column(0), row(0) {
  if (stream->ReadShortValue() > kPictureRecordVersion) throw CXLanguageErrorKind{kCXErrorNewerVersion};
  if (stream->GetError() != 0) PictureDamaged();
  column = PictureLong(stream);
  row = PictureLong(stream);
  // Cells are numbered from 1, so a smaller anchor can only come from a damaged record.
  if (column < 1 || row < 1) PictureDamaged();
  // Lengths are stored in twips and kept in memory as pixels, here and for the offsets below.
  width = PictureClamp16(CXTwipsToPixels(PictureLong(stream)));
  height = PictureClamp16(CXTwipsToPixels(PictureLong(stream)));
  displayMode = PictureByte(stream);
  background = PictureByte(stream) != 0;
  keepSize = PictureByte(stream) != 0;
  locked = PictureByte(stream) != 0;
  offsetX = PictureClamp16(CXTwipsToPixels(PictureLong(stream)));
  offsetY = PictureClamp16(CXTwipsToPixels(PictureLong(stream)));
  if (PictureLong(stream) != 0) {
    // The link in its own form; the picture comes from it, at its natural
    // size unless keep size is on.
    link_ = std::make_unique<VHostLink>();
    if (link_->ReadFromStream(stream, 0) != 0 || stream->GetError() != 0) PictureDamaged();
    // With keep size off, this replaces the width and height just read from the record.
    Refresh();
    return;
  }
  // A zero here means that no picture follows. A nonzero value already belongs to the stored
  // object, so the position goes back and ReadNewValue sees the object from its beginning.
  const int32_t at = stream->GetPosition();
  if (PictureLong(stream) == 0) return;
  stream->SetPosition(at);
  std::unique_ptr<VValue> value(stream->ReadNewValue());
  // The value stays in the unique_ptr until its kind is known, so it is freed if the exception is
  // thrown.
  if (stream->GetError() != 0 || !value || value->GetValueKind() != kPictureValueKind) PictureDamaged();
  // The stored size stays; the natural size comes from the picture.
  TakePicture(static_cast<VPicture*>(value.release()));
}

CXPictureObject::~CXPictureObject() = default;

// Replaces the frame and the natural size but leaves width and height alone; callers decide
// whether the shown size follows. A null picture leaves the object without a frame.
void CXPictureObject::TakePicture(VPicture* picture) {
  frame_.reset();
  naturalWidth = naturalHeight = 0;
  if (!picture) return;
  frame_ = std::make_unique<VPictureShape>(picture);
  naturalWidth = PictureClamp16(frame_->width);
  naturalHeight = PictureClamp16(frame_->height);
}

// The old picture is dropped before the link is evaluated, so a link that fails or yields another
// kind of value leaves no picture, not a stale one.
void CXPictureObject::TakeLinkedPicture() {
  frame_.reset();
  naturalWidth = naturalHeight = 0;
  if (!link_) return;
  std::unique_ptr<VValue> value(link_->Evaluate());
  if (value && value->GetValueKind() == kPictureValueKind) TakePicture(static_cast<VPicture*>(value.release()));
}

// Does nothing for a picture without a link, so its stored image and size stay as they are.
void CXPictureObject::Refresh() {
  if (!link_) return;
  TakeLinkedPicture();
  if (!keepSize) ResetToNaturalSize();
}

// The frame is kept, so the last image remains visible and Write stores it as a picture from then
// on.
void CXPictureObject::DropLink() { link_.reset(); }

// Takes ownership and deletes the link held before. The image does not change until Refresh is
// called.
void CXPictureObject::SetLink(VHostLink* link) { link_.reset(link); }

// The reading constructor depends on this order and on these field sizes; a change here needs the
// same change there and a new record version.
void CXPictureObject::Write(VStream* stream) const {
  stream->PutWord(int16_t(kPictureRecordVersion));
  stream->PutLong(column);
  stream->PutLong(row);
  stream->PutLong(CXPixelsToTwips(width));
  stream->PutLong(CXPixelsToTwips(height));
  stream->PutByte(uint8_t(displayMode));
  stream->PutByte(background);
  stream->PutByte(keepSize);
  stream->PutByte(locked);
  stream->PutLong(CXPixelsToTwips(offsetX));
  stream->PutLong(CXPixelsToTwips(offsetY));
  stream->PutLong(link_ ? 1 : 0);
  // For a linked picture only the link is saved, not the image, so reading has to evaluate it
  // again. The final 0 for an object without a picture is what the reader looks for ahead of the
  // stored object.
  if (link_) (void)link_->WriteToStream(stream, 0);
  else if (VPicture* picture = GetPicture()) stream->WriteObject(picture, true);
  else stream->PutLong(0);
}

VPicture* CXPictureObject::GetPicture() const { return frame_ ? frame_->GetPicture() : nullptr; }

// The cell offsets come from the document already zoomed, so only the picture's own offset is
// multiplied. At zoom 1.5 with the column at 150 and offsetX 10, x is 15 + 150 = 165.
void CXPictureObject::GetOrigin(const CXDocument& document, int32_t* x, int32_t* y, bool zoomed) const {
  const int32_t left = document.GetColumnOffset(column, zoomed);
  const int32_t top = document.GetRowOffset(row, zoomed);
  if (zoomed) {
    const double zoom = document.ZoomFactor();
    *x = int32_t(zoom * offsetX + left);
    *y = int32_t(zoom * offsetY + top);
  } else {
    *x = left + offsetX;
    *y = top + offsetY;
  }
}

// Zoomed sizes lose their fraction: a width of 25 at zoom 1.5 gives 37, not 37.5.
void CXPictureObject::GetRect(const CXDocument& document, VRect* rect, bool zoomed) const {
  int32_t x = 0, y = 0;
  GetOrigin(document, &x, &y, zoomed);
  const double zoom = zoomed ? document.ZoomFactor() : 1.0;
  rect->x = x, rect->y = y;
  rect->width = zoomed ? int32_t(zoom * width) : width;
  rect->height = zoomed ? int32_t(zoom * height) : height;
}

// The cell under the top left corner becomes the new anchor, and what remains of the position
// becomes the offset. At zoom 2 with x 130 and that column starting at 100, offsetX is 30 / 2 =
// 15.
void CXPictureObject::SetFromRect(const CXDocument& document, const VRect& rect, bool zoomed) {
  const int32_t columns = document.GetColumnCount(), rows = document.GetRowCount();
  column = document.VGrid::ColumnAt(rect.x, zoomed);
  // ColumnAt gives 0 for a position outside the columns. Left of the sheet the first column
  // becomes the anchor, otherwise the last one; rows work the same way.
  if (column == 0) column = rect.x < 0 ? 1 : columns;
  row = document.VGrid::RowAt(rect.y, zoomed);
  if (row == 0) row = rect.y < 0 ? 1 : rows;
  // A sheet with no columns or rows would give 0 here, and an anchor below 1 is rejected when the
  // document is read again.
  column = std::max(column, int32_t(1)), row = std::max(row, int32_t(1));
  int64_t x = 0, y = 0;
  if (zoomed) {
    // Keeps the divisions below from dividing by zero.
    const double zoom = document.ZoomFactor() > 0 ? document.ZoomFactor() : 1.0;
    x = int64_t((rect.x - document.GetColumnOffset(column, true)) / zoom);
    y = int64_t((rect.y - document.GetRowOffset(row, true)) / zoom);
    width = PictureClamp16(int64_t(rect.width / zoom));
    height = PictureClamp16(int64_t(rect.height / zoom));
  } else {
    x = rect.x - document.GetColumnOffset(column, false);
    y = rect.y - document.GetRowOffset(row, false);
    width = PictureClamp16(rect.width);
    height = PictureClamp16(rect.height);
  }
  // The limits use the new width and height, so those are set first. A picture 100 wide in column
  // 1 can go left to -90, which leaves 10 pixels showing; in a last column 60 wide its offset is
  // at most 50.
  if (column == 1) x = std::max<int64_t>(x, kPictureKeptOnSheet - width);
  if (column == columns) x = std::min<int64_t>(x, document.GetColumnWidth(column, false) - kPictureKeptOnSheet);
  if (row == 1) y = std::max<int64_t>(y, kPictureKeptOnSheet - height);
  if (row == rows) y = std::min<int64_t>(y, document.GetRowHeight(row, false) - kPictureKeptOnSheet);
  offsetX = PictureClamp16(x);
  offsetY = PictureClamp16(y);
}

// Nothing is drawn without a frame or when zooming has shrunk a side below one pixel.
void CXPictureObject::Draw(const CXDocument& document, VPort* port, bool zoomed) {
  if (!frame_ || !port) return;
  VRect r;
  GetRect(document, &r, zoomed);
  if (r.width < 1 || r.height < 1) return;
  const CXDisplayOptions& display = document.Store().display;
  // Showing references wins over showing pictures: a linked picture then appears as its text even
  // when pictures are visible.
  const bool reference = link_ && display.referencesShown;
  if (display.picturesShown && !reference) {
    // The image may be larger than the picture's rectangle, so it is clipped to it. RestoreClip at
    // the end of this branch must match this call, so no return may come between them.
    port->SaveClip(false);
    port->ClipToRect(r, true);
    frame_->SetPositionAndSize(r.x, r.y, r.width, r.height);
    const double zoom = zoomed ? document.ZoomFactor() : 1.0;
    // Mode 2 centers the image at its natural size: a 120 pixel image in a width of 200 at zoom 1
    // moves right by 80 * 0.5 = 40. Mode 1 in a zoomed view also takes the scaled natural size but
    // stays at the top left. The rectangle is erased first because the image may not cover it.
    if (displayMode == 2 || (displayMode == 1 && zoomed)) {
      port->EraseRect(r.x, r.y, r.width, r.height);
      frame_->SetDrawMode(5);
      frame_->SetSize(int32_t(zoom * naturalWidth), int32_t(zoom * naturalHeight));
      if (displayMode == 2)
        frame_->SetPosition(r.x + int32_t(zoom * (width - naturalWidth) * 0.5),
                            r.y + int32_t(zoom * (height - naturalHeight) * 0.5));
    } else {
      // A stored mode outside 1 to 6, which the reader accepts, is drawn as mode 1.
      frame_->SetDrawMode(int16_t(displayMode >= 1 && displayMode <= 6 ? displayMode : 1));
    }
    if (port->IsMetafile()) {
      // A recorded picture takes the image as a bitmap of its size.
      const int32_t fx = frame_->x, fy = frame_->y;
      VOffscreenPort offscreen(std::max<int32_t>(width, 1), std::max<int32_t>(height, 1), 0);
      offscreen.SetBackRGB(0xFFFFFF);
      offscreen.EraseRect(0, 0, width, height);
      // The bitmap has its own origin, so the frame moves to 0, 0 for the drawing and then back.
      // The saved position is where the bitmap lands on the port.
      frame_->SetPosition(0, 0);
      offscreen.DrawPicture(*frame_);
      frame_->SetPosition(fx, fy);
      offscreen.CopyBitsToPort(VRect(0, 0, width, height), port, VRect(fx, fy, width, height), 0);
    } else {
      port->DrawPicture(*frame_);
    }
    port->RestoreClip();
    return;
  }
  // Pictures hidden, or a link shown as its reference: a crossed frame in
  // their place, the reference filled and written in it.
  if (reference) {
    port->SetFillPattern(5);
    port->SetFillColor(19);
    port->PaintRect(r.x, r.y, r.width, r.height);
  }
  port->SetPenWidth(1.0);
  port->SetPenPattern(5);
  port->SetPenColor(10);
  port->SetPenMode(0);
  port->FrameRectValues(r.x, r.y, r.width, r.height);
  // The -1 ends the diagonals on the last pixel inside the frame.
  port->DrawLine(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1);
  port->DrawLine(r.x, r.y + r.height - 1, r.x + r.width - 1, r.y);
  if (reference) {
    VStr<255> text;
    text.SetString(link_->GetText());
    port->UseSystemFont(5);
    port->DrawTextBox(text, 0, 0, r);
  }
}

void CXPictureObject::DrawHandles(const CXDocument& document, VPort* port) const {
  if (!port) return;
  VRect r;
  GetRect(document, &r, true);
  const int32_t x = r.x, y = r.y, w = r.width, h = r.height;
  port->SetPenMode(0);
  port->SetFillPattern(6);
  port->SetFillColor(0);
  port->SetPenWidth(1.0);
  port->SetPenColor(10);
  port->SetPenPattern(6);
  port->FrameRectValues(x, y, w, h);
  // Filled first and framed second, so the outline stays visible on top of the fill.
  auto square = [port](int32_t at, int32_t top) {
    port->PaintRect(at - 4, top - 4, 8, 8);
    port->FrameRectValues(at - 4, top - 4, 8, 8);
  };
  square(x, y);
  square(x, y + h);
  square(x + w, y);
  square(x + w, y + h);
  // HandleAt uses the same limit, so the handles that are drawn are the ones that can be grabbed.
  if (w >= kPictureMiddleHandleFrom) {
    square(x + w / 2, y);
    square(x + w / 2, y + h);
  }
  if (h >= kPictureMiddleHandleFrom) {
    square(x, y + h / 2);
    square(x + w, y + h / 2);
  }
}

// The distance is tested on each axis separately, which makes the target a square of 9 by 9 pixels
// around the point.
bool CXPictureObject::IsNear(const VPoint& point, int32_t x, int32_t y) {
  return std::abs(point.x - x) <= kPictureHandleReach && std::abs(point.y - y) <= kPictureHandleReach;
}

// Handles are numbered row by row: 1 to 3 along the top, 4 left, 5 right, 6 to 8 along the bottom.
// ChooseCursor and Resized rely on these numbers. On a very small picture the corner areas overlap
// and the first match in the order 1, 6, 3, 8 wins.
int32_t CXPictureObject::HandleAt(const VRect& r, const VPoint& p) {
  const int32_t x = r.x, y = r.y, w = r.width, h = r.height;
  int32_t handle = kCXPictureBody;
  if (IsNear(p, x, y)) handle = 1;
  else if (IsNear(p, x, y + h)) handle = 6;
  else if (IsNear(p, x + w, y)) handle = 3;
  else if (IsNear(p, x + w, y + h)) handle = 8;
  // At a width of 25 the middle handle covers 8 to 16 while the corners cover up to 4 and from 21,
  // so a middle handle does not take a corner's place.
  if (w >= kPictureMiddleHandleFrom) {
    if (IsNear(p, x + w / 2, y)) handle = 2;
    else if (IsNear(p, x + w / 2, y + h)) handle = 7;
  }
  if (h >= kPictureMiddleHandleFrom) {
    if (IsNear(p, x, y + h / 2)) handle = 4;
    else if (IsNear(p, x + w, y + h / 2)) handle = 5;
  }
  return handle;
}

// Only ever raises the two results, to the cell under the picture's bottom right corner: with a
// last column of 3 and a picture reaching into column 5 it becomes 5. With a limit, a picture
// anchored beyond the limit's right or bottom edge does not count in that direction.
void CXPictureObject::ExtendUsedRange(const CXDocument& document, int32_t* lastColumn, int32_t* lastRow,
                                      const VGridRange* limit) const {
  VRect r;
  GetRect(document, &r, false);
  const int32_t columnUnder = document.VGrid::ColumnAt(r.x + r.width, false);
  const int32_t rowUnder = document.VGrid::RowAt(r.y + r.height, false);
  if (columnUnder > *lastColumn && (!limit || limit->right >= column)) *lastColumn = columnUnder;
  if (rowUnder > *lastRow && (!limit || limit->bottom >= row)) *lastRow = rowUnder;
}

bool CXPictureObject::StartResize(CXDocument* document, VGridAreaView* view, const VMouseEvent& event,
                                  int32_t handle) {
  // A press on the bottom right handle with the command key restores the natural size at once,
  // without a drag.
  if (handle == 8 && event.IsCommandKey()) {
    ResetToNaturalSize();
    document->SetModified();
    document->SetChanged();
    return true;
  }
  VMouseEvent inView = event;
  // The event arrives in sheet coordinates while the dragger works in those of the view. With x
  // 500 and a scroll of 300 the dragger starts at 200.
  inView.x -= PictureScrollX(view), inView.y -= PictureScrollY(view);
  CXPictureResizeDragger dragger(document, this, view, inView, handle);
  dragger.Track();
  return true;
}

// --- the list ---------------------------------------------------------------------------

CXPictureObject* CXPictureList::GetAt(int32_t number) const {
  // Numbers start at 1, and any number outside the list gives null.
  return number >= 1 && number <= GetCount() ? pictures_[size_t(number - 1)].get() : nullptr;
}

// Takes ownership and returns the new picture's number. The new picture lies in front of the
// others in its layer.
int32_t CXPictureList::Append(CXPictureObject* picture) {
  pictures_.emplace_back(picture);
  return GetCount();
}

// Draws one layer per call, from back to front, so background and foreground pictures need
// separate calls. An unknown layer draws nothing.
void CXPictureList::Draw(const CXDocument& document, VPort* port, const VRegion* update, int32_t x, int32_t y,
                         int32_t width, int32_t height, bool drawHandles, int16_t layer, bool zoomed) {
  if (!port || (layer != kBackgroundLayer && layer != kForegroundLayer)) return;
  const VRect updated(x, y, width, height);
  for (const auto& picture : pictures_) {
    if ((picture->background != 0) != (layer == kBackgroundLayer)) continue;
    VRect grown;
    picture->GetRect(document, &grown, zoomed);
    // The rectangle is grown by the handle reach, since handles stick out past the picture and
    // must be redrawn even when only they are touched.
    grown.x -= kPictureHandleReach, grown.y -= kPictureHandleReach;
    grown.width += 2 * kPictureHandleReach, grown.height += 2 * kPictureHandleReach;
    if (!grown.Intersects(updated) || (update && !update->Intersects(grown))) continue;
    picture->Draw(document, port, zoomed);
    if (drawHandles && picture->selected) picture->DrawHandles(document, port);
  }
}

CXPictureObject* CXPictureList::HitTest(const CXDocument& document, const VPoint& point, int32_t* handle) const {
  *handle = kCXPictureBody;
  // Goes from front to back, the reverse of drawing, so the picture seen on top is the one found.
  for (auto it = pictures_.rbegin(); it != pictures_.rend(); ++it) {
    CXPictureObject* picture = it->get();
    VRect r;
    picture->GetRect(document, &r, true);
    // Only a selected, unlocked picture offers its handles; the others can be hit only inside
    // their rectangle, as body.
    if (picture->selected && !picture->locked) {
      // Bounds included on every side, as for the handles themselves: a
      // handle 4 pixels past the right or bottom edge is still grabbed.
      const VRect grown(r.x - kPictureHandleReach, r.y - kPictureHandleReach, r.width + 2 * kPictureHandleReach + 1,
                        r.height + 2 * kPictureHandleReach + 1);
      if (!grown.Contains(point)) continue;
      *handle = CXPictureObject::HandleAt(r, point);
      if (*handle != kCXPictureBody) return picture;
    }
    if (r.Contains(point)) return picture;
  }
  return nullptr;
}

// Leaves the cursor as the caller set it when no picture is hit or the picture is locked. Opposite
// corners share a cursor because they stretch along the same diagonal.
void CXPictureList::ChooseCursor(const CXDocument& document, const VPoint& point, int32_t* cursor) const {
  int32_t handle = 0;
  const CXPictureObject* picture = HitTest(document, point, &handle);
  if (!picture || picture->locked) return;
  switch (handle) {
    case 0: *cursor = kCXPictureMoveCursor; break;
    case 1:
    case 8: *cursor = kCXPictureFallingCursor; break;
    case 2:
    case 7: *cursor = kCXPictureTopBottomCursor; break;
    case 3:
    case 6: *cursor = kCXPictureRisingCursor; break;
    default: *cursor = kCXPictureSideCursor; break;
  }
}

namespace {
// Null until a hook is set; a double click on a picture then still counts as handled but opens
// nothing.
CXPictureDialogHook gCXPictureDialogHook = nullptr;
}  // namespace

void CXSetPictureDialogHook(CXPictureDialogHook hook) { gCXPictureDialogHook = hook; }

// Returns true when the click has been used up. A false result lets the caller treat it as a click
// on the sheet.
bool CXPictureList::MouseDown(CXDocument* document, VGridAreaView* view, const VMouseEvent& event) {
  if (pictures_.empty() || event.IsButtonUp() || event.IsSecondary()) return false;
  int32_t handle = 0;
  CXPictureObject* picture = HitTest(*document, event, &handle);
  if (!picture) {
    // A press beside the pictures clears the selection but is not used up.
    if (SelectOnly(nullptr)) document->SetChanged();
    return false;
  }
  document->EndPictureClick();
  if (handle != kCXPictureBody) return picture->StartResize(document, view, event, handle);
  // Tested before the lock, so a double click reaches the dialog for locked pictures too, although
  // SelectOnly does not select them.
  if (event.IsMultiClick()) {
    if (!picture->selected && SelectOnly(picture)) document->SetChanged();
    // The pictures dialog opens on it.
    if (gCXPictureDialogHook && gCXPictureDialogHook(document, picture)) document->SetChanged();
    return true;
  }
  if (picture->locked) return false;
  // Shift adds or removes this picture. A plain press on one already selected leaves the selection
  // alone, so several pictures can be dragged together.
  if (event.IsShiftKey()) picture->selected = !picture->selected;
  else if (!picture->selected) (void)SelectOnly(picture);
  document->SetChanged();
  StartMove(document, view, event);
  return true;
}

void CXPictureList::StartMove(CXDocument* document, VGridAreaView* view, const VMouseEvent& event) {
  VMouseEvent inView = event;
  inView.x -= PictureScrollX(view), inView.y -= PictureScrollY(view);
  CXPictureMoveDragger dragger(document, this, view, inView);
  dragger.Track();
}

// Null clears the whole selection, since no picture matches it. The result tells whether any flag
// changed, so that MouseDown can avoid reporting a change for nothing.
bool CXPictureList::SelectOnly(const CXPictureObject* only) {
  bool changed = false;
  for (const auto& picture : pictures_) {
    const uint8_t now = picture.get() == only && !picture->locked ? 1 : 0;
    if (picture->selected != now) changed = true;
    picture->selected = now;
  }
  return changed;
}

void CXPictureList::SelectAll() {
  for (const auto& picture : pictures_) picture->selected = 1;
}

int32_t CXPictureList::CountSelected() const {
  return int32_t(std::count_if(pictures_.begin(), pictures_.end(), [](const auto& p) { return p->selected != 0; }));
}

// The distances are in zoomed pixels, so the rectangle is taken and set back zoomed. Going through
// SetFromRect gives each picture a new anchor cell and keeps part of it on the sheet.
void CXPictureList::MoveSelected(CXDocument* document, int32_t dx, int32_t dy) {
  for (const auto& picture : pictures_) {
    if (!picture->selected) continue;
    VRect r;
    picture->GetRect(*document, &r, true);
    r.x += dx, r.y += dy;
    picture->SetFromRect(*document, r, true);
  }
  document->SetModified();
  document->SetChanged();
}

void CXPictureList::RefreshLinks() {
  for (const auto& picture : pictures_) picture->Refresh();
}

bool CXPictureList::HasLinks() const {
  return std::any_of(pictures_.begin(), pictures_.end(), [](const auto& picture) { return picture->GetLink(); });
}

// With all false only the selected pictures lose their link.
void CXPictureList::DropLinks(bool all) {
  for (const auto& picture : pictures_)
    if (all || picture->selected) picture->DropLink();
}

bool CXPictureList::DeleteSelected(CXDocument* document) {
  int32_t column = 0, row = 0;
  // Runs backwards because erasing shifts the later entries. After the loop, column and row hold
  // the anchor of the deleted picture that was first in the list.
  for (size_t i = pictures_.size(); i-- > 0;) {
    if (!pictures_[i]->selected) continue;
    column = pictures_[i]->column, row = pictures_[i]->row;
    pictures_.erase(pictures_.begin() + std::ptrdiff_t(i));
  }
  // Anchors are at least 1, so 0 means that nothing was selected.
  if (column == 0) return false;
  // The anchor may lie past the end of the sheet, so it is pulled back before the cell there is
  // selected.
  column = std::min(column, document->GetColumnCount()), row = std::min(row, document->GetRowCount());
  if (column >= 1 && row >= 1) {
    document->SelectCell(column, row, 0, column, row, true);
    document->SetCurrentCell(column, row);
  }
  document->SetModified();
  document->SetChanged();
  return true;
}

// A picture anchored exactly at the insertion point moves too: inserting 2 columns at 3 takes
// column 3 to 5, while column 2 stays. The offset within the cell does not change.
void CXPictureList::InsertColumns(int32_t first, int32_t count) {
  for (const auto& picture : pictures_)
    if (picture->column >= first) picture->column += count;
}

void CXPictureList::InsertRows(int32_t first, int32_t count) {
  for (const auto& picture : pictures_)
    if (picture->row >= first) picture->row += count;
}

// Deleting 2 columns from 3 on takes an anchor in column 5 to 3. The lower bound matters when the
// deletion starts near the edge: with columns 1 to 4 gone, an anchor in column 2 would become -2
// and is set to 1.
void CXPictureList::DeleteColumns(int32_t first, int32_t count) {
  for (const auto& picture : pictures_)
    if (picture->column >= first) picture->column = std::max(picture->column - count, int32_t(1));
}

void CXPictureList::DeleteRows(int32_t first, int32_t count) {
  for (const auto& picture : pictures_)
    if (picture->row >= first) picture->row = std::max(picture->row - count, int32_t(1));
}

// Each picture starts from the values left by the one before, so the results end up covering all
// of them.
void CXPictureList::ExtendUsedRange(const CXDocument& document, int32_t* lastColumn, int32_t* lastRow,
                                    const VGridRange* limit) const {
  for (const auto& picture : pictures_) picture->ExtendUsedRange(document, lastColumn, lastRow, limit);
}

void CXPictureList::Read(VStream* stream) {
  pictures_.clear();
  if (stream->ReadShortValue() > kPictureListVersion) throw CXLanguageErrorKind{kCXErrorNewerVersion};
  if (stream->GetError() != 0) PictureDamaged();
  const int32_t count = PictureLong(stream);
  // The sum is the part of a record present for each picture: 2 bytes of version, four longs of
  // anchor and size, four single bytes, and three longs for the offsets and the link flag, 34
  // bytes in all.
  CXCheckCount(stream, count, 2 + 16 + 4 + 12);
  // Records are collected apart and taken over at the end, so an exception halfway leaves the list
  // empty, not partly filled.
  std::vector<std::unique_ptr<CXPictureObject>> read;
  for (int32_t i = 0; i < count; ++i) read.push_back(std::make_unique<CXPictureObject>(stream));
  pictures_ = std::move(read);
}

// Pictures are written in list order, so stacking survives saving and loading.
void CXPictureList::Write(VStream* stream) const {
  stream->PutWord(int16_t(kPictureListVersion));
  stream->PutLong(GetCount());
  for (const auto& picture : pictures_) picture->Write(stream);
}

// --- the draggers -----------------------------------------------------------------------

CXPictureMoveDragger::CXPictureMoveDragger(CXDocument* document, CXPictureList* list, VGridAreaView* view,
                                           const VMouseEvent& event)
    : VDragger(view, event), document_(document), list_(list), area_(view) {
  SetFeedbackBoundsKind(kBoundsView);
  SetAutoScroll(view, false, false);
}

void CXPictureMoveDragger::BeginDrag(VPort* port) { PreparePictureFeedback(port); }

// Outlines are figured in sheet coordinates, shifted by the distance dragged so far, and then
// moved by the scroll into the view.
void CXPictureMoveDragger::DrawFeedback(VPort* port, bool) {
  if (!port) return;
  for (int32_t i = 1; i <= list_->GetCount(); ++i) {
    CXPictureObject* picture = list_->GetAt(i);
    if (!picture->selected) continue;
    VRect r;
    picture->GetRect(*document_, &r, true);
    port->FrameRectValues(r.x + dx_ - PictureScrollX(area_), r.y + dy_ - PictureScrollY(area_), r.width,
                          r.height);
  }
}

// The distances are steps since the last call and are added up. The old outline must be drawn over
// before the sum changes, or it would stay on the screen.
void CXPictureMoveDragger::DragMoved(VPort* port, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  DrawFeedback(port, true);
  dx_ += dx, dy_ += dy;
  DrawFeedback(port, false);
}

// The outline is removed before scrolling, since scrolling would move its pixels.
void CXPictureMoveDragger::AutoScroll(VPort* port, int32_t dh, int32_t dv) {
  if (!area_) return;
  DrawFeedback(port, true);
  const int32_t h = PictureScrollX(area_), v = PictureScrollY(area_);
  area_->HandleMessage(area_, kMsgScrollPacked, PackScroll(dh, dv));
  // The scroll really made is added, not the one asked for, because the view may stop at an edge.
  // If the scroll goes from 100 to 120, dx_ grows by 20 and the outline stays under the resting
  // mouse.
  dx_ += PictureScrollX(area_) - h, dy_ += PictureScrollY(area_) - v;
  DrawFeedback(port, false);
}

void CXPictureMoveDragger::EndDrag(VPort* port, VFrame*) {
  EndPictureFeedback(port);
  // Until here the pictures themselves have not moved, which DrawFeedback relies on when it adds
  // the total distance to their rectangles.
  list_->MoveSelected(document_, dx_, dy_);
}

CXPictureResizeDragger::CXPictureResizeDragger(CXDocument* document, CXPictureObject* picture, VGridAreaView* view,
                                               const VMouseEvent& event, int32_t handle)
    : VDragger(view, event), document_(document), picture_(picture), area_(view), handle_(handle) {
  picture->GetRect(*document, &start_, true);
  feedback_ = start_;
  // Adding the scroll turns the view position back into a sheet position, comparable with start_.
  mouseX_ = event.x + PictureScrollX(view), mouseY_ = event.y + PictureScrollY(view);
  SetFeedbackBoundsKind(kBoundsView);
  SetAutoScroll(view, false, false);
  SetKeyWatch(false, false, true);
}

// Works from the rectangle at the start of the drag, not from the last outline, so rounding does
// not add up and returning the mouse restores the shape. The sides that a handle does not touch
// stay fixed when resizing freely.
VRect CXPictureResizeDragger::Resized(const VRect& start, int32_t handle, int32_t mx, int32_t my,
                                      bool proportional) {
  const double L0 = start.x, T0 = start.y, W = start.width, H = start.height;
  const double R0 = L0 + W, B0 = T0 + H;
  double L = L0, T = T0, R = R0, B = B0;
  // An empty side cannot be scaled in proportion, as the ratios divide by it, so such a picture is
  // resized freely.
  if (!proportional || W <= 0 || H <= 0) {
    switch (handle) {
      case 1: L = mx, T = my; break;
      case 2: T = my; break;
      case 3: T = my, R = mx; break;
      case 4: L = mx; break;
      case 5: R = mx; break;
      case 6: L = mx, B = my; break;
      case 7: B = my; break;
      case 8: B = my, R = mx; break;
      default: break;
    }
  } else {
    switch (handle) {
      case 1:
      case 3:
      case 6:
      case 8: {
        // Measured from the opposite sides; the larger ratio wins.
        const double fixedX = handle == 1 || handle == 6 ? R0 : L0;
        const double fixedY = handle == 1 || handle == 3 ? B0 : T0;
        // From 0, 0 with size 100 by 50, dragging handle 8 to 150, 60 gives ratios 1.5 and 1.2;
        // the larger makes the result 150 by 75.
        const double ratio = std::max(std::fabs(fixedX - mx) / W, std::fabs(fixedY - my) / H);
        const double w = ratio * W, h = ratio * H;
        if (handle == 1) L = R0 - w, T = B0 - h;
        else if (handle == 3) R = L0 + w, T = B0 - h;
        else if (handle == 6) L = R0 - w, B = T0 + h;
        else R = L0 + w, B = T0 + h;
        break;
      }
      // A middle handle sets one side, and the other dimension follows from its fixed left or top
      // edge. Dragging handle 5 of a 100 by 50 picture to twice the width makes it 100 high,
      // growing downwards.
      case 2: T = my, R = L0 + W * std::fabs(B0 - my) / H; break;
      case 4: L = mx, B = T0 + H * std::fabs(R0 - mx) / W; break;
      case 5: R = mx, B = T0 + H * std::fabs(mx - L0) / W; break;
      case 7: B = my, R = L0 + W * std::fabs(my - T0) / H; break;
      default: break;
    }
  }
  // A handle pulled past the opposite side would give a negative size. With the left side at 100
  // and the right one dragged to 80, sorting gives x 80 and width 20.
  const double left = std::min(L, R), right = std::max(L, R), top = std::min(T, B), bottom = std::max(T, B);
  VRect out;
  out.x = int32_t(left), out.y = int32_t(top);
  out.width = int32_t(right - left), out.height = int32_t(bottom - top);
  return out;
}

void CXPictureResizeDragger::BeginDrag(VPort* port) { PreparePictureFeedback(port); }

void CXPictureResizeDragger::DrawFeedback(VPort* port, bool) {
  if (!port) return;
  port->FrameRectValues(feedback_.x - PictureScrollX(area_), feedback_.y - PictureScrollY(area_), feedback_.width,
                        feedback_.height);
}

void CXPictureResizeDragger::DragMoved(VPort* port, VFrame*, VFrame*, int32_t dx, int32_t dy) {
  DrawFeedback(port, true);
  mouseX_ += dx, mouseY_ += dy;
  // Shift is read at each step, so proportional sizing can be switched on and off during the drag.
  // Without a system object the resize is free.
  const bool shift = gSystem && gSystem->IsShiftDown();
  feedback_ = Resized(start_, handle_, mouseX_, mouseY_, shift);
  DrawFeedback(port, false);
}

void CXPictureResizeDragger::AutoScroll(VPort* port, int32_t dh, int32_t dv) {
  if (!area_) return;
  DrawFeedback(port, true);
  const int32_t h = PictureScrollX(area_), v = PictureScrollY(area_);
  area_->HandleMessage(area_, kMsgScrollPacked, PackScroll(dh, dv));
  // The mouse rests in the view while the sheet moves under it, so its sheet position changes by
  // the scroll that really took place.
  mouseX_ += PictureScrollX(area_) - h, mouseY_ += PictureScrollY(area_) - v;
  const bool shift = gSystem && gSystem->IsShiftDown();
  feedback_ = Resized(start_, handle_, mouseX_, mouseY_, shift);
  DrawFeedback(port, false);
}

void CXPictureResizeDragger::EndDrag(VPort* port, VFrame*) {
  EndPictureFeedback(port);
  // The outline is in zoomed sheet coordinates, hence the zoomed conversion. The picture may get a
  // new anchor cell, since its top left corner can have moved.
  picture_->SetFromRect(*document_, feedback_, true);
  document_->SetModified();
  document_->SetChanged();
}
