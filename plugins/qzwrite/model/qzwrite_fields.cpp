// Field objects: their texts and numbers, the hyperlink record, and the
// engine's operations that insert, read, refresh, swap and freeze them.
#include "plugins/qzwrite/model/qzwrite_fields.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/string_values.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vlong.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace {

using FieldBytes = std::vector<uint8_t>;

constexpr uint32_t kHyperlinkTag = QZWriteTag("wHLK");
constexpr uint32_t kExportTag = QZWriteTag("wEXP");
constexpr uint32_t kFieldVersion = QZWriteTag("0100");
// The head of a payload: three 4-byte sizes, the flag that says which text comes first, and a zero
// byte.
constexpr int32_t kFieldHead = 14;

// The texts the fields show, English until the plug-in's lists are read.
struct QZWriteFieldTextTable {
  // Items are fetched by their 1-based number, so the order matters: 1 and 2 are the brackets, 3
  // to 5 name page and date fields, 6 to 8 the hyperlink kinds, 9 and 10 the export expressions.
  std::vector<std::u16string> labels{u"[", u"]", u"Page number", u"Date and time", u"Number of pages",
                                     u"Method", u"URL", u"Document", u"HTML", u"RTF"};
  std::vector<std::u16string> weekdays{u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                       u"Thursday", u"Friday", u"Saturday"};
  std::vector<std::u16string> months{u"January", u"February", u"March", u"April", u"May", u"June",
                                     u"July", u"August", u"September", u"October", u"November", u"December"};
};

// The table is built on first use, so labels are available even if no resources are ever loaded.
QZWriteFieldTextTable& FieldTextTable() {
  static QZWriteFieldTextTable table;
  return table;
}

std::u16string FieldStringOf(const VString* text) {
  std::u16string out;
  for (int32_t i = 1; i <= text->GetLength(); ++i) out.push_back(text->GetUniChar(i));
  return out;
}

// An item that is missing or empty in the resources keeps its English text, and the number of
// items stays that of the table.
void LoadFieldList(VResFileBase* resources, int16_t list, std::vector<std::u16string>* items) {
  for (size_t i = 0; i < items->size(); ++i) {
    VUniString text;
    resources->GetIndString(&text, list, int16_t(i + 1));
    if (text.GetLength() > 0) (*items)[i] = FieldStringOf(&text);
  }
}

// Item numbers start at 1; a number out of range gives an empty string.
std::u16string FieldItem(const std::vector<std::u16string>& items, int32_t item) {
  return item >= 1 && size_t(item) <= items.size() ? items[size_t(item) - 1] : std::u16string();
}

void PutField16(FieldBytes* out, uint16_t value) {
  uint8_t bytes[2];
  std::memcpy(bytes, &value, 2);
  out->insert(out->end(), bytes, bytes + 2);
}
void PutField32(FieldBytes* out, int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  out->insert(out->end(), bytes, bytes + 4);
}
// Sizes inside a payload can fall on unaligned addresses, so they are copied out. The caller
// checks that four bytes are there.
int32_t FieldLoad32(const uint8_t* at) {
  int32_t value;
  std::memcpy(&value, at, 4);
  return value;
}
void FieldStore32(uint8_t* at, int32_t value) { std::memcpy(at, &value, 4); }

// Records have the engine's 8-byte form: a zero unit, the code and a 32-bit value.
void PutFieldRecord(FieldBytes* out, uint16_t code, int32_t value) {
  PutField16(out, 0);
  PutField16(out, code);
  PutField32(out, value);
}

// A field's payload in a display mode, and the offset of its shown text.
FieldBytes FieldPayload(const FieldBytes& priv, const FieldBytes& value, const FieldBytes& reference, uint8_t mode,
                        int32_t* shown) {
  FieldBytes out;
  // The sizes keep a fixed order of private data, value and reference, whatever order the two
  // texts are stored in; the flag byte tells the latter.
  PutField32(&out, int32_t(priv.size()));
  PutField32(&out, int32_t(value.size()));
  PutField32(&out, int32_t(reference.size()));
  out.push_back(mode == 1 ? 1 : 0);
  out.push_back(0);
  out.insert(out.end(), priv.begin(), priv.end());
  // The text to be shown is stored second, so that it runs from `shown` to the payload's end. In
  // mode 1 that is the reference. With 4 private bytes, a value of 30 and a reference of 20, shown
  // is 14 + 4 + 30 = 48 and the payload 68 bytes.
  const FieldBytes& first = mode == 1 ? value : reference;
  const FieldBytes& second = mode == 1 ? reference : value;
  out.insert(out.end(), first.begin(), first.end());
  out.insert(out.end(), second.begin(), second.end());
  *shown = kFieldHead + int32_t(priv.size() + first.size());
  return out;
}

// A whole stream written into a new byte vector.
template <typename Write>
bool FieldStreamBytes(FieldBytes* out, Write write) {
  // The output is assigned only after the write and the close succeeded; on failure it keeps its
  // content and the result is false.
  Handle handle = nullptr;
  bool written = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      written = write(&stream);
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (handle == nullptr) return false;
  if (written) {
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    out->assign(bytes, bytes + gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
  }
  // The stream's scope has ended by now, so nothing refers to the handle any more. It is released
  // whether or not the write succeeded.
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

// Reads from a copy of the bytes; the copy is the stream's bound.
template <typename Read>
bool FieldReadBytes(const uint8_t* data, int32_t size, Read read) {
  // Missing or empty data count as unreadable, so a field without private data fails here before a
  // stream is made.
  if (data == nullptr || size <= 0) return false;
  Handle handle = gMemoryMgr->NewHandleFromBytes(data, size);
  if (handle == nullptr) return false;
  bool ok = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForRead() == 0) {
      ok = read(&stream);
      stream.CloseRead();
    }
  }
  gMemoryMgr->DisposeHandle(handle);
  return ok;
}

bool FieldStringRead(VStream* stream, VString* text) {
  const int32_t error = text->ReadFromStream(stream, 0);
  // An empty string is stored as its length alone.
  return error == 0 || error == -3;
}

