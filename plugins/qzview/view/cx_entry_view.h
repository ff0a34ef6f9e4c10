// The formula bar above the sheet and its entry view: the current cell's
// content as text (a value, or a formula from "="), edited there and handed
// to the sheet as it changes. The bar is one to eight lines tall (dragging
// its lower edge); the entry view inserts function templates and the
// sheet's cell names from its menus.
//
// CXInnerFrame is the plain frame the sheet puts over a cell to hold the
// in-cell editor.
#pragma once

#include <cstdint>

#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vview.h"
#include "plugins/qzview/view/cx_text_view.h"

class CXDocument;
class VCommand;
class VMenu;
class VMouseEvent;
class VKeyEvent;
class VDockView;

// Menus of the entry view.
constexpr int16_t kCXFunctionMenu = 1000;
constexpr int16_t kCXNameMenu = 1001;
constexpr int16_t kCXFieldMenu = 1002;
// Cursors of the entry view and of the bar's lower edge.
constexpr int32_t kCXReadOnlyCursor = 12000;
constexpr int32_t kCXEditCursor = 1;
constexpr int32_t kCXLineDragCursor = 9009;
// The area event the sheet offers a key to before the entry view takes it.
constexpr int32_t kCXEntryKeyEvent = 6;

class CXEntryView : public CXTextView {
 public:
  explicit CXEntryView(VView* parent);
  ~CXEntryView() override;
  CXEntryView(const CXEntryView&) = delete;
  CXEntryView& operator=(const CXEntryView&) = delete;

  // Records the document in both directions (null detaches).
  void AttachDocument(CXDocument* document);
  CXDocument* Document() const { return document_; }

  void SetReadOnly(bool flag);
  bool IsReadOnly() const { return readOnly_ != 0; }
  int32_t GetCursor() override;
  void SetPopUpEnabled(bool flag) { popUpEnabled_ = flag ? 1 : 0; }
  bool IsPopUpEnabled() const { return popUpEnabled_ != 0; }

  // Menu 1000 item n inserts function n of 'STR#' 12258 with the caret
  // before its last k characters (k the length of item n of 'STR#' 12281);
  // 1001 item n the document's n-th cell name; 1002 the field whose table
  // and field the item carries (high and low 16 bits), as "[Table]Field".
  // False for other menus and for what does not exist.
  bool InsertFromMenu(int16_t menu, int32_t item);
  bool DoCommand(int16_t menu, int32_t item) { return InsertFromMenu(menu, item); }
  // The pop-up (menu 1000, 'XMNU' 12130) and its names (1001) and fields
  // (1002) sub-menus as last built; null for other identifiers.
  VMenu* GetMenu(int16_t identifier) const;
  // Builds the pop-up anew: the names menu from the document's cell names,
  // the fields menu from the host's structure.
  void BuildPopUp();
  // The second button shows the pop-up at the click, when it is enabled.
  bool RightMouseDown(VMouseEvent& event) override;
  // The menus' commands 1000 to 1002 are the view's own.
  VCommand* GetAttachedObject(int32_t id) override;
  // A choice in the pop-up (its command, the item's value) inserts.
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  // The names menu's items: the document's cell names, or the one disabled
  // text 12127 when it has none.
  int32_t NameMenuItems(VString* texts, int32_t capacity, bool* enabled) const;

  // The keys as the sheet's bar takes them (1 not handled): the host sees
  // each key first as area event 6 in a form's area; tab and the accept key
  // pass; return by the document's return setting; the editing keys and
  // characters go to the text, after which the text goes to the document.
  int32_t HandleKey(VKeyEvent& event) override;
  bool MouseDown(VMouseEvent& event) override;
  // Activation makes the view the document's active entry bar.
  void TakeFocus() override;
  void LoseFocus(VFrame* newFocus) override;
  // The text has changed: the document takes it; "=" first marks formula
  // entry.
  void TextChanged();

 private:
  CXDocument* document_ = nullptr;
  void FillNamesMenu(VMenu* names);
  void FillFieldsMenu(VMenu* fields);

  uint8_t readOnly_ = 0;
  uint8_t popUpEnabled_ = 1;
  VMenu* popUp_ = nullptr;
  VCommand* commands_[3] = {};
};

class CXFormulaBar : public VView {
 public:
  CXFormulaBar(VView* parent, CXDocument* document);
  ~CXFormulaBar() override = default;
  CXFormulaBar(const CXFormulaBar&) = delete;
  CXFormulaBar& operator=(const CXFormulaBar&) = delete;

  // The line count 1 to 8 and the bar's height: lines x line height + 6.
  int16_t LineCount() const { return lineCount_; }
  int16_t LineHeight() const { return lineHeight_; }
  void SetLineCount(int16_t lines);
  int32_t BarHeight() const { return int32_t(lineCount_) * lineHeight_ + 6; }
  // The line count a drag of the lower edge gives: the accumulated y from
  // the bar's top, half a line taken off, in whole lines, 1 to 8.
  static int16_t LinesForDrag(int32_t accumulatedY, int32_t top, int16_t lineHeight);

  // The inner frame at (2, 2), the bar less 4 each way; the entry view in it.
  void Layout();
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  // 9009 within the lowest 2 pixels.
  int32_t GetCursorAt(VMouseEvent& event) override;
  // The lower edge drags the line count.
  bool MouseDown(VMouseEvent& event) override;
  // The current cell's text, through the document.
  void ShowCurrentCell();
  // A bar for another window of the same area, set up from this one.
  CXFormulaBar* NewChild(VView* parent);
  // The other bar's line count and line height; the entry view edits the
  // other bar's document.
  void InitFrom(const CXFormulaBar& other);

  CXEntryView* EntryView() const { return entry_; }

 private:
  CXDocument* document_;
  int16_t lineCount_ = 1;
  int16_t lineHeight_ = 12;
  VView* inner_ = nullptr;
  CXEntryView* entry_ = nullptr;
};

// The area's bar 12006: a top bar across the whole area that holds the
// formula bar, as tall as the formula bar and as wide as the area.
constexpr int16_t kCXEntryBarId = 12006;

class CXEntryBar : public VToolbar {
 public:
  CXEntryBar(VDockView* dock, CXDocument* document);
  CXFormulaBar* FormulaBar() const { return formulaBar_; }
  int32_t GetRowHeight() override;
  int32_t GetRowLength() override;
  void LayoutItems() override;
  // The dock stretches the bar as it places it; the formula bar follows.
  int32_t SetPosition(int32_t newX, int32_t newY, int16_t mode) override;
  // The formula bar's height changed: the bar takes it and the area lays
  // its bars and sheet out again.
  void Refit();

 private:
  CXFormulaBar* formulaBar_ = nullptr;
};

class CXInnerFrame : public VView {
 public:
  explicit CXInnerFrame(VView* parent) : VView(parent, nullptr) {}
  // Resizes without redrawing, then lays out its child to fill it with the
  // caller's redraw mode.
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
};
