// Plain text and Mac styled text in and out of a document.
#include "plugins/qzwrite/convert/qzwrite_text_convert.h"

#include <cstring>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/framework.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzwrite/convert/qzwrite_convert_support.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_text_convert {

using Item = QZWriteEngine::Item;

constexpr uint32_t Tag(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

constexpr int16_t kDamaged = 1015;

// 8-bit characters of the Mac set (or ANSI) as UTF-16; false without a
// converter.
bool Decode8(const uint8_t* bytes, int32_t count, bool mac, std::u16string* out) {
  // The converter gets room for one unit per byte; an empty input succeeds even without a
  // converter.
  out->assign(size_t(count), u'\0');
  if (count == 0) return true;
  if (gTextConverter == nullptr) return false;
  const uint8_t* source = bytes;
  char16_t* destination = out->data();
  if (mac)
    gTextConverter->ToUnicodeFromMac(source, destination, out->data() + out->size(), count);
  else
    gTextConverter->ToUnicodeFromAnsi(source, destination, out->data() + out->size(), count);
  // The converter advances destination, so its distance from the start is the number of units
  // written.
  out->resize(size_t(destination - out->data()));
  return true;
}

// UTF-16 as 8-bit characters of the Mac set (or ANSI); false without a
// converter.
bool Encode8(const std::u16string& text, bool mac, std::string* out) {
  // Four bytes of room per unit, because one UTF-16 unit can take several bytes in a multi-byte
  // ANSI set; the string is cut to the bytes written afterwards.
  out->assign(text.size() * 4, '\0');
  if (text.empty()) {
    out->clear();
    return true;
  }
  if (gTextConverter == nullptr) return false;
  const char16_t* source = text.data();
  auto* begin = reinterpret_cast<uint8_t*>(out->data());
  uint8_t* destination = begin;
  if (mac)
    gTextConverter->ToMacFromUnicode(source, destination, begin + out->size(), int32_t(text.size()));
  else
    gTextConverter->ToAnsiFromUnicode(source, destination, begin + out->size(), int32_t(text.size()));
  out->resize(size_t(destination - begin));
  return true;
}

// The units of an object's shown text, as characters.
void AppendShownCharacters(QZWriteEngine* engine, int32_t offset, const Item& object, std::u16string* out) {
  // An object is a 12-byte head followed by value bytes of nested items, and shown is where the
  // shown text starts among those bytes. An object at offset 100 with value 40 and shown 16 is
  // walked from 128 to 152. A shown outside 0 to value adds nothing.
  if (object.shown < 0 || object.shown > object.value) return;
  const int32_t end = offset + 12 + object.value;
  for (int32_t at = offset + 12 + object.shown; at < end;) {
    const Item item = engine->ItemAt(at);
    // An item without a positive size, or one that runs past the object, ends the walk; otherwise
    // damaged data could loop forever or read the units behind the object.
    if (item.kind == Item::kEnd || item.kind == Item::kBroken || item.size <= 0 || at + item.size > end) break;
    if (item.kind == Item::kCharacter) *out += char16_t(item.unit);
    at += item.size;
  }
}

}  // namespace qzwrite_text_convert

// ---- Plain text

