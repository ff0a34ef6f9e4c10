/*
 * Walks object lists and draws each visible object by its kind, sending shapes, pictures and
 * charts on to their own modules. Turned text and images go through a cache: MakeCachedPicture has
 * a render routine draw the object upright at 100 %, rotates the result, and DrawCachedObject lays
 * it on the page. A filled cache slot is used again as it is, so code that changes what such an
 * object looks like has to call DropCachedDrawing. Drawing borrows shared document state, namely
 * the zoom, both origins, the matrix and even the object's angle, and puts it back afterwards.
 * While a picture is recorded, every begin comment needs its matching end.
 */
#include "chart/document/chart_object_drawing.h"

#include <cstring>

#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/chart_globals.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_objects.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/text_edit.h"

using namespace chart_layout;

namespace {

// In document units; applied only while the document asks for a minimum pen width.
constexpr int16_t kMinimumPenWidth = 2048;

bool Recording(ChartDocument* d) { return d->view.recordingPicture != 0; }

// The data travels in a temporary handle that is freed right after the call. A comment without
// data passes a null handle, and when memory runs out the comment is silently left out.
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

// The upright box as stored. GetObjectBounds would give the larger box around the turned object,
// which is wrong wherever the turn is applied separately.
DocRect StoredRect(Handle object) {
  const ObjectRect r = GetStoredBounds(object);
  return DocRect{r.top, r.left, r.bottom, r.right};
}

void DrawText(ChartDocument* d, Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  const DocRect bounds = StoredRect(object);
  Rect frame;
  DocRectToPixel(d, &bounds, &frame);
  if (te != nullptr) {
    // The text's layout rectangle is shifted, not resized, so its line breaks stay valid. With
    // destRect.left at 10 and the frame at 50, both left and right move by 40. The object's own
    // text record is changed by this, so it follows the last place drawn.
    const int16_t dh = int16_t(frame.left - te->destRect.left), dv = int16_t(frame.top - te->destRect.top);
    te->destRect = Rect{int16_t(te->destRect.top + dv), int16_t(te->destRect.left + dh),
                        int16_t(te->destRect.bottom + dv), int16_t(te->destRect.right + dh)};
    te->viewRect = frame;
    DrawTextObjectText(te, &frame);
  }
  // The frame, unless the object asks for none.
  if ((ObjectFlags(object) & 0x0010) == 0) DrawTextObjectFrame(object, d);
}

// The outer lambda is passed as a plain function pointer and so cannot capture anything; the
// object reaches the inner one through the untyped argument.
bool RenderText(ChartDocument* d, Handle object, int16_t depth, OffscreenBuffer* out) {
  return RenderUnturnedInto(d, object, depth, out, [](ChartDocument* doc, Handle o, OffscreenBuffer* b) {
    return DrawIntoBuffer(doc, b, o, [](ChartDocument* dd, void* oo) { DrawText(dd, static_cast<Handle>(oo)); });
  });
}

// An image's own pixels, scaled to its box at 100 %.
bool RenderImage(ChartDocument* d, Handle object, int16_t depth, OffscreenBuffer* out) {
  const OffscreenBuffer image = LoadBufferRecord(SlotIn(object, kImagePixels));
  if (image.data == nullptr) return false;
  return RenderUnturnedInto(d, object, image.depth, out, [](ChartDocument* doc, Handle o, OffscreenBuffer* b) {
    // The pixel record is loaded again from the object because this lambda cannot capture the one
    // read above.
    const OffscreenBuffer pixels = LoadBufferRecord(SlotIn(o, kImagePixels));
    CopyBuffer(doc, &pixels, b, &pixels.bounds, &b->bounds, 0);
    return true;
  });
}

void DrawTextObject(ChartDocument* d, Handle object) {
  // Upright text is drawn live at the current zoom and needs no cache.
  if (S16(Bytes(object), kObjectAngle) == 0) {
    DrawText(d, object);
    return;
  }
  // A printer that turns text itself learns the turn and its centre.
  const bool announced = EmitTextBeginForObject(object, d);
  if (announced) (void)EmitRotateCenterForObject(object, d);
  // The cache is built on first use only. If that fails the slot stays empty, DrawCachedObject
  // shows the object's box, and the next drawing tries again.
  if (SlotHandle(SlotIn(object, kObjectCachedDrawing)) == nullptr) {
    OffscreenBuffer cache{};
    MakeCachedPicture(d, &cache, object, RenderText);
    if (cache.data != nullptr) StoreBufferRecord(SlotIn(object, kObjectCachedDrawing), cache);
  }
  DrawCachedObject(d, object);
  if (announced) Comment(kTextEndComment, nullptr, 0);
}

void DrawImage(ChartDocument* d, Handle object) {
  // A negative drawing mode shows outlines only, so no pixels are touched.
  if (d->drawingMode < 0) {
    DrawObjectBox(d, false, true, object);
    return;
  }
  if (S16(Bytes(object), kObjectAngle) != 0) {
    // The image is recorded twice, once upright between rotation comments and once as the turned
    // bitmap. The comments decide which of the two a given printer shows.
    if (Recording(d)) {
      // For a printer that turns by itself: the unturned image, shown to
      // nobody else (an empty mask), inside the rotation comments.
      bool written = false;
      AddRotationComments(d, &written, object);
      const OffscreenBuffer image = LoadBufferRecord(SlotIn(object, kImagePixels));
      // A new region is empty, so as a mask it lets no pixel through when the picture is played on
      // a device that ignores the comments.
      RgnHandle none = NewRegion();
      if (image.data != nullptr && none != nullptr) {
        const DocRect r = StoredRect(object);
        Rect unturned;
        DocRectToPixel(d, &r, &unturned);
        AddPictureComment(kCommentBitsBegin, 0, nullptr);
        CopyBufferToPort(d, &image, &image.bounds, &unturned, 1, none);
        AddPictureComment(kCommentBitsEnd, 0, nullptr);
      }
      FreeRegion(none);
      // The end is written only if AddRotationComments wrote a beginning.
      if (written) AddPictureComment(kCommentRotateEnd, 0, nullptr);
      // PostScript printers ignore ordinary drawing between this comment and its end, so they do
      // not print the turned bitmap on top of the image they turned themselves.
      AddPictureComment(kCommentPostScriptBegin, 0, nullptr);
    }
    if (SlotHandle(SlotIn(object, kObjectCachedDrawing)) == nullptr) {
      OffscreenBuffer cache{};
      MakeCachedPicture(d, &cache, object, RenderImage);
      if (cache.data != nullptr) StoreBufferRecord(SlotIn(object, kObjectCachedDrawing), cache);
    }
    DrawCachedObject(d, object);
    if (Recording(d)) AddPictureComment(kCommentPostScriptEnd, 0, nullptr);
    return;
  }
  const OffscreenBuffer image = LoadBufferRecord(SlotIn(object, kImagePixels));
  if (image.data == nullptr) {
    DrawObjectBox(d, false, true, object);
    return;
  }
  const Rect box = ObjectBoxPixels(d, object);
  TransferBitmapObject(d, object, &box);
}

}  // namespace

