// The editing operations of a report model: what the area, its editors and
// the language change. Those that say so end with NotifyChange.
#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/views/port/vport.h"
#include "language/language.h"
#include "quickreport/model/qr_chunk_strings.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/model/qr_fonts.h"


// Parses the text against the report's table and looks at the first tokens to choose the kind of
// source. Nothing in the document changes except formulaCounter, and that only when a formula has
// to be numbered here.
std::unique_ptr<QRSource> QRDocument::MakeSourceFromText(const std::string& text, int16_t number) {
  TokenStream tokens = ParseTextToTokens(GetTableDefinition(), reinterpret_cast<const uint8_t*>(text.data()),
                                         int32_t(text.size()));
  if (tokens == nullptr) return nullptr;
  std::vector<Token> list;
  for (int32_t at = 0;;) {
    Token t;
    ReadToken(tokens, &t, &at);
    // Two tokens are enough to tell that the text is more than a lone field, so longer formulas
    // are not read to their end.
    if (t.kind == kTokenEnd || list.size() > 1) break;
    list.push_back(t);
  }
  std::unique_ptr<QRSource> source;
  if (list.size() == 1 && list[0].kind == kTokenField) {
    // +2 field, +4 table (0: the report's), +6 path length, +8 the path.
    const uint8_t* body = list[0].body;
    // The body starts at offset 2 of the token, so the field number is body[0] and body[1], low
    // byte first: bytes 2 and 1 make 258.
    const int16_t field = int16_t(body[0] | body[1] << 8);
    int16_t fieldTable = int16_t(body[2] | body[3] << 8);
    const int16_t path = int16_t(body[4] | body[5] << 8);
    const int16_t sub = path >= 1 ? int16_t(body[6] | body[7] << 8) : 0;
    // A path of one element fits a field source as its sub number. A longer path leaves source
    // null, so the reference becomes a formula below.
    if (path <= 1) source = std::make_unique<QRFieldSource>(fieldTable ? fieldTable : table, field, sub);
  }
  // The counter moves only if no positive number was passed; field sources use up no number.
  if (!source) source = std::make_unique<QRFormulaSource>(tokens, number > 0 ? number : ++formulaCounter, ownerArea);
  // Reached by both kinds of source, and only after the formula source has been built from the
  // tokens.
  DisposeTokenStream(tokens);
  return source;
}

std::unique_ptr<QRSource> QRDocument::MakeSourceFromText(const std::u16string& text, int16_t number) {
  // Characters the Mac set lacks turn into '?' before parsing, so they can change the formula or
  // make it fail.
  return MakeSourceFromText(UniToMacText(text), number);
}

void QRDocument::SetSourceFromText(int16_t column, const std::u16string& text) {
  SetSourceFromText(column, UniToMacText(text));
}

// Parses before touching the report, so a formula that does not parse leaves everything as it was.
void QRDocument::InsertFormulaColumn(int16_t position, const std::string& formula) {
  std::unique_ptr<QRSource> source = MakeSourceFromText(formula, 0);
  if (!source) return;
  auto column = std::make_unique<QRColumn>(this);
  // Every column must carry breakLineCount lines, since levels are addressed by the same index in
  // all of them.
  InsertDefaultBreakLines(column.get(), breakLineCount);
  source->ShortLabel(&column->title);
  if (column->title.empty()) source->SourceText(&column->title, table, true);
  column->title = ShortText(column->title);
  column->source = std::move(source);
  // The plain pointer stays valid after the unique_ptr has moved into the vector, which then owns
  // the column.
  QRColumn* added = column.get();
  // Any position is accepted: -1 inserts in front, and 9 in a report of three columns appends at
  // 3.
  position = std::clamp<int16_t>(position, 0, ColumnCount());
  columns.insert(columns.begin() + position, std::move(column));
  // The line flags are the first column's: a column put first takes the old
  // first one's, any other copies them from the first.
  if (position > 0) CopyLineFlags(position);
  // CopyLineFlags cannot serve here, because it copies from column 0, which is now the new column
  // itself.
  if (position == 0 && ColumnCount() > 1) {
    // The new first column takes the flags the old first one had.
    QRColumn* old = Column(1);
    added->titleLineHidden = old->titleLineHidden;
    added->detailLineHidden = old->detailLineHidden;
    for (size_t i = 0; i < added->breakLines.size() && i < old->breakLines.size(); ++i) {
      added->breakLines[i].hidden = old->breakLines[i].hidden;
      added->breakLines[i].breakAction = old->breakLines[i].breakAction;
    }
  }
  // Sort entries are 1-based and must go on naming the same columns: inserting at position 1 turns
  // {1, -2} into {1, -3}, with the sign kept.
  for (int16_t& entry : sortList)
    if (std::abs(entry) > position) entry = int16_t(entry > 0 ? entry + 1 : entry - 1);
  // Must follow the insertion, as the column finds its index by searching the document.
  added->ResetForDisplay();
  NotifyChange(true);
}

