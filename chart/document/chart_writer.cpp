/*
 * Turns a chart document into a byte stream, in a handle or an open file, and puts finished files
 * in the place of old ones. An entry function sets up the document's `output`, a Writer walks the
 * settings, objects and links, and the bytes end in WriteBytes, which adds them at the current
 * position. The Writer's methods return no error; it stays in `output.error`, which the entry
 * function reads at the end. One document has one `output`, so two writes of the same document
 * must not overlap. The pieces follow each other without names or offsets, so changing their order
 * changes the format.
 */
#include "chart/document/chart_writer.h"

#include <cstring>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/document/chart_codec.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"

using namespace chart_layout;
using namespace chart_codec;

void WriteBytes(ChartDocument* document, int32_t count, const void* data) {
  ChartOutput& o = document->output;
  if (o.error != 0) return;
  if (count <= 0) {
    o.error = kChartEmptyWrite;
    return;
  }
  // Without a handle the bytes go straight to the file at its current mark. `position` and
  // `capacity` serve the handle branch and stay unchanged here, which is why SaveDocument asks the
  // file for its mark at the end.
  if (o.handle == nullptr) {
    int32_t written = count;
    OSErr e = FSWrite(o.fileRef, &written, data);
    // A write that reports success but took fewer bytes than asked becomes an error, so a
    // truncated stream is never taken for a complete one.
    if (e == 0 && written != count) e = -34;
    o.error = int16_t(e);
    return;
  }
  // The sum is made in 64 bits, so a position near INT32_MAX cannot wrap to a negative end. With
  // capacity 100, position 90 and count 20, the end is 110 and the handle grows to 1124 bytes.
  const int64_t end = int64_t(o.position) + count;
  if (end > o.capacity) {
    int64_t capacity = o.capacity;
    while (capacity < end) capacity += 1024;
    if (capacity > INT32_MAX) {
      o.error = -108;
      return;
    }
    ResizeHandle(o.handle, int32_t(capacity));
    const OSErr e = LastMemoryError();
    // The size is compared as well as the error code, because the copy below relies on the full
    // new capacity being there.
    if (e != 0 || HandleByteSize(o.handle) != capacity) {
      o.error = int16_t(e != 0 ? e : OSErr(-108));
      return;
    }
    o.capacity = int32_t(capacity);
  }
  // `*o.handle` is read after the resize, since growing a handle may move its block.
  std::memcpy(*o.handle + o.position, data, size_t(count));
  o.position += count;
}

namespace {

// Serializes the parts of one document. It holds nothing but the document pointer, so a temporary
// Writer is as good as a kept one: position and error live in the document's `output`.
struct Writer {
  ChartDocument* d;

  int16_t error() const { return d->output.error; }
  void Fail(int16_t e) {
    // Keeps an earlier error, so what the caller gets is the cause and not a later consequence.
    if (d->output.error == 0) d->output.error = e;
  }
  // Bytes known to be there; an empty run writes nothing.
  void Raw(int32_t count, const void* data) {
    // Empty runs are filtered out here because WriteBytes takes a count of 0 as an error and would
    // stop the whole save.
    if (count > 0) WriteBytes(d, count, data);
  }
  void U8(uint8_t v) { WriteBytes(d, 1, &v); }
  // Takes a wider signed value and keeps its low 16 bits, so counts and signed fields share one
  // path: -2 goes out as FE FF.
  void U16(int32_t v) {
    uint8_t b[2];
    StoreLE16(b, uint16_t(v));
    WriteBytes(d, 2, b);
  }
  void U32(uint32_t v) {
    uint8_t b[4];
    StoreLE32(b, v);
    WriteBytes(d, 4, b);
  }
  // A handle block: -1 for no handle, the length alone for an empty one.
  void Counted(Handle h) {
    if (h == nullptr) {
      U32(0xFFFFFFFFu);
      return;
    }
    const int32_t size = HandleByteSize(h);
    U32(uint32_t(size));
    Raw(size, *h);
  }
  // Record bytes [at, at + count) with the handle slots among them as 0.
  void Piece(const uint8_t* p, int32_t at, int32_t count, std::initializer_list<int32_t> slots = {}) {
    // Works on a copy, so the live record keeps its handles. The slots are offsets in the whole
    // record, not in the piece, and each must lie with its 4 bytes inside the piece; `slot - at`
    // turns it into a place in the copy.
    std::vector<uint8_t> bytes(p + at, p + at + count);
    for (int32_t slot : slots) std::memset(bytes.data() + (slot - at), 0, 4);
    Raw(count, bytes.data());
  }