// The label of a page-number word.
std::u16string PageNumberLabel(uint32_t word) { return QZWriteFieldLabel((word & 1) != 0 ? 5 : 3); }

// The expression's description: its text, then its display format and
// the names of its date and time formats, each after ':'.
std::u16string ExpressionLabel(VHostExpression* expression) {
  // The text is refreshed before it is read, so the label does not show an outdated form of the
  // expression.
  expression->RefreshText();
  std::u16string label = FieldStringOf(expression->GetText());
  const auto add = [&label](const VString* part) {
    // An empty part adds no ':' either, so an expression without formats is labelled by its text
    // alone.
    if (part->GetLength() == 0) return;
    label += u':';
    label += FieldStringOf(part);
  };
  add(expression->GetFormat());
  VUniString name;
  if (expression->GetDateFormat() != 0) {
    expression->GetDateFormatText(&name);
    add(&name);
  }
  if (expression->GetTimeFormat() != 0) {
    expression->GetTimeFormatText(&name);
    add(&name);
  }
  return label;
}

std::u16string ExportLabel(uint16_t kind, const VString* text) {
  return QZWriteFieldLabel(kind == qzobj::kHtmlExpression ? 9 : 10) + u':' + FieldStringOf(text);
}

// The high byte of the format word is the date format and the low byte the time format; 0 leaves
// that part out. 0x0500 is date format 5 without a time.
FieldBytes DateTimeValue(const VDateRecord& date, int32_t seconds, uint16_t format) {
  VUniString text;
  QZWriteFormatDateTime(date, seconds, int16_t(format >> 8), int16_t(format & 0xFF), &text);
  int32_t count = 0;
  return QZWriteEncodeUnits(FieldStringOf(&text), &count);
}

// Copies the contents and leaves the handle to the caller. A null handle gives no bytes.
FieldBytes HandleBytes(Handle handle) {
  FieldBytes out;
  if (handle == nullptr) return out;
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  out.assign(bytes, bytes + gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  return out;
}

// Page numbers are not among these kinds, so FreezeFields leaves them as fields.
bool IsFrozenKind(uint16_t kind) {
  return kind == qzobj::kExpression || kind == qzobj::kDateTime || kind == qzobj::kHyperlink ||
         kind == qzobj::kHtmlExpression || kind == qzobj::kRtfExpression;
}

}  // namespace

// ---- Texts ------------------------------------------------------------------

namespace {
// Only the pointer is kept, and QZWriteListItem reads through it later, so the resources must stay
// open until another source or null is set.
VResFileBase* gQZWriteTextResources = nullptr;
int16_t gQZWriteTextBase = 0;
}  // namespace

// Stores the source for later lookups and copies the field labels and names at once. Setting null
// stops the lookups but keeps the labels loaded so far.
void SetQZWriteTextSource(VResFileBase* resources, int16_t stringListBase) {
  gQZWriteTextResources = resources;
  gQZWriteTextBase = stringListBase;
  LoadQZWriteFieldTexts(resources, stringListBase);
}
VResFileBase* QZWriteTextResources() { return gQZWriteTextResources; }
int16_t QZWriteTextListBase() { return gQZWriteTextBase; }

// The text is emptied first, so without a source the caller gets an empty string and not its old
// content.
void QZWriteListItem(int16_t listOffset, int16_t item, VString* text) {
  text->Empty(false);
  if (gQZWriteTextResources != nullptr)
    gQZWriteTextResources->GetIndString(text, int16_t(gQZWriteTextBase + listOffset), item);
}

void LoadQZWriteFieldTexts(VResFileBase* resources, int16_t stringListBase) {
  if (resources == nullptr) return;
  QZWriteFieldTextTable& table = FieldTextTable();
  LoadFieldList(resources, int16_t(stringListBase + 16), &table.labels);
  LoadFieldList(resources, int16_t(stringListBase + 118), &table.weekdays);
  LoadFieldList(resources, int16_t(stringListBase + 119), &table.months);
}

std::u16string QZWriteFieldLabel(int32_t item) { return FieldItem(FieldTextTable().labels, item); }
std::u16string QZWriteWeekdayName(int32_t item) { return FieldItem(FieldTextTable().weekdays, item); }
std::u16string QZWriteMonthName(int32_t item) { return FieldItem(FieldTextTable().months, item); }

// Writes the number backwards, ending just before `end`, and returns the count of characters; the
// text starts at end minus that count. The caller must provide room in front of `end`: no style
// here needs more than 31 characters. A result of 0 means that nothing can be shown, as for
// numbers below 1 or unknown styles.
int32_t QZWriteFormatNumber(int32_t number, int32_t style, char16_t* end) {
  if (number < 1) return 0;
  char16_t* at = end;
  switch (style) {
    case 0:
      for (int32_t n = number; n > 0; n /= 10) *--at = char16_t(u'0' + n % 10);
      break;
    case 1:
    case 2: {
      const char16_t a = style == 1 ? u'a' : u'A';
      // Letters have no zero, hence the n - 1 in both places. For 28 the last letter is 27 % 26 =
      // 1, a "b", and n becomes 27 / 26 = 1, an "a", which gives "ab".
      for (int32_t n = number; n > 0; n = (n - 1) / 26) *--at = char16_t(a + (n - 1) % 26);
      break;
    }
    case 3:
    case 4: {
      // The letters end at m, so 3999 is the largest number this notation can write here.
      if (number > 3999) return 0;
      static const char16_t kRoman[] = u"ivxlcdm";
      const bool upper = style == 4;
      const auto letter = [upper](int32_t i) { return upper ? char16_t(kRoman[i] - 32) : kRoman[i]; };
      int32_t n = number;
      // Units, tens, hundreds, thousands: written backwards, digit by digit.
      for (int32_t place = 0; n > 0 && place < 4; ++place, n /= 10) {
        // For 1994 the digits 4, 9, 9 and 1 give iv, xc, cm and m, which read from the front as
        // mcmxciv.
        const int32_t digit = n % 10;
        const char16_t unit = letter(2 * place);
        // The thousands have no letter for five or for the next place. The limit above keeps that
        // digit at 3 or less, so the zeros are never written.
        const char16_t five = place < 3 ? letter(2 * place + 1) : 0;
        const char16_t next = place < 3 ? letter(2 * place + 2) : 0;
        char16_t out[4];
        int32_t count = 0;
        if (digit == 9) {
          out[count++] = unit;
          out[count++] = next;
        } else if (digit == 4) {
          out[count++] = unit;
          out[count++] = five;
        } else {
          if (digit >= 5) out[count++] = five;
          for (int32_t i = 0; i < digit % 5; ++i) out[count++] = unit;
        }
        // The group is built in reading order and copied from its end, because the output grows
        // towards the front.
        for (int32_t i = count - 1; i >= 0; --i) *--at = out[i];
      }
      break;
    }
    case 5:
    case 6: {
      // Numbers beyond the list wrap round: weekday 8 is item 1 again, and so is month 13.
      const std::u16string name =
          style == 5 ? QZWriteWeekdayName((number - 1) % 7 + 1) : QZWriteMonthName((number - 1) % 12 + 1);
      // Long names from the resources are cut to 31 units to keep within the caller's room.
      const size_t count = std::min<size_t>(name.size(), 31);
      for (size_t i = count; i > 0; --i) *--at = name[i - 1];
      break;
    }
    default: return 0;
  }
  return int32_t(end - at);
}

