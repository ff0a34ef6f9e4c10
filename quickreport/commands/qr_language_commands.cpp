/*
 * Implements language commands 735 to 776 and 790 to 798, with which a method makes a quick-report
 * area, edits and runs its report and reads its settings back. A command typically turns parameter
 * 1 into a QuickReportArea through the package's list, checks the other parameters, then works on
 * the area's QRDocument or on one of its views. A refused parameter usually raises an error
 * counted from 9850 and ends the command. The helpers at the top translate between the language's
 * conventions (1-based columns, signed line numbers, swapped colour bytes) and the model's. The
 * commands keep no state of their own between calls, and RegisterQuickReportLanguageCommands ties
 * them to their numbers.
 */
#include "quickreport/commands/qr_language_commands.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/strings/vuni_string.h"
#include "language/language.h"
#include "quickreport/area/quick_report_area.h"
#include "quickreport/documents/qr_document_format.h"
#include "quickreport/editor/qr_editor_view.h"
#include "quickreport/model/qr_chunk_strings.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/output/qr_destinations.h"
#include "quickreport/output/qr_html_destination.h"
#include "quickreport/package/quick_report_package.h"
#include "quickreport/run/qr_run.h"

// Exchanges the lowest byte with the third and leaves the other two alone: 0x00FF8000 becomes
// 0x000080FF. It is its own inverse, so setters and getters share it, and -1 maps to itself. The
// work is done unsigned to keep the shifts free of sign extension.
int32_t SwapRedBlue(int32_t colour) {
  const uint32_t c = uint32_t(colour);
  return int32_t((c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu));
}

