/*
 * Loads a chunked document of either byte order into memory and rebuilds it through the engine.
 * ReadChunks sorts the chunks into tables of fonts, styles, marks and paragraph spans; then the
 * settings and styles are applied, and ConvertParagraphs appends the paragraphs to target_, with
 * ApplyMarks turning marked ranges into objects. Header and footer are whole documents inside a
 * chunk and go through the same two steps in ReadNested, after the body. Spans are offsets into
 * bytes_, so that buffer must last until the end. A false result means damaged data unless
 * noMemory_ is set.
 */
#include "plugins/qzwrite/convert/qzwrite_v2_import.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vstream.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/framework.h"
#include "framework/views/port/vmetafile_port.h"
#include "plugins/qzwrite/convert/qzwrite_convert_support.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_properties.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwv2in {

constexpr int16_t kDone = 0, kDamaged = 1015, kNotVersion2 = 1032, kNoMemory = 1041;
constexpr int16_t kProgressKind = 8;
// Bytes read from the stream per transfer, so that progress advances.
constexpr int32_t kReadStep = 32768;
// The record sizes the fields are read from.
constexpr int32_t kDocumentMinimum = 29, kDocumentLong = 30, kStyleSize = 42, kMarkFields = 224,
                  kPrintSize = 24, kHeaderMinimum = 8, kCharFormatSize = 10;
constexpr int32_t kMarkTextField = 128, kMarkFormatField = 64, kStyleNameField = 31, kRulerTabs = 11;
// The string list of the description words and the item of the alternate
// page-number prefix.
constexpr int16_t kWordsList = 10, kPagePrefixItem = 27;

constexpr uint32_t Tag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}
// Reader::Long applies the file's byte order, so a tag stored backwards in a reversed file reads
// as the same number and one set of constants serves both orders.
constexpr uint32_t kForm = Tag("FORM"), kQwrt = Tag("QWRT"), kDocu = Tag("DOCU"), kHidr = Tag("HIDR"),
                   kFutr = Tag("FUTR"), kHotl = Tag("HOTL"), kPrnt = Tag("PRNT"), kPara = Tag("PARA"),
                   kText = Tag("TEXT"), kStyl = Tag("STYL"), kPict = Tag("PICT"), kFnts = Tag("FNTS"),
                   kMark = Tag("MARK"), kStls = Tag("STLS");

// One switch for the whole process. An importer copies it when constructed, so a later change does
// not reach an importer that already exists.
bool gKeepsCompiledMarks = false;

// One byte gives exactly one unit, which lets the run and mark offsets of the file serve as
// positions in the text. A byte the converter has no character for stays itself if ASCII and
// becomes '?' otherwise, but is not dropped.
std::u16string MacText(const uint8_t* bytes, int32_t count) {
  std::u16string text;
  text.reserve(size_t(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t byte = bytes[i];
    char16_t unit = gTextConverter != nullptr ? gTextConverter->MacCharToUnicode(byte) : char16_t(0);
    if (unit == 0 && byte < 128) unit = byte;
    text += unit != 0 ? unit : u'?';
  }
  return text;
}

void CollapseAt(QZWriteEngine* text, int32_t position) { text->SetSelection(position, position); }

}  // namespace qzwv2in

void SetQZWriteKeepsCompiledMarks(bool on) { qzwv2in::gKeepsCompiledMarks = on; }
bool QZWriteKeepsCompiledMarks() { return qzwv2in::gKeepsCompiledMarks; }

// Numbers over a range of the data read, in the document's byte order. A
// read past the range reads 0 and marks the reader failed; it never leaves
// the range.
struct QZWriteV2import::Reader {
  const uint8_t* data;
  int32_t size;
  int32_t origin;  // the range's offset in the data read
  bool reversed;
  // pos stays between 0 and size; Has and SignedLength rely on that.
  int32_t pos = 0;
  bool failed = false;

  // Comparing with what is left avoids the sum pos + count, which a huge count from the file could
  // overflow.
  bool Has(int32_t count) const { return count >= 0 && size - pos >= count; }
  const uint8_t* Take(int32_t count) {
    // A failed read moves pos to the end and leaves failed set, so later fields read as 0 and a
    // caller can read a whole record and test failed once.
    if (!Has(count)) {
      failed = true;
      pos = size;
      return nullptr;
    }
    const uint8_t* at = data + pos;
    pos += count;
    return at;
  }
  uint8_t Byte() {
    const uint8_t* b = Take(1);
    return b != nullptr ? b[0] : 0;
  }
  uint16_t Word() {
    const uint8_t* b = Take(2);
    if (b == nullptr) return 0;
    // Reversed, the bytes 34 12 give 0x1234; otherwise they give 0x3412.
    return reversed ? uint16_t(b[0] | b[1] << 8) : uint16_t(b[0] << 8 | b[1]);
  }
  uint32_t Long() {
    const uint8_t* b = Take(4);
    if (b == nullptr) return 0;
    return reversed ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24
                    : uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
  }
  void Skip(int32_t count) { (void)Take(count); }
  // A signed length byte: 128 or more gives 0, and no more than the range
  // has left.
  int32_t SignedLength() {
    const int32_t length = int8_t(Byte());
    return std::clamp(length, 0, size - pos);
  }
  // The next count bytes as a reader of their own.
  Reader Sub(int32_t count) {
    // A count larger than the rest gives an empty reader, while Skip marks this one failed. The
    // origin moves along, so a Span taken from the new reader still counts from the start of
    // bytes_.
    const int32_t at = pos;
    Reader sub{data + at, Has(count) ? count : 0, origin + at, reversed};
    Skip(count);
    return sub;
  }
  Span Rest() const { return Span{origin + pos, size - pos}; }
};