// Replaces the text with the date, the time, or both separated by a space. When both formats are 0
// it stays empty.
void QZWriteFormatDateTime(const VDateRecord& date, int32_t seconds, int16_t dateFormat, int16_t timeFormat,
                           VString* text) {
  text->Empty(false);
  if (dateFormat != 0) SetDateText(text, date, dateFormat);
  if (timeFormat == 0) return;
  VUniString time;
  SetTimeFormatted(&time, seconds, timeFormat);
  if (dateFormat != 0) text->AppendUniChar(u' ');
  for (int32_t i = 1; i <= time.GetLength(); ++i) text->AppendUniChar(time.GetUniChar(i));
}

std::vector<uint8_t> QZWriteEncodeUnits(const std::u16string& text, int32_t* count) {
  FieldBytes out;
  *count = 0;
  for (char16_t unit : text) {
    // A zero unit would be taken for the start of a record or object, so units below 32, tabs and
    // returns included, are left out and not counted.
    if (unit < 32) continue;
    PutField16(&out, unit);
    ++*count;
  }
  return out;
}

// Brackets the label and encloses it in kReference records, value 3 in front and 0 behind, so the
// look ends with the field's own text.
std::vector<uint8_t> QZWriteReferenceText(const std::u16string& label) {
  FieldBytes out;
  PutFieldRecord(&out, qzattr::kReference, 3);
  const std::u16string open = QZWriteFieldLabel(1), close = QZWriteFieldLabel(2);
  // Just the first unit of each bracket label is used; an empty or control-character label leaves
  // the bracket out.
  if (!open.empty() && open[0] >= 32) PutField16(&out, open[0]);
  int32_t count = 0;
  const FieldBytes units = QZWriteEncodeUnits(label, &count);
  out.insert(out.end(), units.begin(), units.end());
  if (!close.empty() && close[0] >= 32) PutField16(&out, close[0]);
  PutFieldRecord(&out, qzattr::kReference, 0);
  return out;
}

// ---- 'wEXP' ------------------------------------------------------------------

std::vector<uint8_t> QZWriteExportExpressionRecord(const VString* text) {
  FieldBytes out;
  VUniString copy;
  // The copy is what the stream code writes, because the text passed in is const.
  copy.SetString(text);
  FieldStreamBytes(&out, [&copy](VStream* stream) {
    stream->PutLong(int32_t(kExportTag));
    stream->PutLong(int32_t(kFieldVersion));
    copy.WriteToStream(stream, 0);
    return stream->GetError() == 0;
  });
  return out;
}

// Accepts the tagged record and also a bare string without a tag. The text is emptied first, so it
// is empty when the data cannot be opened.
bool QZWriteReadExportExpression(const uint8_t* data, int32_t size, VString* text) {
  text->Empty(false);
  return FieldReadBytes(data, size, [&](VStream* stream) {
    if (ReadQZWriteTag(stream, kExportTag)) {
      // Once the tag matched, a different version is refused and not tried as a bare string.
      if (uint32_t(stream->ReadLong()) != kFieldVersion || stream->GetError() != 0) return false;
      return FieldStringRead(stream, text);
    }
    // The bare string: a length word pair whose second half exceeds the
    // first was written in the other order.
    stream->SetPosition(0);
    if (size >= 4) {
      uint16_t first = 0, second = 0;
      std::memcpy(&first, data, 2);
      std::memcpy(&second, data + 2, 2);
      // On a little-endian machine a length of 5 reads as the words 5 and 0; written in the other
      // order it reads as 0 and 0x0500, which is the case caught here.
      if (second > first) stream->SetByteOrder(-2, -1);
    }
    return FieldStringRead(stream, text);
  });
}

// ---- QZWriteHyperlink ----------------------------------------------------------

QZWriteHyperlink::QZWriteHyperlink() : fileType_(QZWriteTag("QWR7")) {}
QZWriteHyperlink::~QZWriteHyperlink() = default;

void QZWriteHyperlink::CopyFrom(const QZWriteHyperlink& other) {
  kind_ = other.kind_;
  linkLook_ = other.linkLook_;
  target_.SetString(&other.target_);
  label_.SetString(&other.label_);
  fileType_ = other.fileType_;
  parameter_ = other.parameter_;
}

// The label goes before the target, and ReadFromStream relies on that order. The type code
// argument is not used.
int32_t QZWriteHyperlink::WriteToStream(VStream* stream, FourCharCode) {
  stream->PutLong(int32_t(kHyperlinkTag));
  stream->PutLong(int32_t(kFieldVersion));
  stream->PutByte(kind_);
  stream->PutByte(linkLook_);
  stream->PutLong(int32_t(fileType_));
  stream->PutLong(parameter_);
  label_.WriteToStream(stream, 0);
  target_.WriteToStream(stream, 0);
  return stream->GetError();
}