namespace {

// ---- Parameters and errors ---------------------------------------------------

// Error 9850 + n with the command's name as the message.
void QRCommandError(CommandFrame* frame, int16_t n) {
  // n is usually the position of the refused parameter, so 2 raises 9852; 0 stands for a reference
  // that names no area. The callers carry on to their own return or cleanup after this call.
  Str255 name;
  CommandName(frame->number, name);
  RaiseErrorText(int16_t(kQRErrorBase + n), name);
}

// The reference is looked up in the package's list and never cast to a pointer, so one whose area
// has left the list resolves to null. Zero and a package that does not exist yet also give null.
QuickReportArea* AreaOfReference(int32_t reference) {
  if (reference == 0 || gQuickReportPackage == nullptr) return nullptr;
  return gQuickReportPackage->AreaForReference(uint32_t(reference));
}

// The area of parameter 1, or null after raising 9850.
QuickReportArea* AreaParam(CommandFrame* frame) {
  // The error is already raised when this returns null, so a caller only has to return.
  QuickReportArea* area = AreaOfReference(CommandParamLong(frame, 1));
  if (area == nullptr) QRCommandError(frame, 0);
  return area;
}

// Parameters are counted from the left, so a given parameter n means that those before it were
// passed too.
bool Given(CommandFrame* frame, int16_t n) { return frame->count >= n; }

std::string TextParam(CommandFrame* frame, int16_t n) {
  Handle h = CommandParamTextHandle(frame, n);
  if (h == nullptr) return std::string();
  // The length comes from the handle, so zero bytes inside the text survive. The bytes are copied
  // before the handle, which belongs to this function, is freed.
  std::string text(reinterpret_cast<const char*>(*h), size_t(HandleByteSize(h)));
  FreeHandle(h);
  return text;
}

// A formula or source parameter: a text, or for a pointer the name of what
// it points to: the variable (with its element) or the field as "[Table]Field".
std::string FormulaParam(CommandFrame* frame, int16_t n) {
  const TaggedValue* v = CommandParamValue(frame, n);
  // A value that is not a pointer is read as plain text. A pointer whose target cannot be found
  // gives an empty string below, which callers treat as no formula.
  if (v == nullptr || v->tag != kTagPointer) return TextParam(frame, n);
  uint8_t target[kPointerTargetSize];
  if (!GetPointerTarget(v, target)) return std::string();
  // A first byte of 0 marks a field. Its 16-bit numbers follow at offsets 2 to 8 and are copied
  // out with memcpy, since a byte buffer promises no alignment. The subfield number counts only
  // when its flag is set.
  if (target[0] == 0) {
    int16_t field = 0, table = 0, hasSubfield = 0, subfield = 0;
    std::memcpy(&field, target + 2, sizeof field);
    std::memcpy(&table, target + 4, sizeof table);
    std::memcpy(&hasSubfield, target + 6, sizeof hasSubfield);
    std::memcpy(&subfield, target + 8, sizeof subfield);
    std::string text;
    QRFieldSource(table, field, hasSubfield != 0 ? subfield : int16_t(0)).SourceText(&text, table, false);
    return text;
  }
  // For a variable, byte 1 chooses the prefix, byte 2 is the name's length and the name starts at
  // offset 3. The name is capped at 31 bytes because the element number begins at 34. Prefix byte
  // 2, name vSum and element 3 give "<>vSum{3}"; a negative element adds no braces, while element
  // 0 does.
  int32_t element = -1;
  std::memcpy(&element, target + 34, sizeof element);
  std::string text = target[1] == 0 ? "$" : target[1] == 2 ? "<>" : "";
  text.append(reinterpret_cast<const char*>(target + 3), std::min<size_t>(target[2], 31));
  if (element >= 0) text += "{" + std::to_string(element) + "}";
  return text;
}

// The handle remains this function's and is freed once the parameter's target has been set. If it
// cannot be allocated, the target keeps its old value and no error is raised.
void PutText(CommandFrame* frame, int16_t n, const std::string& text) {
  Handle h = AllocHandle(int32_t(text.size()));
  if (h == nullptr) return;
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  SetParamTargetTextHandle(frame, n, h);
  FreeHandle(h);
}

// Break-line indexes run from 0 up to and including this count, one more than there are sort
// entries. The extra index is the one kLineLastBreak selects in a list report.
int16_t SortLevels(const QRDocument* doc) { return int16_t(doc->sortList.size()); }
bool IsCross(const QRDocument* doc) { return doc->kind == kCrossTableReport; }

// A 1-based column number as the model's index; -1 when out of range.
int16_t ColumnIndex(const QRDocument* doc, int32_t column) {
  // The range is tested on the 32-bit value before it is narrowed; otherwise 65537 would wrap
  // round to column 1.
  return column >= 1 && column <= doc->ColumnCount() ? int16_t(column - 1) : int16_t(-1);
}

// The break-line index of a total cell's line; -1 when the line is refused.
int16_t TotalLineIndex(const QRDocument* doc, int32_t line) {
  if (IsCross(doc)) return line >= 1 && line <= 3 ? int16_t(line - 1) : int16_t(-1);
  const int32_t index = line == kLineLastBreak ? SortLevels(doc) : line - 1;
  return index >= 0 && index <= SortLevels(doc) ? int16_t(index) : int16_t(-1);
}

// The style row of a line whose format is read or written.
int16_t StyleRowOfLine(const QRDocument* doc, int16_t column, int32_t line) {
  // Break line n has style row n + 1, because the break rows start at 2. For the last break the
  // row follows from the column's own break lines: with three of them it is 2 + 3 - 1 = 4. The
  // default case checks no range, so the line must have passed CellChecks first.
  switch (line) {
    case kLineTitle: return kStyleRowTitle;
    case kLineDetail: return kStyleRowDetail;
    case -4: return kStyleRowHeader;
    case -5: return kStyleRowFooter;
    case kLineLastBreak: {
      const QRColumn* c = doc->Column(column);
      return int16_t(2 + (c != nullptr && !c->breakLines.empty() ? c->breakLines.size() - 1 : 0));
    }
    default: return int16_t(line + 1);
  }
}

// The column and line checks of the format and border commands: true with
// the column index (0 for a band format without a column) when accepted.
bool CellChecks(CommandFrame* frame, const QRDocument* doc, bool formats, int32_t column, int32_t line,
                int16_t* index) {
  *index = ColumnIndex(doc, column);
  // The header and footer lines, -4 and -5, belong to no column, so a column out of range is
  // accepted for them and replaced by index 0. A line below -5 gets past this test too, but the
  // line check then refuses it with error 3 instead of 2.
  if (*index < 0) {
    if (!(formats && line < -3)) {
      QRCommandError(frame, 2);
      return false;
    }
    *index = 0;
  }
  bool lineOk;
  if (IsCross(doc)) lineOk = (line >= 1 && line <= 3) || (formats && (line == -4 || line == -5));
  else lineOk = line != 0 && line <= SortLevels(doc) && line >= (formats ? -5 : -3);
  if (!lineOk) QRCommandError(frame, 3);
  return lineOk;
}

// A document name with a folder in it (a separator or a parent step).
bool NamesAFolder(const std::string& name) {
  // The parent step is looked for anywhere in the name, so a plain name such as "a..b" counts as
  // naming a folder too.
  return name.find_first_of("/\\:") != std::string::npos || name.find("..") != std::string::npos;
}

// ---- Destination kinds ----------------------------------------------------------

constexpr int16_t kKindCodes[5] = {kPrinterDestination, kTextFileDestination, kPackageDestination,
                                   kNamedDestination, kHtmlDestination};

// The language's kind is the code's position in kKindCodes plus one. QRSetDestination indexes the
// same array and tests kinds 2, 3 and 5 by number, so the order of the array must not change. A
// code that is not listed gives 0.
int32_t KindOfCode(int16_t code) {
  for (int32_t k = 0; k < 5; ++k)
    if (kKindCodes[k] == code) return k + 1;
  return 0;
}

// ---- 735-746 ----------------------------------------------------------------------

void QRNewArea(CommandFrame* frame) {
  // No error is raised here: the result stays 0 when there is no package. The pointer is not kept,
  // so the method holds the area through its reference alone and gives it up with command 754.
  int32_t reference = 0;
  if (gQuickReportPackage != nullptr) {
    auto* area = new QuickReportArea(nullptr, 1, true);
    if (area != nullptr) reference = int32_t(area->Reference());
  }
  SetResultLong(frame, reference);
}

// 736 and 739: a cross-table text cell.
template <int16_t kColumn, int16_t kLine>
void QRSetCrossText(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  std::string text = TextParam(frame, 2);
  if (text.size() > 255) text.resize(255);
  area->Report()->SetBreakText(kColumn, kLine, text);
}

// 737, 740, 741: the source of a cross-table column.
template <int16_t kColumn>
void QRSetCrossSource(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const std::string formula = FormulaParam(frame, 2);
  // An empty formula, which an unresolved pointer also produces, leaves the column's present
  // source in place and raises nothing.
  if (!formula.empty()) area->Report()->SetSourceFromText(kColumn, formula);
}

// 742-744: the total bits of a cell of the third cross-table column.
template <int16_t kLine>
void QRSetCrossTotals(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t bits = CommandParamLong(frame, 2);
  // The mask has six bits, hence 63. It must be checked before the cast to eight bits, or 256
  // would arrive as 0 and clear the cell's totals.
  if (bits < 0 || bits > 63) return QRCommandError(frame, 2);
  area->Report()->SetBreakTotals(2, kLine, uint8_t(bits));
}

void QRSetReportKind(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t kind = CommandParamLong(frame, 2);
  if (kind != 1 && kind != 2) return QRCommandError(frame, 2);
  const int32_t wanted = kind == 2 ? kCrossTableReport : kListReport;
  QRDocument* doc = area->Report();
  // Asking for the present kind ends here, so the report does not go through a conversion that
  // would delete and make columns.
  if (doc->kind == wanted) return;
  // The conversion deletes and makes columns one by one: the area draws
  // none of those steps, only the converted report (the view it shows then
  // is redrawn).
  struct SuspendDrawing {
    // The old flag is saved before it is set, and that value, not 0, is put back on leaving the
    // function. A report that was already marked as loading therefore stays marked.
    QRDocument* doc;
    uint8_t was;
    explicit SuspendDrawing(QRDocument* d) : doc(d), was(d->loading) { doc->loading = 1; }
    ~SuspendDrawing() { doc->loading = was; }
  } suspended(doc);
  // This must run while `suspended` is alive; its destructor restores the flag when the function
  // returns.
  doc->SetReportKind(wanted);
}

void QRSetDestination(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t kind = CommandParamLong(frame, 2);
  const std::string name = Given(frame, 3) ? TextParam(frame, 3) : std::string();
  if (kind < 1 || kind > 5) return QRCommandError(frame, 2);
  // A web visitor's method names files of the database folder only: a bare
  // name, which the destination places there.
  if (CommandInWebProcess() && NamesAFolder(name)) return QRCommandError(frame, 3);
  // The package pointer needs no test here, since AreaParam has just found the area through it.
  if (kind == 3 && !gQuickReportPackage->HasPackage13000()) return QRCommandError(frame, 2);
  QRDocument* doc = area->Report();
  std::unique_ptr<QRDestination> made;
  // The name reaches the destination only for kinds 2 and 5; for the others it is read and checked
  // but otherwise unused.
  if (kind == 2) made.reset(new (std::nothrow) QRTextFileDestination(doc, name));
  else if (kind == 5) made.reset(new (std::nothrow) QRHtmlDestination(doc, name));
  else made = MakeDestination(doc, kKindCodes[kind - 1]);
  if (!made) return QRCommandError(frame, 2);
  // The new destination is complete before it replaces the old one, which the move destroys. A
  // failure above therefore leaves the report with the destination it had.
  doc->destination = std::move(made);
  doc->NotifyChange(false);
  area->Redraw(1);
}

void QRRunReport(CommandFrame* frame) {
  if (QuickReportArea* area = AreaParam(frame)) RunReport(area->Report());
}

// ---- 748-758 ----------------------------------------------------------------------

void QRInsertColumn(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const std::string formula = FormulaParam(frame, 2);
  const int32_t position = CommandParamLong(frame, 3);
  if (formula.empty()) return QRCommandError(frame, 3);
  QRDocument* doc = area->Report();
  // A cross table has a fixed layout for this command, so the call is ignored without an error,
  // though only after the formula has been checked.
  if (IsCross(doc)) return;
  // Positions outside the report are moved to the nearest end. With three columns, position 0
  // gives index 0 (in front) and position 9 gives index 3 (after the last column).
  const int32_t index = std::clamp<int32_t>(position - 1, 0, doc->ColumnCount());
  // The column count is kept because the insertion returns no result here; comparing it afterwards
  // is how a refused formula is noticed.
  const int16_t before = doc->ColumnCount();
  doc->InsertFormulaColumn(int16_t(index), formula);
  // A formula that does not read inserts nothing: said, not left silent.
  if (doc->ColumnCount() == before) return QRCommandError(frame, 3);
  // The new column becomes the list view's selection (grid column 0 holds
  // the line labels).
  QRListView* view = area->ListView();
  if (view != nullptr) {
    // The grid is rebuilt before the selection is set, so that the column number and the line
    // count used next refer to a grid that holds the new column.
    view->RebuildAndLayout();
    (void)view->SetSelection(index + 1, 0, index + 1, view->Grid().LineCount() - 1);
  }
}

void QRDeleteColumn(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  const int32_t column = CommandParamLong(frame, 2);
  const int16_t index = ColumnIndex(doc, column);
  // The first three columns of a cross table make up its structure, so only columns beyond them
  // can be deleted. In a list report any existing column can.
  if (index < 0 || (IsCross(doc) && column <= 3)) return QRCommandError(frame, 2);
  doc->DeleteColumn(index);
}

void QRSetHtmlTemplate(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const std::string text = TextParam(frame, 2);
  QRDocument* doc = area->Report();
  // The template belongs to the destination, not to the report. Without a destination the text is
  // dropped silently, and replacing the destination replaces the object that held the template.
  if (doc->destination) {
    doc->destination->SetTemplate(MacToUniText(text));
    doc->NotifyChange(false);
  }
}

void QRGetHtmlTemplate(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  const std::string text = doc->destination ? UniToMacText(doc->destination->GetTemplate()) : std::string();
  Handle h = AllocHandle(int32_t(text.size()));
  if (h == nullptr) return;
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  // The handle is handed over as the result and not freed here, unlike the temporary one in
  // PutText.
  SetResultTextHandle(frame, h);
}

void QRSetSort(CommandFrame* frame) {
  SetOKValue(0);
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  TaggedValue columns{}, directions{};
  const int32_t count = GetNumericArrayParam(frame, 2, &columns);
  if (count < 0) return QRCommandError(frame, 2);
  // Starting from the column count lets the length comparison below pass when no directions are
  // given.
  int32_t directionCount = count;
  if (Given(frame, 3)) {
    directionCount = GetNumericArrayParam(frame, 3, &directions);
    if (directionCount < 0) return QRCommandError(frame, 3);
  }
  if (count > 30) return QRCommandError(frame, 2);
  // Arrays of different lengths end the command without an error and without touching the sort.
  if (count != directionCount) return;
  std::vector<int16_t> entries;
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t c = GetNumericArrayElement(&columns, i);
    const int32_t magnitude = c < 0 ? -c : c;
    if (magnitude < 1 || magnitude > doc->ColumnCount()) return QRCommandError(frame, 2);
    // With a directions array the sign of the column number is ignored; without one it gives the
    // direction. Columns {2, -3} alone give entries {2, -3}; with directions {-1, 1} they give
    // {-2, 3}.
    const bool descending = Given(frame, 3) ? GetNumericArrayElement(&directions, i) < 0 : c < 0;
    entries.push_back(int16_t(descending ? -magnitude : magnitude));
  }
  // The list is installed only after the last element has been accepted, so a bad column number
  // leaves the previous sort in force.
  doc->SetSortList(entries);
}

