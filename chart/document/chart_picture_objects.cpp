/*
 * Creates, links, copies and draws picture objects. DrawPictureObject chooses the way: an unturned
 * object goes straight through DrawPictureContent, while a turned one is rendered unturned into a
 * buffer that is kept in the object and drawn from there. While a chart is being recorded, a
 * turned object is also replayed: DrawPictureReplayed plays the picture into a second port whose
 * procedures pass the shapes to the real port through OnRealPort. Both ports are reached through
 * gReplay, which is set for the length of one replay. A change of picture must drop the cached
 * buffer, as RefreshPictureField does, or the old image is shown.
 */
#include "chart/document/chart_picture_objects.h"

#include <cstring>

#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_bitmaps.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_layouts.h"
#include "platform/mem/handles.h"
#include "platform/qd/drawing_procs.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

using namespace chart_layout;

namespace {

constexpr int32_t kCreationByte = 52;
constexpr int32_t kPictureTable = 58;
constexpr int32_t kPictureFieldNumber = 60;
constexpr int16_t kApplicationFont = 1;
constexpr int16_t kReplayMode = 23;
constexpr int16_t kFrameTextSize = 9;
constexpr int16_t kFrameTextIndent = 5;
// Drawing verbs of the shape procedures.
constexpr int16_t kVerbFrame = 0, kVerbPaint = 1, kVerbFill = 4;

bool Recording(ChartDocument* d) { return d->view.recordingPicture != 0; }

DocRect Bounds(Handle object) {
  const ObjectRect r = GetStoredBounds(object);
  return DocRect{r.top, r.left, r.bottom, r.right};
}

// Clips to the rectangle: a plain rectangle clip while recording, else the
// rectangle within the current clip. Answers the clip to restore (null:
// nothing to restore).
RgnHandle ClipInside(ChartDocument* d, const Rect* r) {
  RgnHandle kept = SaveClip();
  if (Recording(d) || kept == nullptr) {
    ClipToRect(r);
  } else {
    RgnHandle inside = NewRegion();
    SetRectRegion(inside, r);
    SectRegion(inside, kept, inside);
    SetClipRegion(inside);
    FreeRegion(inside);
  }
  return kept;
}

// ---- The replay path ---------------------------------------------------------

// The replay's two ports. Set only while a picture replays; the drawing
// procedures below have no other way to reach them, and nothing yields
// inside a replay.
struct Replay {
  GrafPtr real;
  GrafPtr second;
};
Replay* gReplay = nullptr;

enum class PatternFrom { kPen, kCurrent, kKept };

// Draws on the real port with the second port's pen, text and colour.
template <typename Draw>
void OnRealPort(PatternFrom from, Draw draw) {
  // The picture plays in the second port, which must be current on entry, so everything to carry
  // over is read here before the switch.
  GrafPtr second = gReplay->second;
  PenState pen;
  SavePenState(&pen);
  const int16_t font = second->textFont, size = second->textSize;
  const uint8_t face = second->textFace;
  RGBColor fore;
  GetForeRGB(&fore);
  uint8_t current[8];
  CurrentPenPattern(current);
  SetCurrentPort(gReplay->real);
  // Taken before RestorePenState, which overwrites the real port's pattern with the second port's.
  const Pattern kept = gReplay->real->penPattern;
  RestorePenState(&pen);
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(face);
  SetForeRGB(&fore);
  // Set after RestorePenState, which would otherwise bring back the picture's own pen mode.
  SetPenMode(kReplayMode);
  Pattern pattern;
  switch (from) {
    case PatternFrom::kPen: pattern = pen.penPattern; break;
    case PatternFrom::kCurrent: std::memcpy(pattern.rows, current, 8); break;
    case PatternFrom::kKept: pattern = kept; break;
  }
  SetPenPattern(&pattern);
  draw();
  // The player goes on with the next opcode in the second port, so that has to be current again.
  SetCurrentPort(second);
}

PatternFrom ForVerb(int16_t verb) {
  if (verb == kVerbFrame || verb == kVerbPaint) return PatternFrom::kPen;
  if (verb == kVerbFill) return PatternFrom::kCurrent;
  return PatternFrom::kKept;  // erase and invert
}
// By now the fill pattern is the real port's pen pattern, and paint draws with the pen: verb 4
// goes out as 1, while 0, 2 and 3 pass unchanged.
int16_t DrawnVerb(int16_t verb) { return verb == kVerbFill ? kVerbPaint : verb; }

void ReplayText(int16_t byteCount, const void* text, Point numer, Point denom) {
  OnRealPort(PatternFrom::kCurrent, [&] {
    SetTextMode(kReplayMode);
    StandardTextProc(byteCount, text, numer, denom);
  });
}
void ReplayLine(Point to) {
  OnRealPort(PatternFrom::kPen, [&] { StandardLineProc(to); });
}
void ReplayRect(int16_t verb, const Rect* r) {
  // Corner ovals of 0 by 0 make square corners, so the round rectangle procedure serves plain
  // rectangles too.
  OnRealPort(ForVerb(verb), [&] { StandardRoundRectProc(DrawnVerb(verb), r, 0, 0); });
}
void ReplayRoundRect(int16_t verb, const Rect* r, int16_t ow, int16_t oh) {
  OnRealPort(ForVerb(verb), [&] { StandardRoundRectProc(DrawnVerb(verb), r, ow, oh); });
}
void ReplayOval(int16_t verb, const Rect* r) {
  OnRealPort(ForVerb(verb), [&] { StandardOvalProc(DrawnVerb(verb), r); });
}
void ReplayArc(int16_t verb, const Rect* r, int16_t start, int16_t sweep) {
  OnRealPort(ForVerb(verb), [&] { StandardArcProc(DrawnVerb(verb), r, start, sweep); });
}
void ReplayPolygon(int16_t verb, PolyHandle poly) {
  OnRealPort(ForVerb(verb), [&] { StandardPolygonProc(DrawnVerb(verb), poly); });
}
void ReplayRegion(int16_t verb, RgnHandle rgn) {
  OnRealPort(ForVerb(verb), [&] { StandardRegionProc(DrawnVerb(verb), rgn); });
}
// Bit images are not replayed: the mask is an empty rectangle.
void ReplayBits(const BitMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle) {
  OnRealPort(PatternFrom::kCurrent, [&] {
    RgnHandle none = NewRegion();
    const Rect empty{1, 1, 1, 1};
    SetRectRegion(none, &empty);
    DrawBitsToPort(src, srcRect, dstRect, mode, none);
    FreeRegion(none);
  });
}
void ReplayComment(int16_t kind, int16_t size, Handle data) {
  OnRealPort(PatternFrom::kPen, [&] { StandardCommentProc(kind, size, data); });
}

}  // namespace

