/*
 * Keeps the pictures placed on pages rather than in the text: their places, selection, drawing,
 * hit testing and storage. Two parallel vectors hold the state: an entry describes a picture and
 * names its data chunk, and the holder at the same index keeps the decoded picture or is null
 * until a draw decodes it. Additions, deletions and reloads must keep both vectors the same
 * length, with the selection an index into them or -1. Image data lives in the chunk store under
 * each entry's id, while the list itself is written and read back as one separate versioned chunk.
 * Entries are in pixels in memory and in twips in that chunk.
 */
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"

#include <algorithm>
#include <vector>

#include "framework/framework.h"
#include "framework/plugin/vpicture_holder.h"
#include "framework/views/geometry/vpicture_shape.h"
#include "framework/views/geometry/vshape.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace {

constexpr uint32_t kListTag = QZWriteTag("wPIX");
constexpr uint32_t kB100 = QZWriteTag("B100"), kB101 = QZWriteTag("B101"), kB102 = QZWriteTag("B102");
// Bytes of one entry by version: six lengths and the page, then the flags.
constexpr int32_t kB100Entry = 7 * 4 + 1 + 1 + 2 + 2;
// Entries are 34 bytes in B100. B101 appends the isExpression byte (35) and B102 a word for
// naturalSize (37). ReadChunk checks the chunk's size with these values, so they must match what
// it reads per entry.
constexpr int32_t kB101Entry = kB100Entry + 1;
constexpr int32_t kB102Entry = kB101Entry + 2;
constexpr uint32_t kPictureChunk = QZWriteTag("PICT"), kExpressionChunk = QZWriteTag("WExp");

// An entry's id counts only within its chunk type, so a removal has to name the type that the
// entry's data was stored under.
uint32_t DataType(const QZWritePagePicture& entry) { return entry.isExpression ? kExpressionChunk : kPictureChunk; }

}  // namespace

QZWritePicturesInPage::QZWritePicturesInPage() = default;
QZWritePicturesInPage::~QZWritePicturesInPage() = default;

void QZWritePicturesInPage::RemoveAll() {
  entries_.clear();
  holders_.clear();
  selected_ = -1;
}

// The null holder keeps the vectors in step; the first Draw that needs the picture decodes it from
// the entry's chunk.
void QZWritePicturesInPage::Append(const QZWritePagePicture& entry) {
  entries_.push_back(entry);
  holders_.emplace_back();
}

int16_t QZWritePicturesInPage::Append(const QZWritePagePicture& entry, std::unique_ptr<VPictureHolder> holder) {
  // An id of 0xFFFF means the entry has no data chunk. Refusing it before either push leaves the
  // vectors unchanged.
  if (entry.dataId == 0xFFFF) return kQZWritePictureNotAdded;
  entries_.push_back(entry);
  holders_.push_back(std::move(holder));
  return 0;
}

void QZWritePicturesInPage::GetSelectedOwnSize(int32_t* width, int32_t* height) const {
  *width = *height = 0;
  if (!HasSelection()) return;
  *width = entries_[size_t(selected_)].ownWidth;
  *height = entries_[size_t(selected_)].ownHeight;
}

