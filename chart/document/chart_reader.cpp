/*
 * Reads a chart document from a file or a block of memory, or an embedded chart from inside a
 * larger block, into live objects. ReadChartDocument and ReadEmbeddedChartFromBlock set up the
 * document's stream; the Reader then pulls the parts through ChartStreamRead in stored order. The
 * stream holds the position, byte order, version and first error, and after an error further reads
 * fail with it. New blocks are mostly hung into their owner before they are filled, so a failure
 * is cleaned up by disposing of the owner. Objects must be read before the links, which look them
 * up by id.
 */
#include "chart/document/chart_reader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_codec.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/tbx/text_edit.h"

using namespace chart_layout;
using namespace chart_codec;

namespace {

// Groups nest at most this deep; a deeper stream is damaged.
constexpr int32_t kDeepestGroup = 64;

struct Reader {
  ChartDocument* d;
  bool foreign() const { return d->stream.swap; }

  int16_t Read(int32_t count, void* destination) { return ChartStreamRead(count, destination, d); }
  // The first error stays: once one is set, a later Fail answers that one and drops its own
  // argument.
  int16_t Fail(int16_t error) {
    if (d->stream.error == 0) d->stream.error = error;
    return d->stream.error;
  }
  // What the source still holds, for the checks before an allocation; a
  // file answers as much as anything may ask.
  int64_t Left() const {
    if (d->stream.source == nullptr) return INT64_MAX;
    return int64_t(d->stream.size) - d->stream.position;
  }
  // Guards allocations against a damaged count: if 100 bytes are left and a count claims 5000
  // entries of 4 bytes, the 20000 are refused before memory is taken. For a file source the test
  // always passes, and the read itself fails instead.
  int16_t Need(int64_t bytes) { return bytes > Left() ? Fail(kChartReadPastEnd) : 0; }

  int16_t Read8(uint8_t* v) { return Read(1, v); }
  int16_t Read16(int16_t* v) {
    uint8_t b[2];
    if (int16_t e = Read(2, b)) return e;
    *v = int16_t(Load16(b, foreign()));
    return 0;
  }
  int16_t Read32(int32_t* v) {
    uint8_t b[4];
    if (int16_t e = Read(4, b)) return e;
    *v = int32_t(Load32(b, foreign()));
    return 0;
  }
  // Reads `stored` bytes into a block of `room`: the first min(stored,
  // room) land, the rest is skipped.
  int16_t ReadClipped(int32_t stored, uint8_t* block, int32_t room) {
    // With 300 stored and room for 126, 126 bytes land and 174 are skipped; with 100 stored, the
    // last 26 bytes of the block keep what they held. The test for 0 is needed because
    // ChartStreamRead treats an empty read as an error.
    const int32_t take = stored < room ? stored : room;
    if (take > 0)
      if (int16_t e = Read(take, block)) return e;
    return Skip(stored - take);
  }
  int16_t Skip(int32_t count) {
    uint8_t scratch[256];
    // 600 bytes go as 256, 256 and 88. A count of 0 or less reads nothing, so ReadClipped can call
    // this without a check.
    while (count > 0) {
      const int32_t n = count < 256 ? count : 256;
      if (int16_t e = Read(n, scratch)) return e;
      count -= n;
    }
    return 0;
  }

  // A 32-bit length and that many bytes; a negative length gives none.
  int16_t ReadCounted(Handle* out) {
    *out = nullptr;
    int32_t length = 0;
    if (int16_t e = Read32(&length)) return e;
    // Callers can tell no block from an empty one: a length of -1 leaves null, while 0 gives a
    // handle of zero bytes.
    if (length < 0) return 0;
    if (int16_t e = Need(length)) return e;
    Handle h = NewChartHandle(length);
    if (h == nullptr) return Fail(ChartMemoryError());
    if (length > 0)
      if (int16_t e = Read(length, *h)) {
        DisposeChartHandle(h);
        return e;
      }
    *out = h;
    return 0;
  }
  int16_t ReadCountedToSlot(uint8_t* slot) {
    Handle h = nullptr;
    if (int16_t e = ReadCounted(&h)) return e;
    SetSlotHandle(slot, h);
    return 0;
  }
  // A 16-bit count that is not negative.
  int16_t ReadCount(int16_t* n) {
    if (int16_t e = Read16(n)) return e;
    return *n < 0 ? Fail(kChartNotDocument) : 0;
  }