// The test uses the box around the turned object, so a turned object may count as touching
// although only an empty corner of its box does.
bool ObjectIntersects(ChartDocument* document, Handle object, const DocRect* rect) {
  const ObjectRect b = GetObjectBounds(document, object);
  const DocRect box{b.top, b.left, b.bottom, b.right};
  return DocRectsTouch(&box, rect);
}

void DrawObjectsInRect(ChartDocument* document, const DocRect* rect, Handle list) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr || !IsObjectVisible(object)) continue;
    // The group is opened here and not through DrawObject, because DrawGroup draws its members
    // without looking at the rectangle. Here each member is tested on its own.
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
  // Visibility is checked again because DrawGroup passes its members here directly.
  if (!IsObjectVisible(object)) return;
  switch (ObjectKind(object)) {
    case kTextKind: DrawTextObject(document, object); break;
    case kPictureKind: DrawPictureObject(document, object); break;
    case kChartKind:
      DrawChartObject(document, object);
      break;
    case kImageKind: DrawImage(document, object); break;
    case kRectangleKind:
    case kPolygonKind:
    case kArcKind:
    case kLineKind: DrawShapeObject(document, object); break;
    case kGroupKind: DrawGroup(document, object); break;
    default: break;
  }
}

// The chart's type draws it where the object lies (the record keeps its
// layout at its own place). A chart without its record, one of a type not
// served yet, or one never laid out (its drawn bounds empty) shows its box.
void DrawChartObject(ChartDocument* document, Handle object) {
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  // Without a record the rectangle is empty, so the test below stops before it reads the type byte
  // through a null handle.
  const Rect drawn = chart != nullptr ? RectAt(Bytes(chart), kChartBoundsRect) : Rect{0, 0, 0, 0};
  if (drawn.bottom <= drawn.top || drawn.right <= drawn.left || !ChartTypeIsServed(int8_t(Bytes(chart)[kChartType]))) {
    DrawObjectBox(document, false, true, object);
    return;
  }
  // The chart is drawn shifted and its record is left alone: if it was laid out at left 100 and
  // the object now lies at 130, the horizontal shift is 30.
  const Rect at = ObjectBoxPixels(document, object);
  (void)DrawChart(document, Recording(document) ? 1 : 0, int16_t(at.left - drawn.left), int16_t(at.top - drawn.top),
                  chart);
}

