/*
 * Keeps styled text as one byte block, a row of items of which characters and objects each take
 * one position and attribute records take none. An attribute record holds from its place until
 * another record of the same code changes it, so finding the look at a place means walking the
 * items before it. SetSelection does that walk and stores offsets, paragraph and word bounds and
 * the attributes before, in and after the selection, and the edits work from these stored values.
 * The Plain methods make an edit, changing bytes through InsertBytes, RemoveBytes and
 * ReplaceBytes, which report to the undo object when there is one, while most public edits wrap
 * them in Logged. Decoded pictures sit beside the text in pictures_, found through an index kept
 * inside each picture's own bytes.
 */
#include "plugins/qzwrite/model/qzwrite_engine.h"

#include <cstring>
#include <memory>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace {
// One bit per unit, owned by the caller and not copied, so the table must outlive its use here.
// Null selects the plain letters and digits.
const uint8_t* gWordCharacters = nullptr;

// Numbers inside the text block are in the machine's order.
uint16_t Load16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}
int32_t Load32(const uint8_t* at) {
  int32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// Column and page breaks end a paragraph just as the unit 13 does, so the walks that look for
// paragraph bounds stop at all three.
bool IsParagraphEnd(const QZWriteEngine::Item& item) {
  return (item.kind == QZWriteEngine::Item::kCharacter && item.unit == 13) ||
         (item.kind == QZWriteEngine::Item::kObject &&
          (item.unit == qzobj::kColumnBreak || item.unit == qzobj::kPageBreak));
}
bool IsBreak(const QZWriteEngine::Item& item) {
  return item.kind == QZWriteEngine::Item::kObject &&
         (item.unit == qzobj::kColumnBreak || item.unit == qzobj::kPageBreak);
}
// Covers the plain space and the Unicode spaces from 0x2000 to 0x200B. A tab is an object in this
// text and so is not matched here.
bool IsSpace(uint16_t unit) { return unit == 32 || (unit >= 0x2000 && unit <= 0x200B); }
// Tells whether an item takes up a position. Records have bytes but no position, which is why
// offsets and positions advance separately throughout.
bool IsPositioned(const QZWriteEngine::Item& item) {
  return item.kind == QZWriteEngine::Item::kCharacter || item.kind == QZWriteEngine::Item::kObject;
}
// Codes below kFirstParagraph belong to characters; the ones from there on, kTabChange among them,
// belong to the paragraph.
bool IsCharacterCode(uint16_t code) { return code < qzattr::kFirstParagraph; }
}  // namespace

namespace {
// The framework's case tables; without a converter, the letters of the
// first 128 units.
uint16_t LowerCase(uint16_t unit) {
  if (gTextConverter != nullptr) return gTextConverter->LowerChar(char16_t(unit), true);
  return unit >= 'A' && unit <= 'Z' ? uint16_t(unit + 32) : unit;
}
uint16_t UpperCase(uint16_t unit) {
  if (gTextConverter != nullptr) return gTextConverter->UpperChar(char16_t(unit), true);
  return unit >= 'a' && unit <= 'z' ? uint16_t(unit - 32) : unit;
}
}  // namespace

void SetQZWriteWordCharacters(const uint8_t* table) { gWordCharacters = table; }

// The table is read lowest bit first: unit 65 is bit 1 of byte 8, since 65 >> 3 is 8 and 65 & 7 is
// 1. To cover every 16-bit unit it needs 8192 bytes.
bool IsQZWriteWordCharacter(uint16_t unit) {
  if (gWordCharacters != nullptr) return (gWordCharacters[unit >> 3] >> (unit & 7)) & 1;
  return (unit >= '0' && unit <= '9') || (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
}

// The state of a walk from the start of the text.
struct QZWriteEngine::Scan {
  // before is what holds ahead of the walk's place, with the paragraph format still that of the
  // preceding paragraph; paragraph gathers the format of the current one from its leading records.
  // The difference between the two is what the current paragraph's records say.
  QZWriteProperties before, paragraph;
  QZWriteTabs beforeTabs, paragraphTabs;
  // Byte offset reached, then the byte offset and position where the current paragraph starts,
  // then the position where the current word starts.
  int32_t offset = 0;
  int32_t paraStartOffset = 0, paraStart = 0;
  int32_t wordStart = 0;
};

// A saved walk: scan is the state as the walk arrived at position, before the records standing
// there were read.
struct QZWriteEngine::RememberedScan {
  int32_t position = 0;
  Scan scan;
};

namespace {
void CopyScan(const QZWriteEngine::Scan& from, QZWriteEngine::Scan* to) {
  to->before.Assign(from.before);
  to->paragraph.Assign(from.paragraph);
  to->beforeTabs.CopyFrom(from.beforeTabs);
  to->paragraphTabs.CopyFrom(from.paragraphTabs);
  to->offset = from.offset;
  to->paraStartOffset = from.paraStartOffset;
  to->paraStart = from.paraStart;
  to->wordStart = from.wordStart;
}
}  // namespace

// initialBytes only reserves room; used_ stays 0. With no memory manager text_ is null, and
// inserting then returns kQZWriteBadRange.
QZWriteEngine::QZWriteEngine(int32_t initialBytes) {
  text_ = gMemoryMgr != nullptr ? gMemoryMgr->NewHandle(initialBytes > 0 ? initialBytes : 0, 0) : nullptr;
  Reset();
}

QZWriteEngine::~QZWriteEngine() {
  if (text_ != nullptr) gMemoryMgr->DisposeHandle(text_);
}

// Leaves the block's size alone: with used_ at 0 its old bytes no longer count as text. The
// lengths are zeroed before SetSelection, which clamps to length_ and walks up to used_.
void QZWriteEngine::Reset() {
  ForgetScanState();
  used_ = 0;
  length_ = 0;
  version_ = QZWriteTag("0106");
  before_.Reset();
  selection_.Reset();
  after_.Reset();
  endParagraph_.Reset();
  beforeTabs_.Clear();
  selectionTabs_.Clear();
  afterTabs_.Clear();
  endParagraphTabs_.Clear();
  states_.SetAll();
  SetSelection(0, 0);
}

// The holders go together with the text, because the indexes that lead to them are stored in the
// text's picture objects.
void QZWriteEngine::Clear() {
  if (text_ != nullptr) gMemoryMgr->SetHandleSize(text_, 0);
  pictures_.clear();
  Reset();
}

std::vector<uint8_t> QZWriteEngine::GetBytes() const {
  std::vector<uint8_t> bytes;
  if (text_ == nullptr || used_ == 0) return bytes;
  const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
  bytes.assign(data, data + used_);
  gMemoryMgr->UnlockHandle(text_);
  return bytes;
}

// Decodes the item at a byte offset. A nonzero first unit is a character of 2 bytes. A zero unit
// is an escape followed by a code: below kFirstObject it is a record of 8 bytes with a 4-byte
// value, otherwise an object with a 12-byte header and a payload. At or past used_ the default
// Item comes back, and an item cut short comes back as kBroken, at which the walks stop.
QZWriteEngine::Item QZWriteEngine::ItemAt(int32_t offset) const {
  Item item;
  if (offset >= used_) return item;
  const int32_t left = used_ - offset;
  item.kind = Item::kBroken;
  if (left < 2) return item;
  // Only the longest header is copied out, so the lock is held briefly and the payload is not
  // touched. Near the end fewer than 12 bytes may be left, and the rest of the buffer stays zero.
  uint8_t data[12] = {};
  {
    const auto* text = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
    std::memcpy(data, text + offset, size_t(left < 12 ? left : 12));
    gMemoryMgr->UnlockHandle(text_);
  }
  offset = 0;
  const uint16_t unit = Load16(data + offset);
  if (unit != 0) {
    item.kind = Item::kCharacter;
    item.size = 2;
    item.unit = unit;
    return item;
  }
  if (left < 4) return item;
  item.unit = Load16(data + offset + 2);
  if (item.unit < qzobj::kFirstObject) {
    if (left < 8) return item;
    item.kind = Item::kRecord;
    item.size = 8;
    item.value = Load32(data + offset + 4);
    return item;
  }
  if (left < 12) return item;
  item.value = Load32(data + offset + 4);
  item.shown = Load32(data + offset + 8);
  // The payload size comes from the text itself, so it is held against the bytes left. With 40
  // bytes left a payload of up to 28 is accepted; a larger or negative one makes the item broken,
  // which keeps item.size within the text.
  if (item.value < 0 || item.value > left - 12) return item;
  item.kind = Item::kObject;
  item.size = 12 + item.value;
  return item;
}

// The pointer holds only until the matching UnlockText, and the block must not be resized in
// between.
const uint8_t* QZWriteEngine::LockText() const {
  return static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
}

void QZWriteEngine::UnlockText() const { gMemoryMgr->UnlockHandle(text_); }

// Overwrites bytes in place without telling the undo object or dropping the remembered scan, so it
// suits only values that do not affect attributes or item sizes. The range test subtracts count
// from used_ so that a large offset plus count cannot overflow.
bool QZWriteEngine::WriteLayoutBytes(int32_t offset, const void* bytes, int32_t count) {
  if (offset < 0 || count < 0 || offset > used_ - count) return false;
  auto* text = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
  std::memcpy(text + offset, bytes, size_t(count));
  gMemoryMgr->UnlockHandle(text_);
  return true;
}

// Rebuilds length_ from the bytes. A broken item ends the count, so positions behind it are not
// part of the length.
int32_t QZWriteEngine::CountPositions() {
  int32_t positions = 0;
  for (int32_t offset = 0;;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (IsPositioned(item)) ++positions;
    offset += item.size;
  }
  length_ = positions;
  return positions;
}

// Walks to position p and leaves in scan the state there. Paragraph and tab records at p are taken
// in, but the walk stops ahead of the first character record at p, so scan->offset lies between
// the two. Insertion code relies on this: text put there comes after the paragraph's leading
// records and before the records that change the look of what follows.
void QZWriteEngine::ComputeAttributesAt(int32_t p, Scan* scan) {
  // A remembered state 512 positions back saves walking from the start; it
  // is kept while the place asked for stays within 64 positions of where it
  // was made for, and made again otherwise.
  const int32_t mark = p - kScanDistance;
  // With a distance of 512 and a slack of 64, a state remembered at 488 was made for position 1000
  // and is kept for places from 936 to 1064.
  const bool keep = remembered_ != nullptr && remembered_->position + kScanDistance - p <= kScanSlack &&
                    p - remembered_->position - kScanDistance <= kScanSlack;
  // A state that is not kept is made again at the mark: the walk starts
  // from it only when it lies at or before the mark.
  int32_t position = 0;
  if (remembered_ != nullptr && remembered_->position < p && (keep || remembered_->position <= mark)) {
    CopyScan(remembered_->scan, scan);
    position = remembered_->position;
  } else {
    scan->before.Reset();
    scan->paragraph.Reset();
    scan->beforeTabs.Clear();
    scan->paragraphTabs.Clear();
    scan->offset = 0;
    scan->paraStartOffset = 0;
    scan->paraStart = 0;
    scan->wordStart = 0;
  }
  // This must follow the copy above, which reads the remembered state.
  if (!keep) ForgetScanState();
  // Within the first 512 positions mark is 0 or less, so nothing is recorded and the walk begins
  // at the start of the text.
  const bool record = !keep && mark > position;
  int32_t offset = scan->offset;
  for (;;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kRecord) {
      if (IsCharacterCode(item.unit)) {
        if (position == p) break;
        scan->before.Set(int16_t(item.unit), item.value);
      } else if (item.unit == qzattr::kTabChange) {
        scan->paragraphTabs.SetTab(uint32_t(item.value));
      } else {
        scan->paragraph.Set(int16_t(item.unit), item.value);
      }
      offset += item.size;
      continue;
    }
    if (position == p) break;
    offset += item.size;
    ++position;
    if (IsParagraphEnd(item)) {
      // Only at a paragraph end does the format gathered in paragraph move over to before, ready
      // for the next paragraph's leading records to change it.
      scan->before.MergeParagraph(scan->paragraph);
      scan->beforeTabs.CopyFrom(scan->paragraphTabs);
      scan->paraStartOffset = offset;
      scan->paraStart = position;
      scan->wordStart = position;
    } else if ((item.kind == Item::kCharacter && !IsQZWriteWordCharacter(item.unit)) ||
               (item.kind == Item::kObject && (item.unit == qzobj::kTab || item.unit == qzobj::kPicture))) {
      // A word begins after a character that is not part of words, and after a tab or picture.
      // Other objects that do not end a paragraph leave the word running.
      scan->wordStart = position;
    }
    if (record && position == mark) {
      // The state as the walk arrives at the mark, before its records.
      scan->offset = offset;
      remembered_ = std::make_unique<RememberedScan>();
      remembered_->position = position;
      CopyScan(*scan, &remembered_->scan);
    }
  }
  scan->offset = offset;
}

