// The document's stored form, read. The reader finds the byte order from the
// header tag, checks every count against the bytes left and every section's
// end against its start, and stops at the first problem: a document that is
// damaged or cut short raises 18 and never loads as zeros. It reads into a
// scratch document first; only a document that read whole is read into the
// sheet, so a failed read leaves the sheet as it was.
#include <algorithm>
#include <memory>
#include <new>

#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_native_form.h"
#include "plugins/qzview/model/cx_cell.h"

namespace {

constexpr int16_t kNativeSelectAdd = 1;

// Nothing returns past a call to this: the code thrown unwinds to ReadDocument, which catches it,
// so callers need no return after a failed check.
[[noreturn]] void Damaged() { throw CXLanguageErrorKind{kCXErrorDamagedDocument}; }

bool IsHeaderTag(uint32_t tag) { return tag == kCXDocumentTag || tag == kCXReducedDocumentTag; }

// Checks the stream right after the read, so a value from a stream that has run out is thrown away
// before anyone uses it as a count or an index.
int32_t Long(VStream* stream) {
  const int32_t value = stream->ReadLong();
  CXCheckStream(stream);
  return value;
}

void ReadText(VStream* stream, VUniString* text) {
  text->ReadFromStream(stream, 0);
  CXCheckStream(stream);
}

void ReadHeaderTexts(VStream* stream, std::vector<CXHeaderText>* texts, int32_t lines) {
  const int32_t count = Long(stream);
  // Eight bytes is the least an entry can take: four for the line number and four more for its
  // text.
  CXCheckCount(stream, count, 8);
  for (int32_t i = 0; i < count; ++i) {
    CXHeaderText entry;
    entry.line = Long(stream);
    if (entry.line < 1 || entry.line > lines) Damaged();
    entry.text = std::make_unique<VUniString>();
    ReadText(stream, entry.text.get());
    texts->push_back(std::move(entry));
  }
}

void ReadBits(VStream* stream, int32_t* count, std::vector<uint8_t>* bits) {
  *count = Long(stream);
  if (*count < 0) Damaged();
  // Rounds up to whole bytes, so 9 flags take 2 bytes. The sum is 64-bit because a count near the
  // int32_t limit would overflow when 7 is added.
  const int64_t bytes = (int64_t(*count) + 7) / 8;
  CXCheckCount(stream, int32_t(bytes), 1);
  bits->assign(size_t(bytes), 0);
  if (bytes > 0) stream->ReadBytes(bits->data(), int32_t(bytes));
  CXCheckStream(stream);
}

// Starts from a default split, so fewer than two panes leaves no sizes or flags behind. The pane
// count only decides whether more follows; it is not stored. flagArrays records how many of the
// three flag arrays were read, one or three.
void ReadSplit(VStream* stream, int32_t end, CXPaneSplit* split) {
  *split = CXPaneSplit();
  const int32_t panes = Long(stream);
  if (panes < 0) Damaged();
  if (panes < 2) return;
  const int32_t count = Long(stream);
  CXCheckCount(stream, count, 2);
  split->sizes.resize(size_t(count));
  for (int16_t& size : split->sizes) size = stream->ReadShortValue();
  CXCheckStream(stream);
  ReadBits(stream, &split->flagCounts[0], &split->flagBits[0]);
  split->flagArrays = 1;
  // A section may stop after the first flag array, and only its recorded end shows that. With end
  // 0 the length is unknown, so the other two arrays are taken to be there.
  if (end != 0 && stream->GetPosition() >= end) return;
  ReadBits(stream, &split->flagCounts[1], &split->flagBits[1]);
  ReadBits(stream, &split->flagCounts[2], &split->flagBits[2]);
  split->flagArrays = 3;
}

// Keeps the list sorted, as the binary search needs. A line listed twice cancels out: 5, 9, 5
// gives {5}, then {5, 9}, then {9}.
void ReadBreaks(VStream* stream, std::vector<int32_t>* lines) {
  const int32_t count = Long(stream);
  CXCheckCount(stream, count, 4);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t line = Long(stream);
    // Each listed line flips its flag.
    auto at = std::lower_bound(lines->begin(), lines->end(), line);
    if (at != lines->end() && *at == line) lines->erase(at);
    else lines->insert(at, line);
  }
}

// Moves to a recorded end; reading past it is damage.
void MoveTo(VStream* stream, int64_t end) {
  // Stopping short of the end is allowed, and the unread bytes are skipped. The end is 64-bit so
  // that callers can add a stored length to a position without overflow.
  const int32_t here = stream->GetPosition();
  if (here > end) Damaged();
  if (here < end && stream->SetPosition(int32_t(end)) != 0) Damaged();
}

}  // namespace

