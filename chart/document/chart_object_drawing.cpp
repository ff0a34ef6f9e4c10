#include "chart/document/chart_object_drawing.h"

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_geometry.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_layouts.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/text_edit.h"

using namespace chart_layout;

namespace {

constexpr int16_t kArcSegments = 72;

bool Recording(ChartDocument* d) { return d->view.recordingPicture != 0; }

void Comment(int16_t kind, const uint8_t* data, int16_t size) {
  Handle h = nullptr;
  if (size > 0) {
    h = NewChartHandle(size);
    if (h == nullptr) return;
    std::memcpy(*h, data, size_t(size));
  }
  AddPictureComment(kind, size, h);
  DisposeChartHandle(h);
}

DocRect StoredRect(Handle object) {
  const ObjectRect r = GetStoredBounds(object);
  return DocRect{r.top, r.left, r.bottom, r.right};
}

// Draws a closed path (the shape's outline) filled by the fill spec and
// stroked by the pen spec.
template <typename Path>
void FillAndStroke(ChartDocument* d, const uint8_t* pen, const uint8_t* fill, Path path) {
  if (fill != nullptr && SetFillFromSpec(d, fill)) {
    PenState saved;
    SavePenState(&saved);
    PolyHandle poly = OpenPolygonRecording();
    const int16_t half = d->view.halfPen;
    d->view.halfPen = 0;
    path();
    d->view.halfPen = half;
    ClosePolygonRecording();
    if (poly != nullptr) {
      PaintPolygonArea(poly);
      DisposePolygon(poly);
    }
    RestorePenState(&saved);
  }
  if (pen != nullptr && SetPenFromSpec(d, pen)) path();
}

void DrawShape(ChartDocument* d, Handle object) {
  uint8_t* p = Bytes(object);
  ChartMatrix saved;
  GetChartMatrix(d, &saved);
  SetRotationTransform(d, object);
  const DocRect r = StoredRect(object);
  const uint8_t* pen = p + kShapePen;
  switch (ObjectKind(object)) {
    case kRectangleKind:
      FillAndStroke(d, pen, p + kShapeFill, [&] { ChartFrameRect(d, &r); });
      break;
    case kPolygonKind: {
      Handle points = SlotHandle(p + kPolygonPoints);
      FillAndStroke(d, pen, p + kShapeFill, [&] { ChartFramePolygon(d, true, points); });
      break;
    }
    case kArcKind: {
      const int32_t rv = S32(p, kArcRecord), rh = S32(p, kArcRecord + 4);
      const int32_t cv = S32(p, kArcRecord + 8), ch = S32(p, kArcRecord + 12);
      const int16_t start = S16(p, kArcRecord + 16), sweep = S16(p, kArcRecord + 18);
      const bool full = sweep >= 360 || sweep <= -360;
      // The wedge is filled; its outline is the arc alone.
      FillAndStroke(d, nullptr, p + kShapeFill, [&] {
        ChartMoveTo(d, ch, cv);
        ChartDrawArc(d, ch, cv, rv, rh, start, sweep, kArcSegments, !full);
        if (!full) ChartLineTo(d, ch, cv);
      });
      FillAndStroke(d, pen, nullptr, [&] { ChartDrawArc(d, ch, cv, rv, rh, start, sweep, kArcSegments, false); });
      break;
    }
    case kLineKind:
      FillAndStroke(d, pen, nullptr, [&] {
        ChartMoveTo(d, S32(p, kLineFirst + 4), S32(p, kLineFirst));
        ChartLineTo(d, S32(p, kLineSecond + 4), S32(p, kLineSecond));
      });
      break;
    default:
      break;
  }
  SetChartMatrix(d, &saved);
  SetChartPenWidth(d, 0);
}

void DrawText(ChartDocument* d, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  const DocRect bounds = StoredRect(object);
  Rect frame;
  DocRectToPixel(d, &bounds, &frame);
  if (te != nullptr) {
    const int16_t dh = int16_t(frame.left - te->destRect.left), dv = int16_t(frame.top - te->destRect.top);
    te->destRect = Rect{int16_t(te->destRect.top + dv), int16_t(te->destRect.left + dh),
                        int16_t(te->destRect.bottom + dv), int16_t(te->destRect.right + dh)};
    te->viewRect = frame;
    te->inPort = CurrentPort();
    TextEditUpdate(&frame, te);
    te->inPort = nullptr;
  }
  // The frame, unless the object asks for none.
  if ((ObjectFlags(object) & 0x0010) == 0) {
    const int16_t width = S16(Bytes(object), kTextFrameWidth);
    if (width > 0) {
      SetChartPenWidth(d, int16_t(width * 1024 > 32767 ? 32767 : width * 1024));
      ChartFrameRect(d, &bounds);
      SetChartPenWidth(d, 0);
    }
  }
}

void DrawPicture(ChartDocument* d, Handle object) {
  uint8_t* p = Bytes(object);
  Handle picture = SlotHandle(p + kPictureHandle);
  bool written = false;
  if (S16(p, kObjectAngle) != 0) AddRotationComments(d, &written, object);
  if (picture == nullptr) {
    DrawObjectBox(d, true, true, object);
  } else {
    const DocRect bounds = StoredRect(object);
    Rect frame;
    DocRectToPixel(d, &bounds, &frame);
    // A picture that cannot be played leaves its frame empty (here and below).
    switch (p[kPictureFit]) {
      case 0:
        (void)DrawPictureInRect(picture, &frame);
        break;
      case 1:
      case 2: {
        Rect own;
        if (!PictureFrameRect(picture, &own)) break;
        const int16_t w = int16_t(own.right - own.left), h = int16_t(own.bottom - own.top);
        Rect at{frame.top, frame.left, int16_t(frame.top + h), int16_t(frame.left + w)};
        if (p[kPictureFit] == 1) {
          const int16_t dh = int16_t((frame.right - frame.left - w) / 2), dv = int16_t((frame.bottom - frame.top - h) / 2);
          at = Rect{int16_t(at.top + dv), int16_t(at.left + dh), int16_t(at.bottom + dv), int16_t(at.right + dh)};
        }
        (void)DrawPictureInRect(picture, &at);
        break;
      }
      default:
        break;
    }
  }
  if (written) Comment(kCommentRotateEnd, nullptr, 0);
  // A turned picture recorded for a printer that ignores the rotation
  // comments follows as a PostScript-bracketed image: its turned box here.
  if (written) {
    Comment(kCommentPostScriptBegin, nullptr, 0);
    DrawObjectBox(d, false, true, object);
    Comment(kCommentPostScriptEnd, nullptr, 0);
  }
}

void DrawImage(ChartDocument* d, Handle object) {
  // Its pixels are a one-bit bitmap; drawn as its box until the image
  // kind's drawing joins.
  DrawObjectBox(d, false, true, object);
}

}  // namespace