// Everything is read into locals first, so a failed read leaves the hyperlink as it was. A wrong
// tag or version gives -1.
int32_t QZWriteHyperlink::ReadFromStream(VStream* stream, FourCharCode) {
  if (!ReadQZWriteTag(stream, kHyperlinkTag)) return -1;
  if (uint32_t(stream->ReadLong()) != kFieldVersion) return -1;
  const uint8_t kind = stream->ReadByte();
  const uint8_t look = stream->ReadByte();
  const uint32_t type = uint32_t(stream->ReadLong());
  const int32_t parameter = stream->ReadLong();
  if (stream->GetError() != 0) return stream->GetError();
  VUniString label, target;
  // A string can fail to read without an error on the stream; -1 then keeps the failure from
  // passing as 0.
  if (!FieldStringRead(stream, &label) || !FieldStringRead(stream, &target))
    return stream->GetError() != 0 ? stream->GetError() : -1;
  kind_ = kind;
  linkLook_ = look;
  fileType_ = type;
  parameter_ = parameter;
  label_.SetString(&label);
  target_.SetString(&target);
  return stream->GetError();
}

// Returns an empty vector when writing fails, which InsertHyperlink reports as lack of memory.
std::vector<uint8_t> QZWriteHyperlink::Record() {
  FieldBytes out;
  FieldStreamBytes(&out, [this](VStream* stream) { return WriteToStream(stream, 0) == 0; });
  return out;
}

bool QZWriteHyperlink::ReadRecord(const uint8_t* data, int32_t size) {
  return FieldReadBytes(data, size, [this](VStream* stream) { return ReadFromStream(stream, 0) == 0; });
}

std::vector<uint8_t> QZWriteHyperlink::LabelText() const {
  FieldBytes out;
  // With the link look the text starts with value 1, which MarkLinkVisited turns into 2 and
  // ResetVisitedLinks back into 1. Value 4 is touched by neither.
  PutFieldRecord(&out, qzattr::kReference, linkLook_ != 0 ? 1 : 4);
  int32_t count = 0;
  const FieldBytes units = QZWriteEncodeUnits(FieldStringOf(&label_), &count);
  out.insert(out.end(), units.begin(), units.end());
  PutFieldRecord(&out, qzattr::kReference, 0);
  return out;
}

std::vector<uint8_t> QZWriteHyperlink::ReferenceText() const {
  // Kind 0 picks label 6, and the kinds follow in label order. A kind above kDocument, as a
  // damaged record might hold, gets no name, and its reference starts with ':'.
  const std::u16string kindLabel = kind_ <= kDocument ? QZWriteFieldLabel(6 + kind_) : std::u16string();
  return QZWriteReferenceText(kindLabel + u':' + FieldStringOf(&target_));
}

// Returns whether the link's action succeeded.
bool QZWriteHyperlink::Run(int32_t areaReference, DocumentOpener opener, void* context) const {
  switch (kind_) {
    case kMethod: {
      VHostMethod method(&target_);
      VLong area(areaReference), parameter(parameter_);
      // The method receives the area reference, the link's label and the parameter, in this order.
      const VValue* values[3] = {&area, &label_, &parameter};
      return CallMethodNoResult(&method, values, 3);
    }
    case kUrl: {
      Handle text = StringToTextHandle(&target_);
      if (text == nullptr) return false;
      EntryParamBlock block;
      ClearEntryBlock(&block);
      block.handle = text;
      const OSErr error = SendHostCode(EX_OPEN_URL, &block);
      // The handle is released after the call, whatever the result was.
      FreeHandle(text);
      return error == 0;
    }
    case kDocument:
      // Without an opener a document link fails, while an unknown kind below does nothing and
      // counts as done.
      return opener != nullptr && opener(context, &target_, fileType_);
    default: return true;
  }
}

// ---- Engine operations -----------------------------------------------------------

bool QZWriteEngine::FieldPrivateAt(int32_t offset, int32_t* privateOffset, int32_t* privateSize) const {
  int32_t value = 0, size = 0;
  // FieldValueAt serves as the check that a field lies at the offset; only then are the sizes in
  // its head read.
  if (!FieldValueAt(offset, &value, &size)) return false;
  const FieldBytes text = GetBytes();
  *privateSize = FieldLoad32(text.data() + offset + 12);
  *privateOffset = offset + 12 + kFieldHead;
  return true;
}

// Only the first item that is not a record decides. If a character or an object of another kind
// comes first, the result is -1 even when a matching object follows in the selection.
int32_t QZWriteEngine::ObjectAtSelection(uint16_t kind) const {
  for (int32_t at = startOffset_; at < endOffset_;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kRecord) {
      at += item.size;
      continue;
    }
    return item.kind == Item::kObject && item.unit == kind ? at : -1;
  }
  return -1;
}

// The common path of the insert methods: it builds the payload for the current display mode and
// passes it to InsertObject as a single object.
int16_t QZWriteEngine::InsertField(uint16_t kind, const std::vector<uint8_t>& priv, const uint8_t* value,
                                   int32_t valueSize, const std::vector<uint8_t>& reference) {
  const FieldBytes shownValue(value, value + valueSize);
  int32_t shown = 0;
  const FieldBytes payload = FieldPayload(priv, shownValue, reference, displayMode_, &shown);
  // A page number shows nothing in mode 0 until the layout gives it a text.
  if (kind == qzobj::kPageNumber && displayMode_ == 0) shown = int32_t(payload.size());
  return InsertObject(kind, payload.data(), int32_t(payload.size()), shown, true);
}

int16_t QZWriteEngine::InsertPageNumberObject(uint32_t word) {
  FieldBytes priv;
  PutField32(&priv, int32_t(word));
  FieldBytes value;
  // Reserves 15 units, 30 bytes, as a placeholder for the number's text.
  for (int i = 0; i < 15; ++i) PutField16(&value, u'x');
  return InsertField(qzobj::kPageNumber, priv, value.data(), int32_t(value.size()),
                     QZWriteReferenceText(PageNumberLabel(word)));
}

int16_t QZWriteEngine::InsertDateTimeObject(const VDateRecord& date, int32_t seconds, uint16_t format) {
  FieldBytes priv;
  // The private data is the format word alone; FieldValueText reads it back to format the date
  // anew.
  PutField16(&priv, format);
  const FieldBytes value = DateTimeValue(date, seconds, format);
  return InsertField(qzobj::kDateTime, priv, value.data(), int32_t(value.size()),
                     QZWriteReferenceText(QZWriteFieldLabel(4)));
}

