/*
 * Builds the HTML of a form, of a selection's list, of a menu bar and of a page that closes its
 * window. The form, list and menu writers find their parties with PagesCurrentParty, fill a
 * MemStream of their own and finish through PagesFinishPage or PagesFinishWhole, because the
 * headers come first and carry the page's length. Write errors collect in a stream's firstError
 * and are looked at when the page is finished. Records, form methods and object preparation belong
 * to the session, so they are reached inside a FormPageSessionScope. A form is written either as a
 * table grid (3.2) or as positioned blocks (4.0), as FormPageMode decides.
 */
#include "web/formpages/form_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/forms.h"
#include "language/language.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/res_access.h"
#include "platform/rsrc/resources.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "shell/shell.h"
#include "web/formobjects/form_object_html.h"
#include "web/formpages/field_checks.h"
#include "web/formpages/form_page_actions.h"
#include "web/formpages/object_layout.h"
#include "web/formpages/text_metrics.h"
#include "web/formpages/web_menu_bars.h"
#include "web/http/header_values.h"
#include "web/http/web_text.h"
#include "web/pages/web_values.h"
#include "web/server/reply_sending.h"
#include "web/server/reply_writing.h"
#include "web/server/session_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_settings.h"

namespace {

// Cells of a grid page are 5 x 5 pixels; a grid of more cells than this is
// not made (the page is written without one).
constexpr int32_t kPagesCellPixels = 5;
// 262144 cells, for instance 512 by 512, which is a form of about 2560 by 2560 pixels.
constexpr int32_t kPagesMostGridCells = 1 << 18;
// Runs once for a list page, ahead of its rows; the record event below runs for each row, after
// its record was asked for.
constexpr int16_t kPagesListEvent = 5;
constexpr int16_t kPagesRecordEvent = 8;
constexpr int16_t kPagesDefaultLinkPicture = 996;
// Added to a bar's number to find its picture: bar 1 has picture 501.
constexpr int16_t kPagesMenuPictureBase = 500;
constexpr int16_t kPagesMenusPerRow = 5;

// The page's parties: the current web process, the session it writes for
// (the same fields when it is the session process or sessionless) and the
// form that session shows.
struct PagesParty {
  // Null when the current process has no web fields; `session` is then null too.
  WebConnectionFields* self;
  WebConnectionFields* session;
  int32_t index;  // the session process, 0 for the current one
  // Null when that session shows no form; PagesWriteForm and WriteListPage then answer
  // kNoFormRecord.
  FormWindow* form;
};

// A session index whose fields cannot be found falls back to the current process. `index` stays 0
// when the session's fields are the process's own, and the form is then taken from the current run
// state rather than looked up by number.
PagesParty PagesCurrentParty() {
  PagesParty p{CurrentWebFields(), nullptr, 0, nullptr};
  if (p.self && p.self->request.SessionIndex >= 1) {
    p.session = webSessionServices.fieldsOf(p.self->request.SessionIndex);
    if (p.session && p.session != p.self) p.index = p.self->request.SessionIndex;
  }
  if (!p.session) p.session = p.self;
  const FormRunState* state = p.index >= 1 ? FormRunStateOf(int16_t(p.index)) : CurrentFormRunState();
  p.form = state ? state->currentFormWindow : nullptr;
  return p;
}

void PagesText(MemStream* s, const char* text) { MemStreamWriteCString(s, text); }
void PagesLine(MemStream* s, const char* text) {
  MemStreamWriteCString(s, text);
  WriteLineEnd(s);
}
void PagesNumber(MemStream* s, int32_t n) { MemStreamWriteCString(s, std::to_string(n).c_str()); }
void PagesQuoted(MemStream* s, const char* text) {
  PagesText(s, "\"");
  PagesText(s, text);
  PagesText(s, "\"");
}
void PagesQuotedNumber(MemStream* s, int32_t n) { PagesQuoted(s, std::to_string(n).c_str()); }

// Data as page text: escaped, never markup.
void PagesEscaped(MemStream* s, ConstStringPtr text) {
  Handle h = HtmlEncodeText(text + 1, text[0]);
  if (!h) {
    // A missing encoded text is kept as the stream's error unless an earlier one stands, so the
    // page fails as a whole instead of going out with a gap.
    if (s->firstError == 0) s->firstError = -108;
    return;
  }
  MemStreamWrite(s, *h, HandleByteSize(h));
  MemDisposeHandle(h);
}

// "/%23%23" and the session marker, unless the session uses cookies.
void PagesMarker(MemStream* s, const WebConnectionFields* session) {
  if (!session || session->UseCookies) return;
  Str255 marker;
  GetSessionMarker(session, marker);
  // %23 is the URL form of "#"; a plain "#" would start a fragment, which a browser does not send
  // to the server.
  PagesText(s, "/%23%23");
  MemStreamWrite(s, marker + 1, marker[0]);
}

bool PagesCookies(const WebConnectionFields* session) { return session && session->UseCookies; }

void PagesAppendStream(MemStream* to, MemStream* from) {
  if (MemStreamLength(from) > 0) MemStreamWrite(to, MemStreamLock(from), MemStreamLength(from));
  // The source's error travels along with its bytes, but does not replace an earlier error of the
  // target.
  if (from->firstError && to->firstError == 0) to->firstError = from->firstError;
}

// A whole page: the reply's headers with the page's length, then the page.
int16_t PagesFinishWhole(MemStream* stream, MemStream* page) {
  // Answered before any header is written, so a failed page leaves the target stream untouched.
  if (page->firstError) return page->firstError;
  WritePageHeaders(stream, MemStreamLength(page));
  PagesAppendStream(stream, page);
  return stream->firstError;
}

// A page written in full: closed and sent whole with its headers, or a part
// appended to the stream. The page's stream is disposed of either way.
int16_t PagesFinishPage(MemStream* stream, MemStream* page, bool wholePage) {
  int16_t result;
  if (wholePage) {
    PagesLine(page, "</BODY>");
    PagesLine(page, "</HTML>");
    result = PagesFinishWhole(stream, page);
  } else {
    PagesAppendStream(stream, page);
    result = stream->firstError;
  }
  MemStreamDispose(page);
  return result;
}

// The form's name as its table's form list gives it, else the header's title.
void PagesFormName(const FormWindow* form, StringPtr name) {
  name[0] = 0;
  FormListEntry entry;
  if (GetFormListEntry(TableFormList(TableDescriptorOf(form->tableNumber)), form->formNumber, &entry)) {
    std::memcpy(name, entry.name, size_t(entry.name[0]) + 1);
  } else if (form->formHeader && HandleByteSize(form->formHeader) >= int32_t(sizeof(FormHeader))) {
    const uint8_t* title = ObjectHead(form->formHeader)->name;
    // The header's title is cut to 31 characters, while the list entry's name above is copied
    // whole with its length byte. With neither source the name stays empty.
    name[0] = std::min<uint8_t>(title[0], 31);
    std::memcpy(name + 1, title + 1, name[0]);
  }
}

void PagesHeadStart(MemStream* page, bool html40) {
  WriteDocumentType(page, html40);
  PagesLine(page, "<HTML>");
  WriteFormPageHead(page);
  WriteGeneratorLine(page);
}

// The HTML of one object, by kind.
// `placed`: the object has a cell or block of its own (grid, 4.0 page).
void PagesObjectHtml(MemStream* out, Handle object, Handle pageObjects, FormWindow* form, bool html40, bool placed) {
  switch (ObjectHead(object)->kind) {
    case kObjField: WriteFieldObject(form, out, object, form ? form->record : nullptr); break;
    case kObjText:
    case kObjGroupBox: WriteStaticText(out, object, form); break;
    case kObjLine: WriteHorizontalRule(out, object); break;
    case kObjVariable:
      if (HandleByteSize(object) >= int32_t(sizeof(VariableObject))) {
        // The writer gets a pointer into the object's block besides the handle, so the block is
        // locked for the call. The earlier flags are put back rather than the lock simply taken
        // off, since the block may have been locked before.
        const uint8_t state = GetHandleFlags(object);
        LockHandle(object);
        WriteActiveObject(ObjectAs<VariableObject>(object), out, object, form, placed);
        SetHandleFlags(object, state);
      }
      break;
    case kObjPicture:
    case kObjLibraryPicture: WriteButtonImage(form, out, object, pageObjects); break;
    case kObjRect:
      // The rectangle itself is drawn by its style rule. This empty element only gives the object
      // some output, because PagesWrite40Objects leaves out a block whose stream is empty.
      if (html40) PagesText(out, "<B></B>");
      break;
    default: break;
  }
}

// The font of an object for its line height; false for objects without one.
bool PagesObjectFont(Handle object, int16_t* font, int16_t* size) {
  // On false the outputs keep their values, and the caller goes on with the line height of an
  // earlier object.
  switch (ObjectHead(object)->kind) {
    case kObjField:
      if (HandleByteSize(object) < int32_t(sizeof(FieldObject))) return false;
      *font = ObjectAs<FieldObject>(object)->fontNumber, *size = ObjectAs<FieldObject>(object)->fontSize;
      return true;
    case kObjVariable:
      if (HandleByteSize(object) < int32_t(sizeof(VariableObject))) return false;
      *font = ObjectAs<VariableObject>(object)->fontNumber, *size = ObjectAs<VariableObject>(object)->fontSize;
      return true;
    case kObjText:
    case kObjGroupBox:
      if (HandleByteSize(object) < int32_t(sizeof(TextObject))) return false;
      *font = ObjectAs<TextObject>(object)->fontNumber, *size = ObjectAs<TextObject>(object)->fontSize;
      return true;
    default: return false;
  }
}

// What both form writers do before their objects: the head and body start
// (whole page), the FORM element and the preparation of the objects.
struct PagesFormRun {
  PagesParty party;
  Handle objects;
  // Set when the FORM element was opened, and so must be closed after the objects.
  bool wroteForm;
  FormPageContext context;
};

// For table 3 and form 2 a session with cookies gets the relative URL QZdataentry/3/2/, and one
// without gets /QZdataentry/3/2/%23%23 followed by its marker. The marker brings its own leading
// slash, so the closing slash is written in the cookie case alone.
void PagesFormElement(MemStream* page, const PagesParty& p) {
  PagesText(page, "<FORM Method=\"POST\" Action=\"");
  PagesText(page, PagesCookies(p.session) ? "QZdataentry/" : "/QZdataentry/");
  PagesNumber(page, p.form->tableNumber);
  PagesText(page, "/");
  PagesNumber(page, p.form->formNumber);
  if (PagesCookies(p.session)) PagesText(page, "/");
  else PagesMarker(page, p.session);
  PagesLine(page, "\">");
}

void PagesTitleAndHeadEnd(MemStream* page, const FormWindow* form) {
  if (form->dialog) {
    PagesText(page, "<TITLE>QZ Dialog");
  } else {
    PagesText(page, "<TITLE>Data Entry: ");
    Str255 name;
    PagesFormName(form, name);
    PagesEscaped(page, name);
  }
  PagesLine(page, "</TITLE>");
}

void PagesBodyStart(MemStream* page, const PagesFormRun& run) {
  Handle background = LayoutBackgroundUrl(run.objects);
  WriteFormPageBody(page, background, nullptr);
  MemDisposeHandle(background);
  // The script goes in ahead of the objects, so its functions are defined before an input can call
  // them. It needs web options of 0 on the form as well as the WebJSControl setting.
  if (FormWebOptions(run.party.form) == 0 && WebJSControl) WriteFieldCheckScript(page);
}

// Paired with PagesReleaseObjects, which must get the same object list. Each of the two makes the
// session current for its own call only, so the HTML between them is written outside that scope.
void PagesPrepareObjects(PagesFormRun* run) {
  FormWindow* form = run->party.form;
  FormPageSessionScope session(run->party.index);
  InitFormObjects(form->table, static_cast<RecordBuffer*>(form->record), run->objects, 0, 0, 0, kInitTextsOnly);
}

void PagesReleaseObjects(PagesFormRun* run) {
  FormWindow* form = run->party.form;
  FormPageSessionScope session(run->party.index);
  ReleaseFormObjects(form->table, run->objects);
}

// The grid of a 3.2 page.
struct PagesGrid {
  // Null means that the page has no grid, whether by choice, by size or for lack of memory; the
  // objects then follow each other with line breaks.
  GridCell* cells = nullptr;
  int16_t rows = 0;
  int16_t columns = 0;
  ~PagesGrid() {
    if (!cells) return;
    // A cell's stream is opened when its first object arrives, so the streams of unused cells must
    // not be disposed of.
    for (int32_t i = 0; i < int32_t(rows) * columns; ++i)
      if (cells[i].used) MemStreamDispose(&cells[i].html);
    delete[] cells;
  }
};

constexpr int16_t kPagesTabRowPixels = 20;

// Rounds an edge to the nearest multiple of 5: 12 gives 14 / 5 * 5 = 10, and 13 gives 15 / 5 * 5 =
// 15. Edges that differ by a pixel or two can so share a row or column.
int16_t PagesSnap(int16_t edge) { return int16_t((int32_t(edge) + 2) / kPagesCellPixels * kPagesCellPixels); }

void PagesPlaceInGrid(PagesGrid* grid, Handle object, Handle objects, FormWindow* form) {
  Rect r = ObjectHead(object)->rect;
  r = Rect{PagesSnap(r.top), PagesSnap(r.left), PagesSnap(r.bottom), PagesSnap(r.right)};
  // The heights set here decide the row span later: 20 pixels for tabs make four rows. A group box
  // is cut to 4 pixels, which is one row, (4 + 2) / 5 = 1, and leaves the rows of its interior to
  // the objects inside it.
  const bool tab = ObjectHead(object)->kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject)) &&
                   ObjectAs<VariableObject>(object)->displayType == kWebSubtypeTabControl;
  // A row of tabs keeps the height of its line of links (as on a 4.0 page):
  // in a single row of cells the line would push every row below it down.
  if (tab) r.bottom = int16_t(r.top + kPagesTabRowPixels);
  else if (ObjectHead(object)->kind == kObjGroupBox) r.bottom = int16_t(r.top + 4);
  // Clamping keeps the index inside the array for objects that lie beyond the page's edges. An
  // object at left 12 and top 33 is snapped to 10 and 35 and lands in column 2, row 7.
  const int32_t column = std::clamp<int32_t>(r.left / kPagesCellPixels, 0, grid->columns - 1);
  const int32_t row = std::clamp<int32_t>(r.top / kPagesCellPixels, 0, grid->rows - 1);
  GridCell& cell = grid->cells[row * grid->columns + column];
  // The first object opens the cell's stream and sets its rectangle. Later ones in the same cell
  // add their HTML behind it and stretch the rectangle to cover both, since PagesWriteRow takes
  // the cell's spans from it.
  if (!cell.used) {
    MemStreamOpen(&cell.html, 0, 0);
    cell.used = 1;
    cell.rect = r;
  } else {
    cell.rect = Rect{std::min(cell.rect.top, r.top), std::min(cell.rect.left, r.left),
                     std::max(cell.rect.bottom, r.bottom), std::max(cell.rect.right, r.right)};
  }
  PagesObjectHtml(&cell.html, object, objects, form, false, true);
}