  void Header();
  void Settings();
  void List(Handle list);
  void Object(Handle object);
  void Text(Handle object);
  void Picture(Handle picture);
  void Chart(Handle chart);
  void StyleList(const uint8_t* slot, int32_t entryBytes);
  void Values(Handle values);
  void LabelRecords(const uint8_t* p, int32_t at, int32_t count, bool titles);
  void Links();
};

// Fourteen bytes: two 4-byte numbers and three words.
void Writer::Header() {
  U32(kSignature);
  U32(kChartFileVersion);
  U16(1);
  U16(0);
  U16(0);
}

void Writer::Settings() {
  U32(kChartSettingsBytes);
  Raw(kChartSettingsBytes, d->settings);
  if (d->printRecord == nullptr) {
    U16(0);
    return;
  }
  // The record always takes its full fixed size in the stream: a shorter handle is padded with
  // these zeros and a longer one is cut. A word of 0 in place of the size says that there is no
  // print record.
  uint8_t record[kPrintRecordBytes] = {};
  const int32_t size = HandleByteSize(d->printRecord);
  std::memcpy(record, *d->printRecord, size_t(size < kPrintRecordBytes ? size : kPrintRecordBytes));
  U16(kPrintRecordBytes);
  Raw(kPrintRecordBytes, record);
}

void Writer::List(Handle list) {
  const int16_t count = list == nullptr ? int16_t(0) : ListCount(list);
  U16(count);
  // The count is already written when the objects follow, so a failure leaves a list that is too
  // short; the loop stops there and leaves the error to the entry function. Groups come back here
  // through Object, so nesting is written depth first.
  for (int16_t n = 1; n <= count && error() == 0; ++n) Object(ListEntry(list, n));
}

void Writer::Object(Handle object) {
  if (object == nullptr) return Fail(kChartEmptyWrite);
  const int32_t size = HandleByteSize(object);
  const uint8_t* p = Bytes(object);
  // The kind byte is read only if the handle has one. An empty handle gets kind 0 and is refused
  // by the size test below.
  const int32_t kind = size > 0 ? p[kObjectKind] : 0;
  const int32_t fixed = ObjectRecordSize(kind);
  // A record may be longer than its kind's fixed part, and the surplus is written too. A shorter
  // one is refused, because the slot offsets used below would lie outside it.
  if (size < 1 || size < fixed) return Fail(kChartNotDocument);
  // The record as it lies, its slots (tokens that mean nothing in a file)
  // and the kept drawing written as 0.
  std::vector<uint8_t> record(p, p + size);
  auto clear = [&](int32_t at, int32_t count) { std::memset(record.data() + at, 0, size_t(count)); };
  switch (kind) {
    case kTextKind:
      clear(kObjectCachedDrawing, 22);
      clear(kTextEditSlot, 4);
      clear(kTextReferences, 4);
      break;
    case kPictureKind:
      clear(kObjectCachedDrawing, 22);
      clear(kPictureHandle, 4);
      break;
    case kChartKind: clear(kChartRecordSlot, 4); break;
    case kImageKind:
      clear(kObjectCachedDrawing, 22);
      clear(kImagePixels, 4);
      break;
    case kPolygonKind: clear(kPolygonPoints, 4); break;
    case kGroupKind: clear(kGroupMemberList, 4); break;
    default: break;
  }
  U32(uint32_t(size));
  Raw(size, record.data());
  // The second switch reads the handles from the live record, as the copy's slots are 0 by now.
  // What a slot referred to follows the record directly, in the form its kind calls for.
  switch (kind) {
    case kTextKind: Text(object); break;
    case kPictureKind: Picture(SlotHandle(p + kPictureHandle)); break;
    case kChartKind: Chart(SlotHandle(p + kChartRecordSlot)); break;
    case kImageKind: Counted(SlotHandle(p + kImagePixels)); break;
    case kPolygonKind: {
      Handle points = SlotHandle(p + kPolygonPoints);
      const int32_t held = points == nullptr ? 0 : HandleByteSize(points);
      int32_t count = held >= 2 ? S16(Bytes(points), 0) : 0;
      // A stored count that is negative or does not fit the handle is replaced by the number of
      // whole 8-byte points present. With 26 bytes held and a count of 5, 2 + 40 exceeds 26, so
      // (26 - 2) / 8 = 3 points are written.
      if (count < 0 || 2 + int64_t(count) * 8 > held) count = held >= 2 ? (held - 2) / 8 : 0;
      U16(count);
      if (count > 0) Raw(8 * count, Bytes(points) + 2);
      break;
    }
    case kGroupKind: List(SlotHandle(p + kGroupMemberList)); break;
    default: break;
  }
}

// The text record, the characters, their runs and the text references.
void Writer::Text(Handle object) {
  TextEditRecord* te = ObjectTextEdit(object);
  uint8_t record[18] = {};
  if (te != nullptr) {
    record[0] = uint8_t(TextJustification(te));  // flush left (-2) as 0
    record[1] = te->breakOnlyAtReturns ? 1 : 0;
    // The two rectangles fill bytes 2 to 9 and 10 to 17, each as top, left, bottom, right. Without
    // a text record all 18 bytes are written as 0, so the layout stays the same.
    for (int32_t i = 0; const Rect* r : {&te->destRect, &te->viewRect}) {
      StoreLE16(record + 2 + 8 * i, uint16_t(r->top));
      StoreLE16(record + 4 + 8 * i, uint16_t(r->left));
      StoreLE16(record + 6 + 8 * i, uint16_t(r->bottom));
      StoreLE16(record + 8 + 8 * i, uint16_t(r->right));
      ++i;
    }
  }
  Raw(18, record);
  const int32_t length = te == nullptr || te->hText == nullptr ? 0 : te->teLength;
  U32(uint32_t(length));
  if (length > 0) Raw(length, *te->hText);
  // The runs in the stream's order: start, line height, ascent, font, face,
  // pad, size, red, green, blue.
  if (length > 0 && !te->runs.empty()) {
    std::vector<uint8_t> runs(2 + kTextRunBytes * te->runs.size(), 0);
    StoreLE16(runs.data(), uint16_t(te->runs.size()));
    for (size_t n = 0; n < te->runs.size(); ++n) {
      const TextEditRun& run = te->runs[n];
      // In memory runs share entries of the style table through their index. The stream has no
      // such table, so each run carries its own copy of the style, and two runs with the same
      // index repeat it.
      const TextEditStyleEntry& entry = te->styleTable[size_t(run.styleIndex)];
      uint8_t* r = runs.data() + 2 + kTextRunBytes * n;
      StoreLE32(r, uint32_t(run.start));
      StoreLE16(r + 4, uint16_t(entry.lineHeight));
      StoreLE16(r + 6, uint16_t(entry.ascent));
      StoreLE16(r + 8, uint16_t(entry.style.font));
      r[10] = entry.style.face;
      r[11] = entry.style.pad;
      StoreLE16(r + 12, uint16_t(entry.style.size));
      StoreLE16(r + 14, entry.style.color.red);
      StoreLE16(r + 16, entry.style.color.green);
      StoreLE16(r + 18, entry.style.color.blue);
    }
    // The byte length of the whole block, its count word included, comes before it. Text without
    // characters or without runs gets a length of 0 and no count word.
    U32(uint32_t(runs.size()));
    Raw(int32_t(runs.size()), runs.data());
  } else {
    U32(0);
  }
  Handle references = SlotHandle(SlotIn(object, kTextReferences));
  const int16_t count = references == nullptr ? int16_t(0) : ListCount(references);
  U16(count);
  for (int16_t n = 1; n <= count; ++n) {
    Handle item = ListEntry(references, n);
    const int32_t size = item == nullptr ? 0 : HandleByteSize(item);
    // The length of a reference goes out as a 16-bit word, unlike the 32-bit lengths of Counted,
    // so longer items are refused. A missing item and an empty one both become length 0.
    if (size > 32767) return Fail(kChartNotDocument);
    U16(size);
    Raw(size, size > 0 ? *item : nullptr);
  }
}

// A picture is stored big-endian: in memory its size word and frame are the
// machine's, the opcodes after them big-endian already.
void Writer::Picture(Handle picture) {
  if (picture == nullptr) return Counted(nullptr);
  const int32_t size = HandleByteSize(picture);
  U32(uint32_t(size));
  // Too short to hold the size word and the four frame words, so it is written unchanged.
  if (size < 10) return Raw(size, *picture);
  uint8_t head[10];
  // Swaps five words, the size word and the frame. On a little-endian machine 0x0102 lies in
  // memory as 02 01 and goes out as 01 02.
  for (int32_t at = 0; at < 10; at += 2) {
    int16_t v = 0;
    std::memcpy(&v, Bytes(picture) + at, 2);
    StoreBE16(head + at, uint16_t(v));
  }
  Raw(10, head);
  Raw(size - 10, Bytes(picture) + 10);
}

void Writer::StyleList(const uint8_t* slot, int32_t entryBytes) {
  Handle list = SlotHandle(slot);
  const int32_t held = list == nullptr ? 0 : HandleByteSize(list);
  int32_t count = held >= kStyleListHeader ? S16(Bytes(list), 0) : 0;
  // The count is trusted only if its entries fit the handle; otherwise the whole entries present
  // are counted. A header followed by 3 entries but claiming 5 gives 3. The 64-bit product keeps
  // the test itself from overflowing.
  if (count < 0 || kStyleListHeader + int64_t(count) * entryBytes > held)
    count = held >= kStyleListHeader ? (held - kStyleListHeader) / entryBytes : 0;
  U16(count);
  if (count > 0) Raw(count * entryBytes, Bytes(list) + kStyleListHeader);
}

// The 8-byte head, then reals as Extended80 (through a buffer of their own),
// texts as one handle block each, anything else as it lies.
void Writer::Values(Handle values) {
  uint8_t head[kTypedArrayHeader] = {};
  // A missing list, or one too short for its head, is written as an empty list of reals: element
  // size 10, count 0. After loading, the two can no longer be told apart.
  if (values == nullptr || HandleByteSize(values) < kTypedArrayHeader) {
    StoreLE16(head, uint16_t(kValueReal));
    StoreLE16(head + 2, 10);
    return Raw(kTypedArrayHeader, head);
  }
  const uint8_t* p = Bytes(values);
  const int16_t kind = S16(p, kValueListType);
  const int16_t elementSize = S16(p, kValueListItemSize);
  int64_t count = S32(p, kValueListCount);
  const int64_t held = HandleByteSize(values) - kTypedArrayHeader;
  if (count < 0 || elementSize <= 0) count = 0;
  // Cuts the count to the whole elements present. With 8-byte elements, 20 bytes held and a count
  // of 5, 40 exceeds 20, so 2 are written.
  if (elementSize > 0 && count * elementSize > held) count = held / elementSize;
  StoreLE16(head, uint16_t(kind));
  // The head describes the stream, not the memory: a real takes 10 bytes there, whatever its
  // stride in the list. The loop below still steps through the list by `elementSize`.
  StoreLE16(head + 2, uint16_t(kind == kValueReal ? 10 : elementSize));
  StoreLE32(head + 4, uint32_t(count));
  Raw(kTypedArrayHeader, head);
  if (count == 0) return;
  const uint8_t* elements = p + kTypedArrayHeader;
  if (kind == kValueReal) {
    Handle buffer = NewChartHandle(int32_t(10 * count));
    if (buffer == nullptr) return Fail(ChartMemoryError());
    for (int64_t n = 0; n < count; ++n) DoubleToExtended80(elements + n * elementSize, Bytes(buffer) + 10 * n);
    Raw(int32_t(10 * count), *buffer);
    DisposeChartHandle(buffer);
  } else if (kind == kValueText) {
    for (int64_t n = 0; n < count && error() == 0; ++n)
      Counted(SlotHandle(elements + n * elementSize + kTextItemHandle));
  } else {
    Raw(int32_t(count * elementSize), elements);
  }
}

// Axis label records (26 bytes and their format block) or titles (their
// first 26 bytes, the format block, the text block).
void Writer::LabelRecords(const uint8_t* p, int32_t at, int32_t count, bool titles) {
  // The stride follows the record in memory, which is longer for titles, while the piece written
  // below has the same length for both.
  const int32_t step = titles ? kTitleBytes : kLabelBytes;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t record = at + step * n;
    Piece(p, record, kLabelBytes, {record + kLabelFormat});
    Counted(SlotHandle(p + record + kLabelFormat));
    if (titles) Counted(SlotHandle(p + record + kTitleText));
  }
}