// Takes over `value` on each path, also when it fails. A null value makes EvaluateToText evaluate
// the expression.
int16_t QZWriteEngine::InsertExpression(VHostExpression* expression, VValue* value, const int32_t* pictureSize) {
  if (expression == nullptr) {
    // No other code has taken the value over yet on this path, so it is deleted here.
    delete value;
    return kQZWriteNoFieldValue;
  }
  bool isPicture = false;
  Handle text = EvaluateToText(expression, &isPicture, value, pictureSize, false);
  if (text == nullptr) return kQZWriteNoFieldValue;
  const FieldBytes valueBytes = HandleBytes(text);
  // The bytes have been copied, so each handle is released before the next step can return early.
  gMemoryMgr->DisposeHandle(text);
  Handle stored = expression->WriteToHandle();
  if (stored == nullptr) return kQZWriteNoMemory;
  const FieldBytes priv = HandleBytes(stored);
  gMemoryMgr->DisposeHandle(stored);
  return InsertField(qzobj::kExpression, priv, valueBytes.data(), int32_t(valueBytes.size()),
                     QZWriteReferenceText(ExpressionLabel(expression)));
}

int16_t QZWriteEngine::InsertHyperlink(QZWriteHyperlink* hyperlink) {
  if (hyperlink == nullptr) return kQZWriteBadRange;
  const FieldBytes priv = hyperlink->Record();
  // A valid record holds at least its tag, so no bytes means that writing it failed.
  if (priv.empty()) return kQZWriteNoMemory;
  const FieldBytes value = hyperlink->LabelText();
  return InsertField(qzobj::kHyperlink, priv, value.data(), int32_t(value.size()), hyperlink->ReferenceText());
}

int16_t QZWriteEngine::InsertHtmlExpression(const VString* text) {
  // Such a field has an empty value: in display mode 0 it shows nothing, in mode 1 its bracketed
  // reference.
  const FieldBytes priv = QZWriteExportExpressionRecord(text);
  if (priv.empty()) return kQZWriteNoMemory;
  return InsertField(qzobj::kHtmlExpression, priv, nullptr, 0,
                     QZWriteReferenceText(ExportLabel(qzobj::kHtmlExpression, text)));
}

int16_t QZWriteEngine::InsertRtfExpression(const VString* text) {
  const FieldBytes priv = QZWriteExportExpressionRecord(text);
  if (priv.empty()) return kQZWriteNoMemory;
  return InsertField(qzobj::kRtfExpression, priv, nullptr, 0,
                     QZWriteReferenceText(ExportLabel(qzobj::kRtfExpression, text)));
}

Handle QZWriteEngine::EvaluateToText(VHostExpression* expression, bool* isPicture, VValue* value,
                                     const int32_t* pictureSize, bool useValueAsPicture) {
  *isPicture = false;
  // From here the value is freed on each return, also when there is no expression.
  std::unique_ptr<VValue> owned(value);
  if (expression == nullptr) return nullptr;
  // A value given by the caller is used as it is. Otherwise the expression is evaluated, and the
  // result is owned here too.
  if (owned == nullptr) owned.reset(expression->Evaluate());
  FieldBytes units;
  if (owned != nullptr) {
    const int32_t kind = owned->GetValueKind();
    if (kind == kValueKindPicture) {
      Handle record = nullptr;
      auto* picture = static_cast<VPicture*>(owned.get());
      // Without a size from the caller, -1 is passed for width, height, mode and option alike.
      const int32_t width = pictureSize != nullptr ? pictureSize[0] : -1;
      const int32_t height = pictureSize != nullptr ? pictureSize[1] : -1;
      const int16_t mode = pictureSize != nullptr ? int16_t(pictureSize[2]) : -1;
      const int16_t option = pictureSize != nullptr ? int16_t(pictureSize[3]) : -1;
      (void)useValueAsPicture;  // the value is the picture either way
      // If no picture record can be made, the units stay empty and *isPicture stays false.
      if (MakeInlinePictureRecord(picture, &record, width, height, mode, option)) {
        units = HandleBytes(record);
        gMemoryMgr->DisposeHandle(record);
        *isPicture = true;
      }
    } else if (owned->IsSingle() && kind >= kValueKindBoolean && kind <= kValueKindString) {
      // Only single values of the kinds from boolean to string become text.
      VUniString text;
      owned->GetString(&text, nullptr);
      int32_t count = 0;
      units = QZWriteEncodeUnits(FieldStringOf(&text), &count);
    }
  }
  // A value that cannot be shown gives a handle without content, not null, so the field is still
  // made with an empty value.
  return gMemoryMgr->NewHandleFromBytes(units.data(), int32_t(units.size()));
}

// The new value text of an expression or date field, and its reference
// text; *readable false when the field's data do not read.
std::vector<uint8_t> QZWriteEngine::FieldValueText(int32_t offset, std::vector<uint8_t>* reference, bool* readable) {
  *readable = false;
  int32_t privOffset = 0, privSize = 0;
  const Item item = ItemAt(offset);
  FieldBytes value;
  if (!FieldPrivateAt(offset, &privOffset, &privSize)) return value;
  const FieldBytes text = GetBytes();
  if (item.unit == qzobj::kDateTime) {
    // Used when the private data is too short to hold a format word.
    uint16_t format = 0x0500;
    if (privSize >= 2) std::memcpy(&format, text.data() + privOffset, 2);
    VDateRecord date{};
    int32_t seconds = 0;
    QZWriteTodayAndNow(&date, &seconds);
    *reference = QZWriteReferenceText(QZWriteFieldLabel(4));
    *readable = true;
    return DateTimeValue(date, seconds, format);
  }
  // An expression whose stored form does not read keeps what it showed.
  VHostExpression expression;
  {
    // The stream reads directly from `text`, the local copy of the engine's bytes, which therefore
    // has to outlive it.
    VBlockStream stream(text.data() + privOffset, privSize);
    if (stream.OpenForRead() != 0) return value;
    const int32_t error = expression.ReadFromStream(&stream, 0);
    stream.CloseRead();
    if (error != 0) return value;
  }
  *readable = true;
  // Width, height, mode and option, in the order EvaluateToText expects. When the field already
  // holds a picture, its present settings are handed on, so that a refresh keeps the size the user
  // gave it.
  int32_t size[4] = {-1, -1, -1, -1};
  const int32_t picture = ExpressionPictureAt(offset);
  if (picture >= 0) {
    size[0] = FieldLoad32(text.data() + picture + 12);
    size[1] = FieldLoad32(text.data() + picture + 16);
    int16_t mode = 5;
    std::memcpy(&mode, text.data() + picture + 12 + kPictureMode, 2);
    size[2] = mode;
    size[3] = text[size_t(picture) + 12 + kPictureOption];
  }
  bool isPicture = false;
  Handle computed = EvaluateToText(&expression, &isPicture, nullptr, picture >= 0 ? size : nullptr, false);
  if (computed == nullptr) return value;
  value = HandleBytes(computed);
  gMemoryMgr->DisposeHandle(computed);
  *reference = QZWriteReferenceText(ExpressionLabel(&expression));
  return value;
}