void QZWriteEngine::ForgetScanState() { remembered_.reset(); }

int32_t QZWriteEngine::GetScanStatePosition() const { return remembered_ != nullptr ? remembered_->position : 0; }

// A change behind the remembered offset cannot affect the remembered state, so it survives
// ordinary typing. With the state at offset 1000, a change at 1000 drops it and one at 1002 keeps
// it.
void QZWriteEngine::TextChangedAt(int32_t offset) {
  if (remembered_ != nullptr && offset <= remembered_->scan.offset) ForgetScanState();
}

// Clamps the range to the text and rebuilds every stored value from the bytes, in three walks: up
// to start, through the selected items, and on to the end of the last touched paragraph. A
// reversed range becomes an empty one at start. Edits that move bytes must end here or adjust the
// stored values themselves, as PlainInsertChar does.
void QZWriteEngine::SetSelection(int32_t start, int32_t end) {
  if (start < 0) start = 0;
  if (start > length_) start = length_;
  if (end > length_) end = length_;
  if (end < start) end = start;
  Scan scan;
  ComputeAttributesAt(start, &scan);
  selStart_ = start;
  selEnd_ = end;
  startOffset_ = scan.offset;
  paraStartOffset_ = scan.paraStartOffset;
  paraStart_ = scan.paraStart;
  wordStart_ = scan.wordStart;
  paraEnds_ = breaks_ = 0;
  endsWithParaEnd_ = reachesEnd_ = endOfTextMark_ = spaceAtEnd_ = pictureSelected_ = false;
  states_.SetAll();
  before_.Assign(scan.before);
  beforeTabs_.CopyFrom(scan.beforeTabs);
  // The selection starts from the characters' look before it and its own paragraph's format; the
  // records met below then change it.
  selection_.Assign(scan.before);
  selection_.MergeParagraph(scan.paragraph);
  selectionTabs_.CopyFrom(scan.paragraphTabs);

  int32_t offset = startOffset_;
  int32_t position = start;
  paraRangeLeadSize_ = 0;
  int32_t trailingCharacterRecords = 0;
  Item last;
  int32_t lastOffset = 0;
  if (end > start) {
    bool passed = false;
    // The selected items and the records among them.
    while (position < end) {
      const Item item = ItemAt(offset);
      if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
      offset += item.size;
      if (item.kind == Item::kRecord) {
        if (item.unit == qzattr::kTabChange)
          selectionTabs_.SetTab(uint32_t(item.value));
        else
          selection_.Set(int16_t(item.unit), item.value);
        // Records ahead of the first selected item only set the look the selection starts with. A
        // record after an item means the code changes inside the range, so it is no longer
        // uniform.
        if (passed) states_.SetState(int16_t(item.unit), 0);
        continue;
      }
      passed = true;
      ++position;
      last = item;
      lastOffset = offset - item.size;
      if (IsParagraphEnd(item)) ++paraEnds_;
      if (IsBreak(item)) ++breaks_;
    }
    endsWithParaEnd_ = IsParagraphEnd(last);
    spaceAtEnd_ = last.kind == Item::kCharacter && IsSpace(last.unit);
    // An expression counts as a picture when the first item of its value that is not a record is
    // one.
    pictureSelected_ = end - start == 1 && last.kind == Item::kObject &&
                       (last.unit == qzobj::kPicture ||
                        (last.unit == qzobj::kExpression && ExpressionPictureAt(lastOffset) >= 0));
    // Taken before the records behind the selection are read: these are the attributes of the last
    // selected item, while after_ goes on to become those of the item that follows.
    endParagraph_.Assign(selection_);
    endParagraphTabs_.CopyFrom(selectionTabs_);
    after_.Assign(selection_);
    afterTabs_.CopyFrom(selectionTabs_);
    // The records that follow, up to the next item.
    for (;;) {
      const Item item = ItemAt(offset);
      if (item.kind != Item::kRecord) break;
      if (item.unit == qzattr::kTabChange)
        afterTabs_.SetTab(uint32_t(item.value));
      else
        after_.Set(int16_t(item.unit), item.value);
      // When the selection ends with a paragraph end, the records behind it already belong to the
      // next paragraph. Their sizes are summed by kind, so that the character ones can be left out
      // of the paragraph range further down.
      if (endsWithParaEnd_) {
        if (IsCharacterCode(item.unit))
          trailingCharacterRecords += item.size;
        else
          paraRangeLeadSize_ += item.size;
      }
      offset += item.size;
    }
  } else {
    endParagraph_.Assign(selection_);
    endParagraphTabs_.CopyFrom(selectionTabs_);
    after_.Assign(selection_);
    afterTabs_.CopyFrom(selectionTabs_);
  }
  // For a range the end offset lies past the records that follow it, so removing the range removes
  // these too and the edit has to write back what still applies. For a caret both offsets are
  // equal and the records stay behind it.
  endOffset_ = end > start ? offset : startOffset_;
  wordEnd_ = end;
  paraRangeEnd_ = end;

  if (endsWithParaEnd_) {
    // The next paragraph's leading records were passed: the range ends
    // after them, before the character records among them.
    paraRangeEndOffset_ = endOffset_ - trailingCharacterRecords;
    reachesEnd_ = end == length_;
  } else {
    // Walks on to the paragraph's end and through the next paragraph's leading records. Along the
    // way wordEnd_ takes in the rest of the word and one space: in "foo bar" with the caret at 1
    // it passes "oo" and the space and stops at 4. After a selected space the word is already
    // complete.
    bool wordGoes = !(last.kind == Item::kCharacter && IsSpace(last.unit));
    bool spaceTaken = false;
    bool firstItem = true;
    bool afterParagraphEnd = false;
    for (;;) {
      const Item item = ItemAt(offset);
      if (item.kind == Item::kEnd || item.kind == Item::kBroken) {
        reachesEnd_ = true;
        break;
      }
      if (item.kind == Item::kRecord) {
        // Past the paragraph end only paragraph and tab records are read, and the first character
        // record stops the walk. after_ and afterTabs_ then hold the next paragraph's format, and
        // paraRangeLeadSize_ the bytes of those records.
        if (afterParagraphEnd) {
          if (IsCharacterCode(item.unit)) break;
          if (item.unit == qzattr::kTabChange)
            afterTabs_.SetTab(uint32_t(item.value));
          else
            after_.Set(int16_t(item.unit), item.value);
          paraRangeLeadSize_ += item.size;
        } else if (IsCharacterCode(item.unit) && firstItem) {
          after_.Set(int16_t(item.unit), item.value);
        }
        offset += item.size;
        continue;
      }
      if (afterParagraphEnd) break;
      // The word end.
      if (wordGoes) {
        if (item.kind == Item::kCharacter && IsQZWriteWordCharacter(item.unit) && !spaceTaken) {
          ++wordEnd_;
        } else if (item.kind == Item::kObject && item.unit >= qzobj::kFirstShown && !spaceTaken) {
          ++wordEnd_;
        } else if (item.kind == Item::kCharacter && IsSpace(item.unit) && !spaceTaken) {
          ++wordEnd_;
          spaceTaken = true;
          spaceAtEnd_ = true;
        } else {
          // A caret right before a character that is neither a word character nor a space, or
          // before a paragraph end, has that single item as its word.
          if (firstItem && end == start && !(item.kind == Item::kCharacter && IsSpace(item.unit)) &&
              (IsParagraphEnd(item) || item.kind == Item::kCharacter)) {
            wordStart_ = start;
            wordEnd_ = start + 1;
          }
          wordGoes = false;
        }
      }
      firstItem = false;
      offset += item.size;
      ++paraRangeEnd_;
      if (IsParagraphEnd(item)) afterParagraphEnd = true;
    }
    paraRangeEndOffset_ = offset;
  }
  // The end of the text closes the last paragraph without a mark of its own, so it is counted as a
  // paragraph end: selecting all of "ab" gives a count of 1.
  if (end == length_ && !endsWithParaEnd_) {
    ++paraEnds_;
    endOfTextMark_ = true;
  }
  // A caret at the start of a paragraph takes the look of the text behind it, not that of the
  // preceding paragraph's end.
  if (end == start && start == paraStart_) selection_.MergeCharacter(after_);
}

