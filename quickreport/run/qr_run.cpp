/*
 * Runs a report in one or two passes over the selection of a master table. RunReport checks the
 * document, keeps the selection, lets FindMasterTable choose the table to walk and PrepareSort
 * order it, then opens the destination and starts the passes. For a list, an optional measuring
 * pass settles the automatic widths before the writing pass; both go through MoveToRecord,
 * LoadRowValues and EmitBreakRows for each record. Group totals live in the accumulators of the
 * document's own break lines, so each pass has to empty them before it starts. A failed sort or
 * read is kept in readError, which stops the passes and is reported at the very end.
 */
#include "quickreport/run/qr_run.h"

#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/message_strings.h"
#include "framework/core/host/host_services.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vreal.h"
#include "language/language.h"
#include "quickreport/model/qr_owner_area.h"
#include "quickreport/run/qr_run_state.h"
#include "shell/shell.h"

// A length-prefixed string: the first byte, 0x0E, counts the 14 characters after it and has to
// change together with the name.
const unsigned char kRunSelectionName[] = "\x0E_%__QR_SEL__%_";

VValue* NewTextValue(const std::string& mac) {
  VMacString* v = new VMacString();
  v->SetFromBytes(mac.data(), 0, int32_t(mac.size()), kCharSetMac);
  return v;
}

namespace {

constexpr int16_t kRelationAlertList = 14920;
constexpr int16_t kRelationAlertItem = 4;
constexpr int16_t kTypeTime = 11;

// Times are cut to whole units, so an average of 12.5 becomes 12; other types keep the full real
// number. The caller owns the new value.
VValue* TotalValue(double x, int16_t dataType) {
  if (dataType == kTypeTime) return new VHour(int32_t(x));
  return new VReal(x);
}

// A table number outside 1 to TableCount(), or a table without a state, counts as an empty
// selection.
int32_t RecordsInSelection(int16_t table) {
  TableState* state = table >= 1 && table <= TableCount() ? CurrentTableState(table) : nullptr;
  return state ? state->recordCount : 0;
}

void AlertText(int16_t list, int16_t item) {
  Str255 text{};
  GetIndexedString(text, list, item);
  VMacString message;
  message.SetMacPString(text);
  HostAlert(&message);
}

}  // namespace

// ---- totals and break texts ----

QRValueList MakeTotalValues(const QRAccumulator& a, uint8_t bits, int16_t dataType) {
  QRValueList list;
  if (a.count != 0) {
    if (bits & kTotalSum) list.emplace_back(TotalValue(a.sum, dataType));
    if (bits & kTotalAverage) list.emplace_back(TotalValue(AccumulatorAverage(a), dataType));
    if (bits & kTotalMinimum) list.emplace_back(TotalValue(a.minimum, dataType));
    if (bits & kTotalMaximum) list.emplace_back(TotalValue(a.maximum, dataType));
  }
  if (bits & kTotalCount) list.emplace_back(NewTextValue(std::to_string(a.count)));
  return list;
}

QRValueList ExpandBreakText(QRDocument* doc, int16_t column, QRBreakLine* line, const std::string& valueText) {
  if (line == nullptr) return QRValueList();
  const int16_t type = doc->GetColumnType(column);
  // Without a text the cell holds the totals as separate values; with one, everything is merged
  // into a single text value.
  if (line->text.empty()) return MakeTotalValues(line->accumulator, line->totalBits, type);
  // The level is worked out from the line's place in the column's vector, so the line must be an
  // element of that vector and not a copy.
  const int16_t level = int16_t(line - doc->Column(column)->breakLines.data());
  const std::string& text = line->text;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '#') {
      out.push_back(text[i++]);
      continue;
    }
    // A '#' that does not begin a complete three-character code stands for the group's value. A
    // text of just "##" therefore gives the value twice, once for each character.
    if (!(i + 2 < text.size() && text[i + 1] == '#')) {
      out += valueText;
      ++i;
      continue;
    }
    const char code = text[i + 2];
    // All digits after "##" are read as one number: "##12" means column 12, index 11. The limit on
    // k stops the reading at six digits, well inside 32 bits. A number beyond the last column
    // leaves the code in the text as typed, and so does "##0", which falls to the default case
    // below.
    if (code >= '1' && code <= '9') {
      size_t end = i + 2;
      int32_t k = 0;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9' && k < 100000) k = k * 10 + (text[end++] - '0');
      if (k <= doc->ColumnCount()) {
        QRColumn* other = doc->Column(int16_t(k - 1));
        // The break row closes a group after the next record has been loaded, so the column's
        // previous value is shown and not its current one.
        out += doc->ValueText(other->previousValue.get(), int16_t(k - 1), level);
      } else {
        out.append(text, i, end - i);
      }
      i = end;
      continue;
    }
    std::unique_ptr<VValue> total;
    const QRAccumulator& a = line->accumulator;
    switch (code) {
      case 'S': case 's': total.reset(TotalValue(a.sum, type)); break;
      case 'A': case 'a': total.reset(TotalValue(AccumulatorAverage(a), type)); break;
      case 'N': case 'n': total.reset(TotalValue(a.minimum, type)); break;
      case 'X': case 'x': total.reset(TotalValue(a.maximum, type)); break;
      // The count is appended as plain digits; the other codes leave a value in total, which
      // ValueText formats for this column and level below.
      case 'C': case 'c': out += std::to_string(a.count); break;
      default: out.append(text, i, 3); break;
    }
    if (total) out += doc->ValueText(total.get(), column, level);
    i += 3;
  }
  QRValueList list;
  list.emplace_back(NewTextValue(out));
  return list;
}