QZWriteV2import::QZWriteV2import() : keepCompiled_(QZWriteKeepsCompiledMarks()) {
  QZWriteListItem(qzwv2in::kWordsList, qzwv2in::kPagePrefixItem, &pagePrefix_);
}

QZWriteV2import::~QZWriteV2import() = default;

// Points to document pixels, cut toward zero: at a resolution of 96, 72 points give 96 and 10
// points give 13. The product is 64-bit, so large values from the file do not overflow.
int32_t QZWriteV2import::Px(int32_t points) const { return int32_t(int64_t(points) * res_ / 72); }

// Reading comes entirely before converting: until LoadParts, a stream that does not read or has no
// form in it returns with the document's content untouched. An empty stream ends as kNotVersion2,
// since FindForm needs 4 bytes.
int16_t QZWriteV2import::Import(QZWriteDocument* document, VStream* stream, bool keepFile) {
  using namespace qzwv2in;
  (void)keepFile;  // making the document new leaves its file as it is
  document_ = document;
  // ReadChunks compares target_ with the body to tell the outer document from a nested one, so it
  // must be set before reading. It is fetched again after LoadParts.
  target_ = document->GetBody();
  reversed_ = false;
  res_ = document->Params().GetResolution() > 0 ? document->Params().GetResolution() : QZWriteResolution();
  const int32_t available = std::max(stream->GetSize() - stream->GetPosition(), 0);
  bytes_.reset(new (std::nothrow) uint8_t[size_t(available) + 1]);
  if (!bytes_) return kNoMemory;
  size_ = 0;
  {
    QZWriteProgressGuard progress(document->NewProgress(kProgressKind, available), stream);
    while (size_ < available) {
      const int32_t count = std::min(kReadStep, available - size_);
      if (stream->ReadBytes(bytes_.get() + size_, count) != 0) return kDamaged;
      size_ += count;
    }
  }
  if (const int16_t read = ReadChunks(0, size_); read != kDone) return read;

  document->LoadParts();
  target_ = document->GetBody();
  // Both must come before the paragraphs: ConvertRuler measures from the printable area set here,
  // and MatchStyle gives the numbers under which ImportStyles stores the styles.
  ApplyDocumentSettings();
  ImportStyles();
  if (noMemory_ || !ConvertParagraphs()) return noMemory_ ? kNoMemory : kDamaged;
  // The value 2 puts header and footer on the first page alone, so their text belongs to the
  // first-page parts.
  const bool secondHeader = settings_.firstPage == 2;
  if (header_.Present()) {
    const int16_t result =
        ReadNested(header_, secondHeader ? QZWriteDocument::kFirstHeader : QZWriteDocument::kHeader);
    if (result != kDone) return result;
  }
  if (footer_.Present()) {
    const int16_t result =
        ReadNested(footer_, secondHeader ? QZWriteDocument::kFirstFooter : QZWriteDocument::kFooter);
    if (result != kDone) return result;
  }
  // ReadNested made a header or footer the active text; this returns to the body before the caret
  // is set and the lines are computed.
  document->EditBody();
  document->GetBody()->SetSelection(0, 0);
  document->RecomputeLines();
  return kDone;
}

// The header's (footer's) data is a version-2 document of its own, read
// into the same tables after the body's paragraphs and marks are gone; its
// fonts and styles join the body's.
int16_t QZWriteV2import::ReadNested(const Span& data, int32_t text) {
  using namespace qzwv2in;
  // Nested marks number their paragraphs from 0 again, so old entries would be applied to the
  // wrong text.
  FreeParagraphs();
  FreeMarks();
  // With target_ no longer the body, ReadChunks passes over the settings, header and footer chunks
  // of the nested document. That matters because data refers to header_ or footer_ itself, which
  // such a chunk would overwrite.
  target_ = document_->GetHeaderFooter(text);
  if (target_ == nullptr) return kDamaged;
  document_->SetActiveText(target_);
  const int16_t read = ReadChunks(data.offset, data.size);
  // A nested document that is not one is damaged data of the outer one.
  if (read != kDone) return read == kNoMemory ? kNoMemory : kDamaged;
  if (!ConvertParagraphs()) return noMemory_ ? kNoMemory : kDamaged;
  return kDone;
}

// Looks for the form at the start, then at the distance given by the first 16-bit word, then every
// 65536 bytes: a first word of 512 tries 0, 512, 66048 and so on. On success the reader stands
// behind the tag with its byte order set. The word is read in the order the reader came with.
bool QZWriteV2import::FindForm(Reader* reader) const {
  int32_t p = reader->pos;
  bool first = true;
  for (;;) {
    reader->pos = p;
    if (!reader->Has(4)) return false;
    const uint8_t* tag = reader->data + p;
    if (std::memcmp(tag, "FORM", 4) == 0 || std::memcmp(tag, "MROF", 4) == 0) {
      // The tag's own order is the document's.
      reader->reversed = tag[0] == 'M';
      reader->pos = p + 4;
      return true;
    }
    if (first) {
      p += reader->Word();
      first = false;
    } else {
      p += 65536;
    }
    if (p >= reader->size) return false;
  }
}