namespace {
// Where a word ends for the keys' moves.
bool IsQZWriteBreakOpportunity(const QZWriteEngine::Item& item) {
  if (IsParagraphEnd(item)) return true;
  if (item.kind == QZWriteEngine::Item::kCharacter) return !IsQZWriteWordCharacter(item.unit);
  return item.kind == QZWriteEngine::Item::kObject && item.unit < qzobj::kFirstShown;
}
}  // namespace

// Returns the position after the last break opportunity before the selection, or the paragraph's
// start. In "foo bar" a caret at 6 gives 4, and a caret at 4, right after the space, gives 4 as
// well.
int32_t QZWriteEngine::GetWordStartBefore() const {
  // A paragraph end is a break opportunity: the walk starts at the paragraph.
  int32_t offset = paraStartOffset_, position = paraStart_, start = paraStart_;
  while (position < selStart_) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    offset += item.size;
    if (item.kind == Item::kRecord) continue;
    ++position;
    if (IsQZWriteBreakOpportunity(item)) start = position;
  }
  return start;
}

// Counts from the end of the selection and stops ahead of the first break opportunity, so it
// returns selEnd_ unchanged when one follows directly.
int32_t QZWriteEngine::GetWordEndAfter() const {
  int32_t offset = endOffset_, position = selEnd_;
  for (;;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) return position;
    offset += item.size;
    if (item.kind == Item::kRecord) continue;
    if (IsQZWriteBreakOpportunity(item)) return position;
    ++position;
  }
}

// The position returned lies before the paragraph end mark, or at the end of the text when there
// is none.
int32_t QZWriteEngine::GetParagraphEnd() const {
  int32_t offset = endOffset_, position = selEnd_;
  for (;;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) return position;
    offset += item.size;
    if (item.kind == Item::kRecord) continue;
    if (IsParagraphEnd(item)) return position;
    ++position;
  }
}

// Stricter than SetSelection: negative or reversed ranges are refused and leave the selection as
// it was. Values past the end are cut to the length before the two are compared.
bool QZWriteEngine::SelectRange(int32_t start, int32_t end) {
  if (start < 0 || end < 0) return false;
  const int32_t s = start > length_ ? length_ : start;
  const int32_t e = end > length_ ? length_ : end;
  if (e < s) return false;
  SetSelection(s, e);
  return true;
}

void QZWriteEngine::GetSelection(int32_t* start, int32_t* end) const {
  if (start != nullptr) *start = selStart_;
  if (end != nullptr) *end = selEnd_;
}

// Applies the records between two offsets in their order, so the last of a code wins. Tab changes
// are left out, as they describe a list of stops and not a single value.
void QZWriteEngine::ApplyRecords(int32_t from, int32_t to, QZWriteProperties* attributes) const {
  for (int32_t offset = from; offset < to;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kRecord && item.unit != qzattr::kTabChange)
      attributes->Set(int16_t(item.unit), item.value);
    offset += item.size;
  }
}

// Returns 2 when one of the codes 0 to 5 varies in the selection, 0 when they are uniform and at
// least one is not zero, and 1 when all are zero. The mixed case wins even if a set code was seen
// first.
int32_t QZWriteEngine::PlainState() const {
  bool any = false;
  for (int16_t code = 0; code <= 5; ++code) {
    if (!IsUniform(code)) return 2;
    if (selection_.Get(code) != 0) any = true;
  }
  return any ? 0 : 1;
}

// Opens a gap at offset and fills it. bytes must not point into the text block, because resizing
// may move the block and the shift overwrites it. Neither length_ nor the selection is touched;
// that is the caller's part.
int16_t QZWriteEngine::InsertBytes(int32_t offset, const void* bytes, int32_t count) {
  if (count <= 0) return 0;
  if (text_ == nullptr || offset < 0 || offset > used_) return kQZWriteBadRange;
  // A block that must grow gets 64 spare bytes, so the next typed characters fit without another
  // resize. The handle's size may therefore exceed used_.
  if (gMemoryMgr->GetHandleSize(text_) < used_ + count && !gMemoryMgr->SetHandleSize(text_, used_ + count + 64))
    return kQZWriteNoMemory;
  TextChangedAt(offset);
  auto* data = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
  std::memmove(data + offset + count, data + offset, size_t(used_ - offset));
  std::memcpy(data + offset, bytes, size_t(count));
  gMemoryMgr->UnlockHandle(text_);
  used_ += count;
  if (undo_ != nullptr) undo_->LogChange(kQZWriteInserted, offset, bytes, count);
  return 0;
}

int16_t QZWriteEngine::RemoveBytes(int32_t offset, int32_t count) {
  if (count <= 0) return 0;
  if (text_ == nullptr || offset < 0 || offset + count > used_) return kQZWriteBadRange;
  TextChangedAt(offset);
  auto* data = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
  // Logged before the shift, while the removed bytes are still in place. The block keeps its size;
  // only used_ goes down.
  if (undo_ != nullptr) undo_->LogChange(kQZWriteRemoved, offset, data + offset, count);
  std::memmove(data + offset, data + offset + count, size_t(used_ - offset - count));
  gMemoryMgr->UnlockHandle(text_);
  used_ -= count;
  return 0;
}

// The same number of bytes goes in as comes out, so offsets behind it hold. The undo object sees a
// removal followed by an insertion at the same offset.
int16_t QZWriteEngine::ReplaceBytes(int32_t offset, const void* bytes, int32_t count) {
  if (count <= 0) return 0;
  if (text_ == nullptr || offset < 0 || offset + count > used_) return kQZWriteBadRange;
  TextChangedAt(offset);
  auto* data = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
  if (undo_ != nullptr) {
    undo_->LogChange(kQZWriteRemoved, offset, data + offset, count);
    undo_->LogChange(kQZWriteInserted, offset, bytes, count);
  }
  std::memmove(data + offset, bytes, size_t(count));
  gMemoryMgr->UnlockHandle(text_);
  return 0;
}

