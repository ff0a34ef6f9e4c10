// The Word import: the File Information Block, the text through the piece
// table, the fonts, styles, runs and sprms, fields and stories.
#include "plugins/qzwrite/convert/qzwrite_import_word.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/plugin/vpicture_holder.h"
#include "framework/framework.h"
#include "plugins/qzwrite/convert/qzwrite_convert_support.h"
#include "plugins/qzwrite/convert/qzwrite_ole_file.h"
#include "plugins/qzwrite/convert/qzwrite_word_sprms.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace qzwordin {

// Result codes of the import. A stream that is no compound file, a version outside the accepted
// range and an encrypted document all give kNotWord. kDamaged is for structures that do not fit
// their bytes. kComplex is for a document with the complex bit set, which is refused before any
// text is read.
constexpr int16_t kOk = 0, kNoDocument = 1001, kNotWord = 1032, kNoMemory = 1041, kDamaged = 1095,
                  kComplex = 1096;
constexpr int16_t kProgressKind = 11;
// Marks a style without a base. Base numbers are the file's 12-bit index plus 1, and the indexes
// 0xFFE and 0xFFF are turned into this constant, so the highest real base is 0xFFD + 1 = 4094 and
// cannot collide with it.
constexpr int32_t kNoStyle = 4095;

// One reader for the whole process, held in a function-local static so that it exists on first
// use. It stays empty until SetDrawingReader stores one, and until then ReadPicture counts drawing
// pictures as dropped.
QZWriteWordPictureReader& DrawingReader() {
  static QZWriteWordPictureReader reader;
  return reader;
}

// Little-endian reads over a byte range; a read outside gives 0 and marks
// the range's reader failed.
struct Bytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // The test subtracts instead of adding, so a huge offset or count from the file cannot wrap
  // around. With size 10, offset 8 and count 4 it compares 4 <= 2 and refuses. The offset test has
  // to come first, or size - offset would itself wrap.
  bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
  uint8_t U8(size_t offset, bool* ok) const {
    // A failed read clears the flag and no read sets it again, so a caller can make a series of
    // reads with one flag and test it once at the end. Values read in between may be the
    // substitute 0 and must not be relied on before that test.
    if (!Has(offset, 1)) return *ok = false, 0;
    return data[offset];
  }
  uint16_t U16(size_t offset, bool* ok) const {
    if (!Has(offset, 2)) return *ok = false, 0;
    return uint16_t(data[offset] | data[offset + 1] << 8);
  }
  uint32_t U32(size_t offset, bool* ok) const {
    if (!Has(offset, 4)) return *ok = false, 0;
    // The bytes are widened to unsigned 32 bits before shifting. Without the cast the top byte
    // would be shifted as a signed int, and values of 0x80 and up would overflow it.
    return uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16 |
           uint32_t(data[offset + 3]) << 24;
  }
};

int16_t S16(uint16_t value) { return int16_t(value); }

// Text colour by ico.
int32_t IcoColor(int32_t ico) {
  // Colours carry red in the low byte and blue in the high one: entry 6, red in Word's numbering,
  // is 0x0000FF. Entries 0 (automatic) and 1 are both black.
  static constexpr int32_t kColors[17] = {0,        0,        0xFF9933, 0xFF9900, 0x19CC00, 0xFF00CC,
                                          0x0000FF, 0x00E6FF, 0xFFFFFF, 0x800000, 0x808000, 0x008000,
                                          0x800080, 0x000080, 0x008080, 0x666666, 0xCCCCCC};
  return ico >= 0 && ico <= 16 ? kColors[ico] : 0;
}

// Reduces a shading descriptor to one flat colour, since foreground and background are not mixed:
// bits 0-4 are the foreground, 5-9 the background, 10-15 the pattern. For 0x0406 the foreground is
// 6, the background 0 and the pattern 1, so the result is IcoColor(6), 0x0000FF. When both colours
// are 0 the background becomes entry 16, light grey.
int32_t ShadingColor(uint16_t shd) {
  int32_t fore = shd & 0x1F, back = (shd >> 5) & 0x1F;
  const int32_t pattern = shd >> 10;
  if (fore == 0 && back == 0) back = 16;
  const bool useFore = pattern == 1 || (pattern >= 9 && pattern <= 25) || (pattern >= 48 && pattern <= 62);
  return IcoColor(useFore ? fore : back);
}

// The file information, in the Word 6 layout whatever the version.
struct Fib {
  uint16_t ident = 0, nFib = 0, flags = 0, chs = 0;
  uint32_t fcMin = 0, fcMac = 0, cbMac = 0;
  int32_t ccp[8] = {};  // text, footnotes, headers, macros, annotations, endnotes, text boxes, header boxes
  uint32_t fcStshf = 0, lcbStshf = 0, fcPlcfsed = 0, lcbPlcfsed = 0, fcPlcfhdd = 0, lcbPlcfhdd = 0;
  uint32_t fcBteChpx = 0, lcbBteChpx = 0, fcBtePapx = 0, lcbBtePapx = 0, fcSttbfffn = 0, lcbSttbfffn = 0;
  uint32_t fcFldMom = 0, lcbFldMom = 0, fcFldHdr = 0, lcbFldHdr = 0, fcDop = 0, lcbDop = 0;
  uint32_t fcAssoc = 0, lcbAssoc = 0, fcClx = 0, lcbClx = 0, fcBteLvc = 0, lcbBteLvc = 0;
  // First page and page count of the character and paragraph property pages. ApplyRuns falls back
  // on them for a Word 6 file whose page table lists fewer pages than the count.
  uint16_t pnChpFirst = 0, pnPapFirst = 0, cpnBteChp = 0, cpnBtePap = 0;
  uint32_t lcbFtnTxt = 0;
  bool word97 = false;
  // The flag bits decide how Run goes on: a complex or encrypted document is refused, and
  // WhichTable picks the stream 1Table or 0Table. ExtChar tells that a document of the older
  // layout stores its text and style names in 16-bit units.
  bool Complex() const { return (flags & 0x0004) != 0; }
  bool HasPictures() const { return (flags & 0x0008) != 0; }
  bool Encrypted() const { return (flags & 0x0100) != 0; }
  bool WhichTable() const { return (flags & 0x0200) != 0; }
  bool ExtChar() const { return (flags & 0x1000) != 0; }
};

// False when the block is no FIB of a version read here.
bool ReadFib(const Bytes& b, Fib* f) {
  // Fills the structure from either of two layouts, so that the later steps need not know the
  // offsets. The fields read up to the version test are required. Most of what follows may be
  // absent and then reads as zero, which the later steps take as an empty table or report as
  // damage where they cannot do without it.
  bool ok = true;
  f->ident = b.U16(0, &ok);
  f->nFib = b.U16(2, &ok);
  f->flags = b.U16(10, &ok);
  f->chs = b.U16(20, &ok);
  f->fcMin = b.U32(24, &ok);
  f->fcMac = b.U32(28, &ok);
  if (!ok || (f->ident != 0xA5DC && f->ident != 0xA5EC) || f->nFib < 63 || f->nFib > 193) return false;
  f->word97 = f->ident == 0xA5EC;
  // A pair the FIB does not hold reads as zero.
  size_t end = b.size;
  // Reads from the FIB proper: anything beyond `end` gives zero without marking a failure. The
  // lambda captures `end` by reference, so narrowing it below also limits the reads that follow.
  auto u32 = [&](size_t offset) {
    bool fine = true;
    const uint32_t v = offset + 4 <= end ? b.U32(offset, &fine) : 0;
    return fine ? v : 0u;
  };
  if (f->word97) {
    bool fine = true;
    const uint16_t csw = b.U16(32, &fine);
    // The Word 97 block consists of counted arrays, one after another. With 14 shorts and 22 longs
    // the longs' count lies at 34 + 28 = 62, the pairs' count at 62 + 2 + 88 = 152 and the first
    // pair at 154. The fixed offsets below build on that: 162 is the second pair.
    const size_t lw = 34 + size_t(csw) * 2;
    const uint16_t cslw = b.U16(lw, &fine);
    const size_t pairs = lw + 2 + size_t(cslw) * 4;
    const uint16_t cfclcb = b.U16(pairs, &fine);
    if (!fine || csw < 14 || cslw < 22) return false;
    // Limits reading to the pairs the file says it has. Bytes behind them belong to something else
    // and would otherwise be taken for offsets of tables.
    end = std::min(b.size, pairs + 2 + size_t(cfclcb) * 8);
    f->cbMac = u32(64);
    for (int32_t i = 0; i < 8; ++i) f->ccp[i] = int32_t(u32(76 + size_t(i) * 4));
    f->fcStshf = u32(162), f->lcbStshf = u32(166), f->fcPlcfsed = u32(202), f->lcbPlcfsed = u32(206);
    f->fcPlcfhdd = u32(242), f->lcbPlcfhdd = u32(246), f->fcBteChpx = u32(250), f->lcbBteChpx = u32(254);
    f->fcBtePapx = u32(258), f->lcbBtePapx = u32(262), f->fcSttbfffn = u32(274), f->lcbSttbfffn = u32(278);
    f->fcFldMom = u32(282), f->lcbFldMom = u32(286), f->fcFldHdr = u32(290), f->lcbFldHdr = u32(294);
    f->fcDop = u32(402), f->lcbDop = u32(406), f->fcAssoc = u32(410), f->lcbAssoc = u32(414);
    f->fcClx = u32(418), f->lcbClx = u32(422), f->fcBteLvc = u32(842), f->lcbBteLvc = u32(846);
    f->pnChpFirst = uint16_t(u32(112)), f->pnPapFirst = uint16_t(u32(124));
    f->cpnBteChp = uint16_t(u32(116)), f->cpnBtePap = uint16_t(u32(128));
  } else {
    f->cbMac = u32(32);
    for (int32_t i = 0; i < 8; ++i) f->ccp[i] = int32_t(u32(52 + size_t(i) * 4));
    f->fcStshf = u32(96), f->lcbStshf = u32(100), f->fcPlcfsed = u32(136), f->lcbPlcfsed = u32(140);
    f->fcPlcfhdd = u32(176), f->lcbPlcfhdd = u32(180), f->fcBteChpx = u32(184), f->lcbBteChpx = u32(188);
    f->fcBtePapx = u32(192), f->lcbBtePapx = u32(196), f->fcSttbfffn = u32(208), f->lcbSttbfffn = u32(212);
    f->fcFldMom = u32(216), f->lcbFldMom = u32(220), f->fcFldHdr = u32(224), f->lcbFldHdr = u32(228);
    f->fcDop = u32(336), f->lcbDop = u32(340), f->fcAssoc = u32(344), f->lcbAssoc = u32(348);
    f->fcClx = u32(352), f->lcbClx = u32(356);
    bool fine = true;
    f->pnChpFirst = b.U16(394, &fine), f->pnPapFirst = b.U16(396, &fine);
    f->cpnBteChp = b.U16(398, &fine), f->cpnBtePap = b.U16(400, &fine);
    if (!fine) return false;
    f->lcbFtnTxt = u32(116);
  }
  // Negative character counts become 0, so that the story starts Run adds up from them never go
  // backwards.
  for (int32_t& c : f->ccp)
    if (c < 0) c = 0;
  return true;
}

// A byte range of a stream already read as text.
struct TextRange {
  // start and length are in bytes of the WordDocument stream, cp is the character position of the
  // first character. ReadPiece keeps the ranges sorted by start and free of overlaps. A byte
  // offset therefore belongs to at most one range, which is what CpOf and CpEndOf build on.
  uint32_t start = 0, length = 0;
  int32_t cp = 0;
  bool wide = false;
};

struct Special {
  // A position that may need more than plain text. For a character already in the text, code is
  // that character. With insert set it is the number of an action instead: 42 a tab, 0 a page
  // number, others a date or time format.
  int32_t cp = 0;
  int32_t code = 0;
  // Only pending entries are acted on by TurnSpecials. Field marks start out pending. Other low
  // codes become pending when a character sprm says that their run is special, because the same
  // code can also be ordinary text.
  bool pending = false;
  bool insert = false;  // the object goes before the character, which stays
};

struct Style {
  // Both numbers count from 1, one more than the file's style index. resolved means that the
  // attributes taken over from the base are already in the sheet, and ApplyStyle refuses a style
  // without it.
  int32_t number = 0, base = kNoStyle;
  bool resolved = false;
  QZWriteStyleSheet sheet;
};

}  // namespace qzwordin

// Does one import and holds all its state. The sprm handlers work on target_ between rangeStart_
// and rangeEnd_, so each caller sets these three first. Steps without a result report lack of
// memory through noMemory_, which stays set until Run or ReadPieces looks at it.
class QZWriteImportWord::Reader {
 public:
  Reader(QZWriteDocument* document, int32_t* dropped) : document_(document), dropped_(dropped) {}
  int16_t Run(VStream* stream);

 private:
  // Streams and positions.
  int16_t LoadStream(QZWriteOleFile* ole, const char16_t* name, std::vector<uint8_t>* bytes, bool optional);
  // Word() and Table() are views into the vectors, not copies. They become invalid as soon as the
  // vector behind them is resized, so the streams are fully loaded before any view is taken for
  // parsing.
  qzwordin::Bytes Word() const { return qzwordin::Bytes{word_.data(), word_.size()}; }
  qzwordin::Bytes Table() const { return qzwordin::Bytes{table_->data(), table_->size()}; }
  // Twips to pixels at the document's resolution, cut toward zero: 720 twips at 96 per inch give
  // 48. The product is formed in 64 bits because a large twip value times the resolution can
  // exceed 32.
  int32_t Px(int32_t twips) const { return int32_t(int64_t(twips) * res_ / 1440); }
  int32_t CpOf(uint32_t fc) const;
  int32_t CpEndOf(uint32_t fc) const;