// Rebuilds the whole object with new value and reference texts. The result is true also when there
// was nothing to refresh or the field does not read; false means that changing the text failed.
bool QZWriteEngine::RefreshFieldTexts(int32_t offset) {
  const Item item = ItemAt(offset);
  if (item.kind != Item::kObject || (item.unit != qzobj::kExpression && item.unit != qzobj::kDateTime)) return true;
  int32_t privOffset = 0, privSize = 0;
  if (!FieldPrivateAt(offset, &privOffset, &privSize)) return true;
  FieldBytes reference;
  bool readable = false;
  const FieldBytes value = FieldValueText(offset, &reference, &readable);
  if (!readable) return true;
  const FieldBytes text = GetBytes();
  // The private data is carried over byte for byte, so the field can be refreshed again later.
  const FieldBytes priv(text.begin() + privOffset, text.begin() + privOffset + privSize);
  int32_t shown = 0;
  const FieldBytes payload = FieldPayload(priv, value, reference, displayMode_, &shown);
  // The 12-byte object head starts with a zero unit, followed by the kind, the payload size and
  // the shown offset.
  FieldBytes object(12, 0);
  const uint16_t kind = item.unit;
  std::memcpy(object.data() + 2, &kind, 2);
  FieldStore32(object.data() + 4, int32_t(payload.size()));
  FieldStore32(object.data() + 8, shown);
  object.insert(object.end(), payload.begin(), payload.end());
  // Not a change the user made: not logged.
  QZWriteUndo* undo = undo_;
  // While undo_ is null the edits are not recorded. It must be put back before the error is
  // examined, or later edits would go unrecorded too.
  undo_ = nullptr;
  // The new object is inserted behind the old one before the old one is removed, so a failed
  // insertion leaves the field as it was.
  int16_t error = InsertBytes(offset + item.size, object.data(), int32_t(object.size()));
  if (error == 0) error = RemoveBytes(offset, item.size);
  undo_ = undo;
  if (error != 0) return false;
  // The new object may differ in size, so byte offsets behind it are out of date. Selecting the
  // same positions again computes them anew.
  if (HasSelection() || startOffset_ > offset) SetSelection(selStart_, selEnd_);
  return true;
}

// Replaces the value inside the object and leaves the reference and private data alone. With
// `plain` the edits are kept out of the undo record.
int16_t QZWriteEngine::RewriteField(int32_t offset, const std::vector<uint8_t>& value, bool plain) {
  // Only the value text changes: its size, the payload's, and the shown
  // offset when the value comes first.
  const Item item = ItemAt(offset);
  int32_t valueOffset = 0, valueSize = 0;
  if (!FieldValueAt(offset, &valueOffset, &valueSize)) return kQZWriteBadRange;
  const FieldBytes text = GetBytes();
  const bool valueFirst = text[size_t(offset) + 12 + 12] == 1;
  // If the value grows from 10 to 16 bytes, delta is 6. The payload size grows by 6, and so does
  // the shown offset when the value lies in front of the shown reference. When the value itself is
  // shown, its start does not move.
  const int32_t delta = int32_t(value.size()) - valueSize;
  QZWriteUndo* undo = undo_;
  if (plain) undo_ = nullptr;
  // The new value goes in behind the old one, so valueOffset still names the old bytes when they
  // are removed.
  int16_t error = InsertBytes(valueOffset + valueSize, value.data(), int32_t(value.size()));
  if (error == 0) error = RemoveBytes(valueOffset, valueSize);
  if (error == 0) {
    uint8_t head[8];
    FieldStore32(head, item.value + delta);
    FieldStore32(head + 4, valueFirst ? item.shown + delta : item.shown);
    // Payload size and shown offset lie side by side in the object's head and are replaced
    // together.
    error = ReplaceBytes(offset + 4, head, 8);
  }
  if (error == 0) {
    uint8_t size[4];
    FieldStore32(size, int32_t(value.size()));
    // The value's size is the second number in the payload's head, 4 bytes in.
    error = ReplaceBytes(offset + 12 + 4, size, 4);
  }
  // Restored on failure as well, since the steps above only skip ahead when one of them goes
  // wrong.
  undo_ = undo;
  return error;
}

// Refreshes the first expression or date field in the selection and leaves a caret at the
// selection's start. Without such a field, or when it does not read, the selection and text stay
// as they are and the result is 0.
int16_t QZWriteEngine::RefreshFieldAtSelection() {
  int32_t found = -1;
  for (int32_t at = startOffset_; at < endOffset_;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kObject && (item.unit == qzobj::kExpression || item.unit == qzobj::kDateTime)) {
      found = at;
      break;
    }
    at += item.size;
  }
  if (found < 0) return 0;
  FieldBytes reference;
  bool readable = false;
  // Only the new value is used; the reference text computed with it is dropped, because
  // RewriteField keeps the old one.
  const FieldBytes value = FieldValueText(found, &reference, &readable);
  if (!readable) return 0;
  const int32_t start = selStart_;
  // Unlike RefreshFieldTexts this is recorded: RewriteField runs with `plain` false inside Logged.
  const int16_t error = Logged(10, 0, [&] { return RewriteField(found, value, false); });
  SetSelection(start, start);
  return error;
}