int16_t NewPictureObject(ChartDocument* document, Handle picture, const DocRect* bounds, Handle* object) {
  *object = nullptr;
  // From here the package owns the picture.
  if (picture != nullptr && !IsChartHandle(picture)) GuardChartHandle(picture);
  Handle made = nullptr;
  // The picture was guarded first so that this failure path can free it as one of the package's
  // handles. The caller must not free it after either outcome.
  if (int16_t error = NewChartObject(document, kPictureKind, &made)) {
    DisposeChartHandle(picture);
    return error;
  }
  StoreObjectBounds(ObjectRect{bounds->top, bounds->left, bounds->bottom, bounds->right}, made);
  uint8_t* p = Bytes(made);
  Put8(p, kCreationByte, 1);
  Put8(p, kPictureFit, 0);
  SetSlotHandle(p + kPictureHandle, picture);
  *object = made;
  return 0;
}

// Both numbers count from 1, so a zero or negative one means no link: table 3 with field 0 answers
// false.
bool PictureHasField(ChartDocument*, Handle object) {
  int16_t table, field;
  GetPictureField(&table, &field, object);
  return table >= 1 && field >= 1;
}

void GetPictureField(int16_t* table, int16_t* field, Handle object) {
  *table = S16(Bytes(object), kPictureTable);
  *field = S16(Bytes(object), kPictureFieldNumber);
}