void QRGetSort(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  // The entries are copied, so the arrays are filled from a list that no longer depends on the
  // document.
  const std::vector<int16_t> entries = area->Report()->sortList;
  const int32_t count = int32_t(entries.size());
  TaggedValue columns{};
  if (SizeNumericArrayParam(frame, 2, count, &columns) != 0) return;
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t e = entries[size_t(i - 1)];
    // An entry's sign is its direction, so the column array receives the bare number. The
    // directions array gets -1 or 1: entries {-2, 3} are reported as {2, 3} and {-1, 1}.
    SetNumericArrayElement(&columns, i, e < 0 ? -e : e);
  }
  StoreNumericArrayParam(frame, 2, &columns);
  if (!Given(frame, 3)) return;
  TaggedValue directions{};
  if (SizeNumericArrayParam(frame, 3, count, &directions) != 0) return;
  for (int32_t i = 1; i <= count; ++i) SetNumericArrayElement(&directions, i, entries[size_t(i - 1)] < 0 ? -1 : 1);
  StoreNumericArrayParam(frame, 3, &directions);
}

void QRDeleteArea(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  // An area with a form object is not the language's to delete, so only one made off-screen is
  // accepted. After the delete its reference no longer names an area, and a later command using it
  // raises 9850.
  if (!area->IsOffscreen()) return QRCommandError(frame, 1);
  delete area;
}