// The first two bytes stay zero: they are the escape unit by which ItemAt tells a record from a
// character.
int16_t QZWriteEngine::InsertRecord(int32_t offset, uint16_t code, int32_t value) {
  uint8_t record[8] = {};
  std::memcpy(record + 2, &code, 2);
  std::memcpy(record + 4, &value, 4);
  return InsertBytes(offset, record, 8);
}

// Skips paragraph and tab records only, and returns the offset of the first character record or
// item.
int32_t QZWriteEngine::LeadingRecordsEnd(int32_t offset) const {
  for (;;) {
    const Item item = ItemAt(offset);
    if (item.kind != Item::kRecord || IsCharacterCode(item.unit)) return offset;
    offset += item.size;
  }
}

// Writes the typing look around the insertion point before the text goes in, and moves offset to
// where that text belongs. For each character code, b holds before the point, s is what is typed
// with and a holds after it. With b 0, s 1 and a 0 a record of 1 goes ahead of offset and one of 0
// behind it, so the text behind keeps its look.
int16_t QZWriteEngine::FlushTypingAttributes(int32_t* offset) {
  for (int16_t code = 0; code <= qzattr::kLastCharacter; ++code) {
    const int32_t b = before_.Get(code), s = selection_.Get(code), a = after_.Get(code);
    if (s != b) {
      // From here on the typed look is what holds before the caret, so the next character typed
      // with it needs no new leading record.
      before_.Set(code, s);
      if (int16_t error = InsertRecord(*offset, uint16_t(code), s)) return error;
      *offset += 8;
    }
    // At the end of the text there is nothing behind whose look must be kept, so no closing record
    // is written.
    if (*offset < used_) {
      // Where b and a differ, a record of this code already stands at the point. It is taken out
      // so that the closing record below is not a second one; when s equals a, the leading record
      // alone serves both.
      if (b != a) {
        // The record of that code among those at the insertion point.
        for (int32_t at = *offset;;) {
          const Item item = ItemAt(at);
          if (item.kind != Item::kRecord) break;
          if (item.unit == uint16_t(code)) {
            if (int16_t error = RemoveBytes(at, 8)) return error;
            break;
          }
          at += item.size;
        }
      }
      if (s != a)
        if (int16_t error = InsertRecord(*offset, uint16_t(code), a)) return error;
    }
  }
  return 0;
}

// SetSelection derives the look from the text and would lose one chosen for typing but not yet
// written, so a caret gets it back afterwards. A range shows what its text says.
void QZWriteEngine::Recompute(int32_t start, int32_t end) {
  QZWriteProperties typing;
  typing.Assign(selection_);
  const bool caret = start == end;
  SetSelection(start, end);
  if (caret) selection_.MergeCharacter(typing);
}

// byteCount measures the bytes and count the positions in them; they differ as soon as records or
// objects are included, and length_ is only right if count is. Afterwards the inserted text is
// selected.
int16_t QZWriteEngine::PlainInsertText(const uint8_t* bytes, int32_t byteCount, int32_t count) {
  if (HasSelection())
    if (int16_t error = PlainDeleteSelection()) return error;
  int32_t offset = startOffset_;
  if (int16_t error = FlushTypingAttributes(&offset)) return error;
  if (int16_t error = InsertBytes(offset, bytes, byteCount)) return error;
  length_ += count;
  const int32_t start = selStart_;
  Recompute(start, start + count);
  return 0;
}

// Types one unit without walking the text again, by moving the stored values along. unit must not
// be 0, which ItemAt would read as the start of a record or object.
int16_t QZWriteEngine::PlainInsertChar(uint16_t unit) {
  uint8_t bytes[2];
  std::memcpy(bytes, &unit, 2);
  if (HasSelection())
    if (int16_t error = PlainDeleteSelection()) return error;
  // Read after the selection is deleted, because that deletion recomputes the paragraph range the
  // difference is added to.
  const int32_t usedBefore = used_;
  int32_t offset = startOffset_;
  if (int16_t error = FlushTypingAttributes(&offset)) return error;
  if (int16_t error = InsertBytes(offset, bytes, 2)) return error;
  ++length_;
  if (unit == 13) {
    // A new paragraph: its format comes from a walk.
    Recompute(selStart_ + 1, selStart_ + 1);
    return 0;
  }
  // The caret moves past the character without a walk: the attributes
  // around it stay those of the typing and of the text after it, and the
  // records written for the typing lie between the two offsets.
  ++selStart_;
  ++selEnd_;
  startOffset_ = endOffset_ = offset + 2;
  // Grows by all bytes written, records included. When a record goes in on each side of the
  // character that is 8 + 2 + 8 = 18 bytes, while the caret's offset moves by only 10.
  paraRangeEndOffset_ += used_ - usedBefore;
  ++paraRangeEnd_;
  ++wordEnd_;
  if (!IsQZWriteWordCharacter(unit)) wordStart_ = selStart_;
  // At the end of the text nothing follows: the typing look holds after.
  if (startOffset_ == used_) after_.MergeCharacter(selection_);
  return 0;
}

int16_t QZWriteEngine::PlainInsertParagraphEnd() {
  if (HasSelection())
    if (int16_t error = PlainDeleteSelection()) return error;
  int32_t offset = startOffset_;
  if (int16_t error = FlushTypingAttributes(&offset)) return error;
  const uint16_t unit = 13;
  if (int16_t error = InsertBytes(offset, &unit, 2)) return error;
  ++length_;
  ++selEnd_;
  return 0;
}

int16_t QZWriteEngine::PlainInsertBreak(uint16_t kind) {
  if (HasSelection())
    if (int16_t error = PlainDeleteSelection()) return error;
  int32_t offset = startOffset_;
  if (int16_t error = FlushTypingAttributes(&offset)) return error;
  // A break is an object of 14 bytes, a 12-byte header and a payload of one paragraph end unit.
  // The unit lies inside the object, so the whole takes one position. The shown size stays 0.
  uint8_t bytes[14] = {};
  const int32_t size = 2;
  const uint16_t paragraphEnd = 13;
  std::memcpy(bytes + 2, &kind, 2);
  std::memcpy(bytes + 4, &size, 4);
  std::memcpy(bytes + 12, &paragraphEnd, 2);
  if (int16_t error = InsertBytes(offset, bytes, 14)) return error;
  ++length_;
  ++selEnd_;
  return 0;
}

// shown is the part of the payload counted as shown and may not exceed size. The object takes one
// position whatever its size.
int16_t QZWriteEngine::PlainInsertObject(uint16_t kind, const void* payload, int32_t size, int32_t shown) {
  if (size < 0 || shown < 0 || shown > size || kind < qzobj::kFirstObject) return kQZWriteBadRange;
  if (HasSelection())
    if (int16_t error = PlainDeleteSelection()) return error;
  const int32_t usedBefore = used_;
  int32_t offset = startOffset_;
  if (int16_t error = FlushTypingAttributes(&offset)) return error;
  uint8_t header[12] = {};
  std::memcpy(header + 2, &kind, 2);
  std::memcpy(header + 4, &size, 4);
  std::memcpy(header + 8, &shown, 4);
  if (int16_t error = InsertBytes(offset, header, 12)) return error;
  if (int16_t error = InsertBytes(offset + 12, payload, size)) {
    // A header without its payload would swallow the text behind it as its own bytes, so it is
    // taken out again.
    RemoveBytes(offset, 12);
    return error;
  }
  ++length_;
  if (kind == qzobj::kColumnBreak || kind == qzobj::kPageBreak) {
    // These objects end a paragraph, so the paragraph's start and format change and have to come
    // from a walk.
    Recompute(selStart_ + 1, selStart_ + 1);
    return 0;
  }
  // An empty selection after the object, as for a typed character.
  ++selStart_;
  ++selEnd_;
  startOffset_ = endOffset_ = offset + 12 + size;
  paraRangeEndOffset_ += used_ - usedBefore;
  ++paraRangeEnd_;
  ++wordEnd_;
  if (kind == qzobj::kTab || kind == qzobj::kPicture) wordStart_ = selStart_;
  if (startOffset_ == used_) after_.MergeCharacter(selection_);
  return 0;
}

int16_t QZWriteEngine::InsertTab() {
  const uint8_t zeros[14] = {};
  return InsertObject(qzobj::kTab, zeros, 14, 14, true);
}

int16_t QZWriteEngine::InsertSoftHyphen() {
  // 0xAD is the Unicode soft hyphen, stored as the payload of an object so that the text can treat
  // it apart from ordinary characters.
  const uint16_t hyphen = 0xAD;
  return InsertObject(qzobj::kSoftHyphen, &hyphen, 2, 2, true);
}

