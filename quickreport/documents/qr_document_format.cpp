/*
 * Turns a report document into a tagged chunk stream and back, and carries out the open, save,
 * save-as, revert and preview operations on top of that. Writing goes down through nested forms,
 * with one function per form, and carries a single error code along so that the first failure
 * skips the remaining steps. Reading is driven by the stream: each form found in the file comes
 * back through HandleForm, which walks its chunks and fills the shared document. Whichever reader
 * ran, a normalising pass then makes columns, break lines and sort entries agree. The file
 * operations hold the whole document in a memory handle between disk and parser.
 */
#include "quickreport/documents/qr_document_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/engine.h"
#include "foundation/resources/iff_chunk_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "platform/base/endian.h"
#include "platform/fs/file_meta.h"
#include "quickreport/model/qr_chunk_strings.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/model/qr_fonts.h"
#include "quickreport/model/qr_owner_area.h"
#include "quickreport/output/qr_destinations.h"
#include "quickreport/run/qr_run.h"

namespace {

constexpr FourCharCode kReportForm = FourCC("REPT");
constexpr FourCharCode kHeaderForm = FourCC("Head");
constexpr FourCharCode kFooterForm = FourCC("Futr");
constexpr FourCharCode kColumnForm = FourCC("Col ");
constexpr FourCharCode kBreakForm = FourCC("Brek");
constexpr FourCharCode kVersionChunk = FourCC("Vers");
constexpr FourCharCode kMarginsChunk = FourCC("Mrgn");
// This id is used in three forms with three different layouts: in the report, in a column and in a
// break line. The enclosing form decides which layout applies, so each form has its own chunk
// handler. 'Font' and 'Brdr' are shared between forms in the same way.
constexpr FourCharCode kInfoChunk = FourCC("Info");
constexpr FourCharCode kSortChunk = FourCC("Sort");
constexpr FourCharCode kOutputChunk = FourCC("Outp");
constexpr FourCharCode kPrintChunk = FourCC("PRNT");
constexpr FourCharCode kHeightChunk = FourCC("Heit");
constexpr FourCharCode kTextsChunk = FourCC("Strs");
constexpr FourCharCode kPictureChunk = FourCC("PICT");
constexpr FourCharCode kFontChunk = FourCC("Font");
constexpr FourCharCode kTitleFontChunk = FourCC("Tfon");
constexpr FourCharCode kDataFontChunk = FourCC("Lfon");
constexpr FourCharCode kTitleBordersChunk = FourCC("TBrd");
constexpr FourCharCode kBordersChunk = FourCC("Brdr");
// The front of a picture's data, handled as ten 16-bit words in the stream's byte order; whatever
// follows is copied as plain bytes. A picture shorter than this is not written and is refused on
// reading, except for size 0, which means no picture.
constexpr int32_t kPictureHeadBytes = 20;
constexpr int32_t kFormatVersion = 0x00010000;
constexpr int32_t kBadTable = -1;
// A table out of range while reading; answered as -1 once the read is over
// (inside the reader -1 means the end of a group).
constexpr int32_t kBadTableWhileReading = -10001;
constexpr int32_t kBadCall = -6;
constexpr int32_t kBadSourceOrColumn = -7;
constexpr int32_t kPastChunk = -8;
constexpr int32_t kShortRead = -9;

// Margins are written in the order 0, 2, 1, 3 of the model.
constexpr int kMarginOrder[4] = {0, 2, 1, 3};

// Bytes of the current chunk not yet consumed. Readers test it before optional trailing fields, so
// a chunk that ends early leaves those fields at their defaults instead of failing.
int32_t Left(IffChunkStream* s) { return s->Context()->chunkSize - s->Context()->bytesDone; }

// ---- writing ----

int32_t WriteStyleChunk(IffChunkStream* s, FourCharCode id, const QRStyle& style) {
  int32_t err = s->PutChunkHeader(id, kIffUnknownSize);
  if (err == kIffOk) err = s->WriteLong(style.color);
  if (err == kIffOk) err = s->WriteShort(style.fontNumber);
  if (err == kIffOk) err = s->WriteShort(style.size);
  if (err == kIffOk) err = s->WriteShort(style.alignment);
  if (err == kIffOk) err = s->WriteShort(style.face);
  if (err == kIffOk) err = WriteChunkString(s, style.fontName);
  if (err == kIffOk) err = s->WriteLong(style.background);
  if (err == kIffOk) err = s->WriteLong(style.alternateBackground);
  if (err == kIffOk) err = s->PutChunkEnd();
  return err;
}

// Header and footer share one layout and differ only in form type and source fields. ReadBandChunk
// is the counterpart and takes the same flag.
int32_t WriteBandForm(IffChunkStream* s, const QRDocument* doc, bool header) {
  const QRPicture& picture = header ? doc->headerPicture : doc->footerPicture;
  const std::string* texts = header ? doc->headerTexts : doc->footerTexts;
  int32_t err = s->StartGroup(kIffForm, kIffUnknownSize, header ? kHeaderForm : kFooterForm);
  if (err != kIffOk) return err;
  const int16_t height = header ? doc->headerHeight : doc->footerHeight;
  uint8_t bytes[2];
  StoreLE16(bytes, uint16_t(height));
  err = s->PutChunk(kHeightChunk, 2, bytes);
  if (err == kIffOk) err = s->PutChunkHeader(kTextsChunk, kIffUnknownSize);
  for (int i = 0; i < 3 && err == kIffOk; ++i) err = WriteChunkString(s, texts[i]);
  if (err == kIffOk) err = s->PutChunkEnd();
  // An empty picture, or one too short to hold its head, produces no picture chunk at all. For 50
  // bytes of data the chunk carries 2 (alignment) + 4 (size) + 20 (head words) + 30 (rest) = 56
  // bytes.
  if (err == kIffOk && int32_t(picture.data.size()) >= kPictureHeadBytes) {
    err = s->PutChunkHeader(kPictureChunk, kIffUnknownSize);
    if (err == kIffOk) err = s->WriteShort(int16_t(header ? doc->headerPictureAlignment : doc->footerPictureAlignment));
    if (err == kIffOk) err = s->WriteLong(int32_t(picture.data.size()));
    // The head is little-endian in memory. Sending it word by word through WriteShort puts it in
    // the stream's byte order, which lets the reader swap it like other numbers; a raw copy would
    // lose that.
    for (int i = 0; i < kPictureHeadBytes / 2 && err == kIffOk; ++i)
      err = s->WriteShort(int16_t(LoadLE16(picture.data.data() + 2 * i)));
    if (err == kIffOk)
      err = s->WriteBytes(picture.data.data() + kPictureHeadBytes, int32_t(picture.data.size()) - kPictureHeadBytes);
    if (err == kIffOk) err = s->PutChunkEnd();
  }
  if (err == kIffOk) err = WriteStyleChunk(s, kFontChunk, header ? doc->headerStyle : doc->footerStyle);
  if (err == kIffOk) err = s->EndGroup();
  return err;
}

int32_t WriteBreakForm(IffChunkStream* s, const QRBreakLine& line) {
  int32_t err = s->StartGroup(kIffForm, kIffUnknownSize, kBreakForm);
  if (err != kIffOk) return err;
  err = WriteStyleChunk(s, kFontChunk, line.style);
  if (err == kIffOk) err = s->PutChunkHeader(kInfoChunk, kIffUnknownSize);
  if (err == kIffOk) err = WriteChunkString(s, line.text);
  if (err == kIffOk) err = s->WriteShort(line.totalBits);
  if (err == kIffOk) err = s->WriteByte(line.hidden);
  if (err == kIffOk) err = s->WriteShort(line.breakAction);
  if (err == kIffOk) err = s->PutChunkEnd();
  if (err == kIffOk) err = WriteBorderSet(line.borders, s, kBordersChunk);
  if (err == kIffOk) err = s->EndGroup();
  return err;
}

// The break-line forms go out in list order, which is the order the reader appends them in. A
// column without a source gets no source chunk and comes back without one.
int32_t WriteColumnForm(IffChunkStream* s, const QRColumn& c) {
  int32_t err = s->StartGroup(kIffForm, kIffUnknownSize, kColumnForm);
  if (err != kIffOk) return err;
  err = WriteStyleChunk(s, kTitleFontChunk, c.titleStyle);
  if (err == kIffOk) err = WriteStyleChunk(s, kDataFontChunk, c.dataStyle);
  if (err == kIffOk) err = s->PutChunkHeader(kInfoChunk, kIffUnknownSize);
  if (err == kIffOk) err = s->WriteShort(c.width);
  const uint8_t flags[4] = {c.autoWidth, c.extraFlag, c.repeatValues, c.hidden};
  if (err == kIffOk) err = s->WriteBytes(flags, 4);
  if (err == kIffOk) err = WriteChunkString(s, c.title);
  if (err == kIffOk) err = WriteChunkString(s, c.format);
  const uint8_t lines[2] = {c.titleLineHidden, c.detailLineHidden};
  if (err == kIffOk) err = s->WriteBytes(lines, 2);
  if (err == kIffOk) err = s->PutChunkEnd();
  for (size_t i = 0; i < c.breakLines.size() && err == kIffOk; ++i) err = WriteBreakForm(s, c.breakLines[i]);
  if (err == kIffOk && c.source) err = c.source->WriteSource(s);
  if (err == kIffOk) err = WriteBorderSet(c.titleBorders, s, kTitleBordersChunk);
  if (err == kIffOk) err = WriteBorderSet(c.detailBorders, s, kBordersChunk);
  if (err == kIffOk) err = s->EndGroup();
  return err;
}

int32_t WriteReport(IffChunkStream* s, const QRDocument* doc) {
  int32_t err = s->OpenWriter(kIffUnknownSize);
  if (err == kIffOk) err = s->StartGroup(kIffForm, kIffUnknownSize, kReportForm);
  if (err != kIffOk) return err;
  uint8_t bytes[16];
  StoreLE32(bytes, uint32_t(kFormatVersion));
  err = s->PutChunk(kVersionChunk, 4, bytes);
  // File slot i holds model margin kMarginOrder[i], so slot 1 carries margins[2] and slot 2
  // carries margins[1]. Each 16-bit margin is sign-extended to 32 bits, which keeps a negative one
  // intact.
  for (int i = 0; i < 4; ++i) StoreLE32(bytes + 4 * i, uint32_t(int32_t(doc->margins[kMarginOrder[i]])));
  if (err == kIffOk) err = s->PutChunk(kMarginsChunk, 16, bytes);
  if (err == kIffOk) err = WriteBandForm(s, doc, true);
  if (err == kIffOk) err = WriteBandForm(s, doc, false);
  if (err == kIffOk) err = s->PutChunkHeader(kInfoChunk, kIffUnknownSize);
  if (err == kIffOk) err = s->WriteLong(doc->kind);
  if (err == kIffOk) err = s->WriteLong(doc->table);
  if (err == kIffOk) err = s->WriteLong(doc->breakLineCount);
  if (err == kIffOk) err = s->WriteByte(doc->reportOption1);
  if (err == kIffOk) err = s->PutChunkEnd();
  // An empty sort list writes no chunk; the reader starts from an emptied document, so the list
  // stays empty there too.
  if (err == kIffOk && !doc->sortList.empty()) {
    err = s->PutChunkHeader(kSortChunk, kIffUnknownSize);
    for (size_t i = 0; i < doc->sortList.size() && err == kIffOk; ++i) err = s->WriteShort(doc->sortList[i]);
    if (err == kIffOk) err = s->PutChunkEnd();
  }
  // A column's own failure does not hold back the later columns.
  for (size_t i = 0; i < doc->columns.size() && err == kIffOk; ++i) {
    const int32_t columnErr = WriteColumnForm(s, *doc->columns[i]);
    // Only a stream error ends the loop, since nothing after it could be written either. Other
    // column errors are dropped and do not reach the caller.
    if (columnErr == kIffStreamError) err = columnErr;
  }
  if (err == kIffOk && doc->destination) {
    err = s->PutChunkHeader(kOutputChunk, kIffUnknownSize);
    if (err == kIffOk) err = s->WriteLong(doc->destination->Kind());
    if (err == kIffOk) err = doc->destination->WriteData(s);
    if (err == kIffOk) err = s->PutChunkEnd();
    const std::vector<uint8_t>* print = doc->destination->GetPrintRecord();
    if (err == kIffOk && print != nullptr) err = s->PutChunk(kPrintChunk, int32_t(print->size()), print->data());
  }
  if (err == kIffOk) err = s->EndGroup();
  return err;
}

// ---- reading ----

int32_t ReadStyleChunk(IffChunkStream* s, QRStyle* style) {
  int32_t color = 0;
  int16_t numbers[4] = {};
  int32_t err = s->ReadLongs(&color, 1);
  if (err == kIffOk) err = s->ReadShorts(numbers, 4);
  std::string name;
  if (err == kIffOk) err = ReadChunkString(s, &name);
  if (err != kIffOk) return err;
  style->color = color;
  style->size = numbers[1];
  style->alignment = numbers[2];
  style->face = uint8_t(numbers[3]);
  style->fontName = name.size() > size_t(kMaxShortText) ? name.substr(0, kMaxShortText) : name;
  // The font number stored in the file (numbers[0]) is ignored. The number is looked up again from
  // the name, after the name has been cut to its maximum length.
  style->fontNumber = ReportFontNumber(style->fontName);
  style->background = 0xFFFFFF;
  style->alternateBackground = -1;
  // Both backgrounds are optional. A chunk that ends after the name keeps 0xFFFFFF and -1; one
  // with four more bytes sets the background only. A negative alternate is stored as -1, so that
  // is the single value for "none".
  if (Left(s) >= 4) err = s->ReadLongs(&style->background, 1);
  if (err == kIffOk && Left(s) >= 4) {
    int32_t alternate = -1;
    err = s->ReadLongs(&alternate, 1);
    style->alternateBackground = alternate < 0 ? -1 : alternate;
  }
  return err;
}

// Fills a document it does not own. Nested forms come in through HandleForm again while the outer
// Walk is still running, so the handlers find their place through the document itself: a break
// line belongs to whichever column was appended last.
class ReportReader : public IffChunkStream {
 public:
  ReportReader(VByteChannel* stream, QRDocument* doc) : IffChunkStream(stream), doc_(doc) {}
  int32_t HandleForm(IffContext* context) override;
  // Held here until the whole report form has been walked, because the destination that takes it
  // may not exist yet when the chunk arrives. havePrint also tells an empty record from an absent
  // one.
  std::vector<uint8_t> printRecord;
  bool havePrint = false;