// ---- the run's state ----

QRReportRun::QRReportRun(QRDocument* document) : doc(document), out(document->destination.get()) {
  // An entry is a 1-based column number whose sign gives the direction: -3 sorts column index 2
  // descending. An entry of 0, or one past the last column, is dropped, so levels can be shorter
  // than the sort list.
  for (int16_t entry : doc->sortList) {
    const int16_t column = int16_t(std::abs(entry) - 1);
    if (column >= 0 && column < doc->ColumnCount()) levels.push_back(QRSortLevel{column, entry > 0});
  }
}

bool QRReportRun::Cancelled() const { return progressStopRequested != 0 || out->IsCancelled() || readError != 0; }

bool QRReportRun::MoveToRecord(int32_t i) {
  // GetSelectedRecord counts from 0. A negative answer is handled like a record that is gone,
  // which is no error.
  const int32_t record = GetSelectedRecord(i - 1, master);
  const OSErr err = record >= 0 ? GotoRecord(record, master, formulaFlag ? 1 : 0) : kRecordNotFound;
  if (err != 0 && err != kRecordNotFound && readError == 0) readError = err;
  return err == 0;
}

void QRReportRun::ResetColumnsForRun(bool measure) {
  for (int16_t i = 0; i < doc->ColumnCount(); ++i) {
    QRColumn* c = doc->Column(i);
    if (c->autoWidth) {
      // The automatic width is set to -1 before it is computed again, so that the width of an
      // earlier run is not carried over.
      c->widthInUse = -1;
      if (measure) doc->ComputeTextWidth(i);
      else doc->ComputeColumnWidth(i);
    } else {
      c->widthInUse = c->width;
    }
    c->DeleteValues();
  }
}

void QRReportRun::LoadRowValues() {
  Handle definition = doc->GetTableDefinition();
  for (int16_t i = 0; i < doc->ColumnCount(); ++i) doc->LoadColumnValue(i, definition);
  bool changed = false;
  // The levels run from the outermost to the innermost, and a change in one forces a change in all
  // that follow. Sorted by country and city, a new country ends the city group even when the
  // city's name stays the same.
  for (const QRSortLevel& level : levels) {
    QRColumn* c = doc->Column(level.column);
    if (changed) c->valueChanged = 1;
    changed = changed || c->valueChanged;
  }
}

std::string QRReportRun::PreviousText(int16_t column, int16_t line) const {
  QRColumn* c = doc->Column(column);
  return c ? doc->ValueText(c->previousValue.get(), column, line) : std::string();
}

// Columns are searched from the last to the first, and the first one found with a hidden line or
// with content at this level decides for the whole row. Columns with fewer break lines have no
// say.
bool QRReportRun::BreakRowHasContent(int16_t level) const {
  for (int16_t i = int16_t(doc->ColumnCount() - 1); i >= 0; --i) {
    QRColumn* c = doc->Column(i);
    if (level >= int16_t(c->breakLines.size())) continue;
    const QRBreakLine& line = c->breakLines[size_t(level)];
    if (line.hidden) return false;
    if (line.totalBits != 0 || !line.text.empty()) return true;
  }
  return false;
}

