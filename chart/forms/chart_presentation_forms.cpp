/*
 * Runs the modal forms for a chart's legend, value labels, tips, axis titles, grid lines, 3-D view
 * and depth offsets, and draws the samples of the last two. Each run finds the chart record behind
 * the object, lets RunForm fill, open and loop the form, and writes the fields into the record
 * when it is accepted; AfterForm then refreshes the chart, a step the tips form leaves out. The
 * settings sit at byte offsets in a block that may move, so addresses from Bytes must be taken
 * again after an allocation. Hit handlers, filters and area routines share their state with the
 * runs through the g variables, so one form can be open at a time.
 */
#include "chart/forms/chart_presentation_forms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "chart/chart_dialogs.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_creation.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_settings_commands.h"
#include "chart/forms/chart_axis_dialogs.h"
#include "chart/forms/chart_object_dialogs.h"
#include "foundation/text/message_strings.h"
#include "platform/qd/polygons.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"

using namespace chart_layout;

namespace presentation_forms {

constexpr int16_t kFormTitles = 14507;
constexpr int16_t kFormKind = 5;  // movable modal with a title
constexpr int16_t kLegendTabs = 14526;
constexpr int16_t kLegendPlaces = 8;

// Form events the filters and user areas see.
constexpr int16_t kFormClick = 4;
constexpr int16_t kFormDataChange = 20;
constexpr int16_t kAreaClick = 1;
constexpr int16_t kAreaDraw = 6;
constexpr int32_t kAreaNotHandled = 102;

// The host's filter of a modal loop: the dialog, the event being handled,
// the object's name (zero-terminated) and the form event.
using FormFilter = void (*)(intptr_t dialog, EventRecord* event, const char* object, int16_t formEvent);

// The object on the page and the chart record in its slot. Both are borrowed; nothing here frees
// them.
struct ChartOfObject {
  Handle object = nullptr;
  Handle chart = nullptr;
};

// A null object, an object of another kind and a chart object with an empty slot give the same
// error, and *out is then left alone. After a 0 answer c.chart is not null.
int16_t FindChart(Handle object, ChartOfObject* out) {
  if (object == nullptr || ObjectKind(object) != kChartKind) return kObjectWrongKind;
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  if (chart == nullptr) return kObjectWrongKind;
  *out = ChartOfObject{object, chart};
  return 0;
}

// The type is one signed byte, so it reads back unchanged only up to 127; 200 would come back as
// -56.
int16_t TypeOf(Handle chart) { return int8_t(Bytes(chart)[kChartType]); }

void PText(StringPtr out, const char* text) {
  const size_t n = std::min<size_t>(std::strlen(text), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text, n);
}

// The lengths are compared first, so the byte comparison stays within both strings. Case counts.
bool SameText(ConstStringPtr a, ConstStringPtr b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// The characters a handle holds (no length byte), at most `maximum`.
void TextOfSlot(const uint8_t* slot, StringPtr text, int32_t maximum = 255) {
  // Set first, so an empty slot gives an empty string.
  text[0] = 0;
  Handle h = SlotHandle(slot);
  if (h == nullptr) return;
  // The handle's size is the text's length. The maximum must not exceed 255, because the count
  // goes into the length byte.
  const int32_t n = std::min<int32_t>(HandleByteSize(h), maximum);
  text[0] = uint8_t(n);
  if (n > 0) std::memcpy(text + 1, *h, size_t(n));
}

// An empty text frees the handle and leaves the slot clear; any other makes
// the handle or resizes it to the text. The slot is reached again through
// `at` after the allocation, as the block holding it may move.
int16_t StoreTextInSlot(Handle block, int32_t at, ConstStringPtr text) {
  if (text[0] == 0) {
    FreeSlotHandle(Bytes(block) + at);
    return 0;
  }
  Handle h = SlotHandle(Bytes(block) + at);
  if (h == nullptr) {
    h = NewChartHandle(text[0]);
    // The slot is still empty here, so a failed allocation leaves the text as it was: none.
    if (h == nullptr) return ChartMemoryError();
    SetSlotHandle(Bytes(block) + at, h);
  } else if (const OSErr error = ResizeChartHandle(h, text[0])) {
    // The handle stays in its slot and the new text is not copied.
    return error;
  }
  std::memcpy(*h, text + 1, text[0]);
  return 0;
}

// A pop-up whose items stand for codes: the item of a code, 0 for none.
struct CodeMenu {
  int16_t menu;
  // Borrowed, and it must outlive the menu; the tables used here are constants at namespace scope.
  // codes[0] belongs to item 1.
  const uint8_t* codes;
  int16_t count;
};
int16_t ItemOfCode(const CodeMenu& m, int32_t code) {
  for (int16_t item = 1; item <= m.count; ++item)
    if (m.codes[item - 1] == code) return item;
  return 0;
}
// The code of the chosen item; `kept` when none is chosen.
uint8_t CodeOfItem(const CodeMenu& m, int32_t item, uint8_t kept) {
  // Item 0 keeps the stored code, so a code that no item stands for survives acceptance unless a
  // line was chosen.
  return item >= 1 && item <= m.count ? m.codes[item - 1] : kept;
}
void FillCodeMenu(ChartDialog dialog, const char* name, const CodeMenu& m, int16_t item) {
  // Filled before the item is set, as the item is a line of this list.
  ChartDlgFillList(dialog, name, FourCC("MENU"), m.menu);
  ChartDlgSetLong(dialog, name, item);
}

// The order is that of the menu: item 3 stands for code 3 and item 4 for code 2. Using the item
// minus 1 as the code would swap these two.
constexpr uint8_t kOrientCodes[] = {0, 1, 3, 2};
constexpr CodeMenu kOrientMenu{14549, kOrientCodes, 4};

// One form's run: the record filled in its own context, the form opened
// with its title, `opened` once open, `hit` for each object hit, and
// `accept` (with the dialog still open) when it ends accepted. The port is
// put back whatever the outcome.
template <typename Prepare, typename Opened, typename Hit, typename Accept>
int16_t RunForm(const char* form, int16_t titleItem, Prepare prepare, Opened opened, Hit hit, Accept accept,
                FormFilter filter = nullptr) {
  const GrafPtr port = CurrentPort();
  Str255 title;
  title[0] = 0;
  // The axis forms pass 0 and put their heading into the object vTitle instead of the window's
  // title.
  if (titleItem > 0) GetIndexedString(title, kFormTitles, titleItem);
  // Without a record of its own (0) the form opens on one the host makes.
  const ChartDialog record = ChartDlgNewFilled(prepare);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(form, title, &anywhere, 1, kFormKind, 0, record);
  if (dialog == 0) {
    if (record != 0) ChartDlgClose(record);  // the record is freed with it
    SetCurrentPort(port);
    return kChartNotServed;
  }
  // The dialog exists from here on, so this is where the samples get their drawing routines.
  opened(dialog);
  Str255 name;
  // The loop below hands each hit object's name to `hit` until the call reports the end; after
  // that this tells how the form ended.
  uint8_t cancelled = 0;
  while (!ChartDlgModalFiltered(dialog, reinterpret_cast<intptr_t>(filter), name, &cancelled)) hit(dialog, name);
  int16_t error = cancelled ? kChartCancelled : 0;
  // The chart is written here and nowhere earlier: the hit handlers and filters change only dialog
  // objects and the g variables, so a cancelled form has nothing to undo.
  if (!cancelled) error = accept(dialog);
  ChartDlgClose(dialog);
  SetCurrentPort(port);
  return error;
}

void NoHits(ChartDialog, ConstStringPtr) {}

// Before a change: the document and the chart marked changed, the pending
// undo step finished.
void BeginChange(ChartDocument* d, const ChartOfObject& c) {
  if (d != nullptr) {
    MarkChartModified(d);
    FinishUndo(d);
  }
  MarkChanged(d, c.object);
  Bytes(c.chart)[kChartChanged] = 1;
}
// After a change of the layout: the chart laid out again and the object's
// rectangle taken from it (the selection's bounds with it), drawn before and
// after.
int16_t Relayout(ChartDocument* d, const ChartOfObject& c) {
  // Invalidated with the old rectangle here and with the new one below; with only one of them, a
  // chart that moves or shrinks would leave its old picture behind.
  InvalidateObject(d, c.object);
  // A failed layout does not skip the steps below; its error is returned after them.
  const int16_t error = LayoutChart(d, c.chart);
  RecomputeObjectBounds(d, c.object);
  InvalidateObject(d, c.object);
  if (d != nullptr) UpdateSelectionBounds(d);
  return error;
}
// After a change of what is drawn around the plot: the chart's bounds and
// the object's rectangle updated, the selection's bounds too.
int16_t Rebound(ChartDocument* d, const ChartOfObject& c) {
  // The steps of Relayout with UpdateChartBounds in place of LayoutChart, used after the legend
  // and grid line forms.
  InvalidateObject(d, c.object);
  const int16_t error = UpdateChartBounds(d, c.chart);
  RecomputeObjectBounds(d, c.object);
  InvalidateObject(d, c.object);
  if (d != nullptr) UpdateSelectionBounds(d);
  return error;
}

// What a form's run answers once the chart is refreshed: nothing is
// refreshed after a cancelled form or one that did not open.
using RefreshStep = int16_t (*)(ChartDocument* d, const ChartOfObject& c);
int16_t AfterForm(int16_t error, ChartDocument* d, const ChartOfObject& c, RefreshStep refresh) {
  if (error == kChartCancelled || error == kChartNotServed) return error;
  // Runs even when the accept step failed, because some fields may already be stored by then. That
  // earlier error is answered ahead of one from the refresh.
  const int16_t refreshed = refresh(d, c);
  return error != 0 ? error : refreshed;
}

// Keeps a typed value from wrapping in 16 bits: 40000 becomes 32767, not -25536.
int16_t ClampShort(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// ---- Legend ----

constexpr uint8_t kPlacePairs[kLegendPlaces + 1][2] = {{0, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4},
                                                      {2, 5}, {3, 4}, {3, 3}, {3, 2}};

// Place 3 gives "vrb3". A single digit is enough for the 8 places, and the buffer holds just four
// characters and the closing zero.
void PlaceButtonName(int16_t place, char name[5]) {
  std::memcpy(name, "vrb", 3);
  name[3] = char('0' + place);
  name[4] = 0;
}

// The slot's address is worked out at each call, so it stays right when the chart block has moved.
Handle LegendEntries(Handle chart) { return SlotHandle(Bytes(chart) + kChartLegend + kLegendEntries); }

// The current place of the open legend form.
int16_t gLegendPlace = 0;

void LegendHit(ChartDialog dialog, ConstStringPtr hit) {
  if (ChartDlgHitIs(hit, "vrb@")) {
    // The name starts with its length byte, so the digit of "vrb3" is at index 4. A name of
    // another length gives 0 and leaves the place as it was.
    const int16_t digit = hit[0] == 4 ? int16_t(hit[4] - '0') : 0;
    if (digit >= 1 && digit <= kLegendPlaces) gLegendPlace = digit;
    // Picking a place also turns the legend on.
    ChartDlgSetLong(dialog, "vDisplay", 1);
  } else if (ChartDlgHitIs(hit, "vDisplay")) {
    // The box just turned off sets the place's button, turned on clears it.
    if (gLegendPlace >= 1) {
      char name[5];
      PlaceButtonName(gLegendPlace, name);
      ChartDlgSetLong(dialog, name, ChartDlgGetLong(dialog, "vDisplay") == 0 ? 1 : 0);
    }
  } else if (ChartDlgHitIs(hit, "vList")) {
    const int32_t line = ChartDlgGetLong(dialog, "vList");
    Str255 text;
    text[0] = 0;
    if (line > 0) ChartDlgGetTextElement(dialog, "vList", line, text);
    ChartDlgEnable(dialog, "vChange", line > 0 ? 1 : 0);
    ChartDlgSetText(dialog, "vTitle", text);
  } else if (ChartDlgHitIs(hit, "vChange")) {
    const int32_t line = ChartDlgGetLong(dialog, "vList");
    if (line < 1) return;
    Str255 text;
    ChartDlgGetText(dialog, "vTitle", text);
    // The new text goes into the list only; StoreLegendTexts carries it into the chart on
    // acceptance.
    ChartDlgSetTextElement(dialog, "vList", line, text);
  }
}

// The lines of the list hold at most 80 characters: a line that still
// shows the start of a longer text leaves that text whole.
constexpr int32_t kListLineMax = 80;

// Pairs line n of the list with legend entry n and stops at the shorter of the two. Lines that
// were not edited are left out.
int16_t StoreLegendTexts(ChartDialog dialog, Handle chart) {
  const int16_t count = StyleListCount(LegendEntries(chart));
  const int32_t lines = ChartDlgArraySize(dialog, "vList");
  for (int16_t n = 1; n <= count && n <= lines; ++n) {
    // Entries count from 1, so entry n starts n - 1 entries past the list's header.
    const int32_t at = kStyleListHeader + (n - 1) * kLegendEntryBytes + kLegendEntryText;
    Str255 line, shown;
    ChartDlgGetTextElement(dialog, "vList", n, line);
    // The stored text is cut to 80 characters for the comparison alone. An entry of 120 characters
    // whose line still shows its first 80 compares equal and is not shortened.
    TextOfSlot(Bytes(LegendEntries(chart)) + at, shown, kListLineMax);
    if (SameText(line, shown)) continue;
    Handle entries = LegendEntries(chart);
    // The first error ends the loop; entries before it keep their new texts.
    if (const int16_t error = StoreTextInSlot(entries, at, line)) return error;
  }
  return 0;
}

// ---- Value labels ----

constexpr uint8_t kPiePositions[] = {0, 4, 7, 1};
// The place in the table is the menu item and the value its code, so item 4 stands for code 10.
constexpr uint8_t kXYPositions[] = {0, 1, 4, 10, 9, 8};
constexpr uint8_t kPositions[] = {0, 1, 2, 3, 4, 5, 6};
constexpr uint8_t kXYDisplays[] = {0, 2};
constexpr uint8_t kDisplays[] = {0, 1, 2, 3, 4};

// Types 6 and 8 have menus of their own. Menu, table and count belong together: a menu line beyond
// the count would be ignored by CodeOfItem.
CodeMenu LabelPositionMenu(int16_t type) {
  if (type == 6) return {14553, kPiePositions, 4};
  if (type == 8) return {14563, kXYPositions, 6};
  return {14552, kPositions, 7};
}
CodeMenu LabelDisplayMenu(int16_t type) {
  if (type == 8) return {14564, kXYDisplays, 2};
  return {14551, kDisplays, 5};
}
// The item a stored code opens with: 1 for a code without one, except code
// 7 on the other types, which selects none.
int16_t OpeningItem(const CodeMenu& m, uint8_t code, bool noneForSeven) {
  // Code 7 is item 3 of the type 6 positions, but the general position table has no item for it.
  // Opening on 0 there lets CodeOfItem keep the 7, while another unknown code opens on item 1 and
  // is replaced by that item's code on acceptance.
  const int16_t item = ItemOfCode(m, code);
  if (item != 0) return item;
  return noneForSeven && code == 7 ? 0 : 1;
}

// ---- Tips ----

constexpr uint8_t kTipModes[] = {0, 1, 2};
constexpr uint8_t kTipDisplays[] = {0, 1, 2};
constexpr uint8_t kTipValueOnly[] = {0};
constexpr CodeMenu kTipModeMenu{14565, kTipModes, 3};

// Decides the form, the display menu and whether vXFormat and vXName are used. These must agree,
// since only the form "ct_TipsXY" is run with those two objects.
bool HasSecondFormat(Handle chart) { return TypeOf(chart) == 7 || TypeOf(chart) == 8; }
CodeMenu TipDisplayMenu(Handle chart) {
  if (HasSecondFormat(chart) || !ChartIs2D(chart)) return {14567, kTipValueOnly, 1};
  return {14566, kTipDisplays, 3};
}

// Set by RunTipsForm before the form opens, for the two functions below, which see only the
// dialog.
bool gTipsSecondFormat = false;

// The value's format objects are usable only while the value is shown.
void UpdateTipValueObjects(ChartDialog dialog) {
  const uint8_t on = ChartDlgGetLong(dialog, "vVal") != 0 ? 1 : 0;
  ChartDlgEnable(dialog, "vDisplay", on);
  ChartDlgEnable(dialog, "vFormat", on);
  ChartDlgSetObjectFlag(dialog, "vName", on);
  if (gTipsSecondFormat) {
    ChartDlgEnable(dialog, "vXFormat", on);
    ChartDlgSetObjectFlag(dialog, "vXName", on);
  }
}

// The accept step reads the formats from vName and vXName and not from the lists, so a chosen list
// line has to be taken over here.
void TipsHit(ChartDialog dialog, ConstStringPtr hit) {
  if (ChartDlgHitIs(hit, "vVal")) UpdateTipValueObjects(dialog);
  else if (ChartDlgHitIs(hit, "vFormat")) TakeChartFormatLine(dialog, "vFormat", "vName");
  else if (gTipsSecondFormat && ChartDlgHitIs(hit, "vXFormat")) TakeChartFormatLine(dialog, "vXFormat", "vXName");
}

// ---- Titles and grid lines ----

// The record's block of an axis: 2-D charts keep the category (X) and the
// value axis, 3-D charts the category, value and series axes in that order.
int32_t AxisBlockAt(Handle chart, int16_t axis, int32_t first2D, int32_t first3D, int32_t bytes) {
  // Axis 2 of a 3-D chart lies at first3D + 2 x bytes. An axis the chart does not have gives -1,
  // which callers must turn away before using the answer as an offset.
  if (ChartIs2D(chart)) return axis == 0 || axis == 1 ? first2D + axis * bytes : -1;
  return axis >= 0 && axis <= 2 ? first3D + axis * bytes : -1;
}

// Gives the number of a string, not its text. For axis 1 the grid form uses string 6 on every
// chart, while the title form uses 7 on 3-D charts. The default serves axis 2, as callers have
// checked the range through AxisBlockAt.
int16_t AxisHeading(Handle chart, int16_t axis, bool grid) {
  switch (axis) {
    case 0: return TypeOf(chart) == 8 ? 40 : 5;
    case 1: return grid || ChartIs2D(chart) ? 6 : 7;
    default: return 8;
  }
}

void SetHeading(ChartDialog record, Handle chart, int16_t axis, bool grid) {
  Str255 heading;
  GetIndexedString(heading, kFormTitles, AxisHeading(chart, axis, grid));
  ChartDlgSetText(record, "vTitle", heading);
}

constexpr uint8_t kTitlePositions[] = {0, 1, 2};
CodeMenu TitlePositionMenu(ChartDocument* d, Handle chart, int16_t axis) {
  // Each axis of a 3-D chart has its own menu: 14558, 14559 and 14560.
  if (!ChartIs2D(chart)) return {int16_t(14558 + axis), kTitlePositions, 3};
  const bool horizontal = IsChartHorizontal(d, chart);
  // In a horizontal chart the two axes change direction, so axis 1 then gets menu 14556 and axis 0
  // gets 14557.
  const bool across = axis == 0 ? !horizontal : horizontal;
  return {int16_t(across ? 14556 : 14557), kTitlePositions, 3};
}

// ---- 3-D view and depth: what the samples draw from while the form is open ----

ChartDocument* gPreviewDocument = nullptr;
Handle gPreviewChart = nullptr;
// Whole degrees as the form shows them; the chart record keeps 16.16.
int32_t gViewRotation = 0, gViewElevation = 0;
int16_t gDepthH = 0, gDepthV = 0;

// 16.16 degrees to whole degrees, halves away from zero.
int32_t WholeDegrees(int32_t fixed) {
  // Rounding the magnitude treats both signs alike: -1.5 degrees is -98304, and 98304 + 32768
  // shifts down to 2, giving -2. In 64 bits the lowest 32-bit value has a magnitude too.
  const int64_t magnitude = (std::llabs(int64_t(fixed)) + 0x8000) >> 16;
  return int32_t(fixed < 0 ? -magnitude : magnitude);
}
// The clamp keeps the product within 32 bits: -32768 x 65536 is exactly the lowest value.
int32_t FixedDegrees(int32_t degrees) { return int32_t(std::clamp<int32_t>(degrees, -32768, 32767)) * 65536; }

void Preview3DView(ChartUserAreaEvent* e) {
  // Drawn from the g variables and not from the fields, so View3DFilter must set them before it
  // asks for a redraw.
  if (e->event == kAreaDraw) DrawView3DPreview(gPreviewDocument, gPreviewChart, e->area, gViewRotation, gViewElevation);
  else if (e->event == kAreaClick) SysBeep(1);
  else e->answer = kAreaNotHandled;
}

// The angles are shown twice, in vHoriz and vVert and in rulh and rulv. A change of data is copied
// to the second pair and a click on one of the second pair back to its field, so the accept step
// can read the fields alone.
void View3DFilter(intptr_t dialog, EventRecord*, const char* object, int16_t formEvent) {
  if (formEvent == kFormDataChange) {
    gViewRotation = ChartDlgGetLong(dialog, "vHoriz");
    gViewElevation = ChartDlgGetLong(dialog, "vVert");
    ChartDlgSetLong(dialog, "rulh", gViewRotation);
    ChartDlgSetLong(dialog, "rulv", gViewElevation);
  } else if (formEvent == kFormClick && object != nullptr && std::strncmp(object, "rul", 3) == 0) {
    // The filter gets zero-terminated names, unlike the hit handlers, hence strcmp here.
    if (std::strcmp(object, "rulh") == 0) {
      gViewRotation = ChartDlgGetLong(dialog, "rulh");
      ChartDlgSetLong(dialog, "vHoriz", gViewRotation);
    } else if (std::strcmp(object, "rulv") == 0) {
      gViewElevation = ChartDlgGetLong(dialog, "rulv");
      ChartDlgSetLong(dialog, "vVert", gViewElevation);
    }
  } else {
    // Any other event leaves without a redraw.
    return;
  }
  ChartDlgEndUpdate(dialog);
  ChartDlgRedrawObject(dialog, "us1");
}

void PreviewDepth(ChartUserAreaEvent* e) {
  if (e->event != kAreaDraw) {
    // This sample only draws; clicks are handed back as not handled.
    e->answer = kAreaNotHandled;
    return;
  }
  DrawDepthPreview(e->area, gDepthH, gDepthV);
}

void DepthFilter(intptr_t dialog, EventRecord*, const char*, int16_t formEvent) {
  if (formEvent != kFormDataChange) return;
  // Clamped the same way as on acceptance, so the sample shows the offsets that would be stored.
  gDepthH = ClampShort(ChartDlgGetLong(dialog, "vHoriz"));
  gDepthV = ClampShort(ChartDlgGetLong(dialog, "vVert"));
  ChartDlgRedrawObject(dialog, "us1");
}

// Clears what the samples draw from once the form is closed.
struct PreviewScope {
  PreviewScope(ChartDocument* d, Handle chart) {
    gPreviewDocument = d;
    gPreviewChart = chart;
  }
  ~PreviewScope() {
    gPreviewDocument = nullptr;
    gPreviewChart = nullptr;
  }
};

// ---- The depth sample's drawing ----

void DepthColour(uint16_t r, uint16_t g, uint16_t b) {
  const RGBColor c{r, g, b};
  SetForeRGB(&c);
}

struct DepthBar {
  Rect r;
  RGBColor colour;
};

// The corners must follow one another around the face. It is filled and then outlined in black, so
// the foreground colour is black afterwards. If no polygon can be made, only this face is left
// out.
void DepthFace(const Point corners[4], const RGBColor& colour) {
  PolyHandle face = MakePolygon(corners, 4);
  if (face == nullptr) return;
  SetForeRGB(&colour);
  PaintPolygonArea(face);
  DepthColour(0, 0, 0);
  OutlinePolygon(face);
  DisposePolygon(face);
}

// Takes the horizontal coordinate first while Point holds the vertical one first, and clamps both,
// as adding an offset may leave the 16-bit range.
Point At(int32_t h, int32_t v) { return Point{ClampShort(v), ClampShort(h)}; }

}  // namespace presentation_forms

using namespace presentation_forms;

int16_t LegendPlaceOfPair(uint8_t horizontal, uint8_t vertical) {
  // Starts at 1, so the pair (0, 0) of row 0 gives 0 like any unknown pair. The pair (2, 5) gives
  // place 5.
  for (int16_t place = 1; place <= kLegendPlaces; ++place)
    if (kPlacePairs[place][0] == horizontal && kPlacePairs[place][1] == vertical) return place;
  return 0;
}

void LegendPairOfPlace(int16_t place, uint8_t* horizontal, uint8_t* vertical) {
  // A place out of range takes row 0 and writes the pair (0, 0); an accepted form does the same
  // while gLegendPlace is 0.
  if (place < 1 || place > kLegendPlaces) place = 0;
  *horizontal = kPlacePairs[place][0];
  *vertical = kPlacePairs[place][1];
}

int16_t RunLegendForm(ChartDocument* d, Handle object) {
  ChartOfObject c;
  if (const int16_t error = FindChart(object, &c)) return error;
  const uint8_t* legend = Bytes(c.chart) + kChartLegend;
  // Set before the form runs, because the opened step turns on this place's button and LegendHit
  // changes it from there.
  gLegendPlace = LegendPlaceOfPair(legend[kLegendHPlace], legend[kLegendVPlace]);
  auto prepare = [&](ChartDialog record) {
    ChartDlgFillList(record, "vTab", FourCC("STR#"), kLegendTabs);
    ChartDlgNewTextArray(record, "vList");
    Handle entries = LegendEntries(c.chart);
    for (int16_t n = 1; n <= StyleListCount(entries); ++n) {
      Str255 text;
      TextOfSlot(StyleItem(entries, n, kLegendEntryBytes) + kLegendEntryText, text);
      // Line -1 adds at the end, which keeps line n on entry n as StoreLegendTexts expects.
      ChartDlgSetTextElement(record, "vList", -1, text);
    }
    // No line is selected at first, which is why the title starts empty and the opened step
    // disables vChange.
    ChartDlgSetLong(record, "vList", 0);
    const uint8_t empty[1] = {0};
    ChartDlgSetText(record, "vTitle", empty);
  };
  auto opened = [&](ChartDialog dialog) {
    const uint8_t* l = Bytes(c.chart) + kChartLegend;
    ChartDlgBeginUpdate(dialog);
    ChartDlgSetLong(dialog, "vOrder", l[kLegendReverse] != 0 ? 1 : 0);
    ChartDlgSetLong(dialog, "vKey", l[kLegendBoxRight] != 0 ? 1 : 0);
    ChartDlgEnable(dialog, "vChange", 0);
    ChartDlgSetLong(dialog, "vDisplay", l[kLegendShown] != 0 ? 1 : 0);
    for (int16_t place = 1; place <= kLegendPlaces; ++place) {
      char name[5];
      PlaceButtonName(place, name);
      // Turns on one button at most; with place 0 all of them stay off.
      ChartDlgSetLong(dialog, name, place == gLegendPlace ? 1 : 0);
    }
    ChartDlgEndUpdate(dialog);
  };
  auto accept = [&](ChartDialog dialog) -> int16_t {
    BeginChange(d, c);
    uint8_t* l = Bytes(c.chart) + kChartLegend;
    l[kLegendShown] = ChartDlgGetLong(dialog, "vDisplay") != 0 ? 1 : 0;
    l[kLegendReverse] = ChartDlgGetLong(dialog, "vOrder") != 0 ? 1 : 0;
    l[kLegendBoxRight] = ChartDlgGetLong(dialog, "vKey") != 0 ? 1 : 0;
    LegendPairOfPlace(gLegendPlace, &l[kLegendHPlace], &l[kLegendVPlace]);
    // Derived and not asked for: horizontal code 2, found at places 1 and 5, stores 0, and any
    // other code stores 1.
    l[kLegendStacked] = l[kLegendHPlace] == 2 ? 0 : 1;
    // Last, because storing texts may allocate and move the chart block that l points into.
    return StoreLegendTexts(dialog, c.chart);
  };
  return AfterForm(RunForm("ct_Legend", 26, prepare, opened, LegendHit, accept), d, c, Rebound);
}

int16_t RunValueLabelsForm(ChartDocument* d, Handle object) {
  ChartOfObject c;
  if (const int16_t error = FindChart(object, &c)) return error;
  if (!ChartIs2D(c.chart)) return kChartNotServed;  // 3-D records keep no value labels
  const int16_t type = TypeOf(c.chart);
  // Chosen once from the type and shared by the prepare and accept steps, so an item is turned
  // back with the table it was opened with.
  const CodeMenu position = LabelPositionMenu(type), display = LabelDisplayMenu(type);
  const bool otherType = type != 6 && type != 8;
  auto prepare = [&](ChartDialog record) {
    const uint8_t* p = Bytes(c.chart);
    FillCodeMenu(record, "vPosition", position, OpeningItem(position, p[kChartLabelPosition], otherType));
    FillCodeMenu(record, "vDisplay", display, OpeningItem(display, p[kChartLabelDisplay], false));
    FillCodeMenu(record, "vOrient", kOrientMenu, OpeningItem(kOrientMenu, p[kChartLabelOrientation], false));
    Str255 format;
    TextOfSlot(p + kChartLabelFormat, format);
    FillChartFormatList(record, "vFormat", "vName", format);
  };
  auto hit = [](ChartDialog dialog, ConstStringPtr name) {
    if (ChartDlgHitIs(name, "vFormat")) TakeChartFormatLine(dialog, "vFormat", "vName");
  };
  auto accept = [&](ChartDialog dialog) -> int16_t {
    BeginChange(d, c);
    uint8_t* p = Bytes(c.chart);
    p[kChartLabelPosition] = CodeOfItem(position, ChartDlgGetLong(dialog, "vPosition"), p[kChartLabelPosition]);
    p[kChartLabelDisplay] = CodeOfItem(display, ChartDlgGetLong(dialog, "vDisplay"), p[kChartLabelDisplay]);
    p[kChartLabelOrientation] =
        CodeOfItem(kOrientMenu, ChartDlgGetLong(dialog, "vOrient"), p[kChartLabelOrientation]);
    Str255 format;
    ChartDlgGetText(dialog, "vName", format);
    // The address is taken afresh and not through p. If this fails, the three codes above are
    // already stored, and AfterForm lays the chart out all the same.
    return FormatCodesFromText(d, format, Bytes(c.chart) + kChartLabelDateCode);
  };
  return AfterForm(RunForm("ct_Values", 35, prepare, [](ChartDialog) {}, hit, accept), d, c, Relayout);
}

int16_t RunTipsForm(ChartDocument* d, Handle object) {
  ChartOfObject c;
  if (const int16_t error = FindChart(object, &c)) return error;
  // Must be set before RunForm, whose form name and steps depend on it.
  gTipsSecondFormat = HasSecondFormat(c.chart);
  const CodeMenu display = TipDisplayMenu(c.chart);
  auto prepare = [&](ChartDialog record) {
    const uint8_t* tips = Bytes(c.chart) + kChartTips;
    // A code without an item gives 0, which the maximum turns into item 1.
    FillCodeMenu(record, "vDisplay", display, std::max<int16_t>(ItemOfCode(display, tips[kTipDisplay]), 1));
    FillCodeMenu(record, "vMode", kTipModeMenu, std::max<int16_t>(ItemOfCode(kTipModeMenu, tips[kTipMode]), 1));
    Str255 format;
    TextOfSlot(tips + kTipValueFormat + kFormatHandle, format);
    FillChartFormatList(record, "vFormat", "vName", format);
    if (gTipsSecondFormat) {
      TextOfSlot(tips + kTipSecondFormat + kFormatHandle, format);
      FillChartFormatList(record, "vXFormat", "vXName", format);
    }
    ChartDlgSetLong(record, "vInTB", tips[kTipToolBar] != 0 ? 1 : 0);
    // The contents are a set of bits: 1 for vCat, 2 for vSer and 4 for vVal, so a value of 5 ticks
    // vCat and vVal. The accept step puts them together the same way.
    ChartDlgSetLong(record, "vCat", (tips[kTipContents] & 1) != 0 ? 1 : 0);
    ChartDlgSetLong(record, "vSer", (tips[kTipContents] & 2) != 0 ? 1 : 0);
    ChartDlgSetLong(record, "vVal", (tips[kTipContents] & 4) != 0 ? 1 : 0);
  };
  auto accept = [&](ChartDialog dialog) -> int16_t {
    BeginChange(d, c);
    uint8_t* tips = Bytes(c.chart) + kChartTips;
    // With the menu of one item the code is 0 whatever the field holds; otherwise no choice keeps
    // the stored code.
    tips[kTipDisplay] = display.count == 1 ? 0 : CodeOfItem(display, ChartDlgGetLong(dialog, "vDisplay"), tips[kTipDisplay]);
    tips[kTipMode] = CodeOfItem(kTipModeMenu, ChartDlgGetLong(dialog, "vMode"), tips[kTipMode]);
    tips[kTipToolBar] = ChartDlgGetLong(dialog, "vInTB") != 0 ? 1 : 0;
    tips[kTipContents] = uint8_t((ChartDlgGetLong(dialog, "vCat") != 0 ? 1 : 0) |
                                 (ChartDlgGetLong(dialog, "vSer") != 0 ? 2 : 0) |
                                 (ChartDlgGetLong(dialog, "vVal") != 0 ? 4 : 0));
    Str255 format;
    ChartDlgGetText(dialog, "vName", format);
    if (const int16_t error = FormatCodesFromText(d, format, Bytes(c.chart) + kChartTips + kTipValueFormat))
      return error;
    // Such charts keep the bytes of their second format, as their form has no field for it.
    if (!gTipsSecondFormat) return int16_t(0);
    ChartDlgGetText(dialog, "vXName", format);
    return FormatCodesFromText(d, format, Bytes(c.chart) + kChartTips + kTipSecondFormat);
  };
  // RunForm's answer is returned directly, so accepting the tips neither lays the chart out again
  // nor redraws it.
  return RunForm(gTipsSecondFormat ? "ct_TipsXY" : "ct_Tips", 42, prepare, UpdateTipValueObjects, TipsHit, accept);
}

int16_t RunAxisTitleForm(ChartDocument* d, int16_t axis, Handle object) {
  ChartOfObject c;
  if (const int16_t error = FindChart(object, &c)) return error;
  const int32_t at = AxisBlockAt(c.chart, axis, kChart2DTitles, kChart3DTitles, kTitleBytes);
  // A negative offset would reach in front of the record, so it is turned away before the form
  // opens.
  if (at < 0) return kChartBadAxis;
  const CodeMenu position = TitlePositionMenu(d, c.chart, axis);
  auto prepare = [&](ChartDialog record) {
    const uint8_t* p = Bytes(c.chart);
    FillCodeMenu(record, "vPos", position, std::max<int16_t>(ItemOfCode(position, p[at + kTitlePosition]), 1));
    FillCodeMenu(record, "vOrient", kOrientMenu,
                 std::max<int16_t>(ItemOfCode(kOrientMenu, p[at + kTitleOrientation]), 1));
    Str255 text;
    TextOfSlot(p + at + kTitleText, text);
    ChartDlgSetText(record, "vName", text);
    SetHeading(record, c.chart, axis, false);
  };
  auto accept = [&](ChartDialog dialog) -> int16_t {
    BeginChange(d, c);
    uint8_t* p = Bytes(c.chart);
    p[at + kTitlePosition] = CodeOfItem(position, ChartDlgGetLong(dialog, "vPos"), p[at + kTitlePosition]);
    p[at + kTitleOrientation] = CodeOfItem(kOrientMenu, ChartDlgGetLong(dialog, "vOrient"), p[at + kTitleOrientation]);
    Str255 text;
    ChartDlgGetText(dialog, "vName", text);
    // Last, since making or resizing the text may move the block p points into; for the same
    // reason it takes the handle and an offset instead of an address. An emptied field frees the
    // title's handle.
    return StoreTextInSlot(c.chart, at + kTitleText, text);
  };
  return AfterForm(RunForm("ct_Titles", 0, prepare, [](ChartDialog) {}, NoHits, accept), d, c, Relayout);
}

int16_t RunGridLinesForm(ChartDocument* d, int16_t axis, Handle object) {
  ChartOfObject c;
  if (const int16_t error = FindChart(object, &c)) return error;
  const int32_t at = AxisBlockAt(c.chart, axis, kChart2DGrids, kChart3DGrids, kGridBytes);
  if (at < 0) return kChartBadAxis;
  auto prepare = [&](ChartDialog record) {
    const uint8_t* p = Bytes(c.chart);
    ChartDlgSetLong(record, "vMajor", p[at + kGridMajorShown] != 0 ? 1 : 0);
    ChartDlgSetLong(record, "vMinor", p[at + kGridMinorShown] != 0 ? 1 : 0);
    SetHeading(record, c.chart, axis, true);
  };
  auto accept = [&](ChartDialog dialog) -> int16_t {
    BeginChange(d, c);
    uint8_t* p = Bytes(c.chart);
    // The two flags are independent: minor lines can be stored as shown while the major ones are
    // off.
    p[at + kGridMajorShown] = ChartDlgGetLong(dialog, "vMajor") != 0 ? 1 : 0;
    p[at + kGridMinorShown] = ChartDlgGetLong(dialog, "vMinor") != 0 ? 1 : 0;
    return int16_t(0);
  };
  return AfterForm(RunForm("ct_GridLines", 0, prepare, [](ChartDialog) {}, NoHits, accept), d, c, Rebound);
}

int16_t Run3DViewForm(ChartDocument* d, Handle object) {
  ChartOfObject c;
  if (const int16_t error = FindChart(object, &c)) return error;
  if (ChartIs2D(c.chart)) return kChartNotServed;
  // It needs a name to live until the function returns; a nameless one would clear the pointers
  // again at once.
  const PreviewScope scope(d, c.chart);
  // The form works in whole degrees, so accepting it untouched still stores 30.4 degrees as 30.
  gViewRotation = WholeDegrees(S32(Bytes(c.chart), kChartRotation));
  gViewElevation = WholeDegrees(S32(Bytes(c.chart), kChartElevation));
  auto prepare = [&](ChartDialog record) {
    ChartDlgSetLong(record, "vHoriz", gViewRotation);
    ChartDlgSetLong(record, "vVert", gViewElevation);
    ChartDlgSetLong(record, "rulh", gViewRotation);
    ChartDlgSetLong(record, "rulv", gViewElevation);
  };
  auto opened = [](ChartDialog dialog) {
    ChartDlgSetObjectProc(dialog, "us1", reinterpret_cast<intptr_t>(&Preview3DView));
  };
  auto accept = [&](ChartDialog dialog) -> int16_t {
    BeginChange(d, c);
    Put32(Bytes(c.chart), kChartRotation, uint32_t(FixedDegrees(ChartDlgGetLong(dialog, "vHoriz"))));
    Put32(Bytes(c.chart), kChartElevation, uint32_t(FixedDegrees(ChartDlgGetLong(dialog, "vVert"))));
    return int16_t(0);
  };
  return AfterForm(RunForm("ct_3DView", 15, prepare, opened, NoHits, accept, View3DFilter), d, c, Relayout);
}

int16_t RunDepthForm(ChartDocument* d, Handle object) {
  ChartOfObject c;
  if (const int16_t error = FindChart(object, &c)) return error;
  if (!ChartIs2D(c.chart)) return kChartNotServed;  // 3-D records keep no depth offsets
  // Loaded before the form runs: the prepare step shows these two, and the sample is drawn from
  // them until DepthFilter sees a change.
  gDepthH = S16(Bytes(c.chart), kChartDepthH);
  gDepthV = S16(Bytes(c.chart), kChartDepthV);
  auto prepare = [](ChartDialog record) {
    ChartDlgSetLong(record, "vHoriz", gDepthH);
    ChartDlgSetLong(record, "vVert", gDepthV);
  };
  auto opened = [](ChartDialog dialog) {
    ChartDlgSetObjectProc(dialog, "us1", reinterpret_cast<intptr_t>(&PreviewDepth));
  };
  auto accept = [&](ChartDialog dialog) -> int16_t {
    BeginChange(d, c);
    Put16(Bytes(c.chart), kChartDepthH, ClampShort(ChartDlgGetLong(dialog, "vHoriz")));
    Put16(Bytes(c.chart), kChartDepthV, ClampShort(ChartDlgGetLong(dialog, "vVert")));
    return int16_t(0);
  };
  return AfterForm(RunForm("ct_Depth", 20, prepare, opened, NoHits, accept, DepthFilter), d, c, Relayout);
}

bool IsPresentationForm(const char* form) {
  // Must agree with the tests in RunPresentationForm: a name added only here would run the depth
  // form, which is what remains when no test matches.
  static const char* const kForms[] = {"ct_Legend", "ct_Values",    "ct_Tips",   "ct_TipsXY",
                                       "ct_Titles", "ct_GridLines", "ct_3DView", "ct_Depth"};
  if (form == nullptr) return false;
  for (const char* name : kForms)
    if (std::strcmp(form, name) == 0) return true;
  return false;
}

int16_t RunPresentationForm(ChartDocument* d, Handle object, const char* form, int16_t axis) {
  if (!IsPresentationForm(form)) return kChartNotAvailable;
  // The tips form is chosen by the chart's type, whichever name was asked.
  if (std::strcmp(form, "ct_Legend") == 0) return RunLegendForm(d, object);
  if (std::strcmp(form, "ct_Values") == 0) return RunValueLabelsForm(d, object);
  // Comparing seven characters matches both "ct_Tips" and "ct_TipsXY".
  if (std::strncmp(form, "ct_Tips", 7) == 0) return RunTipsForm(d, object);
  if (std::strcmp(form, "ct_Titles") == 0) return RunAxisTitleForm(d, axis, object);
  if (std::strcmp(form, "ct_GridLines") == 0) return RunGridLinesForm(d, axis, object);
  if (std::strcmp(form, "ct_3DView") == 0) return Run3DViewForm(d, object);
  return RunDepthForm(d, object);
}

void DrawDepthPreview(const Rect& area, int16_t dh, int16_t dv) {
  RGBColor fore{};
  GetForeRGB(&fore);
  RgnHandle clip = NewRegion();
  if (clip != nullptr) GetClipRegion(clip);
  ClipToRect(&area);
  DepthColour(0xFFFF, 0xFFFF, 0xFFFF);
  PaintRectArea(&area);
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  // In an area 100 wide and 60 high the bars stand 15 pixels above the bottom: the first from 20
  // to 40 across and 30 high, the second from 60 to 80 and 20 high.
  const int32_t base = area.bottom - h / 4;
  const DepthBar bars[2] = {
      {Rect{ClampShort(base - h / 2), ClampShort(area.left + w / 5), ClampShort(base), ClampShort(area.left + 2 * w / 5)},
       RGBColor{0xFFFF, 0xFFFF, 0}},
      {Rect{ClampShort(base - h / 3), ClampShort(area.left + 3 * w / 5), ClampShort(base),
            ClampShort(area.left + 4 * w / 5)},
       RGBColor{0, 0xFFFF, 0xFFFF}}};
  // The side faces, then the top (or bottom) faces.
  if (dh != 0)
    for (const DepthBar& b : bars) {
      // The bar's own rectangle is its back, and the front is drawn shifted by dh and dv. A front
      // shifted to the right uncovers the left side, one shifted to the left the right side.
      const int32_t x = dh > 0 ? b.r.left : b.r.right;
      const Point corners[4] = {At(x, b.r.top), At(x + dh, b.r.top + dv), At(x + dh, b.r.bottom + dv),
                                At(x, b.r.bottom)};
      DepthFace(corners, b.colour);
    }
  if (dv != 0)
    for (const DepthBar& b : bars) {
      // Likewise a front shifted down uncovers the top and one shifted up the bottom.
      const int32_t y = dv > 0 ? b.r.top : b.r.bottom;
      const Point corners[4] = {At(b.r.left, y), At(b.r.right, y), At(b.r.right + dh, y + dv),
                                At(b.r.left + dh, y + dv)};
      DepthFace(corners, b.colour);
    }
  // The fronts come last so that they cover the parts of the faces behind them. With both offsets
  // 0 they are all that is drawn.
  for (const DepthBar& b : bars) {
    // A Rect leaves out its own right and bottom edge, so the extra pixel lets the front's outline
    // meet the edges of the faces.
    const Rect front{ClampShort(b.r.top + dv), ClampShort(b.r.left + dh), ClampShort(b.r.bottom + dv + 1),
                     ClampShort(b.r.right + dh + 1)};
    SetForeRGB(&b.colour);
    PaintRectArea(&front);
    DepthColour(0, 0, 0);
    OutlineRect(&front);
  }
  if (clip != nullptr) {
    // The saved clip has to be set before its region is freed.
    SetClipRegion(clip);
    FreeRegion(clip);
  }
  SetForeRGB(&fore);
}

void DrawView3DPreview(ChartDocument* d, Handle chart, const Rect& area, int32_t rotation, int32_t elevation) {
  if (chart == nullptr) return;
  const Rect inner{int16_t(area.top + 10), int16_t(area.left + 10), int16_t(area.bottom - 10),
                   int16_t(area.right - 10)};
  // An area of 20 pixels or less in either direction leaves nothing after the two insets of 10.
  if (inner.bottom <= inner.top || inner.right <= inner.left) return;
  UpdateChartPalette(d);
  // The angles are tried on a separate sample of the same type, so the user's chart keeps its own
  // until the form is accepted.
  Handle sample = nullptr;
  if (CreateSampleChart(d, TypeOf(chart), &inner, &sample) != 0 || sample == nullptr) return;
  // Stored before the sample is laid out and drawn, as both depend on them.
  Put32(Bytes(sample), kChartRotation, uint32_t(FixedDegrees(rotation)));
  Put32(Bytes(sample), kChartElevation, uint32_t(FixedDegrees(elevation)));
  Handle options = nullptr;
  // The sample takes over the chart's options; when they cannot be had, it is laid out with those
  // it was created with.
  if (GetChartOptions(d, &options, chart) == 0 && options != nullptr) {
    (void)SetChartOptions(d, options, sample);
    // The options handle was made for this call and is freed here, whether or not the sample took
    // the options.
    DisposeChartHandle(options);
  } else {
    (void)LayoutChart(d, sample);
  }
  (void)DrawChart(d, 0, 0, 0, sample);
  // Reached after either branch: the results above are dropped on purpose, so a failed layout or
  // drawing cannot leave the sample behind.
  DisposeChartRecord(d, &sample);
}