// Brings the fields in a byte range to the current display mode by reordering their two texts. No
// item changes size, so offsets after a field stay valid.
void QZWriteEngine::SwapFieldTexts(int32_t fromOffset, int32_t toOffset) {
  for (int32_t at = std::max(fromOffset, int32_t(0)); at < toOffset && at < used_;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    int32_t valueOffset = 0, valueSize = 0;
    if (item.kind == Item::kObject && FieldValueAt(at, &valueOffset, &valueSize)) {
      FieldBytes text = GetBytes();
      uint8_t* head = text.data() + at + 12;
      const uint8_t flag = head[12];
      // The flag records the mode the texts are stored for, so a field already in the right order
      // is skipped and calling this twice does no harm.
      if (flag != displayMode_) {
        const int32_t l = FieldLoad32(head), l1 = FieldLoad32(head + 4), l2 = FieldLoad32(head + 8);
        const size_t texts = size_t(at) + 12 + kFieldHead + size_t(l);
        // With a value of 30 and a reference of 20 bytes and flag 1, the value comes first. The
        // rotation starts the block at byte 30, which puts the reference in front and the value
        // behind it.
        const int32_t firstSize = flag == 1 ? l1 : l2;
        // The two texts trade places: the second moves in front.
        std::rotate(text.begin() + std::ptrdiff_t(texts), text.begin() + std::ptrdiff_t(texts + size_t(firstSize)),
                    text.begin() + std::ptrdiff_t(texts + size_t(l1 + l2)));
        head[12] = displayMode_;
        const int32_t newFirst = displayMode_ == 1 ? l1 : l2;
        // The shown text is the second one, so its offset follows the head, the private data and
        // the new first text.
        int32_t shown = kFieldHead + l + newFirst;
        // As on insertion, a page number shows nothing in mode 0 until the layout supplies its
        // text.
        if (item.unit == qzobj::kPageNumber && displayMode_ == 0) shown = item.value;
        FieldStore32(text.data() + at + 8, shown);
        WriteLayoutBytes(at, text.data() + at, item.size);
        TextChangedAt(at);
      }
    }
    at += item.size;
  }
}

// Replaces the selected fields of the frozen kinds by the text they show, within one Logged call,
// and then selects the result.
int16_t QZWriteEngine::FreezeFields() {
  if (!HasSelection()) return 0;
  int32_t start = 0, end = 0;
  SaveSelection(&start, &end);
  int32_t newEnd = end;
  const int16_t error = Logged(9, 0, [&]() -> int16_t {
    // The end of the walk is kept in a local and adjusted by hand, because each replacement
    // changes the byte offsets behind it.
    int32_t limit = endOffset_;
    for (int32_t at = startOffset_; at < limit;) {
      const Item item = ItemAt(at);
      if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
      if (item.kind != Item::kObject || !IsFrozenKind(item.unit)) {
        at += item.size;
        continue;
      }
      // The shown text runs from the shown offset to the payload's end. If the two are equal, the
      // field shows nothing and is removed without a replacement.
      const int32_t shownSize = item.value - item.shown;
      int32_t positions = 0;
      if (shownSize <= 0) {
        if (int16_t e = RemoveBytes(at, item.size)) return e;
        limit -= item.size;
        // The field took up one position, so the selection to restore ends one earlier.
        --newEnd;
        continue;
      }
      // The shown text stays as ordinary text, without link styles.
      FieldBytes text = GetBytes();
      FieldBytes kept;
      // Payload offsets count from behind the 12-byte object head.
      const size_t from = size_t(at) + 12 + size_t(item.shown), to = size_t(at) + 12 + size_t(item.value);
      for (size_t i = from; i < to;) {
        uint16_t unit = 0, code = 0;
        std::memcpy(&unit, text.data() + i, 2);
        if (unit != 0) {
          kept.insert(kept.end(), text.begin() + std::ptrdiff_t(i), text.begin() + std::ptrdiff_t(i) + 2);
          ++positions;
          i += 2;
          continue;
        }
        // A record or object cut off by the payload's end stops the copying; what was gathered up
        // to there is still used.
        if (i + 4 > to) break;
        std::memcpy(&code, text.data() + i + 2, 2);
        int32_t size = 8;
        if (code >= qzobj::kFirstObject) {
          if (i + 12 > to) break;
          size = 12 + FieldLoad32(text.data() + i + 4);
          // An object within the shown text, such as a picture, takes one position; records take
          // none.
          ++positions;
        }
        // Guards the step: a negative or oversized stored length would move the loop backwards or
        // past the payload.
        if (size < 8 || i + size_t(size) > to) break;
        // Link and reference looks belong to the field and go with it; other records and objects
        // are kept.
        if (code != qzattr::kReference)
          kept.insert(kept.end(), text.begin() + std::ptrdiff_t(i), text.begin() + std::ptrdiff_t(i) + size);
        i += size_t(size);
      }
      // The kept text goes in behind the field before the field is removed, so `at` then points to
      // the kept text.
      if (int16_t e = InsertBytes(at + item.size, kept.data(), int32_t(kept.size()))) return e;
      if (int16_t e = RemoveBytes(at, item.size)) return e;
      limit += int32_t(kept.size()) - item.size;
      // The field itself counted as one position. Five shown characters in its place make the text
      // four positions longer.
      newEnd += positions - 1;
      length_ += positions - 1;
      // The walk goes on behind the kept text, so nothing that came out of a field is examined
      // again.
      at += int32_t(kept.size());
    }
    return 0;
  });
  CountPositions();
  // The end is held between the start and the text's length, so the selection stays valid however
  // much was removed.
  SetSelection(start, std::min(std::max(newEnd, start), length_));
  return error;
}