  // Reading steps.
  int16_t ReadDop();
  int16_t ReadText();
  int16_t ReadPieces();
  void ReadPiece(uint32_t fc, bool wide, int32_t cpStart, int32_t cpEnd);
  void PutCharacter(int32_t cp, uint16_t code, bool wide);
  int16_t ReadFonts();
  void ReadAssoc();
  int16_t ReadStyles();
  void ResolveStyle(size_t index, int32_t depth);
  void ReadSection();
  int16_t ApplyRuns(bool paragraphs, bool rowEndsOnly);
  void ApplyPrm(uint16_t prm, int32_t cpStart, int32_t cpEnd);
  void ProcessFields(uint32_t fc, uint32_t lcb, int32_t base, int32_t storyEnd);
  void TurnSpecials(int32_t from, int32_t to);
  void TakeHeaders(int32_t hddStart);
  void DeleteRange(int32_t from, int32_t to);
  void Placeholders(int32_t from, int32_t to);

  // Sprms.
  int32_t ApplyList(const uint8_t* list, size_t size, int32_t kind);
  int32_t ApplyOne(const uint8_t* p, size_t available, int32_t kind, int32_t* used);
  int32_t Paragraph(uint16_t op, const uint8_t* a, int32_t size);
  int32_t Character(uint16_t op, const uint8_t* a, int32_t size);
  int32_t Section(uint16_t op, const uint8_t* a, int32_t size);
  int32_t ApplyStyle(int32_t istd);
  void SetRange(int16_t code, int32_t value);
  void SetBoolean(int16_t code, uint8_t operand);
  void ChangeTabs(const uint8_t* a, int32_t size, bool withCloseness);
  void DefineTable(const uint8_t* a, int32_t size, bool word6Cells);
  void Border(int32_t side, int32_t style, int32_t color, int32_t space);
  int32_t CurrentSize();
  void ReadPicture(const qzwordin::Special& character, const uint8_t* operand, int32_t size);
  int32_t LineHeightTwips();
  uint16_t W97(uint16_t op) const;

  QZWriteDocument* document_;
  int32_t* dropped_;
  QZWriteEngine* body_ = nullptr;
  // While ReadStyles builds a style, this points at its local scratch engine. It has to be set
  // back to the body before that engine goes away. Handlers that only make sense for document text
  // compare it with body_ first.
  QZWriteEngine* target_ = nullptr;  // the body, or a style's scratch text
  int32_t rangeStart_ = 0, rangeEnd_ = 0;
  int32_t res_ = 96;
  qzwordin::Fib fib_;
  std::vector<uint8_t> word_, tableBytes_, data_;
  // For Word 6 files the tables lie in the main stream itself, so this points at word_ unless Run
  // redirects it to the separate table stream of a Word 97 file.
  std::vector<uint8_t>* table_ = &word_;
  bool hasData_ = false;
  std::vector<qzwordin::TextRange> ranges_;
  std::vector<qzwordin::Special> specials_;
  // Needed because the body loses the field codes: ProcessFields overwrites them with placeholders
  // and takes the date format from this copy instead.
  std::u16string original_;  // the text as read, by character position
  std::vector<std::u16string> fonts_;
  std::vector<qzwordin::Style> styles_;
  // Offset in the table stream and length of each property group, in file order. The piece
  // descriptors refer to the groups by their index here.
  std::vector<std::pair<uint32_t, uint32_t>> groups_;  // property groups of the piece table
  bool noMemory_ = false;
  // Kept between sprms.
  std::vector<int32_t> cells_;
  bool inRow_ = false;
  // Start of the first cell's paragraph in the current table row. The row's definition arrives
  // only with the row-end paragraph, and DefineTable then needs the beginning of the row.
  int32_t rowStart_ = 0;
  int32_t gap_ = 0;
  int32_t hAnchor_ = 0, vAnchor_ = 0;
  int32_t pageNumberStyle_ = 0;
  uint8_t headerFlags_ = 0;
  int32_t lastRowEnd_ = -2;
  bool lastRowBottom_ = false;
  int32_t tableBorders_[6] = {};
  int32_t lastBorder_[3] = {0, 0, 0};  // style, colour, spacing
  // Set during the first paragraph pass. Paragraph() then acts only on row-end marks, and
  // character and section sprms are skipped.
  bool rowEndsOnly_ = false;
};

int16_t QZWriteImportWord::Import(QZWriteDocument* document, VStream* stream) {
  using namespace qzwordin;
  // Missing arguments are refused before the dropped counters are cleared, so in that case the
  // counts of an earlier import remain.
  if (document == nullptr || stream == nullptr) return kNoDocument;
  for (int32_t& d : dropped_) d = 0;
  Reader reader(document, dropped_);
  return reader.Run(stream);
}

void QZWriteImportWord::SetDrawingReader(QZWriteWordPictureReader reader) { qzwordin::DrawingReader() = std::move(reader); }

QZWriteImportWord::QZWriteImportWord() = default;
QZWriteImportWord::~QZWriteImportWord() = default;

// ---- Streams ----------------------------------------------------------------

int16_t QZWriteImportWord::Reader::LoadStream(QZWriteOleFile* ole, const char16_t* name,
                                              std::vector<uint8_t>* bytes, bool optional) {
  using namespace qzwordin;
  VStream* stream = nullptr;
  const int16_t opened = ole->OpenStream(name, &stream);
  // Result 5 is the one an optional stream may give: the call then succeeds and leaves bytes
  // empty, which is how Run finds out that a Word 97 file has no Data stream. For a required
  // stream the same result means damage.
  if (opened == 5) return optional ? kOk : kDamaged;
  if (opened == 2) return kDamaged;
  if (opened != 0 || stream == nullptr) return kNoMemory;
  // The recorded size, not the whole sectors.
  int32_t size = stream->GetSize();
  for (const QZWriteOleFile::Entry& e : ole->Entries()) {
    if (e.type != 2 || e.name.size() != std::char_traits<char16_t>::length(name)) continue;
    bool same = true;
    // Names are compared without regard to ASCII case. A character of 128 or above in the entry's
    // name is turned into 0 and so cannot match the plain ASCII names asked for here.
    for (size_t i = 0; i < e.name.size() && same; ++i)
      same = std::tolower(int(e.name[i] < 128 ? e.name[i] : 0)) == std::tolower(int(name[i]));
    if (same && int64_t(e.size) < size) size = int32_t(e.size);
  }
  int16_t result = kOk;
  try {
    // An allocation failure is turned into a result instead of leaving the function, so that the
    // stream opened above is still closed at the end. The same goes for a failed read.
    bytes->assign(size_t(std::max(size, 0)), 0);
  } catch (const std::bad_alloc&) {
    result = kNoMemory;
  }
  if (result == kOk && size > 0 && stream->ReadBytes(bytes->data(), size) != 0) result = kDamaged;
  (void)ole->CloseStream(stream);
  return result;
}

// Maps a byte offset to the character stored there. In a 16-bit range that starts at byte 1024
// with position 0, offset 1030 is position 3. -1 means that the offset lies in no text read so
// far, and ApplyRuns skips such a run.
int32_t QZWriteImportWord::Reader::CpOf(uint32_t fc) const {
  using namespace qzwordin;
  for (const TextRange& r : ranges_)
    if (fc >= r.start && fc - r.start < r.length) return r.cp + int32_t((fc - r.start) / (r.wide ? 2 : 1));
  return -1;
}

// The position after the last character that ends at fc.
int32_t QZWriteImportWord::Reader::CpEndOf(uint32_t fc) const {
  using namespace qzwordin;
  // The end of a run needs its own test, with the range's start excluded and its end included. For
  // a 16-bit range of 20 bytes from 1024, offset 1044 gives position 10. CpOf would not find it
  // there, or would find the next range, whose position may be quite different.
  for (const TextRange& r : ranges_)
    if (fc > r.start && fc - r.start <= r.length) return r.cp + int32_t((fc - r.start) / (r.wide ? 2 : 1));
  return -1;
}

// ---- The import -------------------------------------------------------------

int16_t QZWriteImportWord::Reader::Run(VStream* stream) {
  using namespace qzwordin;
  res_ = document_->Params().GetResolution() > 0 ? document_->Params().GetResolution() : QZWriteResolution();
  const int32_t fileLength = stream->GetSize();
  QZWriteProgressGuard progress(document_->NewProgress(kProgressKind, fileLength), nullptr);
  QZWriteOleFile ole(stream);
  const int16_t opened = ole.Open();
  if (opened == 1) return kNotWord;
  if (opened == 2) return kDamaged;
  if (opened != 0) return kNoMemory;
  // The main stream is loaded first because its FIB says which of the two table streams is the
  // valid one. The tests on version, encryption and complexity also come before the body is
  // touched, so a refused file leaves the text as it was.
  if (int16_t r = LoadStream(&ole, u"WordDocument", &word_, false)) return r;
  if (!ReadFib(Word(), &fib_) || fib_.Encrypted()) return kNotWord;
  if (fib_.Complex()) return kComplex;
  if (fib_.word97) {
    if (int16_t r = LoadStream(&ole, fib_.WhichTable() ? u"1Table" : u"0Table", &tableBytes_, false)) return r;
    table_ = &tableBytes_;
    if (int16_t r = LoadStream(&ole, u"Data", &data_, true)) return r;
    hasData_ = !data_.empty();
  } else {
    // Files of the older layout keep picture data in the main stream, so there is no Data stream
    // to look for. ReadPicture reads from word_ in that case.
    hasData_ = true;
  }
  (void)ole.Close();

  document_->LoadParts();
  body_ = target_ = document_->GetBody();
  QZWriteUndo* undo = document_->GetUndo();
  const bool undoWasOn = undo->IsEnabled();
  // Undo is emptied and stopped for the whole import, since the text is built by a great many
  // small insertions and property changes. It is switched on again at the end only if it was on
  // before.
  undo->ResetAndDisable();
  int16_t result = kOk;
  // Summed in 64 bits, because eight counts taken from the file can together exceed 32 bits.
  int64_t total = 0;
  for (int32_t c : fib_.ccp) total += c;
  // Makes room for one special in five characters, and only for longer texts: 5000 characters give
  // 1000 and reserve nothing, 5125 give 1025 and do.
  if (total / 5 > 1024) {
    try {
      specials_.reserve(size_t(total / 5));
    } catch (const std::bad_alloc&) {
      result = kNoMemory;
    }
  }
  if (result == kOk) result = ReadDop();
  // The order of these steps matters. Runs are stored by byte offset, so the text has to be read
  // before they can be placed. Styles refer to fonts by index, and runs refer to styles by number,
  // so the fonts come before the styles and both before ApplyRuns.
  if (result == kOk) result = ReadText();
  // PutCharacter inserts one position for every character of the file, so the body must be at
  // least as long as all stories together. A shorter body means that insertions failed, and
  // formatting it by position would hit the wrong characters.
  if (result == kOk && (noMemory_ || body_->CountPositions() < total)) result = kNoMemory;
  if (result == kOk) result = ReadFonts();
  if (result == kOk) ReadAssoc();
  if (result == kOk) result = ReadStyles();
  if (result == kOk) ReadSection();
  // The first pass turns only the row-end marks into paragraph ends, so that the second pass finds
  // each table row as a paragraph of its own. Character runs come last, so that their direct
  // formatting lands on top of the paragraph styles.
  if (result == kOk) result = ApplyRuns(true, true);
  if (result == kOk) result = ApplyRuns(true, false);
  if (result == kOk) result = ApplyRuns(false, false);
  if (result == kOk) {
    // Stories after the main text, from the last one back; the headers
    // go into the document's texts first.
    int32_t starts[9] = {};
    for (int32_t i = 0; i < 8; ++i) starts[i + 1] = starts[i] + fib_.ccp[i];
    // Working from the last story back keeps the starts of the earlier ones valid while text is
    // removed.
    for (int32_t story : {7, 6, 5, 4, 3}) {
      if (fib_.ccp[story] == 0) continue;
      TurnSpecials(starts[story], starts[story + 1]);
      DeleteRange(starts[story], starts[story + 1]);
    }
    // Headers and footers are copied out while their story is still in the body. The next line
    // then removes everything behind the main text, including whatever remains of the other
    // stories.
    if (fib_.ccp[2] > 0) TakeHeaders(starts[2]);
    DeleteRange(starts[1], body_->CountPositions());
    // Fields come before specials, because a date or page number field queues a special that the
    // next call inserts. Removing the placeholders has to wait until both are done, since it
    // shifts the positions they work with.
    ProcessFields(fib_.fcFldMom, fib_.lcbFldMom, 0, fib_.ccp[0]);
    TurnSpecials(0, fib_.ccp[0]);
    (void)body_->RemovePlaceholders();
    for (int32_t t = 0; t < QZWriteDocument::kHeaderFooterCount; ++t)
      if (QZWriteEngine* text = document_->GetHeaderFooter(t)) (void)text->RemovePlaceholders();
    if (noMemory_) result = kNoMemory;
  }
  // Reached after a failure too. Whatever the outcome, the caller gets a document with the body
  // active, the caret at 0, lines recomputed and undo back in its earlier state.
  document_->EditBody();
  document_->GetBody()->SetSelection(0, 0);
  document_->RecomputeLines();
  if (undoWasOn) undo->Enable();
  return result;
}

int16_t QZWriteImportWord::Reader::ReadDop() {
  using namespace qzwordin;
  if (fib_.lcbDop == 0) return kDamaged;
  // A zeroed buffer of fixed size lets the code below read fixed offsets without tests: a shorter
  // block from an older version just leaves zeros there. The copy takes the smallest of the
  // buffer, the recorded length and what the stream still holds.
  uint8_t dop[500] = {};
  const Bytes t = Table();
  if (!t.Has(fib_.fcDop, 1)) return kDamaged;
  std::memcpy(dop, t.data + fib_.fcDop, std::min<size_t>({500, fib_.lcbDop, t.size - fib_.fcDop}));
  QZWriteDocParams& params = document_->Params();
  params.widowControl_ = (dop[0] >> 1) & 1;
  params.facingPages_ = (dop[6] >> 5) & 1;
  const int32_t view = dop[82] & 7;
  params.viewMode_ = int16_t(view == (fib_.word97 ? 1 : 2) ? 0 : 1);
  params.optionB_ = 0;
  params.unit_ = 2;
  // Unpacks a date and time held in 32 bits: minutes in bits 0-5, hours in 6-10, the day in 11-15,
  // the month in 16-19 and the year since 1900 in 20-28. The time is set in seconds, so 14:30
  // becomes 30 * 60 + 14 * 3600 = 52200. A value of 0 means not recorded and leaves the fields
  // alone.
  auto dttm = [](const uint8_t* p, VDate* date, VHour* time) {
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    if (v == 0) return;
    VDateRecord record{int16_t((v >> 11) & 31), int16_t((v >> 16) & 15), int16_t(((v >> 20) & 511) + 1900)};
    date->SetDate(record);
    time->SetTime(int32_t((v & 63) * 60 + ((v >> 6) & 31) * 3600));
  };
  QZWriteDocInfos& infos = document_->Infos();
  dttm(dop + 20, &infos.created, &infos.createdTime);
  dttm(dop + 24, &infos.modified, &infos.modifiedTime);
  return kOk;
}