int16_t QZWriteV2import::ReadChunks(int32_t from, int32_t size) {
  using namespace qzwv2in;
  Reader form{bytes_.get() + from, size, from, reversed_};
  if (!FindForm(&form)) return kNotVersion2;
  // Kept in the member because the paragraph spans are read later, by new readers that must use
  // the order of the form they came from.
  reversed_ = form.reversed;
  const uint32_t declared = form.Long();
  if (form.failed) return kNotVersion2;
  // The form ends where its size says, or where the data does.
  const int32_t formEnd = form.pos + int32_t(std::min<int64_t>(declared, form.size - form.pos));
  if (form.Long() != kQwrt) return kNotVersion2;
  const bool body = target_ == document_->GetBody();
  while (form.pos < formEnd) {
    if (formEnd - form.pos < 8) return kDamaged;
    const uint32_t id = form.Long();
    const uint32_t chunkSize = form.Long();
    // The limit is checked unsigned before the cast, so n cannot turn negative.
    if (chunkSize > uint32_t(formEnd - form.pos)) return kDamaged;  // past its 'FORM'
    const int32_t n = int32_t(chunkSize);
    // The form moves past the chunk here, whatever the handler reads of it, so chunks with unknown
    // ids are skipped without more work.
    Reader chunk = form.Sub(n);
    bool read = true;
    switch (id) {
      case kDocu:
        if (body) read = ReadDocumentChunk(&chunk, n);
        break;
      case kForm:
        if (const int16_t result = ReadForm(&chunk); result != kDone) return result;
        break;
      case kHidr:
        if (body) read = ReadHeaderFooter(&chunk, n, &header_, &headerHeight_);
        break;
      case kFutr:
        if (body) read = ReadHeaderFooter(&chunk, n, &footer_, &footerHeight_);
        break;
      case kHotl: read = ReadHotlinkChunk(&chunk, n); break;
      case kPrnt: read = ReadPrintChunk(&chunk, n); break;
      default: break;
    }
    if (!read) return kDamaged;
    // Chunks start at even distances: one of 5 bytes takes 6. The last one may lack its padding
    // byte.
    if ((n & 1) != 0 && form.pos < formEnd) form.Skip(1);
  }
  return form.failed ? kDamaged : kDone;
}

// A nested 'FORM': its type, then chunks within it.
int16_t QZWriteV2import::ReadForm(Reader* form) {
  using namespace qzwv2in;
  const uint32_t type = form->Long();
  if (form->failed) return kDamaged;
  // The entry is added before its chunks are looked at, so marks can count paragraphs by form,
  // including one that turns out to hold no data.
  if (type == kPara) paragraphs_.emplace_back();
  while (form->pos < form->size) {
    if (!form->Has(8)) return kDamaged;
    const uint32_t id = form->Long();
    const uint32_t chunkSize = form->Long();
    if (chunkSize > uint32_t(form->size - form->pos)) return kDamaged;
    const int32_t n = int32_t(chunkSize);
    Reader chunk = form->Sub(n);
    bool read = true;
    if (type == kFnts && id == kFnts) {
      read = ReadFontEntry(&chunk, n);
    } else if (type == kMark && id == kMark) {
      read = ReadMarkEntry(&chunk, n);
    } else if (type == kStls && id == kStls) {
      read = ReadStyleEntry(&chunk, n);
    } else if (type == kPara) {
      // Paragraph data is only located here and converted later, when the fonts, styles and marks
      // that may stand behind it in the file are known. If an id comes twice, the later chunk
      // counts.
      Paragraph& entry = paragraphs_.back();
      const Span data{chunk.origin, n};
      if (id == kPara) entry.para = data;
      if (id == kText) entry.text = data;
      if (id == kStyl) entry.styl = data;
      if (id == kPict) entry.pict = data;
    }
    if (!read) return kDamaged;
    if ((n & 1) != 0 && form->pos < form->size) form->Skip(1);
  }
  return kDone;
}

bool QZWriteV2import::ReadDocumentChunk(Reader* chunk, int32_t size) {
  using namespace qzwv2in;
  // The 29 bytes are 2 flags, 14 skipped, 3 more with the flags in them, and a 10-byte character
  // format, which is read just to move past it.
  if (size < kDocumentMinimum) return false;
  DocumentSettings s;
  s.showRulers = chunk->Byte();
  s.references = chunk->Byte();
  chunk->Skip(1 + 4 * 2 + 5);
  s.invisibles = chunk->Byte();
  chunk->Skip(1);
  s.pictures = chunk->Byte();
  (void)ReadCharFormat(chunk);
  // Older, shorter chunks end before these fields, which then keep the defaults of
  // DocumentSettings.
  if (size >= kDocumentLong) {
    // Each of the later fields only when the chunk holds it.
    if (chunk->Has(1)) s.unit = chunk->Byte();
    if (chunk->Has(1)) s.view = chunk->Byte();
    if (chunk->Has(1)) s.guides = chunk->Byte();
    if (chunk->Has(1)) s.firstPage = chunk->Byte();
  }
  settings_ = s;
  hasSettings_ = true;
  return !chunk->failed;
}

// Takes 10 bytes, the record size that ConvertText divides by to count runs. A short reader gives
// zeros instead of an error, so callers that need the record must test failed.
QZWriteV2import::CharFormat QZWriteV2import::ReadCharFormat(Reader* reader) {
  CharFormat f;
  f.font = int16_t(reader->Word());
  f.size = reader->Byte();
  f.style = reader->Byte();
  reader->Skip(1);
  f.red = reader->Byte();
  f.green = reader->Byte();
  f.blue = reader->Byte();
  f.start = reader->Word();
  return f;
}

bool QZWriteV2import::ReadFontEntry(Reader* chunk, int32_t size) {
  (void)size;
  Font font;
  font.number = int16_t(chunk->Word());
  // The length is already limited to what the chunk holds, so the Take below cannot fail; a name
  // cut short is kept as far as it goes.
  const int32_t length = chunk->SignedLength();
  if (chunk->failed) return false;
  font.name = qzwv2in::MacText(chunk->Take(length), length);
  fonts_.push_back(std::move(font));
  return true;
}