bool PagesInSpan(const RowSpan* spans, int16_t row, int16_t column) {
  for (const RowSpan* s = spans; s; s = s->next) {
    // The first row is left out on purpose: the row that opens a span steps over its columns by
    // itself, and only the rows below have to skip them.
    if (row > s->firstRow && row <= s->lastRow && column >= s->firstColumn && column <= s->lastColumn) return true;
  }
  return false;
}

// Rounds to the nearest number of cells: 22 pixels give 4 and 23 give 5. Up to 2 pixels give 0,
// which the callers raise to 1.
int16_t PagesCellsOf(int32_t pixels) { return int16_t((pixels + kPagesCellPixels / 2) / kPagesCellPixels); }

// Writes one row from left to right. Rows must be written from top to bottom with the same span
// list, because each row reads the spans that earlier rows recorded and adds its own.
int16_t PagesWriteRow(MemStream* s, GridCell* cells, int16_t row, int16_t rows, int16_t columns, RowSpan** spans) {
  PagesText(s, "<TR>");
  for (int16_t column = 0; column < columns;) {
    if (PagesInSpan(*spans, row, column)) {
      ++column;
      continue;
    }
    GridCell& cell = cells[int32_t(row) * columns + column];
    const bool content = cell.used != 0;
    // An object's cell grows no wider than its rectangle, while an empty one may run on to the end
    // of the row, so a blank stretch becomes a single cell with a COLSPAN.
    int16_t limit = content ? std::max<int16_t>(1, PagesCellsOf(cell.rect.right - cell.rect.left)) : columns;
    int16_t span = 1;
    while (column + span < columns && span < limit) {
      const GridCell& next = cells[int32_t(row) * columns + column + span];
      // A span stops before a cell with an object and before columns that a cell from a higher row
      // still covers.
      if (next.used || PagesInSpan(*spans, row, int16_t(column + span))) break;
      ++span;
    }
    int16_t rowSpan = content ? std::max<int16_t>(1, PagesCellsOf(cell.rect.bottom - cell.rect.top)) : 1;
    // A span must not reach past the last row of the table.
    rowSpan = std::min<int16_t>(rowSpan, int16_t(rows - row));
    // A span never covers a cell that holds an object: that object would be
    // lost from the page.
    for (int16_t below = 1; below < rowSpan; ++below) {
      bool taken = false;
      for (int16_t c = column; c < column + span; ++c) taken = taken || cells[int32_t(row + below) * columns + c].used;
      // The span ends just above the occupied row: a height of 4 rows with an object two rows down
      // becomes 2.
      if (taken) {
        rowSpan = below;
        break;
      }
    }
    // An empty cell has no content to give it a height, so it states the 5 pixels of a grid row.
    PagesText(s, content ? "<TD VALIGN=\"TOP\"" : "<TD HEIGHT=\"5\"");
    if (span >= 2) {
      PagesText(s, " COLSPAN=");
      PagesQuotedNumber(s, span);
    }
    if (rowSpan >= 2) {
      PagesText(s, " ROWSPAN=");
      PagesQuotedNumber(s, rowSpan);
      // The record names the last row and column inclusively: a span of 2 rows opened in row 3 is
      // kept as rows 3 to 4.
      auto* record = new (std::nothrow) RowSpan{nullptr, *spans, row, int16_t(row + rowSpan - 1), column,
                                                int16_t(column + span - 1)};
      if (record) {
        if (*spans) (*spans)->previous = record;
        *spans = record;
      }
    }
    PagesText(s, ">");
    if (content) PagesAppendStream(s, &cell.html);
    PagesText(s, "</TD>");
    column = int16_t(column + span);
  }
  PagesLine(s, "</TR>");
  // Passed the number of the next row, as the rows still to come ask about nothing above it.
  RemoveEntriesBelow(int16_t(row + 1), spans);
  return s->firstError;
}