// Draws every visible member whatever area is being updated, in list order, so later members cover
// earlier ones.
void DrawGroup(ChartDocument* document, Handle object) {
  if (Recording(document)) Comment(kCommentGroupBegin, nullptr, 0);
  Handle members = SlotHandle(SlotIn(object, kGroupMemberList));
  for (int32_t n = 1; n <= ListCount(members); ++n)
    if (Handle m = ListEntry(members, n)) DrawObject(document, m);
  if (Recording(document)) Comment(kCommentGroupEnd, nullptr, 0);
}

// The checks run in order of precedence: hit testing overrides the outline and black-and-white
// modes, and these override the colour in the spec. False means there is no line and the port has
// not been touched.
bool SetPenFromSpec(ChartDocument* document, const uint8_t* spec) {
  if (spec[0] == 0) return false;
  int16_t width = S16(spec, kLineWidth);
  // With the minimum in force a width of 512 is drawn as 2048, while one of 4096 stays as it is.
  if (document->minimumPenWidth && width < kMinimumPenWidth) width = kMinimumPenWidth;
  const ChartDrawingState& probe = DrawingStateOf(document);
  if (probe.hitTestDrawing) {
    // The hit probe: black, and at least 3 pixels wide when asked.
    SetChartPenWidth(document, width);
    GrafPtr port = CurrentPort();
    // A thin line would be hard to hit, so the pen is widened after its normal size has been set.
    // halfPen is kept in step with it, half of 3 rounded down being 1.
    if (probe.thickHitLines && port != nullptr && port->penSize.h < 3) {
      SetPenSize(3, 3);
      document->view.halfPen = 1;
    }
    SetForePacked(0);
    Pattern black;
    SolidPatternFor(1, &black);
    SetPenPattern(&black);
    return true;
  }
  if (document->drawingMode < 0 || document->blackAndWhite) {
    // The document's default pen: one pixel, black.
    SetChartPenWidth(document, 0);
    SetForePacked(0);
    Pattern black;
    SolidPatternFor(1, &black);
    SetPenPattern(&black);
    return true;
  }
  // The recorded picture also gets the width as a fraction n/d, since the pen itself only holds
  // whole pixels.
  if (Recording(document)) {
    int16_t n, d;
    LineWidthFraction(document, width, &n, &d);
    EmitLineWidthComment(document, n, d);
  }
  SetChartPenWidth(document, width);
  SetForePacked(U32(spec, kStyleColour));
  Pattern pattern;
  // For kind 1 only whether the pattern word is zero counts: zero asks for pattern 0, anything
  // else for pattern 1. Other kinds always use pattern 1.
  SolidPatternFor(spec[0] == 1 ? int16_t(LoadLE16(spec + kStylePattern) != 0) : int16_t(1), &pattern);
  SetPenPattern(&pattern);
  return true;
}