int16_t QZWriteImportTEXT::Import(QZWriteDocument* document, VStream* stream, int32_t charSet) {
  using namespace qzwrite_text_convert;
  if (document == nullptr || stream == nullptr) return 1001;
  QZWriteProgressGuard progress(document->NewProgress(9, 7), nullptr);
  // The whole stream into a handle.
  const int32_t position = stream->GetPosition();
  const int32_t size = stream->GetSize() - (position > 0 ? position : 0);
  if (size < 0) return kDamaged;
  Handle data = gMemoryMgr->NewHandle(size, 0);
  if (data == nullptr) return kQZWriteNoMemory;
  progress.Step();
  auto* bytes = static_cast<uint8_t*>(gMemoryMgr->LockHandle(data));
  // An empty stream skips the read and goes on as an empty text, which is a success.
  const int16_t error = size > 0 ? stream->ReadBytes(bytes, size) : 0;
  progress.Step();
  if (error != 0) {
    gMemoryMgr->UnlockHandle(data);
    gMemoryMgr->DisposeHandle(data);
    return kDamaged;
  }
  // Characters: a big-endian UTF-16 text is swapped first.
  std::u16string text;
  bool decoded = true;
  if (charSet == QZWriteImportTEXT::kUtf16) {
    // Swapping in place lets the loop below build units one way: FE FF 00 41 becomes FF FE 41 00
    // and reads as FEFF, 0041. Text without the FE FF mark is taken as little-endian. An odd last
    // byte is left out by size / 2.
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
      for (int32_t at = 0; at + 1 < size; at += 2) std::swap(bytes[at], bytes[at + 1]);
    progress.Step();
    text.resize(size_t(size / 2));
    for (int32_t i = 0; i < size / 2; ++i) text[size_t(i)] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  } else {
    progress.Step();
    decoded = Decode8(bytes, size, charSet == QZWriteImportTEXT::kMac, &text);
  }
  gMemoryMgr->UnlockHandle(data);
  gMemoryMgr->DisposeHandle(data);
  if (!decoded) return kDamaged;
  progress.Step();
  // The engine's own units: tabs and soft hyphens become objects, the mark
  // and control characters other than 13 go.
  int32_t count = 0;
  const std::vector<uint8_t> units = QZWriteEngine::EncodeText(text, false, &count);
  progress.Step();
  // The buffer is already released and the text encoded here, so the returns above leave the body
  // as it was. The body is fetched after LoadParts, not before, and an insertion error from here
  // on is returned with the document already changed.
  document->LoadParts();
  QZWriteEngine* body = document->GetBody();
  const int16_t inserted = units.empty() ? 0 : body->InsertText(units.data(), int32_t(units.size()), count);
  body->SetSelection(0, 0);
  progress.Step();
  return inserted;
}

bool QZWriteExportTEXT::Export(QZWriteDocument* document, VStream* stream, uint32_t type) {
  using namespace qzwrite_text_convert;
  if (document == nullptr || stream == nullptr) return false;
  const bool mac = type == Tag("ASCM"), ansi = type == Tag("ASCN") || type == Tag("ASCW"),
             unicode = type == Tag("ASCU");
  if (!mac && !ansi && !unicode) return false;
  QZWriteProgressGuard progress(document->NewProgress(10, 3), nullptr);
  std::u16string text;
  // The last argument is true for ASCW alone, the one type whose lines end in CR LF; the other
  // three types get the same text and differ in the encoding below.
  document->GetBody()->WriteText(&text, false, type == Tag("ASCW"));
  progress.Step();
  std::string bytes;
  if (unicode) {
    bytes.reserve(2 + 2 * text.size());
    bytes += "\xFF\xFE";
    // Low byte first, to agree with the FF FE mark: 0041 goes out as 41 00.
    for (char16_t unit : text) bytes.push_back(char(unit & 0xFF)), bytes.push_back(char(unit >> 8));
  } else if (!Encode8(text, mac, &bytes)) {
    // Nothing has reached the stream yet, so a missing converter leaves it untouched.
    return false;
  }
  progress.Step();
  if (!bytes.empty()) stream->WriteBytes(bytes.data(), int32_t(bytes.size()));
  progress.Step();
  return stream->GetError() == 0;
}

// ---- Mac styled text out

QZWriteExportMacStyledText::QZWriteExportMacStyledText() = default;

// The first Export makes the port and this object owns it, which is why copying is deleted;
// without an export the pointer is null and the delete does nothing.
QZWriteExportMacStyledText::~QZWriteExportMacStyledText() { delete port_; }

