/*
 * Draws a quick report's layout for editing, either as a list of columns and lines or as a cross
 * table of three by three cells. Clicks select cells, open the cell editor, drag column borders or
 * bring up the context menu. Commands arrive in Message, which offers them to the area first and
 * runs DoCommand if the area does not take them. A finished cell edit is only noted in pending_
 * and is carried out by OnIdle. Drawing lays out the grid again and then refreshes the menu
 * states, which depend on it.
 */
#include "quickreport/editor/qr_editor_view.h"

#include <algorithm>
#include <cstdlib>

#include "debugger/structure_lists.h"
#include "foundation/text/message_strings.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/port/vport.h"
#include "language/language.h"
#include "platform/tbx/events.h"
#include "quickreport/area/quick_report_area.h"
#include "quickreport/dialogs/qr_dialogs.h"
#include "quickreport/documents/qr_document_format.h"
#include "quickreport/editor/qr_cell_editor.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/output/qr_destinations.h"
#include "quickreport/run/qr_run.h"
#include "toolkit/toolkit.h"

namespace {

bool InRange(int32_t m, int32_t a, int32_t b) { return m >= a && m <= b; }

// The editing commands that are offered to the command method first.
bool OfferedEditingCommand(int32_t m) {
  // 2602 and 2607 are left out on purpose: each view's Message tests for them itself, and the list
  // view must first settle whether columns or lines are meant.
  return InRange(m, 2300, 2399) || InRange(m, 500, 512) || InRange(m, 1000, 1003) || m == 1005 || m == 2600 ||
         m == 2601 || InRange(m, 2603, 2606) || InRange(m, 2608, 2611);
}
bool OfferedWindowCommand(int32_t m) {
  return m == 1004 || InRange(m, 2000, 2008) || InRange(m, 2500, 2504) || m == 3002 || m == 3003 || m == 3006;
}

// Message 1001 (a typed size) as its size command.
int32_t SizeCommand(QuickReportArea* area, int32_t m) {
  if (m != 1001) return m;
  // A typed "12" becomes 2312, which FormatCommand reads back as size 12. Anything from 100 up
  // becomes 2399, so size 99 is the largest that can be asked for. Text without a number counts as
  // 0 and gives 2300.
  const int32_t n = std::atoi(area->CommandTextValue(1001).c_str());
  return n < 100 ? 2300 + n : 2399;
}

// Commands whose items and buttons carry an on-off value: choosing one
// turns the value over before the command is sent, which then reads it as
// the state asked for.
bool TogglesValue(int32_t n) {
  return InRange(n, 500, 502) || InRange(n, 506, 510) || n == 2602 || n == 2604 || n == 2605 || n == 2607 ||
         n == 3006;
}

// The numbers 3008 to 4008 are lent to the display formats of one context menu, 1001 at most. They
// are filled from the start without gaps, so the first empty text marks the end; ContextClick
// empties them again.
constexpr int32_t kFirstTemporaryItem = 3008;
// The display-format lists ('STR#') by the kind of value they format.
constexpr int16_t kNumberFormatList = 74;
constexpr int16_t kTextFormatList = 156;
constexpr int16_t kDateFormatList = 73;
constexpr int16_t kTimeFormatList = 148;
constexpr int16_t kPictureFormatList = 75;
constexpr int32_t kLastTemporaryItem = 4008;

// Copies by the length byte at the front of the Pascal string. BuildDisplayFormatMenu takes an
// empty result as the end of the list.
std::string IndexedItem(int16_t list, int16_t item) {
  Str255 text;
  GetIndexedString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The context menu and its sub-menus ('XMNU'): the sizes of 1001, 1006
// and 1007, the display formats.
constexpr int16_t kContextMenu = 14906;
constexpr int16_t kDisplayFormatMenu = 14910;
constexpr int32_t kDisplayFormatCommand = 3007;

// A result of 0 means the command has no size sub-menu, and AppendContextItem goes on to make an
// ordinary item for it.
int16_t SizeSubMenu(int32_t n) {
  switch (n) {
    case 1001: return 14907;
    case 1006: return 14908;
    case 1007: return 14909;
    default: return 0;
  }
}

// One item of the context menu: its text is the area's item text when it
// has one (the font name, the colour), else its command's title.
void AppendContextItem(VMenu* menu, VPort* port, QuickReportArea* area, int32_t n) {
  if (n == 0) {
    (void)new VMenuSeparator(menu);
    return;
  }
  // The sub-menu is filled from the area's temporary items, not from the list of numbers passed to
  // the runner. BuildDisplayFormatMenu must therefore have run for the clicked column before the
  // menu is built.
  if (n == kQRFormatSubMenu) {
    auto* sub = new VMenu(static_cast<VMenuBase*>(menu), port, 0, gHostResFile, kDisplayFormatMenu);
    for (int32_t item = kFirstTemporaryItem; item <= kLastTemporaryItem; ++item) {
      const std::string& text = area->Item(item).text;
      if (text.empty()) break;
      VStr<255> title;
      title.SetCString(text.c_str(), 0);
      (void)new VMenuTextItem(sub, item, &title, nullptr);
    }
    (void)new VMenuHierItem(menu, kDisplayFormatCommand, sub);
    return;
  }
  if (const int16_t id = SizeSubMenu(n)) {
    VStr<16> idText;
    idText.SetCString(std::to_string(id).c_str(), 0);
    (void)new VMenuHierItem(menu, port, n, &idText, nullptr, gHostResFile);
    return;
  }
  VStr<255> title;
  if (!area->Item(n).text.empty()) {
    title.SetCString(area->Item(n).text.c_str(), 0);
  } else if (VCommand* command = area->GetCommands()->Get(n)) {
    command->GetTitle(&title);
  }
  if (n == 1000) (void)new VMenuFontItem(menu, n, &title, nullptr, true);
  else if (n == 1002) (void)new VMenuColorItem(menu, n, &title, nullptr);
  else {
    auto* item = new VMenuTextItem(menu, n, &title, nullptr);
    // The item is told to show its value for the same commands that ContextClick turns over, so
    // both must keep using TogglesValue.
    if (TogglesValue(n)) item->SetShowsValue(true);
  }
}

// The framework's pop-up at the click: the chosen item reaches the view as
// a message from the menu (its owner), so nothing is left to answer.
int32_t FrameworkContextMenu(QREditorView* view, const std::vector<int32_t>& items, int32_t x, int32_t y) {
  // Without the resource file no menu can be made; 0 tells ContextClick that there is nothing to
  // send.
  if (gHostResFile == nullptr) return 0;
  VMeasuringPort port;
  auto* menu = new VMenu(static_cast<VFrame*>(view), &port, 0, gHostResFile, kContextMenu);
  for (int32_t n : items) AppendContextItem(menu, &port, view->Area(), n);
  int32_t sx = 0, sy = 0;
  view->GetScreenOrigin(&sx, &sy);
  (void)menu->PopUp(sx + x, sy + y, false);
  delete menu;
  return 0;
}

// A runner that returns a number leaves the sending to ContextClick, which also turns over the
// value of an on-off command. A runner whose menu has already sent its message must return 0, or
// the command would run twice.
QRContextMenuRunner gContextMenuRunner = FrameworkContextMenu;

// The common part of the context menus (when the report has columns).
void AppendCommonItems(std::vector<int32_t>* items) {
  // The leading 0 becomes a separator, so callers append this group directly after their own
  // items.
  for (int32_t n : {0, 1000, 1001, 1007, 1006, 1002, 2609}) items->push_back(n);
}

}  // namespace

void SetQRContextMenuRunner(QRContextMenuRunner runner) {
  // Null puts the framework's own pop-up back, so the pointer can be called without a test.
  gContextMenuRunner = runner ? runner : FrameworkContextMenu;
}

// ---- common part ----------------------------------------------------------------

QREditorView::QREditorView(QuickReportArea* area, VView* parent, bool withEditor)
    : VScrolledView(parent, nullptr), area_(area) {
  // With withEditor false no editor is made. The null tests in HandleKey, CloseEditor, EditCell
  // and CommitEdit cover that case and must stay.
  if (withEditor) editor_ = new QRCellEditor(this);
}

// The cell editor is a child: the view's destructor deletes it.
QREditorView::~QREditorView() = default;

QRDocument* QREditorView::Report() const { return area_->Report(); }

void QREditorView::Draw(VPort* port) { DrawContent(port, GetWidth(), GetHeight()); }

bool QREditorView::MouseDown(VMouseEvent& event) {
  // A primary press forgets an earlier secondary press, so a later secondary release is not
  // swallowed by mistake.
  contextPressTaken_ = 0;
  if (!event.IsSecondary()) Click(event.x, event.y, true, event.IsMultiClick());
  return true;
}

bool QREditorView::RightMouseDown(VMouseEvent& event) {
  (void)WaitMouseRelease();
  // Set before the menu runs, so that the release belonging to this press finds it and does not
  // open a second menu.
  contextPressTaken_ = 1;
  ContextClick(event.x, event.y);
  return true;
}

bool QREditorView::RightMouseUp(VMouseEvent& event) {
  // Where a press was handled, its release is swallowed once. A release that arrives without a
  // press opens the menu itself, so both kinds of event delivery end in one menu.
  if (contextPressTaken_ != 0) {
    contextPressTaken_ = 0;
    return true;
  }
  ContextClick(event.x, event.y);
  return true;
}

bool QREditorView::AcceptsDrop(void*, int32_t, const VPoint&) { return true; }

void QREditorView::DrawDropFeedback(VDropSite*, int32_t, const VRect*, const VPoint& point, int16_t state, VPort*) {
  if (state == 0) DragLeft();
  else DragOver(point.x, point.y);
}

void QREditorView::Drop(void*, int32_t, const VPoint& point) { Dropped(point.x, point.y); }

int32_t QREditorView::HandleKey(VKeyEvent& event) {
  // A hidden editor gets no keys; 0 then reports the key as unused.
  if (editor_ && editor_->IsVisible()) return editor_->HandleKey(event);
  return 0;
}

void QREditorView::OnIdle(int16_t) {
  if (pending_ == 0) return;
  const int32_t m = pending_;
  // Cleared before the message is sent, so that a new request made while the message is handled is
  // kept for the next idle turn instead of being wiped afterwards.
  pending_ = 0;
  Message(m);
}

void QREditorView::ScrollTo(int32_t sx, int32_t sy, bool notify, int16_t value) {
  // A call that leaves the position unchanged, as a layout update may make, keeps the editor open.
  // A real move hides it, and text not yet committed is not written to the report.
  if (sx != scrollX_ || sy != scrollY_) CloseEditor();
  VScrolledView::ScrollTo(sx, sy, notify, value);
}

void QREditorView::CloseEditor() {
  if (editor_) editor_->Hide();
}

// The column of a drop is handed out once and then forgotten. After that the answer is the column
// highlighted by a drag in progress, or 0 when there is none. In the list view a negative number
// means the column itself and a positive one the place in front of it.
int32_t QREditorView::LastClickedColumn() {
  if (lastClicked_ != 0) {
    const int32_t v = lastClicked_;
    lastClicked_ = 0;
    return v;
  }
  return highlighted_;
}

static int16_t DisplayFormatList(int16_t fieldType) {
  // The low byte alone decides. A type that is not listed gives 0, for which
  // BuildDisplayFormatMenu finds no formats and returns an empty list.
  switch (fieldType & 0xFF) {
    case 0: case 2: case 18: case 21: case 24: return kTextFormatList;
    case 1: case 8: case 9: case 14: case 15: case 16: case 25: case 26: case 27: case 28: case 29:
      return kNumberFormatList;
    case 3: case 10: case 19: return kPictureFormatList;
    case 4: case 17: return kDateFormatList;
    case 11: return kTimeFormatList;
    default: return 0;
  }
}

// Registers each format as a temporary command of the area, with its shown text and its value, and
// returns the numbers used. The context menu does not need the returned list, since
// AppendContextItem reads the items back from the area.
std::vector<int32_t> QREditorView::BuildDisplayFormatMenu(int16_t valueType) {
  const int16_t list = DisplayFormatList(valueType);
  // Each format: the text shown and the value the column takes. Texts and
  // numbers first offer the structure's named formats ("|name"); the date,
  // time and picture formats are stored as the one character of their
  // number in the list.
  std::vector<std::pair<std::string, std::string>> formats;
  const bool byText = list == kNumberFormatList || list == kTextFormatList;
  if (byText) {
    for (const std::string& named : NamedDisplayFormats()) formats.emplace_back(named, named);
  }
  // String list items count from 1. The test on list skips the loop for types without a format
  // list.
  for (int16_t i = 1; list != 0; ++i) {
    const std::string text = IndexedItem(list, i);
    if (text.empty()) break;
    // The third date format, for example, is shown by its text but stored as the single character
    // with code 3, while a number format is stored as the text itself.
    formats.emplace_back(text, byText ? text : std::string(1, char(i)));
  }
  std::vector<int32_t> items;
  for (const auto& [shown, value] : formats) {
    const int32_t n = kFirstTemporaryItem + int32_t(items.size());
    // Formats beyond number 4008 are dropped, so the clean-up loop in ContextClick reaches every
    // item set here.
    if (n > kLastTemporaryItem) break;
    VStr<255> title;
    title.SetCString(shown.c_str(), 0);
    (void)area_->AddCommand(n, &title);
    area_->SetItemText(n, shown);
    area_->SetItemTextValue(n, value);
    area_->EnableItem(n, true);
    items.push_back(n);
  }
  return items;
}

void QREditorView::ContextClick(int32_t x, int32_t y) {
  // The click selects the cell under the pointer first, and passing false for act keeps it from
  // opening the editor or starting a resize. UpdateMenus has to follow, so that the items are
  // enabled and checked for this new selection.
  Click(x, y, false, false);
  UpdateMenus();
  if (!area_->ContextMenuAllowed()) return;
  const std::vector<int32_t> items = ContextMenuItems(x, y);
  if (items.empty()) return;
  const int32_t chosen = gContextMenuRunner(this, items, x, y);
  if (chosen != 0) {
    // DoCommand reads the value as the state asked for, so it is turned over before sending. For a
    // visible column 2602 stands at 0, becomes 1 here, and the column is then hidden.
    if (TogglesValue(chosen)) area_->CheckItem(chosen, area_->CommandNumber(chosen) == 0);
    area_->AreaMessage(chosen);
  }
  // Emptied after the choice has been sent, while its text and value were still set. Left in
  // place, a list of 20 formats followed by one of 5 would show the old items 3013 to 3027 after
  // the new ones.
  for (int32_t n = kFirstTemporaryItem; n <= kLastTemporaryItem; ++n) {
    if (area_->Item(n).text.empty()) continue;
    area_->SetItemText(n, "");
    area_->SetItemTextValue(n, "");
    area_->EnableItem(n, false);
  }
}

void QREditorView::DragLeft() { highlighted_ = 0; }

void QREditorView::Dropped(int32_t, int32_t) { lastClicked_ = highlighted_; }

// Scrolls just far enough to show the rectangle, then shifts the rectangle itself if its right or
// bottom edge still lies outside. With a view 400 wide at scroll 0, content 1000 wide and a cell
// from 500 to 600, the new scroll is 200 and the cell needs no shift.
void QREditorView::ScrollIntoView(QRRect* r) {
  const int32_t visibleW = GetWidth(), visibleH = GetHeight();
  int32_t sx = scrollX_, sy = scrollY_;
  if (r->x + r->width > sx + visibleW) sx = std::min(r->x + r->width - visibleW, std::max(0, contentWidth_ - visibleW));
  // Tested after the right edge, so for a cell wider than the view the left edge wins.
  if (r->x < sx) sx = std::max(0, r->x);
  if (r->y + r->height > sy + visibleH) sy = std::min(r->y + r->height - visibleH, std::max(0, contentHeight_ - visibleH));
  if (r->y < sy) sy = std::max(0, r->y);
  if (sx != scrollX_ || sy != scrollY_) {
    // The fields are set directly, without this class's ScrollTo, which would close the editor.
    scrollX_ = sx;
    scrollY_ = sy;
    Invalidate(0);
  }
  const int32_t excessX = r->x + r->width - (scrollX_ + visibleW);
  if (excessX > 0) r->x -= excessX;
  const int32_t excessY = r->y + r->height - (scrollY_ + visibleH);
  if (excessY > 0) r->y -= excessY;
}

void QREditorView::EditCell(QRRect rect, const std::string& text, const QRStyle& style) {
  if (!editor_) return;
  // This may change the rectangle as well as the scroll position, so it must come before the
  // editor is placed. The rectangle is a copy, and the caller's stays as it was.
  ScrollIntoView(&rect);
  editor_->ShowAt(rect.x, rect.y, rect.width, rect.height, text, style.fontNumber,
                  int16_t(PointsToPixels(style.size)), (style.face & kFaceBold) != 0, (style.face & kFaceItalic) != 0,
                  (style.face & kFaceUnderline) != 0);
}

void QREditorView::BeginResize(int32_t column, int32_t x, int32_t y) {
  resizeColumn_ = column;
  resizeStartWidth_ = resizeWidth_ = ColumnWidth(column);
  resizeStartX_ = x;
  resizeStartY_ = y;
}

void QREditorView::ResizeTo(int32_t x, int32_t y) {
  if (resizeColumn_ < 0) return;
  // The width is reckoned from the start of the drag, not from the last step, so rounding and
  // limits do not add up. From a width of 80, a move 30 to the right gives 110, and a move 100 to
  // the left gives -20, which is raised to 10.
  int32_t width = resizeStartWidth_ + (x - resizeStartX_);
  // Moving more than 19 up or down from the starting point gives the old width back, which lets
  // the user abandon a drag without releasing at the exact spot.
  if (std::abs(y - resizeStartY_) > 19) width = resizeStartWidth_;
  if (width < 10) width = 10;
  if (width == resizeWidth_) return;
  resizeWidth_ = width;
  SetColumnWidth(resizeColumn_, width);
  Invalidate(0);
}

void QREditorView::TrackResize(int32_t column, int32_t x, int32_t y) {
  // The press's own point, read before the first still-down call lets the
  // next move through: else the border would lag the pointer by that move.
  Point start;
  GetMousePoint(&start);
  BeginResize(column, x, y);
  if (!MouseStillDown()) return;  // released already: the resize stays begun
  do {
    Point now;
    GetMousePoint(&now);
    // The two mouse points serve only for their difference, so they need not use the same
    // coordinates as x and y.
    ResizeTo(x + (now.h - start.h), y + (now.v - start.v));
  } while (MouseStillDown());
  // A negative column makes further ResizeTo calls do nothing.
  resizeColumn_ = -1;
}

bool QREditorView::RunBordersDialog(const QRBorderSet& initial, bool columns, bool rows, QRBorderSet* result) {
  // The leading :: picks the dialog function; without it the method would call itself.
  return ::RunBordersDialog(initial, columns, rows, result);
}

// Translates a command into a change with one field set, and answers false for anything that is
// not a format command so that DoCommand tries its other cases. Message has already turned 1001
// into a number from 2300 on, which is why 1001 does not appear here. The pairs of command and
// alignment must match those that UpdateFormatMenus checks.
bool QREditorView::FormatCommand(int32_t m, QRFormatChange* change) {
  QuickReportArea* a = area_;
  if (m >= 500 && m <= 502) {
    // The command's value is the state asked for (a button or menu item
    // has toggled it before it sends the command).
    const uint8_t bit = uint8_t(1 << (m - 500));
    if (a->CommandNumber(m) != 0) change->setFace = bit;
    else change->clearFace = bit;
  } else if (m == 503) change->justification = 10;
  else if (m == 504) change->justification = 11;
  else if (m == 505) change->justification = 9;
  else if (m == 512) change->justification = 0;
  else if (m == 511) change->clearFace = 0xFF;
  else if (m == 1000) change->fontName = a->CommandTextValue(1000);
  else if (m == 1002) change->color = a->CommandNumber(1002);
  else if (m == 1003) change->background = a->CommandNumber(1003);
  else if (m == 1005) change->alternate = a->CommandNumber(1005);
  else if (m >= 2300 && m <= 2399) change->size = int16_t(m - 2300);
  else return false;
  return true;
}

void QREditorView::UpdateFormatMenus(bool hasSelection, bool merged, const QRStyle& format) {
  QuickReportArea* a = area_;
  for (int32_t n = 100; n <= 103; ++n) a->EnableItem(n, true);
  for (int32_t n : {1000, 1001, 1002, 1003, 1005, 500, 501, 502, 503, 504, 505, 511, 512, 2609})
    a->EnableItem(n, hasSelection);
  for (int32_t n = 2300; n <= 2399; ++n) a->CheckItem(n, false);
  // Without a merged format the size marks stay cleared, and the other texts and checks keep their
  // former values.
  if (!hasSelection || !merged) return;
  // An empty text stands for a selection with several fonts; a size of 0 or less is shown as empty
  // in the same way.
  a->Item(1000).text = format.fontNumber == kMixedFontNumber ? std::string() : format.fontName;
  a->SetItemTextValue(1000, a->Item(1000).text);
  a->Item(1001).text = format.size <= 0 ? std::string() : std::to_string(format.size);
  a->SetItemTextValue(1001, a->Item(1001).text);
  // There are size commands up to 99, so a larger size appears in the text of 1001 but checks no
  // item.
  if (format.size > 0 && format.size < 100) a->CheckItem(2300 + format.size, true);
  a->CheckItem(511, format.face == 0);
  a->CheckItem(500, (format.face & kFaceBold) != 0);
  a->CheckItem(501, (format.face & kFaceItalic) != 0);
  a->CheckItem(502, (format.face & kFaceUnderline) != 0);
  a->SetItemValue(1002, format.color);
  a->CheckItem(503, format.alignment == 10);
  a->CheckItem(504, format.alignment == 11);
  a->CheckItem(505, format.alignment == 9);
  a->CheckItem(512, format.alignment == 0);
  a->SetItemValue(1003, format.background);
  a->SetItemValue(1005, format.alternateBackground < 0 ? int32_t(0xff000001) : format.alternateBackground);
}

void QREditorView::UpdateWindowMenus() { area_->UpdateWindowMenus(); }

bool QREditorView::DoCommand(int32_t n) {
  QRDocument* report = Report();
  switch (n) {
    case 2000:
      // The editor belongs to a cell of the report about to be replaced, so it is hidden first.
      CloseEditor();
      report->ResetReport();
      report->documentPath.clear();
      ClearSelection();
      Invalidate(0);
      return true;
    case 2001:
      CloseEditor();
      (void)OpenReportDocument(report, std::string());
      // Runs whether or not a document was opened, so the selection is lost even when the open
      // call does not succeed.
      ClearSelection();
      Invalidate(0);
      return true;
    case 2002: (void)SaveReportDocument(report); return true;
    case 2003: (void)SaveReportDocumentAs(report, std::string()); return true;
    case 2004: (void)RevertReportDocument(report); return true;
    case 2005: SetOKValue(RunHeadersFootersDialog(report) ? 1 : 0); return true;
    case 2006:
      // The report is marked as changed only when a destination exists and its page set-up answers
      // true.
      if (report->destination && report->destination->SetUpPage()) report->NotifyChange(false);
      return true;
    case 2007:
      CloseEditor();
      PreviewReport(report);
      return true;
    case 2008: RunReport(report); return true;
    default: break;
  }
  if (n >= 2500 && n <= 2504) {
    std::unique_ptr<QRDestination> d = MakeDestination(report, n);
    // When no destination is made, the report keeps the one it has. Otherwise the report takes
    // ownership of the new one and the old one is destroyed. Menus and view are refreshed in both
    // cases.
    if (d) {
      report->destination = std::move(d);
      report->NotifyChange(false);
    }
    UpdateMenus();
    Invalidate(0);
    return true;
  }
  return false;
}

// ---- list view --------------------------------------------------------------------

QRListView::QRListView(QuickReportArea* area, VView* parent, bool withEditor)
    : QREditorView(area, parent, withEditor) {}

// Changing selection_ alone neither tells the grid nor repaints, so code that sets it calls this
// afterwards.
void QRListView::Redraw() {
  grid_.ApplySelection(&selection_);
  Invalidate(0);
}

// Brings the grid in line with the report. It runs before drawing, hit tests of clicks and drags,
// and range checks, because columns or lines may have changed since the last call. The content
// height includes the ruler, while the grid's own coordinates begin below it.
void QRListView::RebuildAndLayout() {
  if (grid_.Rebuild(Report(), &selection_)) Invalidate(0);
  grid_.Layout(Report());
  const int32_t w = grid_.TotalWidth(), h = grid_.TotalHeight() + QRRuler::Height();
  if (w != contentWidth_ || h != contentHeight_) {
    contentWidth_ = w;
    contentHeight_ = h;
  }
}

void QRListView::DrawContent(VPort* port, int32_t visibleWidth, int32_t visibleHeight) {
  QRDocument* report = Report();
  // While the report is loading nothing is laid out or drawn.
  if (report->loading) return;
  RebuildAndLayout();
  // Must follow the layout, since the menu states read the grid's column and line counts.
  UpdateMenus();
  const int32_t rulerHeight = QRRuler::Height();
  const int32_t left = scrollX_, top = scrollY_;
  port->SetFillColor(17);
  port->SetFillPattern(6);
  port->PaintRect(left, top, visibleWidth, visibleHeight);
  for (int32_t k = 0; k < grid_.ColumnCount(); ++k) {
    const int32_t x = grid_.ColumnX(k);
    int32_t y = rulerHeight;
    for (int32_t g = 0; g < grid_.LineCount(); ++g) {
      // Grid column 0 holds the labels, so a report column is the grid column less one and the
      // labels get -1. A missing painter leaves the background showing, but its line height is
      // still added so that the lines below stay in place.
      if (QRCellPainter* p = grid_.Painter(k, g)) p->Draw(report, port, x, y, g, k - 1);
      y += grid_.LineHeight(g);
    }
  }
  port->SetPenPattern(6);
  port->SetPenColor(17);
  port->SetPenWidth(1);
  const int32_t labelWidth = grid_.ColumnWidth(0);
  for (int32_t k = 0; k < grid_.ColumnCount(); ++k) {
    const int32_t x = grid_.ColumnX(k) + grid_.ColumnWidth(k);
    port->DrawLine(x, rulerHeight, x, top + visibleHeight);
  }
  int32_t y = rulerHeight;
  for (int32_t g = 0; g < grid_.LineCount(); ++g) {
    y += grid_.LineHeight(g);
    port->DrawLine(labelWidth, y, left + visibleWidth, y);
  }
  const int32_t pageWidth = report->destination ? report->destination->PageWidth() : 0;
  if (pageWidth != 0) {
    port->SetPenColor(11);
    port->SetPenPattern(2);
    // The page edge is measured from the end of the label column, as that column is not part of
    // the page width.
    port->DrawLine(labelWidth + pageWidth, 0, labelWidth + pageWidth, 32000);
    port->SetPenColor(10);
    port->SetPenPattern(1);
  }
  // Drawn after the cells and at the scrolled top, so the ruler stays in view and covers cells
  // that have moved beneath it.
  ruler_.Draw(port, VRect(left, top, visibleWidth, rulerHeight), labelWidth, report->heightUnits);
  if (highlighted_ != 0) {
    const int32_t n = highlighted_;
    port->SetPenMode(2);
    port->SetPenColor(10);
    port->SetPenPattern(6);
    port->SetPenWidth(3);
    // A highlight of -2 frames column 2, and a highlight of 2 draws a line at its left edge, where
    // a dropped column would go in.
    if (n < 0) port->FrameRectValues(grid_.ColumnX(-n), rulerHeight, grid_.ColumnWidth(-n), grid_.TotalHeight());
    else port->DrawLine(grid_.ColumnX(n), rulerHeight, grid_.ColumnX(n), rulerHeight + grid_.TotalHeight());
    // Pen mode and width are put back so that later drawing through the same port is not affected.
    port->SetPenMode(0);
    port->SetPenWidth(1);
  }
}

// Handles both ordinary and context clicks. Zone 1 is the inside of a cell, zone 2 its left border
// and zone 4 its right border, as the choice of the resized column below shows. A first click
// selects a cell, and a further click on the same single cell opens the editor.
void QRListView::Click(int32_t px, int32_t py, bool act, bool doubleClick) {
  QRDocument* report = Report();
  RebuildAndLayout();
  const int32_t y = py - QRRuler::Height();
  int32_t k = -1, g = -1, zone = 0;
  grid_.HitTest(px, y, &k, &g, &zone);
  // A context click on a border must not start a resize, so it is treated as a click outside the
  // cells and clears the selection.
  if (!act && zone != 1) zone = 0;
  if (zone == 1) {
    // The first press of the double click has already selected this heading, so 2603 finds its
    // column through the selection.
    if (act && doubleClick && g == 0) {
      Message(2603);
      return;
    }
    if (act && selection_.IsSingleCell(k, g) && k >= 1 && g >= 1) {
      const bool refused = g == 2 && report->GetColumnSource(int16_t(k - 1)) == nullptr;
      if (!refused) {
        QRCellPainter* p = grid_.Painter(k, g);
        std::string text;
        p->GetText(report, g, k - 1, &text);
        QRStyle style;
        p->GetFormat(report, g, k - 1, &style);
        QRRect r = grid_.CellRect(k, g);
        // Cell rectangles start below the ruler, but the editor is placed in the view's
        // coordinates.
        r.y += QRRuler::Height();
        EditCell(r, text, style);
        return;
      }
    }
    CloseEditor();
    selection_ = QRSelection{k, k, g, g};
  } else if (act && (zone == 2 || zone == 4)) {
    CloseEditor();
    // The left border of column k is the right border of the column before it, so dragging it
    // changes that column's width.
    const int32_t column = zone == 2 ? k - 1 : k;
    TrackResize(column, px, py);
    return;
  } else {
    CloseEditor();
    if (!selection_.Empty()) selection_.Clear();
  }
  Redraw();
}

bool QRListView::SetSelection(int32_t firstColumn, int32_t firstLine, int32_t lastColumn, int32_t lastLine) {
  RebuildAndLayout();
  const int32_t columns = grid_.ColumnCount(), lines = grid_.LineCount();
  if (firstColumn < 0 || firstColumn >= columns || lastColumn < firstColumn || lastColumn >= columns) return false;
  if (firstLine < 0 || firstLine >= lines || lastLine < firstLine || lastLine >= lines) return false;
  // The structure lists both columns before both lines, unlike the parameters of this method.
  selection_ = QRSelection{firstColumn, lastColumn, firstLine, lastLine};
  Redraw();
  return true;
}

void QRListView::ClearSelection() {
  selection_.Clear();
  Redraw();
}

// An empty list means no menu, as on a column border. Besides choosing the items, this prepares
// the area for the menu: it registers the display formats of the clicked column and sets the
// checks for hidden lines.
std::vector<int32_t> QRListView::ContextMenuItems(int32_t x, int32_t y) {
  std::vector<int32_t> items;
  int32_t k = -1, g = -1, zone = 0;
  grid_.HitTest(x, y - QRRuler::Height(), &k, &g, &zone);
  if (zone == 2 || zone == 4) return items;
  const bool columns = Report()->ColumnCount() > 0;
  if (g < 0 || k < 0) {
    items.push_back(2608);
    return items;
  }
  if (k >= 1 && g == 0) {
    for (int32_t n : {2600, 2603, 2601, 2602, 0, 2604, 2605}) items.push_back(n);
    AppendCommonItems(&items);
    items.push_back(kQRFormatSubMenu);
    // Must run before the menu is shown, because kQRFormatSubMenu itself carries no formats; they
    // are read from the area.
    BuildDisplayFormatMenu(Report()->GetColumnType(int16_t(k - 1)));
  } else if (k >= 1) {
    for (int32_t n : {506, 507, 509, 508, 510}) items.push_back(n);
    AppendCommonItems(&items);
    items.push_back(kQRFormatSubMenu);
    BuildDisplayFormatMenu(Report()->GetColumnType(int16_t(k - 1)));
  } else {
    items.push_back(2608);
    if (g >= 1 && columns) {
      items.push_back(2607);
      const int16_t line = GridLineToReportLine(g, Report()->breakLineCount);
      // The line number -3 has to be replaced by kLineLastBreak before the report is asked, here
      // as in DoCommand and UpdateMenus. A number of 0 is not looked up and counts as not hidden.
      const bool hidden = line != 0 && Report()->GetLineHidden(line == -3 ? kLineLastBreak : line);
      area_->CheckItem(2607, hidden);
      // 2602 is set along with 2607 because DoCommand reads the state of 2602 for lines too.
      area_->CheckItem(2602, hidden);
      if (g >= 3 && g < Report()->breakLineCount + 2) items.push_back(2610);
    }
    if (columns) AppendCommonItems(&items);
  }
  return items;
}

// Shows beforehand what a click would do: 9008 over a border that can be dragged, 1 over the one
// selected cell, where a click edits, and 0 elsewhere.
int32_t QRListView::CursorAt(int32_t x, int32_t y) {
  int32_t k = -1, g = -1, zone = 0;
  grid_.HitTest(x, y - QRRuler::Height(), &k, &g, &zone);
  if (zone == 2 || zone == 4) return 9008;
  if (zone == 1 && selection_.IsSingleCell(k, g)) return 1;
  return 0;
}

void QRListView::DragOver(int32_t x, int32_t) {
  RebuildAndLayout();
  previousHighlighted_ = highlighted_;
  highlighted_ = grid_.InsertionPoint(x);
  // A drag sends many moves, and the view is repainted only when the insertion place changes.
  if (highlighted_ != previousHighlighted_) Invalidate(0);
}

void QRListView::DragLeft() {
  if (highlighted_ != 0) Invalidate(0);
  highlighted_ = 0;
}

void QRListView::Dropped(int32_t x, int32_t y) {
  // Works out the insertion place for the drop point itself, which may differ from the last move.
  // It is then saved for LastClickedColumn before DragLeft clears the highlight.
  DragOver(x, y);
  lastClicked_ = highlighted_;
  DragLeft();
}

int32_t QRListView::ColumnWidth(int32_t column) { return grid_.ColumnWidth(column); }

void QRListView::SetColumnWidth(int32_t column, int32_t width) {
  if (QRGridColumn* c = grid_.Column(column)) {
    c->width = int16_t(width);
    // Each painter holds a copy of the width, so the copies must change with the column or cells
    // would be drawn at the old size.
    for (auto& p : c->painters)
      if (p) p->width = int16_t(width);
  }
  // The label column has no counterpart in the report, so its width lives in the grid alone.
  if (column >= 1) Report()->SetColumnWidth(int16_t(column - 1), int16_t(width));
}

// Writes the editor's text into the first selected cell, which is the one Click opened it for.
// Without an editor, a selection or a painter nothing is written.
void QRListView::CommitEdit() {
  if (!editor_ || selection_.Empty()) return;
  const int32_t k = selection_.firstColumn, g = selection_.firstLine;
  QRCellPainter* p = grid_.Painter(k, g);
  if (p == nullptr) return;
  const QRRect before = grid_.CellRect(k, g);
  p->SetText(Report(), g, k - 1, editor_->Text());
  grid_.Layout(Report());
  const QRRect after = grid_.CellRect(k, g);
  // New text can change the size of the cell. The editor then follows the new rectangle, so that
  // it goes on covering the cell.
  if (!(after == before)) {
    editor_->MoveTo(after.x, after.y + QRRuler::Height(), after.width, after.height);
    Invalidate(0);
  }
}

bool QRListView::CommonTotalBits(uint8_t* bits) { return grid_.CommonTotalBits(Report(), bits); }

// Sorts a message into commands, which the area may take over before DoCommand sees them, and the
// two steps of a cell edit. The size and the meaning of 2602 are settled first, so the area is
// offered the final number.
bool QRListView::Message(int32_t m) {
  m = SizeCommand(area_, m);
  const bool fromColumns = m == 2602;
  // A selection that begins in the label column means whole lines, so hiding columns becomes
  // hiding lines.
  if (m == 2602 && !selection_.Empty() && selection_.firstColumn == 0) m = 2607;
  if (m == 2607) {
    // A message sent as 2607 carries its state in its own item. It is copied to 2602, from which
    // DoCommand reads the state for both commands; a message sent as 2602 already has it there.
    if (!fromColumns) area_->CheckItem(2602, area_->ItemChecked(2607));
    if (area_->OfferCommand(m)) return true;
    return DoCommand(m);
  }
  if (OfferedEditingCommand(m) || m == 2602) {
    if (area_->OfferCommand(m)) return true;
    return DoCommand(m);
  }
  if (m == kQRCommitEdit) {
    CommitEdit();
    return true;
  }
  if (OfferedWindowCommand(m)) {
    if (area_->OfferCommand(m)) return true;
    return DoCommand(m);
  }
  if (m == kQRCommitRequest) {
    // The editor sends this from inside its own key handling, so the work is put off until OnIdle.
    pending_ = kQRCommitEdit;
    return true;
  }
  // Other positive numbers are reported as handled although nothing is done for them.
  return m > 0;
}

void QRListView::AddFormulaColumn(int32_t position) {
  (void)position;
  Handle tokens = AllocHandle(0);
  (void)RefreshHandleCopy(Report()->table, &tokens, 3);
  if (tokens != nullptr) FreeHandle(tokens);
  SetOKValue(0);
}

void QRListView::EditColumnFormula(int32_t column) {
  QRDocument* report = Report();
  if (column < 0 || column >= report->ColumnCount()) return;
  std::string text;
  report->GetSourceText(int16_t(column), &text, false);
  TokenStream tokens = nullptr;
  if (ParseFormula(nullptr, &tokens, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), 0) != 0)
    tokens = nullptr;
  (void)RefreshHandleCopy(report->table, &tokens, 3);
  if (tokens != nullptr) DisposeTokenStream(tokens);
  SetOKValue(0);
}