// Fills are painted with the pen's pattern and colour, which is why each branch sets up the pen
// and resets it to one pixel. False means there is nothing to fill and leaves the port alone.
bool SetFillFromSpec(ChartDocument* document, const uint8_t* spec) {
  if (spec[0] == 0) return false;
  if (DrawingStateOf(document).hitTestDrawing) {
    SetForePacked(0);
    Pattern black;
    SolidPatternFor(1, &black);
    SetPenPattern(&black);
    SetPenSize(1, 1);
    return true;
  }
  if (document->blackAndWhite) {
    // The FillSpec's own 8-byte pattern, in black.
    SetForePacked(0);
    Pattern pattern;
    std::memcpy(pattern.rows, spec + kStylePattern, 8);
    SetPenPattern(&pattern);
    SetPenSize(1, 1);
    return true;
  }
  SetForePacked(U32(spec, kStyleColour));
  Pattern pattern;
  SolidPatternFor(spec[0] == 1 ? int16_t(LoadLE16(spec + kStylePattern) != 0) : int16_t(1), &pattern);
  // This has to follow the general case above, because it replaces the colour set there: an empty
  // pattern is painted as solid white and so covers what lies beneath.
  if (spec[0] == 1 && LoadLE16(spec + kStylePattern) == 0) {
    SetForePacked(0xFFFFFF00);  // the white of an empty pattern
    SolidPatternFor(1, &pattern);
  }
  SetPenPattern(&pattern);
  SetPenSize(1, 1);
  return true;
}

// The centre is moved to the origin, the turn applied, and the centre moved back; in any other
// order the object would swing around the page origin. The matrix stays changed, so callers save
// it first and restore it, as DrawObjectBox does.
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
    // A turned rectangle no longer fits a Rect, so its outline is recorded as a polygon through
    // the matrix and that polygon is filled.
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
    // Width 0 is the default one-pixel pen, so the frame looks the same at every zoom.
    SetChartPenWidth(document, 0);
    ChartFrameRect(document, &r);
  }
  // Restored on every path, or the next object would inherit this one's turn.
  SetChartMatrix(document, &saved);
}

// Reverses the sense of the turn: 30 becomes 330, -30 becomes 30, and 0 stays 0 because of the
// final remainder.
int16_t NormalizeAngle(int16_t angle) {
  if (angle < 0) return int16_t(-angle);
  return int16_t((360 - angle) % 360);
}

// Writes nothing for an upright object or outside a recording. When *written comes back true, the
// caller must close the turn with kCommentRotateEnd.
void AddRotationComments(ChartDocument* document, bool* written, Handle object) {
  *written = false;
  const int16_t angle = S16(Bytes(object), kObjectAngle);
  if (!Recording(document) || angle == 0) return;
  const DocRect r = StoredRect(object);
  Rect pixels;
  DocRectToPixel(document, &r, &pixels);
  uint8_t centre[8];
  // Shifting by 15 instead of 16 halves the size while converting it to 16.16 fixed point: a width
  // of 100 gives 3276800, which is 50.0.
  StoreBE32(centre, uint32_t(int32_t(pixels.right - pixels.left) << 15));
  StoreBE32(centre + 4, uint32_t(int32_t(pixels.bottom - pixels.top) << 15));
  Comment(kCommentRotateCentre, centre, 8);
  const int16_t normal = NormalizeAngle(angle);
  uint8_t turn[8];
  StoreBE16(turn, 0);
  StoreBE16(turn + 2, uint16_t(normal));
  // The same angle is given twice, in whole degrees above and here in radians.
  StoreBE32(turn + 4, uint32_t(DegreesToRadians(normal)));
  Comment(kCommentRotateBegin, turn, 8);
  *written = true;
}

void MakeCachedPicture(ChartDocument* document, OffscreenBuffer* out, Handle object, ChartRenderProc render) {
  *out = OffscreenBuffer{};
  const int16_t angle = S16(Bytes(object), kObjectAngle);
  // An upright object gets no cached picture from here; *out stays empty and that is not a
  // failure.
  if (angle == 0) return;
  const DocRect bounds = StoredRect(object);
  Rect pixels;
  DocRectToPixel100(document, &bounds, &pixels);
  // Turned images are laid on the page with source-or, which only indexed
  // pixels (0 white) combine with: on a direct-colour screen (16 or 32 bits,
  // where 0 is black) the cache is one bit deep.
  int16_t screen = gChart != nullptr && gChart->screenDepth > 0 ? gChart->screenDepth : int16_t(32);
  if (screen >= 16) screen = 1;
  OffscreenBuffer unturned{};
  // The one-bit attempt is made only if the first depth was deeper. At a screen depth of 8 the
  // order is 8, then 1; a 32-bit screen starts at 1 and does not try twice.
  if (!render(document, object, screen, &unturned) && !(screen > 1 && render(document, object, 1, &unturned))) return;
  OffscreenBuffer turned{};
  // The result is handed over only if the rotation succeeded; the caller then owns it. The upright
  // buffer is freed in either case.
  if (RotateBufferArea(document, angle, &unturned.bounds, &pixels, &unturned, &turned)) *out = turned;
  DisposeOffscreenBuffer(&unturned);
}