// Encodes the picture into a new chunk and sets only the entry's dataId, and that only on success.
// A caller that gets false has no chunk to remove.
bool QZWritePicturesInPage::StorePicture(QZWriteChunkStore* collection, VPicture* picture,
                                         QZWritePagePicture* entry) {
  if (collection == nullptr || picture == nullptr || gMemoryMgr == nullptr) return false;
  uint8_t order = 0;
  Handle handle = QZWriteEncodePicture(picture, &order);
  if (handle == nullptr) return false;
  // The chunk: the byte order, then the picture.
  std::vector<uint8_t> bytes(1, order);
  const auto* body = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  bytes.insert(bytes.end(), body, body + gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  // The vector now has its own copy of the encoded bytes, so the handle can go before the chunk is
  // added and no later return has to dispose of it.
  gMemoryMgr->DisposeHandle(handle);
  const int16_t id = collection->AddChunk(kPictureChunk, bytes.data(), int32_t(bytes.size()));
  if (id < 0) return false;
  entry->dataId = uint16_t(id);
  return true;
}

// The picture's own size replaces whatever sizes the given entry carries, so a new picture starts
// unscaled. isExpression is cleared because the data goes under the picture tag, where GetPicture
// and Delete will look for it.
int16_t QZWritePicturesInPage::AddPicture(QZWriteChunkStore* collection, VPicture* picture,
                                          const QZWritePagePicture& entry) {
  auto holder = std::make_unique<VPictureHolder>(picture);
  QZWritePagePicture e = entry;
  e.isExpression = 0;
  if (!StorePicture(collection, picture, &e)) return kQZWritePictureNotAdded;
  e.ownWidth = e.width = holder->GetWidth();
  e.ownHeight = e.height = holder->GetHeight();
  const int16_t err = Append(e, std::move(holder));
  // Takes the stored chunk out again, as no entry would refer to it.
  if (err != 0) collection->RemoveChunk(kPictureChunk, int16_t(e.dataId));
  return err;
}

// A negative index stands for the selection; with nothing selected it stays -1 and nothing
// happens.
void QZWritePicturesInPage::Delete(QZWriteChunkStore* collection, int32_t index) {
  if (index < 0) index = selected_;
  if (index < 0 || index >= GetCount()) return;
  const QZWritePagePicture& e = entries_[size_t(index)];
  if (collection != nullptr && e.dataId != 0xFFFF) collection->RemoveChunk(DataType(e), int16_t(e.dataId));
  entries_.erase(entries_.begin() + index);
  holders_.erase(holders_.begin() + index);
  if (selected_ == index) selected_ = -1;
  else if (selected_ > index) --selected_;
}

// Decodes anew on each call; Draw avoids repeating this by keeping the result in a holder.
// Expressions and entries without data give null.
VPicture* QZWritePicturesInPage::GetPicture(QZWriteChunkStore* collection, const QZWritePagePicture& entry) {
  if (collection == nullptr || entry.isExpression || entry.dataId == 0xFFFF || gMemoryMgr == nullptr) return nullptr;
  Handle handle = collection->GetChunk(kPictureChunk, int16_t(entry.dataId));
  if (handle == nullptr) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  const int32_t size = gMemoryMgr->GetHandleSize(handle);
  // The first byte is the byte order that StorePicture put in front, so a chunk needs at least two
  // bytes to hold a picture.
  VPicture* picture = size > 1 ? QZWriteDecodePicture(bytes + 1, size - 1, bytes[0]) : nullptr;
  gMemoryMgr->UnlockHandle(handle);
  gMemoryMgr->DisposeHandle(handle);
  return picture;
}

VPicture* QZWritePicturesInPage::GetSelectedPicture(QZWriteChunkStore* collection) const {
  return HasSelection() ? GetPicture(collection, entries_[size_t(selected_)]) : nullptr;
}

// Takes y in a column of pages with a gap of 4 pixels above each. With select set, the old
// selection is dropped even when nothing is hit.
bool QZWritePicturesInPage::HitTest(const QZWriteDocument& document, int32_t x, int32_t y, bool select,
                                    bool controlDown) {
  const QZWriteDocParams& params = document.Params();
  const int32_t pageHeight = params.GetPaperHeight();
  if (select) ClearSelection();
  if (y < 4 || pageHeight <= 0) return false;
  const int32_t page = (y - 4) / (pageHeight + 4);
  // With pages 800 high, y = 1000 gives page 996 / 804 = 1 and 1000 - 804 - 4 = 192 within it.
  const int32_t within = y - page * (pageHeight + 4) - 4;
  // Draw paints in ascending order, so going backwards finds the topmost picture first.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    const QZWritePagePicture& e = entries_[size_t(i)];
    if (!ShowsOnPage(e, page, params.IsRightPage(page))) continue;
    if (x < e.x || x > e.x + e.width || within < e.y || within > e.y + e.height) continue;
    // Pictures behind the text answer only with the control key down, and those in front only
    // without it.
    if ((e.behindText != 0) != controlDown) continue;
    if (select) selected_ = i;
    return true;
  }
  return false;
}

void QZWritePicturesInPage::SetSelectedBounds(const VRect& page, int32_t dx, int32_t dy, int32_t width,
                                              int32_t height) {
  if (!HasSelection()) return;
  QZWritePagePicture& e = entries_[size_t(selected_)];
  // Works on one axis at a time. A start before the low edge is moved to it and the size loses the
  // part cut off: from 10, a delta of -30 and a new size of 100 against a low edge of 0 give
  // position 0 and size 80.
  const auto place = [](int32_t* at, int32_t* size, int32_t delta, int32_t newSize, int32_t low, int32_t high) {
    const int32_t start = *at + delta;
    if (start < low) {
      *size = newSize - (low - start);
      *at = low;
    } else if (start + newSize > high) {
      *size = high - *at;
    } else {
      *at = start;
      *size = newSize;
    }
  };
  place(&e.x, &e.width, dx, width, page.x, page.x + page.width);
  place(&e.y, &e.height, dy, height, page.y, page.y + page.height);
}

