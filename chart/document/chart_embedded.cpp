#include "chart/document/chart_embedded.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "chart/chart_memory.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_view.h"
#include "chart/document/chart_writer.h"
#include "platform/base/endian.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

constexpr int32_t kEmbeddedFrameMargin = 5;
constexpr int32_t kSmallestPicture = 10;
constexpr int32_t kEmbeddedTotalAt = 8, kEmbeddedSettingsAt = 12, kEmbeddedObjectsAt = 20, kEmbeddedLinksAt = 28;

bool EmbeddedEmptyRect(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

// The picture's frame, kept in the machine's order behind its size word.
Rect EmbeddedPictureFrame(Handle picture) {
  Rect r{0, 0, 0, 0};
  if (picture == nullptr || HandleByteSize(picture) < 10) return r;
  std::memcpy(&r, *picture + 2, sizeof r);
  return r;
}

// The 1 x 1 picture of nothing: a zero pen, a move and a line of no length.
Handle EmbeddedEmptyListPicture() {
  const GrafPtr saved = CurrentPort();
  const Rect frame{0, 0, 1, 1};
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 1, &frame, nullptr, nullptr, 0) != 0) return nullptr;
  SetCurrentWorld(world, nullptr);
  PicHandle picture = OpenPictureRecording(&frame);
  if (picture != nullptr) {
    SetPenSize(0, 0);
    MovePenTo(0, 0);
    DrawLineTo(0, 0);
    SetPenSize(1, 1);
    ClosePictureRecording();
  }
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
  return picture;
}

// The edges moved in past the rows and columns left white.
void EmbeddedTightenToDrawn(Rect* rect, const gfx::Surface* pixels) {
  if (pixels == nullptr) return;
  const int32_t width = pixels->Width(), height = pixels->Height();
  int32_t top = height, left = width, bottom = 0, right = 0;
  for (int32_t v = 0; v < height; ++v) {
    const uint32_t* row = pixels->Row(v);
    for (int32_t h = 0; h < width; ++h) {
      if ((row[h] & 0xFFFFFF) == 0xFFFFFF) continue;
      top = std::min(top, v);
      bottom = std::max(bottom, v + 1);
      left = std::min(left, h);
      right = std::max(right, h + 1);
    }
  }
  if (top == height) return;
  *rect = Rect{int16_t(rect->top + top), int16_t(rect->left + left), int16_t(rect->top + bottom),
               int16_t(rect->left + right)};
}

void EmbeddedDrawList(ChartDocument* d, Handle list) {
  const DocRect everything{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
  DrawObjectsInRect(d, &everything, list);
}

}  // namespace

OSErr RecordSelectionPicture(ChartDocument* d, Handle list, Handle* picture, bool tight) {
  *picture = nullptr;
  Handle recorded = nullptr;
  if (ListCount(list) == 0) {
    recorded = EmbeddedEmptyListPicture();
  } else {
    const Fixed keptZoom = d->view.zoom;
    int32_t keptX = 0, keptY = 0;
    GetDocOrigin(d, &keptX, &keptY);
    (void)SetChartZoom(d, 0x10000);
    Rect frame = GetListUpdateFrame(d, list);
    ++frame.bottom;
    ++frame.right;
    DocRect docFrame{};
    PixelRectToDoc(d, &frame, &docFrame);
    SetDocOrigin(d, docFrame.left, docFrame.top);
    DocRectToPixel(d, &docFrame, &frame);
    const GrafPtr saved = CurrentPort();
    if (tight) {
      GrafPtr probe = nullptr;
      if (!EmbeddedEmptyRect(frame) && NewOffscreenWorld(&probe, 32, &frame, nullptr, nullptr, 0) == 0) {
        SetCurrentWorld(probe, nullptr);
        EraseRectArea(&frame);
        EmbeddedDrawList(d, list);
        EmbeddedTightenToDrawn(&frame, PortSurface(probe));
        SetCurrentPort(saved);
        DisposeOffscreenWorld(probe);
      }
    } else {
      frame.top = int16_t(frame.top + kEmbeddedFrameMargin);
      frame.left = int16_t(frame.left + kEmbeddedFrameMargin);
      frame.bottom = int16_t(frame.bottom - kEmbeddedFrameMargin);
      frame.right = int16_t(frame.right - kEmbeddedFrameMargin);
    }
    GrafPtr world = nullptr;
    if (!EmbeddedEmptyRect(frame) && NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0) == 0) {
      SetCurrentWorld(world, nullptr);
      ClipToRect(&frame);
      recorded = OpenPictureRecording(&frame);
      if (recorded != nullptr) {
        const uint8_t keptRecording = d->view.recordingPicture;
        d->view.recordingPicture = 1;
        DocRect meets{};
        PixelRectToDoc(d, &frame, &meets);
        DrawObjectsInRect(d, &meets, list);
        d->view.recordingPicture = keptRecording;
        ClosePictureRecording();
      }
      SetCurrentPort(saved);
      DisposeOffscreenWorld(world);
    }
    (void)SetChartZoom(d, keptZoom);
    SetDocOrigin(d, keptX, keptY);
  }
  if (recorded == nullptr) return kChartNoPicture;
  if (HandleByteSize(recorded) <= kSmallestPicture) {
    FreeHandle(recorded);
    return kChartNoPicture;
  }
  *picture = recorded;
  return 0;
}