void Writer::Chart(Handle chart) {
  if (chart == nullptr) return Fail(kChartNotDocument);
  // The pointer is not const because StoreTipTexts changes the live chart. That call must come
  // before the head is copied, or the file would get the inline texts as they were before.
  uint8_t* p = Bytes(chart);
  const bool twoD = p[kChartLayoutFlag] != 0;
  if (HandleByteSize(chart) < (twoD ? kChart2DBytes : kChart3DBytes)) return Fail(kChartNotDocument);
  U8(p[kChartLayoutFlag]);
  // The tips' texts go into their inline copies, which the file keeps.
  StoreTipTexts(p + kChartTips);
  uint8_t head[kChartHeadStored];
  std::memcpy(head, p, kChartHeadStored);
  for (int32_t at : {kTipValueFormat, kTipSecondFormat}) std::memset(head + kChartTips + at + kFormatHandle, 0, 4);
  // Converts in place within the copy: 8 bytes are read and 10 written at the same offset, so each
  // of these reals needs ten bytes of room in the head.
  for (int32_t at : kHeadReals) DoubleToExtended80(head + at, head + at);
  U16(kChartHeadStored);
  Raw(kChartHeadStored, head);
  U16(kLegendBytes);
  Piece(p, kChartLegend, kLegendBytes, {kChartLegend + kLegendEntries});
  Handle entries = SlotHandle(p + kChartLegend + kLegendEntries);
  const int16_t legendCount = entries == nullptr ? int16_t(0) : StyleListCount(entries);
  U16(legendCount);
  for (int16_t n = 1; n <= legendCount; ++n) {
    const uint8_t* entry = StyleItem(entries, n, kLegendEntryBytes);
    Raw(kFillStyleBytes, entry);
    U8(entry[kLegendEntryCustom]);
    Counted(SlotHandle(entry + kLegendEntryText));
  }
  StyleList(p + kChartSeriesFills, kFillStyleBytes);
  StyleList(p + kChartSeriesLines, kLineStyleBytes);
  Handle series = SlotHandle(p + kChartSeriesList);
  const int16_t seriesCount = series == nullptr ? int16_t(0) : SeriesCount(series);
  U16(seriesCount);
  for (int16_t n = 1; n <= seriesCount && error() == 0; ++n) {
    const uint8_t* entry = SeriesEntry(series, n);
    U16(S16(entry, kSeriesSource));
    Counted(SlotHandle(entry + kSeriesName));
    Values(SlotHandle(entry + kSeriesValues));
  }
  Values(SlotHandle(p + kChartCategories));
  Values(SlotHandle(p + kChartSeriesNames));
  if (twoD) {
    // These pieces join up: 335, 336, 338, 340 and 356 with their lengths cover bytes 335 to 369
    // without a gap.
    for (auto [at, count] : {std::pair{335, 1}, {336, 2}, {338, 2}, {340, 16}, {356, 14}}) Piece(p, at, count);
    uint8_t real[10];
    DoubleToExtended80(p + kTailReal2D, real);
    Raw(10, real);
    Piece(p, 398, 2);
    StyleList(p + kChartItemFills, kFillStyleBytes);
    StyleList(p + kChartItemTexts, kTextStyleBytes);
    Piece(p, kChartLabelPosition, 10, {kChartLabelFormat});
    Counted(SlotHandle(p + kChartLabelFormat));
    Piece(p, kChart2DAxes, 2 * kAxisBytes);
    Piece(p, kChart2DGrids, 72);
    LabelRecords(p, kChart2DLabels, 2, false);
    LabelRecords(p, kChart2DTitles, 2, true);
  } else {
    // The order here is the stream's, not the memory's: bytes 334 to 341, then 708 to 937, then
    // back to 342 to 539. Sorting the list by offset would change the format.
    for (auto [at, count] : {std::pair{334, 4}, {338, 4}, {708, 2}, {710, 1}, {711, 1}, {712, 90}, {802, 136},
                             {342, 90}, {432, 108}})
      Piece(p, at, count);
    LabelRecords(p, kChart3DLabels, 3, false);
    LabelRecords(p, kChart3DTitles, 3, true);
  }
  if (error() != 0) return;
  // The chart type's own part.
  Handle part = nullptr;
  // The part is built in a handle of its own so that its length can be written before it. The
  // handle is disposed on both paths, as Counted has copied its bytes into the output.
  const int16_t e = SaveChartPart(d, &part, chart);
  if (e != 0) {
    DisposeChartHandle(part);
    return Fail(e);
  }
  Counted(part);
  DisposeChartHandle(part);
}