// Writes the records that turn one paragraph format into another, one after the other from offset,
// and reports their total size. Passing the same properties as from and to writes tab changes
// alone, which PlainSetTabs uses. Codes that agree get no record.
int16_t QZWriteEngine::WriteParagraphChanges(int32_t offset, const QZWriteProperties& from,
                                             const QZWriteTabs& fromTabs, const QZWriteProperties& to,
                                             const QZWriteTabs& toTabs, int32_t* written) {
  *written = 0;
  for (int16_t code = qzattr::kFirstParagraph; code <= qzattr::kLastParagraph; ++code) {
    if (from.Get(code) == to.Get(code)) continue;
    if (int16_t error = InsertRecord(offset + *written, uint16_t(code), to.Get(code))) return error;
    *written += 8;
  }
  // Removals first, then additions.
  for (int32_t i = 0; i < fromTabs.GetCount(); ++i) {
    const uint32_t stop = fromTabs.GetAt(i);
    if (toTabs.ContainsValue(stop)) continue;
    uint32_t replacement = 0;
    // A stop in the new list at the same position replaces the old one through its own record, so
    // no removal is needed.
    if (toTabs.FindTab(TabPosition(stop), &replacement)) continue;
    // A record with the bare position, its kind left at 0, means that the stop there is removed.
    if (int16_t error = InsertRecord(offset + *written, qzattr::kTabChange, int32_t(uint16_t(TabPosition(stop)))))
      return error;
    *written += 8;
  }
  for (int32_t i = 0; i < toTabs.GetCount(); ++i) {
    const uint32_t stop = toTabs.GetAt(i);
    if (fromTabs.ContainsValue(stop)) continue;
    if (int16_t error = InsertRecord(offset + *written, qzattr::kTabChange, int32_t(stop))) return error;
    *written += 8;
  }
  return 0;
}

// Removes the selection and, when a paragraph end goes with it, joins the paragraphs and settles
// which format the joined one has. All formats are read first; then the bytes are changed from the
// highest offset down. The caret ends at the start with the look of the first deleted item, so
// typing replaces text in its own style.
int16_t QZWriteEngine::PlainDeleteSelection() {
  if (!HasSelection()) return 0;
  const int32_t start = selStart_;
  // 1. The attributes of the first selected item.
  QZWriteProperties first;
  first.Assign(before_);
  for (int32_t at = startOffset_;;) {
    const Item item = ItemAt(at);
    if (item.kind != Item::kRecord || !IsCharacterCode(item.unit)) break;
    if (item.unit <= qzattr::kLastCharacter) first.Set(int16_t(item.unit), item.value);
    at += item.size;
  }
  const bool merges = paraEnds_ != 0 || breaks_ != 0;
  // Text of the first paragraph survives ahead of the selection only when the selection did not
  // start at that paragraph's start.
  const bool beganInside = start != paraStart_;
  QZWriteProperties firstFormat, followFormat;
  QZWriteTabs firstTabs, followTabs;
  int32_t leadStart = paraStartOffset_, leadEnd = paraStartOffset_;
  int32_t followStart = -1, followEnd = -1;
  if (merges) {
    // The first selected paragraph's format and its leading records.
    firstFormat.Assign(before_);
    firstTabs.CopyFrom(beforeTabs_);
    for (int32_t at = paraStartOffset_;;) {
      const Item item = ItemAt(at);
      if (item.kind != Item::kRecord || IsCharacterCode(item.unit)) break;
      if (item.unit == qzattr::kTabChange)
        firstTabs.SetTab(uint32_t(item.value));
      else
        firstFormat.Set(int16_t(item.unit), item.value);
      at += item.size;
      leadEnd = at;
    }
    // The leading records of the paragraph after the merged one.
    followFormat.Assign(after_);
    followTabs.CopyFrom(afterTabs_);
    if (!endsWithParaEnd_) {
      if (!reachesEnd_) {
        // SetSelection has already read these records into after_ and afterTabs_; only their place
        // is needed here.
        followEnd = paraRangeEndOffset_;
        followStart = paraRangeEndOffset_ - paraRangeLeadSize_;
      }
    } else {
      // With the last paragraph end selected, the text behind the selection joins the merged
      // paragraph. The paragraph that follows the merge is then one further on, so its format is
      // found by walking past the next paragraph end.
      int32_t at = endOffset_;
      for (;;) {
        const Item item = ItemAt(at);
        if (item.kind == Item::kEnd || item.kind == Item::kBroken) {
          at = -1;
          break;
        }
        at += item.size;
        if (IsParagraphEnd(item)) break;
      }
      if (at >= 0) {
        followStart = at;
        for (;;) {
          const Item item = ItemAt(at);
          if (item.kind != Item::kRecord || IsCharacterCode(item.unit)) break;
          if (item.unit == qzattr::kTabChange)
            followTabs.SetTab(uint32_t(item.value));
          else
            followFormat.Set(int16_t(item.unit), item.value);
          at += item.size;
        }
        followEnd = at;
      }
    }
  }
  QZWriteProperties merged;
  QZWriteTabs mergedTabs;
  // The format follows the text that remains. In two paragraphs "ab" and "cd", deleting positions
  // 1 to 4 leaves "ad" with the first format. Deleting 0 to 4 leaves "d" with the format of the
  // paragraph it was in, and deleting 0 to 3 leaves "cd" with the format found after the
  // selection.
  if (beganInside) {
    merged.Assign(firstFormat);
    mergedTabs.CopyFrom(firstTabs);
  } else if (endsWithParaEnd_) {
    merged.Assign(after_);
    mergedTabs.CopyFrom(afterTabs_);
  } else {
    merged.Assign(endParagraph_);
    mergedTabs.CopyFrom(endParagraphTabs_);
  }
  // From the highest offset down, so that the lower ones hold.
  int32_t written = 0;
  if (merges && followStart >= 0) {
    // The next paragraph's records describe its difference from the one before it, which is now
    // the merged one, so they are written anew against merged to keep its format as it was.
    if (int16_t error = RemoveBytes(followStart, followEnd - followStart)) return error;
    if (int16_t error = WriteParagraphChanges(followStart, merged, mergedTabs, followFormat, followTabs, &written))
      return error;
  }
  const bool reachedEnd = endOffset_ >= used_ || (selEnd_ == length_);
  const int32_t removed = selEnd_ - selStart_;
  if (int16_t error = RemoveBytes(startOffset_, endOffset_ - startOffset_)) return error;
  // The removed bytes included the character records that led from the look before the range to
  // the one behind it. Their net effect is written back here, unless no text is left behind.
  if (!reachedEnd) {
    int32_t at = startOffset_;
    for (int16_t code = 0; code < qzattr::kFirstParagraph; ++code) {
      if (after_.Get(code) == before_.Get(code)) continue;
      if (int16_t error = InsertRecord(at, uint16_t(code), after_.Get(code))) return error;
      at += 8;
    }
  }
  length_ -= removed;
  if (merges) {
    // The merged paragraph's own records replace the first one's.
    if (int16_t error = RemoveBytes(leadStart, leadEnd - leadStart)) return error;
    if (int16_t error = WriteParagraphChanges(leadStart, before_, beforeTabs_, merged, mergedTabs, &written))
      return error;
  }
  SetSelection(start, start);
  selection_.MergeCharacter(first);
  return 0;
}

// Applies a character code to the selection or passes a paragraph code on. A caret only changes
// the typing look; no bytes move until FlushTypingAttributes writes it with the next insertion. A
// value the whole selection already has leaves the text alone.
int16_t QZWriteEngine::PlainSetProperty(int16_t code, int32_t value) {
  if (code < 0 || code > qzattr::kTabChange) return 0;
  if (code != qzattr::kTabChange && selection_.Get(code) == value && IsUniform(code)) return 0;
  if (!IsCharacterCode(uint16_t(code))) return SetParagraphProperty(code, value);
  if (!HasSelection()) {
    selection_.Set(code, value);
    return 0;
  }
  const int32_t start = selStart_, end = selEnd_;
  const bool atTextEnd = end == length_;
  ForgetScanState();
  const int32_t afterValue = after_.Get(code);
  // Remove the code's records inside the range, from the end down.
  int32_t rangeEnd = endOffset_;
  // Every record of this code inside the range would override the new value, so they go. The range
  // includes the records directly behind the last selected item, whose effect is restored from
  // afterValue.
  for (int32_t at = startOffset_; at < rangeEnd;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kRecord && item.unit == uint16_t(code)) {
      if (int16_t error = RemoveBytes(at, 8)) return error;
      rangeEnd -= 8;
      continue;
    }
    at += item.size;
  }
  // The closing record goes in first because it lies at the higher offset. Setting 1 on a range
  // between text of value 0 gives a record of 1 at the start and one of 0 at the end; where a
  // neighbour already has the value, its record is not needed.
  if (!atTextEnd && afterValue != value)
    if (int16_t error = InsertRecord(rangeEnd, uint16_t(code), afterValue)) return error;
  if (before_.Get(code) != value)
    if (int16_t error = InsertRecord(startOffset_, uint16_t(code), value)) return error;
  SetSelection(start, end);
  return 0;
}