// Used for a closed level whose row is not written. Only one column's spacing is applied, the last
// one with a positive breakAction, so the spaces of several columns do not add up.
void QRReportRun::AddBreakSpace(int16_t level) {
  for (int16_t i = int16_t(doc->ColumnCount() - 1); i >= 0; --i) {
    QRColumn* c = doc->Column(i);
    if (level < int16_t(c->breakLines.size()) && c->breakLines[size_t(level)].breakAction > 0) {
      out->AddBreakSpace(c->breakLines[size_t(level)].breakAction);
      return;
    }
  }
}

// Closes the groups that ended before the current record, then adds that record to the totals of
// every level. With measuring set, cells only widen the automatic columns and nothing is written.
// The caller must have loaded the record's values first.
bool QRReportRun::EmitBreakRows(bool final, bool measuring) {
  const int16_t n = int16_t(levels.size());
  int16_t top = -1;
  if (final) {
    top = n;
  } else {
    for (int16_t p = 0; p < n; ++p)
      if (doc->Column(levels[size_t(p)].column)->valueChanged) {
        // Positions count from the outermost sort entry, levels from the innermost. With three
        // entries and a change at position 1, top is 3 - 1 - 1 = 1: levels 0 and 1 are closed,
        // while level 2 and the grand total go on. Without a change top stays -1 and no group is
        // closed.
        top = int16_t(n - p - 1);
        break;
      }
  }
  bool wrote = false;
  bool pageTests = true;
  // For each level the row is shown first, then its totals are emptied, then the current record is
  // added. Adding earlier would count the new group's first record in the old group's totals.
  for (int16_t c = 0; c <= n; ++c) {
    if (c <= top) {
      if (BreakRowHasContent(c)) {
        // The grand total belongs to no sort column, so its '#' is replaced by nothing.
        const std::string valueText = c < n ? PreviousText(levels[size_t(n - c - 1)].column, c) : std::string();
        // Break rows are numbered from 2, since number 1 is the detail row.
        if (!measuring) out->BeginRow(int16_t(c + 2));
        for (int16_t i = 0; i < doc->ColumnCount(); ++i) {
          QRColumn* col = doc->Column(i);
          if (col->hidden || (measuring && !col->autoWidth)) continue;
          QRBreakLine* line = c < int16_t(col->breakLines.size()) ? &col->breakLines[size_t(c)] : nullptr;
          QRValueList cell = ExpandBreakText(doc, i, line, valueText);
          if (!measuring) {
            out->WriteCell(std::move(cell), i, int16_t(c + 2), false);
          } else {
            int32_t width = 0, height = 0;
            out->MeasureCell(std::move(cell), i, int16_t(c + 2), false, &width, &height);
            if (width > col->widthInUse) col->widthInUse = int16_t(std::min<int32_t>(width, INT16_MAX));
          }
        }
        if (!measuring) {
          // The test comes after the cells are handed over and before EndRow, so a row that does
          // not fit ends the page and is finished below the new title row. One new page is the
          // limit for a call; after it pageTests is off.
          if (pageTests && out->NeedsNewPage(out->CurrentPosition() + doc->footerHeight)) {
            out->EndPage();
            if (!WriteTitleRow()) return false;
            pageTests = false;
          }
          out->EndRow();
          wrote = true;
        }
      } else if (!measuring) {
        AddBreakSpace(c);
      }
      // The totals are emptied even when the row was hidden, had no content or was only measured,
      // otherwise they would run on into the next group.
      for (auto& col : doc->columns)
        if (c < int16_t(col->breakLines.size())) ResetAccumulator(&col->breakLines[size_t(c)].accumulator);
    }
    for (auto& col : doc->columns) {
      if (c >= int16_t(col->breakLines.size())) continue;
      // A column without a value passes the undefined real, because a 0 could not be told from a
      // genuine zero.
      const double x = col->currentValue ? col->currentValue->GetReal() : UndefinedReal();
      AccumulateValue(&col->breakLines[size_t(c)].accumulator, x);
    }
  }
  // After a break row each column counts as changed, so the next detail row shows its sorted
  // values again instead of treating them as repeats.
  if (!measuring && wrote)
    for (auto& col : doc->columns) col->valueChanged = 1;
  return true;
}