// Objects go either into the grid, which is written after the loop, or straight to the page with
// line breaks that imitate their vertical distance. The grid needs at least two objects and a
// FormPageMode other than 1.
int16_t PagesWrite32Objects(MemStream* page, PagesFormRun* run, uint8_t wholePage) {
  WebConnectionFields* self = run->party.self;
  const int32_t mode = self ? self->FormPageMode : 0;
  Rect bounds;
  int16_t count = 0, minimumWidth = 0, minimumHeight = 0;
  ObjectListBounds(run->objects, &bounds, &count, &minimumWidth, &minimumHeight);
  PagesGrid grid;
  if (mode != 1 && count >= 2) {
    // The added cell keeps the far edge inside: an edge at 100 pixels falls in column 20, which
    // needs 21 columns.
    const int32_t columns = std::max<int32_t>(1, bounds.right / kPagesCellPixels + 1);
    const int32_t rows = std::max<int32_t>(1, bounds.bottom / kPagesCellPixels + 1);
    // The product is taken in 64 bits, so it cannot overflow before it is compared.
    if (int64_t(columns) * rows <= kPagesMostGridCells) {
      // The trailing parentheses clear the cells, so each starts out unused. A failed allocation
      // gives null, and the page is then written without a grid.
      grid.cells = new (std::nothrow) GridCell[size_t(columns) * size_t(rows)]();
      grid.rows = int16_t(rows), grid.columns = int16_t(columns);
    }
  }
  // The background picture is left out of the objects in both layouts, because PagesBodyStart
  // hands it to the body of a whole page.
  Handle background = FindBackgroundPicture(run->objects);
  int32_t lowest = 0;
  int16_t lineHeight = 12;
  bool first = true;
  for (Handle h = run->objects; h; h = HandleFromBits(ObjectHead(h)->next)) {
    if (h == background || !IsWebVisibleObject(h)) continue;
    if (grid.cells) {
      PagesPlaceInGrid(&grid, h, run->objects, run->party.form);
      continue;
    }
    const Rect r = ObjectHead(h)->rect;
    if (r.top > lowest) {
      // The gap below the lowest object so far, rounded to whole lines, plus one break to end the
      // current line: 30 pixels at a line height of 12 give (30 + 6) / 12 + 1 = 4. An object that
      // starts no lower than that edge stays on the same line.
      int32_t breaks = (r.top - lowest + lineHeight / 2) / std::max<int16_t>(lineHeight, 1) + 1;
      // The first object of a part has no line of this part before it that would need ending.
      if (first && !wholePage) --breaks;
      for (int32_t i = 0; i < breaks; ++i) PagesLine(page, "<BR>");
    }
    PagesObjectHtml(page, h, run->objects, run->party.form, false, false);
    lowest = std::max<int32_t>(lowest, r.bottom);
    int16_t font = 0, size = 0;
    if (PagesObjectFont(h, &font, &size)) lineHeight = LineHeight(font, size);
    first = false;
  }
  if (grid.cells) {
    // Written only now, because an object late in the list can still add to a cell near the top
    // and enlarge its span.
    WriteGridTable(page, grid.cells, grid.rows, grid.columns, int16_t(bounds.right - bounds.left));
  }
  return page->firstError;
}

