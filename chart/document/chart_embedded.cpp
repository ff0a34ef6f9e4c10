/*
 * Records chart objects as a picture, appends the chart's own data behind the picture's bytes, and
 * reads such a block back into a document. On the way out, RecordSelectionPicture draws the list
 * in an off-screen world, AppendEmbeddedChart adds the header and its parts, and AppendTrailer can
 * close the value. On the way in, LoadChartFromPicture reads through a scratch document and falls
 * back to a single picture object when the block holds no chart. Recording changes the document's
 * zoom, origin and recording flag for a while, so every path after the change has to reach the
 * lines that restore them.
 */
#include "chart/document/chart_embedded.h"

#include <cstdlib>
#include <cstring>

#include "chart/chart_host.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/document/chart_codec.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_writer.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"

using namespace chart_codec;

namespace {

constexpr int32_t kEmbedSelectionMargin = 5;
// A recorded picture no longer than its size word and frame holds nothing.
constexpr int32_t kEmbedShortestPicture = 10;

// A part of length 0 passes whatever its offset is, because absent parts are stored with offset 0.
// The sum is taken in 64 bits so that a huge offset cannot wrap round. With a total of 200, offset
// 64 and length 136 fit, while length 137 does not.
bool EmbedPartFits(int32_t offset, int32_t length, int64_t total) {
  if (length < 0) return false;
  if (length == 0) return true;
  return offset >= kEmbeddedHeaderBytes && int64_t(offset) + length <= total;
}

// The callback that draws into the buffer for a tight frame. Document y grows upwards, so a
// rectangle that covers everything has its top at the largest value and its bottom at the
// smallest.
void EmbedDrawList(ChartDocument* document, void* list) {
  const DocRect everything{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
  DrawObjectsInRect(document, &everything, static_cast<Handle>(list));
}

// Records `draw` into a picture of the frame, in an off-screen world of the
// frame so that the caller's port is left alone.
PicHandle EmbedRecordInWorld(const Rect& frame, ChartDocument* document, Handle list) {
  const GrafPtr saved = CurrentPort();
  GrafPtr world = nullptr;
  Rect bounds = frame;
  // The world gets at least one pixel each way even for an empty frame; the recording itself still
  // uses the frame as given.
  if (bounds.bottom <= bounds.top) bounds.bottom = int16_t(bounds.top + 1);
  if (bounds.right <= bounds.left) bounds.right = int16_t(bounds.left + 1);
  // Nothing has been switched yet, so this return has no port to restore.
  if (NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0) return nullptr;
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&bounds);
  ClipToRect(&frame);
  PicHandle picture = OpenPictureRecording(&frame);
  if (picture != nullptr) {
    // A null list asks for the empty picture, and the document is then not used, which is why
    // EmptyPicture can pass null for both.
    if (list != nullptr) {
      DocRect area{};
      // The area follows from the document's present zoom and origin, so the caller must keep the
      // ones it computed the frame with until this returns.
      PixelRectToDoc(document, &frame, &area);
      DrawObjectsInRect(document, &area, list);
    } else {
      // The smallest valid picture: a pen of no size drawing nothing.
      SetPenSize(0, 0);
      MovePenTo(0, 0);
      DrawLineBy(0, 0);
      SetPenSize(1, 1);
    }
    ClosePictureRecording();
  }
  // The caller's port comes back before the world goes, so the current port is never a disposed
  // one.
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
  return picture;
}

// The frame of a picture handle (its header rectangle).
Rect EmbeddedPictureFrame(Handle picture) {
  Rect r{0, 0, 0, 0};
  // The size word takes 2 bytes and the frame 8, so a shorter block has no frame to read and gives
  // an empty rectangle.
  if (picture == nullptr || HandleByteSize(picture) < 10) return r;
  std::memcpy(&r, *picture + 2, sizeof r);
  return r;
}

}  // namespace