bool QZWriteV2import::ReadStyleEntry(Reader* chunk, int32_t size) {
  using namespace qzwv2in;
  if (size < kStyleSize) return false;
  Style style;
  // A style record puts the colour before the size and has no start offset, so ReadCharFormat does
  // not fit it.
  style.character.font = int16_t(chunk->Word());
  chunk->Skip(1);
  style.character.red = chunk->Byte();
  style.character.green = chunk->Byte();
  style.character.blue = chunk->Byte();
  style.character.size = chunk->Byte();
  style.character.style = chunk->Byte();
  chunk->Skip(1);
  const int32_t length = std::clamp(int32_t(int8_t(chunk->Byte())), 0, kStyleNameField);
  // The name field is 32 bytes whatever its length byte says; with the 10 bytes before it, that
  // makes the minimum of 42.
  style.name = MacText(chunk->Take(32), length);
  if (chunk->failed) return false;
  styles_.push_back(std::move(style));
  return true;
}

bool QZWriteV2import::ReadMarkEntry(Reader* chunk, int32_t size) {
  using namespace qzwv2in;
  if (size < kMarkFields) return false;
  Mark mark;
  mark.paragraph = int16_t(chunk->Word());
  mark.start = int16_t(chunk->Word());
  chunk->Skip(2);
  mark.end = int16_t(chunk->Word());
  // Both strings are a length byte and a fixed field, taken whole so that the fields behind them
  // stay in step; a length beyond the field is cut to it.
  const uint8_t* text = chunk->Take(1 + kMarkTextField);
  const uint8_t* format = chunk->Take(1 + kMarkFormatField);
  if (chunk->failed) return false;
  mark.text.assign(reinterpret_cast<const char*>(text + 1), std::min<int32_t>(text[0], kMarkTextField));
  mark.format.assign(reinterpret_cast<const char*>(format + 1), std::min<int32_t>(format[0], kMarkFormatField));
  // With an empty format string, the first byte of its field is a code instead: 00 25 gives 0x25,
  // which ApplyMarks takes as time format 5.
  if (format[0] == 0) mark.formatCode = format[1];
  mark.table = int16_t(chunk->Word());
  mark.field = int16_t(chunk->Word());
  mark.skip = int32_t(chunk->Long());
  chunk->Skip(4);
  mark.character = ReadCharFormat(chunk);
  if (chunk->failed) return false;
  // The fields end after 224 bytes, and what follows is the expression in compiled form. It is
  // kept as a span into bytes_, and only if the importer was made with the switch on.
  if (keepCompiled_ && chunk->size > chunk->pos) mark.compiled = chunk->Rest();
  marks_.push_back(std::move(mark));
  return true;
}

bool QZWriteV2import::ReadHotlinkChunk(Reader* chunk, int32_t size) {
  (void)size;
  const int32_t length = chunk->SignedLength();
  if (chunk->failed) return false;
  hotlink_.assign(reinterpret_cast<const char*>(chunk->Take(length)), size_t(length));
  return true;
}

bool QZWriteV2import::ReadPrintChunk(Reader* chunk, int32_t size) {
  using namespace qzwv2in;
  if (size < kPrintSize) return false;
  chunk->Skip(8);
  int16_t v[8];
  for (int16_t& value : v) value = int16_t(chunk->Word());
  if (chunk->failed) return false;
  // Printable area top, left, bottom, right (from the paper's origin), then
  // the paper, whose top and left are negative.
  paper_ = VRect(0, 0, Px(v[7] - v[5]), Px(v[6] - v[4]));
  printable_ = VRect(Px(-v[5]), Px(-v[4]), Px(v[3] - v[1]), Px(v[2] - v[0]));
  hasPrint_ = true;
  return true;
}

bool QZWriteV2import::ReadHeaderFooter(Reader* chunk, int32_t size, Span* data, int16_t* height) {
  using namespace qzwv2in;
  if (size < kHeaderMinimum) return false;
  *data = chunk->Rest();
  // The span was taken before this skip and covers the whole chunk, so FindForm later starts at
  // the chunk's first word and uses it as the distance to the nested form.
  chunk->Skip(6);
  *height = int16_t(chunk->Word());
  return !chunk->failed;
}