// ---- Text -------------------------------------------------------------------

int16_t QZWriteImportWord::Reader::ReadText() {
  using namespace qzwordin;
  if (!fib_.word97) {
    // The order is tested first because the offsets are unsigned: with fcMac below fcMin the
    // difference would wrap to a huge length.
    if (fib_.fcMac < fib_.fcMin || !Word().Has(fib_.fcMin, fib_.fcMac - fib_.fcMin)) return kDamaged;
    const bool wide = fib_.ExtChar();
    // The older layout stores its text as one contiguous block, so it is treated as a single piece
    // that starts at position 0.
    ReadPiece(fib_.fcMin, wide, 0, int32_t((fib_.fcMac - fib_.fcMin) / (wide ? 2 : 1)));
    return kOk;
  }
  return ReadPieces();
}

int16_t QZWriteImportWord::Reader::ReadPieces() {
  using namespace qzwordin;
  // Walks the block that holds any number of property groups (type 1) and then one piece table
  // (type 2), which ends it. Any other type, or running out of bytes before a piece table, counts
  // as damage. The pieces are read straight into the body while the table is walked.
  const Bytes t = Table();
  if (fib_.lcbClx == 0 || !t.Has(fib_.fcClx, fib_.lcbClx)) return kDamaged;
  size_t at = fib_.fcClx;
  const size_t end = size_t(fib_.fcClx) + fib_.lcbClx;
  bool ok = true;
  while (at < end) {
    const uint8_t type = t.U8(at, &ok);
    if (type == 1) {
      const uint16_t cb = t.U16(at + 1, &ok);
      if (!ok || at + 3 + cb > end) return kDamaged;
      groups_.emplace_back(uint32_t(at + 3), cb);
      at += 3 + size_t(cb);
      continue;
    }
    if (type != 2) return kDamaged;
    const uint32_t lcb = t.U32(at + 1, &ok);
    if (!ok || lcb < 4 || lcb > end - at - 5) return kDamaged;
    const size_t plc = at + 5;
    // The table holds n + 1 positions of 4 bytes, then n descriptors of 8 bytes. A length of 28
    // therefore means 2 pieces: 3 * 4 + 2 * 8.
    const uint32_t n = (lcb - 4) / 12;
    for (uint32_t i = 0; i < n; ++i) {
      const int32_t cpStart = int32_t(t.U32(plc + i * 4, &ok)), cpEnd = int32_t(t.U32(plc + (i + 1) * 4, &ok));
      const size_t pcd = plc + (n + 1) * 4 + size_t(i) * 8;
      const uint32_t fc = t.U32(pcd + 2, &ok);
      const uint16_t prm = t.U16(pcd + 6, &ok);
      if (!ok || cpStart < 0 || cpEnd < cpStart) return kDamaged;
      // Bit 30 clear means 16-bit text at the offset as given. When it is set the text has one
      // byte per character and the offset is stored doubled: 0x40000800 stands for byte 0x400.
      const bool wide = (fc & 0x40000000u) == 0;
      const uint32_t start = wide ? fc : (fc & ~0x40000000u) / 2;
      const uint64_t bytes = uint64_t(cpEnd - cpStart) * (wide ? 2 : 1);
      // ReadPiece indexes the main stream without checks of its own, so the whole byte span of the
      // piece is verified here. The length is formed in 64 bits because twice a 31-bit count would
      // not fit in 32.
      if (!Word().Has(start, size_t(bytes))) return kDamaged;
      ReadPiece(start, wide, cpStart, cpEnd);
      if (noMemory_) return kNoMemory;
      // The piece's property modifier can only be applied once its text is in the body, as it
      // works on these positions.
      ApplyPrm(prm, cpStart, cpEnd);
    }
    return kOk;
  }
  return kDamaged;
}

// The parts of the piece's bytes not read before are read and recorded.
void QZWriteImportWord::Reader::ReadPiece(uint32_t fc, bool wide, int32_t cpStart, int32_t cpEnd) {
  using namespace qzwordin;
  // Reads only bytes that no earlier piece covered, so text is not inserted twice when pieces
  // overlap. With bytes 120 to 140 already known, a piece from 100 to 200 is read as 100 to 120
  // and 140 to 200. Positions are still counted from the piece's own start.
  const uint32_t unit = wide ? 2 : 1;
  const uint32_t length = uint32_t(cpEnd - cpStart) * unit;
  uint32_t at = fc;
  while (at < fc + length) {
    // The next byte not yet read and how far that stretch goes.
    uint32_t stretchEnd = fc + length;
    bool covered = false;
    for (const TextRange& r : ranges_) {
      if (at >= r.start && at < r.start + r.length) {
        at = r.start + r.length;
        covered = true;
        break;
      }
      if (r.start > at && r.start < stretchEnd) stretchEnd = r.start;
    }
    if (covered) continue;
    // Cuts the stretch down to whole characters. If less than one character is left nothing can be
    // read, and the break keeps the loop from standing still.
    stretchEnd = at + (stretchEnd - at) / unit * unit;
    if (stretchEnd <= at) break;
    const int32_t cp = cpStart + int32_t((at - fc) / unit);
    TextRange range{at, stretchEnd - at, cp, wide};
    // Inserting at the upper bound keeps the ranges ordered by their start byte.
    ranges_.insert(std::upper_bound(ranges_.begin(), ranges_.end(), range,
                                    [](const TextRange& a, const TextRange& b) { return a.start < b.start; }),
                   range);
    // The caret is set once per stretch, and the characters then follow one another from there.
    body_->SetSelection(cp, cp);
    for (uint32_t b = at; b < stretchEnd && !noMemory_; b += unit) {
      const uint16_t code = wide ? uint16_t(word_[b] | word_[b + 1] << 8) : word_[b];
      PutCharacter(cp + int32_t((b - at) / unit), code, wide);
    }
    at = stretchEnd;
  }
}

// Inserts exactly one position for every character, whatever its code. This is the rule the whole
// import rests on: as long as it holds, a position in the file is also a position in the body.
// Codes without an equivalent become placeholders, which Run removes at the end.
void QZWriteImportWord::Reader::PutCharacter(int32_t cp, uint16_t code, bool wide) {
  using namespace qzwordin;
  if (size_t(cp) >= original_.size()) original_.resize(size_t(cp) + 1, u'\0');
  original_[size_t(cp)] = char16_t(code);
  // Remembers low codes that may stand for an object. Tabs, paragraph ends and a few others are
  // left out as plain text. The space and the characters up to `)` are recorded as well, but stay
  // ordinary text unless a sprm marks their run as special.
  if (code <= 41 && code != 9 && code != 13 && code != 17 && code != 18 && code != 31)
    specials_.push_back(Special{cp, code, code >= 19 && code <= 21, false});
  int16_t error = 0;
  switch (code) {
    case 0: error = body_->InsertPlaceholder(); break;
    // The mark that ends a table cell becomes a tab like a real one, because a row is rebuilt as
    // one paragraph with a tab stop per cell. The mark that ends the row is turned into a
    // paragraph end later, in the first paragraph pass.
    case 7:
    case 9: error = body_->InsertTab(); break;
    case 11:
    case 13: error = body_->InsertParagraphEnd(); break;
    case 12: error = body_->InsertBreak(qzobj::kPageBreak); break;
    case 14: error = body_->InsertBreak(qzobj::kColumnBreak); break;
    // Field marks go in with their own codes. ProcessFields overwrites those listed in the field
    // table with placeholders.
    case 19:
    case 20:
    case 21: error = body_->InsertChar(code); break;
    case 30:
    case 31:
    case 45: error = body_->InsertChar(u'-'); break;
    case 32: error = body_->InsertChar(u' '); break;
    case 160: error = body_->InsertChar(160); break;
    default: {
      uint16_t unit = code;
      const bool mac = fib_.chs == 256;
      // Bytes are converted from the Mac or the ANSI character set. 16-bit text of a Word 97 file
      // that is not marked as Mac is Unicode already and passes unchanged, as does everything when
      // no converter is present.
      if (gTextConverter != nullptr && code < 256 && (!fib_.word97 || !wide || mac)) {
        const char16_t converted =
            mac ? gTextConverter->MacCharToUnicode(uint8_t(code)) : gTextConverter->AnsiCharToUnicode(uint8_t(code));
        if (converted != 0) unit = converted;
      }
      // What is still below 32 after conversion cannot be shown and becomes a placeholder, which
      // keeps the position count right.
      error = unit < 32 ? body_->InsertPlaceholder() : body_->InsertChar(unit);
      break;
    }
  }
  if (error == kQZWriteNoMemory) noMemory_ = true;
}

// ---- Fonts, information, styles ------------------------------------------------

int16_t QZWriteImportWord::Reader::ReadFonts() {
  using namespace qzwordin;
  if (fib_.lcbSttbfffn == 0) return kDamaged;
  const Bytes t = Table();
  if (!t.Has(fib_.fcSttbfffn, fib_.lcbSttbfffn)) return kDamaged;
  const size_t end = size_t(fib_.fcSttbfffn) + fib_.lcbSttbfffn;
  size_t at = fib_.fcSttbfffn;
  bool ok = true, wideNames = fib_.word97;
  uint32_t count = 0xFFFFFFFFu;
  // A 16-bit string table may begin with the marker 0xFFFF before its count. The count and the
  // extra size together take 4 bytes, which are skipped afterwards. The older table has no count,
  // so the loop below runs until its bytes are used up.
  if (fib_.word97) {
    uint16_t first = t.U16(at, &ok);
    if (first == 0xFFFF) first = t.U16(at + 2, &ok), at += 2;
    count = first;
    at += 4;
  } else {
    at += 4;  // the table's total length
  }
  for (uint32_t i = 0; i < count && at < end && ok; ++i) {
    const uint8_t cbM1 = t.U8(at, &ok);
    // The first byte is the entry's length without itself, so the next entry starts at + length +
    // 1. An entry that would reach beyond the table ends the reading, and the fonts found so far
    // are kept.
    const size_t next = at + size_t(cbM1) + 1;
    if (!ok || next > end) break;
    const uint8_t alt = t.U8(at + 5, &ok);
    // The name follows 6 fixed bytes, and in Word 97 another 34, so there it begins 40 bytes into
    // the entry.
    size_t name = at + 6 + (fib_.word97 ? 34 : 0);
    std::u16string text;
    if (wideNames) {
      for (size_t k = 0; k < 32 && name + 2 <= next; ++k, name += 2) {
        const uint16_t u = t.U16(name, &ok);
        if (u == 0) break;
        text.push_back(char16_t(u));
      }
    } else {
      for (size_t k = 0; k < 65 && name < next; ++k, ++name) {
        const uint8_t c = t.U8(name, &ok);
        if (c == 0) break;
        text.push_back(gTextConverter != nullptr && c >= 128 ? gTextConverter->AnsiCharToUnicode(c) : char16_t(c));
      }
    }
    // The alternative name follows the first one's terminator.
    if (alt != 0 && QZWriteFontTable::Installed(text).empty()) {
      // The alternative name is used only when the first one is not installed here. Its index
      // counts characters, hence the doubling for 16-bit names.
      std::u16string other;
      size_t p = at + 6 + (fib_.word97 ? 34 : 0) + size_t(alt) * (wideNames ? 2 : 1);
      for (size_t k = 0; k < 32 && p < next; ++k, p += wideNames ? 2 : 1) {
        const uint16_t u = wideNames ? t.U16(p, &ok) : t.U8(p, &ok);
        if (u == 0) break;
        other.push_back(char16_t(u));
      }
      if (!other.empty()) text = other;
    }
    // Each entry read is added, even one with an empty name, because sprms refer to fonts by their
    // index in the file. Skipping one would shift all fonts after it.
    fonts_.push_back(text);
    (void)document_->GetFontTable()->GetFontIndex(text);
    at = next;
  }
  return kOk;
}

// Takes the document information from a table of strings. It is optional: a missing or broken
// table ends the step quietly, and strings stored before the break are kept.
void QZWriteImportWord::Reader::ReadAssoc() {
  using namespace qzwordin;
  const Bytes t = Table();
  if (fib_.lcbAssoc == 0 || !t.Has(fib_.fcAssoc, fib_.lcbAssoc)) return;
  const size_t end = size_t(fib_.fcAssoc) + fib_.lcbAssoc;
  size_t at = fib_.fcAssoc;
  bool ok = true;
  const bool wide = t.U16(at, &ok) == 0xFFFF;
  at += wide ? 6 : 2;  // the marker, the count and the extra size (8-bit: the length)
  QZWriteDocInfos& infos = document_->Infos();
  // Only the first eight strings are walked, because the last one wanted has index 7. The index
  // alone tells what a string is: 2 the title, 3 the subject, 6 the notes, 7 the author.
  for (int32_t i = 0; i < 8 && at < end && ok; ++i) {
    std::u16string text;
    if (wide) {
      const uint16_t n = t.U16(at, &ok);
      at += 2;
      // Only the first 128 characters are kept, but the offset moves over all of them. Otherwise
      // the next string's length would be read from the middle of this one.
      for (uint16_t k = 0; k < n && at + 2 <= end; ++k, at += 2)
        if (k < 128) text.push_back(char16_t(t.U16(at, &ok)));
    } else {
      const uint8_t n = t.U8(at, &ok);
      ++at;
      for (uint8_t k = 0; k < n && at < end; ++k, ++at) {
        const uint8_t c = t.U8(at, &ok);
        char16_t u = c;
        if (gTextConverter != nullptr && c >= 128)
          u = fib_.chs == 256 ? gTextConverter->MacCharToUnicode(c) : gTextConverter->AnsiCharToUnicode(c);
        text.push_back(u);
      }
    }
    if (!ok) return;
    VUniString* into = i == 2 ? &infos.title : i == 3 ? &infos.subject : i == 6 ? &infos.notes
                                                      : i == 7 ? &infos.author : nullptr;
    if (into != nullptr) into->SetUniCString(text.c_str());
  }
}