EmbeddedChartHeader LoadEmbeddedChartHeader(const uint8_t* bytes) {
  EmbeddedChartHeader h{};
  h.signature = LoadLE32(bytes);
  // The order of this list is the stored order: number k sits at byte 4 + 4 * k, so settingsOffset
  // (k = 2) is at 12 and linksLength (k = 7) at 32. StoreEmbeddedChartHeader lists the same order,
  // and the two must change together.
  int32_t* fields[] = {&h.version, &h.total, &h.settingsOffset, &h.settingsLength, &h.objectsOffset,
                       &h.objectsLength, &h.linksOffset, &h.linksLength};
  for (size_t k = 0; k < 8; ++k) *fields[k] = int32_t(LoadLE32(bytes + 4 + 4 * k));
  return h;
}

void StoreEmbeddedChartHeader(const EmbeddedChartHeader& h, uint8_t* bytes) {
  // The numbers fill only the first 36 bytes; clearing first leaves the rest of the 64 as zeros.
  std::memset(bytes, 0, size_t(kEmbeddedHeaderBytes));
  StoreLE32(bytes, h.signature);
  const int32_t fields[] = {h.version,       h.total,         h.settingsOffset, h.settingsLength,
                            h.objectsOffset, h.objectsLength, h.linksOffset,    h.linksLength};
  for (size_t k = 0; k < 8; ++k) StoreLE32(bytes + 4 + 4 * k, uint32_t(fields[k]));
}

bool EmbeddedChartHeaderFits(const EmbeddedChartHeader& h, int64_t available) {
  // The total is checked against the block first, because the parts are then measured against the
  // total alone.
  if (h.total < kEmbeddedHeaderBytes || h.total > available) return false;
  return EmbedPartFits(h.settingsOffset, h.settingsLength, h.total) &&
         EmbedPartFits(h.objectsOffset, h.objectsLength, h.total) &&
         EmbedPartFits(h.linksOffset, h.linksLength, h.total);
}

int32_t FindEmbeddedChartHeader(Handle block, EmbeddedChartHeader* header, bool* swap) {
  *swap = false;
  *header = EmbeddedChartHeader{};
  const int32_t size = block != nullptr && *block != nullptr ? HandleByteSize(block) : 0;
  const auto* p = reinterpret_cast<const uint8_t*>(size > 0 ? *block : nullptr);
  // The whole block is searched in the machine's order before the other order is tried, so a
  // fitting native header wins even over a foreign one that lies earlier.
  for (int pass = 0; pass < 2; ++pass) {
    uint8_t key[4];
    StoreLE32(key, pass == 0 ? kSignature : ByteSwap32(kSignature));
    // The header can start at any byte, so the search moves one byte at a time and stops when
    // fewer than 64 remain. A null or short block never enters the loop, so the null pointer is
    // not read.
    for (int32_t at = 0; int64_t(at) + kEmbeddedHeaderBytes <= size; ++at) {
      if (std::memcmp(p + at, key, 4) != 0) continue;
      // Turning works on a copy, so the block keeps its stored order and its parts still need
      // turning when *swap is set.
      uint8_t bytes[kEmbeddedHeaderBytes];
      std::memcpy(bytes, p + at, size_t(kEmbeddedHeaderBytes));
      if (pass == 1) TurnBlock(bytes, kEmbeddedHeaderBytes, kEmbeddedHeader);
      const EmbeddedChartHeader found = LoadEmbeddedChartHeader(bytes);
      // A signature that turns up by chance among picture bytes usually fails here, and the search
      // goes on behind it.
      if (!EmbeddedChartHeaderFits(found, int64_t(size) - at)) continue;
      *header = found;
      *swap = pass == 1;
      return at;
    }
  }
  return -1;
}

OSErr EmptyPicture(Handle* picture) {
  *picture = EmbedRecordInWorld(Rect{0, 0, 1, 1}, nullptr, nullptr);
  // The size test catches a recording that opened but took in no drawing.
  if (*picture != nullptr && HandleByteSize(*picture) > kEmbedShortestPicture) return 0;
  if (*picture != nullptr) FreeHandle(*picture);
  *picture = nullptr;
  return kChartNoPicture;
}