// The style sheet and the block writer both choose their objects through this test. They must
// agree, since a block without its rule would lose its position. On true `rect` holds the
// rectangle for the page, at least one pixel each way.
bool PagesStyled(Handle object, Rect* rect) {
  if (!IsWebVisibleObject(object)) return false;
  if (ObjectHead(object)->kind == kObjVariable && HandleByteSize(object) >= int32_t(sizeof(VariableObject)) &&
      ObjectAs<VariableObject>(object)->displayType == 18)
    return false;
  ObjectRectForHtml(object, rect);
  return rect->right - rect->left >= 1 && rect->bottom - rect->top >= 1;
}

// Both callers write an "x" in front, because a CSS class name cannot start with a plain digit: id
// 26 becomes x1A.
void PagesHexId(MemStream* s, int32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", unsigned(id));
  PagesText(s, text);
}

void PagesFontSize(MemStream* s, int16_t size) {
  PagesText(s, "font-size: ");
  // Size 0 is the object's default size; "0pt" would hide the text.
  PagesNumber(s, size > 0 ? size : kFormPageDefaultSize);
  PagesText(s, "pt; ");
}

// Writes the declarations particular to the object's kind and returns the overflow value, which
// the caller writes last. An object too short for its structure gets no such declarations but
// still has an overflow value.
const char* PagesRuleForKind(MemStream* s, Handle object, const Rect& r) {
  switch (ObjectHead(object)->kind) {
    case kObjField:
      if (HandleByteSize(object) >= int32_t(sizeof(FieldObject))) PagesFontSize(s, ObjectAs<FieldObject>(object)->fontSize);
      return "visible";
    case kObjRect: {
      if (HandleByteSize(object) < int32_t(sizeof(ShapeObject))) return "visible";
      const auto* shape = ObjectAs<ShapeObject>(object);
      const int16_t penWidth = shape->penWidth, penHeight = shape->penHeight;
      const int32_t fore = shape->foreColor, back = shape->backColor;
      const bool filled = shape->filled != 0;
      // A rectangle one pixel wide is drawn as a vertical line, through its left border alone and
      // with the pen's width. One that is a pixel high uses its top border and the pen's height in
      // the same way.
      if (r.right - r.left == 1) {
        PagesText(s, "border: solid ");
        WriteHtmlColor(s, fore);
        PagesText(s, "; border-left-width: ");
        PagesNumber(s, penWidth);
        PagesText(s, "px; ");
        PagesText(s, " border-top-width: 0px; border-bottom-width: 0px; border-right-width: 0px;");
      } else if (r.bottom - r.top == 1) {
        PagesText(s, "border: solid ");
        WriteHtmlColor(s, fore);
        PagesText(s, "; border-top-width: ");
        PagesNumber(s, penHeight);
        PagesText(s, "px; ");
        PagesText(s, " border-left-width: 0px; border-bottom-width: 0px; border-right-width: 0px;");
      } else if (r.right - r.left >= 2 && r.bottom - r.top >= 2) {
        PagesText(s, "border: solid ");
        WriteHtmlColor(s, fore);
        PagesText(s, "; border-width: ");
        // One border width stands for both pen sizes, as their average rounded down: a pen of 1 by
        // 4 gives 2.
        PagesNumber(s, (int32_t(penWidth) + penHeight) / 2);
        PagesText(s, "px; ");
        if (filled) {
          PagesText(s, "background: ");
          WriteHtmlColor(s, back);
          PagesText(s, "; ");
        }
      }
      return "visible";
    }
    case kObjText:
      if (HandleByteSize(object) >= int32_t(sizeof(TextObject))) PagesFontSize(s, ObjectAs<TextObject>(object)->fontSize);
      return "hidden";
    case kObjVariable: {
      if (HandleByteSize(object) < int32_t(sizeof(VariableObject))) return "hidden";
      const auto* v = ObjectAs<VariableObject>(object);
      PagesFontSize(s, v->fontSize);
      // The types listed as visible may spill over their rectangle, and type 1 scrolls if the
      // object has a scroll bar. The remaining types are clipped at the rectangle's edge.
      switch (v->displayType) {
        case 0: case 2: case 3: case 4: case 5: case 6: case 21: case 25: case 26: case 28: return "visible";
        case 1: return v->hasScrollBar ? "scroll" : "hidden";
        default: return "hidden";
      }
    }
    default: return "hidden";
  }
}

void PagesStyleSheet(MemStream* page, const PagesFormRun& run) {
  PagesLine(page, "<STYLE TYPE=\"text/css\">");
  Handle background = FindBackgroundPicture(run.objects);
  for (Handle h = run.objects; h; h = HandleFromBits(ObjectHead(h)->next)) {
    Rect r;
    if (h == background || !PagesStyled(h, &r)) continue;
    PagesText(page, "DIV.x");
    // The id is worked out against the same object list as in PagesWrite40Objects, so that the
    // rule and the block carry the same class.
    PagesHexId(page, WebObjectId(h, run.objects));
    PagesText(page, " { position: absolute; top: ");
    PagesNumber(page, r.top);
    PagesText(page, "px; left: ");
    PagesNumber(page, r.left);
    PagesText(page, "px; height: ");
    PagesNumber(page, r.bottom - r.top);
    PagesText(page, "px; width: ");
    PagesNumber(page, r.right - r.left);
    PagesText(page, "px; ");
    const char* overflow = PagesRuleForKind(page, h, r);
    PagesText(page, "overflow: ");
    PagesText(page, overflow);
    PagesLine(page, "; }");
  }
  PagesLine(page, "</STYLE>");
}

int16_t PagesWrite40Objects(MemStream* page, PagesFormRun* run) {
  Handle background = FindBackgroundPicture(run->objects);
  for (Handle h = run->objects; h; h = HandleFromBits(ObjectHead(h)->next)) {
    Rect r;
    if (h == background || !PagesStyled(h, &r)) continue;
    // Each object is written to a stream of its own first, so that one without output leaves no
    // empty block on the page.
    MemStream work;
    MemStreamOpen(&work, 0, 0);
    PagesObjectHtml(&work, h, run->objects, run->party.form, true, true);
    if (MemStreamLength(&work) > 0) {
      PagesText(page, "<DIV CLASS=x");
      PagesHexId(page, WebObjectId(h, run->objects));
      PagesLine(page, ">");
      PagesAppendStream(page, &work);
      WriteLineEnd(page);
      PagesLine(page, "</DIV>");
    }
    MemStreamDispose(&work);
  }
  return page->firstError;
}