// Draws one layer, either the pictures behind the text or those in front, so a full page takes a
// call for each value of behind.
void QZWritePicturesInPage::Draw(QZWriteDocument& document, VPort* port, int32_t pageLeft, int32_t pageTop,
                                 int32_t pageIndex, bool behind, bool withoutHandles) {
  if (port == nullptr) return;
  const QZWriteDocParams& params = document.Params();
  const bool right = params.IsRightPage(pageIndex);
  const bool showPictures = params.picturesAsFrames_ == 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const QZWritePagePicture& e = entries_[size_t(i)];
    if ((e.behindText != 0) != behind || !ShowsOnPage(e, pageIndex, right)) continue;
    const int32_t x = pageLeft + e.x, y = pageTop + e.y;
    // Expressions, and all pictures when the document shows them as frames, become a crossed box
    // and need no decoding.
    if (!showPictures || e.isExpression) {
      if (e.isExpression && params.showReferences_ != 0) {
        port->SetFillRGB(0xCCCCCCu);
        port->PaintRect(x, y, e.width, e.height);
      }
      port->SetPenMode(0);
      port->SetPenColor(10);
      port->SetPenWidth(1);
      port->FrameRectValues(x, y, e.width, e.height);
      port->DrawLine(x, y, x + e.width - 1, y + e.height - 1);
      port->DrawLine(x, y + e.height - 1, x + e.width - 1, y);
      continue;
    }
    std::unique_ptr<VPictureHolder>& holder = holders_[size_t(i)];
    if (holder == nullptr) {
      VPicture* picture = GetPicture(document.GetChunks(), e);
      if (picture == nullptr) continue;  // data that is no picture draws nothing
      // Kept for later draws. A failed decode leaves the holder null, so the next draw tries
      // again.
      holder = std::make_unique<VPictureHolder>(picture);
    }
    if (holder->GetPicture() == nullptr) continue;
    // The shape only borrows the holder's picture.
    VPictureShape shape(holder->GetPicture());
    shape.SetPositionAndSize(x, y, e.width, e.height);
    shape.SetDrawMode(e.drawingMode);
    port->DrawPicture(shape);
    shape.ReleasePicture();
  }
  // Handles come after the loop so that no picture of this layer covers them, and only in the
  // layer and on a page where the selected picture shows.
  if (!withoutHandles && HasSelection()) {
    const QZWritePagePicture& e = entries_[size_t(selected_)];
    if ((e.behindText != 0) == behind && ShowsOnPage(e, pageIndex, right))
      document.DrawPictureHandles(port, pageLeft + e.x, pageTop + e.y, e.width, e.height);
  }
}

// Page -1 means every page, -2 right-hand pages, -3 left-hand pages, and other values one page
// counted from 0. notOnFirstPage affects only the repeating kinds: a picture set to page 0 itself
// still shows there.
bool QZWritePicturesInPage::ShowsOnPage(const QZWritePagePicture& entry, int32_t page, bool rightHand) {
  bool shows = entry.page == -1 || (entry.page == -2 && rightHand) || (entry.page == -3 && !rightHand) ||
               entry.page == page;
  if (shows && page == 0 && entry.page < 0 && entry.notOnFirstPage != 0) shows = false;
  return shows;
}

// Keeps the size and stops at the page's edges: 100 wide and moved to 550 on a page from 0 to 600,
// a picture ends at 500.
void QZWritePicturesInPage::MoveSelected(const VRect& page, int32_t dx, int32_t dy) {
  if (!HasSelection()) return;
  QZWritePagePicture& e = entries_[size_t(selected_)];
  e.x = std::max(e.x + dx, page.x);
  e.y = std::max(e.y + dy, page.y);
  if (e.x + e.width > page.x + page.width) e.x = page.x + page.width - e.width;
  if (e.y + e.height > page.y + page.height) e.y = page.y + page.height - e.height;
}