void QRGetReportKind(CommandFrame* frame) {
  if (QuickReportArea* area = AreaParam(frame)) SetResultLong(frame, IsCross(area->Report()) ? 2 : 1);
}

void QRGetDestination(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const QRDestination* out = area->Report()->destination.get();
  // Kind 0 means no destination, or one whose code has no number in the language.
  const int32_t kind = out != nullptr ? KindOfCode(out->Kind()) : 0;
  SetParamTargetLong(frame, 2, kind);
  // Only text-file and HTML destinations report a name; the rest give empty text. `out` cannot be
  // null where it is used, because a null destination has kind 0.
  if (Given(frame, 3)) PutText(frame, 3, kind == 2 || kind == 5 ? out->GetDocumentName() : std::string());
}

void QRSetTable(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t table = CommandParamLong(frame, 2);
  if (table < 1 || table > TableCount()) return QRCommandError(frame, 2);
  QRDocument* doc = area->Report();
  doc->table = int16_t(table);
  // The record count is tied to the table, so it is renewed after the table changes and before
  // anyone is notified.
  doc->RefreshRecordCount();
  doc->NotifyChange(true);
}

void QRGetTable(CommandFrame* frame) {
  if (QuickReportArea* area = AreaParam(frame)) SetResultLong(frame, area->Report()->table);
}

// ---- 759-760: text properties ------------------------------------------------

int16_t StoredJustification(int32_t value) {
  // The index is the language's value and the entry is what a style stores, so 1 is stored as 10
  // and 3 as 9. JustificationOf is the inverse and must change together with this array. A value
  // outside 0 to 3 becomes 0.
  static constexpr int16_t kStored[4] = {0, 10, 11, 9};
  return value >= 0 && value <= 3 ? kStored[value] : 0;
}

int32_t JustificationOf(int16_t stored) {
  switch (stored) {
    case 9: return 3;
    case 10: return 1;
    case 11: return 2;
    default: return 0;
  }
}

// Any value but 0 turns the face on. Only the given bit changes, so bold can be set without losing
// italic or underline.
void SetFace(QRStyle* s, uint8_t bit, int32_t value) {
  s->face = value != 0 ? uint8_t(s->face | bit) : uint8_t(s->face & ~bit);
}

void QRSetTextProperty(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  const int32_t column = CommandParamLong(frame, 2), line = CommandParamLong(frame, 3);
  const int32_t property = CommandParamLong(frame, 4), value = CommandParamLong(frame, 5);
  int16_t index = 0;
  if (!CellChecks(frame, doc, true, column, line, &index)) return;
  if (property < 1 || property > 9) return QRCommandError(frame, 4);
  const int16_t row = StyleRowOfLine(doc, index, line);
  QRStyle s;
  // The whole style is read, one property is changed and the whole is written back below. Without
  // this read the other eight properties would be overwritten with defaults.
  if (!doc->GetColumnStyle(&s, index, row)) return QRCommandError(frame, 3);
  switch (property) {
    // The style holds the font's name beside its number, so the name is brought into line at once.
    case 1: s.fontNumber = int16_t(value); s.SetFontNameFromNumber(); break;
    case 2: s.size = int16_t(value); break;
    case 3: SetFace(&s, kFaceBold, value); break;
    case 4: SetFace(&s, kFaceItalic, value); break;
    case 5: SetFace(&s, kFaceUnderline, value); break;
    case 6: s.color = SwapRedBlue(value); break;
    case 7: s.alignment = StoredJustification(value); break;
    case 8: s.background = SwapRedBlue(value); break;
    // Any negative value is stored as -1. QRGetTextProperty likewise passes a negative colour on
    // as -1 instead of swapping its bytes.
    case 9: s.alternateBackground = value < 0 ? -1 : SwapRedBlue(value); break;
    default: break;
  }
  doc->SetColumnStyle(index, row, s);
  // A justification outside 0..3 is written as the default, then reported.
  if (property == 7 && (value < 0 || value > 3)) QRCommandError(frame, 5);
}

void QRGetTextProperty(CommandFrame* frame) {
  // The result is set before any check, so a refused call answers -1 and not a value that could be
  // a real property.
  SetResultLong(frame, -1);
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  const int32_t column = CommandParamLong(frame, 2), line = CommandParamLong(frame, 3);
  const int32_t property = CommandParamLong(frame, 4);
  int16_t index = 0;
  if (!CellChecks(frame, doc, true, column, line, &index)) return;
  if (property < 1 || property > 9) return QRCommandError(frame, 4);
  QRStyle s;
  if (!doc->GetColumnStyle(&s, index, StyleRowOfLine(doc, index, line))) return QRCommandError(frame, 3);
  int32_t value = 0;
  switch (property) {
    case 1: value = s.fontNumber; break;
    case 2: value = s.size; break;
    case 3: value = (s.face & kFaceBold) != 0; break;
    case 4: value = (s.face & kFaceItalic) != 0; break;
    case 5: value = (s.face & kFaceUnderline) != 0; break;
    case 6: value = SwapRedBlue(s.color); break;
    case 7: value = JustificationOf(s.alignment); break;
    case 8: value = SwapRedBlue(s.background); break;
    case 9: value = s.alternateBackground < 0 ? -1 : SwapRedBlue(s.alternateBackground); break;
    default: break;
  }
  SetResultLong(frame, value);
}