// Works in two passes over the selected cells, leaving out labels and headings. The first merges
// their borders into the starting state of the dialog and finds how far the selection reaches; the
// second writes the result back cell by cell.
void QRListView::BordersDialog() {
  QRDocument* report = Report();
  bool any = false;
  QRBorderSet start;
  int32_t firstK = -1, lastK = -1, firstG = -1, lastG = -1;
  for (int32_t k = 1; k < grid_.ColumnCount(); ++k) {
    for (int32_t g = 1; g < grid_.LineCount(); ++g) {
      QRCellPainter* p = grid_.Painter(k, g);
      if (p == nullptr || !p->selected) continue;
      QRBorderSet set;
      report->GetBorders(int16_t(k - 1), GridLineToReportLine(g, report->breakLineCount), &set);
      if (!any) start = set;
      else start.MergeWith(set);
      if (firstK < 0 || k < firstK) firstK = k;
      lastK = std::max(lastK, k);
      if (firstG < 0 || g < firstG) firstG = g;
      lastG = std::max(lastG, g);
      any = true;
    }
  }
  if (!any) return;
  QRBorderSet result;
  // The two flags tell the dialog whether more than one column or line is involved. Cancelling
  // leaves the borders untouched.
  if (!RunBordersDialog(start, lastK > firstK, lastG > firstG, &result)) return;
  for (int32_t k = 1; k < grid_.ColumnCount(); ++k) {
    for (int32_t g = 1; g < grid_.LineCount(); ++g) {
      QRCellPainter* p = grid_.Painter(k, g);
      if (p == nullptr || !p->selected) continue;
      const int16_t line = GridLineToReportLine(g, report->breakLineCount);
      QRBorderSet set;
      report->GetBorders(int16_t(k - 1), line, &set);
      for (int i = 0; i < 6; ++i) {
        const QRBorder& b = result.borders[i];
        // A border still mixed in the result was not decided in the dialog, so each cell keeps its
        // own there.
        if (b.style == kBorderMixed) continue;
        set.borders[i] = b;
      }
      report->SetBorders(int16_t(k - 1), line, set);
    }
  }
}