Rect ObjectBoxPixels(ChartDocument* document, Handle object) {
  const ObjectRect b = GetObjectBounds(document, object);
  const DocRect box{b.top, b.left, b.bottom, b.right};
  Rect pixels;
  DocRectToPixel(document, &box, &pixels);
  return pixels;
}

Rect CentredFrame(ChartDocument* document, const Rect* frame, Handle object) {
  // The frame is in pixels at 100 %: at the current zoom, then centred.
  const Rect origin{0, 0, int16_t(frame->bottom - frame->top), int16_t(frame->right - frame->left)};
  DocRect doc;
  PixelRectToDoc100(document, &origin, &doc);
  Rect sized;
  DocRectToPixel(document, &doc, &sized);
  const Rect box = ObjectBoxPixels(document, object);
  const int16_t w = int16_t(sized.right - sized.left), h = int16_t(sized.bottom - sized.top);
  const int16_t left = int16_t(((box.left + box.right) >> 1) - w / 2);
  const int16_t top = int16_t(((box.top + box.bottom) >> 1) - h / 2);
  return Rect{top, left, int16_t(top + h), int16_t(left + w)};
}

void DrawCachedObject(ChartDocument* document, Handle object) {
  const OffscreenBuffer cache = LoadBufferRecord(SlotIn(object, kObjectCachedDrawing));
  if (cache.data == nullptr) {
    DrawObjectBox(document, true, true, object);
    return;
  }
  // A turned drawing keeps its own proportions and is centred on the object, while an upright one
  // is stretched to the object's box.
  const Rect destination = S16(Bytes(object), kObjectAngle) != 0 ? CentredFrame(document, &cache.bounds, object)
                                                                  : ObjectBoxPixels(document, object);
  GrafPtr port = CurrentPort();
  const int16_t mode = port != nullptr && port->penMode == 10 ? int16_t(2) : int16_t(1);
  CopyBufferToPort(document, &cache, &cache.bounds, &destination, mode, nullptr);
}

bool RenderUnturnedInto(ChartDocument* document, Handle object, int16_t depth, OffscreenBuffer* out,
                        ChartObjectRenderProc draw) {
  *out = OffscreenBuffer{};
  // Everything changed below is read first: the zoom, both origins and the angle.
  const Fixed zoom = document->view.zoom;
  int32_t ox, oy;
  int16_t ph, pv;
  GetDocOrigin(document, &ox, &oy);
  GetPixelOrigin(document, &ph, &pv);
  const int16_t angle = S16(Bytes(object), kObjectAngle);
  // 0x10000 is 1.0 in 16.16 fixed point, that is 100 %.
  SetChartZoom(document, 0x10000);
  const DocRect bounds = StoredRect(object);
  // With the object's corner as document origin and 0,0 as pixel origin, drawing lands at the top
  // left of the buffer wherever the object lies on the page.
  SetDocOrigin(document, bounds.left, bounds.top);
  SetPixelOrigin(document, 0, 0);
  Rect pixels;
  DocRectToPixel100(document, &bounds, &pixels);
  const Rect at{0, 0, int16_t(pixels.bottom - pixels.top), int16_t(pixels.right - pixels.left)};
  bool made = false;
  if (NewOffscreenBuffer(document, false, depth, &at, out) == 0) {
    // The angle is set to 0 in the object itself while it draws, so that drawing code which reads
    // the angle does not turn it as well. It has to be put back whether or not the drawing worked.
    Put16(Bytes(object), kObjectAngle, 0);
    made = draw(document, object, out);
    Put16(Bytes(object), kObjectAngle, angle);
    if (!made) DisposeOffscreenBuffer(out);
  }
  // Reached on failure too. An early return above would leave the user's view at 100 % with
  // displaced origins.
  SetChartZoom(document, zoom);
  SetDocOrigin(document, ox, oy);
  SetPixelOrigin(document, ph, pv);
  return made;
}