// Writes either layout in a fixed order: head and style sheet, body start, FORM element, objects,
// closing lines. A part skips the head and body. After the page's stream is opened there is no
// early return, so preparation and release, and the stream's opening and disposal, stay paired.
int16_t PagesWriteForm(uint8_t wholePage, Handle pageObjects, MemStream* stream, bool html40) {
  PagesFormRun run{PagesCurrentParty(), pageObjects, false, FormPageContext{}};
  FormWindow* form = run.party.form;
  if (!form) return kNoFormRecord;
  if (!run.objects) run.objects = form->objects;
  run.context = FormPageContext{form, run.party.index, 0, 0};
  MemStream page;
  MemStreamOpen(&page, 0, 0);
  // Lives from before the head until the objects are written; a part makes none. Deleting a null
  // pointer does nothing, so a failed allocation needs no test below.
  FormPageMeasuring* measuring = wholePage ? new (std::nothrow) FormPageMeasuring() : nullptr;
  if (wholePage) {
    PagesHeadStart(&page, html40);
    PagesTitleAndHeadEnd(&page, form);
    if (html40) PagesStyleSheet(&page, run);
    PagesLine(&page, "</HEAD>");
    PagesBodyStart(&page, run);
  }
  // A whole page has a FORM element in any case, a part only when at least one of its objects is
  // not plain. The context must be filled before this call, which reads it.
  run.wroteForm = wholePage || !AllObjectsPlain(&run.context, run.objects);
  if (run.wroteForm) PagesFormElement(&page, run.party);
  PagesPrepareObjects(&run);
  if (html40) PagesWrite40Objects(&page, &run);
  else PagesWrite32Objects(&page, &run, wholePage);
  PagesReleaseObjects(&run);
  if (run.wroteForm) PagesLine(&page, "</FORM>");
  delete measuring;
  return PagesFinishPage(stream, &page, wholePage);
}

// Mode 0 becomes 3 for a Mozilla browser when the form allows it; mode 3 is
// kept only where the form allows it. Put back by the destructor.
class PagesModeScope {
 public:
  PagesModeScope(WebConnectionFields* fields, const FormWindow* form) : fields_(fields) {
    if (!fields_) return;
    // The mode is changed in the fields themselves because the writers inside read it there.
    // Scopes may nest, as when WriteListPage has WriteFormPage write its header: each puts back
    // the value it found.
    kept_ = fields_->FormPageMode;
    const bool allowed = FormWebOptions(form) == 0;
    if (fields_->FormPageMode == 0 && allowed && IsMozillaBrowser(&fields_->request)) fields_->FormPageMode = 3;
    if (fields_->FormPageMode == 3 && !allowed) fields_->FormPageMode = 0;
  }
  ~PagesModeScope() {
    if (fields_) fields_->FormPageMode = kept_;
  }
  PagesModeScope(const PagesModeScope&) = delete;
  PagesModeScope& operator=(const PagesModeScope&) = delete;
  int32_t mode() const { return fields_ ? fields_->FormPageMode : 0; }

 private:
  WebConnectionFields* fields_;
  int32_t kept_ = 0;
};

// While it lives, run-time errors of the session process are not shown as
// dialogs (its quiet count is up).
class PagesQuietErrors {
 public:
  // The session is made current just for the change of the count, not for the object's whole life.
  // A count instead of a flag lets several of these overlap.
  explicit PagesQuietErrors(int32_t session) : session_(session) {
    FormPageSessionScope scope(session_);
    ++CurrentLanguageState()->quietErrorCount;
  }
  ~PagesQuietErrors() {
    FormPageSessionScope scope(session_);
    --CurrentLanguageState()->quietErrorCount;
  }
  // A copy would lower the count a second time.
  PagesQuietErrors(const PagesQuietErrors&) = delete;
  PagesQuietErrors& operator=(const PagesQuietErrors&) = delete;

 private:
  int32_t session_;
};

// The session's form method for a list event, with the session current.
void PagesRunListEvent(const PagesParty& p, int16_t event) {
  FormWindow* form = p.form;
  // Nothing runs for a form without code or for an event its header does not name, so callers need
  // not test either.
  if (!form->formCode || !FormHasEvent(form->formHeader, event)) return;
  FormPageSessionScope session(p.index);
  RunMethodCode(form->formCode, form->formCodeCount, form->table, static_cast<RecordBuffer*>(form->record),
                form->objects, 1, form->tableNumber, event, form, false, form->formCodeId);
}

// The column title of a list: the field's name, else the object's own name.
void PagesColumnTitle(MemStream* s, Handle object) {
  Str255 title;
  title[0] = 0;
  if (ObjectHead(object)->kind == kObjField && HandleByteSize(object) >= int32_t(sizeof(FieldObject))) {
    const auto* f = ObjectAs<FieldObject>(object);
    Handle descriptor = TableDescriptorOf(f->tableNumber);
    if (descriptor && f->fieldNumber >= 1 && f->fieldNumber <= DescriptorFieldCount(descriptor)) {
      const uint8_t* name = reinterpret_cast<const uint8_t*>(*descriptor) + FieldOffset(f->fieldNumber) + kFieldName;
      title[0] = std::min<uint8_t>(name[0], 31);
      std::memcpy(title + 1, name + 1, title[0]);
    }
  }
  // Taken for objects that are no fields, and for a field whose number is not in its table or
  // whose name is empty.
  if (title[0] == 0) {
    const uint8_t* name = ObjectHead(object)->name;
    title[0] = std::min<uint8_t>(name[0], 31);
    std::memcpy(title + 1, name + 1, title[0]);
  }
  PagesEscaped(s, title);
}

// `position` is the row's place in the selection, counted from 0, and not a record number. The
// fifth row of a session with cookies links to QZdisprec/4.
void PagesRecordLink(MemStream* s, const WebConnectionFields* session, int32_t position) {
  PagesText(s, "<A Href=\"");
  PagesText(s, PagesCookies(session) ? "QZdisprec/" : "/QZdisprec/");
  PagesNumber(s, position);
  PagesMarker(s, session);
  PagesText(s, "\"><IMG Src=\"");
  Handle picture;
  if (session->DefaultLinkPicture) {
    // The number in this URL and kPagesDefaultLinkPicture name the same picture and must be
    // changed together.
    PagesText(s, "/QZimg/QZtrueres/996");
    // The application's picture, found where the image reply finds it.
    picture = FetchResource(FourCC("PICT"), kPagesDefaultLinkPicture);
  } else {
    PagesText(s, "/QZimg/qzres/");
    PagesNumber(s, session->LinkPictureId);
    picture = RFGetResourceQuiet(FourCC("PICT"), session->LinkPictureId);
  }
  PagesText(s, "\"");
  Rect frame;
  // The picture is fetched for its size alone. Without it, or without a readable frame, the size
  // attributes are left out and the link is still written.
  if (picture && PictureFrameRect(reinterpret_cast<PicHandle>(picture), &frame)) {
    PagesText(s, " Width=");
    PagesQuotedNumber(s, frame.right - frame.left);
    PagesText(s, " Height=");
    PagesQuotedNumber(s, frame.bottom - frame.top);
  }
  PagesText(s, " Border=\"0\"></A>");
}

