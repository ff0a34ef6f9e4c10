// The document's stored form, written: the header, the information, the
// sizes, the cells with their attributes, the lists, the print settings,
// the display options and the tagged sections. Every number goes through
// the stream's typed puts in the stream's byte order (little-endian unless
// the caller chose otherwise); counts and section ends are written as
// placeholders and filled in by moving back, so the document is written in
// one pass. Positions are counted from the document's first byte.
#include <algorithm>

#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_native_form.h"
#include "plugins/qzview/model/cx_cell.h"

// The product is formed in 64 bits because pixels times 1440 can pass the 32-bit range. The
// division drops the fraction, so a size taken to twips and back can come out a pixel smaller
// where it does not divide evenly.
int32_t CXPixelsToTwips(int32_t pixels) { return int32_t(int64_t(pixels) * 1440 / kCXStoredDotsPerInch); }

int32_t CXTwipsToPixels(int32_t twips) { return int32_t(int64_t(twips) * kCXStoredDotsPerInch / 1440); }

// Turns the four bytes round, 0x11223344 into 0x44332211; doing it twice gives the first value
// back.
uint32_t CXReversedTag(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The place to fill in is an absolute stream position, not one counted from the document. The
// write position is put back afterwards, so the next put goes on at the end. On a failed stream
// nothing is moved or written.
void CXPatchLong(VStream* stream, int32_t at, int32_t value) {
  if (stream->GetError() != 0) return;
  const int32_t here = stream->GetPosition();
  stream->SetPosition(at);
  stream->PutLong(value);
  stream->SetPosition(here);
}

namespace {

void WriteText(VStream* stream, const VString* text) {
  VUniString copy;
  // A null text goes out as an empty string, so the field is present in the stream either way.
  if (text) copy.SetString(text);
  copy.WriteToStream(stream, 0);
}

void WriteInformation(VStream* stream, DocumentInfo& info) {
  // Stamping changes the document's own information, hence the non-const reference. It comes
  // before the puts so that the fields written below hold its result.
  info.StampModified();
  stream->PutWord(1);
  for (int32_t i = 0; i < DocumentInfo::kTextCount; ++i) WriteText(stream, &info.Text(i));
  info.Created().WriteToStream(stream, 0);
  info.CreatedTime().WriteToStream(stream, 0);
  info.Modified().WriteToStream(stream, 0);
  info.ModifiedTime().WriteToStream(stream, 0);
}

void WriteHeaderTexts(VStream* stream, const std::vector<CXHeaderText>& texts) {
  stream->PutLong(int32_t(texts.size()));
  for (const CXHeaderText& entry : texts) {
    stream->PutLong(entry.line);
    WriteText(stream, entry.text.get());
  }
}

void WriteBits(VStream* stream, int32_t count, const std::vector<uint8_t>& bits) {
  stream->PutLong(count);
  // Rounds up to whole bytes: 9 flags take (9 + 7) / 8 = 2 bytes, a count of 0 or less takes none.
  // Bytes missing from the vector go out as 0, so the length still agrees with the count just
  // written.
  const size_t bytes = size_t(std::max(count, 0) + 7) / 8;
  for (size_t i = 0; i < bytes; ++i) stream->PutByte(i < bits.size() ? bits[i] : 0);
}

void WriteSplit(VStream* stream, const CXPaneSplit& split) {
  // Fewer than two sizes is no split and is stored as a single 0. A real split stores its pane
  // count twice, then the sizes, then at most three flag arrays.
  const int32_t panes = split.sizes.size() >= 2 ? int32_t(split.sizes.size()) : 0;
  stream->PutLong(panes);
  if (panes < 2) return;
  stream->PutLong(panes);
  for (int16_t size : split.sizes) stream->PutWord(size);
  for (int32_t i = 0; i < split.flagArrays && i < 3; ++i) WriteBits(stream, split.flagCounts[i], split.flagBits[i]);
}

// A tagged section: its tag, its end (filled in), the body.
template <typename F>
void WriteSection(VStream* stream, int32_t base, FourCharCode tag, F body) {
  stream->PutLong(int32_t(tag));
  const int32_t endAt = stream->GetPosition();
  stream->PutLong(0);
  body();
  // The end is counted from the document's first byte, while the place to fill in is absolute.
  // With the document at 100 and a tag at 500, a 12-byte body runs from 508 to 520 and the stored
  // end is 420.
  CXPatchLong(stream, endAt, stream->GetPosition() - base);
}

void WriteLines(VStream* stream, const std::vector<int32_t>& lines) {
  stream->PutLong(int32_t(lines.size()));
  for (int32_t line : lines) stream->PutLong(line);
}

}  // namespace

// The reduced form has its own tag, leaves out the restricted flag and the lengths around cells
// and attributes, and adds the area option and the last shown column and row. A stream that has
// already failed is answered with its error and gets nothing; later failures show in the error
// returned at the end.
int16_t CXDocument::WriteDocument(VStream* stream, bool reduced) {
  if (stream->GetError() != 0) return stream->GetError();
  const bool full = !reduced;
  // The document may start anywhere in the stream; section ends are made relative to this
  // position.
  const int32_t base = stream->GetPosition();
  stream->PutLong(int32_t(full ? kCXDocumentTag : kCXReducedDocumentTag));
  stream->PutLong(kCXDocumentVersion);
  WriteInformation(stream, store_.info);
  stream->PutLong(GetColumnCount());
  stream->PutLong(GetRowCount());
  stream->PutWord(int16_t(CXPixelsToTwips(GetColumnHeaderHeight())));
  stream->PutWord(int16_t(CXPixelsToTwips(GetRowHeaderWidth())));
  stream->PutLong(CXPixelsToTwips(GetDefaultColumnWidth()));
  stream->PutLong(CXPixelsToTwips(GetDefaultRowHeight()));
  if (full) stream->PutLong(int32_t(store_.restricted != 0));

  // Sizes: every track with its own size or hidden; a hidden track of the
  // default size stores the default.
  auto writeTracks = [&](const VPagedList* records, int16_t defaultSize) {
    // The number of tracks worth storing is known only after the walk, so its place is kept here.
    const int32_t countAt = stream->GetPosition();
    stream->PutLong(0);
    int32_t count = 0;
    int32_t position = 0;
    while (records) {
      auto* track = static_cast<VGridTrack*>(records->NextFrom(&position));
      if (!track) break;
      // A size below 0 means that the track has none of its own. Shown tracks of that kind are
      // left out, since the default size written earlier covers them.
      if (track->size >= 0 || !track->shown) {
        stream->PutLong(position);
        stream->PutLong(CXPixelsToTwips(track->size >= 0 ? track->size : defaultSize));
        stream->PutByte(track->shown ? 1 : 0);
        ++count;
      }
      // The search left the found track's number in position; stepping on keeps it from finding
      // the same track again.
      ++position;
    }
    CXPatchLong(stream, countAt, count);
  };
  writeTracks(GetColumnRecords(), GetDefaultColumnWidth());
  WriteHeaderTexts(stream, store_.columnHeaders);
  writeTracks(GetRowRecords(), GetDefaultRowHeight());
  WriteHeaderTexts(stream, store_.rowHeaders);
  if (store_.linkedRows) {
    stream->PutLong(int32_t(FourCC("DYNR")));
    store_.linkedRows->WriteRecord(stream);
  } else {
    // A zero stands where the tag would be and tells that no record follows; the print record
    // below does the same.
    stream->PutLong(0);
  }
  WriteCells(stream, full);
  names_.Write(stream);
  formats_.Write(stream);
  store_.borders.Write(stream);
  defaults_[0].Write(stream, true);
  WriteRangeList(store_.storedSelection, stream);
  fonts_.Write(stream);
  store_.filters.WriteTo(stream);
  store_.pictures.Write(stream);
  if (store_.printRecord) {
    stream->PutLong(int32_t(kPrintRecordTag));
    store_.printRecord->WriteToStream(stream, kPrintRecordTag);
  } else {
    stream->PutLong(0);
  }
  store_.print.Write(stream);
  ranges_.Write(stream);
  styles_.Write(stream);

  const CXDisplayOptions& d = store_.display;
  for (uint8_t byte : {d.gridShown, uint8_t(0), d.horizontalLines, d.verticalLines, d.horizontalPattern,
                       d.verticalPattern})
    stream->PutByte(byte);
  stream->PutLong(d.horizontalColour);
  stream->PutLong(d.verticalColour);
  for (uint8_t byte : {d.picturesShown, d.pageBreaksShown, uint8_t(columnHeadersShown_ != 0),
                       uint8_t(rowHeadersShown_ != 0), d.horizontalBar, d.verticalBar})
    stream->PutByte(byte);
  if (reduced) stream->PutByte(d.areaOption);
  defaults_[1].Write(stream, true);

  stream->PutLong(selection_.GetCount());
  for (int32_t i = 1; i <= selection_.GetCount(); ++i) {
    const VGridRange* range = selection_.GetAt(i);
    CXRange{range->left, range->top, range->right, range->bottom}.Write(stream);
  }
  stream->PutLong(GetCurrentColumn());
  stream->PutLong(GetCurrentRow());
  if (reduced) {
    stream->PutLong(store_.lastShownColumn);
    stream->PutLong(store_.lastShownRow);
  }
  WriteSections(stream, base);
  // The first of these zeros stands where another section's tag would be.
  for (int32_t i = 0; i < 6; ++i) stream->PutLong(0);
  return stream->GetError();
}

void CXDocument::WriteCells(VStream* stream, bool full) {
  const int32_t countAt = stream->GetPosition();
  stream->PutLong(0);
  int32_t count = 0;
  CXCellIterator cells(this, nullptr);
  int32_t column = 0, row = 0;
  while (VGridCell* next = cells.Next(&column, &row)) {
    auto* cell = static_cast<CXCell*>(next);
    // In the full form the length is placed ahead of the column and row, and counts itself: a
    // 10-byte cell record stores 4 + 4 + 4 + 10 = 22. The attribute flag and block come after that
    // length ends.
    const int32_t start = stream->GetPosition();
    if (full) stream->PutLong(0);
    stream->PutLong(column);
    stream->PutLong(row);
    const int32_t recordAt = stream->GetPosition();
    cell->Write(stream);
    // A cell without a stored form would leave a record the reader cannot
    // tell from the next one.
    if (stream->GetError() == 0 && stream->GetPosition() == recordAt) RaiseError(kCXErrorHostFailed);
    if (full) CXPatchLong(stream, start, stream->GetPosition() - start);
    CXSharedAttributes* shared = cell->Attributes();
    stream->PutByte(shared ? 1 : 0);
    if (shared) {
      const int32_t lengthAt = stream->GetPosition();
      if (full) stream->PutLong(0);
      shared->Attributes().Write(stream, true);
      // This length also includes its own four bytes. The reduced form has neither length, so its
      // cells can only be read one after the other.
      if (full) CXPatchLong(stream, lengthAt, stream->GetPosition() - lengthAt);
    }
    ++count;
  }
  CXPatchLong(stream, countAt, count);
}

void CXDocument::WriteSections(VStream* stream, int32_t base) {
  // The order of the sections and the bytes within each are part of the stored form. Each section
  // also carries its end, so the ends must be taken from the same base.
  WriteSection(stream, base, FourCC("VSPI"), [&] { WriteSplit(stream, store_.paneRows); });
  WriteSection(stream, base, FourCC("HSPI"), [&] { WriteSplit(stream, store_.paneColumns); });
  WriteSection(stream, base, FourCC("COLB"), [&] { WriteLines(stream, store_.columnBreaks); });
  WriteSection(stream, base, FourCC("ROWB"), [&] { WriteLines(stream, store_.rowBreaks); });
  WriteSection(stream, base, FourCC("PRFS"), [&] {
    stream->PutByte(GetColumnsResizable() ? 1 : 0);
    stream->PutByte(GetRowsResizable() ? 1 : 0);
    stream->PutByte(store_.autoRecompute);
    stream->PutByte(store_.objectsDisplay);
  });
}

void CXDocumentStore::Clear() {
  info.Clear();
  restricted = 0;
  columnHeaders.clear();
  rowHeaders.clear();
  borders.Clear();
  storedSelection.clear();
  filters.Clear();
  printRecord.reset();
  print = CXPrintOptions();
  display = CXDisplayOptions();
  lastShownColumn = lastShownRow = 0;
  paneRows = CXPaneSplit();
  paneColumns = CXPaneSplit();
  columnBreaks.clear();
  rowBreaks.clear();
  // This one goes back to 1, not 0, the value a cleared document starts from.
  autoRecompute = 1;
  objectsDisplay = 0;
  linkedRows.reset();
  pictures.Clear();
}