void QRListView::BreakPropertiesDialog() {
  if (selection_.Empty() || selection_.firstLine < 3) return;
  const int16_t level = int16_t(selection_.firstLine - 2);
  int16_t edited = 0;
  if (RunBreakDialog(Report()->GetBreakAction(level), &edited)) Report()->SetBreakAction(level, edited);
}

bool QRListView::DoCommand(int32_t m) {
  QRDocument* report = Report();
  QRFormatChange change;
  if (FormatCommand(m, &change)) {
    // With nothing selected the command still counts as handled, so the caller does not look
    // further.
    if (selection_.Empty()) return true;
    if (grid_.ApplyFormat(report, change)) Redraw();
    return true;
  }
  if (m >= 506 && m <= 510) {
    // Commands 506 to 510 stand for the bits 1, 2, 4, 8 and 16. The first argument after the
    // report holds the bits to set, the second those to clear.
    const uint8_t bit = uint8_t(1 << (m - 506));
    if (area_->CommandNumber(m) != 0) grid_.ApplyTotalBits(report, bit, 0);
    else grid_.ApplyTotalBits(report, 0, bit);
    Redraw();
    return true;
  }
  const int32_t first = selection_.firstColumn, last = selection_.lastColumn;
  switch (m) {
    case 2600: AddFormulaColumn(-1); return true;
    case 2608: AddFormulaColumn(-2); return true;
    case 2603:
      if (!selection_.Empty()) EditColumnFormula(std::max(first, int32_t(1)) - 1);
      return true;
    case 2601:
      grid_.DeleteSelectedColumns(report);
      // The old selection would name columns that are gone or have moved up, so it is dropped.
      ClearSelection();
      return true;
    case 2602:
      // Starts at 1 at the earliest because the label column is not a report column. The test for
      // an empty selection is needed since first and last are read without one.
      for (int32_t k = std::max(first, int32_t(1)); !selection_.Empty() && k <= last; ++k)
        report->SetColumnHidden(int16_t(k - 1), area_->CommandNumber(2602) != 0);
      Redraw();
      return true;
    case 2607:
      for (int32_t g = selection_.firstLine; !selection_.Empty() && g <= selection_.lastLine; ++g) {
        const int16_t line = GridLineToReportLine(g, report->breakLineCount);
        if (line != 0) report->SetLineHidden(line == -3 ? kLineLastBreak : line, area_->CommandNumber(2602) != 0);
      }
      Redraw();
      return true;
    case 2604:
      if (!selection_.Empty()) grid_.SetRepeatedValues(report, area_->CommandNumber(2604) != 0, first, last);
      Redraw();
      return true;
    case 2605:
    case 3006: {
      const bool on = area_->CommandNumber(m) != 0;
      // The two commands ask for opposite things: 2605 switched on makes the widths automatic,
      // 3006 switched on makes them fixed.
      const bool automatic = m == 2605 ? on : !on;
      if (!selection_.Empty()) grid_.SetWidths(report, automatic, first, last);
      Redraw();
      return true;
    }
    case 2606:
      for (int32_t k = std::max(first, int32_t(1)); !selection_.Empty() && k <= last; ++k)
        report->SetColumnFormat(int16_t(k - 1), area_->CommandTextValue(2606));
      Redraw();
      return true;
    case 2609: BordersDialog(); Redraw(); return true;
    case 2610: BreakPropertiesDialog(); Redraw(); return true;
    case 2611: area_->RunFormattingDialog(); return true;
    case 3002:
    case 3003: {
      if (selection_.Empty() || first < 1 || first != last) return true;
      const bool right = m == 3003;
      // Grid columns count from 1, so with four columns a move to the left is refused for 1 and a
      // move to the right for 4. Refusing still answers true.
      if ((!right && first == 1) || (right && first == report->ColumnCount())) return true;
      report->MoveColumn(int16_t(first - 1), right);
      const int32_t next = right ? first + 1 : first - 1;
      // The whole moved column stays selected.
      selection_ = QRSelection{next, next, 0, 0};
      // The grid must show the new column order before Redraw applies the selection to it.
      RebuildAndLayout();
      Redraw();
      return true;
    }
    default: return QREditorView::DoCommand(m);
  }
}