// Deleting a sorted column also removes its break level from all columns. With sortList {2, -1,
// 3}, deleting column 0 matches i = 1, so level 3 - 1 - 1 = 1 goes, breakLineCount drops from 4 to
// 3, and the remaining {2, 3} is renumbered to {1, 2}.
void QRDocument::DeleteColumn(int16_t column) {
  if (Column(column) == nullptr) return;
  const int16_t n = int16_t(sortList.size());
  for (int16_t i = 0; i < n; ++i) {
    if (std::abs(sortList[size_t(i)]) != column + 1) continue;
    // The first sort entry is the outermost level, the last one level 0, so the position is
    // counted from the end.
    const int16_t level = int16_t(n - 1 - i);
    for (auto& c : columns)
      if (level < int16_t(c->breakLines.size())) c->breakLines.erase(c->breakLines.begin() + level);
    sortList.erase(sortList.begin() + i);
    --breakLineCount;
    break;
  }
  for (int16_t& entry : sortList)
    if (std::abs(entry) > column + 1) entry = int16_t(entry > 0 ? entry - 1 : entry + 1);
  columns.erase(columns.begin() + column);
  NotifyChange(true);
}

void QRDocument::MoveColumn(int16_t column, bool toRight) {
  // At either end the neighbour's index is out of range, Column answers null and nothing moves.
  const int16_t other = int16_t(toRight ? column + 1 : column - 1);
  if (Column(column) == nullptr || Column(other) == nullptr) return;
  std::swap(columns[size_t(column)], columns[size_t(other)]);
  NotifyChange(true);
}

QRSource* QRDocument::GetColumnSource(int16_t column) const {
  QRColumn* c = Column(column);
  return c ? c->source.get() : nullptr;
}

void QRDocument::GetSourceText(int16_t column, std::string* out, bool asLabel) const {
  out->clear();
  if (QRSource* s = GetColumnSource(column)) s->SourceText(out, table, asLabel);
}

int16_t QRDocument::GetColumnType(int16_t column) const {
  QRSource* s = GetColumnSource(column);
  return s ? s->ResultType() : kTypeUndetermined;
}

void QRDocument::SetSourceFromText(int16_t column, const std::string& text) {
  QRColumn* c = Column(column);
  if (c == nullptr) return;
  // In a cross-table the formula number is fixed by the column, so column 2 has number 3.
  // Elsewhere the source being replaced passes its number on; 0 or less makes MakeSourceFromText
  // draw a new one.
  const int16_t number = kind == kCrossTableReport ? int16_t(column + 1) : (c->source ? c->source->FormulaNumber() : 0);
  std::unique_ptr<QRSource> source = MakeSourceFromText(text, number);
  // Text that does not parse keeps the old source, and no change is reported.
  if (!source) return;
  c->source = std::move(source);
  c->ResetForDisplay();
  NotifyChange(false);
}

std::string QRDocument::GetColumnTitle(int16_t column) const {
  QRColumn* c = Column(column);
  return c ? c->title : std::string();
}

void QRDocument::SetColumnTitle(int16_t column, const std::string& title) {
  QRColumn* c = Column(column);
  if (c == nullptr) return;
  c->title = ShortText(title);
  // The title is part of the automatic width, so it has to be measured again. This also deletes
  // the column's run values.
  c->ResetForDisplay();
  NotifyChange(false);
}

// Not const, because a width still at -1 is measured and stored before it is answered.
int16_t QRDocument::GetColumnWidth(int16_t column) {
  ComputeColumnWidth(column);
  QRColumn* c = Column(column);
  return c ? c->widthInUse : 0;
}

