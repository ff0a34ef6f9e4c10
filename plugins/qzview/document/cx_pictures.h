// The pictures over the sheet: each is anchored to a cell with an offset
// from its top-left corner (pixels at zoom 1), drawn under the cells (the
// background ones) or over them, selected, moved and resized with the mouse
// and moved or deleted with the keys. The document owns the list; list
// order is drawing order, the 1-based place is the picture's number.
//
// Stored lengths are twips (cx_native_form.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/root/vobject.h"
#include "framework/views/frames/vdragger.h"
#include "framework/views/geometry/vshape.h"

class CXDocument;
class VGridAreaView;
class VGridRange;
class VHostExpression;
class VMouseEvent;
class VPicture;
class VPictureShape;
class VPort;
class VRegion;
class VStream;

// Handle codes: 1 top-left, 2 top middle, 3 top-right, 4 left middle, 5
// right middle, 6 bottom-left, 7 bottom middle, 8 bottom-right; 0 the body.
constexpr int32_t kCXPictureBody = 0;
// Cursors over a picture: its body, the sides, the diagonals.
constexpr int32_t kCXPictureMoveCursor = 9001;
constexpr int32_t kCXPictureSideCursor = 9003;
constexpr int32_t kCXPictureTopBottomCursor = 9004;
constexpr int32_t kCXPictureFallingCursor = 9005;
constexpr int32_t kCXPictureRisingCursor = 9006;

// A picture's link: a field of a table or a language expression, with the
// display format of its results (the framework's host expression).
using VHostLink = VHostExpression;

class CXPictureObject : public VObject {
 public:
  // Adopts the picture (none: a picture object without a picture, all
  // sizes 0). Offsets 0, display mode 5, flags clear.
  CXPictureObject(int32_t column, int32_t row, VPicture* picture);
  // Takes the link over and takes the picture from it once (a result that
  // is no picture leaves the object without one).
  CXPictureObject(int32_t column, int32_t row, VHostLink* link);
  // A record of the stored list: throws 24 for a newer record, 18 for
  // damage. A linked record takes its picture from the link.
  explicit CXPictureObject(VStream* stream);
  ~CXPictureObject() override;
  CXPictureObject(const CXPictureObject&) = delete;
  CXPictureObject& operator=(const CXPictureObject&) = delete;

  void Write(VStream* stream) const;

  void GetOrigin(const CXDocument& document, int32_t* x, int32_t* y, bool zoomed) const;
  void GetRect(const CXDocument& document, VRect* rect, bool zoomed) const;
  // Re-anchors to the cell under the rectangle's corner; at least 10
  // pixels stay on the sheet.
  void SetFromRect(const CXDocument& document, const VRect& rect, bool zoomed);

  void Draw(const CXDocument& document, VPort* port, bool zoomed);
  void DrawHandles(const CXDocument& document, VPort* port) const;

  // The handle of the (zoomed) rectangle at the point, 0 for none.
  static int32_t HandleAt(const VRect& rect, const VPoint& point);
  // Within 4 pixels in both directions, bounds included.
  static bool IsNear(const VPoint& point, int32_t x, int32_t y);

  VPicture* GetPicture() const;
  VHostLink* GetLink() const { return link_.get(); }
  // A linked picture only: the picture taken from the link again, its size
  // the natural one unless keep size is on; a result that is no picture
  // leaves the object without a picture.
  void Refresh();
  // The link goes; the picture shown stays, a static one.
  void DropLink();
  // Takes the link over in place of the old one (null: none).
  void SetLink(VHostLink* link);
  void ExtendUsedRange(const CXDocument& document, int32_t* lastColumn, int32_t* lastRow,
                       const VGridRange* limit) const;
  bool StartResize(CXDocument* document, VGridAreaView* view, const VMouseEvent& event, int32_t handle);
  void ResetToNaturalSize() { width = naturalWidth, height = naturalHeight; }

  int32_t column;
  int32_t row;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t naturalWidth = 0;
  int16_t naturalHeight = 0;
  int16_t width = 0;
  int16_t height = 0;
  int32_t displayMode = 5;
  uint8_t background = 0;
  uint8_t selected = 0;
  uint8_t locked = 0;
  uint8_t keepSize = 0;

 private:
  void TakePicture(VPicture* picture);
  // The link evaluated: its picture taken (or none).
  void TakeLinkedPicture();

  std::unique_ptr<VPictureShape> frame_;  // null: no picture
  std::unique_ptr<VHostLink> link_;       // null: not linked
};