void Writer::Links() {
  int32_t count = 0;
  // The chain is counted first because the count precedes the links. The limit also ends the walk
  // if the chain runs in a circle.
  for (Handle link = d->links; link != nullptr && count <= kObjectListLongest; link = NextLink(link)) ++count;
  if (count > kObjectListLongest) return Fail(kObjectListTooLong);
  U16(count);
  for (Handle link = d->links; link != nullptr && error() == 0; link = NextLink(link)) {
    Raw(kLinkRecordBytes, *link);
    Handle objects = SlotHandle(SlotIn(link, kLinkObjects));
    const int16_t members = objects == nullptr ? int16_t(0) : ListCount(objects);
    U16(members);
    // Members are written as object ids, since their handles mean nothing outside this run; the
    // objects themselves are in the object list.
    for (int16_t n = 1; n <= members; ++n) U32(uint32_t(ObjectId(ListEntry(objects, n))));
  }
}

// The output set to the end of the handle, for an appender.
void BeginAppend(ChartDocument* document, Handle handle) {
  document->output = ChartOutput{};
  document->output.handle = handle;
  document->output.position = HandleByteSize(handle);
  // Capacity equals position, so the first write grows the handle. This also replaces any output
  // state the document had.
  document->output.capacity = document->output.position;
}