// Builds each style by running its sprms on a scratch paragraph and then taking that paragraph's
// attributes. This way the same handlers serve styles and text. Bases may come later in the table
// than the styles that use them, so taking over from a base waits until all are read.
int16_t QZWriteImportWord::Reader::ReadStyles() {
  using namespace qzwordin;
  const Bytes t = Table();
  if (fib_.lcbStshf == 0 || !t.Has(fib_.fcStshf, fib_.lcbStshf)) return kDamaged;
  const size_t end = size_t(fib_.fcStshf) + fib_.lcbStshf;
  size_t at = fib_.fcStshf;
  bool ok = true;
  uint8_t stshi[18] = {};
  size_t cbStshi = 4;
  // Newer files put the size of the table's header in front of it, older ones have a fixed 4
  // bytes. The zeroed copy makes the fields an old header lacks read as 0, so the default font is
  // then font 0.
  if (fib_.nFib > 66) {
    cbStshi = t.U16(at, &ok);
    if (!ok || cbStshi == 0) return kDamaged;
    at += 2;
  }
  if (!t.Has(at, cbStshi) || at + cbStshi > end) return kDamaged;
  std::memcpy(stshi, t.data + at, std::min<size_t>(cbStshi, 18));
  at += cbStshi;
  const uint16_t cstd = uint16_t(stshi[0] | stshi[1] << 8);
  const uint16_t cbBase = uint16_t(stshi[2] | stshi[3] << 8);
  const int32_t istdMaxFixed = stshi[8] | stshi[9] << 8;
  const int32_t defaultFont = stshi[12] | stshi[13] << 8;
  int32_t counter = istdMaxFixed;
  bool normal = false, userSeen = false;
  QZWriteEngine scratch;
  // The loop counts from 1, so i is the file's style index plus 1. An empty entry has length 0 but
  // still uses up its number, which is why the loop goes on instead of closing the gap.
  for (int32_t i = 1; i <= cstd && at + 2 <= end; ++i) {
    const uint16_t cbStd = t.U16(at, &ok);
    const size_t std = at + 2, next = std + cbStd;
    at = next;
    if (cbStd == 0) continue;
    if (next > end) break;
    uint8_t base[10] = {};
    std::memcpy(base, t.data + std, std::min<size_t>({10, cbBase, cbStd}));
    const int32_t sti = (base[0] | base[1] << 8) & 0xFFF;
    const int32_t word2 = base[2] | base[3] << 8;
    // The low 4 bits give the kind, 1 paragraph and 2 character, and the upper 12 the base. The
    // value 0x0001 is a paragraph style based on index 0. Styles of other kinds are left out.
    const int32_t sgc = word2 & 15, istdBase = word2 >> 4;
    if (sgc != 1 && sgc != 2) continue;
    size_t p = std + cbBase;
    std::u16string name;
    if (fib_.word97 || fib_.ExtChar()) {
      const uint16_t n = t.U16(p, &ok);
      p += 2;
      for (uint16_t k = 0; k < n && p + 2 <= next; ++k, p += 2) name.push_back(char16_t(t.U16(p, &ok)));
      p += 2;
    } else {
      const uint8_t n = t.U8(p, &ok);
      ++p;
      for (uint8_t k = 0; k < n && p < next; ++k, ++p) {
        const uint8_t c = t.U8(p, &ok);
        name.push_back(gTextConverter != nullptr && c >= 128 ? gTextConverter->AnsiCharToUnicode(c) : char16_t(c));
      }
      ++p;
    }
    // The property blocks start at even offsets counted from the table's start, not from the
    // stream's: offset 7 becomes 8, and 8 stays 8. The same rounding follows each block.
    p = (p - fib_.fcStshf + 1) / 2 * 2 + fib_.fcStshf;
    // The style's attributes are built in a scratch text.
    scratch.Clear();
    (void)scratch.InsertParagraphEnd();
    scratch.SetSelection(0, 1);
    // The table's default font goes on first, so that the style's own sprms can replace it.
    if (size_t(defaultFont) < fonts_.size())
      (void)scratch.SetProperty(qzattr::kFont, document_->GetFontTable()->GetFontIndex(fonts_[size_t(defaultFont)]));
    target_ = &scratch;
    rangeStart_ = 0, rangeEnd_ = 1;
    // A paragraph style has two blocks, the paragraph sprms and then the character sprms. A
    // character style has only the second sort. The first block starts with a 2-byte style index,
    // which is skipped.
    for (int32_t upx = 0; upx < (sgc == 1 ? 2 : 1) && p + 2 <= next; ++upx) {
      const uint16_t cbUpx = t.U16(p, &ok);
      const size_t body = p + 2, after = body + cbUpx;
      if (after > next) break;
      if (sgc == 1 && upx == 0) {
        if (cbUpx >= 2) ApplyList(t.data + body + 2, cbUpx - 2, 1);
      } else {
        ApplyList(t.data + body, cbUpx, 2);
      }
      p = (after - fib_.fcStshf + 1) / 2 * 2 + fib_.fcStshf;
    }
    target_ = body_;
    // The handlers move the selection, so the whole scratch paragraph is selected again before its
    // attributes, states and tabs are read.
    scratch.SetSelection(0, 1);
    Style style;
    style.sheet.Reset();
    style.sheet.SetAppliesToParagraphs(sgc == 1);
    style.sheet.Attributes() = scratch.Selection();
    style.sheet.States() = scratch.States();
    style.sheet.Tabs() = scratch.SelectionTabs();
    // Clears any style reference picked up by the scratch text. The stored sheet then holds
    // formatting only and does not point at another style.
    style.sheet.States().SetState(qzattr::kStyleSheet, 0);
    style.sheet.States().SetState(qzattr::kReference, 0);
    int32_t number = i;
    // Word 97 styles keep index plus 1. In the older layout the built-in ones get fixed numbers:
    // the standard style 1, headings 1 to 9 the numbers 2 to 10, and the default character style
    // 11. The rest are numbered from a counter that starts at the header's count of fixed indexes.
    if (!fib_.word97) {
      if (sti == 0) {
        number = 1;
      } else if (sti >= 1 && sti <= 9) {
        number = sti + 1;
      } else if (sti == 65) {
        number = 11;
      } else {
        if (sti == 4094 && !userSeen && (word2 & 0xFFFF) < 16) ++counter;
        if (sti == 4094) userSeen = true;
        number = counter++;
      }
      if (sti == 0) ++counter;
    }
    if (sti == 0) normal = true, style.sheet.SetStandard(true);
    style.number = number;
    style.base = istdBase == 0xFFE || istdBase == 0xFFF ? kNoStyle : istdBase + 1;
    int16_t stored = 0;
    // The engine gets a name in any case. A nameless style is called after the last digit of its
    // number, so number 23 becomes "Style 3".
    if (name.empty()) name = u"Style " + std::u16string(1, char16_t(u'0' + number % 10));
    (void)style.sheet.Store(document_, document_->GetChunks(), name, &stored, int16_t(number));
    styles_.push_back(std::move(style));
  }
  // The document needs a standard style numbered 1. If the file has none, one is made with font,
  // size 12 and no base. It is marked as resolved at once, since there is nothing to take over.
  if (!normal) {
    Style style;
    style.sheet.Reset();
    style.sheet.SetStandard(true);
    style.sheet.SetAppliesToParagraphs(true);
    style.sheet.Attributes().Set(qzattr::kFont, document_->GetFontTable()->GetFontIndex(u"Times New Roman"));
    style.sheet.Attributes().Set(qzattr::kSize, 12);
    style.sheet.States().SetState(qzattr::kFont, 1);
    style.sheet.States().SetState(qzattr::kSize, 1);
    style.number = 1;
    style.resolved = true;
    VUniString item;
    QZWriteListItem(int16_t(12), 2, &item);
    std::u16string name = QZWriteStringText(item);
    if (name.empty()) name = u"Normal";
    int16_t stored = 0;
    (void)style.sheet.Store(document_, document_->GetChunks(), name, &stored, 1);
    styles_.push_back(std::move(style));
  }
  for (size_t i = 0; i < styles_.size(); ++i) ResolveStyle(i, 0);
  return kOk;
}

// Fills the gaps of a style from its base. The base is resolved first, so that it already contains
// what it takes from its own base, and one level of copying is enough. No style may be added to
// styles_ during this, because references into it are held across the recursion.
void QZWriteImportWord::Reader::ResolveStyle(size_t index, int32_t depth) {
  using namespace qzwordin;
  Style& style = styles_[index];
  // The depth limit ends a chain of styles that are based on each other in a circle. The innermost
  // call returns, and its callers then finish with what they have.
  if (style.resolved || depth > 64) return;
  if (style.base == kNoStyle) {
    style.resolved = true;
    return;
  }
  size_t base = styles_.size();
  for (size_t k = 0; k < styles_.size(); ++k)
    if (styles_[k].number == style.base) base = k;
  // A base that was not read, or a style based on itself, is treated like no base.
  if (base == styles_.size() || base == index) {
    style.resolved = true;
    return;
  }
  ResolveStyle(base, depth + 1);
  const Style& parent = styles_[base];
  for (int16_t code = 0; code <= qzattr::kTabChange; ++code) {
    if (code == qzattr::kStyleSheet || code == qzattr::kReference) continue;
    if (code > qzattr::kLastParagraph && code < qzattr::kTabChange) continue;
    // Copies only what the base sets and the style itself leaves open. Tab stops count as one
    // attribute here: a style with tabs of its own takes none from its base.
    if (style.sheet.States().Get(code) != 0 || parent.sheet.States().Get(code) == 0) continue;
    if (code == qzattr::kTabChange) {
      style.sheet.Tabs() = parent.sheet.Tabs();
    } else {
      style.sheet.Attributes().Set(code, parent.sheet.Attributes().Get(code));
    }
    style.sheet.States().SetState(code, parent.sheet.States().Get(code));
  }
  style.resolved = true;
  // ApplyStyle loads the sheet from the document and not from styles_, so the completed version
  // has to be stored again under the same number and name.
  std::u16string name = QZWriteStyleSheet::GetName(document_->GetChunks(), int16_t(style.number));
  int16_t stored = 0;
  (void)style.sheet.Store(document_, document_->GetChunks(), name, &stored, int16_t(style.number));
}

// ---- Section ----------------------------------------------------------------

void QZWriteImportWord::Reader::ReadSection() {
  using namespace qzwordin;
  QZWriteDocParams& params = document_->Params();
  using M = QZWriteDocParams;
  // Defaults for a file whose section says nothing: letter paper of 8.5 by 11 inches, margins of
  // one inch and headers half an inch from the top. They are set first because the section's
  // sprms, read afterwards, change only single values. Each early return below leaves a usable
  // layout.
  params.SetPaper(Px(12240), Px(15840));
  params.leftMargin_ = params.rightMargin_ = Px(1440);
  int32_t* m = params.margins_;
  m[M::kTop] = m[M::kFirstTop] = m[M::kBottom] = m[M::kFirstBottom] = Px(1440);
  m[M::kHeaderTop] = m[M::kFirstHeaderTop] = Px(720);
  m[M::kHeaderBottom] = m[M::kFirstHeaderBottom] = Px(1440) - 1;
  m[M::kFooterTop] = m[M::kFirstFooterTop] = Px(1440) - 1;
  m[M::kFooterBottom] = m[M::kFirstFooterBottom] = fib_.word97 ? 1 : Px(720);
  const Bytes t = Table();
  if (fib_.lcbPlcfsed < 16 || !t.Has(fib_.fcPlcfsed, fib_.lcbPlcfsed)) return;
  bool ok = true;
  const uint32_t fcSepx = t.U32(fib_.fcPlcfsed + 8 + 2, &ok);
  // All bits set means that the section has no stored properties, and the defaults stand.
  if (!ok || fcSepx == 0xFFFFFFFFu) return;
  const Bytes w = Word();
  const uint16_t cb = w.U16(fcSepx, &ok);
  if (!ok || !w.Has(fcSepx + 2, cb)) return;
  ApplyList(w.data + fcSepx + 2, cb, 4);
}

// ---- Runs -------------------------------------------------------------------