// Runs ReadContent twice over the same bytes, first into a scratch document and then, after going
// back to the start, into this one. The document is cleared only once the first pass has
// succeeded.
void CXDocument::ReadDocument(VStream* stream) {
  int16_t source = 0, target = 0;
  stream->GetByteOrders(&source, &target);
  const int32_t start = stream->GetPosition();
  // Turns a thrown error into a code, 0 for success, so that the byte orders are put back after a
  // caught failure as well as after a full read.
  auto attempt = [&](CXDocument* into) -> int32_t {
    int32_t code = 0;
    try {
      into->ReadContent(stream);
    } catch (const CXLanguageErrorKind& error) {
      code = error.code;
    } catch (const std::bad_alloc&) {
      code = kCXErrorDamagedDocument;
    }
    // ReadContent may have switched the source order. Putting it back gives the second pass the
    // same starting state as the first and hands the stream back to the caller as it came.
    stream->SetByteOrder(source, target);
    // The model's records report damage with their own code.
    return code == kCXErrorDamagedStream ? kCXErrorDamagedDocument : code;
  };
  int32_t code = 0;
  {
    // The inner block destroys the scratch document before the real one is filled. Its scratch_
    // mark keeps ReadCells from attaching linked cells to it.
    CXDocument scratch(nullptr, nullptr);
    scratch.scratch_ = 1;
    code = attempt(&scratch);
  }
  if (code != 0) RaiseError(code);
  if (stream->SetPosition(start) != 0) RaiseError(kCXErrorDamagedDocument);
  ClearDocument();
  code = attempt(this);
  if (code != 0) RaiseError(code);
  SetChanged();
}