 private:
  // Walks the chunks of the group just entered; the end of the group is a
  // success.
  template <class Each>
  int32_t Walk(Each each) {
    int32_t err = OpenGroup();
    if (err != kIffOk) return err;
    for (;;) {
      const int32_t id = NextChunkDispatch();
      // Must come before the negative test: the end of a group is itself a negative code, and
      // would otherwise be returned as an error from each complete form.
      if (id == kIffEndOfGroup) break;
      if (id < 0) return id;
      // A nested group has already been handled through HandleForm by the time its id is returned,
      // so there is nothing left for the chunk handler.
      if (IffIsGroupId(id)) continue;
      err = each(FourCharCode(id));
      if (err != kIffOk) return err;
    }
    return CloseGroup();
  }
  int32_t ReadReportChunk(FourCharCode id);
  int32_t ReadColumnChunk(QRColumn* column, FourCharCode id);
  int32_t ReadBreakChunk(QRBreakLine* line, FourCharCode id);
  int32_t ReadBandChunk(bool header, FourCharCode id);
  int32_t ReadDestinationChunk();

  QRDocument* doc_;
};

int32_t ReportReader::HandleForm(IffContext* context) {
  switch (context->subtype) {
    case kReportForm: {
      int32_t err = Walk([this](FourCharCode id) { return ReadReportChunk(id); });
      // Done after the walk so that the order of the two chunks in the file does not matter.
      // Without a destination the record is dropped.
      if (err == kIffOk && havePrint && doc_->destination) doc_->destination->SetPrintRecord(printRecord);
      return err;
    }
    case kColumnForm: {
      auto column = std::make_unique<QRColumn>(doc_);
      QRColumn* c = column.get();
      // Appended before its chunks are read, since the break-line forms nested inside look for
      // their column at the end of the list. The raw pointer stays valid because the list holds
      // owning pointers, not the columns themselves. If a later chunk fails, the partly filled
      // column remains in the document.
      doc_->AppendColumn(std::move(column));
      return Walk([this, c](FourCharCode id) { return ReadColumnChunk(c, id); });
    }
    case kBreakForm: {
      if (doc_->columns.empty()) return kBadSourceOrColumn;
      QRColumn* c = doc_->columns.back().get();
      c->breakLines.emplace_back();
      // The line is kept by index and looked up for each chunk, because growth of the vector moves
      // its elements and would leave a pointer dangling.
      const size_t index = c->breakLines.size() - 1;
      return Walk([this, c, index](FourCharCode id) { return ReadBreakChunk(&c->breakLines[index], id); });
    }
    case kHeaderForm: return Walk([this](FourCharCode id) { return ReadBandChunk(true, id); });
    case kFooterForm: return Walk([this](FourCharCode id) { return ReadBandChunk(false, id); });
    // An unknown form is accepted without being entered, so it does not end the reading.
    default: return kIffOk;
  }
}

int32_t ReportReader::ReadReportChunk(FourCharCode id) {
  switch (id) {
    case kMarginsChunk: {
      int32_t margins[4];
      const int32_t err = ReadLongs(margins, 4);
      if (err != kIffOk) return err;
      for (int i = 0; i < 4; ++i) doc_->margins[kMarginOrder[i]] = int16_t(margins[i]);
      return kIffOk;
    }
    case kInfoChunk: {
      int32_t numbers[3];
      uint8_t option = 0;
      int32_t err = ReadLongs(numbers, 3);
      if (err == kIffOk) err = ReadBytes(&option, 1);
      if (err != kIffOk) return err;
      // Any kind other than the cross table is taken as a list report, so an unknown number cannot
      // get into the model.
      doc_->kind = numbers[0] == kCrossTableReport ? kCrossTableReport : kListReport;
      doc_->SetReportKind(doc_->kind);
      if (numbers[1] < 1 || numbers[1] > TableCount()) return kBadTableWhileReading;
      doc_->RefreshRecordCount();
      doc_->breakLineCount = int16_t(numbers[2]);
      doc_->reportOption1 = option;
      return kIffOk;
    }
    case kSortChunk:
      // Reads whole entries only. A chunk of 5 bytes gives two entries and its last byte is
      // ignored; entries that name no column are removed later by NormaliseAfterReading.
      while (Left(this) >= 2) {
        int16_t entry = 0;
        const int32_t err = ReadShorts(&entry, 1);
        if (err != kIffOk) return err;
        doc_->sortList.push_back(entry);
      }
      return kIffOk;
    // Whatever went wrong inside the destination, an unknown kind or a failed read, comes out as
    // -9.
    case kOutputChunk: return ReadDestinationChunk() == kIffOk ? kIffOk : kShortRead;
    case kPrintChunk:
      // The first print record wins; later ones are skipped.
      if (havePrint) return kIffOk;
      printRecord.resize(size_t(Left(this)));
      havePrint = true;
      return printRecord.empty() ? kIffOk : ReadBytes(printRecord.data(), int32_t(printRecord.size()));
    default: return kIffOk;
  }
}

// The document receives the destination only after its data has been read in full, so a half-read
// one is destroyed here and never becomes visible.
int32_t ReportReader::ReadDestinationChunk() {
  int32_t kind = 0;
  int32_t err = ReadLongs(&kind, 1);
  if (err != kIffOk) return err;
  std::unique_ptr<QRDestination> destination = MakeDestination(doc_, kind);
  if (!destination) return kShortRead;
  err = destination->ReadData(this);
  if (err != kIffOk) return err;
  doc_->destination = std::move(destination);
  return kIffOk;
}

int32_t ReportReader::ReadColumnChunk(QRColumn* c, FourCharCode id) {
  switch (id) {
    case kTitleFontChunk: return ReadStyleChunk(this, &c->titleStyle);
    case kDataFontChunk: return ReadStyleChunk(this, &c->dataStyle);
    case kInfoChunk: {
      int16_t width = 0;
      uint8_t flags[4] = {};
      int32_t err = ReadShorts(&width, 1);
      if (err == kIffOk) err = ReadBytes(flags, 4);
      std::string title, format;
      if (err == kIffOk) err = ReadChunkString(this, &title);
      if (err == kIffOk) err = ReadChunkString(this, &format);
      if (err != kIffOk) return err;
      // Assigned only after the required fields have all been read. Three of the flags become 0 or
      // 1 whatever non-zero byte the file held, while extraFlag keeps its exact value.
      c->width = width;
      c->autoWidth = flags[0] != 0;
      c->extraFlag = flags[1];
      c->repeatValues = flags[2] != 0;
      c->hidden = flags[3] != 0;
      // With automatic width the width in use starts at -1, while the stored width is kept beside
      // it. For width 80 the pair is 80 and -1 with the flag set, 80 and 80 without it.
      c->widthInUse = c->autoWidth ? int16_t(-1) : width;
      c->title = ShortText(title);
      c->format = ShortText(format);
      uint8_t lines[2] = {};
      // These two bytes may be missing or only half there. With one byte left, only the title flag
      // is read and the detail flag stays 0.
      const int32_t optional = std::min<int32_t>(Left(this), 2);
      if (optional > 0) err = ReadBytes(lines, optional);
      c->titleLineHidden = lines[0] != 0;
      c->detailLineHidden = lines[1] != 0;
      return err;
    }
    case kTitleBordersChunk: return ReadBorderSet(&c->titleBorders, this);
    case kBordersChunk: return ReadBorderSet(&c->detailBorders, this);
    case kFieldSourceChunk:
    case kFormulaSourceChunk:
    case kVariableSourceChunk: {
      std::unique_ptr<QRSource> source;
      if (id == kFieldSourceChunk) source = std::make_unique<QRFieldSource>();
      else if (id == kFormulaSourceChunk) source = std::make_unique<QRFormulaSource>(doc_->ownerArea, doc_->table);
      else source = std::make_unique<QRVariableSource>();
      // The source reads its own chunk, and the column takes it over only on success. A failed
      // read therefore leaves the column's previous source, if any, in place.
      const int32_t err = source->ReadSource(this);
      if (err != kIffOk) return err;
      c->source = std::move(source);
      return kIffOk;
    }
    default: return kIffOk;
  }
}

int32_t ReportReader::ReadBreakChunk(QRBreakLine* line, FourCharCode id) {
  switch (id) {
    case kFontChunk: return ReadStyleChunk(this, &line->style);
    case kBordersChunk: return ReadBorderSet(&line->borders, this);
    case kInfoChunk: {
      std::string text;
      int16_t bits = 0;
      int32_t err = ReadChunkString(this, &text);
      if (err == kIffOk) err = ReadShorts(&bits, 1);
      if (err != kIffOk) return err;
      line->text = ShortText(text);
      line->totalBits = uint8_t(bits);
      // The hidden byte and the break action are each optional. A chunk that stops after the total
      // bits leaves both as the new line had them.
      if (Left(this) >= 1) err = ReadBytes(&line->hidden, 1);
      if (err == kIffOk && Left(this) >= 2) err = ReadShorts(&line->breakAction, 1);
      return err;
    }
    default: return kIffOk;
  }
}

int32_t ReportReader::ReadBandChunk(bool header, FourCharCode id) {
  switch (id) {
    case kFontChunk: return ReadStyleChunk(this, header ? &doc_->headerStyle : &doc_->footerStyle);
    case kHeightChunk: return ReadShorts(header ? &doc_->headerHeight : &doc_->footerHeight, 1);
    case kTextsChunk: {
      std::string* texts = header ? doc_->headerTexts : doc_->footerTexts;
      for (int i = 0; i < 3; ++i) {
        std::string text;
        const int32_t err = ReadChunkString(this, &text);
        if (err != kIffOk) return err;
        // Each text is stored as soon as it is read, so a failure at the third leaves the first
        // two changed.
        texts[i] = text;
      }
      return kIffOk;
    }
    case kPictureChunk: {
      int16_t alignment = 0;
      int32_t size = 0;
      int32_t err = ReadShorts(&alignment, 1);
      if (err == kIffOk) err = ReadLongs(&size, 1);
      if (err != kIffOk) return err;
      QRPicture picture;
      if (size != 0) {
        // The size comes from the file, so it is checked before anything is allocated or copied.
        // It must cover the head and fit in what remains of the chunk: with 30 bytes left, 20 to
        // 30 pass, while 19, 31 and negative sizes give -8.
        if (size < kPictureHeadBytes || size > Left(this) + 0) return kPastChunk;
        int16_t head[kPictureHeadBytes / 2];
        err = ReadShorts(head, kPictureHeadBytes / 2);
        if (err != kIffOk) return err;
        picture.data.resize(size_t(size));
        // ReadShorts has delivered the words in native order; they are stored back as
        // little-endian, the form WriteBandForm expects to find in memory.
        for (int i = 0; i < kPictureHeadBytes / 2; ++i) StoreLE16(picture.data.data() + 2 * i, uint16_t(head[i]));
        err = ReadBytes(picture.data.data() + kPictureHeadBytes, size - kPictureHeadBytes);
        if (err != kIffOk) return err;
      }
      doc_->SetBandPicture(header, alignment, picture);
      return kIffOk;
    }
    default: return kIffOk;
  }
}

// The steps after either reader: formulas numbered, title heights, break
// lines made to match the kind and the sort list, and sort entries that name
// no column dropped.
void NormaliseAfterReading(QRDocument* doc) {
  doc->NumberFormulas();
  int16_t tallest = 0;
  for (int16_t i = 0; i < doc->ColumnCount(); ++i) tallest = std::max(tallest, doc->ComputeTitleHeight(i));
  // All columns share the tallest title height, which is why the maximum is found in a separate
  // pass first.
  for (auto& c : doc->columns) c->titleHeight = tallest;
  // An entry is a column number counted from 1, and its sign plays no part in the check. With 4
  // columns, -4 and 2 are kept, while 0 and 5 are dropped. This must precede the break-line step
  // below, which counts the surviving entries.
  std::vector<int16_t> kept;
  for (int16_t entry : doc->sortList)
    if (entry != 0 && std::abs(entry) <= doc->ColumnCount()) kept.push_back(entry);
  doc->sortList = kept;
  // A cross table has at least three columns with at least three break lines each. Extra ones are
  // left alone, and the sort list does not affect the count here.
  if (doc->kind == kCrossTableReport) {
    doc->breakLineCount = 3;
    while (doc->ColumnCount() < 3) {
      auto column = std::make_unique<QRColumn>(doc);
      column->breakLines.resize(3);
      doc->AppendColumn(std::move(column));
    }
    for (auto& c : doc->columns)
      if (c->breakLines.size() < 3) c->breakLines.resize(3);
    return;
  }
  const int16_t s = int16_t(doc->sortList.size());
  for (auto& c : doc->columns) {
    // Every column holds s + 1 lines: missing inner levels are added in
    // front, and a column that lost lines gets defaults at the end.
    const int16_t have = int16_t(c->breakLines.size());
    if (have < s + 1) c->breakLines.insert(c->breakLines.begin(), size_t(s + 1 - have), QRBreakLine());
    // Surplus lines are removed from the front, so the last s + 1 survive. With two sort entries,
    // a column with five lines loses its first two, and a column with one line has had two
    // defaults put before it.
    if (int16_t(c->breakLines.size()) > s + 1) c->breakLines.erase(c->breakLines.begin(), c->breakLines.end() - (s + 1));
  }
  doc->breakLineCount = int16_t(s + 1);
}

// Loads a whole file into a new handle that the caller must free. The output is set only on
// success; an empty file succeeds with a handle of size 0.
bool ReadFileBytes(const std::string& path, Handle* out) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (h == nullptr) return false;
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  *out = h;
  return true;
}

}  // namespace