// Runs with each drawing and before a context menu, so it must leave the report unchanged. It
// derives the enabled and checked states from the selection and keeps an open editor over its
// cell.
void QRListView::UpdateMenus() {
  QuickReportArea* a = area_;
  QRDocument* report = Report();
  UpdateWindowMenus();
  // Joined with the area's own state, so a command the area has switched off is not switched on
  // here.
  a->EnableItem(2611, a->CommandState(2611) && grid_.ColumnCount() > 1);
  const bool hasSelection = !selection_.Empty();
  const bool oneColumn = hasSelection && selection_.firstColumn == selection_.lastColumn && selection_.firstColumn >= 1;
  a->EnableItem(2600, oneColumn);
  a->EnableItem(2601, oneColumn);
  a->EnableItem(2603, oneColumn);
  // Hiding applies to whole columns or lines, so the selection must begin in the headings or in
  // the labels.
  a->EnableItem(2602, grid_.ColumnCount() > 1 && hasSelection &&
                          (selection_.firstColumn == 0 || selection_.firstLine == 0));
  a->EnableItem(2604, hasSelection && selection_.lastColumn >= 1);
  a->EnableItem(2605, hasSelection && selection_.lastColumn >= 1);
  QRStyle format;
  const bool merged = hasSelection && report->ColumnCount() > 0 && grid_.MergedFormat(report, &format);
  UpdateFormatMenus(hasSelection, merged, format);
  uint8_t bits = 0;
  const bool totals = CommonTotalBits(&bits);
  for (int32_t n = 506; n <= 510; ++n) {
    a->EnableItem(n, totals);
    a->CheckItem(n, totals && ((bits >> (n - 506)) & 1) != 0);
  }
  a->EnableItem(3002, oneColumn && selection_.firstColumn != 1);
  a->EnableItem(3003, oneColumn && selection_.firstColumn != report->ColumnCount());
  a->EnableItem(2610, hasSelection && selection_.firstColumn == 0 && selection_.firstLine >= 3 &&
                          selection_.lastLine != report->breakLineCount + 2);
  // Each flag starts as true when there is a selection and falls at the first item that disagrees,
  // so a check mark means the whole selection shares the state.
  bool allHidden = hasSelection, allAuto = hasSelection, allRepeat = hasSelection;
  for (int32_t k = 1; hasSelection && k < grid_.ColumnCount(); ++k) {
    for (int32_t g = 1; g < grid_.LineCount(); ++g) {
      QRCellPainter* p = grid_.Painter(k, g);
      if (p == nullptr || !p->selected) continue;
      const int16_t line = GridLineToReportLine(g, report->breakLineCount);
      // A cell counts as hidden when either its column or its line is hidden.
      const bool hidden = report->GetColumnHidden(int16_t(k - 1)) ||
                          (line != 0 && report->GetLineHidden(line == -3 ? kLineLastBreak : line));
      if (!hidden) allHidden = false;
    }
    // Widths and repeated values belong to columns, so they are tested by the selected range and
    // not by the marks of single cells.
    if (k >= selection_.firstColumn && k <= selection_.lastColumn) {
      if (!report->GetAutoWidth(int16_t(k - 1))) allAuto = false;
      if (!report->GetRepeatValues(int16_t(k - 1))) allRepeat = false;
    }
  }
  a->CheckItem(2602, allHidden);
  a->CheckItem(2605, allAuto);
  a->CheckItem(2604, allRepeat);
  // The layout may have moved the cell since the editor was placed, so the editor is put over it
  // again.
  if (editor_ && editor_->IsVisible() && hasSelection) {
    const QRRect r = grid_.CellRect(selection_.firstColumn, selection_.firstLine);
    editor_->MoveTo(r.x, r.y + QRRuler::Height(), r.width, r.height);
  }
}