OSErr AppendEmbeddedChart(ChartDocument* d, bool withSettings, Handle list, Handle picture) {
  if (picture == nullptr) return kChartNoPicture;
  const int32_t start = HandleByteSize(picture);
  uint8_t header[kEmbeddedChartHeaderBytes] = {};
  OSErr e = BeginChartScrap(header, picture);
  auto part = [&](int32_t at, int32_t length) {
    StoreLE32(header + at, uint32_t(length > 0 ? HandleByteSize(picture) - length - start : 0));
    StoreLE32(header + at + 4, uint32_t(length));
  };
  int32_t length = 0;
  if (e == 0 && withSettings) {
    e = AppendSettings(picture, d, &length);
    if (e == 0) part(kEmbeddedSettingsAt, length);
  }
  if (e == 0 && list != nullptr) {
    e = AppendObjects(picture, d, &length, list);
    if (e == 0) part(kEmbeddedObjectsAt, length);
  }
  if (e == 0 && withSettings && d->links != nullptr && list == d->objects) {
    e = AppendHotLinks(picture, d, &length);
    if (e == 0) part(kEmbeddedLinksAt, length);
  }
  if (e == 0 && (HandleByteSize(picture) & 1) != 0) {
    const int32_t size = HandleByteSize(picture);
    ResizeHandle(picture, size + 1);
    e = LastMemoryError();
    if (e == 0) (*picture)[size] = 0;
  }
  if (e == 0) {
    StoreLE32(header + kEmbeddedTotalAt, uint32_t(HandleByteSize(picture) - start));
    std::memcpy(*picture + start, header, kEmbeddedChartHeaderBytes);
    return 0;
  }
  ResizeHandle(picture, start);
  return e;
}

OSErr AppendPictureTrailer(Handle picture, const uint8_t* trailer) {
  if (picture == nullptr) return kChartNoPicture;
  const int32_t size = HandleByteSize(picture);
  ResizeHandle(picture, size + kPictureTrailerBytes);
  if (OSErr e = LastMemoryError()) return e;
  if (trailer != nullptr) std::memcpy(*picture + size, trailer, kPictureTrailerBytes);
  else std::memset(*picture + size, 0, kPictureTrailerBytes);
  return 0;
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
  const bool withSettings = e == 0 && scratch->printRecord != nullptr;
  if (e == 0 && withSettings) {
    DisposeChartContents(d);
    std::memcpy(d->settings, scratch->settings, sizeof d->settings);
    d->printRecord = scratch->printRecord;
    scratch->printRecord = nullptr;
    if (objects == nullptr) e = NewChartObjectList(0, &objects);
    d->objects = objects;
    d->links = links;
    objects = links = nullptr;
  } else if (e == 0) {
    if (reset) DisposeChartContents(d);
    if (d->objects == nullptr) e = NewChartObjectList(0, &d->objects);
    if (e == 0 && objects != nullptr) {
      RecomputeListBounds(d, objects);
      ObjectRect box{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
      for (int16_t n = 1; n <= ListCount(objects); ++n) box = UnionBounds(box, GetObjectBounds(d, ListEntry(objects, n)));
      const ChartArea page = DrawingArea(d);
      if (ListCount(objects) > 0) MoveObjects(d, page.left - box.left, page.top - box.top, objects);
      e = ConcatChartObjectLists(objects, d->objects);
      if (e == 0) DisposeListShell(&objects);
    }
    DisposeLinks(&links);
  } else if (e == kChartNotDocument) {
    // No chart: the picture itself, at the area's top left.
    e = 0;
    if (reset) DisposeChartContents(d);
    if (d->objects == nullptr) e = NewChartObjectList(0, &d->objects);
    Handle copy = picture;
    if (e == 0) e = CloneHandle(&copy);
    if (e == 0) {
      const Rect frame = EmbeddedPictureFrame(picture);
      const Rect inner = InnerAreaRect(d);
      const Rect placed{inner.top, inner.left, int16_t(inner.top + (frame.bottom - frame.top)),
                        int16_t(inner.left + (frame.right - frame.left))};
      DocRect bounds{};
      PixelRectToDoc(d, &placed, &bounds);
      Handle object = nullptr;
      e = NewPictureObject(d, copy, &bounds, &object);
      if (e == 0) {
        e = AppendToChartObjectList(object, d->objects);
        if (e != 0) DisposeChartObject(d, &object);
      }
    }
  }
  DisposeChartObjectList(d, &objects);
  DisposeChartHandle(scratch->printRecord);
  std::free(scratch);
  d->modified = 0;
  d->changedSinceAutoSave = 0;
  d->needsRedraw = 1;
  return e;
}