// Cuts the handle to what was written, or back to `start` on an error.
OSErr EndAppend(ChartDocument* document, int32_t start, int32_t* length) {
  ChartOutput& o = document->output;
  OSErr e = o.error;
  const int32_t end = e == 0 ? o.position : start;
  ResizeHandle(o.handle, end);
  // The result of the resize counts only if the writing succeeded, so cutting back after a failure
  // does not hide the first error.
  if (e == 0) e = LastMemoryError();
  if (length != nullptr) *length = e == 0 ? end - start : 0;
  document->output = ChartOutput{};
  return e;
}

}  // namespace

OSErr SaveDocument(ChartDocument* document, Handle handle, int16_t fileRef) {
  ChartOutput& o = document->output;
  o = ChartOutput{};
  o.handle = handle;
  o.fileRef = fileRef;
  int32_t oldEnd = 0;
  if (handle != nullptr) {
    // Position stays 0, so the old contents of the handle are overwritten from the start and the
    // rest is cut off at the end. On an error the handle is not restored, unlike in the append
    // functions.
    o.capacity = HandleByteSize(handle);
  } else {
    o.error = int16_t(GetEOF(fileRef, &oldEnd));
    if (o.error == 0) o.error = int16_t(SetFPos(fileRef, 1, 0));
  }
  Writer w{document};
  w.Header();
  w.Settings();
  if (w.error() == 0) w.List(document->objects);
  if (w.error() == 0) w.Links();
  OSErr e = o.error;
  if (e == 0 && handle != nullptr) {
    ResizeHandle(handle, o.position);
    e = LastMemoryError();
  } else if (e == 0) {
    int32_t mark = 0;
    e = GetFilePosition(fileRef, &mark);
    // Needed only when the new stream is shorter: with an old end of 5000 and a mark of 3200 the
    // file is cut to 3200, or old bytes would follow the new document.
    if (e == 0 && mark < oldEnd) e = SetFileLength(fileRef, mark);
    if (e == 0) e = SegmentFileSync(fileRef, 1);
    if (e == 0) (void)FlushVolume(document->fileVolume);
  }
  o = ChartOutput{};
  return e;
}