// Most parts follow one another with nothing to find them by, so the order of the reads is the
// format: moving, adding or dropping one shifts everything after it. Errors leave as exceptions,
// and the byte order may stay switched, which ReadDocument undoes.
void CXDocument::ReadContent(VStream* stream) {
  ClearDocument();
  const int32_t base = stream->GetPosition();
  uint32_t tag = uint32_t(stream->ReadLong());
  // Tests the stream directly instead of through CXCheckStream, so input too short for a tag is
  // reported as not a document, not as a damaged one.
  if (stream->GetError() != 0) throw CXLanguageErrorKind{kCXErrorNotADocument};
  if (!IsHeaderTag(tag)) {
    if (!IsHeaderTag(CXReversedTag(tag))) throw CXLanguageErrorKind{kCXErrorNotADocument};
    int16_t source = 0, target = 0;
    stream->GetByteOrders(&source, &target);
    // Only the source order flips; the target order stays. The tag was read before the switch, so
    // it is reversed by hand, while later numbers come out right by themselves.
    stream->SetByteOrder(source == kOrderLittle ? kOrderBig : kOrderLittle, target);
    tag = CXReversedTag(tag);
  }
  const bool full = tag == kCXDocumentTag;
  // Taken as unsigned, so a negative version such as -1 becomes 4294967295 and is refused as
  // newer.
  const uint32_t version = uint32_t(Long(stream));
  if (version > uint32_t(kCXDocumentVersion)) throw CXLanguageErrorKind{kCXErrorNewerVersion};

  // The information: a record of another version is passed over.
  int16_t infoVersion = 0;
  if (stream->ReadShort(&infoVersion) != 0) Damaged();
  if (infoVersion == 1) {
    for (int32_t i = 0; i < DocumentInfo::kTextCount; ++i) ReadText(stream, &store_.info.Text(i));
    store_.info.Created().ReadFromStream(stream, 0);
    store_.info.CreatedTime().ReadFromStream(stream, 0);
    store_.info.Modified().ReadFromStream(stream, 0);
    store_.info.ModifiedTime().ReadFromStream(stream, 0);
    CXCheckStream(stream);
  }

  const int32_t columns = Long(stream);
  const int32_t rows = Long(stream);
  if (columns < 0 || rows < 0) Damaged();
  // The counts must be set before the tracks and cells are read, since ReadCells checks each
  // position against them.
  SetColumnCount(columns, true);
  SetRowCount(rows, true);
  const int16_t headerHeight = stream->ReadShortValue();
  const int16_t headerWidth = stream->ReadShortValue();
  const int32_t columnWidth = stream->ReadLong();
  const int32_t rowHeight = stream->ReadLong();
  CXCheckStream(stream);
  SetColumnHeaderHeight(int16_t(CXTwipsToPixels(headerHeight)));
  SetRowHeaderWidth(int16_t(CXTwipsToPixels(headerWidth)));
  SetColumnWidth(int16_t(CXTwipsToPixels(columnWidth)), 0, false);
  SetRowHeight(int16_t(CXTwipsToPixels(rowHeight)), 0, false);
  if (full) store_.restricted = Long(stream) != 0 ? 1 : 0;

  auto readTracks = [&](bool columnTracks) {
    const int32_t count = Long(stream);
    // A track takes exactly nine bytes: line and size of four each, and one for the shown flag.
    CXCheckCount(stream, count, 9);
    const int32_t last = columnTracks ? columns : rows;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t line = Long(stream);
      const int16_t size = int16_t(CXTwipsToPixels(Long(stream)));
      const bool shown = stream->ReadByte() != 0;
      CXCheckStream(stream);
      if (line < 1 || line > last) Damaged();
      // A hidden track keeps its width as its own, even the default one.
      if (columnTracks) {
        SetColumnWidth(size, line, false);
        SetColumnShown(line, shown, false);
        if (!shown) MakeColumnRecord(line)->size = size;
      } else {
        SetRowHeight(size, line, false);
        SetRowShown(line, shown, false);
        if (!shown) MakeRowRecord(line)->size = size;
      }
    }
  };
  readTracks(true);
  if (version >= 2) ReadHeaderTexts(stream, &store_.columnHeaders, columns);
  readTracks(false);
  if (version >= 2) ReadHeaderTexts(stream, &store_.rowHeaders, rows);

  // The linked rows come alive with the document; any other tag is damage.
  const uint32_t linkedTag = uint32_t(Long(stream));
  if (linkedTag == FourCC("DYNR")) {
    // The old rows are dropped before the new ones are assigned, because CXLinkedRows must lose
    // its host watches before it is destroyed.
    DropLinkedRows();
    store_.linkedRows = CXLinkedRows::ReadRecord(stream);
    AttachLinkedRows();
  } else if (linkedTag != 0) {
    Damaged();
  }

  ReadCells(stream, full, int32_t(version));
  names_.Read(stream);
  formats_.Read(stream);
  store_.borders.Read(stream);
  defaults_[0].Read(stream, true);
  ReadRangeList(&store_.storedSelection, stream);
  fonts_.Read(stream);
  store_.filters.ReadFrom(stream);
  store_.pictures.Read(stream);
  const uint32_t printTag = uint32_t(Long(stream));
  if (printTag == kPrintRecordTag) {
    auto record = std::make_unique<VPrintRecord>();
    // The tag has already been consumed from the stream, so it is passed along to the record's
    // reader.
    const int32_t error = record->ReadFromStream(stream, kPrintRecordTag);
    // A record for another printer is still the document's record.
    if (error != 0 && error != verr::kNoValidPrinter && error != verr::kPrinterSettingsDiffer) Damaged();
    CXCheckStream(stream);
    store_.printRecord = std::move(record);
  } else if (printTag != 0) {
    Damaged();
  }
  store_.print.Read(stream);
  ranges_.Read(stream);
  styles_.Read(stream);

  CXDisplayOptions& d = store_.display;
  d.gridShown = stream->ReadByte();
  // This byte is read and discarded to keep the following options at their places.
  stream->ReadByte();
  d.horizontalLines = stream->ReadByte();
  d.verticalLines = stream->ReadByte();
  d.horizontalPattern = stream->ReadByte();
  d.verticalPattern = stream->ReadByte();
  d.horizontalColour = stream->ReadLong();
  d.verticalColour = stream->ReadLong();
  d.picturesShown = stream->ReadByte();
  d.pageBreaksShown = stream->ReadByte();
  // The two header flags wait in locals and are applied only after the stream check below has
  // passed.
  const bool columnHeaders = stream->ReadByte() != 0;
  const bool rowHeaders = stream->ReadByte() != 0;
  d.horizontalBar = stream->ReadByte();
  d.verticalBar = stream->ReadByte();
  if (!full) d.areaOption = stream->ReadByte();
  CXCheckStream(stream);
  ShowColumnHeaders(columnHeaders, false);
  ShowRowHeaders(rowHeaders, false);
  defaults_[1].Read(stream, true);

  const int32_t selected = Long(stream);
  CXCheckCount(stream, selected, 16);
  // The ranges are collected first because Select also needs the current cell, which is stored
  // after them.
  std::vector<CXRange> selection(static_cast<size_t>(selected));
  for (CXRange& range : selection) {
    range.Read(stream);
    CXCheckStream(stream);
  }
  const int32_t currentColumn = Long(stream);
  const int32_t currentRow = Long(stream);
  for (const CXRange& range : selection) {
    VGridRange grid(range.left, range.top, range.right, range.bottom);
    Select(&grid, kNativeSelectAdd, currentColumn, currentRow, false);
  }
  // Sets the current cell even when no range was stored and Select was never called.
  SetCurrentCellQuietly(currentColumn, currentRow);
  if (!full) {
    store_.lastShownColumn = Long(stream);
    store_.lastShownRow = Long(stream);
  }
  ReadSections(stream, base);
}

