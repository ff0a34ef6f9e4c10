// The engine's text as characters out and in, its counts, the selections
// the language commands make by number, and the small questions the rulers
// and menus ask.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "framework/core/host/host_services.h"
#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace qzwrite_engine_queries {

using Item = QZWriteEngine::Item;

// The test is a plain inclusive range, so it relies on the numeric order of the codes. Whatever
// falls outside it counts as character formatting in SelectCharacterRun.
bool IsParagraphCode(uint16_t code) { return code >= qzattr::kFirstParagraph && code <= qzattr::kTabChange; }

// An exact match wins first. Otherwise 24009, 24010 and 24011 stand for groups, each taking in the
// one before: asking for 24010 matches a hyperlink but not a page number, and 24011 matches both.
bool MatchesKind(uint16_t kind, uint16_t wanted) {
  if (kind == wanted) return true;
  const bool expression = kind == qzobj::kExpression || kind == qzobj::kDateTime;
  const bool linked = kind == qzobj::kHyperlink || kind == qzobj::kHtmlExpression || kind == qzobj::kRtfExpression;
  switch (wanted) {
    case 24009: return expression;
    case 24010: return expression || linked;
    case 24011: return expression || linked || kind == qzobj::kPageNumber;
    default: return false;
  }
}

// Open at the top: a kind numbered above kPageNumber is a field unless it is one of the three
// excluded here, so a new higher kind becomes a field by default.
bool IsField(uint16_t kind) {
  return kind >= qzobj::kPageNumber && kind != qzobj::kSoftHyphen && kind != qzobj::kColumnBreak &&
         kind != qzobj::kPageBreak;
}

// Each item with its position, from the start, until `visit` answers false.
template <typename Visit>
void EachItem(const QZWriteEngine& engine, Visit visit) {
  // Only characters and objects take a position; a record reports the position of the item after
  // it. For record, 'a', record, 'b' the visitor sees 0, 0, 1, 1.
  int32_t position = 0;
  for (int32_t offset = 0;;) {
    const Item item = engine.ItemAt(offset);
    // A broken item ends the walk just as the end does, and the visitor is not told. Callers keep
    // what they gathered up to there.
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) return;
    if (!visit(item, offset, position)) return;
    // The step uses the size read before the visit, so a visitor must not change the text. Callers
    // that edit or select do so after the walk has returned.
    offset += item.size;
    if (item.kind != Item::kRecord) ++position;
  }
}

// The run starts cut where `cuts` says, from position 0.
std::vector<int32_t> RunStarts(const QZWriteEngine& engine, bool (*cuts)(const Item&)) {
  std::vector<int32_t> starts{0};
  EachItem(engine, [&](const Item& item, int32_t, int32_t position) {
    // Position 0 is already in the list, and several records at one position make a single cut.
    // Cutting records at 0, 5, 5 and 9 give 0, 5, 9, so no run is empty between two cuts.
    if (item.kind == Item::kRecord && position > 0 && cuts(item) && starts.back() != position)
      starts.push_back(position);
    return true;
  });
  return starts;
}

// Runs are numbered from 1 and both ends are included. With starts 0, 5, 9 and a length of 12,
// runs 2 to 3 select 5 to 12, and run 1 alone selects 0 to 5. A number out of range leaves the
// selection as it was.
bool SelectRun(QZWriteEngine* engine, const std::vector<int32_t>& starts, int32_t first, int32_t last) {
  if (first < 1 || last < first || size_t(last) > starts.size()) return false;
  const int32_t end = size_t(last) < starts.size() ? starts[size_t(last)] : engine->GetLength();
  engine->SetSelection(starts[size_t(first - 1)], end);
  return true;
}

// A field's shown text, which ends its payload.
void AppendShown(const uint8_t* text, int32_t offset, const Item& item, std::u16string* out) {
  // For an object, item.value is the payload's size in bytes and item.shown an offset into that
  // payload, which begins 12 bytes after the object's start. A negative offset means there is
  // nothing to append.
  if (item.shown < 0 || item.shown > item.value) return;
  // Only whole two-byte units are read: with shown 4 and value 9 the loop takes the units at 4 and
  // 6 and leaves the odd byte. The copy by memcpy avoids an unaligned read.
  for (int32_t at = item.shown; at + 2 <= item.value; at += 2) {
    char16_t unit;
    std::memcpy(&unit, text + offset + 12 + at, 2);
    *out += unit;
  }
}

}  // namespace qzwrite_engine_queries