// Paragraph codes act on whole paragraphs, so the range runs from the start of the first touched
// paragraph through the leading records of the one after the last. For a tab change, value is a
// stop, and only records at the same tab position are concerned.
int16_t QZWriteEngine::SetParagraphProperty(int16_t code, int32_t value) {
  ForgetScanState();
  const int32_t start = selStart_, end = selEnd_;
  QZWriteProperties typing;
  typing.Assign(selection_);
  const bool tab = code == qzattr::kTabChange;
  const uint32_t stop = uint32_t(value);
  int32_t rangeEnd = paraRangeEndOffset_;
  const bool toEnd = reachesEnd_;
  // Remove the code's records in the range (tab records at that position).
  for (int32_t at = paraStartOffset_; at < rangeEnd;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kRecord && item.unit == uint16_t(code) &&
        (!tab || TabPosition(uint32_t(item.value)) == TabPosition(stop))) {
      if (int16_t error = RemoveBytes(at, 8)) return error;
      rangeEnd -= 8;
      continue;
    }
    at += item.size;
  }
  // Restore the following paragraph's value among its leading records.
  if (!toEnd) {
    if (!tab) {
      if (after_.Get(code) != value)
        if (int16_t error = InsertRecord(rangeEnd, uint16_t(code), after_.Get(code))) return error;
    } else {
      // The next paragraph must come out with the stop it had. After a removal its old stop is
      // added again; after an addition it gets its old stop back, or a removal if it had none
      // there. If it already had this very stop, nothing is written.
      uint32_t afterStop = 0;
      const bool has = afterTabs_.FindTab(TabPosition(stop), &afterStop);
      if (TabKind(stop) == 0) {
        if (has)
          if (int16_t error = InsertRecord(rangeEnd, qzattr::kTabChange, int32_t(afterStop))) return error;
      } else if (!afterTabs_.ContainsValue(stop)) {
        const int32_t restore = has ? int32_t(afterStop) : int32_t(uint16_t(TabPosition(stop)));
        if (int16_t error = InsertRecord(rangeEnd, qzattr::kTabChange, restore)) return error;
      }
    }
  }
  bool needed = false;
  if (!tab) {
    needed = before_.Get(code) != value;
  } else {
    uint32_t old = 0;
    // Setting a stop that already holds before the paragraph, or removing one that does not exist
    // there, needs no record.
    needed = beforeTabs_.FindTab(TabPosition(stop), &old) ? old != stop : TabKind(stop) != 0;
  }
  if (needed)
    if (int16_t error = InsertRecord(paraStartOffset_, uint16_t(code), value)) return error;
  SetSelection(start, end);
  if (start == end) selection_.MergeCharacter(typing);
  return 0;
}

void QZWriteEngine::BeginUndoAction(int16_t kind, int16_t argument) {
  if (undo_ != nullptr) undo_->BeginAction(this, kind, argument);
}

// A failed action is cancelled instead of closed, so callers hand over the error code of the whole
// edit.
void QZWriteEngine::EndUndoAction(int16_t error) {
  if (undo_ == nullptr) return;
  if (error == 0)
    undo_->PrepareEnd();
  else
    undo_->CancelAction();
}

// length_ is set first because SetSelection clamps to it; with the old length a selection in
// restored text could be cut short.
void QZWriteEngine::RestoreState(int32_t length, int32_t start, int32_t end) {
  length_ = length;
  SetSelection(start, end);
}

int16_t QZWriteEngine::SetProperty(int16_t code, int32_t value) {
  // Setting a character code at a caret changes only the typing look and no bytes, so it opens no
  // undo action.
  const bool opens = startOffset_ != endOffset_ || code >= qzattr::kFirstParagraph;
  if (!opens) return PlainSetProperty(code, value);
  return Logged(0, code, [&] { return PlainSetProperty(code, value); });
}

int16_t QZWriteEngine::InsertText(const uint8_t* bytes, int32_t byteCount, int32_t count) {
  return Logged(5, 0, [&] { return PlainInsertText(bytes, byteCount, count); });
}

int16_t QZWriteEngine::InsertChar(uint16_t unit) {
  return Logged(4, 0, [&] { return PlainInsertChar(unit); });
}

// Opens no undo action of its own, unlike InsertChar, though the byte changes are still reported
// to the undo object when there is one.
int16_t QZWriteEngine::InsertPlaceholder() { return PlainInsertChar(7); }

int16_t QZWriteEngine::InsertParagraphEnd() {
  return Logged(4, 0, [&] { return PlainInsertParagraphEnd(); });
}

int16_t QZWriteEngine::InsertBreak(uint16_t kind) {
  return Logged(3, int16_t(kind), [&] { return PlainInsertBreak(kind); });
}

// With logged false no action is opened here; InsertBytes still reports the bytes when an undo
// object is set.
int16_t QZWriteEngine::InsertObject(uint16_t kind, const void* payload, int32_t size, int32_t shown, bool logged) {
  if (!logged) return PlainInsertObject(kind, payload, size, shown);
  return Logged(3, int16_t(kind), [&] { return PlainInsertObject(kind, payload, size, shown); });
}

int16_t QZWriteEngine::DeleteSelection() {
  if (!HasSelection()) return 0;
  return Logged(6, 0, [&] { return PlainDeleteSelection(); });
}

// Gives all touched paragraphs the same list of stops: their tab records are removed, then one set
// is written at the first paragraph, and one at the next paragraph turns the list back into its
// own.
int16_t QZWriteEngine::PlainSetTabs(const QZWriteTabs& tabs) {
  ForgetScanState();
  const int32_t start = selStart_, end = selEnd_;
  int32_t rangeEnd = paraRangeEndOffset_;
  for (int32_t at = paraStartOffset_; at < rangeEnd;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind == Item::kRecord && item.unit == qzattr::kTabChange) {
      if (int16_t error = RemoveBytes(at, 8)) return error;
      rangeEnd -= 8;
      continue;
    }
    at += item.size;
  }
  // The reverse changes first, at the higher offset.
  int32_t written = 0;
  if (!reachesEnd_)
    if (int16_t error = WriteParagraphChanges(rangeEnd, after_, tabs, after_, afterTabs_, &written)) return error;
  if (int16_t error = WriteParagraphChanges(paraStartOffset_, before_, beforeTabs_, before_, tabs, &written))
    return error;
  Recompute(start, end);
  return 0;
}

int16_t QZWriteEngine::SetTabs(const QZWriteTabs& tabs) {
  return Logged(2, 0, [&] { return PlainSetTabs(tabs); });
}

// Sets the sides over the whole selection, and the top and bottom edges paragraph by paragraph.
// states says which borders are to be set. With three paragraphs and withInside, the first gets
// the outer top and bottom 0, the second gets inside on top and bottom 0, and the third gets
// inside on top and the outer bottom, so each shared edge is drawn by the lower paragraph.
int16_t QZWriteEngine::ApplyBorders(const QZWriteProperties& attributes, const QZWritePropertiesStates& states,
                                    bool withInside, int32_t inside) {
  const int32_t start = selStart_, end = selEnd_;
  // The starts of the selected paragraphs after the first.
  std::vector<int32_t> starts;
  int32_t position = start;
  for (int32_t at = startOffset_; position < end;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    at += item.size;
    if (!IsPositioned(item)) continue;
    ++position;
    if (IsParagraphEnd(item) && position < end) starts.push_back(position);
  }
  if (!endsWithParaEnd_ && end > start && !starts.empty() && starts.back() == end) starts.pop_back();
  int16_t error = 0;
  auto set = [&](int16_t code, int32_t value) {
    // The first error is kept and later calls do nothing, so the selection can still be put back
    // at the end.
    if (error == 0) error = PlainSetProperty(code, value);
  };
  for (int16_t code : {qzattr::kLeftBorder, qzattr::kRightBorder})
    if (states.Get(code) == 1) set(code, attributes.Get(code));
  if (starts.empty()) {
    for (int16_t code : {qzattr::kTopBorder, qzattr::kBottomBorder})
      if (states.Get(code) == 1) set(code, attributes.Get(code));
  } else {
    // An empty selection limits the paragraph code to the one paragraph the caret is in.
    SetSelection(start, start);
    if (states.Get(qzattr::kTopBorder) == 1) set(qzattr::kTopBorder, attributes.Get(qzattr::kTopBorder));
    if (withInside) set(qzattr::kBottomBorder, 0);
    for (size_t i = 0; i < starts.size() && error == 0; ++i) {
      SetSelection(starts[i], starts[i]);
      const bool last = i + 1 == starts.size();
      if (withInside) set(qzattr::kTopBorder, inside);
      if (!last) {
        if (withInside) set(qzattr::kBottomBorder, 0);
      } else if (states.Get(qzattr::kBottomBorder) == 1) {
        set(qzattr::kBottomBorder, attributes.Get(qzattr::kBottomBorder));
      }
    }
  }
  SetSelection(start, end);
  return error;
}

int16_t QZWriteEngine::SetBorders(int32_t on, int32_t inside) {
  QZWriteProperties attributes;
  QZWritePropertiesStates states(false);
  for (int16_t code = qzattr::kLeftBorder; code <= qzattr::kBottomBorder; ++code) {
    attributes.Set(code, on);
    states.SetState(code, 1);
  }
  return Logged(1, 0, [&] { return ApplyBorders(attributes, states, true, inside); });
}

// Keeps the look as well as the range, so a typing look that is not yet in the text survives until
// RestoreSelection.
void QZWriteEngine::SaveSelection(int32_t* start, int32_t* end) {
  saved_.Assign(selection_);
  savedStart_ = selStart_;
  savedEnd_ = selEnd_;
  if (start != nullptr) *start = savedStart_;
  if (end != nullptr) *end = savedEnd_;
}

