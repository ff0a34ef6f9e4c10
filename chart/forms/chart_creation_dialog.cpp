/*
 * Runs the modal form that creates a chart and turns the accepted form into series, category and
 * name lists. The user moves between a gallery page, a style page and one of four data pages; the
 * page handlers record type, style and axis fields in the caller's choice, while series entries
 * stay in the dialog's arrays. Handlers and event filter share the running form's state through
 * gForm, and Check opens the OK button once the data page is complete. BuildData then reads the
 * dialog, which must still be open. MakeChartFromCreationForm goes on to build the chart record,
 * place its object and apply the style.
 */
#include "chart/forms/chart_creation_dialog.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "chart/chart_data_sources.h"
#include "chart/chart_dialogs.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_creation.h"
#include "chart/engine/chart_from_records.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_settings_commands.h"
#include "chart/engine/chart_text_table.h"
#include "chart/forms/chart_link_dialogs.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/cursors.h"
#include "platform/ui/clipboard_store.h"

namespace chart_creation_form {

constexpr int16_t kTitles = 14507;
constexpr int16_t kTitleItem = 24;
constexpr int16_t kMessages = 14512;
constexpr int16_t kFieldListTitle = 17;
constexpr int16_t kChooseDataMessage = 19;
constexpr int16_t kPairMessage = 21;
constexpr int16_t kTabTexts = 14525;
constexpr int16_t kMovableModal = 5;
constexpr int16_t kCancelled = 20;
// Takes the place of a field number, in the refs arrays as well as in the choice's axis fields,
// when the source is a typed formula whose text is kept in the dialog.
constexpr int16_t kFormula = -1;
constexpr int16_t kDoubleClick = 13;
constexpr int16_t kDrop = 16;
// Passed as the element index to add a new element instead of replacing a line.
constexpr int32_t kAppend = 1000;
// An exclusive limit for rows and columns: 32766 still passes, so a column number fits an int16_t.
constexpr int32_t kMostRows = 32767;
constexpr int16_t kXYType = 8, kPieType = 6;
// Types from here on take one field each for X, Y and Z; the types below take an X field and a
// series list.
constexpr int16_t kFirst3DType = 100;
constexpr int16_t kNameLength = 80;
constexpr int16_t kNewChartMode = 2;
constexpr OSType kClipText = 0x54455854;  // 'TEXT'
// Picture, boolean, BLOB and subtable fields give no chart data. The
// host's field list takes a list of the types it shows, so the list shows
// every field and these are refused when chosen.
bool ChartsNoData(int16_t type) { return type == 3 || type == 6 || type == 30 || type == 7; }

// The values are the form's own page numbers, as given to ChartDlgSetActiveIndex, so they must
// follow the order of the pages in the form.
enum Page : int16_t { kGalleryPage = 1, kStylePage = 2, kPiePage = 3, kSeriesPage = 4, kXYZPage = 5, kPairsPage = 6 };

// `page` is the data page the type needs. `styles` is the highest style number that survives a
// change to this type; a higher one falls back to 1.
struct GalleryRow {
  int16_t type, styles, page, picture;
};
// Rows A to L.
constexpr GalleryRow kGallery[12] = {
    {2, 8, kSeriesPage, 14556}, {4, 3, kSeriesPage, 14565}, {6, 1, kPiePage, 14568},   {1, 1, kSeriesPage, 14550},
    {8, 2, kPairsPage, 14580},  {3, 1, kSeriesPage, 14564}, {100, 2, kXYZPage, 14570}, {101, 1, kXYZPage, 14572},
    {102, 1, kXYZPage, 14573},  {103, 2, kXYZPage, 14574},  {104, 2, kXYZPage, 14576}, {105, 2, kXYZPage, 14578}};

// `count` says how many entries of `pictures` are used; the rest are zero and are not shown.
struct StylePictures {
  int16_t type, count, pictures[8];
};
constexpr StylePictures kStylePictures[] = {
    {1, 6, {14550, 14551, 14552, 14553, 14554, 14555}},
    {2, 8, {14556, 14557, 14558, 14559, 14560, 14561, 14562, 14563}},
    {3, 1, {14564}},
    {4, 3, {14565, 14566, 14567}},
    {6, 1, {14568}},
    {8, 2, {14580, 14569}},
    {100, 2, {14570, 14571}},
    {101, 1, {14572}},
    {102, 1, {14573}},
    {103, 2, {14574, 14575}},
    {104, 2, {14576, 14577}},
    {105, 2, {14578, 14579}}};

// The dialog's state while it runs; the filter reaches it through gForm.
struct FormState {
  // The choice belongs to the caller. The clipboard handle belongs to this state and is freed by
  // ChartCreationDialog after the lists are built.
  ChartCreationChoice* choice = nullptr;
  bool viewDefined = false;
  bool clipboardUsable = false;
  Handle clipboard = nullptr;
  int16_t dataPage = kSeriesPage;
};
// Null while no form runs. ChartCreationDialog saves the former value and puts it back, so a form
// run inside another leaves the outer one its state.
FormState* gForm = nullptr;

// The first three targets are single texts, which a new assignment replaces; the last three are
// arrays, which grow by one line.
enum Target { kTargetX, kTargetY, kTargetZ, kTargetSeries, kTargetXList, kTargetYList };

const GalleryRow* RowOfType(int16_t type) {
  for (const GalleryRow& row : kGallery)
    if (row.type == type) return &row;
  return nullptr;
}

void Message(ChartDialog dialog, const char* name, int16_t list, int16_t item) {
  Str255 text;
  GetIndexedString(text, list, item);
  ChartDlgSetText(dialog, name, text);
}

bool TextEmpty(ChartDialog dialog, const char* name) {
  Str255 text;
  ChartDlgGetText(dialog, name, text);
  return text[0] == 0;
}

// The check box counts only if the clipboard held a usable table, so callers may use
// gForm->clipboard without a null test when this is true.
bool ClipboardOn(ChartDialog dialog) { return gForm->clipboardUsable && ChartDlgGetLong(dialog, "vClip") != 0; }

// The position of a table among the visible ones (the list's line).
int16_t TableListLine(int16_t table) {
  int16_t line = 0;
  for (int16_t t = 1; t <= table; ++t) {
    uint8_t visible = 1;
    if (ChartTableInfo(t, &visible, nullptr) != 0) return 0;
    if (visible) ++line;
  }
  return line;
}

// With a view, the list's lines are the view's table numbers already; without one, hidden tables
// have to be counted in.
int16_t TableOfLine(int16_t line) { return gForm->viewDefined ? line : ChartTableFromVisibleIndex(line); }

// The clipboard's text, read once; null unless it is a table of 1 to 32766
// data lines and 2 to 32766 columns.
Handle ClipboardTable() {
  int32_t offset = 0;
  // This first read has no handle to fill; it finds out whether there is any text before memory is
  // taken.
  if (ReadClipboard(nullptr, kClipText, &offset) <= 0) return nullptr;
  Handle text = AllocHandle(0);
  if (text == nullptr) return nullptr;
  if (ReadClipboard(text, kClipText, &offset) <= 0) {
    FreeHandle(text);
    return nullptr;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(*text);
  // Trailing line ends are left out of the measured length, so that blank lines at the end do not
  // count as rows. The handle itself keeps them.
  int32_t length = HandleByteSize(text);
  while (length > 0 && (bytes[length - 1] == 13 || bytes[length - 1] == 10)) --length;
  int32_t columns = 0, rows = 0;
  const bool table = CheckTextShape(length, bytes, &columns, &rows) && rows > 1 && rows < kMostRows && columns > 1 &&
                     columns < kMostRows;
  // A text of the wrong shape is freed here; an accepted one passes to the caller, who has to free
  // it.
  if (!table) FreeHandle(text);
  return table ? text : nullptr;
}

void FillFieldList(ChartDialog dialog) {
  if (ClipboardOn(dialog)) ChartDlgFillListFromText(dialog, "vListF", gForm->clipboard, 3);
  else ChartDlgFillFieldList(dialog, "vListF", gForm->choice->table, true, 0);
  // The list has new lines now, and a line left selected would name an unrelated field to
  // SelectedSource.
  ChartDlgSetLong(dialog, "vListF", 0);
}

void ClearData(ChartDialog dialog) {
  // Names and refs are parallel arrays, so they are emptied together with the axis texts and the
  // choice's axis fields. OK is not touched here: callers run Check afterwards or disable it
  // themselves.
  const uint8_t empty[1] = {0};
  for (const char* name : {"vXAxis", "vYAxis", "vZAxis"}) ChartDlgSetText(dialog, name, empty);
  for (const char* name : {"vListYAxis", "vXAxisLst", "vYAxisLst"}) ChartDlgNewTextArray(dialog, name);
  for (const char* name : {"vListYRefs", "vXAxisRefs", "vYAxisRefs"}) ChartDlgNewLongArray(dialog, name);
  for (const char* name : {"vDelList", "vDelListX", "vDelListY"}) ChartDlgEnable(dialog, name, 0);
  gForm->choice->x = gForm->choice->y = gForm->choice->z = 0;
}

void ShowGallery(ChartDialog dialog) {
  // Eight bytes just hold the longest name, "vPict12", with its terminating zero.
  char name[8] = "vPict1";
  for (int k = 0; k < 12; ++k) {
    std::snprintf(name, sizeof name, "vPict%d", k + 1);
    ChartDlgSetPicture(dialog, name, kGallery[k].picture);
  }
}

void ShowStyles(ChartDialog dialog) {
  const StylePictures* styles = nullptr;
  for (const StylePictures& s : kStylePictures)
    if (s.type == gForm->choice->type) styles = &s;
  if (styles == nullptr) return;
  ChartDlgBeginUpdate(dialog);
  for (int16_t n = 1; n <= 8; ++n) {
    char picture[8], button[8];
    std::snprintf(picture, sizeof picture, "vPics%d", n);
    // Button names end in a letter counted from '@': 1 gives "stylA" and 8 gives "stylH".
    std::snprintf(button, sizeof button, "styl%c", char('@' + n));
    if (n <= styles->count) ChartDlgSetPicture(dialog, picture, styles->pictures[n - 1]);
    // Every type in the table has at least one style, so button A needs no enabling or disabling.
    if (n == 1) continue;
    ChartDlgEnable(dialog, button, n <= styles->count ? 1 : 0);
    ChartDlgSetObjectOption(dialog, picture, n <= styles->count ? 1 : 0);
  }
  ChartDlgEndUpdate(dialog);
}

// Decides from the dialog's present contents whether the form can be accepted, so it has to run
// after each change to them. An X source is needed on all the data pages; the switch adds what the
// current page needs besides. It also keeps the button that deletes a series in step with the
// selected line.
void Check(ChartDialog dialog) {
  const int32_t line = ChartDlgGetLong(dialog, "vListYAxis");
  ChartDlgEnable(dialog, "vDelList", line >= 1 && line <= ChartDlgArraySize(dialog, "vListYAxis") ? 1 : 0);
  const bool x = !TextEmpty(dialog, "vXAxis");
  const int32_t xs = ChartDlgArraySize(dialog, "vXAxisLst"), ys = ChartDlgArraySize(dialog, "vYAxisLst");
  bool complete = x;
  switch (gForm->dataPage) {
    case kPiePage: complete = complete && !TextEmpty(dialog, "vYAxis"); break;
    case kSeriesPage: complete = complete && ChartDlgArraySize(dialog, "vListYAxis") > 0; break;
    case kXYZPage: complete = complete && !TextEmpty(dialog, "vYAxis") && !TextEmpty(dialog, "vZAxis"); break;
    // Pairs need equally long lists: two X entries with one Y entry keep OK disabled, and
    // BuildData relies on this when it reads both lists by one index.
    case kPairsPage: complete = complete && xs > 0 && xs == ys; break;
    default: break;
  }
  if (complete) {
    ChartDlgEnable(dialog, "vOK", 1);
    const uint8_t empty[1] = {0};
    ChartDlgSetText(dialog, "vMessage", empty);
    return;
  }
  ChartDlgEnable(dialog, "vOK", 0);
  // The pairing message needs an X source and at least one X entry. With Y entries alone, the user
  // still gets the general request to choose data.
  const bool unpaired = gForm->choice->type == kXYType && x && xs >= 1 && xs != ys;
  Message(dialog, "vMessage", kMessages, unpaired ? kPairMessage : kChooseDataMessage);
}

bool TypeFits(Target target, int16_t type) {
  // On the pie page Y holds the values and must be a number; on the X, Y, Z page Y takes any type
  // that Assign lets through. The remaining targets take numbers and type 4.
  const bool number = type == 1 || type == 8 || type == 9;
  switch (target) {
    case kTargetX: return true;
    case kTargetY: return gForm->dataPage != kPiePage || number;
    default: return number || type == 4;
  }
}

// A field (or a clipboard column, table below 1) put into the target.
void Assign(ChartDialog dialog, Target target, int16_t table, int16_t field) {
  Str255 name{};
  // A clipboard column has no field type to test, so it is accepted as it is and named by its line
  // in the field list.
  if (table < 1 || field < 1) {
    ChartDlgGetTextElement(dialog, "vListF", field, name);
  } else {
    int16_t type = -1, flags = 0;
    (void)ChartFieldInfo(table, field, &type, &flags, nullptr, false);
    if (ChartsNoData(type) || !TypeFits(target, type)) {
      SysBeep(0);
      return;
    }
    ChartFieldReferenceText2(table, field, name);
  }
  ChartDlgBeginUpdate(dialog);
  // Name and number are added together, so that line n of one array belongs to line n of the
  // other.
  auto append = [&](const char* names, const char* refs) {
    ChartDlgSetTextElement(dialog, names, kAppend, name);
    ChartDlgSetNumberElement(dialog, refs, kAppend, field);
  };
  switch (target) {
    case kTargetX: ChartDlgSetText(dialog, "vXAxis", name); break;
    case kTargetY: ChartDlgSetText(dialog, "vYAxis", name); break;
    case kTargetZ: ChartDlgSetText(dialog, "vZAxis", name); break;
    case kTargetSeries: append("vListYAxis", "vListYRefs"); break;
    case kTargetXList: append("vXAxisLst", "vXAxisRefs"); break;
    case kTargetYList: append("vYAxisLst", "vYAxisRefs"); break;
  }
  // Comes after the texts and arrays are set, because Check reads them back from the dialog.
  Check(dialog);
  ChartDlgEndUpdate(dialog);
  if (target == kTargetX) gForm->choice->x = field;
  if (target == kTargetY) gForm->choice->y = field;
  if (target == kTargetZ) gForm->choice->z = field;
}

void AssignNext(ChartDialog dialog, int16_t table, int16_t field) {
  // X is filled first, whatever the page. After that pairs alternate, X list then Y list, as Y
  // gets the field only while it is the shorter. On the X, Y, Z page Y comes next and then Z; once
  // all are filled, a further double click replaces Z. On the pie page it replaces Y.
  if (TextEmpty(dialog, "vXAxis")) return Assign(dialog, kTargetX, table, field);
  switch (gForm->dataPage) {
    case kSeriesPage: return Assign(dialog, kTargetSeries, table, field);
    case kPairsPage:
      return Assign(dialog,
                    ChartDlgArraySize(dialog, "vYAxisLst") < ChartDlgArraySize(dialog, "vXAxisLst") ? kTargetYList
                                                                                                   : kTargetXList,
                    table, field);
    case kPiePage: return Assign(dialog, kTargetY, table, field);
    case kXYZPage: return Assign(dialog, TextEmpty(dialog, "vYAxis") ? kTargetY : kTargetZ, table, field);
    default: return;
  }
}

// The source of the field list's selected line; false without one.
bool SelectedSource(ChartDialog dialog, int16_t* table, int16_t* field) {
  // A line number outside the list, such as 0 when nothing is selected, means there is no source.
  // Clipboard columns are reported with table -1, which Assign takes as the sign to skip the field
  // lookup.
  const int32_t line = ChartDlgGetLong(dialog, "vListF");
  if (line < 1 || line > ChartDlgArraySize(dialog, "vListF")) return false;
  if (ClipboardOn(dialog)) {
    *table = -1;
    *field = int16_t(line);
    return true;
  }
  *table = gForm->choice->table;
  *field = ChartFieldFromVisibleIndex(*table, int16_t(line), nullptr);
  return *field >= 1;
}

// The form's events: a double click on the field list assigns the next
// target, a drop of one of its lines the target dropped on.
void Filter(intptr_t dialog, EventRecord*, const char* object, int16_t event) {
  // The filter can be called for any event of the dialog, so it leaves at once when no form state
  // is set or no object is named.
  if (gForm == nullptr || object == nullptr) return;
  int16_t table = 0, field = 0;
  if (event == kDoubleClick && std::strcmp(object, "vListF") == 0) {
    if (SelectedSource(dialog, &table, &field)) AssignNext(dialog, table, field);
    return;
  }
  if (event != kDrop) return;
  Str255 source, target;
  (void)ChartDlgDragReport(dialog, nullptr, nullptr, source, target);
  // Only drags that start in the field list count. A drop on an object missing from the table
  // below does nothing.
  if (!ChartDlgHitIs(source, "vListF") || !SelectedSource(dialog, &table, &field)) return;
  const struct {
    const char* name;
    Target target;
  } kDrops[] = {{"vXAxis", kTargetX},          {"vYAxis", kTargetY},       {"vZAxis", kTargetZ},
                {"vListYAxis", kTargetSeries}, {"vXAxisLst", kTargetXList}, {"vYAxisLst", kTargetYList}};
  for (const auto& d : kDrops)
    if (ChartDlgHitIs(target, d.name)) return Assign(dialog, d.target, table, field);
}

void Formula(ChartDialog dialog, const char* names, const char* refs) {
  const int32_t line = ChartDlgGetLong(dialog, names);
  // A selected line is replaced by the formula, even if it held a field until now; without a
  // selection the formula is added at the end.
  const bool selected = line >= 1 && line <= ChartDlgArraySize(dialog, names);
  Str255 text{};
  if (selected) ChartDlgGetTextElement(dialog, names, line, text);
  // A cancelled editor or an empty formula leaves both arrays as they were.
  if (!ChartFormulaEditor(text) || text[0] == 0) return;
  ChartDlgBeginUpdate(dialog);
  ChartDlgSetTextElement(dialog, names, selected ? line : kAppend, text);
  ChartDlgSetNumberElement(dialog, refs, selected ? line : kAppend, kFormula);
  Check(dialog);
  ChartDlgEndUpdate(dialog);
}

void Delete(ChartDialog dialog, ConstStringPtr hit, const char* button, const char* names, const char* refs) {
  const int32_t line = ChartDlgGetLong(dialog, names);
  // Line and size are read again on each call, because after a deletion the selected line may lie
  // beyond the shorter array; the button then has to go off.
  const auto enabling = [&] {
    const int32_t now = ChartDlgGetLong(dialog, names);
    const int32_t size = ChartDlgArraySize(dialog, names);
    ChartDlgEnable(dialog, button, now >= 1 && now <= size && size > 0 ? 1 : 0);
  };
  if (ChartDlgHitIs(hit, button) && line >= 1 && line <= ChartDlgArraySize(dialog, names)) {
    ChartDlgBeginUpdate(dialog);
    // Names and refs get the same range, or every later name would be paired with the wrong field.
    ChartDlgSetArrayRange(dialog, names, int16_t(line), 1);
    ChartDlgSetArrayRange(dialog, refs, int16_t(line), 1);
    enabling();
    Check(dialog);
    ChartDlgEndUpdate(dialog);
  } else if (ChartDlgHitIs(hit, names)) {
    enabling();
  }
}

void GotoDataPage(ChartDialog dialog) { ChartDlgSetActiveIndex(dialog, gForm->dataPage); }

void GalleryHit(ChartDialog dialog, ConstStringPtr hit) {
  if (ChartDlgHitIs(hit, "vTab")) {
    const int32_t tab = ChartDlgGetLong(dialog, "vTab");
    if (tab == 2) {
      ShowStyles(dialog);
      ChartDlgSetActiveIndex(dialog, kStylePage);
    } else if (tab == 3) {
      GotoDataPage(dialog);
    }
    return;
  }
  // The length test makes sure that exactly one letter follows "type" before it is read. "typeC"
  // gives index 3, which is kGallery[2], the pie.
  if (!ChartDlgHitIs(hit, "type@") || hit[0] != 5) return;
  const int index = hit[5] - '@';
  if (index < 1 || index > 12) return;
  const GalleryRow& row = kGallery[index - 1];
  ChartCreationChoice* c = gForm->choice;
  // Choosing the current type again must not clear any data.
  if (row.type == c->type) return;
  c->type = row.type;
  ChartDlgBeginUpdate(dialog);
  // Style 7 of type 2 does not exist for type 4, which has 3 styles, so the form goes back to
  // style A. Both buttons are set by hand to match.
  if (c->style > row.styles) {
    char button[8];
    std::snprintf(button, sizeof button, "styl%c", char('@' + c->style));
    ChartDlgSetLong(dialog, button, 0);
    ChartDlgSetLong(dialog, "stylA", 1);
    c->style = 1;
  }
  // Data survives a change between types with the same data page: from type 2 to 4 the series
  // stay, from type 2 to the pie they are cleared.
  if (row.page != gForm->dataPage) {
    gForm->dataPage = row.page;
    ClearData(dialog);
    Check(dialog);
    FillFieldList(dialog);
  }
  ChartDlgEndUpdate(dialog);
}

void StyleHit(ChartDialog dialog, ConstStringPtr hit) {
  if (ChartDlgHitIs(hit, "styl@") && hit[0] == 5) {
    const int index = hit[5] - '@';
    if (index >= 1 && index <= 8) gForm->choice->style = int16_t(index);
    return;
  }
  if (!ChartDlgHitIs(hit, "vTab")) return;
  if (ChartDlgGetLong(dialog, "vTab") == 3) GotoDataPage(dialog);
  else ChartDlgSetActiveIndex(dialog, kGalleryPage);
}

void DataHit(ChartDialog dialog, ConstStringPtr hit) {
  ChartCreationChoice* c = gForm->choice;
  if (ChartDlgHitIs(hit, "vTab")) {
    if (ChartDlgGetLong(dialog, "vTab") == 2) {
      ShowStyles(dialog);
      ChartDlgSetActiveIndex(dialog, kStylePage);
    } else {
      ChartDlgSetActiveIndex(dialog, kGalleryPage);
    }
  } else if (ChartDlgHitIs(hit, "vClip")) {
    // Sources chosen so far belong to the other origin, so they are cleared when the user switches
    // between clipboard and table. The table list is disabled while the clipboard is in use.
    ChartDlgBeginUpdate(dialog);
    Message(dialog, "vListTitle", kMessages, kFieldListTitle);
    ChartDlgEnable(dialog, "vListT", ClipboardOn(dialog) ? 0 : 1);
    ClearData(dialog);
    FillFieldList(dialog);
    Check(dialog);
    ChartDlgEndUpdate(dialog);
  } else if (ChartDlgHitIs(hit, "vListT")) {
    const int16_t table = TableOfLine(int16_t(ChartDlgGetLong(dialog, "vListT")));
    // Picking the same table again keeps the assigned fields; another table makes them
    // meaningless, so they are cleared.
    if (table >= 1 && table != c->table) {
      c->table = table;
      ChartDlgBeginUpdate(dialog);
      ClearData(dialog);
      FillFieldList(dialog);
      Check(dialog);
      ChartDlgEndUpdate(dialog);
    }
  } else if (ChartDlgHitIs(hit, "vFormula")) {
    // A pie has a single value source, so its formula goes into the Y text and is marked in the
    // choice, not in an array. On the series page the formula becomes a series line.
    if (c->type == kPieType) {
      Str255 text;
      ChartDlgGetText(dialog, "vYAxis", text);
      if (ChartFormulaEditor(text)) {
        ChartDlgSetText(dialog, "vYAxis", text);
        c->y = kFormula;
        Check(dialog);
      }
    } else {
      Formula(dialog, "vListYAxis", "vListYRefs");
    }
  } else if (ChartDlgHitIs(hit, "vGCat")) {
    c->groupCategories = ChartDlgGetLong(dialog, "vGCat") != 0 ? 1 : 0;
  } else if (ChartDlgHitIs(hit, "vGSer")) {
    c->groupSeries = ChartDlgGetLong(dialog, "vGSer") != 0 ? 1 : 0;
  } else if (ChartDlgHitIs(hit, "vFormulaX")) {
    Formula(dialog, "vXAxisLst", "vXAxisRefs");
  } else if (ChartDlgHitIs(hit, "vFormulaY")) {
    Formula(dialog, "vYAxisLst", "vYAxisRefs");
  }
  // Runs after each hit on a data page. A call acts only when the hit was its own button or its
  // own list, so at most one of the three does anything.
  Delete(dialog, hit, "vDelList", "vListYAxis", "vListYRefs");
  Delete(dialog, hit, "vDelListX", "vXAxisLst", "vXAxisRefs");
  Delete(dialog, hit, "vDelListY", "vYAxisLst", "vYAxisRefs");
}

// A formula has no field number to convert and passes through unchanged.
int16_t RealField(int16_t table, int16_t field) {
  return field == kFormula ? field : ChartViewFieldToReal(table, field);
}

// A series entry: a field, or a formula's text (without its length byte).
int16_t AppendEntry(ChartDocument* document, Handle series, int16_t field, ConstStringPtr formula) {
  uint8_t entry[kSeriesEntryBytes] = {};
  Handle text = nullptr;
  // A formula is stored as source 0 with its text in the name slot; SeriesNames recognises it by a
  // source below 1.
  if (field == kFormula) {
    text = NewChartHandle(formula[0]);
    if (text == nullptr) return ChartMemoryError();
    CopyChartBytes(formula + 1, *text, formula[0]);
    field = 0;
  }
  chart_layout::Put16(entry, kSeriesSource, field);
  SetSlotHandle(entry + kSeriesName, text);
  const int16_t error = AppendSeriesEntry(document, entry, series);
  // A successful append leaves the text handle with the list entry; after a failure it is still
  // ours and has to be freed.
  if (error != 0) FreeSlotHandle(entry + kSeriesName);
  return error;
}

// The series names: a field's name, a column's title or the formula.
int16_t SeriesNames(ChartDocument* document, ChartDialog dialog, Handle series, Handle* names) {
  const int16_t count = SeriesCount(series);
  if (const int16_t error = NewValueList(document, kNameLength, kValueAlpha, count, names)) return error;
  const ChartCreationChoice* c = gForm->choice;
  for (int16_t s = 1; s <= count; ++s) {
    ChartFieldValue value{};
    value.type = kValueAlpha;
    const int16_t source = chart_layout::S16(SeriesEntry(series, s), kSeriesSource);
    int16_t type = 0, flags = 0;
    // Clipboard columns, formulas and fields whose lookup fails take their name from line s of
    // "vListYAxis", so that array must hold one line per series in the same order.
    if (c->fromClipboard || source < 1 ||
        ChartFieldInfo(c->table, source, &type, &flags, value.value.alpha, false) != 0)
      ChartDlgGetTextElement(dialog, "vListYAxis", s, value.value.alpha);
    // The list's items are 80 characters wide, so a longer name is cut by lowering its length
    // byte.
    if (value.value.alpha[0] > kNameLength) value.value.alpha[0] = uint8_t(kNameLength);
    FieldToValueItem(&value, s, *names);
  }
  return 0;
}

// The lists of the accepted form.
int16_t BuildData(ChartDocument* document, ChartDialog dialog, Handle* series, Handle* categories, Handle* names) {
  ChartCreationChoice* c = gForm->choice;
  c->fromClipboard = ClipboardOn(dialog);
  if (gForm->viewDefined && !c->fromClipboard) {
    // The view's table number is kept aside, because the axis fields are converted with it after
    // c->table has become the real number.
    const int16_t table = c->table;
    c->table = ChartViewTableToReal(table);
    c->x = RealField(table, c->x);
    c->y = RealField(table, c->y);
    c->z = RealField(table, c->z);
  }
  // A 3-D chart is read as three lists, X into the categories, Y into the names and Z into the
  // values, and then cross-tabulated into series. If reading fails, whatever was built is disposed
  // of here.
  if (c->type >= kFirst3DType) {
    Handle values = nullptr;
    int16_t error = 0;
    if (c->fromClipboard) {
      error = ReadThreeColumns(gForm->clipboard, c->x, c->y, c->z, categories, names, &values);
    } else {
      int32_t selected = 0;
      error = ChartSelectionSize(c->table, &selected);
      if (error == 0)
        error = ReadThreeFields(document, c->table, selected, c->x, c->y, c->z, categories, names, &values);
    }
    if (error == 0) return CrossTabulateLists(document, categories, names, &values, series);
    DisposeValueList(&values);
    DisposeValueList(categories);
    DisposeValueList(names);
    return error;
  }
  if (const int16_t error = NewSeriesList(document, 0, series)) return error;
  int16_t error = 0;
  if (c->type == kPieType) {
    Str255 formula;
    ChartDlgGetText(dialog, "vYAxis", formula);
    error = AppendEntry(document, *series, c->y, formula);
    if (error == 0) {
      ChartDlgNewTextArray(dialog, "vListYAxis");
      ChartDlgSetTextElement(dialog, "vListYAxis", kAppend, formula);
    }
  } else {
    if (c->type == kXYType) {
      // The pairs are interleaved into the series arrays as X1, Y1, X2, Y2, so two pairs become
      // four series. From there on they take the same path as the series page.
      const int32_t pairs = ChartDlgArraySize(dialog, "vXAxisRefs");
      for (int32_t i = 1; i <= pairs; ++i)
        for (const auto& [names_, refs] : {std::pair{"vXAxisLst", "vXAxisRefs"}, std::pair{"vYAxisLst", "vYAxisRefs"}}) {
          Str255 text;
          ChartDlgGetTextElement(dialog, names_, i, text);
          ChartDlgSetTextElement(dialog, "vListYAxis", kAppend, text);
          ChartDlgSetNumberElement(dialog, "vListYRefs", kAppend, ChartDlgGetNumberElement(dialog, refs, i));
        }
    }
    const int32_t count = ChartDlgArraySize(dialog, "vListYRefs");
    for (int32_t i = 1; error == 0 && i <= count; ++i) {
      int16_t field = int16_t(ChartDlgGetNumberElement(dialog, "vListYRefs", i));
      if (gForm->viewDefined && field != kFormula && !c->fromClipboard)
        field = ChartViewFieldToReal(gForm->choice->table, field);
      Str255 text;
      ChartDlgGetTextElement(dialog, "vListYAxis", i, text);
      error = AppendEntry(document, *series, field, text);
    }
  }
  if (error == 0) {
    // There are three ways to fill the series: from the clipboard text, through the selection with
    // categories grouped, or field by field over the selected records. The clipboard's titles are
    // dropped, since SeriesNames supplies the names.
    if (c->fromClipboard) {
      Handle titles = nullptr;
      error = CreateChartFromClipboard(document, gForm->clipboard, c->x, *series, categories, &titles);
      DisposeValueList(&titles);
    } else if (c->groupCategories) {
      error = ChartDataFromSelection(document, c->table, c->x, *series, categories);
    } else {
      int32_t selected = 0;
      error = ChartSelectionSize(c->table, &selected);
      if (error == 0) error = ReadSeriesByField(document, c->table, selected, c->x, *series, categories);
    }
  }
  if (error == 0) error = SeriesNames(document, dialog, *series, names);
  // Partly filled lists are disposed of here, so a caller that gets an error has nothing to free.
  if (error != 0) {
    DisposeSeriesList(document, series);
    DisposeValueList(categories);
    DisposeValueList(names);
  }
  return error;
}

// New chart from the chart menu: the form on no table.
int16_t MenuCreation(ChartDocument* document, int16_t* type, int16_t* style, Handle* series, Handle* categories,
                     Handle* names) {
  // The calling menu gets just the type and style back; the table, axis fields and grouping chosen
  // in the form go no further.
  ChartCreationChoice choice;
  const int16_t error = ChartCreationDialog(document, &choice, series, categories, names);
  *type = choice.type;
  *style = choice.style;
  return error;
}

}  // namespace chart_creation_form

using namespace chart_creation_form;

int16_t ChartCreationDialog(ChartDocument* document, ChartCreationChoice* choice, Handle* series, Handle* categories,
                            Handle* names) {
  *series = *categories = *names = nullptr;
  // The current port is remembered because the dialog may change it; it is restored on every
  // outcome.
  const GrafPtr port = CurrentPort();
  FormState state;
  state.choice = choice;
  state.viewDefined = ChartViewDefined();
  state.clipboard = ClipboardTable();
  state.clipboardUsable = state.clipboard != nullptr;
  // The choice is reset to its defaults except for the starting table, so values from an earlier
  // run do not carry over.
  const int16_t startTable = choice->table;
  *choice = ChartCreationChoice{};
  choice->table = startTable;
  FormState* const outer = gForm;
  gForm = &state;

  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  // The lists are filled while the form is not yet open, in the record's own context; entering and
  // leaving it must stay paired.
  ChartDlgEnterContext(record, &context);
  ChartDlgFillTableList(record, "vListT", 0, true);
  if (choice->table < 1) {
    if (!state.viewDefined) choice->table = ChartTableFromVisibleIndex(1);
    ChartDlgSetLong(record, "vListT", 1);
  } else {
    ChartDlgSetLong(record, "vListT", state.viewDefined ? choice->table : TableListLine(choice->table));
  }
  ChartDlgFillFieldList(record, "vListF", choice->table, true, 0);
  Message(record, "vListTitle", kMessages, kFieldListTitle);
  Message(record, "vMessage", kMessages, kChooseDataMessage);
  ChartDlgSetLong(record, "vListF", 0);
  ClearData(record);
  ShowGallery(record);
  ChartDlgFillList(record, "vTab", FourCC("STR#"), kTabTexts);
  ChartDlgLeaveContext(record, context);

  Str255 title;
  GetIndexedString(title, kTitles, kTitleItem);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen("ct_GraphCreation", title, &anywhere, 1, kMovableModal, 0, record);
  uint8_t cancelled = 1;
  if (dialog != 0) {
    ChartDlgBeginUpdate(dialog);
    // No data is assigned yet, so OK starts disabled. Check enables it later.
    ChartDlgEnable(dialog, "vOK", 0);
    ChartDlgEnable(dialog, "vClip", state.clipboardUsable ? 1 : 0);
    ChartDlgSetLong(dialog, "typeA", 1);
    ChartDlgSetLong(dialog, "stylA", 1);
    ChartDlgSetLong(dialog, "vGCat", choice->groupCategories);
    ChartDlgSetLong(dialog, "vGSer", choice->groupSeries);
    ChartDlgEndUpdate(dialog);
    Str255 hit;
    while (!ChartDlgModalFiltered(dialog, reinterpret_cast<intptr_t>(&Filter), hit, &cancelled)) {
      if (ChartDlgHitIs(hit, "vCancel")) continue;
      // The page is read anew for each hit, because the handlers themselves change it. Any page
      // other than the gallery and style pages is handled as a data page.
      const int32_t page = ChartDlgGetActiveIndex(dialog);
      if (page == kGalleryPage) GalleryHit(dialog, hit);
      else if (page == kStylePage) StyleHit(dialog, hit);
      else DataHit(dialog, hit);
    }
  }
  // Stays at 20 when the user cancels and also when the form could not be opened.
  int16_t result = kCancelled;
  // The lists are built before the dialog closes and the clipboard is freed, since BuildData reads
  // both.
  if (dialog != 0 && !cancelled) result = BuildData(document, dialog, series, categories, names);
  if (dialog != 0) ChartDlgClose(dialog);
  SetCurrentPort(port);
  if (state.clipboard != nullptr) FreeHandle(state.clipboard);
  gForm = outer;
  return result;
}

int16_t MakeChartFromCreationForm(ChartDocument* document, int16_t startTable, int32_t* objectId) {
  *objectId = 0;
  ChartCreationChoice choice;
  choice.table = startTable;
  Handle series = nullptr, categories = nullptr, names = nullptr;
  int16_t error = ChartCreationDialog(document, &choice, &series, &categories, &names);
  if (error != 0) return error;
  const bool threeD = choice.type >= kFirst3DType;
  // Clipboard data belongs to no table, so the chart gets table 0 and axis fields of 0; the
  // choice's numbers are column numbers then. Y and Z are passed for 3-D types only, as the series
  // list carries the sources of the others.
  const int16_t table = choice.fromClipboard ? int16_t(0) : choice.table;
  Handle chart = nullptr;
  error = CreateChart(document, choice.type, kNewChartMode, choice.groupCategories, choice.groupSeries, table,
                      table != 0 ? choice.x : int16_t(0), table != 0 && threeD ? choice.y : int16_t(0),
                      table != 0 && threeD ? choice.z : int16_t(0), series, categories, names, &chart);
  // Without a chart record the three lists are still ours to dispose of. Once a record exists,
  // disposing of it is the clean-up used instead.
  if (error != 0 && chart == nullptr) {
    DisposeSeriesList(document, &series);
    DisposeValueList(&categories);
    DisposeValueList(&names);
    return error;
  }
  Handle object = nullptr;
  if (error == 0) error = NewChartObjectForRecord(document, chart, &object);
  if (error != 0) {
    DisposeChartRecord(document, &chart);
    return error;
  }
  if (const int16_t placed = PlaceNewChart(document, kNewChartMode, &object)) return placed;
  // The style's settings are applied to the placed object before ApplyChartChange, so that the
  // change already works with them. The object's id is handed out last, and stays 0 after any
  // failure.
  ApplyVariantDefaults(document, object, choice.style);
  ApplyChartChange(document, object);
  *objectId = ObjectId(object);
  return 0;
}

// Puts this form behind the graph creation call of the chart editing calls, replacing whatever was
// set there.
void InstallChartCreationForm() { ChartEditing().graphCreation = MenuCreation; }