// ---- 761-769 ----------------------------------------------------------------------

bool LevelParam(CommandFrame* frame, const QRDocument* doc, int32_t* level) {
  *level = CommandParamLong(frame, 2);
  // Levels are 1-based and match the sort entries, so a report without a sort refuses any level.
  // The number goes to the break actions as it is, without the subtraction that column numbers
  // get.
  if (*level >= 1 && *level <= SortLevels(doc)) return true;
  QRCommandError(frame, 2);
  return false;
}

void QRSetBreakValue(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  int32_t level = 0;
  if (!LevelParam(frame, area->Report(), &level)) return;
  area->Report()->SetBreakAction(int16_t(level), int16_t(CommandParamLong(frame, 3)));
  area->Report()->NotifyChange(false);
}

void QRGetBreakValue(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  int32_t level = 0;
  if (!LevelParam(frame, area->Report(), &level)) return;
  SetParamTargetLong(frame, 3, area->Report()->GetBreakAction(int16_t(level)));
}

bool HiddenLineParam(CommandFrame* frame, const QRDocument* doc, int32_t* line) {
  *line = CommandParamLong(frame, 2);
  // The header and footer bands cannot be hidden through this command, so -4 and -5 are not
  // accepted. The line then goes to the report in the language's numbering, not as an index.
  if (*line == kLineTitle || *line == kLineDetail || *line == kLineLastBreak ||
      (*line >= 1 && *line <= SortLevels(doc)))
    return true;
  QRCommandError(frame, 2);
  return false;
}

void QRSetLineHidden(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  int32_t line = 0;
  if (!HiddenLineParam(frame, area->Report(), &line)) return;
  area->Report()->SetLineHidden(int16_t(line), CommandParamLong(frame, 3) != 0);
  area->Report()->NotifyChange(false);
}

void QRGetLineHidden(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  int32_t line = 0;
  if (!HiddenLineParam(frame, area->Report(), &line)) return;
  SetResultLong(frame, area->Report()->GetLineHidden(int16_t(line)) ? 1 : 0);
}

void QRCountColumns(CommandFrame* frame) {
  if (QuickReportArea* area = AreaParam(frame)) SetResultLong(frame, area->Report()->ColumnCount());
}

void QRSetColumnInfo(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  const int16_t index = ColumnIndex(doc, CommandParamLong(frame, 2));
  if (index < 0) return QRCommandError(frame, 2);
  const std::string title = TextParam(frame, 3), formula = FormulaParam(frame, 4);
  const int32_t hidden = CommandParamLong(frame, 5), width = CommandParamLong(frame, 6);
  const int32_t repeat = CommandParamLong(frame, 7);
  const std::string format = TextParam(frame, 8);
  doc->SetColumnTitle(index, title);
  // An empty formula keeps the present source, whereas an empty title or format is written as
  // given.
  if (!formula.empty()) doc->SetSourceFromText(index, formula);
  doc->SetColumnHidden(index, hidden != 0);
  // Widths below 1 become 0, so the negative width that QRGetColumnInfo reports for an automatic
  // column can be passed back. The upper cap keeps a large value from wrapping in 16 bits: 40000
  // becomes 32767.
  doc->SetColumnWidth(index, width < 1 ? int16_t(0) : int16_t(std::min<int32_t>(width, 32767)));
  doc->SetRepeatValues(index, repeat != 0);
  doc->SetColumnFormat(index, format);
  doc->NotifyChange(true);
}

void QRGetColumnInfo(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  const int16_t index = ColumnIndex(doc, CommandParamLong(frame, 2));
  if (index < 0) return QRCommandError(frame, 2);
  std::string source;
  doc->GetSourceText(index, &source, false);
  PutText(frame, 3, doc->GetColumnTitle(index));
  PutText(frame, 4, source);
  SetParamTargetLong(frame, 5, doc->GetColumnHidden(index) ? 1 : 0);
  const int32_t width = doc->GetColumnWidth(index);
  // An automatic width is reported as a negative number: 80 gives -80. At least 1 is used before
  // the sign is changed, because a width of 0 could not show it.
  SetParamTargetLong(frame, 6, doc->GetAutoWidth(index) ? -std::max<int32_t>(width, 1) : width);
  SetParamTargetLong(frame, 7, doc->GetRepeatValues(index) ? 1 : 0);
  std::string format = doc->Column(index)->format;
  // A format made of one digit is reported as the byte with that value: "3" is returned as the
  // single byte 3. Longer formats and "0" pass unchanged. Only the local copy is altered, not the
  // column's format.
  if (format.size() == 1 && format[0] >= '1' && format[0] <= '9') format[0] = char(format[0] - '0');
  PutText(frame, 8, format);
}

// 767 and 768: a total cell.
bool TotalCellParams(CommandFrame* frame, const QRDocument* doc, int16_t* index, int16_t* line) {
  *index = ColumnIndex(doc, CommandParamLong(frame, 2));
  // The column is checked before the line is read, so a call that is wrong in both raises the
  // error for the column.
  if (*index < 0) {
    QRCommandError(frame, 2);
    return false;
  }
  *line = TotalLineIndex(doc, CommandParamLong(frame, 3));
  if (*line < 0) {
    QRCommandError(frame, 3);
    return false;
  }
  return true;
}

void QRSetTotalsData(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  int16_t index = 0, line = 0;
  if (!TotalCellParams(frame, doc, &index, &line)) return;
  const TaggedValue* value = CommandParamValue(frame, 4);
  // The type of parameter 4 decides what the cell receives: a text type sets its text, anything
  // else is read as a number holding total bits.
  const bool isText = value != nullptr &&
                      (value->tag == kTagAlpha || value->tag == kTagText || value->tag == kTagFixedString);
  if (isText) {
    doc->SetBreakText(index, line, TextParam(frame, 4));
  } else {
    // The text is emptied before the bits are set, so that an earlier text does not stay in the
    // cell beside its new totals.
    doc->SetBreakText(index, line, std::string());
    doc->SetBreakTotals(index, line, uint8_t(CommandParamLong(frame, 4)));
  }
}