void SetPictureField(int16_t table, int16_t field, Handle object) {
  Put16(Bytes(object), kPictureTable, table);
  Put16(Bytes(object), kPictureFieldNumber, field);
}

int16_t CopyPictureData(ChartDocument*, Handle copy) {
  uint8_t* p = Bytes(copy);
  // The copy's slots still name the original's handles.
  Handle picture = SlotHandle(p + kPictureHandle);
  const OffscreenBuffer cache = LoadBufferRecord(p + kObjectCachedDrawing);
  // Both slots are emptied before anything can fail. Were they left, disposing of a half-made copy
  // would free the original's picture and buffer.
  ForgetSlot(p + kPictureHandle);
  ForgetSlot(p + kObjectCachedDrawing);
  std::memset(p + kObjectCachedDrawing, 0, kBufferRecordBytes);
  if (picture != nullptr) {
    if (int16_t error = CloneChartHandle(&picture)) return error;
    // The copy's bytes are asked for again, since the allocation in between may have moved its
    // block.
    SetSlotHandle(Bytes(copy) + kPictureHandle, picture);
  }
  OffscreenBuffer copied{};
  // Losing the buffer is no error: the record stays zero, and DrawPictureObject renders the image
  // again when it is needed.
  if (cache.data != nullptr && CopyBufferRecord(&cache, &copied) == 0)
    StoreBufferRecord(Bytes(copy) + kObjectCachedDrawing, copied);
  return 0;
}

void DisposePictureData(ChartDocument*, Handle object) {
  uint8_t* p = Bytes(object);
  FreeSlotHandle(p + kObjectCachedDrawing);
  std::memset(p + kObjectCachedDrawing, 0, kBufferRecordBytes);
  FreeSlotHandle(p + kPictureHandle);
}

bool RefreshPictureField(ChartDocument* document, Handle object) {
  if (!PictureHasField(document, object)) return false;
  int16_t table = 0, field = 0;
  GetPictureField(&table, &field, object);
  ChartFieldValue value{};
  value.type = kChartNoValue;
  const int16_t error = ChartGetFieldValue(table, field, &value);
  if (value.type == 2 && value.value.text.handle != nullptr) FreeHandle(value.value.text.handle);
  // A value that is no picture leaves the object's present picture alone. A picture value that
  // comes with an error counts as none, which empties the object.
  if (value.type != 3) return false;
  Handle picture = error == 0 ? value.value.picture : nullptr;
  Handle old = SlotHandle(Bytes(object) + kPictureHandle);
  const int32_t size = picture == nullptr ? 0 : HandleByteSize(picture);
  // The same picture again, by handle or byte for byte, is no change: a second handle is freed and
  // false returned, so the cached drawing survives and the object is not marked changed.
  if (old == picture ||
      (old != nullptr && picture != nullptr && HandleByteSize(old) == size &&
       (size == 0 || std::memcmp(*old, *picture, size_t(size)) == 0))) {
    if (picture != old && picture != nullptr) FreeHandle(picture);
    return false;
  }
  if (old == nullptr && picture == nullptr) return false;
  FreeSlotHandle(Bytes(object) + kPictureHandle);
  SetSlotHandle(Bytes(object) + kPictureHandle, picture);
  DropCachedDrawing(document, object);
  MarkChanged(document, object);
  return true;
}

void CurrentPenPattern(uint8_t out[8]) {
  GrafPtr port = CurrentPort();
  if (port == nullptr) {
    std::memset(out, 0xFF, 8);
    return;
  }
  std::memcpy(out, port->penPattern.rows, 8);
}

