// CXCellEditor: the text editor the sheet opens over a cell. It is the
// sheet's text view in the cell's font, size and style, behind the cell's
// input filter when it names one; it
// keeps the keys that edit the text and leaves to the sheet the keys that
// end or move the edit (by the sheet's return-key and arrow-key settings),
// grows by a line when return inserts one, and keeps the sheet's
// formula-entry flag up to date with the text's first character.
//
// While it exists it is the sheet's open editor (the sheet asks it whether
// a cell is being edited); the sheet forgets it when it goes.
#pragma once

#include <cstdint>

#include "framework/core/entry/ventry_filter.h"
#include "plugins/qzview/view/cx_editor_data.h"
#include "plugins/qzview/view/cx_text_view.h"

// Keys of the framework the editor sorts out.
enum : uint16_t {
  kCXKeyTab = 9,
  kCXKeyReturn = 13,
  kCXKeyHome = 138,
  kCXKeyEnd = 139,
  kCXKeyLeft = 142,
  kCXKeyRight = 143,
  kCXKeyUp = 144,
  kCXKeyDown = 145,
  kCXKeyBackspace = 149,
  kCXKeyDelete = 150,
  kCXKeyEnter = 152,
};

// The area event a key is offered to first while the area edits in place.
constexpr int32_t kCXEventEditorKey = 6;

class CXCellEditor : public CXTextView, public CXEditorData, private VFilteredEntry {
 public:
  CXCellEditor(VView* parent, CXDocument* sheet);
  ~CXCellEditor() override;
  CXCellEditor(const CXCellEditor&) = delete;
  CXCellEditor& operator=(const CXCellEditor&) = delete;

  // The cell's input filter (when its attributes name one of the
  // document's), font, zoomed size and style.
  void SetUpFromCell(const CXCellAttributes& attributes);

  // 1 when the sheet takes the key, 0 when the editor kept it.
  int32_t HandleKey(VKeyEvent& event) override;

  VValue* Take() override;
  void Put(CXDocument* sheet, const CXCellAttributes& attributes, const VValue* value) override;

  CXDocument* Sheet() const { return sheet_; }
  const VEntryFilter* Filter() const { return filter_; }

 private:
  // Whether the sheet takes the key (and the key as the editor must see
  // it: a return that inserts a line loses its command bit).
  bool SheetTakesKey(VKeyEvent& event, bool* grow);
  // One line of the current cell's text style more, when the grid still
  // shows it.
  void GrowByLine();
  // The key through the filter, when there is one.
  int32_t EditKey(VKeyEvent& event);

  // The filter's view of the text.
  void GetEntrySelection(int32_t* start, int32_t* end) override;
  void SelectEntryRange(int32_t start, int32_t end) override;
  void SetEntryText(const VString* text) override;
  void GetEntryText(VString* text) override;
  int32_t HandleEntryKey(VKeyEvent& event) override;

  CXDocument* sheet_;
  VEntryFilter* filter_ = nullptr;
};