void QZWritePicturesInPage::ResizeSelected(const VRect& page, int32_t dw, int32_t dh) {
  if (!HasSelection()) return;
  QZWritePagePicture& e = entries_[size_t(selected_)];
  // The minimum of 8 is applied before the page limit, so the room left on the page has the last
  // word.
  e.width = std::max(e.width + dw, 8);
  e.height = std::max(e.height + dh, 8);
  e.width = std::min(e.width, page.x + page.width - e.x);
  e.height = std::min(e.height, page.y + page.height - e.y);
}

bool QZWritePicturesInPage::WriteChunk(QZWriteChunkStore* collection, int32_t res) const {
  if (collection == nullptr || gMemoryMgr == nullptr || res <= 0) return false;
  // Twips are 1/1440 inch, so the stored list does not depend on the resolution: 100 pixels at 72
  // per inch become 2000. The product is formed in 64 bits so that it cannot overflow.
  const auto twips = [res](int32_t pixels) { return int32_t(int64_t(pixels) * 1440 / res); };
  Handle handle = nullptr;
  bool written = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      stream.PutLong(int32_t(kListTag));
      stream.PutLong(int32_t(kB102));
      stream.PutLong(GetCount());
      for (const QZWritePagePicture& e : entries_) {
        // The order and widths of these fields are the B102 format; ReadChunk takes them back in
        // the same sequence.
        for (int32_t v : {e.x, e.y, e.ownWidth, e.ownHeight, e.width, e.height}) stream.PutLong(twips(v));
        stream.PutLong(e.page);
        stream.PutByte(e.behindText);
        stream.PutByte(e.notOnFirstPage);
        stream.PutWord(e.drawingMode);
        stream.PutWord(int16_t(e.dataId));
        stream.PutByte(e.isExpression);
        stream.PutWord(e.naturalSize);
      }
      written = stream.GetError() == 0;
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (handle == nullptr) return false;
  if (written) {
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    written = collection->PutChunk(kListTag, 0, bytes, gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
  }
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

// Reads into a local list and replaces the current one only when every entry was read, so a false
// result leaves pictures and selection as they were.
bool QZWritePicturesInPage::ReadChunk(QZWriteChunkStore* collection, int32_t res) {
  if (collection == nullptr || gMemoryMgr == nullptr || res <= 0) return false;
  Handle handle = collection->GetChunk(kListTag, 0);
  if (handle == nullptr) return false;
  const int32_t size = gMemoryMgr->GetHandleSize(handle);
  std::vector<QZWritePagePicture> read;
  bool accepted = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForRead() == 0) {
      VStream* s = &stream;
      // A wrong list tag gives version 0, which the check below rejects.
      const uint32_t version = ReadQZWriteTag(s, kListTag) ? uint32_t(s->ReadLong()) : 0;
      const int32_t count = s->ReadLong();
      const int32_t entryBytes = version == kB100 ? kB100Entry : version == kB101 ? kB101Entry : kB102Entry;
      // The entries must fit in the chunk before any is read.
      accepted = s->GetError() == 0 && (version == kB100 || version == kB101 || version == kB102) && count >= 0 &&
                 int64_t(count) * entryBytes <= int64_t(size) - 12;
      const auto pixels = [res, s]() { return int32_t(int64_t(s->ReadLong()) * res / 1440); };
      for (int32_t i = 0; accepted && i < count; ++i) {
        QZWritePagePicture e;
        e.x = pixels(), e.y = pixels(), e.ownWidth = pixels(), e.ownHeight = pixels();
        e.width = pixels(), e.height = pixels();
        e.page = s->ReadLong();
        e.behindText = s->ReadByte();
        e.notOnFirstPage = s->ReadByte();
        e.drawingMode = s->ReadShortValue();
        e.dataId = uint16_t(s->ReadShortValue());
        // B100 entries do carry a drawing mode word; it is read to keep the stream in step and
        // then replaced by 4.
        if (version == kB100) e.drawingMode = 4;
        if (version != kB100) e.isExpression = s->ReadByte();
        if (version == kB102) e.naturalSize = uint8_t(s->ReadShortValue() != 0);
        // A picture marked as natural size takes its own size, whatever width and height were
        // stored.
        if (e.naturalSize != 0) e.width = e.ownWidth, e.height = e.ownHeight;
        accepted = s->GetError() == 0;
        read.push_back(e);
      }
    }
  }
  gMemoryMgr->DisposeHandle(handle);
  if (!accepted) return false;
  entries_ = std::move(read);
  // Pictures decoded for the old list belong to none of the new entries.
  holders_.clear();
  holders_.resize(entries_.size());
  selected_ = -1;
  return true;
}