// Fails only when the page cannot be started. A hidden title line still opens the page; the first
// column's flag decides for the whole row.
bool QRReportRun::WriteTitleRow() {
  if (!out->BeginPage()) return false;
  QRColumn* first = doc->Column(0);
  if (first == nullptr || first->titleLineHidden) return true;
  out->BeginTitleRow();
  for (int16_t i = 0; i < doc->ColumnCount(); ++i) {
    QRColumn* c = doc->Column(i);
    if (!c->hidden) out->WriteTitleCell(c->title, i, kLineTitle, true, true);
  }
  out->EndTitleRow();
  return true;
}

// Finds the width of each automatic column as the largest of its title, break cells and detail
// cells. Widths only grow while the records are walked, and they are capped at the 16-bit maximum.
// Columns of fixed width are skipped.
void QRReportRun::MeasureListReport() {
  for (int16_t i = 0; i < doc->ColumnCount(); ++i) {
    QRColumn* c = doc->Column(i);
    c->DeleteValues();
    for (QRBreakLine& line : c->breakLines) ResetAccumulator(&line.accumulator);
    if (!c->autoWidth) continue;
    int32_t width = 0, height = 0;
    out->MeasureTitleCell(c->title, i, kLineTitle, &width, &height);
    if (width > 0) c->widthInUse = int16_t(std::min<int32_t>(width, INT16_MAX));
  }
  QRColumn* first = doc->Column(0);
  for (int32_t i = 1; i <= recordCount && !Cancelled(); ++i) {
    ProgressUpdate(i, recordCount, 0);
    YieldIfDue();
    if (!MoveToRecord(i)) continue;
    LoadRowValues();
    (void)EmitBreakRows(false, true);
    if (first->detailLineHidden) continue;
    for (int16_t k = 0; k < doc->ColumnCount(); ++k) {
      QRColumn* c = doc->Column(k);
      if (c->hidden || !c->autoWidth) continue;
      QRValueList cell;
      if (c->currentValue) cell.emplace_back(c->currentValue->Clone());
      // True when a sorted column would show the same value as the row above. The writing pass
      // uses the same test, so both passes hand equal flags to the destination.
      const bool same = i > 1 && c->sorted && !c->repeatValues && !c->valueChanged;
      int32_t width = 0, height = 0;
      out->MeasureCell(std::move(cell), k, 1, same, &width, &height);
      if (width > c->widthInUse) c->widthInUse = int16_t(std::min<int32_t>(width, INT16_MAX));
    }
  }
  (void)EmitBreakRows(true, true);
}

void QRReportRun::WriteListReport() {
  int32_t x = 0;
  int16_t tallest = 0;
  for (int16_t i = 0; i < doc->ColumnCount(); ++i) {
    QRColumn* c = doc->Column(i);
    // The measuring pass left the last record's values: the first record
    // would read as a change of group and close an empty one.
    c->DeleteValues();
    for (QRBreakLine& line : c->breakLines) ResetAccumulator(&line.accumulator);
    if (c->hidden) {
      c->x = kHiddenColumnX;
    } else {
      // Visible columns are laid side by side: with widths 100, 50 and 80 and the second hidden,
      // the first starts at 0 and the third at 100. Hidden columns take no room.
      c->x = x;
      x += c->widthInUse;
    }
    c->sorted = 0;
    for (const QRSortLevel& level : levels)
      if (level.column == i) c->sorted = 1;
    tallest = std::max(tallest, doc->ComputeTitleHeight(i));
  }
  // All titles share the tallest height; it has to be set before the first title row is written
  // below.
  for (auto& c : doc->columns) c->titleHeight = tallest;
  if (!WriteTitleRow()) return;
  QRColumn* first = doc->Column(0);
  for (int32_t i = 1; i <= recordCount && readError == 0; ++i) {
    YieldIfDue();
    if (!MoveToRecord(i)) continue;
    LoadRowValues();
    // A page that could not be opened, or an output that has closed its page, ends the walk before
    // anything of this record's detail row is written.
    if (!EmitBreakRows(false, false) || !out->IsPageOpen()) break;
    if (first->detailLineHidden) continue;
    doc->currentRow = i;
    out->BeginRow(1);
    for (int16_t k = 0; k < doc->ColumnCount(); ++k) {
      QRColumn* c = doc->Column(k);
      if (c->hidden) continue;
      QRValueList cell;
      cell.emplace_back(c->currentValue ? c->currentValue->Clone() : nullptr);
      const bool same = i > 1 && c->sorted && !c->repeatValues && !c->valueChanged;
      out->WriteCell(std::move(cell), k, 1, same);
    }
    // The first record is exempt, as the title row has only just opened its page. For later ones
    // the page changes before EndRow, as with break rows.
    if (i > 1 && out->NeedsNewPage(out->CurrentPosition() + doc->footerHeight)) {
      out->EndPage();
      if (!WriteTitleRow()) break;
    }
    out->EndRow();
  }
  if (out->IsPageOpen()) {
    LoadRowValues();
    (void)EmitBreakRows(true, false);
  }
  if (out->IsPageOpen()) out->EndPage();
}