  int16_t ReadObjectList(Handle* out, int32_t depth);
  int16_t ReadObject(Handle* out, int32_t depth);
  int16_t ReadTextData(Handle object);
  int16_t ReadChartRecord(Handle* out);
  int16_t ReadChartBody(Handle chart);
  void ConvertReferenceName(Handle reference);
  int16_t ReadStyleList(int32_t entryBytes, const Layout& layout, uint8_t* slot);
  int16_t ReadTypedArray(uint8_t* slot);
  int16_t ReadRecordWithBlock(uint8_t* record, bool title);
  int16_t ReadTail2D(uint8_t* p, Handle chart);
  int16_t ReadTail3D(uint8_t* p, Handle chart);
  int16_t ReadLinks();
};

int16_t Reader::ReadObjectList(Handle* out, int32_t depth) {
  *out = nullptr;
  int16_t count = 0;
  if (int16_t e = ReadCount(&count)) return e;
  if (count > kObjectListLongest) return Fail(kObjectListTooLong);
  // Each object starts with a 4-byte size, so a list of n objects needs at least 4n more bytes.
  if (int16_t e = Need(int64_t(count) * 4)) return e;
  Handle list = nullptr;
  if (int16_t e = NewChartObjectList(0, &list)) return Fail(e);
  for (int16_t n = 1; n <= count; ++n) {
    Handle object = nullptr;
    int16_t e = ReadObject(&object, depth);
    if (e == 0) {
      // Until it is appended the object belongs to no list, so it is freed by itself; disposing of
      // the list then frees those already in it.
      e = AppendToChartObjectList(object, list);
      if (e != 0) {
        DisposeChartObject(d, &object);
        e = Fail(e);
      }
    }
    if (e != 0) {
      DisposeChartObjectList(d, &list);
      return e;
    }
  }
  *out = list;
  return 0;
}

// The slots a stored object block holds meaning nothing here: cleared
// before anything can fail, then filled from the tail.
void ClearObjectSlots(uint8_t* p, int32_t kind) {
  switch (kind) {
    case kTextKind:
      std::memset(p + kObjectCachedDrawing, 0, 22);
      Put32(p, kTextEditSlot, 0);
      Put32(p, kTextReferences, 0);
      break;
    case kPictureKind:
      std::memset(p + kObjectCachedDrawing, 0, 22);
      Put32(p, kPictureHandle, 0);
      break;
    case kChartKind:
      Put32(p, kChartRecordSlot, 0);
      break;
    case kImageKind:
      std::memset(p + kObjectCachedDrawing, 0, 22);
      Put32(p, kImagePixels, 0);
      break;
    case kPolygonKind:
      Put32(p, kPolygonPoints, 0);
      break;
    case kGroupKind:
      Put32(p, kGroupMemberList, 0);
      break;
    default:
      break;
  }
}

const Layout* KindLayout(int32_t kind) {
  switch (kind) {
    case kTextKind: return &kTextObject;
    case kPictureKind: return &kPictureObject;
    case kImageKind: return &kImageObject;
    case kRectangleKind: return &kRectangleObject;
    case kPolygonKind: return &kPolygonObject;
    case kArcKind: return &kArcObject;
    case kLineKind: return &kLineObject;
    default: return nullptr;
  }
}

int16_t Reader::ReadObject(Handle* out, int32_t depth) {
  *out = nullptr;
  int32_t size = 0;
  if (int16_t e = Read32(&size)) return e;
  // The largest fixed part (an image's) with the longest name record.
  if (size < 1 || size > ObjectRecordSize(kImageKind) + kNameRecordLongest) return Fail(kChartNotDocument);
  if (int16_t e = Need(size)) return e;
  Handle object = NewChartHandle(size);
  if (object == nullptr) return Fail(ChartMemoryError());
  uint8_t* p = Bytes(object);
  if (int16_t e = Read(size, p)) {
    DisposeChartHandle(object);
    return e;
  }
  const int32_t kind = p[kObjectKind];
  const int32_t fixed = ObjectRecordSize(kind);
  // The stored size must be exactly the kind's fixed part plus the trailing bytes its link size
  // names: a fixed part of 60 with a link size of 8 is accepted at 68 only.
  if (size < fixed || size - fixed != p[kObjectLinkSize] || (fixed > 0 && fixed < 30)) {
    DisposeChartHandle(object);
    return Fail(kChartNotDocument);
  }
  // Up to here a failure frees the bare block; once the slots are cleared, DisposeChartObject can
  // walk them.
  ClearObjectSlots(p, kind);
  if (foreign()) {
    TurnBlock(p, fixed, kObjectHead);
    if (const Layout* layout = KindLayout(kind)) TurnBlock(p, fixed, *layout);
  }
  if (fixed >= 4) Put16(p, kObjectFlags, S16(p, kObjectFlags) & kObjectStoredFlags);
  int16_t e = 0;
  switch (kind) {
    case kTextKind:
      e = ReadTextData(object);
      break;
    case kPictureKind: {
      Handle picture = nullptr;
      e = ReadCounted(&picture);
      // A stored picture is big-endian throughout; in memory its size word
      // and frame are this machine's, as the layer's pictures hold them
      // (its opcodes stay big-endian).
      if (e == 0 && picture != nullptr && HandleByteSize(picture) >= 10)
        for (int32_t at = 0; at < 10; at += 2) {
          // The big-endian load is used whatever foreign() says. Five words are turned, the size
          // and the four sides of the frame, which is why the block must have 10 bytes; the bytes
          // 00 64 become 100.
          const int16_t v = int16_t(LoadBE16(Bytes(picture) + at));
          std::memcpy(Bytes(picture) + at, &v, 2);
        }
      if (e == 0) SetSlotHandle(p + kPictureHandle, picture);
      break;
    }
    case kChartKind: {
      Handle chart = nullptr;
      e = ReadChartRecord(&chart);
      if (e == 0) SetSlotHandle(p + kChartRecordSlot, chart);
      break;
    }
    case kImageKind: {
      Handle pixels = nullptr;
      e = ReadCounted(&pixels);
      if (e == 0) {
        SetSlotHandle(p + kImagePixels, pixels);
        Put32(p, kImageByteSize, uint32_t(ChartHandleSize(pixels)));
        Put8(p, kImageTemporary, 0);
        Put16(p, kImageDepth, 1);
      }
      break;
    }
    case kPolygonKind: {
      int16_t count = 0;
      e = ReadCount(&count);
      if (e == 0) e = Need(int64_t(count) * 8);
      if (e != 0) break;
      // A count word and 8 bytes a point: 5 points take 42 bytes, 40 of them read to offset 2. The
      // block is in its slot before the read, so a failure there frees it with the object.
      Handle points = NewChartHandle(2 + 8 * int32_t(count));
      if (points == nullptr) {
        e = Fail(ChartMemoryError());
        break;
      }
      Put16(Bytes(points), 0, count);
      SetSlotHandle(p + kPolygonPoints, points);
      if (count > 0) e = Read(8 * int32_t(count), Bytes(points) + 2);
      if (e == 0 && foreign()) Swap32Run(Bytes(points) + 2, 8 * int32_t(count));
      break;
    }
    case kGroupKind: {
      // The outermost list is read at depth 0, so groups at depths 0 to 63 are taken and one at 64
      // fails. Without the limit a damaged stream could recurse until the stack runs out.
      if (depth >= kDeepestGroup) {
        e = Fail(kChartNotDocument);
        break;
      }
      Handle members = nullptr;
      e = ReadObjectList(&members, depth + 1);
      if (e == 0) SetSlotHandle(p + kGroupMemberList, members);
      break;
    }
    default:
      break;
  }
  if (e != 0) {
    DisposeChartObject(d, &object);
    return e;
  }
  *out = object;
  return 0;
}

// The text record, the characters and their style runs, then the text
// references.
int16_t Reader::ReadTextData(Handle object) {
  uint8_t record[18];
  if (int16_t e = Read(18, record)) return e;
  if (foreign()) TurnBlock(record, 18, kTextRecord);
  Handle characters = nullptr, styles = nullptr;
  if (int16_t e = ReadCounted(&characters)) return e;
  int16_t e = ReadCounted(&styles);
  std::vector<StyleScrapEntry> runs;
  if (e == 0 && styles != nullptr && HandleByteSize(styles) > 0) {
    const uint8_t* s = Bytes(styles);
    const int32_t size = HandleByteSize(styles);
    // A block of one byte cannot hold the count, so it becomes -1 and fails like any negative
    // count. A count of 3 needs 2 + 3 * kTextRunBytes bytes; spare bytes at the end are allowed.
    const int16_t count = size >= 2 ? int16_t(Load16(s, foreign())) : int16_t(-1);
    if (count < 0 || 2 + int64_t(count) * kTextRunBytes > size) {
      e = Fail(kChartNotDocument);
    } else {
      for (int16_t n = 0; n < count; ++n) {
        uint8_t run[kTextRunBytes];
        std::memcpy(run, s + 2 + kTextRunBytes * n, kTextRunBytes);
        if (foreign()) TurnBlock(run, kTextRunBytes, kTextRun);
        StyleScrapEntry entry{};
        entry.start = S32(run, 0);
        entry.lineHeight = S16(run, 4);
        entry.ascent = S16(run, 6);
        entry.style.font = S16(run, 8);
        entry.style.face = run[10];
        entry.style.pad = run[11];
        entry.style.size = S16(run, 12);
        entry.style.color = RGBColor{uint16_t(S16(run, 14)), uint16_t(S16(run, 16)), uint16_t(S16(run, 18))};
        runs.push_back(entry);
      }
    }
  }
  if (e == 0) {
    const Rect destination = RectAt(record, 2);
    const Rect view = RectAt(record, 10);
    TextEditRecord* te = NewStyledText(&destination, &view);
    SetTextAlignment(d, false, int8_t(record[0]), te);
    te->breakOnlyAtReturns = record[1] != 0;
    Handle scrap = nullptr;
    if (!runs.empty()) {
      const std::vector<uint8_t> bytes = EncodeStyleScrap(runs);
      scrap = NewChartHandle(int32_t(bytes.size()));
      if (scrap == nullptr) e = Fail(ChartMemoryError());
      else std::memcpy(*scrap, bytes.data(), bytes.size());
    }
    if (e == 0) InsertStyledText(d, false, characters == nullptr ? nullptr : *characters, ChartHandleSize(characters),
                                 scrap, te);
    DisposeChartHandle(scrap);
    RelayoutText(te);
    // The text record goes to the object even when the scrap could not be made, so that the
    // caller's DisposeChartObject frees it.
    SetObjectTextEdit(object, te);
  }
  DisposeChartHandle(characters);
  DisposeChartHandle(styles);
  if (e != 0) return e;
  int16_t count = 0;
  if (int16_t e2 = ReadCount(&count)) return e2;
  if (int16_t e2 = Need(int64_t(count) * 2)) return e2;
  Handle list = nullptr;
  if (int16_t e2 = NewHandleList(count, &list)) return Fail(e2);
  // The list, and each reference below, is attached before the next read, so that whatever fails
  // later is freed with the object.
  SetSlotHandle(SlotIn(object, kTextReferences), list);
  for (int16_t n = 1; n <= count; ++n) {
    int16_t length = 0;
    if (int16_t e2 = Read16(&length)) return e2;
    if (length < 14) return Fail(kChartNotDocument);
    if (int16_t e2 = Need(length)) return e2;
    Handle reference = NewChartHandle(length);
    if (reference == nullptr) return Fail(ChartMemoryError());
    SetSlotHandle(Bytes(list) + 2 + 4 * (n - 1), reference);
    if (int16_t e2 = Read(length, *reference)) return e2;
    if (foreign()) {
      // The block is turned first, because ConvertReferenceName reads the name length out of it.
      TurnBlock(Bytes(reference), length, kTextReference);
      ConvertReferenceName(reference);
    }
  }
  return 0;
}

// The name or tokens of a text reference written in the other byte order go
// through the host's conversion and come back in place (at most as long as
// they were); a host that cannot convert leaves them as stored.
void Reader::ConvertReferenceName(Handle reference) {
  constexpr int32_t kNameLength = 8, kName = 14;
  const int32_t size = HandleByteSize(reference);
  const int32_t length = S16(Bytes(reference), kNameLength);
  // A name length that is zero, negative or past the end is left alone: with a block of 24 bytes,
  // a length of 10 fits exactly and 11 does not.
  if (length <= 0 || kName + length > size) return;
  Handle text = NewChartHandle(length);
  if (text == nullptr) return;
  std::memcpy(*text, Bytes(reference) + kName, size_t(length));
  // The host works on a separate handle and may leave it at another size. No more than the old
  // length is copied back, so the reference keeps its size.
  if (ChartLoadFromHandle(text) == 0 && IsChartHandle(text)) {
    const int32_t converted = HandleByteSize(text) < length ? HandleByteSize(text) : length;
    std::memcpy(Bytes(reference) + kName, *text, size_t(converted));
  }
  DisposeChartHandle(text);
}

int16_t Reader::ReadStyleList(int32_t entryBytes, const Layout& layout, uint8_t* slot) {
  int16_t count = 0;
  if (int16_t e = ReadCount(&count)) return e;
  if (int16_t e = Need(int64_t(count) * entryBytes)) return e;
  Handle list = NewChartHandle(kStyleListHeader + entryBytes * int32_t(count));
  if (list == nullptr) return Fail(ChartMemoryError());
  Put16(Bytes(list), 0, count);
  SetSlotHandle(slot, list);
  // A count of 0 still leaves a list in the slot, with just its header. The read is passed over
  // because an empty read is an error.
  if (count == 0) return 0;
  if (int16_t e = Read(entryBytes * int32_t(count), Bytes(list) + kStyleListHeader)) return e;
  if (foreign())
    for (int16_t n = 0; n < count; ++n) TurnBlock(Bytes(list) + kStyleListHeader + entryBytes * n, entryBytes, layout);
  return 0;
}

int16_t Reader::ReadTypedArray(uint8_t* slot) {
  uint8_t head[kTypedArrayHeader];
  if (int16_t e = Read(kTypedArrayHeader, head)) return e;
  if (foreign()) TurnBlock(head, kTypedArrayHeader, kTypedArrayHead);
  const int16_t kind = S16(head, kValueListType);
  const int16_t elementSize = S16(head, kValueListItemSize);
  const int32_t count = S32(head, kValueListCount);
  // Each kind has its element size (a stored real is 10 bytes); inline
  // texts hold at least their length byte.
  const int16_t expected = kind == kValueReal ? int16_t(10) : ValueItemSize(kind, 0);
  const bool sized = kind == kValueAlpha ? elementSize >= 1 : (expected > 0 && elementSize == expected);
  if (count < 0 || !sized) return Fail(kChartNotDocument);
  const int64_t bytes = int64_t(count) * elementSize;
  // Texts lie outside the array, each with a 4-byte length in front, so 4 bytes apiece is the
  // least they can take.
  if (int16_t e = Need(kind == kValueText ? int64_t(count) * 4 : bytes)) return e;
  // Both factors come from the stream, so the product is kept in 64 bits and checked before it is
  // cut to a 32-bit handle size.
  if (bytes + kTypedArrayHeader > INT32_MAX) return Fail(kChartNotDocument);
  Handle array = NewChartHandle(int32_t(bytes) + kTypedArrayHeader);
  if (array == nullptr) return Fail(ChartMemoryError());
  uint8_t* p = Bytes(array);
  std::memcpy(p, head, kTypedArrayHeader);
  if (kind == kValueText) {
    // Nothing is freed through the elements until each has its block.
    Put32(p, kValueListCount, 0);
    SetSlotHandle(slot, array);
    for (int32_t n = 0; n < count; ++n) {
      Handle text = nullptr;
      if (int16_t e = ReadCounted(&text)) return e;
      // The length is kept in 16 signed bits, so 32767 is the longest text.
      if (ChartHandleSize(text) > 32767) {
        DisposeChartHandle(text);
        return Fail(kChartNotDocument);
      }
      uint8_t* element = Bytes(array) + kTypedArrayHeader + int64_t(n) * elementSize;
      Put16(element, kTextItemLength, ChartHandleSize(text));
      SetSlotHandle(element + kTextItemHandle, text);
      // Raised only after the text is in its slot: if the fourth of ten texts cannot be read, the
      // count is 3 and disposal stops there.
      Put32(Bytes(array), kValueListCount, uint32_t(n + 1));
    }
    return 0;
  }
  SetSlotHandle(slot, array);
  if (bytes > 0)
    if (int16_t e = Read(int32_t(bytes), p + kTypedArrayHeader)) return e;
  // Reals are converted by Extended80ToDouble alone and skip the turning below in either byte
  // order.
  if (kind == kValueReal) {
    // The reals shrink in place from 10 to 8 bytes, front to back. Element 2 goes from offset 20
    // to 16 and ends before 24, short of element 3 at 30, so nothing unread is overwritten; going
    // backwards would destroy values still to be converted.
    for (int32_t n = 0; n < count; ++n)
      Extended80ToDouble(p + kTypedArrayHeader + 10 * int64_t(n), p + kTypedArrayHeader + 8 * int64_t(n));
    Put16(p, kValueListItemSize, 8);
  } else if (foreign()) {
    const int32_t width = TypedElementTurnWidth(kind);
    for (int32_t n = 0; width > 0 && n < count; ++n) {
      uint8_t* element = p + kTypedArrayHeader + int64_t(n) * elementSize;
      if (width == 2) Swap16Run(element, elementSize);
      else Swap32Run(element, elementSize);
    }
  }
  return 0;
}

// A 26-byte axis label record with its format block at 14; a title (30
// bytes) carries its text block at 26 too. The stored slots are cleared
// before the blocks are read.
int16_t Reader::ReadRecordWithBlock(uint8_t* record, bool title) {
  if (int16_t e = Read(kLabelBytes, record)) return e;
  ForgetSlot(record + kLabelFormat);
  if (foreign()) TurnBlock(record, kLabelBytes, kLabelRecord);
  if (int16_t e = ReadCountedToSlot(record + kLabelFormat)) return e;
  if (title) return ReadCountedToSlot(record + kTitleText);
  return 0;
}

int16_t Reader::ReadTail2D(uint8_t* p, Handle chart) {
  struct Piece {
    int32_t at, bytes;
  };
  // The pieces follow each other in the stream, 47 bytes in all, but not in the block, where 370
  // to 387 are passed over. The offsets are places in the in-memory record, so a change to that
  // record means a change to this list.
  for (Piece piece : {Piece{335, 1}, Piece{336, 2}, Piece{338, 2}, Piece{340, 16}, Piece{356, 14}, Piece{388, 10},
                      Piece{398, 2}})
    if (int16_t e = Read(piece.bytes, p + piece.at)) return e;
  if (foreign()) TurnBlock(p, kChart2DBytes, kTail2D);
  Extended80ToDouble(p + kTailReal2D, p + kTailReal2D);
  if (int16_t e = ReadStyleList(kFillStyleBytes, kShortFillEntry, p + kChartItemFills)) return e;
  // Reading a list allocates, which may move the chart's block, so its address is taken again.
  p = Bytes(chart);
  if (int16_t e = ReadStyleList(kTextStyleBytes, kItemText, p + kChartItemTexts)) return e;
  p = Bytes(chart);
  if (int16_t e = Read(10, p + kChartLabelPosition)) return e;
  ForgetSlot(p + kChartLabelFormat);
  if (int16_t e = ReadCountedToSlot(p + kChartLabelFormat)) return e;
  if (int16_t e = Read(2 * kAxisBytes, p + kChart2DAxes)) return e;
  if (int16_t e = Read(4 * 18, p + kChart2DGrids)) return e;
  if (foreign()) {
    for (int32_t n = 0; n < 2; ++n) TurnBlock(p + kChart2DAxes + kAxisBytes * n, kAxisBytes, kAxisRecord);
    for (int32_t n = 0; n < 4; ++n) TurnBlock(p + kChart2DGrids + 18 * n, 18, kGridRecord);
  }
  for (int32_t n = 0; n < 2; ++n)
    if (int16_t e = ReadRecordWithBlock(p + kChart2DLabels + kLabelBytes * n, false)) return e;
  for (int32_t n = 0; n < 2; ++n)
    if (int16_t e = ReadRecordWithBlock(p + kChart2DTitles + kTitleBytes * n, true)) return e;
  return 0;
}

int16_t Reader::ReadTail3D(uint8_t* p, Handle) {
  struct Piece {
    int32_t at, bytes;
  };
  // The stream's order differs from the block's: offsets 334 to 341, then 708 to 937, then back to
  // 342 to 539. The gap from 540 to 707 is 168 bytes, as many as the three 26-byte labels and
  // three 30-byte titles read at the end take up.
  for (Piece piece : {Piece{334, 4}, Piece{338, 4}, Piece{708, 2}, Piece{710, 1}, Piece{711, 1}, Piece{712, 90},
                      Piece{802, 136}, Piece{342, 90}, Piece{432, 108}})
    if (int16_t e = Read(piece.bytes, p + piece.at)) return e;
  if (foreign()) {
    TurnBlock(p, kChart3DBytes, kTail3D);
    for (int32_t n = 0; n < 3; ++n) TurnBlock(p + kChartWalls + kChartWallBytes * n, kChartWallBytes, kWallRecord);
    TurnBlock(p + kChartView3D, 136, kView3D);
    for (int32_t n = 0; n < 3; ++n) TurnBlock(p + kChart3DAxes + kAxisBytes * n, kAxisBytes, kAxisRecord);
    for (int32_t n = 0; n < 6; ++n) TurnBlock(p + kChart3DGrids + 18 * n, 18, kGridRecord);
  }
  for (int32_t n = 0; n < 3; ++n)
    if (int16_t e = ReadRecordWithBlock(p + kChart3DLabels + kLabelBytes * n, false)) return e;
  for (int32_t n = 0; n < 3; ++n)
    if (int16_t e = ReadRecordWithBlock(p + kChart3DTitles + kTitleBytes * n, true)) return e;
  return 0;
}

int16_t Reader::ReadChartRecord(Handle* out) {
  *out = nullptr;
  uint8_t twoD = 0;
  if (int16_t e = Read8(&twoD)) return e;
  int16_t stored = 0;
  if (int16_t e = Read16(&stored)) return e;
  if (stored < 0) return Fail(kChartNotDocument);
  const int32_t size = twoD != 0 ? kChart2DBytes : kChart3DBytes;
  Handle chart = NewChartHandle(size);
  if (chart == nullptr) return Fail(ChartMemoryError());
  // The head; what a longer head holds past it is skipped, the frame's
  // fields coming from their own parts below.
  int16_t e = ReadClipped(stored, Bytes(chart), kChartHeadBytes);
  uint8_t* p = Bytes(chart);
  // Cleared even when the read has failed, since the failure path below disposes of the record and
  // would follow stored handles.
  for (int32_t at : {kTipValueFormat, kTipSecondFormat}) ForgetSlot(p + kChartTips + at + kFormatHandle);
  // The record's form follows the leading byte: it chose the block's size.
  if (twoD == 0) p[kChartLayoutFlag] = 0;
  else if (p[kChartLayoutFlag] == 0) p[kChartLayoutFlag] = twoD;
  if (e == 0) {
    // The version is needed at once, to choose between loading the tip texts and clearing their
    // formats, so it is turned ahead of the rest of the head.
    if (foreign()) Swap32InPlace(p + kChartPartVersion);
    if (S32(p, kChartPartVersion) >= 2) LoadTipTexts(d, p + kChartTips);
    else std::memset(p + kChartTips + kTipValueFormat, 0, 2 * kValueFormatBytes);
    if (foreign()) TurnBlock(p, kChartHeadBytes, kChartHead);
    for (int32_t at : kHeadReals) Extended80ToDouble(p + at, p + at);
    if (stored == 126) p[kChartCategoryStep] = p[kChartSeriesStep] = 1;
    e = ReadChartBody(chart);
  }
  if (e != 0) {
    Bytes(chart)[kChartType] = 0;
    DisposeChartRecord(d, &chart);
    return e;
  }
  *out = chart;
  return 0;
}

// The legend, the style and data lists, the form's tail and the labels
// block the chart types take.
int16_t Reader::ReadChartBody(Handle chart) {
  uint8_t* p = Bytes(chart);
  int16_t stored = 0;
  if (int16_t e = ReadCount(&stored)) return e;
  if (int16_t e = ReadClipped(stored, p + kChartLegend, kLegendBytes)) return e;
  ForgetSlot(p + kChartLegend + kLegendEntries);
  if (foreign()) TurnBlock(p + kChartLegend, stored, kLegend);
  // Legend entries: a short FillSpec, (version 7: 16 dropped bytes), the
  // custom byte, the text block.
  int16_t count = 0;
  if (int16_t e = ReadCount(&count)) return e;
  const int32_t extra = d->stream.version == 7 ? 16 : 0;
  // The 5 are the custom byte and the 4-byte length of the text block, so this is the least the
  // entries can take.
  if (int16_t e = Need(int64_t(count) * (kFillStyleBytes + extra + 5))) return e;
  Handle entries = NewChartHandle(kStyleListHeader + kLegendEntryBytes * int32_t(count));
  if (entries == nullptr) return Fail(ChartMemoryError());
  SetSlotHandle(p + kChartLegend + kLegendEntries, entries);
  for (int16_t n = 1; n <= count; ++n) {
    uint8_t* entry = Bytes(entries) + kStyleListHeader + kLegendEntryBytes * (n - 1);
    if (int16_t e = Read(kFillStyleBytes, entry)) return e;
    if (foreign()) TurnFillSpec(entry, false);
    if (int16_t e = Skip(extra)) return e;
    if (int16_t e = Read(1, entry + kLegendEntryCustom)) return e;
    if (int16_t e = ReadCountedToSlot(entry + kLegendEntryText)) return e;
    // The count rises once an entry is whole, so a failure midway leaves only whole entries
    // counted.
    Put16(Bytes(entries), 0, n);
  }
  if (int16_t e = ReadStyleList(kFillStyleBytes, kShortFillEntry, p + kChartSeriesFills)) return e;
  if (int16_t e = ReadStyleList(kLineStyleBytes, kFillEntry, p + kChartSeriesLines)) return e;
  // The series: source field, name block, values.
  if (int16_t e = ReadCount(&count)) return e;
  if (int16_t e = Need(int64_t(count) * 14)) return e;
  Handle series = NewChartHandle(2 + kSeriesEntryBytes * int32_t(count));
  if (series == nullptr) return Fail(ChartMemoryError());
  SetSlotHandle(p + kChartSeriesList, series);
  for (int16_t n = 1; n <= count; ++n) {
    uint8_t* entry = Bytes(series) + 2 + kSeriesEntryBytes * (n - 1);
    int16_t source = 0;
    if (int16_t e = Read16(&source)) return e;
    Put16(entry, kSeriesSource, source);
    // Counted before its name and values are read, unlike a legend entry: if the values fail, the
    // name is already in its slot and has to be reached by the disposal.
    Put16(Bytes(series), 0, n);
    if (int16_t e = ReadCountedToSlot(entry + kSeriesName)) return e;
    if (int16_t e = ReadTypedArray(entry + kSeriesValues)) return e;
  }
  if (int16_t e = ReadTypedArray(p + kChartCategories)) return e;
  if (int16_t e = ReadTypedArray(p + kChartSeriesNames)) return e;
  if (int16_t e = p[kChartLayoutFlag] != 0 ? ReadTail2D(p, chart) : ReadTail3D(p, chart)) return e;
  // The chart type's own part (its options, a pie's slices), read by the
  // type; one written in the other order is turned by the type as it reads.
  Handle part = nullptr;
  if (int16_t e = ReadCounted(&part)) return e;
  int16_t e = 0;
  if (part != nullptr && HandleByteSize(part) > 0) {
    // The type's loader learns the byte order from this global, so it is set for this one call and
    // cleared at once; left set, it would have a later part in this machine's order turned
    // wrongly.
    ChartSwapFlag = foreign();
    e = LoadChartPart(d, part, chart);
    ChartSwapFlag = false;
  }
  DisposeChartHandle(part);
  return e != 0 ? Fail(e) : 0;
}

int16_t Reader::ReadLinks() {
  int16_t count = 0;
  if (int16_t e = ReadCount(&count)) return e;
  if (int16_t e = Need(int64_t(count) * (kLinkRecordBytes + 2))) return e;
  uint8_t* nextSlot = nullptr;
  for (int16_t n = 0; n < count; ++n) {
    Handle link = NewChartHandle(kLinkBlockBytes);
    if (link == nullptr) return Fail(ChartMemoryError());
    // Each link joins the chain before it is filled, the first as the document's head and the
    // later ones in the slot of the link before, so that disposing of the chain reaches them after
    // a failure.
    if (nextSlot == nullptr) d->links = link;
    else SetSlotHandle(nextSlot, link);
    if (int16_t e = Read(kLinkRecordBytes, *link)) return e;
    if (foreign()) TurnBlock(Bytes(link), kLinkRecordBytes, kLink);
    // Byte 4 counts the bytes that follow it, and the record has kLinkRecordBytes - 5 of those. A
    // larger count is cut, so that using it does not run past the record.
    if (Bytes(link)[4] > kLinkRecordBytes - 5) Bytes(link)[4] = kLinkRecordBytes - 5;
    int16_t ids = 0;
    if (int16_t e = ReadCount(&ids)) return e;
    if (ids > kObjectListLongest) return Fail(kObjectListTooLong);
    if (int16_t e = Need(int64_t(ids) * 4)) return e;
    Handle objects = nullptr;
    if (int16_t e = NewChartObjectList(ids, &objects)) return Fail(e);
    SetSlotHandle(SlotIn(link, kLinkObjects), objects);
    for (int16_t k = 1; k <= ids; ++k) {
      int32_t id = 0;
      if (int16_t e = Read32(&id)) return e;
      // The ids are looked up in the document's objects, so those have to be in place first; an id
      // found nowhere fails the whole read.
      Handle object = FindObjectById(true, id, d->objects);
      if (object == nullptr) return Fail(kChartMissingLinkObject);
      SetSlotHandle(Bytes(objects) + 2 + 4 * (k - 1), object);
    }
    nextSlot = SlotIn(link, kLinkNext);
  }
  return 0;
}

}  // namespace

