/*
 * Breaks a text's bytes into line records, then uses those records to place the caret, resolve
 * clicks and draw. BuildLines walks the engine's items, measures units through the font and, when
 * one does not fit, ends the line at the last break the Builder noted. The widths of tabs and the
 * visibility of soft hyphens are written back into the text itself, so MeasureToPosition, HitTest
 * and DrawLine replay a line from its record plus those bytes and depend on the build having run.
 * A line may start inside an object's shown text; its EndOfBlock then tells the walk how many
 * bytes to read as plain units before items resume.
 */
#include "plugins/qzwrite/model/qzwrite_lines.h"

#include <cstring>
#include <memory>
#include <new>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace {
// The same range as QZWriteFont::IsSpace. The two have to agree, because the spaces counted here
// become the line's stretchableSpaces, which the font spreads in justified lines.
bool IsLineSpace(char16_t unit) { return unit == 32 || (unit >= 0x2000 && unit <= 0x200B); }

// The break a unit offers after it (0: none).
uint16_t BreakKind(char16_t unit, bool softHyphenPending) {
  if (IsLineSpace(unit)) return qzline::kAfterSpace;
  // A soft hyphen that belongs to the pending hyphen object gets its own kind, since a line ending
  // there continues inside a word and keeps the hyphen visible. A bare unit 173 in the text is an
  // ordinary break character.
  if (unit == 173) return softHyphenPending ? qzline::kAtSoftHyphen : qzline::kAfterBreakChar;
  if (unit == 45 || unit == 0x2013 || unit == 0x2014) return qzline::kAfterBreakChar;
  // Units of these ranges allow a break after each one, as text without spaces needs. 0x3000 falls
  // here and not among the spaces, so it keeps its width at a line's end and is not stretched.
  if ((unit >= 0x1100 && unit <= 0x1DFF) || (unit >= 0x3000 && unit <= 0xFB4F)) return qzline::kAfterBreakChar;
  return 0;
}

// A style outside 0 to 11 uses entry 0, so a damaged attribute value cannot index past the table.
int32_t LineBorderWidth(int32_t style) { return kQZWriteBorderWidths[style >= 0 && style < 12 ? style : 0]; }

// Copies the bytes instead of casting the pointer, because a value's offset in the text need not
// be aligned.
uint16_t LineLoad16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t LineLoad32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

// The top four bits of the word choose the number style; 5 to 15 fall back to style 0. For example
// 0x30000000 gives style 3 and "mmmdccclxxxviii". Layout uses this fixed text so that a line's
// breaks do not depend on the page number shown.
std::u16string QZWritePageNumberWidest(uint32_t word) {
  static const char16_t* const kWidest[5] = {u"0000", u"mmmm", u"MMMM", u"mmmdccclxxxviii", u"MMMDCCCLXXXVIII"};
  const uint32_t style = word >> 28;
  return kWidest[style <= 4 ? style : 0];
}

// Takes the style word from the field's private data and falls back to four digits when there is
// none or it is shorter than the word. The word is copied out before the text is unlocked.
std::u16string QZWritePageNumberLayoutText(const QZWriteEngine& engine, int32_t offset) {
  int32_t privateOffset = 0, privateSize = 0;
  if (!engine.FieldPrivateAt(offset, &privateOffset, &privateSize) || privateSize < 4) return u"0000";
  uint32_t word = 0;
  const uint8_t* text = engine.LockText();
  std::memcpy(&word, text + privateOffset, 4);
  engine.UnlockText();
  return QZWritePageNumberWidest(word);
}

// The default offers no indicator; Rebuild and InsertLine both accept null, so a context without a
// view needs no override.
VProgress* QZWriteLayoutContext::NewProgress(int16_t kind, int32_t size) const {
  (void)kind, (void)size;
  return nullptr;
}

// Decides which unit closes a decimal tab in Builder::Take. Without a system object it is the full
// stop.
char16_t QZWriteLayoutContext::DecimalSeparator() const {
  return gSystem != nullptr ? gSystem->GetDecimalSeparator() : u'.';
}

QZWriteLines::QZWriteLines(const QZWriteLayoutContext* document, QZWriteEngine* engine, int32_t text,
                           int32_t initialRecords)
    : document_(document), engine_(engine), text_(text) {
  records_.reserve(size_t(initialRecords > 0 ? initialRecords : 0));
}

QZWriteLines::~QZWriteLines() = default;