void PagesPageLinks(MemStream* s, const WebConnectionFields* session, int32_t records) {
  const int32_t size = session->ListPageSize;
  if (size <= 0 || records <= size) return;
  // Rounded up so that a last, partly filled page counts: 45 records at 20 a page give 64 / 20 =
  // 3.
  int32_t pages = (records + size - 1) / size;
  // A negative MaxPageLinks sets no limit, while 0 leaves no links at all.
  if (session->MaxPageLinks >= 0) pages = std::min(pages, session->MaxPageLinks);
  // ListFirstRecord counts from 0 and pages count from 1: record 25 at 20 a page is on page 25 /
  // 20 + 1 = 2. That page's number is written without a link.
  const int32_t current = std::clamp<int32_t>(session->ListFirstRecord, 0, records - 1) / size + 1;
  for (int32_t n = 1; n <= pages; ++n) {
    if (n == current) {
      PagesNumber(s, n);
      PagesText(s, " ");
      continue;
    }
    PagesText(s, "<A Href=\"");
    PagesText(s, PagesCookies(session) ? "QZDisplaySel/" : "/QZDisplaySel/");
    PagesNumber(s, n);
    PagesMarker(s, session);
    PagesText(s, "\">");
    PagesNumber(s, n);
    PagesText(s, "</A> ");
  }
}

// The visible objects of a list, each a column.
std::vector<Handle> PagesColumns(Handle objects) {
  std::vector<Handle> columns;
  for (Handle h = objects; h; h = HandleFromBits(ObjectHead(h)->next))
    if (IsWebVisibleObject(h)) columns.push_back(h);
  return columns;
}

}  // namespace

void WriteDocumentType(MemStream* stream, bool html40) {
  PagesText(stream, "<!DOCTYPE HTML PUBLIC \"");
  PagesText(stream, html40 ? "-//W3C//DTD HTML 4.0 Final//EN" : "-//W3C//DTD HTML 3.2 Final//EN");
  PagesLine(stream, "\">");
}

void WriteGeneratorLine(MemStream* stream) { PagesLine(stream, "<META NAME=\"GENERATOR\" CONTENT=\"Zentrix - QZ\">"); }

int16_t WriteFormPage(uint8_t wholePage, Handle pageObjects, MemStream* stream) {
  const PagesParty p = PagesCurrentParty();
  PagesModeScope mode(p.self, p.form);
  // The chosen writer runs while the adjusted mode is in force, since the scope's destructor acts
  // after the return value has been computed.
  return mode.mode() == 3 ? WriteFormPage40(wholePage, pageObjects, stream)
                          : WriteFormPage32(wholePage, pageObjects, stream);
}

int16_t WriteFormPage32(uint8_t wholePage, Handle pageObjects, MemStream* stream) {
  return PagesWriteForm(wholePage, pageObjects, stream, false);
}

int16_t WriteFormPage40(uint8_t wholePage, Handle pageObjects, MemStream* stream) {
  return PagesWriteForm(wholePage, pageObjects, stream, true);
}

// The cells' HTML is copied into the table; the cells and their streams stay the caller's.
int16_t WriteGridTable(MemStream* stream, GridCell* cells, int16_t rows, int16_t columns, int16_t width) {
  PagesText(stream, "<TABLE BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"0\" WIDTH=");
  PagesQuotedNumber(stream, width);
  PagesLine(stream, ">");
  RowSpan* spans = nullptr;
  for (int16_t row = 0; row < rows; ++row) PagesWriteRow(stream, cells, row, rows, columns, &spans);
  DisposeRowSpans(&spans);
  PagesLine(stream, "</TABLE>");
  return stream->firstError;
}

// Writes one table row per record of the shown range, with the list's objects as columns. Each row
// loads its record into the session's table and runs the record event before the cells are
// written, which is why the current record is pushed before the rows and popped after them.
int16_t WriteListPage(uint8_t wholePage, Handle listObjects, Handle headerObjects, MemStream* stream) {
  const PagesParty p = PagesCurrentParty();
  if (!p.form || !p.session) return kNoFormRecord;
  PagesModeScope mode(p.self, nullptr);
  PagesQuietErrors quiet(p.index);
  const WebConnectionFields* session = p.session;
  const int16_t table = p.form->tableNumber;
  if (!listObjects) listObjects = p.form->objects;
  MemStream page;
  MemStreamOpen(&page, 0, 0);
  if (wholePage) {
    PagesHeadStart(&page, mode.mode() == 3);
    PagesText(&page, "<TITLE>Display Selection: ");
    Str255 name;
    PagesFormName(p.form, name);
    PagesEscaped(&page, name);
    PagesLine(&page, "</TITLE>");
    PagesLine(&page, "</HEAD>");
    Handle background = LayoutBackgroundUrl(listObjects);
    WriteFormPageBody(&page, background, nullptr);
    MemDisposeHandle(background);
  }
  int32_t records = 0;
  {
    FormPageSessionScope scope(p.index);
    const TableState* state = CurrentTableState(table);
    records = state ? state->recordCount : 0;
  }
  int32_t first = 0, shown = records;
  // With 45 records, a page size of 20 and a first record of 40, min(20, 5) leaves 5 rows. Without
  // a page size all records are shown. An empty selection is kept out because the clamp's upper
  // limit would be -1.
  if (session->ListPageSize > 0 && records > 0) {
    first = std::clamp<int32_t>(session->ListFirstRecord, 0, records - 1);
    shown = std::min<int32_t>(session->ListPageSize, records - first);
  }
  // Runs before the header and the rows, so both are written with what the method has set.
  PagesRunListEvent(p, kPagesListEvent);
  // The header goes in as a part: it adds its objects to this page without a second head or body.
  if (wholePage && headerObjects) WriteFormPage(0, headerObjects, &page);
  PagesLine(&page, "<BR><BR>");
  WriteLineEnd(&page);
  PagesLine(&page, "<TABLE Border Cellpadding=\"10\">");
  const std::vector<Handle> columns = PagesColumns(listObjects);
  if (!columns.empty()) {
    // The empty heading stands over the column of record links.
    PagesText(&page, "<TR><TH></TH>");
    for (Handle column : columns) {
      PagesText(&page, "<TH>");
      PagesColumnTitle(&page, column);
      PagesText(&page, "</TH>");
    }
    PagesLine(&page, "</TR>");
  }
  // The selection's current record comes back after the rows.
  OSErr pushed = 0;
  bool formShowsCurrent = false;
  {
    FormPageSessionScope scope(p.index);
    const TableState* state = CurrentTableState(table);
    // Compared before the rows load other records. A form that pointed at the table's own buffer
    // is given the new buffer after the pop; a form with another record keeps it.
    formShowsCurrent = state && state->recordBuffer && p.form->record == state->recordBuffer;
    pushed = PushRecord(table);
  }
  for (int32_t position = first; position < first + shown; ++position) {
    {
      // The scope ends before the record event, for which PagesRunListEvent opens its own.
      FormPageSessionScope scope(p.index);
      const int32_t record = GetSelectedRecord(position, table);
      // A row whose record does not load is written with the buffer it left.
      if (record >= 0) (void)GotoRecord(record, table);
    }
    PagesRunListEvent(p, kPagesRecordEvent);
    PagesText(&page, "<TR><TD>");
    PagesRecordLink(&page, session, position);
    PagesText(&page, "</TD>");
    for (Handle column : columns) {
      PagesText(&page, "<TD>");
      MemStream cell;
      MemStreamOpen(&cell, 0, 0);
      PagesObjectHtml(&cell, column, listObjects, p.form, false, true);
      PagesAppendStream(&page, &cell);
      MemStreamDispose(&cell);
      PagesText(&page, "</TD>");
    }
    PagesLine(&page, "</TR>");
  }
  // Popped only after a successful push; otherwise the pop would take a record that was not put
  // there by this page.
  if (pushed == 0) {
    FormPageSessionScope scope(p.index);
    // The record comes back as the push kept it; a failure leaves none loaded, which the page copes with.
    (void)PopRecord(table);
    // The record comes back as the copy the push kept; the one the form
    // pointed to was let go with the rows.
    const TableState* state = CurrentTableState(table);
    if (formShowsCurrent && state) p.form->record = state->recordBuffer;
  }
  PagesLine(&page, "</TABLE>");
  WriteLineEnd(&page);
  PagesPageLinks(&page, session, records);
  WriteLineEnd(&page);
  WriteLineEnd(&page);
  return PagesFinishPage(stream, &page, wholePage);
}

