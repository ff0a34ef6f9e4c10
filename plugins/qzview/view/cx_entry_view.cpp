#include "plugins/qzview/view/cx_entry_view.h"

#include <algorithm>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/frames/vdragger.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"

namespace cx_entry_view_internal {

constexpr int16_t kFunctionTexts = 12258;
constexpr int16_t kFunctionTails = 12281;
constexpr int16_t kNoNamesText = 12127;
constexpr int16_t kBarFontCode = 5;
constexpr int16_t kMostEntryLines = 8;
// The feedback line's pen: inverting while dragged, copying after.
constexpr int16_t kSizeLineInverting = 2;
constexpr int16_t kSizeLineCopy = 0;

bool InPlace(const CXDocument* document) {
  return document && document->Area() && document->Area()->GetMode() == kAreaModeInPlace;
}

}  // namespace cx_entry_view_internal

using namespace cx_entry_view_internal;

// --- the entry view --------------------------------------------------------------------------

CXEntryView::CXEntryView(VView* parent) : CXTextView(parent, true, true, false) { SetCursor(kCXEditCursor); }

CXEntryView::~CXEntryView() { AttachDocument(nullptr); }

void CXEntryView::AttachDocument(CXDocument* document) {
  if (document_ && document_->EntryBar() == this) document_->SetEntryBar(nullptr);
  document_ = document;
  if (document_) document_->SetEntryBar(this);
}

void CXEntryView::SetReadOnly(bool flag) {
  readOnly_ = flag ? 1 : 0;
  SetCursor(flag ? kCXReadOnlyCursor : kCXEditCursor);
}

int32_t CXEntryView::GetCursor() { return readOnly_ ? kCXReadOnlyCursor : kCXEditCursor; }

bool CXEntryView::InsertFromMenu(int16_t menu, int16_t item) {
  if (!document_ || readOnly_ || item < 1) return false;
  VUniString text;
  int32_t back = 0;
  if (menu == kCXFunctionMenu) {
    document_->PluginString(kFunctionTexts, item, &text);
    VUniString tail;
    document_->PluginString(kFunctionTails, item, &tail);
    back = std::min(tail.GetLength(), text.GetLength());
  } else if (menu == kCXNameMenu) {
    const CXCellNameList& names = document_->Names();
    if (item > names.Count()) return false;
    names.NameAt(item, &text);
  } else {
    return false;
  }
  if (text.GetLength() == 0) return false;
  int16_t start = 0, end = 0;
  GetSelection(&start, &end);
  SetText(&text, false);
  const int32_t caret = start + text.GetLength() - back;
  SetSelection(caret, caret);
  SetModified(true);
  Invalidate(kInvalNative);
  TextChanged();
  return true;
}

int32_t CXEntryView::NameMenuItems(VString* texts, int32_t capacity, bool* enabled) const {
  if (!document_ || capacity < 1) return 0;
  const CXCellNameList& names = document_->Names();
  if (names.Count() == 0) {
    document_->PluginString(kCXCellTexts, kNoNamesText, &texts[0]);
    *enabled = false;
    return 1;
  }
  *enabled = true;
  const int32_t count = std::min(capacity, names.Count());
  for (int32_t i = 0; i < count; ++i) names.NameAt(i + 1, &texts[i]);
  return count;
}

int32_t CXEntryView::HandleKey(VKeyEvent& event) {
  const bool inPlace = InPlace(document_);
  if (inPlace) {
    if (!document_->KeyEventFlag()) {
      document_->SetKeyEventFlag(true);
    } else {
      const int16_t key =
          int16_t(event.GetCharacter() != 0 ? event.GetCharacter() : event.GetKeyCode());
      if (document_->SendAreaEvent(kCXEntryKeyEvent, document_->GetCurrentColumn(), document_->GetCurrentRow(), key))
        return 0;
    }
  }
  int32_t answer = 1;
  const uint16_t code = event.GetKeyCode();
  switch (code) {
    case 9:
    case 152:
      answer = 1;
      break;
    case 13: {
      const int16_t setting = document_ ? document_->ReturnKeySetting() : 0;
      bool take = setting == 1;
      if (setting == 2) take = event.IsCommandKey();
      if (setting == 3) take = event.IsShiftKey();
      if (setting == 4) take = event.IsOptionKey();
      if (take && !readOnly_) {
        VKeyEvent plain(event.GetCharacter(), code, 0, uint8_t(event.IsOptionKey()), uint8_t(event.IsShiftKey()));
        answer = HandleKeyDefault(plain);
      }
      break;
    }
    case 138: case 139: case 142: case 143: case 144: case 145:
      answer = HandleKeyDefault(event);
      break;
    case 149: case 150:
      answer = readOnly_ ? 0 : HandleKeyDefault(event);
      break;
    default:
      if (event.GetCharacter() != 0 && !event.IsCommandKey()) answer = readOnly_ ? 0 : HandleKeyDefault(event);
      break;
  }
  if (answer != 1 && !readOnly_ && code != 138 && code != 139 && (code < 142 || code > 145)) TextChanged();
  if (inPlace && answer == 1) document_->SetKeyEventFlag(false);
  return answer;
}