// A width below 1 switches to automatic: widthInUse becomes -1 so that ComputeColumnWidth
// measures, and width ends at 0. A width of 80 sets both fields to 80 and measures nothing.
void QRDocument::SetColumnWidth(int16_t column, int16_t width) {
  QRColumn* c = Column(column);
  if (c == nullptr) return;
  c->autoWidth = width < 1;
  c->width = c->widthInUse = c->autoWidth ? int16_t(-1) : width;
  if (c->autoWidth) c->width = 0;
  ComputeColumnWidth(column);
  NotifyChange(false);
}

bool QRDocument::GetAutoWidth(int16_t column) const {
  QRColumn* c = Column(column);
  return c && c->autoWidth;
}

void QRDocument::SetColumnFormat(int16_t column, const std::string& format) {
  QRColumn* c = Column(column);
  if (c == nullptr) return;
  if (c->source) {
    // Types with a built-in list take just one byte holding an item number of that list; other
    // types take any text, cut to 63 characters. The byte is compared unsigned, so values above
    // 127 do not turn negative.
    const int16_t list = FormatListOfType(c->source->ResultType());
    const bool accepted =
        list == 0 || (format.size() == 1 && uint8_t(format[0]) >= 1 && uint8_t(format[0]) <= StringListCount(list));
    if (accepted) {
      c->format = ShortText(format);
      c->ResetForDisplay();
    }
  }
  NotifyChange(false);
}

// Sets the flag alone: modified, the version counters and the area are left to the caller.
// SetRepeatValues, SetLineHidden, SetBreakAction, SetBorders and the band setters work the same
// way.
void QRDocument::SetColumnHidden(int16_t column, bool hidden) {
  if (QRColumn* c = Column(column)) c->hidden = hidden;
}
bool QRDocument::GetColumnHidden(int16_t column) const {
  QRColumn* c = Column(column);
  return c && c->hidden;
}
void QRDocument::SetRepeatValues(int16_t column, bool repeat) {
  if (QRColumn* c = Column(column)) c->repeatValues = repeat;
}
bool QRDocument::GetRepeatValues(int16_t column) const {
  QRColumn* c = Column(column);
  return c && c->repeatValues;
}

int16_t QRDocument::GetDataRowHeight(int16_t column) const {
  QRColumn* c = Column(column);
  return c ? int16_t(ReportLineHeight(c->dataStyle) + 3) : 0;
}

// Counts explicit line breaks only and stores nothing, whereas ComputeTitleHeight also wraps at a
// fixed width. "A\rB" at a line height of 12 gives 2 * 12 + 3 = 27.
int16_t QRDocument::GetTitleHeight(int16_t column) const {
  QRColumn* c = Column(column);
  if (c == nullptr) return 0;
  const int32_t lines = 1 + int32_t(std::count(c->title.begin(), c->title.end(), '\r'));
  return int16_t(ReportLineHeight(c->titleStyle) * lines + 3);
}

uint8_t QRDocument::GetBreakTotals(int16_t column, int16_t level) const {
  QRColumn* c = Column(column);
  return c && level >= 0 && level < int16_t(c->breakLines.size()) ? c->breakLines[size_t(level)].totalBits : 0;
}

void QRDocument::SetBreakTotals(int16_t column, int16_t level, uint8_t bits) {
  QRColumn* c = Column(column);
  if (c == nullptr || level < 0 || level >= int16_t(c->breakLines.size())) return;
  c->breakLines[size_t(level)].totalBits = bits;
  NotifyChange(false);
}

std::string QRDocument::GetBreakText(int16_t column, int16_t level) const {
  QRColumn* c = Column(column);
  return c && level >= 0 && level < int16_t(c->breakLines.size()) ? c->breakLines[size_t(level)].text : std::string();
}

void QRDocument::SetBreakText(int16_t column, int16_t level, const std::string& text) {
  QRColumn* c = Column(column);
  if (c == nullptr || level < 0 || level >= int16_t(c->breakLines.size())) return;
  // Once the text is not empty, GetBreakLineHeight and DefaultAlignment go by it and no longer by
  // the totals or the source type.
  c->breakLines[size_t(level)].text = ShortText(text);
  NotifyChange(false);
}

// Line flags belong to the whole row though each column stores them, so the first column answers
// for all. That holds only as long as writers set every column, as SetLineHidden does.
bool QRDocument::GetLineHidden(int16_t line) const {
  QRColumn* c = Column(0);
  if (c == nullptr) return false;
  if (line == kLineTitle) return c->titleLineHidden;
  if (line == kLineDetail) return c->detailLineHidden;
  QRBreakLine* b = LineOf(c, line);
  return b && b->hidden;
}

