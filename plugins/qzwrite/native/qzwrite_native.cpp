// The document's stored form: preview picture, marker, lengths, the body's
// header, the chunk collection's block and the body's text.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/controls/printing/vprint_record.h"
#include "framework/framework.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace {

// Saves a document to a stream, loads it back, and imports style sheets from another stored
// document. Saving gathers the settings, fonts, page pictures, print record and header and footer
// texts as chunks of one collection, then writes the body's header, the collection's block and the
// body's text in that order. Loading finds the marker, which also tells the byte order, takes the
// parts in the same order and checks the texts against the fonts and style sheets just read. Both
// work on the document's own chunk collection, which a load replaces with the stream's.
constexpr uint32_t kNativeEngineTag = QZWriteTag("wENG");
constexpr uint32_t kNativePrintTag = QZWriteTag("wPRT");
constexpr uint32_t kNativePrintVersion = QZWriteTag("0100");
constexpr uint16_t kNativeMarker = 0x8F8E;
// The marker with its two bytes exchanged: meeting it means the stream holds the opposite byte
// order to the one it is being read in.
constexpr uint16_t kNativeMarkerReversed = 0x8E8F;
// The marker search jumps this far once a preview's size word is passed.
constexpr int64_t kNativeSearchStep = 65536;
constexpr int16_t kNativeNotADocument = 1032;
constexpr int16_t kNativeDamaged = 1015;
constexpr int16_t kNativeRepaired = 1097;
constexpr int16_t kNativeNoStream = 1001;
constexpr int16_t kNativeNoMemory = 1041;

// Pixels to hundredths of a millimetre, to the whole millimetre.
int32_t NativePixelsToHundredths(int32_t pixels, int32_t res) {
  if (res <= 0) return 0;
  // Counts in half tenths, so adding 1 and halving rounds. 100 pixels at 72 per inch: 50800 / 72 =
  // 705, (705 + 1) / 2 = 353 tenths, (353 + 5) / 10 = 35 mm, so 3500. The 64-bit product keeps
  // large pixel counts from overflowing.
  const int64_t tenthsOfMm = (int64_t(pixels) * 254 * 2 / res + 1) / 2;  // rounded tenths
  return int32_t((tenthsOfMm + 5) / 10 * 100);
}

// Restores the stream's byte orders however the read ends.
class NativeOrderKeeper {
 public:
  explicit NativeOrderKeeper(VStream* stream) : stream_(stream) { stream_->GetByteOrders(&source_, &target_); }
  ~NativeOrderKeeper() { stream_->SetByteOrder(source_, target_); }
  NativeOrderKeeper(const NativeOrderKeeper&) = delete;
  NativeOrderKeeper& operator=(const NativeOrderKeeper&) = delete;

 private:
  VStream* stream_;
  int16_t source_ = 0, target_ = 0;
};

// The chunk block after the body's header: its 32-bit size, which must lie
// inside the stream, then its bytes. Null when it cannot be had.
Handle ReadNativeChunkBlock(VStream* stream, int64_t size) {
  const int32_t blockSize = stream->ReadLong();
  // The size is held against what is left of the stream before memory is asked for, so a damaged
  // one costs nothing. Zero passes and gives an empty block, not null.
  if (stream->GetError() != 0 || blockSize < 0 || blockSize > size - stream->GetPosition() ||
      gMemoryMgr == nullptr)
    return nullptr;
  Handle block = gMemoryMgr->NewHandle(blockSize, 0);
  if (block == nullptr) return nullptr;
  if (blockSize > 0) {
    // A failed read still returns the block, so callers must check the stream's error before
    // relying on its contents.
    stream->ReadBytes(gMemoryMgr->LockHandle(block), blockSize);
    gMemoryMgr->UnlockHandle(block);
  }
  return block;
}

}  // namespace

void QZWriteDocument::SetPrintMargins() {
  const int32_t res = params_.GetResolution();
  const int32_t page = selectionPage_;
  // With a header shown, the top margin runs to the header's top instead of the text's; the footer
  // does the same at the bottom. One page's settings decide for the whole print record.
  const int32_t top = params_.IsHeaderShown(page) ? params_.GetHeaderTop(page) : params_.GetTopMargin(page);
  const int32_t bottom =
      params_.IsFooterShown(page) ? params_.GetFooterBottom(page) : params_.GetBottomMargin(page);
  printRecord_->SetMargins(NativePixelsToHundredths(params_.leftMargin_, res), NativePixelsToHundredths(top, res),
                           NativePixelsToHundredths(params_.rightMargin_, res),
                           NativePixelsToHundredths(bottom, res));
}