bool CXEntryView::MouseDown(VMouseEvent& event) {
  if (document_) document_->SetEntryBarActive(true);
  return CXTextView::MouseDown(event);
}

void CXEntryView::TakeFocus() {
  CXTextView::TakeFocus();
  if (document_) document_->SetEntryBarActive(true);
}

void CXEntryView::LoseFocus(VFrame* newFocus) {
  CXTextView::LoseFocus(newFocus);
  if (!document_) return;
  // Into the sheet's own editor the edit goes on; anywhere else it ends.
  if (newFocus && newFocus == document_->CellEditor()) return;
  document_->EndEditing(false);
  document_->SetEntryBarActive(false);
}

void CXEntryView::TextChanged() {
  if (!document_) return;
  SetModified(true);
  VUniString text;
  GetText(&text, false);
  document_->EntryTextChanged(&text);
}

// --- the bar ---------------------------------------------------------------------------------

namespace cx_entry_view_internal {

// Drags the bar's lower edge: the line count follows the mouse in whole
// lines, shown by an inverted line until the button comes up.
class CXLineDragger : public VDragger {
 public:
  CXLineDragger(CXFormulaBar* bar, const VMouseEvent& down)
      : VDragger(bar, down), bar_(bar), y_(down.y), lines_(bar->LineCount()) {}
  void BeginDrag(VPort* port) override {
    if (!port) return;
    port->SetPenMode(kSizeLineInverting);
    port->SetPenWidth(3.0);
    DrawFeedback(port, false);
  }
  void DragMoved(VPort* port, VFrame*, VFrame*, int32_t, int32_t dy) override {
    y_ += dy;
    const int16_t lines = CXFormulaBar::LinesForDrag(y_, 0, bar_->LineHeight());
    if (lines == lines_) return;
    DrawFeedback(port, true);
    lines_ = lines;
    DrawFeedback(port, false);
  }
  void EndDrag(VPort* port, VFrame*) override {
    DrawFeedback(port, true);
    if (port) {
      port->SetPenMode(kSizeLineCopy);
      port->SetPenWidth(1.0);
    }
  }
  void DrawFeedback(VPort* port, bool) override {
    if (!port) return;
    const int32_t y = lines_ * bar_->LineHeight() + 4;
    port->DrawLine(0, y, bar_->GetWidth(), y);
  }
  int16_t Lines() const { return lines_; }

 private:
  CXFormulaBar* bar_;
  int32_t y_;
  int16_t lines_;
};

}  // namespace cx_entry_view_internal

CXFormulaBar::CXFormulaBar(VView* parent, CXDocument* document) : VView(parent, nullptr), document_(document) {
  VMeasuringPort port;
  port.UseSystemFont(kBarFontCode);
  const int16_t height = port.GetLineHeight();
  if (height > 0) lineHeight_ = height;
  inner_ = new VView(this, nullptr);
  entry_ = new CXEntryView(inner_);
  entry_->AttachDocument(document_);
  VView::SetSize(parent ? parent->GetWidth() : 100, BarHeight(), kInvalNone);
  Layout();
}

int16_t CXFormulaBar::LinesForDrag(int32_t accumulatedY, int32_t top, int16_t lineHeight) {
  if (lineHeight <= 0) return 1;
  const int32_t q = (accumulatedY - top - lineHeight / 2) / lineHeight;
  if (accumulatedY - top - lineHeight / 2 < 0) return 1;
  return int16_t(std::min<int32_t>(q + 1, kMostEntryLines));
}

