// The list protocol (ListControlBase) on the native tree-view control, for
// owners written for ListControl: rows are the control's items, texts live in
// the control or are asked of the owner when the item was inserted without
// one, and the control's notifications become the owner notifications of the
// list protocol (collapsed after the fact, will-expand before, edits, text
// requests, deletions).
//
// Rows: the control's item handles are pointers, so the wrapper hands out
// row numbers of its own (1, 2, ...) through a table; -1 is the root, and an
// item the control answers 0 for is row -1. A deleted item's number is
// forgotten and reads as no item afterwards.
//
// The class "SysTreeView32" is not registered in this server, so
// TreeViewAvailable() answers false and owners make a ListControl instead.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ui/native_types.h"
#include "platform/ui/tree_view.h"
#include "toolkit/lists/list_control.h"

// Most characters of an item's text that the wrapper hands the control.
constexpr int32_t kTreeViewTextMax = 254;

class TreeViewControl : public ListControlBase {
 public:
  TreeViewControl() = default;
  ~TreeViewControl() override;

  int32_t InsertRow(int32_t parent, int32_t previous, const ListRowInfo* info) override;
  void SetBounds(const Rect* rect) override;
  void Draw(bool contentsOnly) override;
  void RevealRow(int32_t row, bool startEditing) override;
  int32_t CountRows() override;
  bool Click(Point point, uint16_t modifiers, bool* dragStarted) override;
  int32_t GetRelative(int32_t row, int16_t relation) override;
  int32_t HitTest(Point point, int16_t* part) override;
  bool GetRowInfo(int32_t row, ListRowInfo* info) override;
  void SetRowInfo(int32_t row, const ListRowInfo* info) override;
  bool Key(int16_t character, uint16_t modifiers) override;
  void DeleteRow(int32_t row) override;
  void Activate(bool active) override;
  void BeginUpdate(bool end) override;
  bool BeginDrag(Point point) override;
  void DragTo(Point point) override;
  void EndDrag() override;
  int16_t GetIndent() override;
  void SetIndent(int16_t indent) override;
  bool GetRowRegion(int32_t row, RgnHandle region) override;
  // Creates the native control as a child of the window's native window;
  // nativeWindow stays null when it cannot be made.
  void Attach(WindowPtr window) override;

  // The item of a row (TVI_ROOT for -1, null for an unknown row) and back.
  win::HTREEITEM ItemOfRow(int32_t row) const;
  int32_t RowOfItem(win::HTREEITEM item);
  // Forgets a deleted item's row number.
  void ForgetItem(win::HTREEITEM item);

  win::HWND nativeWindow = nullptr;
  uint8_t doubleClicked = 0;
  uint8_t dragStarted = 0;
  win::WNDPROC previousProc = nullptr;  // the control's own, for chaining

 private:
  win::LRESULT Send(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  std::vector<win::HTREEITEM> items_;  // row n is items_[n - 1]; null when deleted
  std::unordered_map<win::HTREEITEM, int32_t> rows_;
};

// Whether the system offers the native tree view; asked once and kept.
bool TreeViewAvailable();
// Asks again at the next TreeViewAvailable (tests that register a class,
// and a layer started again on a fresh desktop).
void ForgetTreeViewAvailability();
TreeViewControl* NewTreeViewControl();