// ---- cross-table view ------------------------------------------------------------

QRCrossView::QRCrossView(QuickReportArea* area, VView* parent, bool withEditor)
    : QREditorView(area, parent, withEditor) {}

// The cross grid holds its selection itself, so there is nothing to pass on before repainting.
void QRCrossView::Redraw() { Invalidate(0); }

bool QRCrossView::SelectCell(int32_t n) {
  const bool changed = grid_.SelectCell(n);
  if (changed) Redraw();
  return changed;
}

// The number -1 stands for no cell.
void QRCrossView::ClearSelection() { SelectCell(-1); }

void QRCrossView::DrawContent(VPort* port, int32_t visibleWidth, int32_t visibleHeight) {
  QRDocument* report = Report();
  if (report->loading) return;
  // The content size is taken over when the layout reports a change, and otherwise stays as it is.
  if (grid_.Layout(report)) {
    contentWidth_ = grid_.TotalWidth();
    contentHeight_ = grid_.TotalHeight() + QRRuler::Height();
  }
  UpdateMenus();
  const int32_t rulerHeight = QRRuler::Height();
  port->SetFillColor(17);
  port->SetFillPattern(6);
  port->PaintRect(scrollX_, scrollY_, visibleWidth, visibleHeight);
  port->SetFillRGB(0xFFFFFF);
  port->PaintRect(0, rulerHeight, grid_.TotalWidth(), grid_.TotalHeight());
  int32_t x = 0;
  for (int32_t i = 0; i < 3; ++i) {
    int32_t y = rulerHeight;
    for (int32_t j = 0; j < 3; ++j) {
      if (QRCellPainter* p = grid_.Painter(j * 3 + i)) p->Draw(report, port, x, y, 0, 0);
      y += grid_.LineHeight(j);
    }
    x += grid_.ColumnWidth(i);
  }
  port->SetPenColor(10);
  port->SetPenPattern(6);
  port->SetPenWidth(1);
  int32_t y = rulerHeight;
  for (int32_t j = 0; j < 3; ++j) {
    y += grid_.LineHeight(j);
    port->DrawLine(0, y, grid_.TotalWidth(), y);
  }
  x = 0;
  for (int32_t i = 0; i < 3; ++i) {
    x += grid_.ColumnWidth(i);
    port->DrawLine(x, rulerHeight, x, rulerHeight + grid_.TotalHeight());
  }
  const int32_t pageWidth = report->destination ? report->destination->PageWidth() : 0;
  if (pageWidth != 0) {
    port->SetPenColor(11);
    port->SetPenPattern(2);
    port->DrawLine(pageWidth, 0, pageWidth, 32000);
    port->SetPenColor(10);
    port->SetPenPattern(1);
  }
  ruler_.Draw(port, VRect(scrollX_, scrollY_, visibleWidth, rulerHeight), 0, report->heightUnits);
}