std::u16string QZWriteEngine::TextWithSubstitutes(const Substitutes& units) const {
  using namespace qzwrite_engine_queries;
  std::u16string out;
  // The pointer is used by AppendShown inside the walk, so the lock is held until the walk is
  // over.
  const uint8_t* text = LockText();
  EachItem(*this, [&](const Item& item, int32_t offset, int32_t position) {
    if (position >= selEnd_) return false;
    if (position < selStart_ || item.kind == Item::kRecord) return true;
    if (item.kind == Item::kCharacter) {
      out += item.unit == 160 ? char16_t(units.nbsp) : char16_t(item.unit);
      return true;
    }
    uint16_t unit = 0;
    // A substitute of 0 means two things. A page number, expression or date then gives its own
    // shown text, while a picture, break or soft hyphen is left out. Kinds not listed below are
    // left out in either case.
    bool shownWhenZero = false;
    switch (item.unit) {
      case qzobj::kTab: unit = 9; break;
      case qzobj::kSoftHyphen: unit = units.softHyphen; break;
      case qzobj::kColumnBreak: unit = units.columnBreak; break;
      case qzobj::kPageBreak: unit = units.pageBreak; break;
      case qzobj::kPicture: unit = units.picture; break;
      case qzobj::kPageNumber: unit = units.pageNumber, shownWhenZero = true; break;
      case qzobj::kExpression: unit = units.expression, shownWhenZero = true; break;
      case qzobj::kDateTime: unit = units.dateTime, shownWhenZero = true; break;
      default: break;
    }
    if (unit != 0)
      out += char16_t(unit);
    else if (shownWhenZero)
      AppendShown(text, offset, item, &out);
    return true;
  });
  UnlockText();
  return out;
}

// Appends to what `out` already holds. Unlike TextWithSubstitutes it can cover the whole text, and
// it puts fields in as their shown text without asking for substitutes.
void QZWriteEngine::WriteText(std::u16string* out, bool selectionOnly, bool withLineFeeds) const {
  using namespace qzwrite_engine_queries;
  const int32_t from = selectionOnly ? selStart_ : 0, to = selectionOnly ? selEnd_ : length_;
  const uint8_t* text = LockText();
  EachItem(*this, [&](const Item& item, int32_t offset, int32_t position) {
    if (position >= to) return false;
    if (position < from || item.kind == Item::kRecord) return true;
    if (item.kind == Item::kCharacter) {
      *out += char16_t(item.unit);
      // The line feed follows the return and does not replace it: "a", 13, "b" comes out as "a",
      // 13, 10, "b".
      if (item.unit == 13 && withLineFeeds) *out += u'\n';
    } else if (item.unit == qzobj::kTab) {
      *out += u'\t';
    } else if (item.unit == qzobj::kSoftHyphen) {
      *out += char16_t(173);
    } else if (IsField(item.unit)) {
      // Column and page breaks fail this test and so leave no trace in the output.
      AppendShown(text, offset, item, out);
    }
    return true;
  });
  UnlockText();
}

namespace qzwrite_engine_queries {
// Shared by all engines. While it is empty, running out of memory raises no alert.
VStr<255> gOutOfMemoryText;
}

void SetQZWriteOutOfMemoryText(const VString* text) {
  if (text) qzwrite_engine_queries::gOutOfMemoryText.SetString(text);
  else qzwrite_engine_queries::gOutOfMemoryText.Empty(false);
}

void QZWriteAlertOutOfMemory() {
  if (qzwrite_engine_queries::gOutOfMemoryText.GetLength() > 0) HostAlert(&qzwrite_engine_queries::gOutOfMemoryText);
}

// An empty result can mean that nothing in the text was worth encoding or that memory ran out. The
// count is cleared again on failure because EncodeUnits may have advanced it part of the way.
std::vector<uint8_t> QZWriteEngine::EncodeText(const std::u16string& text, bool keepControls, int32_t* count) {
  *count = 0;
  try {
    return EncodeUnits(text, keepControls, count);
  } catch (const std::bad_alloc&) {
    *count = 0;
    QZWriteAlertOutOfMemory();
    return {};
  }
}