// Must hold in the same cases as the text branches of DrawPictureContent. RenderUnturned takes the
// buffer's depth from it, and DrawPictureObject decides by it whether an object without a picture
// still has something to draw.
bool ShowsFrameText(ChartDocument* document, Handle object) {
  if (!document->showNames) return false;
  ObjectName name;
  GetObjectName(object, &name);
  return name.name[0] > 0 || PictureHasField(document, object);
}

void DrawFrameText(const Rect* r, ChartDocument* document, ConstStringPtr text) {
  RgnHandle kept = ClipInside(document, r);
  GrafPtr port = CurrentPort();
  const int16_t font = port->textFont, size = port->textSize;
  const uint8_t face = port->textFace;
  SetTextFont(kApplicationFont);
  SetTextSize(kFrameTextSize);
  SetTextStyle(0);
  FontInfo info;
  GetFontMetrics(&info);
  // The pen stands on the baseline: for a top of 100, a left of 20 and an ascent of 9 it goes to h
  // 25, v 109.
  MovePenTo(int16_t(r->left + kFrameTextIndent), int16_t(r->top + info.ascent));
  DrawTextRun(text + 1, 0, text[0]);
  SetTextFont(font);
  SetTextSize(size);
  SetTextStyle(face);
  RestoreClip(kept);
}

void DrawPictureReplayed(ChartDocument* document, Handle picture, const Rect* r) {
  // One replay at a time: a picture reached from inside another would overwrite the ports in
  // gReplay, so it is not drawn.
  if (picture == nullptr || gReplay != nullptr) return;
  Replay replay{CurrentPort(), nullptr};
  GrafPort second{};
  OpenPortRecord(&second);
  DrawingProcs procs{};
  FillStandardProcs(&procs);
  procs.text = ReplayText;
  procs.line = ReplayLine;
  procs.rect = ReplayRect;
  procs.roundRect = ReplayRoundRect;
  procs.oval = ReplayOval;
  procs.arc = ReplayArc;
  procs.polygon = ReplayPolygon;
  procs.region = ReplayRegion;
  procs.bits = ReplayBits;
  procs.comment = ReplayComment;
  second.procs = &procs;
  replay.second = &second;
  gReplay = &replay;
  SetCurrentPort(&second);
  (void)DrawPictureInRect(picture, r);  // a damaged picture draws what it can
  // The second port and its procedures are locals, so the real port is made current and gReplay
  // cleared before they go; otherwise later drawing would run through dead memory.
  SetCurrentPort(replay.real);
  gReplay = nullptr;
  second.procs = nullptr;
  ClosePortRecord(&second);
}

void DrawPictureFitted(const Rect* r, ChartDocument* document, bool replay, bool centre, Handle picture) {
  Rect own;
  if (picture == nullptr || !PictureFrameRect(picture, &own)) return;
  RgnHandle kept = ClipInside(document, r);
  // Its own size follows the zoom.
  const Rect origin{0, 0, int16_t(own.bottom - own.top), int16_t(own.right - own.left)};
  DocRect doc;
  // The picture's pixels are taken as its size at 100 %, turned into document units and then into
  // pixels at the present zoom. Only width and height are used from the result.
  PixelRectToDoc100(document, &origin, &doc);
  Rect sized;
  DocRectToPixel(document, &doc, &sized);
  const int16_t w = int16_t(sized.right - sized.left), h = int16_t(sized.bottom - sized.top);
  int16_t top = r->top, left = r->left;
  if (centre) {
    // A picture of 80 by 60 pixels at 200 % comes out 160 by 120. Centred in a frame 200 wide and
    // 100 high it starts 20 to the right of the frame's left and 10 above its top; the clip set
    // above cuts off what lies outside.
    top = int16_t(top + (r->bottom - r->top - h) / 2);
    left = int16_t(left + (r->right - r->left - w) / 2);
  }
  const Rect at{top, left, int16_t(top + h), int16_t(left + w)};
  if (replay) DrawPictureReplayed(document, picture, &at);
  else (void)DrawPictureInRect(picture, &at);
  RestoreClip(kept);
}

