#include "plugins/qzwrite/model/qzwrite_page_pictures.h"

#include <algorithm>

#include "framework/framework.h"
#include "framework/views/geometry/vshape.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"

namespace {

constexpr uint32_t kListTag = QZWriteTag("wPIX");
constexpr uint32_t kB100 = QZWriteTag("B100"), kB101 = QZWriteTag("B101"), kB102 = QZWriteTag("B102");
// Bytes of one entry by version: six lengths and the page, then the flags.
constexpr int32_t kB100Entry = 7 * 4 + 1 + 1 + 2 + 2;
constexpr int32_t kB101Entry = kB100Entry + 1;
constexpr int32_t kB102Entry = kB101Entry + 2;

}  // namespace

bool QZWritePicturesInPage::ShowsOnPage(const QZWritePagePicture& entry, int32_t page, bool rightHand) {
  bool shows = entry.page == -1 || (entry.page == -2 && rightHand) || (entry.page == -3 && !rightHand) ||
               entry.page == page;
  if (shows && page == 0 && entry.page < 0 && entry.notOnFirstPage != 0) shows = false;
  return shows;
}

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
  e.width = std::max(e.width + dw, 8);
  e.height = std::max(e.height + dh, 8);
  e.width = std::min(e.width, page.x + page.width - e.x);
  e.height = std::min(e.height, page.y + page.height - e.y);
}

bool QZWritePicturesInPage::WriteChunk(QZWriteChunkStore* collection, int32_t res) const {
  if (collection == nullptr || gMemoryMgr == nullptr || res <= 0) return false;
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
        if (version == kB100) e.drawingMode = 4;
        if (version != kB100) e.isExpression = s->ReadByte();
        if (version == kB102) e.naturalSize = uint8_t(s->ReadShortValue() != 0);
        if (e.naturalSize != 0) e.width = e.ownWidth, e.height = e.ownHeight;
        accepted = s->GetError() == 0;
        read.push_back(e);
      }
    }
  }
  gMemoryMgr->DisposeHandle(handle);
  if (!accepted) return false;
  entries_ = std::move(read);
  selected_ = -1;
  return true;
}
