// The sheet's preferences (see cx_prefs_dialog.h).
#include "plugins/qzview/dialogs/cx_prefs_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "framework/controls/grid/vgrid.h"
#include "framework/views/split/vsplit_pane.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzview/dialogs/cx_border_dialog.h"
#include "plugins/qzview/dialogs/cx_dialog_numbers.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_view_routines.h"

namespace cx_prefs_dialog {

// The standard grid colour: grey 179, 179, 179.
constexpr int32_t kStandardGrid = 0x00B3B3B3;
// Counts that "bStandard" puts into the fields. Both lie below kCXPrefsMostLines, so CheckCount
// accepts them unchanged.
constexpr int32_t kStandardColumns = 2048;
constexpr int32_t kStandardRows = 65535;

using cx_dialog_numbers::SetNumber;
constexpr auto Is = cx_dialog_numbers::IsObject;

int64_t GetNumber(VDialQZ* dialog, const char* name) {
  // The bounds lie just inside the int64_t range, so an oversized count reaches CheckCount nearly
  // as typed and can be recognised as too large.
  return cx_dialog_numbers::GetWholeNumber(dialog, name, -9.0e18, 9.0e18);
}

void SetBox(VDialQZ* dialog, const char* name, bool on) { (void)dialog->SetObjectLong(name, on ? 1 : 0); }
bool GetBox(VDialQZ* dialog, const char* name) { return dialog->GetObjectLong(name) != 0; }

}  // namespace cx_prefs_dialog

bool CXPrefs::PrepareDialog() {
  using namespace cx_prefs_dialog;
  (void)FillObjectFromResource("arGridColor", FourCC("STR#"), kCXColourMenuList);
  (void)EnableObject("bDisplAbout", false);
  return true;
}

// The form's variables are set once it has loaded them.
bool CXPrefs::LoadValues() {
  LoadFromDocument();
  return true;
}

void CXPrefs::LoadFromDocument() {
  using namespace cx_prefs_dialog;
  // The stored flags are a fallback: when there is an active area, the bars it really has are
  // shown instead.
  bool horizontal = owner_->Display().horizontalBar != 0, vertical = owner_->Display().verticalBar != 0;
  if (VGridAreaView* area = owner_->GetActiveArea()) {
    horizontal = area->GetScrollBarH();
    vertical = area->GetScrollBarV();
  }
  SetBox(this, "chkHScroll", horizontal);
  SetBox(this, "chkVScroll", vertical);
  SetNumber(this, "vColCount", owner_->GetColumnCount());
  SetNumber(this, "vRowCount", owner_->GetRowCount());
  SetBox(this, "chkHGrid", owner_->Display().horizontalLines != 0);
  SetBox(this, "chkVGrid", owner_->Display().verticalLines != 0);
  SetBox(this, "chkShowGraphics", owner_->Display().picturesShown != 0);
  SetBox(this, "chkHResize", owner_->GetColumnsResizable());
  SetBox(this, "chkVResize", owner_->GetRowsResizable());
  // The form has one colour for both directions. The horizontal lines supply it, and Apply gives
  // it to both.
  colour_ = owner_->Display().horizontalColour;
  ShowColour();
}

void CXPrefs::ShowColour() { (void)SetObjectLong("arGridColor", MenuItemFromColor(colour_)); }

void CXPrefs::CheckCount(const char* name, bool columns) {
  using namespace cx_prefs_dialog;
  const int64_t typed = GetNumber(this, name);
  // Typing 0 on a sheet of 40 columns brings back 40, and 20000000 becomes 16777216. Comparing
  // with the typed value afterwards tells whether to beep and rewrite the field.
  int64_t count = typed;
  if (count <= 0) count = columns ? owner_->GetColumnCount() : owner_->GetRowCount();
  if (count > kCXPrefsMostLines) count = kCXPrefsMostLines;
  if (count == typed) return;
  SysBeep(1);
  // The count is at most 16777216 here, so narrowing it loses nothing.
  SetNumber(this, name, int32_t(count));
}

void CXPrefs::ObjectHit(const char* name, int16_t) {
  using namespace cx_prefs_dialog;
  if (Is(name, "bRestore")) {
    // Like "bStandard" below, this only refills the form; the document is not changed before
    // Apply.
    LoadFromDocument();
  } else if (Is(name, "bStandard")) {
    SetBox(this, "chkHScroll", true);
    SetBox(this, "chkVScroll", true);
    SetNumber(this, "vColCount", kStandardColumns);
    SetNumber(this, "vRowCount", kStandardRows);
    SetBox(this, "chkHGrid", true);
    SetBox(this, "chkVGrid", true);
    colour_ = kStandardGrid;
    ShowColour();
    SetBox(this, "chkShowGraphics", true);
    SetBox(this, "chkHResize", true);
    SetBox(this, "chkVResize", true);
  } else if (Is(name, "arGridColor")) {
    // Works on a copy, so colour_ stays as it was when no colour results. The pop-up is set again
    // in both cases and so returns to the item of the colour in force.
    int32_t colour = colour_;
    if (CXColourOfMenuItem(GetObjectLong("arGridColor"), &colour)) colour_ = colour;
    ShowColour();
  } else if (Is(name, "vColCount")) {
    CheckCount(name, true);
  } else if (Is(name, "vRowCount")) {
    CheckCount(name, false);
  } else if (Is(name, "bOK")) {
    // A count still being typed is checked as leaving the field would.
    CheckCount("vColCount", true);
    CheckCount("vRowCount", false);
    // Apply reads the counts from the fields again, so both checks must come first.
    Apply();
  }
}

void CXPrefs::Apply() {
  using namespace cx_prefs_dialog;
  CXDocument* const d = owner_;
  const bool horizontal = GetBox(this, "chkHScroll"), vertical = GetBox(this, "chkVScroll");
  d->Display().horizontalBar = horizontal ? 1 : 0;
  d->Display().verticalBar = vertical ? 1 : 0;
  const auto& panes = d->GetPanes();
  // Panes count from 1. Each pane with a cells area gets the same bars, while the flags stored
  // above serve LoadFromDocument when no area is active.
  for (int32_t p = 1; p <= panes.GetCount(); ++p) {
    if (VGridAreaView* area = VGrid::AreaOf(panes.GetAt(p), kGridCellsArea)) {
      area->SetScrollBarH(horizontal);
      area->SetScrollBarV(vertical);
    }
  }
  // Lines past a smaller count go with their contents, through the
  // document's deletion; a larger count appends empty ones.
  for (const bool columns : {true, false}) {
    const auto count = int32_t(GetNumber(this, columns ? "vColCount" : "vRowCount"));
    const int32_t now = columns ? d->GetColumnCount() : d->GetRowCount();
    // An unchanged count is skipped, so no lines are deleted or appended for it.
    if (count < 1 || count == now) continue;
    if (count < now) d->DeleteLines(columns, count + 1, now - count);
    else if (columns) d->SetColumnCount(count, true);
    else d->SetRowCount(count, true);
  }
  d->Display().horizontalLines = GetBox(this, "chkHGrid") ? 1 : 0;
  d->Display().verticalLines = GetBox(this, "chkVGrid") ? 1 : 0;
  d->SetLineColour(true, colour_, true);
  d->SetLineColour(false, colour_, true);
  (void)d->SetDisplayOption(1, GetBox(this, "chkShowGraphics"));
  d->SetColumnsResizable(GetBox(this, "chkHResize"));
  d->SetRowsResizable(GetBox(this, "chkVResize"));
  // Done on every OK, even when no setting differs from before.
  d->SetModified();
  d->SetChanged();
}