OSErr RecordSelectionPicture(ChartDocument* document, Handle list, Handle* picture, bool tight) {
  *picture = nullptr;
  if (list == nullptr || ListCount(list) == 0) return EmptyPicture(picture);
  // From here to the restoring lines there is no return; a new early exit would leave the user's
  // view at another zoom and origin.
  int32_t keptX = 0, keptY = 0;
  GetDocOrigin(document, &keptX, &keptY);
  const Fixed keptZoom = document->view.zoom;
  SetChartZoom(document, kChartUnitZoom);
  Rect frame = GetListUpdateFrame(document, list);
  frame.bottom = int16_t(frame.bottom + 1);
  frame.right = int16_t(frame.right + 1);
  // The frame's corner becomes the document origin: the picture starts near
  // the pixel origin whatever the view's scrolling.
  DocRect area{};
  PixelRectToDoc(document, &frame, &area);
  SetDocOrigin(document, area.left, area.top);
  // The area still holds document coordinates, so converting it back under the new origin gives
  // the moved frame. The old pixel frame would no longer match where the objects are drawn.
  DocRectToPixel(document, &area, &frame);
  if (tight) {
    OffscreenBuffer bits{};
    // Tightening is optional: when the buffer cannot be made, the drawing fails or no pixel was
    // set, the wider frame is simply kept.
    if (NewOffscreenBuffer(document, false, 1, &frame, &bits) == 0) {
      if (DrawIntoBuffer(document, &bits, list, EmbedDrawList)) {
        Rect drawn{};
        DrawnBounds(&bits, &drawn);
        // The drawn bounds count from the buffer's corner, so the frame's corner is added. With
        // the frame at top 2, left 3 and pixels in rows 4 to 20 and columns 6 to 30, the result is
        // top 6, left 9, bottom 22, right 33.
        if (drawn.bottom > drawn.top && drawn.right > drawn.left)
          frame = Rect{int16_t(frame.top + drawn.top), int16_t(frame.left + drawn.left),
                       int16_t(frame.top + drawn.bottom), int16_t(frame.left + drawn.right)};
      }
      DisposeOffscreenBuffer(&bits);
    }
  } else {
    // The update frame is wider than the objects, so the margin comes off each side: 0, 0, 60, 100
    // becomes 5, 5, 55, 95.
    frame = Rect{int16_t(frame.top + kEmbedSelectionMargin), int16_t(frame.left + kEmbedSelectionMargin),
                 int16_t(frame.bottom - kEmbedSelectionMargin), int16_t(frame.right - kEmbedSelectionMargin)};
  }
  // Set after the tight pass, so only the real recording runs with the flag on.
  const uint8_t keptRecording = document->view.recordingPicture;
  document->view.recordingPicture = 1;
  *picture = EmbedRecordInWorld(frame, document, list);
  document->view.recordingPicture = keptRecording;
  SetDocOrigin(document, keptX, keptY);
  SetChartZoom(document, keptZoom);
  document->needsRedraw = 1;
  if (*picture != nullptr && HandleByteSize(*picture) > kEmbedShortestPicture) return 0;
  if (*picture != nullptr) FreeHandle(*picture);
  *picture = nullptr;
  return kChartNoPicture;
}