int16_t QZWriteImportWord::Reader::ApplyRuns(bool paragraphs, bool rowEndsOnly) {
  using namespace qzwordin;
  // Applies the formatting runs of either kind. A table lists 512-byte pages of the main stream,
  // and each page holds the byte limits of its runs and where their sprms lie. The byte limits are
  // turned into positions through the ranges recorded while reading the text.
  rowEndsOnly_ = rowEndsOnly;
  const Bytes t = Table(), w = Word();
  std::vector<uint32_t> pages;
  const uint32_t fc = paragraphs ? fib_.fcBtePapx : fib_.fcBteChpx;
  const uint32_t lcb = paragraphs ? fib_.lcbBtePapx : fib_.lcbBteChpx;
  const uint32_t entry = fib_.word97 ? 8 : 6;
  bool ok = true;
  if (lcb >= 4 + entry && t.Has(fc, lcb)) {
    // As in other tables of this format, n + 1 offsets come first and n page numbers behind them.
    // The entry size counts one offset and one number, so the numbers are 4 bytes wide in Word 97,
    // of which 22 bits are used, and 2 bytes in the older layout.
    const uint32_t n = (lcb - 4) / entry;
    for (uint32_t i = 0; i < n; ++i) {
      const size_t at = fc + (n + 1) * 4 + size_t(i) * (entry - 4);
      pages.push_back(fib_.word97 ? t.U32(at, &ok) & 0x3FFFFF : t.U16(at, &ok));
    }
  }
  const uint16_t first = paragraphs ? fib_.pnPapFirst : fib_.pnChpFirst;
  const uint16_t count = paragraphs ? fib_.cpnBtePap : fib_.cpnBteChp;
  // An older file can list fewer pages than it counts. The pages then lie one after another from
  // the first, and the list is rebuilt from that.
  if (!fib_.word97 && pages.size() < count) {
    pages.clear();
    for (uint32_t i = 0; i < count; ++i) pages.push_back(first + i);
  }
  if (!ok) return kDamaged;
  for (uint32_t page : pages) {
    const size_t base = size_t(page) * 512;
    if (!w.Has(base, 512)) return kDamaged;
    const uint8_t* p = w.data + base;
    // The last byte of a page is its number of runs. The next test makes sure that the offsets and
    // entries fit in front of it: for Word 97 paragraphs 29 runs take 120 + 377 = 497 bytes and
    // pass, while 30 take 514 and count as damage.
    const uint32_t crun = p[511];
    const size_t entrySize = paragraphs ? (fib_.word97 ? 13 : 7) : 1;
    if ((crun + 1) * 4 + crun * entrySize > 511) return kDamaged;
    for (uint32_t k = 0; k < crun; ++k) {
      const uint32_t fcStart = w.U32(base + k * 4, &ok), fcEnd = w.U32(base + (k + 1) * 4, &ok);
      const int32_t cpStart = CpOf(fcStart);
      int32_t cpEnd = CpEndOf(fcEnd);
      // Runs whose bytes belong to no text read, or that come out empty, are skipped without an
      // error.
      if (cpStart < 0 || cpEnd <= cpStart) continue;
      rangeStart_ = cpStart, rangeEnd_ = cpEnd;
      target_ = body_;
      const uint8_t offset = p[(crun + 1) * 4 + k * entrySize];
      if (paragraphs) {
        // Offsets within the page count 2-byte units, and 0 means no stored properties. Such a
        // paragraph still gets the standard style, index 0.
        if (offset == 0) {
          if (!rowEndsOnly) (void)ApplyStyle(0);
          continue;
        }
        size_t q = size_t(offset) * 2;
        uint32_t cw = p[q];
        size_t listStart = q + 1;
        if (cw == 0 && fib_.word97) cw = p[q + 1], listStart = q + 2;
        // cw counts 16-bit words from the count byte on (Word 6: one more byte).
        size_t listEnd = q + size_t(cw) * 2 + (fib_.word97 ? (listStart == q + 2 ? 1 : 0) : 1);
        if (listEnd > 511) listEnd = 511;
        if (listStart + 2 > listEnd) continue;
        const int32_t istd = p[listStart] | p[listStart + 1] << 8;
        // The style comes first and the paragraph's own sprms change it afterwards. When the style
        // cannot be applied, the sprms are skipped too.
        if (!rowEndsOnly && ApplyStyle(istd) != 0) continue;
        ApplyList(p + listStart + 2, listEnd - listStart - 2, 1);
      } else {
        if (offset == 0 || rowEndsOnly) continue;
        const size_t q = size_t(offset) * 2;
        const uint8_t cb = p[q];
        if (q + 1 + cb > 511) continue;
        ApplyList(p + q + 1, cb, 2);
      }
    }
  }
  return kOk;
}

void QZWriteImportWord::Reader::ApplyPrm(uint16_t prm, int32_t cpStart, int32_t cpEnd) {
  using namespace qzwordin;
  rangeStart_ = cpStart, rangeEnd_ = cpEnd;
  target_ = body_;
  // The lowest bit selects between two forms. When set, the rest is the index of a property group:
  // 0x0005 means group 2. Otherwise bits 1-7 number a single sprm and the high byte is its
  // operand: 0x0104 is number 2 with operand 1. Number 0 means no change.
  if (prm & 1) {
    const size_t index = prm >> 1;
    if (index >= groups_.size()) return;
    ApplyList(table_->data() + groups_[index].first, groups_[index].second, 0);
    return;
  }
  if ((prm & 0xFE) == 0) return;
  const uint16_t op = qzsprm::PieceSprmOpcode((prm >> 1) & 0x7F);
  if (op == 0) return;
  // The short form is rewritten as an ordinary list of one sprm, with the 2-byte opcode ApplyOne
  // expects for Word 97. That is the only layout with pieces here. Kind 0 lets the opcode decide
  // between paragraph and character.
  uint8_t bytes[3] = {uint8_t(op), uint8_t(op >> 8), uint8_t(prm >> 8)};
  ApplyList(bytes, 3, 0);
}

// ---- Sprms ------------------------------------------------------------------

// kind: 1 paragraph, 2 character, 4 section, 0 each by its opcode's kind.
int32_t QZWriteImportWord::Reader::ApplyList(const uint8_t* list, size_t size, int32_t kind) {
  using namespace qzwordin;
  size_t at = 0;
  while (at < size) {
    int32_t used = 0;
    // Stops at the first sprm that cannot be read or applied. With an unknown operand length there
    // is no telling where the next one begins. The test on used keeps the loop from standing
    // still.
    if (ApplyOne(list + at, size - at, kind, &used) != 0 || used <= 0) return 1;
    at += size_t(used);
  }
  return 0;
}

int32_t QZWriteImportWord::Reader::ApplyOne(const uint8_t* p, size_t available, int32_t kind, int32_t* used) {
  using namespace qzwordin;
  uint16_t op;
  int32_t size;
  const uint8_t* operand;
  // Opcodes take two bytes in Word 97 and one before. The length is handed back before any
  // filtering or handling, so a sprm that is ignored further down is still stepped over correctly.
  if (fib_.word97) {
    if (available < 2) return 1;
    op = uint16_t(p[0] | p[1] << 8);
    size = qzsprm::Word97OperandSize(op, p + 2, available - 2);
    if (size < 0) return 1;
    operand = p + 2;
    *used = 2 + size;
  } else {
    op = p[0];
    size = qzsprm::Word6OperandSize(p[0], p + 1, available - 1);
    if (size < 0) return 1;
    operand = p + 1;
    *used = 1 + size;
  }
  const uint16_t code = W97(op);
  int32_t k = kind;
  if (k == 0) {
    const int32_t opKind = qzsprm::Kind(code);
    // Table sprms are treated as paragraph sprms, since Paragraph() handles both. Picture sprms,
    // kind 3, are accepted and ignored.
    k = opKind == 2 ? 2 : opKind == 3 ? 3 : opKind == 4 ? 4 : opKind == 0 ? 0 : 1;
  }
  if (k == 3 || (kind == 0 && k == 0)) return 0;
  if (rowEndsOnly_ && k != 1) return 0;
  switch (k) {
    case 1: return Paragraph(op, operand, size);
    case 2: return Character(op, operand, size);
    case 4: return Section(op, operand, size);
    default: return 0;
  }
}

// The Word 97 opcode of a Word 6 number (0 for numbers without one), or the
// opcode itself.
uint16_t QZWriteImportWord::Reader::W97(uint16_t op) const {
  using namespace qzwordin;
  if (fib_.word97) return op;
  using namespace qzsprm;
  // Gives the older numbers their Word 97 opcodes, so that the handlers need one switch for both.
  // Only the opcode is translated. The operand keeps its old shape, which is why some handlers
  // still look at the size or the version.
  static constexpr struct {
    uint8_t number;
    uint16_t opcode;
  } kMap[] = {{2, kPIstd},          {5, kPJc},           {10, kPBrcl},          {11, kPBrcp},
              {15, kPChgTabsPapx},  {16, kPDxaRight},    {17, kPDxaLeft},       {18, kPNest},
              {19, kPDxaLeft1},     {20, kPDyaLine},     {21, kPDyaBefore},     {22, kPDyaAfter},
              {23, kPChgTabs},      {24, kPFInTable},    {25, kPFTtp},          {26, kPDxaAbs},
              {29, kPPc},           {47, kPShd},         {65, kCFRMarkDel},     {68, kCPicLocation},
              {73, kCChs},          {74, kCSymbol},      {75, kCFOle2},         {80, kCIstd},
              {82, kCDefault},      {83, kCPlain},       {85, kCFBold},         {86, kCFItalic},
              {87, kCFStrike},      {88, kCFOutline},    {89, kCFShadow},       {90, kCFSmallCaps},
              {91, kCFCaps},        {92, kCFVanish},     {93, kCRgFtc0},        {94, kCKul},
              {98, kCIco},          {100, kCHpsInc},     {104, kCIss},          {105, kCHps},
              {106, kCHpsInc1},     {109, kCHpsMul},     {117, kCFSpec},        {118, kCFObj},
              {142, kSBkc},         {143, kSFTitlePage}, {144, kSCcolumns},     {145, kSDxaColumns},
              {147, kSNfcPgn},      {153, kSGprfIhdt},   {156, kSDyaHdrTop},    {157, kSDyaHdrBottom},
              {158, kSLBetween},    {161, kSPgnStart},   {164, kSXaPage},       {165, kSYaPage},
              {166, kSDxaLeft},     {167, kSDxaRight},   {168, kSDyaTop},       {169, kSDyaBottom},
              {170, kSDzaGutter},   {182, kTJc},         {183, kTDxaLeft},      {184, kTDxaGapHalf},
              {187, kTTableBorders}, {188, kTDefTable10}, {189, kTDyaRowHeight}, {190, kTDefTable},
              {191, kTDefTableShd}, {200, kTSetShd}};
  for (const auto& e : kMap)
    if (e.number == op) return e.opcode;
  // Word 6 borders keep their numbers with a mark of their own.
  if (op >= 30 && op <= 43) return uint16_t(0x1000 | op);
  // The character sprm 99 (CHps in one byte) has no Word 97 twin.
  if (op == 99) return 0x1063;
  return 0;
}

void QZWriteImportWord::Reader::SetRange(int16_t code, int32_t value) {
  using namespace qzwordin;
  // The range is selected anew for every property, because the handlers and queries move the
  // selection in between.
  target_->SetSelection(rangeStart_, rangeEnd_);
  if (target_->SetProperty(code, value) == kQZWriteNoMemory) noMemory_ = true;
}

int32_t QZWriteImportWord::Reader::ApplyStyle(int32_t istd) {
  using namespace qzwordin;
  // Stored styles are numbered from 1, so index 0 becomes 1 and index 15 becomes 16. A result of 1
  // means that the style is unknown, unresolved or not loadable. It makes ApplyList stop and
  // ApplyRuns skip the paragraph's sprms.
  const int32_t number = (istd + 1) % 256;
  for (const Style& s : styles_) {
    if (s.number != number) continue;
    if (!s.resolved) return 1;
    QZWriteStyleSheet sheet;
    if (!sheet.Load(document_, document_->GetChunks(), int16_t(number))) return 1;
    target_->SetSelection(rangeStart_, rangeEnd_);
    if (target_->ApplyStyleSheet(number, sheet) == kQZWriteNoMemory) noMemory_ = true;
    return 0;
  }
  return 1;
}

void QZWriteImportWord::Reader::SetBoolean(int16_t code, uint8_t operand) {
  using namespace qzwordin;
  // 0 and 1 are plain values. 128 means as the style has it, so nothing changes. 129 means the
  // opposite of that, which is read from the range itself and therefore relies on the style having
  // been applied before.
  if (operand == 128) return;
  int32_t value = operand != 0 ? 1 : 0;
  if (operand == 129) {
    target_->SetSelection(rangeStart_, rangeEnd_);
    value = target_->GetProperty(code) != 0 ? 0 : 1;
  }
  SetRange(code, value);
}

int32_t QZWriteImportWord::Reader::CurrentSize() {
  using namespace qzwordin;
  // Leaves the whole range selected as a side effect. Sizes are in points here, while most sprms
  // count half points.
  target_->SetSelection(rangeStart_, rangeEnd_);
  return target_->GetProperty(qzattr::kSize);
}

int32_t QZWriteImportWord::Reader::LineHeightTwips() {
  using namespace qzwordin;
  // Ascent plus descent of the font at its size: close to 1.15 times the size.
  const int32_t points = std::max(CurrentSize(), 1);
  return points * 20 * 115 / 100;
}

void QZWriteImportWord::Reader::ChangeTabs(const uint8_t* a, int32_t size, bool withCloseness) {
  using namespace qzwordin;
  int32_t at = 1;
  if (size < 2) return;
  const int32_t deletions = a[at++];
  std::vector<int32_t> removed;
  // The first byte is skipped. Then come the number of tabs to delete and their positions, 2 bytes
  // each. kPChgTabs has a second array of the same length behind them, which is stepped over.
  for (int32_t i = 0; i < deletions && at + 2 <= size; ++i, at += 2) removed.push_back(Px(S16(uint16_t(a[at] | a[at + 1] << 8))));
  if (withCloseness) at += deletions * 2;
  // A tab of kind 0 removes the stop at its position. The neighbours one pixel away are removed as
  // well, since conversion to pixels can shift a stop: 720 twips at 96 per inch clear 47, 48 and
  // 49.
  for (int32_t position : removed)
    for (int32_t d = -1; d <= 1; ++d) SetRange(qzattr::kTabChange, int32_t(MakeTab(int16_t(position + d), 0)));
  if (at >= size) return;
  const int32_t additions = a[at++];
  if (at + additions * 3 > size) return;
  for (int32_t i = 0; i < additions; ++i) {
    const int32_t position = Px(S16(uint16_t(a[at + i * 2] | a[at + i * 2 + 1] << 8)));
    // All new positions come first and then one descriptor byte for each. Its low 3 bits are the
    // alignment and the next 3 the leader: 0x0A is alignment 2 and leader 1, which gives kind 3
    // with dots.
    const uint8_t tbd = a[at + additions * 2 + i];
    const int32_t jc = tbd & 7, leader = (tbd >> 3) & 7;
    const uint8_t kind = jc == 1 ? 2 : jc == 2 ? 3 : jc == 3 ? 4 : jc == 4 ? 5 : 1;
    const uint8_t lead = leader == 0 ? 0 : leader == 2 ? '-' : (leader == 3 || leader == 4) ? '_' : '.';
    SetRange(qzattr::kTabChange, int32_t(MakeTab(int16_t(position), kind, lead)));
  }
}