// ---- the whole run ----

bool CanRunReport(int32_t records, QRDocument* doc) {
  QRDestination* out = doc->destination.get();
  if (out == nullptr || doc->ownerArea == nullptr || !doc->ownerArea->CommandEnabled(out->Kind())) return false;
  if (records <= 0) return false;
  // A cross-table needs exactly three columns, each with a source, since rows, axis and data take
  // one each. Hidden lines and columns are not looked at.
  if (doc->kind == kCrossTableReport) {
    if (doc->ColumnCount() != 3) return false;
    for (auto& c : doc->columns)
      if (!c->source) return false;
    return true;
  }
  QRColumn* first = doc->Column(0);
  if (first == nullptr) return false;
  // In a list the first column's flags stand for whole lines, so a run needs at least one visible
  // title, detail or break line there, and at least one visible column anywhere.
  bool visibleLine = !first->titleLineHidden || !first->detailLineHidden;
  for (const QRBreakLine& line : first->breakLines) visibleLine = visibleLine || !line.hidden;
  bool visibleColumn = false;
  for (auto& c : doc->columns) visibleColumn = visibleColumn || !c->hidden;
  return visibleLine && visibleColumn;
}

namespace {

// A path is kept only when each of its links is followed automatically: by
// the process's switch for its direction or by the field's own flag.
bool PathFollowsAutomatically(const std::vector<RelationLink>& path) {
  for (const RelationLink& link : path) {
    FieldRelation relation;
    if (!GetFieldRelation(link.table, link.field, &relation)) return false;
    const bool automatic = link.backward ? OneToManyAutomatic() || (relation.flags & kRelationAutomaticMany)
                                         : ManyToOneAutomatic() || (relation.flags & kRelationAutomaticOne);
    if (!automatic) return false;
  }
  return true;
}

}  // namespace

// Collects the other tables the columns draw on, each once, and looks for a relation path between
// each of them and the report's table. Tables without a path that is followed automatically are
// passed over. If none is left the report's own table is the master.
int16_t FindMasterTable(QRDocument* doc) {
  std::vector<int16_t> foreign;
  for (auto& c : doc->columns) {
    if (!c->source) return -1;
    const int16_t t = c->source->SourceTable();
    if (t != 0 && t != doc->table && std::find(foreign.begin(), foreign.end(), t) == foreign.end())
      foreign.push_back(t);
  }
  if (foreign.empty()) return doc->table;
  std::vector<RelationLink> best;
  int16_t master = doc->table;
  bool haveBest = false;
  for (auto t = foreign.rbegin(); t != foreign.rend(); ++t) {
    std::vector<RelationLink> path;
    if (!FindRelationPath(*t, doc->table, &path) || path.empty() || !PathFollowsAutomatically(path)) continue;
    if (!haveBest) {
      best = path;
      master = *t;
      haveBest = true;
      continue;
    }
    // Two paths must agree link for link over the length of the shorter one. A path of links a, b
    // agrees with one of just a, and the longer one then names the master; a, b against a, c
    // raises the alert and gives up.
    for (size_t i = 0; i < std::min(path.size(), best.size()); ++i)
      if (path[i].table != best[i].table || path[i].field != best[i].field) {
        AlertText(kRelationAlertList, kRelationAlertItem);
        return -1;
      }
    if (path.size() > best.size()) {
      best = path;
      master = *t;
    }
  }
  // The report's selection is carried towards the master, link by link from
  // the report's end of the path.
  for (auto link = best.rbegin(); link != best.rend(); ++link)
    if (SelectRelatedRecords(link->table, link->field) != 0) return -1;
  return master;
}