namespace {

// The share in percent of the cell at `place` (0-based) of a row of
// `cells` cells, for a bar of `menus` menus.
int32_t PagesShare(int32_t place, int32_t cells, int32_t menus) {
  // Three menus get 100 / 3 = 33 percent each. From five menus on a cell has 20, and the last of
  // its row takes what is left: seven menus make a row of five at 20 and a row of two at 20 and
  // 80.
  const int32_t each = menus < kPagesMenusPerRow ? 100 / menus : 100 / kPagesMenusPerRow;
  if (menus >= kPagesMenusPerRow && place == cells - 1) return 100 - each * (cells - 1);
  return each;
}

void PagesShareAttribute(MemStream* s, int32_t share) {
  if (share <= 5) return;
  PagesText(s, "WIDTH=\"");
  PagesNumber(s, share);
  PagesText(s, "%\"");
}

bool PagesItemEnabled(const PagesParty& p, const WebMenuItem& item, bool* newProcess) {
  *newProcess = (item.flags & kItemNewProcess) != 0;
  // PagesParty keeps 0 when the session's fields are the current process's own; the rights must
  // then be asked for with the request's session index.
  const int32_t index = p.index >= 1 ? p.index : (p.self ? p.self->request.SessionIndex : 0);
  // The user must belong to the item's group and to the method's group, and the method must be
  // found with a positive number. `newProcess` is set before these tests, so it holds even when
  // the answer is false.
  if (!webSessionServices.userInGroup(index, item.accessGroup)) return false;
  int16_t number = 0, id = 0, group = 0;
  uint8_t attributes = 0;
  if (!FindWebMethod(item.method, &number, &id, &group, &attributes) || number <= 0) return false;
  // A method whose attribute bit 8 is set may not be called from the web.
  return webSessionServices.userInGroup(index, group) && (attributes & 8) == 0;
}

void PagesMenuItem(MemStream* s, const PagesParty& p, int16_t bar, int16_t menu, int16_t number,
                   const WebMenuItem& item) {
  Str255 text;
  // The reference is expanded in a copy, because the item belongs to the menu bar and is read-only
  // here.
  std::memcpy(text, item.text, size_t(item.text[0]) + 1);
  ExpandStringReference(text);
  bool newProcess = false;
  // An item that may not be used stays visible in gray, but has no link.
  if (!PagesItemEnabled(p, item, &newProcess)) {
    PagesText(s, "<BR><FONT COLOR=\"#777777\"><B>&nbsp;</B>");
    PagesEscaped(s, text);
    PagesText(s, "&nbsp;&nbsp;&nbsp;</FONT>");
    return;
  }
  PagesText(s, "<BR><B>&nbsp;</B><A Href=\"");
  // An item for a new process calls its method by name in a new window and carries no session
  // marker. Other items are named by their place, counted from 1: QZmenu/1-2-3 is the third item
  // of the second menu of bar 1.
  if (newProcess) {
    PagesText(s, "/QZMETHOD/");
    Handle encoded = EncodeWebText(item.method + 1, item.method[0], kWebEncodeUrl, WebCharSet);
    if (encoded) {
      MemStreamWrite(s, *encoded, HandleByteSize(encoded));
      MemDisposeHandle(encoded);
    }
  } else {
    PagesText(s, PagesCookies(p.session) ? "QZmenu/" : "/QZmenu/");
    PagesNumber(s, bar);
    PagesText(s, "-");
    PagesNumber(s, menu);
    PagesText(s, "-");
    PagesNumber(s, number);
    PagesMarker(s, p.session);
  }
  PagesText(s, "\"");
  if (newProcess) PagesText(s, " Target=\"_blank\"");
  PagesText(s, ">");
  PagesEscaped(s, text);
  PagesText(s, "</A>&nbsp;&nbsp;&nbsp;");
}

void PagesMenuRow(MemStream* s, const PagesParty& p, const WebMenuBar& bar, int32_t from, int32_t cells) {
  const int32_t menus = int32_t(bar.menus.size());
  PagesLine(s, "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"1\" BGCOLOR=\"#CCCCCC\">");
  PagesLine(s, "<TR>");
  PagesLine(s, "<TD VALIGN=\"TOP\">");
  PagesLine(s, "<TABLE WIDTH=\"100%\" BORDER=\"0\" CELLPADDING=\"0\" CELLSPACING=\"1\">");
  PagesLine(s, "<TR>");
  // Titles and items are written in two passes over the same menus, as a table is built row by
  // row. Both passes take their widths from PagesShare, so a title and its items line up.
  for (int32_t i = 0; i < cells; ++i) {
    PagesText(s, "<TD NOWRAP ");
    PagesShareAttribute(s, PagesShare(i, cells, menus));
    PagesText(s, " HEIGHT=\"20\" VALIGN=\"MIDDLE\" BGCOLOR=\"#000000\">");
    PagesText(s, "<FONT COLOR=\"#FFFFFF\"><B>&nbsp;");
    Str255 title;
    std::memcpy(title, bar.menus[size_t(from + i)].title, size_t(bar.menus[size_t(from + i)].title[0]) + 1);
    ExpandStringReference(title);
    PagesEscaped(s, title);
    PagesText(s, "&nbsp;&nbsp;&nbsp;</B></FONT>");
    PagesLine(s, "</TD>");
  }
  PagesLine(s, "</TR>");
  PagesLine(s, "<TR>");
  for (int32_t i = 0; i < cells; ++i) {
    PagesText(s, "<TD NOWRAP ");
    PagesShareAttribute(s, PagesShare(i, cells, menus));
    PagesText(s, " VALIGN=\"TOP\" BGCOLOR=\"#FFFFFF\">");
    // Menu numbers run on from row to row: the first cell of the second row has `from` 5 and is
    // menu 6 in its links.
    const WebMenu& menu = bar.menus[size_t(from + i)];
    for (size_t k = 0; k < menu.items.size(); ++k)
      PagesMenuItem(s, p, bar.number, int16_t(from + i + 1), int16_t(k + 1), menu.items[k]);
    PagesText(s, "<BR>&nbsp;");
    PagesLine(s, "</TD>");
  }
  PagesLine(s, "</TR>");
  PagesLine(s, "</TABLE>");
  PagesLine(s, "</TD>");
  PagesLine(s, "</TR>");
  PagesLine(s, "</TABLE>");
  PagesLine(s, "<BR>");
}

int16_t PagesSend(WebConnectionFields* f) {
  if (f->ReplySent) return 0;  // a reply already went out for this request
  WebReplySender sender = ReplySenderOf(CurrentProcessContext, f);
  return SendWebReply(&sender);
}

}  // namespace