void QZWriteV2import::ApplyDocumentSettings() {
  QZWriteDocParams& p = document_->Params();
  const DocumentSettings& s = settings_;
  p.styleCounter_ = int32_t(styles_.size());
  p.firstPageNumber_ = 1;
  if (hasSettings_) {
    // Several settings have the opposite sense in the file: a nonzero view gives mode 0, while a
    // zero for references or pictures turns the matching parameter on. Units 0 and 1 change
    // places.
    p.viewMode_ = s.view != 0 ? 0 : 1;
    p.showRulers_ = s.showRulers != 0 ? 1 : 0;
    p.showReferences_ = s.references == 0 ? 1 : 0;
    document_->SetReferenceDisplay(p.showReferences_ != 0);
    p.showGuides_ = s.guides != 0 ? 1 : 0;
    p.picturesAsFrames_ = s.pictures == 0 ? 1 : 0;
    p.showInvisibles_ = s.invisibles != 0 ? 1 : 0;
    p.unit_ = s.unit == 0 ? 1 : s.unit == 1 ? 0 : 2;
    p.differentFirst_ = s.firstPage != 0 ? 1 : 0;
  }
  p.optionA_ = 1;
  p.optionB_ = 1;
  p.differentLeftRight_ = 0;
  p.defaultTab_ = res_ / 2;
  // Without a page setup the new document's paper stays.
  if (hasPrint_) {
    p.SetPaper(paper_.width, paper_.height);
    document_->SetPrintableArea(printable_);
  }
  // Read after the page setup is applied, so the margins fit either the file's paper or the one
  // the document already had. A paper 612 wide with an area 576 wide at 18 leaves a right margin
  // of 612 - 576 - 18 = 18.
  const VRect& area = document_->GetPrintableArea();
  const int32_t paperWidth = p.GetPaperWidth(), paperHeight = p.GetPaperHeight();
  p.leftMargin_ = area.x;
  p.rightMargin_ = paperWidth - area.width - area.x;
  const int32_t y = area.y, b = paperHeight - area.height - area.y;
  // An absent header has height 0, so the text starts at y, though its hidden box still gets 50
  // pixels. With y 18 and a height of 36, header bottom and text top are both 54; without a header
  // they are 68 and 18.
  const int32_t h = Px(header_.Present() ? headerHeight_ : 0), f = Px(footer_.Present() ? footerHeight_ : 0);
  const uint8_t hasHeader = header_.Present() ? 1 : 0, hasFooter = footer_.Present() ? 1 : 0;
  const int32_t headerBottom = hasHeader ? y + h : y + 50, footerTop = hasFooter ? b + f : b + 50;
  using P = QZWriteDocParams;
  int32_t* m = p.margins_;
  m[P::kHeaderTop] = m[P::kFirstHeaderTop] = y;
  m[P::kFooterBottom] = m[P::kFirstFooterBottom] = b;
  // The three cases differ in which page set gets the header and footer heights. The set without
  // them has its text reach the edges of the printable area, y and b.
  if (p.differentFirst_ == 0) {
    p.headerShown_ = p.firstHeaderShown_ = hasHeader;
    p.footerShown_ = p.firstFooterShown_ = hasFooter;
    m[P::kHeaderBottom] = m[P::kFirstHeaderBottom] = headerBottom;
    m[P::kTop] = m[P::kFirstTop] = y + h;
    m[P::kFooterTop] = m[P::kFirstFooterTop] = footerTop;
    m[P::kBottom] = m[P::kFirstBottom] = b + f;
  } else if (s.firstPage == 2) {
    // Header and footer on the first page only.
    p.firstHeaderShown_ = hasHeader;
    p.headerShown_ = 0;
    p.firstFooterShown_ = hasFooter;
    p.footerShown_ = 0;
    m[P::kFirstHeaderBottom] = headerBottom;
    m[P::kFirstTop] = y + h;
    m[P::kTop] = y;
    m[P::kFirstFooterTop] = footerTop;
    m[P::kFirstBottom] = b + f;
    m[P::kBottom] = b;
  } else {
    // Header and footer on the other pages.
    p.firstHeaderShown_ = 0;
    p.firstFooterShown_ = 0;
    p.headerShown_ = hasHeader;
    p.footerShown_ = hasFooter;
    m[P::kHeaderBottom] = headerBottom;
    m[P::kTop] = y + h;
    m[P::kFirstTop] = y;
    m[P::kFooterTop] = footerTop;
    m[P::kBottom] = b + f;
    m[P::kFirstBottom] = b;
  }
}

void QZWriteV2import::ImportStyles() {
  for (size_t i = 0; i < styles_.size(); ++i) {
    QZWriteStyleSheet sheet;
    sheet.Reset();
    for (int16_t code : {qzattr::kBold, qzattr::kItalic, qzattr::kUnderline, qzattr::kShadow, qzattr::kVertical,
                         qzattr::kFont, qzattr::kSize, qzattr::kColor})
      sheet.States().SetState(code, 1);
    ApplyCharFormat(styles_[i].character, &sheet.Attributes());
    // The number i + 2 is the one MatchStyle returns for the same entry, so the two must change
    // together; 1 is left for text that matches no style.
    int16_t stored = 0;
    (void)sheet.Store(document_, document_->GetChunks(), styles_[i].name, &stored, int16_t(i + 2));
  }
}

// The style byte has the bits of a Mac face: 0x21 gives bold and vertical 1, and 0x20 wins over
// 0x40. A size of 0 becomes 12, and red goes into the colour's low byte.
void QZWriteV2import::ApplyCharFormat(const CharFormat& format, QZWriteProperties* properties) {
  properties->Set(qzattr::kBold, format.style & 1);
  properties->Set(qzattr::kItalic, (format.style >> 1) & 1);
  properties->Set(qzattr::kUnderline, (format.style >> 2) & 1);
  properties->Set(qzattr::kShadow, (format.style >> 4) & 1);
  properties->Set(qzattr::kVertical, (format.style & 0x20) != 0 ? 1 : (format.style & 0x40) != 0 ? 2 : 0);
  properties->Set(qzattr::kFont, FontNumberOf(format.font));
  properties->Set(qzattr::kSize, format.size != 0 ? format.size : 12);
  properties->Set(qzattr::kColor, format.red | format.green << 8 | format.blue << 16);
}

// Works on the current selection of target_, which the caller must set first. An error ends it
// with the earlier properties already changed.
bool QZWriteV2import::SetCharFormat(const CharFormat& format) {
  QZWriteProperties properties;
  ApplyCharFormat(format, &properties);
  for (int16_t code : {qzattr::kBold, qzattr::kItalic, qzattr::kUnderline, qzattr::kShadow, qzattr::kVertical,
                       qzattr::kFont, qzattr::kSize, qzattr::kColor})
    if (target_->SetProperty(code, properties.Get(code)) != 0) return false;
  return true;
}