std::vector<uint8_t> QZWriteEngine::EncodeUnits(const std::u16string& text, bool keepControls, int32_t* count) {
  std::vector<uint8_t> out;
  out.reserve(text.size() * 2);
  auto append = [&out](const void* bytes, size_t size) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), from, from + size);
  };
  for (char16_t character : text) {
    uint16_t unit = character;
    // These two become objects: a 12-byte header with the kind at 2 and the payload size at 4 and
    // again at 8, then the payload. A tab takes 12 + 14 = 26 bytes, which is the size of the
    // buffer, and a soft hyphen 12 + 2 = 14.
    if (unit == 9 || unit == 173) {
      const uint16_t kind = unit == 9 ? qzobj::kTab : qzobj::kSoftHyphen;
      const int32_t size = unit == 9 ? 14 : 2;
      uint8_t object[26] = {};
      std::memcpy(object + 2, &kind, 2);
      std::memcpy(object + 4, &size, 4);
      std::memcpy(object + 8, &size, 4);
      if (unit == 173) std::memcpy(object + 12, &unit, 2);
      append(object, size_t(12 + size));
      ++*count;
      continue;
    }
    if (unit == 0xFEFF) continue;
    // Units in this private range are folded to their low byte, so 0xF041 becomes 0x41. This comes
    // before the control test, so 0xF00A is treated as a control like 10.
    if (unit >= 0xF000 && unit <= 0xF0FF) unit = uint16_t(unit & 0xFF);
    // Tabs have gone by now and returns are kept. Other controls are dropped, so a return and line
    // feed pair shrinks to the return, or they become 7, the placeholder that RemovePlaceholders
    // later deletes.
    if (unit != 13 && unit < 32) {
      if (!keepControls) continue;
      unit = 7;
    }
    append(&unit, 2);
    // The count is in positions, not bytes: "a", tab, "b" gives a count of 3 and 2 + 26 + 2 = 30
    // bytes. InsertText needs both.
    ++*count;
  }
  return out;
}

int16_t QZWriteEngine::InsertString(const std::u16string& text) {
  int32_t count = 0;
  const std::vector<uint8_t> units = EncodeText(text, false, &count);
  if (units.empty()) return 0;
  return InsertText(units.data(), int32_t(units.size()), count);
}

QZWriteEngine::Counts QZWriteEngine::Statistics() const {
  using namespace qzwrite_engine_queries;
  Counts counts;
  counts.words = 1;
  bool broken = false;
  EachItem(*this, [&](const Item& item, int32_t, int32_t) {
    if (item.kind == Item::kCharacter) {
      ++counts.characters;
      if (item.unit == 13) ++counts.paragraphs;
      // A break only sets a flag, and the next ordinary character starts the new word. "ab", two
      // spaces, "cd" is therefore two words, not three.
      if (item.unit == 13 || item.unit == 32 || (item.unit >= 0x2000 && item.unit <= 0x200B)) {
        broken = true;
      } else if (broken) {
        ++counts.words;
        broken = false;
      }
      return true;
    }
    if (item.kind != Item::kObject) return true;
    switch (item.unit) {
      case qzobj::kTab:
        ++counts.characters;
        // A tab counts as a character and parts words. The other objects do neither, so a picture
        // in the middle of a word leaves it one word.
        broken = true;
        break;
      case qzobj::kPicture: ++counts.pictures; break;
      case qzobj::kExpression: ++counts.expressions; break;
      case qzobj::kSoftHyphen: ++counts.softHyphens; break;
      case qzobj::kPageBreak: ++counts.pageBreaks; break;
      case qzobj::kColumnBreak: ++counts.columnBreaks; break;
      case qzobj::kDateTime: ++counts.dates; break;
      case qzobj::kPageNumber: ++counts.pageNumbers; break;
      case qzobj::kHyperlink: ++counts.hyperlinks; break;
      case qzobj::kRtfExpression: ++counts.rtfExpressions; break;
      case qzobj::kHtmlExpression: ++counts.htmlExpressions; break;
      default: break;
    }
    return true;
  });
  // The word count began at 1 for the first word, which is wrong for a text of no characters, such
  // as one holding only pictures.
  if (counts.characters == 0) counts.words = 0;
  return counts;
}

// Searches the whole text, the selection, or from the selection's end onward, in that order of
// precedence: `wholeText` overrides `inSelection`. Returns the first match's position, or -1.
int32_t QZWriteEngine::FindObject(uint16_t kind, bool wholeText, bool inSelection) const {
  using namespace qzwrite_engine_queries;
  const int32_t from = wholeText ? 0 : (inSelection ? selStart_ : selEnd_);
  const int32_t to = !wholeText && inSelection ? selEnd_ : length_;
  int32_t found = -1;
  EachItem(*this, [&](const Item& item, int32_t, int32_t position) {
    if (position >= to) return false;
    if (position >= from && item.kind == Item::kObject && MatchesKind(item.unit, kind)) {
      found = position;
      return false;
    }
    return true;
  });
  return found;
}