bool ObjectIntersects(ChartDocument* document, Handle object, const DocRect* rect) {
  const ObjectRect b = GetObjectBounds(document, object);
  const DocRect box{b.top, b.left, b.bottom, b.right};
  return DocRectsTouch(&box, rect);
}

void DrawObjectsInRect(ChartDocument* document, const DocRect* rect, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr || !IsObjectVisible(object)) continue;
    if (ObjectKind(object) == kGroupKind) {
      if (Recording(document)) Comment(kCommentGroupBegin, nullptr, 0);
      DrawObjectsInRect(document, rect, SlotHandle(SlotIn(object, kGroupMemberList)));
      if (Recording(document)) Comment(kCommentGroupEnd, nullptr, 0);
    } else if (ObjectIntersects(document, object, rect)) {
      DrawObject(document, object);
    }
  }
}

void DrawObject(ChartDocument* document, Handle object) {
  if (!IsObjectVisible(object)) return;
  switch (ObjectKind(object)) {
    case kTextKind: DrawText(document, object); break;
    case kPictureKind: DrawPicture(document, object); break;
    case kChartKind: DrawObjectBox(document, false, true, object); break;
    case kImageKind: DrawImage(document, object); break;
    case kRectangleKind:
    case kPolygonKind:
    case kArcKind:
    case kLineKind: DrawShape(document, object); break;
    case kGroupKind: DrawGroup(document, object); break;
    default: break;
  }
}