// The dialog a double click on a picture opens (the plug-in sets it); none
// leaves the click at selecting the picture.
using CXPictureDialogHook = bool (*)(CXDocument* document, CXPictureObject* picture);
void CXSetPictureDialogHook(CXPictureDialogHook hook);

class CXPictureList {
 public:
  // Drawing layers.
  static constexpr int16_t kBackgroundLayer = 1;
  static constexpr int16_t kForegroundLayer = 3;

  CXPictureList() = default;
  CXPictureList(const CXPictureList&) = delete;
  CXPictureList& operator=(const CXPictureList&) = delete;

  int32_t GetCount() const { return int32_t(pictures_.size()); }
  bool IsEmpty() const { return pictures_.empty(); }
  // 1-based; null out of range.
  CXPictureObject* GetAt(int32_t number) const;
  // Adopts the picture; answers its number.
  int32_t Append(CXPictureObject* picture);
  void Clear() { pictures_.clear(); }
  // Deletes the picture of that number; false when there is none.
  bool Remove(int32_t number) {
    if (number < 1 || number > GetCount()) return false;
    pictures_.erase(pictures_.begin() + (number - 1));
    return true;
  }

  void Draw(const CXDocument& document, VPort* port, const VRegion* update, int32_t x, int32_t y, int32_t width,
            int32_t height, bool drawHandles, int16_t layer, bool zoomed);
  // The last picture under the (zoomed sheet) point, with its handle.
  CXPictureObject* HitTest(const CXDocument& document, const VPoint& point, int32_t* handle) const;
  // Leaves the cursor as it is where no unlocked picture lies.
  void ChooseCursor(const CXDocument& document, const VPoint& point, int32_t* cursor) const;
  // A click in the sheet (sheet coordinates): true when the pictures took it.
  bool MouseDown(CXDocument* document, VGridAreaView* view, const VMouseEvent& event);
  void StartMove(CXDocument* document, VGridAreaView* view, const VMouseEvent& event);

  bool SelectOnly(const CXPictureObject* picture);
  void SelectAll();
  int32_t CountSelected() const;
  void MoveSelected(CXDocument* document, int32_t dx, int32_t dy);
  bool DeleteSelected(CXDocument* document);
  // Every linked picture takes its picture from its link again.
  void RefreshLinks();
  // The links of every picture (all) or of the selected ones go; the
  // pictures shown stay.
  void DropLinks(bool all);
  bool HasLinks() const;

  void InsertColumns(int32_t first, int32_t count);
  void InsertRows(int32_t first, int32_t count);
  void DeleteColumns(int32_t first, int32_t count);
  void DeleteRows(int32_t first, int32_t count);

  void ExtendUsedRange(const CXDocument& document, int32_t* lastColumn, int32_t* lastRow,
                       const VGridRange* limit) const;

  // The list block: reading throws 24 for a newer version; on any error the
  // list is left empty.
  void Read(VStream* stream);
  void Write(VStream* stream) const;

 private:
  std::vector<std::unique_ptr<CXPictureObject>> pictures_;
};

// Moves the selected pictures by the mouse.
class CXPictureMoveDragger : public VDragger {
 public:
  CXPictureMoveDragger(CXDocument* document, CXPictureList* list, VGridAreaView* view, const VMouseEvent& event);

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override;

 private:
  CXDocument* document_;
  CXPictureList* list_;
  VGridAreaView* area_;
  int32_t dx_ = 0;
  int32_t dy_ = 0;
};

// Resizes one picture by a handle; shift keeps its proportions.
class CXPictureResizeDragger : public VDragger {
 public:
  CXPictureResizeDragger(CXDocument* document, CXPictureObject* picture, VGridAreaView* view,
                         const VMouseEvent& event, int32_t handle);

  void BeginDrag(VPort* port) override;
  void DragMoved(VPort* port, VFrame* previousTarget, VFrame* newTarget, int32_t dx, int32_t dy) override;
  void EndDrag(VPort* port, VFrame* target) override;
  void DrawFeedback(VPort* port, bool erasing) override;
  void AutoScroll(VPort* port, int32_t dh, int32_t dv) override;

  // The feedback for the mouse point (sheet pixels, zoomed).
  static VRect Resized(const VRect& start, int32_t handle, int32_t mx, int32_t my, bool proportional);

 private:
  CXDocument* document_;
  CXPictureObject* picture_;
  VGridAreaView* area_;
  VRect start_;
  VRect feedback_;
  int32_t mouseX_;
  int32_t mouseY_;
  int32_t handle_;
};