bool QZWriteEngine::SelectParagraphRun(int32_t n) {
  using namespace qzwrite_engine_queries;
  const auto starts = RunStarts(*this, [](const Item& item) { return IsParagraphCode(item.unit); });
  return SelectRun(this, starts, n, n);
}

bool QZWriteEngine::SelectCharacterRun(int32_t n) {
  using namespace qzwrite_engine_queries;
  const auto starts = RunStarts(*this, [](const Item& item) { return !IsParagraphCode(item.unit); });
  return SelectRun(this, starts, n, n);
}

bool QZWriteEngine::SelectObject(uint16_t kind, int32_t n) {
  using namespace qzwrite_engine_queries;
  int32_t seen = 0, found = -1;
  EachItem(*this, [&](const Item& item, int32_t, int32_t position) {
    // The count goes up last in the condition, so only objects of the wanted kind are numbered.
    // With n below 1 it never matches.
    if (item.kind == Item::kObject && MatchesKind(item.unit, kind) && ++seen == n) {
      found = position;
      return false;
    }
    return true;
  });
  if (n < 1 || found < 0) return false;
  SetSelection(found, found + 1);
  return true;
}

bool QZWriteEngine::SelectParagraphs(int32_t first, int32_t last) {
  using namespace qzwrite_engine_queries;
  // Each paragraph's start, then the text's end.
  std::vector<int32_t> starts{0};
  EachItem(*this, [&](const Item& item, int32_t, int32_t position) {
    // A return belongs to the paragraph it ends. "ab", 13, "cd" gives starts 0 and 3, so paragraph
    // 1 selects 0 to 3. A text that ends in a return has an empty last paragraph, selected as a
    // bare position.
    if (item.kind == Item::kCharacter && item.unit == 13) starts.push_back(position + 1);
    return true;
  });
  if (first < 1 || last < first || size_t(last) > starts.size()) return false;
  const int32_t end = size_t(last) < starts.size() ? starts[size_t(last)] : length_;
  SetSelection(starts[size_t(first - 1)], end);
  return true;
}

bool QZWriteEngine::SelectRuns(int32_t first, int32_t last) {
  using namespace qzwrite_engine_queries;
  // A cut where a group of records follows a character or an object.
  std::vector<int32_t> starts{0};
  // False at the start so that records before the first item make no cut; the run at 0 is already
  // listed.
  bool afterItem = false;
  EachItem(*this, [&](const Item& item, int32_t, int32_t position) {
    if (item.kind == Item::kRecord) {
      if (afterItem) starts.push_back(position);
      afterItem = false;
    } else {
      afterItem = true;
    }
    return true;
  });
  if (first < 1 || last < first || size_t(last) > starts.size()) return false;
  // Records at the very end leave a last start equal to the length, with nothing after it. With
  // "ab" and then a record the starts are 0 and 2: run 1 can be selected, but a range that reaches
  // run 2 is refused.
  if (size_t(last) == starts.size() && starts.back() == length_) return false;
  return SelectRun(this, starts, first, last);
}

int16_t QZWriteEngine::RemovePlaceholders() {
  // One placeholder goes per pass, and the search starts afresh because a deletion shifts what
  // follows. The caller's selection is not restored.
  for (;;) {
    int32_t found = -1;
    qzwrite_engine_queries::EachItem(*this, [&](const Item& item, int32_t, int32_t position) {
      if (item.kind == Item::kCharacter && item.unit == 7) {
        found = position;
        return false;
      }
      return true;
    });
    if (found < 0) return 0;
    SetSelection(found, found + 1);
    // Stopping on an error also keeps the loop from finding the same placeholder again without
    // end.
    if (int16_t error = DeleteSelection()) return error;
  }
}

// Both limits are byte offsets, not positions, and are clamped to the used text. An item counts if
// it starts before `to`.
bool QZWriteEngine::HasBreakOpportunity(int32_t from, int32_t to) const {
  for (int32_t offset = std::max(from, 0); offset < std::min(to, used_);) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) return false;
    offset += item.size;
    if (item.kind == Item::kObject && item.unit == qzobj::kSoftHyphen) return true;
    if (item.kind != Item::kCharacter) continue;
    const uint16_t u = item.unit;
    // Besides space, hyphens and dashes, two wide ranges count as breakable, among them Hangul and
    // the CJK ideographs. The second also spans the surrogates, so a character outside the basic
    // plane counts too.
    if (u == 32 || u == 173 || u == '-' || u == 8211 || u == 8212 || (u >= 0x1100 && u <= 0x1DFF) ||
        (u >= 0x3000 && u <= 0xFB4F))
      return true;
  }
  return false;
}