// Characters gather in run_ until an attribute record sets runDue_; the next character then writes
// out the old run and a new style element. For "ab", a bold record and "c", the elements start at
// 0 and 2 and the count ends as 2. The count is written as 0 first and patched in place, so
// styleStream has to allow moving back.
bool QZWriteExportMacStyledText::Export(QZWriteDocument* document, VStream* textStream, VStream* styleStream,
                                        bool selectionOnly) {
  using namespace qzwrite_text_convert;
  if (document == nullptr || textStream == nullptr || styleStream == nullptr) return false;
  document_ = document;
  text_ = textStream;
  style_ = styleStream;
  if (port_ == nullptr) port_ = new VMeasuringPort();
  // 1. The count, rewritten with each element.
  countPosition_ = styleStream->GetPosition();
  styleStream->WriteShort(0);
  // 2. The text and the attributes it starts with.
  QZWriteEngine* engine = selectionOnly ? document->GetCurrent() : document->GetBody();
  int32_t from = 0, to = engine->GetLength(), offset = 0;
  properties_.Reset();
  if (selectionOnly) {
    engine->GetSelection(&from, &to);
    offset = engine->GetStartOffset();
    // Replaying the records in front of the selection gives the attributes in force at its first
    // character, which no record inside the selection may state.
    engine->ApplyRecords(0, offset, &properties_);
  }
  // The first character needs an element even when it has default attributes. With no characters
  // at all the count stays 0.
  runDue_ = true;
  // 3. The walk.
  for (int32_t position = from; position < to;) {
    const Item item = engine->ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kCharacter) {
      AddChar(char16_t(item.unit));
      ++position;
    } else if (item.kind == Item::kRecord) {
      switch (item.unit) {
        case qzattr::kBold: case qzattr::kItalic: case qzattr::kShadow: case qzattr::kUnderline:
        case qzattr::kVertical: case qzattr::kFont: case qzattr::kSize: case qzattr::kColor:
          properties_.Set(int16_t(item.unit), item.value);
          // The element waits for the next character, so several records in a row give one
          // element, and records at the very end give none.
          runDue_ = true;
          break;
        // Records of other codes have no place in an element and must not split the run.
        default: break;
      }
    } else {
      if (item.unit == qzobj::kTab) {
        AddChar(u'\t');
      } else if (item.unit == qzobj::kSoftHyphen) {
        AddChar(char16_t(173));
      } else {
        std::u16string shown;
        AppendShownCharacters(engine, offset, item, &shown);
        for (char16_t unit : shown) AddChar(unit);
      }
      // An object is one position however many characters it shows; the bytes written for it are
      // counted by FlushRun.
      ++position;
    }
    offset += item.size;
  }
  // 5.
  FlushRun();
  const int16_t textError = textStream->GetError(), styleError = styleStream->GetError();
  return (textError == 0 || textError == 200) && (styleError == 0 || styleError == 200);
}

// FlushRun has to come first: it moves written_ to the byte where the new run starts, and
// WriteStyleElement stores that number as the element's offset. On the first character run_ is
// empty and the offset is 0.
void QZWriteExportMacStyledText::AddChar(char16_t unit) {
  if (runDue_) {
    FlushRun();
    WriteStyleElement();
    runDue_ = false;
  }
  run_ += unit;
}

void QZWriteExportMacStyledText::FlushRun() {
  using namespace qzwrite_text_convert;
  std::string bytes;
  if (!Encode8(run_, true, &bytes)) {
    // Without the character tables, only ASCII goes out as it is.
    bytes.clear();
    for (char16_t unit : run_) bytes += unit < 128 ? char(unit) : '?';
  }
  if (!bytes.empty()) text_->WriteBytes(bytes.data(), int32_t(bytes.size()));
  // Encoded bytes are counted, not UTF-16 units, because the offsets in the elements point into
  // the encoded text block.
  written_ += int32_t(bytes.size());
  run_.clear();
}

// Writes one 20-byte element: 4 for the offset, 2 each for line height, ascent and font number, 1
// for the face, 1 zero byte, 2 for the size and 6 for the colour. AppendElement reads the same
// order back, so the two must change together.
void QZWriteExportMacStyledText::WriteStyleElement() {
  ++count_;
  // The count is patched before the element is written, and the position goes back to here so that
  // the element lands behind the earlier ones.
  const int32_t here = style_->GetPosition();
  style_->SetPosition(countPosition_);
  style_->WriteShort(count_);
  style_->SetPosition(here);
  style_->WriteLong(written_);
  // The font's metrics on the measuring port.
  std::u16string name;
  bool installed = false;
  QZWriteFontTable* fonts = document_->GetFontTable();
  // A font index the table cannot name falls back to the table's default font, so the metrics and
  // the font number below come from the same name.
  if (fonts == nullptr || !fonts->GetFontName(properties_.Get(qzattr::kFont), &name, &installed))
    name = fonts != nullptr ? fonts->GetDefaultFontName() : u"";
  VUniString fontName;
  fontName.SetUniAt(name.data(), 0, int32_t(name.size()));
  const int32_t size = properties_.Get(qzattr::kSize);
  port_->SetFontName(&fontName);
  port_->SetTextSize(double(size), 0);
  style_->WriteShort(port_->GetLineHeight());
  style_->WriteShort(port_->GetFontAscent());
  style_->WriteShort(gSystem != nullptr ? gSystem->GetFontNumber(&fontName) : 0);
  uint8_t face = 0;
  if (properties_.Get(qzattr::kBold) != 0) face |= 1;
  if (properties_.Get(qzattr::kItalic) != 0) face |= 2;
  if (properties_.Get(qzattr::kUnderline) != 0) face |= 4;
  if (properties_.Get(qzattr::kShadow) != 0) face |= 16;
  if (properties_.Get(qzattr::kVertical) == 1) face |= 32;
  if (properties_.Get(qzattr::kVertical) == 2) face |= 64;
  style_->WriteByte(face);
  style_->WriteByte(0);
  style_->WriteShort(int16_t(size));
  // The property has red in its low byte, and each component goes into the high byte of its word:
  // 0x336699 is written as 9900, 6600, 3300.
  const int32_t color = properties_.Get(qzattr::kColor);
  style_->WriteShort(int16_t(uint16_t((color & 0xFF) << 8)));
  style_->WriteShort(int16_t(uint16_t(((color >> 8) & 0xFF) << 8)));
  style_->WriteShort(int16_t(uint16_t(((color >> 16) & 0xFF) << 8)));
}