OSErr AppendEmbeddedChart(ChartDocument* document, bool settings, Handle list, Handle picture) {
  if (document == nullptr || picture == nullptr || *picture == nullptr) return -50;
  // Offsets in the header count from here, not from the start of the picture.
  const int32_t start = HandleByteSize(picture);
  uint8_t bytes[kEmbeddedHeaderBytes] = {0};
  OSErr e = BeginChartScrap(bytes, picture);
  EmbeddedChartHeader header = LoadEmbeddedChartHeader(bytes);
  // Appends one part and notes its place. After a first error the later parts are skipped, and a
  // part that added nothing gets offset 0. If the picture was 1000 bytes and the handle now has
  // 1064, the next part's offset is 64.
  auto part = [&](int32_t* offset, int32_t* length, auto append) {
    if (e != 0) return;
    *offset = HandleByteSize(picture) - start;
    e = append(length);
    if (*length == 0) *offset = 0;
  };
  if (settings)
    part(&header.settingsOffset, &header.settingsLength,
         [&](int32_t* length) { return AppendSettings(picture, document, length); });
  if (list != nullptr)
    part(&header.objectsOffset, &header.objectsLength,
         [&](int32_t* length) { return AppendObjects(picture, document, length, list); });
  if (settings && list == document->objects && document->links != nullptr)
    part(&header.linksOffset, &header.linksLength,
         [&](int32_t* length) { return AppendHotLinks(picture, document, length); });
  // The length made even is that of the whole handle, not of the chart alone. The added byte is
  // counted in the total below.
  if (e == 0 && HandleByteSize(picture) % 2 != 0) {
    const int32_t size = HandleByteSize(picture);
    ResizeHandle(picture, size + 1);
    e = LastMemoryError();
    // The block may have moved while growing, so its address is taken from the handle again.
    if (e == 0) (*picture)[size] = 0;
  }
  if (e == 0) {
    header.total = HandleByteSize(picture) - start;
    StoreEmbeddedChartHeader(header, bytes);
    // The header is written last, since its offsets, lengths and total are known only once the
    // parts are in place.
    std::memcpy(*picture + start, bytes, size_t(kEmbeddedHeaderBytes));
    return 0;
  }
  ResizeHandle(picture, start);
  return e;
}

void TrailerOfValue(Handle value, uint8_t trailer[kChartTrailerBytes]) {
  std::memset(trailer, 0, size_t(kChartTrailerBytes));
  const int32_t size = value != nullptr && *value != nullptr ? HandleByteSize(value) : 0;
  // A 16-byte value leaves the zeros in place; a 17-byte one gives its bytes 11 to 16.
  if (size >= kChartTrailerKeptFrom) std::memcpy(trailer, *value + size - kChartTrailerBytes, size_t(kChartTrailerBytes));
}

// Must come after AppendEmbeddedChart when both are used, because TrailerOfValue looks for the
// trailer in the very last bytes.
OSErr AppendTrailer(Handle picture, const uint8_t trailer[kChartTrailerBytes]) {
  if (picture == nullptr || *picture == nullptr) return -50;
  const int32_t size = HandleByteSize(picture);
  ResizeHandle(picture, size + kChartTrailerBytes);
  if (OSErr e = LastMemoryError()) return e;
  std::memcpy(*picture + size, trailer, size_t(kChartTrailerBytes));
  return 0;
}

void ReadFieldTrailer(int16_t table, int16_t field, uint8_t trailer[kChartTrailerBytes]) {
  Handle value = nullptr;
  // After an error the handle is dropped and not freed; after success it belongs to this function,
  // which frees it below.
  if (ChartGetFieldHandle(table, field, &value) != 0) value = nullptr;
  TrailerOfValue(value, trailer);
  if (value != nullptr) FreeHandle(value);
}

// The caller owns the returned handle. The result is a drawing and a trailer, with no chart data
// between them.
Handle DocumentPictureWithTrailer(ChartDocument* document) {
  if (document == nullptr || ListCount(document->objects) == 0) return nullptr;
  Handle picture = nullptr;
  if (RecordSelectionPicture(document, document->objects, &picture, false) != 0) return nullptr;
  const uint8_t zeros[kChartTrailerBytes] = {0};
  if (AppendTrailer(picture, zeros) != 0) {
    FreeHandle(picture);
    return nullptr;
  }
  return picture;
}

// Differs from AppendTrailer in two ways: a null picture gives error 8 instead of -50, and a null
// trailer stands for zeros.
OSErr AppendPictureTrailer(Handle picture, const uint8_t* trailer) {
  if (picture == nullptr) return kChartNoPicture;
  static const uint8_t kZeros[kChartTrailerBytes] = {};
  return AppendTrailer(picture, trailer != nullptr ? trailer : kZeros);
}