OSErr WriteFileReplacing(ConstStringPtr name, int16_t volume, OSType type, OSType creator,
                         const std::function<OSErr(int16_t fileRef)>& write, int16_t* kept) {
  if (kept != nullptr) *kept = 0;
  FileSpec target{}, temporary{};
  // A file that does not exist yet is named all the same (-43).
  if (OSErr e = MakeFileSpec(volume, 0, name, &target); e != 0 && e != -43) return e;
  // If the suffix cannot be added to the name, a fixed 11-character name in the same folder is
  // used instead.
  if (!FileSpecWithSuffix(target, ".qzsave~", &temporary)) {
    static const uint8_t kShortName[] = "\x0b~qzsave.tmp";
    if (OSErr e = MakeFileSpec(target.volume, target.folderId, kShortName, &temporary); e != 0 && e != -43) return e;
  }
  (void)DeleteFileFromSpec(&temporary);  // what an interrupted save left
  if (OSErr e = CreateFileFromSpec(&temporary, creator, type, 0)) return e;
  int16_t fileRef = 0;
  OSErr e = OpenDataForkFromSpec(&temporary, 3, &fileRef);
  if (e == 0) e = write(fileRef);
  // The contents must be on disk before the swap; otherwise a crash after it could leave the
  // target's name on an incomplete file.
  if (e == 0) e = SegmentFileSync(fileRef, 1);
  if (e == 0) e = ReplaceFileFromSpec(&temporary, &target);
  if (e == 0 && kept == nullptr) {
    e = FSClose(fileRef);
    // Zero marks the file as closed, so the error branch below does not close it a second time
    // when FSClose itself fails.
    fileRef = 0;
  }
  if (e != 0) {
    if (fileRef != 0) (void)FSClose(fileRef);
    (void)DeleteFileFromSpec(&temporary);
    (void)FlushVolume(target.volume);
    return e;
  }
  (void)FlushVolume(target.volume);
  if (kept != nullptr) *kept = fileRef;
  return 0;
}