void QRCrossView::Click(int32_t px, int32_t py, bool act, bool) {
  QRDocument* report = Report();
  grid_.Layout(report);
  int32_t n = -1, zone = 0;
  grid_.HitTest(px, py - QRRuler::Height(), &n, &zone);
  if (!act && zone != 1) zone = 0;
  const bool editable = n == 1 || n == 2 || n == 3 || n == 4 || n == 6;
  // The cell must already be selected and be the first one selected, so the first click selects
  // and the next one edits.
  if (zone == 1 && act && editable && grid_.IsSelected(n) && grid_.FirstSelected() == n) {
    bool accepts = true;
    // Cells 1, 3 and 4 stand for the report columns 0, 1 and 2 and can be edited only when their
    // column has a source. Cells 2 and 6 need none.
    if (n == 1 || n == 3 || n == 4) accepts = report->GetColumnSource(int16_t(n == 1 ? 0 : n == 3 ? 1 : 2)) != nullptr;
    if (!accepts) return;
    grid_.SelectCell(n);
    QRRect r = grid_.CellRect(n);
    // The editor is made slightly larger than the cell, up and to the left. CommitEdit uses the
    // same offsets and must be changed together with this line.
    r.x -= 1, r.y -= 2, r.width += 1, r.height += 2;
    r.y += QRRuler::Height();
    QRCellPainter* p = grid_.Painter(n);
    std::string text;
    p->GetText(report, 0, 0, &text);
    QRStyle style;
    p->GetFormat(report, 0, 0, &style);
    EditCell(r, text, style);
    return;
  }
  if (act && (zone == 2 || zone == 4)) {
    CloseEditor();
    // For cell 5 the left border gives column 1 and the right border column 2. The left border of
    // the first column gives -1 and is ignored.
    const int32_t column = zone == 2 ? n % 3 - 1 : n % 3;
    if (column < 0) return;
    TrackResize(column, px, py);
    return;
  }
  CloseEditor();
  // A click outside the cells passes -1 and so clears the selection.
  grid_.SelectCell(zone != 0 ? n : -1);
  Redraw();
}