// The link-style records (code 14) in the shown text of the hyperlink at
// offset that hold `from` take `to` (only the first such record with
// firstOnly); not logged. True when a link-style record was met.
bool QZWriteEngine::SetLinkStyles(int32_t offset, int32_t from, int32_t to, bool firstOnly) {
  // The method works on a copy of the bytes. That holds because it overwrites values in place and
  // never changes a size.
  const Item item = ItemAt(offset);
  const FieldBytes text = GetBytes();
  bool met = false;
  for (int32_t in = offset + 12 + item.shown; in + 8 <= offset + 12 + item.value;) {
    uint16_t unit = 0, code = 0;
    std::memcpy(&unit, text.data() + in, 2);
    if (unit != 0) {
      in += 2;
      continue;
    }
    std::memcpy(&code, text.data() + in + 2, 2);
    if (code == qzattr::kReference) {
      met = true;
      // A record with another value is left as it is but still counts as met.
      if (FieldLoad32(text.data() + in + 4) == from) {
        uint8_t value[4];
        FieldStore32(value, to);
        WriteLayoutBytes(in + 4, value, 4);
        TextChangedAt(offset);
      }
      // Returns after the first link record whether or not it changed, so a link that is already
      // visited also ends the search in MarkLinkVisited.
      if (firstOnly) return true;
    }
    const int32_t size = code >= qzobj::kFirstObject ? 12 + FieldLoad32(text.data() + in + 4) : 8;
    // A damaged object size could otherwise keep the loop in place or send it backwards.
    if (size < 8) break;
    in += size;
  }
  return met;
}

// Walks the whole text and turns value 2 back into 1 in the shown text of hyperlink fields. Link
// records that lie directly in the text are not touched.
void QZWriteEngine::ResetVisitedLinks() {
  for (int32_t at = 0;;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) return;
    if (item.kind == Item::kObject && item.unit == qzobj::kHyperlink) SetLinkStyles(at, 2, 1, false);
    at += item.size;
  }
}

// Marks the first link met in the selection: either a kReference record directly in the text or
// one in the shown text of a hyperlink field. The search ends there even if its value was not 1.
void QZWriteEngine::MarkLinkVisited() {
  for (int32_t at = startOffset_; at < endOffset_;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) return;
    if (item.kind == Item::kRecord && item.unit == qzattr::kReference) {
      if (item.value == 1) {
        uint8_t two[4];
        FieldStore32(two, 2);
        // Just the 4-byte value is overwritten, so no offset in the text moves.
        WriteLayoutBytes(at + 4, two, 4);
        TextChangedAt(at);
      }
      return;
    }
    // Inside a field, the link's records lie in its shown text.
    if (item.kind == Item::kObject && item.unit == qzobj::kHyperlink && SetLinkStyles(at, 1, 2, true)) return;
    at += item.size;
  }
}

// The record is read into a local object first, so the caller's hyperlink is unchanged when the
// result is false.
bool QZWriteEngine::GetHyperlinkAtSelection(QZWriteHyperlink* hyperlink) const {
  const int32_t at = ObjectAtSelection(qzobj::kHyperlink);
  int32_t privOffset = 0, privSize = 0;
  if (at < 0 || !FieldPrivateAt(at, &privOffset, &privSize)) return false;
  const FieldBytes text = GetBytes();
  QZWriteHyperlink read;
  if (!read.ReadRecord(text.data() + privOffset, privSize)) return false;
  hyperlink->CopyFrom(read);
  return true;
}

VHostExpression* QZWriteEngine::GetExpressionAtSelection() const {
  const int32_t at = ObjectAtSelection(qzobj::kExpression);
  int32_t privOffset = 0, privSize = 0;
  if (at < 0 || !FieldPrivateAt(at, &privOffset, &privSize)) return nullptr;
  const FieldBytes text = GetBytes();
  // The caller owns the new expression and must delete it. Null means that no expression field is
  // first in the selection.
  return new VHostExpression(text.data() + privOffset, privSize);
}

bool QZWriteEngine::GetExportExpressionAtSelection(uint16_t* kind, VString* text) const {
  // Both kinds are tried at the same place: if the first object is no HTML expression, the search
  // is repeated for RTF. A field that is found but does not read ends the search with false.
  for (uint16_t k : {qzobj::kHtmlExpression, qzobj::kRtfExpression}) {
    const int32_t at = ObjectAtSelection(k);
    int32_t privOffset = 0, privSize = 0;
    if (at < 0 || !FieldPrivateAt(at, &privOffset, &privSize)) continue;
    const FieldBytes bytes = GetBytes();
    if (!QZWriteReadExportExpression(bytes.data() + privOffset, privSize, text)) return false;
    *kind = k;
    return true;
  }
  return false;
}

// Gives the format word of the date field at the selection. It is set to 0x0500 in advance, so the
// caller gets date format 5 without a time when there is no such field.
void QZWriteEngine::GetDateTimeFormatAtSelection(uint16_t* format) const {
  *format = 0x0500;
  const int32_t at = ObjectAtSelection(qzobj::kDateTime);
  int32_t privOffset = 0, privSize = 0;
  if (at < 0 || !FieldPrivateAt(at, &privOffset, &privSize) || privSize < 2) return;
  const FieldBytes text = GetBytes();
  std::memcpy(format, text.data() + privOffset, 2);
}

// With a page number at the selection, the caller's word is replaced by the field's. Without one,
// only bit 0 and the top four bits are cleared, and the other bits keep what the caller put there.
void QZWriteEngine::GetPageNumberWordAtSelection(uint32_t* word) const {
  const int32_t at = ObjectAtSelection(qzobj::kPageNumber);
  int32_t privOffset = 0, privSize = 0;
  if (at < 0 || !FieldPrivateAt(at, &privOffset, &privSize) || privSize < 4) {
    *word &= ~(0xF0000000u | 1u);
    return;
  }
  const FieldBytes text = GetBytes();
  std::memcpy(word, text.data() + privOffset, 4);
}

// Date and time come from two separate readings of the clock, the time as the number of seconds
// that QZWriteFormatDateTime takes.
void QZWriteTodayAndNow(VDateRecord* date, int32_t* seconds) {
  VDate today;
  today.SetToToday();
  today.GetDate(date);
  VHour now(0);
  now.SetToNow();
  *seconds = now.GetTime();
}