void QRDocument::SetLineHidden(int16_t line, bool hidden) {
  for (auto& c : columns) {
    if (line == kLineTitle) c->titleLineHidden = hidden;
    else if (line == kLineDetail) c->detailLineHidden = hidden;
    else if (QRBreakLine* b = LineOf(c.get(), line)) b->hidden = hidden;
  }
}

int16_t QRDocument::GetBreakAction(int16_t line) const {
  // The test keeps out -3, which LineOf would take as the last break line; break actions are
  // addressed by positive line numbers only.
  QRBreakLine* b = line >= 1 ? LineOf(Column(0), line) : nullptr;
  return b ? b->breakAction : 0;
}

void QRDocument::SetBreakAction(int16_t line, int16_t value) {
  if (line < 1) return;
  for (auto& c : columns)
    if (QRBreakLine* b = LineOf(c.get(), line)) b->breakAction = value;
}

// On false, out is left untouched, so the caller must not read it.
bool QRDocument::GetBorders(int16_t column, int16_t line, QRBorderSet* out) const {
  QRColumn* c = Column(column);
  if (c == nullptr) return false;
  if (line == kLineTitle) *out = c->titleBorders;
  else if (line == kLineDetail) *out = c->detailBorders;
  else if (QRBreakLine* b = LineOf(c, line)) *out = b->borders;
  else return false;
  return true;
}

void QRDocument::SetBorders(int16_t column, int16_t line, const QRBorderSet& set) {
  QRColumn* c = Column(column);
  if (c == nullptr) return;
  if (line == kLineTitle) c->titleBorders.CopyFrom(set);
  else if (line == kLineDetail) c->detailBorders.CopyFrom(set);
  else if (QRBreakLine* b = LineOf(c, line)) b->borders.CopyFrom(set);
}

// Column 0 is the model for the line flags, matching GetLineHidden, which reads them there. Called
// with column 0 itself or an index out of range, it does nothing.
void QRDocument::CopyLineFlags(int16_t target) {
  QRColumn* first = Column(0);
  QRColumn* to = Column(target);
  if (first == nullptr || to == nullptr || first == to) return;
  to->titleLineHidden = first->titleLineHidden;
  to->detailLineHidden = first->detailLineHidden;
  if (QRBreakLine* last = LineOf(to, kLineLastBreak)) {
    if (QRBreakLine* from = LineOf(first, kLineLastBreak)) last->hidden = from->hidden;
  }
  for (int16_t line = 1; line <= breakLineCount - 2; ++line) {
    QRBreakLine* from = LineOf(first, line);
    QRBreakLine* into = LineOf(to, line);
    if (from == nullptr || into == nullptr) continue;
    into->hidden = from->hidden;
    into->breakAction = from->breakAction;
  }
}

bool QRDocument::GetColumnStyle(QRStyle* out, int16_t column, int16_t row) const {
  const QRStyle* s = StyleOfRow(column, row);
  if (s == nullptr) return false;
  *out = *s;
  return true;
}

void QRDocument::SetColumnStyle(int16_t column, int16_t row, const QRStyle& style) {
  QRStyle* s = MutableStyleOfRow(column, row);
  if (s == nullptr) return;
  *s = style;
  // Band styles affect no column width. For the lower rows a style was found, so the column exists
  // and needs no null check.
  if (row < kStyleRowHeader) Column(column)->ResetForDisplay();
  NotifyChange(false);
}

// When the row has no style it answers 0 and leaves the port, background and alternate as they
// were, so the caller should set both colours beforehand.
int16_t QRDocument::ApplyCellStyle(VPort* port, int16_t column, int16_t row, int32_t* background,
                                   int32_t* alternate) const {
  const QRStyle* s = StyleOfRow(column, row);
  if (s == nullptr) return 0;
  VMacString name;
  name.SetFromBytes(s->fontName.data(), 0, int32_t(s->fontName.size()), kCharSetMac);
  port->SetFontName(&name);
  port->SetTextSize(s->size, 0);
  // Other face bits in the style are dropped; just these three reach the port.
  port->SetTextFace(s->face & (kFaceBold | kFaceItalic | kFaceUnderline));
  port->SetTextRGB(uint32_t(s->color));
  *background = s->background;
  *alternate = s->alternateBackground;
  return s->alignment != 0 ? s->alignment : DefaultAlignment(column, row);
}