std::vector<int32_t> QRCrossView::ContextMenuItems(int32_t x, int32_t y) {
  std::vector<int32_t> items;
  int32_t n = -1, zone = 0;
  grid_.HitTest(x, y - QRRuler::Height(), &n, &zone);
  if (zone == 2 || zone == 4) return items;
  items.push_back(2605);
  if (n == 1 || n == 3 || n == 4) items.push_back(2603);
  items.push_back(0);
  // These are the cells that hold totals, the same ones CellTotalBits and DoCommand list.
  if (n == 4 || n == 5 || n == 7) {
    for (int32_t i : {506, 507, 509, 508, 510}) items.push_back(i);
    items.push_back(0);
  }
  for (int32_t i : {1000, 1001, 1007, 1006, 1002}) items.push_back(i);
  return items;
}

int32_t QRCrossView::CursorAt(int32_t x, int32_t y) {
  int32_t n = -1, zone = 0;
  grid_.HitTest(x, y - QRRuler::Height(), &n, &zone);
  if (zone == 2 || zone == 4) return 9008;
  if (zone == 1 && (n == 2 || n == 4 || n == 6) && grid_.IsSelected(n)) return 1;
  return 0;
}

void QRCrossView::DragOver(int32_t x, int32_t y) {
  int32_t n = -1, zone = 0;
  grid_.HitTest(x, y - QRRuler::Height(), &n, &zone);
  previousHighlighted_ = highlighted_;
  // The complement turns cells 1, 3 and 4 into -2, -4 and -5. The result is negative and never 0,
  // which is kept for no highlight, and applying ~ again gives the cell back.
  highlighted_ = (n == 1 || n == 3 || n == 4) ? ~n : 0;
  if (highlighted_ != previousHighlighted_) Invalidate(0);
}

bool QRCrossView::AcceptsDrop(void*, int32_t, const VPoint& point) {
  int32_t n = -1, zone = 0;
  grid_.HitTest(point.x, point.y - QRRuler::Height(), &n, &zone);
  // The same cells as in DragOver, so a drop is accepted exactly where a highlight would appear.
  return n == 1 || n == 3 || n == 4;
}

void QRCrossView::Dropped(int32_t x, int32_t y) {
  DragOver(x, y);
  // Saved for LastClickedColumn before the highlight is cleared.
  lastClicked_ = highlighted_;
  highlighted_ = 0;
}

int32_t QRCrossView::ColumnWidth(int32_t column) { return grid_.ColumnWidth(column); }

void QRCrossView::SetColumnWidth(int32_t column, int32_t width) {
  if (column < 0 || column > 2) return;
  Report()->SetColumnWidth(int16_t(column), int16_t(width));
  // The width goes to the report alone, so the grid is made to lay itself out again at once;
  // ColumnWidth and the next repaint then see the new value.
  grid_.ForceLayout();
  grid_.Layout(Report());
}