void QRGetTotalsData(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  int16_t index = 0, line = 0;
  if (!TotalCellParams(frame, doc, &index, &line)) return;
  SetParamTargetLong(frame, 4, doc->GetBreakTotals(index, line));
  PutText(frame, 5, doc->GetBreakText(index, line));
}

// ---- 770-776 ----------------------------------------------------------------------

// The report in its document format in a new handle; null when it fails.
Handle ReportBytes(QRDocument* doc) {
  // The caller owns the handle returned and must free it or hand it on.
  Handle bytes = AllocHandle(0);
  if (bytes == nullptr) return nullptr;
  int32_t err;
  {
    // The stream gets the address of `bytes`, as writing may replace the handle while it grows.
    // The inner block ends the stream's life before the handle is freed or returned.
    VHandleStream stream(&bytes);
    err = stream.OpenForWrite() == 0 ? WriteReportDocument(doc, &stream) : 1;
  }
  if (err != 0) {
    FreeHandle(bytes);
    return nullptr;
  }
  return bytes;
}

// Returns 0 on success and leaves the handle to the caller. Reading works directly on `doc`, so a
// caller that needs the old report after a failure has to save it beforehand.
int32_t ReadReportBytes(QRDocument* doc, Handle bytes) {
  VHandleStream stream(&bytes);
  const int32_t err = stream.OpenForRead() == 0 ? ReadReportDocument(doc, &stream) : 1;
  (void)stream.CloseRead();
  return err;
}

void QRReportToBlob(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  Handle bytes = ReportBytes(area->Report());
  if (bytes == nullptr) {
    // Failure is reported through OK alone; no error is raised and the parameter is left as it
    // was.
    SetOKValue(0);
    return;
  }
  // From here the handle is the parameter's, so it is not freed.
  StoreBlobInParam(frame, 2, bytes);
  area->Redraw(1);
}

void QRBlobToReport(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  if (GetParamTargetKind(frame, 2) != kTagBlob) return QRCommandError(frame, 2);
  TaggedValue value{};
  // This handle belongs to the parameter: it is copied and never freed here. A null one counts as
  // an empty BLOB of size 0.
  Handle given = GetParamBlobHandle(frame, 2, &value);
  const int32_t size = given != nullptr ? HandleByteSize(given) : 0;
  Handle copy = AllocHandle(size);
  if (copy == nullptr) return QRCommandError(frame, 2);
  if (size > 0) std::memcpy(*copy, *given, size_t(size));
  QRDocument* doc = area->Report();
  // A BLOB that does not read leaves the report as it was.
  Handle saved = ReportBytes(doc);
  // The present report must be saved before this call, since reading overwrites the document as it
  // goes. On failure the saved bytes are read back through the same path.
  const int32_t err = ReadReportBytes(doc, copy);
  FreeHandle(copy);
  if (err != 0) {
    if (saved != nullptr) (void)ReadReportBytes(doc, saved);
    QRCommandError(frame, 2);
  }
  if (saved != nullptr) FreeHandle(saved);
  // Listeners are notified after a failure too, because by then the document has been read over
  // and restored.
  doc->NotifyChange(true);
}

void QRSetReportOption(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t option = CommandParamLong(frame, 2), value = CommandParamLong(frame, 3);
  if (option != 1 && option != 2) return QRCommandError(frame, 2);
  QRDocument* doc = area->Report();
  if (option == 1) {
    doc->reportOption1 = value != 0 ? 1 : 0;
  } else if (value >= 0 && value <= 2 && doc->heightUnits != value) {
    doc->heightUnits = int16_t(value);
    area->Redraw(1);
  }
}

void QRGetReportOption(CommandFrame* frame) {
  SetResultLong(frame, -1);
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t option = CommandParamLong(frame, 2);
  if (option != 1 && option != 2) return QRCommandError(frame, 2);
  const QRDocument* doc = area->Report();
  SetResultLong(frame, option == 1 ? doc->reportOption1 : doc->heightUnits);
}

bool BandParam(CommandFrame* frame, bool* header) {
  const int32_t which = CommandParamLong(frame, 2);
  *header = which == 1;
  if (which == 1 || which == 2) return true;
  QRCommandError(frame, 2);
  return false;
}

void QRSetHeaderFooter(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  bool header = true;
  if (!BandParam(frame, &header)) return;
  QRDocument* doc = area->Report();
  std::string* texts = header ? doc->headerTexts : doc->footerTexts;
  // Parameters 3, 4 and 5 fill the band's texts 0, 1 and 2.
  for (int16_t i = 0; i < 3; ++i) texts[i] = TextParam(frame, int16_t(3 + i));
  (header ? doc->headerHeight : doc->footerHeight) = int16_t(CommandParamLong(frame, 6));
  // Without parameter 7 the band keeps its picture. When it is given but holds no picture, the
  // empty one made here is stored and so removes the old one.
  if (Given(frame, 7)) {
    QRPicture picture;
    TaggedValue value{};
    if (GetParamTargetKind(frame, 7) == kTagPicture) {
      if (Handle h = GetParamPictureHandle(frame, 7, &value)) {
        // The bytes are copied into the report's own picture, so the parameter's handle is left
        // alone.
        const auto* p = reinterpret_cast<const uint8_t*>(*h);
        picture.data.assign(p, p + HandleByteSize(h));
      }
    }
    // The language counts alignments from 1 and the report from 0. A missing alignment therefore
    // ends up as 0, and QRGetHeaderFooter adds the 1 back.
    const int32_t alignment = Given(frame, 8) ? CommandParamLong(frame, 8) : 1;
    doc->SetBandPicture(header, alignment - 1, picture);
  }
  doc->NotifyChange(false);
}