// Tries three sources in turn: the file's own name for the number if that font is installed, the
// system's name for the number, and last the default font. The first file entry with the number
// decides, so a nested document's font with the same number as one of the body's resolves to the
// body's name.
int32_t QZWriteV2import::FontNumberOf(int16_t number) {
  std::u16string name;
  for (const Font& font : fonts_) {
    if (font.number != number) continue;
    if (!QZWriteFontTable::Installed(font.name).empty()) name = font.name;
    break;
  }
  if (name.empty() && gSystem != nullptr) {
    VStr<255> system;
    gSystem->GetFontName(number, &system);
    name = QZWriteStringText(system);
  }
  if (name.empty()) return QZWriteProperties().Get(qzattr::kFont);
  return document_->GetFontTable()->GetFontIndex(name);
}

// Compares the file's raw values, before fonts are mapped or a zero size is replaced. The start
// offset is left out, as it says where a run lies and not how it looks. The first equal style
// wins.
int16_t QZWriteV2import::MatchStyle(const CharFormat& run) const {
  for (size_t i = 0; i < styles_.size(); ++i) {
    const CharFormat& s = styles_[i].character;
    if (s.font == run.font && s.red == run.red && s.green == run.green && s.blue == run.blue && s.size == run.size &&
        s.style == run.style)
      return int16_t(i + 2);
  }
  return 1;
}

bool QZWriteV2import::ConvertParagraphs() {
  QZWriteUndo* undo = document_->GetUndo();
  const bool undoWasOn = undo->IsEnabled();
  undo->ResetAndDisable();
  qzwv2in::CollapseAt(target_, 0);
  // The end of the text converted so far; the next paragraph goes in here, and its run and mark
  // offsets count from it.
  int32_t l = 0;
  bool addedMark = false, done = true;
  const int32_t count = int32_t(paragraphs_.size());
  for (int32_t k = 0; done && k < count; ++k) {
    const Paragraph& entry = paragraphs_[size_t(k)];
    // An entry without data still uses up its number k, because marks name paragraphs by it.
    if (!entry.para.Present()) continue;
    Reader reader{bytes_.get() + entry.para.offset, entry.para.size, entry.para.offset, reversed_};
    reader.Skip(3);
    const uint8_t kind = reader.Byte();
    if (reader.failed) {
      done = false;
      break;
    }
    const bool last = k == count - 1;
    if (kind == 0 && entry.text.Present()) done = ConvertText(entry, k, last, &l, &addedMark);
    if (kind == 1) done = ConvertPicture(&reader, entry, k, last, &l, &addedMark);
    // A ruler adds no text: it formats the paragraph at l, into which the next text is inserted.
    if (kind == 2) done = ConvertRuler(&reader, l);
  }
  (void)target_->RemovePlaceholders();
  qzwv2in::CollapseAt(target_, 0);
  RemoveTabUnderlines();
  qzwv2in::CollapseAt(target_, 0);
  // Failures end the loop through done rather than by returning, so the cleanup above and this
  // restoring of undo happen in either case.
  if (undoWasOn) undo->Enable();
  return done;
}

bool QZWriteV2import::ConvertText(const Paragraph& entry, int32_t index, bool last, int32_t* l, bool* addedMark) {
  // Controls other than tabs and returns stand as placeholders until the
  // end, so that run and mark offsets keep counting the file's bytes.
  const std::u16string text = qzwv2in::MacText(bytes_.get() + entry.text.offset, entry.text.size);
  int32_t c = 0;
  const std::vector<uint8_t> units = QZWriteEngine::EncodeText(text, true, &c);
  // Placeholders keep even control characters, so text that gives no units means the encoding ran
  // out of memory.
  if (!text.empty() && units.empty()) {
    noMemory_ = true;
    return false;
  }
  if (c > 0 && target_->InsertText(units.data(), int32_t(units.size()), c) != 0) return false;
  qzwv2in::CollapseAt(target_, *l + c);
  *addedMark = false;
  if (!last) {
    if (target_->InsertParagraphEnd() != 0) return false;
    *addedMark = true;
  }
  if (entry.styl.Present()) {
    Reader runs{bytes_.get() + entry.styl.offset, entry.styl.size, entry.styl.offset, reversed_};
    const int32_t runCount = entry.styl.size / qzwv2in::kCharFormatSize;
    // The paragraph mark belongs to the last run. With 10 characters and a mark, runs starting at
    // 0 and 4 cover 0 to 4 and 4 to 11.
    const int32_t textEnd = c + (*addedMark ? 1 : 0);
    CharFormat run = ReadCharFormat(&runs);
    for (int32_t j = 0; j < runCount; ++j) {
      // A run ends where the next one starts, so one record is read ahead. Starts past the text
      // are cut to its end, and a run that is empty or goes backwards is skipped.
      const CharFormat next = j + 1 < runCount ? ReadCharFormat(&runs) : CharFormat{};
      const int32_t start = std::min<int32_t>(run.start, textEnd);
      const int32_t end = j + 1 < runCount ? std::min<int32_t>(next.start, textEnd) : textEnd;
      if (start < end) {
        target_->SetSelection(*l + start, *l + end);
        if (!SetCharFormat(run) || target_->SetProperty(qzattr::kStyleSheet, MatchStyle(run)) != 0) return false;
      }
      run = next;
    }
  }
  // Marks come after the runs because they replace text with single objects, which would shift the
  // run offsets. For the same reason l is then taken from the text's real length rather than by
  // adding c.
  ApplyMarks(*l, index, false);
  *l = target_->GetLength();
  qzwv2in::CollapseAt(target_, *l);
  return true;
}