// ---- Mac styled text in

namespace qzwrite_text_convert {

// The codes an element sets.
constexpr int16_t kStyledCodes[] = {qzattr::kFont,   qzattr::kBold,     qzattr::kItalic, qzattr::kUnderline,
                                    qzattr::kShadow, qzattr::kVertical, qzattr::kSize,   qzattr::kColor};

// A property record in the engine's form, when the value changes.
void PutRecord(QZWriteProperties* running, int16_t code, int32_t value, std::vector<uint8_t>* out) {
  // The value is read back after Set, so the record carries what running really holds. A record is
  // 8 bytes: two zero bytes, the code as 16 bits and the value as 32 bits, both in the machine's
  // own byte order. One is appended on each call.
  running->Set(code, value);
  value = running->Get(code);
  uint8_t record[8] = {};
  const uint16_t unit = uint16_t(code);
  std::memcpy(record + 2, &unit, 2);
  std::memcpy(record + 4, &value, 4);
  out->insert(out->end(), record, record + 8);
}

}  // namespace qzwrite_text_convert

// The count grows by the engine's positions, not by bytes, because EncodeText can drop characters,
// and InsertText needs the number that matches the units. An empty run succeeds without touching
// the stream.
int16_t QZWriteImportMacStyledText::AppendRun(VStream* textStream, int32_t size, std::vector<uint8_t>* out,
                                              int32_t* count) {
  using namespace qzwrite_text_convert;
  if (size <= 0) return 0;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (textStream->ReadBytes(bytes.data(), size) != 0) return kDamaged;
  std::u16string text;
  if (!Decode8(bytes.data(), size, true, &text)) return kDamaged;
  int32_t positions = 0;
  const std::vector<uint8_t> units = QZWriteEngine::EncodeText(text, false, &positions);
  out->insert(out->end(), units.begin(), units.end());
  *count += positions;
  return 0;
}

int16_t QZWriteImportMacStyledText::AppendElement(QZWriteDocument* document, VStream* styleStream,
                                                  QZWriteProperties* running, std::vector<uint8_t>* out) {
  using namespace qzwrite_text_convert;
  (void)styleStream->ReadShortValue();  // line height
  (void)styleStream->ReadShortValue();  // ascent
  const int16_t fontNumber = styleStream->ReadShortValue();
  const uint8_t face = styleStream->ReadByte();
  (void)styleStream->ReadByte();
  const int16_t size = styleStream->ReadShortValue();
  const uint16_t red = uint16_t(styleStream->ReadShortValue()), green = uint16_t(styleStream->ReadShortValue()),
                 blue = uint16_t(styleStream->ReadShortValue());
  // One check covers the whole element and comes before the first record, so a cut-off element
  // adds nothing to the units.
  if (styleStream->GetError() != 0) return kDamaged;
  // Without a system, a font table or a name for the number, the run keeps the font of the run
  // before it.
  if (gSystem != nullptr && document->GetFontTable() != nullptr) {
    VUniString name;
    gSystem->GetFontName(fontNumber, &name);
    std::u16string units(size_t(name.GetLength()), u'\0');
    if (!units.empty()) {
      name.GetUniChars(units.data(), 0, int32_t(units.size()));
      PutRecord(running, qzattr::kFont, document->GetFontTable()->GetFontIndex(units), out);
    }
  }
  PutRecord(running, qzattr::kBold, (face & 1) != 0, out);
  PutRecord(running, qzattr::kItalic, (face & 2) != 0, out);
  PutRecord(running, qzattr::kUnderline, (face & 4) != 0, out);
  PutRecord(running, qzattr::kShadow, (face & 16) != 0, out);
  // The property holds one of three values, so bit 32 wins when 64 is set too.
  PutRecord(running, qzattr::kVertical, (face & 32) != 0 ? 1 : (face & 64) != 0 ? 2 : 0, out);
  // A size outside 1 to 254 gives no record, and the previous run's size goes on.
  if (size >= 1 && size <= 254) PutRecord(running, qzattr::kSize, size, out);
  // The high byte of each word is the component, and red goes lowest: 9900, 6600, 3300 give
  // 0x336699, the reverse of WriteStyleElement.
  PutRecord(running, qzattr::kColor, (red >> 8) | (green & 0xFF00) | ((blue >> 8) << 16), out);
  return 0;
}