bool QZWriteDocument::WritePrintRecord() {
  if (chunks_ == nullptr || gMemoryMgr == nullptr) return false;
  Handle handle = nullptr;
  bool written = false;
  {
    // The inner block ends the stream's life before the handle it writes to is locked, measured
    // and disposed of.
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      stream.PutLong(int32_t(kNativePrintTag));
      stream.PutLong(int32_t(kNativePrintVersion));
      printRecord_->WriteToStream(&stream, 0);
      written = stream.GetError() == 0;
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (handle == nullptr) return false;
  if (written) {
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    written = chunks_->PutChunk(kNativePrintTag, 0, bytes, gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
  }
  // Reached whether or not the chunk was stored; the collection was handed bytes and a size, so
  // the handle is still this method's to free.
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

bool QZWriteDocument::ReadPrintRecord() {
  if (chunks_ == nullptr) return false;
  Handle handle = chunks_->GetChunk(kNativePrintTag, 0);
  // A missing print record gives false, which ReadNative reports as a damaged document.
  if (handle == nullptr) return false;
  bool read = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForRead() == 0) {
      if (ReadQZWriteTag(&stream, kNativePrintTag) && uint32_t(stream.ReadLong()) == kNativePrintVersion &&
          stream.GetError() == 0) {
        // The record's own answer does not decide: its reader keeps what it
        // could not take at its defaults.
        printRecord_->ReadFromStream(&stream, 0);
        read = true;
      }
      stream.CloseRead();
    }
  }
  gMemoryMgr->DisposeHandle(handle);
  return read;
}

bool QZWriteDocument::WritePreviewPicture(VStream* stream, bool blank) {
  const int32_t width = params_.GetPaperWidth(), height = params_.GetPaperHeight();
  // Rect holds 16-bit coordinates, so a larger page could not be framed.
  if (width < 1 || height < 1 || width > 32767 || height > 32767) return false;
  VOffscreenPort page(width, height, 32);
  gfx::Surface* pixels = win::DeviceSurface(page.GetDC());
  if (pixels == nullptr) return false;
  GrafPtr saved = CurrentPort();
  GrafPort port;
  OpenColorPortRecord(&port);
  AttachPortSurface(&port, pixels, Point{0, 0});
  const Rect frame{0, 0, int16_t(height), int16_t(width)};
  PicHandle picture = OpenPictureRecording(&frame);
  if (picture != nullptr) {
    EraseRectArea(&frame);
    if (!blank) {
      DrawPrintPage(&page, 0, 0, 0, true);
      // GDI may hold drawing calls back in a batch; without the flush the pixels recorded next
      // could lack the last of them.
      win::GdiFlush();
      RecordPixels(&port, *pixels, frame, frame, 0, nullptr);
    }
    ClosePictureRecording();
  }
  ClosePortRecord(&port);
  // Put back even when no picture could be opened, because the port used here is local and ends
  // with this method.
  SetCurrentPort(saved);
  if (picture == nullptr) return false;
  auto raw = reinterpret_cast<Handle>(picture);
  const int32_t size = HandleByteSize(raw);
  LockHandle(raw);
  // The picture goes out raw, with no length ahead of it. Its own first word, the low 16 bits of
  // its size, is what ReadNative uses to get past it.
  stream->WriteBytes(*raw, size);
  UnlockHandle(raw);
  FreeHandle(raw);
  return stream->GetError() == 0;
}

bool QZWriteDocument::WriteNative(VStream* stream, bool withPicture, bool blankPicture) {
  if (stream == nullptr || chunks_ == nullptr) return false;
  // Must come before WritePrintRecord below, so that the stored record carries the current
  // margins.
  SetPrintMargins();
  bool ok = !withPicture || WritePreviewPicture(stream, blankPicture);
  stream->PutWord(0);
  stream->PutWord(int16_t(kNativeMarker));
  ok = ok && stream->GetError() == 0;
  QZWriteChunkCollection* chunks = chunks_.get();
  ok = ok && params_.Write(chunks) && infos_.Write(chunks) && fonts_->WriteFontTable(chunks) &&
       pagePictures_.WriteChunk(chunks, params_.GetResolution()) && WritePrintRecord();
  for (int32_t i = 0; ok && i < kHeaderFooterCount; ++i) ok = texts_[i]->WriteChunk(chunks, int16_t(i));
  int32_t lengthsAt = 0;
  if (ok) {
    lengthsAt = stream->GetPosition();
    // Two placeholders, filled in once the header and the chunk block are written and their size
    // is known.
    stream->PutLong(0);
    stream->PutLong(0);
    ok = stream->GetError() == 0 && body_->WriteHeader(stream);
  }
  ok = ok && chunks->WriteBlock();
  ok = ok && stream->WriteHandle(chunks->GetBlock()) == 0;
  // Whatever happened, the header and footer texts live in their engines
  // only.
  for (int16_t i = 0; i < kHeaderFooterCount; ++i) chunks->RemoveChunk(kNativeEngineTag, i);
  if (ok) {
    const int32_t end = stream->GetPosition();
    stream->SetPosition(lengthsAt);
    // Counts what follows the two length words, up to the body's text. With lengthsAt 4 and end
    // 1012 both words get 1000.
    stream->PutLong(end - lengthsAt - 8);
    stream->PutLong(end - lengthsAt - 8);
    stream->SetPosition(end);
    ok = stream->GetError() == 0 && body_->WriteBody(stream);
  }
  if (ok && withPicture) {
    // These six bytes are the trailer that ReadNative takes off the body's size when something
    // precedes the marker.
    for (int32_t i = 0; i < 3; ++i) stream->PutWord(0);
  }
  // Cuts off what a longer earlier save left behind. ReadNative works out the body's size from the
  // stream's end, so leftover bytes would be read as text.
  if (ok) ok = stream->GetError() == 0 && stream->Resize(stream->GetPosition()) == 0;
  return ok;
}

int16_t QZWriteDocument::ReadNative(VStream* stream, bool keepFile) {
  (void)keepFile;
  if (stream == nullptr) return kNativeNoStream;
  NativeOrderKeeper orders(stream);
  const int64_t size = stream->GetSize();
  const int64_t start = stream->GetPosition();
  int64_t at = start;
  int32_t trailer = 0;
  bool swapped = false;
  for (bool first = true;; first = false) {
    if (at < 0 || at >= size) return kNativeNotADocument;
    stream->SetPosition(int32_t(at));
    const auto w0 = uint16_t(stream->ReadShortValue());
    if (stream->GetError() != 0) return kNativeNotADocument;
    if (w0 == 0) {
      const auto w1 = uint16_t(stream->ReadShortValue());
      if (stream->GetError() == 0 && (w1 == kNativeMarker || w1 == kNativeMarkerReversed)) {
        swapped = w1 == kNativeMarkerReversed;
        break;
      }
    }
    trailer = 6;
    // The size word holds only the low 16 bits, so the true end is found in steps. A picture of
    // 200000 bytes has the word 3392: the search tries 3392, 68928, 134464 and then 200000. A word
    // of 0 tries the start once more before stepping.
    at = first ? start + w0 : at + kNativeSearchStep;
  }
  if (swapped) {
    int16_t source = 0, target = 0;
    stream->GetByteOrders(&source, &target);
    // Only the source order is turned, and it holds for the numbers read from here on; the keeper
    // puts it back on return.
    stream->SetByteOrder(source == kOrderLittle ? kOrderBig : kOrderLittle, kKeepOrder);
  }
  const int32_t length = stream->ReadLong();
  stream->ReadLong();
  if (stream->GetError() != 0 || length < 8 || length > size - stream->GetPosition()) return kNativeDamaged;

  // Up to here only the stream has been touched, so the returns above leave the document as it
  // was.
  LoadParts();
  int32_t selStart = 0, selEnd = 0;
  bool headerSwapped = false;
  if (!body_->ReadHeader(stream, &selStart, &selEnd, &headerSwapped)) return kNativeDamaged;
  Handle block = ReadNativeChunkBlock(stream, size);
  if (block == nullptr) return kNativeDamaged;
  chunks_.reset();
  chunks_ = std::make_unique<QZWriteChunkCollection>(block);
  if (stream->GetError() != 0 || !chunks_->IsOpen()) return kNativeDamaged;
  QZWriteChunkCollection* chunks = chunks_.get();
  const int32_t res = params_.GetResolution();
  if (!params_.Read(chunks) || !infos_.Read(chunks) || !fonts_->ReadFontTable(chunks) ||
      !pagePictures_.ReadChunk(chunks, res) || !ReadPrintRecord())
    return kNativeDamaged;
  // Collected after the font table and chunks are in, since the header, footer and body texts are
  // all checked against these numbers.
  const std::vector<int16_t> styles = chunks->ChunkIds(kQZWriteStyleSheetChunk);
  const int32_t fontCount = fonts_->GetFontCount();
  bool damaged = false;
  for (int16_t i = 0; i < kHeaderFooterCount; ++i) {
    if (!texts_[i]->ReadChunk(chunks, i, fontCount, styles.data(), int32_t(styles.size()), &damaged))
      return kNativeDamaged;
    chunks->RemoveChunk(kNativeEngineTag, i);
  }
  // The body has no length of its own: it takes the rest of the stream less the trailer. Size
  // 5000, position 1200 and trailer 6 leave 3794 bytes.
  const int64_t bodySize = size - trailer - stream->GetPosition();
  if (bodySize < 0 || !body_->ReadBody(stream, int32_t(bodySize))) return kNativeDamaged;
  // Has to precede Repair, which would otherwise judge values whose bytes are still reversed.
  if (swapped) body_->SwapByteOrder();
  body_->Repair(fontCount, styles.data(), int32_t(styles.size()), &damaged);
  body_->ConvertAfterLoad();
  body_->SetSelection(selStart, selEnd);
  SyncWithPrintRecord(false, false);
  RecomputeLines();
  // A nonzero answer is not always a failure: kNativeRepaired comes with a document that is fully
  // loaded.
  return damaged ? kNativeRepaired : 0;
}

int16_t QZWriteDocument::ReadStyleSheetsFrom(VStream* stream) {
  if (stream == nullptr) return kNativeNoStream;
  NativeOrderKeeper orders(stream);
  const int64_t size = stream->GetSize();
  // The marker must open the stream: no preview picture is looked past.
  const auto w0 = uint16_t(stream->ReadShortValue());
  const auto w1 = uint16_t(stream->ReadShortValue());
  if (stream->GetError() != 0 || w0 != 0 || (w1 != kNativeMarker && w1 != kNativeMarkerReversed))
    return kNativeNotADocument;
  if (w1 == kNativeMarkerReversed) {
    int16_t source = 0, target = 0;
    stream->GetByteOrders(&source, &target);
    stream->SetByteOrder(source == kOrderLittle ? kOrderBig : kOrderLittle, kKeepOrder);
  }
  const int32_t length = stream->ReadLong();
  stream->ReadLong();
  if (stream->GetError() != 0 || length <= 7) return kNativeDamaged;
  // Reads the other document's body header only to bring the stream to the chunk block; its
  // selection is dropped and the body's text is not read.
  QZWriteEngine scratch(128);
  int32_t selStart = 0, selEnd = 0;
  bool headerSwapped = false;
  if (!scratch.ReadHeader(stream, &selStart, &selEnd, &headerSwapped)) return kNativeDamaged;
  Handle block = ReadNativeChunkBlock(stream, size);
  if (block == nullptr) return kNativeDamaged;
  QZWriteChunkCollection others(block);
  if (stream->GetError() != 0 || !others.IsOpen()) return kNativeDamaged;
  // Every style sheet is read before any is added, so a damaged one leaves
  // the document as it was. Those of a name the document has already stay,
  // and the imported one comes beside them under a number of its own.
  std::vector<std::pair<std::u16string, std::unique_ptr<QZWriteStyleSheet>>> taken;
  for (int16_t id : others.ChunkIds(kQZWriteStyleSheetChunk)) {
    auto sheet = std::make_unique<QZWriteStyleSheet>();
    if (!sheet->Load(this, &others, id)) return kNativeDamaged;
    if (!sheet->IsStandard()) taken.emplace_back(others.GetChunkName(kQZWriteStyleSheetChunk, id), std::move(sheet));
  }
  for (auto& [name, sheet] : taken) {
    int16_t stored = 0;
    if (!sheet->Store(this, chunks_.get(), name, &stored, -1)) return kNativeNoMemory;
  }
  // A stream with none but standard style sheets returns 0 and leaves the document unmodified.
  if (!taken.empty()) MarkModified();
  return 0;
}