// Builds the page apart, copies it behind its headers into the process's reply stream and sends
// that. A bar that cannot be found is answered with a status page and the session is asked to end;
// the result is 0, because a reply was made.
int16_t SendMenuBarPage(int16_t bar) {
  const PagesParty p = PagesCurrentParty();
  if (!p.self) return -108;
  WebMenuBar menus;
  if (!GetMenuBar(bar, &menus)) {
    sendStatusPage(kNoMenuBarPage);
    if (p.self->request.SessionIndex >= 1) webSessionServices.askToEnd(p.self->request.SessionIndex);
    Yield();
    return 0;
  }
  MemStream page;
  MemStreamOpen(&page, 0, 0);
  // The stored mode is taken as it is, since no form is involved that could allow or forbid mode
  // 3.
  WriteDocumentType(&page, p.self->FormPageMode == 3);
  PagesLine(&page, "<HTML>");
  WriteFormPageHead(&page);
  WriteGeneratorLine(&page);
  PagesText(&page, "<TITLE>Menu Bar ");
  PagesNumber(&page, bar);
  PagesLine(&page, "</TITLE>");
  PagesLine(&page, "</HEAD>");
  Str255 color;
  // The first byte is the length, 7, followed by the seven characters of the color, 8 bytes in
  // all. The hex escape ends at "#", which is no hex digit.
  std::memcpy(color, "\x07#EEEEEE", 8);
  WriteFormPageBody(&page, nullptr, color);
  const int32_t count = int32_t(menus.menus.size());
  // Seven menus give two calls, one with five cells from 0 and one with two cells from 5.
  for (int32_t from = 0; from < count; from += kPagesMenusPerRow) {
    PagesMenuRow(&page, p, menus, from, std::min<int32_t>(kPagesMenusPerRow, count - from));
  }
  // Fetched just to learn whether it exists; the page carries its number, and the browser asks for
  // the picture separately.
  Handle picture = RFGetResourceQuiet(FourCC("MEPI"), int16_t(bar + kPagesMenuPictureBase));
  if (picture) {
    PagesText(&page, "<BR><BR><CENTER><IMG SRC=\"/QZimg/QZmbarpict/");
    PagesNumber(&page, bar + kPagesMenuPictureBase);
    PagesLine(&page, "\"></CENTER>");
  }
  PagesLine(&page, "</BODY>");
  PagesLine(&page, "</HTML>");
  WriteLineEnd(&page);
  // No menu data is read below this point.
  ReleaseWebMenuBar(&menus);
  int16_t result = PagesFinishWhole(&p.self->ReplyStream, &page);
  MemStreamDispose(&page);
  // Sent only when the reply stream took the whole page; otherwise its error is the result.
  if (result == 0) result = PagesSend(p.self);
  return result;
}

// A session in another process is first given the chance to answer. If it has a page, a form or a
// redirection to show, that becomes the reply and nothing is written here. Otherwise the session
// is asked to end and the browser gets a page that closes its window.
int16_t SendCloseWindowPage(Handle, int32_t) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -108;
  const int32_t index = f->request.SessionIndex;
  WebConnectionFields* s = index >= 1 ? webSessionServices.fieldsOf(index) : nullptr;
  if (s && s != f) {
    s->AuthState = 0;
    Yield();
    s->SessionHandshake.Waiting = 0;
    // Busy is raised here and waited on until it is lowered again, or until this process is asked
    // to abort.
    s->SessionHandshake.Busy = 1;
    while (s->SessionHandshake.Busy && !(CurrentProcessContext && CurrentProcessContext->abortRequested)) {
      WaitOnFlag(&s->SessionHandshake.Busy);
      Yield();
      // The session can end while this process yields, so its fields are looked up again after
      // each wait and the earlier pointer is not used further.
      s = webSessionServices.fieldsOf(index);
      if (!s) break;
    }
    WaitOnFlag(nullptr);
    // Its own reply follows: a page, a form or a redirection.
    if (s && (s->PendingPage || s->ShowsForm || s->RedirectTarget)) return 0;
    if (s) s->SessionHandshake.Waiting = 0;
    // Also reached when the session's fields are gone after the wait; the request goes by index
    // and needs no pointer.
    webSessionServices.askToEnd(index);
  }
  if (f->ReplySent) return 0;
  MemStream* reply = &f->ReplyStream;
  // -1 stands in place of a length, because the page is written straight behind its headers and
  // its size is not known yet.
  WritePageHeaders(reply, -1);
  PagesLine(reply, "<HTML>");
  PagesLine(reply, "<BODY onload=\"window.close();\">");
  PagesLine(reply, "</BODY>");
  PagesLine(reply, "</HTML>");
  return SendReplyStreamAtOnce(f);
}

// The session actions of the dispatch that answer with these pages.
namespace {

using PagesActionProc = int16_t (*)(WebSessionAction, int32_t, Handle, Point);
// The hook that was in place before FormPageAction, or null; it receives the actions not handled
// here.
PagesActionProc pagesEarlierAction = nullptr;

int16_t FormPageAction(WebSessionAction action, int32_t index, Handle url, Point click) {
  switch (action) {
    case WebSessionAction::kMenuBarLoad: {
      WebMenuBar bar;
      // Loading serves as a test: the bar is released at once, and SendMenuBarPage fetches it
      // again. A missing bar is reported as -1.
      if (!GetMenuBar(SessionMenuBarNumber(index), &bar)) return -1;
      ReleaseWebMenuBar(&bar);
      return 0;
    }
    case WebSessionAction::kMenuBarPage: return SendMenuBarPage(SessionMenuBarNumber(index));
    case WebSessionAction::kCloseWindowPage: return SendCloseWindowPage(url, 0);
    default: return pagesEarlierAction ? pagesEarlierAction(action, index, url, click) : -43;
  }
}

}  // namespace

int16_t SessionMenuBarNumber(int32_t session) {
  // The range is tested before the number is narrowed to 16 bits, which would turn 65537 into 1,
  // another session.
  const FormRunState* state = session >= 1 && session <= 32767 ? FormRunStateOf(int16_t(session)) : nullptr;
  const FormWindow* form = state ? state->currentFormWindow : nullptr;
  return form && form->menuBar > 0 ? form->menuBar : 1;
}

void InstallFormPageActions() {
  // A second install must not record FormPageAction as its own predecessor, or an action it does
  // not handle would call it without end.
  if (webSessionServices.action == FormPageAction) return;
  pagesEarlierAction = webSessionServices.action;
  webSessionServices.action = FormPageAction;
}

void RemoveFormPageActions() {
  // The earlier hook is put back only while this one is still the current one. If a later hook
  // goes on calling FormPageAction, actions it does not handle are answered with -43, as its
  // predecessor is cleared below.
  if (webSessionServices.action == FormPageAction && pagesEarlierAction)
    webSessionServices.action = pagesEarlierAction;
  pagesEarlierAction = nullptr;
}