// All runs are collected in one unit buffer and inserted by a single InsertText at the end, so
// damaged data found halfway leaves no partial text. When not pasting, the document's parts are
// already loaded anew by then.
int16_t QZWriteImportMacStyledText::Import(QZWriteDocument* document, VStream* textStream, VStream* styleStream,
                                           bool paste) {
  using namespace qzwrite_text_convert;
  if (document == nullptr || textStream == nullptr || styleStream == nullptr) return 1001;
  QZWriteEngine* engine = nullptr;
  int32_t start = 0, end = 0;
  QZWriteUndo* undo = document->GetUndo();
  bool undoWasOn = false;
  // The attributes of the text the runs go before; each run changes what
  // its element sets, and the end puts back what the text after had.
  QZWriteProperties before, running;
  if (paste) {
    engine = document->GetCurrent();
    engine->GetSelection(&start, &end);
    // These are the attributes at the end of the selection, the ones the text behind the pasted
    // range relies on.
    engine->ApplyRecords(0, engine->GetEndOffset(), &before);
  } else {
    document->LoadParts();
    undoWasOn = undo != nullptr && undo->IsEnabled();
    // Undo is switched off while a whole document comes in; whether it was on is noted first, so
    // that the end does not enable an undo that was off.
    if (undo != nullptr) undo->ResetAndDisable();
    engine = document->GetBody();
    engine->SetSelection(0, 0);
  }
  running.Assign(before);
  // The element count, then the text of each run followed by the next
  // element's attributes.
  std::vector<uint8_t> units;
  int32_t count = 0;
  const int16_t elements = styleStream->ReadShortValue();
  int16_t result = styleStream->GetError() != 0 || elements < 0 ? kDamaged : 0;
  const int32_t textSize = textStream->GetSize() - textStream->GetPosition();
  int32_t previous = 0;
  // The loop runs once more than there are elements: pass i reads the text in front of element i,
  // and the last pass reads what remains. Offsets 0 and 5 in a 12-byte text give passes of 0, 5
  // and 7 bytes. With no elements the single pass skips all the text and nothing is inserted.
  for (int32_t i = 0; result == 0 && i <= elements; ++i) {
    int32_t limit = textSize;
    if (i < elements) {
      limit = styleStream->ReadLong();
      if (styleStream->GetError() != 0) {
        result = kDamaged;
        break;
      }
      // An offset that goes backwards gives an empty run and one past the text is cut to its end,
      // so the run lengths stay within the block.
      limit = limit < previous ? previous : limit > textSize ? textSize : limit;
    }
    if (i == 0) {
      // What comes before the first run has no style: passed over.
      std::vector<uint8_t> skipped;
      result = AppendRun(textStream, limit, &skipped, &count);
      // The text is read to move the stream on, but its positions must not count, as its units are
      // thrown away.
      count = 0;
    } else {
      result = AppendRun(textStream, limit - previous, &units, &count);
    }
    previous = limit;
    if (result == 0 && i < elements) result = AppendElement(document, styleStream, &running, &units);
  }
  if (result == 0 && count > 0) {
    // These records follow the last run, so the text behind the insertion starts with its old
    // attributes; codes that ended up unchanged need none.
    for (int16_t code : kStyledCodes)
      if (running.Get(code) != before.Get(code)) PutRecord(&running, code, before.Get(code), &units);
    // One insertion, one undo step (kind 5) that replaces the selection.
    result = engine->InsertText(units.data(), int32_t(units.size()), count);
  }
  if (paste) {
    int32_t ignored = 0, caret = 0;
    engine->GetSelection(&ignored, &caret);
    // When nothing went in, the selection collapses to the caret instead of spanning from start.
    engine->SetSelection(result == 0 && count > 0 ? start : caret, caret);
  } else {
    if (undo != nullptr && undoWasOn) undo->Enable();
    engine->SetSelection(0, 0);
  }
  return result;
}