// Works on the selection's byte offsets. The one number is compared with record codes and object
// kinds alike.
bool QZWriteEngine::ContainsKind(uint16_t kind) const {
  for (int32_t offset = startOffset_; offset < endOffset_;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) return false;
    if ((item.kind == Item::kRecord || item.kind == Item::kObject) && item.unit == kind) return true;
    offset += item.size;
  }
  return false;
}

int32_t QZWriteEngine::WidestIndent() const {
  QZWriteProperties running;
  // A negative first indent adds nothing: left 20, first -10, right 5 spans 25, while first 10
  // spans 35.
  auto span = [&running] {
    return running.Get(qzattr::kLeftIndent) + std::max(running.Get(qzattr::kFirstIndent), 0) +
           running.Get(qzattr::kRightIndent);
  };
  // Taken after each group of records, where the values are in force.
  int32_t widest = span();
  // Measuring inside a group could see a mix that no text has. Going from left 100, right 0 to
  // left 0, right 100 would pass through 200, though both formats span 100.
  bool changed = false;
  qzwrite_engine_queries::EachItem(*this, [&](const Item& item, int32_t, int32_t) {
    if (item.kind == Item::kRecord) {
      if (item.unit != qzattr::kTabChange) running.Set(int16_t(item.unit), item.value);
      changed = true;
    } else if (changed) {
      widest = std::max(widest, span());
      changed = false;
    }
    return true;
  });
  // Records at the end have no item after them to trigger the measurement, so it is made here.
  return changed ? std::max(widest, span()) : widest;
}

int32_t QZWriteEngine::IndentSpan(int32_t form) const {
  QZWriteProperties running;
  // Form 0 measures the left side with the first line, form 1 the right side with the first line,
  // and other values both sides without it.
  auto span = [&running, form] {
    const int32_t left = running.Get(qzattr::kLeftIndent), right = running.Get(qzattr::kRightIndent);
    const int32_t first = running.Get(qzattr::kFirstIndent);
    if (form == 0) return std::max(first, 0) + left;
    if (form == 1) return right + first;
    return left + right;
  };
  // The format of the first selected paragraph, then each change within
  // the paragraph range.
  QZWriteProperties first;
  first.Assign(before_);
  ApplyRecords(paraStartOffset_, LeadingRecordsEnd(paraStartOffset_), &first);
  running.Assign(first);
  int32_t widest = span();
  bool changed = false;
  // The leading records are already in `first`, so the walk begins after them. It stops short of
  // the next paragraph's leading records, whose indents apply outside the range.
  for (int32_t offset = LeadingRecordsEnd(paraStartOffset_); offset < paraRangeEndOffset_ - paraRangeLeadSize_;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    offset += item.size;
    if (item.kind != Item::kRecord) {
      if (changed) widest = std::max(widest, span());
      changed = false;
      continue;
    }
    // Character formatting and tab changes do not touch the indents, so they do not call for a new
    // measurement.
    if (!qzwrite_engine_queries::IsParagraphCode(item.unit) || item.unit == qzattr::kTabChange) continue;
    running.Set(int16_t(item.unit), item.value);
    changed = true;
  }
  return changed ? std::max(widest, span()) : widest;
}

int32_t QZWriteEngine::ExtremeValue(int16_t code, bool inSelection, bool largest) const {
  // In a selection the search starts from the value in `selection_`, so a selection holding no
  // record of this code still gives an answer. With 12 there and records of 10 and 18, the largest
  // is 18 and the smallest 10.
  int32_t extreme = inSelection ? selection_.Get(code) : 0;
  const bool paragraph = qzwrite_engine_queries::IsParagraphCode(uint16_t(code));
  // Paragraph formatting applies to whole paragraphs, so for those codes the scan widens from the
  // selection to the paragraph range.
  const int32_t from = !inSelection ? 0 : (paragraph ? paraStartOffset_ : startOffset_);
  // The paragraph range without the next paragraph's leading records.
  const int32_t to = !inSelection ? used_ : (paragraph ? paraRangeEndOffset_ - paraRangeLeadSize_ : endOffset_);
  for (int32_t offset = from; offset < to;) {
    const Item item = ItemAt(offset);
    if (item.kind == Item::kEnd || item.kind == Item::kBroken) break;
    offset += item.size;
    if (item.kind != Item::kRecord || item.unit != uint16_t(code)) continue;
    extreme = largest ? std::max(extreme, item.value) : std::min(extreme, item.value);
  }
  return extreme;
}
