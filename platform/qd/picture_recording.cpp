/*
 * Turns the drawing calls of a port into a picture stream and, when the recording ends, stores
 * that stream in the caller's handle. Opening attaches a PictureRecorder to the port; each drawing
 * then writes the state that changed, followed by its own opcode, through the port's putPicture
 * procedure. The standard procedure gathers the bytes in the recorder, and EndPictureRecorder
 * copies them to the handle and deletes the recorder. That procedure looks up the recorder through
 * the current port, so the recording port must be current while bytes are emitted. Parking moves
 * the recorder and its handle aside as a pair.
 */
#include "platform/qd/picture_recording.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/gfx/region_codec.h"
#include "platform/mem/handles.h"
#include "platform/qd/pack_bits.h"
#include "platform/qd/pict_format.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port_state.h"

// What the recorder has written so far and the state it last wrote, so that
// a state opcode appears only when the state changed.
struct PictureRecorder {
  // Set when the recording opens. It limits the clip that Sync writes and supplies the frame words
  // stored in the handle at the end.
  Rect frame{0, 0, 0, 0};
  std::vector<uint8_t> bytes;  // filled by the standard picture-output procedure
  size_t written = 0;          // bytes sent through the procedure (for padding)
  // False until the first Sync, which forces a clip opcode before the first drawing whatever the
  // port's clip is.
  bool hasClip = false;
  // The port's clip as it was at the last write, not the version cut to the frame that went into
  // the stream.
  gfx::Region clip;
  Point penSize{1, 1};
  int16_t penMode = 8;
  Pattern penPattern = gfx::kBlackPattern;
  Pattern fillPattern = gfx::kBlackPattern;
  Pattern backPattern = gfx::kWhitePattern;
  RGBColor fore{0, 0, 0};
  RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
  int16_t textFont = 0;
  uint8_t textFace = 0;
  int16_t textMode = 1;
  int16_t textSize = 0;
  // Starts at 0 by 0, so a round rectangle with square corners needs no oval size opcode until
  // another size has been written.
  Point ovalSize{0, 0};
};