namespace {

// The settings block and the print record into the document.
int16_t ReadSettingsPart(Reader& r) {
  ChartDocument* document = r.d;
  int16_t e = 0;
  // Cleared first, so that a shorter stored block leaves zeros in the settings it does not have.
  std::memset(document->settings, 0, kChartSettingsBytes);
  int32_t stored = 0;
  e = r.Read32(&stored);
  if (e == 0) e = stored < 0 ? r.Fail(kChartNotDocument) : r.ReadClipped(stored, document->settings, kChartSettingsBytes);
  if (e == 0 && r.foreign()) TurnBlock(document->settings, stored, kSettings);
  int16_t printLength = 0;
  if (e == 0) e = r.Read16(&printLength);
  if (e == 0 && printLength < 0) e = r.Fail(kChartNotDocument);
  if (e == 0) {
    // The old print record is not freed here: the caller must have disposed of it or set it aside.
    // The new one gets its full size even when nothing is stored for it.
    document->printRecord = NewChartHandle(kPrintRecordBytes);
    if (document->printRecord == nullptr) e = r.Fail(ChartMemoryError());
  }
  if (e == 0 && printLength > 0) {
    e = r.ReadClipped(printLength, Bytes(document->printRecord), kPrintRecordBytes);
    if (e == 0 && r.foreign()) TurnBlock(Bytes(document->printRecord), printLength, kPrintRecord);
  }
  return e;
}

// The first chart header of the block whose parts fit in it (*swap set
// when it is in the other order); -1 when none.
int32_t FindEmbeddedChart(Handle block, bool* swap) {
  EmbeddedChartHeader header{};
  return FindEmbeddedChartHeader(block, &header, swap);
}

}  // namespace