OSErr LoadChartFromPicture(ChartDocument* d, bool reset, Handle picture) {
  if (picture == nullptr) return kChartNoPicture;
  // The settings are read into a scratch record of the same display mode,
  // so a damaged chart leaves the document as it was.
  auto* scratch = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  if (scratch == nullptr) return -108;
  scratch->displayMode = d->displayMode;
  std::memcpy(scratch->settings, d->settings, sizeof d->settings);
  Handle objects = nullptr, links = nullptr;
  OSErr e = ReadEmbeddedChartFromBlock(scratch, picture, &objects, &links);
  // A print record in the scratch document is the sign that the block carried settings.
  const bool withSettings = e == 0 && scratch->printRecord != nullptr;
  if (e == 0 && withSettings) {
    // The old contents go only now that the whole chart has been read without error.
    DisposeChartContents(d);
    std::memcpy(d->settings, scratch->settings, sizeof d->settings);
    d->printRecord = scratch->printRecord;
    // The document owns the print record from here on; clearing the scratch pointer keeps the
    // clean-up below from disposing it. The same holds for objects and links.
    scratch->printRecord = nullptr;
    if (objects == nullptr) e = NewChartObjectList(0, &objects);
    d->objects = objects;
    d->links = links;
    objects = links = nullptr;
  } else if (e == 0) {
    if (reset) DisposeChartContents(d);
    if (d->objects == nullptr) e = NewChartObjectList(0, &d->objects);
    if (e == 0 && objects != nullptr) {
      // The objects were read with the scratch document, so their bounds are worked out again for
      // this one before they are measured.
      RecomputeListBounds(d, objects);
      // Starts inside out, so that the first object's bounds replace all four sides.
      ObjectRect box{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
      for (int16_t n = 1; n <= ListCount(objects); ++n) box = UnionBounds(box, GetObjectBounds(d, ListEntry(objects, n)));
      const ChartArea page = DrawingArea(d);
      // The shift is the page corner less the box corner: a box at left 300 on a page at left 100
      // moves by -200. An empty list is skipped because its box still holds the extreme values.
      if (ListCount(objects) > 0) MoveObjects(d, page.left - box.left, page.top - box.top, objects);
      e = ConcatChartObjectLists(objects, d->objects);
      // After joining, the objects belong to the document's list and only the emptied shell goes.
      // After a failure the list stays here and is disposed with its objects below.
      if (e == 0) DisposeListShell(&objects);
    }
    DisposeLinks(&links);
  } else if (e == kChartNotDocument) {
    // No chart: the picture itself, at the area's top left.
    e = 0;
    if (reset) DisposeChartContents(d);
    if (d->objects == nullptr) e = NewChartObjectList(0, &d->objects);
    Handle copy = picture;
    // The caller keeps its handle, so the new object gets a duplicate of its own.
    if (e == 0) e = CloneHandle(&copy);
    if (e == 0) {
      const Rect frame = EmbeddedPictureFrame(picture);
      const Rect inner = InnerAreaRect(d);
      // Only the size of the recorded frame counts, not its position. A frame 100 high and 150
      // wide in an area starting at top 20, left 30 is placed at 20, 30, 120, 180.
      const Rect placed{inner.top, inner.left, int16_t(inner.top + (frame.bottom - frame.top)),
                        int16_t(inner.left + (frame.right - frame.left))};
      DocRect bounds{};
      PixelRectToDoc(d, &placed, &bounds);
      Handle object = nullptr;
      e = NewPictureObject(d, copy, &bounds, &object);
      if (e == 0) {
        e = AppendToChartObjectList(object, d->objects);
        // An object that did not get into the list has no other owner, so it is disposed here.
        if (e != 0) DisposeChartObject(d, &object);
      }
    }
  }
  // What the document took over was set to null above, so this frees only what is left.
  DisposeChartObjectList(d, &objects);
  DisposeChartHandle(scratch->printRecord);
  std::free(scratch);
  d->modified = 0;
  d->changedSinceAutoSave = 0;
  d->needsRedraw = 1;
  return e;
}