// A negative limit_ means no limit, and an index outside the table appends. The height and the
// progress change only after the insertion succeeded, so a refused record leaves the totals as
// they were.
bool QZWriteLines::InsertLine(const QZWriteLineRecord& record, int32_t index) {
  if (limit_ >= 0 && GetCount() >= limit_) return false;
  if (index < 0 || index > GetCount()) index = GetCount();
  try {
    records_.insert(records_.begin() + index, record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  totalHeight_ += record.Height;
  if (progress_ != nullptr) progress_->Step(record.Size);
  return true;
}

// Removes whole lines from first until their bytes reach endByte; startByte must be the offset
// where line first begins. With sizes 10, 20 and 30 from byte 0 and endByte 25, the sum passes 10
// and stops at 30, so two lines go. A valid first always loses at least one line.
int32_t QZWriteLines::RemoveLines(int32_t first, int32_t startByte, int32_t endByte, bool alsoTrailing) {
  if (first < 0 || first >= GetCount()) return 0;
  int32_t last = first, at = startByte;
  while (last < GetCount()) {
    at += records_[size_t(last)].Size;
    ++last;
    if (at >= endByte) break;
  }
  // Applies only when exactly one line would be left behind the range, which is then removed as
  // well.
  if (alsoTrailing && last == GetCount() - 1) ++last;
  for (int32_t i = first; i < last; ++i) totalHeight_ -= records_[size_t(i)].Height;
  records_.erase(records_.begin() + first, records_.begin() + last);
  return last - first;
}

// The first indent narrows only a paragraph's first line, so the flags must be set before this
// runs. A left or right border costs its line width plus the spacing on its own side.
void QZWriteLines::SetAvailableWidth(QZWriteLineRecord* record, const QZWriteProperties& p) const {
  int32_t width = document_->TextWidth(text_) - p.Get(qzattr::kLeftIndent) - p.Get(qzattr::kRightIndent);
  if ((record->flags & qzline::kFirstOfParagraph) != 0) width -= p.Get(qzattr::kFirstIndent);
  const int32_t border = LineBorderWidth(p.Get(qzattr::kBorderStyle)) + p.Get(qzattr::kBorderSpacing);
  if (p.Get(qzattr::kLeftBorder) != 0) width -= border;
  if (p.Get(qzattr::kRightBorder) != 0) width -= border;
  record->availableWidth = int16_t(width);
}

// Interline is in tenths of the line's height, and 10 adds nothing. With ascent 12, descent 4,
// height 16 and interline 15, the extra is 16 * 5 / 10 = 8 and the line is 24 high; a value under
// 10 makes the extra negative and tightens the line.
int16_t QZWriteLines::LineHeight(uint16_t flags, const QZWriteProperties& p, int32_t ascent, int32_t descent,
                                 int32_t height) {
  int32_t space = 0;
  if (p.Get(qzattr::kTopBorder) != 0 || p.Get(qzattr::kBottomBorder) != 0) {
    const int32_t border = LineBorderWidth(p.Get(qzattr::kBorderStyle)) + p.Get(qzattr::kBorderSpacing);
    if ((flags & qzline::kFirstOfParagraph) != 0) space += border;
    if ((flags & (qzline::kLastOfParagraph | qzline::kLastOfText)) != 0) space += border;
  }
  return int16_t(space + height * (p.Get(qzattr::kInterline) - 10) / 10 + ascent + descent);
}

// Stores a tab's final layout in the text, where drawing and hit testing read it: the width twice
// at 12 and 16, then kind at 20, leader at 22 and leader count at 24. Only whole leaders count, so
// a width of 50 with a leader 4 wide gives 12.
void QZWriteLines::SetTabWidth(int32_t offset, float width, int16_t leader, float leaderWidth, int16_t kind) {
  if (width < 0) width = 0;
  const int16_t count = leader != 0 && leaderWidth > 0 ? int16_t(width / leaderWidth) : int16_t(0);
  uint8_t bytes[14];
  std::memcpy(bytes, &width, 4);
  std::memcpy(bytes + 4, &width, 4);
  std::memcpy(bytes + 8, &kind, 2);
  std::memcpy(bytes + 10, &leader, 2);
  std::memcpy(bytes + 12, &count, 2);
  // The item is looked up again so that the 14 bytes are written only over a tab record long
  // enough to hold them.
  const QZWriteEngine::Item item = engine_->ItemAt(offset);
  if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kTab && item.value >= 14)
    engine_->WriteLayoutBytes(offset + 12, bytes, 14);
}

// The state of one pass of the builder.
struct QZWriteLines::Builder {
  // The last place the line may end.
  struct Break {
    bool valid = false;
    // Together with widthBefore and widthAfter this lets a break drop its space: the line ends
    // with widthBefore, while the next line starts with whatever was added after widthAfter.
    int32_t offset = 0;      // the byte after the break
    float widthBefore = 0;   // the line's content width when it ends here
    float widthAfter = 0;    // w just after the breaking unit
    int32_t characters = 0;
    int32_t units = 0;
    int32_t spaces = 0;
    int32_t ascent = 0, descent = 0, height = 0;
    int32_t pageFields = 0;
    int32_t objectEnd = 0;   // the end of the shown text the break lies in, or 0
    uint16_t kind = 0;
    QZWriteProperties properties;
  };

  QZWriteLines* table = nullptr;
  QZWriteFont* font = nullptr;
  QZWriteEngine* engine = nullptr;
  int32_t index = 0;
  int32_t end = 0;
  // The attributes at the scan position. record.properties stays as it was at the line's start, so
  // the two differ once an attribute record has been passed inside the line.
  QZWriteProperties running;
  QZWriteTabs tabs;
  QZWriteLineRecord record;
  int32_t lineStart = 0;
  // Content width so far. It already holds the whole width of a pending tab, which is why Take
  // adds only part of a unit or nothing while the tab absorbs it.
  float w = 0;
  int32_t characters = 0, spaces = 0, tabCount = 0, pageFields = 0, units = 0;
  // A, D and H are the metrics of the line so far; sA, sD and sH cover only what follows the last
  // break, and become the next line's metrics when that part is carried over.
  int32_t A = 0, D = 0, H = 0, sA = 0, sD = 0, sH = 0;
  bool lineMetricsDue = true, breakMetricsDue = true;
  // The page or column break flag waiting for the next paragraph end, where it is put on the
  // stored line.
  uint16_t pendingBreak = 0;
  Break last;
  // A centred, right or decimal tab still absorbing the units after it.
  bool tabPending = false;
  int32_t tabOffset = 0, tabKind = 0;
  float fill = 0, leaderWidth = 0;
  int16_t tabLeader = 0;
  // A soft hyphen shown until something shows it needs not be.
  bool hyphenPending = false;
  int32_t hyphenOffset = 0;
  float hyphenWidth = 0;
  // The shown text being scanned (objectEnd 0: none).
  int32_t objectStart = 0, objectEnd = 0;
  uint16_t objectKind = 0;
  // Read by NewLine for the record's EndOfBlock, so it has to be set before each call that may
  // start a line inside an object.
  int32_t nextEndOfBlock = 0;

  // Starts an empty record and clears the counters and the last break. It leaves the metrics
  // alone: the caller either marks them due or carries them over from the line before.
  void NewLine(const QZWriteProperties& properties, uint16_t flags, int32_t start) {
    record = QZWriteLineRecord();
    record.properties.Assign(properties);
    record.flags = flags;
    record.EndOfBlock = nextEndOfBlock;
    table->SetAvailableWidth(&record, properties);
    lineStart = start;
    w = 0;
    characters = spaces = tabCount = pageFields = units = 0;
    last = Break();
    tabPending = false;
    font->StartLine(&record, 0, 0, 0, false);
  }

  // Measures the font only when a unit is about to be placed, so that attribute records at the
  // start of a line or after a break have taken effect first.
  void Refresh() {
    if (lineMetricsDue) {
      A = font->Ascent();
      D = font->Descent();
      H = A + D;
      lineMetricsDue = false;
    }
    if (breakMetricsDue) {
      sA = font->Ascent();
      sD = font->Descent();
      sH = sA + sD;
      breakMetricsDue = false;
    }
  }

  // The value 2 puts the hyphen's two-byte unit behind the start of the shown text, which leaves
  // nothing to show; 0 shows it.
  void ShowHyphen(int32_t offset, bool shown) {
    const int32_t value = shown ? 0 : 2;
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    engine->WriteLayoutBytes(offset + 8, bytes, 4);
  }

  // Gives back the width Take added for the hyphen. hyphenWidth is 0 until that unit has been
  // measured, so hiding it earlier leaves w unchanged.
  void HidePendingHyphen() {
    if (!hyphenPending) return;
    ShowHyphen(hyphenOffset, false);
    w -= hyphenWidth;
    hyphenPending = false;
  }

  void CloseTab() {
    if (!tabPending) return;
    table->SetTabWidth(tabOffset, fill, tabLeader, leaderWidth, int16_t(tabKind));
    tabPending = false;
  }

  void Store(uint16_t flags, int32_t bytes, int32_t chars, float width, int32_t ascent, int32_t descent,
             int32_t height, int32_t stretch) {
    // The line cannot end with a tab still open: what is left of its fill must reach the text
    // before the next line reuses the tab state.
    CloseTab();
    record.flags = uint16_t(record.flags | flags);
    record.Size = bytes;
    record.nbchars = int16_t(chars);
    record.contentWidth = width;
    record.Ascent = int16_t(ascent);
    record.Height = QZWriteLines::LineHeight(record.flags, running, ascent, descent, height);
    record.stretchableSpaces = int16_t(stretch < 0 ? 0 : stretch);
    record.tabs = int16_t(tabCount);
    // When the table refuses the record the index stays, so it keeps matching the number of lines
    // really stored.
    if (table->InsertLine(record, index)) ++index;
  }

  // Width of a unit against the pending tab's fill.
  float Test(char16_t unit, float f) const {
    // Returns how much the unit would push w out while a tab is pending. With a right tab that has
    // 40 left, a unit 10 wide gives -30 and fits; one 50 wide gives 10, the part the tab cannot
    // absorb.
    if (!tabPending) return f;
    switch (tabKind) {
      case 2: return f / 2 - fill;
      case 3: return f - fill;
      case 4: return unit == table->document_->DecimalSeparator() ? f : 0;
      default: return f;
    }
  }

  // Adds a unit, letting a pending tab shrink to make room. With w at 100 and a fill of 30, a unit
  // 10 wide under a right tab leaves w at 100 and the fill at 20; under a centred tab it gives up
  // half, so w becomes 105 and the fill 25.
  void Take(char16_t unit, float f) {
    if (tabPending) {
      // The separator itself stands after the stop, so it adds its full width and the tab closes
      // with the fill that is left.
      if (tabKind == 4 && unit == table->document_->DecimalSeparator()) {
        w += f;
        CloseTab();
      } else if (tabKind == 2 ? f / 2 < fill : f < fill) {
        fill -= tabKind == 2 ? f / 2 : f;
        if (tabKind == 2) w += f / 2;
      } else {
        // The tab is used up: only the part of the unit beyond the fill widens the line, and the
        // tab is stored with width 0.
        w += f - fill;
        fill = 0;
        CloseTab();
      }
    } else {
      w += f;
    }
    ++units;
    // Units of an object's shown text are not positions of their own; the object counts once, when
    // its end is reached.
    if (objectEnd == 0) ++characters;
  }

  void RecordBreak(int32_t after, float before, uint16_t kind) {
    last.valid = true;
    last.offset = after;
    last.widthBefore = before;
    last.widthAfter = w;
    // A break at the end of an object's shown text takes the object along.
    last.characters = characters + (objectEnd != 0 && after >= objectEnd ? 1 : 0);
    last.units = units;
    last.spaces = spaces;
    last.ascent = A;
    last.descent = D;
    last.height = H;
    last.pageFields = pageFields;
    // Kept only when the break lies before the object's end, so that the next line knows it starts
    // inside shown text.
    last.objectEnd = objectEnd != 0 && after < objectEnd ? objectEnd : 0;
    last.kind = kind;
    last.properties.Assign(running);
    // The units after this break may move to the next line, so their metrics are collected afresh
    // from here.
    breakMetricsDue = true;
  }
};

// Inserts lines for the bytes from start to end at firstLine and returns the index after the last
// one stored. It replaces nothing, so records that covered these bytes have to be removed
// beforehand. The range is taken to begin a paragraph. A line that overflows is closed at its last
// break and the loop goes on with the carried rest.
int32_t QZWriteLines::BuildLines(QZWriteFont* font, int32_t firstLine, const QZWriteProperties& properties,
                                 const QZWriteTabs& tabs, int32_t start, int32_t end) {
  Builder b;
  b.table = this;
  b.font = font;
  b.engine = engine_;
  b.index = firstLine;
  b.end = end;
  b.running.Assign(properties);
  b.tabs.CopyFrom(tabs);
  if (b.end > engine_->GetBytesUsed()) b.end = engine_->GetBytesUsed();
  b.NewLine(b.running, qzline::kFirstOfParagraph, start);
  int32_t offset = start;
  // A unit that did not fit is tried again on the next line.
  enum class After { kNext, kAgain, kRestart };

  // What to do with a unit of width f that does not fit.
  auto overflow = [&](int32_t unitOffset, int32_t unitEnd, char16_t unit, float f) -> After {
    // Without a break the line is cut before the unit. The new line takes the unit without testing
    // its width again, so the scan always moves forward even in a column narrower than one unit.
    if (!b.last.valid) {
      if (b.units > 0) {
        b.Store(qzline::kForced, unitOffset - b.lineStart, b.characters, b.w, b.A, b.D, b.H, b.spaces);
        b.nextEndOfBlock = b.objectEnd != 0 ? b.objectEnd - unitOffset : 0;
        b.NewLine(b.running, qzline::kInsideWord, unitOffset);
        b.Refresh();
        b.Take(unit, f);
        return After::kNext;
      }
      // Alone and still too wide: it stays, wider than the line.
      b.Take(unit, f);
      // The unit may also finish its object, which then counts in this line.
      const int32_t chars = b.characters + (b.objectEnd != 0 && unitEnd >= b.objectEnd ? 1 : 0);
      b.Store(qzline::kForced, unitEnd - b.lineStart, chars, b.w, b.A, b.D, b.H, b.spaces);
      b.nextEndOfBlock = b.objectEnd != 0 && unitEnd < b.objectEnd ? b.objectEnd - unitEnd : 0;
      b.NewLine(b.running, qzline::kInsideWord, unitEnd);
      // The object was counted in the stored line; clearing its end keeps the main loop from
      // counting it again.
      if (chars != b.characters) b.objectEnd = 0;
      return After::kNext;
    }
    // A copy, because NewLine clears last while its values are still needed.
    const Builder::Break at = b.last;
    uint16_t flags = at.kind;
    if (at.pageFields > 0) flags |= qzline::kPageNumbers;
    // The line ends at this hyphen, so it stays visible and its width stays in the line; it is no
    // longer a candidate for hiding.
    if (at.kind == qzline::kAtSoftHyphen) b.hyphenPending = false;
    // The line takes the metrics of the break, so something tall that moves on does not raise it.
    // A space that ends the line is not stretched: breaking after the second space of "one two
    // three" stores 1, not 2.
    b.Store(flags, at.offset - b.lineStart, at.characters, at.widthBefore, at.ascent, at.descent, at.height,
            at.kind == qzline::kAfterSpace ? at.spaces - 1 : at.spaces);
    b.nextEndOfBlock = at.objectEnd != 0 ? at.objectEnd - at.offset : 0;
    // Measured from just after the breaking unit. With w at 95, widthBefore 60 and widthAfter 64,
    // the line is stored 60 wide and the next starts with 31; the 4 of the space belongs to
    // neither.
    const float carried = b.w - at.widthAfter;
    const int32_t carriedChars = b.characters - at.characters;
    const int32_t carriedUnits = b.units - at.units;
    b.NewLine(at.properties, at.kind == qzline::kAtSoftHyphen ? qzline::kInsideWord : 0, at.offset);
    b.A = b.sA;
    b.D = b.sD;
    b.H = b.sH;
    b.lineMetricsDue = false;
    // After a tab the difference in w cannot be carried, since units absorbed by the fill did not
    // add their full width. The scan goes back to the break instead, with the attributes in force
    // there.
    if (at.kind == qzline::kAfterTab) {
      b.running.Assign(at.properties);
      b.hyphenPending = false;
      b.lineMetricsDue = b.breakMetricsDue = true;
      return After::kRestart;
    }
    b.w = carried;
    b.characters = carriedChars;
    b.units = carriedUnits;
    (void)unit;
    // The caller keeps its offset and feeds the same unit to the new line. This ends, because that
    // line has no break yet and a second overflow takes one of the branches above.
    return After::kAgain;
  };

  // Feeds one unit (a character or a picture) at unitOffset.
  auto feed = [&](int32_t unitOffset, int32_t unitEnd, char16_t unit, float f, bool breaks) -> After {
    uint16_t kind = breaks ? BreakKind(unit, b.hyphenPending && unit == 173) : 0;
    const float g = b.Test(unit, f);
    const bool fits = b.w + g <= float(b.record.availableWidth);
    if (!fits) return overflow(unitOffset, unitEnd, unit, f);
    // A later break has been reached, so the line will no longer end at the soft hyphen. Hiding it
    // before the width is read keeps its width out of the new break.
    if (kind != 0 && kind != qzline::kAtSoftHyphen && unit != 173) b.HidePendingHyphen();
    if (kind == qzline::kAtSoftHyphen) b.hyphenWidth = f;
    const float before = b.w;
    b.Take(unit, f);
    if (kind == qzline::kAfterSpace) {
      // Counted before the break is recorded, which is why overflow subtracts one for a line
      // ending in a space.
      ++b.spaces;
      b.RecordBreak(unitEnd, before, kind);
    } else if (kind != 0) {
      b.RecordBreak(unitEnd, b.w, kind);
    }
    return After::kNext;
  };

  const uint8_t* text = nullptr;
  auto unitAt = [&](int32_t at) {
    text = engine_->LockText();
    const uint16_t u = LineLoad16(text + at);
    engine_->UnlockText();
    return char16_t(u);
  };

  while (offset < b.end) {
    // Inside an object's shown text: its units, then the object counts once.
    if (b.objectEnd != 0) {
      if (offset >= b.objectEnd) {
        // Reaching the end of the shown text is what counts the object as one position.
        ++b.characters;
        b.objectEnd = 0;
        continue;
      }
      const char16_t unit = unitAt(offset);
      b.Refresh();
      if (unit == 13) {
        const uint16_t flags = uint16_t(qzline::kLastOfParagraph | b.pendingBreak |
                                        (b.pageFields > 0 ? qzline::kPageNumbers : 0));
        b.HidePendingHyphen();
        // When the paragraph end is the object's last unit, the line takes the whole object.
        // Otherwise the next line starts inside it: with the object's end at 40 and the unit at
        // 30, its EndOfBlock is 8.
        const bool lastUnit = offset + 2 >= b.objectEnd;
        b.Store(flags, (lastUnit ? b.objectEnd : offset + 2) - b.lineStart, b.characters + (lastUnit ? 1 : 0), b.w,
                b.A, b.D, b.H, b.spaces);
        b.pendingBreak = 0;
        b.nextEndOfBlock = lastUnit ? 0 : b.objectEnd - offset - 2;
        offset = lastUnit ? b.objectEnd : offset + 2;
        if (lastUnit) b.objectEnd = 0;
        b.NewLine(b.running, qzline::kFirstOfParagraph, offset);
        b.lineMetricsDue = b.breakMetricsDue = true;
        continue;
      }
      const float f = font->MeasureChar(unit);
      const After next = feed(offset, offset + 2, unit, f, true);
      if (next == After::kNext) offset += 2;
      else if (next == After::kRestart) {
        // The scan restarts at the new line, which may itself begin inside an object's shown text.
        offset = b.lineStart;
        b.objectEnd = b.nextEndOfBlock != 0 ? offset + b.nextEndOfBlock : 0;
      }
      continue;
    }
    const QZWriteEngine::Item item = engine_->ItemAt(offset);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    if (item.kind == QZWriteEngine::Item::kRecord) {
      const int16_t code = int16_t(item.unit);
      if (code < 46) {
        b.running.Set(code, item.value);
        font->SetAttribute(code, item.value, false);
        // A change that affects the metrics raises the line at once, even before a character
        // follows. While the metrics are still due, Refresh overwrites these values, so a size set
        // at the start of a line does not leave the earlier size behind.
        if (code == qzattr::kUnderline || code == qzattr::kFont || code == qzattr::kSize) {
          const int32_t a = font->Ascent(), d = font->Descent();
          if (a > b.A) b.A = a;
          if (d > b.D) b.D = d;
          if (a + d > b.H) b.H = a + d;
          if (a > b.sA) b.sA = a;
          if (d > b.sD) b.sD = d;
          if (a + d > b.sH) b.sH = a + d;
        }
        // Indents and borders usually arrive after the line was started, so the width NewLine
        // computed has to be recomputed from the running attributes.
        if (code == qzattr::kLeftIndent || code == qzattr::kFirstIndent || code == qzattr::kRightIndent ||
            code == qzattr::kLeftBorder || code == qzattr::kRightBorder || code == qzattr::kBorderStyle ||
            code == qzattr::kBorderSpacing)
          SetAvailableWidth(&b.record, b.running);
      } else if (code == qzattr::kTabChange) {
        b.tabs.SetTab(uint32_t(item.value));
      }
      offset += item.size;
      continue;
    }
    if (item.kind == QZWriteEngine::Item::kCharacter) {
      b.Refresh();
      const char16_t unit = item.unit;
      if (unit == 13) {
        b.HidePendingHyphen();
        const uint16_t flags = uint16_t(qzline::kLastOfParagraph | b.pendingBreak |
                                        (b.pageFields > 0 ? qzline::kPageNumbers : 0));
        b.Store(flags, offset + 2 - b.lineStart, b.characters + 1, b.w, b.A, b.D, b.H, b.spaces);
        b.pendingBreak = 0;
        b.nextEndOfBlock = 0;
        offset += 2;
        b.NewLine(b.running, qzline::kFirstOfParagraph, offset);
        b.lineMetricsDue = b.breakMetricsDue = true;
        continue;
      }
      const After next = feed(offset, offset + 2, unit, font->MeasureChar(unit), true);
      if (next == After::kNext) offset += 2;
      else if (next == After::kRestart) offset = b.lineStart;
      continue;
    }
    // An inline object.
    const int32_t objectEnd = offset + item.size;
    b.Refresh();
    switch (item.unit) {
      case qzobj::kTab: {
        // The next tab ends the previous one's reach, so its remaining fill is stored before the
        // new stop is sought.
        b.CloseTab();
        const bool first = (b.record.flags & qzline::kFirstOfParagraph) != 0;
        const int32_t startOffset = b.running.LeftOffset(first);
        const int32_t implicit = first ? b.running.Get(qzattr::kLeftIndent)
                                       : b.running.Get(qzattr::kLeftIndent) + b.running.Get(qzattr::kFirstIndent);
        uint32_t stop = 0;
        const bool byDefault =
            b.tabs.FindNextStop(startOffset + int32_t(b.w), &stop, *document_, text_, implicit);
        int32_t kind = TabKind(stop);
        // A stop without a kind is treated as kind 1, whose width is fixed straight away.
        if (kind == 0) kind = 1;
        float position = float(TabPosition(stop));
        if (kind == 5)
          position += float(b.running.Get(qzattr::kBorderSpacing) + LineBorderWidth(b.running.Get(qzattr::kBorderStyle)) / 2);
        // Stops are measured from the text's edge while w starts at the line's own offset. With
        // startOffset 20, w 35.5 and a stop at 72, the tab is 16.5 wide.
        float width = position - float(startOffset) - b.w;
        if (width < 0) width = 0;
        const int16_t leader = int16_t(int8_t(TabLeader(stop)));
        const float leaderWidth = leader != 0 ? font->MeasureLeaderChar(char16_t(uint8_t(leader))) : 0;
        // Only default stops wrap this way. Requiring a unit on the line ensures the tab is
        // accepted when it is met again at the start of the next one; without that it would wrap
        // forever.
        if (byDefault && b.w + width > float(b.record.availableWidth) && b.units > 0) {
          // The tab starts the next line.
          b.Store(qzline::kForced, offset - b.lineStart, b.characters, b.w, b.A, b.D, b.H, b.spaces);
          b.nextEndOfBlock = 0;
          b.NewLine(b.running, qzline::kInsideWord, offset);
          b.lineMetricsDue = true;
          continue;
        }
        const bool atLineStart = b.units == 0;
        ++b.tabCount;
        // Only the spaces after the last tab are stretched, so that justifying does not move text
        // off its stop.
        b.spaces = 0;
        b.HidePendingHyphen();
        if (kind == 1 || kind == 5) {
          SetTabWidth(offset, width, leader, leaderWidth, int16_t(kind));
        } else {
          b.tabPending = true;
          b.tabOffset = offset;
          b.tabKind = kind;
          b.fill = width;
          b.tabLeader = leader;
          b.leaderWidth = leaderWidth;
        }
        // The full width is added now; for a pending tab, Take then lets the following units use
        // it up.
        b.w += width;
        ++b.units;
        ++b.characters;
        // A tab that opens the line offers no break, so the word after it cannot be sent on and
        // leave the tab alone on its line.
        if (!atLineStart) b.RecordBreak(objectEnd, b.w, qzline::kAfterTab);
        offset = objectEnd;
        continue;
      }
      case qzobj::kPicture: {
        text = engine_->LockText();
        // A record with fewer than 8 bytes of data has no size to read and counts as 0 by 0.
        const int32_t pw = item.value >= 8 ? LineLoad32(text + offset + 12) : 0;
        const int32_t ph = item.value >= 8 ? LineLoad32(text + offset + 16) : 0;
        engine_->UnlockText();
        // The picture stands on the baseline, so only the ascent grows and the descent is kept.
        // Both sets are raised before the fit test: if the picture moves on after a break, its
        // height goes with it through sA.
        if (ph > b.A) {
          b.H += ph - b.A;
          b.A = ph;
        }
        if (ph > b.sA) {
          b.sH += ph - b.sA;
          b.sA = ph;
        }
        const After next = feed(offset, objectEnd, 0xFFFC, float(pw), false);
        if (next == After::kNext) offset = objectEnd;
        else if (next == After::kRestart) offset = b.lineStart;
        continue;
      }
      case qzobj::kPageNumber: {
        // One unit at the width of the widest number the field shows: it
        // moves whole to the next line and is never split.
        float f = 0;
        for (char16_t unit : QZWritePageNumberLayoutText(*engine_, offset)) f += font->MeasureChar(unit);
        const After next = feed(offset, objectEnd, u'0', f, false);
        if (next == After::kNext) {
          // Counted only once the field is placed, since a field tried again on the next line
          // would otherwise count twice.
          ++b.pageFields;
          offset = objectEnd;
        } else if (next == After::kRestart) {
          offset = b.lineStart;
        }
        continue;
      }
      case qzobj::kSoftHyphen:
        // At most one hyphen is pending, so an earlier one is hidden before this one takes over.
        // It is shown first and then read as shown text from byte 12, which measures it and
        // records its break.
        b.HidePendingHyphen();
        b.hyphenPending = true;
        b.hyphenOffset = offset;
        b.hyphenWidth = 0;
        b.ShowHyphen(offset, true);
        b.objectStart = offset;
        b.objectEnd = objectEnd;
        b.objectKind = item.unit;
        offset += 12;
        continue;
      case qzobj::kPageBreak:
      case qzobj::kColumnBreak:
        b.pendingBreak = item.unit == qzobj::kPageBreak ? qzline::kPageBreak : qzline::kColumnBreak;
        [[fallthrough]];
      default:
        if (item.unit > qzobj::kFirstShown && item.shown < item.value) {
          b.objectStart = offset;
          b.objectEnd = objectEnd;
          b.objectKind = item.unit;
          // Skips the 12-byte header and the data that is not shown; the loop reads the rest unit
          // by unit up to objectEnd.
          offset += 12 + item.shown;
          continue;
        }
        // Objects with nothing shown take a position and no width.
        ++b.characters;
        ++b.units;
        offset = objectEnd;
        continue;
    }
  }
  // The rest of the range, and the empty line after a last paragraph end.
  const bool tableEnd = b.index >= GetCount();
  // An empty text still gets one line, and so does the place after a final paragraph end. When
  // later lines follow the range, no such empty line is added, since the next stored line already
  // begins there.
  if (offset > b.lineStart || GetCount() == 0 || (tableEnd && (b.record.flags & qzline::kFirstOfParagraph) != 0)) {
    b.Refresh();
    b.HidePendingHyphen();
    // An object that runs up to the end of the range leaves the loop before it is counted, so it
    // is added here. The size likewise runs to the end, so the lines cover the range even when the
    // scan stopped early.
    const int32_t chars = b.characters + (b.objectEnd != 0 ? 1 : 0);
    b.Store(uint16_t((tableEnd ? qzline::kLastOfText : qzline::kLastOfParagraph) |
                     (b.pageFields > 0 ? qzline::kPageNumbers : 0)),
            b.end - b.lineStart, chars, b.w, b.A, b.D, b.H, b.spaces);
  }
  return b.index;
}

void QZWriteLines::Rebuild(QZWriteFont* font, bool showProgress) {
  records_.clear();
  records_.shrink_to_fit();
  totalHeight_ = 0;
  QZWriteProperties defaults;
  QZWriteTabs tabs;
  const int32_t bytes = engine_->GetBytesUsed();
  // Long texts show their progress, as far as the document's view offers
  // an indicator; it lives for this pass only.
  std::unique_ptr<VProgress> progress;
  if (showProgress && bytes > 1024 && document_ != nullptr) progress.reset(document_->NewProgress(1, bytes));
  progress_ = progress.get();
  BuildLines(font, 0, defaults, tabs, 0, bytes);
  // The table only borrows the indicator, which is destroyed when this method returns; later
  // insertions must not find the pointer.
  progress_ = nullptr;
}

void QZWriteLines::PropertiesAtLine(int32_t offset, int32_t line, QZWriteProperties* properties,
                                    QZWriteTabs* tabs) const {
  properties->Reset();
  if (tabs != nullptr) tabs->Clear();
  if (line <= 0 || line > GetCount()) return;
  int32_t start = 0;
  for (int32_t i = 0; i < line - 1; ++i) start += records_[size_t(i)].Size;
  // The tab stops, when asked for, come from a walk from the text's start
  // (the engine's selection gives them without one).
  for (int32_t at = 0; tabs != nullptr && at < start;) {
    const QZWriteEngine::Item item = engine_->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    if (item.kind == QZWriteEngine::Item::kRecord && item.unit == uint16_t(qzattr::kTabChange))
      tabs->SetTab(uint32_t(item.value));
    at += item.size;
  }
  properties->Assign(records_[size_t(line - 1)].properties);
  for (int32_t at = start; at < offset;) {
    const QZWriteEngine::Item item = engine_->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    if (item.kind == QZWriteEngine::Item::kRecord) {
      if (item.unit == uint16_t(qzattr::kTabChange)) {
        if (tabs != nullptr) tabs->SetTab(uint32_t(item.value));
      } else
        properties->Set(int16_t(item.unit), item.value);
    }
    at += item.size;
  }
}

int32_t QZWriteLines::FindLine(int32_t position, int32_t startLine, int32_t* lineStart, int32_t* y,
                               int32_t* characters, int32_t* height) const {
  int32_t line = startLine < 0 ? 0 : startLine;
  while (line < GetCount() - 1) {
    const QZWriteLineRecord& r = records_[size_t(line)];
    if (*lineStart + r.Size > position) break;
    *lineStart += r.Size;
    *y += r.Height;
    *characters += r.nbchars;
    ++line;
  }
  *height = line < GetCount() ? records_[size_t(line)].Height : 0;
  return line;
}

// Replays the line in measuring mode up to position and returns the x reached. The caret's top is
// added to *y, which therefore has to hold the line's top on entry. For a line outside the table
// it returns leftX and leaves both outputs alone.
double QZWriteLines::MeasureToPosition(QZWriteFont* font, int32_t lineStart, int32_t position, int32_t line,
                                       int32_t leftX, int32_t* caretTop, int32_t* y) {
  if (line < 0 || line >= GetCount()) return leftX;
  const QZWriteLineRecord& r = records_[size_t(line)];
  font->StartLine(&r, leftX, 0, 0, false);
  int32_t objectEnd = r.EndOfBlock != 0 ? lineStart + r.EndOfBlock : 0;
  for (int32_t at = lineStart; at < position;) {
    if (objectEnd != 0) {
      if (at >= objectEnd) {
        objectEnd = 0;
        continue;
      }
      const uint8_t* text = engine_->LockText();
      const char16_t unit = char16_t(LineLoad16(text + at));
      engine_->UnlockText();
      font->DrawChar(unit, 0);
      at += 2;
      continue;
    }
    const QZWriteEngine::Item item = engine_->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    if (item.kind == QZWriteEngine::Item::kCharacter) {
      font->DrawChar(item.unit, 0);
    } else if (item.kind == QZWriteEngine::Item::kRecord) {
      if (item.unit < 46) {
        font->Flush(0);  // a run never mixes two styles
        font->SetAttribute(int16_t(item.unit), item.value, false);
      }
    } else if (item.unit == qzobj::kTab && item.value >= 14) {
      QZWriteTabRecord tab;
      const uint8_t* text = engine_->LockText();
      // The width the build stored is used, so the caret needs no search for tab stops.
      std::memcpy(&tab.width, text + at + 12, 4);
      engine_->UnlockText();
      font->DrawTab(tab, 0);
    } else if (item.unit == qzobj::kPicture && item.value >= 8) {
      const uint8_t* text = engine_->LockText();
      const int32_t width = LineLoad32(text + at + 12);
      engine_->UnlockText();
      font->AdvanceBy(width);
    } else if (item.unit == qzobj::kPageNumber) {
      for (char16_t unit : QZWritePageNumberLayoutText(*engine_, at)) font->DrawChar(unit, 0);
    } else if (item.unit > qzobj::kFirstShown && item.shown < item.value) {
      objectEnd = at + item.size;
      at += 12 + item.shown;
      continue;
    }
    at += item.size;
  }
  const double x = font->CurrentX();
  int32_t top = 0, height = 0;
  font->CaretMetrics(&top, &height);
  *caretTop = top;
  *y += top;
  return x;
}

// Replays the line until a unit's right edge passes x, then picks the nearer side. *offset must
// hold the line's start on entry and receives the position found; the result is the number of
// positions before it. A line outside the table leaves *offset, *italic and *link untouched.
int32_t QZWriteLines::HitTest(QZWriteFont* font, double x, int32_t line, int32_t leftX, int32_t* offset,
                              int32_t* characters, bool* beforeStart, bool* edgeBefore, bool* edgeAfter, bool* italic,
                              bool* link) {
  *characters = 0;
  *beforeStart = *edgeBefore = *edgeAfter = false;
  if (line < 0 || line >= GetCount()) return 0;
  const QZWriteLineRecord& r = records_[size_t(line)];
  font->StartLine(&r, leftX, 0, 0, false);
  const auto done = [&](int32_t position) {
    *italic = font->IsItalic();
    *link = font->IsLink();
    return position;
  };
  if (x < font->CurrentX() - 5) {
    *beforeStart = true;
    return done(0);
  }
  const int32_t lineStart = *offset, end = *offset + r.Size;
  // The object whose shown text is being walked: its record, its end and
  // whether a click on it means the object (not for breaks).
  int32_t objectStart = lineStart, objectEnd = r.EndOfBlock != 0 ? lineStart + r.EndOfBlock : 0;
  // For a line that starts inside shown text, the flags of the line before tell whether that text
  // belongs to a page or column break.
  bool objectClickable =
      line == 0 || (records_[size_t(line - 1)].flags & (qzline::kPageBreak | qzline::kColumnBreak)) == 0;
  for (int32_t at = *offset; at < end;) {
    // One unit: a character, a tab, a picture or a unit of shown text.
    int32_t next = at;
    bool picture = false, shown = false, counts = true;
    const double left = font->CurrentX();
    if (objectEnd != 0) {
      if (at >= objectEnd) {
        objectEnd = 0;
        continue;
      }
      const uint8_t* text = engine_->LockText();
      const char16_t unit = char16_t(LineLoad16(text + at));
      engine_->UnlockText();
      // The paragraph end is never passed, so a click to the right of the text lands before it.
      if (unit == 13) break;
      font->DrawChar(unit, 0);
      next = at + 2;
      shown = true;
      // Only the unit that finishes the object makes it count as a position.
      counts = next >= objectEnd;
    } else {
      const QZWriteEngine::Item item = engine_->ItemAt(at);
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      next = at + item.size;
      if (item.kind == QZWriteEngine::Item::kRecord) {
        if (item.unit < 46) {
          font->Flush(0);
          font->SetAttribute(int16_t(item.unit), item.value, false);
        }
        at = next;
        continue;
      }
      if (item.kind == QZWriteEngine::Item::kCharacter) {
        if (item.unit == 13) break;
        font->DrawChar(item.unit, 0);
      } else if (item.unit == qzobj::kTab && item.value >= 14) {
        QZWriteTabRecord tab;
        const uint8_t* text = engine_->LockText();
        std::memcpy(&tab.width, text + at + 12, 4);
        engine_->UnlockText();
        font->DrawTab(tab, 0);
      } else if (item.unit == qzobj::kPicture && item.value >= 8) {
        const uint8_t* text = engine_->LockText();
        const int32_t width = LineLoad32(text + at + 12);
        engine_->UnlockText();
        font->AdvanceBy(width);
        picture = true;
      } else if (item.unit == qzobj::kPageNumber) {
        for (char16_t unit : QZWritePageNumberLayoutText(*engine_, at)) font->DrawChar(unit, 0);
        picture = true;  // one unit, as wide as its digits
      } else if (item.unit > qzobj::kFirstShown && item.shown < item.value) {
        objectStart = at;
        objectEnd = next;
        objectClickable = item.unit != qzobj::kPageBreak && item.unit != qzobj::kColumnBreak;
        at += 12 + item.shown;
        continue;
      }
    }
    const double right = font->CurrentX();
    if (right > x) {
      // For a unit from 100 to 110, x 106 gives after and x 105, the exact middle, gives before.
      const bool after = right - x < x - left;
      // The edge flags mark a hit well inside the object, not close to its side. For a picture
      // from 100 to 140, x 103 sets neither, x 110 sets edgeBefore and x 130 sets edgeAfter.
      if (picture || (shown && objectClickable)) {
        *edgeBefore = !after && x - left > 5;
        *edgeAfter = after && right - x > 5;
      }
      // A position cannot lie within shown text, so the hit moves to the object's start, or to the
      // line's start when the object began earlier. Only the right half of its last unit leads
      // past the object.
      if (shown && !(after && counts)) {
        // Inside an object's shown text: the object's own position.
        *offset = objectStart > lineStart ? objectStart : lineStart;
        *edgeBefore = objectClickable;
        *edgeAfter = false;
        return done(*characters);
      }
      if (after) {
        *offset = next;
        if (counts) ++*characters;
      } else {
        *offset = at;
      }
      return done(*characters);
    }
    if (counts) ++*characters;
    at = next;
    *offset = at;
  }
  return done(*characters);
}

void QZWriteLines::DrawLine(QZWriteFont* font, int32_t lineStart, int32_t line, int32_t leftX, int32_t topY,
                            int32_t width, bool printing, const QZWriteLineRecord* adjusted) {
  if (line < 0 || line >= GetCount()) return;
  // The records at the line's start count for its decorations: a
  // paragraph's own attributes stand at its start.
  QZWriteLineRecord r = adjusted != nullptr ? *adjusted : records_[size_t(line)];
  const int32_t end = lineStart + r.Size;
  // Only the records before the first other item are applied, and to a copy, so the table keeps
  // the attributes in force where the line starts.
  for (int32_t at = lineStart; at < end;) {
    const QZWriteEngine::Item item = engine_->ItemAt(at);
    if (item.kind != QZWriteEngine::Item::kRecord) break;
    if (item.unit < 46) r.properties.Set(int16_t(item.unit), item.value);
    at += item.size;
  }
  font->StartLine(&r, leftX, topY, width, printing);
  font->StartParagraph(1);
  int32_t objectEnd = r.EndOfBlock != 0 ? lineStart + r.EndOfBlock : 0;
  for (int32_t at = lineStart; at < end;) {
    if (objectEnd != 0) {
      if (at >= objectEnd) {
        objectEnd = 0;
        continue;
      }
      const uint8_t* text = engine_->LockText();
      const char16_t unit = char16_t(LineLoad16(text + at));
      engine_->UnlockText();
      font->DrawChar(unit, 1);
      at += 2;
      continue;
    }
    const QZWriteEngine::Item item = engine_->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    if (item.kind == QZWriteEngine::Item::kCharacter) {
      font->DrawChar(item.unit, 1);
    } else if (item.kind == QZWriteEngine::Item::kRecord) {
      if (item.unit < 46) {
        font->Flush(1);  // a run never mixes two styles
        font->SetAttribute(int16_t(item.unit), item.value, false);
      }
    } else if (item.unit == qzobj::kTab && item.value >= 14) {
      QZWriteTabRecord tab;
      const uint8_t* text = engine_->LockText();
      std::memcpy(&tab.width, text + at + 12, 4);
      // Drawing needs the kind and the leader too; measuring reads only the width.
      std::memcpy(&tab.kind, text + at + 20, 2);
      std::memcpy(&tab.leader, text + at + 22, 2);
      std::memcpy(&tab.leaderCount, text + at + 24, 2);
      engine_->UnlockText();
      font->DrawTab(tab, 1);
    } else if (item.unit == qzobj::kPicture && item.value >= 8) {
      int32_t w = 0, h = 0, x = 0, y = 0;
      int16_t mode = 5;
      // A decoded picture is drawn through a shape that only borrows it.
      VPicture* picture = engine_->GetInlinePicture(at, &w, &h, &mode);
      // A shorter picture record is drawn at the size read from its own bytes, the same values the
      // build used for its width and height.
      if (item.value < kPictureRecord) {
        const uint8_t* text = engine_->LockText();
        w = LineLoad32(text + at + 12), h = LineLoad32(text + at + 16);
        engine_->UnlockText();
      }
      if (picture != nullptr) {
        VPictureShape shape(picture);
        font->DrawInlinePicture(&shape, &x, &y, w, h, mode);
        shape.ReleasePicture();
      } else {
        font->DrawInlinePicture(nullptr, &x, &y, w, h, mode);
      }
    } else if (item.unit == qzobj::kSoftHyphen && item.shown >= item.value) {
      font->DrawSoftHyphenMark();
    } else if (item.unit > qzobj::kFirstShown && item.shown < item.value) {
      objectEnd = at + item.size;
      at += 12 + item.shown;
      continue;
    }
    at += item.size;
  }
  // The last run is still held by the font and would be missing from the line without this.
  font->Flush(1);
}

// Checks that the lines together cover the text's bytes and positions exactly, summing in 64 bits
// so that the totals cannot overflow. It holds only for a table built over the whole text.
bool QZWriteLines::Verify() {
  int64_t bytes = 0, chars = 0;
  for (const QZWriteLineRecord& r : records_) {
    bytes += r.Size;
    chars += r.nbchars;
  }
  return bytes == engine_->GetBytesUsed() && chars == engine_->CountPositions();
}
