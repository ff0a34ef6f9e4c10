// QZWritePicturesInPage: the pictures anchored on pages rather than in the
// text, each on one page, on every page or on every right- or left-hand
// page, behind the text or in front of it. The list is stored as the chunk
// 'wPIX' id 0 (positions and sizes in twips, the stream's byte order),
// version 'B102' written, 'B100' to 'B102' read; each picture's data is a
// chunk of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/root/vobject.h"

class QZWriteChunkStore;
class VRect;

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
  QZWritePicturesInPage() = default;
  ~QZWritePicturesInPage() override = default;

  void RemoveAll() {
    entries_.clear();
    selected_ = -1;
  }
  int32_t GetCount() const { return int32_t(entries_.size()); }
  const QZWritePagePicture& At(int32_t i) const { return entries_[size_t(i)]; }
  void Append(const QZWritePagePicture& entry) { entries_.push_back(entry); }

  void ClearSelection() { selected_ = -1; }
  bool HasSelection() const { return selected_ >= 0; }
  void Select(int32_t index) { selected_ = index >= 0 && index < GetCount() ? index : -1; }
  int32_t GetSelected() const { return selected_; }

  static bool ShowsOnPage(const QZWritePagePicture& entry, int32_t page, bool rightHand);

  // The selected entry moved, or resized (at least 8 pixels each way),
  // and kept inside the page rectangle.
  void MoveSelected(const VRect& page, int32_t dx, int32_t dy);
  void ResizeSelected(const VRect& page, int32_t dw, int32_t dh);

  // res: pixels per inch the positions are counted in.
  bool WriteChunk(QZWriteChunkStore* collection, int32_t res) const;
  // False on a missing chunk, another tag or version, or entries the chunk
  // does not hold; the list is then left as it was.
  bool ReadChunk(QZWriteChunkStore* collection, int32_t res);

 private:
  std::vector<QZWritePagePicture> entries_;
  int32_t selected_ = -1;
};