void CXFormulaBar::SetLineCount(int16_t lines) {
  lineCount_ = std::clamp<int16_t>(lines, 1, kMostEntryLines);
  SetSize(GetWidth(), BarHeight(), kInvalNative);
}

void CXFormulaBar::Layout() {
  if (!inner_) return;
  inner_->SetPosition(2, 2, kInvalNone);
  inner_->SetSize(std::max(0, GetWidth() - 4), std::max(0, GetHeight() - 4), kInvalNone);
  if (entry_) {
    entry_->SetPosition(0, 0, kInvalNone);
    entry_->SetSize(inner_->GetWidth(), inner_->GetHeight(), kInvalNone);
  }
}

void CXFormulaBar::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VView::SetSize(newWidth, newHeight, mode);
  Layout();
}

void CXFormulaBar::Draw(VPort* port) {
  if (port) {
    VFrame* window = GetWindowFrame();
    const bool active = IsActive() && (!window || window->IsActive());
    if (VLook* look = GetLook()) (void)look->DrawStandardItem(port, 4, active ? 0 : 160, 0, 0, GetWidth(), GetHeight(), nullptr, 0);
  }
  VView::Draw(port);
}

int32_t CXFormulaBar::GetCursorAt(VMouseEvent& event) {
  if (event.y >= GetHeight() - 2 && event.y < GetHeight()) return kCXLineDragCursor;
  return VView::GetCursorAt(event);
}

bool CXFormulaBar::MouseDown(VMouseEvent& event) {
  if (event.y < GetHeight() - 2 || event.y >= GetHeight()) return VView::MouseDown(event);
  CXLineDragger dragger(this, event);
  dragger.Track();
  if (dragger.Lines() != lineCount_) {
    SetLineCount(dragger.Lines());
    if (auto* bar = dynamic_cast<CXEntryBar*>(GetParent())) {
      bar->Refit();
    } else if (VView* parent = GetParent()) {
      parent->Invalidate(kInvalNative);
    }
  }
  return true;
}

void CXFormulaBar::ShowCurrentCell() {
  if (document_) document_->ShowCurrentCellInEntryBar();
}

CXFormulaBar* CXFormulaBar::NewChild(VView* parent) {
  auto* bar = new CXFormulaBar(parent, document_);
  bar->InitFrom(*this);
  return bar;
}

void CXFormulaBar::InitFrom(const CXFormulaBar& other) {
  lineHeight_ = other.lineHeight_;
  lineCount_ = other.lineCount_;
  document_ = other.document_;
  if (entry_) entry_->AttachDocument(document_);
  SetSize(GetWidth(), BarHeight(), kInvalNone);
}

// --- the area's entry bar -------------------------------------------------------------------

CXEntryBar::CXEntryBar(VDockView* dock, CXDocument* document) : VToolbar(dock, kCXEntryBarId) {
  SetStretched(true);
  SetMovable(false);
  SetDockPosition(kDockTop);
  formulaBar_ = new CXFormulaBar(this, document);
}

int32_t CXEntryBar::GetRowHeight() { return formulaBar_ ? formulaBar_->BarHeight() : 0; }

int32_t CXEntryBar::GetRowLength() { return dock_ ? dock_->GetWidth() : GetWidth(); }

void CXEntryBar::LayoutItems() {
  if (!formulaBar_) return;
  formulaBar_->SetPosition(0, 0, kInvalNone);
  formulaBar_->SetSize(GetWidth(), formulaBar_->BarHeight(), kInvalNone);
}

int32_t CXEntryBar::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  const int32_t moved = VToolbar::SetPosition(newX, newY, mode);
  LayoutItems();
  return moved;
}

void CXEntryBar::Refit() {
  SetSize(0, 0, kInvalNative);
  if (dock_) dock_->Layout(kInvalNative);
}

// --- the frame over a cell -------------------------------------------------------------------

void CXInnerFrame::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VView::SetSize(newWidth, newHeight, kInvalNone);
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    child->SetPosition(0, 0, kInvalNone);
    child->SetSize(newWidth, newHeight, mode);
  }
}
