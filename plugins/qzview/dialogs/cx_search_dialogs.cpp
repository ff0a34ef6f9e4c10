// The search settings and the search and replace dialogs (see
// cx_search_dialogs.h).
#include "plugins/qzview/dialogs/cx_search_dialogs.h"

#include "platform/tbx/cursors.h"
#include "plugins/qzview/document/cx_document.h"

namespace {

// The current cell, (1, 1) when there is none.
void CXSearchStart(const CXDocument* document, int32_t* column, int32_t* row) {
  document->GetCurrentCell(column, row);
  if (*column < 1 || *row < 1) *column = *row = 1;
}

void CXSelectFoundCell(CXDocument* document, int32_t column, int32_t row) {
  document->SelectCell(column, row, 0, column, row, true);
  document->SetChanged();
}

}  // namespace

void CXSearchValues::Fill(CXCellAttributes* attributes) const {
  attributes->text.fontId = font;
  attributes->text.size = size;
  attributes->text.styleWord = CXMacStyleToStyleWord(style);
  attributes->text.textColour.first = colours[0];
  attributes->text.textColour.second = colours[1];
  attributes->background.first = colours[2];
  attributes->background.second = colours[3];
  attributes->formats.numeric = formats[0];
  attributes->formats.string = formats[1];
  attributes->formats.dateTime = formats[2];
  attributes->formats.boolean = formats[3];
  attributes->formats.picture = formats[4];
}

bool CXSearchSettings::MakeTextCriteria(CXTextCriteria* criteria, bool replacing) const {
  if (textSearchOn == 0 || textToFind.GetLength() == 0) return false;
  criteria->text.SetString(&textToFind);
  criteria->searchFormulas = searchFormulas;
  criteria->partialMatch = partialMatch;
  if (replacing) criteria->replacement.SetString(&replacementText);
  return true;
}

bool CXSearchSettings::MakeAttributeCriteria(CXAttributeCriteria* criteria) const {
  if (attributeSearchOn == 0) return false;
  // The dialogs' order of the boxes into the searches' order of the fields.
  static constexpr CXSearchedAttribute kFields[kCXSelectionCount] = {
      kCXSearchFont,          kCXSearchSize,          kCXSearchFace,           kCXSearchEvenText,
      kCXSearchEvenBackground, kCXSearchOddText,      kCXSearchOddBackground,  kCXSearchNumericFormat,
      kCXSearchStringFormat,  kCXSearchDateTimeFormat, kCXSearchBooleanFormat, kCXSearchPictureFormat};
  bool any = false;
  for (int32_t i = 0; i < kCXSelectionCount; ++i) {
    criteria->selected[kFields[i]] = selection[i];
    any = any || selection[i] != 0;
  }
  if (!any) return false;
  searched.Fill(&criteria->values);
  return true;
}

bool CXSearchSettings::MakeAttributeReplacement(CXAttributeReplacement* out) const {
  if (!MakeAttributeCriteria(out)) return false;
  replacement.Fill(&out->replacement);
  return true;
}

void CXSearchSettings::FindAgain(CXDocument* document) const {
  CXTextCriteria text;
  CXAttributeCriteria attributes;
  const bool byText = MakeTextCriteria(&text, false);
  const bool byAttributes = MakeAttributeCriteria(&attributes);
  if (!byText && !byAttributes) return;
  int32_t column = 0, row = 0;
  CXSearchStart(document, &column, &row);
  if (!document->FindNext(byText ? &text : nullptr, byAttributes ? &attributes : nullptr, &column, &row, true)) {
    SysBeep(1);
    return;
  }
  CXSelectFoundCell(document, column, row);
}

void CXSearchSettings::ReplaceAgain(CXDocument* document) const {
  CXTextCriteria text;
  CXAttributeReplacement attributes;
  const bool byText = MakeTextCriteria(&text, true);
  const bool byAttributes = MakeAttributeReplacement(&attributes);
  if (!byText && !byAttributes) return;
  int32_t column = 0, row = 0;
  CXSearchStart(document, &column, &row);
  if (!document->ReplaceNext(byText ? &text : nullptr, byAttributes ? &attributes : nullptr, &column, &row)) {
    SysBeep(1);
    return;
  }
  CXSelectFoundCell(document, column, row);
  document->EvaluateAll(false);
}