void QZWriteImportWord::Reader::Border(int32_t side, int32_t style, int32_t color, int32_t space) {
  using namespace qzwordin;
  // side: 0 top, 1 left, 2 bottom, 3 right, 4 between, 5 bar.
  if (side == 4) return;
  if (style >= 0) SetRange(qzattr::kBorderStyle, style);
  if (color >= 0) SetRange(qzattr::kBorderColor, color);
  // The distance is given in points: 4 points at 96 per inch give 4 * 96 / 72 = 5 pixels. Style
  // and colour are left alone when negative, and a negative style also leaves the side's border
  // flag untouched, so such a descriptor draws nothing new.
  SetRange(qzattr::kBorderSpacing, int32_t(int64_t(space) * res_ / 72));
  lastBorder_[0] = style, lastBorder_[1] = color, lastBorder_[2] = space;
  const int16_t flag = side == 1 || side == 5 ? qzattr::kLeftBorder : side == 3 ? qzattr::kRightBorder
                       : side == 0                ? qzattr::kTopBorder
                                                  : qzattr::kBottomBorder;
  if (style >= 0) SetRange(flag, 1);
}

namespace qzwordin {

// Word 97 BRC: style (-1 none), colour and space.
void Brc97(uint32_t brc, int32_t side, int32_t* style, int32_t* color, int32_t* space) {
  // Splits the descriptor into a byte each for width and line type, then the colour and 5 bits of
  // spacing. 0x01060103 is width 3, single line, colour 6 and spacing 1, which gives style 1 in
  // red. A width of 0 with a single or thick line means no border.
  const int32_t width = brc & 0xFF, type = (brc >> 8) & 0xFF;
  const bool rightOrBottom = side == 2 || side == 3;
  int32_t s = 1;
  if (type == 0) s = -1;
  else if (type == 1) s = width == 0 ? -1 : width == 3 ? 1 : width == 4 ? (rightOrBottom ? 1 : 0) : width == 5 ? 2 : 0;
  else if (type == 2) s = width == 0 ? -1 : (width >= 3 && width <= 5) ? 2 : 1;
  else if (type == 3) s = 6;
  else if (type == 5) s = 10;
  else if (type == 10) s = 7;
  else if (type == 4 || type >= 26) s = 0;
  *style = s;
  *color = IcoColor(int32_t((brc >> 16) & 0xFF));
  *space = int32_t((brc >> 24) & 0x1F);
}

void Brc6(uint16_t brc, int32_t side, int32_t* style, int32_t* color, int32_t* space) {
  // The 16-bit form packs the width in bits 0-2, the line kind in 3-4, the colour in 6-10 and the
  // spacing in 11-15. 0x0989 is width 1, kind 1, colour 6 and spacing 1, and gives style 0 in red.
  const int32_t kind = (brc >> 3) & 3, width = brc & 7;
  const bool rightOrBottom = side == 2 || side == 3;
  int32_t s = -1;
  if (kind == 3) s = 6;
  else if (kind == 2) s = width == 0 ? -1 : (width >= 3 && width <= 5) ? 2 : 1;
  else if (kind == 1) s = width == 0 ? -1 : width == 3 ? 1 : width == 4 ? (rightOrBottom ? 1 : 0) : width == 5 ? 2 : 0;
  *style = s;
  *color = IcoColor((brc >> 6) & 31);
  *space = (brc >> 11) & 31;
}

void Brc10(uint16_t brc, int32_t* style, int32_t* color, int32_t* space) {
  const int32_t shadow = brc & 7, kind = (brc >> 6) & 7;
  int32_t s;
  if (shadow != 0) s = kind < shadow ? 7 : 9;
  else s = kind == 0 ? -1 : (kind == 1 || kind == 7) ? 0 : (kind == 4 || kind == 5) ? 2 : kind == 6 ? 4 : 1;
  *style = s;
  *color = -1;
  *space = (brc >> 9) & 31;
}

}  // namespace qzwordin

int32_t QZWriteImportWord::Reader::Paragraph(uint16_t op, const uint8_t* a, int32_t size) {
  using namespace qzwordin;
  using namespace qzsprm;
  const uint16_t code = W97(op);
  // An operand that is too short reads as 0 instead of running over its end.
  auto s16 = [&](int32_t at) { return at + 2 <= size ? S16(uint16_t(a[at] | a[at + 1] << 8)) : int16_t(0); };
  const uint8_t b0 = size > 0 ? a[0] : 0;
  if (rowEndsOnly_) {
    // Replaces the last character of the row-end paragraph, inserted as a tab, by a paragraph end.
    // One position goes and one comes, so all later positions stay valid.
    if (code == kPFTtp && b0 != 0 && rangeEnd_ > rangeStart_) {
      // The row-end mark becomes a paragraph end.
      body_->SetSelection(rangeEnd_ - 1, rangeEnd_);
      if (body_->DeleteSelection() == 0) (void)body_->InsertParagraphEnd();
    }
    return 0;
  }
  switch (code) {
    case kPIstd: return ApplyStyle(fib_.word97 ? s16(0) : (size >= 2 ? s16(0) : b0));
    case kPJc:
      // Inside a table row the alignment is only noted, as value + 1. The row becomes a single
      // paragraph, so a cell's alignment has to end up in its tab stop, which DefineTable sets.
      if (inRow_) cells_.push_back(b0 + 1);
      else SetRange(qzattr::kAlignment, b0);
      return 0;
    case kPBrcl: SetRange(qzattr::kBorderStyle, b0 == 1 ? 1 : b0 == 2 ? 6 : 0); return 0;
    case kPBrcp: {
      if (b0 == 1) SetRange(qzattr::kTopBorder, 1);
      else if (b0 == 2) SetRange(qzattr::kBottomBorder, 1);
      else if (b0 == 15) for (int16_t c = qzattr::kLeftBorder; c <= qzattr::kBottomBorder; ++c) SetRange(c, 1);
      else if (b0 == 16) SetRange(qzattr::kLeftBorder, 1);
      SetRange(qzattr::kBorderSpacing, 0);
      return 0;
    }
    case kPChgTabsPapx: ChangeTabs(a, size, false); return 0;
    case kPChgTabs: ChangeTabs(a, size, true); return 0;
    case kPDxaRight: SetRange(qzattr::kRightIndent, Px(s16(0))); return 0;
    case kPDxaLeft: SetRange(qzattr::kLeftIndent, Px(s16(0))); return 0;
    case kPNest: {
      target_->SetSelection(rangeStart_, rangeEnd_);
      // The operand is relative, so the present indent is turned back into twips, changed and kept
      // from going below zero: 720 twips and an operand of -1440 give 0.
      const int32_t twips = std::max(0, QZWritePixelsToTwips(target_->GetProperty(qzattr::kLeftIndent)) + s16(0));
      SetRange(qzattr::kLeftIndent, Px(twips));
      return 0;
    }
    case kPDxaLeft1: SetRange(qzattr::kFirstIndent, Px(s16(0))); return 0;
    case kPDyaLine: {
      const int32_t line = s16(0), mult = s16(2);
      // Only spacing as a multiple of a line is taken over. The file counts 240 to the line and
      // the engine 10, so 360 becomes 15. Exact and minimum heights leave the spacing unchanged.
      if (mult != 0 && line > 0) SetRange(qzattr::kInterline, line * 10 / 240);
      return 0;
    }
    // Space around a paragraph is expressed as line spacing of a neighbour: space before goes to
    // the paragraph in front, space after to the one behind. At the start or end of the text there
    // is no neighbour and the space is dropped.
    case kPDyaBefore:
    case kPDyaAfter: {
      const int32_t dya = uint16_t(s16(0));
      if (dya == 0) return 0;
      const int32_t h = std::max(LineHeightTwips(), 1);
      const int32_t saveStart = rangeStart_, saveEnd = rangeEnd_;
      if (code == kPDyaBefore) {
        // The paragraph before: none at the text's start.
        target_->SetSelection(rangeStart_, rangeStart_);
        const int32_t start = target_->GetParagraphStart();
        if (start <= 0) return 0;
        rangeStart_ = rangeEnd_ = start - 1;
      } else {
        rangeStart_ = rangeEnd_ = saveEnd;
        if (rangeEnd_ >= target_->CountPositions()) return rangeStart_ = saveStart, rangeEnd_ = saveEnd, 0;
      }
      // 10 stands for a single line and the space is added in tenths of a line. At 12 points
      // LineHeightTwips gives 276, so 240 twips of space make 10 + 2400 / 276 = 18.
      SetRange(qzattr::kInterline, 10 + dya * 10 / h);
      // The range is moved only for this one property. The sprms that follow in the list belong to
      // the original paragraph, so it has to be put back.
      rangeStart_ = saveStart, rangeEnd_ = saveEnd;
      return 0;
    }
    case kPFInTable:
      // Only the first paragraph of a row opens it: its start is noted and the list of cell
      // alignments begins with its own, again as value + 1. The row-end sprm closes the row but
      // leaves the list, which DefineTable still needs.
      if (b0 != 0 && !inRow_) {
        inRow_ = true;
        rowStart_ = rangeStart_;
        target_->SetSelection(rangeStart_, rangeEnd_);
        cells_.assign(1, target_->GetProperty(qzattr::kAlignment) + 1);
      }
      return 0;
    case kPFTtp:
      if (b0 != 0) inRow_ = false;
      return 0;
    case kPDxaAbs: {
      const int32_t v = s16(0);
      // Has an effect only with an anchor of 1 or 2, so it depends on a kPPc read earlier.
      if (v == 0) return 0;
      target_->SetSelection(rangeStart_, rangeEnd_);
      const int32_t right = target_->GetProperty(qzattr::kRightIndent);
      if (hAnchor_ == 1) SetRange(qzattr::kRightIndent, right + Px(v));
      else if (hAnchor_ == 2) SetRange(qzattr::kRightIndent, right + Px(v) - document_->Params().rightMargin_);
      return 0;
    }
    case kPPc: hAnchor_ = b0 & 3, vAnchor_ = (b0 >> 2) & 3; return 0;
    case kPShd: SetRange(qzattr::kParaBackColor, ShadingColor(uint16_t(s16(0)))); return 0;
    case kPBrcTop:
    case kPBrcLeft:
    case kPBrcBottom:
    case kPBrcRight:
    case kPBrcBetween:
    case kPBrcBar: {
      if (size < 4) return 0;
      // The side is worked out from the opcode, so the four border opcodes have to stay
      // consecutive in the order top, left, bottom, right that Border expects.
      const int32_t side = code == kPBrcBar ? 5 : code - kPBrcTop;
      int32_t style, color, space;
      Brc97(uint32_t(a[0]) | uint32_t(a[1]) << 8 | uint32_t(a[2]) << 16 | uint32_t(a[3]) << 24, side, &style, &color,
            &space);
      Border(side, style, color, space);
      return 0;
    }
    case kTJc: cells_.push_back(s16(0) == 1 ? 3 : s16(0) == 2 ? 4 : 1); return 0;
    case kTDxaLeft: SetRange(qzattr::kLeftIndent, Px(s16(0))); return 0;
    case kTDxaGapHalf: gap_ = Px(s16(0)); return 0;
    case kTTableBorders:
      for (int32_t i = 0; i < 6; ++i)
        tableBorders_[i] = fib_.word97 ? (i * 4 + 4 <= size ? int32_t(a[i * 4 + 1]) : 0) : s16(i * 2);
      return 0;
    case kTDefTable10:
    case kTDefTable: DefineTable(a, size, !fib_.word97); return 0;
    case kTDyaRowHeight: {
      const int32_t v = s16(0);
      // Row height becomes line spacing in tenths of a line: 552 twips at a line height of 276
      // give 20. The sign is dropped, so a negative height is treated like a positive one of the
      // same size.
      if (v != 0) SetRange(qzattr::kInterline, std::abs(v) * 10 / std::max(LineHeightTwips(), 1));
      return 0;
    }
    // The operand is a position in the Data stream, where a 2-byte length and the real sprm list
    // lie. The list is applied to the same range as if it stood here.
    case kPHugePapx: {
      if (size < 4 || !hasData_) return 0;
      const uint32_t at = uint32_t(a[0]) | uint32_t(a[1]) << 8 | uint32_t(a[2]) << 16 | uint32_t(a[3]) << 24;
      const Bytes d{data_.data(), data_.size()};
      bool ok = true;
      const uint16_t cb = d.U16(at, &ok);
      if (ok && d.Has(at + 2, cb)) ApplyList(d.data + at + 2, cb, 1);
      return 0;
    }
    default: break;
  }
  // The borders of the older layout have no Word 97 opcode. W97 gives them 0x1000 plus their
  // number, so 30 arrives as 0x101E, and the distance from the first one is the side.
  if (code >= 0x101E && code <= 0x1023) {  // Word 6 BRC10 borders 30 to 35
    int32_t style, color, space;
    Brc10(uint16_t(s16(0)), &style, &color, &space);
    Border(code - 0x101E, style, color, space);
    return 0;
  }
  if (code >= 0x1026 && code <= 0x102B) {  // Word 6 BRC borders 38 to 43
    int32_t style, color, space;
    Brc6(uint16_t(s16(0)), code - 0x1026, &style, &color, &space);
    Border(code - 0x1026, style, color, space);
    return 0;
  }
  // Known Word 6 numbers without effect were sized by their table; unknown
  // ones already ended the list.
  return 0;
}