void QZWriteEngine::RestoreSelection() {
  SetSelection(savedStart_, savedEnd_);
  // SetSelection has just replaced the look with the one in the text, so the saved one must be
  // assigned after it.
  selection_.Assign(saved_);
}

// Rewrites the characters one unit for one unit, so offsets and the selection stay valid during
// the loop and after it. Records and objects are passed over.
int16_t QZWriteEngine::PlainChangeCase(int32_t mode) {
  // What came before the character: nothing yet, a word character, another
  // character, or a record or object.
  enum Before { kNothing, kWordCharacter, kOtherCharacter, kEscape } before = kNothing;
  const bool atWordStart = selStart_ == wordStart_;
  for (int32_t at = startOffset_; at < endOffset_;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    if (item.kind != Item::kCharacter) {
      before = kEscape;
      at += item.size;
      continue;
    }
    const uint16_t unit = item.unit;
    uint16_t changed = unit;
    switch (mode) {
      case 0: changed = LowerCase(unit); break;
      case 1: changed = UpperCase(unit); break;
      case 2: {
        // Capitals go to the letter after a character that is not part of words, and after a
        // record or object. The first selected letter counts only if the selection begins at a
        // word's start, so selecting "ELLO" in "HELLO" gives "ello".
        const bool startsWord = (before == kNothing && atWordStart) || before == kOtherCharacter || before == kEscape;
        changed = startsWord ? UpperCase(unit) : LowerCase(unit);
        break;
      }
      // Swaps the case: a unit that its lower case leaves unchanged is tried in upper case, so
      // "aB" becomes "Ab". Units without case come back as they were.
      case 3: {
        changed = LowerCase(unit);
        if (changed == unit) changed = UpperCase(unit);
        break;
      }
      default: return 0;
    }
    if (changed != unit)
      if (int16_t error = ReplaceBytes(at, &changed, 2)) return error;
    before = IsQZWriteWordCharacter(unit) ? kWordCharacter : kOtherCharacter;
    at += item.size;
  }
  return 0;
}

int16_t QZWriteEngine::ChangeCase(int32_t mode) {
  if (!HasSelection() || mode < 0 || mode > 3) return 0;
  return Logged(8, int16_t(mode), [&] { return PlainChangeCase(mode); });
}

// Finds the value inside a field object's payload. A head of 14 bytes gives three lengths and an
// order flag, and the parts follow it. With lengths 4, 10 and 6 the payload must be 34 bytes; the
// value is 10 bytes long and starts 36 bytes after the object's offset, or 30 when the flag is 1.
bool QZWriteEngine::FieldValueAt(int32_t offset, int32_t* valueOffset, int32_t* valueSize) const {
  const Item item = ItemAt(offset);
  if (item.kind != Item::kObject || item.unit < qzobj::kPageNumber || item.unit == qzobj::kSoftHyphen ||
      item.unit == qzobj::kColumnBreak || item.unit == qzobj::kPageBreak || item.unit > qzobj::kRtfExpression ||
      item.value < 14)
    return false;
  uint8_t head[14];
  {
    const auto* text = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
    std::memcpy(head, text + offset + 12, 14);
    gMemoryMgr->UnlockHandle(text_);
  }
  const int32_t l = Load32(head), l1 = Load32(head + 4), l2 = Load32(head + 8);
  // The lengths must add up to the payload exactly. The sum is taken in 64 bits because three
  // large 32-bit lengths could wrap around to a matching number.
  if (l < 0 || l1 < 0 || l2 < 0 || int64_t(l) + l1 + l2 + 14 != item.value) return false;
  // The reference text comes first unless the order flag is 1.
  *valueOffset = offset + 12 + 14 + l + (head[12] == 1 ? 0 : l2);
  *valueSize = l1;
  return true;
}

// A value is made of the same items as the text, so ItemAt can walk it. Leading records are
// skipped and the first other item decides; the result is an offset in the whole text, or -1.
int32_t QZWriteEngine::ExpressionPictureAt(int32_t offset) const {
  int32_t value = 0, size = 0;
  if (ItemAt(offset).unit != qzobj::kExpression || !FieldValueAt(offset, &value, &size)) return -1;
  for (int32_t at = value; at < value + size;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kRecord) {
      at += item.size;
      continue;
    }
    // ItemAt checks sizes against the end of the text only, so the picture must also be shown to
    // end within the value.
    const bool picture = item.kind == Item::kObject && item.unit == qzobj::kPicture && item.value >= 24 &&
                         at + item.size <= value + size;
    return picture ? at : -1;
  }
  return -1;
}

// Takes over the holder and returns its index, or 0 when the object cannot hold one, in which case
// the holder is destroyed. Indexes start at 1 so that the zero bytes of a fresh picture record
// mean no holder.
int32_t QZWriteEngine::HoldPicture(int32_t offset, std::unique_ptr<VPictureHolder> holder) {
  const Item item = ItemAt(offset);
  if (holder == nullptr || item.kind != Item::kObject || item.unit != qzobj::kPicture || item.value < 24) return 0;
  // A run-time aid, not a change of the text: not logged. A picture that
  // has a holder already gets the new one in its place.
  auto* text = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
  int32_t index = 0;
  std::memcpy(&index, text + offset + 12 + kPictureCache, 4);
  if (index >= 1 && index <= int32_t(pictures_.size())) {
    pictures_[size_t(index - 1)] = std::move(holder);
  } else {
    pictures_.push_back(std::move(holder));
    index = int32_t(pictures_.size());
    std::memcpy(text + offset + 12 + kPictureCache, &index, 4);
  }
  gMemoryMgr->UnlockHandle(text_);
  return index;
}

namespace {

constexpr int16_t kNoSinglePicture = 1034;
constexpr int16_t kPictureSizeChange = 11;

}  // namespace

// Returns a new picture that belongs to the caller, or null. The stream can hold other kinds of
// value, so the kind is checked before the cast and a value of another kind is deleted.
VPicture* QZWriteDecodePicture(const uint8_t* bytes, int32_t size, uint8_t order) {
  if (bytes == nullptr || size <= 0 || (order != kOrderBig && order != kOrderLittle)) return nullptr;
  VValue* value = nullptr;
  VBlockStream reader(bytes, size);
  if (reader.OpenForRead() == 0) {
    reader.SetByteOrder(order, kKeepOrder);
    value = reader.ReadNewValue();
    (void)reader.CloseRead();
  }
  if (value != nullptr && value->GetValueKind() != kValueKindPicture) {
    delete value;
    value = nullptr;
  }
  return static_cast<VPicture*>(value);
}