int32_t WriteReportDocument(QRDocument* doc, VByteChannel* stream) {
  int32_t err = stream->GetError() != 0 ? kIffStreamError : kIffOk;
  // Written byte by byte so that signature and version stay big-endian whatever order the chunks
  // after them use.
  const uint8_t signature[4] = {0x80, 0x1A, 0x00, uint8_t(kReportVersion)};
  if (err == kIffOk && stream->Write(signature, 4) != 0) err = kIffStreamError;
  if (err == kIffOk) {
    IffChunkStream chunks(stream);
    err = WriteReport(&chunks, doc);
  }
  // The close runs even after an earlier failure. Its own error is reported only if nothing failed
  // before, so the first cause is kept.
  if (stream->CloseWrite(true) != 0 && err == kIffOk) err = kIffStreamError;
  return err;
}

int32_t ReadReportDocument(QRDocument* doc, VByteChannel* stream) {
  if (stream->GetError() != 0) return kIffStreamError;
  doc->ResetReport();
  // The earlier value is put back at the end rather than cleared, so a caller that was already
  // loading stays in that state.
  const uint8_t wasLoading = doc->loading;
  doc->loading = 1;
  doc->SetReportKind(kListReport);
  const int32_t start = stream->GetPosition();
  uint8_t head[4] = {};
  int32_t got = 4;
  int32_t err = stream->Read(head, &got) == 0 && got == 4 ? kIffOk : kShortRead;
  int16_t version = 0;
  if (err == kIffOk && LoadBE16(head) == kReportSignature) {
    version = int16_t(LoadBE16(head + 2));
  } else if (stream->SetPosition(start) != 0) {
    err = kIffStreamError;
  } else {
    err = kIffOk;
  }
  if (err == kIffOk) {
    if (version == kReportVersion) {
      ReportReader reader(stream, doc);
      err = reader.ReadFile();
      if (err == kBadTableWhileReading) err = kBadTable;
    } else {
      err = ReadLegacyDocument(doc, stream, version);
    }
  }
  // From here on the steps run for failed reads too: the content has been replaced either way, so
  // it must be consistent, count as unmodified and be redrawn. The error is still returned.
  NormaliseAfterReading(doc);
  doc->modified = 0;
  doc->loading = wasLoading;
  ++doc->contentVersion;
  if (doc->ownerArea) doc->ownerArea->Redraw(1);
  return err;
}