namespace {

// Answers a recorder only when both the handle and the recorder are in place. Parking clears both,
// which is what turns the Record functions into no-ops meanwhile.
PictureRecorder* RecorderOf(GrafPtr port) {
  return port && port->pictureSave && port->state ? port->state->picture : nullptr;
}

// Hands the bytes to the port's picture-output procedure, in pieces the
// procedure's 16-bit count can carry.
void Emit(GrafPtr port, const ByteWriter& w) {
  PictureRecorder* rec = port->state->picture;
  const DrawingProcs& procs = ProcsOf(port);
  const uint8_t* p = w.Data().data();
  size_t left = w.Size();
  while (left > 0) {
    // Long data is split without regard to its contents: 40000 bytes go out as 32766 and then
    // 7234. A putPicture procedure can therefore receive part of an opcode in one call and the
    // rest in the next.
    int16_t n = int16_t(std::min<size_t>(left, 32766));
    procs.putPicture(p, n);
    p += n;
    left -= size_t(n);
  }
  rec->written += w.Size();
}

// One opcode with its data, padded to keep the next opcode at an even offset.
void EmitOp(GrafPtr port, uint16_t opcode, const ByteWriter& data) {
  ByteWriter w;
  w.BE16(opcode);
  w.Bytes(data.Data().data(), data.Size());
  // Each opcode is padded on its own, which works because the stream is at an even offset before
  // it. A text face opcode is 2 + 1 = 3 bytes and gets one zero byte; a pen size opcode is 2 + 4 =
  // 6 and gets none.
  if (w.Size() % 2) w.U8(0);
  Emit(port, w);
}

void PutRect(ByteWriter& w, const Rect& r) {
  w.BE16(uint16_t(r.top));
  w.BE16(uint16_t(r.left));
  w.BE16(uint16_t(r.bottom));
  w.BE16(uint16_t(r.right));
}

// Vertical comes before horizontal, matching the top-before-left order of PutRect.
void PutPoint(ByteWriter& w, Point p) {
  w.BE16(uint16_t(p.v));
  w.BE16(uint16_t(p.h));
}

bool SamePattern(const Pattern& a, const Pattern& b) {
  return std::memcmp(a.rows, b.rows, 8) == 0;
}
bool SameColor(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void EmitPattern(GrafPtr port, uint16_t opcode, const Pattern& p) {
  ByteWriter w;
  w.Bytes(p.rows, 8);
  EmitOp(port, opcode, w);
}

void EmitColor(GrafPtr port, uint16_t opcode, const RGBColor& c) {
  ByteWriter w;
  w.BE16(c.red);
  w.BE16(c.green);
  w.BE16(c.blue);
  EmitOp(port, opcode, w);
}

void EmitRegionOp(GrafPtr port, uint16_t opcode, const gfx::Region& rgn) {
  std::vector<uint8_t> bytes;
  // A region that cannot be encoded leaves the stream untouched, because the opcode word is not
  // written until the data is ready.
  if (gfx::EncodeRegion(rgn, &bytes) != 0) return;
  ByteWriter w;
  w.Bytes(bytes.data(), bytes.size());
  EmitOp(port, opcode, w);
}

// Bits to combine in Sync's argument. Clip and colours have no bit since Sync compares them on
// every call, so 0 asks for just those.
enum SyncWhat { kSyncPen = 1, kSyncFill = 2, kSyncBack = 4, kSyncText = 8 };

// Writes the state a drawing needs when it differs from what was written.
void Sync(GrafPtr port, int what) {
  PictureRecorder* rec = port->state->picture;
  const gfx::Region& clip = port->state->clip;
  // Compared with the port's full clip, which is also what gets remembered below. Remembering the
  // clip cut to the frame instead would make a clip larger than the frame look changed at every
  // drawing.
  if (!rec->hasClip || rec->clip != clip) {
    // A wide-open clip is written as the frame, which is what it clips to.
    gfx::Region written = gfx::SectRegions(clip, gfx::Region(rec->frame));
    EmitRegionOp(port, pict::kClip, written);
    rec->clip = clip;
    rec->hasClip = true;
  }
  if (!SameColor(rec->fore, port->state->fore)) {
    rec->fore = port->state->fore;
    EmitColor(port, pict::kRGBForeColor, rec->fore);
  }
  if (!SameColor(rec->back, port->state->back)) {
    rec->back = port->state->back;
    EmitColor(port, pict::kRGBBackColor, rec->back);
  }
  // The recorder's copy is updated along with each opcode, so a second drawing with the same pen
  // adds no state. State the current verb does not use is left alone and is written later, when a
  // drawing first needs it.
  if (what & kSyncPen) {
    if (rec->penSize.h != port->penSize.h || rec->penSize.v != port->penSize.v) {
      rec->penSize = port->penSize;
      ByteWriter w;
      PutPoint(w, rec->penSize);
      EmitOp(port, pict::kPenSize, w);
    }
    if (rec->penMode != port->penMode) {
      rec->penMode = port->penMode;
      ByteWriter w;
      w.BE16(uint16_t(rec->penMode));
      EmitOp(port, pict::kPenMode, w);
    }
    if (!SamePattern(rec->penPattern, port->penPattern)) {
      rec->penPattern = port->penPattern;
      EmitPattern(port, pict::kPenPattern, rec->penPattern);
    }
  }
  if ((what & kSyncFill) && !SamePattern(rec->fillPattern, port->fillPattern)) {
    rec->fillPattern = port->fillPattern;
    EmitPattern(port, pict::kFillPattern, rec->fillPattern);
  }
  if ((what & kSyncBack) && !SamePattern(rec->backPattern, port->backPattern)) {
    rec->backPattern = port->backPattern;
    EmitPattern(port, pict::kBackPattern, rec->backPattern);
  }
  if (what & kSyncText) {
    ByteWriter w;
    if (rec->textFont != port->textFont) {
      rec->textFont = port->textFont;
      w.BE16(uint16_t(rec->textFont));
      EmitOp(port, pict::kTextFont, w);
    }
    if (rec->textFace != port->textFace) {
      rec->textFace = port->textFace;
      ByteWriter f;
      f.U8(rec->textFace);
      EmitOp(port, pict::kTextFace, f);
    }
    if (rec->textMode != port->textMode) {
      rec->textMode = port->textMode;
      ByteWriter m;
      m.BE16(uint16_t(rec->textMode));
      EmitOp(port, pict::kTextMode, m);
    }
    if (rec->textSize != port->textSize) {
      rec->textSize = port->textSize;
      ByteWriter s;
      s.BE16(uint16_t(rec->textSize));
      EmitOp(port, pict::kTextSize, s);
    }
  }
}

int SyncForVerb(int16_t verb) {
  switch (verb) {
    case kFrameVerb:
    case kPaintVerb: return kSyncPen;
    case kEraseVerb: return kSyncBack;
    case kFillVerb: return kSyncFill;
  }
  // Other verbs depend on no pen or pattern recorded here; Sync still brings clip and colours up
  // to date for them.
  return 0;
}

// The verb is added to a shape's base opcode, so a number outside this range would produce an
// opcode of some other kind.
bool ValidVerb(int16_t verb) { return verb >= kFrameVerb && verb <= kFillVerb; }

// Pixel rows of a pixel map or bit map: packed with a count when a row has 8
// bytes or more (one count byte up to 250 bytes a row, two above).
void PutRows(ByteWriter& w, const std::vector<uint8_t>& rows, int32_t rowBytes, int32_t height) {
  std::vector<uint8_t> packed;
  for (int32_t y = 0; y < height; y++) {
    const uint8_t* row = rows.data() + size_t(y) * size_t(rowBytes);
    // Short rows go out raw and without a count. RecordBitMap picks its opcode by the same limit
    // of 8, and the two must change together or a reader would misread the rows.
    if (rowBytes < 8) {
      w.Bytes(row, size_t(rowBytes));
      continue;
    }
    packed.clear();
    PackBitsAppend(row, size_t(rowBytes), &packed);
    // PackBits can grow a row by one byte for each 128 it holds, so 250 bytes become at most 252
    // and the count still fits one byte. The width of the count depends on rowBytes, not on the
    // packed size, so that a reader knows it beforehand.
    if (rowBytes > 250) {
      w.BE16(uint16_t(packed.size()));
    } else {
      w.U8(uint8_t(packed.size()));
    }
    w.Bytes(packed.data(), packed.size());
  }
}

}  // namespace

PicHandle OpenPictureRecording(const Rect* frame) {
  GrafPtr port = CurrentPort();
  if (!port || !frame) return nullptr;
  // Allocated before the earlier recording is ended, so running out of memory leaves that
  // recording open and intact.
  Handle pic = AllocHandle(pict::kPictureHeaderBytes);
  if (!pic) return nullptr;
  if (port->pictureSave) EndPictureRecorder(port);
  PictureRecorder* rec = new PictureRecorder();
  rec->frame = *frame;
  rec->penSize = port->penSize;
  rec->penMode = port->penMode;
  rec->penPattern = port->penPattern;
  rec->fillPattern = port->fillPattern;
  rec->backPattern = port->backPattern;
  rec->textFont = port->textFont;
  rec->textFace = port->textFace;
  rec->textMode = port->textMode;
  rec->textSize = port->textSize;
  // Both fields must be set before the header is emitted, since the standard output procedure
  // finds its recorder through them and drops the bytes otherwise.
  port->state->picture = rec;
  port->pictureSave = pic;

  ByteWriter head;
  head.BE16(0);  // size, known at the end
  PutRect(head, *frame);
  head.BE16(pict::kVersion);
  head.BE16(0x02FF);
  head.BE16(pict::kHeader);
  head.BE32(0xFFFFFFFF);  // header version -1: a fixed-point frame follows
  // 16.16 fixed point, in the order left, top, right, bottom, unlike the rectangle above. A left
  // of 10 becomes 0x000A0000 and a left of -10 becomes 0xFFF60000.
  head.BE32(uint32_t(frame->left) << 16);
  head.BE32(uint32_t(frame->top) << 16);
  head.BE32(uint32_t(frame->right) << 16);
  head.BE32(uint32_t(frame->bottom) << 16);
  head.BE32(0);
  head.BE16(pict::kDefaultHilite);
  // Sent without EmitOp's padding: the header comes to 42 bytes, an even length, so the opcodes
  // after it start at even offsets.
  Emit(port, head);
  // The state a picture starts with when played (pen, patterns, colours)
  // need not be written; anything else is.
  rec->penSize = {1, 1};
  rec->penMode = gfx::kPatCopy;
  rec->penPattern = gfx::kBlackPattern;
  rec->fillPattern = gfx::kBlackPattern;
  rec->backPattern = gfx::kWhitePattern;
  rec->textFont = 0;
  rec->textFace = 0;
  rec->textMode = gfx::kSrcOr;
  rec->textSize = 0;
  return pic;
}

void ClosePictureRecording() {
  GrafPtr port = CurrentPort();
  if (RecorderOf(port)) EndPictureRecorder(port);
}

PicHandle ParkPictureRecording(GrafPtr port) {
  if (!RecorderOf(port)) return nullptr;
  // The port has a single parking slot, so its older occupant must be finished first; overwriting
  // it would lose that recorder and leave its handle without the recorded stream.
  EndParkedPictureRecorder(port);
  PortState* state = port->state;
  // The recorder is moved, not ended: no end opcode is written and the collected bytes wait in it.
  // The handle does not yet hold the drawing.
  state->parkedPicture = state->picture;
  state->parkedPictureHandle = port->pictureSave;
  state->picture = nullptr;
  port->pictureSave = nullptr;
  return state->parkedPictureHandle;
}

void ResumePictureRecording(GrafPtr port, PicHandle picture) {
  PortState* state = StateOf(port);
  if (!state || !picture || !state->parkedPicture || state->parkedPictureHandle != picture) return;
  if (port->pictureSave) EndPictureRecorder(port);
  // The recorder still knows the state it last wrote, so pen, clip or colour changes made while it
  // was parked reach the stream at the next drawing that uses them.
  state->picture = state->parkedPicture;
  port->pictureSave = state->parkedPictureHandle;
  state->parkedPicture = nullptr;
  state->parkedPictureHandle = nullptr;
}

void EndParkedPictureRecorder(GrafPtr port) {
  PortState* state = StateOf(port);
  if (!state || !state->parkedPicture) return;
  // The open recording, if any, stays open.
  PictureRecorder* open = state->picture;
  Handle openHandle = port->pictureSave;
  state->picture = state->parkedPicture;
  port->pictureSave = state->parkedPictureHandle;
  state->parkedPicture = nullptr;
  state->parkedPictureHandle = nullptr;
  // The end opcode goes through the current port's output procedure.
  GrafPtr current = CurrentPort();
  SetCurrentPort(port);
  EndPictureRecorder(port);
  SetCurrentPort(current);
  state->picture = open;
  port->pictureSave = openHandle;
}

void EndPictureRecorder(GrafPtr port) {
  PictureRecorder* rec = RecorderOf(port);
  if (!rec) return;
  ByteWriter end;
  // Must come before the recorder is detached, because the output procedure can add bytes only
  // while the port still records.
  EmitOp(port, pict::kEnd, end);
  Handle pic = port->pictureSave;
  port->state->picture = nullptr;
  port->pictureSave = nullptr;
  // The standard output procedure collected the stream; a replaced one kept
  // it itself, and the handle then holds only the header words.
  size_t total = std::max<size_t>(rec->bytes.size(), size_t(pict::kPictureHeaderBytes));
  if (total > 0x7FFFFFFF) total = pict::kPictureHeaderBytes;
  ResizeHandle(pic, int32_t(total));
  // When the handle cannot be resized nothing is copied into it, but the recorder is deleted all
  // the same and the port stops recording.
  if (LastMemoryError() == 0) {
    if (rec->bytes.size() > size_t(pict::kPictureHeaderBytes)) {
      std::memcpy(*pic, rec->bytes.data(), rec->bytes.size());
    }
    // Written after the stream is copied, since it replaces the big-endian header words at the
    // start with machine-order ones. The size word keeps the low 16 bits: 70000 bytes are stored
    // as 4464.
    int16_t words[5] = {int16_t(uint16_t(total & 0xFFFF)), rec->frame.top, rec->frame.left,
                        rec->frame.bottom, rec->frame.right};
    std::memcpy(*pic, words, sizeof(words));
  }
  delete rec;
}

void StandardPutPictureProc(const void* data, int16_t byteCount) {
  // The procedure is given no port, hence the current one. With no recording there, the bytes are
  // dropped.
  PictureRecorder* rec = RecorderOf(CurrentPort());
  if (!rec || !data || byteCount <= 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  rec->bytes.insert(rec->bytes.end(), p, p + byteCount);
}

void AddPictureComment(int16_t kind, int16_t dataSize, Handle data) {
  GrafPtr port = CurrentPort();
  // Called whether or not a picture is open, so a replaced comment procedure sees comments outside
  // recordings too.
  if (port) ProcsOf(port).comment(kind, dataSize, data);
}

void StandardCommentProc(int16_t kind, int16_t dataSize, Handle data) {
  RecordComment(CurrentPort(), kind, dataSize, data);
}

void RecordComment(GrafPtr port, int16_t kind, int16_t dataSize, Handle data) {
  if (!RecorderOf(port)) return;
  ByteWriter w;
  w.BE16(uint16_t(kind));
  if (!data || dataSize <= 0) {
    EmitOp(port, pict::kShortComment, w);
    return;
  }
  int32_t have = HandleByteSize(data);
  // The length written is cut to what the handle holds, so the count and the data after it agree:
  // asking for 100 bytes of a 40-byte handle records 40.
  int32_t n = std::min<int32_t>(dataSize, have);
  w.BE16(uint16_t(n));
  w.Bytes(*data, size_t(n));
  EmitOp(port, pict::kLongComment, w);
}

void RecordOriginChange(GrafPtr port, int16_t dh, int16_t dv) {
  if (!RecorderOf(port)) return;
  ByteWriter w;
  w.BE16(uint16_t(dh));
  w.BE16(uint16_t(dv));
  EmitOp(port, pict::kOrigin, w);
}

void RecordLine(GrafPtr port, Point from, Point to) {
  if (!RecorderOf(port)) return;
  Sync(port, kSyncPen);
  ByteWriter w;
  // Both ends are written, so the line does not depend on where an earlier opcode left the pen.
  PutPoint(w, from);
  PutPoint(w, to);
  EmitOp(port, pict::kLine, w);
}

void RecordRect(GrafPtr port, int16_t verb, const Rect& r) {
  if (!RecorderOf(port) || !ValidVerb(verb)) return;
  Sync(port, SyncForVerb(verb));
  ByteWriter w;
  PutRect(w, r);
  EmitOp(port, uint16_t(pict::kRectBase + verb), w);
}

void RecordRoundRect(GrafPtr port, int16_t verb, const Rect& r, int16_t ovalWidth,
                     int16_t ovalHeight) {
  PictureRecorder* rec = RecorderOf(port);
  if (!rec || !ValidVerb(verb)) return;
  Sync(port, SyncForVerb(verb));
  if (rec->ovalSize.h != ovalWidth || rec->ovalSize.v != ovalHeight) {
    // A Point takes vertical first, so the height precedes the width here.
    rec->ovalSize = {ovalHeight, ovalWidth};
    ByteWriter o;
    PutPoint(o, rec->ovalSize);
    EmitOp(port, pict::kOvalSize, o);
  }
  ByteWriter w;
  PutRect(w, r);
  EmitOp(port, uint16_t(pict::kRoundRectBase + verb), w);
}

void RecordOval(GrafPtr port, int16_t verb, const Rect& r) {
  if (!RecorderOf(port) || !ValidVerb(verb)) return;
  Sync(port, SyncForVerb(verb));
  ByteWriter w;
  PutRect(w, r);
  EmitOp(port, uint16_t(pict::kOvalBase + verb), w);
}

void RecordArc(GrafPtr port, int16_t verb, const Rect& r, int16_t startAngle, int16_t arcAngle) {
  if (!RecorderOf(port) || !ValidVerb(verb)) return;
  Sync(port, SyncForVerb(verb));
  ByteWriter w;
  PutRect(w, r);
  w.BE16(uint16_t(startAngle));
  w.BE16(uint16_t(arcAngle));
  EmitOp(port, uint16_t(pict::kArcBase + verb), w);
}

void RecordPolygon(GrafPtr port, int16_t verb, PolyHandle poly) {
  if (!RecorderOf(port) || !ValidVerb(verb)) return;
  std::vector<Point> pts = PolygonPoints(poly);
  // The size covers its own word, the bounding box and 4 bytes a point: 2 + 8 + 4 * 4 = 26 for
  // four points. The limit is tested before Sync, so a polygon that is too large adds nothing to
  // the stream, not even state.
  int32_t bytes = pict::kPictureHeaderBytes + int32_t(pts.size()) * 4;
  if (bytes > 32767) return;  // too large for the format's size word
  Sync(port, SyncForVerb(verb));
  ByteWriter w;
  w.BE16(uint16_t(bytes));
  PutRect(w, (*poly)->polyBBox);
  for (Point p : pts) PutPoint(w, p);
  EmitOp(port, uint16_t(pict::kPolygonBase + verb), w);
}

void RecordRegion(GrafPtr port, int16_t verb, const gfx::Region& rgn) {
  if (!RecorderOf(port) || !ValidVerb(verb)) return;
  Sync(port, SyncForVerb(verb));
  EmitRegionOp(port, uint16_t(pict::kRegionBase + verb), rgn);
}

void RecordText(GrafPtr port, const uint8_t* text, int32_t count) {
  if (!RecorderOf(port) || count <= 0) return;
  Sync(port, kSyncText);
  ByteWriter w;
  // The pen location goes with the text, so each run is placed independently of the one before.
  PutPoint(w, port->penLoc);
  w.U8(uint8_t(count));
  w.Bytes(text, size_t(count));
  EmitOp(port, pict::kLongText, w);
}

void RecordPixels(GrafPtr port, const gfx::Surface& src, const Rect& srcRect,
                  const Rect& dstRect, int16_t mode, const gfx::Region* mask) {
  if (!RecorderOf(port)) return;
  Rect area = gfx::SectRect(srcRect, src.Bounds());
  int32_t width = area.right - area.left;
  int32_t height = area.bottom - area.top;
  // The row length must stay below the two top bits of its word, which carry flags. The widest
  // image recorded is 4095 pixels, 16380 bytes a row; at 4096 pixels the drawing is left out.
  if (width <= 0 || height <= 0 || width * 4 > 0x3FFF) return;
  Sync(port, 0);
  int32_t rowBytes = width * 4;
  // Rows of 8 bytes or more are packed as three planes (red, green, blue);
  // narrower rows keep whole pixels.
  std::vector<uint8_t> rows(size_t(rowBytes) * size_t(height));
  for (int32_t y = 0; y < height; y++) {
    const uint32_t* px = src.Row(area.top + y) + area.left;
    uint8_t* out = rows.data() + size_t(y) * size_t(rowBytes);
    for (int32_t x = 0; x < width; x++) {
      uint32_t c = px[x] & gfx::kColorMask;
      // True only for an image one pixel wide (4 bytes a row). From two pixels on, the row is
      // split: at width 2 the reds take bytes 0 and 1, the greens 2 and 3, the blues 4 and 5.
      if (rowBytes < 8) {
        StoreBE32(out + 4 * x, c);
      } else {
        out[x] = uint8_t(c >> 16);
        out[width + x] = uint8_t(c >> 8);
        out[2 * width + x] = uint8_t(c);
      }
    }
  }
  ByteWriter w;
  w.BE32(0x000000FF);  // base address slot, unused in a picture
  // The top bit marks the record as a pixel map; RecordBitMap writes its row length with that bit
  // clear.
  w.BE16(uint16_t(rowBytes | 0x8000));
  PutRect(w, area);
  w.BE16(0);                     // pixel map version
  w.BE16(4);                     // pack type: by component
  w.BE32(0);                     // pack size
  w.BE32(0x00480000);            // 72 dpi across
  w.BE32(0x00480000);            // and down
  w.BE16(16);                    // direct pixels
  w.BE16(32);                    // bits per pixel
  w.BE16(3);                     // components
  w.BE16(8);                     // bits per component
  w.BE32(0);                     // plane bytes
  w.BE32(0);                     // colour table
  w.BE32(0);                     // reserved
  PutRect(w, area);
  PutRect(w, dstRect);
  w.BE16(uint16_t(mode));
  if (mask) {
    std::vector<uint8_t> bytes;
    // The opcode is still in the local writer, so giving up here leaves no partial opcode behind.
    // State already written by Sync stays valid, as the recorder has noted it.
    if (gfx::EncodeRegion(*mask, &bytes) != 0) return;
    w.Bytes(bytes.data(), bytes.size());
  }
  // Packed planes use the plane width as the row length.
  std::vector<uint8_t> packed;
  for (int32_t y = 0; y < height; y++) {
    const uint8_t* row = rows.data() + size_t(y) * size_t(rowBytes);
    if (rowBytes < 8) {
      w.Bytes(row, size_t(rowBytes));
      continue;
    }
    packed.clear();
    // Only the three colour planes are packed; the last quarter of the row buffer is unused.
    PackBitsAppend(row, size_t(width) * 3, &packed);
    // The count's width follows the declared row length of 4 bytes a pixel, not the 3 that are
    // packed: width 62 (248) uses one byte, width 63 (252) uses two.
    if (rowBytes > 250) {
      w.BE16(uint16_t(packed.size()));
    } else {
      w.U8(uint8_t(packed.size()));
    }
    w.Bytes(packed.data(), packed.size());
  }
  EmitOp(port, mask ? pict::kDirectBitsRegion : pict::kDirectBitsRect, w);
}

void RecordBitMap(GrafPtr port, const BitMap& src, const Rect& srcRect, const Rect& dstRect,
                  int16_t mode, const gfx::Region* mask) {
  if (!RecorderOf(port) || !src.baseAddr) return;
  // Drops the two flag bits and keeps the length.
  int32_t rowBytes = src.rowBytes & 0x3FFF;
  int32_t height = src.bounds.bottom - src.bounds.top;
  if (rowBytes <= 0 || height <= 0) return;
  Sync(port, 0);
  std::vector<uint8_t> rows(size_t(rowBytes) * size_t(height));
  // The whole bit map is recorded, not just srcRect; the bounds and source rectangle written below
  // let a reader pick out the part that was drawn.
  std::memcpy(rows.data(), src.baseAddr, rows.size());
  ByteWriter w;
  w.BE16(uint16_t(rowBytes));
  PutRect(w, src.bounds);
  PutRect(w, srcRect);
  PutRect(w, dstRect);
  w.BE16(uint16_t(mode));
  if (mask) {
    std::vector<uint8_t> bytes;
    if (gfx::EncodeRegion(*mask, &bytes) != 0) return;
    w.Bytes(bytes.data(), bytes.size());
  }
  PutRows(w, rows, rowBytes, height);
  // Follows the limit PutRows used for the rows, with the region forms chosen when a mask was
  // written after the mode.
  uint16_t op = rowBytes < 8 ? (mask ? pict::kBitsRegion : pict::kBitsRect)
                             : (mask ? pict::kPackBitsRegion : pict::kPackBitsRect);
  EmitOp(port, op, w);
}