// Turns a table row into one paragraph with a tab stop per cell. The operand holds the cell count
// in its third byte, then one edge more than there are cells, then the cell descriptors. With 3
// cells the edges take 8 bytes and the descriptors start at 3 + 8 = 11.
void QZWriteImportWord::Reader::DefineTable(const uint8_t* a, int32_t size, bool word6Cells) {
  using namespace qzwordin;
  if (size < 3) return;
  const int32_t itc = a[2];
  const int32_t bounds = 3 + (itc + 1) * 2;
  if (itc <= 0 || bounds > size) return;
  std::vector<int32_t> b;
  for (int32_t i = 0; i <= itc; ++i) b.push_back(S16(uint16_t(a[3 + i * 2] | a[4 + i * 2] << 8)));
  const int32_t tcSize = word6Cells ? 10 : 20;
  // The descriptors may be cut short or absent. The tab stops are then still made, and only the
  // borders are left as they are.
  const bool hasCells = bounds + itc * tcSize <= size;
  target_->SetSelection(rangeStart_, rangeEnd_);
  const int32_t rowStart = std::min(rowStart_, rangeStart_);
  if (b[0] > 0) SetRange(qzattr::kLeftIndent, std::max(Px(b[0]) - 1, 0));
  // Queues a tab at the row's start, so that the first cell begins at its stop like the others.
  // Inserting it now would move every later position while runs are still being applied, so it
  // waits for TurnSpecials.
  specials_.push_back(Special{rowStart, 42, true, true});
  for (int32_t i = 0; i < itc; ++i) {
    // A single noted alignment serves all cells. With several, each cell takes its own, and cells
    // beyond the list are aligned left.
    const int32_t kind = cells_.empty() ? 1 : size_t(i) < cells_.size() ? cells_[size_t(i)] : cells_.size() == 1 ? cells_[0] : 1;
    int32_t position;
    uint8_t tabKind = 1;
    // Centred text gets its stop in the middle of the cell, right-aligned text at the right edge
    // less the gap, other text at the left edge plus the gap. For edges 0 and 2880 twips at 96 per
    // inch and a gap of 7 pixels these are 96, 185 and 7.
    if (kind == 2) position = Px((b[size_t(i)] + b[size_t(i) + 1]) / 2), tabKind = 2;
    else if (kind == 3) position = Px(b[size_t(i) + 1]) - gap_, tabKind = 3;
    else position = Px(b[size_t(i)]) + gap_;
    SetRange(qzattr::kTabChange, int32_t(MakeTab(int16_t(std::max(position, 1)), tabKind)));
  }
  const QZWriteDocParams& params = document_->Params();
  SetRange(qzattr::kRightIndent,
           std::max(0, params.GetPaperWidth() - Px(b[size_t(itc)]) - params.leftMargin_ - params.rightMargin_));
  SetRange(qzattr::kTabChange, int32_t(MakeTab(int16_t(std::max(Px(b[size_t(itc)]) - gap_, 1)), 3)));
  if (hasCells) {
    // Cell borders are reduced to those of the paragraph: left from the first cell, right from the
    // last, top and bottom as soon as one cell has them.
    bool left = false, right = false, top = false, bottom = false;
    for (int32_t i = 0; i < itc; ++i) {
      const uint8_t* tc = a + bounds + i * tcSize;
      auto has = [&](int32_t n) {
        if (word6Cells) return (tc[2 + n * 2] | tc[3 + n * 2]) != 0;
        return (tc[4 + n * 4 + 1]) != 0 && tc[4 + n * 4 + 1] != 0xFF;
      };
      if (i == 0) left = has(1);
      if (i == itc - 1) right = has(3);
      top = top || has(0);
      bottom = bottom || has(2);
    }
    SetRange(qzattr::kLeftBorder, left ? 1 : 0);
    SetRange(qzattr::kRightBorder, right ? 1 : 0);
    SetRange(qzattr::kBottomBorder, bottom ? 1 : 0);
    if (top && (lastRowEnd_ + 1 != rowStart || !lastRowBottom_)) SetRange(qzattr::kTopBorder, 1);
    lastRowBottom_ = bottom;
  }
  lastRowEnd_ = rangeEnd_;
}

int32_t QZWriteImportWord::Reader::Character(uint16_t op, const uint8_t* a, int32_t size) {
  using namespace qzwordin;
  using namespace qzsprm;
  const uint16_t code = W97(op);
  auto u16 = [&](int32_t at) { return at + 2 <= size ? uint16_t(a[at] | a[at + 1] << 8) : uint16_t(0); };
  const uint8_t b0 = size > 0 ? a[0] : 0;
  switch (code) {
    case kCFRMarkDel:
      // Text marked as deleted becomes placeholders instead of being removed here, because the
      // runs still to come are placed by position.
      if (b0 != 0 && target_ == body_) Placeholders(rangeStart_, rangeEnd_);
      return 0;
    case kCPicLocation: {
      // Pictures are counted as not converted until a reader takes them.
      for (Special& s : specials_)
        if (s.cp == rangeStart_) {
          s.pending = true;
          if (s.code == 1 || s.code == 8 || s.code == 7) ReadPicture(s, a, size);
        }
      // Only the first character of the run stands for the picture. The rest is blanked in place
      // and disappears with the other placeholders.
      if (rangeEnd_ > rangeStart_ + 1 && target_ == body_) Placeholders(rangeStart_ + 1, rangeEnd_);
      return 0;
    }
    case kCFOle2:
    case kCFSpec:
    case kCFObj:
      // A run that says it is special turns the recorded character at its start into a pending
      // one. An operand of 0 says the opposite and changes nothing.
      if (b0 == 0) return 0;
      [[fallthrough]];
    case kCObjLocation:
      for (Special& s : specials_)
        if (s.cp == rangeStart_) s.pending = true;
      return 0;
    case kCSymbol: {
      if (size < 4 || target_ != body_) return 0;
      const int32_t font = a[1] | a[2] << 8;
      const uint8_t c = a[3];
      char16_t unit = c;
      if (gTextConverter != nullptr)
        unit = !fib_.word97 && fib_.chs == 256 ? gTextConverter->MacCharToUnicode(c) : gTextConverter->AnsiCharToUnicode(c);
      body_->SetSelection(rangeStart_, rangeStart_);
      if (body_->InsertChar(unit != 0 ? unit : c) == 0 && size_t(font) < fonts_.size()) {
        body_->SetSelection(rangeStart_, rangeStart_ + 1);
        (void)body_->SetProperty(qzattr::kFont, document_->GetFontTable()->GetFontIndex(fonts_[size_t(font)]));
      }
      return 0;
    }
    case kCIstd: {
      const int32_t istd = u16(0);
      // Index 10 is the default character style, which adds nothing. It is reported as success so
      // that the rest of the list is still applied.
      return istd == 10 ? 0 : ApplyStyle(istd);
    }
    case kCDefault:
      for (int16_t c : {qzattr::kBold, qzattr::kItalic, qzattr::kShadow, qzattr::kStrike, qzattr::kUnderline,
                        qzattr::kCapitals})
        SetRange(c, 0);
      SetRange(qzattr::kColor, -1);
      return 0;
    case kCFBold: SetBoolean(qzattr::kBold, b0); return 0;
    case kCFItalic: SetBoolean(qzattr::kItalic, b0); return 0;
    case kCFStrike: SetBoolean(qzattr::kStrike, b0); return 0;
    case kCFOutline:
    case kCFShadow: SetBoolean(qzattr::kShadow, b0); return 0;
    case kCFSmallCaps:
    case kCFCaps: {
      if (b0 == 128) return 0;
      target_->SetSelection(rangeStart_, rangeEnd_);
      // Both sorts of capitals share one property, so setting one replaces the other. The toggle
      // 129 switches off only when the same sort is already on: small capitals over full capitals
      // give small capitals.
      const int32_t mine = code == kCFSmallCaps ? 2 : 1;
      const bool off = b0 == 0 || (b0 == 129 && target_->GetProperty(qzattr::kCapitals) == mine);
      SetRange(qzattr::kCapitals, off ? 0 : mine);
      return 0;
    }
    case kCFVanish: {
      if (b0 == 128) return 0;
      target_->SetSelection(rangeStart_, rangeEnd_);
      // Hidden text is kept and shown in light grey. The colour is also the only sign of it
      // afterwards, so the toggle looks at the colour. Switching it off sets -1, the same value
      // kCDefault uses.
      const bool off = b0 == 0 || (b0 == 129 && target_->GetProperty(qzattr::kColor) == 0xCCCCCC);
      SetRange(qzattr::kColor, off ? -1 : 0xCCCCCC);
      return 0;
    }
    case kCRgFtc0: {
      const size_t f = u16(0);
      if (f < fonts_.size()) SetRange(qzattr::kFont, document_->GetFontTable()->GetFontIndex(fonts_[f]));
      return 0;
    }
    case kCKul: SetRange(qzattr::kUnderline, b0 == 0 ? 0 : (b0 >= 2 && b0 <= 4) ? b0 : 1); return 0;
    case kCIco: SetRange(qzattr::kColor, IcoColor(b0)); return 0;
    case 0x1063: SetRange(qzattr::kSize, (size >= 2 ? u16(0) : b0) / 2); return 0;
    // Sizes are stored in half points, and an odd one loses its half: 24 becomes 12 and 21 becomes
    // 10.
    case kCHps: SetRange(qzattr::kSize, u16(0) / 2); return 0;
    case kCHpsNew50: SetRange(qzattr::kSize, (size >= 3 ? uint16_t(a[1] | a[2] << 8) : 0) / 2); return 0;
    case kCHpsInc: {
      static constexpr int32_t kSizes[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
      const int32_t current = CurrentSize();
      int32_t nearest = 0;
      // Finds the step nearest to the present size. On a tie the smaller one wins, as the
      // comparison is strict: size 13 counts as 12, and a step of +1 then gives 14.
      for (int32_t i = 0; i < 16; ++i)
        if (std::abs(kSizes[i] - current) < std::abs(kSizes[nearest] - current)) nearest = i;
      // The step is a signed number in 7 bits: 0x7F is 127 - 128 = -1. The result is held within
      // the table, so steps beyond either end stay at 8 or 72.
      const int32_t step = int8_t(b0 & 0x7F) - ((b0 & 0x40) ? 128 : 0);
      SetRange(qzattr::kSize, kSizes[std::clamp(nearest + step, 0, 15)]);
      return 0;
    }
    case kCIss: SetRange(qzattr::kVertical, b0 == 1 ? 1 : b0 == 2 ? 2 : 0); return 0;
    case kCHpsInc1: {
      const int32_t delta = size >= 3 ? S16(uint16_t(a[1] | a[2] << 8)) : 0;
      // Works in half points and keeps the result between 8 and 508, that is 4 to 254 points. 12
      // points with a change of 4 become 28 / 2 = 14.
      SetRange(qzattr::kSize, std::clamp(CurrentSize() * 2 + delta, 8, 508) / 2);
      return 0;
    }
    case kCHpsMul: {
      const int32_t factor = S16(u16(0));
      // The factor is a percentage: 12 points at 150 give 24 * 150 / 100 = 36 half points, or 18
      // points.
      const int32_t hps = std::min(CurrentSize() * 2 * factor / 100, 508);
      SetRange(qzattr::kSize, hps > 0 ? hps / 2 : 0);
      return 0;
    }
    case kCHighlight: SetRange(qzattr::kBackColor, IcoColor(b0)); return 0;
    default: return 0;
  }
}

int32_t QZWriteImportWord::Reader::Section(uint16_t op, const uint8_t* a, int32_t size) {
  using namespace qzwordin;
  using namespace qzsprm;
  using M = QZWriteDocParams;
  const uint16_t code = W97(op);
  QZWriteDocParams& params = document_->Params();
  // The file has one set of margins for all pages, so each value is also written to its first-page
  // twin. Without that a different first page would keep the defaults.
  int32_t* m = params.margins_;
  const uint8_t b0 = size > 0 ? a[0] : 0;
  const int16_t v = size >= 2 ? S16(uint16_t(a[0] | a[1] << 8)) : int16_t(0);
  switch (code) {
    case kSBkc: params.firstPageSide_ = b0 == 3 ? 0 : params.firstPageSide_; return 0;
    case kSFTitlePage: params.differentFirst_ = b0 != 0 ? 1 : 0; return 0;
    // The file stores the number of columns less one.
    case kSCcolumns: params.columns_ = int16_t(v + 1); return 0;
    case kSDxaColumns: params.columnSpacing_ = Px(v); return 0;
    case kSNfcPgn: pageNumberStyle_ = b0 == 1 ? 4 : b0 == 2 ? 3 : b0 == 3 ? 2 : b0 == 4 ? 1 : 0; return 0;
    // Only noted here. TakeHeaders needs it for the older layout to tell which headers and footers
    // are present, so the section has to be read before the headers.
    case kSGprfIhdt: headerFlags_ = b0; return 0;
    case kSDyaHdrTop: m[M::kHeaderTop] = m[M::kFirstHeaderTop] = Px(v); return 0;
    case kSDyaHdrBottom:
      if (!fib_.word97) m[M::kFooterBottom] = m[M::kFirstFooterBottom] = Px(v);
      return 0;
    case kSLBetween: params.columnSeparator_ = b0 != 0 ? 1 : 0; return 0;
    case kSPgnStart: params.firstPageNumber_ = v; return 0;
    // Width and height arrive as separate sprms, so each call passes on the other dimension as it
    // stands. They are read as unsigned, because a size above 32767 twips would otherwise turn
    // negative.
    case kSXaPage: params.SetPaper(Px(uint16_t(v)), params.GetPaperHeight()); return 0;
    case kSYaPage: params.SetPaper(params.GetPaperWidth(), Px(uint16_t(v))); return 0;
    case kSDxaLeft: params.leftMargin_ = Px(uint16_t(v)); return 0;
    case kSDxaRight: params.rightMargin_ = Px(uint16_t(v)); return 0;
    case kSDyaTop: {
      // The sign is dropped. If the header starts above the margin, the margin is taken as it is:
      // 96 pixels with a header at 48 stay 96. Otherwise it is added to the present top. The
      // result therefore depends on the header position known so far.
      const int32_t px = Px(std::abs(int32_t(v)));
      const int32_t top = m[M::kHeaderTop] < px ? px : m[M::kTop] + px;
      m[M::kTop] = m[M::kFirstTop] = top;
      m[M::kHeaderBottom] = m[M::kFirstHeaderBottom] = top - 1;
      return 0;
    }
    case kSDyaBottom: {
      const int32_t px = Px(std::abs(int32_t(v)));
      m[M::kBottom] = m[M::kFirstBottom] = px;
      m[M::kFooterTop] = m[M::kFirstFooterTop] = px - 1;
      return 0;
    }
    case kSDzaGutter: params.binding_ = Px(uint16_t(v)); return 0;
    default: return 0;
  }
}

// The picture whose header lies at the operand's position in Data. Only
// Office drawing pictures go to the drawing reader; every other picture,
// and one the reader cannot convert, is counted as not converted.
void QZWriteImportWord::Reader::ReadPicture(const qzwordin::Special& character, const uint8_t* operand, int32_t size) {
  using namespace qzwordin;
  // The operand of the older layout starts with an extra byte before the position.
  const int32_t skip = fib_.word97 ? 0 : 1;
  if (size < skip + 4 || target_ != body_) return;
  const uint32_t at = uint32_t(operand[skip]) | uint32_t(operand[skip + 1]) << 8 | uint32_t(operand[skip + 2]) << 16 |
                      uint32_t(operand[skip + 3]) << 24;
  const std::vector<uint8_t>& data = fib_.word97 ? data_ : word_;
  const Bytes d{data.data(), data.size()};
  bool ok = true;
  // The picture header is read with one shared flag, which the combined test below looks at once.
  // The goal size is in twips, and the scale factors are in thousandths.
  const uint32_t lcb = d.U32(at, &ok);
  const uint16_t cbHeader = d.U16(at + 4, &ok);
  const uint16_t mm = d.U16(at + 6, &ok);
  const int16_t dxaGoal = S16(d.U16(at + 28, &ok)), dyaGoal = S16(d.U16(at + 30, &ok));
  const uint16_t mx = d.U16(at + 32, &ok), my = d.U16(at + 34, &ok);
  QZWriteWordPictureReader& reader = DrawingReader();
  if (!fib_.HasPictures() || !hasData_ || !ok || cbHeader > lcb || !d.Has(at, lcb) || mm != 100 || !reader) {
    // Nothing is inserted for a picture that cannot be taken over, only a counter goes up: the
    // first for an embedded object character or a picture the reader refuses, the third for the
    // other cases.
    ++dropped_[character.code == 7 ? 0 : 2];
    return;
  }
  std::unique_ptr<VPictureHolder> holder;
  const QZWriteWordPicture source{mm, d.data + at + cbHeader, int32_t(lcb - cbHeader)};
  if (reader(source, &holder) != 0 || !holder || holder->GetPicture() == nullptr) {
    ++dropped_[0];
    return;
  }
  // Twips times thousandths, divided down to points: 2880 at 500 give 1440 twips, or 72 points.
  // The product of a signed and an unsigned 16-bit number still fits in a 32-bit int.
  const int32_t width = dxaGoal * mx / 1000 / 20, height = dyaGoal * my / 1000 / 20;
  Handle record = nullptr;
  if (!MakeInlinePictureRecord(holder->GetPicture(), &record, width, height, -1, -1)) {
    ++dropped_[2];
    return;
  }
  // The picture takes the place of its one character, so the positions after it do not move. The
  // record was made for this insertion and is disposed of here whether or not the insertion
  // worked.
  body_->SetSelection(character.cp, character.cp + 1);
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record));
  const int16_t error = body_->InsertText(bytes, gMemoryMgr->GetHandleSize(record), 1);
  gMemoryMgr->UnlockHandle(record);
  gMemoryMgr->DisposeHandle(record);
  if (error != 0) ++dropped_[2];
}