bool QZWriteV2import::ConvertPicture(Reader* reader, const Paragraph& entry, int32_t index, bool last, int32_t* l,
                                     bool* addedMark) {
  int16_t frame[4];
  for (int16_t& value : frame) value = int16_t(reader->Word());
  const int16_t indent = int16_t(reader->Word());
  reader->Skip(2 + 4);
  const uint32_t w = reader->Long();
  if (reader->failed) return false;
  // This width marks a page break instead of a picture, and it is returned before the frame or any
  // picture data is looked at.
  if (w == 0xFFFFFFFFu) {
    // The page break takes the place of the paragraph mark just added.
    if (*addedMark) target_->SetSelection(*l - 1, *l);
    if (target_->InsertBreak(qzobj::kPageBreak) != 0) return false;
    int32_t start = 0, end = 0;
    target_->GetSelection(&start, &end);
    *l = end;
    qzwv2in::CollapseAt(target_, *l);
    *addedMark = false;
    return true;
  }
  // The frame is top, left, bottom, right, so the width is the fourth value less the second.
  const int32_t width = Px(frame[3] - frame[1]), height = Px(frame[2] - frame[0]);
  std::unique_ptr<VPicture> picture;
  if (entry.pict.Present()) {
    std::vector<uint8_t> data(bytes_.get() + entry.pict.offset, bytes_.get() + entry.pict.offset + entry.pict.size);
    // The picture's size word and frame come in the document's order; the
    // rest of a QuickDraw picture is big-endian whatever the document.
    if (reversed_)
      for (size_t i = 0; i + 1 < std::min<size_t>(data.size(), 10); i += 2) std::swap(data[i], data[i + 1]);
    picture.reset(VPicture::NewOfKind(kPictureKindPICT));
    // Data that cannot be read drops the picture but not the import, unlike a picture that cannot
    // be made into a record.
    if (picture && !picture->SetFromBytes(data.data(), int32_t(data.size()))) picture.reset();
  } else if (width > 0 && height > 0) {
    // A paragraph without picture data but with a real frame gets a blank picture of that size, so
    // the space it takes up is kept.
    VMetafilePort port(nullptr, 0, 0, width, height, true);
    if (port.IsRecording()) {
      port.EraseRect(0, 0, width, height);
      picture.reset(port.MakePicture());
    }
  }
  if (!picture) return true;  // nothing to show: the paragraph is passed over
  Handle record = nullptr;
  if (!MakeInlinePictureRecord(picture.get(), &record, width, height, -1, -1)) {
    noMemory_ = true;
    return false;
  }
  const int16_t inserted = target_->InsertText(static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record)),
                                               gMemoryMgr->GetHandleSize(record), 1);
  // The handle is released before the result is looked at, so a failed insertion does not leak it.
  gMemoryMgr->UnlockHandle(record);
  gMemoryMgr->DisposeHandle(record);
  if (inserted != 0) return false;
  target_->SetSelection(*l, *l + 1);
  const int16_t kept[4] = {qzattr::kLeftIndent, qzattr::kFirstIndent, qzattr::kInterline, qzattr::kAlignment};
  int32_t noted[4];
  // The picture's paragraph gets its own indents, interline and alignment. The old values are
  // noted first and put back behind the paragraph end, so that the next paragraph does not take on
  // the picture's layout.
  for (int32_t i = 0; i < 4; ++i) noted[i] = target_->GetProperty(kept[i]);
  const int32_t pictureValues[4] = {Px(indent), 0, 10, 0};
  for (int32_t i = 0; i < 4; ++i)
    if (target_->SetProperty(kept[i], pictureValues[i]) != 0) return false;
  ApplyMarks(*l, index, true);
  *addedMark = false;
  if (!last) {
    qzwv2in::CollapseAt(target_, target_->GetLength());
    if (target_->InsertParagraphEnd() != 0) return false;
    *addedMark = true;
  }
  *l = target_->GetLength();
  qzwv2in::CollapseAt(target_, *l);
  for (int32_t i = 0; i < 4; ++i)
    if (target_->SetProperty(kept[i], noted[i]) != 0) return false;
  return true;
}

bool QZWriteV2import::ConvertRuler(Reader* reader, int32_t l) {
  using namespace qzwv2in;
  const int16_t left = int16_t(reader->Word()), first = int16_t(reader->Word()), right = int16_t(reader->Word());
  const uint8_t alignment = reader->Byte(), spacing = reader->Byte();
  // A negative count gives no stops; the record holds eleven, and the
  // stops end with the paragraph's data.
  int32_t count = std::clamp(int32_t(int8_t(reader->Byte())), 0, kRulerTabs);
  reader->Skip(1);
  if (reader->failed) return false;
  // The record may stop early: with 5 bytes left, at most 2 stops are read.
  count = std::min(count, (reader->size - reader->pos) / 2);
  static constexpr uint8_t kLeaders[4] = {0, '.', '-', '_'};
  static constexpr uint8_t kKinds[4] = {1, 3, 4, 2};
  QZWriteTabs tabs;
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t stop = reader->Word();
    // A stop packs three things: the top two bits choose the kind, the next two the leader and the
    // low ten give the position in points. 0x9048 is kind entry 2, leader '.' and 72 points.
    tabs.SetTab(MakeTab(int16_t(Px(stop & 0x3FF)), kKinds[stop >> 14], kLeaders[(stop >> 12) & 3]));
  }
  qzwv2in::CollapseAt(target_, l);
  if (target_->SetTabs(tabs) != 0) return false;
  const int32_t printableWidth = document_->GetPrintableArea().width;
  // The file gives the right edge as a distance from the left, the engine wants it from the right:
  // 768 pixels at 96 are 576 points, so an edge at 540 leaves 36 points, or 48 pixels.
  const int32_t rightIndent = int32_t(res_ * (double(printableWidth) * 72 / res_ - right) / 72);
  // Interline and alignment within what a stored document allows.
  const int32_t values[5][2] = {{qzattr::kLeftIndent, Px(left)},
                                {qzattr::kFirstIndent, Px(first - left)},
                                {qzattr::kRightIndent, rightIndent},
                                {qzattr::kAlignment, std::min<int32_t>(alignment, 3)},
                                {qzattr::kInterline, std::min<int32_t>((spacing + 2) * 5, 100)}};
  for (const auto& value : values)
    if (target_->SetProperty(int16_t(value[0]), value[1]) != 0) return false;
  qzwv2in::CollapseAt(target_, l);
  return true;
}