// Returns a handle the caller must dispose of, or null. order is set only once the stream has
// opened, and is to be stored with the bytes, since QZWriteDecodePicture needs it to read them.
Handle QZWriteEncodePicture(VPicture* picture, uint8_t* order) {
  if (picture == nullptr || gMemoryMgr == nullptr) return nullptr;
  Handle body = nullptr;
  bool written = false;
  {
    VHandleStream stream(&body);
    if (stream.OpenForWrite() == 0) {
      int16_t source = 0, target = 0;
      stream.GetByteOrders(&source, &target);
      *order = uint8_t(target);
      stream.WriteObject(picture, true);
      written = stream.GetError() == 0;
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (!written && body != nullptr) {
    gMemoryMgr->DisposeHandle(body);
    body = nullptr;
  }
  return body;
}

// Returns the decoded picture of an object, decoding it on first use and keeping it in pictures_.
// The picture stays with its holder, so the caller must not delete it, and the pointer ends with
// ClearPictureCache or a replaced holder. The sizes and mode are filled in even if the picture
// cannot be decoded.
VPicture* QZWriteEngine::GetInlinePicture(int32_t offset, int32_t* width, int32_t* height, int16_t* drawMode) {
  *width = *height = 0;
  *drawMode = 5;
  const Item item = ItemAt(offset);
  if (item.kind != Item::kObject || item.unit != qzobj::kPicture || item.value < kPictureRecord) return nullptr;
  std::vector<uint8_t> stream;
  uint8_t order = 0;
  {
    const auto* text = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
    const uint8_t* d = text + offset + 12;
    std::memcpy(width, d, 4);
    std::memcpy(height, d + 4, 4);
    std::memcpy(drawMode, d + kPictureMode, 2);
    order = d[kPictureOrder];
    // The stream is copied out so that the text need not stay locked while the picture is decoded
    // and held.
    stream.assign(d + kPictureRecord, d + item.value);
    gMemoryMgr->UnlockHandle(text_);
  }
  if (VPictureHolder* held = GetPictureHolder(offset)) return held->GetPicture();
  VPicture* picture = QZWriteDecodePicture(stream.data(), int32_t(stream.size()), order);
  if (picture == nullptr) return nullptr;
  if (HoldPicture(offset, std::make_unique<VPictureHolder>(picture)) == 0) return nullptr;
  return picture;
}

// Skips leading records and judges by the first item alone: a picture, or an expression whose
// value begins with one. It does not look at what follows; GetSinglePicture adds a test that the
// length is 1.
int32_t QZWriteEngine::FindSinglePicture() const {
  for (int32_t at = 0; at < used_;) {
    const Item item = ItemAt(at);
    if (item.kind == Item::kRecord) {
      at += item.size;
      continue;
    }
    if (item.kind != Item::kObject) return -1;
    if (item.unit == qzobj::kPicture) return item.value >= kPictureRecord ? at : -1;
    if (item.unit == qzobj::kExpression) return ExpressionPictureAt(at);
    return -1;
  }
  return -1;
}

// The descriptor starts with the shown width and height, followed by the picture's own width and
// height.
int16_t QZWriteEngine::GetSinglePictureSizes(int32_t* ownWidth, int32_t* ownHeight, int32_t* width,
                                             int32_t* height) const {
  uint8_t d[kPictureRecord];
  if (const int16_t error = GetSinglePictureDescriptor(d)) return error;
  std::memcpy(width, d, 4);
  std::memcpy(height, d + 4, 4);
  std::memcpy(ownWidth, d + 8, 4);
  std::memcpy(ownHeight, d + 12, 4);
  return 0;
}

int16_t QZWriteEngine::GetSinglePictureDescriptor(uint8_t descriptor[24]) const {
  const int32_t at = FindSinglePicture();
  if (at < 0) return kNoSinglePicture;
  return GetPictureDescriptorAt(at, descriptor);
}

int16_t QZWriteEngine::GetPictureDescriptorAt(int32_t at, uint8_t descriptor[24]) const {
  const Item item = ItemAt(at);
  if (item.kind != Item::kObject || item.unit != qzobj::kPicture || item.value < kPictureRecord)
    return kNoSinglePicture;
  const auto* text = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
  std::memcpy(descriptor, text + at + 12, kPictureRecord);
  gMemoryMgr->UnlockHandle(text_);
  return 0;
}

// Changes only the shown size; the picture's own size and its stream stay as they are.
int16_t QZWriteEngine::SetSinglePictureSize(int32_t width, int32_t height) {
  uint8_t d[kPictureRecord];
  if (const int16_t error = GetSinglePictureDescriptor(d)) return error;
  std::memcpy(d, &width, 4);
  std::memcpy(d + 4, &height, 4);
  return SetSinglePictureDescriptor(d);
}

int16_t QZWriteEngine::SetPictureSizeAt(int32_t at, int32_t width, int32_t height) {
  const Item item = ItemAt(at);
  if (item.kind != Item::kObject || item.unit != qzobj::kPicture || item.value < kPictureRecord)
    return kNoSinglePicture;
  uint8_t d[kPictureRecord];
  {
    const auto* text = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
    std::memcpy(d, text + at + 12, kPictureRecord);
    gMemoryMgr->UnlockHandle(text_);
  }
  std::memcpy(d, &width, 4);
  std::memcpy(d + 4, &height, 4);
  // The descriptor keeps its length, so no offset in the text moves. It starts 12 bytes into the
  // object, behind the header.
  return Logged(kPictureSizeChange, 0, [&] { return ReplaceBytes(at + 12, d, kPictureRecord); });
}

int16_t QZWriteEngine::SetSinglePictureDescriptor(const uint8_t descriptor[24]) {
  const int32_t at = FindSinglePicture();
  if (at < 0) return kNoSinglePicture;
  return SetPictureDescriptorAt(at, descriptor);
}

int16_t QZWriteEngine::SetPictureDescriptorAt(int32_t at, const uint8_t descriptor[24]) {
  uint8_t d[kPictureRecord];
  if (const int16_t error = GetPictureDescriptorAt(at, d)) return error;
  // Copies only the part ahead of the cache index, so a descriptor from elsewhere cannot bring in
  // an index that leads to another picture's holder.
  std::memcpy(d, descriptor, kPictureCache);
  // The decoded picture stays where it is.
  return Logged(kPictureSizeChange, 0, [&] { return ReplaceBytes(at + 12, d, kPictureRecord); });
}

// Decodes a new picture for the caller to own, without looking in pictures_ or adding to it.
VPicture* QZWriteEngine::GetSinglePicture() const {
  if (length_ != 1) return nullptr;
  const int32_t at = FindSinglePicture();
  if (at < 0) return nullptr;
  const Item item = ItemAt(at);
  const auto* text = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
  VPicture* picture = QZWriteDecodePicture(text + at + 12 + kPictureRecord, item.value - kPictureRecord,
                                          text[at + 12 + kPictureOrder]);
  gMemoryMgr->UnlockHandle(text_);
  return picture;
}

// Builds a complete picture object, ready to stand in the text: header, descriptor and encoded
// stream. The caller owns the handle in record, which is null on failure. A width, height or
// drawMode of -1 selects the picture's own size or mode 5.
bool MakeInlinePictureRecord(VPicture* picture, Handle* record, int32_t width, int32_t height, int16_t drawMode,
                             int16_t option) {
  *record = nullptr;
  if (picture == nullptr || gMemoryMgr == nullptr) return false;
  uint8_t order = 0;
  Handle body = QZWriteEncodePicture(picture, &order);
  if (body == nullptr) return false;
  const int32_t streamSize = gMemoryMgr->GetHandleSize(body);
  const int32_t dataSize = kPictureRecord + streamSize;
  Handle made = gMemoryMgr->NewHandle(12 + dataSize, 0);
  if (made == nullptr) {
    gMemoryMgr->DisposeHandle(body);
    return false;
  }
  auto* out = static_cast<uint8_t*>(gMemoryMgr->LockHandle(made));
  // Clearing the front gives the escape unit that marks an object and a cache index of 0, meaning
  // that no picture is held yet.
  std::memset(out, 0, size_t(12 + kPictureRecord));
  const uint16_t kind = qzobj::kPicture;
  std::memcpy(out + 2, &kind, 2);
  std::memcpy(out + 4, &dataSize, 4);
  std::memcpy(out + 8, &dataSize, 4);
  uint8_t* d = out + 12;
  const int32_t ownWidth = picture->GetWidth(), ownHeight = picture->GetHeight();
  const int32_t shownWidth = width == -1 ? ownWidth : width, shownHeight = height == -1 ? ownHeight : height;
  const int16_t mode = drawMode == -1 ? int16_t(5) : drawMode;
  std::memcpy(d, &shownWidth, 4);
  std::memcpy(d + 4, &shownHeight, 4);
  std::memcpy(d + 8, &ownWidth, 4);
  std::memcpy(d + 12, &ownHeight, 4);
  d[kPictureOrder] = order;
  d[kPictureOption] = option != -1 && option != 0 ? 1 : 0;
  std::memcpy(d + kPictureMode, &mode, 2);
  std::memcpy(d + kPictureRecord, gMemoryMgr->LockHandle(body), size_t(streamSize));
  gMemoryMgr->UnlockHandle(body);
  gMemoryMgr->UnlockHandle(made);
  gMemoryMgr->DisposeHandle(body);
  *record = made;
  return true;
}

// The holder stays owned by pictures_. An index of 0 or one beyond the list gives null, and
// GetInlinePicture then decodes the picture again.
VPictureHolder* QZWriteEngine::GetPictureHolder(int32_t offset) const {
  const Item item = ItemAt(offset);
  if (item.kind != Item::kObject || item.unit != qzobj::kPicture || item.value < 24) return nullptr;
  int32_t index = 0;
  {
    const auto* text = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(text_));
    std::memcpy(&index, text + offset + 12 + kPictureCache, 4);
    gMemoryMgr->UnlockHandle(text_);
  }
  if (index < 1 || index > int32_t(pictures_.size())) return nullptr;
  return pictures_[size_t(index - 1)].get();
}

// Adds each holder's data and its decoded picture in 64 bits and caps the result at INT32_MAX, so
// many large pictures do not turn the size negative.
int32_t QZWriteEngine::PictureCacheSize() const {
  int64_t bytes = 0;
  for (const auto& holder : pictures_) {
    if (!holder) continue;
    bytes += int64_t(holder->GetData().size());
    if (const VPicture* picture = holder->GetPicture()) bytes += picture->GetPictureSize();
  }
  return bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
}

void QZWriteEngine::ClearPictureCache() {
  if (pictures_.empty()) return;
  // Not a change of the text: not logged.
  if (text_ != nullptr) {
    // The indexes in the text are zeroed before the holders go. Otherwise a picture whose old
    // index was 1 would find whichever holder is added first afterwards.
    auto* text = static_cast<uint8_t*>(gMemoryMgr->LockHandle(text_));
    for (int32_t at = 0; at < used_;) {
      const Item item = ItemAt(at);
      if (item.kind == Item::kEnd || item.kind == Item::kBroken || item.size <= 0) break;
      if (item.kind == Item::kObject && item.unit == qzobj::kPicture && item.value >= kPictureRecord)
        std::memset(text + at + 12 + kPictureCache, 0, 4);
      at += item.size;
    }
    gMemoryMgr->UnlockHandle(text_);
  }
  pictures_.clear();
}