void QRCrossView::CommitEdit() {
  if (!editor_) return;
  const int32_t n = grid_.FirstSelected();
  // The same cells that Click opens for editing. The test also covers -1, when no cell is
  // selected, for which there is no painter.
  if (!(n == 1 || n == 2 || n == 3 || n == 4 || n == 6)) return;
  const QRRect before = grid_.CellRect(n);
  grid_.Painter(n)->SetText(Report(), 0, 0, editor_->Text());
  grid_.Layout(Report());
  const QRRect after = grid_.CellRect(n);
  if (!(after == before)) {
    editor_->MoveTo(after.x - 1, after.y - 2 + QRRuler::Height(), after.width + 1, after.height + 2);
    Invalidate(0);
  }
}

bool QRCrossView::Message(int32_t m) {
  m = SizeCommand(area_, m);
  if (OfferedEditingCommand(m) || m == 2602 || m == 2607) {
    if (area_->OfferCommand(m)) return true;
    return DoCommand(m);
  }
  if (m == kQRCommitEdit) {
    CommitEdit();
    return true;
  }
  if (OfferedWindowCommand(m)) {
    if (area_->OfferCommand(m)) return true;
    return DoCommand(m);
  }
  if (m == kQRCommitRequest) {
    pending_ = kQRCommitEdit;
    return true;
  }
  return m > 0;
}

void QRCrossView::CellTotalBits(uint8_t* bits, bool* any) {
  // Each row gives a cell and the two numbers under which the report keeps its totals. DoCommand
  // has the same table, and the two must agree.
  static const int16_t kCells[3][3] = {{4, 1, 1}, {5, 2, 1}, {7, 1, 2}};
  *bits = 0x1F;
  *any = false;
  // Starts from all five bits and keeps those common to the selected cells: 0x03 and 0x06 leave
  // 0x02. With none of these cells selected the result is 0 and any is false.
  for (const auto& c : kCells) {
    if (!grid_.IsSelected(c[0])) continue;
    *bits &= Report()->GetBreakTotals(c[1], c[2]);
    *any = true;
  }
  if (!*any) *bits = 0;
}

void QRCrossView::BordersDialog() {
  QRDocument* report = Report();
  int32_t c0, c1, l0, l1;
  grid_.SelectionBounds(&c0, &c1, &l0, &l1);
  if (c0 < 0) return;
  QRBorderSet start;
  // Cross table lines count from 0 in the grid and from 1 in the report.
  report->GetBorders(int16_t(c0), int16_t(l0 + 1), &start);
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t l = l0; l <= l1; ++l) {
      QRBorderSet set;
      report->GetBorders(int16_t(c), int16_t(l + 1), &set);
      start.MergeWith(set);
    }
  QRBorderSet result;
  if (!RunBordersDialog(start, c1 > c0, l1 > l0, &result)) return;
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t l = l0; l <= l1; ++l) {
      QRBorderSet set;
      report->GetBorders(int16_t(c), int16_t(l + 1), &set);
      for (int i = 0; i < 6; ++i)
        if (result.borders[i].style != kBorderMixed) set.borders[i] = result.borders[i];
      report->SetBorders(int16_t(c), int16_t(l + 1), set);
    }
}

bool QRCrossView::DoCommand(int32_t m) {
  QRDocument* report = Report();
  QRFormatChange change;
  if (FormatCommand(m, &change)) {
    if (grid_.ApplyFormat(report, change)) Redraw();
    return true;
  }
  if (m >= 506 && m <= 510) {
    static const int16_t kCells[3][3] = {{4, 1, 1}, {5, 2, 1}, {7, 1, 2}};
    const uint8_t bit = uint8_t(1 << (m - 506));
    const bool clear = area_->CommandNumber(m) == 0;
    for (const auto& c : kCells) {
      if (!grid_.IsSelected(c[0])) continue;
      const uint8_t old = report->GetBreakTotals(c[1], c[2]);
      // Only the bit of this command changes. With 0x05 stored, 507 switched on gives 0x07, and
      // switched off again 0x05.
      report->SetBreakTotals(c[1], c[2], uint8_t(clear ? old & ~bit : old | bit));
    }
    grid_.ForceLayout();
    Redraw();
    return true;
  }
  switch (m) {
    case 2603: {
      // The formula work is done by the list view even while the cross table is shown, on the
      // report column that belongs to the selected cell.
      QRListView* list = area_->ListView();
      if (grid_.IsSelected(1)) list->EditColumnFormula(0);
      else if (grid_.IsSelected(3)) list->EditColumnFormula(1);
      else if (grid_.IsSelected(4)) list->EditColumnFormula(2);
      return true;
    }
    case 2605:
    case 3006: {
      // Here both commands make the widths automatic when set.
      const bool automatic = area_->CommandNumber(m) != 0;
      for (int32_t n = 0; n <= 6; ++n) {
        if (!grid_.IsSelected(n)) continue;
        const int16_t column = int16_t(n % 3);
        // A width of -1 makes the column automatic. Otherwise the width it has in the present
        // layout is stored and so becomes fixed.
        report->SetColumnWidth(column, automatic ? int16_t(-1) : int16_t(grid_.ColumnWidth(column)));
      }
      grid_.ForceLayout();
      Redraw();
      return true;
    }
    case 2606:
      for (int32_t n = 0; n < 9; ++n) {
        if (!grid_.IsSelected(n)) continue;
        report->SetColumnFormat(int16_t(n == 1 ? 0 : n == 3 ? 1 : 2), area_->CommandTextValue(2606));
      }
      Redraw();
      return true;
    case 2609: BordersDialog(); Redraw(); return true;
    case 2611: area_->RunFormattingDialog(); return true;
    // These list commands have no effect on a cross table. They are answered as handled and do not
    // reach the common part.
    case 2600: case 2601: case 2602: case 2604: case 2607: case 2608: case 3002: case 3003:
      return true;
    default: return QREditorView::DoCommand(m);
  }
}

void QRCrossView::UpdateMenus() {
  QuickReportArea* a = area_;
  QRDocument* report = Report();
  const bool sel = grid_.FirstSelected() >= 0;
  a->EnableItem(2610, false);
  a->EnableItem(2611, a->CommandState(2611));
  a->EnableItem(2609, sel);
  // The bars' check marks and the document and output commands.
  UpdateWindowMenus();
  for (int32_t n : {2600, 2601, 2602, 2604}) a->EnableItem(n, false);
  QRStyle format;
  const bool merged = sel && grid_.MergedFormat(report, &format);
  UpdateFormatMenus(sel, merged, format);
  uint8_t bits = 0;
  bool any = false;
  CellTotalBits(&bits, &any);
  for (int32_t n = 506; n <= 510; ++n) {
    a->EnableItem(n, any);
    // With no totals cell selected the items are disabled and their check marks left alone.
    if (any) a->CheckItem(n, ((bits >> (n - 506)) & 1) != 0);
  }
  // A menu update can come before the next drawing, so a changed layout passes its new size on
  // here as well.
  if (grid_.Layout(report)) {
    const int32_t w = grid_.TotalWidth(), h = grid_.TotalHeight() + QRRuler::Height();
    if (w != contentWidth_ || h != contentHeight_) SetContentSize(w, h, 1, 1);
  }
  // The last selected cell decides the width and formula commands.
  bool automatic = false, formula = false;
  for (int32_t n = 0; n <= 8; ++n) {
    if (!grid_.IsSelected(n)) continue;
    automatic = report->GetAutoWidth(int16_t(n % 3));
    formula = n == 1 || n == 3 || n == 4;
  }
  for (int32_t n : {3002, 3003}) a->EnableItem(n, false);
  for (int32_t n : {2607, 2608}) a->EnableItem(n, false);
  a->CheckItem(2602, false);
  a->EnableItem(2602, false);
  a->CheckItem(2605, automatic);
  a->EnableItem(2605, sel);
  a->CheckItem(2604, false);
  a->EnableItem(2604, false);
  a->EnableItem(2603, formula);
}
