// What the sheet's search and replace dialogs set up, kept for the whole
// plug-in so that find again and replace again repeat it on any document
// without a dialog; and the two dialogs ("CXSearch", "CXReplace") that fill
// it and run it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/model/cx_search.h"

class CXDocument;

// The attributes of one side of a search: searched or put in.
struct CXSearchValues {
  int16_t font = 0;
  uint8_t size = 0;
  // Bits: 1 bold, 2 italic, 4 underline, 8 outline, 16 shadow, 32 and 64
  // the two width options.
  uint8_t style = 0;
  // Even-row text, odd-row text, even-row background, odd-row background.
  int32_t colours[4] = {};
  // Numeric, string, date and time, boolean, picture.
  int16_t formats[5] = {};

  // Into an attribute record (the style bits as the style word).
  void Fill(CXCellAttributes* attributes) const;
};

// The selection bytes, in the order of the dialogs' boxes.
enum CXSearchSelection : int32_t {
  kCXSelectFont = 0,
  kCXSelectSize,
  kCXSelectFace,
  kCXSelectEvenText,
  kCXSelectEvenBackground,
  kCXSelectOddText,
  kCXSelectOddBackground,
  kCXSelectNumeric,
  kCXSelectString,
  kCXSelectDateTime,
  kCXSelectBoolean,
  kCXSelectPicture,
  kCXSelectionCount
};

struct CXSearchSettings {
  uint8_t textSearchOn = 0;
  uint8_t searchFormulas = 0;
  uint8_t partialMatch = 0;
  uint8_t attributeSearchOn = 0;
  uint8_t selection[kCXSelectionCount] = {};
  VStr<255> textToFind;
  CXSearchValues searched;
  VStr<255> replacementText;
  CXSearchValues replacement;

  bool IsSet() const { return textSearchOn != 0 || attributeSearchOn != 0; }
  void Clear() { *this = CXSearchSettings(); }
  // The text criteria when text search is on and the text is not empty
  // (with the replacement text when asked).
  bool MakeTextCriteria(CXTextCriteria* criteria, bool replacing) const;
  // The attribute criteria (and the replacement values) when attribute
  // search is on and a selection byte is set.
  bool MakeAttributeCriteria(CXAttributeCriteria* criteria) const;
  bool MakeAttributeReplacement(CXAttributeReplacement* replacement) const;

  // From the current cell with wrap: the found cell is selected and
  // current; nothing found beeps. Nothing happens without criteria.
  void FindAgain(CXDocument* document) const;
  // From the current cell: the replaced cell is selected and current, then
  // the formulas and linked cells are evaluated again; nothing replaced
  // beeps. Nothing happens without criteria.
  void ReplaceAgain(CXDocument* document) const;
};

// The two dialogs share the record and their criteria objects. A hit on a
// criteria object changes the record at once; a button first stores the
// text, the choices and the selection boxes, then acts.
class CXSearchDialogBase : public VDialQZ {
 public:
  // Filled with the lists: the built-in numeric formats and the
  // document's own display formats the lists show.
  uint16_t BuiltInNumericCount() const { return builtInNumeric_; }
  uint16_t OwnFormatCount() const { return uint16_t(formatIds_.size()); }

 protected:
  CXSearchDialogBase(const char* form, CXDocument* owner, CXSearchSettings* settings, bool replacing);
  bool PrepareDialog() override;
  bool LoadValues() override;
  // A choice in one of the font, size, colour or format lists goes into
  // the record at once; true when the hit was one of them.
  bool ListHit(const char* name);
  // The style boxes and width options; true when the hit was one of them.
  bool StyleHit(const char* name);
  // The record from the form: texts, the two choices, the selection boxes.
  void StoreForm();
  void SelectFound(int32_t column, int32_t row, bool add);

  CXDocument* owner_;
  CXSearchSettings* settings_;
  bool replacing_;
  // The font list's numbers in its order; the document's own formats
  // sorted by name.
  std::vector<int16_t> fontIds_;
  std::vector<int16_t> formatIds_;
  uint16_t builtInNumeric_ = 0;

 private:
  // The lists of one side: "ar", "arSearch" or "arReplace".
  void FillLists(const char* prefix);
  void ShowLists(const char* prefix, const CXSearchValues& values);
  bool SideListHit(const char* name, const char* prefix, CXSearchValues* values);
  void ShowStyle(const char* prefix, const char* widths, uint8_t style);
  bool SideStyleHit(const char* name, const char* prefix, const char* widths, uint8_t* style);
};

// "CXSearch": find the next matching cell (the dialog closes as accepted)
// or select every match (it stays open).
class CXSearch : public CXSearchDialogBase {
 public:
  CXSearch(CXDocument* owner, CXSearchSettings* settings);

 protected:
  void ObjectHit(const char* name, int16_t option) override;
};

// "CXReplace": replace in the next matching cell (closes as accepted) or
// in every one from cell (1, 1) (stays open).
class CXReplace : public CXSearchDialogBase {
 public:
  CXReplace(CXDocument* owner, CXSearchSettings* settings);

 protected:
  void ObjectHit(const char* name, int16_t option) override;
};