// With a null document only the objects are read; settings and links need a document to go with.
// The given document's own objects and links are the same afterwards, and the new ones come back
// through the two results.
OSErr ReadEmbeddedChartFromBlock(ChartDocument* document, Handle block, Handle* objects, Handle* links) {
  *objects = nullptr;
  *links = nullptr;
  if (block == nullptr) return kChartNotDocument;
  bool swap = false;
  const int32_t at = FindEmbeddedChart(block, &swap);
  if (at < 0) return kChartNotDocument;
  const int32_t size = HandleByteSize(block);
  if (int64_t(size) - at < kEmbeddedHeaderBytes) return kChartNotDocument;
  uint8_t header[kEmbeddedHeaderBytes];
  std::memcpy(header, Bytes(block) + at, kEmbeddedHeaderBytes);
  if (swap) TurnBlock(header, kEmbeddedHeaderBytes, kEmbeddedHeader);
  const int32_t version = S32(header, 4);
  if (version < kChartOldestVersion) return kChartVersionTooOld;
  if (version > kChartNewestVersion) return kChartVersionTooNew;
  // A document to keep the read state in when the caller gives none.
  ChartDocument* scratch = nullptr;
  ChartDocument* d = document;
  if (d == nullptr) {
    scratch = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    if (scratch == nullptr) return -108;
    d = scratch;
  }
  Reader r{d};
  // Each part is read as a stream of its own bytes.
  auto part = [&](int32_t offsetAt) -> int32_t {
    const int32_t offset = S32(header, offsetAt), length = S32(header, offsetAt + 4);
    // The header was checked: every part lies inside the block.
    if (length < 1) return 0;
    d->stream = ChartStream{};
    // The stream's size is where the part ends, not how long it is, because Left and
    // ChartStreamRead compare it with the position. A header at 100 with an offset of 72 and a
    // length of 50 reads from 172 up to 222.
    d->stream.source = block;
    d->stream.position = at + offset;
    d->stream.size = at + offset + length;
    d->stream.swap = swap;
    d->stream.version = version;
    return length;
  };
  int16_t e = 0;
  Handle list = nullptr;
  const Handle keptObjects = d->objects, keptLinks = d->links;
  if (document != nullptr) {
    const int32_t length = part(12);
    if (length < 0) e = kChartNotDocument;
    else if (length > 0) {
      // ReadSettingsPart replaces the print record without freeing it, so the old one is held back
      // here and returns if the part cannot be read.
      Handle kept = d->printRecord;
      d->printRecord = nullptr;
      e = ReadSettingsPart(r);
      if (e == 0) DisposeChartHandle(kept);
      else {
        DisposeChartHandle(d->printRecord);
        d->printRecord = kept;
      }
    }
  }
  int32_t objectLength = 0;
  if (e == 0) {
    objectLength = part(20);
    if (objectLength < 0) e = kChartNotDocument;
    else if (objectLength > 0) e = r.ReadObjectList(&list, 0);
  }
  // Links name objects by id, so without an object part there is nothing for them to name and they
  // are passed over.
  if (e == 0 && document != nullptr && objectLength > 0) {
    const int32_t length = part(28);
    if (length < 0) {
      e = kChartNotDocument;
    } else if (length > 0) {
      // The links name the objects just read.
      d->objects = list;
      d->links = nullptr;
      e = r.ReadLinks();
      *links = d->links;
      if (e != 0) DisposeLinks(links);
    }
  }
  d->objects = keptObjects;
  d->links = keptLinks;
  if (e != 0) DisposeChartObjectList(d, &list);
  *objects = list;
  const int32_t keptVersion = d->stream.version;
  d->stream = ChartStream{};
  d->stream.version = document != nullptr ? keptVersion : 0;
  std::free(scratch);
  return e;
}