void QRDocument::SetBandStyle(bool header, const QRStyle& style) { (header ? headerStyle : footerStyle) = style; }

// Refers to the document's own picture, so a later SetBandPicture changes what the caller sees.
const QRPicture& QRDocument::GetBandPicture(bool header, int32_t* alignment) const {
  *alignment = header ? headerPictureAlignment : footerPictureAlignment;
  return header ? headerPicture : footerPicture;
}

void QRDocument::SetBandPicture(bool header, int32_t alignment, const QRPicture& picture) {
  (header ? headerPictureAlignment : footerPictureAlignment) = alignment;
  (header ? headerPicture : footerPicture) = picture;
}

// 0 can stand for "no entry" because column numbers in the list start at 1.
int16_t QRDocument::GetSortEntry(int16_t position) const {
  return position >= 0 && position < int16_t(sortList.size()) ? sortList[size_t(position)] : 0;
}

// Break lines follow their sort column to its new level, so styles, texts and totals survive a new
// sort order. Entries must not be the document's own sortList, which is emptied before entries is
// read for the last time.
void QRDocument::SetSortList(const std::vector<int16_t>& entries) {
  // The three lines of a cross-table column do not depend on the sort list, so they are kept and
  // only the list is replaced.
  if (kind == kListReport && !columns.empty()) {
    std::vector<int16_t> old = sortList;
    const int16_t oldCount = int16_t(old.size());
    const int16_t newCount = int16_t(entries.size());
    std::vector<int16_t> oldPositions(static_cast<size_t>(oldCount));
    // Old entries are erased as they are matched, which shifts their indexes; the original
    // positions are kept beside them because old levels are counted from those.
    for (int16_t i = 0; i < oldCount; ++i) oldPositions[size_t(i)] = i;
    for (auto& c : columns) {
      c->savedBreakLines = std::move(c->breakLines);
      c->breakLines.clear();
    }
    // Levels are filled from the outermost entry inwards; each entry keeps
    // the break line its column had, or gets a default one.
    std::vector<std::vector<QRBreakLine>> chosen(columns.size(), std::vector<QRBreakLine>(size_t(newCount)));
    for (int16_t p = int16_t(newCount - 1); p >= 0; --p) {
      int16_t found = -1;
      for (int16_t i = 0; i < int16_t(old.size()); ++i)
        if (std::abs(old[size_t(i)]) == std::abs(entries[size_t(p)])) found = i;
      // Going from old {2, -3} to {3, 2}: p = 1 (column 2) fills new level 0 from old level 2 - 0
      // - 1 = 1, then p = 0 (column 3) fills level 1 from old level 2 - 1 - 1 = 0. Signs are
      // ignored in the match, so turning the sort direction round keeps the line.
      const int16_t newLevel = int16_t(newCount - p - 1);
      for (size_t k = 0; k < columns.size(); ++k) {
        QRColumn* c = columns[k].get();
        if (found >= 0) {
          const int16_t oldLevel = int16_t(oldCount - oldPositions[size_t(found)] - 1);
          if (oldLevel >= 0 && oldLevel < int16_t(c->savedBreakLines.size()))
            chosen[k][size_t(newLevel)] = c->savedBreakLines[size_t(oldLevel)];
        }
      }
      if (found >= 0) {
        // Each old entry is used once. If a column number is repeated in entries, the last one
        // keeps the break line and the earlier ones get default lines.
        old.erase(old.begin() + found);
        oldPositions.erase(oldPositions.begin() + found);
      }
    }
    for (size_t k = 0; k < columns.size(); ++k) {
      QRColumn* c = columns[k].get();
      c->breakLines = std::move(chosen[k]);
      // The grand total stays the old grand total: once the reused lines
      // leave the saved list, it stands right after the unmatched ones.
      c->breakLines.push_back(c->savedBreakLines.empty() ? QRBreakLine() : c->savedBreakLines.back());
      c->savedBreakLines.clear();
    }
    // One level for each entry plus the grand total, matching the lines just built in every
    // column.
    breakLineCount = int16_t(newCount + 1);
  }
  // The list is replaced after the matching. A cross-table drops entries that name a column beyond
  // the second.
  sortList.clear();
  for (int16_t e : entries)
    if (kind != kCrossTableReport || std::abs(e) <= 2) sortList.push_back(e);
  NotifyChange(true);
}