// In the full form each cell, and each attribute block, starts with a length, so bytes its reader
// does not know can be skipped. The reduced form has no lengths, so each reader must consume
// exactly what was written. A marker byte follows each cell from version 4 on.
void CXDocument::ReadCells(VStream* stream, bool full, int32_t version) {
  const bool markers = version >= 4;
  const int32_t count = Long(stream);
  CXCheckCount(stream, count, (full ? 4 : 0) + 8 + 6 + (markers ? 1 : 0));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = stream->GetPosition();
    const int32_t length = full ? Long(stream) : 0;
    // The length counts from its own first byte, so 16 is the least: itself, column and row, and
    // the tag. A cell starting at 1000 with length 40 ends at 1040.
    if (full && length < 4 + 8 + 4) Damaged();
    const int32_t column = Long(stream);
    const int32_t row = Long(stream);
    if (column < 1 || column > GetColumnCount() || row < 1 || row > GetRowCount()) Damaged();
    const FourCharCode tag = FourCharCode(Long(stream));
    std::unique_ptr<CXCell> cell(CXReadStoredCell(tag, column, row, stream));
    if (!cell) throw CXLanguageErrorKind{kCXErrorUnknownControl};
    CXCheckStream(stream);
    if (full) MoveTo(stream, int64_t(start) + length);
    if (markers) {
      const uint8_t marker = stream->ReadByte();
      CXCheckStream(stream);
      if (marker > 1) Damaged();
      if (marker == 1) {
        const int32_t attributesAt = stream->GetPosition();
        const int32_t attributesLength = full ? Long(stream) : 0;
        if (full && attributesLength < 4 + 2 + kCXAttributesStreamSize) Damaged();
        CXCellAttributes attributes;
        // Read for control cells too, although they drop the result, because the stream must move
        // past these bytes.
        attributes.Read(stream, true);
        if (full) MoveTo(stream, int64_t(attributesAt) + attributesLength);
        // A control cell's attributes are not its own: they are dropped.
        if (tag != kCXControlCellTag) {
          auto* shared = new CXSharedAttributes(attributes);
          cell->SetAttributes(shared);
          CXSharedAttributes::Release(shared);
        }
      }
    }
    CXCell* placed = cell.release();
    // Getting the same pointer back means the cell was not taken. It has already left its
    // unique_ptr, so it must be deleted here before the throw.
    if (SetCell(column, row, placed, true) == placed) {
      delete placed;
      throw CXLanguageErrorKind{kCXErrorHostFailed};
    }
    if (!scratch_ && placed->IsLinked()) placed->AttachLinks(this);
  }
}

// Reads tagged sections until a zero tag. Each stored end is relative to the header tag: with base
// 200, a stored end of 900 means position 1100. A stored end of 0 means none was recorded, and the
// next tag is then read wherever the section's reader stopped.
void CXDocument::ReadSections(VStream* stream, int32_t base) {
  const int32_t size = stream->GetSize();
  for (;;) {
    const uint32_t tag = uint32_t(Long(stream));
    if (tag == 0) break;
    const int32_t storedEnd = Long(stream);
    const int32_t bodyAt = stream->GetPosition();
    const int64_t end = storedEnd == 0 ? 0 : int64_t(base) + storedEnd;
    // A recorded end may not lie before the section's body, nor past the stream; a negative size
    // means the stream cannot tell, and that second test is left out.
    if (storedEnd != 0 && (end < bodyAt || (size >= 0 && end > size))) Damaged();
    switch (tag) {
      case FourCC("VSPI"): ReadSplit(stream, int32_t(end), &store_.paneRows); break;
      case FourCC("HSPI"): ReadSplit(stream, int32_t(end), &store_.paneColumns); break;
      case FourCC("COLB"): ReadBreaks(stream, &store_.columnBreaks); break;
      case FourCC("ROWB"): ReadBreaks(stream, &store_.rowBreaks); break;
      case FourCC("PRFS"):
        SetColumnsResizable(stream->ReadByte() != 0);
        SetRowsResizable(stream->ReadByte() != 0);
        store_.autoRecompute = stream->ReadByte();
        store_.objectsDisplay = stream->ReadByte();
        CXCheckStream(stream);
        break;
      default: break;  // an unknown section is passed over
    }
    if (storedEnd != 0) MoveTo(stream, end);
  }
}