void DrawGroup(ChartDocument* document, Handle object) {
  if (Recording(document)) Comment(kCommentGroupBegin, nullptr, 0);
  Handle members = SlotHandle(SlotIn(object, kGroupMemberList));
  for (int32_t n = 1; n <= ListCount(members); ++n)
    if (Handle m = ListEntry(members, n)) DrawObject(document, m);
  if (Recording(document)) Comment(kCommentGroupEnd, nullptr, 0);
}

bool SetPenFromSpec(ChartDocument* document, const uint8_t* spec) {
  if (spec[0] == 0) return false;
  int16_t width = S16(spec, kLineWidth);
  if (Recording(document)) {
    int16_t n, d;
    LineWidthFraction(document, width, &n, &d);
    EmitLineWidthComment(document, n, d);
  }
  SetChartPenWidth(document, width);
  SetForePacked(U32(spec, kStyleColour));
  Pattern pattern;
  SolidPatternFor(spec[0] == 1 ? int16_t(LoadLE16(spec + kStylePattern) != 0) : int16_t(1), &pattern);
  SetPenPattern(&pattern);
  return true;
}

bool SetFillFromSpec(ChartDocument* document, const uint8_t* spec) {
  if (spec[0] == 0) return false;
  SetForePacked(U32(spec, kStyleColour));
  Pattern pattern;
  SolidPatternFor(spec[0] == 1 ? int16_t(LoadLE16(spec + kStylePattern) != 0) : int16_t(1), &pattern);
  if (spec[0] == 1 && LoadLE16(spec + kStylePattern) == 0) {
    SetForePacked(0xFFFFFF00);  // the white of an empty pattern
    SolidPatternFor(1, &pattern);
  }
  SetPenPattern(&pattern);
  SetPenSize(1, 1);
  return true;
}

void SetRotationTransform(ChartDocument* document, Handle object) {
  const int16_t angle = S16(Bytes(object), kObjectAngle);
  if (angle == 0) return;
  int32_t cv, ch;
  GetObjectCentre(object, &cv, &ch);
  TranslateChartMatrix(document, -ch, -cv);
  RotateChartMatrix(document, angle);
  TranslateChartMatrix(document, ch, cv);
}

void DrawObjectBox(ChartDocument* document, bool fill, bool frame, Handle object) {
  ChartMatrix saved;
  GetChartMatrix(document, &saved);
  SetRotationTransform(document, object);
  const DocRect r = StoredRect(object);
  if (fill) {
    PolyHandle poly = OpenPolygonRecording();
    ChartFrameRect(document, &r);
    ClosePolygonRecording();
    if (poly != nullptr) {
      FillPolygonPattern(poly, &gfx::kWhitePattern);
      OutlinePolygon(poly);
      DisposePolygon(poly);
    }
  }
  if (frame) {
    SetForePacked(0);
    SetChartPenWidth(document, 0);
    ChartFrameRect(document, &r);
  }
  SetChartMatrix(document, &saved);
}

int16_t NormalizeAngle(int16_t angle) {
  if (angle < 0) return int16_t(-angle);
  return int16_t((360 - angle) % 360);
}

void AddRotationComments(ChartDocument* document, bool* written, Handle object) {
  *written = false;
  const int16_t angle = S16(Bytes(object), kObjectAngle);
  if (!Recording(document) || angle == 0) return;
  const DocRect r = StoredRect(object);
  Rect pixels;
  DocRectToPixel(document, &r, &pixels);
  uint8_t centre[8];
  StoreBE32(centre, uint32_t(int32_t(pixels.right - pixels.left) << 15));
  StoreBE32(centre + 4, uint32_t(int32_t(pixels.bottom - pixels.top) << 15));
  Comment(kCommentRotateCentre, centre, 8);
  const int16_t normal = NormalizeAngle(angle);
  uint8_t turn[8];
  StoreBE16(turn, 0);
  StoreBE16(turn + 2, uint16_t(normal));
  StoreBE32(turn + 4, uint32_t(DegreesToRadians(normal)));
  Comment(kCommentRotateBegin, turn, 8);
  *written = true;
}
