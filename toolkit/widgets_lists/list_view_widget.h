// ListViewWidget ("LsTV"): a list object (the toolkit's ListControl or the
// native tree view, through NewListObject) in a toolkit window, with an
// optional header line of two column titles, a frame around the list area,
// keyboard and clipboard routing to the list, drags of a row's text ("text")
// or value ("fldI"), and the column divider saved on an item stream. The
// debugger's lists derive from it and give the titles (GetHeaderTexts).
//
// Areas: without a header the list area is bounds; with one, the header is
// bounds with bottom = top + headerHeight and the list starts one pixel
// below it. A widget less than 20 pixels wide or high is not shown.
#pragma once

#include <cstdint>

#include "foundation/memory/item_stream.h"
#include "toolkit/lists/list_control.h"
#include "toolkit/widgets/widget.h"

constexpr FourCharCode kDragFlavourFieldValue = FourCC("fldI");
// The "text" drag block's size: the row text is cut to it.
constexpr int32_t kListDragTextBytes = 80;

class ListViewWidget : public Widget {
 public:
  ListViewWidget(ListOwnerProc ownerProc, int32_t listKind, int32_t listFlags, bool hasHeader);
  ~ListViewWidget() override;

  // -2 cut, -3 copy, -4 paste, -6 clear, -5 select all to the list's
  // EditCommand (0 to 4).
  bool DoCommand(intptr_t code, int32_t b, int32_t c) override;
  void DrawContent() override;
  void AdjustCursor(Point where, int16_t modifiers) override;
  bool Idle() override;
  void Click(Point where, int16_t modifiers, bool mouseUp) override;
  void BeginDrag(Point where, DragTracker* tracker) override;
  void DrawDragFeedback(Point where, DragTracker* tracker, bool show) override;
  void EndDrag(Point where, DragTracker* tracker) override;
  bool GetDragData(FourCharCode flavour, void** data, int32_t* length) override;
  bool HandleKey(int16_t character, int16_t modifiers) override;
  void SetBounds(const Rect* rect, bool redraw) override;
  void MarkChanged() override;
  // Tells the window (Notify code 2) of the first selected row.
  bool DoubleClick(Point where, int16_t modifiers) override;
  bool Hit(Point where, int16_t modifiers) override;
  void DrawFrame() override;
  void ActivateChanged(bool windowActive) override;
  void FocusChanged(bool hasFocus) override;
  bool Create(const void* data, const ItemStyle* style) override;
  bool IsShown() override;

  // One 16-bit value: the second column's left edge as a percentage of the
  // widget's width. RestoreState reads it and leaves the divider alone (the
  // list protocol has no operation to place it).
  virtual OSErr SaveState(ItemStream* stream);
  virtual OSErr RestoreState(ItemStream* stream);
  // The two column titles, PStrings of at most maximum characters: both
  // empty here.
  virtual void GetHeaderTexts(StringPtr first, StringPtr second, int16_t maximum);

  void GetAreas(Rect* header, Rect* listArea) const;
  void InvalidateHeader();
  // Moves *row by the relation (GetRelative) and reads the new row's first
  // column text (a PString of at most maximum characters); false when the
  // relation leads nowhere.
  bool GetRowText(int32_t* row, int16_t relation, StringPtr text, int16_t maximum);
  int32_t SelectedRow();

  ListControlBase* list = nullptr;
  ListOwnerProc ownerProc = nullptr;
  int32_t listKind = 0;
  int32_t listFlags = 0;
  int16_t headerHeight = 16;
  uint8_t hasHeader = 0;
  uint8_t allowsDrag = 1;
  uint8_t changed = 0;
};