namespace {

// Compares Pascal strings, the length byte first and then the characters byte by byte, so names
// that differ only in case count as different.
bool SameName(ConstStringPtr a, ConstStringPtr b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

}  // namespace

OSErr SaveDocumentAs(ChartDocument* document, ConstStringPtr name, int16_t volume, int16_t* fileRef) {
  *fileRef = 0;
  if (name == nullptr || name[0] == 0) return -37;
  int16_t written = 0;
  const OSErr e = WriteFileReplacing(
      name, volume, kChartDocumentFileType, kChartFileCreator,
      [&](int16_t ref) { return SaveDocument(document, nullptr, ref); }, &written);
  if (e != 0) return e;
  // The document's own file was replaced: its old reference names a file
  // no folder holds any more.
  if (document->fileRef != 0 && document->fileVolume == volume && SameName(document->fileName, name)) {
    (void)FSClose(document->fileRef);
    // The document changes its file only here. After a save under another name it keeps its old
    // reference, and the caller gets the new file through `fileRef` alone.
    document->fileRef = written;
  }
  *fileRef = written;
  return 0;
}

OSErr AppendSettings(Handle handle, ChartDocument* document, int32_t* length) {
  if (length != nullptr) *length = 0;
  if (handle == nullptr) return -50;
  const int32_t start = HandleByteSize(handle);
  BeginAppend(document, handle);
  Writer{document}.Settings();
  return EndAppend(document, start, length);
}

// Writes the list it is given, which need not be the document's own. A null list still appends a
// count word of 0, so `*length` is then 2.
OSErr AppendObjects(Handle handle, ChartDocument* document, int32_t* length, Handle objects) {
  if (length != nullptr) *length = 0;
  if (handle == nullptr) return -50;
  const int32_t start = HandleByteSize(handle);
  BeginAppend(document, handle);
  Writer{document}.List(objects);
  return EndAppend(document, start, length);
}

OSErr AppendHotLinks(Handle handle, ChartDocument* document, int32_t* length) {
  if (length != nullptr) *length = 0;
  if (handle == nullptr) return -50;
  const int32_t start = HandleByteSize(handle);
  BeginAppend(document, handle);
  Writer{document}.Links();
  return EndAppend(document, start, length);
}

OSErr BeginChartScrap(uint8_t* header, Handle handle) {
  if (header == nullptr || handle == nullptr) return -50;
  StoreLE32(header, kSignature);
  StoreLE32(header + 4, uint32_t(kChartFileVersion));
  const int32_t size = HandleByteSize(handle);
  ResizeHandle(handle, size + kEmbeddedHeaderBytes);
  if (OSErr e = LastMemoryError()) return e;
  // The caller's whole header is copied, so it must be kEmbeddedHeaderBytes long and its other
  // fields filled in before the call. This bypasses the document's `output`.
  std::memcpy(*handle + size, header, kEmbeddedHeaderBytes);
  return 0;
}