int32_t OpenReportDocument(QRDocument* doc, const std::string& name) {
  const std::string path = ReportFilePath(name);
  if (path.empty()) return kBadCall;
  doc->documentPath = path;
  Handle bytes = nullptr;
  if (!ReadFileBytes(path, &bytes)) {
    // An unreadable file empties the document here, unlike RevertReportDocument, which leaves the
    // content in place in that case.
    doc->ResetReport();
    return kIffStreamError;
  }
  int32_t err;
  {
    VHandleStream stream(&bytes);
    err = stream.OpenForRead() == 0 ? ReadReportDocument(doc, &stream) : kIffStreamError;
    (void)stream.CloseRead();
  }
  // The stream works on the handle through its address, so the inner block ends the stream's life
  // before the handle is freed.
  FreeHandle(bytes);
  if (err != kIffOk) doc->ResetReport();
  return err;
}

int32_t SaveReportDocument(QRDocument* doc) {
  if (doc->documentPath.empty()) return kBadCall;
  // The document is built completely in memory first. If that fails, no file has been opened or
  // changed.
  Handle bytes = AllocHandle(0);
  if (bytes == nullptr) return kIffStreamError;
  int32_t err;
  {
    VHandleStream stream(&bytes);
    err = stream.OpenForWrite() == 0 ? WriteReportDocument(doc, &stream) : kIffStreamError;
  }
  const std::string temporary = doc->documentPath + ".saving";
  if (err == kIffOk) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    const size_t size = size_t(HandleByteSize(bytes));
    bool written = file != nullptr && (size == 0 || std::fwrite(*bytes, 1, size, file) == size);
    // The data is flushed and synced before the rename, so the new name does not point at content
    // still waiting in buffers. "written" stands last in the condition so that flush and sync run
    // even after a short write.
    if (file != nullptr) written = (std::fflush(file) == 0 && fsync(fileno(file)) == 0 && written);
    if (file != nullptr && std::fclose(file) != 0) written = false;
    // The temporary file lies in the same folder, which lets rename replace the old file in one
    // step. On any failure it is deleted and the old file stays as it was.
    if (!written || std::rename(temporary.c_str(), doc->documentPath.c_str()) != 0) {
      std::remove(temporary.c_str());
      err = kIffStreamError;
    }
  }
  FreeHandle(bytes);
  if (err == kIffOk) {
    (void)SetTypeAndCreator(doc->documentPath, FourCC("QZSE"), FourCC("QZSE"));
    doc->modified = 0;
  }
  return err;
}