void QRGetHeaderFooter(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  bool header = true;
  if (!BandParam(frame, &header)) return;
  QRDocument* doc = area->Report();
  const std::string* texts = header ? doc->headerTexts : doc->footerTexts;
  for (int16_t i = 0; i < 3; ++i) PutText(frame, int16_t(3 + i), texts[i]);
  SetParamTargetLong(frame, 6, header ? doc->headerHeight : doc->footerHeight);
  if (!Given(frame, 7)) return;
  int32_t alignment = 0;
  const QRPicture& picture = doc->GetBandPicture(header, &alignment);
  Handle h = AllocHandle(int32_t(picture.data.size()));
  if (h != nullptr) {
    if (!picture.data.empty()) std::memcpy(*h, picture.data.data(), picture.data.size());
    // The handle passes to the parameter and is not freed here. A band without a picture yields a
    // handle of size 0.
    StorePictureInParam(frame, 7, h);
  }
  if (Given(frame, 8)) SetParamTargetLong(frame, 8, alignment + 1);
}

void QRFindColumn(CommandFrame* frame) {
  SetResultLong(frame, -1);
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const std::string wanted = FormulaParam(frame, 2);
  const QRDocument* doc = area->Report();
  // Compared as the framework compares texts (letter case aside, "@" at the
  // end of the given text a wildcard).
  VUniString given;
  given.SetMacCString(wanted.c_str());
  // The search runs from the last column to the first, so duplicates give the highest number:
  // equal sources in columns 1 and 4 return 4. An empty report starts at -1 and skips the loop,
  // leaving the result at -1.
  for (int16_t c = int16_t(doc->ColumnCount() - 1); c >= 0; --c) {
    std::string source;
    doc->GetSourceText(c, &source, false);
    VUniString text;
    text.SetMacCString(source.c_str());
    if (text.CompareTo(&given, 0) == 0) return SetResultLong(frame, c + 1);
  }
}

// ---- 790-798 ----------------------------------------------------------------------

void QRSetCommandMethod(CommandFrame* frame) {
  const int32_t reference = CommandParamLong(frame, 1);
  // Reference 0 is allowed here and means the package's default method, which is why AreaParam is
  // not used: it would raise 9850 for 0. A non-zero reference must still name a live area.
  QuickReportArea* area = reference != 0 ? AreaOfReference(reference) : nullptr;
  if (reference != 0 && area == nullptr) return QRCommandError(frame, 0);
  // A missing name is passed on as empty text, so leaving it out replaces the current method.
  const std::string name = Given(frame, 2) ? TextParam(frame, 2) : std::string();
  if (area != nullptr) area->SetCommandMethod(name);
  else if (gQuickReportPackage != nullptr) gQuickReportPackage->SetDefaultCommandMethod(name);
}

void QRExecuteCommand(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t command = CommandParamLong(frame, 2);
  // A number in range that the area does not handle raises the same error as one out of range. The
  // area is not touched after AreaMessage returns.
  if (command < 1 || command > 9999 || !area->AreaMessage(command)) QRCommandError(frame, 2);
}

void QRGetCommandStatus(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t command = CommandParamLong(frame, 2);
  // The upper limit is kQRCommandCount - 1, the last command with an enabled flag.
  if (command < 0 || command > 3006) return QRCommandError(frame, 2);
  SetResultLong(frame, area->CommandState(command) ? 1 : 0);
  if (!Given(frame, 3)) return;
  // Item makes an empty entry when the command has none yet, so asking for its title adds one to
  // the area's map and returns empty text.
  std::string title = area->Item(command).text;
  // For these three commands only the leading digits of the title are returned: "12 pt" gives
  // "12", and a title that does not start with a digit gives empty text.
  if (command == 1002 || command == 1003 || command == 1005) {
    size_t end = 0;
    while (end < title.size() && title[end] >= '0' && title[end] <= '9') ++end;
    title.resize(end);
  }
  PutText(frame, 3, title);
}

void QRGetAreaOption(CommandFrame* frame) {
  SetResultLong(frame, -1);
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t option = CommandParamLong(frame, 2);
  if (option < 1 || option > 7) return QRCommandError(frame, 2);
  // The option is reduced to 0 or 1, whatever non-zero value the area returns.
  SetResultLong(frame, area->GetAreaOption(int16_t(option)) != 0 ? 1 : 0);
}

void QRSetAreaOption(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t option = CommandParamLong(frame, 2);
  if (option < 1 || option > 7) return QRCommandError(frame, 2);
  area->SetAreaOption(int16_t(option), CommandParamLong(frame, 3));
}

void QRSetBorders(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  const int32_t column = CommandParamLong(frame, 2), line = CommandParamLong(frame, 3);
  int16_t index = 0;
  // Passing false for formats refuses the header and footer lines, so the column index is that of
  // a real column.
  if (!CellChecks(frame, doc, false, column, line, &index)) return;
  const int32_t borders = CommandParamLong(frame, 4);
  // The mask has one bit for each of the six borders. It must name at least one, so 0 is refused.
  if (borders < 1 || borders > 63) return QRCommandError(frame, 4);
  const int32_t style = CommandParamLong(frame, 5);
  if (style < 0 || style > 4) return QRCommandError(frame, 5);
  const bool withColour = Given(frame, 6);
  const int32_t colour = withColour ? SwapRedBlue(CommandParamLong(frame, 6)) : 0;
  QRBorderSet set;
  // The present set is read first, so borders whose bits are not in the mask are written back
  // unchanged.
  if (!doc->GetBorders(index, int16_t(line), &set)) return QRCommandError(frame, 3);
  for (int16_t i = 0; i < 6; ++i) {
    if ((borders & (1 << i)) == 0) continue;
    // Mask 5 (bits 0 and 2) changes borders 0 and 2. Without a colour parameter each of them keeps
    // its own colour and only the style is new.
    set.borders[i] = MakeBorder(uint8_t(style), withColour ? colour : BorderColour(set.borders[i]));
  }
  doc->SetBorders(index, int16_t(line), set);
}