int16_t RemoveEmbeddedChart(Handle block) {
  if (block == nullptr) return 0;
  bool swap = false;
  const int32_t at = FindEmbeddedChart(block, &swap);
  const int32_t size = HandleByteSize(block);
  if (at <= 0 || int64_t(size) - at < kEmbeddedHeaderBytes) return 0;
  uint8_t header[kEmbeddedHeaderBytes];
  std::memcpy(header, Bytes(block) + at, kEmbeddedHeaderBytes);
  if (swap) TurnBlock(header, kEmbeddedHeaderBytes, kEmbeddedHeader);
  int64_t total = S32(header, 8);
  if (total < kEmbeddedHeaderBytes) return kChartNotDocument;
  // A total that runs past the block is cut to its end. With a block of 1000, a chart at 200 and a
  // total of 300, the 500 bytes after the chart move down to 200 and the block shrinks to 700; a
  // total of 900 becomes 800 and leaves 200.
  if (at + total > size) total = size - at;
  std::memmove(Bytes(block) + at, Bytes(block) + at + total, size_t(size - at - total));
  // The block is the caller's, not one of the package's handles.
  ResizeHandle(block, int32_t(size - total));
  return int16_t(LastMemoryError());
}

OSErr ChartStreamRead(int32_t count, void* destination, ChartDocument* document) {
  ChartStream& s = document->stream;
  // After a failure each read answers the same error and leaves the destination alone, until the
  // stream is reset.
  if (s.error != 0) return s.error;
  if (count < 1) return s.error = kChartEmptyRead;
  if (s.source == nullptr) {
    int32_t n = count;
    OSErr e = FSRead(s.fileRef, &n, destination);
    // A file that ends early counts as an error even when FSRead reports none, so a successful
    // read has filled the whole count.
    if (e == 0 && n != count) e = -39;
    return s.error = int16_t(e);
  }
  // Added in 64 bits, since position and count together can pass the 32-bit range. A refused read
  // does not move the position.
  if (int64_t(s.position) + count > s.size) return s.error = kChartReadPastEnd;
  CopyChartBytes(*s.source + s.position, destination, count);
  s.position += count;
  return 0;
}