int32_t SaveReportDocumentAs(QRDocument* doc, const std::string& name) {
  const std::string old = doc->documentPath;
  // Set before the save because SaveReportDocument takes its target from the document. A name that
  // gives no path restores the old one and writes nothing.
  doc->documentPath = ReportFilePath(name);
  if (doc->documentPath.empty()) {
    doc->documentPath = old;
    return kBadCall;
  }
  return SaveReportDocument(doc);
}

int32_t RevertReportDocument(QRDocument* doc) {
  if (doc->documentPath.empty()) return kBadCall;
  const std::string path = doc->documentPath;
  Handle bytes = nullptr;
  // Returns before the document has been touched, so the edited content survives when the file
  // cannot be loaded. Once parsing has begun, a failure empties the document instead.
  if (!ReadFileBytes(path, &bytes)) return kIffStreamError;
  int32_t err;
  {
    VHandleStream stream(&bytes);
    err = stream.OpenForRead() == 0 ? ReadReportDocument(doc, &stream) : kIffStreamError;
    (void)stream.CloseRead();
  }
  FreeHandle(bytes);
  if (err != kIffOk) doc->ResetReport();
  // The path is put back last, so the document keeps its file whatever the resets before this did
  // to it.
  doc->documentPath = path;
  return err;
}

void PreviewReport(QRDocument* doc) {
  // The document's own destination is moved out, not copied, and must be moved back after the run;
  // until then the document has only the preview one. The final assignment also destroys the
  // preview destination.
  std::unique_ptr<QRDestination> own = std::move(doc->destination);
  doc->destination = std::make_unique<QRPreviewDestination>(doc);
  const uint8_t option = doc->reportOption1;
  doc->reportOption1 = 0;
  RunReport(doc);
  doc->reportOption1 = option;
  doc->destination = std::move(own);
}