// ---- Fields, specials, stories --------------------------------------------------

void QZWriteImportWord::Reader::Placeholders(int32_t from, int32_t to) {
  using namespace qzwordin;
  // Replaces text by the same number of placeholders. This is how text disappears without shifting
  // anything: positions in the runs, specials and field tables remain valid until the placeholders
  // are removed in one go at the end.
  if (to <= from) return;
  body_->SetSelection(from, to);
  if (body_->DeleteSelection() != 0) return;
  for (int32_t i = from; i < to; ++i)
    if (body_->InsertPlaceholder() == kQZWriteNoMemory) noMemory_ = true;
}

void QZWriteImportWord::Reader::DeleteRange(int32_t from, int32_t to) {
  using namespace qzwordin;
  to = std::min(to, body_->CountPositions());
  if (to <= from) return;
  body_->SetSelection(from, to);
  (void)body_->DeleteSelection();
  // Drops the specials at and behind the start, not only those within the range. That is right as
  // long as deleting goes from the back of the text to the front, as Run does.
  specials_.erase(std::remove_if(specials_.begin(), specials_.end(),
                                 [&](const Special& s) { return s.cp >= from; }),
                  specials_.end());
}

// Goes through the marks of one story in order and keeps a stack, because fields can be nested.
// The table has n + 1 positions of 4 bytes, then 2 bytes per mark. Positions count from the
// story's start, so base is added to each.
void QZWriteImportWord::Reader::ProcessFields(uint32_t fc, uint32_t lcb, int32_t base, int32_t storyEnd) {
  using namespace qzwordin;
  const Bytes t = Table();
  if (lcb < 4 || !t.Has(fc, lcb)) return;
  const uint32_t n = (lcb - 4) / 6;
  bool ok = true;
  struct Open {
    int32_t begin, separator;
    bool keep;
  };
  std::vector<Open> stack;
  int32_t lastSeparator = -1;
  for (uint32_t i = 0; i < n && ok; ++i) {
    const int32_t cp = base + int32_t(t.U32(fc + i * 4, &ok));
    const uint8_t mark = t.U8(fc + (n + 1) * 4 + i * 2, &ok) & 0x1F;
    const uint8_t second = t.U8(fc + (n + 1) * 4 + i * 2 + 1, &ok);
    const int32_t next = i + 1 <= n ? base + int32_t(t.U32(fc + (i + 1) * 4, &ok)) : cp + 1;
    if (!ok || cp < 0 || cp >= storyEnd) break;
    if (mark == 0x13) {
      const int32_t type = second;
      // For these field types the last result stays in the text. For the others it is blanked
      // together with the field code, and date, time and page number fields get an object instead.
      const bool keep = (type >= 15 && type <= 19) || (type >= 26 && type <= 30) || type == 58 ||
                        (type >= 60 && type <= 62);
      if (lastSeparator >= 0 && lastSeparator + 1 == cp && !stack.empty() && !stack.back().keep)
        Placeholders(lastSeparator + 1, cp);
      stack.push_back(Open{cp, -1, keep});
      // The field code reaches up to the next mark, which is the separator, the end or the start
      // of a nested field.
      const int32_t codeEnd = std::min(next, storyEnd);
      if (type == 31 || type == 32) {
        std::u16string code;
        if (size_t(codeEnd) <= original_.size()) code = original_.substr(size_t(cp), size_t(codeEnd - cp));
        // The format is what stands between the first two quotes of the field code. Without both
        // quotes it stays empty, neither part is found and no object is queued.
        const size_t q1 = code.find(u'"'), q2 = q1 == std::u16string::npos ? q1 : code.find(u'"', q1 + 1);
        const std::u16string format =
            q2 == std::u16string::npos ? std::u16string() : code.substr(q1 + 1, q2 - q1 - 1);
        int32_t datePart = 0, timePart = 0;
        if (format.find(u'/') != std::u16string::npos) datePart = 30;
        else if (format.find(u"ddd") != std::u16string::npos || format.find(u"jjj") != std::u16string::npos ||
                 format.find(u"ggg") != std::u16string::npos)
          datePart = 39;
        else if (format.find(u' ') != std::u16string::npos) datePart = 29;
        if (format.find(u"AM") != std::u16string::npos || format.find(u"PM") != std::u16string::npos) timePart = 28;
        else if (format.find(u":ss") != std::u16string::npos) timePart = 11;
        else if (format.find(u':') != std::u16string::npos) timePart = 38;
        // A format with both parts queues two objects at the same position. A quoted dd/MM HH:mm,
        // for example, gives 30 for the date and 38 for the time.
        for (int32_t part : {datePart, timePart})
          if (part != 0) specials_.push_back(Special{cp, part, true, true});
      } else if (type == 33) {
        specials_.push_back(Special{cp, 0, true, true});
      }
      Placeholders(cp, codeEnd);
    } else if (mark == 0x14) {
      // The separator belongs to the innermost open field.
      if (!stack.empty()) stack.back().separator = cp;
      lastSeparator = cp;
      Placeholders(cp, std::min(cp + 1, storyEnd));
    } else if (mark == 0x15) {
      // An end mark without a start is ignored, so a broken table cannot empty the stack below
      // zero.
      if (stack.empty()) continue;
      const Open open = stack.back();
      stack.pop_back();
      // Blanks the result from the separator, or from the start when the field has none, up to and
      // including the end mark. Bit 0x20 of the end mark does the same to a field whose result
      // would otherwise stay. In the remaining case only the end mark goes.
      if (!open.keep || (second & 0x20) != 0) Placeholders(open.separator >= 0 ? open.separator : open.begin, cp + 1);
      else Placeholders(cp, cp + 1);
    }
  }
}

void QZWriteImportWord::Reader::TurnSpecials(int32_t from, int32_t to) {
  using namespace qzwordin;
  // Sorted by position and worked from the back, so that an insertion moves only what is already
  // done. The sort is stable: of two objects at one position the one queued last goes in first,
  // and the earlier one then lands in front of it. So a date comes before its time.
  std::stable_sort(specials_.begin(), specials_.end(),
                   [](const Special& a, const Special& b) { return a.cp < b.cp; });
  for (size_t k = specials_.size(); k-- > 0;) {
    Special& s = specials_[k];
    if (!s.pending || s.cp < from || s.cp >= to) continue;
    // Cleared before acting, so that a later call over the same range does not handle the entry
    // twice.
    s.pending = false;
    if (s.code == 1 || s.code == 40) continue;
    if (!s.insert) {
      // The character itself is replaced.
      if (s.code >= 19 && s.code <= 21) continue;  // the field processing has made it a placeholder
      Placeholders(s.cp, s.cp + 1);
      continue;
    }
    body_->SetSelection(s.cp, s.cp);
    int16_t error = 0;
    // Translates the action into the engine's format bits, with the date in the high byte and the
    // time in the low one: 30 gives 0x0700 and 38 gives 0x0002. A code without a format inserts
    // nothing.
    const uint16_t format = s.code == 10 ? 0x0200 : s.code == 11 ? 0x0001 : s.code == 28 ? 0x0005
                          : s.code == 29 ? 0x0500 : s.code == 30 ? 0x0700 : s.code == 38 ? 0x0002
                          : s.code == 39 ? 0x0300 : 0;
    if (s.code == 42) {
      error = body_->InsertTab();
    } else if (s.code == 0) {
      error = body_->InsertPageNumberObject(uint32_t(pageNumberStyle_));
    } else if (format != 0) {
      // The object starts with the present date and time. The result stored in the file is not
      // used.
      VDate today;
      today.SetToToday();
      VDateRecord date{};
      today.GetDate(&date);
      VHour now(0);
      now.SetToNow();
      error = body_->InsertDateTimeObject(date, now.GetTime(), format);
    }
    if (error == kQZWriteNoMemory) noMemory_ = true;
  }
}

// Copies the header and footer story into the document's own texts. It has to run while that story
// is still in the body and the positions before it are unchanged.
void QZWriteImportWord::Reader::TakeHeaders(int32_t hddStart) {
  using namespace qzwordin;
  const Bytes t = Table();
  std::vector<int32_t> positions;
  bool ok = true;
  if (fib_.lcbPlcfhdd >= 8 && t.Has(fib_.fcPlcfhdd, fib_.lcbPlcfhdd))
    for (uint32_t i = 0; i < std::min<uint32_t>(fib_.lcbPlcfhdd / 4, 14); ++i)
      positions.push_back(int32_t(t.U32(fib_.fcPlcfhdd + i * 4, &ok)));
  if (!ok) return;
  // Story index → document text: 0 even header, 1 odd header, 2 even
  // footer, 3 odd footer, 4 first header, 5 first footer.
  std::vector<std::pair<int32_t, int32_t>> stories(6, {-1, -1});
  if (fib_.word97) {
    // In Word 97 the first six entries belong to note separators, so the headers begin at entry 6.
    // Equal positions mean an empty story, which is left out.
    for (int32_t s = 0; s < 6; ++s)
      if (size_t(s + 7) < positions.size() && positions[size_t(s + 6)] < positions[size_t(s + 7)])
        stories[size_t(s)] = {positions[size_t(s + 6)], positions[size_t(s + 7)]};
  } else {
    size_t next = 0;
    for (int32_t s = 0; s < 6; ++s)
      if ((headerFlags_ >> (7 - s)) & 1) {
        if (next + 1 < positions.size()) stories[size_t(s)] = {positions[next], positions[next + 1]};
        ++next;
      }
  }
  // Fields and specials are dealt with before copying, so that the copies contain the finished
  // objects.
  ProcessFields(fib_.fcFldHdr, fib_.lcbFldHdr, hddStart, hddStart + fib_.ccp[2]);
  TurnSpecials(hddStart, hddStart + fib_.ccp[2]);
  using D = QZWriteDocument;
  static constexpr int32_t kTexts[6] = {D::kLeftHeader, D::kHeader, D::kLeftFooter, D::kFooter, D::kFirstHeader,
                                        D::kFirstFooter};
  QZWriteDocParams& params = document_->Params();
  for (int32_t s = 0; s < 6; ++s) {
    int32_t from = stories[size_t(s)].first, to = stories[size_t(s)].second;
    if (from < 0) {
      // Without an even header but with an even footer, the odd one serves.
      const bool evenMissing = (s == 0 && stories[2].first >= 0) || (s == 2 && stories[0].first >= 0);
      if (!evenMissing || stories[size_t(s + 1)].first < 0) continue;
      from = stories[size_t(s + 1)].first, to = stories[size_t(s + 1)].second;
    }
    if (to - from > 1) --to;  // less its last paragraph mark
    // Stories of at most 2 positions are still copied, but do not switch on the different first
    // page or the different left and right pages.
    if (to - from > 2 && s >= 4) params.differentFirst_ = 1;
    if (to - from > 2 && (s == 0 || s == 2)) params.differentLeftRight_ = 1;
    body_->SetSelection(hddStart + from, hddStart + to);
    Handle fragment = body_->CopyFragment(document_);
    // A story that cannot be copied is skipped and the others go on.
    if (fragment == nullptr) continue;
    QZWriteEngine* text = document_->GetHeaderFooter(kTexts[s]);
    if (text != nullptr) {
      VHandleStream stream(&fragment);
      if (stream.OpenForRead() == 0) {
        // Pasting over the whole selection replaces what the header or footer held. The stream is
        // closed before the fragment it reads from is disposed of below.
        text->SelectAll();
        if (text->PasteFragment(&stream, document_) == kQZWriteNoMemory) noMemory_ = true;
        stream.CloseRead();
      }
    }
    gMemoryMgr->DisposeHandle(fragment);
  }
}