namespace {

void PrepareSort(QRReportRun* run) {
  QRDocument* doc = run->doc;
  // Criteria are appended one by one, outermost first, so whatever order the table still held has
  // to go first.
  ClearSortOrder(run->master);
  const std::vector<QRSortLevel>& levels = run->levels;
  if (doc->kind == kListReport) {
    for (const QRSortLevel& level : levels) doc->Column(level.column)->source->AddSortCriterion(run->master, level.ascending);
  } else if (levels.size() > 1) {
    // With two sort entries only column 1 goes to the engine, which makes the axis values arrive
    // in order. The order of column 0 is kept as a direction and applied to the collected rows by
    // SortRows.
    for (const QRSortLevel& level : levels) {
      if (level.column == 1) doc->Column(1)->source->AddSortCriterion(run->master, level.ascending);
      if (level.column == 0) run->cross.sortDirection = level.ascending ? 1 : -1;
    }
  } else if (levels.size() == 1) {
    doc->Column(levels[0].column)->source->AddSortCriterion(run->master, levels[0].ascending);
  }
  // A sort that failed (a record it could not read, no room for its keys)
  // ends the run: the report is never written in the wrong order.
  if (RecordsInSelection(run->master) > 0) {
    if (OSErr err = SortSelection(run->master)) run->readError = err;
  }
}

}  // namespace

void RunReport(QRDocument* doc) {
  SetOKValue(1);
  doc->recordCount = RecordsInSelection(doc->table);
  if (!CanRunReport(doc->recordCount, doc) || doc->running) return;
  doc->running = 1;
  // The copy must be made before FindMasterTable and PrepareSort, which both may change the
  // table's selection. When it fails, the run goes on and nothing is restored at the end.
  const bool saved = CopyNamedSelection(doc->table, kRunSelectionName) == 0;
  QRReportRun run(doc);
  run.master = FindMasterTable(doc);
  // A master of -1 gives no records, so the output is not opened, but the clean-up below still
  // runs.
  run.recordCount = run.master > 0 ? RecordsInSelection(run.master) : 0;
  bool begun = false;
  if (run.recordCount > 0) {
    PrepareSort(&run);
    run.ResetColumnsForRun(true);
    for (auto& c : doc->columns)
      if (c->source && c->source->DependsOnTable(run.master)) run.formulaFlag = true;
    bool anyAuto = false;
    for (auto& c : doc->columns) anyAuto = anyAuto || c->autoWidth;
    const bool measuring = run.out->NeedsMeasuring() && anyAuto;
    begun = run.out->Begin();
    if (begun) {
      // Clears a stop left from earlier progress, which Cancelled() would otherwise take for a
      // stop of this run.
      progressStopRequested = 0;
      if (measuring || doc->kind == kCrossTableReport) {
        (void)ProgressStart(nullptr, kProgressKind, kProgressFlags, kProgressLook);
        if (doc->kind == kCrossTableReport) run.CollectCrossTable();
        else run.MeasureListReport();
        ProgressEnd();
      }
      if (run.cross.sortDirection != 0) run.cross.SortRows();
      doc->currentRow = 0;
      if (!run.Cancelled()) {
        if (doc->kind == kCrossTableReport) run.WriteCrossTable();
        else run.WriteListReport();
      }
      // An output that was begun is ended even when the run was cancelled and nothing was written.
      run.out->End();
    }
  }
  // The widths found for this output are replaced by the document's ordinary ones, and the values
  // held for the last record are released.
  for (int16_t i = 0; i < doc->ColumnCount(); ++i) {
    QRColumn* c = doc->Column(i);
    if (c->autoWidth) {
      c->widthInUse = -1;
      doc->ComputeColumnWidth(i);
    } else {
      c->widthInUse = c->width;
    }
    c->DeleteValues();
  }
  if (begun) doc->NotifyChange(false);
  if (saved) {
    (void)UseNamedSelection(kRunSelectionName);
    (void)ClearNamedSelection(kRunSelectionName);
  }
  // A record that could not be read ends the run with its error: OK 0,
  // and the error left for the caller.
  if (run.readError != 0) {
    // Set after the selection has been restored, so those calls cannot overwrite the error.
    SetOKValue(0);
    EngineError = run.readError;
  }
  doc->running = 0;
}
