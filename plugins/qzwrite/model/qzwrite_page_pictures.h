// QZWritePicturesInPage: the pictures anchored on pages rather than in the
// text, each on one page, on every page or on every right- or left-hand
// page, behind the text or in front of it. The list is stored as the chunk
// 'wPIX' id 0 (positions and sizes in twips, the stream's byte order),
// version 'B102' written, 'B100' to 'B102' read; each picture's data is a
// chunk of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/root/vobject.h"

class QZWriteChunkStore;
class QZWriteDocument;
class VPicture;
class VPictureHolder;
class VPort;
class VRect;

// A picture that cannot be added: no chunk could be written, no data, or
// no room for the entry.
constexpr int16_t kQZWritePictureNotAdded = 1041;

struct QZWritePagePicture {
  int32_t x = 0, y = 0;                // from the page's top left, pixels
  int32_t ownWidth = 0, ownHeight = 0;
  int32_t width = 0, height = 0;       // displayed
  int32_t page = -1;                   // n: that page; -1 every, -2 right, -3 left
  uint8_t notOnFirstPage = 0;
  uint8_t behindText = 0;
  int16_t drawingMode = 4;
  uint8_t naturalSize = 0;
  uint16_t dataId = 0xFFFF;            // the data chunk's id
  uint8_t isExpression = 0;            // 'WExp' data, else 'PICT'
};

class QZWritePicturesInPage : public VObject {
 public:
  QZWritePicturesInPage();
  ~QZWritePicturesInPage() override;

  // Frees the decoded pictures; no entry left.
  void RemoveAll();
  int32_t GetCount() const { return int32_t(entries_.size()); }
  const QZWritePagePicture& At(int32_t i) const { return entries_[size_t(i)]; }
  // The entry appended as it is (its data already stored).
  void Append(const QZWritePagePicture& entry);
  // Entry i's place, size and flags replaced (its data kept).
  void Replace(int32_t i, const QZWritePagePicture& entry) { entries_[size_t(i)] = entry; }
  // The entry appended with its decoded picture (null: decoded on first
  // use); an entry without data (0xFFFF) gives 1041 and the holder is
  // freed.
  int16_t Append(const QZWritePagePicture& entry, std::unique_ptr<VPictureHolder> holder);

  void ClearSelection() { selected_ = -1; }
  bool HasSelection() const { return selected_ >= 0; }
  void Select(int32_t index) { selected_ = index >= 0 && index < GetCount() ? index : -1; }
  int32_t GetSelected() const { return selected_; }
  // The selected picture's own size; zeros with no selection.
  void GetSelectedOwnSize(int32_t* width, int32_t* height) const;

  // The picture (the order byte, then the picture as a tagged value) as a
  // new 'PICT' chunk whose id goes into the entry; false when the stream
  // fails or the collection refuses it.
  static bool StorePicture(QZWriteChunkStore* collection, VPicture* picture, QZWritePagePicture* entry);
  // Adds the picture (taken over) at the entry's place: stored as a new
  // chunk, its own and displayed size the picture's. 0 or 1041.
  int16_t AddPicture(QZWriteChunkStore* collection, VPicture* picture, const QZWritePagePicture& entry);
  // Removes entry `index` (-1: the selected one) with its data chunk.
  void Delete(QZWriteChunkStore* collection, int32_t index);
  // A new picture decoded from the entry's data, or null: data that is not
  // a picture, or an expression (none are evaluated here yet). The caller
  // owns it.
  static VPicture* GetPicture(QZWriteChunkStore* collection, const QZWritePagePicture& entry);
  VPicture* GetSelectedPicture(QZWriteChunkStore* collection) const;

  static bool ShowsOnPage(const QZWritePagePicture& entry, int32_t page, bool rightHand);
  // The picture-in-page dialog on the selected entry (the area's editing
  // tools, qzwrite_picture_dialogs.cpp); the document's host flag takes its
  // answer and an accepted run leaves the entry as edited. False with no
  // selection or when cancelled.
  bool EditSelected(QZWriteDocument& document);

  // The entry under (x, y) of the page view (pages 4 pixels apart below a
  // 4-pixel margin), tried from the last: one behind the text only while
  // Control is held, one in front only while it is not. With `select` the
  // hit entry becomes the selection (none when nothing is hit).
  bool HitTest(const QZWriteDocument& document, int32_t x, int32_t y, bool select, bool controlDown);

  // The selected entry moved, or resized (at least 8 pixels each way),
  // and kept inside the page rectangle.
  void MoveSelected(const VRect& page, int32_t dx, int32_t dy);
  void ResizeSelected(const VRect& page, int32_t dw, int32_t dh);
  // A left or top handle dragged: the new left is x + dx with the width
  // given, cut to the page's edges.
  void SetSelectedBounds(const VRect& page, int32_t dx, int32_t dy, int32_t width, int32_t height);

  // The pictures of page `pageIndex` on the pass (behind the text or in
  // front), the page's top left at (pageLeft, pageTop); pictures not shown
  // are framed with their diagonals. The selected one gets its handles
  // unless `withoutHandles`.
  void Draw(QZWriteDocument& document, VPort* port, int32_t pageLeft, int32_t pageTop, int32_t pageIndex,
            bool behind, bool withoutHandles);

  // res: pixels per inch the positions are counted in.
  bool WriteChunk(QZWriteChunkStore* collection, int32_t res) const;
  // False on a missing chunk, another tag or version, or entries the chunk
  // does not hold; the list is then left as it was.
  bool ReadChunk(QZWriteChunkStore* collection, int32_t res);

 private:
  std::vector<QZWritePagePicture> entries_;
  std::vector<std::unique_ptr<VPictureHolder>> holders_;  // by entry, null until decoded
  int32_t selected_ = -1;
};