void DrawPictureContent(bool replay, ChartDocument* document, Handle object) {
  const DocRect bounds = Bounds(object);
  Rect frame;
  DocRectToPixel(document, &bounds, &frame);
  if (document->showNames) {
    ObjectName name;
    GetObjectName(object, &name);
    if (name.name[0] > 0) {
      DrawObjectBox(document, false, true, object);
      DrawFrameText(&frame, document, name.name);
      return;
    }
    if (PictureHasField(document, object)) {
      int16_t table, field;
      GetPictureField(&table, &field, object);
      Str255 reference = {0};
      ChartFieldReferenceText(table, field, reference);
      DrawObjectBox(document, false, true, object);
      DrawFrameText(&frame, document, reference);
      return;
    }
  }
  uint8_t* p = Bytes(object);
  Handle picture = SlotHandle(p + kPictureHandle);
  if (picture == nullptr) {
    DrawObjectBox(document, true, true, object);
    return;
  }
  // Fit 0 scales the picture to the frame, 1 centres it at its own size and 2 puts it at the top
  // left at its own size; any other value draws nothing.
  switch (p[kPictureFit]) {
    case 0:
      if (replay) DrawPictureReplayed(document, picture, &frame);
      else (void)DrawPictureInRect(picture, &frame);
      break;
    case 1:
    case 2: DrawPictureFitted(&frame, document, replay, p[kPictureFit] == 1, picture); break;
    default: break;
  }
}

namespace {

// The object drawn unturned at 100 % into a buffer of the asked depth (one
// bit for a frame with its name).
bool RenderUnturned(ChartDocument* document, Handle object, int16_t depth, OffscreenBuffer* out) {
  if (ShowsFrameText(document, object)) depth = 1;
  return RenderUnturnedInto(document, object, depth, out, [](ChartDocument* d, Handle o, OffscreenBuffer* b) {
    return DrawIntoBuffer(d, b, o, [](ChartDocument* dd, void* oo) {
      DrawPictureContent(false, dd, static_cast<Handle>(oo));
    });
  });
}

}  // namespace

void DrawPictureObject(ChartDocument* document, Handle object) {
  if (document->drawingMode < 0) {
    DrawObjectBox(document, false, true, object);
    return;
  }
  uint8_t* p = Bytes(object);
  if (S16(p, kObjectAngle) == 0) {
    DrawPictureContent(false, document, object);
    return;
  }
  // A recording gets a turned object twice: first replayed unturned after rotation comments, for
  // programs that turn it themselves, then as the turned bitmap between PostScript comments, which
  // a PostScript printer passes over.
  if (Recording(document)) {
    bool written = false;
    AddRotationComments(document, &written, object);
    DrawPictureContent(true, document, object);
    if (written) AddPictureComment(kCommentRotateEnd, 0, nullptr);
  }
  // Tested before the PostScript comment is opened; returning after that would leave the pair
  // unclosed.
  if (!ShowsFrameText(document, object) && SlotHandle(Bytes(object) + kPictureHandle) == nullptr) {
    DrawObjectBox(document, true, true, object);
    return;
  }
  if (Recording(document)) AddPictureComment(kCommentPostScriptBegin, 0, nullptr);
  // Rendering happens only when the slot is empty, so a change to the picture or to its frame text
  // shows only once the cached drawing has been dropped.
  if (SlotHandle(Bytes(object) + kObjectCachedDrawing) == nullptr) {
    OffscreenBuffer cache{};
    MakeCachedPicture(document, &cache, object, RenderUnturned);
    if (cache.data != nullptr) StoreBufferRecord(Bytes(object) + kObjectCachedDrawing, cache);
  }
  DrawCachedObject(document, object);
  if (Recording(document)) AddPictureComment(kCommentPostScriptEnd, 0, nullptr);
}