void QRGetBorders(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  QRDocument* doc = area->Report();
  const int32_t column = CommandParamLong(frame, 2), line = CommandParamLong(frame, 3);
  int16_t index = 0;
  if (!CellChecks(frame, doc, false, column, line, &index)) return;
  const int32_t border = CommandParamLong(frame, 4);
  int16_t which = -1;
  // Exactly one border can be asked for: 4 selects border 2, while 3 matches no single bit and is
  // refused.
  for (int16_t i = 0; i < 6; ++i)
    if (border == (1 << i)) which = i;
  if (which < 0) return QRCommandError(frame, 4);
  QRBorderSet set;
  if (!doc->GetBorders(index, int16_t(line), &set)) return QRCommandError(frame, 3);
  SetParamTargetLong(frame, 5, set.borders[which].style);
  if (Given(frame, 6)) {
    const int32_t colour = BorderColour(set.borders[which]);
    // A negative colour is reported as it stands; swapping its bytes could turn it into a
    // different number.
    SetParamTargetLong(frame, 6, colour < 0 ? colour : SwapRedBlue(colour));
  }
}

// ---- 747, 793, 794: the editor views ------------------------------------------------

void QRGetClickedColumn(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  int32_t column = 0;
  if (IsCross(area->Report())) {
    // The view keeps the cell as its complement (0 for none).
    const int32_t kept = area->CrossView() != nullptr ? area->CrossView()->LastClickedColumn() : 0;
    // A kept value of -4 gives cell 3. Keeping the complement lets cell 0 be told from no click:
    // it is kept as -1, although both are reported as 0.
    const int32_t cell = kept < 0 ? ~kept : 0;
    // Cells are numbered row by row, three to a row, from 0. Cell 1 is the middle of the top row,
    // 3 the start of the second row and 4 the centre; they are reported as -1, -2 and -3, and the
    // others as 0.
    column = cell == 1 ? -1 : cell == 3 ? -2 : cell == 4 ? -3 : 0;
  } else if (area->ListView() != nullptr) {
    column = area->ListView()->LastClickedColumn();
  }
  SetResultLong(frame, column);
}

void QRGetSelection(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  int32_t left = -1, top = -1, right = -1, bottom = -1;
  if (IsCross(area->Report())) {
    if (area->CrossView() != nullptr) {
      // The bounds come back in the order left, right, top, bottom, which differs from the order
      // in which the command reports them.
      area->CrossView()->Grid().SelectionBounds(&left, &right, &top, &bottom);
      if (left >= 0 && top >= 0) {
        // The cross-table grid counts from 0 and the language from 1. The list branch needs no
        // shift, because its grid column 0 holds the labels and column 1 is the report's first.
        ++left, ++right, ++top, ++bottom;
      } else {
        left = top = right = bottom = -1;
      }
    }
  } else if (area->ListView() != nullptr) {
    const QRSelection& s = area->ListView()->Selection();
    if (!s.Empty()) left = s.firstColumn, top = s.firstLine, right = s.lastColumn, bottom = s.lastLine;
  }
  SetParamTargetLong(frame, 2, left);
  SetParamTargetLong(frame, 3, top);
  // The right and bottom bounds are written only as a pair; a call with four parameters leaves the
  // fourth untouched.
  if (Given(frame, 5)) {
    SetParamTargetLong(frame, 4, right);
    SetParamTargetLong(frame, 5, bottom);
  }
}

void QRSetSelection(CommandFrame* frame) {
  QuickReportArea* area = AreaParam(frame);
  if (area == nullptr) return;
  const int32_t left = CommandParamLong(frame, 2), top = CommandParamLong(frame, 3);
  // Right and bottom are read only when both are given. Otherwise they repeat left and top, which
  // selects a single cell.
  const int32_t right = Given(frame, 5) ? CommandParamLong(frame, 4) : left;
  const int32_t bottom = Given(frame, 5) ? CommandParamLong(frame, 5) : top;
  if (IsCross(area->Report())) {
    if (area->CrossView() != nullptr && left >= 1 && left <= 3 && top >= 1 && top <= 3)
      (void)area->CrossView()->SelectCell((top - 1) * 3 + (left - 1));
  } else if (area->ListView() != nullptr) {
    (void)area->ListView()->SetSelection(left, top, right, bottom);
  }
  area->Redraw(1);
}

}  // namespace

// Must run before a method can reach these commands. The numbers are what calls are matched by, so
// a new function may take over an entry but the entry's number has to stay. Numbers 777 to 789 are
// not set here.
void RegisterQuickReportLanguageCommands() {
  static const struct {
    int16_t number;
    CommandImplementation run;
  } kCommands[] = {
      {735, QRNewArea},
      {736, QRSetCrossText<0, 1>},
      {737, QRSetCrossSource<0>},
      {738, QRSetReportKind},
      {739, QRSetCrossText<1, 0>},
      {740, QRSetCrossSource<1>},
      {741, QRSetCrossSource<2>},
      {742, QRSetCrossTotals<0>},
      {743, QRSetCrossTotals<1>},
      {744, QRSetCrossTotals<2>},
      {745, QRSetDestination},
      {746, QRRunReport},
      {747, QRGetClickedColumn},
      {748, QRInsertColumn},
      {749, QRDeleteColumn},
      {750, QRSetHtmlTemplate},
      {751, QRGetHtmlTemplate},
      {752, QRSetSort},
      {753, QRGetSort},
      {754, QRDeleteArea},
      {755, QRGetReportKind},
      {756, QRGetDestination},
      {757, QRSetTable},
      {758, QRGetTable},
      {759, QRSetTextProperty},
      {760, QRGetTextProperty},
      {761, QRSetBreakValue},
      {762, QRGetBreakValue},
      {763, QRSetLineHidden},
      {764, QRCountColumns},
      {765, QRSetColumnInfo},
      {766, QRGetColumnInfo},
      {767, QRSetTotalsData},
      {768, QRGetTotalsData},
      {769, QRGetLineHidden},
      {770, QRReportToBlob},
      {771, QRBlobToReport},
      {772, QRSetReportOption},
      {773, QRGetReportOption},
      {774, QRSetHeaderFooter},
      {775, QRGetHeaderFooter},
      {776, QRFindColumn},
      {790, QRSetCommandMethod},
      {791, QRExecuteCommand},
      {792, QRGetCommandStatus},
      {793, QRGetSelection},
      {794, QRSetSelection},
      {795, QRGetAreaOption},
      {796, QRSetAreaOption},
      {797, QRSetBorders},
      {798, QRGetBorders},
  };
  for (const auto& c : kCommands) SetCommandImplementation(c.number, c.run);
}