OSErr ReadChartDocument(ChartDocument* document, Handle source, int16_t fileRef) {
  ChartStream& s = document->stream;
  s = ChartStream{};
  s.source = source;
  s.fileRef = fileRef;
  s.size = source == nullptr ? 0 : HandleByteSize(source);
  Reader r{document};
  int16_t e = 0;
  uint8_t head[4];
  e = r.Read(4, head);
  if (e == 0) {
    const uint32_t signature = LoadLE32(head);
    // The signature tells the byte order: read as little-endian it is either kSignature or its
    // mirror image, and the latter means that later values are turned. The mark has to be set
    // before the version is read.
    if (signature == ByteSwap32(kSignature)) s.swap = true;
    else if (signature != kSignature) e = kChartNotDocument;
  }
  int32_t version = 0;
  if (e == 0) e = r.Read32(&version);
  if (e == 0 && version < kChartOldestVersion) e = kChartVersionTooOld;
  if (e == 0 && version > kChartNewestVersion) e = kChartVersionTooNew;
  if (e == 0) e = r.Skip(6);
  if (e != 0) {
    s = ChartStream{};
    return e;
  }
  s.version = version;
  // The old contents go only after signature and version have been accepted, so a wrong file
  // leaves them as they were. A failure after this point leaves the document emptied.
  DisposeChartContents(document);
  e = ReadSettingsPart(r);
  if (e == 0) e = r.ReadObjectList(&document->objects, 0);
  if (e == 0) e = r.ReadLinks();
  if (e != 0) DisposeChartContents(document);
  const int32_t keptVersion = s.version;
  s = ChartStream{};
  s.version = keptVersion;
  return e;
}