// Goes through the marks in table order and swaps each marked range for one object, moving the
// later marks as it goes. Marks of a paragraph are therefore expected in ascending order, as the
// shift does not look at where a later mark stands.
void QZWriteV2import::ApplyMarks(int32_t l, int32_t paragraph, bool picture) {
  for (size_t m = 0; m < marks_.size(); ++m) {
    const Mark& mark = marks_[m];
    if (mark.paragraph != paragraph) continue;
    const int32_t length = target_->GetLength();
    // Limiting both ends to the paragraph's text keeps 0 <= end - start, even for offsets that are
    // negative or reversed. On a picture the range is the one position the picture takes.
    const int32_t start = std::clamp(l + mark.start, l, length);
    const int32_t end = std::clamp(picture ? start + 1 : l + mark.end, start, length);
    target_->SetSelection(start, end);
    if (mark.skip != 0) continue;
    std::unique_ptr<VHostExpression> object;
    // Nonzero means failure, so a mark for which no object could be made, such as one without
    // memory for its tokens, is left as plain text by the test below.
    int16_t inserted = 1;
    // A table and field reference comes first, then the compiled form if it was kept, and the text
    // of the mark last.
    if (mark.table != 0) {
      object = std::make_unique<VHostExpression>(mark.table, mark.field, false);
    } else if (keepCompiled_ && mark.compiled.size > 0) {
      Handle tokens = gMemoryMgr->NewHandle(mark.compiled.size, 0);
      if (tokens != nullptr) {
        std::memcpy(gMemoryMgr->LockHandle(tokens), bytes_.get() + mark.compiled.offset, size_t(mark.compiled.size));
        gMemoryMgr->UnlockHandle(tokens);
        object = std::make_unique<VHostExpression>(tokens, reversed_);
      }
    } else {
      // The alternate page-number prefix up to its '(' names the page
      // number; any other text is an expression.
      const std::u16string text = qzwv2in::MacText(reinterpret_cast<const uint8_t*>(mark.text.data()),
                                                  int32_t(mark.text.size()));
      bool pageNumber = false;
      for (int32_t i = 0; i < pagePrefix_.GetLength(); ++i) {
        // Characters of the prefix are numbered from 1, those of the mark from 0. Getting to the
        // '(' means everything before it matched: with a prefix "Page(1)", the text "Page(2)"
        // counts and "Pa" does not. A prefix without '(' matches nothing.
        const char16_t p = pagePrefix_.GetUniChar(i + 1);
        if (p == u'(') {
          pageNumber = true;
          break;
        }
        if (size_t(i) >= text.size() || gTextConverter == nullptr ||
            gTextConverter->CompareChars(p, text[size_t(i)], 0) != 0)
          break;
      }
      if (pageNumber) {
        inserted = target_->InsertPageNumberObject(0);
      } else {
        VStr<255> formula;
        formula.SetUniCString(text.c_str());
        object = std::make_unique<VHostExpression>(&formula);
      }
    }
    if (object) {
      if (!mark.format.empty()) {
        VStr<255> format;
        format.SetUniCString(qzwv2in::MacText(reinterpret_cast<const uint8_t*>(mark.format.data()),
                                              int32_t(mark.format.size()))
                                 .c_str());
        // A format string takes precedence; the code is looked at only when the string is empty.
        object->SetFormat(&format);
      } else if ((mark.formatCode & 0x20) != 0) {
        object->SetTimeFormat(mark.formatCode & 0x0F);
      } else if (mark.formatCode != 0) {
        object->SetDateFormat(mark.formatCode);
      }
      inserted = target_->InsertExpression(object.get(), nullptr, nullptr);
    }
    // The marked text gave way to one object: the later marks of the
    // paragraph move with it. A failed insertion changed nothing.
    if (inserted != 0) continue;
    // A range from 4 to 9 shrinks to one object, a shift of -4, so a later mark at 12 moves to 8.
    // An empty range grows by one, a shift of 1.
    const int32_t shift = start - end + 1;
    for (size_t n = m + 1; n < marks_.size(); ++n) {
      if (marks_[n].paragraph != paragraph) continue;
      marks_[n].start = int16_t(marks_[n].start + shift);
      marks_[n].end = int16_t(marks_[n].end + shift);
    }
    // An empty range replaced no text that could have brought run formatting with it, so the
    // object takes the format stored in the mark.
    if (start == end) {
      target_->SetSelection(start, start + 1);
      (void)SetCharFormat(mark.character);
    }
  }
}

// Tabs take no underline: each underlined tab loses it.
void QZWriteV2import::RemoveTabUnderlines() {
  QZWriteProperties underlined;
  underlined.Set(qzattr::kUnderline, 1);
  // The search compares just the underline, so a tab is found whatever its font or size.
  QZWritePropertiesStates only(false);
  only.SetState(qzattr::kUnderline, 1);
  int32_t from = 0;
  while (from < target_->GetLength() &&
         target_->FindText(from, target_->GetLength(), u"\t", &underlined, &only, false, false)) {
    int32_t start = 0, end = 0;
    target_->GetSelection(&start, &end);
    // Going on from the end of each match moves the search forward; a match that ends no later
    // than from would repeat forever, so it stops the loop.
    if (target_->SetProperty(qzattr::kUnderline, 0) != 0 || end <= from) break;
    from = end;
  }
}
